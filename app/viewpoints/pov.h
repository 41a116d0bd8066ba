// Points of view: the camera record and the derived values the projection reads.
#pragma once

#include <cstdint>

struct MODELRECT;

// POV flag bits.
enum : uint32_t {
    POV_SHADING = 0x01,
    POV_SHOWNODES = 0x08,
    POV_SHOWPLANE = 0x40,
    POV_COLOURS = 0x80,
    POV_OUTLINES = 0x200,
    POV_FACADE = 0x1000,          // parallel projection: depth = distance for every point
    POV_OBJECTWIREFRAMES = 0x20000,
    POV_SHOWPROJECTION = 0x200000,
    POV_HORIZON = 0x40000,        // the horizon is drawn, and the sky and ground background follows it
    POV_SHADOWS = 0x80000,        // the 3D view casts shadows
    POV_SUNFLOAT = 0x100000,      // the sun's angles are fractional (set by the sun study)
    POV_DIMENSIONSLAST = 0x8000000,
    POV_QUARTZ = 0x20000000,      // this view is drawn by the path-based pass
};

// One point of view. In memory a plain record; its stored form (388 bytes) is written by the documents module.
struct POV {
    int32_t iSize;                        // 388
    char szName[40];
    float flTargetX, flTargetY, flTargetZ;
    float flFocal;                        // at eye depth d one model unit spans focal / d pixels
    float flDistance;                     // eye to target
    float flAzimuth, flElevation, flRoll; // degrees
    float flEyeX, flEyeY, flEyeZ;
    int32_t iViewKind;                    // VIEWTYPE
    int32_t iRenderType;                  // 0 plain 2D drawing, 2 painter, 3 BSP, 10 wireframe and facets, 11 engine
    uint32_t dwFlags;                     // POV_...
    int32_t iBackColor;                   // palette index of the background (colour A, the upper one)
    int32_t iBackType;                    // background kind: 0 plain, 1 blend, 2 sky and ground, 3 brush, 4 and 5 picture
    // Derived by Pov_Calcul.
    float sa, ca, se, ce, sr, cr;         // sine and cosine of azimuth, elevation, roll
    float ceca, case_, sace, sesa;        // ce·ca, ca·se, sa·ce, se·sa
    float flTanH, flTanV;                 // tangents of the half field angles
    float flHalfAngleH, flHalfAngleV;     // half field angles, degrees
    float flFar, flNear;                  // depth limits, 0 = none
    int32_t iPenWidth;                    // hundredths of a millimetre
    float flOrthoScale;                   // zoom factor of the orthographic views
    float flPanX, flPanY;                 // pixels
    int32_t iWindowMode;                  // 322 full screen, 323 docked, 324 own window
    uint16_t edgeColor[3];
    float flDimViewScale;                 // dimension view scale
    int16_t rcWindow[4];                  // the windowed mode's frame: global top, left, bottom, right
    int32_t iBackPercent;                 // horizon of the background, 0 to 100 from the bottom
    int32_t iBackColorB;                  // palette index of the lower background colour
    int32_t iSkyMode, iGroundMode;        // shading of the two bands of background kind 2
    int32_t iBackBrush;                   // brush index of background kind 3
    // Lights of the 3D view: intensities of the sun and lights 2 to 4 (10789 full) and the ambient one (32367
    // full); the sun's azimuth and elevation in degrees (fractional when POV_SUNFLOAT is set); lights 2 to 4's.
    int32_t iLightIntensity[5];
    float flSunAzimuth, flSunElevation;
    int32_t iLightAzimuth[3], iLightElevation[3];
    int32_t iPalette;                     // index in the document's palette list of the palette this view shows
    uint16_t wDisplayBits;                // POV_SHOWSURFACES
};

// wDisplayBits: cage objects are drawn by their smooth surfaces (else by their cages).
constexpr uint16_t POV_SHOWSURFACES = 0x0001;

extern POV povPers;
extern POV povOrtho;
extern POV* pCurPov;

