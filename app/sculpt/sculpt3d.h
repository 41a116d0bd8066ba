// Smoothing settings of a subdivision cage: those of a cage object (its "SCULPTOR" keys) and those of the
// palettes that edit cages. The record's head is the palette window and its saved place; the stored form (the
// preferences keep it whole) is a fixed 68-byte layout in which the window and the cage are empty slots.
#pragma once

#include <cstdint>

#include "windowing/window.h"

struct MESH;
struct OBJECT;

struct SCULPT3D {
    HWND window;        // the palette, null when it is closed
    int16_t rect[4];    // its saved place: top, left, bottom, right
    MESH* cage;         // the palette's cage, or null
    int16_t type;       // 1 linear, 2 Stam-Loop, 3 adaptive Stam-Loop
    int16_t level;      // mesh levels after the last subdivision (subdivisions + 1)
    int16_t linearLevel, stamLoopLevel, adaptiveLevel;  // subdivisions of each kind
    float tolerance;    // of the adaptive kind
    int32_t reserved1;
    float creaseValue;  // the weight the palette gives to edges
    int32_t reserved2[2];
    uint8_t cageViewFlag;   // the cage's vectors stay shown while the palette is open
    uint8_t withBorder;     // excluded facets join the cage as unselected borders
    uint8_t showFacets;
    uint8_t showEdges;      // the surface's inner edges are drawn too
    uint8_t polygonOutput;  // extraction merges facets into polygons
    uint8_t locked;         // the crease padlock is closed
    uint8_t creaseColours;
    uint8_t creaseNumbers;
    uint8_t withVirtuals;   // hidden surface edges become vectors too when the surface becomes geometry
    int8_t creaseStep;      // decimal exponent of the wheel step of the crease field
    int8_t toleranceStep;   // of the tolerance field
    int32_t reserved3[2];
};
using SUBDIV3D = SCULPT3D;

constexpr int SCULPT3D_STOREDSIZE = 68;

extern SCULPT3D Sculpt3D;  // the sculpt palette's ("Sculptor" in the preferences)
extern SUBDIV3D SubDiv3D;  // the subdivision palette's ("Subdivider")

// The defaults (adaptive kind, one subdivision of each kind, crease weight 1, ...); the window and cage are kept.
void SCULPT3D_Init(SCULPT3D* settings);
// The subdivision palette's defaults: those above, but without virtual edges; the wheel steps are kept.
void SUBDIV3D_Init(SUBDIV3D* settings);
// The settings of a cage object from its "SCULPTOR" keys; with display, the count is capped by the preview
// level and the inner edges follow the preview profile setting.
void SCULPT3D_InitSculptorFromCage(SCULPT3D* settings, OBJECT* object, int display);

// The stored form (big-endian numbers, empty pointer slots); a load of the wrong size changes nothing.
void SCULPT3D_Store(const SCULPT3D& settings, uint8_t out[SCULPT3D_STOREDSIZE]);
bool SCULPT3D_Load(SCULPT3D* settings, const uint8_t* bytes, int size);

// Writes the smoothing keys of a cage object (creating the "SCULPTOR" directory when missing).
void SCULPT3D_WriteKeys(OBJECT* object, int16_t type, int16_t count, float tolerance, uint8_t withVirtuals);
