/*
 * Turns a run of text into contours, named objects and facets of a layer, and keeps the options of
 * that conversion. Each glyph's outline steps share one OutlineState and append nodes at the
 * layer's end, so a path or a glyph is a run of consecutive node indexes from a remembered first
 * one. Closing a path merges its coinciding ends, makes it an object and enters it in the path
 * system, whose table then feeds the triangulation. That system is global and is cleared before
 * each glyph. The dialog edits a copy of the options, and the stored form has its own fixed
 * layout.
 */
#include "modelling/glyph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "booleans/clipper/bool2d.h"
#include "meshlib/delaunay.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/dialogrun.h"
#include "modelling/paths.h"
#include "panels/grid.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "shell/bigendian.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"

GLYPHVECTORIZER GlyphVectorizer;

// The defaults are the member initialisers of the struct, so a default is changed there.
void GLYPH_CreateConvertor() { GlyphVectorizer = GLYPHVECTORIZER{}; }

namespace {

// What the outline walk carries from step to step.
struct OutlineState {
    float penX, penY;           // the glyph's origin
    // True until the first segment of a path is drawn, so a Move without a segment leaves no node.
    bool newPath;
    int32_t curveMode, pointsPerCurve;
    bool reverse;
    LAYER* layer;
    int glyphFirst;             // the layer's node count when the glyph began
    int pathFirst;              // the first node of the current path
    int pathsClosed;            // paths closed in this glyph
    // One character and its terminator: the state is created zeroed, which leaves name[1] at 0.
    char name[2];               // the glyph's character
};

// A point of the outline, relative to the pen, as a node of the view's plane.
void addNode(OutlineState& s, double px, double py)
{
    float p[3];
    p[XX] = float(s.penX + px);
    // Text y runs down, so the sign is turned here and nowhere else: with penY 10 and py -4 the
    // node's y is -(10 - 4) = -6.
    p[YY] = float(-(s.penY + py));
    p[ZZ] = flThirdCote[std::clamp(Model_PlaneIndexOfView(iLastShow), 0, 2)];
    Node_AddLone(s.layer, p[0], p[1], p[2], 0);
}

// A node joined to the one before it.
void addLinked(OutlineState& s, double px, double py)
{
    addNode(s, px, py);
    // The count is read after the addition: the new node is n - 1 and its predecessor n - 2, so
    // nothing else may add nodes to the layer while a path is being walked.
    const int n = s.layer->iNbNode;
    if (n >= 2)
        Vector_Add(s.layer, n - 2, n - 1, 0, nullptr, 0, 0);
}

// Adds the path's starting node just before its first segment and does nothing for the later ones.
// addLinked depends on it, since it joins to whatever node comes last in the layer.
void startIfNew(OutlineState& s, const plat::PointF& p0)
{
    if (!s.newPath)
        return;
    s.newPath = false;
    addNode(s, p0.x, p0.y);
}

void newPath(OutlineState& s)
{
    s.newPath = true;
    s.pathFirst = s.layer->iNbNode;
}

void line(OutlineState& s, const plat::PointF& p1, const plat::PointF& p2)
{
    // Tested before the start node is made, so a path of nothing but empty segments stays without
    // nodes and closePath makes no object of it.
    if (p1.x == p2.x && p1.y == p2.y)
        return;  // a segment of no length
    startIfNew(s, p1);
    addLinked(s, p2.x, p2.y);
}

void curve(OutlineState& s, const plat::PointF& p0, const plat::PointF& c, const plat::PointF& p2)
{
    if (s.curveMode == 1 || s.curveMode == 2) {
        // At least one step, since 1 is divided by the count below.
        const int n = std::max(1, s.pointsPerCurve);
        startIfNew(s, p0);
        Node_AddNb(s.layer, n);
        Vector_AddNb(s.layer, n);
        const double step = 1.0 / n;
        // Starts one step in, because p0 is already the path's last node. With the 5 or 3 points
        // the options allow, the summed t ends at exactly 1, where u is 0 and the last node falls
        // on p2.
        for (double t = step; t <= 1.0; t += step) {
            const double u = 1 - t;
            // A point on each leg of the control polygon, then a point between those two. For p0
            // (0,0), c (1,2), p2 (2,0) and t 0.5 they are (0.5,1) and (1.5,1), which gives the
            // node (1,1).
            const float ax = float(c.x * t + p0.x * u), ay = float(c.y * t + p0.y * u);
            const float bx = float(p2.x * t + c.x * u), by = float(p2.y * t + c.y * u);
            addLinked(s, float(ax * u + bx * t), float(ay * u + by * t));
        }
    } else if (s.curveMode == 3) {
        startIfNew(s, p0);
        addLinked(s, c.x, c.y);
        addLinked(s, p2.x, p2.y);
    }
}

// A new list of consecutive node indexes which the caller owns, or null for an empty range or a
// failed allocation. First 10 and count 3 give 10, 11, 12, or 12, 11, 10 reversed.
int32_t* nodeRange(int first, int count, bool reverse)
{
    int32_t* list = nullptr;
    if (count <= 0 || !AllocPtr2_(&list, 0, count * 4))
        return nullptr;
    for (int k = 0; k < count; ++k)
        list[k] = reverse ? first + count - 1 - k : first + k;
    return list;
}

void addNamedObject(LAYER* layer, const char* format, const char* name, int first, int count, bool reverse)
{
    // "Glyph-" with one character and the terminator takes 8 of the 10 bytes; snprintf cuts
    // anything longer.
    char text[10];
    std::snprintf(text, sizeof text, format, name);
    // The object takes the list over when it is added; it is freed here only when the addition
    // fails.
    if (int32_t* list = nodeRange(first, count, reverse))
        if (!Object_AddToLayer(layer, text, list, count, 0, 0))
            AllocPtr2_(&list, 0, 0);
}

void closePath(OutlineState& s)
{
    s.newPath = true;
    ++s.pathsClosed;
    LAYER* l = s.layer;
    // Nothing was drawn since the Move, so there is neither an object nor a path to make.
    if (l->iNbNode <= s.pathFirst)
        return;
    addNamedObject(l, "Path-%s", s.name, s.pathFirst, l->iNbNode - s.pathFirst, s.reverse);
    // The outline's last segment ends on its first point: the two nodes become one.
    Model_OptimizeObject(l->iNbObject - 1, l);
    // Counted again because the merge above may have taken nodes out of the range.
    const int count = l->iNbNode - s.pathFirst;
    // The path system gets a list of its own, since the object owns the other one. It is in
    // drawing order whatever the reverse option says, and is freed here only if it is refused.
    if (int32_t* list = nodeRange(s.pathFirst, count, false))
        if (!AFG_AddPNumNodeAsPath(list, count, l))
            AllocPtr2_(&list, 0, 0);
}

void selectRange(LAYER* layer, int first)
{
    Node_SelectionFree(layer);
    for (int n = first; n < layer->iNbNode; ++n)
        Selection_AddNode(layer, n, 0, 0, 0);
}

// The layer's selected nodes closer than the tolerance merged (this layer only).
void optimiseSelected(LAYER* layer, float tolerance)
{
    std::vector<int32_t> map(size_t(std::max(1, layer->iNbNode)));
    Model_OptimizeALayerSelection(layer, map.data(), tolerance, nullptr, nullptr);
}

}  // namespace

