// The bool object and its conversions to and from the model.
#include "booleans/kernel/boolobject.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "view/extrema.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// Copying through memcpy lets p sit at any byte address, which a cast to int16_t* would not. The
// result is signed, so callers reading a count or a flag word cast it to uint16_t; bytes holding
// 0x8001 then read as 32769 and not as -32767.
int16_t Rd16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
// Keeps the low 16 bits of v, so -1 is stored as 0xffff, the empty mark, and a reference with bit
// 14 or 15 set goes in unchanged.
void Wr16(uint8_t* p, int v)
{
    const int16_t x = int16_t(v);
    std::memcpy(p, &x, 2);
}

// Four vector slots per node, -1 free: each vector is held once, in the row of one of its nodes, placed by the
// model's four-entry rule (a full row hands one of its vectors on to the row at its other end).
struct Slots {
    // The row of node a is s[4a] to s[4a+3].
    std::vector<int32_t> s;   // 4 per node
    explicit Slots(size_t n) : s(4 * n, -1) {}
    // True when the vector has a slot afterwards, whether it was there before or was placed now;
    // false when neither end can take it. Both a and b must be valid node indices, since they
    // address the rows directly.
    bool Place(int a, int b)
    {
        // A vector may stand in either row, so both are searched before anything is placed. Vector
        // 2-7 is either a 7 in s[8..11] or a 2 in s[28..31]; finding it keeps a repeated vector
        // from using a second slot.
        for (int k = 0; k < 4; k++)
            if (s[size_t(4 * a + k)] == b || s[size_t(4 * b + k)] == a)
                return true;
        // The row of b is tried only when the row of a could not take the vector.
        return Vector_OldFashionVectorFindPlace4Entries(s.data(), a, b, 1) ||
               Vector_OldFashionVectorFindPlace4Entries(s.data(), b, a, 1);
    }
};

// Writes nodes, slots and facets (given as node lists with their hidden marks) as a new bool object.
uint8_t* Assemble(const std::vector<XYZ>& nodes, const Slots& slots, int vectorCount, const std::vector<KFACE>& faces)
{
    const size_t n = nodes.size();
    // 20 bytes per node are 12 of coordinates and 8 of slots. A triangle or quad record takes 6 +
    // 4 * 2 = 14 bytes, a polygon 6 + 2 + 2 per node. A box of 8 nodes and 6 quads needs 8 + 160 +
    // 84 = 252. The sum must match the writing below byte for byte, or the records run past the
    // block.
    size_t size = BOOLOBJECT_HEADER + 20 * n;
    for (const KFACE& f : faces)
        size += f.nodes.size() >= 5 ? 8 + 2 * f.nodes.size() : 14;
    uint8_t* block = nullptr;
    if (!AllocPtr2_(&block, 0, int(size)))
        return nullptr;
    Wr16(block, int(n));
    Wr16(block + 2, vectorCount);
    Wr16(block + 4, 0);
    Wr16(block + 6, int(faces.size()));
    float* xyz = reinterpret_cast<float*>(block + BOOLOBJECT_HEADER);
    // Coordinates are stored by axis, not by node: with 8 nodes, node 0 has its x at byte 8, its y
    // at 40 and its z at 72.
    for (size_t i = 0; i < n; i++) {
        std::memcpy(block + BOOLOBJECT_HEADER + 4 * i, &nodes[i].x, 4);
        std::memcpy(block + BOOLOBJECT_HEADER + 4 * (n + i), &nodes[i].y, 4);
        std::memcpy(block + BOOLOBJECT_HEADER + 4 * (2 * n + i), &nodes[i].z, 4);
    }
    (void)xyz;
    uint8_t* p = block + BOOLOBJECT_HEADER + 12 * n;
    for (size_t i = 0; i < 4 * n; i++, p += 2)
        Wr16(p, slots.s[i]);
    for (const KFACE& f : faces) {
        const size_t c = f.nodes.size();
        // The two shape bits are derived afresh from the node count, because BoolObject_ToMesh
        // finds the length of a record from them alone. A quad has neither bit.
        uint16_t flags = uint16_t(f.flags & ~0x000c);
        if (c == 3)
            flags |= 0x0008;
        else if (c >= 5)
            flags |= 0x0004;
        Wr16(p, flags);
        Wr16(p + 2, f.colour);
        Wr16(p + 4, f.attribute);
        p += 6;
        if (c >= 5) {
            Wr16(p, int(c));
            p += 2;
        }
        // A triangle still fills four references, the last one -1, so that it has the same length
        // as a quad.
        const size_t refs = c >= 5 ? c : 4;
        for (size_t i = 0; i < refs; i++, p += 2) {
            if (i >= c) {
                Wr16(p, -1);
                continue;
            }
            // The index must stay within 14 bits, as the bits above it carry the marks. A face may
            // have fewer marks than nodes; an edge without one is written as visible.
            int ref = f.nodes[i] & 0x3fff;
            if (i < f.marks.size())
                ref |= f.marks[i] & (KMARK_HIDDEN | KMARK_SHARED);
            Wr16(p, ref);
        }
    }
    return block;
}

