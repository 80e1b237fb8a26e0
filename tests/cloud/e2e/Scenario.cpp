/*
 * Sets up libraries that sync through one server, runs sync_device commands on them and checks the
 * trees that result. SetUp picks the server, a scratch folder or a new WebDAV collection, and
 * writes the task file that sync uses unless it is given another. The sync, edit and add calls all
 * go through run_device, which starts a process or runs the command inside the test and returns
 * the printed lines either way. The manifest, tree check and root descriptions come from a Python
 * script that reads the trees on disk, apart from what a device reports.
 */
#include "cloud/e2e/Scenario.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/core/StringUtils.h"
#include "cloud/support/sync_device/DeviceCommand.h"
#include "support/SourceTree.h"

namespace SyncScenarios {

namespace fs = std::filesystem;

void Scenario::SetUp() {
  device_program_ = getenv("VINDRAL_SYNC_DEVICE") ? getenv("VINDRAL_SYNC_DEVICE") : "";
  ASSERT_FALSE(device_program_.empty()) << "VINDRAL_SYNC_DEVICE is not set";
  // Only the variable's presence counts: set to "0" or to nothing, it still turns this on.
  in_process = getenv("VINDRAL_SYNC_SCENARIO_IN_PROCESS") != nullptr;
  a = {"A", scratch / "homeA", scratch / "libA"};
  b = {"B", scratch / "homeB", scratch / "libB"};
  if (backend() == Backend::filesystem) {
    server_tree = scratch / "server";
    fs_mkdir(server_tree);
    write_task(task, R"({"data-directory": ")" + server_tree.to_string() + R"("})", "filesystem");
    return;
  }
  ASSERT_TRUE(webdav.ok());
  // Set before the MKCOL, so TearDown sends its DELETE even when the assertion below ends SetUp
  // early. The random part keeps tests that share the server out of each other's folders.
  folder = "t-" + random_alphanumeric_string(12);
  ASSERT_EQ(webdav.request("MKCOL", folder + "/"), 201);
  server_tree = Path(webdav.tree() + "/" + folder);
  write_task(task, webdav_options(webdav.url()), "WebDAV");
}

void Scenario::TearDown() {
  if (backend() == Backend::webdav && !folder.empty()) webdav.request("DELETE", folder + "/");
}

std::string Scenario::webdav_options(const std::string& url) const {
  return nlohmann::json{{"server-url", url}, {"username", webdav.user()}, {"data-directory", folder}}.dump();
}

// server_options must be valid JSON, since it is parsed here and nested as an object; other text
// makes parse throw.
void Scenario::write_task(const Path& file, const std::string& server_options, const std::string& backend,
                          bool delete_local) const {
  nlohmann::json j = {{"enabled", true},
                      {"sync-module", "two-way"},
                      {"server-backend", backend},
                      {"server-options", nlohmann::json::parse(server_options)},
                      {"sync-options", {{"delete-local", delete_local}, {"delete-remote", true}}}};
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // device opens it.
  std::ofstream(file.to_string()) << j.dump();
}

Path Scenario::proxy_task(WebDAVFaultProxy& proxy) const {
  const Path file = scratch / "proxy-task.json";
  // Only the URL differs from the normal task: the data directory is the same, so runs through the
  // proxy and past it meet on one server tree.
  write_task(file, webdav_options(proxy.origin() + "/dav/"), "WebDAV");
  return file;
}

std::vector<std::string> Scenario::device_args(const Device& d, const std::vector<std::string>& rest) const {
  std::vector<std::string> args{device_program_, d.home.to_string(), d.library.to_string()};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

std::vector<std::string> Scenario::run_device(const Device& d, const std::vector<std::string>& rest,
                                              const std::vector<std::string>& env) const {
  // rest is laid out as sync builds it: "sync", the task, then the failure kind at index 2. A
  // stalling run is there to be killed, which in this process would end the test too.
  const bool stalls = rest.size() > 2 && rest[0] == "sync" && rest[2].rfind("stall-", 0) == 0;
  if (!in_process || stalls) {
    DeviceProcess process(device_args(d, rest), env);
    return process.finish();
  }
  std::vector<std::string> args = device_args(d, rest);
  // DeviceCommand takes the arguments without the program's name, so home comes first.
  args.erase(args.begin());
  std::ostringstream out;
  DeviceCommand(out).run(args, env);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

RunOutcome Scenario::sync(const Device& d, const Path& with_task, const std::string& fail_kind, int fail_at,
                          const std::string& fail_path, const std::vector<std::string>& env) const {
  std::vector<std::string> rest{"sync", (with_task.empty() ? task : with_task).to_string()};
  // Without a fail_kind, fail_at and fail_path are dropped.
  if (!fail_kind.empty()) rest.insert(rest.end(), {fail_kind, std::to_string(fail_at), fail_path});
  RunOutcome outcome = outcome_of(run_device(d, rest, env));
  if (plans) {
    // Added even for a run that printed no such line, so that the index in plans stays the number
    // of the run.
    plans->emplace_back();
    for (const std::string& line : outcome.lines)
      if (line.rfind("action ", 0) == 0 || line.rfind("result ", 0) == 0) plans->back().push_back(line);
  }
  return outcome;
}

void Scenario::expect_synced(const Device& d) const {
  const RunOutcome r = sync(d);
  if (getenv("VINDRAL_SYNC_SCENARIO_TRACE")) std::printf("%s: %s\n", d.name.c_str(), describe(r).c_str());
  EXPECT_TRUE(r.ok()) << d.name << ": " << describe(r);
}

std::string Scenario::edit(const Device& d, const std::vector<std::string>& rest) const {
  std::string out;
  // A command that prints nothing gives "", which callers compare with to see that an edit went
  // through silently.
  for (const std::string& line : run_device(d, rest)) out += line + "\n";
  return out;
}

std::string Scenario::add(const Device& d, const std::string& folder_rel, const std::string& title) const {
  const std::string out = edit(d, {"add", folder_rel, title});
  const std::string prefix = "bundle " + d.library.to_string() + "/";
  EXPECT_EQ(out.rfind(prefix, 0), 0u) << out;
  // Cuts the prefix and the final newline that edit added. With the library /l/libA, "bundle
  // /l/libA/Site/North\n" has 26 characters and the prefix 15, so 26 - 15 - 1 = 10 are kept:
  // "Site/North".
  return out.rfind(prefix, 0) == 0 ? out.substr(prefix.size(), out.size() - prefix.size() - 1) : "";
}

std::string Scenario::checker() const { return vindral_source_dir() + "/tests/cloud/support/check_sync_trees.py"; }

// The system's interpreter, not whatever PATH finds first: a version manager's
// shim costs a tenth of a second a call, and the model calls it after every step.
std::string Scenario::checker_command() const { return "/usr/bin/python3 " + shell_quoted(checker()); }

nlohmann::json Scenario::snapshot(const Path& tree) const {
  const auto [out, status] = run_command(checker_command() + " snapshot " + shell_quoted(tree.to_string()));
  EXPECT_EQ(status, 0) << out;
  // With exceptions off, bad output parses to a discarded value, which is no array: the caller
  // gets an empty manifest and can still loop over it.
  const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  return j.is_array() ? j : nlohmann::json::array();
}

std::string Scenario::check(const nlohmann::json& manifest, const std::vector<std::string>& gone,
                            const std::vector<std::string>& deleted, bool with_b, bool with_server) const {
  const Path file = scratch / "manifest.json";
  std::ofstream(file.to_string()) << manifest.dump();
  std::string command = checker_command() + " check --manifest " + shell_quoted(file.to_string());
  for (const std::string& id : gone) command += " --gone " + shell_quoted(id);
  for (const std::string& id : deleted) command += " --deleted " + shell_quoted(id);
  command += " " + shell_quoted(a.library.to_string());
  if (with_server) command += " " + shell_quoted(server_tree.to_string());
  if (with_b) command += " " + shell_quoted(b.library.to_string());
  // The exit status is dropped; callers compare the report with "ok\n", so a mismatch shows the
  // script's own text.
  return run_command(command).first;
}

std::string Scenario::id_titled(const nlohmann::json& manifest, const std::string& title) {
  // With two bundles of one title, the first in the manifest wins.
  for (const auto& e : manifest)
    if (e["title"] == title) return e["id"];
  ADD_FAILURE() << "no bundle titled " << title;
  return "";
}

std::vector<std::string> Scenario::server_listing() const {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(server_tree.to_string())) {
    out.push_back(fs::relative(e.path(), server_tree.to_string()).string() +
                  (e.is_regular_file() ? "=" + std::to_string(fs::file_size(e.path())) : "/"));
  }
  // Directory iteration has no fixed order; sorted, two listings can be compared directly.
  std::sort(out.begin(), out.end());
  return out;
}

void Scenario::foreign_lock(int64_t age) const {
  // The name carries the time the lock was taken: at second 1000 an age of 60 gives
  // "lock-940-Fore1gnX.lock". The file itself stays empty.
  const std::string name = "lock-" + std::to_string(static_cast<int64_t>(time(nullptr)) - age) + "-Fore1gnX.lock";
  std::ofstream((server_tree / name).to_string());
}

nlohmann::json Scenario::root_descriptions(const Path& tree) const {
  const auto [out, status] = run_command(checker_command() + " description " + shell_quoted(tree.to_string()));
  EXPECT_EQ(status, 0) << out;
  return nlohmann::json::parse(out, nullptr, false);
}

void Scenario::expect_the_root_description_kept(bool described_first, bool b_started) {
  EXPECT_EQ(edit(a, {"describe", ".", "Library of A"}), "");
  const nlohmann::json described = root_descriptions(a.library);
  ASSERT_EQ(described.size(), 1u) << described.dump();
  add(a, "Site", "North");
  add(b, "Other", "Hut");
  nlohmann::json site;
  if (b_started) {
    EXPECT_EQ(edit(a, {"describe", "Site", "Site of A"}), "");
    site = root_descriptions(a.library / "Site");
    add(b, "Site", "South");
    // Guards the premise: were both descriptions equal already, the comparison after the syncs
    // would prove nothing.
    ASSERT_NE(root_descriptions(b.library / "Site"), site);
  }
  // As a root made later: its folder time outweighs A's description.
  fs::last_write_time(b.library.to_string(), fs::file_time_type::clock::now() + std::chrono::hours(1));
  if (b_started) {
    EXPECT_EQ(edit(b, {"show", "."}), "");
    const nlohmann::json made = root_descriptions(b.library);
    ASSERT_EQ(made.size(), 1u) << made.dump();
    EXPECT_EQ(made["project.ifd"]["folder-name"], b.library.get_last_part());
  } else {
    ASSERT_TRUE(root_descriptions(b.library).empty());
  }
  // When B goes first, it syncs before A has pushed its description, so B needs a second turn
  // after A's to receive it.
  const std::vector<const Device*> order =
      described_first ? std::vector<const Device*>{&a, &b, &a} : std::vector<const Device*>{&b, &a, &b, &a};
  for (const Device* d : order) expect_synced(*d);
  for (const Path& tree : {a.library, b.library, server_tree}) {
    EXPECT_EQ(root_descriptions(tree), described) << tree.to_string();
    if (b_started) EXPECT_EQ(root_descriptions(tree / "Site"), site) << tree.to_string();
  }
  nlohmann::json all = snapshot(a.library);
  // North and Hut, and South too when B has started.
  EXPECT_EQ(all.size(), b_started ? 3u : 2u);
  EXPECT_EQ(check(all), "ok\n");
}

void Scenario::start_afresh() {
  std::error_code error;
  // The iterator enters a folder only on the increment after the loop body, so the chmod comes in
  // time for a folder that could not be listed. Removal waits for a second pass, as it needs
  // readable folders.
  for (auto it = fs::recursive_directory_iterator(server_tree.to_string(), error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_directory()) chmod(it->path().c_str(), 0755);
  for (const auto& e : fs::directory_iterator(server_tree.to_string())) fs::remove_all(e.path());
  // This takes the devices' homes along with their libraries, so the next sequence starts with no
  // sync state. The task stays because SetUp, which writes it, does not run again.
  for (const auto& e : fs::directory_iterator(scratch.path().to_string()))
    if (e.path() != server_tree.to_string() && e.path() != task.to_string()) fs::remove_all(e.path());
}

nlohmann::json Scenario::start_two_libraries() {
  add(a, "Site", "North");
  add(a, "Site", "South");
  add(a, "Other", "Hut");
  const nlohmann::json manifest = snapshot(a.library);
  // A must sync first: B's library is empty and gets its bundles from what A pushed.
  expect_synced(a);
  expect_synced(b);
  return manifest;
}

std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::filesystem ? "filesystem" : "webdav";
}

}  // namespace SyncScenarios
