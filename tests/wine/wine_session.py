"""Running the Windows programs under Wine, each in a Wine prefix of its own.

The build makes one prefix (tools/wine_prefix.sh). Every test here runs in a
copy of it, made with hard links but for the registry, which Wine rewrites:
a prefix of its own means a wineserver of its own, with the display size of
the test's own X server and nobody else's programs, and it can be ended, with
everything Wine started in it, by `wineserver -k` without touching another
test's. Standard library only.
"""

import os
import shutil
import subprocess
import tempfile

from xsession import Failure, Game


def wine_env(prefix):
    """What every Wine command here runs with: the prefix, Wine's own debug
    output off, and no offer to install Mono or Gecko, which nothing needs."""
    return {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


class WinePrefix:
    """A copy of the prefix `base` beside it, removed at the end with all
    that ran in it."""

    def __init__(self, base):
        self.base = os.path.abspath(base)
        self.path = None

    def __enter__(self):
        if not os.path.isfile(os.path.join(self.base, "system.reg")):
            raise Failure("no Wine prefix at %s (the build makes it)" % self.base)
        parent = self.base + ".copies"
        os.makedirs(parent, exist_ok=True)
        self.path = os.path.join(tempfile.mkdtemp(prefix="prefix-", dir=parent), "prefix")
        subprocess.run(["cp", "-al", self.base, self.path], check=True)
        for name in os.listdir(self.path):
            path = os.path.join(self.path, name)
            if name.endswith(".reg") or name.startswith("."):
                os.unlink(path)
                shutil.copy2(os.path.join(self.base, name), path)
        # The name of the prefix's wineserver socket: a copy must get its own.
        wineserver_name = os.path.join(self.path, "wineserver")
        if os.path.lexists(wineserver_name):
            os.unlink(wineserver_name)
        return self

    def env(self):
        return wine_env(self.path)

    def end(self):
        """Ends every process of the prefix."""
        env = dict(os.environ)
        env.update(self.env())
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=30)

    def __exit__(self, *exc):
        try:
            self.end()
        finally:
            shutil.rmtree(os.path.dirname(self.path), ignore_errors=True)


class WineGame(Game):
    """A Windows program of the game under Wine on an Xvfb display, in a fresh
    working directory: the window it opens is titled with the program's name,
    as on Linux ("zarnow", not "zarnow.exe")."""

    def __init__(self, x, program, cells_tool, prefix, **kwargs):
        kwargs.setdefault("name", os.path.splitext(os.path.basename(program))[0])
        env = dict(prefix.env())
        env.update(kwargs.pop("env", None) or {})
        super().__init__(x, program, cells_tool, env=env, **kwargs)
        self.prefix = prefix

    def __enter__(self):
        # Game starts [program]; under Wine it is [wine, program], the same
        # process (wine runs the program in itself), so its exit code,
        # process id and threads are the game's.
        command = self.program
        self.program = shutil.which("wine") or "wine"
        self.arguments = [command]
        return super().__enter__()
