/*
 * Exports the sun study as a movie through a settings sheet, a save panel and a writing loop that
 * ends in a message. The settings record and the sound path kept beside it are shared by these
 * steps: the sheet changes them on confirmation and the writer then reads them. The loop goes over
 * the period's times on a copy of the sun-study record, shading the view and reading its pixels
 * back for each image. The record must have its image count set before the sheet opens, since the
 * sheet shows the count and the duration that follows from it.
 */
#include "display/sunstudy/movie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/scene.h"
#include "display/sunstudy/heliodon.h"
#include "display/view3d.h"
#include "documents/byteorder.h"
#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "platform/movie.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/gdi.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// Filled during static initialization, so the settings hold usable defaults before any stored
// record is loaded over them.
HELIOMOVIEINFO HelioMovieInfos = [] {
    HELIOMOVIEINFO m;
    Heliodon_MovieInfo_Init(&m);
    return m;
}();

namespace {

// Held outside the 332-byte record, so storing or loading that record leaves it alone. The sheet
// works on a copy and writes it back only on confirmation.
std::string g_soundPath;

// The entries must cover the record without gaps: 304 raw bytes, one integer up to 308, four raw
// bytes up to 312, then five integers of 4 bytes up to 332. A field added to the struct needs its
// place here too, or its byte order is not converted.
ENDIAN_LAYOUT(kMovieInfoLayout, "HELIOMOVIEINFO", 332,
              {0, 304, CONV_RAW, 0, nullptr},   // file references and the sound file's, as held
              {304, 1, CONV_BE4, 0, nullptr},   // tracks
              {308, 4, CONV_RAW, 0, nullptr},   // addSound, padding
              {312, 5, CONV_BE4, 0, nullptr});  // codec, quality, rate, images, duration

constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }
const int32_t kQualities[5] = {0, 256, 512, 768, 1023};

// Lives on the stack of Heliodon_SetUpMovieDialogMain, and the event handler holds a pointer to it
// while the modal sheet runs.
struct Sheet {
    HWND dialog;
    HELIOMOVIEINFO* m;
    std::string sound;  // the sound file chosen in the sheet
};

bool soundFileOpens(const std::string& path) {
    plat::SoundFileInfo info;
    return !path.empty() && plat::ReadSoundFileInfo(path, &info);
}

// The sound file's name, and the box that adds it, enabled once there is a file that reads.
void showSound(const Sheet& st, bool valid) {
    // A path such as /Sounds/bell.aif shows as bell.aif, and a path without a slash shows whole.
    // When the file is not valid the name is blank, whatever path is held.
    const size_t slash = st.sound.find_last_of('/');
    if (ControlRef c = GrabCRef(st.dialog, FC("SNam"), 0))
        plat::SetControlText(c, valid ? st.sound.substr(slash == std::string::npos ? 0 : slash + 1) : std::string());
    if (ControlRef c = GrabCRef(st.dialog, FC("AdSo"), 0)) plat::EnableControl(c, valid);
}

// Shown as minutes and seconds with hundredths: 1600 images at 25 per second give 64 seconds,
// shown as 1:04.00. A rate of zero or less shows 0:00.00 instead of dividing by it.
void showDuration(HWND dialog, const HELIOMOVIEINFO& m) {
    char t[64];
    const double seconds = m.framesPerSecond > 0 ? double(m.imageCount) / m.framesPerSecond : 0;
    std::snprintf(t, sizeof t, "%d:%05.2f", int(seconds) / 60, std::fmod(seconds, 60.0));
    if (ControlRef c = GrabCRef(dialog, FC("Dura"), 0)) plat::SetControlText(c, t);
}

