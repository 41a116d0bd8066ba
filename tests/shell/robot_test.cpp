// View robots: robot files written by a generator of the test's own (the stored form, big-endian, entry by entry),
// read and written back byte for byte; truncated and damaged files refused whole; robots kept with the views of a
// document; names cleaned and suggested, and robot files found in a folder tree; views copied and pasted through
// their clipboard block, short blocks refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "shell_env.h"
#include "view/selection.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/povrobot.h"
#include "viewpoints/printpreview.h"
#include "viewpoints/print.h"
#include "windowing/strings.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "platform/interface.h"

#include "../scratch.h"

namespace {

using Bytes = std::vector<uint8_t>;

void be16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
void beFloat(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    be32(b, v);
}
void beDouble(Bytes& b, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    be32(b, uint32_t(v >> 32));
    be32(b, uint32_t(v));
}

// One entry: its size (header, name and data), its type, its name and NUL, its data.
Bytes entry(uint16_t type, const std::string& name, const Bytes& data) {
    Bytes e;
    be32(e, uint32_t(4 + 2 + name.size() + 1 + data.size()));
    be16(e, type);
    e.insert(e.end(), name.begin(), name.end());
    e.push_back(0);
    e.insert(e.end(), data.begin(), data.end());
    return e;
}

struct Generated {
    std::string name = "Gen";
    uint32_t layers = 2;
    bool alias = true;
    float extrema0 = 12.5f;
    float scale = 0.25f;
    int32_t pagesX = 3;
};

// A robot file as the format describes it, made without the program's own writers.
Bytes robotFile(const Generated& g) {
    std::vector<Bytes> children;
    children.push_back(entry(100, "Name", Bytes(g.name.begin(), g.name.end())));
    children.back().push_back(0);
    // The NUL of the text belongs to the data: fix the entry's size.
    {
        Bytes& e = children.back();
        const uint32_t size = uint32_t(e.size());
        e[0] = uint8_t(size >> 24), e[1] = uint8_t(size >> 16), e[2] = uint8_t(size >> 8), e[3] = uint8_t(size);
    }
    Bytes rev;
    be16(rev, 0);
    children.push_back(entry(2, "RevLevel", rev));
    // The hyper POV: version 2, a POV of 388 bytes whose layer count (offset 252) gives the entries, a scene of
    // 1068 bytes, then one word per layer.
    Bytes hyper;
    be32(hyper, 2);
    Bytes pov(388, 0);
    pov[2] = 0x01, pov[3] = 0x84;  // its size, 388
    pov[4] = 'P';
    pov[252] = uint8_t(g.layers >> 24), pov[253] = uint8_t(g.layers >> 16), pov[254] = uint8_t(g.layers >> 8),
    pov[255] = uint8_t(g.layers);
    hyper.insert(hyper.end(), pov.begin(), pov.end());
    hyper.insert(hyper.end(), 1068, 0);
    for (uint32_t k = 0; k < g.layers; ++k) be32(hyper, 1 + k);
    children.push_back(entry(102, "HiPov", hyper));
    Bytes extrema;
    for (int k = 0; k < 12; ++k) beFloat(extrema, g.extrema0 + k);
    children.push_back(entry(102, "ModelExtrema", extrema));
    Bytes drafting = {1, 0, 1, 7};
    beFloat(drafting, g.scale);
    beFloat(drafting, 1.5f);
    beFloat(drafting, -2.5f);
    beFloat(drafting, 0.75f);
    children.push_back(entry(102, "DraftingData", drafting));
    Bytes paper;
    for (int k = 0; k < 8; ++k) beDouble(paper, 0);
    be32(paper, uint32_t(g.pagesX));
    be32(paper, 1);
    beDouble(paper, 300);
    beDouble(paper, 300);
    paper.insert(paper.end(), 16, 0);  // the print data: run-time references, then the sheet, resolutions, pages
    for (int k = 0; k < 4; ++k) be16(paper, 0);
    paper.insert(paper.end(), 8, 0);
    beDouble(paper, 300);
    beDouble(paper, 300);
    for (int k = 0; k < 4; ++k) be32(paper, 1);
    children.push_back(entry(102, "PaperInfo", paper));
    children.push_back(entry(102, "PrintSettings", Bytes(4, 0)));
    children.push_back(entry(102, "PageSetUp", Bytes(4, 0)));
    if (g.alias) children.push_back(entry(102, "hALias", Bytes{'V', 'R', 'A', 'L', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    Bytes dirData;
    be16(dirData, uint16_t(children.size()));
    for (const Bytes& c : children) dirData.insert(dirData.end(), c.begin(), c.end());
    Bytes file;
    be16(file, 1);
    const Bytes dir = entry(0, "POVROBOT", dirData);
    file.insert(file.end(), dir.begin(), dir.end());
    return file;
}

// The offset of a child entry's size field in a generated file (after the directory's header and count).
size_t childOffset(const Bytes& f, const std::string& name) {
    size_t p = 2 + 6 + 9 + 2;
    while (p + 6 < f.size()) {
        const uint32_t size = uint32_t(f[p] << 24 | f[p + 1] << 16 | f[p + 2] << 8 | f[p + 3]);
        if (std::strcmp(reinterpret_cast<const char*>(&f[p + 6]), name.c_str()) == 0) return p;
        p += size;
    }
    return 0;
}

uint8_t* read(const Bytes& b) { return POVROBOT_FromFileBytes(b.data(), b.size()); }

class Robots : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        Print_InitPrintEngin();
        PaperSpace_InitPaperSpace(&PaperSpace);
        PaperSpace_ResetDocument();
        rectDrawWin = MODELRECT{0, 0, 600, 800};
        LAY_ChangeCur(LAY_Create(1, 0, 0), 0);
    }
    void TearDown() override {
        if (PaperSpace.inPaperSpace) PaperSpace_ExitPaperSpace(&PaperSpace, 0);
        PaperSpace_ResetDocument();
        LAY_FreeTable();
    }
    ShellTestScreenAt72 screen;  // the sheet's pixels per centimetre
    // The layout editor on a new A4-sized sheet with one view over its page.
    static void enterSheetWithAView() {
        PAPERSPACE& ps = PaperSpace;
        ps.edit = LAYOUT{};
        LAYOUT_PAPERSHEET& s = ps.edit.sheet;
        s.pagesX = s.pagesY = 1, s.pageWidth = 190, s.pageHeight = 277;
        ps.current = -1;
        PaperSpace_EnterPaperSpace(&ps, 0);
        Layout_CreateMaxiView(&ps);
    }
    // The window bounds of the first view's frame.
    static bool frameBounds(double* x0, double* y0, double* x1, double* y1) {
        std::vector<plat::PointF> pts;
        if (!VIEW_GetContour(&PaperSpace.edit, 0, &pts) || pts.empty()) return false;
        *x0 = *y0 = 1e9, *x1 = *y1 = -1e9;
        for (const plat::PointF& p : pts)
            *x0 = std::min(*x0, double(p.x)), *x1 = std::max(*x1, double(p.x)), *y0 = std::min(*y0, double(p.y)),
            *y1 = std::max(*y1, double(p.y));
        return true;
    }
};

}  // namespace

TEST_F(Robots, AGeneratedRobotFileIsReadInHostOrderAndWrittenBackByteForByte) {
    for (bool alias : {true, false}) {
        Generated g;
        g.alias = alias;
        const Bytes file = robotFile(g);
        uint8_t* robot = read(file);
        ASSERT_NE(robot, nullptr) << "alias " << alias;
        EXPECT_EQ(POVROBOT_Name(robot), "Gen");
        Bytes field;
        ASSERT_TRUE(POVROBOT_Field(robot, "ModelExtrema", &field));
        ASSERT_EQ(field.size(), 48u);
        float f0 = 0, f11 = 0;
        std::memcpy(&f0, field.data(), 4);
        std::memcpy(&f11, field.data() + 44, 4);
        EXPECT_EQ(f0, 12.5f);
        EXPECT_EQ(f11, 23.5f);
        ASSERT_TRUE(POVROBOT_Field(robot, "DraftingData", &field));
        float scale = 0;
        std::memcpy(&scale, field.data() + 4, 4);
        EXPECT_EQ(scale, 0.25f);
        EXPECT_EQ(field[3], 7);  // the reserved byte as it was
        ASSERT_TRUE(POVROBOT_Field(robot, "PaperInfo", &field));
        LAYOUT_PAPERSHEET sheet;
        Layout_SheetFromMemory(field.data(), &sheet);
        EXPECT_EQ(sheet.pagesX, 3);
        EXPECT_EQ(sheet.hRes, 300.0);
        ASSERT_TRUE(POVROBOT_Field(robot, "HiPov", &field));
        uint32_t layer1 = 0;
        std::memcpy(&layer1, field.data() + 1460 + 4, 4);
        EXPECT_EQ(layer1, 2u);
        EXPECT_EQ(POVROBOT_Field(robot, "hALias", nullptr), alias);
        EXPECT_EQ(POVROBOT_ToFileBytes(robot), file);
        AllocPtr2_(&robot, 0, 0);
    }
}

TEST_F(Robots, EveryTruncationOfARobotFileIsRefused) {
    const Bytes file = robotFile(Generated{});
    for (size_t n = 0; n < file.size(); ++n) {
        const Bytes cut(file.begin(), file.begin() + long(n));
        uint8_t* robot = read(cut);
        EXPECT_EQ(robot, nullptr) << "cut at " << n;
        if (robot) AllocPtr2_(&robot, 0, 0);
    }
}

TEST_F(Robots, DamagedRobotFilesAreRefusedWhole) {
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
    };
    const Case cases[] = {
        {"two top-level entries", [](Bytes& f) { f[1] = 2; }},
        {"directory size one short", [](Bytes& f) { f[5] -= 1; }},
        {"directory size one long", [](Bytes& f) { f[5] += 1; }},
        {"not a directory", [](Bytes& f) { f[7] = 3; }},
        {"another directory name", [](Bytes& f) { f[8] = 'X'; }},
        {"seven children", [](Bytes& f) { f[18] = 7; }},
        {"ten children", [](Bytes& f) { f[18] = 10; }},
        {"a byte after the block", [](Bytes& f) { f.push_back(0); }},
        {"the name not text", [](Bytes& f) { f[childOffset(f, "Name") + 5] = 102; }},
        {"an unknown field", [](Bytes& f) { f[childOffset(f, "RevLevel") + 6] = 'r'; }},
        {"a field name cut short", [](Bytes& f) { std::memcpy(&f[childOffset(f, "PageSetUp") + 6], "PrintSettings", 9); }},
        {"a child running past its directory", [](Bytes& f) { f[childOffset(f, "hALias") + 3] += 1; }},
        {"a child size below its header", [](Bytes& f) { f[childOffset(f, "Name") + 3] = 6; }},
        {"more layers than the hyper POV holds", [](Bytes& f) { f[childOffset(f, "HiPov") + 12 + 4 + 255] = 3; }},
        {"fewer layers than the hyper POV holds", [](Bytes& f) { f[childOffset(f, "HiPov") + 12 + 4 + 255] = 1; }},
        {"a huge layer count", [](Bytes& f) { f[childOffset(f, "HiPov") + 12 + 4 + 252] = 0x80; }},
        {"the name without its NUL", [](Bytes& f) { f[childOffset(f, "Name") + 11 + 3] = 'x'; }},
        {"the revision level as a long", [](Bytes& f) { f[childOffset(f, "RevLevel") + 5] = 3; }},
        {"empty file", [](Bytes& f) { f.clear(); }},
    };
    for (const Case& c : cases) {
        Bytes file = robotFile(Generated{});
        c.damage(file);
        uint8_t* robot = read(file);
        EXPECT_EQ(robot, nullptr) << c.what;
        if (robot) AllocPtr2_(&robot, 0, 0);
    }
    // Sizes that agree with each other but not with the field: extents of 44 bytes.
    Bytes file = robotFile(Generated{});
    const size_t at = childOffset(file, "ModelExtrema");
    file.erase(file.begin() + long(at + 6 + 13), file.begin() + long(at + 6 + 13 + 4));
    file[at + 3] -= 4;
    const uint32_t dir = uint32_t(file.size() - 2);
    file[2] = uint8_t(dir >> 24), file[3] = uint8_t(dir >> 16), file[4] = uint8_t(dir >> 8), file[5] = uint8_t(dir);
    EXPECT_EQ(read(file), nullptr) << "extents of 44 bytes";
}

