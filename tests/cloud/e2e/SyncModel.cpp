#include "cloud/e2e/SyncModel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/files/StoredTextCodec.h"
#include "support/TestTime.h"

namespace SyncScenarios {

namespace fs = std::filesystem;

namespace {

const char* const kAnnotation = "annotation.vnm";
const char* const kDescription = "project.ifd";

// The names sync clients and file managers give their copies of a file.
const std::vector<std::string> kCopyNames = {"annotation (conflicted copy 2026-12-31).vnm", "annotation (1).vnm",
                                             "annotation-DESKTOP-AB12.vnm", ".~annotation.vnm", "backup.vnm"};
// Names the sync owns, as a user may title a top folder.
const std::vector<std::string> kReservedTitles = {"server-dir.cache", "server-dir.time", "incomplete.upload-x",
                                                  ".vindral-deleted"};

std::string read_bytes(const Path& file) {
  std::ifstream in(file.to_string(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const Path& file, const std::string& bytes) {
  std::ofstream(file.to_string(), std::ios::binary | std::ios::trunc) << bytes;
}

bool is_below(const std::string& path, const std::string& top) {
  return path == top || path.rfind(top + "/", 0) == 0;
}

// The id in a stored annotation; empty when it cannot be read.
std::string annotation_id(const Path& file) {
  const std::string stored = read_bytes(file);
  VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(stored.begin(), stored.end()));
  if (!text.ok()) return "";
  const nlohmann::json document = nlohmann::json::parse(text.value(), nullptr, false);
  return document.is_object() && document.contains("id") && document["id"].is_string() ? document["id"].get<std::string>()
                                                                                        : "";
}

int64_t now_second() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

SyncModel::SyncModel(Scenario& scenario, Backend backend, StepSource& source, int steps)
    : scenario_(scenario), backend_(backend), steps_(steps), source_(source) {
  for (const char* name : {"A", "B", "C"})
    devices_.push_back({name, scenario.scratch / (std::string("home") + name),
                        scenario.scratch / (std::string("lib") + name)});
  foreign_ = {"F", scenario.scratch / "homeF", scenario.scratch / "libF"};
  listings_.assign(devices_.size(), nlohmann::json::array());
  last_run_second_.assign(devices_.size(), 0);
  last_edit_second_.assign(devices_.size(), 0);
  server_ = nlohmann::json::array();
}

std::vector<SyncModel::Fault> SyncModel::run() {
  start();
  for (int i = 0; i < steps_ && source_.more(); ++i) {
    step();
    // A loss makes every later finding a consequence of it.
    if (std::any_of(faults_.begin(), faults_.end(), [](const Fault& f) { return f.kind == "lost"; })) return faults_;
  }
  end();
  return faults_;
}

// ---- steps

void SyncModel::start() {
  // As the program's start-up, which gives a library root its description.
  for (int d = 0; d < 3; ++d) (void)edit(d, {"show", "."});  // the listings below show the libraries
  scenario_.add(devices_[0], "Site", "North");
  scenario_.add(devices_[0], "Site", "South");
  scenario_.add(devices_[0], "Work", "Hut");
  note("A adds Site/North, Site/South, Work/Hut");
  refresh_device(0);
  for (int d = 0; d < 3; ++d) sync_step(d);
}

void SyncModel::step() {
  const int roll = source_.number(1, 100);
  const int d = source_.number(0, 2);
  if (roll <= 40) sync_step(d);
  else if (roll <= 72) user_step(d);
  else foreign_step();
}

void SyncModel::user_step(int d) {
  wait_past_last_run(d);
  const Device& device = devices_[d];
  const std::vector<nlohmann::json> bundles = entries_of(d, "bundle", false);
  const std::vector<nlohmann::json> folders = entries_of(d, "folder", false);
  const std::vector<nlohmann::json> marked = [&] {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& e : listings_[d])
      if (e.value("marked", false)) out.push_back(e);
    return out;
  }();
  const int kind = source_.number(0, 9);
  const std::string n = std::to_string(++counter_);
  if (kind <= 1 || bundles.empty()) {
    std::string folder = pick({"Site", "Work", "Site/Inner", "Other"});
    // The library offers no new photo in a folder among its deleted entries.
    for (const nlohmann::json& e : entries_of(d, "folder", true))
      if (is_below(folder, e["path"].get<std::string>())) folder = "Fresh" + n;
    scenario_.add(device, folder, "P" + n);
    note(device.name + " adds " + folder + "/P" + n);
  } else if (kind == 2) {
    const std::string path = pick_of(bundles)["path"];
    note(device.name + " edits an element of " + path + ": " + edit(d, {"element", path, "text " + n}));
  } else if (kind == 3) {
    const std::string path = pick_of(bundles)["path"];
    note(device.name + " retitles " + path + " as T" + n + ": " + edit(d, {"title", path, "T" + n}));
  } else if (kind == 4 && !folders.empty()) {
    const std::string path = pick_of(folders)["path"];
    const bool reserved = chance(30);
    const std::string title = reserved ? pick(kReservedTitles) : "F" + n;
    for (const std::string& id : ids_below(d, path)) moved_.insert(id);
    note(device.name + " renames the folder " + path + " as " + title + ": " + edit(d, {"rename", path, title}));
    if (reserved) {
      // Told that the name is the sync's, the user renames it once more at the end.
      const std::string parent = Path(path).get_parent().to_string();
      const std::string now = parent.empty() ? title : parent + "/" + title;
      undo_.push_back({devices_[d].name + " renames " + now + " as G" + n, [this, d, now, n] {
                         if (fs::is_directory((devices_[d].library / now).to_string())) {
                           wait_past_last_run(d);
                           (void)edit(d, {"rename", now, "G" + n});  // the listing below shows what came of it
                           last_edit_second_[d] = now_second();
                           refresh_device(d);
                         }
                       }});
    }
  } else if (kind == 5) {
    const std::string path = pick_of(bundles)["path"];
    const std::string to = pick({"Site", "Work", "Other", "Moved"});
    for (const std::string& id : ids_below(d, path)) moved_.insert(id);
    note(device.name + " moves " + path + " into " + to + ": " + edit(d, {"move", path, to}));
  } else if (kind <= 7) {
    const bool folder = !folders.empty() && chance(25);
    const std::string path = folder ? pick_of(folders)["path"] : pick_of(bundles)["path"];
    const std::string how = chance(80) ? "trash" : "delete";
    for (const std::string& id : ids_below(d, path)) {
      user_deleted_[id].insert(d);
      ever_deleted_.insert(id);
    }
    note(device.name + " deletes (" + how + ") " + path + ": " + edit(d, {how, path}));
  } else if (!marked.empty()) {
    const std::string path = pick_of(marked)["path"];
    // A restore takes back this device's own deletion; another device's,
    // which its next run may still push, stands.
    for (const std::string& id : ids_below(d, path)) {
      auto it = user_deleted_.find(id);
      if (it == user_deleted_.end()) continue;
      it->second.erase(d);
      if (it->second.empty()) user_deleted_.erase(it);
    }
    note(device.name + " restores " + path + ": " + edit(d, {"restore", path}));
  } else {
    const std::string path = pick_of(bundles)["path"];
    note(device.name + " edits an element of " + path + ": " + edit(d, {"element", path, "again " + n}));
  }
  last_edit_second_[d] = now_second();
  refresh_device(d);
  check_nothing_lost();
  check_deleted_entries(d);
}

void SyncModel::foreign_step() {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int kind = source_.number(0, 8);
    bool done = false;
    switch (kind) {
      case 0: done = foreign_plain_folder(); break;
      case 1: done = foreign_second_annotation(); break;
      case 2: done = foreign_damaged_file(); break;
      case 3: done = foreign_unlistable_folder(); break;
      case 4: done = foreign_reserved_name(); break;
      case 5: done = foreign_mark(); break;
      case 6: done = foreign_nesting(); break;
      case 7: done = foreign_bad_name(); break;
      default: {
        // A file removed between listing and download: a device that lacks a
        // server bundle syncs, and its photo goes while the run is under way.
        const std::vector<std::string> bundles = server_dirs(true);
        if (bundles.empty()) break;
        const int d = source_.number(0, 2);
        const std::string bundle = pick(bundles);
        const std::string file = bundle + "/" + (chance(50) ? std::string(kAnnotation) : "image.jpg");
        const Path on_server = scenario_.server_tree / file;
        if (!fs::is_regular_file(on_server.to_string())) break;
        const std::string bytes = read_bytes(on_server);
        // Until it is put back the photo is the other system's doing.
        const std::string id = annotation_id(scenario_.server_tree / bundle / kAnnotation);
        foreign_removed_.insert(id);
        const std::string name = on_server.get_last_part();
        const ino_t folder = inode_of(on_server.get_parent().to_string());
        undo_.push_back({"server: put back " + file, [this, name, folder, bytes, id] {
                           // Where a rename took the bundle since (a pushed one, or
                           // the other system's); a folder that got its inode number
                           // since holds another bundle.
                           const fs::path at = find_server_dir([&](const fs::path& dir) {
                             if (inode_of(dir) != folder || fs::exists(dir / name)) return false;
                             return !fs::exists(dir / kAnnotation) || annotation_id(Path((dir / kAnnotation).string())) == id;
                           });
                           if (!at.empty()) write_bytes(Path((at / name).string()), bytes);
                           foreign_removed_.erase(id);
                         }});
        sync_step(d, {"VINDRAL_SYNC_VANISH=" + file}, file);
        return;
      }
    }
    if (done) break;
  }
  refresh_server();
  check_nothing_lost();
}

void SyncModel::sync_step(int d, const std::vector<std::string>& env, const std::string& vanish) {
  const RunOutcome outcome = scenario_.sync(devices_[d], Path(), "", 0, "", env);
  last_run_second_[d] = now_second();
  std::string line = devices_[d].name + " syncs" + (vanish.empty() ? "" : " (" + vanish + " removed before its download)") +
                     ": " + (outcome.ok() ? "ok" : "'" + outcome.result + "'");
  for (const std::string& l : outcome.lines)
    if (l.rfind("sync-error ", 0) == 0 || l.rfind("vanished ", 0) == 0) line += "; " + l;
  int actions = 0;
  for (const std::string& l : outcome.lines) actions += l.rfind("action ", 0) == 0;
  note(line + " (" + std::to_string(actions) + " actions)");
  trace(devices_[d], outcome);
  refresh_device(d);
  refresh_server();
  check_nothing_lost();
  check_deleted_entries(d);
  check_run_said(d, outcome);
}

bool SyncModel::foreign_plain_folder() {
  const std::string n = std::to_string(++counter_);
  const std::string rel = chance(30) ? "Plain" + n + "/Sub/Q" + n : "Plain" + n + "/Q" + n;
  copy_foreign_bundle(rel);
  after_foreign_write(scenario_.server_tree / ("Plain" + n));
  note("server: a folder without a description, " + rel);
  return true;
}

bool SyncModel::foreign_second_annotation() {
  const std::vector<std::string> bundles = server_dirs(true);
  if (bundles.empty()) return false;
  const std::string bundle = pick(bundles);
  const std::string name = pick(kCopyNames);
  const Path copy = scenario_.server_tree / bundle / name;
  write_bytes(copy, read_bytes(scenario_.server_tree / bundle / kAnnotation));
  undo_.push_back({"server: remove " + bundle + "/" + name, [copy] { fs::remove(copy.to_string()); }});
  after_foreign_write(copy);
  note("server: a second annotation " + bundle + "/" + name);
  return true;
}

bool SyncModel::foreign_damaged_file() {
  const bool description = chance(50);
  std::vector<std::string> targets;
  for (const std::string& dir : server_dirs(!description))
    if (fs::is_regular_file((scenario_.server_tree / dir / (description ? kDescription : kAnnotation)).to_string()))
      targets.push_back(dir);
  if (targets.empty()) return false;
  const std::string dir = pick(targets);
  damaged_.insert(dir);
  const Path file = scenario_.server_tree / dir / (description ? kDescription : kAnnotation);
  const std::string original = read_bytes(file);
  // The only copy of a photo no device has made unreadable is the other
  // system's doing until it is put back.
  std::string only_here = description ? "" : annotation_id(file);
  for (int d = 0; d < 3 && !only_here.empty(); ++d)
    if (live_of_listing(listings_[d]).count(only_here)) only_here.clear();
  if (!only_here.empty()) foreign_removed_.insert(only_here);
  const std::string damaged = chance(50) ? "garbage" : "";
  write_bytes(file, damaged);
  const std::string name = file.get_last_part();
  const ino_t folder = inode_of(file.get_parent().to_string());
  undo_.push_back({"server: put back " + dir + "/" + name, [this, name, folder, original, damaged, only_here] {
                     // Where a rename took the folder since.
                     const fs::path at = find_server_dir([&](const fs::path& d) {
                       return inode_of(d) == folder && fs::is_regular_file(d / name) &&
                              read_bytes(Path((d / name).string())) == damaged;
                     });
                     if (at.empty()) return;
                     write_bytes(Path((at / name).string()), original);
                     if (!only_here.empty()) foreign_removed_.erase(only_here);
                   }});
  after_foreign_write(file);
  note("server: " + std::string(damaged.empty() ? "an empty " : "a damaged ") + (description ? kDescription : kAnnotation) +
       " in " + dir);
  return true;
}

bool SyncModel::foreign_unlistable_folder() {
  // Permissions bind neither root nor the devices that run as root; Apache
  // runs as a user of its own.
  if (backend_ == Backend::filesystem && geteuid() == 0) return false;
  const std::vector<std::string> folders = server_dirs(false);
  if (folders.empty()) return false;
  const std::string folder = pick(folders);
  const Path path = scenario_.server_tree / folder;
  after_foreign_write(path);
  chmod(path.to_string().c_str(), 0311);
  undo_.push_back({"server: make " + folder + " listable", [path] { chmod(path.to_string().c_str(), 0755); }});
  note("server: " + folder + " cannot be listed");
  return true;
}

bool SyncModel::foreign_reserved_name() {
  std::vector<std::string> folders = server_dirs(false);
  folders.push_back("");
  const std::string n = std::to_string(++counter_);
  std::vector<std::string> shapes = {"root-cache", "root-time", "upload", "mark-folder"};
  if (backend_ == Backend::webdav) shapes.push_back("temporary");
  const std::string shape = pick(shapes);
  std::string rel;
  if (shape == "root-cache" || shape == "root-time") {
    rel = shape == "root-cache" ? "server-dir.cache" : "server-dir.time";
    remove_server_cache();
    if (fs::exists((scenario_.server_tree / rel).to_string())) return false;
    fs::create_directory((scenario_.server_tree / rel).to_string());
    if (chance(50)) copy_foreign_bundle(rel + "/R" + n);
  } else {
    const std::string in = pick(folders);
    const std::string name = shape == "upload" ? "incomplete.upload-x" + n
                             : shape == "mark-folder" ? ".vindral-deleted"
                                                      : ".x" + n + ".tmp-1-2";
    rel = in.empty() ? name : in + "/" + name;
    if (fs::exists((scenario_.server_tree / rel).to_string())) return false;
    if (shape == "mark-folder") {
      copy_foreign_bundle(rel + "/R" + n);
    } else {
      fs::create_directory((scenario_.server_tree / rel).to_string());
      write_bytes(scenario_.server_tree / rel / "data", "x");
    }
  }
  const Path path = scenario_.server_tree / rel;
  undo_.push_back({"server: remove " + rel, [this, path] {
                     for (const std::string& id : server_bundle_ids_below(path)) foreign_removed_.insert(id);
                     fs::remove_all(path.to_string());
                   }});
  after_foreign_write(path);
  note("server: a reserved name " + rel);
  return true;
}

bool SyncModel::foreign_mark() {
  const std::vector<std::string> bundles = server_dirs(true);
  if (bundles.empty()) return false;
  const std::string bundle = pick(bundles);
  const Path mark = scenario_.server_tree / bundle / ".vindral-deleted";
  write_bytes(mark, "1");
  undo_.push_back({"server: remove " + bundle + "/.vindral-deleted", [mark] { fs::remove(mark.to_string()); }});
  after_foreign_write(mark);
  note("server: the deletion mark in " + bundle);
  return true;
}

bool SyncModel::foreign_nesting() {
  const std::string top = "deep" + std::to_string(++counter_);
  std::string chain = top;
  for (int i = 1; i < 257; ++i) chain += "/d";
  fs::create_directories((scenario_.server_tree / chain).to_string());
  const bool damaged = chance(40);
  if (damaged) write_bytes(scenario_.server_tree / chain / kDescription, "not a folder description");
  const Path path = scenario_.server_tree / top;
  undo_.push_back({"server: remove " + top, [path] { fs::remove_all(path.to_string()); }});
  after_foreign_write(path);
  note("server: 257 folders nested below " + top + (damaged ? ", the last with a damaged description" : ""));
  return true;
}

bool SyncModel::foreign_bad_name() {
  // A damaged file is put back where it was made.
  std::vector<std::string> bundles;
  for (const std::string& dir : server_dirs(true))
    if (std::none_of(damaged_.begin(), damaged_.end(), [&](const std::string& d) { return is_below(d, dir); }))
      bundles.push_back(dir);
  if (bundles.empty()) return false;
  const std::string bundle = pick(bundles);
  const Path from = scenario_.server_tree / bundle;
  const Path to = from.get_parent() / (from.get_last_part() + "\xff\xfe");
  for (const std::string& id : server_bundle_ids_below(from)) moved_.insert(id);
  std::error_code error;
  fs::rename(from.to_string(), to.to_string(), error);
  if (error) return false;
  after_foreign_write(to);
  note("server: " + bundle + " renamed with bytes that are not UTF-8");
  return true;
}

void SyncModel::end() {
  note("--- the foreign shapes removed");
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    it->action();
    note(it->what);
  }
  undo_.clear();
  sweep_foreign_shapes();
  remove_server_cache();
  refresh_server();
  check_nothing_lost();
  // What a run does reaches the devices before it in the next round: a
  // conflict copy pushed in the second round in a third, a copy of that copy
  // in a fourth, a deletion that met a move on another device as late. The
  // rounds go on while one of them changed something, up to five.
  bool acted = true;
  for (int round = 0; round < 2 || (round < 5 && acted); ++round) {
    acted = false;
    for (int d = 0; d < 3; ++d) {
      const RunOutcome outcome = scenario_.sync(devices_[d]);
      for (const std::string& l : outcome.lines) acted |= l.rfind("action ", 0) == 0;
      last_run_second_[d] = now_second();
      note(devices_[d].name + " syncs: " + (outcome.ok() ? "ok" : "'" + outcome.result + "'"));
      trace(devices_[d], outcome);
      if (!outcome.ok()) fault("final-run", devices_[d].name + " " + describe(outcome), devices_[d].name);
      refresh_device(d);
      refresh_server();
      check_nothing_lost();
      check_deleted_entries(d);
    }
  }
  // The same bundles everywhere, byte for byte.
  const std::map<std::string, nlohmann::json> on_server = live_on_server();
  const auto same = [](const nlohmann::json& x, const nlohmann::json& y) {
    return x["title"] == y["title"] && x["files"] == y["files"];
  };
  for (int d = 0; d < 3; ++d) {
    const std::map<std::string, nlohmann::json> on_device = live_of_listing(listings_[d]);
    for (const auto& [id, b] : on_device) {
      auto it = on_server.find(id);
      if (it == on_server.end()) fault("final-differs", devices_[d].name + " holds " + b.dump() + ", the server not");
      else if (!same(b, it->second))
        fault("final-differs", devices_[d].name + " holds " + b.dump() + ", the server " + it->second.dump());
    }
    for (const auto& [id, b] : on_server)
      if (!on_device.count(id)) fault("final-differs", "the server holds " + b.dump() + ", " + devices_[d].name + " not");
    // No directory the library does not list.
    const Path listing = scenario_.scratch / "listing.json";
    std::ofstream(listing.to_string()) << listings_[d].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto [out, status] = run_command("python3 " + shell_quoted(scenario_.checker()) + " unlisted " +
                                           shell_quoted(devices_[d].library.to_string()) + " " +
                                           shell_quoted(listing.to_string()));
    if (status != 0) fault("final-unlisted", devices_[d].name + " keeps directories it does not list: " + out);
  }
  // One more run plans nothing.
  for (int d = 0; d < 3; ++d) {
    const RunOutcome outcome = scenario_.sync(devices_[d]);
    std::string planned;
    for (const std::string& l : outcome.lines)
      if (l.rfind("action ", 0) == 0) planned += " " + l.substr(7) + ";";
    note(devices_[d].name + " syncs once more: " + (outcome.ok() ? "ok" : "'" + outcome.result + "'") + planned);
    trace(devices_[d], outcome);
    if (!planned.empty()) fault("final-plans", devices_[d].name + " plans" + planned, devices_[d].name);
  }
}

