/*
 * Builds the menus from which a building type is chosen, remembers the type shown by each
 * building-type button, and keeps the tag dictionaries in files and in documents. A button's type
 * is stored in its own menu, as an extra last item that is taken out while the menu is open and
 * put back afterwards. The dictionaries are arrays of fixed-size entries copied byte for byte
 * between memory, the file in the support folder and the document's chunk. When a document is
 * read, its face dictionary is compared with the user's, which is replaced only after a question
 * unless it is empty or cannot be read.
 */
#include "exchange/ifctags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "documents/byteorder.h"
#include "exchange/ifccatalog.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "platform/system.h"
#include "platform/text.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// The catalogue and the string table hand out Mac Roman while the menus, controls and alerts take
// UTF-8, so their texts pass through here. Null becomes an empty text.
std::string Utf8(const char* macRoman) { return plat::MacRomanToUtf8(macRoman ? macRoman : ""); }

// Appends the pair of items of a type: its description, and its IFC name shown while Option is held.
void AppendTypePair(plat::Menu* menu, int32_t type)
{
    const bool usable = !BO2IsBuildingTypeRepresentationNotAMesh(type);
    const int head = plat::AppendMenuItem(menu, Utf8(BO2GetLocalizedBuildingTypeDescription(type)) + " ~", 0);
    // Both items of the pair carry the same number, so the choice is the same whether or not
    // Option is held.
    plat::SetMenuItemProperty(menu, head, kPropIFCType, type);
    plat::SetMenuItemHelp(menu, head, Utf8(BO2GetBuildingTypeName(type)));
    plat::EnableMenuItem(menu, head, usable);
    const int alternate = plat::AppendMenuItem(menu, Utf8(BO2GetBuildingTypeName(type)), 0);
    plat::SetMenuItemProperty(menu, alternate, kPropIFCType, type);
    plat::SetMenuItemAlternate(menu, alternate, plat::kModOption);
    plat::EnableMenuItem(menu, alternate, usable);
}

bool HasExtraItem(const plat::Menu* menu, int32_t* type)
{
    const int n = plat::MenuItemCount(menu);
    // Only the last item is examined, so the extra item must stay at the end: anything appended
    // after it would hide it. The count test keeps an empty menu from being asked for item -1.
    return n > 0 && plat::GetMenuItemProperty(menu, n - 1, kPropIFCExtra, type);
}

// The dictionary's file, from the bundle's key; empty without the key.
std::string DictionaryPath(int which)
{
    std::string name;
    // Any value of which other than 1 selects the face types.
    if (!plat::BundleInfoString(which == 1 ? "ObjectTypes" : "FaceTypes", name) || name.empty())
        return std::string();
    if (name.size() > 39)
        name.resize(39);
    return plat::SupportFolder() + "/" + plat::SanitizeFileName(name);
}

IFCTAG Tag(const char* text)
{
    // Every byte after the name starts as zero. Entries are written to file and compared whole, so
    // leftover bytes would make equal names look different.
    IFCTAG t{};
    std::snprintf(t.szName, sizeof t.szName, "%s", text);
    return t;
}

}  // namespace

// A menu passed in is emptied and refilled in place, so its pointer stays good for whoever holds
// it. With null a new one is made, and null comes back if that fails. The undefined type comes
// first, followed by one submenu for each category that is shown.
plat::Menu* IFC_BuildIFCmenu(plat::Menu* menu, int32_t control)
{
    if (menu)
        plat::DeleteMenuItems(menu, 0, -1);
    else
        menu = plat::NewMenu();
    if (!menu)
        return nullptr;
    plat::SetMenuId(menu, kIFCMenuId);
    AppendTypePair(menu, BO2GetDefaultBuildingType());
    for (int category = 0; category < BO2GetBuildingCategoriesCount(); ++category) {
        if (!BO2ShouldDisplayBuildingCategoryWithIndex(category))
            continue;
        const int rows = BO2GetBuildingCategoryTypesCount(category);
        // Goes from the category to its first number and from there to a row: category 1 starts
        // with -2, which is row 19, and with 11 rows the loop below covers rows 19 to 29.
        const int first = BO2GetBuildingIndexForType(*BO2GetBuildingCategoryFirstType(category));
        plat::Menu* sub = nullptr;
        int item = -1;
        for (int r = first; r < first + rows; ++r) {
            const int32_t type = BO2GetBuildingTypeForIndex(r);
            // The heading is the first row of its category, so the submenu and the item it hangs
            // from exist before the first type arrives.
            if (type < 0) {
                sub = plat::NewMenu();
                plat::SetMenuId(sub, kIFCSubmenuId);
                item = plat::AppendMenuItem(menu, Utf8(BO2GetLocalizedBuildingTypeDescription(type)), 0);
                continue;
            }
            if (!sub)
                continue;
            AppendTypePair(sub, type);
            // The value goes on the submenu's first item, which exists only after the first pair
            // has been appended. Later passes write the same value again.
            plat::SetMenuItemProperty(sub, 0, kPropIFCControl, control);
        }
        if (sub) {
            plat::UpdateMenuAlternates(sub, 0);
            plat::SetMenuItemSubmenuOwned(menu, item, sub);
        }
    }
    plat::UpdateMenuAlternates(menu, 0);
    return menu;
}

