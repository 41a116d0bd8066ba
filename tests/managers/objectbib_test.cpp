// Object library files: libraries written byte by byte from the file layout (several entries, pictures, a removed
// one) list and extract; truncated and damaged libraries are refused with nothing changed; an entry made from the
// selection goes into a library and comes back into another layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "managers/objectbib.h"
#include "documents/macrsrc.h"
#include "freshmodel.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

namespace {

void be32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// One stored entry, from the layout of the file: every number big-endian.
std::vector<uint8_t> storedEntry(const std::string& name, const std::vector<uint8_t>& model, bool prefix,
                                 const std::vector<uint8_t>& picture, uint32_t kind = 0x4249424F)
{
    std::vector<uint8_t> b(504, 0);
    be32(b, 0, 504);
    std::memcpy(&b[4], name.data(), name.size());
    be32(b, 44, 3);
    be32(b, 48, uint32_t(model.size()));
    be32(b, 56, 388);  // the point of view's own size
    if (!picture.empty()) {
        b[444] = 1;
        be32(b, 448, 40);
        be32(b, 452, 16);
        be32(b, 456, 8);
        b[460] = 0, b[461] = 1;
        b[462] = 0, b[463] = 32;
        be32(b, 468, uint32_t(picture.size()));
    }
    be32(b, 480, prefix ? 1 : 0);
    be32(b, 496, 0x3F800000);  // 1.0
    be32(b, 500, kind);
    b.insert(b.end(), model.begin(), model.end());
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

std::vector<uint8_t> header()
{
    std::vector<uint8_t> b(320, 0);
    b[0] = 64, b[1] = 1;  // 320, little-endian
    std::memcpy(&b[4], "01/02/26", 8);
    std::memcpy(&b[14], "tester", 6);
    std::memcpy(&b[64], "Rv14 test", 9);
    return b;
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> b;
    int16_t err;
    plat::ReadWholeFile(path, b, &err);
    return b;
}

void writeAll(const std::string& path, const std::vector<uint8_t>& b)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
}

class ObjectLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshModel();
        if (HasFatalFailure())
            return;
        path = testing::TempDir() + "/lib_" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".bib";
        flScaleX = flScaleY = flScaleZ = 1;
        flRotX = flRotY = flRotZ = 0;
        bExtractOnSel = 0;
    }
    void TearDown() override { LAY_FreeTable(); }

    // A layer holding a square of four nodes and four lines, one object "Square" over all of it, selected.
    LAYER* squareLayer(int num, float at)
    {
        LAYER* l = LAY_Create(num, 0, 0);
        const float p[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (auto& q : p)
            Node_AddLone(l, q[0] + at, q[1], 0, 0);
        for (int i = 0; i < 4; ++i)
            Vector_Add(l, i, (i + 1) % 4, 0, nullptr, 0, 0);
        int32_t* nodes = nullptr;  // the object takes the list over
        AllocPtr2_(&nodes, 0, 16);
        for (int i = 0; i < 4; ++i)
            nodes[i] = i;
        Object_Add(l, "Square", nodes, 4, 0, 0, 0, 1);
        for (int i = 0; i < 4; ++i)
            Selection_AddNode(l, i, 0, 0, 0);
        return l;
    }

    // The model block of a real entry made from the selection.
    std::vector<uint8_t> realModel()
    {
        squareLayer(0, 100);
        BIBOBJECT e;
        EXPECT_TRUE(ObjectBib_MakeEntryFromSelection("Square", &e));
        Selection_Free(nullptr);
        return e.model;
    }

    std::string path;
};

