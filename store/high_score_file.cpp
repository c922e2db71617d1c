#include "store/high_score_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "store/file_system.h"
#include "store/item_reader.h"
#include "store/leftover_files.h"

// The file is opened by its relative name, so it lives in the working directory. Nothing here ever reports a
// failure to the game, which carries on with what it has; where the system would not let the file be read or
// written (no descriptor left, the disk full), one line on stderr says so, naming the error.
//
// A save never lowers the best score: it reads the file first, and where the file holds a higher score than the
// one to save (another copy of the game, playing in the same directory, set it meanwhile), the file is left as it
// is. The game goes on showing the score it holds itself. From that read until the new file is in place the save
// holds a lock that every save of the game takes (SaveLock), so two copies saving at once take turns and the
// higher best stays. Where no lock can be had the save goes on without; one that another copy holds for longer
// than a few seconds is given up, with a line on stderr, rather than waited for without end.
//
// A save never leaves a cut-off hiscore.txt behind: the new contents go to a fresh file next to it and take its
// place only when they are complete and on disk. Should a system take the old file away before the new one has
// its name, and the save be ended between the two, the start-up finds no hiscore.txt (or an empty one) but the
// complete fresh file, and puts its score in place. Where that cannot be done but the file itself may be written, it
// is rewritten where it lies: in a directory this user may not write, and for a file with more than one name (a
// new file in its place would part them) or one that belongs to another user or group (it would become ours).
// A hiscore.txt that is a symbolic link is written through, as writing a file by its name does: the file it
// points to is the one replaced, or created. A file that is not a plain file, that nobody may write (its owner
// made it read-only: this holds even for root), that this user may not write, or whose score could not be read,
// is left as it is.

namespace {

constexpr char file_name[] = "hiscore.txt";
constexpr std::int32_t first_high_score = 1000;

// The file hiscore.txt names, following symbolic links (a bounded number of them); empty when they go round.
std::filesystem::path file_behind_links() {
    namespace fs = std::filesystem;
    fs::path path = file_name;
    std::error_code error;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(path, error)) return path;
        const fs::path to = fs::read_symlink(path, error);
        if (error) return {};
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return {};
}

// The score a plain file holds, or nothing when it cannot be read.
std::optional<std::int32_t> score_in(const std::filesystem::path& file) {
    const std::optional<std::string> text = read_file_start(file, high_score_read_limit);
    if (!text) return std::nullopt;
    return high_score_from_text(*text);
}

// One line on stderr when the last failure was the system's (take_system_error), naming the file and the error.
void say_why(const char* what) {
    const std::string why = take_system_error();
    if (!why.empty())
        std::fprintf(stderr, "%s could not be %s (%s): the best score is not kept\n", file_name, what, why.c_str());
}

bool is_empty_or_missing(const FileLook& look) {
    return look.kind == FileLook::Kind::missing || (look.kind == FileLook::Kind::plain && look.size == 0);
}

// The save's lock, waited for at most `wait`; a wait given up says so.
class LockedSave {
public:
    LockedSave(const std::filesystem::path& target, std::chrono::milliseconds wait) : lock_(target, wait) {
        if (lock_.state() == SaveLock::State::timed_out) {
            std::fprintf(stderr, "%s: another copy of the game held it for %lld ms: saving all the same\n", file_name,
                         static_cast<long long>(wait.count()));
        }
    }
    bool held() const { return lock_.state() == SaveLock::State::held; }

private:
    SaveLock lock_;
};

