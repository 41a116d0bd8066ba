/*
 * Draws the round direction dials, turns mouse positions into unit directions and converts between
 * directions and pairs of angles. The direction and the two locks are kept as properties of the
 * control, so painting, dragging and outside callers read the same values; the drag in progress
 * sits in the one shared g_tracking. A press goes through start and later moves through
 * PIPEDIAL_Drag, and both hand their direction to apply, which stores it and tells the pipe
 * palette. PIPEDIAL_Install comes before other use: it resets direction and locks and connects
 * painting and mouse.
 */
#include "sculpt/pipedial.h"

#include <algorithm>
#include <cmath>

#include "display/capture.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "sculpt/pipetool.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }
constexpr double kDegrees = 57.29577951308232;

struct Geometry {
    double cx, cy, r;
};
// The centre (truncated to whole points) and the radius of a dial, in its own coordinates.
Geometry geometryOf(const plat::Control* c)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    // The margin of 6 leaves room for the outer circle 2 beyond the radius and for the knob of
    // radius 3 at the tip. A dial 106 wide has its centre at 53 and a radius of 47.
    return {double(int(w / 2)), double(int(h / 2)), w / 2 - 6};
}

void unit(const float in[3], float out[3])
{
    const float n = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    // A vector of length zero becomes +z instead of being divided by zero.
    for (int k = 0; k < 3; ++k)
        out[k] = n > 0 ? in[k] / n : (k == 2 ? 1.0f : 0.0f);
}

void face(plat::Context* ctx, const Geometry& g)
{
    plat::SaveState(ctx);
    plat::SetAntialias(ctx, true);
    plat::SetLineWidth(ctx, 1);
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 0.5});
    plat::BeginPath(ctx);
    plat::AddEllipse(ctx, plat::RectF{g.cx - g.r - 2, g.cy - g.r - 2, g.cx + g.r + 2, g.cy + g.r + 2});
    plat::StrokePath(ctx);
    plat::SetStrokeColour(ctx, plat::Colour{0.8, 0.8, 0.8, 1});
    for (int k = 1; k <= 7; ++k) {
        // Rings step by a tenth of the square root of 2, so the fifth lies at 0.707 of the radius,
        // where a direction tilted 45 degrees ends, and the seventh at 0.99, just inside the rim.
        const double rr = k * 0.14142135 * g.r;
        plat::BeginPath(ctx);
        plat::AddEllipse(ctx, plat::RectF{g.cx - rr, g.cy - rr, g.cx + rr, g.cy + rr});
        plat::StrokePath(ctx);
    }
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    for (int k = 0; k < 36; ++k) {
        // Ticks come every 10 degrees, longer at 0, 90, 180 and 270. The sine is subtracted
        // because y grows downwards on the screen.
        const double a = k * 10 / kDegrees, from = (k % 9 == 0) ? 0.9 * g.r : 0.975 * g.r;
        plat::StrokeLine(ctx, g.cx + from * std::cos(a), g.cy - from * std::sin(a), g.cx + (g.r + 2) * std::cos(a),
                         g.cy - (g.r + 2) * std::sin(a));
    }
    plat::SetStrokeColour(ctx, plat::Colour{0.8, 0.8, 0.8, 1});
    for (int k = 0; k < 4; ++k) {
        const double a = (45 + 90 * k) / kDegrees, from = 0.14142135 * g.r;
        plat::StrokeLine(ctx, g.cx + from * std::cos(a), g.cy - from * std::sin(a), g.cx + (g.r + 2) * std::cos(a),
                         g.cy - (g.r + 2) * std::sin(a));
    }
    plat::RestoreState(ctx);
}

plat::PointF tipOf(const float d[3], const Geometry& g)
{
    return {g.cx + double(int(d[0] * g.r)), g.cy + double(int(-d[1] * g.r))};
}

