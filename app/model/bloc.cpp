#include "model/bloc.h"

#include "drawing/linetype.h"
#include "panels/linestyle.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <sys/mman.h>
#include <thread>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotbloc.h"
#include "dimensions/cotops.h"
#include "display/scene.h"
#include "documents/database.h"
#include "documents/endian.h"
#include "drawing/threads.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "shell/metrics.h"
#include "view/clip.h"
#include "view/extrema.h"
#include "view/selection.h"
#include "windowing/clipboard.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "windowing/sound.h"

static_assert(FACET_STOREDSIZE == 68, "a stored facet is 68 bytes");
static_assert(OBJECT_STOREDSIZE == 84 && SNAP_STOREDSIZE == 60, "stored object records");

static constexpr int32_t kUnselected = 0x7FFFFFFF;

// ---- Byte order helpers.

static uint32_t Swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

static void Put32(uint8_t* p, uint32_t v, bool big)
{
    if (big)
        v = Swap32(v);
    std::memcpy(p, &v, 4);
}

static uint32_t Get32(const uint8_t* p, bool big)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return big ? Swap32(v) : v;
}

static void PutF(uint8_t* p, float f, bool big)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(p, v, big);
}

static float GetF(const uint8_t* p, bool big)
{
    uint32_t v = Get32(p, big);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// ---- Host form of the facet record.

void Facet_ToHostStored(const FACET* f, const FACETSPARE& spare, uint8_t s[68])
{
    std::memset(s, 0, 68);
    std::memcpy(s + 0, &f->wFlags, 2);
    std::memcpy(s + 2, spare.pad, 2);
    std::memcpy(s + 4, &f->iColor, 4);
    s[8] = f->bAttr;
    s[9] = f->bState;
    std::memcpy(s + 10, spare.unused, 2);
    std::memcpy(s + 12, &f->flZMin, 4);
    std::memcpy(s + 16, &f->flZMax, 4);
    std::memcpy(s + 20, &f->sLeft, 2);
    std::memcpy(s + 22, &f->sRight, 2);
    std::memcpy(s + 24, &f->sTop, 2);
    std::memcpy(s + 26, &f->sBottom, 2);
    std::memcpy(s + 28, f->plane, 16);
    if (f->wFlags & FACET_POLYGON)
        std::memcpy(s + 44, &f->poly.iNbNode, 4);
    else
        std::memcpy(s + 44, f->iNode, 16);
    std::memcpy(s + 64, &spare.iOriginFacet, 4);
}

void Facet_FromHostStored(FACET* f, FACETSPARE* spare, const uint8_t s[68])
{
    std::memset(f, 0, sizeof *f);
    std::memcpy(&f->wFlags, s + 0, 2);
    std::memcpy(&f->iColor, s + 4, 4);
    f->bAttr = s[8];
    f->bState = s[9];
    if (spare) {
        std::memcpy(spare->pad, s + 2, 2);
        std::memcpy(spare->unused, s + 10, 2);
        std::memcpy(&spare->iOriginFacet, s + 64, 4);
    }
    std::memcpy(&f->flZMin, s + 12, 4);
    std::memcpy(&f->flZMax, s + 16, 4);
    std::memcpy(&f->sLeft, s + 20, 2);
    std::memcpy(&f->sRight, s + 22, 2);
    std::memcpy(&f->sTop, s + 24, 2);
    std::memcpy(&f->sBottom, s + 26, 2);
    std::memcpy(f->plane, s + 28, 16);
    if (f->wFlags & FACET_POLYGON)
        std::memcpy(&f->poly.iNbNode, s + 44, 4);
    else
        std::memcpy(f->iNode, s + 44, 16);
}

// The facet of the layer (its record at f, its crease weights and spare fields from the layer's facet `index`).
static void FacetToStored(const LAYER* layer, int index, const FACET* f, uint8_t s[68], bool big)
{
    FACETSPARE spare = Facet_Spare(layer, index);
    if (big) {
        FACETCREASE crease = Facet_Creases(layer, index);
        Facet_ConvertEndian(const_cast<FACET*>(f), s, 0, &crease, &spare);
    } else {
        Facet_ToHostStored(f, spare, s);
    }
}

// What a stored facet holds beside its record: its crease weights (all 0 in the host form, which keeps the plane
// there) and its spare fields.
struct FacetSides {
    FACETCREASE crease{};
    FACETSPARE spare{};
};

static void FacetFromStored(FACET* f, FacetSides* sides, const uint8_t s[68], bool big)
{
    // Reading the big-endian form leaves the stored bytes as they are.
    *sides = FacetSides{};
    if (big)
        Facet_ConvertEndian(f, const_cast<uint8_t*>(s), 1, &sides->crease, &sides->spare);
    else
        Facet_FromHostStored(f, &sides->spare, s);
}

// The crease weights and spare fields of facets read in parts, kept for the layer once the parts are read: they
// are rarely not 0 (weights only a subdivision cage's), and the layer keeps no table until one is.
struct ReadSides {
    std::mutex lock;
    std::vector<std::pair<int32_t, FACETCREASE>> creases;
    std::vector<std::pair<int32_t, FACETSPARE>> spares;
    void Note(int32_t facet, const FacetSides& s)
    {
        const bool crease = !Facet_NoneIn(s.crease), spare = !Facet_NoneIn(s.spare);
        if (!crease && !spare)
            return;
        std::lock_guard<std::mutex> held(lock);
        if (crease)
            creases.emplace_back(facet, s.crease);
        if (spare)
            spares.emplace_back(facet, s.spare);
    }
    // The facets from `from` on (read in now) given their weights and spare fields; 0 when memory ran out.
    int Put(LAYER* layer, int32_t from)
    {
        Facet_DropSidesFrom(layer, from);
        for (const auto& [facet, c] : creases)
            if (!Facet_SetCreases(layer, facet, c))
                return 0;
        for (const auto& [facet, p] : spares)
            if (!Facet_SetSpare(layer, facet, p))
                return 0;
        return 1;
    }
};

// The host flag word of a stored facet, from its first two bytes.
static uint16_t StoredFacetFlags(const uint8_t s[68], bool big)
{
    if (!big) {
        uint16_t flags;
        std::memcpy(&flags, s, 2);
        return flags;
    }
    // The big-endian low byte is a bit permutation: its 256 values are decoded once by the codec itself.
    static const auto low = [] {
        std::array<uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            uint8_t rec[68] = {static_cast<uint8_t>(b)};
            FACET f;
            Facet_ConvertEndian(&f, rec, 1, nullptr, nullptr);
            t[static_cast<size_t>(b)] = static_cast<uint8_t>(f.wFlags);
        }
        return t;
    }();
    return static_cast<uint16_t>(low[s[0]] | (s[1] << 8));
}

// ---- Sizes.

int Facet_GetSizeOfBloc(const LAYER* layer)
{
    long long size = 4;
    for (int i = 0; i < layer->iNbFacet; ++i) {
        const FACET* f = &layer->pFacet[i];
        size += 68;
        if (f->wFlags & FACET_POLYGON)
            size += 4LL * f->poly.iNbNode;
    }
    return static_cast<int>(size);
}

static bool ObjectWritten(const OBJECT* o, bool selectionOnly)
{
    return !selectionOnly || (o->wFlags & OBJ_FLAGGED);
}

// In selection mode only the written children and the snaps whose three nodes are written travel.
static bool SnapWritten(const LAYER* layer, const SNAP* sn, const int32_t* renumber)
{
    if (!renumber)
        return true;
    for (int32_t v : {sn->iOrigin, sn->iAxis, sn->iPlane})
        if (v < 0 || v >= layer->iNbNode || renumber[v] == kUnselected)
            return false;
    return true;
}

static bool ChildWritten(const LAYER* layer, int32_t c, bool selectionOnly)
{
    return c >= 0 && c < layer->iNbObject && ObjectWritten(&layer->pObject[c], selectionOnly);
}

int Object_GetSizeOfBloc(LAYER* layer, uint8_t selectionOnly, uint8_t noCountWord)
{
    long long size = noCountWord ? 0 : 4;
    const int32_t* renumber = selectionOnly ? layer->pScratch : nullptr;
    if (selectionOnly) {
        if (layer->selNode.iNb == 0 || layer->iNbObject == 0)
            return static_cast<int>(size);
        Object_ObjectFlagBySelection(0, nullptr, nullptr, 1);
    }
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT* o = &layer->pObject[i];
        if (!ObjectWritten(o, selectionOnly))
            continue;
        size += OBJECT_STOREDSIZE + 4LL * o->iNbNode;
        for (int c = 0; c < o->iNbChild; ++c)
            if (ChildWritten(layer, o->pChildList[c], selectionOnly))
                size += 4;
        for (int k = 0; k < o->iNbSnap; ++k)
            if (!selectionOnly || SnapWritten(layer, &o->pSnap[k], renumber))
                size += 60;
        if (o->pData)
            size += 4 + ObjectDataBase_GetDataBaseBlockSize(o->pData);
    }
    return static_cast<int>(size);
}

