/*
 * Resizes the drawing window to a wanted content size and lets the user pick the size of an image.
 * Both ways of sizing the window follow one path: switch to windowed mode, work out the frame
 * around the wanted content, store it in the point of view's rcWindow, set the mode again, then
 * let afterResize recompute the model before showSize reports the result. The two dialogs run
 * modally, each with a state struct on the caller's stack that its control handler works on.
 */
#include "drawing/sizes.h"

#include <cstdio>
#include <utility>

#include "drawing/drawwin.h"
#include "drawing/fastline.h"
#include "drawing/fourviews.h"
#include "model/layer.h"
#include "platform/frames.h"
#include "platform/gl.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/statusbar.h"

SIZEIMAGE curSizeImage = {156, 267, 0, 0};
// The two tables are parallel and hold upright sizes; landscape is made by swapping the pair.
// Dialog items 6 to 17 stand for indices 0 to 11, so the order here must match the dialog.
const int32_t iStdWidth[12] = {156, 267, 366, 564, 811, 162, 249, 377, 528, 809, 577, 711};
const int32_t iStdHeight[12] = {267, 366, 564, 785, 1135, 249, 377, 528, 809, 1073, 858, 1016};

namespace {

const int kFixed[10][2] = {{320, 240},  {640, 480},  {768, 512},  {768, 576},   {800, 600},
                           {840, 524},  {1024, 640}, {1024, 768}, {1344, 840}, {1680, 1050}};

void showSize() {
    char text[64];
    std::snprintf(text, sizeof text, "%i x %i", rectDrawWin.right - rectDrawWin.left,
                  rectDrawWin.bottom - rectDrawWin.top);
    SBAR_Action(0x800000, 1, text, 0, nullptr, 0, nullptr);
}

// Brings what depends on the drawing rectangle up to date after the window has changed. It does
// nothing until there is both a model layer and a drawing window.
void afterResize() {
    if (!pLayer || !hwndDraw) return;
    Rect r;
    GetClientRect(hwndDraw, &r);
    rectDrawWin = MODELRECT{r.top, r.left, r.bottom, r.right};
    Model_Calcul(8, &rectDrawWin);
    if (bFlag[1]) FourViews_OnSize();
    if (pCurPov && pCurPov->iWindowMode == DRAWMODE_WINDOWED) {
        Rect f;
        GetWindowRect(DRAW_FrameWindow(), &f);
        pCurPov->rcWindow[0] = f.top, pCurPov->rcWindow[1] = f.left;
        pCurPov->rcWindow[2] = f.bottom, pCurPov->rcWindow[3] = f.right;
    }
    MyDraw_OnDisplayChange();
}

// glGetIntegerv needs a GL context, so a one by one offscreen context is made for the query and
// destroyed again. Both results stay 0 when the context or the entry point cannot be had.
void maxViewport(int* w, int* h) {
    *w = *h = 0;
    plat::OffscreenGL* gl = plat::CreateOffscreenGL(1, 1);
    if (!gl) return;
    using GetIntegerv = void (*)(unsigned, int*);
    auto get = reinterpret_cast<GetIntegerv>(plat::GetGLProcAddress("glGetIntegerv"));
    int dims[2] = {0, 0};
    if (get) get(0x0D3A /* GL_MAX_VIEWPORT_DIMS */, dims);
    *w = dims[0], *h = dims[1];
    plat::DestroyOffscreenGL(gl);
}

struct DesiredSize {
    int16_t height = 0, width = 0;
    HWND dialog = nullptr;
};

plat::OSStatus desiredSizeHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<DesiredSize*>(user);
    uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == plat::FourCC("DwCa")) {
        UTIL_EndModalDialog(st->dialog, int(plat::FourCC("DwCa")));
        return plat::noErr;
    }
    if (sig == plat::FourCC("DwOK")) {
        int w = 0, h = 0;
        // A field that does not yield a number from 20 to 10000 leaves the dialog open and the
        // stored size untouched. The upper limit also keeps the casts to int16_t below within
        // range.
        if (!Edit_GetIntCtrl(st->dialog, GrabCRef(st->dialog, plat::FourCC("DwHz"), 0), &w, 20, 10000, 1))
            return plat::noErr;
        if (!Edit_GetIntCtrl(st->dialog, GrabCRef(st->dialog, plat::FourCC("DwVl"), 0), &h, 20, 10000, 1))
            return plat::noErr;
        st->width = int16_t(w);
        st->height = int16_t(h);
        UTIL_EndModalDialog(st->dialog, int(plat::FourCC("DwOK")));
        return plat::noErr;
    }
    if (sig == plat::FourCC("WSiz")) {
        // The list index counts from 0 and item from 1: index 4 gives item 5 and puts 800 x 600 in
        // the edit fields. Nothing is applied until OK reads those fields back.
        int item = ComboBox_GetCurSel(GrabCRef(st->dialog, sig, 0)) + 1;
        if (item >= 1 && item <= 10) {
            st->width = int16_t(kFixed[item - 1][0]);
            st->height = int16_t(kFixed[item - 1][1]);
        }
        if (st->width && st->height) {
            Edit_SetIntCtrl(GrabCRef(st->dialog, plat::FourCC("DwHz"), 0), st->width);
            Edit_SetIntCtrl(GrabCRef(st->dialog, plat::FourCC("DwVl"), 0), st->height);
        }
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

// ---- The image-size dialog.
struct ImageSize {
    SIZEIMAGE* record;
    HWND dialog;
};

void showImageSize(HWND d, int32_t w, int32_t h) {
    Edit_SetInt(d, 20, w);
    Edit_SetInt(d, 21, h);
}

// Keeps the two ways of giving a size apart: the typed fields 20 and 21 go with a custom size, the
// orientation radios 22 and 23 with a standard one.
void setCustom(HWND d, bool custom) {
    Button_SetCheck(d, 4, custom ? 1 : 0);
    Button_SetState(d, 22, !custom);
    Button_SetState(d, 23, !custom);
    Button_SetState(d, 20, custom);
    Button_SetState(d, 21, custom);
}

void sizeOnCommand(ImageSize* st, int item) {
    HWND d = st->dialog;
    SIZEIMAGE* r = st->record;
    bool landscape = Button_GetCheck(d, 23) == 1;
    if (item == 1) {
        int w = 0, h = 0;
        // Both fields must parse before either is stored, so the record never gets a new width
        // with an old height. Until then the dialog stays open.
        if (!Edit_GetInt(d, 20, &w, 0, 2147483647, 1) || !Edit_GetInt(d, 21, &h, 0, 2147483647, 1)) return;
        r->iWidth = w;
        r->iHeight = h;
        r->dwFlags = (Button_GetCheck(d, 4) == 1 ? SIZEIMAGE_CUSTOM : 0) | (landscape ? SIZEIMAGE_LANDSCAPE : 0);
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    } else if (item == 4) {
        setCustom(d, true);
        for (int i = 6; i <= 17; ++i) Button_SetCheck(d, i, 0);
    } else if (item >= 6 && item <= 17) {
        // The radio range is given as its first item and the number of items. Item 8, for example,
        // gives index 2 and shows 366 x 564, or 564 x 366 in landscape.
        CheckRadioButton(d, 6, 12, item);
        r->iStdIndex = item - 6;
        setCustom(d, false);
        int w = iStdWidth[r->iStdIndex], h = iStdHeight[r->iStdIndex];
        if (landscape) std::swap(w, h);
        showImageSize(d, w, h);
    } else if (item == 22 || item == 23) {
        CheckRadioButton(d, 22, 2, item);
        int i = r->iStdIndex >= 0 && r->iStdIndex < 12 ? r->iStdIndex : 0;
        r->iWidth = iStdWidth[i];
        r->iHeight = iStdHeight[i];
        if (item == 23) std::swap(r->iWidth, r->iHeight);
        showImageSize(d, r->iWidth, r->iHeight);
    }
}

plat::OSStatus imageSizeHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<ImageSize*>(user);
    uint64_t ref = e.value<uint64_t>(plat::kParamControlRef);
    int item = GETDITEMFROMCONTROL(st->dialog, reinterpret_cast<ControlRef>(uintptr_t(ref)));
    if (item < 1) return plat::eventNotHandledErr;
    sizeOnCommand(st, item);
    return plat::noErr;
}

}  // namespace

