/*
 * Checks the layers of a model for broken data (counts that disagree with their blocks, bad node
 * indices, flat or unsplittable facets) and repairs them on request. The dialog turns its boxes
 * into a mask of CHECK_ bits, and Model_CheckAndRepareDataBase runs the chosen steps on each layer
 * in scope, ORing their results. Findings go through Model_ReportFindingText to an alert, the
 * notebook or both. Facets that fail the triangulation or planarity check become marker objects
 * built from the layer's selection, so the selection has to be empty beforehand. Undo is recorded
 * before a layer is touched and settled once the run is over.
 */
#include "view/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "documents/filestate.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetsplit.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "modelling/polygon.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "view/extrema.h"
#include "view/names.h"
#include "view/objcheck.h"
#include "view/optimize.h"
#include "view/selection.h"
#include "view/undo.h"
#include "drawing/drawwin.h"
#include "drawing/linetype.h"
#include "platform/interface.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// Name of the data field that makes an object a marker. Markers are recognised by this field, so
// with another key the ones already made would no longer be found or deleted.
const char* const kCheckMarkerKey = "ModelCheckMarker";

namespace {

std::string Num(long v) { return std::to_string(v); }

void Report(const char* text, int a, int n) { Model_ReportFinding(text, a, n); }

void Status(const char* text) { SBAR_Action(SBAR_SETTEXT, 3, text, 0, nullptr, 0, nullptr); }

void Append(const std::string& textUtf8) { NoteBook_DisplayUtf8Text(NoteBook.hwndBar, textUtf8, 1, 1); }

// Whole elements that fit in the block, taken from its size in bytes; a null block counts as 0. A
// block of 40 bytes with 12-byte elements gives 3, the remainder being dropped.
template <typename T>
int Capacity(const T* block)
{
    return block ? _msize(block) / int(sizeof(T)) : 0;
}

// True when the facet has a node list, at least three nodes and indices below the layer's node
// count. It says nothing of repeated nodes or of the shape, which the degenerate checks look at.
bool FacetIndicesValid(const LAYER* layer, const FACET* f)
{
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    if (!w || n < 3)
        return false;
    // The mask takes off the flag bits that share the word with the index. The result is unsigned,
    // so no test for negative values is needed, and widening to 64 bits keeps the comparison with
    // the signed count exact.
    for (int k = 0; k < n; ++k)
        if (int64_t(w[k] & NODEWORD_INDEX) >= layer->iNbNode)
            return false;
    return true;
}

// Plain node numbers in the facet's own order, without the flag bits. The word list is not tested
// for null here, so callers first pass the facet through FacetIndicesValid.
std::vector<int32_t> FacetNodes(const FACET* f)
{
    std::vector<int32_t> nodes;
    const uint32_t* w = FACET_NodeWords(f);
    for (int k = 0; k < FACET_NodeCount(f); ++k)
        nodes.push_back(int32_t(w[k] & NODEWORD_INDEX));
    return nodes;
}

// An object is a marker if its data holds the marker field; the field's value is not looked at.
bool IsMarker(OBJECT* o)
{
    int16_t type = 1;
    return o->pData && ObjectDataBase_GetFieldData(&o->pData, kCheckMarkerKey, &type, nullptr, nullptr, nullptr, 0,
                                                   nullptr) == DB_OK;
}

// Turns the layer's current node selection into an object carrying the marker field. With nothing
// selected, or no memory for the list, no object is made and nothing is reported.
void MakeMarker(LAYER* layer, const char* name)
{
    if (layer->selNode.iNb <= 0)
        return;
    // The object gets a copy of the list, because MarkFacets frees the selection right after and
    // fills it again for the next facet.
    int32_t* nodes = static_cast<int32_t*>(CloneMemoryBlock(layer->selNode.pList, layer->selNode.iNb * 4));
    if (!nodes)
        return;
    OBJECT* o = Object_Add(layer, name, nodes, layer->selNode.iNb, 0, 0, 0, 0);
    if (o) {
        // Without this field the object would pass for one of the user's own and stay in the model
        // at the next run.
        const int32_t one = 1;
        ObjectDataBase_CreateField(&o->pData, kCheckMarkerKey, DBTYPE_INT32, &one, 4);
    }
}

// The markers of an earlier run with that root name: the root object and the markers whose nodes all lie in
// it (those the hierarchy places under it, and those over the same nodes). Objects that are not markers stay,
// whatever their names.
void DeleteEarlierMarkers(LAYER* layer, const char* rootName)
{
    int index = -1;
    if (!Object_DoesRootNamedObjectExist(rootName, layer->pObject, layer->iNbObject, &index))
        return;
    // An object of the user's that happens to bear the root name ends the search here, and nothing
    // is deleted.
    if (!IsMarker(&layer->pObject[index]))
        return;
    // One byte per node of the layer, set for the nodes of the root. It is filled before the first
    // deletion, since the root pointer must not be used once objects start to go.
    std::vector<uint8_t> inRoot(size_t(std::max(layer->iNbNode, 1)), 0);
    const OBJECT* root = &layer->pObject[index];
    for (int k = 0; k < root->iNbNode; ++k)
        if (root->pNodeList[k] >= 0 && root->pNodeList[k] < layer->iNbNode)
            inRoot[size_t(root->pNodeList[k])] = 1;
    // Going down keeps the indices still to be visited valid while objects are removed. The root
    // goes in this same loop, as its nodes all lie in its own set.
    for (int i = layer->iNbObject - 1; i >= 0; --i) {
        OBJECT* o = &layer->pObject[i];
        if (!IsMarker(o))
            continue;
        // A marker without nodes does not count as inside and stays. With root nodes 4, 5, 6 and
        // 7, a marker over 4, 5, 6 is deleted, while one over 6, 7, 8 is kept because of node 8.
        bool inside = o->iNbNode > 0;
        for (int k = 0; k < o->iNbNode && inside; ++k)
            inside = o->pNodeList[k] >= 0 && o->pNodeList[k] < layer->iNbNode && inRoot[size_t(o->pNodeList[k])];
        if (inside)
            Object_Delete(layer, i);
    }
}

// One marker per facet and one over all of them, as the triangulation and planarity checks leave them.
void MarkFacets(LAYER* layer, const std::vector<int>& facets, const char* oneName, const char* allFormat)
{
    // The count is part of the name: three facets give "All 3 Bad Facets", and the earlier root is
    // looked up under that full name.
    char all[64];
    std::snprintf(all, sizeof all, allFormat, int(facets.size()));
    DeleteEarlierMarkers(layer, all);
    // The selection is freed after each marker so that the next one holds the nodes of its own
    // facet alone. Anything selected on entry would end up in the first marker.
    for (int f : facets) {
        Facet_AddToSelection(layer, f, 1, 0, 0, nullptr);
        MakeMarker(layer, oneName);
        Selection_Free(layer);
    }
    // The facets are selected together for the last marker and stay selected on return, which
    // shows the user where they are.
    for (int f : facets)
        Facet_AddToSelection(layer, f, 1, 0, 0, nullptr);
    MakeMarker(layer, all);
}

// Tells the user how many facets failed and in which layer; secondText is the string that says
// which check they failed. The alert and the notebook get the same sentences with different line
// breaks, hence two separate calls.
void ReportBadFacets(const LAYER* layer, size_t count, int secondText, int a, int n)
{
    if (!(a || n))
        return;
    std::string head = UTIL_ShownParamTextWithCR(LS(807), {Num(long(count)), LAY_NameUtf8(layer)});
    // These strings are stored in Mac Roman and must be converted before they are joined to the
    // heading, which is UTF-8 already.
    const std::string t1 = UTIL_MacRomanToUtf8(LS(secondText)), t2 = UTIL_MacRomanToUtf8(LS(809)),
                      t3 = UTIL_MacRomanToUtf8(LS(810));
    if (a)
        GeneralErrorText(head + "\n" + t1 + "\n\n" + t2 + "\n\n" + t3);
    if (n)
        Model_ReportFindingText(head + " " + t1 + "\n" + t2 + "\n" + t3, 0, 1);
}

}  // namespace

