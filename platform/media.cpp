// Sounds: the files asked for are recorded here when a test asked for it; playing them, through Qt Multimedia's
// audio output, is the audio module's (platform/audio_devices.cpp), loaded at the first sound or readied ahead.
#include "platform/media.h"
#include "platform/media_internal.h"
#include "platform/modules.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <future>
#include <mutex>

#include "platform/events.h"
#include "platform/files.h"
#include "platform/system.h"

namespace plat {

namespace {
// Held for each access to g_record and g_recording, so that recording, playing and taking the
// record may come from different threads.
std::mutex g_recordMutex;
std::vector<std::string> g_record;
bool g_recording = false;
}  // namespace

void RecordSounds(bool on) {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_recording = on;
    // Turning recording off drops the paths not yet taken, so TakeSoundRecord has to come first.
    if (!on) g_record.clear();
}

// Walks the chunks after the 12-byte header, in whatever order they come. On false, out may
// already hold the bytes of a data chunk.
bool ReadWav(const std::string& path, WavSamples* out) {
    std::vector<uint8_t> b;
    int16_t err = 0;
    if (!ReadWholeFile(path, b, &err) || b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) ||
        std::memcmp(b.data() + 8, "WAVE", 4))
        return false;
    // Neither reader checks bounds: the caller makes sure that the bytes are there.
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
            // A data chunk that claims more than the file holds is cut to what is there: at 36 in
            // a 100-byte file, a size of 1000 gives 56 bytes.
            const uint64_t n = std::min<uint64_t>(size, b.size() - (at + 8));
            out->bytes.assign(b.begin() + ptrdiff_t(at + 8), b.begin() + ptrdiff_t(at + 8 + n));
            data = true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 14, 8 of header and 6 of
        // body.
        at += 8 + size + (size & 1);
    }
    if (!pcm || !data || !channels || !rate || rate > uint32_t(INT32_MAX) || (bits != 8 && bits != 16 && bits != 32))
        return false;
    out->channels = int(channels);
    out->rate = int(rate);
    out->bits = int(bits);
    return true;
}

// The path is recorded before its content is looked at, so a file refused as a WAV is in the
// record too. True does not promise a sound: it is also the answer without an application object
// or an audio module.
bool PlaySoundFile(const std::string& path) {
    if (!FileExists(path) || IsFolder(path)) return false;
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        if (g_recording) g_record.push_back(path);
    }
    if (!QCoreApplication::instance()) return true;
    WavSamples wav;
    // Read only to refuse what cannot be played; the module gets the path, not these samples.
    if (!ReadWav(path, &wav)) return false;
    if (const AudioModuleTable* m = Module<AudioModuleTable>("audio")) m->play(path);
    return true;
}

void PrepareSounds() {
    static bool asked = false;
    if (asked || !QCoreApplication::instance()) return;
    // Set only once the application exists, so a call made too early can be repeated.
    asked = true;
    // Static because the timer's procedure is a plain function pointer and can capture nothing.
    static std::future<const void*> loading;
    loading = StartWork([] { return ModuleTable("audio"); });
    InstallTimer(0.02, 0.02, [](TimerRef t, void*) {
        if (loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        // The timer goes before get(), which may be called only once on this future.
        RemoveTimer(t);
        if (const auto* m = static_cast<const AudioModuleTable*>(loading.get())) m->prepare();
    }, nullptr);
}

void ReleaseSounds() {
    if (const AudioModuleTable* m = LoadedModule<AudioModuleTable>("audio")) m->releaseSounds();
}

size_t PlayingSoundCount() {
    const AudioModuleTable* m = LoadedModule<AudioModuleTable>("audio");
    return m ? m->playingCount() : 0;
}

std::vector<std::string> TakeSoundRecord() {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    std::vector<std::string> out;
    // The swap empties the record, so each entry is handed out once; recording stays on or off as
    // it was.
    out.swap(g_record);
    return out;
}

}  // namespace plat
