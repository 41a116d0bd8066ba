/*
 * Runs the pipe palette, which sweeps the selected facets through a list of stages into a tube and
 * writes it into the layer. Opening builds the section as a cage at level 0 of the mesh library.
 * Edits that change the shape update the PIPE3D and call drawGhost, which sweeps, draws on the
 * overlay and pops the added levels, leaving the cage for the next sweep. Closing puts back the
 * facet marks and selection and, unless cancelled, has PIPE_Generate sweep again and write the
 * facets. Both work on the library's one stack of levels, so its depth matters throughout.
 */
#include "sculpt/pipetool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/scene.h"
#include "documents/filecmds.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "panels/notebook.h"
#include "platform/databrowser.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "sculpt/backbone.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshdraw.h"
#include "sculpt/meshfreeze.h"
#include "sculpt/pipedial.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "shell/metrics.h"
#include "view/check.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

PIPE3D Pipe3D;

namespace {

constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }
// A null window gives a null control, which setFloat and getFloat take as nothing to do.
ControlRef ctl(HWND w, const char (&s)[5], int number = 0) { return w ? GrabCRef(w, FC(s), number) : nullptr; }

UNDOSYSTEM* g_mainUndo = nullptr;  // the main journal while the palette's own is current

NkExtrusionSegment* current(PIPE3D* p)
{
    if (p->stages.empty())
        return nullptr;
    // The clamped index is stored, not just used, so a caller may rely on currentStage afterwards.
    // The pointer returned goes into the vector and is good until a stage is added or removed.
    p->currentStage = std::clamp(p->currentStage, 0, int32_t(p->stages.size()) - 1);
    return &p->stages[size_t(p->currentStage)];
}
bool currentLocked(PIPE3D* p)
{
    const NkExtrusionSegment* s = current(p);
    // An empty list counts as locked, so callers can refuse an edit with this one test.
    return !s || s->locked;
}

void setFloat(HWND w, ControlRef c, double v, int precision = 3)
{
    if (w && c)
        Edit_SetFloatCtrl(c, float(v), 0, precision);
}
bool getFloat(ControlRef c, double* v) { return c && Edit_GetFloat(c, -1, v, 0, 0); }

// The digit selector of a field.
int8_t* digitOf(PIPE3D* p, uint32_t sig, int number)
{
    struct Entry {
        uint32_t sig;
        int number;
        int index;
    };
    // Index of each field in p->digits. The two angle fields exist once per dial, number 0 for the
    // start frame and 1 for the stage. The digit is the power of ten that one wheel step changes,
    // -1 being tenths. A field missing from the table gives null.
    static const Entry table[] = {{FC("Thet"), 0, 0}, {FC("Thet"), 1, 1}, {FC("Phi_"), 0, 2}, {FC("Phi_"), 1, 3},
                                  {FC("TVal"), 0, 4}, {FC("DVal"), 0, 5}, {FC("RVal"), 0, 6}, {FC("SCaX"), 0, 7},
                                  {FC("SCaY"), 0, 8}, {FC("SCaZ"), 0, 9}, {FC("SCaM"), 0, 10}, {FC("TenB"), 0, 11},
                                  {FC("TenH"), 0, 12}, {FC("TenV"), 0, 13}, {FC("TenL"), 0, 14}};
    for (const Entry& e : table)
        if (e.sig == sig && e.number == number)
            return &p->digits[e.index];
    return nullptr;
}

// ---- The preview.

bool g_loopAsked = false, g_loopBuilt = false;

void freeRecord(MESH* m)
{
    if (!m)
        return;
    // The arrays go before the record that points to them.
    MESH_FreePointers(m, 1);
    AllocPtr2_(&m, 0, 0);
}

bool screenOf(const MESH* m, uint32_t index, double& x, double& y)
{
    const MESHNODE& n = m->meshNodes[index & NK_INDEX_MASK];
    float fx, fy;
    // The screen position is kept as raw float bits in the node's caller words, so it is copied
    // byte by byte, not converted. MESH_ProjectForGhost has to run on the MESH first. A position
    // that is not finite returns false, and the callers then leave out the whole facet or dot.
    std::memcpy(&fx, &n.caller[0], 4);
    std::memcpy(&fy, &n.caller[1], 4);
    x = fx, y = fy;
    return std::isfinite(fx) && std::isfinite(fy);
}

template <class F>
void eachFacet(const MESH* m, F&& f)
{
    for (int32_t t = 0; t < m->triangleCount; ++t)
        f(m->triangles[t].index, 3, m->triangles[t].madeBy, m->triangles[t].fromPolygon);
    for (int32_t q = 0; q < m->quadCount; ++q)
        f(m->quads[q].index, 4, m->quads[q].madeBy, m->quads[q].fromPolygon);
}

void drawAxis(plat::Context* c, const float* origin, const float* x, const float* y)
{
    // Five floats: the model position goes in the first three, and the screen position is read
    // back from the last two.
    float o[5] = {origin[0], origin[1], origin[2], 0, 0};
    Model_GetScreenCoord(o, nullptr, &rectDrawWin);
    const float* axes[2] = {x, y};
    const plat::Colour colours[2] = {{1, 0, 0, 1}, {0, 0.7, 0, 1}};
    for (int k = 0; k < 2; ++k) {
        float e[5] = {origin[0] + axes[k][0], origin[1] + axes[k][1], origin[2] + axes[k][2], 0, 0};
        Model_GetScreenCoord(e, nullptr, &rectDrawWin);
        if (!std::isfinite(o[3]) || !std::isfinite(e[3]))
            continue;
        plat::SetStrokeColour(c, colours[k]);
        plat::StrokeLine(c, o[3], o[4], e[3], e[4]);
    }
}

void drawFrames(plat::Context* c, const PIPE3D* p)
{
    plat::SaveState(c);
    plat::SetLineDash(c, {});
    plat::SetLineWidth(c, 1);
    drawAxis(c, p->frame.origin, p->frame.x, p->frame.y);
    // The stages' end frames do not come from the fields. The stages are handed by pointer to the
    // library in PIPE_Sweep, so the frames are drawn after a sweep.
    for (const NkExtrusionSegment& s : p->stages)
        drawAxis(c, s.endOrigin, s.endXAxis, s.endYAxis);
    plat::RestoreState(c);
}

// The smoothed sweep: a copy of it in a context of its own, subdivided to the preview level.
void drawSmooth(plat::Context* c, PIPE3D* p, const LAYER* layer, int32_t level)
{
    // A level that cannot be subdivided turns the option off in the palette as well, so the
    // following previews do not try again.
    if (!NkIsMeshTopologyCorrect(uint32_t(level))) {
        p->showSmooth = 0;
        p->smoothRefused = true;
        if (ControlRef box = ctl(p->window, "ShoM")) {
            Button_SetCheckCtl(box, 0);
            plat::EnableControl(box, false);
        }
        if (ControlRef field = ctl(p->window, "Sclp"))
            plat::EnableControl(field, false);
        return;
    }
    // From here the library works on a copy, which leaves the sweep's own levels as they were for
    // drawGhost. If the copy fails there is nothing to pop.
    if (!NkPushContextAndClonateHierarchyResult())
        return;
    NkMeshSelectAllFacets(1);
    NkSubdivideMeshStamLoop(uint32_t(std::clamp<int>(iMeshViewMaxLevel, 1, 4)));
    MESH* m = MESH_New();
    if (m) {
        MESH_Init(m, layer);
        const int32_t levels = NkGetLevelCount();
        if (levels > 0 && MESH_Extract(m, uint32_t(levels - 1), 0)) {
            MESH_ProjectForGhost(m);
            plat::SetLineDash(c, {});
            // Two passes over the facets, each collected in one path: the shown sides at 0.35,
            // then the hidden ones at 0.15, the latter left out when the simplified profile is on.
            // The hidden pass also skips facets whose madeBy is 0.
            auto stroke = [&](bool hiddenOnes, double width) {
                plat::SetLineWidth(c, width);
                plat::BeginPath(c);
                eachFacet(m, [&](const uint32_t* index, int n, int32_t madeBy, int32_t) {
                    if (hiddenOnes && !madeBy)
                        return;
                    double x[4], y[4];
                    for (int j = 0; j < n; ++j)
                        if (!screenOf(m, index[j], x[j], y[j]))
                            return;
                    for (int j = 0; j < n; ++j)
                        if (bool(index[j] & NK_HIDDEN_SIDE) == hiddenOnes) {
                            plat::MoveTo(c, x[j], y[j]);
                            plat::LineTo(c, x[(j + 1) % n], y[(j + 1) % n]);
                        }
                });
                plat::StrokePath(c);
            };
            stroke(false, 0.35);
            if (!bMeshSimplifiedProfile)
                stroke(true, 0.15);
        }
        freeRecord(m);
    }
    // The copy's meshes are removed while its context is still current. After the pop the same
    // call would empty the sweep's levels and the cage.
    NkRemoveMeshes();
    NkPopContext();
}

