// Spoken commands: the recogniser is the audio module's (platform/audio_devices.cpp), loaded when spoken commands
// are first asked for; speech synthesis runs flite as a separate process.
#include "platform/speech.h"
#include "platform/media_internal.h"
#include "platform/modules.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/files.h"

extern char** environ;

namespace plat {

namespace {

const AudioModuleTable* audioModule() { return Module<AudioModuleTable>("audio"); }

}  // namespace

bool SpeechRecognitionAvailable(std::string* why) {
    std::string reason;
    if (!IsFolder(kSpeechModelFolder) || !FileExists(kSpeechDictionary))
        reason = "The speech recogniser's English model is not installed.";
    else if (!audioModule() || !audioModule()->audioInputConnected())
        reason = "No microphone or other audio input is connected.";
    if (why) *why = reason;
    return reason.empty();
}

SpeechRecognizer* SpeechRecognizerOpen(std::string* error) {
    std::string why;
    if (!SpeechRecognitionAvailable(&why)) {
        if (error) *error = why;
        return nullptr;
    }
    const AudioModuleTable* m = audioModule();
    if (!m) {
        if (error) *error = "The speech recogniser could not be started.";
        return nullptr;
    }
    return m->recognizerOpen(error);
}

// A recogniser exists only where the module is loaded.
void SpeechRecognizerClose(SpeechRecognizer* r) {
    if (r) audioModule()->recognizerClose(r);
}

bool SpeechSetPhrases(SpeechRecognizer* r, const std::vector<SpeechPhrase>& phrases, std::vector<bool>* accepted) {
    if (!r) {
        if (accepted) accepted->assign(phrases.size(), false);
        return false;
    }
    return audioModule()->setPhrases(r, phrases, accepted);
}

bool SpeechStartListening(SpeechRecognizer* r, SpeechResultProc proc, std::string* error) {
    if (!r) {
        if (error) *error = "There is no phrase to listen for.";
        return false;
    }
    return audioModule()->startListening(r, std::move(proc), error);
}

void SpeechStopListening(SpeechRecognizer* r) {
    if (r) audioModule()->stopListening(r);
}

bool SpeechIsListening(const SpeechRecognizer* r) { return r && audioModule()->isListening(r); }

bool SpeechRecognise(SpeechRecognizer* r, const std::vector<int16_t>& samples, int rate, SpeechResult* out) {
    return r && audioModule()->recognise(r, samples, rate, out);
}

bool SpeakString(const std::string& textUtf8) {
    std::string text = textUtf8.substr(0, 254);
    if (text.empty()) return false;
    // The text is one argument of its own: nothing in it is read by a shell.
    char* argv[] = {const_cast<char*>("flite"), const_cast<char*>("-t"), text.data(), nullptr};
    // Its complaints (no audio output, say) are not the program's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "flite", &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace plat
