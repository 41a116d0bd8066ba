// The palette and fill-pattern pickers, driven through their sheets: hovering previews through the callback, the
// first click picks, a second request while one runs is refused; the eyedroppers of the picker and of the palette
// editor take a colour of the screen.
#include <gtest/gtest.h>

#include <vector>

#include "panels/brush.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/tracking.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/gdi.h"

namespace {

int gHovered = -1;
int gNested = 0;

void Hover(PALETEVENTDATA* record) { gHovered = record->index; }

ControlRef Grid(HWND w) { return GrabCRef(w, plat::FourCC("Grid"), 0); }

// A window of one colour, (0x12, 0x34, 0x56), at (400, 300) and 60 pixels a side, for the eyedroppers; `shown`
// once the screen's picture shows it.
struct Swatch {
    HWND window = nullptr;
    bool shown = false;
    Swatch()
    {
        if (!UTIL_GetDialogFromNIB("VRKNib_Palette", "Palette", &window))
            return;
        plat::SizeWindow(window, 60, 60);
        ControlRef pane = Grid(window);
        if (!pane)
            return;
        plat::SetControlBounds(pane, plat::Rect{0, 0, 60, 60});
        plat::SetUserPaneProcs(
            pane,
            [](plat::Control*, plat::Context* ctx, void*) {
                plat::SetFillColour(ctx, plat::Colour{0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 1});
                plat::FillRect(ctx, plat::RectF{0, 0, 60, 60});
            },
            nullptr, nullptr);
        plat::MoveWindowTo(window, 400, 300);
        plat::ShowWindow(window);
        for (int i = 0; i < 5; ++i)
            plat::ProcessPendingEvents();
        CGImageRef desktop = UTIL_GetDesktopImage();
        RGBColor seen{};
        shown = UTIL_GetDesktopPixel(desktop, plat::PointF{430, 330}, &seen) && seen.red == 0x1212 &&
                seen.green == 0x3434 && seen.blue == 0x5656;
        plat::DisposePixelMap(desktop);
    }
    ~Swatch()
    {
        if (!window)
            return;
        if (ControlRef pane = Grid(window))
            plat::SetUserPaneProcs(pane, nullptr, nullptr, nullptr);
        DialogItems_Forget(window);
        plat::DisposeWindow(window);
    }
};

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

// The hovered cell wears the grey focus frame over its hit rectangle: its colour still shows inside, and the frame
// moves with the pointer, leaving the cell it left as it was painted.
TEST(PickerTest, TheHoveredCellWearsTheFocusFrame)
{
    Pal_Init();
    static std::vector<uint32_t> seen;  // for cell 16's frame corner and middle: before, over 16, over 17
    seen.clear();
    SetModalDialogResponder([](HWND w) {
        // Small cells: 10 pixels, a pitch of 11, a border of 2; cell 16 (column 1, row 0) has its hit rectangle at
        // (13, 2) and the frame's first two pixels inside it.
        auto look = [&] {
            plat::PixelMap* m = plat::RenderControl(Grid(w));
            seen.push_back(plat::GetPixel(m, 13, 2) & 0xFFFFFF);
            seen.push_back(plat::GetPixel(m, 18, 7) & 0xFFFFFF);
            plat::DisposePixelMap(m);
        };
        look();
        plat::SendPaneMouse(Grid(w), plat::PaneMouse::Moved, plat::PointF{17, 6}, 0, 0);
        look();
        plat::SendPaneMouse(Grid(w), plat::PaneMouse::Moved, plat::PointF{17, 17}, 0, 0);
        look();
        UTIL_EndModalDialog(w, -1);
    });
    EXPECT_EQ(Palette_Display(nullptr, 0, hPalette, 200, 1, nullptr), -1);
    SetModalDialogResponder({});
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NE(seen[0], 0xA0A0A0u);
    EXPECT_EQ(seen[2], 0xA0A0A0u) << "the hovered cell has no grey focus frame";
    EXPECT_EQ(seen[3], seen[1]) << "the frame hides the hovered cell's colour";
    EXPECT_EQ(seen[4], seen[0]) << "the cell left keeps a frame";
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

// The pointer leaving the sheet takes the palette entry nearest the screen's colour under it: a click there picks
// it, Escape closes with none, and back over the sheet the cells are hovered and picked again. The colour is a
// window of (0x12, 0x34, 0x56) beside the sheet.
TEST(PickerTest, TheEyedropperPicksTheEntryNearestTheScreensColour)
{
    Pal_Init();
    Swatch swatch;
    if (!swatch.shown)
        GTEST_SKIP() << "the screen's picture does not show the windows here";
    const RGBColor colour{0x1212, 0x3434, 0x5656};
    const int nearest = Palette_GetNearestPaletteIndex(peMillion, &colour);
    struct Step {
        uint32_t kind;
        bool cancelled, overSheet;  // over the sheet: on the cell of index 17 (column 1, row 1); else on the swatch
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int result, hovered;
    };
    const std::vector<Case> cases = {
        {"a click on the swatch picks its colour",
         {{plat::kEventMouseMoved, false, false}, {plat::kEventMouseDown, false, false}}, nearest, nearest},
        {"a drag over it picks it too", {{plat::kEventMouseDragged, false, false}}, nearest, nearest},
        {"Escape closes with none", {{plat::kEventMouseMoved, false, false}, {0, true, false}}, -1, nearest},
        {"a click back over the sheet picks its cell",
         {{plat::kEventMouseMoved, false, false}, {plat::kEventMouseDown, false, true}}, 17, nearest},
    };
    for (const Case& c : cases) {
        static const Case* running;
        running = &c;
        SetModalDialogResponder([](HWND w) {
            const plat::Rect b = plat::GetWindowContentBounds(w);
            for (const Step& s : running->steps) {
                plat::TrackedMouse m;
                m.kind = s.kind;
                m.cancelled = s.cancelled;
                m.global = s.overSheet ? plat::PointF{double(b.left + 2 + 11 + 5), double(b.top + 2 + 11 + 5)}
                                       : plat::PointF{430, 330};
                plat::FeedTrackedMouse(m);
            }
            plat::SendPaneMouse(Grid(w), plat::PaneMouse::Exited, plat::PointF{}, 0, 0);
        });
        gHovered = -1;
        bPalPickerFirst = 0;
        EXPECT_EQ(Palette_Display(nullptr, 0, peMillion, 3, 1, Hover), c.result) << c.what;
        EXPECT_EQ(gHovered, c.hovered) << c.what << ": the preview";
        EXPECT_EQ(plat::FedTrackedMouseCount(), 0) << c.what;
        EXPECT_EQ(bPalPickerFirst, 1) << c.what;
    }
    SetModalDialogResponder({});
}

// The palette editor's eyedropper, pressed and dragged over the swatch and released there, gives the current colour
// of the selected palette the swatch's colour; Escape during the drag leaves it.
TEST(PickerTest, TheEditorsEyedropperTakesTheColourUnderThePointer)
{
    Pal_Init();
    Swatch swatch;
    if (!swatch.shown)
        GTEST_SKIP() << "the screen's picture does not show the windows here";
    struct Case {
        const char* what;
        bool cancel;
        PALETTEENTRY after;
    };
    PALETTEENTRY* selected = pPalette[pCurPov ? pCurPov->iPalette : 0].palette;
    const PALETTEENTRY before = selected[40];
    for (const Case& c : {Case{"released over the swatch", false, PALETTEENTRY{0x12, 0x34, 0x56, 0}},
                          Case{"Escape during the drag", true, before}}) {
        static bool cancel;
        cancel = c.cancel;
        selected[40] = before;
        iFrontColor = 40;
        SetModalDialogResponder([](HWND w) {
            plat::TrackedMouse m;
            m.kind = plat::kEventMouseDragged;
            m.global = plat::PointF{430, 330};
            plat::FeedTrackedMouse(m);
            m.kind = plat::kEventMouseUp;
            m.cancelled = cancel;
            plat::FeedTrackedMouse(m);
            plat::SendPaneMouse(GrabCRef(w, plat::FourCC("Pipe"), 0), plat::PaneMouse::Down, plat::PointF{5, 5}, 1, 0);
            plat::PressControl(GrabCRef(w, plat::FourCC("OK__"), 0));
        });
        Pal_DialogMain();
        SetModalDialogResponder({});
        EXPECT_EQ(plat::FedTrackedMouseCount(), 0) << c.what;
        const PALETTEENTRY& now = selected[40];
        EXPECT_EQ(now.red, c.after.red) << c.what;
        EXPECT_EQ(now.green, c.after.green) << c.what;
        EXPECT_EQ(now.blue, c.after.blue) << c.what;
    }
    Pal_Init();
}
