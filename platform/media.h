// Sounds: the bundle's sound files (WAV) and, for tests that ask for it, a record of what was played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Plays a sound file without waiting; false when it cannot be read. Missing audio output is not an error.
bool PlaySoundFile(const std::string& path);
// Readies the player, so that the first sound plays at once: its module is loaded on a thread of its own, then the
// audio output is found on the application's thread from its loop. Once; from the application's thread, with the
// application object made.
void PrepareSounds();
// Stops and releases every sound still playing; run at quit (the event loop's end does it too), before the
// application object goes.
void ReleaseSounds();
// The sounds started and not yet released.
size_t PlayingSoundCount();
// The files asked for since the last call, oldest first. The recorder keeps nothing until a test turns it on: the
// users' program never does.
void RecordSounds(bool on);
std::vector<std::string> TakeSoundRecord();

}  // namespace plat
