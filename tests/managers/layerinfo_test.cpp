// The layer info panel and the preview window: the working layer's copy of a layer and its picture, the texts of the
// panel for a layer and a combination, where the panel goes, the preview window's buttons, and the layer menus.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "freshmodel.h"
#include "managers/combination.h"
#include "managers/layerinfo.h"
#include "managers/layermenu.h"
#include "managers/layerpreview.h"
#include "managers/layerdlg.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "shell/globals.h"
#include "windowing/strings.h"

namespace {

class LayerInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshModel();
        Combinaison_AllDelete();
        bLayerListOrderAlpha = 0;
    }
    void TearDown() override {
        DisplayLayer_Dispose();
        Combinaison_AllDelete();
        LAY_FreeTable();
    }
    // A layer of `lines` horizontal lines 300 long.
    static LAYER* Lines(int number, const char* name, int lines, int colour = 34) {
        LAYER* l = LAY_Create(number, 0, 0);
        std::snprintf(l->szName, sizeof l->szName, "%s", name);
        l->iColor = colour;
        l->wFlags |= LAYER_VISIBLE;
        for (int j = 0; j < lines; ++j) {
            const int a = l->iNbNode;
            Node_AddLone(l, 0, float(j * 10), 0, 0);
            Node_AddLone(l, 300, float(j * 10), 0, 0);
            Vector_Add(l, a, a + 1, 0, nullptr, 0, 0);
        }
        return l;
    }
    // Pixels of a picture that are not white.
    static int Drawn(plat::PixelMap* p) {
        int n = 0;
        for (int y = 0; y < plat::PixelMapHeight(p); ++y)
            for (int x = 0; x < plat::PixelMapWidth(p); ++x)
                if ((plat::GetPixel(p, x, y) & 0xffffff) != 0xffffff) ++n;
        return n;
    }
    static std::string Field(const LAYERINFOTEXTS& t, const char (&sig)[5]) {
        for (const auto& [s, text] : t.fields)
            if (s == plat::FourCC(sig)) return text;
        return "?";
    }
};

TEST_F(LayerInfoTest, TheWorkingLayerTakesACopyOfTheLayerAndItsPictureShowsItAlone) {
    LAYER* walls = Lines(1, "Walls", 4);
    walls->iThickness = 35;
    LAYER* other = Lines(2, "Roof", 9);
    LAY_ChangeCur(other, 0);
    const int nodes = walls->iNbNode, vectors = walls->iNbVector;
    ASSERT_TRUE(LAY_CopyIntoWorkingLayer({1}, walls));
    const LAYER* work = pLayer[LAYER_SLOT_WORKING];
    EXPECT_EQ(work->iNbNode, nodes);
    EXPECT_EQ(work->iNbVector, vectors);
    EXPECT_EQ(work->iColor, 34);
    EXPECT_EQ(work->iThickness, 35);
    // The model is left as it was.
    EXPECT_EQ(walls->iNbNode, nodes);
    EXPECT_EQ(LAY_GetPtr(2)->iNbVector, 9);
    EXPECT_EQ(pLayerCur, other);
    EXPECT_EQ(walls->wFlags & LAYER_MARKED, 0);

    LAYERPREVIEW r;
    r.layer = 1;
    r.pov = *pCurPov;
    r.pov.iViewKind = 1;
    r.pov.iRenderType = 0;
    r.content = 1;
    const int first = iFirstLayer, last = iLastLayer, show = iLastShow;
    const float scale = pCurPov->flOrthoScale;
    plat::PixelMap* picture = LAY_InfoRenderPreview(r, 200, 150);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(Drawn(picture), 200) << "the lines are drawn";
    plat::DisposePixelMap(picture);
    // The drawing's own state is back.
    EXPECT_EQ(iFirstLayer, first);
    EXPECT_EQ(iLastLayer, last);
    EXPECT_EQ(iLastShow, show);
    EXPECT_EQ(pLayerCur, other);
    EXPECT_EQ(pCurPov->flOrthoScale, scale);
    // Nothing to draw: no picture.
    r.content = 0;
    EXPECT_EQ(LAY_InfoRenderPreview(r, 200, 150), nullptr);
    // Layers that do not exist copy nothing, and the working layer is emptied.
    EXPECT_FALSE(LAY_CopyIntoWorkingLayer({7}, nullptr));
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iNbNode, 0);
}

