// The notebook's panes: report output, the typing style and its features, links, and the stream of notebook files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../filelimit.h"
#include "documents/byteorder.h"
#include "panels/notebook.h"
#include "panels/notebookpovlist.h"
#include "documents/povrecords.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "windowing/dialog.h"
#include "viewpoints/pov.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes be32(uint32_t v)
{
    Bytes b(4);
    Endian_PutBE32(b.data(), v);
    return b;
}
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Tag(const char* t) { return Bytes(t, t + 4); }
Bytes Chunk(const char* tag, const Bytes& payload) { return Tag(tag) + be32(uint32_t(payload.size())) + payload; }

// A text run of two-byte units with a plain style; `extra` follows the style.
Bytes Utxt(uint32_t start, const std::u16string& text, uint8_t hasURL = 0, uint8_t hasPov = 0, const Bytes& extra = {})
{
    Bytes p = be32(start) + be32(start + uint32_t(text.size())) + be32(uint32_t(text.size() * 2));
    for (char16_t c : text)
        p.push_back(uint8_t(c >> 8)), p.push_back(uint8_t(c));
    Bytes style(280, 0);
    style[0] = 6;
    std::memcpy(style.data() + 1, "Geneva", 6);
    Endian_PutBE32(style.data() + 256, 12 << 16);
    style[278] = hasURL, style[279] = hasPov;
    return Chunk("UTXT", p + style + extra);
}

class NoteBookTest : public testing::Test {
protected:
    void SetUp() override
    {
        NoteBook_ActivatePane(NoteBook.hwndBar, 1);
        NoteBook_ClearPane(&NoteBook, 1);
        NoteBook_SetDefaultValues(&NoteBook);
    }
    void TearDown() override { SetUp(); }
    NBTEXT* Shown() { return NoteBook_Pane(NoteBook_ActivePane()); }
};

}  // namespace

TEST_F(NoteBookTest, OutputGoesToTheShownPaneAtTheEndOrInPlaceOfTheSelection)
{
    NoteBook_DisplayText(NoteBook.hwndBar, "abc", 1, 1);
    EXPECT_EQ(Shown()->text, u"\nabc");
    NoteBook_ClearPane(&NoteBook, 1);
    NoteBook_DisplayText(NoteBook.hwndBar, "abc", 1, 0);
    EXPECT_EQ(Shown()->text, u"abc");
    EXPECT_EQ(NoteBook_GetSize(&NoteBook), 6u);
    NoteBook_SetSelection(&NoteBook, 1, 2);
    NoteBook_DisplayText(NoteBook.hwndBar, "XY", 0, 1);
    EXPECT_EQ(Shown()->text, u"a\nXYc");
    EXPECT_EQ(Shown()->selStart, 4u);
    // Into the project pane whatever the shown one; Mac Roman and carriage returns.
    NoteBook_ClearPane(&NoteBook, 2);
    NoteBook_DisplayTextinPane(NoteBook.hwndBar, "caf\x8E\rok", 1, 1, 2, 0);
    EXPECT_EQ(NoteBook_Pane(2)->text, u"\ncaf\u00e9\nok");
    EXPECT_EQ(NoteBook_ActivePane(), 1);
    EXPECT_EQ(NoteBook_IsPaneLocked(NoteBook.hwndBar, 3), 0);
}

TEST_F(NoteBookTest, TheTypingStyleAndItsFeatures)
{
    NoteBook.style.bold = 1;
    NoteBook.style.textColor[0] = 0xFFFF;
    NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    NoteBook_DisplayText(NoteBook.hwndBar, "red bold", 1, 0);
    NoteBook.style.bold = 0;
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 1);
    NoteBook_DisplayText(NoteBook.hwndBar, " red", 1, 0);
    const NBTEXT* t = Shown();
    ASSERT_EQ(t->runs.size(), 2u);
    EXPECT_EQ(t->runs[0].style.bold, 1);
    EXPECT_EQ(t->runs[1].style.bold, 0);
    EXPECT_EQ(t->runs[1].style.textColor[0], 0xFFFF);
    // A feature on a selection across two runs changes the selected part only.
    NoteBook.style.italic = 1;
    NoteBook_SetSelection(&NoteBook, 4, 10);
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 2);
    ASSERT_EQ(t->runs.size(), 4u);
    EXPECT_EQ(t->runs[0].end, 4u);
    EXPECT_EQ(t->runs[0].style.italic, 0);
    EXPECT_EQ(t->runs[1].style.italic, 1);
    EXPECT_EQ(t->runs[3].start, 10u);
    EXPECT_EQ(t->runs[3].style.italic, 0);
    // A point-of-view link: red and underlined; removing the links keeps both.
    const std::vector<uint8_t> block(1460, 0);
    NoteBook_SetSelection(&NoteBook, 0, 3);
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 11, &block);
    ASSERT_TRUE(t->runs[0].pov);
    EXPECT_EQ(t->runs[0].style.underline, 1);
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, -1);
    EXPECT_FALSE(t->runs[0].pov);
    EXPECT_EQ(t->runs[0].style.underline, 1);
    EXPECT_EQ(t->runs[0].style.textColor[0], 0xFFFF);
}

