/*
 * Reads hatch patterns from text files into a pool, finds them by name and draws them as families
 * of parallel lines through Cotation_DrawHachures. A file is cut into lines, a parser fills one
 * pattern under construction, and that pattern is copied into the pool once the next header or the
 * end of the file shows it complete. A dimension may carry a full pattern record in its data base,
 * which can be copied out and added to the same pool. Reloading frees the pool first, so pointers
 * and positions taken from it before then no longer hold.
 */
#include "dimensions/motif.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

#include "dimensions/cotdraw.h"
#include "drawing/dispatch.h"
#include "drawing/editline.h"
#include "model/heap.h"
#include "model/objectdata.h"
#include "platform/files.h"
#include "platform/system.h"

MOTIF** pMotif = nullptr;
int iNbMotif = 0;

// The drawing code copies sizeof(EDITLINE) bytes starting at the dashes straight into an EDITLINE,
// so a change to either layout must keep the two matched.
static_assert(offsetof(MOTIFLINE, dashes) == 4 && sizeof(EDITLINE) == 80, "a pattern line holds a line type");

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// A decimal number at the start of the text (leading white space skipped); 0 without one.
double number(const std::string& field)
{
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    return end == field.c_str() ? 0.0 : v;
}

// Cuts the text to size - 1 characters and fills the rest with zeros, so the copy is terminated: a
// size of 10 keeps 9 characters.
void copyName(char* to, size_t size, const std::string& from)
{
    std::memset(to, 0, size);
    std::memcpy(to, from.data(), std::min(from.size(), size - 1));
}

// One line of a pattern file; false when it stops the file.
bool patternLine(std::string line, bool ownFile, MOTIF& building, bool& open)
{
    size_t first = 0;
    while (first < line.size() && blank(line[first]))
        ++first;
    // Blank lines and comments are accepted even before the first header.
    if (first == line.size() || line[first] == ';')
        return true;
    if (line[first] == '*') {
        const std::string head = line.substr(first + 1);
        const size_t comma = head.find(',');
        const std::string name = head.substr(0, comma);
        std::string shortName = name.substr(0, 9);
        // In the application's own file the second field is the short name: "*Brick,BR,wall" gives
        // "Brick" and "BR". Read from another file, the same line gives "Brick" for both.
        if (ownFile && comma != std::string::npos) {
            const size_t next = head.find(',', comma + 1);
            shortName = head.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
        }
        // Clears the lines of the previous pattern, so the caller must have put that one in the
        // pool already.
        building = MOTIF{};
        copyName(building.szName, 40, name);
        copyName(building.szShortName, 10, shortName);
        open = true;
        return true;
    }
    // A definition line before any header has no pattern to join and stops the file.
    if (!open)
        return false;
    MOTIF& m = building;
    // Definition lines past the table's 256 are skipped without stopping the file.
    if (m.iNbLine >= kMotifMaxLines)
        return true;
    // Blanks go from the whole line, inside numbers too: "1 2" is read as 12.
    line.erase(std::remove_if(line.begin(), line.end(), blank), line.end());
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
        const size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    if (fields.size() < 5)
        return false;   // angle, x, y and dx each end at a comma
    MOTIFLINE& l = m.line[m.iNbLine];
    l = MOTIFLINE{};
    l.angle = float(number(fields[0]));
    // Lengths go from millimetres to hundredths of a millimetre; the angle stays in degrees. The
    // line "45, 0, 0, 0, 3, 2, -1" gives angle 45, spacing 300 and the dashes 200 and -100.
    l.xOrigin = float(number(fields[1]) * 100);
    l.yOrigin = float(number(fields[2]) * 100);
    l.dx = float(number(fields[3]) * 100);
    l.spacing = float(number(fields[4]) * 100);
    // Dashes past the sixteenth are dropped, as the table holds no more.
    for (size_t k = 5; k < fields.size() && l.dashCount < 16; ++k)
        l.dashes[l.dashCount++] = float(number(fields[k]) * 100);
    ++m.iNbLine;
    return true;
}

}  // namespace

bool Motif_FileLoad(const std::string& path, bool ownFile)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, bytes, &err) || bytes.empty())
        return false;
    // Each pattern is built here and joins the pool when the next header or the end of the file comes; a pattern
    // without lines draws nothing and is not kept, so that the pool never holds more patterns than the file has
    // definition lines, each kept with its own lines only.
    static MOTIF building;
    // The pattern under construction is static and may still hold what an earlier file left;
    // starting closed keeps definition lines from joining it.
    bool open = false;
    std::string line;
    bool ok = true;
    // One extra round supplies a line end, so a last line without one is still parsed.
    for (size_t i = 0; i <= bytes.size() && ok; ++i) {
        const char c = i < bytes.size() ? char(bytes[i]) : '\n';
        if (c == '\r' || c == '\n') {
            size_t lead = 0;
            while (lead < line.size() && blank(line[lead]))
                ++lead;
            // The finished pattern must be pooled before patternLine sees the header, because the
            // header resets it.
            if (lead < line.size() && line[lead] == '*' && open && building.iNbLine > 0 && !Motif_AddToPool(building))
                return false;
            // The empty line between a carriage return and a line feed is passed over here.
            if (!line.empty() && !patternLine(line, ownFile, building, open))
                ok = false;
            line.clear();
        } else if (line.size() < 255) {
            // Characters after the 255th of a line are dropped; the line is still parsed.
            line += c;
        }
    }
    // The last pattern has no header after it to trigger its copy. This also keeps the lines read
    // before a fault, although the answer is then false.
    if (open && building.iNbLine > 0 && !Motif_AddToPool(building))
        return false;
    return ok;
}