TEST_F(LayerInfoTest, ThePanelTellsTheCountsStateAndTitleOfALayerOrACombination) {
    LAYER* ground = Lines(0, "Ground", 2, 5);
    LAYER* walls = Lines(1, "Walls", 3, 34);
    LAYER* empty = LAY_Create(4, 0, 0);
    std::snprintf(empty->szName, sizeof empty->szName, "Empty");
    empty->wFlags &= uint16_t(~LAYER_VISIBLE);
    LAY_ChangeCur(ground, 0);
    walls->iThickness = 25;
    struct Case {
        const LAYER* layer;
        const char* title;
        const char* nodes;
        int state;
    } cases[] = {{ground, "(0) Ground", "4", 677}, {walls, "(1) Walls", "6", 678}, {empty, "(4) Empty", "0", 679}};
    for (const Case& c : cases) {
        const LAYERINFOTEXTS t = LAY_InfoTexts(c.layer);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(Field(t, "NNod"), c.nodes) << c.title;
        EXPECT_EQ(Field(t, "LSta"), LS(c.state)) << c.title;
        EXPECT_EQ(t.colour, c.layer->iColor);
    }
    EXPECT_EQ(Field(LAY_InfoTexts(walls), "NVec"), "3");
    EXPECT_EQ(Field(LAY_InfoTexts(walls), "LThi"), "25/100");
    // A combination: its name, the count of its layers and the word for layer; the sums over the layers that exist.
    COMBINAISON c = Combinaison_New();
    std::snprintf(c.name, sizeof c.name, "Both");
    c.layers = {0, 1, 9};
    c.state = COMBI_SHOWN;
    const LAYERINFOTEXTS t = LAY_GroupInfoTexts(c);
    EXPECT_EQ(t.title, std::string("Both - 3 ") + LS(29) + "(s)");
    EXPECT_EQ(Field(t, "NNod"), "10");
    EXPECT_EQ(Field(t, "NVec"), "5");
    EXPECT_EQ(Field(t, "LSta"), LS(678));
    EXPECT_EQ(t.colour, -1);
}