// ---- Object section writing.

static void WriteObjects(const LAYER* layer, uint8_t** position, const int32_t* renumber, bool selectionOnly, bool big)
{
    uint8_t* p = *position;
    uint8_t* countWord = p;
    p += 4;
    int32_t written = 0;
    bool any = !selectionOnly || (layer->selNode.iNb > 0 && layer->iNbObject > 0);
    std::vector<int32_t> newIndex;
    std::vector<uint8_t> isChild;
    if (any) {
        newIndex.assign(static_cast<size_t>(layer->iNbObject), -1);
        int32_t k = 0;
        for (int i = 0; i < layer->iNbObject; ++i)
            if (ObjectWritten(&layer->pObject[i], selectionOnly))
                newIndex[static_cast<size_t>(i)] = k++;
        isChild.assign(static_cast<size_t>(layer->iNbObject), 0);
        for (int i = 0; i < layer->iNbObject; ++i) {
            const OBJECT* o = &layer->pObject[i];
            if (newIndex[static_cast<size_t>(i)] < 0)
                continue;
            for (int c = 0; c < o->iNbChild; ++c) {
                int32_t ci = o->pChildList[c];
                if (ci >= 0 && ci < layer->iNbObject && newIndex[static_cast<size_t>(ci)] >= 0)
                    isChild[static_cast<size_t>(ci)] = 1;
            }
        }
    }
    auto node = [&](int32_t v) -> int32_t {
        if (!renumber || !selectionOnly)
            return v;
        return (v >= 0 && v < layer->iNbNode) ? renumber[v] : kUnselected;
    };
    for (int i = 0; any && i < layer->iNbObject; ++i) {
        const OBJECT* o = &layer->pObject[i];
        if (newIndex[static_cast<size_t>(i)] < 0)
            continue;
        OBJECT copy = *o;
        std::vector<int32_t> children;
        for (int c = 0; c < o->iNbChild; ++c) {
            int32_t ci = o->pChildList[c];
            if (ci >= 0 && ci < layer->iNbObject && newIndex[static_cast<size_t>(ci)] >= 0)
                children.push_back(newIndex[static_cast<size_t>(ci)]);
        }
        // A snap whose nodes are not all written would name nodes outside the bloc: it stays behind.
        std::vector<SNAP> snaps;
        for (int s = 0; s < o->iNbSnap; ++s) {
            SNAP sn = o->pSnap[s];
            sn.iOrigin = node(sn.iOrigin);
            sn.iAxis = node(sn.iAxis);
            sn.iPlane = node(sn.iPlane);
            if (selectionOnly && (sn.iOrigin == kUnselected || sn.iAxis == kUnselected || sn.iPlane == kUnselected))
                continue;
            snaps.push_back(sn);
        }
        copy.iNbChild = static_cast<int32_t>(children.size());
        copy.iNbSnap = static_cast<int32_t>(snaps.size());
        if (selectionOnly && !isChild[static_cast<size_t>(i)])
            copy.wFlags |= OBJ_ROOT;
        Object_ConvertIndian(&copy, p, 0, big);
        p += OBJECT_STOREDSIZE;
        for (int k = 0; k < o->iNbNode; ++k, p += 4)
            Put32(p, static_cast<uint32_t>(node(o->pNodeList[k])), big);
        for (int32_t c : children) {
            Put32(p, static_cast<uint32_t>(c), big);
            p += 4;
        }
        if (o->pData) {
            int32_t s = ObjectDataBase_GetDataBaseBlockSize(o->pData);
            Put32(p, static_cast<uint32_t>(s), big);
            p += 4;
            std::memcpy(p, o->pData, static_cast<size_t>(s));
            if (big)
                ObjectDataBase_ConvertLittle2BigIndian(p, static_cast<uint32_t>(s), 0);
            p += s;
        }
        for (SNAP& sn : snaps) {
            if (big)
                Object_SnapConvertIndian(&sn);
            std::memcpy(p, &sn, 60);
            p += 60;
        }
        ++written;
    }
    Put32(countWord, static_cast<uint32_t>(written), big);
    *position = p;
}

void Object_LayerToBloc(const LAYER* layer, uint8_t** position, const int32_t* renumber, int16_t, uint8_t selectionOnly)
{
    WriteObjects(layer, position, renumber, selectionOnly != 0, false);
}

void Object_LayerToBlocForSaving(const LAYER* layer, uint8_t** position, const int32_t* renumber,
                                 uint8_t selectionOnly)
{
    WriteObjects(layer, position, renumber, selectionOnly != 0, true);
}

// ---- Facet section (host order).

void Facet_LayerToBloc(const LAYER* layer, uint8_t** position)
{
    uint8_t* p = *position;
    Put32(p, static_cast<uint32_t>(layer->iNbFacet), false);
    p += 4;
    for (int i = 0; i < layer->iNbFacet; ++i) {
        const FACET* f = &layer->pFacet[i];
        Facet_ToHostStored(f, Facet_Spare(layer, i), p);
        p += 68;
        if ((f->wFlags & FACET_POLYGON) && f->poly.iNbNode > 0) {
            std::memcpy(p, f->poly.pNodeList, static_cast<size_t>(f->poly.iNbNode) * 4);
            p += 4 * f->poly.iNbNode;
        }
    }
}

uint8_t* Facet_BlocToLayer(LAYER* layer, uint8_t** position, size_t length)
{
    uint8_t* const start = *position;
    const uint8_t* const end = start + length;
    auto left = [&](const uint8_t* at) { return static_cast<size_t>(end - at); };
    if (length < 4)
        return nullptr;
    const int32_t count = static_cast<int32_t>(Get32(start, false));
    if (count < 0 || static_cast<size_t>(count) > (length - 4) / 68)
        return nullptr;
    // The whole part is measured before anything is taken from it. The node words are restored as they were
    // recorded, whatever they name: undoing a repair brings the damaged facets back.
    const uint8_t* p = start + 4;
    for (int32_t i = 0; i < count; ++i) {
        if (left(p) < 68)
            return nullptr;
        uint16_t flags;
        std::memcpy(&flags, p, 2);
        p += 68;
        if (flags & FACET_POLYGON) {
            int32_t k = static_cast<int32_t>(Get32(p - 68 + 44, false));
            if (k < 0 || k > FACET_MAXNODES || left(p) < 4 * static_cast<size_t>(k))
                return nullptr;
            p += 4 * static_cast<size_t>(k);
        }
    }
    layer->iNbFacet = 0;
    Facet_DropSidesFrom(layer, 0);  // the host form keeps no weights
    if (count == 0)
        return start;
    if (!Facet_AddNb(layer, count))
        return nullptr;
    p = start + 4;
    for (int32_t i = 0; i < count; ++i) {
        FACET* f = &layer->pFacet[i];
        FACETSPARE spare;
        Facet_FromHostStored(f, &spare, p);
        p += 68;
        if (!Facet_SetSpare(layer, i, spare)) {
            layer->iNbFacet = i;
            Facet_DisposeHandle(layer);
            return nullptr;
        }
        if (f->wFlags & FACET_POLYGON) {
            int k = f->poly.iNbNode;
            f->poly.pNodeList = nullptr;
            if (k > 0 && !AllocPtr2_(&f->poly.pNodeList, 0, k * 4)) {
                layer->iNbFacet = i;
                Facet_DisposeHandle(layer);
                return nullptr;
            }
            if (k > 0)
                std::memcpy(f->poly.pNodeList, p, static_cast<size_t>(k) * 4);
            p += 4 * static_cast<size_t>(k);
        }
    }
    layer->iNbFacet = count;
    return const_cast<uint8_t*>(p);
}

// ---- Writing blocs.

// Where a bloc written in pieces is made: a buffer handed on to `put` whenever the next record would not fit.
struct Pieces {
    static constexpr size_t kPiece = size_t(1) << 20;
    const std::function<bool(const void*, size_t)>* put;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kPiece);
    bool failed = false;
};

struct Writer {
    uint8_t* p;
    bool big;
    Pieces* pieces = nullptr;  // null: the bloc is written whole into one block
    // Room for the next n bytes: with pieces, what is written goes to `put` first when they would not fit.
    void Room(size_t n)
    {
        if (!pieces || size_t(pieces->buffer.data() + pieces->buffer.size() - p) >= n)
            return;
        Flush();
        if (n > pieces->buffer.size()) {
            pieces->buffer.resize(n);
            p = pieces->buffer.data();
        }
    }
    void Flush()
    {
        if (!pieces)
            return;
        const size_t n = size_t(p - pieces->buffer.data());
        if (n && !pieces->failed && !(*pieces->put)(pieces->buffer.data(), n))
            pieces->failed = true;
        p = pieces->buffer.data();
    }
    void I(uint32_t v)
    {
        Put32(p, v, big);
        p += 4;
    }
    void F(float f)
    {
        PutF(p, f, big);
        p += 4;
    }
};

