// Two libraries, each a sync_device process of its own as on two computers,
// synced through one server (the Scenario fixture): a plain folder behind the
// file-system backend, and a folder of the test's own on the Apache of
// scripts/services.sh. Each scenario ends with
// tests/cloud/support/check_sync_trees.py over both libraries and the
// server's tree on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/files/StoredTextCodec.h"
#include "cloud/e2e/Scenario.h"
#include "cloud/support/WebDAVFaultProxy.h"
#include "cloud/support/WebDAVTestServer.h"
#include "support/FsScratch.h"
#include "support/SourceTree.h"

namespace TwoWayScenariosTest {

namespace fs = std::filesystem;

using namespace SyncScenarios;

// Makes dir a folder of mode 0311, which the device may not list; the
// environment that tells a device running as root, whom permissions do not
// bind, the same (see UnlistableFolders.h).
std::vector<std::string> make_unlistable(const Path& dir, Backend backend) {
  fs::permissions(dir.to_string(), fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec |
                                       fs::perms::others_exec);
  std::vector<std::string> env;
  struct stat st {};
  if (backend == Backend::filesystem && geteuid() == 0 && stat(dir.to_string().c_str(), &st) == 0)
    env.push_back("VINDRAL_SYNC_UNLISTABLE=" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
  return env;
}

// Lists dir again (mode 0755).
void make_listable(const Path& dir) {
  fs::permissions(dir.to_string(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
}

// The directories below root that its library does not list: neither a
// bundle (an annotation file) nor a folder (a description); hidden names
// are passed over, as the library's listing passes over them.
std::vector<std::string> unlisted_directories(const Path& root) {
  std::vector<std::string> out;
  std::error_code failed;
  for (auto it = fs::recursive_directory_iterator(root.to_string(), failed); !failed && it != fs::end(it);
       it.increment(failed)) {
    if (!it->is_directory()) continue;
    const std::string name = it->path().filename().string();
    bool bundle = false, folder = false;
    if (name.rfind('.', 0) != 0) {
      for (const auto& file : fs::directory_iterator(it->path())) {
        const std::string ending = file.path().extension().string();
        bundle |= file.is_regular_file() && ending == ".vnm";
        folder |= file.is_regular_file() && ending == ".ifd";
      }
      if (!bundle && !folder) out.push_back(fs::relative(it->path(), root.to_string()).string());
    }
    if (!folder) it.disable_recursion_pending();
  }
  return out;
}

// Gives path, and everything below it, to the owner of the folder owner:
// what the test made on the server's disk is then the server's own, as
// another system's change made there is.
void hand_over(const Path& path, const Path& owner) {
  struct stat of_owner {};
  ASSERT_EQ(::stat(owner.to_string().c_str(), &of_owner), 0) << owner.to_string();
  ASSERT_EQ(::lchown(path.to_string().c_str(), of_owner.st_uid, of_owner.st_gid), 0) << path.to_string();
  if (!fs::is_directory(path.to_string())) return;
  for (const auto& entry : fs::recursive_directory_iterator(path.to_string()))
    ASSERT_EQ(::lchown(entry.path().c_str(), of_owner.st_uid, of_owner.st_gid), 0) << entry.path();
}

TEST_P(Scenario, TwoLibrariesThroughOneServerEndEqual) {
  const nlohmann::json first = start_two_libraries();
  ASSERT_EQ(check(first), "ok\n");

  // A edits one bundle and deletes another; B adds one and renames a folder.
  const std::string south = id_titled(first, "South");
  EXPECT_EQ(edit(a, {"title", "Site/North", "North, edited"}), "");
  EXPECT_EQ(edit(a, {"delete", "Site/South"}), "");
  add(b, "Site", "East");
  EXPECT_EQ(edit(b, {"rename", "Other", "Elsewhere"}), "");
  nlohmann::json expected = snapshot(a.library);
  for (const auto& e : snapshot(b.library))
    if (e["title"] == "East") expected.push_back(e);

  expect_synced(a);
  expect_synced(b);
  expect_synced(a);
  EXPECT_EQ(check(expected, {south}), "ok\n");
  EXPECT_TRUE(fs::exists((server_tree / "Elsewhere").to_string()));
  EXPECT_FALSE(fs::exists((server_tree / "Other").to_string()));
}

// B's first run after A's makes the conflict copy; its second run must push
// it, although the copy's change falls within the times the first one saved.
TEST_P(Scenario, AConflictKeepsBothVersions) {
  const nlohmann::json first = start_two_libraries();
  EXPECT_EQ(edit(a, {"title", "Site/North", "North by A"}), "");
  EXPECT_EQ(edit(b, {"title", "Site/North", "North, edited by B"}), "");
  expect_synced(a);
  expect_synced(b);  // makes the conflict copy
  expect_synced(b);  // pushes it
  expect_synced(a);
  // Both versions everywhere: the newer under the bundle's id (the server's
  // when both edits fell in one second), the other as a copy of its own.
  const nlohmann::json now = snapshot(a.library);
  const auto titles_of = [](const nlohmann::json& manifest) {
    std::set<std::string> out;
    for (const auto& e : manifest) out.insert(e["title"].get<std::string>());
    return out;
  };
  const std::set<std::string> titles = titles_of(now);
  EXPECT_EQ(titles_of(snapshot(b.library)), titles);
  const std::set<std::string> a_won{"North by A", "North, edited by B-conflict copy", "South", "Hut"};
  const std::set<std::string> b_won{"North, edited by B", "North by A-conflict copy", "South", "Hut"};
  EXPECT_TRUE(titles == a_won || titles == b_won) << now.dump();
  EXPECT_EQ(id_titled(now, *titles.begin() == "Hut" && titles.count("North by A") ? "North by A"
                                                                                    : "North, edited by B"),
            id_titled(first, "North"));
  EXPECT_EQ(check(now), "ok\n");
}

TEST_P(Scenario, ARootDescriptionReachesALibraryWithoutOneThatSyncsAfter) { expect_the_root_description_kept(true); }

TEST_P(Scenario, ARootDescriptionReachesALibraryWithoutOneThatSyncedBefore) {
  expect_the_root_description_kept(false);
}

// The start-up writes a default description for the root of a library that
// has none, and a folder made in the library gets one as well: such a
// default counts as none, however new it is, at the root and below.
TEST_P(Scenario, ARootDescriptionReplacesTheDefaultOfAStartedLibraryThatSyncsAfter) {
  expect_the_root_description_kept(true, true);
}

TEST_P(Scenario, ARootDescriptionReplacesTheDefaultOfAStartedLibraryThatSyncedBefore) {
  expect_the_root_description_kept(false, true);
}

// Two roots described apart: all end with the newer description (the
// server's within one second), and the library that met both keeps the
// other one as a copy beside it.
TEST_P(Scenario, TwoRootDescriptionsEndAsOneAndACopy) {
  EXPECT_EQ(edit(a, {"describe", ".", "Library of A"}), "");
  EXPECT_EQ(edit(b, {"describe", ".", "Library of B"}), "");
  add(a, "Site", "North");
  add(b, "Other", "Hut");
  expect_synced(a);
  expect_synced(b);
  expect_synced(a);
  const nlohmann::json kept = root_descriptions(a.library);
  ASSERT_EQ(kept.size(), 1u) << kept.dump();
  EXPECT_EQ(root_descriptions(server_tree), kept);
  const nlohmann::json in_b = root_descriptions(b.library);
  ASSERT_EQ(in_b.size(), 2u) << in_b.dump();
  EXPECT_EQ(in_b["project.ifd"], kept["project.ifd"]);
  std::set<std::string> titles;
  for (const auto& item : in_b.items()) titles.insert(item.value()["folder-name"].get<std::string>());
  EXPECT_EQ(titles, (std::set<std::string>{"Library of A", "Library of B"}));
  // The copy is the library's own: a later run neither sends nor repeats it.
  expect_synced(b);
  EXPECT_EQ(root_descriptions(b.library), in_b);
  EXPECT_EQ(root_descriptions(server_tree), kept);
  nlohmann::json all = snapshot(a.library);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(check(all), "ok\n");
}

TEST_P(Scenario, AFolderDeletedInBLandsInTheDeletedEntriesOfA) {
  const nlohmann::json first = start_two_libraries();
  const std::string hut = id_titled(first, "Hut");
  nlohmann::json rest = nlohmann::json::array();
  for (const auto& e : first)
    if (e["id"] != hut) rest.push_back(e);
  EXPECT_EQ(edit(b, {"delete", "Other"}), "");
  expect_synced(b);
  expect_synced(a);
  // Gone from B and the server, kept among A's deleted entries.
  EXPECT_EQ(check(rest, {hut}), "ok\n");
  EXPECT_EQ(check(rest, {}, {hut}, false, false), "ok\n");

  // Restored in A, it comes back everywhere.
  EXPECT_EQ(edit(a, {"restore", "Other"}), "");
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(check(first), "ok\n");
}

// Each entry of d's library by path: "live", "marked" (a deletion mark of
// its own) or "deleted" (under a marked folder).
std::map<std::string, std::string> entries_of(const Scenario& s, const Device& d) {
  DeviceProcess process(s.device_args(d, {"list"}));
  const std::vector<std::string>& lines = process.finish();
  const nlohmann::json listing = lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.back(), nullptr, false);
  std::map<std::string, std::string> out;
  for (const auto& e : listing.is_array() ? listing : nlohmann::json::array())
    out[e["path"].get<std::string>()] =
        e.value("marked", false) ? "marked" : e.value("deleted", false) ? "deleted" : "live";
  return out;
}

// "d/d/…/d", 256 folders: as deep as the sync follows.
std::string chain_256_deep() {
  std::string chain = "d";
  for (int i = 1; i < 256; ++i) chain += "/d";
  return chain;
}

// Each device's run in turn goes through and keeps path live in its
// library; the devices in named (all when empty) name why in said, once.
void expect_runs_keep(Scenario& s, const std::vector<const Device*>& devices, const std::string& path,
                      const std::string& said, const std::vector<const Device*>& named = {}) {
  for (const Device* d : devices) {
    const RunOutcome r = s.sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    if (named.empty() || std::count(named.begin(), named.end(), d))
      EXPECT_EQ(lines_with(r, said), 1) << d->name << ": " << describe(r);
    const std::map<std::string, std::string> entries = entries_of(s, *d);
    EXPECT_EQ(entries.count(path) ? entries.at(path) : "absent", "live") << d->name;
  }
}

// Every entry each device lists is live, and its library holds one bundle
// of each title.
void expect_all_live_each_title_once(Scenario& s, const std::vector<const Device*>& devices,
                                     const std::vector<std::string>& titles) {
  for (const Device* d : devices) {
    for (const auto& [path, state] : entries_of(s, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
    const nlohmann::json bundles = s.snapshot(d->library);
    for (const std::string& title : titles)
      EXPECT_EQ(std::count_if(bundles.begin(), bundles.end(), [&](const nlohmann::json& e) { return e["title"] == title; }),
                1) << d->name << " " << title;
  }
}

// B deletes a folder, A then adds a photo in a new folder inside it: the
// photo reaches B in the one folder of that name, and what B deleted stays
// among B's deleted entries, from where it comes back to every device.
TEST_P(Scenario, APhotoAddedInAFolderAnotherDeviceDeletedReachesItInThatFolder) {
  const nlohmann::json first = start_two_libraries();
  EXPECT_EQ(edit(b, {"trash", "Site"}), "");
  const std::string east = add(a, "Site/Inner", "East");
  ASSERT_EQ(east, "Site/Inner/East");
  const nlohmann::json all = snapshot(a.library);
  expect_synced(a);
  expect_synced(b);
  const std::map<std::string, std::string> in_b{{"Other", "live"},         {"Other/Hut", "live"},
                                                {"Site", "live"},          {"Site/Inner", "live"},
                                                {"Site/Inner/East", "live"}, {"Site/North", "marked"},
                                                {"Site/South", "marked"}};
  EXPECT_EQ(entries_of(*this, b), in_b);
  expect_synced(a);
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& e : all)
    if (e["title"] != "North" && e["title"] != "South") kept.push_back(e);
  const std::vector<std::string> deleted{id_titled(first, "North"), id_titled(first, "South")};
  EXPECT_EQ(check(kept, {}, deleted, true, false), "ok\n");
  EXPECT_EQ(check(kept), "ok\n");

  EXPECT_EQ(edit(b, {"restore", "Site/North"}), "");
  expect_synced(b);
  expect_synced(a);
  for (const auto& e : first)
    if (e["title"] == "North") kept.push_back(e);
  EXPECT_EQ(check(kept, {}, {deleted[1]}, true, false), "ok\n");
  EXPECT_EQ(check(kept), "ok\n");
}

// A bundle 256 folders deep, synced by both devices; another system makes a
// folder beside it on the server, and B's user one in B's library, each
// deeper than the sync follows. A deletes the top folder: its run takes it
// off the server whole, B's run into B's deleted entries whole, and neither
// names the folder too deep that went with it as not synced.
TEST_P(Scenario, AFolderDeletedWholeTakesAlongWhatLiesTooDeepInIt) {
  const std::string deepest = chain_256_deep();
  const std::string deep = add(a, deepest, "Deep");
  ASSERT_FALSE(deep.empty());
  expect_synced(a);
  expect_synced(b);
  ASSERT_TRUE(fs::is_regular_file((b.library / deep / "image.jpg").to_string()));
  ASSERT_TRUE(fs::create_directory((server_tree / deepest / "x").to_string()));
  hand_over(server_tree / deepest / "x", server_tree);
  fs::remove((server_tree / "server-dir.cache").to_string());
  ASSERT_TRUE(fs::create_directory((b.library / deepest / "x").to_string()));
  EXPECT_EQ(edit(b, {"describe", deepest + "/x", "Too deep"}), "");
  EXPECT_EQ(edit(a, {"delete", "d"}), "");
  const std::string said = "which lies more than 256 folders deep; the folder is not synced.";
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_TRUE(r.ok()) << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, said), 0) << d->name << ": " << describe(r);
  }
  EXPECT_FALSE(fs::exists((server_tree / "d").to_string()));
  const std::map<std::string, std::string> in_b = entries_of(*this, b);
  EXPECT_EQ(in_b.count("d") ? in_b.at("d") : "absent", "marked");
  EXPECT_EQ(in_b.count(deep) ? in_b.at(deep) : "absent", "deleted");
  EXPECT_TRUE(fs::is_directory((b.library / deepest / "x").to_string()));
  for (const Device* d : {&a, &b}) expect_synced(*d);
}

// B's user makes a folder deeper than the sync follows in B's library.
// Another system moves the chain below the top folder up to a top folder
// of its own and removes the top: B follows the move, which brings its
// folder within reach, deletes the top and pushes the folder; no run waits
// for the folder it could not list.
TEST_P(Scenario, AFolderMovedOutOfADeletedOneTakesAlongWhatLayTooDeepInIt) {
  const std::string deepest = chain_256_deep();
  ASSERT_FALSE(add(a, deepest, "Deep").empty());
  expect_synced(a);
  expect_synced(b);
  ASSERT_TRUE(fs::create_directory((b.library / deepest / "x").to_string()));
  EXPECT_EQ(edit(b, {"describe", deepest + "/x", "Too deep"}), "");
  const std::string said = "which lies more than 256 folders deep; the folder is not synced.";
  const RunOutcome named = sync(b);
  EXPECT_EQ(lines_with(named, said), 1) << describe(named);
  fs::rename((server_tree / "d" / "d").to_string(), (server_tree / "Moved").to_string());
  fs::remove_all((server_tree / "d").to_string());
  fs::remove((server_tree / "server-dir.cache").to_string());
  const std::string moved = "Moved" + deepest.substr(3);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1) + " of B");
    const RunOutcome r = sync(b);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, "is kept until the photo can be moved there"), 0) << describe(r);
  }
  EXPECT_TRUE(fs::is_regular_file((b.library / moved / "x" / "project.ifd").to_string()));
  EXPECT_TRUE(fs::is_regular_file((server_tree / moved / "x" / "project.ifd").to_string()));
  EXPECT_EQ(entries_of(*this, b).count("d") ? entries_of(*this, b).at("d") : "absent", "marked");
  for (const Device* d : {&a, &b}) expect_synced(*d);
}

TEST_P(Scenario, AFolderDeletedInBStaysInAWithoutDeleteLocal) {
  const nlohmann::json first = start_two_libraries();
  const std::string hut = id_titled(first, "Hut");
  const Path keep = scratch / "keep-task.json";
  write_task(keep, nlohmann::json::parse(std::ifstream(task.to_string()))["server-options"].dump(),
             GetParam() == Backend::filesystem ? "filesystem" : "WebDAV", false);
  EXPECT_EQ(edit(b, {"delete", "Other"}), "");
  expect_synced(b);
  const RunOutcome kept = sync(a, keep);
  EXPECT_TRUE(kept.ok()) << describe(kept);
  EXPECT_EQ(check(first, {}, {}, false, false), "ok\n");  // A as it was, Hut not deleted
}

TEST_P(Scenario, AForeignLockBlocksUntilItIsStale) {
  const nlohmann::json first = start_two_libraries();
  add(a, "Site", "West");
  foreign_lock(60);
  const std::vector<std::string> before = server_listing();
  const RunOutcome blocked = sync(a);
  EXPECT_EQ(blocked.result.rfind("error Server blocked by another client", 0), 0u) << describe(blocked);
  EXPECT_EQ(server_listing(), before);

  for (const std::string& entry : before)
    if (entry.rfind("lock-", 0) == 0) fs::remove((server_tree / entry.substr(0, entry.find('='))).to_string());
  foreign_lock(3600);
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

// The lock times of one device's calls, for each run that went on past the
// lock: from its first call after the lock check (the lock upload and the
// listing that checks it do not count: the other device may still be
// deleting its own lock meanwhile) to its lock delete.
std::vector<std::pair<long long, long long>> lock_spans(const std::vector<std::string>& lines) {
  std::vector<std::pair<long long, long long>> spans;
  long long start = -1;
  long long held_from = -1;
  bool passed = false;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string word, kind, path;
    int n = 0;
    long long t = 0;
    if (!(in >> word >> n >> kind) || word != "call") continue;
    std::string rest;
    std::getline(in, rest);
    const size_t space = rest.find_last_of(' ');
    path = rest.substr(1, space == std::string::npos ? 0 : space - 1);
    t = std::atoll(rest.c_str() + space + 1);
    const bool lock = path.rfind("lock-", 0) == 0;
    if (kind == "upload" && lock) {
      start = t;
      passed = false;
    } else if (kind == "rm" && lock && start >= 0) {
      if (passed) spans.emplace_back(held_from, t);
      start = -1;
    } else if (start >= 0 && !passed && !(kind == "list" && path.empty())) {
      passed = true;
      held_from = t;
    }
  }
  return spans;
}

