// The dimension palette's window: made from the interface file, its panes laid out for the dimension type shown,
// its events handed to the pane handlers, its last settings kept in the preferences.
#include "dimensions/cotpalette.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dimensions/cotstylefile.h"
#include "dimensions/motif.h"
#include "model/heap.h"
#include "drawing/drawwin.h"
#include "dimensions/cottext.h"
#include "managers/desk.h"
#include "panels/dimfonts.h"
#include "panels/userscale.h"
#include "platform/drag.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "platform/frames.h"
#include "windowing/dialogbar.h"
#include "windowing/fold.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "windowing/tooltips.h"

// Owns the dimension palette window: makes it once, stacks its panes for the dimension type shown,
// and turns toolkit events into calls on the item handlers. CreateBar builds the window and hands
// it to Cotation_OnCreate, which fills the lists, installs the painters, loads the stored style
// and lays the panes out. From then on BarEvent passes item hits to Cotation_OnCommand and wheel
// steps to Cotation_OnWheelMove. Controls are found through hwndCotationDialogRef, so it must be
// set before an item is touched, and lookups answer null once it is cleared. Cotation_OnDelete
// therefore reads the style out of the items before it clears that handle.
HWND hwndCotationDialogbar = nullptr;
HWND hwndCotationDialogRef = nullptr;
// The four "More" flags hold 0 or 1. The item handlers flip them and then call
// Cotation_Main_SetSize, which opens or puts away the additional pane of each pair.
uint8_t bShowPreview = 1, bTextMore = 0, bTCoteMore = 0, bTRappelMore = 0, bDesignMore = 0;
CGRect rDimStyleWinSize;  // the whole palette's frame while it is folded

