// Opening a large document of the old Mac version (96 layers of a 100 × 100 node grid: 960,000 nodes, 1.9 million
// vectors, 940,896 quadrangles) against opening the same model saved as a native document, from bytes in memory
// both, in interleaved repetitions. Reports MB/s of the file read (bytes_per_second) and nodes per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "documents/byteorder.h"
#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/natifmac.h"
#include "managers/combination.h"
#include "model/layer.h"
#include "platform/alerts.h"
#include "platform/events.h"

namespace {

// Builds a document in the old format byte by byte, reads it into the program's global layer
// table, and writes that model out again in the native format, so both benchmarks open the same
// geometry. Documents makes the two byte buffers once, on first use and before any timed loop.
// Each iteration then empties the global model with the clock stopped and times one read from
// memory.
constexpr int kLayers = 96;
constexpr int kSide = 100;  // nodes per grid row

using Bytes = std::vector<uint8_t>;

// High byte first, whatever the host's byte order: 0x1234 appends 12 then 34. Put32 relies on this
// by sending its upper half first.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, uint16_t(v >> 16));
    Put16(b, uint16_t(v));
}
// The FFP word of a small whole number (0 to 65535).
uint32_t Ffp(int v)
{
    if (v == 0)
        return 0;
    // e ends as the bit length of v, so the shift puts its top set bit at bit 23 of the mantissa.
    // For 5, e is 3, the mantissa is 0xA00000 and the word is 0xA0000043: 0.625 times 2^3, with
    // the exponent stored plus 64. Zero has no set bit to align, hence its own case.
    int e = 0;
    while ((1 << e) <= v)
        ++e;
    const uint32_t mantissa = uint32_t(uint64_t(v) << (24 - e));
    return (mantissa << 8) | uint32_t(e + 64);
}

// One layer block: the grid's nodes, links to the right and upper neighbours, one quadrangle per cell.
Bytes Block(int number)
{
    const int n = kSide * kSide;
    const int cells = (kSide - 1) * (kSide - 1);
    Bytes body(172, 0);
    Endian_PutBE16(body.data(), uint16_t(n));
    // One link per node to the right except in the last column, and the same upward except in the
    // last row: 2 * 100 * 99 = 19800. It must agree with the links written below.
    Endian_PutBE16(body.data() + 2, uint16_t(2 * kSide * (kSide - 1)));
    Endian_PutBE16(body.data() + 4, uint16_t(cells));
    Endian_PutBE16(body.data() + 6, number == 0 ? 4 : 2);
    Endian_PutBE32(body.data() + 16, 205);
    // Coordinates go array by array, not node by node: all x, all y, all z (the layer number, so
    // layers stack), then two arrays of zeros.
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < n; ++i)
            Put32(body, Ffp(k == 0 ? i % kSide : k == 1 ? i / kSide : k == 2 ? number : 0));
    body.resize(body.size() + 4 * size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const int x = i % kSide, y = i / kSide;
        // Four 16-bit slots per node; -1 becomes 0xFFFF, an empty slot. Node indices stop at 9999,
        // so none collides with it.
        Put16(body, uint16_t(x + 1 < kSide ? i + 1 : -1));
        Put16(body, uint16_t(y + 1 < kSide ? i + kSide : -1));
        Put16(body, 0xFFFF);
        Put16(body, 0xFFFF);
    }
    Put16(body, 0);  // texts
    Put16(body, 0);  // splines
    Put16(body, 1);
    // Byte length of the quadrangle records: each is seven 16-bit words, three of header and four
    // corners, so 14 bytes. Changing the record below means changing this too.
    Put32(body, uint32_t(cells * 14));
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            const int a = y * kSide + x;
            Put16(body, 0);
            Put16(body, 3);
            Put16(body, 0);
            for (int v : {a, a + 1, a + kSide + 1, a + kSide})
                Put16(body, uint16_t(v));
        }
    body.resize(body.size() + 2 + 2 + 6, 0);  // groups, dimensions, end marker
    Bytes block;
    // The length counts its own four bytes and the two of the layer number as well as the body.
    Put32(block, uint32_t(6 + body.size()));
    Put16(block, uint16_t(number));
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

struct DOCS {
    Bytes mac, native;
    size_t nodes = 0;
};

const DOCS& Documents()
{
    // The static initializer runs once, so the application and layer table are set up a single
    // time and both benchmarks share the buffers. It leaves the model it read in the global table,
    // which is why Clear comes before the first timed read.
    static const DOCS docs = [] {
        static int argc = 1;
        static char name[] = "natifmac_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec&) { return 1; });
        LAY_InitTable();
        DOCS d;
        d.mac.assign(512, 0);
        Endian_PutBE16(d.mac.data(), 25);
        Endian_PutBE16(d.mac.data() + 76, 3);
        Endian_PutBE16(d.mac.data() + 90, 32);
        // The layer count is split over two header fields, 32 and the remaining 64.
        Endian_PutBE16(d.mac.data() + 152, kLayers - 32);
        for (size_t at : {92, 140, 144})
            Endian_PutBE32(d.mac.data() + at, 0xFFFFFFFFu);
        for (int l = 0; l < kLayers; ++l) {
            const Bytes b = Block(l);
            d.mac.insert(d.mac.end(), b.begin(), b.end());
        }
        d.mac.push_back(0xFF);
        NatifMAC_ReadDocument(d.mac.data(), d.mac.size(), nullptr);
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            d.nodes += size_t(pLayer[s]->iNbNode);
        MEMSINK sink;
        Natif_WriteDocument(sink);
        d.native = std::move(sink.bytes);
        return d;
    }();
    return docs;
}

void Clear()
{
    Natif_ClearHeld();
    LAY_AllDelete();
    pCombinaison.clear();
}

void Report(benchmark::State& state, const DOCS& d, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    // The rate flag multiplies the nodes of one iteration by the iteration count and divides by
    // the time. The two files differ in format, so nodes per second compares the readers on equal
    // work, while bytes per second also depends on file size.
    state.counters["nodes/s"] = benchmark::Counter(double(d.nodes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_mb"] = double(bytes) / 1e6;
}

void BM_OpenOldMac(benchmark::State& state)
{
    const DOCS& d = Documents();
    for (auto _ : state) {
        state.PauseTiming();
        Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(NatifMAC_ReadDocument(d.mac.data(), d.mac.size(), nullptr));
    }
    Report(state, d, d.mac.size());
}

void BM_OpenNativeSameModel(benchmark::State& state)
{
    const DOCS& d = Documents();
    for (auto _ : state) {
        state.PauseTiming();
        Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Natif_ReadDocument(d.native.data(), d.native.size()));
    }
    Report(state, d, d.native.size());
}

}  // namespace

BENCHMARK(BM_OpenOldMac)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_OpenNativeSameModel)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // Mixes the repetitions of the two benchmarks, so that a slow drift of the machine does not
    // fall on one alone. The string must outlive Initialize, which gets a pointer into it.
    args.push_back(interleave.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
