"""Running the real programs under Xvfb and reading their screen back.

Standard library only. Everything that waits polls what it waits for (the
display answering, the window appearing, the decoded screen showing a text,
the process ending) against an overall deadline; nothing relies on a fixed
sleep. Every process started here is killed when its context ends.
"""

import argparse
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

POLL = 0.05  # seconds between two looks at what we wait for


class Failure(Exception):
    pass


def wait_for(what, condition, timeout, poll=POLL):
    """Calls condition() until it gives something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(poll)


def wait_for_screen(what, screenshot, problems_of, timeout, poll):
    """Polls screenshot() until problems_of(screen) lists none; on time-out
    reports the last screen and what was still wrong with it. screenshot()
    gives None when it could not decode one."""
    last = {"screen": None, "problems": ["no screenshot decoded"]}

    def look():
        screen = screenshot()
        if screen is None:
            return None
        problems = problems_of(screen)
        last["screen"], last["problems"] = screen, problems
        return screen if not problems else None
    try:
        return wait_for(what, look, timeout, poll=poll)
    except Failure as failure:
        raise Failure("%s\nstill wrong: %s\nlast screen:\n%s" % (
            failure, "; ".join(last["problems"][:8]), last["screen"])) from None


def schedstat(pid):
    """(nanoseconds on a core, times put on a core) so far, all threads of
    the process. A thread that sleeps between wake-ups is put on a core
    once for each wake-up."""
    ns, runs = 0, 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                fields = f.read().split()
            ns, runs = ns + int(fields[0]), runs + int(fields[2])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return ns, runs


def cpu_ns(pid):
    """Nanoseconds on a core so far, all threads of the process."""
    return schedstat(pid)[0]


def cost_over(pid, seconds):
    """Watches the process for that many seconds: (its share of a core in
    percent, its wake-ups a second)."""
    (ns, runs), started = schedstat(pid), time.monotonic()
    time.sleep(seconds)
    (ns_after, runs_after), watched = schedstat(pid), time.monotonic() - started
    return 100 * (ns_after - ns) / 1e9 / watched, (runs_after - runs) / watched


class Load:
    """Busy processes, one on every core, for a test that must hold on a
    loaded machine: each spins for at most `seconds` on its own, and all are
    killed when the context ends."""

    def __init__(self, seconds=120):
        self.seconds = seconds
        self.processes = []

    def __enter__(self):
        spin = "import time\nend = time.monotonic() + %f\nwhile time.monotonic() < end: pass\n" % self.seconds
        try:
            for _ in range(os.cpu_count() or 1):
                self.processes.append(subprocess.Popen([sys.executable, "-c", spin], start_new_session=True))
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            kill(process)


def run_test_script(namespace, modules, add_arguments, run=lambda test, args: test(args)):
    """The main of a test script. With --list, names its test_* functions
    (those of the modules named, in the order they are written): CMake asks
    for them and registers each, so none can be left out. Otherwise runs the
    one named on the command line, with the options add_arguments(parser)
    adds, as run(test, args) does; "PASS name" and exit code 0 when it
    passes, "FAIL name: reason" on stderr and 1 when it fails."""
    tests = {name[len("test_"):]: value for name, value in namespace.items()
             if name.startswith("test_") and callable(value) and value.__module__ in modules}
    if sys.argv[1:] == ["--list"]:
        print("\n".join(tests))
        return 0
    parser = argparse.ArgumentParser(description=namespace["__doc__"].splitlines()[0])
    add_arguments(parser)
    parser.add_argument("--timeout", type=float, default=30, help="seconds any one wait may take")
    parser.add_argument("test")
    args = parser.parse_args()
    if args.test not in tests:
        parser.error("no test named %s" % args.test)
    try:
        run(tests[args.test], args)
    except Failure as failure:
        print("FAIL %s: %s" % (args.test, failure), file=sys.stderr)
        return 1
    print("PASS %s" % args.test)
    return 0


def kill(process):
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def stop(process, grace=5):
    """Asks a process to end (an X server then removes its socket and lock
    file from /tmp), and kills it if it has not within `grace` seconds."""
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=grace)
    except ProcessLookupError:
        pass
    except subprocess.TimeoutExpired:
        pass
    kill(process)


class Xvfb:
    """An X server of its own on a display number the server picks; with
    window_manager, a small window manager runs on it too, as on a desktop
    (full screen on X is something the window manager grants): evilwm
    (True means it), which draws no frames, or openbox, which reparents each
    window into a frame with a title bar."""

    def __init__(self, width=1280, height=1024, depth=24, timeout=30, window_manager=False, extra=(), tcp=False,
                 wrapper=()):
        self.size = (width, height, depth)
        self.wrapper = list(wrapper)  # a command that runs Xvfb, e.g. in a namespace of its own
        self.extra = list(extra)  # more arguments for Xvfb, e.g. ["-extension", "MIT-SHM"]
        self.tcp = tcp  # reached through TCP, as a display on another machine is
        self.timeout = timeout
        self.window_manager = window_manager
        self.process = None
        self.manager = None
        self.manager_errors = None
        self.display = None

    def __enter__(self):
        width, height, depth = self.size
        read_end, write_end = os.pipe()
        self.errors = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen(
                self.wrapper + ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                "%dx%dx%d" % (width, height, depth), "-noreset"] +
                (["-listen", "tcp", "-ac"] if self.tcp else ["-nolisten", "tcp"]) + self.extra,
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.errors, start_new_session=True)
        finally:
            os.close(write_end)
        try:
            number = self._read_display_number(read_end)
            self.display = ("127.0.0.1:" if self.tcp else ":") + number
            wait_for("display %s to answer" % self.display,
                     lambda: self.run(["xdpyinfo"], check=False).returncode == 0, self.timeout)
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            # No context to end them: a server (and window manager) that did
            # not start go now.
            self.__exit__()
            raise
        return self

    # Each window manager's command and the root window properties it has
    # set once it has started. openbox announces itself
    # (_NET_SUPPORTING_WM_CHECK) before it loads its theme, which on a
    # machine whose font cache is not yet built (as right after installing
    # the fonts) takes it half a second; a window mapped in that gap waits
    # unmanaged, never shown, until some later event wakes openbox up. Its
    # desktop, client list and theme properties come at the end of its start.
    MANAGERS = {
        "evilwm": (["evilwm", "--bw", "0"], ["_NET_SUPPORTING_WM_CHECK"]),
        "openbox": (["openbox", "--sm-disable"],
                    ["_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA", "_NET_CLIENT_LIST", "_OB_THEME"]),
    }

    def _start_window_manager(self):
        """The window manager; ready once it has set all its properties on the root window."""
        name = "evilwm" if self.window_manager is True else self.window_manager
        if shutil.which(name) is None:
            raise Failure("no %s to run (tools/install-deps.sh installs it)" % name)
        command, properties = self.MANAGERS[name]
        # A file, not a pipe, as for the game: what it says (openbox writes
        # its messages to stdout) is kept for a failure's report.
        self.manager_errors = tempfile.TemporaryFile()
        self.manager = subprocess.Popen(command, env=self.env(), stdout=self.manager_errors,
                                        stderr=self.manager_errors, start_new_session=True)

        def started_or_gone():
            if self.manager.poll() is not None:
                return True
            result = self.run(["xprop", "-root"] + properties, check=False)
            return result.returncode == 0 and b"not found" not in result.stdout and \
                b"no such atom" not in result.stdout
        try:
            wait_for("the window manager on %s" % self.display, started_or_gone, self.timeout)
        except Failure as failure:
            raise Failure("%s\n%s" % (failure, self.manager_report())) from None
        if self.manager.poll() is not None:
            raise Failure(self.manager_report())

    def manager_report(self):
        """How the window manager is doing and the end of what it wrote, for
        a failure that may be its doing; "" without one."""
        if self.manager is None:
            return ""
        code = self.manager.poll()
        state = "is still running" if code is None else "exited with code %d" % code
        self.manager_errors.seek(0)
        said = self.manager_errors.read().decode(errors="replace")[-1500:].strip()
        return "the window manager (%s) %s; its output: %s" % (
            " ".join(self.manager.args), state, said or "(nothing)")

    def _read_display_number(self, fd):
        deadline = time.monotonic() + self.timeout
        text = b""
        os.set_blocking(fd, False)
        try:
            while not text.endswith(b"\n"):
                if self.process.poll() is not None:
                    self.errors.seek(0)
                    raise Failure("Xvfb exited: " + self.errors.read().decode(errors="replace")[-500:])
                if time.monotonic() >= deadline:
                    raise Failure("Xvfb gave no display number")
                try:
                    chunk = os.read(fd, 64)
                except BlockingIOError:
                    chunk = None
                if chunk == b"":
                    raise Failure("Xvfb closed its display pipe")
                if chunk:
                    text += chunk
                else:
                    time.sleep(POLL)
        finally:
            os.close(fd)
        return text.decode().strip()

    def __exit__(self, *exc):
        kill(self.manager)
        stop(self.process)
        self.errors.close()
        if self.manager_errors:
            self.manager_errors.close()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def set_resources(self, text):
        """X resources on the root window, as a desktop's session sets them with xrdb."""
        self.run(["xrdb", "-nocpp", "-merge"], input=text.encode())
        if text.strip() and self.run(["xrdb", "-query"]).stdout.decode() == "":
            raise Failure("xrdb set no resources")

    def run(self, argv, check=True, timeout=30, input=None):
        result = subprocess.run(argv, env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=timeout, input=input)
        if check and result.returncode != 0:
            raise Failure("%s failed (%d): %s" % (" ".join(argv), result.returncode,
                                                  result.stderr.decode(errors="replace").strip()))
        return result


