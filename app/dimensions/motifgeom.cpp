// Hatching turned into geometry: the pattern hatch of area dimensions and the line families of hatched regions
// become nodes and vectors of their layer, one new object per dimension, at the places where they are drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dimensions/cotdraw.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "dimensions/motif.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/linetype.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "windowing/strings.h"

namespace {

// One vector between two window points, in the model plane of the view.
void AddVector(LAYER* layer, double x1, double y1, double x2, double y2)
{
    float a[5], b[5];
    Model_GetWorldCoord(float(x1), float(y1), a, &rectDrawWin);
    Model_GetWorldCoord(float(x2), float(y2), b, &rectDrawWin);
    // Room for both nodes and the vector is secured before anything is added, so a failure here
    // leaves no lone node behind.
    if (!Node_AddNb(layer, 2) || !Vector_AddNb(layer, 1))
        return;
    Node_AddLone(layer, a[0], a[1], a[2], 1);
    // The position of the node just added, handed to Node_Add to tie the second node to it.
    const int last = layer->iNbNode - 1;
    Node_Add(layer, b[0], b[1], b[2], last, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 1);
}

}  // namespace

// Cuts one window span into dashes and adds a vector for each drawn part. Sizes are worked out in
// pixels along the span, and the pattern is placed from the anchor rather than from the span's
// start, so dashes on neighbouring lines keep their relation.
void Motif_DottedLineToGeometry(float x1, float y1, float x2, float y2, const EDITLINE* type, float ratio, int line,
                                float ax, float ay, LAYER* layer)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) || !layer)
        return;
    const int count = type ? std::clamp(type->iNb, 0, 16) : 0;
    // Fewer than two dashes can't alternate with gaps, so the span becomes one solid vector.
    if (count <= 1) {
        AddVector(layer, x1, y1, x2, y2);
        return;
    }
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double length = std::hypot(dx, dy);
    // A span without length has no direction, and the divisions below would fail.
    if (length == 0)
        return;
    const double ux = dx / length, uy = dy / length;
    const double H = flCurMediaHRes, V = flCurMediaVRes;
    // Converts hundredths of a millimetre to inches (1 / 2540), with the ratio and the corrector
    // applied.
    const double f = double(ratio) * flHCorrector * 0.0003937007874015748;
    // Pixels per inch along the span, which differ with direction when the two resolutions do. At
    // 96 by 96 it is 96, so a dash of 254, with ratio and corrector 1, is 9.6 pixels long.
    const double perUnit = std::sqrt(H * ux * H * ux + V * uy * V * uy);
    double period = 0;
    std::vector<double> dash(static_cast<size_t>(count), 0.0);
    for (int i = 0; i < count; ++i) {
        // The sign is kept because a negative entry is a gap; the period adds up the absolute
        // lengths.
        dash[size_t(i)] = std::fabs(double(type->flDash[i])) * f * perUnit * (type->flDash[i] < 0 ? -1 : 1);
        period += std::fabs(dash[size_t(i)]);
    }
    // A pattern repeating within less than a pixel on both axes yields no vectors. Past this test
    // the period is at least 1, which the divisions and the end of the loop below depend on.
    if (period * std::fabs(ux) < 1 && period * std::fabs(uy) < 1)
        return;
    if (std::fabs(ux) < 0.001 && std::fabs(uy) < 0.001)
        return;
    // Where the pattern starts along the span: the anchor's foot on the span's line, moved by the line's phase.
    const double foot = (double(ax) - x1) * ux + (double(ay) - y1) * uy;
    double t = foot + (double(line) * type->flPhaseStep + type->flPhase) * f * perUnit;
    // Shifts t by whole periods to a value above -period and at most 0, so that the pattern covers
    // the span from its start. With a period of 10, 23 becomes -7 and -23 becomes -3.
    if (t > 0)
        t -= std::ceil(t / period) * period;
    else
        t += std::floor(-t / period) * period;
    // With dashes 6 and -4, length 20 and t = -7, the first dash ends at -1 and is skipped; the
    // vectors run from 3 to 9 and from 13 to 19.
    for (int i = 0; t < length; i = (i + 1) % count) {
        const double d = dash[size_t(i)];
        const double start = t, end = t + std::fabs(d);
        // Must advance before the skip below, or a gap would hold the loop in place.
        t = end;
        if (d < 0 || end <= 0)
            continue;
        const double a = std::max(0.0, start), b = std::min(length, end);
        // Cutting to the span can leave nothing, and a dash of length 0 gives no vector either.
        if (b > a)
            AddVector(layer, x1 + ux * a, y1 + uy * a, x1 + ux * b, y1 + uy * b);
    }
}

