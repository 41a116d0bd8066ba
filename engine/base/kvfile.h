// The engine's small file layer: descriptors of files and folders placed relative to the application's folder or
// to another descriptor, and a reader and writer of a file's data through a 64 KB buffer.
#pragma once

#include <cstdint>

#include "base/kvapi.h"

enum { KV_PATH_MAX = 1024 };

// Kind of a file: creator and type codes (kept in the file's extended attributes) and a lower-case extension.
struct KV_API KvFileType {
  uint32_t creator = 0;
  uint32_t type = 0;
  char extension[8] = {0};
};

enum KvFileBase {
  KV_BASE_EXECUTABLE = 1,  // the program itself
  KV_BASE_BUNDLE = 2,      // the folder that holds the program and its bundle
  KV_BASE_RESOURCES = 3,   // the bundle's resources folder
};

class KV_API KvFileDesc {
 public:
  KvFileDesc() : _Path{0}, _Connected(0) {}

  static void SetDescFromPathBase(KvFileDesc& desc, int base);
  static bool SetDescFromPosixPath(KvFileDesc& desc, const char* path);
  static bool SetPosixPathFromDesc(char* buffer, uint32_t size, const KvFileDesc& desc);
  // Fills the descriptor from a "file://" URL.
  static bool SetCFURLFromDesc(const char* url, KvFileDesc& desc);

  int ConnectTo(int base);
  int ConnectTo(int base, const char* name);
  int ConnectTo(int base, const char* name1, const char* name2);
  int ConnectTo(const KvFileDesc& other, const char* name);
  int ConnectToParent(const KvFileDesc& other);
  void Deconnect() { _Connected = 0; }
  int IsConnected() const { return _Connected; }

  bool GetPath(char* buffer, uint32_t size) const;
  bool GetFileName(char* buffer, uint32_t size) const;
  bool GetExtension(char* buffer, uint32_t size) const;

  int ConstructFile(const KvFileDesc& parent, const uint16_t* name, uint32_t length);
  int ConstructFile(const KvFileDesc& parent, const char* name);
  int ConstructDirectory(const KvFileDesc& parent, const uint16_t* name, uint32_t length);
  int ConstructDirectory(const KvFileDesc& parent, const char* name);
  bool Destroy();

  bool operator==(const KvFileDesc& other) const;
  bool operator!=(const KvFileDesc& other) const { return !(*this == other); }

  char _Path[KV_PATH_MAX + 1];  // the file-system reference: an absolute path of an existing file or folder
  int32_t _Connected;
};

class KV_API KvFileIO {
 public:
  enum { BUFFER = 65536, MODE_READ = 1, MODE_WRITE = 2, MODE_WRITE_ALT = 4 };

  KvFileIO();
  ~KvFileIO() { Destroy(); }
  KvFileIO(const KvFileIO&) = delete;
  KvFileIO& operator=(const KvFileIO&) = delete;

  bool Construct(const KvFileDesc& desc, uint32_t mode);
  bool Construct(const KvFileDesc& desc, uint32_t mode, const KvFileType& type);
  int Destroy();
  int ReadBuffer();
  bool GetByteFromBuffer(unsigned char& byte);
  uint32_t GetBufferFromBuffer(void* destination, uint32_t& count);
  int32_t PutBuffer(const void* source, uint32_t length);
  bool FlushBuffer();
  int32_t GetFileRemainingSize() const;
  bool CanWrite() const { return _Open && (_Mode & (MODE_WRITE | MODE_WRITE_ALT)); }

  static void ReplaceColonWithSlash(char* text);
  static bool SetFileType(const KvFileDesc& desc, const KvFileType& type);
  static bool IsFileOfType(const KvFileDesc& desc, const KvFileType& type);

  int32_t _Open;
  int32_t _Fork;  // descriptor of the open file, 0 when closed
  unsigned char _Buffer[BUFFER];
  int32_t _Loaded;
  int32_t _Index;
  int32_t _Size;
  int32_t _Position;
  uint32_t _Mode;
  int64_t _Mark;  // the file's own offset
};

extern "C" {
TAVREL_API int32_t KvFileIO_GetInternal(KvFileIO* io);
TAVREL_API int32_t KvFileIO_IsEndOfFile(KvFileIO* io);
TAVREL_API int32_t KvFileIO_GetCursor(KvFileIO* io);
TAVREL_API int32_t KvFileIO_PutBuffer(KvFileIO* io, const void* source, int32_t length);
TAVREL_API int32_t KvFileIO_GetBuffer(KvFileIO* io, void* destination, int32_t length);
TAVREL_API int32_t KvFileIO_SetCursor(KvFileIO* io, int32_t offset);
TAVREL_API int32_t KvFileIO_GetSize(KvFileIO* io);
}
