#include "documents/natifzip.h"

#include "viewpoints/layout.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "documents/database.h"
#include "documents/natif.h"
#include "documents/filestate.h"
#include "documents/natifreport.h"
#include "model/layer.h"
#include "model/model.h"
#include "windowing/progress.h"
#include "platform/files.h"

using namespace natif_tag;

// The largest inflation zlib can give: a stream that claims more is damaged.
static constexpr uint64_t kZlibMaxRatio = 1032;

int Natif_ZipAcceptBytes(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint32_t t = Endian_GetBE32(data + 4);
  return (t == VRKZ || t == VRYZ) ? 1 : 0;
}

int Natif_ZipAcceptPath(const std::string& path) {
  uint8_t b[8];
  return Natif_ReadFirstBytes(path, b, 8) == 8 ? Natif_ZipAcceptBytes(b, 8) : 0;
}

// ---- Writing.

static bool Compress(const uint8_t* in, size_t size, std::vector<uint8_t>& out) {
  uLongf len = compressBound(uLong(size));
  out.resize(len);
  if (compress(out.data(), &len, in, uLong(size)) != Z_OK) return false;
  out.resize(len);
  return true;
}

// A compressed payload: the uncompressed size, big-endian, then the stream. `*total` adds up the plain sizes of
// the document's compressed chunks: past what the reader opens, the save fails with the reader's message.
static bool PutCompressed(DOCSINK& out, uint32_t tag, const uint8_t* data, uint32_t size, uint64_t* total) {
  *total += size;
  if (*total > kNatifMaxPlainSize) {
    Natif_TooLargeAlert(*total);
    return false;
  }
  std::vector<uint8_t> z;
  if (!Compress(data, size, z)) return false;
  uint64_t at;
  return Chunk_Begin(out, tag, &at) && Chunk_PutBE32(out, size) && Chunk_Put(out, z.data(), z.size()) &&
         Chunk_End(out, at);
}

// The order of the chunk-compressed form. VARD, WRK1 and GRID are written too, so that restoring an autosave
// keeps the document's own variables, its work sessions and its grid.
static constexpr uint32_t kZipOrder[] = {
    REVL, LYCB, POP2, SCNP, SNP1, POC2, PODB, PCDB, SCNC, SNC1, POVF, VARS, VARD, CAM1, CAM2, CAM3, CAM4,
    USCL, UPEN, STYL, CLUT, CCOL, CVAR, LYDT, LNS3, PLAN, PROJ, CTSC, GEOM, MTRX, TRSP, NBOK, PSPA, DFTF,
    BLOC, OTSZ, OPER, OXGN, LLOK, FTYP, WRK1, GRID};

static bool WriteZipItem(DOCSINK& out, uint32_t tag, uint64_t* total) {
  if (tag == LYDT) {
    // Every user layer's header, without a count: the reader takes n = size / 328.
    std::vector<uint8_t> headers;
    Natif_MakeLayerHeaders(headers, false);
    static const uint8_t none = 0;
    return PutCompressed(out, LYDT, headers.empty() ? &none : headers.data(), uint32_t(headers.size()), total);
  }
  if (tag == GEOM) {
    // Every user layer, whatever bOnlyActiveLayers says.
    const int n = iLastLayer - iFirstLayer + 1;
    std::vector<uint8_t> bloc;
    for (int j = iFirstLayer; j <= iLastLayer; ++j) {
      Cancel_SetPos(((j - iFirstLayer) * 100 + 100) / std::max(1, n));
      if (!pLayer[j]) continue;
      const int size = Natif_MakeBloc(j, bloc);
      if (size < 0) return false;
      // A bloc that cannot be compressed fails the save: an autosave must not lose a layer's geometry.
      const bool put = size == 0 ? Chunk_PutChunk(out, GEOM, nullptr, 0)
                                 : PutCompressed(out, GEOM, bloc.data(), uint32_t(size), total);
      if (!put) return false;
    }
    return true;
  }
  if (tag == PSPA) {
    const std::vector<uint8_t> p = PaperSpace_DocumentChunk(PSPA);
    if (p.size() < 4) return Chunk_PutChunk(out, tag, nullptr, 0);
    return PutCompressed(out, tag, p.data() + 4, Endian_GetBE32(p.data()), total);
  }
  // Every other chunk as in the plain document.
  return Natif_WriteCatalogueItem(out, tag);
}

