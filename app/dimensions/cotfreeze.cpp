// Freezing dimension texts (their wild cards replaced by what they show), user tags, and the tests on texts.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "dimensions/cottext.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/objsearch.h"
#include "model/xmath.h"
#include "modelling/polygon.h"
#include "panels/palette.h"
#include "platform/text.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "view/undo.h"
#include "windowing/evaluator.h"
#include "windowing/sound.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"

namespace {

// Node entries carry other bits beside the index, hence the mask before the range check. Callers
// may pass a k that is out of range, such as iNbNode - 2 with a single node; that gives false and
// leaves *p unset.
bool NodeAt(const LAYER* l, const COTATION* d, int k, XYZ* p)
{
    if (!d->piNode || k < 0 || k >= d->iNbNode)
        return false;
    const uint32_t n = uint32_t(d->piNode[k]) & COT_NODEINDEX;
    if (n >= uint32_t(l->iNbNode))
        return false;
    *p = XYZ{l->pNode[n].x, l->pNode[n].y, l->pNode[n].z};
    return true;
}

// The list of codes must end with a null pointer. The search is a plain, case-sensitive substring
// test, which is why both cases of a letter are listed by the callers.
bool HasAny(const CDS* s, const char* const* codes)
{
    if (!s->pszText || !*s->pszText)
        return false;
    for (const char* const* c = codes; *c; ++c)
        if (std::strstr(s->pszText, *c))
            return true;
    return false;
}

// The area of a loop projected on the plane of a view.
double ProjectedArea(const LAYER* l, const COTATION* d)
{
    const int plane = Model_PlaneIndexOfView(d->iView);
    // Sums the cross products of successive corners, with the modulo closing the loop from the
    // last node to the first. A square of side 2 sums to 8 and gives 4. The absolute value makes
    // the winding order irrelevant, and one unusable node makes the whole area 0 instead of a
    // partial one.
    double a = 0;
    for (int k = 0; k < d->iNbNode; ++k) {
        XYZ p, q;
        if (!NodeAt(l, d, k, &p) || !NodeAt(l, d, (k + 1) % d->iNbNode, &q))
            return 0;
        // Plane 0 uses x and y, plane 1 uses y and z, and the remaining one x and z.
        const double u1 = plane == 1 ? p.y : p.x, v1 = plane == 0 ? p.y : p.z;
        const double u2 = plane == 1 ? q.y : q.x, v2 = plane == 0 ? q.y : q.z;
        a += u1 * v2 - u2 * v1;
    }
    return std::fabs(a) / 2;
}

}  // namespace

bool Cotation_IsVolumeType(const CDS* s)
{
    static const char* const codes[] = {"\\V", "\\v", nullptr};
    return HasAny(s, codes);
}

bool Cotation_HasATrueMeasurement(const CDS* s)
{
    static const char* const codes[] = {"\\M", "\\m", "\\P", "\\p", "\\V", "\\v", nullptr};
    return HasAny(s, codes);
}

