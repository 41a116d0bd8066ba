// Environment files: the whole arrangement written, changed and read back; the older versions' files, written here
// from the stored layouts, upgraded; damaged files refused without any change.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bars_env.h"
#include "documents/byteorder.h"
#include "model/bloc.h"
#include "panels/aidenum.h"
#include "panels/commands.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/accel.h"
#include "shell/cmdsettings.h"
#include "shell/command.h"
#include "windowing/msgbox.h"

namespace {

// ---- A writer of environment files of any version, from the stored layouts alone.
struct Bytes {
    std::vector<uint8_t> b;
    void u8(uint8_t v) { b.push_back(v); }
    void be16(uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); }
    void be32(uint32_t v) { be16(uint16_t(v >> 16)), be16(uint16_t(v)); }
    void raw(const void* p, size_t n) {
        auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    void text(const char* s, size_t width) {
        size_t n = std::strlen(s);
        raw(s, n);
        zeros(width - n);
    }
};

void statusBar(Bytes& o, int shown, int height) {
    size_t start = o.b.size();
    o.be32(2936);
    o.be32(uint32_t(shown));
    o.be32(0xDEADBEEF);  // a window reference of the writer: never used
    o.be32(4);
    const int W = 1000;
    const int lefts[5] = {W - 30, W - 150, W - 440, 0, 0}, rights[5] = {W, W - 30, W - 150, W - 440, 30};
    for (int i = 0; i < 5; ++i) {
        size_t p = o.b.size();
        o.be16(0), o.be16(uint16_t(lefts[i])), o.be16(uint16_t(height)), o.be16(uint16_t(rights[i]));
        o.be16(i == 2 ? 4 : 0);
        o.be16(uint16_t(rights[i] - lefts[i]));
        o.u8(6), o.text("Geneva", 255);
        o.be16(3), o.be16(0), o.be16(10), o.be16(0);
        o.be16(0), o.be16(0), o.be16(0);
        o.be16(0xFFFF), o.be16(0xFFFF), o.be16(0x8CCC);
        o.text(i == 3 ? "stored message" : "", 256);
        o.be32(0x12345678);  // a control reference of the writer
        o.be16(0), o.be16(100), o.be16(0);
        o.zeros(2);
        const uint8_t ics8[4] = {0x73, 0x38, 0x63, 0x69};
        o.raw(ics8, 4);
        o.zeros(2 + 2 + 4);
        float xyz[3] = {1, 2, 3};
        o.raw(xyz, 12);  // machine order
        int16_t node = -1;
        o.raw(&node, 2);
        o.zeros(2);
        EXPECT_EQ(o.b.size() - p, 584u);
    }
    EXPECT_EQ(o.b.size() - start, 2936u);
}

void bar(Bytes& o, int id, uint8_t visible, uint32_t flags, int16_t top, int16_t left, int items) {
    size_t p = o.b.size();
    o.u8(visible), o.zeros(3);
    o.be32(uint32_t(id));
    o.be32(flags);
    o.text("", 100);
    o.be32(uint32_t(items));
    o.be32(0xCAFEBABE);  // item pointer of the writer
    o.be16(uint16_t(top)), o.be16(uint16_t(left)), o.be16(uint16_t(top + 150)), o.be16(uint16_t(left + 200));
    o.be16(uint16_t(top)), o.be16(uint16_t(left)), o.be16(uint16_t(top + 150)), o.be16(uint16_t(left + 200));
    for (int k = 0; k < 7; ++k) o.be32(0x11111111u * uint32_t(k + 1));  // procedures of the writer
    o.be32(0x22222222), o.be32(0x33333333), o.be32(0x44444444);      // capture, user data, extra
    o.be32(0), o.be32(0);
    EXPECT_EQ(o.b.size() - p, 184u);
    for (int k = 0; k < items; ++k) {
        o.be32(uint32_t(k + 1)), o.be32(0), o.be32(0), o.be32(0), o.be32(200), o.be32(150);
        o.text("", 100);
    }
}

// One toolbar docked at the top with two buttons of the stock's commands.
void toolbar(Bytes& o) {
    size_t p = o.b.size();
    o.u8(1), o.zeros(3);
    o.be32(1007);
    o.be32(0x11);
    o.text("Stored", 100);
    o.be32(2);
    o.zeros(4);           // buttons pointer
    o.zeros(4);           // the icon stock's reserved word
    o.u8(1), o.zeros(1);  // icon mode
    o.be16(0), o.be16(0), o.be16(23), o.be16(47);          // docked
    o.be16(0xFFFF), o.be16(0xFFFF), o.be16(0xFFFF), o.be16(0xFFFF);  // floating
    o.zeros(2);
    o.be32(0);             // line breaks
    o.zeros(4);            // size list
    o.be32(0), o.be32(0), o.be32(1), o.be32(uint32_t(-1)), o.be32(24), o.be32(24);
    o.zeros(16);
    EXPECT_EQ(o.b.size() - p, 192u);
    for (int k = 0; k < 2; ++k) {
        o.be32(0), o.be32(2), o.be32(1), o.be32(k == 0 ? 300 : 302);
        for (int m = 0; m < 6; ++m) o.be32(0);
        o.be16(0), o.be16(0), o.be16(0), o.be16(0);
        o.be32(0), o.be32(0);
        o.zeros(4);
    }
}

std::vector<uint8_t> oldFile(int version, bool withFastBar) {
    Bytes o;
    o.raw("VREV", 4);
    o.be32(uint32_t(version));
    o.be32(4);
    for (int i = 0; i < 4; ++i) o.u8(i == 0), o.u8(0), o.be16(0), o.be16(0), o.be16(30), o.be16(1000);
    statusBar(o, 1, 24);
    o.be32(withFastBar ? 2 : 1);
    bar(o, 1401, 1, 0x40100, 200, 300, 1);
    if (withFastBar) bar(o, 1706, 1, 0x60300, 400, 300, 1);
    o.be32(1);
    toolbar(o);
    o.be32(0);  // accelerators
    // The layer window's desk: one toolbar button, its 36-byte header (scale 1, kind 'BUTN', payload 60 bytes) and
    // its 60-byte record.
    uint8_t button[96] = {};
    button[12] = 0x3f, button[13] = 0x80;
    std::memcpy(button + 20, "BUTN", 4);
    button[31] = 60;
    o.be32(1), o.be32(96), o.raw(button, sizeof button);
    if (version >= 1) o.be32(0);
    if (version >= 2) {
        o.be32(1);
        o.be32(48), o.zeros(4), o.text("Old", 40);
        for (int i = 0; i < 256; ++i) o.u8(uint8_t(i)), o.u8(uint8_t(i)), o.u8(uint8_t(i)), o.u8(0);
    }
    if (version >= 3) o.be16(0x1111), o.be16(0x2222), o.be16(0x3333);
    if (version >= 5) o.be16(50), o.be16(60), o.be16(550), o.be16(860);
    return o.b;
}

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = WinTestFolder() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

void expectSameBars(const EnvImage& a, const EnvImage& b) {
    ASSERT_EQ(a.bars.size(), b.bars.size());
    for (size_t i = 0; i < a.bars.size(); ++i) {
        const DbInfoBar &x = a.bars[i].bar, &y = b.bars[i].bar;
        EXPECT_EQ(x.iID, y.iID) << i;
        EXPECT_EQ(x.bVisible, y.bVisible) << x.iID;
        EXPECT_EQ(x.uFlags, y.uFlags) << x.iID;
        EXPECT_EQ(x.rcBounds, y.rcBounds) << x.iID;
        EXPECT_EQ(x.rcFolded, y.rcFolded) << x.iID;
        EXPECT_EQ(x.iVariant, y.iVariant) << x.iID;
        EXPECT_STREQ(x.szTitle, y.szTitle) << x.iID;
        ASSERT_EQ(a.bars[i].items.size(), b.bars[i].items.size()) << x.iID;
        for (size_t k = 0; k < a.bars[i].items.size(); ++k) {
            EXPECT_EQ(a.bars[i].items[k].width, b.bars[i].items[k].width);
            EXPECT_EQ(a.bars[i].items[k].height, b.bars[i].items[k].height);
        }
    }
}

void expectSameToolbars(const EnvImage& a, const EnvImage& b) {
    ASSERT_EQ(a.toolbars.size(), b.toolbars.size());
    for (size_t i = 0; i < a.toolbars.size(); ++i) {
        const TBInfo &x = a.toolbars[i].info, &y = b.toolbars[i].info;
        EXPECT_EQ(x.iID, y.iID);
        EXPECT_EQ(x.uFlags, y.uFlags);
        EXPECT_EQ(x.bVisible, y.bVisible);
        EXPECT_STREQ(x.szTitle, y.szTitle);
        EXPECT_EQ(x.rcDocked, y.rcDocked) << x.szTitle;
        EXPECT_EQ(x.iDockLine, y.iDockLine);
        ASSERT_EQ(a.toolbars[i].buttons.size(), b.toolbars[i].buttons.size());
        for (size_t k = 0; k < a.toolbars[i].buttons.size(); ++k) {
            EXPECT_EQ(a.toolbars[i].buttons[k].iIdm, b.toolbars[i].buttons[k].iIdm);
            EXPECT_EQ(a.toolbars[i].buttons[k].iIcon, b.toolbars[i].buttons[k].iIcon);
            EXPECT_EQ(a.toolbars[i].buttons[k].uFlags, b.toolbars[i].buttons[k].uFlags);
        }
    }
}

}  // namespace

