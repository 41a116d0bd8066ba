// Folders of points of view: named, ordered lists that group the saved points of view by name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct POV;
struct POVENTRY;

// One folder. Its members are point-of-view names in the 40-byte form of the point of view's name.
struct POVF {
    uint32_t state = 0;
    char name[256] = {};
    uint8_t bOpen = 0;                 // the list window showed the folder expanded
    uint8_t padding[3] = {};
    uint32_t reserved[3] = {};
    std::vector<std::array<char, 40>> names;
    uint32_t storedListWord = 0;       // the stored list word, carried unchanged
    int32_t iNbPovNames() const { return int32_t(names.size()); }
};

extern std::vector<POVF> pPovFolders;  // the document's folders
inline int32_t iNbPovFolders() { return int32_t(pPovFolders.size()); }

void POVFOLDER_ReleaseObj(std::vector<POVF>& folders);
// Appends an empty folder with a copy of `name` (at most 255 characters); the new folder's index.
int POVFOLDER_Add(std::vector<POVF>& folders, const char* name);
// Puts the entry at position after + 1 (after -1: first, after count - 1: last); 1 when done, 0 when the folder
// or the position does not exist.
// 1 when done, 0 when the folder does not exist.
int POVFOLDER_AddPovNameToFolderIndex(std::vector<POVF>& folders, int folder, const char* povName);
int POVFOLDER_AddPovNameToFolderIndexAtBegining(std::vector<POVF>& folders, int folder, const char* povName);
// Puts the entry at position after + 1 (after -1: first, after count - 1: last).
int POVFOLDER_InsertPovNameInFolderIndex(std::vector<POVF>& folders, int folder, int after, const char* entry40);
// Removes the first entry equal to the name (case-sensitive); 0 when none is.
int POVFOLDER_RemovePovNameFromFolderIndex(std::vector<POVF>& folders, int folder, const char* povName);
int POVFOLDER_RemovePovIndexFolderIndex(POVF& folder, int position);
int POVFOLDER_RemoveAllPovFromFolderIndex(std::vector<POVF>& folders, int folder);
// The first "PovFolder#%i" not in use (1 to 9999); 0 when all are.
int POVFOLDER_BuildName(const std::vector<POVF>& folders, char out[256]);
// Makes the name distinct from the names of the folders other than `self` with a "_%i" suffix.
void POVFOLDER_DeAliasName(const std::vector<POVF>& folders, char name[256], int self);
// Index of the first point of view of the array named `name`; -1 when none.
int POVFOLDER_GetPOVIndexFromPOVName(const std::vector<POVENTRY>& povs, const char* name);
// Index of the first folder listing the point of view's name, with the entry's position; -1 when none.
int POVFOLDER_IsPOVInAFolder(const std::vector<POVF>& folders, const POV& pov, int* position);

// The stored block: a count, then each folder's 284-byte record followed by its names (big-endian numbers).
// Reading answers false on a short or inconsistent block, leaving `folders` unchanged.
bool POVFOLDER_ReadStored(const uint8_t* data, size_t size, std::vector<POVF>& folders);
void POVFOLDER_AppendStored(const std::vector<POVF>& folders, std::vector<uint8_t>& out);
