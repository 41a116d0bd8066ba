// The library panel of the object manager and the library commands.
#include "managers/objectbibtab.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "interactive/constools.h"
#include "interactive/script.h"
#include "managers/objectbib.h"
#include "managers/objectmanager.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "platform/filedialogs.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/system.h"
#include "platform/userpanes.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/files.h"
#include "windowing/drag.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povnum.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

// The float settings flRotX, flRotY and flRotZ hold radians, while the panel shows and reads
// degrees: 90 in a field is kept as about 1.5708.
constexpr double kDegToRad = 0.017453292519943295, kRadToDeg = 57.29577951308232;
// File type and creator codes that let ObjectBib_BibAddFromSameFolder accept a library whose name
// lacks the library extension.
constexpr uint32_t kTypeCSRT = 0x43535254u, kCreatorQZR1 = 0x515A5231u;

// The rows of the list: name and offset in the file.
std::vector<BIBLISTENTRY> g_rows;
// The libraries of the popup, full paths in menu order.
std::vector<std::string> g_libraries;
int g_edit = 0;  // the command that opened the edit zone

// Declared ahead because ObjectBib_Object_OnInitDialog hands it to the list before its definition,
// which stands near the end beside dragLoadedEntry.
void dragRow(int row);

// Looks up a control of the object manager by its signature. The parameter is an array of exactly
// five characters, so a literal that is not four letters long does not compile. The result is null
// when the window is not there, and callers test for that.
ControlRef ctl(const char (&sig)[5])
{
    return hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0) : nullptr;
}

// The part after the last slash, or the whole text when there is no slash: "/a/b" gives "b".
std::string fileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part before the last slash. Both "/b" and a bare "b" give "/", so the result is never empty
// and can be joined with "/" and a name.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string currentLibrary() { return szCurBibName; }
// The buffer is zeroed first and at most kPathBytes - 1 bytes are copied, so the name stays
// null-terminated; a longer path is cut.
void setCurrentLibrary(const std::string& path)
{
    std::memset(szCurBibName, 0, kPathBytes);
    std::memcpy(szCurBibName, path.data(), std::min(path.size(), kPathBytes - 1));
}

// Empties the loaded entry and its flag. It touches neither dwCurObjectOffset nor the well's
// image, so a caller that wants the panel to follow must also call showWell, loadRow or
// ObjectBib_Object_ObjectLoadList.
void releaseEntry()
{
    ob = BIBOBJECT{};
    bObjectLoaded = 0;
}

// The first selected row as an index into g_rows, or -1 when nothing is selected or the list
// control is missing. Callers use the result as an index, so they must rule out -1 first.
int selectedRow()
{
    ControlRef l = ctl("BLst");
    if (!l)
        return -1;
    const std::vector<int> rows = plat::ListSelectedRows(l);
    return rows.empty() ? -1 : rows.front();
}

// The well's image: the loaded entry's picture, or the entry drawn under its point of view when it has none.
plat::PixelMap* g_wellImage = nullptr;
// Tells paintWell whether g_wellImage came from the entry's stored picture, which earns the "pict"
// mark, or was drawn from its model.
bool g_wellIsPicture = false;

// Paints from the image showWell prepared and reads nothing from the file. Without an image it
// writes text instead: the entry's name when one is loaded, otherwise string 399.
void paintWell(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    plat::SetFillColour(ctx, plat::Colour{1, 1, 1, 1});
    plat::FillRect(ctx, plat::RectF{0, 0, w, h});
    if (!bObjectLoaded || !g_wellImage) {
        plat::SetFillColour(ctx, plat::Colour{0.35, 0.35, 0.35, 1});
        plat::SetFont(ctx, "Lucida Grande", 11);
        plat::DrawTextInBox(ctx, plat::RectF{4, h / 2 - 8, w - 4, h / 2 + 8}, bObjectLoaded ? ob.rec.name : LS(399),
                            1);
    } else {
        const int pw = plat::PixelMapWidth(g_wellImage), ph = plat::PixelMapHeight(g_wellImage);
        plat::DrawPixelMap(ctx, g_wellImage, ObjectBib_FitPicture(pw, ph, int(w), int(h)));
        if (g_wellIsPicture) {
            plat::SetFillColour(ctx, plat::Colour{0, 0, 0, 1});
            plat::SetFont(ctx, "Geneva", 9);
            plat::DrawText(ctx, 2, h - 3, "pict");
        }
    }
    // Half-pixel coordinates centre the one-unit line on the outermost pixels, so the frame is not
    // spread over two rows of pixels.
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::StrokeRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
}

// Rebuilds the well's image from ob and asks for a repaint. It has to run after each change of ob
// or bObjectLoaded that should be seen, since paintWell draws the image kept here.
void showWell()
{
    // The image belongs to this panel: the old one is disposed of and the pointer cleared before
    // any return, so a missing control cannot leave a dangling pointer behind.
    if (g_wellImage)
        plat::DisposePixelMap(g_wellImage);
    g_wellImage = nullptr;
    g_wellIsPicture = false;
    ControlRef w = ctl("BWel");
    if (!w)
        return;
    if (bObjectLoaded) {
        g_wellImage = ObjectBib_PictureImage(ob);
        g_wellIsPicture = g_wellImage != nullptr;
        // No picture came from the entry, so its model is drawn at the well's present size.
        // g_wellIsPicture was set before this step and stays false for such an image.
        if (!g_wellImage) {
            const plat::Rect b = plat::GetControlBounds(w);
            g_wellImage = ObjectBib_DrawEntry(ob, b.right - b.left, b.bottom - b.top);
        }
    }
    plat::InvalidateControl(w);
}

// Brings the list control in line with g_rows. A row number in the control is used everywhere as
// an index into g_rows, so this must follow each change to the rows and keep their order.
void fillList()
{
    ControlRef l = ctl("BLst");
    if (!l)
        return;
    // Rows are taken off from the end, so no remaining row changes its number while the list is
    // emptied.
    while (plat::ListRowCount(l) > 0)
        plat::ListDeleteRow(l, plat::ListRowCount(l) - 1);
    for (const BIBLISTENTRY& r : g_rows)
        plat::ListInsertRow(l, -1, {r.name});
}

// Marks a row without loading its entry; callers pair it with loadRow. A row out of range, such as
// the -1 for "none", is ignored.
void selectRow(int row)
{
    ControlRef l = ctl("BLst");
    if (!l || row < 0 || row >= plat::ListRowCount(l))
        return;
    plat::ListSetRowSelected(l, row, true);
}

