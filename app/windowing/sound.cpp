/*
 * Plays feedback sounds, keeps the table of cursors and runs the busy state of long operations.
 * Image cursors are built from bundle files and system cursors from a static array, and both kinds
 * reach the screen through SetCursor, which remembers the last one set. Hourglass opens and closes
 * the platform's busy period, AvanceWatch moves its step counter, and UTIL_DidWeStop is what a
 * long loop polls to learn whether to give up. InitCursors has to run before the named image
 * cursors have any effect.
 */
#include "windowing/sound.h"

#include <map>
#include <sstream>

#include "platform/events.h"
#include "platform/system.h"
#include "platform/media.h"
#include "platform/windows.h"

// Null until InitCursors runs, and still null afterwards if the image is missing. SetCursor
// ignores null, so SetCursorPipette and its like then leave the pointer unchanged.
CURSOR* crPipette = nullptr;
CURSOR* crPipetteAbsolute = nullptr;
CURSOR* crPotPeinture = nullptr;
CURSOR* crShowObjImage = nullptr;
CURSOR* crScissor = nullptr;
CURSOR* crShine = nullptr;
CURSOR* hCurINTERACTIF = nullptr;
CURSOR* hCurCONTEXTUAL = nullptr;
CURSOR* hCurREADYTOHANDLE = nullptr;
int iSpinWatch = 0;

namespace {

const CURSOR* g_current = nullptr;
// Cursors live for the whole run: the table is never destroyed, so they stay reachable to the end.
std::map<std::string, CURSOR*>& g_numbered = *new std::map<std::string, CURSOR*>;

// "ID<TAB>X<TAB>Y" lines; '#' starts a comment line.
bool HotSpot(const std::string& ident, int* x, int* y) {
    // Read on the first call and kept from then on. A missing file gives an empty table, so no
    // numbered cursor can load. A line without two readable numbers is skipped, and a repeated id
    // takes its last hot spot.
    static std::map<std::string, std::pair<int, int>> table = [] {
        std::map<std::string, std::pair<int, int>> t;
        auto bytes = plat::ReadBundleResource("cursors/hotspots.txt");
        if (!bytes) return t;
        std::istringstream in(std::string(bytes->begin(), bytes->end()));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string id;
            int hx = 0, hy = 0;
            if (fields >> id >> hx >> hy) t[id] = {hx, hy};
        }
        return t;
    }();
    auto it = table.find(ident);
    if (it == table.end()) return false;
    *x = it->second.first;
    *y = it->second.second;
    return true;
}

// A failed load is stored as null too, so the bundle is searched once per name. Colour cursors
// share the map through their prefix: GetCursor(128) looks up "128", GetCCursor(128) looks up
// "c128".
CURSOR* Numbered(const std::string& ident) {
    auto it = g_numbered.find(ident);
    if (it != g_numbered.end()) return it->second;
    CURSOR* c = nullptr;
    int x = 0, y = 0;
    if (HotSpot(ident, &x, &y)) {
        if (plat::Cursor* image = plat::CursorFromImage("cursors/" + ident + ".png", x, y)) {
            c = new CURSOR;
            c->image = image;
        }
    }
    g_numbered[ident] = c;
    return c;
}
bool g_busy = false;

const CURSOR* SystemCursor(plat::ThemeCursor theme) {
    // One static entry for each theme value up to Copy, which must stay the highest value passed
    // here. Static storage matters because g_current keeps the pointer after the call.
    static CURSOR cursors[int(plat::ThemeCursor::Copy) + 1];
    CURSOR& c = cursors[int(theme)];
    c.theme = theme;
    return &c;
}

}  // namespace

const char* Sound_FileName(uint32_t n) {
    switch (n) {
        case 6: return "clic-128.aif";
        case 7: return "Shutter.aif";
        case 8: return "Snap-131.aif";
        case 9: return "Knock-129.aif";
        case 10: return "Shutter1.aif";
        default: return nullptr;
    }
}

void Sound(uint32_t n) {
    switch (n) {
        case 0: case 2: case 3: case 4: case 11:
            plat::Beep();
            break;
        case 1: case 5:
            plat::Beep();
            plat::Beep();
            break;
        case 6: case 7: case 8: case 9: case 10:
            UTIL_PlaySoundFile(Sound_FileName(n));
            break;
        default:
            break;
    }
}

int UTIL_PlaySoundFile(const char* name) {
    if (!name || !*name) return 0;
    std::string rel = std::string("sounds/") + name;
    std::string path = plat::BundleResourcePath(rel);
    // The named file itself has to exist, even when its twin is the one played.
    if (path.empty()) return 0;
    // The player reads WAV: the bundle keeps a WAV twin of each AIFF sound.
    size_t dot = rel.rfind('.');
    // "sounds/Knock-129.aif" becomes "sounds/Knock-129.wav"; without a twin, or without a dot in
    // the name, the first path is played.
    if (dot != std::string::npos) {
        std::string twin = plat::BundleResourcePath(rel.substr(0, dot) + ".wav");
        if (!twin.empty()) path = twin;
    }
    return plat::PlaySoundFile(path) ? 1 : 0;
}

