/*
 * Turns spoken phrases into commands and speaks text aloud, with the platform layer doing the
 * recognition. Starting opens a recogniser into the caller's SPEECHINFO, hands it the phrases of
 * the accelerator table, each tagged with its command's id, and begins listening. What is heard
 * comes back through the callback, which shows the text in the status bar and forwards the ids as
 * messages. After a phrase changes, the model has to be rebuilt, since a start while already
 * listening returns at once.
 */
#include "shell/speech.h"

#include <cstring>
#include <vector>

#include "panels/prefer.h"
#include "shell/acceldlg.h"
#include "platform/system.h"
#include "shell/accel.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

SPEECHINFO theSpeechInfo;

namespace {
std::string g_unavailable;
}

int32_t Speech_InitSpeechRecognition(SPEECHINFO*) {
    return plat::SpeechRecognitionAvailable(&g_unavailable) ? 0 : kSpeechUnavailable;
}

// The platform is asked only on the first call; later calls answer from bSpeechReconAvailable, so
// a recogniser installed meanwhile goes unnoticed here.
bool Speech_Available() {
    static bool checked = false;
    if (!checked) {
        checked = true;
        bSpeechReconAvailable = Speech_InitSpeechRecognition(&theSpeechInfo) == 0 ? 1 : 0;
    }
    return bSpeechReconAvailable != 0;
}

const std::string& Speech_UnavailableReason() { return g_unavailable; }

int32_t Speech_MakeALanguageModel(SPEECHINFO* s) {
    if (!s || !s->recognizer) return kSpeechUnavailable;
    std::vector<plat::SpeechPhrase> phrases;
    // pAccel and pFunc are parallel: entry i of both is the same command. With either table absent
    // the list stays empty.
    for (int32_t i = 0; pAccel && pFunc && i < iNbFunc; ++i)
        if (pAccel[i].szVoice[0]) phrases.push_back({UTIL_MacRomanToUtf8(pAccel[i].szVoice), pFunc[i].iId});
    std::vector<bool> accepted;
    s->modelHeld = plat::SpeechSetPhrases(s->recognizer, phrases, &accepted);
    for (size_t k = 0; k < phrases.size(); ++k)
        if (!accepted[k])
            plat::LogLine("Spoken commands: the phrase \"" + phrases[k].text + "\" of command " +
                          std::to_string(phrases[k].reference) + " has a word the recogniser does not know");
    return s->modelHeld ? 0 : kSpeechNoPhrase;
}

// Without an open recogniser this does nothing and answers 0, as the next start builds the model
// anyway.
int32_t Speech_RebuildLanguageModel(SPEECHINFO* s) {
    if (!s || !s->recognizer) return 0;
    const bool listening = plat::SpeechIsListening(s->recognizer);
    const int32_t status = Speech_MakeALanguageModel(s);
    // A model left without phrases stops the listening; a first phrase starts it again.
    if (status != 0 && listening) plat::SpeechStopListening(s->recognizer);
    if (status == 0 && !listening && bSpeechReconON)
        if (!plat::SpeechStartListening(s->recognizer, Speech_MySRCallBack, nullptr)) return kSpeechNotListening;
    return status;
}

int32_t Speech_StartSpeechRecognition(SPEECHINFO* s) {
    if (!s) return kSpeechUnavailable;
    if (s->recognizer && plat::SpeechIsListening(s->recognizer)) return 0;
    std::string why;
    if (!s->recognizer) s->recognizer = plat::SpeechRecognizerOpen(&why);
    if (!s->recognizer) {
        plat::LogLine("Spoken commands: " + why);
        return kSpeechUnavailable;
    }
    // The recogniser stays open even when this fails, so a later start or rebuild reuses it.
    const int32_t status = Speech_MakeALanguageModel(s);
    // Without a phrase there is nothing to listen for yet: the recogniser waits for the first one.
    if (status == kSpeechNoPhrase) return 0;
    if (status != 0) return status;
    if (!plat::SpeechStartListening(s->recognizer, Speech_MySRCallBack, &why)) {
        plat::LogLine("Spoken commands: " + why);
        return kSpeechNotListening;
    }
    plat::LogLine("Spoken commands: listening");
    return 0;
}

int32_t Speech_StopSpeechRecognition(SPEECHINFO* s) {
    if (!s || !s->recognizer) return 0;
    plat::SpeechRecognizerClose(s->recognizer);
    s->recognizer = nullptr;
    // The phrases went to the recogniser just closed; the next start opens another and gives them
    // again.
    s->modelHeld = false;
    return 0;
}

void Speech_MySRCallBack(const plat::SpeechResult& result) {
    const std::string text = result.text.substr(0, 255);
    plat::LogLine("Spoken commands: heard \"" + text + "\"");
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, text.c_str(), 0, &COLOR_TIPYELLOW, 0, nullptr);
    ParseResult(result);
}

// Ids of 0 are skipped and the others forwarded in order: {0, 358} sends one message, for 358.
// During a modal dialog or while bFlag[5] is 1, no command is sent: the id notifies hwndAccTb,
// else hwndPrefsTb, else is dropped.
int32_t ParseResult(const plat::SpeechResult& result) {
    for (int32_t id : result.references) {
        if (id == 0) continue;
        if (bFlag[5] == 1 || CommonDialog_IsModal()) {
            if (hwndAccTb) ForwardMessage(hwndAccTb, kEventClassNTFY, kNTFY_Notify, uint32_t(id), 0, 0);
            else if (hwndPrefsTb) ForwardMessage(hwndPrefsTb, kEventClassNTFY, kNTFY_Notify, uint32_t(id), 0, 0);
            continue;
        }
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, uint32_t(id), 0, 0);
    }
    return 0;
}

void Speech_SpeakString(const char* text) {
    if (!text || !*text) return;
    // The cut to 255 bytes comes before the conversion: Mac Roman has one byte per character, so
    // none is split.
    plat::SpeakString(UTIL_MacRomanToUtf8(std::string(text, strnlen(text, 255)).c_str()));
}
