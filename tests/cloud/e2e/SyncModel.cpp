#include "cloud/e2e/SyncModel.h"

#include <fcntl.h>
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

#include <QString>
#include <QUrl>

#include "base/files/StoredTextCodec.h"
#include "support/TestTime.h"

namespace SyncScenarios {

namespace fs = std::filesystem;

namespace {

const char* const kAnnotation = SyncModel::kAnnotationName;
const char* const kDescription = SyncModel::kDescriptionName;

// The names sync clients and file managers give their copies of a file.
const std::vector<std::string> kCopyNames = {"annotation (conflicted copy 2026-12-31).vnm", "annotation (1).vnm",
                                             "annotation-DESKTOP-AB12.vnm", ".~annotation.vnm", "backup.vnm",
                                             "ANNOTATION.VNM", "Annotation.vnm"};
// What network storages and file managers leave in a folder.
const std::vector<std::string> kLitter = {"@eaDir", ".DS_Store", "Thumbs.db"};
// Names the sync owns, as a user may title a top folder.
const std::vector<std::string> kReservedTitles = {"server-dir.cache", "server-dir.time", "incomplete.upload-x",
                                                  ".vindral-deleted"};

void write_bytes(const Path& file, const std::string& bytes) {
  std::ofstream(file.to_string(), std::ios::binary | std::ios::trunc) << bytes;
}

int64_t now_second() { return static_cast<int64_t>(std::time(nullptr)); }

// A run's failed actions but the notices of a copy given an id of its own:
// they name what a user did (a file manager's copy, a restore beside the
// photo the sync brought back), or a server folder that came back readable
// beside the one a device made again at its old place, once, at the first
// run after it.
int failures_but_copy_notices(const RunOutcome& outcome) {
  int failed = outcome.failed_actions;
  for (const std::string& l : outcome.lines)
    if (l.rfind("sync-error ", 0) == 0 &&
        ((l.find("' is a copy of '") != std::string::npos &&
          l.find("it now syncs as a photo of its own") != std::string::npos) ||
         l.find("it now syncs as a folder of its own") != std::string::npos))
      --failed;
  return failed;
}

// How many folders deep the deepest directory below root lies.
long deepest_dir(const fs::path& root) {
  long deepest = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->is_directory(error)) deepest = std::max<long>(deepest, it.depth() + 1);
  return deepest;
}

// The folders a run named as holding one too deep, from its lines.
std::vector<std::string> named_too_deep(const RunOutcome& outcome) {
  static const std::string kOpen = "The folder '";
  std::vector<std::string> named;
  for (const std::string& l : outcome.lines) {
    if (l.rfind("sync-error ", 0) != 0 || l.find("which lies more than 256 folders deep") == std::string::npos) continue;
    const size_t at = l.find(kOpen);
    const size_t end = at == std::string::npos ? at : l.find("' holds the folder '", at);
    if (end != std::string::npos) named.push_back(l.substr(at + kOpen.size(), end - at - kOpen.size()));
  }
  return named;
}

}  // namespace

SyncModel::SyncModel(Scenario& scenario, Backend backend, StepSource& source, int steps, int generation)
    : scenario_(scenario), backend_(backend), generation_(generation), steps_(steps), source_(source) {
  for (const char* name : {"A", "B", "C"})
    devices_.push_back({name, scenario.scratch / (std::string("home") + name),
                        scenario.scratch / (std::string("lib") + name)});
  foreign_ = {"F", scenario.scratch / "homeF", scenario.scratch / "libF"};
  listings_.assign(devices_.size(), nlohmann::json::array());
  last_run_second_.assign(devices_.size(), 0);
  last_edit_second_.assign(devices_.size(), 0);
  last_run_at_.assign(devices_.size(), 0);
  moved_out_of_sight_.assign(devices_.size(), {});
  copied_since_run_.assign(devices_.size(), {});
  copy_outlived_source_.assign(devices_.size(), {});
  seen_gone_.assign(devices_.size(), {});
  restored_since_run_.assign(devices_.size(), {});
  restored_untied_.assign(devices_.size(), {});
  deleted_without_trace_.assign(devices_.size(), {});
  held_.assign(devices_.size(), {});
  live_.assign(devices_.size() + 1, {});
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
  if (backend_ == Backend::webdav && generation_ >= 2) {
    proxy_ = std::make_unique<WebDAVFaultProxy>();
    EXPECT_GT(proxy_->port(), 0) << "the fault proxy did not start";
    through_ = scenario_.proxy_task(*proxy_);
  }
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
  const int kind = source_.number(0, 11);
  const std::string n = std::to_string(++counter_);
  // What the user set, to be held to once the listing shows it.
  std::string edited_path, edited_field, edited_value;
  if (kind <= 1 || bundles.empty()) {
    std::string folder = pick({"Site", "Work", "Site/Inner", "Other", "Scans"});
    // The library offers no new photo in a folder among its deleted entries,
    // and the user keeps theirs for their own files.
    if (below_deleted_folder(d, folder) || own_dirs_.count({d, Path(folder).get_first_part()}))
      folder = "Fresh" + n;
    // A folder the library lacks is made by the add, a folder of the
    // user's; while the server holds another of its name, it goes up under
    // a free name.
    const fs::path server = scenario_.server_tree.to_string();
    for (Path at(folder); !at.empty(); at = at.get_parent()) {
      std::error_code error;
      const bool listed = std::any_of(folders.begin(), folders.end(),
                                      [&](const nlohmann::json& f) { return f["path"] == at.to_string(); });
      if (!listed && fs::is_directory(server / raw_path(server, at.to_string()), error))
        user_made_folders_.insert(at.to_string());
    }
    scenario_.add(device, folder, "P" + n);
    note(device.name + " adds " + folder + "/P" + n);
  } else if (kind == 2 || kind == 9) {
    edited_path = pick_of(bundles)["path"];
    edited_field = "elements";
    edited_value = (kind == 2 ? "text " : "again ") + n;
    note(device.name + " edits an element of " + edited_path + ": " + edit(d, {"element", edited_path, edited_value}));
    edited_value += "|";
  } else if (kind == 3) {
    edited_path = pick_of(bundles)["path"];
    edited_field = "title";
    edited_value = "T" + n;
    note(device.name + " retitles " + edited_path + " as T" + n + ": " + edit(d, {"title", edited_path, edited_value}));
  } else if (kind == 4 && !folders.empty()) {
    user_rename_folder(d, pick_of(folders)["path"], n);
  } else if (kind == 5) {
    user_move(d, bundles, folders, n);
  } else if (kind <= 7) {
    const bool folder = !folders.empty() && chance(25);
    const std::string path = folder ? pick_of(folders)["path"] : pick_of(bundles)["path"];
    const std::string how = chance(80) ? "trash" : "delete";
    if (folder) user_deleted_folders_.insert(identity_of((scenario_.server_tree / path).to_string()));
    const std::map<std::string, int64_t> saved = saved_by_id(d);
    std::map<std::string, std::string> places;
    for (const nlohmann::json& b : live_bundles(d)) places[b["id"]] = b["path"];
    for (const std::string& id : ids_below(d, path)) {
      // Of an id held twice (a file manager's copy), no one version is known.
      const auto version = saved.find(id);
      if (version != saved.end())
        deleted_version_[{d, id}] = {version->second, places[id], last_run_at_[d], folder_identity(d, places[id])};
      user_deleted_[id].insert(d);
      ever_deleted_.insert(id);
      const auto copy = copied_since_run_[d].find(id);
      if (how == "delete" && copy != copied_since_run_[d].end() && !is_below(copy->second, path))
        copy_outlived_source_[d].insert(id);
    }
    note(device.name + " deletes (" + how + ") " + path + ": " + edit(d, {how, path}));
  } else if (kind == 8 && !marked.empty()) {
    const std::string path = pick_of(marked)["path"];
    // A restore takes back this device's own deletion; another device's,
    // which its next run may still push, stands. It lifts the one mark: an
    // entry below another mark, its own or a folder's above, stays deleted.
    std::vector<std::string> still_marked;
    for (const nlohmann::json& e : marked)
      if (e["path"] != path) still_marked.push_back(e["path"]);
    for (const nlohmann::json& e : listings_[d]) {
      if (e["kind"] != "bundle" || !is_below(e["path"].get<std::string>(), path)) continue;
      if (std::any_of(still_marked.begin(), still_marked.end(),
                      [&](const std::string& m) { return is_below(e["path"].get<std::string>(), m); }))
        continue;
      // Taken back from the deleted entries, it is new to the next run, as
      // when a run had seen it gone: no agreed version stands for it.
      agreed_.erase({d, e.value("id", "")});
      deleted_version_.erase({d, e.value("id", "")});
      restored_since_run_[d].insert(e.value("id", ""));
      restored_untied_[d][e.value("id", "")];
      auto it = user_deleted_.find(e.value("id", ""));
      if (it == user_deleted_.end()) continue;
      it->second.erase(d);
      if (it->second.empty()) user_deleted_.erase(it);
    }
    note(device.name + " restores " + path + ": " + edit(d, {"restore", path}));
  } else if (kind == 10) {
    user_own_files(d);
  } else if (kind == 11) {
    user_copy_bundle(d);
  } else if (generation_ < 2) {
    edited_path = pick_of(bundles)["path"];
    edited_field = "elements";
    edited_value = "again " + n;
    note(device.name + " edits an element of " + edited_path + ": " + edit(d, {"element", edited_path, edited_value}));
    edited_value += "|";
  } else {
    // A photo edit: the editing tool bar turns the photo.
    edited_path = pick_of(bundles)["path"];
    edited_field = "elements";
    const std::string degrees = pick({"90", "180", "270"});
    edited_value = "rotation " + degrees + "|";
    note(device.name + " turns the photo of " + edited_path + " to " + degrees + " degrees: " +
         edit(d, {"rotate", edited_path, degrees}));
  }
  if (!edited_field.empty()) hold_to(d, bundles, edited_path, edited_field, edited_value);
  refresh_device(d);
  note_edit_second(d);
  check_nothing_lost();
  check_deleted_entries(d);
}

