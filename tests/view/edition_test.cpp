/*
 * Drives the editing commands through the global layer table, the clipboard and the undo system,
 * then checks the node counts, selections and bytes they leave. A typical test builds layers,
 * selects nodes, copies them to the clipboard, makes another layer current and pastes. Selections,
 * clipboard and current layer are shared state, so the order of these calls decides what is pasted
 * and where. The dialog tests install a responder before the command that opens the dialog, and it
 * presses the controls in the user's place.
 */
#include "fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/bloc.h"
#include "model/heap.h"
#include "model/vector.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "view/edition.h"
#include "view/undo.h"
#include "windowing/clipboard.h"
#include "windowing/dialog.h"

// Adds an undo system to the base fixture. The base state is built first, and the undo system is
// freed before the layer table.
class EditionTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
        ASSERT_NE(pUndoSystem, nullptr);
    }
    void TearDown() override
    {
        UNDO_Free(pUndoSystem, 1);
        ViewTest::TearDown();
    }
    // Reads the section count from the first four bytes of the bloc on the clipboard; -1 means
    // that there is no bloc or that it is too short to hold a count.
    static int ClipboardSections()
    {
        auto data = Clipboard_GetFlavor(kFlavourBloc);
        if (!data || data->size() < 4)
            return -1;
        int32_t n;
        // memcpy reads the number without requiring the byte buffer to be aligned for an int32_t.
        std::memcpy(&n, data->data(), 4);
        return n;
    }
};

// Layer 3 loses two of its three nodes. Layer 5 is locked, so it keeps its node and its selection
// and adds no section to the clipboard.
TEST_F(EditionTest, CutTakesOnlyUnlockedLayersAndCopyChangesNothing)
{
    LAYER* three = LayerWithNodes(3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    LAYER* five = LayerWithNodes(5, {{0, 0, 0}});
    Selection_AddNode(three, 0, 0, 0, 1);
    Selection_AddNode(three, 1, 0, 0, 1);
    Selection_AddNode(five, 0, 0, 0, 1);
    five->wFlags |= LAYER_LOCKED;
    Edition_Cut();
    EXPECT_EQ(ClipboardSections(), 1);
    EXPECT_EQ(three->iNbNode, 1);
    EXPECT_EQ(five->iNbNode, 1);
    EXPECT_EQ(five->selNode.iNb, 1);
    // The index is -1 while nothing is recorded, so 0 means that the cut made exactly one undo
    // step.
    EXPECT_EQ(pUndoSystem->undoLastIndex, 0);
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(three->iNbNode, 3);

    // Empties the selections first, so that the single section counted below can come only from
    // the locked layer.
    Selection_Free(nullptr);
    Selection_AddNode(five, 0, 0, 0, 1);
    Edition_Copy();  // locked layers are copied too
    EXPECT_EQ(ClipboardSections(), 1);
    EXPECT_EQ(five->iNbNode, 1);
}

TEST_F(EditionTest, PasteAppendsSelectsAndRefusesALockedLayer)
{
    LAYER* src = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}});
    Vector_Add(src, 0, 1, 0, nullptr, 0, 0);
    Selection_AddNode(src, 0, 0, 0, 1);
    Selection_AddNode(src, 1, 0, 0, 1);
    Edition_Copy();
    LAYER* dst = LayerWithNodes(2, {{5, 5, 5}});
    // Brings the target to ten nodes, so the pasted pair gets indexes 10 and 11 and can't be
    // confused with its source indexes 0 and 1.
    for (int i = 0; i < 9; ++i)
        Node_AddLone(dst, float(i), 9, 9, 0);
    LAY_ChangeCur(dst, 0);
    Edition_Paste(0);
    ASSERT_EQ(dst->iNbNode, 12);
    EXPECT_FLOAT_EQ(dst->pNode[11].x, 1.0f);
    EXPECT_EQ(dst->selNode.iNb, 2);
    EXPECT_EQ(dst->selNode.pList[0], 10);
    // The paste moves the selection: the new nodes are selected and the source layer's selection
    // is emptied.
    EXPECT_EQ(src->selNode.iNb, 0);
    dst->wFlags |= LAYER_LOCKED;
    // The beep counter runs on across calls, so the refusal is measured as a difference, here two
    // beeps.
    int beeps = plat::BeepCount();
    Edition_Paste(0);
    EXPECT_EQ(dst->iNbNode, 12);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
}