// Gives the value in space in *measure and the value as seen in the view in *second; for several
// types the two are equal. Whenever it returns false both are 0, so the result must be tested
// before a 0 is taken as a measurement.
bool Cotation_Measures(LAYER* layer, const COTATION* d, double* measure, float* second)
{
    *measure = 0;
    *second = 0;
    XYZ a, b;
    const COTATIONDATA* x = d->pData;
    if (!x)
        return false;
    switch (d->iType) {
        case 0: case 1: case 3: {
            if (!NodeAt(layer, d, 0, &a) || !NodeAt(layer, d, 1, &b))
                return false;
            double u[3] = {0, 0, 0};
            // The axis follows the view in iLastShow, not the dimension's own iView. In plane 0,
            // nodes (0, 0, 0) and (3, 4, 0) measure 3 for type 0 and 4 for type 1. Only the first
            // two nodes are read, so a longer chain yields its first segment.
            const int plane = Model_PlaneIndexOfView(iLastShow);
            if (d->iType == 0)
                u[plane == 1 ? 1 : 0] = 1;
            else if (d->iType == 1)
                u[plane == 0 ? 1 : 2] = 1;
            else {
                for (int k = 0; k < 3; ++k)
                    u[k] = double(x->dir.flDirA[k]) - x->dir.flDirB[k];
                const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
                // Two equal direction points give no line to project on, and dividing by their
                // zero length would spoil the result.
                if (n == 0)
                    return false;
                for (double& v : u)
                    v /= n;
            }
            // The distance between the projections of the two nodes on the dimension line.
            const double m = std::fabs((double(b.x) - a.x) * u[0] + (double(b.y) - a.y) * u[1] + (double(b.z) - a.z) * u[2]);
            *measure = m;
            *second = float(m);
            return true;
        }
        case 2: {
            // The last two nodes of the list count here, unlike in the linear types above.
            if (!NodeAt(layer, d, d->iNbNode - 2, &a) || !NodeAt(layer, d, d->iNbNode - 1, &b))
                return false;
            double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
            *measure = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Drops the axis that the view looks along: a difference of (3, 4, 12) measures 13 in
            // space and 5 in view 1. Views not listed keep all three components.
            switch (d->iView) {
                case 1: case 6: dz = 0; break;
                case 2: case 7: dx = 0; break;
                case 3: case 8: dy = 0; break;
                default: break;
            }
            *second = float(std::sqrt(dx * dx + dy * dy + dz * dz));
            return true;
        }
        case 7: {
            const char* t = x->pszText;
            if (t && (std::strstr(t, "\\V") || std::strstr(t, "\\v"))) {
                // A copy is passed, so the call works on its own list and not on the dimension's
                // nodes. The value stays -1 unless the call writes another.
                std::vector<int32_t> nodes(d->piNode, d->piNode + d->iNbNode);
                double v = -1;
                Object_GetVolumeForDim(layer, nodes.data(), d->iNbNode - 1, &v);
                *measure = v;
                *second = float(v);
            } else {
                *measure = Polygon_Surface(layer, d->iNbNode, d->piNode, 0);
                *second = float(ProjectedArea(layer, d));
            }
            return true;
        }
        case 8: case 12: {
            XYZ c, e;
            // Type 8 takes the angle between two separate segments, nodes 0 to 1 and 2 to 3. Type
            // 12 has its apex at node 1 with arms to nodes 0 and 3; node 2 is not read.
            if (d->iType == 8) {
                if (!NodeAt(layer, d, 0, &a) || !NodeAt(layer, d, 1, &b) || !NodeAt(layer, d, 2, &c) ||
                    !NodeAt(layer, d, 3, &e))
                    return false;
                *measure = Math_AngleDeDeuxVecteurs(b.x - a.x, b.y - a.y, b.z - a.z, e.x - c.x, e.y - c.y, e.z - c.z);
            } else {
                if (!NodeAt(layer, d, 0, &a) || !NodeAt(layer, d, 1, &b) || !NodeAt(layer, d, 3, &e))
                    return false;
                *measure = Math_AngleDeDeuxVecteurs(a.x - b.x, a.y - b.y, a.z - b.z, e.x - b.x, e.y - b.y, e.z - b.z);
            }
            *second = float(*measure);
            return true;
        }
        // A constant that needs no nodes, though the data block must still exist.
        case 9:
            *measure = 1;
            *second = 1;
            return true;
        default:
            return false;
    }
}

