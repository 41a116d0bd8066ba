#include "platform/movie.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace plat {

struct MovieWriter {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    int width = 0, height = 0;
    int64_t next = 0;
    bool headerWritten = false;
};

namespace {

std::string describe(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + " (" + text + ")";
}

void release(MovieWriter* w) {
    if (!w) return;
    sws_freeContext(w->scale);
    av_frame_free(&w->frame);
    av_packet_free(&w->packet);
    avcodec_free_context(&w->codec);
    if (w->format) {
        if (w->format->pb) avio_closep(&w->format->pb);
        avformat_free_context(w->format);
    }
    delete w;
}

// Sends one frame (or the end, with null) and writes every packet the encoder gives back.
bool drain(MovieWriter* w, AVFrame* frame, std::string* error) {
    int r = avcodec_send_frame(w->codec, frame);
    if (r < 0) {
        *error = describe("The movie's images could not be compressed", r);
        return false;
    }
    for (;;) {
        r = avcodec_receive_packet(w->codec, w->packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            *error = describe("The movie's images could not be compressed", r);
            return false;
        }
        // Each image lasts one frame, the last one too (a last sample of no duration is not shown).
        w->packet->duration = 1;
        av_packet_rescale_ts(w->packet, w->codec->time_base, w->stream->time_base);
        w->packet->stream_index = w->stream->index;
        r = av_interleaved_write_frame(w->format, w->packet);
        av_packet_unref(w->packet);
        if (r < 0) {
            *error = describe("The movie file could not be written", r);
            return false;
        }
    }
}

}  // namespace

MovieWriter* OpenMovieWriter(const std::string& path, int width, int height, double fps, double quality,
                             std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    width &= ~1;
    height &= ~1;
    if (width < 2 || height < 2 || !(fps > 0) || fps > 1000) {
        *error = "The movie's size or rate cannot be used";
        return nullptr;
    }
    auto* w = new MovieWriter;
    w->width = width;
    w->height = height;
    int r = avformat_alloc_output_context2(&w->format, nullptr, "mov", path.c_str());
    if (r < 0 || !w->format) {
        *error = describe("Cannot create the movie file", r);
        release(w);
        return nullptr;
    }
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    w->stream = encoder ? avformat_new_stream(w->format, nullptr) : nullptr;
    w->codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    if (!w->stream || !w->codec) {
        *error = "Cannot create the Video track";
        release(w);
        return nullptr;
    }
    const int rate = std::max(1, int(std::lround(fps)));
    w->codec->width = width;
    w->codec->height = height;
    w->codec->time_base = AVRational{1, rate};
    w->codec->framerate = AVRational{rate, 1};
    w->codec->pix_fmt = AV_PIX_FMT_YUV420P;
    w->codec->gop_size = 12;
    const double q = std::clamp(quality, 0.0, 1.0);
    w->codec->bit_rate = int64_t(double(width) * height * rate * (0.05 + 0.45 * q));
    w->codec->codec_tag = 0;
    if (w->format->oformat->flags & AVFMT_GLOBALHEADER) w->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    w->stream->time_base = w->codec->time_base;
    if ((r = avcodec_open2(w->codec, encoder, nullptr)) < 0 ||
        (r = avcodec_parameters_from_context(w->stream->codecpar, w->codec)) < 0) {
        *error = describe("Cannot create the Video media", r);
        release(w);
        return nullptr;
    }
    if ((r = avio_open(&w->format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        *error = describe("Cannot create the movie file", r);
        release(w);
        return nullptr;
    }
    if ((r = avformat_write_header(w->format, nullptr)) < 0) {
        *error = describe("Cannot create the movie file", r);
        release(w);
        return nullptr;
    }
    w->headerWritten = true;
    w->frame = av_frame_alloc();
    w->packet = av_packet_alloc();
    w->scale = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
    if (!w->frame || !w->packet || !w->scale) {
        *error = "Not enough memory for the movie's images";
        release(w);
        return nullptr;
    }
    w->frame->format = AV_PIX_FMT_YUV420P;
    w->frame->width = width;
    w->frame->height = height;
    if ((r = av_frame_get_buffer(w->frame, 0)) < 0) {
        *error = describe("Not enough memory for the movie's images", r);
        release(w);
        return nullptr;
    }
    return w;
}

bool AddMovieFrame(MovieWriter* w, const uint32_t* pixels, int rowPixels, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (!w || !pixels || rowPixels < w->width) {
        *error = "Cannot store Image in movie";
        return false;
    }
    int r = av_frame_make_writable(w->frame);
    if (r < 0) {
        *error = describe("Cannot store Image in movie", r);
        return false;
    }
    // 0xAARRGGBB words lie in memory as B, G, R, A.
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int stride[1] = {rowPixels * 4};
    sws_scale(w->scale, source, stride, 0, w->height, w->frame->data, w->frame->linesize);
    w->frame->pts = w->next++;
    return drain(w, w->frame, error);
}

bool CloseMovieWriter(MovieWriter* w, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (!w) return false;
    bool ok = drain(w, nullptr, error);
    if (w->headerWritten) {
        const int r = av_write_trailer(w->format);
        if (r < 0 && ok) {
            *error = describe("The movie file could not be finished", r);
            ok = false;
        }
    }
    release(w);
    return ok;
}

}  // namespace plat
