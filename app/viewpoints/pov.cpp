/*
 * Keeps the camera records and derives their angles, distance, eye and target from one another.
 * After an angle or the distance changes, Pov_Calcul must run with flags naming the change,
 * because panning and the eye transforms read the cached sines and products without checking them.
 * The near and far search measures drawn nodes from the stored eye. The look comparison works on
 * the view behind pCurPov and decides whether the document is marked for saving.
 */
#include "viewpoints/pov.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/scene.h"
#include "documents/filestate.h"
#include "model/layer.h"
#include "model/model.h"
#include "shell/metrics.h"
#include "view/extrema.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

POV makeDefault()
{
    POV p{};
    Pov_Init(&p);
    return p;
}

}  // namespace

// Both records are filled during start-up, so another source file's static initialiser that reads
// them may still see zeros.
POV povPers = makeDefault();
POV povOrtho = makeDefault();
POV* pCurPov = &povPers;

// One set for all records: the last Pov_Calcul with POVCALC_PYRAMID wins, whichever record it was
// given. They have no initialiser, so the values written while the two records above are built
// stay in place.
float flPyramideRightX, flPyramideRightZ, flPyramideLeftX, flPyramideLeftZ;
float flPyramideTopY, flPyramideTopZ, flPyramideBottomY, flPyramideBottomZ;