namespace {

constexpr int32_t kBarId = 1301;
constexpr uint32_t kBarFlags = kDbKeepInside | kDbFromInterfaceFile;
constexpr uint32_t kSigItem = plat::FourCC("CDLG"), kSigPane = plat::FourCC("CPAN");
constexpr int kWidth = 440;

struct Pane {
    int group;
    bool (*shown)(int t);
    const uint8_t* more;   // the flag of an additional pane, or null
};

// In this and the following predicates t is the type shown, 0 to 12, or -1 when the type is mixed.
// All of them accept -1, so a mixed selection shows every settings pane.
bool TextType(int t) { return t != 6 && t != 10; }
bool LineType(int t) { return t == -1 || (t >= 0 && t <= 5) || t == 8 || t == 11 || t == 12; }
bool AreaType(int t) { return t == 7 || t == -1; }
bool DesignType(int t) { return t == 7 || t == 9 || t == -1; }
bool HatchType(int t) { return t == 6 || t == -1; }
bool PointType(int t) { return t == 9 || t == -1; }
bool ImageType(int t) { return t == 10 || t == -1; }

ControlRef PaneOf(int group) { return hwndCotationDialogRef ? GrabCRef(hwndCotationDialogRef, kSigPane, group) : nullptr; }

// Must name each pane that Cotation_Main_SetSize places: Cotation_FreezeControls hides and SetSize
// shows by this list, so a pane left out would never change its visibility. The order has no
// effect, since the stacking order is set in SetSize.
constexpr int kPanes[] = {6, 21, 52, 62, 79, 90, 98, 104, 110, 119, 130, 144, 172, 192, 96};

// Moves a pane to y (left edge x), or away when it is not shown; answers its bottom + gap (y when away).
int Place(int group, bool shown, int y, int x = 6, int gap = 3)
{
    ControlRef c = PaneOf(group);
    // A pane the interface file lacks takes no room: y goes back unchanged and the next pane moves
    // up.
    if (!c)
        return y;
    plat::Rect r = plat::GetControlBounds(c);
    const int h = r.bottom - r.top, w = r.right - r.left;
    // A top of exactly -1000 is the mark of a pane put away. Cotation_Main_SetSize tests it
    // afterwards to decide what to show, so both places must use the same number.
    const int top = shown ? y : -1000;
    if (r.top != top || r.left != x)
        plat::SetControlBounds(c, plat::Rect{x, top, x + w, top + h});
    // A shown pane 120 high at y 36 with the default gap answers 159, the top of the next pane. A
    // pane put away answers 36 again.
    return shown ? top + h + gap : y;
}

// A pane and its additional pane just below it; the next pane goes below them, clear of both.
int PlacePair(int group, int more, bool shown, bool moreOpen, int y)
{
    const int below = Place(group, shown, y);
    // The additional pane opens only when its main pane is shown too. If it stays closed, Place
    // hands back the y it was given, so the result is the main pane's bottom plus gap.
    return Place(more, shown && moreOpen, shown ? below : y);
}

void Show(int item, bool on)
{
    if (ControlRef c = Cotation_Item(item))
        plat::ShowControl(c, on);
}

// Answering eventNotHandledErr lets other handlers have the event, while noErr ends it here. Kinds
// not treated below fall through to the common dialog bar handler at the end.
plat::OSStatus BarEvent(plat::HandlerCall*, plat::Event& e, void*)
{
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        if (e.value<uint32_t>(plat::kParamControlSignature) != kSigItem)
            return plat::eventNotHandledErr;
        // While Cotation_SetStyle is filling the items their hits are swallowed. Otherwise the
        // handlers would act on a style that is only half set.
        if (Cotation_ExchangeBusy())
            return plat::noErr;
        const int item = int(e.value<uint32_t>(plat::kParamControlId));
        Cotation_OnCommand(hwndCotationDialogbar, item, Cotation_Item(item), 0);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassTextInput) {
        const int item = int(e.value<uint32_t>(plat::kParamControlId));
        // Typing in the text field makes a mixed text definite, so its flag is dropped before the
        // refresh reads the style.
        if (item == 19)
            bTextIndeterminate = 0;
        Cotation_AfterChange();
        // Left unhandled on purpose, so that the typed text is still dealt with by whatever
        // handles it next.
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseDown) {
        // A right, middle or Control click on the text field: the wild-card menu at the pointer, then with
        // Option the enlarged text.
        const uint32_t button = e.value<uint32_t>(plat::kParamMouseButton);
        const uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers);
        ControlRef c = UTIL_ControlUnderMouse(hwndCotationDialogbar, e);
        if (c && c == Cotation_Item(19) && (button == 2 || button == 3 || (mods & plat::kModControl))) {
            const plat::PointF at = e.value<plat::PointF>(plat::kParamMouseLocation);
            Cotation_WildCardMenu(c, int(at.x), int(at.y));
            if (mods & plat::kModOption)
                Cotation_EnlargedTextDialogMain(hwndCotationDialogbar);
            return plat::noErr;
        }
    }
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseWheelMoved) {
        // Over an active item the wheel steps it; elsewhere it is not the palette's.
        ControlRef c = UTIL_ControlUnderMouse(hwndCotationDialogbar, e);
        // Panes carry another signature than items, so the wheel over a pane's empty area is
        // refused here.
        if (!c || plat::GetControlSignature(c) != kSigItem)
            return plat::eventNotHandledErr;
        const int32_t delta = e.value<int32_t>(plat::kParamWheelDelta);
        // Cotation_OnWheelMove subtracts its argument. On axis 0 a delta of 1 is handed over as
        // -1, so a size field at 5 goes to 6; on another axis the same delta takes it to 4.
        Cotation_OnWheelMove(e.value<uint32_t>(plat::kParamWheelAxis) != 0 ? delta : -delta, plat::GetControlId(c));
        return plat::noErr;
    }
    // Folded to its title bar, the palette is a strip centred on where it was; unfolded, it is whole again at the
    // strip's top, centred on it.
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowCollapsed) {
        // A palette already narrowed is left alone, so that rDimStyleWinSize keeps the frame of
        // the whole palette, which the expansion needs.
        if (!UTIL_IsNarrowed(hwndCotationDialogbar))
            UTIL_NarrowWindow(hwndCotationDialogbar, &rDimStyleWinSize, plat::IsWindowResizable(hwndCotationDialogbar));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowExpanded) {
        if (UTIL_IsNarrowed(hwndCotationDialogbar))
            UTIL_WidenWindow(hwndCotationDialogbar, rDimStyleWinSize, plat::IsWindowResizable(hwndCotationDialogbar));
        return plat::noErr;
    }
    return XDialog_CommonBarEvent(hwndCotationDialogbar, e);
}

