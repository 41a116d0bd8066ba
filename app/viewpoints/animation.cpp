// Animations: the camera glides along the display engine's spline through the cameras of a folder's points of
// view (or shows each point of view in turn, one second each), in the drawing window, into a movie file, or into a
// layer that shows the camera path.
#include "viewpoints/animation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "api/tavrel.h"
#include "display/scene.h"
#include "display/view3d.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "platform/events.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "platform/movie.h"
#include "platform/printing.h"
#include "platform/text.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "view/undo.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povfolder.h"
#include "viewpoints/povlist.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/sound.h"
#include "windowing/toolbar.h"

// Plays a folder's points of view as a moving camera and sends the result to the drawing window, a
// movie file or a path layer. Anim_MakeCameraTable loads the shared state (the point of view list,
// the spline cameras, the current segment), and it must succeed before Anim_DrawFrameAt has
// anything to draw. A position u counts in points of view: its whole part picks the segment and
// its fraction the place inside it. The preview and movie loops turn the slider's frame number
// into u, draw, then let the event loop run so that Stop can be heard. The dialog code at the end
// fills POVMovieInfos from its controls and starts these loops.
MOVIEINFO POVMovieInfos;
// Index into pPovFolders of the folder being animated; closing the dialog puts it back to -1.
int iAnimFolder = -1;

