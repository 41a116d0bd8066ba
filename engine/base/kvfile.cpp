/*
 * Provides file descriptors, which hold resolved absolute paths, and buffered reading and writing
 * on top of them. The connecting functions compose a path and hand it to SetDescFromPosixPath,
 * which stores it only if the item exists. A KvFileIO opens such a path and has one buffer for
 * both directions: _Loaded above 0 marks bytes read, and _Index counts the bytes taken or waiting
 * to be written. Transfers happen at _Mark, not at the system's file offset. Waiting bytes reach
 * the file through FlushBuffer, which Destroy calls on a writable file before closing it.
 */
#include "base/kvfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Files are recognised by this attribute, so a changed name would lose the types already stored.
// Linux lets ordinary programs set attributes in the user namespace.
static const char kTypeAttribute[] = "user.vornik.filetype";

static void CopyText(char* buffer, uint32_t size, const char* text) {
  if (!size) return;
  size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

// The program, the folder that holds it with its bundle, and the bundle's resources folder.
static std::string BasePath(int base) {
  char exe[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", exe, PATH_MAX);
  if (n <= 0) return std::string();
  // readlink adds no terminator; the array has one byte more than the call may fill.
  exe[n] = 0;
  std::string path(exe);
  if (base == KV_BASE_EXECUTABLE) return path;
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  // A program directly in the root leaves an empty folder name: "/view" must give "/".
  if (folder.empty()) folder.assign(1, '/');
  if (base == KV_BASE_BUNDLE) return folder;
  if (base == KV_BASE_RESOURCES) return folder == "/" ? "/resources" : folder + "/resources";
  return std::string();
}

static void AddSeparator(std::string& path) {
  if (path.empty() || path.back() != '/') path += '/';
}

static std::string CutAfterLastSlash(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// On failure the descriptor keeps its earlier path; only _Connected drops to 0.
static int FromPath(KvFileDesc& desc, const std::string& path) {
  int ok = KvFileDesc::SetDescFromPosixPath(desc, path.c_str()) ? 1 : 0;
  desc._Connected = ok;
  return ok;
}

static std::string Utf16ToUtf8(const uint16_t* name, uint32_t length) {
  std::string out;
  for (uint32_t i = 0; i < length && i < KV_PATH_MAX; ++i) {
    uint32_t c = name[i];
    // A high surrogate joins with the low one after it: d83d de00 becomes 1f600, written below as
    // the four bytes f0 9f 98 80. The extra step of i skips the second unit.
    if (c >= 0xd800 && c < 0xdc00 && i + 1 < length && name[i + 1] >= 0xdc00 && name[i + 1] < 0xe000) {
      c = 0x10000 + ((c - 0xd800) << 10) + (name[i + 1] - 0xdc00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// A name that would leave its folder is refused.
static bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// ---- descriptors

void KvFileDesc::SetDescFromPathBase(KvFileDesc& desc, int base) {
  std::string path = BasePath(base);
  if (path.empty()) return;
  SetDescFromPosixPath(desc, path.c_str());
}

bool KvFileDesc::SetDescFromPosixPath(KvFileDesc& desc, const char* path) {
  if (!path || !*path || std::strlen(path) > KV_PATH_MAX) return false;
  char resolved[PATH_MAX + 1];
  // realpath needs the item to exist and follows symbolic links, so different spellings of one
  // item are stored alike. A false return leaves desc untouched.
  if (!realpath(path, resolved)) return false;
  // A trailing separator asks for a folder; realpath accepts it only for one.
  if (std::strlen(resolved) > KV_PATH_MAX) return false;
  // Resolving can lengthen a path, hence the second length test before this copy.
  std::strcpy(desc._Path, resolved);
  return true;
}

bool KvFileDesc::SetPosixPathFromDesc(char* buffer, uint32_t size, const KvFileDesc& desc) {
  if (!size) return false;
  buffer[0] = 0;
  if (!desc._Path[0] || std::strlen(desc._Path) >= size) return false;
  std::strcpy(buffer, desc._Path);
  return true;
}

bool KvFileDesc::SetCFURLFromDesc(const char* url, KvFileDesc& desc) {
  static const char kScheme[] = "file://";
  if (!url || std::strncmp(url, kScheme, sizeof kScheme - 1) != 0) return false;
  const char* p = url + sizeof kScheme - 1;
  // Steps over the nine letters of the host only, keeping the slash that starts the path. Any
  // other host fails the next test.
  if (std::strncmp(p, "localhost/", 10) == 0) p += 9;
  if (*p != '/') return false;
  std::string path;
  for (; *p; ++p) {
    // Both digits must be hexadecimal: %20 becomes a space, while an incomplete escape is copied
    // as it stands. p[2] is read only if p[1] is a digit, so the test does not run past the
    // terminator.
    if (*p == '%' && std::isxdigit(static_cast<unsigned char>(p[1])) && std::isxdigit(static_cast<unsigned char>(p[2]))) {
      char hex[3] = {p[1], p[2], 0};
      path += static_cast<char>(std::strtol(hex, nullptr, 16));
      p += 2;
    } else {
      path += *p;
    }
  }
  return SetDescFromPosixPath(desc, path.c_str());
}

int KvFileDesc::ConnectTo(int base) {
  SetDescFromPathBase(*this, base);
  _Connected = 1;
  return 1;
}

int KvFileDesc::ConnectTo(int base, const char* name) {
  std::string path = BasePath(base);
  // For a program at /opt/tv/view the executable base searches in /opt/tv/, while the bundle base,
  // being the folder itself, is cut to /opt/.
  if (base == KV_BASE_EXECUTABLE || base == KV_BASE_BUNDLE) path = CutAfterLastSlash(path);
  AddSeparator(path);
  path += name ? name : "";
  // This last separator makes the overload accept folders only; the one with two names adds none
  // and takes files too.
  AddSeparator(path);
  return FromPath(*this, path);
}

int KvFileDesc::ConnectTo(int base, const char* name1, const char* name2) {
  std::string path = BasePath(base);
  if (base == KV_BASE_EXECUTABLE || base == KV_BASE_BUNDLE) path = CutAfterLastSlash(path);
  AddSeparator(path);
  path += name1 ? name1 : "";
  AddSeparator(path);
  path += name2 ? name2 : "";
  return FromPath(*this, path);
}

int KvFileDesc::ConnectTo(const KvFileDesc& other, const char* name) {
  if (!other._Path[0]) {
    _Connected = 0;
    return 0;
  }
  std::string path(other._Path);
  AddSeparator(path);
  path += name ? name : "";
  return FromPath(*this, path);
}

int KvFileDesc::ConnectToParent(const KvFileDesc& other) {
  // Works on a copy, so a descriptor may be connected to its own parent. "/usr/lib" is cut to
  // "/usr/", and the root gives itself.
  std::string path(other._Path);
  if (path.empty()) return 0;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  path = CutAfterLastSlash(path);
  return FromPath(*this, path);
}

bool KvFileDesc::GetPath(char* buffer, uint32_t size) const { return SetPosixPathFromDesc(buffer, size, *this); }

bool KvFileDesc::GetFileName(char* buffer, uint32_t size) const {
  if (!size) return false;
  buffer[0] = 0;
  if (!_Path[0]) return false;
  const char* slash = std::strrchr(_Path, '/');
  if (slash) CopyText(buffer, size, slash + 1);
  return true;
}

bool KvFileDesc::GetExtension(char* buffer, uint32_t size) const {
  if (!size) return false;
  buffer[0] = 0;
  if (!_Path[0]) return false;
  const char* dot = std::strrchr(_Path, '.');
  if (dot) CopyText(buffer, size, dot + 1);
  return true;
}

// An entry that already exists is kept: the file is opened without truncation and a failing mkdir
// is ignored. desc receives the path if it resolves afterwards.
static int MakeEntry(KvFileDesc& desc, const KvFileDesc& parent, const std::string& name, bool folder) {
  if (!parent._Path[0] || !IsPlainName(name)) return 0;
  std::string path(parent._Path);
  AddSeparator(path);
  path += name;
  if (path.size() > KV_PATH_MAX) return 0;
  if (folder) {
    mkdir(path.c_str(), 0755);
  } else {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  if (KvFileDesc::SetDescFromPosixPath(desc, path.c_str())) desc._Connected = 1;
  return 0;
}

int KvFileDesc::ConstructFile(const KvFileDesc& parent, const uint16_t* name, uint32_t length) {
  return MakeEntry(*this, parent, Utf16ToUtf8(name, length), false);
}

int KvFileDesc::ConstructFile(const KvFileDesc& parent, const char* name) {
  return MakeEntry(*this, parent, name ? name : "", false);
}

int KvFileDesc::ConstructDirectory(const KvFileDesc& parent, const uint16_t* name, uint32_t length) {
  return MakeEntry(*this, parent, Utf16ToUtf8(name, length), true);
}

int KvFileDesc::ConstructDirectory(const KvFileDesc& parent, const char* name) {
  return MakeEntry(*this, parent, name ? name : "", true);
}

// Removes a file or an empty folder; the descriptor keeps its path.
bool KvFileDesc::Destroy() { return _Path[0] && std::remove(_Path) == 0; }

bool KvFileDesc::operator==(const KvFileDesc& other) const {
  struct stat a, b;
  if (!_Path[0] || !other._Path[0] || stat(_Path, &a) != 0 || stat(other._Path, &b) != 0) return false;
  // Device and inode identify the item, so two hard links to one file compare equal. An item that
  // no longer exists equals nothing, not even itself.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- buffered file access

KvFileIO::KvFileIO() : _Open(0), _Fork(0), _Loaded(0), _Index(0), _Size(0), _Position(0), _Mode(0), _Mark(0) {}

static int32_t FileSize(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  // The size is kept in 32 bits, so a larger file is treated as INT32_MAX bytes long.
  return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

bool KvFileIO::Construct(const KvFileDesc& desc, uint32_t mode) {
  Destroy();
  if (!(mode & MODE_READ) || !desc._Path[0]) return false;
  int fd = open(desc._Path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  _Fork = fd;
  _Mode = mode;
  _Position = 0;
  _Mark = 0;
  _Open = 1;
  _Size = FileSize(fd);
  _Loaded = _Index = 0;
  return true;
}

bool KvFileIO::Construct(const KvFileDesc& desc, uint32_t mode, const KvFileType& type) {
  Destroy();
  if (mode & MODE_WRITE) {
    if (!desc._Path[0]) return false;
    // Without O_CREAT or O_TRUNC the file must already exist, and bytes that are not overwritten
    // stay.
    int fd = open(desc._Path, ((mode & MODE_READ) ? O_RDWR : O_WRONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    _Fork = fd;
    _Mode = mode;
    _Open = 1;
    _Size = FileSize(fd);
    // The result is ignored, so a file system without extended attributes does not stop the
    // opening.
    SetFileType(desc, type);
    _Position = 0;
    _Mark = 0;
  } else if (mode & MODE_READ) {
    if (!Construct(desc, mode)) return false;
  } else {
    return false;
  }
  _Loaded = _Index = 0;
  return true;
}

int KvFileIO::Destroy() {
  if (!_Open) return 0;
  // Must precede close: the waiting bytes exist only in _Buffer.
  if (CanWrite()) FlushBuffer();
  int result = close(_Fork);
  _Open = 0;
  _Fork = 0;
  _Loaded = _Index = _Size = _Position = 0;
  _Mode = 0;
  _Mark = 0;
  return result;
}

int KvFileIO::ReadBuffer() {
  int64_t remaining = int64_t(_Size) - _Mark;
  if (remaining <= 0 || !_Open || !(_Mode & MODE_READ)) {
    // With both at 0 the cursor formula yields _Position, so the cursor stays at the end of what
    // was read.
    _Loaded = _Index = 0;
    return 0;
  }
  size_t want = remaining < BUFFER ? size_t(remaining) : size_t(BUFFER);
  ssize_t got = pread(_Fork, _Buffer, want, _Mark);
  if (got <= 0) {
    _Loaded = _Index = 0;
    return 0;
  }
  _Mark += got;
  _Position += static_cast<int32_t>(got);
  _Loaded = static_cast<int32_t>(got);
  _Index = 0;
  return 1;
}

bool KvFileIO::GetByteFromBuffer(unsigned char& byte) {
  if (_Index >= _Loaded && !ReadBuffer()) return false;
  byte = _Buffer[_Index++];
  return true;
}

uint32_t KvFileIO::GetBufferFromBuffer(void* destination, uint32_t& count) {
  auto* out = static_cast<unsigned char*>(destination);
  uint32_t copied = 0;
  while (copied < count) {
    // The buffer is refilled as often as needed, so count may exceed its size. A short count means
    // that the end was reached or a read failed.
    if (_Index >= _Loaded && !ReadBuffer()) break;
    uint32_t n = static_cast<uint32_t>(_Loaded - _Index);
    if (n > count - copied) n = count - copied;
    std::memcpy(out + copied, _Buffer + _Index, n);
    _Index += static_cast<int32_t>(n);
    copied += n;
  }
  count = copied;
  return copied;
}

static bool WriteAll(int fd, const unsigned char* data, size_t n, int64_t& mark) {
  while (n) {
    // pwrite may take fewer bytes than asked; mark follows each piece, so after a failure it
    // points at the first byte not written.
    ssize_t w = pwrite(fd, data, n, mark);
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
    mark += w;
  }
  return true;
}

int32_t KvFileIO::PutBuffer(const void* source, uint32_t length) {
  if (!_Open) return -1;
  // Waiting bytes leave first, so that a block larger than the buffer, written directly below,
  // lands after them.
  if (uint64_t(_Index) + length > BUFFER && !FlushBuffer()) return -1;
  if (length <= BUFFER) {
    std::memcpy(_Buffer + _Index, source, length);
    _Index += static_cast<int32_t>(length);
    return static_cast<int32_t>(length);
  }
  if (!WriteAll(_Fork, static_cast<const unsigned char*>(source), length, _Mark)) return -1;
  return static_cast<int32_t>(length);
}

bool KvFileIO::FlushBuffer() {
  if (!_Open) return false;
  if (_Loaded > 0) return true;  // the buffer holds bytes read, not bytes to write
  if (_Index > 0 && !WriteAll(_Fork, _Buffer, size_t(_Index), _Mark)) return false;
  _Index = 0;
  return true;
}

// Counts from _Mark: bytes loaded but not yet handed out are not included.
int32_t KvFileIO::GetFileRemainingSize() const { return static_cast<int32_t>(int64_t(_Size) - _Mark); }

void KvFileIO::ReplaceColonWithSlash(char* text) {
  for (; *text; ++text)
    if (*text == ':') *text = '/';
}

bool KvFileIO::SetFileType(const KvFileDesc& desc, const KvFileType& type) {
  if (!desc._Path[0]) return false;
  unsigned char codes[8];
  for (int i = 0; i < 4; ++i) {
    // Most significant byte first, so the attribute does not depend on the machine's byte order:
    // 0x01020304 is stored as 01 02 03 04.
    codes[i] = static_cast<unsigned char>(type.type >> (24 - 8 * i));
    codes[4 + i] = static_cast<unsigned char>(type.creator >> (24 - 8 * i));
  }
  return setxattr(desc._Path, kTypeAttribute, codes, sizeof codes, 0) == 0;
}

bool KvFileIO::IsFileOfType(const KvFileDesc& desc, const KvFileType& type) {
  // With both codes 0 the extension is compared instead; otherwise both codes must match, and an
  // attribute that is missing or not 8 bytes long fails.
  if (type.type || type.creator) {
    unsigned char codes[8];
    if (!desc._Path[0] || getxattr(desc._Path, kTypeAttribute, codes, sizeof codes) != sizeof codes) return false;
    uint32_t t = 0, c = 0;
    for (int i = 0; i < 4; ++i) {
      t = (t << 8) | codes[i];
      c = (c << 8) | codes[4 + i];
    }
    return t == type.type && c == type.creator;
  }
  char ext[KV_PATH_MAX + 1];
  if (!desc.GetExtension(ext, sizeof ext)) return false;
  // The file's side is cut to seven characters and lowered, so type.extension must be in lower
  // case to match.
  ext[7] = 0;
  for (char* p = ext; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return std::strcmp(ext, type.extension) == 0;
}

// ---- exported access

int32_t KvFileIO_GetInternal(KvFileIO* io) { return io->_Fork; }

int32_t KvFileIO_IsEndOfFile(KvFileIO* io) { return KvFileIO_GetCursor(io) == io->_Size; }

// While reading, _Position stands after the loaded block: 100 bytes loaded from offset 0 with 30
// taken give 100 - 100 + 30 = 30.
int32_t KvFileIO_GetCursor(KvFileIO* io) { return io->_Position - io->_Loaded + io->_Index; }

int32_t KvFileIO_PutBuffer(KvFileIO* io, const void* source, int32_t length) {
  if (!io->CanWrite() || length < 0) return -1;
  return io->PutBuffer(source, static_cast<uint32_t>(length)) == length ? length : -1;
}

int32_t KvFileIO_GetBuffer(KvFileIO* io, void* destination, int32_t length) {
  if (!io->_Open || !(io->_Mode & KvFileIO::MODE_READ) || length <= 0) return -1;
  uint32_t count = static_cast<uint32_t>(length);
  uint32_t copied = io->GetBufferFromBuffer(destination, count);
  return copied >= 1 ? static_cast<int32_t>(copied) : -1;
}

int32_t KvFileIO_SetCursor(KvFileIO* io, int32_t offset) {
  if (!io->_Open || offset < 0) return -1;
  // Bytes waiting to be written go out at the old place before the cursor moves.
  if (io->CanWrite() && io->_Index > 0 && !io->FlushBuffer()) return -1;
  // Dropping the buffer makes the next read load from the new place. An offset past the end is
  // accepted, and reading there yields nothing.
  io->_Mark = offset;
  io->_Loaded = io->_Index = 0;
  io->_Position = offset;
  return 0;
}

// Asks the file itself, unlike _Size, so bytes flushed since the opening count and waiting ones do
// not.
int32_t KvFileIO_GetSize(KvFileIO* io) { return io->_Open ? FileSize(io->_Fork) : 0; }
