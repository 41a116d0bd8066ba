/*
 * Fits a plane to weighted points by finding the direction in which they spread least.
 * getBestFitPlane takes two passes over the points, one for the centroid and one for the symmetric
 * 3x3 matrix of spread about it, which it puts in an Eigen object. DecrSortEigenStuff then works
 * in place: element goes in as the matrix and comes out with eigenvectors as columns, while diag
 * ends up holding the eigenvalues, largest first. The last column becomes the plane's normal, and
 * the centroid fixes its offset.
 */
#include "hulls/bestfit.h"

#include <cmath>
#include <cstdint>

namespace BestFit {

static const int kMaxIterations = 32;

// Uses one reflection to clear the corner term m02, leaving diag and subd as the tridiagonal form
// and element as the transform. With m01 = 3 and m02 = 4, length is 5, u is 0.6, v is 0.8 and
// subd[0] becomes 5.
void Eigen::Tridiagonal()
{
    // Only the upper triangle is read, and it must be copied first because element is overwritten
    // below.
    float m00 = element[0][0], m01 = element[0][1], m02 = element[0][2];
    float m11 = element[1][1], m12 = element[1][2], m22 = element[2][2];

    diag[0] = m00;
    subd[2] = 0.0f;
    if (m02 != 0.0f) {
        float length = std::sqrt(m01 * m01 + m02 * m02);
        float invLength = 1.0f / length;
        float u = m01 * invLength;
        float v = m02 * invLength;
        float q = 2.0f * u * m12 + v * (m22 - m11);
        diag[1] = m11 + v * q;
        diag[2] = m22 - v * q;
        subd[0] = length;
        subd[1] = m12 - u * q;
        element[0][0] = 1.0f; element[0][1] = 0.0f; element[0][2] = 0.0f;
        element[1][0] = 0.0f; element[1][1] = u;    element[1][2] = v;
        element[2][0] = 0.0f; element[2][1] = v;    element[2][2] = -u;
        // The matrix just stored is a reflection with determinant -1; the identity in the other
        // branch has +1.
        isRotation = false;
    } else {
        diag[1] = m11;
        diag[2] = m22;
        subd[0] = m01;
        subd[1] = m12;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                element[r][c] = (r == c) ? 1.0f : 0.0f;
        isRotation = true;
    }
}

// Drives subd to zero by implicitly shifted QL steps, applying each rotation to element too. Each
// of the three eigenvalues gets at most kMaxIterations passes; false means one did not settle,
// with diag and element left partly worked.
bool Eigen::QLAlgorithm()
{
    for (int i0 = 0; i0 < 3; i0++) {
        int i1;
        for (i1 = 0; i1 < kMaxIterations; i1++) {
            int i2;
            for (i2 = i0; i2 <= 1; i2++) {
                float sum = std::fabs(diag[i2]) + std::fabs(diag[i2 + 1]);
                // An off-diagonal term counts as zero once adding it no longer changes the sum:
                // 1e-9 beside 1.0 vanishes in a float. The volatile store stops extra register
                // precision from delaying that.
                volatile float test = std::fabs(subd[i2]) + sum;   // compared in single precision
                if (test == sum)
                    break;
            }
            if (i2 == i0)
                break;

            // subd[i0] cannot be zero here, since the search above would have stopped at i0.
            float g = (diag[i0 + 1] - diag[i0]) / (2.0f * subd[i0]);
            float s = std::sqrt(g * g + 1.0f);
            // s takes the sign of g so that the two add up instead of cancelling: g = -0.75 gives
            // s = 1.25 and a divisor of -2.
            if (g < 0.0f)
                g = diag[i2] - diag[i0] + subd[i0] / (g - s);
            else
                g = diag[i2] - diag[i0] + subd[i0] / (g + s);
            float sine = 1.0f, cosine = 1.0f, p = 0.0f;
            for (int i3 = i2 - 1; i3 >= i0; i3--) {
                float f = sine * subd[i3];
                float b = cosine * subd[i3];
                // Dividing by the larger of the two keeps the ratio within 1, so its square cannot
                // overflow. With f = 3 and g = 4, sine is 0.6, cosine 0.8 and the stored length 5.
                if (std::fabs(f) >= std::fabs(g)) {
                    cosine = g / f;
                    s = std::sqrt(cosine * cosine + 1.0f);
                    subd[i3 + 1] = f * s;
                    sine = 1.0f / s;
                    cosine *= sine;
                } else {
                    sine = f / g;
                    s = std::sqrt(sine * sine + 1.0f);
                    subd[i3 + 1] = g * s;
                    cosine = 1.0f / s;
                    sine *= cosine;
                }
                g = diag[i3 + 1] - p;
                s = (diag[i3] - g) * sine + 2.0f * b * cosine;
                p = sine * s;
                diag[i3 + 1] = g + p;
                g = cosine * s - b;
                // The same rotation turns columns i3 and i3 + 1, which leaves the determinant's
                // sign, and so isRotation, as it was.
                for (int row = 0; row < 3; row++) {
                    float x = element[row][i3 + 1];
                    element[row][i3 + 1] = sine * element[row][i3] + cosine * x;
                    element[row][i3] = cosine * element[row][i3] - sine * x;
                }
            }
            diag[i0] -= p;
            subd[i0] = g;
            subd[i2] = 0.0f;
        }
        if (i1 == kMaxIterations)
            return false;
    }
    return true;
}

void Eigen::SwapColumns(int a, int b)
{
    for (int row = 0; row < 3; row++) {
        float t = element[row][a];
        element[row][a] = element[row][b];
        element[row][b] = t;
    }
}

// Each swap of eigenvalues must carry its column along, and flips isRotation because exchanging
// two columns negates the determinant. Values 1, 3, 2 become 3, 1, 2 and then 3, 2, 1.
void Eigen::DecreasingSort()
{
    int largest = 0;
    for (int i = 1; i < 3; i++)
        if (diag[i] > diag[largest])
            largest = i;
    if (largest != 0) {
        float t = diag[0];
        diag[0] = diag[largest];
        diag[largest] = t;
        SwapColumns(0, largest);
        isRotation = !isRotation;
    }
    if (diag[1] < diag[2]) {
        float t = diag[1];
        diag[1] = diag[2];
        diag[2] = t;
        SwapColumns(1, 2);
        isRotation = !isRotation;
    }
}

void Eigen::DecrSortEigenStuff()
{
    Tridiagonal();
    QLAlgorithm();
    DecreasingSort();
    // Negating one column turns a reflection into a rotation and is still an eigenvector. Column 0
    // is used, so the plane normal in column 2 is untouched.
    if (!isRotation) {
        for (int row = 0; row < 3; row++)
            element[row][0] = -element[row][0];
    }
}

}  // namespace BestFit

