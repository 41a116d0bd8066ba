/*
 * Draws a paper-space layout on the screen and sends it to a printer, a PDF or an EPS file. Both
 * paths share drawView, which fills a view's frame, clips the document to it and strokes the
 * border. Frame outlines come from the screen coordinates of the draft layer's nodes, so these
 * must be current whenever views are drawn or hit-tested. Layout_DrawPaperSheet, reached through
 * the drawPass hooks, paints the edit layout. Layout_PrintPaperSheet maps the same screen drawing
 * onto printer pages through global scale and pan values, then returns nodes and media resolution
 * to the screen's. EPS output prints a temporary PDF first and converts it.
 */
#include "viewpoints/layoutdraw.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/object.h"
#include "panels/grid.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/pdfdocs.h"
#include "platform/printing.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/pov.h"
#include "viewpoints/printpreview.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

constexpr double kInchPerCm = 0.39370078;

// Falls back to 1 without a point of view or with a scale of zero or less, so the division by
// zoom() when printing stays finite.
double zoom() { return pCurPov && pCurPov->flOrthoScale > 0 ? pCurPov->flOrthoScale : 1.0; }

plat::Colour colourOf(const uint16_t c[3], double alpha) {
    // 1/65535: a 16-bit component of 65535 becomes 1.0 and 0 stays 0.
    const double k = 1.5259021896696422e-05;
    return plat::Colour{c[0] * k, c[1] * k, c[2] * k, alpha};
}

