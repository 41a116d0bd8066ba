// Cut, copy and paste through the clipboard: layer blocs under the private flavour 'LBlk' and the node text
// under 'TEXT'; the layer-mapping dialog of a paste of several layers and the destination dialog of the
// duplicate command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/bloc.h"

constexpr uint32_t kFlavourBloc = 0x4C426C6B;  // 'LBlk'
constexpr uint32_t kFlavourText = 0x54455854;  // 'TEXT'

extern uint32_t* pBlocToLayerMulti;
extern int16_t iHowToDuplicate;
extern uint8_t bLoopFunc;

void Edition_Cut();
void Edition_Copy();
void Edition_Paste(uint8_t quiet);
void Edition_PasteOnSel();
void Edition_PasteInAllLayers();
void Edition_CopyXYZ();
void Edition_PasteXYZ();

// The layer-mapping dialog for a bloc of several sections; the map (heap block) or null when cancelled.
uint32_t* PasteMulti_DialogMain(const int32_t* bloc);
// The source and target texts of one map entry, as the dialog's rows show them (UTF-8, layer names as written).
void PasteMulti_MakeStr2(uint32_t entry, std::string* source, std::string* target);
// The destination dialog of the duplicate command: a single-target map, null for the selection's own layers,
// or a map of one entry 0 when cancelled. repeat receives 1 when the tool repeats.
uint32_t* Duplicate_DialogMain(uint8_t* repeat);

// The node text of a layer ('TEXT' flavour): one line per node, a final zero byte.
bool Edition_NodeText(const LAYER* layer, std::vector<uint8_t>& out);
// Adds the nodes and links of a node text to the layer; false (nothing changed) when the text holds a byte
// outside the accepted set.
bool Edition_ReadNodeText(LAYER* layer, const uint8_t* text, size_t size);
