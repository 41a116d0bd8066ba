// The settings dialogs of the vector cut, the vector opening, the polygon constraint, the polyline split and the
// polyline link, answered as a user answers them; and the linking of two polylines node by node.
#include "../drawtools/fixture.h"

#include <functional>

#include "drawing/match.h"
#include "interactive/drawtools.h"
#include "model/facet.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/polylink.h"
#include "modelling/polysplit.h"
#include "modelling/vectordlg.h"
#include "shell/command.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

class SettingsDialogs : public ToolFixture {
protected:
    void TearDown() override {
        SetModalDialogResponder({});
        ToolFixture::TearDown();
    }
    // The dialog answered by the given steps.
    static void Answer(std::function<void(HWND)> steps) { SetModalDialogResponder(std::move(steps)); }
    static void Press(HWND d, int item) { plat::PressControl(GETDITEM(d, item)); }
};

TEST_F(SettingsDialogs, TheVectorCutClampsItsPartsAndTakesTheKindOfItsRadio) {
    struct Case {
        const char* parts;
        int radio;  // 0 none
        int wantParts, wantType;
    };
    const Case cases[] = {{"1", 8, 2, 1}, {"5", 7, 5, 0}, {"3", 10, 3, 3}, {"4", 0, 4, 3}};
    for (const Case& c : cases) {
        int parts = 2, type = 1;
        uint8_t insert = 1;
        Answer([&](HWND d) {
            Edit_SetText(d, 5, c.parts);
            Button_SetCheck(d, 6, 0);
            for (int i = 7; i <= 10; ++i) Button_SetCheck(d, i, i == c.radio);
            Press(d, 1);
        });
        EXPECT_EQ(VectorCut_DialogMain(&parts, &insert, &type), 1);
        EXPECT_EQ(parts, c.wantParts) << c.parts;
        EXPECT_EQ(type, c.wantType) << c.radio;
        EXPECT_EQ(insert, 0);
    }
    // Cancel stores nothing; OK of the command's dialog posts the cut by clicks.
    int parts = 2, type = 1;
    uint8_t insert = 1;
    Answer([](HWND d) {
        Edit_SetText(d, 5, "9");
        Press(d, 2);
    });
    EXPECT_EQ(VectorCut_DialogMain(&parts, &insert, &type), 2);
    EXPECT_EQ(parts, 2);
}

TEST_F(SettingsDialogs, TheOpeningAndThePolygonConstraintStoreOnlyOnOK) {
    uint8_t centred = 1;
    float width = 1, distance = 1;
    Answer([](HWND d) {
        Edit_SetText(d, 4, "2.5");
        Edit_SetText(d, 7, "0.75");
        Press(d, 5);
        Press(d, 1);
    });
    EXPECT_EQ(VectorOpen_DialogMain(&centred, &width, &distance), 1);
    EXPECT_EQ(centred, 0);
    EXPECT_FLOAT_EQ(width, 2.5f);
    EXPECT_FLOAT_EQ(distance, 0.75f);
    // A field that does not evaluate keeps the dialog open; Cancel then leaves the rest.
    Answer([](HWND d) {
        Edit_SetText(d, 4, "3");
        Edit_SetText(d, 7, "((");
        Press(d, 1);
        Press(d, 2);
    });
    EXPECT_EQ(VectorOpen_DialogMain(&centred, &width, &distance), 2);
    EXPECT_FLOAT_EQ(distance, 0.75f);

    // The polygon constraint: a range of lengths, its fields enabled only with their mode.
    Answer([](HWND d) {
        Press(d, 3);
        Press(d, 6);
        EXPECT_TRUE(plat::IsControlEnabled(GETDITEM(d, 11)));
        EXPECT_FALSE(plat::IsControlEnabled(GETDITEM(d, 7)));
        Edit_SetText(d, 11, "1");
        Edit_SetText(d, 12, "4");
        Press(d, 1);
    });
    EXPECT_EQ(PolygonSetup_DialogMain(), 0);
    EXPECT_EQ(bPolygonAuto, 1);
    EXPECT_EQ(iPolygonMode, 2);
    EXPECT_FLOAT_EQ(flPolygonLMin, 1);
    EXPECT_FLOAT_EQ(flPolygonLMax, 4);
    // Closed by OK with the constraint off: no mode, whatever radio is chosen.
    Answer([](HWND d) {
        EXPECT_EQ(Button_GetCheck(d, 6), 1);
        Press(d, 3);
        EXPECT_FALSE(plat::IsControlEnabled(GETDITEM(d, 4)));
        Press(d, 1);
    });
    PolygonSetup_DialogMain();
    EXPECT_EQ(bPolygonAuto, 0);
    EXPECT_EQ(iPolygonMode, -1);
}

