// Dimensions: the dimension record of a layer, its type extensions and their blocks, the type families and the
// record-level operations (copy, release, equality, colours, units, change of type), and the dimension view scale.
//
// The blocks keep the exact layout of their stored form (every offset below is part of the layer blocs and of the
// style records), with 4-byte slots where the stored form has pointer slots. The heap blocks a dimension owns (its
// node indices, its extension, the extension's text, designator points and cached image, its data base) are held
// by native pointers beside the blocks; a slot says only whether its block is present (1) or not (0).
#pragma once

#include <cstddef>
#include <cstdint>

struct LAYER;
struct OBJECTDATABASE;

// The scale at which dimensions are drawn in the current view.
extern float flCotationViewScale;

// The dimension scale of the current view for the drawing flags: the orthographic zoom divided by the dimension
// view scale when one is set (not 0, not the largest float), outside the camera view and the palette's preview,
// else 1; times the print scale when printing (flags 8).
float Cotation_CalculViewScaleRatio(int flags);

// ---- Dimension types.
enum : int32_t {
    COT_HORIZONTAL = 0,
    COT_VERTICAL = 1,
    COT_ALIGNED = 2,
    COT_DIRECTION = 3,
    COT_HBASELINE = 4,
    COT_VBASELINE = 5,
    COT_HATCH = 6,
    COT_AREA = 7,
    COT_ANGLE = 8,
    COT_POINT = 9,
    COT_IMAGE = 10,
    COT_ABASELINE = 11,
    COT_ANGLE3PTS = 12,
    COT_VOLUMESTYLE = 14,   // the style type of an area whose text shows a volume (text formatting only)
};

constexpr uint32_t COT_NODEINDEX = 0x3fffffffu;   // the index bits of a node index
constexpr uint32_t COT_NODENOVECTOR = 0x40000000u; // no vector joins this node to the next

enum : uint8_t {
    COTFLAG_KEPT = 0x01,       // written by the last selection bloc count
    COTFLAG_SELECTED = 0x02,   // mirror of the layer's dimension selection
    COTFLAG_NOIMAGE = 0x04,    // image not found
};

#pragma pack(push, 4)

struct E_FONT {          // 44 bytes
    int32_t iSize;       // 44
    char szName[32];
    float flSize;        // points
    int32_t iStyle;      // 1 bold, 4 italic, 0x10 underline, 0x40 no background box (mixed bits one higher)
};

struct E_TEXT {          // 76 bytes
    int32_t iSize;       // 76
    E_FONT Font;
    uint32_t uColors;    // bits 0-15 text colour, byte 2 background colour, bits 24-29 transparency / 2 %
    int32_t iUnit;
    int32_t iUnit2;
    uint32_t textSlot;   // 1: a text is present (held by the owner)
    int32_t iDecimals;
    float flAngle;       // degrees, 0 automatic
    uint32_t uTextFlags;
};

struct E_TOLERANCE {     // 80 bytes
    int32_t iSize;       // 80
    int32_t iMode;       // 0 none, 1 symmetric, 2 upper and lower
    E_FONT Font;
    char szText1[11];
    char szText2[11];
    uint8_t pad[2];
    int32_t iAlign;      // 4 bottom, 2 middle, else top
};

struct E_PEN {           // 16 bytes
    int32_t iSize;       // 16
    int32_t iColor;
    int32_t iLineType;   // 0 none, 1 solid, n >= 2 dash pattern n - 2
    float flWidth;       // hundredths of a millimetre
};

struct E_TCOTE {         // 60 bytes: the dimension line
    int32_t iSize;       // 60
    E_PEN Pen;
    int32_t iEnd1, iEnd2;
    float flArrowAngle, flArrowLength, flTickSize, flDotSize;
    int32_t carried[3];
    float flOvershoot;
};

struct E_TRAPPEL {       // 36 bytes: the extension lines
    int32_t iSize;       // 36
    E_PEN Pen;
    float flGap;
    uint32_t uFlags;     // 1 gap from node, 2 fixed length, 4 first line, 0x10 second line, 0x40 type 12
    float flOvershoot;
    int32_t carried;
};

