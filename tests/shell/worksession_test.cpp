#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "documents/natif.h"
#include "shell/appevents.h"
#include "shell/globals.h"
#include "shell/worksession.h"

namespace {

double g_now = 0;
double testClock() { return g_now; }

class WorkSessions : public ::testing::Test {
protected:
    void SetUp() override {
        Session_SetClock(testClock);
        g_now = 1000;
        bApplicationIsActive = 1;
        std::strcpy(CurrentOperators, "Anne");
        Natif_ClearHeld();
        Session_NewDocument();
    }
    void TearDown() override {
        Session_SetClock(nullptr);
        bApplicationIsActive = 0;
    }
};

TEST_F(WorkSessions, OnlyTimeInFrontCounts) {
    g_now = 1030;
    Session_SuspendWorkingSession(&CurrentWorkingSession);
    g_now = 1500;  // another program in front meanwhile
    Session_SuspendWorkingSession(&CurrentWorkingSession);
    Session_ActivateWorkingSession(&CurrentWorkingSession);
    g_now = 1510;
    Session_ActivateWorkingSession(&CurrentWorkingSession);  // a second activation does not restart the count
    g_now = 1520;
    Session_SuspendWorkingSession(&CurrentWorkingSession);
    EXPECT_DOUBLE_EQ(CurrentWorkingSession.total, 50);
}

TEST_F(WorkSessions, EachSaveAddsItsOwnSessionAndTheDocumentKeepsThem) {
    const double at[3] = {1010, 1030, 1090};
    for (double t : at) {
        g_now = t;
        Session_CloseIntoDocument();
    }
    ASSERT_EQ(gDocSessions.size(), 3u);
    EXPECT_DOUBLE_EQ(gDocSessions[0].total, 10);
    EXPECT_DOUBLE_EQ(gDocSessions[1].total, 20);
    EXPECT_DOUBLE_EQ(gDocSessions[2].total, 60);
    EXPECT_DOUBLE_EQ(gDocSessions[2].start, 1030);
    EXPECT_STREQ(gDocSessions[1].oper, "Anne");
    // What the document writes reads back whole.
    const HELDCHUNK* held = Natif_FindHeld(gNatifHeld, natif_tag::WRK1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->payload.size(), 8u + 3 * 56);
    gDocSessions.clear();
    Session_AfterRead();
    ASSERT_EQ(gDocSessions.size(), 3u);
    EXPECT_DOUBLE_EQ(gDocSessions[2].total, 60);
    // A new document starts an empty table.
    Session_NewDocument();
    EXPECT_TRUE(gDocSessions.empty());
}

TEST_F(WorkSessions, StoredTablesAreCheckedAndNamesEnded) {
    SESSIONENTRY e;
    e.start = 5;
    e.total = 7;
    std::memset(e.oper, 'x', sizeof e.oper);  // no end inside its 40 bytes
    std::vector<uint8_t> chunk = Session_TableToChunk({e});
    std::vector<SESSIONENTRY> back;
    ASSERT_TRUE(Session_TableFromChunk(chunk.data(), chunk.size(), &back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::strlen(back[0].oper), 39u);
    // An empty table keeps the room of one entry.
    EXPECT_EQ(Session_TableToChunk({}).size(), 4u + 60);
    struct Damage { const char* what; size_t at; uint8_t value; };
    for (Damage d : {Damage{"count beyond the block", 7, 2}, Damage{"block beyond the chunk", 3, 0xff}}) {
        std::vector<uint8_t> bad = chunk;
        bad[d.at] = d.value;
        EXPECT_FALSE(Session_TableFromChunk(bad.data(), bad.size(), &back)) << d.what;
    }
    EXPECT_FALSE(Session_TableFromChunk(chunk.data(), 6, &back));
}

TEST_F(WorkSessions, StartsThatAreNoTimeAreReadAsTheStartOfTheClock) {
    // Stored starts no calendar can write: each entry is kept with its time, its start read as the start of the
    // clock, and the report writes them all, each such start marked as not known rather than dated 1 January 2001.
    std::vector<SESSIONENTRY> table;
    for (double start : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 1e12, 3e8}) {
        SESSIONENTRY e;
        e.start = start;
        e.total = 61;
        std::strcpy(e.oper, "Anne");
        table.push_back(e);
    }
    const std::vector<uint8_t> chunk = Session_TableToChunk(table);
    std::vector<SESSIONENTRY> back;
    ASSERT_TRUE(Session_TableFromChunk(chunk.data(), chunk.size(), &back));
    ASSERT_EQ(back.size(), table.size());
    for (size_t i = 0; i + 1 < back.size(); ++i) EXPECT_EQ(back[i].start, 0) << i;
    EXPECT_EQ(back.back().start, 3e8);
    // The report copes with a table it was handed as is, and with the table read back.
    auto unknown = [](const std::string& r) {
        int n = 0;
        for (size_t at = r.find("start not known"); at != std::string::npos; at = r.find("start not known", at + 1)) ++n;
        return n;
    };
    for (const std::vector<SESSIONENTRY>* t : {&table, &back}) {
        const std::string r = Session_Report(*t, CurrentWorkingSession, "House.vrxx");
        EXPECT_NE(r.find("6 sessions"), std::string::npos) << r;
        EXPECT_EQ(unknown(r), 5) << r;
        EXPECT_EQ(r.find("January 2001", r.find('\r')), std::string::npos) << r << ": only the report's own date";
        EXPECT_NE(r.find("2010"), std::string::npos) << r << ": the real start keeps its date";
    }
}

TEST_F(WorkSessions, DurationsAreRoundedToWholeSeconds) {
    struct Case { double seconds; const char* text; };
    for (Case c : {Case{3725.4, "1h 02mn 05s"}, Case{0, "0h 00mn 00s"}, Case{59.5, "0h 01mn 00s"},
                   Case{-3, "0h 00mn 00s"}, Case{90000, "25h 00mn 00s"}})
        EXPECT_EQ(Session_Duration(c.seconds), c.text) << c.seconds;
}

TEST_F(WorkSessions, ReportListsEveryOperatorAndTheTotal) {
    g_now = 1000 + 3725.4;
    Session_CloseIntoDocument();
    std::strcpy(CurrentOperators, "Bruno");
    Session_OpenWorkingSession(&CurrentWorkingSession);
    g_now += 20;
    Session_CloseIntoDocument();
    const std::string r = Session_Report(gDocSessions, CurrentWorkingSession, "/home/anne/House.vrxx");
    EXPECT_NE(r.find("\rHouse.vrxx\r"), std::string::npos) << r;
    EXPECT_NE(r.find("1h 02mn 05s\t(Anne)\r"), std::string::npos) << r;
    EXPECT_NE(r.find("0h 00mn 20s\t(Bruno)\r"), std::string::npos) << r;
    EXPECT_NE(r.find("1h 02mn 25s (2 sessions)\r"), std::string::npos) << r;
    // An empty table: the running session alone.
    const std::string alone = Session_Report({}, CurrentWorkingSession, "x");
    EXPECT_EQ(alone.find("Current session"), 0u) << alone;
    EXPECT_NE(alone.find("(0h 00mn 00s)\tBruno\r"), std::string::npos) << alone;
    // The reset empties the table and restarts the session.
    Session_ExportSessionTimes(false, true);
    EXPECT_TRUE(gDocSessions.empty());
    EXPECT_DOUBLE_EQ(CurrentWorkingSession.total, 0);
}

// The report names the document and its operators in their own letters: a name beyond the old Western text whole,
// and an operator's record of the old Mac Roman form read as such, through the stored table and back.
TEST_F(WorkSessions, ReportNamesTheDocumentAndTheOperatorsInTheirLetters) {
    const std::string document = "\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE \xE4\xBA\x8B\xE5\x8A\xA1\xE6\x89\x80 \xC5\x82.vrxx";
    std::vector<SESSIONENTRY> table(2);
    table[0].start = table[1].start = 3e8;
    table[0].total = 61, table[1].total = 62;
    std::strcpy(table[0].oper, "Andr\x8E");              // "André" in an older document's Mac Roman
    std::strcpy(table[1].oper, "\xC5\x81ukasz");          // "Łukasz" as written now
    const std::vector<uint8_t> chunk = Session_TableToChunk(table);
    std::vector<SESSIONENTRY> back;
    ASSERT_TRUE(Session_TableFromChunk(chunk.data(), chunk.size(), &back));
    const std::string r = Session_Report(back, CurrentWorkingSession, ("/home/anne/\xD0\xBF/" + document).c_str());
    EXPECT_NE(r.find("\r" + document + "\r"), std::string::npos) << r;
    EXPECT_NE(r.find("0h 01mn 01s\t(Andr\xC3\xA9)\r"), std::string::npos) << r;
    EXPECT_NE(r.find("0h 01mn 02s\t(\xC5\x81ukasz)\r"), std::string::npos) << r;
    EXPECT_EQ(r.find('?'), std::string::npos) << r;
}

}  // namespace
