#pragma once
// Reminder sounds in tests: a player that records what would have played, and WAV files to play.

#include "qxSoundUtils.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace SoundTest {

// A mono 16-bit PCM WAV of a 440 Hz tone.
inline void WriteWav(const QString& APath, int AMilliseconds)
{
    constexpr int rate = 8000;
    const int samples = rate * AMilliseconds / 1000;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    QDir().mkpath(QFileInfo(APath).path());
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Installed while it lives: each play as "<file name> async|sync", each stop as "stop".
class TFakePlayer : public TqxUtils::ISoundPlayer {
public:
    TFakePlayer() { TqxUtils::SetSoundPlayer(this); }
    ~TFakePlayer() override { TqxUtils::SetSoundPlayer(nullptr); }
    TFakePlayer(const TFakePlayer&) = delete;
    TFakePlayer& operator=(const TFakePlayer&) = delete;
    void Play(const QString& AFile, bool ASync) override
    {
        Lines << QFileInfo(AFile).fileName() + (ASync ? " async" : " sync");
        Files << AFile;
    }
    void Stop() override { Lines << "stop"; }
    QStringList Take() { return std::exchange(Lines, {}); }
    QStringList Lines;
    QStringList Files;
};

}  // namespace SoundTest