// Handles typing and control hits. Typing only refreshes the duration shown; the settings are
// written in the confirming branch at the end, so cancelling drops the typed rate and the chosen
// sound file.
plat::OSStatus sheetEvents(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<Sheet*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (e.eventClass() == plat::kEventClassTextInput) {
        int fps = 0;
        if (sig == FC("imps") && Edit_GetIntCtrl(st->dialog, GrabCRef(st->dialog, sig, 0), &fps, 1, 120, 0)) {
            // The typed rate goes into a copy, because the record must not change before the sheet
            // is confirmed.
            HELIOMOVIEINFO shown = *st->m;
            shown.framesPerSecond = fps;
            showDuration(st->dialog, shown);
        }
        return plat::noErr;
    }
    if (sig == FC("CaCl")) {
        UTIL_EndModalDialog(st->dialog, 2);
        return plat::noErr;
    }
    if (sig == FC("WSnd")) {
        plat::FileDialogSpec spec;
        spec.prompt = "Select an AIFF File";
        spec.kinds = {{"AIFF sounds", {"aif", "aiff", "aifc"}}, {"All files", {}}};
        const plat::FileDialogResult r = plat::RunFileDialog(spec);
        if (!r.accepted || r.path.empty()) return plat::noErr;
        st->sound = r.path;
        const bool valid = soundFileOpens(st->sound);
        showSound(*st, valid);
        if (!valid) Sound(1);
        plat::ReportDialogShown(st->dialog);  // its sound track can be asked for now
        return plat::noErr;
    }
    if (sig != FC("Enrg")) return plat::noErr;
    int fps = 0;
    // Read before anything is stored: a rate that is not accepted returns here with the record
    // untouched and the sheet still open.
    if (!Edit_GetIntCtrl(st->dialog, GrabCRef(st->dialog, FC("imps"), 0), &fps, 1, 120, 1)) return plat::noErr;
    st->m->framesPerSecond = fps;
    if (ControlRef q = GrabCRef(st->dialog, FC("Qual"), 0)) st->m->quality = Heliodon_QualityOfPosition(plat::GetControlValue(q));
    // The list counts from 0 and the record from 1, so the third entry stores 3. An index below 0
    // is held to 1.
    if (ControlRef v = GrabCRef(st->dialog, FC("Vido"), 0)) st->m->tracks = std::clamp(ComboBox_GetCurSel(v) + 1, 1, 3);
    // Set before the box is read, since addSound is kept at 1 only for a file that opens now.
    st->m->soundFileValid = soundFileOpens(st->sound) ? 1 : 0;
    if (ControlRef a = GrabCRef(st->dialog, FC("AdSo"), 0))
        st->m->addSound = Button_GetCheckCtl(a) && st->m->soundFileValid ? 1 : 0;
    g_soundPath = st->sound;
    // Integer division drops the fraction: 90 images at 25 per second store 3, while the sheet
    // shows 0:03.60.
    st->m->duration = int32_t(st->m->imageCount / fps);
    UTIL_EndModalDialog(st->dialog, 1);
    return plat::noErr;
}

}  // namespace

void Heliodon_MovieInfo_Init(HELIOMOVIEINFO* m) {
    std::memset(m, 0, sizeof *m);
    m->tracks = 3;
    m->codec = FC("mjpb");
    m->quality = 768;
    m->framesPerSecond = 25;
}

void Heliodon_MovieInfo_Store(const HELIOMOVIEINFO& m, uint8_t out[332]) {
    std::memcpy(out, &m, 332);
    Endian_Convert(out, kMovieInfoLayout, kToFile);
}

// Lays the given bytes over the current settings in their stored form, so a shorter record keeps
// the present values of the fields it lacks: 320 bytes leave the rate, image count and duration as
// they were. Null, empty or oversized input returns 0 and changes nothing.
int Heliodon_MovieInfo_Load(HELIOMOVIEINFO* m, const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0 || size > 332) return 0;
    uint8_t raw[332];
    Heliodon_MovieInfo_Store(*m, raw);
    std::memcpy(raw, bytes, size);
    HELIOMOVIEINFO read;
    std::memcpy(&read, raw, 332);
    Endian_Convert(&read, kMovieInfoLayout, kFromFile);
    // A rate outside 1 to 120 would not pass the sheet's own limits, so it falls back to the
    // default of 25.
    if (read.framesPerSecond < 1 || read.framesPerSecond > 120) read.framesPerSecond = 25;
    if (read.tracks < 1 || read.tracks > 3) read.tracks = 3;
    *m = read;
    return 1;
}