// Makes the row's entry the loaded one, reading it from the file at the row's offset, and
// refreshes the well. A row out of range leaves nothing loaded, with offset 0 standing for "no
// entry".
void loadRow(int row)
{
    // The former entry is dropped before anything else, so neither an invalid row nor the read
    // below starts from its data.
    releaseEntry();
    if (row < 0 || row >= int(g_rows.size())) {
        dwCurObjectOffset = 0;
        showWell();
        return;
    }
    dwCurObjectOffset = g_rows[size_t(row)].offset;
    ObjectBib_ObjectGet(currentLibrary(), &ob, dwCurObjectOffset, false);
    showWell();
}

// Refills the popup in the order of g_libraries, which chooseLibrary relies on when it turns the
// popup's value back into an index.
void fillPopup(int chosen)
{
    ControlRef p = ctl("BBib");
    if (!p)
        return;
    plat::RemovePopupItems(p, 0, -1);
    for (const std::string& l : ObjectBib_LibraryLabels(g_libraries))
        plat::AddPopupItem(p, l);
    // Popup values count from 1, so library 0 is value 1, and a `chosen` of -1 gives 0, no item.
    plat::SetControlValue(p, chosen + 1);
}

// Writes the extraction settings into the panel; ObjectBib_Object_GetValue is the way back. The
// fields of both must stay in the same order: three scales, then three rotations.
void showSettings()
{
    if (ControlRef c = ctl("BOnS"))
        plat::SetControlValue(c, bExtractOnSel);
    if (ControlRef c = ctl("BCnv"))
        plat::SetControlValue(c, bExtractUnit);
    // Rotations are turned from radians to degrees here, scales go out unchanged.
    const float values[6] = {flScaleX, flScaleY, flScaleZ, float(flRotX * kRadToDeg), float(flRotY * kRadToDeg),
                             float(flRotZ * kRadToDeg)};
    const char* fields[6] = {"BScX", "BScY", "BScZ", "BRoX", "BRoY", "BRoZ"};
    for (int i = 0; i < 6; ++i)
        if (ControlRef c = hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(fields[i]), 0) : nullptr)
            Edit_SetFloatCtrl(c, values[i], 0, -1);
}

// Shows or hides the name field with its label and two buttons. Closing also forgets the pending
// command, so a later confirmation finds g_edit at 0 and does nothing but close the zone again.
void editZone(bool open)
{
    for (const char* sig : {"BNam", "Bok_", "BCan", "BNmL"})
        if (ControlRef c = hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0) : nullptr)
            plat::ShowControl(c, open);
    if (!open)
        g_edit = 0;
}

// Signals a name that cannot be taken. The edit zone is left open, so the user can correct the
// name and confirm again.
void refuse()
{
    Sound(1);
    UTIL_ShakeWindow(hwndObjectManager);
    UTIL_BlinkField(hwndObjectManager, ctl("BNam"), 5);
}

// Checks that the current library can be opened for reading before a command works on it. The
// handle is closed at once, since the commands open the file by its path themselves.
bool libraryOpens()
{
    int16_t err = 0;
    plat::FileHandle h = plat::FileOpen(currentLibrary(), plat::OpenMode::Read, &err);
    if (!h) {
        Sound(1);
        return false;
    }
    plat::FileClose(h);
    return true;
}

std::string nameOfObject(const OBJECT& o) { return Object_NameUtf8(o); }

std::vector<std::string> rowNames()
{
    std::vector<std::string> names;
    for (const BIBLISTENTRY& r : g_rows)
        names.push_back(r.name);
    return names;
}

// Exact comparison, letter case included, unlike the searches. `exceptRow` leaves out the row
// being renamed; -1 leaves out none.
bool nameInLibrary(const std::string& name, int exceptRow)
{
    for (size_t i = 0; i < g_rows.size(); ++i)
        if (int(i) != exceptRow && g_rows[i].name == name)
            return true;
    return false;
}

// Prefix test ignoring letter case. An empty text matches each name, which is why endEdit turns
// empty text away before it searches.
bool beginsWith(const std::string& name, const std::string& text)
{
    return name.size() >= text.size() && strncasecmp(name.c_str(), text.c_str(), text.size()) == 0;
}

// Prepares the edit zone for a command: picks the proposed name, the button's title and whether
// the name can be typed. Nothing is carried out until endEdit. When the command has nothing to
// work on, it beeps and leaves the zone as it was.
void beginEdit(int command)
{
    std::string text;
    const int row = selectedRow();
    switch (command) {
    case 1037:
    case 1038:
        break;
    case 1041:
    case 1042:
        if (row < 0) {
            Sound(1);
            return;
        }
        text = g_rows[size_t(row)].name;
        // The name is already in the list, so the check yields the next numbered one: "Tree"
        // beside "Tree#3" is proposed as "Tree#4".
        if (command == 1041)
            text = ObjectBib_ObjectCheckName(text, rowNames());
        break;
    case 1039: {
        bool any = false;
        int layers = 0;
        // Counts the layers holding selected points. A name can be borrowed from an object only
        // when the selection lies in a single layer; otherwise "OBJ" is the starting point.
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s]->selNode.iNb > 0)
                any = true, ++layers;
        if (!any) {
            Sound(1);
            return;
        }
        text = "OBJ";
        int slot = 0, index = 0;
        // The object's own name is used when exactly one object is reported, and its slot and
        // index are checked before they are used on pLayer.
        if (layers == 1 && Object_ObjectFlagBySelection(1, &slot, &index, 1) == 1 && pLayer[slot] && index >= 0 &&
            index < pLayer[slot]->iNbObject)
            text = Object_NameUtf8(pLayer[slot]->pObject[index]);
        text = ObjectBib_ObjectCheckName(text, rowNames());
        break;
    }
    default:
        return;
    }
    g_edit = command;
    editZone(true);
    // Pairs of command and string number for the confirming button, hence the step of 2 below. For
    // 1042 the string 614 is taken in place of its paired number.
    const int titles[] = {1037, 403, 1038, 404, 1039, 400, 1041, 402, 1042, 401};
    for (int i = 0; i < 10; i += 2)
        if (titles[i] == command)
            if (ControlRef ok = ctl("Bok_"))
                plat::SetControlText(ok, command == 1042 ? std::string(LS(614)) : std::string(LS(titles[i + 1])));
    if (ControlRef f = ctl("BNam")) {
        plat::SetControlText(f, text);
        // For 1042 the field just shows which entry will go, so it is disabled and gets no
        // keyboard focus.
        plat::EnableControl(f, command != 1042);
        if (command != 1042) {
            plat::SetKeyboardFocus(hwndObjectManager, f);
            plat::SetControlSelection(f, -1, -1);
        }
    }
}

