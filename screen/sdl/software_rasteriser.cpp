/*
 * Lower-cases a copy of the renderer's name and searches it for fragments that mark software
 * rasterisers.
 */
#include "screen/sdl/software_rasteriser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

bool is_software_rasteriser(std::string_view gl_renderer) {
    std::string name(gl_renderer);
    // Taken as unsigned char because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Entries must be lower case, like the folded name, or they never match.
    constexpr std::array<std::string_view, 7> software{
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer", "gdi generic", "swiftshader",
    };
    return std::any_of(software.begin(), software.end(),
                       [&](std::string_view s) { return name.find(s) != std::string::npos; });
}
