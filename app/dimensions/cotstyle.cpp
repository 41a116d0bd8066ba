/*
 * Converts dimension styles between three holders: the palette's style, a free-standing CDS and
 * the data blocks of a dimension. A CDS normally owns its text, so copies go through
 * Cotation_CDSToCDS and end with Cotation_CDSFree; the image and node pointers in it are only
 * borrowed from the dimension. The same struct can describe several dimensions at once, with
 * marker values and bits standing for "mixed"; Cotation_CDSHasMixed detects them and
 * Cotation_CDSResetTristateToStandard replaces them with the values of Cotation_CDSInit. The
 * comparisons look only at the fields that matter for a given type and its flags.
 */
#include "dimensions/cotstyle.h"
#include "platform/text.h"
#include "shell/metrics.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "dimensions/cotpalette.h"
#include "model/heap.h"

// Zeroed at start-up; a Text.iSize of 0 tells Cotation_GetStyle that no style has been set yet.
CDS cdsPaletteStyle = [] {
    CDS s;
    std::memset(&s, 0, sizeof s);
    return s;
}();

// Returns a heap copy that the caller owns, or null both for a null text and for a failed
// allocation. Callers therefore derive textSlot from the result and not from the source.
static char* NewText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    char* copy = nullptr;
    if (!AllocPtr2_(&copy, 0, int(n + 1)))
        return nullptr;
    std::memcpy(copy, text, n + 1);
    return copy;
}

static void Pen(E_PEN& p, int32_t colour, int32_t lineType, float width)
{
    p = E_PEN{16, colour, lineType, width};
}

// Overwrites the whole struct without looking at it, so a text it still owns must be released
// first. The result owns a new text and needs Cotation_CDSFree.
void Cotation_CDSInit(CDS* s)
{
    std::memset(s, 0, sizeof *s);
    s->Text.iSize = 76;
    s->Text.Font.iSize = 44;
    std::strcpy(s->Text.Font.szName, "Arial");
    s->Text.Font.flSize = 12.0f;
    s->Text.uColors = 0x00010000;
    s->Text.iDecimals = 2;
    // Five groups of three bits, none of them zero because a zero group means mixed: 0x4461 gives
    // 1, 4, 1, 2 and 4 from the lowest group up.
    s->Text.uTextFlags = 0x4461;
    s->pszText = NewText("\\M \\U");
    s->Text.textSlot = s->pszText ? 1 : 0;
    s->Tolerance.iSize = 80;
    s->Tolerance.Font = s->Text.Font;
    s->Tolerance.Font.flSize = 6.0f;
    std::strcpy(s->Tolerance.szText1, "0.01");
    std::strcpy(s->Tolerance.szText2, "0.02");
    s->Tolerance.iAlign = 2;
    s->TCote.iSize = 60;
    Pen(s->TCote.Pen, 0, 1, 10.0f);
    s->TCote.iEnd1 = s->TCote.iEnd2 = 2;
    s->TCote.flArrowAngle = 17.0f;
    s->TCote.flArrowLength = 350.0f;
    s->TCote.flTickSize = 350.0f;
    s->TCote.flDotSize = 100.0f;
    s->TCote.carried[0] = s->TCote.carried[1] = -1;
    s->TRappel.iSize = 36;
    Pen(s->TRappel.Pen, 0, 1, 10.0f);
    // 0x16 is 2 in the low two bits plus the value bits 2 and 4; their mixed bits 3 and 5 stay
    // clear.
    s->TRappel.uFlags = 0x16;
    s->Design.iSize = 68;
    Pen(s->Design.Pen, 0, 1, 10.0f);
    s->Design.iEnd = 2;
    s->Design.flArrowAngle = 17.0f;
    s->Design.flArrowLength = 350.0f;
    s->Design.flTickSize = 350.0f;
    s->Design.flDotSize = 100.0f;
    s->Design.carried[1] = -1;
    s->Design.uFlags = 1;
    s->Fill.iSize = 108;
    Pen(s->Fill.Pen, 0, 1, 10.0f);
    s->Fill.iBrush = 74;
    // The name of the first hatch pattern of the pattern pool; this build has no pattern pool, so it stays empty.
    Pen(s->Fill.HatchPen, 0, 0, 10.0f);
    s->Fill.flHatchScale = 1.0f;
    s->Fill.uFlags = 0x104;
    s->Habillage.iBrush = 32;
    Pen(s->Habillage.Pen, 1, 1, 10.0f);
    s->Habillage.uFlags = 0x10;
    s->Habillage.flMargin = 100.0f;
    s->Hachures.iSize = 304;
    Pen(s->Hachures.Pen, 0, 1, 10.0f);
    s->Hachures.family[0].dashCount = 1;
    s->Hachures.family[0].spacing = 600.0f;
    s->Hachures.family[0].angle = 45.0f;
    s->Hachures.family[1].dashCount = 1;
    s->Hachures.family[1].yOrigin = 300.0f;
    s->Hachures.family[1].spacing = 600.0f;
    s->Hachures.family[1].angle = 45.0f;
    s->Picture.flScale = 1.0f;
    s->Picture.rgb[0] = s->Picture.rgb[1] = s->Picture.rgb[2] = 65535;
    s->Picture.cDeterminate = 1;
    s->Picture.uFlags = 0x11;
    Pen(s->Picture.FramePen, 0, 1, 10.0f);
}