TEST_P(Scenario, TwoDevicesAtOnceNeverBothPassTheLock) {
  start_two_libraries();
  for (int round = 0; round < 2; ++round) {
    add(a, "Site", "A" + std::to_string(round));
    add(b, "Other", "B" + std::to_string(round));
    DeviceProcess one(device_args(a, {"sync", task.to_string()}));
    DeviceProcess two(device_args(b, {"sync", task.to_string()}));
    const auto first = lock_spans(one.finish());
    const auto second = lock_spans(two.finish());
    for (const auto& x : first)
      for (const auto& y : second)
        EXPECT_TRUE(x.second < y.first || y.second < x.first)
            << "round " << round << ": A held the lock " << x.first << "-" << x.second << ", B " << y.first << "-"
            << y.second;
  }
  expect_synced(a);
  expect_synced(b);
  expect_synced(a);
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

struct FaultCase {
  const char* name;
  const char* kind;    // the fault proxy's kind
  const char* method;  // and the request it hits
  const char* path;    // its pattern below the test's folder
  int status;
  const char* call;       // the file-system runs: the failing call's kind
  const char* call_path;  // and a part of its path
};

class ScenarioFaults : public Scenario {};

TEST_P(ScenarioFaults, EndInAnErrorAndTheNextRunFinishes) {
  const FaultCase cases[] = {
      {"dropped_before", "drop_before", "PUT", "*/image.jpg", 0, "upload", "/image.jpg"},
      {"dropped_after", "drop_after", "PUT", "*/annotation.vnm", 0, "upload", "/annotation.vnm"},
      {"internal_error", "status", "MKCOL", "*incomplete.upload-*", 500, "mkdir", "incomplete.upload-"},
      {"unavailable", "status", "MOVE", "*incomplete.upload-*", 503, "mvdir", "incomplete.upload-"},
      {"cut_short", "truncate", "GET", "Other/*/image.jpg", 0, "download", "/image.jpg"},
  };
  std::unique_ptr<WebDAVFaultProxy> proxy;
  Path through = task;
  if (GetParam() == Backend::webdav) {
    proxy = std::make_unique<WebDAVFaultProxy>();
    ASSERT_GT(proxy->port(), 0);
    through = proxy_task(*proxy);
  }
  start_two_libraries();
  int round = 0;
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    add(a, "Site", std::string("A ") + c.name);
    add(b, "Other", std::string("B ") + c.name);
    // B's edit reaches the server, so that A has something to download.
    expect_synced(b);
    RunOutcome faulty;
    if (proxy) {
      WebDAVFaultProxy::Fault f;
      f.kind = c.kind;
      f.method = c.method;
      f.path = "/dav/" + folder + "/" + c.path;
      // Every match while it is set: libcurl sends a request again once when a
      // reused connection drops before any answer.
      f.count = 0;
      f.status = c.status;
      proxy->add_fault(f);
      faulty = sync(a, through);
      proxy->clear_faults();
      EXPECT_FALSE(proxy->requests("*", "*").empty());
    } else {
      faulty = sync(a, task, c.call, 1, c.call_path);
    }
    EXPECT_FALSE(faulty.ok()) << describe(faulty);
    const RunOutcome after = sync(a, through);
    EXPECT_TRUE(after.ok()) << describe(after);
    ++round;
  }
  expect_synced(b);
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

TEST_P(Scenario, KillsAtRandomCallsLoseNothing) {
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::printf("kill rounds: seed %u\n", seed);
  RecordProperty("seed", std::to_string(seed));
  std::mt19937 random(seed);
  start_two_libraries();
  for (int round = 0; round < 4; ++round) {
    const Device& d = round % 2 ? b : a;
    if (round % 3 == 0) add(d, round % 2 ? "Other" : "Site", "K" + std::to_string(round));
    DeviceProcess process(device_args(d, {"sync", task.to_string()}));
    const int at = std::uniform_int_distribution<int>(1, 25)(random);
    const int delay_ms = std::uniform_int_distribution<int>(0, 50)(random);
    for (std::string line; process.next_line(&line);) {
      if (line.rfind("call " + std::to_string(at) + " ", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        process.signal(SIGKILL);
        break;
      }
    }
    process.finish();
  }
  // The device killed last runs first: it removes the lock it left, which
  // the other would take for a fresh foreign one; it may still find the
  // other's left lock and end blocked. From then on every run finishes.
  const Device* order[] = {&b, &a, &b, &a};
  for (int i = 0; i < 4; ++i) {
    const RunOutcome r = sync(*order[i]);
    if (i > 0) {
      EXPECT_TRUE(r.ok()) << order[i]->name << " (seed " << seed << "): " << describe(r);
    }
  }
  EXPECT_EQ(check(snapshot(a.library)), "ok\n") << "seed " << seed;
}

// Scenarios on the Apache alone: the file-system backend's listing hides
// names of our temporaries' form, and a deep tree goes through the same
// scans on either backend.
class Apache : public Scenario {};

// Whether one of d's bundles is titled title.
bool holds_title(Scenario& s, const Device& d, const std::string& title) {
  const nlohmann::json bundles = s.snapshot(d.library);
  return std::any_of(bundles.begin(), bundles.end(), [&](const nlohmann::json& e) { return e["title"] == title; });
}

// The server's cache and time files removed, as another client leaves them.
void remove_server_cache(const Path& server_tree) {
  fs::remove((server_tree / "server-dir.cache").to_string());
  fs::remove((server_tree / "server-dir.time").to_string());
}

// A run that could not save the server cache is no complete run: the next
// one goes through in full and leaves the cache, and the other device
// gets everything.
TEST_P(Scenario, ARunWhoseCacheWasNotSavedLeavesTheNextToGoThroughInFull) {
  add(a, "Site", "North");
  const RunOutcome failed = sync(a, task, "upload", 1, "server-dir.cache");
  EXPECT_EQ(failed.result.rfind("error ", 0), 0u) << describe(failed);
  EXPECT_FALSE(fs::exists((server_tree / "server-dir.cache").to_string()));
  // Nothing changed since: still no "ok" after a single call.
  const RunOutcome next = sync(a);
  EXPECT_TRUE(next.ok()) << describe(next);
  EXPECT_GT(calls_of(next, "list", ""), 0) << describe(next);
  EXPECT_TRUE(fs::exists((server_tree / "server-dir.cache").to_string()));
  expect_synced(b);
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

// Another system names a folder in the server's root as our temporaries
// are named: every run names that folder, and none says ok; the rest of the
// root syncs meanwhile, and once the name is gone the folder syncs again.
TEST_P(Apache, ATemporaryNameInTheServerRootIsReportedAtEveryRunAndBlocksNothingElse) {
  add(a, "Site", "North");
  add(a, "Other", "Inner");
  expect_synced(a);
  fs::rename((server_tree / "Other").to_string(), (server_tree / ".f.tmp-99999-1").to_string());
  remove_server_cache(server_tree);
  add(a, "Site", "Newer");
  const std::string said = "The name '.f.tmp-99999-1' is reserved for the cloud sync; rename the entry to sync it.";
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_FALSE(r.ok()) << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << describe(r);
    EXPECT_EQ(lines_with(r, "Cannot save the server directory cache"), 0) << describe(r);
  }
  EXPECT_TRUE(fs::is_directory((server_tree / ".f.tmp-99999-1").to_string()));
  const nlohmann::json on_server = snapshot(server_tree);
  EXPECT_NE(std::find_if(on_server.begin(), on_server.end(), [](const nlohmann::json& e) { return e["title"] == "Newer"; }),
            on_server.end());
  fs::rename((server_tree / ".f.tmp-99999-1").to_string(), (server_tree / "Other").to_string());
  remove_server_cache(server_tree);
  expect_synced(a);
  EXPECT_EQ(check(snapshot(a.library), {}, {}, false), "ok\n");
}

// A name the sync keeps for itself below the root stays out by itself: its
// folder and the rest sync both ways, and the cache keeps everything else,
// and a later run from it lists only the folder that holds that entry.
TEST_P(Apache, ATemporaryNameBelowTheRootStaysOutAndTheCacheKeepsTheRest) {
  start_two_libraries();
  fs::create_directory((server_tree / "Other" / ".x.tmp-1-2").to_string());
  remove_server_cache(server_tree);
  add(a, "Other", "Newer");
  const std::string said = "The name '.x.tmp-1-2' is reserved for the cloud sync; rename the entry to sync it.";
  const RunOutcome pushed = sync(a);
  EXPECT_FALSE(pushed.ok()) << describe(pushed);
  EXPECT_EQ(lines_with(pushed, said), 1) << describe(pushed);
  const RunOutcome pulled = sync(b);
  EXPECT_FALSE(pulled.ok()) << describe(pulled);
  EXPECT_EQ(lines_with(pulled, said), 1) << describe(pulled);
  EXPECT_TRUE(holds_title(*this, b, "Newer"));
  const RunOutcome again = sync(a);
  EXPECT_FALSE(again.ok()) << describe(again);
  // (The root is listed for the lock files.)
  EXPECT_GT(calls_of(again, "list", "Other"), 0) << describe(again);
  EXPECT_EQ(calls_of(again, "list", "Other/.x.tmp-1-2"), 0) << describe(again);
  EXPECT_EQ(calls_of(again, "list", "Site"), 0) << describe(again);
  EXPECT_EQ(calls_of(again, "list", "Site/North"), 0) << describe(again);
  EXPECT_TRUE(fs::is_directory((server_tree / "Other" / ".x.tmp-1-2").to_string()));
  // Both libraries and the server hold the same bundles.
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

// The library's deletion mark counts only for a bundle whose annotation
// cannot be read. One beside a readable annotation (a backup copied back,
// another tool) deletes nothing: the purge keeps the bundle, and no sync
// deletes it on the server or moves it into the other device's deleted
// entries.
TEST_P(Scenario, ADeletionMarkBesideAReadableAnnotationDeletesNothing) {
  add(a, "Site", "One");
  const std::string two = add(a, "Site", "Two");
  ASSERT_FALSE(two.empty());
  const nlohmann::json manifest = snapshot(a.library);
  expect_synced(a);
  expect_synced(b);
  std::ofstream((a.library / two / ".vindral-deleted").to_string()) << "1";
  expect_synced(a);
  EXPECT_EQ(edit(a, {"purge"}), "");
  EXPECT_TRUE(fs::is_regular_file((a.library / two / "annotation.vnm").to_string()));
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(check(manifest), "ok\n");
}

// Another client makes a server annotation name the deletion mark as the
// file of a note, and puts a mark holding 1 (1970) beside it. The name is
// refused as unusable at every run of either device: neither pulls the
// mark, and nothing is deleted on either device or on the server, purges
// included.
TEST_P(Apache, AServerAnnotationNamingTheDeletionMarkDeletesNothing) {
  add(a, "Site", "One");
  const std::string north = add(a, "Site", "North");
  ASSERT_FALSE(north.empty());
  const nlohmann::json manifest = snapshot(a.library);
  expect_synced(a);
  expect_synced(b);
  const Path on_server = server_tree / north;
  {
    std::ifstream in((on_server / "annotation.vnm").to_string(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(stored.begin(), stored.end()));
    ASSERT_TRUE(text.ok());
    nlohmann::json document = nlohmann::json::parse(text.value());
    document["elements"] = nlohmann::json::array(
        {{{"class", "textbox"},
          {"id", 1},
          {"center", {{"x", 0.0}, {"y", 0.0}}},
          {"width", 200.0},
          {"text", "Note"},
          {"arrows", nlohmann::json::array()},
          {"audio-recording", {{"recording-filename", ".vindral-deleted"}, {"recording-duration-msecs", 1000}}}}});
    document["last-modification"] = document["last-modification"].get<int64_t>() + 10;
    std::ofstream((on_server / "annotation.vnm").to_string(), std::ios::binary) << " " << document.dump();
  }
  std::ofstream((on_server / ".vindral-deleted").to_string()) << "1";
  fs::remove((server_tree / "server-dir.cache").to_string());
  fs::remove((server_tree / "server-dir.time").to_string());
  const nlohmann::json on_server_before = snapshot(server_tree);
  for (const Device* d : {&b, &a, &b, &a}) {
    const RunOutcome r = sync(*d);
    EXPECT_FALSE(r.ok()) << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, "/.vindral-deleted'; the folder is not synced."), 1) << d->name << ": " << describe(r);
    EXPECT_EQ(edit(*d, {"purge"}), "");
  }
  for (const Device* d : {&a, &b})
    EXPECT_FALSE(fs::exists((d->library / north / ".vindral-deleted").to_string())) << d->name;
  EXPECT_EQ(check(manifest, {}, {}, true, false), "ok\n");
  EXPECT_EQ(snapshot(server_tree), on_server_before);
}

// A bundle whose name is not UTF-8 (made by the import, then renamed on
// disk) syncs like any other, to the server and to a second device; and one
// so renamed on the server reaches a fresh device.
TEST_P(Scenario, ABundleNamedWithBytesThatAreNotUtf8SyncsLikeAnyOther) {
  const std::string bad = "bad\xff\xfeutf8";
  const std::string made = add(a, "Project", "Photo");
  ASSERT_FALSE(made.empty());
  fs::rename((a.library / made).to_string(), (a.library / "Project" / bad).to_string());
  expect_synced(a);
  expect_synced(a);
  EXPECT_TRUE(fs::is_regular_file((server_tree / "Project" / bad / "image.jpg").to_string()));
  expect_synced(b);
  expect_synced(b);
  EXPECT_TRUE(fs::is_regular_file((b.library / "Project" / bad / "image.jpg").to_string()));

  add(a, "Site", "North");
  expect_synced(a);
  fs::rename((server_tree / "Site" / "North").to_string(), (server_tree / "Site" / "bad\xff\xfe").to_string());
  fs::remove((server_tree / "server-dir.cache").to_string());
  fs::remove((server_tree / "server-dir.time").to_string());
  const Device fresh{"C", scratch / "homeC", scratch / "libC"};
  expect_synced(fresh);
  EXPECT_TRUE(fs::is_regular_file((fresh.library / "Site" / "bad\xff\xfe" / "image.jpg").to_string()));
  expect_synced(fresh);
}

// A folder renamed in the library and synced, then a bundle moved out of it
// into a new folder of the folder's old name: the bundle stays in the library
// and reaches the server there, also when another system had renamed its
// server directory to a name that is not UTF-8 (which the library takes
// with the folder's sync). The records of the old places must not pair the
// moved bundle with its server directory, which moved away with the folder,
// and delete it.
TEST_P(Scenario, ABundleMovedIntoAFolderOfItsFoldersOldNameIsKept) {
  for (const bool foreign_name : {false, true}) {
    // Apache's tree would take the name, but the sync refuses it there.
    if (foreign_name && GetParam() != Backend::filesystem) continue;
    SCOPED_TRACE(foreign_name ? "server directory renamed" : "plain");
    for (const Path& tree : {server_tree, a.library, b.library, a.home, b.home})
      if (fs::is_directory(tree.to_string()))
        for (const auto& e : fs::directory_iterator(tree.to_string())) fs::remove_all(e.path());
    const nlohmann::json manifest = start_two_libraries();
    if (foreign_name) {
      fs::rename((server_tree / "Site" / "North").to_string(), (server_tree / "Site" / "North\xff\xfe").to_string());
      fs::remove((server_tree / "server-dir.cache").to_string());
      fs::remove((server_tree / "server-dir.time").to_string());
    }
    const std::string north = foreign_name ? "North\xff\xfe" : "North";
    EXPECT_EQ(edit(a, {"rename", "Site", "F2"}), "");
    expect_synced(a);
    ASSERT_TRUE(fs::is_regular_file((a.library / "F2" / north / "annotation.vnm").to_string()));
    EXPECT_EQ(edit(a, {"move", "F2/" + north, "Site"}), "");
    expect_synced(a);
    expect_synced(b);
    expect_synced(a);
    EXPECT_EQ(check(manifest), "ok\n");
    for (const Path& tree : {a.library, b.library, server_tree})
      EXPECT_TRUE(fs::is_regular_file((tree / "Site" / north / "annotation.vnm").to_string())) << tree.to_string();
  }
}

// What one device can push, every device can scan: a bundle 256 folders
// deep reaches a second device, and both go on syncing.
TEST_P(Apache, ABundle256FoldersDeepReachesEveryDeviceAndTheTreeSyncsOn) {
  const std::string deepest = chain_256_deep();
  add(a, deepest, "Bottom");
  expect_synced(a);
  expect_synced(b);
  add(a, "Top", "New");
  expect_synced(a);
  expect_synced(b);
  expect_synced(a);
  EXPECT_TRUE(fs::is_directory((b.library / "Top").to_string()));
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

// Another system makes an empty folder beside a bundle 256 folders deep,
// one deeper than the sync follows, and the cache is gone: only the folder
// that holds it is not synced. Every run of every device names it, the rest
// syncs both ways, and nothing is deleted anywhere.
TEST_P(Apache, AFolderNestedTooDeepBlocksOnlyItsOwnFolder) {
  const std::string deepest = chain_256_deep();
  const std::string deep = add(a, deepest, "Deep");
  ASSERT_FALSE(deep.empty());
  expect_synced(a);
  ASSERT_TRUE(fs::is_directory((server_tree / deep).to_string()));
  ASSERT_TRUE(fs::create_directory((server_tree / deepest / "x").to_string()));
  fs::remove((server_tree / "server-dir.cache").to_string());
  const std::string made = add(a, "Top", "New");
  ASSERT_FALSE(made.empty());
  const std::string said = "The folder '" + deepest +
                           "' holds the folder 'x', which lies more than 256 folders deep; the folder is not synced.";
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_FALSE(r.ok()) << describe(r);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(r.failed_actions, 1) << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << describe(r);
  }
  EXPECT_TRUE(fs::is_regular_file((server_tree / made / "image.jpg").to_string()));
  const RunOutcome fresh = sync(b);
  EXPECT_EQ(fresh.result, "ok") << describe(fresh);
  EXPECT_EQ(fresh.failed_actions, 1) << describe(fresh);
  EXPECT_EQ(lines_with(fresh, said), 1) << describe(fresh);
  EXPECT_TRUE(fs::is_regular_file((b.library / made / "image.jpg").to_string()));
  EXPECT_FALSE(fs::exists((b.library / deep).to_string()));
  // Nothing deleted: the deep bundle stays on A and on the server, and so
  // does the folder that blocks it.
  EXPECT_TRUE(fs::is_regular_file((a.library / deep / "image.jpg").to_string()));
  EXPECT_TRUE(fs::is_regular_file((server_tree / deep / "image.jpg").to_string()));
  EXPECT_TRUE(fs::is_directory((server_tree / deepest / "x").to_string()));
}

// Another system's folder Plain on the server, without a description,
// holding a copy of a bundle that a library of its own made as Plain/B1.
void put_plain_folder_on_server(const Scenario& s) {
  const Device source{"S", s.scratch / "homeS", s.scratch / "libS"};
  const std::string made = s.add(source, "Src", "B1");
  ASSERT_FALSE(made.empty());
  fs::create_directory((s.server_tree / "Plain").to_string());
  fs::copy((source.library / made).to_string(), (s.server_tree / "Plain" / "B1").to_string(),
           fs::copy_options::recursive);
  hand_over(s.server_tree / "Plain", s.server_tree);
  ASSERT_FALSE(fs::exists((s.server_tree / "Plain" / "project.ifd").to_string()));
}

// A adds Ord/Y beside what both hold; two rounds of A and B later neither
// library has a directory it does not list and both hold the two bundles.
void expect_a_later_bundle_leaves_no_unlisted_directory(Scenario& s) {
  s.add(s.a, "Ord", "Y");
  const nlohmann::json manifest = s.snapshot(s.a.library);
  ASSERT_EQ(manifest.size(), 2u) << manifest.dump();
  for (const Device* d : {&s.a, &s.b, &s.a, &s.b}) {
    s.expect_synced(*d);
    EXPECT_EQ(unlisted_directories(d->library), std::vector<std::string>{}) << d->name;
  }
  EXPECT_EQ(s.check(manifest), "ok\n");
}

// Another system makes a folder on the server without a description, with
// a bundle in it. The device that pulls it first gives it a description,
// and the cache it leaves says so: a second device that takes the cache
// builds the folder as its library lists it, and no later run of either
// deletes the bundle anywhere or moves it into the deleted entries.
TEST_P(Apache, AServerFolderWithoutADescriptionReachesASecondDeviceThroughTheCache) {
  put_plain_folder_on_server(*this);
  expect_synced(a);
  EXPECT_TRUE(fs::is_regular_file((server_tree / "Plain" / "project.ifd").to_string()));
  expect_synced(b);
  EXPECT_EQ(unlisted_directories(b.library), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_regular_file((b.library / "Plain" / "B1" / "image.jpg").to_string()));
  expect_a_later_bundle_leaves_no_unlisted_directory(*this);
  EXPECT_TRUE(fs::is_regular_file((server_tree / "Plain" / "B1" / "image.jpg").to_string()));
}

// A cache as every earlier version wrote it after such a pull, the folder
// described and its description not listed: a device that takes it builds
// the folder with the server's description, and nothing is deleted.
TEST_P(Apache, ACacheThatNamesNoDescriptionOfADescribedFolderBuildsItWithTheServersOne) {
  put_plain_folder_on_server(*this);
  expect_synced(a);
  const Path cache = server_tree / "server-dir.cache";
  std::ifstream written(cache.to_string(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  nlohmann::json document = nlohmann::json::parse(text.substr(std::min<size_t>(1, text.size())), nullptr, false);
  ASSERT_TRUE(document.is_object()) << text;
  int emptied = 0;
  for (nlohmann::json& entry : document["entries"])
    if (entry["path"] == "Plain") {
      entry["files"] = nlohmann::json::array();
      ++emptied;
    }
  ASSERT_EQ(emptied, 1) << text;
  std::ofstream(cache.to_string(), std::ios::binary | std::ios::trunc) << " " << document.dump();
  expect_synced(b);
  EXPECT_EQ(unlisted_directories(b.library), std::vector<std::string>{});
  const nlohmann::json on_server = root_descriptions(server_tree / "Plain");
  ASSERT_EQ(on_server.size(), 1u) << on_server.dump();
  EXPECT_EQ(root_descriptions(b.library / "Plain"), on_server);
  expect_a_later_bundle_leaves_no_unlisted_directory(*this);
}

// Another system makes a chain of folders one deeper than the sync follows,
// and the cache is gone. A fresh device pulls what it may and describes it;
// a device that synced before takes that at its next run and then keeps
// it: no run of it builds the chain again beside the first, and neither
// library holds a directory it does not list.
TEST_P(Apache, AFolderNestedTooDeepIsPulledOnceByADeviceThatSyncedBefore) {
  add(a, "Site", "North");
  expect_synced(a);
  std::string chain = "d";
  for (int i = 1; i < 257; ++i) chain += "/d";
  ASSERT_TRUE(fs::create_directories((server_tree / chain).to_string()));
  hand_over(server_tree / "d", server_tree);
  fs::remove((server_tree / "server-dir.cache").to_string());
  const std::string said = "which lies more than 256 folders deep; the folder is not synced.";
  const std::string pulled = chain.substr(0, 255 * 2 - 1);
  // Each device's run names the folder it may not sync, and nothing else fails.
  auto sync_blocked = [&](const Device& d) {
    const RunOutcome r = sync(d);
    EXPECT_EQ(r.result, "ok") << d.name << ": " << describe(r);
    EXPECT_EQ(r.failed_actions, 1) << d.name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << d.name << ": " << describe(r);
    EXPECT_EQ(unlisted_directories(d.library), std::vector<std::string>{}) << d.name;
    EXPECT_TRUE(fs::is_regular_file((d.library / pulled / "project.ifd").to_string())) << d.name;
  };
  sync_blocked(b);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1) + " of A");
    sync_blocked(a);
    EXPECT_FALSE(fs::exists((a.library / "d-2").to_string()));
  }
  sync_blocked(b);
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

// A device that an earlier version left with the server's folder built
// without its description: its sync state knows the folder and the bundle
// in it as synced, its library lists neither. Its next run, after another
// device's push, deletes nothing on the server and completes the folder
// with the server's description, and from then on the folder syncs.
TEST_P(Apache, AFolderAnEarlierVersionLeftWithoutItsDescriptionIsCompletedNotDeleted) {
  put_plain_folder_on_server(*this);
  expect_synced(a);
  expect_synced(b);
  ASSERT_TRUE(fs::remove((b.library / "Plain" / "project.ifd").to_string()));
  ASSERT_EQ(unlisted_directories(b.library), std::vector<std::string>{"Plain"});
  add(a, "Ord", "Y");
  const nlohmann::json manifest = snapshot(a.library);
  ASSERT_EQ(manifest.size(), 2u) << manifest.dump();
  expect_synced(a);
  expect_synced(b);
  EXPECT_TRUE(fs::is_regular_file((server_tree / "Plain" / "B1" / "image.jpg").to_string()));
  EXPECT_EQ(unlisted_directories(b.library), std::vector<std::string>{});
  const nlohmann::json on_server = root_descriptions(server_tree / "Plain");
  ASSERT_EQ(on_server.size(), 1u) << on_server.dump();
  EXPECT_EQ(root_descriptions(b.library / "Plain"), on_server);
  for (const Device* d : {&a, &b, &a, &b}) {
    expect_synced(*d);
    EXPECT_EQ(unlisted_directories(d->library), std::vector<std::string>{}) << d->name;
  }
  EXPECT_EQ(check(manifest), "ok\n");
  EXPECT_TRUE(fs::is_regular_file((b.library / "Plain" / "B1" / "image.jpg").to_string()));
}

// A cache of the first version that another client wrote (short types,
// blanks, no empty file lists) is taken as it is: the next run of either
// device lists no folder, and both end in step.
TEST_P(Scenario, ACacheOfTheFirstVersionFromAnotherClientIsTakenWithoutAScan) {
  add(a, "Site", "North");
  add(a, "Other", "Hut");
  expect_synced(a);
  const Path cache = server_tree / "server-dir.cache";
  std::ifstream written(cache.to_string(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  nlohmann::json document = nlohmann::json::parse(text.substr(1), nullptr, false);
  ASSERT_TRUE(document.is_object()) << text;
  EXPECT_EQ(document["version"], 1) << text;
  document["version"] = 1;
  for (nlohmann::json& entry : document["entries"]) {
    entry["type"] = entry["type"] == "folder" ? "f" : "d";
    if (entry["files"].empty()) entry.erase("files");
  }
  std::ofstream(cache.to_string(), std::ios::binary | std::ios::trunc) << " " << document.dump(2);
  // Another client's run: the time is not this one's, so a sync is due.
  fs::remove((server_tree / "server-dir.time").to_string());
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_TRUE(r.ok()) << d->name << ": " << describe(r);
    for (const char* folder : {"Site", "Other"}) EXPECT_EQ(calls_of(r, "list", folder), 0) << d->name << ": " << describe(r);
  }
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

// Gives path, and everything below it, to the user uid and the group gid.
void give_to(const Path& path, uid_t uid, gid_t gid) {
  auto own = [&](const std::string& p) { EXPECT_EQ(lchown(p.c_str(), uid, gid), 0) << p; };
  own(path.to_string());
  if (fs::is_directory(path.to_string()))
    for (const auto& e : fs::recursive_directory_iterator(path.to_string())) own(e.path().string());
}

// Gives path, and everything below it, the owner of the server's tree: what
// the test writes straight onto Apache's tree is then Apache's, as what
// another client wrote through it.
void give_to_server(const Path& server_tree, const Path& path) {
  struct stat tree {};
  ASSERT_EQ(stat(server_tree.to_string().c_str(), &tree), 0);
  give_to(path, tree.st_uid, tree.st_gid);
}

// Devices A and B and the server of this row of a table: each row a fresh
// pair of libraries and a data folder of its own.
void start_row(Scenario& s, int row) {
  const std::string tag = "r" + std::to_string(row);
  s.a = {"A", s.scratch / ("homeA" + tag), s.scratch / ("libA" + tag)};
  s.b = {"B", s.scratch / ("homeB" + tag), s.scratch / ("libB" + tag)};
  if (s.GetParam() == Backend::filesystem) {
    s.server_tree = s.scratch / ("server" + tag);
    fs::create_directories(s.server_tree.to_string());
    s.write_task(s.task, R"({"data-directory": ")" + s.server_tree.to_string() + R"("})", "filesystem");
    return;
  }
  const std::string data = s.folder + "/" + tag;
  s.server_tree = Path(s.webdav.tree() + "/" + data);
  s.write_task(s.task,
               nlohmann::json{{"server-url", s.webdav.url()}, {"username", s.webdav.user()}, {"data-directory", data}}
                   .dump(),
               "WebDAV");
}

// A copy of a bundle's annotation beside it on the server, as another
// system names it: the bundle stays a bundle on every device, no device
// writes a description into it or deletes it, and the copy stays; once a
// copy is removed, the sync goes on as before.
TEST_P(Scenario, ACopyBesideAServerAnnotationKeepsTheBundleOnEveryDevice) {
  const std::string copies[] = {"backup.vnm", "annotation (conflicted copy 2026-12-31).vnm", "annotation (1).vnm",
                                "annotation-DESKTOP-AB12.vnm", ".~annotation.vnm"};
  for (int row = 0; row < static_cast<int>(std::size(copies)); ++row) {
    const std::string& copy = copies[row];
    start_row(*this, row);
    const std::string one = add(a, "Site", "One");
    add(a, "Site", "Two");
    ASSERT_FALSE(one.empty());
    expect_synced(a);
    expect_synced(b);
    const Path on_server = server_tree / one;
    fs::copy_file((on_server / "annotation.vnm").to_string(), (on_server / copy).to_string());
    remove_server_cache(server_tree);
    Device c{"C", scratch / ("homeC" + std::to_string(row)), scratch / ("libC" + std::to_string(row))};
    expect_synced(c);
    add(a, "Site", "Three");
    for (const Device* d : {&a, &b, &c, &a, &b}) expect_synced(*d);
    nlohmann::json manifest = snapshot(a.library);
    EXPECT_EQ(manifest.size(), 3u) << copy;
    EXPECT_EQ(check(manifest), "ok\n") << copy;
    EXPECT_TRUE(holds_title(*this, c, "One")) << copy;
    EXPECT_FALSE(fs::exists((on_server / "project.ifd").to_string())) << copy;
    EXPECT_TRUE(fs::is_regular_file((on_server / copy).to_string())) << copy;
    EXPECT_TRUE(fs::is_regular_file((on_server / "image.jpg").to_string())) << copy;
    if (row != 0) continue;
    // The copy removed (and the cache): the next runs change nothing of One.
    fs::remove((on_server / copy).to_string());
    remove_server_cache(server_tree);
    add(b, "Site", "Four");
    for (const Device* d : {&b, &a, &b}) expect_synced(*d);
    manifest = snapshot(b.library);
    EXPECT_EQ(manifest.size(), 4u);
    EXPECT_EQ(check(manifest), "ok\n");
    EXPECT_TRUE(fs::is_regular_file((on_server / "image.jpg").to_string()));
  }
}

// A top folder titled as the sync's own files is never pushed: every run of
// its device names it, the server keeps the folder under its old name, and
// the other device syncs on. A folder already at such a place on the
// server (pushed by an earlier program) is named at every run of every
// device and never deleted, even by the cache reset of a run that writes.
TEST_P(Apache, AFolderTitledLikeTheSyncsOwnFilesIsNeverPushedOrDeleted) {
  const struct {
    std::string name, said;
  } rows[] = {{"server-dir.cache", "keeps its directory cache; the folder is not synced, and every run lists the whole "
                                   "server until it is renamed."},
              {"server-dir.time", "keeps its server time; the folder is not synced, and every run goes through in "
                                  "full until it is renamed."}};
  for (int row = 0; row < 2; ++row) {
    const std::string& name = rows[row].name;
    start_row(*this, row);
    add(a, "Site", "One");
    const std::string two = add(a, "Work", "Two");
    ASSERT_FALSE(two.empty());
    expect_synced(a);
    expect_synced(b);
    EXPECT_EQ(edit(a, {"rename", "Work", name}), "");
    ASSERT_TRUE(fs::is_directory((a.library / name).to_string())) << name;
    const std::string reserved = "The name '" + name + "' is reserved for the cloud sync; rename the entry to sync it.";
    const RunOutcome renamed = sync(a);
    EXPECT_EQ(renamed.result, "ok") << describe(renamed);
    EXPECT_EQ(renamed.failed_actions, 1) << describe(renamed);
    EXPECT_EQ(lines_with(renamed, reserved), 1) << describe(renamed);
    add(b, "Site", "Three");
    expect_synced(b);
    remove_server_cache(server_tree);
    for (int run = 0; run < 2; ++run) {
      const RunOutcome r = sync(a);
      EXPECT_EQ(r.result, "ok") << describe(r);
      EXPECT_EQ(lines_with(r, reserved), 1) << describe(r);
      expect_synced(b);
    }
    EXPECT_FALSE(fs::is_directory((server_tree / name).to_string())) << name;
    EXPECT_TRUE(fs::is_regular_file((server_tree / two / "image.jpg").to_string())) << name;
    const nlohmann::json manifest = snapshot(b.library);
    EXPECT_EQ(manifest.size(), 3u) << name;
    EXPECT_EQ(check(manifest), "ok\n") << name;

    // What the earlier program pushed: the folder with Two at the file's place.
    remove_server_cache(server_tree);
    fs::copy((server_tree / "Work").to_string(), (server_tree / name).to_string(), fs::copy_options::recursive);
    give_to_server(server_tree, server_tree / name);
    add(b, "Site", "Four");
    const std::string said = "The server folder '" + name + "' stands where the cloud sync " + rows[row].said;
    for (const Device* d : {&b, &a, &b}) {
      const RunOutcome r = sync(*d);
      EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
      EXPECT_EQ(lines_with(r, said), 1) << d->name << ": " << describe(r);
      EXPECT_EQ(calls_of(r, "delete", name), 0) << d->name << ": " << describe(r);
    }
    EXPECT_TRUE(fs::is_regular_file((server_tree / name / "Two" / "image.jpg").to_string())) << name;
    // (The server holds the copy twice, by the test's hand.)
    EXPECT_EQ(check(snapshot(b.library), {}, {}, true, false), "ok\n") << name;
  }
}

// A library folder named like the deletion mark (a file manager's copy) is
// never pushed and named at every run; a fresh device and the others sync
// on. One that the server already holds stays out by itself: it stops
// neither the data folder nor any device, and nobody deletes it.
TEST_P(Apache, AFolderNamedLikeTheDeletionMarkStaysOutByItself) {
  const std::string one = add(a, "Site", "One");
  ASSERT_FALSE(one.empty());
  expect_synced(a);
  expect_synced(b);
  // A file manager's copy of the folder Site, description and all. The
  // program does not watch the library's directories: the user's next change
  // in the program makes the run look at the library.
  fs::copy((a.library / "Site").to_string(), (a.library / ".vindral-deleted").to_string(),
           fs::copy_options::recursive);
  ASSERT_FALSE(add(a, "Site", "Later").empty());
  const std::string reserved =
      "The name '.vindral-deleted' is reserved for the cloud sync; rename the entry to sync it.";
  const RunOutcome pushed = sync(a);
  EXPECT_EQ(pushed.result, "ok") << describe(pushed);
  EXPECT_EQ(lines_with(pushed, reserved), 1) << describe(pushed);
  EXPECT_FALSE(fs::exists((server_tree / ".vindral-deleted").to_string()));
  Device e{"E", scratch / "homeE", scratch / "libE"};
  expect_synced(e);
  EXPECT_TRUE(holds_title(*this, e, "One"));
  add(b, "Site", "Seven");
  expect_synced(b);
  EXPECT_TRUE(holds_title(*this, b, "Seven"));

  // As the earlier program pushed it.
  fs::copy((server_tree / "Site").to_string(), (server_tree / ".vindral-deleted").to_string(),
           fs::copy_options::recursive);
  give_to_server(server_tree, server_tree / ".vindral-deleted");
  remove_server_cache(server_tree);
  fs::remove_all((a.library / ".vindral-deleted").to_string());
  for (const Device* d : {&e, &a, &b, &a}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(r.failed_actions, 1) << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, reserved), 1) << d->name << ": " << describe(r);
  }
  EXPECT_TRUE(holds_title(*this, e, "Seven"));
  EXPECT_TRUE(holds_title(*this, a, "Seven"));
  EXPECT_TRUE(fs::is_regular_file((server_tree / ".vindral-deleted" / one.substr(5) / "image.jpg").to_string()));
  EXPECT_EQ(check(snapshot(b.library)), "ok\n");
}

// A fresh device B takes everything but what said names, and names it once
// in its run; after A adds Top/Third, the next runs of A and B name it again
// and B gets Third. A holds Good/G1, synced before.
void expect_left_out_alone(Scenario& s, const std::string& said) {
  SCOPED_TRACE(said);
  const RunOutcome fresh = s.sync(s.b);
  EXPECT_EQ(fresh.result, "ok") << describe(fresh);
  EXPECT_EQ(fresh.failed_actions, 1) << describe(fresh);
  EXPECT_EQ(lines_with(fresh, said), 1) << describe(fresh);
  EXPECT_TRUE(holds_title(s, s.b, "G1"));
  s.add(s.a, "Top", "Third");
  for (const Device* d : {&s.a, &s.b}) {
    const RunOutcome r = s.sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << d->name << ": " << describe(r);
  }
  EXPECT_TRUE(holds_title(s, s.b, "Third"));
}

// A damaged or empty description or annotation put on the server: only its
// folder or bundle is not synced, named with its file at every run of every
// device; the rest syncs both ways and the damaged file stays as it is.
TEST_P(Apache, ADamagedFileOnTheServerBlocksOnlyItsFolder) {
  const struct {
    std::string file, content;
  } rows[] = {{"Bad/project.ifd", "garbage"}, {"Bad/project.ifd", ""}, {"Bad/B1/annotation.vnm", "garbage"}};
  for (int row = 0; row < 3; ++row) {
    start_row(*this, row);
    add(a, "Good", "G1");
    expect_synced(a);
    fs::create_directories((server_tree / rows[row].file).get_parent().to_string());
    std::ofstream((server_tree / rows[row].file).to_string(), std::ios::binary) << rows[row].content;
    give_to_server(server_tree, server_tree / "Bad");
    remove_server_cache(server_tree);
    const std::string said = "The server file '" + rows[row].file + "' cannot be read; its folder is not synced.";
    expect_left_out_alone(*this, said);
    std::ifstream kept((server_tree / rows[row].file).to_string(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), rows[row].content);
    // (The checker would find the damaged file on the server.)
    EXPECT_EQ(check(snapshot(a.library), {}, {}, true, false), "ok\n") << rows[row].file;
  }
}

// A folder Apache's user may not read (root's lost+found of mode 0700, or a
// folder of mode 0311): Apache drops the connection on its listing. It is an
// error of that folder alone, named at every run; a fresh device gets the
// rest, and nothing is deleted.
TEST_P(Apache, AFolderThatCannotBeListedBlocksOnlyItself) {
  const struct {
    std::string name;
    bool apaches;  // owned by Apache's user (else root's)
    fs::perms mode;
  } rows[] = {{"lost+found", false, fs::perms::owner_all},
              {"Locked", true, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec |
                                   fs::perms::others_exec}};
  for (int row = 0; row < 2; ++row) {
    start_row(*this, row);
    add(a, "Good", "G1");
    expect_synced(a);
    const Path locked = server_tree / rows[row].name;
    fs::create_directory(locked.to_string());
    std::ofstream((locked / "inside").to_string()) << "x";
    if (rows[row].apaches) give_to_server(server_tree, locked);
    fs::permissions(locked.to_string(), rows[row].mode);
    remove_server_cache(server_tree);
    const std::string said = "Cannot list content of server folder '" + rows[row].name + "'";
    expect_left_out_alone(*this, said);
    EXPECT_TRUE(fs::is_regular_file((locked / "inside").to_string())) << rows[row].name;
    // Apache may delete the test's folder again.
    fs::remove_all(locked.to_string());
  }
}

// Scenarios on the file-system backend alone: a share's permissions hold
// back a user, never root.
class Share : public Scenario {};

// Who runs the devices of Share. Root hands them to user and group 65534,
// which then own the share, the homes and the libraries; a test run as a
// user runs them as itself.
struct DeviceUser {
  uid_t uid = 0;
  gid_t gid = 0;
  // What starts a device in place of the fixture's program: setpriv as the
  // user, and a program that user may run. Empty: the fixture's, as the test.
  std::vector<std::string> start;
};

// Whether every user may pass the folders above path and run the file.
bool runnable_by_everyone(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
  for (fs::path up = path.parent_path();; up = up.parent_path()) {
    if (stat(up.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (up == up.root_path()) return true;
  }
}

// The device user of s; the program (from device_args) is copied into the
// scratch when the built one lies where that user cannot reach it.
DeviceUser device_user(const Scenario& s) {
  DeviceUser user;
  user.uid = geteuid();
  user.gid = getegid();
  if (user.uid != 0) return user;
  user.uid = user.gid = 65534;
  std::string setpriv;
  for (const char* candidate : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (setpriv.empty() && access(candidate, X_OK) == 0) setpriv = candidate;
  if (setpriv.empty()) {
    ADD_FAILURE() << "setpriv (util-linux) is needed to run the devices as a user";
    return user;
  }
  fs::path program = fs::absolute(s.device_args(Device{}, {}).front());
  if (!runnable_by_everyone(program)) {
    const fs::path copy = (s.scratch / "sync_device").to_string();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    program = copy;
  }
  user.start = {setpriv, "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
                "--clear-groups", "--", program.string()};
  return user;
}

// One command of d as user runs it (rest as after device_args' LIBRARY);
// its lines.
std::vector<std::string> run_as(const Scenario& s, const DeviceUser& user, const Device& d,
                                const std::vector<std::string>& rest) {
  std::vector<std::string> args = s.device_args(d, rest);
  if (!user.start.empty()) {
    args.erase(args.begin());
    args.insert(args.begin(), user.start.begin(), user.start.end());
  }
  DeviceProcess process(args);
  return process.finish();
}

// A folder the device user may not list on the share (root's lost+found of
// mode 0700, as at the root of every ext4 volume, or a folder of mode 0311):
// an error of that folder alone, named at every run; a fresh device gets the
// rest, pushes go on, and nothing is deleted anywhere.
TEST_P(Share, AFolderThatCannotBeListedBlocksOnlyItself) {
  // A test run as a user cannot give root a folder: lost+found is then its
  // own (the devices') of mode 000.
  const bool as_root = geteuid() == 0;
  const struct {
    std::string name;
    bool the_tests;  // owned by the test's user, else given to the device user
    mode_t mode;
  } rows[] = {{"lost+found", true, as_root ? mode_t{0700} : mode_t{0}}, {"Locked", false, 0311}};
  const DeviceUser user = device_user(*this);
  ASSERT_FALSE(as_root && user.start.empty());
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    for (const Device* d : {&a, &b})
      for (const Path& p : {d->home, d->library}) fs_mkdir(p);
    for (const Path& p : {server_tree, a.home, a.library, b.home, b.library}) give_to(p, user.uid, user.gid);
    const auto sync_of = [&](const Device& d) {
      return outcome_of(run_as(*this, user, d, {"sync", task.to_string()}));
    };
    // A's new bundle; its path relative to the library.
    const auto add_to = [&](const std::string& folder_rel, const std::string& title) {
      const std::vector<std::string> out = run_as(*this, user, a, {"add", folder_rel, title});
      const std::string prefix = "bundle " + a.library.to_string() + "/";
      EXPECT_TRUE(out.size() == 1 && out[0].rfind(prefix, 0) == 0) << ::testing::PrintToString(out);
      return out.size() == 1 && out[0].rfind(prefix, 0) == 0 ? out[0].substr(prefix.size()) : std::string();
    };
    const std::string g1 = add_to("Good", "G1");
    const RunOutcome pushed = sync_of(a);
    ASSERT_TRUE(pushed.ok()) << describe(pushed);

    const Path locked = server_tree / rows[row].name;
    fs_mkdir(locked);
    fs_write_text(locked / "inside", "x");
    if (!rows[row].the_tests) give_to(locked, user.uid, user.gid);
    ASSERT_EQ(chmod(locked.to_string().c_str(), rows[row].mode), 0);
    remove_server_cache(server_tree);
    const std::string said = "Cannot list content of server folder '" + rows[row].name + "'";
    for (int run = 0; run < 2; ++run) {
      const RunOutcome fresh = sync_of(b);
      EXPECT_EQ(fresh.result, "ok") << "run " << run << ": " << describe(fresh);
      EXPECT_EQ(fresh.failed_actions, 1) << "run " << run << ": " << describe(fresh);
      EXPECT_EQ(lines_with(fresh, said), 1) << "run " << run << ": " << describe(fresh);
      EXPECT_EQ(calls_of(fresh, "rmdir", rows[row].name), 0) << describe(fresh);
    }
    EXPECT_TRUE(holds_title(*this, b, "G1"));
    EXPECT_FALSE(fs::exists((b.library / rows[row].name).to_string()));
    const std::string third = add_to("Top", "Third");
    const RunOutcome again = sync_of(a);
    EXPECT_EQ(again.result, "ok") << describe(again);
    EXPECT_EQ(lines_with(again, said), 1) << describe(again);
    const RunOutcome pulled = sync_of(b);
    EXPECT_EQ(pulled.result, "ok") << describe(pulled);
    EXPECT_EQ(lines_with(pulled, said), 1) << describe(pulled);
    EXPECT_TRUE(holds_title(*this, b, "Third"));

    ASSERT_EQ(chmod(locked.to_string().c_str(), 0700), 0);
    EXPECT_EQ(fs_read_text(locked / "inside"), "x");
    // G1 and Third on both devices, none among the deleted entries, and on
    // the server (whose checker takes the folder's loose file for a torn bundle).
    const nlohmann::json all = snapshot(a.library);
    EXPECT_EQ(all.size(), 2u) << all.dump();
    EXPECT_EQ(check(all, {}, {}, true, false), "ok\n");
    for (const std::string& made : {g1, third})
      EXPECT_TRUE(fs::is_regular_file((server_tree / made / "image.jpg").to_string())) << made;
  }
}

// A damaged description in a folder one deeper than the sync follows is
// never downloaded: only the folder that holds it is not synced, and the
// rest reaches the server.
TEST_P(Apache, ADamagedFileInAFolderTooDeepIsNeverDownloaded) {
  const std::string deepest = chain_256_deep();
  fs::create_directories((server_tree / deepest / "x").to_string());
  std::ofstream((server_tree / deepest / "x" / "project.ifd").to_string()) << "not a folder description";
  const std::string made = add(a, "Top", "Third");
  ASSERT_FALSE(made.empty());
  const std::string said = "The folder '" + deepest +
                           "' holds the folder 'x', which lies more than 256 folders deep; the folder is not synced.";
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << describe(r);
    EXPECT_EQ(calls_of(r, "download", deepest + "/x/project.ifd"), 0) << describe(r);
  }
  EXPECT_TRUE(fs::is_regular_file((server_tree / made / "image.jpg").to_string()));
}

struct LockKillCase {
  const char* name;
  const char* stall;  // the call the device stalls after until it is killed
  const char* path;   // a part of that call's path
};

// A kill just after the lock upload once left a lock no record named: both
// devices took it for the other's fresh one and were blocked for minutes.
TEST_P(Scenario, AKillAtALockStepLeavesNoLockInTheWay) {
  const LockKillCase cases[] = {
      {"after the lock upload", "stall-upload", "lock-"},
      {"after the lock listing", "stall-list", ""},
      {"after the lock delete", "stall-rm", "lock-"},
  };
  start_two_libraries();
  for (const LockKillCase& c : cases) {
    SCOPED_TRACE(c.name);
    add(a, "Site", std::string("K ") + c.name);
    DeviceProcess process(device_args(a, {"sync", task.to_string(), c.stall, "1", c.path}));
    bool stalled = false, locked = false, called = false;
    for (std::string line; !stalled && process.next_line(&line);) {
      stalled = line == "stalled";
      if (line.rfind("call ", 0) == 0) {
        // The last call before the stall is of its kind, the lock upload or after it.
        if (line.find(" upload lock-") != std::string::npos) locked = true;
        const std::string kind = std::string(c.stall).substr(std::string("stall-").size());
        called = locked && line.find(" " + kind + " ") != std::string::npos;
      }
    }
    EXPECT_TRUE(stalled) << describe(outcome_of(process.lines()));
    EXPECT_TRUE(called) << describe(outcome_of(process.lines()));
    process.signal(SIGKILL);
    process.finish();
    expect_synced(a);
    expect_synced(b);
  }
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, Scenario, ::testing::Values(Backend::filesystem, Backend::webdav), backend_name);
INSTANTIATE_TEST_SUITE_P(Backends, ScenarioFaults, ::testing::Values(Backend::filesystem, Backend::webdav), backend_name);
INSTANTIATE_TEST_SUITE_P(Backends, Apache, ::testing::Values(Backend::webdav), backend_name);
INSTANTIATE_TEST_SUITE_P(Backends, Share, ::testing::Values(Backend::filesystem), backend_name);

// A stop during the throttled upload of a 50 MB photo ends the transfer:
// the proxy saw the body cut well short, the server holds no partial file,
// and the next run completes.
class Stop : public Scenario {};

TEST_P(Stop, DuringAThrottledUploadEndsTheTransfer) {
  WebDAVFaultProxy proxy;
  ASSERT_GT(proxy.port(), 0);
  const Path through = proxy_task(proxy);
  start_two_libraries();
  const std::string big = add(a, "Site", "Big");
  const long long size = 50LL * 1000 * 1000;
  fs::resize_file((a.library / big / "image.jpg").to_string(), static_cast<uintmax_t>(size));
  WebDAVFaultProxy::Fault f;
  f.kind = "throttle";
  f.method = "PUT";
  f.path = "*/image.jpg";
  f.rate = 2000000;
  proxy.add_fault(f);

  DeviceProcess process(device_args(a, {"sync", through.to_string()}));
  const WebDAVFaultProxy::Request started = proxy.wait_for("PUT", "*/image.jpg", 1000000, false, 60);
  ASSERT_FALSE(started.method.empty());
  process.signal(SIGUSR1);
  const auto start = std::chrono::steady_clock::now();
  const RunOutcome stopped = outcome_of(process.finish());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  // The stop is the user's: the stopped action is no failure.
  EXPECT_NE(std::find(stopped.lines.begin(), stopped.lines.end(), "stop"), stopped.lines.end()) << describe(stopped);
  const WebDAVFaultProxy::Request cut = proxy.wait_for("PUT", "*/image.jpg", 0, true, 30);
  EXPECT_EQ(cut.outcome, "client_closed");
  EXPECT_EQ(cut.content_length, size);
  EXPECT_LT(cut.body_received, size / 4);
  for (const std::string& entry : server_listing())
    EXPECT_EQ(entry.find("=" + std::to_string(size)), std::string::npos) << entry;

  proxy.clear_faults();
  const RunOutcome after = sync(a, through);
  EXPECT_TRUE(after.ok()) << describe(after);
  expect_synced(b);
  EXPECT_EQ(check(snapshot(a.library)), "ok\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, Stop, ::testing::Values(Backend::webdav), backend_name);

// --- Deletions only on proof, and nothing written into the user's own

// Lets the next run's time lie past every time the runs before recorded.
void next_second() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

// The state file of d's library, found below its HOME.
Path state_file_of(const Device& d) {
  for (const auto& e : fs::recursive_directory_iterator(d.home.to_string()))
    if (e.is_regular_file() && e.path().filename().string().rfind("sync-", 0) == 0 &&
        e.path().extension() == ".state" && e.path().filename().string().find("anno-") == std::string::npos)
      return Path(e.path().string());
  ADD_FAILURE() << "no state file below " << d.home.to_string();
  return Path();
}

// Another system's rename (or move) of a server entry that leaves it
// unreadable: the entry is kept on every device, named at every run with
// what holds it back, and never pushed again, until it reads again; then
// its photos are there. A device that follows the rename of the folder it
// was in keeps holding it back there.
TEST_P(Scenario, ARenameByAnotherSystemThatDamagesDeletesNothing) {
  const struct {
    std::string name;
    std::string from, to;  // the server entry renamed
    std::string damaged;   // the file changed below its new place; none: moved back at the end
    std::string kept;      // the device's entry that must stay
    const char* made;      // what the file is made; null: it is taken away
    std::string holder;    // the server entry that holds the deletion back; none: its new place
    std::string photo;     // a picture the server still holds, below its new place
    std::string folder_from = "", folder_to = "";  // a folder renamed readable before
    std::string kept_since = "";                    // the kept entry once the device followed that
  } rows[] = {
      {"a bundle renamed, its annotation damaged", "Site/One", "Moved", "annotation.vnm", "Site/One", "garbage", "", "image.jpg"},
      {"a bundle moved, its annotation emptied", "Site/One", "Keep/One", "annotation.vnm", "Site/One", "", "", "image.jpg"},
      {"a folder renamed, its description damaged", "Site", "Site2", "project.ifd", "Site", "garbage", "", "One/image.jpg"},
      {"a bundle moved, its annotation taken away", "Site/One", "Keep/One", "annotation.vnm", "Site/One", nullptr, "", "image.jpg"},
      // Its bundle is the server's own again: nothing in it syncs, and nothing
      // is deleted with it.
      {"a folder moved into a bundle", "Keep", "Site/One/Keep", "", "Keep", nullptr, "Site/One", "K/image.jpg"},
      {"a bundle moved out of its renamed folder, its annotation damaged", "Site2/One", "Moved", "annotation.vnm",
       "Site/One", "garbage", "", "image.jpg", "Site", "Site2", "Site2/One"},
  };
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Site", "One");
    add(a, "Site", "Two");
    add(a, "Keep", "K");
    const nlohmann::json all = snapshot(a.library);
    expect_synced(a);
    expect_synced(b);
    if (!rows[row].folder_from.empty())
      fs::rename((server_tree / rows[row].folder_from).to_string(), (server_tree / rows[row].folder_to).to_string());
    const Path to = server_tree / rows[row].to;
    fs::rename((server_tree / rows[row].from).to_string(), to.to_string());
    const bool moved_in = rows[row].damaged.empty();
    const Path damaged = to / rows[row].damaged;
    ASSERT_TRUE(moved_in || fs::is_regular_file(damaged.to_string()));
    const std::string good = moved_in ? "" : fs_read_text(damaged);
    const Path away = server_tree / "annotation.away";
    if (!moved_in && rows[row].made) std::ofstream(damaged.to_string(), std::ios::trunc) << rows[row].made;
    else if (!moved_in) fs::rename(damaged.to_string(), away.to_string());
    remove_server_cache(server_tree);
    next_second();
    const std::string holder = rows[row].holder.empty() ? rows[row].to : rows[row].holder;
    const std::string since = rows[row].kept_since.empty() ? rows[row].kept : rows[row].kept_since;
    std::set<const Device*> ran;
    for (const Device* d : {&a, &b, &a}) {
      const std::string kept = ran.insert(d).second ? rows[row].kept : since;
      const std::string said = "'" + kept + "' is no longer where it was on the server, but the server holds '" +
                               holder + "', which cannot be read; '" + kept + "' is kept until it can be read.";
      const RunOutcome r = sync(*d);
      EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
      EXPECT_EQ(lines_with(r, said), 1) << d->name << ": " << describe(r);
      if (moved_in)
        EXPECT_EQ(lines_with(r, "'" + holder + "' holds the folder '" + rows[row].to + "' with photos"), 1)
            << d->name << ": " << describe(r);
      const std::map<std::string, std::string> entries = entries_of(*this, *d);
      EXPECT_EQ(entries.count(since) ? entries.at(since) : "absent", "live") << d->name;
      EXPECT_FALSE(fs::exists((server_tree / since).to_string())) << d->name << ": " << describe(r);
      EXPECT_TRUE(holds_title(*this, *d, "One")) << d->name;
      EXPECT_TRUE(holds_title(*this, *d, "Two")) << d->name;
    }
    EXPECT_TRUE(fs::is_regular_file((to / rows[row].photo).to_string()));
    // Readable again: the photos are where the server holds them, on every device.
    if (moved_in) fs::rename(to.to_string(), (server_tree / rows[row].from).to_string());
    else if (rows[row].made) std::ofstream(damaged.to_string(), std::ios::trunc) << good;
    else fs::rename(away.to_string(), damaged.to_string());
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
    for (const Device* d : {&a, &b})
      for (const char* title : {"One", "Two", "K"}) EXPECT_TRUE(holds_title(*this, *d, title)) << d->name << " " << title;
    EXPECT_EQ(snapshot(a.library).size(), all.size());
  }
}

// The photo ids of tree, which must be count, each once.
std::map<std::string, int> photo_ids_once(const Scenario& s, const Path& tree, size_t count) {
  std::map<std::string, int> ids;
  for (const auto& e : s.snapshot(tree)) ++ids[e["id"].get<std::string>()];
  EXPECT_EQ(ids.size(), count) << tree.to_string();
  for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << tree.to_string() << " " << id;
  return ids;
}

// How many described folders below tree carry each folder id.
std::map<std::string, int> folder_ids(const Path& tree) {
  std::map<std::string, int> ids;
  for (const auto& e : fs::recursive_directory_iterator(tree.to_string()))
    if (e.is_regular_file() && e.path().filename() == "project.ifd" && e.path().parent_path() != tree.to_string()) {
      const std::string stored = fs_read_text(Path(e.path().string()));
      VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(stored.begin(), stored.end()));
      const nlohmann::json d = text.ok() ? nlohmann::json::parse(text.value(), nullptr, false) : nlohmann::json();
      ++ids[d.is_object() && d.contains("id") ? d["id"].dump() : "unreadable " + e.path().string()];
    }
  return ids;
}

// Runs d, the first to meet a server folder of another one's id there (one
// another system moved away, readable again, and the folder a device made
// again at its old place): the run gives copy an id of its own, names that
// once and fails nothing else.
void expect_folder_given_own_id(Scenario& s, const Device& d, const std::string& copy, const std::string& keeper) {
  const RunOutcome r = s.sync(d);
  EXPECT_EQ(r.result, "ok") << d.name << ": " << describe(r);
  EXPECT_EQ(r.failed_actions, 1) << d.name << ": " << describe(r);
  EXPECT_EQ(lines_with(r, "The server's folder '" + copy + "' carries the id of the folder '" + keeper +
                              "' there; it now syncs as a folder of its own."),
            1)
      << d.name << ": " << describe(r);
}

// Another system moves a server folder into another and damages its
// description there, and a device that added a photo to the folder makes it
// again at its old place: a photo the moved folder holds stays live on every
// device while it cannot be read, and the device that syncs next says what
// holds it back; once it reads, the photos are there once, on every device,
// and the moved folder, named once, syncs as a folder of its own beside the
// one made again with its id.
TEST_P(Scenario, APhotoWhoseFolderWentIntoOneThatCannotBeReadStays) {
  add(a, "Site", "One");
  add(a, "Keep", "K");
  expect_synced(a);
  expect_synced(b);
  const Path moved = server_tree / "Keep" / "Moved";
  fs::rename((server_tree / "Site").to_string(), moved.to_string());
  const Path description = moved / "project.ifd";
  const std::string good = fs_read_text(description);
  std::ofstream(description.to_string(), std::ios::trunc) << "garbage";
  remove_server_cache(server_tree);
  next_second();
  add(b, "Site", "New");
  const RunOutcome made_again = sync(b);
  EXPECT_EQ(made_again.result, "ok") << describe(made_again);
  ASSERT_TRUE(fs::is_regular_file((server_tree / "Site" / "New" / "annotation.vnm").to_string())) << describe(made_again);
  const std::string said = "'Site/One' is no longer where it was on the server, but the server holds 'Keep/Moved', "
                           "which cannot be read; 'Site/One' is kept until it can be read.";
  expect_runs_keep(*this, {&a, &b, &a}, "Site/One", said, {&a});
  std::ofstream(description.to_string(), std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  expect_folder_given_own_id(*this, a, "Keep/Moved", "Site");
  for (const Device* d : {&b, &a, &b}) expect_synced(*d);
  expect_all_live_each_title_once(*this, {&a, &b}, {"One", "K", "New"});
  for (const Path& tree : {a.library, b.library, server_tree}) {
    const std::map<std::string, int> ids = folder_ids(tree);
    EXPECT_EQ(ids.size(), 3u) << tree.to_string();
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree.to_string() << " " << id;
  }
}

// The live bundles of d titled title.
int live_titled(Scenario& s, const Device& d, const std::string& title) {
  const nlohmann::json bundles = s.snapshot(d.library);
  return static_cast<int>(std::count_if(bundles.begin(), bundles.end(), [&](const nlohmann::json& e) {
    return e["title"] == title && !e.value("deleted", false);
  }));
}

// Another system moves a synced photo into a server folder of a name the
// sync keeps, which no scan walks, made with the move or standing there
// since before the devices last synced the photo: the devices keep the
// photo, say what holds it back, and once it is moved back it is there once
// on each.
TEST_P(Scenario, APhotoMovedIntoAFolderOfANameTheSyncKeepsStays) {
  const struct {
    std::string name;
    bool standing_before;  // the devices synced the photo with the folder there
  } rows[] = {{"the folder made with the move", false}, {"the folder standing before", true}};
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Site", "One");
    expect_synced(a);
    expect_synced(b);
    const Path kept = server_tree / "Site" / "incomplete.upload-x";
    ASSERT_TRUE(fs::create_directory(kept.to_string()));
    if (rows[row].standing_before) {
      remove_server_cache(server_tree);
      next_second();
      for (const Device* d : {&a, &b}) {
        const RunOutcome r = sync(*d);
        EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
        EXPECT_EQ(lines_with(r, "The name 'incomplete.upload-x' is reserved for the cloud sync"), 1)
            << d->name << ": " << describe(r);
      }
    }
    fs::rename((server_tree / "Site" / "One").to_string(), (kept / "One").to_string());
    remove_server_cache(server_tree);
    next_second();
    const std::string said =
        "'Site/One' is no longer where it was on the server, but the server holds 'Site/incomplete.upload-x', which "
        "cannot be read; 'Site/One' is kept until it can be read.";
    expect_runs_keep(*this, {&b, &a, &b}, "Site/One", said);
    fs::rename((kept / "One").to_string(), (server_tree / "Site" / "One").to_string());
    fs::remove(kept.to_string());
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&a, &b, &a}) expect_synced(*d);
    for (const Device* d : {&a, &b}) {
      for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
      EXPECT_EQ(live_titled(*this, *d, "One"), 1) << d->name;
    }
  }
}

// The live bundles of tree: "path|title" of each bundle of the id, sorted.
std::vector<std::string> copies_of(const Scenario& s, const Path& tree, const std::string& id) {
  const std::string command = s.checker_command() + " snapshot --whole '" + tree.to_string() + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  const nlohmann::json bundles = nlohmann::json::parse(out, nullptr, false);
  std::vector<std::string> found;
  for (const auto& e : bundles.is_array() ? bundles : nlohmann::json::array())
    if (e["id"].is_string() && e["id"] == id)
      found.push_back(e["path"].get<std::string>() + "|" + e["title"].get<std::string>());
  std::sort(found.begin(), found.end());
  return found;
}

// A and B run twice each, and then the photo id stands once in each
// library and on the server, at place ("path|title").
void expect_settled_once(Scenario& s, const std::string& id, const std::string& place) {
  for (const Device* d : {&s.a, &s.b, &s.a, &s.b}) s.expect_synced(*d);
  for (const Path& tree : {s.a.library, s.b.library, s.server_tree})
    EXPECT_EQ(copies_of(s, tree, id), std::vector<std::string>{place}) << tree.to_string();
}

// Another system renames a server folder without its description while a
// photo in it is without its annotation: a device that syncs next keeps the
// folder and its photos, names what holds it back, and pulls none of its
// photos a second time; once the annotation is back each photo is there
// once, at the server's place. With the description back too (the rename
// finished after the device had described the folder anew), the device's
// folder of the old name follows the server's, though the folder it pulled
// meanwhile holds that name.
TEST_P(Scenario, AFolderRenamedWithoutItsDescriptionKeepsAPhotoThatCannotBeRead) {
  for (int row = 0; row < 2; ++row) {
    const bool description_back = row == 1;
    SCOPED_TRACE(description_back ? "the description back" : "the description away");
    start_row(*this, row);
    add(a, "Site", "One");
    add(a, "Site", "Two");
    const std::string one = id_titled(snapshot(a.library), "One");
    expect_synced(a);
    expect_synced(b);
    const Path renamed = server_tree / "Renamed";
    fs::rename((server_tree / "Site").to_string(), renamed.to_string());
    const std::string description = fs_read_text(renamed / "project.ifd");
    fs::remove((renamed / "project.ifd").to_string());
    const Path annotation = renamed / "One" / "annotation.vnm";
    const std::string good = fs_read_text(annotation);
    fs::remove(annotation.to_string());
    // With the description back, neither photo reads meanwhile.
    const Path other = renamed / "Two" / "annotation.vnm";
    const std::string other_good = fs_read_text(other);
    if (description_back) fs::remove(other.to_string());
    remove_server_cache(server_tree);
    next_second();
    const std::string said = "'Site' is no longer where it was on the server, but the server holds 'Renamed/One', "
                             "which cannot be read; 'Site' is kept until it can be read.";
    for (const Device* d : {&b, &b}) {
      const RunOutcome r = sync(*d);
      EXPECT_EQ(r.result, "ok") << describe(r);
      EXPECT_EQ(lines_with(r, "NOP Site: " + said), 1) << describe(r);
      const std::map<std::string, std::string> entries = entries_of(*this, *d);
      for (const std::string& path : {std::string("Site"), std::string("Site/One"), std::string("Site/Two")})
        EXPECT_EQ(entries.count(path) ? entries.at(path) : "absent", "live") << path;
      for (const char* title : {"One", "Two"}) EXPECT_EQ(live_titled(*this, *d, title), 1) << title;
    }
    std::ofstream(annotation.to_string(), std::ios::binary | std::ios::trunc) << good;
    if (description_back) {
      std::ofstream(other.to_string(), std::ios::binary | std::ios::trunc) << other_good;
      std::ofstream((renamed / "project.ifd").to_string(), std::ios::binary | std::ios::trunc) << description;
    }
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&b, &a, &b, &a}) expect_synced(*d);
    for (const Device* d : {&a, &b})
      for (const char* title : {"One", "Two"}) EXPECT_EQ(live_titled(*this, *d, title), 1) << d->name << " " << title;
    EXPECT_TRUE(fs::is_regular_file(annotation.to_string()));
    // The folder b described anew under the server's name pairs with it by
    // its record and takes the description back; b's own follows into it.
    for (const Path& tree : {a.library, b.library, server_tree})
      EXPECT_EQ(copies_of(*this, tree, one), std::vector<std::string>{"Renamed/One|One"}) << tree.to_string();
  }
}

