// The dimension tools driven as the drawing window drives them: clicks on nodes of the current layer, a long click
// ending the measured nodes, the placing clicks; the dimension in the model afterwards, cancel and undo.
#include "../drawtools/fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotstyle.h"
#include "drawing/ghost.h"
#include "interactive/dimtools.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/menus.h"
#include "dimensions/cotsel.h"
#include "model/vector.h"
#include "view/selection.h"

namespace {

struct P2 {
    float x, y;
    bool longClick = false;
};

class DimToolsTest : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        DimTools_Install();
        Ghost_InstallEngineFigures();
        for (const XYZ& p : std::vector<XYZ>{{0, 0, 0}, {4, 1, 0}, {8, 0, 0}, {2, 6, 0}})
            Node_AddLone(pLayerCur, p.x, p.y, p.z, 0);
        Project();
    }
    void TearDown() override {
        SetType(0);
        ToolFixture::TearDown();
    }
    static void SetType(int32_t type) {
        CDS s;
        std::memset(&s, 0, sizeof s);
        Cotation_GetStyle(&s);
        s.iType = type;
        Cotation_SetStyle(&s);
        Cotation_CDSFree(&s);
    }
    static void Play(const std::vector<P2>& clicks) {
        for (const P2& c : clicks) {
            ASSERT_TRUE(bInteractive);
            Click(c.x, c.y, 0, c.longClick);
        }
    }
    static const COTATION& Last() { return pLayerCur->pCotation[pLayerCur->iNbCotation - 1]; }
};

// Each linear kind: the measured nodes, its extra clicks and the line's place; type, nodes and offset checked.
TEST_F(DimToolsTest, EachLinearScriptAddsItsDimensionFromClicks) {
    struct RUN {
        const char* name;
        int32_t type;
        std::vector<P2> clicks;
        int dimensions;     // dimensions the run adds
        int32_t madeType;   // the type of the last one
        std::vector<int32_t> nodes;
        float offset[2];    // the last one's line offset from its first node
    };
    const RUN runs[] = {
        {"horizontal", 0, {{0, 0}, {4, 1, true}, {0, -3}}, 1, 0, {0, 1}, {0, -3}},
        {"vertical", 1, {{0, 0}, {4, 1, true}, {-2, 0}}, 1, 1, {0, 1}, {-2, 0}},
        {"aligned over three nodes", 2, {{0, 0}, {4, 1}, {8, 0, true}, {1, 5}}, 1, 2, {0, 1, 2}, {1, 5}},
        {"along a direction", 3, {{0, 0}, {8, 0, true}, {0, 0}, {2, 6}, {-1, 2}}, 1, 3, {0, 2}, {-1, 2}},
        // A reference series: one two-node dimension from the first node per further node, stacked.
        {"horizontal reference", 4, {{0, 0}, {4, 1}, {8, 0, true}, {0, -2}, {0, -3}}, 2, 0, {0, 2}, {0, -3}},
        {"vertical reference", 5, {{0, 0}, {4, 1, true}, {-2, 0}, {-3, 0}}, 1, 1, {0, 1}, {-2, 0}},
        {"aligned reference", 11, {{0, 0}, {4, 1, true}, {1, 4}, {1, 5}}, 1, 2, {0, 1}, {1, 4}},
    };
    for (const RUN& r : runs) {
        SCOPED_TRACE(r.name);
        Reset();
        for (const XYZ& p : std::vector<XYZ>{{0, 0, 0}, {4, 1, 0}, {8, 0, 0}, {2, 6, 0}})
            Node_AddLone(pLayerCur, p.x, p.y, p.z, 0);
        Project();
        SetType(r.type);
        ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
        EXPECT_EQ(iCommandOriginal, r.type);
        Play(r.clicks);
        // The tool goes on: it waits for the first node of the next dimension.
        EXPECT_TRUE(bInteractive);
        EXPECT_EQ(inNbNode, 0);
        Validate();
        ASSERT_EQ(pLayerCur->iNbCotation, r.dimensions);
        const COTATION& d = Last();
        EXPECT_EQ(d.iType, r.madeType);
        ASSERT_EQ(d.iNbNode, int(r.nodes.size()));
        for (size_t i = 0; i < r.nodes.size(); ++i) EXPECT_EQ(d.piNode[i] & 0x3fffffff, r.nodes[i]);
        const float* offset = r.type == 3 ? d.pData->dir.lin.flLineOffset : d.pData->lin.flLineOffset;
        EXPECT_FLOAT_EQ(offset[0], r.offset[0]);
        EXPECT_FLOAT_EQ(offset[1], r.offset[1]);
        if (r.type == 3) {
            EXPECT_FLOAT_EQ(d.pData->dir.flDirB[0], 2);
            EXPECT_FLOAT_EQ(d.pData->dir.flDirB[1], 6);
        }
        // One undo step takes the whole run back.
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(pLayerCur->iNbCotation, 0);
    }
}