// Releases only the text. pImage and pBlocNode are left alone because they belong to the dimension
// they were read from. Calling it twice is harmless, since the pointer is null after the first
// call.
void Cotation_CDSFree(CDS* s)
{
    if (s->pszText)
        AllocPtr2_(&s->pszText, 0, 0);
    s->pszText = nullptr;
    s->Text.textSlot = 0;
}

// The old text of d is overwritten, not freed, so d must not own one on entry. The text is then
// duplicated, as otherwise both structs would free the same block; the image and node pointers
// stay shared.
void Cotation_CDSToCDS(CDS* d, const CDS* s)
{
    std::memcpy(d, s, sizeof *d);
    d->pszText = s->pszText ? NewText(s->pszText) : nullptr;
    d->Text.textSlot = d->pszText ? 1 : 0;
}

// Fills s like a fresh struct, so s must own no text on entry, and the caller frees the text it
// receives. While the palette is open its controls supply the style; otherwise the stored style
// does, and the result tells whether it holds mixed values.
int Cotation_GetStyle(CDS* s)
{
    if (hwndCotationDialogRef)
        return Cotation_PaletteGetStyle(s);
    if (cdsPaletteStyle.Text.iSize == 0) {
        CDS standard;
        Cotation_CDSInit(&standard);
        standard.Text.iUnit = iWorldUnitCode;  // the document's own unit until the user chooses another
        // A plain assignment hands the text of the local struct over to the stored style, which is
        // why the local one is not freed.
        cdsPaletteStyle = standard;
    }
    Cotation_CDSToCDS(s, &cdsPaletteStyle);
    return Cotation_CDSHasMixed(s);
}

int32_t Cotation_GetCurrentType()
{
    if (hwndCotationDialogRef)
        return Cotation_PaletteCurrentType();
    return cdsPaletteStyle.iType;
}

uint8_t Cotation_IsCurrentTextEmpty(const SCRIPT*)
{
    CDS s;
    // The struct starts zeroed so that the text test and the release below work on a null pointer
    // if no text is filled in.
    std::memset(&s, 0, sizeof s);
    Cotation_GetStyle(&s);
    const bool empty = !s.pszText || !*s.pszText;
    Cotation_CDSFree(&s);
    return empty ? 1 : 0;
}

void Cotation_SetStyle(const CDS* s)
{
    // When the caller passes the stored style itself, freeing it first would destroy the source of
    // the copy, so only the palette is updated.
    if (s != &cdsPaletteStyle) {
        Cotation_CDSFree(&cdsPaletteStyle);
        Cotation_CDSToCDS(&cdsPaletteStyle, s);
    }
    Cotation_PaletteSetStyle(s);
}

// ---- Dimension and style.

static void TextIntoStyle(CDS* s, const E_TEXT& block, const char* text)
{
    // The old text goes before the new one is copied, so the text passed in must not be the one s
    // holds.
    Cotation_CDSFree(s);
    s->Text = block;
    s->pszText = text ? NewText(text) : nullptr;
    s->Text.textSlot = s->pszText ? 1 : 0;
}

// Copies the blocks that the dimension's type uses into s and leaves the others as they were. With
// own set, s gets its own copy of the text and its previous text is freed; without it, s merely
// points at the dimension's text. Returns true for the types that carry a text.
static bool CopyBlocks(const COTATION* d, CDS* s, bool own)
{
    const COTATIONDATA* x = d->pData;
    const int32_t t = d->iType;
    auto text = [&](const E_TEXT& block) {
        if (own) {
            TextIntoStyle(s, block, x->pszText);
        } else {
            s->Text = block;
            s->pszText = x->pszText;
        }
    };
    if (Cotation_TypeIsLinearForm(t) || t == 3 || t == 8 || t == 12) {
        text(x->lin.Text);
        s->Tolerance = x->lin.Tolerance;
        s->TCote = x->lin.TCote;
        s->TRappel = x->lin.TRappel;
        if (t == 8 || t == 12) {
            // The angular layout is read through ang for its extra block, while the text and line
            // blocks before it are read through lin.
            s->Design = x->ang.Design;
            s->pBlocNode = x->pBlocNode;
        }
        return true;
    }
    switch (t) {
        case 7:
            text(x->area.Text);
            s->Design = x->area.Design;
            s->pBlocNode = x->pBlocNode;
            s->Fill = x->area.Fill;
            if (own)
                s->Fill.HatchPen.iColor &= 0xffff;
            // An area has neither of these two blocks; clearing them keeps values from the
            // previous style from being taken for its own.
            s->Habillage.uFlags = 0;
            s->Tolerance.iMode = 0;
            return true;
        case 9:
            text(x->pt.Text);
            s->Habillage = x->pt.Habillage;
            s->Design = x->pt.Design;
            s->pBlocNode = x->pBlocNode;
            return true;
        case 6:
            std::memcpy(&s->Hachures, &x->hach, sizeof s->Hachures);
            return false;
        case 10:
            s->Picture = x->img.Picture;
            s->pImage = x->pImage;
            // A picture has no text, so an owning style gives up the one it had. Its null text
            // then counts as mixed in Cotation_CDSHasMixed.
            if (own)
                Cotation_CDSFree(s);
            return false;
        default:
            return false;
    }
}

