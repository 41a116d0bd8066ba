#include "sculpt/meshbridge.h"
#include "sculpt/cagepalette.h"
#include "sculpt/pipetool.h"
#include "sculpt/pushtool.h"
#include "sculpt/quadconnect.h"
#include "sculpt/ringcut.h"
#include "sculpt/sculpttool.h"
#include "sculpt/sculpt3d.h"
#include "sculpt/subdivtool.h"
#include "testhook.h"
#include "layoutcheck.h"

#include "display/lights/sources2.h"
#include "display/scene.h"
#include "view/planes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "interactive/script.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/block.h"
#include "dimensions/cottext.h"
#include "modelling/altitude.h"
#include "modelling/areareport.h"
#include "modelling/doubler.h"
#include "modelling/explode.h"
#include "modelling/glyph.h"
#include "modelling/wrap.h"
#include "modelling/pathdup.h"
#include "modelling/polygon.h"
#include "modelling/sweep.h"
#include "modelling/tube.h"
#include "panels/aidenum.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "shell/acceldlg.h"
#include "shell/command.h"
#include "shell/speech.h"
#include "platform/controlstyle.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menucodes.h"
#include "shell/menus.h"
#include "shell/stock.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "windowing/toolbar.h"
#include "windowing/dock.h"
#include "windowing/dialog.h"
#include "windowing/fold.h"
#include "documents/povrecords.h"
#include "display/sunstudy/heliodon.h"
#include "display/sunstudy/sunbar.h"
#include "interactive/script.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/layoutlist.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/povrobot.h"
#include "viewpoints/povfolder.h"
#include "viewpoints/animation.h"
#include "viewpoints/povlist.h"
#include "platform/text.h"
#include "windowing/dialogbar.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/tooltips.h"
#include "managers/combination.h"
#include "managers/desk.h"
#include "managers/imagepool.h"
#include "managers/imagepoolwin.h"
#include "panels/palette.h"
#include "managers/layerdlg.h"
#include "managers/layerbrowser.h"
#include "platform/databrowser.h"
#include "managers/layerwin.h"
#include "managers/layerinfo.h"
#include "panels/notebook.h"
#include "managers/layerpreview.h"
#include "managers/objectbib.h"
#include "shell/metrics.h"
#include "managers/objectbibtab.h"
#include "managers/objectbloctab.h"
#include "managers/objectdbtab.h"
#include "model/objectdata.h"
#include "managers/objectsnaptab.h"
#include "managers/objectmanager.h"
#include "managers/objectrename.h"

namespace {

// Each line of a text into the log.
void logLines(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        plat::LogLine(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
}

// The current layer's selected nodes ("test-hook selected: N …") and where they are ("test-hook at N X Y Z" each,
// for the tools that move or copy them).
std::string selectionText() {
    std::string text = "test-hook selected:";
    const LAYER* l = pLayerCur;
    for (int i = 0; l && i < l->selNode.iNb; ++i) text += " " + std::to_string(l->selNode.pList[i]);
    for (int i = 0; l && i < l->selNode.iNb; ++i) {
        const int n = l->selNode.pList[i];
        if (n < 0 || n >= l->iNbNode) continue;
        const NODE& p = l->pNode[n];
        text += "\ntest-hook at " + std::to_string(n) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                std::to_string(p.z);
    }
    return text;
}

// Where the buttons of the drawing tools are on screen (every shown button with `all`).
void logButtons(bool all = false) {
    for (const TBShown& bar : XToolBar_Shown())
        for (const TBShownButton& b : bar.buttons) {
            if (b.command <= 0) continue;
            if (!all && b.command != 412 && b.command != 419 && b.command != 408 && b.command != 410) continue;
            plat::LogLine("test-hook button " + std::to_string(b.command) + " " + std::to_string(b.x) + " " +
                          std::to_string(b.y));
        }
}

void logModelWhenChanged(plat::TimerRef, void*) {
    static int last[3] = {-1, -1, -1};
    const LAYER* l = pLayerCur;
    if (!l) return;
    const LAYERCOUNTS counts = LAY_Counts(l);
    const int now[3] = {counts.nodes, counts.vectors, counts.facets};
    if (now[0] == last[0] && now[1] == last[1] && now[2] == last[2]) return;
    for (int i = 0; i < 3; ++i) last[i] = now[i];
    std::string line = "test-hook layer: nodes " + std::to_string(now[0]) + " vectors " + std::to_string(now[1]) +
                       " facets " + std::to_string(now[2]);
    for (int i = 0; i < l->iNbVector; ++i) {
        const NODE &a = l->pNode[l->pVector[i].iNode1], &b = l->pNode[l->pVector[i].iNode2];
        char edge[96];
        std::snprintf(edge, sizeof edge, " (%g,%g)-(%g,%g)", a.x, a.y, b.x, b.y);
        line += edge;
    }
    plat::LogLine(line);
}

// The screen places of the current layer's nodes in the view shown ("test-hook node I X Y" each, then "test-hook
// nodes placed in view KIND"), whenever they change.
void logNodePlaces(plat::TimerRef, void*) {
    static std::string last;
    const LAYER* l = pLayerCur;
    if (!l || !hwndDraw) return;
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    std::string lines;
    for (int i = 0; i < l->iNbNode; ++i) {
        float p[5] = {l->pNode[i].x, l->pNode[i].y, l->pNode[i].z, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        lines += "test-hook node " + std::to_string(i) + " " + std::to_string(int(c.left + p[3])) + " " +
                 std::to_string(int(c.top + p[4])) + "\n";
    }
    lines += "test-hook nodes placed in view " + std::to_string(iLastShow);
    if (lines != last) logLines(last = lines);
}

std::string toolState(const LAYER* l);
// The running tool, undo and the current layer's counts ("test-hook state: …"), whenever they change.
void logStateWhenChanged(plat::TimerRef, void*) {
    static std::string last, lastSelection;
    if (!pLayerCur) return;
    // The selection first: once the state shows a tool ended, the selection it left is logged.
    static int lastMode = -1;
    if (iSelMode != lastMode) plat::LogLine("test-hook selection mode " + std::to_string(lastMode = iSelMode));
    const std::string selection = selectionText();
    if (selection != lastSelection) logLines(lastSelection = selection);
    const std::string now = "test-hook state: " + toolState(pLayerCur);
    if (now != last) plat::LogLine(last = now);
}

// The "document" hook: nothing is made or chosen, the model is the document the program opened. The menu bar and
// every shown button once, then, whenever they change, the current layer's counts and edges, its nodes' places,
// every layer's counts, the selection mode and the selected nodes, the running tool and the view's scale.
void logMenuBar();
void logLayersWhenChanged(plat::TimerRef, void*);
void logScaleWhenChanged(plat::TimerRef, void*);
void startDocument(plat::TimerRef, void*) {
    logMenuBar();
    logButtons(true);
    plat::InstallTimer(0.2, 0.2, &logModelWhenChanged, nullptr);
    plat::InstallTimer(0.2, 0.2, &logNodePlaces, nullptr);
    plat::InstallTimer(0.2, 0.2, &logLayersWhenChanged, nullptr);
    plat::InstallTimer(0.1, 0.1, &logStateWhenChanged, nullptr);
    plat::InstallTimer(0.2, 0.2, &logScaleWhenChanged, nullptr);
    plat::LogLine("test-hook ready");
}

// The pipe palette: its stages (the current one's values), and the current layer's objects by name.
void logPipe(const LAYER* cur) {
    static std::string last;
    std::string line = "test-hook pipe: open " + std::to_string(Pipe3D.window ? 1 : 0) + " stages " +
                       std::to_string(Pipe3D.stages.size()) + " current " + std::to_string(Pipe3D.currentStage + 1);
    char values[200];
    for (size_t k = 0; k < Pipe3D.stages.size(); ++k) {
        const NkExtrusionSegment& s = Pipe3D.stages[k];
        std::snprintf(values, sizeof values, " | %.1f %.1f %.3f %.3f %.3f%s", double(s.theta) + 0.0, double(-s.phi) + 0.0,
                      double(s.length), double(s.scaleX), double(s.scaleY), s.locked ? " locked" : "");
        line += values;
    }
    std::snprintf(values, sizeof values, " | frame %.1f %.1f marked ", double(Pipe3D.baseTheta) + 0.0, double(-Pipe3D.basePhi) + 0.0);
    line += values;
    int marked = 0;
    for (int f = 0; cur && f < cur->iNbFacet; ++f) marked += (cur->pFacet[f].wFlags & FACET_CAGEMARK) != 0;
    line += std::to_string(marked) + " objects";
    for (int i = 0; cur && i < cur->iNbObject; ++i)
        line += std::string(" ") + cur->pObject[i].szName + "/" + std::to_string(cur->pObject[i].iDrawType);
    if (line != last) plat::LogLine(last = line);
}

// The push palette: its operation, distance and direction; its size (which of its two, its height); whether the
// neighbours take part, the flatness, the switches in the record's order, the wheel's digits, the wall colour, the
// operation pop-up's point size; and whether a measure by two clicks is awaited (its prompt shown).
void logPush() {
    static std::string last;
    char line[400];
    int height = 0;
    if (Push3D.window) {
        Rect r;
        if (GetWindowRect(Push3D.window, &r)) height = r.bottom - r.top;
    }
    std::snprintf(line, sizeof line,
                  "test-hook push: open %d mode %d distance %.3f direction %.3f %.3f %.3f size %d height %d neighbours %d "
                  "flatness %.3f switches %d%d%d%d%d%d%d%d%d%d digits %d %d %d colour %d popup %.0f measuring %d",
                  Push3D.window ? 1 : 0, int(Push3D.mode), double(Push3D.distance), Push3D.direction[0] + 0.0,
                  Push3D.direction[1] + 0.0, Push3D.direction[2] + 0.0, int(bWinDeployed), height,
                  int(Push3D.withNeighbours), Push3D.cage ? double(Push3D.cage->presetB) : -1.0,
                  Push3D.withMovedFaces, Push3D.withBorderWalls, Push3D.withInnerWalls, Push3D.showNodes,
                  Push3D.hideVectors, Push3D.hideVirtualEdges, Push3D.mergePolygons, Push3D.sameMaker, Push3D.weld,
                  Push3D.removeBase, Push3D.distanceDigit, Push3D.toleranceDigit, Push3D.directionDigit,
                  int(Push3D.wallColour),
                  Push3D.window ? plat::GetControlFontSize(GrabCRef(Push3D.window, plat::FourCC("DTyp"), 0)) : 0.0,
                  Push3D.window && plat::IsControlShown(GrabCRef(Push3D.window, plat::FourCC("2Pts"), 0)) ? 1 : 0);
    if (last != line) plat::LogLine(last = line);
}

// The tools' options and switches, and the current layer's objects (their names in order, the instances among
// them), its hidden vectors, the blocks of the document and the object manager, whenever they change.
void logOptionsAndObjects() {
    static std::string lastOptions, lastObjects;
    const std::string options =
        "test-hook options: object-choice " + std::to_string(int(bObjectChoise)) + " profile-only " +
        std::to_string(int(bProfilOnly)) + " pick-layer " + std::to_string(int(bAutoChangeLayerCur)) +
        " auto-scale " + std::to_string(int(bAutoScale)) + " polish " + std::to_string(int(bPolish)) + " one-shot " +
        std::to_string(int(bInteractiveShot)) + " layer-lock " + std::to_string(int(bLayerPositionLocked)) +
        " object-manager " + std::to_string(int(ObjectManager_IsVisible())) + " differential " +
        std::to_string(int(bUseDiffentialDisplay)) + " altitudes " + std::to_string(MountainDef.minimum) + " " +
        std::to_string(MountainDef.maximum);
    if (options != lastOptions) plat::LogLine(lastOptions = options);
    const LAYER* l = pLayerCur;
    if (!l) return;
    int hidden = 0, instances = 0;
    for (int i = 0; i < l->iNbVector; ++i) hidden += (l->pVector[i].dwStyle & VEC_HIDDEN) != 0;
    std::string names;
    for (int i = 0; i < l->iNbObject; ++i) {
        instances += (l->pObject[i].wFlags & OBJ_INSTANCE) != 0;
        names += std::string(i ? "," : "") + std::string(l->pObject[i].szName, strnlen(l->pObject[i].szName, OBJECT_NAMELEN));
    }
    const std::string objects = "test-hook objects: hidden-vectors " + std::to_string(hidden) + " instances " +
                                std::to_string(instances) + " blocks " + std::to_string(BLOCKS_Names().size()) +
                                " names " + names;
    if (objects != lastObjects) plat::LogLine(lastObjects = objects);
}

// The "view-log" hook: every shown toolbar button's place, then the model's counts (the current layer's and all
// user layers') and the view's state, each time they change.
void logModelAndView(plat::TimerRef, void*) {
    static std::string lastModel, lastView;
    const LAYERCOUNTS all = LAY_ModelCounts();
    const LAYER* cur = pLayerCur;
    std::string model = "test-hook model: layers " + std::to_string(LAY_UserLayers().size()) + " nodes " +
                        std::to_string(all.nodes) + " vectors " + std::to_string(all.vectors) + " facets " +
                        std::to_string(all.facets) + " selected " + std::to_string(all.selectedNodes) + " current " +
                        std::to_string(cur ? cur->iNbNode : -1);
    if (model != lastModel) plat::LogLine(lastModel = model);
    // The selection mode and the facet selection, and how many facets are transparent.
    static std::string lastFacets;
    int selectedFacets = 0, transparent = 0;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (const LAYER* l = pLayer[i]) {
            selectedFacets += l->selFacet.iNb;
            for (int f = 0; f < l->iNbFacet; ++f) transparent += (l->pFacet[f].wFlags & FACET_TRANSPARENT) != 0;
        }
    std::string facetLine = "test-hook facets: mode " + std::to_string(iSelMode) + " selected " +
                            std::to_string(selectedFacets) + " transparent " + std::to_string(transparent);
    if (facetLine != lastFacets) plat::LogLine(lastFacets = facetLine);
    // The cage objects of the current layer and how their surfaces are previewed.
    static std::string lastCages;
    int cageObjects = 0, plainObjects = 0, creased = 0;
    for (int f = 0; cur && f < cur->iNbFacet; ++f)
        for (float c : Facet_Creases(cur, f).w) creased += c != 0.0f;
    for (int i = 0; cur && i < cur->iNbObject; ++i)
        (cur->pObject[i].iDrawType == DRAWTYPE_CAGE ? cageObjects : plainObjects) += 1;
    std::string cages = "test-hook cages: cage objects " + std::to_string(cageObjects) + " plain objects " +
                        std::to_string(plainObjects) + " preview " + std::to_string(iMeshViewMaxLevel) + " profile " +
                        std::to_string(int(bMeshSimplifiedProfile)) + " surfaces " +
                        std::to_string(pCurPov ? pCurPov->wDisplayBits & POV_SHOWSURFACES : 0) + " palette " +
                        std::to_string(SUBDIV3D_DialogIsOpen() ? 1 : 0) + " connect-open " +
                        std::to_string(int(Connect3D.openEnds)) + " creased " + std::to_string(creased) +
                        " sculpt " + std::to_string(SCULPT3D_DialogIsVisible()) + " layer " +
                        std::to_string(cur ? cur->iNum : -1) + " levels " + std::to_string(Sculpt3D.level);
    if (cages != lastCages) plat::LogLine(lastCages = cages);
    logPipe(cur);
    // The sculpt palette's count (and what its field shows), padlock and crease weight, and the heaviest crease of
    // the current layer.
    static std::string lastSculpt;
    if (Sculpt3D.window) {
        float heaviest = 0;
        for (int f = 0; cur && f < cur->iNbFacet; ++f)
            for (float c : Facet_Creases(cur, f).w) heaviest = std::max(heaviest, c);
        char line[160];
        std::snprintf(line, sizeof line, "test-hook sculpt: count %d field %s locked %d crease %.3f heaviest %.3f",
                      int(CAGEPALETTE_KindCount(&Sculpt3D)),
                      plat::GetControlText(GrabCRef(Sculpt3D.window, plat::FourCC("Subd"), 0)).c_str(),
                      int(Sculpt3D.locked), double(Sculpt3D.creaseValue), double(heaviest));
        if (lastSculpt != line) plat::LogLine(lastSculpt = line);
    }
    // The ring cut: its palette, its start edge and ratio, the main journal's steps.
    static std::string lastRingCut;
    char ringcut[200];
    std::snprintf(ringcut, sizeof ringcut, "test-hook ringcut: open %d edge %d %d ratio %.3f distance %.3f point %.2f %.2f %.2f",
                  int(RINGCUT_DialogIsOpen()), RingCut3D.nodeA, RingCut3D.nodeB, double(RingCut3D.ratio),
                  double(RingCut3D.distance), RingCut3D.cutPoint[0] + 0.0, RingCut3D.cutPoint[1] + 0.0,
                  RingCut3D.cutPoint[2] + 0.0);
    if (lastRingCut != ringcut) plat::LogLine(lastRingCut = ringcut);
    logPush();
    // Where the numeric entry bar's length field is on the screen, while the bar is shown.
    static std::string lastBar;
    std::string bar = "test-hook numbar: hidden";
    if (hwndAideNum && plat::IsWindowVisible(hwndAideNum) && hwndChild[6] && plat::IsControlShown(hwndChild[6])) {
        const plat::Rect c = plat::GetWindowContentBounds(hwndAideNum);
        const plat::Rect f = plat::GetControlBounds(hwndChild[6]);
        bar = "test-hook numbar: length " + std::to_string(c.left + (f.left + f.right) / 2) + " " +
              std::to_string(c.top + (f.top + f.bottom) / 2);
    }
    if (bar != lastBar) plat::LogLine(lastBar = bar);
    // The model's extents as the views fit them (a tool's preview included).
    static std::string lastBox;
    MODELEXTREMA box;
    if (Model_CalculGroupExtrema(&box)) {
        char text[160];
        std::snprintf(text, sizeof text, "test-hook modelbox: x %.2f %.2f y %.2f %.2f z %.2f %.2f", box.xMin + 0.0,
                      box.xMax + 0.0, box.yMin + 0.0, box.yMax + 0.0, box.zMin + 0.0, box.zMax + 0.0);
        if (lastBox != text) plat::LogLine(lastBox = text);
    }
    // Where the drawn model lies on the screen.
    static std::string lastExtent;
    float el, et, er, eb;
    if (hwndDraw && Model_CalculGroupImageFloatExtrema(&el, &et, &er, &eb)) {
        const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
        char extent[120];
        std::snprintf(extent, sizeof extent, "test-hook extent %d %d %d %d", int(c.left + el), int(c.top + et),
                      int(c.left + er), int(c.top + eb));
        if (lastExtent != extent) plat::LogLine(lastExtent = extent);
    }
    // The clip plane of the 3D view and the current working plane and projection.
    static std::string lastClip;
    char clip[300];
    std::snprintf(clip, sizeof clip,
                  "test-hook clip: on %d point %.3f %.3f %.3f normal %.3f %.3f %.3f travel %.3f width %.3f crease %.2f "
                  "planes %d current %d \"%.40s\" projections %d current %d",
                  int(tvScene.clipOn), double(tvScene.clipPoint[0]), double(tvScene.clipPoint[1]),
                  double(tvScene.clipPoint[2]), double(tvScene.clipNormal[0]), double(tvScene.clipNormal[1]),
                  double(tvScene.clipNormal[2]), double(tvScene.clipTravel), double(tvScene.clipThickness),
                  double(tvScene.creaseAngle) * 57.29577951308232, iNbPlan, iNumCurPlan,
                  pPlan && iNumCurPlan >= 0 && iNumCurPlan < iNbPlan ? pPlan[iNumCurPlan].szName : "", iNbProj,
                  iNumCurProj);
    if (lastClip != clip) plat::LogLine(lastClip = clip);
    logOptionsAndObjects();
    // The toolbar buttons again whenever a toolbar comes or goes, or the buttons move (full screen and back).
    static size_t lastBars = 0;
    static std::string lastPlaces;
    size_t bars = 0;
    for (HWND bar : g_toolBars)
        if (const TBInfo* info = XToolBar_Record(bar); info && info->bVisible) ++bars;
    std::string places;
    for (const TBShown& bar : XToolBar_Shown())
        if (!bar.buttons.empty())
            places += std::to_string(bar.buttons.front().x) + "," + std::to_string(bar.buttons.front().y) + " ";
    if (bars != lastBars || places != lastPlaces) {
        lastBars = bars;
        lastPlaces = places;
        logButtons(true);
        plat::LogLine("test-hook buttons logged " + std::to_string(bars));
    }
    if (!pCurPov) return;
    char view[200];
    std::snprintf(view, sizeof view,
                  "test-hook view: kind %d scale %.6g pan %.6g %.6g focal %.6g distance %.6g fading %.6g %.6g", iLastShow,
                  pCurPov->flOrthoScale, pCurPov->flPanX, pCurPov->flPanY, pCurPov->flFocal, pCurPov->flDistance,
                  double(tvScene.fadeNearBase), double(tvScene.fadeFarBase));
    if (lastView != view) plat::LogLine(lastView = view);
    // Where the camera's eye is, as the placing by clicks leaves it.
    static std::string lastEye;
    char eye[120];
    std::snprintf(eye, sizeof eye, "test-hook eye %.3f %.3f %.3f", pCurPov->flEyeX + 0.0, pCurPov->flEyeY + 0.0,
                  pCurPov->flEyeZ + 0.0);
    if (lastEye != eye) plat::LogLine(lastEye = eye);
    static int lastRender = -1;
    if (pCurPov->iRenderType != lastRender)
        plat::LogLine("test-hook render " + std::to_string(lastRender = pCurPov->iRenderType));
}

void startViewLog(plat::TimerRef, void*) {
    logButtons(true);
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    plat::LogLine("test-hook drawing " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
                  std::to_string(c.right) + " " + std::to_string(c.bottom));
    logModelAndView(nullptr, nullptr);
    plat::InstallTimer(0.2, 0.2, &logModelAndView, nullptr);
    plat::LogLine("test-hook ready");
}

// While the light sources dialog is shown, what it shows whenever that changes: its five levels (ambient, sun,
// lights 2 to 4) and its eight angles (the azimuths of the sun and lights 2 to 4, then their elevations), as its
// labels read them, and the edge pen's width in its field; then the five sliders' values, the dialog's opacity in
// hundredths, the cursor the program set last, and the screen places of the picture's eight spots (plan view, then
// elevation view) and of the dialog's content.
void logLightsDialogWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    HWND w = Sources_Dialog();
    if (!w) {
        last.clear();
        return;
    }
    auto label = [&](int n) {
        ControlRef c = GrabCRef(w, plat::FourCC("Item"), n);
        return c ? plat::GetControlText(c) : std::string("?");
    };
    std::string line = "test-hook lights dialog: levels";
    for (int n = 21; n <= 25; ++n) line += " " + label(n);
    line += " azimuths";
    for (int n = 27; n <= 33; n += 2) line += " " + label(n);
    line += " elevations";
    for (int n = 35; n <= 41; n += 2) line += " " + label(n);
    line += " pen " + label(7);
    line += " sliders";
    for (int n = 11; n <= 15; ++n)
        if (ControlRef c = GrabCRef(w, plat::FourCC("Item"), n)) line += " " + std::to_string(plat::GetControlValue(c));
    line += " alpha " + std::to_string(int(std::lround(plat::GetWindowAlpha(w) * 100))) + " cursor " +
            plat::CurrentCursorName();
    line += " spots";
    const plat::Rect content = plat::GetWindowContentBounds(w);
    if (ControlRef pane = GrabCRef(w, plat::FourCC("Item"), 19)) {
        const plat::Rect b = plat::GetControlBounds(pane);
        for (int i = 0; i < 8; ++i) {
            int x = 0, y = 0;
            Sources_SpotCentre(i, &x, &y);
            line += " " + std::to_string(content.left + b.left + x) + "," + std::to_string(content.top + b.top + y);
        }
    }
    line += " content " + std::to_string(content.left) + "," + std::to_string(content.top);
    if (line == last) return;
    plat::LogLine(last = line);
}

// While the light sources bar is shown, whenever that changes: its five sliders' values (lights 1 to 4, then the
// ambient light), the point of view's pencil width and colour (0 to 255), the cursor the program set last and the
// screen place of the bar's content.
void logLightsBarWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    HWND bar = hwndSources2Dialogbar;
    if (!bar || !Sources2_IsVisible() || !pCurPov) {
        last.clear();
        return;
    }
    const plat::Rect content = plat::GetWindowContentBounds(bar);
    std::string sliders;
    for (int n = 1; n <= 5; ++n)
        if (ControlRef c = GrabCRef(bar, plat::FourCC("Item"), n)) sliders += " " + std::to_string(plat::GetControlValue(c));
    const std::string line = "test-hook lights bar: sliders" + sliders + " pen " + std::to_string(pCurPov->iPenWidth) +
                             " pencil " + std::to_string(pCurPov->edgeColor[0] >> 8) + "," +
                             std::to_string(pCurPov->edgeColor[1] >> 8) + "," +
                             std::to_string(pCurPov->edgeColor[2] >> 8) + " cursor " + plat::CurrentCursorName() +
                             " content " + std::to_string(content.left) + "," + std::to_string(content.top);
    if (line == last) return;
    plat::LogLine(last = line);
}

// The sun study's sun and the first light of the current view, whenever they change.
void logSunWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    if (!pCurPov) return;
    char line[160];
    std::snprintf(line, sizeof line,
                  "test-hook sun: azimuth %.3f elevation %.3f hour %d:%02d light %.3f %.3f lights %d place %.2f %.2f",
                  Heliodon.azimuth, Heliodon.elevation, int(Heliodon.hour), int(Heliodon.minute),
                  double(pCurPov->flSunAzimuth), double(pCurPov->flSunElevation), int(pCurPov->dwFlags & 1),
                  double(Heliodon.latitude), double(Heliodon.longitude));
    // What the sun study's City box shows, when the bar is open, before the place.
    std::string shown = line;
    if (ControlRef city = hHeliodonWindow ? GrabCRef(hHeliodonWindow, plat::FourCC("City"), 0) : nullptr)
        shown.insert(shown.rfind(" place "), " city " + plat::GetControlText(city) + " ;");
    if (last == shown) return;
    last = shown;
    plat::LogLine(shown);
}

