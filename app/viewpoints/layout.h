// Paper space: the document's layouts, each a sheet of one or more printer pages with a draft layer of its own
// and views that show a PDF page or an image inside frames of that draft layer.
//
// The records hold their fields as the program uses them; their stored forms (the `Layout` record of 492 bytes
// with its sheet of 152 and print data of 64 bytes, the view of 456 bytes) are made and read by the converters
// below, through the byte-order tables of the document code. Run-time slots (windows, contexts, documents, the
// draft layer and view array pointers) are stored as zero and never read back.
//
// Draft layers live in a layer table of their own (`pDraftLayer`), laid out as the model's: the seven working
// slots first (shared with the model's table while the draft table is in force), then the draft layers.
// Whatever creates, reads or deletes draft layers puts that table in force as the program's layer table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "viewpoints/print.h"
#include "windowing/files.h"

namespace plat {
struct PdfDocument;
struct PixelMap;
struct Context;
}  // namespace plat

constexpr uint32_t kLayoutStoredSize = 492;
constexpr uint32_t kPaperSheetStoredSize = 152;
constexpr uint32_t kPrintDataStoredSize = 64;
constexpr uint32_t kViewStoredSize = 456;
constexpr int kLayoutNameMax = 255;
constexpr int kLayoutViewNumbers = 100;  // a view is numbered 0 to 99

// Document kinds of a view (four-character codes).
constexpr uint32_t kViewNothing = plat::FourCC("Noth");
constexpr uint32_t kViewPdf = plat::FourCC(".pdf");
bool View_IsImageKind(uint32_t kind);  // '.bmp', '.gif', '.img', '.jp2', '.jpg', '.pic', '.png', '.tif'

// Layout flag bits.
constexpr uint16_t kLayoutModified = 0x0001;

struct LAYOUT_PAPERSHEET {
    double paperHeight = 0, paperWidth = 0;  // millimetres
    double pageHeight = 0, pageWidth = 0;    // printable area of one printer page
    double marginTop = 0, marginLeft = 0, marginBottom = 0, marginRight = 0;
    int32_t pagesX = 1, pagesY = 1;
    double hRes = 300, vRes = 300;           // output resolution, dots per inch
    DOCUMENTPRINTDATA print;                 // page format and print settings travel flattened beside the record
};

struct VIEW {
    uint32_t kind = kViewNothing;
    int32_t number = 0;                      // 0 to kLayoutViewNumbers - 1; the frame is the draft object "ViewPort-%.3i"
    uint8_t reserved = 0;
    uint8_t notPrinted = 0;
    uint8_t nameShown = 0;
    uint8_t borderDrawn = 1;
    uint16_t background[3] = {65535, 65535, 65535};
    float documentOpacity = 1.0f, backgroundOpacity = 0.0f;
    float borderWidth = 10.0f;               // hundredths of a millimetre of paper
    uint16_t border[3] = {0, 0, 0};
    uint8_t* alias = nullptr;                // heap block (AllocPtr2_) holding the alias record of the document file
    FSRef file{};                            // resolved file of the document (run time)
    char name[256] = {0};                    // the document's file name
    plat::PdfDocument* pdf = nullptr;        // run time
    plat::PixelMap* image = nullptr;         // the image document, or the cached page of a PDF (run time)
    int32_t pageCount = 1, page = 1;
    double zoom = 1.0, panX = 0.0, panY = 0.0, rotation = 0.0;
    uint8_t* robot = nullptr;                // heap block: the view robot's data base, in host order
    int16_t hRes = 72, vRes = 72;
    uint8_t reservedTail[16] = {0};
};

struct LAYOUT {
    char name[256] = {0};
    HWND window = nullptr;                   // run time: the layout editor's drawing window
    int16_t reserved16[4] = {0, 0, 0, 0};
    double reservedDouble[3] = {0, 0, 0};
    LAYOUT_PAPERSHEET sheet;
    LAYER* draft = nullptr;                  // owned through the draft-layer table
    int32_t iNbView = 0;
    VIEW* pView = nullptr;                   // heap block of iNbView views (AllocPtr2_), index 0 at the back
    void* printSession = nullptr;            // run time: non-null while the layout prints
    uint16_t flags = 0;
    uint8_t reservedTail[18] = {0};
};

struct LAYOUTFOLDER {
    uint32_t state = 0;
    char name[256] = {0};
    uint8_t open = 0;
    uint8_t spare[3] = {0, 0, 0};
    uint32_t words[3] = {0, 0, 0};
    std::vector<std::array<char, 256>> names;  // the layouts of the folder, by name
};

struct PAPERSPACE {
    int32_t iSize = 572;
    std::vector<LAYOUT> layouts;             // the stored layouts, in list order
    std::vector<LAYOUTFOLDER> folders;
    int32_t configuration = 1001;
    int32_t current = -1;                    // -1 new and not stored yet, -2 just deleted
    int32_t currentView = -1;
    int32_t menuView = 0;
    int32_t inPaperSpace = 0;
    int32_t pending = 0;                     // 1 reading draft blocs, -(50 + n) layout n opens after leaving
    LAYOUT edit;                             // the layout being edited
    HWND transparency = nullptr;
    float windowLeft = 0, windowTop = 0, windowWidth = 0, windowHeight = -1.0f;
    int32_t spare[3] = {0, 0, 0};
};
extern PAPERSPACE PaperSpace;

// The draft-layer table (pDraftLayer, made at start-up with working layers of its own, lives with the globals).
extern LAYER** pDraftLayer;
extern int iNbDraftLayer, iFirstDraftLayer, iLastDraftLayer;

void PaperSpace_InitPaperSpace(PAPERSPACE* ps);

