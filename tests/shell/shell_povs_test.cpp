// A document with saved points of view, folders and a static camera: opened into the live arrays and saved back
// byte for byte; each made current through the commands (view values and shown layers checked); the view
// menu's point-of-view section with and without them, and an item chosen there changing the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "documents/byteorder.h"
#include "display/scene.h"
#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/povrecords.h"
#include "drawing/ctxmenu.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "panels/linestyle.h"
#include "platform/events.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/documents/docbytes.h"
#include "platform/windows.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell_env.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povfile.h"
#include "viewpoints/povfolder.h"
#include "viewpoints/animation.h"
#include "viewpoints/povlist.h"
#include "viewpoints/povnum.h"
#include "view/selection.h"
#include <cmath>
#include "viewpoints/povmenu.h"
#include "platform/alerts.h"
#include "platform/interface.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/window.h"

#include "../scratch.h"

namespace {

using namespace docbytes;

// A stored point of view. The light and background words carry values of their own that a save must keep.
Bytes StoredPov(const char* name, int kind, float scale, float azimuth, int renderType = 0) {
    POV p = povPers;
    std::memset(p.szName, 0, sizeof p.szName);
    std::strcpy(p.szName, name);
    p.iViewKind = kind;
    p.flOrthoScale = scale;
    p.flAzimuth = azimuth;
    p.iRenderType = renderType;
    p.iWindowMode = pCurPov->iWindowMode;
    Pov_Calcul(&p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_PYRAMID);  // its derived terms
    Bytes b(kPovSize);
    POV_LiveToStored(p, nullptr, b.data());
    for (int at = 152; at < 240; at += 4) Endian_PutBE32(b.data() + at, uint32_t(at));
    return b;
}

Bytes WithLayers(Bytes pov, std::initializer_list<uint32_t> layers) {
    Endian_PutBE32(pov.data() + 252, uint32_t(layers.size()));
    for (uint32_t l : layers) pov = pov + be32(l);
    return pov;
}

Bytes Folder(const char* name, std::initializer_list<const char*> names) {
    Bytes r(284, 0);
    std::strcpy(reinterpret_cast<char*>(r.data() + 4), name);
    r[260] = 1;
    Endian_PutBE32(r.data() + 276, uint32_t(names.size()));
    Endian_PutBE32(r.data() + 280, 0xDEADBEEF);  // a pointer word of the writing program, carried as it is
    for (const char* n : names) {
        Bytes e(40, 0);
        std::strcpy(reinterpret_cast<char*>(e.data()), n);
        r = r + e;
    }
    return r;
}

Bytes Camera(const char* name, float scale, uint32_t entry) {
    Bytes b(kHyperPovHeadSize, 0);
    Endian_PutBE32(b.data(), 2);
    const Bytes pov = StoredPov(name, 1, scale, 0);
    std::memcpy(b.data() + 4, pov.data(), kPovSize);
    Endian_PutBE32(b.data() + 4 + 252, 1);
    return b + be32(entry);
}

Bytes Save() {
    MEMSINK out;
    EXPECT_EQ(Natif_WriteDocument(out), 1);
    return out.bytes;
}

// The document the program saves, with the points of view, folders and camera chunks replaced.
Bytes DocumentWithPovs() {
    const Bytes plain = Save();
    const Bytes pop2 = be32(3) + WithLayers(StoredPov("Front", 3, 4.0f, 30.0f), {2}) +
                       WithLayers(StoredPov("Top", 1, 0.5f, 0.0f), {1, 2}) +
                       WithLayers(StoredPov("Loose", 1, 2.0f, 0.0f, 11), {7, 1});
    // The scene records of the three, told apart by their crease angles.
    Bytes snp1 = be32(3);
    for (int k = 0; k < 3; ++k) {
        TvScene scene = tvScene;
        scene.creaseAngle = 10.0f + float(k);
        Bytes stored(kTvSceneSize);
        Tavrel_SceneToStored(&scene, stored.data());
        snp1 = snp1 + stored;
    }
    const Bytes povf = be32(2) + Folder("Walls", {"Front", "Missing"}) + Folder("Empty", {});
    const Bytes cam2 = Camera("Cam2", 7.0f, 1u | 0x80000000u);
    MEMSINK out;
    DOCSOURCE in{plain.data(), plain.size(), 0};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK) {
        const std::string tag = Chunk_TagText(c.tag);
        if (tag == "POP2") Chunk_PutChunk(out, c.tag, pop2.data(), pop2.size());
        else if (tag == "SNP1") Chunk_PutChunk(out, c.tag, snp1.data(), snp1.size());
        else if (tag == "POVF") {
            Chunk_PutChunk(out, c.tag, povf.data(), povf.size());
            const Bytes p = be32(uint32_t(cam2.size())) + cam2;
            Chunk_PutChunk(out, Chunk_Tag("CAM2"), p.data(), p.size());
        } else
            Chunk_PutChunk(out, c.tag, c.payload, c.length);
    }
    return out.bytes;
}

// The first chunk where two documents differ, for the failure message.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
    DOCSOURCE ia{a.data(), a.size(), 0}, ib{b.data(), b.size(), 0};
    CHUNK ca, cb;
    while (Chunk_Next(ia, &ca) == CHUNK_OK && Chunk_Next(ib, &cb) == CHUNK_OK)
        if (ca.tag != cb.tag || ca.length != cb.length || std::memcmp(ca.payload, cb.payload, ca.length) != 0) {
            size_t at = 0;
            while (at < std::min(ca.length, cb.length) && ca.payload[at] == cb.payload[at]) ++at;
            return Chunk_TagText(ca.tag) + " / " + Chunk_TagText(cb.tag) + " at " + std::to_string(at);
        }
    return a.size() == b.size() ? "" : "sizes";
}

Bytes Payload(const Bytes& doc, const std::string& tag) {
    DOCSOURCE in{doc.data(), doc.size(), 0};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK)
        if (Chunk_TagText(c.tag) == tag) return Bytes(c.payload, c.payload + c.length);
    return {};
}