int Natif_WriteZipDocument(DOCSINK& out) {
  const uint64_t start = out.Position();
  if (!Chunk_PutBE32(out, 0)) return 0;  // the total length, patched at the end
  if (!Natif_WriteHeaderChunk(out, VRYZ)) return 0;
  uint64_t total = 0;
  for (uint32_t tag : kZipOrder)
    if (!WriteZipItem(out, tag, &total)) return 0;
  return out.PatchBE32(start, uint32_t(out.Position() - start)) ? 1 : 0;
}

namespace {

// A sink that deflates what is written into another sink, on a thread of its own, while the writer goes on: the
// plain bytes wait in blocks until every chunk before them is complete (no length of theirs can be patched any
// more, see DOCSINK::Settled), are deflated as zlib's compress would, and are freed. The stream is the same as
// compress gives for the same bytes; only the deflation thread writes to `out` until Finish.
class DEFLATEPIPE : public DOCSINK {
 public:
  explicit DEFLATEPIPE(DOCSINK& out) : out_(out) {
    ok_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK;
    if (ok_) worker_ = std::thread([this] { Deflate(); });
  }
  ~DEFLATEPIPE() override { Finish(); }

  bool Write(const void* data, size_t size) override {
    if (failed_.load()) return false;
    if (size_ + size > kNatifMaxPlainSize) {
      tooLarge_ = true;
      return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
      const size_t at = size_t(size_ % kBlock);
      if (at == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        blocks_.emplace_back(new uint8_t[kBlock]);
      }
      const size_t n = std::min(size, kBlock - at);
      memcpy(Byte(size_), p, n);
      size_ += n;
      p += n;
      size -= n;
    }
    return true;
  }
  bool PatchBE32(uint64_t position, uint32_t value) override {
    if (position < settled_ || position + 4 > size_) return false;  // already deflated, or not written
    uint8_t b[4];
    Endian_PutBE32(b, value);
    for (int i = 0; i < 4; ++i) *Byte(position + i) = b[i];
    return true;
  }
  uint64_t Position() const override { return size_; }
  void Settled(uint64_t position) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      settled_ = position;
    }
    wake_.notify_one();
  }

  // Deflates the rest and ends the stream. The stream's length, or -1 when something failed (see TooLarge).
  int64_t Finish() {
    if (worker_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        settled_ = size_;
        finishing_ = true;
      }
      wake_.notify_one();
      worker_.join();
      deflateEnd(&z_);
    }
    return ok_ && !failed_.load() ? written_ : -1;
  }
  bool TooLarge() const { return tooLarge_; }

 private:
  static constexpr size_t kBlock = size_t(4) << 20;

  // The byte at a position still held (the writer's side: its blocks are not freed).
  uint8_t* Byte(uint64_t position) {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_[size_t(position / kBlock)].get() + position % kBlock;
  }

  bool Put(int flush) {
    uint8_t piece[1 << 16];
    do {
      z_.next_out = piece;
      z_.avail_out = sizeof piece;
      const int r = deflate(&z_, flush);
      if (r == Z_STREAM_ERROR) return false;
      const size_t n = sizeof piece - z_.avail_out;
      if (!Chunk_Put(out_, piece, n)) return false;
      written_ += int64_t(n);
      if (r == Z_STREAM_END) return true;
    } while (z_.avail_out == 0 || (flush == Z_FINISH));
    return true;
  }

  void Deflate() {
    uint64_t done = 0;
    for (;;) {
      uint8_t* block;
      size_t n;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return settled_ > done || finishing_; });
        if (settled_ <= done) break;
        block = blocks_[size_t(done / kBlock)].get() + done % kBlock;
        n = size_t(std::min<uint64_t>(settled_ - done, kBlock - done % kBlock));
      }
      z_.next_in = block;
      z_.avail_in = uInt(n);
      if (!Put(Z_NO_FLUSH)) {
        failed_ = true;
        return;
      }
      done += n;
      if (done % kBlock == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        blocks_[size_t(done / kBlock) - 1].reset();
      }
    }
    z_.next_in = nullptr;
    z_.avail_in = 0;
    if (!Put(Z_FINISH)) failed_ = true;
  }

  DOCSINK& out_;
  z_stream z_{};
  bool ok_ = false;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  uint64_t size_ = 0;     // written by the writer
  uint64_t settled_ = 0;  // under the mutex: what may be deflated
  bool finishing_ = false;
  std::atomic<bool> failed_{false};
  bool tooLarge_ = false;
  int64_t written_ = 0;   // the deflation thread's, read after it has ended
};

}  // namespace

