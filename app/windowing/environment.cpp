/*
 * Keeps the arrangement of toolbars, dialog bars, status bar, shortcuts, desks and palettes in a
 * file and brings it back. Saving runs from Environement_Capture, which copies the live state into
 * an EnvImage, to Environement_Serialize; loading runs from Environement_Parse to
 * Environement_Apply, which tears the present bars down and builds new ones. The parse finishes
 * before the apply starts, so a damaged file is refused without half an arrangement. Bars that
 * cannot be created wait in g_parked from an apply to the next capture. The menu list, the current
 * file and the chosen file are shared by the combo, the popup and the command handlers at the end.
 */
#include "windowing/environment.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "documents/byteorder.h"
#include "documents/intfrecords.h"
#include "managers/desk.h"
#include "managers/imagepool.h"
#include "model/bloc.h"
#include "panels/palette.h"
#include "display/scene.h"
#include "drawing/drawwin.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/accel.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/prefs.h"
#include "sculpt/subdivtool.h"
#include "shell/stock.h"
#include "viewpoints/pov.h"
#include "windowing/dialogbar.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

const char* const szEnvExtension = "env";

namespace {

// The first four bytes of a file. Environement_PopupCreate also looks for them to recognise files
// that have lost their type and creator.
constexpr char kMagic[4] = {'V', 'R', 'E', 'V'};
constexpr const char* kUserFile = "UserEnvV19_00.env";
constexpr const char* kTempFile = "Temp.env";
// Limits of the counts a file may give (far above what the program writes).
constexpr int32_t kMaxDocks = 16, kMaxBars = 256, kMaxItems = 1024, kMaxToolBars = 1024, kMaxButtons = 4096,
                  kMaxDeskObjects = 100000, kMaxPalettes = 4096;
// 64 MB for one object, tested before its bytes are copied.
constexpr uint32_t kMaxDeskObjectSize = 64u << 20;

// The descriptors of bars this program has no creator for: written back as they were read.
std::vector<EnvBar> g_parked;

// Full paths. Combo values count from 1, so value 1 is entry 0 here.
std::vector<std::string> g_menu;
std::string g_current;  // the file the present arrangement was read from (empty: the standard or a new one)
std::string g_chosen;   // the file chosen in an environment combo, until the command that opens it runs
// The third parameter of command 600 that names the file chosen in an environment combo (below it: a plain
// open, which asks for the file).
constexpr uint32_t kChosenFile = 8192;

// ---- Reading with bounds.
struct Reader {
    // Borrowed bytes that must outlive the reader. Its position must not pass the size, because
    // the room left is computed unsigned and would wrap to a huge number.
    const uint8_t* data;
    size_t size, pos = 0;
    std::string* why;
    bool fail(const std::string& w) {
        // The first reason is kept, so an outer failure does not replace the more exact inner one.
        // Always answers false, so that a caller can return it directly.
        if (why && why->empty()) *why = w;
        return false;
    }
    bool take(size_t n, const uint8_t** at, const char* what) {
        // Compares with the room left instead of adding to the position, so a very large length
        // cannot overflow the sum. On failure the position stays where it was.
        if (size - pos < n) return fail(std::string("The file ends inside ") + what + ".");
        *at = data + pos;
        pos += n;
        return true;
    }
    bool count(int32_t* out, int32_t limit, const char* what) {
        const uint8_t* at = nullptr;
        if (!take(4, &at, what)) return false;
        // Read as signed, so a stored FFFFFFFF becomes -1 and is refused instead of passing as a
        // huge count. Zero is allowed.
        int32_t v = int32_t(Endian_GetBE32(at));
        if (v < 0 || v > limit) return fail(std::string("The count of ") + what + " (" + std::to_string(v) + ") is not possible.");
        *out = v;
        return true;
    }
};

void put(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    Endian_PutBE32(b, v);
    put(out, b, 4);
}

// A bar with no place yet. Its size goes into the single item that builtIn adds, not into this
// record, and the item count of 1 stands for that item.
DbInfoBar builtInBar(int32_t id, int width, int height) {
    DbInfoBar d;
    d.bVisible = 1;
    d.iID = id;
    d.uFlags = 0x60300;
    d.rcFolded = d.rcBounds = Rect{kUnplaced, kUnplaced, kUnplaced, kUnplaced};
    d.iNbItem = 1;
    (void)width, (void)height;
    return d;
}
EnvBar builtIn(int32_t id, int width, int height) {
    EnvBar b;
    b.bar = builtInBar(id, width, height);
    DbItem item;
    item.width = width, item.height = height;
    b.items.push_back(item);
    return b;
}

// Makes the bar of a stored descriptor; a bar this program has no creator for is kept for the next save.
HWND makeBar(const EnvBar& b) {
    // The descriptor borrows the items of the bar passed in, so that bar must live through the
    // creation call. The count comes from the items held, not from the stored field. The answer is
    // null for a parked bar, and callers must expect that.
    DbInfoBar d = b.bar;
    d.iNbItem = int32_t(b.items.size());
    d.pItem = const_cast<DbItem*>(b.items.data());
    if (!XDialog_CreatorOf(d.iID)) {
        g_parked.push_back(b);
        return nullptr;
    }
    return XDialog_CreateById(d);
}

bool hasBar(const EnvImage& image, int32_t id) {
    for (const EnvBar& b : image.bars)
        if (b.bar.iID == id) return true;
    return false;
}

// The stock button with the same plain command gives a stored button its icon, modifier commands, reserved word
// and combo width.
void fixButton(TBButton& b) {
    // The tests go from special to general: a separator is left alone, a push button without a
    // command loses its icon, a combo is settled by whoever answers its notification, and the rest
    // are looked up. A button whose command is not in the stock keeps what the file gave it.
    if (b.uFlags & kBtnSeparator) return;
    if ((b.uFlags & kBtnPush) && b.iIdm == 0) {
        b.iIcon = 0;
        return;
    }
    if (b.uFlags & kBtnCombo) {
        // The notified code receives the address of this very button, which must stay valid during
        // the call.
        XControl_Notify(XCN_COMBOCREATE, b.iIdm, intptr_t(&b), 0);
        return;
    }
    if (b.iIdm == 0 || !pButton) return;
    for (int i = 0; i < iNbButton; ++i) {
        TBButton s;
        // The stock table is stepped in bytes, so each entry is copied out before its fields are
        // read and need not be aligned.
        std::memcpy(&s, pButton + size_t(i) * kTBButtonSize, sizeof s);
        if (s.iIdm != b.iIdm) continue;
        b.iIcon = s.iIcon;
        b.iIdmShift = s.iIdmShift, b.iIdmOption = s.iIdmOption, b.iIdmCommand = s.iIdmCommand;
        b.iIdmControl = s.iIdmControl, b.iReserved = s.iReserved, b.iComboWidth = s.iComboWidth;
        return;
    }
}

// An empty answer means that there is no support folder. Callers test for it before they read or
// write.
std::string supportPath(const char* name) {
    std::string folder = plat::SupportFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

bool refuse(const std::string& path, const std::string& why) {
    GeneralErrorText("The environment file " + plat::PathDisplayText(path) + " was not loaded: " + why);
    return false;
}

// Popups are closed before the bars they may belong to. Environement_Apply calls this itself, so
// commands that call it before loading make it run twice, the second time with no bars left.
void closePopupsAndDeleteAll() {
    XToolBar_RepliePopup(true, nullptr);
    XToolBar_DeleteAll();
    XDialog_DeleteAll();
    for (int& c : g_dockCounts) c = 0;
}

}  // namespace

// ---- Parsing ---------------------------------------------------------------------------------------------------

bool Environement_Parse(const uint8_t* data, size_t size, EnvImage* out, std::string* why) {
    // The sections follow each other without tags, so the order of the reads is the format and
    // must match Environement_Serialize. Everything is gathered in a local image and moved out at
    // the end; on failure the caller's image is untouched and the reason says which part was
    // wrong.
    if (why) why->clear();
    Reader r{data, size, 0, why};
    EnvImage img;
    const uint8_t* at = nullptr;
    if (!r.take(8, &at, "the header")) return false;
    if (std::memcmp(at, kMagic, 4) != 0) return r.fail("It is no environment file.");
    img.version = int32_t(Endian_GetBE32(at + 4));
    // Older versions are read with the sections they have; a newer one is refused because its
    // layout is unknown here.
    if (img.version < 0 || img.version > kEnvVersion)
        return r.fail("Its version " + std::to_string(img.version) + " is not one this program reads.");
    int32_t n = 0;
    if (!r.count(&n, kMaxDocks, "dock windows")) return false;
    for (int32_t i = 0; i < n; ++i) {
        if (!r.take(kDockRecordSize, &at, "the dock windows")) return false;
        img.docks.push_back(DockRecord_FromStored(at));
    }
    if (!r.take(kStatusBarSize, &at, "the status bar")) return false;
    std::memcpy(static_cast<void*>(&img.status), at, kStatusBarSize);
    // The record was copied as stored, so its size and pane count can be tested only after this
    // conversion.
    SBAR_StatusBarConvertEndian(&img.status);
    if (img.status.lSize != int32_t(kStatusBarSize)) return r.fail("Its status bar record has a wrong size.");
    if (img.status.iNbPane < 0 || img.status.iNbPane > kStatusPanes)
        return r.fail("Its status bar has " + std::to_string(img.status.iNbPane) + " panes.");
    // Window and control slots have no meaning outside the run that saved them. The last byte of
    // each pane text is set to zero so that the text ends inside its array whatever the file
    // holds.
    img.status.hwndSlot = 0;
    for (StatusBarPane& p : img.status.pane) {
        p.hControlSlot = 0;
        p.szText[sizeof p.szText - 1] = 0;
    }
    if (!r.count(&n, kMaxBars, "dialog bars")) return false;
    for (int32_t i = 0; i < n; ++i) {
        if (!r.take(kDbInfoBarStoredSize, &at, "a dialog bar")) return false;
        EnvBar b;
        b.bar = DbInfoBar_FromStored(at);
        // Tested before the loop, since this count decides how many records are read next.
        if (b.bar.iNbItem < 0 || b.bar.iNbItem > kMaxItems)
            return r.fail("A dialog bar announces " + std::to_string(b.bar.iNbItem) + " items.");
        for (int32_t k = 0; k < b.bar.iNbItem; ++k) {
            if (!r.take(kDbItemStoredSize, &at, "the items of a dialog bar")) return false;
            b.items.push_back(DbItem_FromStored(at));
        }
        img.bars.push_back(b);
    }
    if (!r.count(&n, kMaxToolBars, "toolbars")) return false;
    for (int32_t i = 0; i < n; ++i) {
        if (!r.take(kTBInfoStoredSize, &at, "a toolbar")) return false;
        EnvToolBar t;
        t.info = TBInfo_FromStored(at);
        // The limit also keeps the byte count of the button block below small enough to multiply
        // without overflow.
        if (t.info.iNbButton < 0 || t.info.iNbButton > kMaxButtons)
            return r.fail("A toolbar announces " + std::to_string(t.info.iNbButton) + " buttons.");
        if (t.info.iNbButton > 0) {
            if (!r.take(size_t(t.info.iNbButton) * kTBButtonSize, &at, "the buttons of a toolbar")) return false;
            t.buttons.resize(size_t(t.info.iNbButton));
            TBButton_FromStored(at, t.info.iNbButton, t.buttons.data());
        }
        // The buttons are held by the vector; the pointers in the record are set again when the
        // toolbar is made.
        t.info.pButton = nullptr;
        t.info.pSizes = nullptr;
        img.toolbars.push_back(std::move(t));
    }
    size_t end = 0;
    std::string accelWhy;
    // The table's length is not stored ahead of it, so the checker walks it and reports where it
    // ends. The bytes are kept as they are and decoded only when the arrangement is applied.
    if (!Accelerator_CheckTable(data, size, r.pos, &end, &accelWhy)) return r.fail(accelWhy);
    img.accelerators.assign(data + r.pos, data + end);
    r.pos = end;
    // Both desks share this form: a count, then a length and that many bytes for each object. The
    // length is tested against the limit and then against the bytes left, so an invented length
    // cannot cause a large allocation.
    auto desk = [&](std::vector<std::vector<uint8_t>>& objects, const char* what) {
        int32_t k = 0;
        if (!r.count(&k, kMaxDeskObjects, what)) return false;
        for (int32_t i = 0; i < k; ++i) {
            const uint8_t* s = nullptr;
            if (!r.take(4, &s, what)) return false;
            uint32_t len = Endian_GetBE32(s);
            if (len > kMaxDeskObjectSize) return r.fail(std::string("An object of ") + what + " is too large.");
            if (!r.take(len, &s, what)) return false;
            objects.emplace_back(s, s + len);
        }
        return true;
    };
    if (!desk(img.layerDesk, "the layer window's desk")) return false;
    // From here each section exists only from a certain version on. The flags tell
    // Environement_Apply which ones were present, so that an older file leaves those settings
    // alone instead of resetting them.
    if (img.version >= 1) {
        if (!desk(img.imageDesk, "the image pool's desk")) return false;
        img.hasImageDesk = true;
    }
    if (img.version >= 2) {
        // The palette list block as documents store it.
        const size_t start = r.pos;
        int32_t p = 0;
        // This count is read only to bound it. The block that is kept starts at the count itself,
        // so the position is set from the block's start afterwards.
        if (!r.count(&p, kMaxPalettes, "palettes")) return false;
        const size_t length = Pal_ListBlockSize(data + start, size - start);
        if (length == 0) return r.fail("The file ends inside the palettes.");
        img.palettes.assign(data + start, data + start + length);
        r.pos = start + length;
        img.hasPalettes = true;
    }
    if (img.version >= 3) {
        if (!r.take(6, &at, "the highlight colour")) return false;
        img.highlight = RGBColor{Endian_GetBE16(at), Endian_GetBE16(at + 2), Endian_GetBE16(at + 4)};
        img.hasHighlight = true;
    }
    if (img.version >= 5) {
        if (!r.take(8, &at, "the drawing window's bounds")) return false;
        // The order is top, left, bottom, right. The cast to a signed 16-bit value keeps windows
        // left of or above the main screen: a stored FFF6 is -10.
        img.drawRect = Rect{int16_t(Endian_GetBE16(at)), int16_t(Endian_GetBE16(at + 2)),
                            int16_t(Endian_GetBE16(at + 4)), int16_t(Endian_GetBE16(at + 6))};
        img.hasDrawRect = true;
    }
    *out = std::move(img);
    return true;
}

// Writes the present version and every section, whatever version the image was read from, so
// saving an old arrangement brings it up to date. Empty sections are still written as a zero
// count, because a reader relies on each being there.
std::vector<uint8_t> Environement_Serialize(const EnvImage& img) {
    std::vector<uint8_t> out;
    put(out, kMagic, 4);
    putBE32(out, uint32_t(kEnvVersion));
    putBE32(out, uint32_t(img.docks.size()));
    for (const DockRecord& d : img.docks) {
        uint8_t b[kDockRecordSize];
        DockRecord_ToStored(d, b);
        put(out, b, sizeof b);
    }
    StatusBar s = img.status;
    // Works on a copy: slots are cleared while the fields are still in the machine's order, and
    // the conversion comes last because the fields cannot be used as numbers after it.
    s.hwndSlot = 0;
    for (StatusBarPane& p : s.pane) p.hControlSlot = 0;
    SBAR_StatusBarConvertEndian(&s);
    put(out, &s, sizeof s);
    // The quick-dialogs bar is written last.
    std::vector<const EnvBar*> order;
    // Two passes over the same list keep the order of the other bars unchanged. The pointers refer
    // to the caller's image, so nothing is copied.
    for (const EnvBar& b : img.bars)
        if (b.bar.iID != 1706) order.push_back(&b);
    for (const EnvBar& b : img.bars)
        if (b.bar.iID == 1706) order.push_back(&b);
    putBE32(out, uint32_t(order.size()));
    for (const EnvBar* b : order) {
        DbInfoBar d = b->bar;
        // Counted from the items actually written, so the number announced and the records that
        // follow cannot differ. The toolbars below do the same with their buttons.
        d.iNbItem = int32_t(b->items.size());
        uint8_t rec[kDbInfoBarStoredSize];
        DbInfoBar_ToStored(d, rec);
        put(out, rec, sizeof rec);
        for (const DbItem& item : b->items) {
            uint8_t ir[kDbItemStoredSize];
            DbItem_ToStored(item, ir);
            put(out, ir, sizeof ir);
        }
    }
    putBE32(out, uint32_t(img.toolbars.size()));
    for (const EnvToolBar& t : img.toolbars) {
        TBInfo info = t.info;
        info.iNbButton = int32_t(t.buttons.size());
        uint8_t rec[kTBInfoStoredSize];
        TBInfo_ToStored(info, rec);
        put(out, rec, sizeof rec);
        if (!t.buttons.empty()) {
            std::vector<uint8_t> b(t.buttons.size() * kTBButtonSize);
            TBButton_ToStored(t.buttons.data(), int(t.buttons.size()), b.data());
            put(out, b.data(), b.size());
        }
    }
    // An empty table is written as a single zero word so that the sections after it stay in place.
    if (img.accelerators.empty()) putBE32(out, 0);
    else put(out, img.accelerators.data(), img.accelerators.size());
    // The layer desk comes first and the image desk second, as the parse expects.
    for (const auto* desk : {&img.layerDesk, &img.imageDesk}) {
        putBE32(out, uint32_t(desk->size()));
        for (const auto& o : *desk) {
            putBE32(out, uint32_t(o.size()));
            put(out, o.data(), o.size());
        }
    }
    if (img.palettes.empty()) putBE32(out, 0);
    else put(out, img.palettes.data(), img.palettes.size());
    uint8_t c[6];
    Endian_PutBE16(c, img.highlight.red), Endian_PutBE16(c + 2, img.highlight.green);
    Endian_PutBE16(c + 4, img.highlight.blue);
    put(out, c, 6);
    uint8_t rr[8];
    Endian_PutBE16(rr, uint16_t(img.drawRect.top)), Endian_PutBE16(rr + 2, uint16_t(img.drawRect.left));
    Endian_PutBE16(rr + 4, uint16_t(img.drawRect.bottom)), Endian_PutBE16(rr + 6, uint16_t(img.drawRect.right));
    put(out, rr, 8);
    return out;
}

// ---- The live arrangement -------------------------------------------------------------------------------------

EnvImage Environement_Capture() {
    // The image shares no pointers with the live bars, so it stays usable after Environement_Apply
    // has deleted them; Environement_Reload depends on that.
    EnvImage img;
    DockRecord docks[4];
    XDock_GetInfo(docks);
    img.docks.assign(docks, docks + 4);
    if (!hStatusBar) SBAR_PaneState(0);  // makes the record
    img.status = *hStatusBar;
    // A call without an array only gives the number of bars; the second call fills the array.
    int n = XDialog_GetInfo(nullptr);
    std::vector<DbInfoBar> bars(size_t(std::max(0, n)));
    if (n > 0) XDialog_GetInfo(bars.data());
    for (DbInfoBar& d : bars) {
        EnvBar b;
        // The items are copied while the pointer still stands. Only the copy in the image has its
        // pointers cleared, because XDialog_FreeInfo below needs the records as they were handed
        // out.
        b.items.assign(d.pItem, d.pItem + std::max(0, d.iNbItem));
        b.bar = d;
        b.bar.pItem = nullptr;
        // Callbacks, handlers and user data belong to the running bar and would be meaningless in
        // a file.
        b.bar.pfnEvent = nullptr, b.bar.pfnReceive = nullptr, b.bar.pfnTrack = nullptr;
        b.bar.hEventHandler = nullptr, b.bar.pfnEventInstalled = nullptr;
        b.bar.pfnTrackInstalled = nullptr, b.bar.pfnReceiveInstalled = nullptr;
        b.bar.lCapture = 0, b.bar.lUserData = 0, b.bar.pExtra = nullptr;
        img.bars.push_back(b);
    }
    XDialog_FreeInfo(bars.data(), n);
    // The stored bars this program has no window for come back as they were read, before the quick-dialogs bar.
    img.bars.insert(img.bars.end(), g_parked.begin(), g_parked.end());
    int t = XToolBar_GetInfo(nullptr, 1);
    std::vector<TBInfo> tbs(size_t(std::max(0, t)));
    if (t > 0) XToolBar_GetInfo(tbs.data(), 0);
    for (TBInfo& info : tbs) {
        EnvToolBar e;
        if (info.pButton) e.buttons.assign(info.pButton, info.pButton + info.iNbButton);
        // The button array handed out here is the caller's to release, so it is deleted as soon as
        // its content is copied.
        delete[] info.pButton;
        info.pButton = nullptr;
        info.pSizes = nullptr;
        e.info = info;
        img.toolbars.push_back(std::move(e));
    }
    Accelerator_SaveTable(img.accelerators);
    img.layerDesk = ObjOnDesk_SaveAll(ObjOnDesk_LayerDesk());
    img.imageDesk = ObjOnDesk_SaveAll(ImagePool_GetDesk());
    img.hasImageDesk = true;
    img.palettes = Pal_ListBlock();
    img.hasPalettes = true;
    // White stands in while there is no control record.
    img.highlight = pCtrl ? pCtrl->rgbHighlight : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    img.hasHighlight = true;
    // Without a current view the bounds keep the default of the image, but they are still marked
    // as present.
    if (pCurPov)
        img.drawRect = Rect{pCurPov->rcWindow[0], pCurPov->rcWindow[1], pCurPov->rcWindow[2], pCurPov->rcWindow[3]};
    img.hasDrawRect = true;
    return img;
}

// The old bars go first, then the status bar, dialog bars, toolbars, shortcuts and desks are set,
// and the layout is refreshed last. A section that fails is logged and the rest goes on, so the
// answer is true in each case.
bool Environement_Apply(const EnvImage& img) {
    closePopupsAndDeleteAll();
    // makeBar parks the unknown bars of this image again. Without clearing, each reload would add
    // them a second time, since a capture puts the parked bars into the image.
    g_parked.clear();
    // The status bar: the stored record over the current one, with the live window and no controls.
    if (!hStatusBar) SBAR_PaneState(0);
    *hStatusBar = img.status;
    SBAR_Action(SBAR_DISPOSECONTROL, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
    for (int i = 0; i < 4; ++i) {
        SBAR_Action(SBAR_DISPOSECONTROL, i, nullptr, 0, nullptr, 0, hwndStatusBar);
        SBAR_Action(SBAR_BACKCOLOR | SBAR_CLEARPANE, i, nullptr, 0, &COLOR_TIPYELLOW, 0, hwndStatusBar);
    }
    SBAR_SetStatusBarWindow(hStatusBar);
    // The dialog bars in their stored order, then the bars older versions lack.
    for (const EnvBar& b : img.bars) makeBar(b);
    // Both the version and the list are tested: a later file without the bar is taken at its word.
    // A version 8 file that lacks both bars gets 1706 but not 1705.
    if (img.version <= 7 && !hasBar(img, 1705)) makeBar(builtIn(1705, 223, 273));
    if (img.version <= 8 && !hasBar(img, 1706)) {
        EnvBar fast = builtIn(1706, 94, 18);
        // There is no window to show when the bar could only be parked.
        if (HWND w = makeBar(fast)) XDialog_SetVisible(w, 1);
    }
    // The toolbars with their buttons fixed from the stock.
    for (const EnvToolBar& t : img.toolbars) {
        // Copies are changed so that the image stays as it was. The record borrows the local
        // vector, which lives for just this pass of the loop, and the sizes start empty to be
        // worked out again below.
        TBInfo info = t.info;
        std::vector<TBButton> buttons = t.buttons;
        for (TBButton& b : buttons) fixButton(b);
        info.iNbButton = int32_t(buttons.size());
        info.pButton = buttons.empty() ? nullptr : buttons.data();
        info.pSizes = nullptr;
        info.iNbSize = 0;
        HWND w = XToolBar_Create(hwndMain, info);
        if (!w) continue;
        if (TBInfo* made = XToolBar_Record(w)) XToolBar_CalcRects(made, false);
    }
    // An image without a table, such as the built-in one, leaves the present shortcuts in force.
    size_t pos = 0;
    std::string why;
    if (!img.accelerators.empty() && pAccel)
        if (!Accelerator_LoadTable(img.accelerators.data(), img.accelerators.size(), &pos, &why))
            plat::LogLine("Accelerators of the environment not loaded: " + why);
    // The desks' objects go to their desks; those of older files are left out (their scale before version 4, the
    // library objects' model before version 6 are of forms this program does not read).
    ObjOnDesk_LoadAll(img.version >= 6 ? img.layerDesk : std::vector<std::vector<uint8_t>>(), ObjOnDesk_LayerDesk());
    // Over a document that holds a model, the image pool, the palettes, the highlight and the view bounds stay.
    if (Model_IsEmpty()) {
        // A file of version 1 to 3 has this section but its objects are replaced by an empty list.
        // The built-in arrangement sets none of these flags, so pool, palettes, highlight and view
        // bounds stay.
        if (img.hasImageDesk)
            ObjOnDesk_LoadAll(img.version >= 4 ? img.imageDesk : std::vector<std::vector<uint8_t>>(), ImagePool_GetDesk());
        // The user's palettes, the first of them the standard one (the parse checked the block).
        if (img.hasPalettes && !Pal_ReadEnvironmentBlock(img.palettes.data(), img.palettes.size()))
            plat::LogLine("Palettes of the environment not loaded: the section is damaged");
        if (img.hasHighlight && pCtrl) pCtrl->rgbHighlight = img.highlight;
        if (img.hasDrawRect && pCurPov) {
            pCurPov->rcWindow[0] = img.drawRect.top, pCurPov->rcWindow[1] = img.drawRect.left;
            pCurPov->rcWindow[2] = img.drawRect.bottom, pCurPov->rcWindow[3] = img.drawRect.right;
        }
    }
    // Button states, layout and painting wait until all bars exist. The quick-dialogs bar is
    // adjusted after the general layout and shown only if its record says it is visible.
    XControl_ButtonCheck(iFuncIdMax);
    XResize_Resize();
    for (HWND w : g_toolBars) XToolBar_OnPaint(w);
    if (hwndFastDialogbar) {
        XDialog_AjustPosition(hwndFastDialogbar);
        if (XDialog_IsVisible(hwndFastDialogbar)) plat::ShowWindow(hwndFastDialogbar);
    }
    return true;
}

// The last resort when no arrangement file can be found. It holds no toolbars, so
// Environement_LoadFile creates the default ones after applying it.
EnvImage Environement_BuiltIn() {
    EnvImage img;
    img.version = kEnvVersion;
    img.status = StatusBar();
    SBAR_DefaultInit(&img.status);
    img.status.pane[0].rcPane.bottom = img.status.pane[0].rcPane.top + 20;
    // The snap options and the stamp to the right of the main window, the quick dialogs under them.
    Rect main{0, 0, 860, 1280};
    if (hwndMain) GetClientRectGlobal(hwndMain, &main);
    auto bar = [&](int32_t id, int top, int width, int height, const char* cls) {
        EnvBar b;
        b.bar.bVisible = 1;
        b.bar.iID = id;
        b.bar.uFlags = kDbKeepInside;
        if (id == 1401) b.bar.uFlags |= kDbFromInterfaceFile;
        if (id == 1706) b.bar.uFlags |= kDbFromInterfaceFile | kDbBuiltIn;
        // Each bar ends 60 short of the main window's right edge. With the fallback rectangle,
        // 1280 wide, bar 1401 of width 210 runs from 1010 to 1220 and from 70 to 220 down.
        int left = main.right - width - 60;
        b.bar.rcBounds = Rect{int16_t(main.top + top), int16_t(left), int16_t(main.top + top + height),
                              int16_t(left + width)};
        b.bar.rcFolded = b.bar.rcBounds;
        DbItem item;
        item.width = width, item.height = height;
        if (cls) std::snprintf(item.szClass, sizeof item.szClass, "%s", cls);
        b.items.push_back(item);
        img.bars.push_back(b);
    };
    bar(1401, 70, 210, 150, nullptr);
    bar(1201, 260, 200, 150, nullptr);
    bar(1706, 450, 94, 18, nullptr);
    return img;
}

// ---- Files -----------------------------------------------------------------------------------------------------

std::string Environement_UserPath() { return supportPath(kUserFile); }
std::string Environement_TempPath() { return supportPath(kTempFile); }

// Selector 0 loads the given path; 303 and 305 ignore it and take the standard or the new
// arrangement; any other selector gives false. For the named ones the user's own copy comes before
// the one in the bundle, and the built-in arrangement comes last. Selector 0 leaves g_current
// alone, so loading the temporary file does not move the check mark in the menu.
bool Environement_LoadFile(int selector, const std::string& path) {
    std::string file = path;
    if (selector == 303 || selector == 305) {
        g_current.clear();  // the standard or new arrangement: no file of the menu
        const char* name = selector == 303 ? "Standard.env" : "New.env";
        std::string own = supportPath(name);
        if (!own.empty() && plat::FileExists(own)) file = own;
        else file = plat::BundleResourcePath(std::string("environments/") + name);
        if (file.empty()) {
            bool ok = Environement_Apply(Environement_BuiltIn());
            // Must follow the apply, which deletes all toolbars.
            XToolBar_CreateDefaults(hwndMain);
            return ok;
        }
    } else if (selector != 0) {
        return false;
    }
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(file, bytes, &err)) return refuse(file, plat::ReadFailureText(err));
    EnvImage img;
    std::string why;
    // Nothing has been changed by this function's own file handling yet, so a refusal here costs
    // only the message.
    if (!Environement_Parse(bytes.data(), bytes.size(), &img, &why)) return refuse(file, why);
    return Environement_Apply(img);
}

// The error code is optional and is written only when the file could not be written.
bool Environement_SaveFile(const std::string& path, int16_t* err) {
    std::vector<uint8_t> bytes = Environement_Serialize(Environement_Capture());
    int16_t e = 0;
    if (!plat::WriteFileSafely(path, bytes.data(), bytes.size(), &e)) {
        if (err) *err = e;
        return false;
    }
    // Lets Environement_PopupCreate list the file without opening it. The result is not needed,
    // since the file's first bytes identify it too.
    plat::SetFileTypeCreator(path, plat::FourCC("Envi"), plat::FourCC("Mzlt"));
    return true;
}

bool Environement_LoadWithUserName() {
    std::string user = Environement_UserPath();
    if (!user.empty() && plat::FileExists(user)) {
        // A damaged user file is refused with its message; the standard arrangement is taken instead.
        std::vector<uint8_t> bytes;
        int16_t err = 0;
        EnvImage img;
        std::string why;
        if (plat::ReadWholeFile(user, bytes, &err) && Environement_Parse(bytes.data(), bytes.size(), &img, &why)) {
            g_current = user;
            return Environement_Apply(img);
        }
        // The reason is filled only by the parse, so an empty one stands for a failed read.
        refuse(user, why.empty() ? "it cannot be read." : why);
        return Environement_LoadFile(303, "");
    }
    plat::LogLine("WARNING: User's .env file could not be located in the user's domain - loading default .env");
    return Environement_LoadFile(303, "");
}

// A missing folder is only logged, while a failed write is shown to the user. Both answer false.
bool Environement_SaveWithUserName() {
    std::string user = Environement_UserPath();
    if (user.empty()) {
        plat::LogError("The arrangement of the bars and windows was not saved: the settings folder cannot be reached.");
        return false;
    }
    int16_t err = 0;
    if (Environement_SaveFile(user, &err)) return true;
    UTIL_WriteFailedAlert(hwndMain, "The arrangement of your bars and windows could not be saved", err,
                          "The program opens next time with the arrangement it saved last.", false);
    return false;
}

// A null path asks the user. Cancelling the panel or choosing a damaged file gives false and
// leaves both the arrangement and g_current as they were.
bool Environement_Open(const std::string* path) {
    std::string file;
    if (path) {
        file = *path;
    } else {
        plat::FileDialogSpec spec;
        spec.save = false;
        spec.prompt = plat::MacRomanToUtf8(LS(85));
        spec.kinds = {{"Environment", {szEnvExtension}}};
        spec.directory = plat::SupportFolder();
        plat::FileDialogResult r = plat::RunFileDialog(spec);
        if (!r.accepted) return false;
        file = r.path;
    }
    // The file is checked before the current arrangement goes.
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(file, bytes, &err)) return refuse(file, plat::ReadFailureText(err));
    EnvImage img;
    std::string why;
    if (!Environement_Parse(bytes.data(), bytes.size(), &img, &why)) return refuse(file, why);
    g_current = file;
    if (!Environement_Apply(img)) return false;
    XResize_Resize();
    return true;
}

