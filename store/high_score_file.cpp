#include "store/high_score_file.h"

#include <filesystem>
#include <optional>
#include <string>

#include "store/file_system.h"
#include "store/item_reader.h"
#include "store/leftover_files.h"

// The file is opened by its relative name, so it lives in the working directory. Nothing here ever reports a
// failure: the game carries on with what it has.
//
// A save never lowers the best score: it reads the file first, and where the file holds a higher score than the
// one to save (another copy of the game, playing in the same directory, set it meanwhile), the file is left as it
// is. The game goes on showing the score it holds itself.
//
// A save never leaves a cut-off hiscore.txt behind: the new contents go to a fresh file next to it and take its
// place only when they are complete and on disk. Where that cannot be done but the file itself may be written, it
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
    remove_leftover_temporaries(target);
    const FileLook look = look_at_file(target);
    if (look.kind == FileLook::Kind::missing || (look.kind == FileLook::Kind::plain && look.size == 0)) {
        save(first_high_score);
        return;
    }
    // Read even when this user may not write it (read-only, say): its score counts all the same.
    if (look.kind != FileLook::Kind::plain) return;
    if (const std::optional<std::int32_t> score = score_in(target)) high_score = *score;
}

void HighScoreFile::save(std::int32_t score) const {
    const std::filesystem::path target = file_behind_links();
    if (target.empty()) return;
    const FileLook old = look_at_file(target);
    if (old.kind != FileLook::Kind::missing && (old.kind != FileLook::Kind::plain || !old.writable)) return;

    const SaveUninterrupted held;
    if (old.kind == FileLook::Kind::plain && old.size > 0) {
        const std::optional<std::int32_t> kept = score_in(target);
        if (!kept || *kept > score) return;
    }
    const std::string bytes = high_score_text(score);
    if (old.kind == FileLook::Kind::plain && old.stays_in_place) {
        rewrite_in_place(target, old, bytes, halfway);
        return;
    }
    if (replace_with_new_file(target, old, bytes, halfway) == Replaced::not_here && old.kind == FileLook::Kind::plain) {
        rewrite_in_place(target, old, bytes, halfway);
    }
}