TEST_F(DimToolsTest, RepeatsUntilValidatedAndCancelLeavesNothing) {
    ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
    Play({{0, 0}, {4, 1, true}, {0, -3}, {4, 1}, {8, 0, true}, {0, -4}});
    EXPECT_EQ(pLayerCur->iNbCotation, 2);
    Validate();
    EXPECT_FALSE(bInteractive);

    // Cancelled before and while placing the line, and after a dimension: nothing stays.
    for (const std::vector<P2>& clicks : std::vector<std::vector<P2>>{
             {{0, 0}}, {{0, 0}, {4, 1, true}}, {{0, 0}, {4, 1, true}, {0, -3}, {0, 0}}}) {
        Reset();
        for (const XYZ& p : std::vector<XYZ>{{0, 0, 0}, {4, 1, 0}})
            Node_AddLone(pLayerCur, p.x, p.y, p.z, 0);
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
        Play(clicks);
        Cancel();
        EXPECT_FALSE(bInteractive);
        EXPECT_EQ(pLayerCur->iNbCotation, 0);
    }
    // A long click on the first node: fewer than two measured nodes end the command with nothing made.
    Reset();
    Node_AddLone(pLayerCur, 0, 0, 0, 0);
    Project();
    ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
    Play({{0, 0, true}});
    EXPECT_FALSE(bInteractive);
    EXPECT_EQ(pLayerCur->iNbCotation, 0);
}

TEST_F(DimToolsTest, OnTheSelectedNodesOneDimensionWithoutPicks) {
    for (int i : {0, 1, 2}) Selection_AddNode(pLayerCur, i, 0, 0, 1);
    ASSERT_EQ(Command_CommandAndState(nullptr, 469, 0, 0, 0, 0) & kCmdDisabled, 0);
    ASSERT_EQ(Command_OnCommand(nullptr, 469, 0, 0), 0);
    Play({{0, -3}});
    EXPECT_FALSE(bInteractive);
    ASSERT_EQ(pLayerCur->iNbCotation, 1);
    EXPECT_EQ(Last().iType, 0);
    EXPECT_EQ(Last().iNbNode, 3);
}

