/*
 * Builds dimensions, nodes and facets in a real layer and checks the quantity report made from
 * them, cell by cell, along with the bytes that go to the clipboard. The tests share one path:
 * nodes are added, Dim makes a dimension on them, Quantitatif_Report returns the text, and Rows
 * cuts one table of it into cells. The text uses carriage returns between rows and tabs between
 * cells. Lengths and volumes stand in separate tables, found by their title rows. The report also
 * depends on globals such as the document name and the world unit, so they must be set before it
 * is made.
 */
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../dimensions/fixture.h"
#include "../layernames.h"
#include "exchange/quantity.h"
#include "exchange/textfile.h"
#include "model/facet.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "windowing/clipboard.h"
#include "windowing/strings.h"

namespace {

class QuantityTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        // The report opens with this name and two carriage returns, so it is fixed here. It has
        // only Western letters, which leaves the choice between Mac Roman and UTF-8 to the text
        // that a test adds itself.
        std::strcpy(szCurFileName, "House.vrxx");
    }

    // A dimension made through creation, in the model unit, with the precision and format flags given.
    int Dim(int type, const std::vector<int>& nodes, int nodeCount, const char* text, int decimals = 2,
            uint32_t flags = 0)
    {
        // The same CDS is freed twice on purpose: once to drop what the initialised record holds
        // before its text pointer is replaced, and once after Cotation_Add to release the text
        // block put there.
        CDS s;
        Cotation_CDSInit(&s);
        s.iType = type;
        Cotation_CDSFree(&s);
        // The length plus one copies the closing zero too. A block of its own is needed because
        // the CDS is freed below, which a literal passed by the caller could not stand.
        s.pszText = static_cast<char*>(CloneMemoryBlock(text, int(std::strlen(text) + 1)));
        s.Text.textSlot = 1;
        s.Text.iUnit = iWorldUnitCode;
        s.Text.iDecimals = decimals;
        s.Text.uTextFlags = flags;
        std::vector<CLICKNODE> p = Picks(nodes);
        // Two counts go in. nodeCount covers the measured nodes only, while p.size() also covers
        // the negative entries that end the list. For {a, b, c, -3} they are 3 and 4.
        const int r = Cotation_Add(layer, nodeCount, 0, int(p.size()), p.data(), &s);
        Cotation_CDSFree(&s);
        // A new dimension is the last of the layer, so its index is the count less one. Failure
        // gives -1, which is why callers assert that the result is at least 0 before they use it
        // as an index.
        return r == 1 ? layer->iNbCotation - 1 : -1;
    }

    // Returns the index of the node just added, taken from the layer's count after the call. Tests
    // keep these indexes and hand them to Dim, Facet_Add and Vector_Add.
    int AddNode(float x, float y, float z)
    {
        Node_AddLone(layer, x, y, z, 0);
        return layer->iNbNode - 1;
    }

    // The rows of a section, split into cells; the title row and empty lines are left out.
    static std::vector<std::vector<std::string>> Rows(const std::string& report, const std::string& title)
    {
        // An absent title gives an empty list, so a test should check the number of rows before it
        // indexes one.
        std::vector<std::vector<std::string>> rows;
        size_t at = report.find(title);
        if (at == std::string::npos)
            return rows;
        // From here on, at stands on the carriage return before the line to be read. Starting at
        // the first one after the title skips the rest of the title row.
        at = report.find('\r', at);
        while (at != std::string::npos && at + 1 < report.size()) {
            size_t next = report.find('\r', at + 1);
            // The last line may have no carriage return after it. Then next is npos, the line runs
            // to the end of the report, and the loop stops once at takes that value.
            std::string line = report.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            // An empty line has two meanings: before the first row it is skipped, and after a row
            // it ends the table.
            if (line.empty()) {
                if (!rows.empty())
                    break;
                at = next;
                continue;
            }
            // Rows hold no line feed, so a line with one belongs to the separator block before the
            // notes, and the table is over.
            if (line.find('\n') != std::string::npos)
                break;
            std::vector<std::string> cells;
            size_t from = 0;
            // Empty cells are kept so that column numbers stay fixed: "A\t\t5," gives "A", "" and
            // "5,". The text after the last tab is added below the loop, so a line without tabs
            // still gives one cell.
            for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
                cells.push_back(line.substr(from, tab - from));
            cells.push_back(line.substr(from));
            rows.push_back(cells);
            at = next;
        }
        return rows;
    }

    // The two titles share their first three cells and differ in the fourth, so a search needs the
    // whole string to land on the right table.
    static std::string LinearTitle() { return std::string(LS(29)) + "\t" + LS(660) + "\t" + LS(661) + "\t" + LS(662); }
    static std::string AreaTitle() { return std::string(LS(29)) + "\t" + LS(660) + "\t" + LS(661) + "\t" + LS(665); }

    // Gives the main value of dimension k. The CDS is filled from the stored dimension and must be
    // freed again; q.main is a plain number and outlives it.
    float Value(int k)
    {
        CDS s{};
        EXPECT_EQ(Cotation_CotationToCDS(&layer->pCotation[k], &s, 0), 1);
        QUANTITYVALUES q;
        Quantitatif_GetDimensionValues(&layer->pCotation[k], &s, layer, &q);
        Cotation_CDSFree(&s);
        return q.main;
    }
};

