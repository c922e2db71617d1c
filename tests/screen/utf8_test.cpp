// The one UTF-8 decoder, and the two ways the game reads UTF-8 through it:
// typed text as keys, and text dumps back as code page 437 bytes.
#include "screen/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/cp437_unicode.h"
#include "screen/typed_text.h"
#include "tests/case_name.h"
#include "tests/support/cp437_text.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string text;
    std::vector<Utf8Character> expected;  // the characters in order, as decode_utf8 gives them
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

constexpr Utf8Character bad(std::size_t length) { return {0, length, false}; }
constexpr Utf8Character good(char32_t code_point, std::size_t length) { return {code_point, length, true}; }

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, Characters) {
    const DecodeCase& c = GetParam();
    std::vector<Utf8Character> got;
    for (std::size_t at = 0; at < c.text.size();) {
        const Utf8Character one = decode_utf8(c.text, at);
        ASSERT_GE(one.length, 1u) << "at byte " << at;
        got.push_back(one);
        at += one.length;
    }
    EXPECT_EQ(got, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Utf8, Decode, testing::Values(
    DecodeCase{"ascii",                      "A\x7f",                {good('A', 1), good(0x7F, 1)}},
    DecodeCase{"two_bytes",                  "\xc2\x80\xc3\xa9\xdf\xbf", {good(0x80, 2), good(0xE9, 2), good(0x7FF, 2)}},
    DecodeCase{"three_bytes",                "\xe0\xa0\x80\xe2\x82\xac\xef\xbf\xbf",
                                             {good(0x800, 3), good(0x20AC, 3), good(0xFFFF, 3)}},
    DecodeCase{"four_bytes",                 "\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
                                             {good(0x10000, 4), good(0x1F600, 4), good(0x10FFFF, 4)}},
    DecodeCase{"beside_surrogates",          "\xed\x9f\xbf\xee\x80\x80", {good(0xD7FF, 3), good(0xE000, 3)}},
    // An invalid sequence ends where it can no longer be well formed; the
    // byte that showed it goes on to be read as itself.
    DecodeCase{"stray_continuation",         "\x80" "A\xbf",         {bad(1), good('A', 1), bad(1)}},
    DecodeCase{"overlong_two",               "\xc0\xaf\xc1\x81",     {bad(1), bad(1), bad(1), bad(1)}},
    DecodeCase{"overlong_three",             "\xe0\x80\xaf",         {bad(1), bad(1), bad(1)}},
    DecodeCase{"overlong_four",              "\xf0\x8f\xbf\xbf",     {bad(1), bad(1), bad(1), bad(1)}},
    DecodeCase{"surrogates",                 "\xed\xa0\x80\xed\xbf\xbf", {bad(1), bad(1), bad(1), bad(1), bad(1), bad(1)}},
    DecodeCase{"above_10ffff",               "\xf4\x90\x80\x80",     {bad(1), bad(1), bad(1), bad(1)}},
    DecodeCase{"no_lead_above_f4",           "\xf5\x80\x80\x80\xff", {bad(1), bad(1), bad(1), bad(1), bad(1)}},
    DecodeCase{"cut_short_at_the_end",       "\xc3",                 {bad(1)}},
    DecodeCase{"three_cut_short",            "\xe2\x82" "A",         {bad(2), good('A', 1)}},
    DecodeCase{"four_cut_short",             "\xf0\x9f\x98\xe2\x82\xac", {bad(3), good(0x20AC, 3)}},
    DecodeCase{"four_cut_short_at_the_end",  "\xf0\x9f\x98",         {bad(3)}},
    DecodeCase{"new_lead_inside",            "\xc3\xc3\xa9",         {bad(1), good(0xE9, 2)}}
),
    CaseNamed{});
// clang-format on

TEST(Utf8, NothingLeftAtTheEnd) {
    EXPECT_EQ(decode_utf8("", 0), Utf8Character{});
    EXPECT_EQ(decode_utf8("A", 1), Utf8Character{});
}

// Typed text: whatever is not a key the player meant is dropped, and the
// keys around it stay.
struct TypedCase {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class Typed : public testing::TestWithParam<TypedCase> {};

TEST_P(Typed, Keys) { EXPECT_EQ(typed_keys(GetParam().text), GetParam().keys); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Utf8, Typed, testing::Values(
    TypedCase{"letters_and_umlaut",          "Y\xc3\xbc",            {"Y", "\x81"}},
    TypedCase{"no_break_space_is_255",       "\xc2\xa0",             {"\xff"}},
    TypedCase{"stand_in_of_255_is_no_key",   "\xe2\x8d\xbd",         {}},
    TypedCase{"pictures_of_control_codes",   "\xe2\x86\x90\xe2\x99\xaa", {}},
    TypedCase{"outside_the_font",            "\xe2\x82\xac" "a",     {"a"}},
    TypedCase{"stray_byte_between",          "a\x80" "b",            {"a", "b"}},
    TypedCase{"cut_short_before_a_letter",   "\xe2\x82" "a",         {"a"}},
    TypedCase{"overlong_a_is_no_a",          "\xc1\x81",             {}},
    TypedCase{"surrogate_then_letter",       "\xed\xa0\x80x",        {"x"}}
),
    CaseNamed{});
// clang-format on

// Reading a dump back: one '?' for each character the font lacks and each
// invalid sequence, so the bytes still line up with the cells.
TEST(Utf8, DumpReadBackAsCodePage437) {
    EXPECT_EQ(cp437_from_utf8("a\xe2\x96\x92"
                              "b"),
              "a\xb1"
              "b");
    EXPECT_EQ(cp437_from_utf8("\xe2\x82\xac"), "?");
    EXPECT_EQ(cp437_from_utf8("\x80"
                              "a"),
              "?a");
    EXPECT_EQ(cp437_from_utf8("\xe2\x82"
                              "a"),
              "?a");
    EXPECT_EQ(cp437_from_utf8("\xed\xa0\x80"), "???");
}

TEST(Utf8, EveryGlyphReadsBackAsItsCode) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(cp437_from_utf8(cp437_to_utf8(code)), std::string(1, static_cast<char>(code))) << code;
        EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(code)), code) << code;
    }
    EXPECT_EQ(utf8_to_cp437("ab"), -1) << "one character only";
    EXPECT_EQ(utf8_to_cp437("\xe2\x82"), -1);
}

}  // namespace
