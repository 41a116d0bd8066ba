// Merging from another document: chosen layers of a document of any kind the program reads come into the open
// document, renumbered from a first free number or merged into the layers of the same number, with their colours
// and pens adapted and their unit converted; the other document's palettes and line types may come too. The merge
// dialog lists the other document's layers, previews the one chosen and can select the layers of one of its
// layer combinations; its other tabs bring in chosen layouts of the document's paper space and chosen blocks.
//
// The other document is read as a plain native document in memory (documents of other kinds go through their
// reader first), and its chunks are walked directly: it is never opened as the current document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewpoints/pov.h"
#include "windowing/files.h"
#include "windowing/window.h"

struct LAYER;
struct DeskObject;

// The dialog's record, kept for the life of the dialog.
struct FILEMERGEDATA {
    int iTargetLayer = -1;         // first number for merged layers; -1 keeps the document's own numbers
    int iDocUnitCode = 3;          // unit code of the other document (fourth value of its "CVAR" chunk)
    int iCurUnitCode = 3;          // iWorldUnitCode when the dialog opened
    std::vector<uint8_t> document; // the other document, plain native bytes
    int iResult = 2;               // 1 merge layers, 2 cancel, 3 merge layouts, 4 merge blocks
    float flDocViewScale = 1.0f;   // the other document's dimension view scale ("CTSC")
    float flPreviewViewScale = 1.0f;
    POV povPreview{};              // camera of the preview, from the document's current point of view
    uint8_t bConvertUnits = 1;
    uint8_t bPreviewShown = 0;     // working layer 0 holds the previewed layer
    char szPreviewName[40] = {};
    uint8_t bCheckLayers = 0;      // run the model checks on merged layers (a previewed layer showed faults)
    uint8_t bImportPalettes = 0;
    uint8_t bTransposeColours = 1;
    // The layer list: the row texts "%03i - %s" and the layer number of each row.
    std::vector<std::string> rows;
    std::vector<int> rowLayers;
    // The other document's layer combinations: name and layer numbers.
    struct COMBINATION {
        std::string name;
        std::vector<int> layers;
    };
    std::vector<COMBINATION> combinations;
    // The other document's blocks (its "BLOC" chunks), by name, in file order.
    std::vector<std::string> blocks;
    // The other document's layouts: their names, in file order, and its flattened paper space (its "PSPA" block).
    std::vector<std::string> layouts;
    std::vector<uint8_t> layoutsBlock;
    int tab = 1;                   // the tab shown: 1 layers, 2 layouts, 3 blocks
    std::string headerLine;        // "Document ... written by ... version ..."
    HWND window = nullptr;
    // The rows the list shows, as indices of `rows` (all of them for the merge; those not yet moved back for the
    // reorganiser).
    std::vector<int> listed;
    // The reorganiser: old layer number to new (2000 entries, the identity at first), the groups moved and not
    // undone, the rows the list held at first.
    bool organizer = false;
    std::vector<int> convNumLayer;
    std::vector<int> movedTo;      // per row: the number its layer was moved to, -1 while it is listed
    int iNbInsertActions = 0;
    int iNbOriginalLayers = 0;
    int suffix = 0;                // the "_n" counter of the names, over the whole dialog
};

// Merges a document into the open one: the given file, or one chosen with the open panel (null). The dialog runs
// on it; a cancelled dialog, or a file that cannot be read, leaves the document as it was.
void File_Merge(const FSRef* file);

// Reads the other document into the record: the document's bytes, its layer list, unit, view scale, point of view
// and combinations. 1 when it may be merged; 0 for a file that no reader takes, a document cut short or damaged (the
// caller tells why); kMergeEarlierRevision for a whole document older than revision 3, which the merge does not read
// (the caller tells so); -1 when the file's reader found it damaged and told the user.
constexpr int kMergeEarlierRevision = -2;
int File_Merge_Prepare(FILEMERGEDATA* data, const std::string& pathUtf8);
// The same on a plain native document's bytes.
int File_Merge_PrepareBytes(FILEMERGEDATA* data, std::vector<uint8_t> bytes);

// Chunk extractors on the other document's bytes: each walks the chunks from the start.
int File_Merge_ExtractDocumentRevision(const std::vector<uint8_t>& document);  // -1 when absent
// A copy of the stored header of layer `number`, converted; false when the document has none.
bool File_Merge_ExtractLayerHeader(const std::vector<uint8_t>& document, int number, LAYER* header);
// The big-endian bloc of layer `number` (the "GEOM" chunk whose bloc belongs to it); empty when absent.
std::vector<uint8_t> File_Merge_ExtractLayer(const std::vector<uint8_t>& document, int number);

// The first block of that name among the document's "BLOC" chunks, as a desk object (its payload owned by the
// caller: ObjOnDesk_PurgeBlocks); false when the document holds none.
bool File_Merge_ExtractBloc(const std::vector<uint8_t>& document, const std::string& name, DeskObject* out);
// The blocks of rows `rows` of the block list onto the layer window's desk, in list order; a block whose name the
// desk holds already replaces it, after a notice, and the rows after it wait for the user's next confirmation:
// they are given in `waiting` (when not null) and are not merged now. Returns the number of blocks put on the desk.
int File_Merge_MergeBlocks(FILEMERGEDATA* data, const std::vector<int>& rows, std::vector<int>* waiting = nullptr);
// The layouts of rows `rows` of the layout list into paper space, after the layouts it holds, in list order.
// Returns the number of layouts added.
int File_Merge_MergeLayouts(FILEMERGEDATA* data, const std::vector<int>& rows);
// The preview of the block of row `row` in working layer 0 (cleared when row is -1). 1 when it is shown.
int File_Merge_PreviewBlock(FILEMERGEDATA* data, int row);

// The merge itself (the dialog's OK on its layers): the rows' layers in list order, with the record's options.
// Returns the number of layers merged; -1 when no layer number was free for one of them (after a message; the
// layers merged before it stay).
int File_Merge_MergeLayers(FILEMERGEDATA* data, const std::vector<int>& rows);

// The preview: the layer of row `row` read into working layer 0 (cleared when row is -1). 1 when it is shown.
int File_Merge_PreviewLayer(FILEMERGEDATA* data, int row);

// ---- The layer reorganiser: a document is opened, emptied of its layers, and its layers are moved back a group
// at a time under new numbers (each group one undo step); at the end every reference to an old number follows,
// and the user is asked to save the result under a new name. The given file, or one chosen with the open panel;
// the save question comes first.
void File_Reorganize(const FSRef* file);
// Moves the layers of the document's rows `entries` back into the model from the record's first number on; one
// undo step. The number of layers moved; -1 when no number was free (after a message).
int File_Reorganize_MoveLayers(FILEMERGEDATA* data, const std::vector<int>& entries);
// Takes the last group back out (its undo step) and lists its layers again. False when nothing could be undone.
bool File_Reorganize_UndoGroup(FILEMERGEDATA* data);
// The end of a reorganisation: the references to old layer numbers follow the new ones.
void File_Reorganize_Finish(FILEMERGEDATA* data);