// With keepOther the blocks that the type does not use keep what s already held, so s must be
// initialised and its text either null or owned. Without it, s is first filled from the current
// style and must own no text on entry.
int Cotation_CotationToCDS(const COTATION* d, CDS* s, int keepOther)
{
    if (!keepOther)
        Cotation_GetStyle(s);
    std::memcpy(s->flTextOffset, d->flTextOffset, sizeof s->flTextOffset);
    s->iType = d->iType;
    // Without data, or with a type outside 0 to 12, only the type and the text offset are taken
    // over.
    if (d->iType < 0 || d->iType > 12 || !d->pData)
        return 1;
    CopyBlocks(d, s, true);
    return 1;
}

// A cheap read without a text copy: afterwards pszText points into the dimension. It must not go
// to Cotation_CDSFree, which would release the dimension's text, and it is valid only as long as
// that text.
int Cotation_CotationToCDSNoText(const COTATION* d, CDS* s)
{
    std::memcpy(s->flTextOffset, d->flTextOffset, sizeof s->flTextOffset);
    s->iType = d->iType;
    if (d->iType < 0 || d->iType > 12 || !d->pData)
        return 1;
    if (!CopyBlocks(d, s, false))
        return 1;
    const char* text = s->pszText;
    // 1 when the text holds a backslash field, as the standard text does; a purely literal or
    // empty text gives 0.
    return text && *text && std::strchr(text, '\\') ? 1 : 0;
}

int Cotation_CotationToCDSForFont(const COTATION* d, E_FONT* font)
{
    const int32_t t = d->iType;
    if (t == 6 || t == 10) {
        // Types 6 and 10 have no text, so an empty name is reported, the same value that marks a
        // mixed font.
        font->szName[0] = 0;
        return 1;
    }
    if (const E_TEXT* block = Cotation_TextBlock(d->pData, t))
        *font = block->Font;
    return 1;
}

static void TextIntoExtension(COTATIONDATA* x, int32_t t, E_TEXT* target, const CDS* s)
{
    *target = s->Text;
    // The copied slot describes the style's text, not the dimension's, so it is cleared before
    // Cotation_SetText stores the text.
    target->textSlot = 0;
    Cotation_SetText(x, t, s->pszText);
}

static void DesignIntoExtension(E_DESIGN* target, const E_DESIGN& source)
{
    // The point list belongs to the dimension: it keeps its own list and count.
    const uint32_t slot = target->pointSlot;
    const int32_t count = target->iNbBlocNode;
    *target = source;
    target->pointSlot = slot;
    target->iNbBlocNode = count;
}

