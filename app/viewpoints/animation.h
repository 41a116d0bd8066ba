// Animations along a folder of points of view: the settings record kept in the preferences, the camera path through
// the folder's points of view, the preview in the drawing window, the movie, and the dialog that drives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windowing/window.h"

// The animation and movie settings, 1388 bytes in a fixed layout (the preference "AnimMovieSetUp" holds them).
// The file references of the original record are not kept here (the sound file's path is a preference of its
// own), and the words that held the dialog's controls are always 0.
#pragma pack(push, 1)
struct MOVIEINFO {
    uint8_t reserved0[150];
    uint8_t soundFileRef[80];     // unused: see Anim_SoundPath
    uint8_t soundFileSpec[70];    // unused
    uint8_t bSoundFileValid;
    uint8_t pad301[3];
    uint32_t videoMode;           // 1 images, 2 images and the text track, other: neither
    uint8_t bSoundTrack;
    uint8_t pad309[3];
    uint32_t codec;               // four-character type
    int32_t quality;              // 0, 256, 512, 768, 1023
    uint32_t framesPerSecond;
    uint32_t totalFrames;         // framesPerSecond x duration
    uint32_t duration;            // seconds
    uint8_t bDisclosed;
    uint8_t bShutterSound;
    uint8_t bDetailedPath;
    uint8_t bBusy;
    uint8_t bStop;
    uint8_t bInterpolateAll;
    uint8_t pad338[2];
    int32_t cameraTableKind;      // 2 perspective, 3 orthographic
    int32_t playMode;             // 1 continuous, 2 one image per point of view
    int32_t textPosition;         // 1 top, other bottom
    uint8_t unused352[8];
    uint32_t runTime[7];          // the folder and the dialog's controls in the original: 0 here
    char infoText[1000];
};
#pragma pack(pop)
static_assert(sizeof(MOVIEINFO) == 1388, "the movie settings are stored as 1388 bytes");

extern MOVIEINFO POVMovieInfos;
void Anim_MovieInfo_Init(MOVIEINFO* info);
// The preference's bytes (host order, as every raw preference) and back; false for a record of another size.
void Anim_SaveMovieInfo(std::vector<uint8_t>& out);
bool Anim_LoadMovieInfo(const std::vector<uint8_t>& in);
// The sound file of the sound track (UTF-8 path; empty: none chosen).
std::string& Anim_SoundPath();
// The sound file's length in seconds, 0 when there is no readable one.
double Anim_GetAudioFileDuration();

// The folder being animated (index in pPovFolders), -1 when none.
extern int iAnimFolder;
// The points of view of the folder that exist, in folder order (indices in pPov).
std::vector<int> Anim_FolderPovs(int folder);
// Builds the camera path of the folder and makes its first point of view current; answers the kind, 2
// perspective or 3 orthographic (0 for a folder with no point of view).
int Anim_MakeCameraTable(int folder);
void Anim_FreeCameraTables();
// Makes saved point of view `index` current and draws it.
void Anim_PlayThisPOV(int index);
// Draws the frame at position u (in point-of-view units, 0 to n - 1) of the continuous animation.
void Anim_DrawFrameAt(float u);
// The scene of a frame of interpolate-all at fraction f of a segment (0: a, 1: b): the light sources' colours,
// the global, background and floor colours, and the cut plane (its normal, points, size and offset factors and
// extents) blended linearly; everything else is a's.
struct TvScene;
void Anim_BlendScenes(const TvScene& a, const TvScene& b, float f, TvScene* out);
// The preview; answers the frames drawn. Stops at the end, on Escape or when bStop is set.
int Anim_PlayAnimation(bool stepMode);
// Writes the continuous animation from the slider's frame to the end as a movie; false when nothing was written.
bool Anim_MakeMovie(const std::string& path, std::string* error);
// Writes the camera path into a new layer; false when no layer could be made.
bool Anim_POVtoPath();

// The animation dialog of a folder; answers its window.
HWND Anim_SetUpMovieDialogMain(int folder);
HWND Anim_DialogWindow();
void Anim_SetUpOnCommand(uint32_t signature);
void Anim_CloseDialog();
