// The progress gauge of long operations, in pane 2 of the status bar, and the user's cancel request.
#pragma once

#include <cstdint>

void Cancel_Create();
void Cancel_SetPos(int32_t value);
void Cancel_Destroy();  // harmless when no gauge is shown
bool Cancel_Get();      // the user asked to stop (UTIL_DidWeStop)
