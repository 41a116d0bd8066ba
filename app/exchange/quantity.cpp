/*
 * Measures the layers' dimensions and turns them into a tab-separated quantity report.
 * Quantitatif_Report makes three passes with ForEachDimension, for lengths, for areas and volumes,
 * and for notes; a visit gets a style record that lives only for that visit. Values are computed
 * from the nodes in model units, converted by UnitFactor, changed by the codes in the dimension's
 * text, and then formatted. ForEachDimension lends a set of the layer's vectors through gEdges,
 * which HasEdge consults. Formatting changes global display flags for a moment and puts them back.
 */
#include "exchange/quantity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "documents/filestate.h"
#include "dimensions/cotation.h"
#include "dimensions/cotdraw.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "dimensions/cottext.h"
#include "exchange/textfile.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "modelling/polygon.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "windowing/clipboard.h"
#include "windowing/evaluator.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// Degrees in a radian, 180 / pi: a right angle, pi / 2, gives 90. The next constant is 200 / pi
// and gives 100 grads.
constexpr double kDegrees = 57.29577951308232;
constexpr double kGrads = 63.66197546520227;
constexpr size_t kRowLimit = 999;
constexpr size_t kNoteLimit = 255;

// While a report runs, the vectors of the layer at hand are looked up in a set made once for the layer, so that a
// report is linear in the dimensions and the vectors; a single dimension asks the layer itself.
struct EdgeSet {
    const LAYER* layer = nullptr;
    std::unordered_set<uint64_t> edges;
};
// Null except while ForEachDimension works on a layer. It points at a local of that loop and owns
// nothing.
EdgeSet* gEdges = nullptr;

uint64_t EdgeKey(int a, int b)
{
    // A vector has no direction here: (7, 3) and (3, 7) both give 3 in the upper half and 7 in the
    // lower.
    if (a > b)
        std::swap(a, b);
    return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
}

bool HasEdge(const LAYER* layer, int a, int b)
{
    if (a == b)
        return false;
    // The set answers only for the layer it was made from; a question about another layer falls
    // through to the search in that layer.
    if (gEdges && gEdges->layer == layer)
        return gEdges->edges.count(EdgeKey(a, b)) != 0;
    return Vector_Exist(layer, a, b, 1) >= 0;
}

// A dimension's text as written (UTF-8).
std::string TextOf(const CDS* style) { return style && style->pszText ? std::string(style->pszText) : ""; }

// Model units into the dimension's unit.
double UnitFactor(const CDS* style)
{
    // Centimetres in a model unit over centimetres in the dimension's unit: a model in metres with
    // a dimension in centimetres gives 100 / 1 = 100. A unit with no positive size gives 1, which
    // leaves values in model units.
    const float cm = Metrics_CalculCurrentModelUnitToCm(style->Text.iUnit);
    return cm > 0 ? double(flCurrentModelUnitToCm) / cm : 1.0;
}

bool Evaluate(const std::string& expression, double* value)
{
    double v = 0;
    if (Imperial_Evaluate(expression.c_str(), &pVar, &iNbVar, &v, iWorldUnitCode, 1) == 0)
        return false;
    *value = v;
    return true;
}

