// The object data store: editing, look-up, the consistency check and the stored byte order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "documents/database.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objectdata.h"

namespace {

// Numbers in the store are packed without padding and can start at odd offsets, such as the size
// at byte 15 below, so they are copied out instead of read through a cast pointer.
int16_t R16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
int32_t R32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Holds a store for one test and frees it at the end, also when an ASSERT leaves early. The
// pointer starts null because the editing calls make the store themselves, and they take its
// address because a change in size may move it.
struct Store {
    OBJECTDATABASE* db = nullptr;
    ~Store()
    {
        if (db)
            AllocPtr2_(&db, 0, 0);
    }
    // Valid only until the next edit, which may move the block.
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(db); }
    // The size of the heap block itself, which lets the tests check that the store is exactly as
    // large as its contents.
    int size() const { return db ? _msize(db) : 0; }
};

}  // namespace

TEST(ObjectsStore, UUIDOnAnObjectWithoutStoreHasExactBytes)
{
    OBJECT o{};
    Object_AddUUIDtoObject(&o);
    ASSERT_NE(o.pData, nullptr);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(o.pData);
    // 2 bytes for the number of entries plus one entry of 62.
    ASSERT_EQ(_msize(o.pData), 64);
    EXPECT_EQ(R16(b), 1);
    // An entry is a 4-byte size that counts the whole entry, a 2-byte type, the name with its
    // terminator and the data. That is 7 bytes plus the name's length before the data, and here 11
    // + 2 + 27 + 22 = 62.
    EXPECT_EQ(R32(b + 2), 62);           // "UUID": 7 + 4 + its count and two fields
    EXPECT_EQ(R16(b + 6), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 8), "UUID");
    EXPECT_EQ(R16(b + 13), 2);
    EXPECT_EQ(R32(b + 15), 27);          // "uuid": 7 + 4 + 16
    EXPECT_EQ(R16(b + 19), DBTYPE_UUID);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 21), "uuid");
    // The name starts at 21 and takes 4 characters and a terminator, so the value starts at 26.
    // Its byte 6 has the version in the upper half.
    EXPECT_EQ(b[21 + 4 + 1 + 6] >> 4, 4);  // a random (version 4) identifier
    // The next entry follows without a gap: 15 + 27 = 42.
    EXPECT_EQ(R32(b + 42), 22);          // "created": 7 + 7 + 8
    EXPECT_EQ(R16(b + 46), DBTYPE_DATE);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 48), "created");
    EXPECT_EQ(Object_HasUUID(&o), 1);
    // A second identifier replaces the first in place.
    std::vector<uint8_t> before(b, b + 64);
    Object_AddUUIDtoObject(&o);
    EXPECT_EQ(_msize(o.pData), 64);
    EXPECT_NE(std::memcmp(before.data() + 32, o.pData, 16), 0);
    // The object is a plain local, so its store has to be freed by hand.
    AllocPtr2_(&o.pData, 0, 0);
}

