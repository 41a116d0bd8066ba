// What the construction and transform tools' actions share: the plane of the view, the layers a transform
// records, the refresh after a change of the current layer and the refusal of a degenerate input.
#pragma once

#include "drawing/cursor.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/node.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace constools {

// The drawing plane: 0 XY, 1 YZ, 2 XZ (other views: the last orthographic plane, anything else counting as XY).
inline int Plane()
{
    const int p = Model_PlaneIndexOfView(iLastShow);
    return p >= 0 && p <= 2 ? p : 0;
}
// The in-plane coordinates (u, v) and the depth coordinate of the drawing plane.
inline int AxisU(int plane) { return plane == 1 ? 1 : 0; }
inline int AxisV(int plane) { return plane == 0 ? 1 : 2; }
inline int AxisW(int plane) { return plane == 0 ? 2 : plane == 1 ? 0 : 1; }

inline bool Moves(const LAYER* l) { return l && l->selNode.iNb > 0 && !(l->wFlags & LAYER_LOCKED); }

// Records every unlocked user layer that holds selected nodes, once per tool.
inline void RecordSelectedLayers()
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (Moves(pLayer[s]))
            Interactive_AddToUndo(pLayer[s]);
}

// The refresh after a change of the current layer.
inline void Refresh()
{
    LAY_SetPointCount();
    if (pLayerCur)
        Model_CalculLayerExtrema(pLayerCur);
    Selection_Draw(-1);
}

// A degenerate input: two beeps and the numbered message (caption string 7 unless another is given).
inline void Refuse(int message, int caption = 7)
{
    Sound(1);
    MessageBox(nullptr, LS(message), LS(caption), 33);
}

// The same with a message of its own.
inline void Refuse(const char* message)
{
    Sound(1);
    MessageBox(nullptr, message, LS(7), 33);
}

inline const CLICKNODE& FromEnd(int k) { return pinNode[inNbNode - k]; }

// A picked node of the current layer is used (and selected); another pick becomes a new node of the current layer,
// named by the picked record from then on. The node index, or -1 when the node could not be added or selected.
inline int UseOrAdd(CLICKNODE& pick)
{
    if (pick.layerCur == pLayerCur && pick.iNode >= 0 && pick.iNode < pLayerCur->iNbNode)
        return Selection_AddNode(pLayerCur, pick.iNode, 0, 0, 1) ? pick.iNode : -1;
    if (!Node_Add2(pLayerCur, pick.x, pick.y, pick.z, nullptr))
        return -1;
    pick.layerCur = pick.layer = pLayerCur;
    pick.iNode = pLayerCur->iNbNode - 1;
    return pick.iNode;
}

}  // namespace constools