TEST_F(Robots, ARobotFileOnDiskIsReadWholeAndAViewKeepsItsRobotInTheDocument) {
    const Bytes file = robotFile(Generated{});
    const ScratchFolder scratch("vornik-robot");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    const std::string path = dir + "/Gen.robt";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    FSRef ref{};
    UTIL_SetFSRef(&ref, path);
    uint8_t* robot = POVROBOT_GetRobotFromFile(&ref);
    ASSERT_NE(robot, nullptr);
    // A view that holds it travels in the views block big-endian and comes back in host order.
    LAYOUT l;
    const int v = VIEW_Create(&l);
    l.pView[v].kind = kViewPdf;
    l.pView[v].robot = robot;
    uint32_t size = 0;
    uint8_t* block = nullptr;
    ASSERT_EQ(Layout_FlattenViews(&l, &size, &block), 1);
    EXPECT_EQ(size, 468 + 8 + file.size());
    EXPECT_EQ(Bytes(block + size - file.size(), block + size), file);
    int32_t count = 0;
    VIEW* views = Layout_UnFlattenViews(block, size, &count);
    ASSERT_EQ(count, 1);
    ASSERT_NE(views[0].robot, nullptr);
    EXPECT_EQ(POVROBOT_Name(views[0].robot), "Gen");
    // A damaged robot in a views block leaves the view without robot.
    block[size - file.size() + 1] = 2;
    VIEW* damaged = Layout_UnFlattenViews(block, size, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(damaged[0].robot, nullptr);
    VIEW_ReleaseRefs(&damaged[0], 1, 1);
    AllocPtr2_(&damaged, 0, 0);
    VIEW_ReleaseRefs(&views[0], 1, 1);
    AllocPtr2_(&views, 0, 0);
    AllocPtr2_(&block, 0, 0);
    VIEW_DeleteAll(&l);
    // A file that cannot be read whole gives nothing.
    UTIL_SetFSRef(&ref, dir + "/none.robt");
    EXPECT_EQ(POVROBOT_GetRobotFromFile(&ref), nullptr);
}

TEST_F(Robots, APipeOrADeviceAsRobotFileIsRefusedAtOnce) {
    const ScratchFolder scratch("vornik-robot");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    const std::string pipe = dir + "/Pipe.robt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A writer that hands a whole robot to whoever comes to read the pipe: a reader that waits on it gets a robot.
    const Bytes file = robotFile(Generated{});
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // fails while nobody reads
            if (fd >= 0) {
                const ssize_t put = ::write(fd, file.data(), file.size());
                (void)put;
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    FSRef ref{};
    UTIL_SetFSRef(&ref, pipe);
    uint8_t* fromPipe = POVROBOT_GetRobotFromFile(&ref);
    done = true;
    writer.join();
    EXPECT_EQ(fromPipe, nullptr) << "the pipe was read";
    if (fromPipe) AllocPtr2_(&fromPipe, 0, 0);
    // A device endless of zeros: refused before anything is read (no memory taken for it).
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    UTIL_SetFSRef(&ref, "/dev/zero");
    EXPECT_EQ(POVROBOT_GetRobotFromFile(&ref), nullptr);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB taken reading /dev/zero";
}

TEST_F(Robots, NamesAreCleanedSuggestedAndFoundInTheFolderTree) {
    const struct {
        const char* typed;
        const char* name;
    } names[] = {
        {"  a:b  ", "a-b"},
        {"12345678901234567890123456789012345678901234567890", "123456789012345678901234567890123456789"},
        {"../etc/passwd", "--etc-passwd"},
        {".hidden", "hidden"},
        {"   ", ""},
        {"\u0411\u044e\u0440\u043e: \u4e8b\u52a1\u6240 \u0142", "\u0411\u044e\u0440\u043e- \u4e8b\u52a1\u6240 \u0142"},
        // 40 bytes: the last letter would be split at 39, so it goes whole.
        {"x\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1",
         "x\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1\u58c1"},
    };
    for (const auto& n : names) EXPECT_EQ(POVROBOT_CleanName(n.typed), n.name) << n.typed;
    char stripped[] = "x:y:z";
    POVROBOT_StripName(stripped);
    EXPECT_STREQ(stripped, "x-y-z");

    Robot_LastIndex = 1;
    iLastShow = 1;
    bScaleAuto = 1;
    pCurPov->flOrthoScale = 0.01f;
    char out[80];
    POVROBOT_BuildName("Robot", out);
    EXPECT_STREQ(out, (std::string(LS(18)) + "-Robot#1_(1/100.00)").c_str());
    pCurPov->flOrthoScale = 2.5f;
    POVROBOT_BuildName("Robot", out);
    EXPECT_STREQ(out, (std::string(LS(18)) + "-Robot#2_(2.50)").c_str());
    iLastShow = 4;
    POVROBOT_BuildName("Robot", out);
    EXPECT_STREQ(out, (std::string(LS(24)) + "-Robot#3").c_str());
    iLastShow = 9;
    POVROBOT_BuildName("Robot", out);
    EXPECT_STREQ(out, "-Robot#4");
    // A chosen print scale names the paper scale the robot's drawing has.
    iLastShow = 1;
    bScaleAuto = 0;
    flScale = 0.5f;
    pCurPov->flOrthoScale = 0.01f;
    POVROBOT_BuildName("Robot", out);
    EXPECT_STREQ(out, (std::string(LS(18)) + "-Robot#5_(1:200)").c_str());
    flScale = 0.718f;
    pCurPov->flOrthoScale = 1 / 71.8f;
    POVROBOT_BuildName("Robot", out);
    EXPECT_STREQ(out, (std::string(LS(18)) + "-Robot#6_(1:100)").c_str());
    bScaleAuto = 1;
    flScale = 1;

    const ScratchFolder scratch("vornik-robots");
    ASSERT_FALSE(scratch.path().empty());
    const std::string root = scratch.path();
    ::mkdir((root + "/ROBOTS").c_str(), 0700);
    ::mkdir((root + "/PDF").c_str(), 0700);
    for (const char* f : {"/ROBOTS/a.robt", "/PDF/b.robt", "/c.robt", "/x.robt.bak", "/y.robtx", "/.z.robt"})
        std::ofstream(root + f) << "x";
    FSRef folder{};
    UTIL_SetFSRef(&folder, root);
    std::vector<std::string> found;
    POVROBOT_ScanDirectoryForName(&folder, &found);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a", "b", "c"}));
    char name[64] = "b.pdf";
    FSRef robotFile{};
    EXPECT_EQ(POVROBOT_CheckRobotWithName(name, &folder, &robotFile), 1);
    EXPECT_STREQ(name, "b");
    EXPECT_EQ(std::string(robotFile.path), root + "/PDF/b.robt");
}

TEST_F(Robots, AViewIsCopiedAndPastedWithItsSettingsAndShortBlocksAreRefused) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithAView();
    ASSERT_EQ(ps.edit.iNbView, 1);
    VIEW& v = ps.edit.pView[0];
    v.zoom = 2.0, v.panX = 3.5, v.rotation = 0.25, v.documentOpacity = 0.5f;
    std::strcpy(v.name, "plan.pdf");
    v.robot = read(robotFile(Generated{}));
    ASSERT_NE(v.robot, nullptr);
    // The frame is found ignoring case.
    std::strcpy(ps.edit.draft->pObject[0].szName, "viewport-000");
    const Bytes block = VIEW_CopyFlavour(&ps.edit, 0);
    const size_t robotSize = size_t(_msize(v.robot));
    ASSERT_EQ(block.size(), 4 + 24 * 4 + 456 + 4 + robotSize + 4);
    for (size_t n = 0; n < block.size() - 4; ++n) {
        EXPECT_EQ(VIEW_PasteFlavour(&ps, block.data(), n), 0) << "cut at " << n;
        ASSERT_EQ(ps.edit.iNbView, 1) << "cut at " << n;
    }
    for (int twice = 0; twice < 2; ++twice) ASSERT_EQ(VIEW_PasteFlavour(&ps, block.data(), block.size()), 1);
    ASSERT_EQ(ps.edit.iNbView, 3);
    EXPECT_NE(ps.edit.pView[1].number, ps.edit.pView[2].number);
    for (int i : {1, 2}) {
        const VIEW& p = ps.edit.pView[i];
        EXPECT_EQ(p.zoom, 2.0);
        EXPECT_EQ(p.panX, 3.5);
        EXPECT_EQ(p.rotation, 0.25);
        EXPECT_EQ(p.documentOpacity, 0.5f);
        ASSERT_NE(p.robot, nullptr);
        EXPECT_NE(p.robot, ps.edit.pView[0].robot);
        EXPECT_EQ(POVROBOT_Name(p.robot), "Gen");
    }
    // Without robot the block is exactly that much shorter.
    AllocPtr2_(&ps.edit.pView[0].robot, 0, 0);
    EXPECT_EQ(VIEW_CopyFlavour(&ps.edit, 0).size(), 4 + 24 * 4 + 456 + 4 + 4u);
    PaperSpace_ExitLayoutEditor(&ps);
}

TEST_F(Robots, OpacityAndZoomFollowTheirRules) {
    LAYOUT l;
    VIEW_Create(&l);
    VIEW& v = l.pView[0];
    const struct {
        float start;
        int percent;
        uint8_t absolute;
        float want;
    } cases[] = {{0.95f, 10, 0, 1.0f}, {0.05f, -10, 0, 0.0f}, {0.5f, 250, 1, 1.0f}, {0.5f, 30, 1, 0.3f}};
    for (const auto& c : cases) {
        v.documentOpacity = c.start;
        EXPECT_EQ(VIEW_SetTranparency(&l, 0, c.percent, c.absolute), 1);
        EXPECT_FLOAT_EQ(v.documentOpacity, c.want);
    }
    EXPECT_EQ(VIEW_SetTranparency(&l, -1, 10, 0), 1);
    // A view without document keeps its zoom; rotation applies to it all the same.
    VIEW_Zoom(&l, 0, 3.0f);
    EXPECT_EQ(v.zoom, 1.0);
    VIEW_Rotate(&l, 0, 0.5f, 0);
    VIEW_Rotate(&l, 0, 0.25f, 1);
    EXPECT_FLOAT_EQ(float(v.rotation), 0.75f);
    v.kind = kViewPdf;
    VIEW_Zoom(&l, 0, 3.0f);
    EXPECT_EQ(v.zoom, 3.0);
    VIEW_DeleteAll(&l);
}

TEST_F(Robots, ZoomingAboutAPointKeepsThatPointOfTheDocumentInPlace) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithAView();
    ASSERT_EQ(ps.edit.iNbView, 1);
    Model_Calcul(0, &rectDrawWin);
    VIEW& v = ps.edit.pView[0];
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(frameBounds(&x0, &y0, &x1, &y1));
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, mm = 10.0 / Layout_PixelsPerCm();
    // The document's point under a window point, in the document's own units.
    auto under = [&](double x, double y) {
        const double dx = cx + v.panX / mm, dy = cy + v.panY / mm;
        return std::pair<double, double>((x - dx) / v.zoom, (y - dy) / v.zoom);
    };
    // The mouse's point, in whole pixels (the frame's centre need not be).
    const int mx = int(cx) + 40, my = int(cy) - 30;
    VIEW_ZoomOnPoint(&ps.edit, 0, 2.0f, mx, my);
    EXPECT_EQ(v.zoom, 1.0) << "a view without document keeps its zoom";
    v.kind = kViewPdf;
    v.panX = 4, v.panY = -2;
    VIEW_ZoomOnPoint(&ps.edit, 0, 1.0f, mx, my);
    EXPECT_FLOAT_EQ(float(v.panX), 4.0f);
    EXPECT_FLOAT_EQ(float(v.panY), -2.0f);
    const auto before = under(mx, my);
    VIEW_ZoomOnPoint(&ps.edit, 0, 2.0f, mx, my);
    EXPECT_EQ(v.zoom, 2.0);
    const auto after = under(mx, my);
    EXPECT_NEAR(after.first, before.first, 0.05);
    EXPECT_NEAR(after.second, before.second, 0.05);
    // The whole-page view is current once made; Shift and a double click on the current view deselect it, a double
    // click on the frame makes it current again.
    EXPECT_EQ(ps.currentView, 0);
    EXPECT_TRUE(VIEW_DoubleClick(int(cx), int(cy), plat::kModShift));
    EXPECT_EQ(ps.currentView, -1);
    EXPECT_TRUE(VIEW_DoubleClick(int(cx), int(cy), 0));
    EXPECT_EQ(ps.currentView, 0);
    v.kind = kViewNothing;
    PaperSpace_ExitLayoutEditor(&ps);
}

