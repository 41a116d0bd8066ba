// Between the movie writer and the movie module (platform/movie_ffmpeg.cpp), which encodes.
#pragma once

#include <string>
#include <vector>

#include "platform/movie.h"

namespace plat {

// One movie being written: the writer's own steps, as MovieWriter describes them.
class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    virtual bool Open(const MovieSpec& spec) = 0;
    virtual bool AddFrame(const uint8_t* rgba, int stride) = 0;
    virtual bool AddFrameARGB(const uint32_t* pixels, int rowPixels) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual bool Finish() = 0;
    virtual bool SoundSkipped() const = 0;
    virtual const std::string& Error() const = 0;
};

struct MovieModuleTable {
    std::vector<MovieCodec> (*codecs)();  // as MovieCodecs
    MovieEncoder* (*newEncoder)();        // the caller deletes it
};

}  // namespace plat
