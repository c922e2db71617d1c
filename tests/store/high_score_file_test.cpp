#include "store/high_score_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/item_reader.h"
#include "tests/high_score_directory.h"

namespace fs = std::filesystem;

namespace {

using namespace high_score_testing;

const std::string seventeen_bytes = {0x68, 0x69, 0x2D, 0x73, 0x63, 0x6F, 0x72, 0x65, 0x0D,
                                     0x0A, 0x20, 0x31, 0x30, 0x30, 0x30, 0x0D, 0x0A};

// In a child that runs as an ordinary user (see in_child): loads, checks the high score it gives, then saves 9999. 0
// when the load gave this score.
int load_and_save_in_child(std::int32_t expected) {
    return in_child([expected] {
        std::int32_t high_score = -5;
        load_high_score(high_score);
        save_high_score(9999);
        return high_score == expected ? 0 : 1;
    });
}

class HighScoreFile : public HighScoreDirectory {};

TEST_F(HighScoreFile, AMissingFileGives1000AndIsCreatedWithTheFirstScore) {
    std::int32_t high_score = -5;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    EXPECT_EQ(read_file("hiscore.txt"), seventeen_bytes);
    EXPECT_EQ(entries(), Names{"hiscore.txt"});
}

TEST_F(HighScoreFile, AnEmptyFileIsTakenAsMissing) {
    write_file("hiscore.txt", "");
    std::int32_t high_score = -5;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    EXPECT_EQ(read_file("hiscore.txt"), seventeen_bytes);
}

TEST_F(HighScoreFile, LoadReadsTheSecondLineAndLeavesTheFileAlone) {
    struct Case {
        std::string text;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {{"hi-score\r\n 4250\r\n", 4250},
                                     {"hi-score\n 4250\n", 4250},
                                     {"hi-score\r\n-17\r\n", -17},
                                     {"hi-score\r\n 1000.5\r\n", 1000},
                                     {"1000\r\n", 0},
                                     {"hi-score\r\n", 0},
                                     {std::string(5000, 'x') + "\r\n 5\r\n", 0},
                                     {"hi-score\r\n 777\r\n" + std::string(3'000'000, '\x9c'), 777}};
    for (const Case& c : cases) {
        write_file("hiscore.txt", c.text);
        std::int32_t high_score = -5;
        load_high_score(high_score);
        EXPECT_EQ(high_score, c.expected) << c.text.substr(0, 40);
        EXPECT_EQ(read_file("hiscore.txt"), c.text);
    }
}

TEST_F(HighScoreFile, SaveWritesTheExactBytes) {
    struct Case {
        std::int32_t score;
        std::string bytes;
    };
    const std::vector<Case> cases = {{1000, seventeen_bytes},
                                     {0, "hi-score\r\n 0\r\n"},
                                     {7, "hi-score\r\n 7\r\n"},
                                     {-250, "hi-score\r\n-250\r\n"},
                                     {2147483647, "hi-score\r\n 2147483647\r\n"},
                                     {-2147483647 - 1, "hi-score\r\n-2147483648\r\n"}};
    for (const Case& c : cases) {
        // The lowest score there is, so that no save keeps it; a long tail that must not survive.
        write_file("hiscore.txt", "hi-score\r\n-2147483648\r\n and a long tail that must not survive\r\n");
        save_high_score(c.score);
        EXPECT_EQ(read_file("hiscore.txt"), c.bytes);
        EXPECT_EQ(high_score_text(c.score), c.bytes);
        std::int32_t high_score = 0;
        load_high_score(high_score);
        EXPECT_EQ(high_score, c.score);
    }
    EXPECT_EQ(entries(), Names{"hiscore.txt"});
}

TEST_F(HighScoreFile, SaveKeepsTheModeOfTheFileItReplaces) {
    write_file("hiscore.txt", "hi-score\r\n 5\r\n", 0640);
    save_high_score(6);
    EXPECT_EQ(mode_of("hiscore.txt"), 0640u);

    fs::remove("hiscore.txt");
    const mode_t mask = umask(027);
    save_high_score(6);
    umask(mask);
    EXPECT_EQ(mode_of("hiscore.txt"), 0640u);
    EXPECT_EQ(read_file("hiscore.txt"), "hi-score\r\n 6\r\n");
}

// A file its owner made read-only is read and never replaced, by anyone (root included).
TEST_F(HighScoreFile, AReadOnlyFileIsReadAndLeftUntouched) {
    const std::string text = "hi-score\r\n 4321\r\n";
    write_file("hiscore.txt", text, 0444);
    std::int32_t high_score = 0;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 4321);
    save_high_score(9999);
    EXPECT_EQ(read_file("hiscore.txt"), text);
    EXPECT_EQ(mode_of("hiscore.txt"), 0444u);
    EXPECT_EQ(entries(), Names{"hiscore.txt"});

    write_file("hiscore.txt", "", 0444);
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    EXPECT_EQ(read_file("hiscore.txt"), "");
}

// A file another user owns and lets us read but not write, in a directory anyone may write: the rename would
// succeed, so only the game's own check keeps the file.
TEST_F(HighScoreFile, AFileThisUserMayNotWriteIsReadAndLeftUntouched) {
    if (!running_as_root()) GTEST_SKIP() << "needs a file owned by another user (runs as root)";
    open_directory_to_all();
    const std::string text = "hi-score\r\n 4321\r\n";
    write_file("hiscore.txt", text, 0644);
    EXPECT_EQ(load_and_save_in_child(4321), 0);
    EXPECT_EQ(read_file("hiscore.txt"), text);
    EXPECT_EQ(entries(), Names{"hiscore.txt"});
}

// No new file can be made beside hiscore.txt, but the file itself may be written: it is rewritten where it lies,
// whatever it held before, and the directory holds nothing else afterwards.
TEST_F(HighScoreFile, ASaveIntoAReadOnlyDirectoryRewritesTheFileWhereItLies) {
    struct Case {
        std::string old_text;
        std::int32_t loaded;
    };
    const std::vector<Case> cases = {
        {"hi-score\r\n 5000\r\n", 5000}, {"hi-score\r\n 5\r\n", 5}, {"hi-score\r\n 6\r\n and a tail\r\n", 6}};
    for (const Case& c : cases) {
        open_directory_to_all();
        write_file("hiscore.txt", c.old_text, 0666);
        const ino_t inode = stat_of("hiscore.txt").st_ino;
        close_directory_to_all();
        EXPECT_EQ(in_child([&c] {
                      std::int32_t high_score = -5;
                      load_high_score(high_score);
                      save_high_score(7000);
                      return high_score == c.loaded ? 0 : 1;
                  }),
                  0);
        EXPECT_EQ(read_file("hiscore.txt"), "hi-score\r\n 7000\r\n") << c.old_text;
        EXPECT_EQ(stat_of("hiscore.txt").st_ino, inode);
        EXPECT_EQ(mode_of("hiscore.txt"), 0666u);
        EXPECT_EQ(entries(), Names{"hiscore.txt"});
    }

    // With no file at all, the first score cannot be saved, and the game still starts with 1000.
    open_directory_to_all();
    fs::remove("hiscore.txt");
    close_directory_to_all();
    EXPECT_EQ(in_child([] {
                  std::int32_t high_score = 0;
                  load_high_score(high_score);
                  return high_score == 1000 ? 0 : 1;
              }),
              0);
    EXPECT_EQ(entries(), Names{});
}

// The write itself fails part way (the file-size limit cuts it after a few bytes): the partial new file goes, the
// old one stays byte for byte.
TEST_F(HighScoreFile, ASaveThatFailsWhileWritingLeavesTheOldFileAsItWas) {
    const std::string text = "hi-score\r\n 4321\r\n";
    write_file("hiscore.txt", text, 0666);
    open_directory_to_all();
    EXPECT_EQ(in_child([] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{5, 5};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
                  save_high_score(123456);
                  return 0;
              }),
              0);
    EXPECT_EQ(read_file("hiscore.txt"), text);
    EXPECT_EQ(entries(), Names{"hiscore.txt"});
}

