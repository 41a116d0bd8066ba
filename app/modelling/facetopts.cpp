/*
 * Runs four modal option dialogs, and stores and loads the facet merge options. The dialogs share
 * one pattern: the DialogMain function sets the controls from the current values, runModal
 * installs a handler and blocks, and the handler reads the controls back before it ends the
 * dialog. Merge and patch cut write through pointers given by the caller, while the contour and
 * wireframe dialogs write to globals. Controls are found by four-character signature in the first
 * two dialogs and by item number in the other two.
 */
#include "modelling/facetopts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/drawwin.h"
#include "modelling/patch.h"
#include "platform/interface.h"
#include "shell/bigendian.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

FACETMERGEOPTIONS MergeOptions;  // its defaults are set at start-up (FacetMerge_Init)

void FacetMerge_Init(FACETMERGEOPTIONS* options) {
    // Given by position, so the order must follow the fields of the structure. The tolerance of
    // 1e-9 corresponds to slider position 8.
    if (options) *options = FACETMERGEOPTIONS{1e-9, 0, 1, 1, 1};
}

// The record is big-endian: four zero bytes, the tolerance in bytes 4 to 11, then one byte for
// each of the four switches in 12 to 15. FacetMerge_Load relies on the same offsets.
void FacetMerge_Store(const FACETMERGEOPTIONS& o, uint8_t out[kFacetMergeOptionsSize]) {
    BE_Put32(out, 0);
    BE_PutDouble(out + 4, o.tolerance);
    out[12] = o.edgeChoice, out[13] = o.virtualEdges, out[14] = o.respectAttributes, out[15] = o.spare;
}

// Everything is checked before the first field is written, so a refused record leaves the options
// as they were. The leading four bytes are not looked at.
bool FacetMerge_Load(FACETMERGEOPTIONS* o, const uint8_t* data, int size) {
    if (!o || !data || size != kFacetMergeOptionsSize) return false;
    const double tolerance = BE_GetDouble(data + 4);
    // An infinity or NaN would make no sense as a slider position, so it is refused along with
    // negative values; zero is accepted.
    if (!std::isfinite(tolerance) || tolerance < 0) return false;
    o->tolerance = tolerance;
    o->edgeChoice = data[12], o->virtualEdges = data[13], o->respectAttributes = data[14], o->spare = data[15];
    return true;
}

// The position counts powers of ten: 1e-9 gives -1 + 9 = 8. The small term added keeps a logarithm
// that lands just under a whole number from being cut to the position below. Values between two
// powers go to the coarser one: 5e-9 gives 7.3, so 7, which reads back as 1e-8.
int FacetMerge_SliderFromTolerance(double tolerance) {
    // Written as a negation so that NaN ends here too, together with zero and negative values,
    // before the logarithm is taken.
    if (!(tolerance > 0)) return 12;
    return int(std::trunc(-1.0 - std::log10(tolerance) + 1e-9));
}

// The inverse for whole powers of ten: 8 gives 1e-9, and 12, the position used for a zero
// tolerance, gives 1e-13.
double FacetMerge_ToleranceFromSlider(int value) { return 1.0 / std::pow(10.0, value + 1); }

namespace {

// The array parameter accepts only literals of four characters, so a signature of the wrong length
// does not compile.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

// The event carries the control reference as a 64-bit integer, which is turned back into the
// pointer type here.
ControlRef hitControl(plat::Event& e) {
    return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
}

bool isHit(plat::Event& e) {
    return e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit;
}

// Blocks until the handler calls UTIL_EndModalDialog. The state may therefore live on the caller's
// stack, and handlers must read the controls themselves, because the dialog is already closed when
// this returns. The editFields value has to be the same for showing and closing.
int runModal(HWND dialog, plat::HandlerProc proc, void* state, bool editFields) {
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
                              proc, state);
    const int result = UTIL_ShowModalDialog(dialog, editFields);
    UTIL_CloseModalDialog(dialog, editFields);
    return result;
}

