/*
 * Model nodes are turned into screen places for the current view, and screen points back into
 * model points. Model_Calcul drives a full pass: it picks the camera, fits the view if asked, then
 * has Model_FillImageStructures place the nodes, test layers against the view's cone and make
 * their image extremes. Orthographic views have two paths, a flat one using centres and scales,
 * and one through a temporary camera when a renderer draws them. The shared state is the current
 * point of view, the view code and the global model extremes. The window title and the stored view
 * settings are handled at the end.
 */
#include "view/projection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/priority.h"
#include "drawing/stamp.h"
#include "drawing/threads.h"
#include "interactive/script.h"
#include "model/heap.h"
#include "model/layer.h"
#include "panels/grid.h"
#include "documents/filecmds.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/clip.h"
#include "view/extrema.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialogbar.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "model/xmath.h"

int iLastShow = 1;
// Plane index (0 XY, 1 YZ, 2 XZ) that views without a plane of their own fall back on.
int iLastLastShow = 0;
// Coordinate indices of the view's horizontal axis, vertical axis and depth, set by Model_InitXYZ.
int XX = 0, YY = 1, ZZ = 2;
MODELRECT ViewRect2D = {0, 0, 0, 0};

namespace {

// The integer halving drops the half pixel: 0 and 101 give 50, where halfFloat gives 50.5.
// Model_GetScreenCoord and Model_GetWorldCoord both centre the camera views this way, so the two
// must change together.
float halfTrunc(int a, int b) { return float((a + b) / 2); }
float halfFloat(int a, int b) { return (float(a) + float(b)) * 0.5f; }

// Pixels per model unit. With 40 pixels per cm, an orthographic scale of 0.5 and 100 cm per unit,
// one unit covers 2000 pixels.
float scaleH(const POV* p) { return flHPixPerCm * p->flOrthoScale * flCurrentModelUnitToCm; }
float scaleV(const POV* p) { return flCurrentModelUnitToCm * p->flOrthoScale * flVPixPerCm; }

void orthoProject(int view, const MODELEXTREMA& c, const POV* p, float mx, float my, float x, float y, float z,
                  float* sx, float* sy)
{
    // Screen y grows downwards, hence the vertical difference is the centre minus the coordinate
    // in all six views. Opposite views differ only in the sign of the horizontal one. The pan is
    // added after scaling, so it is in pixels.
    float Sh = scaleH(p), Sv = scaleV(p);
    float h, v;
    switch (view) {
    case 1: h = (x - c.xCenter); v = (c.yCenter - y); break;
    case 2: h = (y - c.yCenter); v = (c.zCenter - z); break;
    case 3: h = (x - c.xCenter); v = (c.zCenter - z); break;
    case 6: h = (c.xCenter - x); v = (c.yCenter - y); break;
    case 7: h = (c.yCenter - y); v = (c.zCenter - z); break;
    default: h = (c.xCenter - x); v = (c.zCenter - z); break;  // 8
    }
    *sx = h * Sh + p->flPanX + mx;
    *sy = v * Sv + p->flPanY + my;
}

// The sizes on the view's horizontal and vertical axes.
void viewSizes(int view, const MODELEXTREMA& e, float* h, float* v)
{
    // Opposite views see the same two axes, and a size has no sign, so they share a case.
    switch (view) {
    case 1: case 6: *h = e.xSize; *v = e.ySize; break;
    case 2: case 7: *h = e.ySize; *v = e.zSize; break;
    default: *h = e.xSize; *v = e.zSize; break;
    }
}

void viewCentres(int view, const MODELEXTREMA& e, float* h, float* v)
{
    switch (view) {
    case 1: case 6: *h = e.xCenter; *v = e.yCenter; break;
    case 2: case 7: *h = e.yCenter; *v = e.zCenter; break;
    default: *h = e.xCenter; *v = e.zCenter; break;
    }
}

// Builds a camera that reproduces the flat view. It starts from a copy of povPers, so the pan and
// scale set there carry over, and it leaves pCurPov pointing at povOrtho: the caller must set it
// back to povPers when done.
void setupOrthoCamera()
{
    povOrtho = povPers;
    pCurPov = &povOrtho;
    const MODELEXTREMA& g = globalModelExtrema;
    povOrtho.flTargetX = g.xCenter;
    povOrtho.flTargetY = g.yCenter;
    povOrtho.flTargetZ = g.zCenter;
    float sum = g.xSize + g.ySize + g.zSize;
    // A model without extent would put the eye on its target, so a fixed distance replaces the
    // zero.
    povOrtho.flDistance = sum != 0 ? sum * 1000.0f : 1000.0f;
    povOrtho.flRoll = 0;
    float az = 0, el = 0;
    switch (iLastShow) {
    case 1: az = 270; el = 0; break;
    case 2: az = 0; el = 90; break;
    case 3: az = -90; el = 90; break;
    case 6: az = 90; el = 180; break;
    case 7: az = 180; el = 90; break;
    case 8: az = 90; el = 90; break;
    }
    povOrtho.flAzimuth = az;
    povOrtho.flElevation = el;
    // The focal length is the distance times the pixels per unit, so focal over distance equals
    // scaleH and the distance cancels out of the image size.
    povOrtho.flFocal = povOrtho.flDistance * flHPixPerCm * povOrtho.flOrthoScale * flCurrentModelUnitToCm;
    Pov_Calcul(&povOrtho, 15);
    povOrtho.dwFlags |= POV_FACADE;
}

void eyeToScreen(const POV* p, bool perspective, bool parallel, float a, float b, const float* e, float* xs, float* ys)
{
    // In the interactive view the divisor is the node's own depth, or the fixed distance for a
    // parallel camera, and the pan is not applied. In the other views the distance is used
    // throughout and the pan is added.
    if (perspective) {
        float k = parallel ? p->flFocal / p->flDistance : p->flFocal / e[2];
        *xs = a + e[0] * k;
        *ys = b - e[1] * k;
    } else {
        float k = p->flFocal / p->flDistance;
        *xs = a + e[0] * k + p->flPanX;
        *ys = b - ((k / flScreenHRes) * flScreenVRes / flHCorrector) * flVCorrector * e[1] + p->flPanY;
    }
}

// Both the camera path and the flat path ask this, so they work on the same set of layers.
bool visited(int slot)
{
    LAYER* l = pLayer[slot];
    if (!l || l->iNbNode <= 0)
        return false;
    if (LAY_Ok(l))
        return true;
    // The display scene's auxiliary layer is projected even out of scope.
    return (tvScene.displayFlags & 0x10) && l->iNum == tvScene.auxiliaryLayer;
}

// A piece of a layer's nodes, begin to end.
struct NodePiece {
    LAYER* layer;
    // The end is exclusive.
    int begin, end;
};

// The layers' nodes in pieces of about as many each, every layer's in its order; the count of the nodes.
int64_t piecesOf(const std::vector<LAYER*>& layers, std::vector<NodePiece>& pieces)
{
    // A layer of 40000 nodes gives the pieces 0 to 16384, 16384 to 32768 and 32768 to 40000. A
    // piece never spans two layers.
    constexpr int kPiece = 1 << 14;
    pieces.clear();
    int64_t nodes = 0;
    for (LAYER* l : layers) {
        for (int begin = 0; begin < l->iNbNode; begin += kPiece)
            pieces.push_back(NodePiece{l, begin, std::min(l->iNbNode, begin + kPiece)});
        nodes += l->iNbNode;
    }
    return nodes;
}

// f(k) for each piece k, on several threads when the nodes are many, each piece whole on one thread.
template <class F>
void eachPiece(const std::vector<NodePiece>& pieces, int64_t nodes, F f)
{
    // Below 65536 nodes the work stays on the calling thread. Above, one to eight threads are
    // used, and no more than there are pieces.
    const int threads = nodes < (1 << 16) ? 1 : std::min(std::clamp(usableCores(), 1, 8), int(pieces.size()));
    if (threads <= 1) {
        for (size_t k = 0; k < pieces.size(); ++k) f(k);
        return;
    }
    // Each thread takes the next index from the shared counter, so a piece is handled once but in
    // no fixed order. The function passed in must therefore write only to its own piece's nodes
    // and slot.
    std::atomic<size_t> next{0};
    onThreads(threads, [&](int) {
        for (size_t k; (k = next++) < pieces.size();) f(k);
    });
}

}  // namespace

