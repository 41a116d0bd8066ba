/*
 * Turns the template of a dimension text into the text to show, and works out where its box goes
 * on the drawing. The expansion walks the template once: plain letters are copied and backslash
 * codes are replaced. A pending operand, the last measure and a reference pass from one code to
 * later ones, so the order of codes in a template matters. The placement functions are plain
 * arithmetic on a box whose size the caller already knows. They work in pixels with y growing
 * downward, so a positive angle turns counterclockwise as seen.
 */
#include "dimensions/cottext.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "documents/filestate.h"
#include "dimensions/cotation.h"
#include "dimensions/cotstyle.h"
#include "dimensions/cottolerance.h"
#include "model/model.h"
#include "model/xmath.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "viewpoints/pov.h"
#include "windowing/evaluator.h"
#include "windowing/strings.h"

// Gates the "\[" and "\R" codes: while it is 0 both are parsed and skipped, and leave nothing in
// the text.
unsigned char bUseDiffentialDisplay = 0;
RGBColor AboveToleranceColor = {65535, 0, 65535};
RGBColor UnderToleranceColor = {0, 65535, 65535};

namespace {

// Letters of texts (UTF-8), and the codes the two height wild cards take in the expansion.
const std::string kPlusMinus = "\u00B1", kDelta = "\u2206", kPartial = "\u2202", kDegree = "\u00B0";
// Both codes lie outside ASCII, so they cannot clash with the plain letters used as case labels in
// the same switch.
constexpr char kDeltaCode = char(0xC6), kPartialCode = char(0xB6);
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kGradPerRad = 63.661973955399105;

// The evaluator's code of a unit code.
int EvaluatorCode(int unit)
{
    // The identity except that 7 and 8 change places, 12 becomes 9 and 13 becomes 10. A unit
    // outside the table passes through unchanged.
    static const int codes[14] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 9, 10};
    return unit >= 0 && unit < 14 ? codes[unit] : unit;
}

double CmPerUnit(int unit)
{
    // Callers divide by this result, so a size of zero is replaced by 1.
    const float cm = Metrics_CalculCurrentModelUnitToCm(unit);
    return cm != 0 ? cm : 1.0;
}

// A unit's name (the program's Mac Roman) as UTF-8.
std::string UnitName(int unit) { return unit >= 0 && unit < 14 ? plat::MacRomanToUtf8(szWorldUnit[unit]) : ""; }

enum class Op { Mul, Add, Div, Sub };

// The operand left by a "\(...)" group for the code that follows it. The group is evaluated once
// for each of the two units of the text, hence two operands, but they share one operator.
struct State {
    double primary = 1.0, secondary = 1.0;
    Op op = Op::Mul;
    double Apply(double v, bool usePrimary)
    {
        // The operand is used once and falls back to 1, while the operator is put back to Mul by
        // the caller. After "\(*2)", a measure of 3 shows 6 at the first "\M" and 3 at the second.
        double& operand = usePrimary ? primary : secondary;
        const double o = operand;
        operand = 1.0;
        switch (op) {
            case Op::Add: return v + o;
            case Op::Sub: return v - o;
            // A zero divisor leaves the value as it is instead of producing an infinity.
            case Op::Div: return o != 0 ? v / o : v;
            default: return v * o;
        }
    }
};

// The close of a group opened just before `from`, counting nested parentheses; npos when it is not closed.
size_t CloseOf(const std::string& s, size_t from)
{
    // The search starts inside the group, so one parenthesis is already open. In "(a(b)c)" with
    // from = 1, the inner pair brings the depth to 2 and back, and the result is 6.
    int depth = 1;
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] == '(')
            ++depth;
        else if (s[i] == ')' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// An expression of a text (UTF-8) through the evaluator, which reads the program's Mac Roman (the variables' names).
bool Evaluate(const std::string& expression, int unit, double* value)
{
    // The evaluator writes to a local, so the caller's value is untouched when the expression
    // fails.
    double r = 0;
    if (!Imperial_Evaluate(UTIL_Utf8ToMacRoman(expression).c_str(), &pVar, &iNbVar, &r, unit, 1))
        return false;
    *value = r;
    return true;
}

const NODE* NodeOf(const LAYER* layer, const COTATION* d, int k)
{
    if (!layer || !d || !d->piNode || k < 0 || k >= d->iNbNode)
        return nullptr;
    // The entry is masked down to its node index before use. The unsigned comparison then rejects
    // an index past the layer's nodes, and callers get null just as they do for a missing
    // dimension.
    const uint32_t n = uint32_t(d->piNode[k]) & COT_NODEINDEX;
    return n < uint32_t(layer->iNbNode) ? &layer->pNode[n] : nullptr;
}

}  // namespace

