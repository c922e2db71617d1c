#include "store/leftover_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

namespace {

constexpr std::size_t random_part = 6;  // the XXXXXX of mkstemp
constexpr std::time_t stale_after_seconds = 60;

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool is_temporary_name_of(std::string_view name, std::string_view file) {
    if (name.size() != file.size() + 1 + random_part || !name.starts_with(file) || name[file.size()] != '.') {
        return false;
    }
    for (const char c : name.substr(file.size() + 1)) {
        if (!is_letter_or_digit(c)) return false;
    }
    return true;
}

void remove_leftover_temporaries(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.parent_path().empty() ? "." : file.parent_path();
    const std::string base = file.filename().string();
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* entries = fdopendir(fd);
    if (!entries) {
        close(fd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(entries)) {
        if (!is_temporary_name_of(entry->d_name, base)) continue;
        struct stat st {};
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime > stale_after_seconds) {
            unlinkat(fd, entry->d_name, 0);
        }
    }
    closedir(entries);
}