// Sets the whole text style of the notebook: font, size, black, not bold. It is the state that the
// red style is laid over and that reports return to.
void Model_SetNoteBookStyle_Normal()
{
    CALEPIN_RUNSTYLE& s = NoteBook.style;
    static const char font[] = "Monaco";
    // The font name is a Pascal string: the length comes first, here 6, then the letters without a
    // terminating zero.
    s.fontName[0] = uint8_t(sizeof font - 1);
    std::memcpy(s.fontName + 1, font, sizeof font - 1);
    // The size is fixed point with 16 fractional bits, so 12 points are stored as 786432.
    s.fontSize = 12 << 16;
    s.textColor[0] = s.textColor[1] = s.textColor[2] = 0;
    s.bold = 0;
    NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    NoteBook_SetCurrentTextStyleFont(NoteBook.hwndBar);
}

// Changes weight and colour only; font and size stay as Model_SetNoteBookStyle_Normal left them.
void Model_SetNoteBookStyle_REDBOLD()
{
    CALEPIN_RUNSTYLE& s = NoteBook.style;
    s.bold = 1;
    s.textColor[0] = 0xffff;
    s.textColor[1] = s.textColor[2] = 0;
    NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
}

void Model_ReportFinding(const char* text, int alert, int notebook)
{
    Model_ReportFindingText(UTIL_MacRomanToUtf8(text), alert, notebook);
}

void Model_ReportFindingOf(int number, const std::vector<std::string>& texts, int alert, int notebook)
{
    Model_ReportFindingText(UTIL_ShownParamTextWithCR(LS(number), texts), alert, notebook);
}

// Takes UTF-8 text. The two outputs are independent of each other, and with both flags at 0
// nothing happens.
void Model_ReportFindingText(const std::string& text, int alert, int notebook)
{
    if (alert)
        GeneralErrorText(text);
    if (notebook) {
        // Red is set for this text alone; without the return to normal, later progress lines would
        // come out red too.
        Model_SetNoteBookStyle_REDBOLD();
        Append(text);
        Model_SetNoteBookStyle_Normal();
    }
}

// Scope 2 takes the visible layers and 3 the current one; other values take each layer that
// exists. A null layer is out of scope whatever the value.
bool Model_LayerInCheckScope(const LAYER* layer, int scope)
{
    if (!layer)
        return false;
    if (scope == 2)
        return layer->wFlags & LAYER_VISIBLE;
    if (scope == 3)
        return layer == pLayerCur;
    return true;
}

