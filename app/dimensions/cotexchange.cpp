// The style exchange between the dimension palette's items and a CDS: reading the palette (with the first item
// whose mixed value keeps the style from making a dimension of its type), showing a style (mixed values included),
// and loading the palette from the selected dimensions, their differing settings merged into mixed markers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotimage.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotstyle.h"
#include "dimensions/cottolerance.h"
#include "dimensions/motif.h"
#include "model/heap.h"
#include "model/layer.h"
#include "panels/dimfonts.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "shell/metrics.h"
#include "windowing/editfield.h"

// Moves dimension settings between the palette's items and a CDS, driven by two tables whose rows
// name an item, the kind of value it holds and the place of that value in the CDS. Reading passes
// the rows in order through ReadField and returns the first item whose mixed value matters for the
// chosen type; showing passes the same rows through ShowField. Loading merges the selected
// dimensions into one CDS for Cotation_SetStyle, so the merge must write the mixed markers those
// two functions know. Colours, brushes, transparency and the text's mixed state stay in globals
// between a showing and the next reading.
const int32_t iCotHach[14] = {0, 1, 2, 3, 4, 5, 11, 6, 7, 8, 12, 9, 10, -1};
// The inverse of iCotHach: that table goes from pop-up position to type, this one from type to
// position. Type 11 sits at position 6, so iCotHach[6] is 11 and iTypeHach[11] is 6. A change to
// one table needs the matching change in the other, or a style shown and read back changes its
// type.
const int32_t iTypeHach[13] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 6, 10};

// The current words of the colour and brush wells. ReadField takes a well's value from here and
// not from the control, so whatever changes a well must update its global as well as the control's
// property.
int32_t iTextColor, iTCoteColor, iTRappelColor, iFillColor, iFillBrush, iFillMotifColor, iFillContourColor,
    iHachuresColor, iDesignColor, iHabillPenColor, iHabillFillColor, iHabillFillBrush, iImageContourColor;
uint16_t rgbImageTransparencyColor[3] = {65535, 65535, 65535};
// Goes to 0 when the selected dimensions have different transparency colours;
// rgbImageTransparencyColor then still holds one of them.
uint8_t bTransparencyColorDeterminate = 1;
// Tells a text that is really empty from a mixed one, since both show as an empty field.
uint8_t bTextIndeterminate = 0;

