#include "drawing/priority.h"

PRIORITY* pPriority = nullptr;
int iNbPriority = 0;
