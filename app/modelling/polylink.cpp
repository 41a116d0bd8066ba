/*
 * Turns two node lists into a ladder. The dialog converts three flags into two radio groups and
 * back, writing them only on OK through the pointers that LinkDialog carries to the handler. The
 * building step pairs node i of one object with node i of the other and adds vectors, facets or
 * both to the first object's layer. The two entry points share no state, so the caller carries the
 * settings from one to the other.
 */
#include "modelling/polylink.h"

#include <algorithm>
#include <vector>

#include "model/facet.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/dialogrun.h"
#include "shell/globals.h"
#include "windowing/dialog.h"

namespace {

struct LinkDialog {
    HWND d;
    uint8_t *withVectors, *withFacets, *triangles;
};

const uint32_t kEdge = plat::FourCC("Edge"), kFace = plat::FourCC("Face");

// OK reads the two choices into the flags: vectors unless 'Edge' 2; facets unless 'Face' 3, triangles unless 1.
plat::OSStatus linkHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<LinkDialog*>(user);
    ControlRef hit = DialogRun_Control(e);
    if (hit == GrabCRef(st->d, kSigOK, 0)) {
        const int edge = GetCheckedRadioButtonCtl(st->d, kEdge, 1, 2);
        const int face = GetCheckedRadioButtonCtl(st->d, kFace, 1, 3);
        *st->withVectors = edge == 2 ? 0 : 1;
        *st->withFacets = face == 3 ? 0 : 1;
        *st->triangles = face == 1 ? 0 : 1;
        UTIL_EndModalDialog(st->d, 1);
    } else if (hit == GrabCRef(st->d, kSigCancel, 0)) {
        UTIL_EndModalDialog(st->d, 2);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

// A missing table, an empty slot or an index out of range gives null, so the caller has one test
// to make. iLastLayer is itself a valid slot, while iNbObject is one past the last index.
const OBJECT* objectAt(int slot, int index) {
    if (!pLayer || slot < 0 || slot > iLastLayer || !pLayer[slot]) return nullptr;
    const LAYER* l = pLayer[slot];
    return index >= 0 && index < l->iNbObject ? &l->pObject[index] : nullptr;
}

}  // namespace

int LINKPOLYLINES_DialogMain(uint8_t* withVectors, uint8_t* withFacets, uint8_t* triangles) {
    HWND d = nullptr;
    if (!withVectors || !withFacets || !triangles || !UTIL_GetDialogFromNIB("VRKNib_Linkage", "Linkage", &d)) return 0;
    CheckRadioButtonCtl(d, kEdge, 1, 2, *withVectors ? 1 : 2);
    // The inverse of the reading in linkHandler: withFacets 0 selects 3 whatever triangles holds;
    // otherwise triangles 1 selects 2 and triangles 0 selects 1.
    CheckRadioButtonCtl(d, kFace, 1, 3, !*withFacets ? 3 : *triangles ? 2 : 1);
    LinkDialog st{d, withVectors, withFacets, triangles};
    return DialogRun_Modal(d, linkHandler, &st, nullptr, false) == 1 ? 1 : 0;
}

int LINKPOLYLINES_Do(int firstLayer, int firstObject, int secondLayer, int secondObject, uint8_t triangles,
                     uint8_t withFacets, uint8_t withVectors) {
    const OBJECT* a = objectAt(firstLayer, firstObject);
    const OBJECT* b = objectAt(secondLayer, secondObject);
    if (!a || !b) return 1;
    LAYER* l = pLayer[firstLayer];
    // Copies: adding vectors and facets does not move the objects, but the lists are read after each change.
    const std::vector<int32_t> p(a->pNodeList, a->pNodeList + a->iNbNode), q(b->pNodeList, b->pNodeList + b->iNbNode);
    // The shorter list sets the number of rungs: with 5 and 3 nodes, i takes 0, 1 and 2.
    const int n = int(std::min(p.size(), q.size()));
    auto valid = [&](int32_t node) { return node >= 0 && node < l->iNbNode; };
    if (withVectors)
        for (int i = 0; i < n; ++i)
            if (valid(p[i]) && valid(q[i])) Vector_Add(l, p[i], q[i], 1, nullptr, 1, 0);
    if (withFacets)
        for (int i = 0; i + 1 < n; ++i) {
            const int32_t a0 = p[i], a1 = p[i + 1], b0 = q[i], b1 = q[i + 1];
            if (!valid(a0) || !valid(a1) || !valid(b0) || !valid(b1)) continue;
            if (triangles) {
                // The cell is cut along a1-b0, and both triangles turn the same way round as the
                // quadrangle a0, a1, b1, b0.
                Facet_Add(l, 0, 0, 3, a0, a1, b0, 0, nullptr, 0, 0);
                Facet_Add(l, 0, 0, 3, a1, b1, b0, 0, nullptr, 0, 0);
            } else {
                Facet_Add(l, 0, 0, 4, a0, a1, b1, b0, nullptr, 0, 0);
            }
        }
    return 1;
}
