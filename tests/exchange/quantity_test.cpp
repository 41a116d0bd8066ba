#include <cstring>
#include <string>
#include <vector>

#include "../dimensions/fixture.h"
#include "exchange/quantity.h"
#include "model/facet.h"
#include "model/vector.h"
#include "shell/globals.h"
#include "windowing/clipboard.h"
#include "windowing/strings.h"

namespace {

class QuantityTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        std::strcpy(szCurFileName, "House.vrxx");
    }

    // A dimension made through creation, in the model unit, with the precision and format flags given.
    int Dim(int type, std::initializer_list<int> nodes, int nodeCount, const char* text, int decimals = 2,
            uint32_t flags = 0)
    {
        CDS s;
        Cotation_CDSInit(&s);
        s.iType = type;
        Cotation_CDSFree(&s);
        s.pszText = static_cast<char*>(CloneMemoryBlock(text, int(std::strlen(text) + 1)));
        s.Text.textSlot = 1;
        s.Text.iUnit = iWorldUnitCode;
        s.Text.iDecimals = decimals;
        s.Text.uTextFlags = flags;
        std::vector<CLICKNODE> p = Picks(nodes);
        const int r = Cotation_Add(layer, nodeCount, 0, int(p.size()), p.data(), &s);
        Cotation_CDSFree(&s);
        return r == 1 ? layer->iNbCotation - 1 : -1;
    }

    int AddNode(float x, float y, float z)
    {
        Node_AddLone(layer, x, y, z, 0);
        return layer->iNbNode - 1;
    }

    // The rows of a section, split into cells; the title row and empty lines are left out.
    static std::vector<std::vector<std::string>> Rows(const std::string& report, const std::string& title)
    {
        std::vector<std::vector<std::string>> rows;
        size_t at = report.find(title);
        if (at == std::string::npos)
            return rows;
        at = report.find('\r', at);
        while (at != std::string::npos && at + 1 < report.size()) {
            size_t next = report.find('\r', at + 1);
            std::string line = report.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            if (line.empty()) {
                if (!rows.empty())
                    break;
                at = next;
                continue;
            }
            if (line.find('\n') != std::string::npos)
                break;
            std::vector<std::string> cells;
            size_t from = 0;
            for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
                cells.push_back(line.substr(from, tab - from));
            cells.push_back(line.substr(from));
            rows.push_back(cells);
            at = next;
        }
        return rows;
    }

    static std::string LinearTitle() { return std::string(LS(29)) + "\t" + LS(660) + "\t" + LS(661) + "\t" + LS(662); }
    static std::string AreaTitle() { return std::string(LS(29)) + "\t" + LS(660) + "\t" + LS(661) + "\t" + LS(665); }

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
    Vector_Add(layer, a, b, 0, nullptr, 0, 0);
    ASSERT_GE(Dim(0, {a, b, c, -3}, 3, "\\M"), 0);
    const auto rows = Rows(Quantitatif_Report(0), LinearTitle());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_GE(rows[0].size(), 6u);
    EXPECT_EQ(rows[0][3], "") << "a chain has no single length";
    EXPECT_EQ(rows[0][4].substr(0, 2), "5,");
    EXPECT_EQ(rows[0][5].substr(0, 2), "2,");
}

TEST_F(QuantityTest, ValuesKeepNonZeroDecimalsAndDropZeroOnesWithTheirPointOnlyWhenAsked)
{
    const int a = AddNode(0, 300, 0), b = AddNode(2.5f, 300, 0), c = AddNode(2, 310, 0);
    const int single = Dim(0, {a, b, -3}, 2, "\\M", 2);
    const int whole = Dim(1, {a, AddNode(0, 302, 0), -3}, 2, "\\M", 2);
    const int noPoint = Dim(1, {c, AddNode(2, 312, 0), -3}, 2, "\\M", 2, 0x1000);
    ASSERT_GE(single, 0);
    char text[64];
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
    const int doubled = Dim(7, {p0, p1, p2, p3, -4, -5}, 4, "\\M \\(*2)");
    const int added = Dim(7, {p0, p1, p2, p3, -4, -5}, 4, "\\M \\(+1)");
    const int line = Dim(0, {p0, p1, -3}, 2, "\\M \\(+1) \\H(2.5)");
    ASSERT_GE(doubled, 0);
    ASSERT_GE(added, 0);
    ASSERT_GE(line, 0);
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
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_GE(rows[0].size(), 8u);
    EXPECT_EQ(rows[0][3], "4,");
    EXPECT_EQ(rows[0][6], "2,50");
    EXPECT_EQ(rows[0][7], "10,");
}

TEST_F(QuantityTest, VolumesAreWrittenWithTheirPointAndUnknownOnesAsQuestionMarks)
{
    // A closed 2 x 3 x 4 box, outward facets: its volume is 24.
    int n[8];
    for (int k = 0; k < 8; ++k)
        n[k] = AddNode((k & 1) ? 2.f : 0.f, 500 + ((k & 2) ? 3.f : 0.f), (k & 4) ? 4.f : 0.f);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        Facet_Add(layer, 1, 3, 4, uint32_t(n[f[0]]), uint32_t(n[f[1]]), uint32_t(n[f[2]]), uint32_t(n[f[3]]), nullptr,
                  0, 0);
    ASSERT_GE(Dim(7, {n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[7], -4, -5}, 9, "\\V \\N(north wing)"), 0);
    // The same measure of an open shape (no facets) cannot be made.
    const int q0 = AddNode(0, 700, 0), q1 = AddNode(1, 700, 0), q2 = AddNode(1, 701, 0), q3 = AddNode(0, 701, 0);
    ASSERT_GE(Dim(7, {q0, q1, q2, q3, q3, -4, -5}, 5, "\\V open"), 0);
    const std::string report = Quantitatif_Report(0);
    const auto rows = Rows(report, AreaTitle());
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GE(rows[0].size(), 10u);
    EXPECT_EQ(rows[0][2], std::string(szWorldUnit[iWorldUnitCode], strnlen(szWorldUnit[iWorldUnitCode], 10)) + "3");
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
    const struct {
        const char* text;
        const char* label;
    } cases[] = {{"Wall \\M \\U", "Wall  "},        {"Room\\H(2.5)\\N(note) A", "Room A"},
                 {"x\\Ryz", "xz"},                  {"a\\[hidden]b", "ab"},
                 {"\\Qkept", "Qkept"},               {"two\rlines\n", "twolines"},
                 {"open \\H(no end", "open (no end"}, {"", ""}};
    for (const auto& c : cases) {
        CDS s{};
        s.pszText = const_cast<char*>(c.text);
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
    Cotation_AddToSelection(layer, second, true, false);
    const std::string selected = Quantitatif_Report(1);
    EXPECT_EQ(selected.find("first"), std::string::npos);
    EXPECT_NE(selected.find("second"), std::string::npos);
    const std::string all = Quantitatif_Report(0);
    EXPECT_NE(all.find("first"), std::string::npos);
    EXPECT_EQ(all.rfind("House.vrxx\r\r", 0), 0u);
    (void)first;
    Quantitatif_Export(1, 1, 1);
    const auto clip = Clipboard_GetFlavor(kScrapFlavorText);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(std::string(clip->begin(), clip->end()), selected);
}

}  // namespace
