// The node style dialog from its command: the style chosen by its button is kept on OK, and Cancel keeps the
// style and colour as they were; the preview pane draws the four markers beside their buttons.
#include <gtest/gtest.h>

#include "drawing/nodes.h"
#include "model/node.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "shell/command.h"
#include "shell_env.h"
#include "windowing/dialog.h"

TEST(NodeStyle, TheChosenStyleIsKeptOnOkAndCancelChangesNothing) {
    ShellTestCommands();
    const int savedStyle = iNodeStyle;
    const NODERGB savedColour = NodeRGBColor;
    iNodeStyle = 2;
    static int checkedAtOpening, previewInk;
    SetModalDialogResponder([](HWND d) {
        checkedAtOpening = GetCheckedRadioButton(d, 3, 4);
        previewInk = 0;
        if (plat::PixelMap* m = plat::RenderControl(GETDITEM(d, 8))) {
            for (int y = 0; y < 112; ++y)
                for (int x = 0; x < 30; ++x) previewInk += (plat::GetPixel(m, x, y) >> 24) != 0;
            plat::DisposePixelMap(m);
        }
        plat::PressControl(GETDITEM(d, 5));
        plat::PressControl(GETDITEM(d, 1));
    });
    Command_OnCommand(nullptr, 641, 0, 0);
    EXPECT_EQ(checkedAtOpening, 4);
    EXPECT_GT(previewInk, 0);
    EXPECT_EQ(iNodeStyle, 3);
    SetModalDialogResponder([](HWND d) {
        plat::PressControl(GETDITEM(d, 6));
        plat::PressControl(GETDITEM(d, 2));
    });
    Command_OnCommand(nullptr, 641, 0, 0);
    EXPECT_EQ(iNodeStyle, 3);
    EXPECT_EQ(NodeRGBColor.red, savedColour.red);
    SetModalDialogResponder({});
    MAIN_RemoveHandlers();
    LAY_FreeTable();
    iNodeStyle = savedStyle;
}
