// The spline under tension against values computed here: the chord of two points, the interpolation of every
// point, the cubic spline it tends to at a small tension (clamped for an open curve, periodic for a closed one),
// the polygon at a large tension, the computed end slopes, purging and the length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modelling/spline.h"

namespace {

using Pts = std::vector<XYZD>;

double dist(const XYZD& a, const XYZD& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A prepared double-precision curve; points given 0-based, stored 1-based.
struct Curve {
    Pts p, m;
    std::vector<double> work;
    double S = 0, sigma, t1 = 0, tn = 0;
    int n, index = 2;
    double run = 0;
    bool closed;
    Curve(const Pts& pts, double s, bool c, double theta1 = 0, double thetan = 0)
        : sigma(s), t1(theta1), tn(thetan), n(int(pts.size())), closed(c) {
        p.push_back({0, 0, 0});
        p.insert(p.end(), pts.begin(), pts.end());
        m.assign(p.size(), XYZD{0, 0, 0});
        work.assign(2 * p.size(), 0);
        if (closed) Spline_ClosedPrepareDoubleData(n, p.data(), nullptr, nullptr, m.data(), work.data(), &S, &sigma);
        else Spline_PrepareDoubleData(n, p.data(), &t1, &tn, m.data(), work.data(), &S, &sigma);
    }
    XYZD at(double t) {
        XYZD out;
        if (closed) Spline_ClosedGetDouble3DNode(t, &out, n, p.data(), m.data(), S, sigma, &index, &run);
        else Spline_GetDouble3DNode(t, &out, n, p.data(), m.data(), S, sigma, &index, &run);
        return out;
    }
};

// Dense Gaussian elimination with partial pivoting.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        std::swap(a[c], a[piv]);
        std::swap(b[c], b[piv]);
        for (size_t r = c + 1; r < n; ++r) {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (size_t i = n; i-- > 0;) {
        double s = b[i];
        for (size_t k = i + 1; k < n; ++k) s -= a[i][k] * x[k];
        x[i] = s / a[i][i];
    }
    return x;
}

// The cubic spline of one coordinate over the chord-length knots: clamped with the end slopes, or periodic.
struct Cubic {
    std::vector<double> s, y, M;
    bool periodic;
    Cubic(const std::vector<double>& knots, const std::vector<double>& values, bool per, double d0, double dn)
        : s(knots), y(values), periodic(per) {
        const size_t n = s.size();  // with the closing knot repeated when periodic
        const size_t k = per ? n - 1 : n;
        std::vector<std::vector<double>> a(k, std::vector<double>(k, 0));
        std::vector<double> r(k, 0);
        auto h = [&](size_t i) { return s[i + 1] - s[i]; };
        auto slope = [&](size_t i) { return (y[i + 1] - y[i]) / h(i); };
        for (size_t i = 0; i < k; ++i) {
            if (!per && i == 0) {
                a[0][0] = h(0) / 3, a[0][1] = h(0) / 6, r[0] = slope(0) - d0;
            } else if (!per && i == n - 1) {
                a[i][i - 1] = h(i - 1) / 6, a[i][i] = h(i - 1) / 3, r[i] = dn - slope(i - 1);
            } else {
                const size_t prev = i == 0 ? k - 1 : i - 1, next = (i + 1) % k;
                const double hp = h(i == 0 ? n - 2 : i - 1), hn = h(i);
                a[i][prev] += hp / 6, a[i][i] += (hp + hn) / 3, a[i][next] += hn / 6;
                r[i] = slope(i) - slope(i == 0 ? n - 2 : i - 1);
            }
        }
        M = solve(a, r);
        if (per) M.push_back(M[0]);
    }
    double at(double x) const {
        size_t i = 0;
        while (i + 2 < s.size() && x > s[i + 1]) ++i;
        const double hh = s[i + 1] - s[i], a = s[i + 1] - x, b = x - s[i];
        return M[i] * a * a * a / (6 * hh) + M[i + 1] * b * b * b / (6 * hh) + (y[i] / hh - M[i] * hh / 6) * a +
               (y[i + 1] / hh - M[i + 1] * hh / 6) * b;
    }
};

const Pts kWave = {{0, 0, 0}, {2, 1, 0.5}, {4, 0, 1}, {6, 2, 1}, {7, 4, 0}};

}  // namespace

TEST(Spline, PurgingDropsRepeatsAndALastPointOnTheFirst) {
    XYZ p[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};  // element 0 unused
    int n = 5;
    Spline_PurgeNodeList(p, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(p[2].x, 1);
    EXPECT_EQ(p[3].y, 1);
    XYZD d[] = {{9, 9, 9}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}};
    n = 3;
    Spline_PurgeDoubleNodeList(d, &n);
    EXPECT_EQ(n, 2);
}

TEST(Spline, TwoPointsAreTheirChordAndTheEndsAreTheEndPoints) {
    Curve c({{1, 2, 3}, {5, 2, 6}}, -1, false);
    EXPECT_NEAR(c.S, 5, 1e-12);
    EXPECT_LT(dist(c.at(0), XYZD{1, 2, 3}), 1e-12);
    EXPECT_LT(dist(c.at(-0.5), XYZD{3, 2, 4.5}), 1e-9);
    EXPECT_LT(dist(c.at(-1), XYZD{5, 2, 6}), 1e-9);
    EXPECT_LT(dist(c.at(-1.5), XYZD{5, 2, 6}), 1e-12);
    // The single-precision form agrees and reports success.
    XYZ p[] = {{0, 0, 0}, {1, 2, 3}, {5, 2, 6}}, m[3], out;
    float work[6], S, sigma = -1, a = 0, b = 0, run;
    int index;
    ASSERT_EQ(Spline_PrepareData(2, p, &a, &b, m, work, &S, &sigma), 1);
    Spline_Get3DNode(0.5f, &out, 2, p, m, S, sigma, &index, &run);
    EXPECT_NEAR(out.x, 3, 1e-5);
    EXPECT_NEAR(out.z, 4.5, 1e-5);
}

TEST(Spline, EveryPointIsPassedAtItsChordLengthOpenAndClosed) {
    for (bool closed : {false, true})
        for (double sigma : {-0.15, -1.0, -8.0}) {
            Curve c(kWave, sigma, closed);
            double L = 0;
            c.at(0);
            for (size_t i = 1; i < kWave.size(); ++i) {
                L += dist(kWave[i], kWave[i - 1]);
                EXPECT_LT(dist(c.at(-L / c.S), kWave[i]), 1e-7) << closed << " " << sigma << " point " << i;
            }
            if (closed) {
                EXPECT_LT(dist(c.at(-1.0), kWave[0]), 1e-7);
            }
        }
}

TEST(Spline, ASmallTensionIsTheCubicSplineAndALargeOneThePolygon) {
    for (bool closed : {false, true}) {
        std::vector<double> knots{0}, xs, ys;
        for (size_t i = 1; i < kWave.size(); ++i) knots.push_back(knots.back() + dist(kWave[i], kWave[i - 1]));
        if (closed) knots.push_back(knots.back() + dist(kWave.front(), kWave.back()));
        for (const XYZD& p : kWave) xs.push_back(p.x), ys.push_back(p.y);
        if (closed) xs.push_back(kWave[0].x), ys.push_back(kWave[0].y);
        // Given end angles (the tension's sign at or above zero): the cubic is clamped with those slopes.
        const double a1 = 0.3, an = 1.2;
        Curve c(kWave, 0.01, closed, a1, an);
        const Cubic cx(knots, xs, closed, std::cos(a1), std::cos(an)), cy(knots, ys, closed, std::sin(a1), std::sin(an));
        c.at(0);
        for (int k = 1; k <= 40; ++k) {
            const double t = k / 40.0;
            const XYZD q = c.at(-t);
            EXPECT_NEAR(q.x, cx.at(t * c.S), 2e-3) << closed << " t " << t;
            EXPECT_NEAR(q.y, cy.at(t * c.S), 2e-3) << closed << " t " << t;
        }
        // A large tension: the middle of every segment lies next to the middle of its chord.
        Curve tight(kWave, -60, closed);
        double L = 0;
        tight.at(0);
        const size_t segments = closed ? kWave.size() : kWave.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            const XYZD &a = kWave[i], &b = kWave[(i + 1) % kWave.size()];
            const double h = dist(a, b);
            const XYZD middle = tight.at(-(L + h / 2) / tight.S);
            EXPECT_LT(dist(middle, XYZD{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}), 0.05 * h) << i;
            L += h;
        }
    }
}

