// The character-screen calls, forwarded to the installed services.
#include "screen/screen.h"

#include <chrono>
#include <cstdlib>

#include "screen/backend.h"

namespace {
Services* current = nullptr;
Services fallback;  // keeps calls harmless before a backend is installed
ScreenOpener opener = nullptr;
}  // namespace

void set_screen_opener(ScreenOpener o) { opener = o; }

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void open_screen(bool full_screen) {
    if (opener) opener(full_screen);
    CharGrid& grid = services().grid;
    grid.set_colours(15, 0);
    grid.blank();
}

void hide_pointer() {
    Services& s = services();
    if (s.backend) s.backend->hide_pointer();
}

Services& services() { return current ? *current : fallback; }

void install_services(Services* s) {
    current = s;
    if (s)
        s->grid.on_bell = [s] {
            if (s->backend) s->backend->bell();
        };
}

// The grid is 40x30 and nothing else: the game asks for that size once, at
// start-up, and the font, the picture and every screen are made for it. The
// size is taken because that is the call the game makes; no call reports a
// failure to the game, so any other size is ignored and the grid is blanked
// at 40x30 all the same.
void set_grid([[maybe_unused]] int columns, [[maybe_unused]] int rows) { services().grid.blank(); }
void set_colours(int foreground, int background) { services().grid.set_colours(foreground, background); }
void set_foreground(int foreground) { services().grid.set_foreground(foreground); }
void move_cursor(int row, int column) { services().grid.move_cursor(row, column); }
void print_text(std::string_view text, bool new_line) { services().grid.print(text, new_line); }
int read_cell(int row, int column) { return services().grid.read_cell(row, column); }
int read_cell_colours(int row, int column) { return services().grid.read_cell_colours(row, column); }

std::string read_key() {
    Services& s = services();
    if (s.backend) s.backend->poll();
    std::string key = s.keys.pop();
    if (!key.empty()) ++s.keys_read;
    return key;
}

bool key_held(int scancode) {
    Services& s = services();
    if (s.backend) s.backend->poll();
    return s.held.query(scancode, s.backend ? s.backend->now() : steady_seconds());
}

void forget_keys_so_far() {
    Services& s = services();
    if (s.backend) s.backend->poll();
    s.held.forget_so_far();
}

namespace {

void mark_pause_end(Services& s) { s.after_last_pause = {true, s.grid.version(), s.keys_read}; }

}  // namespace

void sleep_ms(int milliseconds) {
    Services& s = services();
    if (s.backend) s.backend->wait_until(s.backend->now() + milliseconds / 1000.0);
    mark_pause_end(s);
}

void key_wait_ms(int milliseconds) {
    Services& s = services();
    const auto& last = s.after_last_pause;
    const bool quiet = last.set && last.grid_version == s.grid.version() && last.keys_read == s.keys_read;
    if (s.backend) {
        const double deadline = s.backend->now() + milliseconds / 1000.0;
        if (quiet) {
            s.backend->wait_for_key(deadline);
        } else {
            s.backend->wait_until(deadline);
        }
    }
    mark_pause_end(s);
}

double clock_seconds() {
    Services& s = services();
    return s.backend ? s.backend->now() : steady_seconds();
}

void seed_random(int seed) { services().random->seed(seed); }
double random_unit() { return services().random->next(); }

void end_program(int code) {
    Services& s = services();
    if (s.backend) s.backend->close();
    std::exit(code);
}