// An error that stood on the server since before the entries were last
// synced (a damaged copy of a photo another system left there) is none of
// them: it holds no deletion back, also at the first run after the update
// from a state file that kept no such times. One that came since does.
TEST_P(Scenario, ALongStandingErrorOnTheServerHoldsBackNoDeletion) {
  for (int row = 0; row < 2; ++row) {
    const bool older_state_file = row == 1;
    SCOPED_TRACE(older_state_file ? "a state file without the errors' times" : "the errors' times kept");
    start_row(*this, row);
    add(a, "Site", "One");
    add(a, "Keep", "K");
    expect_synced(a);
    expect_synced(b);
    ASSERT_TRUE(fs::is_regular_file((server_tree / "Keep/project.ifd").to_string()));
    fs::create_directories((server_tree / "Old").to_string());
    fs::copy_file((server_tree / "Site/One/image.jpg").to_string(), (server_tree / "Old/image.jpg").to_string());
    std::ofstream((server_tree / "Old/annotation.vnm").to_string()) << "garbage";
    give_to_server(server_tree, server_tree / "Old");
    remove_server_cache(server_tree);
    next_second();
    const auto sync_named = [&](const Device& d, int failures) {
      const RunOutcome r = sync(d);
      EXPECT_EQ(r.result, "ok") << d.name << ": " << describe(r);
      EXPECT_EQ(r.failed_actions, failures) << d.name << ": " << describe(r);
      return r;
    };
    sync_named(a, 1);
    if (older_state_file) {
      // As an earlier version wrote it, before B met the damaged copy.
      const Path file = state_file_of(b);
      nlohmann::json state = nlohmann::json::parse(fs_read_text(file).substr(1));
      ASSERT_TRUE(state.contains("error-entities"));
      state.erase("error-entities");
      std::ofstream(file.to_string(), std::ios::trunc) << " " << state.dump();
    } else {
      sync_named(b, 1);
    }
    // A deletes One; with the times kept, another system renames Keep and damages it.
    EXPECT_EQ(edit(a, {"delete", "Site/One"}), "");
    next_second();
    if (!older_state_file) {
      fs::rename((server_tree / "Keep").to_string(), (server_tree / "Keep2").to_string());
      std::ofstream((server_tree / "Keep2/project.ifd").to_string(), std::ios::trunc) << "garbage";
      remove_server_cache(server_tree);
    }
    sync_named(a, older_state_file ? 1 : 3);
    next_second();
    const RunOutcome r = sync_named(b, older_state_file ? 1 : 3);
    const std::map<std::string, std::string> entries = entries_of(*this, b);
    EXPECT_EQ(entries.count("Site/One") ? entries.at("Site/One") : "absent", "marked") << describe(r);
    EXPECT_EQ(entries.count("Keep") ? entries.at("Keep") : "absent", "live") << describe(r);
    EXPECT_EQ(lines_with(r, "but the server holds 'Old'"), 0) << describe(r);
    EXPECT_EQ(lines_with(r, "'Keep' is no longer where it was on the server, but the server holds 'Keep2'"),
              older_state_file ? 0 : 1)
        << describe(r);
  }
}

