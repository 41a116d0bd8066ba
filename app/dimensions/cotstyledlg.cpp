// The named dimension styles from the user's side: the new-style and edit-styles dialogs, the merge of another
// document's styles, the palette's style pop-up that follows the palette, the selection of dimensions by style with
// its criteria dialog, and the enlarged text dialog of the palette's text.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotdraw.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstylefile.h"
#include "dimensions/motif.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "windowing/interface.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "view/selection.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "shell/command.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// Holds the last accepted criteria as bits: 0x1 to 0x40 each ask for one property, and 0x10000000
// asks for a whole-style comparison. It starts at 1, so the first selection goes by dimension type
// alone. CriteriaHandler writes it on OK and CotationStyle_SelectFromStyle reads it.
uint32_t iStyleSelectCriteria = 1;

namespace {

constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

// The id tells apart controls that share a signature, as the two "SKnd" and the two "WatS" buttons
// do; 0 serves a signature used once.
ControlRef Ctl(HWND w, const char (&sig)[5], int id = 0) { return GrabCRef(w, FC(sig), id); }

// The field's text as typed (UTF-8).
std::string FieldText(ControlRef c) { return c ? plat::GetControlText(c) : std::string(); }

}  // namespace

// Builds the one list that the pop-ups show and the handlers look up by position, so all must
// follow this order. With styles 0 and 2 kept and style 1 not, position 0 is the title, 2 and 3
// are styles 0 and 2, 5 is style 1, and 7 to 9 are the commands. An item's data is its index in
// pDimStyle, or -1 when it is no style.
std::vector<STYLEMENUITEM> CotationStyle_MenuLayout()
{
    std::vector<STYLEMENUITEM> m;
    auto add = [&](std::string text, int64_t data, uint32_t command) { m.push_back({std::move(text), data, command}); };
    add(UTIL_MacRomanToUtf8(LS(645)), -1, plat::FourCC("SCST"));
    add("-", -1, 0);
    // Command 0 marks a line that cannot be chosen; RebuildPopups disables it like a separator.
    if (iNbStyle == 0)
        add(UTIL_MacRomanToUtf8(LS(644)), -1, 0);
    bool documentStyles = false;
    // Kept styles go first and the others are only noted, so that the second separator appears
    // only when there is something to put below it.
    for (int i = 0; i < iNbStyle; ++i) {
        if (pDimStyle[i].keep)
            add(CotationStyle_NameUtf8(i), i, plat::FourCC("CSTY"));
        else
            documentStyles = true;
    }
    if (documentStyles) {
        add("-", -1, 0);
        for (int i = 0; i < iNbStyle; ++i)
            if (!pDimStyle[i].keep)
                add(CotationStyle_NameUtf8(i), i, plat::FourCC("CSTY"));
    }
    add("-", -1, 0);
    add("New Dimension Style...", -1, plat::FourCC("stCR"));
    add("Dimension Styles...", -1, plat::FourCC("stED"));
    // The wording depends on bCotationShowFrame, so the pop-up has to be rebuilt whenever that
    // flag changes.
    add(UTIL_MacRomanToUtf8(LS(bCotationShowFrame ? 647 : 646)), -1, plat::FourCC("SHCH"));
    return m;
}

namespace {

// The palette's pop-up shows the list anew (separators as disabled lines).
void RebuildPopups()
{
    // The palette may not exist; the pop-up is then left alone, and callers need not check first.
    ControlRef c = Cotation_Item(189);
    if (!c)
        return;
    ComboBox_PurgeMenu(c, -1, 0);
    for (const STYLEMENUITEM& item : CotationStyle_MenuLayout()) {
        const int at = ComboBox_AddText(c, item.text == "-" ? "" : item.text);
        // The -1 of items that are no style is stored as an unsigned value and turns back into -1
        // through the int64_t cast in ShowStyle.
        ComboBox_SetItemData(c, at, uint64_t(item.data));
        if (item.text == "-" || item.command == 0)
            plat::EnablePopupItem(c, at, false);
    }
    ComboBox_SetCurSel(c, 0);
}

// The palette's style pop-up shows the style of that index (none: the first item).
void ShowStyle(int index)
{
    ControlRef c = Cotation_Item(189);
    if (!c)
        return;
    // Item 0 is the title, so the search starts at 1. Styles are found by their stored index, not
    // by position, because the list groups kept styles first. A negative index skips the loop,
    // which keeps it from matching the -1 of the command items.
    for (int i = 1; index >= 0 && i < ComboBox_GetCount(c); ++i)
        if (int64_t(ComboBox_GetItemData(c, i)) == index) {
            ComboBox_SetCurSel(c, i);
            return;
        }
    ComboBox_SetCurSel(c, 0);
}

}  // namespace

