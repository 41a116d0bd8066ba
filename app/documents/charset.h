// The two character-set conversions between the Windows character set and Mac Roman, in place on a
// NUL-terminated text, through the fixed tables of the program's Windows version (not exact inverses of each other).
#pragma once

void PcToMac(char* text);  // Windows character set to Mac Roman
void MacToPc(char* text);  // Mac Roman to the Windows character set
