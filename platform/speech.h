// Spoken commands: a recogniser that listens for a fixed set of phrases, each with a reference of the caller's, and
// the system's speech synthesis. The recogniser is a grammar of the phrases over an English acoustic model; only
// the phrases can be recognised, so anything said is heard as one of them or as nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct SpeechPhrase {
    std::string text;  // UTF-8; letter case and punctuation do not count
    int32_t reference = 0;
};
struct SpeechResult {
    std::string text;                 // the phrase heard, as the recogniser spells it
    std::vector<int32_t> references;  // the references of the phrases it matches
};
using SpeechResultProc = std::function<void(const SpeechResult&)>;
struct SpeechRecognizer;

// Whether spoken commands can be understood here: the recogniser's acoustic model and dictionary are installed and
// there is an audio input to listen to. When not, `why` gets the reason for the user.
bool SpeechRecognitionAvailable(std::string* why);

// The recogniser (its models loaded), or null with the reason in `error`.
SpeechRecognizer* SpeechRecognizerOpen(std::string* error);
void SpeechRecognizerClose(SpeechRecognizer* r);  // stops listening first
// The phrases listened for, replacing the earlier ones. A phrase with a word the dictionary lacks is left out
// (false at its place in `accepted`); false when no phrase is left or no grammar could be made of them.
bool SpeechSetPhrases(SpeechRecognizer* r, const std::vector<SpeechPhrase>& phrases, std::vector<bool>* accepted);
// Listening: each utterance heard as one of the phrases reaches `proc` on the main thread, from the event loop.
bool SpeechStartListening(SpeechRecognizer* r, SpeechResultProc proc, std::string* error);
void SpeechStopListening(SpeechRecognizer* r);
bool SpeechIsListening(const SpeechRecognizer* r);
// One utterance of 16-bit mono samples at `rate` decoded at once; false when nothing was recognised.
bool SpeechRecognise(SpeechRecognizer* r, const std::vector<int16_t>& samples, int rate, SpeechResult* out);

// Speaks the text with the system's speech synthesis without waiting; false when none is installed.
bool SpeakString(const std::string& textUtf8);

}  // namespace plat
