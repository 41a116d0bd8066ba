// Spoken commands: the language model made of the accelerator table's phrases, phrases spoken by a speech
// synthesiser into WAV files and recognised as their commands, the listening path from the audio input to the
// command run, and the routing while a modal dialog is up. The suite Speech needs an audio input that hears what is
// played (speech_units.sh gives it a sound server of its own); SpeechWithoutInput needs none to be reachable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/media_internal.h"
#include "platform/speech.h"
#include "shell/accel.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/speech.h"
#include "shell/stock.h"
#include "shell_env.h"

#include "../scratch.h"

namespace {

std::vector<int32_t> g_ran;

// The samples of a PCM WAV file as 16-bit mono (channels averaged) and its sample rate; false for anything else.
bool ReadWavMono16(const std::string& path, std::vector<int16_t>* samples, int* rate) {
    plat::WavSamples wav;
    if (!plat::ReadWav(path, &wav)) return false;
    const int channels = wav.channels;
    const int width = wav.bits / 8;
    if (channels <= 0 || width <= 0) return false;
    const size_t frames = wav.bytes.size() / (size_t(channels) * size_t(width));
    samples->assign(frames, 0);
    const uint8_t* raw = wav.bytes.data();
    for (size_t f = 0; f < frames; ++f) {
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
    *rate = wav.rate;
    return true;
}

// The phrase spoken by flite's 16 kHz voice into a WAV file.
std::string spoken(const std::string& dir, const std::string& text) {
    const std::string path = dir + "/" + std::to_string(std::hash<std::string>{}(text)) + ".wav";
    const std::string command = "flite -voice slt -t '" + text + "' -o '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

class Speech : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        ASSERT_TRUE(Accelerator_InitTable());
        ASSERT_FALSE(scratch_.path().empty());
        dir = scratch_.path();
        ASSERT_EQ(Speech_InitSpeechRecognition(&theSpeechInfo), 0) << Speech_UnavailableReason();
        setPhrase(371, "Select all");
        setPhrase(311, "undo");
        setPhrase(312, "redo");
        setPhrase(315, "zoom in");
        setPhrase(318, "blorfle zapp");  // no such words: left out of the model
        bSpeechReconON = 1;
        ASSERT_EQ(Speech_StartSpeechRecognition(&theSpeechInfo), 0);
        ASSERT_TRUE(plat::SpeechIsListening(theSpeechInfo.recognizer));
    }
    void TearDown() override {
        Speech_StopSpeechRecognition(&theSpeechInfo);
        bSpeechReconON = 0;
        Command_SetTrace(nullptr);
        bFlag[5] = 0;
        Accelerator_InitTable();
        MAIN_RemoveHandlers();
    }
    static void setPhrase(int32_t id, const char* text) {
        const int i = Func_IndexOf(id);
        ASSERT_GE(i, 0) << id;
        std::strncpy(pAccel[i].szVoice, text, sizeof pAccel[i].szVoice - 1);
    }
    // Waits until the trace shows a command or the time is up.
    static void waitForCommand(double seconds) {
        for (double t = 0; t < seconds && g_ran.empty(); t += 0.1) plat::RunLoopFor(0.1);
    }
    ScratchFolder scratch_{"vornik-speech"};  // removed after TearDown
    std::string dir;
};

TEST_F(Speech, EachSpokenPhraseIsRecognisedAsItsCommand) {
    struct {
        const char* said;
        int32_t command;
    } cases[] = {{"select all", 371}, {"undo", 311}, {"redo", 312}, {"zoom in", 315}};
    for (const auto& c : cases) {
        std::vector<int16_t> samples;
        int rate = 0;
        ASSERT_TRUE(ReadWavMono16(spoken(dir, c.said), &samples, &rate)) << c.said;
        plat::SpeechStopListening(theSpeechInfo.recognizer);  // one utterance decoded at once
        plat::SpeechResult r;
        ASSERT_TRUE(plat::SpeechRecognise(theSpeechInfo.recognizer, samples, rate, &r)) << c.said;
        EXPECT_EQ(r.references, std::vector<int32_t>{c.command}) << c.said << " heard as " << r.text;
    }
    // A phrase of unknown words is left out; the others stay.
    std::vector<bool> accepted;
    EXPECT_TRUE(plat::SpeechSetPhrases(theSpeechInfo.recognizer, {{"Select, all!", 1}, {"blorfle zapp", 2}},
                                       &accepted));
    EXPECT_EQ(accepted, (std::vector<bool>{true, false}));
    EXPECT_FALSE(plat::SpeechSetPhrases(theSpeechInfo.recognizer, {{"blorfle zapp", 2}, {"  ", 3}}, &accepted));
}

TEST_F(Speech, APhraseHeardRunsItsCommandButNotUnderAModalDialog) {
    Command_SetTrace([](int32_t id, uint32_t, uint32_t) { g_ran.push_back(id); });
    g_ran.clear();
    // Played into the room the audio input hears: the phrase runs select all.
    const std::string said = spoken(dir, "select all");
    ASSERT_EQ(std::system(("paplay '" + said + "' &").c_str()), 0);
    waitForCommand(15);
    EXPECT_EQ(g_ran, std::vector<int32_t>{371});
    // While a modal dialog other than the accelerator and preferences dialogs is up, a phrase is dropped.
    g_ran.clear();
    bFlag[5] = 1;
    ParseResult(plat::SpeechResult{"undo", {311}});
    plat::RunLoopFor(0.3);
    EXPECT_TRUE(g_ran.empty());
    bFlag[5] = 0;
    ParseResult(plat::SpeechResult{"undo", {311}});
    waitForCommand(2);
    EXPECT_EQ(g_ran, std::vector<int32_t>{311});
}

// Without an audio input, recognition is unavailable and says why.
TEST(SpeechWithoutInput, RecognitionIsUnavailableWithAReason) {
    ShellTestApplication();
    std::string why;
    EXPECT_FALSE(plat::SpeechRecognitionAvailable(&why));
    EXPECT_NE(why.find("audio input"), std::string::npos) << why;
    EXPECT_EQ(Speech_InitSpeechRecognition(&theSpeechInfo), kSpeechUnavailable);
    EXPECT_EQ(Speech_UnavailableReason(), why);
}

}  // namespace
