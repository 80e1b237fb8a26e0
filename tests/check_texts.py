#!/usr/bin/env python3
"""Fails, naming file and line, on a user text that the catalogue never sees:
a tr( call, or an English text made into a network error's.

User texts are looked up by message id; Qt's own lookup (tr) is kept only for
the cases below, each bound to its file and to what the call looks like. A
VNError_QtNetworkError shows its text as it stands, Qt's own (translated by
Qt) or the catalogue's: in a file that builds one, a Qt string made from an
English literal would reach the user in English.

Every catalogue of po/ is offered in the language lists (the program offers
each ".po" file beside it), so an entry it leaves untranslated (empty, one
plural form empty, or fuzzy, which the reader skips) shows its English to a
user who chose that language.
"""
import json
import os
import re
import sys

from source_check import SOURCE_DIRS, cpp_files, run, self_test_of

# A call, with the class it names when it names one.
TR_CALL = re.compile(r"(?<![A-Za-z0-9_:])(?:[A-Za-z_][A-Za-z0-9_]*::)?tr\s*\(")
# A file that builds a network error, and a Qt string made from a literal
# that holds two words.
NETWORK_ERROR = re.compile(r"\bVNError_QtNetworkError\b")
QT_TEXT = re.compile(r'(?<![A-Za-z0-9_])(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1|QString)'
                     r'\s*\(\s*"((?:[^"\\]|\\.)*)"')
WORDS = re.compile(r"[A-Za-z]{2,}[ ]+[A-Za-z]{2,}")
# File (or folder ending in "/") -> (what an allowed call looks like, why).
ALLOWED = {
    "desktop/exportoptions/": (re.compile(r"QWidget::tr\("),
                               "a form's built-in English caption, replaced by the catalogue's text once built"),
    "desktop/imagesettings/DialogImageBundleSettings.cpp": (
        re.compile(r'tr\("Vindral will list the image with your new name'),
        "the rename warning, translated with its class as context"),
    "desktop/library/DialogFolderSettings.cpp": (
        re.compile(r'tr\("Vindral will list the folder with your new name'),
        "the rename warning, translated with its class as context"),
    "desktop/setup/SetupWizard.cpp": (re.compile(r"QWizard::tr\("), "the buttons of Qt's own wizard"),
}


def allowed_pattern(rel):
    for key, (pattern, _) in ALLOWED.items():
        if rel == key or (key.endswith("/") and rel.startswith(key)):
            return pattern
    return None


def code_of(line):
    """The line, or nothing for a comment line."""
    stripped = line.lstrip()
    return "" if stripped.startswith(("//", "/*", "*")) else line


# One line of a catalogue: a keyword with its quoted text, or a quoted
# continuation of the keyword before it.
PO_KEYWORD = re.compile(r'^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+(".*")\s*$')
PO_CONTINUATION = re.compile(r'^(".*")\s*$')


def po_entries(text):
    """The live entries of a catalogue's text: (line of the entry's first
    keyword, {keyword: text}, whether it is marked fuzzy). Obsolete entries
    (#~) and other comments count for nothing."""
    entries = []
    fields, first, fuzzy, key = {}, 0, False, None
    for number, line in enumerate(text.splitlines() + [""], 1):
        # A blank line ends an entry; so does the comment that opens the next one.
        if not line.strip() or (line.startswith("#") and fields):
            if fields:
                entries.append((first, fields, fuzzy))
            fields, fuzzy, key = {}, False, None
        if line.startswith("#,") and "fuzzy" in (flag.strip() for flag in line[2:].split(",")):
            fuzzy = True
        if not line.strip() or line.startswith("#"):
            continue
        keyword = PO_KEYWORD.match(line)
        continuation = PO_CONTINUATION.match(line)
        if keyword and any(k.startswith("msgstr") for k in fields) and not keyword.group(1).startswith("msgstr"):
            entries.append((first, fields, fuzzy))  # the next entry without a blank line
            fields, fuzzy = {}, False
        if keyword:
            first = first if fields else number
            key = keyword.group(1)
            fields[key] = json.loads(keyword.group(2))
        elif continuation and key:
            fields[key] += json.loads(continuation.group(1))
    return entries