// The print preview's heading of its pages (its item 8) whenever it changes, as shown, with the window's title:
// "test-hook previewpages\tTITLE\tTEXT".
void logPreviewPagesWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    for (plat::Window* w : plat::WindowsInOrder()) {
        const std::string title = plat::GetWindowTitle(w);
        if (!plat::IsWindowVisible(w) || title.rfind("Print Preview", 0) != 0) continue;
        ControlRef heading = GETDITEM(w, 8);
        const std::string shown = title + "\t" + (heading ? plat::GetControlText(heading) : std::string("?"));
        if (shown != last) plat::LogLine("test-hook previewpages\t" + (last = shown));
        return;
    }
    last.clear();
}

void logScaleWhenChanged(plat::TimerRef, void*) {
    static float last = -1.0f;
    if (!pCurPov || pCurPov->flOrthoScale == last) return;
    last = pCurPov->flOrthoScale;
    char line[96];
    std::snprintf(line, sizeof line, "test-hook view scale %g", double(last));
    plat::LogLine(line);
}

// The "dimension-tool" hook: the document's log; the running tool's state and the current layer's dimensions
// (their count, then the last one's type, nodes and line offset) logged whenever they change.
void logDimensionsWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    const LAYER* l = pLayerCur;
    if (!l) return;
    const INTERACTIVESTATE tool = Interactive_State();
    std::string line = "test-hook dimensions: tool " + std::to_string(int(tool.running)) + " picked " +
                       std::to_string(tool.picked) + " count " + std::to_string(LAY_Counts(l).dimensions);
    if (l->iNbCotation > 0 && l->pCotation) {
        const COTATION& d = l->pCotation[l->iNbCotation - 1];
        line += " type " + std::to_string(d.iType) + " nodes";
        for (int i = 0; i < d.iNbNode && d.piNode; ++i) line += " " + std::to_string(d.piNode[i] & 0x3fffffff);
        if (d.pData && d.iType >= 0 && d.iType <= 2) {
            char offset[64];
            std::snprintf(offset, sizeof offset, " offset %g %g", d.pData->lin.flLineOffset[0],
                          d.pData->lin.flLineOffset[1]);
            line += offset;
        }
    }
    if (line == last) return;
    last = line;
    plat::LogLine(line);
}

// The "dimension-palette" hook: the dimension log of "dimension-tool", the last
// dimension's colours and ends, the palette's shown items (their screen middles) whenever they move, and the named
// styles.
bool g_dimPalette = false;
void logPaletteWhenChanged(plat::TimerRef, void*) {
    static std::string lastItems, lastStyle;
    std::string items;
    if (Cotation_PaletteVisible()) {
        const plat::Rect w = plat::GetWindowContentBounds(hwndCotationDialogbar);
        for (int item : {1, 2, 3, 5, 8, 10, 11, 17, 19, 53, 56, 57, 59, 97, 100, 189, 191, 194, 209, 212}) {
            ControlRef c = Cotation_Item(item);
            if (!c || !plat::IsControlShown(c)) continue;
            const plat::Rect b = plat::GetControlBounds(c);
            items += " " + std::to_string(item) + "@" + std::to_string(w.left + (b.left + b.right) / 2) + "," +
                     std::to_string(w.top + (b.top + b.bottom) / 2);
        }
    }
    if (items != lastItems) plat::LogLine("test-hook palette items:" + (lastItems = items));
    CDS shown;
    std::memset(&shown, 0, sizeof shown);
    Cotation_GetStyle(&shown);
    std::string style = "test-hook palette style: type " + std::to_string(Cotation_GetCurrentType()) + " colour " +
                        std::to_string(shown.TCote.Pen.iColor) + " text '" +
                        std::string(shown.pszText ? shown.pszText : "") +
                        "' styles " + std::to_string(iNbStyle);
    Cotation_CDSFree(&shown);
    for (int i = 0; i < iNbStyle; ++i) style += std::string(" '") + pDimStyle[i].szName + "'";
    const LAYER* l = pLayerCur;
    if (l && l->iNbCotation > 0 && l->pCotation) {
        const COTATION& d = l->pCotation[l->iNbCotation - 1];
        if (const COTLINEAR* lin = d.pData ? Cotation_Linear(d.pData, d.iType) : nullptr)
            style += " last type " + std::to_string(d.iType) + " colour " + std::to_string(lin->TCote.Pen.iColor) +
                     " ends " + std::to_string(lin->TCote.iEnd1) + " " + std::to_string(lin->TCote.iEnd2) +
                     " size " + std::to_string(std::lround(lin->Text.Font.flSize)) + " bold " +
                     std::to_string(lin->Text.Font.iStyle & 1) + " align " + std::to_string(lin->Text.uTextFlags & 7);
        if (const COTLINEAR* lin = d.pData ? Cotation_Linear(d.pData, d.iType) : nullptr) {
            const RGBColor c = PALETTEINDEX(lin->TCote.Pen.iColor);
            style += " rgb " + std::to_string(c.red >> 8) + "," + std::to_string(c.green >> 8) + "," +
                     std::to_string(c.blue >> 8);
        }
        int selected = 0;
        for (int k = iFirstLayer; pLayer && k <= iLastLayer; ++k)
            if (pLayer[k]) selected += pLayer[k]->selCotation.iNb;
        style += " selected " + std::to_string(selected);
    }
    char image[100] = "";
    if (ControlRef label = Cotation_Item(201)) Static_GetTextCtrl(label, image, sizeof image);
    style += std::string(" image '") + image + "'";
    // The fill colour (with its colour) and the image's transparency level, in percent.
    const int fill = int(uint32_t(iFillColor) & 0xffff);
    const RGBColor f = PALETTEINDEX(fill < 256 ? fill : 0);
    style += " fill " + std::to_string(fill) + " fillrgb " + std::to_string(f.red >> 8) + "," +
             std::to_string(f.green >> 8) + "," + std::to_string(f.blue >> 8) + " transparency " +
             std::to_string(std::lround(rgbImageTransparencyColor[0] * 100.0 / 65535));
    if (style != lastStyle) plat::LogLine(lastStyle = style);
    // What the last dimension shows: its text through the expansion its drawing makes, with its measures (UTF-8).
    static std::string lastShown;
    std::string shows = "test-hook last dimension shows:";
    if (l && l->iNbCotation > 0 && l->pCotation) {
        COTATION* d = &l->pCotation[l->iNbCotation - 1];
        CDS s;
        std::memset(&s, 0, sizeof s);
        Cotation_CotationToCDS(d, &s, 0);
        double measure = 0;
        float second = 0;
        const char* templ = Cotation_GetText(d);
        if (templ && Cotation_Measures(const_cast<LAYER*>(l), d, &measure, &second)) {
            COTEXPANSION ex;
            COTTEXTCONTEXT ctx;
            Cotation_ExpandText(templ, &s, d, l, measure, second, COTEXPAND_DRAW, &ex, &ctx);
            shows += " '" + ex.text + "'";
        }
        Cotation_CDSFree(&s);
    }
    if (shows != lastShown) plat::LogLine(lastShown = shows);
}

// The "tools" hooks (see startTools).
bool g_tools = false;
bool g_menuWalk = false;  // "menu-walk": with the menu commands chosen and the drawing area
bool g_sculptTools = false;  // "sculpt-tools"
void logPoint(const char* what, float x, float y);

