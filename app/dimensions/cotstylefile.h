// Named dimension styles: one list of library styles (the user's, kept in the preferences and in ".sty" style files)
// and document styles (saved in the document's "STYL" chunk), its upkeep, and the two stored forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dimensions/cotstyle.h"
#include "platform/events.h"
#include "windowing/window.h"

constexpr int kDimStyleStoredSize = 1004;
constexpr int kDimStyleNameSize = 40;

struct DimStyle {
    int32_t iSize;                  // 1004
    char szName[kDimStyleNameSize];  // at most 39 characters
    uint8_t keep;                   // 1 library style, 0 document style
    uint8_t reserved[3];
    CDS style;                      // owns its text
};
static_assert(offsetof(DimStyle, style) == 48 && sizeof(DimStyle) % 8 == 0);

extern DimStyle* pDimStyle;
extern int iNbStyle;
extern int iNumCurDimStyle;

// The stored record (big-endian; the text slot at 112 is 1 when a text follows) and back (the text is not read:
// the record's text is null afterwards).
void DimStyle_ToStored(const DimStyle* style, uint8_t stored[kDimStyleStoredSize]);
void DimStyle_FromStored(DimStyle* style, const uint8_t stored[kDimStyleStoredSize]);

// Appends a record: the name (cut to 39 characters), the keep flag and a copy of the style with its own text.
int CotationStyle_Append(const char* name, uint8_t keep, const CDS* style);
void CotationStyle_RemoveAt(int index);
void CotationStyle_FreeAll();

void CotationStyle_DeleteAliases();
void CotationStyle_PurgeDocumentStyles();

// The "STYL" payload: count, then per document style its record and, when it has a text, the text's length with
// its NUL and the text. The reader appends the styles (keep flags as stored) and removes duplicates; false when
// the payload is damaged (nothing is added then).
bool CotationStyle_NatifLoadBytes(const uint8_t* payload, size_t length);
void CotationStyle_NatifSaveBytes(std::vector<uint8_t>& payload);

// Style files: "DSTY", two version numbers, the count, then per style its record, the text length without NUL
// (-1: no text) and the text. Load appends every style as a library style; a damaged file adds nothing.
bool CotationStyle_SaveBytes(const DimStyle* styles, int count, std::vector<uint8_t>& out);
bool CotationStyle_LoadBytes(const uint8_t* data, size_t size, std::vector<DimStyle>& styles);
bool CotationStyle_SaveAs(const std::string& path, const DimStyle* styles, int count);
bool CotationStyle_Load(const std::string& path);
// Appends the styles of every ".sty" file of the support folder, then removes duplicates.
bool CotationStyle_ReloadStyles();
// The document styles of another native document (its "STYL" chunk); false when it has none or cannot be read.
bool CotationStyle_MergeFromPath(const std::string& path);

// The library styles in the preferences: "DimStyles n" (the 1004-byte record in host order) and, for a style with
// a text, "DimStyles Tn" (the text with its NUL), numbered from 0 without gaps. A record of another size is
// passed over; reading stops at the first missing number.
void CotationStyle_LoadPrefs(const std::function<std::optional<std::vector<uint8_t>>(const std::string&)>& get);
// The records to write, in order: (key, bytes), an empty value for a key to remove; keys of former styles beyond
// them are to be removed too.
std::vector<std::pair<std::string, std::vector<uint8_t>>> CotationStyle_PrefsRecords();

// What the new-style dialog does with its fields: the name typed (cut to 39 characters, blanks trimmed at both
// ends) and the library check box; the palette's settings (mixed fields reset) become the style. The index of the
// new style, or -1 after a beep when the name is empty or another style has it (letter case aside).
int CotationStyle_NewFromPalette(const char* typed, uint8_t keep);
// The trimmed name of a typed text (at most 39 characters).
std::string CotationStyle_TrimmedName(const char* typed);
// A style's name as the user reads it (UTF-8): as written, or an older file's Mac Roman.
std::string CotationStyle_NameUtf8(int index);
// The index of the first style of that name (letter case aside), or -1.
int CotationStyle_FindName(const std::string& name);
// The edit dialog's operations on the style at `index`: its name and kind; the palette's settings; all to the
// library. 0 when the index names no style or the name is empty.
int CotationStyle_Rename(int index, const char* typed, uint8_t keep);
int CotationStyle_Redefine(int index, const char* typed, uint8_t keep);
void CotationStyle_AllToLibrary();

// ---- The user's side (cotstyledlg.cpp).
// The new-style dialog (its name and whether it goes to the library) and the edit dialog of the list (rename,
// redefine, delete, all to the library, save as and load style files; Cancel gives back the list as it was).
void CotationStyle_New_DialogMain(HWND parent);
void CotationStyle_Edit_DialogMain(HWND parent);
// Takes the document styles of another document chosen by the user; false when cancelled or it has none.
bool CotationStyle_Merge();
// The palette's style pop-up: filled anew from the list, made to show the first style equal to the palette's
// settings (texts aside), or a style picked in it (position in the pop-up) shown in the palette.
void CotationStyle_RebuildCombos();
// The items of a style pop-up, top to bottom: their texts ("-" a separator), the style index each stands for (-1
// none) and the command of the item (0 none); and the pop-ups' notifications of command 615 (109 an item chosen,
// 1-based; 110 refill; 113 show the style of that index).
struct STYLEMENUITEM {
    std::string text;
    int64_t data;
    uint32_t command;
};
std::vector<STYLEMENUITEM> CotationStyle_MenuLayout();
struct CTRLNOTIFY;
bool CotationStyle_ComboNotify(const CTRLNOTIFY& notification);
void CotationStyle_MatchCurrentStyleInCombos();
void CotationStyle_PickInPalette(int position);
// Selection by style: the criteria bits (1 type, 2 font name, 4 text size, 8 text colours, 0x10 fill colour,
// 0x20 text contained, 0x40 hatch pattern; 0x10000000 the whole style), whether a dimension's style passes them
// against the palette's, the command (toggle: Shift held; the number of dimensions that passed) and its dialog.
extern uint32_t iStyleSelectCriteria;
bool CotationStyle_Matches(const CDS& palette, const CDS& dimension, uint32_t criteria);
int CotationStyle_SelectFromStyle(bool toggle);
void CotationStyle_Edit_SelectFromStyle();
// The palette's text in a large field with the wild-card menu, as a sheet of the palette (parent): 1 after OK (the
// palette's text replaced), else 2. Its first fill (the palette's text, the keyboard in the field; answers 1) and
// its handler.
int Cotation_EnlargedTextDialogMain(HWND parent);
int Cotation_EnlargedTextOnInitDialog(HWND dialog, HWND window);
plat::OSStatus Cotation_EnlargedTextWndProc(plat::HandlerCall* call, plat::Event& e, void* dialog);
// The menu of the wild cards and the document's variables at a global point: the chosen one replaces the field's
// selection. A wild card's item gives its text up to its first "-" (all of it without one), a variable's its name
// whole, each at most 99 characters.
namespace plat { struct Control; }
void Cotation_WildCardMenu(plat::Control* field, int x, int y);
std::string Cotation_WildCardOfItem(const std::string& item);