// The palette's block in its bar's descriptor: the toolkit calls its first word when the bar is deleted.
struct DIMBARDATA {
    void (*release)(void*);
};

// Ends the life of the block that CreateBar allocated with new. Cotation_OnDelete comes first
// because it still reads the style from the palette's items.
void ReleaseBar(void* block)
{
    Cotation_OnDelete();
    delete static_cast<DIMBARDATA*>(block);
}

HWND CreateBar(const DbInfoBar& stored)
{
    // There is one palette at most: a second request gets the existing window and the descriptor
    // passed in is ignored.
    if (hwndCotationDialogbar)
        return hwndCotationDialogbar;
    // The callbacks and the title go into a copy, so the caller's stored descriptor stays as it
    // was.
    DbInfoBar d = stored;
    d.pfnReceive = Cotation_DragReceiveProc;
    d.pfnTrack = Cotation_TrackDragProc;
    std::snprintf(d.szTitle, sizeof d.szTitle, "%s", LS(13));
    HWND made = XDialog_CreateFromInterface(hwndMain, d, "VRKNib_DimStyle", "DimStyle", BarEvent);
    if (!made)
        return nullptr;
    hwndCotationDialogbar = made;
    // The release block is hung on the toolkit's own descriptor of the new bar, not on the local
    // copy, which is gone when this function returns.
    if (DbInfoBar* own = XDialog_FindDialogBarInfo(made))
        own->pExtra = new DIMBARDATA{ReleaseBar};
    // Both window globals are in place before the style is used: hwndCotationDialogbar just above,
    // hwndCotationDialogRef as the first act of Cotation_OnCreate.
    Cotation_OnCreate(made);
    if (ControlRef text = Cotation_Item(19))
        plat::SetControlReportsContextClicks(text);
    UTIL_AttachAutoFade(made, 22, 1);
    // Any state other than exactly 1 is applied as hidden.
    XDialog_SetVisible(made, XDialog_IsVisible(made) == 1);
    return made;
}

HWND CreateUnplaced(bool visible)
{
    return XDialog_CreateUnplaced(CreateBar, kBarId, kBarFlags, kWidth, 400, visible);
}

// The last settings: the stored style (big-endian, as in style files) and its text.
constexpr const char* kKeyStyle = "Cotation Dialog Set 2";
constexpr const char* kKeyText = "Cotation Dialog Set Text";

// Fills s with the defaults, then replaces them by the stored record when there is one of the
// expected size. The caller owns the result and must release it with Cotation_CDSFree, as
// Cotation_OnCreate does.
void LoadLastStyle(CDS* s)
{
    Cotation_CDSInit(s);
    s->Text.iUnit = iWorldUnitCode;  // the document's own unit until the user chooses another
    const auto stored = plat::PrefsGet(szPrefFile, kKeyStyle);
    // A record of another size cannot be read field by field, so the defaults, with the document's
    // unit, stay in force.
    if (!stored || stored->size() != size_t(kDimStyleStoredSize))
        return;
    DimStyle record;
    std::memset(&record, 0, sizeof record);
    // Releases what the defaults hold before the whole structure is overwritten below, which would
    // otherwise lose the pointer.
    Cotation_CDSFree(s);
    DimStyle_FromStored(&record, stored->data());
    // These four stored bytes are tested for nonzero only: they tell whether the saved style had a
    // text. The pointer itself is set to null below, since an address from an earlier run means
    // nothing in this one.
    const bool hasText = (*stored)[112] | (*stored)[113] | (*stored)[114] | (*stored)[115];
    *s = record.style;
    s->pszText = nullptr;
    s->Text.textSlot = 0;
    if (!hasText)
        return;
    std::string text;
    if (const auto t = plat::PrefsGet(szPrefFile, kKeyText)) {
        const char* bytes = reinterpret_cast<const char*>(t->data());
        // strnlen keeps the read inside the stored data even when it lacks a closing zero. The
        // length is then cut to 19999 letters.
        text = plat::FirstLetters(plat::StoredTextToUtf8(std::string(bytes, strnlen(bytes, t->size()))), 19999);
    }
    // The extra byte is for the closing zero. When the record says there was a text but the text
    // key is missing, an empty string is allocated, so the style still has a text.
    if (AllocPtr2_(&s->pszText, 0, int(text.size() + 1))) {
        std::memcpy(s->pszText, text.c_str(), text.size() + 1);
        s->Text.textSlot = 1;
    }
}