void SyncModel::hold_to(int d, const std::vector<nlohmann::json>& bundles, const std::string& path,
                        const std::string& field, const std::string& value) {
  // The id is the one the listing held at the path; a retitle may rename the directory.
  std::string id;
  for (const nlohmann::json& b : bundles)
    if (b["path"] == path) id = b.value("id", "");
  auto& wants = field == "title" ? want_title_ : want_elements_;
  // The ids this bundle is a copy of whose value it carried before the edit.
  std::vector<std::string> carried;
  const std::vector<std::string> chain = source_chain(id);
  for (const nlohmann::json& b : live_bundles(d)) {
    if (b["id"] != id) continue;
    for (auto source = chain.begin() + 1; source != chain.end() && !source->empty(); ++source) {
      auto want = wants.find(*source);
      if (want != wants.end() && carries(b, true, field, want->second)) carried.push_back(*source);
    }
  }
  refresh_device(d);
  bool held = false;
  for (const nlohmann::json& b : live_bundles(d))
    if (b["id"] == id && (b[field] == value || (field == "elements" && b[field].get<std::string>().find(value) != std::string::npos))) {
      wants[id] = b[field];
      held = true;
    }
  // An edit that replaced the value a copy carried for its source lets it
  // go: the sync kept it there, and the user chose otherwise. Not while
  // this library or the server still holds it (but the copy's own older
  // version there, which the next push replaces): on other devices it is
  // the older version their next runs replace.
  const int server = static_cast<int>(devices_.size());
  for (const std::string& source : carried) {
    auto want = wants.find(source);
    if (!held || want == wants.end() || kept_in(d, source, field, want->second, "") ||
        kept_in(server, source, field, want->second, id))
      continue;
    wants.erase(want);
    want_bundle_.erase({field, source});
  }
  // The bundle by its picture: a file manager's copy shares its source's id
  // until a run gives it one of its own, and a value its user set on it
  // then is the copy's. A later edit of the same bundle replaces it.
  const std::string picture =
      sibling_identity((devices_[d].library / raw_path(devices_[d].library.to_string(), path)).to_string(), kAnnotation);
  if (!held || picture.empty()) return;
  for (auto it = want_bundle_.begin(); it != want_bundle_.end();) {
    if (it->first.first == field && it->first.second != id && it->second == std::make_pair(d, picture)) {
      wants.erase(it->first.second);
      it = want_bundle_.erase(it);
    } else {
      ++it;
    }
  }
  want_bundle_[{field, id}] = {d, picture};
}

void SyncModel::user_rename_folder(int d, const std::string& path, const std::string& n) {
  const bool reserved = chance(30);
  const std::string title = reserved ? pick(kReservedTitles) : "F" + n;
  // The folder as it lies on disk: a name that is not UTF-8 is listed otherwise.
  const std::string raw = generation_ >= 2 ? raw_path(devices_[d].library.to_string(), path) : path;
  const std::string before = identity_of((devices_[d].library / raw).to_string());
  note(devices_[d].name + " renames the folder " + path + " as " + title + ": " + edit(d, {"rename", path, title}));
  if (!reserved) return;
  // Told that the name is the sync's, the user renames it once more at the
  // end, wherever a later rename above it took it. Its directory keeps its
  // identity through the rename, and takes "title-2" where another folder
  // holds the title: found by the name it got, not by the title.
  const std::string parent = Path(raw).get_parent().to_string();
  const fs::path parent_dir = (devices_[d].library / parent).to_string();
  std::string named = title;
  std::error_code error;
  for (const auto& e : fs::directory_iterator(parent_dir, error))
    if (e.is_directory(error) && identity_of(e.path()) == before) named = e.path().filename().string();
  const std::string identity = identity_of(parent_dir / named);
  if (identity.empty()) return;
  undo_.push_back({devices_[d].name + " renames its folder " + named + " as G" + n, [this, d, identity, named, n] {
                     const fs::path at = find_library_dir(d, identity, named);
                     if (at.empty()) return;
                     wait_past_last_run(d);
                     const std::string rel = fs::relative(at, devices_[d].library.to_string()).string();
                     (void)edit(d, {"rename", rel, "G" + n});  // the listing below shows what came of it
                     refresh_device(d);
                     note_edit_second(d);
                   }});
}

