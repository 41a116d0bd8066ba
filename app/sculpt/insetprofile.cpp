/*
 * Insets the selected facets: it builds a frame between each facet and a parallel inner contour,
 * and can raise that contour into an extrusion or a pyramid. INSIDEHOLE_InnerProfileServices leads
 * the tool's steps to opening, generating and closing, while the palette's events change the
 * settings and redraw the ghost. Both INSIDEHOLE_DrawGhost and INSIDEHOLE_Generate take their
 * geometry from makeContour, and both pass through raiseFrame for the raised frame, each with its
 * own builders. The settings and bInsideProfile are shared; opening sets the flag and closing
 * clears it, so generation must run before the palette is closed.
 */
#include "sculpt/insetprofile.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "interactive/script.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/facetsearch.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "modelling/innerparallel.h"
#include "modelling/polytests.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "sculpt/meshdraw.h"
#include "sculpt/toolscript.h"
#include "shell/bigendian.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/strings.h"

INNERPROFILE InnerProfile{};
// 1 while the palette of the extrusion variant is in use. INSIDEHOLE_Generate reads it to decide
// whether the source facets may stay.
uint8_t bInsideProfile = 0;
SCRIPT scriptInnerProfile[16];

namespace {

// The distance, in model units, within which INSIDEHOLE_Generate merges nodes of the new frame.
constexpr float kMerge = 0.001f;

uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
ControlRef ctl(HWND w, const char (&s)[5]) { return GrabCRef(w, sig(s), 0); }

// The geometry of one facet: its corners, the inner contour, the square-corner feet and the top contour.
struct Contour {
    int n = 0;
    std::vector<int32_t> p;      // the facet's nodes
    std::vector<uint8_t> hidden;  // side k (p[k] to p[k+1]) is hidden
    // All are indexed by corner. P is the outer contour, Q the inner one; A[k] is the foot of Q[k]
    // on the side before corner k and B[k] the foot on the side after it. T stays empty without an
    // extrusion.
    std::vector<NODE> P, Q, A, B, T;
    std::vector<NODE> U, UA, UB;  // the raised frame: the outer contour and the feet raised with the extrusion
    std::vector<uint8_t> flat;   // corner k lies between two aligned sides
    // Square tells whether the feet A and B hold positions; it can be off although the user asked
    // for square corners.
    bool convex = true, valid = true, square = false;
};

// Computes everything in model space and changes nothing in the layer. It returns false for a
// facet without nodes, with fewer than three corners or with an index past the layer's nodes;
// callers then skip the facet. The ghost and the opening of the palette pass check as true, the
// generation as false.
bool makeContour(const INNERPROFILE* s, const LAYER* layer, const FACET& f, bool check, Contour* c)
{
    const uint32_t* words = FACET_NodeWords(&f);
    c->n = FACET_NodeCount(&f);
    if (!words || c->n < 3)
        return false;
    const int n = c->n;
    c->p.resize(size_t(n)), c->hidden.resize(size_t(n)), c->P.resize(size_t(n)), c->Q.resize(size_t(n));
    for (int k = 0; k < n; ++k) {
        // The corner words carry flags beside the node index, so both are taken apart here once
        // and the later stages use p and hidden.
        c->p[size_t(k)] = int32_t(words[k] & NODEWORD_INDEX);
        if (c->p[size_t(k)] >= layer->iNbNode)
            return false;
        c->hidden[size_t(k)] = (words[k] & NODEWORD_VIRTUAL) ? 1 : 0;
        c->P[size_t(k)] = layer->pNode[c->p[size_t(k)]];
    }
    uint8_t convex = 1;
    c->valid = Vector_InnerParallel(layer, c->p.data(), n, s->width, c->Q.data(), check ? 1 : 0, &convex, nullptr) != 0;
    c->convex = convex != 0;
    // Square corners need a convex facet, and a pyramid has no frame to put them in. A, B and flat
    // are still given n entries, so they can be indexed in either case.
    c->square = s->squareCorners && c->convex && !(s->extrude && s->pyramid);
    c->A.assign(size_t(n), NODE{}), c->B.assign(size_t(n), NODE{}), c->flat.assign(size_t(n), 0);
    if (c->square)
        for (int k = 0; k < n; ++k) {
            const NODE &a = c->P[size_t((k + n - 1) % n)], &q = c->P[size_t(k)], &b = c->P[size_t((k + 1) % n)];
            const NODE& in = c->Q[size_t(k)];
            NODE& fa = c->A[size_t(k)];
            NODE& fb = c->B[size_t(k)];
            // With corner q at (0,0), its neighbours at (0,10) and (10,0) and the inner corner at
            // (1,1), fa is (0,1) and fb is (1,0): the corner gets a square tile of side 1.
            Math_ProjectionOrthoPointSurDroite(in.x, in.y, in.z, a.x, a.y, a.z, q.x, q.y, q.z, &fa.x, &fa.y, &fa.z);
            // On a straight run the sides before and after the corner lie on one line, so both
            // feet fall on the same point. The flag lets the builders leave out corner tiles that
            // would have no area.
            c->flat[size_t(k)] = Math_Colinear(q.x - a.x, q.y - a.y, q.z - a.z, b.x - q.x, b.y - q.y, b.z - q.z) ? 1 : 0;
            if (c->flat[size_t(k)])
                fb = fa;
            else
                Math_ProjectionOrthoPointSurDroite(in.x, in.y, in.z, q.x, q.y, q.z, b.x, b.y, b.z, &fb.x, &fb.y, &fb.z);
        }
    if (s->extrude) {
        float nx = 0, ny = 0, nz = 0;
        // The direction comes from the inner contour. A contour without area gives a zero normal,
        // which skips the division and leaves the raised points where they were.
        Polygon_GetNormale(n, c->Q.data(), &nx, &ny, &nz);
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (len > 0)
            nx /= len, ny /= len, nz /= len;
        // Takes its points by value, so Q, P, A and B keep their places while their copies move:
        // height 2 along (0,0,1) adds 2 to each z.
        auto raised = [&](std::vector<NODE> points) {
            for (NODE& t : points)
                t.x += s->height * nx, t.y += s->height * ny, t.z += s->height * nz;
            return points;
        };
        c->T = raised(c->Q);
        // U is filled only here, so an empty U tells the callers that there is no raised frame to
        // build.
        if (s->extrudeAll && !s->pyramid) {
            c->U = raised(c->P);
            if (c->square)
                c->UA = raised(c->A), c->UB = raised(c->B);
        }
    }
    return true;
}

// The builders of one facet's result, for the stages written apart.
struct Builders {
    // Each function works with point numbers: the generation supplies ones that write nodes,
    // vectors and facets into the layer, the ghost ones that collect points and draw. The flag of
    // line asks for no duplicate, and chain returns its numbers in corner order.
    std::function<int32_t(const NODE&)> node;
    std::function<void(int32_t, int32_t, bool)> line;
    std::function<void(std::vector<int32_t>)> facet;
    std::function<std::vector<int32_t>(const std::vector<NODE>&)> chain;
};

// The frame raised with the extrusion: its outer walls from the outer contour up, and its rim at the top, around
// the top contour; with square corners, walls and tops at each corner and along each strip.
void raiseFrame(const INNERPROFILE* s, const Contour& c, const std::vector<int32_t>& Q, const std::vector<int32_t>& T,
                const std::vector<int32_t>& A, const std::vector<int32_t>& B, const Builders& b)
{
    // P, Q and T must hold numbers the builders know. A and B are read only with square corners;
    // otherwise they may be empty or hold zeros.
    const int n = c.n;
    const std::vector<int32_t>& P = c.p;
    // Wraps a corner number at both ends: with four corners, -1 becomes 3 and 4 becomes 0, so k -
    // 1 and k + 1 need no test.
    auto at = [n](int k) { return size_t((k + n) % n); };
    auto hidden = [&](int k) { return c.hidden[at(k)] != 0; };
    auto skipped = [&](int k) { return hidden(k) && s->hideVirtualEdges; };
    if (!c.square) {
        const std::vector<int32_t> U = b.chain(c.U);
        for (int k = 0; k < n; ++k) {
            // A corner between two skipped sides has no wall on either side, so it gets no rising
            // line.
            if (!(skipped(k - 1) && skipped(k)))
                b.line(P[at(k)], U[at(k)], false);
            if (s->connectCorners && !(skipped(k - 1) && skipped(k)))
                b.line(U[at(k)], T[at(k)], false);
        }
        for (int k = 0; k < n; ++k) {
            const int j = k + 1;
            if (!skipped(k)) {
                // A side that is kept gets two facets: the outer wall from P up to U, and the rim
                // from U inward to T.
                b.facet({P[at(k)], P[at(j)], U[at(j)], U[at(k)]});
                b.facet({U[at(k)], U[at(j)], T[at(j)], T[at(k)]});
                continue;
            }
            // A skipped side leaves the frame open, so a cap closes each end where a visible side
            // meets it. With only side 1 of four hidden, caps stand at corners 1 and 2; with sides
            // 1 and 2 hidden, they stand at corners 1 and 3.
            if (!hidden(k - 1))
                b.facet({Q[at(k)], T[at(k)], U[at(k)], P[at(k)]});
            if (!hidden(j))
                b.facet({P[at(j)], Q[at(j)], T[at(j)], U[at(j)]});
        }
        return;
    }
    std::vector<int32_t> UA(static_cast<size_t>(n)), U(static_cast<size_t>(n)), UB(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Each corner gives three raised nodes in the order UA, U, UB. The line along side k - 1
        // can be drawn only once UA[k] exists, so the one along the last side waits until after
        // the loop.
        UA[at(k)] = b.node(c.UA[at(k)]);
        if (k > 0 && !skipped(k - 1))
            b.line(UB[at(k - 1)], UA[at(k)], true);
        U[at(k)] = b.node(c.U[at(k)]);
        b.line(UA[at(k)], U[at(k)], false);
        UB[at(k)] = b.node(c.UB[at(k)]);
        b.line(U[at(k)], UB[at(k)], false);
    }
    if (!skipped(n - 1))
        b.line(UA[0], UB[at(n - 1)], true);
    for (int k = 0; k < n; ++k) {
        const bool flat = c.flat[at(k)] != 0;
        // A straight corner inside a hidden run has no frame around it and gets neither lines nor
        // caps.
        const bool flatHidden = flat && hidden(k - 1) && hidden(k);
        if (!flatHidden) {
            b.line(A[at(k)], UA[at(k)], false);
            b.line(P[at(k)], U[at(k)], false);
            b.line(B[at(k)], UB[at(k)], false);
            if (s->connectCorners) {
                b.line(T[at(k)], UA[at(k)], false);
                b.line(T[at(k)], UB[at(k)], false);
            }
        }
        // The corner's two outer walls and its square top. A flat corner has its feet at one
        // point, so these three would have no area.
        if (!flat) {
            b.facet({UA[at(k)], U[at(k)], P[at(k)], A[at(k)]});
            b.facet({U[at(k)], UB[at(k)], B[at(k)], P[at(k)]});
            b.facet({T[at(k)], UB[at(k)], U[at(k)], UA[at(k)]});
        }
        // A corner tile stands even beside a skipped side, where no strip follows it. Its open
        // face is closed here: the B face when the side after the corner is hidden, the A face
        // when the side before it is.
        if (s->hideVirtualEdges && !flatHidden) {
            if (hidden(k))
                b.facet({UB[at(k)], T[at(k)], Q[at(k)], B[at(k)]});
            if (hidden(k - 1))
                b.facet({A[at(k)], Q[at(k)], T[at(k)], UA[at(k)]});
        }
    }
    // The strips between the corner tiles, from UB[k] to UA[k + 1]: first the outer wall, then the
    // rim up to the top contour.
    for (int k = 0; k < n; ++k)
        if (!skipped(k)) {
            b.facet({UB[at(k)], UA[at(k + 1)], A[at(k + 1)], B[at(k)]});
            b.facet({T[at(k + 1)], UA[at(k + 1)], UB[at(k)], T[at(k)]});
        }
}

// Writes one facet's result into the layer: its new nodes (their indices in `added`), lines and facets; the inner
// or top contour is selected.
void buildFacet(const INNERPROFILE* s, LAYER* layer, const FACET& source, const Contour& c, std::vector<int32_t>& added)
{
    // Stages run in the order of their needs: the inner contour and the feet make the nodes, then
    // come the lines and facets that join them, then the top contour, and last the raised frame,
    // which uses the numbers of all of these.
    const int n = c.n;
    auto skipped = [&](int k) { return c.hidden[size_t((k + n) % n)] && s->hideVirtualEdges; };
    auto node = [&](const NODE& at) {
        Node_Add(layer, at.x, at.y, at.z, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0);
        // Relies on the new node being the last of the layer. Each number also goes into added,
        // from which the caller makes its objects and its list of nodes to merge.
        const int32_t k = layer->iNbNode - 1;
        Model_CalculNode(layer, k);
        added.push_back(k);
        return k;
    };
    // A chained contour: each node joined to the one before it, closed, skipped sides left open.
    auto chain = [&](const std::vector<NODE>& points) {
        std::vector<int32_t> ids;
        for (int k = 0; k < n; ++k) {
            ids.push_back(node(points[size_t(k)]));
            if (k > 0 && !skipped(k - 1))
                Vector_Add(layer, ids[size_t(k - 1)], ids[size_t(k)], 0, nullptr, 0, 0);
        }
        if (!skipped(n - 1))
            Vector_Add(layer, ids[0], ids[size_t(n - 1)], 0, nullptr, 0, 0);
        return ids;
    };
    auto line = [&](int32_t a, int32_t b, bool noDuplicate) { Vector_Add(layer, a, b, 0, nullptr, noDuplicate ? 1 : 0, 0); };
    // A facet over the corners (a polygon beyond four), with the treated facet's attributes; the inner or top
    // facet takes the transparent colour when asked.
    auto facet = [&](const std::vector<int32_t>& corners, bool inner) {
        const int count = int(corners.size());
        bool made = false;
        if (count <= 4) {
            made = Facet_Add(layer, 1, source.iColor, count, uint32_t(corners[0]), uint32_t(corners[1]),
                             uint32_t(corners[2]), count == 4 ? uint32_t(corners[3]) : 0, nullptr, 0, 0) != 0;
        } else {
            // The corner list of a larger polygon lives in a block of its own. Once Facet_Add
            // succeeds the block is left to the facet; if it fails, it is released here.
            uint32_t* block = nullptr;
            if (AllocPtr2_(&block, 0, count * 4)) {
                for (int k = 0; k < count; ++k)
                    block[k] = uint32_t(corners[size_t(k)]);
                made = Facet_Add(layer, 1, source.iColor, count, 0, 0, 0, 0, block, 0, 0) != 0;
                if (!made)
                    AllocPtr2_(&block, 0, 0);
            }
        }
        if (!made)
            return;
        // The new facet is the last one, which holds only because failed additions have already
        // returned.
        FACET& f = layer->pFacet[layer->iNbFacet - 1];
        // The attributes are copied before the transparent colour is set, since the copy could
        // otherwise put the source's values back over it.
        Facet_CloneAttributs(&source, &f, 0);
        if (inner && s->transparent) {
            f.wFlags |= FACET_TRANSPARENT;
            f.iColor = s->colour & 0xFF;
        }
    };
    auto contourFacet = [&](const std::vector<int32_t>& ids) { facet(ids, true); };
    auto selectAll = [&](const std::vector<int32_t>& ids) {
        for (int32_t id : ids)
            Selection_AddNode(layer, id, 0, 0, 0);
    };
    auto objectOf = [&](const std::vector<int32_t>& ids, int text) {
        Object_AddCopy(layer, LS(text), ids.data(), int(ids.size()), DRAWTYPE_PLAIN, 0);
    };
    const std::vector<int32_t>& P = c.p;
    std::vector<int32_t> Q, footA, footB;
    // A pyramid rises straight from the facet's own corners, so it has no inner contour and Q,
    // footA and footB stay empty.
    const bool frame = !s->extrude || !s->pyramid;
    if (frame) {
        Q = chain(c.Q);
        // Without an extrusion the inner contour is the result that gets its object and the
        // selection; with one, the top contour takes that place further down.
        if (!s->extrude) {
            if (s->makeObjects)
                objectOf(Q, 850);
            selectAll(Q);
        }
        std::vector<int32_t> A(static_cast<size_t>(n)), B(static_cast<size_t>(n));
        if (!c.square) {
            if (!s->hideVirtualEdges)
                for (int k = 0; k < n; ++k)
                    if (c.hidden[size_t(k)])
                        line(P[size_t(k)], P[size_t((k + 1) % n)], true);
        } else {
            // All the feet are made before any line, because the line along side k runs from B[k]
            // to A[k + 1], a node of the next corner.
            for (int k = 0; k < n; ++k) {
                A[size_t(k)] = node(c.A[size_t(k)]);
                B[size_t(k)] = node(c.B[size_t(k)]);
            }
            footA = A, footB = B;
            for (int k = 0; k < n; ++k) {
                if (!c.flat[size_t(k)]) {
                    line(A[size_t(k)], P[size_t(k)], false);
                    line(P[size_t(k)], B[size_t(k)], false);
                }
                if (!skipped(k))
                    line(B[size_t(k)], A[size_t((k + 1) % n)], true);
            }
        }
        if (s->connectCorners)
            for (int k = 0; k < n; ++k) {
                // With square corners the inner corner is joined to both feet. At a flat corner
                // the feet coincide, so only the line to B is drawn, and none at all between two
                // hidden sides.
                const bool bothHidden = c.hidden[size_t((k + n - 1) % n)] && c.hidden[size_t(k)];
                if (!c.square) {
                    if (!(bothHidden && s->hideVirtualEdges))
                        line(P[size_t(k)], Q[size_t(k)], false);
                } else {
                    if (!c.flat[size_t(k)])
                        line(Q[size_t(k)], A[size_t(k)], false);
                    if (!(c.flat[size_t(k)] && bothHidden))
                        line(Q[size_t(k)], B[size_t(k)], false);
                }
            }
        // A four-sided facet with no skipped side gives four quadrangles here, or with square
        // corners four corner tiles and four strips. Corner tiles are made even beside skipped
        // sides; the strips are not.
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            if (!c.square) {
                if (!skipped(k))
                    facet({P[size_t(k)], P[size_t(j)], Q[size_t(j)], Q[size_t(k)]}, false);
            } else {
                if (!c.flat[size_t(k)])
                    facet({Q[size_t(k)], A[size_t(k)], P[size_t(k)], B[size_t(k)]}, false);
                if (!skipped(k))
                    facet({Q[size_t(k)], B[size_t(k)], A[size_t(j)], Q[size_t(j)]}, false);
            }
        }
        if (!s->extrude && !s->openHole)
            contourFacet(Q);
    }
    if (s->extrude) {
        const std::vector<int32_t> T = chain(c.T);
        if (s->makeObjects)
            objectOf(T, 850);
        selectAll(T);
        if (!s->openHole)
            contourFacet(T);
        // The walls rise from the inner contour, or for a pyramid from the facet's own corners.
        const std::vector<int32_t>& base = s->pyramid ? P : Q;
        for (int k = 0; k < n; ++k) {
            const bool bothHidden = c.hidden[size_t((k + n - 1) % n)] && c.hidden[size_t(k)];
            // The rising line is left out only where no wall needs it. With square corners that
            // takes a flat corner between hidden sides, since the tile of any other corner still
            // has an edge there; a pyramid keeps all its lines.
            const bool leave = !s->pyramid && bothHidden && (c.square ? c.flat[size_t(k)] != 0 : s->hideVirtualEdges != 0);
            if (!leave)
                line(base[size_t(k)], T[size_t(k)], false);
        }
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            if (!skipped(k))
                facet({base[size_t(j)], T[size_t(j)], T[size_t(k)], base[size_t(k)]}, false);
        }
        // U is filled only for an extrusion that is not a pyramid, so Q and T both exist here.
        // Facets of the raised frame are passed as not inner, so they keep the source's colour.
        if (!c.U.empty())
            raiseFrame(s, c, Q, T, footA, footB, {node, line, [&](std::vector<int32_t> v) { facet(v, false); }, chain});
    }
}

