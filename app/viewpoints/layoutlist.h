// The list of the document's layouts: a list of the layouts and a list of the layout folders (each folder
// expandable into the layouts it names), with the selected layout's thumbnail. Layouts and folders are renamed in
// place, reordered and filed by dragging, deleted (behind a padlock), opened by a double click, and their
// thumbnails made again or their sheets printed to PDF once the window has closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewpoints/layout.h"

// Runs the window (modal) and the work its closing asks for. 0.
int DRAFTFOLDERS_DialogMain();
HWND DRAFTFOLDERS_Window();  // the window while it is open

// Folder bookkeeping.
// Appends a folder of that name (at most 255 characters kept) without names; its index.
int DRAFTFOLDERS_Add(PAPERSPACE* ps, const char* name);
// The name a new folder gets: "DraftFolder#n" with the smallest n from 1 that no folder bears.
std::string DRAFTFOLDERS_NewFolderName(const PAPERSPACE* ps);
// Inserts the name as the first of the folder's names; 0 without such a folder.
int DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(PAPERSPACE* ps, int folder, const char* name);
// Moves layout `from` to just before layout `target`, or just after it when `below`; the others keep their order.
// The index it lands at.
int DRAFTFOLDERS_MoveLayout(PAPERSPACE* ps, int from, int target, bool below);

// What the window shows (for tests): the rows of the layout list and of the folder list, as their texts.
std::vector<std::string> DRAFTFOLDERS_LayoutRows();
std::vector<std::string> DRAFTFOLDERS_FolderRows();