class Povs : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        pCurPov->iWindowMode = 324;
        ASSERT_EQ(Model_InitZoomLevels(), 1);
        LAYER* one = LAY_Create(1, 0, 0);
        LAYER* two = LAY_Create(2, 0, 0);
        for (int i = 0; i < 3; ++i) Node_AddLone(one, float(i), 0, 0, 0), Node_AddLone(two, 0, float(i), 0, 0);
        LAY_ChangeCur(one, 0);
        main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 450, 350}, "main");
        // The main window takes the toolkit's notifications as the shell's does (the combos' owners hear them).
        DbInfoBar d;
        d.pfnEvent = [](plat::HandlerCall*, plat::Event& e, void*) {
            CommandMessage m;
            if (!GetCommandMessage(e, &m) || m.id != WM_XCONTROLNOTIFY) return plat::OSStatus(plat::eventNotHandledErr);
            const auto* n = reinterpret_cast<const CTRLNOTIFY*>(uintptr_t(m.param));
            return n && Main_OnNotify(hwndMain, *n) ? plat::OSStatus(plat::noErr) : plat::OSStatus(plat::eventNotHandledErr);
        };
        SetWindowDescriptor(main, DbInfoBar_Copy(&d));
        hwndMain = main;
        plat::ShowWindow(main);
        hwndDraw = DRAW_Create(main, 0);
        ASSERT_NE(hwndDraw, nullptr);
        plat::ProcessPendingEvents();
        Natif_ClearHeld();
        savedScene = tvScene;
    }
    void TearDown() override {
        plat::SetPopUpResponder({});
        plat::ProcessPendingEvents();
        Natif_ClearHeld();
        DRAW_Dispose(hwndDraw, 1);
        hwndDraw = nullptr;
        hwndMain = nullptr;
        plat::DisposeWindow(main);
        tvScene = savedScene;
    }
    // Opens a document as the open command does, into a fresh layer table (layers 1 and 2 come from it).
    int Open(const Bytes& doc) {
        Natif_ClearHeld();
        EXPECT_EQ(LAY_InitTable(), 1);
        return Natif_ReadDocument(doc.data(), doc.size());
    }
    static bool Visible(int layer) { return (LAY_GetPtr(layer)->wFlags & LAYER_VISIBLE) != 0; }
    HWND main = nullptr;
    TvScene savedScene;
};

struct ITEM {
    std::string title;
    uint32_t command;
    int32_t index, running;
    bool enabled;
};
std::vector<ITEM> Items(const plat::Menu* m) {
    std::vector<ITEM> out;
    for (int i = 0; i < plat::MenuItemCount(m); ++i) {
        const plat::MenuItemInfo info = plat::MenuItemAt(m, i);
        ITEM it{info.title, info.command, -9, -9, info.enabled};
        plat::GetMenuItemProperty(m, i, plat::FourCC("INDX"), &it.index);
        plat::GetMenuItemProperty(m, i, plat::FourCC("MIDX"), &it.running);
        out.push_back(it);
    }
    return out;
}

}  // namespace

TEST_F(Povs, OpenedIntoTheArraysAndSavedBackIdentical) {
    const Bytes doc = DocumentWithPovs();
    ASSERT_EQ(Open(doc), 1);
    ASSERT_EQ(iNbPov(), 3);
    EXPECT_STREQ(pPov[0].pov.szName, "Front");
    EXPECT_EQ(pPov[0].pov.iViewKind, 3);
    EXPECT_FLOAT_EQ(pPov[0].pov.flAzimuth, 30.0f);
    EXPECT_EQ(pPov[1].layers, (std::vector<uint32_t>{1, 2}));
    ASSERT_EQ(iNbPovFolders(), 2);
    EXPECT_STREQ(pPovFolders[0].name, "Walls");
    EXPECT_EQ(pPovFolders[0].iNbPovNames(), 2);
    EXPECT_EQ(pPovFolders[1].iNbPovNames(), 0);
    EXPECT_EQ(Pov_CountStaticCameras(), 1);
    EXPECT_STREQ(Pov_StaticCameraName(2).data(), "Cam2");
    EXPECT_EQ(Natif_FindHeld(gNatifHeld, Chunk_Tag("POP2")), nullptr);  // one copy: the live arrays
    // The chunks of points of view come back as they were read; the whole document is stable from then on (the
    // layer headers of this scratch table are those of the program's own first save).
    const Bytes first = Save();
    for (const char* tag : {"POP2", "POVF", "CAM2"}) EXPECT_EQ(Payload(first, tag), Payload(doc, tag)) << tag;
    ASSERT_EQ(Open(first), 1);
    EXPECT_EQ(FirstDifference(Save(), first), "");
    // A live change is what the next save writes; a new document has none of them.
    pPov[1].pov.flOrthoScale = 9.0f;
    ASSERT_EQ(Open(Save()), 1);
    EXPECT_FLOAT_EQ(pPov[1].pov.flOrthoScale, 9.0f);
    Natif_ClearHeld();
    EXPECT_EQ(iNbPov() + iNbPovFolders() + Pov_CountStaticCameras(), 0);
    // Without them: counts of 0 for the points of view and the folders, no camera chunk.
    const Bytes empty = Save();
    DOCSOURCE in{empty.data(), empty.size(), 0};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK) {
        const std::string tag = Chunk_TagText(c.tag);
        if (tag == "POP2" || tag == "POVF") { EXPECT_EQ(Bytes(c.payload, c.payload + c.length), be32(0)) << tag; }
        EXPECT_NE(tag.substr(0, 3), "CAM");
    }
}

TEST_F(Povs, CameraChunksTooShortForTheirSizeLeaveTheCameraAsItWas) {
    ASSERT_EQ(Open(DocumentWithPovs()), 1);
    ASSERT_STREQ(Pov_StaticCameraName(2).data(), "Cam2");
    const uint32_t cam2 = Chunk_Tag("CAM2");
    struct Case { const char* what; Bytes payload; };
    Bytes longer = be32(100);
    longer.resize(14);
    for (const Case& c : {Case{"empty", {}}, Case{"three bytes", {0, 0, 0}}, Case{"size beyond the chunk", longer}}) {
        std::vector<HELDCHUNK> held{HELDCHUNK{cam2, c.payload}};
        Pov_TakeDocumentChunks(held);
        EXPECT_TRUE(held.empty()) << c.what;
        EXPECT_STREQ(Pov_StaticCameraName(2).data(), "Cam2") << c.what;
    }
}