bool inScope(const LAYER* l) { return l && l->selFacet.iNb > 0 && l->selFacet.pList && LAY_Ok(l); }

// ---- The palette.

void showValues(INNERPROFILE* s)
{
    // Only the extrusion palette is sure to have all the switches, so each box is looked up and a
    // missing one is passed over. The transparent colour goes on the inner or top facet, so its
    // box is disabled when a hole is left there.
    HWND w = s->window;
    Edit_SetFloatCtrl(ctl(w, "Bord"), s->width, 1, 4);
    Edit_SetFloatCtrl(ctl(w, "Haut"), s->height, 1, 4);
    const std::pair<uint32_t, uint8_t> boxes[] = {
        {sig("Sqar"), s->squareCorners}, {sig("Hole"), s->openHole},   {sig("RacA"), s->connectCorners},
        {sig("Virt"), s->hideVirtualEdges}, {sig("Show"), s->showFaces}, {sig("Cobj"), s->makeObjects},
        {sig("ExAl"), s->extrudeAll},      {sig("Trsp"), s->transparent}, {sig("Xtru"), s->extrude},
        {sig("Pyra"), s->pyramid},         {sig("Keep"), s->keepBase}};
    for (const auto& [code, value] : boxes)
        if (ControlRef c = GrabCRef(w, code, 0))
            Button_SetCheckCtl(c, value);
    if (ControlRef c = ctl(w, "Trsp"))
        plat::EnableControl(c, !s->openHole);
    if (ControlRef c = ctl(w, "Keep"))
        plat::ShowControl(c, s->pyramid != 0);
}