void Motif_MakeHatchGeometry(LAYER* layer, const int32_t* nodes, int count, float angle, float spacing,
                             const EDITLINE* type, int flags, float ax, float ay)
{
    // Cotation_ScanHatch finds the spans inside the loop, and each one goes to the dash cutter
    // with its line number and ratio. Without a line type the lines have no shift and come out
    // solid.
    Cotation_ScanHatch(layer, nodes, count, angle, spacing, type ? type->flReserved : 0, flags, ax, ay,
                       [&](float xa, float ya, float xb, float yb, int line, double r) {
                           Motif_DottedLineToGeometry(xa, ya, xb, yb, type, float(r), line, ax, ay, layer);
                       });
}

void Motif_HatchToModel(const CDS* style, const COTATION* d, LAYER* layer)
{
    if (d->iNbNode < 1 || !d->piNode)
        return;
    const E_FILL& fill = style->Fill;
    float ax = 0, ay = 0;
    const uint32_t first = uint32_t(d->piNode[0]) & COT_NODEINDEX;
    // With flag 0x100 the pattern is anchored at the first node's window position, which must be
    // current; otherwise at the window's origin.
    if ((fill.uFlags & 0x100) && first < uint32_t(layer->iNbNode))
        ax = layer->pNode[first].xs, ay = layer->pNode[first].ys;
    static MOTIF stored;
    const MOTIF* pattern = nullptr;
    // The pattern carried by the dimension goes before a pool pattern of the same name. Either way
    // the pointer is borrowed and is not freed here.
    if (Motif_OfDataBase(d->pDataBase, &stored)) {
        pattern = &stored;
    } else {
        const int p = Motif_FindPosWithName(fill.szMotif);
        if (p >= 0 && p < iNbMotif)
            pattern = pMotif[p];
    }
    const float scale = fill.flHatchScale;
    if (!pattern || scale <= 0 || pattern->iNbLine <= 0)
        return;
    const int lines = std::min(pattern->iNbLine, kMotifMaxLines);
    for (int i = 0; i < lines; ++i) {
        const MOTIFLINE& l = pattern->line[i];
        EDITLINE type;
        // The same steps as in Motif_Draw; the two must stay in step for the vectors to land on
        // the drawn lines.
        std::memcpy(&type, l.dashes, sizeof type);
        type.iNb = std::clamp(type.iNb, 0, 16);
        const float a = float(l.angle * 0.017453292519943295);
        const float co = std::cos(a), si = std::sin(a);
        type.flPhase = (si * l.yOrigin + co * l.xOrigin) * scale;
        type.flReserved = l.xOrigin * scale * si - l.yOrigin * scale * co;
        type.flPhaseStep = l.dx * scale;
        for (int k = 0; k < type.iNb; ++k)
            type.flDash[k] *= scale;
        Motif_MakeHatchGeometry(layer, d->piNode, d->iNbNode, l.angle + fill.flHatchAngle, l.spacing * scale, &type,
                                18, ax, ay);
    }
}