void SyncModel::sweep_foreign_shapes() {
  // A sync that moved a folder took the shapes in it along: found by name.
  const std::string root = scenario_.server_tree.to_string();
  std::vector<fs::path> gone;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_directory()) chmod(it->path().c_str(), 0755);
    const std::string name = it->path().filename().string();
    const bool copy = std::find(kCopyNames.begin(), kCopyNames.end(), name) != kCopyNames.end();
    const bool temporary = name.rfind(".x", 0) == 0 && name.find(".tmp-1-2") != std::string::npos;
    if (copy || temporary || name == ".vindral-deleted" || name.rfind("incomplete.upload-x", 0) == 0) {
      gone.push_back(it->path());
      it.disable_recursion_pending();
    }
  }
  for (const fs::path& path : gone) {
    for (const std::string& id : server_bundle_ids_below(Path(path.string()))) foreign_removed_.insert(id);
    fs::remove_all(path, error);
    note("server: remove " + fs::relative(path, root).string());
  }
}

// ---- the oracle

void SyncModel::refresh_device(int d) {
  DeviceProcess process(scenario_.device_args(devices_[d], {"list"}));
  const std::vector<std::string>& lines = process.finish();
  const nlohmann::json listing = lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.back(), nullptr, false);
  listings_[d] = listing.is_array() ? listing : nlohmann::json::array();
  for (const auto& [id, b] : live_of_listing(listings_[d]))
    known_.emplace(id, b["title"].get<std::string>() + " at " + b["path"].get<std::string>() + " on " + devices_[d].name);
}

