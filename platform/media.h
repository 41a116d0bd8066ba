// Sounds: the bundle's sound files (WAV) and a record of what was played, which tests read.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Plays a sound file without waiting; false when it cannot be read. Missing audio output is not an error.
bool PlaySoundFile(const std::string& path);
// The files asked for since the last call, oldest first.
std::vector<std::string> TakeSoundRecord();

}  // namespace plat