// Takes both control hits and typed text, since wndProc passes the focused field after each key.
// The ghost is redrawn after every command except help, cancel and an accepted validation.
void onCommand(INNERPROFILE* s, ControlRef c)
{
    if (!c || !s->window)
        return;
    HWND w = s->window;
    const uint32_t code = plat::GetControlSignature(c);
    double v = 0;
    bool ghost = true;
    if (code == sig("Bord")) {
        // A text that does not read leaves the last good width in place, so a half-typed number
        // does not disturb the ghost. The digit at the caret is remembered as the one the wheel
        // will step.
        if (Edit_GetFloat(c, -1, &v, 1, 0)) s->width = float(v), s->widthDigit = UTIL_EditFielGetDigitSelector(w, c);
    } else if (code == sig("Haut")) {
        if (Edit_GetFloat(c, -1, &v, 1, 0)) s->height = float(v), s->heightDigit = UTIL_EditFielGetDigitSelector(w, c);
    } else if (code == sig("TBor") || code == sig("THau")) {
        const bool width = code == sig("TBor");
        (width ? s->width : s->height) = 0;
        Edit_SetFloatCtrl(ctl(w, width ? "Bord" : "Haut"), 0, 0, 3);
    } else if (code == sig("Hole")) {
        s->openHole = Button_GetCheckCtl(c) ? 1 : 0;
        if (ControlRef t = ctl(w, "Trsp")) plat::EnableControl(t, !s->openHole);
    } else if (code == sig("Pyra")) {
        s->pyramid = Button_GetCheckCtl(c) ? 1 : 0;
        if (ControlRef k = ctl(w, "Keep")) plat::ShowControl(k, s->pyramid != 0);
    } else if (code == sig("OK__")) {
        // The width is read once more before validation; if it does not read, no command is
        // posted, the palette stays open and the ghost is redrawn.
        if (Edit_GetFloat(ctl(w, "Bord"), -1, &v, 1, 1)) {
            s->width = float(v);
            Command_Post(kCommandValidateTool);
            ghost = false;
        }
    } else if (code == sig("Canc")) {
        Command_Post(kCommandCancelTool);
        ghost = false;
    } else if (code == sig("Help")) {
        Help_OpenPage("C20-1SCL.htm", s->extrusionVariant ? "PercementExtrude" : "Percement");
        ghost = false;
    } else {
        const std::pair<uint32_t, uint8_t*> boxes[] = {
            {sig("Sqar"), &s->squareCorners}, {sig("RacA"), &s->connectCorners}, {sig("Virt"), &s->hideVirtualEdges},
            {sig("Show"), &s->showFaces},     {sig("Cobj"), &s->makeObjects},    {sig("ExAl"), &s->extrudeAll},
            {sig("Keep"), &s->keepBase},      {sig("Trsp"), &s->transparent},   {sig("Xtru"), &s->extrude}};
        for (const auto& [box, field] : boxes)
            if (code == box) *field = Button_GetCheckCtl(c) ? 1 : 0;
    }
    if (ghost)
        INSIDEHOLE_DrawGhost(0);
}