// The text after position `at` up to its matching ")" (nesting parentheses kept); npos when none closes it.
size_t ClosingOf(const std::string& text, size_t at)
{
    // Depth starts at 1 because `at` lies just after an opening parenthesis. In "2*(3+1))"
    // searched from 0, the first ")" brings the depth back to 1 and the second, at index 7, is the
    // match.
    int depth = 1;
    for (size_t i = at; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

const NODE* NodeAt(const LAYER* layer, int32_t index)
{
    // Bits outside COT_NODEINDEX are not part of the index, so the mask must come before the range
    // check.
    const uint32_t k = uint32_t(index) & COT_NODEINDEX;
    return k < uint32_t(layer->iNbNode) ? &layer->pNode[k] : nullptr;
}

// The plane of the current view: 0 XY, 1 YZ, 2 XZ.
int ViewPlane()
{
    switch (iLastShow) {
        case 1: case 6: return 0;
        case 2: case 7: return 1;
        case 3: case 8: return 2;
        default: return iLastLastShow >= 0 && iLastLastShow <= 2 ? iLastLastShow : 0;
    }
}

// Lengths of a linear dimension: the projected lengths along its dimension line (types 0, 1, 3) or the true
// distances (type 2); false when the dimension has no value.
bool LinearLengths(const COTATION* d, const LAYER* layer, double* total, double* along)
{
    *total = *along = 0;
    if (d->iNbNode < 2 || !d->piNode)
        return false;
    // All nodes are checked before the first sum, which lets the loops below index pNode directly;
    // one bad node leaves the dimension without a value.
    for (int k = 0; k < d->iNbNode; ++k)
        if (!NodeAt(layer, d->piNode[k]))
            return false;
    if (d->iType == 2) {
        const NODE* a = NodeAt(layer, d->piNode[d->iNbNode - 2]);
        const NODE* b = NodeAt(layer, d->piNode[d->iNbNode - 1]);
        if (Vector_GetLength(a, b) <= 1e-5)
            return false;
        for (int k = 0; k + 1 < d->iNbNode; ++k) {
            const int i = int(uint32_t(d->piNode[k]) & COT_NODEINDEX), j = int(uint32_t(d->piNode[k + 1]) & COT_NODEINDEX);
            const double l = Vector_GetLength(&layer->pNode[i], &layer->pNode[j]);
            *total += l;
            // Only segments that are also vectors of the model count here. With segments of 3 and
            // 4 where only the first is a vector, total is 7 and along is 3.
            if (HasEdge(layer, i, j))
                *along += l;
        }
        return true;
    }
    if (d->iType != 0 && d->iType != 1 && d->iType != 3)
        return false;
    double dir[3] = {0, 0, 0};
    const int plane = ViewPlane();
    if (d->iType == 0) {
        // The direction depends on the view's plane: type 0 runs along Y in YZ and along X
        // otherwise, type 1 along Y in XY and along Z otherwise. Type 3 brings its own direction
        // in pData.
        dir[plane == 1 ? 1 : 0] = 1;
    } else if (d->iType == 1) {
        dir[plane == 0 ? 1 : 2] = 1;
    } else {
        if (!d->pData)
            return false;
        for (int c = 0; c < 3; ++c)
            dir[c] = double(d->pData->dir.flDirA[c]) - d->pData->dir.flDirB[c];
    }
    const NODE* first = NodeAt(layer, d->piNode[0]);
    const float* offset = d->pData ? d->pData->lin.flLineOffset : nullptr;
    const double px = first->x + (offset ? offset[0] : 0), py = first->y + (offset ? offset[1] : 0),
                 pz = first->z + (offset ? offset[2] : 0);
    auto project = [&](const NODE* n, XYZ* out) {
        return Math_ProjectionOrthoPointSurDroite(n->x, n->y, n->z, px, py, pz, px + dir[0], py + dir[1], pz + dir[2],
                                                  &out->x, &out->y, &out->z);
    };
    for (int k = 0; k + 1 < d->iNbNode; ++k) {
        const int i = int(uint32_t(d->piNode[k]) & COT_NODEINDEX), j = int(uint32_t(d->piNode[k + 1]) & COT_NODEINDEX);
        XYZ a{}, b{};
        project(&layer->pNode[i], &a);
        project(&layer->pNode[j], &b);
        // Segment lengths are added without a sign: nodes projected at 0, 5 and 3 give 5 + 2 = 7,
        // not the 3 between the ends.
        const double l = Vector_GetLength(&a, &b);
        *total += l;
        if (HasEdge(layer, i, j))
            *along += l;
    }
    return true;
}

// A value's text with the dimension's unit form and precision; zero decimals dropped as its format asks.
std::string ValueText(const COTATION* d, const CDS* style, double value)
{
    char out[128];
    Quantitatif_GetDimValueInText(d, style, float(value), out, sizeof out);
    return out;
}

std::string UnitName(int code)
{
    if (code < 0 || code >= 14)
        return "";
    return std::string(szWorldUnit[code], strnlen(szWorldUnit[code], sizeof szWorldUnit[code]));
}

// The notes of a text: each "\N(...)" note, then each "\n(...)" note; a note without its ")" is skipped.
std::vector<std::string> NotesOf(const std::string& text)
{
    std::vector<std::string> notes;
    // Capital notes come first whatever their place: "\n(a)\N(b)" yields b, then a.
    for (char kind : {'N', 'n'}) {
        for (size_t at = 0; (at = text.find(std::string("\\") + kind, at)) != std::string::npos; at += 2) {
            if (at + 2 >= text.size() || text[at + 2] != '(')
                continue;
            const size_t close = text.find(')', at + 3);
            if (close == std::string::npos)
                continue;
            const std::string note = plat::CutUtf8(text.substr(at + 3, close - at - 3), kNoteLimit);
            notes.push_back(note);
        }
    }
    return notes;
}

// A row of the report in UTF-8: cells of the program's Mac Roman texts, a dimension's texts and a layer's name as
// written.
struct Row {
    std::string text;
    void Cell(const std::string& macRoman) { text += plat::MacRomanToUtf8(macRoman) + "\t"; }
    void Written(const std::string& utf8) { text += utf8 + "\t"; }
    void Name(const LAYER* layer) { text += LAY_NameUtf8(layer) + "\t"; }
    // Cut to its first kRowLimit letters.
    void End(std::string& out)
    {
        size_t letters = 0, at = 0;
        // Continuation bytes, of the form 10xxxxxx, are not counted. The loop stops on the first
        // byte of letter 1000, so the cut does not split a letter; tabs count as letters too.
        for (; at < text.size(); ++at)
            if ((uint8_t(text[at]) & 0xC0) != 0x80 && letters++ == kRowLimit)
                break;
        text.resize(at);
        out += text + "\r";
    }
};

// Visits the dimensions the report looks at, with their style records.
template <class Visit>
void ForEachDimension(int selectedOnly, Visit visit)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!layer || layer->iNbCotation <= 0 || !LAY_Ok(layer))
            continue;
        EdgeSet edges;
        edges.layer = layer;
        edges.edges.reserve(size_t(std::max(layer->iNbVector, 0)));
        for (int v = 0; v < layer->iNbVector; ++v)
            edges.edges.insert(EdgeKey(layer->pVector[v].iNode1, layer->pVector[v].iNode2));
        gEdges = &edges;
        // Declared after `edges`, so it is destroyed first: gEdges is cleared before the set it
        // points at goes, also when a visit throws.
        struct Forget {
            ~Forget() { gEdges = nullptr; }
        } forget;
        for (int i = 0; i < layer->iNbCotation; ++i) {
            COTATION* d = &layer->pCotation[i];
            if (!Cotation_IsVisible(layer, d) || (selectedOnly && !(d->cFlags & COTFLAG_SELECTED)))
                continue;
            CDS style{};
            if (!Cotation_CotationToCDS(d, &style, 0))
                continue;
            visit(layer, d, &style);
            // A `return` in a visitor leaves only the visitor, so the style is still freed.
            // Visitors must copy what they want to keep of it.
            Cotation_CDSFree(&style);
        }
    }
}

