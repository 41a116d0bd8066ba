// The folder edits shared by the list windows that group items by name into folders (the points of view, the
// layouts). A folder record has a 256-byte `name` and `names`, a vector of fixed-width entries (std::array<char, N>)
// that each hold an item's name; the width is the record's own (40 for a point of view, 256 for a layout), and names
// are compared over that width, as they are stored.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text.h"

template <class FOLDER>
using FolderEntry = typename decltype(FOLDER::names)::value_type;

// An entry holding a copy of the name, cut to the entry's width less its terminator.
template <class FOLDER>
FolderEntry<FOLDER> FOLDERS_Entry(const char* name) {
    FolderEntry<FOLDER> e{};
    plat::CopyCString(e.data(), e.size(), name ? name : "");
    return e;
}

template <class FOLDER>
bool FOLDERS_SameName(const FolderEntry<FOLDER>& entry, const char* name) {
    return std::strncmp(entry.data(), name, entry.size()) == 0;
}

// Appends an empty folder named with a copy of `name` (at most 255 characters); the new folder's index.
template <class FOLDER>
int FOLDERS_Add(std::vector<FOLDER>& folders, const char* name) {
    FOLDER f;
    plat::CopyCString(f.name, name ? name : "");
    folders.push_back(f);
    return int(folders.size()) - 1;
}

// The first folder whose entries hold the name, with the entry's position; -1 when none does.
template <class FOLDER>
int FOLDERS_Find(const std::vector<FOLDER>& folders, const char* name, int* position) {
    for (size_t f = 0; f < folders.size(); ++f)
        for (size_t k = 0; k < folders[f].names.size(); ++k)
            if (FOLDERS_SameName<FOLDER>(folders[f].names[k], name)) {
                if (position) *position = int(k);
                return int(f);
            }
    return -1;
}

// Puts the entry at the position, kept within the folder (0 first, the count last).
template <class FOLDER>
void FOLDERS_Insert(FOLDER& folder, int at, const FolderEntry<FOLDER>& entry) {
    at = std::clamp(at, 0, int(folder.names.size()));
    folder.names.insert(folder.names.begin() + at, entry);
}

// Removes the folder's first entry that holds the name; false when none does.
template <class FOLDER>
bool FOLDERS_Remove(FOLDER& folder, const char* name) {
    for (auto it = folder.names.begin(); it != folder.names.end(); ++it)
        if (FOLDERS_SameName<FOLDER>(*it, name)) {
            folder.names.erase(it);
            return true;
        }
    return false;
}

// The first name "<stem>#n" (n from 1 to 9999) that no folder has; false when all are taken (`out` then holds the
// last one tried).
template <class FOLDER>
bool FOLDERS_NewName(const std::vector<FOLDER>& folders, const char* stem, char out[256]) {
    for (int n = 1; n <= 9999; ++n) {
        std::snprintf(out, 256, "%s#%i", stem, n);
        bool taken = false;
        for (const FOLDER& f : folders) taken = taken || std::strncmp(f.name, out, 256) == 0;
        if (!taken) return true;
    }
    return false;
}