void hand(plat::Context* ctx, const float d[3], const Geometry& g)
{
    const plat::PointF tip = tipOf(d, g);
    plat::SaveState(ctx);
    plat::SetAntialias(ctx, true);
    plat::SetStrokeColour(ctx, plat::Colour{1, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    if (d[0] != 0) {
        // The arctangent covers the right half only, so a tip left of the centre adds half a turn.
        // A hand with no x part skips this rim mark, as the ratio would divide by zero.
        double a = std::atan(-d[1] / d[0]);
        if (tip.x < g.cx)
            a += M_PI;
        plat::StrokeLine(ctx, g.cx + 0.9 * g.r * std::cos(a), g.cy + 0.9 * g.r * std::sin(a),
                         g.cx + 0.975 * g.r * std::cos(a), g.cy + 0.975 * g.r * std::sin(a));
    }
    if (d[2] < 0)
        plat::SetLineDash(ctx, {5, 5});
    plat::StrokeLine(ctx, g.cx, g.cy, tip.x, tip.y);
    // The dash is taken off again so that the knob's outline is solid even for a hand pointing
    // away.
    plat::SetLineDash(ctx, {});
    plat::SetLineWidth(ctx, 0.5);
    plat::SetFillColour(ctx, plat::Colour{0.878431, 0.878431, 0.878431, 1});
    plat::BeginPath(ctx);
    plat::AddEllipse(ctx, plat::RectF{tip.x - 3, tip.y - 3, tip.x + 3, tip.y + 3});
    plat::FillAndStrokePath(ctx);
    plat::RestoreState(ctx);
}

void paint(plat::Control* c, plat::Context* ctx, void*)
{
    const Geometry g = geometryOf(c);
    face(ctx, g);
    float d[3];
    PIPEDIAL_GetDirection(c, d);
    hand(ctx, d, g);
}

// The mouse on the unit sphere of the dial (outside the disc: on its rim).
void onSphere(const plat::Control* c, plat::PointF p, float out[3])
{
    const Geometry g = geometryOf(c);
    // Point takes the vertical coordinate first, hence y before x in both.
    PointOnUnitSphere(Point{int16_t(p.y), int16_t(p.x)}, Point{int16_t(g.cy), int16_t(g.cx)}, float(g.r), out);
}

struct Tracking {
    plat::Control* dial = nullptr;
    bool waiting = false;  // pressed on the centre: the drag starts when the mouse leaves it
    PIPEDIALDRAG drag;
} g_tracking;

uint8_t locked(const plat::Control* c, uint32_t tag)
{
    uint8_t v = 0;
    plat::GetControlProperty(c, kXWKR, tag, &v, 1);
    return v;
}

// The direction shown and handed to the palette.
void apply(plat::Control* c, const float d[3])
{
    PIPEDIAL_SetDirection(c, d);
    PIPE_OnDial(plat::GetControlId(c), d);
}

void start(plat::Control* c, plat::PointF where)
{
    g_tracking.dial = c;
    float d[3];
    const bool lock = locked(c, FC("LTET")) || locked(c, FC("LPHI"));
    PIPEDIAL_GetDirection(c, d);
    // With a lock set, a press keeps the present direction as the reference, so the locked angle
    // survives it. A hand at the centre has no heading to keep and takes the mouse's direction all
    // the same.
    if (!lock || std::hypot(d[0], d[1]) == 0)
        onSphere(c, where, d);
    // At the exact centre theta has no meaning, so the direction is shown but not passed to the
    // palette, and each move runs start again until the mouse is off the centre.
    g_tracking.waiting = std::hypot(d[0], d[1]) == 0;
    if (g_tracking.waiting) {
        PIPEDIAL_SetDirection(c, d);
        return;
    }
    std::copy(d, d + 3, g_tracking.drag.start);
    g_tracking.drag.planar = float(std::hypot(d[0], d[1]));
    apply(c, d);
}

void mouse(plat::Control* c, plat::PaneMouse kind, plat::PointF where, uint32_t, uint32_t modifiers, void*)
{
    if (!plat::IsControlEnabled(c))
        return;
    if (kind == plat::PaneMouse::Down) {
        start(c, where);
        return;
    }
    if (kind != plat::PaneMouse::Moved || g_tracking.dial != c)
        return;
    // No release event is handled: the drag ends at the first move that finds the button up.
    if (!plat::MouseButtonDown()) {
        g_tracking.dial = nullptr;
        return;
    }
    if (g_tracking.waiting) {
        start(c, where);
        return;
    }
    float p[3], d[3];
    onSphere(c, where, p);
    if (modifiers & plat::kModOption)
        p[2] = -p[2];
    const bool keepPhi = locked(c, FC("LPHI")) || (modifiers & plat::kModCmd);
    const bool keepTheta = locked(c, FC("LTET")) || (modifiers & plat::kModControl);
    PIPEDIAL_Drag(&g_tracking.drag, p, keepPhi, keepTheta, d);
    apply(c, d);
}

}  // namespace

void PIPEDIAL_AnglesOf(const float d[3], double* theta, double* phi)
{
    const double x = d[0], y = d[1], z = d[2];
    double t;
    // The result runs from -180 to 180, except straight down -y, which gives 270. For (-1, 1) the
    // arctangent is -45 and 180 is added, giving 135.
    if (x > 0)
        t = std::atan(y / x) * kDegrees;
    else if (x < 0)
        t = std::atan(y / x) * kDegrees + (y > 0 ? 180 : -180);
    else
        t = y > 0 ? 90 : y < 0 ? 270 : 0;
    double p = 90;
    if (z != 0) {
        // A negative z makes the arctangent negative, and 180 brings it to the back half: (0.6, 0,
        // -0.8) gives -36.87 + 180 = 143.13.
        p = std::atan(std::sqrt(x * x + y * y) / z) * kDegrees;
        if (z < 0)
            p += 180;
        p = UTIL_Modulo360(float(p));
    }
    *theta = t;
    *phi = p;
}

void PIPEDIAL_DirectionOf(double theta, double phi, float d[3])
{
    const double t = theta / kDegrees, p = phi / kDegrees;
    d[0] = float(std::sin(p) * std::cos(t));
    d[1] = float(std::sin(p) * std::sin(t));
    d[2] = float(std::cos(p));
}

void PIPEDIAL_Drag(PIPEDIALDRAG* drag, const float m[3], bool keepPhi, bool keepTheta, float out[3])
{
    const float planar = std::hypot(m[0], m[1]);
    const float* s = drag->start;
    // Phi is tested first, so it is the one kept when both are asked for. With a start of planar
    // length 0.6 and z 0.8, a mouse at (0.3, 0) is scaled by 2 to (0.6, 0, 0.8).
    if (keepPhi) {
        const float f = planar > 0 ? drag->planar / planar : 0;
        out[0] = m[0] * f, out[1] = m[1] * f, out[2] = s[2];
    } else if (keepTheta) {
        // The sign tells whether the mouse is on the start's side of the centre; y decides when
        // the x product is zero.
        const float dot = m[0] * s[0] != 0 ? m[0] * s[0] : m[1] * s[1];
        const float sign = dot > 0 ? 1.0f : -1.0f;
        const float f = drag->planar > 0 ? sign * planar / drag->planar : 0;
        out[0] = s[0] * f, out[1] = s[1] * f, out[2] = m[2];
    } else {
        std::copy(m, m + 3, out);
        // Free movement renews the reference, so a key pressed in mid-drag keeps the angle reached
        // by then, not the one at the press.
        std::copy(m, m + 3, drag->start);
        drag->planar = planar;
    }
}

void PIPEDIAL_Install(plat::Control* c, int)
{
    if (!c)
        return;
    const float up[3] = {0, 0, 1};
    PIPEDIAL_SetDirection(c, up);
    PIPEDIAL_SetLocks(c, false, false);
    plat::SetUserPaneProcs(c, paint, mouse, nullptr);
}

void PIPEDIAL_SetDirection(plat::Control* c, const float d[3])
{
    if (!c)
        return;
    plat::SetControlProperty(c, kXWKR, FC("NORM"), d, 12);
    plat::InvalidateControl(c);
}

void PIPEDIAL_GetDirection(const plat::Control* c, float d[3])
{
    // Without a control the answer is +z. The value is made unit length on reading, so a stored
    // vector need not be.
    float raw[3] = {0, 0, 1};
    if (c)
        plat::GetControlProperty(c, kXWKR, FC("NORM"), raw, 12);
    unit(raw, d);
}

void PIPEDIAL_SetLocks(plat::Control* c, bool theta, bool phi)
{
    if (!c)
        return;
    const uint8_t t = theta ? 1 : 0, p = phi ? 1 : 0;
    plat::SetControlProperty(c, kXWKR, FC("LTET"), &t, 1);
    plat::SetControlProperty(c, kXWKR, FC("LPHI"), &p, 1);
}
