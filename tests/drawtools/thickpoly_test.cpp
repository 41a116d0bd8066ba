// The outline of thick polylines: for a table of axes with their half widths, the start and end points of every
// segment on both sides against offsets and mitres worked out here, and what the generator writes.
#include "fixture.h"

#include <cmath>
#include <vector>

#include "interactive/thickpoly.h"
#include "shell/bigendian.h"
#include "shell/command.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

struct P2 {
    double a, b;
};
// The offset of a point along the normal of a→b on a side (1 right, 0 left) in the plane frame.
P2 Offset(P2 n, P2 a, P2 b, double h, int side) {
    const double dx = b.a - a.a, dy = b.b - a.b, l = std::hypot(dx, dy);
    const double nx = side ? dy / l : -dy / l, ny = side ? -dx / l : dx / l;
    return {n.a + h * nx, n.b + h * ny};
}
// Where the lines p→q and r→s meet, and the place t of the point on p→q.
bool Meet(P2 p, P2 q, P2 r, P2 s, P2* x, double* t) {
    const double d1a = q.a - p.a, d1b = q.b - p.b, d2a = s.a - r.a, d2b = s.b - r.b;
    const double det = d1a * d2b - d1b * d2a;
    if (std::fabs(det) < 1e-9) return false;
    *t = ((r.a - p.a) * d2b - (r.b - p.b) * d2a) / det;
    *x = {p.a + *t * d1a, p.b + *t * d1b};
    return true;
}

struct NODEW {
    double a, b;     // in the XY frame
    float hs, he;    // half widths at the start of the segment from it, at the end of the segment to it
};
struct EXPECT {
    int side, segment;
    P2 begin;
    int shared;
    P2 end;
};

class ThickPolyTest : public ToolFixture {
protected:
    void Axis(const std::vector<NODEW>& nodes) {
        Interactive_ResetPickedNodes();
        for (const NODEW& n : nodes) {
            CLICKNODE c;
            c.x = float(n.a), c.y = float(n.b), c.z = 0;
            c.flHalfWidth[0] = n.hs, c.flHalfWidth[1] = n.he;
            Interactive_AddInNode(&c);
        }
    }
    // The expected points of one corner at node i: a width step within the joint angle, else the mitre when it
    // lies within three lengths of the incoming offset segment.
    static void Corner(const std::vector<NODEW>& n, int i, int side, P2* end, P2* begin, int* shared) {
        const P2 a{n[i - 1].a, n[i - 1].b}, v{n[i].a, n[i].b}, c{n[i + 1].a, n[i + 1].b};
        const P2 p1 = Offset(a, a, v, n[i - 1].hs, side), p2 = Offset(v, a, v, n[i].he, side);
        const P2 p3 = Offset(v, v, c, n[i].hs, side), p4 = Offset(c, v, c, n[i + 1].he, side);
        const double turn = std::acos(((v.a - a.a) * (c.a - v.a) + (v.b - a.b) * (c.b - v.b)) /
                                      (std::hypot(v.a - a.a, v.b - a.b) * std::hypot(c.a - v.a, c.b - v.b))) *
                            180 / M_PI;
        P2 x;
        double t;
        if (n[i].hs != n[i].he && turn <= 10) {
            *begin = p3, *shared = 0;
            if (!Meet(p1, p2, p3, v, end, &t)) *end = p2;
            return;
        }
        // Parallel lines share the plain offset; a meeting point too far along (or behind) is refused.
        if (!Meet(p1, p2, p3, p4, &x, &t)) {
            *begin = *end = p2, *shared = 1;
            return;
        }
        const bool ok = t > 0 && t <= 3;
        *begin = ok ? x : p2, *end = ok ? x : p2, *shared = ok ? 1 : 0;
    }
    // Every segment of an axis, the last picked node ending the band (as the generator asks).
    static std::vector<EXPECT> Expected(const std::vector<NODEW>& n, float widthEnd) {
        std::vector<EXPECT> out;
        const int count = int(n.size());
        for (int i = 0; i + 1 < count; ++i)
            for (int side : {1, 0}) {
                EXPECT e{side, i, {}, 1, {}};
                const P2 a{n[i].a, n[i].b}, b{n[i + 1].a, n[i + 1].b};
                if (i == 0) e.begin = Offset(a, a, b, n[0].hs, side);
                else {
                    P2 ignored;
                    Corner(n, i, side, &ignored, &e.begin, &e.shared);
                }
                if (i == count - 2) {
                    e.end = Offset(b, a, b, widthEnd / 2, side);
                } else {
                    P2 b2;
                    int s;
                    Corner(n, i + 1, side, &e.end, &b2, &s);
                }
                out.push_back(e);
            }
        return out;
    }
};

