// The movie module: the movie writer's encoding through FFmpeg, a MOV container, a video stream encoded frame by
// frame, a mov_text caption and the samples of an AIFF file as big- or little-endian PCM.
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/movie.h"
#include "platform/movie_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace plat {

namespace {

// Encodes a movie into a temporary file with FFmpeg and puts it at the wanted path once it is
// complete. Writer::Open sets up the tracks and writes the header, the AddFrame calls convert and
// encode one image each, and Finish adds captions and sound, writes the trailer and replaces the
// target. They share one State, which owns the FFmpeg objects, counts the frames and remembers the
// first error. After a failure further frames are refused and Finish removes the temporary file.
// The module's table at the end gives the program its way in.
constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]);
}
struct CodecEntry {
    uint32_t type;
    const char* name;
    const char* encoder;
    AVPixelFormat format;
    bool evenSize;
};

// The QuickTime types and the encoders that write them (Motion JPEG B has no encoder: plain Motion JPEG).
const CodecEntry kCodecs[] = {
    {fourcc("avc1"), "H.264", "libx264", AV_PIX_FMT_YUV420P, true},
    {fourcc("mp4v"), "MPEG-4 Video", "mpeg4", AV_PIX_FMT_YUV420P, true},
    {fourcc("jpeg"), "Photo - JPEG", "mjpeg", AV_PIX_FMT_YUVJ420P, true},
    {fourcc("mjpa"), "Motion JPEG A", "mjpeg", AV_PIX_FMT_YUVJ420P, true},
    {fourcc("mjpb"), "Motion JPEG B", "mjpeg", AV_PIX_FMT_YUVJ420P, true},
    {fourcc("png "), "PNG", "png", AV_PIX_FMT_RGB24, false},
    {fourcc("raw "), "None", "rawvideo", AV_PIX_FMT_RGB24, false},
};

