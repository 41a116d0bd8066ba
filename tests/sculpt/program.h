// The application and its stock (the palettes' interface files) for the tests that open palettes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/layer.h"
#include "platform/events.h"
#include "sculpt/sculpttool.h"
#include "shell/appevents.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "view/undo.h"
#include "viewpoints/pov.h"

inline ::testing::AssertionResult StartSculptProgram()
{
    static int argc = 1;
    static char name[] = "test_sculpt";
    static char* argv[] = {name, nullptr};
    if (!plat::InitApplication(argc, argv))
        return ::testing::AssertionFailure() << "the application did not start";
    if (!Init_LoadStock())
        return ::testing::AssertionFailure() << Init_StockError();
    return ::testing::AssertionSuccess();
}

// The program started as above with its application handler, an empty layer table and the perspective view current.
inline ::testing::AssertionResult StartSculptDocument()
{
    ::testing::AssertionResult started = StartSculptProgram();
    if (!started)
        return started;
    Main_InstallApplicationHandler();
    if (LAY_InitTable() != 1)
        return ::testing::AssertionFailure() << "no layer table";
    Pov_Init(&povPers);
    pCurPov = &povPers;
    return ::testing::AssertionSuccess();
}

// The document as above with a main journal of the test's own (files "UNDO.name" and "REDO.name", up to 100 steps)
// and an empty layer 1 for the test's shape.
inline ::testing::AssertionResult StartSculptJournal(const std::string& name, LAYER** layer)
{
    ::testing::AssertionResult started = StartSculptDocument();
    if (!started)
        return started;
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New(("UNDO." + name).c_str(), ("REDO." + name).c_str());
    if (!pUndoSystem)
        return ::testing::AssertionFailure() << "no journal";
    *layer = LAY_Create(1, 0, 0);
    if (!*layer)
        return ::testing::AssertionFailure() << "no layer 1";
    return ::testing::AssertionSuccess();
}

// The end of such a test: the mesh palettes closed, the handlers removed, the journal and the layers freed.
inline void EndSculptJournal()
{
    SCULPT3D_LeaveMeshPalettes();
    plat::ProcessPendingEvents();
    MAIN_RemoveHandlers();
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = nullptr;
    LAY_FreeTable();
}
