/*
 * Builds and shows two measurement reports: one for a loop of nodes, one for the summed area of
 * the selected facets. Text building is apart from showing, so the texts can be made without any
 * window, and both reports end in the same routine, which also remembers the last text. Lengths
 * and areas are measured in model units from the nodes' space coordinates; the conversion to feet
 * or inches happens only while the text is made. The overlay drawing alone uses the nodes' screen
 * positions.
 */
#include "modelling/areareport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "modelling/polygon.h"
#include "platform/system.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "windowing/gdi.h"
#include "windowing/msgbox.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

std::string g_last;

// An entry can carry other bits beside the node index, so it is masked before it indexes pNode.
int nodeOf(int32_t entry) { return int(uint32_t(entry) & NODEWORD_INDEX); }

std::string modelUnit() {
    if (iWorldUnitCode < 0 || iWorldUnitCode >= 14) return "";
    const char* name = szWorldUnit[iWorldUnitCode];
    // The length is bounded because a name that fills its array would have no terminator.
    return std::string(name, strnlen(name, sizeof szWorldUnit[0]));
}
// The unit suffix of the loop report: the model unit's name in metric display, else none.
std::string loopSuffix() { return bMetricDisplay ? modelUnit() : ""; }
// The display unit of the area figures: the model unit in metric display, else feet or inches.
std::string displaySuffix() { return bMetricDisplay ? modelUnit() : bFootInchType ? "'" : "\""; }
// Model units to the display unit.
double displayFactor() {
    // The codes must match the suffixes above: 8 goes with the foot mark and 7 with the inch mark.
    const int code = bMetricDisplay ? iWorldUnitCode : bFootInchType ? 8 : 7;
    const float cm = Metrics_CalculCurrentModelUnitToCm(code);
    // Centimetres per model unit over centimetres per display unit. For a model unit of 100 cm
    // shown in feet of 30.48 cm this gives about 3.281. A zero size gives 1, which avoids the
    // division.
    return cm != 0 ? flCurrentModelUnitToCm / cm : 1.0;
}

std::string figure(float value, uint8_t imperial) {
    char text[100];
    // Copied into a local buffer because Math_Adjust999 edits the text in place.
    std::snprintf(text, sizeof text, "%s", FloatToString(value, imperial, iNbDecimales));
    Math_Adjust999(text, 3);
    return text;
}

// Status bar pane 2, the sheet on the drawing window and the clipboard.
void show(const std::string& text) {
    g_last = text;
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 2, text.c_str(), 0, &COLOR_TIPYELLOW, 0, nullptr);
    plat::ClipboardClear();
    plat::ClipboardPutText(text);
    // Comes last, so the status bar and the clipboard already hold the text when the sheet
    // appears.
    MessageBox(hwndDraw, text.c_str(), LS(396), MB_SHEET | 0x8 | MB_ONEBUTTON);
}

// The loop filled in light grey, each side labelled with its length on a white box.
void drawLoop(const LAYER* l, int count, const int32_t* nodes) {
    // Without a window or an overlay context only the drawing is dropped; the caller still shows
    // the text.
    if (!hwndDraw || count < 1) return;
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 1);
    if (!c) return;
    plat::SaveState(c);
    plat::BeginPath(c);
    for (int i = 0; i < count; ++i) {
        const NODE& n = l->pNode[nodeOf(nodes[i])];
        if (i == 0) plat::MoveTo(c, n.xs, n.ys);
        else plat::LineTo(c, n.xs, n.ys);
    }
    plat::ClosePath(c);
    plat::Colour grey = ColourOfRGB(COLOR_LTGRAY);
    grey.a = 0.75;
    plat::SetFillColour(c, grey);
    plat::FillPath(c);
    plat::SetFont(c, "Lucida Grande", 10, true);
    const std::string unit = loopSuffix();
    for (int i = 0; i < count; ++i) {
        // Each side runs from the node before to node i, wrapping round: with 4 nodes the first
        // label belongs to the closing side, 3 to 0. Adding count keeps the remainder from going
        // negative at i = 0.
        const NODE& p = l->pNode[nodeOf(nodes[(i + count - 1) % count])];
        const NODE& q = l->pNode[nodeOf(nodes[i])];
        const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        const std::string label = std::string(FloatToString(std::sqrt(dx * dx + dy * dy + dz * dz), 1, iNbDecimales)) +
                                  " " + unit;
        const plat::TextExtent size = plat::MeasureText(c, label);
        // The extra 6 leaves 3 on either side of the text, which is why it is drawn at box.left +
        // 3. The midpoint is cut to whole pixels.
        const double w = size.width + 6, h = size.ascent + size.descent + 2;
        const double mx = int((p.xs + q.xs) / 2), my = int((p.ys + q.ys) / 2);
        const plat::RectF box{mx - w / 2, my - h / 2, mx + w / 2, my + h / 2};
        plat::SetFillColour(c, plat::Colour{1, 1, 1, 0.9});
        plat::FillRect(c, box);
        plat::SetFillColour(c, plat::Colour{0, 0, 0, 1});
        plat::DrawText(c, box.left + 3, box.bottom - 3, label);
    }
    plat::RestoreState(c);
    // Flushed once, after all labels are drawn and the context's state is restored.
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 1);
}

}  // namespace

