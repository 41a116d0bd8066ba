// Small solids for the kernel's tests and benchmark, wound as the model winds them: clockwise seen from
// outside.
#pragma once

#include <cmath>
#include <map>
#include <utility>

#include "booleans/kernel/kernel.h"

namespace kernel_test {

inline void AddFace(KMESH& m, std::initializer_list<int> outwardCcw)
{
    KFACE f;
    for (int n : outwardCcw)
        f.nodes.insert(f.nodes.begin(), n);   // reversed: clockwise seen from outside
    f.marks.assign(f.nodes.size(), 0);
    f.flags = f.nodes.size() == 3 ? 0x0008 : (f.nodes.size() == 4 ? 0 : 0x0004);
    m.faces.push_back(f);
}

// An axis-aligned box, then rotated by the angles (radians) about x, y and z in turn around its centre.
inline KMESH Box(double x0, double y0, double z0, double x1, double y1, double z1, double ax = 0, double ay = 0,
                 double az = 0)
{
    KMESH m;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, cz = (z0 + z1) / 2;
    for (int i = 0; i < 8; i++) {
        double x = ((i & 1) ? x1 : x0) - cx, y = ((i & 2) ? y1 : y0) - cy, z = ((i & 4) ? z1 : z0) - cz;
        double t = y * std::cos(ax) - z * std::sin(ax);
        z = y * std::sin(ax) + z * std::cos(ax);
        y = t;
        t = x * std::cos(ay) + z * std::sin(ay);
        z = -x * std::sin(ay) + z * std::cos(ay);
        x = t;
        t = x * std::cos(az) - y * std::sin(az);
        y = x * std::sin(az) + y * std::cos(az);
        x = t;
        m.nodes.push_back(XYZ{float(x + cx), float(y + cy), float(z + cz)});
    }
    AddFace(m, {0, 2, 3, 1});
    AddFace(m, {4, 5, 7, 6});
    AddFace(m, {0, 1, 5, 4});
    AddFace(m, {2, 6, 7, 3});
    AddFace(m, {0, 4, 6, 2});
    AddFace(m, {1, 3, 7, 5});
    return m;
}

// A prism over a regular n-gon of radius r about the z axis, from z0 to z1, with n-gon caps; its sides in
// `rows` rows of quadrangles along z.
inline KMESH Cylinder(double r, double z0, double z1, int n, double cx = 0, double cy = 0, int rows = 1)
{
    KMESH m;
    for (int row = 0; row <= rows; row++) {
        const double z = row == rows ? z1 : z0 + (z1 - z0) * row / rows;
        for (int i = 0; i < n; i++) {
            const double a = 2 * M_PI * i / n;
            m.nodes.push_back(XYZ{float(cx + r * std::cos(a)), float(cy + r * std::sin(a)), float(z)});
        }
    }
    KFACE bottom, top;
    for (int i = 0; i < n; i++) {
        bottom.nodes.push_back(i);                 // counter-clockwise seen from above: clockwise from below
        top.nodes.insert(top.nodes.begin(), rows * n + i);
    }
    bottom.marks.assign(size_t(n), 0);
    top.marks.assign(size_t(n), 0);
    bottom.flags = top.flags = 0x0004;
    m.faces.push_back(bottom);
    m.faces.push_back(top);
    for (int row = 0; row < rows; row++)
        for (int i = 0; i < n; i++) {
            const int j = (i + 1) % n, base = row * n;
            AddFace(m, {base + i, base + j, base + n + j, base + n + i});
        }
    return m;
}

// A UV sphere of about 2 * stacks * slices triangles.
inline KMESH Sphere(double r, int stacks, int slices, double cx = 0, double cy = 0, double cz = 0)
{
    KMESH m;
    m.nodes.push_back(XYZ{float(cx), float(cy), float(cz - r)});
    for (int i = 1; i < stacks; i++) {
        const double phi = -M_PI / 2 + M_PI * i / stacks;
        for (int j = 0; j < slices; j++) {
            const double th = 2 * M_PI * j / slices;
            m.nodes.push_back(XYZ{float(cx + r * std::cos(phi) * std::cos(th)),
                                  float(cy + r * std::cos(phi) * std::sin(th)), float(cz + r * std::sin(phi))});
        }
    }
    const int top = int(m.nodes.size());
    m.nodes.push_back(XYZ{float(cx), float(cy), float(cz + r)});
    auto ring = [&](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
    for (int j = 0; j < slices; j++)
        AddFace(m, {0, ring(1, j + 1), ring(1, j)});
    for (int i = 1; i + 1 < stacks; i++)
        for (int j = 0; j < slices; j++) {
            AddFace(m, {ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
            AddFace(m, {ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
        }
    for (int j = 0; j < slices; j++)
        AddFace(m, {ring(stacks - 1, j), ring(stacks - 1, j + 1), top});
    return m;
}

// A torus about the z axis through (cx, cy, cz): tube radius r around a circle of radius R, nu x nv quadrangles
// cut into triangles.
inline KMESH Torus(double R, double r, int nu, int nv, double cx = 0, double cy = 0, double cz = 0)
{
    KMESH m;
    for (int i = 0; i < nu; i++)
        for (int j = 0; j < nv; j++) {
            const double u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
            m.nodes.push_back(XYZ{float(cx + (R + r * std::cos(v)) * std::cos(u)),
                                  float(cy + (R + r * std::cos(v)) * std::sin(u)), float(cz + r * std::sin(v))});
        }
    auto at = [&](int i, int j) { return (i % nu) * nv + (j % nv); };
    for (int i = 0; i < nu; i++)
        for (int j = 0; j < nv; j++) {
            AddFace(m, {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            AddFace(m, {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return m;
}

// The mesh turned a quarter turn about the y axis (z becomes x), its winding kept.
inline KMESH QuarterTurnAboutY(KMESH m)
{
    for (XYZ& p : m.nodes)
        p = XYZ{p.z, p.y, -p.x};
    return m;
}

// Both meshes as one (b's nodes numbered after a's).
inline KMESH Joined(KMESH a, const KMESH& b)
{
    const int32_t base = int32_t(a.nodes.size());
    a.nodes.insert(a.nodes.end(), b.nodes.begin(), b.nodes.end());
    for (KFACE f : b.faces) {
        for (int32_t& n : f.nodes)
            n += base;
        a.faces.push_back(f);
    }
    return a;
}

// Two unit cubes that meet along one edge, as one solid: four facets on that edge, two of them running it each way.
inline KMESH CubesOnAnEdge() { return Joined(Box(0, 0, 0, 1, 1, 1), Box(1, 1, 0, 2, 2, 1)); }

// A closed surface of ten triangles over six points with only one side (a projective plane): every edge has two
// facets, and no choice of their orientations makes them agree.
inline KMESH OneSidedSurface()
{
    KMESH m;
    m.nodes = {XYZ{0, 0, 0}, XYZ{1, 0, 0.1f}, XYZ{0.2f, 1, 0}, XYZ{0.1f, 0.3f, 1}, XYZ{1, 1.2f, 1.5f},
               XYZ{0.3f, 1.7f, 0.6f}};
    static const int tris[10][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1},
                                    {1, 2, 4}, {2, 3, 5}, {3, 4, 1}, {4, 5, 2}, {5, 1, 3}};
    for (const auto& t : tris)
        AddFace(m, {t[0], t[1], t[2]});
    return m;
}

// The mesh with every coordinate multiplied by s.
inline KMESH Scaled(KMESH m, double s)
{
    for (XYZ& p : m.nodes)
        p = XYZ{float(p.x * s), float(p.y * s), float(p.z * s)};
    return m;
}

// Signed volume (negative for the model's winding).
inline double SignedVolume(const KMESH& m)
{
    double v = 0;
    for (const KFACE& f : m.faces) {
        const XYZ& a = m.nodes[size_t(f.nodes[0])];
        for (size_t i = 1; i + 1 < f.nodes.size(); i++) {
            const XYZ& b = m.nodes[size_t(f.nodes[i])];
            const XYZ& c = m.nodes[size_t(f.nodes[i + 1])];
            v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
        }
    }
    return v;
}

// Total length of a mesh's edge list (the intersection lines of Action 10).
inline double Length(const KMESH& m)
{
    double length = 0;
    for (auto [p, q] : m.edges) {
        const XYZ& u = m.nodes[size_t(p)];
        const XYZ& v = m.nodes[size_t(q)];
        length += std::sqrt(double(u.x - v.x) * (u.x - v.x) + double(u.y - v.y) * (u.y - v.y) +
                            double(u.z - v.z) * (u.z - v.z));
    }
    return length;
}

// Every directed edge used exactly once and matched by its reverse: closed and consistently oriented.
inline bool ClosedAndOriented(const KMESH& m)
{
    std::map<std::pair<int, int>, int> use;
    for (const KFACE& f : m.faces)
        for (size_t i = 0; i < f.nodes.size(); i++)
            use[{f.nodes[i], f.nodes[(i + 1) % f.nodes.size()]}]++;
    for (const auto& [e, n] : use)
        if (n != 1 || !use.count({e.second, e.first}))
            return false;
    return true;
}

}  // namespace kernel_test