// Deletes the row's entry from the file and the row; the offsets behind it follow. 0 on success.
int deleteRow(int row)
{
    // The file is changed first and the row afterwards, so a failed deletion leaves g_rows
    // matching the file. The list control is not refreshed here; the caller does that.
    uint32_t removed = 0;
    const uint32_t offset = g_rows[size_t(row)].offset;
    if (ObjectBib_ObjectDelete(currentLibrary(), offset, &removed) != 0)
        return 1;
    g_rows.erase(g_rows.begin() + row);
    // Entries behind the removed one move forward by its size. With rows at 1000, 1400 and 2000,
    // removing the first with 400 bytes leaves 1000 and 1600.
    for (BIBLISTENTRY& r : g_rows)
        if (r.offset > offset)
            r.offset -= removed;
    return 0;
}

// The row's entry replaced by `e`, which goes to the end of the file in one safe rewrite (a failure loses
// nothing) and to the end of the list, selected and loaded. False when the library could not be written.
bool replaceRow(int row, BIBOBJECT e)
{
    // The old entry is read before the rewrite because its length, needed to correct the other
    // offsets, can no longer be read afterwards.
    BIBOBJECT old;
    const uint32_t offset = g_rows[size_t(row)].offset;
    if (!ObjectBib_ObjectGet(currentLibrary(), &old, offset, true))
        return false;
    const uint64_t length = Bib_EntryLength(old);  // what leaves the file
    // An offset of 0 means the write failed; the rows and the loaded entry are still untouched at
    // that point.
    const uint32_t at = ObjectBib_ObjectReplace(currentLibrary(), offset, e);
    if (at == 0)
        return false;
    g_rows.erase(g_rows.begin() + row);
    for (BIBLISTENTRY& r : g_rows)
        if (r.offset > offset)
            r.offset -= uint32_t(length);
    // The row copies the name before `e` is moved into ob, and `at` is stored as returned: it must
    // not pass through the correction above, which is for entries that were already there.
    g_rows.push_back({at, e.rec.name});
    ob = std::move(e);
    bObjectLoaded = 1;
    dwCurObjectOffset = at;
    fillList();
    selectRow(int(g_rows.size()) - 1);
    return true;
}

// The first of the rows [from, to) whose name begins with the text (letter case aside), -1 when none.
int findRow(const std::string& text, int from, int to)
{
    // `from` may be negative and `to` larger than the list; both are held to the rows that exist.
    for (int r = std::max(from, 0); r < to && r < int(g_rows.size()); ++r)
        if (beginsWith(g_rows[size_t(r)].name, text))
            return r;
    return -1;
}

// Finds the next entry whose name begins with the text: in the rows after the chosen one, then in the other
// libraries of the popup (after the current one, wrapping), then in the current library's rows before the chosen
// one. The library holding it becomes current with the entry chosen; with none found, one beep.
void searchAll(const std::string& text)
{
    // With no row selected this is -1, so the first search starts at row 0 and covers the whole
    // current library.
    const int row = selectedRow();
    int r = findRow(text, row + 1, int(g_rows.size()));
    if (r >= 0) {
        selectRow(r);
        loadRow(r);
        return;
    }
    const std::string start = currentLibrary();
    int current = -1;
    for (size_t i = 0; i < g_libraries.size(); ++i)
        if (g_libraries[i] == start)
            current = int(i);
    if (current < 0)
        return;
    const int n = int(g_libraries.size());
    // Starts behind the current library and wraps, leaving the current one out: with 3 libraries
    // and current 2, the order is 0, then 1.
    for (int k = 1; k < n; ++k) {
        const int lib = (current + k) % n;
        std::vector<BIBLISTENTRY> entries;
        ObjectBib_ListEntries(g_libraries[size_t(lib)], &entries);
        for (const BIBLISTENTRY& e : entries)
            if (beginsWith(e.name, text)) {
                setCurrentLibrary(g_libraries[size_t(lib)]);
                if (ControlRef p = ctl("BBib"))
                    plat::SetControlValue(p, lib + 1);
                releaseEntry();
                // ObjectBib_Object_ObjectLoadList selects the row whose offset equals
                // dwCurObjectOffset, so setting it first is what makes the found entry the chosen
                // one.
                dwCurObjectOffset = e.offset;
                ObjectBib_Object_ObjectLoadList();
                return;
            }
    }
    // The rows before the chosen one come last, completing the circle. With row 0 or none chosen
    // there are none left to look at.
    r = row > 0 ? findRow(text, 0, row) : -1;
    if (r >= 0) {
        selectRow(r);
        loadRow(r);
        return;
    }
    Sound(1);
}

// 1043: the chosen entry stored again with parts of the current point of view (chosen in the sheet) and without
// its picture; it moves to the end of the library.
void newPointOfView()
{
    const int row = selectedRow();
    if (row < 0 || !pCurPov)
        return;
    // The sheet returns the groups of values to take over; 0 means none, and the entry stays as it
    // is.
    const int groups = Povupd_DialogMain(hwndObjectManager, POVGROUP_LAYERS);
    if (groups == 0)
        return;
    BIBOBJECT e;
    if (!ObjectBib_ObjectGet(currentLibrary(), &e, g_rows[size_t(row)].offset, false)) {
        Sound(1);
        return;
    }
    uint8_t stored[kPovSize];
    POV_ToStored(e.rec.pov, stored);
    // The live view starts as a copy of the current one, then the entry's stored values are laid
    // over it, so anything the stored form does not set has a defined value. Pov_Update then works
    // on the chosen groups.
    POV live = *pCurPov;
    POV_StoredToLive(stored, live);
    Pov_Update(&live, *pCurPov, nullptr, groups);
    // Copied before POV_FromStored overwrites the record, so that the layer fields and value260
    // can be put back below. They describe the stored entry, not the current view.
    const POVREC kept = e.rec.pov;
    POV_LiveToStored(live, nullptr, stored);
    POV_FromStored(stored, e.rec.pov);
    e.rec.pov.layerCount = kept.layerCount;
    e.rec.pov.layerListSlot = kept.layerListSlot;
    e.rec.pov.value260 = kept.value260;
    // The kind of view goes with the camera: it is taken from the last view shown when that group
    // was chosen, otherwise the entry keeps its own.
    e.rec.pov.viewKind = (groups & POVGROUP_CAMERA) ? iLastShow : kept.viewKind;
    // The stored picture shows the former point of view, so it is removed; the well then draws the
    // entry from its model.
    ObjectBib_SetPicture(&e, {}, 0, 0);
    // replaceRow leaves the well alone, so it is refreshed here once the new entry is loaded.
    if (replaceRow(row, std::move(e)))
        showWell();
}

