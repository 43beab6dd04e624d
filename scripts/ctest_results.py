#!/usr/bin/env python3
"""Reads CTest's JUnit file: prints the counts "PASSED FAILED SKIPPED" on one line, then each test
that failed by name, one a line. Given the tests' listing (ctest --show-only=json-v1) as well,
a test that ran for its whole TIMEOUT is named as timed out. With --total, the counts of all the
files given, summed, and nothing else.
Usage: ctest_results.py JUNIT [LISTING]
       ctest_results.py --total JUNIT..."""
import json
import sys
import xml.etree.ElementTree as ElementTree

if sys.argv[1] == "--total":
    cases = [case for junit in sys.argv[2:] for case in ElementTree.parse(junit).getroot().iter("testcase")]
    listing_file = None
else:
    cases = list(ElementTree.parse(sys.argv[1]).getroot().iter("testcase"))
    listing_file = sys.argv[2] if len(sys.argv) > 2 else None

limits = {}
if listing_file:
    with open(listing_file, encoding="utf-8") as listing:
        for test in json.load(listing)["tests"]:
            for prop in test.get("properties", []):
                if prop["name"] == "TIMEOUT":
                    limits[test["name"]] = float(prop["value"])

passed = failed = skipped = 0
failures = []
for case in cases:
    name = case.get("name")
    if case.get("status") in ("notrun", "disabled") or case.find("skipped") is not None:
        skipped += 1
    elif case.get("status") == "fail" or case.find("failure") is not None:
        failed += 1
        timed_out = name in limits and float(case.get("time", "0")) >= limits[name]
        failures.append(name + (" (timed out)" if timed_out else ""))
    else:
        passed += 1
print(passed, failed, skipped)
if sys.argv[1] != "--total":
    for name in failures:
        print(name)
