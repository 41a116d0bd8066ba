// The button icons: the stock rendered from the sources at build time gives every button of the button stock a
// picture of its own, laid out in the cells the toolbars draw from; the rendering tool refuses malformed sources
// with the file and line at fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../iconcount.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/images.h"
#include "shell/stock.h"
#include "windowing/toolbar.h"

#include "../scratch.h"

namespace {

// The 22 x 22 picture of icon n (from 1), as RGBA, from a stock of cells of 23 pixels, 30 to a row.
std::vector<uint8_t> picture(const std::vector<uint8_t>& rgba, int width, int n) {
    std::vector<uint8_t> out;
    int x0 = (n - 1) % 30 * 23 + 1, y0 = (n - 1) / 30 * 23 + 1;
    for (int y = y0; y < y0 + 22; ++y)
        out.insert(out.end(), rgba.begin() + (size_t(y) * size_t(width) + size_t(x0)) * 4,
                   rgba.begin() + (size_t(y) * size_t(width) + size_t(x0) + 22) * 4);
    return out;
}

int opaque(const std::vector<uint8_t>& pic) {
    int n = 0;
    for (size_t i = 3; i < pic.size(); i += 4) n += pic[i] > 128;
    return n;
}

TEST(IconStock, EveryButtonOfTheStockHasAPictureOfItsOwn) {
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
    plat::PixelMap* stock = XToolBar_IconStock();
    ASSERT_TRUE(stock) << "the bundle has no rendered icons/icons.png";
    ASSERT_EQ(plat::PixelMapWidth(stock), 30 * 23);
    std::vector<uint8_t> rgba = plat::PixelMapRGBA(stock);
    const int width = plat::PixelMapWidth(stock), height = plat::PixelMapHeight(stock);

    std::map<std::vector<uint8_t>, std::pair<int, int32_t>> seen;  // picture -> icon, command
    int used = 0;
    for (int i = 0; i < iNbButton; ++i) {
        const TBButton b = XToolBar_StockButton(i);
        if (b.uFlags & kBtnSeparator) continue;
        ++used;
        ASSERT_GE(b.iIcon, 1) << "button " << i;
        ASSERT_LE((b.iIcon - 1) / 30 * 23 + 23, height) << "icon " << b.iIcon << " lies beyond the stock";
        std::vector<uint8_t> pic = picture(rgba, width, b.iIcon);
        EXPECT_GE(opaque(pic), 30) << "icon " << b.iIcon << " (command " << b.iIdm << ") is empty or nearly";
        auto [it, fresh] = seen.emplace(pic, std::make_pair(b.iIcon, b.iIdm));
        if (!fresh) {
            EXPECT_EQ(it->second.second, b.iIdm) << "icons " << it->second.first << " and " << b.iIcon
                                                 << " look the same for commands " << it->second.second << " and "
                                                 << b.iIdm;
        }
        // The cell's first row and column separate the icons: nothing is drawn there.
        const int x0 = (b.iIcon - 1) % 30 * 23, y0 = (b.iIcon - 1) / 30 * 23;
        for (int k = 0; k < 23; ++k) {
            EXPECT_EQ(rgba[(size_t(y0) * size_t(width) + size_t(x0 + k)) * 4 + 3], 0) << "icon " << b.iIcon;
            EXPECT_EQ(rgba[(size_t(y0 + k) * size_t(width) + size_t(x0)) * 4 + 3], 0) << "icon " << b.iIcon;
        }
    }
    EXPECT_GT(used, 400);
    EXPECT_GE(IconStockCount(), 425);
}

class IconTool : public ::testing::Test {
protected:
    ScratchFolder scratch_{"vornik-icons"};  // removed after TearDown
    std::string folder;
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        folder = scratch_.path();
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder + "/" + name) << text; }
    // Runs the tool on the folder's icons.txt; its exit status, and its message in *message.
    int run(std::string* message = nullptr) {
        std::string cmd = std::string("'") + VORNIK_MKICONS + "' '" + folder + "/icons.txt' '" + folder +
                          "/out.png' 2>'" + folder + "/err.txt'";
        int status = std::system(cmd.c_str());
        if (message) {
            std::ifstream in(folder + "/err.txt");
            std::stringstream ss;
            ss << in.rdbuf();
            *message = ss.str();
        }
        return status;
    }
};