void AFG_MakeGlyphFacetUsingTriangulation(PATHENTRY* table, int count, LAYER* layer)
{
    if (!table || count <= 0 || !layer)
        return;
    // Nodes from here on are triangle corners, which lets the merge below leave the contours' own
    // nodes alone.
    const int firstNew = layer->iNbNode;
    CLIPPOLYGON set{0, nullptr, nullptr};
    double depth = 0;
    for (int p = 0; p < count; ++p) {
        CLIPVERTEX* v = CSG_MakeNodeListFromPNodes(layer, table[p].pNodeList, table[p].iNbNode, &depth);
        if (!v)
            continue;
        CLIPCONTOUR contour{table[p].iNbNode, v};
        // The hole flag comes from the state in the path table, so the hierarchy must have been
        // built before this call.
        poly_add_contour(&set, &contour, table[p].iState == PATH_HOLE ? 1 : 0);
        AllocPtr2_(&v, 0, 0);
    }
    int outer = 0;
    CSG_BooleanPolyHasHoles(&set, nullptr, &outer, nullptr);
    // The number of outer contours picks the method: one goes to the triangulation, several to the
    // strips, and none gives no facets.
    if (outer == 1) {
        TRIANGLELIST* list = ConstraintDelaunay(&set);
        for (int t = 0; list && t < list->count; ++t) {
            CLIPVERTEX corners[3];
            for (int k = 0; k < 3; ++k)
                TriangleList_GetCorner(list, 3 * t + k, &corners[k].x, &corners[k].y);
            const int base = layer->iNbNode;
            CSG_BooleanPolyNodeAdd(layer, corners, 3, depth, 1);
            // A facet is made only if all three corners were added, since it names them as base,
            // base + 1 and base + 2.
            if (layer->iNbNode - base == 3)
                Facet_Add(layer, 0, 0, 3, uint32_t(base), uint32_t(base + 1), uint32_t(base + 2), 0, nullptr, 0, 0);
        }
        std::free(list);
    } else if (outer > 1) {
        CLIPSTRIPS strips{0, nullptr};
        poly_get_facets(&set, &strips);
        CSG_BooleanPolyStripFacets(layer, &strips, depth);
        poly_dispose_groups(&strips);
        // The strips' triangles merged back into larger facets, once their corners are shared nodes.
        selectRange(layer, firstNew);
        optimiseSelected(layer, 1e-5f);
        // Selected afresh because the merge may have removed nodes and so changed which indexes
        // the range covers.
        selectRange(layer, firstNew);
        if (Facet_SelectionCreateWithNodeSelectionForLayer(layer)) {
            FacetMerge_MakeFacetEdges();
            FacetMerge_MergeFacetsOfSelection(0, 1, 1, 1e-5, 0);
        }
        Facet_SelectionFree(layer);
    }
    poly_free_polygon(&set);
}

