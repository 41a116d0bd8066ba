#include "viewpoints/printpreview.h"

float flScale = 1, flScale_X = 1, flScale_Y = 1, flCenterX = 0, flCenterY = 0, flPanPrintX = 0, flPanPrintY = 0,
      flPanX = 0, flPanY = 0, flRatio = 1;
int32_t iNbPageX = 1, iNbPageY = 1;
uint8_t bCenter = 1, bScaleAuto = 1, bPrintGroup = 0;

namespace {

struct PrintSlot {
    float scale, scaleX, scaleY, centerX, centerY, panPrintX, panPrintY, panX, panY, ratio;
    int32_t pagesX, pagesY;
    uint8_t center, scaleAuto, group;
};
PrintSlot g_slot{};

}  // namespace

void UTIL_SavPrintPreviewParams(int mode)
{
    if (mode == 0) {
        g_slot = PrintSlot{flScale, flScale_X, flScale_Y, flCenterX, flCenterY, flPanPrintX, flPanPrintY, flPanX,
                           flPanY,  flRatio,   iNbPageX,  iNbPageY,  bCenter,   bScaleAuto,  bPrintGroup};
    } else if (mode == 1) {
        flScale = g_slot.scale, flScale_X = g_slot.scaleX, flScale_Y = g_slot.scaleY;
        flCenterX = g_slot.centerX, flCenterY = g_slot.centerY;
        flPanPrintX = g_slot.panPrintX, flPanPrintY = g_slot.panPrintY;
        flPanX = g_slot.panX, flPanY = g_slot.panY, flRatio = g_slot.ratio;
        iNbPageX = g_slot.pagesX, iNbPageY = g_slot.pagesY;
        bCenter = g_slot.center, bScaleAuto = g_slot.scaleAuto, bPrintGroup = g_slot.group;
    }
}
