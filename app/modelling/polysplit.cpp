/*
 * Walks a chain of vectors from a start node, measures it and places points at equal distances
 * along it. Both public split functions go through split(), which first needs a successful
 * PolySplit_MeasurePolyline, then moves a target distance along the walked nodes and keeps two
 * lists: the full chain and the split points alone. The globals bInsertPolySplitNodes and
 * PolySplitNodesLink decide whether the chain is rebuilt, the points are linked, or neither. The
 * selection is replaced on the way, because the resulting objects are made from it.
 */
#include "modelling/polysplit.h"

#include <cmath>
#include <cstdio>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/dialogrun.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// Read by split() only when the points are not inserted.
uint8_t PolySplitNodesLink = 0;

namespace {

// The coordinates are widened before subtracting, so the differences are not rounded to single
// precision.
double segment(const LAYER* l, int a, int b) {
    const NODE &p = l->pNode[a], &q = l->pNode[b];
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y, dz = double(q.z) - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The next node of the chain at cur: the other end of the first vector that touches it and does not lead back.
int nextNode(const LAYER* l, int cur, int prev) {
    // Vectors are tried in index order, so at a branch the one with the lowest index wins.
    // Excluding prev also ends the walk where two nodes are joined by two parallel vectors.
    for (int i = 0; i < l->iNbVector; ++i) {
        const VECTOR& v = l->pVector[i];
        const int other = v.iNode1 == cur ? v.iNode2 : (v.iNode2 == cur ? v.iNode1 : -1);
        if (other >= 0 && other != prev) return other;
    }
    return -1;
}

void status(const char* text) { SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr); }

// Returns 0 before changing the layer when the chain has no length, when the wanted length is not
// below the total, or when fewer than one part is asked.
int split(LAYER* l, int start, bool byLength, int parts, double length) {
    std::vector<int32_t> w;
    double total = 0;
    if (!PolySplit_MeasurePolyline(l, start, &total, &w) || total <= 0) return 0;
    if (byLength && length >= total) {
        char text[200];
        std::snprintf(text, sizeof text, "%s %.3f > %.3f", LS(174), length, total);
        status(text);
        Sound(1);
        return 0;
    }
    if (!byLength && parts < 1) return 0;
    // MeasurePolyline repeats the start at the end of a closed walk: a triangle from node 5 gives
    // 5, 6, 7, 5.
    const bool closed = w.size() > 2 && w.back() == start;
    const bool insert = bInsertPolySplitNodes != 0;
    // The old sides go first; the rebuilt chain in f replaces them once the split points are
    // known.
    if (insert)
        for (size_t i = 1; i < w.size(); ++i) Vector_Del(l, w[i - 1], w[i], 0);
    // f collects the whole chain with the split points in order, s the split points alone.
    std::vector<int32_t> f, s;
    // Here the first point is a new lone node at the start's position, so the object of split
    // points does not take the start node itself.
    if (byLength && !insert) {
        const NODE n = l->pNode[start];
        if (!Node_AddLone(l, n.x, n.y, n.z, 0)) return 0;
        Node_SetFlag(l, l->iNbNode - 1, 4);
        Model_CalculNode(l, -1);
        f.push_back(l->iNbNode - 1), s.push_back(l->iNbNode - 1);
    } else {
        f.push_back(start), s.push_back(start);
    }
    const auto closing = [&](size_t index) { return closed && index == w.size() - 1; };
    size_t d = 1;
    double walked = 0;
    // The step is a fraction of the total. Length 3 on a chain of 10 gives 0.3, hence targets 3, 6
    // and 9 with a rest of 1; four parts give 0.25, hence 2.5, 5, 7.5 and 10.
    const double step = byLength ? length / total : 1.0 / parts;
    // The sum of the steps may end slightly above 1 through rounding; the margin still admits the
    // last target.
    for (double t = step; t <= 1 + 1e-7 && d < w.size(); t += step) {
        const double target = t * total;
        for (;;) {
            const NODE &p = l->pNode[w[d - 1]], &q = l->pNode[w[d]];
            const float fx = q.x - p.x, fy = q.y - p.y, fz = q.z - p.z;
            // walked is the distance from the start to node d - 1, reach the distance to node d.
            const double h = std::sqrt(double(fx) * fx + double(fy) * fy + double(fz) * fz), reach = walked + h;
            if (std::fabs(reach - target) <= 1e-5 || reach < target - 1e-5) {
                // On the node, or past it: the node joins the full list; the target settles on it unless the
                // walk goes on.
                const bool settles = std::fabs(reach - target) <= 1e-5 || d == w.size() - 1;
                walked = reach;
                // The start already stands first in the lists, itself or as its copy, so coming
                // back to it adds nothing here.
                if (!closing(d)) {
                    f.push_back(w[d]);
                    if (settles) s.push_back(w[d]);
                }
                ++d;
                if (settles) break;
                continue;
            }
            // The share of the side still to go: target 6 with walked 4 and a side of 8 gives
            // 0.25, a quarter of the way from p to q.
            const double g = (target - walked) / h;
            if (!Node_AddLone(l, float(p.x + g * (double(q.x) - p.x)), float(p.y + g * (double(q.y) - p.y)),
                              float(p.z + g * (double(q.z) - p.z)), 0))
                return 0;
            Model_CalculNode(l, -1);
            f.push_back(l->iNbNode - 1), s.push_back(l->iNbNode - 1);
            // d and walked stay as they are, so the next target may fall on the same side.
            break;
        }
    }
    // Nodes beyond the last target still belong to the full chain; without them the rebuilt
    // polyline would stop short.
    for (; d < w.size(); ++d) f.push_back(w[d]);
    if (closed && f.back() != start) f.push_back(start);
    if (insert) {
        for (size_t i = 1; i < f.size(); ++i) Vector_Add(l, f[i - 1], f[i], 0, nullptr, 0, 0);
        // Objects are made from the selection, so it is emptied before each list is selected;
        // otherwise nodes selected earlier would join the object.
        Selection_Free(nullptr);
        for (int32_t node : f) Selection_AddNode(l, node, 0, 0, 0);
        Object_CreateFromSelection(l, LS(162), 0, 0);
    } else if (PolySplitNodesLink) {
        for (size_t i = 1; i < s.size(); ++i) Vector_Add(l, s[i - 1], s[i], 0, nullptr, 1, 0);
    }
    Selection_Free(nullptr);
    for (int32_t node : s) Selection_AddNode(l, node, 0, 0, 0);
    Object_CreateFromSelection(l, LS(173), 0, 0);
    char text[200];
    std::snprintf(text, sizeof text, "%s %.5f", LS(175), total);
    status(text);
    return 1;
}

}  // namespace