int Model_IsOrthoView(int viewType)
{
    switch (viewType) {
    case 1: case 2: case 3: case 6: case 7: case 8:
        return 1;
    default:
        return 0;
    }
}

int Model_PlaneIndexOfView(int viewType)
{
    // Opposite views lie in the same plane: 1 and 6 in XY, 2 and 7 in YZ, 3 and 8 in XZ.
    switch (viewType) {
    case 1: case 6: return 0;
    case 2: case 7: return 1;
    case 3: case 8: return 2;
    default: return iLastLastShow;
    }
}

void Model_InitXYZ()
{
    // View 2 looks at the YZ plane, so horizontal becomes index 1, vertical index 2 and depth
    // index 0. An unknown plane index is treated as XY.
    int plane = Model_PlaneIndexOfView(iLastShow);
    switch (plane) {
    case 1: XX = 1; YY = 2; ZZ = 0; break;
    case 2: XX = 0; YY = 2; ZZ = 1; break;
    default: XX = 0; YY = 1; ZZ = 2; break;
    }
}

void Model_GetScreenCoord(float* pt, float* eyeOut, const MODELRECT* r)
{
    // The array holds five floats: the model x, y, z on entry, the screen x and y written after
    // them.
    const POV* p = pCurPov;
    if (Model_IsOrthoView(iLastShow)) {
        // The flat path has no eye coordinates, so it returns with eyeOut untouched. A caller that
        // reads eyeOut must be in a camera view.
        orthoProject(iLastShow, globalModelExtrema, p, halfFloat(r->left, r->right), halfFloat(r->top, r->bottom),
                     pt[0], pt[1], pt[2], &pt[3], &pt[4]);
        return;
    }
    float e[3];
    Pov_ModelToEye(p, pt[0], pt[1], pt[2], e);
    // With a parallel camera the fixed distance replaces the depth, and the image size no longer
    // depends on how far the point is.
    float k = (p->dwFlags & POV_FACADE) ? p->flFocal / p->flDistance : p->flFocal / e[2];
    pt[3] = halfTrunc(r->left, r->right) + e[0] * k;
    pt[4] = halfTrunc(r->top, r->bottom) - e[1] * k;
    if (eyeOut) {
        eyeOut[0] = e[0];
        eyeOut[1] = e[1];
        eyeOut[2] = e[2];
    }
}