int Natif_WriteSuperZipFrame(DOCSINK& out, const std::function<bool(DOCSINK&)>& plain) {
  const uint64_t start = out.Position();
  uint8_t frame[8] = {0};
  if (!Chunk_PutBE32(out, 0)) return 0;
  if (!Natif_WriteHeaderChunk(out, VRYZ)) return 0;
  uint64_t at;
  if (!Chunk_Begin(out, REVL, &at) || !Chunk_PutBE32(out, kNatifSuperZipRevision)) return 0;
  // U and S in the program's own byte order, known once the stream is written.
  const uint64_t sizes = out.Position();
  if (!Chunk_Put(out, frame, 8)) return 0;
  DEFLATEPIPE pipe(out);
  const bool written = plain(pipe);
  const int64_t S = pipe.Finish();
  if (pipe.TooLarge()) Natif_TooLargeAlert(0);
  if (!written || S < 0 || S > int64_t(UINT32_MAX - 12) || !Chunk_End(out, at)) return 0;
  Endian_PutLE32(frame, uint32_t(pipe.Position()));
  Endian_PutLE32(frame + 4, uint32_t(S));
  if (!out.PatchBE32(sizes, Endian_GetBE32(frame)) || !out.PatchBE32(sizes + 4, Endian_GetBE32(frame + 4))) return 0;
  return out.PatchBE32(start, uint32_t(out.Position() - start)) ? 1 : 0;
}

static int WriteSuperZipDocument(DOCSINK& out) {
  return Natif_WriteSuperZipFrame(out, [](DOCSINK& pipe) { return Natif_WriteDocument(pipe) != 0; });
}

int Natif_FileZipSaveToPath(const std::string& path, int flag) {
  return Natif_SaveWith(path, kNatifZipType, flag ? Natif_WriteZipDocument : WriteSuperZipDocument);
}

// ---- Reading.

