// The layout editor: entering and leaving paper space (the draft layers in force in place of the model's, an undo
// journal of its own, the view on the sheet), storing the edit layout, the new-layout dialog with its paper
// preview, the page set-up of a layout, views made from the selection or over the whole page, documents placed
// in views, and the menu of layouts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewpoints/layout.h"

namespace plat {
struct Menu;
}

// The paper data of a layout from its page format: paper, page and margins in millimetres.
void Layout_SheetFromPageFormat(LAYOUT_PAPERSHEET* sheet);
// The sheet's full width and height in millimetres: pages and margins.
void Layout_SheetSize(const LAYOUT_PAPERSHEET& sheet, double* width, double* height);
// "%s (%imm x %imm)": the title cut at " (" followed by the total paper size of the layout's pages.
std::string Layout_TitleWithSize(const std::string& title, const LAYOUT& layout);

void PaperSpace_EnterPaperSpace(PAPERSPACE* ps, uint8_t transient);
void PaperSpace_ExitPaperSpace(PAPERSPACE* ps, uint8_t transient);
void PaperSpace_EnterLayoutEditor(PAPERSPACE* ps, int index);
// Runs `work` (a writer of the document) with the whole document in force: in paper space the model's drawing
// state is put back for it, and the sheet's after it.
int PaperSpace_WithWholeDocument(const std::function<int()>& work);
void PaperSpace_QuitLayoutEditor(PAPERSPACE* ps);
void PaperSpace_ExitLayoutEditor(PAPERSPACE* ps);
void PaperSpace_SetExitLayoutEditorProc(int kind);  // 2 transient, anything else normal
// The exit of a layout made for one print: the layout goes when the editor closes.
void PaperSpace_ExitLayoutEditorTransient(PAPERSPACE* ps);
// Opens each layout of `indices` in the layout editor in turn (as choosing it from the menu does) and runs `work` on
// it, then closes the editor.
void PaperSpace_ForEachLayout(PAPERSPACE* ps, const std::vector<int>& indices, const std::function<void(LAYOUT*)>& work);
// The 3D view printed through a layout of its own: the view's picture (a JPEG beside the document) over the whole
// page of a new layout, which goes again when the editor closes. 1 when the layout editor opened on it.
int Print_GLViewPrint(PAPERSPACE* ps);

// The new-layout dialog: 1 the editor opened on the new layout, 2 cancelled, 3 the page set-up was asked for.
int Layout_CreateAndEditNew(PAPERSPACE* ps, uint8_t afterPageSetUp);
extern uint8_t bReshowLayout;
// The page set-up of the edit layout: 0 when the page dialog was cancelled, else the layout dialog's result.
int Layout_ChangePageSetUp(PAPERSPACE* ps);