bool GLYPH_ConvertStringTo3D(const char* text, LAYER* layer, const std::string& family, int32_t size, float x,
                             float y, const GLYPHVECTORIZER& options)
{
    if (!text || !*text || !layer)
        return true;
    std::u16string unicode;
    // Each byte gives exactly one UTF-16 unit, so a glyph's character index in the Unicode string
    // is also its index in text.
    for (const char* c = text; *c; ++c)
        unicode.push_back(char16_t(plat::MacRomanToUnicode(uint8_t(*c))));
    std::vector<plat::GlyphOutline> glyphs;
    // The size is 16.16 fixed point: 786432 / 65536 is 12.0. A failure here leaves the layer
    // untouched.
    if (!plat::TextGlyphOutlines(unicode, family, size / 65536.0, &glyphs))
        return false;
    Model_InitXYZ();
    const int length = int(unicode.size());
    for (const plat::GlyphOutline& g : glyphs) {
        OutlineState s{};
        // Named after the character the glyph shows (never past the text's end).
        s.name[0] = g.character >= 0 && g.character < length ? text[g.character] : '?';
        s.penX = float(x + g.origin.x), s.penY = float(y + g.origin.y);
        s.newPath = true;
        s.curveMode = options.iCurveMode, s.pointsPerCurve = options.iPointsPerCurve;
        s.reverse = options.bReverse != 0;
        s.layer = layer;
        s.glyphFirst = s.pathFirst = layer->iNbNode;
        // Without this the contours of the previous glyph would still be in the table and be
        // sorted and filled again with this one's.
        AFG_ClearPathSystem();
        AFG_InitPathSystem();
        plat::PointF at{0, 0};
        for (const plat::OutlineElement& e : g.elements) {
            switch (e.step) {
            case plat::OutlineStep::Move: newPath(s), at = e.to; break;
            case plat::OutlineStep::Line: line(s, at, e.to), at = e.to; break;
            case plat::OutlineStep::Quad: curve(s, at, e.control, e.to), at = e.to; break;
            case plat::OutlineStep::Close: closePath(s); break;
            }
        }
        if (layer->iNbNode <= s.glyphFirst)
            continue;  // a space, or a glyph without an outline
        // A letter "l" of one contour stays a lone path object; an "i", with its dot, also gets an
        // object over both contours.
        if (s.pathsClosed >= 2)
            addNamedObject(layer, "Glyph-%s", s.name, s.glyphFirst, layer->iNbNode - s.glyphFirst, false);
        AFG_BuildPathHierarchy(layer);
        Node_SelectionFree(layer);
        if (options.bFacets)
            AFG_MakeGlyphFacetUsingTriangulation(pPathTable, iNbPath, layer);
        // Joins the facet corners to the contour nodes they coincide with. The selection starts at
        // the glyph's first node, so earlier glyphs and the rest of the layer are not merged.
        selectRange(layer, s.glyphFirst);
        optimiseSelected(layer, 0.001f);
    }
    AFG_ClearPathSystem();
    return true;
}