// The palette's items and the strings of their help tags.
constexpr int kItemTips[][2] = {
    {1, 186}, {2, 187}, {3, 188}, {4, 191}, {5, 189}, {7, 192}, {8, 193}, {9, 193},
    {10, 194}, {11, 197}, {12, 198}, {13, 199}, {14, 200}, {15, 195}, {16, 202}, {17, 203},
    {18, 204}, {19, 201}, {20, 196}, {22, 205}, {23, 206}, {26, 207}, {27, 208}, {28, 209},
    {29, 210}, {30, 218}, {31, 219}, {32, 220}, {33, 221}, {34, 222}, {35, 223}, {36, 224},
    {37, 225}, {38, 226}, {39, 227}, {41, 228}, {44, 211}, {45, 212}, {46, 213}, {47, 213},
    {48, 214}, {49, 215}, {50, 216}, {51, 217}, {53, 229}, {54, 229}, {55, 230}, {56, 231},
    {58, 232}, {60, 233}, {61, 234}, {64, 235}, {65, 236}, {67, 237}, {68, 238}, {70, 239},
    {71, 240}, {73, 241}, {74, 242}, {76, 243}, {77, 244}, {80, 245}, {81, 245}, {82, 246},
    {83, 247}, {85, 248}, {86, 248}, {87, 249}, {88, 250}, {89, 251}, {91, 252}, {92, 253},
    {94, 254}, {95, 255}, {98, 257}, {99, 258}, {101, 259}, {102, 260}, {103, 261}, {104, 262},
    {105, 263}, {106, 263}, {107, 265}, {108, 264}, {109, 266}, {110, 267}, {111, 272}, {112, 271},
    {113, 268}, {114, 269}, {115, 270}, {116, 274}, {118, 273}, {121, 282}, {122, 283}, {123, 284},
    {125, 281}, {126, 285}, {127, 286}, {128, 287}, {129, 288}, {132, 289}, {133, 290}, {135, 291},
    {136, 292}, {138, 293}, {139, 294}, {141, 295}, {142, 296}, {146, 275}, {147, 276}, {148, 277},
    {149, 278}, {150, 279}, {151, 280}, {173, 297}, {174, 298}, {175, 299}, {176, 300}, {177, 306},
    {178, 307}, {179, 308}, {180, 309}, {181, 310}, {182, 304}, {183, 305}, {184, 301}, {185, 302},
    {186, 303}, {187, 311}, {189, 325}, {190, 3907}, {193, 312}, {194, 313}, {197, 314}, {198, 315},
    {199, 316}, {200, 317}, {201, 319}, {202, 318}, {203, 262}, {204, 263}, {205, 263}, {206, 265},
    {207, 264}, {208, 320}, {209, 321}, {210, 322}, {211, 190}, {212, 829}, {213, 876}, {214, 875},
};

// Set while an image desk object is dragged over the image well, which is framed then.
bool bDragAccepted = false;

// Right and bottom edges are outside. The first test turns away the empty rectangle that
// Cotation_ImageWellOnScreen gives when the well is not shown.
bool OverImageWell(plat::PointF at)
{
    const plat::Rect r = Cotation_ImageWellOnScreen();
    return r.right > r.left && at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom;
}

void LightImageWell(bool on)
{
    // Tracking messages keep coming while the pointer moves, so the well is repainted only when
    // its state changes. PaintImageWell reads the flag through Cotation_ImageWellLit.
    if (bDragAccepted == on)
        return;
    bDragAccepted = on;
    if (ControlRef well = Cotation_Item(193))
        plat::InvalidateControl(well);
}

}  // namespace