plat::OSStatus wndProc(plat::HandlerCall* next, plat::Event& e, void* user)
{
    auto* s = static_cast<INNERPROFILE*>(user);
    // closePalette clears the window before destroying it, so events that arrive during the
    // destruction are turned away here.
    if (!s->window)
        return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassControl) {
        onCommand(s, reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow) {
        if (e.eventKind() == plat::kEventWindowClose)
            Command_Post(kCommandCancelTool);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse) {
        ControlRef c = UTIL_ControlUnderMouse(s->window, e);
        const uint32_t code = c ? plat::GetControlSignature(c) : 0;
        if (code == sig("Bord") || code == sig("Haut")) {
            const int32_t delta = e.value<int32_t>(plat::kParamWheelDelta);
            // The step is subtracted: on an axis other than 0, a delta of 1 with digit -1 takes a
            // width of 1 to 0.9, and on axis 0 it gives 1.1. The field's text is the starting
            // value, not the setting.
            const double step = e.value<uint32_t>(plat::kParamWheelAxis) != 0 ? delta : -delta;
            const int8_t digit = code == sig("Bord") ? s->widthDigit : s->heightDigit;
            double v = 0;
            if (Edit_GetFloat(c, -1, &v, 0, 0)) {
                v -= step * std::pow(10.0, double(digit));
                Edit_SetFloatCtrl(c, float(v), 0, 4);
                UTIL_EditFielSelectDigit(s->window, c, digit);
                (code == sig("Bord") ? s->width : s->height) = float(v);
                INSIDEHOLE_DrawGhost(0);
            }
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    // The next handler runs first so that the key has reached the field; read earlier, the text
    // would still be the old one. The window is tested again afterwards because that handler could
    // have closed it.
    plat::CallNextEventHandler(next, e);
    if (s->window)
        onCommand(s, plat::GetKeyboardFocus(s->window));
    return plat::eventNotHandledErr;
}

void openPalette(INNERPROFILE* s)
{
    // A palette that is already open is only brought up again: its settings are kept and its
    // handlers are not installed twice.
    if (s->window) {
        _ShowWindow(s->window, 1);
        return;
    }
    bInsideProfile = s->extrusionVariant ? 1 : 0;
    // The plain variant clears the extrusion switches, because values stored from the other
    // variant would otherwise still take effect in makeContour and INSIDEHOLE_Generate.
    if (!s->extrusionVariant)
        s->extrude = s->keepBase = 0;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_InnerProfile", s->extrusionVariant ? "InnerProfileExtrude" : "InnerProfile", &w))
        return;
    // Stored before the handler is installed, as wndProc ignores events while s->window is null.
    s->window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassWindow, plat::kEventWindowClose},
                               {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode},  // the field's new text
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              wndProc, s);
    InstallMyEditdEventHandler(w, 1);
    plat::DeliverInputOfInterfaceWindow(w);  // the wheel over the fields
    plat::CloseOnEscape(w);  // as Cancel: its close handler cancels the tool
    plat::SetStaticTextReportsClicks(ctl(w, "TBor"));  // a click on a label sets its field to 0
    if (s->extrusionVariant)
        plat::SetStaticTextReportsClicks(ctl(w, "THau"));
    // The hidden edges of the selected facets marked; a width that does not fit the smallest facet is reset.
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (inScope(pLayer[l])) Facet_SetSelectionVirtualFlag(pLayer[l]);
    // The marks set in the loop above must come before makeContour, which reads hidden sides from
    // the corner words. The seen flag is reset here and set again by the ghost at the end of the
    // opening.
    s->nonConvexSeen = 0;
    LAYER* smallest = nullptr;
    float area = 0;
    // The smallest facet stands for all the selected ones: it is the first on which a width
    // remembered from earlier work becomes too large.
    const int f = Facet_SelectionFindSmallestSurface(&smallest, &area);
    if (smallest && f >= 0 && f < smallest->iNbFacet) {
        Contour c;
        float inner = 0;
        std::vector<int32_t> nodes;
        if (makeContour(s, smallest, smallest->pFacet[f], true, &c)) {
            std::vector<NODE> out(size_t(c.n));
            uint8_t convex = 1;
            const bool fits = Vector_InnerParallel(smallest, c.p.data(), c.n, s->width, out.data(), 1, &convex, &inner);
            // An inner contour larger than its facet has turned itself over: on a 2 by 2 facet a
            // width of 2.5 gives a 3 by 3 contour, area 9 against 4. Width and height then both go
            // back to 1, before showValues fills the fields.
            if (!fits || area < inner)
                s->width = s->height = 1.0f;
        }
    }
    showValues(s);
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    UTIL_MoveDialogWindowWithinVisibleArea(w);
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
    INSIDEHOLE_DrawGhost(0);
}