TEST_F(QuantityTest, AChainShowsItsTotalAndItsLengthAlongExistingEdges)
{
    const int a = AddNode(0, 300, 0), b = AddNode(2, 300, 0), c = AddNode(5, 300, 0);
    // Only the first span has an edge. The nodes lie at x = 0, 2 and 5, so the chain's total is 5
    // while its length along existing edges is 2.
    Vector_Add(layer, a, b, 0, nullptr, 0, 0);
    ASSERT_GE(Dim(0, {a, b, c, -3}, 3, "\\M"), 0);
    const auto rows = Rows(Quantitatif_Report(0), LinearTitle());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_GE(rows[0].size(), 6u);
    EXPECT_EQ(rows[0][3], "") << "a chain has no single length";
    // Comparing two characters checks the whole part and the decimal comma, and leaves out
    // whatever decimals might follow.
    EXPECT_EQ(rows[0][4].substr(0, 2), "5,");
    EXPECT_EQ(rows[0][5].substr(0, 2), "2,");
}

TEST_F(QuantityTest, ValuesKeepNonZeroDecimalsAndDropZeroOnesWithTheirPointOnlyWhenAsked)
{
    const int a = AddNode(0, 300, 0), b = AddNode(2.5f, 300, 0), c = AddNode(2, 310, 0);
    const int single = Dim(0, {a, b, -3}, 2, "\\M", 2);
    // Two units apart, a whole number: with two decimals asked for, the zeros go but the comma
    // stays, giving "2,". The 0x1000 flag on the next dimension takes the comma away as well,
    // giving "2".
    const int whole = Dim(1, {a, AddNode(0, 302, 0), -3}, 2, "\\M", 2);
    const int noPoint = Dim(1, {c, AddNode(2, 312, 0), -3}, 2, "\\M", 2, 0x1000);
    ASSERT_GE(single, 0);
    char text[64];
    // The number is passed in by the caller, and the dimension's own CDS brings the decimals and
    // flags to write it with. Each call overwrites the shared buffer, so the result is returned as
    // a string copy.
    auto format = [&](int k, float v) {
        CDS s{};
        Cotation_CotationToCDS(&layer->pCotation[k], &s, 0);
        Quantitatif_GetDimValueInText(&layer->pCotation[k], &s, v, text, sizeof text);
        Cotation_CDSFree(&s);
        return std::string(text);
    };
    EXPECT_EQ(format(single, 2.5f), "2,50");
    EXPECT_EQ(format(whole, 2.0f), "2,");
    EXPECT_EQ(format(noPoint, 2.0f), "2");
    EXPECT_FLOAT_EQ(Value(single), 2.5f);
}

