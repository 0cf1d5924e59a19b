#pragma once
// Sound playback: ".wav" files through a sound effect, synchronously or not; other formats through one shared
// media player, and only asynchronously. Errors are swallowed: a missing sound never stops a reminder.

#include <QString>

namespace TqxUtils {

void PlaySound(const QString& AFile, bool ASync);
void StopSound();

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void Play(const QString& AFile, bool ASync) = 0;
    virtual void Stop() = 0;
};

// Not owned; null gives the calls back to QtMultimedia.
void SetSoundPlayer(ISoundPlayer* APlayer);

}  // namespace TqxUtils
