"""Reading the play screen of a decoded screenshot the way a player reads it,
and steering the hoist by what the screen shows.

The decoder sees pixels, so a cell of one colour (a space, or a full block
such as the truck's cab or the depot's walls) reads as a space in that
colour; the readers below expect exactly that.
"""

import collections
import time

from xsession import Failure, wait_for

FIELD_ROWS = range(7, 25)  # where the stage scatters its letters
FIELD_COLUMNS = range(5, 35)
TOP_ROW = 6  # the hoist's claws at the top of the rail
LEFTMOST, RIGHTMOST = 5, 35  # the columns the hoist travels along the rail
LETTER_COLOURS = "DCBAE"  # A 13, B 12, C 11, D 10, E 14, and so on round

Hoist = collections.namedtuple("Hoist", "column row carrying centre centre_colour")
Truck = collections.namedtuple("Truck", "column bed")


def letter_colour(letter):
    return LETTER_COLOURS[(ord(letter) - 65) % 5]


def hoist_cells(hoist):
    """The cells the hoist figure itself draws (the centre of the claws not
    among them: that is the item between or in them, or nothing)."""
    c, r = hoist.column, hoist.row
    cells = {(4, column) for column in range(c - 2, c + 3)}
    cells |= {(row, column) for row in range(5, r - 1) for column in range(c - 1, c + 2)}
    cells |= {(r - 1, c - 1), (r - 1, c), (r - 1, c + 1), (r, c - 1), (r, c + 1)}
    return cells


def read_hoist(screen):
    """The hoist as the screen shows it, or a text saying what is wrong with it."""
    row4 = screen.rows[3]
    cables = [column for column in range(3, 38) if row4[column - 1] == "│"]
    if len(cables) != 1:
        return "row 4 %r shows no single cable top" % row4
    c = cables[0]
    heads = [row for row in range(5, 24) if screen.text(row, c - 1, 3) == "┌┴┐"]
    if len(heads) != 1:
        return "no single head under the cable in column %d" % c
    r = heads[0] + 1
    at_top = screen.text(4, c - 2, 5) == " ←│→ "
    if at_top != (r == TOP_ROW) or (not at_top and screen.text(4, c - 2, 5) != "  │  "):
        return "row 4 reads %r with the claws at row %d" % (screen.text(4, c - 2, 5), r)
    for row in range(5, r - 1):
        if screen.text(row, c - 1, 3) != " │ ":
            return "cable row %d reads %r" % (row, screen.text(row, c - 1, 3))
    claws = screen.text(r, c - 1, 3)
    if claws[0] + claws[2] == "/\\":
        carrying = False
    elif claws[0] + claws[2] == "\\/":
        carrying = True
    else:
        return "claws at row %d read %r" % (r, claws)
    if carrying and claws[1] == " ":
        return "closed claws around nothing at row %d" % r
    colours = [screen.cell(4, c)[1], screen.cell(r - 1, c - 1)[1], screen.cell(r - 1, c)[1],
               screen.cell(r - 1, c + 1)[1], screen.cell(r, c - 1)[1], screen.cell(r, c + 1)[1]]
    colours += [screen.cell(row, c)[1] for row in range(5, r - 1)]
    if at_top:
        colours[0:1] = [screen.cell(4, c - 1)[1], screen.cell(4, c)[1], screen.cell(4, c + 1)[1]]
    expected = (["8"] * (3 if at_top else 1) + ["7"] * 5 + ["8"] * (r - 6))
    if colours != expected:
        return "hoist in column %d, row %d drawn in colours %s, not %s" % (c, r, "".join(colours),
                                                                          "".join(expected))
    return Hoist(c, r, carrying, claws[1], screen.cell(r, c)[1])


def hoist_of(screen):
    hoist = read_hoist(screen)
    if isinstance(hoist, str):
        raise Failure(hoist + "\n" + str(screen))
    return hoist