namespace {

// A bit of POV::dwFlags saying that the main light's angles are already real numbers;
// realLightAngles tests and sets it.
constexpr uint32_t kSunFloat = 0x100000u;
constexpr uint32_t kParallel = 0x1000u;
constexpr float kPi = 3.14159265358979f;

std::string g_soundPath;
// Holds indices into pPov. The slider and path commands take a non-empty list to mean that the
// folder is already loaded, so whoever is finished with the tables clears the list too.
std::vector<int> g_povs;                  // the folder's points of view, in order
std::vector<tvAngularCamera> g_cameras;   // one per point of view: the perspective path
int g_kind = 0;                           // 2 perspective, 3 orthographic
// -1 means that no segment is loaded; since a computed segment is never negative, the next frame
// then reloads both ends.
int g_segment = -1;                       // the segment whose increments are in force
POV g_from, g_to;                         // copies of the segment's two points of view (interpolate-all)
TvScene g_sceneFrom{}, g_sceneTo{};       // their scene records
bool g_scenes = false;                    // both scene records were read

// The drawing window's content size.
void contentSize(int* w, int* h) {
    // Without a drawing window a size of 640 by 480 stands in. Both sides are kept at 2 or more,
    // so the view angles computed from them stay above zero.
    const plat::Rect r = hwndDraw ? plat::GetWindowContentBounds(hwndDraw) : plat::Rect{0, 0, 640, 480};
    *w = std::max(2, r.right - r.left);
    *h = std::max(2, r.bottom - r.top);
}

// Either the view kind or the parallel flag is enough to make a point of view orthographic.
bool orthographic(const POV& p) {
    const int k = p.iViewKind;
    return k == 1 || k == 2 || k == 3 || k == 6 || k == 7 || k == 8 || (p.dwFlags & kParallel);
}

tvAngularCamera angularOf(const POV& p, int w, int h) {
    tvAngularCamera a{};
    a.eye[0] = p.flEyeX, a.eye[1] = p.flEyeY, a.eye[2] = p.flEyeZ;
    a.form = 0;
    a.target[0] = p.flTargetX, a.target[1] = p.flTargetY, a.target[2] = p.flTargetZ;
    // Degrees become radians with the sign turned: a roll of 90 gives about -1.571.
    a.roll = -kPi / 180.0f * p.flRoll;
    a.nearZ = p.flNear, a.farZ = p.flFar;
    // A focal length of zero or less is replaced by 1, which keeps the two divisions below
    // defined.
    const float focal = p.flFocal > 0 ? p.flFocal : 1.0f;
    // The focal length is in pixels of the window, so the angle depends on its width: 800 pixels
    // at a focal length of 400 give 2 * atan(1), or 90 degrees. Anim_DrawFrameAt applies the
    // inverse to the interpolated angle.
    a.angleH = 2.0f * std::atan((float(w) / 2.0f) / focal);
    a.angleV = 2.0f * std::atan((float(h) / 2.0f) / focal);
    a.zoom[0] = a.zoom[1] = 1.0f;
    a.tileCount[0] = a.tileCount[1] = 1;
    return a;
}

// Main light angles kept as integers become real ones in a copy that is interpolated.
void realLightAngles(POV& p) {
    // The flag makes a second call on the same copy do nothing, so angles that are already real
    // keep their fractions.
    if (p.dwFlags & kSunFloat) return;
    p.dwFlags |= kSunFloat;
    p.flSunAzimuth = float(int(p.flSunAzimuth));
    p.flSunElevation = float(int(p.flSunElevation));
}

// The copy of the point of view at position u inside segment c: lights, roll, scale and pan blended linearly
// (interpolate-all), or those of the segment's first point of view.
POV blended(int c, float u) {
    POV p = g_from;
    // On a perspective path without interpolate-all nothing is blended here; the caller then
    // replaces the eye and target with those of the spline.
    if (!POVMovieInfos.bInterpolateAll && g_kind == 2) return p;
    // For c = 1 and u = 1.25, f is 0.25. The clamp keeps a u outside the segment from overshooting
    // either end.
    const float f = std::clamp(u - float(c), 0.0f, 1.0f);
    auto mix = [f](float a, float b) { return a + (b - a) * f; };
    // The integer step is cut toward zero, so results lean to the first value: from 10 to 13 at
    // one half gives 11, and from 13 to 10 gives 12.
    auto mixi = [f](int32_t a, int32_t b) { return a + int32_t(float(b - a) * f); };
    if (POVMovieInfos.bInterpolateAll) {
        for (int k = 0; k < 5; ++k) p.iLightIntensity[k] = mixi(g_from.iLightIntensity[k], g_to.iLightIntensity[k]);
        p.flSunAzimuth = mix(g_from.flSunAzimuth, g_to.flSunAzimuth);
        p.flSunElevation = mix(g_from.flSunElevation, g_to.flSunElevation);
        for (int k = 0; k < 3; ++k) {
            p.iLightAzimuth[k] = mixi(g_from.iLightAzimuth[k], g_to.iLightAzimuth[k]);
            p.iLightElevation[k] = mixi(g_from.iLightElevation[k], g_to.iLightElevation[k]);
        }
        p.flRoll = mix(g_from.flRoll, g_to.flRoll);
    }
    if (g_kind == 3) {
        // The plane views glide by their scale and pan.
        p.flOrthoScale = mix(g_from.flOrthoScale, g_to.flOrthoScale);
        p.flPanX = mix(g_from.flPanX, g_to.flPanX);
        p.flPanY = mix(g_from.flPanY, g_to.flPanY);
        p.flTargetX = mix(g_from.flTargetX, g_to.flTargetX);
        p.flTargetY = mix(g_from.flTargetY, g_to.flTargetY);
        p.flTargetZ = mix(g_from.flTargetZ, g_to.flTargetZ);
        p.flEyeX = mix(g_from.flEyeX, g_to.flEyeX);
        p.flEyeY = mix(g_from.flEyeY, g_to.flEyeY);
        p.flEyeZ = mix(g_from.flEyeZ, g_to.flEyeZ);
        // The eye and target were written directly, so what depends on them is computed again
        // before the copy is shown.
        Pov_Calcul(&p, POVCALC_FROMEYE | POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_PYRAMID);
    }
    return p;
}

void loadSegment(int c) {
    const int n = int(g_povs.size());
    if (n == 0) return;
    // The last segment starts at the last point of view but one: with four of them c runs from 0
    // to 2. With a single one c is 0 and both ends become that same point of view.
    c = std::clamp(c, 0, std::max(0, n - 2));
    g_segment = c;
    // Copies are taken so that converting the light angles and blending leave the stored points of
    // view as they are.
    g_from = pPov[size_t(g_povs[size_t(c)])].pov;
    g_to = pPov[size_t(g_povs[size_t(std::min(c + 1, n - 1))])].pov;
    realLightAngles(g_from);
    realLightAngles(g_to);
    const size_t a = size_t(g_povs[size_t(c)]), b = size_t(g_povs[size_t(std::min(c + 1, n - 1))]);
    // Both indices are checked against pTvScene first, and one unreadable record is enough to turn
    // scene blending off for the whole segment.
    g_scenes = a < pTvScene.size() && b < pTvScene.size() &&
               Tavrel_SceneFromStored(pTvScene[a].data(), pTvScene[a].size(), &g_sceneFrom) &&
               Tavrel_SceneFromStored(pTvScene[b].data(), pTvScene[b].size(), &g_sceneTo);
}

// The camera and lights of a copy made current, the view recomputed and drawn at once.
void showCopy(const POV& p) {
    if (!pCurPov) return;
    // Only the camera and lights groups are passed on; the scene goes its own way through
    // Tavrel_ChangeCur, which has to come before this call because the redraw happens here.
    Pov_Update(pCurPov, p, nullptr, POVGROUP_CAMERA | POVGROUP_LIGHTS);
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void setSlider(int value);
void setTexts(const std::string& fromTo, const std::string& time);

std::string timeText(int seconds) {
    char t[32];
    // 95 seconds give "01m. 35s. ".
    std::snprintf(t, sizeof t, "%.2dm. %.2ds. ", seconds / 60, seconds % 60);
    return t;
}

// Takes a position in g_povs, not an index into pPov.
std::string nameOf(int i) { return Pov_NameUtf8(pPov[size_t(g_povs[size_t(i)])].pov); }

// The busy state of a preview or a movie: the dialog's other actions refused, the automatic scale off (it
// would fit every frame anew).
uint8_t g_autoScale = 0;
void enterBusy();
void leaveBusy();

}  // namespace

// Writes the defaults into the fields named here and leaves the others as they were. The frame
// total stays 0 until readSettings multiplies rate by duration; until then the loops treat it as
// one frame.
void Anim_MovieInfo_Init(MOVIEINFO* m) {
    m->reserved0[86] = 0;
    m->soundFileSpec[6] = 0;
    m->bSoundFileValid = 0;
    m->bBusy = m->bStop = m->bInterpolateAll = 0;
    m->totalFrames = 0;
    m->bDisclosed = 0;
    m->bSoundTrack = m->bShutterSound = m->bDetailedPath = 1;
    m->playMode = 1;
    m->videoMode = 2;
    m->textPosition = 2;
    m->codec = plat::FourCC("avc1");
    m->quality = 768;
    m->framesPerSecond = 25;
    m->duration = 30;
    std::memset(m->runTime, 0, sizeof m->runTime);
    std::snprintf(m->infoText, sizeof m->infoText, "Made with vornik - vornik.example.org");
}

void Anim_SaveMovieInfo(std::vector<uint8_t>& out) {
    MOVIEINFO copy = POVMovieInfos;
    // The busy and stop marks and the run time belong to the running session, so they are cleared
    // in the copy and the live settings stay untouched.
    copy.bBusy = copy.bStop = 0;
    std::memset(copy.runTime, 0, sizeof copy.runTime);
    const auto* b = reinterpret_cast<const uint8_t*>(&copy);
    // The structure is stored byte for byte, so any change to its layout or size makes
    // Anim_LoadMovieInfo refuse or misread earlier data.
    out.assign(b, b + sizeof copy);
}

bool Anim_LoadMovieInfo(const std::vector<uint8_t>& in) {
    // A record of another size is refused, and the current settings then remain in force.
    if (in.size() != sizeof(MOVIEINFO)) return false;
    MOVIEINFO m;
    std::memcpy(&m, in.data(), sizeof m);
    // The stored text may fill its field completely, so a terminator is forced before it is used
    // as a C string.
    m.infoText[sizeof m.infoText - 1] = 0;
    m.bBusy = m.bStop = 0;
    std::memset(m.runTime, 0, sizeof m.runTime);
    // The same range of 1 to 240 is applied to the dialog's field; a stored rate outside it
    // becomes 25, and a duration above one day becomes 30 seconds.
    if (m.framesPerSecond < 1 || m.framesPerSecond > 240) m.framesPerSecond = 25;
    if (m.duration > 24 * 3600) m.duration = 30;
    POVMovieInfos = m;
    return true;
}

// Gives out the variable itself, so a caller can set the path. bSoundFileValid follows only when
// showSound runs.
std::string& Anim_SoundPath() { return g_soundPath; }

// Returns seconds, with 0 standing for no path as well as for a file that could not be read.
double Anim_GetAudioFileDuration() {
    plat::SoundFileInfo info;
    if (g_soundPath.empty() || !plat::ReadSoundFileInfo(g_soundPath, &info)) return 0;
    return info.Seconds();
}

// A folder keeps names, not indices. Names that no longer match a point of view are passed over,
// so the result can be shorter than the folder, and an index out of range gives an empty list.
std::vector<int> Anim_FolderPovs(int folder) {
    std::vector<int> out;
    if (folder < 0 || folder >= iNbPovFolders()) return out;
    for (const auto& name : pPovFolders[size_t(folder)].names) {
        const int p = POVFOLDER_GetPOVIndexFromPOVName(pPov, name.data());
        if (p >= 0) out.push_back(p);
    }
    return out;
}

// Leaves g_povs and g_segment alone; callers that are done with the folder clear the list
// themselves.
void Anim_FreeCameraTables() {
    g_cameras.clear();
    g_kind = 0;
}

void Anim_PlayThisPOV(int index) {
    if (index < 0 || index >= iNbPov()) return;
    Pov_MakeSavedCurrent(index);  // its scene, the layers' X-ray states, every part of it, its back-end
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
}

// Returns 0 for a folder without usable points of view, else the kind of path: 2 or 3. The list is
// rebuilt and the first point of view made current, so the window changes even before a frame is
// drawn.
int Anim_MakeCameraTable(int folder) {
    Anim_FreeCameraTables();
    g_povs = Anim_FolderPovs(folder);
    g_segment = -1;
    if (g_povs.empty()) return 0;
    Anim_PlayThisPOV(g_povs.front());
    const POV& first = pPov[size_t(g_povs.front())].pov;
    // The first point of view decides for the whole folder, so a mixed folder follows one kind of
    // path from end to end.
    g_kind = orthographic(first) ? 3 : 2;
    int w, h;
    contentSize(&w, &h);
    for (int p : g_povs) g_cameras.push_back(angularOf(pPov[size_t(p)].pov, w, h));
    POVMovieInfos.cameraTableKind = g_kind;
    loadSegment(0);
    return g_kind;
}

void Anim_DrawFrameAt(float u) {
    const int n = int(g_povs.size());
    if (n == 0) return;
    // With four points of view, u = 1.25 lies in segment 1, a quarter of the way along. u = 3
    // would give segment 3, so it is held at 2, where the fraction becomes 1 and the last point of
    // view is reached.
    const int c = std::clamp(int(std::floor(u)), 0, std::max(0, n - 2));
    if (c != g_segment) loadSegment(c);
    POV p = blended(c, u);
    // The spline needs at least two cameras; a lone point of view is shown as it was copied.
    if (g_kind == 2 && n >= 2) {
        tvCamera cam{};
        tvGetCameraAngularInterpolated(&cam, g_cameras.data(), unsigned(n), u);
        // The target goes along the interpolated direction at the point of view's own distance.
        // The floor of 1 keeps a zero distance from putting the target on the eye.
        const float k = std::max(1.0f, p.flDistance);
        p.flEyeX = cam.position[0], p.flEyeY = cam.position[1], p.flEyeZ = cam.position[2];
        p.flTargetX = cam.position[0] + k * cam.direction[0];
        p.flTargetY = cam.position[1] + k * cam.direction[1];
        p.flTargetZ = cam.position[2] + k * cam.direction[2];
        int w, h;
        contentSize(&w, &h);
        // Undoes the formula of angularOf for the present window width: 90 degrees across 800
        // pixels gives a focal length of 400. An angle of zero would divide by zero, so the
        // earlier focal length is kept.
        if (cam.angleH > 0.0f) p.flFocal = (float(w) / 2.0f) / std::tan(cam.angleH / 2.0f);
        Pov_Calcul(&p, POVCALC_FROMEYE | POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_PYRAMID);
    }
    if (POVMovieInfos.bInterpolateAll && g_scenes) {
        TvScene scene;
        Anim_BlendScenes(g_sceneFrom, g_sceneTo, std::clamp(u - float(c), 0.0f, 1.0f), &scene);
        Tavrel_ChangeCur(&scene);
    }
    showCopy(p);
}

// Starts from a copy of a, so whatever is not blended below keeps the value of the first scene up
// to the segment's end. out must not be b, because that copy would overwrite b before it is read.
void Anim_BlendScenes(const TvScene& a, const TvScene& b, float f, TvScene* out) {
    *out = a;
    auto mix = [f](const float* x, const float* y, float* to, int n) {
        for (int k = 0; k < n; ++k) to[k] = x[k] + (y[k] - x[k]) * f;
    };
    // The colour table is treated as one flat run of 12 floats.
    mix(&a.lightColours[0][0], &b.lightColours[0][0], &out->lightColours[0][0], 12);
    mix(a.uniformColour, b.uniformColour, out->uniformColour, 3);
    mix(a.backgroundColour, b.backgroundColour, out->backgroundColour, 3);
    mix(a.floorColour, b.floorColour, out->floorColour, 3);
    mix(a.clipNormal, b.clipNormal, out->clipNormal, 3);
    mix(a.clipPoint, b.clipPoint, out->clipPoint, 3);
    mix(a.clipBasePoint, b.clipBasePoint, out->clipBasePoint, 3);
    mix(&a.reservedLength708, &b.reservedLength708, &out->reservedLength708, 1);
    mix(&a.clipThickness, &b.clipThickness, &out->clipThickness, 1);
    mix(&a.clipWidthFactor, &b.clipWidthFactor, &out->clipWidthFactor, 1);
    mix(a.sectionColour, b.sectionColour, out->sectionColour, 3);
    mix(a.capColour, b.capColour, out->capColour, 3);
}

namespace {

// What the dialog shows while an animation runs; the dialog is optional (a script may run the animation).
HWND g_dialog = nullptr;
plat::HandlerRef g_handler = nullptr;

// The array parameter accepts only literals of four characters plus the terminator. Without a
// dialog the result is null, which is what lets the loops run from a script.
ControlRef ctl(const char (&s)[5]) { return g_dialog ? GrabCRef(g_dialog, plat::FourCC(s), 0) : nullptr; }

void setSlider(int value) {
    if (ControlRef c = ctl("Adva")) UTIL_SetValueCtrl(c, value);
}

void setTexts(const std::string& fromTo, const std::string& time) {
    if (ControlRef c = ctl("FmTo")) plat::SetControlText(c, fromTo);
    if (ControlRef c = ctl("Timr")) Static_SetTextCtrl(c, time.c_str());
}

int sliderValue() {
    ControlRef c = ctl("Adva");
    return c ? UTIL_GetValueCtrl(c) : 0;
}

// Must be paired with leaveBusy and not nested: a second call would save the automatic scale
// already switched off, and the user's setting would be lost.
void enterBusy() {
    POVMovieInfos.bBusy = 1;
    POVMovieInfos.bStop = 0;
    if (ControlRef c = ctl("CaCl")) Control_SetState(c, false);
    for (const char* s : {"Prev", "Enrg", "Path"}) Control_SetState(GrabCRef(g_dialog, plat::FourCCFromText(s), 0), false);
    if (ControlRef c = ctl("Stop")) Control_SetState(c, true);
    bFlag[5] = 1;
    XToolBar_AllRedraw();
    g_autoScale = bAutoScale;
    bAutoScale = 0;
}

void leaveBusy() {
    POVMovieInfos.bBusy = POVMovieInfos.bStop = 0;
    if (g_dialog) {
        if (ControlRef c = ctl("CaCl")) Control_SetState(c, true);
        for (const char* s : {"Prev", "Enrg", "Path"}) Control_SetState(GrabCRef(g_dialog, plat::FourCCFromText(s), 0), true);
        if (ControlRef c = ctl("Stop")) Control_SetState(c, false);
    }
    bFlag[5] = 0;
    XToolBar_AllRedraw();
    bAutoScale = g_autoScale;
}

// One turn of the event loop: the Stop button and the cancel keys are heard, windows repainted.
bool stopAsked() {
    // Events come first because the Stop button sets bStop from the dialog's command handler,
    // which runs inside this call.
    plat::ProcessPendingEvents();
    return POVMovieInfos.bStop || UTIL_DidWeStop();
}

void frameTexts(float u, int t) {
    const int n = int(g_povs.size());
    const int c = std::clamp(int(std::floor(u)), 0, std::max(0, n - 2));
    // Must run before Anim_DrawFrameAt, which loads the new segment and updates g_segment; in the
    // other order the change would no longer be seen and the shutter would sound at the first
    // frame only.
    if (c != g_segment || t == 0) {
        if (POVMovieInfos.bShutterSound) Sound(10);
    }
    const std::string fromTo = n >= 2 ? nameOf(c) + " -> " + nameOf(std::min(c + 1, n - 1)) : nameOf(0);
    // Frame 100 at 25 frames a second shows 4 seconds.
    setTexts(fromTo, timeText(int(uint32_t(t) / std::max(1u, POVMovieInfos.framesPerSecond))));
}

}  // namespace

// Returns the number of views drawn, 0 when the folder has nothing to play. In step mode the
// points of view are shown as stored, with no interpolation.
int Anim_PlayAnimation(bool stepMode) {
    if (Anim_MakeCameraTable(iAnimFolder) == 0) {
        Sound(1);
        return 0;
    }
    const int n = int(g_povs.size());
    int drawn = 0;
    enterBusy();
    if (stepMode) {
        if (ControlRef c = ctl("Adva")) SetControlMinMax(c, 0, n - 1);
        for (int i = 0; i < n; ++i) {
            if (POVMovieInfos.bShutterSound) Sound(10);
            setSlider(i);
            // The time shown is the place in the whole film, not the one second spent here: with
            // 30 seconds and four points of view, the second one shows 10.
            const int seconds = n > 1 ? int(float(i) * (float(POVMovieInfos.duration) / float(n - 1))) : 0;
            setTexts(nameOf(i), timeText(seconds));
            Anim_PlayThisPOV(g_povs[size_t(i)]);
            ++drawn;
            if (stopAsked()) break;
            // One second a point of view, the Stop button heard meanwhile.
            const double until = plat::MonotonicSeconds() + 1.0;
            bool stop = false;
            while (plat::MonotonicSeconds() < until && !(stop = stopAsked()))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (stop) break;
        }
        setSlider(0);
        setTexts("", "");
    } else {
        const uint32_t frames = std::max(1u, POVMovieInfos.totalFrames);
        if (ControlRef c = ctl("Adva")) SetControlMinMax(c, 0, int(frames));
        // The advance of u per frame: four points of view over 750 frames give 3 / 750 = 0.004.
        const float s = float(n - 1) / float(frames);
        // Play begins where the slider stands: frame 375 of those 750 starts at u = 1.5.
        int t = sliderValue();
        float u = float(t) * s;
        // A slider already at the end is only wound back. A folder with one point of view also
        // lands here, as u and n - 1 are both 0; Anim_MakeCameraTable has already shown it.
        if (u >= float(n - 1)) {
            setSlider(0);
            setTexts("", "");
        } else {
            for (;;) {
                setSlider(t);
                frameTexts(u, t);
                Anim_DrawFrameAt(u);
                ++drawn;
                // Stopping leaves the slider on the current frame, so the next preview goes on
                // from there; reaching the end sets it to 0.
                if (stopAsked()) break;
                u += s;
                ++t;
                if (u >= float(n - 1)) {
                    setSlider(0);
                    setTexts("", "");
                    break;
                }
            }
        }
    }
    Anim_FreeCameraTables();
    g_povs.clear();
    leaveBusy();
    return drawn;
}

// Returns true also when the user stops it, in which case the movie holds the frames recorded so
// far. On failure the reason goes into error, if one was given.
bool Anim_MakeMovie(const std::string& path, std::string* error) {
    if (Anim_MakeCameraTable(iAnimFolder) == 0) {
        Sound(1);
        return false;
    }
    const int n = int(g_povs.size());
    int w, h;
    // The window size is taken once, and the movie keeps it for all its frames.
    contentSize(&w, &h);
    plat::MovieSpec spec;
    spec.path = path;
    spec.width = w, spec.height = h;
    spec.framesPerSecond = int(std::max(1u, POVMovieInfos.framesPerSecond));
    spec.codec = POVMovieInfos.codec;
    spec.quality = POVMovieInfos.quality;
    spec.withCaption = POVMovieInfos.videoMode == 2;
    spec.caption = plat::MacRomanToUtf8(POVMovieInfos.infoText);
    spec.captionStyle.top = POVMovieInfos.textPosition == 1;
    if (POVMovieInfos.bSoundTrack) spec.soundPath = g_soundPath;
    plat::MovieWriter movie;
    // An unknown video mode is refused before the file is opened, so the writer has no error of
    // its own and the fixed message is used.
    if ((POVMovieInfos.videoMode != 1 && POVMovieInfos.videoMode != 2) || !movie.Open(spec)) {
        if (error) *error = movie.Error().empty() ? "No video track is asked for" : movie.Error();
        Anim_FreeCameraTables();
        return false;
    }
    enterBusy();
    const uint32_t frames = std::max(1u, POVMovieInfos.totalFrames);
    if (ControlRef c = ctl("Adva")) SetControlMinMax(c, 0, int(frames));
    const float s = float(n - 1) / float(frames);
    int t = sliderValue();
    float u = float(t) * s;
    bool ok = true;
    // Recording, like the preview, starts from the slider's position and ends before u reaches the
    // last point of view.
    while (u < float(n - 1)) {
        setSlider(t);
        frameTexts(u, t);
        Anim_DrawFrameAt(u);
        int gw = 0, gh = 0;
        const std::vector<uint8_t> rgba = plat::GrabWindowRGBA(hwndDraw, &gw, &gh);
        // A window made smaller during recording can no longer fill a frame and ends the movie as
        // a failure. A larger one is accepted; its row length in bytes is passed along, 3200 for
        // 800 pixels.
        if (gw < spec.width || gh < spec.height || !movie.AddFrame(rgba.data(), gw * 4)) {
            ok = false;
            break;
        }
        if (stopAsked()) break;
        u += s;
        ++t;
    }
    setSlider(0);
    setTexts("", "");
    Anim_FreeCameraTables();
    g_povs.clear();
    // Finish stands first so that it also runs after a failed frame; with the operands exchanged,
    // the file would then be left unfinished.
    ok = movie.Finish() && ok;
    if (!ok && error) *error = movie.Error().empty() ? "The drawing window could not be captured" : movie.Error();
    leaveBusy();
    return ok;
}

// Builds a new layer with an eye node, a target node and a joining vector for each point of view,
// then an object named "Path" through the eyes. Returns false if the folder is empty or the layer
// cannot be made.
bool Anim_POVtoPath() {
    // A folder already loaded by moving the slider is used again as it is.
    if (g_povs.empty() && Anim_MakeCameraTable(iAnimFolder) == 0) return false;
    const int n = int(g_povs.size());
    LAYER* layer = LAY_Create(-1, 1, 1);
    if (!layer) {
        Anim_FreeCameraTables();
        return false;
    }
    const POVF& folder = pPovFolders[size_t(iAnimFolder)];
    LAY_SetNameUtf8(layer, plat::StoredFieldToUtf8(folder.name));
    const RGBColor cyan{0x0000, 0x7F7F, 0x7F7F};
    layer->iColor = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &cyan);
    layer->iPenWidth = 1;
    layer->iThickness = 20;
    Undo_AddToUndo(layer->iNum, 1, kCommandNewLayer, 1, 0);
    // An object owns its node list: each gets a copy of its own.
    auto object = [layer](const char* name, const int32_t* nodes, int count, int type, unsigned char noHierarchy) {
        Object_AddCopy(layer, name, nodes, count, type, noHierarchy);
    };
    // The style of the vectors added next, made the line-style bar's.
    auto style = [](const RGBColor& rgb, int pen, int lineType) {
        LINESTYLE st{};
        st.iColor = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &rgb);
        st.iPen = pen;
        st.iLineType = lineType;
        st.iKind = 1;
        st.iLayerStyle = 0;
        st.dwFlags = 1;
        csCurrentStyle = st;
        LineStyle_SetStyle(&st);
        LineStyle_GetStyle(&csCurrentStyle);
    };
    style(RGBColor{0x7F7F, 0x0000, 0x0000}, 5, 3);
    std::vector<int32_t> eyes;
    for (int p : g_povs) {
        const POV& v = pPov[size_t(p)].pov;
        // The objects are named as the point of view is, as written, cut between letters to leave room for a mark.
        const std::string own = plat::CutUtf8(Pov_NameUtf8(v), 36);
        // A mark of two characters, at most 36 bytes of name and a blank make 39, so 64 bytes are
        // enough.
        char name[64];
        Node_AddLone(layer, v.flEyeX, v.flEyeY, v.flEyeZ, 0);
        // A new node is the last of its layer, so its index has to be read before another is
        // added.
        const int32_t eye = layer->iNbNode - 1;
        std::snprintf(name, sizeof name, "P-%.36s ", own.c_str());
        object(name, &eye, 1, 8, 1);
        Node_AddLone(layer, v.flTargetX, v.flTargetY, v.flTargetZ, 0);
        const int32_t target = layer->iNbNode - 1;
        Vector_Add(layer, target, eye, 0, nullptr, 0, 0);
        std::snprintf(name, sizeof name, "@-%.36s ", own.c_str());
        object(name, &target, 1, 8, 1);
        const int32_t both[2] = {eye, target};
        object(own.c_str(), both, 2, 0, 0);
        eyes.push_back(eye);
    }
    if (POVMovieInfos.bDetailedPath && n > 1) {
        // One node a frame, on the spline the animation follows.
        const uint32_t frames = std::max(1u, POVMovieInfos.totalFrames);
        const float s = float(n - 1) / float(frames);
        std::vector<int32_t> path;
        style(cyan, 4, 0);
        // Adding s over and over gathers rounding error, and u may still be just below n - 1 after
        // the last frame; the count stops an extra node.
        for (float u = 0; u < float(n - 1) && path.size() < frames; u += s) {
            float x, y, z;
            if (g_kind == 2) {
                tvCamera cam{};
                tvGetCameraAngularInterpolated(&cam, g_cameras.data(), unsigned(n), u);
                x = cam.position[0], y = cam.position[1], z = cam.position[2];
            } else {
                // The orthographic path runs straight from eye to eye, with the same linear blend
                // as in blended.
                const int c = std::clamp(int(std::floor(u)), 0, n - 2);
                const POV& a = pPov[size_t(g_povs[size_t(c)])].pov;
                const POV& b = pPov[size_t(g_povs[size_t(c + 1)])].pov;
                const float f = u - float(c);
                x = a.flEyeX + (b.flEyeX - a.flEyeX) * f;
                y = a.flEyeY + (b.flEyeY - a.flEyeY) * f;
                z = a.flEyeZ + (b.flEyeZ - a.flEyeZ) * f;
            }
            Node_AddLone(layer, x, y, z, 0);
            const int32_t node = layer->iNbNode - 1;
            // Each node is tied to the one before it, so the first gets no vector.
            if (!path.empty()) Vector_Add(layer, node, path.back(), 0, nullptr, 0, 0);
            path.push_back(node);
        }
        object("Path", path.data(), int(path.size()), 0, 0);
    } else {
        // The short form adds no nodes: it lists the eye nodes made above, in folder order.
        object("Path", eyes.data(), int(eyes.size()), 6, 0);
    }
    Anim_FreeCameraTables();
    g_povs.clear();
    // The extrema can only be computed once the last node is in place.
    Model_CalculLayerExtrema(layer);
    LAY_ChangeGroupage(LAYERACTION_CURRENT);
    LAY_ChangeCur(layer, 1);
    File_FileNeedSave(1);
    Command_Post(520);  // the wireframe shows the path
    Command_Post(527);  // a standard point of view that shows the model
    return true;
}