static bool Qualifies(const LAYER* layer, bool selectionOnly)
{
    return layer->iNbNode > 0 && (!selectionOnly || layer->selNode.iNb > 0);
}

// Marks of the selected part: vector style bit 1 when both ends are selected, facet flag bit 4 when all
// corners are; the layer's scratch table holds each selected node's position in the selection.
static long long SelectionPass(LAYER* layer)
{
    if (layer->pScratch)
        AllocPtr2_(&layer->pScratch, 0, 0);
    if (!AllocPtr2_(&layer->pScratch, 0, layer->iNbNode * 4))
        return -1;
    int32_t* t = layer->pScratch;
    for (int i = 0; i < layer->iNbNode; ++i)
        t[i] = kUnselected;
    for (int s = 0; s < layer->selNode.iNb; ++s) {
        int32_t v = layer->selNode.pList[s];
        if (v >= 0 && v < layer->iNbNode)
            t[v] = s;
    }
    auto sel = [&](uint32_t w) {
        int32_t v = static_cast<int32_t>(w & NODEWORD_INDEX);
        return v < layer->iNbNode && t[v] != kUnselected;
    };
    long long size = 12LL * layer->selNode.iNb;
    for (int i = 0; i < layer->iNbVector; ++i) {
        VECTOR* v = &layer->pVector[i];
        if (sel(static_cast<uint32_t>(v->iNode1)) && sel(static_cast<uint32_t>(v->iNode2))) {
            v->dwStyle |= VEC_WORKMARK;
            size += 12;
        } else {
            v->dwStyle &= ~VEC_WORKMARK;
        }
    }
    for (int i = 0; i < layer->iNbFacet; ++i) {
        FACET* f = &layer->pFacet[i];
        const uint32_t* w = FACET_NodeWords(f);
        int n = FACET_NodeCount(f);
        bool all = w != nullptr || n == 0;
        for (int k = 0; all && w && k < n; ++k)
            all = sel(w[k]);
        if (all) {
            f->wFlags |= FACET_MARK;
            size += 68 + ((f->wFlags & FACET_POLYGON) ? 4LL * n : 0);
        } else {
            f->wFlags &= static_cast<uint16_t>(~FACET_MARK);
        }
    }
    return size;
}

static long long WholeSize(const LAYER* layer)
{
    return 12LL * (layer->iNbNode + layer->iNbVector) + Facet_GetSizeOfBloc(layer) - 4;
}

static void WriteSection(LAYER* layer, Writer& w, bool selectionOnly)
{
    w.Room(8);
    w.I(static_cast<uint32_t>(layer->iNum));
    if (!selectionOnly) {
        w.I(static_cast<uint32_t>(layer->iNbNode));
        for (int i = 0; i < layer->iNbNode; ++i) {
            w.Room(12);
            w.F(layer->pNode[i].x);
            w.F(layer->pNode[i].y);
            w.F(layer->pNode[i].z);
        }
        w.Room(4);
        w.I(static_cast<uint32_t>(layer->iNbVector));
        for (int i = 0; i < layer->iNbVector; ++i) {
            w.Room(12);
            std::memcpy(w.p, &layer->pVector[i], 12);
            if (w.big)
                Vector_ConvertEndian(w.p);
            w.p += 12;
        }
        w.Room(4);
        w.I(static_cast<uint32_t>(layer->iNbFacet));
        for (int i = 0; i < layer->iNbFacet; ++i) {
            const FACET* f = &layer->pFacet[i];
            w.Room(68 + ((f->wFlags & FACET_POLYGON) ? 4 * size_t(f->poly.iNbNode) : 0));
            FacetToStored(layer, i, f, w.p, w.big);
            w.p += 68;
            if (f->wFlags & FACET_POLYGON)
                for (int k = 0; k < f->poly.iNbNode; ++k)
                    w.I(f->poly.pNodeList[k]);
        }
        if (w.pieces)  // the objects and the dimensions are written in one go
            w.Room(size_t(Object_GetSizeOfBloc(layer, 0, 0)) + size_t(Cotation_GetSizeOfBloc(layer, 0, layer->pScratch, 0)));
        if (w.big)
            Object_LayerToBlocForSaving(layer, &w.p, nullptr, 0);
        else
            Object_LayerToBloc(layer, &w.p, nullptr, 0, 0);
    } else {
        const int32_t* t = layer->pScratch;
        w.I(static_cast<uint32_t>(layer->selNode.iNb));
        for (int s = 0; s < layer->selNode.iNb; ++s) {
            const NODE* n = &layer->pNode[layer->selNode.pList[s]];
            w.F(n->x);
            w.F(n->y);
            w.F(n->z);
        }
        uint8_t* countAt = w.p;
        w.I(0);
        uint32_t count = 0;
        for (int i = 0; i < layer->iNbVector; ++i) {
            const VECTOR* v = &layer->pVector[i];
            if (!(v->dwStyle & VEC_WORKMARK))
                continue;
            VECTOR c = *v;
            int32_t a = t[v->iNode1 & static_cast<int32_t>(NODEWORD_INDEX)];
            int32_t b = t[v->iNode2 & static_cast<int32_t>(NODEWORD_INDEX)];
            c.iNode1 = a < b ? a : b;
            c.iNode2 = a < b ? b : a;
            std::memcpy(w.p, &c, 12);
            if (w.big)
                Vector_ConvertEndian(w.p);
            w.p += 12;
            ++count;
        }
        Put32(countAt, count, w.big);
        countAt = w.p;
        w.I(0);
        count = 0;
        auto renum = [&](uint32_t word) {
            return (word & NODEWORD_VIRTUAL) | static_cast<uint32_t>(t[word & NODEWORD_INDEX]);
        };
        for (int i = 0; i < layer->iNbFacet; ++i) {
            const FACET* f = &layer->pFacet[i];
            if (!(f->wFlags & FACET_MARK))
                continue;
            FACET c = *f;
            if (!(c.wFlags & FACET_POLYGON))
                for (int k = 0; k < FACET_NodeCount(&c); ++k)
                    c.iNode[k] = renum(c.iNode[k]);
            FacetToStored(layer, i, &c, w.p, w.big);
            w.p += 68;
            if (f->wFlags & FACET_POLYGON)
                for (int k = 0; k < f->poly.iNbNode; ++k)
                    w.I(renum(f->poly.pNodeList[k]));
            ++count;
        }
        Put32(countAt, count, w.big);
        if (w.big)
            Object_LayerToBlocForSaving(layer, &w.p, t, 1);
        else
            Object_LayerToBloc(layer, &w.p, t, 0, 1);
    }
    uint8_t* at = w.p;
    if (w.big)
        Cotation_LayerToBlocForSaving(layer, &at, layer->pScratch, selectionOnly);
    else
        Cotation_LayerToBloc(layer, &at, layer->pScratch, 0, selectionOnly);
    w.p = at;
    if (selectionOnly && layer->pScratch)
        AllocPtr2_(&layer->pScratch, 0, 0);
}

// With pieces (the whole marked layers only), `size` is told the bloc's size and the bloc goes to the pieces' `put`.
static int WriteBloc(int32_t** bloc, bool selectionOnly, bool big, Pieces* pieces = nullptr,
                     const std::function<bool(int32_t)>* size = nullptr)
{
    std::vector<LAYER*> layers;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!(layer->wFlags & LAYER_MARKED))
            continue;
        if (!Qualifies(layer, selectionOnly)) {
            layer->wFlags &= static_cast<uint16_t>(~LAYER_MARKED);
            continue;
        }
        layers.push_back(layer);
    }
    if (layers.empty()) {
        if (!big)
            *bloc = nullptr;
        return 0;
    }
    if (big && selectionOnly) {
        auto cur = std::find(layers.begin(), layers.end(), pLayerCur);
        if (cur != layers.end())
            std::rotate(layers.begin(), cur, cur + 1);
    }
    long long total = 4 + 4LL * static_cast<long long>(layers.size());
    for (LAYER* layer : layers) {
        AvanceWatch(1);
        long long part = selectionOnly ? SelectionPass(layer) : WholeSize(layer);
        if (part < 0)
            return 0;
        total += 16 + part + Object_GetSizeOfBloc(layer, selectionOnly, 0) +
                 Cotation_GetSizeOfBloc(layer, selectionOnly, layer->pScratch, 0);
    }
    if (total > INT_MAX) {
        if (!big)
            *bloc = nullptr;
        return 0;
    }
    if (pieces) {
        if (!(*size)(static_cast<int32_t>(total)))
            return -1;
        Writer w{pieces->buffer.data(), big, pieces};
        w.Room(4 + 4 * layers.size());
        w.I(static_cast<uint32_t>(layers.size()));
        for (LAYER* layer : layers)
            w.I(static_cast<uint32_t>(layer->iNum));
        for (LAYER* layer : layers)
            WriteSection(layer, w, false);
        w.Flush();
        return pieces->failed ? -1 : static_cast<int>(total);
    }
    int32_t* block = static_cast<int32_t*>(AllocDDEPtr(static_cast<int>(total)));
    if (!block) {
        if (!big)
            *bloc = nullptr;
        return 0;
    }
    *bloc = block;
    Writer w{reinterpret_cast<uint8_t*>(block), big};
    w.I(static_cast<uint32_t>(layers.size()));
    for (LAYER* layer : layers)
        w.I(static_cast<uint32_t>(layer->iNum));
    for (LAYER* layer : layers) {
        if (!big && Cancel_Get())
            return -1;
        WriteSection(layer, w, selectionOnly);
        if (big && selectionOnly && layer == pLayerCur)
            layer->wFlags &= static_cast<uint16_t>(~LAYER_MARKED);
    }
    return static_cast<int>(total);
}