TEST_F(Povs, EachPointOfViewAndTheCameraMadeCurrentByTheCommands) {
    ASSERT_EQ(Open(DocumentWithPovs()), 1);
    struct {
        uint32_t index;
        int kind;
        float scale;
        bool oneShown, twoShown;
        int current;
    } cases[] = {
        {0, 3, 4.0f, false, true, 2},
        {1, 1, 0.5f, true, true, 1},
        {2, 1, 2.0f, true, false, 1},  // layer 7 does not exist: skipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pPov[c.index].pov.szName);
        EXPECT_EQ(Command_OnCommand(nullptr, 11000, 0, c.index), 0);
        EXPECT_EQ(pCurPov->iViewKind, c.kind);
        EXPECT_EQ(iLastShow, c.kind);
        EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, c.scale);
        EXPECT_EQ(Visible(1), c.oneShown);
        EXPECT_EQ(Visible(2), c.twoShown);
        EXPECT_EQ(pLayerCur->iNum, c.current);
        EXPECT_EQ(iPovShowFlag, 127);
    }
    // The last one is drawn by the display engine: its own scene record became the live one.
    EXPECT_EQ(pCurPov->iRenderType, 11);
    EXPECT_FLOAT_EQ(tvScene.creaseAngle, 12.0f);
    EXPECT_FLOAT_EQ(pCurPov->flAzimuth, 0.0f);
    // An index past the array is refused and changes nothing.
    EXPECT_EQ(Command_OnCommand(nullptr, 11000, 0, 3), kCmdDisabled);
    EXPECT_EQ(Command_OnCommand(nullptr, 11000, 0, uint32_t(-1)), kCmdDisabled);
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 2.0f);
    // The static camera: its view, and its layer's X-ray state from the entry; a missing one changes nothing.
    EXPECT_EQ(Command_OnCommand(nullptr, 16000, 0, 2), 0);
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 7.0f);
    EXPECT_TRUE(LAY_GetPtr(1)->wFlags & LAYER_XRAY);
    EXPECT_FALSE(Visible(2));
    EXPECT_EQ(Command_OnCommand(nullptr, 16000, 0, 3), 0);
    EXPECT_EQ(Command_OnCommand(nullptr, 16000, 0, 9), 0);
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 7.0f);
    ASSERT_EQ(Open(Save()), 1);
    EXPECT_EQ(Pov_CountStaticCameras(), 1);
    pCurPov->flOrthoScale = 3.0f;
    // In paper space the saved points of view are not shown.
    bPaperSpaceActive = 1;
    EXPECT_EQ(Command_OnCommand(nullptr, 11000, 0, 1), 0);
    bPaperSpaceActive = 0;
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 3.0f);
}

TEST_F(Povs, TheViewMenuSectionWithAndWithoutPointsOfView) {
    const uint32_t rpov = plat::FourCC("RPOV"), spov = plat::FourCC("SPOV");
    plat::Menu* m = plat::NewMenu();
    PovMenu_AppendViewMenuSection(m);
    EXPECT_EQ(plat::MenuItemCount(m), 0);  // no section, no separator
    plat::DisposeMenu(m);

    ASSERT_EQ(Open(DocumentWithPovs()), 1);
    m = plat::NewMenu();
    PovMenu_AppendViewMenuSection(m);
    const std::vector<ITEM> items = Items(m);
    ASSERT_EQ(items.size(), 7u);
    const std::vector<std::string> titles{"-", "Cam2", "-", "Walls", "Empty", "Top", "Loose"};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].title, titles[i]);
    EXPECT_EQ(items[1].command, spov);
    EXPECT_EQ(items[1].index, 2);
    EXPECT_EQ(items[1].running, 0);
    EXPECT_TRUE(items[3].enabled);
    EXPECT_FALSE(items[4].enabled);  // a folder without names
    EXPECT_EQ(items[5].command, rpov);
    EXPECT_EQ(items[5].index, 1);
    EXPECT_EQ(items[5].running, 3);
    EXPECT_EQ(items[6].index, 2);
    EXPECT_EQ(items[6].running, 4);
    // The folder's submenu lists the names that are points of view, with the folder item's running number.
    const std::vector<ITEM> sub = Items(plat::MenuItemSubmenu(m, 3));
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].title, "Front");
    EXPECT_EQ(sub[0].command, rpov);
    EXPECT_EQ(sub[0].index, 0);
    EXPECT_EQ(sub[0].running, 1);
    EXPECT_EQ(plat::MenuItemSubmenu(m, 4), nullptr);
    plat::DisposeMenu(m);

    // Only folders: the point-of-view section, no camera section.
    Natif_ClearHeld();
    POVFOLDER_Add(pPovFolders, "Alone");
    m = plat::NewMenu();
    PovMenu_AppendViewMenuSection(m);
    ASSERT_EQ(plat::MenuItemCount(m), 2);
    EXPECT_EQ(plat::MenuItemAt(m, 0).title, "-");
    plat::DisposeMenu(m);
}