// B's library root is a folder of the user's own that holds a directory
// "Scans" of files, no library folder. A library folder of that name from
// another device lands beside it; when that device deletes its folder, B's
// purge removes only the library's: the user's files are never touched.
TEST_P(Scenario, AUsersOwnDirectoryIsNeverTakenOver) {
  for (const char* file : {"Scans/report.pdf", "Scans/notes.txt", "Scans/2025/tax.pdf"}) {
    fs::create_directories((b.library / file).get_parent().to_string());
    fs_write_text(b.library / file, std::string("the user's ") + file);
  }
  add(a, "Scans", "Pic1");
  expect_synced(a);
  expect_synced(b);
  EXPECT_FALSE(fs::exists((b.library / "Scans/project.ifd").to_string()));
  // (The checker's snapshot would take the user's directories for torn bundles.)
  EXPECT_EQ(entries_of(*this, b)["Scans-2"], "live");
  EXPECT_EQ(entries_of(*this, b)["Scans-2/Pic1"], "live");
  EXPECT_EQ(edit(a, {"delete", "Scans"}), "");
  next_second();
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(entries_of(*this, b)["Scans-2"], "marked");
  next_second();
  EXPECT_EQ(edit(b, {"purge", "0"}), "");
  EXPECT_EQ(entries_of(*this, b).count("Scans-2"), 0u);
  for (const char* file : {"Scans/report.pdf", "Scans/notes.txt", "Scans/2025/tax.pdf"})
    EXPECT_EQ(fs_read_text(b.library / file), std::string("the user's ") + file) << file;
  EXPECT_FALSE(fs::exists((b.library / "Scans/project.ifd").to_string()));
  EXPECT_FALSE(fs::exists((server_tree / "Scans").to_string()));
}

// Another system puts a folder where the time file stands: every run of
// every device, a fresh one too, names that folder and goes through.
TEST_P(Apache, AFolderWhereTheTimeFileStandsEndsNoRun) {
  add(a, "Site", "North");
  expect_synced(a);
  expect_synced(b);
  const Path time = server_tree / "server-dir.time";
  fs::remove(time.to_string());
  fs::create_directories((time / "inner").to_string());
  give_to_server(server_tree, time);
  const std::string said = "The server folder 'server-dir.time' stands where the cloud sync keeps its server time";
  const Device c{"C", scratch / "homeC", scratch / "libC"};
  int run = 0;
  for (const Device* d : std::vector<const Device*>{&a, &a, &a, &a, &a, &b, &c}) {
    SCOPED_TRACE(d->name + " run " + std::to_string(++run));
    if (run == 3) add(a, "Site", "South");
    next_second();
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(r.failed_actions, 1) << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << describe(r);
  }
  for (const Device* d : std::vector<const Device*>{&b, &c})
    for (const char* title : {"North", "South"}) EXPECT_TRUE(holds_title(*this, *d, title)) << d->name << " " << title;
  EXPECT_TRUE(fs::is_directory((time / "inner").to_string()));
}


// --- What the server scan makes of what other systems leave on the server

// Writes text to path below the server's tree, made the server's own.
void put_on_server(const Scenario& s, const std::string& rel, const std::string& text) {
  const Path path = s.server_tree / rel;
  fs::create_directories(path.get_parent().to_string());
  std::ofstream(path.to_string(), std::ios::binary) << text;
  give_to_server(s.server_tree, s.server_tree / rel.substr(0, rel.find('/')));
}

// The lines of r that name text.
int named(const RunOutcome& r, const std::string& text) { return lines_with(r, text); }

// A bundle whose annotation is away while a storage's thumbnail folder stands
// in it: a fresh device names it and writes nothing into it; once the
// annotation is back every device holds the bundle, none deleted it. A
// folder of loose pictures beside a bundle below is pulled by the fresh
// device without a description written into it.
TEST_P(Scenario, ABundleWithASubfolderWhoseAnnotationIsAwayStaysABundle) {
  const std::string one = add(a, "Site", "One");
  add(a, "Site", "Two");
  add(a, "Album/Inner", "Deep");
  expect_synced(a);
  expect_synced(b);
  const Path on_server = server_tree / one;
  put_on_server(*this, one + "/@eaDir/image.jpg/thumb_s.jpg", "thumb");
  fs::remove((server_tree / "Album" / "project.ifd").to_string());
  put_on_server(*this, "Album/loose.jpg", "jpeg");
  const Path away = server_tree / "annotation.away";
  fs::rename((on_server / "annotation.vnm").to_string(), away.to_string());
  remove_server_cache(server_tree);
  Device c{"C", scratch / "homeC", scratch / "libC"};
  const RunOutcome fresh = sync(c);
  EXPECT_EQ(fresh.result, "ok") << describe(fresh);
  EXPECT_EQ(named(fresh, "'" + one + "' holds 'image.jpg' but no annotation file"), 1) << describe(fresh);
  EXPECT_FALSE(fs::exists((on_server / "project.ifd").to_string()));
  EXPECT_FALSE(fs::exists((on_server / "@eaDir" / "project.ifd").to_string()));
  EXPECT_FALSE(fs::exists((server_tree / "Album" / "project.ifd").to_string()));
  EXPECT_TRUE(holds_title(*this, c, "Deep"));
  fs::rename(away.to_string(), (on_server / "annotation.vnm").to_string());
  fs::remove((server_tree / "Album" / "loose.jpg").to_string());
  add(a, "Site", "Three");
  for (const Device* d : {&a, &b, &c, &a}) expect_synced(*d);
  for (const Device* d : {&a, &b, &c}) {
    EXPECT_TRUE(holds_title(*this, *d, "One")) << d->name;
    EXPECT_TRUE(holds_title(*this, *d, "Three")) << d->name;
    for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
  }
  EXPECT_FALSE(fs::exists((on_server / "project.ifd").to_string()));
  EXPECT_FALSE(fs::exists((server_tree / "Site" / "One-2").to_string()));
}

// The same bundle, while its annotation is away, takes in a described folder
// another system moves there: it reads as a folder with its picture loose,
// and a fresh device writes no description into its thumbnails either, which
// would keep the bundle out of every library once it reads again.
TEST_P(Scenario, ABundleThatTookInAFolderWhileItsAnnotationWasAwayGetsNoDescriptionInItsThumbnails) {
  const std::string one = add(a, "Site", "One");
  add(a, "Work", "Hut");
  expect_synced(a);
  expect_synced(b);
  const Path on_server = server_tree / one;
  put_on_server(*this, one + "/@eaDir/image.jpg/thumb_s.jpg", "thumb");
  const Path away = server_tree / "annotation.away";
  fs::rename((on_server / "annotation.vnm").to_string(), away.to_string());
  fs::rename((server_tree / "Work").to_string(), (on_server / "Work").to_string());
  remove_server_cache(server_tree);
  Device c{"C", scratch / "homeC", scratch / "libC"};
  const RunOutcome fresh = sync(c);
  EXPECT_EQ(fresh.result, "ok") << describe(fresh);
  EXPECT_EQ(named(fresh, "The server file '" + one + "/image.jpg' lies outside any bundle"), 1) << describe(fresh);
  EXPECT_FALSE(fs::exists((on_server / "project.ifd").to_string()));
  EXPECT_FALSE(fs::exists((on_server / "@eaDir" / "project.ifd").to_string()));
  fs::rename(away.to_string(), (on_server / "annotation.vnm").to_string());
  fs::rename((on_server / "Work").to_string(), (server_tree / "Work").to_string());
  remove_server_cache(server_tree);
  for (const Device* d : {&a, &b, &c, &a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(named(r, "holds the folder"), 0) << d->name << ": " << describe(r);
  }
  for (const Device* d : {&a, &b}) {
    EXPECT_TRUE(holds_title(*this, *d, "One")) << d->name;
    EXPECT_EQ(entries_of(*this, *d)[one], "live") << d->name;
  }
}

// Another system moves a synced photo and takes its annotation away, then
// puts a folder of its own with a photo into the photo's directory, which
// reads as a folder then: every device pulls that folder. Later it deletes
// the folder and puts the annotation back. The photo reads again, listed
// without the folder: every device takes the folder for gone, and every
// library and the server end alike, a further run planning nothing there.
TEST_P(Scenario, AFolderGoneFromAServerFolderThatReadsAsAPhotoAgainIsGoneEverywhere) {
  const std::string north = add(a, "Site", "North");
  add(a, "Work", "Hut");
  expect_synced(a);
  expect_synced(b);
  const Path moved = server_tree / "Work/Moved1";
  const Path away = server_tree / "annotation.away";
  fs::rename((server_tree / north).to_string(), moved.to_string());
  fs::rename((moved / "annotation.vnm").to_string(), away.to_string());
  const Device source{"S", scratch / "homeS", scratch / "libS"};
  const std::string made = add(source, "Src", "B1");
  ASSERT_FALSE(made.empty());
  fs::create_directory((moved / "Plain").to_string());
  fs::copy((source.library / made).to_string(), (moved / "Plain/B1").to_string(), fs::copy_options::recursive);
  hand_over(moved / "Plain", server_tree);
  remove_server_cache(server_tree);
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(entries_of(*this, *d)["Work/Moved1/Plain/B1"], "live") << d->name << ": " << describe(r);
  }
  fs::remove_all((moved / "Plain").to_string());
  fs::rename(away.to_string(), (moved / "annotation.vnm").to_string());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  const auto in_work = [](const std::string& l) { return l.rfind("action ", 0) == 0 && l.find("Work/") != std::string::npos; };
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_TRUE(r.ok()) << d->name << ": " << describe(r);
    EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(), in_work), 0) << d->name << ": " << describe(r);
    for (const auto& [path, state] : entries_of(*this, *d))
      if (path.rfind("Work/Moved1/", 0) == 0) EXPECT_NE(state, "live") << d->name << " " << path;
    EXPECT_FALSE(holds_title(*this, *d, "B1")) << d->name;
    const nlohmann::json bundles = snapshot(d->library);
    for (const std::string title : {"North", "Hut"})
      EXPECT_EQ(std::count_if(bundles.begin(), bundles.end(), [&](const nlohmann::json& e) { return e["title"] == title; }),
                1) << d->name << " " << title;
  }
  EXPECT_FALSE(fs::exists((moved / "Plain").to_string()));
}

// The annotation document at path, as stored.
nlohmann::json annotation_at(const Path& path) {
  const std::string stored = fs_read_text(path);
  VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(stored.begin(), stored.end()));
  return text.ok() ? nlohmann::json::parse(text.value(), nullptr, false) : nlohmann::json();
}

