// The notebook's list of the document's points of view (apart from the notebook's header, which the document
// reader includes, because the folders' record shares its name with a document tag there).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "viewpoints/povarray.h"
#include "viewpoints/povfolder.h"

// Inserts the document's points of view at the caret, each name linked to its view: the folders (bold, with their
// members after a tab), the points of view in no folder, then the static cameras. Answers 1.
int NoteBook_InsertPOVList(const std::vector<POVENTRY>& povs, const std::vector<STOREDSCENE>& scenes,
                           const std::vector<POVF>& folders, const std::array<std::vector<uint8_t>, 4>& cameras);
