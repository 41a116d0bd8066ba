/*
 * Draws dimension text on the screen as strokes and measures it with the same rules. UTF-8 text is
 * cut into runs; a run is either walked glyph by glyph through the font's byte records or handed
 * to a platform font. Pen position, scales, direction and glyph data are globals shared by the
 * drawing calls, so the port, the direction and the pen position must be set before a string is
 * drawn. Each glyph or fallback run leaves the pen where the next one starts, which keeps mixed
 * runs on one line.
 */
#include "dimensions/cotfont.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/system.h"
#include "platform/text.h"

float flDrawCurVFontScaleX = 1, flDrawCurVFontScaleY = 1;
int16_t DrawCurVFontSpace = 3;
int16_t CurVFontPenSize = 1;
int16_t CurVFontDirection = 0;
float flCurVFontCosDir = 1, flCurVFontSinDir = 0;
float ConvertRatioFL = 1;
const VFONTDATA* CurVFontHandle = nullptr;
int16_t RealPenLocation[2] = {0, 0};
// Drawing reads this pair; the int16_t pair above is a rounded copy. Both are set by
// VFonts_MoveToVFont_HV, which takes its arguments in the opposite order, horizontal first.
float flRealPenLocation[2] = {0, 0};

namespace {

// Scales and spacing of the sizes 1 to 40; larger sizes add the size-40 values per 40 points.
constexpr float kScaleX[40] = {0.1f, 0.1f,   0.15f, 0.15f, 0.2f, 0.3f, 0.5f, 0.6f, 0.8f,  0.9f,
                               1.1f, 1.2f,   1.12f, 1.37f, 1.35f, 1.25f, 1.375f, 1.5f, 1.5f, 1.7f,
                               1.75f, 1.75f, 1.8f,  1.9f,  1.9f, 2.0f, 2.2f, 2.4f, 2.5f,  2.65f,
                               3.0f, 3.2f,   3.3f,  3.3f,  3.2f, 3.3f, 3.4f, 3.4f, 4.0f,  3.7f};
constexpr float kScaleY[40] = {0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.5f, 0.5f, 0.8f, 0.8f, 0.9f,
                               1.0f, 1.3f, 1.5f, 1.5f, 1.6f, 1.8f, 1.8f, 1.8f, 2.0f, 2.3f,
                               2.4f, 2.5f, 2.6f, 2.6f, 2.7f, 2.8f, 2.8f, 3.1f, 3.2f, 3.4f,
                               3.1f, 3.7f, 3.7f, 3.9f, 4.2f, 4.3f, 4.4f, 4.4f, 4.5f, 4.8f};
constexpr int16_t kSpace[40] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5,
                                5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 9, 9, 9};

// Screen steps of the eight directions (0 up, then clockwise).
constexpr int kStepH[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepV[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Halves away from zero, as the pen positions are taken.
float nearest(float v) { return std::round(v); }

// The record of a character: codes up to 32 and codes past the data take the first one.
const uint8_t* record(const VFONTDATA& f, unsigned char ch)
{
    // Code 65 gives record 33. The fallback to record 0 needs at least one record, which
    // VFonts_GetResource ensures by dropping data that does not parse.
    const size_t i = ch > 32 ? size_t(ch - 32) : 0;
    return &f.bytes[f.records[i < f.records.size() ? i : 0]];
}

// Used when drawChar has to load the glyph data itself: scales and direction set earlier are
// replaced, while the pen position stays.
void resetPen()
{
    flDrawCurVFontScaleX = flDrawCurVFontScaleY = 1;
    CurVFontPenSize = 1;
    CurVFontDirection = 0;
    flCurVFontCosDir = 1, flCurVFontSinDir = 0;
    DrawCurVFontSpace = 3;
}

}  // namespace

bool VFonts_ParseData(const uint8_t* bytes, size_t size, VFONTDATA* out)
{
    out->bytes.assign(bytes, bytes + size);
    out->records.clear();
    size_t at = 2;
    // A record's byte 3 is its stroke count, so a record at offset 2 with 5 strokes ends before
    // offset 11, where the next one starts. The test for 4 whole bytes must come first, as it
    // keeps the read of bytes[at + 3] inside the data. The limit of 224 covers the codes 32 to
    // 255.
    while (out->records.size() < 224 && at + 4 <= size && at + 4 + bytes[at + 3] <= size) {
        out->records.push_back(uint32_t(at));
        at += 4 + bytes[at + 3];
    }
    return !out->records.empty();
}

// A failed load is kept as a null entry, so the resource is not read again for that id. Entries
// are not removed, and the map owns the data through pointers, so a returned pointer stays valid
// while other ids are loaded.
const VFONTDATA* VFonts_GetResource(int id)
{
    static std::map<int, std::unique_ptr<VFONTDATA>> loaded;
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        std::unique_ptr<VFONTDATA> f;
        if (auto bytes = plat::ReadBundleResource("rsrc/VFNT/" + std::to_string(id) + ".bin")) {
            f = std::make_unique<VFONTDATA>();
            if (!VFonts_ParseData(bytes->data(), bytes->size(), f.get()))
                f.reset();
        }
        it = loaded.emplace(id, std::move(f)).first;
    }
    return it->second.get();
}

