#!/usr/bin/env python3
"""Fails, naming file and line, on a user text that the catalogue never sees:
a tr( call, or an English text made into a network error's.

User texts are looked up by message id; Qt's own lookup (tr) is kept only for
the cases below, each bound to its file and to what the call looks like. A
VNError_QtNetworkError shows its text as it stands, Qt's own (translated by
Qt) or the catalogue's: in a file that builds one, a Qt string made from an
English literal would reach the user in English.
"""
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


def check(root):
    faults = []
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
    return self_test_of(check, [
        ("desktop/exportoptions/A.cpp", 'auto* b = new QGroupBox(QWidget::tr("Layout"), this);\n'),
        ("desktop/setup/SetupWizard.cpp", 'setButtonText(QWizard::BackButton, QWizard::tr("< &Back"));\n'),
        ("desktop/library/DialogFolderSettings.cpp", 'show(tr("Vindral will list the folder with your new name, but"));\n'),
        ("desktop/library/B.cpp", '// tr("a comment") is no call\nauto attr(1); str(2); ptr(3);\n'),
        ("desktop/update/F.cpp", '#include "base/network/VNError_QtNetworkError.h"\n'
         'if (url.scheme() != QLatin1String("https")) return error(translate("error:NotHttps"));\n'
         '// QStringLiteral("The check did not answer") in a comment\n'),
        ("desktop/style/G.cpp", 'auto* box = new QGroupBox(QStringLiteral("Box and arrows"), this);\n'),
    ], [
        ("desktop/library/C.cpp", 'label->setText(QWidget::tr("Set directory"));\n'),
        ("desktop/prefs/D.cpp", 'x(1);\nlabel->setText(tr ("undefined"));\n'),
        ("desktop/setup/SetupWizard.cpp", 'setTitle(tr("Welcome"));\n'),
        ("desktop/library/DialogFolderSettings.cpp", 'show(tr("Another sentence"));\n'),
        ("base/core/E.h", 'inline QString f() { return QObject::tr("core"); }\n'),
        ("desktop/update/H.cpp", 'auto e = std::make_shared<VNError_QtNetworkError>(1, text);\n'
         'const QString text = QStringLiteral("Operation canceled: nothing for %1 ms");\n'
         'x(QString::fromUtf8("Not an https address: ") + url);\n'),
    ], ["desktop/library/C.cpp:1", "desktop/prefs/D.cpp:2", "desktop/setup/SetupWizard.cpp:1",
        "desktop/library/DialogFolderSettings.cpp:1", "base/core/E.h:1", "desktop/update/H.cpp:2",
        "desktop/update/H.cpp:3"])


if __name__ == "__main__":
    sys.exit(run(check, self_test, "user texts outside the catalogue"))