// Views of the edit layout.
// A view framed by the draft layer's selected nodes; `recordUndo` false for a caller that recorded the step itself.
void Layout_CreateAView(PAPERSPACE* ps, uint8_t deleteSelectedVectors, bool recordUndo = true);
void Layout_CreateMaxiView(PAPERSPACE* ps);
void Layout_SetCurrentView(PAPERSPACE* ps, int index);
void Layout_DeleteAView(PAPERSPACE* ps);
// The printable area of the sheet in millimetres of paper (origin at the sheet's centre, y up): left, top, right,
// bottom.
void Layout_PrintableArea(const LAYOUT_PAPERSHEET& sheet, double* left, double* top, double* right, double* bottom);
// Where a new view of w x h millimetres goes: the sheet's largest free room beside the other views' frames, against
// its upper left corner, the view's centre in (cx, cy). A view that may be made smaller (`shrink`) gets the factor
// that fits it there in *scale (at most 1); one that keeps its size gets 1, placed where most of it is clear. With
// no free room left it goes to the sheet's middle, made smaller to at most half the printable area when it may be.
void Layout_PlaceNewView(const LAYOUT* layout, double w, double h, bool shrink, double* cx, double* cy, double* scale);
// The largest factor by which a view of w x h millimetres fits whole into one of the sheet's free rooms (above 1
// when it fits with room to spare; 0 when the sheet has no free room), and that room's size in *roomW x *roomH.
double Layout_FitFactor(const LAYOUT* layout, double w, double h, double* roomW, double* roomH);
// A click on the sheet (no tool running): the view whose picture or frame lies under the window point becomes the
// current one, the current view staying so when it is under it. True when a view is current then.
bool VIEW_ClickToCurrent(int x, int y);
void VIEW_DeleteByObject(LAYOUT* layout, int objectIndex, LAYER* layer);
void VIEW_ChangeDrawOrder(LAYOUT* layout, int index, int kind);
// The kind of a document by its content: '.pdf', a picture kind ('.jpg', '.jp2', '.tif', '.png', '.bmp', '.gif',
// '.img' for any other), 0 when the file cannot be read.
uint32_t View_DocumentKindOfFile(const char* path);
// Places the document of that path (a PDF, whose first page is shown, or an image) in the view; 1 when placed.
int VIEW_SetDocument(LAYOUT* layout, int index, const char* path);
// The command: asks for the document with the open panel.
int VIEW_GetDocumentRefForView(LAYOUT* layout, int index);
// The clipboard's picture saved as "ClipBoard.png" in the companion folder's IMAGES (and the image pool), then
// placed in the view. 0 when there is no picture or it cannot be saved.
int VIEW_GetClipBoardForView(LAYOUT* layout, int index);
// Brings a view's document up to date: found again through its alias, or made again by its robot (with `force`,
// also when the alias resolves; `ask` shows the print preview before). 1 done, 0 failed (the view's name then
// says so on the sheet).
int Layout_UpdateAView(LAYOUT* layout, int index, uint8_t force, uint8_t ask);
void Layout_CheckDocuments(LAYOUT* layout, uint8_t report);
// Opens a view's document from its path.
plat::PdfDocument* Layout_MyGetPDFDocumentRef(const char* path, const VIEW* view, int32_t* pageCount);
plat::PixelMap* Layout_MyGetImageDocumentRef(const char* path, int16_t* hRes, int16_t* vRes);

// Deleting and renaming.
void PaperSpace_DeleteCurrentLayout(PAPERSPACE* ps);
void PaperSpace_DeleteAllLayouts(PAPERSPACE* ps);
// The current layout copied (named "_Copy" after it) and opened, then the copy's name asked for; 0.
int PaperSpace_ClonateCurrentLayout(PAPERSPACE* ps);
// The rename dialog (`plain` 0 when it names a copy, which it may then empty of documents): 1 when the box that
// empties the views was ticked.
int PaperSpace_RenameCurrentLayout(PAPERSPACE* ps, uint8_t plain);
// The view's document taken out: its references, name and placement gone, its frame kept.
void VIEW_RemoveDocumentFromView(LAYOUT* layout, int index);

// The layout menu and the layout combos of the toolbars (command 779) show the same entries: the layout folders
// first, each with a submenu of its layouts, then the layouts in no folder ('RLAY' items carrying 'INDX', the
// layout's index, and 'MIDX', the position of the top-level entry that stands for it).
// The layout menu: its fixed items, a separator, then the entries (string 709 alone without layouts or folders).
void PaperSpace_AddViewsToMenu(PAPERSPACE* ps, plat::Menu* menu);
constexpr int kLayoutMenuId = 303;
constexpr int kLayoutMenuFixedItems = 16;
// The combos' menu emptied and filled with the entries (string 709 alone without layouts or folders); its item
// count.
int PaperSpace_PopupCreate(PAPERSPACE* ps, plat::Menu* menu);
// The new layout whose dialog was just accepted (the edit layout, no layout current) listed in the combos after the
// stored ones and shown by them, until it is stored, the list is emptied or the editor left.
void PaperSpace_ComboListNewLayout(PAPERSPACE* ps);
void PaperSpace_ComboForgetNewLayout();
// The position of the entry that stands for the layout in a combo's menu (a layout in a folder: the folder's
// entry; the new layout's, index -1, while it is listed); the item count when none does, 0 for an empty menu or no
// layouts.
int PaperSpace_LocateLayoutInComboMenu(PAPERSPACE* ps, plat::Menu* menu, int layoutIndex);
// What a layout combo pops up: the entries, with the one last selected under the pointer.
int PaperSpace_ComboMenu(plat::Menu* menu);
// The entry the layout combos show (0-based), as the notifications leave it.
int PaperSpace_ComboSelection();
// The owner of the layout combos: 109 selects the entry given as extra, 113 the entry of the layout whose index is
// the value, 115 (the list emptied) the first; 110, 112 and 114 need nothing here. False for other codes.
struct CTRLNOTIFY;
bool PaperSpace_ComboNotify(const CTRLNOTIFY& notification);
