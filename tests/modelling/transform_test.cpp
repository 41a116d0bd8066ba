// The numeric transforms, the alignment, the grid snapping and the settings dialogs of the selection, run through
// their commands with their dialogs answered by a responder; the nodes are checked against where the transform
// must take them, and each change against the one undo step that gives the model back.
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "drawing/match.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/altitude.h"
#include "modelling/cover.h"
#include "modelling/doubler.h"
#include "modelling/elevation.h"
#include "modelling/emboss.h"
#include "modelling/pathdup.h"
#include "modelling/tube.h"
#include "panels/grid.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "view/seltransform.h"
#include "windowing/editfield.h"
#include "windowing/strings.h"

namespace {

constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

class Transforms : public ModellingTest {
protected:
    void SetUp() override
    {
        ModellingTest::SetUp();
        for (const XYZ& p : std::vector<XYZ>{{1, 0, 0}, {0, 1, 0}, {2, 3, 4}})
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        selectAll();
        clic[0] = CLICKNODE{};
        clic[1] = CLICKNODE{};
    }
    XYZ at(int node) const { return XYZ{layer->pNode[node].x, layer->pNode[node].y, layer->pNode[node].z}; }
    void expectAt(int node, XYZ p, const std::string& what) const
    {
        EXPECT_NEAR(layer->pNode[node].x, p.x, 1e-5) << what;
        EXPECT_NEAR(layer->pNode[node].y, p.y, 1e-5) << what;
        EXPECT_NEAR(layer->pNode[node].z, p.z, 1e-5) << what;
    }
    static void typed(HWND d, ControlRef field, const char* text) { DialogTyped(d, field, text); }
    static void chosen(HWND d, ControlRef popup, int value) { DialogChosen(d, popup, value); }
    static void wheel(HWND d, ControlRef over, int delta) { DialogWheel(d, over, delta); }
    // The scaling dialog: about the point (c, c, c), then OK.
    static void scaleAbout(HWND d, const char* c)
    {
        plat::PressControl(GETDITEM(d, 14));
        for (int item : {15, 16, 17})
            Edit_SetText(d, item, c);
        plat::PressControl(GETDITEM(d, 1));
    }
    static double number(HWND d, uint32_t sig)
    {
        double v = 0;
        Edit_GetFloat(GrabCRef(d, sig, 0), -1, &v, 1, 0);
        return v;
    }
};

}  // namespace

TEST_F(Transforms, RotationsTurnTheWayTheViewShows)
{
    struct Row {
        const char* what;
        int radio;            // the plane: 11 XY, 9 YZ, 10 XZ
        const char* angle;
        int node;
        XYZ to;
    };
    const Row rows[] = {
        {"a quarter turn in the XY plane", 11, "90", 0, {0, 1, 0}},
        {"whole turns are taken off", 11, "450", 0, {0, 1, 0}},
        {"a quarter turn back", 11, "-90", 1, {1, 0, 0}},
        {"about x in the YZ plane", 9, "90", 1, {0, 0, 1}},
        {"about y in the XZ plane, as the front view shows", 10, "90", 0, {0, 0, 1}},
    };
    for (const Row& r : rows) {
        const std::string before = snapshot();
        SetModalDialogResponder([&](HWND d) {
            Edit_SetText(d, 4, r.angle);
            plat::PressControl(GETDITEM(d, 7));
            plat::PressControl(GETDITEM(d, r.radio));
            Edit_SetText(d, 18, "0");
            Edit_SetText(d, 19, "0");
            plat::PressControl(GETDITEM(d, 1));
        });
        run(674);
        expectAt(r.node, r.to, r.what);
        run(311);
        EXPECT_EQ(snapshot(), before) << r.what;
    }
    // About an axis through two points: (0, 0, 0) to (0, 0, 2) is the z axis.
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 4, "180");
        plat::PressControl(GETDITEM(d, 8));
        const char* p[6] = {"0", "0", "0", "0", "0", "2"};
        for (int k = 0; k < 6; ++k)
            Edit_SetText(d, 20 + k, p[k]);
        plat::PressControl(GETDITEM(d, 1));
    });
    run(674);
    expectAt(2, {-2, -3, 4}, "a half turn about the z axis through two points");
}