int Model_LayerToBloc(int32_t** bloc, uint8_t selectionOnly)
{
    return WriteBloc(bloc, selectionOnly != 0, false);
}

int Model_LayerToBlocForFileSavingInPieces(const std::function<bool(int32_t)>& size,
                                           const std::function<bool(const void*, size_t)>& put)
{
    Pieces pieces{&put};
    return WriteBloc(nullptr, false, true, &pieces, &size);
}

int Model_LayerToBlocForFileSaving(int32_t** bloc, uint8_t selectionOnly)
{
    return WriteBloc(bloc, selectionOnly != 0, true);
}

// ---- Checking blocs.

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool big;
    // With BLOC_READ_DISCARD: the first byte whose page has not been given back yet (null: nothing is given back).
    const uint8_t* kept = nullptr;
    long long left() const { return end - p; }
    // Gives back the whole pages between kept and p once a few MB have been read past kept.
    void Discard(bool now = false)
    {
        constexpr uintptr_t kPage = 4096, kStep = uintptr_t(4) << 20;
        if (!kept || uintptr_t(p - kept) < (now ? kPage : kStep))
            return;
        const uintptr_t from = (uintptr_t(kept) + kPage - 1) & ~(kPage - 1), to = uintptr_t(p) & ~(kPage - 1);
        if (to > from)
            madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        kept = p;
    }
    bool Has(long long n) const { return n >= 0 && left() >= n; }
    int32_t I()
    {
        int32_t v = static_cast<int32_t>(Get32(p, big));
        p += 4;
        return v;
    }
    float F()
    {
        float f = GetF(p, big);
        p += 4;
        return f;
    }
};

enum { kBlocOk = 0, kBlocBadCount, kBlocNoNodes, kBlocDamaged, kBlocNoLayer };

// With indices set, every node, child and snap index must name a record of the section or of its nodes;
// otherwise only the counts are measured against the bytes.
static bool CheckObjectSection(Reader& r, int32_t nodes, bool indices = true)
{
    if (!r.Has(4))
        return false;
    int32_t count = r.I();
    if (count < 0 || !r.Has(static_cast<long long>(count) * OBJECT_STOREDSIZE))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!r.Has(OBJECT_STOREDSIZE))
            return false;
        uint8_t rec[OBJECT_STOREDSIZE];
        std::memcpy(rec, r.p, OBJECT_STOREDSIZE);
        OBJECT o;
        Object_ConvertIndian(&o, rec, 1, r.big);
        bool hasData = Object_StoredHasData(rec);
        r.p += OBJECT_STOREDSIZE;
        if (o.iNbNode < 0 || o.iNbChild < 0 || o.iNbSnap < 0)
            return false;
        if (!r.Has(4LL * o.iNbNode))
            return false;
        for (int32_t k = 0; k < o.iNbNode; ++k) {
            int32_t v = r.I();
            if (indices && (v < 0 || v >= nodes))
                return false;
        }
        if (!r.Has(4LL * o.iNbChild))
            return false;
        for (int32_t k = 0; k < o.iNbChild; ++k) {
            int32_t c = r.I();
            if (indices && (c < 0 || c >= count || c == i))
                return false;
        }
        if (hasData) {
            if (!r.Has(4))
                return false;
            int32_t s = r.I();
            if (s < 2 || !r.Has(s) || !ObjectDataBase_IsSound(r.p, s, r.big))
                return false;
            r.p += s;
        }
        if (!r.Has(60LL * o.iNbSnap))
            return false;
        for (int32_t k = 0; k < o.iNbSnap; ++k) {
            SNAP sn;
            std::memcpy(&sn, r.p, 60);
            if (r.big)
                Object_SnapConvertIndian(&sn);
            r.p += 60;
            if (indices && (sn.iOrigin < 0 || sn.iOrigin >= nodes || sn.iAxis < 0 || sn.iAxis >= nodes ||
                            sn.iPlane < 0 || sn.iPlane >= nodes))
                return false;
        }
    }
    return true;
}

static LAYER* MapTarget(const LAYERMAP* map, int32_t number)
{
    if (!map || !map->entries || map->count <= 0)
        return nullptr;
    uint32_t first = map->entries[0];
    if ((first & 0xFFFF) == LAYERMAP_ALL)
        return LAY_GetPtr(static_cast<int>(first >> 16));
    for (int i = 0; i < map->count; ++i)
        if (static_cast<int32_t>(map->entries[i] & 0xFFFF) == number)
            return LAY_GetPtr(static_cast<int>(map->entries[i] >> 16));
    return nullptr;
}

// Whether each of `count` stored vectors from v names two of the section's nodes.
static bool VectorsNameNodes(const uint8_t* v, int32_t count, int32_t nodes, bool big)
{
    for (int32_t i = 0; i < count; ++i, v += 12) {
        const int32_t a = static_cast<int32_t>(Get32(v, big)), c = static_cast<int32_t>(Get32(v + 4, big));
        if (a < 0 || a >= nodes || c < 0 || c >= nodes)
            return false;
    }
    return true;
}

// The facets [first, end) of 68 bytes each from `stored`, up to the first polygon (whose node words follow its
// record): the index of that polygon, end when there is none, or -1 when a corner of a facet before it names no
// node of the section.
static int32_t PlainFacetsNameNodes(const uint8_t* stored, int32_t first, int32_t end, int32_t nodes, bool big)
{
    for (int32_t f = first; f < end; ++f) {
        const uint8_t* s = stored + 68LL * f;
        const uint16_t flags = StoredFacetFlags(s, big);
        if (flags & FACET_POLYGON)
            return f;
        const int32_t k = (flags & FACET_TRIANGLE) ? 3 : 4;
        for (int32_t j = 0; j < k; ++j)
            if ((Get32(s + 44 + 4 * j, big) & NODEWORD_INDEX) >= static_cast<uint32_t>(nodes))
                return -1;
    }
    return end;
}

// The vectors and the facets up to the first polygon of a section, checked on several cores at once for a large
// section: false when one names no node. *plain is the number of facets before the first polygon (all of them when
// there is none). The bytes of both runs are known to be there.
static bool RecordsNameNodes(const uint8_t* vectors, int32_t vectorCount, const uint8_t* facets, int32_t facetCount,
                             int32_t nodes, bool big, int32_t* plain)
{
    constexpr int kMostParts = 8;
    constexpr int32_t kLeastPart = 16384;  // records: fewer are checked in less time than a thread takes to start
    const int32_t records = std::max(vectorCount, facetCount);
    const int parts = records < 2 * kLeastPart ? 1 : std::clamp(std::min(usableCores(), int(records / kLeastPart)), 1, kMostParts);
    bool vectorsGood[kMostParts];
    int32_t stops[kMostParts];
    auto share = [&](int32_t count, int k) { return static_cast<int32_t>(static_cast<long long>(count) * k / parts); };
    auto part = [&](int k) {
        const int32_t v0 = share(vectorCount, k), v1 = share(vectorCount, k + 1);
        vectorsGood[k] = VectorsNameNodes(vectors + 12LL * v0, v1 - v0, nodes, big);
        stops[k] = PlainFacetsNameNodes(facets, share(facetCount, k), share(facetCount, k + 1), nodes, big);
    };
    if (parts == 1)
        part(0);
    else
        onThreads(parts, part);
    for (int k = 0; k < parts; ++k)
        if (!vectorsGood[k])
            return false;
    // The parts after the first polygon began at a wrong place: the first part that stops short gives it.
    *plain = facetCount;
    for (int k = 0; k < parts; ++k) {
        if (stops[k] < 0)
            return false;
        if (stops[k] < share(facetCount, k + 1)) {
            *plain = stops[k];
            break;
        }
    }
    return true;
}

