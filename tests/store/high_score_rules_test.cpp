// The rules of hiscore.txt that hold on every system the game runs on, told through the standard library alone;
// the cases only Windows has follow at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "store/file_system.h"
#include "store/high_score_file.h"
#include "tests/working_directory.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> names_here() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class HighScoreRules : public ::testing::Test {
protected:
    TemporaryWorkingDirectory work_{"zarno-rules"};
};

// Another copy of the game in the same directory may have saved a higher best since this one loaded its own: a
// save never puts a lower score in its place, and leaves the file byte for byte as it was. An equal or higher
// score is written as ever.
TEST_F(HighScoreRules, ASaveNeverLowersTheBestInTheFile) {
    struct Case {
        const char* before;
        std::int32_t saved;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"hi-score\r\n 5000\r\n", 4999, "hi-score\r\n 5000\r\n"},
        {"hi-score\r\n 5000\r\n", 0, "hi-score\r\n 5000\r\n"},
        {"hi-score\n 10\n", 0, "hi-score\n 10\n"},  // kept as it is, LF line ends and all
        {"hi-score\r\n 5000.5\r\n and a tail\r\n", 4000, "hi-score\r\n 5000.5\r\n and a tail\r\n"},
        {"hi-score\r\n&H1F4\r\n", 499, "hi-score\r\n&H1F4\r\n"},  // 500
        {"hi-score\r\n-3\r\n", -7, "hi-score\r\n-3\r\n"},
        {"hi-score\r\n 5000\r\n", 5000, "hi-score\r\n 5000\r\n"},
        {"hi-score\n 10\n", 10, "hi-score\r\n 10\r\n"},  // the same best, written in the game's own form
        {"hi-score\r\n 5000\r\n", 5001, "hi-score\r\n 5001\r\n"},
        {"hi-score\r\n-3\r\n", 0, "hi-score\r\n 0\r\n"},
        {"hi-score\r\n", 0, "hi-score\r\n 0\r\n"},  // no score: 0
        {"", 0, "hi-score\r\n 0\r\n"},
    };
    for (const Case& c : cases) {
        put("hiscore.txt", c.before);
        save_high_score(c.saved);
        EXPECT_EQ(contents("hiscore.txt"), c.after) << "saving " << c.saved << " over " << c.before;
        EXPECT_EQ(names_here(), std::vector<std::string>{"hiscore.txt"});
    }
}

// Two games started on the same best: the one that scores saves its best; the other, ending on the best it
// loaded, leaves that in place. Each goes on holding its own.
TEST_F(HighScoreRules, TwoGamesInOneDirectoryKeepTheHigherBest) {
    put("hiscore.txt", "hi-score\r\n 0\r\n");
    std::int32_t first = -1, second = -1;
    load_high_score(first);
    load_high_score(second);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 0);
    second = 10;
    save_high_score(second);
    save_high_score(first);
    EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 10\r\n");
    EXPECT_EQ(first, 0);
    std::int32_t third = -1;
    load_high_score(third);
    EXPECT_EQ(third, 10);
}

// A file its owner made read-only is read, and no save touches it, however high the score.
TEST_F(HighScoreRules, AReadOnlyFileIsReadAndLeftAlone) {
    put("hiscore.txt", "hi-score\r\n 300\r\n");
    fs::permissions("hiscore.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::int32_t high_score = -1;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 300);
    save_high_score(9000);
    EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 300\r\n");
    EXPECT_EQ(names_here(), std::vector<std::string>{"hiscore.txt"});
    fs::permissions("hiscore.txt", fs::perms::owner_write, fs::perm_options::add);
}

// A file with a second name is rewritten where it lies: both names go on showing the same best.
TEST_F(HighScoreRules, AFileWithASecondNameKeepsItsSecondName) {
    put("hiscore.txt", "hi-score\r\n 300\r\n");
    fs::create_hard_link("hiscore.txt", "copy.txt");
    save_high_score(301);
    EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 301\r\n");
    EXPECT_EQ(contents("copy.txt"), "hi-score\r\n 301\r\n");
#ifndef _WIN32  // the C library's stat of mingw reports one name for every file
    EXPECT_EQ(fs::hard_link_count("hiscore.txt"), 2u);
#endif
}

// The fresh file of a save that was cut short is removed at the next start, once it is old enough that no save
// under way can still own it; names that only look alike stay.
TEST_F(HighScoreRules, TheStartRemovesOldTemporaryFiles) {
    put("hiscore.txt", "hi-score\r\n 300\r\n");
    const auto now = fs::file_time_type::clock::now();
    struct Leftover {
        const char* name;
        std::chrono::seconds age;
        bool removed;
    };
    const std::vector<Leftover> leftovers = {{"hiscore.txt.a1B2c3", std::chrono::seconds(120), true},
                                             {"hiscore.txt.q9w8e7", std::chrono::seconds(5), false},
                                             {"hiscore.txt.a1B2c", std::chrono::seconds(120), false},
                                             {"hiscore.txt.a1B-c3", std::chrono::seconds(120), false},
                                             {"other.txt.a1B2c3", std::chrono::seconds(120), false}};
    for (const Leftover& l : leftovers) {
        put(l.name, "hi-score\r\n 12");
        fs::last_write_time(l.name, now - l.age);
    }
    std::int32_t high_score = -1;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 300);
    for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(l.name), !l.removed) << l.name;
    EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 300\r\n");
}