// Reads, compares and writes; the caller holds the lock.
void write_best(const std::filesystem::path& target, std::int32_t score, void (*halfway)()) {
    take_system_error();
    const FileLook old = look_at_file(target);
    if (old.kind != FileLook::Kind::missing && (old.kind != FileLook::Kind::plain || !old.writable)) {
        say_why("written");
        return;
    }
    const SaveUninterrupted held;
    if (old.kind == FileLook::Kind::plain && old.size > 0) {
        const std::optional<std::int32_t> kept = score_in(target);
        if (!kept) say_why("read");
        if (!kept || *kept > score) return;
    }
    const std::string bytes = high_score_text(score);
    bool saved = false;
    if (old.kind == FileLook::Kind::plain && old.stays_in_place) {
        saved = rewrite_in_place(target, old, bytes, halfway);
    } else {
        const Replaced replaced = replace_with_new_file(target, old, bytes, halfway);
        saved = replaced == Replaced::yes;
        if (replaced == Replaced::not_here && old.kind == FileLook::Kind::plain) {
            saved = rewrite_in_place(target, old, bytes, halfway);
        }
    }
    if (!saved) say_why("written");
}

// The highest score among the fresh files of saves that were ended before theirs took the file's place: complete
// ones only, the very bytes a save writes, of this user's. Their names go to `found`.
std::optional<std::int32_t> best_left_in_temporaries(const std::filesystem::path& target,
                                                     std::vector<std::filesystem::path>& found) {
    std::optional<std::int32_t> best;
    for (const std::filesystem::path& path : temporaries_of(target)) {
        const FileLook look = look_at_file(path);
        if (look.kind != FileLook::Kind::plain || look.stays_in_place) continue;
        const std::optional<std::string> text = read_file_start(path, high_score_read_limit);
        if (!text) continue;
        const std::int32_t score = high_score_from_text(*text);
        if (*text != high_score_text(score)) continue;
        found.push_back(path);
        if (!best || score > *best) best = score;
    }
    take_system_error();
    return best;
}

// With hiscore.txt missing or empty, under the lock: the best complete fresh
// file of a save cut short goes into its place, or 1000. False when, under
// the lock, another copy had written the file meanwhile.
bool start_from_temporaries(const std::filesystem::path& target, std::int32_t& high_score, const HighScoreFile& file) {
    const LockedSave lock(target, file.lock_wait);
    if (!is_empty_or_missing(look_at_file(target))) return false;
    std::vector<std::filesystem::path> temporaries;
    high_score = best_left_in_temporaries(target, temporaries).value_or(first_high_score);
    write_best(target, high_score, file.halfway);
    // With the lock no save of another copy is under way: these are all left over, and now in the file.
    std::error_code ignored;
    if (lock.held() && look_at_file(target).kind == FileLook::Kind::plain) {
        for (const std::filesystem::path& t : temporaries) std::filesystem::remove(t, ignored);
    }
    return true;
}

}  // namespace

std::string high_score_text(std::int32_t score) {
    return "hi-score\r\n" + std::string(score >= 0 ? " " : "") + std::to_string(score) + "\r\n";
}

void load_high_score(std::int32_t& high_score) { HighScoreFile{}.load(high_score); }
void save_high_score(std::int32_t score) { HighScoreFile{}.save(score); }

void HighScoreFile::load(std::int32_t& high_score) const {
    high_score = first_high_score;
    const std::filesystem::path target = file_behind_links();
    if (target.empty()) return;
    take_system_error();
    const bool recovered =
        is_empty_or_missing(look_at_file(target)) && start_from_temporaries(target, high_score, *this);
    // Parts of saves cut short are removed once stale, but only after the
    // recovery: a whole one left by a save killed before a restart is the
    // best however old it is.
    remove_leftover_temporaries(target);
    take_system_error();
    if (recovered) return;
    const FileLook look = look_at_file(target);
    // Read even when this user may not write it (read-only, say): its score counts all the same.
    if (look.kind == FileLook::Kind::unknown) say_why("read");
    if (look.kind != FileLook::Kind::plain) return;
    if (const std::optional<std::int32_t> score = score_in(target)) {
        high_score = *score;
    } else {
        say_why("read");
    }
}

void HighScoreFile::save(std::int32_t score) const {
    const std::filesystem::path target = file_behind_links();
    if (target.empty()) return;
    const LockedSave lock(target, lock_wait);
    write_best(target, score, halfway);
}
