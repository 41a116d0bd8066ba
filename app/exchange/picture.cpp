/*
 * Exports the current view as a bitmap or as a one-page PDF. PICT_FileSave measures the extent,
 * runs the options dialog, settles the file name, then draws and writes. PictOptions carries the
 * state between these steps: the size estimate is set before the dialog shows it, and OK stores
 * the kind and format that the save then reads. Drawing borrows the program's own screen
 * coordinates and visibility flags, so these are kept, changed, used and put back around
 * DRAW_Draw.
 */
#include "exchange/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "documents/natif.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "panels/grid.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/printing.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "viewpoints/pov.h"
#include "viewpoints/print.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// Starts as a bitmap of type PICT. No row of kWriters has that code, so the dialog falls back to
// PNG, when it is installed, until an offered format is stored.
PICTOPTIONS PictOptions = {0, plat::FourCC("PICT"), 0};

namespace {

// The extension includes its point and must not exceed five characters, since
// ConvertType2Extension writes at most six bytes with the terminator.
struct TypeRow {
    uint32_t code;
    const char* extension;
    const char* text;
};

// Codes are compared exactly, with case and trailing space: "BMP " and "BMPf" are separate rows
// that share one extension. A code added to kWriters needs a row here too, or the dialog leaves it
// out.
constexpr TypeRow kTypes[] = {
    {plat::FourCC(".SGI"), ".sgi", ".SGI - Silicon Graphics Image"},
    {plat::FourCC("SGI "), ".sgi", "SGI  - Silicon Graphics Image"},
    {plat::FourCC("3DMF"), ".3DMF", "3DMF - 3D Web MetaFile "},
    {plat::FourCC("8BPS"), ".psd", "8BPS - PhotoShop"},
    {plat::FourCC("BMP "), ".bmp", "BMP  - Windows BitMap"},
    {plat::FourCC("BMPf"), ".bmp", "BMPf - BMP Resource"},
    {plat::FourCC("BMPp"), ".bmp", "BMPp - Macintosh Bitmap"},
    {plat::FourCC("FPix"), ".Fpx", "FPix - FlashPix"},
    {plat::FourCC("GIF "), ".gif", "GIF  - Graphics Interchange Format"},
    {plat::FourCC("GIFf"), ".gif", "GIFf - Graphics Interchange Format"},
    {plat::FourCC("JPEG"), ".jpeg", "JPEG - Joint Photographic Experts Group"},
    {plat::FourCC("PICS"), ".pics", "PICS - Macintosh Picture Resource"},
    {plat::FourCC("PICT"), ".pict", "PICT - Macintosh Picture File"},
    {plat::FourCC("PNG "), ".png", "PNG  - Portable NetWork Format"},
    {plat::FourCC("PNGf"), ".png", "PNGf - Portable NetWork Format"},
    {plat::FourCC("PNTG"), ".pntg", "PNTG - MacPaint"},
    {plat::FourCC("SWFL"), ".swfl", "SWFL - Flash"},
    {plat::FourCC("TIFF"), ".tiff", "TIFF - Tag Image File Format"},
    {plat::FourCC("TPIC"), ".tga", "TPIC - Targa Image Format"},
    {plat::FourCC("grip"), ".grip", "grip - Graphical Rendition IP"},
    {plat::FourCC("qdgx"), ".qif", "qdgx - QuickDrawGX Picture"},
    {plat::FourCC("qtif"), ".qtif", "qtif - QuickTime Image Format"},
};

const TypeRow* RowOf(uint32_t code)
{
    for (const TypeRow& r : kTypes)
        if (r.code == code)
            return &r;
    return nullptr;
}

// The installed writers by the code of the exporter they stand for, in the order the dialog offers them.
struct WriterRow {
    uint32_t code;
    const char* format;
};
// The format string is compared with the names plat::ImageWriterFormats returns and is later
// handed to plat::WritePixelMapFile, so it must be spelled as the platform spells it.
constexpr WriterRow kWriters[] = {
    {plat::FourCC("BMP "), "bmp"}, {plat::FourCC("JPEG"), "jpeg"}, {plat::FourCC("8BPS"), "psd"},
    {plat::FourCC("PNG "), "png"}, {plat::FourCC("SGI "), "sgi"},  {plat::FourCC("TPIC"), "tga"},
    {plat::FourCC("TIFF"), "tiff"},
};

constexpr uint32_t kSigFormat = plat::FourCC("Frmt");
constexpr uint32_t kSigSize = plat::FourCC("Size");
constexpr int kPictureDrawing = DRAWF_SCREEN | 0x10 | DRAWF_NOMARKS | DRAWF_NOSELECTION;
constexpr uint32_t kSigKind = plat::FourCC("Kind");   // radio 0 the vector picture, 1 the bitmap

void Alert(const std::string& text)
{
    HWND owner = pCurPov && pCurPov->iWindowMode == 322 ? nullptr : hwndMain;
    MessageBox(owner, text.c_str(), LS(7), 193);
}

// The grid and the 2D axes are hidden while the image is drawn, and shown as they were on every way out.
struct GridAndAxesHidden {
    // The members are initialised before the constructor's body runs, so they hold the flags as
    // they were, not the zeros it then writes.
    uint8_t grid = bGridVisible, axes = bAxe2DVisible;
    GridAndAxesHidden() { bGridVisible = bAxe2DVisible = 0; }
    ~GridAndAxesHidden()
    {
        bGridVisible = grid;
        bAxe2DVisible = axes;
    }
};

// An extension in lower case, its point dropped, and in the one spelling of the formats that have two.
std::string PlainExtension(const std::string& extension)
{
    std::string e = extension.substr(!extension.empty() && extension[0] == '.' ? 1 : 0);
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127; the cast keeps the argument in range.
    for (char& c : e)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return e == "jpg" ? "jpeg" : e == "tif" ? "tiff" : e;
}

// The file name of the chosen format: the panel's name as it is when its extension already names the format
// ("view.jpg" for a JPEG picture), else the name less its last extension, plus the format's.
std::string PathWithExtension(const FSSPEC* spec, const char* extension)
{
    std::string p = Natif_SpecPath(spec);
    const size_t slash = p.rfind('/');
    const size_t dot = p.rfind('.');
    // A dot starts an extension only inside the last path component and not as its first
    // character. "/a.b/view" and "/a/.view" keep their whole names and gain ".png", while
    // "/a/view.old" becomes "/a/view.png".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        if (PlainExtension(p.substr(dot)) == PlainExtension(extension))
            return p;
        p.erase(dot);
    }
    return p + extension;
}