// A save ended after its fresh file was complete but before that took the file's place, on a system whose replace
// takes the old file away first: the start finds no hiscore.txt, or an empty one, and puts the fresh file's score
// there instead of 1000. Only a whole file counts, the very bytes a save writes; a part of one stays until it is
// old (the rule above), and a hiscore.txt that holds a score keeps it.
TEST_F(HighScoreRules, TheStartTakesTheBestOfACompleteFreshFile) {
    struct Case {
        const char* what;
        const char* file;  // nullptr: none
        std::vector<std::pair<const char*, const char*>> fresh;
        std::int32_t loaded;
        std::vector<std::string> left;
        bool from_before_a_restart = false;  // the fresh files dated two minutes back
    };
    const std::string t1 = "hiscore.txt.a1B2c3", t2 = "hiscore.txt.Zz9Yy8";
    const std::vector<Case> cases = {
        {"no file, a complete fresh one", nullptr, {{t1.c_str(), "hi-score\r\n 4321\r\n"}}, 4321, {"hiscore.txt"}},
        {"an empty file, a complete fresh one", "", {{t1.c_str(), "hi-score\r\n-12\r\n"}}, -12, {"hiscore.txt"}},
        {"no file, two complete fresh ones",
         nullptr,
         {{t1.c_str(), "hi-score\r\n 50\r\n"}, {t2.c_str(), "hi-score\r\n 70\r\n"}},
         70,
         {"hiscore.txt"}},
        {"no file, a part of a fresh one", nullptr, {{t1.c_str(), "hi-score\r\n 43"}}, 1000, {"hiscore.txt", t1}},
        {"no file, a complete fresh one from before a restart",
         nullptr,
         {{t1.c_str(), "hi-score\r\n 4321\r\n"}},
         4321,
         {"hiscore.txt"},
         true},
        {"no file, a part of a fresh one from before a restart",
         nullptr,
         {{t1.c_str(), "hi-score\r\n 43"}},
         1000,
         {"hiscore.txt"},
         true},
        {"no file, one not in the game's own form",
         nullptr,
         {{t1.c_str(), "hi-score\n 4321\n"}},
         1000,
         {"hiscore.txt", t1}},
        {"a file with its score, a complete fresh one",
         "hi-score\r\n 300\r\n",
         {{t1.c_str(), "hi-score\r\n 700\r\n"}},
         300,
         {"hiscore.txt", t1}},
    };
    for (const Case& c : cases) {
        for (const std::string& name : names_here()) fs::remove(name);
        if (c.file) put("hiscore.txt", c.file);
        for (const auto& [name, bytes] : c.fresh) {
            put(name, bytes);
            if (c.from_before_a_restart) fs::last_write_time(name, fs::last_write_time(name) - std::chrono::minutes(2));
        }
        std::int32_t high_score = -1;
        load_high_score(high_score);
        EXPECT_EQ(high_score, c.loaded) << c.what;
        EXPECT_EQ(contents("hiscore.txt"), c.file && *c.file ? std::string(c.file) : high_score_text(c.loaded))
            << c.what;
        EXPECT_EQ(names_here(), c.left) << c.what;
    }
}

