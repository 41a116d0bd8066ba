#include "panels/aidenum.h"

int32_t iAideNumField = 0;

namespace {
bool g_shown = false;
}

bool AideNum_IsVisible() { return g_shown; }
void AideNum_On() { g_shown = true; }
void AideNum_Off() { g_shown = false; }

void AideNum_Edit(int32_t command) {
    if (command < 573 || command > 575) return;
    AideNum_On();
    iAideNumField = command;
}
