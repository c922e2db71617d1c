/*
 * Mirrors named files between the working directory and a store that outlives the program. Each
 * entry remembers the contents last exchanged with the store and the file's stamp at that moment,
 * so a differing stamp means a local change. write_through carries such changes out, while
 * catch_up brings in newer stored contents where no local change is waiting. restore comes first,
 * before the program uses the files.
 */
#include "screen/browser/storage.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>

namespace {

// The browser's storage, in storage.js.
extern "C" {
int zarno_stored_length(const char* name);
void zarno_read_stored(const char* name, char* out);
int zarno_store(const char* name, const char* bytes, int length);  // 1 when stored, 0 when refused
}

// Plain stdio: the streams library would add a third to the page's size.
std::optional<std::string> read_file(const std::string& name) {
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string contents;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) contents.append(buffer, n);
    std::fclose(in);
    return contents;
}

void write_file(const std::string& name, const std::string& contents) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (!out) return;
    std::fwrite(contents.data(), 1, contents.size(), out);
    std::fclose(out);
}

}  // namespace

BrowserFiles::BrowserFiles(std::vector<std::string> names) {
    for (std::string& name : names) files_.push_back({std::move(name), {}, false, {}});
}

void BrowserFiles::restore() {
    for (Kept& file : files_) {
        const int length = zarno_stored_length(file.name.c_str());
        if (length < 0) continue;
        std::string contents(static_cast<std::size_t>(length), '\0');
        zarno_read_stored(file.name.c_str(), contents.data());
        write_file(file.name, contents);
        file.contents = std::move(contents);
        file.present = true;
        file.stamp = stamp_of(file.name);
    }
}

// What a save changes: it puts a new file in place of the old one.
BrowserFiles::Stamp BrowserFiles::stamp_of(const std::string& name) {
    struct stat st {};
    // A missing file gives the same stamp as a new entry starts with, so write_through passes over
    // a file never made.
    if (stat(name.c_str(), &st) != 0) return {};
    return {true, static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void BrowserFiles::write_through() {
    for (Kept& file : files_) {
        const Stamp stamp = stamp_of(file.name);
        if (stamp == file.stamp) continue;
        // Noted before the read, so that a file left alone costs just one stat at the next call.
        file.stamp = stamp;
        std::optional<std::string> now = read_file(file.name);
        // A file that has vanished leaves the stored copy alone. present is tested so that a
        // first, empty file is still stored, though it equals the empty contents an entry starts
        // with.
        if (!now || (file.present && *now == file.contents)) continue;
        // On refusal the emptied stamp no longer matches the file, which also keeps catch_up from
        // overwriting the contents not yet stored.
        if (!zarno_store(file.name.c_str(), now->data(), static_cast<int>(now->size()))) {
            file.stamp = {};  // not stored: the next look tries again
            continue;
        }
        file.contents = std::move(*now);
        file.present = true;
    }
}

void BrowserFiles::catch_up() {
    for (Kept& file : files_) {
        if (stamp_of(file.name) != file.stamp) continue;  // changed here, not yet stored
        const int length = zarno_stored_length(file.name.c_str());
        if (length < 0) continue;
        std::string contents(static_cast<std::size_t>(length), '\0');
        zarno_read_stored(file.name.c_str(), contents.data());
        if (file.present && contents == file.contents) continue;
        write_file(file.name, contents);
        file.contents = std::move(contents);
        file.present = true;
        // Taken after the write, or the next write_through would take this copy for a local
        // change.
        file.stamp = stamp_of(file.name);
    }
}
