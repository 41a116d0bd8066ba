// Texts of the windowing layer's messages by localised-string number (table 128).
#pragma once

// The text of string n of table 128 (Mac Roman), or its digits when the table has no such entry. The result lives
// until the next call with the same number.
const char* WinText(int n);
// The same from table 800 (status-bar texts).
const char* WinText800(int n);