def read_truck(screen):
    """The truck on rows 25 and 26: None while none of it shows, a Truck
    while its cab does, or a text saying what is wrong."""
    cabs = [column for column in range(1, 38) if screen.cell(25, column)[2] == "B"]
    if not cabs:
        if screen.text(25, 1, 37).strip() or screen.text(26, 1, 37).strip():
            return "rows 25-26 show %r / %r but no cab" % (screen.text(25, 1, 37), screen.text(26, 1, 37))
        return None
    if len(cabs) != 1:
        return "cabs in columns %s" % cabs
    p = cabs[0] - 3
    body, wheels = "", ""
    for column in range(1, 38):
        char, fore, _ = screen.cell(25, column)
        wheel, wheel_fore, wheel_back = screen.cell(26, column)
        if wheel_back != "9":
            return "row 26 column %d on background %s" % (column, wheel_back)
        if column == p + 3:
            body += "#"
        elif column in (p + 1, p + 2):
            body += char
            if char != " " and fore != ("F" if char == "_" else letter_colour(char)):
                return "bed cell %r in column %d in colour %s" % (char, column, fore)
        elif char != " ":
            return "row 25 column %d holds %r beside the truck at column %d" % (column, char, p)
        else:
            body += " "
        if wheel != " " and wheel_fore != "0":
            return "wheel in column %d in colour %s" % (column, wheel_fore)
        wheels += wheel
    want_wheels = "".join("O" if column in (p + 1, p + 3) else " " for column in range(1, 38))
    if wheels != want_wheels:
        return "wheels %r under a truck at column %d" % (wheels, p)
    return Truck(p, "".join(screen.cell(25, column)[0] for column in (p + 1, p + 2) if column >= 1))


def items_of(screen, hoist=None):
    """The letters and blocks on rows 5-24, columns 1-36, apart from the
    hoist figure: {(row, column): (character, colour)}."""
    skip = hoist_cells(hoist) if hoist else set()
    items = {}
    for row in range(5, 25):
        for column in range(1, 37):
            char, fore, _ = screen.cell(row, column)
            if char != " " and (row, column) not in skip:
                items[(row, column)] = (char, fore)
    return items


def time_left(screen):
    """The seconds on the status line, or None while they do not show."""
    text = screen.text(29, 1, 9)
    if not text.startswith(" Time ") or not text[6:].isdigit():
        return None
    return int(text[6:])


def backdrop_problems(screen, background="9"):
    """The scenery of the play screen: background colour, rail, depot, road.
    Rows 25-26 left of the depot belong to the truck (its cab shows as a
    light cyan cell)."""
    problems = []
    depot = {22: "7", 23: "8", 24: "7", 25: "7", 26: "7"}  # the backgrounds the depot's cells show
    for row in range(1, 31):
        for column in range(1, 41):
            back = screen.cell(row, column)[2]
            if row == 27:
                want = "1"
            elif row in depot and column >= 38:
                want = depot[row]
            elif row == 25 and back == "B":
                continue
            else:
                want = background
            if back != want:
                problems.append("row %d column %d background %s, not %s" % (row, column, back, want))
                break
    rail = screen.text(3, 1, 40)
    if rail != " " * 4 + "┌" + "┬" * 29 + "┐" + " " * 5 or screen.colours(3, 5, 31)[0] != "7" * 31:
        problems.append("rail row 3 reads %r in %s" % (rail, screen.colours(3, 5, 31)[0]))
    for row, column, text, colours in ((22, 37, "▐   ", "7"), (23, 38, "▄▄▄", "777"), (24, 38, " ╬ ", None),
                                       (25, 38, "   ", None), (26, 38, "   ", None)):
        if screen.text(row, column, len(text)) != text or (colours and
                                                           screen.colours(row, column, len(colours))[0] != colours):
            problems.append("depot row %d reads %r" % (row, screen.text(row, column, 4)))
    if screen.cell(24, 39)[1] != "8":
        problems.append("depot door in colour %s" % screen.cell(24, 39)[1])
    if screen.text(27, 1, 40) != "▓" * 40 or screen.colours(27, 1, 40)[0] != "8" * 40:
        problems.append("road row 27 reads %r" % screen.text(27, 1, 40))
    for row in (1, 28, 30):
        if screen.rows[row - 1].strip():
            problems.append("row %d reads %r" % (row, screen.rows[row - 1]))
    return problems


