/*
 * Cuts a program's title out of its path and keeps one such title for the whole process.
 */
#include "screen/program_name.h"

namespace {
std::string& remembered() {
    static std::string name = "zarno";
    return name;
}
}  // namespace

std::string program_title(std::string_view path, PathStyle style) {
    const std::string_view separators = style == PathStyle::windows ? "/\\:" : "/";
    const std::size_t slash = path.find_last_of(separators);
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes: "a.tar.gz" becomes "a.tar".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

void set_program_path(const char* path) {
    if (!path) return;
    std::string name = program_title(path);
    // A path ending in a separator has no title, so the earlier name stays.
    if (!name.empty()) remembered() = std::move(name);
}

const std::string& program_name() { return remembered(); }