// Answers the toolbars' pop-ups and the refill and set-value requests. True means the code was
// dealt with, even when nothing changed; only an unknown code gives false.
bool CotationStyle_ComboNotify(const CTRLNOTIFY& n)
{
    switch (n.code) {
        case XCN_COMBOSELECT: {
            const std::vector<STYLEMENUITEM> layout = CotationStyle_MenuLayout();
            // The value counts from 1 and the layout from 0: value 6 is layout position 5. A value
            // of 0 gives -1 and is dropped by the range test below.
            const int p = int(n.value) - 1;
            if (iNbStyle == 0 || p < 0 || p >= int(layout.size()))
                return true;
            XControl_ShowComboValue(kComboMenuDimStyles, 1);  // the toolbars' pop-ups go back to their first item
            iNumCurDimStyle = int(layout[size_t(p)].data);
            // A command item carries -1, which is stored as the current style but applies nothing.
            // The palette takes a style only while its dialog exists.
            if (iNumCurDimStyle >= 0 && iNumCurDimStyle < iNbStyle && hwndCotationDialogRef) {
                Cotation_FreezeControls();
                Cotation_SetStyle(&pDimStyle[iNumCurDimStyle].style);
            }
            return true;
        }
        case XCN_COMBOREFILL:
            RebuildPopups();
            return true;
        case XCN_COMBOSETVALUE: {
            ShowStyle(int(n.value));
            // The toolbars' pop-ups show the item of that style; none has it: they stay as they are.
            const std::vector<STYLEMENUITEM> layout = CotationStyle_MenuLayout();
            // The guard on negative values matters: -1 would otherwise match a command item such
            // as the title. The position found is passed on plus 1, the reverse of the step in
            // XCN_COMBOSELECT.
            for (size_t i = 0; int(n.value) >= 0 && i < layout.size(); ++i)
                if (layout[i].data == n.value && layout[i].command != 0) {
                    XControl_ShowComboValue(kComboMenuDimStyles, int(i) + 1);
                    break;
                }
            return true;
        }
        case XCN_COMBOCREATE:
        case XCN_COMBOMEASURE:
            return true;
        default:
            return false;
    }
}

// To be called after the list of styles has changed: the items are made anew first, since the
// matching searches them for the style's index.
void CotationStyle_RebuildCombos()
{
    RebuildPopups();
    CotationStyle_MatchCurrentStyleInCombos();
}

// Finds the first style equal to what the palette shows, its text left out of the comparison, and
// shows it in the pop-up. With no equal style the pop-up falls back to its title.
void CotationStyle_MatchCurrentStyleInCombos()
{
    if (!Cotation_Item(189))
        return;
    CDS s;
    std::memset(&s, 0, sizeof s);
    // A mixed palette describes no single style, so the loop is not entered and found stays -1.
    const int mixed = Cotation_GetStyle(&s);
    int found = -1;
    for (int i = 0; !mixed && i < iNbStyle && found < 0; ++i)
        if (pDimStyle[i].style.iType == s.iType && Cotation_CompareStyles(&pDimStyle[i].style, &s, s.iType, 0))
            found = i;
    // The copy from Cotation_GetStyle has its own text, which must be freed here on every outcome.
    Cotation_CDSFree(&s);
    ShowStyle(found);
}

// Carries out the choice of one item of the palette's pop-up. Here the position counts from 0 and
// indexes the layout directly, unlike the value that CotationStyle_ComboNotify receives.
void CotationStyle_PickInPalette(int position)
{
    if (!Cotation_Item(189) || position < 0)
        return;
    const std::vector<STYLEMENUITEM> layout = CotationStyle_MenuLayout();
    if (position >= int(layout.size()))
        return;
    const STYLEMENUITEM& item = layout[size_t(position)];
    const int64_t index = item.data;
    if (item.command == plat::FourCC("stCR") || item.command == plat::FourCC("stED")) {
        // The pop-up goes back to its title first, so that it does not stay on a command while the
        // posted dialog is open.
        ShowStyle(-1);
        Command_Post(item.command == plat::FourCC("stCR") ? 1060 : 1061);
        return;
    }
    if (item.command == plat::FourCC("SHCH")) {
        bCotationShowFrame = bCotationShowFrame ? 0 : 1;
        // The palette's check box shows the same flag and is set along with it; the rebuild then
        // swaps the wording of the menu item and returns the pop-up to its title.
        Button_SetCheckCtl(Cotation_Item(4), bCotationShowFrame);
        RebuildPopups();
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 6);
        return;
    }
    // The title, the separators and the line for an empty list all carry -1 and end here: no style
    // is applied.
    if (index < 0 || index >= iNbStyle) {
        ShowStyle(-1);
        return;
    }
    iNumCurDimStyle = int(index);
    Cotation_FreezeControls();
    Cotation_SetStyle(&pDimStyle[index].style);
    ShowStyle(int(index));
}