bool drawGhost(PIPE3D* p)
{
    LAYER* layer = pLayerCur;
    if (!p->window || !hwndDraw || !layer)
        return false;
    // The old ghost is erased before the sweep, so a sweep that fails leaves no outdated preview
    // on the overlay.
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 2);
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 2);
    MESH* m = MESH_New();
    if (!c || !m) {
        freeRecord(m);
        return false;
    }
    MESH_Init(m, layer);
    // On success this is the index of the top level, where the tube lies; -1 stands for a failed
    // sweep.
    const int32_t level = PIPE_Sweep(p, m) ? NkGetLevelCount() - 1 : -1;
    bool drawn = false;
    if (level < 0) {
        Sound(1);
    } else {
        MESH_ProjectForGhost(m);
        plat::SaveState(c);
        plat::SetAntialias(c, true);
        const plat::Colour contrast = MESH_GhostContrastColour();
        drawFrames(c, p);
        const int32_t count = int32_t(p->stages.size());
        if (p->showFacets)
            eachFacet(m, [&](const uint32_t* index, int n, int32_t madeBy, int32_t stage) {
                double x[4], y[4];
                for (int j = 0; j < n; ++j)
                    if (!madeBy || !screenOf(m, index[j], x[j], y[j]))
                        return;
                // The last argument of the facet walk serves as the stage number here. With three
                // stages, 0 to 2 are the stages and 3 is the part beyond the last; that part turns
                // magenta when a closed loop was asked for but not built. Otherwise the current
                // stage is green and the others cyan.
                if (stage == count && g_loopAsked && !g_loopBuilt)
                    plat::SetFillColour(c, plat::Colour{1, 0, 1, 0.5});
                else
                    plat::SetFillColour(c, stage == p->currentStage ? plat::Colour{0, 1, 0, 0.25}
                                                                    : plat::Colour{0, 1, 1, 0.25});
                plat::BeginPath(c);
                plat::MoveTo(c, x[0], y[0]);
                for (int j = 1; j < n; ++j)
                    plat::LineTo(c, x[j], y[j]);
                plat::ClosePath(c);
                plat::FillPath(c);
            });
        // One flag per node, set for the ends of drawn edges that stem from a node of the layer
        // (originNode 0 or more). These get the red dots, so with the edges switched off no dots
        // appear.
        std::vector<uint8_t> marked(size_t(m->meshNodeCount), 0);
        if (p->showEdges) {
            plat::SetLineWidth(c, 0.5);
            plat::SetLineDash(c, {2, 2});
            plat::SetStrokeColour(c, contrast);
            plat::BeginPath(c);
            eachFacet(m, [&](const uint32_t* index, int n, int32_t madeBy, int32_t) {
                double x[4], y[4];
                for (int j = 0; j < n; ++j)
                    if (!madeBy || !screenOf(m, index[j], x[j], y[j]))
                        return;
                for (int j = 0; j < n; ++j) {
                    // With the hidden edges kept, their sides stay out of the preview; otherwise
                    // they are drawn like the rest.
                    if ((index[j] & NK_HIDDEN_SIDE) && p->keepHiddenEdges)
                        continue;
                    plat::MoveTo(c, x[j], y[j]);
                    plat::LineTo(c, x[(j + 1) % n], y[(j + 1) % n]);
                    for (uint32_t end : {index[j], index[(j + 1) % n]}) {
                        const uint32_t k = end & NK_INDEX_MASK;
                        if (m->meshNodes[k].originNode >= 0)
                            marked[k] = 1;
                    }
                }
            });
            plat::StrokePath(c);
        }
        plat::SetLineDash(c, {});
        plat::SetLineWidth(c, 2);
        plat::SetStrokeColour(c, plat::Colour{1, 0, 0, 1});
        for (int32_t k = 0; k < m->meshNodeCount; ++k) {
            double x, y;
            if (!marked[size_t(k)] || !screenOf(m, uint32_t(k), x, y))
                continue;
            plat::BeginPath(c);
            // A circle of radius 1.25 around the node, shifted by half a point in both directions.
            plat::AddEllipse(c, plat::RectF{x + 0.5 - 1.25, y + 0.5 - 1.25, x + 0.5 + 1.25, y + 0.5 + 1.25});
            plat::StrokePath(c);
        }
        if (p->showSmooth) {
            plat::SetStrokeColour(c, contrast);
            drawSmooth(c, p, layer, level);
        }
        plat::RestoreState(c);
        drawn = true;
    }
    // Leaves level 0, the cage: with 3 levels, 2 are popped. Without this the next preview would
    // sweep on from the tube just made. It also tidies up after a failed sweep.
    if (NkGetLevelCount() > 1)
        NkPopMeshes(uint32_t(NkGetLevelCount() - 1));
    freeRecord(m);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 2);
    return drawn;
}

uint8_t ghostAgain(int)
{
    if (!Pipe3D.window)
        return 0;
    // The callback is registered without any user pointer, hence the global palette.
    drawGhost(&Pipe3D);
    return 1;
}

// ---- Fields.

void showStage(PIPE3D* p)
{
    HWND w = p->window;
    const NkExtrusionSegment* s = current(p);
    if (!w || !s)
        return;
    setFloat(w, ctl(w, "Thet", 1), s->theta);
    // Phi is stored with the opposite sign of the one shown: a stored -30 appears as 30. The same
    // turn is made wherever the fields, the dial and the stored angles meet, and leaving out one
    // of them would mirror the tilt.
    setFloat(w, ctl(w, "Phi_", 1), -s->phi);
    float d[3];
    PIPEDIAL_DirectionOf(s->theta, -s->phi, d);
    PIPEDIAL_SetDirection(ctl(w, "Pano", 1), d);
    setFloat(w, ctl(w, "TVal"), s->length);
    setFloat(w, ctl(w, "DVal"), s->distance);
    setFloat(w, ctl(w, "RVal"), s->rotation);
    setFloat(w, ctl(w, "SCaX"), s->scaleX);
    setFloat(w, ctl(w, "SCaY"), s->scaleY);
    setFloat(w, ctl(w, "SCaZ"), s->scaleZ);
    setFloat(w, ctl(w, "TenH"), s->sectionTension);
    setFloat(w, ctl(w, "TenV"), s->profileTension);
}

// A stage from the fields; false at the first field that does not read.
bool collectStage(PIPE3D* p, NkExtrusionSegment* s)
{
    HWND w = p->window;
    *s = PIPE_NewStage();
    // The ten values are read before the first is used, so when one fails, s is still a plain new
    // stage. That new stage is also what makes the result unlocked.
    double v[10];
    const ControlRef fields[10] = {ctl(w, "Thet", 1), ctl(w, "Phi_", 1), ctl(w, "TVal"), ctl(w, "DVal"),
                                   ctl(w, "RVal"),    ctl(w, "SCaX"),    ctl(w, "SCaY"), ctl(w, "SCaZ"),
                                   ctl(w, "TenH"),    ctl(w, "TenV")};
    for (int k = 0; k < 10; ++k)
        if (!getFloat(fields[k], &v[k]))
            return false;
    s->theta = float(v[0]), s->phi = float(-v[1]), s->length = float(v[2]), s->distance = float(v[3]);
    s->rotation = float(v[4]), s->scaleX = float(v[5]), s->scaleY = float(v[6]), s->scaleZ = float(v[7]);
    s->sectionTension = float(v[8]), s->profileTension = float(v[9]);
    return true;
}

