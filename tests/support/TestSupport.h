#pragma once
// Small helpers shared by the test programs: temporary folders, artifacts, objects that report being freed.

#include "qxObject.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <QTemporaryDir>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

class QWidget;

namespace TestSupport {

// A temporary folder removed when the fixture ends; fails the test when it cannot be made.
QString NewTempDir(QTemporaryDir& dir);

// Folder where tests leave artifacts (screenshots) for a person to look at.
QString ArtifactsDir();

// A shown window and a popup it opened as one picture, placed as on the screen, white where neither is.
QImage GrabWithPopup(QWidget& AWindow, QWidget& APopup);

// The path of a file that AMake writes at the path it is given, made once for each build of this program, test
// suite and AName, and shared by the processes of that suite's tests; the caller copies it and leaves it as it is.
// The engine takes a second or more for a new data file and every test runs in a process of its own. It is made
// again on another day or in another time zone, which a new file records; the test's suite is in the key, since a
// fixture's registrations decide what a new file holds. Fails the test and answers an empty path when it cannot be
// made.
QString SharedFile(const QString& AName, const std::function<void(const QString& APath)>& AMake);

// Writes bytes to a file, creating its folder.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// How long a test waits for something that is sure to come (a database event, an answer of a second process): long,
// since a busy machine is slow, and the wait ends as soon as it comes. A wait for "nothing more arrives" stays short.
inline constexpr int EventDeadlineMs = 60000;

// Runs the event loop until `done` holds (true) or the time is up (false).
bool WaitFor(const std::function<bool()>& done, int timeoutMs = EventDeadlineMs);

// Runs the action on the next modal window that shows (one other than the modal window showing now), from the
// event loop of that window; fails the test when none shows within the time or before the test ends (the watcher
// ends with its test). Closing the window is the action's job.
void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs = EventDeadlineMs);

// Answers every modal window that shows while it lives through the handler (which closes it); a window is answered
// once, and a dialog the handler opens is answered from inside its own loop. For routes that show several dialogs
// in turn (messages, choosers, file dialogs).
class TModalAnswerer {
public:
    explicit TModalAnswerer(std::function<void(QWidget*)> handler);
    ~TModalAnswerer();
    TModalAnswerer(const TModalAnswerer&) = delete;
    TModalAnswerer& operator=(const TModalAnswerer&) = delete;

private:
    struct TState;
    TState* FState;
};

// Sets an environment variable for the life of the object and puts the old value back (XDG folders of a test).
class TScopedEnv {
public:
    TScopedEnv(const char* name, const QString& value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FHadOld;
};

// Collects what one logging category ("tarvin.db") says while it lives, its warnings switched on; the logging
// rules and the message handler before it come back at the end. One at a time. Lines holds what the test's own
// thread logged; Taken() also what other threads logged, read under the capture's lock.
class TLogCapture {
public:
    explicit TLogCapture(const char* ACategory);
    ~TLogCapture();
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    QStringList Lines;
    QStringList Taken() const;
    // Whether a line holding AText came, waiting up to ATimeoutMs with the event loop running.
    bool WaitForLine(const QString& AText, int ATimeoutMs = EventDeadlineMs) const;

private:
    static void Collect(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText);
    QByteArray FCategory;
    QtMessageHandler FPrevious;
    mutable std::mutex FLock;
    QStringList FTaken;
};

// Writes its id into a log when freed, so a test sees exactly which objects a container released, and in order.
class TTrackedObject : public TObject {
public:
    TTrackedObject(int id, std::vector<int>& freed) : Id(id), FFreed(freed) {}
    ~TTrackedObject() override { FFreed.push_back(Id); }
    const int Id;

private:
    std::vector<int>& FFreed;
};

}  // namespace TestSupport

// GoogleTest shows a QString as its text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
