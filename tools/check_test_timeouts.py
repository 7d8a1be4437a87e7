#!/usr/bin/env python3
"""Fails when a test of the build has no TIMEOUT: a test without one could hold up the suite
without end. Usage: check_test_timeouts.py CTEST BUILD_DIR"""
import json
import subprocess
import sys


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    unbounded = []
    for test in tests:
        timeout = next((p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"), None)
        if not timeout or float(timeout) <= 0:
            unbounded.append(test["name"])
    for name in unbounded:
        print(f"no TIMEOUT: {name}")
    if not tests:
        print("no tests listed")
        return 1
    return 1 if unbounded else 0


if __name__ == "__main__":
    sys.exit(main())