TEST_F(ObjectLibrary, AWrittenLibraryListsReadsAndExtracts)
{
    const std::vector<uint8_t> model = realModel();
    ASSERT_GT(model.size(), size_t(kBibPrefixBase));
    const std::vector<uint8_t> pict(200, 0xAB);
    std::vector<uint8_t> file = header();
    const std::vector<std::vector<uint8_t>> entries = {
        storedEntry("Chair", model, true, pict), storedEntry("Table", model, true, {}),
        storedEntry("Lamp", model, true, std::vector<uint8_t>(64, 7), 0x424C4F4B)};
    std::vector<uint32_t> offsets;
    for (auto& e : entries) {
        offsets.push_back(uint32_t(file.size()));
        file.insert(file.end(), e.begin(), e.end());
    }
    writeAll(path, file);

    std::vector<BIBLISTENTRY> list;
    ASSERT_EQ(ObjectBib_ListEntries(path, &list), 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].offset, 320u);
    EXPECT_EQ(list[1].name, "Table");
    EXPECT_EQ(list[2].offset, offsets[2]);

    BIBOBJECT got;
    ASSERT_EQ(ObjectBib_ObjectGet(path, &got, offsets[0], false), 1);
    EXPECT_STREQ(got.rec.name, "Chair");
    EXPECT_EQ(got.model, model);
    EXPECT_EQ(got.picture, pict);
    EXPECT_EQ(got.rec.values448[1], 16u);
    EXPECT_EQ(Bib_Kind(got), kBibKindObject);
    BIBOBJECT headOnly;
    ASSERT_EQ(ObjectBib_ObjectGet(path, &headOnly, offsets[2], true), 1);
    EXPECT_TRUE(headOnly.model.empty());
    EXPECT_EQ(Bib_Kind(headOnly), kBibKindBlock);
    EXPECT_EQ(ObjectBib_ObjectGet(path, &headOnly, offsets[0] + 4, true), 0);  // no entry there

    // Extracted at a point: the entry's first node lands on it, the part is the selection.
    LAYER* target = LAY_Create(5, 0, 0);
    ASSERT_EQ(ObjectBib_ExtractAt(got, target, 50, 60, 0, false), 1);
    ASSERT_EQ(target->iNbNode, 4);
    EXPECT_FLOAT_EQ(target->pNode[0].x, 50);
    EXPECT_FLOAT_EQ(target->pNode[0].y, 60);
    EXPECT_FLOAT_EQ(target->pNode[2].x, 60);
    EXPECT_EQ(target->iNbVector, 4);
    ASSERT_GE(target->iNbObject, 1);
    EXPECT_EQ(target->selNode.iNb, 4);

    // The middle entry removed: the last one moves forward by the removed length.
    uint32_t removed = 0;
    ASSERT_EQ(ObjectBib_ObjectDelete(path, offsets[1], &removed), 0);
    EXPECT_EQ(removed, entries[1].size());
    ASSERT_EQ(ObjectBib_ListEntries(path, &list), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "Lamp");
    EXPECT_EQ(list[1].offset, offsets[2] - removed);
    // The last one removed: the file ends where it began.
    ASSERT_EQ(ObjectBib_ObjectDelete(path, list[1].offset), 0);
    EXPECT_EQ(readAll(path).size(), size_t(list[1].offset));

    // The picture of the first removed: model block, prefix flag and what follows stay readable.
    const uint32_t added = ObjectBib_ObjectAdd(path, got);
    ASSERT_GT(added, 320u);
    ASSERT_EQ(ObjectBib_ObjectBitmapDelete(path, 320), 1);
    BIBOBJECT bare;
    ASSERT_EQ(ObjectBib_ObjectGet(path, &bare, 320, false), 1);
    EXPECT_FALSE(Bib_HasPicture(bare));
    EXPECT_EQ(bare.model, model);
    EXPECT_EQ(Bib_PrefixFlag(bare), 1u);
    ASSERT_EQ(ObjectBib_ListEntries(path, &list), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].offset, added - 200);
    ASSERT_EQ(ObjectBib_ObjectGet(path, &bare, list[1].offset, false), 1);
    EXPECT_EQ(bare.picture, pict);
}