namespace {

// While the exchange sets items, the hits their changes send are not the user's.
int gBusy = 0;
// A count and not a flag, so that nested guards work: the inner one ending leaves the outer one in
// force. The destructor lowers it on whichever path the function returns.
struct Busy {
    Busy() { ++gBusy; }
    ~Busy() { --gBusy; }
};

// Tags of the properties hung on the wells and swatches. LTYP holds the line type's position less
// one, WTYP the end's position, IMGD the first 124 bytes of the picture settings and COLR the
// three transparency colour words.
constexpr uint32_t kCOLO = plat::FourCC("COLO"), kCOLB = plat::FourCC("COLB"), kCOLR = plat::FourCC("COLR"),
                   kBRSH = plat::FourCC("BRSH"), kLTYP = plat::FourCC("LTYP"), kWTYP = plat::FourCC("WTYP"),
                   kIMGD = plat::FourCC("IMGD");

// Which dimension types a mixed item keeps from being made.
enum Counts : uint8_t { kNever, kAlways, kText, kTextNot9, kTextNot79, kLine, kDesign, kT6, kT7, kT9, kT10 };

// A mixed item matters just when the type uses it. With type 9 a mixed unit (kTextNot9) is passed
// over, while with type 11 it is reported. Type -1 matches no rule but kAlways.
bool Counted(Counts c, int32_t t)
{
    // Types 6 and 10 are the two in the range 0 to 12 that take no text settings.
    const bool text = t >= 0 && t <= 12 && t != 6 && t != 10;
    switch (c) {
        case kAlways: return true;
        case kText: return text;
        case kTextNot9: return text && t != 9;
        case kTextNot79: return text && t != 7 && t != 9;
        case kLine: return (t >= 0 && t <= 5) || t == 8 || t == 11 || t == 12;
        case kDesign: return t == 7 || t == 8 || t == 9 || t == 12;
        case kT6: return t == 6;
        case kT7: return t == 7;
        case kT9: return t == 9;
        case kT10: return t == 10;
        default: return false;
    }
}

// A kind fixes how a value is stored and which marker means mixed. A new kind needs a case in both
// ReadField and ShowField, and Cotation_MergeStyles must write the same marker.
enum Kind : uint8_t {
    kEditF,      // a float read with the number reader; mixed: the largest float
    kEditWidth,  // a pen width read with atof (item 55) or as a whole number; mixed: -1.0
    kEditInt,    // a whole number; mixed: -1
    kArrowsF,    // a float field whose arrows (next item) show its whole part
    kPair,       // a three-state check box: value bit a, mixed bit b
    kRadio3,     // three radio buttons (items n, n+1, n+2) for bits a, a+1, a+2; none on: mixed (no bit)
    kRadio2,     // two radio buttons: item n bit a, item n+1 bit b
    kLineType,   // a line-type pop-up, position = iLineType, 0 mixed; swatch next item
    kEndType,    // an end pop-up, position = end kind, 0 mixed; swatch next item
    kUnit,       // a unit pop-up, 15 entries, the last blank
    kColour,     // a colour well (its global); mixed -1, or 0xFFFF in the low 16 bits when b is 1
    kBrush,      // a brush well (its global); mixed -1
    kTextColour, // the text and background colours (item 10)
};

// One row ties an item to a place in the CDS. The kind must agree with the real type at that
// offset, because At casts without checking: a float kind on an integer member would compile and
// store wrong bits.
struct Field {
    int item;
    Kind kind;
    size_t offset;   // into CDS
    // Bit numbers, not masks, for the check box and radio kinds. For kColour b instead picks the
    // test for mixed, and a is not looked at.
    uint32_t a, b;
    Counts counts;
    int report;      // the item reported when mixed (0: the item itself)
    int32_t* global; // the well's colour word
    bool (*when)(const CDS&);  // a further condition for counting, on the flags read so far
};

#define OFF(f) offsetof(CDS, f)

// Bits 0 and 3 come from items 98 and 102, so those rows must stay ahead of rows 99, 101 and 103.
// Moved later, the condition would see the flags as they stood before the items were read.
bool FillOnColour(const CDS& s) { return (s.Fill.uFlags & 1) && !(s.Fill.uFlags & 8); }
bool FillOnBrush(const CDS& s) { return (s.Fill.uFlags & 1) && (s.Fill.uFlags & 8); }
// Bit 6 is item 110's check box. A mixed box sets bit 7 and leaves bit 6 clear, so the rows that
// hang on it do not count then; the box itself has already been reported.
bool HatchOn(const CDS& s) { return (s.Fill.uFlags & 0x40) != 0; }
// Bit 10 is set by item 104, whose row therefore comes before those of items 108, 107 and 109.
bool OutlineOn(const CDS& s) { return (s.Fill.uFlags & 0x400) != 0; }
// Bit 12 is set by item 187, which is why that row stands ahead of 175 and 176 though its number
// is higher.
bool FrameOn(const CDS& s) { return (s.Habillage.uFlags & 0x1000) != 0; }
bool DressFillColour(const CDS& s) { return (s.Habillage.uFlags & 0x4000) && !(s.Habillage.uFlags & 0x40000); }
bool DressFillBrush(const CDS& s) { return (s.Habillage.uFlags & 0x4000) && (s.Habillage.uFlags & 0x40000); }
// Bit 6 is set by item 203, read before the frame's colour and width in kImageFields.
bool PictureFrame(const CDS& s) { return (s.Picture.uFlags & 0x40) != 0; }

// The items in the order the palette is read (the first mixed one that counts is reported).
const Field kFields[] = {
    {8, kEditF, OFF(Text.Font.flSize), 0, 0, kText, 9, nullptr, nullptr},
    {11, kPair, OFF(Text.Font.iStyle), 0, 1, kText, 0, nullptr, nullptr},
    {12, kPair, OFF(Text.Font.iStyle), 2, 3, kText, 0, nullptr, nullptr},
    {13, kPair, OFF(Text.Font.iStyle), 4, 5, kText, 0, nullptr, nullptr},
    {14, kPair, OFF(Text.Font.iStyle), 6, 7, kText, 0, nullptr, nullptr},
    {16, kRadio3, OFF(Text.uTextFlags), 0, 0, kText, 0, nullptr, nullptr},
    {10, kTextColour, OFF(Text.uColors), 0, 0, kText, 0, &iTextColor, nullptr},
    {15, kEditF, OFF(Text.flAngle), 0, 0, kText, 0, nullptr, nullptr},
    {22, kUnit, OFF(Text.iUnit), 0, 0, kTextNot9, 0, nullptr, nullptr},
    {23, kUnit, OFF(Text.iUnit2), 0, 0, kTextNot9, 0, nullptr, nullptr},
    {26, kEditInt, OFF(Text.iDecimals), 0, 0, kTextNot9, 0, nullptr, nullptr},
    {27, kRadio3, OFF(Text.uTextFlags), 12, 0, kTextNot9, 0, nullptr, nullptr},
    {30, kRadio3, OFF(Text.uTextFlags), 3, 0, kTextNot79, 0, nullptr, nullptr},
    {33, kRadio3, OFF(Text.uTextFlags), 6, 0, kTextNot79, 0, nullptr, nullptr},
    {36, kRadio3, OFF(Text.uTextFlags), 9, 0, kTextNot79, 0, nullptr, nullptr},
    {39, kPair, OFF(Text.uTextFlags), 19, 20, kTextNot79, 0, nullptr, nullptr},
    {46, kEditF, OFF(Tolerance.Font.flSize), 0, 0, kTextNot79, 47, nullptr, nullptr},
    {49, kRadio3, OFF(Tolerance.iAlign), 0, 0, kTextNot79, 0, nullptr, nullptr},
    {53, kLineType, OFF(TCote.Pen.iLineType), 0, 0, kLine, 0, nullptr, nullptr},
    {55, kEditWidth, OFF(TCote.Pen.flWidth), 1, 0, kLine, 0, nullptr, nullptr},
    {56, kColour, OFF(TCote.Pen.iColor), 0, 0, kLine, 0, &iTCoteColor, nullptr},
    {57, kEndType, OFF(TCote.iEnd1), 0, 0, kLine, 0, nullptr, nullptr},
    {59, kEndType, OFF(TCote.iEnd2), 0, 0, kLine, 0, nullptr, nullptr},
    {70, kArrowsF, OFF(TCote.flOvershoot), 0, 0, kLine, 0, nullptr, nullptr},
    {73, kArrowsF, OFF(TCote.flArrowAngle), 0, 0, kLine, 0, nullptr, nullptr},
    {64, kArrowsF, OFF(TCote.flArrowLength), 0, 0, kLine, 0, nullptr, nullptr},
    {76, kArrowsF, OFF(TCote.flTickSize), 0, 0, kLine, 0, nullptr, nullptr},
    {67, kArrowsF, OFF(TCote.flDotSize), 0, 0, kLine, 0, nullptr, nullptr},
    {80, kLineType, OFF(TRappel.Pen.iLineType), 0, 0, kLine, 0, nullptr, nullptr},
    {82, kEditWidth, OFF(TRappel.Pen.flWidth), 0, 0, kLine, 0, nullptr, nullptr},
    {83, kColour, OFF(TRappel.Pen.iColor), 0, 0, kLine, 0, &iTRappelColor, nullptr},
    {85, kArrowsF, OFF(TRappel.flGap), 0, 0, kLine, 0, nullptr, nullptr},
    {87, kRadio2, OFF(TRappel.uFlags), 1, 0, kLine, 0, nullptr, nullptr},
    {94, kArrowsF, OFF(TRappel.flOvershoot), 0, 0, kLine, 0, nullptr, nullptr},
    {91, kPair, OFF(TRappel.uFlags), 2, 3, kLine, 0, nullptr, nullptr},
    {92, kPair, OFF(TRappel.uFlags), 4, 5, kLine, 0, nullptr, nullptr},
    {98, kPair, OFF(Fill.uFlags), 0, 1, kT7, 0, nullptr, nullptr},
    {102, kPair, OFF(Fill.uFlags), 3, 14, kT7, 0, nullptr, nullptr},
    {99, kColour, OFF(Fill.uFillColor), 0, 1, kT7, 0, &iFillColor, FillOnColour},
    {101, kPair, OFF(Fill.uFlags), 4, 5, kT7, 0, nullptr, FillOnColour},
    {103, kBrush, OFF(Fill.iBrush), 0, 0, kT7, 0, &iFillBrush, FillOnBrush},
    {110, kPair, OFF(Fill.uFlags), 6, 7, kT7, 0, nullptr, nullptr},
    {113, kColour, OFF(Fill.HatchPen.iColor), 0, 0, kT7, 0, &iFillMotifColor, HatchOn},
    {115, kEditF, OFF(Fill.flHatchAngle), 0, 0, kT7, 0, nullptr, HatchOn},
    {116, kPair, OFF(Fill.uFlags), 8, 9, kT7, 0, nullptr, HatchOn},
    {118, kEditF, OFF(Fill.flHatchScale), 0, 0, kT7, 0, nullptr, HatchOn},
    {112, kEditWidth, OFF(Fill.HatchPen.flWidth), 0, 0, kT7, 0, nullptr, HatchOn},
    {104, kPair, OFF(Fill.uFlags), 10, 11, kT7, 0, nullptr, nullptr},
    {105, kLineType, OFF(Fill.Pen.iLineType), 0, 0, kT7, 106, nullptr, nullptr},
    {108, kColour, OFF(Fill.Pen.iColor), 0, 1, kT7, 0, &iFillContourColor, OutlineOn},
    {107, kEditWidth, OFF(Fill.Pen.flWidth), 0, 0, kT7, 0, nullptr, OutlineOn},
    {109, kPair, OFF(Fill.uFlags), 12, 13, kT7, 0, nullptr, OutlineOn},
    {145, kLineType, OFF(Hachures.Pen.iLineType), 0, 0, kT6, 0, nullptr, nullptr},
    {147, kEditWidth, OFF(Hachures.Pen.flWidth), 0, 0, kT6, 0, nullptr, nullptr},
    {148, kColour, OFF(Hachures.Pen.iColor), 0, 0, kT6, 0, &iHachuresColor, nullptr},
    {149, kPair, OFF(Hachures.uFlags), 0, 1, kT6, 0, nullptr, nullptr},
    {151, kEditF, OFF(Hachures.flAngle), 0, 0, kT6, 0, nullptr, nullptr},
    {157, kEditF, OFF(Hachures.family[0].spacing), 0, 0, kT6, 0, nullptr, nullptr},
    {158, kEditF, OFF(Hachures.family[1].spacing), 0, 0, kT6, 0, nullptr, nullptr},
    {159, kEditF, OFF(Hachures.family[2].spacing), 0, 0, kT6, 0, nullptr, nullptr},
    {160, kEditF, OFF(Hachures.family[0].angle), 0, 0, kT6, 0, nullptr, nullptr},
    {161, kEditF, OFF(Hachures.family[1].angle), 0, 0, kT6, 0, nullptr, nullptr},
    {162, kEditF, OFF(Hachures.family[2].angle), 0, 0, kT6, 0, nullptr, nullptr},
    {163, kEditF, OFF(Hachures.family[0].xOrigin), 0, 0, kT6, 0, nullptr, nullptr},
    {164, kEditF, OFF(Hachures.family[1].xOrigin), 0, 0, kT6, 0, nullptr, nullptr},
    {165, kEditF, OFF(Hachures.family[2].xOrigin), 0, 0, kT6, 0, nullptr, nullptr},
    {166, kEditF, OFF(Hachures.family[0].yOrigin), 0, 0, kT6, 0, nullptr, nullptr},
    {167, kEditF, OFF(Hachures.family[1].yOrigin), 0, 0, kT6, 0, nullptr, nullptr},
    {168, kEditF, OFF(Hachures.family[2].yOrigin), 0, 0, kT6, 0, nullptr, nullptr},
    {169, kEditF, OFF(Hachures.family[0].dx), 0, 0, kT6, 0, nullptr, nullptr},
    {170, kEditF, OFF(Hachures.family[1].dx), 0, 0, kT6, 0, nullptr, nullptr},
    {171, kEditF, OFF(Hachures.family[2].dx), 0, 0, kT6, 0, nullptr, nullptr},
    {120, kLineType, OFF(Design.Pen.iLineType), 0, 0, kDesign, 0, nullptr, nullptr},
    {122, kEditWidth, OFF(Design.Pen.flWidth), 0, 0, kDesign, 0, nullptr, nullptr},
    {123, kColour, OFF(Design.Pen.iColor), 0, 1, kDesign, 0, &iDesignColor, nullptr},
    {124, kEndType, OFF(Design.iEnd), 0, 0, kDesign, 0, nullptr, nullptr},
    {138, kArrowsF, OFF(Design.flArrowAngle), 0, 0, kDesign, 0, nullptr, nullptr},
    {132, kArrowsF, OFF(Design.flArrowLength), 0, 0, kDesign, 0, nullptr, nullptr},
    {141, kArrowsF, OFF(Design.flTickSize), 0, 0, kDesign, 0, nullptr, nullptr},
    {135, kArrowsF, OFF(Design.flDotSize), 0, 0, kDesign, 0, nullptr, nullptr},
    {126, kRadio2, OFF(Design.uFlags), 0, 1, kDesign, 0, nullptr, nullptr},
    {128, kPair, OFF(Design.uFlags), 2, 3, kDesign, 0, nullptr, nullptr},
    {187, kPair, OFF(Habillage.uFlags), 12, 13, kT9, 0, nullptr, nullptr},
    {173, kLineType, OFF(Habillage.Pen.iLineType), 0, 0, kT9, 174, nullptr, nullptr},
    {175, kEditWidth, OFF(Habillage.Pen.flWidth), 0, 0, kT9, 0, nullptr, FrameOn},
    {176, kColour, OFF(Habillage.Pen.iColor), 0, 1, kT9, 0, &iHabillPenColor, FrameOn},
    {177, kPair, OFF(Habillage.uFlags), 14, 15, kT9, 0, nullptr, nullptr},
    {178, kColour, OFF(Habillage.uFillColor), 0, 1, kT9, 0, &iHabillFillColor, DressFillColour},
    {179, kPair, OFF(Habillage.uFlags), 16, 17, kT9, 0, nullptr, DressFillColour},
    {180, kPair, OFF(Habillage.uFlags), 18, 19, kT9, 0, nullptr, DressFillColour},
    {181, kBrush, OFF(Habillage.iBrush), 0, 0, kT9, 0, &iHabillFillBrush, DressFillBrush},
    {182, kArrowsF, OFF(Habillage.flMargin), 0, 0, kT9, 0, nullptr, nullptr},
};
// The image items, read only for type 10.
const Field kImageFields[] = {
    {197, kEditF, OFF(Picture.flRotation), 0, 0, kT10, 0, nullptr, nullptr},
    {198, kEditF, OFF(Picture.flScale), 0, 0, kT10, 0, nullptr, nullptr},
    {199, kPair, OFF(Picture.uFlags), 0, 1, kT10, 0, nullptr, nullptr},
    {200, kPair, OFF(Picture.uFlags), 2, 3, kT10, 0, nullptr, nullptr},
    {202, kPair, OFF(Picture.uFlags), 4, 5, kT10, 0, nullptr, nullptr},
    {203, kPair, OFF(Picture.uFlags), 6, 7, kT10, 0, nullptr, nullptr},
    {208, kPair, OFF(Picture.uFlags), 8, 9, kT10, 0, nullptr, nullptr},
    {204, kLineType, OFF(Picture.FramePen.iLineType), 0, 0, kT10, 205, nullptr, nullptr},
    {207, kColour, OFF(Picture.FramePen.iColor), 0, 0, kT10, 0, &iImageContourColor, PictureFrame},
    {206, kEditWidth, OFF(Picture.FramePen.flWidth), 0, 0, kT10, 0, nullptr, PictureFrame},
};

#undef OFF

// Reaches a member by its byte offset, which lets one table serve fields of different types and
// nested structures. T has to be the member's own type.
template <class T> T& At(CDS& s, size_t offset) { return *reinterpret_cast<T*>(reinterpret_cast<char*>(&s) + offset); }
template <class T> const T& At(const CDS& s, size_t offset)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&s) + offset);
}

