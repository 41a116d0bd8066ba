// The editing commands of the selected dimensions: alignment, a new value, a change of type within a family, the
// palette's style applied field by field, text size, and the standard text place.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/vector.h"
#include "platform/text.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/evaluator.h"
#include "windowing/msgbox.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// Carries out editing commands on the dimensions selected across the layers from iFirstLayer to
// iLastLayer. Style commands work on a CDS copy: Cotation_CotationToCDS fills it, the command
// alters it, Cotation_CDSToCotation writes it back and Cotation_CDSFree releases its text.
// Alignment writes only line offsets, while setting a value moves a node of the layer itself, so
// whatever else uses that node follows. Cotation_AlignOnMe reads its reference dimension from the
// two indices below, which must be set beforehand; -1 means there is none.
int iNumLayerOfPopUp = -1, iNumDimOfPopUp = -1;

namespace {

// Float fields of the palette's style that hold exactly this value count as mixed. Zero and
// negative numbers therefore remain ordinary values that can be applied.
constexpr float kMixedF = FLT_MAX;

// Calls f for each selected dimension in layer order, then selection order. The count and the list
// are read again at every step, so f must not change the selection, nor move the pCotation table
// while it still uses the pointer it was given.
template <class F>
void ForSelected(F f)
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer)
            continue;
        for (int s = 0; s < layer->selCotation.iNb; ++s) {
            const int i = layer->selCotation.pList[s];
            // A selection entry may point past the layer's dimension table; such an entry is
            // passed over instead of being handed to f.
            if (i >= 0 && i < layer->iNbCotation)
                f(layer, &layer->pCotation[i]);
        }
    }
}

void Redraw() { RedrawWindow(hwndDraw, nullptr, 0, 6); }

// The number is a string-table entry, such as the 407 or 408 that Cotation_AlignRefusal answers.
void Refuse(int message)
{
    MessageBox(hwndMain, LS(message), LS(7), 0xa1);
}

// Moves the dimension line so that it passes through r. The offset is stored relative to the first
// node, so a node at (2, 1, 0) and r at (5, 4, 0) give the offset (3, 3, 0). Dimensions that are
// not linear, or have no extension block, stay as they are.
void AlignTo(LAYER* layer, COTATION* d, const XYZ& r)
{
    if (!d->pData || !Cotation_Linear(d->pData, d->iType))
        return;
    const XYZ n = Cotation_FirstNode(layer, d);
    d->pData->lin.flLineOffset[0] = r.x - n.x;
    d->pData->lin.flLineOffset[1] = r.y - n.y;
    d->pData->lin.flLineOffset[2] = r.z - n.z;
}

// The inverse of AlignTo: first node plus stored offset, a point in model coordinates that can be
// compared between dimensions. Without linear data the answer is the first node itself.
XYZ LinePoint(const LAYER* layer, const COTATION* d)
{
    XYZ n = Cotation_FirstNode(layer, d);
    if (d->pData && Cotation_Linear(d->pData, d->iType)) {
        n.x += d->pData->lin.flLineOffset[0];
        n.y += d->pData->lin.flLineOffset[1];
        n.z += d->pData->lin.flLineOffset[2];
    }
    return n;
}

// Copies a value from the palette unless it holds its mixed marker; notes a change.
template <class T>
void Take(T& target, const T& source, const T& mixed, bool& changed)
{
    // An equal value returns before the flag is touched, so changed reports real differences only.
    // It is never reset here, which lets one flag collect the result of many calls.
    if (source == mixed || target == source)
        return;
    target = source;
    changed = true;
}

// The three parts of a pen are mixed independently: a palette with a mixed colour can still pass
// on its line type and width.
void TakePen(E_PEN& t, const E_PEN& s, bool& c)
{
    Take(t.iColor, s.iColor, -1, c);
    Take(t.iLineType, s.iLineType, -1, c);
    Take(t.flWidth, s.flWidth, kCotMixedWidth, c);
}

// Bits `value` copied from the palette unless its `mixed` bit is set.
void TakeBit(uint32_t& t, uint32_t s, uint32_t value, uint32_t mixed, bool& c)
{
    if (s & mixed)
        return;
    if ((t & value) != (s & value)) {
        t = (t & ~value) | (s & value);
        c = true;
    }
}