// The sheet's 152 bytes in memory order (the order the byte-order tables start from), and back.
void Layout_SheetToMemory(const LAYOUT_PAPERSHEET& sheet, uint8_t* out);
void Layout_SheetFromMemory(const uint8_t* in, LAYOUT_PAPERSHEET* sheet);

// ---- Stored forms.
// The record in its stored (big-endian) form, and back; the fields a stored record never carries (run-time
// slots) come back empty.
void Layout_ToStored(const LAYOUT& layout, uint8_t out[kLayoutStoredSize]);
void Layout_FromStored(const uint8_t in[kLayoutStoredSize], LAYOUT* layout);
void View_ToStored(const VIEW& view, uint8_t out[kViewStoredSize]);
void View_FromStored(const uint8_t in[kViewStoredSize], VIEW* view);

// Flattened views: version 1, count, then per view its record size, record, alias and robot (big-endian), each
// length-prefixed; a robot that is not whole is read as none.
// With a null out block only the size is given. The reader answers a new view array (null for none) and writes
// the count; a block that its lengths run past gives no views and a count of 0.
int Layout_FlattenViews(const LAYOUT* layout, uint32_t* size, uint8_t** block);
VIEW* Layout_UnFlattenViews(const uint8_t* block, uint32_t size, int32_t* count);

// Every layout as one block (count, then per layout its record, page format, print settings, draft bloc and
// views, each length-prefixed). 0 when there are no layouts. The reader replaces every layout; a block that its
// lengths run past leaves the layouts read before the damage (each with a draft layer) and answers 0.
std::vector<uint8_t> PaperSpace_FlattenLayouts(PAPERSPACE* ps);
int PaperSpace_UnFlattenLayouts(PAPERSPACE* ps, const uint8_t* block, size_t size);
// The names of the layouts of a block, in block order.
std::vector<std::string> PaperSpace_ExtractLayoutNamesFromFlattenedBlock(const uint8_t* block, size_t size);
// Appends a copy of the first layout of that name (exact comparison); 1 when one was found.
int Layout_ExtractLayoutFromFlattenedBlock(const char* name, const uint8_t* block, size_t size);

// The document chunks of paper space ("PSPA" the layouts, "DFTF" the layout folders).
bool PaperSpace_IsDocumentChunk(uint32_t tag);
// The payload of a chunk: for "PSPA" the length of the flattened block and the block (empty without layouts).
std::vector<uint8_t> PaperSpace_DocumentChunk(uint32_t tag);
// Takes the held chunks of a document just read into paper space (they leave the held list).
struct HELDCHUNK;
void PaperSpace_TakeDocumentChunks(std::vector<HELDCHUNK>& held);
// A new document: every layout and folder goes.
void PaperSpace_ResetDocument();

// ---- Draft layers and the table in force.
void PaperSpace_PushDraftTable();  // pushes the drawing state and puts the draft table in force
void PaperSpace_PopDraftTable();
void PaperSpace_PutDraftTableInForce();
LAYER* Layout_CreateNewDraftLayer(int number);  // negative: the lowest free number; null (with a beep) when none
void Layout_DraftLayerDelete(LAYER* layer);

// ---- Layouts and views.
void PaperSpace_AddOrUpdateLayout(PAPERSPACE* ps, const LAYOUT* layout, uint8_t notify);
void Layout_Delete(PAPERSPACE* ps, int index);
void Layout_DeleteAll(PAPERSPACE* ps);
void Layout_Clear(LAYOUT* layout);
void VIEW_ReleaseRefs(VIEW* view, uint8_t releaseRobot, uint8_t releaseCachedImage);
void VIEW_DeleteAll(LAYOUT* layout);
// Appends a view with the first free number of the layout and answers its index; -1 without a layout, or, with a
// message, when every view number is in use.
int VIEW_Create(LAYOUT* layout);
// The first of the view numbers no view of the layout has, or -1.
int View_FreeNumber(const LAYOUT* layout);
// 1 when the layout can take another view; otherwise tells the user why and answers 0.
int Layout_CanTakeAView(const LAYOUT* layout);
void View_FrameName(int number, char out[40]);
// A layout's name is stored as written (UTF-8, cut between letters); an older document's reads as Mac Roman.
// The layout name as typed (UTF-8): cut to 255 bytes between letters, trailing then leading spaces removed, ':' made
// '-'.
std::string Layout_StripName(const std::string& typed);
// The stored name as a file name in the companion folder (UTF-8): no '/', no "..", no leading '.'.
std::string Layout_FileSafeName(const char* name);
// The index of the layout whose name reads as that one (UTF-8) ignoring case, or -1.
int Layout_NameExists(const PAPERSPACE* ps, const std::string& nameUtf8);
void Layout_CheckMEPNames(PAPERSPACE* ps);

// The alias record of a view's document file: its absolute path and its path relative to the document's folder.
std::vector<uint8_t> View_MakeAlias(const char* path);
bool View_ResolveAlias(const uint8_t* alias, size_t size, FSRef* out);
void View_SetAlias(VIEW* view, const std::vector<uint8_t>& alias);

// An image file renamed (`file` names it under its new name): every view of every layout, the edit layout's
// included, that shows that image under its old name takes the new name and the file's new place.
void Layout_RenameImageinAllViews(const char* oldName, const char* newName, const FSRef* file);

// Folders of the layout list.
int DRAFTFOLDERS_IsLayoutInAFolder(const PAPERSPACE* ps, const LAYOUT* layout, int* position);
int DRAFTFOLDERS_RemoveLayoutNameFromFolderIndex(PAPERSPACE* ps, int folder, const char* name);
int DRAFTFOLDERS_GetLAYOUTIndexFromLAYOUTName(const PAPERSPACE* ps, const char* name);
