// The numeric-entry bar's shown state, which the tools and the commands ask for and set. The bar's window and
// fields are not built yet: showing it only records that it is shown, and the field the user asked to type in.
#pragma once

#include <cstdint>

bool AideNum_IsVisible();
void AideNum_On();
void AideNum_Off();
// Focuses a field of the bar (573 absolute, 574 relative, 575 polar), showing the bar first.
void AideNum_Edit(int32_t command);
// The field last focused (573 to 575; 0 none).
extern int32_t iAideNumField;