TEST_F(Robots, ADragPansTheDocumentAndARectangleZoomsItToTheFrame) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithAView();
    ASSERT_EQ(ps.edit.iNbView, 1);
    Model_Calcul(0, &rectDrawWin);
    VIEW& v = ps.edit.pView[0];
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(frameBounds(&x0, &y0, &x1, &y1));
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, w = x1 - x0, h = y1 - y0, mm = 10.0 / Layout_PixelsPerCm();
    auto rect = [](double l, double t, double r, double b) {
        return MODELRECT{int16_t(t), int16_t(l), int16_t(b), int16_t(r)};
    };
    const MODELRECT half = rect(cx - w / 4, cy - h / 4, cx + w / 4, cy + h / 4);
    // Without a document nothing moves.
    VIEW_Pan(&ps.edit, 0, 10, 10);
    VIEW_ZoomFenetre(&ps.edit, 0, &half);
    EXPECT_EQ(v.zoom, 1.0);
    EXPECT_EQ(v.panX, 0.0);
    v.kind = kViewPdf;
    // The document follows the pointer: right and down the window.
    VIEW_Pan(&ps.edit, 0, 20, 10);
    EXPECT_NEAR(v.panX, 20 * mm, 1e-4);
    EXPECT_NEAR(v.panY, 10 * mm, 1e-4);  // a pan y down the sheet, as the window's
    VIEW_Pan(&ps.edit, 0, -20, -10);
    EXPECT_NEAR(v.panX, 0, 1e-4);
    EXPECT_NEAR(v.panY, 0, 1e-4);
    v.panX = v.panY = 0;
    // Half the frame, centred: twice the zoom and the pan stays.
    VIEW_ZoomFenetre(&ps.edit, 0, &half);
    EXPECT_NEAR(v.zoom, 2.0, 0.05);
    EXPECT_NEAR(v.panX, 0, 3 * mm);  // the rectangle's centre is taken in whole pixels
    EXPECT_NEAR(v.panY, 0, 3 * mm);
    // A rectangle as wide as the frame and a tenth of its height: the width's ratio, the smaller, is taken; off the
    // centre, the rectangle's centre comes to the frame's centre.
    v.zoom = 1, v.panX = v.panY = 0;
    const MODELRECT wide = rect(x0 + 30, cy + 40 - h / 20, x0 + 30 + w, cy + 40 + h / 20);
    VIEW_ZoomFenetre(&ps.edit, 0, &wide);
    EXPECT_NEAR(v.zoom, 1.0, 0.02);
    const int sx = (wide.left + wide.right) / 2, sy = (wide.top + wide.bottom) / 2;
    EXPECT_NEAR(v.panX, (cx - sx) * mm * v.zoom, 1e-3);
    EXPECT_NEAR(v.panY, (cy - sy) * mm * v.zoom, 1e-3);
    // A rectangle of no width and no height zooms nothing.
    const double zoom = v.zoom;
    const MODELRECT flat = rect(cx, cy, cx, cy);
    VIEW_ZoomFenetre(&ps.edit, 0, &flat);
    EXPECT_EQ(v.zoom, zoom);
    v.kind = kViewNothing;
    PaperSpace_ExitLayoutEditor(&ps);
}

