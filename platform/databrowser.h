// Data browsers: trees of rows named by 32-bit ids that the caller chooses, on a tree view of an interface file.
//
// The browser keeps only the shape of the tree (which id lies in which container, in insertion order); what a row
// shows (its text, whether it is a container, bold, italic, colour) is asked of the caller's look procedure each time
// the row is drawn, so nothing is copied. Containers are filled lazily: opening one tells the caller, who adds its
// rows then; closing one removes its rows. Adding a row costs constant time. Clicks, double clicks, openings and
// closings by the user reach the caller's notification procedure; the same operations called by the program do not,
// except opening and closing, which always tell the caller so that the rows can be added.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace plat {

struct Control;

struct DataBrowserItemLook {
    std::string text;       // UTF-8
    bool container = false;
    bool bold = false;
    bool italic = false;
    uint32_t rgb = 0;       // 0xRRGGBB
    int32_t swatch = -1;    // a small square of that colour (0xRRGGBB) before the text, -1 none
};

// A column of a browser of several columns: the caller's property code for it, its title and width.
struct DataBrowserColumn {
    uint32_t property = 0;
    std::string title;  // UTF-8
    int width = 80;
    bool editable = false;  // its cells can be edited in place (DataBrowserEditCell)
};

enum : uint32_t {
    kDataBrowserItemClicked = 1,        // a click on a row (also on the selected one)
    kDataBrowserItemDoubleClicked = 2,
    kDataBrowserContainerOpened = 3,    // the caller adds the container's rows now
    kDataBrowserContainerClosed = 4,    // its rows are removed after the call
    kDataBrowserContextClicked = 5,     // a secondary click (id 0 when not on a row)
};

struct DataBrowserProcs {
    std::function<bool(uint32_t id, DataBrowserItemLook* look)> look{};
    std::function<void(uint32_t id, uint32_t message, uint32_t modifiers)> notify{};
    // Browsers of several columns: the look of one cell, whether row a sorts before row b by a column, and the
    // text the user typed into a cell.
    std::function<bool(uint32_t id, uint32_t property, DataBrowserItemLook* look)> cell{};
    std::function<bool(uint32_t a, uint32_t b, uint32_t property)> before{};
    std::function<void(uint32_t id, uint32_t property, const std::string& textUtf8)> edited{};
    // Told before (true) and after (false) each sort by a column, so that the caller can prepare its keys.
    std::function<void(uint32_t property, bool starting)> sorting{};
};

// Makes the control (a tree view of its interface file) a data browser of one column, one selected row at most.
bool DataBrowserInstall(Control* c, DataBrowserProcs procs);
// Adds row `id` (not 0, not already present) at the end of `container` (0: the top level). False when the id is
// taken or the container is not in the tree.
bool DataBrowserAddItem(Control* c, uint32_t container, uint32_t id);
bool DataBrowserItemExists(const Control* c, uint32_t id);
void DataBrowserRemoveAll(Control* c);
int DataBrowserCountItems(const Control* c);  // every row, all levels
// The rows under a container (0: the whole tree) in display order, its descendants too when `recursive`; only
// open containers when `openOnly`.
std::vector<uint32_t> DataBrowserItems(const Control* c, uint32_t container, bool recursive, bool openOnly);
uint32_t DataBrowserParent(const Control* c, uint32_t id);  // 0 at the top level or when absent
bool DataBrowserOpenContainer(Control* c, uint32_t id);
bool DataBrowserCloseContainer(Control* c, uint32_t id);
bool DataBrowserIsOpen(const Control* c, uint32_t id);
// The selected row (0: none) and setting it (0 clears); no notification.
uint32_t DataBrowserSelected(const Control* c);
void DataBrowserSetSelected(Control* c, uint32_t id);
// Scrolls the row into view (centred when asked).
void DataBrowserReveal(Control* c, uint32_t id, bool centre);
// Draws the rows again (their looks are asked anew).
void DataBrowserUpdate(Control* c);
// Gives the browser its columns: their titles shown, several rows selectable at once, a click on a title sorting
// the rows by that column (again: the other way). Cells are asked of the `cell` procedure.
bool DataBrowserSetColumns(Control* c, const std::vector<DataBrowserColumn>& columns);
// The column of the last press on a row (0 when none) and whether it fell in the left half of its cell.
uint32_t DataBrowserPressedColumn(const Control* c, bool* leftHalf = nullptr);
// Every selected row, in display order; adding a row to the selection (no notification).
std::vector<uint32_t> DataBrowserSelectedItems(const Control* c);
void DataBrowserSelectItem(Control* c, uint32_t id, bool extend);
// Sorts the top-level rows by a column through the `before` procedure (stable); the column sorted by last.
void DataBrowserSortBy(Control* c, uint32_t property, bool ascending);
uint32_t DataBrowserSortColumn(const Control* c, bool* ascending = nullptr);
// Opens the in-place editor of a cell of an editable column; the typed text reaches `edited`.
bool DataBrowserEditCell(Control* c, uint32_t id, uint32_t property);
// A cell's rectangle on the screen (global coordinates), empty when it is not shown.
Rect DataBrowserCellScreenRect(const Control* c, uint32_t id, uint32_t property);
// The row's rectangle on the screen (global coordinates), empty when it is not shown.
Rect DataBrowserItemScreenRect(const Control* c, uint32_t id);

}  // namespace plat
