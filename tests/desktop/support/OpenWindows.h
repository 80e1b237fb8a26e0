#pragma once
// What a widget program shows, for the report of a test that hangs: each
// visible top-level window with its class, name and title, a message box
// with its texts, and which window is modal.

#include <string>

// The visible top-level windows, a line each; called on the application's thread.
std::string describe_open_windows();
