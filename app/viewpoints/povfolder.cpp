// Folders of points of view: the name lists and their stored block.
#include "viewpoints/povfolder.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "documents/byteorder.h"
#include "documents/povrecords.h"
#include "platform/text.h"
#include "viewpoints/folders.h"
#include "viewpoints/povarray.h"

std::vector<POVF> pPovFolders;

namespace {

// Layout of a stored record: state at 0, name at 4, open flag at 260, padding at 261, reserved
// words at 264, name count at 276 and list word at 280, which ends at 284. The names follow
// outside the record.
constexpr size_t kRecordSize = 284;
constexpr size_t kNameSize = 40;

bool valid(const std::vector<POVF>& folders, int folder) { return folder >= 0 && folder < int(folders.size()); }

// Compares decoded names, case included. The folder `self` is skipped so that it does not clash
// with its own name; -1 skips none.
bool nameInUse(const std::vector<POVF>& folders, const std::string& name, int self) {
    for (int i = 0; i < int(folders.size()); ++i)
        if (i != self && plat::StoredFieldToUtf8(folders[size_t(i)].name) == name) return true;
    return false;
}

}  // namespace

void POVFOLDER_ReleaseObj(std::vector<POVF>& folders) { folders.clear(); }

int POVFOLDER_Add(std::vector<POVF>& folders, const char* name) { return FOLDERS_Add(folders, name); }

int POVFOLDER_AddPovNameToFolderIndex(std::vector<POVF>& folders, int folder, const char* povName) {
    if (!valid(folders, folder)) return 0;
    POVF& f = folders[size_t(folder)];
    FOLDERS_Insert(f, f.iNbPovNames(), FOLDERS_Entry<POVF>(povName));
    return 1;
}

int POVFOLDER_AddPovNameToFolderIndexAtBegining(std::vector<POVF>& folders, int folder, const char* povName) {
    if (!valid(folders, folder)) return 0;
    FOLDERS_Insert(folders[size_t(folder)], 0, FOLDERS_Entry<POVF>(povName));
    return 1;
}

// Copies 40 raw bytes from entry40, so the caller must pass a whole entry and not a shorter
// string.
int POVFOLDER_InsertPovNameInFolderIndex(std::vector<POVF>& folders, int folder, int after, const char* entry40) {
    if (!valid(folders, folder)) return 0;
    auto& names = folders[size_t(folder)].names;
    if (after < -1 || after >= int(names.size())) return 0;
    std::array<char, 40> e;
    std::memcpy(e.data(), entry40, e.size());
    names.insert(names.begin() + (after + 1), e);
    return 1;
}

int POVFOLDER_RemovePovNameFromFolderIndex(std::vector<POVF>& folders, int folder, const char* povName) {
    return valid(folders, folder) && FOLDERS_Remove(folders[size_t(folder)], povName) ? 1 : 0;
}

// Goes by position, so it can take out a particular one of several equal entries, where removal by
// name takes the first.
int POVFOLDER_RemovePovIndexFolderIndex(POVF& folder, int position) {
    if (position < 0 || position >= folder.iNbPovNames()) return 0;
    folder.names.erase(folder.names.begin() + position);
    return 1;
}

int POVFOLDER_RemoveAllPovFromFolderIndex(std::vector<POVF>& folders, int folder) {
    if (!valid(folders, folder)) return 0;
    folders[size_t(folder)].names.clear();
    return 1;
}

int POVFOLDER_BuildName(const std::vector<POVF>& folders, char out[256]) {
    return FOLDERS_NewName(folders, "PovFolder", out) ? 1 : 0;
}