// The number tells apart the places that can fail. Longer text is cut to fit the buffer.
void ReportBack(int number, const char* extra)
{
    char text[256];
    if (extra)
        std::snprintf(text, sizeof text, "(%i) %s", number, extra);
    else
        std::snprintf(text, sizeof text, "Erreur (%i)", number);
    MessageBox(hwndMain, text, "Boolean_BoolObjectToObject", 0x81);
}

// The bool object of a set of nodes of a layer, in the given order: the vectors and facets among them.
int FromNodes(const LAYER* layer, const std::vector<int32_t>& list, uint8_t** out)
{
    // Layer node index to index in the bool object.
    std::unordered_map<int32_t, int> local;
    std::vector<XYZ> nodes;
    for (int32_t k : list) {
        // Indices outside the layer and repeats are passed over, so the list {12, 5, 12} gives 12
        // the index 0 and 5 the index 1.
        if (k < 0 || k >= layer->iNbNode || local.count(k))
            continue;
        local.emplace(k, int(nodes.size()));
        nodes.push_back(XYZ{layer->pNode[k].x, layer->pNode[k].y, layer->pNode[k].z});
    }
    // With 16384 nodes the highest index is 16383, or 0x3fff, the largest that a facet reference
    // can hold.
    if (nodes.empty() || nodes.size() > size_t(BOOLOBJECT_MAXNODES))
        return 0;
    Slots slots(nodes.size());
    int vectors = 0;
    for (int i = 0; i < layer->iNbVector; i++) {
        auto a = local.find(layer->pVector[i].iNode1), b = local.find(layer->pVector[i].iNode2);
        // A vector needs both ends in the list. One that joins a node to itself is left out.
        if (a == local.end() || b == local.end() || a->second == b->second)
            continue;
        // An operand must keep all its vectors, so one without room ends the conversion, whereas
        // BoolObject_FromMesh drops it and goes on.
        if (!slots.Place(a->second, b->second)) {
            MessageBox(hwndMain, "Not enought room", "Warning (3)", 0xA1);
            return 0;
        }
        vectors++;
    }
    std::vector<KFACE> faces;
    for (int i = 0; i < layer->iNbFacet; i++) {
        const FACET* f = &layer->pFacet[i];
        const uint32_t* words = FACET_NodeWords(f);
        const int c = FACET_NodeCount(f);
        if (!words || c < 3)
            continue;
        KFACE kf;
        // The mask keeps bits 0 to 3 and 5 to 7. Bits 2 and 3 are set again by Assemble from the
        // node count.
        kf.flags = uint16_t(f->wFlags & 0x00ef);
        kf.colour = int16_t(f->iColor);
        // One node outside the list is enough to leave the whole facet out; it is not trimmed to
        // the nodes that remain.
        bool all = true;
        for (int j = 0; j < c && all; j++) {
            auto it = local.find(int32_t(words[j] & NODEWORD_INDEX));
            if (it == local.end()) {
                all = false;
                break;
            }
            kf.nodes.push_back(it->second);
            kf.marks.push_back((words[j] & NODEWORD_VIRTUAL) ? KMARK_HIDDEN : 0);
        }
        if (all)
            faces.push_back(std::move(kf));
    }
    if (faces.size() > 32767)
        return 0;
    *out = Assemble(nodes, slots, vectors, faces);
    return *out ? 1 : 0;
}

}  // namespace

