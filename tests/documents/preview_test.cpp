// The document preview and operator records kept beside a document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/chunkio.h"
#include "documents/filecmds.h"
#include "documents/preview.h"
#include "model/heap.h"
#include "model/layer.h"
#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "viewpoints/povimage.h"
#include "windowing/strings.h"

namespace {

constexpr uint32_t kJPEG = Chunk_Tag("JPEG"), kOPER = Chunk_Tag("OPER"), kPICT = Chunk_Tag("PICT");

void Prepare(const std::vector<uint8_t>& jpeg) {
  ASSERT_EQ(AllocPtr2_(&pFlatPreviewImage, 0, int(jpeg.size())), 1);
  memcpy(pFlatPreviewImage, jpeg.data(), jpeg.size());
}

class PreviewTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    bPreviewRefuseXattr = GetParam();
    // Names of this run's own: other runs of the tests may share the folder.
    path_ = testing::TempDir() + "/vornik-preview-" + std::to_string(getpid()) +
            (GetParam() ? "-sidecar.vrxx" : "-xattr.vrxx");
    int16_t err;
    ASSERT_TRUE(plat::WriteFileSafely(path_, "VRKY", 4, &err));
    strcpy(CurrentOperators, "Ada");
  }
  void TearDown() override {
    for (uint32_t t : {kJPEG, kOPER, kPICT}) Natif_RemoveResource(path_, t, 128);
    bPreviewRefuseXattr = false;
    unlink(path_.c_str());
  }
  std::string path_;
};

}  // namespace

TEST_P(PreviewTest, SavingTwiceKeepsOneOfEachRecord) {
  Prepare({0xFF, 0xD8, 1, 2, 3});
  ASSERT_EQ(Natif_AddPreviewToPath(path_, 1, 1), 1);
  EXPECT_EQ(pFlatPreviewImage, nullptr);  // a prepared picture serves one save only
  Prepare({0xFF, 0xD8, 9});
  ASSERT_EQ(Natif_AddPreviewToPath(path_, 1, 1), 1);
  std::string name;
  std::vector<uint8_t> data;
  ASSERT_TRUE(Natif_GetResource(path_, kJPEG, 128, &name, &data));
  EXPECT_EQ(name, "Prew");
  EXPECT_EQ(data, (std::vector<uint8_t>{0xFF, 0xD8, 9}));
  ASSERT_TRUE(Natif_GetResource(path_, kOPER, 128, &name, &data));
  EXPECT_EQ(name, "Oper");
  ASSERT_EQ(data.size(), 40u);
  EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "Ada");
  // The document itself is untouched.
  std::vector<uint8_t> bytes;
  int16_t err;
  ASSERT_TRUE(plat::ReadWholeFile(path_, bytes, &err));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'V', 'R', 'K', 'Y'}));
}

TEST_P(PreviewTest, WithoutThePreviewFlagOlderPicturesGoAndTheOperatorIsReplaced) {
  ASSERT_TRUE(Natif_PutResource(path_, kPICT, 128, "", {1}));
  ASSERT_TRUE(Natif_PutResource(path_, kJPEG, 128, "Prew", {0xFF, 0xD8, 2}));
  strcpy(CurrentOperators, "Grace");
  Prepare({0xFF, 0xD8});
  ASSERT_EQ(Natif_AddPreviewToPath(path_, 0, 1), 1);
  EXPECT_FALSE(Natif_GetResource(path_, kPICT, 128, nullptr, nullptr));
  EXPECT_FALSE(Natif_GetResource(path_, kJPEG, 128, nullptr, nullptr));
  std::vector<uint8_t> data;
  ASSERT_TRUE(Natif_GetResource(path_, kOPER, 128, nullptr, &data));
  EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "Grace");
}

