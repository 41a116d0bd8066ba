// The update check against the maker's site (szSiteURL) and the about box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Whether the site's host (the text after the first "//" of szSiteURL) resolves; false without "//".
bool Internet_AreWeConnected();
// Fetches the address, at most maxBytes bytes, into buffer; count is the number of bytes held. False, with an
// empty buffer and count 0, when nothing arrived.
bool Internet_DownLoad(const char* address, size_t maxBytes, std::vector<uint8_t>& buffer, int32_t* count);

// What the check found.
enum class UpdateResult { NotConnected, NoAnswer, Malformed, Newer, Latest };
// The check of the application's event 'Updt': the version file "/vrk_update/Update.txt" below the site, then,
// when a newer version is there, its news (LS 590) in an alert whose first button opens the site. A version text
// other than "major.minor" is ignored. Timer 6 is removed in every case.
UpdateResult Update_Check();
// Parses a version file's text: true with the numbers for "major.minor" (digits, a point, digits, then only
// spaces or line ends).
bool Update_ParseVersion(const char* text, uint32_t* major, uint32_t* minor);

// The about box: until the user dismisses it, or for 30 seconds.
void Apropos_Apropos();
