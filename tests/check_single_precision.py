#!/usr/bin/env python3
"""Fails, naming file and line, on a double rounded to single precision by a
plain double -> float -> double pair of casts.

GCC's optimiser may drop such a pair, and the value then keeps its double
digits: the rounding goes through round_to_single or widen_single of
base/core/SinglePrecision.h, whose volatile float it cannot drop. A pair is
an outer cast to double (double(...), static_cast<double>(...)) whose whole
argument is a cast to float (float(...), static_cast<float>(...)), or the
C casts (double)(float); float arithmetic widened to double, as in
double(float(i) / n), is no such pair.
"""
import re
import sys

from source_check import CODE_DIRS, code_of, cpp_files, run, self_test_of

# The helper itself.
ALLOWED = {"base/core/SinglePrecision.cpp"}
WIDEN = re.compile(r"(?<![\w:.>])(?:double\s*\(|static_cast\s*<\s*double\s*>\s*\()")
NARROW = re.compile(r"\s*(?:float\s*\(|static_cast\s*<\s*float\s*>\s*\()")
C_CASTS = re.compile(r"\(\s*double\s*\)\s*\(\s*float\s*\)")


def closing(code, start):
    """The index of the parenthesis that closes the one before start; -1 when none."""
    depth = 1
    for i in range(start, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def pairs_in(code):
    """The offsets of the double -> float -> double pairs in code."""
    found = [m.start() for m in C_CASTS.finditer(code)]
    for widen in WIDEN.finditer(code):
        narrow = NARROW.match(code, widen.end())
        if not narrow:
            continue
        end = closing(code, narrow.end())
        if end >= 0 and code[end + 1:].lstrip().startswith(")"):
            found.append(widen.start())
    return sorted(found)


def check(root):
    faults = []
    for text, rel in cpp_files(root, CODE_DIRS):
        if rel in ALLOWED:
            continue
        code = code_of(text)
        lines = text.splitlines()
        for offset in pairs_in(code):
            number = code.count("\n", 0, offset) + 1
            faults.append(f"{rel}:{number}: double -> float -> double outside round_to_single and "
                          f"widen_single (base/core/SinglePrecision.h): {lines[number - 1].strip()}")
    return faults


def self_test():
    """The check must pass float arithmetic widened and the helper, and refuse every pair."""
    return self_test_of(check, [
        ("base/core/SinglePrecision.cpp", "double round_to_single(double v) { return double(float(v)); }\n"),
        ("editcore/A.cpp",
         "const double c = double(float(i) / float(n));\n"
         "const double d = static_cast<double>(static_cast<float>(i) / 10.0f);\n"
         "// double(float(x)) in a comment\n"
         "const char* s = \"double(float(x))\";\n"
         "std::function<double(float)> f;\n"
         "const double e = round_to_single(double(v));\n"
         "const long double g = my::double(float(v));\n"),
    ], [
        ("editcore/B.cpp", "x(1);\nconst double a = double(float(v));\n"),
        ("editcore/C.cpp", "const double b = double( float ( k * (lw + 0.5f) ) );\n"),
        ("desktop/D.cpp", "\n\nconst double c = static_cast<double>(static_cast<float>(p) );\n"),
        ("media/E.h", "inline double f(double v) { return double(static_cast<float>(v)); }\n"),
        ("render/F.cpp", "const double d = static_cast<double>(\n    float(v * 2));\n"),
        ("tests/G.cpp", "const double e = (double)(float)v;\n"),
    ], ["editcore/B.cpp:2", "editcore/C.cpp:1", "desktop/D.cpp:3", "media/E.h:1", "render/F.cpp:1", "tests/G.cpp:1"])


if __name__ == "__main__":
    sys.exit(run(check, self_test, "double -> float -> double pairs"))