// The running tool, whether undo is enabled and the current layer's counts ("tool 1 command 395 picked 0 undo 1
// nodes 11 …").
std::string toolState(const LAYER* l) {
    const bool undo = !(Command_CommandAndState(hwndMain, 311, 0, 0, 0, 0) & kCmdDisabled);
    const LAYERCOUNTS c = LAY_Counts(l);
    const INTERACTIVESTATE tool = Interactive_State();
    return "tool " + std::to_string(int(tool.running)) + " command " + std::to_string(tool.command) + " picked " +
           std::to_string(tool.picked) + " undo " + std::to_string(int(undo)) +
           " nodes " + std::to_string(c.nodes) + " vectors " + std::to_string(c.vectors) + " facets " +
           std::to_string(c.facets) + " objects " + std::to_string(c.objects) + " dimensions " +
           std::to_string(c.dimensions) + " selected " + std::to_string(c.selectedNodes);
}

// How many dialog bars are shown.
int shownDialogBars() {
    int n = 0;
    for (HWND w : XDialog_List())
        if (plat::IsWindowVisible(w)) ++n;
    return n;
}

// A menu command as it comes: "test-hook chosen CODE"; once it has been carried out, the events it posted have run
// and no modal dialog is up: "test-hook settled CODE" and the state then, so that the scripts wait on the program
// rather than on time.
void logSettled(plat::TimerRef, void* user) {
    // A modal dialog that a posted event showed is answered first.
    static int tries = 0;
    if ((plat::PendingEventCount() > 0 && ++tries < 50) || bFlag[5] == 1) {
        plat::InstallTimer(0.05, 0, &logSettled, user);
        return;
    }
    tries = 0;
    const uint32_t code = uint32_t(reinterpret_cast<uintptr_t>(user));
    plat::LogLine("test-hook settled " + plat::FourCCText(code) + "\t" +
                  (pLayerCur ? toolState(pLayerCur) : std::string("no layer")) + "\tbars " +
                  std::to_string(shownDialogBars()) + "\tmodal " + std::to_string(int(bFlag[5] == 1)));
}
void logMenuCommand(uint32_t code, bool done) {
    if (!done) {
        plat::LogLine("test-hook chosen " + plat::FourCCText(code));
        return;
    }
    plat::InstallTimer(0.05, 0, &logSettled, reinterpret_cast<void*>(uintptr_t(code)));
}

void logPovListWhenChanged(plat::TimerRef, void*);

// The "combos" hook: the view log (the toolbar of the combo buttons is the user's arrangement's), and the points of view and the
// rows of their list window as the "pov-list" hook logs them.
void startCombos(plat::TimerRef t, void* user) {
    startViewLog(t, user);
    plat::InstallTimer(0.3, 0.3, &logPovListWhenChanged, nullptr);
}

void logToolState(plat::TimerRef, void*) {
    static std::string lastState, lastNodes;
    const LAYER* l = pLayerCur;
    if (!l) return;
    const std::string state = "test-hook state: " + toolState(l);
    if (state != lastState) plat::LogLine(lastState = state);
    std::string nodes = "test-hook nodes:";
    for (int i = 0; i < l->iNbNode; ++i) {
        char p[64];
        // Rounded to the printed digits first, so that a coordinate a hair below 0 prints as 0.000.
        std::snprintf(p, sizeof p, " (%.3f,%.3f)", std::round(l->pNode[i].x * 1000.0) / 1000.0 + 0.0,
                      std::round(l->pNode[i].y * 1000.0) / 1000.0 + 0.0);
        nodes += p;
    }
    if (nodes != lastNodes) plat::LogLine(lastNodes = nodes);
    static std::string lastSelection;
    std::string selection = "test-hook selection:";
    for (int i = 0; i < l->selNode.iNb; ++i) selection += " " + std::to_string(l->selNode.pList[i]);
    if (selection != lastSelection) plat::LogLine(lastSelection = selection);
    // The numeric-entry bar's angle field, which follows the pointer while a tool runs.
    static std::string lastAngle;
    char angle[50] = {};
    if (hwndChild[7]) Edit_GetTextCtl(hwndChild[7], angle, sizeof angle);
    if (angle != lastAngle) plat::LogLine("test-hook angle field: " + (lastAngle = angle));
}

// Every menu of the menu bar, one line each: its title and its items ("-" a separator, "[ ]" before an item with a
// checked state).
void logMenuBar() {
    for (plat::Menu* m : plat::MenuBarMenus()) {
        std::string line = "test-hook menu " + std::to_string(plat::GetMenuId(m)) + ":";
        for (int i = 0; i < plat::MenuItemCount(m); ++i) {
            const plat::MenuItemInfo item = plat::MenuItemAt(m, i);
            line += std::string(i ? " | " : " ") + (item.checkable ? "[ ] " : "") + item.title;
        }
        plat::LogLine(line);
    }
}

void logModelAndView(plat::TimerRef, void*);

// The drawing area's size whenever it changes.
void logDrawingArea(plat::TimerRef, void*) {
    static std::string last;
    if (!hwndDraw) return;
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    std::string now = "test-hook area " + std::to_string(c.right - c.left) + " " + std::to_string(c.bottom - c.top);
    now += "\ntest-hook layerdesk " + std::to_string(ObjOnDesk_LayerDesk()->objects.size());
    if (now != last) logLines(last = now);
}

// The screen places of the model points (0, 0) and (1, 1): "test-hook origin X Y" and "test-hook unit X Y" in whole
// pixels (rounded, else cut to the pixel as the "tools" hooks have always given them), then "test-hook places OX OY
// UX UY" both to a hundredth of a pixel, for the scripts that reach points metres away, where a whole pixel's
// rounding grows tenfold.
std::string referencePointLines(bool rounded) {
    std::string lines;
    char exact[120] = "test-hook places";
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    for (float m : {0.f, 1.f}) {
        float p[5] = {m, m, 0, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        const double x = c.left + double(p[3]), y = c.top + double(p[4]);
        lines += std::string(lines.empty() ? "" : "\n") + "test-hook " + (m == 0 ? "origin " : "unit ") +
                 std::to_string(rounded ? std::lround(x) : long(x)) + " " +
                 std::to_string(rounded ? std::lround(y) : long(y));
        const size_t used = std::strlen(exact);
        std::snprintf(exact + used, sizeof exact - used, " %.2f %.2f", x, y);
    }
    return lines + "\n" + exact;
}

// The reference points (above), then "test-hook points placed in view KIND", whenever the view moves them.
void logReferencePointsWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    if (!hwndDraw) return;
    const std::string now = referencePointLines(false) + "\ntest-hook points placed in view " + std::to_string(iLastShow);
    if (now != last) logLines(last = now);
}

// The "tools", "menu-walk" and "sculpt-tools" hooks only watch the document opened, with the toolbars the user's
// arrangement holds: every shown button's place, the drawing's bounds, the commands run (and for "menu-walk" every
// menu command chosen and once carried out, and the drawing area), the model's counts and the view, and whenever
// they change the screen places of the model points (0, 0) and (1, 1) (the top view maps the rest linearly), the
// running tool's state, whether undo is enabled, and the counts, node places and selected nodes of the current layer.
void startTools(plat::TimerRef, void*) {
    if (!hwndDraw) return;
    Command_SetTrace([](int32_t id, uint32_t, uint32_t) {
        if (id != int32_t(kCommandResumeTool)) plat::LogLine("test-hook command " + std::to_string(id));
    });
    if (g_menuWalk) {
        Main_SetMenuCommandObserver(&logMenuCommand);
        plat::InstallTimer(0.2, 0.2, &logDrawingArea, nullptr);
    }
    logReferencePointsWhenChanged(nullptr, nullptr);
    plat::InstallTimer(0.1, 0.1, &logReferencePointsWhenChanged, nullptr);
    logToolState(nullptr, nullptr);
    plat::InstallTimer(0.1, 0.1, &logToolState, nullptr);
    startViewLog(nullptr, nullptr);
}

// The screen place of a model point of the plane z = 0: "test-hook WHAT X Y".
void logPoint(const char* what, float x, float y) {
    float p[5] = {x, y, 0, 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    plat::LogLine(std::string("test-hook ") + what + " " + std::to_string(int(c.left + p[3])) + " " +
                  std::to_string(int(c.top + p[4])));
}

// Every layer's counts and first object, whenever they change.
void logLayersWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    std::string line = "test-hook layers:";
    for (const LAYER* l : LAY_UserLayers()) {
        const LAYERCOUNTS c = LAY_Counts(l);
        line += " " + std::to_string(l->iNum) + ":" + std::to_string(c.nodes) + "/" + std::to_string(c.facets) + "/" +
                std::to_string(c.objects) + (c.objects > 0 ? std::string("/") + l->pObject[0].szName : "");
    }
    if (line == last) return;
    last = line;
    plat::LogLine(line);
}



// The "object-manager" hook watches the document opened (its sessions': two boxes "Chair" and "Table" apart from
// each other in layer 1): the shown buttons once; the cubes' corners on the screen, then, whenever it changes: the object manager (shown, panel, the places of its
// controls), its rows (id, name, bold when the object is fully selected, the row's centre on the screen), the
// fully selected objects of the current layer, the library's path and rows, and the layers' contents.
void logObjectManager(plat::TimerRef, void*) {
    static std::string last;
    std::string now;
    const bool shown = ObjectManager_IsVisible();
    now += "test-hook objmgr " + std::string(shown ? "shown" : "hidden") + " panel " + std::to_string(iCurrentPanel) +
           "\n";
    if (shown) {
        const plat::Rect d = plat::GetWindowContentBounds(hwndObjectManager);
        now += "test-hook objfold " + std::to_string(UTIL_IsNarrowed(hwndObjectManager) ? 1 : 0) + " " +
               std::to_string(d.left) + " " + std::to_string(d.top) + " " + std::to_string(d.width()) + " " +
               std::to_string(d.height()) + "\n";
        for (const char* sig : {"OTab", "OLst", "OCrt", "ODel", "ONam", "Ook_", "OCan", "BBib", "BOpn", "BCrt", "BLst",
                                "BXtr", "BSto", "BNam", "Bok_", "BCan", "Disc", "Caps", "BWel", "SLst", "SCrt", "iCrt",
                                "UCrt", "SDel", "SRen", "SCAl", "SHsp", "SNam", "SInf", "Sok_", "SCan", "ITyp", "OAll", "KLst", "KWel", "KSho", "DObj", "DRub", "DEra", "DDsp", "DSmo", "DSmA",
                                "DApO", "DApl", "TRtP", "TRtM", "BTyp", "BDic", "ETyp", "BDsc", "BApl", "TxtI", "TCpy", "TPst",
                                "Best", "RTxt", "TScU", "TScV", "PctU", "PctV", "TTrU", "MapT"})
            if (ControlRef c = GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0); c && plat::IsControlShown(c)) {
                const plat::Rect r = plat::GetControlBounds(c);
                now += std::string("test-hook objctl ") + sig + " " + std::to_string(d.left + (r.left + r.right) / 2) +
                       " " + std::to_string(d.top + (r.top + r.bottom) / 2) + " " + std::to_string(d.left + r.left) +
                       " " + std::to_string(d.top + r.top) + " " + std::to_string(r.right - r.left) + " " +
                       std::to_string(r.bottom - r.top) + "\n";
            }
        // Each tab's middle on the screen, counted from 1 (where the tab bar shows it).
        if (ControlRef tabs = GrabCRef(hwndObjectManager, plat::FourCCFromText("OTab"), 0))
            for (int tab = 1; tab <= 5; ++tab) {
                const plat::Rect r = plat::GetControlTabBounds(tabs, tab);
                if (r.width() > 0)
                    now += "test-hook objtab " + std::to_string(tab) + " " + std::to_string(d.left + (r.left + r.right) / 2) +
                           " " + std::to_string(d.top + (r.top + r.bottom) / 2) + "\n";
            }
        now += "test-hook objwell " + ObjectBibTab_WellState() + "\n";
        // The library popup's items and the one it shows (counted from 1).
        if (ControlRef libs = GrabCRef(hwndObjectManager, plat::FourCCFromText("BBib"), 0)) {
            now += "test-hook objlibs " + std::to_string(plat::GetControlValue(libs));
            for (int i = 0; i < plat::PopupItemCount(libs); ++i) now += "\t" + plat::PopupItemText(libs, i);
            now += "\n";
        }
        if (iCurrentPanel == 3) {
            // What the database panel shows, and what the shown object's store holds.
            const ObjectDBTabState st = ObjectBib_DB_State();
            now += "test-hook objdb objects:";
            for (const std::string& o : st.objects) now += " " + o;
            now += " rubrics:";
            for (const std::string& r : st.rubrics) now += " " + r;
            now += " smooth " + st.smoothing + " rot " + st.rotation + " type " + st.ifcType + "|" + st.ifcDescription + "\n";
            now += "test-hook objtexture " + (st.texture.empty() ? std::string("-") : st.texture) + " missing " +
                   std::to_string(st.textureMissing) + " map " + std::to_string(st.mapType) + " fields " + st.mapping +
                   " render " + std::to_string(st.renderTextures) + " file " + (st.textureFile.empty() ? "-" : st.textureFile) + "\n";
            std::string dump = st.dump;
            for (char& ch : dump) if (ch == '\n') ch = '~';
            now += "test-hook objdbdump " + dump + "\n";
            if (OBJECT* o = ObjectBib_DB_CurrentObject()) {
                now += "test-hook objdbstore " + std::string(o->szName) + ":";
                for (const char* key : {"IDIFC/Type", "IDIFC/Description", "TAVREL/Lissage", "TAVREL/ImageRotation",
                                         "TAVREL/Texture", "TAVREL/MapType", "TAVREL/U_scale", "TAVREL/V_scale"}) {
                    int16_t type = 0;
                    void* data = nullptr;
                    int32_t length = 0;
                    now += std::string(" ") + key + "=";
                    if (!o->pData || ObjectDataBase_GetFieldData(&o->pData, key, &type, &data, &length, nullptr, 0, nullptr) != DB_OK || !data)
                        now += "-";
                    else if (type == DBTYPE_STRING)
                        now += std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size_t(length)));
                    else if (type == DBTYPE_BYTE)
                        now += std::to_string(*static_cast<const uint8_t*>(data));
                    else if (type == DBTYPE_INT32) {
                        int32_t v = 0;
                        std::memcpy(&v, data, 4);
                        now += std::to_string(v);
                    } else if (type == DBTYPE_FLOAT) {
                        float v = 0;
                        std::memcpy(&v, data, 4);
                        char b[32];
                        std::snprintf(b, sizeof b, "%.3f", double(v));
                        now += b;
                    }
                }
                now += " snaps:";
                for (int k = 0; k < o->iNbSnap; ++k) now += std::string(" ") + o->pSnap[k].szName;
                now += "\n";
            }
        }
        if (iCurrentPanel == 4) {
            now += "test-hook objblocks rows:";
            for (const std::string& r : ObjectBib_Block_Rows()) now += " " + r;
            now += " well " + ObjectBib_Block_WellState() + " desk " + std::to_string(bDisplayBlocksOnDesk) + "\n";
        }
        if (iCurrentPanel == 2) {
            const OBJECT* o = ObjectBib_Snap_Object();
            now += "test-hook objsnap " + std::string(o ? o->szName : "-") + " selected " +
                   std::to_string(pLayer && pLayer[LAYER_SLOT_OBJECTBIB] ? pLayer[LAYER_SLOT_OBJECTBIB]->selNode.iNb : 0) +
                   " rows:";
            for (const std::string& r : ObjectBib_Snap_Rows()) now += " " + r;
            now += "\n";
            if (hwndDraw) {
                const plat::Rect dc = plat::GetWindowContentBounds(hwndDraw);
                for (const SnapLabel& l : ObjectBib_Snap_Labels())
                    now += "test-hook snaplabel " + l.text + " " + std::to_string(dc.left + l.x) + " " +
                           std::to_string(dc.top + l.y) + "\n";
            }
            // The working layer's nodes on the screen, for clicks on them.
            const LAYER* w = pLayer ? pLayer[LAYER_SLOT_OBJECTBIB] : nullptr;
            const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
            for (int k = 0; w && k < w->iNbNode && k < 8; ++k)
                now += "test-hook snapnode " + std::to_string(k) + " " + std::to_string(int(c.left + w->pNode[k].xs)) +
                       " " + std::to_string(int(c.top + w->pNode[k].ys)) + "\n";
        } else if (pLayerObjectManager && hwndDraw) {
            const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
            for (int k = 0; k < pLayerObjectManager->iNbNode && k < 8; ++k)
                now += "test-hook objnode " + std::to_string(k) + " " +
                       std::to_string(int(c.left + pLayerObjectManager->pNode[k].xs)) + " " +
                       std::to_string(int(c.top + pLayerObjectManager->pNode[k].ys)) + "\n";
        }
        for (int i = 0; pLayerObjectManager && iCurrentPanel != 2 && i < pLayerObjectManager->iNbObject; ++i) {
            const OBJECT& o = pLayerObjectManager->pObject[i];
            if (o.iNbNode > 0)
                now += "test-hook objfirst " + std::string(o.szName) + " " + std::to_string(o.pNodeList[0]) + "\n";
            now += "test-hook objifc " + std::string(o.szName) + " " + std::to_string(o.wFlags >> 8) + "\n";
            if (o.iNbSnap <= 0) continue;
            now += "test-hook objframes " + std::string(o.szName) + ":";
            for (int k = 0; k < o.iNbSnap; ++k) now += " " + std::string(o.pSnap[k].szName);
            now += "\n";
        }
        for (uint32_t id : ObjectManager_TreeItems()) {
            const OBJECT* o = pLayerObjectManager && ObjectManager_ItemIndex(id) < pLayerObjectManager->iNbObject
                                  ? &pLayerObjectManager->pObject[ObjectManager_ItemIndex(id)]
                                  : nullptr;
            const ObjectManagerRowPlace p = ObjectManager_RowPlace(id);
            now += "test-hook objrow " + std::to_string(id) + " " + (o ? std::string(o->szName) : "?") + " " +
                   (o && (o->wFlags & OBJ_MARK2) ? "bold" : "plain") + (ObjectManager_RowIsOpen(id) ? " open" : "") +
                   " " + std::to_string((p.left + p.right) / 2) + " " + std::to_string((p.top + p.bottom) / 2) + "\n";
        }
        now += "test-hook objinfo " + ObjectManager_InfoText() + "\n";
        now += "test-hook objlib " + std::string(szCurBibName) + " rows:";
        for (const std::string& r : ObjectBibTab_Rows()) now += " " + r;
        now += "\n";
    }
    if (ObjectRename_IsVisible()) {
        const plat::Rect d = plat::GetWindowContentBounds(hWndObjectInspector);
        for (const char* sig : {"ObRN", "ObOL", "PRep", "ObSN", "ObBY", "ObOK", "OUnd", "ORed", "PIfc", "PTyp", "OTyp",
                                "ObNA"})
            for (int id : {0, 3})
                if (ControlRef c = GrabCRef(hWndObjectInspector, plat::FourCCFromText(sig), id); c && (id == 0 || plat::GetControlId(c) == id)) {
                    const plat::Rect r = plat::GetControlBounds(c);
                    now += std::string("test-hook brctl ") + sig + (id ? std::to_string(id) : "") + " " +
                           std::to_string(d.left + (r.left + r.right) / 2) + " " +
                           std::to_string(d.top + (r.top + r.bottom) / 2) + "\n";
                }
        ControlRef list = GrabCRef(hWndObjectInspector, plat::FourCC("ObOL"), 0);
        for (int r = 0; list && r < plat::ListRowCount(list); ++r) {
            const plat::Rect p = plat::ListRowBounds(list, r);
            now += "test-hook brrow " + std::to_string(r) + " " + plat::ListGetCell(list, r, 1) + " " +
                   (plat::ListIsRowSelected(list, r) ? "chosen" : "-") + " " + std::to_string(d.left + p.left + 40) +
                   " " + std::to_string(d.top + (p.top + p.bottom) / 2) + "\n";
        }
        now += "test-hook browser rows " + std::to_string(list ? plat::ListRowCount(list) : 0) + "\n";
    } else {
        now += "test-hook browser closed\n";
    }
    if (pLayerCur) {
        now += "test-hook objsel " + std::to_string(pLayerCur->iNum) + " nodes " + std::to_string(pLayerCur->selNode.iNb) +
               " objects:";
        for (int i = 0; i < pLayerCur->iNbObject; ++i) {
            const OBJECT& o = pLayerCur->pObject[i];
            bool all = o.iNbNode > 0;
            for (int k = 0; k < o.iNbNode && all; ++k) {
                bool in = false;
                for (int j = 0; j < pLayerCur->selNode.iNb && !in; ++j) in = pLayerCur->selNode.pList[j] == o.pNodeList[k];
                all = in;
            }
            if (all) now += std::string(" ") + o.szName;
        }
        now += "\n";
    }
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        const LAYER* l = pLayer[i];
        now += "test-hook objlayer " + std::to_string(l->iNum) + " nodes " + std::to_string(l->iNbNode) + " objects:";
        for (int k = 0; k < l->iNbObject; ++k) now += std::string(" ") + l->pObject[k].szName;
        now += "\n";
    }
    if (now == last) return;
    last = now;
    logLines(now);
}

