// The multiple-copy dialog: a number of copies, a first and a second offset, and the alternate switch.
#pragma once

#include <cstdint>

// Runs the dialog over the values (read as the initial values, written on OK); 1 after OK, 2 after Cancel.
int DupMulti_DialogMain(int* count, float* x1, float* y1, float* z1, float* x2, float* y2, float* z2,
                        uint8_t* alternate);
