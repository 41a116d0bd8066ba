/*
 * Fills a picked quadrilateral or triangle with a mesh of new nodes, vectors and facets in one
 * layer. Each entry point takes the last four or three picked nodes, gives a Patch the layer and
 * the options, settles the corners, builds two sides and then walks the rows, joining each to the
 * one before. The order counts: rows end on the nodes of the sides, and a facet needs all its
 * nodes to exist. A node that cannot be added ends the work at once, and what was already added
 * stays in the layer.
 */
#include "modelling/patch.h"

#include <vector>

#include "drawing/cursor.h"
#include "drawing/match.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "view/selection.h"
#include "windowing/sound.h"

int32_t iDecoupeAuto_PasX = 10, iDecoupeAuto_PasY = 10, iDecoupeAuto_Facette = 3;
uint8_t bDecoupeAuto_Liaison = 1;

namespace {

struct Vec3 {
    float v[3];
};

Vec3 of(const CLICKNODE& c) { return Vec3{{c.x, c.y, c.z}}; }

// n must not be 0; the entry points refuse fewer than 2 divisions before any step is computed.
Vec3 step(const Vec3& from, const Vec3& to, int n)
{
    Vec3 s;
    for (int i = 0; i < 3; ++i)
        s.v[i] = (to.v[i] - from.v[i]) / float(n);
    return s;
}

void advance(Vec3& p, const Vec3& s)
{
    for (int i = 0; i < 3; ++i)
        p.v[i] += s.v[i];
}

// What one patch adds to its layer.
class Patch {
public:
    Patch(LAYER* layer, uint8_t link, int kind, uint8_t select)
        : l_(layer), link_(link == 1), kind_(kind), select_(select == 1)
    {
    }
    // A corner: the picked node when it is one of this layer's, else a new lone node. -1 when it cannot be added.
    int corner(const CLICKNODE& c)
    {
        int n = c.iNode;
        // A node picked in another layer is copied by position, since vectors and facets refer to
        // nodes by their index in their own layer.
        if (c.layer != l_ || n < 0 || n >= l_->iNbNode) {
            if (!Node_AddLone(l_, c.x, c.y, c.z, 0))
                return -1;
            n = l_->iNbNode - 1;
        }
        if (select_)
            Selection_AddNode(l_, n, 0, 0, 1);
        return n;
    }
    int node(const Vec3& p)
    {
        if (!Node_AddLone(l_, p.v[0], p.v[1], p.v[2], 0))
            return -1;
        if (select_)
            Selection_AddNode(l_, -1, 0, 0, 0);
        return l_->iNbNode - 1;
    }
    void vec(int a, int b)
    {
        if (link_ && a >= 0 && b >= 0)
            Vector_Add(l_, a, b, 0, nullptr, 0, 0);
    }
    void cell(int a, int b, int c, int d)
    {
        if (kind_ == -1)
            return;
        // The corners come in order round the cell. Kind 3 cuts it along a-c into two triangles,
        // and any other kind but -1 gives one four-node facet.
        if (kind_ == 3) {
            triangle(a, b, c);
            triangle(a, c, d);
        } else {
            Facet_Add(l_, 1, iFrontColor, 4, uint32_t(a), uint32_t(b), uint32_t(c), uint32_t(d), nullptr, 0, 0);
        }
    }
    void triangle(int a, int b, int c)
    {
        if (kind_ != -1)
            Facet_Add(l_, 1, iFrontColor, 3, uint32_t(a), uint32_t(b), uint32_t(c), 0, nullptr, 0, 0);
    }
    // The existing facets with a and b consecutive get the side's new nodes (listed from a to b) between them.
    void insertIntoFacets(int a, int b, const std::vector<int32_t>& nodes)
    {
        // Without this a neighbouring facet's edge would run straight from a to b without sharing
        // the nodes newly placed on it.
        if (nodes.empty() || l_->iNbFacet <= 0)
            return;
        std::vector<int32_t> facets(size_t(l_->iNbFacet));
        for (int f = 0; f < l_->iNbFacet; ++f)
            facets[size_t(f)] = f;
        Facet_InsertNodeListInFacetList(l_, facets.data(), int(facets.size()), nodes.data(), int(nodes.size()), a, b);
    }
    // A side from `from` to `to` of n divisions: its inner nodes, each linked to the one before, the last to `to`.
    bool side(int from, int to, const Vec3& a, const Vec3& b, int n, std::vector<int32_t>& out)
    {
        // For n = 4 the nodes lie at 1/4, 1/2 and 3/4 of the way. The list must come in empty,
        // because all of it is inserted between the two ends.
        const Vec3 s = step(a, b, n);
        Vec3 p = a;
        int previous = from;
        for (int k = 1; k < n; ++k) {
            advance(p, s);
            const int idx = node(p);
            if (idx < 0)
                return false;
            out.push_back(idx);
            vec(idx, previous);
            if (k == n - 1)
                vec(idx, to);
            previous = idx;
        }
        insertIntoFacets(from, to, out);
        return true;
    }
    void finish()
    {
        if (select_ && iSelMode == 1)
            Facet_CheckSelection();
    }

private:
    LAYER* l_;
    bool link_;
    int kind_;
    bool select_;
};

}  // namespace

