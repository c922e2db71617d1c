/*
 * Vets two SDL hints by calling stat on the paths they name, which opens nothing and so cannot
 * block on a FIFO. One helper judges a mapping file, the other sorts a device list.
 * guard_controller_settings passes them the hints' values, reports what they turn down and
 * overrides the hint.
 */
#include "screen/sdl/controller_settings.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

std::string mapping_file_problem(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "";
    // stat follows symbolic links, so a link to a regular file passes.
    if (!S_ISREG(status.st_mode)) return "is not a regular file";
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    // Exactly 1048576 bytes still passes; one more is refused.
    if (size > largest_mapping_file) {
        return "holds " + std::to_string(size) + " bytes, more than any list of controller mappings (" +
               std::to_string(largest_mapping_file) + " at most)";
    }
    return "";
}

JoystickDevices joystick_devices(const std::string& list) {
    JoystickDevices devices;
    std::size_t start = 0;
    while (start <= list.size()) {
        // Without a further colon, min turns npos into the list's end: for "a:b", start goes 0, 2,
        // 4, and 4 > 3 ends the loop.
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string path = list.substr(start, colon - start);
        start = colon + 1;
        if (path.empty()) continue;
        struct stat status {};
        // A path that names nothing is SDL's to skip; anything else that is
        // no device (a FIFO, a file, a directory) is left out here.
        if (::stat(path.c_str(), &status) == 0 && !S_ISCHR(status.st_mode)) {
            devices.refused.push_back(path);
        } else {
            devices.kept += (devices.kept.empty() ? "" : ":") + path;
        }
    }
    return devices;
}

void guard_controller_settings(const char* program) {
    if (const char* file = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE); file && *file) {
        const std::string problem = mapping_file_problem(file);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s=%s %s: its controller mappings are not read\n", program,
                         SDL_HINT_GAMECONTROLLERCONFIG_FILE, file, problem.c_str());
            // At a lower priority SDL would let the environment variable win over this value.
            SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
        }
    }
    if (const char* list = SDL_GetHint(SDL_HINT_JOYSTICK_DEVICE)) {
        const JoystickDevices devices = joystick_devices(list);
        // With nothing refused, the hint keeps its text as given, doubled colons included.
        if (!devices.refused.empty()) {
            std::string refused;
            for (const std::string& path : devices.refused) refused += (refused.empty() ? "" : ", ") + path;
            std::fprintf(stderr, "%s: %s names what is no device, left out: %s\n", program, SDL_HINT_JOYSTICK_DEVICE,
                         refused.c_str());
            SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_DEVICE, devices.kept.c_str(), SDL_HINT_OVERRIDE);
        }
    }
}