ControlRef list(PIPE3D* p) { return ctl(p->window, "ETAP"); }

void fillList(PIPE3D* p, int select /* 1-based */)
{
    ControlRef l = list(p);
    if (!l)
        return;
    // Item ids are the stage numbers plus one, and the list's callbacks turn 0 away. The selection
    // is held between 1 and the number of stages; for an empty list it becomes 1, which gives
    // currentStage 0.
    plat::DataBrowserRemoveAll(l);
    for (uint32_t k = 1; k <= p->stages.size(); ++k)
        plat::DataBrowserAddItem(l, 0, k);
    select = std::clamp(select, 1, std::max(1, int(p->stages.size())));
    p->currentStage = select - 1;
    plat::DataBrowserSetSelected(l, uint32_t(select));
    plat::DataBrowserReveal(l, uint32_t(select), false);
    plat::DataBrowserUpdate(l);
    showStage(p);
}

// The angles of a dial applied: the start frame (dial 0) or the current stage. The fields, the buttons and the
// dial itself all turn the start frame the same way, so that the angles shown always give the same frame.
void storeAngles(PIPE3D* p, int dial, double theta, double phi)
{
    if (dial == 0) {
        p->baseTheta = float(theta);
        p->basePhi = float(-phi);
        // The sweep reads p->frame and not the base angles, so the frame has to be rebuilt at
        // once. A stage needs no such step, since the sweep takes its angles from the stage.
        PIPE_UpdateFrame(p);
    } else if (NkExtrusionSegment* s = current(p); s && !s->locked) {
        s->theta = float(theta);
        s->phi = float(-phi);
    }
}

// The angles of a dial's fields: shown by the dial and applied.
void applyAngles(PIPE3D* p, int dial, double theta, double phi)
{
    float d[3];
    PIPEDIAL_DirectionOf(theta, phi, d);
    PIPEDIAL_SetDirection(ctl(p->window, "Pano", dial), d);
    storeAngles(p, dial, theta, phi);
}

bool fieldAngles(PIPE3D* p, int dial)
{
    double theta = 0, phi = 0;
    // A direction needs both angles, so both fields must read; if one fails, neither the dial nor
    // the stored angles change.
    if (!getFloat(ctl(p->window, "Thet", dial), &theta) || !getFloat(ctl(p->window, "Phi_", dial), &phi))
        return false;
    applyAngles(p, dial, theta, phi);
    return true;
}

// A field edited: its value where it belongs. False when it did not read.
bool fieldEdited(PIPE3D* p, uint32_t sig, int number)
{
    ControlRef c = GrabCRef(p->window, sig, number);
    double v = 0;
    if (!getFloat(c, &v))
        return false;
    // The digit noted here is the one PIPE_OnWheel steps by later.
    if (int8_t* digit = digitOf(p, sig, number))
        *digit = UTIL_EditFielGetDigitSelector(p->window, c);
    if (sig == FC("Thet") || sig == FC("Phi_"))
        return fieldAngles(p, number);
    if (sig == FC("SCaM")) {
        p->lengthScale = float(v);
        return true;
    }
    if (sig == FC("TenB") || sig == FC("TenL")) {
        // The two end tensions belong to the whole pipe, yet they too are held while the current
        // stage is locked.
        if (!currentLocked(p))
            (sig == FC("TenB") ? p->startTension : p->endTension) = float(v);
        return true;
    }
    // A locked stage keeps its values; its linked scale field still follows.
    PIPE_SetStageValue(p, sig, float(v));
    if (p->scalesLinked && (sig == FC("SCaX") || sig == FC("SCaY")))
        setFloat(p->window, ctl(p->window, sig == FC("SCaX") ? "SCaY" : "SCaX"), v);
    return true;
}

bool isField(uint32_t sig)
{
    static const uint32_t fields[] = {FC("Thet"), FC("Phi_"), FC("TVal"), FC("DVal"), FC("RVal"), FC("SCaX"),
                                      FC("SCaY"), FC("SCaZ"), FC("TenH"), FC("TenV"), FC("TenB"), FC("TenL"),
                                      FC("SCaM")};
    return std::find(std::begin(fields), std::end(fields), sig) != std::end(fields);
}

// ---- Backbones.

ControlRef menu(PIPE3D* p) { return ctl(p->window, "Skul"); }
// Kept in step with the pop-up: menu item k stands for entry k - 1, as item 0 is the title.
// fillMenu renews both together.
std::vector<BACKBONEITEM> g_menuItems;

// The pop-up: its title, the stored backbones, a separator and the notebook item.
void fillMenu(PIPE3D* p)
{
    ControlRef m = menu(p);
    if (!m)
        return;
    // Removal starts at item 1 and so spares the title. With two stored backbones the menu then
    // has the title at 0, the backbones at 1 and 2, the separator at 3 and the notebook at 4,
    // which menuChosen recognises as the last item.
    plat::RemovePopupItems(m, 1, -1);
    g_menuItems = BACKBONE_ListFolder(BACKBONE_Folder());
    for (const BACKBONEITEM& item : g_menuItems)
        plat::AddPopupItem(m, item.title);
    const int separator = plat::AddPopupItem(m, "-");
    plat::EnablePopupItem(m, separator, false);
    plat::AddPopupItem(m, UTIL_MacRomanToUtf8(LS(2165)));
    ComboBox_SetCurSel(m, 0);
}

void alert(PIPE3D* p, int title, const std::string& textUtf8)
{
    // Texts are handled in UTF-8 here, while the message box is given Mac Roman.
    const std::string text = UTIL_Utf8ToMacRoman(textUtf8);
    MessageBox(p->window, text.c_str(), LS(title), 0x4A1);
}

void refreshAfterLoad(PIPE3D* p)
{
    HWND w = p->window;
    // Selecting the first stage also fills the stage fields and the second dial, so what remains
    // below is what belongs to the whole pipe and its start frame.
    fillList(p, 1);
    Button_SetCheckCtl(ctl(w, "DebB"), p->openStart);
    Button_SetCheckCtl(ctl(w, "DebE"), p->openEnd);
    Button_SetCheckCtl(ctl(w, "CloT"), p->closeLoop);
    setFloat(w, ctl(w, "TenB"), p->startTension);
    setFloat(w, ctl(w, "TenL"), p->endTension);
    double theta = p->baseTheta, phi = -p->basePhi;
    setFloat(w, ctl(w, "Thet", 0), theta);
    setFloat(w, ctl(w, "Phi_", 0), phi);
    float d[3];
    PIPEDIAL_DirectionOf(theta, phi, d);
    PIPEDIAL_SetDirection(ctl(w, "Pano", 0), d);
}

void menuChosen(PIPE3D* p)
{
    ControlRef m = menu(p);
    const int chosen = ComboBox_GetCurSel(m);
    const int count = plat::PopupItemCount(m);
    // The pop-up goes back to its title once the choice has been read, so it works as a command
    // menu and the same backbone can be picked twice running.
    ComboBox_SetCurSel(m, 0);
    if (chosen <= 0)
        return;
    if (chosen == count - 1) {
        NoteBook_On();
        NoteBook_ActivatePane(NoteBook.hwndBar, 2);
        Model_SetNoteBookStyle_Normal();
        BACKBONE b;
        PIPE_GetBackbone(p, &b);
        NoteBook_DisplayTextinPane(NoteBook.hwndBar, BACKBONE_Text(b).c_str(), 1, 1, 2, 1);
        plat::LogLine("Backbone written into the notebook: " + std::to_string(b.stages.size()) + " stages");
    } else if (chosen - 1 < int(g_menuItems.size())) {
        // The separator falls through this test: with two backbones it is item 3, and 3 - 1 is not
        // below 2.
        BACKBONE b;
        std::string why;
        // The file is read into a local backbone, so a refused one leaves the present stages
        // alone, and the refresh below then shows them again.
        if (BACKBONE_Read(g_menuItems[size_t(chosen - 1)].path, &b, &why)) {
            PIPE_TakeBackbone(p, b);
            plat::LogLine("Backbone loaded: " + g_menuItems[size_t(chosen - 1)].title + ", " +
                          std::to_string(b.stages.size()) + " stages");
        } else {
            plat::LogLine("Backbone refused: " + why);
            alert(p, 2164, why);
        }
        refreshAfterLoad(p);
    }
    drawGhost(p);
}

