// The dimensions' data store converter under arbitrary input: converted from the stored order, a store whose
// entries fill the block converts back to the same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "documents/dimrecords.h"
#include "platform/alerts.h"
#include "platform/events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        static int argc = 1;
        static char name[] = "fuzz_dimdata";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
        plat::RecordAlerts(true);
        return true;
    }();
    (void)ready;
    plat::TakeAlertRecord();  // the warnings of damaged input pile up in the record otherwise
    if (size < 2 || size > (1 << 20))
        return 0;
    std::vector<uint8_t> block(data, data + size);
    const int sound = Cotation_DataBaseConvertEndian(block.data(), uint32_t(block.size()), 0);
    const bool warned = !plat::TakeAlertRecord().empty();
    if (warned == (sound == 1))
        __builtin_trap();
    if (sound) {
        Cotation_DataBaseConvertEndianForSaving(block.data(), uint32_t(block.size()), 0);
        if (std::memcmp(block.data(), data, size) != 0)
            __builtin_trap();
    }
    return 0;
}
