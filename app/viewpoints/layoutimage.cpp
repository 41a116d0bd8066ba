/*
 * Turns a layout sheet into image files in two stages: the sheet is printed to a temporary PDF,
 * then its pages are rendered to pixel maps, encoded and saved. The export asks for the density,
 * then for the file, and prints only after both are accepted. A code that is not in the format
 * table ends it before any dialog. The thumbnail also goes through a PDF but works out its own
 * density from the page size. PDF documents and pixel maps are plain pointers that must be
 * released by hand.
 */
#include "viewpoints/layoutimage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drawing/drawwin.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/images.h"
#include "platform/pdfdocs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

struct IMAGEFORMAT {
    int code;
    const char* encoder;  // the image writer's format
    const char* extension;
    uint32_t fileType;
    const char* kind;     // the save panel's kind
};
const IMAGEFORMAT kFormats[] = {
    {kLayoutImageJpeg, "JPEG", "jpg", plat::FourCC("JPEG"), "JPEG"},
    {kLayoutImagePng, "PNG", "png", plat::FourCC("PNGf"), "PNG"},
    {kLayoutImageTiff, "TIFF", "tiff", plat::FourCC("TIFF"), "TIFF"},
};
// Doubles as the validity test for a command code: callers treat null as "no such image format"
// and stop.
const IMAGEFORMAT* formatOf(int code) {
    for (const IMAGEFORMAT& f : kFormats)
        if (f.code == code) return &f;
    return nullptr;
}

constexpr uint32_t kNoCreator = 0x20202020;  // four spaces

// What the export has to say while it steps down the densities: on the status bar, where it stays to be read.
void report(const char* text) { SBAR_Action(0x801000, 2, text, 0, &COLOR_TIPYELLOW, 0, nullptr); }

// The strnlen bound keeps the read within szSiteURL even when no zero byte ends the array.
std::string creatorText() {
    return std::string("Created by Vornik - ") + std::string(szSiteURL, strnlen(szSiteURL, sizeof szSiteURL));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, uint32_t type) {
    int16_t err = 0;
    const bool ok = plat::WriteFileSafely(path, bytes.data(), bytes.size(), &err);
    // Type and creator are set on the finished file, so they are skipped when the write fails.
    if (ok) plat::SetFileTypeCreator(path, type, kNoCreator);
    return ok;
}

// An empty folder gives the bare name, and a folder that already ends in a slash gets no second
// one, so "/" and "a.png" give "/a.png".
std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Keeps the root's slash: "/a.png" gives "/", "/x/a.png" gives "/x", and a bare "a.png" gives "."
// for the current folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- The density dialog.

ControlRef ctl(HWND d, const char (&sig)[5]) { return GrabCRef(d, plat::FourCC(sig), 0); }

// Handles the hits of the density dialog. The dialog ends with the density itself as its result,
// or with -1 on cancel, which Layout_SelectImageDensity tells apart by the lower limit of 72.
plat::OSStatus densityHandler(plat::HandlerCall*, plat::Event& e, void* data) {
    HWND d = static_cast<HWND>(data);
    ControlRef c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (!c) return plat::eventNotHandledErr;
    if (c == ctl(d, "Canc")) {
        UTIL_EndModalDialog(d, -1);
    } else if (c == ctl(d, "OK__")) {
        int value = 0;
        // The dialog ends only when the field passes the check against 72 to 9600; otherwise it
        // stays up for another try.
        if (Edit_GetIntCtrl(d, ctl(d, "DnsT"), &value, 72, 9600, 1)) UTIL_EndModalDialog(d, value);
    } else if (c == ctl(d, "DnsM")) {
        // A density picked from the list is copied into the text field, because OK reads the field
        // and not the list.
        char text[64] = {0};
        ComboBox_GetText(ctl(d, "DnsM"), text, sizeof text);
        Edit_SetTextCtl(ctl(d, "DnsT"), text);
    }
    return plat::noErr;
}

}  // namespace

std::string Layout_ImageFileName(const char* layoutName, int code, int pages, int page) {
    const IMAGEFORMAT* f = formatOf(code);
    if (!f || !layoutName) return std::string();
    char suffix[32];
    // The suffix is built first because its length decides how much of the name fits: page 2 of
    // several PNG pages gets "-02.png", 7 bytes, which leaves 248 for the name.
    if (pages <= 1) std::snprintf(suffix, sizeof suffix, ".%s", f->extension);
    else std::snprintf(suffix, sizeof suffix, "-%.2d.%s", std::max(0, page), f->extension);
    // Within a file name's 255 bytes, the layout's name cut between letters.
    return plat::CutUtf8(Layout_FileSafeName(layoutName), 255 - std::strlen(suffix)) + suffix;
}