TEST_F(Transforms, ScalingRefusesAZeroFactor)
{
    const std::string before = snapshot();
    uint64_t endedWith = 0;
    SetModalDialogResponder([&](HWND d) {
        Edit_SetText(d, 10, "2");
        Edit_SetText(d, 11, "0");
        Edit_SetText(d, 12, "4");
        plat::SetWindowRefCon(d, 0);
        plat::PressControl(GETDITEM(d, 1));  // refused: the dialog is not ended
        endedWith = plat::GetWindowRefCon(d);
        plat::PressControl(GETDITEM(d, 2));
    });
    run(675);
    EXPECT_EQ(endedWith, 0u);
    EXPECT_EQ(snapshot(), before) << "a zero factor and Cancel change nothing";
    SetModalDialogResponder([](HWND d) {
        typed(d, GETDITEM(d, 10), "2");  // proposed for y and z as well
        Edit_SetText(d, 12, "3");
        scaleAbout(d, "1");
    });
    run(675);
    expectAt(2, {3, 5, 10}, "about (1, 1, 1) by 2, 2, 3");
    run(311);
    EXPECT_EQ(snapshot(), before);
}

// A block instance stays a copy of its block: a selection holding one is scaled only by one factor on the three
// axes, and factors that differ are refused with a message, the model unchanged.
TEST_F(Transforms, ScalingASelectionWithAnInstanceTakesOnlyOneFactor)
{
    int32_t* list = nullptr;
    AllocPtr2_(&list, 0, 3 * 4);
    list[0] = 0, list[1] = 1, list[2] = 2;
    OBJECT* instance = Object_Add(layer, "Door#001", list, 3, 0, 0, 0, 1);
    ASSERT_NE(instance, nullptr);
    instance->wFlags |= OBJ_INSTANCE;
    struct Row {
        const char* what;
        const char* x;
        const char* y;
        const char* z;
        bool scaled;
    };
    const Row rows[] = {
        {"factors that differ", "2", "3", "2", false},
        {"one factor on the three axes", "2", "2", "2", true},
    };
    std::vector<std::string> told;  // the alerts' texts under their captions
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        told.push_back(s.explanation);
        return 1;
    });
    for (const Row& r : rows) {
        const std::string before = snapshot();
        told.clear();
        SetModalDialogResponder([&](HWND d) {
            Edit_SetText(d, 10, r.x);
            Edit_SetText(d, 11, r.y);
            Edit_SetText(d, 12, r.z);
            scaleAbout(d, "0");
        });
        run(675);
        if (r.scaled) {
            expectAt(2, {4, 6, 8}, r.what);
            EXPECT_TRUE(told.empty()) << r.what;
            run(311);
        } else {
            EXPECT_EQ(snapshot(), before) << r.what;
            ASSERT_EQ(told.size(), 1u) << r.what;
            EXPECT_EQ(told[0], LS(741)) << r.what;
        }
        EXPECT_EQ(snapshot(), before) << r.what;
    }
}