// Writes the style into the dimension, creating its data when there is none. The text is handed to
// Cotation_SetText, while the point list and the cached image stay the dimension's. The result is
// 1 on each path, so it does not tell whether data was written.
int Cotation_CDSToCotation(const CDS* s, COTATION* d)
{
    d->iSize = 76;
    d->iType = s->iType;
    std::memcpy(d->flTextOffset, s->flTextOffset, sizeof d->flTextOffset);
    const int32_t t = s->iType;
    if (t < 0 || t > 12)
        return 1;
    // Existing data is written in place, so it must have room for the blocks of the new type.
    if (!d->pData && !(d->pData = Cotation_NewExtension(t)))
        return 1;
    COTATIONDATA* x = d->pData;
    if (t != 6)
        x->iSize = Cotation_ExtensionSize(t);
    if (Cotation_TypeIsLinearForm(t) || t == 3 || t == 8 || t == 12) {
        TextIntoExtension(x, t, &x->lin.Text, s);
        x->lin.Tolerance = s->Tolerance;
        x->lin.TCote = s->TCote;
        x->lin.TRappel = s->TRappel;
        if (t == 8 || t == 12)
            DesignIntoExtension(&x->ang.Design, s->Design);
        // This has to follow the copy of the block above, which would otherwise overwrite the bit
        // with the style's value.
        if (t == 12)
            x->lin.TRappel.uFlags |= 0x40;
        return 1;
    }
    switch (t) {
        case 7:
            TextIntoExtension(x, t, &x->area.Text, s);
            DesignIntoExtension(&x->area.Design, s->Design);
            x->area.Fill = s->Fill;
            // A vector hatch copies its pattern from the pattern pool into the data base; without a pool of
            // patterns in this build the step ends quietly, as for a pattern that is not in the pool.
            return 1;
        case 9:
            TextIntoExtension(x, t, &x->pt.Text, s);
            x->pt.Habillage = s->Habillage;
            DesignIntoExtension(&x->pt.Design, s->Design);
            return 1;
        case 6:
            std::memcpy(&x->hach, &s->Hachures, sizeof x->hach);
            return 1;
        case 10: {
            const uint32_t slot = x->img.Picture.imageSlot;
            const uint8_t cached = x->img.Picture.cState & 0x08;
            x->img.Picture = s->Picture;
            // The cached image is the dimension's own.
            x->img.Picture.imageSlot = slot;
            // Bit 0x08 goes with the image slot, so it is kept from the dimension: a style state
            // of 0x09 over a dimension with the bit clear gives 0x01.
            x->img.Picture.cState = uint8_t((x->img.Picture.cState & ~0x08) | cached);
            return 1;
        }
        default:
            return 1;
    }
}

// ---- Mixed values.

static bool MixedF(float v) { return v == kCotMixedFloat; }

// Returns 1 at the first mixed value. Each kind of field has its own mark: -1 for integers, a
// reserved number for sizes and widths, an empty name or null text, an empty bit group, or a mixed
// bit beside its value bit. The blocks are tested whatever the type is, so a leftover mark in one
// that the type does not use also counts.
int Cotation_CDSHasMixed(const CDS* s)
{
    if (s->iType == -1 || !s->pszText || !s->Text.Font.szName[0] || MixedF(s->Text.Font.flSize))
        return 1;
    if (s->Text.uColors & 0xC0008000u)
        return 1;
    if (s->Text.iUnit == -1 || s->Text.iUnit2 == -1 || s->Text.iDecimals == -1 || MixedF(s->Text.flAngle))
        return 1;
    // Each group must have a bit set. A word of 0x4441, for instance, has 0 in bits 3 to 5 and
    // counts as mixed.
    for (int g = 0; g < 5; ++g)
        if (!((s->Text.uTextFlags >> (3 * g)) & 7))
            return 1;
    // The style bits come in pairs, value then mixed; 0xAA selects the four mixed bits 1, 3, 5 and
    // 7.
    if (s->Text.Font.iStyle & 0xAA)
        return 1;
    if (s->TCote.Pen.iColor == -1 || s->TCote.Pen.iLineType == -1 || s->TCote.Pen.flWidth == kCotMixedWidth ||
        s->TCote.iEnd1 == -1 || s->TCote.iEnd2 == -1 || MixedF(s->TCote.flArrowAngle))
        return 1;
    if (s->TRappel.Pen.iColor == -1 || !(s->TRappel.uFlags & 3) || (s->TRappel.uFlags & 0x28))
        return 1;
    // 0x6AA2 collects the mixed bits 1, 5, 7, 9, 11 and 13 of the pairs, plus bit 14, which
    // Cotation_CDSResetTristateToStandard handles separately.
    if (s->Fill.iBrush == -1 || (s->Fill.uFlags & 0x6AA2))
        return 1;
    if ((s->Habillage.uFlags & 1) || s->Picture.uFlags & 0x1000)
        return 1;
    return 0;
}

static void ResetInt(int32_t& v, int32_t standard)
{
    if (v == -1)
        v = standard;
}

static void ResetFloat(float& v, float standard)
{
    // The mark is compared exactly, so a mixed value must be passed on unchanged; arithmetic on it
    // would turn it into an ordinary number.
    if (v == kCotMixedFloat)
        v = standard;
}

// Widths have a mark of their own, kCotMixedWidth, so ResetFloat would not do here.
static void ResetPen(E_PEN& p, const E_PEN& standard)
{
    ResetInt(p.iColor, standard.iColor);
    ResetInt(p.iLineType, standard.iLineType);
    if (p.flWidth == kCotMixedWidth)
        p.flWidth = standard.flWidth;
}

// Each pair (value bit, mixed bit): a set mixed bit is cleared and the value bit taken from the standard flags.
static uint32_t ResetPairs(uint32_t flags, uint32_t standard, std::initializer_list<std::pair<int, int>> pairs)
{
    for (auto [value, mixed] : pairs) {
        if (!(flags & (1u << mixed)))
            continue;
        // The value bit is cleared as well, because its state means nothing while the mixed bit is
        // set. With flags 0x0A, standard 0x16 and the pair (2, 3), this leaves 0x02 and the next
        // line gives 0x06.
        flags &= ~((1u << mixed) | (1u << value));
        flags |= standard & (1u << value);
    }
    return flags;
}

