/*
 * Finds the files that unfinished saves leave beside their target and clears the old ones.
 * Directory entries are picked by name alone. Removal hands each path to remove_if_stale with the
 * age limit, so nothing here looks at an entry's age.
 */
#include "store/leftover_files.h"

#include <cstdint>
#include <string>
#include <system_error>

#include "store/file_system.h"

namespace {

constexpr std::size_t random_part = 6;  // the XXXXXX of mkstemp
constexpr std::int64_t stale_after_seconds = 60;

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool is_temporary_name_of(std::string_view name, std::string_view file) {
    // The length is tested first, so name[file.size()] stays in bounds: hiscore.txt has 11
    // characters, so a match has 18.
    if (name.size() != file.size() + 1 + random_part || !name.starts_with(file) || name[file.size()] != '.') {
        return false;
    }
    for (const char c : name.substr(file.size() + 1)) {
        if (!is_letter_or_digit(c)) return false;
    }
    return true;
}

std::vector<std::filesystem::path> temporaries_of(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const fs::path directory = file.parent_path().empty() ? "." : file.parent_path();
    const std::string base = file.filename().string();
    std::vector<fs::path> found;
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    // An error ends the walk, and the paths found until then are still returned.
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        if (is_temporary_name_of(entries->path().filename().string(), base)) found.push_back(entries->path());
    }
    return found;
}

void remove_leftover_temporaries(const std::filesystem::path& file) {
    for (const std::filesystem::path& path : temporaries_of(file)) remove_if_stale(path, stale_after_seconds);
}