// For groups of bits where zero is the mixed marker. With mask 7, a source group of 4 replaces a
// target group of 2, while a source group of 0 leaves the 2 alone; a group can therefore not be
// set to zero from the palette.
void TakeField(uint32_t& t, uint32_t s, uint32_t mask, bool& c)
{
    if (!(s & mask))
        return;
    if ((t & mask) != (s & mask)) {
        t = (t & ~mask) | (s & mask);
        c = true;
    }
}

// An empty source is the mixed marker, so a name can be replaced but not emptied this way. The
// buffer is zeroed first so that no tail of a longer old name stays behind the new terminator.
void TakeName(char* t, const char* s, size_t n, bool& c)
{
    if (!s[0] || std::strncmp(t, s, n) == 0)
        return;
    std::memset(t, 0, n);
    plat::CopyCString(t, n, s);
    c = true;
}

// Merges the palette's style P into a dimension's style D, leaving every field that P marks as mixed.
bool Merge(CDS* D, const CDS* P)
{
    bool c = false;
    E_TEXT &t = D->Text;
    const E_TEXT& p = P->Text;
    // The call stands before the || so that it runs whatever c already holds; with the operands
    // swapped, an earlier change would skip the font merge. The tolerance font below follows the
    // same rule.
    c = Cotation_FontModify(&p.Font, &t.Font) || c;
    // Three values share uColors, each with its own mixed bit in the palette's copy: bits 0 to 7
    // with bit 15, bits 16 to 23 with bit 31, and bits 24 to 29 with bit 30. In 0x05120003 they
    // are 3, 0x12 and 5, and none is mixed.
    if (!(p.uColors & 0x8000) && (t.uColors & 0xff) != (p.uColors & 0xff)) {
        t.uColors = (t.uColors & 0xffff0000u) | (p.uColors & 0xff);
        c = true;
    }
    if (!(p.uColors & 0x80000000u) && ((t.uColors >> 16) & 0xff) != ((p.uColors >> 16) & 0xff)) {
        t.uColors = (t.uColors & ~0x00ff0000u) | (p.uColors & 0x00ff0000u);
        c = true;
    }
    if (!(p.uColors & 0x40000000u) && ((t.uColors >> 24) & 0x3f) != ((p.uColors >> 24) & 0x3f)) {
        t.uColors = (t.uColors & ~0x3f000000u) | (p.uColors & 0x3f000000u);
        c = true;
    }
    Take(t.iUnit, p.iUnit, -1, c);
    Take(t.iUnit2, p.iUnit2, -1, c);
    Take(t.iDecimals, p.iDecimals, -1, c);
    // The text is replaced only when both styles have one. The copy is allocated before the old
    // text is freed, so a failed allocation leaves D with its own text. D gets a separate copy
    // because P serves every selected dimension and is freed by the caller.
    if (P->pszText && D->pszText && std::strcmp(P->pszText, D->pszText) != 0) {
        const size_t n = std::strlen(P->pszText);
        char* copy = nullptr;
        if (AllocPtr2_(&copy, 0, int(n + 1))) {
            std::memcpy(copy, P->pszText, n + 1);
            Cotation_CDSFree(D);
            D->pszText = copy;
            D->Text.textSlot = 1;
            c = true;
        }
    }
    Take(t.flAngle, p.flAngle, kMixedF, c);
    // Five groups of three bits lie side by side from bit 0; for g = 2 the mask is 7 << 6, or
    // 0x1c0. Each group is taken on its own, zero meaning mixed.
    for (int g = 0; g < 5; ++g)
        TakeField(t.uTextFlags, p.uTextFlags, 7u << (3 * g), c);
    // Bit 19 has no mixed marker, so the palette's state is applied to every dimension merged.
    if ((t.uTextFlags & (1u << 19)) != (p.uTextFlags & (1u << 19))) {
        t.uTextFlags = (t.uTextFlags & ~(1u << 19)) | (p.uTextFlags & (1u << 19));
        c = true;
    }
    E_TOLERANCE& tol = D->Tolerance;
    Take(tol.iMode, P->Tolerance.iMode, -1, c);
    c = Cotation_FontModify(&P->Tolerance.Font, &tol.Font) || c;
    TakeName(tol.szText1, P->Tolerance.szText1, sizeof tol.szText1, c);
    TakeName(tol.szText2, P->Tolerance.szText2, sizeof tol.szText2, c);
    // iAlign is signed while TakeField works on an unsigned reference, so the value goes through a
    // local and is written back with its bits above the low three unchanged.
    uint32_t align = uint32_t(tol.iAlign);
    TakeField(align, uint32_t(P->Tolerance.iAlign), 7, c);
    tol.iAlign = int32_t(align);
    E_TCOTE& tc = D->TCote;
    const E_TCOTE& pc = P->TCote;
    TakePen(tc.Pen, pc.Pen, c);
    Take(tc.iEnd1, pc.iEnd1, -1, c);
    Take(tc.iEnd2, pc.iEnd2, -1, c);
    Take(tc.flArrowAngle, pc.flArrowAngle, kMixedF, c);
    Take(tc.flArrowLength, pc.flArrowLength, kMixedF, c);
    Take(tc.flTickSize, pc.flTickSize, kMixedF, c);
    Take(tc.flDotSize, pc.flDotSize, kMixedF, c);
    Take(tc.flOvershoot, pc.flOvershoot, kMixedF, c);
    E_TRAPPEL& tr = D->TRappel;
    const E_TRAPPEL& pr = P->TRappel;
    TakePen(tr.Pen, pr.Pen, c);
    Take(tr.flGap, pr.flGap, kMixedF, c);
    Take(tr.flOvershoot, pr.flOvershoot, kMixedF, c);
    TakeField(tr.uFlags, pr.uFlags, 3, c);
    TakeBit(tr.uFlags, pr.uFlags, 4, 8, c);
    TakeBit(tr.uFlags, pr.uFlags, 0x10, 0x20, c);
    E_DESIGN& dg = D->Design;
    const E_DESIGN& pg = P->Design;
    TakePen(dg.Pen, pg.Pen, c);
    Take(dg.iEnd, pg.iEnd, -1, c);
    Take(dg.flArrowAngle, pg.flArrowAngle, kMixedF, c);
    Take(dg.flArrowLength, pg.flArrowLength, kMixedF, c);
    Take(dg.flTickSize, pg.flTickSize, kMixedF, c);
    Take(dg.flDotSize, pg.flDotSize, kMixedF, c);
    TakeField(dg.uFlags, pg.uFlags, 3, c);
    TakeBit(dg.uFlags, pg.uFlags, 4, 8, c);
    E_FILL& f = D->Fill;
    const E_FILL& pf = P->Fill;
    TakePen(f.Pen, pf.Pen, c);
    // All bits set marks a mixed fill colour; any other value is compared and copied whole.
    if (pf.uFillColor != 0xffffffffu && f.uFillColor != pf.uFillColor) {
        f.uFillColor = pf.uFillColor;
        c = true;
    }
    Take(f.iBrush, pf.iBrush, -1, c);
    TakePen(f.HatchPen, pf.HatchPen, c);
    TakeName(f.szMotif, pf.szMotif, sizeof f.szMotif, c);
    Take(f.flHatchScale, pf.flHatchScale, kMixedF, c);
    Take(f.flHatchAngle, pf.flHatchAngle, kMixedF, c);
    // Each pair is the value bit and the bit that marks it as mixed. The last pair breaks the
    // pattern of neighbouring bits: bit 8 has its marker at 0x4000.
    const uint32_t fillPairs[][2] = {{1, 2}, {0x10, 0x20}, {0x40, 0x80}, {0x100, 0x200}, {0x400, 0x800},
                                     {0x1000, 0x2000}, {8, 0x4000}};
    for (const auto& pair : fillPairs)
        TakeBit(f.uFlags, pf.uFlags, pair[0], pair[1], c);
    // Bit 4 is set on every merge and is not counted as a change, so a merge that returns false
    // may still have altered D.
    f.uFlags |= 4;
    E_HABILLAGE& h = D->Habillage;
    const E_HABILLAGE& ph = P->Habillage;
    Take(h.iBrush, ph.iBrush, -1, c);
    Take(h.Pen.iLineType, ph.Pen.iLineType, -1, c);
    // In the dressing block a colour is mixed when its low sixteen bits are all set, whatever the
    // upper bits hold; otherwise the full value is compared and copied.
    if ((uint32_t(ph.Pen.iColor) & 0xffff) != 0xffff && h.Pen.iColor != ph.Pen.iColor) {
        h.Pen.iColor = ph.Pen.iColor;
        c = true;
    }
    if ((ph.uFillColor & 0xffff) != 0xffff && h.uFillColor != ph.uFillColor) {
        h.uFillColor = ph.uFillColor;
        c = true;
    }
    Take(h.Pen.flWidth, ph.Pen.flWidth, kCotMixedWidth, c);
    Take(h.flMargin, ph.flMargin, kMixedF, c);
    if (!(ph.uFlags & 1) && (h.uFlags & 0xffe) != (ph.uFlags & 0xffe)) {
        h.uFlags = ph.uFlags & 0xffe;
        c = true;
    }
    const uint32_t dressPairs[][2] = {{0x1000, 0x2000}, {0x4000, 0x8000}, {0x10000, 0x20000}, {0x40000, 0x80000}};
    for (const auto& pair : dressPairs)
        TakeBit(h.uFlags, ph.uFlags, pair[0], pair[1], c);
    E_HACHURES& hh = D->Hachures;
    const E_HACHURES& ph2 = P->Hachures;
    TakePen(hh.Pen, ph2.Pen, c);
    for (int k = 0; k < 3; ++k) {
        MOTIFLINE& m = hh.family[k];
        const MOTIFLINE& pm = ph2.family[k];
        Take(m.xOrigin, pm.xOrigin, kMixedF, c);
        Take(m.yOrigin, pm.yOrigin, kMixedF, c);
        Take(m.dx, pm.dx, kMixedF, c);
        Take(m.spacing, pm.spacing, kMixedF, c);
        Take(m.angle, pm.angle, kMixedF, c);
    }
    Take(hh.flAngle, ph2.flAngle, kMixedF, c);
    TakeBit(hh.uFlags, ph2.uFlags, 1, 2, c);
    E_PICTURE& pic = D->Picture;
    const E_PICTURE& pp = P->Picture;
    // Flag 0x1000 marks the picture as mixed. Otherwise the leading 116 bytes are compared and
    // copied as one block, then the slot and state bit 0x08 are cleared, the same reset WriteBack
    // makes on the dimension's own block.
    if (!(pp.uFlags & 0x1000) && std::memcmp(&pic, &pp, 116) != 0) {
        std::memcpy(&pic, &pp, 116);
        pic.imageSlot = 0;
        pic.cState &= uint8_t(~0x08);
        c = true;
    }
    // Here the mixed marker is the bit just above the value bit: 1 with 2, 4 with 8, up to 0x100
    // with 0x200.
    for (uint32_t bit : {1u, 4u, 0x10u, 0x40u, 0x100u})
        TakeBit(pic.uFlags, pp.uFlags, bit, bit << 1, c);
    Take(pic.flRotation, pp.flRotation, kMixedF, c);
    Take(pic.flScale, pp.flScale, kMixedF, c);
    // The colour bytes have no spare value to mark them as mixed, so cDeterminate must be 1 before
    // they are taken.
    if (pp.cDeterminate == 1 && std::memcmp(pic.rgb, pp.rgb, sizeof pic.rgb) != 0) {
        std::memcpy(pic.rgb, pp.rgb, sizeof pic.rgb);
        c = true;
    }
    TakePen(pic.FramePen, pp.FramePen, c);
    return c;
}