TEST_F(Povs, ThePointOfViewCombosMenuAndTheEntryItShows) {
    const uint32_t rpov = plat::FourCC("RPOV"), spov = plat::FourCC("SPOV");
    plat::Menu* m = plat::NewMenu();
    // A document without points of view: the one disabled entry.
    EXPECT_EQ(PovMenu_BuildComboMenu(m, false), 0);
    ASSERT_EQ(plat::MenuItemCount(m), 1);
    EXPECT_EQ(plat::MenuItemAt(m, 0).title, UTIL_MacRomanToUtf8(LS(627)));
    EXPECT_FALSE(plat::MenuItemAt(m, 0).enabled);

    ASSERT_EQ(Open(DocumentWithPovs()), 1);
    const struct {
        bool staticCameras;
        std::vector<std::string> titles;
        int firstPov;  // the position of "Top"
    } menus[] = {{false, {"Walls", "Empty", "Top", "Loose"}, 2}, {true, {"Cam2", "-", "Walls", "Empty", "Top", "Loose"}, 4}};
    for (const auto& c : menus) {
        SCOPED_TRACE(c.staticCameras ? "with the static cameras" : "without them");
        PovMenu_BuildComboMenu(m, c.staticCameras);
        const std::vector<ITEM> items = Items(m);
        ASSERT_EQ(items.size(), c.titles.size());
        for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].title, c.titles[i]);
        EXPECT_EQ(items[size_t(c.firstPov)].command, rpov);
        EXPECT_EQ(items[size_t(c.firstPov)].index, 1);
        // The running numbers count the static camera first in both forms.
        EXPECT_EQ(items[size_t(c.firstPov)].running, 3);
        if (c.staticCameras) { EXPECT_EQ(items[0].command, spov); }
        ASSERT_NE(plat::MenuItemSubmenu(m, c.firstPov - 2), nullptr);  // the folder "Walls" holds "Front"
    }
    // The entry of each point of view: "Front" is in the folder "Walls", the first entry.
    const struct { int index; int32_t entry; } entries[] = {{0, 0}, {1, 2}, {2, 3}, {3, -1}, {-1, -1}};
    for (const auto& e : entries) EXPECT_EQ(PovMenu_EntryOfPov(e.index), e.entry) << e.index;
    EXPECT_EQ(PovMenu_EntryCount(), 4);
    // An entry chosen (its running number as extra, the camera first): it becomes the current entry, the one the
    // combos show; the camera leaves none current; a number past the entries changes nothing. A value shown
    // selects that entry, a refill the current one again.
    const struct {
        CTRLNOTIFY n;
        int current, selection;
    } steps[] = {{{XCN_COMBOSELECT, 769, 3, 4}, 3, 3},    {{XCN_COMBOSELECT, 769, 3, 0}, -1, -1},
                 {{XCN_COMBOSELECT, 769, 2, 3}, 2, 2},    {{XCN_COMBOSELECT, 769, 1, 1000}, 2, 2},
                 {{XCN_COMBOSELECT, 769, 1, 1}, 0, 0},    {{XCN_COMBOSELECT, 769, 2, 3}, 2, 2},
                 {{XCN_COMBOSETVALUE, 769, 1, 0}, 2, 0}, {{XCN_COMBOREFILL, 769, 0, 0}, 2, 2}};
    for (const auto& s : steps) {
        SCOPED_TRACE("code " + std::to_string(s.n.code) + " extra " + std::to_string(s.n.extra));
        EXPECT_TRUE(Povlist_ComboNotify(s.n));
        EXPECT_EQ(iNumCurPov, s.current);
        EXPECT_EQ(PovMenu_ComboSelection(), s.selection);
        EXPECT_EQ(PovMenu_BuildComboMenu(m, false), s.selection);
    }
    // The desk's form shows the same entry after the camera and its separator ("Top").
    EXPECT_EQ(PovMenu_BuildComboMenu(m, true), 4);
    EXPECT_FALSE(Povlist_ComboNotify(CTRLNOTIFY{XCN_BUTTONSTATE, 769, 0, 0}));
    plat::DisposeMenu(m);
}

TEST_F(Povs, AnItemChosenInTheViewMenuMakesItsPointOfViewCurrent) {
    ASSERT_EQ(Open(DocumentWithPovs()), 1);
    static std::vector<std::string> shown;
    plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
        shown = v;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == "Top") return int(i);
        return -1;
    });
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    DRAW_OnRButtonDown(nullptr, int(c.left + 20), int(c.top + 20));
    EXPECT_EQ(sLastDrawContextMenu, "PopUpDrawWin");
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.back(), "Loose");
    for (int i = 0; i < 5; ++i) plat::ProcessPendingEvents();
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 0.5f);
    EXPECT_TRUE(Visible(2));
    // It is the current entry of the combos, which count no camera: the third, after the two folders.
    EXPECT_EQ(iNumCurPov, 2);
    EXPECT_EQ(PovMenu_ComboSelection(), 2);
    // A camera item the same way, through 16000; no saved point of view is current then.
    plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == "Cam2") return int(i);
        return -1;
    });
    DRAW_OnRButtonDown(nullptr, int(c.left + 20), int(c.top + 20));
    for (int i = 0; i < 5; ++i) plat::ProcessPendingEvents();
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 7.0f);
    EXPECT_EQ(iNumCurPov, -1);
}

TEST_F(Povs, PointOfViewFilesRoundTripAndRefuseWhatIsNotWhole) {
    ASSERT_EQ(Open(DocumentWithPovs()), 1);
    const ScratchFolder scratch("vornik-povfile");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& folder = scratch.path();
    const std::string path = folder + "/views.pov";
    STOREDSCENE scene;
    for (size_t i = 0; i < scene.size(); ++i) scene[i] = uint8_t(i * 7);
    pPov[2].layers.clear();  // a point of view without layers: its record alone
    const int32_t version = CurrentVersionMS;
    CurrentVersionMS = 7;  // an older bundle still writes a version that announces the scenes
    ASSERT_EQ(Pov_Save(path, pPov, {scene, scene, scene}, pPovFolders), 1);
    CurrentVersionMS = version;
    Bytes file;
    int16_t err = 0;
    ASSERT_TRUE(plat::ReadWholeFile(path, file, &err));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "VRPF");
    EXPECT_EQ(Endian_GetBE32(file.data() + 4), 12u);
    POVFILECONTENT in;
    ASSERT_EQ(Pov_Load(path, in), 1);
    ASSERT_EQ(in.povs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(in.povs[i].pov.szName, pPov[i].pov.szName);
        EXPECT_EQ(in.povs[i].pov.dwFlags, pPov[i].pov.dwFlags);
        EXPECT_FLOAT_EQ(in.povs[i].pov.flOrthoScale, pPov[i].pov.flOrthoScale);
        EXPECT_EQ(in.povs[i].layers, pPov[i].layers);
    }
    EXPECT_EQ(Endian_GetBE32(in.povs[0].stored.data() + 256), 0u);  // no references in files
    ASSERT_EQ(in.scenes.size(), 3u);
    EXPECT_EQ(in.scenes[1], scene);
    ASSERT_EQ(in.folders.size(), 2u);
    EXPECT_EQ(in.folders[0].names[1].data(), std::string("Missing"));
    // Every cut inside the file, and a foreign magic, are refused as a whole.
    for (size_t cut : {size_t(3), size_t(20), size_t(16 + 388 + 2), file.size() - 40 - 284, file.size() - 1}) {
        const Bytes part(file.begin(), file.begin() + long(cut));
        ASSERT_TRUE(plat::WriteFileSafely(path, part.data(), part.size(), &err));
        EXPECT_EQ(Pov_Load(path, in), 0) << cut;
        EXPECT_TRUE(in.povs.empty() && in.scenes.empty() && in.folders.empty());
    }
    Bytes foreign = file;
    foreign[3] = 'X';
    ASSERT_TRUE(plat::WriteFileSafely(path, foreign.data(), foreign.size(), &err));
    EXPECT_EQ(Pov_Load(path, in), 0);
    // An older file of version 11: points of view only, no scenes and no folders.
    Bytes older = Bytes{'V', 'R', 'P', 'V'} + be32(11) + be32(0) + be32(1);
    Pov_AppendStored(pPov[1], older, false);
    ASSERT_TRUE(plat::WriteFileSafely(path, older.data(), older.size(), &err));
    ASSERT_EQ(Pov_Load(path, in), 1);
    ASSERT_EQ(in.povs.size(), 1u);
    EXPECT_STREQ(in.povs[0].pov.szName, "Top");
    EXPECT_TRUE(in.scenes.empty() && in.folders.empty());
    // A huge layer count is bounded by the bytes that follow.
    Endian_PutBE32(older.data() + 16 + 252, 0x40000000u);
    ASSERT_TRUE(plat::WriteFileSafely(path, older.data(), older.size(), &err));
    EXPECT_EQ(Pov_Load(path, in), 0);
}

