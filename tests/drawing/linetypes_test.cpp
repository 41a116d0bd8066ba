// Line types in use and locked, the line-type editor's commands and sheet, and the layer graphism dialog applying
// its copies to the layers.
#include <string>
#include <vector>

#include "../layernames.h"
#include "draw_env.h"
#include "drawing/editline.h"
#include "drawing/graphismdlg.h"
#include "drawing/linetypedlg.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "platform/windows.h"
#include "windowing/messages.h"

namespace {

class LineTypes : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        LAY_InitTable();
        EditLine_Init();
        iLayerAction = 506;
    }
    void TearDown() override {
        SetModalDialogResponder({});
        LAY_InitTable();
        EditLine_Init();
        DrawTest::TearDown();
    }
    LAYER* Layer(int num, int lineType) {
        LAYER* l = LAY_Create(num, 0, 0);
        l->iLineType = lineType;
        return l;
    }
};

TEST_F(LineTypes, UsesAndLocks) {
    // Nothing in use: no record is locked and all but one can be deleted.
    int highest = 0;
    std::vector<LINETYPEUSAGE> w = EditLine_GetProjectLineTypes(&highest);
    ASSERT_EQ(w.size(), 10u);
    EXPECT_EQ(highest, -1);
    std::vector<int> all;
    for (int k = 0; k < 10; ++k) all.push_back(k);
    int select = -1;
    ASSERT_TRUE(EditLine_WorkDelete(w, all, &select));
    EXPECT_EQ(w.size(), 1u);
    EXPECT_FALSE(EditLine_WorkDelete(w, {0}, &select));  // the last one stays
    // Line type 4 used by one vector only: 1 to 4 locked, 4 in use; a vector without its own style counts for its
    // layer's line type; numbers past the table count for nothing.
    LAYER* l = Layer(1, 0);
    for (int k = 0; k < 6; ++k) Node_AddLone(l, float(k), 0, 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    Vector_Add(l, 4, 5, 0, nullptr, 0, 0);
    l->pVector[0].dwStyle |= VEC_EXPLICIT | (4u << 16);
    l->pVector[2].dwStyle |= VEC_EXPLICIT | (200u << 16);
    w = EditLine_GetProjectLineTypes(&highest);
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(w[3].total, 1);
    EXPECT_EQ(w[3].vectors, 1);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(w[size_t(k)].locked, k <= 3 ? 1 : 0) << k;
    l->iLineType = 2;
    w = EditLine_GetProjectLineTypes(&highest);
    EXPECT_EQ(w[1].layers, 1);
    EXPECT_EQ(w[1].vectors, 1);  // the plain vector follows its layer
    // Deleting a selection keeps the locked records.
    ASSERT_TRUE(EditLine_WorkDelete(w, {1, 5, 6}, &select));
    EXPECT_EQ(w.size(), 8u);
    EXPECT_EQ(w[1].total, 2);
}

TEST_F(LineTypes, ValuesAddReplaceAndStandardSet) {
    const int typed[6] = {300, -100, 0, -50, 20, -20};
    EDITLINE t = EditLine_FromValues(typed);
    EXPECT_EQ(t.iNb, 2);  // a 0 in the third field ends the pattern there
    // The wheel over a field whose digit position is 2 steps by 100.
    EXPECT_EQ(EditLine_WheelValue(250, 1, 1, 2), 150);
    EXPECT_EQ(EditLine_WheelValue(250, 0, 1, 2), 350);
    EXPECT_EQ(EditLine_WheelValue(-250, 1, -3, 0), -247);
    const int full[6] = {1, -2, 3, -4, 5, -6};
    EXPECT_EQ(EditLine_FromValues(full).iNb, 6);
    std::vector<LINETYPEUSAGE> w = EditLine_GetProjectLineTypes(nullptr);
    EXPECT_EQ(EditLine_WorkAdd(w, nullptr), 10);
    EXPECT_EQ(w[10].line.iNb, 2);
    EXPECT_FLOAT_EQ(w[10].line.flDash[0], 100);
    EXPECT_FALSE(EditLine_WorkReplace(w, {}, t));
    const int empty[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(EditLine_WorkReplace(w, {2}, EditLine_FromValues(empty)));
    ASSERT_TRUE(EditLine_WorkReplace(w, {2, 3}, t));
    EXPECT_FLOAT_EQ(w[3].line.flDash[0], 300);
    EditLine_WorkAddStandard(w);
    ASSERT_EQ(w.size(), 17u);
    EXPECT_FLOAT_EQ(w[11 + 3].line.flDash[2], 100);
}

TEST_F(LineTypes, EditorSheetCommitsOnOkOnly) {
    Layer(1, 0);
    // Cancel leaves the table as it was.
    SetModalDialogResponder([](HWND sheet) {
        plat::PressControl(GrabCRef(sheet, plat::FourCC("AddS"), 0));
        plat::PressControl(GrabCRef(sheet, kSigCancel, 0));
    });
    EXPECT_EQ(EditLine_DialogMain(nullptr, -1), 7);
    EXPECT_EQ(iNbLineStyle, 10);
    // The standard set added, the first record edited in its fields, then OK.
    SetModalDialogResponder([](HWND sheet) {
        EXPECT_EQ(plat::ListRowCount(GrabCRef(sheet, plat::FourCC("TLst"), 0)), 10);
        plat::PressControl(GrabCRef(sheet, plat::FourCC("AddS"), 0));
        plat::PressControl(GrabCRef(sheet, kSigOK, 0));
    });
    EXPECT_EQ(EditLine_DialogMain(nullptr, 0), 6);
    ASSERT_EQ(iNbLineStyle, 16);
    EXPECT_FLOAT_EQ(pLineStyle[14].flDash[0], 600);
    EXPECT_EQ(pLineStyle[15].iNb, 6);
    // A typed value is read once its key has been handled: the edited record takes it.
    SetModalDialogResponder([](HWND sheet) {
        Edit_SetTextCtl(GrabCRef(sheet, plat::FourCC("Val1"), 0), "-700");
        plat::Event key(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
        plat::SendEventToTarget(key, plat::GetWindowEventTarget(sheet));
        plat::RunLoopFor(0.05);
        plat::PressControl(GrabCRef(sheet, kSigOK, 0));
    });
    EXPECT_EQ(EditLine_DialogMain(nullptr, 2), 6);
    EXPECT_FLOAT_EQ(pLineStyle[2].flDash[1], -700);
}

TEST_F(LineTypes, GraphismAppliesCopiesAndGroups) {
    LAYER* a = Layer(3, 0);
    LAYER* b = Layer(5, 0);
    LAYER* hidden = Layer(7, 0);
    LAYER* locked = Layer(8, 0);
    a->wFlags |= LAYER_VISIBLE, b->wFlags |= LAYER_VISIBLE, locked->wFlags |= LAYER_VISIBLE | LAYER_LOCKED;
    hidden->wFlags &= uint16_t(~LAYER_VISIBLE);
    auto copies = [] {
        std::vector<GRAPHISM> c;
        for (int s = iFirstLayer; s <= iLastLayer; ++s) c.push_back(Graphism_Of(pLayer[s]));
        return c;
    };
    const GRAPHISM none{-1, -1, -1, -1, -1};
    // All layers, the colour only: every unlocked layer changes its colour and nothing else.
    const int pen = a->iPenWidth;
    GRAPHISM colourOnly = none;
    colourOnly.colour = 9;
    Graphism_Apply(copies(), -2, colourOnly);
    EXPECT_EQ(a->iColor, 9);
    EXPECT_EQ(hidden->iColor, 9);
    EXPECT_NE(locked->iColor, 9);
    EXPECT_EQ(a->iPenWidth, pen);
    // The visible layers leave the hidden one alone.
    GRAPHISM thick = none;
    thick.thickness = 77;
    Graphism_Apply(copies(), -1, thick);
    EXPECT_EQ(b->iThickness, 77);
    EXPECT_NE(hidden->iThickness, 77);
    // Edits to two layers' copies are both applied, each layer once.
    std::vector<GRAPHISM> c = copies();
    c[size_t(LAY_GetPos(a) - iFirstLayer)].penWidth = 4;
    c[size_t(LAY_GetPos(b) - iFirstLayer)].colour = 12;
    EXPECT_EQ(Graphism_Apply(c, 0, none), 2);
    EXPECT_EQ(a->iPenWidth, 4);
    EXPECT_EQ(b->iColor, 12);
    EXPECT_EQ(Graphism_Apply(copies(), 0, none), 0);
}

TEST_F(LineTypes, GraphismDialogRuns) {
    LAYER* l = Layer(2, 0);
    pLayerCur = l;
    // Cancel changes nothing.
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 11, "9");
        plat::PressControl(GETDITEM(d, 2));
    });
    EXPECT_EQ(Graphism_DialogMain(), 2);
    EXPECT_NE(l->iPenWidth, 9);
    // A pen width past its range is clamped; the line-type popup sets line type 3.
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 11, "400");
        ComboBox_SetCurSel(GETDITEM(d, 15), 3);
        // The popup's choice and then OK, in the order the dialog's events come.
        ForwardMessage(d, kEventClassNTFY, kNTFY_Deferred, 15, 0, 0);
        ForwardMessage(d, kEventClassNTFY, kNTFY_Deferred, 1, 0, 0);
    });
    EXPECT_EQ(Graphism_DialogMain(), 1);
    EXPECT_EQ(l->iPenWidth, 100);
    EXPECT_EQ(l->iLineType, 3);
    // Its layer popup names the layer as its user reads it (after the entries of all and of the visible layers).
    for (const LAYERNAMECASE& c : LayerNameCases()) {
        NameLayer(l, c);
        std::string item;
        SetModalDialogResponder([&item](HWND d) {
            item = plat::PopupItemText(GETDITEM(d, 3), 2);
            plat::PressControl(GETDITEM(d, 2));
        });
        EXPECT_EQ(Graphism_DialogMain(), 2);
        EXPECT_EQ(item, "002 - " + c.shown);
    }
}

}  // namespace