std::string Label(const CDS* style)
{
    char label[500];
    Quantitatif_GetDimText(style, label);
    return label;
}

// A title row (UTF-8).
std::string Titles(std::initializer_list<int> numbers)
{
    std::string line;
    bool first = true;
    for (int n : numbers) {
        if (!first)
            line += "\t";
        line += UTIL_MacRomanToUtf8(LS(n));
        first = false;
    }
    return line;
}

}  // namespace

void Quantitatif_GetDimText(const CDS* style, char* out)
{
    const std::string text = plat::CutUtf8(TextOf(style), 499);
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\' || i + 1 >= text.size()) {
            label += c;
            continue;
        }
        const unsigned char n = static_cast<unsigned char>(text[i + 1]);
        // The bytes of the letter that starts at `at`.
        const auto letterAt = [&](size_t at) {
            size_t end = at + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            return end - at;
        };
        // std::strchr also finds the terminating zero of its list, hence the test for n != 0. One
        // step here and the loop's own step pass the backslash and the letter.
        if (std::strchr("DFIMOPSTUVXYZdfmptuvxyz%", n) && n != 0) {
            ++i;
        } else if (text.compare(i + 1, 3, "\u2202") == 0 || text.compare(i + 1, 3, "\u2206") == 0) {
            i += 3;   // the partial and the increment signs' codes
        } else if (n == 'R') {
            // The letter after "\R" goes as well, with all its bytes: "\Rab" leaves "b".
            i += 1 + (i + 2 < text.size() ? letterAt(i + 2) : 0);
        } else if (n == 'H' || n == 'L' || n == 'N' || n == 'n' || n == '(' || n == '[') {
            const size_t close = text.find(n == '[' ? ']' : ')', i + 2);
            // "\H(2.5) wall" leaves " wall". Without a closing sign only the code itself is
            // dropped and the text after it stays.
            i = close == std::string::npos ? i + 1 : close;
        }
        // Any other character stays; only the backslash goes.
    }
    std::snprintf(out, 500, "%s", plat::CutUtf8(label, 499).c_str());
}

