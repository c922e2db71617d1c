// The window's size on a scaled desktop: the settings read as X programs
// read them, garbage counting as none, and the whole factor they give.
#include "screen/desktop_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

constexpr std::optional<double> none = std::nullopt;

struct TextCase {
    const char* text;
    std::optional<double> scale;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

std::string text_case_name(const testing::TestParamInfo<TextCase>& info) {
    return std::to_string(info.index) + "_" + case_name_of_text(info.param.text);
}

class GdkScales : public testing::TestWithParam<TextCase> {};

TEST_P(GdkScales, WholeNumbersInRange) { EXPECT_EQ(scale_of_gdk_scale(GetParam().text), GetParam().scale); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, GdkScales, testing::Values(
    TextCase{"1", 1}, TextCase{"2", 2}, TextCase{"3", 3}, TextCase{" 2 ", 2}, TextCase{"16", 16},
    TextCase{"0", none}, TextCase{"-2", none}, TextCase{"17", none}, TextCase{"1e9", none},
    TextCase{"1000000000", none}, TextCase{"99999999999999999999", none}, TextCase{"1.5", none},
    TextCase{"2.0", none}, TextCase{"", none}, TextCase{" ", none}, TextCase{"two", none}, TextCase{"2x", none},
    TextCase{"+2", none}, TextCase{"0x2", none}
), text_case_name);

class Dpis : public testing::TestWithParam<TextCase> {};

TEST_P(Dpis, NinetySixIsOne) { EXPECT_EQ(scale_of_dpi(GetParam().text), GetParam().scale); }

INSTANTIATE_TEST_SUITE_P(Values, Dpis, testing::Values(
    TextCase{"96", 1}, TextCase{"120", 1.25}, TextCase{"144", 1.5}, TextCase{"192", 2}, TextCase{"288", 3},
    TextCase{"144.0", 1.5}, TextCase{"\t192", 2}, TextCase{"72", 0.75}, TextCase{"1536", 16},
    TextCase{"0", none}, TextCase{"-96", none}, TextCase{"1537", none}, TextCase{"1e9", none},
    TextCase{"1000000000", none}, TextCase{"", none}, TextCase{"abc", none}, TextCase{"96dpi", none},
    TextCase{".", none}, TextCase{"nan", none}, TextCase{"inf", none}
), text_case_name);
// clang-format on

struct ResourceCase {
    const char* resources;
    std::optional<std::string_view> dpi;
};

class Resources : public testing::TestWithParam<ResourceCase> {};

TEST_P(Resources, XftDpiFound) { EXPECT_EQ(resource_value(GetParam().resources, "Xft.dpi"), GetParam().dpi); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Strings, Resources, testing::Values(
    ResourceCase{"Xft.dpi:\t144\n", "\t144"},
    ResourceCase{"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", "\t192"},
    ResourceCase{"Xft.dpi:\t96", "\t96"},  // no newline at the end
    ResourceCase{"Xft.dpi:\t96\nXft.dpi:\t288\n", "\t288"},
    ResourceCase{"Xft.dpi :\t120\n", "\t120"},
    ResourceCase{"", std::nullopt},
    ResourceCase{"Xft.dpix:\t144\n*dpi:\t144\nXft.dpi\n", std::nullopt},
    ResourceCase{"Emacs.Xft.dpi:\t144\n", std::nullopt}
),
    [](const testing::TestParamInfo<ResourceCase>& info) { return "case_" + std::to_string(info.index); });
// clang-format on

// An XSETTINGS blob as a settings manager writes it, in either byte order.
class Blob {
public:
    explicit Blob(bool big_endian, std::uint32_t count) : big_(big_endian) {
        bytes.push_back(big_endian ? 1 : 0);
        bytes.insert(bytes.end(), 3, 0);
        card32(7);  // serial
        card32(count);
    }
    Blob& integer(std::string_view name, std::int32_t value) {
        head(0, name);
        card32(static_cast<std::uint32_t>(value));
        return *this;
    }
    Blob& string(std::string_view name, std::string_view value) {
        head(1, name);
        card32(static_cast<std::uint32_t>(value.size()));
        padded(value);
        return *this;
    }
    Blob& colour(std::string_view name) {
        head(2, name);
        bytes.insert(bytes.end(), 8, 0xff);
        return *this;
    }
    std::vector<std::uint8_t> bytes;

private:
    void head(std::uint8_t type, std::string_view name) {
        bytes.push_back(type);
        bytes.push_back(0);
        card16(static_cast<std::uint16_t>(name.size()));
        padded(name);
        card32(3);  // the serial of its last change
    }
    void padded(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), (4 - text.size() % 4) % 4, 0);
    }
    void card16(std::uint16_t v) { number(v, 2); }
    void card32(std::uint32_t v) { number(v, 4); }
    void number(std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (big_ ? size - 1 - i : i);
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    bool big_;
};

constexpr std::string_view factor_name = "Gdk/WindowScalingFactor";

