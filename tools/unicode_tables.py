#!/usr/bin/env python3
"""Writes the Unicode tables of the program from Python's unicodedata:
   src/host/api/unicode_width_table.inc  the display width classes
   src/host/api/case_fold_table.inc         the simple case folding of the search
Run from the top of the checkout: tools/unicode_tables.py"""
import sys
import unicodedata as ud

MAX = 0x110000


def width_class(c):
    ch = chr(c)
    cat = ud.category(ch)
    if cat in ("Mn", "Me") or 0x1160 <= c <= 0x11FF or 0xD7B0 <= c <= 0xD7FF:
        return 1  # joins the character before
    if (cat == "Cf" and c != 0x00AD) or cat in ("Zl", "Zp"):
        return 2  # format character: no column, not drawn
    if cat == "Cn":
        # Unassigned: wide only in the blocks kept for ideographs.
        wide = (0x3400 <= c <= 0x4DBF or 0x4E00 <= c <= 0x9FFF or 0xF900 <= c <= 0xFAFF
                or 0x20000 <= c <= 0x2FFFD or 0x30000 <= c <= 0x3FFFD)
        return 3 if wide else 0
    if ud.east_asian_width(ch) in ("W", "F"):
        return 3  # two columns
    return 0


def ranges(values):
    out, start, prev = [], None, None
    for c in range(MAX):
        v = values(c)
        if v and start is not None and v == prev and c == last + 1:
            last = c
            continue
        if start is not None:
            out.append((start, last, prev))
            start = None
        if v:
            start, last, prev = c, c, v
    if start is not None:
        out.append((start, last, prev))
    return out


def simple_upper(c):
    u = chr(c).upper()
    return ord(u) if len(u) == 1 else c


def simple_lower(c):
    l = chr(c).lower()
    return ord(l) if len(l) == 1 else c


def fold(c):
    if 0xD800 <= c <= 0xDFFF:
        return c
    f = simple_upper(simple_lower(c))
    # A character outside ASCII never folds onto an ASCII letter (the dotless
    # and dotted i, the long s, the Kelvin sign): ASCII letters match ASCII only.
    if c >= 0x80 and f < 0x80:
        return c
    return f


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    names = {1: "Mark", 2: "Format", 3: "Wide"}
    with open(root + "/src/host/api/unicode_width_table.inc", "w") as out:
        out.write("// Made by tools/unicode_tables.py from Unicode %s; do not edit.\n" % ud.unidata_version)
        for first, last, v in ranges(width_class):
            out.write("{0x%05X, 0x%05X, WidthClass::k%s},\n" % (first, last, names[v]))
    pairs = [(c, fold(c)) for c in range(MAX) if fold(c) != c]
    with open(root + "/src/host/api/case_fold_table.inc", "w") as out:
        out.write("// Made by tools/unicode_tables.py from Unicode %s; do not edit.\n" % ud.unidata_version)
        # Runs of code points that fold by the same distance, every one or
        # every second one (the upper and lower case pairs of Latin Extended).
        merged = []
        for c, f in pairs:
            d = f - c
            if merged:
                first, last, step, dist = merged[-1]
                if dist == d and first == last and c - last in (1, 2):
                    merged[-1] = (first, c, c - last, d)
                    continue
                if dist == d and first != last and c == last + step:
                    merged[-1] = (first, c, step, d)
                    continue
            merged.append((c, c, 1, d))
        folded = {}
        for first, last, step, d in merged:
            for c in range(first, last + 1, step):
                folded[c] = c + d
        assert folded == dict(pairs)
        for first, last, step, d in merged:
            out.write("{0x%05X, 0x%05X, %d, %d},\n" % (first, last, step, d))
    print(len(ranges(width_class)), "width ranges,", len(pairs), "folds in", len(merged), "runs")


main()
