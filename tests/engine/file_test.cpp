/*
 * Tests file descriptors and buffered file access on real files in a scratch folder. The fixture's
 * Write and Read go through stdio and not the engine, so they show what has truly reached the
 * disk. A KvFileDesc is first connected to an existing path or made to create one, and a KvFileIO
 * is then constructed on it for reading or writing. Further tests cover names and parent folders,
 * the bases derived from the running program, and file types.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/kvfile.h"

#include "../scratch.h"

// A fresh folder for each test, removed afterwards.
class EngineFile : public testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running without a usable folder.
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    dir_ = scratch_.path();
    ASSERT_TRUE(KvFileDesc::SetDescFromPosixPath(folder_, dir_.c_str()));
  }

  // An empty list still creates the file, which matters because ConnectTo needs an existing one.
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  // Opens the file afresh, so bytes still waiting in a KvFileIO buffer are not seen. The write
  // test relies on this to tell buffered from written data.
  std::vector<unsigned char> Read(const std::string& name) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen((dir_ + "/" + name).c_str(), "rb");
    // Must be an int: in a char, a byte of 0xff could not be told from the end of the file.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
  }

  ScratchFolder scratch_{"vornik-kvfile"};  // removed after TearDown
  std::string dir_;
  KvFileDesc folder_;
};

TEST_F(EngineFile, ReadsByteByByteThroughTheBuffer) {
  std::vector<unsigned char> bytes(70000);
  // Neighbouring bytes differ, so a skipped or repeated byte shows up. The values wrap at 256:
  // index 37 gives 259, stored as 3.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  Write("data.bin", bytes);
  KvFileDesc desc;
  ASSERT_EQ(desc.ConnectTo(folder_, "data.bin"), 1);
  KvFileIO io;
  ASSERT_TRUE(io.Construct(desc, KvFileIO::MODE_READ));
  EXPECT_EQ(KvFileIO_GetSize(&io), 70000);
  std::vector<int> loads;
  unsigned char b;
  size_t i = 0;
  bool same = true;
  while (io.GetByteFromBuffer(b)) {
    // An index of 1 means the first byte of a new load was just taken, so this notes the size of
    // each load: 65536, then the remaining 70000 - 65536 = 4464.
    if (io._Index == 1) loads.push_back(io._Loaded);
    same &= b == bytes[i++];
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(i, 70000u);
  EXPECT_EQ(loads, (std::vector<int>{65536, 4464}));
  EXPECT_EQ(KvFileIO_GetCursor(&io), 70000);
  EXPECT_EQ(KvFileIO_IsEndOfFile(&io), 1);
  char rest[4];
  // At the end of the file a read returns -1, not 0. Two bytes before the end, a request for four
  // returns the 2 that are left.
  EXPECT_EQ(KvFileIO_GetBuffer(&io, rest, 4), -1);
  EXPECT_EQ(KvFileIO_SetCursor(&io, 69998), 0);
  EXPECT_EQ(KvFileIO_GetBuffer(&io, rest, 4), 2);
  EXPECT_EQ(rest[0], static_cast<char>(bytes[69998]));
  EXPECT_GT(KvFileIO_GetInternal(&io), 0);
}

TEST_F(EngineFile, WritesBufferedAndDirect) {
  Write("out.bin", {});
  KvFileDesc desc;
  ASSERT_EQ(desc.ConnectTo(folder_, "out.bin"), 1);
  KvFileIO io;
  KvFileType type;
  ASSERT_TRUE(io.Construct(desc, KvFileIO::MODE_WRITE, type));
  std::vector<unsigned char> big(100000, 'a'), part(40000, 'b');
  EXPECT_EQ(KvFileIO_PutBuffer(&io, big.data(), 100000), 100000);  // longer than the buffer: written at once
  // Nothing waits in the buffer after a direct write, so the file already has its full size while
  // still open.
  EXPECT_EQ(io._Index, 0);
  EXPECT_EQ(Read("out.bin").size(), 100000u);
  EXPECT_EQ(KvFileIO_PutBuffer(&io, part.data(), 40000), 40000);
  EXPECT_EQ(io._Index, 40000);
  EXPECT_EQ(KvFileIO_PutBuffer(&io, part.data(), 40000), 40000);  // the first 40,000 go out first
  // 40,000 + 40,000 would exceed the 65,536 bytes of the buffer, so the first part was written out
  // and only the second waits. The disk therefore holds 140,000 bytes until Destroy writes the
  // rest.
  EXPECT_EQ(io._Index, 40000);
  EXPECT_EQ(Read("out.bin").size(), 140000u);
  io.Destroy();
  EXPECT_EQ(Read("out.bin").size(), 180000u);
  // Reading only: writing is refused.
  ASSERT_TRUE(io.Construct(desc, KvFileIO::MODE_READ));
  EXPECT_EQ(KvFileIO_PutBuffer(&io, part.data(), 10), -1);
  io.Destroy();
  // Writing only: reading is refused, and moving the cursor keeps what waits to be written.
  ASSERT_TRUE(io.Construct(desc, KvFileIO::MODE_WRITE, type));
  char bytes[4];
  EXPECT_EQ(KvFileIO_GetBuffer(&io, bytes, 4), -1);
  EXPECT_EQ(KvFileIO_PutBuffer(&io, "xyz", 3), 3);
  // The three waiting bytes must be written before the cursor moves, or they would land at offset
  // 10 instead of 0.
  EXPECT_EQ(KvFileIO_SetCursor(&io, 10), 0);
  EXPECT_EQ(KvFileIO_PutBuffer(&io, "Q", 1), 1);
  io.Destroy();
  std::vector<unsigned char> back = Read("out.bin");
  EXPECT_EQ(std::string(back.begin(), back.begin() + 3), "xyz");
  EXPECT_EQ(back[10], 'Q');
  // A mode that asks for neither reading nor writing is refused.
  EXPECT_FALSE(io.Construct(desc, 0));
}

TEST_F(EngineFile, DescriptorsAndNames) {
  KvFileDesc sub;
  // Creates the folder as well as describing it; ConstructFile below does the same for the file.
  sub.ConstructDirectory(folder_, "Contents.app");
  ASSERT_EQ(sub.IsConnected(), 1);
  KvFileDesc file;
  file.ConstructFile(sub, "README");
  ASSERT_EQ(file.IsConnected(), 1);
  char buf[1100];
  ASSERT_TRUE(file.GetFileName(buf, sizeof buf));
  EXPECT_STREQ(buf, "README");
  ASSERT_TRUE(file.GetExtension(buf, sizeof buf));
  EXPECT_STREQ(buf, "app/README");  // the dot of the folder counts when the file has none
  KvFileDesc parent;
  ASSERT_EQ(parent.ConnectToParent(file), 1);
  EXPECT_TRUE(parent == sub);
  KvFileDesc up;
  ASSERT_EQ(up.ConnectToParent(sub), 1);
  EXPECT_TRUE(up == folder_);
  EXPECT_TRUE(file != sub);
  // Names that would leave their folder are refused.
  KvFileDesc bad;
  bad.ConstructFile(folder_, "../escape");
  EXPECT_EQ(bad.IsConnected(), 0);
  // Looks at the disk itself, since an unconnected descriptor alone would not prove that no file
  // was created.
  EXPECT_NE(access((dir_ + "/../escape").c_str(), F_OK), 0);
  // The name is given as 16-bit units and stored as UTF-8, so 0xe9 becomes the two bytes c3 a9.
  const uint16_t wide[] = {'n', 0xe9, 'e'};
  KvFileDesc w;
  w.ConstructFile(folder_, wide, 3);
  ASSERT_TRUE(w.GetFileName(buf, sizeof buf));
  // The literal is split because a hex escape takes in all the hex digits that follow, and the
  // letter e is one of them.
  EXPECT_STREQ(buf, "n\xc3\xa9"
                    "e");
  // Destroy on a descriptor deletes the file itself, which is why connecting to the same name
  // fails afterwards.
  EXPECT_TRUE(w.Destroy());
  KvFileDesc gone;
  EXPECT_EQ(gone.ConnectTo(folder_, "n\xc3\xa9"
                                    "e"),
            0);
  // %2E is an escaped dot and has to be decoded for the descriptor to equal the folder made above.
  std::string url = "file://" + dir_ + "/Contents%2Eapp";
  KvFileDesc fromUrl;
  ASSERT_TRUE(KvFileDesc::SetCFURLFromDesc(url.c_str(), fromUrl));
  EXPECT_TRUE(fromUrl == sub);
  // The replacement is done in place, so this has to be a writable array and not a pointer to a
  // literal.
  char colon[] = "a:b:c";
  KvFileIO::ReplaceColonWithSlash(colon);
  EXPECT_STREQ(colon, "a/b/c");
}

TEST_F(EngineFile, BasesAreTheProgramsFolderAndItsResources) {
  KvFileDesc exe, res;
  ASSERT_EQ(exe.ConnectTo(KV_BASE_EXECUTABLE), 1);
  char path[1100];
  ASSERT_TRUE(exe.GetFileName(path, sizeof path));
  // The executable base by itself names the program file; with a further name, as below, it
  // resolves inside the program's folder.
  EXPECT_STREQ(path, "test_engine");
  // The tests run in the bin folder, where the bundle's resources folder is copied.
  ASSERT_EQ(res.ConnectTo(KV_BASE_BUNDLE, "bin"), 1);
  KvFileDesc resources;
  resources.ConnectTo(KV_BASE_RESOURCES);
  KvFileDesc parent;
  ASSERT_EQ(parent.ConnectToParent(resources), 1);
  // The resources folder sits directly in bin, and bin directly in the bundle base, so both routes
  // must meet.
  EXPECT_TRUE(parent == res);
  // A name that is a file, not a folder, fails because of the trailing separator.
  KvFileDesc notFolder;
  EXPECT_EQ(notFolder.ConnectTo(KV_BASE_EXECUTABLE, "test_engine"), 0);
  KvFileDesc inside, sounds;
  EXPECT_EQ(inside.ConnectTo(KV_BASE_EXECUTABLE, "resources"), 1);
  ASSERT_EQ(sounds.ConnectTo(KV_BASE_RESOURCES, "sounds"), 1);
  KvFileDesc soundsParent;
  ASSERT_EQ(soundsParent.ConnectToParent(sounds), 1);
  EXPECT_TRUE(soundsParent == resources);
  KvFileDesc shutter;
  EXPECT_EQ(shutter.ConnectTo(KV_BASE_RESOURCES, "sounds", "Shutter.wav"), 1);
}

TEST_F(EngineFile, TypesByCodesOrByExtension) {
  Write("shape.OBJ", {'v'});
  KvFileDesc desc;
  ASSERT_EQ(desc.ConnectTo(folder_, "shape.OBJ"), 1);
  KvFileType byExt;
  std::strcpy(byExt.extension, "obj");
  // Extensions are compared without regard to case: OBJ on disk matches obj.
  EXPECT_TRUE(KvFileIO::IsFileOfType(desc, byExt));
  std::strcpy(byExt.extension, "stl");
  EXPECT_FALSE(KvFileIO::IsFileOfType(desc, byExt));
  KvFileType coded;
  coded.creator = 0x54765276;
  coded.type = 0x54455854;
  // The codes are kept beside the file and not in its contents, so the checks are skipped where
  // they cannot be stored.
  if (KvFileIO::SetFileType(desc, coded)) {  // where the file system keeps extended attributes
    EXPECT_TRUE(KvFileIO::IsFileOfType(desc, coded));
    coded.type = 1;
    // One differing code is enough to fail the match, even though the creator still agrees.
    EXPECT_FALSE(KvFileIO::IsFileOfType(desc, coded));
  }
}
