/*
 * Checks how the text of a score file becomes a 32-bit number, at three levels: cutting text into
 * items, converting one item, and taking the number from a whole file, where the first item is
 * passed over and the second converted. Two parameterised suites hold the tables of inputs, and
 * each row's text also supplies its test name. Plain tests cover what a table row cannot show: a
 * cursor carried from one read to the next, very long texts, and bytes outside ASCII.
 */
#include "store/item_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

constexpr std::int32_t max32 = 2147483647;
// The minus sign is not part of a literal, and 2147483648 alone does not fit a 32-bit int, so the
// value is reached by a subtraction that stays in range.
constexpr std::int32_t min32 = -2147483647 - 1;

struct FileCase {
    std::string text;
    std::int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. PrintToString escapes the line ends, which keeps a failing case on one line.
void PrintTo(const FileCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class HighScoreFromText : public ::testing::TestWithParam<FileCase> {};

TEST_P(HighScoreFromText, ReadsTheSecondItem) {
    EXPECT_EQ(high_score_from_text(GetParam().text), GetParam().expected)
        << "file: " << ::testing::PrintToString(GetParam().text);
}

// The second item counts, not the second line: "hi,score" already holds two items, so " 7" below
// it is the third and the result is 0. Hexadecimal is not wrapped to a negative number: &HFFFFFFFF
// is 4294967295 and is held at the maximum. GoogleTest wants unique names within a suite, so no
// text may be listed twice.
INSTANTIATE_TEST_SUITE_P(
    Files, HighScoreFromText,
    ::testing::Values(
        // Line ends.
        FileCase{"hi-score\r\n 1000\r\n", 1000}, FileCase{"hi-score\n 1234\n", 1234},
        FileCase{"hi-score\r 4321\r", 4321}, FileCase{"hi-score\r\n 77", 77},
        FileCase{"hi-score\n\r 55\r\n", 0},  // LF then a lone CR: an empty line
        FileCase{"\r\n 99\r\n", 99},         // empty first line
        // A missing or empty second line, only one line.
        FileCase{"hi-score\r\n", 0}, FileCase{"hi-score", 0}, FileCase{"1000\r\n", 0}, FileCase{" 1000", 0},
        FileCase{"hi-score\r\n\r\n 5\r\n", 0},
        // Spaces, tabs, commas, quotes.
        FileCase{"hi-score\r\n \t 812 \t\r\n", 812}, FileCase{"hi-score\r\n12 34\r\n", 12},
        FileCase{"hi-score,500\r\n", 500}, FileCase{"hi,score\r\n 7\r\n", 0},  // the comma ends the first item
        FileCase{"\"hi, score\"\r\n 7\r\n", 7}, FileCase{"\"hi\r\nscore\" 8\r\n", 8},
        FileCase{"hi-score\r\n\"640\"\r\n", 640}, FileCase{"hi-score\r\n\" 12 \"\r\n", 12},
        FileCase{"hi-score\r\n\"1,5\"\r\n", 1}, FileCase{"\"hi-score\r\n 9\r\n", 0},  // unclosed quote takes all
        FileCase{"hi-score\r\n,3\r\n", 0},
        // Prefixes in either case.
        FileCase{"hi-score\r\n&H1F\r\n", 31}, FileCase{"hi-score\r\n&hff\r\n", 255},
        FileCase{"hi-score\r\n&O17\r\n", 15}, FileCase{"hi-score\r\n&o777\r\n", 511},
        FileCase{"hi-score\r\n&B101\r\n", 5}, FileCase{"hi-score\r\n&b11\r\n", 3},
        // Fractions, half to even.
        FileCase{"hi-score\r\n 1000.5\r\n", 1000}, FileCase{"hi-score\r\n 1001.5\r\n", 1002},
        FileCase{"hi-score\r\n-2.5\r\n", -2}, FileCase{"hi-score\r\n 1000.49\r\n", 1000},
        FileCase{"hi-score\r\n 1000.51\r\n", 1001},
        // Signs, no digits.
        FileCase{"hi-score\r\n-250\r\n", -250}, FileCase{"hi-score\r\n+250\r\n", 250},
        FileCase{"hi-score\r\nabc\r\n", 0}, FileCase{"hi-score\r\n12abc\r\n", 12},
        // Beyond the 32-bit range.
        FileCase{"hi-score\r\n 2147483648\r\n", max32}, FileCase{"hi-score\r\n-2147483649\r\n", min32},
        FileCase{"hi-score\r\n 99999999999999999999999999\r\n", max32}, FileCase{"hi-score\r\n&HFFFFFFFF\r\n", max32}),
    [](const testing::TestParamInfo<FileCase>& info) { return case_name_of_text(info.param.text); });

TEST(ItemReader, SplitsItemsAtCommasLineEndsAndQuotes) {
    ItemCursor cursor{" a b ,\"c, d\" ,\te\r\nf\rg\n\"h\ni\"\r\n"};
    std::vector<std::string> items;
    // The text holds six items; the last two reads start at its end and must give empty items.
    for (int i = 0; i < 8; ++i) items.emplace_back(read_text_item(cursor));
    EXPECT_EQ(items, (std::vector<std::string>{"a b ", "c, d", "e", "f", "g", "h\ni", "", ""}));
    // Reads at the end must leave the position at the size, not beyond it.
    EXPECT_EQ(cursor.position, cursor.text.size());
}

TEST(ItemReader, AnIntegerItemEndsAtASpaceAndConsumesOnlyOneSeparator) {
    ItemCursor cursor{"12 34,,5\r\n\r\n6"};
    EXPECT_EQ(read_integer_item(cursor), 12);
    EXPECT_EQ(read_integer_item(cursor), 34);  // the blank before it was not a separator: nothing consumed
    EXPECT_EQ(read_integer_item(cursor), 0);   // the empty item between the two commas
    // Only the first CR LF goes with the 5. If this read took the second one too, the next result
    // would be 6 instead of 0.
    EXPECT_EQ(read_integer_item(cursor), 5);
    EXPECT_EQ(read_integer_item(cursor), 0);  // the empty line
    EXPECT_EQ(read_integer_item(cursor), 6);
    EXPECT_EQ(read_integer_item(cursor), 0);  // end of the text
}

// A C string is enough here because no row contains a zero byte, which would end it early.
struct NumberCase {
    const char* item;
    std::int32_t expected;
};

// The quotes make an empty item and leading blanks visible in the output.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.item << '"'; }

class IntegerFromItem : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IntegerFromItem, Converts) {
    EXPECT_EQ(integer_from_item(GetParam().item), GetParam().expected) << GetParam().item;
}

// Conversion stops at the first character that does not fit: &O12389 uses 123, which is 64 + 16 +
// 3 = 83, and &B1102 uses 110, which is 6. A sign before a prefix gives 0. At the limits rounding
// comes before the range check matters: 2147483647.5 would round up out of range and is held at
// the maximum, while -2147483647.5 rounds to the even -2147483648, which still fits.
INSTANTIATE_TEST_SUITE_P(
    Items, IntegerFromItem,
    ::testing::Values(
        NumberCase{"", 0}, NumberCase{"0", 0}, NumberCase{"007", 7}, NumberCase{"-0", 0}, NumberCase{"-", 0},
        NumberCase{"+", 0}, NumberCase{"--5", 0}, NumberCase{"- 5", 0}, NumberCase{"5-3", 5}, NumberCase{"1E3", 1},
        NumberCase{"2.5E3", 2}, NumberCase{"1.2.3", 1},
        // Rounding: half to even, either sign, digits after the 5 break the tie.
        NumberCase{"0.5", 0}, NumberCase{"1.5", 2}, NumberCase{"2.5", 2}, NumberCase{"3.5", 4}, NumberCase{"-1.5", -2},
        NumberCase{"-3.5", -4}, NumberCase{"-0.5", 0}, NumberCase{".5", 0}, NumberCase{".51", 1}, NumberCase{"-.7", -1},
        NumberCase{"2.50000000001", 3}, NumberCase{"2.5000000000", 2}, NumberCase{"7.", 7}, NumberCase{".", 0},
        NumberCase{"4.4999", 4}, NumberCase{"9.9", 10},
        // Prefixes.
        NumberCase{"&H", 0}, NumberCase{"&HG", 0}, NumberCase{"&H7fffffff", max32}, NumberCase{"&H80000000", max32},
        NumberCase{"&H1.8", 1}, NumberCase{"&O8", 0}, NumberCase{"&O12389", 83}, NumberCase{"&B2", 0},
        NumberCase{"&B1102", 6}, NumberCase{"&X12", 0}, NumberCase{"&", 0}, NumberCase{"-&H10", 0},
        NumberCase{"&B11111111111111111111111111111111111111111111111111111111111111111111", max32},
        NumberCase{"&O77777777777777777777777777777", max32},
        // The 32-bit limits, with fractions and rounding across them.
        NumberCase{"2147483647", max32}, NumberCase{"-2147483648", min32}, NumberCase{"2147483647.4", max32},
        NumberCase{"2147483647.5", max32}, NumberCase{"2147483646.5", 2147483646}, NumberCase{"-2147483648.5", min32},
        NumberCase{"-2147483648.6", min32}, NumberCase{"-2147483647.5", min32},
        NumberCase{"99999999999999999999999.5", max32}, NumberCase{"-99999999999999999999999", min32},
        // Blanks at the start of a quoted item.
        NumberCase{" \t42", 42}),
    [](const testing::TestParamInfo<NumberCase>& info) { return case_name_of_text(info.param.item); });

TEST(IntegerFromItem, VeryLongItemsSaturateAndEndAtTheFirstOtherCharacter) {
    EXPECT_EQ(integer_from_item(std::string(1'000'000, '9')), max32);
    EXPECT_EQ(integer_from_item("-" + std::string(1'000'000, '9')), min32);
    // Leading zeros must not count towards the size of the number, or this would saturate.
    EXPECT_EQ(integer_from_item(std::string(1'000'000, '0') + "12"), 12);
    EXPECT_EQ(integer_from_item("3." + std::string(1'000'000, '0') + "1"), 3);
    // 2.5 alone rounds to the even 2; the 1 a million places later puts the value above the half,
    // so every fraction digit has to be looked at.
    EXPECT_EQ(integer_from_item("2.5" + std::string(1'000'000, '0') + "1"), 3);
    EXPECT_EQ(integer_from_item("&H" + std::string(1'000'000, '0') + "ff"), 255);
}

TEST(HighScoreFromText, OnlyTheStartOfALongTextCounts) {
    const std::string file = "hi-score\r\n 777\r\n";
    EXPECT_EQ(high_score_from_text(file + std::string(10'000'000, '\xff')), 777);
    // A first line longer than what the game reads leaves nothing for the number.
    EXPECT_EQ(high_score_from_text(std::string(high_score_read_limit, 'x') + "\r\n 5\r\n"), 0);
    // The x's plus CR, LF, the blank and the 5 come to exactly the limit, so the 5 is the last
    // byte that counts.
    EXPECT_EQ(high_score_from_text(std::string(high_score_read_limit - 4, 'x') + "\r\n 5\r\n"), 5);
    // The number itself is cut at the limit.
    EXPECT_EQ(high_score_from_text(std::string(high_score_read_limit - 3, 'x') + "\n 56789\r\n"), 5);
}

TEST(HighScoreFromText, BinaryBytesAreOrdinaryCharacters) {
    // The length is given because a string built from the bare pointer would end at the first zero
    // byte. The zero after 31 ends the number as a letter would.
    EXPECT_EQ(high_score_from_text(std::string("\0\xff\x80\r\n 31\0 9", 11)), 31);
    EXPECT_EQ(high_score_from_text(std::string("hi\0score\n\x80", 10)), 0);
}

}  // namespace
