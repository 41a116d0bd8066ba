#include "managers/objectmanager.h"

unsigned char bIgnoreResetNeeded = 0;
unsigned char bObjectManagerVisible = 0;
plat::Window* hwndObjectManager = nullptr;
int iObjectManagerPendingRefresh = 0;

int ObjectManager_ResetNeeded(int flags)
{
    if (bIgnoreResetNeeded || !bObjectManagerVisible)
        return 0;
    if (flags == 0xffff)
        iObjectManagerPendingRefresh = 1;   // earlier pending refreshes are dropped: one is enough
    return 0;
}
