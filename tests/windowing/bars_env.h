// Shared set-up of the interface toolkit's tests: a main window with its docks, the status bar, the control block,
// the command stock and the bars' creators.
#pragma once

#include "win_env.h"

#include "drawing/snapbar.h"
#include "drawing/stamp.h"
#include "model/layer.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "windowing/messages.h"
#include "shell/accel.h"
#include "shell/stock.h"
#include "viewpoints/pov.h"
#include "windowing/dialogbar.h"
#include "windowing/dock.h"
#include "windowing/environment.h"
#include "windowing/fastdialogs.h"
#include "windowing/interface.h"
#include "windowing/statusbar.h"
#include "windowing/toolbar.h"

// The main window's handler as the shell has it: the toolkit's notifications, else commands.
inline plat::OSStatus BarsTestMainProc(plat::HandlerCall*, plat::Event& e, void*) {
    CommandMessage m;
    if (!GetCommandMessage(e, &m)) return plat::eventNotHandledErr;
    if (m.id == WM_XCONTROLNOTIFY) {
        const auto* n = reinterpret_cast<const CTRLNOTIFY*>(uintptr_t(m.param));
        return n && Main_OnNotify(hwndMain, *n) ? plat::noErr : plat::eventNotHandledErr;
    }
    Command_OnCommand(hwndMain, int32_t(m.id), uint32_t(m.param), uint32_t(m.value));
    return plat::noErr;
}

class BarsTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
        Accelerator_InitTable();
        if (!pLayer) LAY_InitTable();
        Pov_Init(&povPers);
        pCurPov = &povPers;
        hwndMain = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 1100, 800}, "main");
        ASSERT_TRUE(hwndMain);
        DbInfoBar main;
        main.pfnEvent = BarsTestMainProc;
        main.lUserData = uintptr_t(hwndMain);
        SetWindowDescriptor(hwndMain, DbInfoBar_Copy(&main));
        INTF_Register(hwndMain, 15);
        XControl_SetStock(iNbFuncClass, pFuncClass, iNbFunc, pFunc, ppFuncById, iNbButtonClass, pButtonClass,
                          iNbButton, pButton, nullptr, 1, 1, 1, &pAccel);
        ASSERT_EQ(XToolBar_InstallInterface(hwndMain), 1);
        ASSERT_TRUE(SBAR_CreateWindow(hwndMain, nullptr));
        SBAR_Action(SBAR_ALLOCATE | SBAR_DEFAULTINIT, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
        SBAR_Place();
        FastDialogs_Install();
        MatchBox_Install();
        Stamp_Install();
    }
    void TearDown() override {
        XDialog_DeleteAll();
        XToolBar_DeleteAll();
        if (hwndStatusBar) DestroyWindow(hwndStatusBar);
        hwndStatusBar = nullptr;
        XDock_DestroyDockWindows();
        DbInfoBar_Free(GetWindowDescriptor(hwndMain));
        plat::RemoveWindowProperty(hwndMain, kXWKR, kPropDescriptor);
        plat::DisposeWindow(hwndMain);
        hwndMain = nullptr;
        plat::DispatchPostedEvents();
        // The tests after these run without the stock, the control block and the bars' commands.
        delete pCtrl;
        pCtrl = nullptr;
        Accelerator_FreeTable();
        Init_FreeStock();
        WinTest::TearDown();
    }
};
