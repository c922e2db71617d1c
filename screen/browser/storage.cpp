#include "screen/browser/storage.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>

namespace {

// Each byte of a file as one character of a string, so the text stored is
// byte-exact whatever the file holds.
EM_JS(int, stored_length, (const char* name), {
    try {
        const text = window.localStorage.getItem("zarno/" + UTF8ToString(name));
        return text == null ? -1 : text.length;
    } catch (e) {
        if (!Module.zarnoStorageWarned) {
            Module.zarnoStorageWarned = true;
            console.warn("ZARNO: no browser storage (" + e.name + "): playing with the best score of 1000, not kept");
        }
        return -2;
    }
});

EM_JS(void, read_stored, (const char* name, char* out), {
    const text = window.localStorage.getItem("zarno/" + UTF8ToString(name)) || "";
    for (let i = 0; i < text.length; ++i) HEAPU8[out + i] = text.charCodeAt(i) & 255;
});

EM_JS(void, store, (const char* name, const char* bytes, int length), {
    let text = "";
    for (let i = 0; i < length; i += 4096)
        text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(length, i + 4096)));
    try {
        window.localStorage.setItem("zarno/" + UTF8ToString(name), text);
    } catch (e) {
        if (!Module.zarnoStorageWarned) {
            Module.zarnoStorageWarned = true;
            console.warn("ZARNO: the browser storage refused " + UTF8ToString(name) + " (" + e.name +
                         "): the best score will not be kept");
        }
    }
});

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
        const int length = stored_length(file.name.c_str());
        if (length < 0) continue;
        std::string contents(static_cast<std::size_t>(length), '\0');
        read_stored(file.name.c_str(), contents.data());
        write_file(file.name, contents);
        file.contents = std::move(contents);
        file.present = true;
        file.stamp = stamp_of(file.name);
    }
}

// What a save changes: it puts a new file in place of the old one.
BrowserFiles::Stamp BrowserFiles::stamp_of(const std::string& name) {
    struct stat st {};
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
        store(file.name.c_str(), now->data(), static_cast<int>(now->size()));
        file.contents = std::move(*now);
        file.present = true;
    }
}