void VFonts_InitForDim(const CDS* style, int flags)
{
    (void)style;
    (void)flags;
    ConvertRatioFL = 1;
}

namespace {

// The horizontal and vertical scales and the spacing of a size.
void sizeScales(int size, float* sx, float* sy, int16_t* space)
{
    const int n = size < 1 ? 0 : size - 1;   // sizes below 1 draw as size 1
    // Size 50 gives n = 49, q = 1, r = 9: scales 3.7 + 0.9 = 4.6 and 4.8 + 0.9 = 5.7, spacing 9 +
    // 2 = 11. The factors 3.7 and 4.8 repeat the last table entries and must change with them.
    const int q = n / 40, r = n % 40;
    *sx = 3.7f * float(q) + kScaleX[r];
    *sy = 4.8f * float(q) + kScaleY[r];
    *space = int16_t(kSpace[39] * q + kSpace[r]);
}

}  // namespace

void VFonts_SetVFontPort(int size)
{
    sizeScales(size, &flDrawCurVFontScaleX, &flDrawCurVFontScaleY, &DrawCurVFontSpace);
    CurVFontPenSize = 1;
    // May leave the handle null; drawChar then tries resource 500.
    CurVFontHandle = VFonts_GetResource(503);
}

int VFonts_StringWidth(const std::string& text, int size)
{
    // Measures from resource 503 alone and leaves the pen globals untouched, so it can be called
    // between drawing calls.
    const VFONTDATA* f = VFonts_GetResource(503);
    if (!f)
        return 0;
    float sx, sy;
    int16_t space;
    sizeScales(size, &sx, &sy, &space);
    int w = 0;
    for (const char ch : text) {
        const uint8_t* rec = record(*f, static_cast<unsigned char>(ch));
        // A record without strokes adds no advance, just as drawChar returns before moving the
        // pen. Glyph width and spacing are rounded separately in both places; rounding their sum
        // here could make the width differ from the drawn text.
        if (rec[3])
            w += int(nearest(float(rec[1]) * sx) + nearest(float(space)));
    }
    return w;
}

void VFonts_SetDirection(double angle)
{
    // The sign turns because screen angles here run clockwise: a text angle of π/2 gives -90. An
    // angle of 3π/2 gives -270, folded to 90, and -180 becomes 180, so drawChar has one value to
    // test for a half turn.
    long degrees = std::lround(-angle * 180.0 / M_PI) % 360;   // within (-180, 180]
    if (degrees > 180)
        degrees -= 360;
    else if (degrees <= -180)
        degrees += 360;
    CurVFontDirection = int16_t(degrees);
    // Taken from the unrounded angle, so a slanted text keeps its fraction of a degree. An angle
    // that rounds to 0 degrees is drawn straight and does not use them.
    flCurVFontCosDir = float(std::cos(angle));
    flCurVFontSinDir = float(-std::sin(angle));
}

void VFonts_MoveToVFont_HV(float h, float v)
{
    flRealPenLocation[0] = v, flRealPenLocation[1] = h;
    RealPenLocation[0] = int16_t(nearest(v)), RealPenLocation[1] = int16_t(nearest(h));
}