void SyncModel::user_move(int d, const std::vector<nlohmann::json>& bundles, const std::vector<nlohmann::json>& folders,
                          const std::string& n) {
  // A folder at times, into another folder or the root; never below itself.
  const bool folder = !folders.empty() && chance(30);
  const std::string path = folder ? pick_of(folders)["path"] : pick_of(bundles)["path"];
  std::vector<std::string> targets = {"Site", "Work", "Other", "Moved"};
  if (folder)
    for (const nlohmann::json& f : folders) targets.push_back(f["path"]);
  std::string to = pick(targets);
  // The library offers no folder among its deleted entries, nor the user's own.
  if (below_deleted_folder(d, to) || own_dirs_.count({d, Path(to).get_first_part()})) to = "Fresh" + n;
  if (is_below(to, path) || Path(path).get_parent().to_string() == to) return note(devices_[d].name + " moves nothing");
  // The sync follows folders 256 deep and names one deeper at every run.
  auto depth = [](const std::string& p) { return p.empty() ? 0 : 1 + std::count(p.begin(), p.end(), '/'); };
  const long above = depth(Path(path).get_parent().to_string());
  long deepest = 0;
  for (const std::vector<nlohmann::json>* entries : {&bundles, &folders})
    for (const nlohmann::json& e : *entries)
      if (is_below(e["path"].get<std::string>(), path)) deepest = std::max<long>(deepest, depth(e["path"]) - above);
  // Told so, the user moves what lies too deep into a new top folder at the
  // end, as no clean-up of the server mends the user's library; a move that
  // would lie too deep even there is not made.
  const bool too_deep = depth(to) + deepest > 256;
  if (too_deep && 1 + deepest > 256) return note(devices_[d].name + " moves nothing");
  const std::string raw = generation_ >= 2 ? raw_path(devices_[d].library.to_string(), path) : path;
  const std::string identity = identity_of((devices_[d].library / raw).to_string());
  // A target the library lacks is made by the move: a folder of the user's.
  const bool makes_target = std::none_of(folders.begin(), folders.end(),
                                         [&](const nlohmann::json& f) { return f["path"] == to; });
  const std::string done = edit(d, {"move", path, to});
  note(devices_[d].name + " moves " + (folder ? "the folder " : "") + path + " into " + to + ": " + done);
  if (folder && done == "done") user_moved_folders_.insert(Path(path).get_last_part());
  if (makes_target && done == "done") user_made_folders_.insert(to);
  if (!too_deep || identity.empty() || done != "done") return;
  // Wherever a later move or rename took it.
  undo_.push_back({devices_[d].name + "'s user moves what lay too deep into Fresh" + n, [this, d, identity, n] {
                     const fs::path at = find_library_dir(d, identity, "");
                     if (at.empty()) return;
                     wait_past_last_run(d);
                     (void)edit(d, {"move", fs::relative(at, devices_[d].library.to_string()).string(), "Fresh" + n});
                     refresh_device(d);
                     note_edit_second(d);
                   }});
}

void SyncModel::user_own_files(int d) {
  // Where a library folder of another device may come later.
  const std::string dir = pick({"Scans", "Other", "Work2"});
  const Path at = devices_[d].library / dir;
  if (fs::exists(at.to_string())) return note(devices_[d].name + " keeps no files of its own at " + dir);
  fs::create_directories((at / "sub").to_string());
  const std::string n = std::to_string(counter_);
  for (const std::string& name : {std::string("report.pdf"), std::string("sub/notes.txt")}) {
    const std::string bytes = "%own " + name + " " + n;
    write_bytes(at / name, bytes);
    own_files_.push_back({d, dir + "/" + name, bytes});
  }
  own_dirs_.insert({d, dir});
  note(devices_[d].name + "'s user keeps files of their own in " + dir + "/ (report.pdf, sub/notes.txt)");
}

void SyncModel::user_copy_bundle(int d) {
  // A file manager's copy beside the bundle, its annotation and id with it.
  const std::vector<nlohmann::json> bundles = entries_of(d, "bundle", false);
  if (bundles.empty()) return;
  const nlohmann::json& picked = pick_of(bundles);
  const std::string listed = picked["path"];
  const std::string path = generation_ >= 2 ? raw_path(devices_[d].library.to_string(), listed) : listed;
  const std::string copy = path + " copy";
  std::error_code error;
  if (fs::exists((devices_[d].library / copy).to_string())) return;
  fs::copy((devices_[d].library / path).to_string(), (devices_[d].library / copy).to_string(), fs::copy_options::recursive,
           error);
  // Whichever of the two the sync gives a new id, its picture tells it, a
  // retitle, an edit or a move of either side since too.
  for (const std::string& side : {path, copy}) {
    const std::string picture = sibling_identity((devices_[d].library / side).to_string(), kAnnotation);
    if (!picture.empty() && !picked.value("id", "").empty()) user_copies_.push_back({d, picked["id"], picture});
  }
  if (!error && !picked.value("id", "").empty()) copied_since_run_[d][picked["id"].get<std::string>()] = listed + " copy";
  note(devices_[d].name + "'s user copies " + path + " as " + copy + " in a file manager" + (error ? ": failed" : ""));
}

bool SyncModel::below_deleted_folder(int d, const std::string& path) const {
  for (const nlohmann::json& e : listings_[d])
    if (e["kind"] == "folder" && e.value("deleted", false) && is_below(path, e["path"].get<std::string>())) return true;
  return false;
}

void SyncModel::foreign_step() {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int kind = source_.number(0, 12);
    bool done = false;
    switch (kind) {
      case 9: done = foreign_moved_and_damaged(); break;
      case 10: done = foreign_annotation_away(); break;
      case 11: done = foreign_loose_picture(); break;
      case 12: done = foreign_description_gone(); break;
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
        // A damaged file is put back where it was damaged, never taken away.
        std::vector<std::string> bundles;
        const std::vector<std::string> damaged = damaged_dirs();
        for (const std::string& dir : server_dirs(true))
          if (std::none_of(damaged.begin(), damaged.end(), [&](const std::string& x) { return is_below(dir, x); }))
            bundles.push_back(dir);
        if (bundles.empty()) break;
        const int d = source_.number(0, 2);
        const std::string bundle = pick(bundles);
        const std::string file = bundle + "/" + (chance(50) ? std::string(kAnnotation) : "image.jpg");
        const Path on_server = scenario_.server_tree / file;
        if (!fs::is_regular_file(on_server.to_string()) || damaged_files_.count(identity_of(on_server.to_string()))) break;
        const std::string bytes = read_bytes(on_server);
        // Until it is put back the photo is the other system's doing.
        const std::string id = annotation_id(scenario_.server_tree / bundle / kAnnotation);
        foreign_removed_.insert(id);
        const std::string name = on_server.get_last_part();
        const std::string folder = identity_of(on_server.get_parent().to_string());
        const std::string sibling = sibling_identity(on_server.get_parent().to_string(), name);
        removed_by_model_.insert(identity_of(on_server.to_string()));
        undo_.push_back({"server: put back " + file, [this, name, folder, sibling, bytes, id] {
                           // Where a rename took the bundle since (a pushed one, or
                           // the other system's); a folder that got its inode number
                           // since is another file and holds neither the bundle's other files nor its id.
                           const fs::path at = find_server_dir([&](const fs::path& dir) {
                             if (identity_of(dir) != folder || fs::exists(dir / name)) return false;
                             if (fs::exists(dir / kAnnotation)) return annotation_id(Path((dir / kAnnotation).string())) == id;
                             return put_back_place(dir, folder, name, sibling);
                           });
                           if (!at.empty()) write_bytes(Path((at / name).string()), bytes);
                           if (!at.empty() || !lost_its_place(folder, sibling)) foreign_removed_.erase(id);
                         }});
        sync_step(d, {"VINDRAL_SYNC_VANISH=" + file}, file);
        // Gone, it takes the time file along, as every other change of the
        // other system here does: the run wrote back the time it had read, and
        // a device whose last run was complete would not look until some
        // client changed the server. The cache the run saved stays for the
        // next device to read.
        const Path time_file = scenario_.server_tree / "server-dir.time";
        if (!fs::exists(on_server.to_string()) && fs::is_regular_file(time_file.to_string()))
          fs::remove(time_file.to_string());
        return;
      }
    }
    if (done) break;
  }
  refresh_server();
  check_nothing_lost();
}

