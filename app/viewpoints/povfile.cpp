// Point-of-view files.
#include "viewpoints/povfile.h"

#include <algorithm>
#include <cstring>

#include "documents/byteorder.h"
#include "platform/events.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"

namespace {

constexpr uint32_t kFirstVersionWithScenes = 12;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    const size_t at = out.size();
    out.resize(at + 4);
    Endian_PutBE32(out.data() + at, v);
}

// Leaves both outputs untouched when fewer than four bytes remain. *at must not exceed the size,
// because the subtraction is unsigned and would wrap.
bool get32(const std::vector<uint8_t>& in, size_t* at, uint32_t* v) {
    if (in.size() - *at < 4) return false;
    *v = Endian_GetBE32(in.data() + *at);
    *at += 4;
    return true;
}

}  // namespace

// The blocks are the tag, two version words, the counted entries, the counted scenes and the
// folders. Pov_Load reads them in this order without any offsets to guide it, so both functions
// must change together.
int Pov_Save(const std::string& path, const std::vector<POVENTRY>& povs, const std::vector<STOREDSCENE>& scenes,
             const std::vector<POVF>& folders) {
    std::vector<uint8_t> out{'V', 'R', 'P', 'F'};
    // The scenes are always written, so the version says they are there whatever the bundle's numbers.
    put32(out, std::max<uint32_t>(uint32_t(CurrentVersionMS), kFirstVersionWithScenes));
    put32(out, uint32_t(CurrentVersionLS));
    put32(out, uint32_t(povs.size()));
    for (const POVENTRY& e : povs) Pov_AppendStored(e, out, false);
    put32(out, uint32_t(scenes.size()));
    for (const STOREDSCENE& s : scenes) out.insert(out.end(), s.begin(), s.end());
    POVFOLDER_AppendStored(folders, out);
    int16_t err = 0;
    if (!plat::WriteFileSafely(path, out.data(), out.size(), &err)) {
        UTIL_FileNotSaved(path, err, true);
        return 0;
    }
    plat::SetFileTypeCreator(path, plat::FourCC("PovL"), plat::FourCC("Mzlt"));
    return 1;
}

int Pov_Load(const std::string& path, POVFILECONTENT& out) {
    out = POVFILECONTENT{};
    std::vector<uint8_t> in;
    int16_t err = 0;
    // The smallest header takes 16 bytes: a 4-byte tag and three 32-bit words.
    if (!plat::ReadWholeFile(path, in, &err) || in.size() < 16) return 0;
    const bool withFolders = std::memcmp(in.data(), "VRPF", 4) == 0;
    if (!withFolders && std::memcmp(in.data(), "VRPV", 4) != 0) return 0;
    size_t at = 4;
    uint32_t version = 0, minor = 0, n = 0;
    // Everything is collected here and moved to out at the very end, so a failure halfway hands
    // over nothing.
    POVFILECONTENT read;
    if (!get32(in, &at, &version) || !get32(in, &at, &minor) || !get32(in, &at, &n)) return 0;
    if (!Pov_ReadStoredEntries(in.data(), in.size(), n, &at, read.povs)) return 0;
    if (version >= kFirstVersionWithScenes) {
        uint32_t m = 0;
        // Dividing the bytes left by the record size, instead of multiplying the count, cannot
        // overflow and stops a huge count before the resize.
        if (!get32(in, &at, &m) || m > (in.size() - at) / sizeof(STOREDSCENE)) return 0;
        read.scenes.resize(m);
        for (STOREDSCENE& s : read.scenes) {
            std::memcpy(s.data(), in.data() + at, s.size());
            at += s.size();
        }
    }
    // Only the newer tag announces a folder block; with the older one the folders stay empty.
    if (withFolders && !POVFOLDER_ReadStored(in.data() + at, in.size() - at, read.folders)) return 0;
    out = std::move(read);
    return 1;
}