// ---- Cursors -----------------------------------------------------------------------------------------------

CURSOR* CreateCocoaCursor(const char* name, const char* extension, const char* folder, int hotX, int hotY) {
    // A null or empty folder falls back to "cursors", but name and extension are required. The
    // caller receives a new CURSOR that nothing here frees.
    if (!name || !extension) return nullptr;
    std::string rel = std::string(folder && *folder ? folder : "cursors") + "/" + name + "." + extension;
    plat::Cursor* image = plat::CursorFromImage(rel, hotX, hotY);
    if (!image) return nullptr;
    auto* c = new CURSOR;
    c->image = image;
    return c;
}

void InitCursors() {
    crPipette = CreateCocoaCursor("pipette", "png", "cursors", 1, 15);
    crPipetteAbsolute = CreateCocoaCursor("pipetteabs", "png", "cursors", 1, 15);
    crPotPeinture = CreateCocoaCursor("potpeinture", "png", "cursors", 14, 15);
    crShowObjImage = CreateCocoaCursor("showobjimage", "png", "cursors", 0, 0);
    crScissor = CreateCocoaCursor("scissor", "png", "cursors", 3, 8);
    crShine = CreateCocoaCursor("shine", "png", "cursors", 7, 7);
}

CURSOR* GetCursor(int16_t id) { return Numbered(std::to_string(id)); }
CURSOR* GetCCursor(int16_t id) { return Numbered("c" + std::to_string(id)); }

void SetCursor(const CURSOR* cursor) {
    if (!cursor) return;
    if (cursor->image)
        plat::SetCursor(cursor->image);
    else
        plat::SetThemeCursor(cursor->theme);
    g_current = cursor;
}

const CURSOR* GetCurrentCursor() { return g_current; }

void SetCursorPipette() { SetCursor(crPipette); }
void SetCursorScissor() { SetCursor(crScissor); }
void SetCursorShowImage() { SetCursor(crShowObjImage); }
void SetCursorClosedHand() { SetCursor(SystemCursor(plat::ThemeCursor::ClosedHand)); }
void SetCursorArrow() { SetCursor(SystemCursor(plat::ThemeCursor::Arrow)); }
void SetCursorDisappear() { SetCursor(SystemCursor(plat::ThemeCursor::DisappearingItem)); }
void SetCursorNotAllowed() { SetCursor(SystemCursor(plat::ThemeCursor::NotAllowed)); }
void SetCursorCopy() { SetCursor(SystemCursor(plat::ThemeCursor::Copy)); }

// The busy period is the platform's busy bracket: Escape and Command-period become a cancel request, other input
// waits until the period ends.
int Hourglass(int mode, int /*ignored*/) {
    if (mode == 0) {
        if (g_busy) {
            plat::EndBusy();
            g_busy = false;
        }
        // Runs even when no busy period was open, so mode 0 also serves to put the tool's cursor
        // back. The arrow stands in while hCurINTERACTIF is null.
        SetCursor(hCurINTERACTIF ? hCurINTERACTIF : SystemCursor(plat::ThemeCursor::Arrow));
    } else if (mode == 1) {
        // The flag keeps BeginBusy and EndBusy paired: repeated mode 1 calls open one period, and
        // the first mode 0 closes it however many calls came before.
        if (!g_busy) {
            plat::BeginBusy();
            g_busy = true;
        }
        iSpinWatch = 1;
        SetCursor(SystemCursor(plat::ThemeCursor::Busy));
    } else if (mode == 2) {
        return g_busy ? 1 : 0;
    }
    return 0;
}

// Changes the counter and the pointer only; it opens no busy period, so Hourglass(1) has to come
// first if input is to be held back.
void AvanceWatch(int step) {
    if (step == 0)
        iSpinWatch = 1;
    else
        iSpinWatch += step;
    SetCursor(SystemCursor(plat::ThemeCursor::Busy));
}

bool UTIL_DidWeStop() {
    // A cancel asked for by the keyboard inside a busy period, or a stop key already waiting in the queue.
    if (plat::UserCancelPending()) return true;
    // The predicate is used just to look at the queue. Since the key stays there, a later call
    // answers true again until something else takes the event.
    bool stop = false;
    plat::RemovePendingEvents([&](const plat::Event& e, plat::EventTarget*) {
        if (e.eventClass() == plat::kEventClassKeyboard && e.eventKind() == plat::kEventRawKeyDown) {
            uint32_t ch = e.value<uint32_t>(plat::kParamKeyChar, 0);
            uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
            // Character 27 is Escape and counts with any modifiers; a full stop counts only with
            // Command held.
            if (ch == 27 || (ch == '.' && (mods & plat::kModCmd))) stop = true;
        }
        return false;  // nothing is taken from the queue
    });
    return stop;
}