// Of the modifiers in the text, sums reach only main, products and quotients reach main, second
// and projected, and none reaches alongEdges. A dimension that cannot be measured leaves *out as
// cleared.
void Quantitatif_GetDimensionValues(const COTATION* d, const CDS* style, const LAYER* layer, QUANTITYVALUES* out)
{
    *out = QUANTITYVALUES{};
    const double f = UnitFactor(style);
    double main = 0, second = 0, along = 0, projected = 0;
    if (d->iType == 0 || d->iType == 1 || d->iType == 2 || d->iType == 3) {
        double total = 0;
        if (!LinearLengths(d, layer, &total, &along))
            return;   // nothing measured: the text is not read either
        out->chain = d->iNbNode > 2;
        main = total * f;
        along *= f;
        second = main;
    } else if (d->iType == 7 && d->iNbNode >= 3 && d->piNode) {
        for (int k = 0; k < d->iNbNode; ++k)
            if (!NodeAt(layer, d->piNode[k]))
                return;
        out->area = out->chain = 1;
        // Areas take the factor twice: from metres to centimetres, 1 becomes 10,000. The perimeter
        // takes it once.
        main = Polygon_Surface(layer, d->iNbNode, d->piNode, 0) * f * f;
        projected = Polygon_SurfaceProjected(layer, d->iNbNode, d->piNode, d->iView) * f * f;
        second = Polygon_Perimeter(layer, d->iNbNode, d->piNode, nullptr) * f;
        for (int k = 0; k < d->iNbNode; ++k) {
            // Pairs each node with the one before it. At k = 0 that is the last node, which closes
            // the outline: 3-0, 0-1, 1-2, 2-3 for four nodes.
            const int a = int(uint32_t(d->piNode[(k + d->iNbNode - 1) % d->iNbNode]) & COT_NODEINDEX);
            const int b = int(uint32_t(d->piNode[k]) & COT_NODEINDEX);
            if (HasEdge(layer, a, b))
                along += Vector_GetLength(&layer->pNode[a], &layer->pNode[b]) * f;
        }
    } else {
        return;
    }
    const std::string text = TextOf(style);
    // Heights: the last "\H(...)" that evaluates counts.
    for (size_t at = 0; (at = text.find("\\H(", at)) != std::string::npos; at += 3) {
        const size_t close = text.find(')', at + 3);
        if (close == std::string::npos)
            break;
        double h;
        if (Evaluate(text.substr(at + 3, close - at - 3), &h)) {
            // The height is read in model units and converted like the lengths; heightFound tells
            // a height of 0 from no height.
            out->height = float(h * f);
            out->heightFound = 1;
        }
    }
    // Modifiers, in the order of the text.
    for (size_t at = 0; (at = text.find("\\(", at)) != std::string::npos; at += 2) {
        const size_t close = ClosingOf(text, at + 2);
        if (close == std::string::npos)
            break;
        std::string expression = text.substr(at + 2, close - at - 2);
        // A modifier without a sign multiplies. From 5, "\(*2)\(+1)" gives 11 and "\(+1)\(*2)"
        // gives 12.
        const char op = expression.empty() ? '*' : expression[0];
        if (op == '*' || op == '+' || op == '-' || op == '/')
            expression.erase(0, 1);
        double v;
        if (!Evaluate(expression, &v))
            continue;
        switch (op) {
            case '/':
                if (v != 0)
                    main /= v, projected /= v, second /= v;
                break;
            case '-': main -= v; break;
            case '+': main += v; break;
            default: main *= v, projected *= v, second *= v; break;
        }
    }
    out->main = float(main);
    out->second = float(second);
    out->alongEdges = float(along);
    out->projected = float(projected);
}

