/*
 * Reads and changes the attributes of the selected facets through one modal dialog, and reports
 * areas per face type. One FACEPROPERTIES record carries everything: FacetEdit_Gather fills it
 * from the selection, ShowState copies it to the controls, OnCommand takes clicks back into it,
 * and FacetEdit_Apply or FacetEdit_AddFacetsWithStyle uses it on the model. The record belongs to
 * FacetEdit_DialogMain and lasts as long as the dialog. Areas are summed in model units and
 * converted at the end, by the square of a length factor. The written report ignores the selection
 * and goes through the facets of the layers in scope.
 */
#include "modelling/faceprops.h"
#include "documents/filestate.h"
#include "platform/menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "drawing/drawwin.h"
#include "exchange/ifctags.h"
#include "exchange/textfile.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/model.h"
#include "modelling/polygon.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "windowing/clipboard.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// Indexed by the entry of the unit menu, giving the code that indexes szWorldUnit. The order is
// not numeric throughout: entry 5 gives 8 and entry 6 gives 7, so an entry must go through
// FacetEdit_UnitCode before it is used as a code.
constexpr int kUnitCodes[9] = {0, 1, 2, 3, 6, 8, 7, 12, 13};
uint32_t FC(const char* s) { return plat::FourCCFromText(s); }

// Shifted down by 6 so that the result compares directly with an index of FACEPROPERTIES::surface;
// Apply shifts the index back up by the same 6.
int FinishOf(const FACET& f) { return (f.wFlags & FACET_FINISHMASK) >> 6; }
int TypeOf(const FACET& f) { return f.bAttr & FACET_ATTR_FACETYPE; }

// The facets the dialog acts on: the selected ones of the unlocked user layers.
template <class Visit>
void ForEachSelectedFacet(Visit visit)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        // An empty list and a locked layer are passed over here, so Gather and Apply see the same
        // facets.
        if (!l || l->selFacet.iNb <= 0 || (l->wFlags & LAYER_LOCKED))
            continue;
        for (int i = 0; i < l->selFacet.iNb; ++i) {
            // The list holds facet indices, and one outside the layer's present facet count is
            // skipped rather than used to index pFacet.
            const int f = l->selFacet.pList[i];
            if (f >= 0 && f < l->iNbFacet)
                visit(l, l->pFacet[f], f);
        }
    }
}

// A factor for lengths, so an area needs it twice. With a model unit of 100 cm and an entry of 1
// cm it is 100 / 1 = 100, and an area of 2 becomes 2 * 100 * 100 = 20000. A unit without a
// positive size gives 1, which leaves the number in model units.
double UnitFactor(int entry)
{
    const float cm = Metrics_CalculCurrentModelUnitToCm(FacetEdit_UnitCode(entry));
    return cm > 0 ? double(flCurrentModelUnitToCm) / cm : 1.0;
}

// In square model units. A facet without node words or with fewer than three nodes counts as 0, so
// it adds nothing to a sum.
double FacetArea(const LAYER* l, const FACET& f)
{
    const uint32_t* words = FACET_NodeWords(&f);
    const int n = words ? FACET_NodeCount(&f) : 0;
    if (n < 3)
        return 0;
    // The node words are unsigned while the list built here is signed, hence a converted copy; it
    // only has to live through the call.
    std::vector<int32_t> nodes(words, words + n);
    return Polygon_Surface(l, n, nodes.data(), 0);
}

// Folds one facet's value into a tri-state: the first value stays, a different one makes it mixed.
void Fold(int32_t* state, int value, bool first)
{
    // The values folded in are 0 or 1, so a state of 2 differs from both and stays 2. The run 1,
    // 1, 0, 1 gives 1, 1, 2, 2. The caller must pass first as true for exactly the first facet, or
    // the default 2 would never be replaced.
    if (first)
        *state = value;
    else if (*state != value)
        *state = 2;
}

