// The preferences store: one key per setting, each holding the stored bytes of one global in a fixed big-endian
// layout. A missing, short, long or malformed value leaves the global at its default.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "windowing/window.h"

extern const char* const kFavouritesDomain;  // "com.brindel.user.favourites"
extern const char* const kCompanionDomain;   // "com.Brindel.Quillport"

// Reads every known key of the domain into its global. Always 1. Every number is read only within its meaningful
// range (a byte flag 0 or 1, the unit code one of the model units, counts and steps within what the program can
// use); anything else leaves the global at its default.
int Prefs_LoadPreferences(const char* domain);
// The same from any store: `get` answers the stored bytes of a key, or nothing.
using PrefsGetter = std::function<std::optional<std::vector<uint8_t>>(const std::string& key)>;
int Prefs_LoadFrom(const PrefsGetter& get);
// The keys the load reads, but the numbered list keys ("Variable 0"...).
std::vector<std::string> Prefs_KeyNames();
// Writes every key and synchronises the domain, then the screen calibration into the companion domain.
void Prefs_SavePreferences(HWND mainWindow, const char* domain);
// The byte stored under "Favourites" in the domain, 0 when absent.
uint8_t Prefs_GetSatusOfFavourites(const char* domain);
// True when the favourites domain has been saved.
bool Prefs_FavouritesExist();
// Start-up: the favourites set when the user chose it and it exists, else the main domain szPrefFile;
// then the unit and screen globals are derived (Metrics_CalculGlobales). Answers 1 when the favourites were used.
int Prefs_LoadAtStartUp();
// Quit: the settings into szPrefFile.
void Prefs_SaveAtQuit(HWND mainWindow);