TEST_F(DimToolsTest, StateRules) {
    struct CASE {
        int32_t type;
        int view;
        int selected;
        int32_t command;
        bool enabled;
    };
    const CASE cases[] = {
        {9, 1, 1, 469, true},   {9, 1, 2, 469, false}, {10, 0, 0, 469, false}, {10, 0, 1, 469, true},
        {9, 0, 0, 468, true},
        {0, 1, 1, 469, false},  {0, 1, 2, 469, true},  {4, 1, 2, 469, false}, {4, 1, 3, 469, true},
        {0, 0, 0, 468, false},  {1, 5, 0, 468, false}, {2, 0, 0, 468, true},  {3, 0, 0, 468, true},
        {11, 0, 0, 468, true},  {0, 2, 0, 468, true},  {-1, 1, 0, 468, false},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " view " << k.view << " command " << k.command);
        Selection_Free(nullptr);
        for (int i = 0; i < k.selected; ++i) Selection_AddNode(pLayerCur, i, 0, 0, 1);
        SetType(k.type);
        iCommandOriginal = -7;
        iLastShow = k.view;
        const int32_t state = Command_CommandAndState(nullptr, k.command, 0, 0, 0, 0);
        EXPECT_EQ((state & kCmdDisabled) == 0, k.enabled);
        // The query stores the palette's type for the ghosts.
        EXPECT_EQ(iCommandOriginal, k.type);
    }
    iLastShow = 1;
    // A layer without nodes: nothing to measure.
    Reset();
    SetType(0);
    EXPECT_NE(Command_CommandAndState(nullptr, 468, 0, 0, 0, 0) & kCmdDisabled, 0);
    // The reason the menu gives names the current layer as the user reads it: an older document's Mac Roman name
    // (0x8E is e acute there), letters of other scripts.
    const struct { const char* stored; std::string shown; } names[] = {
        {"Caf\x8E", "Caf\u00e9"},
        {"\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142", "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142"},
    };
    for (const auto& n : names) {
        std::snprintf(pLayerCur->szName, sizeof pLayerCur->szName, "%s", n.stored);
        const std::string said = "the current layer \"" + n.shown + "\" has no nodes";
        EXPECT_NE(DimTools_DisabledReason(468).find(said), std::string::npos) << DimTools_DisabledReason(468);
        EXPECT_NE(std::string(Main_DisabledReason(468)).find(said), std::string::npos) << Main_DisabledReason(468);
    }
}

// While the line's place is awaited, the ghost of the kind is armed and draws its line through the mouse.
TEST_F(DimToolsTest, GhostOfTheKindWhileWaitingForThePlace) {
    struct CASE {
        int32_t type;
        GHOSTMODE mode;
        bool horizontalLine;
    };
    for (const CASE& k : {CASE{0, GM_COTATION_HORIZONTALE, true}, CASE{1, GM_COTATION_VERTICALE, false},
                          CASE{2, GM_COTATION_REELLE, true}}) {
        SCOPED_TRACE(k.type);
        SetType(k.type);
        // The aligned case measures two nodes on one height: its line is horizontal too.
        Reset();
        for (const XYZ& p : std::vector<XYZ>{{0, 0, 0}, {4, 0, 0}})
            Node_AddLone(pLayerCur, p.x, p.y, p.z, 0);
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
        Play({{0, 0}, {4, 0, true}});
        ASSERT_TRUE(bInteractive);
        EXPECT_EQ(bGhost, 1);
        ASSERT_EQ(i64nGhostMode, k.mode);
        plat::PixelMap* map = plat::NewPixelMap(800, 600, true);
        plat::Context* c = plat::BeginContext(map);
        plat::SetStrokeColour(c, plat::Colour{0, 0, 0, 1});
        plat::SetLineWidth(c, 1);
        plat::ClearRect(c, plat::RectF{0, 0, 800, 600});
        const CLICKNODE mouse = At(2, -3, 0);
        const GHOSTFIGURE figure = Ghost_GetFigure(i64nGhostMode);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure(c, &mouse), 1);
        plat::EndContext(c);
        const int mx = int(mouse.xs), my = int(mouse.ys);
        auto inked = [&](int x, int y) {
            for (int d = -1; d <= 1; ++d)
                if ((plat::GetPixel(map, x + (k.horizontalLine ? 0 : d), y + (k.horizontalLine ? d : 0)) >> 24) != 0)
                    return true;
            return false;
        };
        // Dashes: some of the pixels along the line through the mouse are inked, none well off it.
        int along = 0, off = 0;
        for (int t = 20; t < 580; ++t) {
            along += k.horizontalLine ? inked(t, my) : inked(mx, t);
            off += k.horizontalLine ? inked(t, my + 40) : inked(mx + 40, t);
        }
        plat::DisposePixelMap(map);
        EXPECT_GT(along, 100);
        EXPECT_EQ(off, 0);
        Cancel();
    }
}

}  // namespace

