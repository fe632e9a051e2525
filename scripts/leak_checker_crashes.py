#!/usr/bin/env python3
"""Names the tests of a ctest JUnit report that failed only because the leak
checker crashed after every assertion had passed.

clang 14's LeakSanitizer, run at exit, walks each thread's dynamic
thread-local blocks; with glibc 2.36 it sometimes reads a block that is being
torn down and its tracer dies ("Tracer caught signal 11", then "LeakSanitizer
has encountered a fatal error"). Such a run checked no leak: it is no verdict
on the test, which scripts/test runs once more.

Usage: leak_checker_crashes.py REPORT.xml
Prints their names, one a line. Exits 0 when every failed test is one of
them, 3 when some test failed for another reason, 2 when the report cannot
be read.
"""
import sys
import xml.etree.ElementTree as ElementTree

CRASH = "LeakSanitizer has encountered a fatal error"
PASSED = "[  PASSED  ]"
FAILED = "[  FAILED  ]"


def crashed_after_passing(output: str) -> bool:
    return CRASH in output and PASSED in output and FAILED not in output


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        root = ElementTree.parse(sys.argv[1]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"leak_checker_crashes: cannot read {sys.argv[1]}: {error}", file=sys.stderr)
        return 2
    failed_otherwise = False
    for case in root.iter("testcase"):
        if case.find("failure") is None:
            continue
        output = "".join(part.text or "" for part in case.iter("system-out"))
        if crashed_after_passing(output):
            print(case.get("name"))
        else:
            failed_otherwise = True
    return 3 if failed_otherwise else 0


if __name__ == "__main__":
    sys.exit(main())