// Null for an unknown type and also for a known one whose encoder this FFmpeg build lacks, so Open
// accepts the same types that codecs() lists.
const CodecEntry* entryOf(uint32_t type) {
    for (const CodecEntry& e : kCodecs)
        if (e.type == type && avcodec_find_encoder_by_name(e.encoder)) return &e;
    return nullptr;
}
std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// An ASS colour (&HAABBGGRR, the alpha inverted) of an RGBA one.
std::string assColour(uint32_t rgba) {
    char text[16];
    // Opaque red 0xFF0000FF becomes &H000000FF: alpha 255 - 255 = 00, then blue, green and red. A
    // fully transparent 0 becomes &HFF000000.
    std::snprintf(text, sizeof text, "&H%02X%02X%02X%02X", 255 - (rgba & 0xFF), (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF,
                  rgba >> 24);
    return text;
}

std::string assHeader(const MovieCaptionStyle& st, int width, int height) {
    // ASS numbers alignments like a numeric keypad: 7 top left, 8 top centre, 1 bottom left, 2
    // bottom centre.
    const int alignment = (st.top ? 7 : 1) + (st.centred ? 1 : 0);
    char style[512];
    // ASS writes true as -1, hence the values for bold, italic and underline. The fields must stay
    // in the order of the Format line returned below.
    std::snprintf(style, sizeof style, "Style: Default,%s,%d,%s,%s,%s,%s,%d,%d,%d,0,100,100,0,0,1,1,0,%d,%d,0,0,0\r\n",
                  st.font.c_str(), st.size, assColour(st.text).c_str(), assColour(st.text).c_str(),
                  assColour(st.back).c_str(), assColour(st.back).c_str(), st.bold ? -1 : 0, st.italic ? -1 : 0,
                  st.underline ? -1 : 0, alignment, st.left);
    char info[256];
    std::snprintf(info, sizeof info, "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: %d\r\nPlayResY: %d\r\n\r\n",
                  width, height);
    return std::string(info) +
           "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
           "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
           "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n" +
           style + "\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
}

std::vector<MovieCodec> codecs() {
    // Table order is kept, so the first entry that has an encoder becomes the default.
    std::vector<MovieCodec> out;
    for (const CodecEntry& e : kCodecs)
        if (avcodec_find_encoder_by_name(e.encoder)) out.push_back({e.type, e.name});
    return out;
}
// The raw pointers are owned here but State has no destructor: release() or discard() must run
// before a State with an open movie is dropped or overwritten. The three streams belong to
// `format` and go with it.
struct State {
    MovieSpec spec;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    AVCodecContext* text = nullptr;
    AVStream* textStream = nullptr;
    AVStream* soundStream = nullptr;
    SoundFileInfo sound;
    SwsContext* scale = nullptr;
    SwsContext* scaleARGB = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    int frames = 0;
    std::vector<std::pair<int, std::string>> captions;  // from that frame on, that caption
    bool open = false, headerWritten = false, failed = false, soundSkipped = false;
    std::string error;
    std::string temp;  // the file written, renamed over the movie's path once it is whole

    bool fail(const std::string& what, int code = 0) {
        // The first message is kept, since later errors are mostly its consequences. It returns
        // false so that callers can write `return s.fail(...)`.
        if (!failed) error = code ? what + ": " + avError(code) : what;
        failed = true;
        return false;
    }

    // Writes the packets the encoder has ready (all of them when draining).
    bool drain(AVCodecContext* c, AVStream* st) {
        for (;;) {
            const int r = avcodec_receive_packet(c, packet);
            // EAGAIN means the encoder wants another image before it gives more; EOF means it is
            // empty after the flush in Finish. Neither is an error.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return fail("Cannot compress an image", r);
            // Every image lasts one frame, the last one too (the container's edit list keeps only what has a length).
            if (packet->duration <= 0) packet->duration = 1;
            // The encoder counts in frames (1/25 s at 25 a second), but the muxer may choose
            // another time base for the stream when the header is written. Without this conversion
            // the images would play at the wrong speed. The duration is set before it because it
            // is counted in frames too.
            av_packet_rescale_ts(packet, c->time_base, st->time_base);
            packet->stream_index = st->index;
            const int w = av_interleaved_write_frame(format, packet);
            if (w < 0) return fail("Cannot store an image in the movie", w);
        }
    }

    bool encodeFrame();

    // Each pointer is null after its release, so a second call does nothing. The output file is
    // closed before the container, which holds its handle, is freed.
    void release() {
        if (scale) sws_freeContext(scale), scale = nullptr;
        if (scaleARGB) sws_freeContext(scaleARGB), scaleARGB = nullptr;
        if (frame) av_frame_free(&frame);
        if (packet) av_packet_free(&packet);
        if (video) avcodec_free_context(&video);
        if (text) avcodec_free_context(&text);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
    }

    void discard() {
        // Read before release() sets `format` to null. A failure early in Open comes here with
        // `temp` still empty, and then there is no file to remove.
        const bool had = format != nullptr;
        release();
        if (had && !temp.empty()) std::remove(temp.c_str());
        open = false;
    }
};

class Writer final : public MovieEncoder {
public:
    ~Writer() override {
        // A movie dropped without Finish is still open here, so its temporary file is removed and
        // the target path is left alone.
        if (s_->open) s_->discard();
    }
    bool Open(const MovieSpec& spec) override;
    bool AddFrame(const uint8_t* rgba, int stride) override;
    bool AddFrameARGB(const uint32_t* pixels, int rowPixels) override;
    void SetCaption(const std::string& caption) override;
    bool Finish() override;
    bool SoundSkipped() const override { return s_->soundSkipped; }
    const std::string& Error() const override { return s_->error; }

private:
    std::unique_ptr<State> s_ = std::make_unique<State>();
};

bool Writer::Open(const MovieSpec& spec) {
    State& s = *s_;
    // Assigning a fresh State below overwrites the pointers without freeing them, so an unfinished
    // movie must be discarded first. The assignment also clears earlier captions, errors and the
    // frame count.
    if (s.open) s.discard();
    s = State{};
    s.spec = spec;
    const CodecEntry* codec = entryOf(spec.codec);
    if (!codec) return s.fail("This kind of compression cannot be written here");
    // Clears the lowest bit: 641 becomes 640. The 4:2:0 formats share one colour sample between
    // two columns and two rows, so they are kept to even sizes.
    s.width = codec->evenSize ? spec.width & ~1 : spec.width;
    s.height = codec->evenSize ? spec.height & ~1 : spec.height;
    if (s.width < 2 || s.height < 2 || spec.framesPerSecond < 1 || spec.framesPerSecond > 240)
        return s.fail("The movie's size or frame rate is not possible");
    int r = avformat_alloc_output_context2(&s.format, nullptr, "mov", spec.path.c_str());
    if (r < 0 || !s.format) return s.fail("Cannot create the movie file", r);
    // From here on `format` exists, so each failure below calls discard() before it reports.
    s.open = true;

    if (!spec.withVideo && !spec.withCaption) return s.discard(), s.fail("The movie has no track to write");
    if (spec.withVideo) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(codec->encoder);
        s.videoStream = avformat_new_stream(s.format, nullptr);
        s.video = avcodec_alloc_context3(encoder);
        if (!s.videoStream || !s.video) return s.discard(), s.fail("Cannot create the video track");
        s.video->width = s.width;
        s.video->height = s.height;
        s.video->pix_fmt = codec->format;
        s.video->time_base = AVRational{1, spec.framesPerSecond};
        s.video->framerate = AVRational{spec.framesPerSecond, 1};
        // Asks for a key frame at least once a second, so that players can jump within the movie
        // without decoding far back.
        s.video->gop_size = spec.framesPerSecond;
        // MOV keeps the codec's headers once in the track's description instead of repeating them
        // in the stream, and the encoder has to know this before it is opened.
        s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_log_set_level(AV_LOG_ERROR);
        const int quality = std::clamp(spec.quality, 0, 1023);
        if (std::strcmp(codec->encoder, "libx264") == 0) {
            // Quality 0 to 1023 as a constant rate factor from 51 (worst) to 12.
            char crf[16];
            // The default 768 gives 768 * 39 / 1023 = 29 and so a factor of 22; 1023 gives 12.
            std::snprintf(crf, sizeof crf, "%d", 51 - quality * 39 / 1023);
            av_opt_set(s.video->priv_data, "crf", crf, 0);
            av_opt_set(s.video->priv_data, "preset", "veryfast", 0);
        } else if (codec->format == AV_PIX_FMT_YUVJ420P || std::strcmp(codec->encoder, "mpeg4") == 0) {
            s.video->flags |= AV_CODEC_FLAG_QSCALE;
            // The quantiser runs from 31 (worst) down to 2: quality 768 gives 31 - 21 = 10. FFmpeg
            // expects it in lambda units, hence the factor. PNG and uncompressed video take
            // neither branch, so quality does not affect them.
            s.video->global_quality = FF_QP2LAMBDA * (31 - quality * 29 / 1023);
        }
        r = avcodec_open2(s.video, encoder, nullptr);
        if (r < 0) return s.discard(), s.fail("Cannot create the video media", r);
        avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
        s.videoStream->time_base = s.video->time_base;
    }

    if (spec.withCaption) {
        const AVCodec* tx = avcodec_find_encoder(AV_CODEC_ID_MOV_TEXT);
        s.textStream = tx ? avformat_new_stream(s.format, nullptr) : nullptr;
        s.text = tx ? avcodec_alloc_context3(tx) : nullptr;
        if (!s.textStream || !s.text) return s.discard(), s.fail("Cannot create the text track");
        s.text->time_base = AVRational{1, spec.framesPerSecond};
        const MovieCaptionStyle& st = spec.captionStyle;
        // A style height of 60 in a movie 480 high makes a track of 60 rows; 0 or anything above
        // 480 makes one of 480.
        const int trackHeight = st.height > 0 ? std::min(st.height, s.height) : s.height;
        s.text->width = s.width;
        s.text->height = trackHeight;
        // The encoder's own idea of the style, the same as the track's description below, so that plain captions
        // carry no style of their own.
        const std::string header = assHeader(st, s.width, trackHeight);
        // Allocated with FFmpeg's allocator because avcodec_free_context frees it. The extra zero
        // byte ends the text for the parser.
        s.text->subtitle_header = static_cast<uint8_t*>(av_mallocz(header.size() + 1));
        if (!s.text->subtitle_header) return s.discard(), s.fail("Cannot create the text media");
        std::memcpy(s.text->subtitle_header, header.data(), header.size());
        s.text->subtitle_header_size = int(header.size());
        r = avcodec_open2(s.text, tx, nullptr);
        if (r < 0) return s.discard(), s.fail("Cannot create the text media", r);
        avcodec_parameters_from_context(s.textStream->codecpar, s.text);
        const std::vector<uint8_t> description = TextSampleDescription(st, s.width, trackHeight);
        AVCodecParameters* p = s.textStream->codecpar;
        // Copying the encoder's parameters brought its own description along; it is freed here and
        // replaced by ours. FFmpeg requires the padding after extradata, which the size does not
        // count.
        av_freep(&p->extradata);
        p->extradata = static_cast<uint8_t*>(av_mallocz(description.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!p->extradata) return s.discard(), s.fail("Cannot create the text media");
        std::memcpy(p->extradata, description.data(), description.size());
        p->extradata_size = int(description.size());
        p->codec_tag = MKTAG('t', 'x', '3', 'g');  // the description's own kind (not the older 'text' one)
        s.textStream->time_base = s.text->time_base;
    }

    if (!spec.soundPath.empty()) {
        if (!ReadSoundFileInfo(spec.soundPath, &s.sound)) {
            // An unreadable sound file does not stop the movie: it is made without a sound track,
            // and SoundSkipped() tells the caller.
            s.soundSkipped = true;
        } else {
            s.soundStream = avformat_new_stream(s.format, nullptr);
            if (!s.soundStream) return s.discard(), s.fail("Cannot create the sound track");
            AVCodecParameters* p = s.soundStream->codecpar;
            p->codec_type = AVMEDIA_TYPE_AUDIO;
            const bool le = s.sound.littleEndian;
            switch (s.sound.bitsPerSample) {
                case 8: p->codec_id = AV_CODEC_ID_PCM_S8; break;
                case 16: p->codec_id = le ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_S16BE; break;
                case 24: p->codec_id = le ? AV_CODEC_ID_PCM_S24LE : AV_CODEC_ID_PCM_S24BE; break;
                // Only 32 reaches this case, since ReadSoundFileInfo accepts just 8, 16, 24 and 32
                // bits. Samples of 8 bits have no byte order, so `le` does not matter for them.
                default: p->codec_id = le ? AV_CODEC_ID_PCM_S32LE : AV_CODEC_ID_PCM_S32BE; break;
            }
            p->sample_rate = int(std::lround(s.sound.sampleRate));
            av_channel_layout_default(&p->ch_layout, s.sound.channels);
            p->bits_per_coded_sample = s.sound.bitsPerSample;
            p->block_align = s.sound.channels * s.sound.bitsPerSample / 8;
            s.soundStream->time_base = AVRational{1, p->sample_rate};
        }
    }

    // Written beside the movie's path: a movie that cannot be made leaves an older one in its place untouched.
    int16_t err = kErrNone;
    const FileHandle beside = FileCreateBeside(spec.path, &s.temp, &err);
    if (!beside) return s.discard(), s.fail("Cannot create the movie file: " + WriteFailureReason(err));
    // Only the name is needed from here on: FFmpeg opens the file itself by that name.
    FileClose(beside);
    r = avio_open(&s.format->pb, s.temp.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) {
        s.format->pb = nullptr;
        return s.discard(), s.fail("Cannot create the movie file", r);
    }
    // All streams must have been added by now, and their time bases may change in this call, which
    // is why packets are converted to the stream's time base when they are written.
    r = avformat_write_header(s.format, nullptr);
    if (r < 0) return s.discard(), s.fail("Cannot create the movie file", r);
    s.headerWritten = true;
    // Made before the return for movies without video, because Finish needs it for captions and
    // sound as well.
    s.packet = av_packet_alloc();
    if (!s.packet) return s.discard(), s.fail("Not enough memory for the movie");
    if (!s.video) return true;  // the frames only time the captions
    s.frame = av_frame_alloc();
    if (!s.frame) return s.discard(), s.fail("Not enough memory for the movie");
    s.frame->format = s.video->pix_fmt;
    s.frame->width = s.width;
    s.frame->height = s.height;
    if (av_frame_get_buffer(s.frame, 0) < 0) return s.discard(), s.fail("Not enough memory for the movie");
    s.scale = sws_getContext(s.width, s.height, AV_PIX_FMT_RGBA, s.width, s.height, s.video->pix_fmt, SWS_BICUBIC,
                             nullptr, nullptr, nullptr);
    if (!s.scale) return s.discard(), s.fail("Cannot convert the images");
    return true;
}

bool Writer::AddFrame(const uint8_t* rgba, int stride) {
    State& s = *s_;
    if (!s.open || s.failed || !rgba) return false;
    // Without a video track the image is ignored, but the count still moves on: Finish takes the
    // times of the captions from it.
    if (!s.video) return ++s.frames, true;
    // The encoder may still hold a reference to the previous image's buffer; this gives the frame
    // a buffer of its own before it is overwritten.
    if (av_frame_make_writable(s.frame) < 0) return s.fail("Not enough memory for the movie");
    const uint8_t* planes[1] = {rgba};
    const int strides[1] = {stride};
    // Reads s.width by s.height pixels, so with an odd size cut to even the last column or row is
    // left out.
    sws_scale(s.scale, planes, strides, 0, s.height, s.frame->data, s.frame->linesize);
    return s.encodeFrame();
}

bool Writer::AddFrameARGB(const uint32_t* pixels, int rowPixels) {
    State& s = *s_;
    if (!s.open || s.failed || !pixels) return false;
    if (!s.video) return ++s.frames, true;
    // Made at the first ARGB frame and kept for the rest. RGB32 is FFmpeg's name for 0xAARRGGBB in
    // the machine's own byte order.
    if (!s.scaleARGB)
        s.scaleARGB = sws_getContext(s.width, s.height, AV_PIX_FMT_RGB32, s.width, s.height, s.video->pix_fmt,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s.scaleARGB) return s.fail("Cannot convert the images");
    if (av_frame_make_writable(s.frame) < 0) return s.fail("Not enough memory for the movie");
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int strides[1] = {rowPixels * 4};
    sws_scale(s.scaleARGB, planes, strides, 0, s.height, s.frame->data, s.frame->linesize);
    return s.encodeFrame();
}

void Writer::SetCaption(const std::string& caption) {
    State& s = *s_;
    // Two captions set between the same two frames leave only the later one, so the frame numbers
    // in `captions` strictly increase.
    if (!s.captions.empty() && s.captions.back().first == s.frames) s.captions.back().second = caption;
    else s.captions.emplace_back(s.frames, caption);
}

bool State::encodeFrame() {
    State& s = *this;
    // The frame's number is its time, in units of one frame. It goes up only once the encoder has
    // accepted the image, so times have no gaps.
    s.frame->pts = s.frames;
    const int r = avcodec_send_frame(s.video, s.frame);
    if (r < 0) return s.fail("Cannot compress an image", r);
    ++s.frames;
    return s.drain(s.video, s.videoStream);
}

bool Writer::Finish() {
    State& s = *s_;
    if (!s.open) return false;
    if (!s.failed && s.video) {
        // A null frame tells the encoder that no more images follow. It may have held some back,
        // and drain then writes them all.
        avcodec_send_frame(s.video, nullptr);
        s.drain(s.video, s.videoStream);
    }
    if (!s.failed && s.text) {
        // A caption for each run of frames that have one (the spec's when none was set), to the next run or the
        // movie's end.
        std::vector<std::pair<int, std::string>> runs = s.captions;
        // If a caption is first set at frame 50 of 100, the runs are 0 to 50 with the spec's
        // caption and 50 to 100 with the new one.
        if (runs.empty() || runs.front().first > 0) runs.insert(runs.begin(), {0, s.spec.caption});
        for (size_t i = 0; i < runs.size() && !s.failed; ++i) {
            const int first = runs[i].first, end = i + 1 < runs.size() ? runs[i + 1].first : s.frames;
            // An empty caption shows nothing for its run, and a run without frames is dropped,
            // such as a caption set after the last frame.
            if (end <= first || runs[i].second.empty()) continue;
            // An ASS event as FFmpeg passes it, without times: read order, layer, style, name,
            // three margins and effect, then the text. `line` has to outlive the encode call,
            // since `rect` only points into it.
            std::string line = "0,0,Default,,0,0,0,," + runs[i].second;
            AVSubtitleRect rect{};
            rect.type = SUBTITLE_ASS;
            rect.ass = line.data();
            AVSubtitleRect* rects[1] = {&rect};
            AVSubtitle sub{};
            sub.num_rects = 1;
            sub.rects = rects;
            sub.start_display_time = 0;
            // In milliseconds: 50 frames at 25 a second give 2000. The multiplication is done in
            // 64 bits so that long runs do not overflow.
            sub.end_display_time = uint32_t(int64_t(end - first) * 1000 / std::max(1, s.spec.framesPerSecond));
            std::vector<uint8_t> buffer(4096 + line.size() * 4);
            const int n = avcodec_encode_subtitle(s.text, buffer.data(), int(buffer.size()), &sub);
            if (n < 0) {
                s.fail("Cannot store the text in the movie", n);
                break;
            }
            // Lets go of whatever the packet still holds before av_new_packet gives it a new
            // buffer.
            av_packet_unref(s.packet);
            if (av_new_packet(s.packet, n) < 0) return s.discard(), s.fail("Not enough memory for the movie");
            std::memcpy(s.packet->data, buffer.data(), size_t(n));
            s.packet->pts = s.packet->dts = first;
            s.packet->duration = end - first;
            av_packet_rescale_ts(s.packet, s.text->time_base, s.textStream->time_base);
            s.packet->stream_index = s.textStream->index;
            const int w = av_interleaved_write_frame(s.format, s.packet);
            if (w < 0) s.fail("Cannot store the text in the movie", w);
        }
    }
    if (!s.failed && s.soundStream) {
        int16_t err = kErrNone;
        const FileHandle in = FileOpen(s.spec.soundPath, OpenMode::Read, &err);
        if (!in || FileSeek(in, int64_t(s.sound.dataOffset), SeekFrom::Start, &err) < 0) s.fail("Cannot read the sound file");
        const int frameBytes = s.soundStream->codecpar->block_align;
        const uint64_t perPacket = 4096;
        for (uint64_t done = 0; done < s.sound.frames && !s.failed;) {
            // At most 4096 sample frames go into a packet, the last one taking the remainder:
            // 10000 frames make packets of 4096, 4096 and 1808.
            const uint64_t count = std::min(perPacket, s.sound.frames - done);
            av_packet_unref(s.packet);
            if (av_new_packet(s.packet, int(count * uint64_t(frameBytes))) < 0) {
                FileClose(in);
                return s.discard(), s.fail("Not enough memory for the movie");
            }
            size_t got = 0;
            bool atEnd = false;
            const size_t want = size_t(count * uint64_t(frameBytes));
            // A short read counts as a failure: the length was taken from the file in Open, so the
            // file has changed or cannot be read.
            if (!FileRead(in, s.packet->data, want, &got, &atEnd, &err) || got != want) {
                s.fail("Cannot read the sound file");
                break;
            }
            // Sound is timed in sample frames, not images: at 44100 a second, the packet starting
            // at frame 44100 plays at one second.
            s.packet->pts = s.packet->dts = int64_t(done);
            s.packet->duration = int64_t(count);
            av_packet_rescale_ts(s.packet, AVRational{1, s.soundStream->codecpar->sample_rate}, s.soundStream->time_base);
            s.packet->stream_index = s.soundStream->index;
            const int w = av_interleaved_write_frame(s.format, s.packet);
            if (w < 0) s.fail("Cannot store the sound in the movie", w);
            done += count;
        }
        if (in) FileClose(in);
    }
    if (!s.failed) {
        // Writes the movie's index, so it has to come after the last packet of every track.
        const int r = av_write_trailer(s.format);
        if (r < 0) s.fail("Cannot finish the movie file", r);
    }
    if (s.failed) {
        s.discard();
        return false;
    }
    // Closes the temporary file, so that everything is written out before it is opened again and
    // put in place of the movie.
    s.release();
    s.open = false;
    int16_t err = kErrNone;
    const FileHandle written = FileOpen(s.temp, OpenMode::Read, &err);
    if (!written) {
        std::remove(s.temp.c_str());
        return s.fail("Cannot finish the movie file");
    }
    if (!FinishSafeSave(written, s.temp, s.spec.path, true, &err)) return s.fail("Cannot finish the movie file");
    return true;
}

// The caller owns the new object; MovieWriter keeps it in a unique_ptr. Its code lives in this
// module, which the loader keeps loaded to the end.
MovieEncoder* newEncoder() { return new Writer; }

const MovieModuleTable kTable = {codecs, newEncoder};

}  // namespace

}  // namespace plat

// The loader looks this entry up as vornik_movie_module. The pointer crosses untyped, so the
// table's type must be the one the program casts it back to.
VORNIK_MODULE_ENTRY(movie, plat::MovieModuleTable) { return &plat::kTable; }
