// The inset profile tool: every selected facet of the layers in scope gets its contour moved inward by a width in
// its own plane, and is replaced by a frame of quadrangles between the two contours and, unless a hole is wanted,
// an inner facet. The extended variant extrudes the inner contour along the facet's normal, as a prism on the inner
// contour or as a frustum on the outer one. A palette sets the width, the height and the options while a ghost
// shows the result; the tool script generates on validation.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/window.h"

struct SCRIPT;

struct INNERPROFILE {
    HWND window;  // the open palette
    int16_t rect[4];
    float width;   // inset width, model units
    float height;  // extrusion along the facet's normal; may be negative
    uint8_t openHole, connectCorners, squareCorners, hideVirtualEdges, showFaces, makeObjects, nonConvexSeen;
    uint8_t extrude, pyramid, extrusionVariant, extrudeAll, keepBase, transparent;
    int32_t colour;  // of a transparent inner or top facet
    int8_t widthDigit, heightDigit;
};

// The stored form kept by the preferences: 48 bytes, big-endian numbers, an empty slot for the window.
constexpr int INNERPROFILE_STOREDSIZE = 48;
void INSIDEHOLE_Store(const INNERPROFILE& settings, uint8_t out[INNERPROFILE_STOREDSIZE]);
bool INSIDEHOLE_Load(INNERPROFILE* settings, const uint8_t* bytes, int size);

extern INNERPROFILE InnerProfile;
extern uint8_t bInsideProfile;  // the extended palette is open
extern struct SCRIPT scriptInnerProfile[16];

void INSIDEHOLE_Init(INNERPROFILE* settings);
// The tool script's service entry: code in the step's first extra parameter (2 open, 6 generate, 4 close).
uint8_t INSIDEHOLE_InnerProfileServices(const SCRIPT* step);
uint8_t INSIDEHOLE_DrawGhost(int);
// Replaces the selected facets of the shown, unlocked layers in scope by their frames (one undo step, command
// 847); 1.
int INSIDEHOLE_Generate(INNERPROFILE* settings);
void INSIDEHOLE_InstallScripts();
