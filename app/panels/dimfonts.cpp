/*
 * Keeps the list of fonts offered for dimensions, stores it as a property list, and runs the panel
 * that edits it. Outside the panel the list normally ends with an empty entry;
 * CotationFonts_InitPanel removes it and sets panelShown, and CotationFonts_LeavePanel puts it
 * back, so the two calls belong in pairs. In between, CotationFonts_OnCommand and
 * CotationFonts_OnWheel change the record and then refresh the controls from it, so the record and
 * not the window holds the state. The exception is the custom sample text, which lives in the edit
 * box until it is read back.
 */
#include "panels/dimfonts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "dimensions/cotstyle.h"
#include "model/layer.h"
#include "model/model.h"
#include "platform/controlstyle.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "windowing/dialog.h"
#include "windowing/sound.h"

DIMFONTS* pDimFontData = nullptr;

namespace {

// Case does not count, so "arial" and "Arial" are one font wherever names are looked up.
bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Adds the empty entry only if the list does not end with one, so repeated calls do not pile them
// up.
void endWithEmptyEntry(DIMFONTS* r) {
    if (r->fonts.empty() || !r->fonts.back().name.empty()) r->fonts.push_back(DIMFONTENTRY{});
}

// Each source character is looked at once, so the ampersand of an entity just written is not
// escaped again. Quotes can stay as they are in element text.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Works in a single pass, so an escaped ampersand followed by "lt;" gives the text "&lt;" and not
// "<". An ampersand that begins none of the five entities is copied unchanged.
std::string unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            static const std::pair<const char*, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool done = false;
            for (auto [e, c] : entities)
                if (s.compare(i, std::strlen(e), e) == 0) {
                    out += c;
                    // One less than the entity's length, as the loop's own increment steps over
                    // the last character.
                    i += std::strlen(e) - 1;
                    done = true;
                    break;
                }
            if (done) continue;
        }
        out += s[i];
    }
    return out;
}

ControlRef ctl(HWND w, const char* s) { return GrabCRef(w, plat::FourCCFromText(s), 0); }

void applySample(DIMFONTS* r, HWND w) {
    ControlRef e = ctl(w, "EDIT");
    if (!e) return;
    plat::SetControlFont(e, r->sampleFont, r->sampleSize);
    plat::SetControlWholeTextColour(e, r->sampleColour.red, r->sampleColour.green, r->sampleColour.blue);
    Static_SetIntCtl(ctl(w, "FHei"), r->sampleSize, false, 0);
}

// The text goes in first, so that the font, size and colour are applied to the new text.
void setSampleText(DIMFONTS* r, HWND w, const std::string& text) {
    if (ControlRef e = ctl(w, "EDIT")) plat::SetControlText(e, text);
    applySample(r, w);
}

// Refills both lists and the popup from the record. CotationFonts_OnCommand uses row numbers as
// indexes into systemFonts and fonts, so rows must stay in the order of those vectors, and no
// empty name may precede others while the panel is shown, since its row is left out.
void rebuildLists(DIMFONTS* r, HWND w) {
    if (ControlRef sys = ctl(w, "LSys")) {
        while (plat::ListRowCount(sys) > 0) plat::ListDeleteRow(sys, 0);
        for (const std::string& f : r->systemFonts)
            plat::ListInsertRow(sys, -1, {(CotationFonts_IsInDimFontMenu(f.c_str(), r) > 0 ? "\xE2\x9C\x93 " : "  ") + f});
    }
    if (ControlRef dim = ctl(w, "LDim")) {
        while (plat::ListRowCount(dim) > 0) plat::ListDeleteRow(dim, 0);
        for (const DIMFONTENTRY& e : r->fonts)
            if (!e.name.empty() || !r->panelShown) plat::ListInsertRow(dim, -1, {e.name + (e.kept ? "  \xF0\x9F\x94\x92" : "")});
    }
    if (ControlRef menu = ctl(w, "DFnt")) {
        plat::RemovePopupItems(menu, 0, -1);
        for (const DIMFONTENTRY& e : r->fonts) plat::AddPopupItem(menu, e.name);
    }
}

// 5 is the smallest sample size and there is no upper limit: from 5, a step down stays at 5.
void changeSize(DIMFONTS* r, HWND w, int size) {
    r->sampleSize = std::max(5, size);
    plat::SetKeyboardFocus(w, nullptr);
    applySample(r, w);
}

}  // namespace

// The caller owns the new record and releases it with CotationFonts_Free. The list starts with one
// font and the empty end entry.
void CotationFonts_Init(DIMFONTS** out) {
    auto* r = new DIMFONTS;
    r->systemFonts = plat::InstalledFontFamilies();
    r->fonts = {DIMFONTENTRY{"Arial", 0}, DIMFONTENTRY{}};
    *out = r;
}

