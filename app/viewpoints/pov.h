// The current point of view: the fields the model core reads.
#pragma once

#include <cstdint>

struct POV {
    int32_t iSize;
    char szName[40];
    float flTargetX, flTargetY, flTargetZ;
    float flFocal;
    float flDistance;
    float flAzimuth, flElevation, flRoll;
    float flEyeX, flEyeY, flEyeZ;
    int32_t iViewKind;      // VIEWTYPE
    int32_t iRenderType;
    uint32_t dwFlags;       // 0x01 shading, 0x08 shows nodes, 0x80 colours, 0x200 outlines, ...
    int32_t iBackColor;     // palette index of the background
    int32_t iBackType;      // 0 plain colour
};

extern POV povPers;
extern POV* pCurPov;
