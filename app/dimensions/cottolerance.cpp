/*
 * Reads the tolerance settings of a style into a record that holds the texts, the font and its
 * measured heights, then uses that record to measure and place the texts. The record must be
 * filled first, since the placement relies on its line height and ascent.
 */
#include "dimensions/cottolerance.h"

#include <cmath>
#include <cstring>

#include "dimensions/cotation.h"
#include "dimensions/cotstyle.h"
#include "platform/graphics.h"
#include "platform/text.h"

// The field may use all 11 bytes with no terminator, so its length is bounded by its size.
std::string Cotation_ToleranceText(const char (&field)[11])
{
    return plat::StoredNameToUtf8(std::string(field, strnlen(field, sizeof field)));
}

void Cotation_SetToleranceText(char (&field)[11], const std::string& utf8)
{
    plat::StoreUtf8Name(field, sizeof field, utf8);
}

bool Cotation_ToleranceOf(const CDS* st, int pixelSize, COTTOLERANCE* out)
{
    const E_TOLERANCE& t = st->Tolerance;
    // Other modes show no tolerance, and the caller's record is then left untouched.
    if (t.iMode != 1 && t.iMode != 2)
        return false;
    const std::string first = Cotation_ToleranceText(t.szText1), second = Cotation_ToleranceText(t.szText2);
    out->texts = t.iMode == 1 ? std::vector<std::string>{"\u00B1" + first} : std::vector<std::string>{first, second};
    out->align = t.iAlign;
    out->size = pixelSize;
    out->font.assign(t.Font.szName, strnlen(t.Font.szName, sizeof t.Font.szName));
    out->bold = t.Font.iStyle & 1;
    out->italic = t.Font.iStyle & 4;
    // Sizes are pixels: the platform's points are 96 to the inch on its surfaces.
    const plat::TextExtent m = plat::MeasureTextWith(out->font, pixelSize * 0.75, out->bold, "Hg");
    out->ascent = std::ceil(m.ascent);
    out->lineHeight = int(std::ceil(m.ascent) + std::ceil(m.descent));
    return true;
}

int Cotation_ToleranceWidth(const COTTOLERANCE& tol, const std::string& text)
{
    return int(plat::MeasureTextWith(tol.font, tol.size * 0.75, tol.bold, text).width);
}

void Cotation_TolerancePlaces(const COTTOLERANCE& tol, int left, int offset, int top, int L, int* x,
                              std::vector<int>* y)
{
    *x = left + offset + 2;
    const int Lt = tol.lineHeight, At = int(tol.ascent);
    int v = top;
    if (tol.texts.size() == 2) {
        // The two lines are placed as one block. With L = 40, Lt = 10, At = 8 and top = 0, the
        // baselines are 28 and 38 at the bottom, 18 and 28 in the middle, 8 and 18 at the top.
        v += tol.align == 4 ? L - 2 * Lt : tol.align == 2 ? L / 2 - Lt : 0;
        *y = {v + At, v + At + Lt};
    } else {
        v += tol.align == 4 ? L - Lt : tol.align == 2 ? (L - Lt) / 2 : 0;
        *y = {v + At};
    }
}
