// The IFC building-type catalogue: the built-in table of 119 rows in nine categories by which layers, objects and
// layer combinations are typed. A row has a building type number (what the model stores; the numbering has gaps,
// so a row index is not a number), its IFC entity name, a French and an English description, and whether objects
// of the type are not represented by a mesh. Documents record the numbering they were made with (the catalogue
// identifier); one made with the older numbering is converted when it is read.
#pragma once

#include <cstdint>

constexpr int kBuildingTypeRows = 119;
constexpr int kBuildingCategories = 9;

// The catalogue identifier that documents store: the bytes 1, 1, 1, 1, 0, 0, 0, 0 read little-endian.
uint64_t BO2GetCurrentCatalogInfo();
int32_t BO2GetDefaultBuildingType();   // 0
int BO2GetBuildingCategoriesCount();   // 9
// The rows of a category, its category row included; 0 outside 0 to 8.
int BO2GetBuildingCategoryTypesCount(int category);
// The category's first entry of the type-number column (its category row); its rows follow in order. Null
// outside 0 to 8.
const int32_t* BO2GetBuildingCategoryFirstType(int category);
// The row of a type number by the numbering rule (numbers outside -9 to 126 give row 0, the undefined type).
int BO2GetBuildingIndexForType(int32_t type);
int32_t BO2GetBuildingTypeForIndex(int row);   // row 0 to 118
// The IFC name (Mac Roman), the description in the language of the run (Mac Roman) and the not-a-mesh flag.
const char* BO2GetBuildingTypeName(int32_t type);
const char* BO2GetLocalizedBuildingTypeDescription(int32_t type);
int BO2IsBuildingTypeRepresentationNotAMesh(int32_t type);
int BO2ShouldDisplayBuildingCategoryWithIndex(int category);
// A stored type number in the current numbering, by the catalogue identifier stored with it (8 bytes, or null for
// a store of the older numbering).
int32_t BO2GetBuildTypeFromBuildingTypeWithCatalog(int32_t type, const uint8_t* catalog);

// The language of the descriptions: 0 until first asked, then 1 French or 2 English for the run. The choice is
// made from the first of the user's preferred languages (French when it holds "fr").
extern int bim_o2_language;
int BO2LanguageForLocale(const char* firstPreferredLanguage);
