#include "modelling/spline.h"

#include <cmath>

namespace {

template <class P> P sub(const P& a, const P& b) { return P{a.x - b.x, a.y - b.y, a.z - b.z}; }
template <class P, class T> P scaled(const P& a, T k) { return P{a.x * k, a.y * k, a.z * k}; }
template <class P, class T> T length(const P& a, const P& b) {
    const P d = sub(a, b);
    return T(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
}
template <class P> bool same(const P& a, const P& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

template <class P> void purge(P* p, int* n) {
    if (*n < 2) return;
    int kept = 1;
    for (int i = 2; i <= *n; ++i)
        if (!same(p[i], p[kept])) p[++kept] = p[i];
    if (kept > 1 && same(p[kept], p[1])) --kept;
    *n = kept;
}

// The diagonal and off-diagonal terms of one segment of length h at the scaled tension.
template <class T> void terms(T sigmap, T h, T* a, T* b) {
    const T delta = sigmap * h;
    const T e = T(std::exp(delta));
    const T sinhs = (e - 1 / e) / 2, coshs = (e + 1 / e) / 2;
    *a = (delta * coshs - sinhs) / (h * sinhs);
    *b = (sinhs - delta) / (h * sinhs);
}

// The open preparation; false in the cases the single-precision form reports.
template <class P, class T> bool prepareOpen(int n, P* p, T* theta1, T* thetan, P* m, T* work, T* S, T* sigma) {
    T total = 0;
    for (int i = 1; i < n; ++i) total += length<P, T>(p[i + 1], p[i]);
    *S = total;
    if (*sigma < 0 && n == 2) {
        m[1] = m[2] = P{0, 0, 0};
        return true;
    }
    if (n < 2) return false;
    if (*sigma < 0) {
        const T d1 = length<P, T>(p[2], p[1]), d2 = length<P, T>(p[3], p[2]), d12 = d1 + d2;
        const T c1 = -(d12 + d1) / (d12 * d1), c2 = d12 / (d1 * d2), c3 = -d1 / (d12 * d2);
        *theta1 = T(std::atan2(c1 * p[1].y + c2 * p[2].y + c3 * p[3].y, c1 * p[1].x + c2 * p[2].x + c3 * p[3].x));
        const T D1 = length<P, T>(p[n - 1], p[n - 2]), D2 = length<P, T>(p[n], p[n - 1]), D12 = D1 + D2;
        const T e1 = (D12 + D2) / (D12 * D2), e2 = -D12 / (D2 * D1), e3 = D2 / (D12 * D1);
        *thetan = T(std::atan2(e3 * p[n - 2].y + e2 * p[n - 1].y + e1 * p[n].y,
                               e3 * p[n - 2].x + e2 * p[n - 1].x + e1 * p[n].x));
    }
    const T sigmap = T(std::fabs(*sigma)) * T(n - 1) / total;
    // Segment 1, then rows 2..n-1 eliminated forward; work[i] holds the eliminated super-diagonal ratio.
    T h = length<P, T>(p[2], p[1]);
    P u = scaled(sub(p[2], p[1]), T(1) / h);
    T a, b;
    terms(sigmap, h, &a, &b);
    if (a == 0 || std::isnan(a)) return false;
    P rhs{u.x - T(std::cos(*theta1)), u.y - T(std::sin(*theta1)), 0};
    T diag = a;
    m[1] = scaled(rhs, T(1) / diag);
    work[1] = b / diag;
    bool ok = true;
    for (int i = 2; i < n; ++i) {
        const T h2 = length<P, T>(p[i + 1], p[i]);
        if (h2 == 0) ok = false;
        const P u2 = scaled(sub(p[i + 1], p[i]), T(1) / h2);
        T a2, b2;
        terms(sigmap, h2, &a2, &b2);
        diag = a + a2 - b * work[i - 1];
        const P r = sub(sub(u2, u), scaled(m[i - 1], b));
        m[i] = scaled(r, T(1) / diag);
        work[i] = b2 / diag;
        u = u2, a = a2, b = b2;
    }
    diag = a - b * work[n - 1];
    rhs = P{T(std::cos(*thetan)) - u.x, T(std::sin(*thetan)) - u.y, 0};
    m[n] = scaled(sub(rhs, scaled(m[n - 1], b)), T(1) / diag);
    for (int i = n - 1; i >= 1; --i) m[i] = sub(m[i], scaled(m[i + 1], work[i]));
    return ok;
}

// The closed preparation: the cyclic system solved as a tridiagonal one over rows 1..n-1 with M_n as a carried
// unknown (its column in work[n+1..2n-1]), then M_n from the last row.
template <class P, class T> void prepareClosed(int n, P* p, P* m, T* work, T* S, T* sigma, bool stopAtZero) {
    auto next = [n](int i) { return i == n ? 1 : i + 1; };
    T total = 0;
    for (int i = 1; i <= n; ++i) total += length<P, T>(p[next(i)], p[i]);
    *S = total;
    if (n < 2) return;
    const T sigmap = T(std::fabs(*sigma)) * T(n) / total;
    // The terms and unit vector of segment i (from P_i to the next point); false for a zero length.
    auto seg = [&](int i, T* a, T* b, P* u) {
        const T h = length<P, T>(p[next(i)], p[i]);
        *u = scaled(sub(p[next(i)], p[i]), T(1) / h);
        terms(sigmap, h, a, b);
        return h != 0;
    };
    T an = 0, bn = 0, aPrev, bPrev;
    P un{}, uPrev;
    if (!seg(n, &an, &bn, &un) && stopAtZero) return;
    aPrev = an, bPrev = bn, uPrev = un;
    T* w = work;          // super-diagonal ratios, rows 1..n-1
    T* z = work + n;      // the carried column of M_n, rows 1..n-1 (work[n+1..2n-1])
    P first = {};         // y_1 once known
    T zFirst = 0;
    for (int i = 1; i < n; ++i) {
        T a = 0, b = 0;
        P u{};
        if (!seg(i, &a, &b, &u) && stopAtZero) return;
        const T diag = aPrev + a - (i > 1 ? bPrev * w[i - 1] : 0);
        const P r = sub(u, uPrev);
        m[i] = scaled(i > 1 ? sub(r, scaled(m[i - 1], bPrev)) : r, T(1) / diag);
        // The right-hand side of the carried column: -b_n in row 1, -b_(n-1) in row n-1.
        T c = 0;
        if (i == 1) c -= bn;
        if (i == n - 1) c -= b;
        z[i] = (c - (i > 1 ? bPrev * z[i - 1] : 0)) / diag;
        w[i] = i < n - 1 ? b / diag : 0;
        aPrev = a, bPrev = b, uPrev = u;
    }
    for (int i = n - 2; i >= 1; --i) {
        m[i] = sub(m[i], scaled(m[i + 1], w[i]));
        z[i] -= w[i] * z[i + 1];
    }
    first = m[1], zFirst = z[1];
    // Row n: b_n M_1 + b_(n-1) M_(n-1) + (a_(n-1) + a_n) M_n = u_n - u_(n-1).
    const T den = aPrev + an + bn * zFirst + bPrev * z[n - 1];
    const P r = sub(sub(sub(un, uPrev), scaled(first, bn)), scaled(m[n - 1], bPrev));
    m[n] = scaled(r, T(1) / den);
    for (int i = 1; i < n; ++i) {
        m[i].x += z[i] * m[n].x;
        m[i].y += z[i] * m[n].y;
        m[i].z += z[i] * m[n].z;
    }
}

// The point of segment (from q0 with coefficient m0 to q1 with m1, of length h) at distance d1 from q0.
template <class P, class T> P pointOn(const P& q0, const P& m0, const P& q1, const P& m1, T h, T d1, T sigmap) {
    const T d2 = h - d1;
    const T e1 = T(std::exp(sigmap * d1)), e2 = T(std::exp(sigmap * d2));
    const T s1 = (e1 - 1 / e1) / 2, s2 = (e2 - 1 / e2) / 2;
    const T e = e1 * e2, sh = (e - 1 / e) / 2;
    auto one = [&](T a0, T c0, T a1, T c1) { return (c1 * s1 + c0 * s2) / sh + ((a1 - c1) * d1 + (a0 - c0) * d2) / h; };
    return P{one(q0.x, m0.x, q1.x, m1.x), one(q0.y, m0.y, q1.y, m1.y), one(q0.z, m0.z, q1.z, m1.z)};
}

// The segment search from the state: true with the point when a segment holds tau, false past P_n with the
// polygon length up to P_n in *end.
template <class P, class T>
bool search(T tau, P* out, int n, const P* p, const P* m, T sigmap, int* index, T* run, T* end) {
    T L = *run;
    for (int k = *index; k <= n; ++k) {
        const T h = length<P, T>(p[k], p[k - 1]);
        if (L + h - tau >= 0) {
            *out = pointOn(p[k - 1], m[k - 1], p[k], m[k], h, tau - L, sigmap);
            *index = k, *run = L;
            return true;
        }
        L += h;
    }
    *end = L;
    return false;
}

template <class P, class T>
void evalOpen(T t, P* out, int n, const P* p, const P* m, T S, T sigma, int* index, T* run) {
    if (t >= 0) {
        *index = 2, *run = 0;
        *out = p[1];
        if (t == 0) return;
    }
    const T tau = T(std::fabs(t)) * S;
    const T sigmap = T(std::fabs(sigma)) * T(n - 1) / S;
    T end;
    // Past the end: the last point, the state left where it was.
    if (*index > n || !search(tau, out, n, p, m, sigmap, index, run, &end)) *out = p[n];
}

template <class P, class T>
void evalClosed(T t, P* out, int n, const P* p, const P* m, T S, T sigma, int* index, T* run) {
    if (t >= 0) *index = 2, *run = 0;
    const T tau = T(std::fabs(t)) * S;
    const T sigmap = T(std::fabs(sigma)) * T(n) / S;
    T L = *run;
    if (*index != 1 && search(tau, out, n, p, m, sigmap, index, run, &L)) return;
    // The closing segment, from P_n back to P_1.
    *out = pointOn(p[n], m[n], p[1], m[1], S - L, tau - L, sigmap);
    *index = 1, *run = L;
}

template <bool Closed>
double lengthAt(double t, XYZD* out, int n, const XYZD* p, const XYZD* m, double S, double sigma, int* index,
                double* run, double t0, double L0, double fraction) {
    auto eval = [&](double at) {
        XYZD q;
        if (Closed) evalClosed(at, &q, n, p, m, S, sigma, index, run);
        else evalOpen(at, &q, n, p, m, S, sigma, index, run);
        return q;
    };
    if (Closed) eval(0);
    XYZD prev = eval(t0);
    const double h = (t - t0) * fraction;
    if (h == 0) {
        *out = prev;
        return L0;
    }
    double total = L0, s = t0 + h;
    // A sequential pass: parameters after the first are given negated.
    for (; s <= t; s += h) {
        const XYZD q = eval(-s);
        total += length<XYZD, double>(q, prev);
        prev = q;
    }
    // The piece from the last sample to t, which the summed steps can fall short of.
    if (s - h < t) {
        const XYZD q = eval(-t);
        total += length<XYZD, double>(q, prev);
        prev = q;
    }
    *out = prev;
    return total;
}

}  // namespace

void Spline_PurgeNodeList(XYZ* points, int* n) { purge(points, n); }
void Spline_PurgeDoubleNodeList(XYZD* points, int* n) { purge(points, n); }

int Spline_PrepareData(int n, XYZ* points, float* theta1, float* thetan, XYZ* coefficients, float* work, float* S,
                       float* sigma) {
    return prepareOpen(n, points, theta1, thetan, coefficients, work, S, sigma) ? 1 : 0;
}

void Spline_PrepareDoubleData(int n, XYZD* points, double* theta1, double* thetan, XYZD* coefficients, double* work,
                              double* S, double* sigma) {
    prepareOpen(n, points, theta1, thetan, coefficients, work, S, sigma);
}

void Spline_ClosedPrepareData(int n, XYZ* points, XYZ* coefficients, float* work, float* S, float* sigma) {
    prepareClosed(n, points, coefficients, work, S, sigma, true);
}

void Spline_ClosedPrepareDoubleData(int n, XYZD* points, double*, double*, XYZD* coefficients, double* work,
                                    double* S, double* sigma) {
    prepareClosed(n, points, coefficients, work, S, sigma, false);
}

void Spline_Get3DNode(float t, XYZ* out, int n, const XYZ* points, const XYZ* coefficients, float S, float sigma,
                      int* index, float* length) {
    evalOpen(t, out, n, points, coefficients, S, sigma, index, length);
}

void Spline_GetDouble3DNode(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients, double S,
                            double sigma, int* index, double* length) {
    evalOpen(t, out, n, points, coefficients, S, sigma, index, length);
}

void Spline_ClosedGet3DNode(float t, XYZ* out, int n, const XYZ* points, const XYZ* coefficients, float S,
                            float sigma, int* index, float* length) {
    evalClosed(t, out, n, points, coefficients, S, sigma, index, length);
}

void Spline_ClosedGetDouble3DNode(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients,
                                  double S, double sigma, int* index, double* length) {
    evalClosed(t, out, n, points, coefficients, S, sigma, index, length);
}

double Spline_GetCurveLengthAtT(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients, double S,
                                double sigma, int* index, double* length, double t0, double L0, double fraction) {
    return lengthAt<false>(t, out, n, points, coefficients, S, sigma, index, length, t0, L0, fraction);
}

double Spline_ClosedGetCurveLengthAtT(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients,
                                      double S, double sigma, int* index, double* length, double t0, double L0,
                                      double fraction) {
    return lengthAt<true>(t, out, n, points, coefficients, S, sigma, index, length, t0, L0, fraction);
}
