// The program's own name, for the window's title and the start of every
// message it writes: the file name it was started by, without its folder and
// extension. zarnow is "zarnow" whether it is /usr/games/zarnow, ./zarnow or
// C:\Games\zarno\zarnow.exe.
#pragma once

#include <string>
#include <string_view>

// How a path names its folders: with "/" alone, or also with "\" and a
// drive's "C:" in front, as on Windows.
enum class PathStyle { posix, windows };
#ifdef _WIN32
inline constexpr PathStyle native_paths = PathStyle::windows;
#else
inline constexpr PathStyle native_paths = PathStyle::posix;
#endif

// The file name of the path without its folder and without what follows its
// last dot; a name that only starts with a dot (".hidden") keeps it.
std::string program_title(std::string_view path, PathStyle style = native_paths);

// Remembers the path the program was started by (main's argv[0]; none is
// ignored).
void set_program_path(const char* path);
// The title of that path; "zarno" until one was set, or when it has none.
const std::string& program_name();
