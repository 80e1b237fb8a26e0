#!/usr/bin/env python3
"""Checks the trees of a two-way sync: the libraries and the server's tree on
disk, against a manifest of the bundles that must be there.

  check_sync_trees.py snapshot [--whole] TREE
      prints the manifest of TREE's bundles: [{"id", "title", "files": {name: md5}}];
      with --whole each bundle's annotation file is among its files, and its
      "path" is given (bytes that are not UTF-8 as U+FFFD)
  check_sync_trees.py unlisted LIBRARY LISTING.json
      prints, as a JSON array, every directory below LIBRARY that the
      library's own listing (LISTING.json, as `sync_device list` prints it)
      does not hold, nor a bundle above it does; exits 1 when there is one
  check_sync_trees.py description TREE
      prints the root folder's descriptions and their copies as JSON:
      {file name: {"id", "folder-name", "users"}} ("users": the ids of the
      access list, null without one), {} when there is none
  check_sync_trees.py check --manifest M.json [--gone ID]... TREE...
      M.json is a list as snapshot prints it; an entry whose "id" is null is
      found by its title (a conflict copy, which gets an id of its own).
Checks, in every TREE:
  nothing lost: every manifest bundle, with its title and its files' MD5;
  nothing duplicated: each id at most once (conflict copies included);
  nothing torn: every bundle folder holds its annotation and every file it names;
  nothing left: no "incomplete.upload-" entry, no lock file, no staging
  folder (empty or not), and no bundle named by --gone;
  bundles among the deleted entries (a deletion time on them or on a folder
  above) count as absent; --deleted names ids that must be among them.
Prints each problem and exits 1; prints "ok" and exits 0 when there is none.
"""
import argparse
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stored_text  # noqa: E402

ANNOTATION = "annotation.vnm"
STAGING = ".vindral-sync-incoming"
SERVER_FILES = {"server-dir.cache", "server-dir.time"}


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def is_lock_file(name):
    return name.startswith("lock-") and name.lower().endswith(".lock")


def referenced_files(document):
    names = set()
    background = document.get("background")
    if isinstance(background, dict) and isinstance(background.get("filename"), str):
        names.add(background["filename"])
    for element in document.get("elements") or []:
        if isinstance(element, dict):
            audio = element.get("audio-recording")
            if isinstance(audio, dict) and isinstance(audio.get("recording-filename"), str):
                names.add(audio["recording-filename"])
    return sorted(names)


def scan(tree, whole=False):
    """The bundles of tree ({"id", "title", "files", "path"}) and the problems seen on the way."""
    bundles, problems = [], []
    deleted_folders = set()
    for folder, dirs, files in os.walk(tree):
        rel = os.path.relpath(folder, tree)
        deleted = os.path.dirname(folder) in deleted_folders
        for name in files:
            if name.endswith(".ifd"):
                try:
                    if json.loads(stored_text.read(os.path.join(folder, name))).get("deletion-timestamp"):
                        deleted = True
                except ValueError as error:
                    problems.append("%s: unreadable description %s: %s" % (tree, os.path.join(rel, name), error))
        if deleted:
            deleted_folders.add(folder)
        for name in dirs + files:
            if name.startswith("incomplete.upload-"):
                problems.append("%s: incomplete upload left: %s" % (tree, os.path.join(rel, name)))
            if is_lock_file(name):
                problems.append("%s: lock file left: %s" % (tree, os.path.join(rel, name)))
        if STAGING in dirs:
            staged = os.listdir(os.path.join(folder, STAGING))
            if staged:
                problems.append("%s: staging folder not empty: %s" % (tree, staged))
            else:
                problems.append("%s: empty staging folder left in %s" % (tree, rel))
            dirs.remove(STAGING)
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        own = [f for f in files if not f.startswith(".") and not is_lock_file(f) and f not in SERVER_FILES
               and ".ifd-conflict-" not in f]
        if ANNOTATION not in files:
            if rel != "." and any(not f.endswith(".ifd") for f in own):
                problems.append("%s: torn bundle without annotation: %s %s" % (tree, rel, sorted(own)))
            continue
        try:
            document = json.loads(stored_text.read(os.path.join(folder, ANNOTATION)))
        except ValueError as error:
            problems.append("%s: unreadable annotation in %s: %s" % (tree, rel, error))
            continue
        names = referenced_files(document) + ([ANNOTATION] if whole else [])
        missing = [n for n in names if n not in files]
        if missing:
            problems.append("%s: torn bundle %s lacks %s" % (tree, rel, missing))
        bundles.append({"id": document.get("id"), "title": (document.get("image") or {}).get("title"),
                        "files": {n: md5(os.path.join(folder, n)) for n in names if n in files}, "path": rel,
                        "deleted": deleted or bool(document.get("deletion-timestamp"))})
    return bundles, problems