// The name sheet: true with the typed name when the user saved.
bool askName(PIPE3D* p, std::string* name)
{
    HWND sheet = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_FastExtrude", "SpineName", &sheet))
        return false;
    ControlRef field = ctl(sheet, "Bone");
    Edit_SetTextCtl(field, "spiral");
    if (p->window)
        CenterDialog(sheet, p->window);
    plat::SetKeyboardFocus(sheet, field);
    // Selects the six letters of the proposed name, so that typing replaces it.
    plat::SetControlSelection(field, 0, 6);
    // Save ends the sheet with 1, Cancel (Escape, the close box) with 2; other hits change nothing.
    auto ends = [](plat::HandlerCall*, plat::Event& e, void* window) -> plat::OSStatus {
        HWND sheet = static_cast<HWND>(window);
        if (e.eventClass() == plat::kEventClassWindow) {
            UTIL_EndModalDialog(sheet, 2);
            return plat::noErr;
        }
        const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
        if (sig == FC("OK__") || sig == FC("Canc"))
            UTIL_EndModalDialog(sheet, sig == FC("OK__") ? 1 : 2);
        return plat::noErr;
    };
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(sheet),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {plat::kEventClassWindow, plat::kEventWindowClose}},
                                                   ends, sheet);
    plat::CloseOnEscape(sheet);
    const int result = UTIL_ShowModalDialog(sheet, true);
    plat::RemoveEventHandler(h);
    char text[kFieldBufferSize] = {};
    // The text is read before the sheet is closed, as the field belongs to the sheet. It is handed
    // back after a cancel too, so the caller goes by the return value.
    Edit_GetTextCtl(field, text, sizeof text);
    UTIL_CloseModalDialog(sheet, true);
    *name = UTIL_MacRomanToUtf8(text);
    return result == 1;
}

void saveBackbone(PIPE3D* p)
{
    const std::string folder = BACKBONE_Folder();
    std::string typed, why;
    if (folder.empty() || !askName(p, &typed))
        return;
    const std::string name = BACKBONE_FileName(typed, &why);
    if (name.empty()) {
        alert(p, 2162, why);
        return;
    }
    // An existing file is not overwritten: the user is told that the name is taken, with the name
    // put in place of ^0.
    if (BACKBONE_NameIsTaken(folder, name)) {
        std::string text = UTIL_MacRomanToUtf8(LS(2163));
        if (size_t at = text.find("^0"); at != std::string::npos)
            text.replace(at, 2, name);
        alert(p, 2162, text);
        return;
    }
    BACKBONE b;
    PIPE_GetBackbone(p, &b);
    if (!BACKBONE_Write(folder, name, BACKBONE_Build(b, name), &why)) {
        alert(p, 2162, why);
        return;
    }
    plat::LogLine("Backbone saved: " + folder + "/" + name);
    // Reads the folder again, so the new backbone can be chosen at once.
    fillMenu(p);
}

// ---- Opening and closing.

// Whether the library's winding of its cage is the layer's: level 0 read back as the model's, its first facet
// compared with the layer's facet of the same nodes. The library orients a cage of its own accord, and an open
// one may come out turned over: the tube is then read back the other way, so that its facets and the layer's
// facets beside them run alike.
bool cageKeepsTheLayersWinding(const LAYER* layer)
{
    MESHNODE* nodes = nullptr;
    MESHTRIANGLE* triangles = nullptr;
    MESHQUAD* quads = nullptr;
    uint32_t nn = 0, nt = 0, nq = 0;
    if (!NkGetMesh(0, 0, 0, 0, 0.001f, 1, &nodes, &nn, &triangles, &nt, &quads, &nq, nullptr, nullptr))
        return true;
    std::vector<int32_t> corners;
    // One facet of the cage is enough for the test, a quad if there is one. Its corners are turned
    // into the layer's node numbers through originNode.
    const uint32_t* index = nq ? quads[0].index : nt ? triangles[0].index : nullptr;
    for (int j = 0; index && j < (nq ? 4 : 3); ++j)
        corners.push_back(nodes[index[j] & NK_INDEX_MASK].originNode);
    bool same = true;
    for (int f = 0; f < layer->iNbFacet && !corners.empty(); ++f) {
        const uint32_t* w = FACET_NodeWords(&layer->pFacet[f]);
        const int n = FACET_NodeCount(&layer->pFacet[f]);
        if (!w || n != int(corners.size()))
            continue;
        // The two facets may start at different corners, so the comparison begins where the
        // layer's facet holds the first corner and runs both ways round. Corners 7 8 9 against a
        // layer facet 9 8 7 start at position 2: forwards meets 9 where 8 is wanted, backwards
        // meets 8 and then 9, so the winding is turned over.
        int at = -1;
        for (int j = 0; j < n; ++j)
            if (int32_t(w[j] & NODEWORD_INDEX) == corners[0])
                at = j;
        if (at < 0)
            continue;
        bool forward = true, backward = true;
        for (int j = 0; j < n; ++j) {
            const int32_t v = corners[size_t(j)];
            forward = forward && int32_t(w[(at + j) % n] & NODEWORD_INDEX) == v;
            backward = backward && int32_t(w[(at - j + n) % n] & NODEWORD_INDEX) == v;
        }
        // The first facet that matches in either direction settles it. Without a match the answer
        // stays true, as it does when the mesh could not be read.
        if (forward || backward) {
            same = forward;
            break;
        }
    }
    // The arrays filled by the library are this function's to free.
    AllocPtr2_(&nodes, 0, 0);
    if (triangles)
        AllocPtr2_(&triangles, 0, 0);
    if (quads)
        AllocPtr2_(&quads, 0, 0);
    return same;
}

}  // namespace

bool PIPE_BuildCage(PIPE3D* p, LAYER* layer)
{
    if (!p || !layer)
        return false;
    // Without selected facets, a selection of nodes is turned into one of facets; if that gives
    // none, there is no section and the tool does not open.
    if (layer->selFacet.iNb <= 0)
        Facet_SelectionCreateWithNodeSelectionForLayer(layer);
    if (layer->selFacet.iNb <= 0 || !layer->selFacet.pList)
        return false;
    // The section is copied, and the extent below is measured, before the selection is freed; both
    // need it.
    p->section.assign(layer->selFacet.pList, layer->selFacet.pList + layer->selFacet.iNb);
    Facet_SetListVirtualFlag(layer, p->section.data(), int(p->section.size()));
    MODELEXTREMA extent{};
    Model_CalculSelectionExtrema(&extent);
    // The previous marks are saved, then each facet is excluded and those of the section are let
    // in again. The marks stay that way while the palette is open, so the cage can be rebuilt for
    // ShoV, until PIPE_RestoreLayer puts the saved ones back.
    p->marksBefore.assign(size_t(layer->iNbFacet), 0);
    for (int f = 0; f < layer->iNbFacet; ++f) {
        p->marksBefore[size_t(f)] = (layer->pFacet[f].wFlags & FACET_CAGEMARK) ? 1 : 0;
        layer->pFacet[f].wFlags |= FACET_CAGEMARK;
    }
    for (int32_t f : p->section)
        layer->pFacet[f].wFlags &= uint16_t(~FACET_CAGEMARK);
    Facet_SelectionFree(layer);
    // The library starts out empty, so that the cage becomes level 0, on which the sweeps and
    // drawGhost's popping count.
    NkRemoveMeshes();
    MESH* cage =
        MESH_GenerateCageWithFacetList(layer, p->keepHiddenEdges ? 0 : 1, 1, p->section.data(), int(p->section.size()), 0);
    if (!cage)
        return false;
    // The verdict is copied out because the record is freed before it is acted on.
    const bool refused = cage->failed;
    if (refused)
        NkRemoveMeshes();
    freeRecord(cage);
    if (refused || !NkGetOptimalCoordonateSystem(&p->optimalFrame))
        return false;
    // The test reads level 0 with the library's turn argument at 1. If that runs like the layer,
    // PIPE_Sweep reads the tube with 1 as well, otherwise with 0.
    p->readReversed = cageKeepsTheLayersWinding(layer);
    p->frame = p->optimalFrame;
    p->baseTheta = p->basePhi = 0;
    NkExtrusionSegment first = PIPE_NewStage();
    // The first stage is as long as the smaller of the section's x and y sizes. A section flat in
    // x, say 0 by 4 by 3, gives 0 there and so takes the smaller of y and z, 3.
    first.length = std::min(extent.xSize, extent.ySize);
    if (first.length == 0)
        first.length = std::min(extent.ySize, extent.zSize);
    p->stages.assign(1, first);
    p->currentStage = 0;
    return true;
}

