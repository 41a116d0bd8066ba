// The selection tools and the facet by clicks run as the drawing window runs them: the polygon starts at the press
// point and takes a corner per click, the contour tools take one click, the facet tool a node per click.
#include "../drawtools/fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/drawwin.h"
#include "interactive/seltools.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "modelling/paths.h"
#include "shell/command.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "windowing/clipboard.h"

namespace {

struct XY {
    float x, y;
};

class SelToolsTest : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        static bool installed = false;
        if (!installed) SelTools_Install();
        installed = true;
        iSelMode = 0;
    }
    static void Nodes(const std::vector<XY>& points) {
        for (const XY& p : points) Node_AddLone(pLayerCur, p.x, p.y, 0, 0);
    }
    // A closed loop of vectors through the nodes first to first + n - 1.
    static void Loop(int first, int n) {
        for (int i = 0; i < n; ++i) Vector_Add(pLayerCur, first + i, first + (i + 1) % n, 0, nullptr, 0, 0);
    }
    static std::vector<int> Selected() {
        const SELLIST& s = pLayerCur->selNode;
        return std::vector<int>(s.pList, s.pList + s.iNb);
    }
};

// Inside by the winding number of a point nudged right and down by less than a pixel: a point on a left or top edge
// is inside, one on a right or bottom edge outside, as a filled region's pixels are.
bool InsideNudged(const std::vector<XY>& poly, double px, double py) {
    const double x = px + 1e-3, y = py + 1e-7;
    int winding = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const XY &a = poly[i], &b = poly[(i + 1) % poly.size()];
        const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        if (a.y <= y && b.y > y && side > 0) ++winding;
        if (a.y > y && b.y <= y && side < 0) --winding;
    }
    return winding != 0;
}

// A star of ten corners on a lattice of integer nodes: its corners are lattice nodes and several lattice nodes lie
// on its edges. The polygon drawn through the corners (first at the press, the last one a long click, or
// validated with the pointer on the last corner) selects exactly the nodes inside.
TEST_F(SelToolsTest, PolygonSelectsExactlyTheNodesInsideAStar) {
    const std::vector<XY> star = {{0, 8}, {2, 2}, {8, 2}, {3, -1}, {5, -7}, {0, -3}, {-5, -7}, {-3, -1}, {-8, 2}, {-2, 2}};
    struct Case {
        const char* name;
        bool validate;  // ended by the validate command instead of a long click
    } cases[] = {{"long click", false}, {"validated", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (int y = -9; y <= 9; ++y)
            for (int x = -9; x <= 9; ++x) Node_AddLone(pLayerCur, float(x), float(y), 0, 0);
        Project();
        Selection_AddNode(pLayerCur, 0, 0, 0, 0);  // (-9, -9): outside, and dropped by the new polygon
        match.bMatchVectors = 1;
        mouse = At(star[0].x, star[0].y, 0);
        Interactive_StartSelByPolygon();
        ASSERT_TRUE(bInteractive);
        EXPECT_EQ(match.bMatchVectors, 0);
        for (size_t i = 1; i < star.size(); ++i) {
            const bool last = i + 1 == star.size();
            if (last && c.validate) mouse = At(star[i].x, star[i].y, 0);
            Click(star[i].x, star[i].y, 0, last && !c.validate);
            if (last && c.validate) Validate();
        }
        EXPECT_FALSE(bInteractive);
        EXPECT_EQ(match.bMatchVectors, 1);
        std::vector<XY> corners;
        for (const XY& p : star) {
            const CLICKNODE k = At(p.x, p.y, 0);
            corners.push_back({std::trunc(k.xs), std::trunc(k.ys)});
        }
        std::vector<int> expected;
        int onBoundary = 0;
        for (int i = 0; i < pLayerCur->iNbNode; ++i) {
            const NODE& n = pLayerCur->pNode[i];
            if (InsideNudged(corners, std::trunc(n.xs), std::trunc(n.ys))) expected.push_back(i);
            for (size_t k = 0; k < star.size(); ++k) {
                const XY &a = star[k], &b = star[(k + 1) % star.size()];
                if ((b.x - a.x) * (n.y - a.y) == (n.x - a.x) * (b.y - a.y) && std::min(a.x, b.x) <= n.x &&
                    n.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= n.y && n.y <= std::max(a.y, b.y)) {
                    ++onBoundary;
                    break;
                }
            }
        }
        ASSERT_GT(onBoundary, 10);  // the corners and the lattice nodes on the edges
        std::vector<int> got = Selected();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_GT(expected.size(), 40u);
        EXPECT_EQ(pUndoSystem->nbSteps, 0u);  // a selection is not a change of the model
    }
}

// Cancelling a polygon half drawn selects nothing new and gives the vector snap back.
TEST_F(SelToolsTest, CancelledPolygonKeepsTheSnapSetting) {
    Nodes({{0, 0}, {1, 1}});
    Project();
    match.bMatchVectors = 1;
    mouse = At(-5, -5, 0);
    Interactive_StartSelByPolygon();
    Click(5, -5, 0, false);
    Cancel();
    EXPECT_FALSE(bInteractive);
    EXPECT_EQ(match.bMatchVectors, 1);
    EXPECT_TRUE(Selected().empty());
}

// A square inside a square: a click between them takes the outer loop, a click inside the inner one the inner loop,
// each in chain order with its length reported; a click beyond every vector finds nothing and ends the tool.
TEST_F(SelToolsTest, ContourOfNestedSquares) {
    struct Case {
        const char* name;
        XY click;
        std::vector<int> loop;  // its nodes, any rotation and direction of this chain
        const char* length;
    } cases[] = {
        {"between the squares", {8.5f, 5}, {0, 1, 2, 3}, "40"},
        {"inside the inner square", {5, 5}, {4, 5, 6, 7}, "16"},
        {"outside both", {12, 5}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Nodes({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}});
        Loop(0, 4);
        Loop(4, 4);
        Project();
        PutStringToScrap("before");
        ASSERT_EQ(Command_OnCommand(nullptr, 663, 0, 0), 0);
        ASSERT_TRUE(bInteractive);
        Click(c.click.x, c.click.y, 0, false);
        const std::vector<int> got = Selected();
        if (c.loop.empty()) {  // the action has asked for the tool's cancel
            EXPECT_TRUE(got.empty());
            Cancel();
            continue;
        }
        EXPECT_FALSE(bInteractive);
        ASSERT_EQ(got.size(), c.loop.size());
        // Chain order: every two neighbours of the selection are joined by a vector.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NE(Vector_Exist(pLayerCur, got[i], got[(i + 1) % got.size()], 1), -1) << i;
        std::vector<int> sorted = got;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.loop);
        const auto text = Clipboard_GetFlavor(kScrapFlavorText);
        ASSERT_TRUE(text.has_value());
        const std::string line(text->begin(), text->end());
        EXPECT_NE(line.find(std::string(" ") + c.length), std::string::npos) << line;
    }
}

