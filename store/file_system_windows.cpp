// Saving hiscore.txt on Windows. Every call takes the wide-character path, so that a folder named in any
// script works. The fresh file is flushed to disk before MoveFileExW puts it in the old one's place, write-through:
// one rename, so that a save ended at any instant leaves either the old file or the new one (ReplaceFileW, which
// would keep the old file's security too, takes the old file away first and the new one's name after, and a save
// ended between the two left no hiscore.txt at all). The old file's attributes (hidden, say) go to the new one.
// Where the move cannot be done (another program holds the file open without letting it be replaced, a folder
// where no file may be made) the file is rewritten where it lies.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "store/file_system.h"

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string system_error;

// Keeps the last error's words for take_system_error; gives false, for the failure it goes with.
bool failed_with_last_error() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    system_error = length ? std::string(text, length) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!system_error.empty() && (system_error.back() == '\n' || system_error.back() == '\r' ||
                                     system_error.back() == ' ' || system_error.back() == '.')) {
        system_error.pop_back();
    }
    return false;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (ok()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    bool close() {
        const bool closed = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE h_;
};

bool is_missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

OVERLAPPED at_offset(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

// Writes `bytes` at `offset` and gives how many of them went in: fewer when a write failed.
std::size_t write_at(HANDLE file, std::string_view bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED where = at_offset(offset + done);
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, &where)) failed_with_last_error();
        if (written == 0) break;
        done += written;
    }
    return done;
}

// Reads from the first byte into `bytes`, as far as the file goes or until `bytes` is full.
bool read_at_start(HANDLE file, std::string& bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        OVERLAPPED where = at_offset(got);
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 20));
        if (!ReadFile(file, bytes.data() + got, chunk, &n, &where)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return failed_with_last_error();
        }
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return true;
}

bool cut_to(HANDLE file, std::uint64_t size) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

bool same_file(HANDLE file, const FileLook& old) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const std::uint64_t number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return info.dwVolumeSerialNumber == old.device && number == old.number;
}

// "<file>.XXXXXX": six letters or digits, as the leftover files' rule expects.
std::filesystem::path temporary_name(const std::filesystem::path& file, std::mt19937& random) {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring name = file.wstring() + L".";
    for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(alphabet[random() % (sizeof alphabet - 1)]);
    return name;
}

std::uint64_t file_time_seconds(const FILETIME& t) {
    return ((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 10000000u;  // from 100 ns steps
}

// The mutex of saves of `file`: named after its whole path, in capitals as the file system compares names, by a
// hash of it (a mutex's name takes no backslash past "Local\\", and no more than MAX_PATH characters).
std::wstring save_mutex_name(const std::filesystem::path& file) {
    std::error_code error;
    std::wstring path = std::filesystem::absolute(file, error).wstring();
    if (error) path = file.wstring();
    if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const wchar_t c : path) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211u;
    }
    wchar_t hex[17] = {};
    for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 15];
    return L"Local\\zarno-hiscore-" + std::wstring(hex);
}

}  // namespace

std::string take_system_error() { return std::exchange(system_error, {}); }

SaveLock::SaveLock(const std::filesystem::path& file, std::chrono::milliseconds wait) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, save_mutex_name(file).c_str());
    if (!mutex) return;
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    // WAIT_ABANDONED: a run ended while it held the mutex (its save cut short); this one has it now.
    switch (WaitForSingleObject(mutex, static_cast<DWORD>(wait.count()))) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED: state_ = State::held; break;
        case WAIT_TIMEOUT: state_ = State::timed_out; break;
        default: break;
    }
}

SaveLock::~SaveLock() {
    if (handle_ == -1) return;
    const auto mutex = reinterpret_cast<HANDLE>(handle_);
    if (state_ == State::held) ReleaseMutex(mutex);
    CloseHandle(mutex);
}

FileLook look_at_file(const std::filesystem::path& file) {
    // FILE_FLAG_OPEN_REPARSE_POINT: a link at the name is looked at itself, not followed.
    Handle h(CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.ok()) {
        if (is_missing(GetLastError())) return {FileLook::Kind::missing};
        failed_with_last_error();
        return {FileLook::Kind::unknown};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.get(), &info)) return {};
    FileLook look;
    const bool plain = GetFileType(h.get()) == FILE_TYPE_DISK &&
                       !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    look.kind = plain ? FileLook::Kind::plain : FileLook::Kind::other;
    look.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    look.device = info.dwVolumeSerialNumber;
    look.number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    // More than one name (NTFS has hard links too): replacing would part them.
    look.stays_in_place = info.nNumberOfLinks > 1;
    if (plain && !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
        // Whether this user may read and write it: an open that asks for both, and changes nothing.
        Handle writing(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        look.writable = writing.ok() || GetLastError() == ERROR_SHARING_VIOLATION;
    }
    return look;
}