// 1045: every entry shown in the well in turn, then the one chosen before again.
void showEveryEntry()
{
    // Needs a loaded entry to start with, as the command ends by going back to the chosen one.
    if (!bObjectLoaded) {
        Sound(1);
        return;
    }
    const int before = selectedRow();
    // The number of rows is read again on each pass, since the events handled inside the loop may
    // change the list.
    for (int r = 0; r < int(g_rows.size()); ++r) {
        selectRow(r);
        loadRow(r);
        plat::ProcessPendingEvents();  // the well paints this entry
    }
    releaseEntry();
    selectRow(before);
    loadRow(before);
}

// Finishes the edit zone: code 26 confirms, any other code cancels. Within the switch, `break`
// leads to the closing of the zone at the end, while `return` keeps it open for another try or the
// next match.
void endEdit(int code)
{
    ControlRef f = ctl("BNam");
    std::string text = f ? plat::GetControlText(f) : std::string();
    if (text.size() > kBibNameLen - 1)
        text.resize(kBibNameLen - 1);
    const int row = selectedRow();
    if (code != 26) {
        editZone(false);
        return;
    }
    switch (g_edit) {
    case 1037: {
        if (text.empty() || row < 0)
            break;
        const int n = int(g_rows.size());
        // Goes round the other rows of this library once, starting behind the chosen one: with 5
        // rows and row 3 chosen it tests 4, 0, 1, 2.
        for (int k = 1; k < n; ++k) {
            const int r = (row + k) % n;
            if (beginsWith(g_rows[size_t(r)].name, text)) {
                selectRow(r);
                loadRow(r);
                return;  // the zone stays open: confirming again finds the next one
            }
        }
        Sound(1);
        return;
    }
    case 1038:
        if (text.empty())
            break;
        searchAll(text);
        return;  // the zone stays open: confirming again finds the next one
    case 1039: {
        // Unlike a search, storing refuses an empty name with a signal, and a name already used in
        // this library too.
        if (text.empty() || nameInLibrary(text, -1)) {
            refuse();
            return;
        }
        BIBOBJECT e;
        if (!ObjectBib_MakeEntryFromSelection(text.c_str(), &e)) {
            Sound(1);
            break;
        }
        const uint32_t at = ObjectBib_ObjectAdd(currentLibrary(), e);
        if (at == 0)
            break;  // reported; the list stays as it was
        // `e` is empty of use after the move, so the new row takes its name from ob. The offset is
        // the one the file reported for the added entry.
        ob = std::move(e);
        bObjectLoaded = 1;
        dwCurObjectOffset = at;
        g_rows.push_back({at, ob.rec.name});
        fillList();
        selectRow(int(g_rows.size()) - 1);
        showWell();
        break;
    }
    case 1041: {
        if (text.empty() || row < 0) {
            if (row < 0)
                Sound(1);
            break;
        }
        // An unchanged name closes the zone without rewriting the library.
        if (text == g_rows[size_t(row)].name)
            break;
        // The comparison is exact, so changing just the letter case of a name is accepted.
        if (nameInLibrary(text, row)) {
            refuse();
            return;
        }
        BIBOBJECT e;
        if (!ObjectBib_ObjectGet(currentLibrary(), &e, g_rows[size_t(row)].offset, false))
            break;
        if (!ObjectBib_Object_UpdateObjectNameInBloc(&e, text.c_str()))
            break;
        // A renamed entry is rewritten through replaceRow, so it moves to the end of the file and
        // of the list and stays selected there.
        if (!replaceRow(row, std::move(e)))
            break;
        showWell();
        break;
    }
    case 1042: {
        if (row < 0)
            break;
        if (deleteRow(row) != 0)
            break;
        releaseEntry();
        fillList();
        if (!g_rows.empty()) {
            // The same index now holds the entry that followed the deleted one. Deleting the last
            // of 4 rows leaves 3, so index 3 is out of range and row 0 is chosen.
            const int next = row < int(g_rows.size()) ? row : 0;
            selectRow(next);
            loadRow(next);
        }
        // Needed when the library has become empty: no loadRow ran, and the well would still show
        // the deleted entry.
        showWell();
        break;
    }
    default:
        break;
    }
    editZone(false);
}