static int CheckBloc(const uint8_t* b, long long size, bool big, const LAYERMAP* map, bool dimsAnteA5 = false)
{
    Reader r{b, b + size, big};
    if (!r.Has(4))
        return kBlocBadCount;
    int32_t n = r.I();
    if (n < 1 || n > LAYER_MAXNUM)
        return kBlocBadCount;
    if (!r.Has(4LL * n))
        return kBlocDamaged;
    r.p += 4LL * n;
    for (int32_t s = 0; s < n; ++s) {
        if (!r.Has(8))
            return kBlocDamaged;
        int32_t number = r.I();
        if (map) {
            if (!MapTarget(map, number))
                return kBlocNoLayer;
        } else if (number < 0 || number > LAYER_MAXNUM) {
            return kBlocDamaged;
        }
        int32_t nodes = r.I();
        if (nodes == 0)
            return kBlocNoNodes;
        if (nodes < 0 || !r.Has(12LL * nodes))
            return kBlocDamaged;
        r.p += 12LL * nodes;
        if (!r.Has(4))
            return kBlocDamaged;
        int32_t vectors = r.I();
        if (vectors < 0 || !r.Has(12LL * vectors))
            return kBlocDamaged;
        const uint8_t* vectorsAt = r.p;
        r.p += 12LL * vectors;
        if (!r.Has(4))
            return kBlocDamaged;
        int32_t facets = r.I();
        if (facets < 0 || !r.Has(68LL * facets))
            return kBlocDamaged;
        // Only the shape and the node words are looked at: the read decodes the rest.
        int32_t plain = 0;
        if (!RecordsNameNodes(vectorsAt, vectors, r.p, facets, nodes, big, &plain))
            return kBlocDamaged;
        r.p += 68LL * plain;
        for (int32_t f = plain; f < facets; ++f) {
            if (!r.Has(68))
                return kBlocDamaged;
            const uint16_t flags = StoredFacetFlags(r.p, big);
            const uint8_t* words = r.p + 44;
            int32_t k = (flags & FACET_TRIANGLE) ? 3 : 4;
            r.p += 68;
            if (flags & FACET_POLYGON) {
                k = static_cast<int32_t>(Get32(words, big));
                if (k < 0 || k > FACET_MAXNODES || !r.Has(4LL * k))
                    return kBlocDamaged;
                words = r.p;
                r.p += 4LL * k;
            }
            for (int32_t j = 0; j < k; ++j)
                if ((Get32(words + 4 * j, big) & NODEWORD_INDEX) >= static_cast<uint32_t>(nodes))
                    return kBlocDamaged;
        }
        if (!CheckObjectSection(r, nodes))
            return kBlocDamaged;
        // Dimension section: its indices name nodes of the section.
        const long long dims = Cotation_CheckBloc(r.p, size_t(r.left()), big, nodes, dimsAnteA5);
        if (dims < 0)
            return kBlocDamaged;
        r.p += dims;
    }
    return kBlocOk;
}

int Model_BlocIsReadable(const void* bloc, int32_t size, int bigEndian, const LAYERMAP* map)
{
    if (!bloc || size < 0)
        return 0;
    return CheckBloc(static_cast<const uint8_t*>(bloc), size, bigEndian != 0, map) == kBlocOk;
}

// ---- Reading blocs (after the check).

void Object_SkipBloc(uint8_t** position, int16_t, int bigEndian)
{
    bool big = bigEndian != 0;
    uint8_t* p = *position;
    int32_t count = static_cast<int32_t>(Get32(p, big));
    p += 4;
    for (int32_t i = 0; i < count; ++i) {
        OBJECT o;
        Object_ConvertIndian(&o, p, 1, big);
        bool hasData = Object_StoredHasData(p);
        p += OBJECT_STOREDSIZE + 4LL * o.iNbNode + 4LL * o.iNbChild;
        if (hasData)
            p += 4 + static_cast<int32_t>(Get32(p, big));
        p += 60LL * o.iNbSnap;
    }
    *position = p;
}

// Reads an object section that was checked before.
static void ReadObjects(LAYER* layer, uint8_t** position, int nodeBase, int bigEndian, uint8_t keepIdentity)
{
    bool big = bigEndian != 0;
    uint8_t* p = *position;
    int32_t count = static_cast<int32_t>(Get32(p, big));
    p += 4;
    if (count <= 0) {
        *position = p;
        return;
    }
    const int rec = static_cast<int>(sizeof(OBJECT));
    int old = layer->iNbObject;
    const long long bytes = (static_cast<long long>(old) + count) * rec;
    bool grown = Heap_FitsBlock(bytes) &&
                 (layer->pObject ? AllocPtr2_(&layer->pObject, old * rec, static_cast<int>(bytes))
                                 : AllocPtr2_(&layer->pObject, 0, static_cast<int>(bytes)));
    if (!grown) {
        *position = p;
        Object_SkipBloc(position, 0, bigEndian);
        return;
    }
    // Objects of a new identity take unique numbers above those of every object already there, as new objects do.
    int unique = keepIdentity ? 0 : Object_NextUniqueNumber();
    for (int32_t i = 0; i < count; ++i) {
        OBJECT* o = &layer->pObject[layer->iNbObject];
        bool hasData = Object_StoredHasData(p);
        Object_ConvertIndian(o, p, 1, big);
        p += OBJECT_STOREDSIZE;
        if (!keepIdentity) {
            Object_CreateNewName(o->szName, OBJECT_NAMELEN);
            o->iUniqueNum = unique;
            if (unique < INT_MAX)
                ++unique;
        }
        int32_t nodes = o->iNbNode, children = o->iNbChild, snaps = o->iNbSnap;
        o->iNbNode = o->iNbChild = o->iNbSnap = 0;
        if (nodes > 0 && AllocPtr2_(&o->pNodeList, 0, nodes * 4)) {
            for (int32_t k = 0; k < nodes; ++k)
                o->pNodeList[k] = static_cast<int32_t>(Get32(p + 4 * k, big)) + nodeBase;
            o->iNbNode = nodes;
        }
        p += 4LL * nodes;
        if (children > 0 && AllocPtr2_(&o->pChildList, 0, children * 4)) {
            for (int32_t k = 0; k < children; ++k)
                o->pChildList[k] = static_cast<int32_t>(Get32(p + 4 * k, big)) + old;
            o->iNbChild = children;
        }
        p += 4LL * children;
        if (hasData) {
            int32_t s = static_cast<int32_t>(Get32(p, big));
            p += 4;
            if (s > 0 && AllocPtr2_(&o->pData, 0, s)) {
                std::memcpy(o->pData, p, static_cast<size_t>(s));
                // Checked before the read: converted whole, even with bytes after its last entry.
                if (big)
                    ObjectDataBase_ConvertBig2LittleIndian(o->pData, static_cast<uint32_t>(s), 0);
            }
            p += s;
        }
        if (snaps > 0 && AllocPtr2_(&o->pSnap, 0, snaps * 60)) {
            std::memcpy(o->pSnap, p, static_cast<size_t>(snaps) * 60);
            for (int32_t k = 0; k < snaps; ++k) {
                SNAP* sn = &o->pSnap[k];
                if (big)
                    Object_SnapConvertIndian(sn);
                sn->iOrigin += nodeBase;
                sn->iAxis += nodeBase;
                sn->iPlane += nodeBase;
            }
            o->iNbSnap = snaps;
        }
        p += 60LL * snaps;
        if (!keepIdentity)
            Object_AddUUIDtoObject(o);
        ++layer->iNbObject;
    }
    if (layer == pLayerCur)
        ObjectManager_ResetNeeded(0xffff);
    *position = p;
}

int Object_BlocToLayer(LAYER* layer, uint8_t** position, size_t length, int nodeBase, int16_t, int bigEndian,
                       uint8_t keepIdentity)
{
    // As with facets, the indices are restored as they were recorded; the counts must fit the bytes.
    Reader r{*position, *position + length, bigEndian != 0};
    if (!CheckObjectSection(r, 0, false))
        return 0;
    ReadObjects(layer, position, nodeBase, bigEndian, keepIdentity);
    return 1;
}

LAYER* (*Model_BlocLayerMaker)(int32_t number) = nullptr;

static LAYER* TargetLayer(BLOCPARAM* param, const LAYERMAP* map, int32_t number)
{
    if (map)
        return MapTarget(map, number);
    param->lastLayerNumber = number;
    if (Model_BlocLayerMaker)
        return Model_BlocLayerMaker(number);
    LAYER* layer = LAY_GetPtr(number);
    return layer ? layer : LAY_Create(number, 0, 0);
}

