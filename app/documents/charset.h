// Text from the Windows character set to Mac Roman, in place on a NUL-terminated text, through the fixed table of
// the program's Windows version.
#pragma once

void PcToMac(char* text);  // Windows character set to Mac Roman