plat::Rect Cotation_ImageWellOnScreen()
{
    ControlRef well = Cotation_Item(193);
    if (!well || !hwndCotationDialogbar || !plat::IsControlShown(well))
        return plat::Rect{};
    plat::Rect r = plat::GetControlBounds(well);
    // Control bounds count from the window's content corner, so its origin is added to reach the
    // screen: a well at left 20 in a content area at 300 gives 320.
    const plat::Rect d = plat::GetWindowContentBounds(hwndCotationDialogbar);
    if (r.top < 0 || r.left < 0)
        return plat::Rect{};  // its pane is put away
    r.left = int16_t(r.left + d.left), r.right = int16_t(r.right + d.left);
    r.top = int16_t(r.top + d.top), r.bottom = int16_t(r.bottom + d.top);
    return r;
}

bool Cotation_ImageWellLit() { return bDragAccepted; }

int16_t Cotation_TrackDragProc(int16_t message, HWND, void*, void* drag)
{
    const auto* request = static_cast<const plat::DropRequest*>(drag);
    if (message == plat::kDragTrackingLeaveWindow) {
        LightImageWell(false);  // the pointer left the palette, or the drop is over
        return 0;
    }
    if (message != plat::kDragTrackingInWindow || !request || !request->fromThisProgram)
        return 0;
    // The highlight looks at the first flavour only, while the drop itself goes through all of
    // them.
    const bool deskObject = !request->flavours.empty() && request->flavours.front().type == plat::FourCC("OODK");
    LightImageWell(deskObject && OverImageWell(request->location));
    return 0;
}

int16_t Cotation_DragReceiveProc(HWND, void*, void* drag)
{
    const auto* request = static_cast<const plat::DropRequest*>(drag);
    if (!request || request->flavours.empty())
        return -1857;
    for (const plat::DragFlavour& f : request->flavours) {
        if (f.type != plat::FourCC("OODK"))
            continue;
        // The flavour's data can be turned into a desk object only when the drag began in this
        // program. From elsewhere the object stays null and the flavour is passed over.
        const DeskObject* o = request->fromThisProgram ? ObjOnDesk_DraggedObject(f.data) : nullptr;
        if (!o)
            continue;  // data that does not read
        if (o->kind == kDeskIMAG && o->payload) {
            // The preview and the style pop-ups are refreshed only when the well took the image.
            // Without a palette it refuses and nothing changes.
            if (Cotation_ShowImageInWell(static_cast<const PICTPOOLENTRY*>(o->payload))) {
                Cotation_Preview_Redraw();
                CotationStyle_MatchCurrentStyleInCombos();
            }
        }
        // The first flavour that reads as a desk object settles the drop, whether or not it was an
        // image.
        break;
    }
    SetCursorArrow();
    return 0;
}

ControlRef Cotation_Item(int item)
{
    // Null is a normal answer here, when there is no palette or no such item, and callers have to
    // test for it.
    return hwndCotationDialogRef ? GrabCRef(hwndCotationDialogRef, kSigItem, item) : nullptr;
}

void Cotation_InstallPalette() { XDialog_RegisterCreator(kBarId, CreateBar); }

HWND Cotation_CreateBar() { return hwndCotationDialogbar ? hwndCotationDialogbar : CreateUnplaced(false); }

bool Cotation_PaletteVisible() { return hwndCotationDialogbar && XDialog_IsVisible(hwndCotationDialogbar) == 1; }

void Cotation_TogglePalette(uint32_t value)
{
    XDialog_ToggleBar(hwndCotationDialogbar, value, CreateBar, kBarId, kBarFlags, kWidth, 400);
}

