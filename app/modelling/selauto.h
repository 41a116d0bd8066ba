// The automatic selection settings (iSelAuto): which kinds a click may pick when it finds nothing of the current
// selection mode, and whether it tries them at all.
#pragma once

// 1 after OK (iSelAuto becomes the ticked bits, all others cleared), 2 after Cancel (nothing changed).
int SelAuto_DialogMain();
