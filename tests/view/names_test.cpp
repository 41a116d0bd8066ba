#include "fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/heap.h"
#include "model/object.h"
#include "panels/notebook.h"
#include "platform/text.h"
#include "view/names.h"
#include "view/planes.h"

class NamesTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        mark = NoteBook_Text().size();
    }
    std::string Notebook() const { return NoteBook_Text().substr(mark); }
    static LAYER* Named(int num, const char* name)
    {
        LAYER* l = LAY_Create(num, 0, 0);
        std::snprintf(l->szName, 40, "%s", name);
        return l;
    }
    static void AddObject(LAYER* l, const char* name)
    {
        int node = Node_AddLone(l, float(l->iNbNode), 0, 0, 0);
        int32_t* list = nullptr;
        AllocPtr2_(&list, 0, 4);
        list[0] = node;
        Object_Add(l, name, list, 1, 0, 1, 0, 1);
    }
    size_t mark = 0;
};

TEST_F(NamesTest, CleaningNames)
{
    struct Case {
        const char* in;
        const char* out;
        int changed;
    } cases[] = {
        {" a/b ", "a b", 1},
        {" // ", "", 1},
        {"a\tb", "a b", 1},
        {"Plain name", "Plain name", 0},
        {"x*y?z|w", "x y z w", 1},
        {"caf\xe9", "caf\xe9", 0},   // codes above 127 are kept
        {"c\xcfur", "c ur", 1},      // an older name's Mac Roman "oe" is reserved
        // A name written now is UTF-8: its letters are kept whole ("\xCF" starts Greek letters there), the
        // letter the old reserved byte stood for is still cleaned, and the cut falls between two letters.
        {"\u0421\u0442\u0435\u043d\u044b \u03c0/\u58c1", "\u0421\u0442\u0435\u043d\u044b \u03c0 \u58c1", 1},
        {"c\u0153ur", "c ur", 1},
        {"xx\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142",
         "xx\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142", 0},
        {"\xcf\x80/2 \xd0\xa1", "\xcf\x80 2 \xd0\xa1", 1},  // "π/2 С" as written: 0xCF leads the letter π
    };
    for (const Case& c : cases) {
        char out[40];
        EXPECT_EQ(Model_FiltreSz(c.in, out), c.changed) << c.in;
        EXPECT_STREQ(out, c.out);
    }
    char same[40] = "  in place  ";
    Model_FiltreSz(same, same);
    EXPECT_STREQ(same, "in place");
}

TEST_F(NamesTest, RepeatedLayerNames)
{
    Named(1, "Walls");
    LAYER* b = Named(2, "Walls");
    LAYER* c = Named(3, "Walls");
    LAYER* d = Named(4, "walls");
    LAYER* e = Named(5, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl");   // 38 characters
    LAYER* f = Named(6, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl");
    Model_ConformToAC(0, 1, 1);
    EXPECT_STREQ(b->szName, "Walls_000");
    EXPECT_STREQ(c->szName, "Walls_001");
    EXPECT_STREQ(d->szName, "walls");
    EXPECT_STREQ(e->szName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl");
    EXPECT_STREQ(f->szName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi_002");
    EXPECT_NE(Notebook().find("Synonymous Layer : 001 - Walls (Corrected in Layer : 002 - Walls_000))"),
              std::string::npos)
        << Notebook();
    EXPECT_NE(Notebook().find("Synonymous Layer : 001 - Walls (Corrected in Layer : 003 - Walls_001))"),
              std::string::npos);
}

// Layer names compared as the user reads them: an older document's Mac Roman name and the same name as written are
// one; a repeat written in any letters keeps them, cut between two letters, and is reported as written.
TEST_F(NamesTest, RepeatedLayerNamesAsRead)
{
    std::string ideographs;
    for (int k = 0; k < 13; ++k) ideographs += "\u58c1";  // 39 bytes: the whole field
    const std::string walls = "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142";
    struct Case {
        const char* first;
        std::string repeat, renamed;
    } cases[] = {
        {"Caf\x8E", "Caf\u00e9", "Caf\u00e9_000"},
        {nullptr, walls, walls + "_001"},
        {nullptr, ideographs, ideographs.substr(0, 33) + "_002"},  // 11 letters fit the 35 bytes kept
        {"\xcf\x80/2", "\xcf\x80/2", "\xcf\x80 2_003"},           // cleaned after the rename, its letter kept
    };
    int number = 1;
    std::vector<LAYER*> repeats;
    for (const Case& c : cases) {
        Named(number++, c.first ? c.first : c.repeat.c_str());
        repeats.push_back(Named(number++, c.repeat.c_str()));
    }
    Model_ConformToAC(0, 1, 1);
    const NBTEXT* pane = NoteBook_Pane(NoteBook_ActivePane());
    ASSERT_NE(pane, nullptr);
    const std::string shown = plat::PathBytesFromUtf16(pane->text);
    for (size_t k = 0; k < repeats.size(); ++k) {
        EXPECT_EQ(LAY_NameUtf8(repeats[k]), cases[k].renamed);
        const std::string corrected = "(Corrected in Layer : 00" + std::to_string(2 * k + 2) + " - " + cases[k].renamed;
        if (k < 3) {
            EXPECT_NE(shown.find(corrected + "))"), std::string::npos) << shown;
        }
    }
    EXPECT_NE(shown.find("Synonymous Layer : 003 - " + walls + " (Corrected"), std::string::npos) << shown;
}

TEST_F(NamesTest, RepeatedPlaneNames)
{
    Plan_Dispose();
    AllocPtr2_(&pPlan, 0, 3 * int(sizeof(PLAN)));
    iNbPlan = 3;
    for (int k = 0; k < 3; ++k)
        std::strcpy(pPlan[k].szName, k == 0 ? " A" : "A");
    std::strcpy(pPlan[0].szName, "A");
    Model_ConformToAC(0, 1, 1);
    EXPECT_STREQ(pPlan[0].szName, "A");
    EXPECT_STREQ(pPlan[1].szName, "A_000");
    EXPECT_STREQ(pPlan[2].szName, "A_001");
    EXPECT_NE(Notebook().find("Synonymous UCS A (Corrected in UCS A_001)"), std::string::npos);
    Plan_Dispose();
    Plan_Init();
}

TEST_F(NamesTest, RepeatedObjectNames)
{
    LAYER* one = Named(1, "One");
    LAYER* two = Named(2, "Two");
    AddObject(one, "Box");
    AddObject(one, "Box");
    AddObject(one, "Box_000");
    AddObject(two, "box");
    Model_ConformToAC(1, 1, 1);
    EXPECT_STREQ(one->pObject[0].szName, "Box");
    EXPECT_STREQ(one->pObject[1].szName, "Box_000");
    EXPECT_STREQ(one->pObject[2].szName, "Box_000");   // compared by its length before the rename
    EXPECT_STREQ(two->pObject[0].szName, "box_001");
    EXPECT_NE(Notebook().find("Checking 4 Objects in 2 Layers"), std::string::npos);
    EXPECT_NE(Notebook().find("(Corrected in Layer 2 - Two)"), std::string::npos);
    EXPECT_NE(Notebook().find("Storing back names"), std::string::npos);
}

TEST_F(NamesTest, CurrentLayerWithoutObjects)
{
    LAYER* l = Named(1, "Empty");
    AddObject(Named(2, "Full"), "Thing");
    pLayerCur = l;
    Model_ConformToAC(0, 1, 3);
    EXPECT_NE(Notebook().find("Checking 0 Objects in 1 Layers"), std::string::npos);
    EXPECT_EQ(Notebook().find("Checking synonyms"), std::string::npos);
}
