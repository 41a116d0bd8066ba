#include "documents/preview.h"


#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

#include "documents/byteorder.h"
#include "documents/chunkio.h"
#include "documents/fileclass.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "viewpoints/povimage.h"

uint8_t* pFlatPreviewImage = nullptr;
bool bPreviewRefuseXattr = false;

static constexpr uint32_t kTypeJPEG = Chunk_Tag("JPEG");
static constexpr uint32_t kTypeOPER = Chunk_Tag("OPER");
static constexpr uint32_t kTypePICT = Chunk_Tag("PICT");
// The document whose unsaved work a recovery copy keeps (the recovery marks its copies with it).
static constexpr uint32_t kTypeDOCN = Chunk_Tag("DOCN");

static std::string XattrName(uint32_t type, int16_t id) {
  return "user.vornik.rsrc." + Chunk_TagText(type) + "." + std::to_string(id);
}

static std::string SidecarPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "/." + name + ".vkrsrc";
}

// A record's value: the name's length, the name, the data.
static std::vector<uint8_t> Pack(const std::string& name, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> v;
  const size_t n = std::min<size_t>(name.size(), 255);
  v.push_back(uint8_t(n));
  v.insert(v.end(), name.begin(), name.begin() + long(n));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

static bool Unpack(const uint8_t* p, size_t size, std::string* name, std::vector<uint8_t>* data) {
  if (size < 1 || size_t(p[0]) + 1 > size) return false;
  if (name) name->assign(reinterpret_cast<const char*>(p + 1), p[0]);
  if (data) data->assign(p + 1 + p[0], p + size);
  return true;
}

// ---- The sidecar: chunks whose tag is the type and whose payload is the 16-bit id, then the packed value.
struct SIDEREC {
  uint32_t type;
  int16_t id;
  std::vector<uint8_t> value;
};

// The most a sidecar of the program's own holds: a preview picture of the drawing window and the operator's name
// come to far less.
static constexpr int64_t kSidecarMost = int64_t(32) << 20;

// Whether a record is one the program writes: a picture that is a JPEG image (its start-of-image marker), the operator's
// name, an old picture, a recovery copy's document.
static bool OwnRecord(const SIDEREC& r) {
  if (r.type == kTypeOPER || r.type == kTypePICT || r.type == kTypeDOCN) return true;
  std::vector<uint8_t> data;
  return r.type == kTypeJPEG && Unpack(r.value.data(), r.value.size(), nullptr, &data) && data.size() >= 2 &&
         data[0] == 0xFF && data[1] == 0xD8;
}

// The sidecar's records. A file of that name that is not the program's own (larger than one can be, not a plain
// file, or not made of its records) is not read, or not past its first fault: it holds none, and the next record
// written replaces it.
static std::vector<SIDEREC> ReadSidecar(const std::string& path, bool* foreign = nullptr) {
  std::vector<SIDEREC> recs;
  const std::string side = SidecarPath(path);
  const int64_t size = plat::PlainFileSize(side);
  if (foreign) *foreign = !File_NamesNothing(side);  // until it reads as the program's own
  if (size <= 0 || size > kSidecarMost) return recs;
  std::vector<uint8_t> bytes;
  int16_t err = 0;
  if (!plat::ReadWholeFile(side, bytes, &err, uint64_t(kSidecarMost))) return recs;
  DOCSOURCE in{bytes.data(), bytes.size(), 0};
  CHUNK c;
  ChunkStatus st;
  while ((st = Chunk_Next(in, &c)) == CHUNK_OK) {
    if (c.length < 2) return {};
    recs.push_back(SIDEREC{c.tag, int16_t(Endian_GetBE16(c.payload)),
                           std::vector<uint8_t>(c.payload + 2, c.payload + c.length)});
    if (!OwnRecord(recs.back())) return {};
  }
  if (st != CHUNK_END) return {};
  if (foreign) *foreign = false;
  return recs;
}

static bool WriteSidecar(const std::string& path, const std::vector<SIDEREC>& recs) {
  const std::string side = SidecarPath(path);
  if (recs.empty()) {
    plat::FileDelete(side);
    return true;
  }
  MEMSINK out;
  for (const SIDEREC& r : recs) {
    uint64_t at;
    uint8_t id[2];
    Endian_PutBE16(id, uint16_t(r.id));
    if (!Chunk_Begin(out, r.type, &at) || !Chunk_Put(out, id, 2) || !Chunk_Put(out, r.value.data(), r.value.size()) ||
        !Chunk_End(out, at))
      return false;
  }
  int16_t err = 0;
  return plat::WriteFileSafely(side, out.bytes.data(), out.bytes.size(), &err);
}

bool Natif_GetResource(const std::string& path, uint32_t type, int16_t id, std::string* name,
                       std::vector<uint8_t>* data) {
  const std::string key = XattrName(type, id);
  if (!bPreviewRefuseXattr) {
    const ssize_t size = getxattr(path.c_str(), key.c_str(), nullptr, 0);
    if (size > 0) {
      std::vector<uint8_t> v(static_cast<size_t>(size));
      const ssize_t got = getxattr(path.c_str(), key.c_str(), v.data(), v.size());
      if (got > 0) return Unpack(v.data(), size_t(got), name, data);
    }
  }
  for (const SIDEREC& r : ReadSidecar(path))
    if (r.type == type && r.id == id) return Unpack(r.value.data(), r.value.size(), name, data);
  return false;
}

bool Natif_RemoveResource(const std::string& path, uint32_t type, int16_t id) {
  bool removed = !bPreviewRefuseXattr && removexattr(path.c_str(), XattrName(type, id).c_str()) == 0;
  std::vector<SIDEREC> recs = ReadSidecar(path);
  const size_t before = recs.size();
  std::erase_if(recs, [&](const SIDEREC& r) { return r.type == type && r.id == id; });
  if (recs.size() != before) removed = WriteSidecar(path, recs) || removed;
  return removed;
}

bool Natif_PutResource(const std::string& path, uint32_t type, int16_t id, const std::string& name,
                       const std::vector<uint8_t>& data) {
  Natif_RemoveResource(path, type, id);
  const std::vector<uint8_t> value = Pack(name, data);
  if (!bPreviewRefuseXattr &&
      setxattr(path.c_str(), XattrName(type, id).c_str(), value.data(), value.size(), 0) == 0)
    return true;
  // No extended attributes here (or the value is too large for them): the sidecar keeps the record.
  std::vector<SIDEREC> recs = ReadSidecar(path);
  recs.push_back(SIDEREC{type, id, value});
  return WriteSidecar(path, recs);
}

int Natif_AddPreviewToPath(const std::string& path, uint8_t previewFlag, uint8_t operatorFlag) {
  // The picture: the one prepared for this save, else the drawing window as it is shown, encoded as JPEG with
  // the image writer's default quality.
  std::vector<uint8_t> picture = pFlatPreviewImage ? Pov_PreviewImageBytes() : Pov_CaptureDrawingWindow();
  Pov_KillPreviewImage();
  if (picture.empty()) return 0;
  if (!plat::FileExists(path)) return 0;
  // A sidecar of the document's name that is not the program's own is replaced by the records this save writes.
  bool foreign = false;
  ReadSidecar(path, &foreign);
  if (foreign) WriteSidecar(path, {});
  Natif_RemoveResource(path, kTypePICT, 128);
  Natif_RemoveResource(path, kTypeJPEG, 128);
  bool ok = true;
  if (previewFlag == 1) ok = Natif_PutResource(path, kTypeJPEG, 128, "Prew", picture) && ok;
  if (operatorFlag != 0) {
    const std::vector<uint8_t> oper(CurrentOperators, CurrentOperators + sizeof CurrentOperators);
    ok = Natif_PutResource(path, kTypeOPER, 128, "Oper", oper) && ok;
  }
  return ok ? 1 : 0;
}

int Natif_AddPreview(const FSRef* file, uint8_t previewFlag, uint8_t operatorFlag) {
  return file ? Natif_AddPreviewToPath(file->path, previewFlag, operatorFlag) : 0;
}

int Natif_DeleteWithSidecars(const std::string& path) {
  const bool gone = plat::FileDelete(path) == plat::kErrNone || !plat::FileExists(path);
  plat::FileDelete(SidecarPath(path));
  plat::FileDelete(plat::CodesSidecarPath(path));
  return gone ? 1 : 0;
}