void Polygon_DecoupeAutoRec(LAYER* layer, int nx, int ny, uint8_t link, int facetKind, uint8_t select)
{
    if (nx < 2 || ny < 2) {
        Sound(1);
        return;
    }
    if (!layer || inNbNode < 4 || !pinNode)
        return;
    const CLICKNODE* k = pinNode + inNbNode - 4;
    Patch p(layer, link, facetKind, select);
    // Cleared before the corners are settled, as corner() already adds them to the new selection.
    if (select == 1)
        Selection_Free(nullptr);
    int c[4];
    for (int i = 0; i < 4; ++i)
        if ((c[i] = p.corner(k[i])) < 0)
            return;
    const Vec3 C0 = of(k[0]), C1 = of(k[1]), C2 = of(k[2]), C3 = of(k[3]);
    std::vector<int32_t> left, right;
    if (!p.side(c[0], c[3], C0, C3, ny, left) || !p.side(c[1], c[2], C1, C2, ny, right))
        return;
    // Row ends, positions and nodes.
    std::vector<Vec3> lp(size_t(ny) + 1), rp(size_t(ny) + 1);
    {
        const Vec3 sl = step(C0, C3, ny), sr = step(C1, C2, ny);
        Vec3 a = C0, b = C1;
        // Repeats the additions made in side(), so a row starts and ends at the coordinates given
        // to its side nodes; the last row takes the exact corners instead of a rounded sum.
        for (int r = 0; r <= ny; ++r) {
            lp[size_t(r)] = r == ny ? C3 : a;
            rp[size_t(r)] = r == ny ? C2 : b;
            advance(a, sl);
            advance(b, sr);
        }
    }
    auto leftNode = [&](int r) { return r == 0 ? c[0] : r == ny ? c[3] : left[size_t(r) - 1]; };
    auto rightNode = [&](int r) { return r == 0 ? c[1] : r == ny ? c[2] : right[size_t(r) - 1]; };
    // previous is empty during row 0, hence the r >= 1 tests below. With nx = ny = 10 the mesh has
    // 11 x 11 = 121 nodes, the four corners included, and 100 cells.
    std::vector<int> previous, row(size_t(nx) + 1);
    for (int r = 0; r <= ny; ++r) {
        row[0] = leftNode(r);
        row[size_t(nx)] = rightNode(r);
        const Vec3 s = step(lp[size_t(r)], rp[size_t(r)], nx);
        Vec3 g = lp[size_t(r)];
        for (int col = 1; col < nx; ++col) {
            advance(g, s);
            const int idx = p.node(g);
            if (idx < 0)
                return;
            row[size_t(col)] = idx;
            p.vec(idx, row[size_t(col) - 1]);
            if (col == nx - 1)
                p.vec(idx, row[size_t(nx)]);
            if (r >= 1)
                p.vec(idx, previous[size_t(col)]);
        }
        if (r >= 1)
            for (int col = 1; col <= nx; ++col)
                p.cell(row[size_t(col) - 1], row[size_t(col)], previous[size_t(col)], previous[size_t(col) - 1]);
        previous = row;
    }
    p.finish();
}