void SyncModel::sync_step(int d, const std::vector<std::string>& env, const std::string& vanish) {
  const std::vector<nlohmann::json> before = live_bundles(d);
  const std::map<std::string, int64_t> saved_before = saved_by_id(d);
  const std::vector<nlohmann::json> server_before = live_bundles(kServer);
  const std::vector<RestoredCopy> restored_before = restored_copies(d);
  const std::set<std::string> undescribed = undescribed_picture_dirs();
  const std::map<std::string, ServerAnnotation> annotations = server_annotations();
  const std::set<std::string> traceless = traceless_on_server(before);
  std::vector<std::string> with = env;
  if (!unlistable_.empty()) {
    std::string folders;
    for (const std::string& inode : unlistable_) folders += (folders.empty() ? "" : ",") + inode;
    with.push_back("VINDRAL_SYNC_UNLISTABLE=" + folders);
  }
  const RunOutcome outcome = run_of(d, with);
  last_run_second_[d] = now_second();
  last_run_at_[d] = ++runs_;
  copied_since_run_[d].clear();
  for (const std::string& id : restored_since_run_[d]) restored_synced_at_[id][d] = runs_;
  restored_since_run_[d].clear();
  std::string line = devices_[d].name + " syncs" + (vanish.empty() ? "" : " (" + vanish + " removed before its download)") +
                     ": " + (outcome.ok() ? "ok" : "'" + outcome.result + "'");
  for (const std::string& l : outcome.lines)
    if (l.rfind("sync-error ", 0) == 0 || l.rfind("vanished ", 0) == 0) line += "; " + l;
  int actions = 0;
  for (const std::string& l : outcome.lines) actions += l.rfind("action ", 0) == 0;
  note(line + " (" + std::to_string(actions) + " actions)");
  trace(devices_[d], outcome);
  // What another system leaves on the server blocks only itself, and the
  // model's data root always lists: a run goes through, naming what it
  // leaves out, and fails as a whole only on a connection cut short.
  if (outcome.result != "ok" && !cut_replies_)
    fault("run-failed", devices_[d].name + "'s run failed as a whole: '" + outcome.result + "'",
          devices_[d].name + outcome.result);
  refresh_device(d);
  refresh_server();
  check_deletions_stand(d);
  for (const nlohmann::json& e : listings_[d])
    if (e["kind"] == "bundle" && e.value("deleted", false) && traceless.count(e.value("id", "")))
      deleted_without_trace_[d].insert(e.value("id", ""));
  note_pushed_beside_unread(d);
  note_restored_tied(d, outcome, restored_before);
  check_nothing_lost();
  check_deleted_entries(d);
  check_run_said(d, outcome, before);
  check_copies(d, outcome, before, saved_before, annotations, server_before);
  note_agreed(d);
  check_nothing_described(d, undescribed);
  check_foreign_uploads(d);
  if (outcome.result.empty() || outcome.result == "ok" || actions > 0) note_seen_gone(d);
  check_no_older_pushed(d, annotations);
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
  const bool stale = chance(50);
  write_bytes(copy, stale ? stale_copy(scenario_.server_tree / bundle / kAnnotation)
                          : read_bytes(scenario_.server_tree / bundle / kAnnotation));
  const std::string identity = identity_of(copy.to_string());
  undo_.push_back({"server: remove " + bundle + "/" + name, [this, name, identity] { remove_server_file(name, identity); }});
  after_foreign_write(copy);
  note("server: a second annotation " + bundle + "/" + name + (stale ? ", older and retitled" : ""));
  return true;
}

bool SyncModel::foreign_damaged_file() {
  const bool description = chance(50);
  std::vector<std::string> targets;
  for (const std::string& dir : server_dirs(!description))
    if (fs::is_regular_file((scenario_.server_tree / dir / (description ? kDescription : kAnnotation)).to_string()))
      targets.push_back(dir);
  // The data root's own description too.
  const bool root = description && chance(20) && fs::is_regular_file((scenario_.server_tree / kDescription).to_string());
  if (targets.empty() && !root) return false;
  const std::string dir = root ? "" : pick(targets);
  if (!root) note_damaged(dir);
  const Path file = root ? scenario_.server_tree / kDescription
                         : scenario_.server_tree / dir / (description ? kDescription : kAnnotation);
  return damage(file, dir.empty() ? "the data root" : dir);
}

bool SyncModel::damage(const Path& file, const std::string& where) {
  const bool description = file.get_last_part() == kDescription;
  const std::string original = read_bytes(file);
  // The only copy of a photo no device has made unreadable is the other
  // system's doing until it is put back.
  std::string only_here = description ? "" : annotation_id(file);
  for (int d = 0; d < 3 && !only_here.empty(); ++d)
    if (live_of_listing(listings_[d]).count(only_here)) only_here.clear();
  if (!only_here.empty()) foreign_removed_.insert(only_here);
  if (!description) note_unreadable_id(file);
  const std::string damaged = chance(50) ? "garbage" : "";
  write_bytes(file, damaged);
  const std::string name = file.get_last_part();
  const std::string folder = identity_of(file.get_parent().to_string()), damaged_file = identity_of(file.to_string());
  damaged_files_.insert(damaged_file);
  undo_.push_back({"server: put back " + name + " in " + where, [this, name, folder, damaged_file, original, damaged, only_here] {
                     // Where a rename took the folder since.
                     const fs::path at = find_server_dir([&](const fs::path& d) {
                       return identity_of(d) == folder && identity_of(d / name) == damaged_file &&
                              read_bytes(Path((d / name).string())) == damaged;
                     });
                     if (at.empty()) return;
                     write_bytes(Path((at / name).string()), original);
                     if (!only_here.empty()) foreign_removed_.erase(only_here);
                   }});
  after_foreign_write(file);
  note("server: " + std::string(damaged.empty() ? "an empty " : "a damaged ") + (description ? kDescription : kAnnotation) +
       " in " + where);
  return true;
}

bool SyncModel::take_away(const Path& file, const std::string& where) {
  // A damaged file is put back where it was damaged, never taken away.
  if (!fs::is_regular_file(file.to_string()) || damaged_files_.count(identity_of(file.to_string()))) return false;
  const std::string bytes = read_bytes(file), name = file.get_last_part();
  const bool annotation = name == kAnnotation;
  std::string only_here = annotation ? annotation_id(file) : "";
  for (int d = 0; d < 3 && !only_here.empty(); ++d)
    if (live_of_listing(listings_[d]).count(only_here)) only_here.clear();
  if (!only_here.empty()) foreign_removed_.insert(only_here);
  if (annotation) note_unreadable_id(file);
  const std::string folder = identity_of(file.get_parent().to_string());
  const std::string sibling = sibling_identity(file.get_parent().to_string(), name);
  removed_by_model_.insert(identity_of(file.to_string()));
  fs::remove(file.to_string());
  undo_.push_back({"server: put back " + name + " in " + where, [this, name, folder, sibling, bytes, only_here] {
                     // Where a rename took the folder since.
                     const fs::path at =
                         find_server_dir([&](const fs::path& d) { return put_back_place(d, folder, name, sibling); });
                     if (!at.empty()) write_bytes(Path((at / name).string()), bytes);
                     if (!only_here.empty() && (!at.empty() || !lost_its_place(folder, sibling)))
                       foreign_removed_.erase(only_here);
                   }});
  return true;
}