TEST_F(ObjectLibrary, DamagedLibrariesAreRefusedUntouched)
{
    const std::vector<uint8_t> model = realModel();
    const std::vector<uint8_t> good = storedEntry("Good", model, true, std::vector<uint8_t>(40, 1));
    const size_t second = 320 + good.size();
    struct Case {
        const char* what;
        size_t at;       // offset in the second entry
        uint32_t value;  // written big-endian there
    };
    const Case cases[] = {
        {"record size 0", 0, 0},
        {"record size 503", 0, 503},
        {"model longer than the file", 48, uint32_t(model.size() + 41 + 1)},
        {"model of 2 GB", 48, 0x7FFFFFFF},
        {"picture longer than the file", 468, 41},
        {"model and picture overflowing together", 48, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = header();
        file.insert(file.end(), good.begin(), good.end());
        std::vector<uint8_t> bad = good;
        be32(bad, c.at, c.value);
        file.insert(file.end(), bad.begin(), bad.end());
        writeAll(path, file);
        std::vector<BIBLISTENTRY> list;
        uint32_t damaged = 0;
        EXPECT_EQ(ObjectBib_ListEntries(path, &list, &damaged), -1);
        EXPECT_EQ(list.size(), 1u);
        EXPECT_EQ(damaged, second);
        BIBOBJECT o;
        EXPECT_EQ(ObjectBib_ObjectGet(path, &o, uint32_t(second), false), 0);
        EXPECT_EQ(ObjectBib_ObjectAdd(path, o), 0u);
        EXPECT_EQ(ObjectBib_ObjectDelete(path, 320), 1);
        EXPECT_EQ(ObjectBib_ObjectBitmapDelete(path, 320), 0);
        EXPECT_EQ(readAll(path), file);
    }
    // A picture flag other than 0 or 1.
    {
        std::vector<uint8_t> file = header();
        std::vector<uint8_t> bad = good;
        bad[444] = 2;
        file.insert(file.end(), bad.begin(), bad.end());
        writeAll(path, file);
        std::vector<BIBLISTENTRY> list;
        EXPECT_EQ(ObjectBib_ListEntries(path, &list), -1);
        EXPECT_TRUE(list.empty());
    }
}

TEST_F(ObjectLibrary, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> model = realModel();
    std::vector<uint8_t> whole = header();
    const std::vector<uint8_t> e1 = storedEntry("One", model, true, std::vector<uint8_t>(30, 2));
    const std::vector<uint8_t> e2 = storedEntry("Two", model, true, std::vector<uint8_t>(30, 3));
    whole.insert(whole.end(), e1.begin(), e1.end());
    whole.insert(whole.end(), e2.begin(), e2.end());
    // Every cut inside the library's header and the entries' headers, and every seventh inside their model blocks
    // and pictures, with both sides of every boundary.
    const size_t second = 320 + e1.size();
    auto inHeader = [&](size_t cut) { return cut < 330 || (cut >= 320 && cut < 320 + 520) || (cut >= second && cut < second + 520); };
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const bool edge = cut + 1 == second || cut == second + 1 || cut + 1 == whole.size();
        if (!inHeader(cut) && !edge && cut % 7 != 0)
            continue;
        std::vector<uint8_t> file(whole.begin(), whole.begin() + int64_t(cut));
        writeAll(path, file);
        std::vector<BIBLISTENTRY> list;
        const int r = ObjectBib_ListEntries(path, &list);
        const bool boundary = cut == 320 || cut == 320 + e1.size();
        if (cut < 320) {
            ASSERT_EQ(r, 0) << cut;
        } else {
            ASSERT_EQ(r, boundary ? 1 : -1) << cut;
            ASSERT_EQ(list.size(), cut >= 320 + e1.size() ? 1u : 0u) << cut;
        }
        // Writing is refused too (a sample of the cuts: each refusal is reported to the user).
        if (!boundary && cut % 97 == 0) {
            BIBOBJECT o;
            ASSERT_EQ(ObjectBib_ObjectAdd(path, o), 0u) << cut;
            ASSERT_EQ(readAll(path), file) << cut;
        }
    }
}

TEST_F(ObjectLibrary, DamagedModelBlocksAreNotExtracted)
{
    const std::vector<uint8_t> model = realModel();
    BIBOBJECT e;
    ObjectBib_InitRecord(&e, "X", kBibKindObject, 3, 1, nullptr);
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {{"255 colours", 0, 255}, {"negative line types", 1028, -1},
                          {"too many line types", 1028, 1 << 24}, {"pen table of 131", 1032 + 0, 131}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> m = model;
        const int32_t lineTypes = *reinterpret_cast<const int32_t*>(&m[1028]);
        const size_t at = c.at == 1032 ? 1032 + 80 * size_t(lineTypes) : c.at;
        std::memcpy(&m[at], &c.value, 4);
        ObjectBib_SetModel(&e, m, true);
        LAYER* target = LAY_Create(7, 0, 0);
        EXPECT_EQ(ObjectBib_ExtractAt(e, target, 0, 0, 0, false), 0);
        EXPECT_EQ(target->iNbNode, 0);
        LAY_Delete(target, 0);
    }
    // Without the prefix, the bloc alone is read as it is; a cut bloc is refused.
    BIBPREFIX split;
    ASSERT_TRUE(ObjectBib_SplitModelBlock(model, true, &split));
    ObjectBib_SetModel(&e, std::vector<uint8_t>(split.bloc, split.bloc + split.blocSize), false);
    LAYER* target = LAY_Create(8, 0, 0);
    EXPECT_EQ(ObjectBib_ExtractAt(e, target, 0, 0, 0, false), 1);
    EXPECT_EQ(target->iNbNode, 4);
    ObjectBib_SetModel(&e, std::vector<uint8_t>(split.bloc, split.bloc + split.blocSize - 4), false);
    LAYER* other = LAY_Create(9, 0, 0);
    EXPECT_EQ(ObjectBib_ExtractAt(e, other, 0, 0, 0, false), 0);
    EXPECT_EQ(other->iNbNode, 0);
}

