// Any bytes at all as hiscore.txt: the reader must neither crash nor hang, what it reads must survive a save and a
// load unchanged, and the real load from a file must agree with the reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/high_score_file.h"
#include "store/item_reader.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "high_score_fuzz: %s\n", what);
    std::abort();
}

void walk_items(std::string_view text, bool integer) {
    ItemCursor cursor{text};
    while (cursor.position < text.size()) {
        const std::size_t before = cursor.position;
        if (integer) {
            read_integer_item(cursor);
        } else {
            read_text_item(cursor);
        }
        check(cursor.position > before && cursor.position <= text.size(), "an item read made no progress");
    }
}

std::string read_back() {
    std::string bytes;
    if (FILE* f = std::fopen("hiscore.txt", "rb")) {
        char buffer[64];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The load works in the current directory: each input's file goes into a directory of the fuzzer's own, entered
// for the load only (the fuzzer itself opens its corpus files by their relative names), removed at exit.
struct OwnDirectory {
    std::filesystem::path path;
    int own = -1;
    int home = -1;
};

OwnDirectory& own_directory() {
    static OwnDirectory dir = [] {
        OwnDirectory d;
        std::string pattern = (std::filesystem::temp_directory_path() / "high_score_fuzz-XXXXXX").string();
        check(mkdtemp(pattern.data()) != nullptr, "no temporary directory");
        d.path = pattern;
        d.own = open(pattern.c_str(), O_RDONLY | O_DIRECTORY);
        d.home = open(".", O_RDONLY | O_DIRECTORY);
        check(d.own >= 0 && d.home >= 0, "cannot open the directories");
        return d;
    }();
    // Registered once the directory record is complete, so that it is still there when this runs at exit.
    static const int removed_at_exit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(own_directory().path, ignored);
    });
    (void)removed_at_exit;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::int32_t value = high_score_from_text(text);
    check(high_score_from_text(high_score_text(value)) == value, "a saved score reads back differently");
    const std::int32_t whole = integer_from_item(text);
    check(integer_from_item(high_score_text(whole).substr(10)) == whole, "a number reads back differently");
    walk_items(text, false);
    walk_items(text, true);

    const OwnDirectory& dir = own_directory();
    check(fchdir(dir.own) == 0, "cannot enter the fuzzer's directory");
    if (FILE* f = std::fopen("hiscore.txt", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        std::int32_t loaded = -1;
        load_high_score(loaded);
        check(loaded == (size == 0 ? 1000 : value), "the load disagrees with the reader");
        check(read_back() == (size == 0 ? high_score_text(1000) : std::string(text)), "the load changed the file");
    }
    check(fchdir(dir.home) == 0, "cannot go back to the starting directory");
    return 0;
}