TEST_F(QuantityTest, ModifiersAndHeightsComeFromTheText)
{
    // A 4 x 3 rectangle: area 12, perimeter 14.
    const int p0 = AddNode(0, 400, 0), p1 = AddNode(4, 400, 0), p2 = AddNode(4, 403, 0), p3 = AddNode(0, 403, 0);
    // A factor reaches all three values: area 12 gives 24, projected area 12 gives 24, and
    // perimeter 14 gives 28. The sum in the next dimension reaches the main value only: 13, with
    // 12 and 14 unchanged.
    const int doubled = Dim(7, {p0, p1, p2, p3, -4, -5}, 4, "\\M \\(*2)");
    const int added = Dim(7, {p0, p1, p2, p3, -4, -5}, 4, "\\M \\(+1)");
    const int line = Dim(0, {p0, p1, -3}, 2, "\\M \\(+1) \\H(2.5)");
    ASSERT_GE(doubled, 0);
    ASSERT_GE(added, 0);
    ASSERT_GE(line, 0);
    // Returns the whole set of values by copy, so that the CDS can be freed before the tests look
    // at them.
    auto values = [&](int k) {
        CDS s{};
        Cotation_CotationToCDS(&layer->pCotation[k], &s, 0);
        QUANTITYVALUES q;
        Quantitatif_GetDimensionValues(&layer->pCotation[k], &s, layer, &q);
        Cotation_CDSFree(&s);
        return q;
    };
    const QUANTITYVALUES d = values(doubled), a = values(added), l = values(line);
    EXPECT_FLOAT_EQ(d.main, 24);
    EXPECT_FLOAT_EQ(d.projected, 24);
    EXPECT_FLOAT_EQ(d.second, 28);
    EXPECT_FLOAT_EQ(a.main, 13);
    EXPECT_FLOAT_EQ(a.projected, 12);
    EXPECT_FLOAT_EQ(a.second, 14);
    EXPECT_FLOAT_EQ(l.main, 5) << "the sum reaches the main value";
    EXPECT_FLOAT_EQ(l.second, 4) << "the length columns show the value before it";
    EXPECT_EQ(l.heightFound, 1);
    EXPECT_FLOAT_EQ(l.height, 2.5f);
    const auto rows = Rows(Quantitatif_Report(0), LinearTitle());
    // One row only: the two dimensions of type 7 made above do not go into the table of lengths.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_GE(rows[0].size(), 8u);
    EXPECT_EQ(rows[0][3], "4,");
    EXPECT_EQ(rows[0][6], "2,50");
    // The product is length times height with the length before its sum: 4 x 2.5 = 10, not 5 x 2.5
    // = 12.5.
    EXPECT_EQ(rows[0][7], "10,");
}

TEST_F(QuantityTest, VolumesAreWrittenWithTheirPointAndUnknownOnesAsQuestionMarks)
{
    // A closed 2 x 3 x 4 box, outward facets: its volume is 24.
    int n[8];
    // The three bits of k choose the corner: bit 0 is x, bit 1 is y and bit 2 is z. Corner 5,
    // binary 101, is at (2, 500, 4). The faces below rely on this numbering.
    for (int k = 0; k < 8; ++k)
        n[k] = AddNode((k & 1) ? 2.f : 0.f, 500 + ((k & 2) ? 3.f : 0.f), (k & 4) ? 4.f : 0.f);
    // Each face is listed so that its normal points out of the box by the right-hand rule. The
    // first, 0, 2, 3, 1, lies on z = 0 and points down.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        Facet_Add(layer, 1, 3, 4, uint32_t(n[f[0]]), uint32_t(n[f[1]]), uint32_t(n[f[2]]), uint32_t(n[f[3]]), nullptr,
                  0, 0);
    // The last corner is given twice, so the count is 9 for eight corners; -4 and -5 stay outside
    // the count.
    ASSERT_GE(Dim(7, {n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[7], -4, -5}, 9, "\\V \\N(north wing)"), 0);
    // The same measure of an open shape (no facets) cannot be made.
    const int q0 = AddNode(0, 700, 0), q1 = AddNode(1, 700, 0), q2 = AddNode(1, 701, 0), q3 = AddNode(0, 701, 0);
    ASSERT_GE(Dim(7, {q0, q1, q2, q3, q3, -4, -5}, 5, "\\V open"), 0);
    const std::string report = Quantitatif_Report(0);
    const auto rows = Rows(report, AreaTitle());
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GE(rows[0].size(), 10u);
    // A volume's unit is the unit's name with a 3 after it. strnlen stops at ten characters, so a
    // name that fills its field without a closing zero is still read correctly.
    EXPECT_EQ(rows[0][2], std::string(szWorldUnit[iWorldUnitCode], strnlen(szWorldUnit[iWorldUnitCode], 10)) + "3");
    // The length and area columns stay empty for a volume, so its number cannot be added into a
    // column of another measure.
    for (int c = 3; c < 8; ++c)
        EXPECT_EQ(rows[0][size_t(c)], "") << c;
    EXPECT_EQ(rows[0][8], "24.00") << "a volume keeps its point and its zeros";
    EXPECT_EQ(rows[0][9], "north wing");
    EXPECT_EQ(rows[1][8], "???");
    // The notes section has the note too, after its separator block of line feeds.
    const size_t notes = report.find("\n\n");
    ASSERT_NE(notes, std::string::npos);
    EXPECT_NE(report.find("\tnorth wing\t\r", notes), std::string::npos);
}