void PIPE_RestoreLayer(PIPE3D* p, LAYER* layer)
{
    if (!layer)
        return;
    // The saved marks go by facet number, so they are put back only while the layer has as many
    // facets as when they were taken.
    if (p->marksBefore.size() == size_t(layer->iNbFacet))
        for (int f = 0; f < layer->iNbFacet; ++f)
            layer->pFacet[f].wFlags = uint16_t((layer->pFacet[f].wFlags & ~FACET_CAGEMARK) |
                                               (p->marksBefore[size_t(f)] ? FACET_CAGEMARK : 0));
    Facet_SelectionFree(layer);
    for (int32_t f : p->section)
        if (f >= 0 && f < layer->iNbFacet)
            Facet_AddToSelection(layer, f, 0, 0, 0, nullptr);
}

namespace {

void closePalette(PIPE3D* p, bool generate)
{
    HWND w = p->window;
    if (!w)
        return;
    // The redraw callback is taken out first, before the stages and meshes it would draw from are
    // gone.
    pRetainedGhostDrawings = RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings, ghostAgain);
    // The main journal has to be back before PIPE_Generate, whose undo entry would otherwise go
    // into the palette's own journal, freed here.
    if (pUndoSystem && g_mainUndo) {
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = g_mainUndo;
    }
    g_mainUndo = nullptr;
    LAYER* layer = pLayerCur;
    // Runs before PIPE_Generate, so the marks saved and put back there are the layer's own and not
    // those of the open tool. The section itself is cleared further down, since generating still
    // needs it.
    PIPE_RestoreLayer(p, layer);
    if (generate && layer)
        PIPE_Generate(p, layer);
    NkRemoveMeshes();
    MESH_SetPreviewBox(nullptr);
    if (layer)
        Model_CalculLayerGeometryExtrema(layer, 0);
    Model_Calcul(5, &rectDrawWin);
    iMeshViewMaxLevel = p->previewLevelBefore;
    p->stages.clear();
    p->section.clear();
    p->marksBefore.clear();
    Rect frame;
    GetWindowRect(w, &frame);
    // Kept as top, left, bottom, right, so that the next opening can place the window where it
    // was.
    p->rect[0] = int16_t(frame.top), p->rect[1] = int16_t(frame.left);
    p->rect[2] = int16_t(frame.bottom), p->rect[3] = int16_t(frame.right);
    // Cleared before the window is destroyed: ghostAgain, PIPE_OnCommand and PIPE_OnDial take a
    // null window as a closed palette and do nothing if they are called meanwhile.
    p->window = nullptr;
    InstallMyEditdEventHandler(w, 0);
    DestroyWindow(w);
    bQuitForbidden = 0;
    if (generate && layer && layer->iNbObject > 0) {
        Selection_Free(layer);
        Object_AddpObjToSelection(layer, &layer->pObject[layer->iNbObject - 1], 0);
    }
    Tavrel_DestroyScene(&tvScene, 1);
    MESH_ClearToolGhost();
    ObjectManager_ResetNeeded(0xffff);
}

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* p = static_cast<PIPE3D*>(user);
    TOOLPALETTEROUTES routes;
    routes.close = FC("Canc");
    routes.command = [p](uint32_t code, int number) { PIPE_OnCommand(p, code, number); };
    routes.field = isField;
    routes.wheel = [p](ControlRef c, uint32_t axis, int32_t delta) {
        // PIPE_WheelValue subtracts the step, so a delta of 1 raises the value on axis 0 and
        // lowers it on another axis. The ghost is drawn again only when the wheel changed
        // something it shows.
        if (PIPE_OnWheel(p, plat::GetControlSignature(c), plat::GetControlId(c), axis != 0 ? delta : -delta))
            drawGhost(p);
    };
    return MESH_RouteToolPaletteEvent(p->window, e, routes);
}

bool onInitDialog(PIPE3D* p, LAYER* layer)
{
    HWND w = p->window;
    // The cage comes first because it also creates the first stage, which the fields and the list
    // below display. On failure the caller closes the palette.
    if (!PIPE_BuildCage(p, layer))
        return false;
    for (int d = 0; d < 2; ++d)
        PIPEDIAL_Install(ctl(w, "Pano", d), d);
    setFloat(w, ctl(w, "Thet", 0), 0);
    setFloat(w, ctl(w, "Phi_", 0), 0);
    setFloat(w, ctl(w, "TenB"), p->startTension);
    setFloat(w, ctl(w, "TenL"), p->endTension);
    setFloat(w, ctl(w, "SCaM"), p->lengthScale);
    // The preview level is a global shared with other views; the value from before was saved by
    // PIPE_DialogMain and returns in closePalette.
    iMeshViewMaxLevel = 3;
    Edit_SetIntCtrl(ctl(w, "Sclp"), iMeshViewMaxLevel);
    const struct {
        const char* sig;
        int number;
        uint8_t value;
    } boxes[] = {{"ShoV", 0, p->keepHiddenEdges}, {"DebB", 0, p->openStart},       {"DebE", 0, p->openEnd},
                 {"CloT", 0, p->closeLoop},       {"ShoF", 0, p->showFacets},      {"ShoE", 0, p->showEdges},
                 {"ShoM", 0, p->showSmooth},      {"LokT", 0, p->frameThetaLocked}, {"LokT", 1, p->stageThetaLocked},
                 {"LokP", 0, p->framePhiLocked},  {"LokP", 1, p->stagePhiLocked},   {"SclL", 0, p->scalesLinked}};
    for (const auto& b : boxes)
        Button_SetCheckCtl(GrabCRef(w, plat::FourCCFromText(b.sig), b.number), b.value);
    // PIPEDIAL_Install has cleared the locks, so the stored ones are set after it.
    PIPEDIAL_SetLocks(ctl(w, "Pano", 0), p->frameThetaLocked, p->framePhiLocked);
    PIPEDIAL_SetLocks(ctl(w, "Pano", 1), p->stageThetaLocked, p->stagePhiLocked);
    if (ControlRef l = list(p)) {
        plat::DataBrowserProcs procs;
        procs.look = [](uint32_t id, plat::DataBrowserItemLook* look) {
            // The list's callbacks get no palette pointer and use the global one. Ids count from
            // 1, so stage id - 1 is meant, and an id beyond the list is refused.
            if (id == 0 || id > Pipe3D.stages.size())
                return false;
            look->text = std::to_string(id) + (Pipe3D.stages[id - 1].locked ? "   locked" : "");
            look->italic = Pipe3D.stages[id - 1].locked != 0;
            return true;
        };
        procs.notify = [](uint32_t id, uint32_t message, uint32_t) {
            PIPE3D* q = &Pipe3D;
            if (!q->window || id == 0 || id > q->stages.size())
                return;
            // A double click turns the stage's lock on or off and changes just the list. A single
            // click makes the stage current, which changes the fields and the ghost's colours.
            if (message == plat::kDataBrowserItemDoubleClicked) {
                q->stages[id - 1].locked = q->stages[id - 1].locked ? 0 : 1;
                plat::DataBrowserUpdate(list(q));
            } else if (message == plat::kDataBrowserItemClicked) {
                q->currentStage = int32_t(id - 1);
                showStage(q);
                drawGhost(q);
            }
        };
        plat::DataBrowserInstall(l, procs);
    }
    fillMenu(p);
    fillList(p, 1);
    pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, ghostAgain);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    drawGhost(p);
    return true;
}

}  // namespace