// The contour adder without Shift: the loop replaces the layer's node selection, even the nodes of it that the
// loop shares.
TEST_F(SelToolsTest, ContourAdderReplacesOrTogglesTheSelection) {
    Nodes({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {5, 0}, {9, 0}, {9, 4}});
    Loop(0, 4);
    Vector_Add(pLayerCur, 1, 4, 0, nullptr, 0, 0);  // a tail off the square, not part of the triangle's loop
    Loop(4, 3);
    Project();
    for (int n : {1, 2, 4}) Selection_AddNode(pLayerCur, n, 0, 0, 0);
    ASSERT_EQ(Command_OnCommand(nullptr, 813, 0, 0), 0);
    Click(8, 2, 0, false);  // inside the triangle 4, 5, 6
    EXPECT_FALSE(bInteractive);
    std::vector<int> got = Selected();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(pLayerCur->selNodeSaved.iNb, 0);
}

// The facet by clicks: four clicks, the last one long, make one quadrilateral of new nodes (and of an existing node
// clicked), one undo step takes it and its nodes back; fewer than three nodes make nothing; Escape (cancel) mid-way
// leaves the model as it was.
TEST_F(SelToolsTest, FacetByClicks) {
    struct Case {
        const char* name;
        uint8_t shot;
        std::vector<XY> clicks;  // the last one long
        bool validateAfter;
        bool cancel;
        int nodes, facets;  // after (one node (0, 0) was there before)
    } cases[] = {
        {"four clicks, one shot", 1, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, false, false, 4, 1},
        {"four clicks, repeating, validated", 0, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true, false, 4, 1},
        {"two clicks, one shot", 1, {{0, 0}, {4, 0}}, false, false, 1, 0},
        {"cancelled after three clicks", 1, {{0, 0}, {4, 0}, {4, 3}}, false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Nodes({{0, 0}});
        Project();
        bInteractiveShot = c.shot;
        ASSERT_EQ(Command_OnCommand(nullptr, 773, 0, 0), 0);
        ASSERT_TRUE(bInteractive);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            const bool last = i + 1 == c.clicks.size() && !c.cancel;
            Click(c.clicks[i].x, c.clicks[i].y, 0, last);
        }
        if (c.validateAfter) Validate();
        if (c.cancel) Cancel();
        EXPECT_FALSE(bInteractive);
        EXPECT_EQ(pLayerCur->iNbNode, c.nodes);
        EXPECT_EQ(pLayerCur->iNbFacet, c.facets);
        if (c.facets == 0) continue;
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(pLayerCur->iNbNode, 1);
        EXPECT_EQ(pLayerCur->iNbFacet, 0);
    }
    bInteractiveShot = 0;
}

