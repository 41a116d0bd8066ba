/*
 * Converts backbones between BACKBONE records and files that hold one block of the object data
 * store, whose entries are found by path. Saving goes from BACKBONE_FileName through
 * BACKBONE_Build to BACKBONE_Write; loading goes from BACKBONE_Read to BACKBONE_Parse, which
 * checks the block as a whole and then entry by entry. The paths, types and lengths in Build and
 * Parse mirror each other and must change in step. Functions that take a `why` pointer put the
 * reason for a failure there, and accept null.
 */
#include "sculpt/backbone.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/heap.h"
#include "model/objectdata.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/metrics.h"
#include "windowing/files.h"

// The block is written and read as the processor holds it; the format is little-endian.
static_assert(std::endian::native == std::endian::little, "backbone files are little-endian");

namespace {

constexpr char kExtension[] = ".bkbone";
constexpr size_t kNameBuffer = 200;  // the stored name with its NUL
// Build stamps this number and Parse refuses a higher one, so a layout that existing readers must
// not open needs it raised.
constexpr int16_t kRevision = 0;

// Owns a block of the object data store while it is read or built.
struct Store {
    OBJECTDATABASE* db = nullptr;
    // Size 0 releases the block, on whichever way out Build or Parse takes. A Store must not be
    // copied, or the same block would be released twice.
    ~Store()
    {
        if (db)
            AllocPtr2_(&db, 0, 0);
    }
};

}  // namespace

std::string BACKBONE_FileName(const std::string& typed, std::string* why)
{
    auto refuse = [&](const char* reason) {
        if (why)
            *why = reason;
        return std::string();
    };
    // Everything from the first dot on is dropped: spine.v2 gives spine, then spine.bkbone, while
    // .spine leaves an empty stem.
    const std::string stem = typed.substr(0, typed.find('.'));
    if (stem.empty())
        return refuse("The name of a backbone must begin with a letter or a digit, not with a dot.");
    // The unsigned type matters: where char is signed, the bytes of an accented UTF-8 letter would
    // be negative and fail the test against 0x20.
    for (unsigned char c : stem)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return refuse("The name of a backbone cannot hold a slash or a control character.");
    std::string name = stem + kExtension;
    // Counted in bytes with the NUL: 200 less 1 and the 7 of the extension leaves 192 for the
    // stem, and an accented letter takes two of them in UTF-8.
    if (name.size() + 1 > kNameBuffer)
        return refuse("The name of a backbone is too long: keep it under 190 characters.");
    return name;
}

// Parse accepts 1 to kBackboneMaxStages stages, so the caller must stay within that range for the
// file to be readable again.
std::vector<uint8_t> BACKBONE_Build(const BACKBONE& b, const std::string& fileName)
{
    Store s;
    const int32_t count = int32_t(b.stages.size());
    const int16_t revision = kRevision;
    // Each call gets the address of the pointer and so can replace the block; the bytes are read
    // from s.db only after the last one.
    ObjectDataBase_CreateField(&s.db, "BACKBONE", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/RevLevel", DBTYPE_INT16, &revision, 2);
    // Stored with its NUL, hence the + 1. Parse does not read this entry back, and the folder list
    // takes its names from the files.
    ObjectDataBase_CreateField(&s.db, "BACKBONE/Name", DBTYPE_STRING, fileName.c_str(), int32_t(fileName.size() + 1));
    ObjectDataBase_CreateField(&s.db, "BACKBONE/NbStages", DBTYPE_INT32, &count, 4);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/Stages", DBTYPE_BINARY, b.stages.data(),
                               int32_t(b.stages.size() * sizeof(NkExtrusionSegment)));
    ObjectDataBase_CreateField(&s.db, "BACKBONE/BaseTheta", DBTYPE_FLOAT, &b.baseTheta, 4);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/BasePhi", DBTYPE_FLOAT, &b.basePhi, 4);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/BaseSectionSharpness", DBTYPE_FLOAT, &b.startTension, 4);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/LastProfileSharpness", DBTYPE_FLOAT, &b.endTension, 4);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/bOpenEnd", DBTYPE_BYTE, &b.openEnd, 1);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/bOpenStart", DBTYPE_BYTE, &b.openStart, 1);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/bCloseTube", DBTYPE_BYTE, &b.closeLoop, 1);
    ObjectDataBase_CreateField(&s.db, "BACKBONE/ModelUnit", DBTYPE_INT32, &b.unitCode, 4);
    std::vector<uint8_t> out;
    // Without a block the vector stays empty, which BACKBONE_Write reports as nothing to write.
    if (s.db) {
        const int size = ObjectDataBase_GetDataBaseBlockSize(s.db);
        const auto* bytes = reinterpret_cast<const uint8_t*>(s.db);
        out.assign(bytes, bytes + size);
    }
    return out;
}

