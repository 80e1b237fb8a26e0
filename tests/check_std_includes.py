#!/usr/bin/env python3
"""Fails, naming file and line, on a header that uses a name of a standard
header it does not include itself.

Every library and test program precompiles the common standard headers, and
the header check (VINDRAL_HEADER_CHECK) compiles each header with them: it
cannot see a header that leans on the precompiled <utility>, which then
fails to compile wherever it is included without it (VINDRAL_PCH=OFF, a tool,
another compiler's transitive includes). A name counts only in code, not in
comments or literals, and only qualified with std::.
"""
import re
import sys

from source_check import CODE_DIRS, code_of, cpp_files, run, self_test_of

# Each standard header with the names that only it declares for sure.
HEADER_NAMES = {
    "utility": ["move", "forward", "swap", "exchange", "pair", "make_pair", "as_const", "declval",
                "in_place", "index_sequence", "make_index_sequence", "integer_sequence", "piecewise_construct"],
}
USES = {header: re.compile(r"\bstd\s*::\s*(" + "|".join(names) + r")\b") for header, names in HEADER_NAMES.items()}


def includes(code, header):
    """Whether code includes the standard header itself."""
    return re.search(r"^\s*#\s*include\s*<" + re.escape(header) + r">", code, re.M) is not None


def check(root):
    faults = []
    for text, rel in cpp_files(root, CODE_DIRS):
        if not rel.endswith(".h"):
            continue
        code = code_of(text)
        for header, use in USES.items():
            first = use.search(code)
            if first and not includes(code, header):
                number = code.count("\n", 0, first.start()) + 1
                faults.append(f"{rel}:{number}: std::{first.group(1)} without #include <{header}>")
    return faults


def self_test():
    """The check must pass headers that include what they use and sources,
    and refuse a header that uses a name only through another include."""
    return self_test_of(check, [
        ("base/A.h", "#include <string>\n#include <utility>\nstd::string f(std::string s) { return std::move(s); }\n"),
        ("base/A.cpp", "std::pair<int, int> p;\n"),
        ("editcore/B.h", "// std::move(x) in a comment\nconst char* s = \"std::swap\";\nint removed = 0;\n"),
        ("tests/C.h", "#  include <utility>\nstd::pair<int, int> p;\n"),
        ("media/D.h", "int my_pair = 0; int x = mystd::move(1);\n"),
    ], [
        ("desktop/E.h", "#include <string>\n\nstd::string f(std::string s) { return std::move(s); }\n"),
        ("cloud/F.h", "#include <map>\n// <utility>\nstd::map<int, int> m;\nstd::pair<int, int> p;\n"),
        ("render/G.h", "#include \"utility\"\ntemplate <class T> void f(T&& t) { g(std::forward<T>(t)); }\n"),
        ("library/H.h", "void f(int& a, int& b) {\n  std :: swap(a, b);\n}\n"),
    ], ["desktop/E.h:3", "cloud/F.h:4", "render/G.h:2", "library/H.h:2"])


if __name__ == "__main__":
    sys.exit(run(check, self_test, "headers that use a standard name without its header"))