// ---- The new style.

namespace {

plat::OSStatus NewStyleHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND w = static_cast<HWND>(user);
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    // The handler answers OK and Cancel only. A name that is refused leaves the dialog open, so
    // the user can correct it.
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigCancel) {
        UTIL_EndModalDialog(w, 2);
        return plat::noErr;
    }
    if (sig != kSigOK)
        return plat::eventNotHandledErr;
    const std::string typed = FieldText(Ctl(w, "SNam"));
    // The trimmed name serves the checks: a name of blanks only counts as empty, and blanks around
    // a name do not hide a duplicate. The text as typed is what goes to
    // CotationStyle_NewFromPalette.
    const std::string name = CotationStyle_TrimmedName(typed.c_str());
    if (name.empty()) {
        Sound(2);
        return plat::noErr;
    }
    if (CotationStyle_FindName(name) >= 0) {
        Sound(2);
        UTIL_BlinkField(w, Ctl(w, "SNam"), 5);
        return plat::noErr;
    }
    const uint8_t keep = Button_GetCheckCtl(Ctl(w, "SLib")) == 1 ? 1 : 0;
    const int index = CotationStyle_NewFromPalette(typed.c_str(), keep);
    if (index >= 0) {
        iNumCurDimStyle = index;
        // The pop-up is rebuilt before the style is shown, because the new index is not among its
        // items until then.
        RebuildPopups();
        ShowStyle(index);
        // Only a style that stays with the document marks the document as changed; one kept in the
        // library does not.
        if (!keep)
            File_FileNeedSave(1);
    }
    UTIL_EndModalDialog(w, 1);
    return plat::noErr;
}

}  // namespace

// Runs the dialog; the style itself is made in NewStyleHandler. The library box starts checked, so
// a new style is kept unless the user clears it.
void CotationStyle_New_DialogMain(HWND)
{
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DimStyleNew", "DimStyleNew", &w))
        return;
    Button_SetCheckCtl(Ctl(w, "SLib"), 1);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   NewStyleHandler, w);
    if (hwndCotationDialogbar)
        CenterDialog(w, hwndCotationDialogbar);
    plat::SetKeyboardFocus(w, Ctl(w, "SNam"));
    UTIL_ShowModalDialog(w, true);
    // The handler is removed before the window is closed, since it works on that window through
    // its user pointer.
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, true);
}

// ---- The edit dialog.