TEST_F(Povs, NamesOfSavedPointsOfView) {
    iLastShow = 1;
    const std::string xy = LS(18);
    ASSERT_FALSE(xy.empty());
    auto entry = [](const std::string& name) {
        POVENTRY e;
        std::memset(e.pov.szName, 0, sizeof e.pov.szName);
        std::strncpy(e.pov.szName, name.c_str(), 39);
        return e;
    };
    std::vector<POVENTRY> povs{entry(xy + "-POV#1"), entry(xy + "-POV#2")};
    char name[40] = "untouched";
    ASSERT_EQ(Pov_BuildName("POV", name, &povs), 1);
    EXPECT_EQ(std::string(name), xy + "-POV#3");
    ASSERT_EQ(Pov_BuildName("POV", name, nullptr), 1);
    EXPECT_EQ(std::string(name), xy + "-POV#1");
    // De-aliasing: the own entry does not count.
    povs = {entry("Front"), entry("Front"), entry("Front_1")};
    std::strcpy(name, "Front");
    Pov_DeAliasName(name, povs, 0);
    EXPECT_STREQ(name, "Front_2");
    povs = {entry("Front"), entry("Back")};
    std::strcpy(name, "Front");
    Pov_DeAliasName(name, povs, 0);
    EXPECT_STREQ(name, "Front");
    // The view prefix, once; a kind without a name leaves the name alone; long results are cut at 39.
    std::strcpy(name, "Kitchen");
    Pov_SetNamePrefixWithView(name);
    EXPECT_EQ(std::string(name), xy + "-Kitchen");
    Pov_SetNamePrefixWithView(name);
    EXPECT_EQ(std::string(name), xy + "-Kitchen");
    std::memset(name, 'a', 39);
    name[39] = 0;
    Pov_SetNamePrefixWithView(name);
    EXPECT_EQ(std::strlen(name), 39u);
    iLastShow = 5;
    std::strcpy(name, "Kitchen");
    Pov_SetNamePrefixWithView(name);
    EXPECT_STREQ(name, "Kitchen");
    for (int t = 0; t <= 11; ++t) {
        pCurPov->iRenderType = t;
        EXPECT_EQ(Pov_CanVectorial(), t == 0 || t == 10 || t == 11 ? 0 : 1) << t;
    }
    pCurPov->iRenderType = 0;
}

// Names in any letters: kept whole within the 40-byte field, every suffix and prefix added between letters, names
// matched as read (an older document's Mac Roman one too), and shown so in the menus.
TEST_F(Povs, NamesInAnyLettersAreCutBetweenLettersAndMatchedAsRead) {
    iLastShow = 5;  // a kind without a name: no prefix
    auto entry = [](const std::string& stored) {
        POVENTRY e;
        std::memset(e.pov.szName, 0, sizeof e.pov.szName);
        std::memcpy(e.pov.szName, stored.data(), std::min<size_t>(stored.size(), 39));
        return e;
    };
    const std::string office = "\u0411\u044e\u0440\u043e \u4e8b\u52a1\u6240 \u0142";  // 23 bytes
    std::string ideographs;
    for (int k = 0; k < 13; ++k) ideographs += "\u4e8b";  // 39 bytes: the field full
    std::vector<POVENTRY> povs{entry(office), entry(ideographs), entry("Caf\x8E")};
    EXPECT_EQ(Pov_NameUtf8(povs[0].pov), office);
    EXPECT_EQ(Pov_NameUtf8(povs[2].pov), "Caf\u00e9");
    const struct {
        std::string name, unique;
    } cases[] = {
        {office, office + "_1"},
        {ideographs, ideographs.substr(0, 36) + "_1"},  // "_1" takes the room of one letter, never half of one
        {"Caf\u00e9", "Caf\u00e9_1"},                   // the old record's name, as read, is taken
        {"Caf\u00e9 2", "Caf\u00e9 2"},
    };
    for (const auto& c : cases) {
        char name[40] = {};
        plat::StoreUtf8Name(name, sizeof name, c.name);
        Pov_DeAliasName(name, povs, -1);
        EXPECT_EQ(std::string(name), c.unique) << c.name;
    }
    char name[40] = {};
    plat::StoreUtf8Name(name, sizeof name, ideographs);
    iLastShow = 1;
    Pov_SetNamePrefixWithView(name);
    EXPECT_TRUE(plat::IsWellFormedUtf8(name)) << name;
    EXPECT_EQ(std::string(name).rfind(UTIL_MacRomanToUtf8(LS(18)) + "-\u4e8b", 0), 0u) << name;
    iLastShow = 5;
    // Folders list their points of view by name: found as read; the menus show the names as written.
    EXPECT_EQ(POVFOLDER_GetPOVIndexFromPOVName(povs, "Caf\x8E"), 2);
    EXPECT_EQ(POVFOLDER_GetPOVIndexFromPOVName(povs, office.c_str()), 0);
    EXPECT_EQ(PovMenu_LiteralName(povs[0].pov.szName, sizeof povs[0].pov.szName), office);
    EXPECT_EQ(PovMenu_LiteralName(povs[2].pov.szName, sizeof povs[2].pov.szName), "Caf\u00e9");
}

// ---- The list window of the points of view.

namespace {

uint32_t Sig(const char (&s)[5]) { return plat::FourCC(s); }

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const POVENTRY& e : pPov) out.push_back(e.pov.szName);
    return out;
}

