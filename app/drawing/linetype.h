// The line types of the drawing: their number (a layer's or a vector's line type is valid up to and including it).
#pragma once

extern int iNbLineStyle;
