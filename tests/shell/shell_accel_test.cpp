// The accelerator table: its stream and files, damaged files, key matching and the text list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../scratch.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/windows.h"
#include "shell/accel.h"
#include "shell/globals.h"
#include "shell_env.h"
#include "shell/stock.h"

namespace {

class Accel : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestApplication();
        ASSERT_TRUE(Accelerator_InitTable());
        plat::SetAlertResponder([this](const plat::AlertSpec& a) {
            messages.push_back(a.message + " " + a.explanation);
            return 1;
        });
    }
    void TearDown() override {
        plat::SetAlertResponder({});
        Accelerator_InitTable();
    }
    static void putStroke(ACCELERATOR& a, int n) {
        a.stroke.iNbPoint = n;
        a.stroke.pPoints = static_cast<int16_t*>(std::malloc(size_t(n) * 4));
        a.stroke.pFreeman = static_cast<int32_t*>(std::malloc(size_t(n) * 4));
        for (int k = 0; k < 2 * n; ++k) a.stroke.pPoints[k] = int16_t(k * 3 - 7);
        for (int k = 0; k < n - 1; ++k) a.stroke.pFreeman[k] = k % 8;
    }
    static std::string tempPath(const char* name) { return TestHome() + "/acc-" + name; }
    std::vector<std::string> messages;
};

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

TEST_F(Accel, TheDefaultKeysComeFromTheCommandTable) {
    ACCELERATOR& quit = pAccel[Func_IndexOf(504)];
    EXPECT_EQ(quit.iKeyCap, 'Q');
    EXPECT_EQ(quit.iVirtualKey, -1);
    EXPECT_EQ(quit.uFlags, ACC_COMMAND);
    EXPECT_EQ(pAccel[Func_IndexOf(312)].uFlags, ACC_COMMAND | ACC_SHIFT);
}

TEST_F(Accel, FilesRoundTripWithGesturesAndStoredFlagBitsReversed) {
    int k = Func_IndexOf(320);
    pAccel[k].iKeyCap = 'K';
    pAccel[k].uFlags = ACC_SHIFT | ACC_COMMAND;
    std::strcpy(pAccel[k].szVoice, "overview");
    putStroke(pAccel[k], 5);
    std::vector<uint8_t> stream;
    ASSERT_TRUE(Accelerator_SaveTable(stream));
    EXPECT_EQ(be32(stream, 0), uint32_t(iNbFunc));
    // The record of 320 in the stream: its flag word holds 0x90000000 and the reserved words are zero.
    size_t at = 4;
    for (int i = 0; i < k; ++i) at += 4 + 76 + (pAccel[i].stroke.iNbPoint > 0 ? 8 * pAccel[i].stroke.iNbPoint - 4 : 0);
    EXPECT_EQ(be32(stream, at), 320u);
    EXPECT_EQ(be32(stream, at + 4 + 8), 0x90000000u);
    EXPECT_EQ(be32(stream, at + 4 + 12), 5u);
    EXPECT_EQ(be32(stream, at + 4 + 16), 0u);
    EXPECT_EQ(be32(stream, at + 4 + 20), 0u);
    // The gesture after the record, big-endian: five points of two 16-bit coordinates, then four direction codes.
    const size_t gesture = at + 4 + 76;
    EXPECT_EQ(be32(stream, gesture), (uint32_t(uint16_t(-7)) << 16) | uint16_t(-4));
    EXPECT_EQ(be32(stream, gesture + 16), (uint32_t(uint16_t(8 * 3 - 7)) << 16) | uint16_t(9 * 3 - 7));
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(be32(stream, gesture + 20 + 4 * c), c);

    std::string path = tempPath("round.acc");
    ASSERT_TRUE(Accelerator_WriteFile(path));
    Accelerator_InitTable();
    EXPECT_EQ(pAccel[k].stroke.iNbPoint, 0);
    ASSERT_TRUE(Accelerator_ReadFile(path));
    EXPECT_EQ(pAccel[k].iKeyCap, 'K');
    EXPECT_EQ(pAccel[k].uFlags, ACC_SHIFT | ACC_COMMAND);
    EXPECT_STREQ(pAccel[k].szVoice, "overview");
    ASSERT_EQ(pAccel[k].stroke.iNbPoint, 5);
    EXPECT_EQ(pAccel[k].stroke.pPoints[9], int16_t(9 * 3 - 7));
    EXPECT_EQ(pAccel[k].stroke.pFreeman[3], 3);
    std::remove(path.c_str());
}

