#!/usr/bin/env python3
"""Writes resources/helppages.r: the pages of the help and macro books.

Each page is a 'PICT' (version 2) of 530 by 400 pixels: a title, lines of
text, and the Previous and Next buttons at the bottom. Help page p is PICT p
(1 to 49), macro page p is PICT 49 + p (1 to 36). The help book's topic pages
describe the menus as resources/menus.r defines them; the macro book lists
the words of the macro language (resources/tools/macrowords.txt). The
contents pages draw their entries where the contents tables (resource
'Hcnt' 128 for help, 129 for macros: 6 columns by 41 rows of page numbers)
say a click goes: row r at v = 5 + 14 r, column c from h = 177 c.
Run from the repository root: python3 resources/tools/make_helppages.py
"""
import re
import struct

W, H = 530, 400
GENEVA, MONACO = 3, 4
HELP_PAGES, MACRO_PAGES = 49, 36


def mac(s):
    return s.encode("mac_roman", "replace")


class Pict:
    def __init__(self):
        self.b = bytearray()

    def op(self, code, data=b""):
        self.b += struct.pack(">H", code) + data
        if len(self.b) % 2:
            self.b += b"\0"

    def font(self, f, size, face=0):
        self.op(0x0003, struct.pack(">h", f))
        self.op(0x000D, struct.pack(">h", size))
        self.op(0x0004, bytes([face]))

    def text(self, h, v, s):
        t = mac(s)[:255]
        self.op(0x0028, struct.pack(">hhB", v, h, len(t)) + t)

    def frame(self, top, left, bottom, right):
        self.op(0x0030, struct.pack(">hhhh", top, left, bottom, right))

    def line(self, h1, v1, h2, v2):
        self.op(0x0020, struct.pack(">hhhh", v1, h1, v2, h2))

    def data(self):
        head = struct.pack(">hhhhh", 0, 0, 0, H, W)
        head += struct.pack(">HH", 0x0011, 0x02FF)
        head += struct.pack(">HhhIIhhhhI", 0x0C00, -2, 0, 0x00480000, 0x00480000, 0, 0, H, W, 0)
        head += struct.pack(">H", 0x001E)
        head += struct.pack(">Hhhhhh", 0x0001, 10, 0, 0, H, W)
        body = head + bytes(self.b) + struct.pack(">H", 0x00FF)
        return struct.pack(">h", len(body) & 0x7FFF) + body[2:]


def page(title, lines, number, last, book):
    p = Pict()
    p.font(GENEVA, 18, 1)
    p.text(20, 34, title)
    p.line(20, 42, 510, 42)
    p.font(GENEVA, 12, 0)
    v = 64
    for s in lines:
        if v > 360:
            break
        if isinstance(s, tuple):
            p.text(20, v, s[0])
            p.text(275, v, s[1])
        else:
            p.text(20, v, s)
        v += 16
    buttons(p, number, last, book)
    return p


def buttons(p, number, last, book):
    p.font(GENEVA, 10, 0)
    if number > 1:
        p.frame(382, 2, 398, 98)
        p.text(22, 394, "\u2039 Previous")
    if number < last:
        p.frame(382, 432, 398, 528)
        p.text(466, 394, "Next \u203a")
    p.text(232, 394, "%s %d of %d" % (book, number, last))


def contents(first_page, entries, number, last, book, table, second):
    """entries: (text, page); column 0 rows 0 and 1 hold the heading."""
    p = Pict()
    p.font(GENEVA, 12, 1)
    col0 = 3 if second else 0
    p.text(18, 5 + 11, "Contents" + (" (continued)" if second else ""))
    p.font(GENEVA, 10, 0)
    slots = [(c, r) for c in range(3) for r in range(2 if c == 0 else 0, 26)]
    for (text, target), (c, r) in zip(entries, slots):
        p.text(177 * c + 18, 5 + 14 * r + 11, text[:26])
        table[col0 + c][r] = target
    buttons(p, number, last, book)
    return p