std::set<int64_t> SyncModel::save_times_held(const std::string& id) const {
  std::set<int64_t> out;
  for (int d = 0; d < 3; ++d) {
    const fs::path library = devices_[d].library.to_string();
    for (const nlohmann::json& b : live_bundles(d))
      if (b["id"] == id)
        out.insert(saved_at(annotation_of(Path((library / raw_path(library, b["path"]) / kAnnotationName).string()))));
    const auto deleted = deleted_version_.find({d, id});
    if (deleted != deleted_version_.end()) out.insert(deleted->second.saved);
  }
  return out;
}

std::string SyncModel::stale_copy(const Path& annotation) {
  nlohmann::json document = annotation_of(annotation);
  if (!document.is_object()) return read_bytes(annotation);
  document["image"]["title"] = std::string(SyncModel::kStaleTitle) + std::to_string(++counter_);
  document["elements"] = nlohmann::json::array();
  // Older as the sync tells versions: every save moves this time on, so a
  // copy of another content at an earlier time is one no save ever made,
  // unless a device's copy of the photo was saved at that very time, or the
  // version a user deleted: there it reads as that version. It steps back
  // past those.
  if (document["last-modification"].is_number_unsigned() && document["last-modification"].get<uint64_t>() > 0) {
    const std::set<int64_t> held = save_times_held(document.value("id", ""));
    int64_t time = static_cast<int64_t>(document["last-modification"].get<uint64_t>()) - 1;
    while (time > 0 && held.count(time)) --time;
    document["last-modification"] = static_cast<uint64_t>(time);
  }
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(document.dump(), 0);
  return bytes.ok() ? std::string(bytes.value().begin(), bytes.value().end()) : read_bytes(annotation);
}

bool SyncModel::foreign_moved_and_damaged() {
  // Another system's rename in progress: the entry at its new place, its
  // annotation or description damaged, emptied or gone.
  const bool bundle = chance(60);
  std::vector<std::string> from;
  const std::vector<std::string> damaged = damaged_dirs();
  for (const std::string& dir : server_dirs(bundle))
    if (std::none_of(damaged.begin(), damaged.end(), [&](const std::string& x) { return is_below(x, dir) || is_below(dir, x); }))
      from.push_back(dir);
  if (from.empty()) return false;
  const std::string entry = pick(from);
  const std::string n = std::to_string(++counter_);
  std::vector<std::string> into = {Path(entry).get_parent().to_string()};
  for (const std::string& dir : server_dirs(false))
    if (!is_below(dir, entry)) into.push_back(dir);
  const std::string parent = pick(into);
  const std::string name = chance(30) ? "Moved" + n + "\xff" : "Moved" + n;
  const std::string to = parent.empty() ? name : parent + "/" + name;
  std::error_code error;
  fs::rename((scenario_.server_tree / entry).to_string(), (scenario_.server_tree / to).to_string(), error);
  if (error) return false;
  note_damaged(to);
  note_dark_moved();
  note_moved_out_of_sight(to);
  const Path file = scenario_.server_tree / to / (bundle ? kAnnotation : kDescription);
  note("server: " + entry + " moved to " + to);
  after_foreign_write(scenario_.server_tree / to);
  if (chance(30)) {
    if (take_away(file, to)) note("server: " + file.get_last_part() + " taken away from " + to);
    return true;
  }
  return !fs::is_regular_file(file.to_string()) || damage(file, to);
}

void SyncModel::note_moved_out_of_sight(const std::string& to) {
  // As with a folder that cannot be listed since before a device last saw
  // the photo, the device may take it for gone.
  for (const auto& [folder, made] : out_of_sight_) {
    if (!is_below(to, folder)) continue;
    const std::vector<std::string> ids = server_bundle_ids_below(scenario_.server_tree / to);
    for (size_t d = 0; d < devices_.size(); ++d)
      if (last_run_at_[d] > made) moved_out_of_sight_[d].insert(ids.begin(), ids.end());
  }
  // Those the sync lets go as a lost+found's: what went dark before the
  // device's last run and that it never synced.
  for (const auto& [identity, dark] : dark_) {
    if (!is_below(to, dark.path)) continue;
    const std::vector<std::string> ids = server_bundle_ids_below(scenario_.server_tree / to);
    for (const size_t d : dark.never_synced)
      if (last_run_at_[d] > dark.made) moved_out_of_sight_[d].insert(ids.begin(), ids.end());
  }
}

void SyncModel::note_dark_moved() {
  // The sync tells the folders that cannot be listed by their server paths:
  // at a new one it is another folder, met first at each device's next run,
  // and none of them has synced a folder there.
  const fs::path root = scenario_.server_tree.to_string();
  for (auto& [key, dark] : dark_) {
    const std::string& identity = key;
    const fs::path at = find_server_dir([&](const fs::path& d) { return d != root && identity_of(d) == identity; });
    if (at.empty()) continue;
    const std::string now = fs::relative(at, root).string();
    if (now == dark.path) continue;
    dark.path = now;
    dark.made = runs_;
    dark.never_synced.clear();
    for (size_t d = 0; d < devices_.size(); ++d)
      if (!fs::is_directory((devices_[d].library / now).to_string())) dark.never_synced.insert(d);
  }
}

bool SyncModel::foreign_annotation_away() {
  // A bundle whose annotation is away: its copies alone, or the litter of a
  // network storage or file manager beside its photo.
  std::vector<std::string> bundles;
  const std::vector<std::string> damaged = damaged_dirs();
  for (const std::string& dir : server_dirs(true))
    if (std::none_of(damaged.begin(), damaged.end(), [&](const std::string& x) { return is_below(dir, x); }))
      bundles.push_back(dir);
  if (bundles.empty()) return false;
  const std::string bundle = pick(bundles);
  const Path dir = scenario_.server_tree / bundle;
  const Path annotation = dir / kAnnotation;
  const std::string bytes = read_bytes(annotation), stale = stale_copy(annotation);
  if (!take_away(annotation, bundle)) return false;
  note_damaged(bundle);
  std::string made;
  if (chance(50)) {
    // Two copies, one of them older; neither is the annotation.
    const std::string first = pick(kCopyNames);
    std::string second = pick(kCopyNames);
    if (second == first) second = first == "backup.vnm" ? "annotation (1).vnm" : "backup.vnm";
    write_bytes(dir / first, bytes);
    write_bytes(dir / second, stale);
    made = first + " and an older " + second;
    // A copy a run may take for the annotation: a run that syncs the bundle so says nothing.
    copies_for_.insert(annotation_id(dir / first));
  } else {
    const std::string litter = pick(kLitter);
    if (litter == "@eaDir") {
      fs::create_directories((dir / litter / "image.jpg").to_string());
      write_bytes(dir / litter / "image.jpg" / "SYNOPHOTO_THUMB_S.jpg", "thumb");
    } else {
      write_bytes(dir / litter, "litter");
    }
    made = litter;
  }
  after_foreign_write(dir);
  note("server: the annotation of " + bundle + " away, " + made + " beside its photo");
  return true;
}

