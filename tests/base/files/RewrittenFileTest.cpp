#include "base/files/RewrittenFile.h"

#include <errno.h>
#include <fcntl.h>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "base/files/SysCalls.h"
#include "support/FsScratch.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Each write goes over the last from the start; a shorter one leaves spaces,
// never a cut file. The file may hold something longer from before.
TEST(RewrittenFile, EachWriteStandsAtTheStartAndLeavesSpacesBehindAShorterOne) {
  struct Case {
    const char* label;
    std::optional<std::string> before;  // the file's content before the first write
    std::vector<std::string> writes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a new file", std::nullopt, {"[1]"}, "[1]"},
      {"longer each time", std::nullopt, {"[1]", "[1,2]", "[1,2,3]"}, "[1,2,3]"},
      {"shorter again", std::nullopt, {"[1,2,3]", "[3]"}, "[3]    "},
      {"shorter than what stood there", std::string("[1,2,3,4]"), {"[5]"}, "[5]      "},
      {"longer than what stood there", std::string("[1]"), {"[5,6]"}, "[5,6]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FsScratchDir dir;
    const Path path = dir / "list";
    if (c.before) fs_write_text(path, *c.before, 0600);
    RewrittenFile file(path);
    for (const std::string& text : c.writes) ASSERT_TRUE(file.write(bytes_of(text)).ok());
    // Read while the file is still open: the writes are there at once.
    EXPECT_EQ(fs_read_text(path), c.expected);
  }
}

ssize_t failing_with(int e) {
  errno = e;
  return -1;
}

// A failed write reports the file; the next one opens it again.
TEST(RewrittenFile, AFailureIsReportedAndTheNextWriteTriesAgain) {
  struct Case {
    const char* label;
    std::function<void(SysCalls&)> change;
    int error_number;
  };
  const std::vector<Case> cases = {
      {"cannot open",
       [](SysCalls& s) { s.open = [](const char*, int, mode_t) { return static_cast<int>(failing_with(EACCES)); }; },
       EACCES},
      {"disk full",
       [](SysCalls& s) { s.pwrite = [](int, const void*, size_t, off_t) { return failing_with(ENOSPC); }; }, ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FsScratchDir dir;
    const Path path = dir / "list";
    RewrittenFile file(path);
    SysCalls sys = SysCalls::real();
    c.change(sys);
    {
      SysCalls::Scoped scoped(sys);
      VNResult<void> written = file.write(bytes_of("[1]"));
      ASSERT_TRUE(written.get_error());
      EXPECT_EQ(fs_chain_kinds(written.get_error()), (std::vector<std::string>{"CannotWriteFile", "Errno"}));
      EXPECT_EQ(fs_chain_errno(written.get_error()), c.error_number);
    }
    ASSERT_TRUE(file.write(bytes_of("[2]")).ok());
    EXPECT_EQ(fs_read_text(path), "[2]");
  }
}

}  // namespace