static void TransformNodes(NODE* nodes, int count, const BLOCPARAM* param)
{
    const float tx = param->translation.x, ty = param->translation.y, tz = param->translation.z;
    if (!param->transform) {
        if (tx == 0 && ty == 0 && tz == 0)
            return;
        for (int i = 0; i < count; ++i) {
            nodes[i].x += tx;
            nodes[i].y += ty;
            nodes[i].z += tz;
        }
        return;
    }
    int ref = (param->referenceNode >= 0 && param->referenceNode < count) ? param->referenceNode : -1;
    XYZ R = ref >= 0 ? XYZ{nodes[ref].x, nodes[ref].y, nodes[ref].z} : XYZ{0, 0, 0};
    float u = 1.0f;
    if (param->unitCode != iWorldUnitCode && flCurrentModelUnitToCm != 0.0f)
        u = Metrics_CalculCurrentModelUnitToCm(param->unitCode) / flCurrentModelUnitToCm;
    float D[3] = {1, 1, 1};
    if (param->scaleToSize) {
        float lo[3] = {nodes[0].x, nodes[0].y, nodes[0].z}, hi[3] = {lo[0], lo[1], lo[2]};
        for (int i = 1; i < count; ++i) {
            const float v[3] = {nodes[i].x, nodes[i].y, nodes[i].z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], v[a]);
                hi[a] = std::fmax(hi[a], v[a]);
            }
        }
        for (int a = 0; a < 3; ++a) {
            float e = std::fabs(hi[a] - lo[a]);
            D[a] = (e == 0.0f ? 1.0f : e) * u;
        }
    }
    for (int i = 0; i < count; ++i) {
        nodes[i].x = param->scale.x * u * (nodes[i].x - R.x) / D[0] + tx;
        nodes[i].y = param->scale.y * u * (nodes[i].y - R.y) / D[1] + ty;
        nodes[i].z = param->scale.z * u * (nodes[i].z - R.z) / D[2] + tz;
    }
    const float a = param->rotation.x, b = param->rotation.y, c = param->rotation.z;
    if (a == 0 && b == 0 && c == 0)
        return;
    XYZ C = ref >= 0 ? XYZ{nodes[ref].x, nodes[ref].y, nodes[ref].z} : param->rotationCentre;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                sc = std::sin(c);
    for (int i = 0; i < count; ++i) {
        float x = nodes[i].x, y = nodes[i].y, z = nodes[i].z;
        if (a != 0) {
            float y1 = (y - C.y) * ca + C.y - (z - C.z) * sa;
            float z1 = (y - C.y) * sa + C.z + (z - C.z) * ca;
            y = y1;
            z = z1;
        }
        if (b != 0) {
            float x1 = (x - C.x) * cb + C.x + (z - C.z) * sb;
            float z1 = C.z - (x - C.x) * sb + (z - C.z) * cb;
            x = x1;
            z = z1;
        }
        if (c != 0) {
            float x1 = (x - C.x) * cc + C.x - (y - C.y) * sc;
            float y1 = (x - C.x) * sc + C.y + (y - C.y) * cc;
            x = x1;
            y = y1;
        }
        nodes[i].x = x;
        nodes[i].y = y;
        nodes[i].z = z;
    }
}

// Turns the dimensions read from `first` on, whose nodes (from `base`) are back in their unturned places for the
// time of it, by the bloc's rotations about x, y and z in that order.
static void TurnDimensions(LAYER* layer, int first, int base, std::vector<NODE>& unturned, const BLOCPARAM* param)
{
    const int count = int(unturned.size());
    std::vector<NODE> turned(layer->pNode + base, layer->pNode + base + count);
    std::copy(unturned.begin(), unturned.end(), layer->pNode + base);
    const int ref = (param->referenceNode >= 0 && param->referenceNode < count) ? param->referenceNode : -1;
    const XYZ C = ref >= 0 ? XYZ{turned[size_t(ref)].x, turned[size_t(ref)].y, turned[size_t(ref)].z}
                           : param->rotationCentre;
    const float angles[3] = {param->rotation.x, param->rotation.y, param->rotation.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (angles[axis] == 0)
            continue;
        const double bx = C.x + (axis == 0), by = C.y + (axis == 1), bz = C.z + (axis == 2);
        for (int i = first; i < layer->iNbCotation; ++i)
            Cotation_Rotate(layer, &layer->pCotation[i], angles[axis], C.x, C.y, C.z, bx, by, bz);
        for (int k = 0; k < count; ++k) {
            NODE& n = layer->pNode[base + k];
            Math_RotationPoint(n.x, n.y, n.z, C.x, C.y, C.z, bx, by, bz, angles[axis], &n.x, &n.y, &n.z);
        }
    }
    std::copy(turned.begin(), turned.end(), layer->pNode + base);
}

// The pages of fresh records faulted in a slice ahead of the records being written, as large pages where the
// system can (one call a slice instead of one fault a page): the records made never lie beside all of the bytes
// not yet read, which a reader with BLOC_READ_DISCARD gives back as it goes.
class FreshPages {
public:
    FreshPages(void* start, long long bytes) : start_(static_cast<uint8_t*>(start)), bytes_(bytes)
    {
        Heap_AdviseLargePages(start, bytes);
    }
    // The first `upto` bytes and the slice after them resident.
    void Before(long long upto)
    {
        if (upto < done_)
            return;
        const long long to = std::min(bytes_, upto + kSlice);
        Heap_PopulateOnCores(start_ + done_, to - done_);
        done_ = to;
    }

private:
    static constexpr long long kSlice = 8LL << 20;
    uint8_t* start_;
    long long bytes_;
    long long done_ = 0;
};

static int MapColour(const BLOCPARAM* param, int colour)
{
    if (!param->transposeStyles || colour < 0 || colour >= 512)
        return colour;
    return param->colourMap[colour];
}

// Whether an array of count records of `record` bytes is one that a new block lays out in large pages.
static bool LargeArray(int32_t count, size_t record)
{
    constexpr long long kLargePage = 1LL << 21;
    return count > 0 && static_cast<long long>(count) * static_cast<long long>(record) >= kLargePage;
}

// Records of a fixed stored size read on several cores at once, each part writing its records straight into their
// fresh places after asking for their pages, so that the system clears the pages side by side. The records go in
// rounds of a few MB of the bloc's bytes: a reader that gives its read pages back gives them back after each round,
// and the records made never lie beside all of the bytes not yet read. read(first, end) reads the records [first,
// end), from r.p + stored * first, and returns the first it could not read so (end when it read them all); the
// records before it are read and r.p is past them. The first record not read is returned (count when all were).
// meanwhile, when given, runs once on this thread while the parts of the first round run on the others (a part
// fewer): work of this thread's own, such as making the next array's block, that would otherwise run alone.
template <class Read>
static int32_t ReadInParts(Reader& r, void* fresh, int32_t count, int stored, int record, Read read,
                           const std::function<void()>& meanwhile = {})
{
    constexpr int kMostParts = 8;
    constexpr long long kRoundBytes = 4LL << 20, kLeastPart = 256LL << 10;
    Heap_AdviseLargePages(fresh, static_cast<long long>(count) * record);
    const int perRound = static_cast<int>(std::max<long long>(1, kRoundBytes / stored));
    bool waiting = static_cast<bool>(meanwhile);
    int32_t done = 0;
    while (done < count) {
        const int32_t end = static_cast<int32_t>(std::min<long long>(count, static_cast<long long>(done) + perRound));
        const long long bytes = static_cast<long long>(end - done) * record;
        const int most = std::min(usableCores(), kMostParts);
        const int alongside = waiting && most > 1 ? 1 : 0;
        const int parts = static_cast<int>(std::clamp<long long>(bytes / kLeastPart, 1, most - alongside));
        int32_t stops[kMostParts];
        const int32_t from = done;
        onThreads(parts + alongside, [&](int t) {
            if (t < alongside) {
                meanwhile();
                return;
            }
            const int k = t - alongside;
            const int32_t a = from + static_cast<int32_t>(static_cast<long long>(end - from) * k / parts);
            const int32_t b = from + static_cast<int32_t>(static_cast<long long>(end - from) * (k + 1) / parts);
            Heap_Populate(static_cast<uint8_t*>(fresh) + static_cast<long long>(a) * record,
                          static_cast<long long>(b - a) * record);
            const int32_t stop = read(a, b);
            stops[k] = stop == b ? end : stop;
        });
        waiting = waiting && !alongside;
        // The parts after a record that could not be read began at a wrong place: the first stop is the true one.
        const int32_t stop = *std::min_element(stops, stops + parts);
        r.p += static_cast<long long>(stop - done) * stored;
        done = stop;
        r.Discard();
        if (stop < end)
            break;
    }
    if (waiting)
        meanwhile();
    return done;
}

// What the records of a section leave to the rest of its reading.
struct SectionRecords {
    LAYER* layer = nullptr;
    int base = 0;                // the layer's nodes before the section's
    bool turns = false;          // the dimensions turn with the nodes, from `unturned`
    bool facetsRead = false;
    std::vector<NODE> unturned;
};

