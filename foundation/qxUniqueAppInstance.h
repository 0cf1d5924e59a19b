#pragma once
// The single-instance guard: a program runs once per user session unless told otherwise. A lock file named by
// the program's identifying text (a GUID text) marks the running instance, which listens on a local socket of
// the same name; a second start finds the lock, tells the running one "0" (come to the front) or "1" (quit)
// and ends. The two programs use different texts and never see each other.

#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class TUniqueAppInstance {
public:
    // Existed: another instance holds the text; it was told to come to the front (or to quit, AQuitApp) unless
    // ACheckOnly. Otherwise this instance becomes the running one and listens.
    TUniqueAppInstance(const QString& AUniqueAppStr, bool& AExisted, bool ACheckOnly, bool AQuitApp);
    ~TUniqueAppInstance();
    TUniqueAppInstance(const TUniqueAppInstance&) = delete;
    TUniqueAppInstance& operator=(const TUniqueAppInstance&) = delete;

    // Makes the process's guard, which lives until the program ends, and answers its Existed.
    static bool Existed(const QString& AUniqueAppStr, bool ACheckOnly, bool AQuitApp);

    // Tells the running instance to come to the front, or to quit.
    void BroadcastFocusMessage(bool AQuitApp);

    // The main form's restore (from minimised or from the notification area): True when it restored itself.
    // Installed by the main form; without it, or when it answers False, minimised windows are shown normally.
    using TRestoreMainFormHook = std::function<bool()>;
    static void SetRestoreMainFormHook(TRestoreMainFormHook AHook);
    // The hook as installed (the product's composition is checked for it).
    static const TRestoreMainFormHook& InstalledRestoreMainFormHook();

private:
    void Listen();
    static void Received(int AMessage);

    QString FUniqueAppStr;
    std::unique_ptr<QLockFile> FMutex;
    std::unique_ptr<QLocalServer> FServer;
};
