// A fresh layer table for every test, a layer of nine nodes, and dimensions of every type made through creation.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotbloc.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/objectdata.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

class DimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        iLastShow = 1;
        bInterLayerSelect = 1;
        iLayerAction = LAYERACTION_ALL;
        iSelMode = 0;
        Pov_Init(&povPers);
        pCurPov = &povPers;
        pCurPov->dwFlags |= 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x800000 | 0x1000000;
        layer = LAY_Create(1, 0, 0);
        LAY_ChangeCur(layer, 0);
        const float pts[9][3] = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}, {250, 0, 10},
                                 {40, 20, 5}, {300, 80, 0}, {0, 200, 30}, {-50, -20, 0}};
        for (const auto& p : pts)
            Node_AddLone(layer, p[0], p[1], p[2], 0);
    }
    void TearDown() override { LAY_FreeTable(); }

    // The picks of nodes (and of computed points, node -1).
    std::vector<CLICKNODE> Picks(const std::vector<int>& nodes)
    {
        std::vector<CLICKNODE> picks;
        for (int n : nodes) {
            CLICKNODE c;
            if (n >= 0) {
                c.x = layer->pNode[n].x, c.y = layer->pNode[n].y, c.z = layer->pNode[n].z;
                c.iNode = n;
                c.layer = layer;
            } else {
                c.x = 10.0f * float(-n), c.y = 70, c.z = 0;
            }
            picks.push_back(c);
        }
        return picks;
    }

    // A dimension of the type made through creation in the standard style with some settings of its own.
    int Make(int type, std::initializer_list<int> nodes, int nodeCount, const char* text = "\\M \\U")
    {
        CDS s;
        Cotation_CDSInit(&s);
        s.iType = type;
        Cotation_CDSFree(&s);
        if (text) {
            s.pszText = static_cast<char*>(CloneMemoryBlock(text, int(std::strlen(text) + 1)));
            s.Text.textSlot = 1;
        }
        s.Text.uColors = 0x00030007;
        s.TCote.Pen.iColor = 5;
        s.flTextOffset[0] = 1.5f;
        std::strcpy(s.Picture.szName, "photo.png");
        s.Hachures.flAngle = 12.5f;
        std::vector<CLICKNODE> p = Picks(nodes);
        const int r = Cotation_Add(layer, nodeCount, 0, int(p.size()), p.data(), &s);
        Cotation_CDSFree(&s);
        return r;
    }

    // One dimension of every stored type (0 to 3, 6 to 10, 12), the area with designator points and a data base.
    void MakeEveryType()
    {
        ASSERT_EQ(Make(0, {0, 1, 2, -3}, 3), 1);
        ASSERT_EQ(Make(1, {0, 3, -2}, 2), 1);
        ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);
        ASSERT_EQ(Make(3, {1, 4, -1, -2, -3}, 2), 1);
        ASSERT_EQ(Make(6, {0, 1, 2, 3}, 4, nullptr), 1);
        ASSERT_EQ(Make(7, {0, 1, 2, 3, -4, -5}, 4, "\\M \\U"), 1);
        ASSERT_EQ(Make(8, {0, 1, 3, 2, -4}, 4), 1);
        ASSERT_EQ(Make(9, {5, -1, -2}, 1, "\\Z"), 1);
        ASSERT_EQ(Make(10, {6}, 1, nullptr), 1);
        ASSERT_EQ(Make(12, {0, 1, 1, 2, -4}, 4), 1);
        COTATION* area = &layer->pCotation[5];
        const char data[] = "vector pattern";
        ObjectDataBase_CreateField(&area->pDataBase, "VECTPAT", 0, nullptr, 0);
        ObjectDataBase_CreateField(&area->pDataBase, "VECTPAT/Name", 100, data, int32_t(sizeof data));
    }

    // The top view through rect at `scale` pixels per model unit with the origin at (x, y); false when the
    // projection does not answer so.
    static bool ViewAt(const MODELRECT& rect, float scale, float x, float y)
    {
        auto screen = [&](float mx, float* sx, float* sy) {
            float p[5] = {mx, 0, 0, 0, 0};
            Model_GetScreenCoord(p, nullptr, &rect);
            *sx = p[3];
            *sy = p[4];
        };
        Model_CalculGroupExtrema(&globalModelExtrema);
        pCurPov->flPanX = pCurPov->flPanY = 0;
        pCurPov->flOrthoScale = 1;
        Model_Calcul(CALC_EYE | CALC_NOMATCH, &rect);
        float x0, y0, x1, y1;
        screen(0, &x0, &y0);
        screen(1, &x1, &y1);
        pCurPov->flOrthoScale = scale / (x1 - x0);
        Model_Calcul(CALC_EYE | CALC_NOMATCH, &rect);
        screen(0, &x0, &y0);
        pCurPov->flPanX = pCurPov->flPanY = 1;
        Model_Calcul(CALC_EYE | CALC_NOMATCH, &rect);
        screen(0, &x1, &y1);
        pCurPov->flPanX = (x - x0) / (x1 - x0), pCurPov->flPanY = (y - y0) / (y1 - y0);
        Model_Calcul(CALC_EYE | CALC_NOMATCH, &rect);
        screen(0, &x0, &y0);
        screen(1, &x1, &y1);
        return std::fabs(x0 - x) < 0.01f && std::fabs(y0 - y) < 0.01f && std::fabs(x1 - x0 - scale) < 0.001f;
    }

    LAYER* layer = nullptr;
};