// Can be called with no window open; the flag and the ghost are cleared all the same. Clearing
// s->window before DestroyWindow makes wndProc ignore what still arrives.
void closePalette(INNERPROFILE* s)
{
    if (HWND w = s->window) {
        s->window = nullptr;
        InstallMyEditdEventHandler(w, 0);
        DestroyWindow(w);
    }
    bInsideProfile = 0;
    MESH_ClearToolGhost();
}

}  // namespace

void INSIDEHOLE_Init(INNERPROFILE* s)
{
    if (!s)
        return;
    // Clears the whole structure, so any switch, digit or rectangle not set below starts at 0 and
    // the window at null.
    std::memset(s, 0, sizeof *s);
    s->width = s->height = 1.0f;
    s->squareCorners = 1;
    s->showFaces = 1;
    s->makeObjects = 1;
    s->colour = 6;
}

// Stored layout: 0 window slot, 4 rect, 12 width, 16 height, 20 the thirteen switches, 33 three unused bytes,
// 36 the colour, 40 the two wheel digits, 42 six unused bytes.
void INSIDEHOLE_Store(const INNERPROFILE& s, uint8_t out[INNERPROFILE_STOREDSIZE])
{
    // Clearing first gives the window slot and the unused bytes fixed zeros, so equal settings
    // store as equal bytes.
    std::memset(out, 0, INNERPROFILE_STOREDSIZE);
    for (int i = 0; i < 4; ++i)
        BE_Put16(out + 4 + 2 * i, uint16_t(s.rect[i]));
    BE_PutFloat(out + 12, s.width);
    BE_PutFloat(out + 16, s.height);
    // The order of this list is the stored layout and must match the list of fields in
    // INSIDEHOLE_Load entry by entry.
    const uint8_t switches[13] = {s.openHole, s.connectCorners, s.squareCorners, s.hideVirtualEdges, s.showFaces,
                                  s.makeObjects, s.nonConvexSeen, s.extrude, s.pyramid, s.extrusionVariant,
                                  s.extrudeAll, s.keepBase, s.transparent};
    std::memcpy(out + 20, switches, 13);
    BE_Put32(out + 36, uint32_t(s.colour));
    out[40] = uint8_t(s.widthDigit), out[41] = uint8_t(s.heightDigit);
}

