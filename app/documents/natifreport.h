// What the document readers and writers show when they fail.
#pragma once

#include <cstdint>

// A failed read or write of a file: the source name "Natif", the step's number and the system error code.
void Natif_FileError(int step, int16_t err);
// The file ends inside a chunk header: what was read stays (localised text 145, title 7).
void Natif_TruncatedAlert();
// The header line of an opened document in the status bar.
void Natif_ShowHeaderLine(const char* text, const char* version);
// A compressed document whose plain size (`plainSize` bytes; 0: more than the bound, the size not known) passes
// kNatifMaxPlainSize: it is not opened, or a save that would make one fails.
void Natif_TooLargeAlert(uint64_t plainSize);