std::string UnitName(int entry)
{
    const int code = FacetEdit_UnitCode(entry);
    // The length is bounded by the size of the table's slot, so a name that fills it without a
    // closing zero is still read correctly.
    std::string name(szWorldUnit[code], strnlen(szWorldUnit[code], sizeof szWorldUnit[code]));
    // Padding goes first so that the 2 sits against the unit: a slot holding "cm " gives "cm2".
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name + "2";
}

// ---- The dialog.

ControlRef Ctl(HWND w, const char* sig, int n = 0) { return GrabCRef(w, FC(sig), n); }

// Copies the record to the controls and changes nothing in it. It also puts the area text on the
// clipboard, so each refresh of the dialog replaces what was there.
void ShowState(HWND w, FACEPROPERTIES* st)
{
    Button_SetCheckCtl(Ctl(w, "SelT"), st->applyType);
    Button_SetCheckCtl(Ctl(w, "SelS"), st->applyStyle);
    Button_SetCheckCtl(Ctl(w, "SelC"), st->applyColour);
    RGBColor grey{0x8000, 0x8000, 0x8000};
    // A negative index has no palette entry to look up; grey stands for a mixed or absent colour,
    // and the index passed on stays negative.
    const RGBColor colour = st->colour >= 0 ? PALETTEINDEX(st->colour) : grey;
    UTIL_InstallColorControl(w, Ctl(w, "Colr"), &colour, st->colour);
    Button_SetCheckCtl(Ctl(w, "Trsp"), st->transparency);
    Button_SetCheckCtl(Ctl(w, "OnFc"), st->bit5);
    Button_SetCheckCtl(Ctl(w, "Ombr"), st->bit1);
    for (int k = 0; k < 4; ++k)
        Button_SetCheckCtl(Ctl(w, "Surf", k), st->surface[k]);
    // A mixed type (-1) is displayed as entry 0, but st->type remains -1 until the user picks an
    // entry, and Apply leaves the types alone for -1.
    ComboBox_SetCurSel(Ctl(w, "Prop"), std::max(st->type, 0));
    ComboBox_SetCurSel(Ctl(w, "Unit"), st->unitEntry);
    char text[64];
    std::snprintf(text, sizeof text, "%s", FloatToString(st->area, 0, 3));
    Static_SetTextCtrl(Ctl(w, "Mesu"), text);
    PutStringToScrap(text);
}

// Starts again from the selection: box states, colour and type not yet applied are replaced by
// what the facets have. The three apply switches and the unit survive, because Gather carries them
// over.
void Recompute(HWND w, FACEPROPERTIES* st)
{
    FacetEdit_Gather(st);
    ShowState(w, st);
}