// Writes a style back: an image that was replaced is loaded again.
void WriteBack(const CDS* s, COTATION* d)
{
    // This comparison has to come before Cotation_CDSToCotation, while the dimension still holds
    // its old picture block to compare with. The pointer is cleared after the release so that
    // nothing draws from the old image.
    if (d->iType == COT_IMAGE && d->pData && std::memcmp(&d->pData->img.Picture, &s->Picture, 116) != 0) {
        if (d->pData->pImage && pfnCotationReleaseImage)
            pfnCotationReleaseImage(d->pData->pImage);
        d->pData->pImage = nullptr;
        d->pData->img.Picture.imageSlot = 0;
        d->pData->img.Picture.cState &= uint8_t(~0x08);
    }
    Cotation_CDSToCotation(s, d);
}

}  // namespace

// Answers 0 when alignment may go on, 407 when a layer's selection mixes types, and 408 when its
// common type is neither 0 nor 1. Each layer is judged separately, so one may hold type 0 and
// another type 1. Layers with fewer than two selected dimensions are not checked, and the align
// commands skip them too.
int Cotation_AlignRefusal()
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        const LAYER* layer = pLayer[l];
        if (!layer || layer->selCotation.iNb < 2)
            continue;
        // -2 stands for no type seen yet. If every entry of the selection is out of range it stays
        // -2, and the layer is refused with 408.
        int type = -2;
        for (int s = 0; s < layer->selCotation.iNb; ++s) {
            const int i = layer->selCotation.pList[s];
            if (i < 0 || i >= layer->iNbCotation)
                continue;
            const int t = layer->pCotation[i].iType;
            if (type != -2 && t != type)
                return 407;
            type = t;
        }
        if (type != 0 && type != 1)
            return 408;
    }
    return 0;
}

