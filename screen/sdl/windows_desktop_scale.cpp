// The scale on Windows: the DPI of the monitor the window is on, 96 being
// 100%. The programs say in their manifest (packaging/windows) that they
// draw for each monitor's DPI themselves, so Windows neither stretches
// their pixels nor lies about the DPI.
#include <SDL_syswm.h>
#include <windows.h>

#include "screen/desktop_scale.h"
#include "screen/sdl/desktop_scale_setting.h"

namespace {

// GetDpiForWindow came with Windows 10 (1607); looked up, so that the
// program still starts on older Windows, which has one DPI for all
// monitors and says it through the screen's device context.
UINT window_dpi(HWND window) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    static const auto get_dpi = [] {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        const FARPROC found = user32 ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        return reinterpret_cast<GetDpiForWindow>(reinterpret_cast<void (*)()>(found));
    }();
    if (get_dpi) {
        if (const UINT dpi = get_dpi(window)) return dpi;
    }
    const HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

}  // namespace

std::optional<double> desktop_scale_setting(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS)
        return std::nullopt;
    const UINT dpi = window_dpi(info.info.win.window);
    return dpi ? scale_of_dots_per_inch(dpi) : std::nullopt;
}

bool desktop_scale_is_per_monitor() { return true; }