// Another system puts another photo in a synced photo's place, its
// annotation of the very second the devices synced: it is a photo of its
// own, pulled by every device and kept on the server, while the one it
// replaced goes as gone.
TEST_P(Scenario, AnotherPhotoPutInAPhotosPlaceWithinItsSecondIsPulledEverywhere) {
  const std::string one = add(a, "Site", "One");
  add(a, "Site", "Two");
  expect_synced(a);
  expect_synced(b);
  const Path annotation = server_tree / one / "annotation.vnm";
  {
    nlohmann::json document = annotation_at(annotation);
    ASSERT_TRUE(document.is_object());
    document["id"] = "Othr-Phot-oPut-Ther-eSam-eSec";
    document["image"]["title"] = "Other";
    std::ofstream(annotation.to_string(), std::ios::binary | std::ios::trunc) << " " << document.dump();
  }
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  const auto each_once = [](const nlohmann::json& bundles, const std::string& where) {
    for (const std::string title : {"Other", "Two"})
      EXPECT_EQ(std::count_if(bundles.begin(), bundles.end(), [&](const nlohmann::json& e) { return e["title"] == title; }),
                1) << where << " " << title;
  };
  for (const Device* d : {&a, &b}) {
    EXPECT_EQ(entries_of(*this, *d)[one], "marked") << d->name;
    each_once(snapshot(d->library), d->name);
    EXPECT_FALSE(holds_title(*this, *d, "One")) << d->name;
  }
  each_once(snapshot(server_tree), "server");
}

// A photo retitled in a library and on the server within one second, while
// that library's user renamed its folder in a file manager and another
// system renamed the server's: no record ties either side, and both carry
// one time. Every device ends with both versions, the library's as a copy.
TEST_P(Scenario, APhotoRetitledOnBothSidesWithinOneSecondAndNoRecordKeepsBothVersions) {
  const std::string south = add(a, "Site", "South");
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(edit(b, {"title", south, "Mine"}), "");
  const nlohmann::json mine = annotation_at(b.library / south / "annotation.vnm");
  ASSERT_TRUE(mine.contains("last-modification"));
  fs::rename((b.library / "Site").to_string(), (b.library / "Place").to_string());
  fs::rename((server_tree / "Site").to_string(), (server_tree / "There").to_string());
  const Path theirs = server_tree / "There" / Path(south).get_last_part() / "annotation.vnm";
  nlohmann::json document = annotation_at(theirs);
  ASSERT_TRUE(document.is_object());
  document["image"]["title"] = "Theirs";
  document["last-modification"] = mine["last-modification"];
  std::ofstream(theirs.to_string(), std::ios::binary | std::ios::trunc) << " " << document.dump();
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&b, &a, &b, &a}) expect_synced(*d);
  // The server's version under its title, the library's under its own as a copy.
  const auto each_once = [](const nlohmann::json& bundles, const std::string& where) {
    const auto titled = [&](const std::function<bool(const std::string&)>& is) {
      return std::count_if(bundles.begin(), bundles.end(), [&](const nlohmann::json& e) { return is(e["title"]); });
    };
    EXPECT_EQ(titled([](const std::string& t) { return t == "Theirs"; }), 1) << where;
    EXPECT_EQ(titled([](const std::string& t) { return t.rfind("Mine", 0) == 0 && t != "Mine"; }), 1) << where;
    EXPECT_EQ(bundles.size(), 2u) << where;
  };
  for (const Device* d : {&a, &b}) each_once(snapshot(d->library), d->name);
  each_once(snapshot(server_tree), "server");
}

// A bundle another system left with nothing but the library's deletion mark
// and a storage's litter, its annotation and picture away: a fresh device
// names it and writes no description into it; once its files are back every
// device holds the photo.
TEST_P(Scenario, ABundleLeftWithOnlyItsDeletionMarkStaysABundle) {
  const std::string one = add(a, "Site", "One");
  add(a, "Site", "Two");
  expect_synced(a);
  expect_synced(b);
  const Path on_server = server_tree / one;
  const Path annotation_away = server_tree / "annotation.away";
  const Path image_away = server_tree / "image.away";
  fs::rename((on_server / "annotation.vnm").to_string(), annotation_away.to_string());
  fs::rename((on_server / "image.jpg").to_string(), image_away.to_string());
  put_on_server(*this, one + "/.vindral-deleted", "1");
  put_on_server(*this, one + "/Thumbs.db", "thumbs");
  remove_server_cache(server_tree);
  Device c{"C", scratch / "homeC", scratch / "libC"};
  const RunOutcome fresh = sync(c);
  EXPECT_EQ(fresh.result, "ok") << describe(fresh);
  EXPECT_EQ(named(fresh, "The server file '" + one + "/annotation.vnm' cannot be read"), 1) << describe(fresh);
  EXPECT_FALSE(fs::exists((on_server / "project.ifd").to_string()));
  EXPECT_TRUE(holds_title(*this, c, "Two"));
  fs::rename(annotation_away.to_string(), (on_server / "annotation.vnm").to_string());
  fs::rename(image_away.to_string(), (on_server / "image.jpg").to_string());
  fs::remove((on_server / ".vindral-deleted").to_string());
  fs::remove((on_server / "Thumbs.db").to_string());
  for (const Device* d : {&a, &b, &c, &a}) expect_synced(*d);
  for (const Device* d : {&a, &b, &c}) {
    EXPECT_TRUE(holds_title(*this, *d, "One")) << d->name;
    for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
  }
  EXPECT_FALSE(fs::exists((on_server / "project.ifd").to_string()));
}



// A photo that another system moved into a bundle's server directory lies
// where no library can hold it: the bundle is named and not synced, a user's
// deletion of the bundle takes nothing with it, and no device takes the
// photo for gone.
TEST_P(Scenario, APhotoMovedIntoABundleIsNeverDeletedWithIt) {
  const std::string one = add(a, "Site", "One");
  const std::string k = add(a, "Keep", "K");
  expect_synced(a);
  expect_synced(b);
  fs::rename((server_tree / k).to_string(), (server_tree / one / "K").to_string());
  remove_server_cache(server_tree);
  next_second();
  EXPECT_EQ(edit(a, {"trash", one}), "");
  const std::string said = "'" + one + "' holds the folder '" + one + "/K' with photos";
  const RunOutcome deleting = sync(a);
  EXPECT_EQ(deleting.result, "ok") << describe(deleting);
  EXPECT_EQ(lines_with(deleting, said), 1) << describe(deleting);
  EXPECT_TRUE(fs::is_regular_file((server_tree / one / "K" / "annotation.vnm").to_string()));
  EXPECT_TRUE(fs::is_regular_file((server_tree / one / "annotation.vnm").to_string()));
  const RunOutcome other = sync(b);
  EXPECT_EQ(other.result, "ok") << describe(other);
  EXPECT_EQ(lines_with(other, said), 1) << describe(other);
  EXPECT_TRUE(holds_title(*this, b, "K"));
  EXPECT_TRUE(holds_title(*this, b, "One"));
  EXPECT_EQ(entries_of(*this, b)[k], "live");
}

// The same into a bundle that a device could not read already when it last
// synced the photo: what was moved in is new, and the photo stays.
TEST_P(Scenario, APhotoMovedIntoABundleThatCouldNotBeReadAlreadyStays) {
  const std::string one = add(a, "Site", "One");
  const std::string k = add(a, "Keep", "K");
  expect_synced(a);
  expect_synced(b);
  std::ofstream((server_tree / one / "annotation.vnm").to_string(), std::ios::binary | std::ios::trunc) << "garbage";
  remove_server_cache(server_tree);
  next_second();
  const RunOutcome met = sync(b);
  EXPECT_EQ(met.result, "ok") << describe(met);
  EXPECT_EQ(entries_of(*this, b)[k], "live");
  fs::rename((server_tree / k).to_string(), (server_tree / one / "K").to_string());
  remove_server_cache(server_tree);
  next_second();
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(b);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, "'" + k + "' is kept until it can be read."), 1) << describe(r);
    EXPECT_EQ(entries_of(*this, b)[k], "live") << run;
  }
}

// A photo that another system moved, in a folder of its own, into a server
// folder at the time file's place, which the sync never lists, and damaged
// there: it is kept on every device, named with that folder; moved back out
// and readable, it syncs on, and nothing was lost.
TEST_P(Scenario, APhotoMovedIntoAFolderAtTheTimeFilesPlaceStays) {
  const std::string one = add(a, "Site", "One");
  add(a, "Site", "Two");
  expect_synced(a);
  expect_synced(b);
  const Path time = server_tree / "server-dir.time";
  fs::remove(time.to_string());
  fs::create_directories((time / "Moved").to_string());
  const Path moved = time / "Moved" / "One";
  fs::rename((server_tree / one).to_string(), moved.to_string());
  const std::string good = fs_read_text(moved / "annotation.vnm");
  std::ofstream((moved / "annotation.vnm").to_string(), std::ios::trunc) << "garbage";
  give_to_server(server_tree, time);
  fs::remove((server_tree / "server-dir.cache").to_string());
  next_second();
  const std::string said = "'" + one + "' is no longer where it was on the server, but the server holds "
                           "'server-dir.time', which cannot be read; '" + one + "' is kept until it can be read.";
  expect_runs_keep(*this, {&a, &b, &a}, one, said);
  std::ofstream((moved / "annotation.vnm").to_string(), std::ios::trunc) << good;
  fs::rename(moved.to_string(), (server_tree / one).to_string());
  fs::remove_all(time.to_string());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  for (const Device* d : {&a, &b}) {
    for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
    for (const char* title : {"One", "Two"}) EXPECT_TRUE(holds_title(*this, *d, title)) << d->name << " " << title;
  }
}

// One device renames a folder and adds a photo to it while another system
// damages the server folder's description: the device's push makes the new
// folder with the new photo, the old photos wait at the old place, and the
// other device keeps them in its folder, which stays paired with the server
// folder its record names and is named at every run; once that reads, the
// device follows the rename and every photo stands once on every device, in
// the renamed folder, none of them left among the deleted entries. With the
// photos in a folder inside, that folder moves out of the old server folder
// before the old one goes.
TEST_P(Scenario, APhotoLeftInAFolderThatCannotBeReadIsKeptByADeviceFollowingItsRename) {
  const struct {
    std::string name;
    std::string inner;  // the folder inside Site that holds One and Two, with its slash
  } rows[] = {
      {"the photos in the folder itself", ""},
      {"the photos in a folder inside", "Sub/"},
  };
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    const std::string inner = rows[row].inner;
    const std::string site = "Site/" + inner, renamed = "F3/" + inner;
    add(a, site.substr(0, site.size() - 1), "One");
    add(a, site.substr(0, site.size() - 1), "Two");
    expect_synced(a);
    expect_synced(b);
    EXPECT_EQ(edit(b, {"rename", "Site", "F3"}), "");
    add(b, "F3", "Three");
    const Path description = server_tree / "Site" / "project.ifd";
    const std::string good = fs_read_text(description);
    std::ofstream(description.to_string(), std::ios::trunc) << "garbage";
    remove_server_cache(server_tree);
    next_second();
    const RunOutcome pushed = sync(b);
    EXPECT_EQ(pushed.result, "ok") << describe(pushed);
    EXPECT_TRUE(fs::exists((server_tree / "F3" / "Three").to_string())) << describe(pushed);
    for (int run = 0; run < 2; ++run) {
      const RunOutcome r = sync(a);
      EXPECT_EQ(r.result, "ok") << describe(r);
      EXPECT_EQ(lines_with(r, "The server file 'Site/project.ifd' cannot be read; its folder is not synced."), 1)
          << describe(r);
      const std::map<std::string, std::string> entries = entries_of(*this, a);
      for (const std::string& photo : {site + "One", site + "Two"})
        EXPECT_EQ(entries.count(photo) ? entries.at(photo) : "absent", "live") << photo << ": " << describe(r);
      for (const auto& [path, state] : entries) EXPECT_EQ(state, "live") << path;
      for (const char* title : {"One", "Two"}) EXPECT_TRUE(holds_title(*this, a, title)) << title;
    }
    std::ofstream(description.to_string(), std::ios::trunc) << good;
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&a, &b, &a, &b}) sync(*d);
    for (const Device* d : {&a, &b}) {
      std::map<std::string, std::string> entries = entries_of(*this, *d);
      for (const std::string& photo : {renamed + "One", renamed + "Two", std::string("F3/Three")})
        EXPECT_EQ(entries[photo], "live") << d->name << " " << photo;
      for (const std::string& old : {site + "One", site + "Two"})
        EXPECT_EQ(entries.count(old) ? entries.at(old) : "absent", "absent") << d->name << " " << old;
      const nlohmann::json bundles = snapshot(d->library);
      for (const char* title : {"One", "Two", "Three"})
        EXPECT_EQ(std::count_if(bundles.begin(), bundles.end(), [&](const nlohmann::json& e) { return e["title"] == title; }),
                  1) << d->name << " " << title;
    }
  }
}

// Into a bundle that a device already could not read when it last took the
// photo, whatever keeps it from being read (a damaged annotation, copies
// and none named "annotation.vnm"), another system moves a photo that lost
// its annotation there, and a folder with its description: the photo and
// the folder with its photo stay on that device, named at every run, and
// the photo moved in that library meanwhile is not pushed a second time.
TEST_P(Scenario, WhatIsMovedIntoABundleThatFailedBeforeStaysWhateverItsError) {
  const std::string one = add(a, "Site", "One");
  const std::string two = add(a, "Site", "Two");
  expect_synced(a);
  expect_synced(b);
  std::ofstream((server_tree / one / "annotation.vnm").to_string(), std::ios::binary | std::ios::trunc) << "garbage";
  const Path copies = server_tree / two;
  fs::copy_file((copies / "annotation.vnm").to_string(), (copies / "annotation (1).vnm").to_string());
  give_to_server(server_tree, copies / "annotation (1).vnm");
  fs::rename((copies / "annotation.vnm").to_string(), (copies / "ANNOTATION.VNM").to_string());
  const std::string k = add(a, "Keep", "K");
  const std::string p = add(a, "Other", "P");
  remove_server_cache(server_tree);
  next_second();
  // B meets both bundles failing in the run that takes K and P.
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << describe(r);
  }
  EXPECT_EQ(entries_of(*this, b)[k], "live");
  EXPECT_EQ(entries_of(*this, b)[p], "live");
  fs::rename((server_tree / k).to_string(), (server_tree / one / "Moved").to_string());
  fs::remove((server_tree / one / "Moved" / "annotation.vnm").to_string());
  fs::rename((server_tree / "Other").to_string(), (server_tree / two / "Moved").to_string());
  remove_server_cache(server_tree);
  next_second();
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(b);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, "'" + k + "' is kept until it can be read."), 1) << describe(r);
    EXPECT_EQ(lines_with(r, "'Other' is kept until it can be read."), 1) << describe(r);
    EXPECT_EQ(entries_of(*this, b)[k], "live") << run;
    EXPECT_EQ(entries_of(*this, b)[p], "live") << run;
  }
  // Moved in B's library meanwhile, P is not pushed beside the server's one.
  EXPECT_EQ(edit(b, {"rename", "Other", "F11"}), "");
  next_second();
  const RunOutcome renamed = sync(b);
  EXPECT_EQ(renamed.result, "ok") << describe(renamed);
  // The photo's action says so, and its new folder's, which waits with it.
  const std::string said = "'F11/P' is not pushed: the server holds the same photo at '" + one + "'";
  EXPECT_EQ(lines_with(renamed, "sync-error PUSH_NEW F11/P: " + said), 1) << describe(renamed);
  EXPECT_EQ(lines_with(renamed, "sync-error PUSH_NEW F11: " + said), 1) << describe(renamed);
  EXPECT_FALSE(fs::exists((server_tree / "F11" / "P").to_string()));
}

// Into a bundle whose annotation another system took away before a device
// last took a photo, that system moves the photo, its own annotation taken
// away too: in a subfolder the device never met, the photo is not gone,
// and the device keeps it, named at every run.
TEST_P(Scenario, APhotoMovedIntoABundleWhoseAnnotationWentBeforeStays) {
  const std::string one = add(a, "Site", "One");
  expect_synced(a);
  expect_synced(b);
  fs::remove((server_tree / one / "annotation.vnm").to_string());
  const std::string k = add(a, "Keep", "K");
  remove_server_cache(server_tree);
  next_second();
  // B meets the bundle without its annotation in the run that takes K.
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << describe(r);
  }
  ASSERT_EQ(entries_of(*this, b)[k], "live");
  fs::rename((server_tree / k).to_string(), (server_tree / one / "Moved").to_string());
  fs::remove((server_tree / one / "Moved" / "annotation.vnm").to_string());
  remove_server_cache(server_tree);
  next_second();
  expect_runs_keep(*this, {&b, &b}, k, "'" + k + "' is kept until it can be read.");
}

// Another system moves a synced photo into another folder and empties its
// annotation, and a third device, new to the server, pushes a photo of its
// own under the photo's old name, stamped in the second of the first: no
// device deletes either. A and B keep the first at its place, named, and
// leave the newcomer on the server; once the moved photo reads again, it
// follows there, and the newcomer comes to every device at the old place.
TEST_P(Scenario, APhotoOfAnotherIdAtTheOldPlaceOfOneMovedUnreadableDeletesNeither) {
  const std::string one = add(a, "Site", "One");
  add(a, "Keep", "K");
  const std::string first = id_titled(snapshot(a.library), "One");
  expect_synced(a);
  expect_synced(b);
  const Device c{"C", scratch / "homeC", scratch / "libC"};
  ASSERT_EQ(add(c, "Site", "One"), one);
  // No time tells the two photos apart.
  const Path newcomer_annotation = c.library / one / "annotation.vnm";
  nlohmann::json document = annotation_at(newcomer_annotation);
  ASSERT_TRUE(document.is_object());
  document["last-modification"] = annotation_at(a.library / one / "annotation.vnm")["last-modification"];
  std::ofstream(newcomer_annotation.to_string(), std::ios::binary | std::ios::trunc) << " " << document.dump();
  const std::string newcomer = id_titled(snapshot(c.library), "One");
  ASSERT_NE(newcomer, first);
  const Path moved = server_tree / "Keep" / "Moved";
  fs::rename((server_tree / one).to_string(), moved.to_string());
  const std::string good = fs_read_text(moved / "annotation.vnm");
  std::ofstream((moved / "annotation.vnm").to_string(), std::ios::trunc);
  remove_server_cache(server_tree);
  next_second();
  const RunOutcome pushed = sync(c);
  EXPECT_EQ(pushed.result, "ok") << describe(pushed);
  ASSERT_EQ(copies_of(*this, server_tree, newcomer), std::vector<std::string>{one + "|One"});
  const std::string said = "'" + one + "' is no longer where it was on the server, but the server holds 'Keep/Moved', "
                           "which cannot be read; '" + one + "' is kept until it can be read.";
  for (const Device* d : {&a, &b, &a}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_GE(lines_with(r, said), 1) << d->name << ": " << describe(r);
    EXPECT_EQ(entries_of(*this, *d)[one], "live") << d->name;
    EXPECT_EQ(copies_of(*this, d->library, first), std::vector<std::string>{one + "|One"}) << d->name;
    EXPECT_EQ(copies_of(*this, d->library, newcomer), std::vector<std::string>{}) << d->name;
    EXPECT_EQ(copies_of(*this, server_tree, newcomer), std::vector<std::string>{one + "|One"}) << d->name;
  }
  std::ofstream((moved / "annotation.vnm").to_string(), std::ios::binary | std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : std::vector<const Device*>{&a, &b, &c, &a, &b, &c}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, c.library, server_tree}) {
    EXPECT_EQ(copies_of(*this, tree, first), std::vector<std::string>{"Keep/Moved|One"}) << tree.to_string();
    EXPECT_EQ(copies_of(*this, tree, newcomer), std::vector<std::string>{one + "|One"}) << tree.to_string();
  }
  for (const Device* d : std::vector<const Device*>{&a, &b, &c})
    for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
}

// A folder first seen holding a picture alone, later a plain folder with a
// bundle: its kind is not carried from that error, and the bundle reaches
// every device. A picture in the data root is named and blocks nothing.
TEST_P(Share, AFolderTakenForATornBundleIsAFolderOnceItHoldsABundle) {
  put_on_server(*this, "Inbox/a.jpg", "jpeg");
  put_on_server(*this, "holiday.jpg", "jpeg");
  add(a, "Site", "One");
  const RunOutcome first = sync(a);
  EXPECT_EQ(named(first, "'Inbox' holds 'a.jpg' but no annotation file"), 1) << describe(first);
  EXPECT_EQ(named(first, "'holiday.jpg' lies outside any bundle"), 1) << describe(first);
  EXPECT_TRUE(fs::exists((server_tree / "Site" / "One" / "annotation.vnm").to_string()));
  // Another system takes the photo out and puts a bundle in (B's, never synced).
  fs::remove((server_tree / "Inbox" / "a.jpg").to_string());
  fs::remove((server_tree / "holiday.jpg").to_string());
  const std::string b1 = add(b, "Tmp", "B1");
  fs::copy((b.library / b1).to_string(), (server_tree / "Inbox" / "B1").to_string(), fs::copy_options::recursive);
  fs::remove_all((server_tree / "Inbox" / "B1" / "cache").to_string());
  const RunOutcome second = sync(a);
  EXPECT_TRUE(second.ok()) << describe(second);
  EXPECT_TRUE(holds_title(*this, a, "B1"));
  Device c{"C", scratch / "homeC", scratch / "libC"};
  expect_synced(c);
  EXPECT_TRUE(holds_title(*this, c, "B1"));
  EXPECT_TRUE(holds_title(*this, c, "One"));
}

// A folder the server lists but whose own listing answers 404: named at
// every run, never taken for gone; once it lists again it syncs on.
TEST_P(Apache, AFolderThatAnswers404WhileItsParentListsItIsKept) {
  WebDAVFaultProxy proxy;
  ASSERT_GT(proxy.port(), 0);
  const Path through = proxy_task(proxy);
  add(a, "Site", "One");
  add(a, "Site2", "Three");
  ASSERT_TRUE(sync(a, through).ok());
  ASSERT_TRUE(sync(b, through).ok());
  for (const char* path : {"Site2", "Site2/"}) {
    WebDAVFaultProxy::Fault f;
    f.kind = "status";
    f.method = "PROPFIND";
    f.path = "/dav/" + folder + "/" + path;
    f.status = 404;
    proxy.add_fault(f);
  }
  remove_server_cache(server_tree);
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(b, through);
    EXPECT_EQ(r.result, "ok") << run << ": " << describe(r);
    EXPECT_EQ(named(r, "Cannot list content of server folder 'Site2'"), 1) << run << ": " << describe(r);
    EXPECT_TRUE(holds_title(*this, b, "Three")) << run;
  }
  for (const auto& [path, state] : entries_of(*this, b)) EXPECT_EQ(state, "live") << path;
  proxy.clear_faults();
  add(a, "Site", "Four");
  ASSERT_TRUE(sync(a, through).ok());
  ASSERT_TRUE(sync(b, through).ok());
  for (const Device* d : {&a, &b}) {
    EXPECT_TRUE(holds_title(*this, *d, "Three")) << d->name;
    EXPECT_TRUE(holds_title(*this, *d, "Four")) << d->name;
  }
  EXPECT_TRUE(fs::exists((server_tree / "Site2" / "Three" / "annotation.vnm").to_string()));
}

// A stale copy of the annotation in another letter case never wins over
// "annotation.vnm": B's edit reaches every device, and no conflict copy comes.
TEST_P(Scenario, ACopyOfTheAnnotationInAnotherLetterCaseIsNeverRead) {
  const std::string one = add(a, "Site", "One");
  expect_synced(a);
  expect_synced(b);
  const Path on_server = server_tree / one;
  fs::copy_file((on_server / "annotation.vnm").to_string(), (on_server / "ANNOTATION.VNM").to_string());
  give_to_server(server_tree, on_server / "ANNOTATION.VNM");
  EXPECT_EQ(edit(b, {"title", one, "BEdit"}), "");
  expect_synced(b);
  remove_server_cache(server_tree);
  Device c{"C", scratch / "homeC", scratch / "libC"};
  for (const Device* d : {&c, &b, &a}) expect_synced(*d);
  for (const Device* d : {&a, &b, &c}) {
    EXPECT_TRUE(holds_title(*this, *d, "BEdit")) << d->name;
    EXPECT_FALSE(holds_title(*this, *d, "One")) << d->name;
    EXPECT_FALSE(holds_title(*this, *d, "BEdit-conflict copy")) << d->name;
  }
}