// Needs an exact match: 768 gives 3, while a value not in the table, such as 700, gives the middle
// position 2.
int Heliodon_QualityPosition(int32_t quality) {
    for (int i = 0; i < 5; ++i)
        if (kQualities[i] == quality) return i;
    return 2;
}
int32_t Heliodon_QualityOfPosition(int position) { return kQualities[position < 0 || position > 4 ? 2 : position]; }

int Heliodon_SetUpMovieDialogMain(HWND parent, const HELIODON*, HELIOMOVIEINFO* m) {
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_HeliodonMovie", "Sequence", &dialog)) return 0;
    Sheet st{dialog, m, g_soundPath};
    if (ControlRef c = GrabCRef(dialog, FC("Vido"), 0)) ComboBox_SetCurSel(c, std::clamp(int(m->tracks), 1, 3) - 1);
    if (ControlRef c = GrabCRef(dialog, FC("AdSo"), 0)) Button_SetCheckCtl(c, m->addSound ? 1 : 0);
    // Tested again at each opening, because the file may have been moved or deleted since the path
    // was kept.
    m->soundFileValid = soundFileOpens(st.sound) ? 1 : 0;
    showSound(st, m->soundFileValid);
    if (ControlRef c = GrabCRef(dialog, FC("NbIm"), 0)) plat::SetControlText(c, std::to_string(m->imageCount));
    if (ControlRef c = GrabCRef(dialog, FC("Qual"), 0)) plat::SetControlValue(c, Heliodon_QualityPosition(m->quality));
    if (ControlRef c = GrabCRef(dialog, FC("imps"), 0)) plat::SetControlText(c, std::to_string(m->framesPerSecond));
    showDuration(dialog, *m);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode}},
                              sheetEvents, &st);
    if (parent) CenterDialog(dialog, parent);
    const int result = UTIL_ShowModalDialog(dialog, true);
    UTIL_CloseModalDialog(dialog, true);
    return result == 1 ? 1 : 0;
}

std::string& Heliodon_MovieSoundPath() { return g_soundPath; }

// A city index of -1, or one beyond the table (which is empty until loaded), gives the coordinates
// instead of a name. Numbers are padded, as in 2024/06/21@09:05, and %.32s stops at the end of the
// name field even if it has no terminator.
std::string Heliodon_MovieCaption(const HELIODON& image) {
    char text[512];
    const double elevation = float(image.elevation), azimuth = float(image.azimuth);
    const std::vector<CITY>& cities = Heliodon_Cities();
    if (image.cityIndex >= 0 && size_t(image.cityIndex) < cities.size())
        std::snprintf(text, sizeof text, "%.32s - %.4i/%.2i/%.2i@%.2i:%.2i - Elev: %.2f\u00b0/Azi: %.2f\u00b0",
                      cities[size_t(image.cityIndex)].name, int(image.year), int(image.month), int(image.day),
                      int(image.hour), int(image.minute), elevation, azimuth);
    else
        std::snprintf(text, sizeof text, "Lat: %.2f/Long: %.2f - %.4i/%.2i/%.2i@%.2i:%.2i - Elev: %.2f\u00b0/Azi: %.2f\u00b0",
                      double(image.latitude), double(image.longitude), int(image.year), int(image.month),
                      int(image.day), int(image.hour), int(image.minute), elevation, azimuth);
    return text;
}

plat::MovieCaptionStyle Heliodon_MovieCaptionStyle() {
    plat::MovieCaptionStyle st;
    st.font = FontFamilyOfNumber(3);
    st.size = 12;
    st.bold = true;
    st.text = 0x000000FFu;  // black
    st.back = 0xFFFFFFFFu;  // on white
    st.top = true;
    st.height = 15;         // a strip across the top of the images,
    st.left = 2;            // the text two pixels in from its left edge
    st.displayFlags = 16;   // the box shrunk to the text
    return st;
}