// The size and both numbers are tested before anything is written, so refused bytes leave the
// settings as they were. The window is set to null, since a stored one would mean nothing in a new
// session.
bool INSIDEHOLE_Load(INNERPROFILE* s, const uint8_t* in, int size)
{
    if (!s || !in || size != INNERPROFILE_STOREDSIZE)
        return false;
    const float width = BE_GetFloat(in + 12), height = BE_GetFloat(in + 16);
    if (!std::isfinite(width) || !std::isfinite(height))
        return false;
    s->window = nullptr;
    for (int i = 0; i < 4; ++i)
        s->rect[i] = int16_t(BE_Get16(in + 4 + 2 * i));
    s->width = width, s->height = height;
    uint8_t* fields[13] = {&s->openHole, &s->connectCorners, &s->squareCorners, &s->hideVirtualEdges, &s->showFaces,
                           &s->makeObjects, &s->nonConvexSeen, &s->extrude, &s->pyramid, &s->extrusionVariant,
                           &s->extrudeAll, &s->keepBase, &s->transparent};
    // Any byte other than 0 counts as on and is brought to 1.
    for (int i = 0; i < 13; ++i)
        *fields[i] = in[20 + i] != 0;
    // Only the low byte is kept, as buildFacet does when it colours the inner facet: a stored
    // 0x106 loads as 6.
    s->colour = int32_t(BE_Get32(in + 36)) & 0xFF;
    s->widthDigit = int8_t(in[40]), s->heightDigit = int8_t(in[41]);
    return true;
}

namespace {

// The raised frame in the ghost, made by the same stages as the result: outer walls and strips light blue, the
// caps at skipped sides red, the rim at the top magenta, and the edges that rise from the facet stroked.
template <class Polygon, class Screen>
void ghostOfRaisedFrame(const INNERPROFILE* s, const LAYER* layer, const Contour& c, plat::Context* g,
                        const Polygon& polygon, const Screen& screen)
{
    // Where a point belongs: Base for the facet's nodes and feet, Inner for Q, Top for T and
    // Raised for what raiseFrame makes. The roles choose the fill colours and the lines to stroke.
    enum Role : uint8_t { Base, Inner, Top, Raised };
    // Points: the facet's own nodes by their numbers, the others after them.
    const int32_t first = layer->iNbNode;
    // The two lists grow together. In a layer of 100 nodes the first added point has number 100
    // and sits at index 0 of both; point returns a copy, so it stays good when made grows.
    std::vector<NODE> made;
    std::vector<Role> roles;
    auto point = [&](int32_t id) { return id < first ? layer->pNode[id] : made[size_t(id - first)]; };
    auto role = [&](int32_t id) { return id < first ? Base : roles[size_t(id - first)]; };
    auto add = [&](const NODE& at, Role r) {
        made.push_back(at);
        roles.push_back(r);
        return int32_t(first + int32_t(made.size()) - 1);
    };
    auto all = [&](const std::vector<NODE>& points, Role r) {
        std::vector<int32_t> ids;
        for (const NODE& p : points)
            ids.push_back(add(p, r));
        return ids;
    };
    const std::vector<int32_t> Q = all(c.Q, Inner), T = all(c.T, Top);
    // Without square corners raiseFrame does not read the feet, so zeros only fill the places.
    const std::vector<int32_t> A = c.square ? all(c.A, Base) : std::vector<int32_t>(size_t(c.n), 0);
    const std::vector<int32_t> B = c.square ? all(c.B, Base) : std::vector<int32_t>(size_t(c.n), 0);
    std::vector<std::pair<int32_t, int32_t>> rising;
    Builders b;
    b.node = [&](const NODE& at) { return add(at, Raised); };
    b.chain = [&](const std::vector<NODE>& points) { return all(points, Raised); };
    b.line = [&](int32_t from, int32_t to, bool) {
        // Of all the lines raiseFrame asks for, only those between the facet's plane and a higher
        // level are kept; lines within one level are dropped.
        if ((role(from) == Base) != (role(to) == Base))
            rising.emplace_back(from, to);
    };
    b.facet = [&](std::vector<int32_t> corners) {
        bool inner = false, top = false;
        std::vector<NODE> points;
        for (int32_t id : corners) {
            inner = inner || role(id) == Inner;
            top = top || role(id) == Top;
            points.push_back(point(id));
        }
        // Inner is tested before Top because a cap holds corners of both Q and T and must turn
        // red. A rim facet has Top but no Inner, and an outer wall has neither.
        polygon(points, inner ? plat::Colour{1, 0, 0, 0.25} : top ? plat::Colour{1, 0, 1, 0.25} : plat::Colour{0, 0, 1, 0.2});
    };
    // Fills are drawn during this call, each with its own path, so the path of the rising lines is
    // begun only afterwards and is stroked over them.
    raiseFrame(s, c, Q, T, A, B, b);
    plat::BeginPath(g);
    for (const auto& [from, to] : rising) {
        const NODE a = screen(point(from)), z = screen(point(to));
        plat::MoveTo(g, a.xs, a.ys);
        plat::LineTo(g, z.xs, z.ys);
    }
    plat::StrokePath(g);
}

}  // namespace

