// What the document readers and writers show when they fail.
#pragma once

#include <cstdint>
#include <string>

// A failed read or write of a file: the source name "Natif", the step's number and the system error code.
void Natif_FileError(int step, int16_t err);
enum class NatifFraming;

// The file ends before the document does: the user is told that what was read is opened untitled.
void Natif_TruncatedAlert();
// The file is damaged (its length prefix cannot be one, or bytes of it are no chunk): the user is told that what
// was read is opened untitled.
void Natif_DamagedAlert(NatifFraming why);

// The way a file comes to the readers when it is not opened but taken from for the open document (merged): while
// one lives, a file the readers find cut short or damaged is told as not taken, in the words the document commands
// use for it ("It was not merged."), since nothing of it is kept.
class NATIFWAYIN {
 public:
  NATIFWAYIN(const std::string& pathUtf8, const char* verb);
  ~NATIFWAYIN();
  NATIFWAYIN(const NATIFWAYIN&) = delete;
  NATIFWAYIN& operator=(const NATIFWAYIN&) = delete;
};
// The header line of an opened document in the status bar.
void Natif_ShowHeaderLine(const char* text, const char* version);
// A compressed document whose plain size (`plainSize` bytes; 0: more than the bound, the size not known) passes
// kNatifMaxPlainSize: it is not opened, or a save that would make one fails.
void Natif_TooLargeAlert(uint64_t plainSize);
