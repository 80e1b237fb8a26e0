/*
 * Checks that a temporary directory exists from construction on, is open to its owner alone, and
 * vanishes with its contents on remove() or destruction.
 */
#include "base/files/TemporaryDirectory_Qt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include <QCoreApplication>

namespace {

bool exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

TEST(TemporaryDirectoryQt, CreatesPrivateDirectoryAndRemoveDeletesContents) {
  TemporaryDirectory_Qt dir;
  // Copied as a string because get_path() is empty after remove(), and the old path is still
  // needed to see that it is gone.
  const std::string path = dir.get_path().to_string();
  ASSERT_FALSE(path.empty());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits from st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(path.back(), '/');
  std::ofstream(path + "/inner.txt") << "x";
  ASSERT_TRUE(exists(path + "/inner.txt"));
  dir.remove();
  EXPECT_FALSE(exists(path));
  EXPECT_TRUE(dir.get_path().empty());
  dir.remove();  // a second removal is harmless
}

TEST(TemporaryDirectoryQt, DestructorDeletesAndEachObjectHasItsOwn) {
  std::string a, b;
  {
    TemporaryDirectory_Qt first;
    TemporaryDirectory_Qt second;
    a = first.get_path().to_string();
    b = second.get_path().to_string();
    EXPECT_NE(a, b);
    EXPECT_TRUE(exists(a));
  }
  EXPECT_FALSE(exists(a));
  EXPECT_FALSE(exists(b));
}

}  // namespace
