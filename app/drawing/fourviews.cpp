/*
 * Splits the drawing window into four child panes and paints the model in each with a different
 * view kind. Opening saves the point of view and stores each pane's kind as a window property; a
 * pane's draw event then goes through paneProc to FourViews_OnPaint. Painting lends that kind to
 * the global iLastShow and puts the old value back afterwards, so panes are painted one after
 * another through the same shared projection state.
 */
#include "drawing/fourviews.h"

#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "windowing/gdi.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"

HWND hwndV1 = nullptr, hwndV2 = nullptr, hwndV3 = nullptr, hwndV4 = nullptr;
POV SavPov;
int32_t iLastShowSave = 4;

namespace {

HWND* panes[4] = {&hwndV1, &hwndV2, &hwndV3, &hwndV4};
const int32_t kViewKinds[4] = {4, 1, 2, 3};
bool g_handlerOn = false;

// A pane's place in the drawing window: the panes are parts of it, so that they stay inside the main window and
// under the tool windows that belong to it, and have no title bar of their own.
plat::Rect localPaneRect(int index) {
    MODELRECT r;
    FourViews_PaneRect(index, &rectDrawWin, &r);
    return plat::Rect{r.left, r.top, r.right, r.bottom};
}

plat::OSStatus paneProc(plat::HandlerCall*, plat::Event& e, void* user) {
    if (e.eventClass() != plat::kEventClassWindow || e.eventKind() != plat::kEventWindowDrawContent || !g_handlerOn)
        return plat::eventNotHandledErr;
    FourViews_OnPaint(static_cast<HWND>(user));
    return plat::noErr;
}

void disposePanes() {
    for (HWND* p : panes) {
        if (*p) plat::DisposeWindow(*p);
        *p = nullptr;
    }
    g_handlerOn = false;
}

}  // namespace

int32_t FourViews_PaneViewKind(int index) { return index >= 0 && index < 4 ? kViewKinds[index] : 0; }

void FourViews_PaneRect(int index, const MODELRECT* client, MODELRECT* out) {
    // Only right and bottom are read, so the client must start at 0, 0. For 801 by 601, pane 0
    // ends at column 400 and pane 1 starts at 401, which leaves a thin gap between them.
    int w = client->right, h = client->bottom;
    int16_t hw = int16_t(w / 2), hh = int16_t(h / 2);
    switch (index) {
        case 0: *out = MODELRECT{0, 0, hh, hw}; break;
        case 1: *out = MODELRECT{0, int16_t(hw + 1), hh, int16_t(w)}; break;
        case 2: *out = MODELRECT{int16_t(hh + 1), 0, int16_t(h), hw}; break;
        default: *out = MODELRECT{int16_t(hh + 1), int16_t(hw + 1), int16_t(h), int16_t(w)}; break;
    }
}

void FourViews_InsetRect(MODELRECT* r) {
    // Each far edge is worked out after the near one has moved, so it uses the shortened span: 0
    // to 400 becomes 20 to 381.
    r->left = int16_t(r->left + (r->right - r->left) / 20);
    r->right = int16_t(r->right - (r->right - r->left) / 20);
    r->top = int16_t(r->top + (r->bottom - r->top) / 20);
    r->bottom = int16_t(r->bottom - (r->bottom - r->top) / 20);
}

int FourViews_Create() {
    if (!hwndDraw || !pCurPov) return 0;
    bFlag[1] = 1;
    SavPov = *pCurPov;
    // Turned on before the first pane exists, because paneProc declines every draw event while
    // this is false.
    g_handlerOn = true;
    for (int i = 0; i < 4; ++i) {
        HWND pane = plat::CreateChildWindow(hwndDraw, localPaneRect(i));
        if (!pane) {
            // Nothing half-open stays: the panes made so far go and the drawing window paints again.
            disposePanes();
            *pCurPov = SavPov;
            bFlag[1] = 0;
            Sound(1);
            MessageBox(nullptr, "The four views could not be opened.", "", 193);
            RedrawWindow(hwndDraw, nullptr, 0, 6);
            return 0;
        }
        *panes[i] = pane;
        int32_t kind = kViewKinds[i];
        plat::SetWindowProperty(pane, kXWKR, kPropViewType, &kind, sizeof kind);
        plat::InstallEventHandler(plat::GetWindowEventTarget(pane),
                                  {{plat::kEventClassWindow, plat::kEventWindowDrawContent}}, paneProc, pane);
    }
    return 1;
}

int32_t FourViews_Destroy() {
    disposePanes();
    if (pCurPov) {
        // The render type is copied into the saved view first, so a change made while the panes
        // were open survives the restore.
        SavPov.iRenderType = pCurPov->iRenderType;
        *pCurPov = SavPov;
    }
    // The panes fitted the projection to their own rectangles, so it is computed again for the
    // whole window before the repaint.
    Model_Calcul(5, &rectDrawWin);
    bFlag[1] = 0;
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return iLastShowSave;
}

void FourViews_OnSize() {
    for (int i = 0; i < 4; ++i) {
        if (!*panes[i]) continue;
        plat::SetWindowContentBounds(*panes[i], localPaneRect(i));
    }
}

void FourViews_Redraw() {
    for (HWND* p : panes)
        if (*p) RedrawWindow(*p, nullptr, 0, 6);
}

void FourViews_OnPaint(HWND pane) {
    int saved = iLastShow;
    // Kind 4 stands if the property read leaves the variable untouched.
    int32_t kind = 4;
    plat::GetWindowProperty(pane, kXWKR, kPropViewType, &kind, sizeof kind);
    iLastShow = kind;
    Model_InitXYZ();
    Rect client;
    GetClientRect(pane, &client);
    MODELRECT r{client.top, client.left, client.bottom, client.right};
    FourViews_InsetRect(&r);
    Model_Calcul(5, &r);
    Model_Calcul(7, &r);
    PAINT paint;
    BeginPaint(pane, &paint);
    DRAW_OnPaintEx(pane, &paint, 1, &r);
    EndPaint(pane, &paint);
    iLastShow = saved;
    // Model_InitXYZ follows each change of iLastShow, here the return to the saved view.
    Model_InitXYZ();
}