bool Environement_SaveAs(bool asStandard) {
    std::string file;
    if (asStandard) {
        // The standard arrangement of this user (the bundle is read-only and shared).
        file = supportPath("Standard.env");
    } else {
        plat::FileDialogSpec spec;
        spec.save = true;
        spec.prompt = plat::MacRomanToUtf8(LS(84));
        spec.kinds = {{"Environment", {szEnvExtension}}};
        spec.directory = plat::SupportFolder();
        spec.proposedName = plat::UserShortName() + "." + szEnvExtension;
        plat::FileDialogResult r = plat::RunFileDialog(spec);
        if (!r.accepted) return false;
        file = r.path;
        // The length is tested first because subtracting 4 from a shorter one would wrap. The
        // comparison keeps case: "Desk" becomes "Desk.env" and "Desk.ENV" becomes "Desk.ENV.env".
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".env") != 0) file += ".env";
    }
    // Reached with an empty path only for the standard arrangement when there is no support
    // folder, since the panel's path has at least its extension by now.
    if (file.empty()) {
        MessageBox(hwndMain, LS(86), "EnvironmentMngr", 0xC1);
        return false;
    }
    int16_t err = 0;
    if (!Environement_SaveFile(file, &err)) {
        UTIL_FileNotSaved(file, err, true);
        return false;
    }
    // The list is built again so that the new file appears in it.
    Environement_PopupCreate();
    return true;
}