std::vector<std::uint8_t> desktop_blob(bool big_endian, std::int32_t factor) {
    return Blob(big_endian, 4)
        .string("Net/ThemeName", "Adwaita")
        .colour("Gtk/Color")
        .integer(factor_name, factor)
        .integer("Xft/DPI", 196608)
        .bytes;
}

TEST(XSettings, FactorFoundAmongOthersInBothByteOrders) {
    for (const bool big : {false, true}) {
        EXPECT_EQ(scale_of_xsettings(desktop_blob(big, 2)), 2) << big;
        EXPECT_EQ(scale_of_xsettings(desktop_blob(big, 3)), 3) << big;
        EXPECT_EQ(scale_of_xsettings(Blob(big, 1).integer(factor_name, 1).bytes), 1) << big;
    }
}

TEST(XSettings, NoFactorOrOneOutOfRange) {
    EXPECT_EQ(scale_of_xsettings(Blob(false, 0).bytes), none);
    EXPECT_EQ(scale_of_xsettings(Blob(false, 1).string("Net/ThemeName", "Adwaita").bytes), none);
    for (const std::int32_t factor : {0, -2, 17, 1000000000}) {
        EXPECT_EQ(scale_of_xsettings(desktop_blob(false, factor)), none) << factor;
    }
    // The name as a string, not an integer, is no factor.
    EXPECT_EQ(scale_of_xsettings(Blob(false, 1).string(factor_name, "2").bytes), none);
}

// Every blob cut short, at every length, and blobs whose lengths and counts
// say more than is there: never a factor read from outside the bytes, never
// a read past them (the sanitizer build watches the latter).
TEST(XSettings, MalformedBlobsGiveNothing) {
    const std::vector<std::uint8_t> whole = desktop_blob(false, 2);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(scale_of_xsettings(cut), none) << length;
    }
    std::vector<std::uint8_t> wrong_order = whole;
    wrong_order[0] = 'l';
    EXPECT_EQ(scale_of_xsettings(wrong_order), none);

    // The count says a million settings; only one is there.
    std::vector<std::uint8_t> counted = Blob(false, 1000000).integer(factor_name, 2).bytes;
    EXPECT_EQ(scale_of_xsettings(counted), none);
    // A name length of 65535 in a blob of a few dozen bytes.
    std::vector<std::uint8_t> long_name = Blob(false, 1).integer(factor_name, 2).bytes;
    long_name[14] = long_name[15] = 0xff;
    EXPECT_EQ(scale_of_xsettings(long_name), none);
    // A string setting claiming 4 GB before the factor.
    std::vector<std::uint8_t> long_string = Blob(false, 2).string("A", "b").integer(factor_name, 2).bytes;
    for (std::size_t i = 24; i < 28; ++i) long_string[i] = 0xff;
    EXPECT_EQ(scale_of_xsettings(long_string), none);
    // A type no setting has: what follows cannot be read.
    std::vector<std::uint8_t> unknown = Blob(false, 1).integer(factor_name, 2).bytes;
    unknown[12] = 9;
    EXPECT_EQ(scale_of_xsettings(unknown), none);
}

struct FactorCase {
    std::optional<double> scale;
    int work_width, work_height;
    int factor;
};

void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << (c.scale ? std::to_string(*c.scale) : "none") << " in " << c.work_width << "x" << c.work_height;
}

class WindowFactors : public testing::TestWithParam<FactorCase> {};

TEST_P(WindowFactors, NearestHalvesUpCappedByWorkArea) {
    EXPECT_EQ(window_factor(GetParam().scale, GetParam().work_width, GetParam().work_height), GetParam().factor);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Scales, WindowFactors, testing::Values(
    FactorCase{none, 1920, 1080, 1},
    FactorCase{1,    1920, 1080, 1},
    FactorCase{0.75, 1920, 1080, 1},
    FactorCase{0.4,  1920, 1080, 1},
    FactorCase{1.25, 1920, 1080, 1},
    FactorCase{1.49, 1920, 1080, 1},
    FactorCase{1.5,  1920, 1080, 2},
    FactorCase{1.75, 1920, 1080, 2},
    FactorCase{2,    1920, 1080, 2},
    FactorCase{2.5,  3840, 2160, 3},
    FactorCase{3,    3840, 2160, 3},
    // The work area caps it: the window must fit inside.
    FactorCase{3,    1920, 1080, 3},
    FactorCase{4,    1920, 1080, 4},
    FactorCase{5,    1920, 1080, 4},
    FactorCase{3,    1280, 719,  2},
    FactorCase{2,    639,  1000, 1},
    FactorCase{16,   3840, 2160, 9},
    // A work area smaller than the picture still gets factor 1.
    FactorCase{2,    300,  200,  1},
    FactorCase{2,    0,    0,    1}
),
    [](const testing::TestParamInfo<FactorCase>& info) { return "case_" + std::to_string(info.index); });
// clang-format on

}  // namespace
