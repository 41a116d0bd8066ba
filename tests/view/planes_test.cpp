/*
 * Checks the plane and projection lists, which live in globals that outlast a test: their
 * defaults, loading, deletion, stored byte order, shifts of origin and unit, and building a plane
 * from nodes. Each test starts with both lists disposed and fills what it needs through the init
 * calls or the helper that builds named planes. Teardown then puts the default lists back.
 */
#include "fixture.h"

#include <cstring>

#include "documents/povrecords.h"
#include "model/heap.h"
#include "platform/system.h"
#include "view/planes.h"
#include "windowing/strings.h"

class PlanesTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        Plan_Dispose();
        Proj_Dispose();
    }
    void TearDown() override
    {
        // Later tests take the default lists.
        Plan_Dispose();
        Proj_Dispose();
        Plan_Init();
        Proj_Init();
        ViewTest::TearDown();
    }
    // Replaces the list with one plane per name, marking plane k with axis1.x = k. It does not
    // assign iNumCurPlan, so a test that depends on the current plane sets it afterwards.
    static void Planes(std::initializer_list<const char*> names)
    {
        Plan_Dispose();
        AllocPtr2_(&pPlan, 0, int(names.size() * sizeof(PLAN)));
        int k = 0;
        for (const char* n : names) {
            pPlan[k].iSize = 80;
            std::snprintf(pPlan[k].szName, 40, "%s", n);
            pPlan[k].axis1 = {float(k), 0, 0};
            ++k;
        }
        iNbPlan = k;
    }
};

TEST_F(PlanesTest, DefaultsOfEmptyLists)
{
    ASSERT_EQ(Plan_Init(), 1);
    ASSERT_EQ(Proj_Init(), 1);
    ASSERT_EQ(iNbPlan, 1);
    EXPECT_STREQ(pPlan[0].szName, LS(619));
    EXPECT_EQ(pPlan[0].iSize, 80);
    EXPECT_FLOAT_EQ(pPlan[0].axis1.x, 100);
    EXPECT_FLOAT_EQ(pPlan[0].axis2.y, 100);
    ASSERT_EQ(iNbProj, 1);
    EXPECT_STREQ(pProj[0].szName, LS(620));
    EXPECT_FLOAT_EQ(pProj[0].pts[0].z, 10);
    EXPECT_FLOAT_EQ(pProj[0].pts[4].z, 1);
}

TEST_F(PlanesTest, ALoadedListKeepsTheNameOfItsFirstPlane)
{
    Planes({"P", "Q", "R"});
    iNumCurPlan = 0;
    // Plan_Init on a filled list succeeds without putting its default plane over the first entry.
    ASSERT_EQ(Plan_Init(), 1);
    ASSERT_EQ(iNbPlan, 3);
    EXPECT_STREQ(pPlan[0].szName, "P");
    EXPECT_STREQ(pPlan[2].szName, "R");
}

TEST_F(PlanesTest, DeletingTheCurrentPlane)
{
    Planes({"A"});
    const int beeps = plat::BeepCount();
    // The only plane cannot be deleted: the call returns 0, and the refusal adds two beeps.
    EXPECT_EQ(Plan_Del(), 0);
    EXPECT_EQ(iNbPlan, 1);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);

    Planes({"A", "B", "C", "D"});
    iNumCurPlan = 2;
    EXPECT_EQ(Plan_Del(), 1);
    ASSERT_EQ(iNbPlan, 3);
    EXPECT_STREQ(pPlan[0].szName, "A");
    EXPECT_STREQ(pPlan[1].szName, "B");
    EXPECT_STREQ(pPlan[2].szName, "D");
    // D has moved into slot 2, yet the current plane goes back to the first.
    EXPECT_EQ(iNumCurPlan, 0);
}

TEST_F(PlanesTest, RecordsRoundTripThroughTheStoredForm)
{
    Plan_Init();
    Proj_Init();
    PLAN plane = pPlan[0];
    plane.origin = {1.5f, -2, 3};
    PLAN stored = plane;
    Plan_ConvertEndian(&stored, 1);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&stored);
    // The size is stored big-endian, so 80 sits in the fourth byte; the name after it is plain
    // bytes and stays unswapped.
    EXPECT_EQ(b[3], 80);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(std::memcmp(b + 4, plane.szName, 40), 0);
    EXPECT_EQ(b[44], 0x3f);  // 1.5f big-endian: 3f c0 00 00
    EXPECT_EQ(b[45], 0xc0);
    // Swapping is its own inverse, so the same call restores the record.
    Plan_ConvertEndian(&stored, 1);
    EXPECT_EQ(std::memcmp(&stored, &plane, sizeof plane), 0);

    PROJ proj = pProj[0];
    PROJ storedProj = proj;
    Proj_ConvertEndian(&storedProj, 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&storedProj)[3], 104);
    Proj_ConvertEndian(&storedProj, 1);
    EXPECT_EQ(std::memcmp(&storedProj, &proj, sizeof proj), 0);
}

TEST_F(PlanesTest, ConversionsOfOriginAndUnit)
{
    Plan_Init();
    Plan_ConvertToNewOrigin(&pPlan[0], 10, 0, 0);
    // The new origin is subtracted from all three points, the axis ends included: 100 - 10 = 90
    // and 0 - 10 = -10.
    EXPECT_FLOAT_EQ(pPlan[0].origin.x, -10);
    EXPECT_FLOAT_EQ(pPlan[0].axis1.x, 90);
    EXPECT_FLOAT_EQ(pPlan[0].axis2.x, -10);
    EXPECT_FLOAT_EQ(pPlan[0].axis2.y, 100);
    Plan_ConvertToModelUnit(&pPlan[0], 0.5f);
    EXPECT_FLOAT_EQ(pPlan[0].axis1.x, 45);
    Proj_Init();
    Proj_ConvertToModelUnit(&pProj[0], 2);
    EXPECT_FLOAT_EQ(pProj[0].pts[2].z, 20);
}

TEST_F(PlanesTest, PlaneFromNodes)
{
    auto node = [](float x, float y, float z) {
        NODE n{};
        n.x = x, n.y = y, n.z = z;
        return n;
    };
    NODE a[] = {node(0, 0, 0), node(1, 0, 0), node(2, 0, 0), node(0, 1, 0)};
    PLAN p{};
    // Node 2 is colinear with nodes 0 and 1, so axis2 has to come from node 3.
    Plan_MakePlaneFromNodeList(a, 4, &p);
    EXPECT_FLOAT_EQ(p.axis1.x, 1);
    EXPECT_FLOAT_EQ(p.axis2.y, 1);
    EXPECT_FLOAT_EQ(p.axis2.x, 0);
    NODE b[] = {node(5, 5, 5), node(6, 5, 5), node(5, 6, 5), node(7, 5, 5)};
    Plan_MakePlaneFromNodeList(b, 4, &p);
    EXPECT_FLOAT_EQ(p.origin.x, 5);
    EXPECT_FLOAT_EQ(p.axis2.x, 0);   // the colinear last node is passed over
    // The axis is relative to the origin: (5, 6, 5) - (5, 5, 5) = (0, 1, 0).
    EXPECT_FLOAT_EQ(p.axis2.y, 1);
}
