// A document with dimensions made through the dimension API, saved and read back; with VORNIK_DIM_DOC_DIR set it
// also leaves two documents of the same name for the program to open: "with/dims.vrx" (a horizontal, a vertical
// and an aligned dimension) and "without/dims.vrx" (the same nodes and no dimension), and "area/dims.vrx" (an
// area filled in blue and outlined, a horizontal dimension whose text carries a reference above its measure, a
// region hatched in red, an angle drawn in grey and a topographic point).
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "documents/natif.h"
#include "fixture.h"

namespace {

class DimDocument : public DimTest {
protected:
    std::string Folder()
    {
        const char* dir = std::getenv("VORNIK_DIM_DOC_DIR");
        std::string base = dir && *dir ? dir : testing::TempDir();
        return base;
    }
    // The document as made: every node joined to the next by a vector, so that both documents show the shape.
    std::string SaveIn(const std::string& sub)
    {
        const std::string dir = Folder() + "/" + sub;
        mkdir(dir.c_str(), 0755);
        const std::string path = dir + "/dims.vrx";
        EXPECT_EQ(Natif_SaveToPath(path), 1);
        return path;
    }
};

TEST_F(DimDocument, DimensionsTravelWithTheDocument)
{
    // The top view at 1.2 pixels per unit, the origin left of and below the window's centre.
    const MODELRECT rect{0, 0, 800, 1200};
    ASSERT_TRUE(ViewAt(rect, 1.2f, 600 - 180, 400 + 120));
    flCotationViewScale = pCurPov->flOrthoScale;   // dimensions at their paper size at this zoom
    const std::string plain = SaveIn("without");
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "\\M"), 1);
    ASSERT_EQ(Make(1, {1, 2, -9}, 2, "\\M"), 1);
    ASSERT_EQ(Make(2, {0, 6, -1}, 2, "\\M"), 1);
    for (int i = 0; i < layer->iNbCotation; ++i)
        layer->pCotation[i].flTextOffset[0] = 0;
    const int count = layer->iNbCotation;
    const std::string path = SaveIn("with");
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(Natif_LoadFromPath(path), 1);
    int found = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAYER* x = pLayer[l])
            found += x->iNbCotation;
    EXPECT_EQ(found, count);
    (void)plain;
}

TEST_F(DimDocument, AreaReferenceHatchAngleAndPointTravelWithTheDocument)
{
    const MODELRECT rect{0, 0, 800, 1200};
    ASSERT_TRUE(ViewAt(rect, 1.2f, 600 - 180, 400 + 120));
    flCotationViewScale = pCurPov->flOrthoScale;
    // The loop (0, 0) (100, 0) (100, 50) (0, 50) closed on its first node, its text at its middle.
    ASSERT_EQ(Make(7, {0, 1, 2, 3, 0}, 5, "\\M"), 1);
    COTATION& area = layer->pCotation[0];
    area.flTextOffset[0] = 50, area.flTextOffset[1] = 25, area.flTextOffset[2] = 0;
    E_FILL& fill = area.pData->area.Fill;
    fill.uFlags = 1 | 4 | 0x400 | 0x1000;   // filled in its colour, outlined along every edge
    fill.uFillColor = 4;                     // blue
    fill.Pen = {16, 1, 1, 20.0f};
    const uint32_t flags = fill.uFlags;
    // 100 measured against a reference of 110, its line above the area (in the under-tolerance colour only while
    // the differential display is on).
    ASSERT_EQ(Make(0, {0, 1, -9}, 2, "\\M \\[110]\\R1"), 1);
    COTATION& reference = layer->pCotation[1];
    reference.flTextOffset[0] = 0;
    reference.pData->lin.Text.uColors = 0x00030001;   // black on green
    // A region hatched in red over (100, 0) (250, 0) (300, 80) (100, 50), lines 3 mm apart.
    ASSERT_EQ(Make(6, {1, 4, 6, 2}, 4, nullptr), 1);
    E_HACHURES& hatch = layer->pCotation[2].pData->hach;
    hatch.Pen = {16, 2, 1, 20.0f};
    for (MOTIFLINE& f : hatch.family)
        f = MOTIFLINE{};
    hatch.family[0].spacing = 300;
    hatch.family[0].angle = 45;
    // The angle between the x axis and the line up from the origin, its grey arc through (-60, -40).
    ASSERT_EQ(Make(8, {0, 1, 0, 7, -4}, 4), 1);
    COTLINEAR& angle = layer->pCotation[3].pData->ang.lin;
    const float through[3] = {-60, -40, 0};
    for (int i = 0; i < 3; ++i)
        angle.flLineOffset[i] = through[i] - (&layer->pNode[0].x)[i];
    angle.TCote.Pen = {16, 8, 1, 20.0f};
    angle.TCote.iEnd1 = angle.TCote.iEnd2 = 2;
    angle.TRappel.Pen = {16, 8, 1, 20.0f};
    angle.TRappel.uFlags = 0x14;
    std::memset(layer->pCotation[3].flTextOffset, 0, sizeof(float) * 3);
    // A topographic point at (0, 200) showing its height.
    ASSERT_EQ(Make(9, {7}, 1, "\\Z"), 1);
    layer->pCotation[4].flTextOffset[0] = 0;
    const int count = layer->iNbCotation;
    const std::string path = SaveIn("area");
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(Natif_LoadFromPath(path), 1);
    const LAYER* back = nullptr;
    for (int l = iFirstLayer; l <= iLastLayer && !back; ++l)
        if (pLayer[l] && pLayer[l]->iNbCotation == count)
            back = pLayer[l];
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pCotation[0].pData->area.Fill.uFlags, flags);
    EXPECT_STREQ(Cotation_GetText(&back->pCotation[1]), "\\M \\[110]\\R1");
    const int types[] = {COT_AREA, COT_HORIZONTAL, COT_HATCH, COT_ANGLE, COT_POINT};
    ASSERT_EQ(count, 5);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(back->pCotation[i].iType, types[i]) << i;
}

}  // namespace