void Motif_HachureToModel(const CDS* style, const COTATION* d, LAYER* layer)
{
    if (d->iNbNode < 1 || !d->piNode)
        return;
    const E_HACHURES& hb = style->Hachures;
    float ax = 0, ay = 0;
    const uint32_t first = uint32_t(d->piNode[0]) & COT_NODEINDEX;
    if ((hb.uFlags & 1) && first < uint32_t(layer->iNbNode))
        ax = layer->pNode[first].xs, ay = layer->pNode[first].ys;
    for (const MOTIFLINE& f : hb.family) {
        // This also passes over family entries whose spacing is 0.
        if (f.spacing < 100.0f)
            continue;
        // Zeroed, so a pen with a line type below 2, or one that EditLine_Get does not find, has
        // no dashes and gives solid lines.
        EDITLINE type{};
        if (hb.Pen.iLineType >= 2)
            if (const EDITLINE* e = EditLine_Get(hb.Pen.iLineType - 1))
                type = *e;
        // Set after the copy, which would overwrite them. Here the origin's two values are taken
        // as they stand, along and across the lines, without the turn and scale a pattern needs.
        type.flPhase = f.xOrigin;
        type.flReserved = f.yOrigin;
        type.flPhaseStep = f.dx;
        Motif_MakeHatchGeometry(layer, d->piNode, d->iNbNode, hb.flAngle + f.angle, f.spacing, &type, 18, ax, ay);
    }
}

int Motif_HatchToLayer()
{
    int objects = 0;
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer)
            continue;
        // The selection list is read by position: the conversion adds nodes, never dimensions.
        for (int s = 0; s < layer->selCotation.iNb; ++s) {
            const int index = layer->selCotation.pList[s];
            if (index < 0 || index >= layer->iNbCotation)
                continue;
            const COTATION* d = &layer->pCotation[index];
            if ((d->iType != 6 && d->iType != 7) || !Cotation_IsVisible(layer, d))
                continue;
            // The global current style is borrowed to give the new vectors their colour and pen,
            // so it is saved here and put back once they are made.
            const LINESTYLE saved = csCurrentStyle;
            CDS style;
            std::memset(&style, 0, sizeof style);
            Cotation_CotationToCDS(d, &style, 0);
            csCurrentStyle.iLineType = 0;
            csCurrentStyle.iKind = 1;
            csCurrentStyle.dwFlags = 0;
            csCurrentStyle.iLayerStyle = 0;
            // New nodes are appended, so those of this dimension run from this count up to the new
            // one.
            const int before = layer->iNbNode;
            int name = 0;
            // An area dimension needs flag 0x40 and a pool that is not empty, even if it carries
            // its own pattern.
            if (d->iType == 7 && iNbMotif > 0 && (style.Fill.uFlags & 0x40)) {
                csCurrentStyle.iColor = style.Fill.HatchPen.iColor & 0xffff;
                csCurrentStyle.iPen = LineStyle_FindNearest(style.Fill.HatchPen.flWidth, &tabUserPens);
                Motif_HatchToModel(&style, d, layer);
                name = 170;
            } else if (d->iType == 6) {
                csCurrentStyle.iColor = style.Hachures.Pen.iColor & 0xffff;
                csCurrentStyle.iPen = LineStyle_FindNearest(style.Hachures.Pen.flWidth, &tabUserPens);
                Motif_HachureToModel(&style, d, layer);
                name = 172;
            }
            // Runs on both branches, and also when neither applied, since the style was filled
            // before them.
            Cotation_CDSFree(&style);
            csCurrentStyle = saved;
            const int added = layer->iNbNode - before;
            if (added > 0) {
                int32_t* list = nullptr;
                if (!AllocPtr2_(&list, 0, int(added * sizeof(int32_t))))
                    return objects;
                // With 40 nodes before and 4 added, the list is 40, 41, 42, 43.
                for (int k = 0; k < added; ++k)
                    list[k] = before + k;
                // On success the list stays with the new object; on failure it is still ours and
                // is freed.
                if (Object_Add(layer, LS(name), list, added, 0, 0, 0, 0))
                    ++objects;
                else
                    AllocPtr2_(&list, 0, 0);
            }
            Model_CalculLayerExtrema(layer);
        }
    }
    // The counts, the projection and the redraw wait until the layers are done, so they run once
    // for the whole command.
    LAY_SetPointCount();
    Model_Calcul(0, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return objects;
}