TEST_F(ThickPolyTest, OutlinePointsFollowOffsetsMitresAndWidthSteps) {
    struct Case {
        const char* name;
        std::vector<NODEW> axis;
    } cases[] = {
        {"one segment", {{0, 0, 1, 1}, {4, 0, 1, 1}}},
        {"right-angle turn", {{0, 0, 1, 1}, {10, 0, 1, 1}, {10, 10, 1, 1}}},
        {"oblique turn", {{0, 0, 0.5f, 0.5f}, {6, 1, 0.5f, 0.5f}, {9, 7, 0.5f, 0.5f}}},
        {"straight on", {{0, 0, 1, 1}, {5, 0, 1, 1}, {10, 0, 1, 1}}},
        {"width step straight on", {{0, 0, 1, 1}, {5, 0, 0.5f, 1}, {10, 0, 0.5f, 0.5f}}},
        {"width change at a right angle mitres", {{0, 0, 1, 1}, {10, 0, 0.5f, 1}, {10, 10, 0.5f, 0.5f}}},
        {"sharp turn after a short segment", {{0, 0, 1, 1}, {1, 0, 1, 1}, {-10, 1, 1, 1}}},
        {"zero width at the start", {{0, 0, 0, 0}, {4, 0, 0, 0}}},
    };
    ThickPoly.flJoinAngle = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Axis(c.axis);
        ThickPoly.flWidthEnd = 2 * c.axis.back().he;
        CLICKNODE trailing = pinNode[inNbNode - 1];
        for (const EXPECT& e : Expected(c.axis, ThickPoly.flWidthEnd)) {
            SCOPED_TRACE(testing::Message() << "segment " << e.segment << " side " << e.side);
            CLICKNODE begin, end;
            begin.z = end.z = 7;  // the depth is the caller's
            const int shared = DRAW_ThickPolyGetNodeAtPointBegin(uint8_t(e.side), e.segment, &begin, &trailing);
            DRAW_ThickPolyGetNodeAtPointEnd(uint8_t(e.side), e.segment, &end, &trailing, 1);
            EXPECT_NEAR(begin.x, e.begin.a, 2e-4);
            EXPECT_NEAR(begin.y, e.begin.b, 2e-4);
            EXPECT_EQ(shared, e.shared);
            EXPECT_NEAR(end.x, e.end.a, 2e-4);
            EXPECT_NEAR(end.y, e.end.b, 2e-4);
            EXPECT_EQ(begin.z, 7);
            EXPECT_EQ(end.z, 7);
        }
    }
    Interactive_ResetPickedNodes();
}

// In a YZ view the band lies in the (z, y) frame: the outline keeps the caller's x.
TEST_F(ThickPolyTest, TheFrameFollowsThePlaneOfTheView) {
    iLastShow = 2;
    Model_InitXYZ();
    Interactive_ResetPickedNodes();
    for (float z : {0.0f, 4.0f}) {
        CLICKNODE c;
        c.x = 3, c.y = 0, c.z = z;
        c.flHalfWidth[0] = c.flHalfWidth[1] = 1;
        Interactive_AddInNode(&c);
    }
    ThickPoly.flWidthEnd = 2;
    CLICKNODE out, trailing = pinNode[1];
    out.x = 99;
    DRAW_ThickPolyGetNodeAtPointBegin(1, 0, &out, &trailing);
    EXPECT_EQ(out.x, 99);
    EXPECT_NEAR(out.z, 0, 1e-6);
    EXPECT_NEAR(out.y, -1, 1e-6);
    Interactive_ResetPickedNodes();
    iLastShow = 1;
    Model_InitXYZ();
}

// The tool by clicks: the generator's nodes and edges for an L with cross lines, at the elevation.
TEST_F(ThickPolyTest, TheGeneratorWritesSidesJoinsAndCrossLines) {
    THICKPOLY_Init(&ThickPoly);
    ThickPoly.flWidthStart = ThickPoly.flWidthEnd = 2;
    ThickPoly.bCrossLines = 1;
    ThickPoly.flElevation = 3;
    ASSERT_EQ(Command_OnCommand(nullptr, 814, 0, 0), 0);
    Click(0, 0, 0, false);
    Click(10, 0, 0, false);
    Click(10, 10, 0, true);
    Validate();
    const LAYER* l = LAY_GetPtr(1);
    // Side 1: (0,-1), (11,-1) shared with the next start, (11,10); side 0: (0,1), (9,1), (9,10).
    const float expected[6][2] = {{0, -1}, {11, -1}, {0, 1}, {9, 1}, {11, 10}, {9, 10}};
    ASSERT_EQ(l->iNbNode, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(l->pNode[i].x, expected[i][0], 1e-4);
        EXPECT_NEAR(l->pNode[i].y, expected[i][1], 1e-4);
        EXPECT_EQ(l->pNode[i].z, 3);
    }
    EXPECT_EQ(l->iNbVector, 4 + 3);  // four sides, the cross lines at the start, the corner and the end
    THICKPOLY_Init(&ThickPoly);
}

