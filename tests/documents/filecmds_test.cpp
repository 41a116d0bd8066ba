// The document life cycle as the commands run it: Save As in each kind, Save, Open with its panel, by content and
// from the recent list, the save question, Revert, and the safe outcomes of failures.
#include "documents/fileclass.h"
#include "documents/filecmds.h"
#include "drawing/snapframe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "documents/autosave.h"
#include "documents/chunkio.h"
#include "documents/filestate.h"
#include "documents/natif.h"
#include "documents/recovery.h"
#include "model/layer.h"
#include "model/node.h"
#include "drawing/drawwin.h"
#include "panels/dimfonts.h"
#include "platform/alerts.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/startwin.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/layout.h"
#include "viewpoints/pov.h"
#include "windowing/strings.h"

#include "../scratch.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileCmdsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    dir_ = scratch_.path();
    ASSERT_EQ(LAY_InitTable(), 1);
    Pov_Init(&povPers);
    pCurPov = &povPers;
    File_GetMRUFromPrefs();
    File_PurgeMRU(1);
    File_New();
    plat::SetAlertResponder([this](const plat::AlertSpec& s) {
      alerts_.push_back(s);
      return answer_ ? answer_ : s.defaultButton;
    });
    plat::SetFileDialogResponder([this](const plat::FileDialogSpec& s) {
      panels_.push_back(s);
      plat::FileDialogResult r;
      r.accepted = !panelPath_.empty();
      r.path = panelPath_;
      // The popup item of the kind asked for.
      for (size_t i = 0; i < s.kinds.size(); ++i)
        if (s.kinds[i].label == panelKind_) r.kind = int(i);
      return r;
    });
  }
  void TearDown() override {
    plat::SetFileDialogResponder({});
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    LAY_FreeTable();
  }

  // A document with one layer of three nodes, modified.
  void Draw(int nodes = 3) {
    LAYER* l = LAY_Create(0, 0, 0);
    for (int i = 0; i < nodes; ++i) Node_AddLone(l, float(i), 1, 2, 0);
    File_FileNeedSave(1);
  }
  int Nodes() const {
    int n = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) n += pLayer[s] ? pLayer[s]->iNbNode : 0;
    return n;
  }
  // Every node's x, y and z, layer after layer.
  std::vector<float> Coordinates() const {
    std::vector<float> xyz;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
      for (int i = 0; pLayer[s] && i < pLayer[s]->iNbNode; ++i)
        xyz.insert(xyz.end(), {pLayer[s]->pNode[i].x, pLayer[s]->pNode[i].y, pLayer[s]->pNode[i].z});
    return xyz;
  }
  void Panel(const std::string& path, int labelString) {
    panelPath_ = path;
    panelKind_ = plat::MacRomanToUtf8(LS(labelString));
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  ScratchFolder scratch_{"vornik-filecmds"};  // removed after TearDown
  std::string dir_, panelPath_, panelKind_;
  int answer_ = 0;
  std::vector<plat::AlertSpec> alerts_;
  std::vector<plat::FileDialogSpec> panels_;
};

TEST_F(FileCmdsTest, SaveAsNativeThenSaveThenOpenByContent) {
  Draw();
  Panel(Path("plan"), 132);  // no extension: the format's is added
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  EXPECT_EQ(std::string(szCurFileName), Path("plan.vrxx"));
  EXPECT_EQ(bFileNeedSave, 0);
  EXPECT_TRUE(Natif_AcceptPath(Path("plan.vrxx")));
  ASSERT_EQ(File_MRUCount(), 1);
  EXPECT_EQ(File_MRUEntry(0)->path, Path("plan.vrxx"));
  // Save writes in place, without a panel.
  LAY_GetPtr(0) ? Node_AddLone(LAY_GetPtr(0), 9, 9, 9, 0) : 0;
  File_FileNeedSave(1);
  size_t panels = panels_.size();
  ASSERT_EQ(File_Save(), 1);
  EXPECT_EQ(panels_.size(), panels);
  EXPECT_EQ(bFileNeedSave, 0);
  File_New();
  EXPECT_EQ(Nodes(), 0);
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", Path("plan.vrxx").c_str());
  ASSERT_EQ(File_Open(0, &ref), 1);
  EXPECT_EQ(Nodes(), 4);
  EXPECT_EQ(std::string(szCurFileName), Path("plan.vrxx"));
  EXPECT_EQ(bDocMustBeSavedAsNatif, 0);
}

