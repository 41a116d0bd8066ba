#include <gtest/gtest.h>

#include <zlib.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "shell/help.h"
#include "shell/operators.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string stripped(std::string page, std::string* title = nullptr) {
    char t[256] = {};
    Help_HtmlToTxt(reinterpret_cast<uint8_t*>(page.data()), page.size(), title ? t : nullptr, sizeof t);
    if (title) *title = t;
    std::string out;
    for (char c : page)
        if (c) out += c;
    return out;
}

TEST(HelpText, TagsGoAndEntitiesBecomeTheirCharacter) {
    std::string title;
    EXPECT_EQ(stripped("<html><head><title>Les &eacute;tages</title></head><body>A&nbsp;<b>b</b> &lt;c&gt; &#233;"
                       "&bogus; &Ouml;&Ocirc;</body>",
                       &title),
              "Les \x8etagesA b <c> \x8e \x85\x85");
    EXPECT_EQ(title, "Les \x8etages");
    struct Case { const char* entity; uint8_t byte; };
    for (Case c : {Case{"oelig", 0xCF}, Case{"#339", 0xCF}, Case{"reg", 0xA8}, Case{"#8230", 0xC9}, Case{"Eacute", 0x83},
                   Case{"EACUTE", 0}, Case{"", 0}})
        EXPECT_EQ(Help_EntityByte(c.entity), c.byte) << c.entity;
}

TEST(HelpText, SearchFoldsAccentsAndCaseOnlyAsAsked) {
    // été, ete, Ete and Été in a page.
    std::string page = stripped("<p>\x8e\x74\x8e ete Ete \x83t\x8e</p>");
    auto find = [&](const char* what, bool cs, bool as) {
        return Help_FindInPage(reinterpret_cast<const uint8_t*>(page.data()), page.size(), what, cs, as).size();
    };
    EXPECT_EQ(find("\x8et\x8e", false, false), 3u);  // été, ete, Ete; the capital É is not folded
    EXPECT_EQ(find("\x83t\x8e", false, false), 3u);  // the search text's own capital is lowered
    EXPECT_EQ(find("ete", false, true), 2u);
    EXPECT_EQ(find("Ete", true, false), 1u);
    EXPECT_EQ(find("\x8et\x8e", true, true), 1u);
    // Tags, line ends and blanks after a blank match one blank; "oe" matches the ligature.
    std::string p2 = stripped("hello</b>\r\n   world, c\xCFur");
    EXPECT_EQ(Help_FindInPage(reinterpret_cast<const uint8_t*>(p2.data()), p2.size(), "hello world", false, false).size(), 1u);
    EXPECT_EQ(Help_FindInPage(reinterpret_cast<const uint8_t*>(p2.data()), p2.size(), "coeur", false, false).size(), 1u);
    // A line end parts words, whether the page ends its lines with a line feed, a return or both; lines that only
    // close a tag add no blank. The end of a table's cell or row parts words too, in either case, alone or followed
    // by a line end; other tags do not.
    struct Ends { const char* page; size_t found; };
    for (Ends e : {Ends{"the dimension's\ntext", 1}, Ends{"the dimension's\rtext", 1}, Ends{"the dimension's\r\ntext", 1},
                   Ends{"the dimension's\n\n  text", 1}, Ends{"the dimension's</b>\n<b>text", 1},
                   Ends{"the dimension'stext", 0}, Ends{"<tr><td>the dimension's</td><td>text</td></tr>", 1},
                   Ends{"<TR><TH>the dimension's</TH><TH>text", 1}, Ends{"the dimension's</td >text", 1},
                   Ends{"<td>the dimension's</td></tr>\n<tr><td>text", 1}, Ends{"the dimension's</tr><tr>text", 1},
                   Ends{"the dimension's</b>text", 0}, Ends{"the dimension's</tbody>text", 0}}) {
        std::string p = stripped(e.page);
        EXPECT_EQ(Help_FindInPage(reinterpret_cast<const uint8_t*>(p.data()), p.size(), "dimension's text", false, false)
                      .size(),
                  e.found)
            << e.page;
        EXPECT_EQ(
            Help_FindInPage(reinterpret_cast<const uint8_t*>(p.data()), p.size(), "dimension'stext", false, false).size(),
            1 - e.found)
            << e.page;
    }
}