// Returns 1 when a value was out of range, repaired or not. The colour is compared as unsigned, so
// a negative index is caught as well: -1 reads as 4294967295.
int Model_CheckLayerRoot(LAYER* layer, int repair, int a, int n)
{
    // A line type past the line types becomes the last one, a colour index past the palette 0; an analysis
    // without repair only reports them, so that it changes nothing the undo step of a repair would not hold.
    const bool lineType = layer->iLineType > iNbLineStyle, colour = uint32_t(layer->iColor) >= 256;
    if (!lineType && !colour)
        return 0;
    if (repair && lineType)
        layer->iLineType = iNbLineStyle;
    if (repair && colour)
        layer->iColor = 0;
    if (a || n)
        Model_ReportFindingOf(796, {LAY_NameUtf8(layer)}, a, n);
    return 1;
}

int Model_CheckNodes(LAYER* layer, int repair, int a, int n) { return Model_CheckNodes(layer, repair, a, n, nullptr); }

// Returns 1 only for a node count that disagrees with its block, which makes the caller leave the
// layer. Nodes that are not numbers are handed back through notNumbers instead, so that the other
// checks still run.
int Model_CheckNodes(LAYER* layer, int repair, int a, int n, int* notNumbers)
{
    // Cleared before the first return, so the caller can read it whatever happens.
    if (notNumbers)
        *notNumbers = 0;
    if (!layer->pNode)
        return 0;
    const int capacity = Capacity(layer->pNode);
    if (layer->iNbNode != capacity && (a || n)) {
        Model_ReportFindingOf(795, {LAY_NameUtf8(layer)}, a, n);
        return 1;
    }
    if (layer->iNbNode <= 0)
        return 0;
    // A mismatch gets this far when neither output is wanted; the smaller number keeps the loop
    // within both the block and the count.
    const int count = std::min(layer->iNbNode, capacity);
    int subnormal = 0, nanNodes = 0;
    for (int i = 0; i < count; ++i) {
        NODE& p = layer->pNode[i];
        // Kept per node, not per coordinate: a node with three bad coordinates counts once in the
        // report.
        bool nan = false;
        for (float* c : {&p.x, &p.y, &p.z}) {
            const int kind = std::fpclassify(*c);
            if (kind == FP_SUBNORMAL) {
                ++subnormal;
                if (repair)
                    *c = 0;
            } else if (kind == FP_NAN) {
                nan = true;
                if (repair)
                    *c = 0;
            }
        }
        nanNodes += nan;
    }
    if (notNumbers)
        *notNumbers = nanNodes;
    // Subnormal values are told in the normal style, in the notebook alone, and do not count as a
    // fault in the result.
    if (subnormal && n) {
        Model_SetNoteBookStyle_Normal();
        Append(std::to_string(subnormal) + " SubNormal FP values in layer " + LAY_NameUtf8(layer) +
               " - Not an error - Set to 0 ");
    }
    if (nanNodes) {
        // Setting coordinates to 0 moves the node, so the extents computed from the old values
        // have to be made again.
        if (repair)
            Model_CalculLayerExtrema(layer);
        if (a || n)
            Model_ReportFindingOf(797, {Num(nanNodes), LAY_NameUtf8(layer)}, a, n);
    }
    return 0;
}

// Works in a fixed order: first count against block, then the ends of each vector, then removal,
// then pen and line type. Returns 1 if the count or an end was wrong, even when that has been put
// right.
int Model_CheckVectors(LAYER* layer, int repair, int a, int n)
{
    if (layer->iNbVector <= 0 && !layer->pVector)
        return 0;
    int fault = 0;
    const int capacity = Capacity(layer->pVector);
    // The smaller side wins. Count 10 in a block for 12 shrinks the block to 10; count 12 in a
    // block for 10 lowers the count to 10.
    if (capacity > layer->iNbVector) {
        if (a || n)
            Model_ReportFindingOf(798, {LAY_NameUtf8(layer), Num(layer->iNbVector), Num(capacity)}, a, n);
        if (repair) {
            if (layer->iNbVector <= 0) {
                AllocPtr2_(&layer->pVector, 0, 0);
                layer->iNbVector = 0;
            } else {
                AllocPtr2_(&layer->pVector, -1, layer->iNbVector * int(sizeof(VECTOR)));
            }
        }
        fault = 1;
    } else if (layer->iNbVector > capacity) {
        if (a || n)
            Model_ReportFindingOf(799, {LAY_NameUtf8(layer), Num(layer->iNbVector), Num(capacity)}, a, n);
        if (repair)
            layer->iNbVector = capacity;
        fault = 1;
    }
    // The capacity is read again because the block may have been resized just above. In an
    // analysis the mismatch is still there, so the minimum is what keeps the loop inside the
    // block.
    const int count = std::min(layer->iNbVector, Capacity(layer->pVector));
    std::vector<uint8_t> bad(size_t(std::max(count, 0)), 0);
    for (int i = 0; i < count; ++i) {
        VECTOR& v = layer->pVector[i];
        // Both ends must lie from 0 to the node count less one; a vector from a node to itself has
        // no length and is marked as well.
        const bool outside = v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= layer->iNbNode || v.iNode2 >= layer->iNbNode;
        if (outside || v.iNode1 == v.iNode2) {
            bad[size_t(i)] = 1;
            fault = 1;
            if (!outside && (a || n))
                Model_ReportFindingOf(800, {LAY_NameUtf8(layer), Num(v.iNode1), Num(v.iNode2)}, a, n);
        } else if (repair && v.iNode1 > v.iNode2) {
            // Stores the lower node first, so 7-3 becomes 3-7. This is a matter of form and not
            // counted as a fault.
            std::swap(v.iNode1, v.iNode2);
        }
    }
    if (repair && fault && count > 0) {
        // Moves the good vectors down in place and keeps their order: with the second and fourth
        // of four marked, the first and third end up at 0 and 1 and kept is 2. If the fault was
        // only in the count, kept equals count and nothing is resized.
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (!bad[size_t(i)])
                layer->pVector[kept++] = layer->pVector[i];
        if (kept != count) {
            if (kept == 0)
                AllocPtr2_(&layer->pVector, 0, 0);
            else
                AllocPtr2_(&layer->pVector, -1, kept * int(sizeof(VECTOR)));
            layer->iNbVector = kept;
            layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
        }
    }
    // In both modes, an explicit pen past the user pens becomes the last pen, an explicit line type past the
    // line types the last line type.
    const int pens = tabUserPens.iNb;
    // Count and block may both have changed during removal, so the limit is worked out afresh.
    const int kept = std::min(layer->iNbVector, Capacity(layer->pVector));
    for (int i = 0; i < kept; ++i) {
        uint32_t& style = layer->pVector[i].dwStyle;
        if (!(style & VEC_EXPLICIT))
            continue;
        // Pens are numbered from 0, so an index equal to the number of pens is already too high:
        // with 5 pens, pen 9 becomes 4. The double remainder keeps the result between 0 and 15
        // even if there are no pens, where -1 turns into 15.
        if (int((style & VEC_PENMASK) >> 24) >= pens)
            style = (style & ~VEC_PENMASK) | (uint32_t(((pens - 1) % 16 + 16) % 16) << 24);
        // Unlike a pen, a line type equal to iNbLineStyle is still valid, hence the strict
        // comparison. The replacement is held at 0 or above and cut to eight bits so that it
        // cannot spill into the pen bits.
        if (int((style & VEC_LINETYPEMASK) >> 16) > iNbLineStyle)
            style = (style & ~VEC_LINETYPEMASK) | ((uint32_t(std::max(iNbLineStyle, 0)) & 0xff) << 16);
    }
    return fault;
}

