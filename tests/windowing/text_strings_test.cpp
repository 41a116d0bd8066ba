/*
 * Checks the text helpers: table lookups, placeholder substitution, comparisons without regard to
 * case, Pascal and UTF-16 forms, number formatting and parsing, and Mac Roman to UTF-8 conversion.
 * Accented letters are written as Mac Roman bytes, such as \x8E for é, unless a test deals with
 * UTF-8. The formatting tests steer FloatToString through global display settings, so each sets
 * those it depends on before calling. Lookups and substitutions return pointers that the caller
 * does not free.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/globals.h"
#include "shell/metrics.h"
#include "windowing/strings.h"

namespace {

TEST(Strings, LSRingKeepsSixTextsAndTheEighthCallReusesTheFirstSlot) {
    char* first = LS(1);
    // Copied now because the eighth call writes over the slot that first points to.
    std::string firstText = first;
    char* texts[7];
    texts[0] = first;
    for (int i = 1; i < 7; i++) texts[i] = LS(1000 + i);  // numbers without entries give their digits
    for (int i = 1; i < 7; i++) EXPECT_EQ(std::string(texts[i]), std::to_string(1000 + i));
    EXPECT_EQ(std::string(first), firstText);
    // LS(1) and the six numbers 1001 to 1006 have filled seven slots, so this call comes round to
    // the first one. The other six texts must survive it.
    char* eighth = LS(3);
    EXPECT_EQ(eighth, first);
    EXPECT_STREQ(first, "Untitled");
    for (int i = 1; i < 7; i++) EXPECT_EQ(std::string(texts[i]), std::to_string(1000 + i));
}

TEST(Strings, LookUpsByTable) {
    EXPECT_STREQ(LS(1), "Distance");
    EXPECT_STREQ(LS(99999), "99999");
    char buffer[255];
    EXPECT_EQ(UTIL_GetIndexedC_String(129, 4, buffer), 1);
    EXPECT_STREQ(buffer, "m");
    EXPECT_STREQ(LS800(31999), "31999");
}

TEST(Strings, ParamTextSubstitutesInOnePass) {
    // The ^1 that arrives inside the first text stays as it is; a second pass over the result
    // would give "xy and y".
    EXPECT_STREQ(_ParamText("^0 and ^1", "x^1", "y"), "x^1 and y");
    // Each placeholder is replaced once, at its first place, so the second ^1 remains.
    EXPECT_STREQ(_ParamText("^1-^0-^1", "a", "b"), "b-a-^1");
    EXPECT_STREQ(_ParamText("no ^2 here", "a", nullptr, nullptr), "no ^2 here");
    // Only the first written line break becomes a carriage return.
    EXPECT_STREQ(_ParamTextWithCR("^4\\nline\\n^0", "a", nullptr, nullptr, nullptr, "e"), "e\rline\\na");
    // A real line feed is left alone; only the written pair of backslash and n is converted.
    EXPECT_STREQ(_ParamTextWithCR("one\ntwo\\n", nullptr, nullptr, nullptr, nullptr, nullptr), "one\ntwo\r");
    std::string big(600, 'z');
    // A 600-character text is cut so that the result holds 511 characters.
    EXPECT_EQ(std::strlen(_ParamText("^0^0", big.c_str())), 511u);
}

// The same in UTF-8 for names as written: the template's Mac Roman letters converted, the names in any letters
// whole, a substituted name not looked into again, a placeholder without its text kept.
TEST(Strings, ShownParamTextKeepsNamesWhole) {
    const std::string name = "\xD0\x91\xD1\x8E\xD1\x80\xD0\xBE ^1.png", volume = "/media/\xE4\xBA\x8B";
    EXPECT_EQ(UTIL_ShownParamText("\xA5 ^0 on ^1 (^2)", name, &volume), "\xE2\x80\xA2 " + name + " on " + volume + " (^2)");
    EXPECT_EQ(UTIL_ShownParamText("^1-^0", "a"), "^1-a");
    const std::string why = "the disk is full";
    EXPECT_EQ(UTIL_ShownParamText("^2: ^0", "a", &volume, &why), "the disk is full: a");
    // Up to five texts, as the program's own texts take them, and the first "\n" made a line end.
    EXPECT_EQ(UTIL_ShownParamTextWithCR("^0 \xA5 ^4\\n^3 ^1\\n", {name, "^0", "", "3", volume}),
              name + " \xE2\x80\xA2 " + volume + "\r3 ^0\\n");
}

TEST(Strings, Comparisons) {
    EXPECT_EQ(_stricmp("Abc", "aBC"), 0);
    // The sign is not that of strcmp: the shorter first text gives 1 here, and "abd" against "abc"
    // gives -1 below.
    EXPECT_EQ(_stricmp("Abc", "aBCd"), 1);
    EXPECT_EQ(_stricmp("\x83t\x8E", "\x8Et\x8E"), 0);  // É and é in Mac Roman
    // Whether the second text begins with the first n characters, ignoring case; a shorter text differs at its end.
    EXPECT_EQ(_strnicmp("ab", "ABCD", 2), 0);
    EXPECT_EQ(_strnicmp("abc", "ab", 3), -1);
    EXPECT_EQ(_strnicmp("\x83t", "\x8ET\x8E", 2), 0);
    EXPECT_EQ(_strnicmp("abd", "abc", 3), -1);
}

TEST(Strings, PascalAndUnicodeForms) {
    std::string longText(300, 'q');
    char buffer[400];
    std::strcpy(buffer, longText.c_str());
    unsigned char* p = UTIL_CtoPstr(buffer);
    // The length is one byte, so 300 would wrap to 44 if it were not limited.
    EXPECT_EQ(p[0], 255);  // cut, never wrapped
    UTIL_PtoCstr(p);
    EXPECT_EQ(std::strlen(buffer), 255u);
    std::strcpy(buffer, "Plan");
    // The conversion works in place: the letters move up one byte to make room for the length, and
    // UTIL_PtoCstr moves them back.
    p = UTIL_CtoPstr(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 5), std::string("\x04Plan"));
    EXPECT_STREQ(UTIL_PtoCstr(p), "Plan");
    unsigned char pascal[256];
    UTIL_CtoOtherPstr(longText.c_str(), pascal);
    EXPECT_EQ(pascal[0], 255);  // cut, never wrapped
    char c[256];
    UTIL_PtoOtherCstr(pascal, c);
    EXPECT_EQ(std::strlen(c), 255u);

    uint16_t length = 0;
    // No room for a terminator: the 300 letters are cut to 255 units and the length alone marks
    // the end.
    char16_t units[255];
    UTIL_CtoUnicode(longText.c_str(), &length, units);
    EXPECT_EQ(length, 255);
    UTIL_CtoUnicode("Caf\x8E", &length, units);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(units[3], u'\u00E9');
    char back[300];
    UTIL_UnicodeToC(length, units, back);
    EXPECT_STREQ(back, "Caf\x8E");
    const char16_t chinese[3] = {u'\u4E2D', u'\u6587', u'a'};
    UTIL_UnicodeToC(3, chinese, back);
    // Characters without a Mac Roman form replace the whole text by "Dubious", here cut to the
    // three units given.
    EXPECT_STREQ(back, "Dub");
}

TEST(Strings, NumberHelpers) {
    // Halves round away from zero on both sides.
    EXPECT_EQ(ftoi(2.5f), 3);
    EXPECT_EQ(ftoi(-2.5f), -3);
    EXPECT_EQ(ftoi(-2.4f), -2);
    // Results lie above -360 and up to 360 inclusive, so -360 becomes 0 while 360 stays and 720
    // comes down to 360.
    EXPECT_FLOAT_EQ(UTIL_Modulo360(-360), 0);
    EXPECT_FLOAT_EQ(UTIL_Modulo360(-359), -359);
    EXPECT_FLOAT_EQ(UTIL_Modulo360(-720), 0);
    EXPECT_FLOAT_EQ(UTIL_Modulo360(360), 360);
    EXPECT_FLOAT_EQ(UTIL_Modulo360(720), 360);
    EXPECT_FLOAT_EQ(UTIL_Modulo360(725), 5);
}

struct DecimalCase {
    float value;
    // Number of decimals, or -1 for as many as the value needs.
    int precision;
    const char* text;
};

TEST(Strings, FloatToStringDecimalForm) {
    bMetricDisplay = 1;
    const DecimalCase cases[] = {
        {0, -1, "0"},          {1.5f, -1, "1.5"},        {12345678, -1, "12345678"}, {123.456f, 3, "123.456"},
        {123456789.0f, 3, "123456792"}, {-1e-9f, -1, "-0"}, {2.5f, 0, "2"},             {1.25f, 1, "1.2"},
        {-3.75f, 2, "-3.75"},  {100, -1, "100"},         {0.1f, -1, "0.1"},
    };
    // Exact ties go to the even digit, so 2.5 without decimals gives 2 and 1.25 with one gives
    // 1.2. A tiny negative value keeps its sign as -0.
    for (const DecimalCase& c : cases) EXPECT_STREQ(FloatToString(c.value, 0, c.precision), c.text) << c.value;
    // A field shows the seven significant digits a float holds: no rounding noise, with or without a precision
    // beyond them; within them, the decimals asked for.
    const DecimalCase fields[] = {
        {2.475f, -1, "2.475"}, {2.475f, 8, "2.475"}, {-5.9999995f, 8, "-6"}, {0.3f, -1, "0.3"},
        {1234.5677f, 8, "1234.568"}, {-3.75f, 2, "-3.75"}, {12345678, -1, "12345678"},
    };
    for (const DecimalCase& c : fields) EXPECT_STREQ(FieldFloatText(c.value, 0, c.precision), c.text) << c.value;
    // The unit flag has no effect while lengths are shown metrically.
    EXPECT_STREQ(FloatToString(1.5f, 1, -1), "1.5");
}

TEST(Strings, FloatToStringFeetInchesAndFractions) {
    bMetricDisplay = 0;
    bDecimalFract = 0;
    iFractInchPrecision = 16;
    struct Case {
        float value;
        uint8_t feet;
        // Centimetres in one model unit: 30.48 for a foot, 2.54 for an inch, 100 for a metre.
        float unitCm;
        const char* text;
    };
    const Case cases[] = {
        {5.25f, 1, 30.48f, "5' 3\" "},  {2, 1, 30.48f, "2' "},        {0.5f, 1, 30.48f, "6\" "},
        {3.5f, 0, 2.54f, "3 1/2\""},    {0.375f, 0, 2.54f, "3/8\""},   {0, 0, 2.54f, "0\""},
        {0, 1, 30.48f, "0\""},          {0.999f, 1, 30.48f, "1' "},    {-3.5f, 0, 2.54f, "-3 1/2\""},
        {0.25f, 0, 2.54f, "1/4\""},     {1, 0, 100.0f, "39 3/8\""},
    };
    for (const Case& c : cases) {
        bFootInchType = c.feet;
        flCurrentModelUnitToCm = c.unitCm;
        // Lengths are rounded to sixteenths of an inch and the fraction reduced: 1 m is 39.37
        // inches, nearest 39 6/16, shown as 39 3/8. Rounding carries into feet: 0.999 ft is 11.988
        // inches, which becomes 12 and so 1'.
        EXPECT_STREQ(FloatToString(c.value, 1, 3), c.text) << c.value;
    }
    bDecimalFract = 1;
    bFootInchType = 0;
    flCurrentModelUnitToCm = 2.54f;
    EXPECT_STREQ(FloatToString(3.5f, 1, 2), "3.50\"");
    bFootInchType = 1;
    flCurrentModelUnitToCm = 30.48f;
    EXPECT_STREQ(FloatToString(2.25f, 1, 1), "2.2'");
    // The settings are global and outlive this test, so metric display is put back for whatever
    // runs next.
    bMetricDisplay = 1;
    bDecimalFract = 0;
    bFootInchType = 0;
    iFractInchPrecision = 128;
    flCurrentModelUnitToCm = 100;
}

TEST(Strings, StrictAndLenientParses) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // A leading space and a decimal comma are accepted, a trailing space is not. Empty text, a
    // lone sign or a lone point counts as zero.
    const Case strict[] = {{" -12.5", true, -12.5f}, {"-12.5 ", false, 0}, {"1,5", true, 1.5f},
                           {"1.2.3", false, 0},      {"+-1", false, 0},    {"", true, 0},
                           {"-", true, 0},           {".", true, 0},       {".5", true, 0.5f},
                           {"12cm", false, 0},       {"3.", true, 3}};
    for (const Case& c : strict) {
        // A marker value: a failed parse must leave the caller's variable untouched.
        float v = 99;
        EXPECT_EQ(MyAtof(c.text, &v), c.ok) << c.text;
        EXPECT_FLOAT_EQ(v, c.ok ? c.value : 99) << c.text;
    }
    // Letters around the number are skipped, but a space after it still fails. Digits parted by a
    // letter are not joined: "1x2" gives 1, not 12.
    const Case lenient[] = {{"12cm", true, 12}, {"cm12", true, 12}, {"12 cm", false, 0},
                            {"1x2", true, 1},   {"1,25m", true, 1.25f}};
    for (const Case& c : lenient) {
        float v = 99;
        EXPECT_EQ(MyAtofWithNUmericExtract(c.text, &v), c.ok) << c.text;
        EXPECT_FLOAT_EQ(v, c.ok ? c.value : 99) << c.text;
    }
}

TEST(Strings, PlatformTextConversion) {
    char out[20];
    EXPECT_TRUE(UTIL_CFStringGetCString("Caf\xC3\xA9", out, sizeof out));
    EXPECT_STREQ(out, "Caf\x8E");
    EXPECT_TRUE(UTIL_CFStringGetCString("\xE4\xB8\xAD", out, sizeof out));  // no Mac Roman form: UTF-8 kept
    EXPECT_STREQ(out, "\xE4\xB8\xAD");
    // These bytes are not valid UTF-8, so the call fails yet still fills the buffer; "Dubious" and
    // its terminator take exactly the 8 bytes allowed.
    EXPECT_FALSE(UTIL_CFStringGetCString("\xFF\xFE", out, 8));
    EXPECT_STREQ(out, "Dubious");
    EXPECT_EQ(UTIL_MacRomanToUtf8("\x8E"), "\xC3\xA9");
    EXPECT_EQ(UTIL_Utf8ToMacRoman("\xC3\xA9"), "\x8E");
}

}  // namespace
