// Work sessions from outside: the first byte picks the chunk, the rest is its payload. The table "WRK1" read by
// itself and reported; then that payload as the document's "WRK1" or the older "WRKT" chunk of a whole document,
// whose table is read after the document and reported.
#include <cstdint>
#include <vector>

#include "documents/chunkio.h"
#include "documents/natif.h"
#include "fuzz_common.h"
#include "shell/worksession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_worksession");
    static const bool table = LAY_InitTable() == 1;
    if (!table || size < 1) return 0;
    const std::vector<uint8_t> payload(data + 1, data + size);
    std::vector<SESSIONENTRY> sessions;
    if (Session_TableFromChunk(payload.data(), payload.size(), &sessions)) {
        Session_Report(sessions, CurrentWorkingSession, "/fuzz/House.vrxx");
        const std::vector<uint8_t> again = Session_TableToChunk(sessions);
        std::vector<SESSIONENTRY> back;
        if (!Session_TableFromChunk(again.data(), again.size(), &back) || back.size() != sessions.size()) __builtin_trap();
    }
    // A document of the current layer table with that chunk last.
    static const std::vector<uint8_t> document = [] {
        MEMSINK out;
        Natif_WriteDocument(out);
        return out.bytes;
    }();
    std::vector<uint8_t> doc = document;
    const uint32_t tag = data[0] & 1 ? natif_tag::WRKT : natif_tag::WRK1;
    MEMSINK chunk;
    Chunk_PutChunk(chunk, tag, payload.data(), payload.size());
    doc.insert(doc.end(), chunk.bytes.begin(), chunk.bytes.end());
    Natif_ClearHeld();
    LAY_AllDelete();
    if (Natif_ReadDocument(doc.data(), doc.size()) == 1) {
        Session_AfterRead();
        Session_Report(gDocSessions, CurrentWorkingSession, "/fuzz/House.vrxx");
    }
    return 0;
}