class SettingsManager:
    """xsettingsd serving these XSETTINGS ({name: integer}) on the display, as
    a desktop's settings daemon does; ready once it owns the selection."""

    def __init__(self, x, settings):
        self.x = x
        self.settings = settings
        self.process = None

    def __enter__(self):
        if shutil.which("xsettingsd") is None:
            raise Failure("no xsettingsd to run (tools/install-deps.sh installs it)")
        self.directory = tempfile.mkdtemp(prefix="zarno-xsettings-")
        config = os.path.join(self.directory, "xsettingsd.conf")
        with open(config, "w") as f:
            f.writelines("%s %d\n" % item for item in self.settings.items())
        self.said = os.path.join(self.directory, "said")
        with open(self.said, "wb") as said:
            self.process = subprocess.Popen(["xsettingsd", "-c", config], env=self.x.env(), stdout=said,
                                            stderr=said, start_new_session=True)

        def owning():
            if self.process.poll() is not None:
                raise Failure("xsettingsd exited: %s" % self.output())
            return "Took ownership of selection" in self.output()
        wait_for("xsettingsd to own the settings selection", owning, self.x.timeout)
        return self

    def output(self):
        with open(self.said, encoding="utf-8", errors="replace") as f:
            return f.read()

    def __exit__(self, *exc):
        kill(self.process)
        shutil.rmtree(self.directory, ignore_errors=True)


