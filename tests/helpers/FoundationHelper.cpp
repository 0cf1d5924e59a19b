// A second process for the foundation's tests.
//   options <DBPort|DBAuxPort> <count>   writes the key <count> times through the shared options file, reading
//                                        each value back; exit 2 when one was lost
//   instance <text>                       runs as the first instance of <text>, printing "ready", then "front"
//                                        each time it is asked to come to the front, and "quit" when it ends
#include "qxTarvinSoftwareOptions.h"
#include "qxUniqueAppInstance.h"

#include <QApplication>
#include <cstdio>

namespace {

void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

int WriteOptions(const QString& key, int count)
{
    TTwOptions& options = TTwOptions::Sole();
    for (int i = 1; i <= count; ++i) {
        if (key == QLatin1String("DBPort")) {
            options.SetDBPort(i);
            if (options.DBPort() != i)
                return 2;
        } else {
            options.SetDBAuxPort(i);
            if (options.DBAuxPort() != i)
                return 2;
        }
    }
    return 0;
}

int RunInstance(const QString& text)
{
    if (TUniqueAppInstance::Existed(text, false, false)) {
        Say("existed");
        return 3;
    }
    TUniqueAppInstance::SetRestoreMainFormHook([] {
        Say("front");
        return true;
    });
    Say("ready");
    const int result = QApplication::exec();
    Say("quit");
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("options"))
        return WriteOptions(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("instance"))
        return RunInstance(args[2]);
    Say("usage: options <key> <count> | instance <text>");
    return 1;
}