// Eight zero bytes are a complete object: BoolObject_ToMesh accepts them and gives a mesh without
// nodes or faces.
uint8_t* BoolObject_NewEmpty()
{
    uint8_t* block = nullptr;
    if (!AllocPtr2_(&block, 0, BOOLOBJECT_HEADER))
        return nullptr;
    std::memset(block, 0, BOOLOBJECT_HEADER);
    return block;
}

// The pointer stays allocated after this call, so an emptied object still has to be released with
// BoolObject_Free.
void KillObj(uint8_t** object)
{
    if (!object || !*object)
        return;
    AllocPtr2_(object, _msize(*object), BOOLOBJECT_HEADER);
    std::memset(*object, 0, BOOLOBJECT_HEADER);
}

// As the pointer is cleared, a second call on the same variable does nothing.
void BoolObject_Free(uint8_t** object)
{
    if (object && *object)
        AllocPtr2_(object, _msize(*object), 0);
    if (object)
        *object = nullptr;
}

// A null object counts as having no nodes, which lets callers test a result without checking the
// pointer first.
int BoolObject_NodeCount(const uint8_t* object) { return object ? uint16_t(Rd16(object)) : 0; }
int BoolObject_FacetCount(const uint8_t* object) { return object ? uint16_t(Rd16(object + 6)) : 0; }

// Walks the block front to back and checks each part against the block's end before reading it.
// The mesh is filled along the way, so after a return of 0 it may hold a part of the object and
// must not be used.
int BoolObject_ToMesh(const uint8_t* object, KMESH* mesh)
{
    *mesh = KMESH{};
    if (!object)
        return 0;
    // The length comes from the heap, so object must point to the start of an allocated block and
    // not into a larger one.
    const size_t size = size_t(_msize(object));
    if (size < size_t(BOOLOBJECT_HEADER))
        return 0;
    const size_t n = uint16_t(Rd16(object)), f = uint16_t(Rd16(object + 6));
    if (BOOLOBJECT_HEADER + 20 * n > size)
        return 0;
    mesh->nodes.resize(n);
    for (size_t i = 0; i < n; i++) {
        std::memcpy(&mesh->nodes[i].x, object + BOOLOBJECT_HEADER + 4 * i, 4);
        std::memcpy(&mesh->nodes[i].y, object + BOOLOBJECT_HEADER + 4 * (n + i), 4);
        std::memcpy(&mesh->nodes[i].z, object + BOOLOBJECT_HEADER + 4 * (2 * n + i), 4);
    }
    const uint8_t* p = object + BOOLOBJECT_HEADER + 12 * n;
    for (size_t i = 0; i < n; i++)
        for (int k = 0; k < 4; k++) {
            const int16_t s = Rd16(p + 2 * (4 * i + size_t(k)));
            // Empty, out of range and self-referring slots are skipped without failing the read,
            // while a facet reference out of range rejects the object.
            if (s >= 0 && size_t(s) < n && size_t(s) != i)
                mesh->edges.push_back({int32_t(i), s});
        }
    p += 8 * n;
    const uint8_t* end = object + size;
    for (size_t j = 0; j < f; j++) {
        if (p + 6 > end)
            return 0;
        KFACE kf;
        kf.flags = uint16_t(Rd16(p));
        kf.colour = Rd16(p + 2);
        kf.attribute = Rd16(p + 4);
        p += 6;
        size_t count, refs;
        // The polygon bit is tested first and wins over the triangle bit. Without either the facet
        // is a quad.
        if (kf.flags & 0x0004) {
            if (p + 2 > end)
                return 0;
            count = refs = uint16_t(Rd16(p));
            p += 2;
        } else {
            count = (kf.flags & 0x0008) ? 3 : 4;
            refs = 4;
        }
        if (p + 2 * refs > end)
            return 0;
        // Only count references are read, though p later steps over all refs. A triangle's fourth
        // reference of -1 would otherwise be masked to node 16383.
        for (size_t i = 0; i < count; i++) {
            const uint16_t r = uint16_t(Rd16(p + 2 * i));
            const size_t node = r & 0x3fff;
            if (node >= n)
                return 0;
            kf.nodes.push_back(int32_t(node));
            kf.marks.push_back(uint16_t(r & KMARK_HIDDEN));
        }
        p += 2 * refs;
        mesh->faces.push_back(std::move(kf));
    }
    return 1;
}