// Each layer is aligned on its own first selected dimension, so lines in different layers may end
// up at different places. Refusal is checked for all layers before any is touched, which keeps the
// command from stopping halfway.
void Cotation_Align()
{
    if (const int refusal = Cotation_AlignRefusal()) {
        Refuse(refusal);
        return;
    }
    int step = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || layer->selCotation.iNb < 2)
            continue;
        // The undo record is made before the layer's offsets change, with a step number that rises
        // by one per layer changed.
        Undo_AddToUndo(layer->iNum, ++step, 472, 1, 48);
        const XYZ r = LinePoint(layer, &layer->pCotation[layer->selCotation.pList[0]]);
        for (int s = 1; s < layer->selCotation.iNb; ++s)
            AlignTo(layer, &layer->pCotation[layer->selCotation.pList[s]], r);
    }
    Redraw();
}

// Unlike Cotation_Align, one reference point serves all layers: that of the dimension under the
// pop-up menu. A layer with a single selected dimension is still left alone.
void Cotation_AlignOnMe()
{
    if (const int refusal = Cotation_AlignRefusal()) {
        Refuse(refusal);
        return;
    }
    // The dimension under the pop-up menu must still be there.
    if (!pLayer || iNumLayerOfPopUp < iFirstLayer || iNumLayerOfPopUp > iLastLayer || !pLayer[iNumLayerOfPopUp] ||
        iNumDimOfPopUp < 0 || iNumDimOfPopUp >= pLayer[iNumLayerOfPopUp]->iNbCotation)
        return;
    const LAYER* ref = pLayer[iNumLayerOfPopUp];
    // The point is held by value, so it stays the same while the loop rewrites offsets, even when
    // the reference dimension is itself selected.
    const XYZ r = LinePoint(ref, &ref->pCotation[iNumDimOfPopUp]);
    int step = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || layer->selCotation.iNb < 2)
            continue;
        Undo_AddToUndo(layer->iNum, ++step, 472, 1, 48);
        for (int s = 0; s < layer->selCotation.iNb; ++s)
            AlignTo(layer, &layer->pCotation[layer->selCotation.pList[s]], r);
    }
    Redraw();
}