// Gives the type of the item it removes. Without a menu or an extra item it answers 1 and changes
// nothing.
int32_t IFC_RemoveLastIFCtypeFromMenu(plat::Menu* menu)
{
    int32_t type = 0;
    if (!menu || !HasExtraItem(menu, &type))
        return 1;
    plat::DeleteMenuItems(menu, plat::MenuItemCount(menu) - 1, 1);
    return type;
}

void IFC_AppendIFCtypeToMenu(plat::Menu* menu, int32_t type)
{
    if (!menu)
        return;
    // Taking out the older extra item first keeps at most one in the menu, in last place, where
    // HasExtraItem looks for it.
    IFC_RemoveLastIFCtypeFromMenu(menu);
    std::string text = BO2GetLocalizedBuildingTypeDescription(type);
    // Cut while the text is still Mac Roman, with one byte for each character. After the
    // conversion to UTF-8 the same cut could split an accented letter.
    if (text.size() > 99)
        text.resize(99);
    const int item = plat::AppendMenuItem(menu, Utf8(text.c_str()), 0);
    plat::SetMenuItemProperty(menu, item, kPropIFCExtra, type);
}

int32_t IFC_GetLastIFCtypeFromMenu(const plat::Menu* menu)
{
    int32_t type = 0;
    return menu && HasExtraItem(menu, &type) ? type : BO2GetDefaultBuildingType();
}

namespace {

// The menus of the building-type buttons; each lives until its button is forgotten (else as long as the run, as
// the buttons' windows may).
std::map<plat::Control*, plat::Menu*>& comboMenus()
{
    static std::map<plat::Control*, plat::Menu*> menus;
    return menus;
}

plat::Menu* comboMenu(plat::Control* control)
{
    // A reference into the map, so the menu built below is stored at once. If building fails the
    // entry stays null, and the next call tries again.
    plat::Menu*& m = comboMenus()[control];
    if (!m)
        m = IFC_BuildIFCmenu(nullptr, 0);
    return m;
}

}  // namespace

// Keeps the button's text and the type stored in its menu in step. Gives the number of items in
// the menu, or 0 without a control or menu.
int IFC_AppendIFCtypeToCombo(plat::Control* control, int32_t type)
{
    plat::Menu* menu = control ? comboMenu(control) : nullptr;
    if (!menu)
        return 0;
    IFC_AppendIFCtypeToMenu(menu, type);
    plat::SetControlText(control, Utf8(BO2GetLocalizedBuildingTypeDescription(type)));
    return plat::MenuItemCount(menu);
}

int32_t IFC_ChooseIFCtypeFromCombo(plat::Control* control)
{
    plat::Menu* menu = control ? comboMenu(control) : nullptr;
    if (!menu)
        return -1;
    // The extra item is what the button shows: it is not offered in the menu.
    int32_t kept = 0;
    const bool hadExtra = HasExtraItem(menu, &kept);
    if (hadExtra)
        IFC_RemoveLastIFCtypeFromMenu(menu);
    const plat::Rect b = plat::GetControlBounds(control);
    const plat::Rect w = plat::GetWindowContentBounds(plat::GetControlWindow(control));
    // The control's bounds are relative to the window's content, so its origin is added to open
    // the menu under the button's lower left corner: content at 200, 100 and a button with left 20
    // and bottom 45 give 220, 145.
    const int item = plat::PopUpMenuObjectAt(menu, w.left + b.left, w.top + b.bottom);
    const int sub = plat::PopUpMenuLastSubmenuItem();
    int32_t type = -1;
    if (item >= 0) {
        // For a choice in a submenu, item is the position of the category in the main menu and sub
        // the position inside its submenu. Otherwise item alone is the choice, as with the
        // undefined type at the top.
        plat::Menu* from = sub >= 0 ? plat::MenuItemSubmenu(menu, item) : menu;
        const int at = sub >= 0 ? sub : item;
        if (!from || !plat::GetMenuItemProperty(from, at, kPropIFCType, &type))
            type = -1;
    }
    // The undefined type, 0, is a real choice, so only negative values mean that nothing was
    // chosen. In that case the previous extra item is put back, and the button's text needs no
    // change because it was never touched.
    if (type >= 0)
        IFC_AppendIFCtypeToCombo(control, type);
    else if (hadExtra)
        IFC_AppendIFCtypeToMenu(menu, kept);
    return type;
}

