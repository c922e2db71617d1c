#!/usr/bin/env python3
"""The web page's figures, measured in headless Chromium from 127.0.0.1:
what a first visit transfers (the page, its manifest, icons and offline
worker), the time to the first picture online and offline, the CPU of the
page's renderer process on the title and with the hoist moving, and the
period of the frames of play.

    /usr/bin/python3 bench/web_bench.py [--site build-web/site] [--loads 20] [--window 30] [--settle 45]

Build the page first (sh tools/web.sh build). Uses the browser tests' own
server and DevTools client (tests/browser/page.py).
"""

import argparse
import os
import statistics
import sys
import tempfile
import shutil
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "browser"))

from page import Browser, Server, wait_for  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
# What a first visit fetches: the page, then its manifest and icons, and the
# worker with all it keeps.
SITE_FILES = ("index.html", "index.js", "index.wasm", "icon-16.png", "icon-32.png", "icon.png", "manifest.json",
              "service-worker.js", "icon-192.png", "icon-512.png", "icon-maskable-512.png")


KEPT = ("navigator.serviceWorker.ready.then((r) => !!r.active && !!navigator.serviceWorker.controller)"
        ".then((on) => on ? caches.keys() : []).then((names) => names.length)")


def first_visit(site, timeout=30):
    """The bytes a first visit makes the server send: a new browser opens
    the page, its worker keeps the site, Chromium reads the manifest and its
    icons (as it does to offer the page for installing)."""
    with Server(site) as server, Browser() as browser:
        page = browser.page()
        page.open(server.url)
        wait_for("the site kept by its worker", lambda: page.evaluate(KEPT, wait=True), timeout)
        page.call("Page.getInstallabilityErrors")
        time.sleep(1)
        return dict(server.sent)


def offline_loads(site, loads):
    """Times to the first picture with the site gone, the page coming from
    its worker's cache: a profile that visited once, the server stopped."""
    profile = tempfile.mkdtemp(prefix="zarno-bench-")
    try:
        with Browser(profile=profile) as browser:
            page = browser.page()
            with Server(site) as server:
                page.open(server.url)
                wait_for("the site kept by its worker", lambda: page.evaluate(KEPT, wait=True), 30)
            times = []
            for _ in range(loads + 1):
                page.reload(ignore_cache=False)  # a plain reload: through the worker
                times.append(page.evaluate("window.zarnoFirstPicture"))
            return times[1:]  # the first start of the page's machinery is not counted
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def renderers(browser):
    found = []
    for pid in browser.pids():
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if b"--type=renderer" in f.read():
                    found.append(pid)
        except OSError:
            pass
    return found


def renderer_share(browser, seconds, during=None):
    """The share of one core the busiest renderer process (the page's; the
    others are Chromium's spares) used over the window, and the share of the
    whole browser with all its processes."""
    pids = browser.pids()
    before = {p: cpu_seconds(p) for p in pids}
    start = time.monotonic()
    if during:
        during(start + seconds)
    else:
        time.sleep(seconds)
    elapsed = time.monotonic() - start
    used = {p: cpu_seconds(p) - before[p] for p in pids}
    page = max(renderers(browser), key=lambda p: used.get(p, 0))
    return used[page] / elapsed, sum(used.values()) / elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--loads", type=int, default=20, help="page loads timed")
    parser.add_argument("--window", type=float, default=30, help="seconds of each CPU measurement")
    parser.add_argument("--settle", type=float, default=45, help="seconds on the title before measuring it")
    args = parser.parse_args()

    files = {name: os.path.getsize(os.path.join(args.site, name)) for name in SITE_FILES}
    print("site: %s = %.1f KB (%d bytes, uncompressed)" % (
        " + ".join("%s %.1f KB" % (n, s / 1024) for n, s in files.items()), sum(files.values()) / 1024,
        sum(files.values())))
    sent = first_visit(args.site)
    print("first visit, sent by the server (headers included): %.1f KB in %d requests: %s" % (
        sum(sent.values()) / 1024, len(sent), ", ".join("%s %.1f KB" % (p, n / 1024) for p, n in sorted(sent.items()))))

    loads = offline_loads(args.site, args.loads)
    print("load to first picture offline (the server gone, the page from its worker's cache): "
          "median %.0f ms, min %.0f, max %.0f over %d loads" % (statistics.median(loads), min(loads), max(loads),
                                                                  len(loads)))

    with Server(args.site) as server, Browser() as browser:
        page = browser.page()
        page.call("Network.enable")
        page.call("Network.setCacheDisabled", cacheDisabled=True)
        page.call("Network.setBypassServiceWorker", bypass=True)
        page.open(server.url)  # the first start of the browser's page machinery is not counted
        loads = []
        for _ in range(args.loads):
            page.reload()
            loads.append(page.evaluate("window.zarnoFirstPicture"))
        print("load to first picture online (navigation start to the title drawn, cache and worker off): "
              "median %.0f ms, min %.0f, max %.0f over %d loads" % (statistics.median(loads), min(loads), max(loads),
                                                                      len(loads)))

        # The title of a page just loaded, settled: for half a minute after a
        # load Chromium does one-off work of its own (a collection of the old
        # documents, the wasm compiled again optimised), some 100 ms of CPU.
        page.call("Network.setCacheDisabled", cacheDisabled=False)
        page.reload()
        time.sleep(args.settle)
        share, whole = renderer_share(browser, args.window)
        print("CPU on the title: page's renderer %.2f%% of a core, whole browser %.2f%% (%.0f s)" % (
            100 * share, 100 * whole, args.window))

        page.key("space")
        time.sleep(0.5)
        page.key("Return")
        wait_for("stage 1", lambda: page.evaluate("!!window.zarnoPresents") or True, 5)
        time.sleep(4)  # the truck comes in and halts
        page.evaluate("window.zarnoPresents = [], 0")

        def move_hoist(until):
            # Right to the end of the rail and back, the key held all along
            # (a hold sends no more events than a key down and a key up).
            key = "Right"
            while time.monotonic() < until:
                page.key_down(key)
                time.sleep(min(2.5, max(0, until - time.monotonic())))
                page.key_up(key)
                key = "Left" if key == "Right" else "Right"
        share, whole = renderer_share(browser, args.window, move_hoist)
        presents = page.evaluate("window.zarnoPresents")
        periods = [b - a for a, b in zip(presents, presents[1:])]
        print("CPU with the hoist moving: page's renderer %.2f%% of a core, whole browser %.2f%% (%.0f s)" % (
            100 * share, 100 * whole, args.window))
        if len(periods) > 10:
            print("frame period in play: median %.2f ms, 10th-90th percentile %.2f-%.2f ms over %d frames" % (
                statistics.median(periods), sorted(periods)[len(periods) // 10],
                sorted(periods)[len(periods) * 9 // 10], len(periods)))


if __name__ == "__main__":
    main()
