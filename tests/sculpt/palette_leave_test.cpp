// The commands that give up the document (New, Quit) while a mesh palette is open: the palette is left as its
// Cancel leaves it before the save question, so the question, the save and the next document see the user's layers,
// drawing state and journals, and nothing of the palette's stays behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "documents/filecmds.h"
#include "drawing/drop.h"
#include "documents/filestate.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/drag.h"
#include "platform/events.h"
#include "sculpt/ringcut.h"
#include "sculpt/sculpt3d.h"
#include "sculpt/sculpttool.h"
#include "sculpt/subdivtool.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "program.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"

namespace {

class LeavingPalettes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartSculptDocument());
        iLastShow = 1;
        bIgnoreStartUpServices = 1;
        bApplicationOK = 1;  // Quit asks its question only in a program that has started
        bAutoSave = 0;
        iUndoNbMax = 100;
        mainUndo = pUndoSystem = UNDO_New("UNDO.leave", "REDO.leave");
        ASSERT_NE(pUndoSystem, nullptr);
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        const float p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (const auto& q : p)
            Node_AddLone(layer, q[0], q[1], q[2], 0);
        const uint32_t f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& q : f)
            Facet_Add(layer, 1, 5, 4, q[0], q[1], q[2], q[3], nullptr, 0, 0);
        LAY_ChangeCur(layer, 0);
        for (int k = 0; k < layer->iNbNode; ++k)
            Selection_AddNode(layer, k, 0, 0, 0);
        asked = 0;
        askedInScope = false;
        first = iFirstLayer;
        last = iLastLayer;
        File_FileNeedSave(1);
        plat::ProcessPendingEvents();
    }
    void TearDown() override
    {
        SCULPT3D_LeaveMeshPalettes();
        plat::SetAlertResponder({});
        plat::ProcessPendingEvents();
        MAIN_RemoveHandlers();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        File_FileNeedSave(0);
        bApplicationOK = 0;
        LAY_FreeTable();
    }
    // The save question answered by its button (1 Save, 2 Don't Save, 3 Cancel); what it asked is counted, with
    // the scope and journals it saw.
    void answer(int button)
    {
        plat::SetAlertResponder([this, button](const plat::AlertSpec&) {
            ++asked;
            askedInScope = iFirstLayer == first && iLastLayer == last && pUndoSystem == mainUndo &&
                           pLayerCur == layer && !SCULPT3D_DialogIsVisible() && !SUBDIV3D_DialogIsOpen();
            return button;
        });
    }
    LAYER* sculptor() const { return pLayer[LAYER_SLOT_SCULPTOR]; }
    LAYER* layer = nullptr;
    UNDOSYSTEM* mainUndo = nullptr;
    int first = 0, last = 0;
    int asked = 0;
    bool askedInScope = false;
};