// A photo deleted on a device while another system left only an older copy
// of its annotation on the server: the device names the copy and never
// takes the photo back from it; once the annotation is back, the deletion
// goes ahead on every device.
TEST_P(Scenario, APhotoDeletedWhileOnlyAnOlderCopyOfItsAnnotationStandsIsNotTakenBack) {
  const std::string one = add(a, "Site", "One");
  add(a, "Site", "Two");
  ASSERT_FALSE(one.empty());
  expect_synced(a);
  expect_synced(b);
  const Path on_server = server_tree / one;
  fs::copy_file((on_server / "annotation.vnm").to_string(), (on_server / "backup.vnm").to_string());
  give_to_server(server_tree, on_server / "backup.vnm");
  next_second();
  EXPECT_EQ(edit(b, {"title", one, "BEdit"}), "");
  expect_synced(b);
  expect_synced(a);
  ASSERT_TRUE(holds_title(*this, a, "BEdit"));
  const Path away = server_tree / "annotation.away";
  fs::rename((on_server / "annotation.vnm").to_string(), away.to_string());
  remove_server_cache(server_tree);
  EXPECT_EQ(edit(a, {"delete", one}), "");
  next_second();
  const RunOutcome r = sync(a);
  EXPECT_EQ(r.result, "ok") << describe(r);
  EXPECT_EQ(named(r, "The server file '" + one + "/backup.vnm' is older than this computer's copy"), 1) << describe(r);
  EXPECT_FALSE(holds_title(*this, a, "One")) << describe(r);
  EXPECT_EQ(entries_of(*this, a).count(one), 0u) << describe(r);
  fs::rename(away.to_string(), (on_server / "annotation.vnm").to_string());
  fs::remove((on_server / "backup.vnm").to_string());
  remove_server_cache(server_tree);
  for (const Device* d : {&a, &b, &a}) expect_synced(*d);
  for (const Device* d : {&a, &b}) {
    EXPECT_FALSE(holds_title(*this, *d, "One")) << d->name;
    EXPECT_FALSE(holds_title(*this, *d, "BEdit")) << d->name;
    EXPECT_TRUE(holds_title(*this, *d, "Two")) << d->name;
  }
  EXPECT_FALSE(fs::exists(on_server.to_string()));
}

// Another system left only an older copy of a photo's annotation: a device
// that never held the photo takes it from that copy and saves the cache; a
// device that holds a newer version takes nothing of that cache's bundle,
// names the copy and keeps its own; once the annotation is back every
// device holds the newer version.
TEST_P(Scenario, AnOlderCopyOfAnAnnotationThatAnotherDeviceCachedIsNeverPulledOverANewerOne) {
  const std::string one = add(a, "Site", "One");
  ASSERT_FALSE(one.empty());
  expect_synced(a);
  const Path on_server = server_tree / one;
  fs::copy_file((on_server / "annotation.vnm").to_string(), (on_server / "backup.vnm").to_string());
  give_to_server(server_tree, on_server / "backup.vnm");
  next_second();
  EXPECT_EQ(edit(a, {"title", one, "AEdit"}), "");
  expect_synced(a);
  const Path away = server_tree / "annotation.away";
  fs::rename((on_server / "annotation.vnm").to_string(), away.to_string());
  remove_server_cache(server_tree);
  expect_synced(b);
  ASSERT_TRUE(holds_title(*this, b, "One"));
  ASSERT_TRUE(fs::is_regular_file((server_tree / "server-dir.cache").to_string()));
  const RunOutcome r = sync(a);
  EXPECT_EQ(r.result, "ok") << describe(r);
  EXPECT_EQ(named(r, "The server file '" + one + "/backup.vnm' is older than this computer's copy"), 1) << describe(r);
  EXPECT_TRUE(holds_title(*this, a, "AEdit")) << describe(r);
  EXPECT_FALSE(holds_title(*this, a, "One")) << describe(r);
  fs::rename(away.to_string(), (on_server / "annotation.vnm").to_string());
  fs::remove((on_server / "backup.vnm").to_string());
  remove_server_cache(server_tree);
  for (const Device* d : {&a, &b, &a}) expect_synced(*d);
  for (const Device* d : {&a, &b}) {
    EXPECT_TRUE(holds_title(*this, *d, "AEdit")) << d->name;
    EXPECT_FALSE(holds_title(*this, *d, "One")) << d->name;
  }
}

// A damaged description of the data root blocks only itself: it is named at
// every run and stays as it is, and the folders below sync both ways.
TEST_P(Scenario, ADamagedRootDescriptionBlocksOnlyItself) {
  add(a, "Site", "One");
  expect_synced(a);
  put_on_server(*this, "project.ifd", "garbage");
  remove_server_cache(server_tree);
  const std::string said = "The server file 'project.ifd' cannot be read; it is neither pulled nor replaced";
  Device c{"C", scratch / "homeC", scratch / "libC"};
  const RunOutcome fresh = sync(c);
  EXPECT_EQ(fresh.result, "ok") << describe(fresh);
  EXPECT_EQ(named(fresh, said), 1) << describe(fresh);
  EXPECT_TRUE(holds_title(*this, c, "One"));
  add(a, "Site", "Three");
  const RunOutcome pushed = sync(a);
  EXPECT_EQ(named(pushed, said), 1) << describe(pushed);
  EXPECT_TRUE(fs::exists((server_tree / "Site" / "Three" / "annotation.vnm").to_string()));
  const RunOutcome pulled = sync(c);
  EXPECT_EQ(named(pulled, said), 1) << describe(pulled);
  EXPECT_TRUE(holds_title(*this, c, "Three"));
  std::ifstream kept((server_tree / "project.ifd").to_string(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "garbage");
}

// A folder in the server's data root at the name of the pull's staging
// folder is named at every run, never pulled, and fails nothing else; a
// photo another system moved into it stays where a device synced it.
TEST_P(Scenario, AFolderAtThePullsStagingNameOnTheServerStaysOut) {
  const std::string one = add(a, "Site", "One");
  add(a, "Site", "Two");
  expect_synced(a);
  fs::create_directories((server_tree / ".vindral-sync-incoming").to_string());
  fs::rename((server_tree / one).to_string(), (server_tree / ".vindral-sync-incoming" / "One").to_string());
  give_to_server(server_tree, server_tree / ".vindral-sync-incoming");
  remove_server_cache(server_tree);
  const std::string said = "The name '.vindral-sync-incoming' is reserved for the cloud sync";
  const std::string kept = "'Site/One' is no longer where it was on the server, but the server holds "
                           "'.vindral-sync-incoming', which cannot be read; 'Site/One' is kept until it can be read.";
  for (const Device* d : {&b, &a}) {
    // A synced the photo before it went in there, and keeps it.
    const int synced = d == &a ? 1 : 0;
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(r.failed_actions, 1 + synced) << d->name << ": " << describe(r);
    EXPECT_EQ(named(r, said), 1) << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, kept), synced) << d->name << ": " << describe(r);
    EXPECT_FALSE(fs::exists((d->library / "_vindral-sync-incoming").to_string())) << d->name;
    EXPECT_TRUE(holds_title(*this, *d, "Two")) << d->name;
  }
  EXPECT_EQ(entries_of(*this, a).count(one) ? entries_of(*this, a).at(one) : "absent", "live");
  EXPECT_TRUE(fs::exists((server_tree / ".vindral-sync-incoming" / "One" / "image.jpg").to_string()));
}

// Another system's folder of an unfinished upload's name is named at every
// run and never deleted; its folder syncs on.
TEST_P(Share, AnIncompleteUploadOfAnotherSystemIsKept) {
  add(a, "Site", "One");
  expect_synced(a);
  put_on_server(*this, "Site/incomplete.upload-notes/photo.jpg", "jpeg");
  remove_server_cache(server_tree);
  add(a, "Site", "Two");
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_EQ(r.result, "ok") << run << ": " << describe(r);
    EXPECT_EQ(named(r, "The name 'incomplete.upload-notes' is reserved for the cloud sync"), 1) << run << ": "
                                                                                              << describe(r);
  }
  EXPECT_TRUE(fs::exists((server_tree / "Site" / "Two" / "annotation.vnm").to_string()));
  EXPECT_TRUE(fs::is_regular_file((server_tree / "Site" / "incomplete.upload-notes" / "photo.jpg").to_string()));
}


// A run whose pull finds a bundle's annotation gone saves a cache that lists
// the bundle again: the next device names it rather than take it whole.
TEST_P(Scenario, ABundleWhoseAnnotationWentAtItsDownloadIsListedAgainByTheNextDevice) {
  const std::string one = add(a, "Site", "One");
  expect_synced(a);
  expect_synced(b);
  Device c{"C", scratch / "homeC", scratch / "libC"};
  const RunOutcome vanished = sync(c, Path(), "", 0, "", {"VINDRAL_SYNC_VANISH=" + one + "/annotation.vnm"});
  EXPECT_EQ(vanished.failed_actions, 1) << describe(vanished);
  ASSERT_TRUE(fs::exists((server_tree / "server-dir.cache").to_string()));
  add(b, "Site", "Two");
  const RunOutcome next = sync(b);
  EXPECT_EQ(next.result, "ok") << describe(next);
  EXPECT_EQ(named(next, "'" + one + "' holds 'image.jpg' but no annotation file"), 1) << describe(next);
  EXPECT_TRUE(holds_title(*this, b, "One"));
  EXPECT_TRUE(fs::exists((server_tree / "Site" / "Two" / "annotation.vnm").to_string()));
}

// The same with the photo: a device that holds the bundle whole names the
// server's copy without its photo at its run, keeps its own, and the rest
// syncs; put back, the photo reaches the new device.
TEST_P(Scenario, APhotoThatWentAtItsDownloadIsNamedByTheDeviceThatHoldsTheBundle) {
  const std::string one = add(a, "Site", "One");
  expect_synced(a);
  expect_synced(b);
  Device c{"C", scratch / "homeC", scratch / "libC"};
  const RunOutcome vanished = sync(c, Path(), "", 0, "", {"VINDRAL_SYNC_VANISH=" + one + "/image.jpg"});
  EXPECT_EQ(vanished.failed_actions, 1) << describe(vanished);
  ASSERT_FALSE(fs::exists((server_tree / one / "image.jpg").to_string()));
  add(b, "Site", "Two");
  const RunOutcome next = sync(b);
  EXPECT_EQ(next.result, "ok") << describe(next);
  EXPECT_EQ(named(next, "The server file '" + one + "/image.jpg' cannot be read"), 1) << describe(next);
  EXPECT_TRUE(fs::is_regular_file((b.library / one / "image.jpg").to_string()));
  EXPECT_TRUE(fs::exists((server_tree / "Site" / "Two" / "annotation.vnm").to_string()));
  fs::copy_file((b.library / one / "image.jpg").to_string(), (server_tree / one / "image.jpg").to_string());
  give_to_server(server_tree, server_tree / one / "image.jpg");
  remove_server_cache(server_tree);
  next_second();
  expect_synced(c);
  EXPECT_TRUE(fs::is_regular_file((c.library / one / "image.jpg").to_string()));
}

// A folder whose description was damaged, then renamed by another system with
// a good description before the next run: the next run lists the parent of
// the folder it lists again, finds the new name, and nothing is deleted.
TEST_P(Scenario, AFailedFolderRenamedBeforeTheNextRunIsFoundUnderItsNewName) {
  add(a, "Site", "P1");
  add(a, "Keep", "P2");
  expect_synced(a);
  expect_synced(b);
  const Path description = server_tree / "Site" / "project.ifd";
  std::ifstream good_file(description.to_string(), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(good_file)), std::istreambuf_iterator<char>());
  good_file.close();
  ASSERT_FALSE(good.empty());
  put_on_server(*this, "Site/project.ifd", "garbage");
  remove_server_cache(server_tree);
  const RunOutcome named_once = sync(a);
  EXPECT_EQ(named(named_once, "The server file 'Site/project.ifd' cannot be read"), 1) << describe(named_once);
  fs::rename((server_tree / "Site").to_string(), (server_tree / "Site2").to_string());
  put_on_server(*this, "Site2/project.ifd", good);
  for (const Device* d : {&b, &a}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_TRUE(holds_title(*this, *d, "P1")) << d->name;
    for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
  }
  EXPECT_TRUE(fs::exists((server_tree / "Site2" / "P1" / "annotation.vnm").to_string()));
}

// Another system moves a server folder into another and it loses its
// description there, while a device retitles a photo in it: that device
// follows the server's move with its photos and pushes the new title there;
// no device holds the photo twice.
TEST_P(Scenario, AFolderMovedWithoutItsDescriptionTakesAPhotoEditedMeanwhile) {
  add(a, "Site", "North");
  add(a, "Site", "South");
  add(a, "Work", "Hut");
  const std::string north = id_titled(snapshot(a.library), "North");
  const std::string south = id_titled(snapshot(a.library), "South");
  expect_synced(a);
  expect_synced(b);
  const Path moved = server_tree / "Work" / "Moved";
  fs::rename((server_tree / "Site").to_string(), moved.to_string());
  fs::remove((moved / "project.ifd").to_string());
  remove_server_cache(server_tree);
  EXPECT_EQ(edit(b, {"title", "Site/North", "Renamed"}), "");
  next_second();
  for (const Device* d : {&b, &a, &b, &a}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree}) {
    EXPECT_EQ(copies_of(*this, tree, north), std::vector<std::string>{"Work/Moved/North|Renamed"}) << tree.to_string();
    EXPECT_EQ(copies_of(*this, tree, south), std::vector<std::string>{"Work/Moved/South|South"}) << tree.to_string();
  }
}

// Another system moves a folder into one whose description has been
// damaged since before the devices last synced, and the moved folder loses
// its description there: each device keeps its folder and the photo in it,
// named at every run, instead of deleting the folder with the photo; once
// the description reads, the photo follows the server's move.
TEST_P(Scenario, AFolderMovedIntoOneThatFailedBeforeWaitsForItsPhoto) {
  add(a, "Site", "One");
  add(a, "Work", "Hut");
  const std::string one = id_titled(snapshot(a.library), "One");
  expect_synced(a);
  expect_synced(b);
  const Path description = server_tree / "Work" / "project.ifd";
  const std::string good = fs_read_text(description);
  std::ofstream(description.to_string(), std::ios::trunc) << "garbage";
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(r.failed_actions, 1) << d->name << ": " << describe(r);
  }
  next_second();
  const Path moved = server_tree / "Work" / "Moved";
  fs::rename((server_tree / "Site").to_string(), moved.to_string());
  fs::remove((moved / "project.ifd").to_string());
  remove_server_cache(server_tree);
  next_second();
  const std::string said = "'Site' is no longer where it was on the server, but a photo in it now stands on the "
                           "server at 'Work/Moved/One', which is not synced; 'Site' is kept until the photo can be "
                           "moved there.";
  expect_runs_keep(*this, {&a, &b, &a}, "Site/One", said);
  std::ofstream(description.to_string(), std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  expect_settled_once(*this, one, "Work/Moved/One|One");
}

// A device's user moves a photo out of a folder into one whose server
// description cannot be read, retitles it and deletes the old folder: the
// move cannot be pushed, so the server's folder, which still holds the
// photo, is kept, named at every run; the other device keeps the photo at
// its old place and never among its deleted entries. Once the description
// reads, the photo stands once everywhere, at its new place and title.
TEST_P(Scenario, AFolderDeletedAfterAPhotoWentOutOfItIntoOneThatCannotBeReadWaitsForThePhoto) {
  add(a, "Site", "North");
  add(a, "Work", "Hut");
  const std::string hut = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  const Path description = server_tree / "Site" / "project.ifd";
  const std::string good = fs_read_text(description);
  std::ofstream(description.to_string(), std::ios::trunc) << "garbage";
  remove_server_cache(server_tree);
  next_second();
  EXPECT_EQ(edit(a, {"move", "Work/Hut", "Site"}), "");
  EXPECT_EQ(edit(a, {"title", "Site/Hut", "T5"}), "");
  EXPECT_EQ(edit(a, {"trash", "Work"}), "");
  const std::string said = "sync-error NOP Work: 'Work' is no longer where it was in the library, but a photo in it "
                           "now stands in the library at 'Site/Hut', which is not synced; 'Work' is kept until the "
                           "photo can be moved there.";
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << describe(r);
    EXPECT_TRUE(fs::exists((server_tree / "Work/Hut").to_string())) << describe(r);
  }
  const RunOutcome r = sync(b);
  EXPECT_EQ(r.result, "ok") << describe(r);
  const std::map<std::string, std::string> entries = entries_of(*this, b);
  EXPECT_EQ(entries.count("Work/Hut") ? entries.at("Work/Hut") : "absent", "live");
  std::ofstream(description.to_string(), std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  expect_settled_once(*this, hut, "Site/Hut|T5");
  EXPECT_EQ(entries_of(*this, b).count("Work/Hut"), 0u);
}

// Another system moves a synced folder and damages its description, and
// later moves its own folder without a description, which the devices took
// since, into it: each device keeps that folder and its photo, named at
// every run; once the description reads, the photo follows the move.
TEST_P(Scenario, AFolderMovedIntoAnotherSystemsFolderThatFailedBeforeStays) {
  add(a, "Site", "One");
  add(a, "Work", "Hut");
  expect_synced(a);
  expect_synced(b);
  next_second();
  const Path failed = server_tree / "Work" / "Moved";
  fs::rename((server_tree / "Site").to_string(), failed.to_string());
  const std::string good = fs_read_text(failed / "project.ifd");
  std::ofstream((failed / "project.ifd").to_string(), std::ios::trunc) << "garbage";
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
  }
  next_second();
  put_plain_folder_on_server(*this);
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    ASSERT_EQ(entries_of(*this, *d)["Plain/B1"], "live") << d->name;
  }
  const std::string b1 = id_titled(snapshot(a.library), "B1");
  next_second();
  fs::rename((server_tree / "Plain").to_string(), (failed / "Plain").to_string());
  ASSERT_TRUE(fs::remove((failed / "Plain" / "project.ifd").to_string()));
  remove_server_cache(server_tree);
  next_second();
  expect_runs_keep(*this, {&a, &b, &a}, "Plain/B1",
                   "'Plain' is no longer where it was on the server, but the server holds 'Work/Moved', which "
                   "cannot be read; 'Plain' is kept until it can be read.");
  std::ofstream((failed / "project.ifd").to_string(), std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  expect_settled_once(*this, b1, "Work/Moved/Plain/B1|B1");
}

// Another system renames a synced folder, damages its description and
// renames the photo left in it, after another device deleted the folder's
// other photo: a device that retitled the photo meanwhile keeps the folder
// and the photo with its title, named at every run, instead of taking them
// for deleted; once the description reads, the title reaches the server's
// photo there, once on every device.
TEST_P(Scenario, AFolderRenamedAndDamagedKeepsAPhotoRetitledMeanwhile) {
  add(a, "Work", "Hut");
  add(a, "Work", "P1");
  const std::string p1 = id_titled(snapshot(a.library), "P1");
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(edit(a, {"trash", "Work/Hut"}), "");
  expect_synced(a);
  EXPECT_EQ(edit(b, {"title", "Work/P1", "T3"}), "");
  next_second();
  const Path moved = server_tree / "Moved";
  fs::rename((server_tree / "Work").to_string(), moved.to_string());
  const std::string good = fs_read_text(moved / "project.ifd");
  std::ofstream((moved / "project.ifd").to_string(), std::ios::trunc) << "garbage";
  fs::rename((moved / "P1").to_string(), (moved / "P2").to_string());
  remove_server_cache(server_tree);
  next_second();
  expect_runs_keep(*this, {&b, &a, &b}, "Work/P1",
                   "'Work' is no longer where it was on the server, but the server holds 'Moved', which cannot be "
                   "read; 'Work' is kept until it can be read.");
  std::ofstream((moved / "project.ifd").to_string(), std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  expect_settled_once(*this, p1, "Moved/P2|T3");
}

// Another system moves a synced folder into a server folder of an
// unfinished upload's name, which no run lists: every device keeps the
// folder and its photo, named at every run; moved back out, the photo is
// there once, on every device.
TEST_P(Scenario, AFolderMovedIntoAnUnfinishedUploadsFolderStays) {
  add(a, "Site", "One");
  add(a, "Work", "Hut");
  const std::string hut = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  next_second();
  const Path upload = server_tree / "incomplete.upload-x3";
  fs::create_directories(upload.to_string());
  fs::rename((server_tree / "Work").to_string(), (upload / "Moved").to_string());
  remove_server_cache(server_tree);
  next_second();
  const std::string said = "'Work' is no longer where it was on the server, but the server holds "
                           "'incomplete.upload-x3', which cannot be read; 'Work' is kept until it can be read.";
  expect_runs_keep(*this, {&a, &b, &a}, "Work/Hut", said);
  fs::rename((upload / "Moved").to_string(), (server_tree / "Work").to_string());
  fs::remove(upload.to_string());
  remove_server_cache(server_tree);
  next_second();
  expect_settled_once(*this, hut, "Work/Hut|Hut");
}

// Two devices rename one folder while its description on the server cannot
// be read: the second pushes the folder anew under its name, with its id
// and a new photo, without the photo the server holds in the first (a
// folder holding only that photo would wait with it). The first device
// keeps its folder and photo with the unreadable server folder its record
// names; once that reads, the photo is there once, on every device.
TEST_P(Scenario, AFolderRenamedOnTwoDevicesWhileItCannotBeReadKeepsItsPhoto) {
  add(a, "Site", "One");
  add(a, "Work", "Hut");
  const std::string hut = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(edit(a, {"rename", "Work", "F2"}), "");
  expect_synced(a);
  const Path description = server_tree / "F2" / "project.ifd";
  const std::string good = fs_read_text(description);
  std::ofstream(description.to_string(), std::ios::trunc) << "garbage";
  remove_server_cache(server_tree);
  next_second();
  EXPECT_EQ(edit(b, {"rename", "Work", "F3"}), "");
  add(b, "F3", "Bay");
  const RunOutcome pushed = sync(b);
  EXPECT_EQ(pushed.result, "ok") << describe(pushed);
  ASSERT_TRUE(fs::is_regular_file((server_tree / "F3" / "project.ifd").to_string())) << describe(pushed);
  next_second();
  for (const Device* d : {&a, &a}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << describe(r);
    const std::map<std::string, std::string> entries = entries_of(*this, *d);
    EXPECT_EQ(entries.count("F2/Hut") ? entries.at("F2/Hut") : "absent", "live") << describe(r);
  }
  std::ofstream(description.to_string(), std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  // A pulled F3 meanwhile and records both: the first in path order keeps the id.
  expect_folder_given_own_id(*this, a, "F3", "F2");
  expect_settled_once(*this, hut, "F2/Hut|Hut");
  for (const Path& tree : {a.library, b.library, server_tree})
    for (const auto& [id, count] : folder_ids(tree)) EXPECT_EQ(count, 1) << tree.to_string() << " " << id;
}

// A photo moved (or its folder, or into a new folder) on one device and
// retitled or moved on the other ends as one bundle of its id in each
// library and on the server: a move meeting an edit at the moved place with
// the edit, of two moves the one pushed first.
TEST_P(Scenario, AMoveMeetingAnEditOrAMoveLeavesOneBundle) {
  const struct {
    std::string name;
    std::vector<std::string> first, second;  // B's edit, synced first; then A's
    std::string want;                        // "path|title" everywhere
    std::vector<std::string> before = {};    // A's edit before its second, if any
    std::string server_name = "";            // another system's new name of Other/North after B's run
  } rows[] = {
      {"moved, then retitled on a device not synced since", {"move", "Site/North", "Other"},
       {"title", "Site/North", "Renamed"}, "Other/North|Renamed"},
      {"retitled, then moved on a device not synced since", {"title", "Site/North", "Renamed"},
       {"move", "Site/North", "Other"}, "Other/North|Renamed"},
      {"two moves into two folders", {"move", "Site/North", "Other"}, {"move", "Site/North", "Far"},
       "Other/North|North"},
      {"its folder moved, then retitled on a device not synced since", {"move", "Site", "Far"},
       {"title", "Site/North", "Renamed"}, "Far/Site/North|Renamed"},
      {"retitled, then its folder moved on a device not synced since", {"title", "Site/North", "Renamed"},
       {"move", "Site", "Far"}, "Far/Site/North|Renamed"},
      // A folder the moving device made and pushes in the same run is the
      // place: the retitled server entry moves into it.
      {"retitled, then moved into a new folder on a device not synced since", {"title", "Site/North", "Renamed"},
       {"move", "Site/North", "New"}, "New/North|Renamed"},
      {"retitled, then moved into a new folder inside a new folder", {"title", "Site/North", "Renamed"},
       {"move", "Site/North", "New/Inner"}, "New/Inner/North|Renamed"},
      // The folder A deleted comes back for what B moved into it: the
      // place of the retitled photo, not a copy of its own beside it.
      {"moved into a folder, then retitled on a device that deleted that folder", {"move", "Site/North", "Other"},
       {"title", "Site/North", "Renamed"}, "Other/North|Renamed", {"trash", "Other"}},
      // Both moves end in one folder under two names: the server's stands.
      {"moved into a folder and renamed there by another system, then moved there on a device not synced since",
       {"move", "Site/North", "Other"}, {"move", "Site/North", "Other"}, "Other/Moved|North", {}, "Moved"},
  };
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Site", "North");
    add(a, "Other", "Hut");
    add(a, "Far", "Barn");
    const std::string north = id_titled(snapshot(a.library), "North");
    expect_synced(a);
    expect_synced(b);
    EXPECT_EQ(edit(b, rows[row].first), "");
    next_second();
    expect_synced(b);
    if (!rows[row].server_name.empty()) {
      fs::rename((server_tree / "Other" / "North").to_string(), (server_tree / "Other" / rows[row].server_name).to_string());
      remove_server_cache(server_tree);
    }
    if (!rows[row].before.empty()) EXPECT_EQ(edit(a, rows[row].before), "");
    EXPECT_EQ(edit(a, rows[row].second), "");
    next_second();
    for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
    for (const Path& tree : {a.library, b.library, server_tree})
      EXPECT_EQ(copies_of(*this, tree, north), std::vector<std::string>{rows[row].want}) << tree.to_string();
  }
}

// B moves a photo into a folder A has never synced; another system may
// then rename it on the server, while a server folder cannot be listed. A
// follows the move at its next run: one bundle of the id, at the server's
// place and under its name, with A's own edit; nothing kept at the old
// place, no second copy pulled.
TEST_P(Scenario, AMoveIntoANewFolderByAnotherDeviceIsFollowed) {
  const struct {
    std::string name;
    std::string renamed;  // the server's name of the bundle at its new place
    bool edited;          // A retitles it before its run
    bool unlistable;      // a server folder cannot be listed meanwhile
  } rows[] = {
      {"moved, and retitled on a device not synced since", "Hut", true, false},
      {"moved, then renamed by another system, and retitled", "Hut2", true, false},
      {"moved, then renamed with bytes that are not UTF-8 beside a folder that cannot be listed", "Hut\xff\xfe",
       false, true},
  };
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    // Permissions bind no device that runs as root on the file-system backend.
    if (rows[row].unlistable && GetParam() == Backend::filesystem && geteuid() == 0) continue;
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Work", "Hut");
    add(a, "Scans", "P1");
    const std::string hut = id_titled(snapshot(a.library), "Hut");
    expect_synced(a);
    expect_synced(b);
    add(b, "Other", "X");
    EXPECT_EQ(edit(b, {"move", "Work/Hut", "Other"}), "");
    next_second();
    expect_synced(b);
    const Path moved = server_tree / "Other" / rows[row].renamed;
    if (rows[row].renamed != "Hut") {
      fs::rename((server_tree / "Other" / "Hut").to_string(), moved.to_string());
      remove_server_cache(server_tree);
    }
    const Path scans = server_tree / "Scans";
    if (rows[row].unlistable) fs::permissions(scans.to_string(), fs::perms::owner_write | fs::perms::owner_exec |
                                                                     fs::perms::group_exec | fs::perms::others_exec);
    if (rows[row].edited) EXPECT_EQ(edit(a, {"title", "Work/Hut", "Renamed"}), "");
    next_second();
    const std::string title = rows[row].edited ? "Renamed" : "Hut";
    const RunOutcome r = sync(a);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, "'Work/Hut' is kept"), 0) << describe(r);
    ASSERT_EQ(copies_of(*this, a.library, hut).size(), 1u) << describe(r);
    if (rows[row].unlistable) {
      fs::permissions(scans.to_string(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
      remove_server_cache(server_tree);
      next_second();
    }
    for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
    for (const Path& tree : {a.library, b.library, server_tree}) {
      const std::vector<std::string> copies = copies_of(*this, tree, hut);
      ASSERT_EQ(copies.size(), 1u) << tree.to_string();
      EXPECT_EQ(copies[0].substr(copies[0].rfind('|') + 1), title) << tree.to_string();
      const Path at = tree == server_tree ? moved : tree / "Other" / rows[row].renamed;
      EXPECT_TRUE(fs::is_regular_file((at / "annotation.vnm").to_string())) << copies[0];
      EXPECT_FALSE(fs::exists((tree / "Work" / "Hut").to_string())) << tree.to_string();
    }
  }
}