std::vector<std::string> FolderNames(int f) {
    std::vector<std::string> out;
    for (const auto& n : pPovFolders[size_t(f)].names) out.push_back(n.data());
    return out;
}

// Five saved points of view A to E, each with its own scene record (told apart by the crease angle).
void FivePovs() {
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        const int i = Pov_AddCurrent(false);
        std::snprintf(pPov[size_t(i)].pov.szName, 40, "%s", name);
        TvScene s = tvScene;
        s.creaseAngle = float(name[0]);
        Tavrel_SceneToStored(&s, pTvScene[size_t(i)].data());
    }
}

float CreaseOf(int i) {
    TvScene s = tvScene;
    Tavrel_SceneFromStored(pTvScene[size_t(i)].data(), kTvSceneSize, &s);
    return s.creaseAngle;
}

// Rows dragged from one list and dropped on a row of the other (or the same), as the window receives them.
void Drop(const char (&from)[5], const char (&onto)[5], int row, bool below) {
    plat::Event e(plat::kEventClassControl, plat::kEventControlHit);
    e.set(plat::kParamControlSignature, plat::FourCC(onto));
    e.set(plat::kParamControlId, uint32_t(0));
    e.set(plat::kParamControlPart, plat::kListPartDrop);
    e.set(plat::kParamDropSource, plat::FourCC(from));
    e.set(plat::kParamDropRow, uint32_t(row));
    e.set(plat::kParamDropBelow, uint32_t(below ? 1 : 0));
    plat::SendEventToTarget(e, plat::GetWindowEventTarget(POVFOLDERS_Window()));
}

}  // namespace

TEST_F(Povs, TheListWindowOpensOnADocumentWithoutPointsOfViewAndCancelAsks) {
    ASSERT_EQ(iNbPov(), 0);
    POVFOLDERS_On();
    ASSERT_TRUE(POVFOLDERS_IsVisible());
    // The current view became the first point of view, with its scene record.
    EXPECT_EQ(iNbPov(), 1);
    EXPECT_EQ(pTvScene.size(), 1u);
    EXPECT_EQ(POVFOLDERS_PovRows(), (std::vector<uint32_t>{1}));
    int asked = 0;
    plat::SetAlertResponder([&](const plat::AlertSpec&) { return ++asked, 2; });
    EXPECT_FALSE(POVFOLDERS_EndManage(Sig("Canc")));  // the second answer keeps the window
    EXPECT_TRUE(POVFOLDERS_IsVisible());
    EXPECT_EQ(asked, 1);
    POVFOLDERS_OnCommand(Sig("OK__"));
    EXPECT_FALSE(POVFOLDERS_IsVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(iNbPov(), 1);  // nothing the window did is undone
    plat::SetAlertResponder({});
    plat::ProcessPendingEvents();
}

TEST_F(Povs, AddDeleteAndPresentationInTheListWindow) {
    FivePovs();
    POVFOLDERS_On();
    // "Add" with the third row selected puts the new point of view after it, its scene record with it.
    POVFOLDERS_Select(0, {3});
    POVFOLDERS_OnCommand(Sig("AddP"));
    ASSERT_EQ(iNbPov(), 6);
    EXPECT_EQ(pTvScene.size(), 6u);
    EXPECT_EQ(Names()[0], "A");
    EXPECT_EQ(Names()[2], "C");
    EXPECT_EQ(Names()[4], "D");
    EXPECT_EQ(CreaseOf(4), float('D'));
    POVFOLDERS_EndManage(Sig("OK__"));
    plat::ProcessPendingEvents();
    Pov_Delete(3);
    ASSERT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));

    POVFOLDERS_On();
    // Locked, deleting refuses.
    POVFOLDERS_Select(0, {2, 4});
    POVFOLDERS_OnCommand(Sig("DelP"));
    EXPECT_EQ(iNbPov(), 5);
    Button_SetCheckCtl(GrabCRef(POVFOLDERS_Window(), Sig("Cad3"), 0), 1);
    POVFOLDERS_OnCommand(Sig("Cad3"));
    // Rows 2 and 4 of five deleted: the second of the three left is selected.
    POVFOLDERS_OnCommand(Sig("DelP"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "E"}));
    EXPECT_EQ(CreaseOf(1), float('C'));
    EXPECT_EQ(CreaseOf(2), float('E'));
    EXPECT_EQ(pTvScene.size(), 3u);
    // "Presentation" twice with the same selection marks, then unmarks.
    POVFOLDERS_Select(0, {1, 3});
    POVFOLDERS_OnCommand(Sig("AllP"));
    EXPECT_TRUE(pPov[0].pov.dwFlags & (1u << 22));
    EXPECT_FALSE(pPov[1].pov.dwFlags & (1u << 22));
    EXPECT_TRUE(pPov[2].pov.dwFlags & (1u << 22));
    POVFOLDERS_OnCommand(Sig("AllP"));
    EXPECT_FALSE(pPov[0].pov.dwFlags & (1u << 22));
    POVFOLDERS_EndManage(Sig("OK__"));
    plat::ProcessPendingEvents();
    // The scene records are saved one per point of view.
    const Bytes doc = Save();
    EXPECT_EQ(Endian_GetBE32(Payload(doc, "SNP1").data()), 3u);
}

