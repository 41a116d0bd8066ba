// Layer combinations: named, ordered lists of layer numbers that the user handles as one group. Each shows as a
// stack icon on the layer window's desk; it can be shown alone, its layers shown, hidden or collapsed together,
// and its list copied to the clipboard. The document keeps them in pCombinaison (index 0 first; a record's index
// is its place) and stores them in its "LYCB" chunk, which this module reads and writes: 64-byte big-endian
// records each followed by its layer numbers, or the older 52-byte records; the Windows version's documents hold
// the same chunk little-endian with 52-, 56- or 64-byte records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/layer.h"

// State bits of a combination.
enum : uint8_t {
    COMBI_ICONHIDDEN = 0x01,  // the stack icon is not drawn on the desk
    COMBI_COLLAPSED = 0x02,   // every existing layer of the list is folded into the stack (LAYER_ICONHIDDEN)
    COMBI_SHOWN = 0x04,       // at least one existing layer of the list is visible
};

struct COMBINAISON {
    char name[40] = {};                // NUL-terminated, as written (UTF-8 cut between letters); older ones Mac Roman
    int scope = LAYERACTION_GROUP;     // the command scope taken when the combination is shown (505, 506, 507)
    std::vector<int> layers;           // layer numbers in the user's order
    int16_t iconY = 0, iconX = 0;      // stack icon, relative to the stack origin of the layer window
    uint8_t state = COMBI_COLLAPSED;
    uint8_t ifcType = 0;               // building type of the group (0 undefined)
};

extern std::vector<COMBINAISON> pCombinaison;

// A new record: no name, no layer, scope 505, icon at (0, 0), collapsed, no building type.
COMBINAISON Combinaison_New();
// Appends a copy; its index.
int Combinaison_Add(const COMBINAISON& combination);
// Deletes combination n and invalidates its stack icon; an index outside the array beeps twice and answers 0.
int Combinaison_Delete(int n);
void Combinaison_AllDelete();
// Appends the numbers of `list` that the record does not hold yet, in their order. 1 when the record had no
// list and took the caller's whole, else 0.
int Combinaison_MergeLayerList(COMBINAISON* combination, const std::vector<int>& list);
bool Combinaison_IsLayerInCombinaison(int number, const COMBINAISON* combination);
// The index of a record of pCombinaison, -1 when the pointer is none of them.
int Combinaison_GetCombinaisonID(const COMBINAISON* combination);
// The name as written (an older document's read as Mac Roman), and a name stored as written, cut between letters.
std::string Combinaison_NameUtf8(const COMBINAISON& c);
void Combinaison_SetNameUtf8(COMBINAISON* c, const std::string& utf8);
// Makes the name unique among the combinations with "_1", "_2" ... (kept when all 9998 are taken).
void Combinaison_DeAliasName(char name[40]);
// Drops the numbers of layers that no longer exist; a combination left empty is deleted (0), else 1.
bool Combinaison_Check(int n);
void Combinaison_CheckAll();
// Shows combination n: exclusively, every other user layer is hidden and its first layer becomes current.
void Combinaison_Show(int n, bool exclusive);
// Shows or hides every layer of combination n; a hidden current layer hands over to layer 0. The drawing window
// is not redrawn.
void Combinaison_SetStackVisibility(int n, bool visible);
bool Combinaison_AreAllLayersHidden(const COMBINAISON* combination);
bool Combinaison_AreAllLayersUnselected(const COMBINAISON* combination);
// The clipboard text of a combination (UTF-8): its name, CR, then "%03i - name" and CR for each layer, its name as
// written, by number, or by name while the layer list is in alphabetical order. Every listed layer must exist.
std::string Combinaison_NamesText(const COMBINAISON* combination);
void Combinaison_CopyNamesToScrap(const COMBINAISON* combination);
// Adds one layer number at a 0-based position (-1: at the end); the number's position in the list. A null
// record beeps and answers 0.
int Combinaison_AddLayer(COMBINAISON* combination, int number, int position);
// What the undo journal keeps of a layer it is about to delete: the combinations that hold it, in the stored form
// (empty when none does).
std::vector<uint8_t> Combinaison_LayerMemberships(int number);
// A layer made again by undo or redo rejoins the combinations of `memberships`: a combination still there (found by
// its name) takes it back in front of the first layer that followed it in the recorded list and is still held; one
// that is gone is made again, with the layers of its recorded list that exist.
void Combinaison_RejoinLayer(int number, const std::vector<uint8_t>& memberships);
// Sorts records first..last of the array by name; a layer list by number or by layer name.
void Combinaison_QuickSortCombin(std::vector<COMBINAISON>& array, int first, int last);
void Combinaison_QuickSortLayerList(std::vector<int>& list, int first, int last, bool byNumber);
int Combinaison_CompareSortLayerList(int a, int b, bool byNumber);
// The title of the Layers menu's submenu of combinations.
const char* Combinaison_MenuTitle();
// The submenu of the Layers menu that lists the combinations (kept as its last item, refilled as the menu opens);
// each item carries the code 'COMB' and the combination's index (property 'INDX').
namespace plat {
struct Menu;
}
void Combinaison_FillLayersMenu(plat::Menu* layersMenu);
// A combination chosen in that submenu: shown alone, the drawing redrawn. False for an index of none.
bool Combinaison_MenuShow(int index);
// Recomputes the collapsed and shown bits of every combination whose icon is shown, and invalidates the icons
// that changed.
void LAY_IconStackSynchronize();

// ---- The stored form.

// The "LYCB" payload of the combinations (big-endian 64-byte records, each followed by its layer numbers).
std::vector<uint8_t> Combinaison_ChunkPayload(const std::vector<COMBINAISON>& array);
// Reads a "LYCB" payload of 64-byte or older 52-byte records into `out`; false (out untouched) when the counts
// do not fit the payload or the first record's size is none of 0, 52 and 64.
bool Combinaison_ReadChunk(const uint8_t* payload, uint32_t length, std::vector<COMBINAISON>* out);
// The same chunk of the Windows version: little-endian, 52-, 56- or 64-byte records (the 64-byte ones carry their
// layer count big-endian). False when it does not fit; a first record of no known size gives no combination.
bool Combinaison_ReadWindowsChunk(const uint8_t* payload, uint32_t length, std::vector<COMBINAISON>* out);
