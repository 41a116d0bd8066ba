// Movie files: a QuickTime (.mov) file with a video track of frames given one by one, an optional text track that
// shows one caption for the whole movie or a caption per run of frames, and an optional sound track read from an
// AIFF file. Written with FFmpeg's
// libraries; the codecs are named by their four-character QuickTime types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct MovieCodec {
    uint32_t type = 0;   // 'avc1', 'mp4v', 'jpeg', 'mjpa', 'mjpb', 'png ', 'raw '
    std::string name;    // shown in the settings, UTF-8
};
// The codecs the movie writer can encode with on this machine, the default first.
std::vector<MovieCodec> MovieCodecs();

// An AIFF or AIFC sound file's format and length; false when it is not one (or is cut).
struct SoundFileInfo {
    int channels = 0, bitsPerSample = 0;
    double sampleRate = 0;
    uint64_t frames = 0;
    bool littleEndian = false;  // AIFC 'sowt'
    uint64_t dataOffset = 0, dataBytes = 0;
    double Seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0; }
};
bool ReadSoundFileInfo(const std::string& path, SoundFileInfo* out);

// How the text track shows its captions: the track's own box over the video and the style of its text (written
// as the track's sample description, which players read).
struct MovieCaptionStyle {
    std::string font = "Sans";   // family
    int size = 16;               // points
    bool bold = false, italic = false, underline = false;
    uint32_t text = 0xFFFFFFFFu; // RGBA
    uint32_t back = 0;           // RGBA of the box behind the text; alpha 0: none
    bool top = false;            // the line at the top of the box, else at its bottom
    bool centred = false;        // else flush left
    int height = 0;              // the track's height from the movie's top; 0: the whole image
    int left = 0;                // the text box's left edge in the track
    uint32_t displayFlags = 0;
};

// The text track's sample description ('tx3g' after its header) for that style, in a track of that size.
std::vector<uint8_t> TextSampleDescription(const MovieCaptionStyle& style, int width, int height);

struct MovieSpec {
    std::string path;          // replaced when it exists
    int width = 0, height = 0; // odd sizes are cut to even for the codecs that need it
    int framesPerSecond = 25;
    uint32_t codec = 0x61766331;  // 'avc1'
    int quality = 768;         // 0 minimum, 256 low, 512 normal, 768 high, 1023 maximum
    bool withVideo = true;     // the frames' images; without, the frames only time the captions
    bool withCaption = false;  // a text track showing `caption` over the whole video
    std::string caption;       // UTF-8
    MovieCaptionStyle captionStyle;
    std::string soundPath;     // an AIFF file for a sound track of the file's own length; empty: none
};

class MovieWriter {
public:
    MovieWriter();
    ~MovieWriter();  // an unfinished movie is removed
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Creates the file and its tracks; false (nothing left on disk) with the reason in Error(). A sound file that
    // is no readable AIFF gives no sound track (SoundSkipped() tells).
    bool Open(const MovieSpec& spec);
    // One frame of duration 1: RGBA, 8 bits each, top row first, `stride` bytes a row, of the spec's size.
    bool AddFrame(const uint8_t* rgba, int stride);
    // The same from 32-bit pixels 0xAARRGGBB (the 3D view's read-back), `rowPixels` pixels a row.
    bool AddFrameARGB(const uint32_t* pixels, int rowPixels);
    // The caption (UTF-8) of the frames added from now on, in place of the spec's (with a caption track).
    void SetCaption(const std::string& caption);
    // Writes the tracks and closes the file; false (the file removed) when a step failed.
    bool Finish();

    bool SoundSkipped() const;
    const std::string& Error() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace plat