std::optional<std::string> read_file_start(const std::filesystem::path& file, std::size_t limit) {
    Handle h(
        CreateFileW(file.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
        failed_with_last_error();
        return std::nullopt;
    }
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return std::nullopt;
    std::string text(limit, '\0');
    if (!read_at_start(h.get(), text)) return std::nullopt;
    return text;
}

bool rewrite_in_place(const std::filesystem::path& file, const FileLook& old, std::string_view bytes,
                      void (*halfway)()) {
    Handle h(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.ok()) return failed_with_last_error();
    LARGE_INTEGER size{};
    std::string before(bytes.size(), '\0');
    if (!same_file(h.get(), old) || !GetFileSizeEx(h.get(), &size) || !read_at_start(h.get(), before)) return false;
    const auto old_size = static_cast<std::uint64_t>(size.QuadPart);
    bool ok = write_at(h.get(), bytes, 0) == bytes.size();
    if (halfway) halfway();
    ok = ok && (old_size <= bytes.size() || cut_to(h.get(), bytes.size())) && FlushFileBuffers(h.get());
    if (!ok) {
        // The old bytes back, and the file cut back to its old length where the new contents made it longer.
        const bool put_back = write_at(h.get(), before, 0) == before.size();
        const bool cut_back = old_size >= bytes.size() || cut_to(h.get(), old_size);
        if (put_back && cut_back) FlushFileBuffers(h.get());
    }
    return ok;
}

Replaced replace_with_new_file(const std::filesystem::path& file, const FileLook& old, std::string_view bytes,
                               void (*halfway)()) {
    // Whole paths, as the move is given them.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(file, error);
    if (error) return Replaced::not_here;
    // A file that another program holds open without letting it go (an editor, a virus scanner) cannot be
    // replaced; asked first, so that no replace is tried that would leave a temporary file of its own behind.
    if (old.kind == FileLook::Kind::plain) {
        const Handle deleting(CreateFileW(whole.c_str(), DELETE, share_all, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!deleting.ok()) return Replaced::not_here;
    }
    std::mt19937 random(static_cast<std::uint32_t>(GetCurrentProcessId() * 2654435761u ^ GetTickCount()));
    std::filesystem::path temporary;
    HANDLE made = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 16 && made == INVALID_HANDLE_VALUE; ++tries) {
        temporary = temporary_name(whole, random);
        made = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            failed_with_last_error();
            return Replaced::not_here;
        }
    }
    if (made == INVALID_HANDLE_VALUE) return Replaced::not_here;
    Handle h(made);
    bool ok = write_at(h.get(), bytes, 0) == bytes.size() && (FlushFileBuffers(h.get()) || failed_with_last_error());
    ok = h.close() && ok;
    if (halfway) halfway();
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return Replaced::failed;
    }
    if (old.kind == FileLook::Kind::plain) {
        constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        const DWORD attributes = GetFileAttributesW(whole.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kept)) {
            SetFileAttributesW(temporary.c_str(), attributes & (kept | FILE_ATTRIBUTE_ARCHIVE));
        }
    }
    if (!MoveFileExW(temporary.c_str(), whole.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        failed_with_last_error();
        DeleteFileW(temporary.c_str());
        return Replaced::not_here;
    }
    return Replaced::yes;
}

void remove_if_stale(const std::filesystem::path& temporary, std::int64_t stale_seconds) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(temporary.c_str(), GetFileExInfoStandard, &data)) return;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) {
        return;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t age =
        file_time_seconds(now) - std::min(file_time_seconds(now), file_time_seconds(data.ftLastWriteTime));
    if (age > static_cast<std::uint64_t>(stale_seconds)) DeleteFileW(temporary.c_str());
}

// A Windows program has no signals that could cut a save short; ending it from outside (the task manager) is
// what SIGKILL is on Linux, and the fresh file it may leave is removed by a later run.
struct SaveUninterrupted::Held {};
SaveUninterrupted::SaveUninterrupted() = default;
SaveUninterrupted::~SaveUninterrupted() = default;