namespace {

// The hatched region, the area (with and without its label's leader), the two angles, the text and the image, by
// clicks and on the selection: the type and the nodes of the dimension made, and one undo taking it back.
TEST_F(DimToolsTest, AreaAngleTextAndImageScripts) {
    struct RUN {
        const char* name;
        int32_t type;
        int32_t command;
        bool text;                        // the palette's label has a text (an area then asks for a leader)
        std::vector<int> selected;        // under 469
        std::vector<std::pair<int, int>> vectors;  // picked vectors (the angle between two vectors)
        std::vector<P2> clicks;
        std::vector<int32_t> nodes;
        int leader = 0;                   // designator points of the label's leader
    };
    const RUN runs[] = {
        {"hatched region", 6, 468, true, {}, {}, {{0, 0}, {4, 1}, {8, 0, true}}, {0, 1, 2}},
        {"area without label", 7, 468, false, {}, {}, {{0, 0}, {4, 1}, {8, 0}, {0, 0, true}}, {0, 1, 2, 0}},
        {"area with a leader", 7, 468, true, {}, {}, {{0, 0}, {4, 1}, {8, 0}, {0, 0, true}, {3, 3}, {5, 7, true}},
         {0, 1, 2, 0}, 2},
        {"area on the selection, closed", 7, 469, false, {0, 1, 2}, {}, {}, {0, 1, 2, 0}},
        {"angle of two vectors", 8, 468, true, {}, {{0, 1}, {0, 3}}, {{3, 3}}, {0, 1, 0, 3}},
        {"angle of four selected nodes", 8, 469, true, {0, 1, 2, 3}, {}, {{3, 3}}, {0, 1, 2, 3}},
        {"angle by three points", 12, 468, true, {}, {}, {{0, 0}, {4, 1}, {2, 6}, {3, 3}}, {1, 0, 0, 3}},
        {"angle of three selected nodes", 12, 469, true, {1, 0, 3}, {}, {{3, 3}}, {1, 0, 0, 3}},
        {"text on a node", 9, 468, true, {}, {}, {{4, 1}}, {1}},
        {"text off the nodes adds its anchor", 9, 468, true, {}, {}, {{5, 5}}, {4}},
        {"text with a leader", 9, 468, true, {}, {}, {{4, 1, true}, {3, 3}, {5, 7, true}}, {1}},
        {"image of three corners", 10, 468, true, {}, {}, {{0, 0}, {4, 1}, {5, 5, true}}, {0, 1, 4}},
        {"image of two corners", 10, 468, true, {}, {}, {{0, 0}, {4, 1, true}}, {}},
    };
    for (const RUN& r : runs) {
        SCOPED_TRACE(r.name);
        Reset();
        for (const XYZ& p : std::vector<XYZ>{{0, 0, 0}, {4, 1, 0}, {8, 0, 0}, {2, 6, 0}})
            Node_AddLone(pLayerCur, p.x, p.y, p.z, 0);
        Vector_Add(pLayerCur, 0, 1, 0, nullptr, 0, 0);
        Vector_Add(pLayerCur, 0, 3, 0, nullptr, 0, 0);
        Project();
        SetType(r.type);
        CDS s;
        std::memset(&s, 0, sizeof s);
        Cotation_GetStyle(&s);
        char empty[1] = {0};
        char* text = s.pszText;
        if (!r.text) s.pszText = empty;
        Cotation_SetStyle(&s);
        s.pszText = text;
        Cotation_CDSFree(&s);
        for (int n : r.selected) Selection_AddNode(pLayerCur, n, 0, 0, 1);
        ASSERT_EQ(Command_OnCommand(nullptr, r.command, 0, 0), 0);
        for (const auto& [a, b] : r.vectors) PickVector(a, b);
        Play(r.clicks);
        if (bInteractive) Validate();
        EXPECT_FALSE(bInteractive);
        if (r.nodes.empty()) {
            EXPECT_EQ(pLayerCur->iNbCotation, 0);
            EXPECT_EQ(pLayerCur->iNbNode, 4);
            continue;
        }
        ASSERT_EQ(pLayerCur->iNbCotation, 1);
        const COTATION& d = Last();
        EXPECT_EQ(d.iType, r.type);
        ASSERT_EQ(d.iNbNode, int(r.nodes.size()));
        for (size_t i = 0; i < r.nodes.size(); ++i) EXPECT_EQ(d.piNode[i] & 0x3fffffff, r.nodes[i]);
        if (r.type == 7) {
            const E_DESIGN* design = Cotation_DesignBlock(d.pData, d.iType);
            ASSERT_NE(design, nullptr);
            EXPECT_EQ(design->iNbBlocNode, r.leader);
        }
        if (r.type == 9) {
            const E_DESIGN* design = Cotation_DesignBlock(d.pData, d.iType);
            EXPECT_EQ(design ? design->iNbBlocNode : 0, r.clicks.size() == 3 ? 2 : 0);
        }
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(pLayerCur->iNbCotation, 0);
        EXPECT_EQ(pLayerCur->iNbNode, 4);  // an added anchor or corner goes with it
        SetType(0);
        Cotation_CDSInit(&s);
        Cotation_SetStyle(&s);
        Cotation_CDSFree(&s);
    }
}

}  // namespace

