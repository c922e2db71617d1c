#include "screen/browser/storage.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>

namespace {

// The browser's storage, in storage.js: `where` 0 is localStorage, 1 the
// copy in IndexedDB.
extern "C" {
int zarno_stored_length(const char* name, int where);
void zarno_read_stored(const char* name, int where, char* out);
// 1 when localStorage took it, 0 when it refused. IndexedDB takes it
// afterwards, unless it holds a copy ranked higher by then.
int zarno_store(const char* name, const char* bytes, int length, double rank);
}

long long (*page_rank)(const std::string&) = nullptr;
std::string rank_room;

// The rank of a copy (BrowserFiles::rank_by); 0 without one.
double rank_of(const std::string& contents) { return page_rank ? static_cast<double>(page_rank(contents)) : 0; }

std::optional<std::string> stored(const std::string& name, int where) {
    const int length = zarno_stored_length(name.c_str(), where);
    if (length < 0) return std::nullopt;
    std::string contents(static_cast<std::size_t>(length), '\0');
    zarno_read_stored(name.c_str(), where, contents.data());
    return contents;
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

// Where storage.js puts a stored copy for the program to rank (IndexedDB's,
// read under its lock), and its rank.
extern "C" EMSCRIPTEN_KEEPALIVE char* zarno_rank_room(int length) {
    rank_room.assign(static_cast<std::size_t>(length), '\0');
    return rank_room.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE double zarno_rank_in_room() { return rank_of(rank_room); }

void BrowserFiles::rank_by(long long (*rank)(const std::string& contents)) { page_rank = rank; }

BrowserFiles::BrowserFiles(std::vector<std::string> names) {
    for (std::string& name : names) files_.push_back({std::move(name), {}, false, {}});
}

void BrowserFiles::restore() {
    for (Kept& file : files_) {
        const std::optional<std::string> local = stored(file.name, 0), lasting = stored(file.name, 1);
        if (!local && !lasting) continue;
        const bool take_lasting = lasting && (!local || rank_of(*lasting) > rank_of(*local));
        std::string contents = take_lasting ? *lasting : *local;
        if (local != lasting) {
            zarno_store(file.name.c_str(), contents.data(), static_cast<int>(contents.size()), rank_of(contents));
        }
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
        file.stamp = stamp;
        std::optional<std::string> now = read_file(file.name);
        if (!now || (file.present && *now == file.contents)) continue;
        if (!zarno_store(file.name.c_str(), now->data(), static_cast<int>(now->size()), rank_of(*now))) {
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
        std::optional<std::string> contents = stored(file.name, 0);
        if (!contents || (file.present && *contents == file.contents)) continue;
        write_file(file.name, *contents);
        file.contents = std::move(*contents);
        file.present = true;
        file.stamp = stamp_of(file.name);
    }
}