// One call per control hit; number tells apart controls that share a signature, such as the four
// finish boxes. OK only closes the dialog: facet attributes are changed by the Aply button alone.
void OnCommand(HWND w, FACEPROPERTIES* st, uint32_t sig, int number)
{
    if (sig == kSigOK || sig == kSigCancel || sig == FC("Dico")) {
        UTIL_EndModalDialog(w, sig == kSigOK ? 1 : sig == kSigCancel ? 2 : 3);
        return;
    }
    ControlRef c = Ctl(w, plat::FourCCText(sig).c_str(), number);
    // A click advances a three-state box from what it showed: off, on, mixed, off (the toolkit's own order puts
    // mixed second, so its value is not taken).
    auto advance = [c](int32_t* field) {
        *field = *field == 0 ? 1 : *field == 1 ? 2 : 0;
        Button_SetCheckCtl(c, *field);
    };
    if (sig == FC("Trsp"))
        advance(&st->transparency);
    else if (sig == FC("OnFc"))
        advance(&st->bit5);
    else if (sig == FC("Ombr"))
        advance(&st->bit1);
    else if (sig == FC("Surf") && number >= 0 && number < 4)
        advance(&st->surface[number]);
    else if (sig == FC("SelT"))
        st->applyType = Button_GetCheckCtl(c) == 1;
    else if (sig == FC("SelS"))
        st->applyStyle = Button_GetCheckCtl(c) == 1;
    else if (sig == FC("SelC"))
        st->applyColour = Button_GetCheckCtl(c) == 1;
    else if (sig == FC("Prop"))
        st->type = ComboBox_GetCurSel(c);
    else if (sig == FC("Unit")) {
        // Kept within the nine entries so that the record always holds an entry that can be shown
        // again.
        st->unitEntry = std::clamp(ComboBox_GetCurSel(c), 0, 8);
        Recompute(w, st);
    } else if (sig == FC("UnSl")) {
        Facet_SelectionFree(nullptr);
        Selection_Draw(-1);
        Recompute(w, st);
    } else if (sig == FC("Aply") || sig == FC("AddS") || sig == FC("RemS")) {
        // Clicks on the colour control are not followed one by one, so its index is fetched just
        // before an action needs it. If the read fails, the record keeps the colour it had.
        RGBColor colour;
        int32_t index = -1;
        if (UTIL_GetColorControl(Ctl(w, "Colr"), &colour, &index))
            st->colour = index;
        if (sig == FC("Aply")) {
            FacetEdit_Apply(st);
            return;
        }
        FacetEdit_AddFacetsWithStyle(st, sig == FC("RemS"));
        // The record is the search pattern and must survive the search, so that the same button
        // can be pressed again. The new selection is therefore gathered into a copy, and only its
        // area is taken over.
        FACEPROPERTIES now = *st;
        FacetEdit_Gather(&now);
        st->area = now.area;
        ShowState(w, st);
        Selection_Draw(-1);
    } else if (sig == FC("Metr")) {
        FacetEdit_ExportMetrics(st);
    }
}

}  // namespace

// An entry outside 0 to 8 is brought to the nearest end: -1 reads as entry 0 and gives code 0, 12
// reads as entry 8 and gives code 13.
int FacetEdit_UnitCode(int entry) { return kUnitCodes[std::clamp(entry, 0, 8)]; }

void FacetEdit_Gather(FACEPROPERTIES* st)
{
    // Starts from the defaults, which mean mixed or none. With no facet selected the visitor never
    // runs, and the result is states of 2, colour and type of -1 and an area of 0.
    FACEPROPERTIES fresh;
    fresh.applyType = st->applyType, fresh.applyStyle = st->applyStyle, fresh.applyColour = st->applyColour;
    fresh.unitEntry = st->unitEntry;
    bool first = true;
    double area = 0;
    int32_t colour = -1, type = -1;
    ForEachSelectedFacet([&](LAYER* l, FACET& f, int) {
        // The first facet sets the common colour and type; a later one that differs turns the
        // value into -1.
        if (first) {
            colour = f.iColor;
            type = TypeOf(f);
        } else {
            if (colour != f.iColor)
                colour = -1;
            if (type != TypeOf(f))
                type = -1;
        }
        Fold(&fresh.transparency, (f.wFlags & FACET_TRANSPARENT) ? 1 : 0, first);
        Fold(&fresh.bit5, (f.wFlags & FACET_WIREFRAME) ? 1 : 0, first);
        Fold(&fresh.bit1, (f.wFlags & FACET_UNSHADED) ? 1 : 0, first);
        // Each finish has its own box, folded as "this facet has finish k". Two facets with
        // finishes 0 and 2 leave the boxes at 2, 0, 2, 0.
        for (int k = 0; k < 4; ++k)
            Fold(&fresh.surface[k], FinishOf(f) == k ? 1 : 0, first);
        area += FacetArea(l, f);
        first = false;
    });
    fresh.colour = colour;
    fresh.type = type;
    const double k = UnitFactor(fresh.unitEntry);
    // Converted once after the loop; the sum is kept in double and narrowed to float only here.
    fresh.area = float(area * k * k);
    *st = fresh;
}

