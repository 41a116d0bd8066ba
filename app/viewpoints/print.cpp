/*
 * Sends the current model view to a printer, a PDF file or the desktop's viewer, across one or
 * several sheets. The drawing is not recomputed for paper: the screen points stored in the layers
 * are scaled to page pixels, shifted by one sheet between pages, and copied back when the job
 * ends. Print_Print drives this, taking paper and settings from DocumentPrintData and leaving its
 * mapping in globals (scale, pan, centre, page offset) that the Print_Adjust functions read.
 * Previews can move the same points through Print_TransformPrintableScreen, whose mapping is held
 * apart in screenMap. Points must be kept before they are moved and restored over the same set of
 * printable layers.
 */
#include "viewpoints/print.h"

#include "dimensions/cotdraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "display/capture.h"
#include "display/scene.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "platform/text.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "viewpoints/pov.h"
#include "viewpoints/povrobot.h"
#include "viewpoints/printpreview.h"
#include "windowing/dialog.h"
#include "windowing/gdi.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

DOCUMENTPRINTDATA DocumentPrintData;
// The scale of the last automatic fit in screen terms, that is without the job's resolution.
// Print_InitPrintEngin does not reset it.
float flScaleAuto = 1;
// How far the points have been shifted from the first sheet to the current one, in page pixels.
// Both are zero or negative while pages are drawn: on the second sheet of a row X is minus one
// page width.
int32_t iPrintPageXCumul = 0, iPrintPageYCumul = 0;

namespace {

// A printable layer: in scope, with nodes, not in the hidden display mode.
bool printable(const LAYER* l) { return l && LAY_Ok(l) && l->iNbNode > 0 && (l->wFlags & 0x30) != 0x10; }

// The list is built afresh on every call and ends at iLastLayer, so narrowing the layer range
// changes it. Code that moves points several times has to hold on to one list.
std::vector<LAYER*> printableLayers() {
    std::vector<LAYER*> out;
    for (int s = 0; pLayer && s <= iLastLayer; ++s)
        if (printable(pLayer[s])) out.push_back(pLayer[s]);
    return out;
}

// Applies x' = a x + bx, y' = c y + by to every screen point of the layers (drawn nodes and the clipped
// segments' ends), then recomputes their screen extents.
void transformScreen(const std::vector<LAYER*>& layers, double ax, double bx, double ay, double by) {
    for (LAYER* l : layers) {
        for (int i = 0; i < l->iNbNode; ++i) {
            NODE& n = l->pNode[i];
            if (n.bFlags & 1) continue;
            n.xs = float(ax * n.xs + bx), n.ys = float(ay * n.ys + by);
        }
        // A clipped segment takes five floats: x and y of both ends, then a value that is no
        // coordinate here and stays untouched.
        for (int i = 0; l->pClipSeg && i < l->iNbClipSeg; ++i) {
            float* e = l->pClipSeg + 5 * i;
            e[0] = float(ax * e[0] + bx), e[1] = float(ay * e[1] + by);
            e[2] = float(ax * e[2] + bx), e[3] = float(ay * e[3] + by);
        }
        Model_CalculLayerImageExtrema(l);
    }
}

}  // namespace

namespace {
// The mapping the layers' screen points are under since the last Print_KeepScreen's restore: x' = a x + b.
struct SCREENMAP {
    double ax = 1, bx = 0, ay = 1, by = 0;
};
SCREENMAP screenMap;
}  // namespace

void Print_TransformPrintableScreen(double ax, double bx, double ay, double by) {
    transformScreen(printableLayers(), ax, bx, ay, by);
    // The new step is applied after the old mapping, so the old offset is scaled too. With x' = 2x
    // + 10 in force, a step of 3x + 5 gives 6x + 35. Print_Print moves points through
    // transformScreen directly, so its moves are not recorded here.
    screenMap = {ax * screenMap.ax, ax * screenMap.bx + bx, ay * screenMap.ay, ay * screenMap.by + by};
}

void Print_MapScreenPoint(float* p) {
    if (!p) return;
    p[3] = float(screenMap.ax * p[3] + screenMap.bx);
    p[4] = float(screenMap.ay * p[4] + screenMap.by);
}