// Marks the document changed when the current point of view's look (its lights, edge pen and background, which
// the document keeps) differs from `before`'s.
void Pov_MarkIfLookChanged(const POV& before);
// Watches the current point of view's look (its lights, edge pen and background), which the document keeps, over
// an edit made in a panel: when the edit changed it, the document is marked changed.
class PovLookEdit {
public:
    PovLookEdit();
    ~PovLookEdit();
    PovLookEdit(const PovLookEdit&) = delete;
    PovLookEdit& operator=(const PovLookEdit&) = delete;

private:
    POV before_{};
    bool watched_ = false;
};

// Outward normals of the four side planes of the current camera's view pyramid, in eye space:
// right (cos h, 0, -sin h), left (-cos h, 0, -sin h), top (0, cos v, -sin v), bottom (0, -cos v, -sin v).
extern float flPyramideRightX, flPyramideRightZ, flPyramideLeftX, flPyramideLeftZ;
extern float flPyramideTopY, flPyramideTopZ, flPyramideBottomY, flPyramideBottomZ;

// Pov_Calcul flags.
enum : int {
    POVCALC_AZIMUTH = 0x01,     // sine and cosine of the azimuth
    POVCALC_ELEVATION = 0x02,   // of the elevation
    POVCALC_ROLL = 0x04,        // of the roll
    POVCALC_EYE = 0x08,         // the eye from target, distance and angles
    POVCALC_TARGET = 0x10,      // the target from eye, distance and angles
    POVCALC_PYRAMID = 0x20,     // the half-angle tangents and the side planes of the view pyramid
    POVCALC_FROMEYE = 0x40,     // distance, azimuth and elevation from eye and target
};

// Standard values: a camera on the model's group extents.
void Pov_Init(POV* pov);
void Pov_Calcul(POV* pov, int flags);
// Standard camera values for the group extents and the rectangle, then Pov_Calcul with 47.
void Pov_Propose(POV* pov, const MODELRECT* rect);
// Moves eye and target so that the picture shifts by (dx, dy) pixels.
void Pov_Pan(POV* pov, int dx, int dy, const MODELRECT* rect);
void Pov_ConvertToNewOrigin(POV* pov, float dx, float dy, float dz);
// Eye and target multiplied by the factor (a change of model unit), distance and angles recomputed.
void Pov_ConvertToModelUnit(POV* pov, float factor);
// The camera transform of a model point into eye coordinates (x right, y up, z the depth from the eye), and back.
void Pov_ModelToEye(const POV* pov, float x, float y, float z, float eye[3]);
void Pov_EyeToModel(const POV* pov, const float eye[3], float model[3]);
// One camera navigation step of a command, x times: 338/341 azimuth down/up, 339/340 elevation down/up, 342/343
// distance up/down (refused with a beep at 0 or below), 344/345 roll, 346/347 zoom in/out through the view zoom,
// -1 recomputes the eye. Steps are the fast or slow settings by iCurMoveMode. Answers 1 when the camera moved, -1
// for a zoom, 17 for -1, 0 for another command.
int Pov_Change(POV* pov, int32_t command, float x);
// Pov_Change, then the projection, the automatic fit when bAutoScale is set, and the drawing window's redraw.
void Pov_ChangeAndRedraw(POV* pov, int32_t command, float x);
void Pov_ChangeAndRedrawNoControlRefresh(POV* pov, int32_t command, float x);
// The orthographic scale equivalent to a facade (parallel) camera.
float FACADE_GetViewScale(const POV* pov);

// The model nodes nearest to and farthest from the eye (user layers in scope, not wholly outside the view; nodes
// not drawn are passed over). 1 when a node lies out of the camera's depth range (it is passed over too), else 0.
int Pov_CalculNearFarPointFromCamera(const POV* pov, float nearest[3], float farthest[3]);
// Near and far distances of those nodes along the line of sight (near x 0.985, far x 1.015; near 0.5 when a node
// lies out of the depth range); the same answer.
int Pov_CalculNearFar(const POV* pov, float* nearDistance, float* farDistance);

// The zoom set-up dialog on the two zoom factors (in, out): 1 when confirmed (both rewritten), 2 when cancelled.
int Zoomsetup_DialogMain(float* factors);
