/*
 * Holds the fixed table of building types and answers lookups by type number, by row and by
 * category. A lookup turns the number into a row with BO2GetBuildingIndexForType, then reads the
 * name or description from that row, so a number out of range ends at row 0 and no caller has to
 * handle a miss. The French texts are converted once, on first need, and shared afterwards through
 * TheColumns. The language is settled at the first request for a description and kept in
 * bim_o2_language. Type numbers from documents should go through the conversion at the end before
 * the other lookups are used, because both numberings use the same values for different types.
 */
#include "exchange/ifccatalog.h"

#include <cstring>
#include <string>

#include "platform/system.h"
#include "platform/text.h"

// Filled in by the first call for a description. A nonzero value already set is kept: 1 selects
// French, and other nonzero values select English.
int bim_o2_language = 0;

namespace {

// The position of a row matters as much as its content. The spans in kCategories, the offsets in
// BO2GetBuildingIndexForType and kBuildingTypeRows all repeat the order of the table, so a row
// added or moved means changing them together. If a row were missing, the array would still
// compile, with an empty last row whose texts are null.
struct Row {
    // Negative on a category row, from -1 for the first category to -9 for the last. The menu
    // builder relies on this sign to tell a heading from a type that can be chosen.
    int32_t number;
    const char* ifc;       // the IFC entity name; the domain on a category row
    const char* english;
    const char* french;    // UTF-8 here, Mac Roman when handed out
};

// The rows in catalogue order: row 0, then each category's row followed by its types.
constexpr Row kRows[kBuildingTypeRows] = {
    {0, "Undefined", "Undefined building type", "non défini"},
    // Building elements.
    {-1, "Building Domain", "Building elements", "Éléments de construction"},
    {1, "IfcBuildingElementProxy", "Building element proxy", "Élément de construction générique"},
    {2, "IfcBuildingElementPart", "Building element part", "Partie d'élément de construction"},
    {3, "IfcSlab", "Slab", "Dalle, Plancher, Chape"},
    {4, "BoaBearing", "Bearing", "Appui, Support"},
    {5, "IfcWall", "Wall", "Mur, Cloison,..."},
    {6, "IfcWallStandardCase", "Standard wall", "Mur standard (épaisseur constante)"},
    {7, "IfcCurtainWall", "Curtain wall", "Mur rideau, Façade vitrée"},
    {8, "IfcPlate", "Plate", "Plaque, Panneau, Vitrage"},
    {9, "IfcRoof", "Roof", "Toit, Toiture, Couverture"},
    {10, "IfcDoor", "Door", "Porte, Portail"},
    {11, "IfcWindow", "Window", "Fenêtre, Baie, Lucarne"},
    {12, "IfcCovering", "Covering", "Revêtement, Plafond, Carrelage"},
    {13, "IfcStair", "Stair", "Escalier"},
    {14, "IfcStairFlight", "Stair flight", "Volée d'escalier"},
    {15, "IfcRamp", "Ramp", "Rampe d'accès"},
    {16, "IfcRampFlight", "Ramp flight", "Volée de rampe"},
    {17, "IfcRailing", "Railing", "Garde-corps, Rambarde, Main courante"},
    // Structural elements.
    {-2, "Structural Domain", "Structural elements", "Éléments de structure"},
    {21, "IfcColumn", "Column", "Colonne, Pilier, Poteau, Pieux"},
    {22, "IfcBeam", "Beam", "Poutre, Linteau, Solive"},
    {23, "IfcMember", "Member", "Membrure, Barre, Entretoise"},
    {24, "IfcFooting", "Footing", "Semelle, Fondation"},
    {25, "IfcPile", "Pile", "Pieu"},
    {26, "IfcTendon", "Tendon", "Câble de précontrainte"},
    {27, "IfcTendonAnchor", "Tendon anchor", "Ancrage de câble"},
    {28, "IfcReinforcingBar", "Reinforcing bar", "Armature, Barre d'acier"},
    {29, "IfcReinforcingMesh", "Reinforcing mesh", "Treillis soudé"},
    {30, "IfcFastener", "Fastener", "Fixation, Boulon, Cheville"},
    // Electrical domain.
    {-3, "Electrical Domain", "Electrical Domain", "Domaine électrique"},
    {31, "IfcCableCarrierFitting", "Cable carrier fitting", "Raccord de chemin de câbles"},
    {32, "IfcCableCarrierSegment", "Cable carrier segment", "Chemin de câbles, Goulotte"},
    {33, "IfcCableSegment", "Cable segment", "Câble électrique"},
    {34, "IfcElectricAppliance", "Electric appliance", "Appareil électrique"},
    {35, "IfcElectricDistributionPoint", "Electric distribution point", "Tableau électrique"},
    {36, "IfcElectricFlowStorageDevice", "Electric flow storage device", "Batterie, Accumulateur"},
    {37, "IfcElectricGenerator", "Electric generator", "Groupe électrogène"},
    {38, "IfcElectricHeater", "Electric heater", "Radiateur électrique"},
    {39, "IfcElectricMotor", "Electric motor", "Moteur électrique"},
    {40, "IfcElectricTimeControl", "Electric time control", "Minuterie, Programmateur"},
    {41, "IfcElectricalCircuit", "Electrical circuit", "Circuit électrique"},
    {42, "IfcJunctionBox", "Junction box", "Boîte de dérivation"},
    {43, "IfcLamp", "Lamp", "Lampe, Ampoule"},
    {44, "IfcLightFixture", "Light fixture", "Luminaire, Plafonnier, Applique"},
    {45, "IfcOutlet", "Outlet", "Prise de courant"},
    {46, "IfcProtectiveDevice", "Protective device", "Disjoncteur, Fusible"},
    {47, "IfcSwitchingDevice", "Switching device", "Interrupteur, Commutateur"},
    {48, "IfcTransformer", "Transformer", "Transformateur"},
    // Plumbing and fire domain.
    {-4, "Plumbing and Fire Domain", "Plumbing and Fire Domain", "Plomberie et sécurité incendie"},
    {51, "IfcFireSuppressionTerminal", "Fire suppression terminal", "Sprinkler, Robinet d'incendie"},
    {52, "IfcSanitaryTerminal", "Sanitary terminal", "Lavabo, Évier, WC, Baignoire, Douche"},
    {53, "IfcWasteTerminal", "Waste terminal", "Siphon, Bonde, Avaloir"},
    // HVAC domain.
    {-5, "HVAC Domain", "HVAC Domain", "Chauffage, ventilation, climatisation"},
    {56, "IfcAirTerminalBox", "Air terminal box", "Boîte terminale d'air"},
    {57, "IfcAirTerminal", "Air terminal", "Bouche d'air, Grille, Diffuseur"},
    {58, "IfcBoiler", "Boiler", "Chaudière"},
    {59, "IfcChiller", "Chiller", "Groupe froid"},
    {60, "IfcCoil", "Coil", "Batterie chaude ou froide"},
    {61, "IfcCompressor", "Compressor", "Compresseur"},
    {62, "IfcCondenser", "Condenser", "Condenseur"},
    {63, "IfcCooledBeam", "Cooled beam", "Poutre froide"},
    {64, "IfcCoolingTower", "Cooling tower", "Tour de refroidissement"},
    {65, "IfcDuctFitting", "Duct fitting", "Raccord de gaine"},
    {66, "IfcDuctSegment", "Duct segment", "Gaine, Conduit d'air"},
    {67, "IfcDuctSilencer", "Duct silencer", "Silencieux de gaine"},
    {68, "IfcEvaporativeCooler", "Evaporative cooler", "Refroidisseur adiabatique"},
    {69, "IfcEvaporator", "Evaporator", "Évaporateur"},
    {70, "IfcFan", "Fan", "Ventilateur, Extracteur"},
    {71, "IfcFilter", "Filter", "Filtre"},
    {72, "IfcFlowMeter", "Flow meter", "Compteur, Débitmètre"},
    {73, "IfcGasTerminal", "Gas terminal", "Brûleur, Terminal gaz"},
    {74, "IfcHeatExchanger", "Heat exchanger", "Échangeur de chaleur"},
    {75, "IfcHumidifier", "Humidifier", "Humidificateur"},
    {76, "IfcPipeFitting", "Pipe fitting", "Raccord de tuyauterie"},
    {77, "IfcPipeSegment", "Pipe segment", "Tuyau, Canalisation"},
    {78, "IfcPump", "Pump", "Pompe, Circulateur"},
    {79, "IfcSpaceHeater", "Space heater", "Radiateur, Convecteur"},
    {80, "IfcTank", "Tank", "Réservoir, Cuve, Ballon"},
    {81, "IfcTubeBundle", "Tube bundle", "Faisceau de tubes"},
    {82, "IfcValve", "Valve", "Vanne, Robinet, Clapet"},
    {83, "IfcVibrationIsolator", "Vibration isolator", "Plot antivibratile"},
    // Terrain and vegetation.
    {-6, "Terrain & Vegetation", "Terrain & Vegetation", "Terrain et végétation"},
    {85, "IfcGeographicElement", "Geographic element", "Élément géographique, Terrain"},
    {86, "BoaGroundCover", "Ground cover", "Couvre-sol, Pelouse, Gazon"},
    {87, "BoaGrove", "Grove", "Bosquet, Bois"},
    {88, "BoaDeciduousTree", "Deciduous tree", "Arbre à feuilles caduques"},
    {89, "BoaEvergreenTree", "Evergreen tree", "Arbre à feuilles persistantes, Conifère"},
    {90, "BoaDeciduousShrub", "Deciduous shrub", "Arbuste à feuilles caduques"},
    {91, "BoaEvergreenShrub", "Evergreen shrub", "Arbuste à feuilles persistantes"},
    {92, "BoaVerticalGreeningSystem", "Vertical greening system", "Mur végétal"},
    {93, "BoaFlowerBed", "Flower bed", "Massif, Parterre de fleurs"},
    {94, "BoaGardenPath", "Garden path", "Allée, Chemin de jardin"},
    // Furnishing elements.
    {-7, "Furniture & Builtin Element", "Furnishing Element", "Mobilier et agencements"},
    {101, "IfcFurnishingElement", "Common furniture", "Mobilier courant"},
    {102, "IfcFurnishingElement", "Chair", "Chaise, Fauteuil, Siège"},
    {103, "IfcFurnishingElement", "Desk", "Bureau"},
    {104, "IfcFurnishingElement", "File cabinet", "Classeur, Caisson"},
    {105, "IfcFurnishingElement", "Table", "Table"},
    {106, "IfcFurnishingElement", "Shelf", "Étagère, Rayonnage"},
    {107, "IfcFurnishingElement", "Storage", "Rangement, Armoire"},
    {108, "IfcFurnishingElement", "Bed", "Lit"},
    {109, "IfcFurnishingElement", "Dressing", "Penderie, Dressing"},
    {110, "IfcFurnishingElement", "Sofa", "Canapé, Banquette"},
    {111, "IfcFurnishingElement", "Builtin furniture", "Mobilier intégré"},
    {112, "IfcFurnishingElement", "Builtin table", "Table intégrée"},
    {113, "IfcFurnishingElement", "Builtin shelf", "Étagère intégrée"},
    {114, "IfcFurnishingElement", "Builtin storage", "Placard, Rangement intégré"},
    {115, "IfcFurnishingElement", "Builtin desk", "Bureau intégré"},
    {116, "IfcFurnishingElement", "Builtin worktop", "Plan de travail"},
    {117, "IfcFurnishingElement", "Partition", "Paroi mobile, Séparation"},
    // Spatial elements.
    {-8, "Spatial Element", "Spatial elements", "Éléments spatiaux"},
    {120, "IfcSite", "Site", "Site, Parcelle"},
    {121, "IfcBuilding", "Building", "Bâtiment"},
    {122, "IfcBuildingStorey", "Building storey", "Étage, Niveau"},
    {123, "IfcSpace", "Space", "Espace, Pièce, Local"},
    // Miscellaneous.
    {-9, "Miscellaneous", "Miscellaneous elements", "Éléments divers"},
    {125, "IfcProxy", "Undefined element (no classification)", "Élément indéfini (sans classification)"},
    {126, "IfcZone", "Building zone, group of spaces", "Zone, groupe d'espaces"},
};

// A run of consecutive rows that starts with the category's own row. Each run begins where the one
// before it ends: 1 + 18 = 19, 19 + 11 = 30, and so on to 116 + 3 = 119, the size of the table.
// Category i is the one whose row carries the number -1 - i.
struct Category {
    int firstRow, rows;
    bool shown;
};
// The flag only tells a menu what to offer. The electrical, plumbing and HVAC categories are not
// shown, yet their types still have names, descriptions and rows, so an object that already has
// such a type is described normally.
constexpr Category kCategories[kBuildingCategories] = {
    {1, 18, true}, {19, 11, true}, {30, 19, false}, {49, 4, false}, {53, 29, false},
    {82, 11, true}, {93, 18, true}, {111, 5, true}, {116, 3, true},
};

// The type-number column, and the descriptions in Mac Roman, made once.
struct Columns {
    // Kept as a plain array of numbers, apart from kRows, because BO2GetBuildingCategoryFirstType
    // hands out a pointer into it and its callers step through it one int32_t at a time.
    int32_t numbers[kBuildingTypeRows];
    std::string french[kBuildingTypeRows];
    Columns()
    {
        for (int r = 0; r < kBuildingTypeRows; ++r) {
            numbers[r] = kRows[r].number;
            // Only the French texts need converting. The IFC names and English descriptions are
            // pure ASCII, which reads the same in UTF-8 and Mac Roman, so they are handed out
            // straight from kRows.
            plat::Utf8ToMacRoman(kRows[r].french, french[r]);
        }
    }
};
const Columns& TheColumns()
{
    // Built on the first call and never changed afterwards, so the number pointers and French text
    // pointers taken from it stay valid while the program runs. Building it on demand also keeps
    // the text conversion out of program start-up.
    static const Columns columns;
    return columns;
}

// Old numbering -> current numbering.
constexpr int32_t kOldToNew[][2] = {
    {0, 0},     {-1, -1},  {-2, -2},  {-3, -8},  {-4, -9},  {10, 1},   {11, 3},   {12, 5},   {13, 6},
    {14, 10},   {15, 11},  {16, 21},  {17, 9},   {18, 22},  {19, 12},  {20, 13},  {21, 14},  {22, 15},
    {23, 16},   {24, 17},  {25, 7},   {26, 24},  {27, 23},  {28, 25},  {29, 8},   {80, 26},  {81, 27},
    {82, 28},   {83, 29},  {100, 120}, {101, 121}, {102, 122}, {103, 123}, {120, 125}, {121, -7},
};

}  // namespace