TEST_F(LeavingPalettes, NewAndQuitLeaveTheSculptPaletteBeforeTheirQuestion)
{
    struct Case {
        const char* name;
        int32_t command;
        int button;
        int nodesAfter;  // of the user's layer; -1 when the document was replaced
    } cases[] = {
        {"New, cancelled", 300, 3, 8},
        {"New, not saved", 300, 2, -1},
        {"Quit, cancelled", 504, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SCULPT3D_DialogMain(&Sculpt3D);
        ASSERT_EQ(SCULPT3D_DialogIsVisible(), 1);
        ASSERT_EQ(pLayerCur, sculptor());
        ASSERT_NE(pUndoSystem, mainUndo);
        ASSERT_EQ(sculptor()->iNbNode, 8);
        answer(c.button);
        Command_OnCommand(nullptr, c.command, 0, 0);
        plat::ProcessPendingEvents();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(askedInScope) << "the question came with the sculpting mode still in place";
        EXPECT_EQ(SCULPT3D_DialogIsVisible(), 0);
        EXPECT_EQ(pUndoSystem, mainUndo);
        EXPECT_EQ(iFirstLayer, first);
        EXPECT_EQ(sculptor()->iNbNode, 0);
        EXPECT_EQ(sculptor()->iNbFacet, 0);
        if (c.nodesAfter >= 0) {
            EXPECT_EQ(iLastLayer, last);
            EXPECT_EQ(pLayerCur, layer);
            EXPECT_EQ(layer->iNbNode, c.nodesAfter);
            EXPECT_EQ(layer->iNbFacet, 6);
            EXPECT_EQ(bFileNeedSave, 1) << "the changes are still to be saved";
        } else {
            ASSERT_NE(pLayerCur, nullptr);
            EXPECT_NE(pLayerCur, sculptor());
            EXPECT_EQ(pLayerCur->iNbNode, 0);
        }
    }
}

// A file dropped on the drawing window asks the same question: the palette is left before it too.
TEST_F(LeavingPalettes, AFileDroppedOnTheDrawingLeavesTheSculptPaletteBeforeTheQuestion)
{
    const std::string path = ::testing::TempDir() + "/leave-" + std::to_string(::getpid()) + ".obj";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", f);
    std::fclose(f);
    SCULPT3D_DialogMain(&Sculpt3D);
    ASSERT_EQ(SCULPT3D_DialogIsVisible(), 1);
    ASSERT_EQ(pLayerCur, sculptor());
    answer(3);
    plat::DropRequest drop;
    drop.flavours.push_back({plat::FourCC("hfs "), std::vector<uint8_t>(path.begin(), path.end()), 0});
    DRAW_DragReceiveProc(nullptr, nullptr, &drop);
    plat::ProcessPendingEvents();
    std::remove(path.c_str());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(askedInScope) << "the question came with the sculpting mode still in place";
    EXPECT_EQ(SCULPT3D_DialogIsVisible(), 0);
    EXPECT_EQ(pUndoSystem, mainUndo);
    EXPECT_EQ(pLayerCur, layer);
    EXPECT_EQ(layer->iNbNode, 8);
    EXPECT_EQ(bFileNeedSave, 1);
}

TEST_F(LeavingPalettes, NewLeavesTheSubdivisionPaletteWithTheCreasesOfBefore)
{
    for (int f = 0; f < layer->iNbFacet; ++f)
        ASSERT_EQ(Facet_SetCreases(layer, f, FACETCREASE{{1.5f, 0, 0, 0}}), 1);
    SUBDIV3D_DialogMain(&SubDiv3D);
    ASSERT_TRUE(SUBDIV3D_DialogIsOpen());
    // A crease set in the palette is taken back as its Cancel takes it back.
    for (int f = 0; f < layer->iNbFacet; ++f)
        ASSERT_EQ(Facet_SetCreases(layer, f, FACETCREASE{{4.0f, 0, 0, 0}}), 1);
    answer(3);
    Command_OnCommand(nullptr, 300, 0, 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(askedInScope);
    EXPECT_FALSE(SUBDIV3D_DialogIsOpen());
    EXPECT_EQ(SubDiv3D.cage, nullptr);
    EXPECT_EQ(layer->iNbNode, 8);
    for (int f = 0; f < layer->iNbFacet; ++f)
        EXPECT_EQ(Facet_Creases(layer, f).w[0], 1.5f);
}

}  // namespace

// The ring-cut palette cancelled, or ended by OK without a cut, leaves the main journal as it was before the
// command: the step the command recorded at opening goes too.
TEST_F(LeavingPalettes, ACancelledRingCutLeavesNoStepOfItsOwn)
{
    for (const char* end : {"Canc", "OK__"}) {
        SCOPED_TRACE(end);
        const size_t before = UNDO_Steps(mainUndo, 1).size();
        Command_OnCommand(nullptr, 851, 0, 0);
        plat::ProcessPendingEvents();
        ASSERT_TRUE(RINGCUT_DialogIsOpen());
        EXPECT_EQ(UNDO_Steps(mainUndo, 1).size(), before + 1);
        RINGCUT_OnCommand(&RingCut3D, plat::FourCCFromText(end));
        plat::ProcessPendingEvents();
        EXPECT_FALSE(RINGCUT_DialogIsOpen());
        EXPECT_EQ(pUndoSystem, mainUndo);
        EXPECT_EQ(UNDO_Steps(mainUndo, 1).size(), before);
        EXPECT_EQ(layer->iNbNode, 8);
    }
}
