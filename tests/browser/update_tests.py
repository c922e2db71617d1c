"""The page's updates as returning players meet them on real hosts: a site
that changes under them, a slow download during play, a deploy out of order
or behind a cache serving old files, a damaged cache, a build missing a file.
Every load must run one version's files (the build id the page's document
carries is its program's), a new version comes between games only, and the
page never stays stuck on an old version or a black screen. Each test_* here
is run by run_browser_test.py."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from page import Browser, Failure, Server, wait_for
from play_screen import Player, time_left
from run_window_test import quit_box_problems, title_screen_problems, wait_for_stage_one
from visit import BUILDS, ROOT, site_build, site_copy, source_stamp, start_game
from app_tests import VERSIONS, wait_until_kept  # noqa: F401

# Every document the tab loads notes its build id and its program's in the
# tab's storage, also the loads the page makes of itself.
LOADS = "JSON.parse(localStorage.getItem('test/loads') || '[]')"
NOTE_LOADS = """(function() {
  const look = setInterval(function() {
    if (!window.Module || !Module.zarnoProgramBuild) return;
    clearInterval(look);
    const loads = %s;
    loads.push([document.querySelector('meta[name=zarno-build]').content, Module.zarnoProgramBuild]);
    localStorage.setItem('test/loads', JSON.stringify(loads));
  }, 5);
})();""" % LOADS
STATE = ("navigator.serviceWorker.getRegistration().then(async (r) => ({active: !!(r && r.active), waiting:"
         " !!(r && r.waiting), installing: !!(r && r.installing), controlled: !!navigator.serviceWorker.controller,"
         " caches: await caches.keys(), between: Module.zarnoBetweenGames, builds: %s}))" % BUILDS)
# How many documents the tab has loaded.
DOCUMENTS = "Number(localStorage.getItem('test/documents'))"
COUNT_DOCUMENTS = "localStorage.setItem('test/documents', %s + 1);" % DOCUMENTS
# A slow device: the page's document waits four seconds before its scripts
# run (a request the server answers late, made while the document loads),
# time enough for a new worker to install and take over meanwhile.
SLOW = "slow-device"
SLOW_START = ("(function() { const r = new XMLHttpRequest(); r.open('GET', '%s', false);"
              " try { r.send(); } catch (e) {} })();" % SLOW)


def write_worker(site, template=os.path.join(ROOT, "web", "service-worker.js.in")):
    """The site's worker written again by the build's own step (from the
    tree's template, or the one named)."""
    subprocess.run(["cmake", "-DSITE=" + site, "-DTEMPLATE=" + template,
                    "-P", os.path.join(ROOT, "web", "site_worker.cmake")], check=True)


def rebuild_with_change(site):
    """The site as a build with a change leaves it: the title's prompt in
    capitals (the same bytes' length in index.wasm), another build id in the
    page and its program, and the worker written again. Gives the build id."""
    old = site_build(site)
    new = old[::-1] if old[::-1] != old else "0" * len(old)
    for name, changes in (("index.wasm", [(b"press space key", b"PRESS SPACE KEY"), (old.encode(), new.encode())]),
                          ("index.html", [(old.encode(), new.encode())])):
        path = os.path.join(site, name)
        with open(path, "rb") as f:
            data = f.read()
        for before, after in changes:
            if data.count(before) != 1:
                raise Failure("%s holds %r %d times" % (name, before, data.count(before)))
            data = data.replace(before, after)
        with open(path, "wb") as f:
            f.write(data)
    write_worker(site)
    return new


def new_title(screen):
    """The new version's title: its prompt in capitals."""
    prompt = screen.text(23, 1, 40).strip()
    return [] if prompt == "PRESS SPACE KEY" else ["the title's prompt reads %r" % prompt]


class Versions:
    """The built site (old) and a rebuild of it with a change (new), each in
    a folder of its own, served by one server and visited by one browser."""

    def __init__(self, args):
        self.args = args
        self.folder = tempfile.mkdtemp(prefix="zarno-sites-")
        self.old_site, self.new_site = os.path.join(self.folder, "old"), os.path.join(self.folder, "new")
        shutil.copytree(args.site, self.old_site)
        shutil.copytree(args.site, self.new_site)
        # The old version went up a day ago: a server's Last-Modified counts
        # whole seconds, and a browser asking whether a file changed since
        # then must hear that the new one did.
        for name in os.listdir(self.old_site):
            then = time.time() - 86400
            os.utime(os.path.join(self.old_site, name), (then, then))
        self.old, self.new = site_build(self.old_site), rebuild_with_change(self.new_site)
        self.server = Server(self.old_site)
        self.browser = Browser()
        self.page = None

    def __enter__(self):
        self.server.__enter__()
        self.browser.__enter__()
        self.page = self.browser.page(self.args.cells)
        self.page.before_load(NOTE_LOADS)
        return self

    def __exit__(self, *exc):
        self.browser.__exit__(*exc)
        self.server.__exit__(*exc)
        shutil.rmtree(self.folder, ignore_errors=True)

    def visit(self):
        """A visit (the page opened anew); gives the build it runs once it
        has settled, having checked every load so far ran one version."""
        self.page.open(self.server.url)
        return self.running()

    def first_visit(self):
        """The first visit, until the page's worker keeps its files and has
        asked the server for its script (as the page does once loaded): a
        change of the site from then on is one the next visit meets."""
        build = self.visit()
        kept = self.wait_until_kept()
        wait_for("the page loaded", lambda: self.page.settled("document.readyState") == "complete",
                 self.args.timeout)
        self.page.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true)",
                           wait=True)
        return build, kept

    def running(self):
        builds = wait_for("the page's build and its program's", lambda: self.page.settled(BUILDS), self.args.timeout)
        self.one_version_each_load()
        return builds[0]

    def one_version_each_load(self):
        loads = wait_for("the tab's notes of its loads", lambda: self.page.settled(LOADS), self.args.timeout)
        mixed = [load for load in loads if load[0] != load[1]]
        if mixed:
            raise Failure("a load ran the page of build %s with the program of build %s (builds: old %s, new %s;"
                          " loads %s)" % (mixed[0][0], mixed[0][1], self.old, self.new, loads))
        return loads

    def wait_for_build(self, want, what, timeout=None):
        try:
            wait_for(what, lambda: self.page.settled(BUILDS) == [want, want], timeout or self.args.timeout)
        except Failure as failure:
            raise Failure("%s (old %s, new %s): %s" % (failure, self.old, self.new, self.state())) from None
        self.one_version_each_load()

    def wait_until_kept(self):
        try:
            return wait_until_kept(self.page, self.args.timeout)
        except Failure as failure:
            raise Failure("%s: %s" % (failure, self.state())) from None

    def state(self):
        """What the page and its worker are at, for a failure to tell."""
        try:
            state = self.page.evaluate(STATE, wait=True)
        except Failure as failure:
            state = str(failure)
        return "%s; the server was asked for %s" % (state, self.server.asked)

    def kept(self):
        """The versions' caches the browser holds now."""
        return self.page.evaluate(VERSIONS, wait=True)

    def wait_until_asked(self, name, since, then=1):
        """Waits until the server has been asked for name since the since-th request, then a little longer
        for the worker to finish with what it got."""
        try:
            wait_for("a request for %s" % name, lambda: name in self.server.asked[since:], self.args.timeout)
        except Failure as failure:
            raise Failure("%s: %s" % (failure, self.state())) from None
        time.sleep(then)