// Gives slots to the mesh's own edges first and then to the visible edges of its faces. A vector
// without room is reported through *dropped and does not fail the conversion.
int16_t BoolObject_FromMesh(const KMESH& mesh, uint8_t** object, int* dropped)
{
    if (dropped)
        *dropped = 0;
    *object = nullptr;
    if (mesh.nodes.size() > size_t(BOOLOBJECT_MAXRESULTNODES) || mesh.faces.size() > 32767)
        return KERR_TOOCOMPLEX;
    Slots slots(mesh.nodes.size());
    int vectors = 0;
    auto place = [&](int a, int b) {
        if (a == b)
            return;
        if (slots.Place(a, b))
            vectors++;
        else if (dropped)
            *dropped = 1;
    };
    for (const auto& [a, b] : mesh.edges)
        place(a, b);
    for (const KFACE& f : mesh.faces)
        for (size_t i = 0; i < f.nodes.size(); i++)
            if (i >= f.marks.size() || !(f.marks[i] & KMARK_HIDDEN))
                place(f.nodes[i], f.nodes[(i + 1) % f.nodes.size()]);
    *object = Assemble(mesh.nodes, slots, vectors > 32767 ? 32767 : vectors, mesh.faces);
    // Assemble returns null only when the block cannot be allocated.
    return *object ? KERR_OK : KERR_NOMEMORYRESULT;
}

int Boolean_ObjectToBoolObject(int layerSlot, int objectIndex, uint8_t** out)
{
    *out = nullptr;
    if (layerSlot < 0 || layerSlot > iLastLayer || !pLayer || !pLayer[layerSlot])
        return 0;
    LAYER* layer = pLayer[layerSlot];
    if (objectIndex < 0 || objectIndex >= layer->iNbObject)
        return 0;
    const OBJECT* object = &layer->pObject[objectIndex];
    Selection_Free(layer);
    std::vector<int32_t> list(object->pNodeList, object->pNodeList + object->iNbNode);
    Selection_AddNodeNb(layer, int(list.size()));
    for (int32_t k : list)
        Selection_AddNode(layer, k, 1, 0, 0);
    return FromNodes(layer, list, out);
}

int Boolean_NodeListToBoolObject(LAYER* layer, const int32_t* nodes, int count, uint8_t** out)
{
    *out = nullptr;
    if (!layer || !nodes || count <= 0)
        return 0;
    std::vector<int32_t> list(static_cast<size_t>(count));
    // A negative index turns into a large positive one, -1 into 0x3fffffff, which FromNodes then
    // passes over as lying beyond the layer's nodes.
    for (int i = 0; i < count; i++)
        list[size_t(i)] = nodes[i] & 0x3fffffff;
    return FromNodes(layer, list, out);
}