void Polygon_DecoupeAutoTri(LAYER* layer, int n, uint8_t link, int facetKind, uint8_t select)
{
    if (n < 2) {
        Sound(1);
        return;
    }
    if (!layer || inNbNode < 3 || !pinNode)
        return;
    const CLICKNODE* k = pinNode + inNbNode - 3;
    Patch p(layer, link, facetKind, select);
    if (select == 1)
        Selection_Free(nullptr);
    const int a = p.corner(k[0]), b = p.corner(k[1]), d = p.corner(k[2]);
    if (a < 0 || b < 0 || d < 0)
        return;
    const Vec3 A = of(k[0]), B = of(k[1]), D = of(k[2]);
    // idx[i][j]: the node of P(i, j) = D + i (B - D) / n + j (A - D) / n, for i + j <= n.
    std::vector<std::vector<int>> idx(size_t(n) + 1, std::vector<int>(size_t(n) + 1, -1));
    idx[0][0] = d, idx[size_t(n)][0] = b, idx[0][size_t(n)] = a;
    std::vector<int32_t> sideBA, sideDA;
    if (!p.side(b, a, B, A, n, sideBA) || !p.side(d, a, D, A, n, sideDA))
        return;
    // The j-th node from B towards A is P(n - j, j): with n = 4 and j = 1 it goes to idx[3][1].
    for (int j = 1; j < n; ++j) {
        idx[size_t(n - j)][size_t(j)] = sideBA[size_t(j) - 1];
        idx[0][size_t(j)] = sideDA[size_t(j) - 1];
    }
    p.triangle(idx[1][size_t(n) - 1], a, idx[0][size_t(n) - 1]);  // the corner at A
    const Vec3 sB = step(D, B, n), sA = step(D, A, n);
    // Makes the four-sided cells between rows j - 1 and j, so both rows must be complete. With n =
    // 4, j = 1 gives three cells and j = 3 gives one.
    auto cells = [&](int j) {
        for (int i = 1; i <= n - j; ++i)
            p.cell(idx[size_t(i)][size_t(j) - 1], idx[size_t(i) + 1][size_t(j) - 1], idx[size_t(i)][size_t(j)],
                   idx[size_t(i) - 1][size_t(j)]);
    };
    Vec3 rowStart = D;
    // Row j gets n - j - 1 inner nodes. Row n - 1 has none, only its two side nodes, so the loop
    // stops before it and its cells are made afterwards.
    for (int j = 0; j <= n - 2; ++j) {
        Vec3 q = rowStart;
        for (int i = 1; i <= n - j - 1; ++i) {
            advance(q, sB);
            const int node = p.node(q);
            if (node < 0)
                return;
            idx[size_t(i)][size_t(j)] = node;
            p.vec(node, idx[size_t(i) - 1][size_t(j)]);
            if (i == n - j - 1)
                p.vec(node, idx[size_t(n - j)][size_t(j)]);
            if (j >= 1)
                p.vec(node, idx[size_t(i) + 1][size_t(j) - 1]);
            if (i == 1)
                p.vec(node, idx[0][size_t(j) + 1]);
        }
        // Fills the gap that the cells leave along the side D-A. With n = 4 there are three of
        // these, the corner at A and 6 cells; cells cut in two bring the total to 3 + 1 + 12 = 16
        // triangles.
        p.triangle(idx[1][size_t(j)], idx[0][size_t(j) + 1], idx[0][size_t(j)]);
        if (j >= 1)
            cells(j);
        advance(rowStart, sA);
    }
    cells(n - 1);
    p.finish();
}
