// The colour model: every colour the model stores is an index into a palette of 256 colours. A document keeps a
// list of named palettes; the palette of the current point of view is the current one, mirrored into the 8-bit
// table peMillion that every drawing path reads through PALETTEINDEX. Palette files, the document's palette
// chunks and palette desk objects are the stored forms of the list.
#pragma once

#include <cstdint>
#include <vector>

#include "windowing/files.h"
#include "windowing/gdi.h"
#include "windowing/statusbar.h"
#include "windowing/window.h"

// One colour of a palette: the high bytes of the red, green and blue components and a flags byte nothing uses.
struct PALETTEENTRY {
    uint8_t red, green, blue, flags;
};

// A palette object: a heap array of 256 entries, owned by whoever holds it (Palette_Dispose frees it).
using PALETTEOBJECT = PALETTEENTRY*;
// Entries of a palette as 4-byte records {red, green, blue, fourth byte}: read out (the fourth byte left as it was)
// and set (the fourth byte ignored).
void GetPaletteEntries(const PALETTEENTRY* palette, int first, int count, uint8_t (*entries)[4]);
void SetPaletteEntries(PALETTEENTRY* palette, int first, int count, const uint8_t (*entries)[4]);
PALETTEOBJECT Palette_New();  // every entry black
PALETTEOBJECT Palette_Copy(const PALETTEENTRY* source);
void Palette_Dispose(PALETTEOBJECT palette);

// One entry of the palette list. `size` is always 48, the size of the stored record.
constexpr int kPaletteNameSize = 40;
struct PALETTE {
    int32_t size;
    PALETTEOBJECT palette;
    char name[kPaletteNameSize];  // NUL-terminated, at most 39 characters
};

// The palette list of the document, the current palette (a copy of the list palette of the current point of
// view, owned here), its mirror read by PALETTEINDEX and its name.
extern PALETTE* pPalette;
extern int32_t iNbPalette;
extern PALETTEOBJECT hPalette;
extern PALETTEENTRY peMillion[256];
extern char szCurPaletName[kPaletteNameSize];
// The colours of the x, y and z axes, 16-bit components.
extern RGBColor AxisRGBColor[3];

// The fixed colours besides those of the windowing layer (windowing/gdi.h, windowing/statusbar.h).
extern const RGBColor COLOR_NEARBLACK, COLOR_YELLOW, COLOR_CYAN, COLOR_MAGENTA, COLOR_DKGREEN, COLOR_DKBLUE,
    COLOR_DKCYAN, COLOR_DKMAGENTA, COLOR_XTRALTGRAY, COLOR_SEPIA;

// ---- The list.
// Resets the list to the standard palette alone, named after the application, and makes it current. The caller
// empties the list first (Pal_AllDelete) except at start-up.
void Pal_Init();
// Makes list palette `index` current (index 0 when it is outside the list), stores the index in the current
// point of view, refills the mirror; redraw 1 repaints the drawing window.
void Pal_ChangeCur(int index, uint8_t redraw);
// Appends a record; the list takes ownership of the palette. The new count, or 0 when memory fails (the palette is
// then disposed).
int Pal_AddPalette(PALETTEOBJECT palette, const char* name);
// Inserts a record at `at` (0 to the count); the list takes ownership. 1 on success.
int Pal_InsertPalette(int at, PALETTEOBJECT palette, const char* name);
// Disposes palette n of the list, closes the gap and shrinks the list by one.
void Pal_Delete(int n);
// keepFirst 1: disposes palettes 1 to count - 1 and leaves one; 0: disposes every palette and frees the list.
void Pal_AllDelete(uint8_t keepFirst);
// The standard palette: the first palette of "StdPal.pal" in the support folder, else the built-in table.
PALETTEOBJECT Palette_DefaultPalette();
// A fresh palette: black, then white and the six primaries and secondaries, eight random colours, then black.
PALETTEOBJECT Palette_EmptyPalette();
// The current palette's entries changed in place (a document's current colours, a pasted palette): the mirror
// follows.
void Pal_RefreshMirror();