// Nodes go in first, since vectors, the object and facets all refer to them by index. The undo
// records come before any change to the layer's contents.
int Boolean_BoolObjectToObject(int layerNumber, const uint8_t* object, int undoCommand)
{
    if (!object) {
        ReportBack(447, nullptr);
        return 0;
    }
    KMESH mesh;
    // An object without nodes is refused here as an error, so Booleen_DoWithOptions catches an
    // empty result earlier and gives its own message.
    if (!BoolObject_ToMesh(object, &mesh) || mesh.nodes.empty()) {
        ReportBack(456, LS(680));
        return 0;
    }
    LAYER* layer = LAY_GetPtr(layerNumber);
    if (!layer) {
        layer = layerNumber <= LAYER_MAXNUM ? LAY_Create(layerNumber, 0, 1) : nullptr;
        if (!layer) {
            ReportBack(467, nullptr);
            return 0;
        }
        // A new layer takes two records in the step, its creation as number 1 and its contents as
        // number 2; an existing layer needs only the contents.
        Undo_AddToUndo(layer->iNum, 1, kCommandNewLayer, 1, 0);
        Undo_AddToUndo(layer->iNum, 2, undoCommand, 1, UNDO_ALL);
    } else {
        Undo_AddToUndo(layer->iNum, 1, undoCommand, 1, UNDO_ALL);
    }
    // Mesh node i becomes layer node base + i, which relies on nodes being appended in order. With
    // 100 nodes already there, the mesh edge 2-5 becomes the vector 102-105.
    const int base = layer->iNbNode;
    std::vector<int32_t> added;
    for (const XYZ& p : mesh.nodes) {
        const int k = Node_AddLone(layer, p.x, p.y, p.z, 0);
        if (k < 0) {
            ReportBack(519, nullptr);
            return 0;
        }
        added.push_back(base + int32_t(added.size()));
    }
    for (const auto& [a, b] : mesh.edges)
        if (Vector_Add(layer, base + a, base + b, 0, nullptr, 0, 0) < 0) {
            ReportBack(498, nullptr);
            return 0;
        }
    int32_t* list = nullptr;
    if (AllocPtr2_(&list, 0, int(added.size() * 4))) {
        std::memcpy(list, added.data(), added.size() * 4);
        Object_Add(layer, "BOOL", list, int(added.size()), 0, 0, 0, 0);
    }
    // Facets, in the order of the bool object.
    const size_t n = mesh.nodes.size();
    const uint8_t* p = object + BOOLOBJECT_HEADER + 20 * n;
    for (const KFACE& f : mesh.faces) {
        const int c = int(f.nodes.size());
        // Turns a mesh reference into a facet word of the layer, the reverse of what FromNodes
        // does. The mark can be read without a size check because BoolObject_ToMesh stores one for
        // each node.
        auto word = [&](int i) {
            uint32_t w = uint32_t(base + f.nodes[size_t(i)]);
            if (f.marks[size_t(i)] & KMARK_HIDDEN)
                w |= NODEWORD_VIRTUAL;
            return w;
        };
        int index;
        // Facets of more than four nodes pass their words in an allocated array, smaller ones as
        // four arguments.
        if (c > 4) {
            uint32_t* words = nullptr;
            if (!AllocPtr2_(&words, 0, c * 4)) {
                ReportBack(575, nullptr);
                return 0;
            }
            for (int i = 0; i < c; i++)
                words[i] = word(i);
            index = Facet_Add(layer, 1, f.colour, c, 0, 0, 0, 0, words, 0, 0);
            // The array is released here only when no facet was made; after a success it is left
            // to the facet.
            if (!index) {
                AllocPtr2_(&words, c * 4, 0);
                ReportBack(575, nullptr);
                return 0;
            }
        } else {
            // A triangle repeats its third word as the fourth.
            index = Facet_Add(layer, 1, f.colour, c, word(0), word(1), word(2), c == 4 ? word(3) : word(2), nullptr,
                              0, 0);
            if (!index) {
                ReportBack(561, nullptr);
                return 0;
            }
        }
        // Facet_Add has put the new facet last. Only bits 0, 1 and 5 to 7 come from the bool
        // object; the others, the shape bits among them, stay as they were set. For example 0x0009
        // with incoming 0x0028 gives 0x0028.
        FACET* nf = &layer->pFacet[layer->iNbFacet - 1];
        nf->wFlags = uint16_t((nf->wFlags & ~0x00e3) | (f.flags & 0x00e3));
    }
    (void)p;
    Selection_Free(nullptr);
    Selection_AddNodeNb(layer, int(added.size()));
    for (int32_t k : added)
        Selection_AddNode(layer, k, 1, 0, 0);
    Model_CalculLayerExtrema(layer);
    return 1;
}