namespace {

// Command 649: the clicked dimension takes the palette's style, one undo step gives its own back; a click beside
// every dimension changes nothing and the tool waits on.
TEST_F(DimToolsTest, SetStyleByClicks) {
    EXPECT_NE(Command_CommandAndState(nullptr, 649, 0, 0, 0, 0) & kCmdDisabled, 0);  // no dimension yet
    ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
    Play({{0, 0}, {4, 1, true}, {0, -3}});
    Validate();
    ASSERT_EQ(pLayerCur->iNbCotation, 1);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = UNDO_New("UNDO.drawtools", "REDO.drawtools");
    // Its handle box around the screen place of (2, -3), as the drawing pass leaves it.
    const CLICKNODE at = At(2, -3, 0);
    const int x = int(at.xs) - 20, y = int(at.ys) - 10;
    const int box[8] = {y, x, y, x + 40, y + 20, x + 40, y + 20, x};
    std::memcpy(pLayerCur->pCotation[0].ptHandle, box, sizeof box);
    auto size = [] {
        CDS d;
        std::memset(&d, 0, sizeof d);
        Cotation_CotationToCDS(&pLayerCur->pCotation[0], &d, 1);
        const float s = d.Text.Font.flSize;
        Cotation_CDSFree(&d);
        return s;
    };
    const float before = size();
    CDS s;
    std::memset(&s, 0, sizeof s);
    Cotation_GetStyle(&s);
    s.Text.Font.flSize = before + 8;
    Cotation_SetStyle(&s);
    Cotation_CDSFree(&s);

    ASSERT_EQ(Command_OnCommand(nullptr, 649, 0, 0), 0);
    Play({{7, 5}});
    EXPECT_TRUE(bInteractive);
    EXPECT_EQ(size(), before);
    Play({{2, -3}});
    Validate();
    EXPECT_FALSE(bInteractive);
    EXPECT_EQ(size(), before + 8);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_EQ(size(), before);
    Cotation_CDSInit(&s);
    Cotation_SetStyle(&s);
    Cotation_CDSFree(&s);
}

}  // namespace