TEST_F(Povs, DragAndDropInTheListWindow) {
    FivePovs();
    POVFOLDERS_On();
    // Reordering: E onto the upper half of row 2 goes to position 2; B onto the lower half of row 5 to position 5.
    struct Case { uint32_t dragged; int row; bool below; const char* after; };
    const Case moves[] = {
        {5, 1, false, "AEBCD"},
        {2, 4, true, "ABCDE"},   // E (now second) onto the lower half of the last row
        {2, 2, false, "ABCDE"},  // onto the upper half of the row just below it: no change
        {4, 2, true, "ABCDE"},   // onto the lower half of the row just above it: no change
    };
    for (const Case& c : moves) {
        POVFOLDERS_Select(0, {c.dragged});
        Drop("PovL", "PovL", c.row, c.below);
        std::string now;
        for (const std::string& n : Names()) now += n;
        EXPECT_EQ(now, c.after) << c.dragged << " onto row " << c.row;
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CreaseOf(i), float(Names()[size_t(i)][0])) << "the scenes move with them";

    // A drop on an empty folder list makes the first folder and puts the point of view into it.
    POVFOLDERS_Select(0, {1});
    Drop("PovL", "PovF", -1, false);
    ASSERT_EQ(iNbPovFolders(), 1);
    plat::ListEndEditing(GrabCRef(POVFOLDERS_Window(), Sig("PovF"), 0));
    plat::ProcessPendingEvents();
    for (uint32_t p : {2u, 3u, 4u}) {
        POVFOLDERS_Select(0, {p});
        Drop("PovL", "PovF", 0, true);  // below the folder's row: appended
    }
    EXPECT_EQ(FolderNames(0), (std::vector<std::string>{"A", "B", "C", "D"}));
    // In the folder, A dragged onto the lower half of C's row lands after C.
    const std::vector<uint32_t> rows = POVFOLDERS_FolderRows();
    ASSERT_EQ(rows.size(), 5u);  // the folder, expanded, and its four points of view
    POVFOLDERS_Select(1, {rows[1]});
    Drop("PovF", "PovF", 3, true);
    EXPECT_EQ(FolderNames(0), (std::vector<std::string>{"B", "C", "A", "D"}));
    // Dragged back to the list of points of view, a point of view leaves its folder.
    POVFOLDERS_Select(1, {POVFOLDERS_FolderRows()[1]});
    Drop("PovF", "PovL", -1, false);
    EXPECT_EQ(FolderNames(0), (std::vector<std::string>{"C", "A", "D"}));
    // A folder dropped on the list of points of view is emptied.
    POVFOLDERS_Select(1, {kPovFolderRow | 1});
    Drop("PovF", "PovL", 0, false);
    EXPECT_TRUE(FolderNames(0).empty());
    POVFOLDERS_EndManage(Sig("OK__"));
    plat::ProcessPendingEvents();
}

TEST_F(Povs, ADoubleClickAppliesAPointOfViewWithTheOptionsAndLeavesItAsItWas) {
    FivePovs();
    pPov[2].pov.flAzimuth = 77.0f;
    pPov[2].pov.iRenderType = 2;
    const POV before = pPov[2].pov;
    POVFOLDER_AddPovNameToFolderIndex(pPovFolders, POVFOLDER_Add(pPovFolders, "F"), "B");
    POVFOLDERS_On();
    bUseWireFrame = true;
    POVFOLDERS_ApplyPov(2);
    // "C" is the current entry of the combos: after the folder "F" and "A".
    EXPECT_EQ(iNumCurPov, 2);
    EXPECT_EQ(PovMenu_ComboSelection(), 2);
    EXPECT_FLOAT_EQ(pCurPov->flAzimuth, 77.0f);
    EXPECT_EQ(pCurPov->iRenderType, 0);  // shown as a wireframe
    EXPECT_EQ(pPov[2].pov.iRenderType, before.iRenderType);
    EXPECT_EQ(pPov[2].pov.dwFlags, before.dwFlags);
    EXPECT_EQ(pPov[2].pov.iWindowMode, before.iWindowMode);
    bUseWireFrame = false;
    POVFOLDERS_ApplyPov(1);  // "B", which the folder lists: the folder's entry
    EXPECT_EQ(iNumCurPov, 0);
    POVFOLDERS_ApplyPov(2);
    POVFOLDERS_EndManage(Sig("OK__"));
    EXPECT_EQ(PovMenu_ComboSelection(), 2) << "the combos show the current entry when the window closes";
    plat::ProcessPendingEvents();
}

