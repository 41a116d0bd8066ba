// The drawing tools driven as the drawing window drives them: a click at a model point (snapped to a node of the
// current layer there) or on a vector is handed to the waiting step, and the validate and cancel commands end it.
#pragma once

#include "../view/fixture.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "interactive/drawtools.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "view/undo.h"

class ToolEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_drawtools";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        ASSERT_TRUE(Init_LoadStock());
        Interactive_InstallHandlers();
        DrawTools_Install();
    }
};

class ToolFixture : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.drawtools", "REDO.drawtools");
        ASSERT_NE(pUndoSystem, nullptr);
        pLayerCur = LAY_Create(1, 0, 0);
        ASSERT_NE(pLayerCur, nullptr);
        bPolish = 0;
        bInteractiveShot = 0;
    }
    void TearDown() override {
        if (bInteractive) Cancel();
        plat::DispatchPostedEvents();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        ViewTest::TearDown();
    }
    // A fresh model and journal between the runs of a table.
    void Reset() {
        if (bInteractive) Cancel();
        UNDO_Free(pUndoSystem, 1);
        LAY_FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        pUndoSystem = UNDO_New("UNDO.drawtools", "REDO.drawtools");
        pLayerCur = LAY_Create(1, 0, 0);
        Selection_Free(nullptr);
    }
    // The click record of a model point: on the current layer's node there when one lies exactly there.
    static CLICKNODE At(float x, float y, float z) {
        CLICKNODE c;
        c.x = x, c.y = y, c.z = z;
        for (int i = 0; pLayerCur && i < pLayerCur->iNbNode; ++i) {
            const NODE& n = pLayerCur->pNode[i];
            if (n.x == x && n.y == y && n.z == z) {
                c.layerCur = c.layer = pLayerCur;
                c.iNode = i;
                c.iKind = 1;
                break;
            }
        }
        float p[5] = {x, y, z, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        c.xs = p[3], c.ys = p[4];
        return c;
    }
    static void Click(float x, float y, float z, bool longClick) {
        ASSERT_EQ(bFlag[7], 1);
        const CLICKNODE c = At(x, y, z);
        dwClicTime = longClick ? dwLongClicTime + 100 : 10;
        Interactive_GhostClear();
        Interactive_AddInNode(&c);
        DRAW_PushClic(c);
        bFlag[7] = 0;
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
    static void PickVector(int nearNode, int farNode) {
        ASSERT_TRUE(bFlag[8] == 1 || bFlag[9] == 1);
        Interactive_GhostClear();
        for (int node : {nearNode, farNode}) {
            DRAW_PushClic(DRAW_ClicFromNode(pLayerCur, node));
            Interactive_AddInNode(&clic[0]);
        }
        bFlag[8] = bFlag[9] = 0;
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
    static void PushClick(float x, float y) { DRAW_PushClic(At(x, y, 0)); }
    static void Validate() {
        Interactive_ScriptAction(SCRIPT_NEXT);
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
    static void Cancel() {
        bUserAbort = 1;
        Interactive_ScriptAction(SCRIPT_ABORT);
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
};

inline const auto* const kToolEnvironment = ::testing::AddGlobalTestEnvironment(new ToolEnvironment);