// Changes only what is both switched on and decided: a box at 2, a colour of -1 or a negative type
// leaves that attribute of the facet as it is. The type is checked before the loop, so a refusal
// comes before any facet is touched. The answer is 1 even when no facet was selected.
int FacetEdit_Apply(const FACEPROPERTIES* st)
{
    // A facet keeps its type in six bits of its attribute byte: a type beyond them would come back as another.
    if (st->applyType && st->type > FACET_ATTR_FACETYPE) {
        Sound(2);
        const std::string text = "Face type " + std::to_string(st->type) + " cannot be given to a facet: a facet " +
                                 "keeps the face types 0 to " + std::to_string(int(FACET_ATTR_FACETYPE)) +
                                 ". Nothing was changed.";
        MessageBox(hwndDraw, text.c_str(), "Face Properties", MB_ONEBUTTON);
        return 0;
    }
    // A facet holds one finish, so the first box at 1 wins: with boxes 1 and 3 both on, finish 1
    // is given. With no box at 1 it stays -1 and the finish bits are not written.
    int finish = -1;
    for (int k = 0; k < 4 && finish < 0; ++k)
        if (st->surface[k] == 1)
            finish = k;
    ForEachSelectedFacet([&](LAYER*, FACET& f, int) {
        if (st->applyColour && st->colour != -1)
            f.iColor = st->colour;
        if (st->applyStyle) {
            auto set = [&f](int32_t box, uint16_t bit) {
                if (box == 1)
                    f.wFlags |= bit;
                else if (box == 0)
                    f.wFlags &= uint16_t(~bit);
            };
            set(st->transparency, FACET_TRANSPARENT);
            set(st->bit5, FACET_WIREFRAME);
            set(st->bit1, FACET_UNSHADED);
            // The old finish bits are cleared before the new ones go in; a plain OR would blend
            // two finishes, 1 and 2 giving 3.
            if (finish >= 0)
                f.wFlags = uint16_t((f.wFlags & ~FACET_FINISHMASK) | (finish << 6));
        }
        if (st->applyType && st->type >= 0)
            f.bAttr = uint8_t((f.bAttr & FACET_ATTR_XRAY) | st->type);
    });
    return 1;
}

// The criteria switched on must hold together. With none active the answer is false, so an empty
// pattern selects nothing instead of everything.
bool FacetEdit_IsFacetWithStyle(const FACET* f, const FACEPROPERTIES* st)
{
    const bool colourActive = st->applyColour && st->colour != -1;
    if (!colourActive && !st->applyType && !st->applyStyle)
        return false;
    if (colourActive && f->iColor != st->colour)
        return false;
    // TypeOf is never negative, so while the type criterion is on and the record's type is still
    // -1, no facet matches.
    if (st->applyType && TypeOf(*f) != st->type)
        return false;
    if (st->applyStyle) {
        // The bits are reduced to 0 or 1 to compare with the boxes; a box at 2 puts no condition
        // on its bit.
        const int bits[3] = {(f->wFlags & FACET_TRANSPARENT) ? 1 : 0, (f->wFlags & FACET_WIREFRAME) ? 1 : 0,
                             (f->wFlags & FACET_UNSHADED) ? 1 : 0};
        const int32_t boxes[3] = {st->transparency, st->bit5, st->bit1};
        for (int k = 0; k < 3; ++k)
            if (boxes[k] != 2 && boxes[k] != bits[k])
                return false;
        bool anyFinishState = false, finishHolds = false;
        for (int k = 0; k < 4; ++k) {
            if (st->surface[k] == 2)
                continue;
            anyFinishState = true;
            finishHolds |= st->surface[k] == 1 ? FinishOf(*f) == k : FinishOf(*f) != k;
        }
        if (anyFinishState && !finishHolds)
            return false;
    }
    return true;
}