TEST(ObjectsStore, EditingResultsAndSizes)
{
    Store s;
    // A field is not created when its directory is missing; the directory has to come first, as
    // below.
    EXPECT_EQ(ObjectDataBase_CreateField(&s.db, "UUID/uuid", DBTYPE_UUID, "0123456789abcdef", 16), DB_BADKEY);
    ASSERT_EQ(s.size(), 2);  // the store was made empty, not changed otherwise
    ASSERT_EQ(ObjectDataBase_CreateField(&s.db, "UUID", DBTYPE_DIRECTORY, nullptr, 0), DB_OK);
    EXPECT_EQ(ObjectDataBase_CreateField(&s.db, "UUID", DBTYPE_DIRECTORY, nullptr, 0), DB_EXISTS);
    ASSERT_EQ(ObjectDataBase_CreateField(&s.db, "UUID/uuid", DBTYPE_UUID, "0123456789abcdef", 16), DB_OK);
    // The directory's size grows with what is put into it: its 11 bytes of header and name, the
    // 2-byte count and the new field's 7 + 4 + 16.
    EXPECT_EQ(R32(s.bytes() + 2), 11 + 2 + 27);
    int32_t v = 7;
    ASSERT_EQ(ObjectDataBase_CreateField(&s.db, "Count", DBTYPE_INT32, &v, 4), DB_OK);
    // Writing creates the field when it is not there yet. A string may be given with size 0, and
    // its length is then taken from the text.
    ASSERT_EQ(ObjectDataBase_WriteFieldData(&s.db, "Name", DBTYPE_STRING, "Wall", 0), DB_OK);
    int before = s.size();
    // Same size: in place. Longer string: the block grows, later entries move.
    v = 9;
    ASSERT_EQ(ObjectDataBase_WriteFieldData(&s.db, "Count", DBTYPE_INT32, &v, 4), DB_OK);
    EXPECT_EQ(s.size(), before);
    // The type changes along with the value. The text takes 26 characters and a terminator, 27
    // bytes in place of 16, so the store grows by 11.
    ASSERT_EQ(ObjectDataBase_WriteFieldData(&s.db, "UUID/uuid", DBTYPE_STRING, "a longer value than before", 0),
              DB_OK);
    EXPECT_EQ(s.size(), before + 27 - 16);
    int16_t type;
    void* data;
    int32_t len;
    // Count lies behind the entry that has just grown, so finding 9 shows that the later entries
    // were moved whole.
    ASSERT_EQ(ObjectDataBase_GetFieldData(&s.db, "Count", &type, &data, &len, nullptr, 0, nullptr), DB_OK);
    EXPECT_EQ(type, DBTYPE_INT32);
    EXPECT_EQ(R32(static_cast<uint8_t*>(data)), 9);
    ASSERT_EQ(ObjectDataBase_GetFieldData(&s.db, "Name", &type, &data, &len, nullptr, 0, nullptr), DB_OK);
    EXPECT_STREQ(static_cast<char*>(data), "Wall");
    // Look-up failures.
    EXPECT_EQ(ObjectDataBase_GetFieldData(&s.db, "Count/x", &type, &data, &len, nullptr, 0, nullptr), DB_BADKEY);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(ObjectDataBase_GetFieldData(&s.db, "Missing", &type, &data, &len, nullptr, 0, nullptr), DB_NOTFOUND);
    OBJECTDATABASE* none = nullptr;
    EXPECT_EQ(ObjectDataBase_GetFieldData(&none, "Count", &type, &data, &len, nullptr, 0, nullptr), DB_NOSTORE);
    // A type-101 string of length byte 200 carries 201 bytes.
    uint8_t pstr[201] = {200};
    ASSERT_EQ(ObjectDataBase_WriteFieldData(&s.db, "P", DBTYPE_PSTRING, pstr, 0), DB_OK);
    ASSERT_EQ(ObjectDataBase_GetFieldData(&s.db, "P", &type, &data, &len, nullptr, 0, nullptr), DB_OK);
    EXPECT_EQ(len, 201);
    EXPECT_EQ(ObjectDataBase_GetDataBaseBlockSize(s.db), s.size());
    EXPECT_EQ(ObjectDataBase_GetDataBaseSize(s.db), s.size());
    EXPECT_EQ(ObjectDataBase_VerifyDataBase(s.db, nullptr, nullptr, 0), 1);
    // Deleting a directory takes its subtree; a missing key gives 4; the empty key frees the store.
    ASSERT_EQ(ObjectDataBase_DeleteField(&s.db, "UUID", 0), DB_OK);
    // Count, Name and P are left at the top level.
    EXPECT_EQ(ObjectDataBase_GetBlockCount(s.db), 3);
    EXPECT_EQ(ObjectDataBase_DeleteField(&s.db, "UUID", 0), DB_NODELETE);
    EXPECT_EQ(ObjectDataBase_GetDataBaseBlockSize(s.db), s.size());
    EXPECT_EQ(ObjectDataBase_DeleteField(&s.db, "", 0), DB_OK);
    EXPECT_EQ(s.db, nullptr);
    // The store was freed just before, so the call makes an empty one of 2 bytes and then finds
    // nothing to delete.
    EXPECT_EQ(ObjectDataBase_DeleteField(&s.db, "X", 0), DB_NODELETE);
    EXPECT_EQ(s.size(), 2);
}

