// What the document readers and writers show when they fail.
#pragma once

#include <cstdint>

// A failed read or write of a file: the source name "Natif", the step's number and the system error code.
void Natif_FileError(int step, int16_t err);
// The file ends before the document does: the user is told that what was read is opened untitled.
void Natif_TruncatedAlert();
// The file holds the whole document but says otherwise of itself (its length prefix cannot be one): the user is
// told that what was read is opened untitled.
void Natif_DamagedAlert();
// The header line of an opened document in the status bar.
void Natif_ShowHeaderLine(const char* text, const char* version);
// A compressed document whose plain size (`plainSize` bytes; 0: more than the bound, the size not known) passes
// kNatifMaxPlainSize: it is not opened, or a save that would make one fails.
void Natif_TooLargeAlert(uint64_t plainSize);