void Model_CalculNode(LAYER* layer, int node)
{
    if (!layer || layer->iNbNode <= 0)
        return;
    // A negative index stands for the last node, the one just appended.
    if (node < 0)
        node = layer->iNbNode - 1;
    if (node >= layer->iNbNode)
        return;
    float scratch[3];
    // Without an eye array the eye coordinates go to a scratch buffer, and just the screen place
    // is kept.
    float* eye = layer->pEye ? layer->pEye + 3 * node : scratch;
    // Passing the address of x relies on NODE holding x, y, z, xs and ys as five floats in a row;
    // moving one of these fields would break it.
    Model_GetScreenCoord(&layer->pNode[node].x, eye, &rectDrawWin);
}

void Model_EyeToScreen(const float* eye, const MODELRECT* r, float* xs, float* ys)
{
    const POV* p = pCurPov;
    // This is the formula the full pass uses, with the same untruncated centre, so a point
    // converted here lands with the nodes placed there.
    eyeToScreen(p, iLastShow == 4, (p->dwFlags & POV_FACADE) != 0, halfFloat(r->left, r->right),
                halfFloat(r->top, r->bottom), eye, xs, ys);
}

int Model_GetWorldCoord(float sx, float sy, float* out, const MODELRECT* r)
{
    const POV* p = pCurPov;
    if (!Model_IsOrthoView(iLastShow)) {
        // The camera inverse works from offsets to the window's centre, not from window
        // coordinates.
        DRAW_GetXYZ_Pers(sx - halfTrunc(r->left, r->right), sy - halfTrunc(r->top, r->bottom), out);
        out[3] = sx;
        out[4] = sy;
        // The point found is projected again merely to learn its depth; a negative one lies behind
        // the eye and answers 0. The out array needs five floats in these views.
        float probe[5] = {out[0], out[1], out[2], 0, 0}, eye[3];
        Model_GetScreenCoord(probe, eye, r);
        return eye[2] < 0 ? 0 : 1;
    }
    const MODELEXTREMA& c = globalModelExtrema;
    // Undoes orthoProject. With 20 pixels per unit, no pan, the window's middle at 400 and the
    // model's centre at 10, a screen x of 440 gives an offset of 2 and a model x of 12.
    float a = (sx - halfFloat(r->left, r->right) - p->flPanX) / scaleH(p);
    float b = (p->flPanY - sy + halfFloat(r->top, r->bottom)) / scaleV(p);
    // The screen says nothing about depth, so the third coordinate comes from flThirdCote: entry 0
    // for Z, 1 for X and 2 for Y. Opposite views subtract the horizontal offset, as the projection
    // mirrors it.
    switch (iLastShow) {
    case 1: out[0] = c.xCenter + a; out[1] = c.yCenter + b; out[2] = flThirdCote[0]; break;
    case 2: out[0] = flThirdCote[1]; out[1] = c.yCenter + a; out[2] = c.zCenter + b; break;
    case 3: out[0] = c.xCenter + a; out[1] = flThirdCote[2]; out[2] = c.zCenter + b; break;
    case 6: out[0] = c.xCenter - a; out[1] = c.yCenter + b; out[2] = flThirdCote[0]; break;
    case 7: out[0] = flThirdCote[1]; out[1] = c.yCenter - a; out[2] = c.zCenter + b; break;
    default: out[0] = c.xCenter - a; out[1] = flThirdCote[2]; out[2] = c.zCenter + b; break;
    }
    return 1;
}

