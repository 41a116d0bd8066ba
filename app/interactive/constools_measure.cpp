// Measures of picked points, vectors and objects (status bar, clipboard, notebook, the measure variables), the grid
// move, and working planes and projections from picked points.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "drawing/drawwin.h"
#include "drawing/grids.h"
#include "drawing/overlay.h"
#include "interactive/constools.h"
#include "interactive/constools_common.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "panels/notebook.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/seltransform.h"
#include "windowing/clipboard.h"
#include "windowing/gdi.h"
#include "windowing/statusbar.h"
#include "shell/command.h"

using namespace constools;

namespace {

// Computes distances, angles and object volumes and publishes them as text, and moves the grid.
// Distance and angle work on the picks from index 0, store their values in the measure variables,
// draw a label in the overlay and pass one line to report(). The volume action finds its object
// through Object_Locate instead, and under one command also builds a cube of equal volume in the
// current layer. This string keeps the last reported line, with its line feed, for
// ConsTools_LastMeasureText.
std::string g_lastReport;

// Gives an empty string when metric display is off or the code is outside 0 to 13, so the unit
// table is not indexed out of range.
const char* unitName() { return bMetricDisplay && iWorldUnitCode >= 0 && iWorldUnitCode < 14 ? szWorldUnit[iWorldUnitCode] : ""; }

std::string number(double v) { return FloatToString(float(v), 1, iNbDecimales); }

// A result: status-bar pane 2 on tip yellow, the clipboard (with a line feed) and the notebook.
void report(const std::string& line)
{
    SBAR_Action(0x800, 2, nullptr, 0, &COLOR_BLACK, 0, nullptr);
    SBAR_Action(0x801000, 2, line.c_str(), 0, &COLOR_TIPYELLOW, 0, nullptr);
    g_lastReport = line + "\n";
    PutStringToScrap(g_lastReport.c_str());
    NoteBook_DisplayText(NoteBook.hwndBar, line.c_str(), 1, 1);
}

// The label of a measure centred at a screen point of the drawing window's overlay.
void label(double sx, double sy, const std::string& text)
{
    if (!hwndDraw)
        return;
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 1);
    if (!c)
        return;
    plat::SetFont(c, "Lucida Grande", 10, true);
    // The box is the text width plus 6, leaving 3 on each side of the text, and is at most 150
    // wide.
    const double w = std::fmin(150.0, plat::MeasureText(c, text).width + 6), h = 14;
    const plat::RectF r{sx - w / 2, sy - h / 2, sx + w / 2, sy + h / 2};
    plat::SetFillColour(c, plat::Colour{1, 1, 1, 0.9});
    plat::FillRect(c, r);
    plat::SetFillColour(c, plat::Colour{0, 0, 0, 1});
    plat::DrawText(c, r.left + 3, r.bottom - 3, text);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 1);
}

}  // namespace

// The pointer refers to the stored string, so it holds only until the next report; copy the text
// to keep it longer. It is empty before the first measure.
const char* ConsTools_LastMeasureText() { return g_lastReport.c_str(); }

// Needs exactly two picks and measures from the first to the second, so swapping them changes the
// sign of the components but not the length.
uint8_t Interactive_MesureDistance(const SCRIPT*)
{
    if (inNbNode != 2 || !pinNode)
        return 0;
    const CLICKNODE &a = pinNode[0], &b = pinNode[1];
    XYZ v{b.x - a.x, b.y - a.y, b.z - a.z};
    const float d = Math_VectorLenght(&v);
    // Slot 0 takes the length; slots 1 to 3 take the X, Y and Z components below.
    Variable_SetMesure(d, 0);
    const int plane = Plane();
    const float* pa = &a.x;
    const float* pb = &b.x;
    // The angle is that of the segment as seen in the view's plane, against the plane's first
    // axis, whereas the length is measured in space.
    double angle = Math_AngleAvecOX(pa[AxisU(plane)], pa[AxisV(plane)], pb[AxisU(plane)], pb[AxisV(plane)]);
    const double pi = 3.1415927;
    // Folds the angle into the range from minus to plus half a turn: 270 degrees is reported as
    // -90.
    if (angle > pi)
        angle -= 2 * pi;
    if (angle < -pi)
        angle += 2 * pi;
    const double degrees = angle * 57.29577951308232;
    Variable_SetAngle(float(degrees));
    flMesureX = v.x, flMesureY = v.y, flMesureZ = v.z;
    Variable_SetMesure(v.x, 1);
    Variable_SetMesure(v.y, 2);
    Variable_SetMesure(v.z, 3);
    label((a.xs + b.xs) / 2, (a.ys + b.ys) / 2, number(d) + " " + unitName());
    char line[600];
    std::snprintf(line, sizeof line, "%s : %s %s ( oX: %s   oY: %s   oZ: %s (%s degs.))", LS(431), number(d).c_str(),
                  unitName(), number(v.x).c_str(), number(v.y).c_str(), number(v.z).c_str(),
                  number(degrees).c_str());
    report(line);
    return 1;
}

