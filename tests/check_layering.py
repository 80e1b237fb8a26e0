#!/usr/bin/env python3
"""Fails, naming file and line, when a file includes a higher layer.

Layers, lowest first: base < media < editcore < library < render <
cloud, bluetooth < desktop. Inside each layer its folders stand in the order
of its list in ORDERED_PARTS (a subfolder counts with its top folder,
graphics/textures with graphics). A tuple in such a list holds siblings of
one place, which never include each other; a set holds folders of one place
that still include each other. A folder of a layer that its list does not
name is a fault of its own. Layers of one rank never include each other.
Tests are checked by the layer they mirror (tests/base/files is in base);
they may use any part of their own layer.
"""
import os
import re
import sys

from source_check import run, self_test_of

LAYERS = {"base": 0, "media": 1, "editcore": 2, "library": 3, "render": 4,
          "cloud": 5, "bluetooth": 5, "desktop": 6}
BASE_PARTS = ["core", "files", "platform", "i18n", ("json", "locks", "enums", "logging", "network")]
# Inside media/: the EXIF data (whose readers of whole image files it finds
# through media/exif/ImageExifBlock.h, defined by the image folder), the
# raster images and their readers, the PDF pages rendered into them, the
# FFmpeg functions, the audio notes on them, and the cameras.
MEDIA_PARTS = ["exif", "image", "pdf", "ffmpeg", "audio", "camera"]
EDITCORE_PARTS = ["fileformat", "units", "geometry", "undo", "style", "prefs", "input", "graphics",
                  "element", "labels", "snapping", "interaction", "document", "editor", "elements",
                  "clipboard"]
# Inside library/: the stored library, its listings, the script language, the
# export formats, the preferences that keep their settings, the table model,
# the templates that fill tables, and the operations that change the library.
LIBRARY_PARTS = ["storage", "browsing", "script", "export", "prefs", "tables", "templates", "operations"]
# Inside render/: the rendering tasks and their pipeline, one export render
# of an image with its cache, the PDF reports that place those renders, and
# the ZIP archive that packs renders and a report.
RENDER_PARTS = ["background", "export", "report", "archive"]
# Inside bluetooth/: the transport interfaces, the protocol bases with the
# answer they deliver, the tools' protocols, the Qt transports that feed them,
# the devices that pair both, and the discovery that finds devices.
BLUETOOTH_PARTS = ["backend", "protocol", "protocols", "transport", "devices", "discovery"]
# Inside desktop/: the GL back end and the renders on it, the camera and audio
# devices, the update check; the small widgets, the shared dialogs, the value
# entry, the Bluetooth dialogs, the style pages, the context toolbars, the PDF
# import, the templates' pages, the cloud dialogs, the image settings and the
# export option widgets that the export dialogs and the preferences pages
# share; the library dock, the preferences, the setup wizard; then the folders
# that still include each other; the export dialogs, which run on the file
# actions' image exports and are installed into them; start-up, which makes
# them all.
# What ties that set: the main window makes and holds the other three, while
# the editor's windows and its UI control call EditorController's hand-overs
# and ask MainWindow::get_instance to save and to forget a closed window, the
# editing and image tool bars take EditorController's actions and notices,
# and the file actions belong to the main window and reach through
# MainWindow::get_instance its editor windows and its library dock.
DESKTOP_TANGLE = frozenset({"editor", "fileio", "mainwindow", "toolbars"})
DESKTOP_PARTS = ["graphics", "render", "camera", "audio", "update", "widgets", "dialogs", "valueentry",
                 "bluetooth", "style", "contexttoolbars", "pdf", "templates", "cloud", "imagesettings",
                 "exportoptions", "library", "prefs", "setup", DESKTOP_TANGLE, "export", "startup"]
# Inside cloud/: the storage interface, the storages (the OAuth base before
# the web storages on it), the sync state and the task runner, the sync
# trees, and the two syncers.
CLOUD_PARTS = ["storage", ("filesystem", "webdav", "oauth"), ("onedrive", "googledrive", "dropbox"), "sync",
               "synctree", ("twoway", "imagesync")]
ORDERED_PARTS = {"base": BASE_PARTS, "media": MEDIA_PARTS, "editcore": EDITCORE_PARTS, "library": LIBRARY_PARTS,
                 "render": RENDER_PARTS, "cloud": CLOUD_PARTS, "bluetooth": BLUETOOTH_PARTS,
                 "desktop": DESKTOP_PARTS}
# Includes against the order that are allowed, by folder pair: the header
# included and the kind of file that may include it, with the reason.
EDITCORE_EXCEPTIONS = {
    # An interaction drives its document: it looks elements up, adds and
    # activates them and asks for redraws. Only its source sees the document.
    ("interaction", "editor"): ("editcore/editor/EditCore.h", (".cpp",)),
}
SOURCES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rank(parts, folder):
    """The place of folder in parts, where a set or a tuple of folders holds
    one; None when parts lacks it."""
    for i, entry in enumerate(parts):
        if folder == entry or (isinstance(entry, (frozenset, tuple)) and folder in entry):
            return i
    return None


def allowed(src, dst, included="", path=""):
    """src and dst are (layer, part) pairs; part may be None. included is the
    header as written, path the including file (for the exceptions)."""
    if src[0] != dst[0]:
        rs, rd = LAYERS[src[0]], LAYERS[dst[0]]
        return rd < rs
    if src[1] is None or dst[1] is None or src[1] == dst[1]:
        return True
    if src[0] in ORDERED_PARTS:
        parts = ORDERED_PARTS[src[0]]
        rs, rd = rank(parts, src[1]), rank(parts, dst[1])
        if rs is None or rd is None:
            return False
        if rd < rs or (rd == rs and isinstance(parts[rs], frozenset)):
            return True
        header, kinds = EDITCORE_EXCEPTIONS.get((src[1], dst[1]), (None, ()))
        return included == header and path.endswith(kinds)
    return True