TEST_F(Accel, UnknownCommandsAreSkippedAndUnnamedOnesKeepTheirBindings) {
    // Two entries: a command this program lacks, with a 5-point gesture, then command 318 bound to F.
    std::vector<uint8_t> s;
    auto put = [&s](uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(uint8_t(v >> (8 * i)));
    };
    put(2);
    put(12345);
    put('Z');
    put(uint32_t(-1));
    put(0);
    put(5);
    put(0);
    put(0);
    s.insert(s.end(), 52, 0);
    s.insert(s.end(), 20, 0x55);  // the points
    s.insert(s.end(), 16, 0x00);  // the directions, 0 each
    put(318);
    put('F');
    put(uint32_t(-1));
    put(0x10000000);  // command, stored reversed
    put(0);
    put(0);
    put(0);
    s.insert(s.end(), 52, 0);
    int quit = Func_IndexOf(504);
    size_t pos = 0;
    std::string why;
    ASSERT_TRUE(Accelerator_LoadTable(s.data(), s.size(), &pos, &why)) << why;
    EXPECT_EQ(pos, s.size());
    EXPECT_EQ(pAccel[Func_IndexOf(318)].iKeyCap, 'F');
    EXPECT_EQ(pAccel[Func_IndexOf(318)].uFlags, ACC_COMMAND);
    EXPECT_EQ(pAccel[quit].iKeyCap, 'Q');
    // A count of 0 or below loads nothing and succeeds.
    std::vector<uint8_t> none = {0xFF, 0xFF, 0xFF, 0xFF};
    pos = 0;
    EXPECT_TRUE(Accelerator_LoadTable(none.data(), none.size(), &pos, &why));
}

