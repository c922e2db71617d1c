// The code page 437 font: a few glyphs pinned by their bytes, and the
// committed table checked against the VGA BIOS image it was taken from.
#include "screen/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A character code and the eight bytes of its glyph, one for each pixel row from the top.
struct PinnedGlyph {
    int code;
    Glyph bytes;
};

// Names the code in failure messages in place of a dump of the struct's bytes.
void PrintTo(const PinnedGlyph& g, std::ostream* os) { *os << "code " << g.code; }

class FontGlyph : public testing::TestWithParam<PinnedGlyph> {};

// Binary mode keeps the bytes exact for the comparison. A file that cannot be opened gives an
// empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_P(FontGlyph, HasTheIbmBytes) {
    EXPECT_EQ(cp437_font[static_cast<std::size_t>(GetParam().code)], GetParam().bytes);
}

// In each byte the highest bit is the leftmost pixel: the 0x30 that begins 'A' sets pixels 2 and
// 3.
INSTANTIATE_TEST_SUITE_P(Font, FontGlyph,
                         testing::Values(PinnedGlyph{'A', {0x30, 0x78, 0xcc, 0xcc, 0xfc, 0xcc, 0xcc, 0x00}},
                                         PinnedGlyph{178, {0xdb, 0x77, 0xdb, 0xee, 0xdb, 0x77, 0xdb, 0xee}},
                                         PinnedGlyph{24, {0x18, 0x3c, 0x7e, 0x18, 0x18, 0x18, 0x18, 0x00}},
                                         PinnedGlyph{0, {0, 0, 0, 0, 0, 0, 0, 0}},
                                         PinnedGlyph{1, {0x7e, 0x81, 0xa5, 0x81, 0xbd, 0x99, 0x81, 0x7e}}),
                         [](const testing::TestParamInfo<PinnedGlyph>& info) {
                             return "code_" + std::to_string(info.param.code);
                         });

// tools/extract_font.py writes screen/font_cp437.cpp from Debian's seabios
// image; the committed file must be exactly what it writes.
TEST(Font, ExtractorRegeneratesTheCommittedTable) {
    const std::filesystem::path image = "/usr/share/seabios/vgabios-stdvga.bin";
    if (!std::filesystem::exists(image)) GTEST_SKIP() << "seabios is not installed";
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    // Two steps up from the test data directory to the source root. This relies on the path having
    // no trailing slash, which parent_path would count as a step of its own.
    const std::filesystem::path root = std::filesystem::path(ZARNO_TEST_DATA).parent_path().parent_path();
    // The process id keeps test runs that go on at the same time from writing to the same file.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("zarno_font_" + std::to_string(::getpid()) + ".cpp");
    // The single quotes let paths with spaces pass through the shell whole.
    const std::string command =
        "python3 '" + (root / "tools/extract_font.py").string() + "' '" + image.string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string generated = read_file(out);
    // Removed before the comparison, so a mismatch leaves no file behind.
    std::filesystem::remove(out);
    const std::string committed = read_file(root / "screen/font_cp437.cpp");
    // A missing committed file reads as empty and is reported here, apart from a difference in
    // content.
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(generated, committed);
}