// Gives one number without reading the text, so heights and modifiers have no part in it. A result
// of 1 can come with a value of 0, when the nodes do not allow a measurement; 0 means a type not
// handled here or a type 2 dimension that could not be measured.
int Quantitatif_GetDimensionValue(const COTATION* d, const CDS* style, const LAYER* layer, float* value)
{
    *value = 0;
    const double f = UnitFactor(style);
    switch (d->iType) {
        case 0: case 1: case 2: case 3: {
            double total = 0, along = 0;
            if (!LinearLengths(d, layer, &total, &along))
                return d->iType == 2 ? 0 : 1;
            *value = float(total * f);
            return 1;
        }
        case 7:
            if (d->iNbNode >= 3 && d->piNode)
                *value = float(Polygon_SurfaceProjected(layer, d->iNbNode, d->piNode, d->iView) * f * f);
            return 1;
        case 8: case 12: {
            if (d->iNbNode < 4 || !d->piNode || !d->pData)
                return 1;
            COTSCREENPT n[4];
            for (int k = 0; k < 4; ++k) {
                const NODE* p = NodeAt(layer, d->piNode[k]);
                if (!p)
                    return 1;
                n[k] = {p->x, p->y, p->z, p->xs, p->ys};
            }
            const float* o = d->pData->ang.lin.flLineOffset;
            float place[5] = {n[0].x + o[0], n[0].y + o[1], n[0].z + o[2], 0, 0};
            // Fills the two screen coordinates at the end of `place` from the model coordinates
            // before them, so it must run before p is built.
            Model_GetScreenCoord(place, nullptr, &rectDrawWin);
            const COTSCREENPT p{place[0], place[1], place[2], place[3], place[4]};
            COTSCREENPT centre{}, start{}, end{};
            float a = 0, b = 0, r = 0;
            if (!Cotation_AngleCalcul3D(n[0], n[1], n[2], n[3], p, &centre, &start, &end, &a, &b, &r, d->iView))
                return 1;
            // The difference is in radians and stays so for units other than 9, degrees, and 11,
            // grads: a = 0 and b = 1.5708 give about 90 in unit 9.
            double angle = double(b) - a;
            if (style->Text.iUnit == 9)
                angle *= kDegrees;
            else if (style->Text.iUnit == 11)
                angle *= kGrads;
            *value = float(angle);
            return 1;
        }
        default: return 0;
    }
}

void Quantitatif_GetDimValueInText(const COTATION* d, const CDS* style, float value, char* out, int size)
{
    const uint8_t metric = bMetricDisplay, footInch = bFootInchType;
    const int unit = style->Text.iUnit;
    // The flags are set for the formatting below and put back before returning, so that one
    // dimension's unit does not change how the program displays other numbers.
    bMetricDisplay = unit < 7;
    bFootInchType = unit == 8;
    double v = value;
    uint8_t imperial = 0;
    if (!Cotation_IsSurfaceType(d)) {
        if (unit == 7 || unit == 8) {
            // The imperial form formats a length in model units: the value goes back to them.
            imperial = 1;
            const double f = UnitFactor(style);
            if (f != 0)
                v /= f;
        } else if (unit == 9) {
            v *= kDegrees;
        } else if (unit == 11) {
            v *= kGrads;
        }
    }
    std::string text = FloatToString(float(v), imperial, style->Text.iDecimals);
    text = Cotation_ZeroDisplay(text, style->Text.uTextFlags);
    const size_t point = text.rfind('.');
    if (point != std::string::npos)
        text[point] = ',';
    bMetricDisplay = metric;
    bFootInchType = footInch;
    std::snprintf(out, size_t(size), "%s", text.c_str());
}

