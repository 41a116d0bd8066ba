// Sound files through Qt Multimedia's audio output. Each play has its own output, fed from the file's samples,
// and is released when it has played them all and, for those still playing, at quit. No shared sample cache is
// used: the one behind Qt's sound effects can deadlock in its destructor at exit while it still holds samples.
#include "platform/media.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/files.h"

namespace plat {

namespace {
std::mutex g_recordMutex;
std::vector<std::string> g_record;

struct Playing {
    QAudioSink* sink;
    QBuffer* buffer;
};
std::map<QAudioSink*, Playing> g_playing;

// The samples of a PCM WAV file and their format; false for anything else.
bool ReadWav(const std::string& path, QAudioFormat* format, QByteArray* samples)
{
    std::vector<uint8_t> b;
    int16_t err = 0;
    if (!ReadWholeFile(path, b, &err) || b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) ||
        std::memcmp(b.data() + 8, "WAVE", 4))
        return false;
    auto le16 = [&b](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    uint32_t channels = 0, rate = 0, bits = 0;
    bool pcm = false, data = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint64_t size = le32(at + 4);
        if (!std::memcmp(&b[at], "fmt ", 4) && size >= 16 && at + 24 <= b.size()) {
            pcm = le16(at + 8) == 1;
            channels = le16(at + 10);
            rate = le32(at + 12);
            bits = le16(at + 22);
        } else if (!std::memcmp(&b[at], "data", 4)) {
            const uint64_t n = std::min<uint64_t>(size, b.size() - (at + 8));
            *samples = QByteArray(reinterpret_cast<const char*>(&b[at + 8]), qsizetype(n));
            data = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!pcm || !data || !channels || !rate) return false;
    format->setChannelCount(int(channels));
    format->setSampleRate(int(rate));
    if (bits == 8) format->setSampleFormat(QAudioFormat::UInt8);
    else if (bits == 16) format->setSampleFormat(QAudioFormat::Int16);
    else if (bits == 32) format->setSampleFormat(QAudioFormat::Int32);
    else return false;
    return true;
}

void Release(QAudioSink* sink)
{
    auto it = g_playing.find(sink);
    if (it == g_playing.end()) return;
    Playing p = it->second;
    g_playing.erase(it);
    p.sink->stop();
    p.sink->deleteLater();
    p.buffer->deleteLater();
}
}  // namespace

bool ReadWavMono16(const std::string& path, std::vector<int16_t>* samples, int* rate) {
    QAudioFormat format;
    QByteArray bytes;
    if (!ReadWav(path, &format, &bytes)) return false;
    const int channels = format.channelCount();
    const int width = format.bytesPerSample();
    if (channels <= 0 || width <= 0) return false;
    const qsizetype frames = bytes.size() / (qsizetype(channels) * width);
    samples->assign(size_t(frames), 0);
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (qsizetype f = 0; f < frames; ++f) {
        int64_t sum = 0;
        for (int c = 0; c < channels; ++c) {
            const uint8_t* at = raw + (f * channels + c) * width;
            int32_t v = 0;
            if (width == 1) v = (int32_t(at[0]) - 128) << 8;
            else if (width == 2) v = int16_t(uint16_t(at[0] | at[1] << 8));
            else v = int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24) >> 16;
            sum += v;
        }
        (*samples)[size_t(f)] = int16_t(sum / channels);
    }
    *rate = format.sampleRate();
    return true;
}

bool PlaySoundFile(const std::string& path) {
    if (!FileExists(path) || IsFolder(path)) return false;
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_record.push_back(path);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return true;
    QAudioFormat format;
    QByteArray samples;
    if (!ReadWav(path, &format, &samples)) return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return true;  // no audio output: nothing to hear, not an error
    static bool releaseAtQuit = [app] {
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { ReleaseSounds(); });
        return true;
    }();
    (void)releaseAtQuit;
    auto* buffer = new QBuffer;
    buffer->setData(samples);
    buffer->open(QIODevice::ReadOnly);
    auto* sink = new QAudioSink(device, format);
    g_playing[sink] = Playing{sink, buffer};
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        // Idle: every sample played; stopped: the output failed or was stopped.
        if (state == QAudio::IdleState || state == QAudio::StoppedState) Release(sink);
    });
    sink->start(buffer);
    if (sink->error() != QAudio::NoError) Release(sink);
    return true;
}

void ReleaseSounds() {
    std::map<QAudioSink*, Playing> playing;
    playing.swap(g_playing);
    for (auto& [sink, p] : playing) {
        p.sink->stop();
        delete p.sink;
        delete p.buffer;
    }
    // Those already let go wait in the event queue: they go now too.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

size_t PlayingSoundCount() { return g_playing.size(); }

std::vector<std::string> TakeSoundRecord() {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    std::vector<std::string> out;
    out.swap(g_record);
    return out;
}

}  // namespace plat
