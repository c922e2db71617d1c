// Whether an OpenGL driver draws on the processor: machines without a GPU
// driver (virtual machines, remote desktops, many laptops) run OpenGL on a
// software rasteriser, which SDL reports as "opengl" all the same. Only
// glGetString(GL_RENDERER) tells them apart, by name.
#pragma once

#include <string_view>

// True for Mesa's llvmpipe, softpipe and swrast (and their "software
// rasterizer" names), Google's SwiftShader, Microsoft's GDI Generic and
// Apple's software renderer, in any case; false for a GPU's name and for an
// empty one.
bool is_software_rasteriser(std::string_view gl_renderer);