class EnvFilesTest : public BarsTest {};

TEST_F(EnvFilesTest, AnArrangementSavedChangedAndReloadedComesBackRecordByRecord) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));  // the built-in standard arrangement (no file anywhere)
    ASSERT_TRUE(hwndMatchBoxDialogbar && hwndStampDialogbar && hwndFastDialogbar);
    ASSERT_GE(g_toolBars.size(), 3u);
    // The user's changes: the stamp hidden, the snap options moved, a divider dragged, a new highlight colour.
    XDialog_SetVisible(hwndStampDialogbar, 0);
    const plat::Rect snapSize = plat::GetWindowContentBounds(hwndMatchBoxDialogbar);  // its layout's size
    plat::SetWindowContentBounds(hwndMatchBoxDialogbar,
                                 plat::Rect{400, 250, 400 + snapSize.width(), 250 + snapSize.height()});
    plat::DispatchPostedEvents();  // the quick-dialogs bar takes the stamp's button back
    {  // the divider between the message pane and the one to its right dragged to 500
        plat::Rect c = plat::GetWindowContentBounds(hwndStatusBar);
        Point press{int16_t(c.top + 5), int16_t(c.left + hStatusBar->pane[2].rcPane.left)};
        SBAR_ClicInStatusBar(hStatusBar, press);
        SBAR_TrackTo(hStatusBar, Point{press.v, int16_t(c.left + 500)});
        SBAR_EndTrack();
        ASSERT_EQ(hStatusBar->pane[3].rcPane.right, 500);
    }
    SBAR_Resize(1009);  // the status bar 20 pixels taller
    int statusHeight = SBAR_GetHeight(hStatusBar);
    pCtrl->rgbHighlight = RGBColor{0x1234, 0x5678, 0x9ABC};
    EnvImage before = Environement_Capture();
    std::string path = WinTestFolder() + "/roundtrip.env";
    ASSERT_TRUE(Environement_SaveFile(path));
    // Changed again: the standard arrangement and another colour.
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    pCtrl->rgbHighlight = RGBColor{0, 0, 0};
    ASSERT_TRUE(Environement_Open(&path));
    plat::DispatchPostedEvents();
    EnvImage after = Environement_Capture();
    expectSameBars(before, after);
    expectSameToolbars(before, after);
    EXPECT_EQ(XDialog_IsVisible(hwndStampDialogbar), 0);
    for (const EnvBar& b : after.bars)
        if (b.bar.iID == 1401) {
            EXPECT_EQ(b.bar.rcBounds.top, 250);
            EXPECT_EQ(b.bar.rcBounds.left, 400);
        }
    EXPECT_EQ(after.status.pane[3].rcPane.right, 500);
    EXPECT_EQ(SBAR_GetHeight(hStatusBar), statusHeight);
    EXPECT_EQ(std::memcmp(before.status.pane, after.status.pane, sizeof before.status.pane), 0);
    EXPECT_EQ(before.accelerators, after.accelerators);
    EXPECT_EQ(pCtrl->rgbHighlight.green, 0x5678);
    // The codec: a file read and written again is the same file, byte for byte (a toolbar's size list is
    // rebuilt by its reader, so its count is not taken from the file).
    for (EnvToolBar& t : before.toolbars) t.info.iNbSize = 0;
    std::vector<uint8_t> a = Environement_Serialize(before);
    EnvImage reread;
    std::string why;
    ASSERT_TRUE(Environement_Parse(a.data(), a.size(), &reread, &why)) << why;
    std::vector<uint8_t> again = Environement_Serialize(reread);
    ASSERT_EQ(again.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(again[i], a[i]) << "first difference at byte " << i;
    // The stored form: magic, version 9, four docks, the status bar's run-time slots zero, 'ics8' half-swapped.
    ASSERT_GT(a.size(), 8u + 4 + 40 + 2936);
    EXPECT_EQ(std::memcmp(a.data(), "VREV", 4), 0);
    EXPECT_EQ(Endian_GetBE32(a.data() + 4), 9u);
    EXPECT_EQ(Endian_GetBE32(a.data() + 8), 4u);
    const uint8_t* sb = a.data() + 8 + 4 + 40;
    EXPECT_EQ(Endian_GetBE32(sb), 2936u);
    EXPECT_EQ(Endian_GetBE32(sb + 8), 0u);
    EXPECT_EQ(Endian_GetBE32(sb + 16 + 544), 0u);
    const uint8_t ics8[4] = {0x73, 0x38, 0x63, 0x69};
    EXPECT_EQ(std::memcmp(sb + 16 + 556, ics8, 4), 0);
}