// ---- The dialog.

namespace {

// The slider's five positions; qualityPosition turns a stored quality back into one of them.
const int kQualities[5] = {0, 256, 512, 768, 1023};

int qualityPosition(int q) {
    for (int i = 0; i < 5; ++i)
        if (kQualities[i] == q && i != 2) return i;
    // A quality missing from the table shows as the middle position: 768 gives 3, while 600 gives
    // 2.
    return 2;
}

int fieldInt(const char (&s)[5]) {
    char text[256] = {};
    if (ControlRef c = ctl(s)) Edit_GetTextCtl(c, text, sizeof text);
    // A missing control or an empty field reads as 0, and text after the digits is ignored.
    return std::atoi(text);
}

// The settings as the dialog shows them, read before every action.
void readSettings() {
    // Seconds above 59 are accepted: 1 and 60 make 120. A negative sum becomes 0.
    POVMovieInfos.duration = uint32_t(std::max(0, fieldInt("Mins") * 60 + fieldInt("Secs")));
    const int fps = fieldInt("imps");
    // A rate outside the range is ignored and the last good one stays in force.
    if (fps >= 1 && fps <= 240) POVMovieInfos.framesPerSecond = uint32_t(fps);
    if (ControlRef c = ctl("Info")) {
        char text[1000] = {};
        Edit_GetTextCtl(c, text, sizeof text);
        // The zeroed buffer is copied whole, so nothing of a longer earlier text remains behind
        // the new one.
        std::memcpy(POVMovieInfos.infoText, text, sizeof text);
    }
    // 25 frames a second for 30 seconds make 750. The slider range below depends on this, or in
    // step mode on the last position in the folder.
    POVMovieInfos.totalFrames = POVMovieInfos.framesPerSecond * POVMovieInfos.duration;
    if (ControlRef c = ctl("Adva"))
        SetControlMinMax(c, 0, POVMovieInfos.playMode == 2 ? std::max(0, int(Anim_FolderPovs(iAnimFolder).size()) - 1)
                                                          : int(POVMovieInfos.totalFrames));
}

std::string durationText(double d) {
    char t[32];
    // 95.5 seconds give "(01 m. 35.50 s.)", and 42 seconds give "(42.00 s.)".
    if (d >= 60) std::snprintf(t, sizeof t, "(%.2d m. %.2f s.)", int(d / 60), d - 60 * int(d / 60));
    else std::snprintf(t, sizeof t, "(%.2f s.)", d);
    return t;
}

void showSound() {
    const bool valid = !g_soundPath.empty() && Anim_GetAudioFileDuration() > 0;
    POVMovieInfos.bSoundFileValid = valid ? 1 : 0;
    // Without a slash the search gives npos, and adding 1 wraps it to 0, so the whole string is
    // the name.
    const std::string name = valid ? g_soundPath.substr(g_soundPath.find_last_of('/') + 1) : std::string();
    if (ControlRef c = ctl("SNam")) plat::SetControlText(c, name);
    if (ControlRef c = ctl("SDur")) Static_SetTextCtrl(c, valid ? durationText(Anim_GetAudioFileDuration()).c_str() : "");
    for (const char* s : {"Adap", "PSnd"}) Control_SetState(GrabCRef(g_dialog, plat::FourCCFromText(s), 0), valid);
}

void disclose() {
    if (ControlRef c = ctl("Pist")) plat::ShowControl(c, POVMovieInfos.bDisclosed != 0);
    if (ControlRef c = ctl("Regl")) Button_SetCheckCtl(c, POVMovieInfos.bDisclosed ? 1 : 0);
}

void fillDialog() {
    ControlRef codecs = ctl("CDec");
    ComboBox_PurgeMenu(codecs, -1, 0);
    const std::vector<plat::MovieCodec> list = plat::MovieCodecs();
    int chosen = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        ComboBox_AddString(codecs, list[i].name.c_str());
        // The codec's type travels with its menu item, so a later choice is read from the item and
        // does not depend on the list's order.
        ComboBox_SetItemData(codecs, int(i), list[i].type);
        if (list[i].type == POVMovieInfos.codec) chosen = int(i);
    }
    // A stored codec that this system does not list is replaced by the first one, in the settings
    // as well as in the menu.
    if (chosen < 0 && !list.empty()) chosen = 0, POVMovieInfos.codec = list[0].type;
    if (chosen >= 0) ComboBox_SetCurSel(codecs, chosen);
    UTIL_SetValueCtrl(ctl("Qual"), qualityPosition(POVMovieInfos.quality));
    char text[32];
    std::snprintf(text, sizeof text, "%u", POVMovieInfos.framesPerSecond);
    Edit_SetTextCtl(ctl("imps"), text);
    std::snprintf(text, sizeof text, "%u", POVMovieInfos.duration / 60);
    Edit_SetTextCtl(ctl("Mins"), text);
    std::snprintf(text, sizeof text, "%u", POVMovieInfos.duration % 60);
    Edit_SetTextCtl(ctl("Secs"), text);
    Button_SetCheckCtl(ctl("Vido"), POVMovieInfos.videoMode == 2 ? 1 : 0);
    Edit_SetTextCtl(ctl("Info"), POVMovieInfos.infoText);
    Button_SetCheckCtl(ctl("Txtp"), POVMovieInfos.textPosition == 1 ? 1 : 0);
    Button_SetCheckCtl(ctl("AdSo"), POVMovieInfos.bSoundTrack);
    showSound();
    UTIL_SetValueCtrl(ctl("Adva"), 0);
    setTexts("", "");
    Button_SetCheckCtl(ctl("Shut"), POVMovieInfos.bShutterSound);
    Button_SetCheckCtl(ctl("Deta"), POVMovieInfos.bDetailedPath);
    Button_SetCheckCtl(ctl("Iall"), POVMovieInfos.bInterpolateAll);
    ComboBox_SetCurSel(ctl("What"), POVMovieInfos.playMode == 2 ? 1 : 0);
    disclose();
    Control_SetState(ctl("Stop"), false);
    POVMovieInfos.bBusy = POVMovieInfos.bStop = 0;
}

