// The program's name as its window's title and its messages show it.
#include "screen/program_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* path;
    const char* posix;    // the title where only "/" separates folders
    const char* windows;  // the title on Windows
};

const NameCase name_cases[] = {
    {"zarnow", "zarnow", "zarnow"},
    {"/usr/games/zarno", "zarno", "zarno"},
    {"./build.1/zarnow.exe", "zarnow", "zarnow"},
    {".hidden", ".hidden", ".hidden"},
    {"zarnow.exe", "zarnow", "zarnow"},
    {"C:\\Games\\zarno\\zarnow.exe", "C:\\Games\\zarno\\zarnow", "zarnow"},
    {"C:\\Games\\zarno.1\\zarno", "C:\\Games\\zarno", "zarno"},
    {"\\\\server\\share\\zarno.exe", "\\\\server\\share\\zarno", "zarno"},
    {"C:/Games/zarnow.exe", "zarnow", "zarnow"},
    {"D:zarnow.exe", "D:zarnow", "zarnow"},
    {"games\\zarno.tar.exe", "games\\zarno.tar", "zarno.tar"},
    {"dir/", "", ""},
    {"", "", ""},
};

TEST(ProgramTitle, FileNameWithoutFolderOrExtension) {
    for (const NameCase& c : name_cases) {
        EXPECT_EQ(program_title(c.path, PathStyle::posix), c.posix) << c.path;
        EXPECT_EQ(program_title(c.path, PathStyle::windows), c.windows) << c.path;
    }
}

TEST(ProgramTitle, ReadsThePathsOfThePlatformItRunsOn) {
#ifdef _WIN32
    EXPECT_EQ(program_title("C:\\Games\\zarnow.exe"), "zarnow");
#else
    EXPECT_EQ(program_title("/usr/games/odd\\name"), "odd\\name");
#endif
}

TEST(ProgramName, IsTheTitleOfThePathItWasStartedBy) {
    set_program_path(nullptr);
    EXPECT_FALSE(program_name().empty());
    set_program_path(native_paths == PathStyle::windows ? "C:\\Games\\zarnow.exe" : "/usr/games/zarnow");
    EXPECT_EQ(program_name(), "zarnow");
    set_program_path("");  // a path with no name in it leaves the name as it was
    EXPECT_EQ(program_name(), "zarnow");
    set_program_path(nullptr);
    EXPECT_EQ(program_name(), "zarnow");
    set_program_path("zarno");
    EXPECT_EQ(program_name(), "zarno");
}

}  // namespace