// The records of a checked layer section, from its node count on, into its layer: the nodes, the vectors and the
// facets, then the layer's extrema (but with BLOC_READ_FAST). Nothing else is touched but the selection, when the
// nodes read are selected. 0 when memory or the selection refused.
static int ReadSectionRecords(Reader& r, BLOCPARAM* param, int options, SectionRecords& s)
{
    const bool fast = (options & BLOC_READ_FAST) != 0;
    const bool big = r.big;
    LAYER* layer = s.layer;
    const int base = s.base = layer->iNbNode;
    int32_t nodes = r.I();
    if (!Heap_NewForLargePages(&layer->pNode, static_cast<long long>(nodes) * static_cast<long long>(sizeof(NODE))) ||
        !Node_AddNb(layer, nodes))
        return 0;
    NODE* fresh = layer->pNode + base;
    const uint8_t* places = r.p;
    // A block of large pages for the vectors is made while the nodes are read: its first page is cleared by this
    // thread, a large page's worth of work the other cores can cover meanwhile. The same for the facets while the
    // vectors are read. (The counts that follow the nodes and the vectors are known to be there: the bloc is checked.)
    const int32_t vectorsAhead = static_cast<int32_t>(Get32(places + 12LL * nodes, big));
    int vectorRoom = 1;
    std::function<void()> vectorBlock;
    if (LargeArray(vectorsAhead, sizeof(VECTOR)) && !layer->pVector)
        vectorBlock = [&] { vectorRoom = Heap_NewForLargePages(&layer->pVector, static_cast<long long>(vectorsAhead) * sizeof(VECTOR)); };
    ReadInParts(r, fresh, nodes, 12, static_cast<int>(sizeof(NODE)), [&](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i) {
            const uint8_t* s = places + 12LL * i;
            std::memset(&fresh[i], 0, sizeof(NODE));
            fresh[i].x = GetF(s, big);
            fresh[i].y = GetF(s + 4, big);
            fresh[i].z = GetF(s + 8, big);
        }
        return end;
    }, vectorBlock);
    // With a rotation the dimensions turn with the nodes: they need the nodes as they were before it.
    const bool turns = s.turns = param->transform && !param->skipDimensions &&
                       (param->rotation.x != 0 || param->rotation.y != 0 || param->rotation.z != 0);
    std::vector<NODE>& unturned = s.unturned;
    if (turns) {
        unturned.assign(fresh, fresh + nodes);
        BLOCPARAM scaleOnly = *param;
        scaleOnly.rotation = XYZ{0, 0, 0};
        TransformNodes(unturned.data(), nodes, &scaleOnly);
    }
    TransformNodes(fresh, nodes, param);
    if (param->selectResult) {
        if (!Selection_AddNodeNb(layer, nodes))
            return 0;
        for (int32_t i = 0; i < nodes; ++i)
            if (!Selection_AddNode(layer, base + i, 1, 0, 0))
                return 0;
    }
    layer->iNbNode = base + nodes;

    int32_t vectors = r.I();
    int facetRoom = 1;
    if (vectors > 0) {
        const long long bytes = static_cast<long long>(vectors) * static_cast<long long>(sizeof(VECTOR));
        if (!vectorRoom || !Heap_NewForLargePages(&layer->pVector, bytes) || !Vector_AddNb(layer, vectors))
            return 0;
        // A bloc with its own pen table names its pens in that table: they are transposed below, not bound.
        const bool ownPens = param->transposeStyles && param->pens && param->penCount > 0;
        USERPENSIZE source{};
        if (ownPens) {
            source.iNb = param->penCount > 16 ? 16 : param->penCount;
            std::memcpy(source.pen, param->pens, size_t(source.iNb) * sizeof(USERPEN));
        }
        VECTOR* into = layer->pVector + layer->iNbVector;
        const uint8_t* stored = r.p;
        const int32_t facetsAhead = static_cast<int32_t>(Get32(stored + 12LL * vectors, big));
        std::function<void()> facetBlock;
        if (LargeArray(facetsAhead, sizeof(FACET)) && !layer->pFacet)
            facetBlock = [&] {
                facetRoom = Heap_NewForLargePages(&layer->pFacet, static_cast<long long>(facetsAhead) * sizeof(FACET));
            };
        ReadInParts(r, into, vectors, 12, static_cast<int>(sizeof(VECTOR)), [&](int32_t first, int32_t end) {
            for (int32_t i = first; i < end; ++i) {
                VECTOR v;
                std::memcpy(&v, stored + 12LL * i, 12);
                if (big)
                    Vector_ConvertEndian(&v);
                int32_t a = v.iNode1 + base, b = v.iNode2 + base;
                v.iNode1 = a < b ? a : b;
                v.iNode2 = a < b ? b : a;
                v.dwStyle &= ~VEC_FLAGGED;
                // Line types and pens that this document does not have are brought to its last ones.
                if (int((v.dwStyle & VEC_LINETYPEMASK) >> 16) > iNbLineStyle)
                    v.dwStyle = (v.dwStyle & ~VEC_LINETYPEMASK) | ((uint32_t(iNbLineStyle) & 0xff) << 16);
                if (!ownPens && tabUserPens.iNb > 0 && int((v.dwStyle & VEC_PENMASK) >> 24) >= tabUserPens.iNb)
                    v.dwStyle = (v.dwStyle & ~VEC_PENMASK) | ((uint32_t(tabUserPens.iNb - 1) & 0xf) << 24);
                if (param->transposeStyles) {
                    uint32_t colour = (v.dwStyle & VEC_COLORMASK) >> 8;
                    uint32_t mapped = static_cast<uint32_t>(MapColour(param, static_cast<int>(colour))) & 0xff;
                    v.dwStyle = (v.dwStyle & ~VEC_COLORMASK) | (mapped << 8);
                    if (ownPens)
                        LineStyle_TransposePenOfVector(&v, &source, &tabUserPens);
                }
                into[i] = v;
            }
            return end;
        }, facetBlock);
        layer->iNbVector += vectors;
        layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
    }

    int32_t facets = r.I();
    if (facets > 0) {
        const long long bytes = static_cast<long long>(facets) * static_cast<long long>(sizeof(FACET));
        if (!facetRoom || !Heap_NewForLargePages(&layer->pFacet, bytes) || !Facet_AddNb(layer, facets))
            return 0;
        const uint32_t shift = static_cast<uint32_t>(base);
        // The facets up to the first polygon (each record then 68 bytes, at a place known beforehand, and none
        // asking for a block of its own) on several cores; the polygons and what follows the first one in turn.
        FACET* into = layer->pFacet + layer->iNbFacet;
        const int32_t firstRead = layer->iNbFacet;
        ReadSides sides;
        const uint8_t* stored = r.p;
        const int record = static_cast<int>(sizeof(FACET));
        const int32_t plain = ReadInParts(r, into, facets, 68, record, [&](int32_t first, int32_t end) {
            for (int32_t i = first; i < end; ++i) {
                const uint8_t* s = stored + 68LL * i;
                if (StoredFacetFlags(s, big) & FACET_POLYGON)
                    return i;
                FACET& f = into[i];
                FacetSides read;
                FacetFromStored(&f, &read, s, big);
                sides.Note(firstRead + i, read);
                if (shift) {
                    const int corners = (f.wFlags & FACET_TRIANGLE) ? 3 : 4;
                    for (int j = 0; j < corners; ++j)
                        f.iNode[j] = (f.iNode[j] & ~NODEWORD_INDEX) | ((f.iNode[j] & NODEWORD_INDEX) + shift);
                }
                if (param->transposeStyles)
                    f.iColor = MapColour(param, f.iColor);
            }
            return end;
        });
        layer->iNbFacet += plain;
        FreshPages facetPages(into + plain, static_cast<long long>(facets - plain) * record);
        for (int32_t i = plain; i < facets; ++i) {
            if (((i - plain) & 0xffff) == 0) {
                r.Discard();
                facetPages.Before(static_cast<long long>(i - plain) * record);
            }
            FACET& f = layer->pFacet[layer->iNbFacet];
            FacetSides read;
            FacetFromStored(&f, &read, r.p, big);
            sides.Note(layer->iNbFacet, read);
            r.p += 68;
            if (f.wFlags & FACET_POLYGON) {
                int32_t k = f.poly.iNbNode;
                f.poly.pNodeList = nullptr;
                if (k > 0 && !AllocPtr2_(&f.poly.pNodeList, 0, k * 4))
                    return 0;
                for (int32_t j = 0; j < k; ++j) {
                    uint32_t w = static_cast<uint32_t>(r.I());
                    f.poly.pNodeList[j] = (w & ~NODEWORD_INDEX) | ((w & NODEWORD_INDEX) + shift);
                }
            } else if (shift) {
                int corners = (f.wFlags & FACET_TRIANGLE) ? 3 : 4;
                for (int j = 0; j < corners; ++j)
                    f.iNode[j] = (f.iNode[j] & ~NODEWORD_INDEX) | ((f.iNode[j] & NODEWORD_INDEX) + shift);
            }
            if (param->transposeStyles)
                f.iColor = MapColour(param, f.iColor);
            ++layer->iNbFacet;
        }
        r.Discard(true);
        if (!sides.Put(layer, firstRead))
            return 0;
        layer->wFlags |= LAYER_FACETSCHANGED;
        s.facetsRead = true;
    }
    // Neither the objects nor the dimensions move a node or change what is drawn of the nodes.
    if (!fast)
        Model_CalculLayerExtrema(layer);
    return 1;
}