void closeLater(plat::TimerRef, void* window) {
    HWND w = static_cast<HWND>(window);
    plat::HideWindow(w);
    // The items are forgotten while the window still exists; after DisposeWindow its handle must
    // not be used.
    DialogItems_Forget(w);
    plat::DisposeWindow(w);
}

void record() {
    readSettings();
    const POVF& f = pPovFolders[size_t(iAnimFolder)];
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = "Save the movie as:";
    spec.kinds = {{"QuickTime movie", {"mov"}}};
    spec.proposedName = UTIL_CleanFileName(plat::StoredFieldToUtf8(f.name) + ".mov");
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (!r.accepted) return;
    std::string error;
    if (!Anim_MakeMovie(r.path, &error)) {
        MessageBox(g_dialog, ("The movie could not be written: " + error + ".").c_str(), LS(546), MB_ONEBUTTON | MB_TINTRED);
        return;
    }
    MessageBoxText(g_dialog, UTIL_ShownParamText(LS(643), plat::PathDisplayText(r.path)), UTIL_MacRomanToUtf8(LS(642)),
                   MB_ONEBUTTON);
    plat::ShowInViewer(r.path);
}

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_dialog) return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        // The window's close box goes through the same command as the Close button, so it too is
        // refused while a film runs.
        Anim_SetUpOnCommand(plat::FourCC("CaCl"));
        return plat::noErr;
    }
    Anim_SetUpOnCommand(e.value<uint32_t>(plat::kParamControlSignature, 0));
    return plat::noErr;
}

}  // namespace