// ---- The merge of coplanar facets.

struct MergeState {
    HWND dialog;
    FACETMERGEOPTIONS* options;
};

// The switches reach the caller's options at each click; the tolerance is read from its slider
// only at OK.
plat::OSStatus mergeHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    if (!isHit(e)) return plat::eventNotHandledErr;
    auto* st = static_cast<MergeState*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    HWND d = st->dialog;
    if (sig == FC("Edge")) {
        // Button 1 stands for an edgeChoice of 1 and button 2 for 0; FacetMerge_DialogMain makes
        // the reverse choice when it opens.
        const int chosen = e.value<uint32_t>(plat::kParamControlId) == 2 ? 2 : 1;
        CheckRadioButtonCtl(d, FC("Edge"), 1, 2, chosen);
        st->options->edgeChoice = chosen == 1 ? 1 : 0;
    } else if (sig == FC("Virt")) {
        st->options->virtualEdges = Button_GetCheckCtl(GrabCRef(d, FC("Virt"), 0)) == 1 ? 1 : 0;
    } else if (sig == FC("Resp")) {
        st->options->respectAttributes = Button_GetCheckCtl(GrabCRef(d, FC("Resp"), 0)) == 1 ? 1 : 0;
    } else if (sig == kSigOK) {
        st->options->tolerance = FacetMerge_ToleranceFromSlider(UTIL_GetValueCtrl(GrabCRef(d, FC("Copl"), 0)));
        UTIL_EndModalDialog(d, 1);
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

// ---- The automatic contour.

constexpr double kToDegrees = 57.29577951308232;
constexpr double kToRadians = 0.017453292519943295;

struct ContourState {
    HWND dialog;
    bool tracking = false;  // a slider set by the other one does not move it back
};

void showAngle(HWND d, uint32_t text, int value) {
    char s[16];
    std::snprintf(s, sizeof s, "%i", value);
    Static_SetTextCtrl(GrabCRef(d, text, 0), s);
}

// Keeps the first angle at most the second: the slider moved drags the other along.
void contourTrack(ContourState* st, uint32_t moved) {
    HWND d = st->dialog;
    ControlRef a1 = GrabCRef(d, FC("Ang1"), 0), a2 = GrabCRef(d, FC("Ang2"), 0);
    // Setting the other slider can itself raise a hit, which would come back here; contourHandler
    // ignores slider hits while this is true.
    st->tracking = true;
    int v1 = UTIL_GetValueCtrl(a1), v2 = UTIL_GetValueCtrl(a2);
    // With angles 30 and 40, moving the first to 55 takes the second to 55; moving the second to
    // 20 instead takes the first to 20. The assignments inside the calls keep v1 and v2 right for
    // the texts below.
    if (v1 > v2) {
        if (moved == FC("Ang2")) UTIL_SetValueCtrl(a1, v1 = v2);
        else UTIL_SetValueCtrl(a2, v2 = v1);
    }
    showAngle(d, FC("Val1"), v1);
    showAngle(d, FC("Val2"), v2);
    st->tracking = false;
}

plat::OSStatus contourHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    if (!isHit(e)) return plat::eventNotHandledErr;
    auto* st = static_cast<ContourState*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    HWND d = st->dialog;
    if (sig == FC("Ang1") || sig == FC("Ang2")) {
        if (!st->tracking) contourTrack(st, sig);
    } else if (sig == kSigOK) {
        // The sliders work in whole degrees and the globals hold radians. They are written only
        // here, so Cancel leaves them untouched.
        flContourAutoAngle1 = float(UTIL_GetValueCtrl(GrabCRef(d, FC("Ang1"), 0)) * kToRadians);
        flContourAutoAngle2 = float(UTIL_GetValueCtrl(GrabCRef(d, FC("Ang2"), 0)) * kToRadians);
        const int action = GetCheckedRadioButtonCtl(d, FC("Actn"), 1, 6);
        // With no button checked the previous action stays.
        if (action >= 1) iContourAutoAction = action;
        // This dialog ends with the signatures themselves, not with 1 and 2 like the others, and
        // ContourAuto_DialogMain compares against them.
        UTIL_EndModalDialog(d, int(kSigOK));
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(d, int(kSigCancel));
    } else if (sig == FC("Actn")) {
        const int k = int(e.value<uint32_t>(plat::kParamControlId));
        if (k >= 1 && k <= 6) CheckRadioButtonCtl(d, FC("Actn"), 1, 6, k);
    }
    return plat::noErr;
}