int32_t IFC_GetIFCtypeOfCombo(plat::Control* control)
{
    // Searches without creating an entry, so asking about a button that has no menu yet gives the
    // default type and builds nothing.
    const auto it = comboMenus().find(control);
    return IFC_GetLastIFCtypeFromMenu(it == comboMenus().end() ? nullptr : it->second);
}

void IFC_ClearIFCtypeOfCombo(plat::Control* control)
{
    // The menu itself stays for the next use. Only the stored type goes, after which
    // IFC_GetIFCtypeOfCombo gives the default type.
    const auto it = comboMenus().find(control);
    if (it != comboMenus().end())
        IFC_RemoveLastIFCtypeFromMenu(it->second);
    if (control)
        plat::SetControlText(control, "");
}

void IFC_ForgetCombo(plat::Control* control)
{
    const auto it = comboMenus().find(control);
    if (it == comboMenus().end())
        return;
    // The map holds bare pointers, so erasing the entry alone would leave the menu allocated. The
    // entry must go too: a later control created at the same address would otherwise find the
    // disposed menu.
    plat::DisposeMenu(it->second);
    comboMenus().erase(it);
}

// Answers 1 with a filled list. A file that cannot be read or is shorter than one entry gives 0,
// an empty list and a count of 0. An installation without the key still gets one placeholder
// entry, so its count is 1.
int IFC_GetTagListAndCount(int* count, IFCTAGDICT* dictionary, int which)
{
    dictionary->clear();
    *count = 0;
    const std::string path = DictionaryPath(which);
    if (path.empty()) {
        dictionary->push_back(Tag("No Type yet"));
        *count = 1;
        return 1;
    }
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, bytes, &err) || bytes.size() < sizeof(IFCTAG))
        return 0;
    const size_t n = bytes.size() / sizeof(IFCTAG);   // a partial last entry is not read
    dictionary->resize(n);
    std::memcpy(dictionary->data(), bytes.data(), n * sizeof(IFCTAG));
    // Ends each name within its 40 bytes, whatever the file held, at the cost of the last byte of
    // a name that fills them all.
    for (IFCTAG& t : *dictionary)
        t.szName[39] = 0;
    *count = int(n);
    return 1;
}

int IFC_SaveTagDictionary(const IFCTAGDICT& dictionary, int which)
{
    const std::string path = DictionaryPath(which);
    if (path.empty())
        return 1;  // no file for it in this installation: nothing to write, nothing failed
    int16_t err = 0;
    // Written beside and renamed over the file: a failed write keeps the older file whole, and the user is told.
    if (!plat::WriteFileSafely(path, dictionary.data(), dictionary.size() * sizeof(IFCTAG), &err)) {
        UTIL_FileNotSaved(path, err, true);
        return 0;
    }
    FSRef ref;
    UTIL_SetFSRef(&ref, path);
    // Set once the file is in place. A save puts a newly written file there, so the codes are
    // given again each time.
    SetCreatorAndFileType(&ref, plat::FourCC("XCEL"), plat::FourCC("TEXT"));
    return 1;
}

// Appends to the menu without emptying it. For the face types a fixed item goes first, so in a
// menu that was empty the dictionary entry i is item i + 1.
plat::Menu* IFC_TagDictionaryBuildMenu(plat::Menu* menu, int which)
{
    if (!menu)
        return nullptr;
    IFCTAGDICT dictionary;
    int count = 0;
    IFC_GetTagListAndCount(&count, &dictionary, which);
    if (which == 2)
        plat::AppendMenuItem(menu, "000- No Type", 0);
    // A name may fill its 40 bytes without an end.
    for (const IFCTAG& t : dictionary)
        plat::AppendMenuItem(menu, IFC_TagNameUtf8(t), 0);
    return menu;
}

void IFC_QuickSortTypeDictionary(IFCTAGDICT& dictionary, int first, int last)
{
    // Both ends are included, hence the + 1 for the sort below: 0 and 2 sort three entries. A
    // range outside the dictionary, or one with fewer than two entries, is left as it is. Entries
    // that compare equal may change places.
    if (first < 0 || last >= int(dictionary.size()) || first >= last)
        return;
    // Texts compare as the desktop orders them for people (case and accents second).
    std::sort(dictionary.begin() + first, dictionary.begin() + last + 1, [](const IFCTAG& a, const IFCTAG& b) {
        return plat::CompareTextForPeople(IFC_TagNameUtf8(a), IFC_TagNameUtf8(b)) < 0;
    });
}

