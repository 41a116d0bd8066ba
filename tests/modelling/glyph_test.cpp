// Text to outlines: "Bâtiment 8" in DejaVu Sans turned into contours and facets whose total area matches the
// font's own outlines, holes left open; the objects made for the letters O, I and i; the curve modes; a space;
// the options dialog and the options' stored form.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "model/facet.h"
#include "model/object.h"
#include "modelling/glyph.h"
#include "panels/grid.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

class Glyphs : public ModellingTest {
protected:
    void SetUp() override
    {
        ModellingTest::SetUp();
        iLastShow = 1;
        flThirdCote[0] = 0;
        GLYPH_CreateConvertor();
    }
    bool vectorise(const char* macRoman, const GLYPHVECTORIZER& o = GLYPHVECTORIZER{})
    {
        return GLYPH_ConvertStringTo3D(macRoman, layer, "DejaVu Sans", 100 << 16, 0, 0, o);
    }
    int objectsNamed(const char* prefix) const
    {
        int n = 0;
        for (int i = 0; i < layer->iNbObject; ++i)
            n += std::strncmp(layer->pObject[i].szName, prefix, std::strlen(prefix)) == 0 ? 1 : 0;
        return n;
    }
    double facetArea() const
    {
        double total = 0;
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const FACET* facet = &layer->pFacet[f];
            const uint32_t* w = FACET_NodeWords(facet);
            const int n = FACET_NodeCount(facet);
            double a = 0;
            for (int k = 0; k < n; ++k) {
                const NODE& p = layer->pNode[w[k] & NODEWORD_INDEX];
                const NODE& q = layer->pNode[w[(k + 1) % n] & NODEWORD_INDEX];
                a += double(p.x) * q.y - double(q.x) * p.y;
            }
            total += std::fabs(a) / 2;
        }
        return total;
    }
};

// The area the font's outlines enclose, their curves followed in fine steps (nonzero winding: the contours of a
// glyph's holes run the other way, so the signed areas add up to the inked area).
double fontArea(const std::u16string& text)
{
    std::vector<plat::GlyphOutline> glyphs;
    EXPECT_TRUE(plat::TextGlyphOutlines(text, "DejaVu Sans", 100, &glyphs));
    double total = 0;
    for (const plat::GlyphOutline& g : glyphs) {
        double a = 0;
        plat::PointF at{0, 0}, start{0, 0};
        auto edge = [&](plat::PointF to) {
            a += at.x * to.y - to.x * at.y;
            at = to;
        };
        for (const plat::OutlineElement& e : g.elements) {
            if (e.step == plat::OutlineStep::Move) {
                at = start = e.to;
            } else if (e.step == plat::OutlineStep::Line) {
                edge(e.to);
            } else if (e.step == plat::OutlineStep::Quad) {
                const plat::PointF p0 = at;
                for (int k = 1; k <= 64; ++k) {
                    const double t = k / 64.0, u = 1 - t;
                    edge({u * u * p0.x + 2 * u * t * e.control.x + t * t * e.to.x,
                          u * u * p0.y + 2 * u * t * e.control.y + t * t * e.to.y});
                }
            } else {
                edge(start);
            }
        }
        total += std::fabs(a) / 2;
    }
    return total;
}

TEST_F(Glyphs, FacetsCoverTheLettersAndLeaveTheirHoles)
{
    const std::string text = "B\x89timent 8";  // "Bâtiment 8" in Mac Roman
    ASSERT_TRUE(vectorise(text.c_str()));
    std::u16string unicode;
    for (char c : text)
        unicode.push_back(char16_t(plat::MacRomanToUnicode(uint8_t(c))));
    const double expected = fontArea(unicode);
    ASSERT_GT(expected, 1000);
    EXPECT_NEAR(facetArea(), expected, expected * 0.005);
    // B, â and 8 have holes: their contours make glyph objects; the others one path each, i two (its dot).
    EXPECT_EQ(objectsNamed("Glyph-B"), 1);
    EXPECT_EQ(objectsNamed("Glyph-8"), 1);
    EXPECT_EQ(objectsNamed("Path-8"), 3);
    EXPECT_EQ(objectsNamed("Path-i"), 2);
    EXPECT_EQ(objectsNamed("Path-t"), 2) << "two letters t";
    EXPECT_EQ(objectsNamed("Glyph-t"), 0);
    for (int i = 0; i < layer->iNbNode; ++i)
        ASSERT_EQ(layer->pNode[i].z, 0.0f) << "in the plane of the view";
}