namespace {

// The dialog's buttons change pDimStyle at once, so Cancel needs this copy of the whole list as it
// was on opening. It lives on the stack of CotationStyle_Edit_DialogMain for the length of the
// modal loop.
struct EditState {
    HWND w = nullptr;
    std::vector<DimStyle> backup;
};

int SelectedRow(HWND w)
{
    // Rows are filled in the order of pDimStyle, so the row number is also the style's index. With
    // no selection the answer is -1, which callers must test before using it as an index.
    const std::vector<int> rows = plat::ListSelectedRows(Ctl(w, "SLst"));
    return rows.empty() ? -1 : rows.front();
}

void FillList(HWND w)
{
    ControlRef list = Ctl(w, "SLst");
    while (plat::ListRowCount(list) > 0)
        plat::ListDeleteRow(list, 0);
    for (int i = 0; i < iNbStyle; ++i)
        plat::ListInsertRow(list, -1, {CotationStyle_NameUtf8(i)});
}

void ClearKinds(HWND w)
{
    // With neither kind set, the handler reads keep as 0, the value of a document style.
    plat::SetControlValue(Ctl(w, "SKnd", 1), 0);
    plat::SetControlValue(Ctl(w, "SKnd", 2), 0);
}

void SetButtons(HWND w)
{
    const int row = SelectedRow(w);
    const std::string name = CotationStyle_TrimmedName(FieldText(Ctl(w, "SNam")).c_str());
    // An empty name is not looked up: -1 then means "no style has this name".
    const int other = name.empty() ? -1 : CotationStyle_FindName(name);
    const bool library = plat::GetControlValue(Ctl(w, "SKnd", 1)) == 1;
    // Rename needs a name that is free, or one that does not put a second library style beside a
    // kept one. If "A" is a kept style, typing "A" disables the button while the library kind is
    // set and enables it for the document kind.
    plat::EnableControl(Ctl(w, "SRen"), !name.empty() && (other < 0 || !library || pDimStyle[other].keep == 0));
    // Redefine needs a selected row, and a name that is free or the row's own. With row 2
    // selected, the name of style 0 gives other = 0 and disables it.
    plat::EnableControl(Ctl(w, "SRed"), !name.empty() && row >= 0 && (other < 0 || other == row));
    plat::EnableControl(Ctl(w, "SDel"), row >= 0);
}

// Loads the name and kind of a style into the fields. The buttons come last because SetButtons
// reads those same fields.
void ShowRow(HWND w, int row)
{
    if (row < 0 || row >= iNbStyle) {
        Edit_SetTextCtl(Ctl(w, "SNam"), "");
        ClearKinds(w);
    } else {
        plat::SetControlText(Ctl(w, "SNam"), CotationStyle_NameUtf8(row));
        plat::SetControlValue(Ctl(w, "SKnd", pDimStyle[row].keep ? 1 : 2), 1);
    }
    SetButtons(w);
}

// Selects one row alone and loads its fields. A row of -1 equals no index, so it clears the
// selection and empties the name.
void SelectRow(HWND w, int row)
{
    ControlRef list = Ctl(w, "SLst");
    for (int i = 0; i < plat::ListRowCount(list); ++i)
        plat::ListSetRowSelected(list, i, i == row);
    ShowRow(w, row);
}

std::string ProposedName()
{
    char user[256] = "";
    // The user's name arrives in Mac Roman and is converted before the file name is cleaned. An
    // empty one is replaced by "styles", which gives "styles.sty".
    UTIL_GetUserName(user);
    return UTIL_CleanFileName(UTIL_MacRomanToUtf8(user[0] ? user : "styles") + ".sty");  // the user's name as written
}

// Gives the path chosen for saving or loading, or an empty string when the user cancels, which
// callers take as "do nothing".
std::string StyleFilePath(bool save)
{
    plat::FileDialogSpec spec;
    spec.save = save;
    spec.prompt = LS(save ? 871 : 872);
    spec.kinds = {{"Dimension styles", {"sty"}}};
    FSRef folder;
    if (FILE_GetVornikSupportFolderRef(&folder))
        spec.directory = folder.path;
    if (save)
        spec.proposedName = ProposedName();
    // The two calls bracket the file dialog; the closing one comes before the test of the answer,
    // so a cancel ends the bracket too.
    CommonDialog_DialogBox(1);
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    CommonDialog_DialogBox(0);
    if (!r.accepted)
        return {};
    std::string path = r.path;
    // The length test keeps the pointer to the last four characters inside the string. "plan"
    // becomes "plan.sty", while "PLAN.STY" is left alone because case is ignored.
    if (save && (path.size() < 4 || strcasecmp(path.c_str() + path.size() - 4, ".sty") != 0))
        path += ".sty";
    return path;
}

plat::OSStatus EditHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    EditState* st = static_cast<EditState*>(user);
    HWND w = st->w;
    if (e.eventClass() == plat::kEventClassTextInput) {
        SetButtons(w);
        // Typing only refreshes the buttons; the event is passed on as not handled so that the
        // field still gets the character.
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    // Row, name and kind are read before any action, because SelectRow and ShowRow overwrite the
    // fields they come from.
    const int row = SelectedRow(w);
    const std::string typed = FieldText(Ctl(w, "SNam"));
    const uint8_t keep = plat::GetControlValue(Ctl(w, "SKnd", 1)) == 1 ? 1 : 0;
    if (sig == FC("SLst")) {
        ShowRow(w, row);
    } else if (sig == FC("SKnd")) {
        SetButtons(w);
    } else if (sig == FC("SRen")) {
        if (row >= 0 && CotationStyle_Rename(row, typed.c_str(), keep)) {
            // The cell is read back from the style rather than taken from the typed text, so the
            // list shows the name as stored.
            plat::ListSetCell(Ctl(w, "SLst"), row, 0, CotationStyle_NameUtf8(row));
            SelectRow(w, row);
        }
    } else if (sig == FC("SRed")) {
        if (row >= 0)
            CotationStyle_Redefine(row, typed.c_str(), keep);
        SelectRow(w, row);
    } else if (sig == FC("SDel")) {
        if (row >= 0) {
            CotationStyle_RemoveAt(row);
            // A removal shifts the indices of the styles behind it, so the rows are filled anew to
            // keep row and index equal. The first style is then selected, or none if the list is
            // empty.
            FillList(w);
            SelectRow(w, iNbStyle > 0 ? 0 : -1);
        }
    } else if (sig == FC("SAll")) {
        CotationStyle_AllToLibrary();
        SelectRow(w, iNbStyle > 0 ? 0 : -1);
    } else if (sig == FC("SSav")) {
        if (iNbStyle == 0) {
            Sound(2);
        } else {
            const std::string path = StyleFilePath(true);
            if (!path.empty())
                CotationStyle_SaveAs(path, pDimStyle, iNbStyle);
        }
    } else if (sig == FC("SLod")) {
        const std::string path = StyleFilePath(false);
        if (!path.empty() && CotationStyle_Load(path)) {
            // Aliases are deleted before the list is filled, so that the rows match the final
            // indices. No row is selected afterwards, hence the cleared kinds.
            CotationStyle_DeleteAliases();
            FillList(w);
            ClearKinds(w);
            SetButtons(w);
        }
    } else if (sig == kSigOK) {
        UTIL_EndModalDialog(w, 1);
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(w, 2);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

}  // namespace

// Shows the palette if it is hidden, then edits the list of styles in place. OK keeps the result;
// any other answer puts the backup back.
void CotationStyle_Edit_DialogMain(HWND)
{
    if (hwndCotationDialogbar && !Cotation_PaletteVisible())
        XDialog_SetVisible(hwndCotationDialogbar, 1);
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DimStyleEdit", "DimStyleEdit", &w))
        return;
    EditState st;
    st.w = w;
    for (int i = 0; i < iNbStyle; ++i) {
        DimStyle copy = pDimStyle[i];
        // The plain copy above carries over the pointer to the owned text. The backup needs a text
        // of its own, because it is freed after OK while the list lives on.
        Cotation_CDSToCDS(&copy.style, &pDimStyle[i].style);
        st.backup.push_back(copy);
    }
    FillList(w);
    ClearKinds(w);
    SetButtons(w);
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(w),
        {{plat::kEventClassControl, plat::kEventControlHit}, {plat::kEventClassTextInput, plat::kEventTextInputUnicode}},
        EditHandler, &st);
    if (hwndCotationDialogbar)
        CenterDialog(w, hwndCotationDialogbar);
    const int result = UTIL_ShowModalDialog(w, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, true);
    if (result == 1) {
        // OK marks the document as changed whether or not a style was edited.
        File_FileNeedSave(1);
        for (DimStyle& d : st.backup)
            Cotation_CDSFree(&d.style);
        CotationStyle_RebuildCombos();
        return;
    }
    // The edited list is dropped as a whole and refilled in the backup's order, which restores
    // names, kinds and indices together. Each backup style is freed once it has been appended.
    CotationStyle_FreeAll();
    for (DimStyle& d : st.backup) {
        CotationStyle_Append(d.szName, d.keep, &d.style);
        Cotation_CDSFree(&d.style);
    }
    CotationStyle_RebuildCombos();
}

// True only when styles were merged; a cancel or a failed merge leaves the document's state and
// the pop-ups untouched.
bool CotationStyle_Merge()
{
    plat::FileDialogSpec spec;
    spec.prompt = LS(129);
    spec.kinds = {{"Vornik documents", {"vrx"}}};
    CommonDialog_DialogBox(1);
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    CommonDialog_DialogBox(0);
    if (!r.accepted)
        return false;
    const bool merged = CotationStyle_MergeFromPath(r.path);
    if (merged) {
        File_FileNeedSave(1);
        CotationStyle_RebuildCombos();
    }
    return merged;
}

// ---- Selection by style.

bool CotationStyle_Matches(const CDS& palette, const CDS& d, uint32_t criteria)
{
    if (criteria & 0x10000000u)
        return d.iType == palette.iType && Cotation_CompareStyles(&d, &palette, d.iType, 0);
    if ((criteria & 0x1) && d.iType != palette.iType)
        return false;
    if ((criteria & 0x2) && std::strcmp(d.Text.Font.szName, palette.Text.Font.szName) != 0)
        return false;
    if ((criteria & 0x4) && d.Text.Font.flSize != palette.Text.Font.flSize)
        return false;
    if ((criteria & 0x8) && d.Text.uColors != palette.Text.uColors)
        return false;
    if ((criteria & 0x10) && d.Fill.uFillColor != palette.Fill.uFillColor)
        return false;
    if (criteria & 0x20) {
        // A null text on either side fails. Otherwise the palette's text need only occur somewhere
        // in the dimension's, whatever the case: "ab" matches "xABy". An empty palette text occurs
        // in every text.
        if (!palette.pszText || !d.pszText)
            return false;
        std::string hay = d.pszText, needle = palette.pszText;
        for (char& ch : hay)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        for (char& ch : needle)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (hay.find(needle) == std::string::npos)
            return false;
    }
    if (criteria & 0x40) {
        if (strcasecmp(d.Fill.szMotif, palette.Fill.szMotif) == 0) {
            if (!(d.Fill.uFlags & 0x40))
                return false;
        } else {
            // Names that differ may still match: the dimension's motif is looked up, and the name
            // of the entry found is compared with the palette's. The position is checked against
            // the table before use.
            const int p = Motif_FindPosWithName(d.Fill.szMotif);
            if (p < 0 || p >= iNbMotif || strcasecmp(palette.Fill.szMotif, pMotif[p]->szName) != 0)
                return false;
        }
    }
    return true;
}

// Adds the visible dimensions that match the palette to the selection, or toggles them. The answer
// counts the matches, not the size of the selection.
int CotationStyle_SelectFromStyle(bool toggle)
{
    CDS palette;
    std::memset(&palette, 0, sizeof palette);
    Cotation_GetStyle(&palette);
    int count = 0;
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        // Layers that are empty, locked or refused by LAY_Ok are passed over, so their dimensions
        // are neither selected nor counted.
        if (!layer || layer->iNbCotation <= 0 || LAY_IsLocked(layer) || !LAY_Ok(layer))
            continue;
        for (int i = 0; i < layer->iNbCotation; ++i) {
            const COTATION* d = &layer->pCotation[i];
            if (!Cotation_IsVisible(layer, d))
                continue;
            CDS s;
            std::memset(&s, 0, sizeof s);
            Cotation_CotationToCDS(d, &s, 0);
            const bool match = CotationStyle_Matches(palette, s, iStyleSelectCriteria);
            // The record is freed before the match is acted on, so that the continue below cannot
            // leave its text behind.
            Cotation_CDSFree(&s);
            if (!match)
                continue;
            Cotation_AddToSelection(layer, i, false, toggle);
            ++count;
        }
    }
    Cotation_CDSFree(&palette);
    // The selected nodes, the palette and the drawing are brought up to date once, after the loop,
    // not for each dimension.
    Cotation_SelectNodeFromCotationSelection();
    Cotation_ResetDialog();
    Selection_Draw(-1);
    return count;
}