// A model point of the sheet (millimetres, z = 0) on the screen.
plat::PointF project(double x, double y) {
    // The first three floats are the model point going in; the screen x and y are read from the
    // last two.
    float p[5] = {float(x), float(y), 0, 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    return plat::PointF{p[3], p[4]};
}

void appendContour(plat::Context* c, const std::vector<plat::PointF>& pts) {
    // Adds nothing for an empty outline. The caller begins the path, and decides afterwards
    // whether it is filled, stroked or used as a clip.
    if (pts.empty()) return;
    plat::MoveTo(c, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) plat::LineTo(c, pts[i].x, pts[i].y);
    plat::ClosePath(c);
}

plat::RectF boundsOf(const std::vector<plat::PointF>& pts) {
    // No points give a zero rectangle. Screen y grows downward, so top is the smallest y.
    if (pts.empty()) return {};
    plat::RectF r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const plat::PointF& p : pts) {
        r.left = std::min(r.left, p.x), r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y), r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// Whether a point lies inside the closed polygon (non-zero winding).
bool inside(const std::vector<plat::PointF>& pts, double x, double y) {
    // Counts the edges that cross the height of y on one side of the point, +1 for one direction
    // and -1 for the other. For the square (0,0) (10,0) (10,10) (0,10) and the point (5,5), the
    // edge from (10,0) to (10,10) has cross = 50 and adds 1; the edge from (0,10) to (0,0) also
    // has cross = 50, but would need a negative one to count. The sum is 1, so the point is
    // inside.
    int winding = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        const plat::PointF& a = pts[i];
        const plat::PointF& b = pts[(i + 1) % n];
        const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        // One end of the edge is tested with <= and the other with >, so a corner exactly at
        // height y is not counted for both its edges, and horizontal edges never count. An empty
        // polygon contains nothing.
        if (a.y <= y) {
            if (b.y > y && cross > 0) ++winding;
        } else if (b.y <= y && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// Every frame of the view (the clip takes every object of the frame's name).
std::vector<std::vector<plat::PointF>> allContours(const LAYOUT* l, int index) {
    std::vector<std::vector<plat::PointF>> out;
    if (!l || !l->draft || index < 0 || index >= l->iNbView) return out;
    char name[40];
    View_FrameName(l->pView[index].number, name);
    const LAYER* L = l->draft;
    for (int i = 0; i < L->iNbObject; ++i) {
        const OBJECT& o = L->pObject[i];
        // Frames are found by name, ignoring case, and the search goes on after a match, unlike
        // VIEW_GetContour, which stops at the first.
        if (_stricmp(o.szName, name) != 0) continue;
        std::vector<plat::PointF> pts;
        for (int k = 0; k < o.iNbNode; ++k) {
            // The two top bits of a node entry are not part of the index and are masked off; an
            // index beyond the layer's nodes is skipped.
            const int n = o.pNodeList[k] & 0x3fffffff;
            if (n >= 0 && n < L->iNbNode) pts.push_back({L->pNode[n].xs, L->pNode[n].ys});
        }
        out.push_back(std::move(pts));
    }
    return out;
}

// The view's document, placed as the view says: centred on the frame, moved by the pan, scaled and turned.
void drawDocument(plat::Context* c, const LAYOUT* l, VIEW& v, const plat::RectF& box, bool printing) {
    // Screen pixels per centimetre of paper. Sizes and pans are in millimetres, hence the factor
    // 0.1 wherever they meet P.
    const double P = Layout_PixelsPerCm();
    const double xc = (box.left + box.right) / 2, yc = (box.top + box.bottom) / 2;
    double wmm = 0, hmm = 0;
    const bool pdf = v.kind == kViewPdf;
    // The raster of a slow page serves the screen only; a print draws the PDF page itself and so
    // keeps its vectors.
    const bool cached = pdf && v.image && !printing;
    if (pdf && !cached) {
        double wpt = 0, hpt = 0;
        if (!plat::PdfPageMediaBox(v.pdf, v.page, &wpt, &hpt)) return;
        // The media box is in points of 1/72 inch, 25.4 / 72 mm each: a page 595 points wide gives
        // 209.9 mm.
        wmm = wpt * 0.35277777778, hmm = hpt * 0.35277777778;
    } else if (v.image) {
        // A resolution of zero or less counts as 72 dpi. The size is cut to whole millimetres:
        // 1000 pixels at 72 dpi are 352.8 mm and count as 352. A cached PDF page is measured here
        // too, by its pixels.
        const int dh = v.hRes > 0 ? v.hRes : 72, dv = v.vRes > 0 ? v.vRes : 72;
        wmm = std::trunc(plat::PixelMapWidth(v.image) * 25.4 / dh);
        hmm = std::trunc(plat::PixelMapHeight(v.image) * 25.4 / dv);
    } else {
        return;
    }
    // The document's rectangle centred on the frame; the pan, zoom and turn then act about the frame's centre.
    const CGRect frame{box.left, box.top, box.right - box.left, box.bottom - box.top};
    CGRect page{0, 0, wmm * 0.1 * P, hmm * 0.1 * P};
    UTIL_CenterCGRectInCGRect(&frame, &page);
    plat::SaveState(c);
    // The pan comes before the scale, so it stays a distance on the paper at any zoom: a panX of
    // 20 moves the document 2 cm whether v.zoom is 1 or 4.
    plat::Translate(c, xc + P * v.panX * 0.1, yc + P * v.panY * 0.1);  // the pan's y goes down the sheet
    plat::Scale(c, v.zoom, v.zoom);
    // Counter-clockwise on the paper; a view being turned by the mouse shows the turn so far.
    const double turn = printing || !l || !l->pView ? 0 : VIEW_PreviewRotationOf(l, int(&v - l->pView));
    plat::Rotate(c, -(v.rotation + turn));
    // Coordinates relative to the frame's centre, because the translation above has already moved
    // the origin there; without the subtraction the scale and turn would swing the page away from
    // the frame.
    const plat::RectF r{page.x - xc, page.y - yc, page.x - xc + page.width, page.y - yc + page.height};
    if (pdf && !cached) {
        const auto t0 = std::chrono::steady_clock::now();
        plat::DrawPdfPage(c, v.pdf, v.page, r);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // A page slow to draw is shown from a raster from now on.
        if (!printing && took > 0.3) v.image = plat::RenderPdfPage(v.pdf, v.page, 72.0);
    } else {
        plat::DrawPixelMap(c, v.image, r, nullptr, true, v.documentOpacity);
    }
    plat::RestoreState(c);
}

void drawViewName(plat::Context* c, const VIEW& v, const plat::RectF& box) {
    if (!v.nameShown || !v.name[0]) return;
    std::string text = plat::StoredNameToUtf8(v.name);
    // An image shows its pixel size and resolution after the name, as in "plan.png (800 x 600 @ 72
    // dpi)"; a PDF shows its name alone, even when a cached raster stands in for it.
    if (View_IsImageKind(v.kind) && v.image)
        text += " (" + std::to_string(plat::PixelMapWidth(v.image)) + " x " + std::to_string(plat::PixelMapHeight(v.image)) +
                " @ " + std::to_string(int(v.hRes)) + " dpi)";
    else text += " ";
    Layout_DrawHIDDENString(c, text, float((box.left + box.right) / 2), float((box.top + box.bottom) / 2), zoom());
}

// One view: background, document clipped to the frame, border; on screen a view left out of prints is shaded.
void drawView(plat::Context* c, LAYOUT* l, int index, bool printing) {
    VIEW& v = l->pView[index];
    if (printing && v.notPrinted) return;
    std::vector<plat::PointF> pts;
    // A view whose frame object is gone has no outline, so the background, the shade and the
    // border are left out below.
    const bool framed = VIEW_GetContour(l, index, &pts);
    const plat::RectF box = boundsOf(pts);
    plat::SetAntialias(c, true);
    if (framed) {
        plat::SaveState(c);
        plat::BeginPath(c);
        appendContour(c, pts);
        plat::SetFillColour(c, colourOf(v.background, v.backgroundOpacity));
        plat::FillPath(c);
        plat::RestoreState(c);
    }
    // The clip set next lasts until the matching restore. The border is stroked after that, since
    // a stroke straddles the outline and the clip would cut off its outer half.
    plat::SaveState(c);
    for (const auto& contour : allContours(l, index)) {
        plat::BeginPath(c);
        appendContour(c, contour);
        plat::ClipToPath(c);
    }
    if (v.kind == kViewPdf || View_IsImageKind(v.kind)) drawDocument(c, l, v, box, printing);
    // Half-transparent black over the document, still inside the clip, marks on screen a view that
    // prints leave out.
    if (!printing && v.notPrinted && framed) {
        plat::BeginPath(c);
        appendContour(c, pts);
        plat::SetFillColour(c, {0, 0, 0, 0.5});
        plat::FillPath(c);
    }
    drawViewName(c, v, box);
    plat::RestoreState(c);
    if (framed && v.borderDrawn) {
        plat::SaveState(c);
        plat::BeginPath(c);
        appendContour(c, pts);
        plat::SetStrokeColour(c, colourOf(v.border, 1));
        // Hundredths of a millimetre times 0.001 are centimetres: the default width of 10 gives
        // 0.01 cm, or 0.1 mm. The floor of 0.25 keeps a thin border visible when zoomed far out.
        plat::SetLineWidth(c, std::max(0.25, v.borderWidth * 0.001 * Layout_PixelsPerCm()));
        plat::SetLineCap(c, plat::LineCap::Round);
        plat::SetLineJoin(c, plat::LineJoin::Round);
        plat::StrokePath(c);
        plat::RestoreState(c);
    }
}

// The current view's four corner marks: three-quarter discs of 3 mm of paper whose missing quarter lies inside.
void drawCornerMarks(plat::Context* c, const LAYOUT* l, int index) {
    // A negative current view means that none is selected, and no marks are drawn.
    if (index < 0 || index >= l->iNbView) return;
    std::vector<plat::PointF> pts;
    VIEW_GetContour(l, index, &pts);
    const plat::RectF b = boundsOf(pts);
    const double r = Layout_PixelsPerCm() * 0.3;
    const double pi = 3.14159265358979323846;
    struct Corner {
        double x, y, from;
    };
    // Angles measured toward positive y on the screen (y down); the missing quarter points into the box.
    const Corner corners[4] = {{b.left, b.bottom, -pi / 2}, {b.right, b.bottom, pi}, {b.right, b.top, pi / 2},
                               {b.left, b.top, 0}};
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    plat::SetFillColour(c, {0, 0, 1, 0.5});
    for (const Corner& k : corners) {
        plat::BeginPath(c);
        // Starting at the corner point and closing the path gives a pie slice; the arc alone would
        // close along its chord.
        plat::MoveTo(c, k.x, k.y);
        plat::AddArc(c, k.x, k.y, r, k.from, k.from + 1.5 * pi, false);
        plat::ClosePath(c);
        plat::FillPath(c);
    }
    plat::RestoreState(c);
}

std::string companionSubFolder(int selector) {
    FSRef ref{};
    // An empty string stands for a folder that could not be had; callers test for it.
    if (FILE_GetCompanionSubFolderRef(selector, &ref)) return ref.path;
    return std::string();
}

void failure(int status) {
    char text[300];
    std::snprintf(text, sizeof text, "%s: %i", LS(586), status);
    MessageBox(hwndMain, text, LS(7), 161);
}

// The sheet as an EPS file ("name.eps" in EXPORTS, or where the save panel says): printed to a temporary PDF, whose
// pages then become PostScript with their vectors.
// The file a sheet prints to: with `ask` the one the save panel gives (proposing the name in the folder, else in the
// documents folder), otherwise the name in the folder. Empty when cancelled or without a folder.
// The file keeps the kind it is written in: a name typed with another kind's extension (or none) gets its own.
std::string withExtension(std::string path, const char* extension) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash and not as the first
    // letter of the name behind it, so dots in folder names and names like "/x/.plan" are left
    // alone.
    const bool hasOne = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    std::string current = hasOne ? path.substr(dot + 1) : std::string();
    for (char& ch : current) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (current == extension) return path;
    // Only the extensions of the other output kinds are replaced; anything else after a dot
    // belongs to the name. For "eps", "/x/plan.pdf" becomes "/x/plan.eps", "/x/v1.2" becomes
    // "/x/v1.2.eps", and "/x/Plan.EPS" is returned as typed.
    if (current == "pdf" || current == "eps" || current == "ps") path.resize(dot);
    return path + "." + extension;
}

std::string outputFile(const std::string& name, const char* prompt, const char* kind, const char* extension,
                       const std::string& folder, uint8_t ask) {
    // Without a dialog an empty folder gives an empty name, which callers take as a quiet stop,
    // just like a cancelled dialog.
    if (!ask) return folder.empty() ? std::string() : folder + "/" + name;
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = prompt;
    spec.kinds = {{kind, {extension}}};
    spec.proposedName = name;
    spec.directory = folder.empty() ? plat::DocumentsFolder() : folder;
    const plat::FileDialogResult chosen = plat::RunFileDialog(spec);
    return chosen.accepted ? withExtension(chosen.path, extension) : std::string();
}

int printToEps(LAYOUT* l, std::string* path, uint8_t ask) {
    // The target is settled before anything is printed, so cancelling the panel leaves no
    // temporary PDF behind.
    const std::string file = outputFile(Layout_FileSafeName(l->name) + ".eps", "Save the layout as EPS:", "EPS", "eps",
                                        companionSubFolder(15), ask);
    if (file.empty()) return 0;
    std::string pdf;
    if (!Layout_PrintPaperSheet(l, kLayoutToTempPdf, &pdf, 0) || pdf.empty()) return 0;
    const bool ok = plat::ConvertPdfToPostScript(pdf, file);
    // Removed before the result is looked at, so a failed conversion does not leave the temporary
    // file either.
    plat::FileDelete(pdf);
    if (!ok) {
        failure(-30870);
        return 0;
    }
    plat::SetFileTypeCreator(file, plat::FourCC("EPSF"), 0x20202020);
    if (path) *path = file;
    return 1;
}

}  // namespace

void Layout_DrawHIDDENString(plat::Context* c, const std::string& t, float x, float y, double scale) {
    if (!c) return;
    plat::SaveState(c);
    plat::SetFont(c, "Arial", 18);
    plat::SetLineWidth(c, 0.5);
    plat::SetAntialias(c, true);
    plat::SetFillColour(c, {1, 0, 0, 1});
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    // Measured after the font is set and before the scale, so that -w / 2 below is in the same
    // unscaled units. With w = 80 and a scale of 2 the text is 160 wide and starts 80 left of x.
    const double w = plat::MeasureText(c, t).width;
    plat::Translate(c, x, y);
    plat::Scale(c, scale, scale);
    plat::DrawText(c, -w / 2, 0, t);
    plat::RestoreState(c);
}

// Follows the zoom and the current media resolution: at 72 dpi, with a zoom and corrector of 1, a
// centimetre is 28.35 pixels. Printing changes flCurMediaHRes, so a caller must have the
// resolution it means in force.
double Layout_PixelsPerCm() { return flHCorrector * zoom() * (flCurMediaHRes * kInchPerCm); }

bool VIEW_GetContour(const LAYOUT* l, int index, std::vector<plat::PointF>* points) {
    // Cleared before the checks, so a failed call never leaves an older outline in the caller's
    // list. A null list is allowed and only asks whether the frame exists.
    if (points) points->clear();
    if (!l || !l->draft || l->draft->iNbObject == 0 || index < 0 || index >= l->iNbView) return false;
    char name[40];
    View_FrameName(l->pView[index].number, name);
    const LAYER* L = l->draft;
    for (int i = 0; i < L->iNbObject; ++i) {
        const OBJECT& o = L->pObject[i];
        if (_stricmp(o.szName, name) != 0) continue;
        for (int k = 0; points && k < o.iNbNode; ++k) {
            const int n = o.pNodeList[k] & 0x3fffffff;
            if (n >= 0 && n < L->iNbNode) points->push_back({L->pNode[n].xs, L->pNode[n].ys});
        }
        return true;
    }
    return false;
}

int VIEW_MatchBySurface(const LAYOUT* l, int x, int y, int start) {
    if (!l || l->iNbView <= 0) return -1;
    // The search runs from start - 1 down, front to back, as index 0 lies at the back. Passing the
    // view found last therefore finds the next one beneath it; -1 or a number past the end starts
    // at the front.
    if (start == -1 || start > l->iNbView) start = l->iNbView;
    std::vector<plat::PointF> pts;
    for (int i = start - 1; i >= 0; --i)
        if (VIEW_GetContour(l, i, &pts) && inside(pts, x, y)) return i;
    // Nothing lay below start, so the search wraps round to the front. With 4 views and start = 2
    // the order is 1, 0, then 3, 2, 1, 0, and a view lying alone under the point is found again.
    if (start != l->iNbView)
        for (int i = l->iNbView - 1; i >= 0; --i)
            if (VIEW_GetContour(l, i, &pts) && inside(pts, x, y)) return i;
    return -1;
}

int VIEW_MatchByCurrentView(const LAYOUT* l, int x, int y) {
    if (!l || l->iNbView <= 0 || PaperSpace.currentView < 0) return 0;
    std::vector<plat::PointF> pts;
    // Looks at the current view only, even where another view covers it at that point.
    return VIEW_GetContour(l, PaperSpace.currentView, &pts) && inside(pts, x, y) ? 1 : 0;
}

void Layout_InstallDrawing() {
    // The drawing and mouse code reaches paper space only through these pointers, so this must run
    // before a sheet can be shown or its views clicked.
    drawPass.paperSheet = Layout_DrawPaperSheet;
    drawPass.paperViewClick = VIEW_DoubleClick;
    drawPass.paperViewWheel = VIEW_WheelOverCurrentView;
    drawPass.paperViewPick = VIEW_ClickToCurrent;
    drawPass.paperViewHit = VIEW_PointInCurrentView;
    drawPass.paperViewPan = VIEW_PanCurrentView;
    drawPass.paperViewZoomBox = VIEW_ZoomCurrentViewToRect;
}

void Layout_DrawPaperSheet(GrafPtr port) {
    LAYOUT& l = PaperSpace.edit;
    // While the edit layout prints, the global scale and pan belong to the printer page, and the
    // shadow, sheet edge and page grid must not reach the paper.
    if (l.printSession) return;
    const LAYOUT_PAPERSHEET& s = l.sheet;
    double W = 0, S = 0;
    Layout_SheetSize(s, &W, &S);
    // The sheet is centred on the model's origin with y going up: one of 210 by 297 mm runs from
    // (-105, 148.5) at the top left to (105, -148.5).
    const plat::PointF tl = project(-W / 2, S / 2), br = project(W / 2, -S / 2);
    plat::Context* c = BeginPortContext(port);
    if (!c) return;
    const double z = zoom();
    const plat::RectF sheet{tl.x, tl.y, br.x, br.y};
    // The shadow, the white sheet and its edge.
    plat::SetAntialias(c, true);
    plat::SetFillColour(c, {0, 0, 0, 0.35});
    // The offset grows with the zoom so that the shadow keeps its proportion to the sheet. It is
    // filled first, and the white sheet then covers all but its lower and right edges.
    plat::FillRect(c, {sheet.left + 15 * z, sheet.top + 15 * z, sheet.right + 15 * z, sheet.bottom + 15 * z});
    plat::SetFillColour(c, {1, 1, 1, 1});
    plat::FillRect(c, sheet);
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 1);
    plat::StrokeRect(c, sheet);
    // The printable area divided into printer pages.
    const plat::PointF a = project(-W / 2 + s.marginLeft, S / 2 - s.marginTop);
    const plat::PointF b = project(W / 2 - s.marginRight, -S / 2 + s.marginBottom);
    plat::SetAntialias(c, false);
    // At least one page each way, which also keeps the divisions below from dividing by zero.
    const int nx = std::max(1, int(s.pagesX)), ny = std::max(1, int(s.pagesY));
    if (nx == 1 && ny == 1) {
        plat::SetStrokeColour(c, ColourOfRGB(COLOR_LTGRAY));
        plat::StrokeRect(c, {std::round(a.x), std::round(a.y), std::round(b.x), std::round(b.y)});
    } else {
        plat::SetStrokeColour(c, ColourOfRGB(COLOR_GRAY));
        plat::SetFillColour(c, ColourOfRGB(COLOR_GRAY));
        plat::SetFont(c, FontFamilyOfNumber(24), 10);
        // Cells are cut to whole pixels so that they are equal and their lines stay sharp: 500
        // pixels over 3 pages give 166 each, and the grid ends 2 pixels short of the margin.
        const int cw = int((b.x - a.x) / nx), ch = int((b.y - a.y) / ny);
        const double ox = std::round(a.x), oy = std::round(a.y);
        for (int r = 0; r < ny; ++r)
            for (int col = 0; col < nx; ++col) {
                const double left = ox + col * cw, top = oy + r * ch;
                plat::StrokeRect(c, {left, top, left + cw, top + ch});
                char num[16];
                // Pages count from 1 along each row: with 3 columns, the first page of the second
                // row is 4. The print loop numbers them the same way, so these are the numbers to
                // give in the print dialog.
                std::snprintf(num, sizeof num, "%d", col + 1 + nx * r);
                plat::DrawText(c, left + 1, top + 10, num);
            }
    }
    if (bGridVisible && drawPass.grid) drawPass.grid(c, &rectDrawWin, &rectDrawWin);
    // Index 0 is the back view, so ascending order lets later views cover earlier ones; the corner
    // marks follow, on top of them all.
    for (int i = 0; i < l.iNbView; ++i) drawView(c, &l, i, false);
    drawCornerMarks(c, &l, PaperSpace.currentView);
    plat::EndContext(c);
}