void Cotation_OnCreate(HWND window)
{
    // Must come first: Cotation_Item finds nothing until this handle is set, and all the filling
    // below goes through it.
    hwndCotationDialogRef = window;
    int32_t collapsed = 0;
    plat::SetWindowProperty(window, plat::FourCC("XWKR"), plat::FourCC("ISTA"), &collapsed, sizeof collapsed);
    plat::CloseOnEscape(window);
    // The scale pop-up.
    if (ControlRef c = Cotation_Item(2)) {
        ComboBox_PurgeMenu(c, -1, 0);
        // List positions 0 to 20 match the indexes of tabEchelle, and Cotation_Main_ChooseScale
        // relies on that. Cotation_Main_SetViewScaleComboBoxText adds positions 21 and 22 after
        // them.
        for (int i = 0; i < 21; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "1:%i", tabEchelle[i]);
            ComboBox_AddString(c, text);
        }
    }
    Cotation_Main_SetViewScaleComboBoxText();
    Button_SetCheckCtl(Cotation_Item(5), bShowPreview);
    Button_SetCheckCtl(Cotation_Item(4), bCotationShowFrame);
    Button_SetCheckCtl(Cotation_Item(211), bUseVFonts);
    // The fonts of dimensions.
    if (ControlRef c = Cotation_Item(7)) {
        ComboBox_PurgeMenu(c, -1, 0);
        if (pDimFontData)
            for (const DIMFONTENTRY& f : pDimFontData->fonts)
                if (!f.name.empty())
                    ComboBox_AddString(c, f.name.c_str());
        // Without any font data the list still offers one name, so it is never empty.
        if (ComboBox_GetCount(c) == 0)
            ComboBox_AddString(c, "Arial");
    }
    for (int item : {9, 47})
        if (ControlRef c = Cotation_Item(item))
            ComboBox_SetCurSel(c, ComboBox_GetCount(c) - 1);
    Cotation_InstallSwatches(window);
    Cotation_FillLinePopups();
    // The patterns are read once and kept until Cotation_OnDelete frees the pool. They have to be
    // there before Cotation_FillPatternPopup lists them.
    if (iNbMotif == 0) {
        Motif_ReloadMotif();
        CotationStyle_ReloadStyles();
        if (iNbMotif == 0)
            plat::LogError("No line patterns of dimensions could be read from the bundle's vornik.pat or the "
                           "support folder.");
    }
    Cotation_FillPatternPopup();
    CDS last;
    LoadLastStyle(&last);
    // The panes are hidden while the style is set, so the items are not seen changing one by one.
    // Cotation_Main_SetSize below shows those that belong to the type; its hide flag is 0 because
    // they are hidden already.
    Cotation_FreezeControls();
    Cotation_SetStyle(&last);
    Cotation_CDSFree(&last);
    Cotation_Main_SetSize(window, 0);
    Cotation_ToolTipInit(window);
}

void Cotation_ToolTipInit(HWND)
{
    for (const auto& t : kItemTips)
        TTIPS_SetControlHelpTag(Cotation_Item(t[0]), kPropTipString, t[1]);
}

void Cotation_OnDelete()
{
    // The style it showed stays the one new dimensions are made with.
    if (hwndCotationDialogRef) {
        CDS s;
        std::memset(&s, 0, sizeof s);
        // Read directly from the items while they still exist. Once the reference is cleared on
        // the next line, Cotation_SetStyle can no longer reach the items of the closing window.
        Cotation_PaletteGetStyle(&s);
        hwndCotationDialogRef = nullptr;
        Cotation_SetStyle(&s);
        Cotation_CDSFree(&s);
    }
    hwndCotationDialogbar = nullptr;
    hwndCotationDialogRef = nullptr;
    Motif_FreePool();
}

// Writes the palette's settings for the next run.
void Cotation_SaveLastStyle(const std::string& domain)
{
    if (!hwndCotationDialogRef)
        return;
    CDS s;
    std::memset(&s, 0, sizeof s);
    Cotation_GetStyle(&s);
    DimStyle record;
    std::memset(&record, 0, sizeof record);
    record.iSize = kDimStyleStoredSize;
    // A plain copy that shares the text pointer with s. Only s is freed at the end, so record must
    // not be freed as well.
    record.style = s;
    uint8_t stored[kDimStyleStoredSize];
    DimStyle_ToStored(&record, stored);
    plat::PrefsSet(domain, kKeyStyle, stored, sizeof stored);
    if (s.pszText) {
        // The text goes under its own key with its closing zero. Without a text that key is
        // removed, so that an older text does not stay behind in the preferences.
        const std::string text = plat::StoreUtf8Text(s.pszText);
        plat::PrefsSet(domain, kKeyText, text.c_str(), text.size() + 1);
    }
    else
        plat::PrefsRemove(domain, kKeyText);
    Cotation_CDSFree(&s);
}