// ---- Colours.
// The colour of a palette index (16-bit components, from the mirror): grey below 0, black above 255; also the
// result. The second form answers the colour itself.
RGBColor* PALETTEINDEX(int index, RGBColor* out);
inline RGBColor PALETTEINDEX(int index)
{
    RGBColor c;
    PALETTEINDEX(index, &c);
    return c;
}
// The first entry equal to the colour in its three 16-bit components, else the nearest one (squared distance of
// the 16-bit components in single precision; the lower index wins ties). 0 for no palette.
int Palette_GetNearestPaletteIndex(const PALETTEENTRY* palette, const RGBColor* colour);
// Exact comparison of the three 16-bit components.
bool Palette_IsColorEqual(const RGBColor* a, const RGBColor* b);

// Hue, lightness and saturation of a colour and back, each 0 .. 65535.
struct HSLColor {
    uint16_t hue, lightness, saturation;
};
void Palette_RGBtoHLS(const RGBColor* rgb, HSLColor* hls);
void Palette_HLStoRGB(const HSLColor* hls, RGBColor* rgb);
// The colour with its HLS lightness replaced (0 to 65535, clamped).
RGBColor Palette_WithLightness(const RGBColor& colour, int lightness);
// The complementary colour: a grey gives its inverse; otherwise the hue turns by 180 degrees and the lightness
// is inverted, the saturation kept.
void Palette_GetComplementaryColor(const RGBColor* colour, RGBColor* out);
// The black-or-white threshold drawing code passes to Palette_ColorUnderLevel (128).
extern int32_t iSeuilBlackWhite;
// The HSV brightness of a colour, 0 to 257.
int Palette_Brightness(const RGBColor* colour);
// True when the colour's brightness is under the level.
bool Palette_ColorUnderLevel(const RGBColor* colour, int level);
// A colour as it is printed on the paper's white: one too light to show there (relative luminance, Rec. 709
// weights, of kPaperLightLevel percent or more: white, light greys, yellow) is printed black; any other keeps
// its colour. Printing and the print preview both draw their lines and texts through it.
constexpr int kPaperLightLevel = 80;
RGBColor Palette_OnPaper(const RGBColor& colour);

// ---- Colour usage and transposition.
// One entry of the project's colour usage table (256 entries, one per index).
struct COLORUSAGE {
    int32_t total, vectors, facets, dimensions, window;
};
// A new usage table over every user layer, visible or not (indices outside 0 to 255 are reset to 0 in the model),
// and the background of the current point of view. perLayer 1 also counts the vectors and facets of each user
// layer per index (Pal_LayerCount) until Pal_FreeProjectColors with the same flag.
COLORUSAGE* Pal_GetProjectColors(unsigned char perLayer);
void Pal_FreeProjectColors(COLORUSAGE* table, unsigned char perLayer);
int32_t Pal_LayerCount(int slot, int index);
// Entry k: the index of the target nearest to colour k of the source.
void Pal_MakeTransposeColorsTable(const PALETTEENTRY* target, const PALETTEENTRY* source, int32_t out[256]);
struct LAYER;
// Re-indexes the layer's colour, its explicit vector colours and its facet colours through the table.
void Pal_TransposeColorsOfLayer(LAYER* layer, const int32_t table[256]);

// ---- Stored forms.
// A palette file: "VRPA", the writer's major and minor version, a count, then per palette 40 name bytes and 256
// entries of four bytes. 1 on success, 0 after a message on failure; the file is cut at its new end.
int Pal_SaveFile(const FSSPEC* spec, const PALETTE* first, int count);
// Reads a palette file from an open handle into a new list (records with new palette objects) and closes the file.
// False, with nothing given, for a file that is not a whole palette file.
bool Pal_LoadFile(FILEHANDLE file, PALETTE** list, int32_t* count);
// The same from bytes: every count and size is checked against what the bytes hold.
bool Pal_LoadBytes(const uint8_t* data, size_t size, PALETTE** list, int32_t* count);
// Frees a list given by the readers (its palettes and the array).
void Pal_FreeList(PALETTE* list, int32_t count);
// Saves the whole list but the last `keep` records after a save panel; 0 when cancelled or failed.
int Pal_Save(const PALETTE* first, int count);
// Saves one palette as the standard palette of the support folder.
int Pal_SaveAsStandard(const PALETTE* palette);
// Asks for a palette file and reads it; false when cancelled or refused (after a message).
bool Pal_AskAndLoad(PALETTE** list, int32_t* count);

