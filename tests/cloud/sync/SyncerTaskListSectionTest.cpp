// The "cloud-sync" value as an editor reads and writes it back: what did not
// read stays exactly as it was, behind the tasks that did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/support/TestRemoteStorageFactory.h"
#include "cloud/sync/SyncerTaskListSection.h"

namespace SyncerTaskListSectionTest {

using json = nlohmann::json;

// Spells out every member that to_json() writes, because tasks that were read and written again
// are compared with this literal. The order of the members does not matter to the comparison.
json task(const std::string& directory) {
  return {{"sync-module", "two-way"}, {"server-backend", "filesystem"}, {"enabled", true},
          {"server-options", {{"data-directory", directory}}},
          {"sync-options", {{"delete-local", false}, {"delete-remote", true}}}};
}

TEST(SyncerTaskListSection, WritesBackWhatItCouldNotRead) {
  TestRemoteStorageFactory factory;
  // An entry that does not read as a task: "enabled" is a number, and both option objects are
  // absent.
  const json damaged = {{"sync-module", "two-way"}, {"server-backend", "filesystem"}, {"enabled", 3}};
  struct Case {
    const char* name;
    json value;
    bool error;
    std::size_t read;      // tasks read
    bool writable;
    json written;          // write() of the tasks read with interval 5, plus one new task ("/new")
  };
  // In the row with five entries, reading stops at the damaged third, so only /a and /b count as
  // read although /d and /e are intact. Writing puts /new after /b and then the unread rest in its
  // old order, and keeps the interval 600 instead of taking 5. Where the value is not writable,
  // write() returns it unchanged and the new task is not added, even for the object that read one
  // task without an error.
  const Case cases[] = {
      {"nothing stored", nullptr, false, 0, true,
       {{"sync-tasks", json::array({task("/new")})}, {"auto-sync-interval-secs", 5}}},
      {"all read, other members kept", {{"sync-tasks", json::array({task("/a")})}, {"auto-sync-interval-secs", 9}, {"x", 1}},
       false, 1, true, {{"sync-tasks", json::array({task("/a"), task("/new")})}, {"auto-sync-interval-secs", 5}, {"x", 1}}},
      {"a damaged third of five",
       {{"sync-tasks", json::array({task("/a"), task("/b"), damaged, task("/d"), task("/e")})}, {"auto-sync-interval-secs", 600}},
       true, 2, true,
       {{"sync-tasks", json::array({task("/a"), task("/b"), task("/new"), damaged, task("/d"), task("/e")})},
        {"auto-sync-interval-secs", 600}}},
      {"a damaged interval", {{"sync-tasks", json::array({task("/a")})}, {"auto-sync-interval-secs", "often"}}, true, 1,
       true, {{"sync-tasks", json::array({task("/a"), task("/new")})}, {"auto-sync-interval-secs", "often"}}},
      {"no tasks", {{"sync-tasks", nullptr}}, false, 0, true,
       {{"sync-tasks", json::array({task("/new")})}, {"auto-sync-interval-secs", 5}}},
      {"a number", 17, true, 0, false, 17},
      {"tasks in an object", {{"sync-tasks", {{"k", task("/a")}}}}, false, 1, false, {{"sync-tasks", {{"k", task("/a")}}}}},
      {"tasks as a string", {{"sync-tasks", "x"}}, true, 0, false, {{"sync-tasks", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncerTaskListSection section;
    const VNResult<void> read = section.read(c.value);
    // An error does not empty the list: the tasks read before the damage are still there and are
    // counted next.
    EXPECT_EQ(read.get_error() != nullptr, c.error);
    EXPECT_EQ(section.list.tasks.size(), c.read);
    EXPECT_EQ(section.is_writable(), c.writable);
    std::vector<json> tasks;
    for (const SyncerTask& t : section.list.tasks) tasks.push_back(t.to_json());
    tasks.push_back(task("/new"));
    // Passes what an editor would: the tasks it could read, plus one new one.
    EXPECT_EQ(section.write(tasks, 5), c.written);
    if (c.writable) EXPECT_EQ(section.read_elements().size(), c.read);
  }
}

}  // namespace SyncerTaskListSectionTest
