/*
 * Holds the unsaved-changes flag and carries it to the modified marks of the drawing and main
 * windows, skipping a window that is null or not valid.
 */
#include "documents/filestate.h"

#include "drawing/drawwin.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "windowing/window.h"

int bFileNeedSave = 0;

std::string File_CurrentNameUtf8() { return plat::PathDisplayText(szCurFileName); }

void File_FileNeedSave(int modified)
{
    // A nonzero argument is stored as 1.
    bFileNeedSave = modified ? 1 : 0;
    if (hwndDraw && plat::IsValidWindow(hwndDraw))
        plat::SetWindowModified(hwndDraw, bFileNeedSave != 0);
    if (hwndMain && plat::IsValidWindow(hwndMain))
        plat::SetWindowModified(hwndMain, bFileNeedSave != 0);
}