// The screen boxes of the two cubes of layer 1 (their nodes 0 and 3, 8 and 11 are opposite corners of the bottom
// faces), then "test-hook cubes placed in view KIND", whenever they change.
void logCubesWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    const LAYER* l = LAY_GetPtr(1);
    if (!hwndDraw || !l || l->iNbNode < 16) return;
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    std::string now;
    for (int b = 0; b < 2; ++b) {
        float p[5] = {l->pNode[8 * b].x, l->pNode[8 * b].y, l->pNode[8 * b].z, 0, 0};
        float q[5] = {l->pNode[8 * b + 3].x, l->pNode[8 * b + 3].y, l->pNode[8 * b + 3].z, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        Model_GetScreenCoord(q, nullptr, &rectDrawWin);
        now += std::string("test-hook cube ") + (b ? "Table" : "Chair") + " " + std::to_string(int(c.left + p[3])) +
               " " + std::to_string(int(c.top + p[4])) + " " + std::to_string(int(c.left + q[3])) + " " +
               std::to_string(int(c.top + q[4])) + "\n";
    }
    now += "test-hook cubes placed in view " + std::to_string(iLastShow);
    if (now != last) logLines(last = now);
}

void startObjectManager(plat::TimerRef, void*) {
    logButtons(true);
    plat::InstallTimer(0.2, 0.2, &logCubesWhenChanged, nullptr);
    plat::InstallTimer(0.3, 0.3, &logObjectManager, nullptr);
    plat::LogLine("test-hook ready");
}

void logControls(std::initializer_list<const char*> sigs, HWND dialog);

// The "layer-window" hook: the view-log hook; once the layer window is shown, its bounds, every user layer (number,
// name, flags, icon centre on the screen, whether it is locked, building type), the current layer, the window's
// translucency and the combinations are logged whenever they change.

void logLayerWindow(plat::TimerRef, void*) {
    static std::string last;
    std::string now;
    if (hwndLayer && plat::IsWindowVisible(hwndLayer)) {
        const plat::Rect c = plat::GetWindowContentBounds(hwndLayer);
        now += "test-hook layerwin " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
               std::to_string(c.right) + " " + std::to_string(c.bottom) + " alpha " +
               std::to_string(int(plat::GetWindowAlpha(hwndLayer) * 100 + 0.5)) + "\n";
        for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
            const LAYER* l = pLayer[i];
            LAYERRECT r;
            LAY_IconGetRect(l, &r);
            now += "test-hook layer " + std::to_string(l->iNum) + " " + LAY_NameUtf8(l) + " icon " +
                   std::to_string(c.left + (r.left + r.right) / 2) + " " + std::to_string(c.top + (r.top + r.bottom) / 2) +
                   ((l->wFlags & LAYER_VISIBLE) ? " visible" : " hidden") + (l == pLayerCur ? " current" : "") +
                   ((l->wFlags & LAYER_ANYLOCK) ? " locked" : "") + " type " +
                   std::to_string(int(l->cIFCType)) + "\n";
        }
        LAYERRECT t;
        LAY_IconGetRect(reinterpret_cast<const LAYER*>(uintptr_t(1)), &t);
        now += "test-hook trash " + std::to_string(c.left + (t.left + t.right) / 2) + " " +
               std::to_string(c.top + (t.top + t.bottom) / 2) + "\n";
        for (size_t k = 0; k < pCombinaison.size(); ++k) {
            LAYERRECT r;
            LAY_IconStackGetRect(&pCombinaison[k], &r);
            now += "test-hook stack " + std::to_string(k) + " icon " + std::to_string(c.left + (r.left + r.right) / 2) +
                   " " + std::to_string(c.top + (r.top + r.bottom) / 2) + "\n";
        }
    }
    // Texts as shown, "|" between them: a list's rows, or a popup's items after the one it shows (from 1).
    auto rows = [](ControlRef list) {
        std::string text;
        for (int r = 0; list && r < plat::ListRowCount(list); ++r) text += (r ? "|" : "") + plat::ListGetCell(list, r, 0);
        return text;
    };
    auto items = [](ControlRef popup) {
        std::string text = popup ? std::to_string(plat::GetControlValue(popup)) : std::string();
        for (int i = 0; popup && i < plat::PopupItemCount(popup); ++i) text += (i ? "|" : " ") + plat::PopupItemText(popup, i);
        return text;
    };
    if (hwndGroupEditor) {
        static HWND logged = nullptr;
        if (logged != hwndGroupEditor) logControls({"Cad3", "ADDE", "CAct", "OK__"}, logged = hwndGroupEditor);
        now += "test-hook editor open\n";
        // Its combinations, the chosen combination's layers and the menu of the layers to add.
        auto editor = [](const char (&sig)[5]) { return GrabCRef(hwndGroupEditor, plat::FourCC(sig), 0); };
        now += "test-hook editorlists\t" + rows(editor("CGrp")) + "\t" + rows(editor("CLay")) + "\t" +
               items(editor("LLst")) + "\n";
    }
    // The object manager's layer popup, or "hidden".
    now += "test-hook objlayers\t" +
           (ObjectManager_IsVisible() ? items(GrabCRef(hwndObjectManager, plat::FourCC("Layr"), 0)) : "hidden") + "\n";
    // The layer browser: its buttons once a time it opens, then where each layer's number, name and state cells
    // lie on the screen.
    static plat::Rect browserLogged{};
    if (hWndInspectorDialog && plat::IsWindowVisible(hWndInspectorDialog)) {
        const plat::Rect bounds = plat::GetWindowContentBounds(hWndInspectorDialog);
        if (!(browserLogged == bounds))
            logControls({"LNew", "LIns", "LGrp", "LUgp", "LDel", "GNam", "NGrp", "LSho", "LHlp", "LDec"}, hWndInspectorDialog);
        browserLogged = bounds;
        auto title = [](const char (&sig)[5]) {
            const ControlRef b = GrabCRef(hWndInspectorDialog, plat::FourCC(sig), 0);
            return b ? plat::GetControlText(b) : std::string();
        };
        now += "test-hook browsertitles " + title("LUgp") + "|" + title("LDec") + "\n";
        const ControlRef list = GrabCRef(hWndInspectorDialog, plat::FourCC("SPCT"), 0);
        auto centre = [list](uint32_t row, uint32_t column) {
            const plat::Rect r = plat::DataBrowserCellScreenRect(list, row, column);
            return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
        };
        for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
            const LAYER* l = pLayer[i];
            const uint32_t row = uint32_t(l->iNum) + 1;
            now += "test-hook layerrow " + std::to_string(l->iNum) + " " + l->szName + " number " +
                   centre(row, kInfoColumnNumber) + " name " + centre(row, kInfoColumnName) + " state " +
                   centre(row, kInfoColumnState) + " shows " +
                   (l->wFlags & LAYER_VISIBLE ? "shown" : "hidden") +
                   "\n";
        }
    } else {
        browserLogged = plat::Rect{};
    }
    // The info pop-up and the preview window: their titles, places and what their previews hold.
    auto preview = [](HWND w) {
        LAYERPREVIEW r;
        const bool has = LAY_InfoGetRecord(GrabCRef(w, plat::FourCC("LIma"), 0), &r);
        const plat::Rect c = plat::GetWindowContentBounds(w);
        return plat::GetWindowTitle(w) + "\t" + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
               std::to_string(c.right) + " " + std::to_string(c.bottom) + "\t" +
               (has ? "layer " + std::to_string(r.layer) + " kind " + std::to_string(r.pov.iViewKind) + " content " +
                          std::to_string(int(r.content))
                    : std::string("none"));
    };
    if (HWND p = LAY_InfoPopUp()) now += "test-hook infopopup\t" + preview(p) + "\n";
    // The notebook's project pane, its line ends shown as "|".
    if (const NBTEXT* pane = NoteBook_Pane(2); pane && !pane->text.empty()) {
        std::string text;
        for (char16_t ch : pane->text.substr(0, 200)) text += ch == u'\r' || ch == u'\n' ? '|' : char(ch < 128 ? ch : '?');
        now += "test-hook projectpane " + text + "\n";
    }
    // The shown pane's number and the end of its text, its line ends shown as "|".
    if (const NBTEXT* shown = NoteBook_Pane(NoteBook_ActivePane()); shown && !shown->text.empty()) {
        std::string text;
        const size_t from = shown->text.size() > 200 ? shown->text.size() - 200 : 0;
        for (char16_t ch : shown->text.substr(from)) text += ch == u'\r' || ch == u'\n' ? '|' : char(ch < 128 ? ch : '?');
        now += "test-hook shownpane " + std::to_string(NoteBook_ActivePane()) + " " + text + "\n";
    }
    static HWND previewLogged = nullptr;
    if (DisplayLayer_IsVisible()) {
        if (previewLogged != hWndDisplayLayer)
            logControls({"Left", "VTop", "VRit", "VFrt", "VPrs"}, previewLogged = hWndDisplayLayer);
        now += "test-hook layerpreview\t" + preview(hWndDisplayLayer) + "\n";
    } else {
        previewLogged = nullptr;
    }
    now += "test-hook combinations " + std::to_string(pCombinaison.size());
    for (const COMBINAISON& comb : pCombinaison) {
        now += std::string(" ") + comb.name + ":";
        for (int n : comb.layers) now += std::to_string(n) + ",";
    }
    now += "\n";
    if (now == last) return;
    last = now;
    logLines(now);
}

void startLayerWindow(plat::TimerRef, void*) {
    plat::InstallTimer(0.3, 0.2, &logLayerWindow, nullptr);
    startViewLog(nullptr, nullptr);
}

// The "layer-info" hook: the layer-window hook with the shown buttons (the combo buttons' toolbar the user's
// arrangement's).
void startLayerInfo(plat::TimerRef t, void* user) {
    startLayerWindow(t, user);
}

// The "image-pool" hook: the pool window's content bounds and each image's name and icon centre, the trash, the
// layer desk's objects and the first colours of the current palette, whenever they change.
void logImagePool(plat::TimerRef, void*) {
    static std::string last;
    std::string now;
    DESK* d = ImagePool_GetDesk();
    if (d->window && plat::IsWindowVisible(d->window)) {
        const plat::Rect c = plat::GetWindowContentBounds(d->window);
        now += "test-hook poolwin " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
               std::to_string(c.right) + " " + std::to_string(c.bottom) + " images " +
               std::to_string(ImagePool_Count(d)) + (d->trashLocked ? " locked" : "") + "\n";
        for (int i = 0; i < ImagePool_Count(d); ++i) {
            LAYERRECT r;
            ImagePool_IconObjectGetRect(&d->objects[size_t(i)], &r, d);
            const PICTPOOLENTRY* e = ImagePool_EntryAt(d, i);
            now += "test-hook image " + std::to_string(i) + " " + (e ? e->szName : "?") + " icon " +
                   std::to_string(c.left + (r.left + r.right) / 2) + " " + std::to_string(c.top + (r.top + r.bottom) / 2) +
                   " size " + std::to_string(r.right - r.left) + "\n";
            if (e && (e->flags & POOLF_HIGHLIGHT)) now += "test-hook imagehighlight " + std::to_string(i) + "\n";
        }
        LAYERRECT t;
        ImagePool_TrashRect(d, &t);
        now += "test-hook pooltrash " + std::to_string(c.left + (t.left + t.right) / 2) + " " +
               std::to_string(c.top + (t.top + t.bottom) / 2) + "\n";
    }
    if (HWND big = ObjOnDesk_EnlargedWindow(); big && plat::IsWindowVisible(big)) {
        const plat::Rect b = plat::GetWindowContentBounds(big);
        now += "test-hook enlarged " + std::to_string(b.left) + " " + std::to_string(b.top) + " " +
               std::to_string(b.width()) + " " + std::to_string(b.height()) + "\n";
    }
    char colours[64];
    std::snprintf(colours, sizeof colours, "test-hook palette %d %d %d\n", peMillion[1].red, peMillion[1].green,
                  peMillion[1].blue);
    now += colours;
    now += "test-hook dims " + std::to_string(pLayerCur ? pLayerCur->iNbCotation : -1) + "\n";
    DESK* ld = ObjOnDesk_LayerDesk();
    now += "test-hook layerdesk " + std::to_string(ld->objects.size()) + "\n";
    if (ld->window && plat::IsWindowVisible(ld->window)) {
        const plat::Rect c = plat::GetWindowContentBounds(ld->window);
        for (size_t i = 0; i < ld->objects.size(); ++i) {
            LAYERRECT r;
            ld->iconRect(&ld->objects[i], &r, ld);
            now += "test-hook deskobject " + std::to_string(i) + " " + plat::FourCCText(ld->objects[i].kind) + " icon " +
                   std::to_string(c.left + (r.left + r.right) / 2) + " " + std::to_string(c.top + (r.top + r.bottom) / 2) +
                   " size " + std::to_string(r.right - r.left) + " name " + ObjOnDesk_ShownName(&ld->objects[i]) + "\n";
        }
    }
    // The dimension palette's content and its image well's label, while it is shown.
    if (Cotation_PaletteVisible()) {
        const plat::Rect c = plat::GetWindowContentBounds(hwndCotationDialogbar);
        std::string label;  // as shown
        if (ControlRef l = Cotation_Item(201)) label = plat::GetControlText(l);
        now += "test-hook dimpalette " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
               std::to_string(c.right) + " " + std::to_string(c.bottom) + " image '" + label + "'";
        const plat::Rect w = Cotation_ImageWellOnScreen();
        now += " type " + std::to_string(Cotation_GetCurrentType());
        if (ControlRef t = Cotation_Item(1)) {
            const plat::Rect b = plat::GetControlBounds(t);
            now += " at " + std::to_string(c.left + (b.left + b.right) / 2) + " " +
                   std::to_string(c.top + (b.top + b.bottom) / 2);
        }
        now += " well " + std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.right) + " " +
               std::to_string(w.bottom) + " lit " + std::to_string(Cotation_ImageWellLit() ? 1 : 0) + "\n";
    }
    if (now == last) return;
    last = now;
    logLines(now);
}