TEST(HelpBook, TheBundledBookIsSearchedAndMarked) {
    bool overflow = true;
    std::vector<HELPHIT> hits = Help_Search("extrusion", false, false, 500, &overflow);
    ASSERT_FALSE(hits.empty()) << Help_Folder();
    EXPECT_FALSE(overflow);
    for (const HELPHIT& h : hits) EXPECT_EQ(h.file[0], 'C') << h.file;
    std::vector<HELPHIT> etage = Help_Search("etage", false, false, 500, nullptr);
    ASSERT_EQ(etage.size(), 1u);
    EXPECT_EQ(etage[0].file, "C09LAYE.htm");
    const std::string preview = Help_Preview(etage[0], 5);
    EXPECT_NE(preview.find("\xF0\x8etage\xF0"), std::string::npos) << preview;
    EXPECT_TRUE(Help_Search("etage", false, true, 500, nullptr).empty());
    // The overflow row ends a long list.
    EXPECT_EQ(Help_Search("the ", false, false, 3, &overflow).size(), 3u);
    EXPECT_TRUE(overflow);
}

// A row of the result list: the words around the hit, from its sentence's start or five words before it to the end of
// a word some 40 bytes after it, an ellipsis (Mac Roman 0xC9) where the sentence goes on; tags and line ends read as
// blanks.
TEST(HelpBook, ARowShowsTheWordsAroundItsHit) {
    struct Case {
        const char* page;
        const char* what;
        const char* words;
    } cases[] = {
        {"<p>Short. Draw a box here.</p>", "box", "Draw a box here."},
        {"<p>One two three four five six seven eight: nine ten eleven twelve thirteen fourteen fifteen sixteen box "
         "one two three four five six seven eight nine ten eleven twelve.</p>",
         "box", "\xC9twelve thirteen fourteen fifteen sixteen box one two three four five six seven eight\xC9"},
        {"<td>Cube</td><td>Draws a\nbox</td>", "box", "Cube Draws a box"},
    };
    for (const Case& c : cases) {
        std::string page = c.page;
        Help_HtmlToTxt(reinterpret_cast<uint8_t*>(page.data()), page.size(), nullptr, 0);
        const auto* p = reinterpret_cast<const uint8_t*>(page.data());
        const std::vector<size_t> at = Help_FindInPage(p, page.size(), c.what, false, false);
        ASSERT_EQ(at.size(), 1u) << c.page;
        EXPECT_EQ(Help_WordsAround(p, page.size(), at[0], std::strlen(c.what)), c.words) << c.page;
    }
}

// Short words are searched too, and each hit knows its page's title and the words around it.
TEST(HelpBook, AShortWordIsFoundWithItsPageAndWords) {
    std::vector<HELPHIT> hits = Help_Search("box", false, false, 500, nullptr);
    ASSERT_FALSE(hits.empty());
    for (const HELPHIT& h : hits) {
        EXPECT_FALSE(h.title.empty()) << h.file;
        std::string words = h.words;
        for (char& c : words) c = char(std::tolower(uint8_t(c)));
        EXPECT_NE(words.find("box"), std::string::npos) << h.file << ": " << h.words;
        EXPECT_LT(h.words.size(), 160u) << h.words;
    }
}

// A table's cells and rows stand apart in a hit's preview, as in the search.
TEST(HelpBook, PreviewsPartTheCellsOfATable) {
    std::vector<HELPHIT> hits = Help_Search("picked by its two nodes", false, false, 500, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].file, "C06SELE.htm");
    const std::string preview = Help_Preview(hits[0], 23);
    EXPECT_NE(preview.find("Delete a Vector Delete a vector"), std::string::npos) << preview;
    EXPECT_NE(preview.find("nodes\xF0 Change the Length of a Vector Change the length"), std::string::npos) << preview;
    EXPECT_EQ(Help_Search("Delete a VectorDelete", false, false, 500, nullptr).size(), 0u);
    EXPECT_EQ(Help_Search("Delete a Vector Delete a vector", false, false, 500, nullptr).size(), 1u);
}

// A search for walls finds the way to doors and windows in them: the openings through both lines of a wall before
// its extrusion, and boxes under and over a window.
TEST(HelpBook, WallsFindTheWayToDoorsAndWindows) {
    bool found = false;
    for (const HELPHIT& h : Help_Search("wall", false, false, 500, nullptr)) {
        const std::string around = Help_Preview(h, 400);
        found = found || (around.find("Opening in a Vector Again") != std::string::npos &&
                          around.find("Extrusion") != std::string::npos);
    }
    EXPECT_TRUE(found);
    std::vector<HELPHIT> hits = Help_Search("walls with doors and windows", false, false, 500, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].file, "C07DRAW.htm");
}