// Brings count and block into line as the vector check does, then tests the nodes of each facet.
// Returns 1 for a fault found, also when it was repaired.
int Model_CheckFacets(LAYER* layer, int repair, int a, int n)
{
    if (layer->iNbFacet <= 0 && !layer->pFacet)
        return 0;
    // A count without a block leaves nothing to scan, so the repair is to set the count to 0 and
    // stop here.
    if (!layer->pFacet) {
        if (a || n)
            Report(ParamTextWithCR(LS(802), Num(layer->iNbFacet).c_str()), a, n);
        if (repair)
            layer->iNbFacet = 0;
        return 1;
    }
    int fault = 0;
    const int capacity = Capacity(layer->pFacet);
    if (capacity > layer->iNbFacet) {
        if (a || n)
            Model_ReportFindingOf(803, {LAY_NameUtf8(layer), Num(layer->iNbFacet), Num(capacity)}, a, n);
        if (repair) {
            if (layer->iNbFacet <= 0) {
                AllocPtr2_(&layer->pFacet, 0, 0);
                layer->iNbFacet = 0;
                Facet_DropSidesFrom(layer, 0);
            } else {
                AllocPtr2_(&layer->pFacet, -1, layer->iNbFacet * int(sizeof(FACET)));
            }
        }
        fault = 1;
    } else if (layer->iNbFacet > capacity) {
        if (a || n)
            Model_ReportFindingOf(804, {LAY_NameUtf8(layer), Num(layer->iNbFacet), Num(capacity)}, a, n);
        if (repair) {
            layer->iNbFacet = capacity;
            // Cutting the count takes facets away, so the sides belonging to indices from the new
            // count on have to go with them.
            Facet_DropSidesFrom(layer, capacity);
        }
        fault = 1;
    }
    int count = std::min(layer->iNbFacet, Capacity(layer->pFacet));
    std::vector<uint8_t> bad(size_t(std::max(count, 0)), 0);
    for (int i = 0; i < count; ++i) {
        FACET* f = &layer->pFacet[i];
        // A polygon of four nodes or fewer is held inline.
        if ((f->wFlags & FACET_POLYGON) && f->poly.pNodeList && f->poly.iNbNode >= 3 && f->poly.iNbNode <= 4 &&
            repair) {
            uint32_t* list = f->poly.pNodeList;
            const int nodes = f->poly.iNbNode;
            // The words are saved before the list is released, flag bits included. The places not
            // used stay 0, so a three-node facet has 0 as its fourth word.
            uint32_t words[4] = {0, 0, 0, 0};
            std::memcpy(words, list, size_t(nodes) * 4);
            AllocPtr2_(&list, 0, 0);
            std::memcpy(f->iNode, words, sizeof words);
            // Both flags are cleared and the triangle flag set again for three nodes; a facet of
            // four nodes has neither. The change of form is not reported as a fault.
            f->wFlags = uint16_t(f->wFlags & ~(FACET_POLYGON | FACET_TRIANGLE));
            if (nodes == 3)
                f->wFlags |= FACET_TRIANGLE;
        }
        // Tested after the move inline, so the indices are read from where the facet now holds
        // them.
        if (!FacetIndicesValid(layer, f)) {
            bad[size_t(i)] = 1;
            fault = 1;
        }
    }
    if (repair && fault) {
        // Facet_Del moves the last facet into the freed place: going down keeps the marks in step.
        for (int i = count - 1; i >= 0; --i)
            if (bad[size_t(i)])
                Facet_Del(layer, i, 1);
    }
    if (fault && (a || n))
        Model_ReportFindingOf(805, {LAY_NameUtf8(layer)}, a, n);
    return fault;
}