TEST_F(Transforms, TheTranslationFieldsFollowOneAnother)
{
    flMesureX = 3, flMesureY = 4, flMesureZ = 0;
    struct Seen {
        double distance, tx, ax;
    } opened{}, stretched{}, moved{}, wheeled{};
    SetModalDialogResponder([&](HWND d) {
        // From the hot node (1, 0, 0) along the measured (3, 4, 0).
        opened = {number(d, FC("Dist")), number(d, FC("On_X")), number(d, FC("Ar_X"))};
        typed(d, GrabCRef(d, FC("Dist"), 0), "10");  // the same direction at twice the length
        stretched = {number(d, FC("Dist")), number(d, FC("On_X")), number(d, FC("Ar_X"))};
        typed(d, GrabCRef(d, FC("St_X"), 0), "2");  // the arrival stays: the translation shrinks
        moved = {number(d, FC("Dist")), number(d, FC("On_X")), number(d, FC("Ar_X"))};
        wheel(d, GrabCRef(d, FC("On_Y"), 0), -10);  // ten notches up: 8 becomes 9, the arrival follows
        wheeled = {number(d, FC("Dist")), number(d, FC("On_Y")), number(d, FC("Ar_Y"))};
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    const std::string before = snapshot();
    run(673);
    EXPECT_DOUBLE_EQ(opened.distance, 5);
    EXPECT_DOUBLE_EQ(opened.tx, 3);
    EXPECT_DOUBLE_EQ(opened.ax, 4);
    EXPECT_DOUBLE_EQ(stretched.tx, 6);
    EXPECT_DOUBLE_EQ(stretched.ax, 7);
    EXPECT_DOUBLE_EQ(moved.ax, 7);
    EXPECT_DOUBLE_EQ(moved.tx, 5);
    EXPECT_NEAR(wheeled.tx, 9, 1e-6);
    EXPECT_NEAR(wheeled.ax, 9, 1e-6);
    expectAt(0, {6, 9, 0}, "moved by (5, 9, 0)");
    run(311);
    EXPECT_EQ(snapshot(), before);
    flMesureX = flMesureY = flMesureZ = 0;
}

TEST_F(Transforms, AlignmentAndGridSnapping)
{
    // Align on typed coordinates: only the ticked ones change.
    const std::string before = snapshot();
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 3, "7");
        Edit_SetText(d, 5, "-1");
        // The dialog keeps its ticks from the last alignment: tick x and z, untick y.
        for (int item = 6; item <= 8; ++item)
            if ((Button_GetCheck(d, item) != 0) != (item != 7))
                plat::PressControl(GETDITEM(d, item));
        plat::PressControl(GETDITEM(d, 1));
    });
    run(462);
    expectAt(2, {7, 3, -1}, "x and z aligned, y kept");
    run(311);
    EXPECT_EQ(snapshot(), before);
    // A cancelled alignment leaves no undo step behind.
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 2)); });
    run(462);
    EXPECT_EQ(snapshot(), before);
    // The grid of step 10 in the top view: each node to its nearest grid point, or the whole moved with the first.
    for (int k = 0; k < 3; ++k)
        flGridStep[k] = 10, flGridOrg[k] = 0;
    bUsePolarGrid = 0;
    bGridSVisible = 0;
    fresh();
    Node_AddLone(layer, 12, 7, 5, 0);
    Node_AddLone(layer, 14, 9, 6, 0);
    selectAll();
    run(551);
    expectAt(0, {10, 10, 5}, "the first node on the grid");
    expectAt(1, {12, 12, 6}, "the other moved with it in the view's plane, its depth kept");
    run(311);
    run(463);
    expectAt(1, {10, 10, 6}, "each node to its own grid point");
}