// The arguments a and b are the screen centre of the view. With camera set, nodes go through eye
// coordinates, depth limits and the cone; without it they are projected flat from the extrema,
// which the camera path does not read. The phases depend on order: eye arrays, eye coordinates,
// screen places, cone marks, then image extremes.
void Model_FillImageStructures(int F, float a, float b, unsigned char camera, const MODELRECT* R,
                               const MODELEXTREMA* extrema)
{
    if (!pLayer)
        return;
    POV* p = pCurPov;
    // 1. Eye-coordinate arrays.
    for (int s = 0; s <= iLastLayer; ++s) {
        if (!visited(s))
            continue;
        LAYER* l = pLayer[s];
        if (camera) {
            // Three floats of 4 bytes per node.
            int need = l->iNbNode * 12;
            if (!l->pEye) {
                if (!AllocPtr2_(&l->pEye, 0, need))
                    continue;
                // New memory holds no coordinates yet, so the calculation is forced. The flag
                // stays on for the rest of the call, and the eye coordinates of the other layers
                // are made again too.
                F |= CALC_EYE;
            } else if (_msize(l->pEye) < need) {
                if (!AllocPtr2_(&l->pEye, -1, need))
                    continue;
                F |= CALC_EYE;
            }
            if (F & CALC_EYE) {
                // Clipped segments belong to the eye coordinates about to be replaced, so they are
                // dropped with them.
                if (l->pClipSeg)
                    AllocPtr2_(&l->pClipSeg, 0, 0);
                l->iNbClipSeg = 0;
            }
        } else {
            // The flat path has no cone, and a mark left by an earlier camera view would still
            // count the layer as cut or out.
            l->wFlags &= uint16_t(~LAYER_VIEWCONEMASK);
            if (l->pEye)
                AllocPtr2_(&l->pEye, 0, 0);
            if (F & CALC_EYE) {
                if (l->pClipSeg)
                    AllocPtr2_(&l->pClipSeg, 0, 0);
                l->iNbClipSeg = 0;
            }
        }
    }
    std::vector<LAYER*> extremesMade;  // the layers whose image extremes were made as their nodes were placed
    // 2. The priority list.
    if (F & CALC_DROPPRIORITY)
        Model_DisposePriorityList();

    if (camera) {
        // The view's rectangle spans the focal length times the tangent on each side of the
        // centre: a focal length of 800, a tangent of 0.5 and a centre at 400 give 0 to 800. The
        // bounds are clamped to the 16-bit range.
        ViewRect2D.top = Math_ClampToInt16(b - p->flFocal * p->flTanV);
        ViewRect2D.left = Math_ClampToInt16(a - p->flFocal * p->flTanH);
        ViewRect2D.bottom = Math_ClampToInt16(b + p->flFocal * p->flTanV);
        ViewRect2D.right = Math_ClampToInt16(a + p->flFocal * p->flTanH);
        const bool perspective = iLastShow == 4;
        const bool parallel = (p->dwFlags & POV_FACADE) != 0;
        // The layers' nodes in pieces, the pieces of every layer worked on several threads at once: the eye
        // coordinates, each piece with its box (the greatest then the least coordinates, a coordinate that is no
        // number passed over), then the screen coordinates of the layers not wholly out of depth.
        std::vector<LAYER*> layers;
        for (int s = 0; s <= iLastLayer; ++s)
            if (visited(s) && pLayer[s]->pEye)
                layers.push_back(pLayer[s]);
        std::vector<NodePiece> pieces;
        if (F & CALC_EYE) {
            const int64_t total = piecesOf(layers, pieces);
            std::vector<std::array<float, 6>> boxes(pieces.size());
            eachPiece(pieces, total, [&](size_t k) {
                const NodePiece& piece = pieces[k];
                const NODE* nodes = piece.layer->pNode;
                float* box = boxes[k].data();
                // Starting from the infinities lets the first real coordinate win both
                // comparisons, while a NaN fails both and changes nothing.
                box[0] = box[1] = box[2] = -INFINITY;
                box[3] = box[4] = box[5] = INFINITY;
                for (int i = piece.begin; i < piece.end; ++i) {
                    float* e = piece.layer->pEye + 3 * i;
                    Pov_ModelToEye(p, nodes[i].x, nodes[i].y, nodes[i].z, e);
                    // Node 0 seeds the layer's box further down. A piece holding nothing else
                    // keeps its infinities, which widen no box.
                    if (i == 0) continue;
                    for (int c = 0; c < 3; ++c) {
                        if (e[c] > box[c]) box[c] = e[c];
                        if (e[c] < box[c + 3]) box[c + 3] = e[c];
                    }
                }
            });
            // Each layer's box is its first node's, which its pieces' boxes widen in their order, as the nodes one
            // by one would.
            size_t k = 0;
            std::vector<LAYER*> seen;
            for (LAYER* l : layers) {
                const float* eye = l->pEye;
                l->eyeBox[0] = l->eyeBox[3] = eye[0];
                l->eyeBox[1] = l->eyeBox[4] = eye[1];
                l->eyeBox[2] = l->eyeBox[5] = eye[2];
                for (; k < pieces.size() && pieces[k].layer == l; ++k)
                    for (int c = 0; c < 3; ++c) {
                        if (boxes[k][size_t(c)] > l->eyeBox[c]) l->eyeBox[c] = boxes[k][size_t(c)];
                        if (boxes[k][size_t(c) + 3] < l->eyeBox[c + 3]) l->eyeBox[c + 3] = boxes[k][size_t(c) + 3];
                    }
                // Entries 0 to 2 of the box are the greatest coordinates, 3 to 5 the least. With
                // near at 1 and far at 100, a layer between depths 120 and 150 is out; a far of 0
                // means no far limit. Such a layer leaves the list, so its nodes keep their
                // previous screen places.
                if (perspective && (l->eyeBox[2] <= p->flNear || (p->flFar != 0 && l->eyeBox[5] >= p->flFar)))
                    l->wFlags = uint16_t((l->wFlags & ~LAYER_VIEWCONEMASK) | LAYER_VIEWCONE_OUT);
                else
                    seen.push_back(l);
            }
            layers.swap(seen);
        }
        // Each piece gathers the screen places of its nodes drawn (and, below, of those left drawn by the cone),
        // from which the layers' image extremes are made.
        const int64_t total = piecesOf(layers, pieces);
        // The pieces vector is refilled below for the partly visible layers, while the boxes in
        // drawn still follow this first division, so a copy is kept.
        const std::vector<NodePiece> placed = pieces;
        std::vector<ImagePlaces> drawn(pieces.size());
        eachPiece(pieces, total, [&](size_t k) {
            const NodePiece& piece = pieces[k];
            NODE* nodes = piece.layer->pNode;
            ImagePlaces box;
            for (int i = piece.begin; i < piece.end; ++i) {
                const float* e = piece.layer->pEye + 3 * i;
                eyeToScreen(p, perspective, parallel, a, b, e, &nodes[i].xs, &nodes[i].ys);
                // Nodes exactly on the near or far limit count as out, and so does a depth of zero
                // or less whatever the near limit.
                bool out = e[2] <= 0 || e[2] <= p->flNear || (p->flFar != 0 && e[2] >= p->flFar);
                if (out) {
                    nodes[i].bFlags |= NODE_NOTDRAWN | NODE_DEPTHOUT;
                } else {
                    // Both marks are cleared, so a node left out by the cone in an earlier pass
                    // starts afresh; the cone test below can set the first one again.
                    nodes[i].bFlags &= uint8_t(~(NODE_NOTDRAWN | NODE_DEPTHOUT));
                    box.add(nodes[i].xs, nodes[i].ys);
                }
            }
            // The box is built in a local variable and stored once, in the slot of its own piece,
            // so the threads need no lock.
            drawn[k] = box;
        });
        // Each layer against the view's cone; the nodes of those partly in it, in pieces on several threads, each
        // out of it marked as not drawn; then the clipped segments of those drawn as lines, a layer a thread.
        std::vector<LAYER*> partly, clipped;
        for (LAYER* l : layers) {
            l->wFlags &= uint16_t(~LAYER_VIEWCONEMASK);
            // The cone applies to the interactive perspective alone; in other views a layer ends
            // this step with no cone mark.
            if (!perspective)
                continue;
            // A result of 0 means wholly inside, with nothing to clip, and 1 wholly outside. Other
            // values mean the layer crosses the border and its nodes must be tested one by one.
            const int cone = Model_LayerInCone(l, &ViewRect2D, a, b);
            if (cone == 0) {
                if (l->pClipSeg)
                    AllocPtr2_(&l->pClipSeg, 0, 0);
                l->iNbClipSeg = 0;
            } else if (cone == 1) {
                l->wFlags |= LAYER_VIEWCONE_OUT;
                l->iNbClipSeg = 0;
            } else {
                l->wFlags |= LAYER_VIEWCONE_PART;
                partly.push_back(l);
            }
        }
        const int64_t inPart = piecesOf(partly, pieces);
        // Bytes are used because a vector of bool packs neighbours into one word, which several
        // threads could not write at the same time.
        std::vector<uint8_t> anyOut(pieces.size(), 0);
        std::vector<ImagePlaces> inCone(pieces.size());
        eachPiece(pieces, inPart, [&](size_t k) {
            const NodePiece& piece = pieces[k];
            ImagePlaces box;
            for (int i = piece.begin; i < piece.end; ++i) {
                NODE& nd = piece.layer->pNode[i];
                if (!Model_NodeInCone(piece.layer->pEye + 3 * i)) {
                    nd.bFlags |= NODE_NOTDRAWN;
                    anyOut[k] = 1;
                } else if (!(nd.bFlags & NODE_NOTDRAWN)) {
                    // A node inside the cone but already out of depth must not widen the box.
                    box.add(nd.xs, nd.ys);
                }
            }
            inCone[k] = box;
        });
        size_t k = 0;
        for (LAYER* l : partly) {
            bool out = false;
            // The loop does not stop at the first piece with a node out: k has to reach the next
            // layer's first piece.
            for (; k < pieces.size() && pieces[k].layer == l; ++k)
                out = out || anyOut[k];
            // The layer test can be broader than the node test. A layer found to have no node
            // outside loses its partial mark and is treated as wholly visible.
            if (!out)
                l->wFlags &= uint16_t(~LAYER_VIEWCONEMASK);
            else if ((F & CALC_CLIPALWAYS) || p->iRenderType == 0)
                clipped.push_back(l);
        }
        Model_ClipLayers(clipped, R);
        // The image extremes of the layers placed: those of their nodes drawn, within the cone for those partly in
        // it (both lists of pieces are in the layers' order).
        size_t first = 0, firstInPart = 0;
        for (LAYER* l : layers) {
            ImagePlaces box;
            // Read after the marks are final, so a layer that has just lost its partial mark takes
            // its box from the first gathering.
            const bool part = (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_PART;
            // Both indices advance over a layer's pieces whether or not the boxes are used,
            // otherwise the next layer would start at the wrong piece.
            for (; first < placed.size() && placed[first].layer == l; ++first)
                if (!part) box.add(drawn[first]);
            for (; firstInPart < pieces.size() && pieces[firstInPart].layer == l; ++firstInPart)
                if (part) box.add(inCone[firstInPart]);
            // The ghost slot is left to the last loop, which makes its extremes separately. An
            // auxiliary layer out of scope is placed but gets no extremes in either spot.
            if (l != pLayer[LAYER_SLOT_GHOST] && LAY_Ok(l)) {
                Model_SetLayerImageExtrema(l, box);
                extremesMade.push_back(l);
            }
        }
    } else {
        float mx = a, my = b;
        for (int s = 0; s <= iLastLayer; ++s) {
            if (!visited(s))
                continue;
            LAYER* l = pLayer[s];
            for (int i = 0; i < l->iNbNode; ++i) {
                NODE* nd = &l->pNode[i];
                // The flat view has no depth limit or cone, so each node is drawn and the mark a
                // camera view may have left is removed.
                orthoProject(iLastShow, *extrema, p, mx, my, nd->x, nd->y, nd->z, &nd->xs, &nd->ys);
                nd->bFlags &= uint8_t(~NODE_NOTDRAWN);
            }
        }
    }
    // Sorted by address for the binary search below, which keeps layers already measured from
    // being measured again.
    std::sort(extremesMade.begin(), extremesMade.end());
    Interactive_RecalculNode();
    for (int s = 0; s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->iNbNode > 0 && (s == LAYER_SLOT_GHOST || LAY_Ok(pLayer[s])) &&
            !std::binary_search(extremesMade.begin(), extremesMade.end(), pLayer[s]))
            Model_CalculLayerImageExtrema(pLayer[s]);
}

void Model_Calcul(int F, const MODELRECT* R)
{
    if (!R || !pCurPov)
        return;
    // Taken once at the start, since the choice between the flat path and the camera path must
    // hold for the whole pass.
    bool ortho = Model_IsOrthoView(iLastShow);
    bool orthoCamera = false;
    // 2. Orthographic views drawn by a renderer go through a camera looking at the model.
    if (ortho && pCurPov->iRenderType != 0) {
        // From here to the end of the placing, pCurPov is the temporary camera. The eye
        // coordinates kept in the layers may come from another one, so they are made again.
        setupOrthoCamera();
        orthoCamera = true;
        F |= CALC_EYE;
    }
    // 3. Fit.
    if (F & (CALC_FITGROUP | CALC_FITSELECTION)) {
        // When both fit flags are given, the selection wins.
        bool sel = (F & CALC_FITSELECTION) != 0;
        // The flat fit works from model sizes, without needing screen places.
        if (ortho && !orthoCamera) {
            float hs, vs, oh = 0, ov = 0;
            bool fit = true;
            if (sel) {
                MODELEXTREMA se;
                Model_CalculSelectionExtrema(&se);
                viewSizes(iLastShow, se, &hs, &vs);
                float mh, mv, sh, sv;
                viewCentres(iLastShow, globalModelExtrema, &mh, &mv);
                viewCentres(iLastShow, se, &sh, &sv);
                // The offset is the one that cancels the selection's distance from the model's
                // centre. In view 1, centres at 10 and 14 give -4, and at 20 pixels per unit a pan
                // of -80, against the +80 that orthoProject computes. Views 6 to 8 mirror the
                // horizontal axis, so the sign turns.
                if (iLastShow == 6 || iLastShow == 7 || iLastShow == 8) {
                    oh = sh - mh;
                    ov = mv - sv;
                } else {
                    oh = mh - sh;
                    ov = mv - sv;
                }
            } else {
                viewSizes(iLastShow, globalModelExtrema, &hs, &vs);
            }
            // A single point has no size to fit; scale and pan stay as they are.
            if (hs == 0 && vs == 0) {
                Sound(1);
                fit = false;
            }
            if (fit) {
                POV* p = pCurPov;
                float w = float(R->right - R->left), h = float(R->bottom - R->top);
                float s;
                if (hs == 0)
                    s = h / (vs * flVPixPerCm * flCurrentModelUnitToCm);
                else {
                    // The smaller of the two scales wins, so both directions fit. An 800 by 600
                    // window and a 10 by 10 extent at 40 pixels per unit give 2 and 1.5, hence
                    // 1.5. A zero width or height is left out of the comparison, which avoids a
                    // division by zero.
                    s = w / (hs * flHPixPerCm * flCurrentModelUnitToCm);
                    if (vs != 0) {
                        float sv2 = h / (vs * flVPixPerCm * flCurrentModelUnitToCm);
                        if (sv2 < s)
                            s = sv2;
                    }
                }
                p->flOrthoScale = s;
                if (sel) {
                    p->flPanX = oh * flHPixPerCm * s * flCurrentModelUnitToCm;
                    p->flPanY = -(ov * flVPixPerCm * s * flCurrentModelUnitToCm);
                } else {
                    // The projection already places the model's centre in the middle of the
                    // window, so a fit of everything needs no pan.
                    p->flPanX = p->flPanY = 0;
                }
            }
        } else {
            MODELRECT box;
            int got = sel ? Model_CalculSelectionImageExtrema(&box) : Model_CalculGroupImageExtrema(&box, R);
            // A box shrunk to one point cannot give a ratio; this test also ensures that at least
            // one of the two sizes divided by below is not zero.
            bool fit = got && !(box.right == box.left && box.bottom == box.top);
            if (!fit) {
                if (!bAutoScale)
                    Pov_Propose(pCurPov, &rectDrawWin);
            } else {
                MODELEXTREMA local;
                if (sel)
                    Model_CalculSelectionExtrema(&local);
                else
                    Model_CalculGroupExtrema(&local);
                float bw = float(box.right - box.left), bh = float(box.bottom - box.top);
                float rw = float(R->right - R->left), rh = float(R->bottom - R->top);
                float ratio;
                // A box of 200 by 100 in a window of 800 by 600 gives 4 and 6, and 4 is used.
                if (bw == 0) ratio = rh / bh;
                else if (bh == 0) ratio = rw / bw;
                else ratio = std::fmin(rw / bw, rh / bh);
                if (orthoCamera) {
                    // The scale and pan are stored in povPers as well, because povOrtho is rebuilt
                    // from it at the next pass and would lose the fit.
                    povPers.flPanX = povPers.flPanY = 0;
                    povPers.flOrthoScale *= ratio;
                    povOrtho.flPanX = povOrtho.flPanY = 0;
                    povOrtho.flOrthoScale = povPers.flOrthoScale;
                    povOrtho.flTargetX = local.xCenter;
                    povOrtho.flTargetY = local.yCenter;
                    povOrtho.flTargetZ = local.zCenter;
                    // Same relation as in setupOrthoCamera; without it the focal length would
                    // still follow the old scale.
                    povOrtho.flFocal = flHPixPerCm * povOrtho.flDistance * povPers.flOrthoScale * flCurrentModelUnitToCm;
                    Pov_Calcul(&povOrtho, POVCALC_EYE);
                } else {
                    float t[3];
                    float cx = (float(box.left) + float(box.right)) * 0.5f;
                    float cy = (float(box.top) + float(box.bottom)) * 0.5f;
                    // Without a new target the pass ends here, before any node is placed.
                    if (!Model_GetNewTarget(cx, cy, t, sel ? 1 : 0, R)) {
                        if (orthoCamera)
                            pCurPov = &povPers;
                        return;
                    }
                    pCurPov->flTargetX = t[0];
                    pCurPov->flTargetY = t[1];
                    pCurPov->flTargetZ = t[2];
                    Pov_Calcul(pCurPov, POVCALC_FROMEYE);
                    // Screen offsets are proportional to the focal length, so this enlarges the
                    // image by the ratio.
                    pCurPov->flFocal *= ratio;
                }
            }
        }
    }
    // 4. The nodes and layers.
    Model_FillImageStructures(F, halfFloat(R->left, R->right), halfFloat(R->top, R->bottom),
                              (!ortho || orthoCamera) ? 1 : 0, R, &globalModelExtrema);
    // 5.
    if (orthoCamera)
        pCurPov = &povPers;
    // 6.
    if (!(F & CALC_NOMATCH))
        DRAW_ResetMatchSystem();
    // The stamp shows the view: it paints again with it.
    if ((F & CALC_EYE) && !(F & CALC_NOSTAMP) && Stamp_IsVisible())
        plat::InvalidateWindow(hwndStamp);
}

// Composes the program's name, the document's file name in parentheses, the view's name and its
// plane. Text longer than the buffer is cut, still with its terminating zero.
void Model_WindowTitleText(char* out, int size)
{
    // Zero stays for an unknown view code, which then gets an empty view name instead of a string
    // lookup.
    int titleString = 0;
    const char* suffix = "";
    switch (iLastShow) {
    case 1: titleString = 70; suffix = " (XY)"; break;
    case 2: titleString = 75; suffix = " (YZ)"; break;
    case 3: titleString = 72; suffix = " (XZ)"; break;
    case 6: titleString = 71; suffix = " (-XY)"; break;
    case 7: titleString = 74; suffix = " (-YZ)"; break;
    case 8: titleString = 73; suffix = " (-XZ)"; break;
    case 4:
        titleString = bFlag[0] == 1 ? 2440 : 76;  // the interactive perspective names itself
        // A perspective has no plane of its own, so it shows the one kept in iLastLastShow, or
        // nothing for another value.
        suffix = iLastLastShow == 0 ? " (XY)" : iLastLastShow == 1 ? " (YZ)" : iLastLastShow == 2 ? " (XZ)" : "";
        break;
    case 9: titleString = 77; break;
    default: break;
    }
    // The name after the last '/' of the path (a name may hold a ':' on this system).
    const char* file = szCurFileName;
    if (const char* slash = std::strrchr(file, '/'))
        file = slash + 1;
    const char* view = titleString ? LS(titleString) : "";
    // A view name that already ends with its plane ("Top (XY)") does not get it twice.
    const size_t viewLength = std::strlen(view), suffixLength = std::strlen(suffix);
    if (suffixLength && viewLength >= suffixLength && std::strcmp(view + viewLength - suffixLength, suffix) == 0)
        suffix = "";
    // The program's texts are Mac Roman; the document's name is the file system's bytes, shown as written.
    std::snprintf(out, size_t(size), "%s (%s) %s%s%s", plat::MacRomanToUtf8(szTitre).c_str(),
                  plat::PathDisplayText(file).c_str(), plat::MacRomanToUtf8(view).c_str(), suffix,
                  File_IsOpenReadOnly() ? " \u2014 Read-Only" : "");
}

void Model_SetWindowTitle()
{
    char text[512];
    Model_WindowTitleText(text, sizeof text);
    // The caption is also set on the frame below, but without a drawing window neither is touched.
    if (!hwndDraw)
        return;
    const std::string title = text;
    plat::SetWindowTitle(hwndDraw, title);
    // Docked, the drawing window is a pane of the main window, whose title is the one the desktop shows.
    HWND frame = DRAW_FrameWindow();
    if (frame && frame != hwndDraw)
        plat::SetWindowTitle(frame, title);
}

namespace {
// Writes the most significant byte first whatever the machine's own order: 258 becomes 0, 0, 1, 2.
// The unsigned copy keeps a negative value's bit pattern through the shifts.
void putBE32(uint8_t* p, int32_t v)
{
    uint32_t u = uint32_t(v);
    p[0] = uint8_t(u >> 24);
    p[1] = uint8_t(u >> 16);
    p[2] = uint8_t(u >> 8);
    p[3] = uint8_t(u);
}
int32_t getBE32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, since a first byte of 128 or more would
    // overflow a signed int.
    return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}
}  // namespace