TEST_F(ObjectLibrary, NewLibraryAndBlobs)
{
    // A new library is exactly its header, also over a longer file.
    writeAll(path, std::vector<uint8_t>(5000, 9));
    ASSERT_EQ(ObjectBib_CreateLibrary(path), 1);
    const std::vector<uint8_t> h = readAll(path);
    ASSERT_EQ(h.size(), 320u);
    EXPECT_EQ(h[0] | h[1] << 8, 320);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[64]), 4), "Rv14");
    EXPECT_EQ(h[12], 0);  // the date "dd/mm/yy" and its padding
    EXPECT_EQ(ObjectBib_LibraryRelease(path), 1);
    std::vector<BIBLISTENTRY> list;
    EXPECT_EQ(ObjectBib_ListEntries(path, &list), 1);
    EXPECT_TRUE(list.empty());

    // Releases: "Rv14" passes whatever the creator; "g5" without it is too old; "G5" is not.
    struct Rel {
        const char* creator;
        const char* comment;
        int release;
    };
    for (const Rel& r : {Rel{"g5 mac", "Rv14", 1}, Rel{"g5 mac", "old", 2}, Rel{"G5 mac", "old", 0}}) {
        std::vector<uint8_t> b(320, 0);
        std::memcpy(&b[14], r.creator, std::strlen(r.creator));
        std::memcpy(&b[64], r.comment, std::strlen(r.comment));
        writeAll(path, b);
        EXPECT_EQ(ObjectBib_LibraryRelease(path), r.release) << r.creator << " " << r.comment;
    }

    // The first entry appended lands at 320; a blob of a block's description comes back as a library object.
    ASSERT_EQ(ObjectBib_CreateLibrary(path), 1);
    BIBOBJECT e;
    ObjectBib_InitRecord(&e, "A name longer than thirty-nine characters, cut", kBibKindBlock, 3, 1, nullptr);
    EXPECT_EQ(std::strlen(e.rec.name), 39u);
    ObjectBib_SetPicture(&e, std::vector<uint8_t>(12, 5), 3, 1);
    EXPECT_EQ(ObjectBib_ObjectAdd(path, e), 320u);
    const std::vector<uint8_t> blob = ObjectBib_ObjectSerialize(e);
    EXPECT_EQ(blob.size(), 504u + 12u);  // no model block: the record and the picture
    BIBOBJECT back;
    ASSERT_TRUE(ObjectBib_ObjectDeSerialize(blob.data(), blob.size(), &back));
    EXPECT_EQ(Bib_Kind(back), kBibKindObject);
    EXPECT_EQ(back.picture, e.picture);
    EXPECT_FALSE(ObjectBib_ObjectDeSerialize(blob.data(), blob.size() - 1, &back));
    EXPECT_FALSE(ObjectBib_ObjectDeSerialize(blob.data(), 503, &back));
}