std::string PathWithExtension(const FSSPEC* spec, uint32_t type)
{
    char ext[8];
    ConvertType2Extension(type, ext);
    return PathWithExtension(spec, ext);
}

// The vector picture: the view drawn as lines, fills and texts onto one PDF page of the export rectangle's size,
// a point a pixel.
bool WriteVectorPicture(const std::string& path, int width, int height, const MODELRECT& area, int16_t* err)
{
    plat::PageFormat format;
    format.paperId = "Custom";
    format.widthPt = width, format.heightPt = height;
    format.marginLeftPt = format.marginTopPt = format.marginRightPt = format.marginBottomPt = 0;
    // At 72 units an inch one unit is one point, so a rectangle of 800 by 600 pixels fills a page
    // of 800 by 600 points with no margin.
    format.hRes = format.vRes = 72;
    plat::PrintSettings settings;
    settings.destination = plat::PrintDestination::File;
    settings.outputFile = path;
    int status = 0;
    plat::PrintJob* job = plat::BeginPrintJob(format, settings, &status);
    if (!job) {
        *err = int16_t(status ? status : plat::kErrIO);
        return false;
    }
    const bool drawn = Print_DrawVectorPage(job, width, height, [&](GrafPtr port) {
        DRAW_Draw(nullptr, port, &area, kPictureDrawing, &rectDrawWin);
    });
    int16_t why = 0;   // why the page could not be written whole (a full disk)
    const bool ended = plat::EndPrintJob(job, &why);
    // A reason given by EndPrintJob goes first; a failed drawing after a good end, or an end
    // without a reason, is reported as kErrIO.
    if (!drawn || !ended)
        *err = !ended && why ? why : int16_t(plat::kErrIO);
    return drawn && ended;
}

}  // namespace

int ConvertType2Extension(uint32_t type, char* out)
{
    const TypeRow* r = RowOf(type);
    std::snprintf(out, 6, "%s", r ? r->extension : ".???");
    return 1;
}

int ConvertType2String(uint32_t type, unsigned char* out)
{
    const TypeRow* r = RowOf(type);
    if (!r)
        return 0;
    UTIL_CtoOtherPstr(r->text, out);
    return 1;
}

const char* Pict_WriterFormat(uint32_t type)
{
    // The installed writers are asked for at each call, so a format comes back only when both
    // kWriters and the platform have it. PICT_FileSave relies on null to refuse a format before
    // drawing.
    const std::vector<std::string> installed = plat::ImageWriterFormats();
    for (const WriterRow& w : kWriters)
        if (w.code == type && std::find(installed.begin(), installed.end(), w.format) != installed.end())
            return w.format;
    return nullptr;
}