// The palette opens with the tool, applies a typed width at once, hides and shows again by the adjust command,
// and closes with the tool.
TEST_F(ThickPolyTest, ThePaletteAppliesWhatIsTypedAndGoesWithTheTool) {
    THICKPOLY_Init(&ThickPoly);
    ASSERT_EQ(Command_OnCommand(nullptr, 814, 0, 0), 0);
    EXPECT_EQ(THICKPOLY_PaletteWindow(), nullptr);
    Click(0, 0, 0, false);
    HWND palette = THICKPOLY_PaletteWindow();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(ThickPoly.hwnd, 1u);
    ControlRef end = GrabCRef(palette, plat::FourCC("Side"), 1);
    ASSERT_NE(end, nullptr);
    Edit_SetTextCtl(end, "3");
    THICKPOLY_OnCommand(&ThickPoly, palette, end);
    EXPECT_EQ(ThickPoly.flWidthEnd, 3.0f);
    Edit_SetTextCtl(end, "nonsense(");
    THICKPOLY_OnCommand(&ThickPoly, palette, end);
    EXPECT_EQ(ThickPoly.flWidthEnd, 3.0f);  // an entry that does not evaluate changes nothing
    ControlRef join = GrabCRef(palette, plat::FourCC("Join"), 0);
    THICKPOLY_OnWheelMove(&ThickPoly, palette, 1, -2, join, plat::kModCmd);  // two notches of one degree
    EXPECT_FLOAT_EQ(ThickPoly.flJoinAngle, 12);
    THICKPOLY_OnWheelMove(&ThickPoly, palette, 1, -2, GrabCRef(palette, plat::FourCC("Swap"), 0), plat::kModCmd);
    EXPECT_FLOAT_EQ(ThickPoly.flJoinAngle, 12);
    THICKPOLY_ThickPolyScanner(nullptr, 569);
    EXPECT_FALSE(plat::IsWindowVisible(palette));
    THICKPOLY_ThickPolyScanner(nullptr, 569);
    EXPECT_EQ(THICKPOLY_PaletteWindow(), palette);
    Click(4, 0, 0, true);  // the segment ends at the typed width
    Validate();
    EXPECT_EQ(THICKPOLY_PaletteWindow(), nullptr);
    EXPECT_EQ(ThickPoly.hwnd, 0u);
    const LAYER* l = LAY_GetPtr(1);
    ASSERT_EQ(l->iNbNode, 4);
    EXPECT_NEAR(l->pNode[1].y, -1.5f, 1e-5);
    THICKPOLY_Init(&ThickPoly);
}

// Both records of the settings open the settings dialog, modal: the command table's (515) and the Draw menu's (815).
TEST_F(ThickPolyTest, BothSettingsCommandsOpenTheDialog) {
    THICKPOLY_Init(&ThickPoly);
    for (const int32_t command : {515, 815}) {
        SCOPED_TRACE(command);
        int shown = 0;
        bool hasWidth = false;
        SetModalDialogResponder([&](HWND w) {
            ++shown;
            hasWidth = GrabCRef(w, plat::FourCC("Side"), 1) != nullptr;
            UTIL_EndModalDialog(w, 2);
        });
        Command_OnCommand(nullptr, command, 0, 0);
        SetModalDialogResponder({});
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(hasWidth) << "the dialog of the thick polyline's widths";
        EXPECT_EQ(THICKPOLY_PaletteWindow(), nullptr) << "closed after its answer";
    }
    THICKPOLY_Init(&ThickPoly);
}

// The stored settings: 32 bytes; the palette window of the run that saved them is never taken back.
TEST_F(ThickPolyTest, StoredSettingsComeBackWithoutTheirWindow) {
    THICKPOLY r;
    THICKPOLY_Init(&r);
    r.flWidthStart = 2.5f;
    uint8_t bytes[32];
    THICKPOLY_Store(r, bytes);
    bytes[3] = 0x55;  // a window reference left in a stored value
    THICKPOLY back;
    THICKPOLY_Init(&back);
    ASSERT_TRUE(THICKPOLY_Load(&back, bytes, 32));
    EXPECT_EQ(back.hwnd, 0u);
    EXPECT_EQ(back.flWidthStart, 2.5f);
    EXPECT_FALSE(THICKPOLY_Load(&back, bytes, 31));
    BE_PutFloat(bytes + 16, -1);  // a negative width is not taken
    EXPECT_FALSE(THICKPOLY_Load(&back, bytes, 32));
    EXPECT_EQ(back.flWidthEnd, 1.0f);
}

}  // namespace
