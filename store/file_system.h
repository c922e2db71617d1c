#pragma once
// What saving hiscore.txt asks of the system the game runs on. Each system answers in a file of its own
// (file_system_posix.cpp, file_system_windows.cpp); the rules of loading and saving above these calls are
// the same everywhere (high_score_file.cpp, leftover_files.cpp).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What a look at a file, without following a link at its name, finds there.
struct FileLook {
    enum class Kind { missing, plain, other, unknown };  // unknown: the look itself failed
    Kind kind = Kind::unknown;
    std::uint64_t size = 0;
    // This user may read and write it, and its owner has not made it read-only (which holds even for root).
    bool writable = false;
    // A new file put in its place would do harm: it has more than one name (they would part), or it belongs to
    // another user or group (it would become the saver's own). Then it is rewritten where it lies.
    bool stays_in_place = false;
    // Which file it is, so that a later open can tell whether it still has the same one.
    std::uint64_t device = 0, number = 0;
};

FileLook look_at_file(const std::filesystem::path& file);

// The first `limit` bytes of a plain file (fewer when it is shorter), read without waiting on whatever may have
// taken its place since the look; nothing when it cannot be read.
std::optional<std::string> read_file_start(const std::filesystem::path& file, std::size_t limit);

enum class Replaced { yes, not_here, failed };

// Writes `bytes` to a fresh file beside `file`, puts it on disk and then in the place of `file` (`old` says what
// is there: nothing, or a plain file whose mode and group the new one takes). not_here when this is not the way
// to save here (no new file may be made beside it, or it cannot take the old one's place); failed when the new
// contents could not be written (the disk full, a file-size limit). Both run `halfway`, when given, once the new
// contents are written and before they count (see HighScoreFile).
Replaced replace_with_new_file(const std::filesystem::path& file, const FileLook& old, std::string_view bytes,
                               void (*halfway)());

// Rewrites the plain file `old` describes where it lies, from its first byte, and cuts it to the new length only
// once the new contents are in; a write that fails part way puts the old bytes back. Gives whether the new
// contents were saved.
bool rewrite_in_place(const std::filesystem::path& file, const FileLook& old, std::string_view bytes,
                      void (*halfway)());

// Removes `temporary` (a name that a save's fresh file has) when it is a plain file that this user owns and that is
// older than `stale_seconds`: one that a save cut short left behind, not one that a save under way in another run
// of the game still writes.
void remove_if_stale(const std::filesystem::path& temporary, std::int64_t stale_seconds);

// Why the last of the calls above that failed for a reason of the system's did so, in the system's words ("Too
// many open files"), and forgets it; empty when none did since the last ask.
std::string take_system_error();

// Held by a save from its first read of the file until its new contents are in place, so that the saves of every
// run of the game take turns at the one file: on Linux an advisory lock on the file's directory (a lock on the file
// itself would go with the old file at the rename), on Windows a mutex named after the file's whole path; no file
// is made for it. Waits at most `wait` for another save to finish.
class SaveLock {
public:
    enum class State {
        held,
        none_here,  // the system has no lock to give here (a file system without locks, no descriptor left)
        timed_out,  // another run held it all the while
    };
    SaveLock(const std::filesystem::path& file, std::chrono::milliseconds wait);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    State state() const { return state_; }

private:
    State state_ = State::none_here;
    std::intptr_t handle_ = -1;  // the directory's descriptor, or the mutex's handle
};

// Holds back whatever could cut a save short, for as long as it lives (signals, where the system has them).
class SaveUninterrupted {
public:
    SaveUninterrupted();
    ~SaveUninterrupted();
    SaveUninterrupted(const SaveUninterrupted&) = delete;
    SaveUninterrupted& operator=(const SaveUninterrupted&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> held_;
};