// Another system renames a synced folder on the server and moves a photo
// out of it into a folder that cannot be listed. B follows the rename and
// keeps the photo in the renamed folder, named at every run, pushing it
// nowhere; once the folder lists again the photo follows the move, and it
// stands once in each library and on the server.
TEST_P(Scenario, APhotoMovedOutOfARenamedFolderIntoOneThatCannotBeListedStandsOnce) {
  add(a, "Work", "Hut");
  add(a, "Dark", "P1");
  const std::string hut = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  const Path dark = server_tree / "Dark";
  fs::rename((server_tree / "Work").to_string(), (server_tree / "Work2").to_string());
  fs::rename((server_tree / "Work2" / "Hut").to_string(), (dark / "Hut").to_string());
  const std::vector<std::string> env = make_unlistable(dark, GetParam());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&b, &b, &a}) {
    const RunOutcome r = sync(*d, Path(), "", 0, "", env);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, "/Hut' is kept until it can be read."), 1) << d->name << ": " << describe(r);
    EXPECT_EQ(entries_of(*this, *d).count("Work2/Hut"), 1u) << d->name << ": " << describe(r);
    EXPECT_EQ(copies_of(*this, server_tree, hut).size(), 1u) << d->name << ": " << describe(r);
    next_second();
  }
  make_listable(dark);
  remove_server_cache(server_tree);
  next_second();
  expect_settled_once(*this, hut, "Dark/Hut|Hut");
}

// Another system moves a synced folder into a photo's server directory,
// where it cannot be listed. Every device keeps the folder's photo, named at
// every run, while the photo it lies in still syncs; once the folder lists
// and is moved out, the photo follows it and stands there once everywhere.
TEST_P(Scenario, APhotoInAFolderMovedIntoAPhotoWhereItCannotBeListedStays) {
  add(a, "Work", "Hut");
  add(a, "Site", "Barn");
  const std::string hut = id_titled(snapshot(a.library), "Hut");
  const std::string barn = id_titled(snapshot(a.library), "Barn");
  expect_synced(a);
  expect_synced(b);
  const Path moved = server_tree / "Site" / "Barn" / "Moved";
  fs::rename((server_tree / "Work").to_string(), moved.to_string());
  const std::vector<std::string> env = make_unlistable(moved, GetParam());
  remove_server_cache(server_tree);
  EXPECT_EQ(edit(a, {"title", "Site/Barn", "Barn2"}), "");
  next_second();
  const std::string said = "'Work' is no longer where it was on the server, but the server holds 'Site/Barn/Moved', "
                           "which cannot be read; 'Work' is kept until it can be read.";
  for (const Device* d : {&b, &b, &a, &b}) {
    const RunOutcome r = sync(*d, Path(), "", 0, "", env);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << d->name << ": " << describe(r);
    const std::map<std::string, std::string> entries = entries_of(*this, *d);
    EXPECT_EQ(entries.count("Work/Hut") ? entries.at("Work/Hut") : "absent", "live") << d->name << ": " << describe(r);
    next_second();
  }
  EXPECT_EQ(copies_of(*this, server_tree, barn), std::vector<std::string>{"Site/Barn|Barn2"});
  EXPECT_EQ(copies_of(*this, b.library, barn), std::vector<std::string>{"Site/Barn|Barn2"});
  make_listable(moved);
  fs::rename(moved.to_string(), (server_tree / "Moved").to_string());
  remove_server_cache(server_tree);
  next_second();
  expect_settled_once(*this, hut, "Moved/Hut|Hut");
  for (const Device* d : {&a, &b})
    for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
}

// A server folder cannot be listed, and a device syncs past it; then
// another system moves a photo into it. The device keeps the photo, names
// what holds it back at every run, and once the folder lists again the photo
// follows the move and stands there once everywhere, none in a device's
// deleted entries. B synced the folder before it went dark, or first met it
// dark: then only the folder's change in its parent's listing tells that the
// photo may lie in it, however many runs B made past it.
TEST_P(Scenario, APhotoMovedIntoAFolderThatCannotBeListedStays) {
  for (int row = 0; row < 2; ++row) {
    const bool synced_before = row == 0;
    SCOPED_TRACE(synced_before ? "synced before it went dark" : "first met dark");
    start_row(*this, row);
    add(a, "Site", "One");
    if (synced_before) add(a, "Dark", "P1");
    const std::string one = id_titled(snapshot(a.library), "One");
    expect_synced(a);
    expect_synced(b);
    if (!synced_before) {
      add(a, "Dark", "P1");
      next_second();
      expect_synced(a);
    }
    const Path dark = server_tree / "Dark";
    const std::vector<std::string> env = make_unlistable(dark, GetParam());
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&b, &b}) {
      const RunOutcome r = sync(*d, Path(), "", 0, "", env);
      EXPECT_EQ(r.result, "ok") << describe(r);
      next_second();
    }
    fs::rename((server_tree / "Site" / "One").to_string(), (dark / "One").to_string());
    remove_server_cache(server_tree);
    next_second();
    const std::string said = "'Site/One' is no longer where it was on the server, but the server holds 'Dark', "
                             "which cannot be read; 'Site/One' is kept until it can be read.";
    for (const Device* d : {&b, &b, &a}) {
      const RunOutcome r = sync(*d, Path(), "", 0, "", env);
      EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
      EXPECT_EQ(lines_with(r, said), 1) << d->name << ": " << describe(r);
      const std::map<std::string, std::string> entries = entries_of(*this, *d);
      EXPECT_EQ(entries.count("Site/One") ? entries.at("Site/One") : "absent", "live")
          << d->name << ": " << describe(r);
      next_second();
    }
    make_listable(dark);
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
    for (const Device* d : {&a, &b}) {
      EXPECT_EQ(copies_of(*this, d->library, one), std::vector<std::string>{"Dark/One|One"}) << d->name;
      for (const auto& [path, state] : entries_of(*this, *d)) EXPECT_EQ(state, "live") << d->name << " " << path;
    }
    EXPECT_EQ(copies_of(*this, server_tree, one), std::vector<std::string>{"Dark/One|One"});
  }
}

// Another system moves a synced folder into one that cannot be listed
// while B retitles a photo in it. B keeps the photo, named at every run,
// and pushes neither it nor its folder again at the old place (the folder
// named as waiting with it); A keeps the folder. Once the folder lists, B
// follows the move and the photo stands once everywhere, retitled, with no
// empty folder left at the old place.
TEST_P(Scenario, APhotoEditedWhileItsFolderWentIntoOneThatCannotBeListedIsNotPushedAgain) {
  add(a, "Work", "Hut");
  add(a, "Dark", "P1");
  const std::string hut = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  const Path dark = server_tree / "Dark";
  fs::rename((server_tree / "Work").to_string(), (dark / "Work").to_string());
  const std::vector<std::string> env = make_unlistable(dark, GetParam());
  remove_server_cache(server_tree);
  EXPECT_EQ(edit(b, {"title", "Work/Hut", "Renamed"}), "");
  next_second();
  for (const Device* d : {&b, &b, &a}) {
    const RunOutcome r = sync(*d, Path(), "", 0, "", env);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    if (d == &b) EXPECT_EQ(lines_with(r, "'Work/Hut' is kept until it can be read."), 2) << describe(r);
    else EXPECT_EQ(lines_with(r, "'Work' is kept until it can be read."), 1) << describe(r);
    EXPECT_EQ(entries_of(*this, *d).count("Work/Hut"), 1u) << d->name << ": " << describe(r);
    EXPECT_EQ(copies_of(*this, server_tree, hut).size(), 1u) << d->name << ": " << describe(r);
    EXPECT_FALSE(fs::exists((server_tree / "Work").to_string())) << d->name << ": " << describe(r);
    next_second();
  }
  make_listable(dark);
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&b, &a, &b, &a}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree}) {
    EXPECT_EQ(copies_of(*this, tree, hut), std::vector<std::string>{"Dark/Work/Hut|Renamed"}) << tree.to_string();
    EXPECT_FALSE(fs::exists((tree / "Work").to_string())) << tree.to_string();
    for (const auto& [id, count] : folder_ids(tree)) EXPECT_EQ(count, 1) << tree.to_string() << " " << id;
  }
}

// Another system moves a synced folder into one that cannot be listed
// while B moves a photo out of it, or renames the folder. B pushes neither
// the photo at its new place nor the new folder, named at every run; once
// the folder lists, the move pushed first stands and the photo is there
// once everywhere. A file manager's copy of another photo that B's user
// puts at the moved one's old place is a photo of its own.
TEST_P(Scenario, APhotoMovedHereWhileItsFolderWentIntoOneThatCannotBeListedIsNotPushedAgain) {
  const struct {
    std::string name;
    std::vector<std::string> edit;  // B's
    std::string pushed;             // the photo's new place in B's library
    bool copy_at_old_place = false;  // then a copy of Work/Barn at Work/Hut
  } rows[] = {{"moved into another folder", {"move", "Work/Hut", "Other"}, "Other/Hut"},
              {"its folder renamed", {"rename", "Work", "F4"}, "F4/Hut"},
              {"moved, a copy of another put at its place", {"move", "Work/Hut", "Other"}, "Other/Hut", true}};
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Work", "Hut");
    add(a, "Dark", "P1");
    if (rows[row].copy_at_old_place) add(a, "Work", "Barn");
    const std::string hut = id_titled(snapshot(a.library), "Hut");
    expect_synced(a);
    expect_synced(b);
    const Path dark = server_tree / "Dark";
    fs::rename((server_tree / "Work").to_string(), (dark / "Work").to_string());
    const std::vector<std::string> env = make_unlistable(dark, GetParam());
    remove_server_cache(server_tree);
    EXPECT_EQ(edit(b, rows[row].edit), "");
    if (rows[row].copy_at_old_place)
      fs::copy((b.library / "Work" / "Barn").to_string(), (b.library / "Work" / "Hut").to_string(),
               fs::copy_options::recursive);
    next_second();
    const std::string said = "'" + rows[row].pushed + "' is not pushed: the server holds the same photo at 'Dark'";
    const std::string folder = Path(rows[row].pushed).get_parent().to_string();
    for (int run = 0; run < 2; ++run) {
      const RunOutcome r = sync(b, Path(), "", 0, "", env);
      EXPECT_EQ(r.result, "ok") << describe(r);
      EXPECT_EQ(lines_with(r, "sync-error PUSH_NEW " + rows[row].pushed + ": " + said), 1) << describe(r);
      EXPECT_EQ(copies_of(*this, server_tree, hut), std::vector<std::string>{"Dark/Work/Hut|Hut"}) << describe(r);
      EXPECT_FALSE(fs::exists((server_tree / folder).to_string())) << describe(r);
      next_second();
    }
    make_listable(dark);
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&b, &a, &b, &a}) expect_synced(*d);
    // The copy went along with Work into Dark/Work, where it may hold the
    // name Hut in B's library: the photo then stands there under a free name of it.
    const std::regex moved_there("Dark/Work/Hut(-[0-9]+)?\\|Hut");
    for (const Path& tree : {a.library, b.library, server_tree}) {
      for (const auto& [id, count] : folder_ids(tree)) EXPECT_EQ(count, 1) << tree.to_string() << " " << id;
      const std::vector<std::string> copies = copies_of(*this, tree, hut);
      ASSERT_EQ(copies.size(), 1u) << tree.to_string();
      if (rows[row].copy_at_old_place) EXPECT_TRUE(std::regex_match(copies[0], moved_there)) << copies[0];
      else EXPECT_EQ(copies[0], "Dark/Work/Hut|Hut") << tree.to_string();
      std::map<std::string, int> ids;
      for (const auto& e : snapshot(tree)) ++ids[e["id"].get<std::string>()];
      EXPECT_EQ(ids.size(), rows[row].copy_at_old_place ? 4u : 2u) << tree.to_string();
      for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree.to_string() << " " << id;
    }
  }
}

// Another system renames or moves a synced folder on the server while A
// retitles a photo in it: every library takes the server's place and name,
// and the photo stands there once, retitled.
TEST_P(Scenario, AFolderRenamedOrMovedByAnotherSystemIsFollowed) {
  const struct {
    std::string name;
    std::string to;  // the folder's new server path
  } rows[] = {{"renamed in place", "Site2"}, {"moved", "Far/Site"}, {"moved and renamed", "Far/Site3"}};
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Site", "North");
    add(a, "Far", "Barn");
    const std::string north = id_titled(snapshot(a.library), "North");
    expect_synced(a);
    expect_synced(b);
    fs::rename((server_tree / "Site").to_string(), (server_tree / rows[row].to).to_string());
    remove_server_cache(server_tree);
    EXPECT_EQ(edit(a, {"title", "Site/North", "Renamed"}), "");
    next_second();
    for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
    for (const Path& tree : {a.library, b.library, server_tree}) {
      EXPECT_EQ(copies_of(*this, tree, north), std::vector<std::string>{rows[row].to + "/North|Renamed"})
          << tree.to_string();
      EXPECT_FALSE(fs::exists((tree / "Site").to_string())) << tree.to_string();
    }
  }
}

// A folder moved into a folder that one side deleted meanwhile (another
// system moving it on the server, or a user in the other library): the
// deleted folder comes back holding it, and its own photo stays deleted.
TEST_P(Scenario, AFolderMovedIntoOneTheOtherSideDeletedComesBackWithIt) {
  const struct {
    std::string name;
    bool on_server;  // moved by another system into Site, which B deleted; else moved in B into Site, which A deleted
  } rows[] = {{"moved on the server", true}, {"moved in the library", false}};
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Site", "North");
    add(a, "Work", "Hut");
    const nlohmann::json first = snapshot(a.library);
    const std::string north = id_titled(first, "North");
    const std::string hut = id_titled(first, "Hut");
    expect_synced(a);
    expect_synced(b);
    if (rows[row].on_server) {
      EXPECT_EQ(edit(b, {"delete", "Site"}), "");
      fs::rename((server_tree / "Work").to_string(), (server_tree / "Site" / "Work").to_string());
      remove_server_cache(server_tree);
    } else {
      EXPECT_EQ(edit(a, {"delete", "Site"}), "");
      expect_synced(a);
      EXPECT_EQ(edit(b, {"move", "Work", "Site"}), "");
    }
    next_second();
    expect_settled_once(*this, hut, "Site/Work/Hut|Hut");
    for (const Path& tree : {a.library, b.library, server_tree})
      EXPECT_EQ(copies_of(*this, tree, north), std::vector<std::string>{}) << tree.to_string();
    for (const Device* d : {&a, &b}) {
      const std::map<std::string, std::string> entries = entries_of(*this, *d);
      EXPECT_EQ(entries.count("Site/Work/Hut") ? entries.at("Site/Work/Hut") : "absent", "live") << d->name;
    }
  }
}

// A conflict copy whose library name the server spells otherwise stays
// paired with its server directory by the record: when another system
// removes the server copy's annotation, no device lets it go, and with the
// annotation back it syncs on.
TEST_P(Scenario, AConflictCopyNamedOtherwiseOnTheServerKeepsItsPairing) {
  start_two_libraries();
  EXPECT_EQ(edit(a, {"title", "Site/North", "North by A"}), "");
  EXPECT_EQ(edit(b, {"title", "Site/North", "North by B"}), "");
  expect_synced(a);
  expect_synced(b);
  expect_synced(b);
  expect_synced(a);
  // Each device's own name of the copy.
  const auto copy_in = [](const Path& tree) {
    std::string name;
    for (const auto& e : fs::directory_iterator((tree / "Site").to_string()))
      if (e.path().filename().string().find("conflict") != std::string::npos) name = e.path().filename().string();
    return name;
  };
  const std::string server_name = copy_in(server_tree);
  ASSERT_FALSE(server_name.empty());
  ASSERT_NE(copy_in(b.library), server_name) << "the server spells the copy's name as the library does";
  const Path annotation = server_tree / "Site" / server_name / "annotation.vnm";
  const std::string kept = fs_read_text(annotation);
  fs::remove(annotation.to_string());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << d->name << ": " << describe(r);
    EXPECT_EQ(lines_with(r, "is no longer where it was"), 0) << d->name << ": " << describe(r);
    EXPECT_EQ(entries_of(*this, *d)["Site/" + copy_in(d->library)], "live") << d->name << ": " << describe(r);
  }
  // Back as another system left it, unless a device has put it back.
  if (!fs::exists(annotation.to_string())) {
    fs_write_text(annotation, kept);
    give_to_server(server_tree, annotation);
  }
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b}) expect_synced(*d);
  for (const Device* d : {&a, &b}) EXPECT_EQ(entries_of(*this, *d)["Site/" + copy_in(d->library)], "live") << d->name;
}


// A file manager's copy of a synced bundle beside it, and two copies of a
// bundle never synced: each copy the sync state does not record (of two
// unrecorded ones, the later by path) syncs as a photo of its own, named
// once, also when it is the library's only change; every library and the
// server hold each id once.
TEST_P(Scenario, AFileManagersCopyOfABundleGetsAnIdOfItsOwn) {
  const std::string one = add(a, "Site", "One");
  expect_synced(a);
  const std::string two = add(a, "Other", "Two");
  fs::copy((a.library / one).to_string(), (a.library / (one + " copy")).to_string(), fs::copy_options::recursive);
  fs::copy((a.library / two).to_string(), (a.library / (two + " copy")).to_string(), fs::copy_options::recursive);
  const RunOutcome r = sync(a);
  EXPECT_EQ(r.result, "ok") << describe(r);
  EXPECT_EQ(named(r, "'" + one + " copy' is a copy of '" + one + "'"), 1) << describe(r);
  EXPECT_EQ(named(r, "'" + two + " copy' is a copy of '" + two + "'"), 1) << describe(r);
  // Another device takes the copies before this one runs again: neither
  // side changed them since, so nothing is pushed and no conflict copy made.
  expect_synced(b);
  const RunOutcome again = sync(a);
  EXPECT_TRUE(again.ok()) << describe(again);
  EXPECT_EQ(lines_with(again, "action PUSH_UPDATE"), 0) << describe(again);
  expect_synced(b);
  const auto each_once = [&](size_t photos) {
    for (const Path& tree : {a.library, b.library, server_tree}) {
      std::map<std::string, int> ids;
      for (const auto& e : snapshot(tree)) ++ids[e["id"].get<std::string>()];
      EXPECT_EQ(ids.size(), photos) << tree.to_string();
      for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << tree.to_string() << " " << id;
    }
  };
  each_once(4);
  EXPECT_EQ(id_titled(snapshot(a.library), "One"), id_titled(snapshot(b.library), "One"));
  // A copy made while nothing else changed raises no change time of the
  // library: the run still finds it, gives it its id and pushes it.
  expect_synced(b);
  fs::copy((b.library / one).to_string(), (b.library / (one + " again")).to_string(), fs::copy_options::recursive);
  const RunOutcome alone = sync(b);
  EXPECT_EQ(alone.result, "ok") << describe(alone);
  EXPECT_EQ(named(alone, "'" + one + " again' is a copy of '" + one + "'"), 1) << describe(alone);
  expect_synced(a);
  each_once(5);
}

// A renames a synced photo in its folder with a file manager, or copies it
// there and deletes the photo itself: the entry pairs with its server
// entry by id, and its new name reaches the server and B; every library
// and the server hold the photo once, under that name. A file manager's
// rename raises no change time of the library: B's change makes A run.
TEST_P(Scenario, AFileManagersRenameInItsFolderReachesTheServer) {
  const struct {
    std::string name;
    bool copied;  // copied as Barn, and Hut itself deleted in the program
  } rows[] = {{"renamed", false}, {"copied, the photo itself deleted", true}};
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    const std::string hut = add(a, "Work", "Hut");
    const std::string id = id_titled(snapshot(a.library), "Hut");
    expect_synced(a);
    expect_synced(b);
    const std::string barn = "Work/Barn";
    if (rows[row].copied) {
      fs::copy((a.library / hut).to_string(), (a.library / barn).to_string(), fs::copy_options::recursive);
      EXPECT_EQ(edit(a, {"trash", hut}), "");
    } else {
      fs::rename((a.library / hut).to_string(), (a.library / barn).to_string());
      add(b, "Other", "P1");
      expect_synced(b);
    }
    next_second();
    for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
    for (const Path& tree : {a.library, b.library, server_tree})
      EXPECT_EQ(copies_of(*this, tree, id), std::vector<std::string>{barn + "|Hut"}) << tree.to_string();
  }
}