// The palette list block of documents ("CLUT") and environment files, and the current colours ("CCOL").
std::vector<uint8_t> Pal_ListBlock();
// Replaces the list from a block (big-endian, or the old Windows form with little-endian count and sizes) and makes
// the point of view's palette current. False, with the list unchanged, for a block that does not hold what it
// announces.
bool Pal_ReadListBlock(const uint8_t* data, size_t size, bool littleEndianCounts = false);
// The palettes of such a block as a new list (free it with Pal_FreeList); false for a block that does not hold what
// it announces.
bool Pal_ListFromBlock(const uint8_t* data, size_t size, PALETTE** list, int32_t* count, bool littleEndianCounts = false);
// The length of the block that the bytes begin with (what follows it aside); 0 when they do not hold what it announces.
size_t Pal_ListBlockSize(const uint8_t* data, size_t size, bool littleEndianCounts = false);
// The environment file's palette section (the same block): the list is replaced by the stored palettes, the first of
// them then takes the standard palette's colours in place of its stored ones, and it is made current without a
// redraw; the user's other palettes come back as they were saved. A block without palettes leaves the standard
// palette alone. False, with the list unchanged, for a block that does not hold what it announces.
bool Pal_ReadEnvironmentBlock(const uint8_t* data, size_t size);
// A new palette of 1024 stored bytes (the current colours' form).
PALETTEOBJECT Pal_PaletteFromColours(const uint8_t in[1024]);
void Pal_CurrentColours(uint8_t out[1024]);
// Sets the current palette's entries and the mirror from 1024 stored bytes.
void Pal_SetCurrentColours(const uint8_t in[1024]);

// A palette desk object's payload: the 48-byte record, the colour table's length and the table (big-endian
// ColorTable of 256 entries of 16-bit components): 2108 bytes.
std::vector<uint8_t> Pal_ObjectSerialize(const PALETTE* palette);
// A new heap record with a new palette object from such a payload; null when the payload is not one.
PALETTE* Pal_ObjectDeSerialize(const uint8_t* payload, size_t size);
// A palette dragged out of the palette editor ('KLUT'): its name (40 bytes), the colour table's length and the
// table, as in the desk object's payload after its record's first 8 bytes. The colours are `colours` (256 entries).
std::vector<uint8_t> Pal_DragData(const char* name, const PALETTEENTRY* colours);
// A new heap record (freed with std::free, its palette with Palette_Dispose) from such data; null when the data
// holds no palette.
PALETTE* Pal_FromDragData(const uint8_t* data, size_t size);

// ---- The picker.
// A sheet of 16 x 16 colour cells over the palette at the mouse; the current index framed; closes on the first
// click with the cell's index, or with -1 (Escape, or a picker already open). While the pointer hovers a cell the
// callback is called with the picker's record (PALETEVENTDATA) so that the caller can preview the colour.
struct PALETEVENTDATA {
    HWND window;
    void (*callback)(PALETEVENTDATA* record);
    int32_t index;
    RGBColor colour;
    void* user;
};
// Runs a picker sheet (a window of "VRKNib_Palette" whose grid pane the caller has set up) at the mouse, kept inside
// the usable screen, with the prompt in the status bar: Escape closes it without a choice (-1); otherwise the
// sheet's result. The grid's procedures are removed and the sheet disposed of.
int Palette_RunPickerSheet(HWND sheet, plat::Control* grid, int width, int height, const char* prompt);
int Palette_Display(HWND owner, int large, const PALETTEENTRY* palette, int current, unsigned char attach,
                    void (*hover)(PALETEVENTDATA*));
// The cells of the picker while one is shown, with their colours and their places on the screen (an observation
// point, for what watches the program); none otherwise.
struct PaletteCellPlace {
    int index;
    RGBColor colour;
    int left, top, right, bottom;
};
std::vector<PaletteCellPlace> Palette_ShownPickerCells();
// The cell of a window point in a grid of cells of size `cell` (10 small, 21 large) and border: the index or -1.
int Palette_CellAt(int x, int y, int large);
// Draws the 16 x 16 grid of the current palette into a context at (left, top), the current index under the focus
// frame.
namespace plat { struct Context; }
void Palette_DrawPalette(plat::Context* context, int left, int top, int large, int current);

// The palette editor (the shell's palette command); answers the "apply immediately" setting at closing.
int Pal_DialogMain();
// The colour-usage report in the notebook and on the clipboard.
void Pal_ScanProjectColors();
