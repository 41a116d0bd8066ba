// The display scene record: the client's record of one engine scene (context state, the two angular cameras,
// lights, sky, ground, floor, background, pencil and fading, the clip plane, capture settings and the box of the
// built scene). The live record is tvScene; documents store records in this 1068-byte layout and the older
// 892-byte TvSceneV0, both big-endian (documents/scenerecords.h), and the preferences keep the live one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/tavrel.h"

struct POV;

// displayFlags bits.
enum : uint32_t {
    TVF_EDGECOLOURMASK = 0x6,   // bits 1-2: 0 pencil colour, 1 facet colour, 2 the vectors' colours
    TVF_HEADLIGHT = 0x8,        // the fourth light follows the camera
    TVF_AUXLAYERSHOWN = 0x10,   // the auxiliary layer is drawn as an overlay
    TVF_TEXTURES = 0x20,
    TVF_NOEDGEOBJECTS = 0x40,
    TVF_TEXTUREDEDGES = 0x80,
    TVF_CAGES = 0x100,
    TVF_CAGEOPTION = 0x200,
    TVF_XRAY = 0x400,
};

#pragma pack(push, 4)
struct TvScene {
    int32_t size;                 // 0: 1068 (892 in a TvSceneV0)
    uint8_t engineRunning;        // 4
    uint8_t sceneCreated;         // 5
    uint8_t pad6[2];
    uint32_t aglContext;          // 8: 1 while the drawing window's context exists (never a pointer)
    uint32_t pixelFormat;         // 12
    uint8_t contextPending;       // 16
    uint8_t reattachWindow;       // 17
    uint8_t settingsDialogOpen;   // 18
    uint8_t pad19;
    float dialogAlpha;            // 20
    uint8_t orthoActive;          // 24
    uint8_t axonometric;          // 25
    uint8_t autoDepth;            // 26
    uint8_t pad27;
    tvAngularCamera camera;       // 28
    tvAngularCameraOrtho orthoCamera;  // 120
    uint32_t renderFlags;         // 212
    uint32_t renderFlags2;        // 216
    uint32_t colourOptions;       // 220: bit 0 facets coloured by altitude
    float renderFraction;         // 224
    uint8_t legacyAntialias;      // 228
    uint8_t pad229[3];
    float nearDistance;           // 232
    float farDistance;            // 236
    tvLightSource lights[4];      // 240
    float lightColours[4][3];     // 416
    uint8_t fullTransparency;     // 464
    uint8_t uniformColourOn;      // 465
    uint8_t pad466[2];
    float uniformColour[3];       // 468
    uint8_t skyOn;                // 480
    uint8_t pad481[3];
    float skyResolution;          // 484
    float sunColour[3];           // 488
    float sunExponent;            // 500
    float haloColour[3];          // 504
    float haloExponent;           // 516
    float zenithColour[3];        // 520
    float horizonColour[3];       // 532
    float horizonExponent;        // 544
    uint8_t groundOn;             // 548
    uint8_t pad549[3];
    float groundResolution;       // 552
    float groundColour[3];        // 556
    float groundHorizonColour[3]; // 568
    float groundHorizonExponent;  // 580
    float backgroundColour[3];    // 584
    float reserved596;
    uint32_t reserved600[2];
    float skyHorizonWidth;        // 608
    uint8_t floorOn;              // 612
    uint8_t floorTransparent;     // 613
    uint8_t pad614[2];
    float floorColour[3];         // 616
    uint8_t fadingOn;             // 628
    uint8_t pad629[3];
    float fadeNear, fadeFar;      // 632, 636
    float fadeNearBase, fadeFarBase;      // 640, 644
    float fadeNearFactor, fadeFarFactor;  // 648, 652
    float reserved656[4];
    float clipPoint[3];           // 672
    float clipNormal[3];          // 684
    float clipBasePoint[3];       // 696
    float reservedLength708;      // 708
    uint8_t clipOn;               // 712
    uint8_t cutPlaneShown;        // 713
    uint8_t pad714[2];
    uint32_t clipSides;           // 716
    uint32_t clipLayerMask;       // 720
    float sectionColour[3];       // 724
    float capColour[3];           // 736
    float clipThickness;          // 748
    float clipWidthFactor;        // 752
    float clipTravel;             // 756
    float reserved760;
    uint8_t built;                // 764
    uint8_t reserved765;
    uint8_t pad766[2];
    uint32_t edgeMode;            // 768
    uint32_t buildMode;           // 772: 1 by layer, 2 by objects, 3 by selection
    uint8_t orphanFacets;         // 776
    uint8_t pad777[3];
    float sceneBox[6];            // 780
    float boxCorners[8][3];       // 804
    uint32_t reserved900;
    float creaseAngle;            // 904
    float weldExponent;           // 908
    uint32_t reservedState[2];    // 912
    uint32_t reserved920;
    uint8_t captureOn;            // 924
    uint8_t captureInView;        // 925
    uint8_t pad926[2];
    uint32_t tilesAcross;         // 928
    uint32_t tilesDown;           // 932
    uint32_t imageWidth;          // 936
    uint32_t imageHeight;         // 940
    uint32_t reserved944;
    uint8_t reserved948[80];
    uint32_t displayFlags;        // 1028
    uint32_t edgeLightness;       // 1032: 50 keeps the facet colour
    uint16_t auxiliaryLayer;      // 1036
    uint8_t xrayAlphaPercent;     // 1038
    uint8_t transparentAlphaPercent;  // 1039
    uint32_t reserved1040[7];
};
#pragma pack(pop)
static_assert(sizeof(TvScene) == 1068, "a TvScene is 1068 bytes");
static_assert(offsetof(TvScene, camera) == 28 && offsetof(TvScene, orthoCamera) == 120);
static_assert(offsetof(TvScene, renderFlags) == 212 && offsetof(TvScene, lights) == 240);
static_assert(offsetof(TvScene, lightColours) == 416 && offsetof(TvScene, skyOn) == 480);
static_assert(offsetof(TvScene, groundOn) == 548 && offsetof(TvScene, skyHorizonWidth) == 608);
static_assert(offsetof(TvScene, floorOn) == 612 && offsetof(TvScene, clipPoint) == 672);
static_assert(offsetof(TvScene, clipOn) == 712 && offsetof(TvScene, built) == 764);
static_assert(offsetof(TvScene, sceneBox) == 780 && offsetof(TvScene, boxCorners) == 804);
static_assert(offsetof(TvScene, creaseAngle) == 904 && offsetof(TvScene, captureOn) == 924);
static_assert(offsetof(TvScene, displayFlags) == 1028 && offsetof(TvScene, auxiliaryLayer) == 1036);

