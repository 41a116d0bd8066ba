#include "drawing/linetype.h"

// The default line types of a new document: solid and eleven dash patterns.
int iNbLineStyle = 12;
