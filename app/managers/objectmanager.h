// The object manager palette, as far as the model tells it about changes.
#pragma once

// While 1, ObjectManager_ResetNeeded does nothing.
extern unsigned char bIgnoreResetNeeded;
// 1 while the object manager palette is shown.
extern unsigned char bObjectManagerVisible;
// The object manager's window, null while it does not exist.
namespace plat {
struct Window;
}
extern plat::Window* hwndObjectManager;
// Number of deferred refreshes asked for and not yet done (one at most).
extern int iObjectManagerPendingRefresh;

// Tells the object manager that the objects changed: 0xffff posts one deferred refresh when it is shown,
// values with bit 2 rebuild it at once, 8 empties it. Returns 0.
int ObjectManager_ResetNeeded(int flags);