// The pointer passed in must not be null, but the record it points to may be.
void CotationFonts_Free(DIMFONTS** record) {
    delete *record;
    *record = nullptr;
}

// Each entry becomes two sibling elements, the name and then its kept flag as a boolean;
// CotationFonts_ParsePlist relies on this alternation.
std::string CotationFonts_PlistText(const DIMFONTS* r) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<array>\n";
    for (const DIMFONTENTRY& e : r->fonts)
        s += "\t<string>" + escaped(e.name) + "</string>\n\t<" + (e.kept ? "true" : "false") + "/>\n";
    return s + "</array>\n</plist>\n";
}

// Collects the elements between the first array tag and the last closing one, then reads them as
// pairs of name and flag. Text between elements is ignored, and any tag other than a string or a
// boolean rejects the whole text. On failure out may already be cleared or partly filled, so
// callers should pass a scratch vector, as CotationFonts_LoadDimFonts does.
bool CotationFonts_ParsePlist(const std::string& text, std::vector<DIMFONTENTRY>* out) {
    const size_t open = text.find("<array>"), close = text.rfind("</array>");
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    // The elements in order: strings and booleans (an empty string may be written <string/>).
    struct Element {
        bool isString;
        std::string text;
        bool value;
    };
    std::vector<Element> elements;
    // 7 is the length of the opening array tag; the 9 further down is that of the closing string
    // tag.
    size_t at = open + 7;
    while (at < close) {
        const size_t lt = text.find('<', at);
        if (lt == std::string::npos || lt >= close) break;
        const size_t gt = text.find('>', lt);
        if (gt == std::string::npos) return false;
        const std::string tag = text.substr(lt + 1, gt - lt - 1);
        if (tag == "string") {
            const size_t end = text.find("</string>", gt);
            if (end == std::string::npos) return false;
            elements.push_back({true, unescaped(text.substr(gt + 1, end - gt - 1)), false});
            at = end + 9;
        } else if (tag == "string/") {
            elements.push_back({true, "", false});
            at = gt + 1;
        } else if (tag == "true/" || tag == "false/") {
            elements.push_back({false, "", tag == "true/"});
            at = gt + 1;
        } else {
            return false;  // another kind of element: not a list of dimension fonts
        }
    }
    out->clear();
    // A last name without a flag is dropped silently, while a pair of the wrong kinds makes the
    // parse fail.
    for (size_t i = 0; i + 1 < elements.size(); i += 2) {
        if (!elements[i].isString || elements[i + 1].isString) return false;
        out->push_back(DIMFONTENTRY{elements[i].text.substr(0, 255), uint8_t(elements[i + 1].value ? 1 : 0)});
    }
    return true;
}

// Returns 1 only when a list was read and parsed; on every other path the record keeps the fonts
// it had.
int CotationFonts_LoadDimFonts(DIMFONTS* r, int fromBundle) {
    if (!r) return 0;
    std::string path;
    if (fromBundle) {
        path = plat::BundleResourcePath("DimFonts.plist");
    } else {
        const std::string folder = plat::SupportFolder();
        if (folder.empty()) return 0;
        path = folder + "/DimFonts.plist";
    }
    if (path.empty()) return 0;
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, bytes, &err)) return 0;
    std::vector<DIMFONTENTRY> fonts;
    if (!CotationFonts_ParsePlist(std::string(bytes.begin(), bytes.end()), &fonts)) return 0;
    r->fonts = std::move(fonts);
    return 1;
}

// Can be called while the panel is open: the empty end entry is added to a copy, so the record
// keeps the form the panel needs. If the folder cannot be made, the write fails and the result is
// 0.
int CotationFonts_SaveDimFonts(const DIMFONTS* r) {
    if (!r) return 0;
    const std::string folder = plat::SupportFolder();
    if (folder.empty()) return 0;
    if (!plat::IsFolder(folder)) plat::MakeFolder(folder);
    DIMFONTS copy = *r;
    endWithEmptyEntry(&copy);
    const std::string text = CotationFonts_PlistText(&copy);
    int16_t err = 0;
    return plat::WriteFileSafely(folder + "/DimFonts.plist", text.data(), text.size(), &err) ? 1 : 0;
}

// The result is a 1-based position, like a popup item's value, or -1 when absent, so callers test
// for greater than 0 and subtract 1 to get an index.
int CotationFonts_IsInDimFontMenu(const char* name, const DIMFONTS* r) {
    if (!r || !name) return -1;
    for (size_t i = 0; i < r->fonts.size(); ++i)
        if (sameName(r->fonts[i].name, name)) return int(i) + 1;
    return -1;
}