// The "desk-objects" hook: the layer-window hook with the layer desk's objects, every layer's counts and the view
// scale logged whenever they change.
void logCustomizeOnce(plat::TimerRef, void*) {
    static HWND logged = nullptr;
    if (hwndCustomizeTb && logged != hwndCustomizeTb) logControls({"Icon", "OK__"}, logged = hwndCustomizeTb);
    if (!hwndCustomizeTb) logged = nullptr;
}

void startDeskObjects(plat::TimerRef t, void* user) {
    plat::InstallTimer(0.3, 0.2, &logCustomizeOnce, nullptr);
    plat::InstallTimer(0.2, 0.2, &logScaleWhenChanged, nullptr);
    plat::InstallTimer(0.3, 0.2, &logImagePool, nullptr);
    plat::InstallTimer(0.2, 0.2, &logLayersWhenChanged, nullptr);
    startLayerWindow(t, user);
}

// The "library-drags" hook: the desk-objects hook with the object manager's places and library, the palette
// editor's grid and the merge dialog's tabs, list and preview once they are the front window.
void logPaletteGrid(plat::TimerRef, void*) {
    static HWND editor = nullptr, merge = nullptr;
    HWND shownEditor = nullptr, shownMerge = nullptr;
    for (HWND w : plat::WindowsInOrder()) {
        if (w == hwndMain) continue;
        if (GrabCRef(w, plat::FourCC("Grid"), 0) && GrabCRef(w, plat::FourCC("Smal"), 1)) shownEditor = w;
        if (GrabCRef(w, plat::FourCC("GTab"), 0) && GrabCRef(w, plat::FourCC("View"), 0)) shownMerge = w;
    }
    if (shownEditor && shownEditor != editor) logControls({"Grid"}, shownEditor);
    // The merge dialog: its tabs, its (layer or block) list, its preview and the first number of a renumbering.
    if (shownMerge && shownMerge != merge) logControls({"GTab", "List", "View", "From"}, shownMerge);
    editor = shownEditor, merge = shownMerge;
    static std::string lastMerge;
    std::string now;
    if (shownMerge) {
        char name[64] = {};
        if (ControlRef l = GrabCRef(shownMerge, plat::FourCC("LNam"), 0)) Static_GetTextCtrl(l, name, sizeof name);
        now = "test-hook merge tab " + std::to_string(plat::GetControlValue(GrabCRef(shownMerge, plat::FourCC("GTab"), 0))) +
              " preview " + name;
    }
    if (now != lastMerge && !now.empty()) plat::LogLine(now);
    lastMerge = now;
    // The layouts of paper space, in list order.
    static std::string lastLayouts;
    std::string layouts = "test-hook paper layouts:";
    for (const LAYOUT& l : PaperSpace.layouts) layouts += " " + plat::StoredFieldToUtf8(l.name);
    if (layouts != lastLayouts) plat::LogLine(layouts);
    lastLayouts = layouts;
}

// The "selection-drag" hook: the desk-objects hook with the places of the current layer's nodes and the selection
// mode and selected nodes (so that a press can be made on a selected node).
void startSelectionDrag(plat::TimerRef t, void* user) {
    plat::InstallTimer(0.2, 0.2, &logNodePlaces, nullptr);
    plat::InstallTimer(0.1, 0.1, &logStateWhenChanged, nullptr);
    startDeskObjects(t, user);
}

void startLibraryDrags(plat::TimerRef t, void* user) {
    plat::InstallTimer(0.3, 0.3, &logObjectManager, nullptr);
    plat::InstallTimer(0.3, 0.2, &logPaletteGrid, nullptr);
    startDeskObjects(t, user);
}

void startImagePool(plat::TimerRef, void*) {
    plat::InstallTimer(0.3, 0.2, &logImagePool, nullptr);
    startViewLog(nullptr, nullptr);
}

// The "layers" hook: the model is whatever the program opens; every layer's counts are logged whenever they change.
void watchLayers(plat::TimerRef, void*) {
    plat::InstallTimer(0.2, 0.2, &logLayersWhenChanged, nullptr);
    plat::LogLine("test-hook ready");
}

// The "primitives" hook watches the document opened (its sessions': two lone nodes of layer 1 at (-2,-2,0) and
// (6,5,3) that frame the view): the shown buttons are logged once; every layer's counts, the extent of the current
// layer's other nodes and the screen places of the probe points a (0,0,0), b (4,3,0), c (4,3,2) and d (2,6,0) (then
// the view they are placed in) are logged whenever they change (a change of view moves the probes), the model point of the last click, and
// whether a tool runs and the command that started it, and the last area report on one line.
void logPrimitivesWhenChanged(plat::TimerRef t, void* user) {
    logLayersWhenChanged(t, user);
    if (!hwndDraw || !pLayerCur) return;
    static std::string lastProbes, lastExtent;
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    std::string probes;
    const struct { const char* name; float x, y, z; } kProbes[] = {
        {"a", 0, 0, 0}, {"b", 4, 3, 0}, {"c", 4, 3, 2}, {"d", 2, 6, 0}};
    for (const auto& p : kProbes) {
        float q[5] = {p.x, p.y, p.z, 0, 0};
        Model_GetScreenCoord(q, nullptr, &rectDrawWin);
        probes += std::string("test-hook probe ") + p.name + " " + std::to_string(int(c.left + q[3])) + " " +
                  std::to_string(int(c.top + q[4])) + "\n";
    }
    probes += "test-hook probes placed in view " + std::to_string(iLastShow) + "\n";
    if (probes != lastProbes) {
        lastProbes = probes;
        logLines(probes);
    }
    static std::string lastTool;
    const std::string tool = "test-hook tool " + std::to_string(int(bInteractive)) + " " + std::to_string(iCommand);
    if (tool != lastTool) {
        lastTool = tool;
        plat::LogLine(tool);
    }
    static std::string lastPick;
    char pick[160] = "test-hook picks 0";
    if (bInteractive && pinNode && inNbNode > 0)
        std::snprintf(pick, sizeof pick, "test-hook picks %d %.3f %.3f %.3f", int(inNbNode), pinNode[inNbNode - 1].x,
                      pinNode[inNbNode - 1].y, pinNode[inNbNode - 1].z);
    if (pick != lastPick) {
        lastPick = pick;
        plat::LogLine(pick);
    }
    // The last area report, on one line.
    static std::string lastReport;
    if (AreaReport_Last() != lastReport) {
        lastReport = AreaReport_Last();
        std::string line = lastReport;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = '|';
        plat::LogLine("test-hook report " + line);
    }
    static std::string lastClick;
    char click[120];
    std::snprintf(click, sizeof click, "test-hook click %.3f %.3f %.3f", clic[0].x, clic[0].y, clic[0].z);
    if (click != lastClick) {
        lastClick = click;
        plat::LogLine(click);
    }
    // The extent of what was added after the two framing nodes.
    const LAYER* l = pLayerCur;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int i = 2; i < l->iNbNode; ++i) {
        const float v[3] = {l->pNode[i].x, l->pNode[i].y, l->pNode[i].z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = i == 2 || v[k] < lo[k] ? v[k] : lo[k];
            hi[k] = i == 2 || v[k] > hi[k] ? v[k] : hi[k];
        }
    }
    char extent[200];
    std::snprintf(extent, sizeof extent, "test-hook extent %.3f %.3f %.3f %.3f %.3f %.3f", lo[0], hi[0], lo[1], hi[1],
                  lo[2], hi[2]);
    if (extent != lastExtent) {
        lastExtent = extent;
        plat::LogLine(extent);
    }
}

void startPrimitives(plat::TimerRef, void*) {
    if (!hwndDraw) return;
    logButtons(true);
    plat::InstallTimer(0.2, 0.2, &logPrimitivesWhenChanged, nullptr);
    plat::LogLine("test-hook ready");
}

// The box of the layer's selected nodes (all 0 without a selection).
void selectedBox(const LAYER* l, float lo[3], float hi[3]) {
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = 0;
    for (int i = 0; i < l->selNode.iNb; ++i) {
        const NODE& n = l->pNode[l->selNode.pList[i]];
        const float p[3] = {n.x, n.y, n.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = i == 0 || p[k] < lo[k] ? p[k] : lo[k];
            hi[k] = i == 0 || p[k] > hi[k] ? p[k] : hi[k];
        }
    }
}

// The solid of the "sweep-profile" hook, whenever they change: the current layer's counts,
// its selected nodes, the volume its facets enclose (measured from the origin), the box of the selected nodes and the
// rotation step, automatic selection, first wall thickness, tube scaling, path alignment and altitude steps, then the
// counts of the whole model.
void logSolidWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    const LAYER* l = pLayerCur;
    if (!l) return;
    char line[320];
    std::snprintf(line, sizeof line, "test-hook solid: nodes %d vectors %d facets %d selected %d volume %.4f",
                  l->iNbNode, l->iNbVector, l->iNbFacet, l->selNode.iNb, Sweep_SignedVolume(l, 0));
    // The box of the selected nodes, and the settings that the modelling dialogs store.
    float lo[3], hi[3];
    selectedBox(l, lo, hi);
    const size_t used = std::strlen(line);
    std::snprintf(line + used, sizeof line - used,
                  " box %.3f %.3f %.3f %.3f %.3f %.3f step %g auto %d wall %g tube-scale %d path-align %d steps %d",
                  lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], double(flContrainteAngle), int(iSelAuto),
                  double(flDoubler_Epai1), int(bTubage_Dim), int(bDupliquerParcours_Aligne), int(MountainDef.count));
    // The whole model: its user layers, their nodes and their selected nodes, as "in-all-layers L/N/S".
    const LAYERCOUNTS all = LAY_ModelCounts();
    const size_t filled = std::strlen(line);
    std::snprintf(line + filled, sizeof line - filled, " in-all-layers %zu/%d/%d", LAY_UserLayers().size(),
                  int(all.nodes), int(all.selectedNodes));
    if (line == last) return;
    last = line;
    plat::LogLine(line);
}

// The "sweep-profile" hook watches the document opened (its session's: a layer framed by two lone nodes at (-3,-3)
// and (4,3), with two more at (1,0) and (2,1) for the clicks of a profile to snap to): the shown buttons and the
// drawing's bounds once;
// whenever they change, the screen places of the model points the session clicks (then "test-hook points placed
// in view KIND") and the current layer's solid.
void logSweepPointsWhenChanged(plat::TimerRef, void*) {
    static int lastView = -1;
    static float lastScale = 0, lastPan[2] = {0, 0};
    if (!hwndDraw || !pCurPov) return;
    if (iLastShow == lastView && pCurPov->flOrthoScale == lastScale && pCurPov->flPanX == lastPan[0] &&
        pCurPov->flPanY == lastPan[1])
        return;
    lastView = iLastShow, lastScale = pCurPov->flOrthoScale, lastPan[0] = pCurPov->flPanX, lastPan[1] = pCurPov->flPanY;
    const float points[][2] = {{1, 0}, {2, 1}, {0.5f, -0.5f}, {2.5f, 1.5f}, {2.5f, 0.5f}, {-2, 0.5f}};
    const char* names[] = {"A", "B", "zone-from", "zone-to", "copy-edge", "turned-edge"};
    for (int i = 0; i < 6; ++i) logPoint(names[i], points[i][0], points[i][1]);
    plat::LogLine("test-hook points placed in view " + std::to_string(iLastShow));
}

void startSweepProfile(plat::TimerRef, void*) {
    if (!hwndDraw) return;
    logButtons(true);
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    plat::LogLine("test-hook drawing " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
                  std::to_string(c.right) + " " + std::to_string(c.bottom));
    plat::InstallTimer(0.1, 0.1, &logSweepPointsWhenChanged, nullptr);
    plat::InstallTimer(0.1, 0.1, &logSolidWhenChanged, nullptr);
    plat::LogLine("test-hook ready");
}

// The "assembly" hook watches the document opened (its sessions': a layer holding two unit squares side by side, x
// from -1.5 to -0.5 and from 0.5 to 1.5, y from 0 to 1, each a facet and an object, under a root object over both):
// whenever they change, the counts, the box of the selected nodes, the x of the first node, the explosion factors
// and the wrapping shape.
void logAssemblyWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    const LAYER* l = pLayerCur;
    if (!l) return;
    float lo[3], hi[3];
    selectedBox(l, lo, hi);
    char line[320];
    std::snprintf(line, sizeof line,
                  "test-hook assembly: nodes %d vectors %d facets %d objects %d selected %d box %.3f %.3f %.3f %.3f "
                  "%.3f %.3f x0 %.3f explode %g %g %g shape %d",
                  l->iNbNode, l->iNbVector, l->iNbFacet, l->iNbObject, l->selNode.iNb, lo[0], lo[1], lo[2], hi[0],
                  hi[1], hi[2], l->iNbNode ? double(l->pNode[0].x) : 0.0, double(ObjectExplodeData.fx),
                  double(ObjectExplodeData.fy), double(ObjectExplodeData.fz), int(MapWraptype));
    if (line == last) return;
    last = line;
    plat::LogLine(line);
}

void startAssembly(plat::TimerRef, void*) {
    plat::InstallTimer(0.1, 0.1, &logAssemblyWhenChanged, nullptr);
    plat::LogLine("test-hook ready");
}

// The "text-outlines" hook observes text turned into outlines from the notebook: whenever they change, the current
// layer's counts and the area of its facets, the drawing window's content bounds, and the text outline options.
void logTextOutlines(plat::TimerRef, void*) {
    if (!hwndDraw) return;
    static std::string lastGlyphs, lastOptions, lastDrawing;
    static LAYER none{};
    const LAYER* l = pLayerCur ? pLayerCur : &none;
    double area = 0;
    // The box of the facets' nodes: the letters cover a share of it.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int f = 0; f < l->iNbFacet; ++f) {
        const FACET* facet = &l->pFacet[f];
        std::vector<int32_t> nodes;
        for (int k = 0; k < FACET_NodeCount(facet); ++k) {
            const int32_t n = int32_t(FACET_NodeWords(facet)[k] & NODEWORD_INDEX);
            nodes.push_back(n);
            if (n < 0 || n >= l->iNbNode) continue;
            x0 = std::min(x0, double(l->pNode[n].x)), x1 = std::max(x1, double(l->pNode[n].x));
            y0 = std::min(y0, double(l->pNode[n].y)), y1 = std::max(y1, double(l->pNode[n].y));
        }
        area += Polygon_Surface(const_cast<LAYER*>(l), int(nodes.size()), nodes.data(), 0);
    }
    const double box = x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
    char line[200];
    std::snprintf(line, sizeof line, "test-hook glyphs: nodes %d facets %d objects %d area %.2f box %.2f", l->iNbNode,
                  l->iNbFacet, l->iNbObject, area, box);
    if (line != lastGlyphs) plat::LogLine(lastGlyphs = line);
    const std::string options = "test-hook glyph-options facets " + std::to_string(int(GlyphVectorizer.bFacets)) +
                                " mode " + std::to_string(GlyphVectorizer.iCurveMode);
    if (options != lastOptions) plat::LogLine(lastOptions = options);
    const plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    const std::string drawing = "test-hook drawing " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
                                std::to_string(c.right) + " " + std::to_string(c.bottom);
    if (drawing != lastDrawing) plat::LogLine(lastDrawing = drawing);
    static bool ready = false;
    if (!ready) plat::LogLine("test-hook ready"), ready = true;
}


// The interface's windows: each registered bar's id, whether it is shown and its content bounds, then the status
// bar's; logged once the program is up, then whenever any of it changes.
std::string interfaceText() {
    std::string text;
    for (HWND w : XDialog_List()) {
        DbInfoBar* d = GetWindowDescriptor(w);
        if (!d) continue;
        plat::Rect c = plat::GetWindowContentBounds(w);
        text += "test-hook bar " + std::to_string(d->iID) + " " + (plat::IsWindowVisible(w) ? "shown" : "hidden") + " " +
                std::to_string(c.left) + " " + std::to_string(c.top) + " " + std::to_string(c.right) + " " +
                std::to_string(c.bottom) + "\n";
    }
    if (hwndStatusBar) {
        plat::Rect c = plat::GetWindowContentBounds(hwndStatusBar);
        text += std::string("test-hook statusbar ") + (plat::IsWindowVisible(hwndStatusBar) ? "shown" : "hidden") + " " +
                std::to_string(c.left) + " " + std::to_string(c.top) + " " + std::to_string(c.right) + " " +
                std::to_string(c.bottom) + "\n";
    }
    return text;
}

void logInterfaceWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    static bool ready = false;
    const std::string now = interfaceText();
    if (now != last) logLines(last = now);
    if (!ready) plat::LogLine("test-hook ready"), ready = true;
}

// The toolbars' titles, button counts and content bounds; while the customisation dialog is open, the global bounds
// of its lists and buttons. With "toolbar-custom" the dialog's opening (from its menu item, by the session) and
// closing are reported.
// A toolbar as the reports show it: "TITLE COUNT l t r b".
std::string toolBarText(const TBShown& bar) {
    const plat::Rect& c = bar.bounds;
    return bar.title + " " + std::to_string(bar.buttons.size()) + " " + std::to_string(c.left) + " " +
           std::to_string(c.top) + " " + std::to_string(c.right) + " " + std::to_string(c.bottom);
}
std::string toolBarIds(const TBShown& bar) {
    std::string ids = " ids";
    for (const TBShownButton& b : bar.buttons) ids += " " + std::to_string(b.command);
    return ids;
}
void logToolBars(const char* when) {
    for (const TBShown& bar : XToolBar_Shown())
        plat::LogLine(std::string("test-hook ") + when + " toolbar " + toolBarText(bar) + toolBarIds(bar));
}

// The global bounds of a dialog's controls (the customisation dialog's by default).
void logControls(std::initializer_list<const char*> sigs, HWND dialog) {
    if (!dialog) dialog = hwndCustomizeTb;
    plat::Rect d = plat::GetWindowContentBounds(dialog);
    for (const char* sig : sigs)
        if (ControlRef c = GrabCRef(dialog, uint32_t(sig[0]) << 24 | uint32_t(sig[1]) << 16 |
                                                         uint32_t(sig[2]) << 8 | uint32_t(sig[3]), 0)) {
            plat::Rect r = plat::GetControlBounds(c);
            plat::LogLine(std::string("test-hook control ") + sig + " " + std::to_string(d.left + r.left) + " " +
                          std::to_string(d.top + r.top) + " " + std::to_string(d.left + r.right) + " " +
                          std::to_string(d.top + r.bottom));
        }
}


int g_tbStep = 0;
void toolBarStep(plat::TimerRef timer, void* user) {
    const bool custom = user != nullptr;
    if (g_tbStep == 0) {
        logToolBars("start");
        plat::LogLine("test-hook ready");
        if (!custom) plat::RemoveTimer(timer);
    } else if (hwndCustomizeTb && g_tbStep < 100) {
        logControls({"Clas", "Btns", "Tbar", "Add_", "OK__"}, nullptr);
        plat::LogLine("test-hook dialog open");
        g_tbStep = 100;
    } else if (g_tbStep > 100 && !hwndCustomizeTb) {
        logToolBars("after");
        plat::LogLine("test-hook dialog closed");
        plat::RemoveTimer(timer);
    }
    ++g_tbStep;
}

// With "toolbar-drag" and "toolbar-report": the toolbars (with their docked side) whenever they change, and while
// the customisation dialog is open, the global bounds of its icon area and its close button. With "bars", the dialog bars and the status bar too
// ("test-hook now bar <id> shown|hidden l t r b", "test-hook now statusbar ...", "test-hook now statuspanes l0 r0 l1 r1
// ...").
std::string g_lastToolBars;
bool g_barsToo = false;
void toolBarDragStep(plat::TimerRef, void*) {
    std::string now;
    for (const TBShown& bar : XToolBar_Shown())
        now += "test-hook now toolbar " + toolBarText(bar) + " " + bar.side + toolBarIds(bar) + "\n";
    if (g_barsToo) {
        auto place = [](HWND w) {
            const plat::Rect c = plat::GetWindowContentBounds(w);
            return std::string(plat::IsWindowVisible(w) ? " shown " : " hidden ") + std::to_string(c.left) + " " +
                   std::to_string(c.top) + " " + std::to_string(c.right) + " " + std::to_string(c.bottom) + "\n";
        };
        for (HWND w : XDialog_List())
            if (DbInfoBar* d = GetWindowDescriptor(w)) now += "test-hook now bar " + std::to_string(d->iID) + place(w);
        if (hwndStatusBar) now += "test-hook now statusbar" + place(hwndStatusBar);
        if (hStatusBar) {  // each pane's left and right edges, in the status bar's own coordinates
            now += "test-hook now statuspanes";
            for (int i = 0; i < std::clamp<int>(hStatusBar->iNbPane, 0, kStatusPanes); ++i)
                now += " " + std::to_string(hStatusBar->pane[i].rcPane.left) + " " +
                       std::to_string(hStatusBar->pane[i].rcPane.right);
            now += "\n";
        }
    }
    now += std::string("test-hook customising ") + (hwndCustomizeTb ? "yes" : "no") + "\n";
    if (hwndMain) {
        Rect m{};
        GetClientRectGlobal(hwndMain, &m);
        now += "test-hook main " + std::to_string(m.left) + " " + std::to_string(m.top) + " " + std::to_string(m.right) +
               " " + std::to_string(m.bottom) + "\n";
    }
    if (now == g_lastToolBars) return;
    const bool first = g_lastToolBars.empty();
    g_lastToolBars = now;
    logLines(now);
    if (hwndCustomizeTb) logControls({"Icon", "OK__"}, nullptr);
    plat::LogLine("test-hook reported");
    if (first) plat::LogLine("test-hook ready");
}

// With "accelerators": every command run is logged; the drawing window's bounds are logged; once the accelerator
// dialog is open (from its menu item, by the session), its gesture pane and buttons, and the dialog's selection
// whenever it changes (an item of the menus chosen meanwhile must be selected there, not run); once it is closed,
// the gesture stored for select all, then the current layer's selected nodes whenever they change.
int g_accStep = 0;
int g_accSelected = -2;
void acceleratorStep(plat::TimerRef timer, void*) {
    if (g_accStep == 0) {
        Command_SetTrace([](int32_t id, uint32_t, uint32_t) { plat::LogLine("test-hook command " + std::to_string(id)); });
        if (hwndDraw) {
            Rect r{};
            GetClientRectGlobal(hwndDraw, &r);
            plat::LogLine("test-hook draw " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                          std::to_string(r.right) + " " + std::to_string(r.bottom));
        }
        plat::LogLine("test-hook ready");
        g_accStep = 1;
    } else if (g_accStep == 1 && hwndAccTb) {
        logControls({"SPAN", "SCRT", "OK__", "Canc", "VSTR", "VCRT", "VVOI"}, hwndAccTb);
        // The voice controls: usable, or disabled with the reason under the phrase field.
        ControlRef voice = GrabCRef(hwndAccTb, plat::FourCC("VVOI"), 0), why = GrabCRef(hwndAccTb, plat::FourCC("VWHY"), 0);
        char text[256] = {};
        if (why) Static_GetTextCtrl(why, text, sizeof text);
        plat::LogLine(std::string("test-hook accelerators voice ") +
                      (voice && plat::IsControlEnabled(voice) ? "enabled" : "disabled") + ": " + text);
        plat::LogLine("test-hook accelerators open");
        g_accStep = 2;
    } else if (g_accStep == 2 && hwndAccTb) {
        const int i = Accelerator_CurSel(hwndAccTb);
        if (i != g_accSelected) {
            g_accSelected = i;
            plat::LogLine("test-hook accelerators selected " + std::to_string(i >= 0 ? pFunc[i].iId : -1));
        }
    } else if (g_accStep == 2 && !hwndAccTb) {
        const int i = Func_IndexOf(371);
        plat::LogLine("test-hook accelerators closed, gesture of 371: " +
                      std::to_string(i >= 0 && pAccel ? pAccel[i].stroke.iNbPoint : -1) + " points, phrase \"" +
                      std::string(i >= 0 && pAccel ? pAccel[i].szVoice : "") + "\", listening " +
                      std::to_string(int(plat::SpeechIsListening(theSpeechInfo.recognizer))));
        g_accStep = 3;
    } else if (g_accStep == 3) {
        // Then the current layer's selection whenever it changes.
        static int last = -1;
        const int now = pLayerCur ? pLayerCur->selNode.iNb : -1;
        if (now != last) plat::LogLine("test-hook accelerators nodes selected " + std::to_string(now));
        last = now;
    }
    (void)timer;
}

// The "layout" hook: every shown window with controls is checked twice a second, and its faults (layoutcheck.h)
// are logged whenever they change: "cut", "edge", "overlap", "unlabelled"; a window without any logs "fits".
// The items whose text is drawn in another size than most of the window's, as " font ITEM SIZE" each: a dialog in
// the application's font has none.
std::string fontFaults(HWND w) {
    std::map<double, int> sizes;
    for (plat::Control* c : plat::WindowControls(w))
        if (const double size = plat::GetControlFontSize(c); size > 0 && plat::IsControlVisible(c)) ++sizes[size];
    double most = 0;
    int count = 0;
    for (const auto& [size, n] : sizes)
        if (n > count) most = size, count = n;
    std::string out;
    for (plat::Control* c : plat::WindowControls(w)) {
        const double size = plat::GetControlFontSize(c);
        if (size <= 0 || size == most || !plat::IsControlVisible(c)) continue;
        char line[80];
        std::snprintf(line, sizeof line, " font %s%d %g", plat::FourCCText(plat::GetControlSignature(c)).c_str(),
                      int(plat::GetControlId(c)), size);
        out += line;
    }
    return out;
}

std::string layoutFaults(HWND w) {
    const std::string fonts = fontFaults(w), faults = layoutcheck::Describe(layoutcheck::WindowFaults(w));
    return fonts.empty() ? faults : (faults == " fits" ? fonts : faults + fonts);
}

void logLayouts(plat::TimerRef, void*) {
    static std::map<std::string, std::string> last;
    for (HWND w : plat::WindowsInOrder()) {
        if (!plat::IsWindowVisible(w) || plat::WindowControls(w).empty()) continue;
        const std::string title = plat::GetWindowTitle(w), faults = layoutFaults(w);
        if (last[title] == faults) continue;
        last[title] = faults;
        plat::LogLine("test-hook layout " + title + ":" + faults);
    }
}

void startLayoutLog(plat::TimerRef t, void* user) {
    startViewLog(t, user);
    plat::InstallTimer(0.5, 0.5, &logLayouts, nullptr);
}

void logJob(plat::TimerRef, void*);

// "paper" and "paper-combos" only watch the document opened and its paper space: the shown buttons, what the "job"
// hook watches (the running tool, the layers, the numeric entry bar's fields), then whenever it changes paper space
// (the layouts, the views with their frames in screen pixels, the drawing window's title) and the sheet's vectors.
void paperStep(plat::TimerRef, void*) {
    static std::string last;
    // The sheet's own vectors, as a drawing tool leaves them.
    static int lastVectors = -1;
    const int vectors = PaperSpace.inPaperSpace && PaperSpace.edit.draft ? PaperSpace.edit.draft->iNbVector : -1;
    if (vectors != lastVectors && vectors >= 0) plat::LogLine("test-hook paper vectors " + std::to_string(vectors));
    lastVectors = vectors;
    std::string state = std::to_string(PaperSpace.inPaperSpace) + "\t" + std::to_string(PaperSpace.layouts.size()) +
                        "\t" + std::to_string(PaperSpace.edit.iNbView) + "\t" + std::to_string(PaperSpace.currentView) +
                        "\t" + (hwndDraw ? plat::GetWindowTitle(hwndDraw) : std::string());
    const plat::Rect c = hwndDraw ? plat::GetWindowContentBounds(hwndDraw) : plat::Rect{};
    if (PaperSpace.inPaperSpace)
        for (int i = 0; i < PaperSpace.edit.iNbView; ++i) {
            std::vector<plat::PointF> pts;
            VIEW_GetContour(&PaperSpace.edit, i, &pts);
            double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
            for (const plat::PointF& p : pts) l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
            const VIEW& v = PaperSpace.edit.pView[i];
            // The frame on the paper, in millimetres from the sheet's middle (y up): left, bottom, right, top.
            double fl = 0, fb = 0, fr = 0, ft = 0;
            if (const LAYER* d = PaperSpace.edit.draft) {
                char frame[40];
                View_FrameName(v.number, frame);
                for (int o = 0; o < d->iNbObject; ++o) {
                    if (_stricmp(d->pObject[o].szName, frame) != 0) continue;
                    fl = fb = 1e9, fr = ft = -1e9;
                    for (int k = 0; k < d->pObject[o].iNbNode; ++k) {
                        const int n = d->pObject[o].pNodeList[k] & 0x3fffffff;
                        if (n < 0 || n >= d->iNbNode) continue;
                        fl = std::min(fl, double(d->pNode[n].x)), fr = std::max(fr, double(d->pNode[n].x));
                        fb = std::min(fb, double(d->pNode[n].y)), ft = std::max(ft, double(d->pNode[n].y));
                    }
                    break;
                }
            }
            char line[700];
            std::snprintf(line, sizeof line,
                          "\nview\t%d\t%d\t%d\t%d\t%d\t%s\t%s\trobot %s\topacity %.2f\trotation %.1f\tpage %d/%d\tturn %.1f\tzoom %.2f\tpan %.1f %.1f\tframe %.1f %.1f %.1f %.1f\tbackground %u %u %u",
                          i, int(c.left + l), int(c.top + t), int(c.left + r), int(c.top + b),
                          plat::FourCCText(v.kind).c_str(), plat::StoredNameToUtf8(v.name).c_str(), v.robot ? POVROBOT_Name(v.robot).c_str() : "-",
                          double(v.documentOpacity), v.rotation * 57.29577951308232, int(v.page), int(v.pageCount),
                          VIEW_PreviewRotationOf(&PaperSpace.edit, i) * 57.29577951308232,
                          v.zoom, v.panX, v.panY, fl, fb, fr, ft, unsigned(v.background[0]), unsigned(v.background[1]),
                          unsigned(v.background[2]));
            state += line;
        }
    // The layouts in list order and the folders with their names; the layout list's rows while it is open.
    std::string names = "\nlayouts", folders = "\nfolders";
    for (const LAYOUT& l : PaperSpace.layouts) names += "\t" + plat::StoredFieldToUtf8(l.name);
    for (const LAYOUTFOLDER& f : PaperSpace.folders) {
        folders += "\t" + plat::StoredFieldToUtf8(f.name) + ":";
        for (size_t k = 0; k < f.names.size(); ++k)
            folders += (k ? "," : "") + plat::StoredFieldToUtf8(f.names[k].data(), f.names[k].size());
    }
    state += names + folders;
    if (DRAFTFOLDERS_Window()) {
        state += "\nlist";
        for (const std::string& r : DRAFTFOLDERS_LayoutRows()) state += "\t" + r;
        state += "\nlistfolders";
        for (const std::string& r : DRAFTFOLDERS_FolderRows()) state += "\t" + r;
    }
    if (state == last) return;
    last = state;
    size_t at = 0;
    std::string first = state.substr(0, state.find('\n'));
    plat::LogLine("test-hook paper\t" + first);
    while ((at = state.find('\n', at)) != std::string::npos) {
        const size_t end = state.find('\n', at + 1);
        plat::LogLine("test-hook paper" + state.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        at = at + 1;
    }
}

void startPaper(plat::TimerRef, void*) {
    logButtons(true);
    plat::InstallTimer(0.2, 0.2, &logJob, nullptr);
    plat::InstallTimer(0.3, 0.3, &paperStep, nullptr);
    plat::LogLine("test-hook ready");
}

// The "pov-list" hook: the saved points of view (name, azimuth and presentation mark), their folders, the current
// camera and the rows of the point-of-view list window with their places, each time something of it changes.
void logPovListWhenChanged(plat::TimerRef, void*) {
    static bool ready = false;
    if (!ready) plat::LogLine("test-hook ready"), ready = true;
    static std::string last;
    std::string now;
    char line[160];
    for (int i = 0; i < iNbPov(); ++i) {
        const POV& p = pPov[size_t(i)].pov;
        std::snprintf(line, sizeof line, "test-hook pov\t%d\t%s\t%.1f\t%s\n", i, Pov_NameUtf8(p).c_str(),
                      double(p.flAzimuth), (p.dwFlags & (1u << 22)) ? "presentation" : "-");
        now += line;
    }
    for (const POVF& f : pPovFolders) {
        now += "test-hook povfolder\t" + plat::StoredFieldToUtf8(f.name) + "\t";
        for (const auto& n : f.names) now += plat::StoredFieldToUtf8(n.data(), n.size()) + "|";
        now += "\n";
    }
    now += "test-hook povscenes\t" + std::to_string(pTvScene.size()) + "\n";
    std::snprintf(line, sizeof line, "test-hook povscene\tclip %.2f %.2f %.2f\t%s\n", double(tvScene.clipPoint[0]),
                  double(tvScene.clipPoint[1]), double(tvScene.clipPoint[2]), tvScene.clipOn ? "on" : "off");
    now += line;
    if (pLayerCur)
        now += "test-hook povlayer\t" + LAY_NameUtf8(pLayerCur) + "\t" + std::to_string(pLayerCur->iNbNode) +
               " nodes " + std::to_string(pLayerCur->iNbVector) + " lines " + std::to_string(pLayerCur->iNbObject) +
               " objects\n";
    if (pLayerCur && pLayerCur->iNbVector > 0) {
        // The current layer's lines by their own style: colour (its red, green, blue), line type, count.
        std::map<std::pair<int, int>, int> styles;
        for (int i = 0; i < pLayerCur->iNbVector; ++i) {
            const uint32_t st = pLayerCur->pVector[i].dwStyle;
            if (st & VEC_EXPLICIT) ++styles[{int((st & VEC_COLORMASK) >> 8), int((st & VEC_LINETYPEMASK) >> 16)}];
        }
        for (const auto& [key, count] : styles) {
            const PALETTEENTRY& e = peMillion[key.first & 0xff];
            std::snprintf(line, sizeof line, "test-hook povlinestyle\t%d %d %d\ttype %d\t%d lines\n", e.red, e.green, e.blue,
                          key.second, count);
            now += line;
        }
    }
    if (hwndDraw) {
        const plat::Rect d = plat::GetWindowContentBounds(hwndDraw);
        now += "test-hook povdrawing\t" + std::to_string(d.left) + " " + std::to_string(d.top) + " " +
               std::to_string(d.right - d.left) + " " + std::to_string(d.bottom - d.top) + "\n";
    }
    now += std::string("test-hook povanimation\t") + (Anim_DialogWindow() ? "open" : "closed") + "\t" +
           (POVMovieInfos.bBusy ? "busy" : "idle") + "\n";
    if (HWND a = Anim_DialogWindow()) {
        now += "test-hook povanimsettings\tinterpolate " + std::to_string(POVMovieInfos.bInterpolateAll) + "\tdisclosed " +
               std::to_string(POVMovieInfos.bDisclosed ? 1 : 0) + "\n";
        const plat::Rect d = plat::GetWindowContentBounds(a);
        for (const char* sig : {"Mins", "Secs", "imps", "Adva", "Iall", "Path", "Prev", "Regl"})
            if (ControlRef c = GrabCRef(a, plat::FourCCFromText(sig), 0)) {
                const plat::Rect r = plat::GetControlBounds(c);
                now += std::string("test-hook povanimcontrol\t") + sig + "\t" + std::to_string(d.left + (r.left + r.right) / 2) +
                       " " + std::to_string(d.top + (r.top + r.bottom) / 2) + "\n";
            }
    }
    if (pCurPov) {
        std::snprintf(line, sizeof line, "test-hook povcurrent\t%.1f\t%.1f\n", double(pCurPov->flAzimuth),
                      double(pCurPov->flElevation));
        now += line;
    }
    if (HWND w = POVFOLDERS_Window()) {
        const plat::Rect d = plat::GetWindowContentBounds(w);
        for (const char* sig : {"PovL", "PovF"}) {
            ControlRef l = GrabCRef(w, plat::FourCCFromText(sig), 0);
            for (int r = 0; r < plat::ListRowCount(l); ++r) {
                const plat::Rect b = plat::ListRowBounds(l, r);
                now += std::string("test-hook povrow\t") + sig + "\t" + std::to_string(r) + "\t" + plat::ListGetCell(l, r, 0) +
                       "\t" + std::to_string(d.left + (b.left + b.right) / 2) + " " +
                       std::to_string(d.top + (b.top + b.bottom) / 2) + "\t" +
                       (plat::ListIsRowSelected(l, r) ? "selected" : "-") + "\n";
            }
        }
        now += "test-hook povwindow\topen\n";
    } else {
        now += "test-hook povwindow\tclosed\n";
    }
    if (now == last) return;
    last = now;
    logLines(now);
    plat::LogLine("test-hook povlogged");
}

// The text of the help tag shown last, whenever it changes: "test-hook helptag\tTEXT" (as the string table holds it).
void logHelpTagWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    if (last == szLastToolTip) return;
    last = szLastToolTip;
    plat::LogLine("test-hook helptag\t" + last);
}