TEST_F(Robots, TheWheelOverTheViewEditorsFieldsStepsTheirValues) {
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithAView();
    ASSERT_EQ(ps.edit.iNbView, 1);
    VIEW& v = ps.edit.pView[0];
    v.kind = kViewPdf;
    v.borderWidth = 2, v.rotation = 0, v.zoom = 1, v.panX = 1, v.panY = 0;
    static std::string width, widthAtOne, rotation, scale, shiftH, shiftV;
    static float rotationSeen, zoomSeen, panSeen;
    static int borderSeen;
    SetModalDialogResponder([](HWND d) {
        auto c = [d](const char (&sig)[5]) { return GrabCRef(d, plat::FourCC(sig), 0); };
        auto text = [&](const char (&sig)[5]) {
            char t[64] = {0};
            Edit_GetTextCtl(c(sig), t, sizeof t);
            return std::string(t);
        };
        // The wheel turned over a field of the dialog.
        auto wheel = [&](const char (&sig)[5], int delta) {
            const plat::Rect b = plat::GetControlBounds(c(sig));
            plat::Event e(plat::kEventClassMouse, plat::kEventMouseWheelMoved);
            e.set(plat::kParamWindowMouseLocation, plat::PointF{(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
            e.set(plat::kParamWheelDelta, int32_t(delta));
            plat::SendEventToTarget(e, plat::GetWindowEventTarget(d));
        };
        wheel("FSiz", -3);  // down the wheel: wider
        width = text("FSiz");
        borderSeen = int(PaperSpace.edit.pView[0].borderWidth);
        wheel("FSiz", 10);  // never below 1
        widthAtOne = text("FSiz");
        wheel("Rota", -5);
        rotation = text("Rota");
        rotationSeen = float(PaperSpace.edit.pView[0].rotation);
        wheel("Scal", 2);
        scale = text("Scal");
        zoomSeen = float(PaperSpace.edit.pView[0].zoom);
        wheel("SftH", 1);
        shiftH = text("SftH");
        panSeen = float(PaperSpace.edit.pView[0].panX);
        Edit_SetTextCtl(c("SftV"), "no number");
        wheel("SftV", 1);  // changes nothing
        shiftV = text("SftV");
        plat::PressControl(GrabCRef(d, kSigCancel, 0));
    });
    VIEW_ViewEditor(&ps.edit, 0);
    SetModalDialogResponder({});
    EXPECT_EQ(width, "5");
    EXPECT_EQ(borderSeen, 5);
    EXPECT_EQ(widthAtOne, "1");
    EXPECT_EQ(rotation, "0.5");
    EXPECT_NEAR(rotationSeen, 0.5 * 0.017453292519943295, 1e-6);
    EXPECT_EQ(scale, "0.998");
    EXPECT_NEAR(zoomSeen, 0.998, 1e-6);
    EXPECT_EQ(shiftH, "0.9");
    EXPECT_NEAR(panSeen, 0.9, 1e-6);
    EXPECT_EQ(shiftV, "no number");
    // Cancel put every setting back.
    EXPECT_EQ(v.borderWidth, 2);
    EXPECT_EQ(v.rotation, 0);
    EXPECT_EQ(v.zoom, 1);
    EXPECT_EQ(v.panX, 1);
    v.kind = kViewNothing;
    PaperSpace_ExitLayoutEditor(&ps);
}

TEST_F(Robots, TheViewEditorShowsTheDocumentsFolderWholeOrSaysItIsTooLong) {
    const ScratchFolder scratch("vornik-folder");
    ASSERT_FALSE(scratch.path().empty());
    const std::string base = scratch.path();
    // The folder field holds 255 bytes: a folder path of 255 bytes shows whole, one byte more is refused whole.
    const std::string russian = "\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B";  // "проекты"
    const std::string fits = russian + std::string(255 - base.size() - 1 - russian.size(), 'x');
    const struct {
        std::string folder;
        std::string shown;
    } cases[] = {
        {russian, base + "/" + russian},
        {fits, base + "/" + fits},
        {fits + "x", "Dubious File Name"},
    };
    PAPERSPACE& ps = PaperSpace;
    enterSheetWithAView();
    ASSERT_EQ(ps.edit.iNbView, 1);
    VIEW& v = ps.edit.pView[0];
    for (const auto& c : cases) {
        const std::string folder = base + "/" + c.folder;
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
        const std::string file = folder + "/plan.png";
        std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1A\n";
        UTIL_SetFSRef(&v.file, file);
        static std::string shown;
        shown.clear();
        SetModalDialogResponder([](HWND d) {
            shown = plat::GetControlText(GrabCRef(d, plat::FourCC("Path"), 0));
            plat::PressControl(GrabCRef(d, kSigCancel, 0));
        });
        VIEW_ViewEditor(&ps.edit, 0);
        SetModalDialogResponder({});
        EXPECT_EQ(shown, c.shown) << c.folder.size() << " bytes";
        ::unlink(file.c_str());
        ::rmdir(folder.c_str());
    }
    v.file = FSRef{};
    PaperSpace_ExitLayoutEditor(&ps);
}

TEST_F(Robots, ADocumentsKindComesFromItsContentNotItsName) {
    const ScratchFolder scratch("vornik-kinds");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    const struct {
        const char* name;
        std::string bytes;
        const char* kind;
    } files[] = {
        {"a.png", "%PDF-1.4\n", ".pdf"},
        {"b.pdf", std::string("\xFF\xD8\xFF\xE0", 4), ".jpg"},
        {"c.img", std::string("\0\0\0\x0CjP  \r\n\x87\n", 12), ".jp2"},
        {"d", std::string("II*\0rest", 8), ".tif"},
        {"e.tif", "\x89PNG\r\n\x1A\nrest", ".png"},
        {"f", "BMxxxx", ".bmp"},
        {"g", "GIF89a..", ".gif"},
        {"h.txt", "plain text", ".img"},
    };
    for (const auto& f : files) {
        const std::string path = dir + "/" + f.name;
        std::ofstream(path, std::ios::binary) << f.bytes;
        EXPECT_EQ(View_DocumentKindOfFile(path.c_str()), plat::FourCCFromText(f.kind)) << f.name;
        ::unlink(path.c_str());
    }
    EXPECT_EQ(View_DocumentKindOfFile((dir + "/none").c_str()), 0u);
    // A file that is neither a PDF nor a picture leaves the view without document.
    const std::string text = dir + "/h.txt";
    std::ofstream(text) << "plain text";
    LAYOUT l;
    VIEW_Create(&l);
    EXPECT_EQ(VIEW_SetDocument(&l, 0, text.c_str()), 0);
    EXPECT_EQ(l.pView[0].kind, kViewNothing);
    VIEW_DeleteAll(&l);
}