// A clipping's fork: its library object is the first 'PKOB' resource, else the first 'PKOL'; a block clipping
// ('BKOB') is not read back, nor a damaged blob.
TEST(ObjectLibraryClipping, TheObjectIsTheFirstLibraryResourceOfTheFork)
{
    auto blobOf = [](const char* name) {
        BIBOBJECT e;
        ObjectBib_InitRecord(&e, name, kBibKindObject, 3, 1, nullptr);
        ObjectBib_SetPicture(&e, std::vector<uint8_t>(12, 5), 3, 1);
        return ObjectBib_ObjectSerialize(e);
    };
    struct Res {
        const char* type;
        int16_t id;
        std::vector<uint8_t> data;
    };
    auto forkOf = [](const std::vector<Res>& list) {
        MACRESFORK fork;
        for (const Res& r : list) {
            MACRESOURCE m;
            m.type = plat::FourCCFromText(r.type);
            m.id = r.id;
            m.offset = uint32_t(fork.bytes.size());
            m.size = uint32_t(r.data.size());
            fork.bytes.insert(fork.bytes.end(), r.data.begin(), r.data.end());
            fork.resources.push_back(m);
        }
        return fork;
    };
    std::vector<uint8_t> damaged = blobOf("Damaged");
    damaged.pop_back();
    struct Case {
        std::vector<Res> resources;
        const char* read;  // the object's name, or null when none is read
    } const cases[] = {
        {{{"PKOB", 128, blobOf("Chair")}, {"PKOB", 129, blobOf("Table")}}, "Chair"},
        {{{"PKOL", 128, blobOf("Lamp")}, {"PKOB", 200, blobOf("Desk")}}, "Desk"},
        {{{"PKOL", 128, blobOf("Lamp")}}, "Lamp"},
        {{{"BKOB", 128, blobOf("Door")}}, nullptr},
        {{{"TEXT", 256, {'h', 'i'}}}, nullptr},
        {{{"PKOB", 128, damaged}, {"PKOL", 128, blobOf("Lamp")}}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        BIBOBJECT out;
        const bool read = ObjectBib_ClippingObject(forkOf(c.resources), &out);
        EXPECT_EQ(read, c.read != nullptr) << (c.read ? c.read : "(none)");
        if (read && c.read) { EXPECT_STREQ(out.rec.name, c.read); }
    }
    // A file without a fork anywhere beside it holds no clipping.
    BIBOBJECT out;
    EXPECT_FALSE(ObjectBib_ReadClippingFile(testing::TempDir() + "/no-such-clipping", &out));
}

TEST_F(ObjectLibrary, TheSelectionStoredAndExtractedAtTheSelectedNodes)
{
    squareLayer(0, 0);
    BIBOBJECT e;
    ASSERT_TRUE(ObjectBib_MakeEntryFromSelection("Box part", &e));
    EXPECT_EQ(pLayer[LAYER_SLOT_OBJECTBIB]->iNbNode, 0);  // the working layer is empty again
    ASSERT_EQ(ObjectBib_CreateLibrary(path), 1);
    const uint32_t at = ObjectBib_ObjectAdd(path, e);
    ASSERT_EQ(at, 320u);
    ASSERT_EQ(ObjectBib_ObjectGet(path, &ob, at, false), 1);
    EXPECT_EQ(bObjectLoaded, 1);

    // The stored part is one object named after the entry.
    Selection_Free(nullptr);
    LAYER* two = LAY_Create(2, 0, 0);
    Node_AddLone(two, 100, 0, 0, 0);
    Node_AddLone(two, 200, 0, 0, 0);
    Selection_AddNode(two, 0, 0, 0, 0);
    Selection_AddNode(two, 1, 0, 0, 0);
    bExtractOnSel = 1;
    ASSERT_EQ(ObjectBib_ObjectExtract(two, true), 1);
    ASSERT_EQ(two->iNbNode, 2 + 8);
    EXPECT_FLOAT_EQ(two->pNode[2].x, 100);
    EXPECT_FLOAT_EQ(two->pNode[6].x, 200);
    bool named = false;
    for (int i = 0; i < two->iNbObject; ++i)
        named = named || std::strncmp(two->pObject[i].szName, "Box part", 8) == 0;
    EXPECT_TRUE(named);

    // On-selection with nothing selected: at the last click, and the option goes off.
    Selection_Free(nullptr);
    LAYER* three = LAY_Create(3, 0, 0);
    ASSERT_EQ(ObjectBib_ObjectExtract(three, true), 1);
    EXPECT_EQ(bExtractOnSel, 0);
    EXPECT_EQ(three->iNbNode, 4);
}

}  // namespace

namespace {

TEST_F(ObjectLibrary, RenamingAnEntryRenamesThePartInside)
{
    squareLayer(0, 0);
    BIBOBJECT e;
    ASSERT_TRUE(ObjectBib_MakeEntryFromSelection("Square", &e));
    ASSERT_EQ(ObjectBib_CreateLibrary(path), 1);
    const uint32_t first = ObjectBib_ObjectAdd(path, e);
    ASSERT_GT(ObjectBib_ObjectAdd(path, e), first);
    ASSERT_TRUE(ObjectBib_Object_UpdateObjectNameInBloc(&e, "Tile"));
    EXPECT_STREQ(e.rec.name, "Tile");
    // Replaced: the new form at the end, the old one gone, the one behind it moved forward.
    const uint32_t at = ObjectBib_ObjectReplace(path, first, e);
    std::vector<BIBLISTENTRY> list;
    ASSERT_EQ(ObjectBib_ListEntries(path, &list), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].offset, 320u);
    EXPECT_EQ(list[0].name, "Square");
    EXPECT_EQ(list[1].offset, at);
    EXPECT_EQ(list[1].name, "Tile");
    BIBOBJECT back;
    ASSERT_EQ(ObjectBib_ObjectGet(path, &back, at, false), 1);
    Selection_Free(nullptr);
    LAYER* target = LAY_Create(4, 0, 0);
    ASSERT_EQ(ObjectBib_ExtractAt(back, target, 0, 0, 0, false), 1);
    bool named = false;
    for (int i = 0; i < target->iNbObject; ++i)
        named = named || std::strcmp(target->pObject[i].szName, "Tile") == 0;
    EXPECT_TRUE(named);
    EXPECT_EQ(pLayer[LAYER_SLOT_OBJECTBIB]->iNbNode, 0);
}

}  // namespace