def test_site_changes_under_visitor(args):
    """A returning visitor on a slow device while the site changes: the new
    version (its index.wasm coming slowly) is still being fetched when the
    visitor comes back, and takes over while that page loads. The new
    version by the second visit, and every load before and after it runs its
    own page with its own program (the old page used to run the new one)."""
    with Versions(args) as v:
        if v.first_visit()[0] != v.old:
            raise Failure("the first visit runs build %s, not %s" % (v.page.settled(BUILDS), v.old))
        asked = len(v.server.asked)
        v.server.site = v.new_site
        v.server.delays.update({"index.wasm": 3, SLOW: 4})
        v.visit()
        v.wait_until_asked("index.wasm", asked, then=0)
        v.page.before_load(SLOW_START)
        v.visit()
        v.wait_for_build(v.new, "the new version by the second visit")
        v.page.wait_for_screen("the new version's title", new_title)
        print("loads: %s" % v.one_version_each_load())


def test_slow_download_during_play(args):
    """The new version's index.wasm comes 6 s late while a game is played:
    no reload during the stage, the new version once the game is left for
    the title, and on the next visit."""
    with Versions(args) as v:
        v.first_visit()
        asked = len(v.server.asked)
        v.server.site = v.new_site
        v.server.delays["index.wasm"] = 6
        if v.visit() != v.old:
            raise Failure("the visit after the change runs build %s at once" % v.page.settled(BUILDS))
        v.page.wait_for_screen("the title", title_screen_problems)
        start_game(v.page, first=True)
        player = Player(v.page, args.timeout)
        screen, _ = wait_for_stage_one(player)
        v.page.evaluate("window.zarnoInPlay = true")  # gone with a reload
        v.wait_until_asked("index.wasm", asked)
        time.sleep(7)  # the slow download and the new version's install are over
        if v.page.settled("window.zarnoInPlay") is not True:
            raise Failure("the page was reloaded during the stage")
        later, _ = player.wait("stage 1 going on", lambda s, h: time_left(s) is not None)
        if not time_left(later) < time_left(screen):
            raise Failure("the stage's clock stood still: %s, then %s" % (time_left(screen), time_left(later)))
        kept = v.kept()
        v.page.key("Escape")
        v.page.wait_for_screen("the quit box", quit_box_problems)
        v.page.key("y")
        v.wait_for_build(v.new, "the new version once the title is back")
        v.page.wait_for_screen("the new version's title", new_title)
        if v.visit() != v.new:
            raise Failure("the next visit runs build %s" % v.page.settled(BUILDS))
        print("kept during play: %s" % kept)


