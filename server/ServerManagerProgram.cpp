/*
 * Turns the first command-line argument into one action: set up the database server, end a running
 * instance, show a value or start the tray program. The one-shot actions return before any window
 * exists. A normal start passes the single-instance check, installs the error handler, builds the
 * main form and stays in the event loop. The language helpers supply the product name that
 * RegisterServer hands to the language environment.
 */
#include "ServerManagerProgram.h"

#include "FirebirdServerSetup.h"
#include "MsgBoxUtils.h"
#include "ServerLog.h"
#include "TarvinOrganizerServerMainForm.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxUniqueAppInstance.h"
#include "qxVersionInfo.h"

#include <QApplication>
#include <cstdio>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#ifndef TARVIN_LANGUAGE_PROGRAMS
#define TARVIN_LANGUAGE_PROGRAMS "TarvinCalendar"
#endif

namespace TServerManagerProgram {

QString UniqueAppStr() { return QStringLiteral("{9DB5B89C-FA00-4A15-9F54-DD891677C50A}"); }

// Empty entries are dropped, so a setting of "a;;b;" gives just a and b.
QStringList LanguageProgramFiles()
{
    return QString::fromLatin1(TARVIN_LANGUAGE_PROGRAMS).split(';', Qt::SkipEmptyParts);
}

QString LanguageProductName()
{
    // The folder is read at each call, so a program installed or removed later changes the answer.
    const QDir folder(QCoreApplication::applicationDirPath());
    // Linux programs carry no version resource: a program of the product line is named after its product.
    for (const QString& program : LanguageProgramFiles())
        if (QFileInfo(folder.filePath(program)).isFile())
            return QFileInfo(program).completeBaseName();
    return TqxVersionInfo::GetProductName();
}

void HandleException(std::exception_ptr AError)
{
    // EAbort has its own handler ahead of the general one, or aborts would be logged too. AError
    // must hold an exception, as rethrowing a null pointer is undefined.
    try {
        std::rethrow_exception(AError);
    } catch (const EAbort&) {
    } catch (...) {
        qCWarning(lcServer) << "A step of the server manager failed:" << ExceptionMessage(std::current_exception());
    }
}

int Run(const QStringList& AArguments)
{
    // value(0) gives an empty string for an empty list, so no word matches and the normal start
    // follows.
    const QString argument = AArguments.value(0);
    const auto has = [&argument](const char* AWord) {
        return argument.contains(QLatin1String(AWord), Qt::CaseInsensitive);
    };
    if (has("firebirdsetup")) {
        // The desktop program runs this switch and shows what it prints when it fails.
        const QString failure = TFirebirdServerSetup::Execute({});
        if (failure.isEmpty())
            return 0;
        std::fputs(qPrintable(failure + QLatin1Char('\n')), stderr);
        return 1;
    }
    if (has("quit")) {
        TUniqueAppInstance::Existed(UniqueAppStr(), false, true);
        return 0;
    }
    if (has("sysdbapassword")) {
        TMsgBoxUtils::ShowInfo(TTwOptions::Sole().SYSDBAPassword());
        return 0;
    }
    if (TUniqueAppInstance::Existed(UniqueAppStr(), !has("show"), false))
        return 0;

    // Texts are localized before the form is built.
    TqxMultiLang::Sole().Localize();
    // The window is hidden most of the time; without this, closing the last visible window could
    // end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    Application::SetExceptionHandler(HandleException);
    // Declared before the form, so it runs after the form is destroyed and errors in the form's
    // destructor still meet this handler.
    const auto defaultHandler = qScopeGuard([] { Application::SetExceptionHandler({}); });
    TTarvinOrganizerServerMainForm form;
    Application::SetMainForm(&form);
    TUniqueAppInstance::SetRestoreMainFormHook([&form] {
        form.RestoreFromTray();
        return true;
    });
    form.MinimizeToTray();
    const int result = QApplication::exec();
    // The hook refers to the local form, so it must be cleared before the form goes out of scope.
    TUniqueAppInstance::SetRestoreMainFormHook({});
    Application::SetMainForm(nullptr);
    return result;
}

}  // namespace TServerManagerProgram

TVersionResource TServerManagerProgram::VersionResource()
{
    return TqxVersionInfo::ProjectResource(QStringLiteral("TarvinOrganizerServer"),
                                           QStringLiteral("Tarvin Organizer Server"));
}

void RegisterServer()
{
    TqxLanguageEnvironment environment;
    // The name is looked up when it is asked for, not at registration.
    environment.ProductName = [] { return TServerManagerProgram::LanguageProductName(); };
    TqxLanguageEnvironment::Set(environment);
}
