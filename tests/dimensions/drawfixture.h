// Dimensions drawn into a white off-screen map in the top view at 1.5 pixels a unit with the origin at (100, 300),
// 72 dots to the inch, no dimension view scale; and the ink tests on the map.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "dimensions/cotdraw.h"
#include "drawing/dispatch.h"
#include "fixture.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"

inline constexpr int kW = 600, kH = 400;

struct Map {
    plat::PixelMap* map = plat::NewPixelMap(kW, kH);
    ~Map() { plat::DisposePixelMap(map); }
    std::vector<uint8_t> rgba() const { return plat::PixelMapRGBA(map); }
};

// The pixel differs from white.
inline bool Inked(const std::vector<uint8_t>& px, int x, int y)
{
    if (x < 0 || y < 0 || x >= kW || y >= kH)
        return false;
    const uint8_t* p = &px[size_t(y * kW + x) * 4];
    return p[0] < 200 || p[1] < 200 || p[2] < 200;
}

// Some inked pixel within r of (x, y).
inline bool InkedNear(const std::vector<uint8_t>& px, double x, double y, int r = 1)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (Inked(px, int(std::floor(x)) + dx, int(std::floor(y)) + dy))
                return true;
    return false;
}

class DimDrawTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        rect = {0, 0, kH, kW};
        rectDrawWin = rect;
        pCurPov->iBackColor = 0;   // white
        ASSERT_TRUE(ViewAt(rect, 1.5f, 100, 300));
        saved = {flCurMediaHRes, flCurMediaVRes, flHCorrector};
        flCurMediaHRes = flCurMediaVRes = 72.0f;
        flHCorrector = 1.0f;
        flCotationViewScale = 0;
        bUseFastDraw = 0;
    }
    void TearDown() override
    {
        flCotationViewScale = 0;
        flCurMediaHRes = saved[0], flCurMediaVRes = saved[1], flHCorrector = saved[2];
        DimTest::TearDown();
    }
    void Draw(Map& m)
    {
        plat::ErasePixelMap(m.map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(m.map);
        Cotation_DrawLayerInContext(c, layer, DRAWF_SCREEN, &rect, &rect);
        plat::EndContext(c);
    }
    static void Screen(float x, float y, float z, float* sx, float* sy)
    {
        float p[5] = {x, y, z, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        *sx = p[3];
        *sy = p[4];
    }
    // The four handle corners (x, y).
    static void Handles(const COTATION& d, double* x, double* y)
    {
        for (int k = 0; k < 4; ++k) {
            y[k] = d.ptHandle[2 * k];
            x[k] = d.ptHandle[2 * k + 1];
        }
    }
    MODELRECT rect{};
    std::array<float, 3> saved{};
};


// The pixel's colour within tol of (r, g, b) in 0 to 255.
inline bool PixelIs(const std::vector<uint8_t>& px, int x, int y, double r, double g, double b, double tol = 8)
{
    if (x < 0 || y < 0 || x >= kW || y >= kH)
        return false;
    const uint8_t* p = &px[size_t(y * kW + x) * 4];
    return std::fabs(p[0] - r) <= tol && std::fabs(p[1] - g) <= tol && std::fabs(p[2] - b) <= tol;
}
inline bool PixelIs(const std::vector<uint8_t>& px, int x, int y, const RGBColor& c, double tol = 8)
{
    return PixelIs(px, x, y, c.red / 257.0, c.green / 257.0, c.blue / 257.0, tol);
}
