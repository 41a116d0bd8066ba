// Movie files: the parts that need no encoder (the caption track's description, the AIFF reader) and the writer,
// whose encoding is FFmpeg's, in the movie module (platform/movie_ffmpeg.cpp), loaded at the first movie.
#include "platform/movie.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/movie_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// Reads AIFF headers, builds the text track's sample description and passes movie writing on to an
// encoder that lives in the movie module. readSoundInfo walks the file's chunks through readAt,
// while be32, be16 and extended turn the big-endian bytes into numbers. MovieWriter holds a State
// whose encoder is made at the first Open and kept for later ones. Until then the frame calls and
// Finish answer false, and SetCaption does nothing. A missing module gives an empty codec list and
// a failed Open.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// An 80-bit IEEE extended number (the AIFF sample rate).
double extended(const uint8_t* p) {
    // For 44100 the bytes begin 40 0E AC 44: the exponent is 0x400E - 16383 = 15, and the mantissa
    // is 0xAC44 in the top 16 of 64 bits. Scaling by 2^(15 - 63) brings it back to 0xAC44 = 44100.
    const int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383;
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa = mantissa << 8 | p[2 + i];
    const double v = std::ldexp(double(mantissa), exponent - 63);
    return (p[0] & 0x80) ? -v : v;
}
}  // namespace

std::vector<uint8_t> TextSampleDescription(const MovieCaptionStyle& st, int width, int height) {
    std::vector<uint8_t> d;
    auto put = [&d](uint64_t v, int bytes) {
        // Highest byte first, as QuickTime stores numbers: put(17, 4) appends 00 00 00 11.
        for (int i = bytes - 1; i >= 0; --i) d.push_back(uint8_t(v >> (8 * i)));
    };
    put(st.displayFlags, 4);
    put(st.centred ? 1 : 0, 1);     // horizontal justification: 0 left, 1 centre
    put(st.top ? 0 : 0xFF, 1);      // vertical: 0 top, -1 bottom
    put(st.back, 4);
    put(0, 2), put(uint16_t(std::clamp(st.left, 0, 0x7FFF)), 2);  // the text box: top, left,
    put(uint16_t(std::clamp(height, 0, 0x7FFF)), 2), put(uint16_t(std::clamp(width, 0, 0x7FFF)), 2);  // bottom, right
    put(0, 2), put(0, 2), put(1, 2);  // the default style: from the first character to the last, font 1,
    put((st.bold ? 1 : 0) | (st.italic ? 2 : 0) | (st.underline ? 4 : 0), 1);
    put(uint8_t(std::clamp(st.size, 1, 255)), 1);
    put(st.text, 4);
    // The name's length is stored in a single byte below, so a longer name is cut to 255 bytes.
    const std::string name = st.font.substr(0, 255);
    // The size counts its own four bytes and the tag (8), the number of fonts (2), the font's
    // number (2), the length byte (1) and the name: 17 for "Sans". The font number 1 must match
    // the one in the default style above.
    put(8 + 2 + 2 + 1 + name.size(), 4);  // the font table
    d.insert(d.end(), {'f', 't', 'a', 'b'});
    put(1, 2), put(1, 2), put(name.size(), 1);
    d.insert(d.end(), name.begin(), name.end());
    return d;
}
namespace {

const MovieModuleTable* movieModule() { return Module<MovieModuleTable>("movie"); }

}  // namespace

std::vector<MovieCodec> MovieCodecs() {
    const MovieModuleTable* m = movieModule();
    return m ? m->codecs() : std::vector<MovieCodec>{};
}