namespace {

// A picture drawn from an entry shows its part (dark lines on white), survives the file and leaves the model and
// its view as they were; an entry whose model block is damaged gets none.
TEST_F(ObjectLibrary, PicturesAreDrawnFromTheEntryAndKeptInTheFile)
{
    LAYER* l = squareLayer(0, 0);
    const float kept = l->pNode[1].x;
    BIBOBJECT e;
    ASSERT_TRUE(ObjectBib_MakeEntryFromSelection("Square", &e));
    const POV view = *pCurPov;
    const int first = iFirstLayer, last = iLastLayer;
    ASSERT_TRUE(ObjectBib_ObjectCreatePicture(120, 80, &e));
    EXPECT_TRUE(Bib_HasPicture(e));
    EXPECT_EQ(e.rec.values448[1], 120u);
    EXPECT_EQ(e.rec.values448[2], 80u);
    EXPECT_EQ(Bib_PictureLength(e), e.picture.size());
    EXPECT_EQ(pLayer[LAYER_SLOT_OBJECTBIB]->iNbNode, 0);
    EXPECT_EQ(iFirstLayer, first);
    EXPECT_EQ(iLastLayer, last);
    EXPECT_FLOAT_EQ(pCurPov->flEyeX, view.flEyeX);
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, view.flOrthoScale);
    EXPECT_FLOAT_EQ(l->pNode[1].x, kept);

    ASSERT_EQ(ObjectBib_CreateLibrary(path), 1);
    const uint32_t at = ObjectBib_ObjectAdd(path, e);
    ASSERT_NE(at, 0u);
    BIBOBJECT back;
    ASSERT_EQ(ObjectBib_ObjectGet(path, &back, at, false), 1);
    plat::PixelMap* image = ObjectBib_PictureImage(back);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(plat::PixelMapWidth(image), 120);
    EXPECT_EQ(plat::PixelMapHeight(image), 80);
    int dark = 0, light = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = plat::GetPixel(image, x, y);
            const int lum = int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff);
            (lum < 600 ? dark : light) += 1;
        }
    plat::DisposePixelMap(image);
    EXPECT_GT(dark, 60) << "the square's outline is drawn";
    EXPECT_GT(light, 120 * 80 / 2) << "on white";

    BIBOBJECT damaged = e;
    damaged.model.resize(damaged.model.size() / 2);
    ObjectBib_SetModel(&damaged, damaged.model, true);
    EXPECT_FALSE(ObjectBib_ObjectCreatePicture(120, 80, &damaged));
    EXPECT_FALSE(Bib_HasPicture(damaged));
    EXPECT_EQ(ObjectBib_PictureImage(damaged), nullptr);
}

TEST(ObjectLibraryWell, PicturesAreScaledByTheSmallerRatioAndCentred)
{
    struct Case {
        int pw, ph, ww, wh;
        double left, top, right, bottom;
    } cases[] = {
        {200, 100, 100, 100, 0, 25, 100, 75},
        {100, 200, 100, 100, 25, 0, 75, 100},
        {50, 50, 124, 124, 0, 0, 124, 124},
        {0, 50, 124, 124, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const plat::RectF r = ObjectBib_FitPicture(c.pw, c.ph, c.ww, c.wh);
        EXPECT_DOUBLE_EQ(r.left, c.left) << c.pw << "x" << c.ph;
        EXPECT_DOUBLE_EQ(r.top, c.top) << c.pw << "x" << c.ph;
        EXPECT_DOUBLE_EQ(r.right, c.right) << c.pw << "x" << c.ph;
        EXPECT_DOUBLE_EQ(r.bottom, c.bottom) << c.pw << "x" << c.ph;
    }
}

}  // namespace
