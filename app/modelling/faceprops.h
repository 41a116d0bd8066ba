// The face properties of the selected facets: their colour, three style switches (transparency and the switches of
// flag bits 5 and 1), the surface finish and the face type (an entry of the face-type dictionary), edited in one
// dialog that also shows the selection's area in a chosen unit, extends or reduces the selection to the facets
// that share its attributes, and reports the areas per face type and per layer.
#pragma once

#include <cstdint>
#include <string>

struct FACET;

struct FACEPROPERTIES {
    int32_t colour = -1;       // common palette index, -1 mixed or none
    int32_t transparency = 2;  // 0 none, 1 all, 2 mixed or no facet
    int32_t bit5 = 2;
    int32_t bit1 = 2;
    int32_t surface[4] = {2, 2, 2, 2};
    int32_t type = -1;         // common face type, -1 mixed or none; then the entry chosen
    uint8_t applyType = 0, applyStyle = 1, applyColour = 1;
    int32_t unitEntry = 3;
    float area = 0;            // of the selected facets, in the unit of unitEntry
};

// The state of the selection (unlocked user layers with selected facets).
void FacetEdit_Gather(FACEPROPERTIES* state);
// The attributes applied to every selected facet of the unlocked layers; the style boxes read 0, 1 or 2.
// Answers 0, with a message and nothing changed, for a face type a facet cannot keep.
int FacetEdit_Apply(const FACEPROPERTIES* state);
bool FacetEdit_IsFacetWithStyle(const FACET* facet, const FACEPROPERTIES* state);
// Extends (or with remove, reduces) the facet selection to the facets that match.
void FacetEdit_AddFacetsWithStyle(const FACEPROPERTIES* state, bool remove);
// The area report per face type and per layer, UTF-8 (the document's name in any letters), as Txt_WriteReport
// writes it.
std::string FacetEdit_MetricsText(const FACEPROPERTIES* state);
// The report to a file the user names, and to the clipboard. 0.
int FacetEdit_ExportMetrics(const FACEPROPERTIES* state);
// The unit code of a unit entry (0 to 8) and its name with a plain 2.
int FacetEdit_UnitCode(int entry);
// Runs the dialog: 1 OK, 2 Cancel, 3 the face-type dictionary asked for.
int FacetEdit_DialogMain();
// At start-up: the starting face-type dictionary of the bundle goes into the support folder when none is there.
void FacetEdit__MoveDemoFaceTypesToSupportFolder();