// Draws from the settings and the selection each time and leaves the model unchanged; only the
// settings' nonConvexSeen is written. The former ghost is erased first, so an empty selection ends
// with an empty overlay.
uint8_t INSIDEHOLE_DrawGhost(int)
{
    INNERPROFILE* s = &InnerProfile;
    if (!hwndDraw)
        return 1;
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    plat::Context* g = OVERLAY_GetOverlayContext(hwndDraw, 2);
    if (!g)
        return 1;
    plat::SaveState(g);
    plat::SetAntialias(g, true);
    plat::SetLineDash(g, {2, 2});
    plat::SetLineWidth(g, 1);
    plat::SetStrokeColour(g, MESH_GhostContrastColour());
    // Works on a copy of the node, so projecting a point for the ghost does not write into the
    // layer or the contour.
    auto screen = [](NODE p) {
        Model_GetScreenCoord(&p.x, nullptr, &rectDrawWin);
        return p;
    };
    auto polygon = [&](const std::vector<NODE>& points, plat::Colour fill) {
        plat::SetFillColour(g, fill);
        plat::BeginPath(g);
        for (size_t k = 0; k < points.size(); ++k) {
            const NODE p = screen(points[k]);
            k ? plat::LineTo(g, p.xs, p.ys) : plat::MoveTo(g, p.xs, p.ys);
        }
        plat::ClosePath(g);
        plat::FillPath(g);
    };
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!inScope(layer))
            continue;
        for (int i = 0; i < layer->selFacet.iNb; ++i) {
            const int f = layer->selFacet.pList[i];
            Contour c;
            if (f < 0 || f >= layer->iNbFacet || !makeContour(s, layer, layer->pFacet[f], true, &c))
                continue;
            // Set by any facet that is not convex and not cleared until the palette opens again.
            if (!c.convex)
                s->nonConvexSeen = 1;
            const int n = c.n;
            const bool frame = !s->extrude || !s->pyramid;
            if (s->showFaces && frame)
                for (int k = 0; k < n; ++k) {
                    const int j = (k + 1) % n;
                    // With square corners too, the frame is shown as one quadrangle for each side:
                    // together they cover the same band as the tiles and strips.
                    if (!(c.hidden[size_t(k)] && s->hideVirtualEdges))
                        polygon({c.P[size_t(k)], c.P[size_t(j)], c.Q[size_t(j)], c.Q[size_t(k)]}, {0, 0, 1, 0.25});
                }
            if (s->showFaces && !s->openHole && !s->extrude)
                polygon(c.Q, {0, 1, 0, 0.2});
            if (s->extrude && s->showFaces) {
                const std::vector<NODE>& base = s->pyramid ? c.P : c.Q;
                for (int k = 0; k < n; ++k) {
                    const int j = (k + 1) % n;
                    polygon({base[size_t(j)], c.T[size_t(j)], c.T[size_t(k)], base[size_t(k)]}, {0, 0, 1, 0.1});
                }
                if (!s->openHole)
                    polygon(c.T, {0, 1, 0, 0.6});
            }
            if (s->extrude && s->extrudeAll && !s->pyramid && !c.U.empty())
                ghostOfRaisedFrame(s, layer, c, g, polygon, screen);
            // The inner (or top) contour stroked.
            const std::vector<NODE>& edge = s->extrude ? c.T : c.Q;
            plat::BeginPath(g);
            // Runs to n inclusive, so the last line goes back to corner 0 and closes the contour.
            for (int k = 0; k <= n; ++k) {
                const NODE p = screen(edge[size_t(k % n)]);
                k ? plat::LineTo(g, p.xs, p.ys) : plat::MoveTo(g, p.xs, p.ys);
            }
            plat::StrokePath(g);
        }
    }
    plat::RestoreState(g);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    // Square corners are not offered once a facet that is not convex has been met, as makeContour
    // turns them off for such a facet.
    if (s->window && s->nonConvexSeen)
        if (ControlRef c = ctl(s->window, "Sqar")) plat::ShowControl(c, false);
    return 1;
}

