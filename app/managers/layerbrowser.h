// The layer browser: a modeless window listing every user layer in ten columns (number, name, visibility, lock,
// colour, line type, thickness, building type, X-ray, entity counts), followed by a separator row and a totals row.
// Its buttons make, insert, renumber, delete, select and group layers and copy properties from one layer to others;
// a double click on a cell acts on that property of the layer. Every code that changes layers calls
// Info_UpdateFromExternalCommand so that the browser follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "windowing/window.h"

extern HWND hWndInspectorDialog;  // the browser, null while it is closed

// Opens the browser, or closes it when it is open.
void Info_DialogMain();
void Info_Off();
bool Info_IsVisible();
void Info_SetVisible(bool visible);
// Bit 0: the rows are filled again (the current layer's row revealed); bit 1: the combination entries of the
// show pop-up are rebuilt. A pending count of swallowed updates (raised by code that refreshes the browser itself)
// is spent first.
void Info_UpdateFromExternalCommand(int flags);

// ---- The contents, which the window only shows.

// Row identifiers: a layer's number + 1 for its row; after the highest, the separator and the totals rows.
constexpr uint32_t kInfoColumnNumber = plat::FourCC("LNum"), kInfoColumnName = plat::FourCC("LNam"),
                   kInfoColumnState = plat::FourCC("LSta"), kInfoColumnLock = plat::FourCC("LLok"),
                   kInfoColumnColour = plat::FourCC("LCol"), kInfoColumnLineType = plat::FourCC("LTyp"),
                   kInfoColumnThickness = plat::FourCC("LThk"), kInfoColumnIfc = plat::FourCC("LIfc"),
                   kInfoColumnXRay = plat::FourCC("XRay"), kInfoColumnCounts = plat::FourCC("LInf");
// The rows in the order they are added (layers by increasing number, then the two summary rows); `highest` is the
// last layer row's identifier (0 when there is no user layer).
std::vector<uint32_t> Info_RowIds(uint32_t* highest);
// The text of a cell ("" for none); the colour column gives the swatch's palette index through `colour` (-1 none).
std::string Info_CellText(uint32_t row, uint32_t column, uint32_t highest, int* colour = nullptr);
// An edited cell: the name (blanks at either end removed, at most 39 characters) or the line thickness (kept
// within 1 to 1000, as in the edit dialog). False for a row that is no layer or a column that takes no text.
bool Info_EditCell(uint32_t row, uint32_t column, const std::string& utf8);
// Whether row a sorts before row b by a column (summary rows never sort before anything). A sort is framed by
// Info_SortKeys(column, true) and (…, false): the layers of the rows and the order of the names are found once for
// the whole sort.
void Info_SortKeys(uint32_t column, bool starting);
bool Info_RowBefore(uint32_t a, uint32_t b, uint32_t column, uint32_t highest);

// The properties compared or copied between layers.
enum : uint32_t {
    kInfoSameColour = 1,
    kInfoSameLineType = 2,
    kInfoSameThickness = 4,
    kInfoSameLock = 8,
    kInfoSameVisibility = 16,
    kInfoSameIfc = 32,
    kInfoSameXRay = 64,
};
// The layer numbers whose checked properties equal the reference layer's (all of them with no property checked).
std::vector<int> Info_SimilarLayers(int reference, uint32_t criteria);
// Copies the checked properties of the reference layer to the targets, one undo step; the current layer's
// visibility is never changed (nor, once skipped for it, its X-ray).
void Info_CopyProperties(int reference, const std::vector<int>& targets, uint32_t criteria);
// The number of the copy made by New (the first unused number) or Insert (right after the
// reference; the layers above moved up to make room when that number is used). -1 when nothing was made.
int Info_CloneLayer(int reference, bool insert);
