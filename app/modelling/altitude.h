// Altitude colouring: a gradient of up to nine altitude steps, each with a palette colour, that paints facets by the
// height of their barycentre like the bands of a relief map, and that the 3D view's altitude colours follow. The
// record is kept in the preferences as it lies in memory (no pointer in it: the dialog's slots are plain words).
#pragma once

#include <cstdint>

struct MOUNTAINSTEP {
    float altitude;           // lower bound of the step's band, model units
    uint32_t swatchControl;   // 0 (the dialog's own, not kept)
    int16_t swatchBounds[4];
    uint32_t fieldControl;    // 0
    int16_t fieldBounds[4];
    int32_t colour;           // palette index
    uint8_t reserved[12];
    char name[40];
};
static_assert(sizeof(MOUNTAINSTEP) == 84, "a gradient step is 84 bytes");

struct MOUNTAINDEF {
    float minimum, maximum, range;
    uint8_t option;
    uint8_t pad[3];
    uint32_t swatchProc, gradeProc;  // 0 (the dialog's own, not kept)
    int32_t count;                   // steps in use, 2 to 9; the top is always step 8
    MOUNTAINSTEP steps[9];
    uint8_t reserved[84];
};
static_assert(sizeof(MOUNTAINDEF) == 868, "the altitude gradient is 868 bytes");

extern MOUNTAINDEF MountainDef;

// The defaults: nine steps from the abyss to the snow.
void Mountain_Defaults(MOUNTAINDEF* m);
// The stored form and back: a record of another size or with a step count outside 2 to 9 is refused (0).
void Mountain_Store(const MOUNTAINDEF& m, uint8_t stored[sizeof(MOUNTAINDEF)]);
int Mountain_Load(MOUNTAINDEF* m, const uint8_t* stored, int size);
// The palette index of the band holding that altitude (the top band holds the maximum), or -1 above or below
// every band.
int Mountain_BandColour(const MOUNTAINDEF& m, float z);

// Command 734: every facet of the unlocked layers whose nodes are all selected takes the colour of the band of its
// barycentre's altitude (the top band ends at the maximum); one undo step.
void AltitudeColorizer_ColorizeFacetSelection(MOUNTAINDEF* m);
// Command 735: the gradient spread evenly over the altitudes of the selected nodes, then its dialog; Cancel gives
// the gradient back. 0 without selected nodes, else the dialog's result.
int AltitudeColorizer_ColorizeMountain();
// The gradient spread evenly from lo to hi, then its dialog; Cancel gives the gradient back. The dialog's result.
int AltitudeColorizer_ColorizeRange(float lo, float hi);
// The gradient dialog over the record: 1 after OK, 2 after Cancel (the record then as it was).
int AltitudeColorizer_DialogMain(MOUNTAINDEF* m);
