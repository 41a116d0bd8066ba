/*
 * Manages the dimension records of a layer: their stored form, type rules, memory, colours and
 * units. A record owns a node list, an optional extension and an optional data base block, and the
 * extension in turn owns its text and design points as separate blocks. The type number selects
 * how the extension is read, so the accessors for the linear, text and design blocks take it and
 * return null where that type has no such part. Copying, recolouring and scaling go through these
 * accessors. The slot fields inside the extension only mark whether a separate block exists, and
 * must change together with its pointer.
 */
#include "dimensions/cotation.h"

int32_t PrintPrefs[2] = {1, 1};

#include <cfloat>
#include <cstring>

#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "viewpoints/print.h"

float flCotationViewScale = FLT_MAX;  // no view scale: texts keep their size in points whatever the zoom

// Optional hook called by Cotation_FreeHandle to give up an image. While it is null, the image
// pointer is merely dropped.
void (*pfnCotationReleaseImage)(void* image) = nullptr;

float Cotation_CalculViewScaleRatio(int flags)
{
    float r = 1.0f;
    // Both 0 and FLT_MAX mean that no view scale applies; the test for 0 also guards the division.
    // An orthographic scale of 3 with a view scale of 2 gives 1.5.
    if (pCurPov && flCotationViewScale != 0 && flCotationViewScale != FLT_MAX && iLastShow != 4 && bDrawPreview != 1)
        r = pCurPov->flOrthoScale / flCotationViewScale;
    // On paper dimensions keep their size at the print scale.
    return (flags & 8) ? r * Print_GetScale() : r;
}

// ---- Stored form of the record.

void Cotation_ToStored(const COTATION* d, uint8_t s[kCotationStoredSize])
{
    // Cleared first so that bytes not written below, such as 69 to 71, are zero and equal records
    // give equal bytes.
    std::memset(s, 0, kCotationStoredSize);
    // The first 60 bytes are taken as they lie in memory, so reordering the leading fields of
    // COTATION changes the stored form.
    std::memcpy(s, d, 60);
    // Pointers mean nothing once stored; each becomes a 1 or 0 telling whether its block exists.
    const uint32_t nodes = d->piNode ? 1 : 0, data = d->pData ? 1 : 0, base = d->pDataBase ? 1 : 0;
    std::memcpy(s + 60, &nodes, 4);
    std::memcpy(s + 64, &data, 4);
    s[68] = d->cFlags;
    std::memcpy(s + 72, &base, 4);
}

// Leaves the node list, extension and data base pointers null. The presence marks at offsets 60,
// 64 and 72 are not interpreted here, so a caller that needs them has to look at the stored bytes.
void Cotation_FromStored(COTATION* d, const uint8_t s[kCotationStoredSize])
{
    std::memset(d, 0, sizeof *d);
    std::memcpy(d, s, 60);
    d->cFlags = s[68];
}

// ---- Types.

static bool InRange(int32_t t) { return t >= 0 && t <= 12; }

int Cotation_TypeIsLinearForm(int32_t t)
{
    return t == 0 || t == 1 || t == 2 || t == 4 || t == 5 || t == 11;
}

// A type outside 0 to 12 counts as linear here and as a surface in Cotation_IsSurfaceType, so the
// two answers do not exclude each other: 13 gives 1 in both.
int Cotation_IsLinearType(const COTATION* d)
{
    return !InRange(d->iType) || Cotation_TypeIsLinearForm(d->iType) || d->iType == 3;
}

int Cotation_IsSurfaceType(const COTATION* d)
{
    const int32_t t = d->iType;
    return !InRange(t) || t == 4 || t == 5 || t == 6 || t == 7 || t == 11;
}

// What makes an area dimension a volume is its text: it has to contain \V or \v. One without text
// is a plain area.
int Cotation_IsDimVolumeType(const COTATION* d)
{
    if (d->iType != COT_AREA)
        return 0;
    const char* text = Cotation_GetText(d);
    return text && *text && (std::strstr(text, "\\V") || std::strstr(text, "\\v")) ? 1 : 0;
}

// Bytes of the extension that are meaningful for the type, as opposed to the memory allocated,
// which is the same for all types. 0 marks an unknown type, for which Cotation_NewExtension
// returns null.
int Cotation_ExtensionSize(int32_t t)
{
    if (Cotation_TypeIsLinearForm(t))
        return 268;
    switch (t) {
        case 3: return 292;
        case 6: return 304;
        case 7: return 256;
        case 8: case 12: return 336;
        case 9: return 184;
        case 10: return 356;
        default: return 0;
    }
}

