#include "screen/sdl/display_probe.h"

#if defined(_WIN32)

// Windows has neither Wayland nor X servers to look at.
std::string wayland_problem(const char*, const char*, double) { return ""; }
std::string x_server_problem(const char*) { return ""; }

#else

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// A socket closed when it goes out of scope.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    bool made() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string error_text(int error) { return std::strerror(error); }

// A Unix socket address for this path; none when it is too long to be one
// (the Wayland client library would not reach it either). abstract: in
// Linux's abstract namespace, as X servers also listen.
std::optional<sockaddr_un> unix_address(std::string_view path, bool abstract = false) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t skip = abstract ? 1 : 0;
    if (path.size() + skip >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path + skip, path.data(), path.size());
    return address;
}

socklen_t length_of(std::string_view path, bool abstract) {
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
}

using Clock = std::chrono::steady_clock;

// Seconds as a person writes them: "1.5", "2".
std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Milliseconds left until the deadline, for poll; 0 once it has passed.
int left_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the events on the socket until the deadline; the events that
// came (0: none in time).
short wait_on(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, left_ms(deadline));
        if (n > 0) return p.revents;
        if (n == 0) return 0;
        if (errno != EINTR) return POLLERR;
    }
}

// The Wayland wire: a message is its object's id, then its size in bytes
// (high half) and opcode (low half), then its arguments. Object 1 is the
// display; its request 0, sync, asks for a callback object whose event
// "done" comes once the compositor has handled everything sent before.
constexpr std::uint32_t display_object = 1;
constexpr std::uint32_t sync_request = 0;
constexpr std::uint32_t callback_object = 2;
constexpr std::uint32_t message_header_bytes = 8;

std::string wayland_round_trip(int fd, Clock::time_point deadline, double seconds) {
    const std::array<std::uint32_t, 3> sync{display_object, (12u << 16) | sync_request, callback_object};
    if (::send(fd, sync.data(), sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync)) {
        return "it hung up: " + error_text(errno);
    }
    std::array<std::uint32_t, 16> reply{};
    std::size_t got = 0;
    while (got < message_header_bytes) {
        const short events = wait_on(fd, POLLIN, deadline);
        if (events == 0) return "it did not answer within " + seconds_text(seconds) + " s";
        const ssize_t n = ::recv(fd, reinterpret_cast<char*>(reply.data()) + got, sizeof reply - got, 0);
        if (n == 0) return "it hung up";
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return "it hung up: " + error_text(errno);
        }
        got += static_cast<std::size_t>(n);
    }
    // The answer is the callback's "done" or, for a compositor that found
    // fault with the request, the display's error: either way it answers.
    if (reply[0] != callback_object && reply[0] != display_object) return "it answered in a tongue not Wayland's";
    return "";
}

}  // namespace

std::string wayland_problem(const char* wayland_display, const char* runtime_dir, double seconds) {
    const std::string name = wayland_display && *wayland_display ? wayland_display : "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        if (!runtime_dir || runtime_dir[0] != '/') return "XDG_RUNTIME_DIR is not set to a directory";
        path = std::string{runtime_dir} + "/" + name;
    }
    const std::optional<sockaddr_un> address = unix_address(path);
    if (!address) return "its socket's path is too long";
    const Socket socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (!socket.made()) return "no socket can be made: " + error_text(errno);
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&*address), length_of(path, false)) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) return "nothing listens at " + path;
        if (!(wait_on(socket.fd(), POLLOUT, deadline) & POLLOUT)) return "it did not take the connection";
    }
    return wayland_round_trip(socket.fd(), deadline, seconds);
}

namespace {

// The display number of a DISPLAY on this machine (":0", ":0.1",
// "unix:0"); none for one elsewhere.
std::optional<std::string> local_display_number(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view host = display.substr(0, colon);
    if (!host.empty() && host != "unix") return std::nullopt;
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return std::string{number};
}

// Connects the socket to the local X server's socket, in the abstract
// namespace or the file system as Xlib tries them.
bool connect_local(int fd, const std::string& number) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (const bool abstract : {true, false}) {
        const std::optional<sockaddr_un> address = unix_address(path, abstract);
        if (address && ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), length_of(path, abstract)) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string x_server_problem(const char* display) {
    const std::string shown = "DISPLAY=" + std::string{display ? display : ""};
    const std::optional<std::string> number = local_display_number(display ? display : "");
    const int family = number ? AF_UNIX : AF_INET;
    const Socket first{::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (!first.made()) return "no connection to the X server at " + shown + " can be made: " + error_text(errno);
    if (!number || !connect_local(first.fd(), *number)) return "no X server answers at " + shown;
    const Socket second{::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (!second.made()) {
        return "the X server at " + shown +
               " answers, but a second connection to it cannot be made: " + error_text(errno);
    }
    return "";
}

#endif