TEST_F(QuantityTest, LabelsLoseEveryWildCardAndLineEnd)
{
    // A code goes but the spaces around it stay, hence the two spaces after "Wall". \\R takes the
    // next character with it, and \\H and \\N take their brackets. An unknown code loses only its
    // backslash, and a bracket that is not closed stays as text.
    const struct {
        const char* text;
        const char* label;
    } cases[] = {{"Wall \\M \\U", "Wall  "},        {"Room\\H(2.5)\\N(note) A", "Room A"},
                 {"x\\Ryz", "xz"},                  {"a\\[hidden]b", "ab"},
                 {"\\Qkept", "Qkept"},               {"two\rlines\n", "twolines"},
                 {"open \\H(no end", "open (no end"}, {"", ""},
                 // A text in other letters keeps them; the codes of the partial and increment signs and the letter
                 // after \\R go whole.
                 {"\u0411\u044e\u0440\u043e \\\u2206\\\u2202 \u4e8b\\R\u0142x \u0142", "\u0411\u044e\u0440\u043e  \u4e8bx \u0142"}};
    for (const auto& c : cases) {
        CDS s{};
        // The text points straight at a literal, so this CDS must not be passed to
        // Cotation_CDSFree.
        s.pszText = const_cast<char*>(c.text);
        // Quantitatif_GetDimText is given no size, so the buffer has to be larger than the longest
        // label.
        char out[500];
        Quantitatif_GetDimText(&s, out);
        EXPECT_STREQ(out, c.label) << c.text;
    }
}

TEST_F(QuantityTest, OnlySelectedDimensionsAndTheClipboardHoldsWhatTheFileWould)
{
    const int a = AddNode(0, 600, 0), b = AddNode(3, 600, 0), c = AddNode(7, 600, 0);
    const int first = Dim(0, {a, b, -3}, 2, "first \\M");
    const int second = Dim(0, {b, c, -3}, 2, "second \\M");
    ASSERT_GE(second, 0);
    // Only the second dimension is selected, so a report on the selection must leave out the
    // first, and the full report must show both.
    Cotation_AddToSelection(layer, second, true, false);
    const std::string selected = Quantitatif_Report(1);
    EXPECT_EQ(selected.find("first"), std::string::npos);
    EXPECT_NE(selected.find("second"), std::string::npos);
    const std::string all = Quantitatif_Report(0);
    EXPECT_NE(all.find("first"), std::string::npos);
    // A search by rfind from position 0 can match only at the start, so this tests that the report
    // begins with the name.
    EXPECT_EQ(all.rfind("House.vrxx\r\r", 0), 0u);
    (void)first;
    // The middle argument limits the export to the selection, as the argument of
    // Quantitatif_Report does: the clipboard is compared below with the report made with 1.
    Quantitatif_Export(1, 1, 1);
    const auto clip = Clipboard_GetFlavor(kScrapFlavorText);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(std::string(clip->begin(), clip->end()), Txt_ReportBytes(selected));
    // Converting the bytes back proves that no letter was lost or replaced on the way to Mac
    // Roman.
    EXPECT_EQ(plat::MacRomanToUtf8(Txt_ReportBytes(selected)), selected)
        << "a report of Western letters is written in Mac Roman as it always was";
}