// With every hook: the menu bar's titles and their places whenever they change, the items of each menu shown with
// their commands, states and places, and the buttons of each modal window shown, so that the scripts open menus,
// choose items and answer dialogs as a user does.
std::string middleOf(const plat::Rect& r) {
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}
void logMenuBarWhenChanged(plat::TimerRef, void*) {
    static std::string last;
    std::string now;
    for (const auto& [title, place] : plat::MenuBarTitlePlaces()) now += "test-hook menubar\t" + title + "\t" + middleOf(place) + "\n";
    if (now == last) return;
    last = now;
    logLines(now);
}
// The colour picker's cells each time one is shown, and again whenever they move (the window manager places a
// window a moment after it is shown): "test-hook palettecell\tINDEX\tR G B\tX Y" (the colour in 0-255, the cell's
// middle on the screen), then "test-hook paletteshown\tX Y", the top left corner of the content of the front window
// (the picker's) on the screen then, for a script to tell whether the cells logged last are where the picker is now.
void logPickerWhenShown(plat::TimerRef, void*) {
    static std::string last;
    const std::vector<PaletteCellPlace> cells = Palette_ShownPickerCells();
    if (cells.empty()) {
        last.clear();
        return;
    }
    std::string now;
    for (const PaletteCellPlace& c : cells)
        now += "test-hook palettecell\t" + std::to_string(c.index) + "\t" + std::to_string(c.colour.red >> 8) + " " +
               std::to_string(c.colour.green >> 8) + " " + std::to_string(c.colour.blue >> 8) + "\t" +
               middleOf(plat::Rect{c.left, c.top, c.right, c.bottom}) + "\n";
    if (now == last) return;
    last = now;
    logLines(now);
    std::string origin;
    if (plat::Window* front = plat::FrontWindow()) {
        const plat::Rect content = plat::GetWindowContentBounds(front);
        origin = "\t" + std::to_string(content.left) + " " + std::to_string(content.top);
    }
    plat::LogLine("test-hook paletteshown" + origin);
}
// The texts of the status bar's panes whenever one changes, in UTF-8: "test-hook status\tPANE\tTEXT".
void logStatusWhenChanged(plat::TimerRef, void*) {
    static std::string last[4];
    for (int pane = 1; pane <= 3; ++pane) {
        const StatusPaneState* p = SBAR_PaneState(pane);
        if (!p || p->shown == last[pane]) continue;
        last[pane] = p->shown;
        std::string text = p->shown;
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        plat::LogLine("test-hook status\t" + std::to_string(pane) + "\t" + text);
    }
}
// The help search's preview line whenever it changes, as shown: "test-hook helppreview\tTEXT"; and the first ten
// rows of its result list whenever they change: "test-hook helprow\tROW\tTEXT" each.
void logHelpPreviewWhenChanged(plat::TimerRef, void*) {
    static std::string last, lastRows;
    for (plat::Window* w : plat::WindowsInOrder()) {
        if (!plat::IsWindowVisible(w)) continue;
        for (plat::Control* c : plat::WindowControls(w)) {
            if (plat::GetControlSignature(c) == plat::FourCC("HLST")) {
                std::vector<std::string> rows;
                for (int r = 0; r < std::min(10, plat::ListRowCount(c)); ++r) rows.push_back(plat::ListGetCell(c, r, 0));
                std::string all;
                for (const std::string& r : rows) all += r + "\n";
                if (all != lastRows) {
                    lastRows = all;
                    for (size_t r = 0; r < rows.size(); ++r)
                        plat::LogLine("test-hook helprow\t" + std::to_string(r) + "\t" + rows[r]);
                }
            }
            if (plat::GetControlSignature(c) != plat::FourCC("HPRV")) continue;
            std::string text = plat::GetControlText(c);
            for (char& ch : text)
                if (ch == '\n' || ch == '\r') ch = ' ';
            if (text != last) plat::LogLine("test-hook helppreview\t" + (last = text));
        }
    }
}
// Why a shown item is disabled: "no command" (its code names none), "no record" (no entry of the command table),
// "mode" (a mode of the program refuses it), "no handler" (nothing performs it), else "state" (its handler's answer
// for the document as it is).
std::string disabledCause(uint32_t code) {
    int32_t id = code ? Main_ConvertCommandToID(code) : 0;
    if (id <= 0) {  // an item of a command without a code of its own carries its digits ("539 ")
        const std::string text = plat::FourCCText(code);
        id = std::atoi(text.c_str());
        if (id <= 0) return "no command";
    }
    if (id <= 999 && !Func_ById(id)) return "no record";
    if (id <= 999 && !Command_IsValid(id)) return "mode";
    if (!Command_HasHandler(id)) return "no handler";
    return "state";
}
void logShownMenu(const std::string& menu, const std::vector<plat::ShownMenuItem>& items) {
    for (const plat::ShownMenuItem& i : items) {
        if (i.separator) continue;
        // An item without a command (a submenu's) logs "-": the code's four zero bytes would end the line.
        plat::LogLine("test-hook menuitem\t" + menu + "\t" + i.title + "\t" +
                      (i.command ? plat::FourCCText(i.command) : std::string("-")) + "\t" +
                      (i.enabled ? "enabled" : "disabled") + "\t" + middleOf(i.place) + "\t" +
                      (i.submenu ? "submenu" : "-") + "\t" + (i.checked ? "checked" : "-") + "\t" +
                      (i.enabled || i.submenu ? std::string("-") : disabledCause(i.command)) + "\t" +
                      (i.current ? "current" : "-") + "\t" + (i.help.empty() ? std::string("-") : i.help));
    }
    plat::LogLine("test-hook menushown\t" + menu);
}
// And every modal window once shown: its buttons, then its title; and its title again when it is closed.
void logModalWindow(const std::string& title, const std::vector<plat::ModalButton>& buttons, bool shown) {
    if (!shown) {
        plat::LogLine("test-hook modalclosed\t" + title);
        return;
    }
    for (const plat::ModalButton& b : buttons)
        plat::LogLine("test-hook " + std::string(b.text ? "modaltext" : b.popupEntry ? "modalpopup" : "modalbutton") + "\t" + title + "\t" +
                      b.title + "\t" + (b.enabled ? "enabled" : "disabled") + "\t" + middleOf(b.place));
    plat::LogLine("test-hook modal\t" + title);
}

// The "job" hook only watches a user at work on the document they open or make: the shown buttons, the drawing's
// bounds, the model's counts and the view (as "view-log" gives them), then whenever they change the running tool's
// state, every user layer (number, name, counts, current, locked), the current layer's node places and vectors, the
// screen places of the model points (0, 0, 0) and (1, 1, 0), the numeric entry bar's fields, the selected dimensions
// with the selection mode and every layer's dimension texts on the screen, the layer icons while the layer window is
// shown, the tool's prompt in the status bar and the selected nodes of every layer.
void logJob(plat::TimerRef, void*) {
    static std::string lastState, lastLayers, lastGeometry, lastPoints, lastPrompt;
    const LAYER* cur = pLayerCur;
    const std::string state = "test-hook state: " + (cur ? toolState(cur) : std::string("no current layer"));
    if (state != lastState) plat::LogLine(lastState = state);
    std::string layers = "test-hook layers:";
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (const LAYER* l = pLayer[i])
            layers += " [" + std::to_string(l->iNum) + " '" + l->szName + "' " + std::to_string(l->iNbNode) + "/" +
                      std::to_string(l->iNbVector) + "/" + std::to_string(l->iNbFacet) + "/" +
                      std::to_string(l->iNbCotation) + (l == cur ? " current" : "") +
                      (LAY_IsLocked(const_cast<LAYER*>(l)) ? " locked" : "") + "]";
    if (layers != lastLayers) plat::LogLine(lastLayers = layers);
    // The light sources dialog's angle fields (the azimuths, then the elevations) and its level texts, as shown.
    static std::string lastLights;
    if (HWND lights = Sources_Dialog()) {
        std::string shown = "test-hook lights: angles";
        auto text = [&](int n) {
            ControlRef c = GrabCRef(lights, plat::FourCC("Item"), n);
            return c ? plat::GetControlText(c) : std::string("?");
        };
        for (int n = 27; n <= 41; n += 2) shown += " " + text(n);
        shown += " levels";
        for (int n = 21; n <= 25; ++n) shown += " " + text(n);
        if (shown != lastLights) plat::LogLine(lastLights = shown);
    } else {
        lastLights.clear();
    }
    // Every user layer's colour index, the layer combinations with their layers' numbers, and the front colour.
    static std::string lastColours;
    std::string colours = "test-hook layercolours:";
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (const LAYER* l = pLayer[i]) colours += " " + std::to_string(l->iNum) + ":" + std::to_string(l->iColor);
    colours += " | front " + std::to_string(iFrontColor) + " | combinations";
    for (const COMBINAISON& comb : pCombinaison) {
        colours += std::string(" '") + comb.name + "':";
        for (size_t k = 0; k < comb.layers.size(); ++k) colours += (k ? "," : "") + std::to_string(comb.layers[k]);
    }
    if (colours != lastColours) plat::LogLine(lastColours = colours);
    if (cur && cur->iNbNode <= 400) {
        std::string g = "test-hook geometry:";
        for (int i = 0; i < cur->iNbNode; ++i) {
            char p[96];
            const NODE& n = cur->pNode[i];
            std::snprintf(p, sizeof p, " %d(%.3f,%.3f,%.3f)", i, std::round(n.x * 1000.0) / 1000.0 + 0.0,
                          std::round(n.y * 1000.0) / 1000.0 + 0.0, std::round(n.z * 1000.0) / 1000.0 + 0.0);
            g += p;
        }
        g += " |";
        for (int i = 0; i < cur->iNbVector; ++i)
            g += " " + std::to_string(cur->pVector[i].iNode1) + "-" + std::to_string(cur->pVector[i].iNode2);
        if (g != lastGeometry) plat::LogLine(lastGeometry = g);
    }
    // The current layer's facets, each as its colour and its nodes in order.
    static std::string lastFacetNodes;
    if (cur && cur->iNbFacet <= 400) {
        std::string fl = "test-hook facetnodes:";
        for (int f = 0; f < cur->iNbFacet; ++f) {
            const FACET& facet = cur->pFacet[f];
            const uint32_t* words = FACET_NodeWords(&facet);
            fl += " " + std::to_string(facet.iColor) + ":";
            for (int k = 0; words && k < FACET_NodeCount(&facet); ++k)
                fl += (k ? "," : "") + std::to_string(words[k] & NODEWORD_INDEX);
        }
        if (fl != lastFacetNodes) plat::LogLine(lastFacetNodes = fl);
    }
    // The current layer's objects: each as cage or plain, its node count and, for a cage, its smoothing level.
    static std::string lastObjects;
    if (cur) {
        std::string ol = "test-hook cageobjects:";
        for (int i = 0; i < cur->iNbObject; ++i) {
            OBJECT* o = &cur->pObject[i];
            ol += " " + std::to_string(i) + (o->iDrawType == DRAWTYPE_CAGE ? ":cage/" : ":plain/") +
                  std::to_string(o->iNbNode);
            if (o->iDrawType == DRAWTYPE_CAGE) {
                SCULPT3D s{};
                SCULPT3D_InitSculptorFromCage(&s, o, 0);
                ol += "/level " + std::to_string(s.level);
            }
        }
        if (ol != lastObjects) plat::LogLine(lastObjects = ol);
    }
    if (hwndDraw) {
        const std::string points = referencePointLines(true);
        if (points != lastPoints) plat::LogLine(lastPoints = points);
    }
    // The numeric entry bar's shown fields, by their index, at their middles on the screen.
    static std::string lastFields;
    std::string fields = "test-hook numfields:";
    if (hwndAideNum && plat::IsWindowVisible(hwndAideNum)) {
        const plat::Rect c = plat::GetWindowContentBounds(hwndAideNum);
        for (int i = 0; i < kAideNumEntries; ++i)
            if (hwndChild[i] && plat::IsControlShown(hwndChild[i])) {
                const plat::Rect f = plat::GetControlBounds(hwndChild[i]);
                fields += " " + std::to_string(i) + "@" + std::to_string(c.left + (f.left + f.right) / 2) + "," +
                          std::to_string(c.top + (f.top + f.bottom) / 2);
            }
    }
    if (fields != lastFields) plat::LogLine(lastFields = fields);
    // The selected dimensions of every layer, the selection mode, and where the texts of every layer's dimensions
    // are (layer number:dimension index).
    static std::string lastDims;
    std::string dims = "test-hook dimsel:";
    int selected = 0;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (const LAYER* l = pLayer[i]) selected += l->selCotation.iNb;
    dims += " selected " + std::to_string(selected) + " mode " + std::to_string(iSelMode);
    const plat::Rect drawing = hwndDraw ? plat::GetWindowContentBounds(hwndDraw) : plat::Rect{};
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        for (int i = 0; pLayer[s] && pLayer[s]->pCotation && i < pLayer[s]->iNbCotation; ++i) {
            const COTATION& d = pLayer[s]->pCotation[i];
            // The text box's four corners (v, h) on the window, its middle on the screen.
            long v = 0, h = 0;
            bool placed = true;
            for (int k = 0; k < 4; ++k) {
                placed &= d.ptHandle[2 * k] != 32767;
                v += d.ptHandle[2 * k];
                h += d.ptHandle[2 * k + 1];
            }
            char text[160];
            if (placed)
                std::snprintf(text, sizeof text, " %d:%d(text %ld %ld moved %.3f,%.3f,%.3f)", pLayer[s]->iNum, i,
                              drawing.left + h / 4, drawing.top + v / 4, d.flTextOffset[0], d.flTextOffset[1],
                              d.flTextOffset[2]);
            else
                std::snprintf(text, sizeof text, " %d:%d(text - moved %.3f,%.3f,%.3f)", pLayer[s]->iNum, i,
                              d.flTextOffset[0], d.flTextOffset[1], d.flTextOffset[2]);
            dims += text;
        }
    }
    if (dims != lastDims) plat::LogLine(lastDims = dims);
    // Where each layer's icon is while the layer window is shown.
    static std::string lastIcons;
    std::string icons = "test-hook layericons:";
    if (hwndLayer && plat::IsWindowVisible(hwndLayer)) {
        const plat::Rect c = plat::GetWindowContentBounds(hwndLayer);
        for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
            if (const LAYER* l = pLayer[i]) {
                LAYERRECT r;
                LAY_IconGetRect(l, &r);
                icons += " " + std::to_string(l->iNum) + "@" + std::to_string(c.left + (r.left + r.right) / 2) + "," +
                         std::to_string(c.top + (r.top + r.bottom) / 2);
            }
    }
    if (icons != lastIcons) plat::LogLine(lastIcons = icons);
    const std::string prompt = std::string("test-hook prompt: ") + (hStatusBar ? hStatusBar->pane[3].szText : "");
    if (prompt != lastPrompt) plat::LogLine(lastPrompt = prompt);
    // The selected nodes of every user layer, as layer number:node index, in the order of each layer's selection.
    static std::string lastPicked;
    std::string picked = "test-hook nodesel:";
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        for (int i = 0; pLayer[s] && i < pLayer[s]->selNode.iNb; ++i)
            picked += " " + std::to_string(pLayer[s]->iNum) + ":" + std::to_string(pLayer[s]->selNode.pList[i]);
    if (picked != lastPicked) plat::LogLine(lastPicked = picked);
}

