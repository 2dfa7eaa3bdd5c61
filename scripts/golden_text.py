#!/usr/bin/env python3
"""The readable forms of the fixed-metrics outputs kept in tests/golden.

  golden_text.py write RAW OUT          RAW/BOOK/* as scripts/golden records
                                        them, into OUT/BOOK/* in readable form
  golden_text.py compare EXPECTED NEW   the differing files, each with the
                                        first lines of its unified diff

Each readable form is written from the CLI's output line by line and read
back before it is kept: when reading it back does not give the output byte
for byte, the output is kept as it is under its own name. So two sets of
readable files are equal exactly when the outputs are.

The forms (files are bytes; they are read and written as Latin-1 so that
every byte stays itself):
  tokens.txt        one token a line: record:offset kind text
                    (w word, m markup, c comment; the text as in the JSON)
  tokens-backward.txt
                    the backward scan as the differences from tokens.txt
                    read upward, in unified-diff hunks without context
  pages-*.txt       one page a line: number start end; under it, indented,
                    the differences of its words from the words of
                    tokens.txt between start and end (a divided word shows as
                    one word replaced by its parts); then the backward pass
  info.txt, state.txt
                    one member of the JSON object a line: key: value
  state.qvn.hex     the state file's bytes, 16 a line
  text.txt, save-state.txt
                    the output itself
A line of an output that fits no form is kept after "= ".
"""

import bisect
import difflib
import os
import re
import sys

DIFF_LINES = 40  # of each differing file's diff
LINE_WIDTH = 200  # of each line of it (a book's HTML text is one line)


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))


def split_lines(text):
    """The lines of text, and whether its last line ends in a newline."""
    lines = text.split("\n")
    if lines[-1] == "":
        return lines[:-1], True
    return lines, False


def join_lines(lines, newline_at_end):
    return "\n".join(lines) + ("\n" if newline_at_end and lines else "")


NO_NEWLINE = "\\ no newline at end"


def closing(lines, newline_at_end):
    return lines if newline_at_end or not lines else lines + [NO_NEWLINE]


def opening(lines):
    if lines and lines[-1] == NO_NEWLINE:
        return lines[:-1], False
    return lines, True


def verbatim(line):
    return "= " + line


# Tokens ----------------------------------------------------------------

TOKEN = re.compile(
    r'\{"kind": "(word|markup|comment)", "start": \[(-?\d+), (-?\d+)\], "text": "(.*)"\}')
TOKEN_TEXT = re.compile(r"(-?\d+):(-?\d+) ([wmc]) (.*)")
KIND_LETTER = {"word": "w", "markup": "m", "comment": "c"}
LETTER_KIND = {v: k for k, v in KIND_LETTER.items()}


def token_line(line):
    m = TOKEN.fullmatch(line)
    if not m:
        return verbatim(line)
    return f"{m[2]}:{m[3]} {KIND_LETTER[m[1]]} {m[4]}"


def token_output_line(line):
    if line.startswith("= "):
        return line[2:]
    m = TOKEN_TEXT.fullmatch(line)
    if not m:
        raise ValueError(line)
    return f'{{"kind": "{LETTER_KIND[m[3]]}", "start": [{m[1]}, {m[2]}], "text": "{m[4]}"}}'


TOKENS_HEAD = "# one token a line: record:offset kind text (w word, m markup, c comment)"


def tokens_form(text):
    lines, newline_at_end = split_lines(text)
    return [TOKENS_HEAD] + closing([token_line(l) for l in lines], newline_at_end)


def tokens_output(form):
    lines, newline_at_end = opening(form[1:])
    return join_lines([token_output_line(l) for l in lines], newline_at_end)


# Differences of one list of lines from another ---------------------------