// An item that does not exist gives an empty string, so the edit fields then read as mixed. The
// limit leaves out the closing zero, hence the one added to it, and the buffer's size caps it in
// any case.
std::string TextOf(int item, size_t limit = 99)
{
    char buffer[20000];
    buffer[0] = 0;
    if (ControlRef c = Cotation_Item(item))
        Edit_GetTextCtl(c, buffer, std::min(sizeof buffer, limit + 1));
    return buffer;
}

// A missing item counts as 0: a check box then reads as off, and a radio group with no button
// present reads as mixed.
int Value(int item) { return Cotation_Item(item) ? plat::GetControlValue(Cotation_Item(item)) : 0; }
void SetValue(int item, int v)
{
    if (ControlRef c = Cotation_Item(item))
        plat::SetControlValue(c, v);
}
// Gives -1 for a missing pop-up, the same as for one without a selection, so callers need one test
// for both.
int Selection(int item) { return Cotation_Item(item) ? ComboBox_GetCurSel(Cotation_Item(item)) : -1; }
void Select(int item, int position)
{
    if (ControlRef c = Cotation_Item(item))
        ComboBox_SetCurSel(c, position);
}
void SetText(int item, const char* text)
{
    if (ControlRef c = Cotation_Item(item))
        Edit_SetTextCtl(c, text);
}
void SetFloat(int item, float v)
{
    if (ControlRef c = Cotation_Item(item))
        Edit_SetFloatCtrl(c, v, 0, -1);
}
void Enable(int item, bool on)
{
    if (ControlRef c = Cotation_Item(item))
        plat::EnableControl(c, on);
}
// Stores the four-byte value on the item and asks for a redraw, since a changed property does not
// by itself repaint the control.
void Property(int item, uint32_t tag, int32_t value)
{
    if (ControlRef c = Cotation_Item(item)) {
        plat::SetControlProperty(c, kXWKR, tag, &value, sizeof value);
        plat::InvalidateControl(c);
    }
}