void PIPE_Init(PIPE3D* p)
{
    if (!p)
        return;
    // The window place, the end tension, the optimal frame and the base angles outlive the reset;
    // the rest returns to its defaults. That includes the window, so this is meant for a closed
    // palette.
    const int16_t rect[4] = {p->rect[0], p->rect[1], p->rect[2], p->rect[3]};
    const float endTension = p->endTension;
    const NkCoordinateSystem optimal = p->optimalFrame;
    const float theta = p->baseTheta, phi = p->basePhi;
    *p = PIPE3D{};
    std::copy(rect, rect + 4, p->rect);
    p->endTension = endTension;
    p->optimalFrame = optimal;
    p->baseTheta = theta, p->basePhi = phi;
    p->frame = NkCoordinateSystem{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
}

bool PIPE_DialogIsVisible(const PIPE3D* p) { return p && p->window && plat::IsWindowVisible(p->window); }

NkExtrusionSegment PIPE_NewStage()
{
    // A neutral stage: no turn, no tension, unlocked, scales of 1 and unit end axes. The scales
    // must be set because zeroed ones would shrink the section to nothing.
    NkExtrusionSegment s{};
    s.length = 1;
    s.scaleX = s.scaleY = s.scaleZ = 1;
    s.endXAxis[0] = s.endYAxis[1] = s.endZAxis[2] = 1;
    return s;
}

void PIPE_UpdateFrame(PIPE3D* p)
{
    // The turn starts from the optimal frame each time, so angles replace each other and do not
    // add up: 30 followed by 40 ends at 40, not 70.
    p->frame = p->optimalFrame;
    NkRotateCoordinateSystem(&p->frame, p->baseTheta, p->basePhi);
}

bool PIPE_SetStageValue(PIPE3D* p, uint32_t sig, float v)
{
    NkExtrusionSegment* s = current(p);
    if (!s || s->locked)
        return false;
    if (sig == FC("TVal"))
        s->length = v;
    else if (sig == FC("DVal"))
        s->distance = v;
    else if (sig == FC("RVal"))
        s->rotation = v;
    else if (sig == FC("SCaX") || sig == FC("SCaY")) {
        (sig == FC("SCaX") ? s->scaleX : s->scaleY) = v;
        // Linked scales write x and y together; z has no part in the link.
        if (p->scalesLinked)
            s->scaleX = s->scaleY = v;
    } else if (sig == FC("SCaZ"))
        s->scaleZ = v;
    else if (sig == FC("TenH"))
        s->sectionTension = v;
    else if (sig == FC("TenV"))
        s->profileTension = v;
    else
        return false;
    return true;
}

bool PIPE_AddStage(PIPE3D* p, const NkExtrusionSegment& stage, int where)
{
    if (where == 0 || p->stages.empty()) {
        p->stages.push_back(stage);
        p->currentStage = int32_t(p->stages.size()) - 1;
        return true;
    }
    // Called for its effect: it brings currentStage into range before the place is worked out.
    // Take stages A B C with B current, index 1. After it, the new stage goes to 2 and B stays
    // current; before it, the new one goes to 1 and is current itself.
    current(p);
    // After the current stage it stays current; before it, the new stage takes its place and is current.
    const size_t at = where > 0 ? size_t(p->currentStage) + 1 : size_t(p->currentStage);
    p->stages.insert(p->stages.begin() + std::ptrdiff_t(at), stage);
    return true;
}

bool PIPE_DeleteStage(PIPE3D* p)
{
    // The last remaining stage cannot be deleted, as a sweep needs at least one; a locked one is
    // refused too.
    if (p->stages.size() <= 1 || currentLocked(p))
        return false;
    p->stages.erase(p->stages.begin() + p->currentStage);
    // The index now points to the stage that followed, or to the new last one when the end was
    // deleted.
    p->currentStage = std::min(p->currentStage, int32_t(p->stages.size()) - 1);
    return true;
}

double PIPE_WheelValue(uint32_t sig, double value, int32_t step, int8_t digit)
{
    if (sig == FC("Sclp"))
        return std::clamp(std::floor(value) - step, 1.0, 4.0);
    // The step counts downwards: 2.5 with step 1 and digit -1 becomes 2.4, and with step -1 it
    // becomes 2.6. Angles are held within 180 either way and tensions between 0 and 10; lengths,
    // distances and scales have no limit here.
    double v = value - step * std::pow(10.0, digit);
    if (sig == FC("Thet") || sig == FC("Phi_") || sig == FC("RVal"))
        v = std::clamp(v, -180.0, 180.0);
    else if (sig == FC("TenB") || sig == FC("TenH") || sig == FC("TenL") || sig == FC("TenV"))
        v = std::clamp(v, 0.0, 10.0);
    return v;
}

bool PIPE_OnWheel(PIPE3D* p, uint32_t sig, int number, int32_t step)
{
    HWND w = p->window;
    ControlRef c = w ? GrabCRef(w, sig, number) : nullptr;
    if (!c || step == 0)
        return false;
    // The preview level is a whole number from 1 to 4 without a digit of its own, so it is dealt
    // with before the digit is looked up.
    if (sig == FC("Sclp")) {
        int v = 3;
        if (!Edit_GetIntCtrl(w, c, &v, 1, 4, 0))
            return false;
        iMeshViewMaxLevel = int16_t(PIPE_WheelValue(sig, v, step, 0));
        Edit_SetIntCtrl(c, iMeshViewMaxLevel);
        return true;
    }
    int8_t* digit = digitOf(p, sig, number);
    double v = 0;
    if (!digit || !getFloat(c, &v))
        return false;
    v = PIPE_WheelValue(sig, v, step, *digit);
    setFloat(w, c, v);
    // Writing the field replaces its text, so the digit is selected again for the next step of the
    // wheel.
    UTIL_EditFielSelectDigit(w, c, *digit);
    // Angles leave before the lock test below, because those of the start frame do not depend on
    // the current stage; storeAngles checks the lock for a stage.
    if (sig == FC("Thet") || sig == FC("Phi_"))
        return fieldAngles(p, number);
    if (sig == FC("SCaM")) {
        p->lengthScale = float(v);
        // The length scale takes effect when a backbone is loaded, in PIPE_TakeBackbone, so the
        // present ghost does not change.
        return false;
    }
    if (currentLocked(p))
        return false;
    if (sig == FC("TenB") || sig == FC("TenL")) {
        (sig == FC("TenB") ? p->startTension : p->endTension) = float(v);
        return true;
    }
    PIPE_SetStageValue(p, sig, float(v));
    if (p->scalesLinked && (sig == FC("SCaX") || sig == FC("SCaY")))
        setFloat(w, ctl(w, sig == FC("SCaX") ? "SCaY" : "SCaX"), v);
    return true;
}

void PIPE_OnDial(int dial, const float d[3])
{
    PIPE3D* p = &Pipe3D;
    if (!p->window)
        return;
    double theta = 0, phi = 0;
    PIPEDIAL_AnglesOf(d, &theta, &phi);
    setFloat(p->window, ctl(p->window, "Thet", dial), theta);
    setFloat(p->window, ctl(p->window, "Phi_", dial), phi);
    // storeAngles and not applyAngles, since the dial already shows this direction.
    storeAngles(p, dial, theta, phi);
    drawGhost(p);
}

void PIPE_OnCommand(PIPE3D* p, uint32_t sig, int number)
{
    HWND w = p->window;
    if (!w)
        return;
    const std::string code = plat::FourCCText(sig);
    auto check = [&](const char (&s)[5], int n = 0) { return Button_GetCheckCtl(ctl(w, s, n)) ? uint8_t(1) : uint8_t(0); };
    bool draw = true;
    // OK__ and OM__ both make the tube; OM__ also posts command 852 once the palette is closed.
    // Nothing below may run after this, as the window is gone.
    if (code == "OK__" || code == "OM__" || code == "Canc") {
        closePalette(p, code != "Canc");
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 14);
        if (code == "OM__")
            Command_Post(852);
        return;
    }
    if (isField(sig)) {
        // A field that does not read leaves the ghost alone, and so does the length scale, which
        // the sweep does not use.
        draw = fieldEdited(p, sig, number) && code != "SCaM";
    } else if (code == "TThe" || code == "TPhi") {
        ControlRef f = ctl(w, code == "TThe" ? "Thet" : "Phi_", number);
        setFloat(w, f, 0);
        if (int8_t* digit = digitOf(p, code == "TThe" ? FC("Thet") : FC("Phi_"), number))
            *digit = -1;
        fieldAngles(p, number);
    } else if (code == "Nord" || code == "Sud_" || code == "Est_" || code == "Oues" || code == "Pole") {
        // The compass buttons go through a direction so that dial and fields agree: Nord gives
        // theta 90 and phi 90, Est_ theta 0 and phi 90, and Pole phi 0, straight along z.
        float d[3] = {0, 0, 0};
        if (code == "Nord") d[1] = 1;
        if (code == "Sud_") d[1] = -1;
        if (code == "Est_") d[0] = 1;
        if (code == "Oues") d[0] = -1;
        if (code == "Pole") {
            d[2] = 1;
            // The pole lifts both locks: the boxes are cleared first because the LokT and LokP
            // commands run here read their new state from them. Those two do not draw, so the
            // ghost is drawn once at the end.
            Button_SetCheckCtl(ctl(w, "LokT", number), 0);
            Button_SetCheckCtl(ctl(w, "LokP", number), 0);
            PIPE_OnCommand(p, FC("LokT"), number);
            PIPE_OnCommand(p, FC("LokP"), number);
        }
        double theta = 0, phi = 0;
        PIPEDIAL_AnglesOf(d, &theta, &phi);
        setFloat(w, ctl(w, "Thet", number), theta);
        setFloat(w, ctl(w, "Phi_", number), phi);
        applyAngles(p, number, theta, phi);
    } else if (code == "LokT" || code == "LokP") {
        const uint8_t v = check(code == "LokT" ? "LokT" : "LokP", number);
        uint8_t& lock = code == "LokT" ? (number ? p->stageThetaLocked : p->frameThetaLocked)
                                       : (number ? p->stagePhiLocked : p->framePhiLocked);
        lock = v;
        PIPEDIAL_SetLocks(ctl(w, "Pano", number), number ? p->stageThetaLocked : p->frameThetaLocked,
                          number ? p->stagePhiLocked : p->framePhiLocked);
        plat::EnableControl(ctl(w, code == "LokT" ? "Thet" : "Phi_", number), !v);
        draw = false;
    } else if (code == "iTrl" || code == "iDst" || code == "iRot") {
        const char* field = code == "iTrl" ? "TVal" : code == "iDst" ? "DVal" : "RVal";
        setFloat(w, GrabCRef(w, plat::FourCCFromText(field), 0), 0);
        PIPE_SetStageValue(p, plat::FourCCFromText(field), 0);
    } else if (code == "iScl") {
        for (const char* f : {"SCaX", "SCaY", "SCaZ"})
            setFloat(w, GrabCRef(w, plat::FourCCFromText(f), 0), 1);
        if (NkExtrusionSegment* s = current(p); s && !s->locked)
            s->scaleX = s->scaleY = s->scaleZ = 1;
    } else if (code == "ScXX" || code == "ScYY" || code == "ScZZ") {
        const uint32_t field = code == "ScXX" ? FC("SCaX") : code == "ScYY" ? FC("SCaY") : FC("SCaZ");
        setFloat(w, GrabCRef(w, field, 0), 1);
        if (p->scalesLinked && field != FC("SCaZ"))
            setFloat(w, ctl(w, field == FC("SCaX") ? "SCaY" : "SCaX"), 1);
        PIPE_SetStageValue(p, field, 1);
    } else if (code == "TSec" || code == "TPro") {
        const uint32_t field = code == "TSec" ? FC("TenH") : FC("TenV");
        setFloat(w, GrabCRef(w, field, 0), 0);
        *digitOf(p, field, 0) = -1;
        PIPE_SetStageValue(p, field, 0);
    } else if (code == "TBas" || code == "TFer") {
        const uint32_t field = code == "TBas" ? FC("TenB") : FC("TenL");
        setFloat(w, GrabCRef(w, field, 0), 0);
        *digitOf(p, field, 0) = -1;
        (code == "TBas" ? p->startTension : p->endTension) = 0;
    } else if (code == "TscM") {
        setFloat(w, ctl(w, "SCaM"), 1);
        *digitOf(p, FC("SCaM"), 0) = -1;
    } else if (code == "Min1" || code == "Min2") {
        ControlRef f = ctl(w, code == "Min1" ? "TVal" : "DVal");
        double v = 0;
        // The sign is turned in the field and in the stage; a field that does not read stays
        // untouched.
        if (getFloat(f, &v)) {
            setFloat(w, f, -v);
            PIPE_SetStageValue(p, code == "Min1" ? FC("TVal") : FC("DVal"), float(-v));
        }
    } else if (code == "AddS" || code == "InsA" || code == "InsB") {
        NkExtrusionSegment s;
        // A new stage takes what the fields show, including values typed while the current stage
        // was locked. If one does not read, nothing is added.
        if (!collectStage(p, &s))
            return;
        const int where = code == "AddS" ? 0 : code == "InsA" ? 1 : -1;
        PIPE_AddStage(p, s, where);
        // PIPE_AddStage has left currentStage on the stage to show; the list counts from 1.
        fillList(p, p->currentStage + 1);
    } else if (code == "DelS") {
        if (!PIPE_DeleteStage(p)) {
            Sound(1);
            return;
        }
        fillList(p, p->currentStage + 1);
    } else if (code == "ulck") {
        for (NkExtrusionSegment& s : p->stages)
            s.locked = 0;
        fillList(p, p->currentStage + 1);
    } else if (code == "SclL") {
        p->scalesLinked = check("SclL");
        draw = false;
    } else if (code == "DebB" || code == "DebE" || code == "CloT" || code == "ShoF" || code == "ShoE" ||
               code == "ShoM") {
        // The six boxes are read together whichever was hit, so the state follows the palette as a
        // whole.
        p->openStart = check("DebB"), p->openEnd = check("DebE"), p->closeLoop = check("CloT");
        p->showFacets = check("ShoF"), p->showEdges = check("ShoE"), p->showSmooth = check("ShoM");
    } else if (code == "ShoV") {
        p->keepHiddenEdges = check("ShoV");
        // Whether hidden edges count is settled when the cage is built, so a change needs a new
        // cage. The old one is removed first to make the new one level 0. The section and the
        // marks from opening still hold.
        NkRemoveMeshes();
        LAYER* layer = pLayerCur;
        MESH* cage = layer ? MESH_GenerateCageWithFacetList(layer, p->keepHiddenEdges ? 0 : 1, 1, p->section.data(),
                                                            int(p->section.size()), 0)
                           : nullptr;
        // Without any cage record there is nothing left to sweep, and the palette closes as if
        // cancelled.
        if (!cage) {
            closePalette(p, false);
            return;
        }
        const bool refused = cage->failed;
        if (refused)
            NkRemoveMeshes();
        freeRecord(cage);
        if (refused) {
            MessageBox(w, LS(2161), LS(2160), 0x4A1);
            draw = false;
        }
    } else if (code == "TEST") {
        Sound(1);
        draw = false;
    } else if (code == "Help") {
        Help_OpenPage("C20-1SCL.htm", "Tubage");
        draw = false;
    } else if (code == "Save") {
        saveBackbone(p);
    } else if (code == "Skul") {
        menuChosen(p);
        // menuChosen draws the ghost itself.
        return;
    } else {
        draw = false;
    }
    if (draw && p->window)
        drawGhost(p);
}

