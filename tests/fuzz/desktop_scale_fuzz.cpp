// Any bytes at all as the settings a desktop hands the window: as the
// XSETTINGS blob another program publishes, as GDK_SCALE and as the X
// resources' text. Nothing may be read outside the bytes, and whatever is
// read must be a scale the window can take.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "screen/desktop_scale.h"

namespace {

void check_scale(std::optional<double> scale, const char* what) {
    if (!scale || (*scale > 0 && *scale <= largest_desktop_scale)) return;
    std::fprintf(stderr, "desktop_scale_fuzz: %s gave the scale %g\n", what, *scale);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_scale(scale_of_xsettings({data, size}), "the XSETTINGS blob");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_scale(scale_of_gdk_scale(text), "GDK_SCALE");
    if (const auto dpi = resource_value(text, "Xft.dpi")) {
        const auto scale = scale_of_dpi(*dpi);
        check_scale(scale, "Xft.dpi");
        // On a 1920x1080 work area no window is larger than 320x240 times 4.
        const int factor = window_factor(scale, 1920, 1080);
        if (factor < 1 || factor > 4) {
            std::fprintf(stderr, "desktop_scale_fuzz: the window's factor is %d\n", factor);
            std::abort();
        }
    }
    return 0;
}