class Player:
    """Steers the hoist of a running game by what the screenshots show: a
    held key until the hoist is near where it should go, then single taps,
    each waited for on the screen (a tap moves the hoist exactly one cell)."""

    STEADY = 0.4  # seconds (more than four frames) a look must stay the same to count as steady

    def __init__(self, game, timeout):
        self.game = game
        self.timeout = timeout

    def look(self):
        """A screenshot in which every cell is a glyph. A grab can fall
        between the X requests that carry one present (a row of cells at a
        large factor takes more than one), which no player sees: such a
        picture is looked at again. A picture the game has settled on, two
        grabs in a row alike, must be exact."""
        last = {"screen": None}

        def exact():
            screen = wait_for("a screenshot", self.game.screenshot, self.timeout)
            if not screen.unmatched:
                return screen
            if screen == last["screen"]:
                raise Failure("%d cells of the picture are no glyph:\n%s" % (screen.unmatched, screen))
            last["screen"] = screen
            return None
        try:
            return wait_for("a picture of whole glyphs", exact, self.timeout, poll=0.02)
        except Failure as failure:
            if last["screen"] is None or "no glyph" in str(failure):
                raise
            raise Failure("%s: %d cells of the last one are no glyph:\n%s" % (
                failure, last["screen"].unmatched, last["screen"])) from None

    def wait(self, what, condition):
        """Looks until condition(screen, hoist) holds; returns (screen, hoist)."""
        last = {}

        def check():
            screen = self.look()
            hoist = read_hoist(screen)
            last["screen"], last["hoist"] = screen, hoist
            if isinstance(hoist, str):
                return None
            return (screen, hoist) if condition(screen, hoist) else None
        try:
            return wait_for(what, check, self.timeout, poll=0.02)
        except Failure as failure:
            raise Failure("%s\nlast hoist: %s\nlast screen:\n%s" % (failure, last.get("hoist"),
                                                                   last.get("screen"))) from None

    def steady(self):
        """The hoist once two looks at least STEADY seconds apart agree."""
        screen, hoist = self.wait("the hoist in view", lambda s, h: True)
        since = time.monotonic()
        while True:
            time.sleep(0.05)
            screen, now = self.wait("the hoist in view", lambda s, h: True)
            if now != hoist:
                hoist, since = now, time.monotonic()
            elif time.monotonic() - since >= self.STEADY:
                return screen, hoist
            if time.monotonic() - since > self.timeout:
                raise Failure("the hoist never came to rest")

    def hold(self, key, what, condition):
        """Holds key down until condition(screen, hoist) holds, then lets go."""
        self.game.key_down(key)
        try:
            return self.wait(what, condition)
        finally:
            self.game.key_up(key)

    def tap(self, key, moved):
        """One tap; waits until the hoist shows moved(before, after)."""
        _, before = self.steady()
        self.game.key(key)
        return self.wait("the hoist to answer %s" % key, lambda s, h: moved(before, h))

    def tap_to(self, column=None, row=None):
        """Single taps until the hoist stands at column (top row only) and row."""
        for _ in range(40):
            screen, hoist = self.steady()
            if column is not None and hoist.column != column:
                key, step = ("Right", 1) if hoist.column < column else ("Left", -1)
                self.tap(key, lambda b, h, step=step: h.column == b.column + step)
            elif row is not None and hoist.row != row:
                key, step = ("Down", 1) if hoist.row < row else ("Up", -1)
                self.tap(key, lambda b, h, step=step: h.row == b.row + step)
            else:
                return screen, hoist
        raise Failure("the hoist did not reach column %s, row %s in 40 taps" % (column, row))

    def tap_down_once(self):
        """From the top of the rail, one tap of Down that lowers the empty
        hoist a row: first along the rail to the nearest column where
        nothing lies under its claws (the field is scattered at random)."""
        screen, hoist = self.steady()
        column = lowering_column(items_of(screen, hoist), hoist.column)
        self.tap_to(column=column)
        return self.tap("Down", lambda before, h: (h.column, h.row) == (column, TOP_ROW + 1))

    def wait_for_truck_halt(self):
        """Looks until the truck stands with its bed in view for a whole
        second (eleven frames: a driving truck moves every frame). Returns
        (screen, truck, sightings), the sightings being the trucks seen
        before (None for no truck in view)."""
        sightings = []
        deadline = time.monotonic() + self.timeout
        current, since = "none yet", None
        while time.monotonic() < deadline:
            screen = self.look()
            truck = read_truck(screen)
            if isinstance(truck, str):
                raise Failure(truck + "\n" + str(screen))
            if truck != current:
                if current != "none yet":
                    sightings.append(current)
                current, since = truck, time.monotonic()
            elif truck is not None and time.monotonic() - since >= 1.0:
                return screen, truck, sightings
            time.sleep(0.02)
        raise Failure("no truck came to a halt; seen %s" % sightings)


