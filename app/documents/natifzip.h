// Compressed native documents: the chunk-compressed form (autosaves) and the whole-document form.
//
// Both begin with a 32-bit big-endian total length and a first chunk tagged "VRYZ" (older "VRKZ") holding the
// DOCHEADER. The whole-document form is a REVL chunk of revision 20 that runs to the end of the file: the plain
// document's length U and the zlib stream's length S (both little-endian), then the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "documents/chunkio.h"
#include "windowing/files.h"

constexpr uint32_t kSuperZipFrameSize = 70;  // a whole-document file is 70 + S bytes

// The most a compressed document may hold once inflated (the whole document, or the compressed chunks of the
// chunk-compressed form added up). A document that claims more is refused with a message before anything is
// inflated, and a save that would make one fails with the same message, so that no file is written that could not
// be opened again.
constexpr uint64_t kNatifMaxPlainSize = uint64_t(256) << 20;

// ---- The document commands' entry points.
int Natif_ZipAccept(const FSRef* file);
// flag != 0: the chunk-compressed form (autosave); 0: the whole-document form through Natif_FileSuperZipSave.
int Natif_FileZipSave(const FSSPEC* target, void* unused, uint8_t flag);
int Natif_FileSuperZipSave(const FSSPEC* target, void* unused, int flag);
// 1 read (see bNatifLoadIncomplete), 0 failed.
int Natif_FileZipLoad(const FSRef* file);

// 1 when the file is a compressed document: "VRKZ" or "VRYZ" at offset 4.
int Natif_ZipAcceptBytes(const uint8_t* data, size_t size);
int Natif_ZipAcceptPath(const std::string& path);

// The chunk-compressed form of the document (flag != 0 of the save), written to a sink.
int Natif_WriteZipDocument(DOCSINK& out);
// The whole-document form: the frame, then the plain document that `plain` writes, deflated as it is written; 0
// when a write fails or the document would be more than kNatifMaxPlainSize (with its message).
int Natif_WriteSuperZipFrame(DOCSINK& out, const std::function<bool(DOCSINK&)>& plain);

// Saves: flag != 0 the chunk-compressed form, 0 the whole-document form. Written beside the target and renamed
// over it only when complete.
int Natif_FileZipSaveToPath(const std::string& path, int flag);

// The verdict on a compressed document's bytes (NatifFraming, natif.h): its length prefix, its chunks, and for the
// whole-document form the plain document its body expands to.
enum class NatifFraming;
NatifFraming Natif_ZipFraming(const uint8_t* data, size_t size);

// Reads a compressed document of either form from its bytes. 1 read (see bNatifLoadIncomplete), 0 failed.
int Natif_ReadZipDocument(const uint8_t* data, size_t size);
// The same from a file: 1 read, 0 failed, -1 refused as too large to open once the user was told so.
int Natif_FileZipLoadFromPath(const std::string& path);
