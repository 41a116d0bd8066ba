// The script every palette tool of the mesh runs: its ghost retained, its palette opened by the service entry
// (code 2), clicks in the view taken while the palette is set, the result generated on validation (code 6) unless
// the user aborted, and the palette closed in every case (code 4). With `measure`, a long click in the view (or
// the palette's posted one) asks for a vector, measures it and hands it to the palette (code 3).
#pragma once

#include "drawing/match.h"
#include "interactive/constools.h"
#include "interactive/script.h"

// Fills `sc` (room for 15 steps, 23 with `measure`); the ghost procedure takes an int and answers whether it drew;
// the final message is given by its number (0: none).
template <class Settings>
void MESHTOOL_InstallScript(SCRIPT* sc, uint8_t (*ghost)(int), INTERACTIVEACTION services, Settings* settings,
                            int message, bool measure = false)
{
    int n = 0;
    auto step = [&](uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0) {
        sc[n++] = SCRIPT{cls, op, p, p1, p2};
    };
    step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1);
    step(LC_PLAIN, DO_SET_CURSOR, 0);
    step(LC_PLAIN, DO_ADD_RETAINED_GHOST, 0, ScriptAddr(ghost));
    step(LC_PLAIN, DO_CALL, ScriptAddr(services), 2, ScriptAddr(settings));
    step(LC_INNERLOOP, DO_GET_NODE, measure ? int64_t(SP_CLICTIME) : 0);
    if (measure) {
        step(LC_INNERLOOP, DO_IF_LONG_CLICK);
        step(LC_INNERLOOP, DO_KEEP_PICKED, 0);
        step(LC_INNERLOOP, DO_SET_CURSOR, 0x12);
        step(LC_INNERLOOP, DO_MESSAGE, 447);  // "Click a vector"
        step(LC_INNERLOOP, DO_GET_VECTOR, 0, 1, 0);
        step(LC_INNERLOOP, DO_CALL, ScriptAddr(&Interactive_MesureDistance));
        step(LC_INNERLOOP, DO_CALL, ScriptAddr(services), 3, ScriptAddr(settings));
        step(LC_INNERLOOP, DO_SET_CURSOR, 0);
        step(LC_INNERLOOP, DO_ENDIF);
    }
    step(LC_INNERLOOP, DO_KEEP_PICKED, 0);
    step(LC_PLAIN, DO_IF_EQUAL, ScriptAddr(&bUserAbort), 0, 1);
    step(LC_PLAIN, DO_CALL, ScriptAddr(services), 6, ScriptAddr(settings));
    step(LC_PLAIN, DO_ENDIF);
    step(LC_EPILOGUE, DO_SET_CURSOR, 0);
    step(LC_EPILOGUE, DO_REMOVE_RETAINED_GHOST, 0, ScriptAddr(ghost));
    step(LC_EPILOGUE, DO_CALL, ScriptAddr(services), 4, ScriptAddr(settings));
    step(LC_EPILOGUE, DO_KEEP_PICKED, 0);
    if (message)
        step(LC_EPILOGUE, DO_MESSAGE, message);
    sc[n] = SCRIPT{0, DO_END, 0, 0, 0};
}