// Rebuilds the bars by saving them and reading them back, so the live state takes the same road as
// a real file, with its defaults and button repairs. If saving, reading or parsing fails, the
// present bars are not touched. The temporary file is deleted either way.
bool Environement_Reload() {
    std::string temp = Environement_TempPath();
    if (temp.empty() || !Environement_SaveFile(temp)) return false;
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    EnvImage img;
    std::string why;
    bool ok = plat::ReadWholeFile(temp, bytes, &err) && Environement_Parse(bytes.data(), bytes.size(), &img, &why) &&
              Environement_Apply(img);
    plat::FileDelete(temp);
    return ok;
}

// ---- The menu of environments ----------------------------------------------------------------------------------

void Environement_PopupCreate() {
    g_menu.clear();
    std::string folder = plat::SupportFolder();
    if (folder.empty()) return;
    std::vector<std::string> names = plat::ListFolder(folder);
    // Bounds the work in a crowded folder. The limit falls on all names, before folders and
    // foreign files are sorted out.
    if (names.size() > 1000) names.resize(1000);
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        if (plat::IsFolder(path)) continue;
        uint32_t type = 0, creator = 0;
        bool typed = plat::GetFileTypeCreator(path, &type, &creator) && type == plat::FourCC("Envi") &&
                     creator == plat::FourCC("Mzlt");
        bool marked = false;
        // Only files without the right type and creator are opened, which spares a read for the
        // others.
        if (!typed) {
            int16_t err = 0;
            if (plat::FileHandle h = plat::FileOpen(path, plat::OpenMode::Read, &err)) {
                uint8_t b[4] = {};
                size_t n = 0;
                bool atEnd = false;
                // The byte count is tested as well, so a file shorter than four bytes does not
                // match.
                marked = plat::FileRead(h, b, 4, &n, &atEnd, &err) && n == 4 && std::memcmp(b, kMagic, 4) == 0;
                plat::FileClose(h);
            }
        }
        if (typed || marked) g_menu.push_back(path);
    }
}

