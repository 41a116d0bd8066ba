// Keeping a dimension's own geometry (line offsets, text offsets, leader points, hatch origins, image anchors,
// angles) in step with moves, rotations and view exchanges of its nodes.
#include <cmath>
#include <cstring>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/xmath.h"
#include "view/selection.h"

// The upper bits of a node entry are masked off with COT_NODEINDEX before it is used as an index.
// With no node list, or an index past the layer's nodes, the origin is returned, so callers get a
// usable point but can't tell it from a real node at (0, 0, 0).
XYZ Cotation_FirstNode(const LAYER* l, const COTATION* d)
{
    if (!d->piNode || d->iNbNode < 1)
        return XYZ{0, 0, 0};
    const uint32_t n = uint32_t(d->piNode[0]) & COT_NODEINDEX;
    if (n >= uint32_t(l->iNbNode))
        return XYZ{0, 0, 0};
    return XYZ{l->pNode[n].x, l->pNode[n].y, l->pNode[n].z};
}

namespace {

// Falls back on the first node when the dimension has k nodes or fewer. In Cotation_Rotate a
// one-node dimension thus has two equal points, Side answers the same before and after, and its
// ends are not swapped.
XYZ NodeK(const LAYER* l, const COTATION* d, int k)
{
    if (!d->piNode || d->iNbNode <= k)
        return Cotation_FirstNode(l, d);
    const uint32_t n = uint32_t(d->piNode[k]) & COT_NODEINDEX;
    if (n >= uint32_t(l->iNbNode))
        return XYZ{0, 0, 0};
    return XYZ{l->pNode[n].x, l->pNode[n].y, l->pNode[n].z};
}

void Add3(float* v, const float d[3])
{
    v[0] += d[0];
    v[1] += d[1];
    v[2] += d[2];
}

// A rotation by an angle in radians about the axis through the points a and b. Stored geometry is
// of two kinds: offsets relative to a base go through Vector, model positions through InPlace.
struct Rotation {
    double angle, ax, ay, az, bx, by, bz;
    XYZ Point(const XYZ& p) const
    {
        XYZ r;
        Math_RotationPoint(p.x, p.y, p.z, ax, ay, az, bx, by, bz, angle, &r.x, &r.y, &r.z);
        return r;
    }
    // A vector v stored relative to a base Q: R(Q + v) - R(Q).
    void Vector(float* v, const XYZ& q) const
    {
        // Subtracting the turned base removes the shift that an axis away from the origin adds.
        // For a half turn about the vertical axis through (10, 0, 0), with Q at the origin and v =
        // (5, 0, 0), the points land at 15 and 20, so v becomes (-5, 0, 0), not (15, 0, 0).
        const XYZ a = Point(XYZ{q.x + v[0], q.y + v[1], q.z + v[2]});
        const XYZ b = Point(q);
        v[0] = a.x - b.x;
        v[1] = a.y - b.y;
        v[2] = a.z - b.z;
    }
    // Turns the three floats as a model point, so the place of the axis counts as well as its
    // direction.
    void InPlace(float* p) const
    {
        const XYZ r = Point(XYZ{p[0], p[1], p[2]});
        p[0] = r.x;
        p[1] = r.y;
        p[2] = r.z;
    }
};

// Tells whether the second node lies at or after the first along x (views 1, 3, 6, 8) or y (views
// 2, 7). Other views answer false both before and after a rotation, so they cause no swap of ends.
bool Side(const XYZ& p1, const XYZ& p2, int view)
{
    if (view == 1 || view == 3 || view == 6 || view == 8)
        return p2.x - p1.x >= 0;
    if (view == 2 || view == 7)
        return p2.y - p1.y >= 0;
    return false;
}

// Views 6, 7 and 8 count the angle the other way round. An angle of exactly 0 stays put under flag
// 0x20, and flag 0x10 adds a quarter turn when the angle was 0 on entry. With 0x10 alone, angle 0
// and 30 degrees, view 1 gives 120 and view 6 gives 60.
void TextAngleRule(E_TEXT& t, int view, float deg)
{
    const float before = t.flAngle;
    if (!((t.uTextFlags & 0x20) && t.flAngle == 0))
        t.flAngle += (view == 6 || view == 7 || view == 8) ? -deg : deg;
    if (before == 0 && (t.uTextFlags & 0x10))
        t.flAngle += 90.0f;
}

// Exchanges two exclusive flags: a alone becomes b, b alone becomes a, and neither leaves the word
// unchanged. If both are set, a wins and b alone remains.
void SwapPair(uint32_t& f, uint32_t a, uint32_t b)
{
    if (f & a)
        f = (f & ~(a | b)) | b;
    else if (f & b)
        f = (f & ~(a | b)) | a;
}

// Views sharing a permutation. An exchange within a group, such as 1 to 6, leaves the coordinates
// as they are.
enum Group { G_NONE, G_XY, G_YZ, G_XZ };

Group GroupOf(int view)
{
    switch (view) {
        case 1: case 6: return G_XY;
        case 2: case 7: return G_YZ;
        case 3: case 8: return G_XZ;
        default: return G_NONE;
    }
}

// The permutation of the transposer (0: unchanged).
int Permutation(int from, int to)
{
    // Permutations 1 and 3 undo each other and 2 undoes itself, so going from XY to another group
    // and back restores the values. Exchanges between the YZ and XZ groups answer 0.
    const Group g = GroupOf(from);
    if (g == G_XY && (to == 2 || to == 7))
        return 1;   // (z, x, y)
    if (g == G_XY && (to == 3 || to == 8))
        return 2;   // (x, z, y)
    if (g == G_YZ && (to == 1 || to == 6))
        return 3;   // (y, z, x)
    if (g == G_XZ && (to == 1 || to == 6))
        return 2;
    return 0;
}

void Permute(float* v, int p)
{
    // The three values are copied first because the assignments overwrite their sources.
    // Permutation 1 turns (1, 2, 3) into (3, 1, 2), and permutation 3 turns that back into (1, 2,
    // 3).
    const float x = v[0], y = v[1], z = v[2];
    switch (p) {
        case 1: v[0] = z, v[1] = x, v[2] = y; break;
        case 2: v[0] = x, v[1] = z, v[2] = y; break;
        case 3: v[0] = y, v[1] = z, v[2] = x; break;
        default: break;
    }
}

// Moves the selected dimensions of the unlocked layers, by the displacement d or, for types 8 and
// 12, to the point itself. Mode 1 shifts the text offset alone.
void MoveSelection(int mode, const float d[3], const float to[3])
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || LAY_IsLocked(layer))
            continue;
        for (int s = 0; s < layer->selCotation.iNb; ++s) {
            const int i = layer->selCotation.pList[s];
            if (i < 0 || i >= layer->iNbCotation)
                continue;
            COTATION* c = &layer->pCotation[i];
            // The text offset lies in the dimension record, not in its data, so this comes before
            // the test of pData.
            if (mode == 1) {
                Add3(c->flTextOffset, d);
                continue;
            }
            COTATIONDATA* x = c->pData;
            if (!x)
                continue;
            const int32_t t = c->iType;
            // Type values outside 0 to 12 enter this branch too but keep their data as it is. Type
            // 6 matches none of the branches, having no offset here to move.
            if ((t >= 0 && t <= 5) || t == 11 || t < 0 || t > 12) {
                if (t >= 0 && t <= 12)
                    Add3(x->lin.flLineOffset, d);
            } else if (t == 8 || t == 12) {
                // The offset is replaced, not added to: it becomes the vector from the first node
                // to the picked point. With the node at (10, 0, 0) and a pick at (14, 3, 0) it is
                // (4, 3, 0), whatever it was before.
                const XYZ n = Cotation_FirstNode(layer, c);
                x->lin.flLineOffset[0] = to[0] - n.x;
                x->lin.flLineOffset[1] = to[1] - n.y;
                x->lin.flLineOffset[2] = to[2] - n.z;
            } else if (t == 7 || t == 9) {
                // The designator's points are packed x, y, z triples, hence the step of 3. Their
                // count is in the design block and their storage in pBlocNode, and either may be
                // absent.
                const E_DESIGN* g = Cotation_DesignBlock(x, t);
                for (int k = 0; g && x->pBlocNode && k < g->iNbBlocNode; ++k)
                    Add3(x->pBlocNode + 3 * k, d);
            } else if (t == 10) {
                Add3(x->img.Picture.flAnchor, d);
            }
            layer->wFlags |= LAYER_DIMSCHANGED;
        }
    }
}

