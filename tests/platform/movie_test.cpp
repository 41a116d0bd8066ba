// Movie files checked by an outside reader (ffprobe, ffmpeg): the frame rate, the length and the size asked for,
// the frames as they were given, the caption and sound tracks; AIFF files cut or lying about their length; a
// movie that cannot be finished leaves no file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/movie.h"

using namespace plat;

namespace {

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

bool HaveFfprobe() { return std::system("command -v ffprobe >/dev/null 2>&1") == 0; }

std::string TempPath(const char* name) {
    return (std::string(::testing::TempDir()) + "/vornik-movie-" + std::to_string(getpid()) + "-" + name);
}

// Frame k: a grey level that grows with k, a white square whose place follows k.
std::vector<uint8_t> Frame(int w, int h, int k) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const bool square = x >= 4 * k && x < 4 * k + 16 && y >= 8 && y < 24;
            const uint8_t v = square ? 255 : uint8_t(20 + 8 * k);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return rgba;
}

void Put16(std::string& s, int v) { s += char((v >> 8) & 0xFF), s += char(v & 0xFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, int(v >> 16)), Put16(s, int(v & 0xFFFF)); }

// An AIFF file of 16-bit mono samples at 22050 Hz; `claimed` frames in its header.
std::string Aiff(uint32_t frames, uint32_t claimed) {
    std::string comm = "COMM";
    Put32(comm, 18);
    Put16(comm, 1);
    Put32(comm, claimed);
    Put16(comm, 16);
    // 22050 as an 80-bit extended number.
    const char rate[10] = {0x40, 0x0D, char(0xAC), 0x44, 0, 0, 0, 0, 0, 0};
    comm.append(rate, 10);
    std::string ssnd = "SSND";
    Put32(ssnd, 8 + frames * 2);
    Put32(ssnd, 0);
    Put32(ssnd, 0);
    for (uint32_t i = 0; i < frames; ++i) Put16(ssnd, int(3000 * std::sin(double(i) * 0.05)));
    std::string body = "AIFF" + comm + ssnd;
    std::string file = "FORM";
    Put32(file, uint32_t(body.size()));
    return file + body;
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Movie, FramesRateLengthAndSizeAsAskedForEachCodec) {
    if (!HaveFfprobe()) GTEST_SKIP() << "ffprobe is not installed (scripts/install-deps.sh installs it)";
    const std::vector<MovieCodec> codecs = MovieCodecs();
    ASSERT_FALSE(codecs.empty());
    EXPECT_EQ(codecs.front().type, 0x61766331u) << "H.264 is offered first";
    for (const MovieCodec& c : codecs) {
        const std::string path = TempPath("codec.mov");
        MovieSpec spec;
        spec.path = path;
        spec.width = 161, spec.height = 90;  // an odd width: cut to even for the codecs that need it
        spec.framesPerSecond = 10;
        spec.codec = c.type;
        MovieWriter m;
        ASSERT_TRUE(m.Open(spec)) << c.name << ": " << m.Error();
        for (int k = 0; k < 20; ++k) ASSERT_TRUE(m.AddFrame(Frame(161, 90, k).data(), 161 * 4)) << c.name;
        ASSERT_TRUE(m.Finish()) << c.name << ": " << m.Error();
        const std::string probe = Shell("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                      "stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" + path + "'");
        const bool even = c.name != "PNG" && c.name != "None";
        EXPECT_EQ(probe, std::string(even ? "160" : "161") + ",90,10/1,20\n") << c.name;
        const double seconds = std::atof(Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'").c_str());
        EXPECT_NEAR(seconds, 2.0, 0.15) << c.name;
        std::remove(path.c_str());
    }
}

TEST(Movie, DecodedFramesMatchTheFramesGiven) {
    if (!HaveFfprobe()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string path = TempPath("frames.mov"), raw = TempPath("frames.rgb");
    MovieSpec spec;
    spec.path = path;
    spec.width = 64, spec.height = 32;
    spec.framesPerSecond = 5;
    spec.quality = 1023;
    MovieWriter m;
    ASSERT_TRUE(m.Open(spec)) << m.Error();
    for (int k = 0; k < 8; ++k) ASSERT_TRUE(m.AddFrame(Frame(64, 32, k).data(), 64 * 4));
    ASSERT_TRUE(m.Finish()) << m.Error();
    Shell("ffmpeg -v error -y -i '" + path + "' -f rawvideo -pix_fmt rgba '" + raw + "'");
    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> decoded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(decoded.size(), size_t(8 * 64 * 32 * 4));
    for (int k = 0; k < 8; ++k) {
        const std::vector<uint8_t> given = Frame(64, 32, k);
        double difference = 0;
        for (size_t i = 0; i < given.size(); i += 4) difference += std::abs(int(given[i]) - int(decoded[size_t(k) * given.size() + i]));
        EXPECT_LT(difference / double(64 * 32), 6.0) << "frame " << k;
    }
    std::remove(path.c_str());
    std::remove(raw.c_str());
}

TEST(Movie, CaptionAndSoundTracks) {
    if (!HaveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
    const std::string path = TempPath("tracks.mov"), sound = TempPath("sound.aiff");
    Write(sound, Aiff(22050 * 3, 22050 * 3));  // three seconds of sound under a two-second video
    MovieSpec spec;
    spec.path = path;
    spec.width = 64, spec.height = 48;
    spec.framesPerSecond = 10;
    spec.withCaption = true;
    spec.caption = "Made with vornik";
    spec.soundPath = sound;
    MovieWriter m;
    ASSERT_TRUE(m.Open(spec)) << m.Error();
    EXPECT_FALSE(m.SoundSkipped());
    for (int k = 0; k < 20; ++k) ASSERT_TRUE(m.AddFrame(Frame(64, 48, k % 10).data(), 64 * 4));
    ASSERT_TRUE(m.Finish()) << m.Error();
    EXPECT_EQ(Shell("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + path + "'"), "video\nsubtitle\naudio\n");
    const double sound_seconds = std::atof(
        Shell("ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 '" + path + "'").c_str());
    EXPECT_NEAR(sound_seconds, 3.0, 0.05) << "the sound keeps its own length";
    const std::string text = Shell("ffmpeg -v error -i '" + path + "' -map 0:s:0 -f srt -");
    EXPECT_NE(text.find("Made with vornik"), std::string::npos) << text;
    std::remove(path.c_str());
    std::remove(sound.c_str());
}

TEST(Movie, ACaptionForEachRunOfFrames) {
    if (!HaveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
    const std::string path = TempPath("captions.mov");
    MovieSpec spec;
    spec.path = path;
    spec.width = 64, spec.height = 48;
    spec.framesPerSecond = 10;
    spec.withCaption = true;
    MovieWriter m;
    ASSERT_TRUE(m.Open(spec)) << m.Error();
    // Frames 0-4 "first", 5-14 "second" (set twice before its first frame: the last wins), 15-19 "third".
    const char* const captions[3] = {"first", "second", "third"};
    for (int k = 0; k < 20; ++k) {
        if (k == 0) m.SetCaption(captions[0]);
        if (k == 5) m.SetCaption("replaced"), m.SetCaption(captions[1]);
        if (k == 15) m.SetCaption(captions[2]);
        ASSERT_TRUE(m.AddFrame(Frame(64, 48, k % 10).data(), 64 * 4));
    }
    ASSERT_TRUE(m.Finish()) << m.Error();
    const std::string srt = Shell("ffmpeg -v error -i '" + path + "' -map 0:s:0 -f srt -");
    EXPECT_EQ(srt.find("replaced"), std::string::npos) << srt;
    const char* const times[3] = {"00:00:00,000 --> 00:00:00,500", "00:00:00,500 --> 00:00:01,500",
                                  "00:00:01,500 --> 00:00:02,000"};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t t = srt.find(times[i], at), c = srt.find(captions[i], at);
        ASSERT_NE(t, std::string::npos) << times[i] << " in\n" << srt;
        ASSERT_NE(c, std::string::npos) << captions[i] << " in\n" << srt;
        EXPECT_LT(t, c);
        at = c;
    }
    // Captions alone: the frames time them, no video is written.
    spec.withVideo = false;
    ASSERT_TRUE(m.Open(spec)) << m.Error();
    for (int k = 0; k < 20; ++k) {
        if (k == 10) m.SetCaption("half way");
        ASSERT_TRUE(m.AddFrame(Frame(64, 48, 0).data(), 64 * 4));
    }
    ASSERT_TRUE(m.Finish()) << m.Error();
    EXPECT_EQ(Shell("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + path + "'"), "subtitle\n");
    EXPECT_NE(Shell("ffmpeg -v error -i '" + path + "' -map 0:s:0 -f srt -").find("00:00:01,000 --> 00:00:02,000"),
              std::string::npos);
    spec.withCaption = false;
    EXPECT_FALSE(m.Open(spec)) << "a movie of no track";
    std::remove(path.c_str());
}

TEST(Movie, SoundFilesThatLieOrAreNoneAndAFileThatCannotBeMade) {
    const std::string sound = TempPath("lying.aiff");
    // A header that claims ten times the samples the file holds: the length is what the data holds.
    Write(sound, Aiff(1000, 10000));
    SoundFileInfo info;
    ASSERT_TRUE(ReadSoundFileInfo(sound, &info));
    EXPECT_EQ(info.frames, 1000u);
    EXPECT_NEAR(info.sampleRate, 22050.0, 0.01);
    EXPECT_NEAR(info.Seconds(), 1000.0 / 22050.0, 1e-6);
    // Cut inside its sound data chunk's header, or not an AIFF at all: refused.
    const std::string whole = Aiff(1000, 1000);
    struct Case { const char* what; std::string bytes; };
    const Case bad[] = {{"cut", whole.substr(0, 40)}, {"text", "hello, this is no sound at all"}, {"empty", ""}};
    for (const Case& c : bad) {
        Write(sound, c.bytes);
        EXPECT_FALSE(ReadSoundFileInfo(sound, &info)) << c.what;
    }
    // A movie asked with such a sound is written without a sound track.
    const std::string path = TempPath("nosound.mov");
    MovieSpec spec;
    spec.path = path;
    spec.width = 32, spec.height = 32;
    spec.soundPath = sound;
    MovieWriter m;
    ASSERT_TRUE(m.Open(spec)) << m.Error();
    EXPECT_TRUE(m.SoundSkipped());
    ASSERT_TRUE(m.AddFrame(Frame(32, 32, 0).data(), 32 * 4));
    EXPECT_TRUE(m.Finish());
    std::remove(path.c_str());
    std::remove(sound.c_str());
    // In a folder that does not exist: refused, nothing written.
    spec.path = TempPath("no-such-folder") + "/movie.mov";
    spec.soundPath.clear();
    MovieWriter n;
    EXPECT_FALSE(n.Open(spec));
    EXPECT_FALSE(n.Error().empty());
    EXPECT_NE(access(spec.path.c_str(), F_OK), 0);
    // A writer dropped before it finished leaves no half movie.
    spec.path = TempPath("dropped.mov");
    {
        MovieWriter d;
        ASSERT_TRUE(d.Open(spec));
        ASSERT_TRUE(d.AddFrame(Frame(32, 32, 0).data(), 32 * 4));
    }
    EXPECT_NE(access(spec.path.c_str(), F_OK), 0);
    // A movie already there stays whole while the new one is made and when the new one is dropped; a finished one
    // replaces it, and no temporary file is left beside it.
    Write(spec.path, "an older movie");
    {
        MovieWriter d;
        ASSERT_TRUE(d.Open(spec));
        ASSERT_TRUE(d.AddFrame(Frame(32, 32, 0).data(), 32 * 4));
        EXPECT_EQ(Read(spec.path), "an older movie");
    }
    EXPECT_EQ(Read(spec.path), "an older movie");
    MovieWriter f;
    ASSERT_TRUE(f.Open(spec));
    ASSERT_TRUE(f.AddFrame(Frame(32, 32, 0).data(), 32 * 4));
    ASSERT_TRUE(f.Finish()) << f.Error();
    EXPECT_GT(Read(spec.path).size(), 100u);
    const std::string folder = spec.path.substr(0, spec.path.rfind('/'));
    // The temporary folder is shared with other programs: only this movie's companions count.
    const std::string base = spec.path.substr(folder.size() + 1);
    for (const std::string& name : ListFolder(folder))
        if (name.find(base) != std::string::npos) { EXPECT_EQ(name.find(".saving-"), std::string::npos) << name; }
    std::remove(spec.path.c_str());
    // A pipe named as the sound file is not waited on.
    ASSERT_EQ(mkfifo(sound.c_str(), 0600), 0);
    alarm(20);  // a wait on the pipe ends the test here
    EXPECT_FALSE(ReadSoundFileInfo(sound, &info));
    alarm(0);
    std::remove(sound.c_str());
}

TEST(Movie, TheCaptionTrackHasItsStyleAndItsBox) {
    if (!HaveFfprobe()) GTEST_SKIP() << "ffprobe is not installed";
    const std::string path = TempPath("styled.mov");
    MovieSpec spec;
    spec.path = path;
    spec.width = 320, spec.height = 240;
    spec.framesPerSecond = 10;
    spec.withCaption = true;
    MovieCaptionStyle& st = spec.captionStyle;
    st.font = "Geneva", st.size = 12, st.bold = true, st.text = 0x000000FFu, st.back = 0xFFFFFFFFu;
    st.top = true, st.height = 15, st.left = 2, st.displayFlags = 16;
    MovieWriter m;
    ASSERT_TRUE(m.Open(spec)) << m.Error();
    m.SetCaption("Paris - 2010/06/21@12:00");
    const std::vector<uint8_t> grey(size_t(320) * 240 * 4, 128);
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(m.AddFrame(grey.data(), 320 * 4));
    ASSERT_TRUE(m.Finish()) << m.Error();
    // The track: a strip 15 pixels high across the top of the images, of the style's own kind of description.
    EXPECT_EQ(Shell("ffprobe -v error -select_streams s:0 -show_entries stream=codec_tag_string,width,height -of csv=p=0 '" +
                    path + "'"),
              "tx3g,320,15\n");
    // A reader finds the style in it: the font, 12 points, black text on a white box, bold, at the top left.
    const std::string ass = Shell("ffmpeg -v error -i '" + path + "' -map 0:s:0 -f ass -");
    EXPECT_NE(ass.find("Style: Default,Geneva,12,&H0,&H0,&Hffffff,&Hffffff,-1,0,0,0,"), std::string::npos) << ass;
    EXPECT_NE(ass.find(",7,"), std::string::npos) << "aligned top left: " << ass;
    // A player that draws the track over the images: dark text at the top left of the grey picture, nothing lower.
    const std::string rgb = Shell("ffmpeg -v error -i '" + path + "' -vf \"subtitles='" + path +
                                  "'\" -frames:v 1 -f rawvideo -pix_fmt gray -");
    ASSERT_EQ(rgb.size(), size_t(320) * 240);
    int dark[2][2] = {};  // [lower half][right half]
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (uint8_t(rgb[size_t(y) * 320 + size_t(x)]) < 60) ++dark[y >= 60][x >= 160];
    EXPECT_GT(dark[0][0], 30) << "the caption's text, black, at the top left";
    EXPECT_EQ(dark[1][0] + dark[1][1], 0) << "nothing under the top strip";
    std::remove(path.c_str());
}
