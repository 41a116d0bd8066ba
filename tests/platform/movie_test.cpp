#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/movie.h"

namespace {

std::string Probe(const std::string& path, const char* entries) {
    const std::string command = "ffprobe -v error -count_frames -count_packets -select_streams v:0 -show_entries "
                                "stream=" + std::string(entries) + " -of default=nw=1 '" + path + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char line[256];
    while (p && std::fgets(line, sizeof line, p)) out += line;
    if (p) pclose(p);
    return out;
}

}  // namespace

// Every frame given is in the file, at the size asked (cut to even), and an independent reader takes it.
TEST(MovieFiles, EveryFrameIsWrittenAndReadBack) {
    const std::string path = ::testing::TempDir() + "frames.mov";
    std::string error;
    plat::MovieWriter* w = plat::OpenMovieWriter(path, 65, 48, 25, 0.75, &error);
    ASSERT_NE(w, nullptr) << error;
    std::vector<uint32_t> picture(65 * 48);
    for (int i = 0; i < 6; ++i) {
        for (size_t k = 0; k < picture.size(); ++k) picture[k] = 0xFF000000u | uint32_t(i * 40) << 16 | uint32_t(k % 65) << 8;
        ASSERT_TRUE(plat::AddMovieFrame(w, picture.data(), 65, &error)) << error;
    }
    ASSERT_TRUE(plat::CloseMovieWriter(w, &error)) << error;
    const std::string probed = Probe(path, "codec_type,width,height,nb_read_frames,nb_read_packets");
    EXPECT_NE(probed.find("codec_type=video"), std::string::npos) << probed;
    EXPECT_NE(probed.find("width=64"), std::string::npos) << probed;
    EXPECT_NE(probed.find("height=48"), std::string::npos) << probed;
    EXPECT_NE(probed.find("nb_read_packets=6"), std::string::npos) << probed;
    EXPECT_NE(probed.find("nb_read_frames=6"), std::string::npos) << probed;
}

TEST(MovieFiles, RefusalsAreTold) {
    std::string error;
    EXPECT_EQ(plat::OpenMovieWriter(::testing::TempDir() + "x.mov", 1, 48, 25, 0.5, &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(plat::OpenMovieWriter("/nonexistent/folder/x.mov", 64, 48, 25, 0.5, &error), nullptr);
    EXPECT_NE(error.find("Cannot create the movie file"), std::string::npos) << error;
    error.clear();
    plat::MovieWriter* w = plat::OpenMovieWriter(::testing::TempDir() + "y.mov", 64, 48, 25, 0.5, &error);
    ASSERT_NE(w, nullptr) << error;
    std::vector<uint32_t> narrow(10 * 48);
    EXPECT_FALSE(plat::AddMovieFrame(w, narrow.data(), 10, &error)) << "a picture narrower than the movie";
    EXPECT_TRUE(plat::CloseMovieWriter(w, &error)) << error;
}