namespace {

// Plain bytes being inflated: a heap buffer that grows by reallocation (which moves large blocks without copying
// them) and is never cleared first.
class INFLATED {
 public:
  INFLATED() = default;
  INFLATED(const INFLATED&) = delete;
  INFLATED& operator=(const INFLATED&) = delete;
  ~INFLATED() { std::free(data_); }
  const uint8_t* data() const { return data_; }
  uint8_t* data() { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool Reserve(size_t capacity) {
    void* p = std::realloc(data_, capacity);
    if (!p) return false;
    data_ = static_cast<uint8_t*>(p);
    capacity_ = capacity;
    return true;
  }
  size_t capacity() const { return capacity_; }
  void SetSize(size_t size) { size_ = size; }
  void Clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace

// Inflates a zlib stream that claims `claimed` plain bytes into `out`, in bounded steps: `out` grows as the
// stream gives bytes, never past the claim, so that a damaged claim costs no more memory than the stream fills.
// True when the stream ends with exactly the claimed bytes.
static bool InflateClaimed(const uint8_t* z, uint32_t zsize, uint32_t claimed, INFLATED& out) {
  out.Clear();
  if (claimed == 0) return false;
  if (uint64_t(claimed) > uint64_t(zsize) * kZlibMaxRatio + 64) return false;
  z_stream st{};
  if (inflateInit(&st) != Z_OK) return false;
  st.next_in = const_cast<Bytef*>(z);
  st.avail_in = zsize;
  constexpr size_t kFirstStep = size_t(1) << 20;
  int r = out.Reserve(std::min<size_t>(claimed, std::max<size_t>(kFirstStep, size_t(zsize) * 4))) ? Z_OK : Z_MEM_ERROR;
  size_t have = 0;
  while (r == Z_OK) {
    if (have == out.capacity()) {
      if (have == claimed) break;
      if (!out.Reserve(std::min<size_t>(claimed, have * 2))) {
        r = Z_MEM_ERROR;
        break;
      }
    }
    st.next_out = out.data() + have;
    st.avail_out = uInt(out.capacity() - have);
    r = inflate(&st, Z_NO_FLUSH);
    have = out.capacity() - st.avail_out;
  }
  if (r == Z_OK && have == claimed) {
    // Every claimed byte is there: the stream must end now, with nothing more.
    uint8_t extra;
    st.next_out = &extra;
    st.avail_out = 1;
    r = inflate(&st, Z_NO_FLUSH);
    if (st.avail_out == 0) r = Z_DATA_ERROR;
  }
  inflateEnd(&st);
  if (r != Z_STREAM_END || have != claimed) {
    out.Clear();
    return false;
  }
  out.SetSize(have);
  return true;
}

// Set when a read stopped at a document too large to open, once the user was told so.
static bool gTooLargeTold = false;

static void TooLargeRead(uint64_t plainSize) {
  Natif_TooLargeAlert(plainSize);
  gTooLargeTold = true;
}

// Inflates a compressed payload (uncompressed size, then the stream) into `out`, adding its plain size to
// `*total`; refuses (with the message) a document whose chunks add up to more than the program opens.
static bool Inflate(const CHUNK& c, INFLATED& out, uint64_t* total) {
  out.Clear();
  if (c.length < 4) return false;
  const uint32_t U = Endian_GetBE32(c.payload);
  if (U == 0) return true;  // nothing stored (no layer headers)
  *total += U;
  if (*total > kNatifMaxPlainSize) {
    TooLargeRead(*total);
    return false;
  }
  return InflateClaimed(c.payload + 4, c.length - 4, U, out);
}

static int ReadSuperZipBody(const CHUNK& revl) {
  // The revision (4 bytes), U and S in the program's own byte order, then S bytes of stream.
  if (revl.length < 12) return 0;
  const uint32_t U = Endian_GetLE32(revl.payload + 4);
  const uint32_t S = Endian_GetLE32(revl.payload + 8);
  if (S > revl.length - 12) return 0;
  if (U > kNatifMaxPlainSize) {
    TooLargeRead(U);
    return 0;
  }
  INFLATED plain;
  if (!InflateClaimed(revl.payload + 12, S, U, plain)) return 0;
  return Natif_ReadDocument(plain.data(), plain.size());
}

namespace {

// The walk of a compressed document after its first chunk, with what its length prefix says of the file.
NATIFWALK ZipWalk(const uint8_t* data, size_t size) {
  NATIFWALK walk;
  walk.compressed = true;
  // The file's own length, in its first four bytes: a file shorter than that was cut short. A length past the most a
  // file may hold is no length: the file is damaged.
  const uint32_t told = Endian_GetBE32(data);
  walk.damagedLength = told > plat::kWholeFileLimit;
  walk.shorter = !walk.damagedLength && told > size;
  return walk;
}

bool IsSuperZipRevision(const CHUNK& c) {
  return c.tag == REVL && c.length >= 4 && Endian_GetBE32(c.payload) == kNatifSuperZipRevision;
}

}  // namespace

NatifFraming Natif_ZipFraming(const uint8_t* data, size_t size) {
  if (size < 8) return NatifFraming::NotNative;
  DOCSOURCE in{data, size, 4};
  CHUNK c;
  const ChunkStatus first = Chunk_Next(in, &c);
  if (c.headerHave < 4 || (c.tag != VRKZ && c.tag != VRYZ)) return NatifFraming::NotNative;
  if (first != CHUNK_OK) return NATIFWALK{}.AtStop(first, c);
  if (c.length < 38) return NatifFraming::DamagedChunks;
  NATIFWALK walk = ZipWalk(data, size);
  for (;;) {
    const ChunkStatus st = Chunk_Next(in, &c);
    if (st != CHUNK_OK) return walk.AtStop(st, c);
    if (IsSuperZipRevision(c)) {
      // The whole-document form: its body must expand to the plain document it claims, which is judged in turn.
      if (c.length < 12 || Endian_GetLE32(c.payload + 8) > c.length - 12) return NatifFraming::DamagedStream;
      const uint32_t U = Endian_GetLE32(c.payload + 4), S = Endian_GetLE32(c.payload + 8);
      if (U > kNatifMaxPlainSize) return NatifFraming::Whole;  // too large to open: told as such by the reader
      INFLATED plain;
      if (!InflateClaimed(c.payload + 12, S, U, plain)) return NatifFraming::DamagedStream;
      const NatifFraming inside = Natif_PlainFraming(plain.data(), plain.size());
      if (inside == NatifFraming::NotNative) return NatifFraming::DamagedStream;
      return inside != NatifFraming::Whole ? inside : walk.damagedLength ? NatifFraming::DamagedLength : inside;
    }
    walk.Count(c);
  }
}

int Natif_ReadZipDocument(const uint8_t* data, size_t size) {
  DATABASEWARNINGSCOPE oneWarning;
  iNatifFileRevisionLevel = 0;
  bNatifLoadIncomplete = 0;
  NATIFREADSTATE rs;
  rs.held = gNatifHeld;
  if (size < 4) return Natif_EndRead(rs, 0);
  DOCSOURCE in{data, size, 4};
  CHUNK c;
  if (Chunk_Next(in, &c) != CHUNK_OK) return Natif_EndRead(rs, 0);
  if ((c.tag != VRKZ && c.tag != VRYZ) || c.length < 38) return Natif_EndRead(rs, 0);
  Natif_TakeHeader(rs, c.payload);
  NATIFWALK walk = ZipWalk(data, size);
  for (;;) {
    const ChunkStatus st = Chunk_Next(in, &c);
    if (st == CHUNK_END || st == CHUNK_CUT) {
      const NatifFraming verdict = walk.AtStop(st, c);
      if (verdict == NatifFraming::Whole) break;
      if (verdict == NatifFraming::CutShort) return Natif_CutShort(rs);
      if (verdict == NatifFraming::DamagedLength)
        return Natif_KeepWhatWasRead(rs, [] { Natif_DamagedAlert(NatifFraming::DamagedLength); });
      return Natif_DamagedChunks(rs, walk.more);
    }
    if (st == CHUNK_LONG) return Natif_EndRead(rs, 0);
    walk.Count(c);
    if (IsSuperZipRevision(c)) {
      // The whole-document form: a failure here leaves the document as it was.
      iNatifFileRevisionLevel = kNatifSuperZipRevision;
      struct INSIDE {
        explicit INSIDE(bool damaged) { bNatifInsideDamagedFrame = damaged; }
        ~INSIDE() { bNatifInsideDamagedFrame = false; }
      } inside(walk.damagedLength);
      const int read = ReadSuperZipBody(c);
      if (read == 1 && walk.damagedLength && !bNatifLoadIncomplete) {
        // Read whole, but not the file it says it is: opened as what could be read (a plain document inside that
        // was cut short has been told so already).
        Natif_DamagedAlert(NatifFraming::DamagedLength);
        bNatifLoadIncomplete = 1;
        File_FileNeedSave(1);
      }
      return read;
    }
    if (c.tag == LYDT) {
      INFLATED headers;
      if (!Inflate(c, headers, &rs.inflated)) return Natif_EndRead(rs, 0);
      const uint32_t n = uint32_t(headers.size() / LAYER_STOREDSIZE);
      if (!Natif_ReadLayerHeaders(headers.data(), n, rs.RepairVersion())) return Natif_EndRead(rs, 0);
      continue;
    }
    if (c.tag == GEOM || c.tag == PSPA) {
      if (c.tag == GEOM) {
        const int layers = std::max(1, iLastLayer + 1 - iFirstLayer);
        Cancel_SetPos(std::min(100, int(++rs.geomCount) * 100 / layers));
      }
      if (c.length == 0) continue;
      INFLATED block;
      if (!Inflate(c, block, &rs.inflated) || block.empty()) return Natif_EndRead(rs, 0);
      if (c.tag == GEOM) {
        if (!Natif_ReadBloc(block.data(), uint32_t(block.size()), iNatifFileRevisionLevel, true)) return Natif_EndRead(rs, 0);
        continue;
      }
      std::vector<uint8_t> plain(4);
      Endian_PutBE32(plain.data(), uint32_t(block.size()));
      plain.insert(plain.end(), block.data(), block.data() + block.size());
      Natif_Hold(rs, c.tag, std::move(plain));
      continue;
    }
    if (!Natif_HandleChunk(rs, c, true)) return Natif_EndRead(rs, 0);
  }
  return Natif_FinishRead(rs);
}

int Natif_FileZipLoadFromPath(const std::string& path) {
  std::vector<uint8_t> bytes;
  int16_t err = 0;
  if (!plat::ReadWholeFile(path, bytes, &err)) {
    Natif_FileError(1, err);
    gNatifHeld.clear();
    return 0;
  }
  gTooLargeTold = false;
  const int read = Natif_ReadZipDocument(bytes.data(), bytes.size());
  // A document too large was told as such: no other reader tries it and no second message follows.
  return read == 0 && gTooLargeTold ? -1 : read;
}

int Natif_ZipAccept(const FSRef* file) { return file ? Natif_ZipAcceptPath(file->path) : 0; }

int Natif_FileZipSave(const FSSPEC* target, void* unused, uint8_t flag) {
  (void)unused;
  if (!target) return 0;
  if (flag == 0) return Natif_FileSuperZipSave(target, nullptr, 0);
  return Natif_FileZipSaveToPath(Natif_SpecPath(target), flag);
}

// The plain document inside is the one Natif_FileSave writes (the same writer, which reads no flag of its own),
// deflated as it is written rather than through a temporary file.
int Natif_FileSuperZipSave(const FSSPEC* target, void* unused, int flag) {
  (void)unused;
  (void)flag;
  if (!target) return 0;
  return Natif_FileZipSaveToPath(Natif_SpecPath(target), 0);
}

int Natif_FileZipLoad(const FSRef* file) { return file ? Natif_FileZipLoadFromPath(file->path) : 0; }