# The site's files as a host serves them while a deploy is under way: the new
# worker already, the old files still (copied out of order, or a cache in
# front of the server, here one that also tells the browser to keep them a year).
STALE_DEPLOYS = [("out of order", {}), ("behind a cache with a long max-age", {"Cache-Control": "max-age=31536000"})]


def test_deploy_serving_old_files(args):
    """The new worker served with the old files: the page stays on the old
    version, whole, and once the whole new site is served the new version
    comes within two visits (the worker used to keep the old files as the
    new version, and the page then stayed old for good)."""
    for what, headers in STALE_DEPLOYS:
        with Versions(args) as v:
            v.server.headers = headers
            v.first_visit()
            asked = len(v.server.asked)
            v.server.sites = {"service-worker.js": v.new_site}
            for visit in range(2):
                if v.visit() != v.old:
                    raise Failure("%s: with the old files still served, a visit runs build %s" % (
                        what, v.page.settled(BUILDS)))
            v.wait_until_asked("index.wasm", asked)
            if v.visit() != v.old or len(v.kept()) != 1:
                raise Failure("%s: with the old files still served: build %s, caches %s" % (
                    what, v.page.settled(BUILDS), v.kept()))
            v.server.site, v.server.sites = v.new_site, {}
            v.visit()
            try:  # the new version may come at once, the page being on its title
                v.wait_for_build(v.new, "the new version on the first visit", timeout=10)
            except Failure:
                v.visit()
                v.wait_for_build(v.new, "%s: the new version within two visits of the new site" % what)
            print("%s: loads %s" % (what, v.one_version_each_load()))


def damage(page, names):
    """Garbage in place of these files in the kept version's cache."""
    page.evaluate(VERSIONS + ".then((names) => caches.open(names[0])).then((cache) => Promise.all(%s.map("
                  "(name) => cache.put(name, new Response('garbage', {headers: {'Content-Type': name.endsWith('.wasm')"
                  " ? 'application/wasm' : 'text/javascript'}})))))" % names, wait=True)