// The rest of a section whose records are read: what it shares with the rest of the program (the drawing's caches,
// the objects and their names, the dimensions, the status line). 0 when memory refused.
static int ReadSectionRest(Reader& r, BLOCPARAM* param, int options, uint8_t* dimensionsRead, SectionRecords& s)
{
    const bool fast = (options & BLOC_READ_FAST) != 0, legacy = (options & BLOC_READ_LEGACY) != 0;
    const bool big = r.big;
    LAYER* layer = s.layer;
    const int base = s.base;
    if (s.facetsRead) {
        if (!param->keepDisplayCaches)
            Model_DisposePriorityList();
        if (!legacy)
            tvScene.built = 0;
    }
    uint8_t* pos = const_cast<uint8_t*>(r.p);
    if (param->skipObjects)
        Object_SkipBloc(&pos, 0, big);
    else
        ReadObjects(layer, &pos, base, big, param->keepObjectIdentity);
    r.p = pos;
    pos = const_cast<uint8_t*>(r.p);
    const bool dimsAnteA5 = (options & BLOC_READ_DIMSANTEA5) != 0;
    if (param->skipDimensions) {
        Cotation_SkipBloc(&pos, size_t(r.end - r.p), big, dimsAnteA5);
    } else {
        const int before = layer->iNbCotation;
        float unit = 1.0f;
        if (param->transform && param->unitCode != iWorldUnitCode && flCurrentModelUnitToCm != 0.0f)
            unit = Metrics_CalculCurrentModelUnitToCm(param->unitCode) / flCurrentModelUnitToCm;
        if (!Cotation_BlocToLayer(layer, &pos, size_t(r.end - r.p), base, big, unit, dimsAnteA5, 1) && pos == r.p)
            Cotation_SkipBloc(&pos, size_t(r.end - r.p), big, dimsAnteA5);
        if (s.turns && layer->iNbCotation > before)
            TurnDimensions(layer, before, base, s.unturned, param);
        if (param->transposeStyles) {
            int32_t table[256];
            for (int c = 0; c < 256; ++c)
                table[c] = MapColour(param, c);
            for (int i = before; i < layer->iNbCotation; ++i)
                Cotation_TransposeColor(&layer->pCotation[i], table);
        }
        if (dimensionsRead && layer->iNbCotation > before)
            *dimensionsRead = 1;
    }
    r.p = pos;
    if (!fast)
        LAY_SetPointCount();
    return 1;
}

// Reads one checked layer section; 0 when memory or the selection refused.
static int ReadSection(Reader& r, BLOCPARAM* param, const LAYERMAP* map, int options, uint8_t* dimensionsRead)
{
    SectionRecords s;
    s.layer = TargetLayer(param, map, r.I());
    if (!s.layer)
        return 0;
    return ReadSectionRecords(r, param, options, s) && ReadSectionRest(r, param, options, dimensionsRead, s);
}

// A check's answer told as the readers tell it: true when the bloc can be read.
static bool CheckPassed(int check)
{
    if (check == kBlocNoNodes) {
        Error(__FILE__, __LINE__);
        return false;
    }
    if (check != kBlocOk) {
        Sound(1);
        return false;
    }
    return true;
}

// A reader of the bloc's sections, past its layer list. Only a large bloc gives its pages back: a small one's buffer
// is read again for the next bloc, and faulting its pages in anew would cost more than holding them.
static Reader SectionsReader(const uint8_t* b, long long size, bool big, int options)
{
    constexpr long long kDiscardFrom = 16LL << 20;
    Reader r{b, b + size, big};
    if ((options & BLOC_READ_DISCARD) && size >= kDiscardFrom)
        r.kept = b;
    const int32_t n = r.I();
    r.p += 4LL * n;
    return r;
}

int Model_ReadBloc(BLOCPARAM* param, const LAYERMAP* map, int bigEndian, int options, uint8_t* dimensionsRead)
{
    const bool big = bigEndian != 0;
    if (!param || !param->bloc) {
        Sound(1);
        return 0;
    }
    long long size = param->blocSize > 0 ? param->blocSize : _msize(param->bloc);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(param->bloc);
    if (!CheckPassed(CheckBloc(b, size, big, map, (options & BLOC_READ_DIMSANTEA5) != 0)))
        return 0;
    Object_NameDictionnary(1);
    Reader r = SectionsReader(b, size, big, options);
    const int32_t n = static_cast<int32_t>(Get32(b, big));
    int result = 1;
    for (int32_t s = 0; s < n && result; ++s)
        result = ReadSection(r, param, map, options, dimensionsRead);
    Object_NameDictionnary(0);
    return result;
}

struct BLOCREAD {
    BLOCPARAM param;
    int options = 0;
    bool big = true;
    SectionRecords section;
    Reader r{nullptr, nullptr, true};
    int check = kBlocOk;
    int recordsRead = 0;
    std::string heapReport;  // the heap's report of a failure, told when the reading ends
    std::thread thread;

    void Run()
    {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(param.bloc);
        check = CheckBloc(b, param.blocSize, big, nullptr, (options & BLOC_READ_DIMSANTEA5) != 0);
        if (check != kBlocOk)
            return;
        Heap_HoldReports(&heapReport);
        r = SectionsReader(b, param.blocSize, big, options);
        r.I();  // the section's layer number: its layer is known
        try {
            recordsRead = ReadSectionRecords(r, &param, options, section);
        } catch (const std::bad_alloc&) {
            recordsRead = 0;
        }
        Heap_HoldReports(nullptr);
    }
};

LAYER* Model_BlocOnlyLayer(const BLOCPARAM* param, int bigEndian)
{
    const bool big = bigEndian != 0;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(param->bloc);
    // One section, its number after the layer list of one entry.
    if (!b || param->blocSize < 12 || Get32(b, big) != 1)
        return nullptr;
    return LAY_GetPtr(static_cast<int32_t>(Get32(b + 8, big)));
}

BLOCREAD* Model_StartBlocRead(const BLOCPARAM* param, int bigEndian, int options)
{
    const bool big = bigEndian != 0;
    LAYER* layer = Model_BlocOnlyLayer(param, bigEndian);
    if (!layer || param->selectResult || Model_BlocLayerMaker)
        return nullptr;
    auto read = std::make_unique<BLOCREAD>();
    read->param = *param;
    read->param.lastLayerNumber = layer->iNum;
    read->options = options;
    read->big = big;
    read->section.layer = layer;
    try {
        read->thread = std::thread([r = read.get()] { r->Run(); });
    } catch (const std::exception&) {
        return nullptr;
    }
    return read.release();
}

int Model_EndBlocRead(BLOCREAD* read, int drop, BLOCPARAM* param, uint8_t* dimensionsRead)
{
    std::unique_ptr<BLOCREAD> owned(read);
    read->thread.join();
    if (drop)
        return 0;
    if (param)
        param->lastLayerNumber = read->param.lastLayerNumber;
    if (!CheckPassed(read->check))
        return 0;
    if (!read->recordsRead) {
        if (!read->heapReport.empty())
            GeneralError(read->heapReport.c_str());
        return 0;
    }
    Object_NameDictionnary(1);
    const int result = ReadSectionRest(read->r, &read->param, read->options, dimensionsRead, read->section);
    Object_NameDictionnary(0);
    return result;
}

int Model_BlocToLayer(BLOCPARAM* param, const LAYERMAP* map, int, int closeProgress, int bigEndian)
{
    int result = Model_ReadBloc(param, map, bigEndian, 0, nullptr);
    if (closeProgress)
        Cancel_Destroy();
    return result;
}

int Model_FastBlocToLayer(BLOCPARAM* param, const LAYERMAP* map, int, int bigEndian, uint8_t* dimensionsRead)
{
    if (dimensionsRead)
        *dimensionsRead = 0;
    return Model_ReadBloc(param, map, bigEndian, BLOC_READ_FAST, dimensionsRead);
}

// ---- Clipboard and helpers.

int Model_BlocToClipBoard(void* block, uint32_t flavour)
{
    if (!block)
        return 0;
    return Clipboard_PutFlavor(flavour, block, static_cast<size_t>(_msize(block))) ? 1 : 0;
}

int Model_ClipBoardToBloc(void** block, uint32_t flavour)
{
    auto data = Clipboard_GetFlavor(flavour);
    if (!data || data->empty() || data->size() > static_cast<size_t>(INT_MAX))
        return 0;
    void* copy = CloneMemoryBlock(data->data(), static_cast<int>(data->size()));
    if (!copy)
        return 0;
    *block = copy;
    return static_cast<int>(data->size());
}

void Model_BlocGetFirstNodeCoord(const int32_t* bloc, float* x, float* y, float* z)
{
    int32_t n = bloc[0];
    const int32_t* w = bloc + 1 + n + 2;
    std::memcpy(x, w, 4);
    std::memcpy(y, w + 1, 4);
    std::memcpy(z, w + 2, 4);
}

int Model_IsEmpty()
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (pLayer[l]->iNbNode > 0)
            return 0;
    return 1;
}