void Cotation_FreezeControls()
{
    for (int group : kPanes)
        if (ControlRef c = PaneOf(group))
            plat::ShowControl(c, false);
}

void Cotation_Main_SetSize(HWND window, int hide)
{
    if (!window || !hwndCotationDialogRef)
        return;
    const int t = Cotation_GetCurrentType();
    if (hide)
        Cotation_FreezeControls();
    // With a mixed type there is no sample to draw, so the preview box cannot be used.
    if (ControlRef c = Cotation_Item(5))
        plat::EnableControl(c, t != -1);
    // The stack begins 36 below the top of the content, and y is then the top of the next free
    // place. For type 6 the hatch pane 144 lands at 36 and the preview, when on, directly under
    // it.
    int y = 36;
    const bool text = TextType(t);
    y = PlacePair(6, 21, text, bTextMore, y);
    if (text) {
        Show(32, t != 7 && t != 9);
        for (int i = 36; i <= 39; ++i)
            Show(i, t != 8 && t != 12);
    }
    y = PlacePair(52, 62, LineType(t), bTCoteMore, y);
    y = PlacePair(79, 90, LineType(t), bTRappelMore, y);
    const bool area = AreaType(t);
    // Panes 98 and 104 stand side by side at the same y, the second at left 172. Only the bottom
    // of 98 is kept, so pane 110 goes below that one.
    const int fillBottom = Place(98, area, y);
    Place(104, area, y, 172);
    y = Place(110, area, area ? fillBottom : y);
    y = Place(144, HatchType(t), y, 6, 0);
    y = PlacePair(119, 130, DesignType(t), bDesignMore, y);
    y = Place(172, PointType(t), y);
    y = Place(192, ImageType(t), y);
    // The preview is placed last, so it is at the bottom for whichever type is shown, and it is
    // put away for a mixed type.
    y = Place(96, bShowPreview == 1 && t >= 0 && t <= 12, y);
    // Visibility follows from the places just given, so it has to be settled after the last Place
    // call.
    for (int group : kPanes)
        if (ControlRef c = PaneOf(group))
            plat::ShowControl(c, plat::GetControlBounds(c).top > -1000);
    // Laying out always unfolds a folded palette: whole again at its former width, at the strip's top.
    if (UTIL_IsNarrowed(window)) {
        plat::FoldWindow(window, false);
        UTIL_WidenWindow(window, rDimStyleWinSize, plat::IsWindowResizable(window));
    }
    plat::Rect r = plat::GetWindowContentBounds(window);
    // After the last pane y is the wanted content height, its gap included. The width is left as
    // it is, and this comes after unfolding so that the whole window is sized, not the strip.
    if (r.bottom - r.top != y)
        plat::SizeWindow(window, r.right - r.left, y);
    int32_t collapsed = 0;
    plat::SetWindowProperty(window, plat::FourCC("XWKR"), plat::FourCC("ISTA"), &collapsed, sizeof collapsed);
}

void Cotation_OnCommand(HWND window, int item, ControlRef control, uint32_t extra)
{
    // The five pane handlers are asked in turn and the first that answers 1 ends the search. An
    // item number should therefore be claimed by one handler; one claimed twice would reach the
    // earlier handler only.
    if (Cotation_Main_OnCommand(window, item, control, extra))
        return;
    if (Cotation_Text_OnCommand(window, item, control, extra))
        return;
    if (Cotation_Lines_OnCommand(window, item, control, extra))
        return;
    if (Cotation_Fill_OnCommand(window, item, control, extra))
        return;
    Cotation_Habillage_OnCommand(window, item, control, extra);
}

void Cotation_UpdateFromExternalCommand(int what)
{
    // Only the value 1 has an effect: it brings box 190 in line with bUseDiffentialDisplay after
    // that flag was changed elsewhere.
    if (what == 1)
        Button_SetCheckCtl(Cotation_Item(190), bUseDiffentialDisplay);
}