// The bars that their owners make from interface files: shown by their command and moved, saved, the
// arrangement changed, reloaded: each is back at its place and shown; hidden by the command, it comes back hidden.
TEST_F(EnvFilesTest, OwnerMadeBarsComeBackShownAtTheirPlace) {
    Command_InstallPanelHandlers();
    Command_InstallSettingsHandlers();
    struct Case {
        int32_t id, command;
        HWND (*window)();
        bool (*visible)();
    };
    const Case cases[] = {{1701, 710, LineStyle_Bar, LineStyle_IsVisible},
                           {1705, 587, [] { return NoteBook.hwndBar; }, NoteBook_IsVisible},
                           {1101, 367, [] { return hwndAideNum; }, [] { return AideNum_IsVisible() == 1; }}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Environement_LoadFile(303, ""));
        ASSERT_EQ(c.window(), nullptr) << c.id;
        Command_OnCommand(hwndMain, c.command, 0, 0);
        ASSERT_NE(c.window(), nullptr) << c.id;
        EXPECT_TRUE(c.visible()) << c.id;
        EXPECT_EQ(XDialog_FindById(c.id), c.window());
        plat::Rect was = plat::GetWindowContentBounds(c.window());
        plat::MoveWindowTo(c.window(), 430, 310);
        // The numeric-entry bar is also kept in its layout (made again in the next one, at the same place).
        if (c.id == 1101) AideNum_NextLayout();
        ASSERT_NE(c.window(), nullptr) << c.id;
        EXPECT_TRUE(c.visible()) << c.id;
        // Where the bar is now (a bar moved near an edge or another bar is snapped to it).
        const plat::Rect placed = plat::GetWindowContentBounds(c.window());
        EXPECT_NE(placed.left, was.left) << c.id;
        std::string path = WinTestFolder() + "/ownerbar.env";
        ASSERT_TRUE(Environement_SaveFile(path));
        ASSERT_TRUE(Environement_LoadFile(303, ""));
        EXPECT_EQ(c.window(), nullptr) << c.id;
        ASSERT_TRUE(Environement_Open(&path));
        plat::DispatchPostedEvents();
        ASSERT_NE(c.window(), nullptr) << c.id;
        EXPECT_TRUE(c.visible()) << c.id;
        EXPECT_TRUE(plat::IsWindowVisible(c.window())) << c.id;
        plat::Rect now = plat::GetWindowContentBounds(c.window());
        EXPECT_EQ(now.left, placed.left) << c.id;
        EXPECT_EQ(now.top, placed.top) << c.id;
        if (c.id != 1101) { EXPECT_EQ(now.width(), was.width()) << c.id; }
        if (c.id == 1101) { EXPECT_EQ(GetWindowDescriptor(hwndAideNum)->iVariant, 1); }
        // Hidden by its command (then by its close box, the command's value 8000), it stays made, and hidden.
        Command_OnCommand(hwndMain, c.command, 0, 0);
        EXPECT_FALSE(c.visible()) << c.id;
        Command_OnCommand(hwndMain, c.command, 0, 0);
        EXPECT_TRUE(c.visible()) << c.id;
        Command_OnCommand(hwndMain, c.command, 0, 8000);
        EXPECT_FALSE(c.visible()) << c.id;
        ASSERT_TRUE(Environement_SaveFile(path));
        ASSERT_TRUE(Environement_Open(&path));
        plat::DispatchPostedEvents();
        ASSERT_NE(c.window(), nullptr) << c.id;
        EXPECT_FALSE(c.visible()) << c.id;
        EXPECT_FALSE(plat::IsWindowVisible(c.window())) << c.id;
        EXPECT_EQ(plat::GetWindowContentBounds(c.window()).left, placed.left) << c.id;
    }
}