// The dimension part of a layer as a document (big-endian) or undo and the clipboard (host order) hold it.
inline std::vector<uint8_t> Part(LAYER* l, bool big)
{
    std::vector<uint8_t> out(size_t(Cotation_GetSizeOfBloc(l, 0, nullptr, 0)));
    uint8_t* p = out.data();
    if (big)
        EXPECT_EQ(Cotation_LayerToBlocForSaving(l, &p, nullptr, 0), 1);
    else
        EXPECT_EQ(Cotation_LayerToBloc(l, &p, nullptr, 0, 0), 1);
    EXPECT_EQ(p, out.data() + out.size());
    return out;
}

// Two dimensions are the same record: fields, nodes, extension bytes (slots aside), texts, points, data bases.
inline void ExpectSameDimension(const COTATION& a, const COTATION& b)
{
    EXPECT_EQ(a.iType, b.iType);
    EXPECT_EQ(a.iView, b.iView);
    EXPECT_EQ(std::memcmp(a.flTextOffset, b.flTextOffset, sizeof a.flTextOffset), 0);
    EXPECT_EQ(std::memcmp(a.ptHandle, b.ptHandle, sizeof a.ptHandle), 0);
    ASSERT_EQ(a.iNbNode, b.iNbNode);
    for (int k = 0; k < a.iNbNode; ++k)
        EXPECT_EQ(a.piNode[k], b.piNode[k]);
    ASSERT_EQ(a.pData == nullptr, b.pData == nullptr);
    if (a.pData) {
        const int size = Cotation_ExtensionSize(a.iType);
        EXPECT_EQ(std::memcmp(a.pData->bytes, b.pData->bytes, size_t(size)), 0) << "type " << a.iType;
        ASSERT_EQ(a.pData->pszText == nullptr, b.pData->pszText == nullptr);
        if (a.pData->pszText) {
            EXPECT_STREQ(a.pData->pszText, b.pData->pszText);
        }
        const E_DESIGN* g = Cotation_DesignBlock(a.pData, a.iType);
        if (g && g->iNbBlocNode > 0) {
            EXPECT_EQ(std::memcmp(a.pData->pBlocNode, b.pData->pBlocNode, size_t(g->iNbBlocNode) * 12), 0);
        }
    }
    ASSERT_EQ(a.pDataBase == nullptr, b.pDataBase == nullptr);
    if (a.pDataBase) {
        ASSERT_EQ(_msize(a.pDataBase), _msize(b.pDataBase));
        EXPECT_EQ(std::memcmp(a.pDataBase, b.pDataBase, size_t(_msize(a.pDataBase))), 0);
    }
}