uint8_t Translate(int mode)
{
    // The layers whose selected dimensions move are recorded too: a dimension selected alone is undone with them.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (pLayer[l] && (pLayer[l]->selNode.iNb > 0 || pLayer[l]->selCotation.iNb > 0) && !LAY_IsLocked(pLayer[l]))
            Interactive_AddToUndo(pLayer[l]);
    if (inNbNode < 2 || !pinNode)
        return 1;
    // The displacement runs between the last two picked points; with fewer than two, nothing moves
    // and the answer is still 1.
    const CLICKNODE& a = pinNode[inNbNode - 2];
    const CLICKNODE& b = pinNode[inNbNode - 1];
    const float d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float to[3] = {b.x, b.y, b.z};
    MoveSelection(mode, d, to);
    return 1;
}

}  // namespace


// Both commands share the undo recording and the picked points; the mode alone decides between
// geometry and text.
uint8_t Cotation_InteractiveTranslate(const SCRIPT*) { return Translate(0); }
uint8_t Cotation_InteractiveTranslateText(const SCRIPT*) { return Translate(1); }

// Has to run while the nodes still hold their old positions: it reads them as the bases of the
// offsets and works out their turned positions itself. Two equal axis points define no axis, and
// the dimension is then left alone.
void Cotation_Rotate(LAYER* layer, COTATION* c, double angle, double ax, double ay, double az, double bx, double by,
                     double bz)
{
    COTATIONDATA* x = c->pData;
    if (!x || (ax == bx && ay == by && az == bz))
        return;
    const Rotation R{angle, ax, ay, az, bx, by, bz};
    const float deg = float(angle * 57.29577791868205);
    if (c->iType == 0 || c->iType == 1)
        Cotation_ChangeTypeToProjected(c);
    // The type is read again here because the conversion just above may have changed it.
    const int32_t t = c->iType;
    const XYZ p1 = Cotation_FirstNode(layer, c);
    if (t == 2 || t == 3) {
        const XYZ p2 = NodeK(layer, c, 1);
        const bool before = Side(p1, p2, c->iView);
        // D is the point that the line offset reaches, and the text offset is turned about it
        // further down. It must be taken before the line offset is overwritten.
        const XYZ D{p1.x + x->lin.flLineOffset[0], p1.y + x->lin.flLineOffset[1], p1.z + x->lin.flLineOffset[2]};
        R.Vector(x->lin.flLineOffset, p1);
        const bool after = Side(R.Point(p1), R.Point(p2), c->iView);
        // When the rotation reverses the order of the nodes in the view, end marks and paired text
        // flags change sides with them. In view 1, nodes at x = 0 and 10 turned half round the
        // origin's vertical axis land at 0 and -10, so the order flips.
        if (before != after) {
            std::swap(x->lin.TCote.iEnd1, x->lin.TCote.iEnd2);
            SwapPair(x->lin.Text.uTextFlags, 0x40, 0x100);
            SwapPair(x->lin.Text.uTextFlags, 0x200, 0x800);
        }
        TextAngleRule(x->lin.Text, c->iView, deg);
        R.Vector(c->flTextOffset, D);
        if (t == 3) {
            // Both points turn about the same axis, so the vector between them turns rigidly.
            R.InPlace(x->dir.flDirA);
            R.InPlace(x->dir.flDirB);
        }
    } else if (t == 8 || t == 12) {
        R.Vector(x->lin.flLineOffset, p1);
        TextAngleRule(x->lin.Text, c->iView, deg);
        R.Vector(c->flTextOffset, p1);
    } else if (t == 6) {
        x->hach.flAngle += deg;
    } else if (t == 7 || t == 9) {
        if (t == 7) {
            x->area.Fill.flHatchAngle += deg;
            x->area.Text.flAngle += deg;
            R.InPlace(x->area.Fill.flHatchOrigin);
        } else {
            x->pt.Text.flAngle += deg;
        }
        const E_DESIGN* g = Cotation_DesignBlock(x, t);
        for (int k = 0; g && x->pBlocNode && k < g->iNbBlocNode; ++k)
            R.Vector(x->pBlocNode + 3 * k, p1);
        R.Vector(c->flTextOffset, p1);
    } else if (t == 10) {
        // The picture's rotation is counted in the opposite sense to the text and hatch angles.
        x->img.Picture.flRotation -= deg;
        // The picture's anchor and text offset are turned as vectors based at the first axis
        // point, not at a node.
        const XYZ A{float(ax), float(ay), float(az)};
        R.Vector(x->img.Picture.flAnchor, A);
        R.Vector(c->flTextOffset, A);
    }
    layer->wFlags |= LAYER_DIMSCHANGED;
}

