/*
 * Frames payloads as chunks and reads them back with bounds checks. A writer calls Chunk_Begin,
 * puts the payload, then hands the same position to Chunk_End, which patches the length through
 * the sink. A FILESINK needs a final Flush, because its destructor writes nothing. A reader calls
 * Chunk_Next and parses the payload through PAYLOAD, whose pointers refer to the source's own
 * bytes and last no longer than those.
 */
#include "documents/chunkio.h"

#include <algorithm>
#include <cstring>

std::string Chunk_TagText(uint32_t tag) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const char c = char((tag >> (24 - 8 * i)) & 0xFF);
    s[size_t(i)] = (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

bool MEMSINK::Write(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + size);
  return true;
}

bool MEMSINK::PatchBE32(uint64_t position, uint32_t value) {
  if (position + 4 > bytes.size()) return false;
  Endian_PutBE32(bytes.data() + position, value);
  return true;
}

int64_t FILESINK::failAfterBytes = -1;

bool FILESINK::Flush() {
  if (buffer_.empty()) return true;
  // A failed write leaves the buffer and flushed_ unchanged, so Position still counts the bytes
  // waiting here.
  if (!plat::FileWrite(file_, buffer_.data(), buffer_.size(), &err)) return false;
  flushed_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool FILESINK::Write(const void* data, size_t size) {
  if (failAfterBytes >= 0 && Position() + size > uint64_t(failAfterBytes)) {
    err = plat::kErrDiskFull;
    return false;
  }
  if (buffer_.size() + size > kBufferSize && !Flush()) return false;
  // The buffer is empty here: with a size this large, even one waiting byte would have forced the
  // flush above. Writing directly therefore keeps the bytes in order.
  if (size >= kBufferSize) {
    if (!plat::FileWrite(file_, data, size, &err)) return false;
    flushed_ += size;
    return true;
  }
  const uint8_t* p = static_cast<const uint8_t*>(data);
  buffer_.insert(buffer_.end(), p, p + size);
  return true;
}

bool FILESINK::PatchBE32(uint64_t position, uint32_t value) {
  if (position >= flushed_) {
    if (position + 4 > Position()) return false;
    Endian_PutBE32(buffer_.data() + (position - flushed_), value);
    return true;
  }
  uint8_t b[4];
  Endian_PutBE32(b, value);
  if (plat::FileSeek(file_, int64_t(position), plat::SeekFrom::Start, &err) < 0) return false;
  if (!plat::FileWrite(file_, b, 4, &err)) return false;
  // Later writes continue at the file's current position, so it must return to the end of the
  // flushed bytes.
  return plat::FileSeek(file_, int64_t(flushed_), plat::SeekFrom::Start, &err) >= 0;
}

bool Chunk_Begin(DOCSINK& out, uint32_t tag, uint64_t* lengthPos) {
  uint8_t h[8];
  Endian_PutBE32(h, tag);
  Endian_PutBE32(h + 4, 0);
  out.Settled(out.Position());
  *lengthPos = out.Position() + 4;
  // One write for the whole header keeps the length field from being split between file and
  // buffer, which FILESINK::PatchBE32 relies on.
  return out.Write(h, 8);
}

bool Chunk_End(DOCSINK& out, uint64_t lengthPos) {
  const uint64_t end = out.Position();
  // With the length field at 104 and 20 payload bytes, end is 128 and 128 - 104 - 4 gives 20.
  return out.PatchBE32(lengthPos, uint32_t(end - lengthPos - 4));
}

bool Chunk_Put(DOCSINK& out, const void* data, size_t size) { return size == 0 || out.Write(data, size); }

bool Chunk_PutBE32(DOCSINK& out, uint32_t value) {
  uint8_t b[4];
  Endian_PutBE32(b, value);
  return out.Write(b, 4);
}

bool Chunk_PutChunk(DOCSINK& out, uint32_t tag, const void* payload, size_t size) {
  uint64_t at;
  return Chunk_Begin(out, tag, &at) && Chunk_Put(out, payload, size) && Chunk_End(out, at);
}

void Chunk_TakePartialHeader(const uint8_t* bytes, size_t have, CHUNK* chunk) {
  uint8_t head[kChunkHeaderSize] = {};
  std::memcpy(head, bytes, std::min<size_t>(have, kChunkHeaderSize));
  chunk->tag = Endian_GetBE32(head);
  chunk->length = Endian_GetBE32(head + 4);
  chunk->headerHave = uint32_t(std::min<size_t>(have, kChunkHeaderSize));
  chunk->payload = nullptr;
}

bool Chunk_CutIsDamage(const CHUNK& cut) {
  const uint32_t tagBytes = std::min<uint32_t>(cut.headerHave, 4);
  for (uint32_t i = 0; i < tagBytes; ++i) {
    const uint8_t ch = uint8_t(cut.tag >> (24 - 8 * i));
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ' ';
    if (!letter) return true;
  }
  // The length is judged only when all 8 header bytes were there; a partial one is padded with
  // zeros.
  return cut.headerHave == kChunkHeaderSize && cut.length > plat::kWholeFileLimit;
}

ChunkStatus Chunk_Next(DOCSOURCE& in, CHUNK* chunk) {
  const size_t remaining = in.size - in.pos;
  if (remaining == 0) return CHUNK_END;
  if (remaining < kChunkHeaderSize) {
    Chunk_TakePartialHeader(in.data + in.pos, remaining, chunk);
    return CHUNK_CUT;
  }
  chunk->headerHave = kChunkHeaderSize;
  chunk->tag = Endian_GetBE32(in.data + in.pos);
  chunk->length = Endian_GetBE32(in.data + in.pos + 4);
  chunk->start = in.pos + kChunkHeaderSize;
  // With 20 bytes remaining, a length of 12 fits and 13 is cut. A cut leaves in.pos at the chunk's
  // tag.
  if (chunk->length > remaining - kChunkHeaderSize) return CHUNK_CUT;
  chunk->payload = in.data + chunk->start;
  in.pos = chunk->start + chunk->length;
  return CHUNK_OK;
}

const uint8_t* PAYLOAD::Take(uint32_t n) {
  // Once bad is set every later read fails too, so a parser may check it once at the end.
  // Comparing with size - pos avoids the overflow that pos + n could have.
  if (bad || n > size - pos) {
    bad = true;
    return nullptr;
  }
  const uint8_t* p = data + pos;
  pos += n;
  return p;
}

bool PAYLOAD::BE32(uint32_t* value) {
  const uint8_t* p = Take(4);
  if (!p) return false;
  *value = Endian_GetBE32(p);
  return true;
}

bool PAYLOAD::Count(uint32_t* n, uint32_t recordSize) {
  if (!BE32(n)) return false;
  // Dividing avoids overflow in count times size: with 100 bytes left and records of 40, a count
  // of 2 passes and 3 fails.
  if (recordSize && *n > Remaining() / recordSize) {
    bad = true;
    return false;
  }
  return true;
}
