// Native documents: the chunked document format, its writer and its reader.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "documents/chunkio.h"
#include "managers/combination.h"
#include "windowing/files.h"

// ---- File identity.
constexpr uint32_t kNatifType = Chunk_Tag("YMDL");      // Mac file type written
constexpr uint32_t kNatifOldType = Chunk_Tag("XMDL");   // documents of earlier versions
constexpr uint32_t kNatifZipType = Chunk_Tag("YZDL");   // compressed documents
constexpr uint32_t kNatifOldZipType = Chunk_Tag("XZDL");
constexpr uint32_t kNatifCreator = Chunk_Tag("Mzlt");
extern const char* const szFilExtension;                 // "vrxx"
extern const char* const szDocv14FileType;               // "YMDL"
extern const char* const szDocFileType;                  // "XMDL"
extern const char* const szZipv14FileType;               // "YZDL"

// ---- DOCHEADER: the payload of the first chunk.
constexpr uint32_t kDocHeaderTextSize = 18;
constexpr uint32_t kDocHeaderVersionSize = 20;
#pragma pack(push, 1)
struct DOCHEADER {           // 38 bytes
  char text[kDocHeaderTextSize];        // NUL-terminated, NUL-padded; only shown
  char version[kDocHeaderVersionSize];  // version of the writing program, NUL-terminated, NUL-padded
};
#pragma pack(pop)
static_assert(sizeof(DOCHEADER) == 38);

// The version text written into documents is szProductVersion (shell/globals.h): the program's version, ".", its
// revision, cut to 19 characters.
extern const char* const kNatifHeaderText;  // the text field written by this program

constexpr uint32_t kNatifRevision = 8;         // REVL of plain documents
constexpr uint32_t kNatifSuperZipRevision = 20;  // REVL of the whole-document compressed form

// ---- Tags.
namespace natif_tag {
constexpr uint32_t VRKY = Chunk_Tag("VRKY"), VRKX = Chunk_Tag("VRKX"), VRKW = Chunk_Tag("VRKW");
constexpr uint32_t VRYZ = Chunk_Tag("VRYZ"), VRKZ = Chunk_Tag("VRKZ");
constexpr uint32_t REVL = Chunk_Tag("REVL"), LYCB = Chunk_Tag("LYCB"), POP2 = Chunk_Tag("POP2");
constexpr uint32_t SCNP = Chunk_Tag("SCNP"), SNP1 = Chunk_Tag("SNP1"), POC2 = Chunk_Tag("POC2");
constexpr uint32_t PODB = Chunk_Tag("PODB"), PCDB = Chunk_Tag("PCDB"), SCNC = Chunk_Tag("SCNC");
constexpr uint32_t SNC1 = Chunk_Tag("SNC1"), POVF = Chunk_Tag("POVF"), CAM1 = Chunk_Tag("CAM1");
constexpr uint32_t CAM2 = Chunk_Tag("CAM2"), CAM3 = Chunk_Tag("CAM3"), CAM4 = Chunk_Tag("CAM4");
constexpr uint32_t VARS = Chunk_Tag("VARS"), VARD = Chunk_Tag("VARD"), USCL = Chunk_Tag("USCL");
constexpr uint32_t UPEN = Chunk_Tag("UPEN"), STYL = Chunk_Tag("STYL"), CLUT = Chunk_Tag("CLUT");
constexpr uint32_t CCOL = Chunk_Tag("CCOL"), CVAR = Chunk_Tag("CVAR"), LYDT = Chunk_Tag("LYDT");
constexpr uint32_t LNS3 = Chunk_Tag("LNS3"), PLAN = Chunk_Tag("PLAN"), PROJ = Chunk_Tag("PROJ");
constexpr uint32_t CTSC = Chunk_Tag("CTSC"), GEOM = Chunk_Tag("GEOM"), MTRX = Chunk_Tag("MTRX");
constexpr uint32_t TRSP = Chunk_Tag("TRSP"), NBOK = Chunk_Tag("NBOK"), PSPA = Chunk_Tag("PSPA");
constexpr uint32_t DFTF = Chunk_Tag("DFTF"), BLOC = Chunk_Tag("BLOC"), OTSZ = Chunk_Tag("OTSZ");
constexpr uint32_t OPER = Chunk_Tag("OPER"), OXGN = Chunk_Tag("OXGN"), LLOK = Chunk_Tag("LLOK");
constexpr uint32_t FTYP = Chunk_Tag("FTYP"), WRK1 = Chunk_Tag("WRK1"), GRID = Chunk_Tag("GRID");
// Known to the reader only.
constexpr uint32_t POVP = Chunk_Tag("POVP"), POVC = Chunk_Tag("POVC"), PSTY = Chunk_Tag("PSTY");
constexpr uint32_t WRKT = Chunk_Tag("WRKT");
}  // namespace natif_tag

// Checks that a chunk's payload has the structure its tag announces: every count, size and nested list fits in
// the payload. `revision` is the document's revision so far and `nbPov` the number of points of view read before.
bool Natif_CheckPayload(uint32_t tag, const uint8_t* payload, uint32_t length, uint32_t revision, uint32_t nbPov);

