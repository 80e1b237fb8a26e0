#pragma once
// A private home for one run of the real program in this process: HOME and
// the XDG directories below root, and the settings store naming root's
// "library" folder as the image library and a default length format, so that
// no setup wizard comes; without set_up nothing is stored, as at a first start.

#include <functional>

#include <QString>

// Makes the folders and sets the environment; the settings file's path.
QString use_program_home(const QString& root, bool set_up = true);
// Runs the real program with script called once its main window is shown;
// the program's exit status.
int run_program_with_script(std::function<void()> script);
// Processes events until done() holds or ms have passed; whether it held.
bool wait_for(const std::function<bool()>& done, int ms);