void SyncModel::refresh_server() {
  // A foreign shape is a problem of the tree and the bundles still come; no
  // list at all is the checker's failure, not an empty server: its errors
  // are kept for that message.
  const Path errors = scenario_.scratch / "snapshot-errors.txt";
  const auto [out, status] = run_command("python3 " + shell_quoted(scenario_.checker()) + " snapshot --whole " +
                                         shell_quoted(scenario_.server_tree.to_string()) + " 2>" +
                                         shell_quoted(errors.to_string()));
  const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  if (!j.is_array())
    ADD_FAILURE() << "the server's snapshot (status " << status << ") is no list: " << out << "\n"
                  << read_bytes(errors);
  server_ = j.is_array() ? j : nlohmann::json::array();
  for (const auto& [id, b] : live_on_server())
    known_.emplace(id, b["title"].get<std::string>() + " at " + b["path"].get<std::string>() + " on the server");
}

void SyncModel::check_nothing_lost() {
  std::set<std::string> live;
  for (int d = 0; d < 3; ++d)
    for (const auto& [id, b] : live_of_listing(listings_[d])) live.insert(id);
  for (const auto& [id, b] : live_on_server()) live.insert(id);
  for (const auto& [id, where] : known_) {
    if (live.count(id) || user_deleted_.count(id) || foreign_removed_.count(id)) continue;
    fault("lost", "the photo " + id + " (" + where + ") is gone from every device and the server", id);
  }
}