TEST_F(IconTool, RendersPartsShiftedIntoTheCellOfEachIcon) {
    write("parts.txt", "colour red ff0000\ncolour blue 0000ff\npart square\n  rect 0 0 3 3\nend\n");
    write("icons.txt",
          "include parts.txt  # the palette\n"
          "icon 2\n  fill red\n  pen none\n  use square 5 6\nend\n"
          "icon 31\n  pen blue\n  node 10 10\nend\n");
    ASSERT_EQ(run(), 0);
    std::vector<uint8_t> bytes, rgba;
    int16_t err = 0;
    ASSERT_TRUE(plat::ReadWholeFile(folder + "/out.png", bytes, &err));
    int w = 0, h = 0;
    ASSERT_TRUE(plat::DecodeImage(bytes.data(), bytes.size(), rgba, &w, &h));
    ASSERT_EQ(w, 690);
    ASSERT_EQ(h, 46);  // two rows of cells: icon 31 starts the second
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    // Icon 2's cell starts at x 23; its picture one pixel in; the square covers pixels 5..8 and 6..9 of it.
    EXPECT_EQ(at(23 + 1 + 6, 1 + 7), 0xff0000ffu);
    EXPECT_EQ(at(23 + 1 + 4, 1 + 7), 0u);
    EXPECT_EQ(at(1 + 10, 23 + 1 + 10), 0x0000ffffu);
    EXPECT_EQ(at(1 + 3, 1 + 3), 0u);  // icon 1 is not defined: its cell stays empty
}

TEST_F(IconTool, RefusesMalformedSourcesNamingTheLine) {
    struct Case { const char* source; const char* message; };
    const Case cases[] = {
        {"icon 1\n  rect 1 1 5\nend\n", "icons.txt:2: \"rect\" takes 4 numbers"},
        {"icon 1\n  line 1 1 x 5\nend\n", "icons.txt:2: not a number"},
        {"icon 1\n  pen mauve\n  node 1 1\nend\n", "icons.txt:2: unknown colour mauve"},
        {"icon 1\n  use nothing\nend\n", "icons.txt:2: unknown part nothing"},
        {"icon 1\n  wobble 1 2\nend\n", "icons.txt:2: unknown statement \"wobble\""},
        {"icon 1\n  node 1 1\n", "icons.txt:1: no \"end\""},
        {"icon 1\n  node 1 1\nicon 2\n  node 1 1\nend\n", "icons.txt:3: \"icon\" inside a drawing"},
        {"icon 1\n  node 1 1\nend\nicon 1\n  node 2 2\nend\n", "icons.txt:4: icon 1 defined twice"},
        {"icon 1\nend\n", "icons.txt:1: draws nothing"},
        {"icon 0\n  node 1 1\nend\n", "icons.txt:1: an icon number is 1 or more"},
        {"include ../parts.txt\n", "icons.txt:1: includes name files of this folder only"},
        {"colour red ff00\n", "icons.txt:1: a colour is six hexadecimal digits"},
        {"part p\n  use p\nend\nicon 1\n  use p\nend\n", "parts nest too deep"},
    };
    for (const Case& c : cases) {
        write("icons.txt", c.source);
        std::string message;
        EXPECT_NE(run(&message), 0) << c.source;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.source << "\n" << message;
        EXPECT_NE(access((folder + "/out.png").c_str(), F_OK), 0) << "no picture is written for a bad source";
    }
}

}  // namespace