TEST(ObjectsStore, DirectoriesNamesAndRoot)
{
    Store s;
    int16_t type;
    void* data;
    int32_t len;
    char** names = nullptr;
    EXPECT_EQ(ObjectDataBase_WriteFieldData(&s.db, "D", DBTYPE_DIRECTORY, nullptr, 0), DB_OK);
    // The empty key stands for the root, and the names returned are those of its entries.
    EXPECT_EQ(ObjectDataBase_GetFieldData(&s.db, "", &type, &data, &len, &names, 0, nullptr), DB_OK);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "D");
    // The list of names belongs to the caller and is released with a single call.
    AllocPtr2_(&names, 0, 0);
    ASSERT_EQ(ObjectDataBase_GetFieldData(&s.db, "D", &type, &data, &len, &names, 0, nullptr), DB_OK);
    EXPECT_EQ(type, 0);
    // An empty directory still holds its 2-byte count.
    EXPECT_EQ(len, 2);
    ASSERT_NE(names, nullptr);
    // A directory without entries yields a placeholder text, so the first name can be read in
    // either case.
    EXPECT_STREQ(names[0], "!! No Data Field !!");
    AllocPtr2_(&names, 0, 0);
    ASSERT_EQ(ObjectDataBase_CreateField(&s.db, "D/E", DBTYPE_DIRECTORY, nullptr, 0), DB_OK);
    double d = 2.5;
    ASSERT_EQ(ObjectDataBase_CreateField(&s.db, "D/E/x", DBTYPE_DOUBLE, &d, 8), DB_OK);
    EXPECT_EQ(ObjectDataBase_VerifyDataBase(s.db, nullptr, nullptr, 0), 1);
    void* copy = nullptr;
    // The flag 1 asks for a copy that the caller must free. It holds the whole entry E, header
    // included: 10 bytes for E and its count, plus 16 for the field x inside.
    ASSERT_EQ(ObjectDataBase_GetFieldData(&s.db, "D/E", &type, &data, &len, &names, 1, &copy), DB_OK);
    EXPECT_STREQ(names[0], "x");
    EXPECT_EQ(_msize(copy), 7 + 1 + 2 + 7 + 1 + 8);
    AllocPtr2_(&names, 0, 0);
    AllocPtr2_(&copy, 0, 0);
    // Writing a directory over a directory empties it.
    ASSERT_EQ(ObjectDataBase_WriteFieldData(&s.db, "D", DBTYPE_DIRECTORY, nullptr, 0), DB_OK);
    // Only the store's count and the bare entry D are left, 2 + 10 = 12 bytes.
    EXPECT_EQ(s.size(), 2 + 7 + 1 + 2);
    EXPECT_EQ(ObjectDataBase_GetFieldData(&s.db, "D/E", &type, &data, &len, nullptr, 0, nullptr), DB_NOTFOUND);
    // The root of an empty store is not there.
    ASSERT_EQ(ObjectDataBase_DeleteField(&s.db, "D", 0), DB_OK);
    EXPECT_EQ(ObjectDataBase_GetFieldData(&s.db, "", &type, &data, &len, nullptr, 0, nullptr), DB_NOSTORE);
}

TEST(ObjectsStore, BigEndianRoundTripAndStoredBytes)
{
    // The values cover 2-, 4- and 8-byte numbers, raw bytes and text, at the top level and inside
    // a directory.
    Store s;
    int16_t i16 = 0x1234;
    int32_t i32 = 0x01020304;
    double dd[3] = {1.0, -2.0, 3.5};
    uint8_t uuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ObjectDataBase_CreateField(&s.db, "A", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&s.db, "A/s", DBTYPE_INT16, &i16, 2);
    ObjectDataBase_CreateField(&s.db, "A/i", DBTYPE_INT32, &i32, 4);
    ObjectDataBase_CreateField(&s.db, "v", DBTYPE_3DOUBLES, dd, 24);
    ObjectDataBase_CreateField(&s.db, "u", DBTYPE_UUID, uuid, 16);
    ObjectDataBase_CreateField(&s.db, "t", DBTYPE_STRING, "text", 0);
    std::vector<uint8_t> host(s.bytes(), s.bytes() + s.size());
    std::vector<uint8_t> stored = host;
    // The conversion works in place, so it is given a copy and the host form is kept for
    // comparison.
    ObjectDataBase_ConvertLittle2BigIndian(stored.data(), static_cast<uint32_t>(stored.size()), 0);
    EXPECT_EQ(ObjectDataBase_IsSound(stored.data(), static_cast<int32_t>(stored.size()), 1), 1);
    // Count 2 big-endian... the top level holds A, v, u, t: four entries.
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ(stored[1], 4);
    // A's size, big-endian, then type 0.
    EXPECT_EQ((stored[2] << 24) | (stored[3] << 16) | (stored[4] << 8) | stored[5], R32(host.data() + 2));
    EXPECT_EQ(stored[6], 0);
    EXPECT_EQ(stored[7], 0);
    // The int16 field's value is 0x12 0x34 in the stored form.
    size_t at = 2 + 7 + 1 + 2 + 7 + 1;  // A's count, then entry s header and name
    EXPECT_EQ(stored[at], 0x12);
    EXPECT_EQ(stored[at + 1], 0x34);
    // Converting back must restore every byte, including the sizes and counts that the walk
    // through the entries depends on.
    ASSERT_EQ(ObjectDataBase_ConvertBig2LittleIndian(stored.data(), static_cast<uint32_t>(stored.size()), 0), 1);
    EXPECT_EQ(stored, host);
}