def position(parts):
    """The (layer, part) of a path given as a list of its parts, or None."""
    if not parts or parts[0] not in LAYERS:
        return None
    return (parts[0], parts[1] if len(parts) > 2 else None)


def holds_sources(directory):
    return any(name.endswith(SOURCES) for _, _, names in os.walk(directory) for name in names)


def unlisted_folders(root):
    """Every folder of a layer that holds sources and stands in no order."""
    faults = []
    for layer, parts in ORDERED_PARTS.items():
        top = os.path.join(root, layer)
        if not os.path.isdir(top):
            continue
        for name in sorted(os.listdir(top)):
            if os.path.isdir(os.path.join(top, name)) and rank(parts, name) is None and \
                    holds_sources(os.path.join(top, name)):
                faults.append(f"{layer}/{name}/: a folder in no order of {layer}/ (tests/check_layering.py)")
    return faults


def check(root):
    faults = unlisted_folders(root)
    for top in list(LAYERS) + ["tests"]:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).split(os.sep)
                src = position(rel[1:] if rel[0] == "tests" else rel)
                if src is None:
                    continue
                if rel[0] == "tests":
                    # A test may set up any part of its own layer (the
                    # translations for the texts of file errors, say).
                    src = (src[0], None)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        dst = position(m.group(1).split("/"))
                        if dst and not allowed(src, dst, m.group(1), path):
                            what = "a higher layer" if src[0] != dst[0] else "a later folder"
                            faults.append(f"{os.path.relpath(path, root)}:{number}: includes {m.group(1)}, "
                                          f"{what}")
    return faults


def self_test():
    """The check must fail on an upward include and pass on a downward one."""
    return self_test_of(check, [
        ("base/core/A.h", '#include "base/core/B.h"\n'),
        ("base/files/C.cpp", '#include "base/core/A.h"\n'),
        ("editcore/units/D.cpp", '#include "base/files/C.h"\n'),
        ("editcore/element/I.h", '#include "editcore/graphics/textures/J.h"\n#include "editcore/units/D.h"\n'),
        ("editcore/interaction/K.cpp", '#include "editcore/editor/EditCore.h"\n'),
        ("tests/editcore/units/DTest.cpp", '#include "editcore/editor/EditCore.h"\n'),
        ("render/archive/T.cpp", '#include "render/report/U.h"\n'),
        ("desktop/fileio/W.cpp", '#include "desktop/mainwindow/X.h"\n#include "desktop/dialogs/Y.h"\n'),
        ("desktop/mainwindow/X.cpp", '#include "desktop/fileio/W.h"\n'),
        ("base/logging/L.cpp", '#include "base/i18n/M.h"\n'),
        ("media/image/N.cpp", '#include "media/exif/O.h"\n'),
        ("cloud/twoway/P.cpp", '#include "cloud/synctree/Q.h"\n#include "cloud/oauth/R.h"\n'),
    ], [
        ("tests/base/files/CTest.cpp", '#include "gtest.h"\n#include "editcore/units/D.h"\n'),
        ("base/core/E.cpp", '#include "base/i18n/F.h"\n'),
        ("cloud/sync/G.cpp", '#include "bluetooth/y/H.h"\n'),
        ("editcore/units/L.h", '#include "editcore/element/I.h"\n'),
        ("editcore/graphics/textures/M.cpp", '#include "editcore/elements/flatref/N.h"\n'),
        ("editcore/interaction/O.h", '#include "editcore/editor/EditCore.h"\n'),
        ("editcore/interaction/P.cpp", '#include "editcore/editor/Tool.h"\n'),
        ("bluetooth/protocol/Q.h", '#include "bluetooth/backend/R.h"\n#include "bluetooth/devices/S.h"\n'),
        ("render/export/V.h", '#include "render/report/U.h"\n'),
        ("desktop/dialogs/Z.cpp", '#include "desktop/fileio/W.h"\n#include "desktop/nowhere/A.h"\n'),
        ("desktop/editor/B.cpp", '#include "desktop/startup/C.h"\n'),
        ("base/logging/S.cpp", '#include "base/network/T.h"\n'),
        ("media/exif/U.cpp", '#include "media/image/V.h"\n'),
        ("cloud/webdav/W.cpp", '#include "cloud/oauth/X.h"\n'),
        ("cloud/sync/Y.cpp", '#include "cloud/twoway/Z.h"\n'),
        # A new folder is refused although it includes nothing; one without
        # sources is none.
        ("base/newfolder/A.h", "#pragma once\n"),
        ("cloud/newfolder/B.h", "#pragma once\n"),
        ("desktop/icons", None),
        ("desktop/resources/app.qrc", "<RCC/>\n"),
    ], ["tests/base/files/CTest.cpp:2", "base/core/E.cpp:1", "cloud/sync/G.cpp:1",
        "editcore/units/L.h:1", "editcore/graphics/textures/M.cpp:1",
        "editcore/interaction/O.h:1", "editcore/interaction/P.cpp:1",
        "bluetooth/protocol/Q.h:2", "render/export/V.h:1",
        "desktop/dialogs/Z.cpp:1", "desktop/dialogs/Z.cpp:2", "desktop/editor/B.cpp:1",
        "base/logging/S.cpp:1", "media/exif/U.cpp:1", "cloud/webdav/W.cpp:1", "cloud/sync/Y.cpp:1",
        "base/newfolder/", "cloud/newfolder/"])


if __name__ == "__main__":
    sys.exit(run(check, self_test, "layering faults"))