// An edit field's value: false when it is empty (mixed).
bool ReadFloat(int item, float* out, Kind kind)
{
    // Starts with the raw text because the number reader has no way here to say that the field is
    // blank. Spaces and tabs alone count as blank, while "0" is a real value.
    const std::string text = TextOf(item);
    if (text.find_first_not_of(" \t") == std::string::npos)
        return false;
    // Item 55 keeps a fraction and the other widths drop it: "2.5" gives 2.5 in item 55 and 2 in
    // item 82.
    if (kind == kEditWidth) {
        *out = item == 55 ? float(std::atof(text.c_str())) : float(std::atoi(text.c_str()));
        return true;
    }
    // Seeded with the value already in the style, so the reader has a defined number to start
    // from.
    double v = *out;
    if (ControlRef c = Cotation_Item(item))
        Edit_GetFloat(c, -1, &v, 0, 0);
    *out = float(v);
    return true;
}

// Reads one field; answers whether the item shows a mixed value.
bool ReadField(const Field& f, CDS& s)
{
    // Each case writes to the style even when the item is mixed, putting the marker there. Whether
    // the mixed value matters for the type is left to the caller.
    switch (f.kind) {
        case kEditF:
        case kArrowsF: {
            float& v = At<float>(s, f.offset);
            if (!ReadFloat(f.item, &v, f.kind)) {
                v = kCotMixedFloat;
                return true;
            }
            // Brings the arrows into line with a number typed in the field, dropping the fraction:
            // 12.7 gives 12. Reading thus changes a control too, so it has to run under Busy.
            if (f.kind == kArrowsF)
                SetValue(f.item + 1, int(v));
            return false;
        }
        case kEditWidth: {
            float& v = At<float>(s, f.offset);
            if (!ReadFloat(f.item, &v, f.kind)) {
                v = kCotMixedWidth;
                return true;
            }
            return false;
        }
        case kEditInt: {
            const std::string text = TextOf(f.item);
            int32_t& v = At<int32_t>(s, f.offset);
            // A blank field has to be caught before atoi, which would turn it into 0, a valid
            // number of decimals.
            if (text.find_first_not_of(" \t") == std::string::npos) {
                v = -1;
                return true;
            }
            v = std::atoi(text.c_str());
            return false;
        }
        case kPair: {
            uint32_t& flags = At<uint32_t>(s, f.offset);
            // Both bits are cleared first because the flags already hold the initial style's bits,
            // and an unchecked box sets none. For item 11 (bits 0 and 1) off gives 0, on gives 1
            // and mixed gives 2.
            flags &= ~((1u << f.a) | (1u << f.b));
            const int v = Value(f.item);
            if (v == 2) {
                flags |= 1u << f.b;
                return true;
            }
            if (v == 1)
                flags |= 1u << f.a;
            return false;
        }
        case kRadio3: {
            uint32_t& flags = At<uint32_t>(s, f.offset);
            // Clears the three bits of this group and leaves the other groups in the same word
            // alone. For item 30, with a equal to 3, the mask is 0x38; item 31 being on then sets
            // bit 4, 0x10.
            flags &= ~(7u << f.a);
            bool any = false;
            for (int k = 0; k < 3; ++k)
                if (Value(f.item + k) == 1) {
                    flags |= 1u << (f.a + k);
                    any = true;
                }
            return !any;
        }
        case kRadio2: {
            uint32_t& flags = At<uint32_t>(s, f.offset);
            flags &= ~((1u << f.a) | (1u << f.b));
            // The two bits need not follow the order of the buttons: item 87 sets bit 1 and item
            // 88 sets bit 0.
            const bool first = Value(f.item) == 1, second = Value(f.item + 1) == 1;
            if (first)
                flags |= 1u << f.a;
            if (second)
                flags |= 1u << f.b;
            return !first && !second;
        }
        case kLineType:
        case kEndType: {
            int32_t& v = At<int32_t>(s, f.offset);
            const int p = Selection(f.item);
            // Position 0 is the mixed entry, and a pop-up with no selection gives -1; both are
            // stored as -1. Other positions are stored unchanged, so the first real entry is 1.
            v = p <= 0 ? -1 : p;
            return v == -1;
        }
        case kUnit: {
            int32_t& v = At<int32_t>(s, f.offset);
            const int p = Selection(f.item);
            // Unlike the line types, units count from 0, so position 0 is a real unit. The blank
            // entry at 14 and a missing selection both become -1.
            v = p < 0 || p >= 14 ? -1 : p;
            return v == -1;
        }
        case kColour: {
            int32_t& v = At<int32_t>(s, f.offset);
            v = *f.global;
            // The merge marks a differing pen colour with -1 and a differing fill colour with
            // 0xFFFF. Both have 0xFFFF in their low half, so the masked test catches either one.
            return f.b ? (uint32_t(v) & 0xffff) == 0xffff : v < 0;
        }
        case kBrush: {
            int32_t& v = At<int32_t>(s, f.offset);
            v = *f.global;
            return v < 0;
        }
        case kTextColour: {
            uint32_t& v = At<uint32_t>(s, f.offset);
            v = uint32_t(*f.global);
            // These are the three marks set by the merge: bit 15 for the low byte, bit 31 for bits
            // 16 to 23 and bit 30 for bits 24 to 29. One of them is enough to make item 10 mixed.
            return (v & 0xC0008000u) != 0;
        }
    }
    return false;
}