bool BACKBONE_Parse(const uint8_t* data, size_t size, BACKBONE* out, std::string* why)
{
    auto refuse = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const std::string damaged = "The backbone file is damaged: ";
    // The store's functions take the size as a signed 32-bit number, hence the upper limit.
    if (!data || size < 8 || size > 0x7fffffff)
        return refuse(damaged + "it is too short to hold a backbone.");
    // The block is checked as a whole before the first lookup, because lookups follow what the
    // file itself says about its entries.
    if (!ObjectDataBase_IsSound(data, int32_t(size), 0))
        return refuse(damaged + "it is cut short or its entries do not fit in it.");
    Store s;
    if (!AllocPtr2_(&s.db, 0, int(size)))
        return refuse("There is not enough memory to read the backbone file.");
    std::memcpy(s.db, data, size);
    // Copies an entry only when its type and length are those expected, so the memcpy cannot
    // overrun the variable behind `into`. A negative length would accept any size, and a null
    // `into` only tests for presence.
    auto get = [&](const char* key, int16_t type, int32_t length, void* into) {
        int16_t t = 0;
        void* d = nullptr;
        int32_t l = 0;
        if (ObjectDataBase_GetFieldData(&s.db, key, &t, &d, &l, nullptr, 0, nullptr) != DB_OK || t != type ||
            (length >= 0 && l != length))
            return false;
        if (into)
            std::memcpy(into, d, size_t(l));
        return true;
    };
    int16_t revision = 0;
    if (!get("BACKBONE/RevLevel", DBTYPE_INT16, 2, &revision))
        return refuse("The file is not a backbone: it has no revision entry.");
    if (revision > kRevision)
        return refuse("The backbone file was written by a newer version of vornik.");
    BACKBONE b;
    int32_t count = 0;
    if (!get("BACKBONE/NbStages", DBTYPE_INT32, 4, &count))
        return refuse(damaged + "its number of stages is missing.");
    // The range is checked before the resize and the product below, so a negative or huge count
    // neither allocates nor overflows.
    if (count < 1 || uint32_t(count) > kBackboneMaxStages)
        return refuse(damaged + "it gives " + std::to_string(count) + " stages.");
    b.stages.resize(size_t(count));
    // The length must match the count exactly: 3 announced stages need 3 *
    // sizeof(NkExtrusionSegment) bytes, no more and no fewer.
    if (!get("BACKBONE/Stages", DBTYPE_BINARY, int32_t(size_t(count) * sizeof(NkExtrusionSegment)), b.stages.data()))
        return refuse(damaged + "its stages are not the " + std::to_string(count) + " stages it announces.");
    const struct {
        const char* key;
        float* into;
    } floats[] = {{"BACKBONE/BaseTheta", &b.baseTheta},
                  {"BACKBONE/BasePhi", &b.basePhi},
                  {"BACKBONE/BaseSectionSharpness", &b.startTension},
                  {"BACKBONE/LastProfileSharpness", &b.endTension}};
    // Adding 9 to the key skips BACKBONE and its slash, so the message names BaseTheta alone.
    for (const auto& f : floats)
        if (!get(f.key, DBTYPE_FLOAT, 4, f.into) || !std::isfinite(*f.into))
            return refuse(damaged + "the entry " + (f.key + 9) + " is missing or not a number.");
    const struct {
        const char* key;
        uint8_t* into;
    } flags[] = {{"BACKBONE/bOpenEnd", &b.openEnd}, {"BACKBONE/bOpenStart", &b.openStart},
                 {"BACKBONE/bCloseTube", &b.closeLoop}};
    // Any non-zero byte becomes 1, so the flags are 0 or 1 whatever the file held.
    for (const auto& f : flags) {
        if (!get(f.key, DBTYPE_BYTE, 1, f.into))
            return refuse(damaged + "the entry " + (f.key + 9) + " is missing.");
        *f.into = *f.into ? 1 : 0;
    }
    if (!get("BACKBONE/ModelUnit", DBTYPE_INT32, 4, &b.unitCode))
        return refuse(damaged + "its model unit is missing.");
    // The code must lie in the range and also have a positive conversion factor; the negated
    // comparison refuses a NaN factor too.
    if (b.unitCode < kUnitMillimetre || b.unitCode > kUnitMile ||
        !(Metrics_CalculCurrentModelUnitToCm(b.unitCode) > 0))
        return refuse(damaged + "its model unit is unknown.");
    for (NkExtrusionSegment& st : b.stages) {
        // One infinite or NaN value refuses the whole file. A float added to the stage record has
        // to be added here to be covered.
        const float values[] = {st.theta, st.phi, st.length, st.scaleX, st.scaleY,
                                st.scaleZ, st.distance, st.rotation, st.sectionTension, st.profileTension};
        for (float v : values)
            if (!std::isfinite(v))
                return refuse(damaged + "a stage holds a value that is not a number.");
        st.locked = st.locked ? 1 : 0;
    }
    *out = std::move(b);
    // The result is moved into *out only after the last check, so a refused file leaves the
    // caller's backbone as it was.
    return true;
}