TEST_F(EnvFilesTest, TheQuickDialogsBarIsWrittenLastWhateverItsPlace) {
    EnvImage img;
    for (int id : {1706, 1001, 1101}) {
        EnvBar b;
        b.bar.iID = id;
        img.bars.push_back(b);
    }
    std::vector<uint8_t> bytes = Environement_Serialize(img);
    EnvImage back;
    std::string why;
    ASSERT_TRUE(Environement_Parse(bytes.data(), bytes.size(), &back, &why)) << why;
    ASSERT_EQ(back.bars.size(), 3u);
    EXPECT_EQ(back.bars[0].bar.iID, 1001);
    EXPECT_EQ(back.bars[1].bar.iID, 1101);
    EXPECT_EQ(back.bars[2].bar.iID, 1706);
}

TEST_F(EnvFilesTest, EveryOlderVersionIsReadAndUpgraded) {
    for (int version = 0; version <= 9; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        for (bool fast : {false, true}) {
            std::vector<uint8_t> bytes = oldFile(version, fast);
            EnvImage img;
            std::string why;
            ASSERT_TRUE(Environement_Parse(bytes.data(), bytes.size(), &img, &why)) << why;
            EXPECT_EQ(img.version, version);
            EXPECT_EQ(img.status.iNbPane, 4);
            EXPECT_EQ(img.status.pane[0].iWidth, 30);
            EXPECT_EQ(img.status.pane[2].iKind, 4);
            EXPECT_STREQ(img.status.pane[3].szText, "stored message");
            EXPECT_EQ(img.status.pane[0].lCode, int32_t(plat::FourCC("ics8")));
            EXPECT_FLOAT_EQ(img.status.pane[0].fY, 2.0f);
            ASSERT_EQ(img.layerDesk.size(), 1u);
            EXPECT_EQ(img.hasImageDesk, version >= 1);
            EXPECT_EQ(img.hasPalettes, version >= 2);
            EXPECT_EQ(img.hasHighlight, version >= 3);
            EXPECT_EQ(img.hasDrawRect, version >= 5);
            pCtrl->rgbHighlight = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
            Pal_Init();
            Pal_AddPalette(Palette_EmptyPalette(), "Mine");
            ASSERT_TRUE(Environement_Apply(img));
            // Versions 1 and older keep the palettes as they were; later ones bring their own, the first of them
            // with the standard palette's colours in place of its stored greys.
            ASSERT_EQ(iNbPalette, version >= 2 ? 1 : 2);
            EXPECT_STREQ(pPalette[iNbPalette - 1].name, version >= 2 ? "Old" : "Mine");
            if (version >= 2) {
                PALETTEOBJECT standard = Palette_DefaultPalette();
                EXPECT_EQ(std::memcmp(pPalette[0].palette, standard, 256 * sizeof(PALETTEENTRY)), 0);
                Palette_Dispose(standard);
            }
            // Older than 9 without a quick-dialogs bar: one is made and shown.
            if (version == 9 && !fast) {
                EXPECT_FALSE(hwndFastDialogbar);
                continue;
            }
            ASSERT_TRUE(hwndFastDialogbar);
            EXPECT_EQ(XDialog_IsVisible(hwndFastDialogbar), 1);
            ASSERT_TRUE(hwndMatchBoxDialogbar);
            DbInfoBar* snap = GetWindowDescriptor(hwndMatchBoxDialogbar);
            EXPECT_EQ(snap->rcBounds.left, 300);
            // The stored run-time words are never taken.
            EXPECT_EQ(snap->lCapture, 0u);
            EXPECT_EQ(snap->pExtra, nullptr);
            EXPECT_EQ(snap->pfnEvent, &MatchBox_WndProc);
            // Versions 2 and older leave the highlight colour as it was.
            EXPECT_EQ(pCtrl->rgbHighlight.green, version >= 3 ? 0x2222 : 0xFFFF);
            // Seven and older gain the notebook's descriptor, kept until its bar exists.
            EnvImage now = Environement_Capture();
            bool notebook = false;
            for (const EnvBar& b : now.bars) notebook |= b.bar.iID == 1705;
            EXPECT_EQ(notebook, version <= 7);
            // The desk's object goes to the desk and back from version 6 on (older ones need the desk's own upgrade).
            EXPECT_EQ(now.layerDesk.size(), version >= 6 ? 1u : 0u);
            // The stored toolbar with its stock buttons.
            ASSERT_EQ(g_toolBars.size(), 1u);
            EXPECT_STREQ(XToolBar_Record(g_toolBars[0])->szTitle, "Stored");
        }
    }
}