// Bytes 2 and 3 of this value in little-endian order are both 1. Those are the two bytes
// BO2GetBuildTypeFromBuildingTypeWithCatalog tests, so types stored along with it come back
// unchanged.
uint64_t BO2GetCurrentCatalogInfo() { return 0x01010101u; }
int32_t BO2GetDefaultBuildingType() { return 0; }
int BO2GetBuildingCategoriesCount() { return kBuildingCategories; }

int BO2GetBuildingCategoryTypesCount(int category)
{
    return category >= 0 && category < kBuildingCategories ? kCategories[category].rows : 0;
}

const int32_t* BO2GetBuildingCategoryFirstType(int category)
{
    if (category < 0 || category >= kBuildingCategories)
        return nullptr;
    // Read no further than BO2GetBuildingCategoryTypesCount entries from here. The column runs
    // straight on into the next category, so nothing in the data marks the end.
    return &TheColumns().numbers[kCategories[category].firstRow];
}

int BO2GetBuildingIndexForType(int32_t t)
{
    // Guards the table accesses of every lookup that goes through this function: within these
    // limits the result lies between 1 and 118, and the largest number, 126, gives 126 - 8 = 118,
    // the last row.
    if (t < -9 || t > 126 || t == 0)
        return 0;
    // Number -1 belongs to category 0, -2 to category 1 and so on: -3 gives index 2, whose first
    // row is 30, the electrical heading.
    if (t < 0)
        return kCategories[-1 - t].firstRow;
    // Each step covers a stretch in which number and row differ by a constant. The constant
    // changes where numbers are skipped or a category row comes in between: 17 is in row 18, 21 in
    // row 20, 31 in row 31, 56 in row 54, 101 in row 94 and 120 in row 112. The tests must stay in
    // rising order, as each relies on the earlier ones having failed. Numbers inside a gap are not
    // singled out: 18 gives row 19, the structural heading.
    if (t <= 20)
        return t + 1;
    if (t <= 30)
        return t - 1;
    if (t <= 50)
        return t;
    if (t <= 55)
        return t - 1;
    if (t <= 100)
        return t - 2;
    if (t <= 119)
        return t - 7;
    return t - 8;
}

