// A document with an image dimension and a dimension whose text is cyan without a box, with its picture beside
// it; with VORNIK_DIM_DOC_DIR set it is left in "images/" for the program to open, together with the stroke-font
// preference (VORNIK_DIM_VFONTS 1 or 0) in the configuration folder that VORNIK_DIM_CONFIG names.
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "documents/natif.h"
#include "fixture.h"
#include "managers/imagepool.h"
#include "platform/images.h"
#include "platform/system.h"
#include "shell/globals.h"

namespace {

class DimImageDocument : public DimTest {};

TEST_F(DimImageDocument, SavedWithItsPicture)
{
    const char* env = std::getenv("VORNIK_DIM_DOC_DIR");
    const std::string dir = std::string(env && *env ? env : testing::TempDir().c_str()) + "/images";
    mkdir(dir.c_str(), 0755);
    // 200 by 100 pixels of orange.
    std::vector<uint8_t> rgba(200 * 100 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = 255, rgba[i + 1] = 128, rgba[i + 2] = 0, rgba[i + 3] = 255;
    const std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), 200, 100, "PNG");
    ASSERT_FALSE(png.empty());
    std::ofstream(dir + "/picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    const MODELRECT rect{0, 0, 800, 1200};
    ASSERT_TRUE(ViewAt(rect, 1.2f, 600 - 180, 400 + 120));
    flCotationViewScale = pCurPov->flOrthoScale;   // dimensions at their paper size at this zoom
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "ABC 123"), 1);
    ASSERT_EQ(Make(COT_IMAGE, {3}, 1, nullptr), 1);
    COTATION& text = layer->pCotation[0];
    text.flTextOffset[0] = 0;
    E_TEXT* t = Cotation_TextBlock(text.pData, text.iType);
    ASSERT_NE(t, nullptr);
    t->uColors = 0x00030006;   // cyan
    t->Font.iStyle |= 0x40;    // without a box
    E_PICTURE& pic = layer->pCotation[1].pData->img.Picture;
    std::memset(pic.szName, 0, sizeof pic.szName);
    std::strcpy(pic.szName, "picture.png");
    pic.iPoolId = 0;
    ImagePool_MakeSpec("picture.png", pic.fileSpec);   // beside the document
    pic.uFlags = 4;   // its own scale: 200 by 100 pixels on the screen
    pic.flScale = 1;
    pic.flAnchor[0] = -220;   // left of the dimension
    EXPECT_EQ(Natif_SaveToPath(dir + "/dims.vrx"), 1);

    // The program's preferences live under the configuration folder that VORNIK_DIM_CONFIG names.
    const char* v = std::getenv("VORNIK_DIM_VFONTS");
    const char* config = std::getenv("VORNIK_DIM_CONFIG");
    if (v && config) {
        const std::string own = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", config, 1);
        const uint8_t on = v[0] == '1', off = 0;
        EXPECT_TRUE(plat::PrefsSet(szPrefFile, "Use VFonts on Screen", &on, 1));
        EXPECT_TRUE(plat::PrefsSet(szPrefFile, "Cotation Show Frame", &off, 1));
        EXPECT_TRUE(plat::PrefsSync(szPrefFile));
        setenv("XDG_CONFIG_HOME", own.c_str(), 1);
    }
}

}  // namespace