// Gives each selected two-node dimension the length V by moving its second node; the first stays
// put. V is added to model coordinates as it is, without unit conversion. Nodes are read afresh
// for each dimension, so in a chain a later one starts from the position an earlier one has just
// set. Returns 1 when at least one node moved.
int Cotation_SetValueTo(double V)
{
    int step = 0, moved = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer)
            continue;
        for (int s = 0; s < layer->selCotation.iNb; ++s) {
            const int i = layer->selCotation.pList[s];
            if (i < 0 || i >= layer->iNbCotation)
                continue;
            const COTATION* d = &layer->pCotation[i];
            if (d->iNbNode != 2)
                continue;
            // Node entries carry other bits besides the index, so they are masked first. The
            // unsigned comparison with the node count then covers the whole range check.
            const uint32_t a = uint32_t(d->piNode[0]) & COT_NODEINDEX, b = uint32_t(d->piNode[1]) & COT_NODEINDEX;
            if (a >= uint32_t(layer->iNbNode) || b >= uint32_t(layer->iNbNode))
                continue;
            const XYZ P1{layer->pNode[a].x, layer->pNode[a].y, layer->pNode[a].z};
            const XYZ P2{layer->pNode[b].x, layer->pNode[b].y, layer->pNode[b].z};
            const double L = Vector_GetLengthByCotView(&P1, &P2, d->iType, d->iView);
            // Keeps the second node on the side its signed length indicates: with P1.x = 10, V = 9
            // and a negative L, the new x is 1. A length of exactly zero takes the negative side.
            const double sign = L > 0 ? 1.0 : -1.0;
            NODE& n = layer->pNode[b];
            const int v = d->iView;
            bool move = true;
            float x = n.x, y = n.y, z = n.z;
            if (d->iType == 0) {
                // The view decides which model axis the dimension measures. Type 0 moves x in
                // views 1, 3, 6 and 8 and y in views 2 and 7; in other views nothing moves.
                if (v == 1 || v == 3 || v == 6 || v == 8)
                    x = float(P1.x + sign * V);
                else if (v == 2 || v == 7)
                    y = float(P1.y + sign * V);
                else
                    move = false;
            } else if (d->iType == 1) {
                // Type 1 moves z in views 2, 3, 7 and 8 and y in views 1 and 6.
                if (v == 2 || v == 3 || v == 7 || v == 8)
                    z = float(P1.z + sign * V);
                else if (v == 1 || v == 6)
                    y = float(P1.y + sign * V);
                else
                    move = false;
            } else if (d->iType == 2) {
                // Two nodes at one place have no direction to scale along: the dimension is left as it is.
                if (std::fabs(L) == 0)
                    move = false;
                else {
                    // Scales the vector from P1 along its own direction, all three axes alike.
                    // With |L| = 5 and V = 10, k is 2, and a node at (3, 4, 0) from P1 goes to (6,
                    // 8, 0).
                    const double k = V / std::fabs(L);
                    x = float(P1.x + (P2.x - P1.x) * k);
                    y = float(P1.y + (P2.y - P1.y) * k);
                    z = float(P1.z + (P2.z - P1.z) * k);
                }
            } else {
                move = false;
            }
            // Checked before the undo record and the write, so a coordinate that came out infinite
            // or not a number never reaches the node.
            if (!move || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                continue;
            Undo_AddToUndo(layer->iNum, ++step, 664, 1, 33);
            n.x = x;
            n.y = y;
            n.z = z;
            // The node's projected position must follow its new model position, since drawing and
            // hit testing read the screen coordinates.
            Model_GetScreenCoord(&n.x, nullptr, &rectDrawWin);
            ++moved;
        }
    }
    if (moved)
        Redraw();
    return moved ? 1 : 0;
}

