#include "view/names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/ifccatalog.h"
#include "managers/combination.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "panels/notebook.h"
#include "platform/text.h"
#include "view/check.h"
#include "view/planes.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

constexpr int kNameMax = 39;

// The codes a name may not hold. A name as written (UTF-8) keeps every letter: 0xCF, reserved in the old Western
// text, leads a letter there.
bool Reserved(unsigned char c, bool western)
{
    if (c < 32 || c == 127)
        return true;
    return (western && c == 0xCF) || std::strchr("\"*,/:;<=>?|\\", c) != nullptr;
}

// The name a repeat receives: at most 35 characters of it, then "_%.3i"; a counter of more digits takes its room
// from the name, so that every repeat keeps a number of its own. A name as written is cut between two letters.
void Suffixed(char* name, int counter)
{
    char digits[16];
    const size_t count = size_t(std::snprintf(digits, sizeof digits, "%.3i", counter));
    const size_t room = std::min(size_t(35), size_t(kNameMax) - 1 - count);
    const std::string kept = plat::CutStoredName(std::string(name, strnlen(name, kNameMax)), room);
    char out[kNameMax + 1] = {};
    std::memcpy(out, kept.data(), kept.size());
    out[kept.size()] = '_';
    std::memcpy(out + kept.size() + 1, digits, count);
    std::memcpy(name, out, sizeof out);
}

void Line(const char* text) { NoteBook_DisplayText(NoteBook.hwndBar, text, 1, 1); }

void Red(const char* text) { Model_ReportFinding(text, 0, 1); }

// A finding that names layers as written (UTF-8), in red as Red shows it.
void RedText(const std::string& text)
{
    Model_SetNoteBookStyle_REDBOLD();
    NoteBook_DisplayUtf8Text(NoteBook.hwndBar, text, 1, 1);
    Model_SetNoteBookStyle_Normal();
}

// "NNN - name" of a layer, its name as written.
std::string Numbered(const LAYER* l)
{
    char number[16];
    std::snprintf(number, sizeof number, "%.3d - ", l->iNum);
    return number + LAY_NameUtf8(l);
}

void Status(const char* text)
{
    AvanceWatch(1);
    SBAR_Action(SBAR_SETTEXT, 3, text, 0, nullptr, 0, nullptr);
}

struct NAMEENTRY {
    char szName[40];
    int32_t iLength;
    int32_t iSlot;
    int32_t iIndex;
    uint8_t bChanged;
};

bool InScope(const LAYER* l, int scope)
{
    if (scope == 2)
        return l->wFlags & LAYER_VISIBLE;
    if (scope == 3)
        return l == pLayerCur;
    return true;
}

void Objects(int verbose, int report, int scope)
{
    Status("Object Names");
    int layers = 0, objects = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (InScope(pLayer[i], scope)) {
            ++layers;
            objects += pLayer[i]->iNbObject;
        }
    char text[128];
    std::snprintf(text, sizeof text, "Checking %d Objects in %d Layers", objects, layers);
    Line(text);
    if (objects == 0)
        return;
    Line("Checking synonyms");
    std::vector<NAMEENTRY> table;
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        const LAYER* l = pLayer[i];
        if (!InScope(l, scope))
            continue;
        for (int k = 0; k < l->iNbObject; ++k) {
            NAMEENTRY e{};
            e.bChanged = uint8_t(Model_FiltreSz(l->pObject[k].szName, e.szName));
            e.iLength = int32_t(std::strlen(e.szName));
            e.iSlot = i;
            e.iIndex = k;
            table.push_back(e);
        }
    }
    Cancel_SetPos(0);
    int counter = 0;
    const size_t n = table.size();
    for (size_t d = 0; d < n; ++d) {
        Cancel_SetPos(int32_t(d * 100 / n));
        AvanceWatch(1);
        if (UTIL_DidWeStop()) {
            SBAR_Action(SBAR_SETTEXT, 3, "Name check aborted by user", 0, nullptr, 0, nullptr);
            Model_SetNoteBookStyle_REDBOLD();
            Line("Name check aborted by user");
            return;
        }
        for (size_t e = d + 1; e < n; ++e) {
            if (table[e].iLength != table[d].iLength || _stricmp(table[d].szName, table[e].szName) != 0)
                continue;
            const LAYER* ld = pLayer[table[d].iSlot];
            const LAYER* le = pLayer[table[e].iSlot];
            if (report) {
                const std::string in = " - " + LAY_NameUtf8(ld) + ")) - ", inOther = " - " + LAY_NameUtf8(le);
                RedText("Synonymous Object: " + plat::StoredNameToUtf8(table[d].szName) + "(in Layer " +
                        std::to_string(ld->iNum) + in + plat::StoredNameToUtf8(table[e].szName) + "(in Layer " +
                        std::to_string(le->iNum) + inOther + ")) (Corrected in Layer " + std::to_string(le->iNum) +
                        inOther + ")");
            }
            Suffixed(table[e].szName, counter++);
            table[e].bChanged = 1;
        }
    }
    if (verbose)
        Line("Storing back names");
    for (const NAMEENTRY& e : table)
        if (e.bChanged)
            std::memcpy(pLayer[e.iSlot]->pObject[e.iIndex].szName, e.szName, sizeof e.szName);
    Cancel_SetPos(0);
    SBAR_Action(SBAR_CLEARPANE, 3, nullptr, 0, nullptr, 0, nullptr);
    Hourglass(0, 1);
}

}  // namespace