std::string AreaReport_LoopText(const LAYER* l, int count, const int32_t* nodes, float area) {
    float alongVectors = 0;
    const float perimeter = Polygon_Perimeter(l, count, nodes, &alongVectors);
    const std::string unit = loopSuffix();
    std::string areaText, areaUnit = unit;
    if (bMetricDisplay) {
        areaText = figure(area, 1);
    } else {
        const double k = displayFactor();
        char text[100];
        // An area takes the length factor twice: with k at 3.281, 2 square model units become
        // about 21.53 square feet.
        std::snprintf(text, sizeof text, "%.*f", iNbDecimales, area * k * k);
        Math_Adjust999(text, 3);
        areaText = text, areaUnit = displaySuffix();
    }
    char text[200];
    // Each figure comes back as its own string that lives until the call ends, so several can
    // stand in one argument list. Text beyond the buffer is cut off.
    std::snprintf(text, sizeof text, "%s %s %s  %s %s %s2\n%s = %s %s\n%s = %s %s ", LS(181), figure(perimeter, 1).c_str(),
                  unit.c_str(), LS(182), areaText.c_str(), areaUnit.c_str(), LS(668), figure(alongVectors, 1).c_str(),
                  unit.c_str(), LS(664), figure(float(Vector_GetLengthOfAllVectorsInSel()), 1).c_str(), unit.c_str());
    return text;
}

std::string AreaReport_FacetText(float total) {
    const double k = displayFactor();
    char text[100];
    // The total is converted here, by the factor squared, before it is formatted; the caller
    // passes square model units.
    std::snprintf(text, sizeof text, "%s : %s  %s2", LS(183), figure(float(k * k * total), 0).c_str(),
                  displaySuffix().c_str());
    return text;
}

void AreaReport_ShowLoop(const LAYER* l, int count, const int32_t* nodes, float area) {
    if (!l || count < 1 || !nodes) return;
    drawLoop(l, count, nodes);
    show(AreaReport_LoopText(l, count, nodes, area));
}

const std::string& AreaReport_Last() { return g_last; }

// Adds facet by facet, so overlapping facets count in full. Stale indices and facets without nodes
// are skipped, and locked layers are included. The zero passed to Polygon_Surface keeps it from
// showing a loop report for each facet.
float Polygon_SurfaceSelection(unsigned char report) {
    float total = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        if (!l || l->selFacet.iNb <= 0 || !l->selFacet.pList) continue;
        for (int k = 0; k < l->selFacet.iNb; ++k) {
            const int f = l->selFacet.pList[k];
            if (f < 0 || f >= l->iNbFacet) continue;
            const FACET& facet = l->pFacet[f];
            const uint32_t* words = FACET_NodeWords(&facet);
            const int n = FACET_NodeCount(&facet);
            if (!words || n < 1) continue;
            total += Polygon_Surface(l, n, reinterpret_cast<const int32_t*>(words), 0);
        }
    }
    if (report == 1) show(AreaReport_FacetText(total));
    return total;
}

namespace {

bool anySelectedNode() {
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->selNode.iNb > 0) return true;
    return false;
}

int32_t facetArea(COMMANDCALL& call) {
    if (Command_Gate(call, anySelectedNode() ? 0 : kCmdDisabled)) return call.state;
    // Outside mode 1 the facets are derived from the selected nodes and freed again after the
    // report. In mode 1 the user's own facet selection is measured and left as it is.
    if (iSelMode != 1) Facet_CreateSelectionWithNodeSelection();
    Polygon_SurfaceSelection(1);
    if (iSelMode != 1) Facet_SelectionFree(nullptr);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void AreaReport_InstallCommands() { Command_SetHandler(481, facetArea); }