// Outside the panel the name goes before the empty end entry: with {"Arial", ""} it is inserted at
// index 1 and the empty entry stays last. In the panel it is appended. Duplicates are not checked
// here; callers look the name up first.
void CotationFonts_AddNameToDimFontMenu(const char* name, DIMFONTS* r) {
    if (!r || !name || !*name) return;
    size_t at = r->fonts.size();
    if (!r->panelShown && at > 0 && r->fonts.back().name.empty()) --at;
    r->fonts.insert(r->fonts.begin() + long(at), DIMFONTENTRY{name, 0});
}

// Starts at dimension first, with negative values taken as 0. The lookup sees names added earlier
// in the same loop, so a font shared by several dimensions is added once.
void CotationFonts_AddNameToDimFontMenuForLayer(DIMFONTS* r, const LAYER* layer, int first) {
    if (!r || !layer || !layer->pCotation) return;
    for (int i = std::max(first, 0); i < layer->iNbCotation; ++i) {
        E_FONT font{};
        Cotation_CotationToCDSForFont(&layer->pCotation[i], &font);
        // The stored name fills its 32 bytes when it is that long: no terminating zero then.
        const std::string name(font.szName, strnlen(font.szName, sizeof font.szName));
        if (!name.empty() && CotationFonts_IsInDimFontMenu(name.c_str(), r) <= 0)
            CotationFonts_AddNameToDimFontMenu(name.c_str(), r);
    }
}

void CotationFonts_AddNameToDimFontMenuForProject(DIMFONTS* r) {
    if (!r || !pLayer) return;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (pLayer[l]) CotationFonts_AddNameToDimFontMenuForLayer(r, pLayer[l]);
}

void CotationFonts_SwapSortObject(DIMFONTS* r, int a, int b) { std::swap(r->fonts[size_t(a)], r->fonts[size_t(b)]); }

// Entries before i sort below the pivot, whose final place is i. With Times, Arial, Courier the
// pivot is Courier: Arial swaps with Times, then Courier swaps with Times, giving Arial, Courier,
// Times. Whole entries move, so the kept flags stay with their names. An empty list arrives with
// last = -1 and returns at once.
void CotationFonts_SortDimFontMenu(DIMFONTS* r, int first, int last) {
    // Quicksort, partitioning around the last entry.
    if (!r || first >= last || first < 0 || last >= int(r->fonts.size())) return;
    const std::string pivot = r->fonts[size_t(last)].name;
    int i = first;
    for (int j = first; j < last; ++j)
        if (strcasecmp(r->fonts[size_t(j)].name.c_str(), pivot.c_str()) < 0) CotationFonts_SwapSortObject(r, i++, j);
    CotationFonts_SwapSortObject(r, i, last);
    CotationFonts_SortDimFontMenu(r, first, i - 1);
    CotationFonts_SortDimFontMenu(r, i + 1, last);
}

// The empty entry must go and panelShown must be set before rebuildLists runs, because that
// function and CotationFonts_AddNameToDimFontMenu choose their behaviour by the flag. The check
// box is the inverse of fontNameSample: checked means custom text.
void CotationFonts_InitPanel(DIMFONTS* r, HWND w) {
    if (!r || !w) return;
    if (r->systemFonts.empty()) r->systemFonts = plat::InstalledFontFamilies();
    if (!r->fonts.empty() && r->fonts.back().name.empty()) r->fonts.pop_back();
    r->panelShown = true;
    setSampleText(r, w, r->fontNameSample ? r->sampleFont : r->customText);
    rebuildLists(r, w);
    Button_SetCheckCtl(ctl(w, "Abcd"), r->fontNameSample ? 0 : 1);
    // The fonts of the project's dimensions are not known to the model yet: nothing to keep them against.
    Control_SetState(ctl(w, "Purg"), false);
}

// Does nothing unless the panel is open, so a second call is harmless. The edit box is read back
// only in custom mode; otherwise it holds a font name, which would overwrite the user's text.
void CotationFonts_LeavePanel(DIMFONTS* r, HWND w) {
    if (!r || !r->panelShown) return;
    r->panelShown = false;
    endWithEmptyEntry(r);
    if (!r->fontNameSample)
        if (ControlRef e = ctl(w, "EDIT")) r->customText = plat::GetControlText(e).substr(0, 255);
}

