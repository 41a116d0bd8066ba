// Between the sounds' and spoken commands' entry points and the audio module (platform/audio_devices.cpp), which
// holds everything that reaches an audio device and the speech recogniser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/speech.h"

namespace plat {

// The speech recogniser's English acoustic model and its dictionary.
inline const char* const kSpeechModelFolder = "/usr/share/pocketsphinx/model/en-us/en-us";
inline const char* const kSpeechDictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

// The samples of a PCM WAV file as they are stored and their format.
struct WavSamples {
    int channels = 0, rate = 0, bits = 0;  // bits: 8 (unsigned), 16 or 32 (signed)
    std::vector<uint8_t> bytes;
};
// False for anything but a PCM WAV file of 8, 16 or 32 bits.
bool ReadWav(const std::string& path, WavSamples* out);

// The module's entry points, as their namesakes in platform/media.h and platform/speech.h.
struct AudioModuleTable {
    void (*play)(const std::string& path);  // a file already found and recorded
    void (*releaseSounds)();
    size_t (*playingCount)();
    bool (*audioInputConnected)();
    SpeechRecognizer* (*recognizerOpen)(std::string* error);
    void (*recognizerClose)(SpeechRecognizer* r);
    bool (*setPhrases)(SpeechRecognizer* r, const std::vector<SpeechPhrase>& phrases, std::vector<bool>* accepted);
    bool (*startListening)(SpeechRecognizer* r, SpeechResultProc proc, std::string* error);
    void (*stopListening)(SpeechRecognizer* r);
    bool (*isListening)(const SpeechRecognizer* r);
    bool (*recognise)(SpeechRecognizer* r, const std::vector<int16_t>& samples, int rate, SpeechResult* out);
    void (*prepare)();  // the audio output found (on the application's thread), as the first sound would find it
};

}  // namespace plat