void SyncModel::check_deleted_entries(int d) {
  for (const nlohmann::json& e : listings_[d]) {
    if (e["kind"] != "bundle" || !e.value("deleted", false)) continue;
    const std::string id = e.value("id", "");
    // Restored elsewhere, a deletion stays in the deleting device's entries until it syncs.
    if (ever_deleted_.count(id) || moved_.count(id)) continue;
    fault("deleted-entry",
          devices_[d].name + " lists " + e.value("title", "") + " at " + e["path"].get<std::string>() +
              " among its deleted entries; no user deleted it",
          devices_[d].name + id);
  }
}

void SyncModel::check_run_said(int d, const RunOutcome& outcome) {
  if (!outcome.ok()) return;
  const std::map<std::string, nlohmann::json> on_device = live_of_listing(listings_[d]);
  const std::map<std::string, nlohmann::json> on_server = live_on_server();
  std::string left;
  for (const auto& [id, b] : on_server) {
    auto it = on_device.find(id);
    if (it == on_device.end()) left += "\n  the server's " + b.dump() + " is not on " + devices_[d].name;
    else if (it->second["title"] != b["title"] || it->second["files"] != b["files"])
      left += "\n  the server's " + b.dump() + " is " + it->second.dump() + " on " + devices_[d].name;
  }
  for (const auto& [id, b] : on_device) {
    // A conflict copy made in this run goes up with the next.
    if (!on_server.count(id) && b["title"].get<std::string>().find("conflict copy") == std::string::npos)
      left += "\n  " + devices_[d].name + "'s " + b.dump() + " is not on the server";
  }
  if (!left.empty())
    fault("unsaid", devices_[d].name + "'s run said ok and left out:" + left, devices_[d].name + left.substr(0, 80));
}

