// The modelling tests' fixture: the application with its command handlers, an undo journal, the working planes and
// projections, one current layer; and what the tests measure on it: the volume its facets enclose, worked out here
// from the nodes alone, and a text of its geometry for before-and-after comparisons.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../shell/shell_env.h"
#include "booleans/kernel/orient.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "view/planes.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "windowing/dialog.h"

// The volume of the facets whose nodes all pass the filter (every facet without one), with the origin as apex, by
// the right-hand rule: negative for the model's solids, whose facets run clockwise seen from outside. A closed surface gives its volume wherever the origin is; an open one
// whose opening lies in a plane through the origin gives the volume it bounds with that plane.
inline double EnclosedVolume(const LAYER* layer, const std::function<bool(int)>& keep = nullptr)
{
    double v = 0;
    for (int i = 0; i < layer->iNbFacet; ++i) {
        const FACET* f = &layer->pFacet[i];
        const uint32_t* w = FACET_NodeWords(f);
        const int n = FACET_NodeCount(f);
        bool inside = true;
        for (int k = 0; k < n && keep; ++k)
            inside = inside && keep(int(w[k] & NODEWORD_INDEX));
        if (!inside)
            continue;
        const NODE& a = layer->pNode[w[0] & NODEWORD_INDEX];
        for (int k = 1; k + 1 < n; ++k) {
            const NODE& b = layer->pNode[w[k] & NODEWORD_INDEX];
            const NODE& c = layer->pNode[w[k + 1] & NODEWORD_INDEX];
            v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                  double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6;
        }
    }
    return v;
}

// The nodes' coordinates and the counts of vectors, facets and objects.
inline std::string LayerSnapshot(const LAYER* layer)
{
    std::string s;
    for (int i = 0; i < layer->iNbNode; ++i)
        s += std::to_string(layer->pNode[i].x) + "," + std::to_string(layer->pNode[i].y) + "," +
             std::to_string(layer->pNode[i].z) + ";";
    return s + "|" + std::to_string(layer->iNbVector) + "|" + std::to_string(layer->iNbFacet) + "|" +
           std::to_string(layer->iNbObject);
}

// As the platform tells a dialog that its field was typed into.
inline void DialogTyped(HWND d, ControlRef field, const char* text)
{
    Edit_SetTextCtl(field, text);
    plat::Event e(plat::kEventClassTextInput, plat::kEventTextInputUnicode);
    e.set(plat::kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(field)));
    e.set(plat::kParamControlSignature, plat::GetControlSignature(field));
    plat::SendEventToTarget(e, plat::GetWindowEventTarget(d));
}
// As the platform tells a dialog that a choice was made in a pop-up.
inline void DialogChosen(HWND d, ControlRef popup, int value)
{
    UTIL_SetValueCtrl(popup, value);
    plat::Event e(plat::kEventClassControl, plat::kEventControlHit);
    e.set(plat::kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(popup)));
    e.set(plat::kParamControlSignature, plat::GetControlSignature(popup));
    e.set(plat::kParamControlId, uint32_t(plat::GetControlId(popup)));
    plat::SendEventToTarget(e, plat::GetWindowEventTarget(d));
}
// As the platform tells a dialog of a wheel moved over a control (vertical axis), with the modifier keys.
inline void DialogWheel(HWND d, ControlRef over, int delta, uint32_t modifiers = 0)
{
    const plat::Rect b = plat::GetControlBounds(over);
    plat::Event e(plat::kEventClassMouse, plat::kEventMouseWheelMoved);
    e.set(plat::kParamWindowMouseLocation, plat::PointF{(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
    e.set(plat::kParamWheelAxis, uint32_t(1));
    e.set(plat::kParamWheelDelta, int32_t(delta));
    if (modifiers)
        e.set(plat::kParamKeyModifiers, modifiers);
    plat::SendEventToTarget(e, plat::GetWindowEventTarget(d));
}

class ModellingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestCommands();
        plat::SetAlertResponder([this](const plat::AlertSpec& s) {
            alerts.push_back(s.message);
            return s.defaultButton;
        });
        iSelMode = 0;
        rectDrawWin = MODELRECT{0, 0, 600, 800};
        ASSERT_EQ(Model_InitZoomLevels(), 1);
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
        ASSERT_NE(pUndoSystem, nullptr);
        ASSERT_EQ(Plan_Init(), 1);
        ASSERT_EQ(Proj_Init(), 1);
        fresh();
        bVerboseOrient = 0;
        bProfilOnly = 0;
        plat::ProcessPendingEvents();
    }
    void TearDown() override
    {
        SetModalDialogResponder({});
        plat::SetAlertResponder({});
        plat::ProcessPendingEvents();
        MAIN_RemoveHandlers();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        Plan_Dispose();
        Proj_Dispose();
        LAY_FreeTable();
        layer = nullptr;
        bVerboseOrient = 1;
        bProfilOnly = 0;
    }
    // The layer emptied: a new layer 1, current.
    void fresh()
    {
        if (layer)
            LAY_Delete(layer, 0);
        layer = LAY_Create(1, 0, 0);
        LAY_ChangeCur(layer, 0);
    }
    void selectAll()
    {
        Node_SelectionFree(nullptr);
        for (int i = 0; i < layer->iNbNode; ++i)
            Selection_AddNode(layer, i, 0, 0, 0);
    }
    void run(int32_t id)
    {
        Command_OnCommand(nullptr, id, 0, 0);
        plat::ProcessPendingEvents();
    }
    std::string snapshot() const { return LayerSnapshot(layer); }
    // The orientation pass over the nodes given (all of the layer's when empty); the selection is left empty.
    const ORIENTREPORT& orient(const std::vector<int>& nodes = {})
    {
        Node_SelectionFree(nullptr);
        for (int i = 0; i < (nodes.empty() ? layer->iNbNode : int(nodes.size())); ++i)
            Selection_AddNode(layer, nodes.empty() ? i : nodes[size_t(i)], 0, 0, 0);
        EXPECT_EQ(COrientObject(LAY_GetPos(layer), 0, 0), 1);
        Node_SelectionFree(nullptr);
        return orientReport;
    }

    LAYER* layer = nullptr;
    std::vector<std::string> alerts;
};