// A name that is already free stays as it is, and so does one for which each suffix from 1 to 9998
// is taken.
void POVFOLDER_DeAliasName(const std::vector<POVF>& folders, char name[256], int self) {
    const std::string own = plat::StoredFieldToUtf8(name, 256);
    if (!nameInUse(folders, own, self)) return;
    for (int j = 1; j <= 9998; ++j) {
        const std::string suffix = "_" + std::to_string(j);
        // The base is shortened so that base and suffix together stay within 255 bytes: "_12"
        // leaves 252 for the base. Each try starts from the original name, so suffixes do not pile
        // up.
        const std::string candidate = plat::CutUtf8(own, 255 - suffix.size()) + suffix;
        if (!nameInUse(folders, candidate, self)) {
            plat::StoreUtf8Name(name, 256, candidate);
            return;
        }
    }
}

// Folders hold names and no indices, so this is the way from a folder entry to its point of view.
// An index found here is outdated once the array is reordered.
int POVFOLDER_GetPOVIndexFromPOVName(const std::vector<POVENTRY>& povs, const char* name) {
    for (size_t i = 0; i < povs.size(); ++i)
        if (Pov_NameUtf8(povs[i].pov) == plat::StoredFieldToUtf8(name, kNameSize)) return int(i);
    return -1;
}

int POVFOLDER_IsPOVInAFolder(const std::vector<POVF>& folders, const POV& pov, int* position) {
    return FOLDERS_Find(folders, pov.szName, position);
}

bool POVFOLDER_ReadStored(const uint8_t* data, size_t size, std::vector<POVF>& folders) {
    if (size < 4) return false;
    const uint32_t n = Endian_GetBE32(data);
    size_t at = 4;
    std::vector<POVF> out;
    for (uint32_t i = 0; i < n; ++i) {
        // `at` never passes size, because each advance is checked first; the unsigned subtraction
        // therefore cannot wrap.
        if (size - at < kRecordSize) return false;
        uint8_t r[kRecordSize];
        std::memcpy(r, data + at, kRecordSize);
        // The conversion works in place, so it runs on a local copy and before any number is taken
        // from the record.
        POVF_ConvertEndian(r);
        POVF f;
        std::memcpy(&f.state, r, 4);
        std::memcpy(f.name, r + 4, sizeof f.name);
        f.bOpen = r[260];
        std::memcpy(f.padding, r + 261, 3);
        std::memcpy(f.reserved, r + 264, sizeof f.reserved);
        uint32_t count;
        std::memcpy(&count, r + 276, 4);
        std::memcpy(&f.storedListWord, r + 280, 4);
        at += kRecordSize;
        // The count is checked against the bytes left before memory is reserved for it: with 100
        // bytes left, at most 100 / 40 = 2 names are accepted.
        if (count > (size - at) / kNameSize) return false;
        f.names.resize(count);
        for (uint32_t k = 0; k < count; ++k) std::memcpy(f.names[k].data(), data + at + k * kNameSize, kNameSize);
        at += count * kNameSize;
        out.push_back(std::move(f));
    }
    folders = std::move(out);
    return true;
}

void POVFOLDER_AppendStored(const std::vector<POVF>& folders, std::vector<uint8_t>& out) {
    size_t at = out.size();
    out.resize(at + 4);
    Endian_PutBE32(out.data() + at, uint32_t(folders.size()));
    for (const POVF& f : folders) {
        at = out.size();
        // The resize may move the buffer, so the record pointer is taken afterwards.
        out.resize(at + kRecordSize + f.names.size() * kNameSize, 0);
        uint8_t* r = out.data() + at;
        std::memcpy(r, &f.state, 4);
        std::memcpy(r + 4, f.name, sizeof f.name);
        r[260] = f.bOpen;
        std::memcpy(r + 261, f.padding, 3);
        std::memcpy(r + 264, f.reserved, sizeof f.reserved);
        const uint32_t count = uint32_t(f.names.size());
        std::memcpy(r + 276, &count, 4);
        std::memcpy(r + 280, &f.storedListWord, 4);
        // The fields are copied in native order and converted last. Names are plain bytes and are
        // copied behind the record unconverted.
        POVF_ConvertEndian(r);
        for (size_t k = 0; k < f.names.size(); ++k) std::memcpy(r + kRecordSize + k * kNameSize, f.names[k].data(), kNameSize);
    }
}