TEST_F(NoteBookTest, SearchAndFormulas)
{
    NoteBook_DisplayText(NoteBook.hwndBar, "An ab and AB", 1, 0);
    ASSERT_TRUE(NoteBook_FindAString(NoteBook.hwndBar, "ab", 1));
    EXPECT_EQ(Shown()->selStart, 3u);
    ASSERT_TRUE(NoteBook_FindAString(NoteBook.hwndBar, "ab", 0));
    EXPECT_EQ(Shown()->selStart, 10u);
    ASSERT_TRUE(NoteBook_FindAString(NoteBook.hwndBar, "ab", 0));  // wraps to the first
    EXPECT_EQ(Shown()->selStart, 3u);
    EXPECT_FALSE(NoteBook_FindAString(NoteBook.hwndBar, "zz", 1));
    NoteBook_ClearPane(&NoteBook, 1);
    NoteBook_DisplayText(NoteBook.hwndBar, "2*3\n", 1, 0);
    NoteBook_SetSelection(&NoteBook, 0, 4);
    EXPECT_DOUBLE_EQ(NoteBook_EvaluateFormula(NoteBook.hwndBar), 6.0);
    EXPECT_EQ(Shown()->text, u"2*3 = 6.000000\n");
    EXPECT_EQ(Shown()->selStart, 3u);
    EXPECT_EQ(Shown()->selEnd, 14u);
}

TEST_F(NoteBookTest, LinksAskedForAndOpened)
{
    NoteBook_DisplayText(NoteBook.hwndBar, "site", 1, 0);
    NoteBook_SetSelection(&NoteBook, 0, 4);
    char url[] = "http://example.org";
    NoteBook.linkText = url;
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 8);
    NoteBook.linkText = nullptr;
    std::string actual;
    NoteBook_SetSelection(&NoteBook, 1, 3);
    ASSERT_TRUE(NoteBook_GetTheActualURL(&actual));
    EXPECT_EQ(actual, "http://example.org");
    EXPECT_TRUE(NoteBook_URLIsOpenable("HTTPS://x"));
    EXPECT_TRUE(NoteBook_URLIsOpenable("mailto:a@b"));
    EXPECT_FALSE(NoteBook_URLIsOpenable("file:///etc/passwd"));
    EXPECT_FALSE(NoteBook_URLIsOpenable("javascript:alert(1)"));
}

TEST_F(NoteBookTest, TheStreamOfAPane)
{
    NBTEXT empty;
    EXPECT_EQ(NoteBook_WriteStream(&empty, true).size(), 28u);
    EXPECT_EQ(NoteBook_WriteStream(&empty, false).size(), 20u);
    // "Hi" in the default style: 296 bytes of run.
    NoteBook_DisplayText(NoteBook.hwndBar, "Hi", 1, 0);
    const Bytes hi = NoteBook_WriteStream(Shown(), true);
    const Bytes expected = Chunk("NBOK", {}) + Chunk("REVL", be32(1)) + Utxt(0, u"Hi") + Chunk("ENDB", {});
    EXPECT_EQ(hi, expected);
    // A URL of 8 characters adds 4 + 9 bytes; with a point-of-view link both come back.
    NoteBook_SetSelection(&NoteBook, 0, 2);
    char url[] = "http://a";
    NoteBook.linkText = url;
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 8);
    const Bytes withUrl = NoteBook_WriteStream(Shown(), true);
    EXPECT_EQ(withUrl.size(), hi.size() + 13);
    std::vector<uint8_t> block(1460 + 8, 0);
    Endian_PutBE32(block.data(), 2);
    Endian_PutBE32(block.data() + 4 + 252, 2);
    std::memcpy(block.data() + 8, "Front", 5);
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 11, &block);
    NoteBook.linkText = nullptr;
    const Bytes both = NoteBook_WriteStream(Shown(), true);
    NBTEXT back;
    ASSERT_TRUE(NoteBook_ReadStream(&back, both.data(), both.size(), true, 0));
    EXPECT_EQ(back.text, u"Hi");
    ASSERT_EQ(back.runs.size(), 1u);
    EXPECT_EQ(back.runs[0].url, "http://a");
    ASSERT_TRUE(back.runs[0].pov);
    EXPECT_EQ(*back.runs[0].pov, block);
    EXPECT_EQ(NoteBook_WriteStream(&back, true), both);
}

