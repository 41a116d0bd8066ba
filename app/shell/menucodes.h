// The menu command codes: every menu item carries a four-character code, which these maps turn into the
// program's command identifier and back. The maps are fixed in the program.
#pragma once

#include <cstdint>

// The identifier of a code, -1 for a code that has none (dynamic items and unknown codes).
int32_t Main_ConvertCommandToID(uint32_t code);
// The code of an identifier: 'tenv' for -1, 'unkn' for an identifier that has no code of its own.
uint32_t Main_ConvertIDToCommand(int32_t id);