// Each selected node receives a full copy of the clipboard, shifted so that its first node lands
// there. For the target at x = 10 the shift is 9, and source nodes 1 and 2 land at 10 and 11.
// Three targets times two nodes, plus the original three, make nine; the third copy starts at
// index 3 + 2 * 2 = 7.
TEST_F(EditionTest, PasteOnSelectionPutsTheFirstNodeOnEachSelectedNode)
{
    LAYER* src = LayerWithNodes(1, {{1, 1, 1}, {2, 1, 1}});
    Selection_AddNode(src, 0, 0, 0, 1);
    Selection_AddNode(src, 1, 0, 0, 1);
    Edition_Copy();
    Selection_Free(nullptr);
    LAYER* cur = LayerWithNodes(2, {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    LAY_ChangeCur(cur, 0);
    for (int n = 0; n < 3; ++n)
        Selection_AddNode(cur, n, 0, 0, 1);
    Edition_PasteOnSel();
    ASSERT_EQ(cur->iNbNode, 9);
    EXPECT_FLOAT_EQ(cur->pNode[3].x, 10.0f);
    EXPECT_FLOAT_EQ(cur->pNode[4].x, 11.0f);
    EXPECT_FLOAT_EQ(cur->pNode[7].x, 30.0f);
    // The six pasted nodes replace the three targets as the selection, and the saved selection is
    // left empty.
    EXPECT_EQ(cur->selNode.iNb, 6);
    EXPECT_EQ(cur->selNodeSaved.iNb, 0);
}

// A link is written once, in the row of one end: row 0 names node 1, while row 1 holds only stars.
TEST_F(EditionTest, NodeTextHasTheExactBytesAndPastesBack)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    std::vector<uint8_t> text;
    ASSERT_TRUE(Edition_NodeText(l, text));
    std::string expected = "0.000000\t0.000000\t0.000000\t1\t*\t*\t*\t*\t*\t*\t*\r"
                           "1.000000\t0.000000\t0.000000\t*\t*\t*\t*\t*\t*\t*\t*\r";
    // Building the string from a literal drops the terminating zero, but the produced text ends
    // with one.
    expected.push_back('\0');
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);

    // Links in the text count from its own first row. With five nodes already present, rows 0 and
    // 1 become nodes 5 and 6, and the link must follow that shift.
    LAYER* dst = LayerWithNodes(2, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    ASSERT_TRUE(Edition_ReadNodeText(dst, text.data(), text.size()));
    ASSERT_EQ(dst->iNbNode, 7);
    EXPECT_FLOAT_EQ(dst->pNode[6].x, 1.0f);
    ASSERT_EQ(dst->iNbVector, 1);
    EXPECT_TRUE((dst->pVector[0].iNode1 == 5 && dst->pVector[0].iNode2 == 6) ||
                (dst->pVector[0].iNode1 == 6 && dst->pVector[0].iNode2 == 5));
}

TEST_F(EditionTest, NodeTextIsValidatedBeforeAnythingChanges)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}});
    LAY_ChangeCur(l, 0);
    // A letter: nothing recorded, nothing changed.
    const char bad[] = "1\t2\t3x\r";
    // sizeof counts the literal's terminating zero, which is part of the text format.
    Clipboard_PutFlavor(kFlavourText, bad, sizeof bad);
    Edition_PasteXYZ();
    EXPECT_EQ(l->iNbNode, 1);
    EXPECT_EQ(pUndoSystem->undoLastIndex, -1);
    // A link to a node that does not exist is dropped; a link to a later node of the text is kept.
    const char links[] = "0\t0\t0\t99\t1\t*\t*\t*\t*\t*\t*\r1\t0\t0\t*\t*\t*\t*\t*\t*\t*\t*\r";
    Clipboard_PutFlavor(kFlavourText, links, sizeof links);
    Edition_PasteXYZ();
    // One existing node plus two rows. The link to row 1 becomes a vector although that row comes
    // after the row naming it.
    EXPECT_EQ(l->iNbNode, 3);
    EXPECT_EQ(l->iNbVector, 1);
    // Only the final zero byte: one node at the origin.
    LAYER* m = LayerWithNodes(2, {});
    const uint8_t zero[] = {0};
    ASSERT_TRUE(Edition_ReadNodeText(m, zero, 1));
    EXPECT_EQ(m->iNbNode, 1);
    EXPECT_EQ(m->iNbVector, 0);
}