namespace {

// Commands 687 and 816 on the selected dimension: a node inserted between two consecutive ones, taken back by
// undo; two nodes that are not consecutive cancel; a node removed, never below the two a linear dimension needs.
TEST_F(DimToolsTest, InsertAndRemoveNodesOfTheSelectedDimension) {
    ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
    Play({{0, 0}, {8, 0, true}, {0, -3}});
    Validate();
    ASSERT_EQ(pLayerCur->iNbCotation, 1);
    auto nodes = [] {
        std::vector<int32_t> v;
        const COTATION& d = pLayerCur->pCotation[0];
        for (int i = 0; i < d.iNbNode; ++i) v.push_back(d.piNode[i] & 0x3fffffff);
        return v;
    };
    EXPECT_NE(Command_CommandAndState(nullptr, 687, 0, 0, 0, 0) & kCmdDisabled, 0);  // none selected
    Cotation_AddToSelection(pLayerCur, 0, false, false);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = UNDO_New("UNDO.drawtools", "REDO.drawtools");

    ASSERT_EQ(Command_OnCommand(nullptr, 687, 0, 0), 0);
    Play({{0, 0}, {8, 0}, {4, 1}});
    Validate();
    EXPECT_EQ(nodes(), (std::vector<int32_t>{0, 1, 2}));
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_EQ(nodes(), (std::vector<int32_t>{0, 2}));

    ASSERT_EQ(Command_OnCommand(nullptr, 687, 0, 0), 0);
    Play({{0, 0}, {4, 1}});
    // The refusal posts the cancel command, run here as the dispatcher runs it.
    ASSERT_TRUE(bInteractive);
    Cancel();
    EXPECT_FALSE(bInteractive);
    EXPECT_EQ(nodes(), (std::vector<int32_t>{0, 2}));

    ASSERT_EQ(Command_OnCommand(nullptr, 687, 0, 0), 0);
    Play({{8, 0}, {0, 0}, {4, 1}});
    Validate();
    EXPECT_EQ(nodes(), (std::vector<int32_t>{0, 1, 2}));
    ASSERT_EQ(Command_OnCommand(nullptr, 816, 0, 0), 0);
    Play({{4, 1}, {0, 0}});
    Validate();
    EXPECT_EQ(nodes(), (std::vector<int32_t>{0, 2}));
}

// A selected dimension moved by a click on it and a click where it goes: without Option its text moves, with Option
// the dimension itself (its line); one undo step each; a hatching does not move with Option, and a click away
// from the dimension starts nothing.
TEST_F(DimToolsTest, ASelectedDimensionOrItsTextMovesByTwoClicks) {
    struct Case {
        const char* name;
        uint32_t modifiers;
        float lineAfter[2], textAfter[2];
    } cases[] = {{"its text", 0, {0, -3}, {2, -2}}, {"the dimension, Option held", plat::kModOption, {2, -5}, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (const XYZ& p : std::vector<XYZ>{{0, 0, 0}, {4, 1, 0}, {8, 0, 0}, {2, 6, 0}})
            Node_AddLone(pLayerCur, p.x, p.y, p.z, 0);
        Project();
        SetType(0);
        ASSERT_EQ(Command_OnCommand(nullptr, 468, 0, 0), 0);
        Play({{0, 0}, {4, 1, true}, {0, -3}});
        Validate();
        ASSERT_EQ(pLayerCur->iNbCotation, 1);
        UNDO_Reset(pUndoSystem);
        Selection_Free(nullptr);
        Cotation_AddToSelection(pLayerCur, 0, false, false);
        Project();
        const float before[3] = {Last().flTextOffset[0], Last().flTextOffset[1], Last().flTextOffset[2]};
        // Away from the dimension: nothing starts.
        mouse = At(6, 4, 0);
        mouse.iKind = 4;
        EXPECT_FALSE(DimTools_StartDirectMove(int(mouse.xs), int(mouse.ys), c.modifiers, true));
        // On its label: the frame its drawing leaves, around the point (2, -3) on screen.
        mouse = At(2, -3, 0);
        mouse.iKind = 4;
        {
            COTATION& d = pLayerCur->pCotation[0];
            const int32_t h = int32_t(mouse.xs), v = int32_t(mouse.ys);
            const int32_t frame[8] = {v - 8, h - 20, v - 8, h + 20, v + 8, h + 20, v + 8, h - 20};
            std::memcpy(d.ptHandle, frame, sizeof frame);
        }
        ASSERT_TRUE(DimTools_StartDirectMove(int(mouse.xs), int(mouse.ys), c.modifiers, true));
        ASSERT_TRUE(bInteractive);
        Click(4, -5, 0, false);
        EXPECT_FALSE(bInteractive);
        const float* line = Last().pData->lin.flLineOffset;
        EXPECT_FLOAT_EQ(line[0], c.lineAfter[0]);
        EXPECT_FLOAT_EQ(line[1], c.lineAfter[1]);
        EXPECT_FLOAT_EQ(Last().flTextOffset[0], before[0] + c.textAfter[0]);
        EXPECT_FLOAT_EQ(Last().flTextOffset[1], before[1] + c.textAfter[1]);
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_FLOAT_EQ(Last().pData->lin.flLineOffset[1], -3);
        EXPECT_FLOAT_EQ(Last().flTextOffset[0], before[0]);
        EXPECT_FLOAT_EQ(Last().flTextOffset[1], before[1]);
    }
}

}  // namespace