// O: an outer and an inner path and one glyph object, filled as a ring; I: one path and no glyph object; a space
// adds nothing; without facets only the contours are made.
TEST_F(Glyphs, ObjectsOfSingleLetters)
{
    ASSERT_TRUE(vectorise("O"));
    EXPECT_EQ(objectsNamed("Path-O"), 2);
    EXPECT_EQ(objectsNamed("Glyph-O"), 1);
    EXPECT_NEAR(facetArea(), fontArea(u"O"), fontArea(u"O") * 0.005);
    fresh();
    ASSERT_TRUE(vectorise("I"));
    EXPECT_EQ(objectsNamed("Path-I"), 1);
    EXPECT_EQ(objectsNamed("Glyph-I"), 0);
    EXPECT_EQ(layer->iNbNode, 4) << "the facets' nodes merged into the four corners";
    EXPECT_EQ(layer->iNbFacet, 2);
    fresh();
    ASSERT_TRUE(vectorise(" "));
    EXPECT_EQ(layer->iNbNode, 0);
    EXPECT_EQ(layer->iNbObject, 0);
    GLYPHVECTORIZER bare;
    bare.bFacets = 0;
    ASSERT_TRUE(vectorise("I", bare));
    EXPECT_EQ(layer->iNbFacet, 0);
    EXPECT_EQ(layer->iNbNode, 4);
    EXPECT_EQ(layer->iNbVector, 4);
}

// Each curve gives five points in mode 1, three in mode 2 and its control and end points in mode 3.
TEST_F(Glyphs, CurveModes)
{
    std::vector<plat::GlyphOutline> glyphs;
    ASSERT_TRUE(plat::TextGlyphOutlines(u"o", "DejaVu Sans", 100, &glyphs));
    int quads = 0, lines = 0;
    for (const plat::OutlineElement& e : glyphs[0].elements) {
        quads += e.step == plat::OutlineStep::Quad ? 1 : 0;
        lines += e.step == plat::OutlineStep::Line ? 1 : 0;
    }
    ASSERT_GT(quads, 4);
    const int contours = 2;  // each closes on its first point, which the optimisation merges away
    for (auto [mode, points] : {std::pair{1, 5}, std::pair{2, 3}, std::pair{3, 2}}) {
        fresh();
        GLYPHVECTORIZER o;
        o.bFacets = 0, o.iCurveMode = mode, o.iPointsPerCurve = mode == 1 ? 5 : 3;
        ASSERT_TRUE(vectorise("o", o));
        EXPECT_EQ(layer->iNbNode, quads * points + lines + contours - contours) << "mode " << mode;
    }
}

TEST_F(Glyphs, OptionsDialogAndStoredForm)
{
    GLYPHVECTORIZER o;
    SetModalDialogResponder([](HWND d) {
        Button_SetCheckCtl(GrabCRef(d, plat::FourCC("GFct"), 0), 0);
        UTIL_SetValueCtrl(GrabCRef(d, plat::FourCC("GFin"), 0), 2);
        plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
    });
    EXPECT_EQ(GLYPH_VectorizeOptions(&o), 1);
    EXPECT_EQ(o.bFacets, 0);
    EXPECT_EQ(o.iCurveMode, 2);
    EXPECT_EQ(o.iPointsPerCurve, 3);
    SetModalDialogResponder([](HWND d) {
        UTIL_SetValueCtrl(GrabCRef(d, plat::FourCC("GFin"), 0), 1);
        plat::PressControl(GrabCRef(d, plat::FourCC("Canc"), 0));
    });
    EXPECT_EQ(GLYPH_VectorizeOptions(&o), 2);
    EXPECT_EQ(o.iCurveMode, 2) << "a cancelled dialog stores nothing";

    uint8_t stored[kGlyphVectorizerStoredSize];
    GLYPH_Store(o, stored);
    EXPECT_EQ(stored[11], 2);
    GLYPHVECTORIZER back;
    ASSERT_TRUE(GLYPH_Load(&back, stored, kGlyphVectorizerStoredSize));
    EXPECT_EQ(back.iCurveMode, 2);
    EXPECT_EQ(back.bFacets, 0);
    stored[15] = 0;  // no points per curve: refused, the options kept
    EXPECT_FALSE(GLYPH_Load(&back, stored, kGlyphVectorizerStoredSize));
    EXPECT_FALSE(GLYPH_Load(&back, stored, 23));
    EXPECT_EQ(back.iPointsPerCurve, 3);
}

}  // namespace