void FacetEdit_AddFacetsWithStyle(const FACEPROPERTIES* st, bool remove)
{
    // Has to come before the loops, which read FACET_MARK as "already selected".
    Facet_SelectionFlagFacets();
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbFacet <= 0 || LAY_IsLocked(l))
            continue;
        // The current layer is searched without further condition; another layer needs selection
        // across layers switched on and LAY_Ok.
        if (l != pLayerCur && !(bInterLayerSelect && LAY_Ok(l)))
            continue;
        // Two passes: this one only decides, marking matches with FACET_OBJECTMARK, and the second
        // changes the selection. All decisions for a layer are thus made before the first call
        // that alters its selection.
        for (int i = 0; i < l->iNbFacet; ++i) {
            FACET& f = l->pFacet[i];
            // A mark left by earlier work would be taken for a match in the second pass.
            f.wFlags &= uint16_t(~FACET_OBJECTMARK);
            const bool selected = f.wFlags & FACET_MARK;
            if ((remove || !selected) && FacetEdit_IsFacetWithStyle(&f, st))
                f.wFlags |= FACET_OBJECTMARK;
        }
        for (int i = 0; i < l->iNbFacet; ++i) {
            FACET& f = l->pFacet[i];
            if (!(f.wFlags & FACET_OBJECTMARK))
                continue;
            // The mark is temporary and is cleared as it is consumed, so none is left on the layer
            // by this loop.
            f.wFlags &= uint16_t(~FACET_OBJECTMARK);
            if (!remove)
                Facet_AddToSelection(l, i, 1, 0, 0, nullptr);
            else if (f.wFlags & FACET_MARK)
                Facet_AddToSelection(l, i, 1, 1, 1, nullptr);
        }
    }
}

// Builds the whole report in memory, with carriage returns as line ends. Locked layers are
// included, and facets without a type (0) get no row.
std::string FacetEdit_MetricsText(const FACEPROPERTIES* st)
{
    IFCTAGDICT dictionary;
    int count = 0;
    IFC_GetTagListAndCount(&count, &dictionary, 2);
    auto typeName = [&](int t) {
        // Entry 0 is "000- No Type"; entry t is the dictionary's entry t - 1.
        if (t >= 1 && t - 1 < int(dictionary.size()))
            return std::string(dictionary[size_t(t - 1)].szName);
        char text[32];
        // A type the dictionary lacks still gets a readable name: 45 becomes "045-Unknown".
        std::snprintf(text, sizeof text, "%.3d-%s", t, "Unknown");
        return std::string(text);
    };
    const std::string unit = UnitName(st->unitEntry);
    const double k = UnitFactor(st->unitEntry);
    // In UTF-8: the program's Mac Roman texts converted line by line, the document's and the layers' names as written.
    const std::string heading = plat::MacRomanToUtf8(LS(1920)) + '\t' + File_CurrentNameUtf8() + '\r';
    std::string out;
    char line[512];
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    std::snprintf(line, sizeof line, "%02i/%02i/%i - %02i:%02i\r\r", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min);
    out += plat::MacRomanToUtf8(line);
    // Indexed by face type. These totals hold converted areas, while the sums of each layer below
    // are still in model units.
    double totals[128] = {};
    bool any = false;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbFacet <= 0 || !LAY_Ok(l))
            continue;
        out += plat::MacRomanToUtf8(LS(1921)) + " " + std::to_string(l->iNum) + " - " + LAY_NameUtf8(l) + "\r";
        double sums[128] = {};
        bool has[128] = {};
        for (int i = 0; i < l->iNbFacet; ++i) {
            const int type = TypeOf(l->pFacet[i]);
            if (type < 1)
                continue;
            sums[type] += FacetArea(l, l->pFacet[i]);
            // Kept apart from the sum so that a type whose facets have no area still gets its row,
            // with 0.000.
            has[type] = true;
        }
        for (int type = 1; type < 128; ++type) {
            if (!has[type])
                continue;
            const double area = sums[type] * k * k;
            std::snprintf(line, sizeof line, "\t%s \t %.3f\t%s\r", typeName(type).c_str(), area, unit.c_str());
            out += plat::MacRomanToUtf8(line);
            // Adds the converted area, so the totals are printed later without applying the factor
            // again.
            totals[type] += area;
            any = true;
        }
    }
    // Without a single typed facet the totals heading is left out as well.
    if (any) {
        std::snprintf(line, sizeof line, "%s\r", LS(1922));
        out += plat::MacRomanToUtf8(line);
        for (int type = 1; type < 128; ++type)
            if (totals[type] != 0) {
                std::snprintf(line, sizeof line, "\t%s \t %.3f\t%s\r", typeName(type).c_str(), totals[type],
                              unit.c_str());
                out += plat::MacRomanToUtf8(line);
            }
    }
    return heading + out;
}