int32_t BO2GetBuildingTypeForIndex(int row)
{
    // The way back from BO2GetBuildingIndexForType for numbers in the table. A row out of range
    // gives 0, the same answer as row 0, so the result alone does not tell the two apart.
    return row >= 0 && row < kBuildingTypeRows ? kRows[row].number : 0;
}

// The name does not identify a type: 101 to 117 all give IfcFurnishingElement. A category number
// gives the domain text, and a number out of range gives the name in row 0.
const char* BO2GetBuildingTypeName(int32_t type) { return kRows[BO2GetBuildingIndexForType(type)].ifc; }

// Looks for lower-case "fr" anywhere in the text: "fr-CA" gives 1, while "en-FR" gives 2 because
// the case differs. Null gives 2, so the result is never 0 and the choice is made only once.
int BO2LanguageForLocale(const char* first) { return first && std::strstr(first, "fr") ? 1 : 2; }

const char* BO2GetLocalizedBuildingTypeDescription(int32_t type)
{
    if (bim_o2_language == 0)
        bim_o2_language = BO2LanguageForLocale(plat::PreferredLanguage().c_str());
    const int row = BO2GetBuildingIndexForType(type);
    // Both branches give text that outlives the call, so callers may keep the pointer. It must not
    // be freed.
    return bim_o2_language == 1 ? TheColumns().french[row].c_str() : kRows[row].english;
}