def destroy_window(display, window):
    """Destroys the window from a connection of another program's (Xlib
    through ctypes), as a window manager or xkill-like tool may."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open %s to destroy a window" % display)
    xlib.XDestroyWindow(connection, int(window, 0))
    xlib.XSync(connection, 0)
    xlib.XCloseDisplay(connection)


class Pixels:
    """The pixels of a screenshot as xwd writes it (ZPixmap, 24 or 32 bits a
    pixel, true or direct colour), each as an (r, g, b) tuple."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        (header_size, _version, pixmap_format, _depth, self.width, self.height, _x_offset, byte_order, _unit,
         _bit_order, _pad, bits_per_pixel, self.bytes_per_line, visual_class, red, green, blue, _bits_per_rgb,
         _entries, colours) = fields[:20]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32) or visual_class not in (4, 5):
            raise Failure("xwd picture of a kind not read here: format %d, %d bits, visual class %d" % (
                pixmap_format, bits_per_pixel, visual_class))
        self.step = bits_per_pixel // 8
        self.order = "little" if byte_order == 0 else "big"
        self.masks = (red, green, blue)
        self.data = data[header_size + 12 * colours:]
        if len(self.data) < self.bytes_per_line * self.height:
            raise Failure("xwd picture cut short")

    def at(self, x, y):
        start = y * self.bytes_per_line + x * self.step
        value = int.from_bytes(self.data[start:start + self.step], self.order)
        return tuple((value & mask) >> ((mask & -mask).bit_length() - 1) for mask in self.masks)

    def lit_outside(self, left, top, width, height):
        """The pixels outside that rectangle that are not black, counted."""
        lit = 0
        mask = self.masks[0] | self.masks[1] | self.masks[2]
        for y in range(self.height):
            row = self.data[y * self.bytes_per_line:y * self.bytes_per_line + self.width * self.step]
            values = [int.from_bytes(row[i:i + self.step], self.order) & mask for i in range(0, len(row), self.step)]
            if top <= y < top + height:
                values = values[:left] + values[left + width:]
            lit += sum(1 for v in values if v)
        return lit