def test_damaged_cache_heals(args):
    """index.wasm, index.js or both damaged in the kept files: the next
    reload, online, shows the title, and the page is kept whole again."""
    for names in (["index.wasm"], ["index.js"], ["index.js", "index.wasm"]):
        with Versions(args) as v:
            v.first_visit()
            damage(v.page, names)
            v.page.reload(ignore_cache=False)
            v.page.wait_for_screen("the title after %s was damaged" % " and ".join(names), title_screen_problems)
            if v.running() != v.old:
                raise Failure("healed, the page runs build %s" % v.page.settled(BUILDS))
            v.wait_until_kept()
            found = [v.page.evaluate("caches.open('%s').then((c) => c.match('%s')).then((r) => r && r.text())"
                                     ".then((t) => t != null && t != 'garbage')" % (v.kept()[0], name), wait=True)
                     for name in names]
            if not all(found):
                raise Failure("after healing, the kept %s is still garbage or missing" % names)
            print("%s damaged: healed" % " and ".join(names))


def test_damaged_cache_host_unreachable(args):
    """index.wasm damaged in the kept files while the site cannot be reached
    (the browser still thinks itself online): the page says it cannot run
    and drops nothing, since the network could not bring the files back;
    once the site answers again, the next reload heals (the page used to
    drop every kept file and reload into the browser's error page)."""
    with Versions(args) as v:
        _, kept = v.first_visit()
        damage(v.page, ["index.wasm"])
        v.page.before_load(COUNT_DOCUMENTS)
        v.server.__exit__()
        v.page.call("Page.reload", ignoreCache=False)
        wait_for("the sentence that the game cannot run, the site unreachable", lambda: v.page.settled(
            "document.body.innerText.includes('cannot run in this browser')"), args.timeout)
        time.sleep(2)
        if v.page.settled(DOCUMENTS) != 1 or v.kept() != [kept]:
            raise Failure("with the site unreachable the page loaded %s times and keeps %s, not %s" % (
                v.page.settled(DOCUMENTS), v.kept(), kept))
        v.server.__enter__()
        v.page.reload(ignore_cache=False)
        v.page.wait_for_screen("the title once the site answers again", title_screen_problems)
        print("unreachable: said so, kept %s; healed once back" % kept)


PAGE_NOTES = "caches.open('zarno-pages').then((c) => c.keys()).then((keys) => keys.length)"


def test_page_notes_pruned(args):
    """The worker's note of which version each page runs is dropped with
    the page: after many visits in one tab only the open page's is left."""
    with Versions(args) as v:
        v.first_visit()
        for visit in range(5):
            v.visit()
        try:
            wait_for("the notes of pages gone dropped", lambda: v.page.evaluate(PAGE_NOTES, wait=True) == 1, 5)
        except Failure as failure:
            raise Failure("%s: after 6 visits %d notes" % (failure, v.page.evaluate(PAGE_NOTES, wait=True))) from None
        print("after 6 visits: 1 note")


def test_cannot_run_says_so(args):
    """A version whose program cannot run, on the server too: the page heals
    once, then says in a plain sentence that the game cannot run, and loads
    no more."""
    with Versions(args) as v:
        with open(os.path.join(v.new_site, "index.wasm"), "wb") as f:
            f.write(b"\0asm garbage")
        write_worker(v.new_site)
        v.server.site = v.new_site
        v.page.before_load(COUNT_DOCUMENTS)
        v.page.call("Page.navigate", url=v.server.url)
        wait_for("the sentence that the game cannot run", lambda: v.page.settled(
            "document.body.innerText.includes('cannot run in this browser')"), args.timeout)
        loads = v.page.settled(DOCUMENTS)
        time.sleep(3)
        if loads != 2 or v.page.settled(DOCUMENTS) != 2:
            raise Failure("the page loaded %s times, then %s" % (loads, v.page.settled(DOCUMENTS)))
        print("loaded twice; says: %s" % v.page.settled("document.body.innerText"))


def test_build_missing_file(args):
    """A new build with a file missing on the server: the old version goes
    on, and nothing of the new one is left in the browser's caches."""
    with Versions(args) as v:
        _, old_cache = v.first_visit()
        asked = len(v.server.asked)
        os.unlink(os.path.join(v.new_site, "icon-512.png"))
        v.server.site = v.new_site
        v.visit()
        v.wait_until_asked("icon-512.png", asked)
        for visit in range(2):
            if v.visit() != v.old or v.kept() != [old_cache]:
                raise Failure("with a file of the new build missing: build %s, caches %s (the old one %s)" % (
                    v.page.settled(BUILDS), v.kept(), old_cache))
        v.page.wait_for_screen("the old version's title", title_screen_problems)