namespace {

constexpr struct {
    const char sig[5];
    // Ties each check box to its bit. Opening the dialog and accepting it both go through this
    // table, so a new criterion needs a row here and a test in CotationStyle_Matches.
    uint32_t bit;
} kCriteria[] = {{"ByTp", 0x1}, {"ByFn", 0x2}, {"ByFs", 0x4}, {"ByFc", 0x8},
                 {"ByFi", 0x10}, {"ByTx", 0x20}, {"ByMo", 0x40}};

plat::OSStatus CriteriaHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND w = static_cast<HWND>(user);
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == FC("WatS")) {
        // The group of single criteria is enabled only while the whole style is not what is
        // compared.
        plat::EnableControl(Ctl(w, "Cadr"), plat::GetControlValue(Ctl(w, "WatS", 1)) != 1);
        return plat::noErr;
    }
    if (sig == kSigOK) {
        // The boxes are read even when the whole style is chosen. Whole style with the type box
        // set gives 0x10000001: CotationStyle_Matches looks at the high bit alone, and the box is
        // still set the next time the dialog opens.
        uint32_t criteria = plat::GetControlValue(Ctl(w, "WatS", 1)) == 1 ? 0x10000000u : 0;
        for (const auto& c : kCriteria)
            if (plat::GetControlValue(GrabCRef(w, plat::FourCC(c.sig), 0)) == 1)
                criteria |= c.bit;
        iStyleSelectCriteria = criteria;
        UTIL_EndModalDialog(w, 1);
        return plat::noErr;
    }
    if (sig == kSigCancel) {
        UTIL_EndModalDialog(w, 2);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

// Only sets iStyleSelectCriteria; the selection itself is made by CotationStyle_SelectFromStyle.
// Cancel leaves the former criteria in force.
void CotationStyle_Edit_SelectFromStyle()
{
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DimStyleSelect", "DimStyleSelect", &w))
        return;
    const bool whole = (iStyleSelectCriteria & 0x10000000u) != 0;
    plat::SetControlValue(Ctl(w, "WatS", whole ? 1 : 2), 1);
    plat::EnableControl(Ctl(w, "Cadr"), !whole);
    for (const auto& c : kCriteria)
        plat::SetControlValue(GrabCRef(w, plat::FourCC(c.sig), 0), (iStyleSelectCriteria & c.bit) ? 1 : 0);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   CriteriaHandler, w);
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    UTIL_ShowModalDialog(w, false);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, false);
}