void Cotation_FollowRotationInLayer(LAYER* layer, double angle, double ax, double ay, double az, double bx,
                                    double by, double bz)
{
    if (angle == 0 || !layer)
        return;
    // The loop below reads the dimension selection, so it is built from the node selection first.
    // Unlike Cotation_FollowRotation, this leaves that selection in place and does no drawing.
    Cotation_CreateSelectionWithNodeSelection(false);
    for (int s = 0; s < layer->selCotation.iNb; ++s) {
        const int i = layer->selCotation.pList[s];
        if (i >= 0 && i < layer->iNbCotation)
            Cotation_Rotate(layer, &layer->pCotation[i], angle, ax, ay, az, bx, by, bz);
    }
}

void Cotation_FollowRotation(double angle, double ax, double ay, double az, double bx, double by, double bz)
{
    // This return stands before the first Selection_Draw so that the calls with 1 and -1 stay
    // paired.
    if (angle == 0)
        return;
    Selection_Draw(1);
    Cotation_CreateSelectionWithNodeSelection(false);
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        for (int s = 0; layer && s < layer->selCotation.iNb; ++s) {
            const int i = layer->selCotation.pList[s];
            if (i >= 0 && i < layer->iNbCotation)
                Cotation_Rotate(layer, &layer->pCotation[i], angle, ax, ay, az, bx, by, bz);
        }
    }
    // The selection may be dropped once the loop has finished reading its lists; mode 2 keeps it.
    if (iSelMode != 2)
        Cotation_SelectionFree(nullptr);
    Selection_Draw(-1);
}