// Puts the loaded entry into the current layer with the settings as they stand in the panel. A
// field that cannot be read stops it before the drawing is touched.
void extract()
{
    if (!bObjectLoaded) {
        Sound(1);
        return;
    }
    if (!ObjectBib_Object_GetValue())
        return;
    ObjectBib_ObjectExtract(pLayerCur, false);
    Tavrel_DestroyScene(&tvScene, 0);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// 1047 every entry into a layer of its own, 1048 every entry into the current layer.
void extractAll(bool ownLayers)
{
    if (g_rows.empty() || !ObjectBib_Object_GetValue())
        return;
    releaseEntry();
    LAYER* keep = pLayerCur;
    LAYER* first = nullptr;
    // With one shared target a single undo step is recorded before the first entry; with own
    // layers one is recorded for each layer as it is created.
    if (!ownLayers && pLayerCur)
        Undo_AddToUndo(pLayerCur->iNum, 1, 630, 1, UNDO_ALL);
    // The setting is remembered and set again before each extraction, so all entries are placed
    // alike even if an extraction changes it.
    const bool onSel = bExtractOnSel == 1;
    for (const BIBLISTENTRY& r : g_rows) {
        // Entries are read straight into ob while dwCurObjectOffset stays put. The loadRow(0)
        // after the loop brings entry, offset and well together again.
        if (!ObjectBib_ObjectGet(currentLibrary(), &ob, r.offset, false))
            break;
        LAYER* target = pLayerCur;
        if (ownLayers) {
            target = LAY_Create(-1, 1, 1);
            if (!target) {
                // When no further layer can be created, the former current layer is put back and
                // the loop ends. Layers already filled stay, and the first of them still becomes
                // current below.
                pLayerCur = keep;
                break;
            }
            if (!first)
                first = target;
            Undo_AddToUndo(target->iNum, 1, 563, 1, 0);
            std::memset(target->szName, 0, sizeof target->szName);
            // Limited by both sides: at most 39 bytes of the entry's name, and one byte less than
            // the layer's field. The zeroing before it supplies the terminating null.
            std::memcpy(target->szName, ob.rec.name, std::min(sizeof target->szName - 1, strnlen(ob.rec.name, 39)));
        }
        bExtractOnSel = onSel ? 1 : 0;
        ObjectBib_ObjectExtract(target, true);
    }
    releaseEntry();
    if (ownLayers && first)
        LAY_ChangeCur(first, 1);
    if (!g_rows.empty()) {
        selectRow(0);
        loadRow(0);
    }
    if (ownLayers) {
        ObjectManager_OnCommand(0, 1);  // the objects panel
        Command_Post(327);
    }
    Tavrel_DestroyScene(&tvScene, 0);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// 1049: every entry of the library removed, its header kept.
void purge()
{
    const std::string path = currentLibrary();
    std::vector<BIBLISTENTRY> entries;
    // Nothing is listed, so the file is not rewritten.
    if (ObjectBib_ListEntries(path, &entries) == 0)
        return;
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    // A file shorter than its header is left alone; otherwise the resize below would lengthen it
    // with zeros instead of cutting it.
    if (!plat::ReadWholeFile(path, bytes, &err) || bytes.size() < size_t(kBibHeaderSize))
        return;
    bytes.resize(kBibHeaderSize);
    if (!plat::WriteFileSafely(path, bytes.data(), bytes.size(), &err)) {
        UTIL_FileNotSaved(path, err, true);
        return;
    }
    releaseEntry();
    dwCurObjectOffset = 0;
    // The list is read again from the shortened file rather than just cleared, so the panel shows
    // what is really stored.
    ObjectBib_Object_ObjectLoadList();
}

// 1040: every fully selected root object stored as an entry of its own, under its name made unique.
void storeEveryObject()
{
    if (Object_ObjectFlagBySelection(0, nullptr, nullptr, 4) == 0)
        return;
    // ObjectBib_MakeEntryFromSelection works on the selection, so the selection is emptied and
    // then holds one object at a time. OBJ_MARK3 remembers the objects concerned and serves at the
    // end to select them again.
    Selection_Free(nullptr);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        for (int i = 0; i < l->iNbObject; ++i) {
            const OBJECT& o = l->pObject[i];
            if (!(o.wFlags & OBJ_ROOT) || !(o.wFlags & OBJ_MARK3))
                continue;
            // The row names are gathered anew for each object, so names stored a moment ago count
            // as well: two objects called "Leg" become "Leg" and "Leg#1".
            const std::string name = ObjectBib_ObjectCheckName(nameOfObject(o), rowNames());
            Selection_Free(nullptr);
            Object_AddToSelection(l, i, 0);
            BIBOBJECT e;
            if (!ObjectBib_MakeEntryFromSelection(name.c_str(), &e))
                continue;
            const uint32_t at = ObjectBib_ObjectAdd(currentLibrary(), e);
            if (at == 0)
                break;  // reported
            g_rows.push_back({at, e.rec.name});
        }
    }
    Selection_Free(nullptr);
    // Selects the marked objects again, so the user's objects are selected as before once the
    // storing is over.
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        for (int i = 0; i < pLayer[s]->iNbObject; ++i)
            if (pLayer[s]->pObject[i].wFlags & OBJ_MARK3)
                Object_AddToSelection(pLayer[s], i, 0);
    Selection_Draw(-1);
    fillList();
    if (!g_rows.empty()) {
        selectRow(int(g_rows.size()) - 1);
        loadRow(int(g_rows.size()) - 1);
    }
}

// 1044: every picture of the library removed; the rows behind each follow.
void removeEveryPicture()
{
    for (size_t r = 0; r < g_rows.size(); ++r) {
        BIBOBJECT head;
        // Each entry is read at its corrected offset, which is why the rows behind must be
        // adjusted before the loop goes on.
        if (!ObjectBib_ObjectGet(currentLibrary(), &head, g_rows[r].offset, true))
            break;
        if (!Bib_HasPicture(head))
            continue;
        const uint32_t length = Bib_PictureLength(head);
        if (!ObjectBib_ObjectBitmapDelete(currentLibrary(), g_rows[r].offset))
            break;
        // Rows up to r keep their offsets because the cut lies behind the start of entry r. If its
        // picture took 200 bytes, a following row at 1500 moves to 1300.
        for (size_t k = r + 1; k < g_rows.size(); ++k)
            g_rows[k].offset -= length;
    }
    // The loaded copy loses its picture as well, so that it agrees with the file and the well
    // draws the model.
    if (bObjectLoaded)
        ObjectBib_SetPicture(&ob, {}, 0, 0);
    showWell();
}

// Switches to the library chosen in the popup. The selection of the former library means nothing
// here, so the offset is reset and the first row gets chosen.
void chooseLibrary()
{
    ControlRef p = ctl("BBib");
    const int item = p ? plat::GetControlValue(p) - 1 : -1;
    if (item < 0 || item >= int(g_libraries.size()))
        return;
    FSRef library{};
    UTIL_SetFSRef(&library, g_libraries[size_t(item)]);
    // The library's file can no longer be reached: it is taken off the list, and the popup is
    // rebuilt around the library that was current until now.
    if (!UTIL_FSRefIsValid(&library)) {
        g_libraries.erase(g_libraries.begin() + item);
        Sound(1);
        ObjectBib_BibCreateOpen(0, 0);
        return;
    }
    UTIL_PathNameFromFSRef(&library, szCurBibName, int(kPathBytes));
    releaseEntry();
    dwCurObjectOffset = 0;
    ObjectBib_Object_ObjectLoadList();
}

}  // namespace

int ObjectBib_ObjectLoaded() { return bObjectLoaded & 1; }

std::vector<std::string> ObjectBibTab_Rows() { return rowNames(); }