TEST_F(LayerInfoTest, ThePanelGoesBesideATallBarAboveAWideOneAndStaysOnTheScreen) {
    const plat::Rect screen{0, 0, 1600, 1200};
    struct Case {
        const char* what;
        plat::Rect icon, bar;
        bool narrow;
        plat::Rect expected;
    } cases[] = {
        {"beside a tall bar", {20, 300, 42, 316}, {0, 100, 200, 900}, false, {200, 300, 800, 570}},
        {"beside, pulled up from the bottom", {20, 1100, 42, 1116}, {0, 100, 200, 1190}, false, {200, 920, 800, 1190}},
        {"above a wide bar", {300, 1000, 322, 1016}, {250, 880, 750, 1010}, false, {300, 610, 900, 880}},
        {"above, pulled in from the right", {1400, 1000, 1422, 1016}, {1000, 880, 1590, 1010}, false,
         {990, 610, 1590, 880}},
        {"above, no room at the top", {300, 100, 322, 116}, {250, 80, 750, 210}, false, {322, 45, 922, 315}},
        {"narrow without a preview", {300, 1000, 322, 1016}, {250, 880, 750, 1010}, true, {300, 610, 550, 880}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LAY_InfoPopUpRect(c.icon, c.bar, 600, 270, screen, c.narrow), c.expected) << c.what;
}

TEST_F(LayerInfoTest, ThePreviewWindowFollowsItsLayerAndItsButtonsSetTheView) {
    LAYER* walls = Lines(1, "Walls", 4);
    walls->iViewKind = 2;
    LAYER* empty = LAY_Create(3, 0, 0);
    std::snprintf(empty->szName, sizeof empty->szName, "Nothing");
    DisplayLayer_StartManage(nullptr);
    ASSERT_TRUE(DisplayLayer_IsOn());
    HWND w = hWndDisplayLayer;
    ControlRef preview = GrabCRef(w, plat::FourCC("LIma"), 0);
    LAYERPREVIEW r;
    DisplayLayer_WindowPrepare(walls, w);
    EXPECT_EQ(plat::GetWindowTitle(w), "(1) Walls");
    ASSERT_TRUE(LAY_InfoGetRecord(preview, &r));
    EXPECT_EQ(r.content, 1);
    EXPECT_EQ(r.pov.iViewKind, 2) << "the view kind the layer was made in";
    EXPECT_EQ(r.pov.iRenderType, 0);
    // Each view button, with the primary and with another button.
    struct Case {
        const char* control;
        int button, kind;
    } cases[] = {{"VTop", 1, 1}, {"VTop", 2, 6}, {"VRit", 1, 2}, {"VRit", 2, 7},
                 {"VFrt", 1, 8}, {"VFrt", 2, 3}, {"VPrs", 1, 4}};
    for (const Case& c : cases) {
        DisplayLayer_OnCommand(w, plat::FourCCFromText(c.control), c.button);
        ASSERT_TRUE(LAY_InfoGetRecord(preview, &r));
        EXPECT_EQ(r.pov.iViewKind, c.kind) << c.control << " " << c.button;
    }
    // A turn moves the camera.
    const float azimuth = r.pov.flAzimuth;
    DisplayLayer_OnCommand(w, plat::FourCC("Left"), 1);
    ASSERT_TRUE(LAY_InfoGetRecord(preview, &r));
    EXPECT_NE(r.pov.flAzimuth, azimuth);
    // After a change of the current point of view the preview takes it whole.
    pCurPov->iViewKind = 7;
    pCurPov->iRenderType = 3;
    DisplayLayer_WindowUpdate(w);
    ASSERT_TRUE(LAY_InfoGetRecord(preview, &r));
    EXPECT_EQ(r.pov.iViewKind, 7);
    EXPECT_EQ(r.pov.iRenderType, 3);
    // A layer without nodes: its title, nothing to draw.
    DisplayLayer_WindowPrepare(empty, w);
    EXPECT_EQ(plat::GetWindowTitle(w), "(3) Nothing");
    ASSERT_TRUE(LAY_InfoGetRecord(preview, &r));
    EXPECT_EQ(r.content, 0);
}

TEST_F(LayerInfoTest, TheLayerMenuListsTheUnlockedLayersInOrderAndTheNamesListAllOfThem) {
    const struct {
        int number;
        const char* name;
        uint16_t lock;
    } layers[] = {{7, "Walls", 0}, {1234, "Attic", 0}, {2, "Walls", 0}, {5, "", 0}, {3, "Cellar", LAYER_LOCKED},
                  {4, "Roof", LAYER_TEMPLOCKED}, {9, "-(Stair", 0}};
    for (const auto& l : layers) {
        LAYER* made = LAY_Create(l.number, 0, 0);
        std::snprintf(made->szName, sizeof made->szName, "%s", l.name);
        made->wFlags |= l.lock;
    }
    LAY_ChangeCur(LAY_GetPtr(7), 0);
    auto items = [](plat::Menu* m) {
        std::vector<std::string> out;
        for (int i = 0; i < plat::MenuItemCount(m); ++i) out.push_back(plat::MenuItemAt(m, i).title);
        return out;
    };
    plat::Menu* m = plat::NewMenu();
    EXPECT_EQ(LAY_BuildMenu(m), 5);
    EXPECT_EQ(items(m), (std::vector<std::string>{"002 - Walls", "005 - ", "007 - Walls", "009 - -(Stair", "1234 - Attic"}));
    EXPECT_EQ(LAY_MenuLayer(2), LAY_GetPtr(7));
    EXPECT_EQ(LAY_ComboMenu(m), 2) << "the current layer's item under the pointer";
    bLayerListOrderAlpha = 1;
    EXPECT_EQ(LAY_BuildMenu(m), 5);
    EXPECT_EQ(items(m), (std::vector<std::string>{"005 - ", "009 - -(Stair", "1234 - Attic", "002 - Walls", "007 - Walls"}));
    // Chosen in a combo: the layer becomes current; a locked one cannot be listed, and a value that is a layer only
    // redraws.
    EXPECT_TRUE(LAY_ComboNotify(CTRLNOTIFY{XCN_COMBOSELECT, 387, 3, 2}));
    EXPECT_EQ(pLayerCur, LAY_GetPtr(1234));
    EXPECT_TRUE(LAY_ComboNotify(CTRLNOTIFY{XCN_COMBOSELECT, 387, reinterpret_cast<intptr_t>(LAY_GetPtr(2)), 0}));
    EXPECT_EQ(pLayerCur, LAY_GetPtr(1234));
    // The names list holds the locked layers too, in the same order.
    EXPECT_EQ(LAY_NamesText(), "005 - \r009 - -(Stair\r1234 - Attic\r003 - Cellar\r004 - Roof\r002 - Walls\r007 - Walls\r");
    plat::DisposeMenu(m);
    // Without user layers the menu is left alone.
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    plat::Menu* kept = plat::NewMenu();
    plat::AppendMenuItem(kept, "kept", 0);
    EXPECT_EQ(LAY_BuildMenu(kept), 1);
    EXPECT_EQ(plat::MenuItemCount(kept), 1);
    plat::DisposeMenu(kept);
}

}  // namespace