// Rewrites axis letters after a backslash in place; the length stays the same. The map says where
// each old axis goes and must agree with Permutation: from view 1 to 2 old x becomes y, so "\X"
// turns into "\Y" and "\x" into "\y".
void Cotation_FlipMetaFromViewToView(char* text, int from, int to)
{
    if (!text)
        return;
    const Group g = GroupOf(from);
    const char* map = nullptr;   // replacements of X, Y, Z
    if (g == G_XY && (to == 2 || to == 7))
        map = "YZX";
    else if (g == G_XY && (to == 3 || to == 8))
        map = "XZY";
    else if (g == G_YZ && (to == 1 || to == 6))
        map = "ZXY";
    else if (g == G_XZ && (to == 1 || to == 6))
        map = "XZY";
    if (!map)
        return;
    for (char* p = text; *p; ++p) {
        // A backslash that ends the text has no letter after it and is left as it is.
        if (*p != '\\' || !p[1])
            continue;
        char& c = p[1];
        if (c >= 'X' && c <= 'Z')
            c = map[c - 'X'];
        else if (c >= 'x' && c <= 'z')
            c = char(map[c - 'x'] - 'A' + 'a');
        // Stepping over the escaped character keeps the second of two backslashes from opening a
        // new escape, so an X after such a pair stays plain text.
        ++p;
    }
}

void Cotation_FlipDesignatorFromViewToView(float* points, int count, int from, int to)
{
    const int p = Permutation(from, to);
    for (int k = 0; points && k < count; ++k)
        Permute(points + 3 * k, p);
}

// Works on every dimension of the layer shown in the source view, selected or not.
void Cotation_FlipFromViewToView(LAYER* layer, int from, int to)
{
    if (!layer)
        return;
    const int p = Permutation(from, to);
    for (int i = 0; i < layer->iNbCotation; ++i) {
        COTATION* c = &layer->pCotation[i];
        if (c->iView != from)
            continue;
        c->iView = to;
        // From a view above 8 the dimension takes the new view number alone; offsets and text
        // stay.
        if (from > 8)
            continue;
        // Done before the data is tested, so a dimension without data still has its text offset
        // exchanged.
        Permute(c->flTextOffset, p);
        COTATIONDATA* x = c->pData;
        if (!x)
            continue;
        const int32_t t = c->iType;
        // A null point array is passed on with a count of 0.
        auto design = [&] {
            const E_DESIGN* g = Cotation_DesignBlock(x, t);
            if (g)
                Cotation_FlipDesignatorFromViewToView(x->pBlocNode, x->pBlocNode ? g->iNbBlocNode : 0, from, to);
        };
        // The line offset follows the nodes whatever the target view (from the YZ views to 6 as well as to 1).
        if (t == 0 || t == 1 || t == 2 || t == 3 || t == 8 || t == 12) {
            Permute(x->lin.flLineOffset, p);
            Cotation_FlipMetaFromViewToView(x->pszText, from, to);
            if (t == 3) {
                Permute(x->dir.flDirA, p);
                Permute(x->dir.flDirB, p);
            }
            if (t == 8 || t == 12)
                design();
        } else if (t == 7) {
            design();
            Permute(x->area.Fill.flHatchOrigin, p);
            Cotation_FlipMetaFromViewToView(x->pszText, from, to);
        } else if (t == 9) {
            design();
            Cotation_FlipMetaFromViewToView(x->pszText, from, to);
        } else if (t == 10) {
            Permute(x->img.Picture.flAnchor, p);
        }
    }
    layer->wFlags |= LAYER_DIMSCHANGED;
}