def untranslated_entries(root):
    """A fault for each entry that a catalogue of po/ leaves untranslated."""
    faults = []
    folder = os.path.join(root, "po")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    for name in names:
        if len(name) <= 3 or not name.endswith(".po"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, fields, fuzzy in po_entries(text):
            if "msgctxt" not in fields and not fields.get("msgid"):
                continue  # the header
            forms = [v for k, v in fields.items() if k.startswith("msgstr")]
            if fuzzy or not forms or any(not form for form in forms):
                what = fields.get("msgctxt", fields.get("msgid", ""))
                faults.append(f"po/{name}:{line}: {'fuzzy' if fuzzy else 'no'} translation of {what}")
    return faults


def check(root):
    faults = untranslated_entries(root)
    for text, rel in cpp_files(root, SOURCE_DIRS):
        pattern = allowed_pattern(rel)
        builds_network_error = NETWORK_ERROR.search(text) is not None
        for number, line in enumerate(text.splitlines(keepends=True), 1):
            code = code_of(line)
            for match in TR_CALL.finditer(code):
                if pattern and pattern.match(code, match.start()):
                    continue
                faults.append(f"{rel}:{number}: tr( outside the allowed cases: {line.strip()}")
                break
            if builds_network_error and any(WORDS.search(m.group(1)) for m in QT_TEXT.finditer(code)):
                faults.append(f"{rel}:{number}: an English text beside a network error, not the catalogue's: "
                              f"{line.strip()}")
    return faults


def self_test():
    """The check must pass the allowed calls and refuse the others."""
    header = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
    return self_test_of(check, [
        ("desktop/exportoptions/A.cpp", 'auto* b = new QGroupBox(QWidget::tr("Layout"), this);\n'),
        ("desktop/setup/SetupWizard.cpp", 'setButtonText(QWizard::BackButton, QWizard::tr("< &Back"));\n'),
        ("desktop/library/DialogFolderSettings.cpp", 'show(tr("Vindral will list the folder with your new name, but"));\n'),
        ("desktop/library/B.cpp", '// tr("a comment") is no call\nauto attr(1); str(2); ptr(3);\n'),
        ("desktop/update/F.cpp", '#include "base/network/VNError_QtNetworkError.h"\n'
         'if (url.scheme() != QLatin1String("https")) return error(translate("error:NotHttps"));\n'
         '// QStringLiteral("The check did not answer") in a comment\n'),
        ("desktop/style/G.cpp", 'auto* box = new QGroupBox(QStringLiteral("Box and arrows"), this);\n'),
        ("po/de.po", header + 'msgctxt "pc:a"\nmsgid "File"\nmsgstr "Datei"\n\n'
         'msgctxt "pc:b"\nmsgid ""\n"Long "\n"text"\nmsgstr ""\n"Langer "\n"Text"\n\n'
         '#. a comment\n#, c-format\nmsgctxt "pc:c"\nmsgid "{} image"\nmsgid_plural "{} images"\n'
         'msgstr[0] "{} Bild"\nmsgstr[1] "{} Bilder"\n\n'
         '#~ msgctxt "pc:gone"\n#~ msgid "Gone"\n#~ msgstr ""\n'),
        ("po/vindral.pot", header + 'msgctxt "pc:a"\nmsgid "File"\nmsgstr ""\n'),
    ], [
        ("desktop/library/C.cpp", 'label->setText(QWidget::tr("Set directory"));\n'),
        ("desktop/prefs/D.cpp", 'x(1);\nlabel->setText(tr ("undefined"));\n'),
        ("desktop/setup/SetupWizard.cpp", 'setTitle(tr("Welcome"));\n'),
        ("desktop/library/DialogFolderSettings.cpp", 'show(tr("Another sentence"));\n'),
        ("base/core/E.h", 'inline QString f() { return QObject::tr("core"); }\n'),
        ("desktop/update/H.cpp", 'auto e = std::make_shared<VNError_QtNetworkError>(1, text);\n'
         'const QString text = QStringLiteral("Operation canceled: nothing for %1 ms");\n'
         'x(QString::fromUtf8("Not an https address: ") + url);\n'),
        ("po/fr.po", header + 'msgctxt "pc:a"\nmsgid "File"\nmsgstr ""\n\n'
         '#, fuzzy\nmsgctxt "pc:b"\nmsgid "Edit"\nmsgstr "Éditer"\n\n'
         'msgctxt "pc:c"\nmsgid "{} image"\nmsgid_plural "{} images"\nmsgstr[0] "{} image"\nmsgstr[1] ""\n'
         # the next entry without a blank line before it
         'msgctxt "pc:d"\nmsgid ""\n"Long "\n"text"\nmsgstr ""\n\n'
         'msgctxt "pc:e"\nmsgid "Done"\nmsgstr "Fait"\n'),
    ], ["desktop/library/C.cpp:1", "desktop/prefs/D.cpp:2", "desktop/setup/SetupWizard.cpp:1",
        "desktop/library/DialogFolderSettings.cpp:1", "base/core/E.h:1", "desktop/update/H.cpp:2",
        "desktop/update/H.cpp:3", "po/fr.po:5", "po/fr.po:10", "po/fr.po:14", "po/fr.po:19"])


if __name__ == "__main__":
    sys.exit(run(check, self_test, "user texts outside the catalogue or left untranslated"))