// Saves of two copies of the game take turns: one waits while the other holds the lock, and a lock held longer
// than the save's wait is given up with one line on stderr, the save going on.
TEST_F(HighScoreRules, ASaveWaitsItsTurnButNotWithoutEnd) {
    put("hiscore.txt", "hi-score\r\n 100\r\n");
    {
        auto holder = std::make_unique<SaveLock>("hiscore.txt", std::chrono::milliseconds(1000));
        ASSERT_EQ(holder->state(), SaveLock::State::held);
        ::testing::internal::CaptureStderr();
        std::thread saver([] { HighScoreFile{nullptr, std::chrono::milliseconds(20000)}.save(200); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 100\r\n") << "saved while another held the lock";
        holder.reset();
        saver.join();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 200\r\n");
    }
    {
        const SaveLock holder("hiscore.txt", std::chrono::milliseconds(1000));
        ASSERT_EQ(holder.state(), SaveLock::State::held);
        ::testing::internal::CaptureStderr();
        std::thread saver([] { HighScoreFile{nullptr, std::chrono::milliseconds(100)}.save(300); });
        saver.join();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 300\r\n");
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("hiscore.txt"), std::string::npos) << said;
    }
    const SaveLock again("hiscore.txt", std::chrono::milliseconds(0));
    EXPECT_EQ(again.state(), SaveLock::State::held) << "a save kept the lock";
    EXPECT_EQ(names_here(), std::vector<std::string>{"hiscore.txt"});
}

// Every spelling of the one file's path gives the one lock: in other letter cases (Windows compares names without
// case) and through a folder and back. A save of another copy, in another thread here, waits for it.
TEST_F(HighScoreRules, EverySpellingOfThePathTakesTheOneLock) {
    fs::create_directory("saves");
    const SaveLock holder("hiscore.txt", std::chrono::milliseconds(1000));
    ASSERT_EQ(holder.state(), SaveLock::State::held);
#ifdef _WIN32
    const std::vector<std::string> spellings = {"HISCORE.TXT", "HiScore.Txt", "saves/../hiscore.txt", "./hiscore.txt"};
#else
    const std::vector<std::string> spellings = {"saves/../hiscore.txt", "./hiscore.txt"};
#endif
    for (const std::string& spelling : spellings) {
        SaveLock::State state = SaveLock::State::held;
        std::thread other([&] { state = SaveLock(spelling, std::chrono::milliseconds(50)).state(); });
        other.join();
        EXPECT_EQ(state, SaveLock::State::timed_out) << spelling;
    }
}

// A working directory named in another script (a user folder in Cyrillic, say).
TEST_F(HighScoreRules, AFolderNamedInAnyScriptHoldsTheFile) {
    const fs::path folder = fs::current_path() / fs::path(u8"Рекорды-記録");
    fs::create_directory(folder);
    fs::current_path(folder);
    std::int32_t high_score = -1;
    load_high_score(high_score);
    EXPECT_EQ(high_score, 1000);
    EXPECT_EQ(contents(folder / "hiscore.txt"), "hi-score\r\n 1000\r\n");
    save_high_score(1234);
    EXPECT_EQ(contents(folder / "hiscore.txt"), "hi-score\r\n 1234\r\n");
    EXPECT_EQ(names_here(), std::vector<std::string>{"hiscore.txt"});
    fs::current_path(work_.path());
}

#ifdef _WIN32

// Another program holds the file open and does not let it be replaced (an editor, a virus scanner): the save
// rewrites it where it lies, the same file with the new contents.
TEST_F(HighScoreRules, AFileHeldOpenIsRewrittenWhereItLies) {
    put("hiscore.txt", "hi-score\r\n 1000\r\n and a tail\r\n");
    const HANDLE held = CreateFileW(L"hiscore.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION before{}, after{};
    ASSERT_TRUE(GetFileInformationByHandle(held, &before));
    save_high_score(2000);
    ASSERT_TRUE(GetFileInformationByHandle(held, &after));
    CloseHandle(held);
    EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 2000\r\n");
    EXPECT_EQ(after.nFileIndexLow, before.nFileIndexLow);
    EXPECT_EQ(after.nFileIndexHigh, before.nFileIndexHigh);
    EXPECT_EQ(names_here(), std::vector<std::string>{"hiscore.txt"});
}

// Which file a name stands for: its volume and its number there.
std::pair<DWORD, std::uint64_t> file_identity(const wchar_t* name) {
    const HANDLE h = CreateFileW(name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE) return {0, 0};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// A save puts a fresh file, complete and on disk, in the place of the old one (which a crash during the save
// would leave as it was): hiscore.txt is another file afterwards, with the new contents and nothing beside it.
TEST_F(HighScoreRules, ASaveReplacesTheFileByAFreshOne) {
    put("hiscore.txt", "hi-score\r\n 1000\r\n");
    const auto before = file_identity(L"hiscore.txt");
    save_high_score(2000);
    EXPECT_NE(file_identity(L"hiscore.txt"), before);
    EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 2000\r\n");
    EXPECT_EQ(names_here(), std::vector<std::string>{"hiscore.txt"});
}

// In a folder where no new file may be made, the file is rewritten where it lies.
TEST_F(HighScoreRules, AFolderWithoutRoomForANewFileRewritesTheFileWhereItLies) {
    put("hiscore.txt", "hi-score\r\n 1000\r\n");
    SetFileAttributesW(L".", FILE_ATTRIBUTE_READONLY);
    const HANDLE probe =
        CreateFileW(L"probe.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        DeleteFileW(L"probe.txt");
        SetFileAttributesW(L".", FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this folder takes new files even when read-only";
    }
    save_high_score(2000);
    SetFileAttributesW(L".", FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(contents("hiscore.txt"), "hi-score\r\n 2000\r\n");
}

#endif

}  // namespace