// The counterpart of ReadField: a marker in the style becomes a blank field, a third check box
// state or an empty choice, which the next reading turns back into mixed.
void ShowField(const Field& f, const CDS& s)
{
    switch (f.kind) {
        case kEditF:
        case kArrowsF: {
            const float v = At<float>(s, f.offset);
            // An exact comparison is right here, because the marker is assigned as a constant and
            // not computed.
            if (v == kCotMixedFloat)
                SetText(f.item, "");
            else
                SetFloat(f.item, v);
            // The arrows cannot be blank, so they go to 0 under a mixed field. The next reading
            // goes by the field's text and not by the arrows.
            if (f.kind == kArrowsF)
                SetValue(f.item + 1, v == kCotMixedFloat ? 0 : int(v));
            return;
        }
        case kEditWidth: {
            const float v = At<float>(s, f.offset);
            char text[32];
            if (v == kCotMixedWidth)
                text[0] = 0;
            else
                std::snprintf(text, sizeof text, "%d", int(v));
            SetText(f.item, text);
            return;
        }
        case kEditInt: {
            const int32_t v = At<int32_t>(s, f.offset);
            char text[16] = "";
            if (v != -1)
                std::snprintf(text, sizeof text, "%d", v);
            SetText(f.item, text);
            return;
        }
        case kPair: {
            const uint32_t flags = At<uint32_t>(s, f.offset);
            // The mixed bit is looked at first because a merged style can have both bits set:
            // MergePairs adds the mixed bit and keeps the value bit of the first style. With bits
            // 0 and 1 both on the box shows 2.
            SetValue(f.item, (flags >> f.b) & 1 ? 2 : (flags >> f.a) & 1);
            return;
        }
        case kRadio3: {
            const uint32_t flags = At<uint32_t>(s, f.offset);
            // All three buttons are set one by one, so a group with no bit on shows no button on,
            // the state ReadField takes as mixed.
            for (int k = 0; k < 3; ++k)
                SetValue(f.item + k, (flags >> (f.a + k)) & 1);
            return;
        }
        case kRadio2: {
            const uint32_t flags = At<uint32_t>(s, f.offset);
            SetValue(f.item, (flags >> f.a) & 1);
            SetValue(f.item + 1, (flags >> f.b) & 1);
            return;
        }
        case kLineType: {
            const int32_t v = At<int32_t>(s, f.offset);
            // Any negative value goes to position 0. The swatch gets the position less one: -1 for
            // mixed, 0 for line type 1.
            const int p = v < 0 ? 0 : v;
            Select(f.item, p);
            Property(f.item + 1, kLTYP, p - 1);
            return;
        }
        case kEndType: {
            const int32_t v = At<int32_t>(s, f.offset);
            // Kinds above 16 fall back to the mixed entry, and the next reading then gives -1 for
            // them.
            const int p = v < 0 || v > 16 ? 0 : v;
            Select(f.item, p);
            Property(f.item + 1, kWTYP, p);
            return;
        }
        case kUnit: {
            const int32_t v = At<int32_t>(s, f.offset);
            // Both -1 and values past 13 go to position 14, the blank entry, which reads back as
            // -1.
            Select(f.item, v < 0 || v > 13 ? 14 : v);
            return;
        }
        case kColour:
        case kBrush:
            *f.global = At<int32_t>(s, f.offset);
            // The global was updated just above, and it is what the next reading uses; the
            // property serves the drawing of the well.
            Property(f.item, f.kind == kBrush ? kBRSH : kCOLO, *f.global);
            return;
        case kTextColour:
            *f.global = At<int32_t>(s, f.offset);
            // Both properties get the whole word with its mixed marks, as text and background are
            // packed together in it.
            Property(f.item, kCOLO, *f.global);
            Property(f.item, kCOLB, *f.global);
            return;
    }
}

// Lets a mixed value be reported under a neighbouring item: the font size is read from item 8 but
// reported as 9, and line type 105 as its swatch 106.
int Report(const Field& f) { return f.report ? f.report : f.item; }

}  // namespace

// Lets the code that handles item hits see that a change comes from an exchange, and leave it
// alone.
bool Cotation_ExchangeBusy() { return gBusy > 0; }

// Returns 0 when no mixed value stands in the way, otherwise the number of the first item that
// does. The whole style is filled in either way; a mixed item does not end the reading early.
int Cotation_PaletteGetStyle(CDS* s)
{
    // Done before the test for the dialog, so the caller gets an initialised style back even when
    // there is no palette to read.
    Cotation_CDSInit(s);
    if (!hwndCotationDialogRef)
        return 0;
    // Needed although this is a reading, because the fields with arrows set their arrows on the
    // way.
    const Busy busy;
    int R = 0;
    const int position = Selection(1);
    // Position 13 gives -1 from the table itself, and a position out of range is kept away from
    // the table.
    s->iType = position >= 0 && position <= 13 ? iCotHach[position] : -1;
    // A missing type is reported ahead of everything else. Since R is then set, no later item can
    // replace it.
    if (s->iType == -1)
        R = 1;
    const int32_t t = s->iType;
    // The text.
    Cotation_CDSFree(s);
    // The text as written (UTF-8), at most 19999 letters.
    ControlRef field = Cotation_Item(19);
    const std::string text = field ? plat::FirstLetters(plat::GetControlText(field), 19999) : std::string();
    // An empty field is still a real value when the text is not marked as mixed: it is stored as a
    // one-byte empty string. A null pszText is left to mean mixed, as Cotation_PaletteSetStyle
    // reads it.
    if (!text.empty() || !bTextIndeterminate) {
        // Counts bytes, not letters: a UTF-8 letter can take several, so n may exceed 19999. The
        // added byte holds the closing zero.
        const size_t n = text.size();
        if (AllocPtr2_(&s->pszText, 0, int(n + 1))) {
            std::memcpy(s->pszText, text.c_str(), n + 1);
            s->Text.textSlot = 1;
        }
    } else if (!R && Counted(kText, t)) {
        R = 19;
    }
    // The font: the selected entry's text.
    std::memset(s->Text.Font.szName, 0, sizeof s->Text.Font.szName);
    if (ControlRef c = Cotation_Item(7); c && ComboBox_GetCurSel(c) >= 0) {
        char name[256] = "";
        ComboBox_GetLBText(c, ComboBox_GetCurSel(c), name, sizeof name);
        std::snprintf(s->Text.Font.szName, sizeof s->Text.Font.szName, "%s", name);
    }
    // An empty name stands for no selection, which is also how a font name that differs between
    // dimensions is shown.
    if (!R && !s->Text.Font.szName[0] && Counted(kText, t))
        R = 7;
    for (const Field& f : kFields) {
        const bool mixed = ReadField(f, *s);
        // The condition is tested after ReadField, so it sees the flags with this row's bits
        // already in. The test on R keeps the first item found, which makes the order of the table
        // the order of reporting.
        if (mixed && !R && Counted(f.counts, t) && (!f.when || f.when(*s)))
            R = Report(f);
    }
    // The tolerance: its mode, texts and font (a copy of the text's but for its size).
    const int mode = Selection(44);
    // The modes run from 0 to 2; anything else, a missing selection included, becomes the mixed
    // marker.
    s->Tolerance.iMode = mode < 0 || mode > 2 ? -1 : mode;
    if (!R && s->Tolerance.iMode == -1 && Counted(kTextNot79, t))
        R = 44;
    // The size was read from item 46 in the loop above and would be lost when the whole font is
    // copied over, so it is set aside and put back. The copy has to follow the loop, which fills
    // in the text font's size and style.
    const float tolSize = s->Tolerance.Font.flSize;
    s->Tolerance.Font = s->Text.Font;
    s->Tolerance.Font.flSize = tolSize;
    // The tolerance texts as written, cut between letters to their fields.
    Cotation_SetToleranceText(s->Tolerance.szText1, Cotation_Item(45) ? plat::GetControlText(Cotation_Item(45)) : "");
    Cotation_SetToleranceText(s->Tolerance.szText2, Cotation_Item(48) ? plat::GetControlText(Cotation_Item(48)) : "");
    // The hatch pattern.
    std::memset(s->Fill.szMotif, 0, sizeof s->Fill.szMotif);
    if (ControlRef c = Cotation_Item(111); c && ComboBox_GetCurSel(c) >= 0) {
        char name[256] = "";
        ComboBox_GetLBText(c, ComboBox_GetCurSel(c), name, sizeof name);
        std::snprintf(s->Fill.szMotif, sizeof s->Fill.szMotif, "%s", name);
    }
    // No row of kFields touches bit 2, so it is set here by hand on each reading.
    s->Fill.uFlags |= 4;
    // The dressing's shape.
    uint32_t& h = s->Habillage.uFlags;
    // 0x32 is the sum of the three shape bits 2, 0x10 and 0x20. Clearing them first keeps a shape
    // from the initial style from staying on beside the one checked.
    h &= ~0x32u;
    const int shapeItems[3] = {184, 185, 186};
    const uint32_t shapeBits[3] = {2, 0x10, 0x20};
    bool shapeMixed = false;
    for (int k = 0; k < 3; ++k) {
        const int v = Value(shapeItems[k]);
        if (v == 2) {
            h |= 1;
            shapeMixed = true;
        } else {
            h &= ~1u;
            if (v == 1)
                h |= shapeBits[k];
        }
    }
    if (!R && shapeMixed && Counted(kT9, t))
        R = 184;
    // For other types the picture part is left as the initial style has it. The rows need no call
    // to Counted, since the type is already known to be 10.
    if (t == 10) {
        for (const Field& f : kImageFields) {
            const bool mixed = ReadField(f, *s);
            if (mixed && !R && (!f.when || f.when(*s)))
                R = Report(f);
        }
        uint8_t identity[124];
        ControlRef well = Cotation_Item(193);
        // The presence of the IMGD property says that one image is known. Cotation_PaletteSetStyle
        // removes it for a mixed image and marks the well with -1, which the other branch looks
        // for.
        if (well && plat::GetControlProperty(well, kXWKR, kIMGD, identity, sizeof identity)) {
            s->Picture.uFlags &= ~0x1000u;
            std::memcpy(&s->Picture, identity, sizeof identity);
        } else if (well) {
            int32_t mixedImage = 0;
            if (plat::GetControlProperty(well, kXWKR, kCOLO, &mixedImage, sizeof mixedImage) && mixedImage == -1) {
                s->Picture.uFlags |= 0x1000u;
                if (!R)
                    R = 193;
            }
        }
        // Comes after the identity has been copied in, so that the transparency colour held by the
        // palette has the last word.
        std::memcpy(s->Picture.rgb, rgbImageTransparencyColor, sizeof s->Picture.rgb);
        s->Picture.cDeterminate = bTransparencyColorDeterminate;
    }
    // This text is not part of the style: it goes to a global, cut to 7 characters, and
    // Cotation_PaletteSetStyle shows it again from there.
    std::snprintf(szIndice, sizeof szIndice, "%s", TextOf(41, 7).c_str());
    return R;
}