def free_path(items, column, bottom):
    """Whether the hoist can come down the column from the top to row
    bottom: nothing in the way of its claws, nor of its centre above it."""
    cells = {(row, c) for row in range(7, bottom + 1) for c in (column - 1, column + 1)}
    cells |= {(row, column) for row in range(7, bottom)}
    return not cells & set(items)


def lowering_column(items, start):
    """The column nearest start where the empty hoist at the top can come
    down a row: nothing on row 7 under its claws."""
    columns = sorted(range(LEFTMOST, RIGHTMOST + 1), key=lambda c: (abs(c - start), c))
    return next(c for c in columns if free_path(items, c, TOP_ROW + 1))


def delivery_plan(player):
    """Once the truck waits in stage 1: where the A lies and the column of
    the truck's bed to lower it onto, (row, column, bed), with a free way
    down to each; None when this game's field leaves none."""
    halted, truck, _ = player.wait_for_truck_halt()
    items = items_of(halted, hoist_of(halted))
    (r, c), = [place for place, (char, _) in items.items() if char == "A"]
    others = {place: item for place, item in items.items() if place != (r, c)}
    # Over a bed the claws come down to row 24 with A between them, so the
    # bed column's own cell on row 24 must be free as well.
    beds = [b for b in (truck.column + 1, truck.column + 2)
            if 6 <= b <= 34 and free_path(others, b, 24) and (24, b) not in others]
    if not free_path(items, c, r) or not beds:
        return None
    return r, c, beds[0]


def deliver_a(page, player):
    """Plays stage 1 to a score: A taken, lifted to the top, carried over the
    waiting truck's bed and lowered onto it; the truck carries it off for 10
    points. False when this game's field leaves no free way to do it."""
    plan = delivery_plan(player)
    if plan is None:
        return False
    r, c, bed = plan
    player.hold("Right", "the hoist to travel right", lambda s, h: h.column >= c - 1)
    player.tap_to(column=c)
    player.hold("Down", "the hoist to come down to A", lambda s, h: h.row >= r)
    player.tap("space", lambda b, h: h.carrying)
    player.hold("Up", "the hoist to lift A to the top", lambda s, h: h.row == 6)
    player.tap_to(column=bed)
    player.hold("Down", "A onto the truck", lambda s, h: not h.carrying)
    player.wait("the truck to carry A off for 10 points", lambda s, h: s.text(2, 1, 16) == " Score  00000010")
    return True
