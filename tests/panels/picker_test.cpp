// The palette and fill-pattern pickers, driven through their sheets: hovering previews through the callback, the
// first click picks, a second request while one runs is refused.
#include <gtest/gtest.h>

#include "panels/brush.h"
#include "panels/palette.h"
#include "platform/userpanes.h"
#include "windowing/dialog.h"

namespace {

int gHovered = -1;
int gNested = 0;

void Hover(PALETEVENTDATA* record) { gHovered = record->index; }

ControlRef Grid(HWND w) { return GrabCRef(w, plat::FourCC("Grid"), 0); }

}  // namespace

TEST(PickerTest, ThePalettePickerHoversAndPicks)
{
    Pal_Init();
    SetModalDialogResponder([](HWND w) {
        gNested = Palette_Display(nullptr, 0, hPalette, 3, 1, nullptr);
        plat::SendPaneMouse(Grid(w), plat::PaneMouse::Moved, plat::PointF{14, 3}, 0, 0);
        plat::SendPaneMouse(Grid(w), plat::PaneMouse::Down, plat::PointF{3, 14}, 1, 0);
    });
    gHovered = -1;
    EXPECT_EQ(Palette_Display(nullptr, 0, hPalette, 3, 1, Hover), 1);
    EXPECT_EQ(gHovered, 16);
    EXPECT_EQ(gNested, -1);
    // A click on the border, over no cell, closes without a choice.
    SetModalDialogResponder([](HWND w) { plat::SendPaneMouse(Grid(w), plat::PaneMouse::Down, plat::PointF{0, 0}, 1, 0); });
    EXPECT_EQ(Palette_Display(nullptr, 0, hPalette, 3, 1, nullptr), -1);
    SetModalDialogResponder({});
}

TEST(PickerTest, ThePatternPickerHoversWithoutACurrentPattern)
{
    static int hovered = -1;
    SetModalDialogResponder([](HWND w) {
        plat::SendPaneMouse(Grid(w), plat::PaneMouse::Moved, plat::PointF{4 + 2 * 22 + 10, 4 + 5 * 22 + 10}, 0, 0);
        plat::SendPaneMouse(Grid(w), plat::PaneMouse::Down, plat::PointF{4 + 2 * 22 + 10, 4 + 5 * 22 + 10}, 1, 0);
    });
    EXPECT_EQ(Brush_Display(nullptr, -1, 1, [](int index, void*) { hovered = index; }, nullptr), 37);
    EXPECT_EQ(hovered, 37);
    SetModalDialogResponder({});
}