// The inverse of Print_MapScreenPoint. An axis whose scale is 0 has no inverse, and its coordinate
// is left as it is.
void Print_MapBackScreenPoint(float* p) {
    if (!p) return;
    if (screenMap.ax != 0) p[3] = float((p[3] - screenMap.bx) / screenMap.ax);
    if (screenMap.ay != 0) p[4] = float((p[4] - screenMap.by) / screenMap.ay);
}

// The copy is a bare run of floats: for each layer two per node, then four per clipped segment, so
// 3 nodes and 2 segments take 14. It has no layer marks, so Print_RestoreScreen can read it back
// only while the printable layers, their order and their counts are unchanged.
std::vector<float> Print_KeepScreen() {
    std::vector<float> kept;
    for (LAYER* l : printableLayers()) {
        for (int i = 0; i < l->iNbNode; ++i) kept.push_back(l->pNode[i].xs), kept.push_back(l->pNode[i].ys);
        for (int i = 0; l->pClipSeg && i < l->iNbClipSeg; ++i) kept.insert(kept.end(), l->pClipSeg + 5 * i, l->pClipSeg + 5 * i + 4);
    }
    return kept;
}

void Print_RestoreScreen(const std::vector<float>& kept) {
    // The points return to their unmapped places, so the recorded mapping must go back to identity
    // with them.
    screenMap = SCREENMAP{};
    size_t at = 0;
    for (LAYER* l : printableLayers()) {
        // The size test stops reading at the end of a copy that is too short; the remaining points
        // then keep their current values.
        for (int i = 0; i < l->iNbNode && at + 2 <= kept.size(); ++i)
            l->pNode[i].xs = kept[at], l->pNode[i].ys = kept[at + 1], at += 2;
        for (int i = 0; l->pClipSeg && i < l->iNbClipSeg && at + 4 <= kept.size(); ++i, at += 4)
            std::copy(kept.begin() + long(at), kept.begin() + long(at) + 4, l->pClipSeg + 5 * i);
        Model_CalculLayerImageExtrema(l);
    }
}

namespace {

void shiftScreen(const std::vector<LAYER*>& layers, double dx, double dy) { transformScreen(layers, 1, dx, 1, dy); }

HWND alertOwner() { return (pCurPov && pCurPov->iWindowMode == 322) ? plat::FrontWindow() : hwndMain; }

void failureAlert(int status) {
    char text[256];
    std::snprintf(text, sizeof text, "%s: %i", LS(586), status);
    MessageBox(alertOwner(), text, LS(7), MB_ONEBUTTON | MB_TINTRED);
}

// A job into a file whose file could not be made or written is told as a file not saved, with the reason (`err`, a
// file error); any other failure as a print that could not be made (`status`).
void jobFailed(const plat::PrintSettings& settings, int err, int status) {
    // Only negative codes other than these two count as file errors. With an output file set, -43
    // is told as a file not saved, while -30870 goes to the general alert with `status`.
    const bool fileError = err < 0 && err != -30870 && err != -30871;
    if (settings.destination == plat::PrintDestination::File && !settings.outputFile.empty() && fileError)
        UTIL_FileNotSaved(settings.outputFile, int16_t(err), true, alertOwner());
    else
        failureAlert(status);
}

// The settings a job without the dialog uses: the stored ones, else new defaults.
void ensureSettings(DOCUMENTPRINTDATA* r) {
    if (!r->hasSettings) {
        r->settings = plat::PrintSettings{};
        r->hasSettings = true;
    }
}

}  // namespace

// The box is left, top, right, bottom and is filled on both paths: when no float extents exist,
// the whole-pixel ones stand in and the result is false. Drawn dimensions can only widen the box
// and do not change the result.
bool Print_GroupScreenBox(double box[4]) {
    float l = 0, t = 0, r = 0, b = 0;
    const bool drawn = Model_CalculGroupImageFloatExtrema(&l, &t, &r, &b);
    if (drawn) {
        box[0] = l, box[1] = t, box[2] = r, box[3] = b;
    } else {
        MODELRECT g{};
        Model_CalculGroupImageExtrema(&g, &rectDrawWin);
        box[0] = g.left, box[1] = g.top, box[2] = g.right, box[3] = g.bottom;
    }
    // The dimensions drawn beside the model are part of what is shown.
    double d[4];
    if (Cotation_DrawnScreenBox(d)) {
        box[0] = std::min(box[0], d[0]), box[1] = std::min(box[1], d[1]);
        box[2] = std::max(box[2], d[2]), box[3] = std::max(box[3], d[3]);
    }
    return drawn;
}