std::string Cotation_ZeroDisplay(const std::string& s, uint32_t flags)
{
    if (flags & 0x4000)
        return s;
    // With two zero decimals, "12.00" becomes "12.", or "12" with 0x1000, while "12.50" is kept
    // whole because one digit other than zero is enough. Strings under three characters or without
    // a point come back unchanged.
    const size_t point = s.find('.');
    if (s.size() < 3 || point == std::string::npos)
        return s;
    for (size_t i = point + 1; i < s.size(); ++i)
        if (s[i] != '0')
            return s;
    return (flags & 0x1000) ? s.substr(0, point) : s.substr(0, point + 1);
}

void Cotation_ExpandText(const char* tmpl, const CDS* style, const COTATION* d, const LAYER* layer, double measure,
                         float second, CotExpandMode mode, COTEXPANSION* out, const COTTEXTCONTEXT* ctx)
{
    *out = COTEXPANSION{};
    if (!tmpl)
        return;
    const bool drawing = mode == COTEXPAND_DRAW, exporting = mode == COTEXPAND_EXPORT;
    const size_t limit = drawing ? 999 : 499;
    // Texts are UTF-8; the limits count letters.
    const std::string t = plat::FirstLetters(tmpl, 999);
    // The style is required, whereas the dimension, the layer and the context may be null and are
    // tested where they are used.
    const E_TEXT& tx = style->Text;
    const int32_t styleType = style->iType;
    const bool aligned = d && d->iType == COT_ALIGNED;
    std::string& o = out->text;
    // The letter count resumes from the byte where it last stopped, which spares a recount at each
    // turn of the loop. It holds only as long as the text grows at its end, so a code must not
    // shorten or rewrite what is already there.
    size_t counted = 0, countedLetters = 0;
    auto letters = [&] {
        for (; counted < o.size(); ++counted)
            countedLetters += (uint8_t(o[counted]) & 0xC0) != 0x80;
        return countedLetters;
    };
    // The bytes of the letter that begins at i.
    auto letterAt = [&](size_t i) {
        // Starting at 1 guarantees progress even on a stray continuation byte; a length of 0 would
        // keep the main loop on the same place forever.
        size_t n = 1;
        while (i + n < t.size() && (uint8_t(t[i + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    };
    State st;
    std::tm nowBuf{};
    // The context's time wins over the clock. The returned reference may point into nowBuf, which
    // is why that buffer is declared outside the lambda.
    auto now = [&]() -> const std::tm& {
        if (ctx && ctx->now)
            return *ctx->now;
        const std::time_t clock = std::time(nullptr);
        localtime_r(&clock, &nowBuf);
        return nowBuf;
    };
    auto number = [&](double v, int decimals) { return std::string(FloatToString(float(v), 0, decimals)); };
    // Leaves blank room after a measured value for the tolerance texts and records where they
    // belong: the number of carriage returns so far and the width of the current line. When
    // several codes ask for room, the last one sets the recorded place.
    auto toleranceRoom = [&](bool isP) {
        if (!drawing || !ctx || !ctx->width || (style->Tolerance.iMode != 1 && style->Tolerance.iMode != 2))
            return;
        int w = 0;
        const auto& tolWidth = ctx->toleranceWidth ? ctx->toleranceWidth : ctx->width;
        if (style->Tolerance.iMode == 1) {
            w = tolWidth(kPlusMinus + Cotation_ToleranceText(style->Tolerance.szText1));
        } else {
            // Two tolerance texts are stacked, so the wider one decides the room.
            w = std::max(tolWidth(Cotation_ToleranceText(style->Tolerance.szText1)),
                         tolWidth(Cotation_ToleranceText(style->Tolerance.szText2)));
        }
        // At least 1, because the next line divides by it. With a tolerance 30 wide and a space of
        // 4, "\P" gets 30 / 4 + 1 = 8 spaces and the other codes get 30 / 5 + 1 = 7.
        const int space = std::max(1, ctx->width(" "));
        const int n = isP ? w / space : w / (space + 1);
        const size_t cr = o.rfind('\r');
        const std::string line = cr == std::string::npos ? o : o.substr(cr + 1);
        int lines = 0;
        for (char c : o)
            lines += c == '\r';
        out->toleranceLine = lines;
        // Measured before the spaces are added, so that the offset marks the end of the value and
        // not the end of the room.
        out->toleranceOffset = ctx->width(line) + 2;
        o.append(size_t(n + 1), ' ');
    };
    auto measureText = [&](char code) {
        const bool lower = code == 'm' || code == 'p' || code == 'v';
        const bool isSecond = code == 'P' || code == 'p';
        // The operand acts on the raw measure, before any conversion to the display unit; the
        // coordinate and height codes convert first.
        double v = st.Apply(isSecond ? double(second) : measure, true);
        st.op = Op::Mul;
        // Kept unconverted for a later "\R", which compares it with the reference.
        out->lastMeasure = v;
        const int U = lower ? tx.iUnit2 : tx.iUnit;
        const int N = tx.iDecimals;
        // The factor from model units to the display unit, used squared for areas and cubed for
        // volumes. With a model unit of 100 cm and a display unit of 1 cm it is 100, so an area of
        // 2 shows as 20000.
        const float k = float(double(flCurrentModelUnitToCm) / CmPerUnit(U));
        if (code == 'V' || code == 'v') {
            // A volume that could not be computed shows "???" in both units.
            if (v == -1.0)
                return std::string("???");
            return number(double(k) * k * k * v, N);
        }
        // These two display settings are globals, so they are saved here, set for the unit while
        // the number is formatted, and restored before the return. A new branch must not return
        // between the two steps.
        const uint8_t metric = bMetricDisplay, footInch = bFootInchType;
        bMetricDisplay = U < 7;
        bFootInchType = U == 8;
        std::string s;
        if (styleType == COT_AREA)
            s = number(double(k) * k * v, N);
        else if (U == 7 || U == 8)
            s = FloatToString(float(v), 1, N ? N : 1);
        else if (U == 9)
            s = number(v * kDegPerRad, N);
        else if (U == 10)
            s = number(v, N);
        else if (U == 11)
            s = number(v * kGradPerRad, N);
        else
            s = number(v * double(flCurrentModelUnitToCm) / CmPerUnit(U), N);
        bMetricDisplay = metric;
        bFootInchType = footInch;
        return Cotation_ZeroDisplay(s, tx.uTextFlags);
    };
    size_t i = 0;
    // The limit is tested before each piece, so the last code can carry the text past it; the cut
    // after the loop deals with that.
    while (i < t.size() && letters() < limit) {
        if (t[i] != '\\') {
            const size_t n = letterAt(i);
            o.append(t, i, n);
            i += n;
            continue;
        }
        if (i + 1 >= t.size())
            break;   // a backslash at the very end shows nothing
        // The code is the letter after the backslash: "\∆" and "\∂" are the codes of the two heights.
        const size_t codeBytes = letterAt(i + 1);
        // A letter of several bytes other than the two height signs becomes '\0', which reaches
        // the default case and vanishes whole, with no stray bytes left in the text.
        const std::string codeLetter = t.substr(i + 1, codeBytes);
        const char code = codeLetter == kDelta ? kDeltaCode : codeLetter == kPartial ? kPartialCode
                          : codeBytes == 1 ? t[i + 1] : '\0';
        // From here on i stands just after the code letter, which the cases that read an argument
        // rely on.
        i += 1 + codeBytes;
        switch (code) {
            case 'M': case 'm': case 'P': case 'p': case 'V': case 'v': {
                if (exporting && (code == 'M' || code == 'm') && st.primary == 1.0 && !aligned) {
                    st.primary = 1.0;
                    st.op = Op::Mul;
                    o += '\\';
                    o += code;
                    break;
                }
                // When an aligned dimension is exported, its "\P" is the code that stays live,
                // rewritten as "\M", while its own "\M" and "\m" are replaced by numbers.
                if (exporting && code == 'P' && aligned) {
                    o += "\\M";
                    break;
                }
                o += measureText(code);
                if (code == 'M' || code == 'V' || code == 'P')
                    toleranceRoom(code == 'P');
                break;
            }
            case 'X': case 'Y': case 'Z': case 'x': case 'y': case 'z': {
                const bool lower = code >= 'a';
                // Coordinates are those of the dimension's first node, and 0 when that node cannot
                // be found. Capital letters take the first unit and the primary operand, small
                // letters the second of each.
                const NODE* n = NodeOf(layer, d, 0);
                const float c = n ? (code == 'X' || code == 'x' ? n->x : code == 'Y' || code == 'y' ? n->y : n->z) : 0;
                const int U = lower ? tx.iUnit2 : tx.iUnit;
                const float value = float(c * flCurrentModelUnitToCm / CmPerUnit(U));
                const double v = st.Apply(value, !lower);
                st.op = Op::Mul;
                o += number(v, tx.iDecimals);
                break;
            }
            case kDeltaCode: case kPartialCode: {
                const bool lower = code == kPartialCode;
                const NODE* a = NodeOf(layer, d, 0);
                const NODE* b = d ? NodeOf(layer, d, d->iNbNode - 1) : nullptr;
                const int U = lower ? tx.iUnit2 : tx.iUnit;
                // The height between the first and last nodes, without sign, so the order in which
                // they were placed does not matter.
                const double dz = a && b ? std::fabs(double(b->z) - double(a->z)) : 0;
                const double v = st.Apply(dz * flCurrentModelUnitToCm / CmPerUnit(U), !lower);
                st.op = Op::Mul;
                o += number(v, tx.iDecimals);
                break;
            }
            case '%': {
                const NODE* a = NodeOf(layer, d, 0);
                const NODE* b = d ? NodeOf(layer, d, d->iNbNode - 1) : nullptr;
                double v = 0;
                if (a && b) {
                    const double h = std::hypot(double(b->x) - a->x, double(b->y) - a->y);
                    // Rise over horizontal run: nodes 3 apart in x, 4 in y and 1 in z give 1 / 5 *
                    // 100 = 20. A vertical pair has no run and shows 0 instead of dividing by
                    // zero.
                    v = h == 0 ? 0 : std::fabs(double(b->z) - a->z) / h * 100.0;
                }
                v = st.Apply(v, false);
                st.op = Op::Mul;
                o += number(v, tx.iDecimals);
                o += " %";
                break;
            }
            case 'U': case 'u': {
                if (exporting) {
                    o += '\\';
                    o += code;
                    break;
                }
                o += UnitName(code == 'U' ? tx.iUnit : tx.iUnit2).substr(0, 19);
                o += styleType == COT_AREA ? "2" : styleType == COT_VOLUMESTYLE ? "3" : "";
                break;
            }
            case 'D': case 'd': case 'T': case 't': {
                // tm counts months from 0 and years from 1900, hence the corrections. 5 March 2024
                // shows as 05/03/2024 with "\D" and as 03.05.24 with "\d".
                const std::tm& tm = now();
                char b[32];
                if (code == 'D')
                    std::snprintf(b, sizeof b, "%02i/%02i/%i", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
                else if (code == 'd')
                    std::snprintf(b, sizeof b, "%02i.%02i.%02i", tm.tm_mon + 1, tm.tm_mday,
                                  tm.tm_year >= 100 ? tm.tm_year - 100 : tm.tm_year);
                else if (code == 'T')
                    std::snprintf(b, sizeof b, "%02i:%02i", tm.tm_hour, tm.tm_min);
                else   // twelve-hour clock: noon and the hour after it are pm, midnight is 12 am
                    std::snprintf(b, sizeof b, "%02i:%02i%s", tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, tm.tm_min,
                                  tm.tm_hour >= 12 ? "pm" : "am");
                o += b;
                break;
            }
            case 'F':
                o += File_CurrentNameUtf8();
                break;
            case 'f': {
                std::string name = File_CurrentNameUtf8();
                // The folders go first, so that a dot in a folder name is not taken for the
                // extension: "jobs.old/plan" gives "plan". Only the last dot cuts, so
                // "plan.v2.cad" gives "plan.v2".
                const size_t sep = name.find_last_of(":/");
                if (sep != std::string::npos)
                    name = name.substr(sep + 1);
                const size_t dot = name.rfind('.');
                if (dot != std::string::npos)
                    name = name.substr(0, dot);
                o += name;
                break;
            }
            case 'I':
                o += '0';
                break;
            case 'O':   // the operator's name as stored (as written, or an older Mac Roman)
                o += plat::StoredNameToUtf8(std::string(CurrentOperators, strnlen(CurrentOperators, sizeof CurrentOperators)));
                break;
            case 'S': {
                if (d && d->iView == 4) {
                    o += "N/A";
                    break;
                }
                const double s = Math_FloatToDouble(pCurPov ? pCurPov->flOrthoScale : 1.0f);
                // A scale up to 1 shows as a fraction and a larger one as a plain number: 0.25
                // gives 1/4 and 2 gives 2. Zero is not inverted.
                const double shown = s <= 1 && s != 0 ? 1.0 / s : s;
                if (s <= 1)
                    o += "1/";
                o += Cotation_ZeroDisplay(number(shown, tx.iDecimals), tx.uTextFlags);
                break;
            }
            case '(': {
                const size_t close = CloseOf(t, i);
                if (close == std::string::npos)
                    break;   // the rest shows literally
                std::string group = t.substr(i, close - i);
                // Factors are evaluated in the world unit. A sum or a difference adds a length to
                // the value, so its operand is read in the units of the text instead.
                int primaryUnit = iWorldUnitCode, secondaryUnit = iWorldUnitCode;
                if (!group.empty() && (group[0] == '*' || group[0] == '/' || group[0] == '+' || group[0] == '-')) {
                    const char c = group[0];
                    st.op = c == '*' ? Op::Mul : c == '/' ? Op::Div : c == '+' ? Op::Add : Op::Sub;
                    if (c == '+' || c == '-') {
                        primaryUnit = tx.iUnit;
                        secondaryUnit = tx.iUnit2;
                    }
                    group.erase(0, 1);
                }
                // An operand that does not evaluate leaves the value unchanged (1 for a product or a quotient,
                // 0 for a sum or a difference).
                const double neutral = (st.op == Op::Add || st.op == Op::Sub) ? 0.0 : 1.0;
                double v;
                st.primary = Evaluate(group, EvaluatorCode(primaryUnit), &v) ? v : neutral;
                st.secondary = Evaluate(group, EvaluatorCode(secondaryUnit), &v) ? v : neutral;
                i = close + 1;
                break;
            }
            case '[': {
                const size_t close = t.find(']', i);
                if (close == std::string::npos)
                    break;
                // With the differential display off, the whole bracket is skipped and the
                // reference stays unread.
                if (!bUseDiffentialDisplay) {
                    i = close + 1;
                    break;
                }
                double v;
                if (Evaluate(t.substr(i, close - i), iWorldUnitCode, &v)) {
                    out->reference = v;
                    out->referenceRead = true;
                } else {
                    o += "Bad Ref ->";
                }
                --i;   // scanning goes on at the "[": the bracketed expression shows
                break;
            }
            case 'R': {
                if (i >= t.size())
                    break;
                const char digit = t[i];
                // The class digit is consumed even when the display is off or the digit is out of
                // range, so it does not appear as ordinary text.
                i += letterAt(i);
                if (!bUseDiffentialDisplay || digit < '1' || digit > '5')
                    break;
                out->tolerance = Variable_GetValue(LS(877 + (digit - '0')));
                // "\R" looks only at what came before it, so the reference and the measure must
                // stand earlier in the template. Without a reference, only the name of the class
                // is shown.
                if (!out->referenceRead) {
                    o += " " + kPlusMinus + " " + kDelta + digit;
                    break;
                }
                std::string unit;
                double dv;
                if (styleType == COT_ANGLE || styleType == COT_ANGLE3PTS) {
                    // Angles are measured in radians, while the reference is compared in degrees.
                    dv = out->lastMeasure * kDegPerRad - out->reference;
                    unit = kDegree;
                } else {
                    dv = out->lastMeasure - out->reference;
                    unit = UnitName(iWorldUnitCode) +
                           (styleType == COT_AREA ? "2" : styleType == COT_VOLUMESTYLE ? "3" : "");
                }
                out->difference = dv;
                // With a last measure of 5.2, a reference of 5 and a tolerance of 0.1, the
                // difference 0.2 sets both flags, and two decimals give " + 0.20" followed by the
                // unit. A difference equal to the tolerance is still within it.
                out->outOfTolerance = std::fabs(dv) > out->tolerance;
                out->above = dv > 0;
                o += ' ';
                o += dv > 0 ? "+" : dv == 0 ? "=" : "-";
                o += ' ';
                o += number(std::fabs(dv), tx.iDecimals);
                o += unit;
                break;
            }
            case 'H': case 'L': case 'N': case 'n': {
                // Hidden tags take a parenthesized argument or a single letter: "\H(a(b))c" shows
                // "c" and "\Nxy" shows "y". An argument that is never closed hides the rest of the
                // template.
                if (i < t.size() && t[i] == '(') {
                    const size_t close = CloseOf(t, i + 1);
                    i = close == std::string::npos ? t.size() : close + 1;
                } else if (i < t.size()) {
                    i += letterAt(i);
                }
                break;
            }
            default:
                break;   // an unknown code is dropped with its backslash
        }
    }
    if (letters() > limit)
        o = plat::FirstLetters(o, limit);
}

// ---- The text box.

std::vector<std::string> Cotation_TextLines(const std::string& text)
{
    // Starting with one line means an empty text still gives one empty line, and a carriage return
    // at the end adds another.
    std::vector<std::string> lines(1);
    size_t letters = 0;
    bool taken = true;   // whether the letter the byte belongs to is kept
    for (char c : text) {
        if (c == '\r') {
            lines.emplace_back();
            letters = 0;
            continue;
        }
        if (c == '\n')
            continue;
        if ((uint8_t(c) & 0xC0) != 0x80) {
            // Decided at the first byte of a letter and kept for its continuation bytes, so the
            // limit never splits a letter.
            taken = letters < 512;
            letters += taken;
        }
        if (taken)
            lines.back() += c;
    }
    return lines;
}

void Cotation_SetHandles(COTATION* d, const COTTEXTBOX& b)
{
    const double w = std::max(b.width, 20), h = std::max(b.height, 10);
    const double c = std::cos(b.angle), s = std::sin(b.angle);
    const int tx = int(std::lround(b.x)), ty = int(std::lround(b.y));
    const int p2x = tx + int(w * c), p2y = ty - int(w * s);
    const int p4x = tx + int(h * s), p4y = ty + int(h * c);
    // Built from the second corner with the same truncated offsets as the fourth, so opposite
    // sides stay exactly equal. A box of 50 x 15 at (10, 20) with no angle ends at (60, 35).
    const int p3x = p2x + int(h * s), p3y = p2y + int(h * c);
    const int pts[8] = {ty, tx, p2y, p2x, p3y, p3x, p4y, p4x};
    // Copied as raw memory, so the handles must be laid out as four pairs of int with the vertical
    // coordinate first.
    std::memcpy(d->ptHandle, pts, sizeof pts);
}

void Cotation_PlacePointText(uint32_t f, float ax, float ay, int w, int h, float angle, float* tx, float* ty)
{
    // The flags choose which point of the box sits on the anchor: its bottom (0x40) or middle
    // (0x80), otherwise its top; its right side (0x200) or centre (0x400), otherwise its left.
    float y = (f & 0x40) ? ay - float(h) : (f & 0x80) ? ay - float(h) / 2 : ay;
    float x = (f & 0x200) ? ax - float(w) : (f & 0x400) ? ax - float(w) / 2 : ax;
    if (angle != 0) {
        // The corner turns about the anchor, which keeps the chosen alignment at any angle. For a
        // box of 40 x 10 centred above (100, 100), the corner (80, 90) goes to (90, 120) after a
        // quarter turn.
        const float dx = x - ax, dy = y - ay, c = std::cos(angle), s = std::sin(angle);
        x = ax + dx * c + dy * s;
        y = ay - dx * s + dy * c;
    }
    *tx = x;
    *ty = y;
}

// ---- Placement.

namespace {

COTPOINT2 Rot(COTPOINT2 p, COTPOINT2 c, float t)
{
    const float dx = p.x - c.x, dy = p.y - c.y, cs = std::cos(t), sn = std::sin(t);
    return COTPOINT2{c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs};
}

}  // namespace

// The centre q of the box is first placed as if the line were horizontal, then turned about p1 by
// the line angle. The leader ends are computed directly in their final position, which is why they
// use the line angle at once and p2s in place of p2.
COTPOINT2 Cotation_PlaceLinearText(const E_TEXT& text, COTPOINT2 p1, COTPOINT2 p2, COTPOINT2 p2s, float a, float h,
                                   int width, int height, float e1, float e2, float gapScale, COTPOINT2* leader)
{
    const uint32_t f = text.uTextFlags;
    const float w2 = float(width) / 2, h2 = float(height) / 2;
    const float leaderLength = 10 * gapScale, gap = 4 * gapScale;
    // NaN marks the absence of a leader and is written first, since only the outside placements
    // overwrite it.
    if (leader)
        leader[0] = leader[1] = COTPOINT2{NAN, NAN};
    const float ca = std::cos(a), sa = std::sin(a);
    COTPOINT2 q;
    if (f & 0x200) {
        q = p1;
        if (f & 0x80000) {
            // Outside the first end. With p1.x at 100, a width of 40 and a gapScale of 1, the
            // centre is at 70, the box spans 50 to 90, and the leader runs from 50 to 100, under
            // the whole text.
            q.x = p1.x - w2 - leaderLength;
            if (leader) {
                leader[0] = COTPOINT2{p1.x - (leaderLength + float(width)) * ca, p1.y + (leaderLength + float(width)) * sa};
                leader[1] = p1;
            }
        } else {
            q.x = p1.x + e1 + w2 + gap;
        }
    } else if (f & 0x400) {
        q = COTPOINT2{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    } else {
        q = p2;
        if (f & 0x80000) {
            q.x = p2.x + leaderLength + w2;
            if (leader) {
                leader[0] = COTPOINT2{p2s.x + (leaderLength + float(width)) * ca, p2s.y - (leaderLength + float(width)) * sa};
                leader[1] = p2s;
            }
        } else {
            q.x = p2.x - e2 - w2 - gap;
        }
    }
    // Raises or lowers only a text that follows the line. Doing it before the turn makes the shift
    // perpendicular to the line at any angle.
    if (text.flAngle == 0 && !(f & 0x18)) {
        if (f & 0x40)
            q.y -= h2;
        else if (f & 0x100)
            q.y += h2 + gap / 2;
    }
    COTPOINT2 t0{q.x - w2, q.y - h2};
    if (a != 0) {
        // The corner must be turned from the flat centre, and q is overwritten just below, so a
        // copy is kept.
        const COTPOINT2 before = q;
        q = Rot(q, p1, a);
        t0 = Rot(COTPOINT2{before.x - w2, before.y - h2}, p1, a);
    }
    if (text.flAngle != 0)
        return Rot(COTPOINT2{q.x - w2, q.y - h2}, q, h);
    if (f & 0x8)
        return COTPOINT2{q.x - w2, q.y - h2};
    // A text read upward: this is the corner of the box turned a quarter turn about its centre, so
    // the width counts vertically.
    if (f & 0x10)
        return COTPOINT2{q.x - h2, q.y + w2};
    return t0;
}

COTPOINT2 Cotation_PlaceAngleText(const E_TEXT& text, COTPOINT2 a, float lineAngle, float h, bool moved, int width,
                                  int height)
{
    const uint32_t f = text.uTextFlags;
    const float w2 = float(width) / 2, h2 = float(height) / 2;
    // A text that was moved or has its own direction is centred on the anchor and turned by its
    // own angle, ignoring the line.
    if (moved || text.flAngle != 0 || (f & 0x18))
        return Rot(COTPOINT2{a.x - w2, a.y - h2}, a, h);
    const float c = std::cos(lineAngle), s = std::sin(lineAngle);
    const float x0 = a.x - c * w2;
    // The corner of a box centred on the anchor and turned by the line angle. For a flat line, an
    // anchor of (100, 50) and a box of 40 x 10 it is (80, 45); below, 0x40 moves it to (80, 40)
    // and 0x100 to (80, 50).
    COTPOINT2 t{x0 - s * h2, s * w2 - c * h2 + a.y};
    if (f & 0x20) {
        if (f & 0x40)
            t = COTPOINT2{t.x - s * h2, t.y - c * h2};
        else if (f & 0x100)
            t = COTPOINT2{x0, t.y + c * h2};
    }
    return t;
}

int Cotation_TextPixels(float points, float ratio, bool unbounded)
{
    // A point is 1/72 inch, so 12 points at a resolution of 144 give 24 pixels when both factors
    // are 1. Fractions are dropped, and the wide integer leaves space for the limits to be applied
    // before narrowing to int.
    const long long px = static_cast<long long>(double(flCurMediaVRes) * points * ratio * flHCorrector / 72.0);
    if (px < 1)
        return 1;
    if (!unbounded && px > 510)
        return 510;
    return int(std::min<long long>(px, INT32_MAX));
}