// ---- The enlarged text.

namespace {

// A menu item's text goes through a buffer of 100 bytes.
constexpr size_t kMenuTextChars = 99;

}  // namespace

std::string Cotation_WildCardOfItem(const std::string& item)
{
    // The wild card is what stands before the first dash of the title: "xy-width" gives "xy". A
    // title without a dash is taken whole, and one that begins with a dash gives an empty text,
    // which the menu does not insert.
    return plat::FirstLetters(item.substr(0, item.find('-')), kMenuTextChars);
}

// Shows the wild cards at a point and puts the chosen one in place of the field's selection,
// leaving the caret behind it. No choice leaves the field as it was.
void Cotation_WildCardMenu(ControlRef field, int x, int y)
{
    // The wild cards of the interface file; its last item holds the document's variables, filled anew each time.
    MenuRef menu = UTIL_GetMenuFromNIB("VRKNibRes", "PopUpMetaChars", nullptr);
    if (!menu)
        return;
    const int last = GetMenuItemCount(menu) - 1;
    MenuRef variables = plat::MenuItemSubmenu(menu, last);
    if (variables) {
        plat::DeleteMenuItems(variables, 0, -1);
        Variable_FillPopupMenu(variables, 0);
    }
    const int chosen = plat::PopUpMenuObjectAt(menu, x, y, 0);
    // The title is fetched from the menu before the menu is disposed of, so both answers are read
    // here and turned into text first.
    const int inVariables = plat::PopUpMenuLastSubmenuItem();
    std::string text;
    if (chosen == last && variables && inVariables >= 0)
        text = plat::FirstLetters(plat::MenuItemAt(variables, inVariables).title, kMenuTextChars);   // a name, whole
    else if (chosen >= 0 && chosen != last)
        text = Cotation_WildCardOfItem(plat::MenuItemAt(menu, chosen).title);
    plat::DisposeMenu(menu);
    if (text.empty())
        return;
    // The selection counts characters; the texts are UTF-8.
    int start = 0, end = 0;
    plat::GetControlSelection(field, &start, &end);
    if (end < start)
        std::swap(start, end);
    std::string now = plat::GetControlText(field);
    // Character positions become byte offsets by measuring the text before them. In "é12" with the
    // "1" selected, 1 and 2 become bytes 2 and 3, since "é" takes two bytes. The end is never
    // placed before the start.
    const size_t from = plat::FirstLetters(now, size_t(std::max(start, 0))).size();
    const size_t to = std::max(from, plat::FirstLetters(now, size_t(std::max(end, 0))).size());
    now.replace(from, to - from, text);
    plat::SetControlText(field, now);
    // The caret goes back to a count of characters, the unit the control uses.
    const int caret = int(plat::LetterCount(now.substr(0, from + text.size())));
    plat::SetControlSelection(field, caret, caret);
    // Field 19 is the palette's own text; once a wild card is inserted there, the text no longer
    // counts as undetermined.
    if (field == Cotation_Item(19))
        bTextIndeterminate = 0;
    Cotation_AfterChange();
}

