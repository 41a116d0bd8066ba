// The document preview: a JPEG picture of the drawing window and the name of the operator who saved, kept beside
// the document's data as two small records (type 'JPEG' id 128 named "Prew", type 'OPER' id 128 named "Oper").
//
// They are stored in extended attributes of the file ("user.vornik.rsrc.TYPE.ID") where the file system has them,
// else in a sidecar file ".NAME.vkrsrc" in the document's folder. Documents stay readable without them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/files.h"

// A JPEG picture prepared for the next save (a heap block), used once and released by Natif_AddPreview.
extern uint8_t* pFlatPreviewImage;

// Stores the preview (flag 1) and the operator's name (flag not 0). Removes an older 'PICT' 128 and 'JPEG' 128
// first. 1 when the records were updated, 0 when there was no picture or they could not be stored.
int Natif_AddPreview(const FSRef* file, uint8_t previewFlag, uint8_t operatorFlag);
int Natif_AddPreviewToPath(const std::string& path, uint8_t previewFlag, uint8_t operatorFlag);

// The records kept for a file. False when there is no such record.
bool Natif_GetResource(const std::string& path, uint32_t type, int16_t id, std::string* name,
                       std::vector<uint8_t>* data);
bool Natif_PutResource(const std::string& path, uint32_t type, int16_t id, const std::string& name,
                       const std::vector<uint8_t>& data);
bool Natif_RemoveResource(const std::string& path, uint32_t type, int16_t id);
// Deletes a document file with what is kept beside it for it (its records' sidecar, its codes' sidecar). 1 when the
// file is gone.
int Natif_DeleteWithSidecars(const std::string& path);

// Fault injection for tests: extended attributes are taken as refused, so the sidecar is used.
extern bool bPreviewRefuseXattr;
