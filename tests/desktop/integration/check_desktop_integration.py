#!/usr/bin/env python3
"""Installs the project into a temporary prefix and checks what the desktop
reads of it: the launcher entry passes desktop-file-validate, the icon is in
every hicolor size, the catalogues are where the program looks, the launcher
is the one program on PATH and starts the program from libexec, and
update-mime-database maps our suffixes to our types."""
import os
import subprocess
import sys
import tempfile

build_dir = sys.argv[1]
failures = []

with tempfile.TemporaryDirectory() as prefix:
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix],
                   check=True, stdout=subprocess.DEVNULL)
    share = os.path.join(prefix, "share")

    entry = os.path.join(share, "applications", "vindral.desktop")
    result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if result.returncode != 0 or result.stdout.strip():
        failures.append("desktop-file-validate: " + (result.stdout + result.stderr).strip())
    with open(entry, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for wanted in ("Exec=vindral", "Icon=vindral"):
        if wanted not in lines:
            failures.append("desktop entry lacks " + wanted)
    if any(line.startswith("MimeType=") for line in lines):
        failures.append("desktop entry declares MIME types it cannot open")

    for size in (16, 22, 24, 32, 48, 64, 72, 128, 256):
        icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", "vindral.png")
        if not os.path.isfile(icon):
            failures.append("missing icon " + icon)
            continue
        with open(icon, "rb") as f:
            header = f.read(24)
        width = int.from_bytes(header[16:20], "big")
        height = int.from_bytes(header[20:24], "big")
        if header[:8] != b"\x89PNG\r\n\x1a\n" or (width, height) != (size, size):
            failures.append(f"icon {icon} is not a {size}x{size} PNG")

    # The program looks for its catalogues in share/vindral/po of its prefix.
    for catalogue in ("de.po",):
        if not os.path.isfile(os.path.join(share, "vindral", "po", catalogue)):
            failures.append("catalogue " + catalogue + " is not installed")

    # Only the launcher goes to bin; the program it starts lives in libexec.
    bin_dir = os.path.join(prefix, "bin")
    program = os.path.join(prefix, "libexec", "vindral", "vindral-program")
    if sorted(os.listdir(bin_dir)) != ["vindral"]:
        failures.append("bin holds " + ", ".join(sorted(os.listdir(bin_dir))) + ", not the launcher alone")
    if not os.access(program, os.X_OK):
        failures.append("the program is not installed as " + program)
    else:
        # A platform Qt does not have ends the program at once: what matters
        # is that the launcher found and started it.
        home = os.path.join(prefix, "home")
        os.mkdir(home)
        env = dict(os.environ, QT_QPA_PLATFORM="vindral-none", HOME=home, XDG_CONFIG_HOME=home,
                   XDG_DATA_HOME=home, XDG_CACHE_HOME=home)
        started = subprocess.run([os.path.join(bin_dir, "vindral")], env=env, capture_output=True,
                                 text=True, timeout=120)
        if started.returncode == 127 or "vindral: cannot start" in started.stderr:
            failures.append("the installed launcher did not start the program: " + started.stderr.strip())

    mime_dir = os.path.join(share, "mime")
    subprocess.run(["update-mime-database", mime_dir], check=True, capture_output=True)
    globs = {}
    with open(os.path.join(mime_dir, "globs"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or ":" not in line:
                continue
            mime, pattern = line.rstrip("\n").split(":", 1)
            globs[pattern] = mime
    for pattern, mime in (("*.vni", "application/vnd.vindral.image+zip"),
                          ("*.vnf", "application/vnd.vindral.folder+zip")):
        if globs.get(pattern) != mime:
            failures.append(f"{pattern} maps to {globs.get(pattern)}, not {mime}")
    with open(os.path.join(mime_dir, "subclasses"), encoding="utf-8") as f:
        subclasses = set(f.read().split("\n"))
    for mime in ("application/vnd.vindral.image+zip", "application/vnd.vindral.folder+zip"):
        if f"{mime} application/zip" not in subclasses:
            failures.append(mime + " is not a sub-class of application/zip")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