// A reference to the live list: its entries change at the next Environement_PopupCreate, so a
// caller that needs one for longer must copy it.
const std::vector<std::string>& Environement_MenuItems() { return g_menu; }

// Answers the position of the checked item, 0 when none is current and -1 without a menu. An empty
// list shows one disabled line instead.
int Environement_ComboMenu(plat::Menu* m) {
    if (!m) return -1;
    if (g_menu.empty()) {
        plat::EnableMenuItem(m, plat::AppendMenuItem(m, plat::MacRomanToUtf8(LS(88)), 0), false);
        return 0;
    }
    int current = 0;
    for (size_t i = 0; i < g_menu.size(); ++i) {
        const std::string name = plat::PathDisplayText(g_menu[i].substr(g_menu[i].rfind('/') + 1));
        const int at = plat::AppendMenuItem(m, plat::MenuLiteral(name), 0);
        // Full paths are compared, not the names shown.
        if (g_menu[i] == g_current) {
            plat::CheckMenuItem(m, at, true);
            current = at;
        }
    }
    return current;
}

// True means the notification was dealt with, even if nothing had to be done, as for a value
// outside the list. An unknown code gives false.
bool Environement_ComboNotify(const CTRLNOTIFY& n) {
    if (n.code == XCN_COMBOSELECT) {
        // The file is opened by its command, once the combo's toolbar, which the new arrangement replaces, is done
        // with the click.
        if (n.value < 1 || size_t(n.value) > g_menu.size()) return true;
        // The path is copied rather than its position, because the list may be rebuilt before the
        // posted command runs.
        g_chosen = g_menu[size_t(n.value - 1)];
        Command_Post(600, 0, kChosenFile);
    } else if (n.code == XCN_COMBOREFILL || n.code == XCN_COMBOSETVALUE) {
        // A refill reads the folder again; setting a value uses the list as it stands. A value
        // outside the list is shown as 0.
        if (n.code == XCN_COMBOREFILL) Environement_PopupCreate();
        XControl_ShowComboValue(kComboMenuEnvironments,
                                n.value >= 1 && size_t(n.value) <= g_menu.size() ? int(n.value) : 0);
        XToolBar_AllRedraw();
    } else if (n.code != XCN_COMBOCREATE && n.code != XCN_COMBOMEASURE) {
        return false;
    }
    return true;
}

