// The dimension style record: one copy of every block a dimension can carry, with its standard values and the
// mixed markers of the palette; the mapping between a dimension and a style, the removal of mixed values, the
// comparison of styles and two font operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dimensions/cotation.h"

#pragma pack(push, 4)
// The first 956 bytes are the stored style; the text (owned) and the borrowed designator points and image follow.
struct CDS {
    int32_t iType;
    E_TEXT Text;
    E_TOLERANCE Tolerance;
    E_TCOTE TCote;
    E_TRAPPEL TRappel;
    E_DESIGN Design;
    E_FILL Fill;
    E_HABILLAGE Habillage;
    E_HACHURES Hachures;
    float flTextOffset[3];
    E_PICTURE Picture;
    uint32_t alignment;        // not stored: the pointers below lie on 8-byte boundaries
    char* pszText;             // the text template (UTF-8), owned; null: no text
    const float* pBlocNode;    // borrowed from a dimension, never freed
    void* pImage;              // borrowed
};
#pragma pack(pop)

constexpr int kCDSStoredSize = 956;
static_assert(offsetof(CDS, Text) == 4 && offsetof(CDS, Tolerance) == 80 && offsetof(CDS, TCote) == 160 &&
              offsetof(CDS, TRappel) == 220 && offsetof(CDS, Design) == 256 && offsetof(CDS, Fill) == 324 &&
              offsetof(CDS, Habillage) == 432 && offsetof(CDS, Hachures) == 464 &&
              offsetof(CDS, flTextOffset) == 768 && offsetof(CDS, Picture) == 780 &&
              offsetof(CDS, alignment) == kCDSStoredSize && offsetof(CDS, pszText) % 8 == 0 &&
              sizeof(CDS) % 8 == 0);

constexpr float kCotMixedFloat = 3.4028235e38f;   // the largest float: a mixed value
constexpr float kCotMixedWidth = -1.0f;           // a mixed pen width

void Cotation_CDSInit(CDS* style);
void Cotation_CDSFree(CDS* style);
void Cotation_CDSToCDS(CDS* destination, const CDS* source);
int Cotation_CotationToCDS(const COTATION* dimension, CDS* style, int keepOther);
int Cotation_CotationToCDSNoText(const COTATION* dimension, CDS* style);
int Cotation_CotationToCDSForFont(const COTATION* dimension, E_FONT* font);
int Cotation_CDSToCotation(const CDS* style, COTATION* dimension);
int Cotation_CDSResetTristateToStandard(CDS* style);
bool Cotation_CompareStyles(const CDS* a, const CDS* b, int32_t type, int withText);
bool Cotation_CompareStylesText(const E_TEXT* a, const char* textA, const E_TEXT* b, const char* textB, int withText);
bool Cotation_CompareStylesFill(const E_FILL* a, const E_FILL* b);
int Cotation_RetreiveFullFontName(const char* name, const std::vector<std::string>& menu, char out[256]);
bool Cotation_FontModify(const E_FONT* source, E_FONT* target);

// The style the dimension palette shows. The palette keeps it in step with its fields; a new document starts from
// the standard style. Cotation_GetStyle gives a copy with its own text and answers 1 when a field holds a mixed
// marker (not determined), else 0.
extern CDS cdsPaletteStyle;
int Cotation_GetStyle(CDS* style);
// The dimension type the palette makes (0-12; -1 mixed).
int32_t Cotation_GetCurrentType();
// 1 when the palette's text is empty (the dimension shows no label), else 0.
uint8_t Cotation_IsCurrentTextEmpty(const struct SCRIPT* step);
// Replaces the palette's style by a copy of `style`.
void Cotation_SetStyle(const CDS* style);
// 1 when a field of the record holds its mixed marker.
int Cotation_CDSHasMixed(const CDS* style);