// The numeric length shows the present length; its information box opens a pane that grows its frame and the
// window by 69 pixels at the bottom, and closes it again; Cancel leaves the new length.
TEST_F(SettingsDialogs, TheNumericLengthShowsItsLengthAndItsInformationPaneOnDemand) {
    auto ctl = [](HWND d, const char (&sig)[5]) { return GrabCRef(d, plat::FourCC(sig), 0); };
    double newLength = -1;
    bool ran = false;
    Answer([&](HWND d) {
        ran = true;
        EXPECT_EQ(plat::GetControlText(ctl(d, "OLen")), "2.5000");
        EXPECT_EQ(plat::GetControlText(ctl(d, "NLen")), "2.5000");
        const int height = plat::GetWindowContentBounds(d).height();
        const plat::Rect frame = plat::GetControlBounds(ctl(d, "Cadr"));
        // Closed, the pane's text lies below the window's edge.
        EXPECT_GE(plat::GetControlBounds(ctl(d, "Text")).top, height);
        // Each click on the box: the pixels added to the frame and the window since the opening.
        for (const int grown : {69, 0, 69}) {
            plat::PressControl(ctl(d, "Info"));
            EXPECT_EQ(plat::GetControlValue(ctl(d, "Info")), grown ? 1 : 0);
            EXPECT_EQ(plat::GetWindowContentBounds(d).height(), height + grown);
            const plat::Rect now = plat::GetControlBounds(ctl(d, "Cadr"));
            EXPECT_EQ(now.top, frame.top);
            EXPECT_EQ(now.bottom, frame.bottom + grown);
        }
        // Open, the pane shows its text whole inside its frame and the window.
        const plat::Rect text = plat::GetControlBounds(ctl(d, "Text"));
        const plat::Rect now = plat::GetControlBounds(ctl(d, "Cadr"));
        EXPECT_GE(text.top, now.top);
        EXPECT_LE(text.bottom, now.bottom);
        EXPECT_LE(now.bottom, plat::GetWindowContentBounds(d).height());
        EXPECT_NE(plat::GetControlText(ctl(d, "Text")).find("second end moves along the vector"), std::string::npos);
        Edit_SetTextCtl(ctl(d, "NLen"), "7");
        plat::PressControl(ctl(d, "Canc"));
    });
    EXPECT_EQ(VectorChangeLengthNumeric_DialogMain(2.5, &newLength), kSigCancel);
    EXPECT_TRUE(ran);
    EXPECT_EQ(newLength, -1);
    // Opened and closed again, OK reads the new length.
    Answer([&](HWND d) {
        plat::PressControl(ctl(d, "Info"));
        plat::PressControl(ctl(d, "Info"));
        Edit_SetTextCtl(ctl(d, "NLen"), "4");
        plat::PressControl(ctl(d, "OK__"));
    });
    EXPECT_EQ(VectorChangeLengthNumeric_DialogMain(2.5, &newLength), kSigOK);
    EXPECT_DOUBLE_EQ(newLength, 4);
}

