#include "viewpoints/pov.h"

POV povPers = {388, "", 0, 0, 0, 50.0f, 1000.0f, 0, 0, 0, 0, -1000.0f, 0, 1, 1, 0x89, 0, 0};
POV* pCurPov = &povPers;
