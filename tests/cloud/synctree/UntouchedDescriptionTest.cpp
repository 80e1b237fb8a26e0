// Telling the default description that the program writes for a folder
// nobody described from one that holds something of a user's.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/synctree/UntouchedDescription.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"

namespace UntouchedDescriptionTest {

// 2026-05-01 10:00:00 UTC.
constexpr int64_t kMadeUtc = 1777629600;

// A default as the program writes it, made at kMadeUtc on a clock offset
// seconds ahead of UTC: creation time in that local time, last modification
// written after seconds.
nlohmann::json default_made(int64_t offset, int64_t after) {
  const int64_t local = 10 * 3600 + offset;
  return {{"access-rights", {{"users", nlohmann::json::array()}}},
          {"creation-timestamp",
           {{"year", 2026}, {"month", 5}, {"day", 1}, {"hour", local / 3600}, {"minutes", local % 3600 / 60},
            {"seconds", local % 60}}},
          {"folder-name", "Trips"},
          {"id", "0f3c-id"},
          {"last-modification", kMadeUtc + after},
          {"version", 1}};
}

TEST(UntouchedDescription, OnlyAnUnchangedDefaultCounts) {
  struct Case {
    std::string name;
    int64_t offset, after;
    nlohmann::json patch;  // merged over the default; null members are removed
    std::string directory;
    bool want;
  };
  const Case cases[] = {
      {"made in UTC", 0, 0, nlohmann::json::object(), "Trips", true},
      {"written a second later", 0, 1, nlohmann::json::object(), "Trips", true},
      {"made at UTC+5:45", 5 * 3600 + 45 * 60, 0, nlohmann::json::object(), "Trips", true},
      {"made at UTC-8", -8 * 3600, 2, nlohmann::json::object(), "Trips", true},
      {"the server's root: no name to compare", 3600, 0, {{"folder-name", "Library of A"}}, "", true},
      {"a name not UTF-8, stored in its readable form", 0, 0, {{"folder-name", "Moved\xEF\xBF\xBD"}}, "Moved\xFF",
       true},
      {"a name not UTF-8 and another title", 0, 0, {{"folder-name", "Moved?"}}, "Moved\xFF", false},
      {"written again later", 0, 600, nlohmann::json::object(), "Trips", false},
      {"written again some seconds later", 3600, 5, nlohmann::json::object(), "Trips", false},
      {"a title of its own", 0, 0, {{"folder-name", "Summer trips"}}, "Trips", false},
      {"no creation time", 0, 0, {{"creation-timestamp", nullptr}}, "Trips", false},
      {"an access list", 0, 0, {{"access-rights", {{"users", {{{"id", "ann"}, {"may-read", true}}}}}}}, "Trips", false},
      {"the default access entry", 0, 0, {{"access-rights", nullptr}}, "Trips", false},
      {"a number", 0, 0, {{"numbering", {{"has-number", true}, {"number", 7}}}}, "Trips", false},
      {"content numbering", 0, 0, {{"numbering", {{"content-numbering-enabled", true}}}}, "Trips", false},
      {"notes", 0, 0, {{"user-notes", "north side"}}, "Trips", false},
      {"an icon colour", 0, 0, {{"icon-appearance", {{"color", 4282811125u}}}}, "Trips", false},
      {"key-value data", 0, 0, {{"key-value-data", {{{"key", "k"}, {"value", "v"}}}}}, "Trips", false},
      {"marked deleted", 0, 0, {{"deletion-timestamp", kMadeUtc}}, "Trips", false},
      {"a member of a newer version", 0, 0, {{"colour-scheme", "dark"}}, "Trips", false},
  };
  for (const Case& c : cases) {
    nlohmann::json text = default_made(c.offset, c.after);
    text.merge_patch(c.patch);
    IFDFile description;
    ASSERT_TRUE(IFDFile::parse(description, text.dump()).ok()) << c.name;
    EXPECT_EQ(UntouchedDescription::is_untouched(description, c.directory), c.want) << c.name;
  }
}

// The defaults the program writes itself, read back as the sync reads them:
// from the folder and from the stored file.
TEST(UntouchedDescription, TheProgramsOwnDefaultCountsUntilItIsChanged) {
  SyncLibrary library;
  VNResult<std::shared_ptr<ProjectFolder>> shown = ProjectFolder::open(library.root(), true);
  ASSERT_TRUE(shown.ok());
  const std::string root_name = library.root().get_last_part();
  ASSERT_EQ(shown.value()->get_ifd_state(), ProjectFolder::IFDState::InSync);
  EXPECT_TRUE(UntouchedDescription::is_untouched(*shown.value()->get_ifd_const(), root_name));
  VNResult<std::vector<uint8_t>> stored = read_file(shown.value()->get_ifd_path());
  ASSERT_TRUE(stored.ok());
  EXPECT_TRUE(UntouchedDescription::is_untouched(stored.value(), root_name));
  EXPECT_TRUE(UntouchedDescription::is_untouched(stored.value(), ""));
  EXPECT_FALSE(UntouchedDescription::is_untouched(std::vector<uint8_t>{'{', 'x'}, root_name));

  // A title given: not the default any more, whenever it was written.
  ASSERT_FALSE(shown.value()->set_title("Library of A"));
  EXPECT_FALSE(UntouchedDescription::is_untouched(*shown.value()->get_ifd_const(), root_name));
  // Made by the user under another name than its directory's.
  VNResult<std::shared_ptr<ProjectFolder>> made = ProjectFolder::create(library.root() / "Trips 2", "Trips");
  ASSERT_TRUE(made.ok());
  EXPECT_FALSE(UntouchedDescription::is_untouched(*made.value()->get_ifd_const(), "Trips 2"));

  // A directory whose name is not UTF-8: the stored title is its readable form.
  const std::string odd = "Moved\xFF";
  VNResult<std::shared_ptr<ProjectFolder>> pulled = ProjectFolder::create(library.root() / odd, odd);
  ASSERT_TRUE(pulled.ok());
  VNResult<std::vector<uint8_t>> odd_stored = read_file(pulled.value()->get_ifd_path());
  ASSERT_TRUE(odd_stored.ok());
  EXPECT_TRUE(UntouchedDescription::is_untouched(*pulled.value()->get_ifd_const(), odd));
  EXPECT_TRUE(UntouchedDescription::is_untouched(odd_stored.value(), odd));
}

}  // namespace UntouchedDescriptionTest