void SyncModel::fault(const std::string& kind, const std::string& text, const std::string& key) {
  if (!fault_keys_.insert(kind + "|" + key).second) return;
  faults_.push_back({kind, "step " + std::to_string(log_.size()) + ": " + text});
}

// ---- helpers

void SyncModel::trace(const Device& device, const RunOutcome& outcome) const {
  if (!std::getenv("VINDRAL_SYNC_MODEL_TRACE")) return;
  std::string calls;
  for (const std::string& l : outcome.lines)
    if (l.rfind("call ", 0) == 0) calls += "\n  " + l;
  std::printf("%zu. %s: %s%s\n", log_.size() - 1, device.name.c_str(), describe(outcome).c_str(), calls.c_str());
  std::fflush(stdout);
}

std::string SyncModel::edit(int d, const std::vector<std::string>& rest) {
  const std::string out = scenario_.edit(devices_[d], rest);
  return out.empty() ? "done" : out;
}

std::map<std::string, nlohmann::json> SyncModel::live_of_listing(const nlohmann::json& listing) {
  std::map<std::string, nlohmann::json> out;
  for (const nlohmann::json& e : listing)
    if (e["kind"] == "bundle" && !e.value("deleted", false) && !e.value("id", "").empty())
      out[e["id"]] = {{"title", e.value("title", "")}, {"files", e["files"]}, {"path", e["path"]}};
  return out;
}