// Brings together types that are handled alike: 0 and 5 both give 100, 12 gives 8, and 3 stays 3.
int Cotation_ConvertCode(int32_t t)
{
    if (Cotation_TypeIsLinearForm(t))
        return 100;
    return t == 12 ? 8 : t;
}

COTLINEAR* Cotation_Linear(COTATIONDATA* data, int32_t t)
{
    if (!data || !(Cotation_TypeIsLinearForm(t) || t == 3 || t == 8 || t == 12))
        return nullptr;
    // Types 3, 8 and 12 begin with the same linear block, which is why one member serves them all.
    return &data->lin;
}

// Types 6 and 10 have no text block, so null is a normal answer and not only a sign of missing
// data.
E_TEXT* Cotation_TextBlock(COTATIONDATA* data, int32_t t)
{
    if (!data)
        return nullptr;
    if (COTLINEAR* l = Cotation_Linear(data, t))
        return &l->Text;
    if (t == 7)
        return &data->area.Text;
    if (t == 9)
        return &data->pt.Text;
    return nullptr;
}

E_DESIGN* Cotation_DesignBlock(COTATIONDATA* data, int32_t t)
{
    if (!data)
        return nullptr;
    switch (t) {
        case 7: return &data->area.Design;
        case 8: case 12: return &data->ang.Design;
        case 9: return &data->pt.Design;
        default: return nullptr;
    }
}

const char* Cotation_GetText(const COTATION* d)
{
    if (!d->pData || !Cotation_TextBlock(d->pData, d->iType))
        return nullptr;
    return d->pData->pszText;
}