TEST_F(Povs, TheAnimationDialogOfAFolder) {
    FivePovs();
    const int f = POVFOLDER_Add(pPovFolders, "Tour");
    for (const char* n : {"B", "C"}) POVFOLDER_AddPovNameToFolderIndex(pPovFolders, f, n);
    ASSERT_EQ(POVFOLDER_AddPovNameToFolderIndexAtBegining(pPovFolders, f, "A"), 1);  // A, B, C
    EXPECT_EQ(POVFOLDER_AddPovNameToFolderIndexAtBegining(pPovFolders, f + 1, "A"), 0);  // no such folder
    EXPECT_EQ(POVFOLDER_AddPovNameToFolderIndex(pPovFolders, -1, "A"), 0);
    EXPECT_STREQ(pPovFolders[size_t(f)].names[0].data(), "A");
    HWND w = Anim_SetUpMovieDialogMain(f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(plat::GetWindowTitle(w), "Tour");
    Anim_CloseDialog();
    plat::ProcessPendingEvents();
}

TEST_F(Povs, InterpolateAllBlendsTheScenesColoursAndCutPlaneAlongASegment) {
    // Two points of view whose scenes differ in background, floor, a light's colour and the cut plane.
    for (int k = 0; k < 2; ++k) {
        const int i = Pov_AddCurrent(false);
        std::snprintf(pPov[size_t(i)].pov.szName, 40, "%s", k ? "B" : "A");
        pPov[size_t(i)].pov.iRenderType = 11;  // the 3D view: a point of view made current brings its scene
        TvScene s = tvScene;
        for (int c = 0; c < 3; ++c) {
            s.backgroundColour[c] = float(k);
            s.floorColour[c] = 0.2f + 0.6f * float(k);
            s.lightColours[1][c] = 1.0f - float(k);
        }
        s.clipNormal[0] = 1.0f - float(k), s.clipNormal[2] = float(k);
        s.clipPoint[2] = 10.0f * float(k);
        s.clipThickness = 2.0f + 2.0f * float(k);
        s.creaseAngle = 30.0f + float(k);
        Tavrel_SceneToStored(&s, pTvScene[size_t(i)].data());
    }
    const int f = POVFOLDER_Add(pPovFolders, "Tour");
    for (const char* n : {"A", "B"}) POVFOLDER_AddPovNameToFolderIndex(pPovFolders, f, n);
    POVMovieInfos.bInterpolateAll = 1;
    ASSERT_GT(Anim_MakeCameraTable(f), 0);
    Anim_DrawFrameAt(0.25f);
    EXPECT_NEAR(tvScene.backgroundColour[1], 0.25f, 1e-5);
    EXPECT_NEAR(tvScene.floorColour[0], 0.35f, 1e-5);
    EXPECT_NEAR(tvScene.lightColours[1][2], 0.75f, 1e-5);
    EXPECT_NEAR(tvScene.clipNormal[0], 0.75f, 1e-5);
    EXPECT_NEAR(tvScene.clipNormal[2], 0.25f, 1e-5);
    EXPECT_NEAR(tvScene.clipPoint[2], 2.5f, 1e-5);
    EXPECT_NEAR(tvScene.clipThickness, 2.5f, 1e-5);
    EXPECT_EQ(tvScene.creaseAngle, 30.0f) << "what is not blended is the first point of view's";
    // Without interpolate-all the frames keep the first point of view's scene.
    POVMovieInfos.bInterpolateAll = 0;
    Anim_MakeCameraTable(f);
    Anim_DrawFrameAt(0.5f);
    EXPECT_EQ(tvScene.backgroundColour[1], 0.0f);
    Anim_FreeCameraTables();
}

TEST_F(Povs, TheCameraPathLayerOfAFolder) {
    // Two points of view: their eyes and targets joined by dark red dashed lines, an object for each eye, each
    // target and each pair, and the path through the eyes as a fitted spline, or one node a frame when detailed.
    struct Case { bool detailed; int nodes, vectors, pathType, pathNodes; } cases[] = {
        {false, 4, 2, 6, 2}, {true, 4 + 10, 2 + 9, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detailed ? "detailed" : "through the eyes");
        Pov_AllDelete();
        pPovFolders.clear();
        for (int k = 0; k < 2; ++k) {
            pCurPov->flEyeX = 10.0f * float(k), pCurPov->flEyeY = -20, pCurPov->flEyeZ = 5;
            pCurPov->flTargetX = pCurPov->flTargetY = pCurPov->flTargetZ = 0;
            Pov_Calcul(pCurPov, POVCALC_FROMEYE | POVCALC_AZIMUTH | POVCALC_ELEVATION);
            const int i = Pov_AddCurrent(false);
            std::snprintf(pPov[size_t(i)].pov.szName, 40, "%s", k ? "B" : "A");
        }
        const int f = POVFOLDER_Add(pPovFolders, "Tour");
        for (const char* n : {"A", "B"}) POVFOLDER_AddPovNameToFolderIndex(pPovFolders, f, n);
        iAnimFolder = f;
        POVMovieInfos.bDetailedPath = c.detailed ? 1 : 0;
        POVMovieInfos.totalFrames = 10;
        ASSERT_GT(Anim_MakeCameraTable(f), 0);
        ASSERT_TRUE(Anim_POVtoPath());
        LAYER* l = pLayerCur;
        ASSERT_NE(l, nullptr);
        EXPECT_STREQ(l->szName, "Tour");
        EXPECT_EQ(l->iNbNode, c.nodes);
        EXPECT_EQ(l->iNbVector, c.vectors);
        ASSERT_EQ(l->iNbObject, 7);
        const OBJECT& path = l->pObject[6];
        // Names in use already (the first case's layer) are made unique.
        EXPECT_EQ(std::string(path.szName).rfind("Path", 0), 0u) << path.szName;
        EXPECT_EQ(path.iDrawType, c.pathType);
        EXPECT_EQ(path.iNbNode, c.pathNodes);
        EXPECT_EQ(l->pObject[0].iNbNode, 1);
        EXPECT_EQ(std::string(l->pObject[0].szName).rfind("P-A ", 0), 0u) << l->pObject[0].szName;
        EXPECT_EQ(l->pObject[2].iNbNode, 2);
        // The eye-target lines in line type 3, the path's in line type 0; the path's style stays current.
        EXPECT_EQ((l->pVector[0].dwStyle >> 16) & 0xff, 3u);
        EXPECT_EQ((l->pVector[l->iNbVector - 1].dwStyle >> 16) & 0xff, c.detailed ? 0u : 3u);
        EXPECT_EQ(csCurrentStyle.iLineType, c.detailed ? 0 : 3);
    }
    // The layers and their objects are released whole.
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    POVMovieInfos.bDetailedPath = 1;
}

TEST_F(Povs, TheCameraByPolarValuesAndTheFacadeOfThreeNodes) {
    struct Case { float distance, azimuth, elevation, x, y, z; };
    const Case cases[] = {
        {10, 0, 0, 1, 2, 13},     // elevation 0: straight above the target
        {10, 0, 90, 11, 2, 3},    // level with it, azimuth 0: on the +X side
        {10, 90, 90, 1, 12, 3},   // azimuth 90: on the +Y side
        {10, 0, 180, 1, 2, -7},   // below it
    };
    const float target[3] = {1, 2, 3};
    for (const Case& c : cases) {
        float eye[3];
        Povnum_EyeFromPolar(target, c.distance, c.azimuth, c.elevation, eye);
        EXPECT_NEAR(eye[0], c.x, 1e-4) << c.azimuth << " " << c.elevation;
        EXPECT_NEAR(eye[1], c.y, 1e-4) << c.azimuth << " " << c.elevation;
        EXPECT_NEAR(eye[2], c.z, 1e-4) << c.azimuth << " " << c.elevation;
    }
    // The facade of three nodes with a right angle at the third: the eye 10000 units from their centroid along the
    // plane's normal, in parallel projection, and the facade scale is the orthographic scale.
    LAYER* l = LAY_GetPtr(1);
    ASSERT_NE(l, nullptr);
    Selection_Free(nullptr);
    EXPECT_FALSE(FACADE_SetView()) << "fewer than three nodes selected";
    const int first = l->iNbNode;
    Node_AddLone(l, 10, 0, 0, 0), Node_AddLone(l, 0, 10, 0, 0), Node_AddLone(l, 0, 0, 0, 0);
    for (int k = 0; k < 3; ++k) Selection_AddNode(l, first + k, 0, 0, 0);
    pCurPov->flOrthoScale = 2.0f;
    ASSERT_TRUE(FACADE_SetView());
    const float g[3] = {10.0f / 3, 10.0f / 3, 0};
    const float d = std::sqrt((pCurPov->flEyeX - g[0]) * (pCurPov->flEyeX - g[0]) +
                              (pCurPov->flEyeY - g[1]) * (pCurPov->flEyeY - g[1]) + (pCurPov->flEyeZ - g[2]) * (pCurPov->flEyeZ - g[2]));
    EXPECT_NEAR(d, 10000.0f, 1.0f);
    EXPECT_NEAR(std::fabs(pCurPov->flEyeZ), 10000.0f, 1.0f) << "the nodes lie in z = 0";
    EXPECT_TRUE(pCurPov->dwFlags & 0x1000u);
    EXPECT_NEAR(FACADE_GetViewScale(pCurPov), 2.0f, 1e-3);
    Selection_Free(nullptr);
}
