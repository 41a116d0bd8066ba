/*
 * Checks the file layer, which names a file either by an FSRef holding a path or by an FSSPEC
 * holding a parent folder and a name, and reads and writes through numeric handles where 0 means
 * none. The fixture creates a scratch folder for each test and points the XDG data, state and
 * config variables into it. Tests put files there with plain streams, then follow them through
 * opening, conversion between the two forms, renaming, aliases and name scans. Names may arrive as
 * the file system's own bytes or as old Mac Roman text, and both must lead to the same file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "windowing/files.h"
#include "windowing/strings.h"

#include "../scratch.h"

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a scratch folder root_ would be empty, and paths such as root_ + "/data" would
        // point at the top of the file system.
        ASSERT_FALSE(scratch_.path().empty());
        root_ = scratch_.path();
        // The final 1 replaces a value that is already set, so the user's own folders are not
        // used. This has to come before a test asks for the support or undo folder.
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        UTIL_SetFSRef(&folder_, root_);
    }

    // Takes the name as Mac Roman text. The file need not exist yet: a specification only says
    // where it would be.
    FSSPEC Spec(const char* name) {
        FSSPEC spec;
        EXPECT_TRUE(UTIL_MakeFSSPEC(&folder_, name, &spec));
        return spec;
    }
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next call looks at it. Folders within the name must exist already, since a stream
    // creates the file but not its folders.
    void WriteBytes(const std::string& name, size_t n, char c) {
        std::ofstream(root_ + "/" + name, std::ios::binary) << std::string(n, c);
    }
    std::string ReadAll(const std::string& name) {
        std::ifstream in(root_ + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ScratchFolder scratch_{"vornik-files"};  // removed after TearDown
    std::string root_;
    FSRef folder_;
};

// Unlike the Win32 call of the same name, CREATE_ALWAYS does not empty an existing file. The 10
// bytes written replace the first 10 of 100 and the other 90 stay, so a caller that wants a
// shorter file has to cut it with SetEOFatCurrentPosition.
TEST_F(Files, CreateAlwaysKeepsTheLengthOfAnExistingFile) {
    WriteBytes("a.bin", 100, 'x');
    FSSPEC spec = Spec("a.bin");
    FILEHANDLE h = CreateFile(&spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, 0, 0);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(WriteFile(h, "0123456789", 10));
    CloseFile(h);
    EXPECT_EQ(ReadAll("a.bin"), "0123456789" + std::string(90, 'x'));
}

TEST_F(Files, CreateNewRefusesAnExistingFileAndUnsafeNames) {
    WriteBytes("b.bin", 5, 'x');
    FSSPEC spec = Spec("b.bin");
    EXPECT_EQ(CreateFile(&spec, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr, 0, 0), 0);
    FSSPEC bad;
    EXPECT_FALSE(UTIL_MakeFSSPEC(&folder_, "../escape", &bad));
    // The specification left behind by a refused name must be refused here as well, so a caller
    // that ignores the first result still cannot create a file outside the folder.
    EXPECT_EQ(CreateFile(&bad, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, 0, 0), 0);
    EXPECT_FALSE(UTIL_MakeFSSPEC(&folder_, "..", &bad));
    EXPECT_EQ(CreateFile(&bad, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, 0, 0), 0);
    FSSPEC missing = Spec("missing.bin");
    EXPECT_EQ(CreateFile(&missing, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr, 0, 0), 0);
}

TEST_F(Files, SeekPastTheEndGrowsTheFileAndReadsReportTheEnd) {
    WriteBytes("c.bin", 100, 'y');
    FSSPEC spec = Spec("c.bin");
    FILEHANDLE h = CreateFile(&spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr, 0, 0);
    ASSERT_NE(h, 0);
    // Seeking past the end lengthens the file at once, to 100 + 16 = 116, where a POSIX seek alone
    // would leave the size unchanged. Going back 20 then gives 96, and a move to before the start
    // returns 0xFFFFFFFF.
    EXPECT_EQ(SetFilePointer(h, 16, nullptr, FILE_END), 116u);
    EXPECT_EQ(GetFileSize(h), 116u);
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), 96u);
    EXPECT_EQ(SetFilePointer(h, -200, nullptr, FILE_CURRENT), 0xFFFFFFFFu);

    EXPECT_EQ(SetFilePointer(h, 112, nullptr, FILE_BEGIN), 112u);
    char buffer[10];
    // Starting values that differ from the expected results, so the checks show that ReadFile
    // wrote both.
    uint32_t got = 99;
    uint8_t end = 9;
    // Only 116 - 112 = 4 bytes remain. A short read still returns true; the end shows in the
    // count, the end flag and OSErrLast.
    EXPECT_TRUE(ReadFile(h, buffer, 10, &got, &end));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(OSErrLast, plat::kErrEndOfFile);

    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    // A full read resets the end flag and OSErrLast, so neither carries over from the short read
    // before it.
    EXPECT_TRUE(ReadFile(h, buffer, 10, &got, &end));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(OSErrLast, 0);

    SetFilePointer(h, 50, nullptr, FILE_BEGIN);
    EXPECT_EQ(SetEOFatCurrentPosition(h), 0);
    EXPECT_EQ(GetFileSize(h), 50u);
    CloseFile(h);

    // Handle 0 is what a failed CreateFile returns, so writing to it must fail and set an error.
    EXPECT_FALSE(WriteFile(0, "x", 1));
    EXPECT_NE(OSErrLast, 0);
}

TEST_F(Files, TwoOpensForWritingGetTheirOwnHandles) {
    FSSPEC spec = Spec("d.bin");
    FILEHANDLE a = CreateFile(&spec, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, 0, 0);
    FILEHANDLE b = CreateFile(&spec, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr, 0, 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    // Each open has its own handle even for the same file, so each must be closed separately.
    EXPECT_NE(a, b);
    CloseFile(a);
    CloseFile(b);
}

TEST_F(Files, TypeAndCreatorAreKeptForCreatedFiles) {
    FSSPEC spec = Spec("e.env");
    // The last two arguments are the creator and then the type, the same order in which
    // GetCreatorAndFileType returns them.
    FILEHANDLE h = CreateFile(&spec, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, plat::FourCC("Mzlt"), plat::FourCC("Envi"));
    ASSERT_NE(h, 0);
    CloseFile(h);
    FSRef ref;
    ASSERT_TRUE(UTIL_FSSPECtoFSRef(&spec, &ref));
    uint32_t creator = 0, type = 0;
    ASSERT_TRUE(GetCreatorAndFileType(&ref, &creator, &type));
    EXPECT_EQ(creator, (plat::FourCC("Mzlt")));
    EXPECT_EQ(type, (plat::FourCC("Envi")));
    // A creator of 0 means leave it as it is: only the type changes to TEXT, and Mzlt is still
    // there afterwards.
    EXPECT_EQ(SetCreatorAndFileType(&ref, 0, plat::FourCC("TEXT")), 0);
    ASSERT_TRUE(GetCreatorAndFileType(&ref, &creator, &type));
    EXPECT_EQ(creator, (plat::FourCC("Mzlt")));
    EXPECT_EQ(type, (plat::FourCC("TEXT")));
    EXPECT_EQ(SetCreatorAndFileType(&folder_, plat::FourCC("Mzlt"), plat::FourCC("TEXT")), plat::kErrIsFolder);
}

TEST_F(Files, ReferencesSpecificationsAndPaths) {
    WriteBytes("Caf\xC3\xA9.txt", 1, 'z');
    // Byte 8E is é in Mac Roman, while the file on disk has the UTF-8 bytes C3 A9. The
    // specification has to find the file across that difference.
    FSSPEC spec = Spec("Caf\x8E.txt");
    FSRef ref;
    ASSERT_TRUE(UTIL_FSSPECtoFSRef(&spec, &ref));
    char name[64];
    UTIL_FileNameFromFSRef(&ref, name, sizeof name);
    EXPECT_STREQ(name, "Caf\xC3\xA9.txt");  // the name's own bytes
    char path[256];
    UTIL_PathNameFromFSSPEC(&spec, path);
    // The path from an FSSPEC comes out as Mac Roman and needs converting before the comparison,
    // whereas the path from an FSRef further down is compared as it is.
    EXPECT_EQ(UTIL_MacRomanToUtf8(path), root_ + "/Caf\xC3\xA9.txt");
    char fromRef[256];
    UTIL_PathNameFromFSRef(&ref, fromRef, sizeof fromRef);
    EXPECT_EQ(std::string(fromRef), root_ + "/Caf\xC3\xA9.txt");  // the path's own bytes
    char tightPath[8];
    UTIL_PathNameFromFSRef(&ref, tightPath, sizeof tightPath);  // never cut into another path
    EXPECT_STREQ(tightPath, "Dubious");
    EXPECT_EQ(UTIL_CFFileNameFromFSRef(&ref), "Caf\xC3\xA9.txt");  // the name as the system gives it
    FSRef again;
    // Feeds the Mac Roman path from above back in, which must lead to the same file as the
    // original reference.
    ASSERT_TRUE(UTIL_PathNameToFSRef(path, &again));
    EXPECT_STREQ(again.path, ref.path);
    FSSPEC back;
    ASSERT_TRUE(UTIL_FSReftoFSSPEC(&ref, &back));
    EXPECT_STREQ(back.parent.path, root_.c_str());
    EXPECT_EQ(back.length, spec.length);
    EXPECT_FALSE(UTIL_PathNameToFSRef("", &again));

    WriteBytes("\xE4\xB8\xAD.txt", 1, 'z');  // no Mac Roman form
    FSRef cjk;
    UTIL_SetFSRef(&cjk, root_ + "/\xE4\xB8\xAD.txt");
    UTIL_FileNameFromFSRef(&cjk, name, sizeof name);
    EXPECT_STREQ(name, "\xE4\xB8\xAD.txt");
    UTIL_PathNameFromFSRef(&cjk, fromRef, sizeof fromRef);
    EXPECT_EQ(std::string(fromRef), root_ + "/\xE4\xB8\xAD.txt");
    ASSERT_TRUE(UTIL_PathNameToFSRef(fromRef, &again));
    EXPECT_STREQ(again.path, cjk.path);
    char tight[6];
    UTIL_FileNameFromFSRef(&cjk, tight, sizeof tight);  // never cut into another name
    EXPECT_STREQ(tight, "Dubio");

    // RenameFile updates the reference it is given, so a copy is used and ref keeps the old path.
    FSRef renamed = ref;
    EXPECT_EQ(RenameFile(&renamed, "other.txt"), 0);
    EXPECT_EQ(std::string(renamed.path), root_ + "/other.txt");
    WriteBytes("taken.txt", 1, 'z');
    // A taken name is refused instead of replacing the other file, and a name with a slash is
    // refused as a bad parameter. The reference still names other.txt after both, so the rename
    // that follows can succeed.
    EXPECT_EQ(RenameFile(&renamed, "taken.txt"), plat::kErrDuplicate);
    EXPECT_EQ(RenameFile(&renamed, "a/b"), plat::kErrParam);
    EXPECT_EQ(RenameFile(&renamed, "\xD0\x9F\xD0\xBB\xD0\xB0\xD0\xBD.txt"), 0);  // "План.txt", as the system writes it
    EXPECT_EQ(std::string(renamed.path), root_ + "/План.txt");
}

TEST_F(Files, FixedPlacesAndFolders) {
    char path[256];
    EXPECT_FALSE(UTIL_GetAFilePath(11, path));
    EXPECT_TRUE(UTIL_GetAFilePath(7, path));
    FSRef support;
    ASSERT_TRUE(FILE_GetVornikSupportFolderRef(&support));
    EXPECT_EQ(std::string(support.path), root_ + "/data/vornik");
    FSRef undo;
    ASSERT_TRUE(FILE_GetVornikUndoRedoFolderRef(&undo));
    struct stat st;
    ASSERT_EQ(stat(undo.path, &st), 0);
    // The mask drops the file type bits that st_mode also holds and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // private to the user
}

TEST_F(Files, CompanionFolderOfTheCurrentDocument) {
    // A document that has never been saved has no folder for a companion to sit beside, so the
    // lookup fails.
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", "Untitled");
    FSRef ref;
    EXPECT_FALSE(FILE_GetCompanionSubFolderRef(12, &ref));
    WriteBytes("House.vrk", 10, 'd');
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s/House.vrk", root_.c_str());
    std::snprintf(szCompanionFolder, sizeof szCompanionFolder, "%s", "Companion");
    // Reads both globals set above: the folder is looked for beside the document, and number 12
    // selects ROBOTS inside it. The call also creates the folders, which the write of r1.rbt below
    // relies on.
    ASSERT_TRUE(FILE_GetCompanionSubFolderRef(12, &ref));
    EXPECT_EQ(std::string(ref.path), root_ + "/Companion/ROBOTS");
    EXPECT_TRUE(plat::IsFolder(ref.path));
    EXPECT_FALSE(FILE_GetCompanionSubFolderRef(16, &ref));
    WriteBytes("Companion/ROBOTS/r1.rbt", 3, 'r');
    FSRef found;
    EXPECT_TRUE(FILE_IsFileInCompanionFolderOfCurrentDocument("r1.rbt", &found));
    EXPECT_EQ(std::string(found.path), root_ + "/Companion/ROBOTS/r1.rbt");
    // The global outlives this test, so it is cleared to keep later ones from seeing a document in
    // a folder that is gone.
    szCurFileName[0] = 0;
}

TEST_F(Files, ScansSkipInvisibleItemsAndAliases) {
    mkdir((root_ + "/sub").c_str(), 0755);
    mkdir((root_ + "/.hidden").c_str(), 0755);
    WriteBytes("sub/target.txt", 1, 't');
    WriteBytes(".hidden/target2.txt", 1, 't');
    FSRef found;
    ASSERT_TRUE(FILE_ScanDirectoryForName(&folder_, "target.txt", &found));
    EXPECT_EQ(std::string(found.path), root_ + "/sub/target.txt");
    // A tree scan does not enter the invisible folder, though the file inside has an ordinary
    // name. The next check shows that a scan of one folder does not enter sub either.
    EXPECT_FALSE(FILE_ScanDirectoryForName(&folder_, "target2.txt", &found));
    EXPECT_FALSE(FILE_ScanOneDirectoryForName(&folder_, "target.txt", &found));
    ASSERT_TRUE(FILE_ScanOneDirectoryForFolderName(&folder_, "sub", &found));
    EXPECT_EQ(std::string(found.path), root_ + "/sub");

    FSRef target;
    UTIL_SetFSRef(&target, root_ + "/sub/target.txt");
    ASSERT_TRUE(FILE_CreateAliasOfFSRef(&folder_, &target));
    FSRef alias;
    // The alias just made is called target.txt and lies in this folder, yet the scan passes over
    // it.
    ASSERT_TRUE(FILE_ScanOneDirectoryForName(&folder_, "target.txt", &found) == false);
    UTIL_SetFSRef(&alias, root_ + "/target.txt");
    FSRef resolved = alias;
    // Input and output are the same object, so the function must finish with the input path before
    // it overwrites it. Further down, a file that is no alias resolves to itself and counts as
    // success.
    EXPECT_TRUE(FILE_ResolveAlias(&resolved, &resolved));
    EXPECT_EQ(std::string(resolved.path), root_ + "/sub/target.txt");
    FSRef plain = target;
    EXPECT_TRUE(FILE_ResolveAlias(&plain, &plain));
    EXPECT_STREQ(plain.path, target.path);

    std::vector<FILEITEM> items;
    ASSERT_TRUE(FILE_ListFolder(&folder_, items));
    // Unlike the scans, a listing includes invisible items and aliases and marks them by flags.
    // The checks below go by position, so they also rely on the order of names.
    ASSERT_EQ(items.size(), 3u);  // .hidden, sub, target.txt
    EXPECT_TRUE(items[0].flags & kFileItemInvisible);
    EXPECT_TRUE(items[1].flags & kFileItemFolder);
    EXPECT_TRUE(items[2].flags & kFileItemAlias);
}

// A scan compares the whole name it is given with the whole name of each file: a long name is neither cut to
// fit a record nor mistaken for another file's.
TEST_F(Files, ScansCompareWholeLongNames) {
    const std::string named255(255, 'n');             // the longest name a file can have
    const std::string named150 = std::string(150, 'l') + ".rbt";
    mkdir((root_ + "/sub").c_str(), 0755);
    WriteBytes(named255, 1, 'n');
    WriteBytes("sub/" + named150, 1, 'l');
    // The two names ending in xyz have 258 characters and begin with all 255 of an existing file's
    // name, so a comparison cut at 255 would wrongly find that file.
    struct Case {
        const char* what;
        std::string name;
        bool inTree;         // looked for in the folder's tree, else in the folder only
        std::string expected;  // the file found, "" for none
    } cases[] = {
        {"a name of 150 characters, in the tree", named150, true, "/sub/" + named150},
        {"the name that long names stood for, in the tree", "Dubious File Name", true, ""},
        {"a name longer than any file's, its first 255 characters a file's", named255 + "xyz", false, ""},
        {"a name longer than any file's, in the tree", named255 + "xyz", true, ""},
        {"the longest name, in the folder", named255, false, "/" + named255},
    };
    for (const Case& c : cases) {
        FSRef found{};
        const bool hit = c.inTree ? FILE_ScanDirectoryForName(&folder_, c.name.c_str(), &found)
                                  : FILE_ScanOneDirectoryForName(&folder_, c.name.c_str(), &found);
        EXPECT_EQ(hit, !c.expected.empty()) << c.what;
        if (hit) {
            EXPECT_EQ(std::string(found.path), root_ + c.expected) << c.what;
        }
    }
}

// A stored path or name reaches its file whatever its letters: the file system's bytes as they are (Cyrillic, CJK,
// Polish, a Latin-1 byte that is no UTF-8), and an old record's Mac Roman text by the letters it spells.
TEST_F(Files, StoredPathsAndNamesReachTheirFilesByTheirBytesOrTheirOldMacRomanText) {
    struct Case {
        const char* what;
        std::string folder, file;  // on disk, the file system's bytes
        std::string stored;        // the file's name as a record holds it
    } cases[] = {
        {"Cyrillic", "проекты", "Бюро.png", "Бюро.png"},
        {"CJK", "事务所", "平面图 1.png", "平面图 1.png"},
        {"Polish", "łódź", "Żółć ł.png", "Żółć ł.png"},
        {"a Latin-1 byte", "caf\xe9", "caf\xe9 plan.png", "caf\xe9 plan.png"},
        {"an old Mac Roman record", "Maison \xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9.png", "\x8et\x8e.png"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(mkdir((root_ + "/" + c.folder).c_str(), 0755), 0) << c.what;
        WriteBytes(c.folder + "/" + c.file, 1, 'p');
        const std::string path = root_ + "/" + c.folder + "/" + c.file;
        // The whole path, as a view's alias or a preference holds it.
        const std::string storedPath = root_ + "/" + (c.stored == c.file ? c.folder : UTIL_Utf8ToMacRoman(c.folder)) +
                                       "/" + c.stored;
        FSRef found{};
        ASSERT_TRUE(UTIL_PathNameToFSRef(storedPath.c_str(), &found)) << c.what;
        EXPECT_EQ(std::string(found.path), path) << c.what;
        // The name alone, looked for in the folder, in its tree and on the volume.
        FSRef folder{}, one{}, tree{}, volume{};
        UTIL_SetFSRef(&folder, root_ + "/" + c.folder);
        ASSERT_TRUE(FILE_ScanOneDirectoryForName(&folder, c.stored.c_str(), &one)) << c.what;
        EXPECT_EQ(std::string(one.path), path) << c.what;
        // Folders of earlier rows are still there, but the file names all differ, so the tree
        // holds a single match.
        ASSERT_TRUE(FILE_ScanDirectoryForName(&folder_, c.stored.c_str(), &tree)) << c.what;
        EXPECT_EQ(std::string(tree.path), path) << c.what;
        ASSERT_EQ(FILE_ScanVolumeForName(&folder_, c.stored.c_str(), &volume), 1) << c.what;
        EXPECT_EQ(std::string(volume.path), path) << c.what;
    }
    // A path the old reading would have turned into another existing file's keeps its own bytes: "Ã©" in UTF-8 is
    // taken as written, not as the Mac Roman of other letters.
    WriteBytes("\xc3\xa9.txt", 1, 'a');
    FSRef found{};
    ASSERT_TRUE(UTIL_PathNameToFSRef((root_ + "/\xc3\xa9.txt").c_str(), &found));
    EXPECT_EQ(std::string(found.path), root_ + "/\xc3\xa9.txt");
    // Neither these bytes nor their Mac Roman reading name a file in the folder, so the conversion
    // fails.
    EXPECT_FALSE(UTIL_PathNameToFSRef((root_ + "/\xd0\x91.txt").c_str(), &found));  // a name of no file
    // So does a scan: the file of the name's bytes ("ˀ.txt"), though another's name, listed first, is the old Mac
    // Roman reading of them ("ÀÄ.txt").
    WriteBytes("\xcb\x80.txt", 1, 'a');
    // Read as Mac Roman, CB 80 gives the letters ÀÄ, so both files could answer to the stored
    // name. A scan that stopped at the first file matching either reading would return this one;
    // an exact match anywhere in the folder has to come first.
    WriteBytes(UTIL_MacRomanToUtf8("\xcb\x80.txt"), 1, 'b');
    FSRef one{}, tree{};
    ASSERT_TRUE(FILE_ScanOneDirectoryForName(&folder_, "\xcb\x80.txt", &one));
    EXPECT_EQ(std::string(one.path), root_ + "/\xcb\x80.txt");
    ASSERT_TRUE(FILE_ScanDirectoryForName(&folder_, "\xcb\x80.txt", &tree));
    EXPECT_EQ(std::string(tree.path), root_ + "/\xcb\x80.txt");
}

TEST_F(Files, VolumeScanFindsFilesAnywhereInTheTree) {
    mkdir((root_ + "/a").c_str(), 0755);
    mkdir((root_ + "/a/b").c_str(), 0755);
    WriteBytes("a/b/deep.txt", 1, 'd');
    // A folder whose name begins with the wanted one, which must not be taken for the file.
    mkdir((root_ + "/a/deep.txt.d").c_str(), 0755);
    FSRef found;
    EXPECT_EQ(FILE_ScanVolumeForName(&folder_, "deep.txt", &found), 1);
    EXPECT_EQ(std::string(found.path), root_ + "/a/b/deep.txt");
    EXPECT_EQ(FILE_ScanVolumeForName(&folder_, "b", &found), 0);  // folders are not files
    EXPECT_EQ(FILE_ScanVolumeForName(&folder_, "none.txt", &found), 0);
}

TEST_F(Files, BumpDateMovesTheModificationTime) {
    WriteBytes("f.txt", 1, 'f');
    // Leaves the access time alone and sets the modification time to 1000 seconds after the epoch.
    // A file just written already has a far later date, so without this the last check would pass
    // even if FSBumpDate did nothing.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root_ + "/f.txt").c_str(), times, 0), 0);
    FSRef ref;
    UTIL_SetFSRef(&ref, root_ + "/f.txt");
    EXPECT_EQ(FSBumpDate(&ref), 0);
    struct stat st;
    stat(ref.path, &st);
    EXPECT_GT(st.st_mtim.tv_sec, 1000);
}

}  // namespace