int Model_FiltreSz(const char* source, char* target)
{
    // A name written now is UTF-8: its letters are cleaned whole (the Mac Roman "\xCF" is the letter U+0153
    // there) and a cut never falls inside one. An older Mac Roman name is cleaned byte by byte.
    const std::string whole = source ? source : "";
    const bool utf8 = plat::IsWellFormedUtf8(whole);
    std::string work = whole.substr(0, kNameMax);
    if (utf8) {
        char cut[kNameMax + 1];
        work.assign(cut, plat::StoreUtf8Name(cut, sizeof cut, whole));
    }
    int changed = 0;
    std::string cleaned;
    for (size_t k = 0; k < work.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(work[k]);
        if (utf8 && c == 0xC5 && k + 1 < work.size() && static_cast<unsigned char>(work[k + 1]) == 0x93) {
            cleaned += ' ';
            ++k;
            changed = 1;
        } else if ((c < 0x80 || !utf8) && Reserved(c, !utf8)) {
            cleaned += ' ';
            changed = 1;
        } else {
            cleaned += char(c);
        }
    }
    size_t start = 0;
    while (start < cleaned.size() && cleaned[start] == ' ')
        ++start;
    size_t end = cleaned.size();
    while (end > start && cleaned[end - 1] == ' ')
        --end;
    if (start > 0 || end < cleaned.size())
        changed = 1;
    std::memmove(target, cleaned.data() + start, end - start);
    target[end - start] = 0;
    return changed;
}

void Model_ConformToAC(int verbose, int report, int scope)
{
    Hourglass(1, 1);
    // Layers: every later layer with the same name (as read: an older document's name and the same name as written
    // are one) is renamed; names are compared before they are cleaned.
    Status("Layer Names");
    int counter = 0;
    char text[512];
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* li = pLayer[i];
        for (int j = i + 1; j <= iLastLayer; ++j) {
            LAYER* lj = pLayer[j];
            if (LAY_NameUtf8(li) != LAY_NameUtf8(lj))
                continue;
            Suffixed(lj->szName, counter++);
            if (report)
                RedText("Synonymous Layer : " + Numbered(li) + " (Corrected in Layer : " + Numbered(lj) + "))");
        }
        Model_FiltreSz(li->szName, li->szName);
    }
    if (UTIL_DidWeStop()) {
        Hourglass(0, 1);
        return;
    }
    // Working planes: at each repeat the later plane is renamed and the comparisons start again.
    Status("UCS Names");
    counter = 0;
    for (int m = 0; m < iNbPlan;) {
        bool restart = false;
        for (int k = m + 1; k < iNbPlan && !restart; ++k) {
            if (std::strcmp(pPlan[m].szName, pPlan[k].szName) != 0)
                continue;
            char renamed[40];
            std::memcpy(renamed, pPlan[k].szName, sizeof renamed);
            Suffixed(renamed, counter++);
            if (report) {
                std::snprintf(text, sizeof text, "Synonymous UCS %s (Corrected in UCS %s)", pPlan[m].szName, renamed);
                Red(text);
            }
            std::memcpy(pPlan[k].szName, renamed, sizeof renamed);
            restart = true;
        }
        if (restart) {
            m = 0;
            continue;
        }
        Model_FiltreSz(pPlan[m].szName, pPlan[m].szName);
        ++m;
    }
    if (UTIL_DidWeStop()) {
        Hourglass(0, 1);
        return;
    }
    // Layer combinations and points of view have no list of their own in this program yet; their names are
    // cleaned by the code that keeps them.
    Objects(verbose, report, scope);
    Hourglass(0, 1);
}

void Model_ConvertIFCTypesEveryWhere(const uint8_t* catalog)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!layer)
            continue;
        layer->cIFCType = int8_t(BO2GetBuildTypeFromBuildingTypeWithCatalog(layer->cIFCType, catalog));
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT& o = layer->pObject[i];
            const int32_t type = int32_t((o.wFlags & OBJ_IFCMASK) >> 8);
            const int32_t now = BO2GetBuildTypeFromBuildingTypeWithCatalog(type, catalog);
            o.wFlags = uint16_t((o.wFlags & ~OBJ_IFCMASK) | ((uint32_t(uint8_t(now)) << 8) & OBJ_IFCMASK));
        }
    }
    for (COMBINAISON& c : pCombinaison)
        c.ifcType = uint8_t(BO2GetBuildTypeFromBuildingTypeWithCatalog(c.ifcType, catalog));
}