// A document named in letters beyond the old Western text: the report names it whole, in the file (UTF-8 after its
// byte order mark) and on the clipboard, where a Western name keeps the old form.
TEST_F(QuantityTest, TheReportNamesTheDocumentInAnyLetters)
{
    const int a = AddNode(0, 600, 0), b = AddNode(3, 600, 0);
    ASSERT_GE(Dim(0, {a, b, -3}, 2, "wall \\M"), 0);
    // The path has a folder in other letters as well, so the name is looked for anywhere in the
    // report and not at its start.
    std::strcpy(szCurFileName, "/home/anne/\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/"
                               "\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE \xE4\xBA\x8B\xE5\x8A\xA1\xE6\x89\x80 \xC5\x82.vrxx");
    const std::string name = "\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE \xE4\xBA\x8B\xE5\x8A\xA1\xE6\x89\x80 \xC5\x82.vrxx";  // Бюро 事务所 ł
    const std::string report = Quantitatif_Report(0);
    EXPECT_NE(report.find(name + "\r\r"), std::string::npos) << report;
    EXPECT_NE(report.find("wall \t"), std::string::npos) << report;
    const std::string bytes = Txt_ReportBytes(report);
    // One letter without a place in Mac Roman turns the entire report into UTF-8, with its
    // three-byte mark in front and the text otherwise unchanged.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + report);
    Quantitatif_Export(1, 0, 1);
    const std::optional<std::string> plain = plat::ClipboardGetText();
    ASSERT_TRUE(plain.has_value());
    // On the plain-text clipboard the line ends are line feeds, so the two carriage returns after
    // the name arrive as two line feeds.
    EXPECT_NE(plain->find(name + "\n\n"), std::string::npos) << *plain;
    EXPECT_EQ(plain->find('\r'), std::string::npos);
    // A Western name with a letter beyond ASCII keeps the old form: Mac Roman, its bytes as before.
    std::strcpy(szCurFileName, "/home/anne/caf\xC3\xA9.vrxx");
    // The accented letter is two bytes in UTF-8, C3 A9, and the single byte 8E in Mac Roman. A
    // match at position 0 also shows that no byte order mark was written.
    EXPECT_EQ(Txt_ReportBytes(Quantitatif_Report(0)).rfind("/home/anne/caf\x8E.vrxx\r\r", 0), 0u);
}

// A layer's name as its user reads it, in the report and in its file: Mac Roman byte for byte while every letter of
// the report has one there, else UTF-8 after a byte order mark.
TEST_F(QuantityTest, RowsNameTheLayerAsWritten)
{
    const int a = AddNode(0, 600, 0), b = AddNode(3, 600, 0);
    ASSERT_GE(Dim(0, {a, b, -3}, 2, "wall \\M"), 0);
    // The same layer is renamed in each round and holds one dimension, so row 0 is the row to look
    // at every time.
    for (const LAYERNAMECASE& c : LayerNameCases()) {
        NameLayer(layer, c);
        const std::string report = Quantitatif_Report(0);
        const auto rows = Rows(report, LinearTitle());
        ASSERT_FALSE(rows.empty()) << report;
        EXPECT_EQ(rows[0][0], c.shown);
        std::string western;
        const std::string bytes = Txt_ReportBytes(report);
        // The document's name and the label are Western here, so the layer's name alone decides
        // which form the file takes.
        if (plat::Utf8ToMacRoman(c.shown, western)) {
            EXPECT_NE(bytes.find("\r" + western + "\twall"), std::string::npos) << bytes;
            EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
        } else {
            EXPECT_EQ(bytes, "\xEF\xBB\xBF" + report);
        }
    }
}