// Fills a group only when all its bits are zero. For first 3 and width 3 the mask is 0x38, and the
// standard 0x4461 supplies 0x20.
static uint32_t ResetGroup(uint32_t flags, uint32_t standard, int first, int width)
{
    const uint32_t mask = ((1u << width) - 1) << first;
    if (!(flags & mask))
        flags |= standard & mask;
    return flags;
}

// Makes a style definite by replacing each mark with the standard value and leaving the definite
// values beside it alone. The struct must be initialised, since a text pointer that is not null is
// kept as it is. An empty text is a real value and stays; only a null one is replaced.
int Cotation_CDSResetTristateToStandard(CDS* s)
{
    CDS S;
    Cotation_CDSInit(&S);
    if (s->iType == -1)
        s->iType = 0;
    if (!s->pszText) {
        s->pszText = NewText(S.pszText);
        s->Text.textSlot = s->pszText ? 1 : 0;
    }
    if (!s->Text.Font.szName[0])
        std::strcpy(s->Text.Font.szName, "Arial");
    if (!s->Tolerance.Font.szName[0])
        std::strcpy(s->Tolerance.Font.szName, "Arial");
    if (!s->Fill.szMotif[0])
        std::memcpy(s->Fill.szMotif, S.Fill.szMotif, sizeof s->Fill.szMotif);
    ResetFloat(s->Text.Font.flSize, S.Text.Font.flSize);
    s->Text.Font.iStyle = int32_t(ResetPairs(uint32_t(s->Text.Font.iStyle), uint32_t(S.Text.Font.iStyle),
                                             {{0, 1}, {2, 3}, {4, 5}, {6, 7}}));
    // One mark in the colour word replaces the whole word, so its definite parts return to the
    // standard too.
    if (s->Text.uColors & 0xC0008000u)
        s->Text.uColors = S.Text.uColors;
    ResetInt(s->Text.iUnit, S.Text.iUnit);
    ResetInt(s->Text.iUnit2, S.Text.iUnit2);
    ResetInt(s->Text.iDecimals, S.Text.iDecimals);
    ResetFloat(s->Text.flAngle, S.Text.flAngle);
    uint32_t f = s->Text.uTextFlags;
    for (int g = 0; g < 5; ++g)
        f = ResetGroup(f, S.Text.uTextFlags, 3 * g, 3);
    s->Text.uTextFlags = ResetPairs(f, S.Text.uTextFlags, {{19, 20}});
    ResetInt(s->Tolerance.iMode, S.Tolerance.iMode);
    ResetFloat(s->Tolerance.Font.flSize, S.Tolerance.Font.flSize);
    s->Tolerance.iAlign = int32_t(ResetGroup(uint32_t(s->Tolerance.iAlign), uint32_t(S.Tolerance.iAlign), 0, 3));
    ResetPen(s->TCote.Pen, S.TCote.Pen);
    ResetInt(s->TCote.iEnd1, S.TCote.iEnd1);
    ResetInt(s->TCote.iEnd2, S.TCote.iEnd2);
    ResetFloat(s->TCote.flArrowAngle, S.TCote.flArrowAngle);
    ResetFloat(s->TCote.flArrowLength, S.TCote.flArrowLength);
    ResetFloat(s->TCote.flTickSize, S.TCote.flTickSize);
    ResetFloat(s->TCote.flDotSize, S.TCote.flDotSize);
    ResetFloat(s->TCote.flOvershoot, S.TCote.flOvershoot);
    ResetPen(s->TRappel.Pen, S.TRappel.Pen);
    ResetFloat(s->TRappel.flGap, S.TRappel.flGap);
    ResetFloat(s->TRappel.flOvershoot, S.TRappel.flOvershoot);
    s->TRappel.uFlags = ResetPairs(ResetGroup(s->TRappel.uFlags, S.TRappel.uFlags, 0, 2), S.TRappel.uFlags,
                                   {{2, 3}, {4, 5}});
    ResetPen(s->Design.Pen, S.Design.Pen);
    ResetInt(s->Design.iEnd, S.Design.iEnd);
    ResetFloat(s->Design.flArrowAngle, S.Design.flArrowAngle);
    ResetFloat(s->Design.flArrowLength, S.Design.flArrowLength);
    ResetFloat(s->Design.flTickSize, S.Design.flTickSize);
    ResetFloat(s->Design.flDotSize, S.Design.flDotSize);
    s->Design.uFlags = ResetPairs(ResetGroup(s->Design.uFlags, S.Design.uFlags, 0, 2), S.Design.uFlags, {{2, 3}});
    ResetPen(s->Fill.Pen, S.Fill.Pen);
    // ResetPen recognises only a full -1. A colour whose low 16 bits are all set, such as
    // 0x0000ffff, counts as mixed as well.
    if ((s->Fill.Pen.iColor & 0xffff) == 0xffff)
        s->Fill.Pen.iColor = S.Fill.Pen.iColor;
    if ((s->Fill.uFillColor & 0xffff) == 0xffff)
        s->Fill.uFillColor = S.Fill.uFillColor;
    ResetInt(s->Fill.iBrush, S.Fill.iBrush);
    ResetInt(s->Fill.HatchPen.iColor, S.Fill.HatchPen.iColor);
    if (s->Fill.HatchPen.flWidth == kCotMixedWidth)
        s->Fill.HatchPen.flWidth = S.Fill.HatchPen.flWidth;
    ResetFloat(s->Fill.flHatchScale, S.Fill.flHatchScale);
    ResetFloat(s->Fill.flHatchAngle, S.Fill.flHatchAngle);
    uint32_t fill = s->Fill.uFlags;
    // Bit 14 is a mixed mark without a value bit of its own next to it, so it is noted and removed
    // before the pairs are resolved.
    const bool brushMixed = (fill & (1u << 14)) != 0;
    fill = ResetPairs(fill & ~(1u << 14), S.Fill.uFlags, {{0, 1}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}});
    if (brushMixed)
        fill = (fill & ~0x8u) | S.Fill.uFlags | 0x8u;
    s->Fill.uFlags = fill | 0x4u;
    ResetInt(s->Habillage.iBrush, S.Habillage.iBrush);
    ResetPen(s->Habillage.Pen, S.Habillage.Pen);
    if ((uint32_t(s->Habillage.Pen.iColor) & 0xffff) == 0xffff)
        s->Habillage.Pen.iColor = S.Habillage.Pen.iColor;
    if ((s->Habillage.uFillColor & 0xffff) == 0xffff)
        s->Habillage.uFillColor = S.Habillage.uFillColor;
    ResetFloat(s->Habillage.flMargin, S.Habillage.flMargin);
    uint32_t h = s->Habillage.uFlags;
    if (h & 1)
        h = (h & ~1u) | 0x10u;
    // The standard here is 0, so a mixed pair ends up switched off. For example 0x3001 becomes
    // 0x3010 above, and the pair (12, 13) then leaves 0x10.
    s->Habillage.uFlags = ResetPairs(h, 0, {{12, 13}, {14, 15}, {16, 17}, {18, 19}});
    ResetPen(s->Hachures.Pen, S.Hachures.Pen);
    for (int k = 0; k < 3; ++k) {
        MOTIFLINE& m = s->Hachures.family[k];
        const MOTIFLINE& sm = S.Hachures.family[k];
        ResetFloat(m.spacing, sm.spacing);
        ResetFloat(m.angle, sm.angle);
        ResetFloat(m.xOrigin, sm.xOrigin);
        ResetFloat(m.yOrigin, sm.yOrigin);
        ResetFloat(m.dx, sm.dx);
    }
    ResetFloat(s->Hachures.flAngle, S.Hachures.flAngle);
    s->Hachures.uFlags = ResetPairs(s->Hachures.uFlags, S.Hachures.uFlags, {{0, 1}});
    if (s->Picture.uFlags & 0x1000) {
        s->Picture.uFlags &= ~0x1000u;
        std::memcpy(&s->Picture, &S.Picture, 124);
    }
    ResetFloat(s->Picture.flRotation, S.Picture.flRotation);
    ResetFloat(s->Picture.flScale, S.Picture.flScale);
    if (s->Picture.cDeterminate != 1) {
        std::memcpy(s->Picture.rgb, S.Picture.rgb, sizeof s->Picture.rgb);
        s->Picture.cDeterminate = 1;
    }
    s->Picture.uFlags = ResetPairs(s->Picture.uFlags, S.Picture.uFlags, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}});
    ResetPen(s->Picture.FramePen, S.Picture.FramePen);
    // The standard text can be released here because s received its own copy of it.
    Cotation_CDSFree(&S);
    return 1;
}

