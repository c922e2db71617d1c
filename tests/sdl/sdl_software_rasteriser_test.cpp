/*
 * Runs is_software_rasteriser over a table of renderer strings, each paired with the answer it
 * must give.
 */
#include "screen/sdl/software_rasteriser.h"

#include <gtest/gtest.h>

namespace {

struct RendererName {
    const char* gl_renderer;
    // A match on "LLVM" alone would fail the table: the llvmpipe and AMD Radeon rows both contain
    // "LLVM 15.0.6", but only the first expects true.
    bool software;
};

// GL_RENDERER strings as drivers report them.
const RendererName names[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"softpipe", true},
    {"Software Rasterizer", true},
    {"Mesa DRI swrast", true},
    {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
    {"Google SwiftShader", true},
    {"GDI Generic", true},
    {"Apple Software Renderer", true},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
    {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    {"virgl (NVIDIA GeForce RTX 3070)", false},
    {"Apple M1", false},
    {"", false},
};

TEST(SoftwareRasteriser, ToldByTheRendererName) {
    // EXPECT_EQ carries on after a mismatch, so one run reports every failing row, and the
    // streamed string tells which it was.
    for (const RendererName& n : names) EXPECT_EQ(is_software_rasteriser(n.gl_renderer), n.software) << n.gl_renderer;
}

}  // namespace
