#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <atomic>
#include <memory>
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

bool WaitFor(const std::function<bool()>& done, int timeoutMs) { return QTest::qWaitFor(done, timeoutMs); }

void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(QCoreApplication::instance());
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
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
    });
    timer->start();
}

struct TModalAnswerer::TState {
    std::function<void(QWidget*)> Handler;
    QList<QPointer<QWidget>> Answered;
    QTimer Timer;
};

TModalAnswerer::TModalAnswerer(std::function<void(QWidget*)> handler) : FState(new TState)
{
    FState->Handler = std::move(handler);
    FState->Timer.setInterval(10);
    TState* state = FState;
    QObject::connect(&state->Timer, &QTimer::timeout, [state] {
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
    });
    FState->Timer.start();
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
