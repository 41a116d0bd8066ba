// Documents of the program's earlier Windows version: chunked like native documents, but every length, count and
// record is little-endian. They are read only; a document read this way is saved under a new name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "windowing/files.h"

constexpr uint32_t kNatifNTType = 0x574D444C;  // 'WMDL'

// 1 when the file's first four bytes are "VRKW" or "VRBU".
int NatifNT_Accept(const FSRef* file);
int NatifNT_AcceptPath(const std::string& path);
// Reads a Windows document into the current document; the file is opened read-only. 1 read; 0 failed (the
// status bar shows "ERROR EXIT (code)" and the model is cleared).
int NatifNT_FileLoad(const FSRef* file);
int NatifNT_LoadFromPath(const std::string& path);
// The same over the document's bytes; `code` receives the error code of a failure (0 on success).
int NatifNT_ReadDocument(const uint8_t* data, size_t size, int* code = nullptr);
