/*
 * Turns the dimension records and text blocks of the old Mac document into CDS dimensions hung on
 * a LAYER's nodes. A record passes first, and once only, through COT_ConvertEndian, which swaps it
 * in place; COT_ConvertMacCote2PC then reads it in native order, fills one CDS with lines, text
 * and fill, gathers points in a Picks list and hands both to Cotation_Add. A text block needs no
 * such first step, because COT_MacTextBlock2PC does its own swapping. Both conversions set the
 * global iLastShow, and turn pixel offsets into model units with the global scales, which must
 * therefore be set beforehand.
 */
#include "documents/natifmaccot.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "platform/text.h"
#include "shell/metrics.h"
#include "view/projection.h"

// Read by PixelUnit, where 0 counts as 1.
float flMacViewScale = 1.0f;

namespace {

// About 2540 / 72, so 3 points give 105.83 hundredths.
constexpr double kPointsToHundredths = 35.27777724795871;

// The copy allows odd offsets such as 103 or 125, which the packed node entries produce. The bytes
// are taken in native order, so the field must already be swapped.
uint16_t U16(const uint8_t* r, size_t o)
{
    uint16_t v;
    std::memcpy(&v, r + o, 2);
    return v;
}
int16_t S16(const uint8_t* r, size_t o) { return int16_t(U16(r, o)); }
uint32_t U32(const uint8_t* r, size_t o)
{
    uint32_t v;
    std::memcpy(&v, r + o, 4);
    return v;
}
float F(const uint8_t* r, size_t o) { return FFP_ToFloat(U32(r, o)); }

void Swap16(uint8_t* r, size_t o)
{
    std::swap(r[o], r[o + 1]);
}
void Swap32(uint8_t* r, size_t o)
{
    std::swap(r[o], r[o + 3]);
    std::swap(r[o + 1], r[o + 2]);
}

// Where the node list of an old type lies: its count's offset (-1: none).
int ListAt(int type)
{
    switch (type) {
        case 0: case 1: case 2: return 100;
        case 3: case 4: case 9: case 14: return 122;
        case 6: case 7: return 98;
        case 13: return 108;
        // Type 5 ends here too: it has no list but a single node index at offset 125, which its
        // own case reads.
        default: return -1;
    }
}

// The plane of a view kind: its first and second axes (0 x, 1 y, 2 z).
void PlaneAxes(int kind, int* first, int* second)
{
    // Plane 0 gives x and y, plane 1 gives y and z, any other value x and z. StandardOffset writes
    // to the same pairs, so the two must change together.
    int plane = Model_PlaneIndexOfView(kind);
    *first = plane == 1 ? 1 : 0;
    *second = plane == 0 ? 1 : 2;
}

// A kind equal to its own DirectView is seen from the front of its plane; callers compare the two
// to decide whether a side or a distance is reversed.
int DirectView(int kind)
{
    const int plane = Model_PlaneIndexOfView(kind);
    return plane + 1;
}

// Tests the old signed view code, not the converted kind: for a view of plane 0 only code -1
// counts as mirrored.
bool Mirrored(int code, int kind)
{
    const int plane = Model_PlaneIndexOfView(kind);
    return code == -(plane + 1);
}

// Model units covered by one screen pixel. With a unit of 1 cm, 40 pixels per cm and both scales
// at 1, a pixel is 0.025. A zero denominator gives 0, so text offsets vanish instead of becoming
// infinite.
float PixelUnit()
{
    const float s = flMacViewScale != 0 ? flMacViewScale : 1.0f;
    const float denominator = flCurrentModelUnitToCm * flHPixPerCm * s;
    const float cot = flCotationViewScale != 0 ? flCotationViewScale : 1.0f;
    if (denominator == 0)
        return 0;
    return s * (1.0f / denominator) * (1.0f / cot);
}

// Overwrites all three components of the text offset. The record's v grows downwards, hence the
// minus sign; kinds 6 to 8 reverse h as well. For kind 7, h = 10 and v = 4 give y = -10 and z = -4
// pixels, then scaled. Other kinds get a zero offset.
void StandardOffset(CDS* s, int kind, int h, int v)
{
    const float u = PixelUnit();
    float o[3] = {0, 0, 0};
    switch (kind) {
        case 1: o[0] = float(h), o[1] = float(-v); break;
        case 2: o[1] = float(h), o[2] = float(-v); break;
        case 3: o[0] = float(h), o[2] = float(-v); break;
        case 6: o[0] = float(-h), o[1] = float(-v); break;
        case 7: o[1] = float(-h), o[2] = float(-v); break;
        case 8: o[0] = float(-h), o[2] = float(-v); break;
        default: break;
    }
    for (int k = 0; k < 3; ++k)
        s->flTextOffset[k] = o[k] * u;
}

// Releases what the CDS held before storing the new text, so the CDS must have been initialised.
// The cut to 499 is made on Mac Roman bytes, before one letter can become several UTF-8 bytes.
void SetText(CDS* s, const std::string& text)
{
    Cotation_CDSFree(s);
    // The older document's Mac Roman text (at most 499 letters) as the UTF-8 a dimension holds.
    const std::string t = plat::MacRomanToUtf8(text.substr(0, 499));
    s->pszText = static_cast<char*>(CloneMemoryBlock(t.c_str(), int(t.size() + 1)));
    s->Text.textSlot = s->pszText ? 1 : 0;
}

// Reads a length byte and the letters after it, cut at the end of the record: with size 100 and at
// 96, a length byte of 10 yields only the 3 bytes left. A start beyond the record yields an empty
// string.
std::string PString(const uint8_t* r, size_t size, size_t at)
{
    if (at >= size)
        return std::string();
    const size_t n = std::min<size_t>(r[at], size - at - 1);
    return std::string(reinterpret_cast<const char*>(r + at + 1), n);
}

// Collects the points for Cotation_Add in the order it receives them: the nodes first, then the
// free points computed from them.
struct Picks {
    std::vector<CLICKNODE> list;
    LAYER* layer;
    // An index outside the layer adds nothing and returns false; the caller decides whether to
    // give up the dimension or only that node.
    bool Node(int index)
    {
        if (index < 0 || index >= layer->iNbNode)
            return false;
        CLICKNODE c;
        c.x = layer->pNode[index].x, c.y = layer->pNode[index].y, c.z = layer->pNode[index].z;
        c.iNode = index;
        c.layer = layer;
        list.push_back(c);
        return true;
    }
    // A free point has no node of its own and carries index 0, so only the node count passed to
    // Cotation_Add separates it from a real pick of node 0.
    void Point(const float p[3])
    {
        CLICKNODE c;
        c.x = p[0], c.y = p[1], c.z = p[2];
        c.iNode = 0;
        c.layer = layer;
        list.push_back(c);
    }
    // The base may be an element of the list itself; its coordinates are copied out before Point
    // appends, since appending can move the list's storage.
    void From(const CLICKNODE& base, int first, float a, int second, float b)
    {
        float p[3] = {base.x, base.y, base.z};
        p[first] += a;
        p[second] += b;
        Point(p);
    }
};

// The terminator kind of a nibble of code 15.
int Nibble(int n, int variant)
{
    // n must be 0 to 7, which the callers check. Only entries 1 and 6 have a variant, the next
    // kind up: 1 becomes 2 and 7 becomes 8.
    static const int kinds[8] = {14, 1, 11, 10, 12, 13, 7, 9};
    int k = kinds[n];
    if ((n == 1 || n == 6) && variant)
        ++k;
    return k;
}

// Chooses the text's side from the direction of the leader's last segment along the first axis.
// Direct views set 0x800 when it runs forward, the others when it runs backward; a segment with no
// extent on that axis gives 0x800 in both.
void LeaderSide(CDS* s, const CLICKNODE& p1, const CLICKNODE& p2, int first, int kind)
{
    const float f1 = first == 0 ? p1.x : p1.y, f2 = first == 0 ? p2.x : p2.y;
    if (kind == DirectView(kind) && kind >= 1 && kind <= 3)
        s->Text.uTextFlags |= f2 >= f1 ? 0x800 : 0x200;
    else
        s->Text.uTextFlags |= f2 > f1 ? 0x200 : 0x800;
}

}  // namespace

