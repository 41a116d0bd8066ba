// Lists of procedures that draw ghosts the rubber band cannot know about, or that want to hear of geometry
// changes. A list is one heap block holding a count and that many procedure pointers; null is the empty list, and
// the operation that removes the last entry releases the block. Every operation answers the list to use from then
// on, which the caller stores back into its global.
#pragma once

#include <cstdint>

// Called with 0; answers non-zero to stay in the list, zero to be dropped.
using RETAINEDGHOSTPROC = uint8_t (*)(int);

struct RETAINEDGHOST {
    int32_t iNb;
    RETAINEDGHOSTPROC proc[1];  // iNb entries
};

RETAINEDGHOST* RETAINEDGHOST_Add(RETAINEDGHOST* list, RETAINEDGHOSTPROC proc);
// Removes the last entry.
RETAINEDGHOST* RETAINEDGHOST_Remove(RETAINEDGHOST* list);
// Removes one entry equal to proc (the last entry takes its place); a list without it is left as it is.
RETAINEDGHOST* RETAINEDGHOST_RemoveProc(RETAINEDGHOST* list, RETAINEDGHOSTPROC proc);
// Calls every procedure once, dropping those that answer zero.
RETAINEDGHOST* RETAINEDGHOST_Draw(RETAINEDGHOST* list);
// Releases the list; answers null.
RETAINEDGHOST* RETAINEDGHOST_Dispose(RETAINEDGHOST* list);

// Drawn with the selection highlights; dropped by a full redraw (flag 16), by the end of a cancelled tool and by
// the tool step that clears it.
extern RETAINEDGHOST* pRetainedGhostDrawings;
// Called by the rubber band after the moved selection, and for the manual-cut mode.
extern RETAINEDGHOST* pDrawingsToPaint;
// Told after undo, redo, the step back inside a tool and the end of a tool.
extern RETAINEDGHOST* pGeometryChangeSubscribers;
