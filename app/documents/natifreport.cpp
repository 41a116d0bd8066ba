/*
 * Tells the user about failed document reads and writes, as file errors or message boxes, and
 * shows an opened document's header line in the status bar. Cut-short and damaged files share one
 * path, TellFault, whose wording depends on gWayIn. A live NATIFWAYIN fills that state, so it must
 * exist before the read that may report a fault.
 */
#include "documents/natifreport.h"

#include <cstdio>

#include "documents/fileclass.h"
#include "documents/natif.h"
#include "documents/natifzip.h"

#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/window.h"

void Natif_FileError(int step, int16_t err) {
  if (err != 0) OSErrLast = err;
  UTIL_FileError(0, "Natif", step);
}

namespace {

// The way in of the file being read, when it is not opened.
struct WAYIN {
  std::string path;
  // Kept as a pointer, so the text must outlive the guard; null means the file is being opened.
  const char* verb = nullptr;
};
WAYIN gWayIn;

// What was read is opened, or (another way in) the file is told as not taken.
void TellFault(NatifFraming fault) {
  if (gWayIn.verb) {
    File_FaultAlert(gWayIn.path, fault, gWayIn.verb);
    return;
  }
  const std::string text = "This document " + File_FaultText(fault) +
                           " What could be read is opened as an untitled document; the file itself is left as it is.";
  MessageBox(hwndMain, text.c_str(), File_FaultTitle(fault), 161);
}

}  // namespace

NATIFWAYIN::NATIFWAYIN(const std::string& pathUtf8, const char* verb) { gWayIn = WAYIN{pathUtf8, verb}; }
// Resets rather than restores: the end of an inner guard would also drop an outer one's path and
// verb.
NATIFWAYIN::~NATIFWAYIN() { gWayIn = WAYIN{}; }

void Natif_TruncatedAlert() { TellFault(NatifFraming::CutShort); }

void Natif_DamagedAlert(NatifFraming why) { TellFault(why); }

void Natif_ShowHeaderLine(const char* text, const char* version) {
  char line[1100];
  char a[256], b[256], c[256];
  snprintf(a, sizeof a, "%s", LS(125));
  snprintf(b, sizeof b, "%s", LS(126));
  snprintf(c, sizeof c, "%s", LS(127));
  snprintf(line, sizeof line, "%s %s %s %s %s", a, text, b, c, version);
  SBAR_Action(0x801000, 2, line, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

void Natif_TooLargeAlert(uint64_t plainSize) {
  char text[512];
  const unsigned long long bound = kNatifMaxPlainSize >> 20;
  // A known size is rounded up to whole MB, so one just past the bound reads as more: 268435457
  // bytes give 257, not 256.
  if (plainSize == 0)
    snprintf(text, sizeof text,
             "This document would take more than %llu MB once expanded; compressed documents of more than %llu MB "
             "cannot be opened or saved.",
             bound, bound);
  else
    snprintf(text, sizeof text,
             "This compressed document would take %llu MB once expanded; compressed documents of more than %llu MB "
             "cannot be opened or saved.",
             (unsigned long long)((plainSize + (1u << 20) - 1) >> 20), bound);
  MessageBox(hwndMain, text, "Document too large", 161);
}