TEST_P(PreviewTest, NoPictureLeavesTheRecordsAsTheyWere) {
  ASSERT_TRUE(Natif_PutResource(path_, kJPEG, 128, "Prew", {0xFF, 0xD8, 7}));
  EXPECT_EQ(Natif_AddPreviewToPath(path_, 1, 1), 0);
  std::vector<uint8_t> data;
  ASSERT_TRUE(Natif_GetResource(path_, kJPEG, 128, nullptr, &data));
  EXPECT_EQ(data, (std::vector<uint8_t>{0xFF, 0xD8, 7}));
}

TEST_P(PreviewTest, WithoutAPreparedPictureTheDrawingWindowIsCaptured) {
  static int argc = 1;
  static char name[] = "test_documents";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(plat::InitApplication(argc, argv));
  hwndDraw = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{0, 0, 64, 48}, "Draw");
  ASSERT_EQ(Natif_AddPreviewToPath(path_, 1, 1), 1);
  std::vector<uint8_t> data, pixels;
  ASSERT_TRUE(Natif_GetResource(path_, kJPEG, 128, nullptr, &data));
  int w = 0, h = 0;
  EXPECT_TRUE(plat::DecodeImage(data.data(), data.size(), pixels, &w, &h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  plat::DisposeWindow(hwndDraw);
  hwndDraw = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Stores, PreviewTest, testing::Values(false, true));

// The Save As panel's well shows the picture the save will keep: the view as shown when none was made; its two
// buttons make it again from the view or from the document icon, and the save stores what the well showed last.
TEST(SaveAsWell, ShowsThePictureTheSaveKeeps) {
  static int argc = 1;
  static char name[] = "test_documents";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(plat::InitApplication(argc, argv));
  hwndDraw = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{0, 0, 64, 48}, "Draw");
  std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
  Pov_KillPreviewImage();
  plat::FileDialogSpec shown;
  plat::SetFileDialogResponder([&](const plat::FileDialogSpec& s) {
    shown = s;
    return plat::FileDialogResult{};
  });
  std::string path;
  uint32_t type = 0, creator = 0;
  EXPECT_EQ(FileName_NavPutFile("Save", &path, &type, &creator, "", 1), 0);
  plat::SetFileDialogResponder({});
  auto size = [](const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    plat::DecodeImage(jpeg.data(), jpeg.size(), rgba, &w, &h);
    return std::pair<int, int>(w, h);
  };
  EXPECT_EQ(size(shown.well.picture), (std::pair<int, int>(64, 48)));
  EXPECT_EQ(shown.well.maxSide, 164);
  ASSERT_EQ(shown.well.buttons.size(), 2u);
  ASSERT_TRUE(shown.well.press);
  const std::vector<uint8_t> icon = shown.well.press(1, 0);
  EXPECT_EQ(size(icon), (std::pair<int, int>(128, 128)));
  EXPECT_EQ(Pov_PreviewImageBytes(), icon);
  // With the compressed format chosen, the compressed documents' icon.
  int compressed = -1;
  for (size_t i = 0; i < shown.kinds.size(); ++i)
    if (shown.kinds[i].extensions == std::vector<std::string>{"vrzz"}) compressed = int(i);
  ASSERT_GE(compressed, 0);
  const std::vector<uint8_t> zipIcon = shown.well.press(1, compressed);
  EXPECT_EQ(size(zipIcon), (std::pair<int, int>(128, 128)));
  EXPECT_NE(zipIcon, icon);
  EXPECT_EQ(size(shown.well.press(0, 0)), (std::pair<int, int>(64, 48)));
  shown.well.press(1, 0);

  const std::string doc = testing::TempDir() + "/vornik-well-" + std::to_string(getpid()) + ".vrxx";
  int16_t err;
  ASSERT_TRUE(plat::WriteFileSafely(doc, "VRKY", 4, &err));
  ASSERT_EQ(Natif_AddPreviewToPath(doc, 1, 1), 1);
  std::vector<uint8_t> kept;
  ASSERT_TRUE(Natif_GetResource(doc, kJPEG, 128, nullptr, &kept));
  EXPECT_EQ(kept, icon);
  // A new document drops a picture made for the one before.
  shown.well.press(0, 0);
  ASSERT_EQ(LAY_InitTable(), 1);
  File_New();
  EXPECT_EQ(pFlatPreviewImage, nullptr);
  LAY_FreeTable();
  for (uint32_t t : {kJPEG, kOPER}) Natif_RemoveResource(doc, t, 128);
  unlink(doc.c_str());
  plat::DisposeWindow(hwndDraw);
  hwndDraw = nullptr;
}