// FFP keeps a 24-bit mantissa on top, the sign in bit 7 and an excess-64 exponent in the low 7
// bits. Its mantissa lies below 1 where the IEEE one starts at 1, so the exponent shifts by 127 -
// 64 - 1 = 62. 0x80000041 has exponent 65, giving 127 and the bits 0x3F800000, or 1.0. Zero needs
// its own test, as the formula would make it 2^-65.
float FFP_ToFloat(uint32_t w)
{
    if (w == 0)
        return 0.0f;
    const uint32_t bits = ((w & 0x80) << 24) | (((w & 0x7F) + 62) << 23) | ((w >> 8) & 0x7FFFFF);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Code -3 gives 8, 0 and 1 both give 1, and 6 gives 4 like code 4. A code outside the table falls
// back to 1, so the result is always a kind from 1 to 8.
int COT_ViewKind(int code)
{
    static const int kinds[10] = {8, 7, 6, 1, 1, 2, 3, 4, 5, 4};
    return code >= -3 && code <= 6 ? kinds[code + 3] : 1;
}

// Swaps the record in place, so a second call would undo the first. On false the record may be
// partly swapped and must not be converted.
bool COT_ConvertEndian(uint8_t* r, size_t size)
{
    if (size < 96)
        return false;
    for (size_t o : {8, 12, 16, 22, 26})
        Swap32(r, o);
    for (size_t o : {20, 30, 32, 40, 42, 94})
        Swap16(r, o);
    // Eight words: the four handle points that COT_ConvertMacCote2PC copies at its end.
    for (size_t o = 76; o <= 90; o += 2)
        Swap16(r, o);
    const int type = r[5];
    // Checks each field against the record's size just before swapping it, and stops at the first
    // that does not fit.
    auto words = [&](std::initializer_list<size_t> offsets, int width) {
        for (size_t o : offsets) {
            if (o + size_t(width) > size)
                return false;
            width == 4 ? Swap32(r, o) : Swap16(r, o);
        }
        return true;
    };
    bool ok = true;
    switch (type) {
        case 0: case 1: case 2: ok = words({96}, 4); break;
        case 3: case 4: ok = words({96, 100, 104, 108}, 4) && words({120}, 2); break;
        case 5: return words({96, 100, 104, 108}, 4) && words({120, 122, 125}, 2);
        case 6: ok = words({46, 96}, 2); break;
        case 7: ok = words({96}, 2); break;
        case 9: ok = words({46}, 2) && words({96, 100, 104, 108}, 4); break;
        case 13: ok = words({96, 100, 104}, 4); break;
        case 14: ok = words({96, 100, 104, 108, 112}, 4) && words({120}, 2); break;
        // Types without a layout here are accepted with only their common part swapped; the
        // conversion makes nothing of them.
        default: return true;
    }
    const int at = ListAt(type);
    if (!ok || at < 0 || size_t(at) + 2 > size)
        return ok && at < 0;
    // The count must be swapped before it can bound the loop below.
    Swap16(r, size_t(at));
    const int n = S16(r, size_t(at));
    // A negative count also passes here; COT_ConvertMacCote2PC refuses it.
    if (n <= 0)
        return true;
    if (size_t(at) + 2 + 3 * size_t(n) > size)
        return false;
    // Entries are 3 bytes, with the index in the last two. For type 0 the count lies at 100, the
    // first entry at 102 and its index at 103.
    for (int i = 0; i < n; ++i)
        Swap16(r, size_t(at) + 2 + 3 * size_t(i) + 1);
    return true;
}

void COT_MacCotTraitCoteToCDS(CDS* s, const uint8_t* r)
{
    const float angle = F(r, 8);
    const float length = float(std::trunc(F(r, 12)) * kPointsToHundredths);
    const float width = 2.0f * float(std::trunc(F(r, 16)) * kPointsToHundredths);
    const float overshoot = float(S16(r, 20) * kPointsToHundredths);
    s->TCote.flArrowAngle = s->Design.flArrowAngle = angle;
    s->TCote.flArrowLength = s->Design.flArrowLength = length;
    s->TCote.flTickSize = s->Design.flTickSize = width;
    s->TCote.flDotSize = s->Design.flDotSize = overshoot;
    const int t = r[6], v = r[7] ? 1 : 0;
    struct Kinds {
        int start, end;
    };
    // x' is x + 1 with the variant: written as negative numbers here.
    static const Kinds table[13] = {{14, 14}, {-1, -1}, {-1, -1}, {-1, 14}, {14, -1}, {11, 11}, {10, 10},
                                    {12, 12}, {13, 13}, {-7, -7}, {9, 9}, {-7, 14}, {14, -7}};
    // An entry of -7 gives 7, or 8 with the variant; positive entries ignore it.
    auto kind = [&](int k) { return k < 0 ? -k + v : k; };
    if (t >= 2 && t <= 14) {
        s->TCote.iEnd1 = kind(table[t - 2].start);
        s->TCote.iEnd2 = kind(table[t - 2].end);
        if (t == 4)
            s->TCote.Pen.iLineType = 0;
    } else if (t == 15) {
        // Code 15 stores the two ends separately, the start in the high nibble. 0x12 with the
        // variant gives start 2 and end 11. A nibble above 7 leaves its end unchanged.
        const int hi = r[92] >> 4, lo = r[92] & 0x0f;
        if (hi == 0)
            s->TCote.iEnd1 = s->TCote.iEnd2 = 14;
        else if (hi <= 7)
            s->TCote.iEnd1 = Nibble(hi, v);
        if (lo <= 7)
            s->TCote.iEnd2 = Nibble(lo, v);
    }
}

static void TextHead(CDS* s, const uint8_t* r, const LAYER* layer)
{
    s->Text.iSize = 76;
    s->Text.Font.iSize = 44;
    std::memset(s->Text.Font.szName, 0, sizeof s->Text.Font.szName);
    std::strcpy(s->Text.Font.szName, "Arial");
    // A 16.16 fixed-point number: 0x00018000 is 1.5.
    int32_t fixed;
    std::memcpy(&fixed, r + 26, 4);
    const float x = float(fixed) / 65536.0f;
    const int u = r[35];
    static const float A[5] = {0, 22, 14, 11, 14}, B[5] = {0, 2, 1.27f, 1, 1.27f};
    // The size depends on r[35] and on which side of 1 the scale x falls: x = 1.5 with u = 1 gives
    // (15 + 1) * 2 = 32, while x = 0.5 with u = 3 gives 5.5. Testing u first keeps the index
    // inside the five-entry tables.
    s->Text.Font.flSize = u > 4 ? 0 : x >= 1 ? (x * 10 + 1) * B[u] : x * A[u];
    s->Text.Font.iStyle = 0;
    s->Text.uColors = (uint32_t(layer->iColor) & 0xffff) | 0x10000;
    s->Text.iUnit = s->Text.iUnit2 = r[44];
}

// Builds a text pattern rather than a finished number: \M when r[35] is set, then \U for type 3 or
// the record's own string at 46 for the others. Callers that need other placement flags must set
// them after this call, as it rewrites them.
void COT_MacCotTextToCDS(CDS* s, const uint8_t* r, size_t size, const LAYER* layer)
{
    TextHead(s, r, layer);
    std::string text = r[35] ? "\\M" : " ";
    if (r[5] == 3) {
        text += " \\U";
        s->Tolerance.iMode = 0;
    } else if (r[45]) {
        text += PString(r, size, 46);
    }
    SetText(s, text);
    s->Habillage.uFlags = 0;
    s->Text.iDecimals = r[93];
    s->Text.flAngle = 0;
    // These cases assign the flags afresh and the line after the switch adds the side to them; any
    // other value keeps the flags already there.
    switch (int8_t(r[39])) {
        case -1: s->Text.uTextFlags = 0x2121; break;
        case 0: s->Text.uTextFlags = 0x20A1; break;
        case 1: s->Text.uTextFlags = 0x2061; break;
        default: break;
    }
    s->Text.uTextFlags |= r[34] == 1 ? 0x80800 : r[34] == 0 ? 0x400 : 0x80200;
}

// The variant for types 5 and 14: it leaves the text empty, and the caller puts in the string
// whose place depends on the type.
void COT_MacCotTextTextToCDS(CDS* s, const uint8_t* r, const LAYER* layer)
{
    TextHead(s, r, layer);
    SetText(s, "");
    s->Text.iDecimals = r[93];
    s->Text.flAngle = 0;
    s->Text.uTextFlags = 0x2061;
}

// Returns how many dimensions the layer gained: 0 for a refused record, and possibly several for
// types 9 and 14. The record must already have gone through COT_ConvertEndian.
int COT_ConvertMacCote2PC(const uint8_t* r, size_t size, LAYER* layer)
{
    if (!layer || size < 96)
        return 0;
    const int type = r[5];
    const int code = int8_t(r[4]);
    const int kind = COT_ViewKind(code);
    // Set before the remaining checks, so it stays changed even when the record makes nothing.
    iLastShow = kind;
    int first, second;
    PlaneAxes(kind, &first, &second);
    CDS s;
    Cotation_CDSInit(&s);
    Picks p{{}, layer};
    const int at = ListAt(type);
    std::vector<int> nodes;
    if (at >= 0) {
        if (size_t(at) + 2 > size) {
            Cotation_CDSFree(&s);
            return 0;
        }
        const int n = S16(r, size_t(at));
        if (n < 0 || size_t(at) + 2 + 3 * size_t(n) > size) {
            Cotation_CDSFree(&s);
            return 0;
        }
        for (int i = 0; i < n; ++i)
            nodes.push_back(S16(r, size_t(at) + 2 + 3 * size_t(i) + 1));
    }
    // Marks where the new dimensions start, both for the handle loop and for the returned count.
    const int before = layer->iNbCotation;
    const int h = S16(r, 42), v = S16(r, 40);
    auto linear = [&] {
        COT_MacCotTraitCoteToCDS(&s, r);
        s.TRappel.uFlags = r[67] ? 21 : 1;
        s.TRappel.Pen.iColor = layer->iColor;
        s.TRappel.Pen.iLineType = 4;
        s.TCote.Pen.iColor = layer->iColor;
        COT_MacCotTextToCDS(&s, r, size, layer);
    };
    // One bad index gives up the whole dimension, and so does an empty list, so p.list[0] exists
    // after a true result.
    auto allNodes = [&] {
        for (int n : nodes)
            if (!p.Node(n))
                return false;
        return !nodes.empty();
    };
    // n is the number of leading nodes in the list, c the number of all its points.
    auto add = [&](int n, int c) { return Cotation_Add(layer, n, 0, c, p.list.data(), &s); };
    int made = 0;
    switch (type) {
        case 0: case 1: case 2: case 13: {
            s.iType = type == 13 ? 3 : type;
            linear();
            if (type == 2 || type == 13) {
                // Clears the three side bits and centres on 0x400; a tens digit of 2 or 3 in r[34]
                // then replaces all the flags.
                s.Text.uTextFlags = (s.Text.uTextFlags & ~0xE00u) | 0x400;
                if (r[34] / 10 == 3)
                    s.Text.uTextFlags = 16;
                else if (r[34] / 10 == 2)
                    s.Text.uTextFlags = 8;
            }
            if (!allNodes())
                break;
            float d = F(r, 96);
            // A copy, because the From calls below can move the list.
            const CLICKNODE base = p.list[0];
            if (type == 0) {
                p.From(base, first, 0, second, d);
            } else if (type == 1) {
                if (Mirrored(code, kind))
                    d = -d;
                p.From(base, first, d, second, 0);
            } else if (type == 2) {
                if (nodes.size() < 2)
                    break;
                const CLICKNODE& b = p.list[1];
                // Indexing from x relies on x, y and z being adjacent floats in CLICKNODE. pb
                // points into the list, so it is read before From appends.
                const float* pa = &base.x;
                const float* pb = &b.x;
                const double du = pb[first] - pa[first], dv = pb[second] - pa[second];
                // Steps at a right angle to the line through the first two nodes. Nodes (0,0) and
                // (4,0) with d = 2 give the point (0,2), or (0,-2) in a mirrored view. Coincident
                // nodes have no direction and take 90 degrees.
                double a = (du == 0 && dv == 0) ? M_PI / 2 : std::atan2(dv, du);
                a += Mirrored(code, kind) ? -M_PI / 2 : M_PI / 2;
                p.From(base, first, float(d * std::cos(a)), second, float(d * std::sin(a)));
            } else {
                const float da = F(r, 100), db = F(r, 104);
                s.Design.uFlags = 1;
                if (r[34] / 10 == 3)
                    s.Text.flAngle = -90;
                else if (r[34] / 10 == 2)
                    s.Text.flAngle = 0;
                else
                    s.Text.flAngle = db == 0 ? 0 : da == 0 ? -90 : float(std::round(std::atan(db / da) * 57.295776));
                // The measuring direction is passed as two points, the origin and the vector
                // itself, between the nodes and the offset point.
                const float origin[3] = {0, 0, 0};
                p.Point(origin);
                float dir[3] = {0, 0, 0};
                dir[first] = da;
                dir[second] = db;
                p.Point(dir);
                const float len = std::sqrt(da * da + db * db);
                if (kind != DirectView(kind))
                    d = -d;
                // (db, -da) is perpendicular to the direction. With da = 3, db = 4 and d = 10, k
                // is 2 and the step is (8, -6). A zero direction leaves the point on the base.
                const float k = len != 0 ? d / len : d;
                p.From(base, first, k * db, second, -k * da);
            }
            // The text offset: along the dimension from h, across it from v (a correction of two pixels by side).
            const float u = PixelUnit();
            float along = float(h), across = float(-v);
            // 0xA00 covers the two outer sides, 0x200 and 0x800; types 2 and 13 have lost those
            // bits above and are not shifted.
            if ((s.Text.uTextFlags & 0x80000) && (s.Text.uTextFlags & 0xA00))
                along -= 10;
            const int side = int8_t(r[39]);
            if (side == -1 || side == 1)
                across += float(side * 2);
            if (kind >= 6 && kind <= 8)
                along = -along;
            if (kind == 4 || kind == 5)
                along = across = 0;
            // Type 1 runs along the second axis, so the two offsets change places.
            const int alongAxis = type == 1 ? second : first, acrossAxis = type == 1 ? first : second;
            std::memset(s.flTextOffset, 0, sizeof s.flTextOffset);
            s.flTextOffset[alongAxis] = along * u;
            s.flTextOffset[acrossAxis] = across * u;
            const int n = int(nodes.size());
            made = add(n, int(p.list.size())) ? 1 : 0;
            break;
        }
        case 3: {
            s.iType = 7;
            COT_MacCotTraitCoteToCDS(&s, r);
            // A leader has a single end: the start's kind, unless that is 14, then the other one.
            s.Design.iEnd = s.TCote.iEnd1 != 14 ? s.TCote.iEnd1 : s.TCote.iEnd2;
            s.Design.Pen.iColor = layer->iColor;
            COT_MacCotTextToCDS(&s, r, size, layer);
            s.Text.uTextFlags = 0x2061;
            s.Fill.uFlags = 0;
            s.Design.uFlags = 1;
            if (r[67]) {
                uint32_t flags = 5;
                s.Fill.Pen.iLineType = 1;
                s.Fill.Pen.flWidth = float(int8_t(r[98]) * kPointsToHundredths);
                const int own = r[45] ? U16(r, 46) : layer->iColor;
                s.Fill.Pen.iColor = own;
                s.Fill.uFillColor = uint32_t(own);
                // The alternative is the plain value with bit 8 added: 5 becomes 13 and 21 becomes
                // 29. It is taken when the eight pattern bytes are not all 0xff, or when the
                // record has its own colour.
                uint32_t alternative = 13;
                if (U16(r, 120) == 0) {
                    flags = 21;
                    s.Fill.uFillColor |= 0x19000000u;
                    alternative = 29;
                }
                bool allFF = true;
                for (int k = 112; k < 120; ++k)
                    allFF = allFF && r[k] == 0xff;
                s.Fill.uFlags = (!allFF || r[45]) ? alternative : flags;
                // The pattern's brush: without the brush patterns of the palette in this build, the first one.
                s.Fill.iBrush = 0;
            }
            if (!allNodes())
                break;
            const CLICKNODE base = p.list[0];
            // Repeating the first node closes the outline, and the repeat counts as a node: three
            // nodes make n = 4 and, with the two leader points, c = 6.
            p.list.push_back(base);
            // Offsets are stored with the second axis first, hence 100 before 96. The second
            // leader point is relative to the first, not to the node.
            p.From(base, first, F(r, 100), second, F(r, 96));
            const CLICKNODE l1 = p.list.back();
            p.From(l1, first, F(r, 108), second, F(r, 104));
            LeaderSide(&s, l1, p.list.back(), first, kind);
            StandardOffset(&s, kind, h, v - 2);
            made = add(int(nodes.size()) + 1, int(p.list.size())) ? 1 : 0;
            break;
        }
        case 4: {
            s.iType = 8;
            COT_MacCotTraitCoteToCDS(&s, r);
            s.TCote.Pen.iColor = layer->iColor;
            s.TCote.iEnd1 = s.TCote.iEnd2 = 14;
            s.TRappel.uFlags = 0;
            COT_MacCotTextToCDS(&s, r, size, layer);
            s.Text.uTextFlags |= 0x8;
            const int unit = int8_t(r[44]);
            // These negative codes replace the unit that TextHead took from the same byte as an
            // unsigned number.
            if (unit == -1 || unit == -2 || unit == -3)
                s.Text.iUnit = s.Text.iUnit2 = unit == -1 ? 11 : unit == -2 ? 10 : 9;
            if (nodes.size() < 3)
                break;
            // Four nodes are needed; with only three, the second serves again, so nodes 7, 8, 9
            // become 7, 8, 9, 8.
            bool ok = p.Node(nodes[0]) && p.Node(nodes[1]) && p.Node(nodes[2]) &&
                      p.Node(nodes.size() >= 4 ? nodes[3] : nodes[1]);
            if (!ok)
                break;
            p.From(p.list[0], first, F(r, 100), second, F(r, 96));
            StandardOffset(&s, kind, h, (kind == 2 || kind == 3 || kind == 7 || kind == 8) ? v - 2 : v);
            made = add(4, 5) ? 1 : 0;
            break;
        }
        case 5: case 14: {
            s.iType = 9;
            COT_MacCotTraitCoteToCDS(&s, r);
            s.Design.iEnd = s.TCote.iEnd1 != 14 ? s.TCote.iEnd1 : s.TCote.iEnd2;
            s.Design.Pen.iColor = layer->iColor;
            s.Design.uFlags = 1;
            COT_MacCotTextTextToCDS(&s, r, layer);
            if (type == 5) {
                // The string's length byte lies at 127, so a shorter record cannot hold the fields
                // below.
                if (size < 128)
                    break;
                s.Text.flAngle = -float(S16(r, 122));
                SetText(&s, PString(r, size, 127));
                s.Habillage.Pen.iColor = layer->iColor;
                s.Habillage.uFillColor = uint32_t(layer->iColor);
                s.Habillage.Pen.flWidth = float(r[45] * kPointsToHundredths);
                s.Habillage.iBrush = 0;
                static const uint32_t shapes[6] = {0x1010, 0x1020, 0x1002, 0x45010, 0x45020, 0x45002};
                const int k = int8_t(r[39]);
                s.Habillage.uFlags = k >= 1 && k <= 6 ? shapes[k - 1] : 0;
                if (U16(r, 120) == 0) {
                    s.Habillage.uFlags |= 0x10000;
                    s.Habillage.uFillColor |= 0x19000000u;
                }
                s.Habillage.flMargin = float(r[44] * kPointsToHundredths);
                nodes.assign(1, S16(r, 125));
            } else {
                // The string follows the last list entry: with one node it starts at 122 + 2 + 3 =
                // 127.
                const size_t after = size_t(at) + 2 + 3 * nodes.size();
                const std::string level = PString(r, size, after);
                SetText(&s, U16(r, 120) ? "\\Z " + level : level + " \\Z");
                s.Habillage.uFlags = 0;
            }
            // Only the second segment decides. Without it the first segment's offsets move the
            // text instead of drawing a leader.
            const bool leader = F(r, 104) != 0 || F(r, 108) != 0;
            // Each node gets a dimension of its own, so a bad index skips just that node.
            for (int node : nodes) {
                p.list.clear();
                if (!p.Node(node))
                    continue;
                // Called for each node because it resets the offset; otherwise the additions in
                // the branch without a leader would pile up from node to node.
                StandardOffset(&s, kind, h, (type == 5 && (kind == 3 || kind == 7 || kind == 8)) ? v - 2 : v);
                if (leader) {
                    p.From(p.list[0], first, F(r, 100), second, F(r, 96));
                    const CLICKNODE l1 = p.list.back();
                    p.From(l1, first, F(r, 108), second, F(r, 104));
                    LeaderSide(&s, l1, p.list.back(), first, kind);
                    made += add(1, 3) ? 1 : 0;
                } else {
                    s.Text.uTextFlags |= 0x800;
                    s.flTextOffset[first] += F(r, 100);
                    s.flTextOffset[second] += F(r, 96);
                    made += add(1, 1) ? 1 : 0;
                }
            }
            break;
        }
        case 6: case 7: {
            s.iType = 7;
            SetText(&s, "");
            s.Design.uFlags = 0;
            const int own = r[45] ? S16(r, 46) : layer->iColor;
            s.Fill.Pen.iLineType = 1;
            // The word's high byte is the width; type 6 also tests the whole word for zero below.
            s.Fill.Pen.flWidth = float((U16(r, 96) >> 8) * kPointsToHundredths);
            if (type == 6) {
                s.Fill.uFlags = 0x1405;
                s.Fill.uFillColor = uint32_t(own);
                if (!r[45])
                    s.Fill.Pen.iColor = layer->iColor;
                uint32_t alternative = 0x140D;
                if (U16(r, 96) == 0) {
                    s.Fill.uFlags = 0x1415;
                    s.Fill.uFillColor |= 0x19000000u;
                    alternative = 0x141D;
                }
                bool allFF = true;
                for (int k = 68; k < 76; ++k)
                    allFF = allFF && r[k] == 0xff;
                if (!allFF || r[45])
                    s.Fill.uFlags = alternative;
                s.Fill.iBrush = 0;
            } else {
                s.Text.uTextFlags = 0;
                s.Fill.uFlags = 0x1400;
                s.Fill.Pen.iColor = own;
            }
            if (!allNodes())
                break;
            // Type 6 is closed by repeating its first node; type 7 stays open.
            if (type == 6)
                p.list.push_back(p.list[0]);
            made = add(int(p.list.size()), int(p.list.size())) ? 1 : 0;
            break;
        }
        case 9: {
            s.iType = 6;
            s.Hachures.Pen.iColor = r[45] ? S16(r, 46) : 0;
            const float a = F(r, 96), d1 = F(r, 100), d2 = F(r, 104), o = F(r, 108);
            // Two families of parallel lines share one spacing, the second shifted by d1. With d1
            // = 2 and d2 = 3 the spacing is 500 and the shift 200, so the gaps alternate between
            // 200 and 300.
            for (int k = 0; k < 2; ++k) {
                MOTIFLINE& m = s.Hachures.family[k];
                m.dashCount = 1;
                m.xOrigin = m.dx = 0;
                m.yOrigin = k == 0 ? 0 : d1 * 100;
                m.spacing = (d1 + d2) * 100;
                m.angle = a;
            }
            s.Hachures.flAngle = -o;
            if (!allNodes())
                break;
            made = add(int(nodes.size()), int(nodes.size())) ? 1 : 0;
            // A set r[112] crosses the hatching with a second dimension at the opposite angle,
            // added only if the first one succeeded.
            if (made && r[112]) {
                s.Hachures.family[0].angle = s.Hachures.family[1].angle = -a;
                made += add(int(nodes.size()), int(nodes.size())) ? 1 : 0;
            }
            break;
        }
        default:
            break;   // old types 8, 10, 11 and 12 make nothing
    }
    // The handle points of the record: A, D, C, B.
    if (type != 14) {
        // The record's points are read from 76, 88, 84 and 80 in that order, and each dimension
        // made from the record gets the same four.
        const int order[4] = {0, 3, 2, 1};
        for (int i = before; i < layer->iNbCotation; ++i)
            for (int k = 0; k < 4; ++k) {
                layer->pCotation[i].ptHandle[2 * k] = S16(r, size_t(76 + 4 * order[k]));
                layer->pCotation[i].ptHandle[2 * k + 1] = S16(r, size_t(78 + 4 * order[k]));
            }
    }
    Cotation_CDSFree(&s);
    return layer->iNbCotation - before;
}

// Takes the block as stored in the file and swaps it in place, so it must be passed only once.
// Returns 0 when nothing is made.
int COT_MacTextBlock2PC(uint8_t* b, size_t size, int version, LAYER* layer)
{
    if (size < 16)
        return 0;
    Swap16(b, 4);
    Swap16(b, 14);
    const int n = S16(b, 14);
    // The fixed trailer follows the text, so its offsets depend on n; the length is swapped first,
    // and all 50 trailer bytes must fit.
    const size_t T = 16 + size_t(n < 0 ? 0 : n);
    if (n < 0 || T + 50 > size)
        return 0;
    for (size_t o : {T, T + 2, T + 4, T + 6, T + 16})
        Swap16(b, o);
    for (size_t o = T + 30; o <= T + 48; o += 2)
        Swap16(b, o);
    for (size_t o : {T + 8, T + 12, T + 26})
        Swap32(b, o);
    // Tested after the swapping, so a block that makes no dimension is still left in native order.
    if (version <= 24 || !(b[T + 6] & 2) || !layer)
        return 0;
    CDS s;
    Cotation_CDSInit(&s);
    Cotation_CDSFree(&s);
    s.iType = 9;
    s.Design.uFlags = 0;
    // The font family number names a font of the old system; its name is not known here: "Arial".
    std::strcpy(s.Text.Font.szName, "Arial");
    s.Text.Font.flSize = float(S16(b, 4));
    const uint8_t st = b[3];
    // Style bits 1, 2 and 4 move to 1, 4 and 16, with 0x40 always set: st = 3 gives 0x45.
    s.Text.Font.iStyle = 0x40 | ((st & 1) ? 1 : 0) | ((st & 2) ? 4 : 0) | ((st & 4) ? 16 : 0);
    s.Text.uColors = U16(b, T + 2);
    SetText(&s, std::string(reinterpret_cast<const char*>(b + 16), size_t(n)));
    float angle;
    const uint32_t w = U32(b, T + 8);
    std::memcpy(&angle, &w, 4);
    s.Text.flAngle = angle;
    const int j = int8_t(b[2]);
    s.Text.uTextFlags = (j == 0 ? 1 : j == 1 ? 2 : j == -1 ? 4 : 0) | 0x800;
    s.Habillage.Pen.iColor = S16(b, T + 16);
    s.Habillage.Pen.flWidth = float((U32(b, T + 12) & 0xffff) * kPointsToHundredths);
    uint32_t background = uint32_t(int32_t(S16(b, T + 4)));
    if (b[T + 6] & 0x10) {
        // Turns the word into a percentage that falls as the word rises: 0 gives 100, 32768 gives
        // 49 and 65535 gives 0. It goes into the colour's top byte.
        const uint32_t t = (65535u - U16(b, T + 44)) * 100u / 65535u;
        background = (background & 0x00ffffffu) | ((((background >> 24) | t) & 0xff) << 24);
    }
    s.Habillage.uFillColor = background;
    s.Habillage.uFlags = 0x14010;
    // Three points in hundredths.
    s.Habillage.flMargin = 105.833336f;
    const int kind = COT_ViewKind(int8_t(U16(b, T + 42) & 0xff));
    iLastShow = kind;
    StandardOffset(&s, kind, S16(b, T + 30), S16(b, T + 32));
    Picks p{{}, layer};
    int made = 0;
    // A text hangs on one node; an index outside the layer makes nothing.
    if (p.Node(S16(b, T)))
        made = Cotation_Add(layer, 1, 0, 1, p.list.data(), &s);
    Cotation_CDSFree(&s);
    return made;
}
