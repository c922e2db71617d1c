// The trace build's observer of the SDL backend: one line per event on
// stderr, times in steady_seconds() (CLOCK_MONOTONIC) with 6 decimals:
//   present <start> <seconds>   one whole present: drawing the changed
//                               cells and putting them into the window
//                               (scaled, with XPutImage on X11; through
//                               the renderer's texture elsewhere)
//   wait <now> <deadline>       at the start of every pause
//   path <name>                 once: how the picture reaches the window,
//                               "x11-shm" or "x11", "surface", or the SDL
//                               renderer's name
// measure.py and first_picture.py read these lines. Linked into the trace
// programs only; it installs itself before main.
#include <cstdio>

#include "screen/sdl/backend_observer.h"
#include "screen/sdl/video.h"

namespace {

class PresentTrace final : public SdlBackendObserver {
public:
    PresentTrace() { observe_sdl_backend(this); }
    void opened(const SdlBackendParts& parts) override {
        std::fprintf(stderr, "path %s\n", parts.video->path().c_str());
    }
    void presented(double start, double end) override {
        std::fprintf(stderr, "present %.6f %.6f\n", start, end - start);
    }
    void waiting(double now, double deadline) override { std::fprintf(stderr, "wait %.6f %.6f\n", now, deadline); }
};

PresentTrace present_trace;

}  // namespace