static char* CopyText(const char* text)
{
    // Null comes back both for no text and for a failed allocation, so Cotation_SetText checks its
    // argument before it reads null as a failure.
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    char* copy = nullptr;
    if (n + 1 > size_t(INT32_MAX) || !AllocPtr2_(&copy, 0, int(n + 1)))
        return nullptr;
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Returns 1 when the type has no text, since there is nothing to do, and 0 only when the copy
// fails. A null text removes the present one.
int Cotation_SetText(COTATIONDATA* data, int32_t t, const char* text)
{
    E_TEXT* block = Cotation_TextBlock(data, t);
    if (!block)
        return 1;
    char* copy = nullptr;
    // The copy is made before the old text is released, so a failure leaves the record unchanged
    // and the new text may even point into the old one.
    if (text && !(copy = CopyText(text)))
        return 0;
    if (data->pszText)
        AllocPtr2_(&data->pszText, 0, 0);
    data->pszText = copy;
    block->textSlot = copy ? 1 : 0;
    return 1;
}

int Cotation_SetDesignPoints(COTATIONDATA* data, int32_t t, const float* points, int count)
{
    E_DESIGN* design = Cotation_DesignBlock(data, t);
    if (!design)
        return 1;
    float* copy = nullptr;
    if (count > 0 && points) {
        // A point is three floats, 12 bytes: five points take 60. As with the text, the new block
        // is obtained before the old one is given up.
        if (!AllocPtr2_(&copy, 0, count * 12))
            return 0;
        std::memcpy(copy, points, size_t(count) * 12);
    }
    if (data->pBlocNode)
        AllocPtr2_(&data->pBlocNode, 0, 0);
    data->pBlocNode = copy;
    design->iNbBlocNode = copy ? count : 0;
    design->pointSlot = copy ? 1 : 0;
    return 1;
}

COTATIONDATA* Cotation_NewExtension(int32_t t)
{
    const int size = Cotation_ExtensionSize(t);
    if (!size)
        return nullptr;
    COTATIONDATA* data = nullptr;
    // The full structure is allocated whatever the type, and iSize records the smaller size in
    // use. Cotation_ChangeTypeToProjected relies on this when it turns a record into a larger type
    // in place.
    if (!AllocPtr2_(&data, 0, int(sizeof(COTATIONDATA))))
        return nullptr;
    data->iSize = size;
    return data;
}

// Makes room for count more records but leaves iNbCotation alone; the caller raises it once the
// new records are filled in.
int Cotation_GrowArray(LAYER* layer, int count)
{
    // Computed in 64 bits so that a huge count is caught by the size check below instead of
    // wrapping when narrowed to int.
    const long long bytes = (static_cast<long long>(layer->iNbCotation) + count) * long(sizeof(COTATION));
    if (count <= 0)
        return 1;
    if (!Heap_FitsBlock(bytes))
        return 0;
    if (layer->pCotation)
        return AllocPtr2_(&layer->pCotation, layer->iNbCotation * int(sizeof(COTATION)), int(bytes));
    return AllocPtr2_(&layer->pCotation, 0, int(bytes));
}

// ---- Copy and release.

int Cotation_Copy(COTATION* dst, const COTATION* src)
{
    *dst = *src;
    // The structure copy has just made these point at the source's blocks. They are cleared before
    // any allocation can fail, otherwise freeing the copy would release memory the source still
    // owns.
    dst->piNode = nullptr;
    dst->pData = nullptr;
    dst->pDataBase = nullptr;
    if (src->piNode && src->iNbNode > 0 && AllocPtr2_(&dst->piNode, 0, src->iNbNode * 4))
        std::memcpy(dst->piNode, src->piNode, size_t(src->iNbNode) * 4);
    // Keeps the count in step with a missing list. It is also how a caller can notice a failed
    // node copy, because the function returns 1 either way.
    if (!dst->piNode)
        dst->iNbNode = 0;
    if (src->pData && InRange(src->iType) && (dst->pData = Cotation_NewExtension(src->iType))) {
        COTATIONDATA* d = dst->pData;
        std::memcpy(d->bytes, src->pData->bytes, size_t(Cotation_ExtensionSize(src->iType)));
        if (E_TEXT* t = Cotation_TextBlock(d, src->iType)) {
            // The copied bytes include the source's mark. It is cleared first so that, if the text
            // cannot be duplicated, the copy does not claim to have one.
            t->textSlot = 0;
            Cotation_SetText(d, src->iType, src->pData->pszText);
        }
        if (E_DESIGN* g = Cotation_DesignBlock(d, src->iType)) {
            g->pointSlot = 0;
            g->iNbBlocNode = 0;
            const E_DESIGN* s = Cotation_DesignBlock(src->pData, src->iType);
            Cotation_SetDesignPoints(d, src->iType, src->pData->pBlocNode, src->pData->pBlocNode ? s->iNbBlocNode : 0);
        }
        // The image pointer is not carried over, so the marks that came with the copied bytes are
        // reset for the new record.
        if (src->iType == COT_IMAGE) {
            d->img.Picture.imageSlot = 0;
            d->img.Picture.cState &= uint8_t(~0x08);
        }
    }
    // Every data base is given its own copy, so that a copy and its source never share a block.
    if (src->pDataBase) {
        const int size = _msize(src->pDataBase);
        if (size > 0)
            dst->pDataBase = static_cast<OBJECTDATABASE*>(CloneMemoryBlock(src->pDataBase, size));
    }
    return 1;
}

int Cotation_FreeHandle(COTATION* d, int releaseImage)
{
    if (d->piNode)
        AllocPtr2_(&d->piNode, 0, 0);
    if (COTATIONDATA* data = d->pData) {
        if (data->pszText)
            AllocPtr2_(&data->pszText, 0, 0);
        if (data->pBlocNode)
            AllocPtr2_(&data->pBlocNode, 0, 0);
        // Must come before the extension is freed, as the pointer lives in it. With releaseImage 0
        // the image itself is left alone, for a caller that still uses it elsewhere.
        if (data->pImage && releaseImage) {
            if (pfnCotationReleaseImage)
                pfnCotationReleaseImage(data->pImage);
            data->pImage = nullptr;
        }
        AllocPtr2_(&d->pData, 0, 0);
    }
    if (d->pDataBase)
        AllocPtr2_(&d->pDataBase, 0, 0);
    // With everything zeroed, a second call on the same record finds only null pointers and frees
    // nothing.
    std::memset(d, 0, sizeof *d);
    return 1;
}

void Cotation_DisposeHandle(LAYER* layer, int withSelection)
{
    if (!layer)
        return;
    for (int i = 0; i < layer->iNbCotation && layer->pCotation; ++i)
        Cotation_FreeHandle(&layer->pCotation[i], 1);
    if (layer->pCotation)
        AllocPtr2_(&layer->pCotation, 0, 0);
    layer->iNbCotation = 0;
    layer->wFlags |= LAYER_DIMSCHANGED;
    // Without this the selection's list and count stay as they were, although the dimensions are
    // gone.
    if (withSelection) {
        if (layer->selCotation.pList)
            AllocPtr2_(&layer->selCotation.pList, 0, 0);
        layer->selCotation.iNb = 0;
    }
}

// Nodes are compared in order with their flag bits masked off, so the same loop started at another
// node counts as different. The styles are converted without their text.
int Cotation_CotationEqual(LAYER* layer, int i, int j)
{
    const COTATION* a = &layer->pCotation[i];
    const COTATION* b = &layer->pCotation[j];
    if (a->iType != b->iType || a->iNbNode != b->iNbNode)
        return 0;
    for (int k = 0; k < a->iNbNode; ++k)
        if ((uint32_t(a->piNode[k]) & COT_NODEINDEX) != (uint32_t(b->piNode[k]) & COT_NODEINDEX))
            return 0;
    CDS sa, sb;
    // Zeroed so that fields the conversion does not fill hold the same value on both sides of the
    // comparison.
    std::memset(&sa, 0, sizeof sa);
    std::memset(&sb, 0, sizeof sb);
    Cotation_CotationToCDSNoText(a, &sa);
    Cotation_CotationToCDSNoText(b, &sb);
    return Cotation_CompareStyles(&sa, &sb, a->iType, 1) ? 1 : 0;
}

// ---- Colours.

namespace {

// Lookups through a table that must have 256 entries, as a byte can select any of them. Value
// sends an index outside 0 to 255 to entry 0.
struct ColourMap {
    const int32_t* t;
    int32_t Value(int32_t v) const { return (v >= 0 && v <= 255) ? t[v] : t[0]; }
    // Replaces one byte of a packed word and keeps the rest: in 0x00120034 with byte 2, a table
    // entry of 0x56 for 0x12 gives 0x00560034.
    uint32_t Byte(uint32_t word, int byte) const
    {
        const uint32_t b = (word >> (8 * byte)) & 0xff;
        const uint32_t m = uint32_t(t[b]) & 0xff;
        return (word & ~(0xffu << (8 * byte))) | (m << (8 * byte));
    }
    uint32_t Low16(uint32_t word) const
    {
        return (word & 0xffff0000u) | (uint32_t(Value(int32_t(word & 0xffff))) & 0xffff);
    }
};

}  // namespace

void Cotation_TransposeColor(COTATION* d, const int32_t* table)
{
    COTATIONDATA* x = d->pData;
    if (!x || !table)
        return;
    const ColourMap m{table};
    const int32_t t = d->iType;
    auto designPoints = [&]() {
        const E_DESIGN* g = Cotation_DesignBlock(x, t);
        // With fewer than two design points there is no line to draw, so the pen colour is left
        // alone.
        return g && g->iNbBlocNode >= 2;
    };
    if (Cotation_TypeIsLinearForm(t) || t == 3 || t == 8 || t == 12) {
        E_TEXT& tx = x->lin.Text;
        tx.uColors = m.Byte(m.Byte(tx.uColors, 2), 0);
        x->lin.TCote.Pen.iColor = m.Value(x->lin.TCote.Pen.iColor);
        if ((t == 8 || t == 12) && designPoints())
            x->ang.Design.Pen.iColor = m.Value(x->ang.Design.Pen.iColor);
    } else if (t == 6) {
        x->hach.Pen.iColor = m.Value(x->hach.Pen.iColor);
    } else if (t == 7) {
        COTAREA& a = x->area;
        const int32_t e = m.t[a.Text.uColors & 0xff];
        // An entry above 255 becomes 0 here, whereas Byte would keep its low bits: 300 gives 0
        // instead of 44.
        a.Text.uColors = (a.Text.uColors & ~0xffu) | (e > 255 ? 0u : uint32_t(e) & 0xff);
        if (!(a.Text.Font.iStyle & 0x40))
            a.Text.uColors = m.Byte(a.Text.uColors, 2);
        // Needs both bit 1 and bit 4, a fill that is on and has its own colour. Only the low byte
        // is remapped, since the top byte holds the transparency.
        if ((a.Fill.uFlags & 5) == 5)
            a.Fill.uFillColor = m.Byte(a.Fill.uFillColor, 0);
        if (a.Fill.uFlags & 0x400)
            a.Fill.Pen.iColor = m.Value(a.Fill.Pen.iColor);
        if (a.Fill.uFlags & 0x40)
            a.Fill.HatchPen.iColor = m.Value(a.Fill.HatchPen.iColor);
        if (designPoints())
            a.Design.Pen.iColor = m.Value(a.Design.Pen.iColor);
    } else if (t == 9) {
        COTPOINT& p = x->pt;
        p.Text.uColors = m.Byte(p.Text.uColors, 0);
        if (!(p.Text.Font.iStyle & 0x40))
            p.Text.uColors = m.Byte(p.Text.uColors, 2);
        if (p.Habillage.uFlags & 0x1000)
            p.Habillage.Pen.iColor = int32_t(m.Low16(uint32_t(p.Habillage.Pen.iColor)) & 0xffff);
        if (p.Habillage.uFlags & 0x4000)
            p.Habillage.uFillColor = m.Low16(p.Habillage.uFillColor);
        if (designPoints())
            p.Design.Pen.iColor = int32_t(m.Low16(uint32_t(p.Design.Pen.iColor)));
    } else if (t == 10) {
        if (x->img.Picture.uFlags & 0x40)
            x->img.Picture.FramePen.iColor = m.Value(x->img.Picture.FramePen.iColor);
    }
}

// ---- Units.

static void Scale3(float* v, float f)
{
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
}

static void ScalePoints(COTATIONDATA* x, int32_t t, float f)
{
    const E_DESIGN* g = Cotation_DesignBlock(x, t);
    if (!g || !x->pBlocNode)
        return;
    // Points lie as consecutive triples, so point 2 occupies floats 6 to 8.
    for (int i = 0; i < g->iNbBlocNode; ++i)
        Scale3(x->pBlocNode + 3 * i, f);
}

void Cotation_ConvertToModelUnit(COTATION* d, float f)
{
    if (f == 1.0f)
        return;
    // The text offset belongs to the record itself, so it is scaled even when there is no
    // extension.
    Scale3(d->flTextOffset, f);
    COTATIONDATA* x = d->pData;
    if (!x)
        return;
    const int32_t t = d->iType;
    if (Cotation_TypeIsLinearForm(t) || t == 3 || t == 8 || t == 12)
        Scale3(x->lin.flLineOffset, f);
    if (t == 3) {
        Scale3(x->dir.flDirA, f);
        Scale3(x->dir.flDirB, f);
    }
    if (t == 7)
        Scale3(x->area.Fill.flHatchOrigin, f);
    if (t == 7 || t == 8 || t == 12 || t == 9)
        ScalePoints(x, t, f);
}

// ---- Images and the change of type.

void Cotation_RenameImageinAllDims(const char* oldName, const char* newName)
{
    if (!oldName || !newName || !pLayer)
        return;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        // The range includes iLastLayer, and an empty slot is passed over by the loop condition
        // below.
        LAYER* layer = pLayer[l];
        for (int i = 0; layer && i < layer->iNbCotation; ++i) {
            COTATION* d = &layer->pCotation[i];
            if (d->iType != COT_IMAGE || !d->pData)
                continue;
            E_PICTURE& p = d->pData->img.Picture;
            if (std::strncmp(p.szName, oldName, sizeof p.szName) != 0)
                continue;
            // A name longer than the field keeps its first 39 characters.
            std::memset(p.szName, 0, sizeof p.szName);
            // One byte less than the field, which was just zeroed, so the name always ends in a
            // null.
            std::strncpy(p.szName, newName, sizeof p.szName - 1);
        }
    }
}

int Cotation_ChangeTypeToProjected(COTATION* d)
{
    if ((d->iType != 0 && d->iType != 1) || !d->pData)
        return 0;
    COTDIRECTION& x = d->pData->dir;
    // The size of type 3, 24 bytes more than the linear 268: exactly the two direction vectors.
    // They lay outside the linear record, so they are cleared before one component is set.
    x.lin.iSize = 292;
    std::memset(x.flDirA, 0, sizeof x.flDirA);
    std::memset(x.flDirB, 0, sizeof x.flDirB);
    const bool h = d->iType == 0;
    // The measured axis becomes a unit vector. In view 2, type 0 gives (0, 1, 0) and type 1 gives
    // (0, 0, 1); a view not listed leaves both directions zero, yet the type still changes.
    switch (d->iView) {
        case 1: case 6: x.flDirB[h ? 0 : 1] = 1.0f; break;
        case 2: case 7: x.flDirB[h ? 1 : 2] = 1.0f; break;
        case 3: case 8: x.flDirB[h ? 0 : 2] = 1.0f; break;
        default: break;
    }
    d->iType = 3;
    return 1;
}