void Pov_Init(POV* pov)
{
    std::memset(pov, 0, sizeof *pov);
    // The size of the stored form, not sizeof the record in memory.
    pov->iSize = 388;
    pov->wDisplayBits = POV_SHOWSURFACES;
    pov->flFocal = 500.0f;
    pov->flDistance = 1000.0f;
    pov->flAzimuth = 240.0f;
    // Measured from the vertical: 0 looks straight down on the target, 90 is level with it. With
    // distance 1000 and azimuth 240 the eye lands at about (-433, -750, 500) from the target.
    pov->flElevation = 60.0f;
    pov->flHalfAngleH = 30.0f;
    pov->flHalfAngleV = 22.5f;
    pov->iViewKind = 1;
    // Lighting, live light editing, nodes, vectors and curves shown, facet colours, specular term, facet edges, the
    // dimension switches and shadows: the display a new point of view starts with.
    pov->dwFlags = 0x0189E3BBu;
    pov->flOrthoScale = 1.0f;
    pov->flDimViewScale = FLT_MAX;  // no dimension view scale
    pov->iPenWidth = 25;
    pov->iWindowMode = 323;
    pov->rcWindow[1] = -1;  // no windowed frame yet: placed on first use
    pov->iLightIntensity[0] = 10789;
    pov->iLightIntensity[4] = 6473;
    pov->flSunAzimuth = 45.0f;     // from the south-west, 45 degrees up
    pov->flSunElevation = 315.0f;
    Pov_Calcul(pov, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
}

// The steps run in dependency order: angles from the eye, then sines, then products, then the eye
// or target. A caller may pass POVCALC_EYE alone when only the distance changed, since the cached
// products still hold.
void Pov_Calcul(POV* pov, int flags)
{
    if (!pov)
        return;
    if (flags & POVCALC_FROMEYE) {
        double dx = double(pov->flEyeX) - pov->flTargetX;
        double dy = double(pov->flEyeY) - pov->flTargetY;
        double dz = double(pov->flEyeZ) - pov->flTargetZ;
        double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // With eye and target at the same point there is no direction, so the old distance and
        // angles stay.
        if (d > 0) {
            pov->flDistance = float(d);
            double c = dz / d;
            // Rounding can push the quotient just past 1, where acos would give NaN.
            c = c > 1 ? 1 : (c < -1 ? -1 : c);
            pov->flElevation = float(std::acos(c) / kDegToRad);
            // Straight above or below the target the azimuth is kept.
            if (dx != 0 || dy != 0)
                pov->flAzimuth = float(std::atan2(dy, dx) / kDegToRad);
        }
        flags |= POVCALC_AZIMUTH | POVCALC_ELEVATION;
    }
    if (flags & POVCALC_AZIMUTH) {
        pov->sa = float(std::sin(pov->flAzimuth * kDegToRad));
        pov->ca = float(std::cos(pov->flAzimuth * kDegToRad));
    }
    if (flags & POVCALC_ELEVATION) {
        pov->se = float(std::sin(pov->flElevation * kDegToRad));
        pov->ce = float(std::cos(pov->flElevation * kDegToRad));
    }
    if (flags & POVCALC_ROLL) {
        pov->sr = float(std::sin(pov->flRoll * kDegToRad));
        pov->cr = float(std::cos(pov->flRoll * kDegToRad));
    }
    if (flags & (POVCALC_AZIMUTH | POVCALC_ELEVATION)) {
        pov->ceca = pov->ce * pov->ca;
        pov->case_ = pov->ca * pov->se;
        pov->sace = pov->sa * pov->ce;
        pov->sesa = pov->se * pov->sa;
    }
    // The unit vector from the target towards the eye is (ca·se, sa·se, ce).
    if (flags & POVCALC_EYE) {
        // The eye takes precedence: when both flags are given, the target is left alone.
        pov->flEyeX = pov->flTargetX + pov->flDistance * pov->case_;
        pov->flEyeY = pov->flTargetY + pov->flDistance * pov->sesa;
        pov->flEyeZ = pov->flTargetZ + pov->flDistance * pov->ce;
    } else if (flags & POVCALC_TARGET) {
        pov->flTargetX = pov->flEyeX - pov->flDistance * pov->case_;
        pov->flTargetY = pov->flEyeY - pov->flDistance * pov->sesa;
        pov->flTargetZ = pov->flEyeZ - pov->flDistance * pov->ce;
    }
    if (flags & POVCALC_PYRAMID) {
        double h = pov->flHalfAngleH * kDegToRad, v = pov->flHalfAngleV * kDegToRad;
        pov->flTanH = float(std::tan(h));
        pov->flTanV = float(std::tan(v));
        // Only the nonzero components are kept. A half angle of 30 gives a right normal of (0.866,
        // 0, -0.5), and the left one mirrors it in x.
        flPyramideRightX = float(std::cos(h));
        flPyramideRightZ = float(-std::sin(h));
        flPyramideLeftX = -flPyramideRightX;
        flPyramideLeftZ = flPyramideRightZ;
        flPyramideTopY = float(std::cos(v));
        flPyramideTopZ = float(-std::sin(v));
        flPyramideBottomY = -flPyramideTopY;
        flPyramideBottomZ = flPyramideTopZ;
    }
}

void Pov_Propose(POV* pov, const MODELRECT* rect)
{
    if (!pov)
        return;
    MODELEXTREMA ext;
    Model_CalculGroupExtrema(&ext);
    pov->flTargetX = ext.xCenter;
    pov->flTargetY = ext.yCenter;
    pov->flTargetZ = ext.zCenter;
    // Half the diagonal of the extents, the radius of a sphere round the whole model. Sizes 3, 4
    // and 12 give 6.5; an empty or single-point extent takes 1, so that the distance is not 0.
    double radius = 0.5 * std::sqrt(double(ext.xSize) * ext.xSize + double(ext.ySize) * ext.ySize +
                                    double(ext.zSize) * ext.zSize);
    if (radius <= 0)
        radius = 1;
    // Angles outside this range are replaced, since the sine below divides and the tangent grows
    // without bound towards 90.
    if (pov->flHalfAngleH <= 0 || pov->flHalfAngleH >= 89.98f)
        pov->flHalfAngleH = 30.0f;
    if (pov->flHalfAngleV <= 0 || pov->flHalfAngleV >= 89.98f)
        pov->flHalfAngleV = 22.5f;
    // The narrower angle decides, so the sphere fits both ways. Sine rather than tangent, because
    // the sight lines touch the sphere's side: radius 6.5 at 22.5 degrees gives a distance of
    // about 17.
    double half = std::fmin(pov->flHalfAngleH, pov->flHalfAngleV) * kDegToRad;
    pov->flDistance = float(radius / std::sin(half));
    pov->flAzimuth = 240.0f;
    pov->flElevation = 60.0f;
    pov->flRoll = 0.0f;
    double width = rect ? double(rect->right - rect->left) : 640.0;
    if (width <= 0)
        width = 640.0;
    // Makes the half angle span half the width: 640 pixels at 30 degrees give a focal of about
    // 554.
    pov->flFocal = float(0.5 * width / std::tan(pov->flHalfAngleH * kDegToRad));
    Pov_Calcul(pov, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
}

void Pov_Pan(POV* pov, int dx, int dy, const MODELRECT*)
{
    if (!pov || pov->flFocal == 0)
        return;
    // One pixel at the target's depth is distance / focal model units. The camera moves against the picture.
    double k = double(pov->flDistance) / pov->flFocal;
    double X = -dx * k, Y = dy * k;
    // Takes the roll out of the screen movement, then lays it along the camera's right and up
    // directions in the model.
    double u = pov->cr * X + pov->sr * Y;
    double v = pov->cr * Y - pov->sr * X;
    double mx = -pov->sa * u - pov->ceca * v;
    double my = pov->ca * u - pov->sace * v;
    double mz = pov->se * v;
    // Eye and target get the same shift, so distance, angles and cached sines stay valid and no
    // Pov_Calcul is needed.
    pov->flEyeX += float(mx);
    pov->flEyeY += float(my);
    pov->flEyeZ += float(mz);
    pov->flTargetX += float(mx);
    pov->flTargetY += float(my);
    pov->flTargetZ += float(mz);
}

void Pov_ConvertToNewOrigin(POV* pov, float dx, float dy, float dz)
{
    if (!pov)
        return;
    pov->flEyeX -= dx;
    pov->flEyeY -= dy;
    pov->flEyeZ -= dz;
    pov->flTargetX -= dx;
    pov->flTargetY -= dy;
    pov->flTargetZ -= dz;
}

void Pov_ConvertToModelUnit(POV* pov, float factor)
{
    if (!pov)
        return;
    for (float* v : {&pov->flEyeX, &pov->flEyeY, &pov->flEyeZ, &pov->flTargetX, &pov->flTargetY, &pov->flTargetZ})
        *v *= factor;
    // 64 is POVCALC_FROMEYE: the distance follows from the scaled points, as a factor of 100 turns
    // 10 into 1000.
    Pov_Calcul(pov, 64);
}

float FACADE_GetViewScale(const POV* pov)
{
    // Pixels one model unit takes at full size, times the distance. Dividing the focal by it
    // compares the camera's focal / distance pixels per unit with full size; a zero product falls
    // back to the stored scale.
    float d = flCurrentModelUnitToCm * flHPixPerCm * pov->flDistance;
    return d != 0 ? pov->flFocal / d : pov->flOrthoScale;
}

void Pov_ModelToEye(const POV* p, float x, float y, float z, float e[3])
{
    // dx is taken the other way round from dy and dz, which accounts for the signs below. Position
    // comes from target, distance and cached products, not from the stored eye: the target itself
    // maps to (0, 0, distance).
    float dx = p->flTargetX - x, dy = y - p->flTargetY, dz = z - p->flTargetZ;
    float u = p->ca * dy + p->sa * dx;
    float v = p->se * dz + p->ceca * dx - p->sace * dy;
    float w = p->case_ * dx - p->sesa * dy - p->ce * dz;
    e[0] = p->cr * u - p->sr * v;
    e[1] = p->cr * v + p->sr * u;
    e[2] = w + p->flDistance;
}

void Pov_EyeToModel(const POV* p, const float e[3], float m[3])
{
    // Undoes the steps of Pov_ModelToEye in reverse: depth offset, roll, then the rotation by its
    // transpose.
    float Zp = e[2] - p->flDistance;
    float u = p->cr * e[0] + p->sr * e[1];
    float v = p->cr * e[1] - p->sr * e[0];
    m[0] = p->flTargetX - p->sa * u - p->ceca * v - p->case_ * Zp;
    m[1] = p->flTargetY + p->ca * u - p->sace * v - p->sesa * Zp;
    m[2] = p->flTargetZ + p->se * v - p->ce * Zp;
}

int Pov_CalculNearFarPointFromCamera(const POV* p, float nearest[3], float farthest[3])
{
    int result = 0;
    // When no node qualifies, neither point is written, so the caller must fill both beforehand.
    double least = 3.4028234663852886e38, most = 1.1754944e-38;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        if (!l || !LAY_Ok(l) || l->iNbNode <= 0 || (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT)
            continue;
        for (int i = 0; i < l->iNbNode; ++i) {
            const NODE& n = l->pNode[i];
            // Tested before NODE_NOTDRAWN, so a node with both flags still makes the answer 1.
            if (n.bFlags & NODE_DEPTHOUT) {
                result = 1;
                continue;
            }
            if (n.bFlags & NODE_NOTDRAWN)
                continue;
            const double dx = double(n.x) - p->flEyeX, dy = double(n.y) - p->flEyeY, dz = double(n.z) - p->flEyeZ;
            const double L = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (L < least) {
                least = L;
                nearest[0] = n.x, nearest[1] = n.y, nearest[2] = n.z;
            }
            if (L > most) {
                most = L;
                farthest[0] = n.x, farthest[1] = n.y, farthest[2] = n.z;
            }
        }
    }
    return result;
}

int Pov_CalculNearFar(const POV* p, float* nearDistance, float* farDistance)
{
    // Starting both points at the eye makes the distances 0 when no node is found.
    float nearest[3] = {p->flEyeX, p->flEyeY, p->flEyeZ}, farthest[3] = {p->flEyeX, p->flEyeY, p->flEyeZ};
    const int result = Pov_CalculNearFarPointFromCamera(p, nearest, farthest);
    double s[3] = {double(p->flTargetX) - p->flEyeX, double(p->flTargetY) - p->flEyeY, double(p->flTargetZ) - p->flEyeZ};
    const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // With eye on target the direction stays zero, and so do both projections.
    if (length > 0)
        for (double& c : s)
            c /= length;
    auto along = [&](const float q[3]) {
        return std::fabs(s[0] * (double(q[0]) - p->flEyeX) + s[1] * (double(q[1]) - p->flEyeY) +
                         s[2] * (double(q[2]) - p->flEyeZ));
    };
    *farDistance = float(along(farthest) * 1.015);
    *nearDistance = result ? 0.5f : float(along(nearest) * 0.985);
    return result;
}

namespace {

// Compares field by field so that moving the camera does not count as a change of look, while a
// change in any dwFlags bit does. Floats are compared by their bytes, so 0 and -0 differ.
bool LookDiffers(const POV& a, const POV& b) {
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return !(same(a.iLightIntensity, b.iLightIntensity) && same(a.flSunAzimuth, b.flSunAzimuth) &&
             same(a.flSunElevation, b.flSunElevation) && same(a.iLightAzimuth, b.iLightAzimuth) &&
             same(a.iLightElevation, b.iLightElevation) && a.iPenWidth == b.iPenWidth &&
             same(a.edgeColor, b.edgeColor) && a.dwFlags == b.dwFlags && a.iBackColor == b.iBackColor &&
             a.iBackType == b.iBackType && a.iBackPercent == b.iBackPercent && a.iBackColorB == b.iBackColorB &&
             a.iSkyMode == b.iSkyMode && a.iGroundMode == b.iGroundMode && a.iBackBrush == b.iBackBrush);
}

}  // namespace

// Copies the record by value, so the object must be created before the edit and live until it is
// finished.
PovLookEdit::PovLookEdit() {
    if (pCurPov) {
        before_ = *pCurPov;
        watched_ = true;
    }
}

void Pov_MarkIfLookChanged(const POV& before) {
    if (pCurPov && LookDiffers(before, *pCurPov)) File_FileNeedSave(1);
}

// pCurPov is read afresh here, so the copy is compared with the view current at the end of the
// scope. The background test is narrower than the look test: a new horizon, band shading or brush
// index alone marks the document without calling Tavrel_FollowBackground.
PovLookEdit::~PovLookEdit() {
    if (!watched_) return;
    Pov_MarkIfLookChanged(before_);
    // A background chosen for the view is the 3D view's too.
    if (pCurPov && (before_.iBackType != pCurPov->iBackType || before_.iBackColor != pCurPov->iBackColor ||
                    before_.iBackColorB != pCurPov->iBackColorB))
        Tavrel_FollowBackground(&tvScene, pCurPov);
}