// A dimension's label and notes in other letters are reported as written.
TEST_F(QuantityTest, LabelsAndNotesKeepTheirLetters)
{
    const int a = AddNode(0, 600, 0), b = AddNode(3, 600, 0);
    ASSERT_GE(Dim(0, {a, b, -3}, 2, "\u0421\u0442\u0435\u043d\u0430 \u58c1 \\M\\N(\u0437\u0430\u043c\u0435\u0442\u043a\u0430 \u0142)"), 0);
    const std::string report = Quantitatif_Report(0);
    const auto rows = Rows(report, LinearTitle());
    ASSERT_FALSE(rows.empty()) << report;
    // Both codes and the note's brackets leave the label, but the space before \\M stays at its
    // end.
    EXPECT_EQ(rows[0][1], "\u0421\u0442\u0435\u043d\u0430 \u58c1 ");
    // The note is accepted in any cell of the row, so the test does not depend on its column.
    EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "\u0437\u0430\u043c\u0435\u0442\u043a\u0430 \u0142"), rows[0].end());
}

// Prisms of known volumes and faces of known areas: the report gives those numbers, and the volumes it measures
// agree with CGAL's measure of the same closed surfaces.
TEST_F(QuantityTest, KnownVolumesAndAreasComeOutAndAgreeWithCGAL)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
    // The base is given relative to x and y and must run counter-clockwise, because the facets
    // below take their outward direction from that order.
    struct Prism {
        const char* name;
        std::vector<std::array<float, 2>> base;   // counter-clockwise seen from above
        float x, y, height;
        double volume;
    };
    // The area of a regular hexagon of side r is 3 * sqrt(3) / 2 * r * r, here about 3.7412; the
    // prism of height 3 on it holds about 11.2237.
    const double r = 1.2, hexArea = 3 * std::sqrt(3.0) / 2 * r * r;
    std::vector<std::array<float, 2>> hexagon;
    for (int k = 0; k < 6; ++k)
        hexagon.push_back({float(r * std::cos(k * M_PI / 3)), float(r * std::sin(k * M_PI / 3))});
    // The prisms stand ten units apart along x, so none touches another and each closed surface is
    // measured alone.
    const Prism prisms[] = {
        {"box", {{0, 0}, {2, 0}, {2, 3}, {0, 3}}, 10, 0, 4, 24},
        {"flat box", {{0, 0}, {1.5f, 0}, {1.5f, 2.5f}, {0, 2.5f}}, 20, 0, 0.5f, 1.875},
        {"wedge", {{0, 0}, {3, 0}, {0, 4}}, 30, 0, 2.5f, 15},
        {"hexagonal prism", hexagon, 40, 0, 3, hexArea * 3},
    };
    std::vector<double> measured;
    for (const Prism& p : prisms) {
        const int n = int(p.base.size());
        std::vector<int> bottom, top;
        for (const auto& b : p.base)
            bottom.push_back(AddNode(p.x + b[0], p.y + b[1], 0));
        for (const auto& b : p.base)
            top.push_back(AddNode(p.x + b[0], p.y + b[1], p.height));
        Mesh mesh;
        std::vector<Mesh::Vertex_index> v;
        for (int k = 0; k < 2 * n; ++k) {
            // The mesh takes its points from the layer's nodes, so both measures start from the
            // same float coordinates. Vertices 0 to n - 1 are the bottom and n to 2n - 1 the top,
            // the numbering used by the faces below.
            const NODE& node = layer->pNode[k < n ? bottom[size_t(k)] : top[size_t(k - n)]];
            v.push_back(mesh.add_vertex(Kernel::Point_3(node.x, node.y, node.z)));
        }
        // Outward facets, the caps as fans of triangles.
        auto facet = [&](std::vector<int> nodes, std::vector<Mesh::Vertex_index> verts) {
            mesh.add_face(verts);
            if (nodes.size() == 3)
                Facet_Add(layer, 1, 3, 3, uint32_t(nodes[0]), uint32_t(nodes[1]), uint32_t(nodes[2]), 0, nullptr, 0, 0);
            else
                Facet_Add(layer, 1, 3, 4, uint32_t(nodes[0]), uint32_t(nodes[1]), uint32_t(nodes[2]),
                          uint32_t(nodes[3]), nullptr, 0, 0);
        };
        // A base of n corners gives n - 2 triangles in each cap. The bottom fan runs backwards, 0,
        // k + 1, k, so that it faces down; the top fan runs forwards and faces up.
        for (int k = 1; k + 1 < n; ++k) {
            facet({bottom[0], bottom[size_t(k + 1)], bottom[size_t(k)]}, {v[0], v[size_t(k + 1)], v[size_t(k)]});
            facet({top[0], top[size_t(k)], top[size_t(k + 1)]},
                  {v[size_t(n)], v[size_t(n + k)], v[size_t(n + k + 1)]});
        }
        for (int k = 0; k < n; ++k) {
            // The remainder joins the last corner to the first, which closes the ring of sides.
            const int j = (k + 1) % n;
            facet({bottom[size_t(k)], bottom[size_t(j)], top[size_t(j)], top[size_t(k)]},
                  {v[size_t(k)], v[size_t(j)], v[size_t(n + j)], v[size_t(n + k)]});
        }
        // A volume has a meaning only for a closed surface, so this comes before the measure.
        ASSERT_TRUE(CGAL::is_closed(mesh)) << p.name;
        CGAL::Polygon_mesh_processing::triangulate_faces(mesh);   // its measure wants triangles
        const double cgal = CGAL::Polygon_mesh_processing::volume(mesh);
        EXPECT_NEAR(cgal, p.volume, 1e-5) << p.name << ": the fixture itself";
        std::vector<int> list = bottom;
        list.insert(list.end(), top.begin(), top.end());
        std::vector<int32_t> ids(list.begin(), list.end());
        double volume = 0;
        ASSERT_EQ(Object_GetVolumeForDim(layer, ids.data(), int(ids.size()), &volume), 1) << p.name;
        EXPECT_NEAR(volume, cgal, 1e-6) << p.name;
        measured.push_back(volume);
        // As with the box in the earlier test, the last node is repeated and counted, and the two
        // negative entries are added after the count is taken.
        list.push_back(list.back());
        const int count = int(list.size());
        list.push_back(-4);
        list.push_back(-5);
        ASSERT_GE(Dim(7, list, count, (std::string("\\V ") + p.name).c_str(), 4), 0) << p.name;
    }
    // Areas: a hexagon (its area from the closed form) and a roof pitch of 4 by 3 rising 3 (true area 12 * sqrt 2,
    // plan area 12).
    std::vector<int> hex;
    for (const auto& h : hexagon)
        hex.push_back(AddNode(50 + h[0], h[1], 0));
    hex.insert(hex.end(), {-4, -5});
    ASSERT_GE(Dim(7, hex, 6, "\\M hexagon", 4), 0);
    const int r0 = AddNode(60, 0, 0), r1 = AddNode(64, 0, 0), r2 = AddNode(64, 3, 3), r3 = AddNode(60, 3, 3);
    ASSERT_GE(Dim(7, {r0, r1, r2, r3, -4, -5}, 4, "\\M pitch", 4), 0);
    const std::string report = Quantitatif_Report(0);
    const auto rows = Rows(report, AreaTitle());
    // Four volumes and two areas share this table, in the order in which they were made, so row k
    // belongs to prism k.
    ASSERT_EQ(rows.size(), 6u);
    for (size_t k = 0; k < 4; ++k) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.4f", prisms[k].volume);
        ASSERT_GE(rows[k].size(), 9u);
        EXPECT_EQ(rows[k][8], expected) << prisms[k].name;
        // Four decimals can be off by half of the last one, which is 0.00005.
        EXPECT_NEAR(std::atof(rows[k][8].c_str()), measured[k], 5e-5) << prisms[k].name;
    }
    char hexText[32];
    std::snprintf(hexText, sizeof hexText, "%.4f", hexArea);
    // Areas are written with a comma, unlike volumes, so the expected text changes from "3.7412"
    // to "3,7412".
    for (char& c : hexText)
        if (c == '.')
            c = ',';
    // The hexagon lies flat, so its area and plan area are the same. The pitch slopes, and its
    // plan area of exactly 12 loses its zero decimals but keeps the comma.
    const struct {
        size_t row;
        const char* area;
        const char* plan;
    } areas[] = {{4, hexText, hexText}, {5, "16,9706", "12,"}};
    for (const auto& a : areas) {
        ASSERT_GE(rows[a.row].size(), 5u);
        EXPECT_EQ(rows[a.row][3], a.area) << a.row;
        EXPECT_EQ(rows[a.row][4], a.plan) << a.row;
    }
}

}  // namespace