bool SyncModel::foreign_loose_picture() {
  // Pictures alone: in the data root, in a folder, or in a folder of their own.
  std::vector<std::string> folders = server_dirs(false);
  folders.push_back("");
  const std::string n = std::to_string(++counter_);
  std::string in = pick(folders);
  if (chance(40)) {
    in = "Loose" + n;
    fs::create_directory((scenario_.server_tree / in).to_string());
  }
  const Path picture = (in.empty() ? scenario_.server_tree : scenario_.server_tree / in) / ("loose" + n + ".jpg");
  write_bytes(picture, "\xff\xd8\xff\xe0 loose picture " + n);
  after_foreign_write(in.empty() ? picture : scenario_.server_tree / in);
  const std::string identity = identity_of(picture.to_string());
  const std::string name = picture.get_last_part();
  const bool own_folder = in.rfind("Loose", 0) == 0;
  undo_.push_back({"server: remove " + name, [this, identity, name, own_folder] {
                     const fs::path at = remove_server_file(name, identity);
                     if (at.empty()) return;
                     // A folder made for the picture goes with it when it holds nothing else.
                     std::error_code error;
                     if (own_folder && fs::is_empty(at, error)) fs::remove(at, error);
                   }});
  note("server: a picture alone, " + (in.empty() ? std::string() : in + "/") + name);
  return true;
}

bool SyncModel::foreign_description_gone() {
  std::vector<std::string> folders;
  const std::vector<std::string> damaged = damaged_dirs();
  for (const std::string& dir : server_dirs(false))
    if (fs::is_regular_file((scenario_.server_tree / dir / kDescription).to_string()) &&
        std::none_of(damaged.begin(), damaged.end(), [&](const std::string& x) { return is_below(dir, x); }))
      folders.push_back(dir);
  if (folders.empty()) return false;
  const std::string folder = pick(folders);
  // A folder holds no other file of its own: its put-back looks for the description's folder by its identity alone.
  const Path file = scenario_.server_tree / folder / kDescription;
  const std::string bytes = read_bytes(file);
  const std::string identity = identity_of((scenario_.server_tree / folder).to_string());
  fs::remove(file.to_string());
  note_damaged(folder);
  undo_.push_back({"server: put back the description of " + folder, [this, identity, bytes] {
                     // Into that folder while it is one (a new folder that took its inode
                     // number is born later): no
                     // annotation, no description the sync wrote since.
                     const fs::path at = find_server_dir([&](const fs::path& d) {
                       return identity_of(d) == identity && !fs::exists(d / kDescription) && !fs::exists(d / kAnnotation);
                     });
                     if (!at.empty()) write_bytes(Path((at / kDescription).string()), bytes);
                   }});
  after_foreign_write(scenario_.server_tree / folder);
  note("server: " + folder + " loses its description");
  return true;
}

RunOutcome SyncModel::run_of(int d, const std::vector<std::string>& env) {
  return scenario_.sync(devices_[d], through_, "", 0, "", env);
}

bool SyncModel::foreign_unlistable_folder() {
  if (generation_ < 2 && backend_ == Backend::filesystem && geteuid() == 0) return false;
  const std::vector<std::string> folders = server_dirs(false);
  if (folders.empty()) return false;
  const std::string folder = pick(folders);
  if (proxy_ && chance(50)) return foreign_refused_listing(folder);
  const Path path = scenario_.server_tree / folder;
  after_foreign_write(path);
  // Found again by its identity: another system may move it before it is made listable.
  const std::string identity = identity_of(path.to_string());
  chmod(path.to_string().c_str(), 0311);
  const std::string key = identity.empty() ? folder : identity;
  // A folder that cannot be listed already stays dark since it went dark:
  // the devices have met it so since.
  const bool already_dark = dark_.count(key) != 0;
  DarkFolder& dark = dark_[key];
  dark.path = folder;
  if (!already_dark) {
    dark.made = runs_;
    for (size_t d = 0; d < devices_.size(); ++d)
      if (!fs::is_directory((devices_[d].library / folder).to_string())) dark.never_synced.insert(d);
  }
  // Permissions bind neither root nor the devices that run as root (Apache
  // runs as a user of its own): the devices are told the folder instead.
  std::string inode;
  struct stat st {};
  if (backend_ == Backend::filesystem && geteuid() == 0 && stat(path.to_string().c_str(), &st) == 0) {
    inode = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    unlistable_.insert(inode);
  }
  undo_.push_back({"server: make " + folder + " listable", [this, path, inode, identity, key] {
                     const auto same = [&](const fs::path& d) { return identity_of(d) == identity; };
                     const fs::path at = identity.empty() ? fs::path(path.to_string()) : find_server_dir(same);
                     if (!at.empty()) chmod(at.c_str(), 0755);
                     unlistable_.erase(inode);
                     dark_.erase(key);
                   }});
  note("server: " + folder + " cannot be listed");
  return true;
}

bool SyncModel::foreign_refused_listing(const std::string& folder) {
  // The folder's own listing only: its parent still lists it. The path is
  // the request's, so a rename on the server ends it as a fixed proxy would.
  struct Answer {
    const char* what;
    const char* kind;
    int status;
  };
  static const Answer answers[] = {{"403", "status", 403}, {"404", "status", 404}, {"410", "status", 410},
                                   {"a cut reply", "truncate", 0}};
  const Answer& answer = answers[source_.index(4)];
  const std::string url = "/dav/" + scenario_.folder + "/" + QUrl::toPercentEncoding(QString::fromStdString(folder), "/").toStdString();
  for (const std::string& path : {url, url + "/"}) {
    WebDAVFaultProxy::Fault f;
    f.kind = answer.kind;
    f.method = "PROPFIND";
    f.path = path;
    if (answer.status) f.status = answer.status;
    f.bytes = 40;
    proxy_->add_fault(f);
  }
  // A reply cut short is the connection's failure, not a folder's: the run
  // stops as a whole, as the client retries nothing.
  if (!answer.status) cut_replies_ = true;
  undo_.push_back({"server: " + folder + " answers its listing again", [this] {
                     proxy_->clear_faults();
                     cut_replies_ = false;
                   }});
  note("server: the listing of " + folder + " answers " + answer.what);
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
  const Path made = scenario_.server_tree / rel;
  const std::string made_as = identity_of(made.to_string());
  const std::string identity = shape == "upload" ? made_as : "";
  if (!identity.empty()) foreign_uploads_.push_back({rel, identity, identity_of(made.get_parent().to_string())});
  out_of_sight_[rel] = runs_;
  undo_.push_back({"server: remove " + rel, [this, made, made_as, rel, identity] {
                     foreign_uploads_.erase(std::remove_if(foreign_uploads_.begin(), foreign_uploads_.end(),
                                                           [&](const ForeignUpload& u) { return u.identity == identity; }),
                                            foreign_uploads_.end());
                     // Wherever another system's rename took it since: under a name
                     // the sync does not own it is a plain folder with a loose file.
                     const fs::path moved =
                         find_server_dir([&](const fs::path& d) { return !made_as.empty() && identity_of(d) == made_as; });
                     const Path path = moved.empty() ? made : Path(moved.string());
                     chmod(path.to_string().c_str(), 0755);
                     remove_server_tree(path);
                     out_of_sight_.erase(rel);
                   }});
  after_foreign_write(made);
  note("server: a reserved name " + rel);
  return true;
}

