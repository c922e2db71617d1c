// A save stopped by SIGKILL or a power cut leaves its temporary file beside hiscore.txt; the next start-up removes
// it, and nothing that merely looks like one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "store/high_score_file.h"
#include "store/leftover_files.h"
#include "tests/high_score_directory.h"

namespace fs = std::filesystem;

namespace {

using namespace high_score_testing;

enum class Kind { file, directory, symlink };

struct Leftover {
    std::string name;
    int age_seconds;
    bool removed;
    Kind kind = Kind::file;
    bool owned_by_nobody = false;
};

void make(const Leftover& l) {
    switch (l.kind) {
        case Kind::file: write_file(l.name, "hi-score\r\n 12"); break;
        case Kind::directory: fs::create_directory(l.name); break;
        case Kind::symlink: fs::create_symlink("hiscore.txt", l.name); break;
    }
    if (l.owned_by_nobody) {
        ASSERT_EQ(lchown(l.name.c_str(), nobody_uid(), nobody_gid()), 0);
    }
    const timespec when{std::time(nullptr) - l.age_seconds, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, l.name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class HighScoreLeftovers : public HighScoreDirectory {};

TEST_F(HighScoreLeftovers, TheStartUpRemovesOnlyOldTemporaryFilesOfItsOwn) {
    std::vector<Leftover> leftovers = {
        {"hiscore.txt.a1B2c3", 120, true},
        {"hiscore.txt.ZZZZZZ", 3600 * 24 * 400, true},
        {"hiscore.txt.q9w8e7", 30, false},  // a save still under way in another run of the game
        {"hiscore.txt.r4T5y6", 0, false},
        {"hiscore.txt.a1B2c", 120, false},
        {"hiscore.txt.a1B2c3d", 120, false},
        {"hiscore.txt.a1B-c3", 120, false},
        {"hiscore.txt.a1B2c_", 120, false},
        {"hiscore.txt.a1B2c3~", 120, false},
        {"hiscore.txtXa1B2c3", 120, false},
        {"hiscore.tx.a1B2c3", 120, false},
        {"Hiscore.txt.a1B2c3", 120, false},
        {"other.txt.a1B2c3", 120, false},
        {"hiscore.txt.dddddd", 120, false, Kind::directory},
        {"hiscore.txt.llllll", 120, false, Kind::symlink},
    };
    if (running_as_root()) leftovers.push_back({"hiscore.txt.n0b0dy", 120, false, Kind::file, true});
    write_file("hiscore.txt", "hi-score\r\n 4321\r\n");
    for (const Leftover& l : leftovers) make(l);

    std::int32_t high_score = 0;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 4321);
    for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(fs::symlink_status(l.name)), !l.removed) << l.name;
    EXPECT_EQ(read_file("hiscore.txt"), "hi-score\r\n 4321\r\n");
}

// With no hiscore.txt at all, and for a hiscore.txt that is a link: the leftovers are those of the file it names.
TEST_F(HighScoreLeftovers, TheLeftoversGoWhereverTheFileIs) {
    make({"hiscore.txt.a1B2c3", 120, true});
    std::int32_t high_score = 0;
    load_high_score(high_score);
    EXPECT_EQ(entries(), Names{"hiscore.txt"});

    fs::create_directory("saves");
    fs::rename("hiscore.txt", "saves/best.txt");
    fs::create_symlink("saves/best.txt", "hiscore.txt");
    make({"saves/best.txt.a1B2c3", 120, true});
    make({"hiscore.txt.x1B2c3", 120, true});
    load_high_score(high_score);
    EXPECT_FALSE(fs::exists("saves/best.txt.a1B2c3"));
    EXPECT_TRUE(fs::exists("hiscore.txt.x1B2c3"));
}

// A start with no hiscore.txt takes the score of a complete fresh file of a save cut short, but only of a plain file
// of its own: not one behind a link, a directory or a FIFO of that name (which must not hold the start up), nor
// another user's (in a directory others may write, a score anyone could set). Those stay, and the start has 1000.
TEST_F(HighScoreLeftovers, TheStartTakesNoScoreFromAFreshFileNotItsOwn) {
    const std::string complete = "hi-score\r\n 9999\r\n";
    write_file("elsewhere.txt", complete);
    fs::create_symlink("elsewhere.txt", "hiscore.txt.l1n2k3");
    fs::create_directory("hiscore.txt.d1r2e3");
    ASSERT_EQ(mkfifo("hiscore.txt.f1f2o3", 0666), 0);
    Names left = {"elsewhere.txt", "hiscore.txt", "hiscore.txt.d1r2e3", "hiscore.txt.f1f2o3", "hiscore.txt.l1n2k3"};
    if (running_as_root()) {
        write_file("hiscore.txt.n0b0dy", complete);
        ASSERT_EQ(lchown("hiscore.txt.n0b0dy", nobody_uid(), nobody_gid()), 0);
        left.push_back("hiscore.txt.n0b0dy");
    }
    std::int32_t high_score = 0;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    EXPECT_EQ(read_file("hiscore.txt"), "hi-score\r\n 1000\r\n");
    EXPECT_EQ(entries(), left);
}

}  // namespace
