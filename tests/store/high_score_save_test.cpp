// Saves of hiscore.txt where a plain rename over the file would do harm or cannot be done, and saves that a
// file-size limit or a signal cuts short.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/high_score_file.h"
#include "store/leftover_files.h"
#include "tests/high_score_directory.h"

namespace fs = std::filesystem;

namespace {

using namespace high_score_testing;

const std::string text_5000 = "hi-score\r\n 5000\r\n";
const std::string text_7000 = "hi-score\r\n 7000\r\n";

class HighScoreSave : public HighScoreDirectory {};

TEST_F(HighScoreSave, AFileWithASecondNameKeepsBothNames) {
    write_file("hiscore.txt", text_5000, 0644);
    ASSERT_EQ(link("hiscore.txt", "second.txt"), 0);
    const ino_t inode = stat_of("hiscore.txt").st_ino;
    save_high_score(7000);
    EXPECT_EQ(stat_of("hiscore.txt").st_nlink, 2u);
    EXPECT_EQ(stat_of("hiscore.txt").st_ino, inode);
    EXPECT_EQ(read_file("hiscore.txt"), text_7000);
    EXPECT_EQ(read_file("second.txt"), text_7000);
    EXPECT_EQ(entries(), (Names{"hiscore.txt", "second.txt"}));
}

// A file that belongs to another user, or to a group the saving user is not in, keeps its owner and group: a
// rename of a new file over it would have made it the saver's own.
TEST_F(HighScoreSave, AFileOfAnotherOwnerOrGroupKeepsThem) {
    if (!running_as_root()) GTEST_SKIP() << "needs files owned by other users (runs as root)";
    struct Case {
        const char* what;
        uid_t uid;
        gid_t gid;
        bool saved_by_nobody;
    };
    const std::vector<Case> cases = {{"nobody's file saved by root", nobody_uid(), nobody_gid(), false},
                                     {"root's file saved by nobody", 0, 0, true},
                                     {"nobody's file in root's group saved by nobody", nobody_uid(), 0, true}};
    open_directory_to_all();
    for (const Case& c : cases) {
        write_file("hiscore.txt", text_5000, 0666);
        ASSERT_EQ(chown("hiscore.txt", c.uid, c.gid), 0);
        const ino_t inode = stat_of("hiscore.txt").st_ino;
        if (c.saved_by_nobody) {
            EXPECT_EQ(in_child([] {
                          save_high_score(7000);
                          return 0;
                      }),
                      0);
        } else {
            save_high_score(7000);
        }
        const struct stat st = stat_of("hiscore.txt");
        EXPECT_EQ(read_file("hiscore.txt"), text_7000) << c.what;
        EXPECT_EQ(st.st_uid, c.uid) << c.what;
        EXPECT_EQ(st.st_gid, c.gid) << c.what;
        EXPECT_EQ(st.st_ino, inode) << c.what;
        EXPECT_EQ(st.st_mode & 07777, 0666u) << c.what;
        EXPECT_EQ(entries(), Names{"hiscore.txt"}) << c.what;
    }
}

// ulimit -f: the game starts and plays on, with the old file as it was and nothing left beside it; the save gives
// the signal disposition and mask back as it found them.
TEST_F(HighScoreSave, AWritePastTheFileSizeLimitFailsQuietly) {
    struct Case {
        const char* old_text;  // nullptr: no file
        mode_t directory_mode;
        rlim_t limit;
    };
    const std::string short_text = "hi-score\r\n 5\r\n";  // 14 bytes; the save writes 19
    std::vector<Case> cases;
    for (const rlim_t limit : {0, 5, 16}) {
        cases.push_back({nullptr, 0777, limit});
        cases.push_back({short_text.c_str(), 0777, limit});
        cases.push_back({short_text.c_str(), 0555, limit});
    }
    for (const Case& c : cases) {
        const std::string what = std::string(c.old_text ? "a file" : "no file") + " in a directory " +
                                 (c.directory_mode == 0555 ? "closed to it" : "open to all") + ", limit " +
                                 std::to_string(c.limit);
        open_directory_to_all();
        fs::remove("hiscore.txt");
        if (c.old_text) write_file("hiscore.txt", c.old_text, 0666);
        ASSERT_EQ(chmod(dir_.c_str(), c.directory_mode), 0);
        const int code = in_child([&c] {
            sigset_t mask_before;
            pthread_sigmask(SIG_SETMASK, nullptr, &mask_before);
            const rlimit limit{c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            std::int32_t high_score = -5;
            load_high_score(high_score);
            save_high_score(123456);
            struct sigaction after {};
            sigaction(SIGXFSZ, nullptr, &after);
            if (after.sa_handler != SIG_DFL) return 3;
            sigset_t mask_after;
            pthread_sigmask(SIG_SETMASK, nullptr, &mask_after);
            for (int s = 1; s < SIGRTMIN; ++s) {
                if (sigismember(&mask_before, s) != sigismember(&mask_after, s)) return 4;
            }
            return high_score == (c.old_text ? 5 : 1000) ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << what;
        if (c.old_text) {
            EXPECT_EQ(read_file("hiscore.txt"), c.old_text) << what;
            EXPECT_EQ(entries(), Names{"hiscore.txt"}) << what;
        } else {
            EXPECT_EQ(entries(), Names{}) << what;
        }
    }
}

int signal_to_raise = 0;

// TERM, INT or HUP arriving in the middle of a save: the save is finished first, then the signal ends the game as
// it would have. The file holds the new score, byte for byte, and nothing is left beside it.
TEST_F(HighScoreSave, ASignalDuringASaveWaitsForItsEnd) {
    struct Case {
        int signal;
        mode_t directory_mode;
    };
    std::vector<Case> cases;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const mode_t mode : {0777, 0555}) cases.push_back({signal, mode});
    }
    for (const Case& c : cases) {
        const std::string what =
            std::string(strsignal(c.signal)) + (c.directory_mode == 0555 ? ", in place" : ", by a rename");
        open_directory_to_all();
        write_file("hiscore.txt", text_5000, 0666);
        ASSERT_EQ(chmod(dir_.c_str(), c.directory_mode), 0);
        signal_to_raise = c.signal;
        const int status = child_status([] {
            HighScoreFile{[] { raise(signal_to_raise); }}.save(7000);
            return 0;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << what << ": status " << status;
        EXPECT_EQ(read_file("hiscore.txt"), text_7000) << what;
        EXPECT_EQ(entries(), Names{"hiscore.txt"}) << what;
    }

    // The first save at start-up, with no file yet.
    open_directory_to_all();
    fs::remove("hiscore.txt");
    const int status = child_status([] {
        std::int32_t high_score = 0;
        HighScoreFile{[] { raise(SIGTERM); }}.load(high_score);
        return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(read_file("hiscore.txt"), high_score_text(1000));
    EXPECT_EQ(entries(), Names{"hiscore.txt"});
}

// The same with SIGTERM sent by another process at whatever moment it lands, to a game that saves over and over.
TEST_F(HighScoreSave, SigtermFromOutsideNeverLeavesAHalfSave) {
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            for (std::int32_t score = 0;; ++score) {
                save_high_score(7000 + score % 2);
                if (score == 0 && write(ready[1], "!", 1) != 1) _exit(3);
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(round * 97 % 1500));
        kill(pid, SIGTERM);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        const std::string text = read_file("hiscore.txt");
        EXPECT_TRUE(text == text_7000 || text == high_score_text(7001)) << text;
        ASSERT_EQ(entries(), Names{"hiscore.txt"}) << "round " << round;
    }
}

std::vector<std::string> seen_midway;

// The temporary file a save makes is one that a later run knows as its own leftover; rewriting in place makes none.
TEST_F(HighScoreSave, TheTemporaryFileIsNamedAsTheCleanUpExpects) {
    seen_midway.clear();
    const HighScoreFile looking{[] {
        for (const auto& entry : fs::directory_iterator(".")) seen_midway.push_back(entry.path().filename().string());
    }};
    write_file("hiscore.txt", text_5000, 0666);
    looking.save(7000);
    ASSERT_EQ(seen_midway.size(), 2u);
    const std::string temporary = seen_midway[0] == "hiscore.txt" ? seen_midway[1] : seen_midway[0];
    EXPECT_TRUE(is_temporary_name_of(temporary, "hiscore.txt")) << temporary;

    close_directory_to_all();
    EXPECT_EQ(in_child([&looking] {
                  seen_midway.clear();
                  looking.save(7001);
                  return seen_midway == Names{"hiscore.txt"} ? 0 : 1;
              }),
              0);
    EXPECT_EQ(read_file("hiscore.txt"), high_score_text(7001));
}

}  // namespace