// A renames Site as F1 and syncs; B, not synced since, renames Work as F1
// too. B's run takes Site under a free name of F1 and moves the server's
// Work to one: each folder's photo stands once in every library and on the
// server, in a folder of the name its user gave it. Kept under Work on the
// server, B's folder would stay apart from everyone's for good.
TEST_P(Scenario, AFolderRenamedOntoANameTheServerGaveAnotherTakesAFreeNameOfIt) {
  add(a, "Site", "One");
  add(a, "Work", "Hut");
  const nlohmann::json before = snapshot(a.library);
  const std::string one = id_titled(before, "One");
  const std::string hut = id_titled(before, "Hut");
  expect_synced(a);
  expect_synced(b);
  EXPECT_EQ(edit(a, {"rename", "Site", "F1"}), "");
  expect_synced(a);
  next_second();
  EXPECT_EQ(edit(b, {"rename", "Work", "F1"}), "");
  for (const Device* d : {&b, &a, &b, &a}) expect_synced(*d);
  const std::regex under_f1("F1(-[0-9]+)?/(One|Hut)\\|(One|Hut)");
  for (const Path& tree : {a.library, b.library, server_tree}) {
    std::set<std::string> folders;
    for (const std::string& id : {one, hut}) {
      const std::vector<std::string> copies = copies_of(*this, tree, id);
      ASSERT_EQ(copies.size(), 1u) << tree.to_string();
      EXPECT_TRUE(std::regex_match(copies[0], under_f1)) << tree.to_string() << ": " << copies[0];
      folders.insert(copies[0].substr(0, copies[0].find('/')));
    }
    EXPECT_EQ(folders.size(), 2u) << tree.to_string();
  }
}

// Another system renames a synced photo on the server while A renames its
// folder: A pushes its folder's name and takes the photo's, and every
// library and the server hold the photo once, at the renamed folder under
// the server's name.
TEST_P(Scenario, AServerRenameInAFolderTheLibraryRenamedIsTaken) {
  const std::string hut = add(a, "Work", "Hut");
  const std::string id = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  fs::rename((server_tree / hut).to_string(), (server_tree / "Work" / "Barn").to_string());
  remove_server_cache(server_tree);
  EXPECT_EQ(edit(a, {"rename", "Work", "Shed"}), "");
  next_second();
  expect_settled_once(*this, id, "Shed/Barn|Hut");
}

// A deletes a photo that B moved into another folder meanwhile, or edited:
// A's run brings it back at its new place, or pulls it again beside the
// deleted one, and keeps the deleted one among its deleted entries.
// Restored, that one is a copy beside the photo the sync brought back,
// though the sync state still holds its old record: A's next run gives it
// an id of its own and names it, and every library and the server then hold
// each id once, the photo with B's change. So too when the server cannot
// list the folder the photo was brought back in while A restores.
TEST_P(Scenario, APhotoRestoredBesideItsMovedSelfGetsAnIdOfItsOwn) {
  const struct {
    std::string name;
    std::vector<std::string> change;  // B's
    std::string back;                 // where A's run brings the photo back
    std::string title;                // the photo's, after B's change
    bool back_everywhere;             // at that place in every library and on the server
    bool dark = false;                // the server cannot list the folder of back at A's restore run
  } rows[] = {{"moved", {"move", "Work/Hut", "Other"}, "Other/Hut", "Hut", true},
              {"edited", {"title", "Work/Hut", "Barn"}, "Work/Hut-2", "Barn", false},
              {"moved, its new folder dark", {"move", "Work/Hut", "Other"}, "Other/Hut", "Hut", true, true}};
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    const std::string hut = add(a, "Work", "Hut");
    expect_synced(a);
    expect_synced(b);
    const std::string id = id_titled(snapshot(a.library), "Hut");
    EXPECT_EQ(edit(b, rows[row].change), "");
    EXPECT_EQ(edit(a, {"trash", hut}), "");
    next_second();
    expect_synced(b);
    expect_synced(a);
    ASSERT_EQ(copies_of(*this, a.library, id), std::vector<std::string>{rows[row].back + "|" + rows[row].title});
    EXPECT_EQ(edit(a, {"restore", hut}), "");
    const Path folder = server_tree / Path(rows[row].back).get_parent().to_string();
    const std::vector<std::string> env = rows[row].dark ? make_unlistable(folder, GetParam()) : std::vector<std::string>{};
    remove_server_cache(server_tree);
    next_second();
    const RunOutcome r = sync(a, Path(), "", 0, "", env);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(named(r, "'" + hut + "' is a copy of '" + rows[row].back + "' in this library"), 1) << describe(r);
    if (rows[row].dark) {
      make_listable(folder);
      remove_server_cache(server_tree);
      next_second();
    }
    for (const Device* d : {&b, &a, &b}) {
      const RunOutcome next = sync(*d);
      EXPECT_TRUE(next.ok()) << d->name << ": " << describe(next);
    }
    for (const Path& tree : {a.library, b.library, server_tree}) {
      photo_ids_once(*this, tree, 2);
      const std::vector<std::string> copies = copies_of(*this, tree, id);
      if (rows[row].back_everywhere) {
        EXPECT_EQ(copies, std::vector<std::string>{rows[row].back + "|" + rows[row].title}) << tree.to_string();
        continue;
      }
      ASSERT_EQ(copies.size(), 1u) << tree.to_string();
      EXPECT_EQ(copies[0].substr(copies[0].find('|') + 1), rows[row].title) << tree.to_string();
    }
  }
}

// Another system moves a synced folder into a folder of the server and
// damages its description, while a device moves it there too: the device
// pushes no second copy of its photos, names each at every run, and once
// the folder reads every library and the server hold each photo once.
TEST_P(Scenario, APhotoTheServerHoldsWhereTheRunDoesNotSyncIsNotPushedTwice) {
  add(a, "Site", "North");
  add(a, "Work", "Hut");
  expect_synced(a);
  expect_synced(b);
  fs::rename((server_tree / "Site").to_string(), (server_tree / "Work/Moved").to_string());
  const Path description = server_tree / "Work/Moved/project.ifd";
  const std::string good = fs_read_text(description);
  std::ofstream(description.to_string(), std::ios::trunc) << "garbage";
  remove_server_cache(server_tree);
  next_second();
  EXPECT_EQ(edit(a, {"move", "Site", "Work"}), "");
  const std::string said = "'Work/Site/North' is not pushed: the server holds the same photo at 'Work/Moved/North'";
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_EQ(r.result, "ok") << describe(r);
    // Named for the photo, and for its new folder, which waits with it.
    EXPECT_EQ(lines_with(r, "sync-error PUSH_NEW Work/Site/North: " + said), 1) << describe(r);
    EXPECT_EQ(lines_with(r, "sync-error PUSH_NEW Work/Site: " + said), 1) << describe(r);
    EXPECT_FALSE(fs::exists((server_tree / "Work/Site/North").to_string())) << describe(r);
  }
  std::ofstream(description.to_string(), std::ios::trunc) << good;
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree}) {
    std::map<std::string, int> ids;
    for (const auto& e : snapshot(tree)) ++ids[e["id"].get<std::string>()];
    EXPECT_EQ(ids.size(), 2u) << tree.to_string();
    for (const auto& [each, count] : ids) EXPECT_EQ(count, 1) << tree.to_string() << " " << each;
  }
}

// A device moves Site into Work while another system has moved the server's
// Work into Site: neither move can follow the other. The server's, pushed
// first, stands and the device follows it; no device deletes the server's
// Site with Work inside, and no photo goes into deleted entries.
TEST_P(Scenario, TwoFoldersMovedIntoEachOtherEndAsTheServerMovedThem) {
  add(a, "Site", "North");
  add(a, "Work", "Hut");
  const std::string north = id_titled(snapshot(a.library), "North");
  const std::string hut = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  fs::rename((server_tree / "Work").to_string(), (server_tree / "Site/Moved").to_string());
  remove_server_cache(server_tree);
  next_second();
  EXPECT_EQ(edit(a, {"move", "Site", "Work"}), "");
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree}) {
    EXPECT_EQ(copies_of(*this, tree, north), std::vector<std::string>{"Site/North|North"}) << tree.to_string();
    EXPECT_EQ(copies_of(*this, tree, hut), std::vector<std::string>{"Site/Moved/Hut|Hut"}) << tree.to_string();
  }
  for (const Device* d : {&a, &b})
    for (const auto& [path, kind] : entries_of(*this, *d)) EXPECT_EQ(kind, "live") << d->name << ": " << path;
}

// A photo moved in one library while another system has taken away or
// damaged its annotation on the server, or made its server directory
// unlistable: the run cannot read the server's entry, which holds (or may
// hold) the photo's picture, so the move waits, named, instead of standing
// beside it as a second photo; the other library keeps its copy. Once the
// server's reads, the move reaches it and every library. When another
// system also moved it out of its folder and removed that folder, the
// library's emptied folder goes, but the move waits on; the server's move,
// the first, then stands.
TEST_P(Scenario, APhotoMovedWhileItsServerEntryCannotBeReadIsNotPushedTwice) {
  enum class Harm { annotation_taken_away, annotation_damaged, directory_unlistable };
  const struct {
    std::string name;
    Harm harm;
    std::string moved = "";  // where another system moved it, removing Work
  } rows[] = {{"its annotation taken away", Harm::annotation_taken_away},
              {"its annotation damaged", Harm::annotation_damaged},
              {"its directory cannot be listed", Harm::directory_unlistable},
              {"moved out of its folder, which went, its annotation taken away", Harm::annotation_taken_away, "Moved"}};
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Work", "Hut");
    add(a, "Other", "X");
    const std::string hut = id_titled(snapshot(a.library), "Hut");
    expect_synced(a);
    expect_synced(b);
    const std::string at = rows[row].moved.empty() ? "Work/Hut" : rows[row].moved;
    if (!rows[row].moved.empty()) {
      fs::rename((server_tree / "Work" / "Hut").to_string(), (server_tree / at).to_string());
      fs::remove_all((server_tree / "Work").to_string());
    }
    const Path directory = server_tree / at;
    const Path annotation = directory / "annotation.vnm";
    const Path away = server_tree / "annotation.away";
    const std::string good = fs_read_text(annotation);
    std::vector<std::string> env;
    if (rows[row].harm == Harm::annotation_taken_away) fs::rename(annotation.to_string(), away.to_string());
    else if (rows[row].harm == Harm::annotation_damaged)
      std::ofstream(annotation.to_string(), std::ios::trunc) << "garbage";
    else env = make_unlistable(directory, GetParam());
    remove_server_cache(server_tree);
    next_second();
    EXPECT_EQ(edit(a, {"move", "Work/Hut", "Other"}), "");
    const std::string said = "'Other/Hut' is not pushed: the server holds the same photo at '" + at + "'";
    for (int run = 0; run < 2; ++run) {
      const RunOutcome r = sync(a, Path(), "", 0, "", env);
      EXPECT_EQ(r.result, "ok") << describe(r);
      EXPECT_EQ(lines_with(r, said), 1) << describe(r);
      EXPECT_FALSE(fs::exists((server_tree / "Other" / "Hut").to_string())) << describe(r);
    }
    const RunOutcome other = sync(b, Path(), "", 0, "", env);
    EXPECT_EQ(other.result, "ok") << describe(other);
    EXPECT_EQ(copies_of(*this, b.library, hut).size(), 1u) << describe(other);
    if (rows[row].harm == Harm::annotation_taken_away) fs::rename(away.to_string(), annotation.to_string());
    else if (rows[row].harm == Harm::annotation_damaged) std::ofstream(annotation.to_string(), std::ios::trunc) << good;
    else make_listable(directory);
    remove_server_cache(server_tree);
    next_second();
    for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
    const std::string end = rows[row].moved.empty() ? "Other/Hut" : rows[row].moved;
    for (const Path& tree : {a.library, b.library, server_tree}) {
      ASSERT_EQ(copies_of(*this, tree, hut).size(), 1u) << tree.to_string();
      EXPECT_TRUE(fs::is_regular_file((tree / end / "annotation.vnm").to_string())) << tree.to_string();
      EXPECT_FALSE(fs::exists((tree / "Work" / "Hut").to_string())) << tree.to_string();
    }
    // The photo is in no deleted entries (its emptied folder may be).
    for (const Device* d : {&a, &b})
      for (const auto& [path, kind] : entries_of(*this, *d))
        if (path.size() >= 3 && path.compare(path.size() - 3, 3, "Hut") == 0)
          EXPECT_EQ(kind, "live") << d->name << ": " << path;
  }
}

// A copies a synced photo with a file manager and deletes the photo itself,
// while another system has moved it into a bundle whose annotation is away
// and taken its own annotation away: the copy is the photo moved, which the
// server may hold in there, so it waits, named at every run, instead of
// standing beside it as a second photo. Once that bundle reads and the
// photo is out of it, every library and the server hold it once.
TEST_P(Scenario, ACopyOfAPhotoDeletedHereWaitsWhileTheServerMayHoldItUnread) {
  add(a, "Site", "North");
  const std::string hut = add(a, "Work", "Hut");
  const std::string id = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  const Path north = server_tree / "Site/North";
  const Path moved = north / "Moved2";
  const Path north_away = server_tree / "north.away";
  const Path moved_away = server_tree / "moved.away";
  fs::rename((north / "annotation.vnm").to_string(), north_away.to_string());
  fs::rename((server_tree / hut).to_string(), moved.to_string());
  fs::rename((moved / "annotation.vnm").to_string(), moved_away.to_string());
  remove_server_cache(server_tree);
  next_second();
  fs::copy((a.library / hut).to_string(), (a.library / "Work/Barn").to_string(), fs::copy_options::recursive);
  EXPECT_EQ(edit(a, {"trash", hut}), "");
  const std::string said = "'Work/Barn' is not pushed: the server holds the same photo at 'Site/North'";
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << describe(r);
    EXPECT_FALSE(fs::exists((server_tree / "Work/Barn").to_string())) << describe(r);
  }
  fs::rename(north_away.to_string(), (north / "annotation.vnm").to_string());
  fs::rename(moved_away.to_string(), (moved / "annotation.vnm").to_string());
  fs::rename(moved.to_string(), (server_tree / "Site/Moved2").to_string());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree})
    EXPECT_EQ(copies_of(*this, tree, id).size(), 1u) << tree.to_string();
}

// Another system renames a synced photo on the server while a picture alone
// takes its old name there: each device's photo stays paired with that
// unreadable entry by its record, and the renamed photo, of the same id,
// waits, named, instead of standing twice in the library. Once the picture
// goes, the photo follows the rename, once in every tree.
TEST_P(Scenario, APhotoRenamedOnTheServerWhileItsOldNameCannotBeReadIsNotPulledTwice) {
  const std::string hut = add(a, "Work", "Hut");
  const std::string id = id_titled(snapshot(a.library), "Hut");
  expect_synced(a);
  expect_synced(b);
  const Path old_place = server_tree / hut;
  const Path renamed = server_tree / "Work/Renamed";
  fs::rename(old_place.to_string(), renamed.to_string());
  fs::create_directory(old_place.to_string());
  fs::copy((renamed / "image.jpg").to_string(), (old_place / "image.jpg").to_string());
  give_to_server(server_tree, old_place);
  remove_server_cache(server_tree);
  next_second();
  const std::string said =
      "'Work/Renamed' on the server is not pulled: this library holds the same photo at '" + hut + "'";
  for (const Device* d : {&a, &b, &a}) {
    const RunOutcome r = sync(*d);
    EXPECT_EQ(r.result, "ok") << describe(r);
    EXPECT_EQ(lines_with(r, said), 1) << d->name << ": " << describe(r);
    EXPECT_EQ(copies_of(*this, d->library, id).size(), 1u) << d->name << ": " << describe(r);
  }
  fs::remove_all(old_place.to_string());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree})
    EXPECT_EQ(copies_of(*this, tree, id), std::vector<std::string>{"Work/Renamed|Hut"}) << tree.to_string();
}

// A device killed while it pushes leaves its upload folder on the server.
// Its list of them is written before each folder is made, over the list
// of the folder before, so the next run removes the folder and pushes the
// photo again, once, and nothing stands named as another system's.
TEST_P(Scenario, AKillWhilePushingLeavesNoUploadFolderBehind) {
  start_two_libraries();
  const std::vector<std::string> titles = {"The first photo of the day", "Two"};
  for (const std::string& title : titles) add(a, "Site", title);
  DeviceProcess process(device_args(a, {"sync", task.to_string(), "stall-mkdir", "2", "incomplete.upload-"}));
  bool stalled = false;
  for (std::string line; !stalled && process.next_line(&line);) stalled = line == "stalled";
  ASSERT_TRUE(stalled) << describe(outcome_of(process.lines()));
  process.signal(SIGKILL);
  process.finish();
  const auto leftovers = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator((server_tree / "Site").to_string()))
      if (e.path().filename().string().rfind("incomplete.upload-", 0) == 0) found.push_back(e.path().string());
    return found;
  };
  ASSERT_EQ(leftovers().size(), 1u);
  const RunOutcome r = sync(a);
  EXPECT_TRUE(r.ok()) << describe(r);
  EXPECT_EQ(lines_with(r, "is reserved for the cloud sync"), 0) << describe(r);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  expect_synced(b);
  for (const Path& tree : {a.library, b.library, server_tree})
    for (const std::string& title : titles)
      EXPECT_EQ(copies_of(*this, tree, id_titled(snapshot(a.library), title)).size(), 1u)
          << tree.to_string() << " " << title;
}

// Another system's copy of a synced server bundle, or of its folder, beside
// it: the first run to meet it gives each copy an id of its own on the
// server, named once, and every device then holds each id once; the source
// keeps its id.
TEST_P(Scenario, AnotherSystemsCopyOfAServerBundleOrFolderGetsAnIdOfItsOwn) {
  const struct {
    std::string name;
    std::string from, to;          // the server entry copied
    std::vector<std::string> said;  // what the first run names
  } rows[] = {
      {"a bundle", "Site/One", "Site/One copy", {"The server's 'Site/One copy' is a copy of 'Site/One' there"}},
      {"a folder",
       "Site",
       "Site copy",
       {"The server's folder 'Site copy' carries the id of the folder 'Site' there; it now syncs as a folder of its own.",
        "The server's 'Site copy/One' is a copy of 'Site/One' there"}},
  };
  for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
    SCOPED_TRACE(rows[row].name);
    start_row(*this, row);
    add(a, "Site", "One");
    expect_synced(a);
    expect_synced(b);
    const std::string id = id_titled(snapshot(a.library), "One");
    fs::copy((server_tree / rows[row].from).to_string(), (server_tree / rows[row].to).to_string(),
             fs::copy_options::recursive);
    give_to_server(server_tree, server_tree / rows[row].to);
    remove_server_cache(server_tree);
    next_second();
    const RunOutcome r = sync(b);
    EXPECT_EQ(r.result, "ok") << describe(r);
    for (const std::string& said : rows[row].said) EXPECT_EQ(named(r, said), 1) << describe(r);
    for (const Device* d : {&a, &b, &a}) {
      const RunOutcome next = sync(*d);
      EXPECT_TRUE(next.ok()) << d->name << ": " << describe(next);
    }
    for (const Path& tree : {a.library, b.library, server_tree}) {
      EXPECT_EQ(photo_ids_once(*this, tree, 2).count(id), 1u) << tree.to_string();
      for (const auto& [each, count] : folder_ids(tree)) EXPECT_EQ(count, 1) << tree.to_string() << " " << each;
    }
  }
}


// Another system moves a photo away in its folder and puts another photo
// at the old place, of an id of its own but the first one's time (two
// photos saved within one second): a device that follows the first one
// deleted nothing there and takes the newcomer, and every tree ends with
// both.
TEST_P(Scenario, AnotherPhotoAtTheOldPlaceOfOneMovedOnTheServerIsKept) {
  const std::string one = add(a, "Site", "One");
  expect_synced(a);
  expect_synced(b);
  const std::string id = id_titled(snapshot(a.library), "One");
  fs::rename((server_tree / one).to_string(), (server_tree / "Site/Moved").to_string());
  fs::copy((server_tree / "Site/Moved").to_string(), (server_tree / one).to_string(), fs::copy_options::recursive);
  give_to_server(server_tree, server_tree / one);
  {
    const Path annotation = server_tree / one / "annotation.vnm";
    const std::string stored = fs_read_text(annotation);
    VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(stored.begin(), stored.end()));
    ASSERT_TRUE(text.ok());
    nlohmann::json document = nlohmann::json::parse(text.value());
    document["id"] = generate_entity_id();
    document["image"]["title"] = "Other";
    VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(document.dump(), 0);
    ASSERT_TRUE(bytes.ok());
    std::ofstream(annotation.to_string(), std::ios::binary | std::ios::trunc)
        << std::string(bytes.value().begin(), bytes.value().end());
  }
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&b, &a, &b}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree}) {
    std::map<std::string, int> ids;
    for (const auto& e : snapshot(tree)) ++ids[e["id"].get<std::string>()];
    EXPECT_EQ(ids.size(), 2u) << tree.to_string();
    for (const auto& [each, count] : ids) EXPECT_EQ(count, 1) << tree.to_string() << " " << each;
    EXPECT_EQ(ids.count(id), 1u) << tree.to_string();
  }
  for (const Device* d : {&a, &b}) EXPECT_TRUE(holds_title(*this, *d, "Other")) << d->name;
}

// Another system moves a folder with a photo into a bundle, which then
// cannot be read, before a device pushes a new photo P2; later it moves
// P2's folder deep into that subfolder. The device, editing P2 meanwhile,
// keeps it and names why instead of pushing it again, and once the
// subfolder is out of the bundle every photo stands once.
TEST_P(Scenario, APhotoMovedDeepIntoAnOldSubfolderOfABundleThatCannotBeReadIsNotPushedAgain) {
  const std::string hut = add(a, "Work", "Hut");
  add(a, "Loose", "Q");
  expect_synced(a);
  fs::rename((server_tree / "Loose").to_string(), (server_tree / hut / "Loose").to_string());
  remove_server_cache(server_tree);
  next_second();
  // The run that pushes P2 meets the bundle with its subfolder.
  const std::string p2 = add(a, "Site", "P2");
  const RunOutcome pushed = sync(a);
  EXPECT_EQ(pushed.result, "ok") << describe(pushed);
  ASSERT_TRUE(fs::exists((server_tree / p2).to_string())) << describe(pushed);
  fs::rename((server_tree / "Site").to_string(), (server_tree / hut / "Loose/Site").to_string());
  remove_server_cache(server_tree);
  next_second();
  EXPECT_EQ(edit(a, {"rotate", p2, "270"}), "");
  for (int run = 0; run < 2; ++run) {
    const RunOutcome r = sync(a);
    EXPECT_EQ(r.result, "ok") << describe(r);
    // Named for the photo and for its folder, which waits with it.
    EXPECT_EQ(lines_with(r, "'" + p2 + "' is kept"), 2) << describe(r);
    EXPECT_FALSE(fs::exists((server_tree / p2).to_string())) << describe(r);
  }
  fs::rename((server_tree / hut / "Loose").to_string(), (server_tree / "Loose").to_string());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree}) {
    std::map<std::string, int> ids;
    for (const auto& e : snapshot(tree)) ++ids[e["id"].get<std::string>()];
    EXPECT_EQ(ids.size(), 3u) << tree.to_string();
    for (const auto& [each, count] : ids) EXPECT_EQ(count, 1) << tree.to_string() << " " << each;
    for (const auto& [id, count] : folder_ids(tree)) EXPECT_EQ(count, 1) << tree.to_string() << " " << id;
  }
}

// The same with a photo the device synced in the run that met the bundle
// and its subfolder: another system moves it into that subfolder and
// renames it at once. Only its id, read below, tells it is there; the
// device keeps it, named at every run, and once the subfolder is out of the
// bundle the photo follows it there, on no device among the deleted entries.
TEST_P(Scenario, APhotoMovedAndRenamedIntoAnOldSubfolderOfABundleThatCannotBeReadStays) {
  const std::string one = add(a, "Site", "One");
  const std::string hut = add(a, "Work", "Hut");
  add(a, "Loose", "Q");
  expect_synced(a);
  expect_synced(b);
  fs::rename((server_tree / "Loose").to_string(), (server_tree / hut / "Loose").to_string());
  remove_server_cache(server_tree);
  next_second();
  // The run that pushes One's edit meets the bundle with its subfolder.
  EXPECT_EQ(edit(a, {"rotate", one, "90"}), "");
  const RunOutcome pushed = sync(a);
  EXPECT_EQ(pushed.result, "ok") << describe(pushed);
  fs::rename((server_tree / one).to_string(), (server_tree / hut / "Loose/Moved11").to_string());
  remove_server_cache(server_tree);
  next_second();
  expect_runs_keep(*this, {&a, &a}, one,
                   "'" + one + "' is no longer where it was on the server, but the server holds '" + hut +
                       "', which cannot be read; '" + one + "' is kept until it can be read.");
  fs::rename((server_tree / hut / "Loose").to_string(), (server_tree / "Loose").to_string());
  remove_server_cache(server_tree);
  next_second();
  for (const Device* d : {&a, &b, &a, &b}) expect_synced(*d);
  expect_all_live_each_title_once(*this, {&a, &b}, {"One", "Hut", "Q"});
}

}  // namespace TwoWayScenariosTest