// The walk through the layers of the selection: each short click makes the next one current; a long click keeps
// the one reached, a cancel comes back to the first.
TEST_F(SelToolsTest, RotateLayersWalksTheSelectionLayers) {
    struct Case {
        const char* name;
        int shortClicks;
        bool cancel;
        int currentAfter;  // layer number
    } cases[] = {{"one step, kept", 1, false, 2}, {"two steps wrap, kept", 2, false, 1}, {"one step, cancelled", 1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        LAYER* first = pLayerCur;
        LAYER* second = LAY_Create(2, 0, 0);
        ASSERT_NE(second, nullptr);
        for (LAYER* l : {first, second}) {
            Node_AddLone(l, 1, 1, 0, 0);
            Selection_AddNode(l, 0, 0, 0, 0);
        }
        LAY_ChangeCur(first, 1);
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, 733, 0, 0), 0);
        ASSERT_TRUE(bInteractive);
        for (int i = 0; i < c.shortClicks; ++i) Click(5, 5, 0, false);
        if (c.cancel)
            Cancel();
        else
            Click(5, 5, 0, true);
        EXPECT_FALSE(bInteractive);
        ASSERT_NE(pLayerCur, nullptr);
        EXPECT_EQ(pLayerCur->iNum, c.currentAfter);
    }
}

// The hollowed contour: a square of side 4 and a square of side 2 inside it, each an object of its own with its four
// vectors, clicked one after the other (the last click long): the ring between them is filled with triangles of
// area 12 whose corners are the squares' own nodes once merged, and the bridged outline becomes "PNG_HOLES"; one
// undo step takes it all back. Cancelled after the first click, nothing is added and the profiles are dropped.
TEST_F(SelToolsTest, HollowedContourFillsTheRingBetweenTwoSquares) {
    struct Case {
        const char* name;
        bool cancel;
    } cases[] = {{"outer then inner, long click", false}, {"cancelled after the outer one", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Nodes({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}});
        Loop(0, 4);
        Loop(4, 4);
        for (int first : {0, 4}) {
            int32_t* list = nullptr;
            AllocPtr2_(&list, 0, 16);
            for (int i = 0; i < 4; ++i) list[i] = first + i;
            Object_Add(pLayerCur, first ? "INNER" : "OUTER", list, 4, 0, 1, 0, 1);
        }
        Model_CalculLayerExtrema(pLayerCur);
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, 806, 0, 0), 0);
        ASSERT_TRUE(bInteractive);
        auto pickObject = [](int object, bool longClick) {
            ASSERT_EQ(bFlag[7], 1);
            ASSERT_TRUE(i64nParam & SP_OBJECTNODE);
            Selection_Free(nullptr);
            Object_AddToSelection(pLayerCur, object, 0);
            CLICKNODE n = DRAW_ClicFromNode(pLayerCur, pLayerCur->pObject[object].pNodeList[0]);
            Interactive_AddInNode(&n);
            DRAW_PushClic(n);
            dwClicTime = longClick ? dwLongClicTime + 100 : 10;
            bFlag[7] = 0;
            Interactive_ScriptAction(SCRIPT_RESUME);
        };
        pickObject(0, false);
        EXPECT_EQ(iNbPath, 1);
        if (c.cancel) {
            Cancel();
            EXPECT_FALSE(bInteractive);
            EXPECT_EQ(iNbPath, 0);
            EXPECT_EQ(pLayerCur->iNbNode, 8);
            EXPECT_EQ(pLayerCur->iNbFacet, 0);
            EXPECT_EQ(pLayerCur->iNbObject, 2);
            EXPECT_EQ(pUndoSystem->nbSteps, 0u);
            continue;
        }
        pickObject(1, true);
        EXPECT_FALSE(bInteractive);
        EXPECT_EQ(iNbPath, 0);
        ASSERT_GT(pLayerCur->iNbFacet, 0);
        double area = 0;
        for (int f = 0; f < pLayerCur->iNbFacet; ++f) {
            const FACET* facet = &pLayerCur->pFacet[f];
            ASSERT_EQ(FACET_NodeCount(facet), 3);
            const uint32_t* w = FACET_NodeWords(facet);
            const NODE &a = pLayerCur->pNode[w[0] & 0x3FFFFFFF], &b = pLayerCur->pNode[w[1] & 0x3FFFFFFF],
                       &d = pLayerCur->pNode[w[2] & 0x3FFFFFFF];
            area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
        }
        EXPECT_NEAR(area, 12, 1e-4);
        EXPECT_EQ(pLayerCur->iNbNode, 8);
        EXPECT_EQ(pLayerCur->iNbObject, 3);
        EXPECT_STREQ(pLayerCur->pObject[2].szName, "PNG_HOLES");
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(pLayerCur->iNbNode, 8);
        EXPECT_EQ(pLayerCur->iNbFacet, 0);
        EXPECT_EQ(pLayerCur->iNbObject, 2);
    }
}

}  // namespace