std::map<std::string, nlohmann::json> SyncModel::live_on_server() const {
  std::map<std::string, nlohmann::json> out;
  for (const nlohmann::json& b : server_)
    if (b["id"].is_string())
      out[b["id"]] = {{"title", b["title"].is_string() ? b["title"].get<std::string>() : ""},
                      {"files", b["files"]},
                      {"path", b.value("path", "")}};
  return out;
}

std::vector<nlohmann::json> SyncModel::entries_of(int d, const std::string& kind, bool deleted) const {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& e : listings_[d])
    if (e["kind"] == kind && e.value("deleted", false) == deleted) out.push_back(e);
  return out;
}

std::vector<std::string> SyncModel::ids_below(int d, const std::string& path) const {
  std::vector<std::string> out;
  for (const nlohmann::json& e : listings_[d])
    if (e["kind"] == "bundle" && is_below(e["path"].get<std::string>(), path)) out.push_back(e.value("id", ""));
  return out;
}

std::vector<std::string> SyncModel::server_dirs(bool bundles) const {
  std::vector<std::string> out;
  const std::string root = scenario_.server_tree.to_string();
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (!it->is_directory() || it.depth() > 8) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    const std::string rel = fs::relative(it->path(), root).string();
    const bool bundle = fs::is_regular_file(it->path() / kAnnotation);
    if (rel.find('.') == 0 || rel.find("/.") != std::string::npos || rel.rfind("deep", 0) == 0) continue;
    if (bundle == bundles) out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string SyncModel::pick(const std::vector<std::string>& from) { return pick_of(from); }

void SyncModel::after_foreign_write(const Path& made) {
  if (backend_ == Backend::webdav) {
    // Apache's tree is Apache's user's: what another system makes there is too.
    struct stat owner {};
    if (stat(scenario_.server_tree.to_string().c_str(), &owner) == 0) {
      (void)lchown(made.to_string().c_str(), owner.st_uid, owner.st_gid);  // best effort, as below
      std::error_code error;
      if (fs::is_directory(made.to_string()))
        for (const auto& e : fs::recursive_directory_iterator(made.to_string(), error))
          (void)lchown(e.path().c_str(), owner.st_uid, owner.st_gid);  // a path that went meanwhile is no matter
    }
  }
  remove_server_cache();
}

void SyncModel::remove_server_cache() {
  for (const char* name : {"server-dir.cache", "server-dir.time"}) {
    const Path file = scenario_.server_tree / name;
    if (fs::is_regular_file(file.to_string())) fs::remove(file.to_string());
  }
}

void SyncModel::copy_foreign_bundle(const std::string& rel) {
  const std::string made = scenario_.add(foreign_, "Tmp", Path(rel).get_last_part());
  const Path target = scenario_.server_tree / rel;
  fs::create_directories(target.get_parent().to_string());
  fs::copy((foreign_.library / made).to_string(), target.to_string(), fs::copy_options::recursive);
  fs::remove_all((foreign_.library / made).to_string());
}

std::vector<std::string> SyncModel::server_bundle_ids_below(const Path& dir) const {
  std::vector<std::string> out;
  if (fs::is_regular_file((dir / kAnnotation).to_string())) out.push_back(annotation_id(dir / kAnnotation));
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dir.to_string(), error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->is_regular_file() && it->path().filename() == kAnnotation) out.push_back(annotation_id(Path(it->path().string())));
  return out;
}

ino_t SyncModel::inode_of(const fs::path& path) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 ? found.st_ino : 0;
}

fs::path SyncModel::find_server_dir(const std::function<bool(const fs::path&)>& match) const {
  const fs::path root = scenario_.server_tree.to_string();
  if (match(root)) return root;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_directory()) continue;
    if (match(it->path())) return it->path();
  }
  return fs::path();
}

void SyncModel::wait_past_last_run(int d) const {
  int64_t last = last_run_second_[d];
  for (size_t other = 0; other < devices_.size(); ++other)
    if (static_cast<int>(other) != d) last = std::max(last, last_edit_second_[other]);
  (void)poll_until([last] { return now_second() > last; }, std::chrono::milliseconds(3000));  // the clock moves on
}

}  // namespace SyncScenarios
