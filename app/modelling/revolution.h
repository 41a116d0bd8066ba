// Revolution: copies of the node selection of every unlocked layer turned step by step about an axis (perpendicular
// to a view plane, or through two points), optionally climbing along it, joined by vectors and facets.
#pragma once

#include <functional>

#include <cstdint>

// The sweep settings, kept for the run of the program.
struct REVOLUTION {
    float flArc = 360;                   // sweep angle, degrees
    int32_t iPas = 36;                   // number of copies
    float flDX = 0, flDY = 0, flDZ = 0;  // move per step (a helix), model units
    uint8_t bLiaison = 1;                // 1: each node joined to its copies
    int32_t iFacet = 3;                  // 3 triangles, 4 quadrangles; negative: no facets, the kind kept
};
extern REVOLUTION Revolution;

// The axis, made afresh at every run.
struct REVOLUTIONAXIS {
    uint8_t ortho = 1;     // 1: perpendicular to a view plane; 0: through P1 and P2
    int32_t plane = 0;     // 0 XY (axis along z), 1 YZ (along x), 2 XZ (along y)
    float o1 = 0, o2 = 0;  // where the axis crosses that plane: (x, y) for XY, (y, z) for YZ, (x, z) for XZ
    float p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
};

// The sweep itself on every unlocked user layer with selected nodes. Copy k is turned by k times arc / steps. A
// full turn puts the last copy exactly onto the profile's nodes (not merged with them). The bands face one way
// along each chain of the profile; a closed profile turned once round with no climb gets them facing outward.
// Afterwards the nodes of all copies are the selection. No undo: the caller records it. 0 when a sweep was
// refused (too large) or a copy failed, 1 otherwise.
int Selection_RevolutionRun(const REVOLUTIONAXIS& axis, const REVOLUTION& settings);

// The dialog over the axis (proposed from the current view and the last two clicks) and the settings: 1 after OK
// (all fields valid, all stored at once), 2 after Cancel.
int Revolution_DialogMain(REVOLUTIONAXIS* axis, REVOLUTION* settings);

// The axis proposed at every run: perpendicular to the current view's plane, the last two clicks as its points.
REVOLUTIONAXIS Revolution_ProposedAxis();

// The command: the axis proposed, the dialog, then (after `beforeSweep`, which records the undo step) the sweep
// with the settings chosen; nothing on Cancel. 1 when swept.
int Selection_Revolution(const std::function<void()>& beforeSweep = {});