struct E_DESIGN {        // 68 bytes: the designator
    int32_t iSize;       // 68
    E_PEN Pen;
    int32_t iEnd;
    float flArrowAngle, flArrowLength, flTickSize, flDotSize;
    int32_t carried[4];
    uint32_t uFlags;     // 1 straight segments, 4 horizontal landing
    uint32_t pointSlot;  // 1: points present (held by the owner)
    int32_t iNbBlocNode;
};

struct E_FILL {          // 108 bytes: the area fill
    int32_t iSize;       // 108
    E_PEN Pen;           // outline
    uint32_t uFillColor; // byte 0 colour, byte 3 bits 0-6 transparency percent
    int32_t iBrush;
    char szMotif[40];
    E_PEN HatchPen;
    float flHatchScale;
    float flHatchAngle;
    float flHatchOrigin[3];
    uint32_t uFlags;
};

struct E_HABILLAGE {     // 32 bytes: the text dressing of topographic points
    int32_t iBrush;
    E_PEN Pen;
    uint32_t uFillColor;
    uint32_t uFlags;
    float flMargin;
};

struct MOTIFLINE {       // 92 bytes: one hatch family
    int32_t reserved;
    float dashes[16];
    int32_t dashCount;
    float xOrigin, yOrigin, dx;
    float spacing;       // hundredths of a millimetre
    float angle;         // degrees
};

struct E_HACHURES {      // 304 bytes: the hatched region
    int32_t iSize;       // 304
    E_PEN Pen;
    MOTIFLINE family[3];
    float flAngle;
    uint32_t uFlags;     // 1 hatch origin at the first node
};

struct E_PICTURE {       // 176 bytes: the image of type 10
    char szName[40];
    int32_t iPoolId;
    uint8_t fileSpec[70];
    uint8_t pad114[2];
    uint32_t imageSlot;  // 1: an image is cached (held by the owner)
    uint8_t cState;      // 8: image cached
    uint8_t spare121[3];
    float flRotation;
    float flScale;
    float flAnchor[3];
    uint16_t rgb[3];     // transparency colour
    uint8_t cDeterminate;
    uint8_t pad151;
    uint32_t uFlags;
    E_PEN FramePen;
    uint8_t spare172[4];
};

struct COTLINEAR {       // 268 bytes: types 0, 1, 2, 4, 5, 11
    int32_t iSize;
    float flLineOffset[3];
    E_TEXT Text;
    E_TOLERANCE Tolerance;
    E_TCOTE TCote;
    E_TRAPPEL TRappel;
};

struct COTDIRECTION {    // 292 bytes: type 3
    COTLINEAR lin;
    float flDirA[3];
    float flDirB[3];
};

struct COTANGLE {        // 336 bytes: types 8 and 12
    COTLINEAR lin;
    E_DESIGN Design;
};

struct COTAREA {         // 256 bytes: type 7
    int32_t iSize;
    E_TEXT Text;
    E_DESIGN Design;
    E_FILL Fill;
};

struct COTPOINT {        // 184 bytes: type 9
    int32_t iSize;
    E_TEXT Text;
    E_HABILLAGE Habillage;
    E_DESIGN Design;
    uint8_t spare[4];
};

struct COTIMAGE {        // 356 bytes: type 10
    int32_t iSize;
    uint8_t head[176];
    E_PICTURE Picture;
};

#pragma pack(pop)

static_assert(sizeof(E_FONT) == 44 && offsetof(E_FONT, flSize) == 36 && offsetof(E_FONT, iStyle) == 40);
static_assert(sizeof(E_TEXT) == 76 && offsetof(E_TEXT, uColors) == 48 && offsetof(E_TEXT, iUnit) == 52 &&
              offsetof(E_TEXT, textSlot) == 60 && offsetof(E_TEXT, iDecimals) == 64 &&
              offsetof(E_TEXT, flAngle) == 68 && offsetof(E_TEXT, uTextFlags) == 72);
static_assert(sizeof(E_TOLERANCE) == 80 && offsetof(E_TOLERANCE, Font) == 8 &&
              offsetof(E_TOLERANCE, szText1) == 52 && offsetof(E_TOLERANCE, szText2) == 63 &&
              offsetof(E_TOLERANCE, iAlign) == 76);