TEST_F(EnvFilesTest, ADamagedFileIsRefusedAndNothingChanges) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    std::vector<uint8_t> good = Environement_Serialize(Environement_Capture());
    EnvImage img;
    std::string why;
    ASSERT_TRUE(Environement_Parse(good.data(), good.size(), &img, &why)) << why;
    // Cut anywhere: refused.
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_FALSE(Environement_Parse(good.data(), n, &img, &why)) << "cut at " << n;
    // Counts and sizes no file can hold.
    struct Damage {
        size_t offset;
        uint32_t value;
    };
    std::vector<Damage> damages = {{0, 0x56524559},       // not "VREV"
                                   {4, 10},               // a version to come
                                   {4, 0xFFFFFFFF},       // negative version
                                   {8, 0x7FFFFFFF},       // docks
                                   {8 + 4 + 40, 1000},    // status bar size word
                                   {8 + 4 + 40 + 12, 6},  // panes
                                   {8 + 4 + 40 + 2936, 0x40000000}};  // dialog bars
    size_t firstBar = 8 + 4 + 40 + 2936 + 4;
    damages.push_back({firstBar + 112, 0x10000000});  // the first bar's items
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = good;
        Endian_PutBE32(bad.data() + d.offset, d.value);
        EXPECT_FALSE(Environement_Parse(bad.data(), bad.size(), &img, &why)) << d.offset;
        EXPECT_FALSE(why.empty());
    }
    // A gesture direction outside 0 to 7 in the accelerator stream the file carries.
    ASSERT_TRUE(pAccel && iNbFunc > 0);
    {
        const int32_t codes[4] = {3, 1, 4, 1};
        STROKE& s = pAccel[0].stroke;
        std::free(s.pPoints), std::free(s.pFreeman);
        s.iNbPoint = 5;
        s.pPoints = static_cast<int16_t*>(std::calloc(10, 2));
        s.pFreeman = static_cast<int32_t*>(std::calloc(5, 4));
        std::memcpy(s.pFreeman, codes, sizeof codes);
        std::vector<uint8_t> withGesture = Environement_Serialize(Environement_Capture());
        uint8_t pattern[16];
        for (int k = 0; k < 4; ++k)
            Endian_PutBE32(pattern + 4 * k, uint32_t(codes[k]));
        auto at = std::search(withGesture.begin(), withGesture.end(), pattern, pattern + 16);
        ASSERT_NE(at, withGesture.end());
        ASSERT_TRUE(Environement_Parse(withGesture.data(), withGesture.size(), &img, &why)) << why;
        Endian_PutBE32(&*at + 4, 9);
        EXPECT_FALSE(Environement_Parse(withGesture.data(), withGesture.size(), &img, &why));
        EXPECT_NE(why.find("direction 9"), std::string::npos) << why;
        std::free(s.pPoints), std::free(s.pFreeman);
        s = STROKE{};
    }
    // Through the menu command's path: the message, and the arrangement as it was.
    EnvImage before = Environement_Capture();
    std::vector<uint8_t> bad = good;
    bad.resize(good.size() - 7);
    std::string path = writeTemp("damaged.env", bad);
    int alerts = 0;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        ++alerts;
        return s.defaultButton;
    });
    EXPECT_FALSE(Environement_Open(&path));
    EXPECT_EQ(alerts, 1);
    EnvImage after = Environement_Capture();
    expectSameBars(before, after);
    expectSameToolbars(before, after);
    EXPECT_TRUE(hwndMatchBoxDialogbar && plat::IsValidWindow(hwndMatchBoxDialogbar));
}

