#include "documents/filestate.h"

#include "drawing/drawwin.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "windowing/window.h"

int bFileNeedSave = 0;

std::string File_CurrentNameMacRoman()
{
    std::string out;
    plat::Utf8ToMacRoman(plat::PathDisplayText(szCurFileName), out);
    return out;
}

void File_FileNeedSave(int modified)
{
    bFileNeedSave = modified ? 1 : 0;
    if (hwndDraw && plat::IsValidWindow(hwndDraw))
        plat::SetWindowModified(hwndDraw, bFileNeedSave != 0);
    if (hwndMain && plat::IsValidWindow(hwndMain))
        plat::SetWindowModified(hwndMain, bFileNeedSave != 0);
}