// Each dialog row carries a 32-bit entry: source layer number in the low half, target number in
// the high half, and 0 there for no target.
TEST_F(EditionTest, TheLayerMappingDialogListsSectionsAndMakesTargets)
{
    LAYER* two = LayerWithNodes(2, {{0, 0, 0}});
    LAYER* four = LayerWithNodes(4, {{1, 0, 0}});
    Selection_AddNode(two, 0, 0, 0, 1);
    Selection_AddNode(four, 0, 0, 0, 1);
    Edition_Copy();
    // Deleted after the copy, so its section remains on the clipboard without a layer to go back
    // to.
    LAY_Delete(two, 0);
    four->wFlags |= LAYER_LOCKED;
    LAYER* cur = LayerWithNodes(9, {});
    LAY_ChangeCur(cur, 0);
    // The rows and the target menu name the layers as written: an older document's Mac Roman name (0x8E is e
    // acute there), letters of other scripts, a name cut at its field.
    std::strcpy(four->szName, "Caf\x8E");
    LAY_SetNameUtf8(cur, "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142");
    std::string ideographs;
    for (int k = 0; k < 20; ++k) ideographs += "\u58c1";
    LAY_SetNameUtf8(LayerWithNodes(6, {}), ideographs);
    // Static, because the responder captures nothing and still has to fill them; they are cleared
    // for a repeated run.
    static std::vector<uint32_t> entries;
    static std::vector<std::string> texts;
    entries.clear();
    texts.clear();
    // Every row into the current layer, then OK.
    SetModalDialogResponder([](HWND dialog) {
        ListHandle list = ListBox_GetHandle(dialog, 5);
        for (int r = 0; r < plat::ListRowCount(list); ++r) {
            entries.push_back(ListBox_GetItemData(list, r, 2));
            texts.push_back(plat::ListGetCell(list, r, 0) + " > " + plat::ListGetCell(list, r, 1));
        }
        ControlRef popup = GETDITEM(dialog, 10);
        for (int i = 0; i < plat::PopupItemCount(popup); ++i)
            texts.push_back(plat::PopupItemText(popup, i));
        ComboBox_SetCurSel(GETDITEM(dialog, 10), 1);
        plat::PressControl(GETDITEM(dialog, 9));
        plat::PressControl(GETDITEM(dialog, 1));
    });
    Edition_Paste(0);
    SetModalDialogResponder({});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (2u << 16) | 2u);  // a missing layer keeps its number as target
    EXPECT_EQ(entries[1], 4u);               // a locked layer is no target
    // Both one-node sections went to the current layer, and layer 2 was not created again.
    EXPECT_EQ(cur->iNbNode, 2);
    EXPECT_EQ(LAY_GetPtr(2), nullptr);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1].rfind("004 Caf\u00e9 > 000 ", 0), 0u) << texts[1];  // locked: no target
    const auto listed = [&](const std::string& item) {
        return std::find(texts.begin(), texts.end(), item) != texts.end();
    };
    EXPECT_TRUE(listed(" 009 \u0421\u0442\u0435\u043d\u044b \u58c1 \u0142"));
    // Twenty ideographs take 60 bytes; the name keeps 39, which is 13 whole letters of three
    // bytes.
    EXPECT_TRUE(listed(" 006 " + ideographs.substr(0, 39)));
    EXPECT_FALSE(listed(" 004 Caf\u00e9"));  // a locked layer is no target
    std::string s, t;
    PasteMulti_MakeStr2((12u << 16) | 3u, &s, &t);
    EXPECT_EQ(s.substr(0, 3), "003");
    EXPECT_EQ(t.substr(0, 3), "012");
}

TEST_F(EditionTest, TheDestinationDialog)
{
    // Cancelling still yields an allocated map, with 0 as its first entry, and the caller has to
    // release it.
    SetModalDialogResponder([](HWND dialog) { plat::PressControl(GrabCRef(dialog, kSigCancel, 0)); });
    uint8_t repeat = 0;
    uint32_t* map = Duplicate_DialogMain(&repeat);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map[0], 0u);
    AllocPtr2_(&map, 0, 0);
    SetModalDialogResponder([](HWND dialog) {
        CheckRadioButtonCtl(dialog, plat::FourCC("Layr"), 1, 3, 3);
        Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("LyTo"), 0), "1500");
        plat::PressControl(GrabCRef(dialog, kSigOK, 0));
    });
    map = Duplicate_DialogMain(&repeat);
    SetModalDialogResponder({});
    ASSERT_NE(map, nullptr);
    // The typed 1500 is limited to 1000, stored in the high half.
    EXPECT_EQ(map[0], (1000u << 16) | 0xFFFFu);
    AllocPtr2_(&map, 0, 0);
}