bool PIPE_Sweep(PIPE3D* p, MESH* into)
{
    // A sweep needs a stage and the cage already in the library. The levels it adds stay there:
    // drawGhost pops them, and PIPE_Generate removes the whole stack.
    if (p->stages.empty() || NkGetLevelCount() < 1)
        return false;
    const int32_t before = NkGetLevelCount();
    // Goes in as the wish for a closed loop and is read back as the library's answer. Both are
    // noted, as drawGhost colours the refused closing part differently.
    int32_t loop = p->closeLoop ? 1 : 0;
    g_loopAsked = loop != 0;
    NkSectionalPushPull(&p->frame, p->startTension, p->stages.data(), uint32_t(p->stages.size()), p->openStart ? 0 : 1,
                        p->openEnd ? 0 : 1, &loop, p->endTension);
    // A loop counts as built with two stages or more, whatever the library left in the flag.
    g_loopBuilt = loop != 0 && p->stages.size() >= 2;
    const int32_t levels = NkGetLevelCount();
    // The level count is the test of success: without a new level the sweep gave no tube.
    if (levels <= before)
        return false;
    // The arrays are about to be replaced by new ones, so old ones are released first.
    MESH_FreePointers(into, 1);
    uint32_t nn = 0, nt = 0, nq = 0;
    if (!NkGetMesh(uint32_t(levels - 1), 0, 0, 1, 0.001f, p->readReversed ? 1 : 0, &into->meshNodes, &nn,
                   &into->triangles, &nt, &into->quads, &nq, nullptr, nullptr))
        return false;
    into->meshNodeCount = int32_t(nn);
    into->triangleCount = int32_t(nt);
    into->quadCount = int32_t(nq);
    MESH_SetPreviewBox(into);
    return nt + nq > 0;
}