// Gives just the type, by the same mapping as the full reading, without touching a style or the
// other items.
int32_t Cotation_PaletteCurrentType()
{
    const int position = Selection(1);
    return position >= 0 && position <= 13 ? iCotHach[position] : -1;
}

// Fills the items and the globals from a style, whose mixed markers are allowed everywhere. The
// globals matter as much as the items, because the next reading takes the wells' values from them.
void Cotation_PaletteSetStyle(const CDS* s)
{
    if (!hwndCotationDialogRef)
        return;
    const Busy busy;
    // A mixed or unknown type goes to position 13, which iCotHach turns back into -1.
    Select(1, s->iType >= 0 && s->iType <= 12 ? iTypeHach[s->iType] : 13);
    if (ControlRef field = Cotation_Item(19))
        plat::SetControlText(field, s->pszText ? s->pszText : "");
    // A null text means mixed and an empty string means an empty text. Both leave the field blank,
    // so this flag carries the difference to the next reading.
    bTextIndeterminate = s->pszText ? 0 : 1;
    // The font.
    int font = -1;
    if (ControlRef c = Cotation_Item(7)) {
        // A stored name holds the first 31 characters of a longer font name.
        const char* name = s->Text.Font.szName[0] ? s->Text.Font.szName : "\xA5\xA5\xA5\xA5\xA5";
        // The count is held at 0 or above, because a negative one converted to size_t would ask
        // for an enormous vector.
        std::vector<std::string> menu(size_t(std::max(ComboBox_GetCount(c), 0)));
        for (size_t i = 0; i < menu.size(); ++i) {
            char entry[256] = "";
            ComboBox_GetLBText(c, int(i), entry, sizeof entry);
            menu[i] = entry;
        }
        char full[256];
        font = Cotation_RetreiveFullFontName(name, menu, full);
        // A font the dimension-font list lacks joins it, so that the style stays whole and makes dimensions.
        if (font < 0 && s->Text.Font.szName[0])
            font = ComboBox_AddString(c, s->Text.Font.szName);
        // When the style has no font name and no entry was found, the index stays negative. The
        // reading takes a negative selection as an empty name and can report item 7.
        ComboBox_SetCurSel(c, font);
    }
    for (const Field& f : kFields)
        ShowField(f, *s);
    // Shown whatever the type is, although they are read back for type 10 alone.
    for (const Field& f : kImageFields)
        ShowField(f, *s);
    // The tolerance.
    Select(44, s->Tolerance.iMode >= 0 && s->Tolerance.iMode <= 2 ? s->Tolerance.iMode : -1);
    // Mode 1 opens the first text and the size, mode 2 the second text too. Mode 0 and the mixed
    // marker -1 leave all three closed.
    Enable(45, s->Tolerance.iMode > 0);
    Enable(46, s->Tolerance.iMode > 0);
    Enable(48, s->Tolerance.iMode > 1);
    if (ControlRef c = Cotation_Item(45))
        plat::SetControlText(c, Cotation_ToleranceText(s->Tolerance.szText1));
    if (ControlRef c = Cotation_Item(48))
        plat::SetControlText(c, Cotation_ToleranceText(s->Tolerance.szText2));
    // The text colours.
    iTextColor = int32_t(s->Text.uColors);
    Property(10, kCOLO, iTextColor);
    Property(10, kCOLB, iTextColor);
    // Types 7 and 9 do not use these items, as kTextNot79 says in the table, so their enabled
    // state is left as it was.
    if (s->iType != 7 && s->iType != 9) {
        // 0x20 is bit 5, the third button of the group that starts at item 30. Items 33 to 38 are
        // the two radio groups that follow it, and they are open while that button is on.
        const bool parallel = (s->Text.uTextFlags & 0x20) != 0;
        for (int i = 33; i <= 38; ++i)
            Enable(i, parallel);
        Enable(39, (s->Text.uTextFlags & 0x80000) != 0);
    }
    // The pattern.
    Select(111, s->Fill.szMotif[0] ? Motif_FindPosWithName(s->Fill.szMotif) : -1);
    // The dressing's shape.
    const uint32_t h = s->Habillage.uFlags;
    // Bit 0 marks the shape as mixed and puts all three boxes in the third state at once.
    // Otherwise each box shows its own bit: 1, 4 or 5.
    SetValue(184, h & 1 ? 2 : (h >> 1) & 1);
    SetValue(185, h & 1 ? 2 : (h >> 4) & 1);
    SetValue(186, h & 1 ? 2 : (h >> 5) & 1);
    // The image.
    if (ControlRef well = Cotation_Item(193)) {
        // A mixed image must lose its identity property, because the reading looks for that
        // property first and would otherwise bring back the image shown before.
        if (s->Picture.uFlags & 0x1000u) {
            plat::RemoveControlProperty(well, kXWKR, kIMGD);
            Property(193, kCOLO, -1);
            Static_SetTextCtrl(Cotation_Item(201), "//////////////");
        } else {
            // The 124 bytes copied here are the ones the reading puts back and the merge compares;
            // the three places have to agree on the length.
            plat::SetControlProperty(well, kXWKR, kIMGD, &s->Picture, 124);
            Property(193, kCOLO, 0);
            char name[64];
            Cotation_GetImageName(s, name, sizeof name);
            Static_SetTextCtrl(Cotation_Item(201), name);
        }
        plat::InvalidateControl(well);
    }
    std::memcpy(rgbImageTransparencyColor, s->Picture.rgb, sizeof rgbImageTransparencyColor);
    bTransparencyColorDeterminate = s->Picture.cDeterminate;
    // 0xFFFF is the mixed mark in the low half of a colour, as in the wells; 0xFFFE is a different
    // value and so says that the colour in COLR is valid.
    Property(209, kCOLO, bTransparencyColorDeterminate ? 0xFFFE : 0xFFFF);
    if (ControlRef c = Cotation_Item(209)) {
        plat::SetControlProperty(c, kXWKR, kCOLR, rgbImageTransparencyColor, sizeof rgbImageTransparencyColor);
        plat::InvalidateControl(c);
    }
    SetText(41, szIndice);
    Cotation_Main_SetSize(hwndCotationDialogbar, 1);
}