// A sidecar of the document's name that is not the program's own (2 GB of a sparse file or a page less, bytes that are no records, a
// picture record that holds no image) is not read: the save replaces it with the records it writes, and holds no
// more memory for it than for a sidecar of its own.
class PreviewSidecar : public testing::TestWithParam<bool> {};

TEST_P(PreviewSidecar, OneNotTheProgramsOwnIsReplacedNotRead) {
  bPreviewRefuseXattr = GetParam();
  const std::string folder = testing::TempDir() + "/vornik-foreign-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string doc = folder + "/plan.vrxx", side = folder + "/.plan.vrxx.vkrsrc";
  int16_t err;
  ASSERT_TRUE(plat::WriteFileSafely(doc, "VRKY", 4, &err));
  strcpy(CurrentOperators, "Ada");
  // A record of the sidecar's own framing: the type's tag, the length, the id, the name's length and name, the data.
  const auto record = [](const char* tag, std::vector<uint8_t> data) {
    std::vector<uint8_t> r(tag, tag + 4);
    const uint32_t n = uint32_t(2 + 1 + 4 + data.size());
    for (int i = 3; i >= 0; --i) r.push_back(uint8_t(n >> (8 * i)));
    r.insert(r.end(), {0, 128, 4, 'P', 'r', 'e', 'w'});
    r.insert(r.end(), data.begin(), data.end());
    return r;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    off_t size;
  } cases[] = {
      {"2 GB", {}, off_t(2) << 30},
      {"a page short of 2 GB", {}, (off_t(2) << 30) - 4096},
      {"bytes that are no records", std::vector<uint8_t>(4096, 0xA5), 0},
      {"a picture record that is no image", record("JPEG", {'G', 'I', 'F', '8', '9', 'a'}), 0},
  };
  struct rusage before {};
  getrusage(RUSAGE_SELF, &before);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t t : {kJPEG, kOPER}) Natif_RemoveResource(doc, t, 128);
    ASSERT_TRUE(plat::WriteFileSafely(side, c.bytes.data(), c.bytes.size(), &err));
    if (c.size) {
      ASSERT_EQ(truncate(side.c_str(), c.size), 0);
    }
    std::vector<uint8_t> data;
    EXPECT_FALSE(Natif_GetResource(doc, kJPEG, 128, nullptr, &data));
    Prepare({0xFF, 0xD8, 5});
    EXPECT_EQ(Natif_AddPreviewToPath(doc, 1, 1), 1);
    // The save's two records alone, in the sidecar or in the file's attributes.
    struct stat st {};
    if (GetParam()) {
      ASSERT_EQ(stat(side.c_str(), &st), 0);
      EXPECT_LT(st.st_size, 200);
    } else {
      EXPECT_NE(stat(side.c_str(), &st), 0);
    }
    ASSERT_TRUE(Natif_GetResource(doc, kJPEG, 128, nullptr, &data));
    EXPECT_EQ(data, (std::vector<uint8_t>{0xFF, 0xD8, 5}));
    ASSERT_TRUE(Natif_GetResource(doc, kOPER, 128, nullptr, &data));
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "Ada");
  }
  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L << 10);  // kilobytes: far from the 2 GB
  unlink(side.c_str());
  unlink(doc.c_str());
  rmdir(folder.c_str());
  bPreviewRefuseXattr = false;
}

INSTANTIATE_TEST_SUITE_P(Stores, PreviewSidecar, testing::Bool());