// Asks for a value, offering the length of the first selected dimension with at least two nodes,
// then applies the answer to the whole selection through Cotation_SetValueTo. That call takes only
// dimensions with exactly two nodes, so the one shown here need not be among those changed.
void Cotation_SetValue()
{
    const COTATION* first = nullptr;
    const LAYER* firstLayer = nullptr;
    ForSelected([&](LAYER* l, COTATION* d) {
        if (!first && d->iNbNode >= 2) {
            first = d;
            firstLayer = l;
        }
    });
    if (!first)
        return;
    CDS s;
    std::memset(&s, 0, sizeof s);
    Cotation_CotationToCDS(first, &s, 1);
    const uint32_t a = uint32_t(first->piNode[0]) & COT_NODEINDEX, b = uint32_t(first->piNode[1]) & COT_NODEINDEX;
    if (a >= uint32_t(firstLayer->iNbNode) || b >= uint32_t(firstLayer->iNbNode)) {
        Cotation_CDSFree(&s);
        return;
    }
    const XYZ P1{firstLayer->pNode[a].x, firstLayer->pNode[a].y, firstLayer->pNode[a].z};
    const XYZ P2{firstLayer->pNode[b].x, firstLayer->pNode[b].y, firstLayer->pNode[b].z};
    const double L = Vector_GetLengthByCotView(&P1, &P2, first->iType, first->iView);
    // A unit code outside 0 to 13 falls back to the world unit, which also keeps the index into
    // szWorldUnit valid.
    const int unit = s.Text.iUnit >= 0 && s.Text.iUnit < 14 ? s.Text.iUnit : iWorldUnitCode;
    // Converts model units to centimetres, then to the shown unit: a length of 2 with a model unit
    // of 100 cm shows as 200 in centimetres. The sign is dropped for display.
    const double shown = std::fabs(L) * flCurrentModelUnitToCm / Metrics_CalculCurrentModelUnitToCm(unit);
    char format[32], text[512];
    // The format is built in two stages: with 2 decimals this line yields "%.2f %s", which the
    // next one fills with number and unit name. Clamping to 0 to 8 keeps the precision within
    // bounds.
    std::snprintf(format, sizeof format, "%s%i%s", "%.", std::max(0, std::min(8, s.Text.iDecimals)), "f %s");
    std::snprintf(text, sizeof text, format, shown, szWorldUnit[unit]);
    Cotation_CDSFree(&s);
    // Answer 2 from the dialog ends the command without a change. A text that cannot be evaluated
    // brings the dialog back with that text still in it.
    for (;;) {
        if (StdDlg_DialogMain(1, LS(664), "Valeur", STDDLG_TEXT, text, 499, 0, 0) == 2)
            return;
        double V = 0;
        if (Imperial_Evaluate(text, &pVar, &iNbVar, &V, iWorldUnitCode, 1)) {
            Cotation_SetValueTo(V);
            return;
        }
    }
}