TEST_F(HighScoreFile, AFileThatCannotBeReadGives1000AndIsNeverOverwritten) {
    const std::string text = "hi-score\r\n 4321\r\n";
    open_directory_to_all();
    // Write permission only: for the file's owner when not root, for everyone else (nobody) when root.
    write_file("hiscore.txt", text, running_as_root() ? 0622 : 0200);
    EXPECT_EQ(load_and_save_in_child(1000), 0);
    ASSERT_EQ(chmod("hiscore.txt", 0644), 0);
    EXPECT_EQ(read_file("hiscore.txt"), text);
    EXPECT_EQ(entries(), Names{"hiscore.txt"});
}

TEST_F(HighScoreFile, SomethingOtherThanAPlainFileGives1000AndIsLeftAlone) {
    std::int32_t high_score = -5;

    fs::create_directory("hiscore.txt");
    write_file("hiscore.txt/inside", "hi-score\r\n 12\r\n");
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    save_high_score(9999);
    EXPECT_TRUE(fs::is_directory("hiscore.txt"));
    EXPECT_EQ(read_file("hiscore.txt/inside"), "hi-score\r\n 12\r\n");
    fs::remove_all("hiscore.txt");

    // Opening a pipe to read would wait for a writer for ever.
    ASSERT_EQ(mkfifo("hiscore.txt", 0666), 0);
    high_score = -5;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    save_high_score(9999);
    EXPECT_TRUE(fs::is_fifo("hiscore.txt"));
    EXPECT_EQ(entries(), Names{"hiscore.txt"});
}

TEST_F(HighScoreFile, ALinkIsReadAndWrittenThrough) {
    write_file("kept.txt", "hi-score\r\n 4321\r\n");
    fs::create_symlink("kept.txt", "hiscore.txt");
    std::int32_t high_score = 0;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 4321);
    save_high_score(9999);
    EXPECT_TRUE(fs::is_symlink("hiscore.txt"));
    EXPECT_EQ(read_file("kept.txt"), high_score_text(9999));
    EXPECT_EQ(entries(), (Names{"hiscore.txt", "kept.txt"}));

    // A link to nothing: the game starts with 1000 and the file it points to is made.
    fs::remove("hiscore.txt");
    fs::remove("kept.txt");
    fs::create_symlink("gone.txt", "hiscore.txt");
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    EXPECT_TRUE(fs::is_symlink("hiscore.txt"));
    EXPECT_EQ(read_file("gone.txt"), high_score_text(1000));
}

// Links that go round in a circle name no file: nothing is written and nothing fails.
TEST_F(HighScoreFile, LinksInACircleAreLeftAlone) {
    fs::create_symlink("b.txt", "hiscore.txt");
    fs::create_symlink("hiscore.txt", "b.txt");
    std::int32_t high_score = 0;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    save_high_score(9999);
    EXPECT_EQ(entries(), (Names{"b.txt", "hiscore.txt"}));
}

}  // namespace
