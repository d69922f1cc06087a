// Val, rounding half to even and the strict conversions, in tables; also under a comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/forms/NumericReading.h"
#include "platform/forms/RuntimeError.h"

using namespace forms;

namespace {

// One input text and the number expected from it, shared by the table for Val and the one for the
// strict CDbl.
struct ValCase {
    const char* text;
    double expected;
};

// Blanks, tabs and line feeds are skipped even between digits, so "\t4\n2" reads 42, while a
// carriage return stops the reading and "\r5" gives 0. Hex and octal values that fit 16 bits are
// taken as signed 16-bit numbers: &HFFFF is -1, but &H10000 is 65536. The same wrap applies at 32
// bits, so &HFFFFFFFF is -1 too.
const ValCase kValCases[] = {
    {"8 0 0", 800},     {"12abc", 12},
    {"abc", 0},         {"", 0},
    {"-5", -5},         {"+7", 7},
    {"1D2", 100},       {"1d-2", 0.01},
    {"1E3", 1000},      {" 3 . 5", 3.5},
    {"0.5", 0.5},       {".5", 0.5},
    {"-.25", -0.25},    {"1.2.3", 1.2},
    {"\t4\n2", 42},     {"1E", 1},
    {"1E+", 1},         {"2e+x", 2},
    {"- 5", -5},        {"--5", 0},
    {"1,000", 1},       {"&H1F", 31},
    {"&h1f", 31},       {"&H 1F", 31},
    {"&HFFFF", -1},     {"&H8000", -32768},
    {"&H7FFF", 32767},  {"&H10000", 65536},
    {"&HFFFFFFFF", -1}, {"&H80000000", -2147483648.0},
    {"&O17", 15},       {"&17", 15},
    {"&O177777", -1},   {"&H", 0},
    {"&", 0},           {"&HG", 0},
    {"&18", 1},         {"16 ", 16},
    {"1e-400", 0},      {"\r5", 0},
};

}  // namespace

TEST(NumericReading, ValReadsTheLeadingNumber) {
    for (const ValCase& c : kValCases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << "Val(\"" << c.text << "\")";
}

// What the number prompts do with an answer: the leading number, rounded half to even.
TEST(NumericReading, ReadThenRoundedAsThePromptsDo) {
    // Ties go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, while " 3 . 5" reads as 3.5
    // and rounds to 4.
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"8 0 0", 800}, {"12abc", 12}, {"0.5", 0},   {"1.5", 2}, {"2.5", 2},   {"&H1F", 31},
                 {"abc", 0},     {"", 0},       {"-2.5", -2}, {"16", 16}, {" 3 . 5", 4}};
    for (const auto& c : cases) EXPECT_EQ(CInt(Val(c.text)), c.expected) << "\"" << c.text << "\"";
}

TEST(NumericReading, ValOverflowIsARuntimeError) {
    // The hex and octal texts both need 33 bits, one more than the widest accepted value. A number
    // too small, such as 1e-400 in the table above, is 0 and no error.
    for (const char* text : {"1E400", "&H100000000", "&O77777777777"}) {
        try {
            Val(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), kErrOverflow) << text;
        }
    }
}

TEST(NumericReading, RoundHalfEvenAndIntegerRanges) {
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, 0},
                 {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;

    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(CInt(-32768.5), -32768);  // the even neighbour stays in range
    EXPECT_EQ(CLng(2147483647.0), 2147483647);
    // The range applies to the rounded value: 32767.4 passes as 32767, but the tie 32767.5 goes to
    // the even 32768, one too many.
    for (double out : {32767.5, -32769.0}) EXPECT_THROW(CInt(out), RuntimeError) << out;
    for (double out : {2147483647.5, -2147483649.0}) EXPECT_THROW(CLng(out), RuntimeError) << out;
    EXPECT_THROW(RoundHalfEven(std::nan("")), RuntimeError);
    // The result is a 64-bit integer, which has no value for NaN or 1e300.
    EXPECT_THROW(RoundHalfEven(1e300), RuntimeError);
}

TEST(NumericReading, StrictConversionAcceptsOnlyANumber) {
    const ValCase good[] = {{"1.2", 1.2}, {"  1.2\t", 1.2}, {"-3", -3},   {"+.5", 0.5},  {"1D2", 100},
                            {"2.", 2},    {"&H1F", 31},     {"&O17", 15}, {"1e-2", 0.01}};
    for (const ValCase& c : good) EXPECT_DOUBLE_EQ(CDbl(c.text), c.expected) << c.text;
    // Val reads a leading number from several of these, such as 12 from "12abc" and 1 from "1E";
    // here the whole text must be a number.
    for (const char* bad : {"", "   ", "abc", "1.2x", "1 2", "1,2", ".", "-", "1E", "&H", "12abc"}) {
        try {
            CDbl(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), kErrTypeMismatch) << bad;
            EXPECT_EQ(e.description(), "类型不匹配");
        }
    }
    EXPECT_FLOAT_EQ(CSng("1.2"), 1.2f);
    try {
        // 1e39 fits a double but exceeds the largest float, about 3.4e38.
        CSng("1e39");
        ADD_FAILURE() << "no overflow";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
    }
}

// A process locale with a decimal comma must not change how "." is read.
TEST(NumericReading, IndependentOfTheProcessLocale) {
    // A folder of this run's own: suites of several build trees may run this test at the same time.
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora_forms_locale_XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so the path is taken from the
    // pattern only afterwards.
    if (!mkdtemp(pattern.data())) GTEST_SKIP() << "no temporary folder for the locale";
    const std::filesystem::path dir = pattern;
    const std::string build =
        "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "could not build a de_DE locale with localedef";
    // The C library looks in LOCPATH when it loads a locale, so this must come before setlocale.
    setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE locale did not load";
    // Without a comma in force the checks below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_DOUBLE_EQ(Val("3.5"), 3.5);
    EXPECT_DOUBLE_EQ(Val("3,5"), 3);
    EXPECT_DOUBLE_EQ(CDbl("1.25"), 1.25);
    EXPECT_THROW(CDbl("1,25"), RuntimeError);
    // The locale belongs to the whole process, so it is put back for tests that run later.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
}
