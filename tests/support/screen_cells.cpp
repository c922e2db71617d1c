// zarno_screen_cells: reads the game's 40x30 cells back out of a screenshot
// (xwd -id WINDOW, xwd -root, or a binary PPM) and prints them as the
// headless screen dumps them: 30 rows of characters, then the foreground
// and the background colours as hex digits.
//
//   zarno_screen_cells [--place] [--at FACTOR,LEFT,TOP] FILE|-
//
// --place prints a first line "factor K left X top Y unmatched N" with where
// the picture was found. Exit code 0 when every cell is a glyph of the font
// in palette colours, 1 when some are not (the dump still follows), 2 when
// the file cannot be read or holds no 320x240 picture.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "tests/support/picture_cells.h"
#include "tests/support/screenshot.h"

namespace {

// "FACTOR,LEFT,TOP" as three whole numbers, nothing else.
std::optional<PicturePlace> parse_place(std::string_view text) {
    PicturePlace p;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    int* const fields[] = {&p.factor, &p.left, &p.top};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, *fields[i]);
        if (error != std::errc{}) return std::nullopt;
        at = next;
    }
    if (at != end) return std::nullopt;
    return p;
}

int usage() {
    std::cerr << "usage: zarno_screen_cells [--place] [--at FACTOR,LEFT,TOP] FILE|-\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool show_place = false;
    std::optional<PicturePlace> at;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--place") {
            show_place = true;
        } else if (arg == "--at" && i + 1 < argc) {
            at = parse_place(argv[++i]);
            if (!at || at->factor < 1) return usage();
        } else if (path.empty() && (arg == "-" || arg[0] != '-')) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty()) return usage();

    const ScreenshotResult shot = read_screenshot(path);
    if (!shot.image) {
        std::cerr << "zarno_screen_cells: " << path << ": " << shot.error << "\n";
        return 2;
    }
    const RgbImage& image = *shot.image;
    std::optional<DecodedScreen> screen;
    if (at) {
        if (at->left < 0 || at->top < 0 || at->left + picture_width * at->factor > image.width ||
            at->top + picture_height * at->factor > image.height) {
            std::cerr << "zarno_screen_cells: the picture does not fit there in a " << image.width << "x"
                      << image.height << " image\n";
            return 2;
        }
        screen = decode_at(image, *at);
    } else {
        screen = decode_screen(image);
    }
    if (!screen) {
        std::cerr << "zarno_screen_cells: a " << image.width << "x" << image.height
                  << " image cannot hold the 320x240 picture\n";
        return 2;
    }
    if (show_place)
        std::cout << "factor " << screen->place.factor << " left " << screen->place.left << " top " << screen->place.top
                  << " unmatched " << screen->unmatched << "\n";
    std::cout << screen->dump();
    return screen->unmatched == 0 ? 0 : 1;
}
