#include "drawing/linetype.h"

// The built-in line types of a new document (EditLine_Init).
int iNbLineStyle = 10;