// The two digits are read as a decimal number: 'Sz08' gives 8 and so 1024 x 768, while 'Sz11' or a
// code of another form keeps n at 1 and gives 320 x 240.
void DRAW_SizeOfCode(uint32_t code, int* width, int* height) {
    int n = 1;
    char c[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    if (c[0] == 'S' && c[1] == 'z' && c[2] >= '0' && c[2] <= '9' && c[3] >= '0' && c[3] <= '9') {
        int k = (c[2] - '0') * 10 + (c[3] - '0');
        if (k >= 1 && k <= 10) n = k;
    }
    *width = kFixed[n - 1][0];
    *height = kFixed[n - 1][1];
}

void DRAW_SetThisSize(uint32_t code) {
    int w = 0, h = 0;
    DRAW_SizeOfCode(code, &w, &h);
    if (!pCurPov || !hwndDraw) return;
    if (pCurPov->iWindowMode != DRAWMODE_WINDOWED) DRAW_SetDrawWindowMode(DRAWMODE_WINDOWED, 1, 0, 0);
    HWND frame = DRAW_FrameWindow();
    plat::Rect f = plat::GetWindowFrameBounds(frame), c = plat::GetWindowContentBounds(hwndDraw);
    // The frame changes by the difference between wanted and present content and keeps its top
    // left corner: from 800 x 600 to 1024 x 768 the right edge moves by 224 and the bottom by 168.
    plat::Rect r{f.left, f.top, f.right + (w - c.width()), f.bottom + (h - c.height())};
    pCurPov->rcWindow[0] = int16_t(r.top), pCurPov->rcWindow[1] = int16_t(r.left);
    pCurPov->rcWindow[2] = int16_t(r.bottom), pCurPov->rcWindow[3] = int16_t(r.right);
    plat::SetWindowFrameBounds(frame, r);
    DRAW_SetDrawWindowMode(DRAWMODE_WINDOWED, 1, 0, 0);
    afterResize();
    showSize();
    RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void DRAW_ApplyDrawingAreaSize(int width, int height) {
    if (!pCurPov || !hwndDraw) return;
    if (pCurPov->iWindowMode != DRAWMODE_WINDOWED) DRAW_SetDrawWindowMode(DRAWMODE_WINDOWED, 1, 0, 0);
    HWND frame = DRAW_FrameWindow();
    plat::Rect f = plat::GetWindowFrameBounds(frame), c = plat::GetWindowContentBounds(hwndDraw);
    // Thickness of the frame on each side of the content. With top 22, bottom 0 and a height of
    // 600, a frame that starts at 100 ends at 722.
    int top = c.top - f.top, left = c.left - f.left, right = f.right - c.right, bottom = f.bottom - c.bottom;
    pCurPov->rcWindow[0] = int16_t(f.top);
    pCurPov->rcWindow[1] = int16_t(f.left);
    pCurPov->rcWindow[2] = int16_t(f.top + top + height + bottom);
    pCurPov->rcWindow[3] = int16_t(f.left + left + width + right);
    // The new size reaches the window only through rcWindow here, so rcWindow has to be filled
    // before this call.
    DRAW_SetDrawWindowMode(DRAWMODE_WINDOWED, 1, 0, 0);
    afterResize();
    showSize();
    RedrawWindow(hwndDraw, nullptr, 0, 14);
}

uint8_t DRAW_SetDesiredSize() {
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_SizeDrawWin", "SizeDrawWin", &dialog)) return 0;
    DesiredSize st;
    st.dialog = dialog;
    plat::Rect c = hwndDraw ? plat::GetWindowContentBounds(hwndDraw) : plat::Rect{};
    Edit_SetIntCtrl(GrabCRef(dialog, plat::FourCC("DwHz"), 0), c.width());
    Edit_SetIntCtrl(GrabCRef(dialog, plat::FourCC("DwVl"), 0), c.height());
    int mw = 0, mh = 0;
    maxViewport(&mw, &mh);
    char text[64];
    std::snprintf(text, sizeof text, "%ld x %ld", long(mw), long(mh));
    Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("WMax"), 0), text);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, desiredSizeHandler, &st);
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    int result = UTIL_ShowModalDialog(dialog, true);
    UTIL_CloseModalDialog(dialog, true);
    // Picking a preset fills st even if the dialog is then cancelled, so the result has to be
    // tested and not the sizes alone.
    if (result != int(plat::FourCC("DwOK")) || !st.width || !st.height) return 0;
    DRAW_ApplyDrawingAreaSize(st.width, st.height);
    return 1;
}

