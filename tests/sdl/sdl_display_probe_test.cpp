// Looking at a display's socket before SDL is given it: fake Wayland
// compositors made here (one that hangs up, one that never answers, one
// that answers a round trip) and X servers that are not there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "screen/sdl/display_probe.h"
#include "tests/working_directory.h"

namespace {

// Tests wayland_problem and x_server_problem, which return either an empty string or the reason a
// display cannot be used. For Wayland, a FakeCompositor listens on a socket in a temporary
// directory; its own thread accepts connections and treats each by its Compositor kind, while the
// test's thread runs the probe, in two tests under the clock of seconds_of. The X tests need no
// server: they pick a display number that is not taken, or run the probe in a child process that
// may open no descriptors.
enum class Compositor { hangs_up, never_answers, answers };

// A socket at a path that takes connections and treats each as the kind says.
class FakeCompositor {
public:
    FakeCompositor(const std::string& path, Compositor kind) : kind_(kind) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and the copy stops one byte short of the array, so sun_path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0) {
            ADD_FAILURE() << "no fake compositor at " << path << ": " << std::strerror(errno);
        }
        // Started after listen: a probe made as soon as the constructor returns can connect and
        // wait in the backlog, even if the thread has not run yet.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: shutdown wakes the thread blocked in accept, whose failure ends serve,
    // and only after the join are the descriptors closed that the thread was using.
    ~FakeCompositor() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        for (const int fd : held_) ::close(fd);
    }
    // The thread holds this object's address and the destructor closes its descriptors, so there
    // must be one object in one place.
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

private:
    void serve() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            if (kind_ == Compositor::hangs_up) {
                ::close(client);
                continue;
            }
            // The request is three 32-bit words, the third being the id of the callback the client
            // wants answered. The reply goes to that id; its second word has the message size, 12
            // bytes, in the upper half and opcode 0 in the lower. A client that closes before
            // sending 12 bytes gets no reply.
            if (kind_ == Compositor::answers) {
                std::array<std::uint32_t, 3> sync{};
                if (::recv(client, sync.data(), sizeof sync, MSG_WAITALL) == sizeof sync) {
                    // The callback's "done" with serial 1, as a compositor sends it.
                    const std::array<std::uint32_t, 3> done{sync[2], 12u << 16, 1};
                    (void)::send(client, done.data(), sizeof done, MSG_NOSIGNAL);
                }
            }
            // Stays open until the destructor, since closing it here would make never_answers the
            // same as hangs_up.
            held_.push_back(client);
        }
    }

    Compositor kind_;
    int listener_ = -1;
    // Filled by the serve thread alone and read by the destructor after the join, so it needs no
    // lock.
    std::vector<int> held_;
    std::thread thread_;
};

// A steady clock, so that setting the system's time during the work does not bend the result.
double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(WaylandProbe, CompositorThatHangsUpIsNoCompositor) {
    TemporaryWorkingDirectory runtime("zarno_wayland");
    const FakeCompositor compositor(runtime.path() / "wayland-7", Compositor::hangs_up);
    std::string problem;
    const double took = seconds_of([&] { problem = wayland_problem("wayland-7", runtime.path().c_str()); });
    // Compares the 10 characters of "it hung up" and leaves open what the probe adds after them.
    EXPECT_EQ(problem.substr(0, 10), "it hung up") << problem;
    EXPECT_LT(took, 1.0);
}

TEST(WaylandProbe, CompositorThatNeverAnswersIsNoCompositorAfterTheTimeOut) {
    TemporaryWorkingDirectory runtime("zarno_wayland");
    const FakeCompositor compositor(runtime.path() / "wayland-7", Compositor::never_answers);
    std::string problem;
    const double took = seconds_of([&] { problem = wayland_problem("wayland-7", runtime.path().c_str(), 0.3); });
    EXPECT_EQ(problem, "it did not answer within 0.3 s");
    // The lower bound, 10 ms under the time-out, shows that the probe really waited; the upper one
    // shows that it gave up.
    EXPECT_GE(took, 0.29);
    EXPECT_LT(took, 1.5);
}

TEST(WaylandProbe, CompositorThatAnswersIsUsed) {
    TemporaryWorkingDirectory runtime("zarno_wayland");
    const FakeCompositor compositor(runtime.path() / "wayland-7", Compositor::answers);
    EXPECT_EQ(wayland_problem("wayland-7", runtime.path().c_str()), "");
    // A whole path is used as it stands, whatever XDG_RUNTIME_DIR says.
    EXPECT_EQ(wayland_problem((runtime.path() / "wayland-7").c_str(), nullptr), "");
}

TEST(WaylandProbe, NamesWhatIsMissing) {
    TemporaryWorkingDirectory runtime("zarno_wayland");
    const std::string dir = runtime.path().string();
    EXPECT_EQ(wayland_problem("wayland-7", dir.c_str()), "nothing listens at " + dir + "/wayland-7");
    // A null name and an empty one both fall back to wayland-0.
    EXPECT_EQ(wayland_problem(nullptr, dir.c_str()), "nothing listens at " + dir + "/wayland-0");
    EXPECT_EQ(wayland_problem("", dir.c_str()), "nothing listens at " + dir + "/wayland-0");
    EXPECT_EQ(wayland_problem("wayland-7", nullptr), "XDG_RUNTIME_DIR is not set to a directory");
    EXPECT_EQ(wayland_problem("wayland-7", "relative"), "XDG_RUNTIME_DIR is not set to a directory");
    // 200 characters do not fit into sun_path, which has 108 bytes on Linux, whatever the
    // directory.
    EXPECT_EQ(wayland_problem(std::string(200, 'w').c_str(), dir.c_str()), "its socket's path is too long");
}

// The first free display number with no X server's socket.
std::string free_display() {
    for (int n = 987;; ++n) {
        const std::string number = std::to_string(n);
        // access returns 0 for a path that exists, so a number is taken if it has either a socket
        // or a lock file.
        if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
            return ":" + number;
    }
}

TEST(XServerProbe, NoServerAtAFreeDisplay) {
    const std::string display = free_display();
    EXPECT_EQ(x_server_problem(display.c_str()), "no X server answers at DISPLAY=" + display);
    // Turns ":987" into "unix:987.0", with a host part and a screen number; the message must
    // repeat the name as it was given.
    const std::string spelt_out = "unix" + display + ".0";
    EXPECT_EQ(x_server_problem(spelt_out.c_str()), "no X server answers at DISPLAY=" + spelt_out);
    EXPECT_EQ(x_server_problem("nonsense"), "no X server answers at DISPLAY=nonsense");
}

// With no file descriptor to spare, the error of the call that failed.
TEST(XServerProbe, NoFileDescriptorLeftIsSaid) {
    // The limit holds for a whole process, so it is lowered in a child and the test program keeps
    // its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_NOFILE, &none);
        const std::string problem = x_server_problem(":0");
        // The exit status carries the verdict to the parent. _exit skips the exit handlers and
        // stream buffers copied from the parent, which would otherwise run or be flushed twice.
        _exit(problem == "no connection to the X server at DISPLAY=:0 can be made: Too many open files" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal fails at
    // the first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
