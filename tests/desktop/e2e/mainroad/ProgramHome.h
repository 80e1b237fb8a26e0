#pragma once
// A private home for one run of the real program in this process: HOME and
// the XDG directories below root, and the settings store naming root's
// "library" folder as the image library, so that no first-run question comes.

#include <QString>

// Makes the folders and sets the environment; the settings file's path.
QString use_program_home(const QString& root);
