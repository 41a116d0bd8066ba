// Wavefront OBJ files: the export of the facets in scope with an optional MTL colour table, and the import of an
// OBJ file into the current layer with its bill of materials (the palette index given to each material name).
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"
#include "windowing/files.h"

// ---- Export.
// Runs the options dialog and writes the file (and its MTL file when asked). 1 when the OBJ file was written.
int OBJ_FileSave(const FSSPEC* spec);
// The export without its dialog: writeMtl also writes the colour table, swapAxes writes x, z, -y.
int OBJ_Export(const FSSPEC* spec, bool writeMtl, bool swapAxes);
// The name of the MTL file of an OBJ file's name (system encoding): cut at the last '.', then ".mtl".
void OBJ_MtlNameFromObjName(const char* objName, char* out, int size);

// ---- Import.
struct BILLMATERIAL {
    char name[256];
    int32_t iPaletteIndex;
};
struct BILLOFMATERIAL {
    int32_t count;
    BILLMATERIAL entries[1];  // count entries follow
};
extern BILLOFMATERIAL* pBillOfMaterial;

bool Txt_AcceptTrimble(const FSRef* ref);
// The import as Open runs it: the file read (OBJ_Import), then the recolouring dialog on its bill and the bill and
// the counts written to the notebook.
int Txt_ReadTrimble(const FSRef* ref);
// What an import counted: lines found against items made (`faces`: the facets the face lines made, of
// `faceLines` read).
struct OBJIMPORTCOUNTS {
    int vertices = 0, verticesRead = 0, faces = 0, faceLines = 0;
    int objects = 0, addedObjects = 0, anonymousObjects = 0, openedObjects = 0;
    // Vertex lines refused (a coordinate not a finite number within the model's range), and the face lines left
    // out because they use one.
    int refusedVertices = 0, facesLeftOut = 0;
};
// The import of the file into the current layer, without any dialog of its own: the bill of materials it made is
// left in pBillOfMaterial (null when the file has no "use" line) for the caller to show and release. 1 when read.
int OBJ_Import(const FSRef* ref, OBJIMPORTCOUNTS* counts);
// Fills the bill from every "usemtl" line of the text [begin, end), whose lines end at null bytes.
void OBJ_IniBillOfMaterial(const char* begin, const char* end, BILLOFMATERIAL* bill);
// The bill in the notebook, a line per material: the first kReportedMaterials, then one line for the rest.
constexpr int kReportedMaterials = 200;
void OBJ_WriteBillOfMaterialToNoteBook(const BILLOFMATERIAL* bill);
// The size in bytes of a bill with room for n entries.
int OBJ_BillSize(int n);

// ---- The recolouring dialog of an import's materials (the imported layer is the first user layer).
// 1 after OK (the bill holds the chosen indices), 0 after Cancel (layer and bill as the import left them).
int OBJ_MaterialRecolorize(BILLOFMATERIAL* bill);
// Its two actions, on the selected bill entries: give them a new palette index, or their import index back.
// `original` holds the import's indices, `chosen` the index of each of its entries as chosen so far (what OK gives
// the bill), `importColours` the colours of the imported layer's facets as the import left them.
void OBJ_RecolorMaterials(const BILLOFMATERIAL* original, std::vector<int32_t>& chosen,
                          const std::vector<int32_t>& importColours, LAYER* imported, const int* rows, int nbRows,
                          int newIndex);
void OBJ_RestoreMaterials(const BILLOFMATERIAL* original, std::vector<int32_t>& chosen,
                          const std::vector<int32_t>& importColours, LAYER* imported, const int* rows, int nbRows);