// Orientation comes from the flag alone: 564 x 366 with the landscape flag matches index 2, but
// without the flag gives -1.
int Size_FindStandard(const SIZEIMAGE* r) {
    for (int i = 0; i < 12; ++i) {
        int w = iStdWidth[i], h = iStdHeight[i];
        if (r->dwFlags & SIZEIMAGE_LANDSCAPE) std::swap(w, h);
        if (w == r->iWidth && h == r->iHeight) return i;
    }
    return -1;
}

int Size_DialogMain(SIZEIMAGE* record) {
    if (!record) return 2;
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_ImageSize", "ImageSize", &dialog)) return 2;
    ImageSize st{record, dialog};
    showImageSize(dialog, record->iWidth, record->iHeight);
    // A size that is marked standard but is in no table entry becomes a custom one. This has to be
    // settled before setCustom below reads the flag.
    if (!(record->dwFlags & SIZEIMAGE_CUSTOM)) {
        int i = Size_FindStandard(record);
        if (i >= 0) {
            CheckRadioButton(dialog, 6, 12, 6 + i);
            record->iStdIndex = i;
        } else {
            record->dwFlags |= SIZEIMAGE_CUSTOM;
        }
    }
    CheckRadioButton(dialog, 22, 2, (record->dwFlags & SIZEIMAGE_LANDSCAPE) ? 23 : 22);
    setCustom(dialog, record->dwFlags & SIZEIMAGE_CUSTOM);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, imageSizeHandler, &st);
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    int result = UTIL_ShowModalDialog(dialog, true);
    UTIL_CloseModalDialog(dialog, true);
    return result == 1 ? 1 : 2;
}