def hunks(expected, actual, indent=""):
    """actual as zero-context unified-diff hunks against expected."""
    out = []
    matcher = difflib.SequenceMatcher(None, expected, actual, autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag == "equal":
            continue
        out.append(f"{indent}@@ -{i1 + 1},{i2 - i1} +{j1 + 1},{j2 - j1} @@")
        out += [f"{indent}-{l}" for l in expected[i1:i2]]
        out += [f"{indent}+{l}" for l in actual[j1:j2]]
    return out


HUNK = re.compile(r"@@ -(\d+),(\d+) \+(\d+),(\d+) @@")


def apply_hunks(expected, lines, indent=""):
    """The list that hunks(expected, actual, indent) was made from."""
    actual = []
    at = 0
    k = 0
    while k < len(lines):
        m = HUNK.fullmatch(lines[k][len(indent):])
        if not m or not lines[k].startswith(indent):
            raise ValueError(lines[k])
        start, removed, added = int(m[1]) - 1, int(m[2]), int(m[4])
        actual += expected[at:start]
        gone = [l[len(indent) + 1:] for l in lines[k + 1:k + 1 + removed]]
        if gone != expected[start:start + removed]:
            raise ValueError(lines[k])
        k += 1 + removed
        actual += [l[len(indent) + 1:] for l in lines[k:k + added]]
        k += added
        at = start + removed
    return actual + expected[at:]


BACKWARD_HEAD = "# the tokens of tokens.txt read upward, but for these differences"


def backward_form(text, forward):
    lines, newline_at_end = split_lines(text)
    actual = closing([token_line(l) for l in lines], newline_at_end)
    return [BACKWARD_HEAD] + hunks(forward[1:][::-1], actual)


def backward_output(form, forward):
    return tokens_output([TOKENS_HEAD] + apply_hunks(forward[1:][::-1], form[1:]))


# Pages -------------------------------------------------------------------

PAGE = re.compile(
    r'  \{"number": (\d+), "start": \[(-?\d+), (-?\d+)\], "end": \[(-?\d+), (-?\d+)\], '
    r'"words": \[(.*)\]\}(,?)')
WORD = re.compile(r'"((?:[^"\\]|\\.)*)"')
BACK = re.compile(r'  \{"number": (\d+), "start": \[(-?\d+), (-?\d+)\]\}(,?)')
COUNT = re.compile(r'\], "count": (\d+), "backward": \[')
COUNT_ALONE = re.compile(r'\], "count": (\d+), "backward": \[\]\}')
PAGE_TEXT = re.compile(r"(\d+) (-?\d+):(-?\d+) (-?\d+):(-?\d+)")
BACK_TEXT = re.compile(r"back (\d+) (-?\d+):(-?\d+)")
COUNT_TEXT = re.compile(r"count (\d+)")
COUNT_ALONE_TEXT = re.compile(r"count (\d+), no backward pages")
COUNT_END = re.compile(r'\], "count": (\d+)\}')
COUNT_END_TEXT = re.compile(r"count (\d+), end")
PAGES_HEAD = ("# one page a line: number start end, under it its words' differences from "
              "tokens.txt's words there; then the backward pass's page starts")


class BookWords:
    """The words of tokens.txt, to find the ones between two positions."""

    def __init__(self, forward):
        self.positions = []
        self.words = []
        for line in forward[1:]:
            m = TOKEN_TEXT.fullmatch(line)
            if m and m[3] == "w":
                self.positions.append((int(m[1]), int(m[2])))
                self.words.append(m[4])
        self.ordered = all(a < b for a, b in zip(self.positions, self.positions[1:]))

    def between(self, start, end):
        if not self.ordered:
            return [w for p, w in zip(self.positions, self.words) if start <= p < end]
        return self.words[bisect.bisect_left(self.positions, start):
                          bisect.bisect_left(self.positions, end)]


def words_of(listing):
    """The words of a JSON list's inside, or None when it is not one."""
    words = WORD.findall(listing)
    return words if ", ".join(f'"{w}"' for w in words) == listing else None


def pages_form(text, book_words):
    lines, newline_at_end = split_lines(text)
    out = [PAGES_HEAD]
    for line in lines:
        page = PAGE.fullmatch(line)
        back = BACK.fullmatch(line)
        count = COUNT.fullmatch(line)
        alone = COUNT_ALONE.fullmatch(line)
        last = COUNT_END.fullmatch(line)
        words = words_of(page[6]) if page else None
        if page and words is not None:
            start, end = (int(page[2]), int(page[3])), (int(page[4]), int(page[5]))
            out.append(f"{page[1]} {page[2]}:{page[3]} {page[4]}:{page[5]}")
            out += hunks(book_words.between(start, end), words, "  ")
        elif back:
            out.append(f"back {back[1]} {back[2]}:{back[3]}")
        elif count:
            out.append(f"count {count[1]}")
        elif alone:
            out.append(f"count {alone[1]}, no backward pages")
        elif last:
            out.append(f"count {last[1]}, end")
        elif line == '{"pages": [':
            out.append("pages")
        elif line == "]}":
            out.append("end")
        else:
            out.append(verbatim(line))
    return out + ([] if newline_at_end else [NO_NEWLINE])


def pages_output(form, book_words):
    lines, newline_at_end = opening(form[1:])
    out = []  # (line without its comma, whether a comma may follow it)
    k = 0
    while k < len(lines):
        line = lines[k]
        k += 1
        page = PAGE_TEXT.fullmatch(line)
        back = BACK_TEXT.fullmatch(line)
        count = COUNT_TEXT.fullmatch(line)
        alone = COUNT_ALONE_TEXT.fullmatch(line)
        last = COUNT_END_TEXT.fullmatch(line)
        if page:
            first = k
            while k < len(lines) and lines[k].startswith("  "):
                k += 1
            start, end = (int(page[2]), int(page[3])), (int(page[4]), int(page[5]))
            words = apply_hunks(book_words.between(start, end), lines[first:k], "  ")
            listing = ", ".join(f'"{w}"' for w in words)
            out.append((f'  {{"number": {page[1]}, "start": [{page[2]}, {page[3]}], '
                        f'"end": [{page[4]}, {page[5]}], "words": [{listing}]}}', "page"))
        elif back:
            out.append((f'  {{"number": {back[1]}, "start": [{back[2]}, {back[3]}]}}', "back"))
        elif count:
            out.append((f'], "count": {count[1]}, "backward": [', None))
        elif alone:
            out.append((f'], "count": {alone[1]}, "backward": []}}', None))
        elif last:
            out.append((f'], "count": {last[1]}}}', None))
        elif line == "pages":
            out.append(('{"pages": [', None))
        elif line == "end":
            out.append(("]}", None))
        elif line.startswith("= "):
            out.append((line[2:], None))
        else:
            raise ValueError(line)
    # A list's entries are separated by commas: each but the last has one.
    joined = [line + ("," if kind and k + 1 < len(out) and out[k + 1][1] == kind else "")
              for k, (line, kind) in enumerate(out)]
    return join_lines(joined, newline_at_end)


# A JSON object's members ---------------------------------------------------

MEMBER_HEAD = "# one member of the JSON object a line: key: value"
KEY = re.compile(r'"([A-Za-z0-9_]+)": ')


def members_form(text):
    """info.json and state.json: one line, one object."""
    lines, newline_at_end = split_lines(text)
    if len(lines) != 1 or not newline_at_end or not lines[0].startswith("{") \
            or not lines[0].endswith("}"):
        return None
    body = lines[0][1:-1]
    members = []
    depth = 0
    in_string = False
    begin = 0
    k = 0
    while k < len(body):
        c = body[k]
        if in_string:
            if c == "\\":
                k += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in "[{":
            depth += 1
        elif c in "]}":
            depth -= 1
        elif c == "," and depth == 0:
            members.append(body[begin:k])
            begin = k + 2
        k += 1
    members.append(body[begin:])
    out = [MEMBER_HEAD]
    for member in members:
        m = KEY.match(member)
        if not m:
            return None
        out.append(f"{m[1]}: {member[m.end():]}")
    return out


def members_output(form):
    members = []
    for line in form[1:]:
        key, _, value = line.partition(": ")
        members.append(f'"{key}": {value}')
    return "{" + ", ".join(members) + "}\n"


# Bytes -----------------------------------------------------------------

HEX_HEAD = "# offset, then 16 bytes a line in hex, then those that are printable"
HEX_LINE = re.compile(r"([0-9a-f]{8})  ((?:[0-9a-f]{2} ?)+?) *\|.*\|")


def hex_form(data):
    out = [HEX_HEAD]
    for at in range(0, len(data), 16):
        chunk = data[at:at + 16]
        codes = " ".join(f"{ord(c):02x}" for c in chunk)
        shown = "".join(c if 32 <= ord(c) < 127 else "." for c in chunk)
        out.append(f"{at:08x}  {codes:<47}  |{shown}|")
    return out


def hex_output(form):
    data = []
    for line in form[1:]:
        m = HEX_LINE.fullmatch(line)
        if not m:
            raise ValueError(line)
        data += [chr(int(b, 16)) for b in m[2].split()]
    return "".join(data)


# The files -------------------------------------------------------------

# Output name: (readable name, form). Outputs not named here are kept as
# they are.
FORMS = {
    "tokens.json": ("tokens.txt", "tokens"),
    "tokens-restored.json": ("tokens-restored.txt", "tokens"),
    "tokens-backward.json": ("tokens-backward.txt", "backward"),
    "info.json": ("info.txt", "members"),
    "state.json": ("state.txt", "members"),
    "state.qvn": ("state.qvn.hex", "hex"),
    "text.bin": ("text.txt", "same"),
}


def form_of(name):
    if name in FORMS:
        return FORMS[name]
    if name.startswith("pages-") and name.endswith(".json"):
        return name[:-len(".json")] + ".txt", "pages"
    return name, "same"


def readable(name, text, forward):
    """The lines of the readable form of an output, or None."""
    target, form = form_of(name)
    if form == "tokens":
        return tokens_form(text), tokens_output
    if form == "backward":
        return backward_form(text, forward), lambda f: backward_output(f, forward)
    if form == "pages":
        words = BookWords(forward)
        return pages_form(text, words), lambda f: pages_output(f, words)
    if form == "members":
        return members_form(text), members_output
    if form == "hex":
        return hex_form(text), hex_output
    return text.split("\n"), "\n".join


def write_book(raw, out):
    os.makedirs(out, exist_ok=True)
    outputs = sorted(os.listdir(raw))
    forward = [TOKENS_HEAD]
    if "tokens.json" in outputs:
        # The others are written against the forward tokens as kept.
        outputs.remove("tokens.json")
        outputs.insert(0, "tokens.json")
    for name in outputs:
        text = read(os.path.join(raw, name))
        target, _ = form_of(name)
        form, back = readable(name, text, forward)
        kept = False
        if form is not None:
            try:
                kept = back(form) == text
            except (ValueError, KeyError, IndexError):
                kept = False
        if kept:
            write(os.path.join(out, target), text if form_of(name)[1] == "same"
                  else "\n".join(form) + "\n")
            if name == "tokens.json":
                forward = form
        else:
            write(os.path.join(out, name), text)


def write_all(raw, out):
    for book in sorted(os.listdir(raw)):
        write_book(os.path.join(raw, book), os.path.join(out, book))


def files_under(folder):
    found = set()
    for here, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(here, name), folder))
    return found


