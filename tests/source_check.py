"""What the source checks (check_layering.py, check_texts.py,
check_single_precision.py, check_std_includes.py) share: the folders and the
C++ files they read, their code without comments and literals, their
self-test (a scratch tree of allowed files, then of refused ones, and the
faults expected), and the command line."""
import os
import re
import sys
import tempfile

# The program's own layers, and with them every folder of C++ code.
SOURCE_DIRS = ["base", "media", "editcore", "library", "render", "cloud", "bluetooth", "desktop"]
CODE_DIRS = SOURCE_DIRS + ["tests", "bench", "fuzz", "tools"]
# Comments and string or character literals, which code_of blanks out.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def cpp_files(root, tops):
    """The .cpp and .h files below the folders tops of root, in name order:
    (their text, their path relative to root with "/")."""
    for top in tops:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    yield f.read(), os.path.relpath(path, root).replace(os.sep, "/")


def code_of(text):
    """text with every character of its comments and literals but the line
    breaks made a space, so that offsets and line numbers stay."""
    return NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def write_file(root, rel, text):
    """Writes text as the file rel below root, making its folders; text None
    makes rel an empty folder."""
    if text is None:
        os.makedirs(os.path.join(root, rel), exist_ok=True)
        return
    os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
    with open(os.path.join(root, rel), "w") as f:
        f.write(text)


def faults_as_expected(faults, expected):
    """Whether faults are exactly one for each expected place (a prefix
    "file:line" or "folder/"); prints the difference when not."""
    missing = [e for e in expected if not any(f.startswith(e + ":") for f in faults)]
    if missing or len(faults) != len(expected):
        print("self-test: expected faults", expected, "got", faults)
        return False
    return True


def self_test_of(check, allowed, refused, expected):
    """A check's self-test: in a scratch tree, the files allowed (pairs of a
    path and its text) must give no fault; with the files refused written
    over them, exactly one fault for each place expected. Prints what went
    wrong; 0 when it passed, else 1."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in allowed:
            write_file(root, rel, text)
        faults = check(root)
        if faults:
            print("self-test: allowed code was refused:", faults)
            return 1
        for rel, text in refused:
            write_file(root, rel, text)
        if not faults_as_expected(check(root), expected):
            return 1
    print("self-test passed")
    return 0


def run(check, self_test, what):
    """The command line: --self-test runs self_test; else check of the tree
    named (this folder by default), each fault a line, then their count
    followed by what; the exit status 1 when any was found."""
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    faults = check(sys.argv[1] if len(sys.argv) > 1 else ".")
    for f in faults:
        print(f)
    print(f"{len(faults)} {what}")
    return 1 if faults else 0