def as_listed(path):
    """path as the listing writes it: bytes that are not UTF-8 become U+FFFD."""
    return os.fsencode(path).decode("utf-8", "replace")


def unlisted(library, listing):
    """The directories below library that neither the listing holds nor a listed bundle does."""
    listed = {e["path"] for e in listing}
    bundles = {e["path"] for e in listing if e.get("kind") == "bundle"}
    out = []
    for folder, dirs, _ in os.walk(library):
        rel = os.path.relpath(folder, library)
        if as_listed(rel) in bundles:
            dirs[:] = []
            continue
        if STAGING in dirs:
            dirs.remove(STAGING)
        for name in sorted(dirs):
            path = as_listed(name if rel == "." else os.path.join(rel, name))
            if path not in listed:
                out.append(path)
        # Below a directory the library does not list, it lists nothing either.
        dirs[:] = [d for d in dirs if as_listed(d if rel == "." else os.path.join(rel, d)) in listed]
    return out


def root_descriptions(tree):
    out = {}
    for name in sorted(os.listdir(tree)):
        if name.endswith(".ifd") or ".ifd-conflict-" in name:
            document = json.loads(stored_text.read(os.path.join(tree, name)))
            users = document.get("access-rights", {}).get("users")
            out[name] = {"id": document.get("id"), "folder-name": document.get("folder-name"),
                         "users": None if users is None else [u.get("id") for u in users]}
    return out


def check(manifest, gone, trees, deleted_entries=()):
    problems = []
    for tree in trees:
        bundles, seen = scan(tree)
        problems += seen
        deleted = {b["id"] for b in bundles if b["deleted"]}
        bundles = [b for b in bundles if not b["deleted"]]
        by_id = {}
        for b in bundles:
            by_id.setdefault(b["id"], []).append(b)
        for bundle_id, copies in by_id.items():
            if len(copies) > 1:
                problems.append("%s: id %s %d times: %s" % (tree, bundle_id, len(copies), [c["path"] for c in copies]))
        for want in manifest:
            if want.get("id"):
                found = by_id.get(want["id"], [])
            else:
                found = [b for b in bundles if b["title"] == want["title"] and b["files"] == want["files"]]
            if not found:
                problems.append("%s: lost: %s %r" % (tree, want.get("id"), want["title"]))
                continue
            got = found[0]
            if got["title"] != want["title"]:
                problems.append("%s: %s has title %r, not %r" % (tree, got["path"], got["title"], want["title"]))
            if got["files"] != want["files"]:
                problems.append("%s: %s has files %s, not %s" % (tree, got["path"], got["files"], want["files"]))
        for bundle_id in deleted_entries:
            if bundle_id not in deleted:
                problems.append("%s: %s is not among the deleted entries" % (tree, bundle_id))
        for bundle_id in gone:
            if bundle_id in by_id:
                problems.append("%s: deleted bundle %s is back: %s" % (tree, bundle_id, by_id[bundle_id][0]["path"]))
    return problems


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    snap = sub.add_parser("snapshot")
    snap.add_argument("--whole", action="store_true")
    snap.add_argument("tree")
    unl = sub.add_parser("unlisted")
    unl.add_argument("library")
    unl.add_argument("listing")
    desc = sub.add_parser("description")
    desc.add_argument("tree")
    chk = sub.add_parser("check")
    chk.add_argument("--manifest", required=True)
    chk.add_argument("--gone", action="append", default=[])
    chk.add_argument("--deleted", action="append", default=[], help="an id that must be among the deleted entries")
    chk.add_argument("trees", nargs="+")
    args = parser.parse_args()
    if args.command == "description":
        print(json.dumps(root_descriptions(args.tree), sort_keys=True))
        return 0
    if args.command == "unlisted":
        with open(args.listing) as f:
            left = unlisted(args.library, json.load(f))
        print(json.dumps(left))
        return 1 if left else 0
    if args.command == "snapshot":
        bundles, problems = scan(args.tree, args.whole)
        keys = ("id", "title", "files", "path") if args.whole else ("id", "title", "files")
        bundles = [{k: as_listed(b[k]) if k == "path" else b[k] for k in keys} for b in bundles if not b["deleted"]]
        print(json.dumps(sorted(bundles, key=lambda b: b["id"] or "")))
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0
    with open(args.manifest) as f:
        manifest = json.load(f)
    problems = check(manifest, args.gone, args.trees, args.deleted)
    for p in problems:
        print(p)
    if not problems:
        print("ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