TEST(Spline, ComputedEndSlopesAndStraightLines) {
    // Three points on a line parallel to the x-y plane: no curvature, the points of the line.
    Curve line({{0, 0, 2}, {1, 1, 2}, {3, 3, 2}}, -1, false);
    for (size_t i = 1; i < line.m.size(); ++i) EXPECT_LT(dist(line.m[i], XYZD{0, 0, 0}), 1e-12);
    EXPECT_NEAR(line.t1, M_PI / 4, 1e-12);
    EXPECT_LT(dist(line.at(-0.75), XYZD{2.25, 2.25, 2}), 1e-9);
    // A start straight up: x and y of the first three points alike give the angle atan2(0, 0) = 0.
    Curve up({{1, 1, 0}, {1, 1, 1}, {1, 1, 2}, {2, 1, 3}}, -1, false);
    EXPECT_EQ(up.t1, 0);
    // A curve in the plane x = 1: both end angles are +-pi/2 (end derivatives (0, +-1) in x and y).
    Curve wall({{1, 0, 0}, {1, 1, 1}, {1, 3, 1}, {1, 4, 0}}, -0.5, false);
    EXPECT_NEAR(std::fabs(wall.t1), M_PI / 2, 1e-12);
    EXPECT_NEAR(std::fabs(wall.tn), M_PI / 2, 1e-12);
    // The single-precision form refuses a repeated point after the first segment.
    XYZ p[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}, m[5];
    float work[10], S, sigma = 1, a = 0, b = 0;
    EXPECT_EQ(Spline_PrepareData(4, p, &a, &b, m, work, &S, &sigma), 0);
}