bool SyncModel::foreign_mark() {
  const std::vector<std::string> bundles = server_dirs(true);
  if (bundles.empty()) return false;
  const std::string bundle = pick(bundles);
  const Path mark = scenario_.server_tree / bundle / ".vindral-deleted";
  write_bytes(mark, "1");
  const std::string identity = identity_of(mark.to_string());
  undo_.push_back({"server: remove " + bundle + "/.vindral-deleted",
                   [this, identity] { remove_server_file(".vindral-deleted", identity); }});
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
  const Path description = scenario_.server_tree / chain / kDescription;
  if (damaged) write_bytes(description, "not a folder description");
  const std::string folder = damaged ? identity_of((scenario_.server_tree / chain).to_string()) : "";
  const std::string file = damaged ? identity_of(description.to_string()) : "";
  const Path path = scenario_.server_tree / top;
  const std::string top_identity = identity_of(path.to_string());
  // A user may have moved photos into the chain since: they go with it. A
  // user's move of a folder of the chain took the damaged description along,
  // and a user's rename of its top took the chain to the new name.
  undo_.push_back({"server: remove " + top, [this, path, top_identity, folder, file] {
                     const fs::path renamed = find_server_dir([&](const fs::path& d) {
                       return identity_of(d) == top_identity && fs::is_directory(d / "d");
                     });
                     remove_server_tree(renamed.empty() ? path : Path(renamed.string()));
                     if (folder.empty()) return;
                     const fs::path at = find_server_dir([&](const fs::path& d) {
                       return identity_of(d) == folder && identity_of(d / kDescription) == file &&
                              read_bytes(Path((d / kDescription).string())) == "not a folder description";
                     });
                     if (!at.empty()) fs::remove(at / kDescription);
                   }});
  after_foreign_write(path);
  note("server: 257 folders nested below " + top + (damaged ? ", the last with a damaged description" : ""));
  return true;
}

bool SyncModel::foreign_bad_name() {
  // A damaged file is put back where it was made.
  std::vector<std::string> bundles;
  const std::vector<std::string> damaged = damaged_dirs();
  for (const std::string& dir : server_dirs(chance(70)))
    if (std::none_of(damaged.begin(), damaged.end(), [&](const std::string& d) { return is_below(d, dir); }))
      bundles.push_back(dir);
  if (bundles.empty()) return false;
  const std::string bundle = pick(bundles);
  const Path from = scenario_.server_tree / bundle;
  const Path to = from.get_parent() / (from.get_last_part() + "\xff\xfe");
  std::error_code error;
  fs::rename(from.to_string(), to.to_string(), error);
  if (error) return false;
  note_dark_moved();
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
  // Another system's removals, as each of its writes: the cache a run
  // saved before them no longer tells the server.
  remove_server_cache();
  // What another system moved into a photo while its annotation was away
  // lies in the photo now: each device meets it once before it is moved out,
  // and must keep it.
  if (generation_ >= 3 && !nested_in_bundles().empty()) {
    note("--- a photo holds what was moved into it");
    for (int d = 0; d < 3; ++d) sync_step(d);
  }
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
      const std::map<std::string, ServerAnnotation> annotations = server_annotations();
      const std::vector<nlohmann::json> before = live_bundles(d);
      const std::map<std::string, int64_t> saved_before = saved_by_id(d);
      const std::vector<nlohmann::json> server_before = live_bundles(kServer);
      const RunOutcome outcome = run_of(d);
      for (const std::string& l : outcome.lines) acted |= l.rfind("action ", 0) == 0;
      last_run_second_[d] = now_second();
      note(devices_[d].name + " syncs: " + (outcome.ok() ? "ok" : "'" + outcome.result + "'"));
      trace(devices_[d], outcome);
      if (outcome.result != "ok" || failures_but_copy_notices(outcome) - too_deep_left(d, outcome) > 0)
        fault("final-run", devices_[d].name + " " + describe(outcome), devices_[d].name);
      refresh_device(d);
      refresh_server();
      check_nothing_lost();
      check_deleted_entries(d);
      check_copies(d, outcome, before, saved_before, annotations, server_before);
      note_agreed(d);
      check_no_older_pushed(d, annotations);
    }
  }
  end_compare();
  // One more run plans nothing.
  for (int d = 0; d < 3; ++d) {
    const RunOutcome outcome = run_of(d);
    std::string planned;
    for (const std::string& l : outcome.lines)
      if (l.rfind("action ", 0) == 0) planned += " " + l.substr(7) + ";";
    note(devices_[d].name + " syncs once more: " + (outcome.ok() ? "ok" : "'" + outcome.result + "'") + planned);
    trace(devices_[d], outcome);
    if (!planned.empty()) fault("final-plans", devices_[d].name + " plans" + planned, devices_[d].name);
  }
}

int SyncModel::too_deep_left(int d, const RunOutcome& outcome) const {
  // A run lists before it moves: a device that followed another's move below
  // a deep folder names the chain once more in the run that follows the
  // user's move out, at the place it then leaves.
  const std::vector<std::string> named = named_too_deep(outcome);
  const fs::path library = devices_[d].library.to_string();
  if (named.empty() || deepest_dir(library) > 256) return 0;
  int left = 0;
  for (const std::string& folder : named) left += !fs::exists(library / raw_path(library, folder));
  return left;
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
    const bool copy = std::find(kCopyNames.begin(), kCopyNames.end(), name) != kCopyNames.end() ||
                      std::find(kLitter.begin(), kLitter.end(), name) != kLitter.end() || name.rfind("@eaDir", 0) == 0;
    const bool temporary = name.rfind(".x", 0) == 0 && name.find(".tmp-1-2") != std::string::npos;
    if (copy || temporary || name == ".vindral-deleted" || name.rfind("incomplete.upload-x", 0) == 0) {
      gone.push_back(it->path());
      it.disable_recursion_pending();
    }
  }
  for (const fs::path& path : gone) {
    remove_server_tree(Path(path.string()));
    note("server: remove " + fs::relative(path, root).string());
  }
  // A folder or photo moved into a bundle while its annotation was away lies
  // in a bundle once the annotation is back, where no library can hold it:
  // moved out, beside the bundle. What was moved out may be a bundle that
  // holds another in turn: that one follows in the next pass.
  for (int pass = 0; pass < 16; ++pass) {
    bool moved = false;
    for (const fs::path& path : nested_in_bundles()) {
      fs::path to = path.parent_path().parent_path() / path.filename();
      for (int n = 2; fs::exists(to); ++n)
        to = path.parent_path().parent_path() / (path.filename().string() + "-" + std::to_string(n));
      error.clear();
      fs::rename(path, to, error);
      moved |= !error;
      note("server: move " + fs::relative(path, root).string() + " out of its bundle to " + fs::relative(to, root).string());
    }
    if (!moved) break;
  }
}

std::vector<fs::path> SyncModel::nested_in_bundles() const {
  std::vector<fs::path> nested;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(scenario_.server_tree.to_string(), error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_directory() || !fs::is_regular_file(it->path().parent_path() / kAnnotation)) continue;
    it.disable_recursion_pending();
    if (!server_bundle_ids_below(Path(it->path().string())).empty() || holds_description_below(it->path()))
      nested.push_back(it->path());
  }
  return nested;
}

