// The document's saved points of view, the current point of view's changes by groups of fields, and the four
// static cameras.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewpoints/pov.h"

class DOCSINK;
struct HELDCHUNK;

// A saved point of view: the live record, its stored image (the fields the live record does not hold travel in
// it unchanged) and its layer entries (layer number in bits 0-27, X-ray state in bit 31).
struct POVENTRY {
    POV pov;
    std::array<uint8_t, 388> stored{};
    std::vector<uint32_t> layers;
};

extern std::vector<POVENTRY> pPov;  // the document's points of view
using STOREDSCENE = std::array<uint8_t, 1068>;  // a display-engine scene record in its stored form
// The scene record of each saved point of view (same index, same count as pPov), in stored form.
extern std::vector<STOREDSCENE> pTvScene;
struct TvScene;
// Applies a change to the live display scene and to every scene kept with the points of view (each read from its
// stored form, changed and stored again; one that does not read is left as it is).
void PovArray_ChangeScenes(const std::function<void(TvScene*)>& change);
inline int32_t iNbPov() { return int32_t(pPov.size()); }
// The current entry of the point-of-view menus, the one last chosen in a menu, a combo or the list window: its
// 0-based position among the entries of the combos (the folders, then the points of view in no folder), the
// folder's entry for a point of view chosen from a folder; -1 for none (a static camera, or nothing chosen yet).
extern int32_t iNumCurPov;

// The static cameras 1 to 4: HYPERPOV blocks in stored order (version, POV, scene, layer entries); empty: none.
extern std::array<std::vector<uint8_t>, 4> StaticCam;

// Groups of Pov_Update (the bits of iPovShowFlag).
enum : int32_t {
    POVGROUP_CAMERA = 1,
    POVGROUP_LAYERS = 2,
    POVGROUP_DISPLAY = 4,
    POVGROUP_LIGHTS = 8,
    POVGROUP_WINDOW = 16,
    POVGROUP_DATA = 32,
};

// Copies the groups of q into p. Into the current point of view the layers group shows the layers of `layers`
// (entries without flag bits) and makes the first one found current.
void Pov_Update(POV* p, const POV& q, const std::vector<uint32_t>* layers, int32_t groups);
// Makes q current with the groups of iPovShowFlag and sets the view up for it.
void Pov_ChangeCur(const POV& q, const std::vector<uint32_t>* layers);
// Refreshes the interface after a change of point of view: the render-type and scale combos, the object manager
// and the toolbars.
void Pov_UpdateInterfaceWithPOV(const POV& pov);
// Makes saved point of view `index` current: layer X-ray states, show mask 127, Pov_ChangeCur, the back-end it
// records. False for an index outside the array.
bool Pov_MakeSavedCurrent(int index);
// Shows a HYPERPOV block (stored order); false when it is too short to hold one.
bool Pov_ShowHyperPOV(const std::vector<uint8_t>& block);

// Names of saved points of view: the name as written (UTF-8) in the 40 bytes of the record, cut between letters;
// an older document's name reads as Mac Roman. The view kind's name (empty for kinds without one) prefixes a name
// that does not begin with it, as "%s-%s".
constexpr size_t kPovNameSize = 40;
std::string Pov_NameUtf8(const POV& pov);
void Pov_SetNameUtf8(POV* pov, const std::string& utf8);
void Pov_SetNamePrefixWithView(char name[40]);
// The first "%s-%s#%i" (view name, base, 1 to 9999) that no entry of `povs` carries (with none, number 1);
// 0, the output untouched, when all are taken.
int Pov_BuildName(const char* base, char out[40], const std::vector<POVENTRY>* povs);
// Makes the name unique among the entries other than `self` with a "_%i" suffix; it stays when none is free.
void Pov_DeAliasName(char name[40], const std::vector<POVENTRY>& povs, int self);
// 1 unless the current render type is 0, 10 or 11: the view can be given as 2D vectors.
int Pov_CanVectorial();

// Appends a copy of the current point of view filled with the state of the current view (Pov_MakeHyperPov), and
// a copy of the live scene record; answers the new entry's index.
int Pov_AddCurrent(bool presentation);
// Gives an entry the state of the current view: the visible layers (current first, X-ray ones marked), the layer
// scope, the view kind, the grid, the 2D back-end in force and the presentation mark.
void Pov_MakeHyperPov(POVENTRY& e, bool presentation);
// The live scene record in stored form.
STOREDSCENE Pov_CurrentStoredScene();
// Removes entry `index` and its scene record, and its name from the first folder listing it; false (with a beep)
// for an index outside the array.
bool Pov_Delete(int index);
// Moves entry `from` to position `to` with its scene record; the other entries keep their order.
void Pov_Move(int from, int to);
// Entry `index` takes the current view (name and presentation mark kept) and the live scene record.
void Pov_ReplaceWithCurrent(int index);
// A HYPERPOV block (stored order) of the current view named `name`; empty when no layer is shown.
std::vector<uint8_t> Pov_MakeHyperPOVfromCurrentPOV(const char* name);
// A HYPERPOV block (stored order) of a saved point of view and its scene record, with one zero word after its
// layer entries.
std::vector<uint8_t> Pov_MakeHyperPOVfromSaved(const POVENTRY& e, const STOREDSCENE& scene);
// Keeps one scene record per saved point of view: missing ones are the live scene, extra ones dropped.
void Pov_MatchScenes();

void Pov_AllDelete();
// The points of view, their folders and the static cameras of the document all released.
void Pov_ResetDocument();
void Pov_DeleteStaticCameras();
int Pov_CountStaticCameras();
// The name a static camera shows (its point of view's name); empty when it does not exist.
std::array<char, 40> Pov_StaticCameraName(int number);

// A saved point of view in its stored form followed by its layer entries (big-endian); the list and data words
// are those it was read with when `keepReferences`, else 0.
void Pov_AppendStored(const POVENTRY& e, std::vector<uint8_t>& out, bool keepReferences);
// n stored points of view with their layer entries from data + *at, appended to `out` with *at moved past them;
// false (nothing appended) when the bytes end inside one.
bool Pov_ReadStoredEntries(const uint8_t* data, size_t size, uint32_t n, size_t* at, std::vector<POVENTRY>& out);

// The document's chunks of points of view, folders and static cameras: taken out of the chunks the reader held
// (each present chunk replaces what the document had), and written back in their stored form.
void Pov_TakeDocumentChunks(std::vector<HELDCHUNK>& held);
bool Pov_IsDocumentChunk(uint32_t tag);
bool Pov_WriteDocumentChunk(DOCSINK& out, uint32_t tag);