HWND Anim_DialogWindow() { return g_dialog; }

// Commands also arrive here in the middle of a preview or a movie, because the loops process
// events between frames. Those that would rebuild or clear the tables in use are therefore refused
// while busy, whereas Stop is accepted at any time.
void Anim_SetUpOnCommand(uint32_t s) {
    if (!g_dialog) return;
    auto is = [s](const char (&t)[5]) { return s == plat::FourCC(t); };
    MOVIEINFO& m = POVMovieInfos;
    const bool idle = !m.bBusy;
    ControlRef c = GrabCRef(g_dialog, s, 0);
    const int32_t value = c ? Button_GetCheckCtl(c) : 0;
    if (is("Prev")) {
        if (!idle) return;
        readSettings();
        Anim_PlayAnimation(m.playMode == 2);
    } else if (is("Enrg")) {
        if (idle) record();
    } else if (is("Path")) {
        if (!idle) return;
        readSettings();
        Anim_POVtoPath();
    } else if (is("CaCl")) {
        if (idle) Anim_CloseDialog();
    } else if (is("Stop")) {
        m.bStop = 1;
    } else if (is("Adva")) {
        // The slider moved by the user: the frame (or point of view) it shows is drawn.
        if (!idle) return;
        // Also sets the slider's range again, so it comes before the slider's value is read.
        readSettings();
        const int n = int(Anim_FolderPovs(iAnimFolder).size());
        if (n == 0) return;
        // The tables stay loaded between slider moves, so a drag does not rebuild them for each
        // position.
        if (g_povs.empty()) Anim_MakeCameraTable(iAnimFolder);
        const int v = UTIL_GetValueCtrl(c);
        if (m.playMode == 2) {
            const int i = std::clamp(v, 0, n - 1);
            setTexts(nameOf(i), timeText(n > 1 ? int(float(i) * float(m.duration) / float(n - 1)) : 0));
            Anim_PlayThisPOV(g_povs[size_t(i)]);
        } else {
            const float sStep = float(n - 1) / float(std::max(1u, m.totalFrames));
            // Position 375 of 750 with four points of view gives u = 1.5; the limit catches
            // rounding past the last one.
            const float u = std::min(float(v) * sStep, float(n - 1));
            const int seg = std::clamp(int(std::floor(u)), 0, std::max(0, n - 2));
            setTexts(v < int(m.totalFrames) ? nameOf(seg) + " -> " + nameOf(std::min(seg + 1, n - 1)) : nameOf(seg),
                     timeText(int(uint32_t(v) / std::max(1u, m.framesPerSecond))));
            Anim_DrawFrameAt(u);
        }
    } else if (is("CDec")) {
        const int i = ComboBox_GetCurSel(c);
        if (i >= 0) m.codec = uint32_t(ComboBox_GetItemData(c, i));
    } else if (is("Qual")) {
        m.quality = kQualities[std::clamp(int(UTIL_GetValueCtrl(c)), 0, 4)];
    } else if (is("imps")) {
        const int fps = fieldInt("imps");
        if (fps >= 1 && fps <= 240) m.framesPerSecond = uint32_t(fps);
    } else if (is("Vido")) {
        m.videoMode = value ? 2 : 1;
    } else if (is("Txtp")) {
        m.textPosition = value ? 1 : 2;
    } else if (is("AdSo")) {
        m.bSoundTrack = uint8_t(value);
    } else if (is("Shut")) {
        m.bShutterSound = uint8_t(value);
    } else if (is("Deta")) {
        m.bDetailedPath = uint8_t(value);
    } else if (is("Iall")) {
        m.bInterpolateAll = uint8_t(value);
        // The next frame then finds its segment different from the loaded one and reads both ends
        // again.
        g_segment = -1;
    } else if (is("What")) {
        m.playMode = ComboBox_GetCurSel(c) == 1 ? 2 : 1;
    } else if (is("Regl")) {
        m.bDisclosed = uint8_t(~m.bDisclosed);
        disclose();
    } else if (is("WSnd")) {
        plat::FileDialogSpec spec;
        spec.prompt = "Select an AIFF File";
        spec.kinds = {{"AIFF sounds", {"aif", "aiff", "aifc"}}, {"All files", {}}};
        const plat::FileDialogResult r = plat::RunFileDialog(spec);
        if (!r.accepted) return;
        g_soundPath = r.path;
        showSound();
        // showSound has just tested the new path; a file without a readable duration is reported
        // by the sound, though its path is kept.
        if (!m.bSoundFileValid) Sound(1);
    } else if (is("PSnd")) {
        if (m.bSoundFileValid) plat::ShowInViewer(g_soundPath);
    } else if (is("Adap")) {
        const double d = Anim_GetAudioFileDuration();
        if (d == 0) return Sound(1);
        const int minutes = int(d / 60);
        char text[32];
        std::snprintf(text, sizeof text, "%d", minutes);
        Edit_SetTextCtl(ctl("Mins"), text);
        // Rounding may give 60: a sound of 119.7 seconds fills in 1 and 60, which readSettings
        // adds up to 120. The duration setting itself changes only at that next reading.
        std::snprintf(text, sizeof text, "%ld", std::lround(d - 60.0 * minutes));
        Edit_SetTextCtl(ctl("Secs"), text);
    } else if (is("Help")) {
        Help_OpenPage("C03VIEW.htm", nullptr);
    }
}