int Print_ReducedResolution(int f) {
    if (f <= 225) return 72;
    int best = 72;
    // The last entry below `f` wins, so the table has to be ascending for this to be the largest.
    // An entry equal to `f` is not taken.
    for (int r : kPrintResolutions)
        if (r < f) best = r;
    return best;
}

int Print_InitPrintEngin() {
    DocumentPrintData = DOCUMENTPRINTDATA{};
    flScale = 1, bScaleAuto = 1, bCenter = 1, bPrintGroup = 1;
    iNbPageX = iNbPageY = 1;
    flPanX = flPanY = 0, flPanPrintX = flPanPrintY = 0, flRatio = 1;
    UTIL_SavPrintPreviewParams(0);
    return 1;
}

// Fills the format only once, so a paper the user chose is kept on later calls. The first printer
// paper with "a4" in its name in any case is preferred, then the printer's first paper, then plain
// "A4". A null record gives -50.
int Print_SetupPageFormat(DOCUMENTPRINTDATA* r) {
    if (!r) return -50;
    if (r->hasFormat) return 0;
    plat::PageFormat f;
    std::vector<std::string> papers = plat::PrinterPapers("");
    std::string chosen;
    for (const std::string& p : papers) {
        std::string lower = p;
        // The cast matters: tolower is undefined for negative values, which bytes above 127 would
        // be where char is signed.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("a4") != std::string::npos) {
            chosen = p;
            break;
        }
    }
    if (chosen.empty() && !papers.empty()) chosen = papers.front();
    if (chosen.empty() || !plat::PageFormatForPaper(chosen, &f)) plat::PageFormatForPaper("A4", &f);
    r->format = f;
    r->hasFormat = true;
    return 0;
}

bool Print_Setup(int disable, int, void*, DOCUMENTPRINTDATA* r) {
    if (!r) return false;
    if (disable == 1) CommonDialog_DialogBox(1);
    bool accepted = false;
    if (Print_SetupPageFormat(r) == 0) {
        // The dialog edits a copy, so cancelling leaves the stored format alone.
        plat::PageFormat f = r->format;
        if (plat::RunPageSetupDialog(&f)) {
            // The resolution belongs to the record, not to the dialog, and is put back over
            // whatever the dialog returned.
            f.hRes = r->hRes, f.vRes = r->vRes;
            r->format = f;
            accepted = true;
        }
    }
    if (disable == 1) CommonDialog_DialogBox(0);
    return accepted;
}

bool Print_Dialog(const char* jobName, DOCUMENTPRINTDATA* r) {
    if (!r || Print_SetupPageFormat(r) != 0) return false;
    ensureSettings(r);
    plat::PrintSettings s = r->settings;
    s.jobName = jobName ? jobName : "";
    // The dialog opens with the whole range selected, so a range typed for an earlier job does not
    // carry over. The record takes the new range and settings only when the dialog is accepted.
    s.minPage = r->minPage, s.maxPage = r->maxPage;
    s.firstPage = r->minPage, s.lastPage = r->maxPage;
    if (!plat::RunPrintDialog(&s, r->format)) return false;
    r->firstPage = s.firstPage, r->lastPage = s.lastPage;
    r->settings = s;
    return true;
}