static_assert(sizeof(E_PEN) == 16);
static_assert(sizeof(E_TCOTE) == 60 && offsetof(E_TCOTE, iEnd1) == 20 && offsetof(E_TCOTE, flArrowAngle) == 28 &&
              offsetof(E_TCOTE, flDotSize) == 40 && offsetof(E_TCOTE, carried) == 44 &&
              offsetof(E_TCOTE, flOvershoot) == 56);
static_assert(sizeof(E_TRAPPEL) == 36 && offsetof(E_TRAPPEL, flGap) == 20 && offsetof(E_TRAPPEL, uFlags) == 24 &&
              offsetof(E_TRAPPEL, flOvershoot) == 28 && offsetof(E_TRAPPEL, carried) == 32);
static_assert(sizeof(E_DESIGN) == 68 && offsetof(E_DESIGN, iEnd) == 20 && offsetof(E_DESIGN, flDotSize) == 36 &&
              offsetof(E_DESIGN, uFlags) == 56 && offsetof(E_DESIGN, pointSlot) == 60 &&
              offsetof(E_DESIGN, iNbBlocNode) == 64);
static_assert(sizeof(E_FILL) == 108 && offsetof(E_FILL, uFillColor) == 20 && offsetof(E_FILL, szMotif) == 28 &&
              offsetof(E_FILL, HatchPen) == 68 && offsetof(E_FILL, flHatchScale) == 84 &&
              offsetof(E_FILL, flHatchOrigin) == 92 && offsetof(E_FILL, uFlags) == 104);
static_assert(sizeof(E_HABILLAGE) == 32 && offsetof(E_HABILLAGE, uFillColor) == 20 &&
              offsetof(E_HABILLAGE, flMargin) == 28);
static_assert(sizeof(MOTIFLINE) == 92 && offsetof(MOTIFLINE, dashCount) == 68 && offsetof(MOTIFLINE, spacing) == 84);
static_assert(sizeof(E_HACHURES) == 304 && offsetof(E_HACHURES, family) == 20 && offsetof(E_HACHURES, flAngle) == 296 &&
              offsetof(E_HACHURES, uFlags) == 300);
static_assert(sizeof(E_PICTURE) == 176 && offsetof(E_PICTURE, iPoolId) == 40 && offsetof(E_PICTURE, fileSpec) == 44 &&
              offsetof(E_PICTURE, imageSlot) == 116 && offsetof(E_PICTURE, cState) == 120 &&
              offsetof(E_PICTURE, flRotation) == 124 && offsetof(E_PICTURE, flAnchor) == 132 &&
              offsetof(E_PICTURE, rgb) == 144 && offsetof(E_PICTURE, cDeterminate) == 150 &&
              offsetof(E_PICTURE, uFlags) == 152 && offsetof(E_PICTURE, FramePen) == 156);
static_assert(sizeof(COTLINEAR) == 268 && offsetof(COTLINEAR, Text) == 16 && offsetof(COTLINEAR, Tolerance) == 92 &&
              offsetof(COTLINEAR, TCote) == 172 && offsetof(COTLINEAR, TRappel) == 232);
static_assert(sizeof(COTDIRECTION) == 292 && offsetof(COTDIRECTION, flDirA) == 268 &&
              offsetof(COTDIRECTION, flDirB) == 280);
static_assert(sizeof(COTANGLE) == 336 && offsetof(COTANGLE, Design) == 268);
static_assert(sizeof(COTAREA) == 256 && offsetof(COTAREA, Text) == 4 && offsetof(COTAREA, Design) == 80 &&
              offsetof(COTAREA, Fill) == 148);
static_assert(sizeof(COTPOINT) == 184 && offsetof(COTPOINT, Habillage) == 80 && offsetof(COTPOINT, Design) == 112);
static_assert(sizeof(COTIMAGE) == 356 && offsetof(COTIMAGE, Picture) == 180);

constexpr int kCotationExtensionMax = 356;