def menus():
    """(title, items) of every menu of resources/menus.r with items."""
    src = open("resources/menus.r", encoding="utf-8").read()
    out = []
    for m in re.finditer(r"resource 'MENU' (-?\d+) \{(.*?)\n\}", src, re.S):
        body = m.group(2)
        t = re.search(r'title "([^"]*)"', body)
        items = [i for i in re.findall(r'^\s*item "([^"]*)"', body, re.M)]
        if t and items:
            out.append((t.group(1), items))
    return out


TOPICS = [
    ("Images", [
        "Every image is an 8-bit picture shown through a look-up table of",
        "256 colours. Its values can carry a density calibration, and its",
        "pixels a spatial scale with units; the Info window reads both out",
        "under the cursor. Stacks hold several slices of one size.",
        "Deeper data (16, 32 or 64 bits) is scaled to 8 bits when it is",
        "read, the calibration keeping the physical values."]),
    ("Selections", [
        "The rectangle, oval, polygon, freehand and line tools of the Tools",
        "window select the region that commands work on. Select All takes",
        "the whole image; Restore Selection brings the last one back.",
        "The arrow keys move a selection by one pixel."]),
    ("Undo", [
        "Undo takes back the last change to an image; the Undo History",
        "submenu lists the earlier ones. With Shift, Undo redoes."]),
    ("Text windows and the session log", [
        "Reports, listings and the results appear in text windows that can",
        "be edited, saved and printed. The session log (Options menu)",
        "notes every operation with the time it was done."]),
    ("Printing", [
        "File > Print prints what the front window shows: the image or its",
        "selection (scaled to fit the page, never enlarged), the results,",
        "a plot, the histogram or a text window. Choose a printer, or",
        "Save as PDF to write the page to a file. Page Setup sets the paper",
        "and its orientation for the rest of the session."]),
    ("Batch conversion", [
        "SPM > Files > Batch Conversion loads every chosen kind of file of",
        "a folder and saves it again as TIFF, either beside the source (the",
        "format added to the name) or into a new folder in the batch folder."]),
    ("Renaming files", [
        "SPM > Files > Rename Files replaces the identifier labels in the",
        "names of scan files (image, parameter, spectra, friction) by new",
        "ones, keeping the run numbers. Names that already exist are not",
        "overwritten: you are told, and the other files are renamed."]),
    ("File types", [
        "SPM > Files > Change File Types gives chosen files Orvane's creator",
        "and a type from their name: .par, .cur, .hdr and .txt files become",
        "text, PICT and TIFF files keep their type, others become",
        "instrument files. Files of system or application folders are",
        "left alone."]),
    ("Keys", [
        "F1 to F4: Undo, Cut, Copy and Paste. Help: these pages.",
        "In a help page: the arrow and page keys turn pages, Home and End",
        "go to the first and last page. Command-period stops long work."]),
]