// `draw` runs a second time, into a pixel world, when printed pages are being observed, so it must
// give the same drawing twice and must not move anything. The page is closed again if no port can
// be made for it.
bool Print_DrawVectorPage(plat::PrintJob* job, int w, int h, const std::function<void(GrafPtr)>& draw) {
    if (!plat::BeginVectorPage(job, w, h)) return false;
    GrafPtr port = NewPagePort(job, w, h);
    if (!port) {
        plat::EndVectorPage(job);
        return false;
    }
    if (plat::Context* cx = BeginPortContext(port)) {
        plat::ClearRect(cx, {0, 0, double(w), double(h)});
        plat::EndContext(cx);
    }
    draw(port);
    DisposePagePort(port);
    const bool ended = plat::EndVectorPage(job);
    // Whoever watches the pages sees the same drawing in pixels.
    if (ended && plat::PrintPagesObserved()) {
        // Rect takes top, left, bottom, right in 16 bits, hence the height before the width.
        if (GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(h), int16_t(w)})) {
            draw(world);
            plat::ObservePrintedPage(GetGWorldPixMap(world));
            DisposeGWorld(world);
        }
    }
    return ended;
}

// With `dialog` 1 the user's settings decide and `kind` is ignored. Otherwise 0 prints with the
// stored settings, 1 makes a temporary PDF for the viewer, 2 writes a PDF file, and 3 makes a
// robot first and then goes on as 2. False covers cancelling as well as failure.
bool Print_Print(int dialog, int kind, const std::string& target) {
    std::vector<LAYER*> layers = printableLayers();
    if (layers.empty()) return false;
    DOCUMENTPRINTDATA& d = DocumentPrintData;
    bool ranged = false;
    plat::PrintSettings settings;
    std::string viewerFile;
    if (dialog == 1) {
        d.minPage = 1;
        d.maxPage = std::max(1, int(iNbPageX * iNbPageY));
        CommonDialog_DialogBox(1);
        // The job is named after the document.
        const std::string path = szCurFileName;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken.
        const std::string job = plat::PathDisplayText(path.substr(path.rfind('/') + 1));  // the name as written
        const bool accepted = Print_Dialog(job.empty() ? "Vornik" : job.c_str(), &d);
        CommonDialog_DialogBox(0);
        if (!accepted) return false;
        // On 2 by 3 sheets maxPage is 6: a range of 1 to 6 prints unfiltered, 2 to 4 sets the
        // filter. Without the dialog the filter stays off, so a range left in the record has no
        // effect.
        ranged = d.firstPage != 1 || d.lastPage < d.maxPage;
        settings = d.settings;
    } else {
        Print_SetupPageFormat(&d);
        ensureSettings(&d);
        settings = d.settings;
        std::string robotPdf;
        if (kind == 3) {
            // A robot of the model's view and its PDF: named, made, saved beside the document, then printed as
            // the PDF file the robot gave.
            char name[40] = {0};
            if (!POVROBOT_GetName(name, 1)) return false;
            uint8_t* robot = POVROBOT_CreateWithCurPovAndDraftingData(name);
            if (!robot) return false;
            FSRef pdf{};
            // Saving may move the block, so it takes the address of `robot`, and no other copy of
            // the pointer may be used afterwards.
            const int saved = POVROBOT_SaveAs(&robot, name, 1, &pdf, 0);
            AllocPtr2_(&robot, 0, 0);
            if (!saved) return false;
            robotPdf = pdf.path;
            kind = 2;
        }
        // A separate test rather than an else, because kind 3 has just become 2. The robot's PDF
        // path goes before `target`, and the save dialog appears only when both are empty.
        if (kind == 2) {
            std::string path = robotPdf.empty() ? target : robotPdf;
            if (path.empty()) {
                plat::FileDialogSpec spec;
                spec.save = true;
                spec.prompt = LS(706);
                spec.kinds = {{"PDF", {"pdf"}}};
                spec.proposedName = "MyViewPDF.pdf";
                spec.directory = plat::DocumentsFolder();
                plat::FileDialogResult chosen = plat::RunFileDialog(spec);
                if (!chosen.accepted || chosen.path.empty()) return false;
                path = chosen.path;
            }
            // Only the local copy is changed, so the file destination does not stay in
            // DocumentPrintData for the next job.
            settings.destination = plat::PrintDestination::File;
            settings.outputFile = path;
        } else if (kind == 1) {
            // The system's preview: a PDF of the job in a new temporary file, opened in the desktop's viewer
            // once complete. The file stays for the viewer, which reads it after the job.
            std::string dirName = std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
            std::string name = dirName + "/vornik-preview-XXXXXX.pdf";
            // The 4 is the length of ".pdf", which has to stay behind the replaced X's. The call
            // writes the unique name into `name` and creates the file; the descriptor is closed
            // because the job is given the path.
            const int fd = mkstemps(name.data(), 4);
            if (fd < 0) {
                failureAlert(-43);
                return false;
            }
            close(fd);
            viewerFile = name;
            settings.destination = plat::PrintDestination::File;
            settings.outputFile = name;
        } else if (kind != 0) {
            return false;
        }
    }
    plat::PageFormat format = d.format;
    format.hRes = d.hRes, format.vRes = d.vRes;
    char status[64];
    std::snprintf(status, sizeof status, "printing at %.0f dpi", d.hRes);
    SBAR_Action(0x800000, 2, status, 0, &COLOR_TIPYELLOW, 0, nullptr);
    int code = 0;
    plat::PrintJob* job = plat::BeginPrintJob(format, settings, &code);
    if (!job) {
        jobFailed(settings, code, code);
        return false;
    }
    // Page geometry at the job's resolution, reduced when a side would not fit the drawing's 16-bit rectangles.
    double page[4];
    plat::PageFormatPageRect(format, page);
    int w = int(page[2] - page[0]), h = int(page[3] - page[1]);
    int hres = int(format.hRes), vres = int(format.vRes);
    const int totalW = w * iNbPageX, totalH = h * iNbPageY;
    if (w > 32767 || h > 32767) {
        // The highest resolution at which the longer side still fits: 50000 pixels at 1200 dpi
        // give 786, and Print_ReducedResolution then picks a step below that.
        const int f = int(float(hres) * 32767.0f / float(std::max(w, h)));
        const int reduced = Print_ReducedResolution(f);
        // Multiplying first is needed in integers, since reduced / hres alone would be cut to 0.
        w = w * reduced / hres, h = h * reduced / vres;
        hres = vres = reduced;
    }
    // The display engine's 3D view is a picture, not a drawing of the layers: the page gets that picture as the
    // window shows it, fitted into the page and centred; without a picture the user is told why nothing printed.
    if (pCurPov && pCurPov->iRenderType == 11) {
        float pictureH = 72, pictureV = 72;
        plat::PixelMap* picture = !hwndDraw ? nullptr
                                  : bTavrelSwapBuffers ? Tavrel_CreateCGImage(hwndDraw, &pictureH, &pictureV)
                                                       : Tavrel_CaptureCompositedInCGImage(hwndDraw, &pictureH, &pictureV);
        bool drawn = false;
        if (picture) {
            const double pw = std::max(1, plat::PixelMapWidth(picture)), ph = std::max(1, plat::PixelMapHeight(picture));
            // The smaller ratio keeps the whole picture on the page with its proportions. A
            // picture of 800 by 600 on a page of 2000 by 3000 gets min(2.375, 4.75), so it is
            // drawn 1900 by 1425 with its corner at 50, 787.5. It takes a single page whatever the
            // sheet counts are.
            const double k = std::min(w * 0.95 / pw, h * 0.95 / ph);
            const plat::RectF place{(w - pw * k) / 2, (h - ph * k) / 2, (w + pw * k) / 2, (h + ph * k) / 2};
            drawn = Print_DrawVectorPage(job, w, h, [&](GrafPtr port) {
                if (plat::Context* c = BeginPortContext(port)) {
                    plat::DrawPixelMap(c, picture, place, nullptr, true, 1.0);
                    plat::EndContext(c);
                }
            });
            // Not before the page is finished, as the drawing callback may run twice. From here on
            // the pointer only tells whether there was a picture.
            plat::DisposePixelMap(picture);
        }
        int16_t written = plat::kErrNone;
        // The job has been begun, so it is ended even when there was nothing to draw.
        const bool ended = plat::EndPrintJob(job, &written);
        if (!picture)
            MessageBox(nullptr, "The picture of the 3D view could not be read from the window. Show the view in 2D "
                                "(Render menu) to print its drawing.", "The 3D view was not printed.", MB_ONEBUTTON);
        else if (!ended)
            jobFailed(settings, written, -30870);
        else if (!drawn)
            failureAlert(-30870);
        if (drawn && ended && !viewerFile.empty() && !plat::ShowInViewer(viewerFile)) Sound(1);
        return drawn && ended;
    }
    const MODELRECT P{0, 0, int16_t(h), int16_t(w)};
    // The window's pan is in screen pixels and becomes page pixels: 36 at 72 dpi is 300 on a 600
    // dpi page when flRatio is 1.
    flPanPrintX = float(flPanX * hres * flRatio / flScreenHRes);
    flPanPrintY = float(flPanY * vres * flRatio / flScreenVRes);
    double g[4];
    Print_GroupScreenBox(g);
    if (bScaleAuto != 1 && flScale > 0) {
        // A fixed scale is corrected for each axis and then raised to the job's resolution: 0.5
        // with a corrector of 1 becomes about 4.17 at 600 dpi over a 72 dpi screen.
        flScale_X = float(flScale / flHCorrector * hres / flScreenHRes);
        flScale_Y = float(flScale / flVCorrector * vres / flScreenVRes);
    } else {
        // At least 1, so that an empty or flat drawing does not divide by zero.
        const double gh = std::max(1.0, g[3] - g[1]), gw = std::max(1.0, g[2] - g[0]);
        // The tighter direction decides and five percent stays free. A box 1000 wide and 500 high
        // on 2000 by 3000 gives min(5.7, 1.9), so 1.9.
        const double s = std::min(totalH * 0.95 / gh, totalW * 0.95 / gw);
        flScale_X = flScale_Y = float(s);
        // The resolution is taken out again for Print_GetScale: 1.9 at 600 dpi over a 72 dpi
        // screen is 0.228.
        flScaleAuto = float(s * flScreenHRes / hres);
    }
    if (bCenter == 1) {
        // Puts the middle of the box on the middle of the sheets. For a box from 100 to 1100 at
        // scale 1.9 on 2000 pixels the offset is 1000 - 1140 = -140, so the edges land at 50 and
        // 1950.
        flCenterX = float(totalW * 0.5 - flScale_X * 0.5 * (g[0] + g[2]));
        flCenterY = float(totalH * 0.5 - flScale_Y * 0.5 * (g[1] + g[3]));
    } else if (bScaleAuto) {
        // Adding flScale_X * g[0] leaves g[0] * hres / flScreenHRes: the left edge keeps its
        // distance from the origin in inches, whatever the scale. The top edge does the same
        // below.
        flCenterX = float((hres / flScreenHRes - flScale_X) * g[0]);
        flCenterY = float((vres / flScreenVRes - flScale_Y) * g[1]);
    } else {
        flCenterX = flCenterY = 0;
    }
    // Taken before the points move and before the layer range is narrowed; the restore at the end
    // depends on both.
    const std::vector<float> screen = Print_KeepScreen();
    transformScreen(layers, flScale_X, flPanPrintX + flCenterX, flScale_Y, flPanPrintY + flCenterY);
    flCurMediaHRes = float(hres), flCurMediaVRes = float(vres);

    // One pass with every layer, or in wireframe one pass a layer when the layers print apart.
    const int savedFirst = iFirstLayer, savedLast = iLastLayer;
    std::vector<int> passes;
    if (bPrintGroup == 0 && pCurPov && pCurPov->iRenderType == 0) {
        for (int s = 0; s <= iLastLayer; ++s)
            if (printable(pLayer[s])) passes.push_back(s);
    } else {
        // -1 leaves the layer range as it is, so all layers are drawn together.
        passes.push_back(-1);
    }
    bool ok = true;
    for (int slot : passes) {
        if (!ok) break;
        // Narrows only what is drawn. The shifts below go on using `layers`, so all layers move
        // together and the next pass starts from the same place.
        if (slot >= 0) iFirstLayer = iLastLayer = slot;
        iPrintPageXCumul = iPrintPageYCumul = 0;
        for (int r = 0; r < iNbPageY && ok; ++r) {
            for (int c = 0; c < iNbPageX && ok; ++c) {
                // Pages count from 1 along the rows: with 3 across, the first sheet of the second
                // row is 4. The count starts again for each pass, so a chosen range applies to
                // each layer printed apart.
                const int n = c + iNbPageX * r + 1;
                if (!ranged || (n >= d.firstPage && n <= d.lastPage)) {
                    ok = Print_DrawVectorPage(job, w, h, [&](GrafPtr port) {
                        DRAW_Draw(nullptr, port, &P, DRAWF_PRINT, &rectDrawWin);
                    });
                }
                if (!ok) break;
                // The shift also happens after a page outside the range, otherwise later sheets
                // would show the wrong part of the drawing.
                if (c + 1 < iNbPageX) {
                    iPrintPageXCumul -= w;
                    shiftScreen(layers, -w, 0);
                }
            }
            if (ok && r + 1 < iNbPageY) {
                // Back to the first column and down one row. With 3 by 2 sheets of 1000 by 1500
                // the offsets run 0, -1000, -2000, then 0, -1500, and end at -2000, -1500.
                iPrintPageXCumul += (iNbPageX - 1) * w;
                iPrintPageYCumul -= h;
                shiftScreen(layers, (iNbPageX - 1) * w, -h);
            }
        }
        // Back to the place of the first page.
        shiftScreen(layers, -iPrintPageXCumul, -iPrintPageYCumul);
        iPrintPageXCumul = iPrintPageYCumul = 0;
        // This has to precede Print_RestoreScreen, which finds its layers through iLastLayer and
        // would otherwise read the copy against a shorter list.
        iFirstLayer = savedFirst, iLastLayer = savedLast;
    }
    // The screen points as they were, exactly: the inverse transform in floats would leave them a little off,
    // and the whole-pixel extents of the drawing (which place the next job or preview) with them.
    flScale_X = 1 / flScale_X, flScale_Y = 1 / flScale_Y;
    Print_RestoreScreen(screen);
    flCurMediaHRes = flScreenHRes, flCurMediaVRes = flScreenVRes;
    iPrintPageXCumul = iPrintPageYCumul = 0;
    int16_t written = plat::kErrNone;
    const bool ended = plat::EndPrintJob(job, &written);
    if (ok && !ended) jobFailed(settings, written, -30870);
    // The viewer is opened only now because the PDF is complete once the job has ended. If it does
    // not open there is a sound, but the job still counts as done.
    if (ok && ended && !viewerFile.empty() && !plat::ShowInViewer(viewerFile)) Sound(1);
    return ok && ended;
}