constexpr size_t kTvSceneV0Bytes = 892;

extern TvScene tvScene;
extern uint8_t bTavrelSwapBuffers;
// Set when the set of visible layers changed; the next 3D frame clears it.
extern uint8_t bGroupModified;

inline int Tavrel_EdgeColourMode(const TvScene* s) { return int((s->displayFlags >> 1) & 3); }

// Every default from the point of view (its flag bit 12, its sky and ground colours through the palette).
void Tavrel_InitScene(TvScene* s, const POV* pov);
// Clears the run-time state; the full reset also restores the build and overlay choices.
void Tavrel_ResetScene(TvScene* s, int full);
// The 3D view takes the point of view's background as the user chose it: the colour behind the scene and the sky's
// zenith are its upper colour, the ground and the sky's horizon line its lower one.
void Tavrel_FollowBackground(TvScene* s, const POV* pov);
// A copy of the record (the caller frees it with Tavrel_RestorScene).
void Tavrel_SaveScene(const TvScene* s, TvScene** out);
void Tavrel_RestorScene(TvScene* s, TvScene* saved);
// The live record set up to show one desk object alone.
void Tavrel_SetSceneForDeskObj(TvScene* s);
// Empties the engine scene so that the next frame rebuilds it.
void Tavrel_DestroyScene(TvScene* s, int detach);
// Installs a stored record (a point of view's) as tvScene, keeping the live engine state and forcing a rebuild.
void Tavrel_ChangeCur(const TvScene* stored);
// Between the older layout (raw bytes of 892) and the current one.
void Tavrel_CopyTvSceneV0toV1(const uint8_t* v0, TvScene* s);
void Tavrel_CopyTvSceneV1toV0(const TvScene* s, uint8_t* v0);
void Tavrel_ConvertToModelUnit(TvScene* s, float factor);
void Tavrel_ConvertToNewOrigin(TvScene* s, float dx, float dy, float dz);
// Stored forms: 1068 big-endian bytes, and the older 892. Reading clears the run-time fields.
void Tavrel_SceneToStored(const TvScene* s, uint8_t out[1068]);
bool Tavrel_SceneFromStored(const uint8_t* bytes, size_t length, TvScene* s);
// The live record as a document stores it: set up as the 3D view's first opening does when that has not happened
// yet (a program without the 3D view, or one that saves before its start-up).
TvScene Tavrel_SceneForStoring();

struct OBJECT;
struct LAYER;
// The next object of an object's hierarchy in children-before-parent order that is not marked visited
// (OBJ_FLAGGED): the object itself when it has no children or *found is set; otherwise the first unvisited child,
// descended into; an object whose children are all visited sets *found and is the answer. The caller clears
// *found before each call and marks the answer visited.
OBJECT* Tavrel_GetDeepest(OBJECT* object, LAYER* layer, bool* found);
