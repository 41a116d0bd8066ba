// Undo and redo journals on disk: before a command changes a layer it records the parts it will change as a block
// appended to the undo journal; the blocks of one command form a step. Undo puts the newest step back and writes
// the present state to the redo journal; redo does the reverse.
#pragma once

#include <cstdint>
#include <vector>

// Parts of a layer a block records.
enum : int32_t {
    UNDO_NODES = 0x01,
    UNDO_VECTORS = 0x02,
    UNDO_FACETS = 0x04,
    UNDO_OBJECTS = 0x08,
    UNDO_DIMENSIONS = 0x10,
    UNDO_SELECTION = 0x20,
    UNDO_ALL = -1,
};

// The commands this module knows by number.
constexpr int kCommandNewLayer = 563;
constexpr int kCommandTrashLayer = 567;

struct UNDOSYSTEM {
    int32_t undoFile;      // platform file handles; 0 when closed
    int32_t redoFile;
    int32_t undoLastIndex;  // -1 when empty
    int32_t redoLastIndex;
    int64_t undoLastPos;    // -1 when empty
    int64_t redoLastPos;
    int32_t nbTrashBlocks;  // blocks of command 567 in the undo journal
    int32_t nbNewLayerBlocks;  // blocks of command 563
    uint32_t nbSteps;
};

// One block: the stored header fields, then the parts that are present (empty vectors are absent).
struct UNDOBLOCK {
    int32_t index = 0;
    int32_t layerNum = 0;
    int32_t command = 0;
    int32_t ordinal = 0;
    int32_t parts = 0;
    uint8_t interLayerSelect = 0;
    int32_t layoutViewCount = 0;
    int32_t layerAction = 0;
    int32_t currentLayerNum = 0;
    int64_t previous = -1;
    float originShift[3] = {0, 0, 0};  // a change of origin (command 528): what moved besides the layers
    std::vector<uint8_t> snapshot;  // the 328-byte stored layer record
    std::vector<uint8_t> nodes, vectors, facets, objects, dimensions, selNodes, selFacets, selDimensions, views;
    // The combinations that held the layer, kept by a block whose putting back makes the deleted layer again (a
    // new layer's block in the redo journal, a trashed layer's in the undo journal).
    std::vector<uint8_t> combinations;
};

constexpr int kUndoHeaderSize = 96;  // after the tag and the length

extern UNDOSYSTEM* pUndoSystem;
// iUndoNbMax, the most steps the undo journal keeps, is a setting (shell/globals.h).

int Undo_AddToUndo(int layerNum, int ordinal, int command, unsigned char clearRedo, int parts);
void UNDO_AddToUndo(UNDOSYSTEM* s, int layerNum, int ordinal, int command, unsigned char clearRedo, int parts);
UNDOSYSTEM* UNDO_New(const char* undoName, const char* redoName);
void UNDO_Free(UNDOSYSTEM* s, unsigned char deleteFiles);
void UNDO_Reset(UNDOSYSTEM* s);
// Empties the redo journal alone: what a command that recorded its step without clearing it does once it acts.
void UNDO_ClearRedo(UNDOSYSTEM* s);
// True when the newest step records its layers just as they are now: the command that recorded it changed nothing.
bool UNDO_LastStepChangesNothing(UNDOSYSTEM* s);
// Steps begun so far; a command takes it before it records, to hand to UNDO_SettleStep.
uint64_t UNDO_StepsBegun();
// Ends the one step a command recorded without clearing the redo journal (`begunBefore` from UNDO_StepsBegun): a
// command that failed or changed nothing has its step taken back and leaves what could be redone; otherwise the
// redo journal is emptied. True when the step is kept; false too when nothing was recorded.
bool UNDO_SettleStep(UNDOSYSTEM* s, uint64_t begunBefore, bool failed);
int UNDO_LayerToUndo(UNDOSYSTEM* s, int layerNum, int journal, UNDOBLOCK* header);
int UNDO_AppendUndoBlockToUndoFile(UNDOSYSTEM* s, int journal, UNDOBLOCK* block);
int UNDO_FetchCurBlock(UNDOSYSTEM* s, int journal, UNDOBLOCK* block, unsigned char peek);
void UNDO_UndoToLayer(UNDOBLOCK* block, unsigned char restoreCurrent);
void UNDO_Release(UNDOBLOCK* block);
void UNDO_Undo(UNDOSYSTEM* s, unsigned char withRedo);
void UNDO_Redo(UNDOSYSTEM* s);
void UNDO_UndoToVoid(UNDOSYSTEM* s);
void UNDO_UndoToLevel(UNDOSYSTEM* s, int level);
void UNDO_AddAllSpecifedEntities(int parts);
void UNDO_RestoreAll();
int UNDO_FindID(UNDOSYSTEM* s, int command);
int UNDO_MoveUpFile(UNDOSYSTEM* s, int journal);
int64_t UNDO_LocateABlock(UNDOSYSTEM* s, int journal, int index);
int UNDO_FetchARootBlock(UNDOSYSTEM* s, int journal, int index, UNDOBLOCK* header, int64_t* outSize);
// The next block recorded under command 528 carries the origin shift, so that undoing it also brings the
// points of view, planes and projections back.
void UNDO_SetOriginShift(float x, float y, float z);
// Moves everything that holds model coordinates besides the layers by -shift (the points of view, planes and
// projections); the change of origin and its undo share it.
using ORIGINSHIFTPROC = void (*)(float x, float y, float z);
extern ORIGINSHIFTPROC pfnUndoOriginShift;

// The status-bar text "Undo steps: %d".
void UNDO_ShowStepCount(const UNDOSYSTEM* s);
// The steps of a journal (1 undo, 2 redo), newest first: the layer and the command of each step's first block.
struct UNDOSTEP {
    int32_t layerNum = 0;
    int32_t command = 0;
};
std::vector<UNDOSTEP> UNDO_Steps(UNDOSYSTEM* s, int journal);

// 1 while the step menu or the step list shows the undo journal, 0 for the redo journal.
extern uint8_t bSiUndo;
// The step menu of the undo (1) or redo (0) journal: its item d undoes or redoes d steps. From iMaxItemPopupMenu
// steps on, or with the Command key held, the step list is shown instead and its choice posted as a command. An
// empty journal only beeps.
void UNDO_Popup(UNDOSYSTEM* s, int undoFlag);
// The step list of the journal bSiUndo names: the command that takes the chosen number of steps (13000 + s - 1 to
// undo, 14000 + s - 1 to redo), or -1 when cancelled.
int32_t UNDO_GetList(UNDOSYSTEM* s);

// The path of the undo (1) or redo (0) journal's file; null for a journal system not made by UNDO_New. UNDO_Free
// deletes the files when it is asked to.
const char* UNDO_FilePath(const UNDOSYSTEM* s, int journal);