// Replaces the text in place through Cotation_ExpandText and may also recolour the dimension's
// text block. The expanded text is not stored in the dimension; that is left to the caller.
void Cotation_FreezeWildCards(LAYER* layer, COTATION* d, double measure, float second, std::string& text,
                              const CDS* style, bool final)
{
    // Works on a copy because the type may be switched to volume below, and the caller's style
    // must keep its own.
    CDS s = *style;
    if (d->iType == COT_AREA && (text.find("\\V") != std::string::npos || text.find("\\v") != std::string::npos))
        s.iType = COT_VOLUMESTYLE;
    COTEXPANSION out;
    Cotation_ExpandText(plat::FirstLetters(text, 499).c_str(), &s, d, layer, measure, second,
                        final ? COTEXPAND_FREEZE : COTEXPAND_EXPORT, &out);
    text = out.text;   // at most 499 letters
    const int t = d->iType;
    // The colour changes only if the expansion read a reference and found the value out of
    // tolerance.
    if (out.referenceRead && out.outOfTolerance && (t <= 3 || t == 7 || t == 8 || t == 9 || t == 12) && t >= 0) {
        if (E_TEXT* block = Cotation_TextBlock(d->pData, t)) {
            const RGBColor& c = out.above ? AboveToleranceColor : UnderToleranceColor;
            const int index = hPalette ? Palette_GetNearestPaletteIndex(hPalette, &c) : 0;
            // Replaces the low 16 bits and keeps the high ones: 0x00120003 with index 7 becomes
            // 0x00120007. Without a palette the index is 0.
            block->uColors = (block->uColors & 0xffff0000u) | (uint32_t(index) & 0xffff);
        }
    }
}

// Goes through all layers and stores the expanded text in each dimension that passes the tests
// below. Only the selection path records undo steps; the pass over all dimensions records none.
void Cotation_FreezeSelectionText(bool selectedOnly, bool final)
{
    int recorded = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || layer->iNbCotation <= 0)
            continue;
        std::vector<int> which;
        if (selectedOnly) {
            for (int s = 0; s < layer->selCotation.iNb; ++s)
                which.push_back(layer->selCotation.pList[s]);
            if (which.empty())
                continue;
            // Recorded before any text of the layer changes, so that the old state is what gets
            // saved. The counter numbers the layers that have a selection 1, 2, 3 and so on,
            // skipping the others.
            Undo_AddToUndo(layer->iNum, ++recorded, 383, 1, 48);
        } else {
            for (int i = 0; i < layer->iNbCotation; ++i)
                which.push_back(i);
        }
        for (int i : which) {
            // The selection list may hold an index outside the layer's dimensions; it is passed
            // over.
            if (i < 0 || i >= layer->iNbCotation)
                continue;
            COTATION* d = &layer->pCotation[i];
            CDS s;
            std::memset(&s, 0, sizeof s);
            if (d->iType > 12 || !Cotation_IsVisible(layer, d) || !Cotation_CotationToCDSNoText(d, &s))
                continue;
            if (!Cotation_TextBlock(d->pData, d->iType) || d->iType == 4 || d->iType == 5 || d->iType == 11)
                continue;
            // A chain of several segments shows one value per segment: one frozen text cannot hold them, so the
            // chain keeps its live text.
            if ((d->iType == 0 || d->iType == 1 || d->iType == 3) && d->iNbNode > 2)
                continue;
            double m;
            float m2;
            // Types without a measurement, such as 6 and 10, and dimensions with unusable nodes
            // keep their live text.
            if (!Cotation_Measures(layer, d, &m, &m2))
                continue;
            std::string text = plat::FirstLetters(s.pszText, 499);
            Cotation_FreezeWildCards(layer, d, m, m2, text, &s, final);
            Cotation_SetText(d->pData, d->iType, text.c_str());
        }
    }
    RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// Returns 1 when the tag was added and 0 when nothing was changed.