TEST_F(SettingsDialogs, ThePolylineSplitLinksItsPointsOnlyWithoutInsertion) {
    uint8_t insert = 1, byLength = 0;
    int parts = 2;
    float length = 1;
    PolySplitNodesLink = 1;
    Answer([](HWND d) {
        // Opened with insertion on: the link option is off and disabled.
        EXPECT_EQ(Button_GetCheck(d, 8), 0);
        EXPECT_FALSE(plat::IsControlEnabled(GETDITEM(d, 8)));
        Press(d, 5);
        EXPECT_TRUE(plat::IsControlEnabled(GETDITEM(d, 8)));
        Press(d, 8);
        Edit_SetText(d, 3, "1");
        Edit_SetText(d, 4, "0.5");
        Press(d, 7);
        Press(d, 1);
    });
    EXPECT_EQ(PolySplit_DialogMain(&insert, &byLength, &parts, &length), 1);
    EXPECT_EQ(PolySplitNodesLink, 1);
    EXPECT_EQ(insert, 0);
    EXPECT_EQ(byLength, 1);
    EXPECT_EQ(parts, 2);
    EXPECT_FLOAT_EQ(length, 0.5f);
    // The link option is taken at once, even when the dialog is then cancelled.
    Answer([](HWND d) {
        Press(d, 8);
        Press(d, 2);
    });
    EXPECT_EQ(PolySplit_DialogMain(&insert, &byLength, &parts, &length), 2);
    EXPECT_EQ(PolySplitNodesLink, 0);
}

TEST_F(SettingsDialogs, TwoPolylinesAreLinkedByRungsAndABandOfFacets) {
    uint8_t edges = 1, facets = 1, triangles = 0;
    Answer([](HWND d) {
        EXPECT_EQ(GetCheckedRadioButtonCtl(d, plat::FourCC("Face"), 1, 3), 1);
        CheckRadioButtonCtl(d, plat::FourCC("Face"), 1, 3, 2);
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    EXPECT_EQ(LINKPOLYLINES_DialogMain(&edges, &facets, &triangles), 1);
    EXPECT_EQ(edges, 1);
    EXPECT_EQ(facets, 1);
    EXPECT_EQ(triangles, 1);
    Answer([](HWND d) {
        CheckRadioButtonCtl(d, plat::FourCC("Edge"), 1, 2, 2);
        plat::PressControl(GrabCRef(d, kSigCancel, 0));
    });
    EXPECT_EQ(LINKPOLYLINES_DialogMain(&edges, &facets, &triangles), 0);
    EXPECT_EQ(edges, 1);

    struct Case {
        uint8_t triangles, facets, vectors;
        int nodes, newVectors, newFacets;
    };
    const Case cases[] = {{0, 1, 1, 5, 5, 4}, {1, 1, 1, 5, 5, 8}, {0, 0, 0, 5, 0, 0}, {0, 1, 1, 1, 1, 0}};
    for (const Case& c : cases) {
        Reset();
        LAYER* l = pLayerCur;
        for (int row = 0; row < 2; ++row) {
            Selection_Free(nullptr);
            for (int i = 0; i < c.nodes; ++i) {
                Node_AddLone(l, float(i), float(row), 0, 0);
                Selection_AddNode(l, l->iNbNode - 1, 0, 0, 1);
            }
            Object_CreateFromSelection(l, "Line", 1, 0);
        }
        // An existing rung is reused.
        Vector_Add(l, 0, c.nodes, 0, nullptr, 0, 0);
        const int vectors = l->iNbVector;
        const int slot = LAY_GetPos(l);
        EXPECT_EQ(LINKPOLYLINES_Do(slot, 0, slot, 1, c.triangles, c.facets, c.vectors), 1);
        EXPECT_EQ(l->iNbVector - vectors, c.newVectors == 0 ? 0 : c.newVectors - 1) << c.nodes;
        EXPECT_EQ(l->iNbFacet, c.newFacets) << int(c.triangles);
        if (c.newFacets > 0) {
            const uint32_t* w = FACET_NodeWords(&l->pFacet[0]);
            EXPECT_EQ(w[0] & NODEWORD_INDEX, 0u);
            EXPECT_EQ(w[1] & NODEWORD_INDEX, 1u);
            EXPECT_EQ(w[2] & NODEWORD_INDEX, c.triangles ? uint32_t(c.nodes) : uint32_t(c.nodes + 1));
        }
    }
}

}  // namespace
