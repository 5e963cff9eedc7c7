"""Checks that a shared library exports each named function: check_exports.py LIB NAME..."""
import subprocess
import sys


def main():
    lib, names = sys.argv[1], sys.argv[2:]
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True, text=True).stdout
    exported = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:
            exported[parts[2]] = parts[1]
    missing = [n for n in names if exported.get(n) not in ("T", "W")]
    for n in missing:
        print("not exported as a function: %s" % n)
    print("%d of %d exported" % (len(names) - len(missing), len(names)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