TEST_F(NoteBookTest, ReadingAtABaseAndPassingOverUnknownChunks)
{
    NBTEXT t;
    NBText_Insert(&t, 0, std::u16string(100, u'.'), NBRUN{});
    const Bytes s = Chunk("REVL", be32(1)) + Utxt(0, u"ab") + Chunk("XXXX", Bytes(10, 7)) + Utxt(2, u"cd") +
                    Chunk("ENDB", {});
    ASSERT_TRUE(NoteBook_ReadStream(&t, s.data(), s.size(), false, 100));
    EXPECT_EQ(t.text.substr(100), u"abcd");
    // Expected header missing: nothing read.
    NBTEXT u;
    EXPECT_FALSE(NoteBook_ReadStream(&u, s.data(), s.size(), true, 0));
    EXPECT_TRUE(u.text.empty());
    // A version-1 point-of-view block of 1284 + 4k bytes becomes version 2 with the same record and layers.
    Bytes v1(1284 + 8, 0);
    Endian_PutBE32(v1.data(), 1);
    Endian_PutBE32(v1.data() + 4 + 252, 2);
    std::memcpy(v1.data() + 8, "Top", 3);
    Endian_PutBE32(v1.data() + 1284, 0x80000005);
    const Bytes old = Chunk("REVL", be32(1)) + Utxt(0, u"v", 0, 1, be32(uint32_t(v1.size())) + v1) + Chunk("ENDB", {});
    NBTEXT w;
    ASSERT_TRUE(NoteBook_ReadStream(&w, old.data(), old.size(), false, 0));
    ASSERT_TRUE(w.runs[0].pov);
    ASSERT_EQ(w.runs[0].pov->size(), 1460u + 8);
    EXPECT_EQ(Endian_GetBE32(w.runs[0].pov->data()), 2u);
    EXPECT_EQ(Endian_GetBE32(w.runs[0].pov->data() + 1460), 0x80000005u);
}

TEST_F(NoteBookTest, DamagedStreamsAreRefusedWhole)
{
    NBTEXT t;
    NBText_Insert(&t, 0, u"kept", NBRUN{});
    const Bytes good = Chunk("REVL", be32(1)) + Utxt(0, u"ab");
    const std::vector<Bytes> damaged = {
        good + Tag("UTXT") + be32(1000),                                  // a chunk longer than the stream
        Chunk("REVL", be32(1)) + Chunk("UTXT", be32(0) + be32(1) + be32(3) + Bytes(3, 0)),  // odd text size
        Chunk("REVL", be32(1)) + Utxt(0, u"ab", 1, 0, be32(3) + Bytes{'a', 'b', 'c'}),     // a URL without its NUL
        Chunk("REVL", be32(1)) + Utxt(0, u"ab", 0, 1, be32(40) + Bytes(40, 0)),           // a block too small
        Chunk("REVL", be32(1)) + Utxt(500, u"ab"),                           // a run beyond the text
        Chunk("REVL", be32(1)) + Chunk("UTXT", be32(0) + be32(2) + be32(4) + Bytes(4, 0)),  // no style
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_FALSE(NoteBook_ReadStream(&t, damaged[i].data(), damaged[i].size(), false, 4)) << i;
        EXPECT_EQ(t.text, u"kept") << i;
    }
    // A stream that ends after a whole chunk without its end mark is read.
    EXPECT_TRUE(NoteBook_ReadStream(&t, good.data(), good.size(), false, 4));
    EXPECT_EQ(t.text, u"keptab");
}

