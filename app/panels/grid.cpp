#include "panels/grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "panels/palette.h"

float flGridOrg[3] = {-10.0f, -10.0f, -10.0f};
float flGridSize[3] = {20.0f, 20.0f, 20.0f};
float flThirdCote[3] = {0.0f, 0.0f, 0.0f};
unsigned char bUsePolarGrid = 0;
float flGridRadius = 20.0f;
float flGridAngle = 10.0f, flGridAngleShift = 0.0f, flGridAngleStart = 0.0f, flGridAngleEnd = 360.0f;
unsigned char bGridVisible = 1;
unsigned char bGridSVisible = 1;
unsigned char bCursOnGrid = 0;
unsigned char b3Grid = 0;
unsigned char b3GridAutoChange = 0;
RGBColor GridRGBColor = {0xAAAA, 0xBBBB, 0xFFFF};
RGBColor GridRGBSColor = {0xDDDD, 0xE3E3, 0xFFFF};

namespace {

// The flag bytes at 152 to 158, in order.
unsigned char* const kFlags[7] = {&bGridVisible, &bGridSVisible, &bCursOnGrid, &b3Grid,
                                  &b3GridAutoChange, &bAxe2DVisible, &bUsePolarGrid};

void PutColour(uint8_t* p, const RGBColor& c)
{
    const uint16_t v[3] = {c.red, c.green, c.blue};
    std::memcpy(p, v, 6);
}

RGBColor GetColour(const uint8_t* p)
{
    uint16_t v[3];
    std::memcpy(v, p, 6);
    return RGBColor{v[0], v[1], v[2]};
}

void PutDoubles(uint8_t* p, const float* values, int n)
{
    for (int i = 0; i < n; ++i) {
        const double d = values[i];
        std::memcpy(p + 8 * i, &d, 8);
    }
}

void GetDoubles(const uint8_t* p, float* values, int n)
{
    for (int i = 0; i < n; ++i) {
        double d;
        std::memcpy(&d, p + 8 * i, 8);
        values[i] = float(d);
    }
}

}  // namespace

void Grille_GlobalsToGRID(uint8_t r[kGridRecordSize])
{
    std::memset(r, 0, kGridRecordSize);
    PutColour(r + 0, GridRGBColor);
    PutColour(r + 6, GridRGBSColor);
    for (int k = 0; k < 3; ++k)
        PutColour(r + 12 + 6 * k, AxisRGBColor[k]);
    PutDoubles(r + 32, flGridStep, 3);
    for (int k = 0; k < 3; ++k) {
        const double d = iGridSRatio[k];  // whole numbers, exactly
        std::memcpy(r + 56 + 8 * k, &d, 8);
    }
    PutDoubles(r + 80, flThirdCote, 3);
    PutDoubles(r + 104, flGridOrg, 3);
    PutDoubles(r + 128, flGridSize, 3);
    for (int k = 0; k < 7; ++k)
        r[152 + k] = *kFlags[k];
    const float polar[5] = {flGridRadius, flGridAngle, flGridAngleShift, flGridAngleStart, flGridAngleEnd};
    PutDoubles(r + 160, polar, 5);
}

void Grille_GRIDtoGlobals(const uint8_t r[kGridRecordSize])
{
    GridRGBColor = GetColour(r + 0);
    GridRGBSColor = GetColour(r + 6);
    for (int k = 0; k < 3; ++k)
        AxisRGBColor[k] = GetColour(r + 12 + 6 * k);
    GetDoubles(r + 32, flGridStep, 3);
    for (int k = 0; k < 3; ++k) {
        double d;
        std::memcpy(&d, r + 56 + 8 * k, 8);
        // Truncated toward zero; a value no 32-bit ratio can hold (or not a number) leaves the ratio as it is.
        if (d > -2147483648.0 && d < 2147483648.0)
            iGridSRatio[k] = int32_t(d);
    }
    GetDoubles(r + 80, flThirdCote, 3);
    GetDoubles(r + 104, flGridOrg, 3);
    GetDoubles(r + 128, flGridSize, 3);
    for (int k = 0; k < 7; ++k)
        *kFlags[k] = r[152 + k];
    float polar[5];
    GetDoubles(r + 160, polar, 5);
    flGridRadius = polar[0];
    flGridAngle = polar[1];
    flGridAngleShift = polar[2];
    flGridAngleStart = polar[3];
    flGridAngleEnd = polar[4];
}

bool Grille_RecordIsSound(const uint8_t r[kGridRecordSize])
{
    for (int at = 32; at < 200; at += 8) {
        if (at == 152)
            at = 160;  // the flag bytes
        double d;
        std::memcpy(&d, r + at, 8);
        if (!std::isfinite(d))
            return false;
    }
    return true;
}

uint8_t* Grille_ConvertEndian(uint8_t r[kGridRecordSize])
{
    for (int at = 0; at < 12; at += 2)
        std::swap(r[at], r[at + 1]);
    auto swap8 = [r](int at) { std::reverse(r + at, r + at + 8); };
    for (int at = 32; at < 152; at += 8)
        swap8(at);
    for (int at = 160; at < 200; at += 8)
        swap8(at);
    return r;
}