// Paths longer than 255 bytes, and names in letters the old Western text lacks, are held whole: Save writes the
// opened file, never a file of a cut name (one that exists there stays as it was), and a new project in such a
// folder gets its document whole.
TEST_F(FileCmdsTest, LongPathsAreKeptWhole) {
  const std::string folder = Path(std::string(236, 'f'));
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string plan = folder + "/House plan \xE5\xB9\xB3\xE9\x9D\xA2.vrxx";
  ASSERT_GT(plan.size(), 255u);
  std::ofstream(folder + "/House pl.vrxx", std::ios::binary) << "someone else's";
  Draw();
  Panel(plan, 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  File_New();
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", plan.c_str());
  ASSERT_EQ(File_Open(0, &ref), 1);
  EXPECT_EQ(std::string(szCurFileName), plan);
  Node_AddLone(LAY_GetPtr(0), 9, 9, 9, 0);
  File_FileNeedSave(1);
  ASSERT_EQ(File_Save(), 1);
  EXPECT_EQ(ReadAll(folder + "/House pl.vrxx"), "someone else's");
  File_New();
  ASSERT_EQ(File_Open(0, &ref), 1);
  EXPECT_EQ(Nodes(), 4) << "the opened file took the change";

  // A new project in that folder: its folder and its document, written whole under the full path.
  Draw();
  ASSERT_TRUE(STARTSERVICES_CreateProject(folder, "Residential Tower Block"));
  const std::string document = folder + "/Residential Tower Block/Residential Tower Block.vrxx";
  EXPECT_EQ(std::string(szCurFileName), document);
  EXPECT_TRUE(Natif_AcceptPath(document));
  EXPECT_FALSE(Natif_AcceptPath(folder + "/Residential Tower Block/Residential Tower Block."));
}

// Save As into a project folder: the folder already there is taken with what it holds, a plain file of that name is
// never written into, and a document saved again under its name in its own project folder stays where it is.
TEST_F(FileCmdsTest, SaveAsTakesTheProjectFolderAlreadyThere) {
  const uint8_t project = bCreateProjectFolderWhenSave;
  bCreateProjectFolderWhenSave = 1;
  ASSERT_EQ(::mkdir(Path("Barn").c_str(), 0777), 0);
  std::ofstream(Path("Barn/notes.txt"), std::ios::binary) << "kept";
  std::ofstream(Path("Shed"), std::ios::binary) << "a file";
  Draw();
  Panel(Path("Barn.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  EXPECT_EQ(std::string(szCurFileName), Path("Barn/Barn.vrxx"));
  EXPECT_TRUE(Natif_AcceptPath(Path("Barn/Barn.vrxx")));
  EXPECT_EQ(ReadAll(Path("Barn/notes.txt")), "kept");
  // Saved again under its own name in its project folder: no "Barn" inside "Barn".
  Node_AddLone(LAY_GetPtr(0), 9, 9, 9, 0);
  File_FileNeedSave(1);
  Panel(Path("Barn/Barn.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  EXPECT_EQ(std::string(szCurFileName), Path("Barn/Barn.vrxx"));
  struct stat st {};
  EXPECT_NE(::stat(Path("Barn/Barn").c_str(), &st), 0) << "a project folder was made inside the project's own";
  // A plain file where the project folder would be: nothing is written, the file keeps what it held.
  Panel(Path("Shed.vrxx"), 132);
  EXPECT_EQ(File_SaveAs(0, 1), 0);
  EXPECT_EQ(ReadAll(Path("Shed")), "a file");
  EXPECT_EQ(std::string(szCurFileName), Path("Barn/Barn.vrxx"));
  bCreateProjectFolderWhenSave = project;
  File_New();
}

// A project that cannot be made says why, in words, and writes over nothing.
TEST_F(FileCmdsTest, AProjectThatCannotBeMadeSaysWhy) {
  Draw();
  ASSERT_TRUE(STARTSERVICES_CreateProject(Path(""), "Site"));
  std::ofstream(Path("Shed"), std::ios::binary) << "a file";
  const std::string before = ReadAll(Path("Site/Site.vrxx"));
  struct Case {
    const char* parent;
    const char* name;
    const char* why;
    int text;  // the number of the reason in the strings table, 0 for one of the file system's
  };
  const Case cases[] = {
      {"", "Site", "its folder already holds a document named \u201cSite.vrxx\u201d", 3972},
      {"", "Shed", "another item has that name", 0},
      {"gone", "Site", "its folder no longer exists", 0},
      {"", ".hidden", "its name cannot be the name of a folder", 3970},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(STARTSERVICES_CreateProject(Path(c.parent), c.name, &why)) << c.name;
    EXPECT_EQ(why, c.why) << c.parent << "/" << c.name;
    // The reasons are texts of the strings table, as every text the user reads.
    if (c.text) {
      EXPECT_EQ(why, UTIL_MacRomanToUtf8(_ParamText(LS(c.text), "Site.vrxx"))) << c.text;
    }
  }
  EXPECT_EQ(ReadAll(Path("Site/Site.vrxx")), before);
  EXPECT_EQ(ReadAll(Path("Shed")), "a file");
}

TEST_F(FileCmdsTest, ExportsLeaveTheDocumentModifiedAndUnnamed) {
  Draw();
  std::string before = szCurFileName;
  Panel(Path("model"), 134);  // text geometry
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  EXPECT_EQ(ReadAll(Path("model.txt")).substr(0, 8), "TEXTVRK1");
  EXPECT_EQ(std::string(szCurFileName), before);
  EXPECT_EQ(bFileNeedSave, 1);
  EXPECT_EQ(File_MRUCount(), 0);
  EXPECT_EQ(gCurrentType, plat::FourCC("TEXT")) << "the next Save As opens on the same kind";
}

TEST_F(FileCmdsTest, SaveACopyKeepsTheNameAndProposesACopyName) {
  Draw();
  Panel(Path("a.vrzz"), 133);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  EXPECT_NE(std::string(szCurFileName), Path("a.vrzz")) << "a compressed Save As does not rename the document";
  EXPECT_EQ(bFileNeedSave, 0);
  Panel(Path("plan.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  File_FileNeedSave(1);
  Panel(Path("copy.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 0), 1);
  EXPECT_EQ(panels_.back().proposedName, "plan_Copy.vrxx");
  EXPECT_EQ(std::string(szCurFileName), Path("plan.vrxx"));
}

TEST_F(FileCmdsTest, ACancelledOrUnreadableOpenLeavesTheDocumentAsItWas) {
  Draw(5);
  Panel("", 132);  // cancelled
  EXPECT_EQ(File_Open(-1, nullptr), 0);
  EXPECT_EQ(Nodes(), 5);
  std::ofstream(Path("junk.bin"), std::ios::binary) << std::string("\x01\x02\x03 not a document", 19);
  Panel(Path("junk.bin"), 132);
  EXPECT_EQ(File_Open(-1, nullptr), 0);
  EXPECT_EQ(Nodes(), 5) << "the document is given back";
  EXPECT_EQ(bFileNeedSave, 1);
  ASSERT_FALSE(alerts_.empty());
  EXPECT_EQ(alerts_.back().explanation,
            "\"junk.bin\" is not a document: no reader of the program accepts it. It was not opened.");
}

// An open that fails after the open document was put away (a document whose chunks break off part-way) gives the
// document back whole: a small one from its copy in memory, a large one (past 16 MiB) from its copy in a file
// without a name on the disk of the undo folder, or from memory where that folder cannot be had or the copy's
// writing fails; no file is left behind.
TEST_F(FileCmdsTest, AnOpenThatFailsPartWayGivesTheDocumentBackFromItsCopy) {
  const char* saved = getenv("XDG_STATE_HOME");
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* what;
    int nodes;
    bool folder;          // XDG_STATE_HOME a folder, else a plain file (no undo folder)
    int64_t diskFailsAt;  // the copy's file write fails past this many bytes (-1: never)
  };
  const Case cases[] = {
      {"small, in memory", 6, true, -1},
      {"large, on disk", 1500000, true, -1},
      {"large, the disk fails", 1500000, true, int64_t(8) << 20},
      {"large, no undo folder", 1500000, false, -1},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string state = Path("state-" + std::to_string(k++));
    if (c.folder)
      ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
    else
      std::ofstream(state) << "not a folder";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    File_New();
    Draw(5);
    LAYER* l = LAY_GetPtr(0);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(Node_AddNb(l, c.nodes - 5));
    for (int i = 5; i < c.nodes; ++i) Node_AddLone(l, float(i) * 0.5f, -2.25f, 1e7f + float(i % 1000), 1);
    const std::vector<float> before = Coordinates();
    ASSERT_EQ(Natif_SaveToPath(Path("before.vrxx")), 1);
    const std::string head = ReadAll(Path("before.vrxx")).substr(0, 4096);
    // A document's first chunk, then a layer chunk whose bloc is damaged (its size runs past the chunk).
    {
      std::ofstream out(Path("damaged.vrxx"), std::ios::binary);
      const uint32_t firstLength = (uint8_t(head[4]) << 24) | (uint8_t(head[5]) << 16) | (uint8_t(head[6]) << 8) |
                                   uint8_t(head[7]);
      out << head.substr(0, 8 + firstLength) << std::string("GEOM\0\0\0\x06 short", 14);
    }
    alerts_.clear();
    Panel(Path("damaged.vrxx"), 132);
    FILESINK::failAfterBytes = c.diskFailsAt;
    EXPECT_EQ(File_Open(-1, nullptr), 0) << c.what;
    FILESINK::failAfterBytes = -1;
    EXPECT_EQ(Nodes(), c.nodes) << c.what << ": the document is given back";
    EXPECT_EQ(bFileNeedSave, 1) << c.what;
    EXPECT_TRUE(Coordinates() == before) << c.what << ": the same nodes";
    ASSERT_FALSE(alerts_.empty()) << c.what;
    EXPECT_EQ(alerts_.back().explanation,
              "\"damaged.vrxx\" is not a document: no reader of the program accepts it. It was not opened.")
        << c.what;
    if (c.folder) {
      std::error_code none;
      int left = 0;
      for (const auto& e : std::filesystem::directory_iterator(state + "/vornik/undo", none)) left += e.is_regular_file();
      EXPECT_EQ(left, 0) << c.what << ": the copy leaves no file";
    }
  }
  if (saved)
    setenv("XDG_STATE_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

// The copy that a failed open gives the document back from keeps the current point of view's lights, background
// and view settings, as a save and a read of them do.
TEST_F(FileCmdsTest, AFailedOpenGivesBackTheViewsSettings) {
  Draw(3);
  POV& p = *pCurPov;
  p.iLightIntensity[1] = 17500;
  p.iLightAzimuth[0] = 3, p.iLightElevation[0] = 2;
  p.flSunAzimuth = 61, p.flSunElevation = 351;
  p.iBackType = 2, p.iBackColor = 12, p.iBackColorB = 13, p.iBackPercent = 40;
  p.iPenWidth = 37;
  p.flPanX = 12.5f;
  const POV before = p;
  // The first chunk of a document, then a layer chunk whose bloc is damaged (its size runs past the chunk).
  std::string damaged("VRKY\0\0\0\x26", 8);
  damaged += std::string(38, '\0') + std::string("GEOM\0\0\0\x06 short", 14);
  std::ofstream(Path("cut.vrxx"), std::ios::binary) << damaged;
  Panel(Path("cut.vrxx"), 132);
  ASSERT_EQ(File_Open(-1, nullptr), 0);
  ASSERT_EQ(Nodes(), 3) << "the document is given back";
  EXPECT_EQ(p.iLightIntensity[1], before.iLightIntensity[1]);
  EXPECT_EQ(p.iLightAzimuth[0], 3);
  EXPECT_EQ(p.iLightElevation[0], 2);
  EXPECT_EQ(p.flSunAzimuth, 61.0f);
  EXPECT_EQ(p.flSunElevation, 351.0f);
  EXPECT_EQ(p.iBackType, 2);
  EXPECT_EQ(p.iBackColor, 12);
  EXPECT_EQ(p.iBackColorB, 13);
  EXPECT_EQ(p.iBackPercent, 40);
  EXPECT_EQ(p.iPenWidth, 37);
  EXPECT_EQ(p.flPanX, 12.5f);
}

// A refused file leaves the open document's view as it was: the perspective keeps the plane it is named after,
// though the refused file's own view (a side view here) was read before the file broke off.
TEST_F(FileCmdsTest, ARefusedFileLeavesTheViewAsItWas) {
  Draw(4);
  Model_SetView(4);
  ASSERT_EQ(iLastLastShow, 0);
  ASSERT_EQ(Natif_SaveToPath(Path("side.vrxx")), 1);
  std::string bytes = ReadAll(Path("side.vrxx"));
  // Its view becomes the right side (2), and the count of its table of layers, after it, is damaged (more than
  // the chunk holds).
  const size_t cvar = bytes.find("CVAR");
  ASSERT_NE(cvar, std::string::npos);
  bytes[cvar + 8 + 3] = 2;
  const size_t lydt = bytes.find("LYDT", cvar);
  ASSERT_NE(lydt, std::string::npos);
  bytes.replace(lydt + 8, 4, "\x7f\xff\xff\xff");
  std::ofstream(Path("side.vrxx"), std::ios::binary) << bytes;
  Panel(Path("side.vrxx"), 132);
  EXPECT_EQ(File_Open(-1, nullptr), 0);
  EXPECT_EQ(Nodes(), 4);
  EXPECT_EQ(iLastShow, 4);
  EXPECT_EQ(iLastLastShow, 0) << "the perspective is still named after XY";
}

// A document far larger than memory (sparse here) is refused with a message naming the limit before anything of
// it is read; a pipe named like a document is refused as not a document, without waiting on it.
TEST_F(FileCmdsTest, HugeFilesAndPipesAreRefusedAndTheDocumentStays) {
  Draw(5);
  const std::string big = Path("huge.vrxx");
  std::ofstream(big, std::ios::binary) << "VRKY";
  ASSERT_EQ(truncate(big.c_str(), int64_t(64) << 30), 0);
  ASSERT_EQ(mkfifo(Path("pipe.vrxx").c_str(), 0600), 0);
  alarm(20);  // a wait on the pipe ends the test here
  for (const std::string& path : {big, Path("pipe.vrxx")}) {
    alerts_.clear();
    Panel(path, 132);
    EXPECT_EQ(File_Open(-1, nullptr), 0) << path;
    EXPECT_EQ(Nodes(), 5) << "the document is given back";
    ASSERT_FALSE(alerts_.empty()) << path;
    if (path == big) {
      EXPECT_NE(alerts_.front().explanation.find("2 GB"), std::string::npos) << alerts_.front().explanation;
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(File_ReadAsNative(path, &bytes), 0) << path;
  }
  alarm(0);
}

// A name that is not a plain file, opened through the panel, is refused with one message that says what it is,
// without waiting on it; a plain file that holds no document says so too.
TEST_F(FileCmdsTest, ANameThatHoldsNoDocumentIsRefusedWithOneMessageSayingWhy) {
  Draw(5);
  ASSERT_EQ(mkfifo(Path("pipe.vrxx").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Path("folder.vrxx").c_str(), 0700), 0);
  std::ofstream(Path("empty.vrxx")).close();
  std::ofstream(Path("picture.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  // Opened through the panel (a plain file that holds no document is also told by the reader's own message), or
  // told as a name another launch handed over is.
  const struct {
    std::string path;
    bool opened;
    const char* why;
  } cases[] = {
      {Path("pipe.vrxx"), true, "\"pipe.vrxx\" is not a file of documents: it is a pipe."},
      {Path("folder.vrxx"), true, "\"folder.vrxx\" is not a file of documents: it is a folder."},
      {"/dev/zero", true, "\"zero\" is not a file of documents: it is a device."},
      {Path("pipe.vrxx"), false, "\"pipe.vrxx\" is not a file of documents: it is a pipe."},
      {Path("empty.vrxx"), false, "\"empty.vrxx\" is empty"},
      {Path("picture.png"), false, "\"picture.png\" is not a document: no reader"},
  };
  alarm(20);  // a wait on the pipe or the device ends the test here
  for (const auto& c : cases) {
    alerts_.clear();
    if (c.opened) {
      Panel(c.path, 132);
      EXPECT_EQ(File_Open(-1, nullptr), 0) << c.path;
      EXPECT_EQ(Nodes(), 5) << c.path;
    } else {
      File_NotADocumentAlert(c.path);
    }
    ASSERT_EQ(alerts_.size(), 1u) << c.path;
    EXPECT_NE(alerts_[0].explanation.find(c.why), std::string::npos) << c.path << ": " << alerts_[0].explanation;
  }
  alarm(0);
}

// A file that holds no document, or that cannot be read at all (no permission to read it), opened through the
// panel under any kind: told once, with the reason, and the document stays.
TEST_F(FileCmdsTest, AFileThatCannotBeReadIsToldOnceWithTheReason) {
  Draw(5);
  std::ofstream(Path("junk.vrxx"), std::ios::binary) << std::string("\x01\x02\x03 not a document", 19);
  std::ofstream(Path("locked.vrxx"), std::ios::binary) << "VRKY";
  ASSERT_EQ(chmod(Path("locked.vrxx").c_str(), 0), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const struct {
    const char* name;
    const char* why;
  } files[] = {
      {"junk.vrxx", "\"junk.vrxx\" is not a document: no reader of the program accepts it. It was not opened."},
      {"locked.vrxx", "\"locked.vrxx\" was not opened. You are not allowed to read it."},
  };
  for (const auto& f : files)
    for (int kind : {132, 133, 134, 136}) {
      alerts_.clear();
      Panel(Path(f.name), kind);
      // Read as another user would, for whom root's rights over every file do not hold.
      const int uid = setfsuid(65534);
      EXPECT_EQ(File_Open(-1, nullptr), 0) << f.name << " " << kind;
      setfsuid(uid);
      EXPECT_EQ(Nodes(), 5) << f.name << " " << kind;
      std::string told;
      for (const plat::AlertSpec& a : alerts_) told += a.message + " — " + a.explanation + " | ";
      ASSERT_EQ(alerts_.size(), 1u) << f.name << " " << kind << ": " << told;
      EXPECT_NE(told.find(f.why), std::string::npos) << f.name << " " << kind << ": " << told;
    }
}

TEST_F(FileCmdsTest, AnImportMustBeSavedAsANativeDocument) {
  std::ofstream(Path("pts.xyz")) << "1 2 3\n4 5 6\n";
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", Path("pts.xyz").c_str());
  ASSERT_EQ(File_Open(0, &ref), 1);
  EXPECT_EQ(Nodes(), 2);
  EXPECT_EQ(bDocMustBeSavedAsNatif, 1);
  EXPECT_EQ(bFileNeedSave, 1) << "an imported model is not saved as a document yet";
  Panel("", 132);
  File_FileNeedSave(1);
  EXPECT_EQ(File_Save(), 1) << "Save runs Save As, whose cancel answers 1";
  ASSERT_FALSE(panels_.empty());
  EXPECT_TRUE(panels_.back().save);
  EXPECT_EQ(bFileNeedSave, 1);
}

TEST_F(FileCmdsTest, ATypedExtensionChoosesTheFormatOrIsAskedAbout) {
  struct Case {
    const char* typed;
    int kindLabel;   // the format left in the panel
    int answer;      // to the question about the extension, 0 when none is expected
    const char* written;  // the file written, "" for none
    bool native;     // a document (the name becomes the document's) rather than an export
  };
  const Case cases[] = {
      {"mine.stl", 132, 0, "mine.stl", false},        // the format follows the typed extension
      {"MINE.STL", 132, 0, "MINE.STL", false},        // whatever its case
      {"plan.vrxx", 696, 0, "plan.vrxx", true},       // and back to the native kind from an export
      {"mine.xyz", 132, 1, "mine.xyz.vrxx", true},    // unknown: the format's extension is added
      {"mine.xyz", 132, 2, "mine.xyz", true},         // or the name is kept
      {"mine.xyz", 132, 3, "", false},                // or the save is cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " answered " + std::to_string(c.answer));
    File_New();
    Draw();
    const std::string before = szCurFileName;
    const size_t asked = alerts_.size();
    answer_ = c.answer;
    Panel(Path(c.typed), c.kindLabel);
    EXPECT_EQ(File_SaveAs(0, 1), 1);
    answer_ = 0;
    EXPECT_EQ(alerts_.size(), asked + (c.answer ? 1 : 0));
    if (c.written[0]) {
      struct stat st {};
      ASSERT_EQ(stat(Path(c.written).c_str(), &st), 0);
      EXPECT_EQ(Natif_AcceptPath(Path(c.written)), c.native);
      EXPECT_EQ(std::string(szCurFileName), c.native ? Path(c.written) : before);
      EXPECT_EQ(bFileNeedSave, c.native ? 0 : 1);
      unlink(Path(c.written).c_str());
    } else {
      struct stat st {};
      EXPECT_NE(stat(Path(c.typed).c_str(), &st), 0);
      EXPECT_NE(stat((Path(c.typed) + ".vrxx").c_str(), &st), 0);
      EXPECT_EQ(std::string(szCurFileName), before);
      EXPECT_EQ(bFileNeedSave, 1);
    }
  }
}

TEST_F(FileCmdsTest, AWindowsDocumentIsFoundByItsContentAndSavedUnderANewName) {
  // The smallest document of the Windows version: an empty "VRBU" chunk.
  std::ofstream(Path("old.vrw"), std::ios::binary).write("VRBU\0\0\0\0", 8);
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", Path("old.vrw").c_str());
  ASSERT_EQ(File_Open(0, &ref), 1);
  EXPECT_EQ(bDocMustBeSavedAsNatif, 1);
}

TEST_F(FileCmdsTest, TheSaveQuestion) {
  File_FileNeedSave(0);
  EXPECT_EQ(File_SaveAsNeeded(0), 1) << "an unchanged document is not asked about";
  EXPECT_TRUE(alerts_.empty());
  Draw();
  answer_ = 2;  // Don't Save
  EXPECT_EQ(File_SaveAsNeeded(0), 1);
  EXPECT_EQ(alerts_.back().buttons.size(), 3u);
  answer_ = 3;  // Cancel
  EXPECT_EQ(File_SaveAsNeeded(0), 0);
  answer_ = 1;  // Save, but the Save As panel is cancelled: the changes are kept and the caller stops
  Panel("", 132);
  EXPECT_EQ(File_SaveAsNeeded(0), 0);
  EXPECT_EQ(bFileNeedSave, 1);
  Panel(Path("saved.vrxx"), 132);
  EXPECT_EQ(File_SaveAsNeeded(0), 1);
  EXPECT_EQ(bFileNeedSave, 0);
}

// A named document whose every node was deleted is asked about at quit: the deletion is a change to keep.
TEST_F(FileCmdsTest, AnEmptiedDocumentIsAskedAbout) {
  Draw();
  Panel(Path("emptied.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  for (int s = iFirstLayer; s <= iLastLayer; ++s) LAY_HandleDispose(pLayer[s]);
  ASSERT_EQ(Nodes(), 0);
  File_FileNeedSave(1);
  answer_ = 1;  // Save
  EXPECT_EQ(File_SaveAsNeeded(0), 1);
  ASSERT_EQ(alerts_.size(), 1u) << "quitting an emptied document does not ask to save it";
  EXPECT_EQ(bFileNeedSave, 0);
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", Path("emptied.vrxx").c_str());
  File_New();
  ASSERT_EQ(File_Open(0, &ref), 1);
  EXPECT_EQ(Nodes(), 0) << "the deletion was not saved";
}

// A document that holds a layout and no node is not empty, nor is one worked on in paper space (the layout being
// edited is not in the list yet, and the layer table is the sheets'): an untitled one is asked about at quit, and
// its changes are kept by the autosave and through a crash.
TEST_F(FileCmdsTest, ADocumentOfLayoutsAloneIsAskedAbout) {
  ASSERT_EQ(Nodes(), 0);
  File_FileNeedSave(1);
  EXPECT_EQ(File_NeedToBeSaved(), 0) << "a document that holds nothing has nothing to keep";
  for (int inPaperSpace : {0, 1}) {
    SCOPED_TRACE(inPaperSpace ? "a layout being edited" : "a stored layout");
    if (inPaperSpace) PaperSpace.inPaperSpace = 1;
    else PaperSpace.layouts.emplace_back();
    EXPECT_EQ(File_IsDocumentEmpty(), 0);
    EXPECT_EQ(File_NeedToBeSaved(), 1);
    alerts_.clear();
    answer_ = 3;  // Cancel
    EXPECT_EQ(File_SaveAsNeeded(0), 0) << "quitting an untitled document of a layout does not ask to save it";
    EXPECT_EQ(alerts_.size(), 1u);
    PaperSpace.inPaperSpace = 0;
    PaperSpace_ResetDocument();
  }
  File_FileNeedSave(0);
}

// A layout made or changed in the layout editor marks the document only once the editor is left: quitting from the
// editor asks about it all the same, and its autosave keeps it; once saved it is asked about no more.
TEST_F(FileCmdsTest, ALayoutChangedInTheEditorIsAskedAbout) {
  Draw();
  Panel(Path("sheets.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  ASSERT_EQ(bFileNeedSave, 0);
  PaperSpace.inPaperSpace = 1;
  PaperSpace.current = -1;
  PaperSpace.edit.flags |= kLayoutModified;
  EXPECT_EQ(File_NeedToBeSaved(), 1);
  alerts_.clear();
  answer_ = 3;  // Cancel
  EXPECT_EQ(File_SaveAsNeeded(0), 0) << "quitting the layout editor with a new layout does not ask to save it";
  EXPECT_EQ(alerts_.size(), 1u);
  PaperSpace.edit.flags &= uint16_t(~kLayoutModified);
  EXPECT_EQ(File_NeedToBeSaved(), 0);
  alerts_.clear();
  EXPECT_EQ(File_SaveAsNeeded(0), 1);
  EXPECT_TRUE(alerts_.empty()) << "a layout without changes is asked about";
  PaperSpace.inPaperSpace = 0;
  PaperSpace_ResetDocument();
}

TEST_F(FileCmdsTest, RevertReopensTheDocumentsOwnFile) {
  Draw();
  Panel(Path("own.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  Panel(Path("other.vrzz"), 133);  // heads the recent list without renaming the document
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  Node_AddLone(LAY_GetPtr(0), 7, 7, 7, 0);
  File_FileNeedSave(1);
  ASSERT_EQ(File_Revert(), 1);
  EXPECT_EQ(Nodes(), 3);
  EXPECT_EQ(std::string(szCurFileName), Path("own.vrxx"));
}

TEST_F(FileCmdsTest, AFailedSaveKeepsThePreviousFileAndTheChanges) {
  Draw();
  Panel(Path("kept.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  std::string before = ReadAll(Path("kept.vrxx"));
  Node_AddLone(LAY_GetPtr(0), 7, 7, 7, 0);
  File_FileNeedSave(1);
  FILESINK::failAfterBytes = 64;  // the disk fills up during the write
  EXPECT_EQ(File_Save(), 0);
  FILESINK::failAfterBytes = -1;
  EXPECT_EQ(ReadAll(Path("kept.vrxx")), before);
  EXPECT_EQ(bFileNeedSave, 1);
}

TEST_F(FileCmdsTest, TheRecentList) {
  iNbMRUFile = 3;
  File_GetMRUFromPrefs();
  File_PurgeMRU(1);
  EXPECT_EQ(File_IsMRUEmpty(), 1);
  const uint32_t plain = plat::FourCC("YMDL"), mzlt = plat::FourCC("Mzlt");
  File_AddToMRU("/a", plain, mzlt);
  EXPECT_EQ(File_IsMRUEmpty(), 0);
  File_AddToMRU("/b", plain, mzlt);
  File_AddToMRU("/c", plain, mzlt);
  File_AddToMRU("/b", plain, mzlt);  // moves to the head
  ASSERT_EQ(File_MRUCount(), 3);
  EXPECT_EQ(File_MRUEntry(0)->path, "/b");
  EXPECT_EQ(File_MRUEntry(1)->path, "/c");
  File_AddToMRU("/d", plain, mzlt);  // the last falls off
  EXPECT_EQ(File_MRUEntry(2)->path, "/c");
  File_AddToMRU("/B", plain, mzlt);  // another file on this system
  EXPECT_EQ(File_MRUEntry(0)->path, "/B");
  File_AddToMRU("/e.stl", plat::FourCC("STL_"), kKindAnyCreator);  // not a readable kind
  EXPECT_EQ(File_MRUEntry(0)->path, "/B");
  File_SaveMRUtoPrefs();
  File_PurgeMRU(1);
  File_GetMRUFromPrefs();
  ASSERT_EQ(File_MRUCount(), 3);
  EXPECT_EQ(File_MRUEntry(1)->path, "/d");
  EXPECT_EQ(File_MRUEntry(1)->type, plain);
  uint8_t stored[kMRUStoredSize];
  File_MRUToStored(*File_MRUEntry(0), stored);
  MRUENTRY back;
  ASSERT_TRUE(File_MRUFromStored(stored, sizeof stored, &back));
  EXPECT_EQ(back.path, "/B");
  EXPECT_DOUBLE_EQ(back.time, File_MRUEntry(0)->time);
  EXPECT_FALSE(File_MRUFromStored(stored, 100, &back)) << "a short value is refused";
  // A path is kept as the file system's bytes, whatever letters it holds; a record of an earlier version, with no
  // name in its FSSPEC record, holds a Mac Roman path.
  for (const std::string path : {"/d/\xd0\x94\xd0\xbe\xd0\xbc.vrxx", "/\xe6\x97\xa5\xe6\x9c\xac/caf\xe9.vrxx", "/Caf\xc3\xa9"}) {
    MRUENTRY e;
    e.path = path;
    e.type = plain;
    File_MRUToStored(e, stored);
    ASSERT_TRUE(File_MRUFromStored(stored, sizeof stored, &back));
    EXPECT_EQ(back.path, path);
  }
  std::memset(stored, 0, sizeof stored);
  std::memcpy(stored, "/Caf\x8e.vrxx", 11);
  ASSERT_TRUE(File_MRUFromStored(stored, sizeof stored, &back));
  EXPECT_EQ(back.path, "/Caf\xc3\xa9.vrxx");
  File_PurgeMRU(0);
  EXPECT_EQ(File_MRUCount(), 0) << "entries whose file is gone are dropped";
  iNbMRUFile = 50;
}

TEST_F(FileCmdsTest, KindsAndExtensions) {
  char ext[20];
  FileQueryExtension(plat::FourCC("YZDL"), plat::FourCC("Mzlt"), ext);
  EXPECT_STREQ(ext, ".vrzz");
  FileQueryExtension(plat::FourCC("TOBJ"), kKindAnyCreator, ext);
  EXPECT_STREQ(ext, "");
  char name[] = "plan.model.vrxx";
  EXPECT_NE(FileRemoveExtension(name), nullptr);
  EXPECT_STREQ(name, "plan.model");
  EXPECT_TRUE(File_isReadableFormat(plat::FourCC("GSI_")));
  EXPECT_FALSE(File_isReadableFormat(plat::FourCC("STL_")));
}

}  // namespace

TEST_F(FileCmdsTest, TwoVersionsOfOneSecondAreBothKept) {
  std::vector<std::string> made;
  for (const char* content : {"first", "second"}) {
    std::string path = Path("Plan.vrxx");
    std::ofstream(path, std::ios::binary) << content;
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};  // the same modification second
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    ASSERT_EQ(File_PushFileToVersionFolder(&path), 1);
    made.push_back(path);
  }
  ASSERT_NE(made[0], made[1]);
  EXPECT_EQ(ReadAll(made[0]), "first");
  EXPECT_EQ(ReadAll(made[1]), "second");
  std::vector<std::string> versions = File_GetVersions(dir_);
  EXPECT_EQ(versions.size(), 2u);
  // Both still name their document.
  for (const std::string& v : made) {
    char name[256];
    std::snprintf(name, sizeof name, "%s", v.substr(v.rfind('/') + 1).c_str());
    FILE_GetRootNameFromVersionName(name);
    EXPECT_STREQ(name, "Plan.vrxv");
  }
}

TEST_F(FileCmdsTest, TheSavePanelsOptionsPaneSetsTheSaveOptions) {
  Draw();
  LAYER* hidden = LAY_Create(0, 0, 0);
  Node_AddLone(hidden, 5, 5, 5, 0);
  hidden->wFlags &= uint16_t(~LAYER_VISIBLE);
  std::vector<size_t> shown;
  const uint8_t preview = bAddPreviewToNativDoc, project = bCreateProjectFolderWhenSave;
  plat::SetFileDialogResponder([&](const plat::FileDialogSpec& s) {
    shown.push_back(s.options.size());
    plat::FileDialogResult r;
    r.accepted = true;
    r.path = Path("copy");
    for (size_t i = 0; i < s.kinds.size(); ++i)
      if (s.kinds[i].label == plat::MacRomanToUtf8(LS(132))) r.kind = int(i);
    r.options = {false, true, true};  // no preview, a project folder, the visible layers only
    r.options.resize(s.options.size());
    return r;
  });
  ASSERT_EQ(File_SaveAs(0, 0), 1);  // Save a Copy: three boxes
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], 3u);
  EXPECT_EQ(bAddPreviewToNativDoc, 0);
  EXPECT_EQ(bCreateProjectFolderWhenSave, 1);
  // The copy went into its project folder and holds the visible layer's nodes only.
  const std::string copy = Path("copy/copy.vrxx");
  ASSERT_TRUE(Natif_AcceptPath(copy));
  File_New();
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", copy.c_str());
  ASSERT_EQ(File_Open(0, &ref), 1);
  EXPECT_EQ(Nodes(), 3);
  // Save As shows the two boxes that are not about a copy.
  File_SaveAs(0, 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], 2u);
  bAddPreviewToNativDoc = preview;
  bCreateProjectFolderWhenSave = project;
}

// ---- Work kept through failures: the words of a failed save, read-only files, stale save files, the autosave ring
// and the record of unsaved work.

TEST_F(FileCmdsTest, AFailedSaveSaysWhyAndOffersSaveAs) {
  struct Case {
    const char* what;
    bool readOnlyFile;
    int64_t failAfter;
    const char* reason;
  };
  const Case cases[] = {
      {"disk full", false, 64, "the disk is full"},
      {"read-only file", true, -1, "the file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File_New();
    Draw();
    Panel(Path("plan.vrxx"), 132);
    ASSERT_EQ(File_SaveAs(0, 1), 1);
    const std::string before = ReadAll(Path("plan.vrxx"));
    Node_AddLone(LAY_GetPtr(0), 7, 7, 7, 0);
    File_FileNeedSave(1);
    if (c.readOnlyFile) { ASSERT_EQ(::chmod(Path("plan.vrxx").c_str(), 0444), 0); }
    FILESINK::failAfterBytes = c.failAfter;
    alerts_.clear();
    answer_ = 2;  // Cancel
    EXPECT_EQ(File_Save(), 0);
    FILESINK::failAfterBytes = -1;
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0].message, "\u201cplan.vrxx\u201d could not be saved: " + std::string(c.reason) + ".");
    EXPECT_NE(alerts_[0].explanation.find("Save As"), std::string::npos);
    ASSERT_EQ(alerts_[0].buttons.size(), 2u);
    EXPECT_EQ(alerts_[0].buttons[0].rfind("Save As", 0), 0u);
    EXPECT_EQ(ReadAll(Path("plan.vrxx")), before);
    EXPECT_EQ(bFileNeedSave, 1);
    // The way out: Save As writes the document elsewhere.
    FILESINK::failAfterBytes = c.failAfter;
    answer_ = 1;
    panels_.clear();
    Panel(Path("elsewhere.vrxx"), 132);
    // The first write fails again; Save As, asked by the alert, then writes in another place.
    struct Once {
      ~Once() { FILESINK::failAfterBytes = -1; }
    } once;
    plat::SetFileDialogResponder([this](const plat::FileDialogSpec& s) {
      FILESINK::failAfterBytes = -1;
      panels_.push_back(s);
      plat::FileDialogResult r;
      r.accepted = true;
      r.path = panelPath_;
      return r;
    });
    EXPECT_EQ(File_Save(), 1);
    EXPECT_EQ(panels_.size(), 1u);
    EXPECT_GT(ReadAll(Path("elsewhere.vrxx")).size(), 0u);
    EXPECT_EQ(bFileNeedSave, 0);
    answer_ = 0;
    ::chmod(Path("plan.vrxx").c_str(), 0644);
    std::filesystem::remove(Path("elsewhere.vrxx"));
    std::filesystem::remove(Path("plan.vrxx"));  // the next case saves anew, with no file to be asked about
  }
}

TEST_F(FileCmdsTest, ADocumentWhoseFolderWentSaysSoAndOffersSaveAs) {
  std::filesystem::create_directory(Path("project"));
  Draw();
  Panel(Path("project/plan.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  std::filesystem::remove_all(Path("project"));
  File_FileNeedSave(1);
  alerts_.clear();
  answer_ = 1;  // Save As...
  Panel(Path("plan.vrxx"), 132);
  EXPECT_EQ(File_Save(), 1);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0].message, "\u201cplan.vrxx\u201d could not be saved: its folder no longer exists.");
  EXPECT_GT(ReadAll(Path("plan.vrxx")).size(), 0u);
  EXPECT_EQ(bFileNeedSave, 0);
}

TEST_F(FileCmdsTest, AnExportThatCannotBeWrittenSaysWhy) {
  Draw();
  Panel(Path("gone/plan.txt"), 134);
  answer_ = 2;
  EXPECT_EQ(File_SaveAs(0, 1), 0);
  ASSERT_EQ(alerts_.size(), 1u);
  EXPECT_EQ(alerts_[0].message, "\u201cplan.txt\u201d could not be written: its folder no longer exists.");
  EXPECT_EQ(alerts_[0].buttons[0].rfind("Save As", 0), 0u);
  EXPECT_EQ(bFileNeedSave, 1);
}

TEST_F(FileCmdsTest, WritersTellTheReasonInWords) {
  const std::pair<int16_t, const char*> reasons[] = {
      {plat::kErrDiskFull, "the disk is full"},
      {plat::kErrLocked, "the disk is read-only"},
      {plat::kErrPermission, "you are not allowed to write there"},
      {plat::kErrFileLocked, "the file is read-only"},
      {plat::kErrDirNotFound, "its folder no longer exists"},
      {plat::kErrNameTooLong, "the name is too long for the folder"},
      {plat::kErrTooLargeForDisk, "the file is too large for this disk"},
      {0, "the file could not be written"},
  };
  for (const auto& r : reasons) EXPECT_EQ(plat::WriteFailureReason(r.first), r.second) << r.first;
  EXPECT_EQ(plat::ErrnoToFileError(ENAMETOOLONG), plat::kErrNameTooLong);
  EXPECT_EQ(plat::ErrnoToFileError(EFBIG), plat::kErrTooLargeForDisk);
  // A document larger than the system lets a file grow: the save fails with that reason, the process goes on.
  {
    Draw();
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit small = was;
    small.rlim_cur = 1024;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int saved = Natif_SaveToPath(Path("large.vrxx"));
    const int16_t err = OSErrLast;
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(err, plat::kErrTooLargeForDisk);
    EXPECT_FALSE(std::filesystem::exists(Path("large.vrxx")));
  }
  std::ofstream(Path("locked.vrxx")) << "x";
  ASSERT_EQ(::chmod(Path("locked.vrxx").c_str(), 0444), 0);
  EXPECT_EQ(plat::WritableInPlace(Path("locked.vrxx")), plat::kErrFileLocked);
  EXPECT_EQ(plat::WritableInPlace(Path("new.vrxx")), plat::kErrNone);
  EXPECT_EQ(plat::WritableInPlace(Path("gone/new.vrxx")), plat::kErrDirNotFound);
}

TEST_F(FileCmdsTest, ASaveRemovesWhatAnInterruptedSaveLeft) {
  Draw();
  Panel(Path("kept.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  // Left by a save that was killed: the temporary file and its type sidecar; and two files that only look alike.
  const char* stale[] = {".kept.vrxx.saving-abcdEFGH", "..kept.vrxx.saving-abcdEFGH.vkinfo"};
  const char* others[] = {".kept.vrxx.saving-short", ".other.vrxx.saving-abcdEFGH"};
  for (const char* n : stale) std::ofstream(Path(n)) << "partial";
  for (const char* n : others) std::ofstream(Path(n)) << "not ours";
  File_FileNeedSave(1);
  ASSERT_EQ(File_Save(), 1);
  for (const char* n : stale) EXPECT_FALSE(std::filesystem::exists(Path(n))) << n;
  for (const char* n : others) EXPECT_TRUE(std::filesystem::exists(Path(n))) << n;
  // No temporary file of the save itself is left either.
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    if (name != others[0]) { EXPECT_EQ(name.find(".kept.vrxx.saving-"), std::string::npos) << name; }
  }
}

TEST_F(FileCmdsTest, TheAutosaveIsNamedAfterTheDocumentAndKeepsAnotherSessionsWork) {
  Draw();
  Panel(Path("House.vrxx"), 132);
  ASSERT_EQ(File_SaveAs(0, 1), 1);
  File_FileNeedSave(1);
  // A session that ended without quitting left a copy of its unsaved work in the ring's first file.
  const std::string theirs = Path("1 - Autosave of House.vrzz");
  std::ofstream(theirs) << "another session's work";
  const std::string record = Recovery_Folder() + "/session-1-000000000000.record";
  {
    std::ofstream out(record);
    out << Recovery_RecordText({RECOVERYENTRY{Path("House.vrxx"), theirs, 1000}});
  }
  // The copies go to the autosave folder of the preferences, without a question.
  panels_.clear();
  File_SetAutoSaveFolder(dir_);
  iAutoSaveNbFiles = 3;
  EXPECT_EQ(File_AutoSave(), 1);
  EXPECT_TRUE(panels_.empty()) << "the autosave asked where to keep its copies";
  EXPECT_EQ(ReadAll(theirs), "another session's work");
  const std::string ours = Path("2 - Autosave of House.vrzz");
  EXPECT_GT(ReadAll(ours).size(), 8u);
  EXPECT_EQ(ReadAll(ours).substr(4, 4), "VRYZ");
  // The session's record names the newest copy.
  EXPECT_EQ(Recovery_Current().copy, ours);
  EXPECT_EQ(Recovery_Current().document, Path("House.vrxx"));
  // The ring goes on past the other session's copy.
  EXPECT_EQ(File_AutoSave(), 1);
  EXPECT_GT(ReadAll(Path("3 - Autosave of House.vrzz")).size(), 8u);
  EXPECT_EQ(File_AutoSave(), 1);
  EXPECT_EQ(ReadAll(theirs), "another session's work");
  EXPECT_EQ(Recovery_Current().copy, ours);
  std::filesystem::remove(record);
  // Saved: nothing is left to recover.
  ASSERT_EQ(File_Save(), 1);
  EXPECT_TRUE(Recovery_Current().copy.empty());
  File_SetAutoSaveFolder("");
}

TEST_F(FileCmdsTest, ACopyKeptThroughACrashOpensUnderTheDocumentsName) {
  Draw(5);
  Panel(Path("copy.vrzz"), 133);
  ASSERT_EQ(File_SaveAs(0, 0), 1);
  File_New();
  File_PurgeMRU(1);
  ASSERT_EQ(File_OpenRecovered(Path("copy.vrzz"), Path("Plan.vrxx")), 1);
  EXPECT_EQ(Nodes(), 5);
  EXPECT_EQ(plat::MacRomanToUtf8(szCurFileName), Path("Plan.vrxx"));
  EXPECT_EQ(bFileNeedSave, 1);
  EXPECT_EQ(File_MRUCount(), 0);
  EXPECT_EQ(Recovery_Current().copy, Path("copy.vrzz"));
  // An untitled document stays untitled.
  File_New();
  ASSERT_EQ(File_OpenRecovered(Path("copy.vrzz"), ""), 1);
  EXPECT_STREQ(szCurFileName, LS(3));
  EXPECT_EQ(bFileNeedSave, 1);
}

TEST(RecoveryRecord, PathsWithTabsAndLineBreaksComeBackWhole) {
  const std::vector<RECOVERYENTRY> entries = {{"/a/b\tc\nd\\e.vrxx", "/x/1 - Autosave of b.vrzz", 1767000000},
                                              {"", "/r/Untitled.vrzz", 5}};
  bool valid = false;
  const std::vector<RECOVERYENTRY> back = Recovery_ParseRecord(Recovery_RecordText(entries), &valid);
  EXPECT_TRUE(valid);
  ASSERT_EQ(back.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].document, entries[i].document);
    EXPECT_EQ(back[i].copy, entries[i].copy);
    EXPECT_EQ(back[i].saved, entries[i].saved);
  }
  Recovery_ParseRecord("something else\ndocument\ta\tb\t1\n", &valid);
  EXPECT_FALSE(valid);
  // A save in progress is a line of its own, which the entries leave out.
  const std::string saving = Recovery_RecordText(entries) + "saving\t/p/big\\tname.vrxx\nsaving\t\n";
  EXPECT_EQ(Recovery_ParseRecord(saving, &valid).size(), 2u);
  EXPECT_EQ(Recovery_ParseSavings(saving), std::vector<std::string>{"/p/big\tname.vrxx"});
}

// What a record's text may be, whole or damaged: a damaged one is said, never taken as naming nothing.
TEST(RecoveryRecord, DamageIsTold) {
  const std::string whole = Recovery_RecordText({{"/d/plan.vrxx", "/r/plan.vrzz", 1767000000}});
  const struct {
    std::string text;
    bool complete;
    std::string damage;
  } cases[] = {
      {whole, true, ""},
      {whole + "saving\t/d/plan.vrxx\n", true, ""},
      {"vornik recovery 1\n", true, ""},
      {"", true, "it is empty"},
      {"vornik reco", true, "it is cut short"},
      {"vornik recovery 1", true, "it is cut short"},
      {whole.substr(0, whole.size() - 12), true, "it is cut short"},
      {"vornik recovery 2\n", true, "its first line is not that of a record"},
      {"vornik recovery 1\ndocument\t/d/plan.vrxx\t/r/plan.vrzz\n", true, "a line of it cannot be read"},
      {"vornik recovery 1\ndocument\t/d/plan.vrxx\t/r/plan.vrzz\tsoon\n", true, "a line of it cannot be read"},
      {whole, false, "it is longer than a record can be"},
  };
  for (const auto& c : cases) EXPECT_EQ(Recovery_RecordDamage(c.text, c.complete), c.damage) << c.text;
}

// Only a file the program made is one of its copies: a plain file directly in one of its folders, named as it names
// its copies, a compressed document, and not the document itself.
TEST(RecoveryRecord, OnlyTheProgramsOwnCopiesMayBeDeleted) {
  const ScratchFolder scratch("vornik-owncopy");
  ASSERT_FALSE(scratch.path().empty());
  const std::string root = scratch.path();
  RECOVERYFOLDERS folders;
  folders.recovery = root + "/Recovery";
  folders.rings = {root + "/Autosave", root + "/chosen"};
  for (const std::string& f : {folders.recovery, folders.rings[0], folders.rings[1], root + "/docs",
                               folders.recovery + "/sub"})
    ASSERT_EQ(mkdir(f.c_str(), 0700), 0);
  // A compressed document's first bytes: its length, then the header chunk's tag.
  const std::string compressed = std::string("\0\0\1\0VRYZ", 8) + std::string(40, '\0');
  const auto put = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  const std::string ring = " - " + plat::MacRomanToUtf8(LS(123));
  const std::string copy = folders.recovery + "/plan.vrzz";
  const std::string ringCopy = folders.rings[0] + "/1" + ring + "plan.vrzz";
  const std::string chosenCopy = folders.rings[1] + "/12" + ring + "plan.vrzz";
  const std::string document = root + "/docs/plan.vrxx";
  for (const std::string& p : {copy, ringCopy, chosenCopy, folders.recovery + "/Plan 2.vrzz",
                               folders.recovery + "/sub/plan.vrzz", root + "/docs/plan.vrzz",
                               folders.recovery + "/plan.vrxx", folders.recovery + "/.plan.vrzz",
                               folders.rings[0] + "/plan.vrzz", folders.rings[0] + "/x" + ring + "plan.vrzz",
                               folders.rings[0] + "/1" + ring + ".vrzz"})
    put(p, compressed);
  put(document, "VRKY document");
  put(folders.recovery + "/work.vrzz", "work");
  put(folders.recovery + "/empty.vrzz", "");
  ASSERT_EQ(symlink(copy.c_str(), (folders.recovery + "/link.vrzz").c_str()), 0);
  ASSERT_EQ(symlink((root + "/docs/plan.vrzz").c_str(), (folders.recovery + "/elsewhere.vrzz").c_str()), 0);
  ASSERT_EQ(link(copy.c_str(), (folders.recovery + "/same.vrzz").c_str()), 0);
  ASSERT_EQ(mkdir((folders.recovery + "/folder.vrzz").c_str(), 0700), 0);
  const std::string outside = "it is outside the folders of the program's copies";
  const std::string misnamed = "its name is not one the program gives its copies";
  const struct {
    std::string copy, document, why;
  } cases[] = {
      {copy, document, ""},
      {copy, "", ""},
      {ringCopy, document, ""},
      {chosenCopy, document, ""},
      {folders.recovery + "/Plan 2.vrzz", "", ""},
      {folders.recovery + "/../Recovery/plan.vrzz", document, ""},
      {folders.recovery + "/sub/../plan.vrzz", document, ""},
      {folders.recovery + "/sub/plan.vrzz", document, outside},
      {root + "/docs/plan.vrzz", document, outside},
      {folders.recovery + "/../docs/plan.vrzz", document, outside},
      {document, document, outside},
      {folders.recovery + "/plan.vrxx", document, misnamed},
      {folders.recovery + "/.plan.vrzz", document, misnamed},
      {folders.rings[0] + "/plan.vrzz", document, misnamed},
      {folders.rings[0] + "/x" + ring + "plan.vrzz", document, misnamed},
      {folders.rings[0] + "/1" + ring + ".vrzz", document, misnamed},
      {folders.recovery + "/work.vrzz", document, "it is not a compressed document"},
      {folders.recovery + "/empty.vrzz", document, "it is not a compressed document"},
      {folders.recovery + "/link.vrzz", document, "it is a link"},
      {folders.recovery + "/elsewhere.vrzz", document, "it is a link"},
      {folders.recovery + "/folder.vrzz", document, "it is not a plain file"},
      {folders.recovery + "/gone.vrzz", document, "it is not there"},
      {"", document, "it is not there"},
      // The document itself, by its path or by another name of the same file.
      {copy, copy, "it is the document itself"},
      {folders.recovery + "/same.vrzz", copy, "it is the document itself"},
  };
  for (const auto& c : cases) EXPECT_EQ(Recovery_NotOwnCopy(c.copy, c.document, folders), c.why) << c.copy;
  std::filesystem::remove_all(root);
}


// The snap-frame pairing of the document that went is not kept: a request to keep the current pair finds none.
TEST_F(FileCmdsTest, ANewDocumentForgetsTheSnapFramePairing) {
  bCurrentlySnaped = 1;
  File_New();
  EXPECT_EQ(bCurrentlySnaped, 0);
  CLICKNODE m{};
  float a[3], a1[3], a2[3], b[3], b1[3], b2[3];
  EXPECT_EQ(DRAW_SnapCheck(m, 1, a, a1, a2, b, b1, b2), 0);
}

// Opening a document puts the fonts of its dimensions into the dimension-font list, each once, a long name as the
// document keeps it (its first 31 characters).
TEST_F(FileCmdsTest, OpeningADocumentBringsItsDimensionFonts) {
  LAYER* l = LAY_Create(0, 0, 0);
  for (int i = 0; i < 2; ++i) Node_AddLone(l, float(i * 10), 0, 0, 0);
  // The two nodes picked, then the place of the dimension line.
  std::vector<CLICKNODE> picks(3);
  picks[0].iNode = 0;
  picks[1].iNode = 1, picks[1].x = 10;
  picks[2].y = 5;
  const std::string longName = "Open Test Sans Extra Condensed Light Oblique";
  for (const char* font : {longName.c_str(), "ARIAL", longName.c_str()}) {
    CDS style;
    Cotation_CDSInit(&style);
    std::snprintf(style.Text.Font.szName, sizeof style.Text.Font.szName, "%s", font);
    ASSERT_EQ(Cotation_Add(l, 2, 0, 3, picks.data(), &style), 1);
    Cotation_CDSFree(&style);
  }
  ASSERT_EQ(l->iNbCotation, 3);
  const std::string path = Path("dims.vrxx");
  ASSERT_EQ(Natif_SaveToPath(path), 1);
  File_New();
  DIMFONTS* kept = pDimFontData;
  DIMFONTS* fonts = nullptr;
  CotationFonts_Init(&fonts);
  pDimFontData = fonts;
  FSRef ref{};
  std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
  for (int open = 0; open < 2; ++open) {
    ASSERT_EQ(File_Open(0, &ref), 1);
    std::vector<std::string> names;
    for (const DIMFONTENTRY& e : fonts->fonts) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Arial", longName.substr(0, 31), ""})) << "open " << open;
  }
  pDimFontData = kept;
  CotationFonts_Free(&fonts);
}