// ---- Loading from the selection.

namespace {

// The marker stays once set. Merging 12, 10 and 12 gives -1 after the second value, and the third
// differs from -1, so the result is -1 again.
template <class T> void MergeValue(T& m, const T& n, T marker)
{
    if (m != n)
        m = marker;
}

// A differing colour becomes -1, which passes both of ReadField's tests for a mixed colour: it is
// negative and its low half is 0xFFFF.
void MergePen(E_PEN& m, const E_PEN& n)
{
    MergeValue(m.iColor, n.iColor, -1);
    MergeValue(m.iLineType, n.iLineType, -1);
    MergeValue(m.flWidth, n.flWidth, kCotMixedWidth);
}

void MergeF(float& m, float n) { MergeValue(m, n, kCotMixedFloat); }

// Pairs (value bit, mixed bit): the mixed bit is set where the value bits differ.
void MergePairs(uint32_t& m, uint32_t n, std::initializer_list<std::pair<int, int>> pairs)
{
    // The value bit of m is kept, so later styles are still compared with the first one, and a
    // mixed bit once set is not taken away. With the pair {0, 1}, m equal to 1 and n equal to 0
    // give m equal to 3.
    for (auto [v, x] : pairs)
        if (((m ^ n) >> v) & 1)
            m |= 1u << x;
}

// A group of exclusive bits: cleared where the two differ.
void MergeGroup(uint32_t& m, uint32_t n, int first, int width)
{
    // With first 3 and width 3 the mask is 7 shifted by 3, or 0x38. If m has 0x08 and n has 0x10,
    // the group ends as 0, which the palette shows as no button on. Zero stays: a later style
    // either differs from it or has no bit either.
    const uint32_t mask = ((1u << width) - 1) << first;
    if ((m & mask) != (n & mask))
        m &= ~mask;
}

void MergeName(char* m, const char* n)
{
    // The empty string is the marker for names. It also stays, since emptying an empty name
    // changes nothing.
    if (std::strcmp(m, n) != 0)
        m[0] = 0;
}

}  // namespace