// The palettes the user added come back with the arrangement, the first of them always the standard palette.
TEST_F(EnvFilesTest, TheUsersPalettesComeBackAndTheFirstIsTheStandardPalette) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    ASSERT_TRUE(Model_IsEmpty());
    Pal_Init();
    PALETTEOBJECT standard = Palette_DefaultPalette();
    ASSERT_TRUE(standard);
    pPalette[0].palette[40] = PALETTEENTRY{uint8_t(standard[40].red ^ 0xFF), 1, 2, 0};  // not kept
    Pal_AddPalette(Palette_EmptyPalette(), "Spring");
    pPalette[1].palette[100] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
    Pal_ChangeCur(1, 0);
    const std::vector<uint8_t> block = Pal_ListBlock();
    const std::string path = WinTestFolder() + "/palettes.env";
    ASSERT_TRUE(Environement_SaveFile(path));
    // In the file, the palette section is the documents' block, before the highlight colour and the view bounds.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes, nullptr));
    ASSERT_GT(bytes.size(), block.size() + 14);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.end() - 14 - std::ptrdiff_t(block.size())));
    // A new document (the standard palette alone), then the arrangement opened again.
    Pal_Init();
    ASSERT_EQ(iNbPalette, 1);
    ASSERT_TRUE(Environement_Open(&path));
    ASSERT_EQ(iNbPalette, 2);
    EXPECT_STREQ(pPalette[1].name, "Spring");
    EXPECT_EQ(pPalette[1].palette[100].green, 0x34);
    EXPECT_EQ(std::memcmp(pPalette[0].palette, standard, 256 * sizeof(PALETTEENTRY)), 0);
    EXPECT_EQ(pCurPov->iPalette, 0);
    EXPECT_EQ(peMillion[40].red, standard[40].red);
    // Palette 1 made current and saved again: the file keeps it, and the reader still makes palette 0 current.
    Pal_ChangeCur(1, 0);
    ASSERT_TRUE(Environement_SaveFile(path));
    ASSERT_TRUE(Environement_Open(&path));
    EXPECT_EQ(iNbPalette, 2);
    EXPECT_EQ(pCurPov->iPalette, 0);
    // The section announcing a palette more than the file holds: refused in words, the palettes as they were.
    Endian_PutBE32(bytes.data() + bytes.size() - 14 - block.size(), 3);
    EnvImage img;
    std::string why;
    EXPECT_FALSE(Environement_Parse(bytes.data(), bytes.size(), &img, &why));
    EXPECT_EQ(why, "The file ends inside the palettes.");
    Palette_Dispose(standard);
    plat::FileDelete(path);
}