struct LAYER;
// True when the version text `a` sorts before `b` byte by byte (so "5.0108" is older than "5.079").
bool Natif_VersionLower(const char* a, const char* b);
// The repairs of a layer header read from a document of `version`.
void Natif_RepairLayer(LAYER* layer, const char* version);
// Saves only the visible layers (headers and blocs); cleared when a save ends.
extern int bOnlyActiveLayers;

// ---- Chunks kept for their owners. The payload of every chunk whose owner this program does not hold is kept,
// checked, as it was read, and written back in its place by the next save.
struct HELDCHUNK {
  uint32_t tag;
  std::vector<uint8_t> payload;
};
extern std::vector<HELDCHUNK> gNatifHeld;
// Drops what the reader held of the document, with its points of view, their folders and static cameras.
void Natif_ClearHeld();
// The layer numbers the saved points of view, the held layer combinations and the static cameras refer to
// through an old-to-new map of h + 1 entries: entries above h are dropped, the flag bits above the low 28
// bits of an entry are kept.
void Natif_RenumberHeldLayers(const int* map, int h);
// The layer entries of a hyper point of view block (stored order) renumbered through the map.
void Natif_RenumberHyperPovLayers(std::vector<uint8_t>& block, const int* map, int h);

// ---- What a native document's chunks say of it, plain or compressed: the one judgement of the readers, of Open's and
// Merge's messages and of the fuzz target.
enum class NatifFraming {
  Whole,           // every chunk is there (its content is the readers' to judge)
  CutShort,        // the file ends before the document does: inside a chunk, or at a boundary before its last one
  DamagedLength,   // a compressed document whose length prefix no file can have
  DamagedChunks,   // bytes that are no chunk: a tag of no letters, or a length more than any file holds
  DamagedStream,   // the whole-document form whose compressed body does not expand to the document it claims
  NotNative,       // not a native document at all
};
inline bool Natif_IsDamage(NatifFraming f) {
  return f == NatifFraming::DamagedLength || f == NatifFraming::DamagedChunks || f == NatifFraming::DamagedStream;
}

// The walk over a document's chunks after its first, made by the readers as they read and by the classifier over the
// framing alone, so that both judge the same bytes alike.
struct NATIFWALK {
  bool compressed = false;   // the chunk-compressed form (its last chunk FTYP, no layer count in LYDT)
  bool more = false;         // a whole chunk after the first came
  uint32_t revision = 0;     // of REVL
  uint32_t layersPromised = 0, layerChunks = 0;
  bool lastRead = false;     // the form's last chunk (GRID, FTYP for the compressed form)
  bool shorter = false;      // compressed: the file is shorter than its length prefix says
  bool damagedLength = false;  // compressed: that prefix is more than any file holds
  // After a whole chunk.
  void Count(const CHUNK& c);
  // The verdict where the chunks stop (CHUNK_END, or CHUNK_CUT with `c` the chunk cut).
  NatifFraming AtStop(ChunkStatus st, const CHUNK& c) const;
};

// The verdict on a document's bytes (plain or compressed; the whole-document form's body is expanded and judged).
NatifFraming Natif_Framing(const uint8_t* data, size_t size);
NatifFraming Natif_PlainFraming(const uint8_t* data, size_t size);
// The same for a file (NotNative when it cannot be read).
NatifFraming Natif_FramingOfPath(const std::string& path);

// ---- The reader's state for one call.
extern uint32_t iNatifFileRevisionLevel;
// Set by a read that kept what it could of a damaged file (it ended inside a chunk header, or its chunks ended
// before the last one its form writes): the document must be opened untitled and modified.
extern int bNatifLoadIncomplete;
// Set by the compressed reader while it reads the plain document inside a frame it found damaged: that read is not
// of a whole file either, so it leaves the user's own face types alone.
extern bool bNatifInsideDamagedFrame;

// ---- The document commands' entry points.
// Writes the open document as a plain native document. The second argument is not read; the third is 0.
// 1 when the whole document was written; a failed save leaves the previous file untouched.
int Natif_FileSave(const FSSPEC* target, void* unused, int flag);
// 1 when the file's first four bytes are "VRKX" or "VRKY".
int Natif_Accept(const FSRef* file);
// Reads a native document into the document. 1 read (see bNatifLoadIncomplete), 0 failed: the layers were dropped.
int Natif_FileLoad(const FSRef* file);
// The path that a file record (FSSpec) names.
std::string Natif_SpecPath(const FSSPEC* spec);

// ---- Writer and reader over bytes and paths.
// Writes the whole plain document to a sink. 1 when every byte was written.
int Natif_WriteDocument(DOCSINK& out);
// Saves a plain document: written beside the target and renamed over it only when complete.
int Natif_SaveToPath(const std::string& path, uint32_t macType = kNatifType);
// Reads a plain document from its bytes. 1 read (also when the file ends inside a chunk header, see
// bNatifLoadIncomplete), 0 failed (what was read is dropped).
int Natif_ReadDocument(const uint8_t* data, size_t size);
int Natif_LoadFromPath(const std::string& path);
// The same from an open file, read from its start.
int Natif_LoadFromHandle(plat::FileHandle h);
// Reads up to n bytes from the start of a file: the number read, -1 when it cannot be opened.
int64_t Natif_ReadFirstBytes(const std::string& path, uint8_t* out, size_t n);
// 1 when the file starts with "VRKX" or "VRKY".
int Natif_AcceptPath(const std::string& path);