int Cotation_AppendTag(LAYER* layer, int index, bool lowerCase, const char* tag)
{
    if (!layer || index < 0 || index >= layer->iNbCotation)
        return 0;
    COTATION* d = &layer->pCotation[index];
    if (!Cotation_GetText(d)) {
        Sound(11);
        return 0;
    }
    // Comes after the checks and before the text is touched, so a refused call leaves no undo
    // step.
    Undo_AddToUndo(layer->iNum, 1, 1201, 1, 48);
    // The tag of at most 509 letters, its text whole.
    std::string text = Cotation_GetText(d);
    // The tag "A1" in lower case adds " \n(A1)"; a null tag adds empty parentheses. The wrapping
    // takes 5 letters, so a tag of 499 letters makes 504 and keeps its closing parenthesis.
    text += plat::FirstLetters(std::string(" \\") + (lowerCase ? "n" : "N") + "(" + (tag ? tag : "") + ")", 509);
    Cotation_SetText(d->pData, d->iType, text.c_str());
    CDS s;
    std::memset(&s, 0, sizeof s);
    // Reads the dimension back after the new text is stored, so the style being set includes the
    // tag. The style is freed only once Cotation_SetStyle has used it.
    Cotation_CotationToCDS(d, &s, 0);
    Cotation_SetStyle(&s);
    Cotation_CDSFree(&s);
    layer->wFlags |= LAYER_DIMSCHANGED;
    return 1;
}

void Cotation_AddNewTag(bool lowerCase)
{
    if (!pLayer || iNumLayerOfPopUp < iFirstLayer || iNumLayerOfPopUp > iLastLayer || !pLayer[iNumLayerOfPopUp])
        return;
    LAYER* layer = pLayer[iNumLayerOfPopUp];
    if (iNumDimOfPopUp < 0 || iNumDimOfPopUp >= layer->iNbCotation)
        return;
    // Tested before the dialog opens, so nobody types a tag for a dimension that cannot take one.
    if (!Cotation_GetText(&layer->pCotation[iNumDimOfPopUp])) {
        Sound(11);
        return;
    }
    // The tag as written: at most 499 letters of UTF-8.
    char answer[4 * 499 + 1];
    // The resource string is Mac Roman while the dialog is asked for UTF-8, hence the conversion.
    // At up to 4 bytes a letter, 499 letters and the final zero fill 1997 bytes.
    std::snprintf(answer, sizeof answer, "%s", plat::MacRomanToUtf8(LS(911)).c_str());
    // An answer of 2 leaves before the dimension or the undo list is touched.
    if (StdDlg_DialogMain(1, LS(909), LS(910), STDDLG_UTF8TEXT, answer, 499, 0, 0) == 2)
        return;
    Cotation_AppendTag(layer, iNumDimOfPopUp, lowerCase, answer);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// Evaluates the expression in a text such as "\[a+2]", here "a+2". Either output may be null; with
// both null it only tells whether a non-empty expression is present, without evaluating it.
bool Cotation_HasADifferentialValue(const COTATION* d, double* display, double* model)
{
    const char* text = Cotation_GetText(d);
    if (!text || !*text)
        return false;
    const char* open = std::strstr(text, "\\[");
    // Searched from the start of the text, so a "]" ahead of the "\[" gives false. The later
    // comparison with open + 2 also keeps the length from going negative and wrapping to a huge
    // size.
    const char* close = std::strchr(text, ']');
    if (!open || !close || open[2] == ']')
        return false;
    // The expression runs from after the "\[" to the first "]" of the text.
    if (close < open + 2)
        return false;
    // The evaluator reads the program's Mac Roman (the variables' names).
    const std::string expression = UTIL_Utf8ToMacRoman(std::string(open + 2, size_t(close - (open + 2))));
    const E_TEXT* block = Cotation_TextBlock(d->pData, d->iType);
    double v;
    if (display) {
        // The display value uses the unit of the dimension's text block, the model value below the
        // world unit, so one expression can give two different numbers.
        if (!Imperial_Evaluate(expression.c_str(), &pVar, &iNbVar, &v, block ? block->iUnit : iWorldUnitCode, 1))
            return false;
        *display = v;
    }
    if (model) {
        // A failure here returns false after *display may already have been written, so callers
        // should use neither value unless the result is true.
        if (!Imperial_Evaluate(expression.c_str(), &pVar, &iNbVar, &v, iWorldUnitCode, 1))
            return false;
        *model = v;
    }
    return true;
}
