#!/usr/bin/python3
"""Checks that the library's sources include only their own layer and the layers below it.

The layers are read from the table under "## Include layers" in README.md, the one place they are
written down: each row names a rank and the folders of that rank; folders of one rank may include
each other. The composition root's files (the row whose rank is "root") may include every layer.
Tests (tests/ folders), test support (testing/), the host, the tools and the benchmarks are outside
the layers; no library file includes them.

    tools/check_layers.py [--root DIR]   check the tree; prints each include that breaks a rule
    tools/check_layers.py --self-test    apply the README's rules to a table of cases
"""

import argparse
import os
import re
import sys

# Includes allowed against the order, each with its reason.
EXCEPTIONS = {
    # The device's identity, paths and version come from the Java bridge's C functions, which the
    # hall controller and the game data hand to the protocol client as the core delegate's answers.
    ("hall/core/HallCore.cpp", "hall/ui/JniUtils.h"),
    ("hall/core/GameData.cpp", "hall/ui/JniUtils.h"),
    # The pay bridge's report to the activity service names the device by the same answers.
    ("hall/core/PayWrap.cpp", "hall/ui/JniUtils.h"),
    # Push registration at sign-in, also a plain call into the Java bridge.
    ("hall/core/HallCore.cpp", "hall/ui/PushUtils.h"),
}

OUTSIDE = ("testing/", "host/", "tools/", "bench/")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read_layers(readme_text):
    """Returns (ranks, root): ranks maps a folder prefix to its rank, root lists composition-root files."""
    m = re.search(r"^## Include layers\n(.*?)(?=^## |\Z)", readme_text, re.M | re.S)
    if not m:
        raise ValueError('README.md has no "## Include layers" section')
    ranks, root = {}, []
    for line in m.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not line.lstrip().startswith("|"):
            continue
        names = re.findall(r"`([^`]+)`", cells[1])
        if cells[0] == "root":
            root.extend(names)
        elif cells[0].isdigit():
            for n in names:
                ranks[n if n.endswith("/") else n + "/"] = int(cells[0])
    if not ranks:
        raise ValueError("the include-layers table names no folders")
    return ranks, root


def layer_of(path, ranks):
    """The (folder, rank) of a path, the longest matching folder; None outside the layers."""
    best = None
    for folder, rank in ranks.items():
        if path.startswith(folder) and (best is None or len(folder) > len(best[0])):
            best = (folder, rank)
    return best


def is_library(path):
    return not path.startswith(OUTSIDE) and "/tests/" not in path and "/fuzz/" not in path


def violation(source, include, ranks, root):
    """Why source may not include include, or None when it may."""
    if not is_library(source):
        return None
    if include.startswith(OUTSIDE):
        return "library code includes %s, which is outside the library" % include.split("/")[0]
    if source in root or (source, include) in EXCEPTIONS:
        return None
    mine, theirs = layer_of(source, ranks), layer_of(include, ranks)
    if mine is None or theirs is None:
        return None
    if theirs[1] > mine[1]:
        return "%s (layer %d) may not include %s (layer %d): includes point down the layers" % (
            mine[0], mine[1], theirs[0], theirs[1])
    return None


def sources(root_dir, ranks):
    for folder in sorted(ranks):
        top = os.path.join(root_dir, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".h", ".cpp", ".c")):
                    yield os.path.relpath(os.path.join(dirpath, name), root_dir).replace(os.sep, "/")


def check(root_dir):
    with open(os.path.join(root_dir, "README.md"), encoding="utf-8") as f:
        ranks, root = read_layers(f.read())
    seen, problems = set(), []
    for src in sources(root_dir, ranks):
        if src in seen:
            continue
        seen.add(src)
        with open(os.path.join(root_dir, src), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            why = violation(src, m.group(1), ranks, root)
            if why:
                line = text.count("\n", 0, m.start()) + 1
                problems.append('%s:%d: #include "%s": %s' % (src, line, m.group(1), why))
    for p in problems:
        print(p)
    print("check_layers: %d files, %d includes against the layers" % (len(seen), len(problems)))
    return 1 if problems else 0


# The README's rules applied to includes the tree once had or might grow: (source, include, allowed).
SELF_TEST_CASES = [
    ("hall/core/HallCore.h", "hall/scenes/SafeBoxListener.h", False),
    ("hall/core/HallCore.h", "hall/services/CheckIn.h", False),
    ("hall/core/GameData.cpp", "pay/PayWrap.h", False),
    ("hall/core/HallCore.cpp", "game/GameDelegateEx.h", False),
    ("network/client/MCClient.cpp", "hall/core/HallProtocol.h", False),
    ("platform/engine/nodes/Node.cpp", "network/util/CBuffer.h", False),
    ("table/framework/CGameConnect.cpp", "table/mahjong/MjTiles.h", False),
    ("hall/ui/BaseScene.cpp", "game/GameDelegateEx.h", False),
    ("hall/ui/BaseScene.cpp", "testing/EngineTest.h", False),
    ("game/CGameTable.cpp", "hall/scenes/RoomScene.h", False),
    ("hall/core/HallCore.cpp", "hall/ui/JniUtils.h", True),
    ("hall/core/IRoom.cpp", "hall/ui/JniUtils.h", False),
    ("hall/core/HallInterface.cpp", "hall/scenes/LoadingScene.h", True),
    ("hall/core/AppDelegate.cpp", "game/GameDelegateEx.h", True),
    ("hall/scenes/RoomScene.cpp", "pay/QmrMobilePay.h", True),
    ("pay/QmrMobilePay.cpp", "hall/services/CVersionChecker.h", True),
    ("hall/services/CUpdateLayer.cpp", "hall/scenes/RoomScene.h", True),
    ("game/CGameTable.cpp", "table/mahjong/MjTiles.h", True),
    ("table/mahjong/MjTiles.cpp", "table/framework/CGameConnect.h", True),
    ("hall/scenes/RoomScene.cpp", "hall/core/HallInterface.h", True),
    ("hall/ui/BaseScene.cpp", "hall/core/HallCore.h", True),
    ("network/client/MCClient.cpp", "platform/engine/base/Log.h", True),
    ("hall/core/tests/StartupTest.cpp", "hall/scenes/LoadingScene.h", True),
    ("testing/hallctl/HallCoreFixture.h", "pay/PayWrap.h", True),
    ("host/main.cpp", "hall/core/AppDelegate.h", True),
]


def self_test(root_dir):
    with open(os.path.join(root_dir, "README.md"), encoding="utf-8") as f:
        ranks, root = read_layers(f.read())
    failures = 0
    for source, include, allowed in SELF_TEST_CASES:
        why = violation(source, include, ranks, root)
        if (why is None) != allowed:
            failures += 1
            print("self-test: %s -> %s: expected %s, got %s" % (
                source, include, "allowed" if allowed else "refused", why or "allowed"))
    print("check_layers self-test: %d cases, %d wrong" % (len(SELF_TEST_CASES), failures))
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()
    return self_test(os.path.abspath(args.root)) if args.self_test else check(os.path.abspath(args.root))


if __name__ == "__main__":
    sys.exit(main())
