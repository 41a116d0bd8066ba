// The audio module: everything that reaches an audio device, through Qt Multimedia, and the speech recogniser,
// PocketSphinx. Sounds: each play has its own output, fed from the file's samples, and is released when it has
// played them all and, for those still playing, at quit. No shared sample cache is used: the one behind Qt's sound
// effects can deadlock in its destructor at exit while it still holds samples. Spoken commands: the phrases become a
// JSGF grammar over the English acoustic model and its dictionary; the audio input is cut into utterances by the
// decoder's voice detection, and each utterance heard is matched back to its phrases.
#include "platform/media.h"
#include "platform/media_internal.h"
#include "platform/modules.h"
#include "platform/speech.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>

#include <pocketsphinx.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/system.h"

namespace plat {

namespace {

struct Playing {
    QAudioSink* sink;
    QBuffer* buffer;
};
std::map<QAudioSink*, Playing> g_playing;

void Release(QAudioSink* sink) {
    auto it = g_playing.find(sink);
    if (it == g_playing.end()) return;
    Playing p = it->second;
    g_playing.erase(it);
    p.sink->stop();
    p.sink->deleteLater();
    p.buffer->deleteLater();
}

void releaseSounds();

void play(const std::string& path) {
    QCoreApplication* app = QCoreApplication::instance();
    WavSamples wav;
    if (!app || !ReadWav(path, &wav)) return;
    QAudioFormat format;
    format.setChannelCount(wav.channels);
    format.setSampleRate(wav.rate);
    format.setSampleFormat(wav.bits == 8 ? QAudioFormat::UInt8 : wav.bits == 16 ? QAudioFormat::Int16 : QAudioFormat::Int32);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;  // no audio output: nothing to hear, not an error
    static bool releaseAtQuit = [app] {
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { releaseSounds(); });
        return true;
    }();
    (void)releaseAtQuit;
    auto* buffer = new QBuffer;
    buffer->setData(reinterpret_cast<const char*>(wav.bytes.data()), qsizetype(wav.bytes.size()));
    buffer->open(QIODevice::ReadOnly);
    auto* sink = new QAudioSink(device, format);
    g_playing[sink] = Playing{sink, buffer};
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        // Idle: every sample played; stopped: the output failed or was stopped.
        if (state == QAudio::IdleState || state == QAudio::StoppedState) Release(sink);
    });
    sink->start(buffer);
    if (sink->error() != QAudio::NoError) Release(sink);
}

void releaseSounds() {
    std::map<QAudioSink*, Playing> playing = std::move(g_playing);
    g_playing.clear();
    for (auto& [sink, p] : playing) {
        p.sink->stop();
        delete p.sink;
        delete p.buffer;
    }
    // Those already let go wait in the event queue: they go now too.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

size_t playingCount() { return g_playing.size(); }

constexpr int kRate = 16000;

// Lower case, words of letters, digits and apostrophes separated by single blanks.
std::string normalised(const std::string& text) {
    std::string out;
    bool gap = false;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '\'') {
            if (gap && !out.empty()) out += ' ';
            gap = false;
            out += char(std::tolower(c));
        } else {
            gap = true;
        }
    }
    return out;
}

// Linear resampling to the decoder's rate.
std::vector<int16_t> resampled(const std::vector<int16_t>& in, int rate) {
    if (rate == kRate || in.empty() || rate <= 0) return in;
    const size_t n = size_t(double(in.size()) * kRate / rate);
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double at = double(i) * rate / kRate;
        const size_t k = std::min(size_t(at), in.size() - 1);
        const double f = at - double(k);
        const double b = k + 1 < in.size() ? in[k + 1] : in[k];
        out[i] = int16_t(in[k] * (1 - f) + b * f);
    }
    return out;
}

}  // namespace

struct SpeechRecognizer {
    ps_decoder_t* decoder = nullptr;
    std::vector<std::pair<std::string, int32_t>> phrases;  // normalised text, reference
    bool hasGrammar = false;
    SpeechResultProc proc;
    bool listening = false;
    bool inUtterance = false;
    bool heardSpeech = false;
    QAudioSource* input = nullptr;
    QIODevice* stream = nullptr;
    QAudioFormat format;
    std::unique_ptr<QObject> context;  // owns the connections of the audio input

    bool resultOf(SpeechResult* out) {
        int32_t score = 0;
        const char* hyp = ps_get_hyp(decoder, &score);
        if (!hyp || !*hyp) return false;
        out->text = hyp;
        out->references.clear();
        const std::string heard = normalised(hyp);
        for (const auto& [text, reference] : phrases)
            if (text == heard) out->references.push_back(reference);
        return !out->references.empty();
    }
    // Samples of the audio input: utterances are cut where the decoder's voice detection hears speech end.
    void feed(const int16_t* samples, size_t n) {
        if (!listening) return;
        if (!inUtterance) {
            ps_start_utt(decoder);
            inUtterance = true;
            heardSpeech = false;
        }
        ps_process_raw(decoder, samples, n, FALSE, FALSE);
        const bool speaking = ps_get_in_speech(decoder) != 0;
        if (speaking) heardSpeech = true;
        if (!speaking && heardSpeech) endUtterance();
    }
    void endUtterance() {
        if (!inUtterance) return;
        ps_end_utt(decoder);
        inUtterance = false;
        SpeechResult r;
        if (heardSpeech && resultOf(&r) && proc) proc(r);
        heardSpeech = false;
    }
};