void Motif_ReloadMotif()
{
    Motif_FreePool();
    // The bundle's patterns are loaded first, so a search by full name meets them before patterns
    // of the same name from the support folder.
    const std::string own = plat::BundleResourcePath("vornik.pat");
    if (!own.empty())
        Motif_FileLoad(own, true);
    const std::string folder = plat::SupportFolder();
    if (folder.empty())
        return;
    const std::vector<std::string> names = plat::ListFolder(folder);
    for (size_t i = 0; i < names.size() && i < 1000; ++i) {
        std::string lower = names[i];
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        const std::string path = folder + "/" + names[i];
        if (lower.find(".pat") != std::string::npos && !plat::IsFolder(path))
            Motif_FileLoad(path, false);
    }
}

bool Motif_AddToPool(const MOTIF& pattern)
{
    MOTIF** grown = static_cast<MOTIF**>(std::realloc(pMotif, sizeof(MOTIF*) * size_t(iNbMotif + 1)));
    if (!grown)
        return false;
    // Stored before the second allocation, since the old array may be gone after realloc. If that
    // allocation fails, the pool is still valid with one unused slot.
    pMotif = grown;
    // Held with its own lines only: the lines past iNbLine are not there to read.
    const int lines = std::clamp(pattern.iNbLine, 0, kMotifMaxLines);
    auto* held = static_cast<MOTIF*>(std::malloc(offsetof(MOTIF, line) + sizeof(MOTIFLINE) * size_t(lines)));
    if (!held)
        return false;
    std::memcpy(held, &pattern, offsetof(MOTIF, line) + sizeof(MOTIFLINE) * size_t(lines));
    held->szName[sizeof pattern.szName - 1] = 0;
    held->szShortName[sizeof pattern.szShortName - 1] = 0;
    held->iNbLine = lines;
    pMotif[iNbMotif++] = held;
    return true;
}

void Motif_FreePool()
{
    for (int i = 0; i < iNbMotif; ++i)
        std::free(pMotif[i]);
    std::free(pMotif);
    // Back to null and zero, so the next Motif_AddToPool starts a new array.
    pMotif = nullptr;
    iNbMotif = 0;
}

int Motif_FindPosWithName(const char* name)
{
    if (!name)
        return -1;
    // Full names are tried over the whole pool before any short name, so a later pattern named
    // "Brick" wins over an earlier one with "BRICK" as its short name.
    for (int i = 0; i < iNbMotif; ++i)
        if (strcasecmp(pMotif[i]->szName, name) == 0)
            return i;
    for (int i = 0; i < iNbMotif; ++i)
        if (strcasecmp(pMotif[i]->szShortName, name) == 0)
            return i;
    return -1;
}

bool Motif_OfDataBase(OBJECTDATABASE* base, MOTIF* out)
{
    if (!base)
        return false;
    void* data = nullptr;
    int32_t length = 0;
    int16_t type = 0;
    if (ObjectDataBase_GetFieldData(&base, "VECTPAT/Definition", &type, &data, &length, nullptr, 0, nullptr) !=
            DB_OK ||
        !data || length < int32_t(sizeof(MOTIF)))
        return false;
    std::memcpy(out, data, sizeof(MOTIF));   // the entry lies unaligned in the store
    // The record has been copied by now even if its count is out of range, so callers must go by
    // the answer and not by the contents of out.
    return out->iNbLine >= 0 && out->iNbLine <= kMotifMaxLines;
}

void Motif_AddCotMotifToMotifPool(const COTATION* d)
{
    static MOTIF stored;
    if (!d || !Motif_OfDataBase(d->pDataBase, &stored))
        return;
    // The stored bytes may lack a terminator, which the comparison below needs.
    stored.szName[sizeof stored.szName - 1] = 0;
    for (int i = 0; i < iNbMotif; ++i)
        if (strcasecmp(pMotif[i]->szName, stored.szName) == 0)
            return;
    Motif_AddToPool(stored);
}

bool Motif_Draw(plat::Context* c, const LAYER* layer, const int32_t* nodes, int count, const MOTIF* pattern,
                float angleOffset, float scale, int colour, float penWidth, int flags, const MODELRECT* clip,
                float ax, float ay)
{
    if (!c || !pattern || scale <= 0)
        return false;
    const bool printing = flags & DRAWF_PRINT;
    const auto start = std::chrono::steady_clock::now();
    const int lines = std::clamp(pattern->iNbLine, 0, kMotifMaxLines);
    for (int i = 0; i < lines; ++i) {
        const MOTIFLINE& l = pattern->line[i];
        // The family's dashes and origins at the pattern's scale, the origin turned into the family's frame.
        EDITLINE type;
        std::memcpy(&type, l.dashes, sizeof type);
        // The count comes from the copied bytes, and it bounds the loop over the 16 dashes.
        type.iNb = std::clamp(type.iNb, 0, 16);
        const float a = float(l.angle * 0.017453292519943295);
        const float co = std::cos(a), si = std::sin(a);
        // The phase is the origin's distance along the lines, the next value its distance across
        // them. At angle 90, origin (100, 0) and scale 1 they are 0 and 100. The angle offset is
        // left out because it turns the origin and the lines together.
        type.flPhase = (si * l.yOrigin + co * l.xOrigin) * scale;
        type.flReserved = l.xOrigin * scale * si - l.yOrigin * scale * co;
        type.flPhaseStep = l.dx * scale;
        for (int k = 0; k < type.iNb; ++k)
            type.flDash[k] *= scale;
        Cotation_DrawHachures(c, layer, nodes, count, l.angle + angleOffset, l.spacing * scale, colour, penWidth,
                              &type, flags, clip, ax, ay);
        // The time is tested after a family is drawn, so the first one appears however slow it is.
        if (!printing && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(50))
            break;
    }
    return true;
}