class Screen:
    """The 40x30 cells read back from a screenshot."""

    def __init__(self, dump):
        lines = dump.split("\n")
        header = re.match(r"factor (\d+) left (\d+) top (\d+) unmatched (\d+)$", lines[0])
        if not header or len(lines) < 94 or lines[31] != "-- foreground" or lines[62] != "-- background":
            raise Failure("unexpected output of zarno_screen_cells:\n" + dump[:400])
        self.factor, self.left, self.top, self.unmatched = (int(g) for g in header.groups())
        self.rows = lines[1:31]
        self.foregrounds = lines[32:62]
        self.backgrounds = lines[63:93]

    def text(self, row, column, length):
        """The characters of row (1-30) from column (1-40) on."""
        return self.rows[row - 1][column - 1:column - 1 + length]

    def colours(self, row, column, length):
        """Foreground and background digits of those cells, as two strings."""
        return (self.foregrounds[row - 1][column - 1:column - 1 + length],
                self.backgrounds[row - 1][column - 1:column - 1 + length])

    def cell(self, row, column):
        """(character, foreground, background) of one cell."""
        return (self.rows[row - 1][column - 1], self.foregrounds[row - 1][column - 1],
                self.backgrounds[row - 1][column - 1])

    def layers(self, first_row, last_row):
        """Those rows as characters, foregrounds and backgrounds: equal when the pictures are."""
        rows = slice(first_row - 1, last_row)
        return self.rows[rows], self.foregrounds[rows], self.backgrounds[rows]

    def __eq__(self, other):
        """The same picture: every cell and its place alike."""
        return isinstance(other, Screen) and (self.factor, self.left, self.top, self.unmatched, self.rows,
                                               self.foregrounds, self.backgrounds) == (
            other.factor, other.left, other.top, other.unmatched, other.rows, other.foregrounds, other.backgrounds)

    def __str__(self):
        return "\n".join(self.rows)