bool SyncModel::holds_description_below(const fs::path& dir) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->path().filename() == kDescription) return true;
  return false;
}

// ---- helpers

void SyncModel::note(const std::string& line) {
  log_.push_back(line);
  if (!std::getenv("VINDRAL_SYNC_MODEL_TRACE")) return;
  std::printf("step %zu. %s\n", log_.size() - 1, line.c_str());
  std::fflush(stdout);
}

void SyncModel::trace(const Device& device, const RunOutcome& outcome) const {
  if (!std::getenv("VINDRAL_SYNC_MODEL_TRACE")) return;
  std::string calls;
  for (const std::string& l : outcome.lines)
    if (l.rfind("call ", 0) == 0) calls += "\n  " + l;
  std::printf("%zu. %s: %s%s\n", log_.size() - 1, device.name.c_str(), describe(outcome).c_str(), calls.c_str());
  std::fflush(stdout);
}

std::string SyncModel::edit(int d, const std::vector<std::string>& rest) {
  std::vector<std::string> args = rest;
  if (generation_ >= 2)
    for (size_t i = 1; i < args.size(); ++i) args[i] = raw_path(devices_[d].library.to_string(), args[i]);
  const std::string out = scenario_.edit(devices_[d], args);
  return out.empty() ? "done" : out;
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
    if (e["kind"] == "bundle" && !e.value("deleted", false) && is_below(e["path"].get<std::string>(), path))
      out.push_back(e.value("id", ""));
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
    // Litter is no folder another system works on.
    if (rel.find('@') != std::string::npos || std::find(kLitter.begin(), kLitter.end(), it->path().filename()) != kLitter.end())
      continue;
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

void SyncModel::note_unreadable_id(const Path& annotation) {
  const std::string id = annotation_id(annotation);
  const std::string folder = identity_of(annotation.get_parent().to_string());
  if (!id.empty() && !folder.empty()) unreadable_ids_[folder] = id;
}

void SyncModel::remove_server_tree(const Path& path) {
  for (const std::string& id : server_bundle_ids_below(path)) removed_with_trees_.insert(id);
  removed_by_model_.insert(identity_of(path.to_string()));
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(path.to_string(), error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    removed_by_model_.insert(identity_of(it->path()));
  fs::remove_all(path.to_string(), error);
}

bool SyncModel::put_back_place(const fs::path& dir, const std::string& folder, const std::string& name,
                               const std::string& sibling) {
  // A folder that took the inode number since is born later. One left with
  // no other file, as when a photo went before its annotation, is told by
  // that alone, as long as the sync made nothing of it since.
  if (identity_of(dir) != folder || fs::exists(dir / name)) return false;
  if (!sibling.empty()) return holds_identity(dir, sibling);
  return !fs::exists(dir / kAnnotation) && !fs::exists(dir / kDescription);
}

bool SyncModel::lost_its_place(const std::string& folder, const std::string& sibling) const {
  return sibling.empty() || removed_by_model_.count(sibling) || removed_by_model_.count(folder);
}

std::vector<std::string> SyncModel::server_bundle_ids_below(const Path& dir) const {
  std::vector<std::string> out;
  auto unreadable = [&](const fs::path& folder) {
    auto found = unreadable_ids_.find(identity_of(folder));
    if (found != unreadable_ids_.end()) out.push_back(found->second);
  };
  if (fs::is_regular_file((dir / kAnnotation).to_string())) out.push_back(annotation_id(dir / kAnnotation));
  unreadable(dir.to_string());
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dir.to_string(), error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_regular_file() && it->path().filename() == kAnnotation) out.push_back(annotation_id(Path(it->path().string())));
    if (it->is_directory()) unreadable(it->path());
  }
  return out;
}

bool SyncModel::held_unreadable_on_server(const std::string& id) const {
  const fs::path at = find_server_dir([&](const fs::path& dir) {
    const auto found = unreadable_ids_.find(identity_of(dir));
    return found != unreadable_ids_.end() && found->second == id;
  });
  return !at.empty() && annotation_id(Path((at / kAnnotation).string())) != id;
}

std::string SyncModel::folder_identity(int d, const std::string& path) const {
  const std::string folder = Path(path).get_parent().to_string();
  const std::string library = devices_[d].library.to_string();
  return identity_of(folder.empty() ? fs::path(library) : fs::path(library) / raw_path(library, folder));
}

std::string SyncModel::identity_of(const fs::path& path) {
  // ext4 hands a freed inode number to the next file made: the birth time tells them apart.
  struct statx found {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &found) != 0) return "";
  std::string out = std::to_string(found.stx_ino);
  if (found.stx_mask & STATX_BTIME)
    out += "@" + std::to_string(found.stx_btime.tv_sec) + "." + std::to_string(found.stx_btime.tv_nsec);
  return out;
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

void SyncModel::note_damaged(const std::string& dir) {
  const std::string identity = identity_of((scenario_.server_tree / dir).to_string());
  if (!identity.empty()) damaged_.insert(identity);
}

std::vector<std::string> SyncModel::damaged_dirs() const {
  // By identity: a rename above a damaged directory, pushed or the other
  // system's, must not make it a bundle another step may take its file from.
  std::vector<std::string> out;
  const fs::path root = scenario_.server_tree.to_string();
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_directory() && damaged_.count(identity_of(it->path())))
      out.push_back(fs::relative(it->path(), root).string());
  if (generation_ >= 4) std::sort(out.begin(), out.end());
  return out;
}

fs::path SyncModel::remove_server_file(const std::string& name, const std::string& identity) {
  const fs::path at =
      find_server_dir([&](const fs::path& d) { return !identity.empty() && identity_of(d / name) == identity; });
  std::error_code error;
  if (!at.empty()) fs::remove(at / name, error);
  return at;
}

fs::path SyncModel::find_library_dir(int d, const std::string& identity, const std::string& name) const {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(devices_[d].library.to_string(), error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_directory(error) && (name.empty() || it->path().filename() == name) && identity_of(it->path()) == identity)
      return it->path();
  return fs::path();
}

std::string SyncModel::sibling_identity(const fs::path& dir, const std::string& name) {
  std::error_code error;
  for (const auto& e : fs::directory_iterator(dir, error))
    if (e.path().filename() != name && e.is_regular_file(error)) return identity_of(e.path());
  return "";
}

bool SyncModel::holds_identity(const fs::path& dir, const std::string& identity) {
  std::error_code error;
  for (const auto& e : fs::directory_iterator(dir, error))
    if (identity_of(e.path()) == identity) return true;
  return false;
}

void SyncModel::note_edit_second(int d) {
  // A second save of an annotation within one second takes the next second,
  // which another device's edit a second on would take too.
  int64_t second = now_second();
  for (const auto& [id, saved] : saved_by_id(d)) second = std::max(second, saved);
  last_edit_second_[d] = second;
}

void SyncModel::wait_past_last_run(int d) const {
  int64_t last = last_run_second_[d];
  for (size_t other = 0; other < devices_.size(); ++other)
    if (static_cast<int>(other) != d) last = std::max(last, last_edit_second_[other]);
  (void)poll_until([last] { return now_second() > last; }, std::chrono::milliseconds(3000));  // the clock moves on
}

}  // namespace SyncScenarios
