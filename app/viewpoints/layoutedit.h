// The layout editor: entering and leaving paper space (the draft layers in force in place of the model's, an undo
// journal of its own, the view on the sheet), storing the edit layout, the new-layout dialog with its paper
// preview, the page set-up of a layout, views made from the selection or over the whole page, documents placed
// in views, and the menu of layouts.
#pragma once

#include <cstdint>
#include <string>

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
void PaperSpace_QuitLayoutEditor(PAPERSPACE* ps);
void PaperSpace_ExitLayoutEditor(PAPERSPACE* ps);
void PaperSpace_SetExitLayoutEditorProc(int kind);  // 2 transient, anything else normal

// The new-layout dialog: 1 the editor opened on the new layout, 2 cancelled, 3 the page set-up was asked for.
int Layout_CreateAndEditNew(PAPERSPACE* ps, uint8_t afterPageSetUp);
extern uint8_t bReshowLayout;
// The page set-up of the edit layout: 0 when the page dialog was cancelled, else the layout dialog's result.
int Layout_ChangePageSetUp(PAPERSPACE* ps);

// Views of the edit layout.
void Layout_CreateAView(PAPERSPACE* ps, uint8_t deleteSelectedVectors);
void Layout_CreateMaxiView(PAPERSPACE* ps);
void Layout_SetCurrentView(PAPERSPACE* ps, int index);
void Layout_DeleteAView(PAPERSPACE* ps);
void VIEW_DeleteByObject(LAYOUT* layout, int objectIndex, LAYER* layer);
void VIEW_ChangeDrawOrder(LAYOUT* layout, int index, int kind);
// The view's document turned to the angle (radians), or by it when add is set; the layout marked changed and
// redrawn. Nothing for an index outside the views.
void VIEW_Rotate(LAYOUT* layout, int index, float angle, uint8_t add);
// Places the document of that path (a PDF, whose first page is shown, or an image) in the view; 1 when placed.
int VIEW_SetDocument(LAYOUT* layout, int index, const char* path);
// The command: asks for the document with the open panel.
int VIEW_GetDocumentRefForView(LAYOUT* layout, int index);
int Layout_UpdateAView(LAYOUT* layout, int index);
void Layout_CheckDocuments(LAYOUT* layout, uint8_t report);
// Opens a view's document from its path.
plat::PdfDocument* Layout_MyGetPDFDocumentRef(const char* path, const VIEW* view, int32_t* pageCount);
plat::PixelMap* Layout_MyGetImageDocumentRef(const char* path, int16_t* hRes, int16_t* vRes);

// Deleting and renaming.
void PaperSpace_DeleteCurrentLayout(PAPERSPACE* ps);
void PaperSpace_DeleteAllLayouts(PAPERSPACE* ps);

// The layout menu: the fixed items, a separator, then the layouts ('RLAY' items carrying 'INDX' and 'MIDX').
void PaperSpace_AddViewsToMenu(PAPERSPACE* ps, plat::Menu* menu);
constexpr int kLayoutMenuId = 303;
constexpr int kLayoutMenuFixedItems = 6;