// Needs exactly four picks: the angle lies between the vector from pick 0 to 1 and the one from
// pick 2 to 3, which need not share a point.
uint8_t Interactive_MesureAngle(const SCRIPT*)
{
    if (inNbNode != 4 || !pinNode)
        return 1;
    const CLICKNODE* p = pinNode;
    const double theta = Math_AngleDeDeuxVecteurs(p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z,
                                                  p[3].x - p[2].x, p[3].y - p[2].y, p[3].z - p[2].z);
    // Formats radians as degrees (times 180/pi), grads (times 200/pi) and radians: a right angle
    // gives 90, 100 and about 1.57.
    auto text = [](double t) {
        return number(t * 57.29577951308232) + " \u00B0 (" + number(t * 63.661976) + " Gr, " + number(t) + " Rd)";
    };
    const double sx = (p[0].xs + p[1].xs + p[2].xs + p[3].xs) / 4, sy = (p[0].ys + p[1].ys + p[2].ys + p[3].ys) / 4;
    label(sx, sy, text(theta));
    // The second label shows the supplement, 120 degrees for an angle of 60. It is shifted by 16
    // so that the 14-high boxes do not overlap. Only the angle itself is stored and reported.
    label(sx, sy + 16, text(3.1415927 - theta));
    Variable_SetAngle(float(theta * 57.29577951308232));
    char line[600];
    std::snprintf(line, sizeof line, "]%s : %s %s (%s %s, %s %s)[", LS(2), number(theta * 57.29577951308232).c_str(),
                  LS(432), number(theta * 63.661976).c_str(), "Gr", number(theta).c_str(), "Rd");
    report(line);
    return 1;
}

uint8_t Interactive_VolumeGravite(const SCRIPT*)
{
    int slot = -1, index = -1;
    if (!Object_Locate(&slot, &index) || slot < 0 || index < 0 || !pLayer[slot])
        return 0;
    double volume = 0;
    float area = 0, centre[3] = {0, 0, 0};
    MODELEXTREMA extent;
    const int code = Object_GetMeasures(slot, index, &volume, &area, centre, &extent);
    // Each of these three codes shows its own message, and 0 also changes the display setting and
    // posts a follow-up command. Of the rest, only 1 carries on to the results.
    if (code == -2 || code == -1 || code == 0) {
        MessageBox(hwndDraw, LS(code == -2 ? 858 : code == -1 ? 873 : 578), LS(858), 0x8089);
        if (code == 0) {
            iFilairePlusFacet = 4;
            Command_Post(646);
        }
        return 1;
    }
    if (code != 1)
        return 1;
    // The sign of the volume is dropped, because the logarithm below needs a positive value.
    const double v = std::fabs(volume);
    // The cube root of the volume, that is the side of a cube of equal volume: 27 gives 3. Zero is
    // kept apart because it has no logarithm.
    const double e = v > 0 ? std::exp(std::log(v) / 3) : 0;
    char text[512];
    std::snprintf(text, sizeof text, "%s=%s, %s=%s, %s=%s, %s=%s, %s= X=%s, Y=%s, Z=%s", LS(391),
                  pLayer[slot]->pObject[index].szName, LS(434), number(area).c_str(), LS(435), number(v).c_str(),
                  LS(436), number(e).c_str(), LS(437), number(centre[0]).c_str(), number(centre[1]).c_str(),
                  number(centre[2]).c_str());
    report(text);
    // The extra text is for the message box only; the reported line goes out without it.
    std::string shown = std::string(text) + "\n\n" + LS(889);
    if (shown.size() > 511)
        shown.resize(511);
    MessageBox(hwndDraw, shown.c_str(), LS(396), 0x8009);
    if (iCommand == 639 && pLayerCur) {
        // The old selection is emptied first, since the object at the end is made from the
        // selection and should not take in earlier nodes.
        Selection_Free(nullptr);
        Interactive_AddToUndo(pLayerCur);
        Selection_Draw(0);
        // The index of the centre node added next; the eight corners follow it as first + 1 to
        // first + 8.
        const int first = pLayerCur->iNbNode;
        // Corners lie half a side from the centre: a volume of 27 puts them at plus and minus 1.5
        // on each axis.
        const float h = float(e / 2);
        if (!Node_Add2(pLayerCur, centre[0], centre[1], centre[2], nullptr))
            return 0;
        static const int corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        for (const auto& c : corner)
            if (!Node_Add2(pLayerCur, centre[0] + c[0] * h, centre[1] + c[1] * h, centre[2] + c[2] * h, nullptr))
                return 0;
        // Numbered from 1 because offset 0 is the centre node. The first four edges close the
        // lower face, the next four the upper one, and the last four join them.
        static const int edge[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                        {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
        for (const auto& ed : edge)
            Vector_Add(pLayerCur, first + ed[0], first + ed[1], 1, nullptr, 0, 0);
        Object_CreateFromSelection(pLayerCur, LS(171), 1, 0);
        Refresh();
    }
    return 1;
}

// The last pick becomes the grid's centre, depth included. No layer changes, so nothing is
// recorded for undo.
uint8_t Interactive_MoveGrid(const SCRIPT*)
{
    if (inNbNode < 1 || !pinNode)
        return 1;
    const CLICKNODE& p = FromEnd(1);
    DRAW_GridChangeCenter(p.x, p.y, p.z);
    DRAW_ResetMatchSystem();
    return 1;
}