// The stride counts bytes, not floats, so points and weights can sit inside larger records.
static const float* At(const float* base, unsigned int stride, unsigned int i)
{
    return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(base) + static_cast<size_t>(stride) * i);
}

// Writes plane as a unit normal and offset d, with n·p + d = 0 on the plane; null weights count as
// 1 each. Returns 0, or -1 with the plane z = 0 when nothing can be fitted. Points (0,0,5),
// (1,0,5), (0,1,5) give a normal along z and a d of magnitude 5; which way the normal faces is not
// chosen.
int getBestFitPlane(unsigned int count, const float* points, unsigned int pointStride, const float* weights,
                    unsigned int weightStride, float* plane)
{
    float sx = 0.0f, sy = 0.0f, sz = 0.0f, sw = 0.0f;
    for (unsigned int i = 0; i < count; i++) {
        const float* p = At(points, pointStride, i);
        float w = weights ? *At(weights, weightStride, i) : 1.0f;
        sx += w * p[0];
        sy += w * p[1];
        sz += w * p[2];
        sw += w;
    }
    // Nothing to fit: no point, or weights that sum to zero. Hand back a valid plane rather than NaNs.
    float r = (sw != 0.0f) ? 1.0f / sw : 0.0f;
    // The finite test also catches a tiny sum such as 1e-40, whose reciprocal overflows a float.
    if (count == 0 || sw == 0.0f || !std::isfinite(r)) {
        plane[0] = 0.0f;
        plane[1] = 0.0f;
        plane[2] = 1.0f;
        plane[3] = 0.0f;
        return -1;
    }
    float cx = sx * r, cy = sy * r, cz = sz * r;

    float xx = 0.0f, xy = 0.0f, xz = 0.0f, yy = 0.0f, yz = 0.0f, zz = 0.0f;
    for (unsigned int i = 0; i < count; i++) {
        const float* p = At(points, pointStride, i);
        float w = weights ? *At(weights, weightStride, i) : 1.0f;
        float dx = w * (p[0] - cx);
        float dy = w * (p[1] - cy);
        float dz = w * (p[2] - cz);
        xx += dx * dx;
        xy += dx * dy;
        xz += dx * dz;
        yy += dy * dy;
        yz += dy * dz;
        zz += dz * dz;
    }

    BestFit::Eigen es;
    es.element[0][0] = xx * r;
    es.element[0][1] = xy * r;
    es.element[0][2] = xz * r;
    es.element[1][0] = xy * r;
    es.element[1][1] = yy * r;
    es.element[1][2] = yz * r;
    es.element[2][0] = xz * r;
    es.element[2][1] = yz * r;
    es.element[2][2] = zz * r;
    es.isRotation = false;
    es.DecrSortEigenStuff();

    float nx = es.element[0][2], ny = es.element[1][2], nz = es.element[2][2];
    plane[0] = nx;
    plane[1] = ny;
    plane[2] = nz;
    // This offset makes the plane pass through the centroid.
    plane[3] = -(nz * cz + (ny * cy + nx * cx));
    return 0;
}