// ---- The options dialog: 'GFct' the facets, 'GFin' the curve mode.

namespace {

plat::OSStatus glyphHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND w = plat::GetControlWindow(DialogRun_Control(e));
    auto* copy = static_cast<GLYPHVECTORIZER*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigOK) {
        copy->bFacets = Button_GetCheckCtl(GrabCRef(w, plat::FourCC("GFct"), 0)) == 1 ? 1 : 0;
        // Clamped so that an unexpected control value still gives a mode that GLYPH_Load accepts.
        copy->iCurveMode = std::clamp(int(UTIL_GetValueCtrl(GrabCRef(w, plat::FourCC("GFin"), 0))), 1, 3);
        // The point count follows from the mode, and GLYPH_Load refuses any other pairing, so the
        // two places must change together.
        copy->iPointsPerCurve = copy->iCurveMode == 1 ? 5 : 3;
        UTIL_EndModalDialog(w, 1);
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(w, 2);
    }
    return plat::noErr;
}

}  // namespace

// A missing record or a dialog that can't be loaded answers 2, like Cancel, with the options
// unchanged.
int GLYPH_VectorizeOptions(GLYPHVECTORIZER* options)
{
    HWND w = nullptr;
    if (!options || !UTIL_GetDialogFromNIB("VRKNib_Glyphes", "Glyphes", &w))
        return 2;
    GLYPHVECTORIZER copy = *options;
    Button_SetCheckCtl(GrabCRef(w, plat::FourCC("GFct"), 0), copy.bFacets ? 1 : 0);
    UTIL_SetValueCtrl(GrabCRef(w, plat::FourCC("GFin"), 0), std::clamp(int(copy.iCurveMode), 1, 3));
    const int result = DialogRun_Modal(w, glyphHandler, &copy, nullptr, false);
    if (result == 1)
        *options = copy;
    return result;
}

void GLYPH_Store(const GLYPHVECTORIZER& o, uint8_t out[kGlyphVectorizerStoredSize])
{
    // Bytes 5 to 7 belong to no field; clearing them first makes equal options give equal bytes.
    std::fill(out, out + kGlyphVectorizerStoredSize, uint8_t(0));
    out[0] = o.unused0, out[1] = o.bFacets, out[2] = o.bReverse, out[3] = o.unused3, out[4] = o.bOptimize;
    BE_Put32(out + 8, uint32_t(o.iCurveMode));
    BE_Put32(out + 12, uint32_t(o.iPointsPerCurve));
    BE_Put32(out + 16, uint32_t(o.unused16));
    BE_PutFloat(out + 20, o.unused20);
}

bool GLYPH_Load(GLYPHVECTORIZER* options, const uint8_t* in, int size)
{
    if (!options || !in || size != kGlyphVectorizerStoredSize)
        return false;
    // Read into a local record, so that a refused one leaves the caller's options as they were.
    GLYPHVECTORIZER o;
    o.unused0 = in[0], o.bFacets = in[1], o.bReverse = in[2], o.unused3 = in[3], o.bOptimize = in[4];
    o.iCurveMode = int32_t(BE_Get32(in + 8));
    o.iPointsPerCurve = int32_t(BE_Get32(in + 12));
    o.unused16 = int32_t(BE_Get32(in + 16));
    o.unused20 = BE_GetFloat(in + 20);
    // The dialog's values only: a flag is 0 or 1, the mode 1 to 3 with its own number of points.
    if (o.bFacets > 1 || o.bReverse > 1 || o.bOptimize > 1 || o.iCurveMode < 1 || o.iCurveMode > 3 ||
        o.iPointsPerCurve != (o.iCurveMode == 1 ? 5 : 3))
        return false;
    *options = o;
    return true;
}