HWND Anim_SetUpMovieDialogMain(int folder) {
    if (g_dialog) {
        // There is one dialog at a time: asking again brings it forward with its present folder,
        // even if another folder was requested.
        plat::ActivateWindow(g_dialog);
        return g_dialog;
    }
    if (folder < 0 || folder >= iNbPovFolders()) return nullptr;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Animation", "Film", &w)) return nullptr;
    // Both globals must be set before fillDialog, which finds its controls through g_dialog and
    // would get null for them otherwise.
    g_dialog = w;
    iAnimFolder = folder;
    fillDialog();
    plat::SetWindowTitle(w, plat::StoredFieldToUtf8(pPovFolders[size_t(folder)].name));
    g_handler = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                          {{plat::kEventClassControl, plat::kEventControlHit},
                                           {plat::kEventClassWindow, plat::kEventWindowClose}},
                                          handler, w);
    // Escape closes it as its Close button does (while a film runs, Escape stops the film instead).
    plat::CloseOnEscape(w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    ShowWindowWithFade(w);
    plat::ReportDialogShown(w);
    return w;
}

void Anim_CloseDialog() {
    if (!g_dialog) return;
    // The fields are read while g_dialog still points to the window, so edits not yet taken over
    // are kept for the next opening.
    readSettings();
    Anim_FreeCameraTables();
    g_povs.clear();
    HWND w = g_dialog;
    if (g_handler) plat::RemoveEventHandler(g_handler);
    g_handler = nullptr;
    // From here on commands are ignored and control lookups give null, although the window itself
    // lives a little longer.
    g_dialog = nullptr;
    iAnimFolder = -1;
    // Closing may be asked for from inside the window's own event handler, so the window is
    // disposed of later by a timer and not under the running handler.
    plat::InstallTimer(0, 0, closeLater, w);
    POVFOLDERS_FilmClosed();
    Command_Post(334);
}