std::string Quantitatif_Report(int selectedOnly)
{
    std::string out;  // UTF-8, after the document's name
    // Brings the flags up to date before the passes, which pick dimensions by COTFLAG_SELECTED.
    if (selectedOnly)
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
            if (pLayer[s])
                Cotation_FlagBySelection(pLayer[s]);

    // Lengths.
    out += Titles({29, 660, 661, 662, 663, 698, 669, 434, 670}) + "\r\r";
    ForEachDimension(selectedOnly, [&](LAYER* layer, COTATION* d, CDS* style) {
        if (!Cotation_IsLinearType(d) || !Cotation_HasATrueMeasurement(style))
            return;
        QUANTITYVALUES q;
        Quantitatif_GetDimensionValues(d, style, layer, &q);
        Row row;
        row.Name(layer);
        row.Written(Label(style));
        row.Cell(UnitName(style->Text.iUnit) + (Cotation_IsSurfaceType(d) ? "2" : " "));
        // Built from second, so sums in the text do not affect the length, but products and
        // quotients do.
        const std::string length = ValueText(d, style, q.second);
        row.Cell(q.chain ? "" : length);
        row.Cell(q.chain ? length : "");
        row.Cell(q.chain ? ValueText(d, style, q.alongEdges) : "");
        row.Cell(q.heightFound ? ValueText(d, style, q.height) : "");
        // Height times length, or for a chain times only the part along vectors: a height of 2.5
        // with a total of 7 and 3 along vectors gives 7.5.
        row.Cell(q.heightFound ? ValueText(d, style, double(q.height) * (q.chain ? q.alongEdges : q.second)) : "");
        for (const std::string& note : NotesOf(TextOf(style)))
            row.Written(note);
        row.End(out);
    });
    out += "\r\r";

    // Areas and volumes.
    out += Titles({29, 660, 661, 665, 666, 667, 668, 669, 435, 670}) + "\r\r";
    ForEachDimension(selectedOnly, [&](LAYER* layer, COTATION* d, CDS* style) {
        if (!Cotation_IsSurfaceType(d) || !Cotation_HasATrueMeasurement(style))
            return;
        Row row;
        row.Name(layer);
        row.Written(Label(style));
        if (Cotation_IsVolumeType(style)) {
            row.Cell(UnitName(style->Text.iUnit) + "3");
            // Five blanks stand for the columns from area to height, so that the volume falls
            // under the ninth title.
            for (int k = 0; k < 5; ++k)
                row.Cell("");
            double volume = 0;
            const double f = UnitFactor(style);
            const bool ok = d->iNbNode > 1 && d->piNode &&
                            Object_GetVolumeForDim(layer, d->piNode, d->iNbNode - 1, &volume) == 1;
            const bool metric = bMetricDisplay;
            bMetricDisplay = 1;
            row.Cell(ok ? FloatToString(float(volume * f * f * f), 0, style->Text.iDecimals) : "???");
            bMetricDisplay = metric;
        } else {
            QUANTITYVALUES q;
            Quantitatif_GetDimensionValues(d, style, layer, &q);
            row.Cell(UnitName(style->Text.iUnit) + (d->iType == 7 ? "2" : ""));
            row.Cell(ValueText(d, style, q.main));
            row.Cell(ValueText(d, style, q.projected));
            row.Cell(ValueText(d, style, q.second));
            row.Cell(ValueText(d, style, q.alongEdges));
            row.Cell(q.heightFound ? ValueText(d, style, q.height) : "");
            // The volume rests on the projected area: 12 with a height of 2.5 gives 30.
            row.Cell(q.heightFound ? ValueText(d, style, double(q.height) * q.projected) : "");
        }
        for (const std::string& note : NotesOf(TextOf(style)))
            row.Written(note);
        row.End(out);
    });

    // Notes.
    out += "\n\n";
    // Byte A5 is a bullet in Mac Roman. The three signs are repeated 27 times to make a separating
    // line of 81.
    for (int k = 0; k < 27; ++k)
        out += plat::MacRomanToUtf8("<>\xA5");
    out += "\n";
    out += UTIL_MacRomanToUtf8(LS(747));
    out += "\n\n" + Titles({29, 660, 670}) + "\n\n";
    ForEachDimension(selectedOnly, [&](LAYER* layer, COTATION*, CDS* style) {
        // This pass has no test of the dimension's type, but a row needs both a label and at least
        // one note.
        const std::string label = Label(style);
        if (label.empty())
            return;
        const std::vector<std::string> notes = NotesOf(TextOf(style));
        if (notes.empty())
            return;
        Row row;
        row.Name(layer);
        row.Cell(label);
        for (const std::string& note : notes)
            row.Written(note);
        row.End(out);
    });
    return File_CurrentNameUtf8() + "\r\r" + out;
}

void Quantitatif_Export(int /*unused*/, int selectedOnly, int toClipboard)
{
    std::string path;
    // The path is asked for only when the report goes to a file, and an empty one ends the export
    // before the measuring starts.
    if (!toClipboard && (path = Txt_AskReportPath(617, 618)).empty())
        return;
    const std::string report = Quantitatif_Report(selectedOnly);
    if (toClipboard)
        PutUtf8StringToScrap(report);
    else
        Txt_WriteReport(path, report);
}
