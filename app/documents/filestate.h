// Whether the open document has changes that are not saved.
#pragma once

#include <string>

// 1 while the open document has unsaved changes.
extern int bFileNeedSave;

// The open document's path (its file system's bytes) as the user reads it, UTF-8 with every letter, for the texts
// and reports that name the document; never a path to open or write.
std::string File_CurrentNameUtf8();

// Marks the open document as modified (1) or saved (0): the flag and the drawing window's modified mark.
void File_FileNeedSave(int modified);
