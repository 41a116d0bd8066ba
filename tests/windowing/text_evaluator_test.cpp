/*
 * Checks how Imperial_Evaluate turns a typed text into a number: arithmetic, lengths with unit
 * suffixes, feet and inches, and assignments to named variables. The parameterised rows each start
 * from an empty variable table, while several single tests run more than one text against the same
 * table, so a later text sees what an earlier one stored. The return code is 0 for failure, 1 for
 * success and 2 for success that also added a variable. Pointer and count go in by address because
 * an assignment can grow the table; tests that store variables end by resizing it to 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/metrics.h"
#include "shell/variables.h"
#include "windowing/evaluator.h"

namespace {

struct Case {
    const char* text;
    // The unit the result is expressed in: 5'6" gives 66 in an inch model and 5.5 in a foot model.
    int unitCode;
    // Decides how a bare number is read. In a foot model, 1 stays 1 with metric entry on, while 12
    // gives 1 with it off because the number is taken as inches.
    int metric;
    int result;  // 0 failure, 1 success
    double value;
};

class EvaluatorTable : public ::testing::TestWithParam<Case> {};

TEST_P(EvaluatorTable, Evaluates) {
    const Case& c = GetParam();
    VARIABLE* table = nullptr;
    int32_t count = 0;
    double value = -1;
    int r = Imperial_Evaluate(c.text, &table, &count, &value, c.unitCode, uint8_t(c.metric));
    EXPECT_EQ(r, c.result) << c.text;
    if (c.result) {
        // The tolerance is absolute near zero and relative for large values: about 1e-5 for 0.025
        // and about 0.01 for 1000. That leaves room for rounded expectations such as 1.41421.
        EXPECT_NEAR(value, c.value, 1e-5 * (1 + std::abs(c.value))) << c.text;
    }
    Variable_Resize(&table, &count, 0);
}

// Powers group from the right, 2**(3**2) = 512, while minus and division group from the left,
// (10-4)-3 = 3. SIN takes degrees but atan returns radians. INT cuts toward zero, and ROUND(-2.7)
// is -2, which fits adding 0.5 and then cutting: -2.2 becomes -2. A sign before a power fails
// instead of choosing between 4 and -4. A comma works as a decimal point, and a space may group
// digits.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, EvaluatorTable,
    ::testing::Values(Case{"2+3*4", kUnitMetre, 1, 1, 14}, Case{"2**3**2", kUnitMetre, 1, 1, 512},
                      Case{"(2+3)*4", kUnitMetre, 1, 1, 20}, Case{"-2**2", kUnitMetre, 1, 0, 0},
                      Case{"10-4-3", kUnitMetre, 1, 1, 3}, Case{"12/4/3", kUnitMetre, 1, 1, 1},
                      Case{"SIN(30)", kUnitMetre, 1, 1, 0.5}, Case{"atan(1)", kUnitMetre, 1, 1, 0.785398},
                      Case{"sqrt (2)", kUnitMetre, 1, 1, 1.41421}, Case{"sqr(3)", kUnitMetre, 1, 1, 9},
                      Case{"INT(-2.7)", kUnitMetre, 1, 1, -2}, Case{"ROUND(2.5)", kUnitMetre, 1, 1, 3},
                      Case{"ROUND(-2.7)", kUnitMetre, 1, 1, -2}, Case{"sqrt(-1)", kUnitMetre, 1, 0, 0},
                      Case{"5/0", kUnitMetre, 1, 0, 0}, Case{"2cx", kUnitMetre, 1, 0, 0},
                      Case{"   ", kUnitMetre, 1, 0, 0}, Case{"", kUnitMetre, 1, 0, 0},
                      Case{"2)", kUnitMetre, 1, 0, 0}, Case{"(2", kUnitMetre, 1, 0, 0},
                      Case{"--2", kUnitMetre, 1, 0, 0}, Case{"1,5*2", kUnitMetre, 1, 1, 3},
                      Case{"1e5", kUnitMetre, 1, 1, 100000}, Case{"1e+5", kUnitMetre, 1, 1, 100000},
                      Case{"1e05", kUnitMetre, 1, 1, 100000}, Case{"2.5e-1", kUnitMetre, 1, 1, 0.25},
                      Case{"1e+", kUnitMetre, 1, 0, 0}, Case{"1 000", kUnitMetre, 1, 1, 1000},
                      Case{"\xB6", kUnitMetre, 1, 1, 3.1415927}));

// Metric mode in a metre model: a plain number is in metres, suffixes and feet/inch forms convert.
INSTANTIATE_TEST_SUITE_P(
    MetricMetre, EvaluatorTable,
    ::testing::Values(Case{"250cm", kUnitMetre, 1, 1, 2.5}, Case{"1.5 km", kUnitMetre, 1, 1, 1500},
                      Case{"25mm", kUnitMetre, 1, 1, 0.025}, Case{"12", kUnitMetre, 1, 1, 12},
                      Case{"3dm", kUnitMetre, 1, 1, 0.3}, Case{"2dam", kUnitMetre, 1, 1, 20},
                      Case{"1hm", kUnitMetre, 1, 1, 100}, Case{"2 m + 50 cm", kUnitMetre, 1, 1, 2.5},
                      Case{"2'", kUnitMetre, 1, 1, 0.6096}, Case{"(2+3)cm", kUnitMetre, 1, 1, 0.05},
                      Case{"(2cm+3)m", kUnitMetre, 1, 0, 0}, Case{"2h", kUnitMetre, 1, 0, 0},
                      Case{"250cm", kUnitCentimetre, 1, 1, 250}, Case{"1m", kUnitMillimetre, 1, 1, 1000}));

// Imperial entry: the model unit code is mapped to its own length (7 inch, 8 foot, 12 yard, 13 mile).
INSTANTIATE_TEST_SUITE_P(
    Imperial, EvaluatorTable,
    ::testing::Values(Case{"5'6\"", kUnitInch, 0, 1, 66}, Case{"3/4\"", kUnitInch, 0, 1, 0.75},
                      Case{"5\" 3/4\"", kUnitInch, 0, 1, 5.75}, Case{"3/4", kUnitInch, 0, 1, 0.75},
                      Case{"1 000", kUnitInch, 0, 1, 1000}, Case{"12", kUnitInch, 0, 1, 12},
                      Case{"3/0\"", kUnitInch, 0, 0, 0}, Case{"5 1/2\"", kUnitInch, 0, 1, 5.5},
                      Case{"5 1/2", kUnitInch, 0, 1, 5.5}, Case{"5' 6 1/2\"", kUnitInch, 0, 1, 66.5},
                      Case{"5'6", kUnitInch, 0, 1, 66}, Case{"2'", kUnitInch, 0, 1, 24},
                      Case{"1 000/2", kUnitInch, 0, 1, 500}, Case{"5\" 3", kUnitInch, 0, 0, 0},
                      Case{"2.54cm", kUnitInch, 0, 1, 1}, Case{"5'6\"", kUnitFoot, 0, 1, 5.5},
                      Case{"6\"", kUnitFoot, 0, 1, 0.5}, Case{"12", kUnitFoot, 0, 1, 1},
                      Case{"1\"", kUnitMetre, 0, 1, 0.0254}, Case{"3'", kUnitYard, 0, 1, 1},
                      Case{"12\"", kUnitFoot, 1, 1, 1}, Case{"1", kUnitFoot, 1, 1, 1},
                      Case{"36\"", kUnitYard, 1, 1, 1}));

TEST(Evaluator, AssignmentCreatesAVariableAndIsUsableByName) {
    VARIABLE* table = nullptr;
    int32_t count = 0;
    double v;
    EXPECT_EQ(Imperial_Evaluate("width = 3", &table, &count, &v, kUnitMetre, 1), 2);
    // Stops the test here if nothing was added, since the next lines read table[0].
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(table[0].name, "width");
    EXPECT_EQ(table[0].size, 52);
    EXPECT_EQ(table[0].keep, 0);
    // Lookup ignores case, so WIDTH finds the entry stored as width, and 3*2 gives 6.
    EXPECT_EQ(Imperial_Evaluate("WIDTH*2", &table, &count, &v, kUnitMetre, 1), 1);
    EXPECT_DOUBLE_EQ(v, 6);
    // Assigning an existing name changes it without creating one.
    EXPECT_EQ(Imperial_Evaluate("Width = 4", &table, &count, &v, kUnitMetre, 1), 1);
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(table[0].value, 4);
    // A name that is not in the table fails.
    EXPECT_EQ(Imperial_Evaluate("height*2", &table, &count, &v, kUnitMetre, 1), 0);
    Variable_Resize(&table, &count, 0);
}

TEST(Evaluator, ANewNameHoldsOneFromItsAssignmentOn) {
    VARIABLE* table = nullptr;
    int32_t count = 0;
    double v;
    // The new name already counts as 1 while its own right side is evaluated, so the result is 1 +
    // 1 = 2. The second text finds the existing entry and gives 2 + 1 = 3, with return code 1.
    EXPECT_EQ(Imperial_Evaluate("n = n + 1", &table, &count, &v, kUnitMetre, 1), 2);
    EXPECT_DOUBLE_EQ(v, 2);
    ASSERT_EQ(count, 1);
    EXPECT_FLOAT_EQ(table[0].value, 2);
    EXPECT_EQ(Imperial_Evaluate("N = n + 1", &table, &count, &v, kUnitMetre, 1), 1);
    EXPECT_FLOAT_EQ(table[0].value, 3);
    Variable_Resize(&table, &count, 0);
}

TEST(Evaluator, AnOverflowFailsInsteadOfGivingAnInfiniteLength) {
    VARIABLE* table = nullptr;
    int32_t count = 0;
    double v;
    // The first three leave the double range and the fourth overflows in a product of two finite
    // operands. 1e39 is a finite double but lies above the largest float, about 3.4e38; 1e+38
    // below stays under it.
    for (const char* text : {"1e999", "10**400", "-10**400", "1e300*1e300", "big = 1e39"})
        EXPECT_EQ(Imperial_Evaluate(text, &table, &count, &v, kUnitMetre, 1), 0) << text;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Imperial_Evaluate("1e+38", &table, &count, &v, kUnitMetre, 1), 1);
    Variable_Resize(&table, &count, 0);
}

TEST(Evaluator, AFailedTextStoresNoAssignment) {
    VARIABLE* table = nullptr;
    int32_t count = 0;
    double v;
    EXPECT_EQ(Imperial_Evaluate("width = 3 +", &table, &count, &v, kUnitMetre, 1), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(Imperial_Evaluate("width = 3", &table, &count, &v, kUnitMetre, 1), 2);
    // The division fails after the name and the equals sign have been read, yet the old 3 must
    // survive: a value is stored only once the whole text has succeeded.
    EXPECT_EQ(Imperial_Evaluate("width = 5/0", &table, &count, &v, kUnitMetre, 1), 0);
    EXPECT_FLOAT_EQ(table[0].value, 3);
    Variable_Resize(&table, &count, 0);
}

TEST(Evaluator, MeasuredDistanceIsHeldInTheModelUnit) {
    // The measured distance of a foot model is 2 feet, not 2 inches, when typed back outside metric mode.
    VARIABLE* table = nullptr;
    int32_t count = 0;
    // Both entries get the same value and the same last argument, so the different results below
    // come from the name alone.
    ASSERT_TRUE(Variable_Append(&table, &count, "Distance", 2.0f, 1));
    ASSERT_TRUE(Variable_Append(&table, &count, "other", 2.0f, 1));
    double v;
    EXPECT_EQ(Imperial_Evaluate("Distance", &table, &count, &v, kUnitFoot, 0), 1);
    EXPECT_NEAR(v, 2, 1e-6);
    EXPECT_EQ(Imperial_Evaluate("other", &table, &count, &v, kUnitFoot, 0), 1);
    EXPECT_NEAR(v, 2.0 / 12, 1e-6);  // a plain variable is read as inches
    Variable_Resize(&table, &count, 0);
}

TEST(Evaluator, DeepNestingFailsInsteadOfExhaustingTheStack) {
    VARIABLE* table = nullptr;
    int32_t count = 0;
    double v;
    std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(Imperial_Evaluate(deep.c_str(), &table, &count, &v, kUnitMetre, 1), 0);
    std::string powers;
    // Because powers group from the right, each 2** nests inside the one before it, which makes
    // the text 50000 levels deep without a single parenthesis.
    for (int i = 0; i < 50000; i++) powers += "2**";
    powers += "1";
    EXPECT_EQ(Imperial_Evaluate(powers.c_str(), &table, &count, &v, kUnitMetre, 1), 0);
    // Ordinary nesting has to keep working, so a depth limit must admit at least these 50 levels.
    std::string fine = std::string(50, '(') + "1" + std::string(50, ')');
    EXPECT_EQ(Imperial_Evaluate(fine.c_str(), &table, &count, &v, kUnitMetre, 1), 1);
}

TEST(Evaluator, ArbitraryBytesNeverCrash) {
    // Texts drawn from the characters the grammar reacts to, and from every byte.
    const char alphabet[] = "0123456789 .,+-*/()'\"eEmcdakhx_=SINCOTAQRDU\xB6\xCA\x1F\t";
    VARIABLE* table = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(Variable_Append(&table, &count, "x", 2.0f, 0));
    // A fixed seed repeats the same sequence of draws, so a failing text can be produced again.
    uint32_t seed = 12345;
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 20000; i++) {
        std::string text;
        int n = int(next() % 24);
        for (int k = 0; k < n; k++)
            text.push_back(i % 2 ? alphabet[next() % (sizeof alphabet - 1)] : char(1 + next() % 255));
        double v;
        // The table is shared by all rounds, so a variable stored by one text can change what
        // later texts do.
        int r = Imperial_Evaluate(text.c_str(), &table, &count, &v, int(next() % 15), uint8_t(next() % 2));
        EXPECT_TRUE(r >= 0 && r <= 2);
    }
    Variable_Resize(&table, &count, 0);
}

TEST(Evaluator, AFailureKeepsThePartialValue) {
    double v = 0;
    VARIABLE* table = nullptr;
    int32_t count = 0;
    // There is no variable x, so the text fails after the 7 has been read. Starting v at 0 shows
    // that the 7 was written despite the failure.
    EXPECT_EQ(Imperial_Evaluate("7 x", &table, &count, &v, kUnitMetre, 1), 0);
    EXPECT_DOUBLE_EQ(v, 7);
}

}  // namespace