void Model_WriteCVAR(uint8_t out[kCVARSize])
{
    // Four big-endian integers, in the order Model_ReadCVAR expects: view, current layer's number
    // (0 when there is none), layer scope and world unit.
    putBE32(out, iLastShow);
    putBE32(out + 4, pLayerCur ? pLayerCur->iNum : 0);
    putBE32(out + 8, iLayerAction);
    putBE32(out + 12, iWorldUnitCode);
}

int Model_ReadCVAR(const uint8_t* in, int size, int* outLayerNumber)
{
    // A missing or short record answers 0 and changes no setting.
    if (!in || size < kCVARSize)
        return 0;
    int view = getBE32(in);
    int layer = getBE32(in + 4);
    int scope = getBE32(in + 8);
    int unit = getBE32(in + 12);
    // A view code outside 1 to 9, or 5, which names no view, becomes the XY view.
    if (view < 1 || view > 9 || view == 5)
        view = 1;
    iLastShow = view;
    // An unknown scope keeps the present setting and does not reject the record.
    if (scope == LAYERACTION_GROUP || scope == LAYERACTION_ALL || scope == LAYERACTION_CURRENT)
        iLayerAction = scope;
    // The measures derived from the unit are recalculated only when a valid one has been read.
    if (unit >= 0 && unit <= 13) {
        iWorldUnitCode = unit;
        Metrics_CalculGlobales();
    }
    // The layer's number is handed over unchecked and no layer is made current here; that is left
    // to the caller.
    if (outLayerNumber)
        *outLayerNumber = layer;
    return 1;
}
