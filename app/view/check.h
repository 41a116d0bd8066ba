// The model data base analysis: checks of the layers for damaged or degenerate data, a report in the notebook,
// and repairs when they are asked for (recorded for undo). Analysing alone changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/events.h"
#include "windowing/dialog.h"

constexpr int kCommandCheckModel = 718;

// Check mask bits.
enum : int {
    CHECK_NODES = 0x01,
    CHECK_VECTORS = 0x02,
    CHECK_REDUNDANCIES = 0x04,
    CHECK_FACETS = 0x08,
    CHECK_DEGENERATED = 0x10,
    CHECK_TRIANGULATION = 0x20,
    CHECK_DIMENSIONS = 0x40,
    CHECK_OBJECTS = 0x80,
    CHECK_ALL = 0xff,
};

// The key of the data store entry that marks the objects the triangulation and planarity checks make; only
// objects that carry it are removed as markers of an earlier check.
extern const char* const kCheckMarkerKey;  // "ModelCheckMarker"

// The two typing styles of the reports.
void Model_SetNoteBookStyle_Normal();
void Model_SetNoteBookStyle_REDBOLD();
// A finding: shown in the error window with alert, appended in red bold with notebook.
void Model_ReportFinding(const char* text, int alert, int notebook);
// The same for a finding in UTF-8 (one that names a layer, in any letters).
void Model_ReportFindingText(const std::string& textUtf8, int alert, int notebook);
// The finding of the program's text `number`, its placeholders taking the texts as written (UTF-8).
void Model_ReportFindingOf(int number, const std::vector<std::string>& textsUtf8, int alert, int notebook);

// Command 718: the selection is cleared and the check dialog runs until the user closes it.
void Model_CheckDataBaseCommand();
void Model_CheckDataBase();
plat::OSStatus Model_CheckDataBase_WndProc(plat::HandlerCall* next, plat::Event& event, void* window);
void Model_CheckDataBase_OnInitDialog(HWND window);
void Model_CheckDataBase_OnCommand(HWND window, ControlRef control);
// The analysis: repair 1 repairs, 0 only reports (and sets right what both modes set right); every unlocked layer
// is recorded for undo first, and the step is taken back when the run changed nothing. Scope 2 the visible user
// layers, 3 the current layer, others all user layers. 1 when some check found a fault. A command that checks
// its own result passes the count of layers it has recorded so far: the run then goes into its undo step (the
// count grows by the layers recorded here), which the command settles (UNDO_SettleStep).
int Model_CheckAndRepareDataBase(int repair, int alert, int notebook, int mask, int scope, int* undoOrdinal = nullptr);

int Model_CheckLayerRoot(LAYER* layer, int repair, int alert, int notebook);
// 1 when the node block does not match the count (the layer's other checks are skipped); the second form also
// gives the count of nodes with a coordinate that is not a number (a fault of the analysis's result).
int Model_CheckNodes(LAYER* layer, int repair, int alert, int notebook);
int Model_CheckNodes(LAYER* layer, int repair, int alert, int notebook, int* notNumbers);
int Model_CheckVectors(LAYER* layer, int repair, int alert, int notebook);
int Model_CheckFacets(LAYER* layer, int repair, int alert, int notebook);
int Model_CheckDegeneratedFacets(LAYER* layer, int repair, int alert, int notebook);
int Model_CheckDegeneratedFacetsByTriangulator(LAYER* layer, int makeObjects, int alert, int notebook);
int Model_CheckDegeneratedFacetsByPlanarity(LAYER* layer, int makeObjects, int alert, int notebook);
// Marks (facet mark) the selected facets that are degenerate or cannot be triangulated; 1 when there is one.
int Model_CheckDegeneratedFacetsOfSelection(LAYER* layer);
// Deletes the marker objects of earlier triangulation checks in the scope.
void Model_RemoveBadFacetsObjects(int scope);

// The layers of a scope (2 visible, 3 current, others all user layers).
bool Model_LayerInCheckScope(const LAYER* layer, int scope);
