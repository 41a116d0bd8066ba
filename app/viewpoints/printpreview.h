// The print-preview globals that the print engine saves before a preview and restores after it.
#pragma once

#include <cstdint>

extern float flScale, flScale_X, flScale_Y, flCenterX, flCenterY, flPanPrintX, flPanPrintY, flPanX, flPanY, flRatio;
extern int32_t iNbPageX, iNbPageY;
extern uint8_t bCenter, bScaleAuto, bPrintGroup;

// 0 saves the globals into the one slot, 1 restores them; other values do nothing.
void UTIL_SavPrintPreviewParams(int mode);
