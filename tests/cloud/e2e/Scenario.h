#pragma once
// Libraries, each a sync_device process of its own as on computers of their
// own, synced through one server: a plain folder behind the file-system
// backend, or a folder of the test's own on the Apache of
// scripts/services.sh; and tests/cloud/support/check_sync_trees.py over the
// libraries and the server's tree on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "cloud/e2e/DeviceProcess.h"
#include "cloud/support/WebDAVFaultProxy.h"
#include "cloud/support/WebDAVTestServer.h"
#include "support/FsScratch.h"

namespace SyncScenarios {

enum class Backend { filesystem, webdav };

// One library on a computer of its own.
struct Device {
  std::string name;
  Path home, library;
};

class Scenario : public ::testing::TestWithParam<Backend> {
 public:
  // scratch_base: the directory the scratch goes below (none: TMPDIR's).
  explicit Scenario(const std::string& scratch_base = {}) : scratch(scratch_base) {}
  void SetUp() override;
  void TearDown() override;
  // The server's backend: the test's parameter (a fixture made outside a
  // parameterised test names its own).
  virtual Backend backend() const { return GetParam(); }

  // The WebDAV server options of the test's folder at url.
  std::string webdav_options(const std::string& url) const;
  // Writes a two-way task over server_options to file.
  void write_task(const Path& file, const std::string& server_options, const std::string& backend,
                  bool delete_local = true) const;
  // A task through the fault proxy (Apache only).
  Path proxy_task(WebDAVFaultProxy& proxy) const;

  // The sync_device command line of d with the rest of the arguments.
  std::vector<std::string> device_args(const Device& d, const std::vector<std::string>& rest) const;
  // Runs a command of d (the rest of its arguments) with env; its lines.
  std::vector<std::string> run_device(const Device& d, const std::vector<std::string>& rest,
                                      const std::vector<std::string>& env = {}) const;
  // One sync of d; fail_kind/fail_at fail the call of that kind so numbered;
  // env: "NAME=value" entries for the device.
  RunOutcome sync(const Device& d, const Path& with_task = Path(), const std::string& fail_kind = "",
                  int fail_at = 0, const std::string& fail_path = "",
                  const std::vector<std::string>& env = {}) const;
  // One sync of d, which must finish without an error.
  void expect_synced(const Device& d) const;
  // Runs an edit command of the device; its output.
  std::string edit(const Device& d, const std::vector<std::string>& rest) const;
  // Adds a photo bundle; its path relative to the library.
  std::string add(const Device& d, const std::string& folder_rel, const std::string& title) const;

  // The path of check_sync_trees.py.
  std::string checker() const;
  // The shell command that runs it, arguments to follow.
  std::string checker_command() const;
  // The manifest of a tree's bundles.
  nlohmann::json snapshot(const Path& tree) const;
  // The checker over both libraries and the server; its report ("ok").
  std::string check(const nlohmann::json& manifest, const std::vector<std::string>& gone = {},
                    const std::vector<std::string>& deleted = {}, bool with_b = true,
                    bool with_server = true) const;
  // The id of the manifest's bundle of that title.
  static std::string id_titled(const nlohmann::json& manifest, const std::string& title);
  // Every path below the server's folder, with sizes.
  std::vector<std::string> server_listing() const;
  // A foreign lock file in the server's folder, taken age seconds ago.
  void foreign_lock(int64_t age) const;
  // The descriptions in a tree's root: {file name: {"id", "folder-name", "users"}}.
  nlohmann::json root_descriptions(const Path& tree) const;
  // A's root has a description, B's none and the newer folder time, or only
  // the default that B's start wrote, newer than A's; both libraries and the
  // server end with A's description alone, in either order. With b_started
  // also a folder "Site" of each, A's described and B's as made: A's wins.
  void expect_the_root_description_kept(bool described_first, bool b_started = false);
  // Empties the server's tree (every folder made listable first) and the
  // scratch but for the server and the task, as for a new sequence.
  void start_afresh();
  // A library A with two folders and three bundles, synced, and B with all of it.
  nlohmann::json start_two_libraries();

  FsScratchDir scratch;
  WebDAVTestServer webdav;
  std::string folder;  // the test's folder below /dav/ (Apache)
  Path server_tree;
  Path task = scratch / "task.json";
  Device a, b;
  // With it run_device, sync, edit and add run the commands in this process
  // (DeviceCommand, which sets every process-wide part for the device), one
  // at a time as the processes run; a sync that stalls after a call
  // ("stall-", for a kill there) still runs as a process. Set from the
  // start when VINDRAL_SYNC_SCENARIO_IN_PROCESS is.
  bool in_process = false;
  // When set, sync appends each run's "action" lines and its "result" line, in order.
  std::vector<std::vector<std::string>>* plans = nullptr;

 private:
  std::string device_program_;
};

std::string backend_name(const ::testing::TestParamInfo<Backend>& info);

}  // namespace SyncScenarios
