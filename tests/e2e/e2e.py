"""What every end-to-end test script shares: named tests, their command line
and checks that say what differed.

A script registers its tests with @test("name") (or test_table for a table of
cases); CTest lists them through --list at configure time and runs each one
alone, in its own DOSBox and folder:

    python3 SCRIPT --dos DIR --work DIR NAME

Only the tests of the script that runs are registered: another script may
import one for its helpers, or run its test functions on other programs.
"""

import argparse
import sys
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

_tests = {}


class Context:
    """Where a test finds the .COM files and where it may leave its runs."""

    def __init__(self, dos_dir, work_dir, name):
        self.dos_dir = Path(dos_dir)
        self.work_dir = Path(work_dir)
        self.name = name

    def program(self, name):
        return self.dos_dir / f"{name}.COM"


class Failure(Exception):
    pass


def _of_the_script_run(function):
    return function.__module__ == "__main__"


def test(name):
    def register(function):
        if _of_the_script_run(function):
            _tests[name] = function
        return function
    return register


def test_table(prefix, cases):
    """Registers one test per case (a dict of name -> case) of the function."""
    def register(function):
        for case_name, case in cases.items() if _of_the_script_run(function) else ():
            _tests[f"{prefix}.{case_name}"] = (
                lambda context, case=case: function(context, case))
        return function
    return register


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def expect(condition, what):
    if not condition:
        raise Failure(what)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true", help="print the test names")
    parser.add_argument("--dos", help="folder of the .COM files")
    parser.add_argument("--work", help="folder for the test runs")
    parser.add_argument("name", nargs="?")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(_tests))
        return 0
    if not (arguments.dos and arguments.work) or arguments.name not in _tests:
        parser.error(f"--dos, --work and one of these test names are needed: {', '.join(_tests)}")
    context = Context(arguments.dos, arguments.work, arguments.name)
    try:
        _tests[arguments.name](context)
    except Failure as failure:
        print(f"FAILED {arguments.name}: {failure}")
        print(f"run folder: {context.work_dir / arguments.name}")
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    print(f"passed {arguments.name}")
    return 0