// Finds facets with no usable normal or almost no area and, on repair, deletes them. Returns 1 if
// there were some, whether or not they were deleted.
int Model_CheckDegeneratedFacets(LAYER* layer, int repair, int a, int n)
{
    if (layer->iNbFacet <= 0 || !layer->pFacet)
        return 0;
    std::vector<int> found;
    for (int i = 0; i < layer->iNbFacet; ++i) {
        const FACET* f = &layer->pFacet[i];
        if (!FacetIndicesValid(layer, f))
            continue;  // the facet check's business
        float x, y, z;
        Facet_GetNormale(layer, i, &x, &y, &z);
        bool degenerate = std::isnan(x) || std::isnan(y) || std::isnan(z);
        if (!degenerate) {
            std::vector<int32_t> nodes = FacetNodes(f);
            const float area = Polygon_Surface(layer, int(nodes.size()), nodes.data(), 0);
            // Written as a negation so that an area that is not a number counts as degenerate too.
            // An area of 0.00005 fails, one of 0.0002 passes.
            degenerate = !(area >= 0.0001f);
        }
        if (degenerate)
            found.push_back(i);
    }
    if (found.empty())
        return 0;
    // Facets are deleted from the highest index down, since the last facet fills the gap. With 10
    // facets and 2 and 9 found, deleting 2 first would move facet 9 to place 2, and index 9 would
    // no longer exist.
    if (repair)
        for (size_t k = found.size(); k-- > 0;)
            Facet_Del(layer, found[k], 1);
    if (a || n)
        Model_ReportFindingOf(806, {Num(long(found.size())), LAY_NameUtf8(layer)}, a, n);
    return 1;
}

namespace {

// The facets of the layer that are not triangles and that Facet_Divide cannot split into triangles; the
// pieces are dropped again so the layer keeps its facets.
std::vector<int> Untriangulable(LAYER* layer, const std::vector<int>& which)
{
    std::vector<int> found;
    // Size and count before the first trial; each trial split is undone back to them.
    const int size = _msize(layer->pFacet);
    const int count = layer->iNbFacet;
    for (int i : which) {
        // Fetched anew for each facet and not used after Facet_Divide, which may have resized the
        // block.
        FACET* f = &layer->pFacet[i];
        if (!(f->wFlags & FACET_POLYGON) && (f->wFlags & FACET_TRIANGLE))
            continue;
        if (!Facet_Divide(layer, i, 3))
            found.push_back(i);
        // The pieces lie past the old count: with 100 facets and three pieces these are 100 to
        // 102. Those that are polygons own a node list, which must be released before the count is
        // set back, or it would be lost.
        for (int k = layer->iNbFacet - 1; k >= count; --k)
            if (layer->pFacet[k].wFlags & FACET_POLYGON && layer->pFacet[k].poly.pNodeList)
                AllocPtr2_(&layer->pFacet[k].poly.pNodeList, 0, 0);
        layer->iNbFacet = count;
        if (_msize(layer->pFacet) != size)
            AllocPtr2_(&layer->pFacet, -1, size);
    }
    return found;
}

// Indices of the facets whose nodes can be looked up. Splitting and the planarity test read node
// coordinates, so facets with bad indices are kept from them.
std::vector<int> CheckableFacets(const LAYER* layer)
{
    std::vector<int> all;
    for (int i = 0; i < layer->iNbFacet; ++i)
        if (FacetIndicesValid(layer, &layer->pFacet[i]))
            all.push_back(i);
    return all;
}

}  // namespace

// Tries to split each facet into triangles and reports those that resist. The facets themselves
// are not repaired: with o set, marker objects are added and the bad facets stay selected.
int Model_CheckDegeneratedFacetsByTriangulator(LAYER* layer, int o, int a, int n)
{
    if (layer->iNbFacet <= 0 || !layer->pFacet)
        return 0;
    const std::vector<int> found = Untriangulable(layer, CheckableFacets(layer));
    if (!found.empty()) {
        if (o)
            MarkFacets(layer, found, "Bad Facet", "All %d Bad Facets");
        ReportBadFacets(layer, found.size(), 808, a, n);
    }
    ObjectManager_ResetNeeded(0xffff);
    return found.empty() ? 0 : 1;
}

int Model_CheckDegeneratedFacetsByPlanarity(LAYER* layer, int o, int a, int n)
{
    if (layer->iNbFacet <= 0 || !layer->pFacet)
        return 0;
    std::vector<int> found;
    for (int i : CheckableFacets(layer)) {
        const FACET* f = &layer->pFacet[i];
        // Three nodes always lie in one plane, so inline triangles are passed over.
        if (!(f->wFlags & FACET_POLYGON) && (f->wFlags & FACET_TRIANGLE))
            continue;
        double deviation = 0;
        if (!Facet_IsPlanar(layer, i, &deviation))
            found.push_back(i);
    }
    if (!found.empty()) {
        if (o)
            MarkFacets(layer, found, "Non planar Facet", "All %d non planar Facets");
        ReportBadFacets(layer, found.size(), 896, a, n);
    }
    ObjectManager_ResetNeeded(0xffff);
    return found.empty() ? 0 : 1;
}

