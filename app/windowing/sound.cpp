#include "windowing/sound.h"

#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"

CURSOR* crPipette = nullptr;
CURSOR* crPipetteAbsolute = nullptr;
CURSOR* crPotPeinture = nullptr;
CURSOR* crShowObjImage = nullptr;
CURSOR* crScissor = nullptr;
CURSOR* crSpecular = nullptr;
CURSOR* hCurINTERACTIF = nullptr;
CURSOR* hCurCONTEXTUAL = nullptr;
int iSpinWatch = 0;

namespace {

std::vector<std::string> g_played;
const CURSOR* g_current = nullptr;

const CURSOR* SystemCursor(int kind) {
    static CURSOR cursors[6];
    if (kind < 1 || kind > 5) return nullptr;
    cursors[kind].system = kind;
    return &cursors[kind];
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
    std::string path = plat::BundleResourcePath(std::string("sounds/") + name);
    if (path.empty()) return 0;
    g_played.push_back(name);
    // The platform plays bundle sounds through its beep device until it has a sound player of its own.
    plat::Beep();
    return 1;
}

std::vector<std::string> Sound_TakeRecord() {
    std::vector<std::string> out;
    out.swap(g_played);
    return out;
}

// ---- Cursors -----------------------------------------------------------------------------------------------

CURSOR* CreateCocoaCursor(const char* name, const char* extension, const char* folder, int hotX, int hotY) {
    if (!name || !extension) return nullptr;
    std::string rel = std::string(folder && *folder ? folder : "cursors") + "/" + name + "." + extension;
    std::string path = plat::BundleResourcePath(rel);
    if (path.empty()) return nullptr;
    auto* c = new CURSOR;
    c->path = path;
    c->hotX = hotX;
    c->hotY = hotY;
    return c;
}

void InitCursors() {
    crPipette = CreateCocoaCursor("pipette", "png", "cursors", 1, 15);
    crPipetteAbsolute = CreateCocoaCursor("pipetteabs", "png", "cursors", 1, 15);
    crPotPeinture = CreateCocoaCursor("potpeinture", "png", "cursors", 14, 15);
    crShowObjImage = CreateCocoaCursor("showobjimage", "png", "cursors", 0, 0);
    crScissor = CreateCocoaCursor("scissor", "png", "cursors", 3, 8);
    crSpecular = CreateCocoaCursor("Specular", "png", "cursors", 7, 7);
}

void SetCursor(const CURSOR* cursor) {
    if (!cursor) return;
    g_current = cursor;
}

const CURSOR* GetCurrentCursor() { return g_current; }

void SetCursorPipette() { SetCursor(crPipette); }
void SetCursorScissor() { SetCursor(crScissor); }
void SetCursorShowImage() { SetCursor(crShowObjImage); }
void SetCursorClosedHand() { SetCursor(SystemCursor(kCursorClosedHand)); }
void SetCursorArrow() { SetCursor(SystemCursor(kCursorArrow)); }
void SetCursorDisappear() { SetCursor(SystemCursor(kCursorDisappear)); }
void SetCursorNotAllowed() { SetCursor(SystemCursor(kCursorNotAllowed)); }

void Hourglass(int mode, int /*ignored*/) {
    if (mode == 0) {
        SetCursor(hCurINTERACTIF ? hCurINTERACTIF : SystemCursor(kCursorArrow));
    } else if (mode == 1) {
        iSpinWatch = 1;
        SetCursor(SystemCursor(kCursorBusy));
    }
}

void AvanceWatch(int step) {
    if (step == 0)
        iSpinWatch = 1;
    else
        iSpinWatch += step;
    SetCursor(SystemCursor(kCursorBusy));
}

bool UTIL_DidWeStop() {
    bool stop = false;
    plat::RemovePendingEvents([&](const plat::Event& e, plat::EventTarget*) {
        if (e.eventClass() == plat::kEventClassKeyboard && e.eventKind() == plat::kEventRawKeyDown) {
            uint32_t ch = e.value<uint32_t>(plat::kParamKeyChar, 0);
            uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
            if (ch == 27 || (ch == '.' && (mods & plat::kModCmd))) stop = true;
        }
        return false;  // nothing is taken from the queue
    });
    return stop;
}
