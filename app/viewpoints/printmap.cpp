/*
 * Converts projected points between screen and page coordinates with the scale, pan and centring
 * globals of the print preview, and scales text extents by the same horizontal factor.
 */
#include "viewpoints/printmap.h"

#include "shell/metrics.h"
#include "viewpoints/printpreview.h"

int32_t iPrintPageXCumul = 0, iPrintPageYCumul = 0;
float flScaleAuto = 1;

void Print_AdjustNodeScreenCoord(float* p)
{
    // With page offset 100, scale 2, pan 10 and centring 5, x = 30 becomes 100 + (60 + 10 + 5) =
    // 175.
    p[3] = float(iPrintPageXCumul) + (flScale_X * p[3] + flPanPrintX + flCenterX);
    p[4] = float(iPrintPageYCumul) + (flScale_Y * p[4] + flPanPrintY + flCenterY);
}

void Print_AdjustBackNodeScreenCoord(float* p)
{
    // A zero scale cannot be divided out, so that coordinate stays unchanged.
    if (flScale_X != 0)
        p[3] = (p[3] - flPanPrintX - flCenterX - float(iPrintPageXCumul)) / flScale_X;
    if (flScale_Y != 0)
        p[4] = (p[4] - flPanPrintY - flCenterY - float(iPrintPageYCumul)) / flScale_Y;
}

void Print_AdjustFLEXTENSION(float* extent, float* second)
{
    if (extent)
        *extent *= flScale_X;
    if (second)
        *second *= flScale_X;
}

float Print_GetScale()
{
    if (bScaleAuto == 1)
        return flScaleAuto;
    if (flScale > 0 && flHCorrector != 0)
        return flScale / flHCorrector;
    return flScaleAuto;
}