// ---- Wireframe plus facets: items 1 OK, 2 Cancel, 3 to 7 the switches of bits 0 to 4.

plat::OSStatus wireHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    if (!isHit(e)) return plat::eventNotHandledErr;
    // The dialog itself is the user pointer, since the result goes to a global and no other state
    // is needed.
    HWND d = static_cast<HWND>(user);
    const int item = GETDITEMFROMCONTROL(d, hitControl(e));
    if (item == 1) {
        int value = 0;
        // Item 3 + k stands for bit k: items 3 and 5 checked give 1 + 4 = 5. The value is built
        // from zero, so bits above the fifth do not survive OK.
        for (int k = 0; k < 5; ++k)
            if (Button_GetCheck(d, 3 + k) == 1) value |= 1 << k;
        iFilairePlusFacet = value;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

// ---- Patch cut: items 1 OK, 2 Cancel, 5 and 6 the divisions, 7 linking, 8 make facets, 9 and 10 triangles or
// quadrangles.

struct PatchState {
    // The pointers lead to the caller's variables, which patchHandler writes on OK.
    HWND dialog;
    int32_t *pasX, *pasY, *facette;
    uint8_t* liaison;
};

// The choice between triangles and quadrangles is open only while facets are to be made, so this
// runs at opening and after each click on item 8.
void patchRadios(HWND d) {
    const bool on = Button_GetCheck(d, 8) == 1;
    Button_SetState(d, 9, on);
    Button_SetState(d, 10, on);
}

plat::OSStatus patchHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    if (!isHit(e)) return plat::eventNotHandledErr;
    auto* st = static_cast<PatchState*>(user);
    HWND d = st->dialog;
    const int item = GETDITEMFROMCONTROL(d, hitControl(e));
    if (item == 8) {
        patchRadios(d);
    } else if (item == 9 || item == 10) {
        CheckRadioButton(d, 9, 2, item);
    } else if (item == 1) {
        int x = 0, y = 0;
        // The number must lie between 1 and 2147483647; if it is refused, the handler returns
        // without ending the dialog and the user can correct it.
        if (!Edit_GetInt(d, 5, &x, 1, 2147483647, 1)) return plat::noErr;
        *st->pasX = x;
        if (!Edit_GetInt(d, 6, &y, 1, 2147483647, 1)) return plat::noErr;
        *st->pasY = y;
        *st->liaison = Button_GetCheck(d, 7) == 1 ? 1 : 0;
        *st->facette = Button_GetCheck(d, 8) != 1 ? -1 : (Button_GetCheck(d, 9) == 1 ? 3 : 4);
        // By now the facet choice is packed into one number: -1 for no facets, 3 for triangles, 4
        // for quadrangles.
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int FacetMerge_DialogMain(FACETMERGEOPTIONS* options) {
    HWND dialog = nullptr;
    // Missing options or a dialog that cannot be loaded are answered like Cancel.
    if (!options || !UTIL_GetDialogFromNIB("VRKNib_FacetMergeOptions", "FacetMerge", &dialog)) return 2;
    UTIL_SetValueCtrl(GrabCRef(dialog, FC("Copl"), 0), FacetMerge_SliderFromTolerance(options->tolerance));
    CheckRadioButtonCtl(dialog, FC("Edge"), 1, 2, options->edgeChoice == 1 ? 1 : 2);
    Button_SetCheckCtl(GrabCRef(dialog, FC("Virt"), 0), options->virtualEdges == 1 ? 1 : 0);
    Button_SetCheckCtl(GrabCRef(dialog, FC("Resp"), 0), options->respectAttributes == 1 ? 1 : 0);
    MergeState st{dialog, options};
    return runModal(dialog, mergeHandler, &st, false) == 1 ? 1 : 2;
}

uint32_t ContourAuto_DialogMain() {
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_GenProfile", "GenProfile", &dialog)) return kSigCancel;
    ContourState st{dialog, true};
    // Taking the smaller of the two makes the sliders start in order even if the stored angles are
    // not, as contourTrack later keeps them.
    const int a1 = int(std::trunc(std::min(flContourAutoAngle1, flContourAutoAngle2) * kToDegrees));
    const int a2 = int(std::trunc(flContourAutoAngle2 * kToDegrees));
    UTIL_SetValueCtrl(GrabCRef(dialog, FC("Ang1"), 0), a1);
    UTIL_SetValueCtrl(GrabCRef(dialog, FC("Ang2"), 0), a2);
    // The text is read back from the slider, so it shows the value the control actually holds.
    showAngle(dialog, FC("Val1"), UTIL_GetValueCtrl(GrabCRef(dialog, FC("Ang1"), 0)));
    showAngle(dialog, FC("Val2"), UTIL_GetValueCtrl(GrabCRef(dialog, FC("Ang2"), 0)));
    // A stored action outside 1 to 6 is brought into range so that one of the buttons is checked.
    CheckRadioButtonCtl(dialog, FC("Actn"), 1, 6, std::clamp(int(iContourAutoAction), 1, 6));
    st.tracking = false;
    const int result = runModal(dialog, contourHandler, &st, false);
    return result == int(kSigOK) ? kSigOK : kSigCancel;
}

int FilairePlusFacet_DialogMain() {
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_FilairePlusFacet", "Dialog229", &dialog)) return 2;
    // The reverse of the loop in wireHandler: a stored 5 checks items 3 and 5.
    for (int k = 0; k < 5; ++k) Button_SetCheck(dialog, 3 + k, (iFilairePlusFacet >> k) & 1);
    return runModal(dialog, wireHandler, dialog, false) == 1 ? 1 : 2;
}

// The four pointers are both the starting values and the results, and a null one is answered with
// 2 before a dialog is loaded.
int DecoupeAuto_DialogMain(int32_t* pasX, int32_t* pasY, uint8_t* liaison, int32_t* facette) {
    HWND dialog = nullptr;
    if (!pasX || !pasY || !liaison || !facette) return 2;
    if (!UTIL_GetDialogFromNIB("VRKNib_PatchCut", "Dialog232", &dialog)) return 2;
    char s[16];
    std::snprintf(s, sizeof s, "%d", int(*pasX));
    Edit_SetText(dialog, 5, s);
    std::snprintf(s, sizeof s, "%d", int(*pasY));
    Edit_SetText(dialog, 6, s);
    Button_SetCheck(dialog, 7, *liaison ? 1 : 0);
    Button_SetCheck(dialog, 8, *facette != -1 ? 1 : 0);
    // Anything but 3 preselects quadrangles, including -1, so a choice is ready if the user then
    // switches facets on.
    CheckRadioButton(dialog, 9, 2, *facette == 3 ? 9 : 10);
    // Must follow the setting of item 8, whose state it reads.
    patchRadios(dialog);
    plat::SetKeyboardFocus(dialog, GETDITEM(dialog, 5));
    PatchState st{dialog, pasX, pasY, facette, liaison};
    return runModal(dialog, patchHandler, &st, true) == 1 ? 1 : 2;
}