namespace {

enum : int { kEnlargedOK = 1, kEnlargedCancel = 2, kEnlargedText = 3 };

}  // namespace

// Gives the text field the keyboard and fills it from the palette's style, not from the palette's
// field. The copy of the style is freed once the control has the text.
int Cotation_EnlargedTextOnInitDialog(HWND dialog, HWND)
{
    ControlRef field = GETDITEM(dialog, kEnlargedText);
    plat::SetKeyboardFocus(dialog, field);
    CDS s;
    Cotation_CDSInit(&s);
    Cotation_GetStyle(&s);
    plat::SetControlText(field, s.pszText ? s.pszText : "");   // dimension texts are UTF-8
    Cotation_CDSFree(&s);
    return 1;
}

plat::OSStatus Cotation_EnlargedTextWndProc(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND w = static_cast<HWND>(user);
    const uint32_t cls = e.eventClass(), kind = e.eventKind();
    if (cls == plat::kEventClassControl && kind == plat::kEventControlHit) {
        const int item = DialogItemOfControlEvent(w, e);
        if (item == kEnlargedOK) {
            // The palette's field gets the text only on OK, so Cancel has nothing to undo.
            if (ControlRef field = Cotation_Item(19))
                plat::SetControlText(field, plat::GetControlText(GETDITEM(w, kEnlargedText)));
            bTextIndeterminate = 0;
            UTIL_EndModalDialog(w, 1);
        } else if (item == kEnlargedCancel) {
            UTIL_EndModalDialog(w, 2);
        }
        return plat::noErr;
    }
    if (cls == plat::kEventClassWindow &&
        (kind == plat::kEventWindowBoundsChanging || kind == plat::kEventWindowDragCompleted))
        return plat::noErr;   // a sheet stays where it hangs
    if (cls == plat::kEventClassMouse && kind == plat::kEventMouseMoved) {
        SetCursorArrow();
        // The move is passed on as not handled; only the pointer's shape is set here.
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassMouse && kind == plat::kEventMouseDown) {
        ControlRef under = UTIL_ControlUnderMouse(w, e);
        if (!under) {
            // A click beside the controls takes the keyboard from the text.
            plat::SetKeyboardFocus(w, nullptr);
            return plat::eventNotHandledErr;
        }
        // A right click or a Control click in the text: the wild-card menu at the pointer, its choice in place of
        // the selection. Other clicks are the field's own.
        const uint32_t button = e.value<uint32_t>(plat::kParamMouseButton);
        const uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers);
        if (under == GETDITEM(w, kEnlargedText) && (button == 2 || (mods & plat::kModControl))) {
            const plat::PointF at = e.value<plat::PointF>(plat::kParamMouseLocation);
            Cotation_WildCardMenu(under, int(at.x), int(at.y));
            return plat::noErr;
        }
    }
    return plat::eventNotHandledErr;
}

