#pragma once
// A temporary directory of one test program's own: made below the one the
// program was given (TMPDIR, else /tmp), set as TMPDIR for the program and
// every process it starts, and removed with everything in it when the
// object goes. So whatever a test leaves behind there, passed or failed,
// goes when the program ends (scripts/test removes it after a crash). Qt's
// user settings go below it too, where no settings sandbox is in place, so
// that no test writes the real profile's.

#include <optional>
#include <string>

class ProgramTemporaryDirectory {
 public:
  ProgramTemporaryDirectory();
  ~ProgramTemporaryDirectory();
  ProgramTemporaryDirectory(const ProgramTemporaryDirectory&) = delete;
  ProgramTemporaryDirectory& operator=(const ProgramTemporaryDirectory&) = delete;

  // The folder of Qt's user settings outside a sandbox; empty while no such
  // directory exists in this process.
  static std::string settings_directory();

 private:
  std::string path_;  // empty when it could not be made: TMPDIR stays as it was
  std::optional<std::string> old_tmpdir_;
};