// ---- Shared by the plain and the compressed forms.
bool Natif_WriteHeaderChunk(DOCSINK& out, uint32_t tag);
// Writes the chunk(s) of one tag as the plain document does.
bool Natif_WriteCatalogueItem(DOCSINK& out, uint32_t tag);
const HELDCHUNK* Natif_FindHeld(const std::vector<HELDCHUNK>& held, uint32_t tag);
// Writes a document with `writer` into a temporary file beside `path`, then renames it over `path`. On failure the
// file is as it was, OSErrLast holds the error met (0 when none was) and nothing is shown: the command that saved
// tells the user.
int Natif_SaveWith(const std::string& path, uint32_t macType, int (*writer)(DOCSINK&));

struct NATIFREADSTATE {
  std::vector<HELDCHUNK> held;  // what the document holds once the read succeeds
  char version[kDocHeaderVersionSize + 1] = {0};
  // Written by this program (its own header text): its layers are read as written, without the repairs that the
  // version text would ask for in a document of the earlier program.
  bool ownDocument = false;
  const char* RepairVersion() const { return ownDocument ? "" : version; }
  uint32_t nbPov = 0;
  int32_t currentLayer = 0;  // the layer number of CVAR, made current at the end
  uint32_t geomCount = 0;    // layer blocs read, for the progress display
  uint64_t inflated = 0;     // the plain bytes of the compressed chunks read so far
  // Where the first held chunk of each tag is in `held` (made by Natif_Hold when it first keeps a chunk).
  std::unordered_map<uint32_t, size_t> heldAt;
  bool heldIndexed = false;
  // The face types the document carries ("FTYP"), compared with the user's own only once the whole file is read.
  std::vector<uint8_t> faceTypes;
  bool faceTypesRead = false;
  // The last chunk of the plain form ("GRID") was read.
  bool endRead = false;
  // The layer combinations of the document's "LYCB", taken as the document's once the read succeeds.
  std::vector<COMBINAISON> combinations;
  bool combinationsRead = false;
  // The chunks' payloads lie in the file reader's own window, read once: a layer's bloc gives back its pages as
  // it is read.
  bool payloadsReadOnce = false;
};
// Handles one chunk after the first (with `compressedForm`, LYDT, GEOM and PSPA are left to the caller).
// 1 handled or passed over, 0 the document is damaged.
int Natif_HandleChunk(NATIFREADSTATE& rs, const CHUNK& c, bool compressedForm);
void Natif_TakeHeader(NATIFREADSTATE& rs, const uint8_t* payload);
int Natif_EndRead(NATIFREADSTATE& rs, int ok);
// The file ends before the document does: the user is told, what was read stays and is marked incomplete
// (bNatifLoadIncomplete) and modified. 1.
int Natif_CutShort(NATIFREADSTATE& rs);
// The same for a document found damaged, told by `tell`. 1.
int Natif_KeepWhatWasRead(NATIFREADSTATE& rs, void (*tell)());
// Chunks found damaged where they stop: what was read is kept and told as damaged; when nothing after the header
// was, the read fails untold (0) and the caller refuses the file as damaged.
int Natif_DamagedChunks(NATIFREADSTATE& rs, bool anythingRead);
// The end of a complete read: the layer numbered by CVAR becomes current; without it the read fails.
int Natif_FinishRead(NATIFREADSTATE& rs);
bool Natif_IsMultiple(uint32_t tag);
// Keeps a chunk's payload: a repeatable chunk (BLOC) is added, any other replaces the one of its tag.
void Natif_Hold(NATIFREADSTATE& rs, uint32_t tag, std::vector<uint8_t> payload);
// n stored layer headers into the layer table (found by number or created), with the repairs of `version`.
int Natif_ReadLayerHeaders(const uint8_t* headers, uint32_t n, const char* version);
// A layer's big-endian bloc: the layer in table slot `slot` alone is marked and serialised. The bloc's size
// (0: the layer gives none), -1 on failure.
int Natif_MakeBloc(int slot, std::vector<uint8_t>& out);
// Reads one stored bloc into the layers (revision 6 and later). 1 on success.
// With discard, the bytes lie in a buffer of the caller's that is read once: their pages are given back as they are
// read (the buffer reads as zeros after).
int Natif_ReadBloc(const uint8_t* data, uint32_t size, uint32_t revision, bool discard = false);
// Reads a bloc of the earliest layout, stored as it is read from a file (big-endian, or in host order for the
// documents of the Windows version). 1 on success, 0 when it failed or ran past `length`.
int Natif_ReadEarliestBloc(const uint8_t* payload, uint32_t length, int bigEndian = 1);
// The stored headers of the user layers in increasing layer number.
void Natif_MakeLayerHeaders(std::vector<uint8_t>& out, bool onlyActive);
