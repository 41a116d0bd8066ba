// The dimension fonts: the short list of fonts that the dimension palette offers, each with a kept flag, saved at
// quit as DimFonts.plist in the support folder (an array of alternating font names and kept booleans) and loaded
// at start-up, the bundle's copy standing in when the user has none. The list always ends with one empty entry
// (a font that is not in the list) except while the preferences panel that edits it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "windowing/window.h"

struct DIMFONTENTRY {
    std::string name;
    uint8_t kept = 0;
};

struct DIMFONTS {
    std::vector<std::string> systemFonts;  // the installed font families
    std::vector<DIMFONTENTRY> fonts;       // the dimension-font list
    int32_t sampleSize = 24;
    RGBColor sampleColour{0, 0, 0};
    uint8_t fontNameSample = 1;            // 1: the sample shows the selected font's name; 0: the custom text
    std::string customText = "Arial";      // at most 255 characters
    std::string sampleFont = "Arial";      // at most 50 characters
    bool panelShown = false;
};

extern DIMFONTS* pDimFontData;

// Creates the record ("Arial" and the empty entry, neither kept) with the system fonts.
void CotationFonts_Init(DIMFONTS** out);
void CotationFonts_Free(DIMFONTS** record);
// Loads the list from the bundle's default (fromBundle 1) or the support folder's DimFonts.plist; 1 when a list was
// loaded. An odd last element is ignored; fewer than two elements give an empty list.
int CotationFonts_LoadDimFonts(DIMFONTS* record, int fromBundle);
// Writes DimFonts.plist into the support folder (nothing without one); 1 when written.
int CotationFonts_SaveDimFonts(const DIMFONTS* record);
// The property-list text of the list, and the list read from such a text (false when it is not one).
std::string CotationFonts_PlistText(const DIMFONTS* record);
bool CotationFonts_ParsePlist(const std::string& text, std::vector<DIMFONTENTRY>* out);
// The 1-based position of the font, compared without regard to case, or -1.
int CotationFonts_IsInDimFontMenu(const char* name, const DIMFONTS* record);
// Inserts the font before the final empty entry (at the end while the panel is shown), not kept.
void CotationFonts_AddNameToDimFontMenu(const char* name, DIMFONTS* record);
// The fonts of the layer's dimensions from `first` on (0-based) that the list lacks join it, in order; a dimension
// without a font adds nothing.
struct LAYER;
void CotationFonts_AddNameToDimFontMenuForLayer(DIMFONTS* record, const LAYER* layer, int first = 0);
// The same for every user layer: the fonts of an opened document.
void CotationFonts_AddNameToDimFontMenuForProject(DIMFONTS* record);
// Sorts the entries first to last (0-based, both included) by name without regard to case; flags follow.
void CotationFonts_SortDimFontMenu(DIMFONTS* record, int first, int last);
void CotationFonts_SwapSortObject(DIMFONTS* record, int a, int b);

// The panel of the preferences dialog (its window): shown, left (the empty entry back), the controls' actions by
// signature ("ABCD", "Abcd", "DFnt", "FLok", "Purg", "Sort", "TMor", "TLes", "LSys", "LDim") with the hit's part,
// and the wheel over the size controls (true when taken). The fonts move between the two lists by double clicks:
// one in the system list adds the font at the end of the dimension fonts (a font already there beeps and is
// selected), one in the dimension list removes the font unless it is kept.
// The part of a list's hit for a double click on a row (the platform's kListPartDoubleClick).
constexpr uint32_t kListDoubleClickPart = 2;
void CotationFonts_InitPanel(DIMFONTS* record, HWND window);
void CotationFonts_LeavePanel(DIMFONTS* record, HWND window);
void CotationFonts_OnCommand(DIMFONTS* record, HWND window, const char* signature, uint32_t part = 0);
bool CotationFonts_OnWheel(DIMFONTS* record, HWND window, plat::Event& event);
