#include "panels/linestyle.h"

LINESTYLE csCurrentStyle = {0, 0, 0, 1, 1, 1};
int iFrontColor = 0;
