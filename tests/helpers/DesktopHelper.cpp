// A small run of the desktop program's libraries for the tests of the end of a process:
//   open-and-close <file>
//       registers every library as the program does, makes the data file, closes it and returns from main()
//       without the libraries' end steps, so the sole objects go with the process's static destruction.
#include "DesktopRegistration.h"
#include "KdDBFileBase.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args[1] != QLatin1String("open-and-close")) {
        std::printf("usage: open-and-close <file>\n");
        return 1;
    }
    RegisterDesktopProgram();
    TKdDBFileBase::Sole().New(args[2], QString());
    TKdDBFileBase::Sole().Close({}, true, false);
    std::printf("closed\n");
    std::fflush(stdout);
    return 0;
}