// What a user searches for about dimensions kept apart from the drawing finds the way: the page, and the words of the
// steps around the hit (the menu items and the setting to tick, as the program names them).
TEST(HelpBook, DimensionsInTheirOwnLayerAndSelectedByTheirText) {
    struct Case { const char* search; const char* page; std::vector<const char*> around; };
    const Case cases[] = {
        {"dimensions in a layer of their own", "C10DIME.htm",
         {"New Layers", "Edit &gt; Copy", "Layers Window", "Edit &gt; Paste", "Add a Dimension by Clicks"}},
        {"selecting a dimension by its text", "C10DIME.htm",
         {"Automatic Selection Settings", "Pick another kind when a click finds nothing", "Alt+click"}},
        {"a click on a dimension's text", "C06SELE.htm",
         {"Automatic Selection Settings", "Pick another kind when a click finds nothing"}},
    };
    for (const Case& c : cases) {
        std::vector<HELPHIT> hits = Help_Search(c.search, false, false, 500, nullptr);
        bool onPage = false;
        for (const HELPHIT& h : hits) {
            if (h.file != c.page) continue;
            onPage = true;
            const std::string around = Help_Preview(h, 900);
            for (const char* words : c.around) {
                // The preview holds the page's text: entities are their characters there.
                std::string w = words;
                for (size_t at; (at = w.find("&gt;")) != std::string::npos;) w.replace(at, 4, ">");
                EXPECT_NE(around.find(w), std::string::npos) << c.search << ": no \"" << w << "\" in " << around;
            }
        }
        EXPECT_TRUE(onPage) << c.search << " finds nothing on " << c.page;
    }
}

TEST(OperatorsFile, ListsRoundTripAndDamageIsRefused) {
    std::vector<OPERATORNAME> list = {OPERATORS_Name("  Anne "), OPERATORS_Name("Bruno"),
                                      OPERATORS_Name(std::string(60, 'x'))};
    EXPECT_STREQ(list[0].name, "Anne");
    EXPECT_EQ(std::strlen(list[2].name), 39u);
    int z = -1;
    std::vector<uint8_t> file = OPERATORS_Encode(list, &z);
    EXPECT_EQ(z, Z_OK);
    EXPECT_EQ(file[0], 120);  // the length, little-endian
    EXPECT_EQ(file[1], 0);
    std::vector<OPERATORNAME> back;
    ASSERT_TRUE(OPERATORS_Decode(file, &back, &z));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_STREQ(back[1].name, "Bruno");
    // A name in any letters is kept as written, and cut between two of them: 30 two-byte letters keep 19.
    std::string l30;
    for (int i = 0; i < 30; ++i) l30 += "\xC5\x82";
    const std::vector<OPERATORNAME> letters = {OPERATORS_Name(" \xC5\x81ukasz \xE4\xBA\x8B\xE5\x8A\xA1 "), OPERATORS_Name(l30)};
    ASSERT_TRUE(OPERATORS_Decode(OPERATORS_Encode(letters, &z), &back, &z));
    EXPECT_STREQ(back[0].name, "\xC5\x81ukasz \xE4\xBA\x8B\xE5\x8A\xA1");
    EXPECT_EQ(std::string(back[1].name), l30.substr(0, 38));
    // A name without its end inside its 40 bytes is cut.
    std::vector<uint8_t> raw(40, 'y');
    uLongf n = compressBound(40);
    std::vector<uint8_t> packed(4 + n);
    compress(packed.data() + 4, &n, raw.data(), 40);
    packed.resize(4 + n);
    packed[0] = 40;
    ASSERT_TRUE(OPERATORS_Decode(packed, &back, &z));
    EXPECT_EQ(std::strlen(back[0].name), 39u);
    struct Damage { const char* what; size_t at; uint8_t value; };
    for (Damage d : {Damage{"length not a multiple of 40", 0, 119}, Damage{"length larger than the list", 0, 160},
                     Damage{"length beyond any list", 3, 0x7f}, Damage{"body damaged", 6, 0xff}}) {
        std::vector<uint8_t> bad = file;
        bad[d.at] = d.value;
        EXPECT_FALSE(OPERATORS_Decode(bad, &back, &z)) << d.what;
    }
    EXPECT_FALSE(OPERATORS_Decode(bytes("ab"), &back, &z));
}

}  // namespace