// Gives a single point, with x in p[3] and y in p[4], the mapping the layers' points have on the
// current sheet, for points that transformScreen did not move.
void Print_AdjustNodeScreenCoord(float* p) {
    if (!p) return;
    p[3] = float(iPrintPageXCumul + (flScale_X * p[3] + flPanPrintX + flCenterX));
    p[4] = float(iPrintPageYCumul + (flScale_Y * p[4] + flPanPrintY + flCenterY));
}

// Undoes Print_AdjustNodeScreenCoord. With scale 2, pan 10, centre 5 and page offset -100, x = 50
// goes to 15, and (15 - 10 - 5 + 100) / 2 is 50 again. A zero scale leaves that coordinate alone.
void Print_AdjustBackNodeScreenCoord(float* p) {
    if (!p) return;
    if (flScale_X != 0) p[3] = (p[3] - flPanPrintX - flCenterX - float(iPrintPageXCumul)) / flScale_X;
    if (flScale_Y != 0) p[4] = (p[4] - flPanPrintY - flCenterY - float(iPrintPageYCumul)) / flScale_Y;
}

// These are lengths, not positions, so they are scaled without pan, centre or page offset. Either
// pointer may be null.
void Print_AdjustFLEXTENSION(float* extent, float* second) {
    if (extent) *extent *= flScale_X;
    if (second) *second *= flScale_X;
}

// The scale without the job's resolution: the last fit in automatic mode, else the fixed scale
// over the horizontal corrector, so 0.5 over 1.25 gives 0.4. A scale or corrector that cannot be
// used falls back to the last fit.
float Print_GetScale() {
    if (bScaleAuto == 1) return flScaleAuto;
    if (flScale > 0 && flHCorrector != 0) return flScale / flHCorrector;
    return flScaleAuto;
}
