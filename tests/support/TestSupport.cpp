#include "TestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <atomic>
#include <memory>
#include <utility>
#include <gtest/gtest.h>

namespace TestSupport {

QString NewTempDir(QTemporaryDir& dir)
{
    EXPECT_TRUE(dir.isValid());
    return dir.path();
}

QString ArtifactsDir()
{
    QString path = qEnvironmentVariable("TARVIN_ARTIFACTS");
    if (path.isEmpty())
        path = QDir::tempPath() + "/tarvin-artifacts";
    QDir().mkpath(path);
    return path;
}

QString SharedFile(const QString& AName, const std::function<void(const QString& APath)>& AMake)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString suite = test ? QString::fromUtf8(test->test_suite_name()) : QString();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QDateTime now = QDateTime::currentDateTime();
    const auto digest = [](const QString& AText) {
        return QString::fromLatin1(QCryptographicHash::hash(AText.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    };
    // Beside the program, so that a build's files go with it; one folder for every kind, one stem for the suite
    // and name, and the build, day and zone in the rest of the file's name.
    const QString dir = program.absolutePath() + QStringLiteral("/shared-test-files");
    if (!QDir().mkpath(dir)) {
        ADD_FAILURE() << "Cannot make the folder " << dir.toStdString();
        return {};
    }
    const QString stem = program.fileName() + QLatin1Char('-') + digest(suite + QLatin1Char('/') + AName);
    const QString path = dir + QLatin1Char('/') + stem + QLatin1Char('-') +
                         digest(QStringLiteral("%1 %2 %3 %4")
                                    .arg(program.size())
                                    .arg(program.lastModified().toMSecsSinceEpoch())
                                    .arg(now.date().toString(Qt::ISODate))
                                    .arg(now.offsetFromUtc())) +
                         QLatin1Char('-') + AName;
    if (QFileInfo::exists(path))
        return path;
    // One process makes it while the others of its suite wait; a lock whose process died is taken over.
    QLockFile lock(dir + QLatin1Char('/') + stem + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(2 * EventDeadlineMs)) {
        ADD_FAILURE() << "Cannot lock " << stem.toStdString() << " (error " << int(lock.error()) << ")";
        return {};
    }
    if (QFileInfo::exists(path))
        return path;
    // Made in a temporary folder (the engine writes a new file's pages synchronously, slow on a disk), copied
    // beside its place and renamed into it whole, so that no process ever copies half a file.
    QTemporaryDir made;
    if (!made.isValid()) {
        ADD_FAILURE() << "Cannot make a temporary folder: " << made.errorString().toStdString();
        return {};
    }
    const QString madePath = made.filePath(AName);
    AMake(madePath);
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(madePath, part) || !QFile::rename(part, path)) {
        ADD_FAILURE() << "Cannot put " << madePath.toStdString() << " at " << path.toStdString();
        QFile::remove(part);
        return {};
    }
    // The same file of an earlier build or day goes.
    for (const QFileInfo& old : QDir(dir).entryInfoList({stem + QStringLiteral("-*")}, QDir::Files))
        if (old.absoluteFilePath() != QFileInfo(path).absoluteFilePath())
            QFile::remove(old.absoluteFilePath());
    return path;
}

QImage GrabWithPopup(QWidget& AWindow, QWidget& APopup)
{
    const QPoint origin = AWindow.mapToGlobal(QPoint(0, 0));
    const QRect area = QRect(origin, AWindow.size()).united(APopup.geometry()).adjusted(0, 0, 8, 8);
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(origin - area.topLeft(), AWindow.grab());
    painter.drawPixmap(APopup.geometry().topLeft() - area.topLeft(), APopup.grab());
    return image;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    // As QTest::qWaitFor, but between turns the loop sleeps until the next event rather than ten milliseconds: most
    // waits end on an event (a reply, a queued call from another thread, a process's output), and a test that waits
    // a few thousand times spent most of its time asleep.
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the loop for what no event announces (a flag set by another thread, a file another process writes).
    QTimer wake;
    wake.start(10);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
    } while (!deadline.hasExpired());
    return done();
}

namespace {
// Calls its action from the event loop as soon as a window shows, so that a modal window is answered when it comes
// rather than at the next tick of a timer.
class TWindowShowWatcher : public QObject {
public:
    explicit TWindowShowWatcher(std::function<void()> AAction, QObject* AParent = nullptr)
        : QObject(AParent), FAction(std::move(AAction))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Show && AObject->isWidgetType() && static_cast<QWidget*>(AObject)->isWindow())
            QMetaObject::invokeMethod(this, FAction, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> FAction;
};
}  // namespace