def shortened(diff):
    """The lines of a diff, each cut to LINE_WIDTH characters around where
    it first differs from its partner (the removed line it replaces or the
    added line that replaces it)."""
    partner = {}
    removed, added = [], []
    for k, line in enumerate(diff + ["@@"]):
        if line.startswith("@@"):
            for a, b in zip(removed, added):
                partner[a], partner[b] = b, a
            removed, added = [], []
        elif line.startswith("-") and not line.startswith("---"):
            removed.append(k)
        elif line.startswith("+") and not line.startswith("+++"):
            added.append(k)
    out = []
    for k, line in enumerate(diff):
        if len(line) <= LINE_WIDTH:
            out.append(line)
            continue
        start = 1
        if k in partner:
            other = diff[partner[k]]
            same = 1
            while same < min(len(line), len(other)) and line[same] == other[same]:
                same += 1
            start = max(1, same - LINE_WIDTH // 4)
        end = min(len(line), start + LINE_WIDTH)
        out.append(line[0] + (f"[{start - 1} characters] " if start > 1 else "") +
                   line[start:end] + (f" [{len(line) - end} more]" if end < len(line) else ""))
    return out


def compare(expected, actual, ignored=("README.md",)):
    old = {f for f in files_under(expected) if f not in ignored}
    new = {f for f in files_under(actual) if f not in ignored}
    differing = []
    for name in sorted(old | new):
        a = read(os.path.join(expected, name)) if name in old else ""
        b = read(os.path.join(actual, name)) if name in new else ""
        if name in old and name in new and a == b:
            continue
        differing.append(name + ("" if name in old else " (new)") +
                         ("" if name in new else " (missing)"))
        diff = list(difflib.unified_diff(a.splitlines(), b.splitlines(),
                                         "recorded/" + name, "this build/" + name,
                                         n=2, lineterm=""))
        for line in shortened(diff[:DIFF_LINES]):
            print(line.encode("latin-1").decode("utf-8", "replace"))
        if len(diff) > DIFF_LINES:
            print(f"... ({len(diff) - DIFF_LINES} more lines of diff)")
    if differing:
        print(f"{len(differing)} of {len(old)} files differ:")
        for name in differing:
            print("  " + name)
        return 1
    print(f"fixed-metrics outputs unchanged: {len(old)} files")
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "write":
        write_all(argv[2], argv[3])
        return 0
    if len(argv) == 4 and argv[1] == "compare":
        return compare(argv[2], argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