TEST_F(Transforms, SettingsDialogsStoreWhatIsTicked)
{
    SetModalDialogResponder([](HWND d) {
        for (int item = 3; item <= 8; ++item)
            Button_SetCheck(d, item, item == 4 || item == 8);
        plat::PressControl(GETDITEM(d, 1));
    });
    run(657);
    EXPECT_EQ(iSelAuto, 1 | 4);
    SetModalDialogResponder([](HWND d) {
        for (int item = 3; item <= 8; ++item)
            Button_SetCheck(d, item, 0);
        plat::PressControl(GETDITEM(d, 1));
    });
    run(657);
    EXPECT_EQ(iSelAuto, 0);
    iSelAuto = 62;
    // Doubling: the second thickness is kept while the second wall is off; Cancel stores nothing.
    flDoubler_Epai2 = 1;
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 5, "0.2");
        Edit_SetText(d, 9, "5");
        Button_SetCheck(d, 7, 0);
        plat::PressControl(GETDITEM(d, 12));  // facets off
        plat::PressControl(GETDITEM(d, 1));
    });
    run(672);
    EXPECT_FLOAT_EQ(flDoubler_Epai1, 0.2f);
    EXPECT_FLOAT_EQ(flDoubler_Epai2, 1);
    EXPECT_EQ(iDoubler_Facette, -1);
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 5, "9");
        plat::PressControl(GETDITEM(d, 2));
    });
    run(672);
    EXPECT_FLOAT_EQ(flDoubler_Epai1, 0.2f);
    flDoubler_Epai1 = 1, iDoubler_Facette = 4;
    // The rotation step: presets and the range of a typed value.
    SetModalDialogResponder([](HWND d) {
        chosen(d, GrabCRef(d, FC("Vals"), 1), 2);
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    run(590);
    EXPECT_FLOAT_EQ(flContrainteAngle, 30);
    SetModalDialogResponder([](HWND d) {
        typed(d, GrabCRef(d, FC("Angl"), 0), "400");
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    run(590);
    EXPECT_FLOAT_EQ(flContrainteAngle, 360);
    // A wheel notch right after opening takes 0.1 off; many notches stop at -360.
    flContrainteAngle = 90;
    SetModalDialogResponder([](HWND d) {
        wheel(d, GrabCRef(d, FC("Angl"), 0), 1);
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    run(590);
    EXPECT_FLOAT_EQ(flContrainteAngle, 89.9f);
    SetModalDialogResponder([](HWND d) {
        wheel(d, GrabCRef(d, FC("Angl"), 0), 5000);
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    run(590);
    EXPECT_FLOAT_EQ(flContrainteAngle, -360);
    flContrainteAngle = 90;
}

TEST_F(Transforms, ConesCoverTheirRing)
{
    struct Row {
        const char* what;
        int view;
        float height;
        double volume;  // a pyramid over the unit square: height / 3
    };
    const Row rows[] = {
        {"in the top view", 1, 10, 10.0 / 3},
        {"in the bottom view the apex is still above", 6, 10, 10.0 / 3},
        {"a flat fan", 1, 0, 0},
    };
    for (const Row& r : rows) {
        fresh();
        const XYZ ring[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (const XYZ& p : ring)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        for (int i = 0; i < 4; ++i)
            Vector_Add(layer, i, (i + 1) % 4, 0, nullptr, 0, 0);
        selectAll();
        iLastShow = r.view;
        flCouvrage_Altitude = r.height;
        bCouvrage_Liaison = bCouvrage_Facette = 1;
        const std::string before = snapshot();
        run(452);
        ASSERT_EQ(layer->iNbNode, 5) << r.what;
        expectAt(4, {0.5f, 0.5f, r.height}, r.what);
        EXPECT_EQ(layer->iNbVector, 8) << r.what;
        EXPECT_EQ(layer->iNbFacet, 4) << r.what << ": the closing pair gets its triangle too";
        EXPECT_NEAR(EnclosedVolume(layer), r.volume, 1e-5) << r.what;
        ASSERT_EQ(layer->selNode.iNb, 1) << r.what;
        EXPECT_EQ(layer->selNode.pList[0], 4) << r.what;
        run(311);
        EXPECT_EQ(snapshot(), before) << r.what;
    }
    iLastShow = 1;
    flCouvrage_Altitude = 0;
    // Two layers at once: each its own apex over its own centroid.
    LAYER* other = LAY_Create(2, 0, 0);
    Node_AddLone(other, 10, 10, 0, 0);
    Node_AddLone(other, 12, 10, 0, 0);
    Selection_AddNode(other, 0, 0, 0, 0);
    Selection_AddNode(other, 1, 0, 0, 0);
    run(452);
    ASSERT_EQ(other->iNbNode, 3);
    EXPECT_FLOAT_EQ(other->pNode[2].x, 11);
    EXPECT_FLOAT_EQ(layer->pNode[layer->iNbNode - 1].x, 0.5f);
}

TEST_F(Transforms, ACrumpleRepeatsFromItsSeedAndUndoesWhole)
{
    LAYER* other = LAY_Create(2, 0, 0);
    Node_AddLone(other, 5, 5, 5, 0);
    Selection_AddNode(other, 0, 0, 0, 0);
    const std::string before = snapshot() + LayerSnapshot(other);
    flRayonFroissage = 1;
    bFroissageX = bFroissageY = 0, bFroissageZ = 1;
    Froissage_Seed(7);
    run(466);
    const std::string first = snapshot() + LayerSnapshot(other);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(std::fabs(layer->pNode[i].z - (i == 2 ? 4 : 0)), 1) << "z moved by at most the radius";
        EXPECT_NE(layer->pNode[i].z, i == 2 ? 4 : 0);
    }
    expectAt(2, {2, 3, layer->pNode[2].z}, "x and y stay");
    run(311);
    EXPECT_EQ(snapshot() + LayerSnapshot(other), before) << "one undo takes both layers back";
    Froissage_Seed(7);
    run(466);
    EXPECT_EQ(snapshot() + LayerSnapshot(other), first) << "the same seed, the same crumple";
    bFroissageZ = 0;
}

TEST_F(Transforms, PathSettingsDialogs)
{
    // The tube: a final factor of 0 with scaling on is refused and nothing is stored; then the settings as ticked.
    bTubage_Dim = 0, flTubage_SX = flTubage_SY = flTubage_SZ = 1;
    uint64_t endedWith = 9;
    SetModalDialogResponder([&](HWND d) {
        plat::PressControl(GETDITEM(d, 3));  // scaling on
        Edit_SetText(d, 11, "0");
        plat::SetWindowRefCon(d, 0);
        plat::PressControl(GETDITEM(d, 1));
        endedWith = plat::GetWindowRefCon(d);
        Edit_SetText(d, 11, "2");
        plat::PressControl(GETDITEM(d, 9));   // progressive
        plat::PressControl(GETDITEM(d, 27));  // quadrangles
        plat::PressControl(GETDITEM(d, 1));
    });
    alerts.clear();
    run(623);
    EXPECT_EQ(endedWith, 0u);
    EXPECT_EQ(alerts.size(), 1u) << "the refusal says why";
    EXPECT_EQ(bTubage_Dim, 1);
    EXPECT_EQ(bTubage_DimLin, 0);
    EXPECT_FLOAT_EQ(flTubage_SY, 2);
    EXPECT_EQ(bTubage_Facette3, 0);
    bTubage_Dim = 0, bTubage_DimLin = 1, bTubage_Facette3 = 1, flTubage_SY = 1;
    // The duplicate along a path.
    bDupliquerParcours_Clic = 0, bDupliquerParcours_Aligne = 0;
    SetModalDialogResponder([](HWND d) {
        plat::PressControl(GETDITEM(d, 4));
        plat::PressControl(GETDITEM(d, 6));
        plat::PressControl(GETDITEM(d, 1));
    });
    run(692);
    EXPECT_EQ(bDupliquerParcours_Clic, 1);
    EXPECT_EQ(bDupliquerParcours_Aligne, 1);
    bDupliquerParcours_Clic = bDupliquerParcours_Aligne = 0;
}

TEST_F(Transforms, EmbossPushesNodesOntoTheShape)
{
    struct Row {
        const char* what;
        int kind;
        XYZ from, to;
    };
    const float c[3] = {0, 0, 0}, r[3] = {0, 0, 10}, p[3] = {5, 0, 10};
    const Row rows[] = {
        {"elastic: inside, out along its radius", 1, {0, 0, 5}, {0, 0, 10}},
        {"elastic: outside stays", 1, {0, 0, 12}, {0, 0, 12}},
        {"elastic: the centre stays", 1, {0, 0, 0}, {0, 0, 0}},
        {"directional: along the direction", 2, {3, 0, 0}, {3, 0, float(std::sqrt(91.0))}},
        {"cylindrical: along the push", 3, {2, 0, 4}, {5, 0, 4}},
        {"cylindrical: outside stays", 3, {0, 7, 4}, {0, 7, 4}},
    };
    for (const Row& row : rows) {
        fresh();
        Node_AddLone(layer, row.from.x, row.from.y, row.from.z, 0);
        iEmbosType = row.kind;
        Embossage_Do(c, r, p);
        expectAt(0, row.to, row.what);
    }
    // A radius of 0 changes nothing.
    fresh();
    Node_AddLone(layer, 0, 0, 1, 0);
    iEmbosType = 1;
    Embossage_Do(c, c, p);
    expectAt(0, {0, 0, 1}, "no radius");
}

TEST_F(Transforms, AltitudeBandsColourFacetsAndSpreadOverTheSelection)
{
    // Spread over selected nodes from z = 0 to 800: step i at 100 i, the top at 800.
    Mountain_Defaults(&MountainDef);
    fresh();
    for (int i = 0; i <= 8; ++i)
        Node_AddLone(layer, float(i), 0, float(i * 100), 0);
    selectAll();
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 1)); });
    run(735);
    for (int i = 0; i <= 8; ++i)
        EXPECT_FLOAT_EQ(MountainDef.steps[i].altitude, float(i * 100)) << i;
    EXPECT_FLOAT_EQ(MountainDef.maximum, 800);
    // Cancel gives the gradient back.
    Mountain_Defaults(&MountainDef);
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 2)); });
    run(735);
    EXPECT_FLOAT_EQ(MountainDef.steps[3].altitude, 500);
    // Three bands (N = 4) from 0 to 300: triangles whose barycentre sits at each altitude of interest.
    MOUNTAINDEF m;
    Mountain_Defaults(&m);
    m.count = 4;
    m.minimum = 0, m.maximum = 300, m.range = 300;
    const float at[3] = {0, 100, 200};
    const int colours[3] = {11, 12, 13};
    for (int i = 0; i < 3; ++i)
        m.steps[i].altitude = at[i], m.steps[i].colour = colours[i];
    m.steps[8].altitude = 300;
    MountainDef = m;
    struct Row {
        float z;
        int colour;  // expected; 7 kept
    };
    // The top band holds the maximum; below the first step and above the maximum the colour is kept.
    const Row rows[] = {{0, 11}, {99.5f, 11}, {100, 12}, {250, 13}, {300, 13}, {300.5f, 7}, {-1, 7}};
    fresh();
    for (const Row& r : rows) {
        const int b = layer->iNbNode;
        Node_AddLone(layer, 0, 0, r.z, 0);
        Node_AddLone(layer, 1, 0, r.z, 0);
        Node_AddLone(layer, 0, 1, r.z, 0);
        Facet_Add(layer, 1, 7, 3, uint32_t(b), uint32_t(b + 1), uint32_t(b + 2), 0, nullptr, 0, 0);
    }
    selectAll();
    const std::string before = snapshot();
    run(734);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(layer->pFacet[i].iColor, rows[i].colour) << "a barycentre at z = " << rows[i].z;
    run(311);
    EXPECT_EQ(layer->pFacet[0].iColor, 7) << "one undo gives the colours back";
    // The stored form: the same record back; a step count outside 2 to 9 refused.
    uint8_t stored[sizeof(MOUNTAINDEF)];
    Mountain_Store(m, stored);
    MOUNTAINDEF back;
    ASSERT_EQ(Mountain_Load(&back, stored, int(sizeof stored)), 1);
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
    MOUNTAINDEF wrong = m;
    wrong.count = 12;
    Mountain_Store(wrong, stored);
    EXPECT_EQ(Mountain_Load(&back, stored, int(sizeof stored)), 0);
    EXPECT_EQ(Mountain_Load(&back, stored, 100), 0);
    Mountain_Defaults(&MountainDef);
}