namespace {
// The watchers of OnNextModal still waiting. Each ends with the test that made it: left running, it would answer a
// later test's window or fail that test when its time ran out.
QList<QPointer<QTimer>>& WaitingModalWatchers()
{
    static QList<QPointer<QTimer>> watchers;
    return watchers;
}

class TModalWatchersEndWithTheirTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const QPointer<QTimer>& timer : std::exchange(WaitingModalWatchers(), {}))
            if (timer && timer->isActive()) {
                delete timer.data();
                ADD_FAILURE() << "no modal window showed before the test ended";
            }
    }
};
}  // namespace

void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    // End events go to the listeners last appended first, so the failure counts before the test's result is printed.
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new TModalWatchersEndWithTheirTest);
        return true;
    }();
    Q_UNUSED(listening);
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(QCoreApplication::instance());
    WaitingModalWatchers().removeAll(nullptr);
    WaitingModalWatchers() << timer;
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(10);
    const auto look = [=] {
        // A look the watcher asked for after the window was answered.
        if (!timer->isActive())
            return;
        QWidget* now = QApplication::activeModalWidget();
        if (now && now != before && now->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(now);
        } else if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window showed";
        }
    };
    QObject::connect(timer, &QTimer::timeout, look);
    // Goes with the timer.
    new TWindowShowWatcher(look, timer);
    timer->start();
}

struct TModalAnswerer::TState {
    std::function<void(QWidget*)> Handler;
    QList<QPointer<QWidget>> Answered;
    // Looks for a modal window not answered yet.
    std::function<void()> Look;
    QTimer Timer;
    std::unique_ptr<TWindowShowWatcher> Watcher;
};

TModalAnswerer::TModalAnswerer(std::function<void(QWidget*)> handler) : FState(new TState)
{
    FState->Handler = std::move(handler);
    TState* state = FState;
    state->Look = [state] {
        QWidget* now = QApplication::activeModalWidget();
        if (!now || !now->isVisible())
            return;
        for (const QPointer<QWidget>& done : state->Answered)
            if (done == now)
                return;
        // Run from the event loop rather than from the timer, which Qt does not re-enter: a handler that opens a
        // nested dialog is then answered again from inside that dialog's loop.
        state->Answered << now;
        QPointer<QWidget> window = now;
        QMetaObject::invokeMethod(
            &state->Timer,
            [state, window] {
                if (window)
                    state->Handler(window);
            },
            Qt::QueuedConnection);
    };
    // The timer for a window whose showing the watcher missed (one shown before the answerer was made).
    state->Timer.setInterval(10);
    QObject::connect(&state->Timer, &QTimer::timeout, state->Look);
    state->Watcher = std::make_unique<TWindowShowWatcher>(state->Look);
    state->Timer.start();
}

TModalAnswerer::~TModalAnswerer() { delete FState; }

TScopedEnv::TScopedEnv(const char* name, const QString& value)
    : FName(name), FOld(qgetenv(name)), FHadOld(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value.toLocal8Bit());
}

TScopedEnv::~TScopedEnv()
{
    if (FHadOld)
        qputenv(FName, FOld);
    else
        qunsetenv(FName);
}

namespace {
std::atomic<TLogCapture*>& CurrentCapture()
{
    static std::atomic<TLogCapture*> capture{nullptr};
    return capture;
}
}  // namespace

TLogCapture::TLogCapture(const char* ACategory) : FCategory(ACategory)
{
    CurrentCapture() = this;
    QLoggingCategory::setFilterRules(QString::fromLatin1(FCategory) + QStringLiteral(".warning=true"));
    FPrevious = qInstallMessageHandler(Collect);
}

TLogCapture::~TLogCapture()
{
    qInstallMessageHandler(FPrevious);
    QLoggingCategory::setFilterRules(QString());
    CurrentCapture() = nullptr;
}

void TLogCapture::Collect(QtMsgType, const QMessageLogContext& AContext, const QString& AText)
{
    TLogCapture* capture = CurrentCapture();
    if (!capture || !AContext.category || capture->FCategory != AContext.category)
        return;
    std::lock_guard<std::mutex> lock(capture->FLock);
    capture->FTaken << AText;
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        capture->Lines << AText;
}

QStringList TLogCapture::Taken() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FTaken;
}

bool TLogCapture::WaitForLine(const QString& AText, int ATimeoutMs) const
{
    return WaitFor([&] { return Taken().join('\n').contains(AText); }, ATimeoutMs);
}

}  // namespace TestSupport
