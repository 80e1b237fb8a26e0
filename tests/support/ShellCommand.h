#pragma once
// Runs a shell command for the tests that check files with outside tools.

#include <string>
#include <utility>

// The exit status of command (-1 when it did not exit normally) and what it
// wrote to its standard output.
std::pair<int, std::string> run_shell_command(const std::string& command);