TEST_F(Transforms, TheSelectedVectorsAreDeleted)
{
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(layer, 1, 2, 0, nullptr, 0, 0);
    Node_SelectionFree(nullptr);
    Selection_AddNode(layer, 0, 0, 0, 0);
    Selection_AddNode(layer, 1, 0, 0, 0);
    const std::string before = snapshot();
    run(542);
    ASSERT_EQ(layer->iNbVector, 1) << "only the vector between two selected nodes goes";
    EXPECT_EQ(layer->pVector[0].iNode2, 2);
    run(311);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Transforms, TheMultipleCopyDialogFollowsTheMeasuredDirection)
{
    // A measured vector (3, 4, 0) of length 5: a typed length keeps its direction; the first offset copied into
    // the second turns the alternation on.
    flMesureX = 3, flMesureY = 4, flMesureZ = 0;
    char name[256];
    UTIL_GetIndexedC_String(128, 1, name);  // the measured distance's variable, as the measuring tool leaves it
    if (Variable_FindNoCase(pVar, iNbVar, name) < 0)
        Variable_Append(&pVar, &iNbVar, name, 0, 0);
    Variable_SetMesure(5, 0);
    double x = 0, y = 0, second = 0;
    std::string count;
    SetModalDialogResponder([&](HWND d) {
        char text[kFieldBufferSize];
        Edit_GetTextCtl(GrabCRef(d, FC("NbCp"), 0), text);
        count = text;
        typed(d, GrabCRef(d, FC("Len1"), 0), "10");
        Edit_GetFloat(GrabCRef(d, FC("Off1"), 1), -1, &x, 1, 0);
        Edit_GetFloat(GrabCRef(d, FC("Off1"), 2), -1, &y, 1, 0);
        plat::PressControl(GrabCRef(d, FC("Cp12"), 0));
        Edit_GetFloat(GrabCRef(d, FC("Off2"), 2), -1, &second, 1, 0);
        Edit_SetTextCtl(GrabCRef(d, FC("NbCp"), 0), "2");
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    run(546);
    EXPECT_EQ(count, "1");
    EXPECT_DOUBLE_EQ(x, 6);
    EXPECT_DOUBLE_EQ(y, 8);
    EXPECT_DOUBLE_EQ(second, 8);
    ASSERT_EQ(layer->iNbNode, 3 + 6);
    expectAt(3 + 5, {2 + 12, 3 + 16, 4}, "two copies at (6, 8, 0) each");
    flMesureX = flMesureY = flMesureZ = 0;
    Variable_SetMesure(0, 0);
}