int FacetEdit_ExportMetrics(const FACEPROPERTIES* st)
{
    // An empty path means there is nothing to write to, and the clipboard is left alone. Otherwise
    // the report reaches the clipboard only once the file has been written.
    const std::string path = Txt_AskReportPath(1923, 1924);
    if (path.empty())
        return 0;
    const std::string text = FacetEdit_MetricsText(st);
    if (Txt_WriteReport(path, text))
        PutUtf8StringToScrap(text);
    return 0;
}

int FacetEdit_DialogMain()
{
    HWND w = nullptr;
    // A dialog that cannot be loaded is answered like Cancel.
    if (!UTIL_GetDialogFromNIB("VRKNib_FaceProperties", "FaceProperties", &w))
        return 2;
    if (hwndDraw)
        CenterDialog(w, hwndDraw);
    FACEPROPERTIES state;
    state.colour = iFrontColor;
    ControlRef types = Ctl(w, "Prop");
    ComboBox_PurgeMenu(types, -1, 0);
    // The face types as the dictionary's menu lists them ("000- No Type" first).
    if (plat::Menu* menu = IFC_TagDictionaryBuildMenu(plat::NewMenu(), 2)) {
        // The position in this list is used as the face type itself, so the items must be added in
        // the menu's order with none skipped.
        for (int i = 0; i < plat::MenuItemCount(menu); ++i) {
            std::string name;
            plat::Utf8ToMacRoman(plat::MenuItemAt(menu, i).title, name);
            ComboBox_AddString(types, name.c_str());
        }
        plat::DisposeMenu(menu);
    }
    ControlRef units = Ctl(w, "Unit");
    ComboBox_PurgeMenu(units, -1, 0);
    // Nine entries in the order of kUnitCodes, because the chosen position is stored as unitEntry.
    for (int e = 0; e < 9; ++e) {
        const std::string name = UnitName(e);
        ComboBox_AddString(units, name.c_str());
    }
    // The handler receives a bare pointer to this local. That holds because the modal loop below
    // ends before the function returns.
    struct Context {
        HWND window;
        FACEPROPERTIES* state;
    } context{w, &state};
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(w), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            auto* c = static_cast<Context*>(user);
            OnCommand(c->window, c->state, e.value<uint32_t>(plat::kParamControlSignature),
                      int(e.value<uint32_t>(plat::kParamControlId)));
            return plat::noErr;
        },
        &context);
    Recompute(w, &state);
    const int result = UTIL_ShowModalDialog(w, false);
    UTIL_CloseModalDialog(w, false);
    // Results other than 1 and 3 count as Cancel.
    return result == 1 || result == 3 ? result : 2;
}

// Copies a file named by the bundle's "FaceTypes" entry. A file already present under that name is
// kept, so the user's own changes survive later starts. Failures are silent: the error code
// overloads keep the filesystem calls from throwing for file errors, and start-up goes on.
void FacetEdit__MoveDemoFaceTypesToSupportFolder()
{
    std::string name;
    if (!plat::BundleInfoString("FaceTypes", name) || name.empty())
        return;
    if (name.size() > 40)
        name.resize(40);
    name = plat::SanitizeFileName(name);
    const std::string source = plat::BundleResourcePath(name);
    const std::string folder = plat::SupportFolder();
    // The name is tested again because cleaning it may have left nothing.
    if (name.empty() || source.empty() || folder.empty())
        return;
    std::error_code err;
    std::filesystem::create_directories(folder, err);
    const std::string target = folder + "/" + name;
    if (!err && !std::filesystem::exists(target, err))
        std::filesystem::copy_file(source, target, err);
}