std::string IFC_TagNameUtf8(const IFCTAG& tag) { return plat::StoredFieldToUtf8(tag.szName); }

IFCTAG IFC_TagFromText(const char* text)
{
    std::string s(text ? text : "");
    if (s.size() > 500)
        s.resize(500);
    // Spaces are trimmed before the cut to 39 bytes, so leading ones use up none of the name's
    // room: "  Oak " gives "Oak". A text of nothing but spaces finds no beginning and becomes an
    // empty name, as null does.
    const size_t begin = s.find_first_not_of(' ');
    const size_t end = s.find_last_not_of(' ');
    s = begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
    return Tag(plat::CutStoredName(s, 39).c_str());
}

// The chunk holds the count, the size in bytes, both big-endian, and then the raw entries. An
// empty dictionary is the count alone, 4 bytes, which IFC_ReadFaceTypesChunk accepts and ignores.
std::vector<uint8_t> IFC_FaceTypesChunk()
{
    IFCTAGDICT dictionary;
    int count = 0;
    IFC_GetTagListAndCount(&count, &dictionary, 2);
    std::vector<uint8_t> out(4);
    Endian_PutBE32(out.data(), uint32_t(count));
    if (count == 0)
        return out;
    const uint32_t size = uint32_t(dictionary.size() * sizeof(IFCTAG));
    out.resize(8 + size);
    Endian_PutBE32(out.data() + 4, size);
    std::memcpy(out.data() + 8, dictionary.data(), size);
    return out;
}

namespace {
// A word about the document's tag dictionary over the main window (texts in Mac Roman): the first button does what
// it names, the second (the default, and Escape) leaves things as they are. Answers the button's number.
int askAboutTags(plat::AlertKind kind, const char* message, const char* explanation, const char* first,
                 const char* second)
{
    plat::AlertSpec alert;
    alert.kind = kind;
    alert.message = plat::MacRomanToUtf8(message);
    alert.explanation = plat::MacRomanToUtf8(explanation);
    alert.buttons = {plat::MacRomanToUtf8(first), plat::MacRomanToUtf8(second)};
    alert.defaultButton = 2;
    alert.cancelButton = 2;
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    return plat::RunAlert(alert);
}
}  // namespace

void IFC_ReadFaceTypesChunk(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4)
        return;
    const uint32_t stored = Endian_GetBE32(payload);
    if (stored == 0 || length < 8)
        return;
    const uint32_t size = Endian_GetBE32(payload + 4);
    // Checks both lengths before memory is taken for the entries. Dividing the size avoids a
    // product that could overflow, and length - 8 cannot wrap because shorter chunks have already
    // returned. With a length of 88, the size may be 80 at most. Bytes beyond the stored entries
    // are ignored.
    if (size / sizeof(IFCTAG) < stored || length - 8 < size)
        return;
    IFCTAGDICT theirs(stored);
    std::memcpy(theirs.data(), payload + 8, stored * sizeof(IFCTAG));
    // The user's entries get the same ending when read, so the last byte of a name cannot make the
    // comparison below fail.
    for (IFCTAG& t : theirs)
        t.szName[39] = 0;
    IFCTAGDICT ours;
    int count = 0;
    IFC_GetTagListAndCount(&count, &ours, 2);
    // With no entries of the user's own there is nothing to lose, so the document's are saved
    // without asking. The first button of the note only opens the folder.
    if (count == 0) {
        IFC_SaveTagDictionary(theirs, 2);
        if (askAboutTags(plat::AlertKind::Note, LS(915), LS(3906), LS(3905), LS(61)) == 1)
            plat::OpenURL("file://" + plat::SupportFolder());
        return;
    }
    if (uint32_t(count) == stored) {
        // The bytes are compared in order, so the same names in a different order count as
        // different. The user is told, and neither dictionary is changed.
        if (std::memcmp(ours.data(), theirs.data(), stored * sizeof(IFCTAG)) != 0)
            MessageBox(hwndMain, LS(916), LS(7), 1313);
        return;
    }
    // Reached only when the counts differ. They are put into the question so the user can see
    // which dictionary is longer, and agreeing replaces the whole file, with no merging of
    // entries.
    char counts[2][16];
    std::snprintf(counts[0], sizeof counts[0], "%u", stored);
    std::snprintf(counts[1], sizeof counts[1], "%d", count);
    // The first button replaces the user's own dictionary: it says so, and Return and Escape keep theirs.
    if (askAboutTags(plat::AlertKind::Caution, LS(3903), _ParamText(LS(917), counts[0], counts[1]), LS(3904),
                     LS(62)) == 1)
        IFC_SaveTagDictionary(theirs, 2);
}