void Environement_Popup() {
    Environement_PopupCreate();
    std::vector<std::string> items;
    if (g_menu.empty()) items.push_back(plat::MacRomanToUtf8(LS(88)));
    for (const std::string& p : g_menu) items.push_back(plat::PathDisplayText(p.substr(p.rfind('/') + 1)));
    plat::PointF g = plat::GetGlobalMouse();
    int chosen = plat::PopUpMenuAt(items, int(g.x), int(g.y), 1);
    // With an empty list the one line shown has index 0, which the size test rejects, so choosing
    // it opens nothing.
    if (chosen >= 0 && size_t(chosen) < g_menu.size()) Environement_Open(&g_menu[size_t(chosen)]);
}

// ---- Commands --------------------------------------------------------------------------------------------------

namespace {

// The favourite settings taken in place of the present ones (1184), while the model is empty: the arrangement of
// the bars is written to the temporary file and loaded back once the settings are in, and the scene is kept. When
// the settings cannot be read, the arrangement and the scene come back all the same.
int32_t loadFavourites(COMMANDCALL& call) {
    int32_t bits = Command_PaperGate();
    // The tests are chained so that one reason at most is added here.
    if (!Prefs_FavouritesExist()) bits |= Command_Off("no favourite settings were saved");
    else if (!Model_IsEmpty()) bits |= Command_Off("only while the model is empty: start a new document first");
    else if (SUBDIV3D_DialogIsOpen()) bits |= Command_Off("not while the subdivision window is open");
    if (Command_Gate(call, bits)) return call.state;
    const std::string temp = Environement_TempPath();
    // The arrangement must be safely in the temporary file before any bar is deleted; if it cannot
    // be written, the command ends with everything in place.
    if (!Prefs_FavouritesExist() || temp.empty() || !Environement_SaveFile(temp))
        return Command_Finish(call, CommandOutcome::ActedRedraw);
    TvScene* scene = nullptr;
    // The scene is set aside before it is destroyed and restored only after the settings and the
    // bars are back. The steps between must not return early, or the saved scene would be lost and
    // the temporary file left behind.
    Tavrel_SaveScene(&tvScene, &scene);
    closePopupsAndDeleteAll();
    Tavrel_DestroyScene(&tvScene, 1);
    const bool loaded = Prefs_LoadPreferences(kFavouritesDomain) == 1;
    if (!loaded) plat::LogLine("The favourite settings could not be read; the present ones stay");
    Environement_LoadFile(0, temp);
    Tavrel_RestorScene(&tvScene, scene);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 13);
    plat::FileDelete(temp);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t envMenu(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Environement_Popup();
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t envNew(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    closePopupsAndDeleteAll();
    Environement_LoadFile(305, "");
    // The status bar starts from its defaults after the load, which replaces the one that the file
    // brought.
    SBAR_DefaultInit(hStatusBar);
    SBAR_Place();
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t envOpen(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    // The file chosen in an environment combo, when it is still there; else the open panel asks for one.
    std::string chosen;
    // The swap empties g_chosen, so a choice serves one command. A plain open has a smaller
    // parameter and does not look at it; a chosen file that has vanished leads to the open panel.
    if (call.p2 >= kChosenFile) chosen.swap(g_chosen);
    if (!chosen.empty() && plat::FileExists(chosen)) Environement_Open(&chosen);
    else Environement_Open(nullptr);
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t envSaveAs(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    // One handler serves two commands: 764 saves the standard arrangement without asking, 601 asks
    // for a file.
    Environement_SaveAs(call.id == 764);
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t envStandard(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    closePopupsAndDeleteAll();
    Environement_LoadFile(303, "");
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t envReload(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Environement_Reload();
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

// Environement_ComboNotify posts command 600 by its number, so the two places must change
// together.
void Environement_InstallCommands() {
    Command_SetHandler(593, envMenu);
    Command_SetHandler(599, envNew);
    Command_SetHandler(600, envOpen);
    Command_SetHandler(601, envSaveAs);
    Command_SetHandler(763, envStandard);
    Command_SetHandler(764, envSaveAs);
    Command_SetHandler(884, envReload);
    Command_SetHandler(1184, loadFavourites);
}