// The result is strictly lower for every d above 72, which is what ends the retry loop in
// Layout_WriteImagesOfPdf. A density between two steps drops to the nearer one below: 400 gives
// 360, 300 gives 225, 100 gives 72.
double Layout_LowerImageDensity(double d) {
    static const double kLadder[] = {600, 508, 360, 300, 225, 150, 72};
    if (d <= 72) return d;
    for (double step : kLadder)
        if (step < d) return step;
    return 72;
}

std::vector<LAYOUTIMAGEPAGE> Layout_WriteImagesOfPdf(const std::string& pdf, const std::string& folder,
                                                     const std::string& firstName, const char* layoutName,
                                                     int code, double dpi) {
    std::vector<LAYOUTIMAGEPAGE> out;
    const IMAGEFORMAT* f = formatOf(code);
    // The PDF is opened only for a known format, so one null test covers both a bad code and a
    // file that cannot be opened.
    plat::PdfDocument* doc = f ? plat::OpenPdfDocument(pdf) : nullptr;
    if (!doc) return out;
    const int pages = plat::PdfPageCount(doc);
    const std::string creator = creatorText();
    // Declared outside the page loop on purpose: a page that follows a lowered one starts at the
    // lowered density and does not repeat the attempts that failed.
    double d = dpi;
    for (int p = 1; p <= pages; ++p) {
        LAYOUTIMAGEPAGE page;
        // PDF pages count from 1 but file names from 0, hence p - 1: the second page of a PNG
        // export ends in "-01.png". Page 1 keeps the name chosen in the save panel.
        page.path = joinPath(folder, p == 1 ? firstName : Layout_ImageFileName(layoutName, code, pages, p - 1));
        plat::PixelMap* map = plat::RenderPdfPage(doc, p, d);
        bool retried = false;
        // From 600 the attempts go 508, 360, 300 and so on down to 72; a failure at 72 ends the
        // loop with map still null.
        while (!map && d > 72) {
            char text[300];
            std::snprintf(text, sizeof text, "Imaging failed at %.0f d p i !", d);
            report(text);
            d = Layout_LowerImageDensity(d);
            retried = true;
            map = plat::RenderPdfPage(doc, p, d);
        }
        std::vector<uint8_t> bytes;
        if (map) {
            if (retried) {
                char text[300];
                std::snprintf(text, sizeof text, "Imaging OK at %.0f d p i !", d);
                report(text);
            }
            page.dpi = d;
            const std::vector<uint8_t> rgba = plat::PixelMapRGBA(map);
            // The density goes to the encoder together with the pixels. The creator text is passed
            // for PNG and TIFF, and JPEG gets an empty one.
            bytes = plat::EncodeImageAtDensity(rgba.data(), plat::PixelMapWidth(map), plat::PixelMapHeight(map),
                                               f->encoder, d, code == kLayoutImageJpeg ? std::string() : creator);
            plat::DisposePixelMap(map);
        } else {
            report("Imaging failed totally !");
        }
        // writeFile stands first so that it runs even with no bytes and the page still gets its
        // file; the second test then keeps such a page from counting as written.
        page.written = writeFile(page.path, bytes, f->fileType) && !bytes.empty();
        out.push_back(page);
    }
    plat::ReleasePdfDocument(doc);
    return out;
}

int Layout_SelectImageDensity(float* density) {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DRAFTImageDensity", "Density", &d)) return 0;
    if (hwndDraw) CenterDialog(d, hwndDraw);
    // The list and the field are set separately, so both have to be changed when the default
    // density of 300 changes.
    ComboBox_SetCurSel(ctl(d, "DnsM"), 3);
    Edit_SetIntCtrl(ctl(d, "DnsT"), 300);
    plat::SetKeyboardFocus(d, ctl(d, "OK__"));
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   densityHandler, d);
    const int result = UTIL_ShowModalDialog(d, true);
    // The handler holds the dialog as its data, so it is removed before the dialog is closed.
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, true);
    // Covers the -1 of a cancelled dialog; accepted values start at 72.
    if (result < 72) return 0;
    if (density) *density = float(result);
    return 1;
}

