#!/usr/bin/python3
"""Lists the string-table keys that the program's own sources look up, with the arguments each use
passes, so a test can hold them against the package's tables.

Every C++ source (.cpp, .h) under the program's folders, its tools and benchmarks is read; tests,
test support (testing/) and fuzzers are not. A key is any string literal of the form "HLS_...",
"LQDZ_...", "G_..." or "Z_..." (upper case, digits, underscores), wherever it stands, comments included: a
key named anywhere in the code needs its text.

Key families built at run time from a "%d" literal ("HALL_RECORD_EVENT_%d") are expanded with the
numbers the code passes: recordHallEvent(<number>) calls, and for calls whose number is computed, a
comment of the form `string keys HALL_RECORD_EVENT_%d: 1 2 3` in the same file. A computed call in a
file without that comment, or a family without any number, is reported as an error.

Output, one line per use:  KEY <tab> ARGS <tab> FILE:LINE
ARGS is "-" for a text shown as it is, otherwise one letter per argument in order: i (integer),
s (text), f (real number), or v (one value put in place of the text's %s or %d).
Exit status 1 (with the errors on standard error) when a use cannot be resolved.

usage: string_keys.py SOURCE_ROOT
"""

import os
import re
import sys

SCANNED = ("hall", "game", "pay", "table", "platform", "network", "host", "tools", "bench")
SKIPPED_PARTS = {"tests", "fuzz", "build"}

KEY = re.compile(r'"((?:HLS|LQDZ|G|Z)_[A-Z0-9_]+)"')
FAMILY = re.compile(r'"((?:HLS|LQDZ|G|Z|HALL_RECORD_EVENT)_[A-Z0-9_]*)%d"')
FAMILY_NOTE = re.compile(r"string keys ([A-Z0-9_]+%d):((?:\s+\d+)+)")
EVENT_CALL = re.compile(r"\brecordHallEvent\(")
FORMAT_CALL = re.compile(
    r"SafeFormat::format\(\s*(?:text|StringUtils::getStringById)\(\s*\"([A-Z0-9_]+)\"\s*\)")
# Helpers that format the text of the key they are given, with the arguments they always pass.
HELPERS = {
    "lengthText": "ii",          # lower and upper bound
    "timeNotice": "iiiiii",      # year, month, day, hour, minute, second
}
HELPER_CALL = re.compile(r"\b(" + "|".join(HELPERS) + r")\(\s*\"([A-Z0-9_]+)\"")
TEXT_HINTS = re.compile(
    r'"|\.c_str\(\)|std::string|\bto_string\(|\blevelName\(|\butf8Of\(|\btext\(|getStringById\('
    r'|\bFormatPoint\(|\bFormatDeposit\(')


def split_args(src, start):
    """The top-level arguments of the call whose argument list continues at src[start] (just after the
    first argument), up to its closing parenthesis."""
    args, depth, cur, i = [], 0, "", start
    in_str = False
    while i < len(src):
        c = src[i]
        if in_str:
            cur += c
            if c == "\\":
                cur += src[i + 1]
                i += 1
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
            cur += c
        elif c in "([{":
            depth += 1
            cur += c
        elif c in ")]}":
            if depth == 0:
                if cur.strip():
                    args.append(cur.strip())
                return args
            depth -= 1
            cur += c
        elif c == "," and depth == 0:
            if cur.strip():
                args.append(cur.strip())
            cur = ""
        else:
            cur += c
        i += 1
    return args


def kind_of(expr, src):
    if TEXT_HINTS.search(expr):
        return "s"
    if re.search(r"\b(double|float)\b", expr):
        return "f"
    name = re.fullmatch(r"[A-Za-z_]\w*", expr)
    if name:
        if re.search(r"(?:std::string|const\s+char\s*\*|char)\s*&?\s+" + re.escape(expr) + r"\b", src):
            return "s"
        if re.search(r"\b(?:double|float)\s+" + re.escape(expr) + r"\b", src):
            return "f"
    return "i"


def line_of(src, pos):
    return src.count("\n", 0, pos) + 1


def sources(root):
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_PARTS and not d.startswith("build"))
            for f in sorted(files):
                if f.endswith((".cpp", ".h")):
                    yield os.path.join(folder, f)


def scan(root):
    uses, errors = [], []
    families = {}         # family -> [where]
    numbers = {}          # family -> set of numbers
    for path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as fh:
            src = fh.read()
        rel = os.path.relpath(path, root)
        formatted = {}
        for m in FORMAT_CALL.finditer(src):
            args = split_args(src, m.end())
            formatted[m.start(1)] = "".join(kind_of(a, src) for a in args)
        for m in HELPER_CALL.finditer(src):
            formatted[m.start(2)] = HELPERS[m.group(1)]
        for m in KEY.finditer(src):
            sig = formatted.get(m.start(1), "-") or "-"
            uses.append((m.group(1), sig, "%s:%d" % (rel, line_of(src, m.start()))))
        for m in FAMILY.finditer(src):
            families.setdefault(m.group(1) + "%d", []).append("%s:%d" % (rel, line_of(src, m.start())))
        noted = False
        for m in FAMILY_NOTE.finditer(src):
            numbers.setdefault(m.group(1), set()).update(int(n) for n in m.group(2).split())
            noted = noted or m.group(1) == "HALL_RECORD_EVENT_%d"
        for m in EVENT_CALL.finditer(src):
            arg = " ".join(split_args(src, m.end()))
            if re.fullmatch(r"\d+", arg):
                numbers.setdefault("HALL_RECORD_EVENT_%d", set()).add(int(arg))
            elif re.fullmatch(r"int(?:\s+\w+)?", arg) or noted:
                continue  # a declaration, or a file that names its numbers
            elif re.fullmatch(r"\w+", arg) and re.search(r"\brecordHallEvent\(\s*int\s+" + arg + r"\s*\)", src):
                continue  # a forwarder passing on its own parameter
            else:
                errors.append("%s:%d: recordHallEvent(%s) computes its event number; name the numbers "
                              "in a comment \"string keys HALL_RECORD_EVENT_%%d: N N ...\""
                              % (rel, line_of(src, m.start()), arg))
    for family, where in sorted(families.items()):
        nums = numbers.get(family)
        if not nums:
            errors.append("%s: key family %s is used, but no number of it is known" % (where[0], family))
            continue
        for n in sorted(nums):
            uses.append((family.replace("%d", str(n)), "-", where[0]))
    return uses, errors


def main(argv):
    if len(argv) != 2 or argv[1].startswith("-"):
        sys.stderr.write("usage: string_keys.py SOURCE_ROOT\n")
        return 2
    uses, errors = scan(argv[1])
    for key, sig, where in uses:
        sys.stdout.write("%s\t%s\t%s\n" % (key, sig, where))
    for e in errors:
        sys.stderr.write(e + "\n")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
