#!/usr/bin/env python3
"""Copies of the game saving hiscore.txt at once in one directory, and saves
ended at any instant, with real processes: zarno_save_racer (save_racer.cpp),
on Linux or, with --wine PREFIX, the Windows build under Wine.

    race_saves.py --racer build/tests/zarno_save_racer [--wine PREFIX] TEST

TEST is one of the functions named test_* below (--list names them). Exit
code 0 when it passes; on failure the reason goes to stderr.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "window"), os.path.join(HERE, "..", "wine")]

from wine_session import WinePrefix  # noqa: E402
from xsession import Failure  # noqa: E402

FILE = "hiscore.txt"


def text_of(score):
    """The bytes a save of `score` writes."""
    return b"hi-score\r\n" + (b" " if score >= 0 else b"") + str(score).encode() + b"\r\n"


def score_of(data):
    """The score of a whole file the game wrote, or None for anything else (a torn file)."""
    lines = data.split(b"\r\n")
    if len(lines) != 3 or lines[0] != b"hi-score" or lines[2] != b"" or not lines[1].strip().lstrip(b"-").isdigit():
        return None
    score = int(lines[1])
    return score if text_of(score) == data else None


class Racers:
    """How the racer runs: itself on Linux, under Wine with --wine (in the
    test's own copy of that prefix, args.prefix)."""

    def __init__(self, args):
        self.racer = os.path.abspath(args.racer)
        self.env = dict(os.environ)
        self.command = [self.racer]
        self.wine = args.wine
        if args.wine:
            self.env.update(args.prefix.env())
            self.command = ["wine", self.racer]
        # A Wine start takes a second or so; the racers begin together after it.
        self.lead = 3.0 if args.wine else 0.3

    def start_server(self):
        """Under Wine: the prefix's wineserver started by one program before
        racers start at one moment (two Wine programs that both find none
        both try to start it, and one gives up). It stays some seconds after
        its last program ends, which covers a round's start."""
        if self.wine:
            directory = tempfile.mkdtemp(prefix="zarno-race-start-")
            try:
                self.load(directory)
            finally:
                shutil.rmtree(directory, ignore_errors=True)

    def start_loop(self, directory, first, step, count, start):
        return subprocess.Popen(self.command + ["loop", str(first), str(step), str(count),
                                                str(int(start * 1000))], cwd=directory, env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def load(self, directory):
        done = subprocess.run(self.command + ["load"], cwd=directory, env=self.env, capture_output=True,
                              timeout=60)
        if done.returncode != 0:
            raise Failure("the load ended with %d: %s" % (done.returncode, done.stderr.decode(errors="replace")))
        return int(done.stdout.split()[-1]), done.stderr.decode(errors="replace")


class Watcher(threading.Thread):
    """Reads the file over and over while the racers save: every read must be
    a whole file, and the best must never go down."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path, self.problems, self.reads, self.stop = path, [], 0, threading.Event()

    def run(self):
        last = None
        while not self.stop.is_set():
            try:
                with open(self.path, "rb") as f:
                    data = f.read()
            except FileNotFoundError:
                if last is not None:
                    self.problems.append("hiscore.txt gone after holding %d" % last)
                continue
            self.reads += 1
            score = score_of(data)
            if score is None:
                self.problems.append("a torn file: %r" % data)
            elif last is not None and score < last:
                self.problems.append("the best went down from %d to %d" % (last, score))
            if score is not None:
                last = score
            time.sleep(0.0002)


def race(args, scores_of, rounds):
    """Each round: a fresh directory holding 0, one racer per (first, step)
    of scores_of, each saving `count` rising scores at once; the file must end
    at the highest score saved, whole, alone in its directory."""
    racers = Racers(args)
    count = args.count
    for round_number in range(rounds):
        directory = tempfile.mkdtemp(prefix="zarno-race-")
        try:
            path = os.path.join(directory, FILE)
            with open(path, "wb") as f:
                f.write(text_of(0))
            watcher = Watcher(path)
            watcher.start()
            racers.start_server()
            start = time.time() + racers.lead
            procs = [racers.start_loop(directory, first, step, count, start) for first, step in scores_of]
            outputs = []
            for proc in procs:
                out, err = proc.communicate(timeout=args.timeout)
                if proc.returncode != 0:
                    raise Failure("a racer ended with %d: %s" % (proc.returncode, err.decode(errors="replace")))
                outputs.append((out, err))
            watcher.stop.set()
            watcher.join()
            if watcher.problems:
                raise Failure("round %d: %s" % (round_number, "; ".join(watcher.problems[:5])))
            highest = max(first + (count - 1) * step for first, step in scores_of)
            with open(path, "rb") as f:
                data = f.read()
            if score_of(data) != highest:
                raise Failure("round %d: hiscore.txt ends as %r, not the best %d" % (round_number, data, highest))
            if sorted(os.listdir(directory)) != [FILE]:
                raise Failure("round %d: the directory holds %s" % (round_number, sorted(os.listdir(directory))))
            for out, err in outputs:
                if err:
                    raise Failure("round %d: a racer said %r" % (round_number, err.decode(errors="replace")))
            print("round %d: %d racers, %d saves each, ended at %d, %d reads watched" % (
                round_number, len(procs), count, highest, watcher.reads))
        finally:
            shutil.rmtree(directory, ignore_errors=True)


def test_two_saving_at_once(args):
    """Two copies, one saving 2, 4, 6, ... and the other 1, 3, 5, ... at the
    same moments: without turns, the lower save of a pair lands after the
    higher one now and then and the file ends below the best."""
    race(args, [(2, 2), (1, 2)], rounds=args.rounds)


def test_three_saving_with_a_reader(args):
    """Three copies (3k, 3k-1, 3k-2) while a reader watches the file: never
    torn, never lower than it was, the best at the end."""
    race(args, [(3, 3), (2, 3), (1, 3)], rounds=args.rounds)


def test_save_killed_at_any_instant(args):
    """A copy saving 1, 2, 3, ... killed (SIGKILL) at a random instant, again
    and again: the score it last reported saved is never lost, the next
    start loads it (or the one it was saving). The fresh file of a save cut
    short may stay beside: too young for that start to remove."""
    racers = Racers(args)
    rng = random.Random(args.seed)
    for trial in range(args.rounds):
        directory = tempfile.mkdtemp(prefix="zarno-killed-")
        try:
            proc = racers.start_loop(directory, 1, 1, 1000000, time.time())
            # Killed a random time after its first save.
            first = proc.stdout.readline()
            time.sleep(rng.uniform(0.0, 0.3))
            proc.kill()
            out, err = proc.communicate(timeout=args.timeout)
            saved = [int(line) for line in (first + out).split()]
            if not saved:
                raise Failure("trial %d: the racer saved nothing before it was killed: %s" % (
                    trial, err.decode(errors="replace")[-300:]))
            if racers.wine:
                subprocess.run(["wineserver", "-w"], env=racers.env, timeout=60)
            best, err = racers.load(directory)
            if not saved[-1] <= best <= saved[-1] + 1:
                raise Failure("trial %d: %d was saved last, the next start loads %d (%s) with %s beside it" % (
                    trial, saved[-1], best, err, sorted(os.listdir(directory))))
            with open(os.path.join(directory, FILE), "rb") as f:
                data = f.read()
            if score_of(data) != best:
                raise Failure("trial %d: the start loads %d, hiscore.txt holds %r" % (trial, best, data))
            print("trial %d: killed after saving %d, the next start loads %d, the directory holds %s" % (
                trial, saved[-1], best, sorted(os.listdir(directory))))
        finally:
            shutil.rmtree(directory, ignore_errors=True)


TESTS = {name[len("test_"):]: function for name, function in sorted(globals().items())
         if name.startswith("test_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--racer")
    parser.add_argument("--wine", help="a Wine prefix: the racer is a Windows program")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--count", type=int, default=150)
    parser.add_argument("--seed", type=int, default=23)
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("test", nargs="?")
    args = parser.parse_args()
    if args.list:
        print("\n".join(TESTS))
        return 0
    if args.test not in TESTS or not args.racer:
        parser.error("give --racer and one of: " + ", ".join(TESTS))
    try:
        if args.wine:
            # A prefix of its own: a wineserver of its own, which no other
            # test's Wine programs keep running (the killed save waits for it
            # to end) or end under it.
            with WinePrefix(args.wine) as args.prefix:
                TESTS[args.test](args)
        else:
            TESTS[args.test](args)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