// A dimension's type extension: the stored bytes of its type, and the heap blocks it owns.
struct COTATIONDATA {
    union {
        int32_t iSize;
        COTLINEAR lin;
        COTDIRECTION dir;
        COTANGLE ang;
        COTAREA area;
        COTPOINT pt;
        COTIMAGE img;
        E_HACHURES hach;
        uint8_t bytes[kCotationExtensionMax];
    };
    char* pszText;       // the text template of its E_TEXT (UTF-8, NUL-terminated), or null
    float* pBlocNode;    // the designator points of its E_DESIGN, three floats each, or null
    void* pImage;        // the cached image of type 10, or null
};

// A dimension of a layer. The first 60 bytes have the stored layout; the record is written to blocs through
// Cotation_ToStored and read back through Cotation_FromStored.
struct COTATION {
    int32_t iSize;               // 76
    int32_t iType;
    int32_t iView;               // the view type in which it was made
    float flTextOffset[3];
    int32_t ptHandle[8];         // four screen corners of the text box, (v, h) each; 32767 = not computed
    int32_t iNbNode;
    int32_t* piNode;             // node indices, bits 0-29 the index, bit 30 no vector to the next
    COTATIONDATA* pData;
    uint8_t cFlags;
    uint8_t pad[3];
    OBJECTDATABASE* pDataBase;
};
static_assert(offsetof(COTATION, flTextOffset) == 12 && offsetof(COTATION, ptHandle) == 24 &&
              offsetof(COTATION, iNbNode) == 56);

constexpr int kCotationStoredSize = 76;

// The stored 76 bytes of a record (host order; pointer slots 1 when the block is present), and back (the pointer
// slots of the stored form are never used: the owned pointers are null afterwards).
void Cotation_ToStored(const COTATION* dimension, uint8_t stored[kCotationStoredSize]);
void Cotation_FromStored(COTATION* dimension, const uint8_t stored[kCotationStoredSize]);

// ---- Types and blocks.
int Cotation_IsLinearType(const COTATION* dimension);
int Cotation_IsSurfaceType(const COTATION* dimension);
int Cotation_IsDimVolumeType(const COTATION* dimension);
int Cotation_TypeIsLinearForm(int32_t type);   // 0, 1, 2, 4, 5, 11
// The extension size of a type (0 for a type outside 0 to 12), and the converter code of its stored form.
int Cotation_ExtensionSize(int32_t type);
int Cotation_ConvertCode(int32_t type);

// The blocks of an extension by type; null when the type has none.
E_TEXT* Cotation_TextBlock(COTATIONDATA* data, int32_t type);
E_DESIGN* Cotation_DesignBlock(COTATIONDATA* data, int32_t type);
COTLINEAR* Cotation_Linear(COTATIONDATA* data, int32_t type);   // types of the linear form, 3, 8 and 12
// The dimension's text, or null.
const char* Cotation_GetText(const COTATION* dimension);
// Replaces the extension's text by a copy of `text` (null: none); 0 when memory failed.
int Cotation_SetText(COTATIONDATA* data, int32_t type, const char* text);
// Replaces the designator points by a copy of `count` points; 0 when memory failed.
int Cotation_SetDesignPoints(COTATIONDATA* data, int32_t type, const float* points, int count);

// Released by Cotation_FreeHandle with its flag set: the owner of images installs it.
extern void (*pfnCotationReleaseImage)(void* image);

// ---- Record operations.
int Cotation_Copy(COTATION* destination, const COTATION* source);
int Cotation_FreeHandle(COTATION* dimension, int releaseImage);
void Cotation_DisposeHandle(LAYER* layer, int withSelection);
int Cotation_CotationEqual(LAYER* layer, int i, int j);
void Cotation_TransposeColor(COTATION* dimension, const int32_t* table);
void Cotation_ConvertToModelUnit(COTATION* dimension, float factor);
void Cotation_RenameImageinAllDims(const char* oldName, const char* newName);
int Cotation_ChangeTypeToProjected(COTATION* dimension);

// A new extension of the type's size, zeroed, with its size field set; null when the type has none or memory failed.
COTATIONDATA* Cotation_NewExtension(int32_t type);
// Appends room for `count` zeroed records to the layer's dimension array (the count is not changed); 0 on failure.
int Cotation_GrowArray(LAYER* layer, int count);

// The printing of dimensions: the mode (1, 2 or 3) and the count used with mode 3 (1 to 999).
extern int32_t PrintPrefs[2];