int Layout_MakeImage(LAYOUT* l, int code) {
    const IMAGEFORMAT* f = formatOf(code);
    if (!l || !f) return 0;
    float density = 0;
    if (!Layout_SelectImageDensity(&density)) return 0;
    // A page count below 1 in either direction is taken as 1. A sheet of 2 by 3 pages gives 6, so
    // the proposed name already carries the "-00" of the first page.
    const int pages = std::max(1, l->sheet.pagesX) * std::max(1, l->sheet.pagesY);
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = LS(2070);
    spec.kinds = {{f->kind, {f->extension}}};
    spec.proposedName = Layout_ImageFileName(l->name, code, pages, 0);
    FSRef exports{};
    // The panel starts in the companion subfolder when there is one to be had, else in the
    // documents folder.
    spec.directory = FILE_GetCompanionSubFolderRef(15, &exports) ? exports.path : plat::DocumentsFolder();
    const plat::FileDialogResult chosen = plat::RunFileDialog(spec);
    if (!chosen.accepted || chosen.path.empty()) return 0;
    HWND box = MessageBlackBox(1, hwndDraw, LS(716), LS(745));
    if (plat::FileExists(chosen.path)) plat::MoveToTrash(chosen.path);
    std::string pdf;
    int written = 0;
    if (Layout_PrintPaperSheet(l, kLayoutToTempPdf, &pdf, 0) && !pdf.empty()) {
        // The returned vector lives until the loop ends, so p may refer into it. One written page
        // is enough for the function to return 1.
        for (const LAYOUTIMAGEPAGE& p :
             Layout_WriteImagesOfPdf(pdf, folderOf(chosen.path), nameOf(chosen.path), l->name, code, density))
            written += p.written ? 1 : 0;
        plat::FileDelete(pdf);
    }
    if (box) MessageBlackBox(0, box, nullptr, nullptr);
    return written > 0 ? 1 : 0;
}

// The create flag picks between two ways to the folder. With it the companion folder function
// supplies the folder; without it the path is only put together as text, so asking where a
// thumbnail would be, as the list's preview does while painting, leaves the disk alone.
std::string Layout_ThumbnailPath(const char* layoutName, bool create) {
    if (!layoutName) return std::string();
    const std::string name = Layout_FileSafeName(layoutName) + ".thumbnail";
    FSRef folder{};
    if (create) {
        if (!FILE_GetCompanionSubFolderRef(11, &folder)) return std::string();
        return joinPath(folder.path, name);
    }
    FSRef parent{};
    if (!FILE_GetCurrentDocumentParentFolderRef(&parent)) return std::string();
    return joinPath(joinPath(joinPath(parent.path, UTIL_MacRomanToUtf8(szCompanionFolder)), "THUMBNAILS"), name);
}

int Layout_MakeThumbNail(LAYOUT* l, int side) {
    if (!l || side < 1) return 0;
    std::string pdf;
    if (!Layout_PrintPaperSheet(l, kLayoutToTempPdf, &pdf, 0) || pdf.empty()) {
        MessageBox(hwndMain, LS(697), LS(5), 161);
        return 0;
    }
    std::vector<uint8_t> jpeg;
    if (plat::PdfDocument* doc = plat::OpenPdfDocument(pdf)) {
        double w = 0, h = 0;
        if (plat::PdfPageCount(doc) >= 1 && plat::PdfPageMediaBox(doc, 1, &w, &h) && w > 0 && h > 0) {
            // The media box is in points, 72 to the inch, so this density makes the longer side
            // come out at side pixels: a page of 595 x 842 points with side 261 is rendered at
            // about 22.3 dpi, giving roughly 184 x 261.
            if (plat::PixelMap* m = plat::RenderPdfPage(doc, 1, side * 72.0 / std::max(w, h))) {
                const std::vector<uint8_t> rgba = plat::PixelMapRGBA(m);
                jpeg = plat::EncodeImage(rgba.data(), plat::PixelMapWidth(m), plat::PixelMapHeight(m), "JPEG");
                plat::DisposePixelMap(m);
            }
        }
        plat::ReleasePdfDocument(doc);
    }
    plat::FileDelete(pdf);
    const std::string path = Layout_ThumbnailPath(l->name, true);
    if (path.empty()) return 0;
    // The old thumbnail goes to the trash before the new one is written under the same name.
    if (plat::FileExists(path)) plat::MoveToTrash(path);
    // As in the page export, the file is written first and an empty image then turns the result
    // into 0.
    return writeFile(path, jpeg, plat::FourCC("JPEG")) && !jpeg.empty() ? 1 : 0;
}

void Layout_MakeAllThumbNail(PAPERSPACE* ps) {
    if (!ps) return;
    std::vector<int> all;
    for (int i = 0; i < int(ps->layouts.size()); ++i) all.push_back(i);
    PaperSpace_ForEachLayout(ps, all, [](LAYOUT* l) { Layout_MakeThumbNail(l, kLayoutThumbnailSide); });
}