void Cotation_ChangeType()
{
    CDS S;
    std::memset(&S, 0, sizeof S);
    Cotation_GetStyle(&S);
    const int T = S.iType;
    // Types change only within a family: 0 to 2, 4 with 5, and 6 with 7. Type 3 belongs to none
    // and is refused as a target just below, as is anything outside 0 to 7.
    auto family = [](int t) { return t <= 2 ? 0 : (t == 4 || t == 5) ? 1 : (t == 6 || t == 7) ? 2 : -1; };
    if (T == 3 || T > 7 || T < 0) {
        Cotation_CDSFree(&S);
        return;
    }
    bool any = false;
    ForSelected([&](LAYER* layer, COTATION* d) {
        if (d->iType == T || d->iType < 0 || d->iType > 7 || family(d->iType) != family(T))
            return;
        // The old extension goes whole, its text and designator points with it.
        if (d->pData) {
            // The text and the node block hang from pData, so they are freed first; once pData is
            // gone their pointers would be lost.
            if (d->pData->pszText)
                AllocPtr2_(&d->pData->pszText, 0, 0);
            if (d->pData->pBlocNode)
                AllocPtr2_(&d->pData->pBlocNode, 0, 0);
            AllocPtr2_(&d->pData, 0, 0);
        }
        // With pData now empty, the extension is rebuilt from the palette's style alone; nothing
        // of the dimension's former style is merged in.
        Cotation_CDSToCotation(&S, d);
        layer->wFlags |= LAYER_DIMSCHANGED;
        any = true;
    });
    Cotation_CDSFree(&S);
    if (any)
        Redraw();
}

void Cotation_Modify()
{
    CDS P;
    std::memset(&P, 0, sizeof P);
    Cotation_GetStyle(&P);
    bool changed = false;
    ForSelected([&](LAYER* layer, COTATION* d) {
        CDS D;
        std::memset(&D, 0, sizeof D);
        Cotation_CotationToCDS(d, &D, 1);
        // Merge stands first so that it runs for every dimension; behind changed || it would stop
        // after the first one that differed.
        changed = Merge(&D, &P) || changed;
        WriteBack(&D, d);
        Cotation_CDSFree(&D);
        layer->wFlags |= LAYER_DIMSCHANGED;
    });
    if (changed)
        Redraw();
    Cotation_CDSFree(&P);
}

void Cotation_ChangeSelectionTextSize(bool larger)
{
    // The second factor is 1 / 1.1, so one step up and one step down cancel out apart from
    // rounding: 10 becomes 11, then 10 again.
    const float factor = larger ? 1.1f : 0.90909088f;
    ForSelected([&](LAYER*, COTATION* d) {
        if (!Cotation_TextBlock(d->pData, d->iType))
            return;
        CDS D;
        std::memset(&D, 0, sizeof D);
        Cotation_CotationToCDS(d, &D, 1);
        D.Text.Font.flSize *= factor;
        // The tolerance text is scaled by the same factor, so it keeps its proportion to the main
        // text.
        D.Tolerance.Font.flSize *= factor;
        Cotation_CDSToCotation(&D, d);
        Cotation_CDSFree(&D);
    });
    Redraw();
}

void Cotation_SelectionResetTextPosition()
{
    bool any = false;
    ForSelected([&](LAYER*, COTATION* d) {
        // A zero offset is the standard place. An image also keeps an anchor in its picture block,
        // which is cleared with it.
        std::memset(d->flTextOffset, 0, sizeof d->flTextOffset);
        if (d->iType == COT_IMAGE && d->pData)
            std::memset(d->pData->img.Picture.flAnchor, 0, sizeof d->pData->img.Picture.flAnchor);
        any = true;
    });
    if (any)
        Redraw();
}
