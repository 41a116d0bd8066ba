#include "shell/splash.h"

#include <cstdio>
#include <future>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/overlay.h"
#include "platform/plainpixels.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "windowing/strings.h"
#include "windowing/window.h"

HWND hwndSplash = nullptr;

namespace {

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

plat::Rect g_bounds;   // the window's place

bool readBundleFile(const std::string& name, std::vector<uint8_t>* bytes) {
    const std::string path = plat::BundleResourcePath("images/" + name);
    int16_t err = 0;
    return !path.empty() && plat::ReadWholeFile(path, *bytes, &err, 1 << 24);
}

// The pixels of a picture of the bundle as the build wrote them beside it (shown without decoding).
bool loadPlainPicture(const std::string& file, Picture* out) {
    std::vector<uint8_t> bytes;
    return readBundleFile(file.substr(0, file.rfind('.')) + ".pixels", &bytes) &&
           plat::DecodePlainPixels(std::move(bytes), out->rgba, &out->width, &out->height);
}

// A picture of the bundle: its plain pixels, else the picture itself decoded.
bool loadPicture(const char* name, Picture* out) {
    const std::string file = name;
    if (loadPlainPicture(file, out)) return true;
    std::vector<uint8_t> bytes;
    if (!readBundleFile(file, &bytes)) return false;
    return plat::DecodeImage(bytes.data(), bytes.size(), out->rgba, &out->width, &out->height) && out->width > 0;
}

// The window's background and its picture at (10, 10) (the notice takes the picture's pixels).
plat::Notice noticeWith(Picture&& picture) {
    plat::Notice n;
    n.bounds = g_bounds;
    plat::NoticeBox back;
    back.rect = plat::RectF{0, 0, double(g_bounds.width()), double(g_bounds.height())};
    back.radius = 6;
    back.fill = plat::NoticeColour{0.93, 0.93, 0.93, 1};
    back.strokes = {{plat::NoticeColour{0.55, 0.55, 0.55, 1}, 1}};
    n.boxes.push_back(back);
    n.images.push_back(plat::NoticeImage{std::move(picture.rgba), picture.width, picture.height, 10, 10});
    // Its place is its own: the window manager has only the main window to put up meanwhile.
    n.unmanaged = true;
    return n;
}

std::future<Picture> g_welcome;  // the welcome picture read ahead, until the splash window takes it

std::string infoString(const char* key) {
    std::string value;
    plat::BundleInfoString(key, value);
    return value;
}

void dispose() {
    if (hwndSplash && plat::IsValidWindow(hwndSplash)) plat::DisposeWindow(hwndSplash);
    hwndSplash = nullptr;
}

}  // namespace

std::string Splash_InformationText() {
    char version[48];
    std::snprintf(version, sizeof version, "(%d.%02d)", int(CurrentVersionMS), int(CurrentVersionLS));
    const char* mode = LS800(bArchiMode ? 357 : 358);
    return infoString("CFBundleGetInfoString") + "\n" + version + "\n" + "Build " + infoString("BuildVersion") +
           " - " + (mode ? UTIL_MacRomanToUtf8(mode) : std::string());
}

void Splash_PrepareWelcome() {
    if (g_welcome.valid()) return;
    // Its plain pixels only: a picture to decode waits for the splash window (the decoders are the toolkit's, which
    // may not be made yet).
    g_welcome = plat::StartWork([] {
        Picture logo;
        return loadPlainPicture("Welcome.png", &logo) ? logo : Picture();
    });
}

void Init_SplashScreen(int mode, int enable, bool documentPending) {
    if (!enable) return;
    if (mode == 1) {
        if (hwndSplash) return;
        Picture logo;  // the welcome picture, which the window keeps while it shows it
        if (g_welcome.valid()) logo = g_welcome.get();
        if (logo.width <= 0 && !loadPicture("Welcome.png", &logo)) return;
        // The picture's size, widened by 10 on each side and lengthened by 120, centred on the main screen.
        const plat::Rect screen = plat::MainScreenAvailableBounds();
        const int w = logo.width + 20, h = logo.height + 10 + 120;
        const int left = screen.left + (screen.width() - w) / 2, top = screen.top + (screen.height() - h) / 2;
        g_bounds = plat::Rect{left, top, left + w, top + h};
        hwndSplash = plat::ShowNotice(noticeWith(std::move(logo)));
        plat::ProcessPendingEvents();  // drawn before start-up goes on
        return;
    }
    if (!hwndSplash) return;
    if (!documentPending) {
        Picture splash;
        if (loadPicture("Splash.jpg", &splash)) {
            plat::Notice n = noticeWith(std::move(splash));
            // The information text, centred, from 240 points down.
            const std::string text = Splash_InformationText();
            double tw = 0, th = 0;
            plat::MeasureNoticeText(text, "Arial", 18, false, &tw, &th);
            n.texts.push_back(plat::NoticeText{text, "Arial", 18, false,
                                               plat::RectF{0, 240, double(g_bounds.width()), 240 + th},
                                               plat::NoticeColour{0, 0, 0, 1}});
            plat::LogLine(text);
            // In the welcome window's place, painted there at once; the rest of the screen is painted while it
            // fades.
            if (!plat::ReplaceNotice(hwndSplash, n)) {
                HWND shown = plat::ShowNotice(std::move(n));
                dispose();
                hwndSplash = shown;
                plat::ProcessPendingEvents();
            }
        }
    }
    MakeTransition(hwndSplash, 0, kFadeTransition);
    ApplyTransition(hwndSplash, 0.5);
    dispose();
}
