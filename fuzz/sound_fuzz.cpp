// Sound files from outside: any bytes as an AIFF or AIFC file (the sound track of the sun study's movies) have their
// header read or refused, and as a WAV file (the bundle's sounds) their samples.
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "platform/media_internal.h"
#include "platform/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_sound");
    const std::string path = FuzzFile("sound.aif", data, size);
    plat::SoundFileInfo info;
    if (plat::ReadSoundFileInfo(path, &info)) {
        if (info.dataOffset + info.dataBytes > size) __builtin_trap();  // the samples lie inside the file
        info.Seconds();
    }
    plat::WavSamples wav;
    if (plat::ReadWav(path, &wav) && wav.bytes.size() > size) __builtin_trap();  // the samples lie inside the file
    return 0;
}