TEST_F(EnvFilesTest, TheMenuListsTheEnvironmentFilesOfTheSupportFolder) {
    std::string folder = plat::SupportFolder();
    for (const std::string& n : plat::ListFolder(folder)) plat::FileDelete(folder + "/" + n);
    Environement_PopupCreate();
    EXPECT_TRUE(Environement_MenuItems().empty());
    std::vector<uint8_t> env = oldFile(9, true);
    std::ofstream(folder + "/Mine.env", std::ios::binary).write(reinterpret_cast<const char*>(env.data()), 100);
    std::ofstream(folder + "/notes.txt") << "not an environment";
    Environement_PopupCreate();
    ASSERT_EQ(Environement_MenuItems().size(), 1u);
    EXPECT_NE(Environement_MenuItems()[0].find("Mine.env"), std::string::npos);
    plat::FileDelete(folder + "/Mine.env");
    plat::FileDelete(folder + "/notes.txt");
}

TEST_F(EnvFilesTest, TheUserArrangementIsWrittenAtQuitAndTheReloadCommandKeepsIt) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    XDialog_SetVisible(hwndStampDialogbar, 0);
    plat::DispatchPostedEvents();
    ASSERT_TRUE(Environement_SaveWithUserName());
    EXPECT_TRUE(plat::FileExists(Environement_UserPath()));
    plat::DispatchPostedEvents();
    EnvImage before = Environement_Capture();
    ASSERT_TRUE(Environement_Reload());
    plat::DispatchPostedEvents();  // command 884 through "Temp.env"
    EXPECT_FALSE(plat::FileExists(Environement_TempPath()));
    expectSameBars(before, Environement_Capture());
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    EXPECT_EQ(XDialog_IsVisible(hwndStampDialogbar), 1);
    ASSERT_TRUE(Environement_LoadWithUserName());
    EXPECT_EQ(XDialog_IsVisible(hwndStampDialogbar), 0);
    plat::FileDelete(Environement_UserPath());
}