namespace {

// `size` bytes at `at` of a file, all of them or false.
bool readAt(FileHandle h, uint64_t at, void* into, size_t size) {
    int16_t err = kErrNone;
    size_t got = 0;
    bool atEnd = false;
    return FileSeek(h, int64_t(at), SeekFrom::Start, &err) >= 0 && FileRead(h, into, size, &got, &atEnd, &err) &&
           got == size;
}

bool readSoundInfo(FileHandle in, SoundFileInfo* out) {
    uint8_t head[12];
    if (!readAt(in, 0, head, 12) || std::memcmp(head, "FORM", 4) != 0) return false;
    const bool aifc = std::memcmp(head + 8, "AIFC", 4) == 0;
    if (!aifc && std::memcmp(head + 8, "AIFF", 4) != 0) return false;
    const uint64_t size = uint64_t(FileSize(in));
    uint64_t at = 12;
    SoundFileInfo info;
    bool common = false, data = false;
    while (at + 8 <= size) {
        uint8_t chunk[8];
        if (!readAt(in, at, chunk, 8)) return false;
        const uint64_t length = be32(chunk + 4);
        // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap below
        // zero.
        if (length > size - at - 8) return false;  // a chunk that runs past the end of the file
        if (std::memcmp(chunk, "COMM", 4) == 0) {
            uint8_t c[22] = {};
            // Plain AIFF has 18 bytes here; AIFC adds the four-character compression type at byte
            // 18, hence up to 22.
            if (length < 18 || !readAt(in, at + 8, c, size_t(std::min<uint64_t>(length, 22)))) return false;
            info.channels = be16(c);
            info.frames = be32(c + 2);
            info.bitsPerSample = be16(c + 6);
            info.sampleRate = extended(c + 8);
            if (aifc) {
                if (length < 22) return false;
                if (std::memcmp(c + 18, "sowt", 4) == 0) info.littleEndian = true;
                else if (std::memcmp(c + 18, "NONE", 4) != 0 && std::memcmp(c + 18, "twos", 4) != 0) return false;
            }
            common = true;
        } else if (std::memcmp(chunk, "SSND", 4) == 0) {
            uint8_t o[8];
            if (length < 8 || !readAt(in, at + 8, o, 8)) return false;
            const uint64_t offset = be32(o);
            if (offset > length - 8) return false;
            // Skips the chunk's header (8 bytes), then the offset and block size fields (8 bytes),
            // then the offset itself, to the first sample.
            info.dataOffset = at + 16 + offset;
            info.dataBytes = length - 8 - offset;
            data = true;
        }
        // Chunks start at even positions: one of 5 bytes takes 8 + 5 + 1 = 14 in the file.
        at += 8 + length + (length & 1);
    }
    if (!common || !data || info.channels < 1 || info.channels > 8 || info.sampleRate < 1 || info.sampleRate > 384000)
        return false;
    if (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24 && info.bitsPerSample != 32)
        return false;
    // The frames the sound data really holds, whatever the header claims.
    const uint64_t frameBytes = uint64_t(info.channels) * uint64_t(info.bitsPerSample / 8);
    // With 1000 bytes of 16-bit stereo (4 bytes a frame) a header claiming 300 frames is cut to
    // 250. The division relies on the channel and bit checks above, which keep frameBytes from
    // being 0.
    info.frames = std::min<uint64_t>(info.frames, info.dataBytes / frameBytes);
    info.dataBytes = info.frames * frameBytes;
    *out = info;
    return true;
}

}  // namespace

bool ReadSoundFileInfo(const std::string& path, SoundFileInfo* out) {
    int16_t err = kErrNone;
    const FileHandle in = FileOpen(path, OpenMode::Read, &err);
    if (!in) return false;
    // The handle is closed whether or not the header was accepted; `out` is written only on
    // success.
    const bool ok = readSoundInfo(in, out);
    FileClose(in);
    return ok;
}
struct MovieWriter::State {
    std::unique_ptr<MovieEncoder> encoder;
    std::string error;
};

MovieWriter::MovieWriter() : s_(std::make_unique<State>()) {}
// Defined here, where State is complete, because the header only declares it and unique_ptr needs
// the full type to delete it.
MovieWriter::~MovieWriter() = default;

bool MovieWriter::SoundSkipped() const { return s_->encoder && s_->encoder->SoundSkipped(); }
// Once an encoder exists its own message counts; s_->error serves only for the case where none
// could be made.
const std::string& MovieWriter::Error() const { return s_->encoder ? s_->encoder->Error() : s_->error; }

bool MovieWriter::Open(const MovieSpec& spec) {
    // The encoder is reused by a second Open. When the module failed to load, the loader remembers
    // that, so trying again gives the same answer.
    if (!s_->encoder) {
        const MovieModuleTable* m = movieModule();
        if (m) s_->encoder.reset(m->newEncoder());
        if (!s_->encoder) {
            s_->error = "Movies cannot be written here: the movie module is missing";
            return false;
        }
    }
    return s_->encoder->Open(spec);
}

bool MovieWriter::AddFrame(const uint8_t* rgba, int stride) { return s_->encoder && s_->encoder->AddFrame(rgba, stride); }

bool MovieWriter::AddFrameARGB(const uint32_t* pixels, int rowPixels) {
    return s_->encoder && s_->encoder->AddFrameARGB(pixels, rowPixels);
}

void MovieWriter::SetCaption(const std::string& caption) {
    if (s_->encoder) s_->encoder->SetCaption(caption);
}

bool MovieWriter::Finish() { return s_->encoder && s_->encoder->Finish(); }

}  // namespace plat