namespace {

// The pen of the glyph lines: one-pixel wide lines through pixel centres, both end pixels drawn.
void beginPen(plat::Context* c)
{
    plat::SaveState(c);
    plat::SetAntialias(c, false);
    plat::SetLineWidth(c, CurVFontPenSize);
    plat::SetLineCap(c, plat::LineCap::Square);
    plat::SetLineDash(c, {});
}

void drawChar(plat::Context* c, unsigned char ch);

}  // namespace

void VFonts_DrawVChar(plat::Context* c, unsigned char ch)
{
    // The state is saved in beginPen and restored here, so the early returns of drawChar cannot
    // leave it unbalanced.
    beginPen(c);
    drawChar(c, ch);
    plat::RestoreState(c);
}

void VFonts_DrawStringVFont(plat::Context* c, const char* text)
{
    if (!text || !*text)
        return;
    for (const char* p = text; *p; ++p)
        VFonts_DrawVChar(c, static_cast<unsigned char>(*p));
}

namespace {

void drawChar(plat::Context* c, unsigned char ch)
{
    if (!CurVFontHandle) {
        CurVFontHandle = VFonts_GetResource(500);
        resetPen();
        if (!CurVFontHandle)
            return;
    }
    const uint8_t* rec = record(*CurVFontHandle, ch);
    const int count = rec[3];
    if (count == 0)
        return;
    const int dir = CurVFontDirection;
    const bool quarter = dir == 90 || dir == -90;
    const bool turned = dir != 0 && dir != 90 && dir != 180 && dir != -90;
    // Each direction index is 45 degrees, so adding 2 turns a stroke a quarter clockwise: up (0)
    // becomes right (2). Right angles thus stay on the grid without trigonometry. On a quarter
    // turn the glyph's width runs down the screen, which is why the two scales swap below.
    const int turn = dir == 90 ? 2 : dir == 180 ? 4 : dir == -90 ? 6 : 0;
    const float sh = quarter ? flDrawCurVFontScaleY : flDrawCurVFontScaleX;
    const float sv = quarter ? flDrawCurVFontScaleX : flDrawCurVFontScaleY;
    const float h0 = flRealPenLocation[1], v0 = flRealPenLocation[0];
    const float cs = flCurVFontCosDir, sn = flCurVFontSinDir;
    float h = h0, v = v0;   // the point before any turn
    float ph = nearest(h0), pv = nearest(v0);
    for (int k = 0; k < count; ++k) {
        // Bits 0 to 2 are the direction, bits 3 to 5 the length, and bit 6 puts the pen down. For
        // example 0x52 draws 2 units to the right, which is 3 pixels at scale 1.5.
        const uint8_t s = rec[4 + k];
        const int d = ((s & 7) + turn) & 7, len = (s >> 3) & 7;
        h += float(kStepH[d] * len) * sh;
        v += float(kStepV[d] * len) * sv;
        float x = h, y = v;
        if (turned) {
            x = (h - h0) * cs - (v - v0) * sn + h0;
            y = (v - v0) * cs + (h - h0) * sn + v0;
        }
        // Only the drawn point is rounded; h and v keep their fractions, so rounding errors do not
        // add up along the glyph.
        x = nearest(x), y = nearest(y);
        if (s & 0x40) {
            // Pixel lines: both end pixels drawn, a point as one pixel.
            if (x == ph && y == pv) {
                // Reached also when a short stroke rounds to its own starting pixel. A square cap
                // would lengthen the one-pixel segment, so the cap is switched to butt and back.
                plat::SetLineCap(c, plat::LineCap::Butt);
                plat::StrokeSegment(c, x + 0.5, y, x + 0.5, y + 1);
                plat::SetLineCap(c, plat::LineCap::Square);
            } else
                plat::StrokeSegment(c, ph + 0.5, pv + 0.5, x + 0.5, y + 0.5);
        }
        ph = x, pv = y;
    }
    const float a = nearest(float(rec[1]) * flDrawCurVFontScaleX * ConvertRatioFL) +
                    nearest(float(DrawCurVFontSpace) * ConvertRatioFL);
    // Right angles move along one axis by a whole number of pixels; going through the cosine and
    // sine would let tiny errors drift the base line.
    float nh = h0, nv = v0;
    if (dir == 0)
        nh += a;
    else if (dir == 180)
        nh -= a;
    else if (dir == 90)
        nv += a;
    else if (dir == -90)
        nv -= a;
    else
        nh += a * cs, nv += a * sn;
    VFonts_MoveToVFont_HV(nh, nv);
}

}  // namespace