TEST_F(NoteBookTest, TheGeneralNotebookIsKeptBetweenRunsAndStampedAtEachStart)
{
    NoteBook_DisplayText(NoteBook.hwndBar, "my notes", 1, 0);
    NoteBook_SaveGeneral(&NoteBook);
    NoteBook_ClearPane(&NoteBook, 1);
    NoteBook_LoadTheGeneralBook(&NoteBook);
    const std::u16string& t = Shown()->text;
    ASSERT_EQ(t.rfind(u"my notes", 0), 0u);
    EXPECT_EQ(t.find(u"------------------------------------------\n"), 8u);  // the stamp follows what was kept
    EXPECT_EQ(t.back(), u'\n');
    // A save that fails (a file-size limit here) leaves the file as it was: the notes are read back whole.
    NoteBook_SaveGeneral(&NoteBook);
    const std::u16string saved = t;
    {
        NoteBook_DisplayText(NoteBook.hwndBar, std::string(20000, 'z').c_str(), 1, 1);
        FileSizeLimit limit(8192);
        NoteBook_SaveGeneral(&NoteBook);
    }
    NoteBook_ClearPane(&NoteBook, 1);
    NoteBook.generalPane.locked = 1;
    NoteBook_LoadTheGeneralBook(&NoteBook);
    EXPECT_EQ(Shown()->text, saved);
    NoteBook.generalPane.locked = 0;
    // A locked general pane stays as it was saved.
    NoteBook_SaveGeneral(&NoteBook);
    NoteBook.generalPane.locked = 1;
    NoteBook_LoadTheGeneralBook(&NoteBook);
    EXPECT_EQ(Shown()->text, saved);
    NoteBook.generalPane.locked = 0;
    // The preference image keeps the panes' colours and locks.
    const std::vector<uint8_t> image = NoteBook_PreferenceImage();
    ASSERT_EQ(image.size(), 428u);
    NoteBook.projectPane.backColor[0] = 1;
    EXPECT_TRUE(NoteBook_ReadPreferenceImage(image.data(), image.size()));
    EXPECT_EQ(NoteBook.projectPane.backColor[0], 0xD0D0);
    EXPECT_FALSE(NoteBook_ReadPreferenceImage(image.data(), 427));
}

TEST_F(NoteBookTest, NotebookFilesAreAppendedAndDamagedOnesChangeNothing)
{
    const std::string path = testing::TempDir() + "/" + std::to_string(getpid()) + "-notes.nbook";  // this run's own
    NoteBook_DisplayText(NoteBook.hwndBar, "From a file", 1, 0);
    const Bytes stream = NoteBook_WriteStream(Shown(), true);
    int16_t err = 0;
    ASSERT_TRUE(plat::WriteFileSafely(path, stream.data(), stream.size(), &err));
    ASSERT_TRUE(NoteBook_LoadPath(path, false));
    EXPECT_EQ(Shown()->text, u"From a fileFrom a file");
    Bytes damaged = stream;
    damaged.resize(damaged.size() - 20);
    damaged[30] = 0x7F;  // the run's text size
    ASSERT_TRUE(plat::WriteFileSafely(path, damaged.data(), damaged.size(), &err));
    EXPECT_FALSE(NoteBook_LoadPath(path, true));
    EXPECT_EQ(Shown()->text, u"From a fileFrom a file");
    ASSERT_TRUE(plat::WriteFileSafely(path, stream.data(), stream.size(), &err));
    ASSERT_TRUE(NoteBook_LoadPath(path, true));
    EXPECT_EQ(Shown()->text, u"From a file");
}