TEST_F(Accel, DamagedFilesAreRefusedWithAMessageAndChangeNothing) {
    std::vector<uint8_t> good = {'V', 'R', 'A', 'C', 0, 0, 0, 1, 0, 0, 0, 0};
    pAccel[Func_IndexOf(320)].iKeyCap = 'K';
    putStroke(pAccel[0], 5);  // the first entry's directions start after its count, id, record and points
    ASSERT_TRUE(Accelerator_SaveTable(good));
    const size_t directions = 12 + 4 + 4 + 76 + 5 * 4;
    Accelerator_InitTable();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.end() - 30)});
    std::vector<uint8_t> hugeCount = good;
    hugeCount[12] = 0x7F;
    cases.push_back({"huge count", hugeCount});
    std::vector<uint8_t> hugeStroke = good;
    hugeStroke[12 + 4 + 4 + 12] = 0x40;  // the first record's point count
    cases.push_back({"huge gesture", hugeStroke});
    cases.push_back({"wrong magic", std::vector<uint8_t>{'X', 'X', 'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0}});
    // Directions outside 0 to 7: past the last one, and one that reads as negative.
    for (const uint8_t high : {uint8_t(0x00), uint8_t(0x80)}) {
        std::vector<uint8_t> bad = good;
        bad[directions + 4 + 0] = high;
        bad[directions + 4 + 3] = 8;
        cases.push_back({high ? "negative direction" : "direction 8", bad});
    }
    for (const Case& c : cases) {
        std::string path = tempPath("bad.acc");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    std::streamsize(c.bytes.size()));
        messages.clear();
        EXPECT_FALSE(Accelerator_ReadFile(path)) << c.what;
        EXPECT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(pAccel[Func_IndexOf(320)].iKeyCap, 0) << c.what;  // nothing applied
        std::remove(path.c_str());
    }
}

TEST_F(Accel, KeyPressesMatchByKeyCapModifiersAndFunctionKey) {
    int k = Func_IndexOf(320), f5 = Func_IndexOf(321), f6 = Func_IndexOf(348);
    pAccel[k].iKeyCap = 'K';
    pAccel[k].iVirtualKey = 40;
    pAccel[k].uFlags = ACC_SHIFT | ACC_COMMAND;
    pAccel[f5] = ACCELERATOR{16, 0xFFC2, 0, {}, {}};
    pAccel[f6] = ACCELERATOR{16, 0xFFC3, 0, {}, {}};
    bool plain = true;
    using plat::kModAlphaLock, plat::kModCmd, plat::kModOption, plat::kModShift;
    EXPECT_EQ(Accelerator_IsAnAccelerator(7, Accelerator_KeyCapOf('k'), kModShift | kModCmd, &plain), k);
    EXPECT_FALSE(plain);
    EXPECT_EQ(Accelerator_IsAnAccelerator(7, 'K', kModShift | kModCmd | kModAlphaLock, nullptr), k);
    EXPECT_EQ(Accelerator_IsAnAccelerator(7, 'K', kModShift | kModCmd | kModOption, nullptr), -1);
    EXPECT_EQ(Accelerator_IsAnAccelerator(0xFFC3, 16, 0, &plain), f6);
    EXPECT_TRUE(plain);
    EXPECT_EQ(Accelerator_IsAnAccelerator(0xFFC2, 16, 0, nullptr), f5);
    EXPECT_EQ(Accelerator_IsAnAccelerator(0xFFC4, 16, 0, nullptr), -1);
    // Function keys are named by their number in words.
    EXPECT_EQ(Accelerator_KeyToWords(pAccel[f6]), "F6");
    EXPECT_EQ(Accelerator_KeyToWords(ACCELERATOR{16, 7, 0, {}, {}}), "F(7)");
    // The modifiers by the names of this keyboard's keys: Ctrl, Alt and Super for the command, option and control
    // modifiers they give.
    EXPECT_EQ(Accelerator_KeyToWords(ACCELERATOR{'N', 0, ACC_SHIFT | ACC_COMMAND, {}, {}}), "Shift Ctrl N");
    EXPECT_EQ(Accelerator_KeyToWords(ACCELERATOR{'N', 0, ACC_OPTION | ACC_CONTROL, {}, {}}), "Super Alt N");
    // Key caps: letters upper-case, the six accented characters in their Mac Roman codes, others "?".
    EXPECT_EQ(Accelerator_KeyCapOf('a'), 'A');
    EXPECT_EQ(Accelerator_KeyCapOf(0xE9), -114);
    EXPECT_EQ(Accelerator_KeyCapOf(0xC9), -114);
    EXPECT_EQ(Accelerator_KeyCapOf(0xF1), '?');
    EXPECT_EQ(Accelerator_KeyCapOf('5'), '5');
}

TEST_F(Accel, TheTextListGoesClassByClass) {
    std::string list = Accelerator_ListText();
    EXPECT_EQ(list.rfind("FUNC ID\tCLASS\tFUNCTION\tKEY\tVOICE\tSTROKE\r\n", 0), 0u);
    EXPECT_NE(list.find("504\tApplication\tQuit\tCtrl Q\t\t \r\n"), std::string::npos) << list.substr(0, 400);
    // Commands of class 100 have no line.
    EXPECT_EQ(list.find("\tReserved\t"), std::string::npos);
    size_t document = list.find("\tDocument\t"), edit = list.find("\tEdit\t");
    EXPECT_LT(document, edit);
}