TEST(Spline, TheLengthAtAParameter) {
    Curve c({{0, 0, 0}, {10, 0, 0}}, -1, false);
    XYZD end;
    EXPECT_NEAR(Spline_GetCurveLengthAtT(1, &end, c.n, c.p.data(), c.m.data(), c.S, c.sigma, &c.index, &c.run, 0, 0,
                                         1e-4),
                10, 1e-9);
    EXPECT_NEAR(Spline_GetCurveLengthAtT(0.5, &end, c.n, c.p.data(), c.m.data(), c.S, c.sigma, &c.index, &c.run, 0.25,
                                         2.5, 1e-3),
                5, 1e-9);
    EXPECT_NEAR(end.x, 5, 1e-9);
    // No step: the known length at once.
    EXPECT_EQ(Spline_GetCurveLengthAtT(0.3, &end, c.n, c.p.data(), c.m.data(), c.S, c.sigma, &c.index, &c.run, 0.3, 7,
                                       1e-4),
              7);
    // A closed curve through the corners of a square: longer than the square, shorter than its circumscribed
    // circle, and it ends where it began.
    Curve ring({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, -1, true);
    const double L = Spline_ClosedGetCurveLengthAtT(1, &end, ring.n, ring.p.data(), ring.m.data(), ring.S, ring.sigma,
                                                    &ring.index, &ring.run, 0, 0, 1e-4);
    EXPECT_GT(L, 16);
    EXPECT_LT(L, 2 * M_PI * 2 * M_SQRT2);
    EXPECT_LT(dist(end, XYZD{0, 0, 0}), 1e-2);
}