std::string BACKBONE_Text(const BACKBONE& b)
{
    std::string text;
    char line[256];
    // The value's type must suit the one conversion in the format: double for %f, int for %i, a C
    // string for %s.
    auto add = [&](const char* format, auto value) {
        std::snprintf(line, sizeof line, format, value);
        text += line;
    };
    auto yes = [](uint8_t v) { return v ? "YES" : "NO"; };
    add(" BaseTheta\t\t\t%f\n", double(b.baseTheta));
    // Both this angle and the phi of each stage are printed with the sign turned: a stored 30
    // reads -30.000000.
    add(" BasePhi\t\t\t\t%f\n", double(-b.basePhi));
    // The literal is split because a hex escape takes every hex digit that follows, and the b of
    // the next part is one. The lone byte 0x8E also means that the text is not UTF-8.
    add(" Tension D\x8E" "but\t\t%f\n", double(b.startTension));
    add(" Tension Fin\t\t\t%f\n", double(b.endTension));
    add(" Ouvert D\x8E" "but\t\t%s\n", yes(b.openStart));
    add(" Ouvert Fin\t\t\t%s\n", yes(b.openEnd));
    add(" Bouclage\t\t\t%s\n", yes(b.closeLoop));
    add("\nNbSegments:\t\t%i\n", int(b.stages.size()));
    for (size_t i = 0; i < b.stages.size(); ++i) {
        const NkExtrusionSegment& s = b.stages[i];
        // Numbered from 1 with at least two digits, so b.stages[0] is Segment #01.
        add("Segment #%.2i:\n", int(i + 1));
        add("  Theta\t\t\t\t%f\n", double(s.theta));
        add("  Phi\t\t\t\t%f\n", double(-s.phi));
        add("  Length\t\t\t\t%f\n", double(s.length));
        add("  Distance\t\t\t%f\n", double(s.distance));
        add("  ScaleX\t\t\t\t%f\n", double(s.scaleX));
        add("  ScaleY\t\t\t\t%f\n", double(s.scaleY));
        add("  ScaleZ\t\t\t\t%f\n", double(s.scaleZ));
        add("  Rotation\t\t\t%f\n", double(s.rotation));
        add("  Tension Profil\t\t%f\n", double(s.profileTension));
        add("  Tension Section\t%f\n", double(s.sectionTension));
        add("  Locked\t\t\t\t%s\n", yes(s.locked ? 1 : 0));
    }
    return text;
}

std::string BACKBONE_Folder()
{
    FSRef support;
    if (!FILE_GetVornikSupportFolderRef(&support))
        return {};
    const std::string folder = std::string(support.path) + "/BACKBONES";
    if (!plat::IsFolder(folder))
        plat::MakeFolder(folder);
    // Tested again after the attempt to create it, so a non-empty answer names a folder that
    // exists. An empty one gives an empty list in BACKBONE_ListFolder and false in
    // BACKBONE_NameIsTaken.
    return plat::IsFolder(folder) ? folder : std::string();
}