int Layout_PrintPaperSheet(LAYOUT* l, int code, std::string* path, uint8_t ask) {
    // The path is filled only on success. It is emptied here so that a cancelled or failed print
    // cannot hand back an older name, and it stays empty when the sheet goes straight to a
    // printer.
    if (path) path->clear();
    if (!l) return 0;
    if (code == kLayoutToEps) return printToEps(l, path, ask);
    if (code != kLayoutToPrinter && code != kLayoutToPreview && code != kLayoutToPdf && code != kLayoutToTempPdf &&
        code != kLayoutToExportsPdf)
        return 0;
    DOCUMENTPRINTDATA& d = l->sheet.print;
    // Has to run before the format is copied; the resolution set on the copy afterwards leaves the
    // layout's own page format alone.
    Print_SetupPageFormat(&d);
    plat::PageFormat format = d.format;
    format.hRes = l->sheet.hRes > 0 ? l->sheet.hRes : 300;
    format.vRes = l->sheet.vRes > 0 ? l->sheet.vRes : 300;
    // A copy as well, so what the user picks in the print dialog holds for this print and is not
    // written back to the layout.
    plat::PrintSettings settings = d.hasSettings ? d.settings : plat::PrintSettings{};
    settings.jobName = plat::StoredFieldToUtf8(l->name);
    const std::string safe = Layout_FileSafeName(l->name);
    std::string file;
    if (code == kLayoutToPrinter) {
        // The page range offered is the whole sheet: 2 pages across and 3 down give 1 to 6.
        settings.minPage = 1, settings.maxPage = std::max(1, l->sheet.pagesX * l->sheet.pagesY);
        settings.firstPage = settings.minPage, settings.lastPage = settings.maxPage;
        if (!plat::RunPrintDialog(&settings, format)) return 0;
        if (settings.destination == plat::PrintDestination::File) file = settings.outputFile;
    } else {
        const bool temp = code == kLayoutToTempPdf || code == kLayoutToPreview;
        const std::string name = temp ? std::string("TempPDF.pdf") : safe + ".pdf";
        std::string folder = companionSubFolder(temp ? 11 : 15);
        // A preview goes to the system's temporary folder even when the companion folder exists; a
        // plain temporary PDF goes there only without one.
        if (code == kLayoutToPreview || (temp && folder.empty())) {
            const char* tmp = std::getenv("TMPDIR");
            folder = tmp && *tmp ? tmp : "/tmp";
        }
        file = outputFile(name, UTIL_MacRomanToUtf8(LS(3893)).c_str(), "PDF", "pdf", folder, ask);
        if (file.empty()) return 0;
        settings.destination = plat::PrintDestination::File;
        settings.outputFile = file;
    }
    char status[64];
    std::snprintf(status, sizeof status, "printing at %.0f dpi", format.hRes);
    SBAR_Action(0x801000, 2, status, 0, &COLOR_TIPYELLOW, 0, nullptr);
    int err = 0;
    plat::PrintJob* job = plat::BeginPrintJob(format, settings, &err);
    // Scale, pan and resolution are still untouched at this point, so there is nothing to put
    // back.
    if (!job) {
        failure(err);
        return 0;
    }
    // Marks the layout as printing; Layout_DrawPaperSheet draws nothing for the edit layout while
    // this is set.
    l->printSession = job;
    double page[4];
    plat::PageFormatPageRect(format, page);
    const int pw = int(page[2] - page[0]), ph = int(page[3] - page[1]);
    const LAYOUT_PAPERSHEET& s = l->sheet;
    double W = 0, S = 0;
    Layout_SheetSize(s, &W, &S);
    // The top left corner of the printable area in screen pixels, taken while the screen's scale
    // and resolution still hold. It becomes the origin of the first page.
    const plat::PointF R = project(-W / 2 + s.marginLeft, S / 2 - s.marginTop);
    const float savedScale = flScale;
    const uint8_t savedAuto = bScaleAuto;
    flScale = float(1.0 / zoom());
    // Undoes the screen's zoom and goes from screen to printer resolution. With a zoom of 2, a
    // corrector of 1, a 72 dpi screen and 300 dpi output it is 0.5 * 300 / 72 = 2.083; a
    // centimetre of 56.69 pixels becomes 118.1 dots, which is 300 / 2.54.
    flScale_X = float(flScale / flHCorrector * (format.hRes / flScreenHRes));
    flScale_Y = float(flScale / flVCorrector * (format.vRes / flScreenVRes));
    bScaleAuto = 0;
    // Chosen so that R lands on 0: R.x * flScale_X + flPanPrintX = 0, and likewise for y.
    flPanPrintX = float(-R.x * flScale_X), flPanPrintY = float(-R.y * flScale_Y);
    flCenterX = flCenterY = 0;
    const bool geometry = l->draft && l->draft->iNbNode > 0;
    // The nodes' screen coordinates are kept before the first page, because printing the draft
    // layer overwrites them with page coordinates.
    const std::vector<float> kept = Print_KeepScreen();
    flCurMediaHRes = float(format.hRes), flCurMediaVRes = float(format.vRes);
    bool ok = true;
    for (int row = 0; ok && row < std::max(1, s.pagesY); ++row)
        for (int col = 0; ok && col < std::max(1, s.pagesX); ++col) {
            const int n = col + std::max(1, s.pagesX) * row + 1;
            // Only the print dialog offers a page range; the PDF outputs contain all pages of the
            // sheet.
            if (code == kLayoutToPrinter && (n < settings.firstPage || n > settings.lastPage)) continue;
            // Shifts the whole sheet left and up so that this page's part falls at the origin:
            // with pw = 2400 the second column is moved by -2400.
            iPrintPageXCumul = -col * pw, iPrintPageYCumul = -row * ph;
            ok = Print_DrawVectorPage(job, pw, ph, [&](GrafPtr port) {
                // The views: drawn as on the screen, the screen mapped onto this page.
                if (plat::Context* c = BeginPortContext(port)) {
                    plat::Translate(c, iPrintPageXCumul + flPanPrintX, iPrintPageYCumul + flPanPrintY);
                    plat::Scale(c, flScale_X, flScale_Y);
                    const float media = flCurMediaHRes;
                    // Left at 300 dpi, Layout_PixelsPerCm would already answer in printer dots and
                    // the scale above would enlarge documents and borders a second time, by 300 /
                    // 72.
                    flCurMediaHRes = flScreenHRes;  // sizes of the screen drawing, which the mapping scales
                    for (int i = 0; i < l->iNbView; ++i) drawView(c, l, i, true);
                    flCurMediaHRes = media;
                    plat::EndContext(c);
                }
                // The draft layer's own drawing, its nodes put on this page.
                if (geometry) {
                    // Comes after the views, whose frames are read from these same node
                    // coordinates as screen positions.
                    Print_TransformPrintableScreen(flScale_X, iPrintPageXCumul + flPanPrintX, flScale_Y,
                                                   iPrintPageYCumul + flPanPrintY);
                    const MODELRECT P{0, 0, int16_t(ph), int16_t(pw)};
                    // On paper every line is a path of its own width: the pixel passes build wide lines of
                    // one-pixel strokes, hairlines of the printer's dots that a reader shows as a blank page.
                    const uint8_t quartz = bDrawWithQuartz;
                    bDrawWithQuartz = 1;
                    DRAW_Draw(nullptr, port, &P, DRAWF_PRINT, &rectDrawWin);
                    bDrawWithQuartz = quartz;
                    // Needed after each page, not just the last: the next page reads its frames
                    // from the nodes and transforms them again.
                    Print_RestoreScreen(kept);
                }
            });
        }
    iPrintPageXCumul = iPrintPageYCumul = 0;
    flScale_X = 1 / flScale_X, flScale_Y = 1 / flScale_Y;
    flScale = savedScale;
    bScaleAuto = savedAuto;
    // From here Layout_PixelsPerCm measures the screen again, which the redraw at the end relies
    // on.
    flCurMediaHRes = flScreenHRes, flCurMediaVRes = flScreenVRes;
    // The job is ended even when a page failed, and the session is cleared before the failure
    // message, so that a repaint from then on shows the sheet again.
    const bool ended = plat::EndPrintJob(job);
    l->printSession = nullptr;
    if (!ok || !ended) {
        failure(-30870);
        return 0;
    }
    if (path) *path = file;
    // A viewer that does not open only causes a beep; the file has been written, so the print
    // still counts as done.
    if (code == kLayoutToPreview && !plat::ShowInViewer(file)) Sound(1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return 1;
}
