#pragma once
// The start-up step that makes texts available: the global translation pool,
// the installed catalogue directory, the built-in texts and the interface
// language. Qt's own translator needs the application object and is loaded by
// the desktop layer.

#include <string>

// The directory the catalogues are read from: APPDIR/usr/share/po when APPDIR
// is set (a bundled application), else po/ beside the program (the build
// tree), else share/vindral/po under the program's install prefix (the
// program in prefix/libexec/vindral, or in prefix/bin); empty when none of
// them is a directory. program_dir is the program's directory.
std::string find_catalogue_directory(const char* appdir, const std::string& program_dir);

// Runs the step with APPDIR taken from the environment.
void init_translations();
// Runs the step with the given APPDIR value (null: unset) and the program's
// directory (empty: unknown), which find_catalogue_directory turns into the
// catalogue directory.
void init_translations(const char* appdir, const std::string& program_dir = std::string());
