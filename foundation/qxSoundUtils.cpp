/*
 * Plays sounds through an installed player if there is one, else through QtMultimedia.
 * Asynchronous playback keeps one shared effect for .wav files and one media player for other
 * formats, so a new sound replaces the last one on the same object, and StopSound reaches both.
 * Synchronous playback runs a local effect and event loop that StopSound does not touch.
 */
#include "qxSoundUtils.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// Both live under the application object, so they go with it.
QPointer<QSoundEffect>& Effect()
{
    // QPointer turns null when the application object deletes the effect, so later calls do not
    // meet a dangling pointer.
    static QPointer<QSoundEffect> effect;
    return effect;
}

QPointer<QMediaPlayer>& Player()
{
    static QPointer<QMediaPlayer> player;
    return player;
}

TqxUtils::ISoundPlayer*& InstalledPlayer()
{
    static TqxUtils::ISoundPlayer* player = nullptr;
    return player;
}

constexpr int LongestWaitMs = 5 * 60 * 1000;

}  // namespace

namespace TqxUtils {

void SetSoundPlayer(ISoundPlayer* APlayer) { InstalledPlayer() = APlayer; }

void PlaySound(const QString& AFile, bool ASync)
{
    if (ISoundPlayer* player = InstalledPlayer()) {
        player->Play(AFile, ASync);
        return;
    }
    auto* app = QCoreApplication::instance();
    if (!app || AFile.isEmpty())
        return;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(AFile).absoluteFilePath());
    if (AFile.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        if (!QFileInfo::exists(AFile))
            return;
        if (ASync) {
            if (!Effect())
                Effect() = new QSoundEffect(app);
            Effect()->stop();
            Effect()->setSource(url);
            Effect()->play();
            return;
        }
        QSoundEffect effect;
        QEventLoop loop;
        QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
            if (!effect.isPlaying())
                loop.quit();
        });
        // The source may load in the background, so playing starts only at Ready. The handlers are
        // connected before setSource, or an early change would be missed.
        QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
            if (effect.status() == QSoundEffect::Error)
                loop.quit();
            else if (effect.status() == QSoundEffect::Ready)
                effect.play();
        });
        QTimer::singleShot(LongestWaitMs, &loop, &QEventLoop::quit);
        effect.setSource(url);
        // An error raised inside setSource calls quit before the loop runs, which has no effect;
        // exec would then wait the full five minutes.
        if (effect.status() != QSoundEffect::Error)
            loop.exec();
        return;
    }
    if (!ASync)
        return;
    if (!Player()) {
        Player() = new QMediaPlayer(app);
        Player()->setAudioOutput(new QAudioOutput(Player()));
    }
    Player()->setSource(url);
    Player()->play();
}

void StopSound()
{
    if (ISoundPlayer* player = InstalledPlayer()) {
        player->Stop();
        return;
    }
    if (Effect())
        Effect()->stop();
    if (Player())
        Player()->stop();
}

}  // namespace TqxUtils