// ---- Comparisons.

static bool PenEq(const E_PEN& a, const E_PEN& b)
{
    return a.iColor == b.iColor && a.iLineType == b.iLineType && a.flWidth == b.flWidth;
}

// Compares only the sizes that the given line end uses: angle and length for 1 to 6, dot size for
// 7 and 8, dot and tick for 9, tick for 10, 11 and 13. For other ends the sizes are ignored, so
// styles that differ only in unused sizes are equal.
static bool EndSizesEq(int end, float aa, float al, float at, float ad, float ba, float bl, float bt, float bd)
{
    if (end >= 1 && end <= 6)
        return aa == ba && al == bl;
    if (end == 7 || end == 8)
        return ad == bd;
    if (end == 9)
        return ad == bd && at == bt;
    if (end == 10 || end == 11 || end == 13)
        return at == bt;
    return true;
}

static bool LineEq(const E_TCOTE& a, const E_TCOTE& b)
{
    return PenEq(a.Pen, b.Pen) && a.iEnd1 == b.iEnd1 && a.iEnd2 == b.iEnd2 &&
           EndSizesEq(a.iEnd1, a.flArrowAngle, a.flArrowLength, a.flTickSize, a.flDotSize, b.flArrowAngle,
                      b.flArrowLength, b.flTickSize, b.flDotSize) &&
           a.flOvershoot == b.flOvershoot;
}