// Folds N into M, called once for each further dimension. M collects the markers and N is left
// unchanged. firstRgb is the transparency colour of the first dimension.
void Cotation_MergeStyles(CDS* M, const CDS* N, const uint16_t firstRgb[3])
{
    MergeValue(M->iType, N->iType, -1);
    E_TEXT& t = M->Text;
    const E_TEXT& u = N->Text;
    MergeName(t.Font.szName, u.Font.szName);
    MergeF(t.Font.flSize, u.Font.flSize);
    // The style and, further down, the alignment are signed members, while the merge helpers take
    // a reference to an unsigned word; hence the copy out and back.
    uint32_t style = uint32_t(t.Font.iStyle);
    MergePairs(style, uint32_t(u.Font.iStyle), {{0, 1}, {2, 3}, {4, 5}, {6, 7}});
    t.Font.iStyle = int32_t(style);
    // The three parts of the word are compared separately, and a mark is set beside the values
    // without replacing them. 0x00050003 against 0x00050007 differs in the low byte, so bit 15
    // goes on and M becomes 0x00058003.
    if ((t.uColors & 0xff) != (u.uColors & 0xff))
        t.uColors |= 0x8000u;
    if (((t.uColors >> 16) & 0xff) != ((u.uColors >> 16) & 0xff))
        t.uColors |= 0x80000000u;
    // The mask 0x3f stops below bits 30 and 31, so marks already set in M are not mistaken for a
    // difference in this part.
    if (((t.uColors >> 24) & 0x3f) != ((u.uColors >> 24) & 0x3f))
        t.uColors |= 0x40000000u;
    MergeValue(t.iUnit, u.iUnit, -1);
    MergeValue(t.iUnit2, u.iUnit2, -1);
    MergeValue(t.iDecimals, u.iDecimals, -1);
    MergeF(t.flAngle, u.flAngle);
    // Five groups of three fill bits 0 to 14, matching the radio rows that start at bits 0, 3, 6,
    // 9 and 12 in kFields.
    for (int g = 0; g < 5; ++g)
        MergeGroup(t.uTextFlags, u.uTextFlags, 3 * g, 3);
    MergePairs(t.uTextFlags, u.uTextFlags, {{19, 20}});
    // Different texts are shown as mixed by dropping M's text. Once it is gone the test on M's
    // pointer fails, so a later dimension does not bring a text back.
    if (M->pszText && N->pszText && std::strcmp(M->pszText, N->pszText) != 0)
        Cotation_CDSFree(M);
    MergeValue(M->Tolerance.iMode, N->Tolerance.iMode, -1);
    MergeF(M->Tolerance.Font.flSize, N->Tolerance.Font.flSize);
    MergeName(M->Tolerance.szText1, N->Tolerance.szText1);
    MergeName(M->Tolerance.szText2, N->Tolerance.szText2);
    uint32_t align = uint32_t(M->Tolerance.iAlign);
    MergeGroup(align, uint32_t(N->Tolerance.iAlign), 0, 3);
    M->Tolerance.iAlign = int32_t(align);
    MergePen(M->TCote.Pen, N->TCote.Pen);
    MergeValue(M->TCote.iEnd1, N->TCote.iEnd1, -1);
    MergeValue(M->TCote.iEnd2, N->TCote.iEnd2, -1);
    MergeF(M->TCote.flArrowAngle, N->TCote.flArrowAngle);
    MergeF(M->TCote.flArrowLength, N->TCote.flArrowLength);
    MergeF(M->TCote.flTickSize, N->TCote.flTickSize);
    MergeF(M->TCote.flDotSize, N->TCote.flDotSize);
    MergeF(M->TCote.flOvershoot, N->TCote.flOvershoot);
    MergePen(M->TRappel.Pen, N->TRappel.Pen);
    MergeF(M->TRappel.flGap, N->TRappel.flGap);
    MergeF(M->TRappel.flOvershoot, N->TRappel.flOvershoot);
    // Two exclusive bits, both cleared on a difference, which leaves neither of the buttons 87 and
    // 88 on.
    MergeGroup(M->TRappel.uFlags, N->TRappel.uFlags, 0, 2);
    MergePairs(M->TRappel.uFlags, N->TRappel.uFlags, {{2, 3}, {4, 5}});
    MergePen(M->Design.Pen, N->Design.Pen);
    MergeValue(M->Design.iEnd, N->Design.iEnd, -1);
    MergeF(M->Design.flArrowAngle, N->Design.flArrowAngle);
    MergeF(M->Design.flArrowLength, N->Design.flArrowLength);
    MergeF(M->Design.flTickSize, N->Design.flTickSize);
    MergeF(M->Design.flDotSize, N->Design.flDotSize);
    MergeGroup(M->Design.uFlags, N->Design.uFlags, 0, 2);
    MergePairs(M->Design.uFlags, N->Design.uFlags, {{2, 3}});
    E_FILL& f = M->Fill;
    const E_FILL& g = N->Fill;
    MergePen(f.Pen, g.Pen);
    // Fill colours take 0xFFFF as their marker, where pens and brushes take -1.
    MergeValue(f.uFillColor, g.uFillColor, 0xffffu);
    MergeValue(f.iBrush, g.iBrush, -1);
    MergeName(f.szMotif, g.szMotif);
    MergePen(f.HatchPen, g.HatchPen);
    MergeF(f.flHatchScale, g.flHatchScale);
    MergeF(f.flHatchAngle, g.flHatchAngle);
    MergePairs(f.uFlags, g.uFlags, {{0, 1}, {3, 14}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}});
    E_HABILLAGE& h = M->Habillage;
    const E_HABILLAGE& k = N->Habillage;
    MergeValue(h.iBrush, k.iBrush, -1);
    MergePen(h.Pen, k.Pen);
    // Brings the marker to the form 0xFFFF: after a difference MergePen leaves -1, whose low half
    // does not match that of an ordinary colour.
    if ((h.Pen.iColor & 0xffff) != (k.Pen.iColor & 0xffff))
        h.Pen.iColor = 0xffff;
    MergeValue(h.uFillColor, k.uFillColor, 0xffffu);
    MergeF(h.flMargin, k.flMargin);
    // 0xFFE covers bits 1 to 11, the shape bits among them. A difference in any of them sets bit
    // 0, the sign of a mixed shape.
    if ((h.uFlags ^ k.uFlags) & 0xffeu)
        h.uFlags |= 1;
    MergePairs(h.uFlags, k.uFlags, {{12, 13}, {14, 15}, {16, 17}, {18, 19}});
    MergePen(M->Hachures.Pen, N->Hachures.Pen);
    for (int i = 0; i < 3; ++i) {
        MergeF(M->Hachures.family[i].spacing, N->Hachures.family[i].spacing);
        MergeF(M->Hachures.family[i].angle, N->Hachures.family[i].angle);
        MergeF(M->Hachures.family[i].xOrigin, N->Hachures.family[i].xOrigin);
        MergeF(M->Hachures.family[i].yOrigin, N->Hachures.family[i].yOrigin);
        MergeF(M->Hachures.family[i].dx, N->Hachures.family[i].dx);
    }
    MergeF(M->Hachures.flAngle, N->Hachures.flAngle);
    MergePairs(M->Hachures.uFlags, N->Hachures.uFlags, {{0, 1}});
    E_PICTURE& p = M->Picture;
    const E_PICTURE& q = N->Picture;
    // Compares raw bytes, so bytes that no setting fills must be equal too; Cotation_ResetDialog
    // clears both styles at the start for this to hold.
    if (std::memcmp(&p, &q, 124) != 0)
        p.uFlags |= 0x1000u;
    MergeF(p.flRotation, q.flRotation);
    MergeF(p.flScale, q.flScale);
    MergePairs(p.uFlags, q.uFlags, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}});
    MergePen(p.FramePen, q.FramePen);
    // The comparison is with the first dimension's colour, and the flag is cleared but not set
    // again here, so one different colour among many is enough to make it mixed.
    if (std::memcmp(q.rgb, firstRgb, sizeof q.rgb) != 0)
        p.cDeterminate = 0;
}

// The first selected dimension gives the starting style, and each later one is merged into it.
// With nothing selected the palette keeps what it shows.
int Cotation_ResetDialog()
{
    CDS M, N;
    // Cleared so that the text pointers start as null. With nothing selected N is still released
    // below, and it must not hold stray pointers then.
    std::memset(&M, 0, sizeof M);
    std::memset(&N, 0, sizeof N);
    bool first = true;
    uint16_t firstRgb[3] = {0, 0, 0};
    // iLastLayer is itself included, and the test on pLayer ends the loop at once when there is no
    // table of layers.
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer)
            continue;
        for (int i = 0; i < layer->selCotation.iNb; ++i) {
            const int index = layer->selCotation.pList[i];
            // Passes over entries of the selection list that do not point at an existing dimension
            // of the layer.
            if (index < 0 || index >= layer->iNbCotation)
                continue;
            const COTATION* d = &layer->pCotation[index];
            if (first) {
                Cotation_CotationToCDS(d, &M, 0);
                Cotation_CDSToCDS(&N, &M);
                // Kept apart from M, so that the merge has the first dimension's colour at hand
                // whatever happens to M.
                std::memcpy(firstRgb, M.Picture.rgb, sizeof firstRgb);
                first = false;
                continue;
            }
            // N is filled again for each dimension and released once after the loops.
            Cotation_CotationToCDS(d, &N, 1);
            Cotation_MergeStyles(&M, &N, firstRgb);
        }
    }
    Cotation_CDSFree(&N);
    // M holds a style once a first dimension was found, so showing and releasing it both depend on
    // that.
    if (!first) {
        Cotation_SetStyle(&M);
        Cotation_CDSFree(&M);
    }
    return 0;
}