namespace {

// A text (UTF-8) cut into runs: the Mac Roman codes of the letters the stroke font draws, or the letters (UTF-8)
// that Mac Roman lacks, which the fallback font draws.
struct StrokeRun {
    bool stroked;
    std::string text;
};
// Continuation bytes (10xxxxxx) are kept with their lead byte, so a letter is never split. A text
// of two Mac Roman letters, a Chinese one and another Mac Roman one gives three runs.
std::vector<StrokeRun> strokeRuns(const std::string& text)
{
    std::vector<StrokeRun> runs;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (uint8_t(text[i + n]) & 0xC0) == 0x80)
            ++n;
        const std::string letter = text.substr(i, n);
        i += n;
        std::string code;
        // The way back must give the same letter, so one that is merely approximated in Mac Roman
        // goes to the fallback font.
        const bool stroked = plat::Utf8ToMacRoman(letter, code) && plat::MacRomanToUtf8(code) == letter;
        if (runs.empty() || runs.back().stroked != stroked)
            runs.push_back({stroked, std::string()});
        runs.back().text += stroked ? code : letter;
    }
    return runs;
}

}  // namespace

int Cotation_StrokeTextWidth(const std::string& text, int size, const COTFALLBACKFONT& fallback)
{
    int w = 0;
    // The width of each fallback run is rounded up on its own, as Cotation_DrawStrokeLines does
    // when it moves the pen.
    for (const StrokeRun& r : strokeRuns(text))
        w += r.stroked ? VFonts_StringWidth(r.text, size)
                       : int(std::ceil(plat::MeasureTextWith(fallback.font, fallback.points, fallback.bold, r.text).width));
    return w;
}

COTSTROKELINE Cotation_StrokeLineAt(float tx, float ty, int left, int top, double ascent, double angle,
                                    const std::string& text)
{
    if (angle == 0)
        return {tx + float(left), float(ty + top + ascent), text};
    const double s = std::sin(angle), c = std::cos(angle);
    // With angle π/2, corner (100, 50), left 10, top 20 and ascent 12, the box corner lands at
    // (120, 40) and the base line start at (132, 40). Corner and ascent are truncated separately;
    // the unturned case keeps its fractions.
    const double x = std::trunc(tx + top * s + left * c), y = std::trunc(ty + top * c - left * s);
    return {float(x + std::trunc(ascent * s)), float(y + std::trunc(ascent * c)), text};
}

void Cotation_DrawStrokeLines(plat::Context* c, const std::vector<COTSTROKELINE>& lines, int size, double angle,
                              const plat::Colour& colour, const COTFALLBACKFONT& fallback)
{
    if (lines.empty())
        return;
    VFonts_SetVFontPort(size);
    VFonts_SetDirection(angle);
    plat::SetStrokeColour(c, colour);
    for (const COTSTROKELINE& l : lines) {
        VFonts_MoveToVFont_HV(l.x, l.y);
        for (const StrokeRun& r : strokeRuns(l.text)) {
            if (r.stroked) {
                VFonts_DrawStringVFont(c, r.text.c_str());
                continue;
            }
            // The fallback font's letters at the pen, on its base line, turned with the text; the pen goes past them.
            const float h = flRealPenLocation[1], v = flRealPenLocation[0];
            plat::SaveState(c);
            plat::Translate(c, h, v);
            if (angle != 0)
                plat::Rotate(c, -angle);
            plat::SetFont(c, fallback.font, fallback.points, fallback.bold, fallback.italic);
            plat::SetFillColour(c, colour);
            plat::DrawText(c, 0, 0, r.text);
            // Measured before the state is restored, while the fallback font is still set.
            const double w = std::ceil(plat::MeasureText(c, r.text).width);
            plat::RestoreState(c);
            // The sine is already negated, so a text turned counter-clockwise moves the pen up the
            // screen.
            VFonts_MoveToVFont_HV(float(h + w * flCurVFontCosDir), float(v + w * flCurVFontSinDir));
        }
    }
}