// Answers 1 when the text was accepted and 2 otherwise, also when the dialog cannot be loaded, so
// a caller has just two cases to treat.
int Cotation_EnlargedTextDialogMain(HWND parent)
{
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DimStyleText", "DimStyleText", &w))
        return 2;
    // A sheet of the palette: the palette and the windows it belongs to wait for its answer.
    if (parent)
        plat::MakeSheetOfWindow(w, parent);
    UTIL_MoveDialogWindowWithinVisibleArea(w);
    // Its handler sees the pointer over its content and the moves it refuses.
    plat::DeliverInputOfInterfaceWindow(w);
    plat::DeliverBoundsOfInterfaceWindow(w);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {plat::kEventClassWindow, plat::kEventWindowBoundsChanging},
                                                    {plat::kEventClassWindow, plat::kEventWindowDragCompleted},
                                                    {plat::kEventClassMouse, plat::kEventMouseMoved},
                                                    {plat::kEventClassMouse, plat::kEventMouseDown},
                                                    {plat::kEventClassTextInput, plat::kEventTextInputUnicode}},
                                                   Cotation_EnlargedTextWndProc, w);
    // Lets right clicks in the text reach the handler, which opens the wild-card menu on them.
    plat::SetControlReportsContextClicks(GETDITEM(w, kEnlargedText));
    Cotation_EnlargedTextOnInitDialog(w, w);
    UTIL_ShowModalDialog(w, false);
    // The answer is read from the window itself, so this has to come before the window is closed.
    const int result = int(int64_t(plat::GetWindowRefCon(w)));
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, false);
    return result == 1 ? 1 : 2;
}