std::string ObjectBib_ObjectCheckName(const std::string& candidate, const std::vector<std::string>& rows)
{
    // Names are kept as written: a cut falls between two letters.
    std::string name = plat::CutUtf8(candidate, kBibNameLen - 1);
    if (rows.empty())
        return name;
    // The name without any number, so numbers do not pile up: with "Tree#2" taken, the base is
    // "Tree" and the result "Tree#3", not "Tree#2#1".
    const std::string base = name.substr(0, name.find('#'));
    bool taken = false;
    long most = 0;
    for (const std::string& r : rows) {
        // The candidate is returned unchanged when no row has exactly this name. Otherwise the
        // result takes one more than the highest number found behind the same base: rows "Tree",
        // "Tree#2" and "Tree#7" give "Tree#8".
        taken = taken || r == name;
        const size_t hash = r.find('#');
        if (hash != std::string::npos && r.compare(0, hash, base) == 0 && hash == base.size())
            most = std::max(most, std::strtol(r.c_str() + hash + 1, nullptr, 10));
    }
    if (!taken)
        return name;
    char out[96];
    std::snprintf(out, sizeof out, "%s#%li", base.c_str(), most + 1);
    return plat::CutUtf8(out, kBibNameLen - 1);
}

// Lists the libraries lying directly in a folder, as full paths. Subfolders are not entered.
std::vector<std::string> ObjectBib_BibAddFromSameFolder(const std::string& folder)
{
    std::vector<std::string> out;
    for (const std::string& name : plat::ListFolder(folder)) {
        if (name.empty() || name[0] == '.')
            continue;  // hidden
        const std::string path = folder + "/" + name;
        struct stat st;
        // lstat looks at the link itself, so links fail the regular-file test; 0111 covers the
        // execute bits of owner, group and others.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111))
            continue;  // links, folders, devices and programs are not libraries
        const size_t dot = name.find_last_of('.');
        // The extension decides first, ignoring letter case. The file's type and creator are asked
        // for just when it does not match.
        bool library = dot != std::string::npos && strcasecmp(name.c_str() + dot + 1, szBibExtension) == 0;
        uint32_t type = 0, creator = 0;
        if (!library && plat::GetFileTypeCreator(path, &type, &creator))
            library = type == kTypeCSRT && (creator == kCreatorQZR1 || creator == kBibCreator);
        if (library)
            out.push_back(path);
    }
    return out;
}

