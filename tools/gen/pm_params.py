"""The processor module's register map, every set 1 to 10, section by section.

Each parameter row: name, type, access at level 1, `flags` (byte 1 the right at
level 2, byte 0 at level 3: 0 hidden, 1 read-only, 2 writable), the Russian
short name and hint, the English short name and hint, and the sets that have
it (all ten unless said). Addresses follow from the types: 0 and 2 take one
register, 1 and 3 two; `at=` pins the rows other code relies on, `gap()` is a
spare register. A `back()` row belongs to other sets than the row before it
and sits at an address of its own.
"""

U16, I32, CHR, FLT = 0, 1, 2, 3
R, W = 1, 2  # access at level 1

ALL = frozenset(range(1, 11))


def sets(*keys):
    return frozenset(keys)


def upto(last):
    return frozenset(range(1, last + 1))


def since(first):
    return frozenset(range(first, 11))


ROWS = []


def section(title, long_title, base, in_sets=ALL):
    ROWS.append(dict(kind="section", title=title, long=f"---------- {long_title} ----------",
                     base=base, flags=0x101, sets=in_sets))


def gap(count=1):
    ROWS.append(dict(kind="gap", count=count))


def p(name, type_, access, flags, ru, ru_hint, en, en_hint, at=None, in_sets=ALL):
    ROWS.append(dict(kind="param", name=name, type=type_, access=access, flags=flags, ru=ru,
                     ruHint=ru_hint, en=en, enHint=en_hint, at=at, sets=in_sets))


def back(name, type_, access, flags, ru, ru_hint, en, en_hint, at, in_sets):
    ROWS.append(dict(kind="back", name=name, type=type_, access=access, flags=flags, ru=ru,
                     ruHint=ru_hint, en=en, enHint=en_hint, at=at, sets=in_sets))


# The sections are authored in their own modules to keep each one readable.
import pm_sections_a  # noqa: E402,F401  sections 0 to 7
import pm_sections_b  # noqa: E402,F401  sections 8 to 18
import pm_sections_c  # noqa: E402,F401  sections 19 to 27