bool PolySplit_MeasurePolyline(const LAYER* l, int start, double* total, std::vector<int32_t>* walk) {
    walk->clear();
    *total = 0;
    // The outputs are already reset here, so a refused start leaves an empty walk and a total of
    // 0.
    if (!l || start < 0 || start >= l->iNbNode) return false;
    const int second = nextNode(l, start, -1);
    if (second < 0) return false;
    walk->push_back(start);
    walk->push_back(second);
    int prev = start, cur = second;
    for (;;) {
        const int next = nextNode(l, cur, prev);
        if (next < 0) break;
        if (next == start) {
            walk->push_back(start);
            break;
        }
        // A chain that runs into a loop not through the start never ends.
        if (int(walk->size()) >= l->iNbNode) {
            // A walk without repeats has at most iNbNode entries, so one more node other than the
            // start must already have been passed.
            walk->clear();
            return false;
        }
        walk->push_back(next);
        prev = cur, cur = next;
    }
    for (size_t i = 1; i < walk->size(); ++i) *total += segment(l, (*walk)[i - 1], (*walk)[i]);
    return true;
}

int PolySplit_SplitPoly(LAYER* layer, int start, int parts) { return split(layer, start, false, parts, 0); }
int PolySplit_SplitPolyByLength(LAYER* layer, int start, float length) {
    return split(layer, start, true, 0, length);
}

namespace {

struct SplitDialog {
    HWND d;
    uint8_t *insert, *byLength;
    int* parts;
    float* length;
};

// The link option only while the points are not inserted.
void linkEnabling(HWND d) {
    const bool insert = Button_GetCheck(d, 5) == 1;
    if (insert) Button_SetCheck(d, 8, 0);
    Button_SetState(d, 8, !insert);
}

plat::OSStatus splitHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<SplitDialog*>(user);
    HWND d = st->d;
    const int item = GETDITEMFROMCONTROL(d, DialogRun_Control(e));
    switch (item) {
    case 1: {
        int n = 0;
        double v = 0;
        if (!Edit_GetInt(d, 3, &n, 2, 2147483647, 1)) return plat::noErr;
        *st->parts = n;
        if (!Edit_GetFloat(d, 4, &v, 1, 1)) return plat::noErr;
        *st->length = float(v);
        *st->insert = Button_GetCheck(d, 5) == 1 ? 1 : 0;
        *st->byLength = Button_GetCheck(d, 6) == 1 ? 0 : 1;
        File_FileNeedSave(1);
        UTIL_EndModalDialog(d, 1);
        return plat::noErr;
    }
    case 2: UTIL_EndModalDialog(d, 2); return plat::noErr;
    case 5: linkEnabling(d); return plat::noErr;
    // Item 6 divides by number, item 7 by length; OK reads item 6 alone and takes its absence as
    // by length.
    case 6: case 7: CheckRadioButton(d, 6, 2, item); return plat::noErr;
    case 8: PolySplitNodesLink = Button_GetCheck(d, 8) == 1 ? 1 : 0; return plat::noErr;
    default: return plat::eventNotHandledErr;
    }
}

}  // namespace

int PolySplit_DialogMain(uint8_t* insert, uint8_t* byLength, int* parts, float* length) {
    HWND d = nullptr;
    if (!insert || !byLength || !parts || !length || !UTIL_GetDialogFromNIB("VRKNib_PolySplit", "PolySplit", &d))
        return 2;
    // The fields are filled before linkEnabling, which reads the state of box 5.
    Edit_SetInt(d, 3, *parts);
    Edit_SetFloat(d, 4, *length, 1, 8);
    Button_SetCheck(d, 5, *insert ? 1 : 0);
    CheckRadioButton(d, 6, 2, *byLength ? 7 : 6);
    if (*insert) PolySplitNodesLink = 0;
    Button_SetCheck(d, 8, PolySplitNodesLink ? 1 : 0);
    linkEnabling(d);
    SplitDialog st{d, insert, byLength, parts, length};
    return DialogRun_Modal(d, splitHandler, &st, GETDITEM(d, 3), false);
}