void startJob(plat::TimerRef t, void* user) {
    startViewLog(t, user);
    plat::InstallTimer(0.2, 0.2, &logJob, nullptr);
}

}  // namespace

extern "C" void vornik_testhook_start() {
    const char* hook = std::getenv("VORNIK_TEST_HOOK");
    if (!hook) return;
    plat::InstallTimer(0.5, 0.5, &logMenuBarWhenChanged, nullptr);
    plat::InstallTimer(0.5, 0.1, &logStatusWhenChanged, nullptr);
    plat::InstallTimer(0.5, 0.1, &logHelpPreviewWhenChanged, nullptr);
    plat::InstallTimer(0.5, 0.1, &logPickerWhenShown, nullptr);
    plat::InstallTimer(0.5, 0.1, &logHelpTagWhenChanged, nullptr);
    plat::SetMenuShownObserver(logShownMenu);
    plat::SetModalWindowObserver(logModalWindow);
    // "menus": nothing more than the menus' log, ready once the menu bar is shown.
    if (std::strcmp(hook, "menus") == 0)
        plat::InstallTimer(1.0, 0, [](plat::TimerRef, void*) { plat::LogLine("test-hook ready"); }, nullptr);
    // "lights": the menus' log and what the light sources dialog and bar show.
    if (std::strcmp(hook, "lights") == 0) {
        plat::InstallTimer(1.0, 0, [](plat::TimerRef, void*) { plat::LogLine("test-hook ready"); }, nullptr);
        plat::InstallTimer(1.0, 0.2, &logLightsDialogWhenChanged, nullptr);
        plat::InstallTimer(1.0, 0.2, &logLightsBarWhenChanged, nullptr);
    }
    if (std::strcmp(hook, "layers") == 0) plat::InstallTimer(1.0, 0, &watchLayers, nullptr);
    if (std::strcmp(hook, "document") == 0) plat::InstallTimer(1.0, 0, &startDocument, nullptr);
    g_dimPalette = std::strcmp(hook, "dimension-palette") == 0;
    // "dimension-tool": the document's log, and the dimensions of the current layer; "dimension-palette" with the
    // palette's log.
    if (std::strcmp(hook, "dimension-tool") == 0 || g_dimPalette) {
        plat::InstallTimer(1.0, 0, &startDocument, nullptr);
        plat::InstallTimer(0.2, 0.2, &logDimensionsWhenChanged, nullptr);
    }
    if (g_dimPalette) plat::InstallTimer(0.2, 0.2, &logPaletteWhenChanged, nullptr);
    g_menuWalk = std::strcmp(hook, "menu-walk") == 0;
    g_sculptTools = std::strcmp(hook, "sculpt-tools") == 0;
    g_tools = g_menuWalk || g_sculptTools || std::strcmp(hook, "tools") == 0;
    if (g_tools) plat::InstallTimer(1.0, 0, &startTools, nullptr);
    if (std::strcmp(hook, "view-log") == 0) plat::InstallTimer(1.0, 0, &startViewLog, nullptr);
    if (std::strcmp(hook, "combos") == 0) plat::InstallTimer(1.0, 0, &startCombos, nullptr);
    if (std::strcmp(hook, "view-log") == 0) plat::InstallTimer(1.0, 0.1, &logSunWhenChanged, nullptr);
    // Every hook: the print preview's paper, which its title no longer carries.
    plat::InstallTimer(1.0, 0.1, &logPreviewPagesWhenChanged, nullptr);
    if (std::strcmp(hook, "layer-window") == 0) plat::InstallTimer(1.0, 0, &startLayerWindow, nullptr);
    if (std::strcmp(hook, "layer-info") == 0) plat::InstallTimer(1.0, 0, &startLayerInfo, nullptr);
    // "image-pool": the pool's lines with the object manager's (its texture well takes the pool's pictures).
    if (std::strcmp(hook, "image-pool") == 0) {
        plat::InstallTimer(1.0, 0, &startImagePool, nullptr);
        plat::InstallTimer(1.0, 0.3, &logObjectManager, nullptr);
    }
    if (std::strcmp(hook, "desk-objects") == 0) plat::InstallTimer(1.0, 0, &startDeskObjects, nullptr);
    if (std::strcmp(hook, "library-drags") == 0) plat::InstallTimer(1.0, 0, &startLibraryDrags, nullptr);
    if (std::strcmp(hook, "selection-drag") == 0) plat::InstallTimer(1.0, 0, &startSelectionDrag, nullptr);
    if (std::strcmp(hook, "pov-list") == 0) plat::InstallTimer(1.0, 0.3, &logPovListWhenChanged, nullptr);
    if (std::strcmp(hook, "layout") == 0) plat::InstallTimer(1.0, 0, &startLayoutLog, nullptr);
    if (std::strcmp(hook, "job") == 0) plat::InstallTimer(1.0, 0, &startJob, nullptr);
    if (std::strcmp(hook, "accelerators") == 0) plat::InstallTimer(1.0, 0.2, &acceleratorStep, nullptr);
    if (std::strcmp(hook, "paper") == 0) plat::InstallTimer(1.0, 0, &startPaper, nullptr);
    if (std::strcmp(hook, "paper-combos") == 0) plat::InstallTimer(1.0, 0, &startPaper, nullptr);
    if (std::strcmp(hook, "object-manager") == 0) plat::InstallTimer(1.0, 0, &startObjectManager, nullptr);
    // "object-texture": the object manager's boxes with the image pool's lines.
    if (std::strcmp(hook, "object-texture") == 0) {
        plat::InstallTimer(1.0, 0, &startObjectManager, nullptr);
        plat::InstallTimer(1.2, 0, &startImagePool, nullptr);
    }
    if (std::strcmp(hook, "primitives") == 0) plat::InstallTimer(1.0, 0, &startPrimitives, nullptr);
    if (std::strcmp(hook, "sweep-profile") == 0) plat::InstallTimer(1.0, 0, &startSweepProfile, nullptr);
    if (std::strcmp(hook, "assembly") == 0) plat::InstallTimer(1.0, 0, &startAssembly, nullptr);
    if (std::strcmp(hook, "text-outlines") == 0) plat::InstallTimer(0.2, 0.2, &logTextOutlines, nullptr);
    if (std::strcmp(hook, "interface") == 0) plat::InstallTimer(1.0, 0.2, &logInterfaceWhenChanged, nullptr);
    static int custom = 1;
    if (std::strcmp(hook, "toolbar-custom") == 0) plat::InstallTimer(1.0, 0.5, &toolBarStep, &custom);
    if (std::strcmp(hook, "toolbars") == 0) plat::InstallTimer(1.0, 0.5, &toolBarStep, nullptr);
    if (std::strcmp(hook, "toolbar-drag") == 0) plat::InstallTimer(1.0, 0.3, &toolBarDragStep, nullptr);
    if (std::strcmp(hook, "toolbar-report") == 0) plat::InstallTimer(1.0, 0.3, &toolBarDragStep, nullptr);
    g_barsToo = std::strcmp(hook, "bars") == 0;
    if (g_barsToo) plat::InstallTimer(1.0, 0.3, &toolBarDragStep, nullptr);
}

// ---- Watches a session asks for by the words of VORNIK_TEST_WATCH, with any hook: "tree" the object manager's
// rows (their object's name and the middle of the row on the screen), "facing" the current layer's facets by the
// turn of their corners on the screen (+ counterclockwise, - clockwise, . not drawn), whenever they change.
namespace {

// "layer-parts": one line per user layer, whenever one changes: "test-hook parts NUM NAME: nodes N vectors V facets F
// dims D objects O sum X Y Z styles S,… colours C,… selected K dims-tied 0|1 objects NAME/instance/block-known/tied,…",
// the sum of the nodes' coordinates, the layer's distinct line styles and facet colours (sorted), whether every
// dimension and object names nodes of the layer, and for every object whether it is an instance and whether the
// desk holds the block that its name comes from; then, for a layer with dimensions, "test-hook dimnodes NUM: sum X Y
// Z", the sum of the coordinates of the nodes that its dimensions name.
void logLayerParts() {
    static std::string last;
    std::string now;
    const std::vector<std::string> blocks = BLOCKS_Names();
    for (const LAYER* l : LAY_UserLayers()) {
        double sx = 0, sy = 0, sz = 0;
        for (int i = 0; i < l->iNbNode; ++i) sx += l->pNode[i].x, sy += l->pNode[i].y, sz += l->pNode[i].z;
        std::vector<uint32_t> styles;
        for (int i = 0; i < l->iNbVector; ++i) styles.push_back(l->pVector[i].dwStyle & ~uint32_t(VEC_FLAGGED | VEC_WORKMARK));
        std::vector<int> colours;
        bool facetsTied = true;
        for (int f = 0; f < l->iNbFacet; ++f) {
            colours.push_back(l->pFacet[f].iColor);
            const uint32_t* w = FACET_NodeWords(&l->pFacet[f]);
            for (int k = 0; w && k < FACET_NodeCount(&l->pFacet[f]); ++k)
                facetsTied = facetsTied && int(w[k] & NODEWORD_INDEX) < l->iNbNode;
        }
        std::sort(colours.begin(), colours.end());
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        std::sort(styles.begin(), styles.end());
        styles.erase(std::unique(styles.begin(), styles.end()), styles.end());
        bool dimsTied = true;
        double dimX = 0, dimY = 0, dimZ = 0;
        for (int d = 0; d < l->iNbCotation; ++d)
            for (int k = 0; k < l->pCotation[d].iNbNode; ++k) {
                const int n = l->pCotation[d].piNode ? int(l->pCotation[d].piNode[k] & 0x3FFFFFFF) : -1;
                dimsTied = dimsTied && n >= 0 && n < l->iNbNode;
                if (n >= 0 && n < l->iNbNode) dimX += l->pNode[n].x, dimY += l->pNode[n].y, dimZ += l->pNode[n].z;
            }
        char head[300];
        std::snprintf(head, sizeof head,
                      "test-hook parts %d %s: nodes %d vectors %d facets %d dims %d objects %d sum %.2f %.2f %.2f styles",
                      l->iNum, l->szName, l->iNbNode, l->iNbVector, l->iNbFacet, l->iNbCotation, l->iNbObject, sx + 0.0,
                      sy + 0.0, sz + 0.0);
        std::string line = head;
        char word[40];
        for (size_t k = 0; k < styles.size(); ++k) {
            std::snprintf(word, sizeof word, "%s%x", k ? "," : " ", styles[k]);
            line += word;
        }
        line += " colours";
        for (size_t k = 0; k < colours.size(); ++k) line += (k ? "," : " ") + std::to_string(colours[k]);
        line += " facets-tied " + std::to_string(int(facetsTied)) + " selected " + std::to_string(l->selNode.iNb) +
                " dims-tied " + std::to_string(int(dimsTied)) + " objects";
        for (int i = 0; i < l->iNbObject; ++i) {
            const OBJECT& o = l->pObject[i];
            const std::string name(o.szName, strnlen(o.szName, OBJECT_NAMELEN));
            const std::string block = name.substr(0, name.find('#'));
            bool tied = o.iNbNode > 0 && o.pNodeList;
            for (int k = 0; tied && k < o.iNbNode; ++k) tied = o.pNodeList[k] >= 0 && o.pNodeList[k] < l->iNbNode;
            line += (i ? "," : " ") + name + "/" + std::to_string(int((o.wFlags & OBJ_INSTANCE) != 0)) + "/" +
                    std::to_string(int(std::find(blocks.begin(), blocks.end(), block) != blocks.end())) + "/" +
                    std::to_string(int(tied));
        }
        now += line + "\n";
        if (l->iNbCotation > 0) {
            std::snprintf(head, sizeof head, "test-hook dimnodes %d: sum %.2f %.2f %.2f\n", l->iNum, dimX + 0.0,
                          dimY + 0.0, dimZ + 0.0);
            now += head;
        }
    }
    if (now == last) return;
    last = now;
    if (!now.empty()) now.pop_back();
    plat::LogLine(now.empty() ? "test-hook parts none" : now);
}

void logWatches(plat::TimerRef, void*) {
    const char* words = std::getenv("VORNIK_TEST_WATCH");
    static std::string lastTree, lastFacing;
    if (words && std::strstr(words, "tree")) {
        std::string now;
        if (ObjectManager_IsVisible() && pLayerObjectManager)
            for (uint32_t id : ObjectManager_TreeItems()) {
                const int i = ObjectManager_ItemIndex(id);
                if (i < 0 || i >= pLayerObjectManager->iNbObject) continue;
                const ObjectManagerRowPlace p = ObjectManager_RowPlace(id);
                now += "test-hook treerow " + std::string(pLayerObjectManager->pObject[i].szName) + " " +
                       std::to_string((p.left + p.right) / 2) + " " + std::to_string((p.top + p.bottom) / 2) + "\n";
            }
        if (now != lastTree) {
            lastTree = now;
            if (!now.empty()) now.pop_back();
            plat::LogLine(now.empty() ? "test-hook treerow none" : now);
        }
    }
    if (words && std::strstr(words, "facing") && pLayerCur) {
        const LAYER* l = pLayerCur;
        std::string turns;
        for (int f = 0; f < l->iNbFacet; ++f) {
            const FACET* facet = &l->pFacet[f];
            const uint32_t* w = FACET_NodeWords(facet);
            const int n = FACET_NodeCount(facet);
            double area = 0;
            bool drawn = w && n >= 3;
            for (int k = 0; drawn && k < n; ++k) {
                const uint32_t a = w[k] & NODEWORD_INDEX, b = w[(k + 1) % n] & NODEWORD_INDEX;
                if (int(a) >= l->iNbNode || int(b) >= l->iNbNode) { drawn = false; break; }
                area += double(l->pNode[a].xs) * l->pNode[b].ys - double(l->pNode[b].xs) * l->pNode[a].ys;
            }
            // Screen y grows downward: a positive sum turns clockwise as seen.
            turns += !drawn || area == 0 ? '.' : area < 0 ? '+' : '-';
        }
        const std::string now = "test-hook facing " + (turns.empty() ? std::string("none") : turns);
        if (now != lastFacing) plat::LogLine(lastFacing = now);
    }
    if (words && std::strstr(words, "layer-parts")) logLayerParts();
}

// Installed as the module is loaded, so that it goes with every hook.
const bool g_watchesInstalled = [] {
    if (!std::getenv("VORNIK_TEST_WATCH")) return false;
    plat::InstallTimer(1.0, 0.2, &logWatches, nullptr);
    return true;
}();

}  // namespace
