// Stored records of environment and accelerator files: accelerators with their stroke points and Freeman codes,
// dialog-bar descriptors and items, toolbars and their buttons, the status bar and its panes.
#pragma once

#include <cstdint>

#include "documents/byteorder.h"

constexpr uint32_t kStatusBarSize = 2936;
constexpr uint32_t kStatusBarPaneSize = 584;

#pragma pack(push, 4)
struct ACCELERATORREC {         // 76 bytes
  int32_t keyCap;            // key-cap character
  int32_t virtualKey;        // -1 none
  uint8_t modifiers[4];      // bit-field: shift, control, option, command
  int32_t strokeCount;       // number of stroke points
  uint8_t rest[60];          // stroke-point and Freeman-code slots, voice text
};
static_assert(sizeof(ACCELERATORREC) == 76);
#pragma pack(pop)

extern const RECLAYOUT kLayoutAccelerator;
extern const RECLAYOUT kLayoutDbInfoBar;
extern const RECLAYOUT kLayoutDbItem;
extern const RECLAYOUT kLayoutTBInfo;
extern const RECLAYOUT kLayoutTBButton;
extern const RECLAYOUT kLayoutStatusBar;
extern const RECLAYOUT kLayoutStatusBarPane;

void Accelerator_ConvertIndian(void* accelerator);
void Accelerator_StrokePointsConvertIndian(void* points, uint32_t n);
void Accelerator_FreemanConvertIndian(void* codes, uint32_t n);
void Environment_DbInfoBarConvertEndian(void* descriptor);
void Environment_DbItemConvertEndian(void* items, uint32_t n);
void Environment_TBInfoConvertEndian(void* toolbar);
void Environment_TBButtonConvertEndian(void* buttons, uint32_t n);
void SBAR_StatusBarConvertEndian(void* statusBar);
void SBAR_StatusBarPaneConvertEndian(void* pane);