// Tests the selected facets only and leaves FACET_MARK on the bad ones, without reports or
// markers. Returns 1 if at least one was marked.
int Model_CheckDegeneratedFacetsOfSelection(LAYER* layer)
{
    if (!layer || layer->selFacet.iNb <= 0 || !layer->pFacet)
        return 0;
    std::vector<int> split;
    int found = 0;
    for (int k = 0; k < layer->selFacet.iNb; ++k) {
        const int i = layer->selFacet.pList[k];
        if (i < 0 || i >= layer->iNbFacet)
            continue;
        FACET* f = &layer->pFacet[i];
        // The mark of an earlier test is cleared first, otherwise a facet that has since been put
        // right would still look bad.
        f->wFlags = uint16_t(f->wFlags & ~FACET_MARK);
        bool bad = !FacetIndicesValid(layer, f);
        if (!bad) {
            float x, y, z;
            Facet_GetNormale(layer, i, &x, &y, &z);
            bad = std::isnan(x) || std::isnan(y) || std::isnan(z);
        }
        if (!bad) {
            std::vector<int32_t> nodes = FacetNodes(f);
            // This limit is ten times lower than in Model_CheckDegeneratedFacets: an area of
            // 0.00005 passes here and fails there.
            bad = !(Polygon_Surface(layer, int(nodes.size()), nodes.data(), 0) >= 0.00001f);
        }
        if (bad) {
            f->wFlags |= FACET_MARK;
            ++found;
        } else {
            split.push_back(i);
        }
    }
    // The trial split comes last and gets just the facets that passed the other tests, so it is
    // given valid nodes.
    for (int i : Untriangulable(layer, split)) {
        layer->pFacet[i].wFlags |= FACET_MARK;
        ++found;
    }
    return found ? 1 : 0;
}

void Model_RemoveBadFacetsObjects(int scope)
{
    // The markers of the scope's unlocked layers are flagged and every other object of those layers is not. The
    // objects of the other layers keep whatever flag an earlier command left them, hidden from the deletion, which
    // looks at every layer.
    std::vector<std::pair<OBJECT*, uint16_t>> kept;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        const bool inScope = Model_LayerInCheckScope(layer, scope) && !LAY_IsLocked(layer);
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT* o = &layer->pObject[i];
            // Both conditions are needed: the text matches "Bad Facet" as well as "All 3 Bad
            // Facets", while the field spares an object the user gave such a name.
            if (inScope && std::strstr(o->szName, "Bad Facet") && IsMarker(o)) {
                o->wFlags |= OBJ_FLAGGED;
            } else if (inScope) {
                o->wFlags &= uint16_t(~OBJ_FLAGGED);
            } else if (o->wFlags & OBJ_FLAGGED) {
                kept.emplace_back(o, o->wFlags);
                o->wFlags &= uint16_t(~OBJ_FLAGGED);
            }
        }
    }
    // At this point no object outside the scope is flagged. The pointers in kept therefore belong
    // to layers from which this call has nothing to delete, and their flags can be put back
    // afterwards.
    Object_DelAllFlaggedObjects();
    for (const auto& [o, flags] : kept)
        o->wFlags = flags;
    ObjectManager_ResetNeeded(0xffff);
}