// Type 6, the standard wall, is the only one. The type menus show it disabled on the strength of
// this answer.
int BO2IsBuildingTypeRepresentationNotAMesh(int32_t type) { return type == 6 ? 1 : 0; }

int BO2ShouldDisplayBuildingCategoryWithIndex(int category)
{
    return category >= 0 && category < kBuildingCategories && kCategories[category].shown ? 1 : 0;
}

// Apply this exactly once to a stored number. The two numberings overlap, so a second pass changes
// the type again: old 100 becomes 120, the site, and 120 read as an old number becomes 125.
int32_t BO2GetBuildTypeFromBuildingTypeWithCatalog(int32_t type, const uint8_t* catalog)
{
    if (catalog) {
        // An identifier whose third byte is not 1 gives the undefined type, since neither
        // numbering can be assumed for its numbers.
        if (catalog[2] != 1)
            return 0;
        if (catalog[3] == 1)
            return type;
        // A fourth byte of 0 is treated like a missing identifier and goes on to the table of old
        // numbers. Values other than 0 and 1 give the undefined type.
        if (catalog[3] != 0)
            return 0;
    }
    // The pairs follow no formula, so they are searched one by one: old 11 gives 3, the slab, and
    // old 121 gives -7, the furniture heading, although 121 is the building in the current
    // numbering.
    for (const auto& pair : kOldToNew)
        if (pair[0] == type)
            return pair[1];
    // An old number without a pair becomes undefined. It is not passed through, because the same
    // value may mean another type today.
    return 0;
}
