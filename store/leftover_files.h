#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

// A save writes its new contents to "<file>.XXXXXX" beside the file (six letters or digits, as mkstemp makes
// them) and renames it over the file. Only a SIGKILL or a power cut can stop it between the two; the file it
// leaves is removed by a later run.

// Whether `name` is one of those temporary names for the file named `file`.
bool is_temporary_name_of(std::string_view name, std::string_view file);

// The paths of the entries beside `file` that have its temporary names, whatever they are (files, links, folders).
std::vector<std::filesystem::path> temporaries_of(const std::filesystem::path& file);

// Removes the temporary files of `file` that this user owns and that are older than a minute, so that a save
// still under way in another run of the game keeps its own.
void remove_leftover_temporaries(const std::filesystem::path& file);