bool Heliodon_WriteMovie(HWND drawWindow, HELIODON* h, const HELIOMOVIEINFO& m, const std::string& path,
                         std::string* error) {
    const int width = rectDrawWin.right - rectDrawWin.left, height = rectDrawWin.bottom - rectDrawWin.top;
    if (!pCurPov || pCurPov->iRenderType != 11) {
        *error = "The movie is made of the 3D view: show the view in 3D first.";
        return false;
    }
    plat::MovieSpec spec;
    spec.path = path;
    spec.width = width, spec.height = height;
    spec.framesPerSecond = int(std::lround(m.framesPerSecond));
    spec.quality = int(m.quality);
    // 1 gives video alone, 2 captions alone and 3 both. The images are rendered and handed to the
    // writer in all three cases.
    spec.withVideo = m.tracks != 2;
    spec.withCaption = m.tracks == 2 || m.tracks == 3;
    spec.captionStyle = Heliodon_MovieCaptionStyle();
    // A sound file that no longer opens is left out, and the movie is made without it.
    if (m.addSound && soundFileOpens(g_soundPath)) spec.soundPath = g_soundPath;
    plat::MovieWriter writer;
    if (!writer.Open(spec)) {
        *error = writer.Error();
        return false;
    }
    // The loop changes the time and sun of this copy, so the record keeps its own time for the
    // last shading.
    HELIODON image = *h;
    bool ok = true;
    // Raised for the whole loop and lowered after it; a failed image leaves by break, not return,
    // so the two stay paired.
    ++iInhibitCompositing;
    for (int minutes : Heliodon_ImageTimes(*h)) {
        // Times are minutes of the day: 615 becomes 10:15. The sun must be computed after this and
        // before the caption and the shading, which both use it.
        image.hour = minutes / 60;
        image.minute = minutes % 60;
        Heliodon_ComputeSunFromHeliodon(&image);
        image.sunLight = h->sunLight;
        image.sunCamera = h->sunCamera;
        writer.SetCaption(Heliodon_MovieCaption(image));
        Heliodon_ShadeModel(&image, 1);
        if (drawWindow) RedrawWindow(drawWindow, nullptr, 0, 14);
        // Read after the shading and redraw, so that the pixels belong to this image's time.
        const std::vector<uint32_t> pixels = Tavrel_ReadBackBuffer(width, height);
        if (pixels.size() < size_t(width) * size_t(height) || !writer.AddFrameARGB(pixels.data(), width)) {
            *error = writer.Error();
            // A read-back that is too short need not leave an error in the writer, so a message is
            // supplied when its own is empty.
            if (error->empty()) *error = "Cannot store Image in movie";
            ok = false;
            break;
        }
        plat::ProcessPendingEvents();
    }
    --iInhibitCompositing;
    if (ok && !writer.Finish()) {
        *error = writer.Error();
        ok = false;
    }
    // The view shows the record's own time again.
    Heliodon_ShadeModel(h, 1);
    return ok;
}

void Heliodon_MakeMovie(HWND drawWindow, HWND bar, HELIODON* h, HELIOMOVIEINFO* m) {
    const int count = Heliodon_ImageCount(*h);
    // The return run doubles the images: 12 forward make 24 in all.
    m->imageCount = h->backAndForth ? count * 2 : count;
    if (!Heliodon_SetUpMovieDialogMain(bar, h, m)) return;
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = "Save the sun study movie as:";
    spec.kinds = {{"QuickTime movie", {"mov"}}};
    spec.proposedName = "Sun study.mov";
    const plat::FileDialogResult chosen = plat::RunFileDialog(spec);
    if (!chosen.accepted || chosen.path.empty()) return;
    std::string path = chosen.path;
    // The size test comes first because compare would throw on a start position wrapped below
    // zero. The match is case-sensitive, so Sun.MOV becomes Sun.MOV.mov.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".mov") != 0) path += ".mov";
    std::string error;
    if (Heliodon_WriteMovie(drawWindow, h, *m, path, &error)) {
        plat::LogLine("Movie written: " + path + " (" + std::to_string(Heliodon_ImageTimes(*h).size()) + " images)");
        MessageBoxText(bar, "The movie is saved as " + plat::PathDisplayText(path) + ".", "Sun study movie", MB_ONEBUTTON);
    } else {
        plat::LogLine("Movie failed: " + error);
        MessageBoxText(bar, "The movie could not be made: " + error + ".", "Sun study movie", MB_ONEBUTTON | MB_TINTRED);
    }
}
