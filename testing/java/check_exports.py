"""Checks a shared library's dynamic section.

check_exports.py LIB NAME...            each NAME is exported as a function
check_exports.py LIB --not-needed NAME  the library does not depend on a library whose name starts with NAME
"""
import subprocess
import sys


def exported_functions(lib):
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True, text=True).stdout
    exported = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:
            exported[parts[2]] = parts[1]
    return exported


def needed(lib):
    out = subprocess.run(["readelf", "-d", lib], check=True, capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


def main():
    lib, args = sys.argv[1], sys.argv[2:]
    if args[:1] == ["--not-needed"]:
        bad = [n for n in needed(lib) if n.startswith(args[1])]
        for n in bad:
            print("depends on %s" % n)
        return 1 if bad else 0
    exported = exported_functions(lib)
    missing = [n for n in args if exported.get(n) not in ("T", "W")]
    for n in missing:
        print("not exported as a function: %s" % n)
    print("%d of %d exported" % (len(args) - len(missing), len(args)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