TEST_F(NoteBookTest, AClickOnAViewLinkRestoresTheView)
{
    ASSERT_NE(pCurPov, nullptr);
    const POV kept = *pCurPov;
    POV linked = *pCurPov;
    std::snprintf(linked.szName, sizeof linked.szName, "Front");
    linked.flTargetX = 12.5f;
    std::vector<uint8_t> block(1460, 0);
    Endian_PutBE32(block.data(), 2);
    POV_LiveToStored(linked, nullptr, block.data() + 4);
    NoteBook_DisplayText(NoteBook.hwndBar, "see Front here", 1, 0);
    NoteBook_SetSelection(&NoteBook, 4, 9);
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 11, &block);
    std::string name;
    ASSERT_TRUE(NoteBook_GetTheActualURL(&name));
    EXPECT_EQ(name, "Front");
    pCurPov->flTargetX = 0;
    EXPECT_FALSE(NoteBook_FollowPovLinkAt(1));
    ASSERT_TRUE(NoteBook_FollowPovLinkAt(9));  // the end of the linked run follows it too
    EXPECT_FLOAT_EQ(pCurPov->flTargetX, 12.5f);
    EXPECT_EQ(Shown()->selStart, 4u);
    EXPECT_EQ(Shown()->selEnd, 9u);
    *pCurPov = kept;
}

// With the bar: the panes are shown in its views, what the user selects in a view is what the commands act on, and
// what the user types comes back into the pane.
TEST_F(NoteBookTest, TheBarsViewsShowThePanesAndTheUsersSelection)
{
    ASSERT_NE(NoteBook_CreateBar(), nullptr);
    NoteBook_On();
    NoteBook_DisplayText(NoteBook.hwndBar, "2*3 and more", 1, 0);
    plat::RunLoopFor(0.05);  // the view is refreshed on the next turn of the loop
    plat::Control* view = GrabCRef(NoteBook.hwndBar, plat::FourCC("mLTE"), 1);
    ASSERT_NE(view, nullptr);
    std::vector<plat::RichSpan> spans;
    ASSERT_TRUE(plat::RichTextGetContent(view, &spans));
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans[0].text, u"2*3 and more");
    // The user selects "2*3" and evaluates it.
    plat::RichTextSetSelection(view, 0, 3);
    EXPECT_DOUBLE_EQ(NoteBook_EvaluateFormula(NoteBook.hwndBar), 6.0);
    EXPECT_EQ(Shown()->text, u"2*3 = 6.000000 and more");
    // Switching panes shows the other view; the project pane's text is its own.
    NoteBook_ActivatePane(NoteBook.hwndBar, 2);
    EXPECT_EQ(NoteBook_ActivePane(), 2);
    NoteBook_ActivatePane(NoteBook.hwndBar, 1);
    NoteBook_Off();
}

// Output added to a pane reaches its view as the pane holds it, whether it grows the last run, adds runs in other
// styles or lines, or follows a change in the middle (the view adds only what is new when the pane only grew at its
// end).
TEST_F(NoteBookTest, TheViewFollowsThePaneAsItGrows)
{
    ASSERT_NE(NoteBook_CreateBar(), nullptr);
    NoteBook_On();
    plat::Control* view = GrabCRef(NoteBook.hwndBar, plat::FourCC("mLTE"), 1);
    ASSERT_NE(view, nullptr);
    const auto say = [](const char* text, int newLine) { NoteBook_DisplayText(NoteBook.hwndBar, text, 1, newLine); };
    const auto bold = [](int on) {
        NoteBook.style.bold = uint8_t(on);
        NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a first text", [&] { say("abc", 0); }},
        {"the last run grows", [&] { say("def", 0); }},
        {"a run in bold", [&] { bold(1), say(" bold", 0), bold(0); }},
        {"a new line", [&] { say("next", 1); }},
        {"a change in the middle", [&] {
             plat::RichTextSetSelection(view, 1, 2);
             NoteBook_DisplayText(NoteBook.hwndBar, "Q", 0, 0);
         }},
        {"more after it", [&] { say(" tail", 0); }},
    };
    for (const Step& step : steps) {
        step.act();
        plat::RunLoopFor(0.05);  // the view is refreshed on the next turn of the loop
        std::u16string pane = Shown()->text;
        std::replace(pane.begin(), pane.end(), u'\r', u'\n');
        std::vector<plat::RichSpan> spans;
        ASSERT_TRUE(plat::RichTextGetContent(view, &spans));
        std::u16string shown;
        int boldRuns = 0;
        for (const plat::RichSpan& span : spans)
            shown += span.text, boldRuns += span.bold;
        EXPECT_EQ(shown, pane) << step.what;
        EXPECT_EQ(boldRuns, Shown()->runs.size() > 1 ? 1 : 0) << step.what;
    }
    NoteBook_Off();
}