// Runs the steps in mask m on the layers of scope s; r repairs, a shows alerts, n writes to the
// notebook. Returns nonzero when a step found a fault. With undoOrdinal given, the caller numbers
// the undo entries on and has to settle the step itself.
int Model_CheckAndRepareDataBase(int r, int a, int n, int m, int s, int* undoOrdinal)
{
    LAYER* current = pLayerCur;
    NoteBook_ActivatePane(NoteBook.hwndBar, 2);
    Model_SetNoteBookStyle_Normal();
    if (n) {
        Append("***********************************\n*     MODEL DATA BASE ANALYSIS    *\n"
               "***********************************");
        NoteBook.style.hasPovLink = 0;
        NoteBook_InsertDate(NoteBook.hwndBar, 1, 1);
        NoteBook_InsertTime(NoteBook.hwndBar, 1, 1);
    }
    Cancel_Create();
    Hourglass(1, 1);
    // Taken before the first undo entry, so that settling at the end can tell whether this run
    // began a step. The save flag is kept for the same reason: a run without changes puts it back.
    const uint64_t begun = UNDO_StepsBegun();
    const int wasChanged = bFileNeedSave;
    int result = 0;
    int ownOrdinal = 0;
    int& ordinal = undoOrdinal ? *undoOrdinal : ownOrdinal;
    // At least 1, as it is a divisor below. Four layers show 0, 25, 50 and 75 percent.
    const int total = std::max(1, iLastLayer - iFirstLayer + 1);
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (!Model_LayerInCheckScope(layer, s))
            continue;
        Cancel_SetPos((i - iFirstLayer) * 100 / total);
        // The layer being checked is made current for the steps and the old one restored at the
        // end. Under scope 3 this does not disturb the scope test, since the layer that passes is
        // the current one already.
        pLayerCur = layer;
        if (n) {
            Append(".......CHECKING LAYER " + std::to_string(layer->iNum) + "-" + LAY_NameUtf8(layer));
        }
        // A layer without nodes is left out altogether, before its undo entry and its root check.
        if (layer->iNbNode <= 0)
            continue;
        // A run is one undo step over the layers it may change (the analysis too sets some values right); a locked
        // layer is only analysed.
        const int repair = r && !LAY_IsLocked(layer);
        if (!LAY_IsLocked(layer))
            Undo_AddToUndo(layer->iNum, ++ordinal, kCommandCheckModel, 0, UNDO_ALL);  // settled at the end
        AvanceWatch(0);
        Status("Layer Root");
        result |= Model_CheckLayerRoot(layer, repair, a, n);
        struct Step {
            int bit;
            const char* name;
        };
        // The order matters: nodes come first because their check can end the layer, and facets
        // are cleared of bad indices before the degenerate and triangulation checks, which pass
        // over facets with such indices.
        static const Step steps[] = {{CHECK_NODES, "Nodes"},
                                     {CHECK_VECTORS, "Vectors"},
                                     {CHECK_REDUNDANCIES, "Redundancies"},
                                     {CHECK_FACETS, "Facets"},
                                     {CHECK_DEGENERATED, "Degenerated facets"},
                                     {CHECK_TRIANGULATION, "Check Triangulation"},
                                     {CHECK_DIMENSIONS, "Dimensions"},
                                     {CHECK_OBJECTS, "Objects"}};
        bool skipLayer = false;
        for (const Step& step : steps) {
            if (!(m & step.bit))
                continue;
            AvanceWatch(1);
            Status(step.name);
            switch (step.bit) {
            case CHECK_NODES: {
                // Nodes that are not numbers are a fault of the result: the analysis that told them does not
                // close by saying that it found none.
                int notNumbers = 0;
                // A return of 1 means the node count cannot be relied on. The later steps compare
                // indices with that count, so the rest of the layer is skipped.
                skipLayer = Model_CheckNodes(layer, repair, a, n, &notNumbers) == 1;
                result |= notNumbers > 0;
                break;
            }
            case CHECK_VECTORS: result |= Model_CheckVectors(layer, repair, a, n); break;
            case CHECK_REDUNDANCIES:
                // Duplicate vectors are found in both modes and removed only when repairing.
                if (repair)
                    result |= Model_EliminateDoubleLinks(layer, 0, uint8_t(a), uint8_t(n));
                else
                    result |= Model_CountDoubleLinks(layer, a, n) > 0;
                break;
            case CHECK_FACETS: result |= Model_CheckFacets(layer, repair, a, n); break;
            case CHECK_DEGENERATED: result |= Model_CheckDegeneratedFacets(layer, repair, a, n); break;
            case CHECK_TRIANGULATION:
                result |= Model_CheckDegeneratedFacetsByTriangulator(layer, repair, a, n);
                result |= Model_CheckDegeneratedFacetsByPlanarity(layer, repair, a, n);
                break;
            case CHECK_DIMENSIONS: result |= Model_CheckCotations(layer, repair, a, n); break;
            case CHECK_OBJECTS: result |= Model_CheckObjects(layer, repair, a, n); break;
            }
            if (skipLayer)
                break;
        }
        if (skipLayer)
            continue;
        // A stop is looked for between layers, so a layer once begun goes through its steps.
        if (UTIL_DidWeStop())
            break;
    }
    pLayerCur = current;
    Cancel_Destroy();
    // A step of its own is taken back when the run changed nothing; a caller's step is the caller's to settle.
    if (!undoOrdinal && !UNDO_SettleStep(pUndoSystem, begun, false))
        File_FileNeedSave(wasChanged);
    return result;
}

// ---- The check dialog.

namespace {

// Takes a reference to five characters, so a literal that is not four letters long does not
// compile.
constexpr uint32_t Sig(const char (&s)[5]) { return plat::FourCC(s); }

// Ties a check box to the step it stands for. Presets and analysis both go through this table; a
// new check needs a row here and one in the steps of Model_CheckAndRepareDataBase.
struct CheckBox {
    uint32_t signature;
    int bit;
};
const CheckBox kChecks[] = {{Sig("VNod"), CHECK_NODES},     {Sig("VVec"), CHECK_VECTORS},
                            {Sig("VDVc"), CHECK_REDUNDANCIES}, {Sig("VFac"), CHECK_FACETS},
                            {Sig("VFaD"), CHECK_DEGENERATED}, {Sig("VBad"), CHECK_TRIANGULATION},
                            {Sig("VDim"), CHECK_DIMENSIONS}, {Sig("VObj"), CHECK_OBJECTS}};

int Value(HWND w, uint32_t signature) { return plat::GetControlValue(GrabCRef(w, signature, 0)); }

// Each box is set or cleared, so a preset replaces the choice made before instead of adding to it.
void SetChecks(HWND w, int mask)
{
    for (const CheckBox& c : kChecks)
        plat::SetControlValue(GrabCRef(w, c.signature, 0), (mask & c.bit) ? 1 : 0);
}

// Reads the dialog, runs the check and tells the outcome in the status bar and a message box.
// After a repair the old markers are removed only if the result is 0; otherwise they may be the
// ones this run has just made.
void RunAnalysis(HWND w, int repair)
{
    int mask = 0;
    for (const CheckBox& c : kChecks)
        if (Value(w, c.signature) == 1)
            mask |= c.bit;
    const int alert = Value(w, Sig("VVer")) == 1;
    const int notebook = Value(w, Sig("VRep")) == 1;
    // A value of 0 is raised to 1, which stands for all layers.
    const int scope = std::max(1, Value(w, Sig("VWhr")));
    const uint64_t begun = UNDO_StepsBegun();
    const int wasChanged = bFileNeedSave;
    int ordinal = 0;  // the step is settled here, once the markers are gone too
    // Passing the ordinal keeps the check from settling the undo step itself, so that the removal
    // of markers can still be part of it.
    const int result = Model_CheckAndRepareDataBase(repair, alert, notebook, mask, scope, &ordinal);
    // The markers of an earlier run are the check's own objects; they go with a repair, in its undo step.
    if (result == 0 && repair)
        Model_RemoveBadFacetsObjects(scope);
    // A run that changed nothing leaves undo and redo as they were.
    if (!UNDO_SettleStep(pUndoSystem, begun, false))
        File_FileNeedSave(wasChanged);
    char message[512];
    // Three outcomes: nothing found, found but only analysed, found with repair asked for. The
    // texts go through "%s" so that a percent sign in them is not taken as a format.
    if (result == 0) {
        std::snprintf(message, sizeof message, "%s", LS(791));
    } else if (!repair) {
        std::snprintf(message, sizeof message, "%s", LS(792));
    } else {
        // Faults found and repaired: said with or without the notebook's report.
        std::string a = LS(792), b = LS(793), c = notebook ? std::string("\n") + LS(794) : std::string();
        std::snprintf(message, sizeof message, "%s\n%s%s", a.c_str(), b.c_str(), c.c_str());
    }
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, message, 0, &COLOR_TIPYELLOW, 0, nullptr);
    Hourglass(0, 1);
    MessageBox(w, message, LS(396), result ? 0x8089 : 0x8109);
    // The notebook is brought up only if it was written to and there is a fault to read about.
    if (notebook && result)
        NoteBook_On();
}

}  // namespace