int AddComponentFileTypes(uint32_t componentType, int fileExtensionFlag, std::vector<uint32_t>* list, int* count)
{
    // The result is 0 whether codes were added or not. The list is appended to and the count added
    // to, so both keep what they held before.
    if (componentType != plat::FourCC("grex") || fileExtensionFlag != 0 || !list)
        return 0;
    const std::vector<std::string> installed = plat::ImageWriterFormats();
    for (const WriterRow& w : kWriters)
        if (std::find(installed.begin(), installed.end(), w.format) != installed.end()) {
            list->push_back(w.code);
            if (count)
                ++*count;
        }
    return 0;
}

int PICT_DialogMain()
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_ImageExport", "ImageExport", &dialog))
        return 2;
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    char size[48];
    std::snprintf(size, sizeof size, "(%.2f MB)", double(PictOptions.flEstimatedMB));
    Static_SetTextCtrl(GrabCRef(dialog, kSigSize, 0), size);
    // The formats of the installed writers; the one chosen last is shown first.
    ControlRef popup = GrabCRef(dialog, kSigFormat, 0);
    std::vector<uint32_t> codes;
    int count = 0;
    AddComponentFileTypes(plat::FourCC("grex"), 0, &codes, &count);
    std::vector<uint32_t> offered;
    ComboBox_PurgeMenu(popup, -1, 0);
    for (uint32_t code : codes) {
        unsigned char text[256];
        // A code without a menu text enters neither the popup nor `offered`, which keeps positions
        // in the two lists equal.
        if (!ConvertType2String(code, text))
            continue;
        const std::string item(reinterpret_cast<const char*>(text + 1), text[0]);
        const int index = ComboBox_AddString(popup, item.c_str());
        // The code travels with its item, so the OK handler reads the choice back without knowing
        // the order of the popup.
        ComboBox_SetItemData(popup, index, code);
        offered.push_back(code);
    }
    // The format chosen last, else PNG, the usual one for a drawing.
    int shown = 0;
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i] == plat::FourCC("PNG "))
            shown = int(i);
    // Runs second so that a stored format overrides PNG; with neither offered, index 0 stays.
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i] == PictOptions.exportType)
            shown = int(i);
    ComboBox_SetCurSel(popup, shown);
    CheckRadioButtonCtl(dialog, kSigKind, 0, 2, PictOptions.bPicture & 1 ? 0 : 1);
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            HWND window = static_cast<HWND>(user);
            const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            if (sig == kSigOK) {
                ControlRef formats = GrabCRef(window, kSigFormat, 0);
                const int chosen = ComboBox_GetCurSel(formats);
                // With nothing selected or an empty popup, the stored type is left as it was.
                if (chosen >= 0 && chosen < ComboBox_GetCount(formats))
                    PictOptions.exportType = uint32_t(ComboBox_GetItemData(formats, chosen));
                PictOptions.bPicture = GetCheckedRadioButtonCtl(window, kSigKind, 0, 2) == 0 ? 1 : 0;
                UTIL_EndModalDialog(window, 1);
                return plat::noErr;
            }
            if (sig == kSigKind) {
                CheckRadioButtonCtl(window, kSigKind, 0, 2, int(e.value<uint32_t>(plat::kParamControlId)));
                return plat::noErr;
            }
            if (sig == kSigCancel) {
                UTIL_EndModalDialog(window, 2);
                return plat::noErr;
            }
            return plat::eventNotHandledErr;
        },
        dialog);
    const int result = UTIL_ShowModalDialog(dialog, false);
    UTIL_CloseModalDialog(dialog, false);
    return result == 1 ? 1 : 2;
}

GWorldPtr PICT_DrawnView(double left, double top, double right, double bottom, double scale)
{
    // Rounded up so that a partly covered last pixel is kept: a width of 100.2 gives 101.
    const double w = std::ceil((right - left) * scale), h = std::ceil((bottom - top) * scale);
    // Written as a negated test so that NaN fails it as well. The upper bound is the largest value
    // the int16_t sides of the rectangles below can hold.
    if (!(w >= 1 && h >= 1 && w <= 32767 && h <= 32767))
        return nullptr;
    const int width = int(w), height = int(h);
    GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(height), int16_t(width)});
    if (!world)
        return nullptr;
    plat::ErasePixelMap(GetGWorldPixMap(world), plat::Colour{1, 1, 1, 1});
    // The drawing is moved so that the rectangle's corner is the picture's origin, then put back exactly.
    GridAndAxesHidden hidden;
    const std::vector<float> screen = Print_KeepScreen();
    // Each coordinate is scaled, then shifted: with left 40 and scale 2, x = 40 lands at 0 and x =
    // 100 at 120. Print_KeepScreen must come first, as it saves the coordinates this call changes.
    Print_TransformPrintableScreen(scale, -left * scale, scale, -top * scale);
    const MODELRECT area{0, 0, int16_t(height), int16_t(width)};
    DRAW_Draw(nullptr, world, &area, kPictureDrawing, &rectDrawWin);
    Print_RestoreScreen(screen);
    return world;
}