bool PIPE_Generate(PIPE3D* p, LAYER* layer)
{
    if (!p || !layer || p->section.empty())
        return false;
    MESH* m = MESH_New();
    if (!m)
        return false;
    MESH_Init(m, layer);
    if (!PIPE_Sweep(p, m) || m->triangleCount + m->quadCount == 0) {
        Sound(1);
        freeRecord(m);
        NkRemoveMeshes();
        return false;
    }
    // Asked while the tube is still in the library. The answer decides further down whether the
    // object becomes a cage or a plain one.
    const bool sound = NkIsMeshTopologyCorrect(uint32_t(NkGetLevelCount() - 1)) != 0;
    // The undo entry has to precede the first change to the layer's facets.
    Undo_AddToUndo(layer->iNum, 1, 860, 1, -1);
    // The section is the cage: every other facet carries the excluded mark while the tube is written.
    std::vector<uint8_t> marks(size_t(layer->iNbFacet)), keep(size_t(layer->iNbFacet), 1);
    for (int f = 0; f < layer->iNbFacet; ++f) {
        marks[size_t(f)] = (layer->pFacet[f].wFlags & FACET_CAGEMARK) ? 1 : 0;
        layer->pFacet[f].wFlags |= FACET_CAGEMARK;
    }
    for (int32_t f : p->section)
        if (f >= 0 && f < layer->iNbFacet) {
            layer->pFacet[f].wFlags &= uint16_t(~FACET_CAGEMARK);
            keep[size_t(f)] = 0;
        }
    Facet_SelectionFree(layer);
    SURFACEWRITE how;
    how.withVirtuals = p->keepHiddenEdges ? 0 : 1;
    how.acrossEdges = false;
    int32_t* nodes = nullptr;
    int count = 0;
    const int ok = MESH_WriteSurface(layer, m, how, &nodes, &count);
    // The facets that stay took the places of the section's as they went (the last one moving into the gap):
    // their marks follow them, and the tube's facets come after them.
    size_t n = keep.size();
    // Follows the same moves on the lists. With five facets and a section of 1 and 4, place 1
    // first receives 4, which goes as well, then 3; that leaves 0 3 2 and n = 3. The place is
    // looked at again after a move because the facet moved in may belong to the section too.
    for (size_t f = 0; f < n;)
        if (!keep[f]) {
            keep[f] = keep[n - 1], marks[f] = marks[n - 1];
            --n;
        } else {
            ++f;
        }
    // Facets below n stood in the layer before and get their own mark back. Those from n on are
    // the tube's and receive flag 0x400.
    for (int f = 0; f < layer->iNbFacet; ++f) {
        FACET& facet = layer->pFacet[f];
        if (size_t(f) < n)
            facet.wFlags = uint16_t((facet.wFlags & ~FACET_CAGEMARK) | (marks[size_t(f)] ? FACET_CAGEMARK : 0));
        else
            facet.wFlags |= 0x400;
    }
    // The node list goes to the new object when the surface was written; otherwise it is freed
    // here.
    if (ok && nodes)
        Object_Add(layer, "TUBE", nodes, count, sound ? DRAWTYPE_CAGE : DRAWTYPE_PLAIN, 0, 1, 1);
    else if (nodes)
        AllocPtr2_(&nodes, 0, 0);
    freeRecord(m);
    NkRemoveMeshes();
    Object_DeleteHierarchy(layer);
    Object_RebuildHierarchyByQZR(layer);
    ObjectManager_ResetNeeded(0xffff);
    plat::LogLine("Pipe made: " + std::to_string(count) + " nodes, " + std::to_string(p->stages.size()) +
                  " stages");
    return ok != 0;
}

void PIPE_GetBackbone(const PIPE3D* p, BACKBONE* b)
{
    b->stages = p->stages;
    b->baseTheta = p->baseTheta, b->basePhi = p->basePhi;
    b->startTension = p->startTension, b->endTension = p->endTension;
    b->openEnd = p->openEnd, b->openStart = p->openStart, b->closeLoop = p->closeLoop;
    // The unit travels with the lengths, so that PIPE_TakeBackbone can convert them in a model
    // that uses another one.
    b->unitCode = iWorldUnitCode;
}

void PIPE_TakeBackbone(PIPE3D* p, const BACKBONE& b)
{
    p->stages = b.stages;
    p->baseTheta = b.baseTheta, p->basePhi = b.basePhi;
    p->startTension = b.startTension, p->endTension = b.endTension;
    p->openEnd = b.openEnd, p->openStart = b.openStart, p->closeLoop = b.closeLoop;
    // The backbone's unit in centimetres over the model's. A length of 2 in metres becomes 2 * 100
    // / 1 = 200 in a model in centimetres, and 300 with a length scale of 1.5. Equal units, or a
    // model unit that is not positive, give 1.
    const float unit = b.unitCode != iWorldUnitCode && flCurrentModelUnitToCm > 0
                           ? Metrics_CalculCurrentModelUnitToCm(b.unitCode) / flCurrentModelUnitToCm
                           : 1.0f;
    for (NkExtrusionSegment& s : p->stages) {
        s.length *= unit * p->lengthScale;
        // Loaded stages come in locked, so edits pass over them until they are unlocked in the
        // list or with ulck.
        s.locked = 1;
    }
    // The base angles were replaced above, and the sweep reads the frame made from them.
    PIPE_UpdateFrame(p);
}

void PIPE_DialogMain(PIPE3D* p)
{
    if (!p || p->window)
        return;
    LAYER* layer = pLayerCur;
    HWND w = nullptr;
    if (!layer || !UTIL_GetDialogFromNIB("VRKNib_FastExtrude", "FastExtrude", &w))
        return;
    // Set before the handler is installed, as the handler and the field helpers work through
    // p->window.
    p->window = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), MESH_ToolPaletteEvents(), handler, p);
    InstallMyEditdEventHandler(w, 1);
    plat::DeliverInputOfInterfaceWindow(w);  // the wheel over the fields
    // The palette gets a journal of its own while it is open; the main one waits in g_mainUndo
    // until closePalette brings it back.
    g_mainUndo = pUndoSystem;
    pUndoSystem = UNDO_New("SculptUNDO", "SculptREDO");
    // Has to come before onInitDialog, which sets the level to 3.
    p->previewLevelBefore = iMeshViewMaxLevel;
    if (!onInitDialog(p, layer)) {
        MessageBox(w, LS(2161), LS(2160), 0x4A1);
        // Closing as if cancelled undoes what was set up so far: journal, preview level, facet
        // marks, event handler and window.
        closePalette(p, false);
        return;
    }
    bQuitForbidden = 1;
    plat::CloseOnEscape(w);  // as Cancel: its close handler cancels the tool
    // The saved place is used when its top or bottom is not zero; otherwise the palette is centred
    // on the drawing window. The rectangle holds top before left, hence the order of the indices.
    if (p->rect[0] || p->rect[2])
        plat::MoveWindowTo(w, p->rect[1], p->rect[0]);
    else if (hwndDraw)
        CenterDialog(w, hwndDraw);
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
}
