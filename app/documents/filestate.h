// Whether the open document has changes that are not saved.
#pragma once

// 1 while the open document has unsaved changes.
extern int bFileNeedSave;

// Marks the open document as modified (1) or saved (0): the flag and the drawing window's modified mark.
void File_FileNeedSave(int modified);
