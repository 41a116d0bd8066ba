// Chunk framing of native documents: a four-character tag, a 32-bit big-endian payload length, the payload.
//
// Writing goes to a document sink (a file being saved, or memory); a chunk's length is written as 0 and patched
// once its payload is written. Reading works on the document's bytes in memory: every tag, length, count and
// record is checked against what remains of the file and of the chunk before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/byteorder.h"
#include "platform/files.h"

// Tags are kept as 32-bit numbers whose bytes, most significant first, are the tag's characters in file order.
constexpr uint32_t Chunk_Tag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}
std::string Chunk_TagText(uint32_t tag);

#pragma pack(push, 1)
struct CHUNKHEADER {         // 8 bytes, in front of every payload
  char tag[4];               // four characters in file order
  uint8_t length[4];         // payload length, big-endian, the 8 header bytes not counted
};
#pragma pack(pop)
static_assert(sizeof(CHUNKHEADER) == 8);

constexpr uint32_t kChunkHeaderSize = 8;

// ---- Writing.
class DOCSINK {
 public:
  virtual ~DOCSINK() = default;
  virtual bool Write(const void* data, size_t size) = 0;
  virtual bool PatchBE32(uint64_t position, uint32_t value) = 0;
  virtual uint64_t Position() const = 0;
  // Told when every byte before `position` is final: no length before it will be patched (a chunk begins there).
  virtual void Settled(uint64_t position) { (void)position; }
  int16_t err = 0;  // old platform code of the first failure
};

class MEMSINK : public DOCSINK {
 public:
  bool Write(const void* data, size_t size) override;
  bool PatchBE32(uint64_t position, uint32_t value) override;
  uint64_t Position() const override { return bytes.size(); }
  std::vector<uint8_t> bytes;
};

// A file written through a buffer. Lengths inside the buffer are patched in memory, the others in the file.
class FILESINK : public DOCSINK {
 public:
  explicit FILESINK(plat::FileHandle file) : file_(file) { buffer_.reserve(kBufferSize); }
  ~FILESINK() override = default;
  bool Write(const void* data, size_t size) override;
  bool PatchBE32(uint64_t position, uint32_t value) override;
  uint64_t Position() const override { return flushed_ + buffer_.size(); }
  bool Flush();

  // Fault injection for tests: the write that would pass this many bytes fails as a full disk (-1: never).
  static int64_t failAfterBytes;

 private:
  static constexpr size_t kBufferSize = 1 << 20;
  plat::FileHandle file_;
  std::vector<uint8_t> buffer_;
  uint64_t flushed_ = 0;
};

// Starts a chunk: the tag and a zero length; `lengthPos` receives where the length lies.
bool Chunk_Begin(DOCSINK& out, uint32_t tag, uint64_t* lengthPos);
// Ends it: the length is the number of bytes written since the length field.
bool Chunk_End(DOCSINK& out, uint64_t lengthPos);
bool Chunk_Put(DOCSINK& out, const void* data, size_t size);
bool Chunk_PutBE32(DOCSINK& out, uint32_t value);
// A whole chunk at once.
bool Chunk_PutChunk(DOCSINK& out, uint32_t tag, const void* payload, size_t size);

// ---- Reading.
struct DOCSOURCE {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

enum ChunkStatus {
  CHUNK_END = 0,    // the file ends cleanly before a tag
  CHUNK_OK = 1,     // a chunk whose payload lies whole in the file
  CHUNK_CUT = -1,   // the file ends inside a chunk: its header, or its data (its length runs past the end)
  CHUNK_LONG = -2,  // the chunk cannot be held to be read
};

struct CHUNK {
  uint32_t tag = 0;
  uint32_t length = 0;
  const uint8_t* payload = nullptr;
  size_t start = 0;  // offset of the payload in the file
  // On CHUNK_CUT: how many of the header's 8 bytes the file holds (the tag and length hold those bytes, the rest 0).
  uint32_t headerHave = kChunkHeaderSize;
};

// A chunk the file ends inside (CHUNK_CUT) that cannot be the start of a cut chunk: its tag (what the file holds of
// it) is not made of letters, digits and spaces, or its length is more than any file holds. Such bytes are damage,
// not a document cut short.
bool Chunk_CutIsDamage(const CHUNK& cut);
// Fills `chunk` with the header bytes that are left when fewer than 8 remain (the rest 0).
void Chunk_TakePartialHeader(const uint8_t* bytes, size_t have, CHUNK* chunk);

// Reads the next chunk header; on CHUNK_OK the source is left after the payload.
ChunkStatus Chunk_Next(DOCSOURCE& in, CHUNK* chunk);

// A payload being parsed: reads never go past its end; a read that would sets `bad`.
struct PAYLOAD {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t pos = 0;
  bool bad = false;

  uint32_t Remaining() const { return size - pos; }
  const uint8_t* Take(uint32_t n);
  bool BE32(uint32_t* value);
  // A count whose records of `recordSize` bytes each must still fit in the payload.
  bool Count(uint32_t* n, uint32_t recordSize);
};

inline PAYLOAD Chunk_Payload(const CHUNK& c) { return PAYLOAD{c.payload, c.length, 0, false}; }