// Starts with all checks on, alerts off, the notebook report on and all layers in scope.
void Model_CheckDataBase_OnInitDialog(HWND w)
{
    SetChecks(w, CHECK_ALL);
    plat::SetControlValue(GrabCRef(w, Sig("VVer"), 0), 0);
    plat::SetControlValue(GrabCRef(w, Sig("VRep"), 0), 1);
    plat::SetControlValue(GrabCRef(w, Sig("VWhr"), 0), 1);
}

// Handles a click by the control's signature: presets change the boxes, the two run buttons start
// an analysis without or with repair. The smaller presets all keep the node check, since the other
// steps rely on node indices.
void Model_CheckDataBase_OnCommand(HWND w, ControlRef control)
{
    const uint32_t sig = plat::GetControlSignature(control);
    if (sig == Sig("VAll"))
        SetChecks(w, CHECK_ALL);
    else if (sig == Sig("VGeo"))
        SetChecks(w, CHECK_NODES | CHECK_VECTORS | CHECK_REDUNDANCIES | CHECK_FACETS | CHECK_DIMENSIONS |
                         CHECK_OBJECTS);
    else if (sig == Sig("V3DF"))
        SetChecks(w, CHECK_NODES | CHECK_FACETS | CHECK_DEGENERATED | CHECK_TRIANGULATION);
    else if (sig == Sig("VODi"))
        SetChecks(w, CHECK_NODES | CHECK_DIMENSIONS);
    else if (sig == Sig("VOOb"))
        SetChecks(w, CHECK_NODES | CHECK_OBJECTS);
    else if (sig == Sig("VOly"))
        RunAnalysis(w, 0);
    else if (sig == Sig("VCor"))
        RunAnalysis(w, 1);
    else if (sig == Sig("C2AC")) {
        const int report = Value(w, Sig("VRep")) == 1;
        if (report)
            NoteBook_On();
        // The names it changes, of the layers and their objects, are one undo step; none changed, none is left.
        const uint64_t begun = UNDO_StepsBegun();
        const int wasChanged = bFileNeedSave;
        int step = 0;
        // Each existing layer is recorded before the renaming, whatever the chosen scope; settling
        // the step then drops it if no name changed.
        for (int i = iFirstLayer; i <= iLastLayer; ++i)
            if (pLayer[i])
                Undo_AddToUndo(pLayer[i]->iNum, ++step, kCommandCheckModel, 0, UNDO_OBJECTS);
        Model_ConformToAC(Value(w, Sig("VVer")) == 1, report, std::max(1, Value(w, Sig("VWhr"))));
        if (!UNDO_SettleStep(pUndoSystem, begun, false))
            File_FileNeedSave(wasChanged);
    } else if (sig == kSigCancel)
        UTIL_EndModalDialog(w, int(kSigCancel));
}

// Reports the event as not handled even after acting on it, so that the control's default handling
// still takes place.
plat::OSStatus Model_CheckDataBase_WndProc(plat::HandlerCall*, plat::Event& e, void* window)
{
    auto* control = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    Model_CheckDataBase_OnCommand(static_cast<HWND>(window), control);
    return plat::eventNotHandledErr;
}

// Shows the dialog and returns once it is closed. If it cannot be loaded, the function leaves
// before CommonDialog_DialogBox(1), so the calls with 1 and 0 stay paired.
void Model_CheckDataBase()
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_CheckModel", "CheckModel", &dialog))
        return;
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
                              Model_CheckDataBase_WndProc, dialog);
    CommonDialog_DialogBox(1);
    // The controls get their values before the window appears, so the user does not see them
    // change.
    Model_CheckDataBase_OnInitDialog(dialog);
    ShowWindowWithFade(dialog);
    UTIL_RunModalDialog(dialog);
    HideWindowWithFade(dialog);
    // Done while the window still exists, as the dialog's handle is what its items are looked up
    // by.
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
}

// The selection of all layers is dropped first, because the markers are built from it and would
// otherwise take in nodes the user had selected.
void Model_CheckDataBaseCommand()
{
    Selection_Draw(0);
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        Selection_Free(pLayer[i]);
    Model_CheckDataBase();
}
