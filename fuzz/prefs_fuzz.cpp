// The preferences load under arbitrary stored values: the input gives values to the keys the load reads (and to a
// few variable keys). Whatever is stored, every number the program uses stays inside its range.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "panels/userscale.h"
#include "platform/events.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/prefs.h"
#include "shell/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<std::string> keys = [] {
        static int argc = 1;
        static char name[] = "fuzz_prefs";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
        GLB_InitGlobals();
        std::vector<std::string> k = Prefs_KeyNames();
        for (int i = 0; i < 4; ++i)
            k.push_back("Variable " + std::to_string(i));
        return k;
    }();
    plat::TakeAlertRecord();
    // Records: a key number, a length, then that many bytes.
    std::map<std::string, std::vector<uint8_t>> store;
    size_t at = 0;
    while (at + 2 <= size) {
        const std::string& key = keys[data[at] % keys.size()];
        const size_t length = data[at + 1];
        at += 2;
        const size_t n = length < size - at ? length : size - at;
        store[key] = std::vector<uint8_t>(data + at, data + at + n);
        at += n;
    }
    const int32_t variables = iNbVar;
    Prefs_LoadFrom([&](const std::string& key) -> std::optional<std::vector<uint8_t>> {
        auto it = store.find(key);
        if (it == store.end())
            return std::nullopt;
        return it->second;
    });
    Metrics_CalculGlobales();
    if (iWorldUnitCode < 0 || iWorldUnitCode > 13 || iNbDecimales < 0 || iNbDecimales > 9)
        __builtin_trap();
    if (!(flHCorrector > 0) || !(flVCorrector > 0) || !std::isfinite(flHPixPerCm) || !(flHPixPerCm > 0))
        __builtin_trap();
    if (iAutoSaveNbFiles < 1 || iAutoSaveEllapse < 0 || iZoomLevelNbMax < 1 || iMeshViewMaxLevel < 1)
        __builtin_trap();
    if (iNbClicView < 1 || iCurClicView < 0 || iCurClicView >= iNbClicView)
        __builtin_trap();
    for (int32_t i = 0; i < iNbClicView; ++i)
        if (!std::isfinite(pClicView[i].flFocal))
            __builtin_trap();
    if (tabUserScales.count < 0 || tabUserScales.count > kMaxUserScales)
        __builtin_trap();
    for (int32_t i = 0; i < tabUserScales.count; ++i)
        if (!(tabUserScales.scale[i].ratio > 0))
            __builtin_trap();
    for (int32_t r : iGridSRatio)
        if (r < 1)
            __builtin_trap();
    // The variables the keys added go, so that the table does not grow from one input to the next.
    Variable_Resize(&pVar, &iNbVar, variables);
    return 0;
}