std::vector<BACKBONEITEM> BACKBONE_ListFolder(const std::string& folder)
{
    std::vector<BACKBONEITEM> items;
    FSRef ref;
    std::vector<FILEITEM> files;
    // The path in an FSRef is a fixed array, so a folder that would not fit with its NUL is turned
    // away before UTIL_SetFSRef.
    if (folder.empty() || folder.size() >= sizeof ref.path)
        return items;
    UTIL_SetFSRef(&ref, folder);
    if (!FILE_ListFolder(&ref, files))
        return items;
    for (const FILEITEM& f : files) {
        if (f.flags & (kFileItemFolder | kFileItemInvisible | kFileItemAlias | kFileItemApplication))
            continue;
        const std::string path = f.ref.path;
        const std::string name = path.substr(path.rfind('/') + 1);
        // The listed name ends where the extension starts: spine.bkbone is shown as spine. A file
        // called just .bkbone gives position 0 and is left out, as its name would be empty.
        const size_t at = name.find(kExtension);
        if (at == std::string::npos || at == 0)
            continue;
        items.push_back({name.substr(0, at), path});
    }
    return items;
}

bool BACKBONE_NameIsTaken(const std::string& folder, const std::string& fileName)
{
    // A folder that cannot be used answers false, the same as a free name.
    FSRef ref, found;
    if (folder.empty() || folder.size() >= sizeof ref.path)
        return false;
    UTIL_SetFSRef(&ref, folder);
    return FILE_ScanDirectoryForName(&ref, fileName.c_str(), &found);
}

bool BACKBONE_Write(const std::string& folder, const std::string& fileName, const std::vector<uint8_t>& block,
                    std::string* why)
{
    const std::string path = folder + "/" + fileName;
    int16_t err = plat::kErrNone;
    // The empty test comes first, so an empty block never reaches the disk and the message below
    // can tell the two failures apart.
    if (block.empty() || !plat::WriteFileSafely(path, block.data(), block.size(), &err)) {
        if (why)
            *why = "The backbone \u201c" + path.substr(path.rfind('/') + 1) + "\u201d could not be saved: " +
                   (block.empty() ? std::string("it holds nothing to write") : plat::WriteFailureReason(err)) + ".";
        return false;
    }
    plat::SetFileTypeCreator(path, plat::FourCC("BONE"), plat::FourCC("Mzlt"));
    return true;
}

bool BACKBONE_Read(const std::string& path, BACKBONE* out, std::string* why)
{
    std::vector<uint8_t> bytes;
    int16_t err = plat::kErrNone;
    // A backbone of the most stages, with room for its other entries.
    constexpr uint64_t kLimit = 4096 + uint64_t(kBackboneMaxStages) * sizeof(NkExtrusionSegment);
    // The limit turns away an oversized file at the reading stage, before Parse sees it.
    if (!plat::ReadWholeFile(path, bytes, &err, kLimit)) {
        if (why)
            *why = "The backbone file could not be read. " + plat::ReadFailureText(err, kLimit);
        return false;
    }
    return BACKBONE_Parse(bytes.data(), bytes.size(), out, why);
}

void BACKBONE_CopyDemoBackbones()
{
    const std::string to = BACKBONE_Folder();
    // The bundle's folder as the file system's bytes, whatever its letters.
    FSRef bundle{}, demos{};
    if (to.empty() || !UTIL_GetAFilePath(6, nullptr, &bundle) ||
        !FILE_ScanOneDirectoryForFolderName(&bundle, "BACKBONES", &demos))
        return;
    for (const BACKBONEITEM& item : BACKBONE_ListFolder(demos.path)) {
        // Taken from the path because item.name has lost its extension.
        const std::string name = item.path.substr(item.path.rfind('/') + 1);
        const std::string target = to + "/" + name;
        // A file already in the user's folder is kept, edits included; a demo the user deleted
        // comes back on the next call.
        if (plat::FileExists(target))
            continue;
        std::vector<uint8_t> bytes;
        int16_t err = plat::kErrNone;
        // The limit is 16 MiB. The bytes are copied without being parsed, and a file that fails to
        // read or write is passed over while the loop goes on.
        if (plat::ReadWholeFile(item.path, bytes, &err, 1 << 24))
            plat::WriteFileSafely(target, bytes.data(), bytes.size(), &err);
    }
}
