// The IFC building-type menu and the tag dictionaries.
//
// The menu is built from the catalogue: the default type on top, then one submenu per shown category. Each type
// is a pair of items, its description and, while Option is held, its IFC name; both carry the type number under
// the property 'IFCT'. A control shows its current type through an extra item at the end of the top menu (property
// 'ILST'), which these functions add, replace and read.
//
// The tag dictionaries are the user's own lists of type tags, one for objects (1) and one for faces (2): each a
// file of 40-byte entries in the support folder, named by a key of the bundle's information dictionary. Documents
// carry the face-type dictionary, which is reconciled with the local file when they are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/windows.h"

constexpr uint32_t kPropIFCType = plat::FourCC("IFCT");
constexpr uint32_t kPropIFCControl = plat::FourCC("ICTL");
constexpr uint32_t kPropIFCExtra = plat::FourCC("ILST");
constexpr int kIFCMenuId = -300;
constexpr int kIFCSubmenuId = 314;

// Empties the menu (or makes one) and fills it; `control` is a number the caller knows its control by, kept on item
// 0 of every submenu. The menu is returned.
plat::Menu* IFC_BuildIFCmenu(plat::Menu* menu, int32_t control);
// Replaces the extra item by one for the type (its description).
void IFC_AppendIFCtypeToMenu(plat::Menu* menu, int32_t type);
// Removes the extra item and answers its type; 1 when the menu has none (nothing removed).
int32_t IFC_RemoveLastIFCtypeFromMenu(plat::Menu* menu);
// The type of the extra item; the default type when there is none.
int32_t IFC_GetLastIFCtypeFromMenu(const plat::Menu* menu);

// A building-type pop-up: a button that pops the IFC menu (kept per button) up and shows the type in force.
// Appends the extra item for the type to the button's menu (made when it has none), titles the button with the
// type's description and answers the menu's item count (the extra item's position).
int IFC_AppendIFCtypeToCombo(plat::Control* control, int32_t type);
// Pops the button's menu up under it: the type chosen (then appended as above), or -1 when nothing was chosen.
int32_t IFC_ChooseIFCtypeFromCombo(plat::Control* control);
// The type in force on the button (its menu's extra item), the default type when it has none.
int32_t IFC_GetIFCtypeOfCombo(plat::Control* control);
// The button shows no type (its menu's extra item removed, an empty title).
void IFC_ClearIFCtypeOfCombo(plat::Control* control);
// The button is going away (its dialog is disposed of): its menu is disposed of too.
void IFC_ForgetCombo(plat::Control* control);

// One tag: a text of at most 39 characters, terminated.
struct IFCTAG {
    char szName[40];
};
static_assert(sizeof(IFCTAG) == 40, "a tag is 40 bytes");
using IFCTAGDICT = std::vector<IFCTAG>;

// Loads dictionary 1 (object types) or 2 (face types): 1 with the entries; 0, no entries, when its file is missing
// or empty. Without its key in the bundle, the one entry "No Type yet".
int IFC_GetTagListAndCount(int* count, IFCTAGDICT* dictionary, int which);
// Writes the dictionary's file: 1 when written (or, without the key, when there is no file to write); 0 when the file
// could not be written, which the user is told (the older file is kept).
int IFC_SaveTagDictionary(const IFCTAGDICT& dictionary, int which);
// Appends the dictionary's entries to the menu (the face types after "000- No Type").
plat::Menu* IFC_TagDictionaryBuildMenu(plat::Menu* menu, int which);
// Sorts the entries first to last (indexes) in ascending order.
void IFC_QuickSortTypeDictionary(IFCTAGDICT& dictionary, int first, int last);
// A tag as typed (UTF-8): surrounding blanks dropped, cut to 39 bytes between two letters; and a tag's name as the
// user reads it (a dictionary's older Mac Roman name read as its letters).
IFCTAG IFC_TagFromText(const char* text);
std::string IFC_TagNameUtf8(const IFCTAG& tag);
// Inserts "New Type" before or after the selected entry (0-based; -1 none) and answers where it went: at the end
// when nothing is selected or after the last entry.
int IFC_InsertType(IFCTAGDICT& dictionary, int selected, bool before);
// The editor of dictionary 1 or 2, modal, centred on the parent: it starts from the dictionary's file, locked; OK
// writes the file (1; a failed write is reported and the editor stays open), Cancel and the close box leave it as it
// was (0).
int IFC_TagDictionaryManager(plat::Window* parent, int which);

// The document chunk "FTYP": the face-type dictionary's count, then (when not 0) its byte size and its entries.
std::vector<uint8_t> IFC_FaceTypesChunk();
// Reconciles the face types a document carries with the local dictionary (asking the user where they differ).
void IFC_ReadFaceTypesChunk(const uint8_t* payload, uint32_t length);