def worker_version(site):
    with open(os.path.join(site, "service-worker.js")) as f:
        return re.search(r'const VERSION = "([0-9a-f]{16})"', f.read()).group(1)


def test_new_worker_new_version(args):
    """A build whose worker alone changed is another version, with a cache
    of its own: its install must not write into the cache the open pages
    run from, nor drop it if the install fails."""
    with site_copy(args.site) as site:
        template = os.path.join(os.path.dirname(site), "service-worker.js.in")
        with open(os.path.join(ROOT, "web", "service-worker.js.in")) as f:
            code = f.read()
        versions = []
        for text in (code, code + "// changed\n"):
            with open(template, "w") as f:
                f.write(text)
            write_worker(site, template)
            versions.append(worker_version(site))
        if versions[0] == versions[1]:
            raise Failure("a changed worker with the same files keeps the version %s" % versions[0])
        print("version %s, with a changed worker %s" % tuple(versions))


def test_new_version(args):
    """After the site is rebuilt with a change, the next visit online runs
    the new version, its page and its program together, and the old
    version's cache is gone."""
    with Versions(args) as v:
        _, old = v.first_visit()
        v.page.wait_for_screen("the title screen", title_screen_problems)
        v.server.site = v.new_site
        v.visit()
        v.wait_for_build(v.new, "the new version's page and program")
        v.page.wait_for_screen("the new version's program in the new page", new_title)
        new = wait_for("the old version's cache gone", lambda: (lambda kept: len(kept) == 1 and kept)(v.kept()),
                       args.timeout)[0]
        if new == old:
            raise Failure("the new version is kept under the old name %s" % old)
        print("cache %s, then %s" % (old, new))


# A file of the tree, and whether an edit of it, not yet committed, makes
# another page (and so must change the stamp).
STAMP_CASES = [("game/main_loop.cpp", True), ("screen/browser/page.js", True), ("web/shell.html", True),
               ("web/service-worker.js.in", True), ("CMakePresets.json", True), ("README.md", False),
               ("tests/browser/page.py", False)]


def test_stamp_follows_sources(args):
    """The stamp the runner compares changes with every source of the page,
    edited and not committed, and with nothing else (else a stale page
    would pass, or every test edit would ask for a new page)."""
    folder = tempfile.mkdtemp(prefix="zarno-tree-")
    try:
        names = subprocess.run(["git", "-C", ROOT, "ls-files"], stdout=subprocess.PIPE, check=True)
        for name in names.stdout.decode().splitlines():
            if os.path.isfile(os.path.join(ROOT, name)):
                os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
                shutil.copy(os.path.join(ROOT, name), os.path.join(folder, name))
        subprocess.run(["git", "init", "-q", folder], check=True)
        subprocess.run(["git", "-C", folder, "add", "-A"], check=True)
        before = source_stamp(folder)
        wrong = []
        for name, counts in STAMP_CASES:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(data + b"\n")
            if (source_stamp(folder) != before) != counts:
                wrong.append("an edit of %s %s the stamp" % (name, "leaves" if counts else "changes"))
            with open(path, "wb") as f:
                f.write(data)
        if source_stamp(folder) != before or wrong:
            raise Failure("; ".join(wrong) or "the stamp changed with nothing edited")
        print("stamp %s; %d cases" % (before, len(STAMP_CASES)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def test_stale_page_refused(args):
    """The tests refuse a page built from other sources than the tree's: its
    stamp no longer matches."""
    with site_copy(args.site) as site:
        rebuild_with_change(site)
        done = subprocess.run([sys.executable, "-B", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                      "run_browser_test.py"),
                               "--site", site, "--cells", args.cells, "title_screen"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        said = done.stdout.decode()
        if done.returncode == 0 or "built from other sources" not in said:
            raise Failure("a stale page was not refused (exit %d): %s" % (done.returncode, said))
        print(said.strip().splitlines()[-1])