def main():
    pictures = {}
    help_table = [[0] * 41 for _ in range(6)]
    macro_table = [[0] * 41 for _ in range(6)]

    # The help book: 1 title, 2 and 3 introduction, 4 and 5 contents, topics from 6.
    topics = [(t, l) for t, l in TOPICS]
    for title, items in menus():
        lines = ["The items of the %s menu:" % title, ""]
        half = (len(items) + 1) // 2
        for i in range(half):
            a = items[i]
            b = items[i + half] if i + half < len(items) else ""
            lines.append((a, b))
        topics.append(("The %s menu" % title, lines))
    topics = topics[:HELP_PAGES - 5]
    while len(topics) < HELP_PAGES - 5:
        topics.append(("Notes", ["This page is left for your own notes."]))
    pictures[1] = page("Orvane Help", [
        "Orvane displays, processes and measures scientific images.",
        "",
        "Turn the pages with the Previous and Next buttons below, with the",
        "arrow and page keys, or go to a topic from the contents (pages 4",
        "and 5). Home and End show the first and the last page.",
        "On any page, a click on the top lines at the left goes back to the",
        "contents page shown last."], 1, HELP_PAGES, "Page")
    pictures[2] = page("About these pages", [
        "The topics describe the program's windows and commands; one page",
        "for each menu lists its items. Menus whose items are dimmed are",
        "waiting for an image or a selection."], 2, HELP_PAGES, "Page")
    pictures[3] = page("Getting started", [
        "File > Open opens images: Orvane's own TIFF files, general TIFF",
        "files and the files of many instruments. File > Save As writes",
        "Orvane TIFF files that keep the calibration and the selection."],
        3, HELP_PAGES, "Page")
    entries = [(t, 6 + i) for i, (t, _) in enumerate(topics)]
    per_page = 24 + 26 + 26
    pictures[4] = contents(6, entries[:per_page], 4, HELP_PAGES, "Page", help_table, False)
    pictures[5] = contents(6, entries[per_page:], 5, HELP_PAGES, "Page", help_table, True)
    for i, (t, l) in enumerate(topics):
        pictures[6 + i] = page(t, l, 6 + i, HELP_PAGES, "Page")

    # The macro book: 1 title, 2 and 3 contents, the words from 4.
    words = [w.strip() for w in open("resources/tools/macrowords.txt") if w.strip()]
    pages = MACRO_PAGES - 3
    per = -(-len(words) // pages)
    groups = [words[i * per:(i + 1) * per] for i in range(pages)]
    pictures[HELP_PAGES + 1] = page("Orvane Macros", [
        "Macros are programs of Orvane's macro language that run commands",
        "with their arguments; Macros > Load Macros reads a macro file.",
        "",
        "These pages list the words of the language, in alphabetical",
        "order; the contents (pages 2 and 3) lead to each group."],
        1, MACRO_PAGES, "Page")
    mentries = []
    for i, g in enumerate(groups):
        if g:
            mentries.append(("%s \u2013 %s" % (g[0], g[-1]), 4 + i))
    pictures[HELP_PAGES + 2] = contents(4, mentries[:per_page], 2, MACRO_PAGES, "Page", macro_table, False)
    pictures[HELP_PAGES + 3] = contents(4, mentries[per_page:], 3, MACRO_PAGES, "Page", macro_table, True)
    for i, g in enumerate(groups):
        title = "Macro words %s to %s" % (g[0], g[-1]) if g else "Notes"
        pictures[HELP_PAGES + 4 + i] = page(title, g, 4 + i, MACRO_PAGES, "Page")

    out = ["# Written by resources/tools/make_helppages.py; change the script, not this file.", ""]
    for n in sorted(pictures):
        d = pictures[n].data()
        out.append("resource 'PICT' %d {" % n)
        out.append("  data {")
        hx = d.hex().upper()
        for i in range(0, len(hx), 64):
            chunk = hx[i:i + 64]
            out.append("    " + " ".join(chunk[j:j + 4] for j in range(0, len(chunk), 4)))
        out.append("  }")
        out.append("}")
    for rid, table in ((128, help_table), (129, macro_table)):
        d = b"".join(struct.pack("<h", table[c][r]) for c in range(6) for r in range(41))
        out.append("# The %s book's contents: 6 columns of 41 rows, little-endian 16-bit pages." %
                   ("help" if rid == 128 else "macro"))
        out.append("resource 'Hcnt' %d {" % rid)
        out.append("  data {")
        hx = d.hex().upper()
        for i in range(0, len(hx), 64):
            chunk = hx[i:i + 64]
            out.append("    " + " ".join(chunk[j:j + 4] for j in range(0, len(chunk), 4)))
        out.append("  }")
        out.append("}")
    open("resources/helppages.r", "w", encoding="utf-8").write("\n".join(out) + "\n")


main()