int PICT_FileSave(const FSSPEC* spec)
{
    MODELRECT r;
    if (!Model_GetGroupImageExtrema(&r))
        return 0;
    double box[4];
    Print_GroupScreenBox(box);   // with the dimensions drawn beside the model
    // The rectangle is widened to hold both extents, rounding outward. Clamping comes before the
    // cast because converting a double outside the range of int16_t is undefined.
    r.left = int16_t(std::clamp(std::floor(std::min(double(r.left), box[0])), -32768.0, 32767.0));
    r.top = int16_t(std::clamp(std::floor(std::min(double(r.top), box[1])), -32768.0, 32767.0));
    r.right = int16_t(std::clamp(std::ceil(std::max(double(r.right), box[2])), -32768.0, 32767.0));
    r.bottom = int16_t(std::clamp(std::ceil(std::max(double(r.bottom), box[3])), -32768.0, 32767.0));
    // The margin is worked out in int and limited before narrowing: a left edge of -32766 becomes
    // -32768 instead of wrapping round to a positive number.
    r.left = int16_t(std::max(-32768, r.left - 5));
    r.top = int16_t(std::max(-32768, r.top - 5));
    r.right = int16_t(std::min(32767, r.right + 5));
    r.bottom = int16_t(std::min(32767, r.bottom + 5));
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Must be set before PICT_DialogMain, which shows it; the alert for a bitmap that could not be
    // made shows it again.
    PictOptions.flEstimatedMB = float(int32_t(width * height * 4) * 0.000001);
    if (PICT_DialogMain() != 1)
        return 0;
    const bool vector = PictOptions.bPicture & 1;
    // The vector picture does not depend on an installed image writer, so exportType is neither
    // checked nor used for it.
    const char* format = vector ? "pdf" : Pict_WriterFormat(PictOptions.exportType);
    if (!format) {
        Alert("Pictures of this format cannot be written on this computer: choose another format, or the vector "
              "picture.");
        return 0;
    }
    // The format's extension can make the name another file's than the one the panel confirmed: that file is not
    // replaced without asking.
    const std::string path = vector ? PathWithExtension(spec, ".pdf") : PathWithExtension(spec, PictOptions.exportType);
    if (path != Natif_SpecPath(spec) && plat::FileExists(path)) {
        const std::string name = plat::PathDisplayText(path.substr(path.rfind('/') + 1));
        // Only the answer 1 goes on; up to here nothing has been drawn or written.
        if (MessageBoxText(nullptr, UTIL_ShownParamText(LS(714), name), UTIL_MacRomanToUtf8(LS(7)), 18) != 1)
            return 0;
    }
    GWorldPtr world = nullptr;
    Hourglass(1, 0);
    if (!vector) {
        world = PICT_DrawnView(r.left, r.top, r.right, r.bottom, 1.0);
        if (!world) {
            // Each way out after Hourglass(1, 0) takes the hourglass down, here before the alert
            // opens.
            Hourglass(0, 0);
            char text[256];
            std::snprintf(text, sizeof text, "%s (%0.2f MB)", LS(68), double(PictOptions.flEstimatedMB));
            Alert(text);
            return 0;
        }
    }
    int16_t err = 0;
    bool ok;
    if (vector) {
        // The drawing is moved so that the export rectangle's corner is the picture's origin, then put back exactly.
        GridAndAxesHidden hidden;
        const std::vector<float> screen = Print_KeepScreen();
        Print_TransformPrintableScreen(1, -r.left, 1, -r.top);
        const MODELRECT area{0, 0, int16_t(height), int16_t(width)};
        ok = WriteVectorPicture(path, width, height, area, &err);
        Print_RestoreScreen(screen);
    } else {
        ok = plat::WritePixelMapFile(GetGWorldPixMap(world), path, format,
                                     -1, &err);
        // The world belongs to this function and is released whether the file was written or not.
        DisposeGWorld(world);
    }
    Hourglass(0, 0);
    if (!ok) {
        OSErrLast = err;  // told in words by the save command

        return 0;
    }
    return 1;
}
