// Spoken commands: the language model made of the accelerator table's phrases, the recogniser that listens while
// spoken commands are on, and the routing of a phrase heard to its command; and the program's spoken messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/speech.h"

// The speech state: the recogniser (alive from start to stop) and whether it holds a language model.
struct SPEECHINFO {
    plat::SpeechRecognizer* recognizer = nullptr;
    bool modelHeld = false;
};
extern SPEECHINFO theSpeechInfo;

constexpr int32_t kSpeechUnavailable = 129;  // no recogniser, model or audio input here
constexpr int32_t kSpeechNoPhrase = 130;     // no phrase could be made into the language model
constexpr int32_t kSpeechNotListening = 131; // the recogniser could not listen

// 0 when spoken commands can be understood here, else kSpeechUnavailable; the reason is kept for the user.
int32_t Speech_InitSpeechRecognition(SPEECHINFO* s);
// Whether spoken commands can be understood here (bSpeechReconAvailable), found out on the first call: asking for
// the audio input reaches the sound server, which start-up leaves until something needs it.
bool Speech_Available();
const std::string& Speech_UnavailableReason();
// Opens the recogniser, gives it the language model and starts listening; stopping ends all of it.
int32_t Speech_StartSpeechRecognition(SPEECHINFO* s);
int32_t Speech_StopSpeechRecognition(SPEECHINFO* s);
// The language model of every non-empty phrase of the accelerator table, each with its command's identifier.
int32_t Speech_MakeALanguageModel(SPEECHINFO* s);
// The model made again after the phrases changed (nothing while the recogniser is not open).
int32_t Speech_RebuildLanguageModel(SPEECHINFO* s);
// A phrase heard: shown in the status bar's message pane and routed to its command.
void Speech_MySRCallBack(const plat::SpeechResult& result);
// Each command of the phrase: handed to the accelerator or preferences dialog while it is open in its modal state,
// dropped while another modal dialog is up, otherwise posted to run as a command. Answers 0.
int32_t ParseResult(const plat::SpeechResult& result);
// Speaks the text (Mac Roman, at most 255 bytes) with the system's speech synthesis.
void Speech_SpeakString(const char* text);
