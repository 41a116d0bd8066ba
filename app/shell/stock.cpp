// The bundle's command and button stock.
#include "shell/stock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "platform/files.h"
#include "platform/system.h"

// Each table's count is raised only once its block is in place, so a loop up to the count never
// meets a null table.
FUNC* pFunc = nullptr;
int32_t iNbFunc = 0;
FUNCCLASS* pFuncClass = nullptr;
int32_t iNbFuncClass = 0;
BUTTONCLASS* pButtonClass = nullptr;
int32_t iNbButtonClass = 0;
uint8_t* pButton = nullptr;
int32_t iNbButton = 0;
// Indexed by command identifier, with null for identifiers not in use. It points into pFunc and
// owns no entries, so it is valid only as long as that block.
FUNC** ppFuncById = nullptr;
int32_t iFuncIdMax = 0;

namespace {

// Why the last load failed, in words; emptied when a load begins.
std::string g_error;

// Reads exactly `size` bytes of `folder/name` into a new zeroed block; a shorter or longer file fails.
void* readTable(const std::string& folder, const char* name, size_t size) {
    std::string path = folder + "/" + name;
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    // size is also the reading limit, so a file that is too long fails here with kErrFileBounds,
    // its true length unknown; hence "size + 1 bytes or more" in the text.
    if (!plat::ReadWholeFile(path, bytes, &err, size)) {
        if (err == plat::kErrFileBounds)
            g_error = std::string("The command table \"") + name + "\" holds " + std::to_string(size + 1) +
                      " bytes or more instead of " + std::to_string(size) + ".";
        else
            g_error = std::string("The command table \"") + name + "\" is missing from " + folder + ".";
        return nullptr;
    }
    if (bytes.size() != size) {
        g_error = std::string("The command table \"") + name + "\" holds " + std::to_string(bytes.size()) +
                  " bytes instead of " + std::to_string(size) + ".";
        return nullptr;
    }
    // The extra zero byte ends the block whatever the file holds.
    void* block = std::calloc(1, size + 1);
    if (block) std::memcpy(block, bytes.data(), size);
    return block;
}

}  // namespace

const std::string& Init_StockError() { return g_error; }

// Can be called at any time, also twice or after a load that stopped halfway, since free accepts
// null and every pointer and count is reset.
void Init_FreeStock() {
    std::free(pFunc);
    std::free(pFuncClass);
    std::free(pButtonClass);
    std::free(pButton);
    std::free(ppFuncById);
    pFunc = nullptr;
    pFuncClass = nullptr;
    pButtonClass = nullptr;
    pButton = nullptr;
    ppFuncById = nullptr;
    iNbFunc = iNbFuncClass = iNbButtonClass = iNbButton = 0;
    iFuncIdMax = 0;
}

bool Init_LoadStock() { return Init_LoadStockFrom(plat::BundlePath()); }

// Replaces whatever was loaded, so pointers to earlier entries become invalid. After false, the
// tables read so far stay until the next load or Init_FreeStock.
bool Init_LoadStockFrom(const std::string& folder) {
    Init_FreeStock();
    g_error.clear();
    pFunc = static_cast<FUNC*>(readTable(folder, "FuncList", size_t(kNbFunc) * sizeof(FUNC)));
    if (!pFunc) return false;
    iNbFunc = kNbFunc;
    pFuncClass = static_cast<FUNCCLASS*>(readTable(folder, "FuncClasses", size_t(kNbFuncClass) * sizeof(FUNCCLASS)));
    if (!pFuncClass) return false;
    iNbFuncClass = kNbFuncClass;
    pButtonClass =
        static_cast<BUTTONCLASS*>(readTable(folder, "ButtonClasses", size_t(kNbButtonClass) * sizeof(BUTTONCLASS)));
    if (!pButtonClass) return false;
    iNbButtonClass = kNbButtonClass;
    pButton = static_cast<uint8_t*>(readTable(folder, "ButtonList", size_t(kNbButton) * kTBButtonSize));
    if (!pButton) return false;
    iNbButton = kNbButton;
    // Texts are held NUL-terminated whatever the file says.
    for (int i = 0; i < iNbFunc; ++i) {
        pFunc[i].szName[59] = 0;
        pFunc[i].szHelp[59] = 0;
    }
    for (int i = 0; i < iNbFuncClass; ++i) pFuncClass[i].szName[29] = 0;
    for (int i = 0; i < iNbButtonClass; ++i) pButtonClass[i].szName[29] = 0;

    for (int i = 0; i < iNbFunc; ++i) {
        // Identifiers serve as indexes below, so a negative one would reach before the array.
        if (pFunc[i].iId < 0) {
            g_error = "The command table \"FuncList\" holds the negative identifier " + std::to_string(pFunc[i].iId) + ".";
            return false;
        }
        if (pFunc[i].iId > iFuncIdMax) iFuncIdMax = pFunc[i].iId;
    }
    // One slot for each identifier from 0 to the greatest: a maximum of 1178 needs 1179 slots.
    // calloc leaves them null, which marks them as free.
    ppFuncById = static_cast<FUNC**>(std::calloc(size_t(iFuncIdMax) + 1, sizeof(FUNC*)));
    if (!ppFuncById) {
        g_error = "Not enough memory for the command index.";
        return false;
    }
    for (int i = 0; i < iNbFunc; ++i) {
        int32_t id = pFunc[i].iId;
        // A slot already filled means two commands share the identifier, and a lookup could find
        // only one of them.
        if (ppFuncById[id]) {
            g_error = "The command table \"FuncList\" holds the identifier " + std::to_string(id) + " twice.";
            return false;
        }
        ppFuncById[id] = &pFunc[i];
    }
    return true;
}

// Null for an identifier that is out of range, not in use, or asked for before the index is built.
const FUNC* Func_ById(int32_t id) {
    if (!ppFuncById || id < 0 || id > iFuncIdMax) return nullptr;
    return ppFuncById[id];
}

int Func_IndexOf(int32_t id) {
    const FUNC* f = Func_ById(id);
    // The entry lies inside the pFunc array, so the difference of the pointers is its position
    // there.
    return f ? int(f - pFunc) : -1;
}