namespace {

bool audioInputConnected() { return !QMediaDevices::audioInputs().isEmpty(); }

void stopListening(SpeechRecognizer* r);

SpeechRecognizer* recognizerOpen(std::string* error) {
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", kSpeechModelFolder, "-dict", kSpeechDictionary, "-logfn",
                                   "/dev/null", nullptr);
    ps_decoder_t* d = config ? ps_init(config) : nullptr;
    if (config) cmd_ln_free_r(config);
    if (!d) {
        if (error) *error = "The speech recogniser could not be started.";
        return nullptr;
    }
    auto* r = new SpeechRecognizer;
    r->decoder = d;
    return r;
}

void recognizerClose(SpeechRecognizer* r) {
    if (!r) return;
    stopListening(r);
    ps_free(r->decoder);
    delete r;
}

bool setPhrases(SpeechRecognizer* r, const std::vector<SpeechPhrase>& phrases, std::vector<bool>* accepted) {
    if (accepted) accepted->assign(phrases.size(), false);
    if (!r) return false;
    r->phrases.clear();
    std::string rule;
    for (size_t i = 0; i < phrases.size(); ++i) {
        const std::string text = normalised(phrases[i].text);
        if (text.empty()) continue;
        bool known = true;
        for (size_t at = 0; at < text.size() && known;) {
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            char* phones = ps_lookup_word(r->decoder, text.substr(at, end - at).c_str());
            known = phones != nullptr;
            std::free(phones);
            at = end + 1;
        }
        if (!known) continue;
        if (accepted) (*accepted)[i] = true;
        if (std::none_of(r->phrases.begin(), r->phrases.end(), [&](const auto& p) { return p.first == text; }))
            rule += (rule.empty() ? "" : " | ") + text;
        r->phrases.emplace_back(text, phrases[i].reference);
    }
    r->hasGrammar = false;
    if (rule.empty()) return false;
    const bool listening = r->listening;
    if (r->inUtterance) r->endUtterance();
    const std::string grammar = "#JSGF V1.0;\ngrammar commands;\npublic <command> = " + rule + ";\n";
    if (ps_set_jsgf_string(r->decoder, "commands", grammar.c_str()) < 0 || ps_set_search(r->decoder, "commands") < 0)
        return false;
    r->hasGrammar = true;
    r->listening = listening;
    return true;
}

bool recognise(SpeechRecognizer* r, const std::vector<int16_t>& samples, int rate, SpeechResult* out) {
    if (!r || !r->hasGrammar || r->inUtterance) return false;
    const std::vector<int16_t> s = resampled(samples, rate);
    if (ps_start_utt(r->decoder) < 0) return false;
    ps_process_raw(r->decoder, s.data(), s.size(), FALSE, TRUE);
    ps_end_utt(r->decoder);
    SpeechResult result;
    if (!r->resultOf(&result)) return false;
    if (out) *out = result;
    return true;
}

bool startListening(SpeechRecognizer* r, SpeechResultProc proc, std::string* error) {
    auto failed = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!r || !r->hasGrammar) return failed("There is no phrase to listen for.");
    if (r->listening) return true;
    r->proc = std::move(proc);
    r->context = std::make_unique<QObject>();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return failed("No microphone or other audio input is connected.");
    QAudioFormat want;
    want.setSampleRate(kRate);
    want.setChannelCount(1);
    want.setSampleFormat(QAudioFormat::Int16);
    r->format = device.isFormatSupported(want) ? want : device.preferredFormat();
    r->input = new QAudioSource(device, r->format, r->context.get());
    r->stream = r->input->start();
    if (!r->stream) {
        r->context.reset();
        r->input = nullptr;
        return failed("The audio input cannot be opened.");
    }
    r->listening = true;
    QObject::connect(r->stream, &QIODevice::readyRead, r->context.get(), [r] {
        const QByteArray bytes = r->stream->readAll();
        const int channels = std::max(1, r->format.channelCount());
        const int width = r->format.bytesPerSample();
        if (width <= 0) return;
        const qsizetype frames = bytes.size() / (qsizetype(channels) * width);
        std::vector<int16_t> mono(static_cast<size_t>(frames));
        for (qsizetype f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += r->format.normalizedSampleValue(bytes.constData() + (f * channels + c) * width);
            mono[size_t(f)] = int16_t(std::clamp(sum / channels, -1.0f, 1.0f) * 32767);
        }
        const std::vector<int16_t> s = resampled(mono, r->format.sampleRate());
        r->feed(s.data(), s.size());
    });
    return true;
}

void stopListening(SpeechRecognizer* r) {
    if (!r || !r->listening) return;
    r->listening = false;
    if (r->input) r->input->stop();
    if (r->inUtterance) {
        ps_end_utt(r->decoder);
        r->inUtterance = false;
    }
    r->context.reset();
    r->input = nullptr;
    r->stream = nullptr;
    r->proc = nullptr;
}

bool isListening(const SpeechRecognizer* r) { return r && r->listening; }

// The first look for the output connects to the sound server, or finds there is none; the plays after it find the
// answer kept. Done ahead at start-up, what the toolkit says of a missing server goes to the log with the start-up's
// other lines, not onto the user's terminal.
void prepare() {
    if (!QCoreApplication::instance()) return;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { LogLine(text.toStdString()); });
    (void)QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(previous);
}

const AudioModuleTable kTable = {play,          releaseSounds, playingCount, audioInputConnected, recognizerOpen,
                                  recognizerClose, setPhrases, startListening, stopListening, isListening, recognise,
                                  prepare};

}  // namespace

}  // namespace plat

VORNIK_MODULE_ENTRY(audio, plat::AudioModuleTable) { return &plat::kTable; }