// Signatures are compared with case, so "ABCD" and "Abcd" are different controls. Both selection
// helpers give an empty string when no row is selected or the row lies past the vector's end.
void CotationFonts_OnCommand(DIMFONTS* r, HWND w, const char* signature, uint32_t part) {
    if (!r || !w || !signature) return;
    const std::string s = signature;
    ControlRef dim = ctl(w, "LDim"), sys = ctl(w, "LSys");
    auto selectedSystemFont = [&]() -> std::string {
        std::vector<int> rows = plat::ListSelectedRows(sys);
        return rows.empty() || rows[0] >= int(r->systemFonts.size()) ? std::string() : r->systemFonts[size_t(rows[0])];
    };
    auto selectedDimFont = [&]() -> std::string {
        std::vector<int> rows = plat::ListSelectedRows(dim);
        return rows.empty() || rows[0] >= int(r->fonts.size()) ? std::string() : r->fonts[size_t(rows[0])].name;
    };
    if (s == "ABCD") {
        r->fontNameSample = 0;
        Button_SetCheckCtl(ctl(w, "Abcd"), 1);
        setSampleText(r, w, "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789");
    } else if (s == "Abcd") {
        r->fontNameSample = Button_GetCheckCtl(ctl(w, "Abcd")) ? 0 : 1;
        if (r->fontNameSample) {
            std::string f = selectedSystemFont();
            // The system list's selection wins over the dimension list's; with neither, the
            // previous sample font remains.
            if (f.empty()) f = selectedDimFont();
            if (!f.empty()) r->sampleFont = f.substr(0, 50);
            // The custom text has to be read before setSampleText replaces it with the font's
            // name.
            if (ControlRef e = ctl(w, "EDIT")) r->customText = plat::GetControlText(e).substr(0, 255);
            setSampleText(r, w, r->sampleFont);
        } else {
            setSampleText(r, w, r->customText);
        }
    } else if (s == "DFnt") {
        // Popup values count from 1, so item 3 selects row 2 and deselects the rest.
        const int i = plat::GetControlValue(ctl(w, "DFnt")) - 1;
        if (i >= 0 && i < plat::ListRowCount(dim)) {
            for (int row = 0; row < plat::ListRowCount(dim); ++row) plat::ListSetRowSelected(dim, row, row == i);
        }
    } else if (s == "FLok") {
        // Flips the flag of each selected row on its own, so a mixed selection stays mixed.
        for (int row : plat::ListSelectedRows(dim))
            if (row < int(r->fonts.size())) r->fonts[size_t(row)].kept = r->fonts[size_t(row)].kept ? 0 : 1;
        rebuildLists(r, w);
    } else if (s == "Sort") {
        CotationFonts_SortDimFontMenu(r, 0, int(r->fonts.size()) - 1);
        rebuildLists(r, w);
    } else if (s == "TMor") {
        changeSize(r, w, r->sampleSize + 1);
    } else if (s == "TLes") {
        changeSize(r, w, r->sampleSize - 1);
    } else if (s == "LSys" && part == kListDoubleClickPart) {
        const std::string f = selectedSystemFont();
        if (f.empty()) return;
        const int at = CotationFonts_IsInDimFontMenu(f.c_str(), r);
        // The font is already listed: a sound is played and its row selected, with 1 taken off the
        // 1-based position.
        if (at > 0) {
            Sound(2);
            for (int row = 0; row < plat::ListRowCount(dim); ++row) plat::ListSetRowSelected(dim, row, row == at - 1);
            return;
        }
        CotationFonts_AddNameToDimFontMenu(f.c_str(), r);
        rebuildLists(r, w);
    } else if (s == "LDim" && part == kListDoubleClickPart) {
        std::vector<int> rows = plat::ListSelectedRows(dim);
        if (rows.empty() || rows[0] >= int(r->fonts.size())) return;
        // A kept entry refuses removal until "FLok" has cleared its flag.
        if (r->fonts[size_t(rows[0])].kept) {
            Sound(2);
            return;
        }
        r->fonts.erase(r->fonts.begin() + rows[0]);
        rebuildLists(r, w);
    } else if (s == "LSys" || s == "LDim") {
        // The double-click branches come first, so other events from the two lists, such as a
        // plain selection, end up here. In custom mode the box's own text is put back and only its
        // font changes.
        const std::string f = s == "LSys" ? selectedSystemFont() : selectedDimFont();
        if (f.empty()) return;
        r->sampleFont = f.substr(0, 50);
        setSampleText(r, w, r->fontNameSample ? r->sampleFont : plat::GetControlText(ctl(w, "EDIT")));
    }
}

// Reacts only when the pointer is over one of the two size buttons or the size display, and
// returns true if it used the event. The delta is subtracted: a size of 12 with a delta of 3
// becomes 9, and changeSize applies the lower limit.
bool CotationFonts_OnWheel(DIMFONTS* r, HWND w, plat::Event& e) {
    if (!r || !w) return false;
    const plat::PointF p = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
    for (const char* s : {"TMor", "TLes", "FHei"}) {
        ControlRef c = ctl(w, s);
        if (!c) continue;
        const plat::Rect b = plat::GetControlBounds(c);
        if (p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom) {
            changeSize(r, w, r->sampleSize - e.value<int32_t>(plat::kParamWheelDelta, 0));
            return true;
        }
    }
    return false;
}
