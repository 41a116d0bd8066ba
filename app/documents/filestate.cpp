#include "documents/filestate.h"

#include "drawing/drawwin.h"
#include "platform/windows.h"
#include "windowing/window.h"

int bFileNeedSave = 0;

void File_FileNeedSave(int modified)
{
    bFileNeedSave = modified ? 1 : 0;
    if (hwndDraw && plat::IsValidWindow(hwndDraw))
        plat::SetWindowModified(hwndDraw, bFileNeedSave != 0);
    if (hwndMain && plat::IsValidWindow(hwndMain))
        plat::SetWindowModified(hwndMain, bFileNeedSave != 0);
}
