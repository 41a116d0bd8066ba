// The pipe palette: the selected facets of the current layer swept along a backbone, a chain of stages each
// bending the direction of travel by two angles, going a length, scaling, insetting and twisting the section and
// creasing its edges. The palette edits the stages and the turn of the start frame (fields, buttons, the wheel and
// two direction dials), draws the sweep over the view while it changes, stores and loads backbones as files, and
// on "Make the Pipe" writes the tube into the layer as an object "TUBE", one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meshlib/nusko.h"
#include "model/model.h"
#include "windowing/window.h"

struct MESH;
struct BACKBONE;

struct PIPE3D {
    HWND window = nullptr;
    int16_t rect[4] = {0, 0, 0, 0};  // top, left, bottom, right of the palette when it was last placed
    float lengthScale = 1;           // every loaded stage length is multiplied by it
    NkCoordinateSystem optimalFrame{};  // the selection's own frame
    float baseTheta = 0, basePhi = 0;   // the turn of the start frame from it, degrees
    NkCoordinateSystem frame{};          // the start frame of the sweep
    float startTension = 0, endTension = 0;
    std::vector<NkExtrusionSegment> stages;
    int32_t currentStage = 0;  // 0-based
    uint8_t keepHiddenEdges = 1, openEnd = 0, openStart = 0, closeLoop = 0;
    uint8_t showFacets = 1, showEdges = 1, showSmooth = 1;
    uint8_t frameThetaLocked = 0, framePhiLocked = 0, stageThetaLocked = 0, stagePhiLocked = 0;
    uint8_t scalesLinked = 1;
    // The power of ten the wheel steps in each numeric field: frame theta, stage theta, frame phi, stage phi,
    // length, inset, twist, scale x, y, z, length scale, then the start, ring, side and loop creases.
    int8_t digits[15] = {-2, -2, -2, -2, -1, 0, -1, -1, -1, -1, -1, 0, 0, 0, 0};
    // While open: the facets of the layer selected at opening (the swept section) and the excluded marks of every
    // facet before, put back when the palette closes.
    std::vector<int32_t> section;
    std::vector<uint8_t> marksBefore;
    int16_t previewLevelBefore = 0;
    bool smoothRefused = false;
    bool readReversed = true;    // the tube is read back in the model's winding (the library's turned over)  // the sweep was not a sound surface: no smoothed preview
};

extern PIPE3D Pipe3D;

void PIPE_Init(PIPE3D* pipe);
bool PIPE_DialogIsVisible(const PIPE3D* pipe);
// Opens the palette on the current layer's selected facets (or the facets its selected nodes span).
void PIPE_DialogMain(PIPE3D* pipe);
// What a click on a control of the palette does (the stage list's selection too, 'ETAP' with the row as number).
void PIPE_OnCommand(PIPE3D* pipe, uint32_t signature, int number);
// A dial moved to a direction (dial 0 the start frame, 1 the current stage).
void PIPE_OnDial(int dial, const float direction[3]);
// The wheel over a field: a step of the wheel (already signed) taken off the value; false when nothing changed.
bool PIPE_OnWheel(PIPE3D* pipe, uint32_t signature, int number, int32_t step);
// The value a wheel step gives a field: by 10 to the power of the field's digit, angles and twist kept within
// -180 to 180, creases within 0 to 10, the preview level by ones within 1 to 4.
double PIPE_WheelValue(uint32_t signature, double value, int32_t step, int8_t digit);

// The section of the palette: the layer's selected facets (or those its selected nodes span), every other facet
// given the excluded mark, the section's cage built in the library's current context, the start frame set to the
// section's own frame and one stage as long as the section is narrow. False without facets or with a cage the
// library refuses. PIPE_RestoreLayer puts the marks and the facet selection back as they were.
bool PIPE_BuildCage(PIPE3D* pipe, LAYER* layer);
void PIPE_RestoreLayer(PIPE3D* pipe, LAYER* layer);
// A new stage: straight ahead, length 1, scales 1, nothing else.
NkExtrusionSegment PIPE_NewStage();
// The start frame: the optimal frame turned by the base angles.
void PIPE_UpdateFrame(PIPE3D* pipe);
// Sets a stage's value by the signature of its field ('TVal', 'DVal', 'RVal', 'SCaX', 'SCaY', 'SCaZ', 'TenH',
// 'TenV'); linked scales move together. A locked stage keeps its values; false then.
bool PIPE_SetStageValue(PIPE3D* pipe, uint32_t signature, float value);
// The stage list: add at the end, insert after or before the current stage, delete the current one (refused for
// the only or a locked stage).
bool PIPE_AddStage(PIPE3D* pipe, const NkExtrusionSegment& stage, int where /* 0 end, 1 after, -1 before */);
bool PIPE_DeleteStage(PIPE3D* pipe);

// Builds the sweep of the library's current cage (level 0) as the next level and extracts it into the record
// (model winding). False when the sweep holds no facet; the level stays for the caller to drop.
bool PIPE_Sweep(PIPE3D* pipe, MESH* into);
// Writes the sweep of the section into the layer (one undo step, command 860) with an object "TUBE" holding its
// nodes: a cage object when the sweep is a sound surface. False (a beep) when the sweep is empty.
bool PIPE_Generate(PIPE3D* pipe, LAYER* layer);

// The backbone of the palette, and a loaded one taken in: its lengths converted from its model unit to the
// current one and scaled by the length scale, every stage locked, the start frame turned by its angles.
void PIPE_GetBackbone(const PIPE3D* pipe, BACKBONE* out);
void PIPE_TakeBackbone(PIPE3D* pipe, const BACKBONE& backbone);
