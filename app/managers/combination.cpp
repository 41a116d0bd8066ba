#include "managers/combination.h"

#include <cstring>

#include "drawing/drawwin.h"
#include "view/clip.h"

std::vector<COMBINAISON> pCombinaison;

COMBINAISON Combinaison_New()
{
    COMBINAISON c;
    std::memset(c.name, 0, sizeof c.name);
    return c;
}

int Combinaison_Add(const COMBINAISON& combination)
{
    pCombinaison.push_back(combination);
    return int(pCombinaison.size()) - 1;
}

void Combinaison_Show(int index, int redraw)
{
    if (index < 0 || index >= int(pCombinaison.size()) || !pLayer) return;
    const COMBINAISON& c = pCombinaison[size_t(index)];
    LAYER* first = nullptr;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l) continue;
        bool in = false;
        for (int n : c.layers) in = in || n == l->iNum;
        if (in) l->wFlags |= LAYER_VISIBLE;
        else l->wFlags &= uint16_t(~LAYER_VISIBLE);
    }
    if (!c.layers.empty()) first = LAY_GetPtr(c.layers.front());
    iLayerAction = c.scope;
    if (first) LAY_ChangeCur(first, 0);
    Model_DisposePriorityList();
    if (redraw && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE);
}