TEST(ObjectsStore, DamagedStoredBlocksAreRefused)
{
    // The block is 24 bytes: count at 0, D's size of 22 at 2, its type at 6, its name at 8, its
    // count at 10, then the field's size of 12 at 12, type at 16, name at 18 and value at 20.
    Store s;
    int32_t i32 = 5;
    ObjectDataBase_CreateField(&s.db, "D", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&s.db, "D/i", DBTYPE_INT32, &i32, 4);
    std::vector<uint8_t> stored(s.bytes(), s.bytes() + s.size());
    ObjectDataBase_ConvertLittle2BigIndian(stored.data(), static_cast<uint32_t>(stored.size()), 0);
    EXPECT_EQ(ObjectDataBase_IsSound(stored.data(), static_cast<int32_t>(stored.size()), 1), 1);
    struct Damage {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // The stored form is big-endian, so the last byte of a size is its low one. 0x7f at offset 5
    // makes D 127 bytes long; at offset 15, 0x40 makes the field 64 bytes, and 11 leaves 3 bytes
    // for an int32. Offset 19 is the terminator of the name i.
    const Damage cases[] = {
        {"entry larger than the block", 5, 0x7f},
        {"inner entry beyond its directory", 2 + 7 + 1 + 2 + 3, 0x40},
        {"fixed field of the wrong size", 2 + 7 + 1 + 2 + 3, 11},
        {"name not terminated", 2 + 7 + 1 + 2 + 6 + 1, 'x'},
        {"negative count", 0, 0x80},
    };
    for (const Damage& d : cases) {
        // Each case starts from the intact block, so a refusal comes from that one changed byte.
        std::vector<uint8_t> bad = stored;
        bad[d.offset] = d.value;
        EXPECT_EQ(ObjectDataBase_IsSound(bad.data(), static_cast<int32_t>(bad.size()), 1), 0) << d.what;
    }
    // Truncated by one byte.
    EXPECT_EQ(ObjectDataBase_IsSound(stored.data(), static_cast<int32_t>(stored.size() - 1), 1), 0);
}

TEST(ObjectsStore, DumpAndCheck)
{
    Store s;
    int32_t i32 = -3;
    ObjectDataBase_CreateField(&s.db, "IDIFC", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&s.db, "IDIFC/Type", DBTYPE_STRING, "IfcWall", 0);
    ObjectDataBase_CreateField(&s.db, "n", DBTYPE_INT32, &i32, 4);
    char* text = nullptr;
    ASSERT_EQ(ObjectDataBase_DumpToBlock(&text, s.db, 0, 0, 1), 1);
    // The text is as long as its block and has no terminator, so the length has to come from the
    // heap.
    std::string dump(text, static_cast<size_t>(_msize(text)));
    // Lines end in a carriage return alone, and an entry inside a directory is set off by an
    // arrow.
    EXPECT_EQ(dump, "   IDIFC\r   |-->Type: IfcWall\r   n: -3\r");
    AllocPtr2_(&text, 0, 0);
    // A fixed field whose size disagrees with its type makes the check fail.
    uint8_t* b = reinterpret_cast<uint8_t*>(s.db);
    int32_t size;
    // The first entry starts at 2 and its size leads to the second, n, whose type lies 4 bytes
    // further on. Calling n an int16 while it still carries 4 bytes of data must be noticed.
    std::memcpy(&size, b + 2, 4);
    int16_t t = DBTYPE_INT16;
    std::memcpy(b + 2 + size + 4, &t, 2);
    EXPECT_EQ(ObjectDataBase_VerifyDataBase(s.db, nullptr, nullptr, 0), 0);
}
