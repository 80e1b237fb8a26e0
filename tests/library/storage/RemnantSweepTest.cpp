// The sweep that library operations and the start-up run over folders: what
// cannot be removed is logged and tried again by the next sweep, and an
// operation of many steps lists each folder once.

#include "library/storage/RemnantSweep.h"

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files/StagedDirectory.h"
#include "base/files/SysCalls.h"
#include "library/support/LogCapture.h"
#include "support/FsScratch.h"

namespace {

std::string dead_writer_mark() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return ".tmp-" + std::to_string(child) + "-1";
}

// The sweep's lines of log, joined by line feeds; one failure's causes take a line each.
std::string sweep_log(const LogCapture& log) {
  std::string found;
  for (const std::string& line : log.lines())
    if (line.rfind("RemnantSweep ", 0) == 0) found += line + "\n";
  return found;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A tree that cannot be removed now is logged, naming what stays, and goes
// with the next sweep, of the folder or of the whole library.
TEST(RemnantSweep, AFailedRemovalIsLoggedAndTriedAgainNextTime) {
  const std::string gone = dead_writer_mark();
  struct Case {
    const char* label;
    void (*retry)(const Path& root, const Path& folder);
  };
  const Case cases[] = {
      {"the next operation in the folder", [](const Path&, const Path& folder) { RemnantSweep::sweep_folder(folder); }},
      {"the next start", [](const Path& root, const Path&) { RemnantSweep::sweep_library(root); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FsScratchDir root;
    const Path folder = root / "Site";
    const Path staged = folder / (".Wall" + gone);
    fs_mkdir(folder);
    fs_mkdir(staged);
    fs_write_text(staged / (StagedDirectory::kMarkStem + gone), "");
    fs_write_text(staged / "image.jpg", "photo");
    LogCapture log;
    SysCalls sys = SysCalls::real();
    sys.unlink = [](const char*) { return errno = EACCES, -1; };
    {
      SysCalls::Scoped scoped(sys);
      RemnantSweep::sweep_folder(folder);
    }
    const std::string logged = sweep_log(log);
    EXPECT_EQ(count_of(logged, "left for the next sweep"), 1u) << logged;
    EXPECT_NE(logged.find("cannot remove " + staged.to_string()), std::string::npos) << logged;
    EXPECT_TRUE(fs_exists(staged));

    c.retry(root.path(), folder);
    EXPECT_FALSE(fs_exists(staged));
    EXPECT_EQ(sweep_log(log), logged) << "nothing more to log";
    EXPECT_EQ(fs_names(folder), std::vector<std::string>());
  }
}

// Within a scope each folder is listed once however many steps sweep it;
// without one, and in the next scope, every sweep lists it again.
TEST(RemnantSweep, AScopeListsEachFolderOnce) {
  FsScratchDir root;
  fs_mkdir(root / "A");
  fs_mkdir(root / "B");
  auto listed = std::make_shared<std::vector<std::string>>();
  SysCalls sys = SysCalls::real();
  auto real_opendir = sys.opendir;
  sys.opendir = [real_opendir, listed](const char* path) {
    listed->push_back(Path(path).get_last_part());
    return real_opendir(path);
  };
  SysCalls::Scoped scoped(sys);
  const auto three_steps = [&root] {
    for (const char* name : {"A", "B", "A"}) RemnantSweep::sweep_folder(root / name);
  };
  three_steps();
  EXPECT_EQ(*listed, (std::vector<std::string>{"A", "B", "A"}));
  for (int run = 0; run < 2; ++run) {
    listed->clear();
    RemnantSweep::Scope scope;
    {
      RemnantSweep::Scope nested;
      three_steps();
    }
    three_steps();
    EXPECT_EQ(*listed, (std::vector<std::string>{"A", "B"})) << "scope " << run;
  }
}

}  // namespace