static bool ExtensionEq(const E_TRAPPEL& a, const E_TRAPPEL& b)
{
    float ca, cb;
    std::memcpy(&ca, &a.carried, 4);
    std::memcpy(&cb, &b.carried, 4);
    // The carried word is compared as a float, so 0 and -0 are equal. Two NaNs also count as
    // equal, which a plain == would deny.
    return a.uFlags == b.uFlags && PenEq(a.Pen, b.Pen) && a.flOvershoot == b.flOvershoot && a.flGap == b.flGap &&
           (ca == cb || (ca != ca && cb != cb) || std::memcmp(&ca, &cb, 4) == 0);
}

static bool DesignEq(const E_DESIGN& a, const E_DESIGN& b)
{
    return a.uFlags == b.uFlags && PenEq(a.Pen, b.Pen) && a.iEnd == b.iEnd &&
           EndSizesEq(a.iEnd, a.flArrowAngle, a.flArrowLength, a.flTickSize, a.flDotSize, b.flArrowAngle,
                      b.flArrowLength, b.flTickSize, b.flDotSize);
}

// A null text equals only another null text, and two empty texts are equal whatever their format.
// With withText at 0 the wording is ignored, but the null and empty tests still apply.
bool Cotation_CompareStylesText(const E_TEXT* a, const char* ta, const E_TEXT* b, const char* tb, int withText)
{
    if (!ta || !tb)
        return !ta && !tb;
    if (!*ta && !*tb)
        return true;
    if (a->uTextFlags != b->uTextFlags || a->uColors != b->uColors || a->iUnit != b->iUnit ||
        a->iUnit2 != b->iUnit2 || a->iDecimals != b->iDecimals || a->flAngle != b->flAngle ||
        a->Font.iStyle != b->Font.iStyle || a->Font.flSize != b->Font.flSize ||
        std::strncmp(a->Font.szName, b->Font.szName, sizeof a->Font.szName) != 0)
        return false;
    return !withText || std::strcmp(ta, tb) == 0;
}

// Works down the flags: a setting is compared only when the bit that turns it on is set in both.
// Two fills with flags 0x104 have bits 0 and 10 clear, so they are equal even if their colours,
// brushes and pens differ.
bool Cotation_CompareStylesFill(const E_FILL* a, const E_FILL* b)
{
    const uint32_t fa = a->uFlags, fb = b->uFlags;
    if ((fa & 1) != (fb & 1))
        return false;
    if (fa & 1) {
        if ((fa & 4) != (fb & 4))
            return false;
        if (fa & 4) {
            // Only the low 8 bits of the colour take part, and the brush below counts only when
            // bit 3 is set.
            if ((a->uFillColor & 0xff) != (b->uFillColor & 0xff) || (fa & 8) != (fb & 8))
                return false;
            if ((fa & 8) && a->iBrush != b->iBrush)
                return false;
        }
        if ((fa & 0x40) != (fb & 0x40) || (fa & 0x100) != (fb & 0x100))
            return false;
        if ((fa & 0x40) &&
            (a->flHatchScale != b->flHatchScale || a->flHatchAngle != b->flHatchAngle ||
             !PenEq(a->HatchPen, b->HatchPen) || std::strncmp(a->szMotif, b->szMotif, sizeof a->szMotif) != 0))
            return false;
    }
    if ((fa & 0x400) != (fb & 0x400))
        return false;
    if ((fa & 0x400) && ((fa & 0x1000) != (fb & 0x1000) || !PenEq(a->Pen, b->Pen)))
        return false;
    return true;
}

static bool DressingEq(const E_HABILLAGE& a, const E_HABILLAGE& b)
{
    if (a.uFlags != b.uFlags)
        return false;
    // The flags are known to be equal here; with the low 12 bits clear, differing pens, colours
    // and brushes no longer matter.
    if (!(a.uFlags & 0xfff))
        return true;
    if ((a.uFlags & 0x4000) && (a.uFillColor & 0xffff) != (b.uFillColor & 0xffff))
        return false;
    if ((a.uFlags & 0x4000) && (a.uFlags & 0x40000) && a.iBrush != b.iBrush)
        return false;
    if ((a.uFlags & 0x1000) && !PenEq(a.Pen, b.Pen))
        return false;
    return true;
}