class Game:
    """A program of the game running on an Xvfb display in a fresh directory."""

    def __init__(self, x, program, cells_tool, name=None, timeout=30, env=None, stderr_path=None, files=None,
                 directory=None):
        self.x = x
        self.shared_directory = directory  # a working directory of the test's, kept when the game ends
        self.files = files or {}  # name: bytes, put into the working directory before the start
        self.program = os.path.abspath(program)
        self.cells_tool = os.path.abspath(cells_tool)
        self.name = name or os.path.basename(program)
        self.timeout = timeout
        self.extra_env = env or {}
        self.stderr_path = stderr_path  # a file for what the program writes to stderr
        self.arguments = []  # after the program, on its command line
        self.errors = None
        self.process = None
        self.window = None
        self.directory = None
        self.started = None

    def __enter__(self):
        self.directory = self.shared_directory or tempfile.mkdtemp(prefix="zarno-window-")
        for name, content in self.files.items():
            with open(os.path.join(self.directory, name), "wb") as f:
                f.write(content)
        env = self.x.env()
        # The desktop's scale is the test's to set (GDK_SCALE in env).
        env.pop("GDK_SCALE", None)
        for name, value in self.extra_env.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        # A file, not a pipe: a program that writes much must never block on it.
        stderr = open(self.stderr_path, "wb") if self.stderr_path else tempfile.TemporaryFile()
        self.started = time.monotonic()
        self.process = subprocess.Popen([self.program] + self.arguments, cwd=self.directory, env=env,
                                        stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)
        self.errors = None if self.stderr_path else stderr
        if self.stderr_path:
            stderr.close()
        return self

    def __exit__(self, *exc):
        kill(self.process)
        if self.errors:
            self.errors.close()
        if not self.shared_directory:
            shutil.rmtree(self.directory, ignore_errors=True)

    def file(self, name):
        """The bytes of a file in the working directory, or None when there is none."""
        try:
            with open(os.path.join(self.directory, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def alive(self):
        return self.process.poll() is None

    def _still_running(self):
        if not self.alive():
            said = ""
            if self.errors:
                self.errors.seek(0)
                said = self.errors.read().decode(errors="replace")[-500:]
            raise Failure("%s exited early with code %d: %s" % (self.name, self.process.returncode, said))

    def shown_window(self, field="--name", value=None):
        """A shown window titled exactly as the program is named (or whose
        xdotool search field, e.g. --class, is exactly value), or None."""
        self._still_running()
        result = self.x.run(["xdotool", "search", "--onlyvisible", field, "^%s$" % re.escape(value or self.name)],
                            check=False)
        ids = result.stdout.split()
        return ids[0].decode() if result.returncode == 0 and ids else None

    def wait_for_window(self):
        """The window titled exactly as the program is named."""
        try:
            self.window = wait_for("a window named %s" % self.name, self.shown_window, self.timeout)
        except Failure as failure:
            raise Failure("\n".join(filter(None, [str(failure), self._unseen_windows(),
                                                   self.x.manager_report()]))) from None
        return self.window

    def _unseen_windows(self):
        """The windows of that name that are there but not shown, with their map state."""
        result = self.x.run(["xdotool", "search", "--name", "^%s$" % re.escape(self.name)], check=False)
        states = []
        for window in result.stdout.decode().split():
            info = self.x.run(["xwininfo", "-id", window], check=False).stdout.decode()
            state = re.search(r"Map State: (\w+)", info)
            states.append("%s %s" % (window, state.group(1) if state else "(gone)"))
        return "windows named %s, not all shown: %s" % (self.name, ", ".join(states) or "none")

    def title(self):
        return self.x.run(["xdotool", "getwindowname", self.window]).stdout.decode().rstrip("\n")

    def client_size(self):
        info = self.x.run(["xwininfo", "-id", self.window]).stdout.decode()
        width = re.search(r"^\s*Width: (\d+)$", info, re.M)
        height = re.search(r"^\s*Height: (\d+)$", info, re.M)
        if not width or not height:
            raise Failure("xwininfo gave no size:\n" + info)
        return int(width.group(1)), int(height.group(1))

    def geometry(self):
        """(x, y, width, height) of the window's inside on the screen."""
        info = self.x.run(["xwininfo", "-id", self.window]).stdout.decode()
        fields = [re.search(r"^\s*%s:\s+(-?\d+)$" % name, info, re.M)
                  for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        if not all(fields):
            raise Failure("xwininfo gave no geometry:\n" + info)
        return tuple(int(field.group(1)) for field in fields)

    def xwd(self, root=False):
        """A screenshot of the window (or of the whole screen) as xwd bytes, or None."""
        self._still_running()
        shot = self.x.run(["xwd", "-silent"] + (["-root"] if root else ["-id", self.window]), check=False)
        return shot.stdout if shot.returncode == 0 else None

    def screenshot(self, root=False, shot=None):
        """The decoded screen, or None when the picture is no screen of cells (yet)."""
        shot = shot if shot is not None else self.xwd(root)
        if shot is None:
            return None
        cells = subprocess.run([self.cells_tool, "--place", "-"], input=shot, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=30)
        if cells.returncode not in (0, 1):
            return None
        return Screen(cells.stdout.decode())

    def wait_for_screen(self, what, problems_of, timeout=None, root=False):
        """Polls screenshots until problems_of(screen) lists none."""
        return wait_for_screen(what, lambda: self.screenshot(root), problems_of, timeout or self.timeout, poll=0.1)

    def focus(self):
        self.x.run(["xdotool", "windowfocus", "--sync", self.window])

    # Keys go in through XTEST, as from a keyboard, to the focused window.
    def key(self, *keys):
        self.focus()
        self.x.run(["xdotool", "key"] + list(keys))

    def key_down(self, *keys):
        self.focus()
        self.x.run(["xdotool", "keydown"] + list(keys))

    def key_up(self, *keys):
        self.x.run(["xdotool", "keyup"] + list(keys))

    def wait_for_exit(self, timeout=None):
        try:
            return self.process.wait(timeout=timeout or self.timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not exit within %.0f s" % (self.name, timeout or self.timeout)) from None
