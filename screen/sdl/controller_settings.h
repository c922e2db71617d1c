// The controller settings SDL reads when its controller support starts:
// SDL_GAMECONTROLLERCONFIG_FILE, a file of mappings, and
// SDL_JOYSTICK_DEVICE, joystick devices to open. SDL opens them on the
// game's thread, so a FIFO there would hold the game before its title for
// as long as nobody writes to it, and a huge mapping file (SDL's reading
// of one slows with the square of its length) for minutes. Such settings
// are left out, each with one line on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest mapping file read. SDL's community database, with every
// controller known on every platform, is about half of this.
constexpr std::uintmax_t largest_mapping_file = std::uintmax_t{1} << 20;

// Why SDL must not read the mapping file at this path; empty when it may
// (a path that names nothing SDL finds missing by itself).
std::string mapping_file_problem(const std::string& path);

// A SDL_JOYSTICK_DEVICE list (paths separated by colons): the paths that
// are device files, again as a list, and those that are not.
struct JoystickDevices {
    std::string kept;
    std::vector<std::string> refused;
};
JoystickDevices joystick_devices(const std::string& list);

// Leaves out of SDL's hints what either setting names that would hold the
// game, saying so on stderr after "program: ". Before SDL's controller
// support starts.
void guard_controller_settings(const char* program);
