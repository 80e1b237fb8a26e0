#pragma once
// A private home for one run of the real program in this process: HOME and
// the XDG directories below root, and the settings store naming root's
// "library" folder as the image library and a default length format, so that
// no setup wizard comes; without set_up nothing is stored, as at a first start.

#include <QString>

// Makes the folders and sets the environment; the settings file's path.
QString use_program_home(const QString& root, bool set_up = true);