static bool HatchEq(const E_HACHURES& a, const E_HACHURES& b)
{
    // The dash lengths are compared too: two regions whose dashes differ do not draw alike.
    if (a.flAngle != b.flAngle || !PenEq(a.Pen, b.Pen))
        return false;
    for (int k = 0; k < 3; ++k) {
        const MOTIFLINE &x = a.family[k], &y = b.family[k];
        if (x.spacing != y.spacing || x.angle != y.angle || x.dashCount != y.dashCount)
            return false;
        // The dash table is compared only for counts above 1. With a count of 0 or 1, what it
        // contains is ignored.
        if (x.dashCount > 1 && std::memcmp(x.dashes, y.dashes, sizeof x.dashes) != 0)
            return false;
    }
    return true;
}

static bool PictureEq(const E_PICTURE& a, const E_PICTURE& b)
{
    if (a.flRotation != b.flRotation)
        return false;
    // The colours and the frame pen count only when their flag is set in a; b's flags are not
    // consulted.
    if ((a.uFlags & 0x100) && std::memcmp(a.rgb, b.rgb, sizeof a.rgb) != 0)
        return false;
    if ((a.uFlags & 0x40) && !PenEq(a.FramePen, b.FramePen))
        return false;
    return std::strncmp(a.szName, b.szName, sizeof a.szName) == 0;
}

// The caller's t chooses the blocks to compare; the iType of the two styles is not looked at. An
// unknown type compares as equal.
bool Cotation_CompareStyles(const CDS* a, const CDS* b, int32_t t, int withText)
{
    auto text = [&] { return Cotation_CompareStylesText(&a->Text, a->pszText, &b->Text, b->pszText, withText); };
    if (Cotation_TypeIsLinearForm(t) || t == 3)
        return LineEq(a->TCote, b->TCote) && ExtensionEq(a->TRappel, b->TRappel) && text();
    switch (t) {
        case 8: case 12:
            return text() && LineEq(a->TCote, b->TCote) && ExtensionEq(a->TRappel, b->TRappel) &&
                   DesignEq(a->Design, b->Design);
        case 7: return Cotation_CompareStylesFill(&a->Fill, &b->Fill) && text() && DesignEq(a->Design, b->Design);
        case 9: return text() && DressingEq(a->Habillage, b->Habillage) && DesignEq(a->Design, b->Design);
        case 6: return HatchEq(a->Hachures, b->Hachures);
        case 10: return PictureEq(a->Picture, b->Picture);
        default: return true;
    }
}

// ---- Fonts.

int Cotation_RetreiveFullFontName(const char* name, const std::vector<std::string>& menu, char out[256])
{
    // Looks up a name that may have been cut to the 31 characters a font block can hold: each menu
    // name is cut the same way and compared without regard to case. A 40-character menu name is
    // thus found by its first 31 characters. If several share them, the first in the menu wins;
    // without a match the result is -1 and out stays empty.
    out[0] = 0;
    for (size_t i = 0; i < menu.size(); ++i) {
        const std::string cut = menu[i].substr(0, 31);
        if (cut.size() != std::strlen(name))
            continue;
        bool same = true;
        for (size_t k = 0; same && k < cut.size(); ++k)
            same = std::tolower(static_cast<unsigned char>(cut[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) {
            std::snprintf(out, 256, "%s", menu[i].c_str());
            return int(i);
        }
    }
    return -1;
}

// Applies only the definite values of s to t, so t keeps its own value wherever s is mixed.
// Returns whether t really changed.
bool Cotation_FontModify(const E_FONT* s, E_FONT* t)
{
    bool changed = false;
    if (s->szName[0] && std::strncmp(s->szName, t->szName, 32) != 0) {
        // Clearing the field first removes the tail of a longer old name.
        std::memset(t->szName, 0, sizeof t->szName);
        plat::CopyCString(t->szName, 32, s->szName);
        changed = true;
    }
    if (s->flSize != kCotMixedFloat && s->flSize != t->flSize) {
        t->flSize = s->flSize;
        changed = true;
    }
    // The mixed bit lies one above each value bit. With s at 0x06 and t at 0x01, bit 0 is mixed
    // and stays set in t, bit 2 is taken over, and t becomes 0x05.
    for (int value : {1, 4, 0x10, 0x40}) {
        if (s->iStyle & (value << 1))
            continue;
        if ((s->iStyle & value) != (t->iStyle & value)) {
            t->iStyle = (t->iStyle & ~value) | (s->iStyle & value);
            changed = true;
        }
    }
    return changed;
}