namespace {

// Whether two paths name one file: the same path, or the same file reached another way (a linked folder, "..").
bool sameLibrary(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    // stat follows links, so equal device and inode numbers mean one file even when the paths
    // differ. If either file cannot be reached, the two count as different.
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

// Returns the libraries without duplicates and without those whose release cannot be used, in
// their former order; the first path to a file is the one kept. `keepIndex` receives the place of
// `keep` in the result, -1 when it is not there, and must not be null.
std::vector<std::string> ObjectBib_BibPurge(const std::vector<std::string>& libraries, const std::string& keep,
                                            int* keepIndex)
{
    std::vector<std::string> out;
    for (const std::string& l : libraries) {
        // A library listed twice (found in its folder and added as the current one) stays once; two libraries
        // that only share a file name both stay.
        bool seen = false;
        for (const std::string& o : out)
            seen = seen || sameLibrary(o, l);
        if (seen)
            continue;
        // A library of this release is left out of the result, and the user is shown its header's
        // fields.
        if (ObjectBib_LibraryRelease(l) == 2) {
            BIBHEADER h;
            ObjectBib_ReadHeader(l, &h);
            // The library's file name as written; the program's words and the header's fields are Mac Roman.
            std::string text = UTIL_ShownParamText(LS(3991), plat::PathDisplayText(fileName(l)));
            // Pairs of label string and value. The header's text fields may fill their whole array
            // without a terminating null, so strnlen bounds each read.
            const std::pair<int, std::string> fields[] = {
                {3992, std::to_string(h.size)},
                {3993, std::string(h.date, strnlen(h.date, sizeof h.date))},
                {3994, std::string(h.creator, strnlen(h.creator, sizeof h.creator))},
                {3995, std::string(h.comment, strnlen(h.comment, sizeof h.comment))}};
            for (const auto& [label, value] : fields)
                text += "\n\t" + UTIL_MacRomanToUtf8((std::string(LS(label)) + ": " + value).c_str());
            MessageBoxText(hwndMain, text + "\n" + UTIL_MacRomanToUtf8(LS(3996)), UTIL_MacRomanToUtf8(LS(396)), 1);
            continue;
        }
        out.push_back(l);
    }
    *keepIndex = -1;
    // The library asked for stays current, whatever other library shares its file name.
    for (size_t i = 0; i < out.size() && *keepIndex < 0; ++i)
        if (sameLibrary(out[i], keep))
            *keepIndex = int(i);
    return out;
}

// Labels in the same order as the paths given, one for each. For "/a/x/T", "/b/x/T" and "/c/y/T"
// they are "T (/a/x)", "T (/b/x)" and "T (y)"; a file name found once stands alone.
std::vector<std::string> ObjectBib_LibraryLabels(const std::vector<std::string>& libraries)
{
    std::vector<std::string> out;
    for (const std::string& l : libraries) {
        const std::string name = fileName(l), folder = folderOf(l), folderName = fileName(folder);
        bool nameShared = false, folderNameShared = false;
        for (const std::string& o : libraries)
            if (o != l && fileName(o) == name) {
                nameShared = true;
                folderNameShared = folderNameShared || fileName(folderOf(o)) == folderName;
            }
        // Libraries of one file name are told apart by their folder's name, or its whole path when that is shared
        // too.
        out.push_back(plat::PathDisplayText(!nameShared ? name : name + " (" + (folderNameShared ? folder : folderName) + ")"));
    }
    return out;
}

// Rebuilds the popup and the list around a library. With `ask` the user picks the file, and
// `create` 1 makes a new one; without it the current library is used. Returns 0, with the current
// library unchanged, when the dialog is cancelled or the new file cannot be created.
int ObjectBib_BibCreateOpen(int create, int ask)
{
    std::string path = currentLibrary();
    if (ask) {
        plat::FileDialogSpec spec;
        spec.save = create == 1;
        spec.prompt = create == 1 ? LS(398) : LS(397);
        spec.kinds = {{LS(735), {szBibExtension}}};
        if (!path.empty())
            spec.directory = folderOf(path);
        if (create == 1)
            spec.proposedName = std::string("*.") + szBibExtension;
        const plat::FileDialogResult r = plat::RunFileDialog(spec);
        if (!r.accepted || r.path.empty())
            return 0;
        path = r.path;
        if (create == 1) {
            const size_t dot = fileName(path).find_last_of('.');
            // The extension is added to a name without a dot; a name that has one is kept as
            // typed.
            if (dot == std::string::npos)
                path += std::string(".") + szBibExtension;
            if (!ObjectBib_CreateLibrary(path))
                return 0;
        }
        setCurrentLibrary(path);
    }
    std::vector<std::string> found;
    if (!path.empty() && plat::FileExists(path)) {
        found = ObjectBib_BibAddFromSameFolder(folderOf(path));
        // The library itself is added even though its folder was just searched, because the search
        // passes over links and files with other extensions. ObjectBib_BibPurge removes the
        // duplicate.
        found.push_back(path);
    }
    // Libraries from folders opened earlier stay in the popup; the new finds are placed behind
    // them.
    std::vector<std::string> all = g_libraries;
    all.insert(all.end(), found.begin(), found.end());
    int keep = -1;
    g_libraries = ObjectBib_BibPurge(all, path, &keep);
    // The path as spelled in the list becomes current. searchAll compares the paths as text, so
    // another spelling of the same file would not be found there.
    if (keep >= 0)
        setCurrentLibrary(g_libraries[size_t(keep)]);
    fillPopup(keep);
    releaseEntry();
    // A library picked by the user opens at its first entry; without the dialog the entry at the
    // present offset stays chosen if it is still listed.
    if (ask)
        dwCurObjectOffset = 0;
    ObjectBib_Object_ObjectLoadList();
    return 1;
}

// Reads the rows of the current library again and chooses an entry: the one at dwCurObjectOffset,
// else the first. Callers set the offset beforehand to steer this. An empty library gives -1,
// which clears the well.
void ObjectBib_Object_ObjectLoadList()
{
    g_rows.clear();
    uint32_t damaged = 0;
    const int listed = ObjectBib_ListEntries(currentLibrary(), &g_rows, &damaged);
    if (listed == -1) {
        // "^0" stays for the file's name, shown as written.
        const std::string text = UTIL_ShownParamText(_ParamText(LS(3997), "^0", std::to_string(damaged).c_str()),
                                                     plat::PathDisplayText(fileName(currentLibrary())));
        plat::LogLine(text);
        MessageBoxText(hwndMain, text, UTIL_MacRomanToUtf8(LS(5)), 1);
    }
    fillList();
    int chosen = -1;
    for (size_t i = 0; i < g_rows.size(); ++i)
        if (g_rows[i].offset == dwCurObjectOffset)
            chosen = int(i);
    if (chosen < 0 && !g_rows.empty())
        chosen = 0;
    selectRow(chosen);
    loadRow(chosen);
}

// Takes the settings from the panel into the globals used for extraction. It returns 0 at the
// first field that does not hold an acceptable number, with the fields before it already taken
// over. Controls that are missing keep their former value.
int ObjectBib_Object_GetValue()
{
    if (ControlRef c = ctl("BOnS"))
        bExtractOnSel = plat::GetControlValue(c) == 1 ? 1 : 0;
    if (ControlRef c = ctl("BCnv"))
        bExtractUnit = plat::GetControlValue(c) == 1 ? 1 : 0;
    const char* fields[6] = {"BScX", "BScY", "BScZ", "BRoX", "BRoY", "BRoZ"};
    float* targets[6] = {&flScaleX, &flScaleY, &flScaleZ, &flRotX, &flRotY, &flRotZ};
    for (int i = 0; i < 6; ++i) {
        ControlRef c = hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(fields[i]), 0) : nullptr;
        if (!c)
            continue;
        double v = 0;
        if (!Edit_GetFloat(c, -1, &v, 0, 1))
            return 0;
        *targets[i] = float(i < 3 ? v : v * kDegToRad);
    }
    // The offset is matched to the selected row as well, 0 for none, so it agrees with the list
    // before an extraction or a drag.
    const int row = selectedRow();
    dwCurObjectOffset = row >= 0 && row < int(g_rows.size()) ? g_rows[size_t(row)].offset : 0;
    return 1;
}

// A press on the well drags the entry loaded ('PKOL', its stored form) with its picture under the pointer.
void wellPress(plat::Control* c, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t, void*)
{
    // Reading the settings comes last in the test, so a press that starts no drag leaves them
    // alone.
    if (kind != plat::PaneMouse::Down || button != 1 || !bObjectLoaded || !ObjectBib_Object_GetValue())
        return;
    ObjectBib__Object_OnDragStart(c);
}

// Connects the well and the list to their handlers, then fills the panel. The library comes last
// because loading it already selects a row and draws into the well.
void ObjectBib_Object_OnInitDialog()
{
    if (ControlRef w = ctl("BWel")) {
        plat::SetControlText(w, "");
        plat::SetUserPaneProcs(w, paintWell, wellPress, nullptr);
    }
    if (ControlRef l = ctl("BLst"))
        plat::ListSetRowDragOut(l, dragRow);
    showSettings();
    editZone(false);
    showWell();
    ObjectBib_BibCreateOpen(0, 0);
}

// Shows the settings again and reads the list afresh from the file; the folder search runs just
// when no library is known yet.
void ObjectBib_Object_OnTabSwitch()
{
    showSettings();
    if (g_libraries.empty())
        ObjectBib_BibCreateOpen(0, 0);
    else
        ObjectBib_Object_ObjectLoadList();
}

// Describes the well in words: "empty", or "picture 64x48" for a stored picture and "drawn 64x48"
// for a drawn model, with the image's size in pixels.
std::string ObjectBibTab_WellState()
{
    if (!bObjectLoaded || !g_wellImage)
        return "empty";
    return std::string(g_wellIsPicture ? "picture " : "drawn ") + std::to_string(plat::PixelMapWidth(g_wellImage)) +
           "x" + std::to_string(plat::PixelMapHeight(g_wellImage));
}

void ObjectBibTab_OnCommand(int id, int code)
{
    switch (id) {
    case 11:
        chooseLibrary();
        return;
    case 12: {
        // Code 2 from the list is sent on as command 1036, which extracts the loaded entry. Other
        // codes mean a changed selection.
        if (code == 2) {
            ForwardMessage(hwndObjectManager, kEventClassNTFY, kNTFY_Notify, 1036, 0, 0);
            return;
        }
        const int row = selectedRow();
        ControlRef x = ctl("BXtr");
        if (x)
            plat::EnableControl(x, row >= 0);
        loadRow(row);
        return;
    }
    case 14:
    case 15:
        ObjectBib_BibCreateOpen(id == 15 ? 1 : 0, 1);
        return;
    case 16:
    case 1036:
        extract();
        return;
    case 17:
        if (ControlRef c = ctl("BCnv"))
            bExtractUnit = plat::GetControlValue(c) == 1 ? 1 : 0;
        return;
    case 18:
        if (ControlRef c = ctl("BOnS"))
            bExtractOnSel = plat::GetControlValue(c) == 1 ? 1 : 0;
        return;
    case 26:
    case 27:
        endEdit(id);
        return;
    case 1037:
    case 1038:
    case 1039:
    case 1041:
    case 1042:
        if (!libraryOpens())
            return;
        // The edit zone belongs to the library panel, so that panel is brought up before the zone
        // opens.
        if (iCurrentPanel != 1)
            ObjectManager_OnCommand(0, 2);
        beginEdit(id);
        return;
    case 1040:
        if (libraryOpens())
            storeEveryObject();
        return;
    case 1043:
        newPointOfView();
        return;
    case 1044:
        if (libraryOpens())
            removeEveryPicture();
        return;
    case 1045:
        if (libraryOpens())
            showEveryEntry();
        return;
    case 1046: {
        // Type-to-select: the next row whose name begins with the character.
        const int n = int(g_rows.size());
        if (n == 0)
            return;
        const int from = selectedRow();
        const std::string key(1, char(code));
        for (int k = 1; k <= n; ++k) {
            // The added n keeps the sum from going below zero when nothing is selected. With 4
            // rows and row 2 selected the order is 3, 0, 1, 2, so the selected row is tried last
            // and typing the same letter steps through the matches.
            const int r = (from + k + n) % n;
            if (beginsWith(g_rows[size_t(r)].name, key)) {
                selectRow(r);
                loadRow(r);
                return;
            }
        }
        return;
    }
    case 1047:
    case 1048:
        extractAll(id == 1047);
        return;
    case 1049:
        purge();
        return;
    default:
        return;
    }
}

namespace {

// Drags the loaded entry with the well's picture under the pointer, the entry's record (`recordOnly`) or its whole
// stored form under `flavour`. An entry without a picture gets one of the well's size for the drag (so that what it
// becomes on a desk shows it), dropped again afterwards.
void dragLoadedEntry(ControlRef well, uint32_t flavour, bool recordOnly)
{
    const plat::Rect b = plat::GetControlBounds(well);
    // Kept so that the record can be put back after the drag, since making a picture changes it.
    const OBJECTBIBREC stored = ob.rec;
    const uint32_t offset = dwCurObjectOffset;
    // True when the entry had no picture and one was made. The size is at least 1 by 1, whatever
    // the well's bounds. This comes before the serializing so that the payload already describes
    // the picture.
    const bool madePicture = !Bib_HasPicture(ob) &&
                             ObjectBib_ObjectCreatePicture(std::max(1, b.right - b.left), std::max(1, b.bottom - b.top), &ob);
    std::vector<uint8_t> payload = ObjectBib_ObjectSerialize(ob);
    // The stored form begins with the record, so cutting it to kBibEntrySize leaves exactly that
    // part.
    if (recordOnly)
        payload.resize(kBibEntrySize);
    UTIL_DragWithControlImage(hwndObjectManager, well, flavour, payload.data(), payload.size());
    // The temporary picture is removed after the drag, not earlier, because
    // ObjectBib_LoadedEntryOfRecord compares the dropped record with ob as it stood when dragged.
    // If another entry was loaded meanwhile, it must not receive the old record.
    if (madePicture && bObjectLoaded && dwCurObjectOffset == offset) {
        ob.rec = stored;
        ob.picture.clear();
    }
}

// A row of the list dragged out: the row's entry loaded (as its click does), then its record ('BOBJ', the stored
// 504 bytes) dragged; the receivers take the entry's part from the loaded entry that record names.
void dragRow(int row)
{
    if (row < 0 || row >= int(g_rows.size()) || !hwndObjectManager)
        return;
    // An entry already loaded is not read again.
    if (!bObjectLoaded || dwCurObjectOffset != g_rows[size_t(row)].offset)
        loadRow(row);
    if (!bObjectLoaded || !ObjectBib_Object_GetValue())
        return;
    // An entry without a model has nothing to place, so the drag is refused with a beep.
    if (ob.model.empty()) {
        Sound(1);
        return;
    }
    ControlRef well = ctl("BWel");
    if (!well)
        return;
    dragLoadedEntry(well, plat::FourCC("BOBJ"), true);
}

}  // namespace

// Drags the whole stored form from the well, whereas dragRow offers just the record.
void ObjectBib__Object_OnDragStart(ControlRef well)
{
    if (!bObjectLoaded || !well || !hwndObjectManager)
        return;
    if (ob.model.empty()) {
        Sound(1);
        return;
    }
    dragLoadedEntry(well, plat::FourCC("PKOL"), false);
}

// Checks whether a dropped record belongs to the loaded entry, byte by byte against the start of
// its stored form, and copies the entry to `out` on a match. A null `out` asks for the check
// alone. Any other entry loaded since makes it fail.
bool ObjectBib_LoadedEntryOfRecord(const std::vector<uint8_t>& record, BIBOBJECT* out)
{
    if (!bObjectLoaded || record.size() != size_t(kBibEntrySize))
        return false;
    const std::vector<uint8_t> blob = ObjectBib_ObjectSerialize(ob);
    if (blob.size() < record.size() || !std::equal(record.begin(), record.end(), blob.begin()))
        return false;
    if (out)
        *out = ob;
    return true;
}

bool ObjectBib_DropRecordOnDrawing(const std::vector<uint8_t>& record)
{
    // The order matters: the entry is extracted only after the record has proved to be the loaded
    // entry's, so a foreign record leaves the drawing as it is.
    if (!pLayerCur || !ObjectBib_LoadedEntryOfRecord(record, nullptr) || !ObjectBib_ObjectExtract(pLayerCur, false))
        return false;
    Tavrel_DestroyScene(&tvScene, 0);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    // Put down where the next click says.
    Interactive_PlayScript(scriptTranslateBibObject, 1, 454, bPolish);
    return true;
}