// Each layer goes through the same steps: save the selections, build beside the source facets,
// delete these where asked, make the objects, merge, then drop lone nodes. Source facets go only
// after all are built, because treated holds facet numbers that a deletion could shift.
int INSIDEHOLE_Generate(INNERPROFILE* s)
{
    int block = 0;
    // Every layer is recorded before any is changed, with blocks numbered from 1 over the layers
    // that qualify. The treatment loop below uses the same test, so no layer is changed without a
    // record.
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (inScope(pLayer[l]) && !LAY_IsLocked(pLayer[l]))
            Undo_AddToUndo(pLayer[l]->iNum, ++block, 847, 1, -1);
    int treatedFacets = 0;
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!inScope(layer) || LAY_IsLocked(layer))
            continue;
        Facet_NodeSelectionFromFacetSelectionForLayer(layer);
        const int n0 = layer->iNbNode;
        // The lists are copied because the selections are freed just below, after which buildFacet
        // fills the node selection with the new contours.
        std::vector<int32_t> treated(layer->selFacet.pList, layer->selFacet.pList + layer->selFacet.iNb);
        std::vector<int32_t> formerNodes(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb);
        Facet_SelectionFree(layer);
        Node_SelectionFree(layer);
        std::vector<int32_t> added;
        bool squareUsed = false;
        for (int32_t f : treated) {
            if (f < 0 || f >= layer->iNbFacet)
                continue;
            // Copied rather than referenced: buildFacet adds facets to the same array while it
            // still reads the source's colour and attributes.
            const FACET source = layer->pFacet[f];
            Contour c;
            if (!makeContour(s, layer, source, false, &c))
                continue;
            squareUsed = c.square;
            buildFacet(s, layer, source, c, added);
            ++treatedFacets;
        }
        // The source stays only in the extrusion variant, and there only when nothing is extruded
        // or when a pyramid is asked to keep its base. Since bInsideProfile is 0 for the plain
        // variant, that one removes its facets every time.
        const bool remove = !(bInsideProfile && (!s->extrude || (s->extrude && s->pyramid && s->keepBase)));
        if (remove) {
            // The feet have cut each side into shorter lines, so the full line from corner to
            // corner goes. This must precede the deletion of the facets, whose corner words name
            // the lines.
            if (squareUsed)
                for (int32_t f : treated) {
                    if (f < 0 || f >= layer->iNbFacet)
                        continue;
                    const FACET& facet = layer->pFacet[f];
                    const uint32_t* words = FACET_NodeWords(&facet);
                    const int n = FACET_NodeCount(&facet);
                    for (int k = 0; words && k < n; ++k)
                        Vector_Del(layer, int(words[k] & NODEWORD_INDEX), int(words[(k + 1) % n] & NODEWORD_INDEX), 0);
                }
            Facet_DeleteFacetList(layer, treated.data(), int(treated.size()));
        }
        // The objects: every added node with the former selection, the frame's nodes, the inner contours.
        auto object = [&](const std::vector<int32_t>& ids, int text) {
            Object_AddCopy(layer, LS(text), ids.data(), int(ids.size()), DRAWTYPE_PLAIN, 0);
        };
        // The new nodes together with the corners of the source facets, as the frame's outer
        // contour is made of those corners.
        std::vector<int32_t> all = added;
        all.insert(all.end(), formerNodes.begin(), formerNodes.end());
        object(all, 852);
        if (squareUsed && s->makeObjects)
            object(added, 851);
        if (treatedFacets > 1)
            Object_CreateFromSelection(layer, LS(853), 0, 0);
        else if (!s->makeObjects)
            Object_CreateFromSelection(layer, LS(850), 0, 0);
        // Coincident nodes of the frame merged.
        if (squareUsed || s->width == 0) {
            // The merge works on the node selection, so the contours selected by buildFacet are
            // set aside and put back after it. A width of 0 needs the merge as well, because the
            // inner corners then lie on the outer ones.
            std::vector<int32_t> kept(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb);
            Node_SelectionFree(layer);
            if (Selection_AddNodeNb(layer, int(all.size()))) {
                for (int32_t id : all) Selection_AddNode(layer, id, 1, 0, 0);
                std::vector<int32_t> map(size_t(layer->iNbNode));
                Model_OptimizeALayerSelection(layer, map.data(), kMerge, nullptr, nullptr);
            }
            Node_SelectionFree(layer);
            for (int32_t id : kept)
                if (id >= 0 && id < layer->iNbNode) Selection_AddNode(layer, id, 0, 0, 0);
        }
        // Starts at the node count from before the build. After a deletion k stays where it is, so
        // the node that has moved into its place is tested next.
        for (int k = n0; k < layer->iNbNode;) {
            if (Node_IsLone(layer, k)) Node_Del(layer, k, 0);
            else ++k;
        }
    }
    // The facet selection is drawn from the nodes once all layers are finished, and the scene is
    // marked as not built so that it takes in the new facets.
    Facet_CreateSelectionWithNodeSelection();
    ObjectManager_ResetNeeded(0xffff);
    tvScene.built = 0;
    return 1;
}

uint8_t INSIDEHOLE_InnerProfileServices(const SCRIPT* step)
{
    // Settings passed as the step's second parameter take the place of the shared ones. A null
    // step matches no code below, so nothing is done and 1 is still returned.
    INNERPROFILE* s = step && step->i64Param2 ? reinterpret_cast<INNERPROFILE*>(intptr_t(step->i64Param2)) : &InnerProfile;
    switch (step ? step->i64Param1 : 0) {
        case 2: openPalette(s); break;
        case 6: INSIDEHOLE_Generate(s); break;
        case 4: closePalette(s); break;
        default: break;
    }
    return 1;
}

void INSIDEHOLE_InstallScripts()
{
    // Ties the script to its ghost, its service entry and the shared settings, the same ones
    // INSIDEHOLE_DrawGhost reads directly.
    MESHTOOL_InstallScript(scriptInnerProfile, &INSIDEHOLE_DrawGhost, &INSIDEHOLE_InnerProfileServices, &InnerProfile, 0);
}
