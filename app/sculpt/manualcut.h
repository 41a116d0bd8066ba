// The cut by hand: the click-driven form of the ring cut. While the tool waits for a click, the edge of the
// current layer under the pointer and the point on it nearest to the pointer are kept in the tool's record and the
// loop through that point is drawn over the view; each click on an edge of the facets the tool started on writes
// the loop into the layer, one step of the main journal each. Cancelling the tool takes back every cut it made.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "interactive/script.h"
#include "sculpt/ringcut.h"

// The running cut's record, null while the tool does not run.
extern RINGCUT3D* pCurrentEdgeAndPoint;
extern SCRIPT scriptManualCut[];

void MANUALCUT_InstallScripts();
// The script of a cut by hand into `sc` (room for 15 steps): service 1 at the start, then a click on an edge with
// the edge-reversing scanner and service 2 (again and again when `repeated`, else once), and service 3 when the
// user aborted, 4 otherwise.
void MANUALCUT_FillScript(SCRIPT* sc, INTERACTIVEACTION services, bool repeated);
// The service the tool's script calls: 1 start, 2 cut, 3 cancel, 4 exit. False when the start failed.
uint8_t MANUALCUT_ScriptServices(const SCRIPT* step);
// A new record for a run on the layer (the facets whose nodes are all selected), or null after a beep.
RINGCUT3D* MANUALCUT_OnInit(LAYER* layer);
// End a run (cancel also takes back every cut of the run); both give null.
RINGCUT3D* MANUALCUT_OnCancel(RINGCUT3D* record);
RINGCUT3D* MANUALCUT_OnExit(RINGCUT3D* record);
// The edge of the current layer under a window point and the point on it nearest to it into the record (the
// edge -1, -1 when there is none); true when an edge was found.
bool MANUALCUT_EdgeUnder(RINGCUT3D* record, float x, float y);
// The cut at the record's edge and point; true when written.
bool MANUALCUT_Cut(RINGCUT3D* record);
// The cut at the point the tool's click step took (or at the one typed into the entry bar); true when written.
bool MANUALCUT_CutAtClick(RINGCUT3D* record);
// The snapping the cut needs while it waits for its click: only the vectors, the point on them under the pointer.
// The settings in force before go to `saved` (when given) for the caller to put back.
void MANUALCUT_ForceSnap(MATCHINFO* saved);
// The scanner of the tool's click step (the next and previous element commands): the edge under the pointer is
// measured from its other end from then on.
uint8_t MANUALCUT_InteractiveScanner(const SCRIPT* step, int32_t event);
// A value typed into the numeric entry bar while the tool waits: "25%" puts the cut a quarter along the edge under
// the pointer (or the last one it was over), a plain length puts it that far from the edge's start (at most at its
// end). The cut point goes to
// `point` for the bar to hand on as the click; false without an edge or for a text that does not read.
bool MANUALCUT_TypedEntry(const char* text, float point[3]);
// True when the run has made a cut that is still in the main journal.
bool MANUALCUT_CheckUNDOPossible();
// The journal's last block when a cut started elsewhere than by MANUALCUT_OnInit began (-1 once it ended): the
// Undo command takes back only its cuts.
void MANUALCUT_SetEntryLevel(int32_t level);
// The cage rebuilt from the working facets after the geometry changed (an undo inside the run).
void MANUALCUT_RegenCage(RINGCUT3D* record);
