// Opens arbitrary bytes as a native document, plain and compressed. A read that is refused, or that keeps what it
// could of a file cut short or damaged, must not have touched the user's files: the face types of the support folder
// stay as they were, and nothing was asked on the way (every question is answered by its first button, the one that
// takes the document's dictionary); a file kept in part says why, as the classifier judges the same bytes, and a
// file taken whole is one the classifier finds whole. A whole document cut before its last chunk is never taken as
// whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dimensions/cotstylefile.h"
#include "documents/endian.h"
#include "documents/natif.h"
#include "documents/natifzip.h"
#include "exchange/ifctags.h"
#include "fuzz_common.h"
#include "managers/desk.h"
#include "model/layer.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/variables.h"

namespace {

// The user's face types: sixteen of them, as the bundle gives them.
const std::vector<uint8_t>& UsersFaceTypes() {
  static const std::vector<uint8_t> types = [] {
    IFCTAGDICT dictionary;
    for (int i = 0; i < 16; ++i) dictionary.push_back(IFC_TagFromText(("Type " + std::to_string(i)).c_str()));
    const uint8_t* b = reinterpret_cast<const uint8_t*>(dictionary.data());
    return std::vector<uint8_t>(b, b + dictionary.size() * sizeof(IFCTAG));
  }();
  return types;
}

std::string FaceTypesPath() { return plat::SupportFolder() + "/FaceTypes.tags"; }

void PutBackFaceTypes() {
  int16_t err = 0;
  std::vector<uint8_t> now;
  if (plat::ReadWholeFile(FaceTypesPath(), now, &err) && now == UsersFaceTypes()) return;
  plat::WriteFileSafely(FaceTypesPath(), UsersFaceTypes().data(), UsersFaceTypes().size(), &err);
}

// A read that did not take the whole file asked nothing and left the user's face types as they were; one that kept
// what it could told the user why, in the words of the classifier's verdict on the same bytes (cut short, or
// damaged); one that took the file whole did so only when the classifier finds every chunk there.
void CheckUntouched(int read, NatifFraming verdict) {
  const std::vector<plat::AlertSpec> told = plat::TakeAlertRecord();
  if (read && !bNatifLoadIncomplete) {
    if (verdict != NatifFraming::Whole) __builtin_trap();
    return;
  }
  if (read) {
    const char* word = verdict == NatifFraming::CutShort ? "cut short" : Natif_IsDamage(verdict) ? "damaged" : nullptr;
    if (!word) __builtin_trap();
    bool said = false;
    for (const plat::AlertSpec& a : told) said = said || (a.message + a.explanation).find(word) != std::string::npos;
    if (!said) __builtin_trap();
  }
  for (const plat::AlertSpec& a : told)
    if (a.buttons.size() > 1) __builtin_trap();
  int16_t err = 0;
  std::vector<uint8_t> now;
  if (!plat::ReadWholeFile(FaceTypesPath(), now, &err) || now != UsersFaceTypes()) __builtin_trap();
}

// Where the first grid chunk, the last of the catalogue, begins in a plain document (0 when it has none).
size_t GridStart(const uint8_t* data, size_t size) {
  DOCSOURCE in{data, size, 0};
  CHUNK c;
  for (size_t at = 0; Chunk_Next(in, &c) == CHUNK_OK; at = in.pos)
    if (c.tag == natif_tag::GRID) return at;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart("fuzz_documents");
  static bool ready = [] {
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 1; });
    plat::MakeFolder(plat::SupportFolder(), 0755);
    return LAY_InitTable() == 1;
  }();
  if (!ready) return 0;
  // The input as a plain document, as a compressed document, and as the plain document inside a sound
  // whole-document stream (whose claimed size the first byte may put off by a little), so that the inflation and
  // the plain reader behind it see valid streams too.
  std::vector<uint8_t> wrapped;
  if (size > 0 && size < (1 << 20)) {
    MEMSINK z;
    if (Natif_WriteSuperZipFrame(z, [&](DOCSINK& pipe) { return pipe.Write(data, size); })) {
      wrapped = std::move(z.bytes);
      const int delta = (data[0] & 7) == 0 ? int(data[0] >> 3) - 16 : 0;
      Endian_PutLE32(wrapped.data() + 62, uint32_t(int64_t(size) + delta));
    }
  }
  for (int form = 0; form < 3; ++form) {
    Natif_ClearHeld();
    LAY_AllDelete();
    Variable_PurgeModelVariable();
    CotationStyle_PurgeDocumentStyles();
    PutBackFaceTypes();
    ObjOnDesk_AllDelete(ObjOnDesk_LayerDesk());  // the blocks a document put on the desk
    plat::TakeAlertRecord();  // the warnings of damaged input pile up in the record otherwise
    int read = 0;
    NatifFraming verdict = NatifFraming::NotNative;
    if (form == 0) {
      read = Natif_ReadDocument(data, size);
      verdict = Natif_PlainFraming(data, size);
    } else if (form == 1) {
      read = Natif_ReadZipDocument(data, size);
      verdict = Natif_ZipFraming(data, size);
    } else if (!wrapped.empty()) {
      read = Natif_ReadZipDocument(wrapped.data(), wrapped.size());
      verdict = Natif_ZipFraming(wrapped.data(), wrapped.size());
    } else {
      continue;
    }
    CheckUntouched(read, verdict);
    // Whatever was read must save again.
    MEMSINK out;
    Natif_WriteDocument(out);
    // A whole plain document of the current revision is whole no more without its grid and what follows it.
    if (form == 0 && read && !bNatifLoadIncomplete && iNatifFileRevisionLevel >= kNatifRevision) {
      const size_t cut = GridStart(data, size);
      if (cut == 0) continue;
      Natif_ClearHeld();
      LAY_AllDelete();
      Variable_PurgeModelVariable();
      CotationStyle_PurgeDocumentStyles();
      PutBackFaceTypes();
      plat::TakeAlertRecord();
      const int again = Natif_ReadDocument(data, cut);
      if (again && !bNatifLoadIncomplete) __builtin_trap();
      CheckUntouched(again, Natif_PlainFraming(data, cut));
    }
  }
  return 0;
}