// A long coloured report (as the import of many materials writes) reaches the view whole and at once; the view
// lays it out between events, and its caret goes to the report's end when the layout gets there, unless the user
// has clicked into the text first.
TEST_F(NoteBookTest, ALongReportIsLaidOutBetweenEventsAndItsEndShown)
{
    ASSERT_NE(NoteBook_CreateBar(), nullptr);
    NoteBook_On();
    plat::Control* view = GrabCRef(NoteBook.hwndBar, plat::FourCC("mLTE"), 1);
    ASSERT_NE(view, nullptr);
    for (bool userClicks : {false, true}) {
        NoteBook_ClearPane(&NoteBook, 1);
        NoteBook_DisplayText(NoteBook.hwndBar, "before", 1, 0);
        NoteBook_On();
        const CALEPIN_RUNSTYLE plain = NoteBook.style;
        for (int i = 0; i < 3000; ++i) {
            NoteBook_DisplayText(NoteBook.hwndBar, "Assigned palette index 002 ( color: ", 1, 1);
            NoteBook.style.textColor[0] = 0xFFFF;
            NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
            NoteBook_DisplayText(NoteBook.hwndBar, "XXXXXXX", 1, 0);
            NoteBook.style = plain;
            NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
            NoteBook_DisplayText(NoteBook.hwndBar, (" ) to material : material-" + std::to_string(i)).c_str(), 1, 0);
        }
        NoteBook_On();
        const int end = int(Shown()->text.size());
        ASSERT_GT(end, 1 << 16);
        EXPECT_TRUE(plat::RichTextLayoutPending(view));
        std::vector<plat::RichSpan> spans;
        ASSERT_TRUE(plat::RichTextGetContent(view, &spans));
        std::u16string shown;
        for (const plat::RichSpan& span : spans)
            shown += span.text;
        std::u16string pane = Shown()->text;
        std::replace(pane.begin(), pane.end(), u'\r', u'\n');
        EXPECT_EQ(shown, pane);
        EXPECT_EQ(spans.size(), 2 * 3000u + 1);  // the plain texts around each line break are one span
        int a = -1, b = -1;
        ASSERT_TRUE(plat::RichTextGetSelection(view, &a, &b));
        EXPECT_EQ(a, end);
        EXPECT_EQ(b, end);
        if (userClicks)
            plat::RichTextSetSelection(view, 2, 4);  // as a click does: the caret waiting for the layout goes
        for (int turn = 0; turn < 600 && plat::RichTextLayoutPending(view); ++turn)
            plat::RunLoopFor(0.05);
        EXPECT_FALSE(plat::RichTextLayoutPending(view));
        ASSERT_TRUE(plat::RichTextGetSelection(view, &a, &b));
        EXPECT_EQ(a, userClicks ? 2 : end);
        EXPECT_EQ(b, userClicks ? 4 : end);
    }
    NoteBook_ClearPane(&NoteBook, 1);
    NoteBook_Off();
}

TEST(NoteBookNames, TheProposedFileNameComesFromTheDocumentsName)
{
    struct Case {
        const char* document;
        std::string proposed;
    };
    const Case cases[] = {
        {"Plans:house.vrxx", "house.nbook"},
        {"house", "house.nbook"},
        {"../up/.hidden.vrxx", "hidden.nbook"},
        {"/home/u/проекты/Бюро 事务所 ł.vrxx", "Бюро 事务所 ł.nbook"},
        {"/home/u/docs/caf\xe9.vrxx", "caf\xe9.nbook"},  // Latin-1 bytes, kept as they are
    };
    for (const Case& c : cases) EXPECT_EQ(NoteBook_DefaultFileName(c.document), c.proposed) << c.document;
}

