// The update check and the about box.
#include "shell/update.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/network.h"
#include "platform/system.h"
#include "platform/text.h"
#include "drawing/drawwin.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "windowing/window.h"

namespace {

constexpr double kDownloadTimeout = 10.0;

// Takes what stands between "//" and the next "/", less a port: a site whose text after "//" is
// "host:80/dir" gives "host". The result is empty when there is no "//".
std::string siteHost() {
    // strnlen keeps the read inside the array even if the text fills it without a terminator.
    std::string site(szSiteURL, strnlen(szSiteURL, sizeof szSiteURL));
    size_t at = site.find("//");
    if (at == std::string::npos) return {};
    std::string host = site.substr(at + 2);
    host = host.substr(0, host.find('/'));
    // A bracketed IPv6 literal has colons of its own, so a host containing "]" is not cut at its
    // last colon.
    if (size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
        host = host.substr(0, colon);
    // The brackets belong to the URL syntax, not to the host that is looked up.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

// Site address followed by a path, at most 255 characters.
std::string siteAddress(const char* path) {
    std::string a = std::string(szSiteURL, strnlen(szSiteURL, sizeof szSiteURL)) + path;
    return a.substr(0, 255);
}

}  // namespace

bool Internet_AreWeConnected() {
    std::string host = siteHost();
    // An empty host is answered without a lookup. Success means that the name resolves, not that
    // the site answers.
    return !host.empty() && plat::HostResolves(host);
}

bool Internet_DownLoad(const char* address, size_t maxBytes, std::vector<uint8_t>& buffer, int32_t* count) {
    buffer.clear();
    bool ok = address && plat::HttpGet(address, maxBytes, kDownloadTimeout, buffer);
    // Drops whatever a failed transfer may have left, so that count becomes 0 with it.
    if (!ok) buffer.clear();
    if (count) *count = int32_t(buffer.size());
    return ok;
}

// Takes "12.05" followed by a line end as 12 and 5. The text must not be null, and the outputs may
// have been written even when the result is false.
bool Update_ParseVersion(const char* text, uint32_t* major, uint32_t* minor) {
    const char* p = text;
    // Reads at most nine digits, so the value fits 32 bits. If a tenth follows, the next character
    // is still a digit and the number is refused, as is an empty one.
    auto digits = [&p](uint32_t* out) {
        const char* start = p;
        uint64_t v = 0;
        while (*p >= '0' && *p <= '9' && p - start < 9) v = v * 10 + uint64_t(*p++ - '0');
        *out = uint32_t(v);
        return p > start && !(*p >= '0' && *p <= '9');
    };
    // The parts are tested from left to right, and a missing point returns at once, so p is not
    // read again after stepping over a terminator.
    if (!digits(major) || *p++ != '.' || !digits(minor)) return false;
    while (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t') ++p;
    return *p == 0;
}

UpdateResult Update_Check() {
    // The destructor removes the timer on each return path below, so a new early return needs no
    // call of its own.
    struct KillTimer6 {
        ~KillTimer6() { KillTimer(hwndMain, 6); }
    } killTimer;
    if (!Internet_AreWeConnected()) return UpdateResult::NotConnected;
    std::vector<uint8_t> buffer;
    int32_t count = 0;
    // Up to 100 bytes are fetched but only 1 to 9 are accepted: "2.05" with a two-byte line end is
    // 6, while a longer page counts as no answer.
    if (!Internet_DownLoad(siteAddress("/vrk_update/Update.txt").c_str(), 100, buffer, &count) || count < 1 ||
        count > 9)
        return UpdateResult::NoAnswer;
    // The copy is needed because buffer is used again for the news. The text is also searched for
    // a zero byte, since the parser stops at the first one and would not see what follows.
    std::string text(buffer.begin(), buffer.end());
    uint32_t major = 0, minor = 0;
    // A text that is no "major.minor" says nothing about a newer version (an error page, a stray answer).
    if (text.find('\0') != std::string::npos || !Update_ParseVersion(text.c_str(), &major, &minor))
        return UpdateResult::Malformed;
    char running[40];
    // Each part is padded to at least two digits: 3 and 5 give "03.05".
    std::snprintf(running, sizeof running, "%.2ld.%.2ld", long(uint32_t(CurrentVersionMS)),
                  long(uint32_t(CurrentVersionLS)));
    uint32_t ms = uint32_t(CurrentVersionMS), ls = uint32_t(CurrentVersionLS);
    // The parts are compared as numbers, major first: with 3.5 running, 3.12 is newer because 12
    // is above 5.
    if (ms < major || (ms == major && ls < minor)) {
        // Empty news, or news that fills all 500 bytes, is not shown. The alert and the log line
        // are then skipped, but the result is still Newer.
        if (Internet_DownLoad(siteAddress(LS(590)).c_str(), 500, buffer, &count) && count >= 1 && count <= 499) {
            plat::AlertSpec alert;
            alert.kind = plat::AlertKind::Note;
            alert.message = plat::MacRomanToUtf8(LS(396));
            // The news goes in as received, whereas the LS strings around it are converted from
            // Mac Roman.
            alert.explanation = std::string(buffer.begin(), buffer.end());
            alert.buttons = {plat::MacRomanToUtf8(LS(61)), plat::MacRomanToUtf8(LS(62))};
            alert.cancelButton = 2;
            alert.owner = hwndDraw;
            alert.centerOnOwner = hwndDraw != nullptr;
            if (plat::RunAlert(alert) == 1)
                ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_CommandCode, plat::FourCC("XHls"), 0, 0);
            // Line ends the parser accepted are taken off so that the log entry stays on one line.
            std::string version = text.substr(0, 19);
            while (!version.empty() && (version.back() == '\n' || version.back() == '\r' || version.back() == ' '))
                version.pop_back();
            plat::LogLine("Latest Vornik revision: " + version + "  -  This Vornik revision: " + running +
                          " - Please update your favorite software !");
        }
        return UpdateResult::Newer;
    }
    // Also reached when the running version is above the one on the site.
    plat::LogLine(std::string("!!! Great !!! You are running the latest Vornik revision: ") + running);
    return UpdateResult::Latest;
}

namespace {

// Closes the box with 1 for OK or 2 for Cancel; user is the box's window. It reports the event as
// not handled even after closing.
plat::OSStatus aboutHit(plat::HandlerCall*, plat::Event& event, void* user) {
    uint64_t ref = 0;
    if (event.get(plat::kParamControlRef, ref)) {
        uint32_t sig = plat::GetControlSignature(reinterpret_cast<ControlRef>(uintptr_t(ref)));
        if (sig == kSigOK) UTIL_EndModalDialog(static_cast<HWND>(user), 1);
        if (sig == kSigCancel) UTIL_EndModalDialog(static_cast<HWND>(user), 2);
    }
    return plat::eventNotHandledErr;
}

}  // namespace

void Apropos_Apropos() {
    HWND window = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_About", "About", &window)) return;
    if (hwndDraw) CenterDialog(window, hwndDraw);
    // The version control is optional: without it the box still opens.
    if (ControlRef version = GrabCRef(window, plat::FourCC("Vers"), 4))
        plat::SetControlText(version, "Version " + plat::MacRomanToUtf8(szProductVersion));
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(window),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, aboutHit,
                                                   window);
    // Thirty seconds without an answer close the box as its cancel button would.
    plat::TimerRef timeout = plat::InstallTimer(
        30.0, 0, [](plat::TimerRef, void* w) { UTIL_EndModalDialog(static_cast<HWND>(w), 2); }, window);
    CommonDialog_DialogBox(1);
    ShowWindowWithFade(window);
    plat::BringToFront(window);
    UTIL_RunModalDialog(window);
    CommonDialog_DialogBox(0);
    // The timer and the handler both hold the window pointer, so they are removed before the
    // window is destroyed.
    plat::RemoveTimer(timeout);
    plat::RemoveEventHandler(h);
    DestroyWindow(window);
}
