#!/usr/bin/env python3
"""Reads a server directory cache file without the program's code.

Checks the plain stored-text form (one leading blank), that the JSON is
written compactly with the members of every object in byte order, and
prints one line per entry: path|type|id|title|timestamp|has-ifd|users|files,
files as name:mime:update joined by ",", users joined by "," or "-" when the
member is absent, and "|again" after an entry marked "list-again". The
version must be 2 when an entry has a bytes form or that mark, else 1. A text
with a bytes form ("<name>-bytes", hex) is printed from it, each byte that is
not UTF-8 as \\xNN; its text form must be those bytes with U+FFFD for each.
Exits 1 with a message on stderr when a check fails.
"""
import json
import sys


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def check_order(pairs):
    names = [name for name, _ in pairs]
    encoded = [name.encode("utf-8") for name in names]
    if encoded != sorted(encoded):
        fail("members out of order: %r" % names)
    if len(set(names)) != len(names):
        fail("a member twice: %r" % names)
    return dict(pairs)


def main():
    data = open(sys.argv[1], "rb").read()
    if not data.startswith(b" "):
        fail("no leading blank")
    text = data[1:].decode("utf-8")
    document = json.loads(text, object_pairs_hook=check_order)
    again = json.dumps(document, separators=(",", ":"), ensure_ascii=False, sort_keys=True)
    if again != text:
        fail("not compact or not in order:\n%s\n%s" % (text, again))
    # Version 1 unless an entry needs what only version 2 has.
    def extended(obj):
        if isinstance(obj, dict):
            return "list-again" in obj or any(n.endswith("-bytes") or extended(v) for n, v in obj.items())
        return isinstance(obj, list) and any(extended(v) for v in obj)
    want = 2 if extended(document["entries"]) else 1
    if document.get("version") != want or type(document.get("version")) is not int:
        fail("version %r, not %d" % (document.get("version"), want))

    def text(obj, name):
        if name + "-bytes" not in obj:
            return obj[name]
        raw = bytes.fromhex(obj[name + "-bytes"])
        try:
            raw.decode("utf-8")
            fail("a bytes form of valid UTF-8: %r" % raw)
        except UnicodeDecodeError:
            pass
        if raw.decode("utf-8", "replace") != obj[name]:
            fail("text form %r is not the bytes %r" % (obj[name], raw))
        return raw.decode("utf-8", "backslashreplace")

    for entry in document["entries"]:
        if "thumbnail" in entry:
            fail("a thumbnail was written")
        for flag in ("has-ifd",):
            if flag in entry and entry[flag] is not True:
                fail("%s written as %r" % (flag, entry[flag]))
        files = []
        for f in entry["files"]:
            if "update" in f and f["update"] is not True:
                fail("update written as %r" % f["update"])
            files.append("%s:%s:%d" % (text(f, "filename"), text(f, "mime"), 1 if f.get("update") else 0))
        users = entry.get("users-with-sync-access")
        if "list-again" in entry and entry["list-again"] is not True:
            fail("list-again written as %r" % entry["list-again"])
        print("|".join([
            text(entry, "path"), entry["type"], text(entry, "id"), text(entry, "title"), str(entry["timestamp"]),
            "1" if entry.get("has-ifd") else "0",
            "-" if users is None else ",".join(users),
            ",".join(files),
        ] + (["again"] if entry.get("list-again") else [])))


main()