// The list of points of view: the folders that list names (bold, their members after a tab), the points of view in
// no folder, then the static cameras, every name red, underlined and linked to its own view, as written (an older
// document's Mac Roman name read as its letters).
TEST_F(NoteBookTest, TheListOfPointsOfViewLinksEachNameToItsView)
{
    ASSERT_NE(pCurPov, nullptr);
    const POV kept = *pCurPov;
    const auto entry = [&](const char* name, float targetX, std::vector<uint32_t> layers) {
        POVENTRY e;
        e.pov = *pCurPov;
        std::snprintf(e.pov.szName, sizeof e.pov.szName, "%s", name);
        e.pov.flTargetX = targetX;
        e.layers = std::move(layers);
        return e;
    };
    const std::vector<POVENTRY> povs = {entry("Top", 2, {1}), entry("\u041f\u043b\u0430\u043d \u5e73\u9762 \u0142", 3, {1, 0x80000002u}),
                                        entry("Front", 7, {1, 2, 3})};
    const std::vector<STOREDSCENE> scenes(3);
    std::vector<POVF> folders;
    POVFOLDER_Add(folders, "Empty");
    POVFOLDER_Add(folders, "Views");
    for (const char* name : {"Front", "Gone", "Top"})
        POVFOLDER_AddPovNameToFolderIndex(folders, 1, name);
    std::array<std::vector<uint8_t>, 4> cameras;
    POV camera = *pCurPov;
    std::snprintf(camera.szName, sizeof camera.szName, "Caf\x8E");
    cameras[2].assign(1460, 0);
    Endian_PutBE32(cameras[2].data(), 2);
    POV_LiveToStored(camera, nullptr, cameras[2].data() + 4);

    NoteBook_DisplayText(NoteBook.hwndBar, "Views:\n", 1, 0);
    NoteBook.style.bold = 1;  // the typing style is given back after the list
    EXPECT_EQ(NoteBook_InsertPOVList(povs, scenes, folders, cameras), 1);
    NBTEXT* t = Shown();
    EXPECT_EQ(t->text, u"Views:\nViews\n\tFront\n\tTop\n\u041f\u043b\u0430\u043d \u5e73\u9762 \u0142\nCaf\u00e9\n");
    EXPECT_EQ(t->selStart, uint32_t(t->text.size()));
    EXPECT_EQ(t->selEnd, t->selStart);
    EXPECT_EQ(NoteBook.style.bold, 1);
    EXPECT_EQ(NoteBook.style.underline, 0);
    EXPECT_EQ(NoteBook.style.textColor[0], 0);
    EXPECT_FALSE(t->typing.pov);

    struct Expected {
        std::u16string text;
        bool bold, red, linked;
        size_t blockSize;
    };
    const Expected expected[] = {
        {u"Views\n", true, false, false, 0},    {u"\t", false, false, false, 0},
        {u"Front\n", false, true, true, 1476},  {u"\t", false, false, false, 0},
        {u"Top\n", false, true, true, 1468},    {u"\u041f\u043b\u0430\u043d \u5e73\u9762 \u0142\n", false, true, true, 1472},
        {u"Caf\u00e9\n", false, true, true, 1460},
    };
    uint32_t at = 7;
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.text.begin(), e.text.end()));
        const auto run = std::find_if(t->runs.begin(), t->runs.end(), [&](const NBRUN& r) { return r.start == at; });
        ASSERT_NE(run, t->runs.end());
        at += uint32_t(e.text.size());
        EXPECT_EQ(run->end, at);
        EXPECT_EQ(run->style.bold, e.bold ? 1 : 0);
        EXPECT_EQ(run->style.underline, e.red ? 1 : 0);
        EXPECT_EQ(run->style.textColor[0], e.red ? 0xFFFF : 0);
        EXPECT_EQ(run->style.fontSize, NoteBook.style.fontSize);
        ASSERT_EQ(bool(run->pov), e.linked);
        if (e.linked) {
            EXPECT_EQ(run->pov->size(), e.blockSize);
        }
    }

    // A click on a listed name restores that view.
    pCurPov->flTargetX = 0;
    ASSERT_TRUE(NoteBook_FollowPovLinkAt(15));
    EXPECT_FLOAT_EQ(pCurPov->flTargetX, 7);
    ASSERT_TRUE(NoteBook_FollowPovLinkAt(26));
    EXPECT_FLOAT_EQ(pCurPov->flTargetX, 3);
    *pCurPov = kept;

    // A document without points of view, folders or cameras adds nothing; the caret goes to the end.
    NoteBook_SetSelection(&NoteBook, 2, 2);
    const std::u16string before = t->text;
    NoteBook_InsertPOVList({}, {}, {}, {});
    EXPECT_EQ(t->text, before);
    EXPECT_EQ(t->selStart, uint32_t(before.size()));
}
