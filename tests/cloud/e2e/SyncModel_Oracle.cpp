// What the sync model checks: its listings of the devices and the server,
// and the users' intent it holds them to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "base/core/Digest.h"
#include "base/files/StoredTextCodec.h"
#include "cloud/e2e/SyncModel.h"

namespace SyncScenarios {

namespace fs = std::filesystem;

namespace {

// bytes as a listing shows them: each byte that is no part of UTF-8 becomes U+FFFD.
std::string as_listed(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    bool valid = length > 0 && i + length <= bytes.size();
    for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(bytes[i + k]) >> 6) == 0x2;
    if (valid) {
      out += bytes.substr(i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// A path with each name without the "-N" of a free name (also "-N-M", the
// free name of one: a library may number a name the server numbered once
// more, where its deleted entries hold the first).
std::string without_free_names(const std::string& path) {
  static const std::regex free_name("(-[0-9]+)+(/|$)");
  return std::regex_replace(path, free_name, "$2");
}

// A path as the sync may give it elsewhere: without_free_names, and without
// the bytes that are not UTF-8 and the characters the push replaces or a
// readable form puts in their place.
std::string comparable(const std::string& path) {
  const std::string freed = without_free_names(path);
  std::string out;
  for (size_t i = 0; i < freed.size(); ++i) {
    if (freed.compare(i, 3, "\xEF\xBF\xBD") == 0) {
      i += 2;
      continue;
    }
    if (std::string(" _?:*\"<>|\\").find(freed[i]) == std::string::npos) out += freed[i];
  }
  return out;
}

// Whether dir holds a picture or a *.vnm at its top.
bool holds_picture(const fs::path& dir) {
  std::error_code error;
  for (const auto& f : fs::directory_iterator(dir, error)) {
    std::string file = f.path().filename().string();
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string ending : {".jpg", ".jpeg", ".png", ".vnm"})
      if (file.size() > ending.size() && file.compare(file.size() - ending.size(), std::string::npos, ending) == 0 &&
          f.is_regular_file(error))
        return true;
  }
  return false;
}

bool is_copy_title(const std::string& title) { return title.find("conflict copy") != std::string::npos; }

// Whether the elements got hold each of those of want ("a|b|", as elements_below gives them).
bool holds_items(const std::string& got, const std::string& want) {
  if (want.empty()) return got.empty();
  for (size_t at = 0, end; (end = want.find('|', at)) != std::string::npos; at = end + 1)
    if (("|" + got).find("|" + want.substr(at, end - at + 1)) == std::string::npos) return false;
  return true;
}

// Whether a line of a run names path: the path itself, or a folder above it
// as a whole name.
bool names(const std::string& line, const std::string& path) {
  if (path.empty()) return false;
  for (std::string at = path; !at.empty(); at = Path(at).get_parent().to_string()) {
    for (size_t pos = line.find(at); pos != std::string::npos; pos = line.find(at, pos + 1)) {
      const size_t end = pos + at.size();
      const bool starts = pos == 0 || !std::isalnum(static_cast<unsigned char>(line[pos - 1]));
      const bool ends = end == line.size() || (!std::isalnum(static_cast<unsigned char>(line[end])) && line[end] != '/' &&
                                               line[end] != '-' && line[end] != ' ');
      if (starts && (at == path || ends)) return true;
    }
    if (Path(at).get_parent().to_string() == at) break;
  }
  return false;
}

// path as the server spells it after a push: each run of the characters
// a name cannot hold there is one '_'.
std::string server_spelling(const std::string& path) {
  std::string out;
  bool replaced = false;
  for (const char c : path) {
    const bool replace = std::strchr("\\:,?*|\"<># ", c) != nullptr && c != '\0';
    if (replace && !replaced) out += '_';
    if (!replace) out += c;
    replaced = replace;
  }
  return out;
}

}  // namespace

std::string SyncModel::read_bytes(const Path& file) {
  std::ifstream in(file.to_string(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool SyncModel::is_below(const std::string& path, const std::string& top) {
  return path == top || path.rfind(top + "/", 0) == 0;
}

nlohmann::json SyncModel::annotation_of(const Path& file) {
  const std::string stored = read_bytes(file);
  VNResult<std::string> text = StoredTextCodec::decode(std::vector<uint8_t>(stored.begin(), stored.end()));
  if (!text.ok()) return nlohmann::json();
  const nlohmann::json document = nlohmann::json::parse(text.value(), nullptr, false);
  return document.is_object() ? document : nlohmann::json();
}

int64_t SyncModel::saved_at(const nlohmann::json& annotation) {
  if (!annotation.is_object() || !annotation.contains("last-modification")) return -1;
  const nlohmann::json& time = annotation["last-modification"];
  return time.is_number_integer() && time.get<int64_t>() >= 0 ? time.get<int64_t>() : -1;
}

std::string SyncModel::annotation_id(const Path& file) {
  const nlohmann::json document = annotation_of(file);
  return document.contains("id") && document["id"].is_string() ? document["id"].get<std::string>() : "";
}

// ---- the listings

void SyncModel::refresh_device(int d) {
  const std::vector<std::string> lines = scenario_.run_device(devices_[d], {"list"});
  const nlohmann::json listing = lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.back(), nullptr, false);
  listings_[d] = listing.is_array() ? listing : nlohmann::json::array();
  // The library lists a folder in the order its file system keeps: sorted,
  // a seed draws one sequence on every file system.
  if (generation_ >= 4)
    std::stable_sort(listings_[d].begin(), listings_[d].end(), [](const nlohmann::json& a, const nlohmann::json& b) {
      return a.value("path", "") < b.value("path", "");
    });
  refresh_live(d);
  const fs::path library = devices_[d].library.to_string();
  // An older copy is judged against what the device held before this
  // listing: the copy itself, or the id held twice, raises that only after.
  std::map<std::string, int64_t> newest_now;
  std::set<std::string> stale_ids;
  for (const nlohmann::json& b : live_bundles(d)) {
    const std::string id = b["id"], title = b["title"], path = b["path"];
    known_.emplace(id, title + " at " + path + " on " + devices_[d].name);
    held_[d].insert(id);
    const int64_t saved = saved_at(annotation_of(Path((library / raw_path(library, path) / kAnnotationName).string())));
    if (saved >= 0) {
      const auto [now, first] = newest_now.emplace(id, saved);
      if (!first) now->second = std::max(now->second, saved);
    }
    if (title.rfind(kStaleTitle, 0) != 0) {
      held_at_[{d, id}].insert(path);
      continue;
    }
    stale_ids.insert(id);
    std::map<std::string, bool>& taken = stale_taken_[{d, id}];
    if (taken.count(title)) continue;
    // The sync takes a lone copy that is no older than this device's photo:
    // that loses nothing the device had.
    const auto held = newest_held_.find({d, id});
    const bool not_older = held == newest_held_.end() || (saved >= 0 && saved >= held->second);
    const auto deleted = user_deleted_.find(id);
    const std::string moved_to = deleted != user_deleted_.end() && deleted->second.count(d) ? server_place(id) : "";
    taken[title] = not_older || (!moved_to.empty() && !held_at_[{d, id}].count(moved_to)) ||
                   pushed_by_one_that_rightly_took(d, id, title);
    if (std::getenv("VINDRAL_SYNC_MODEL_TRACE"))
      std::printf("  %s holds the older copy %s of %s, saved at %lld; the newest it held before: %s\n",
                  devices_[d].name.c_str(), title.c_str(), id.c_str(), static_cast<long long>(saved),
                  held == newest_held_.end() ? "none" : std::to_string(held->second).c_str());
  }
  for (const auto& [id, saved] : newest_now) {
    const auto [it, first] = newest_held_.emplace(std::make_pair(d, id), saved);
    if (!first) it->second = std::max(it->second, saved);
  }
  // Taken again later, a copy is judged again.
  for (auto it = stale_taken_.begin(); it != stale_taken_.end();)
    it = it->first.first == d && !stale_ids.count(it->first.second) ? stale_taken_.erase(it) : std::next(it);
}

bool SyncModel::pushed_by_one_that_rightly_took(int d, const std::string& id, const std::string& title) const {
  const bool rightly = std::any_of(stale_taken_.begin(), stale_taken_.end(), [&](const auto& entry) {
    const auto at = entry.second.find(title);
    return entry.first.first != d && entry.first.second == id && at != entry.second.end() && at->second;
  });
  if (!rightly) return false;
  // Pushed, it stands as the annotation itself; the other system's copy
  // never does.
  const std::map<std::string, ServerAnnotation> annotations = server_annotations();
  return std::any_of(annotations.begin(), annotations.end(),
                     [&](const auto& entry) { return entry.second.id == id && entry.second.title == title; });
}

void SyncModel::refresh_server() {
  // A foreign shape is a problem of the tree and the bundles still come; no
  // list at all is the checker's failure, not an empty server: its errors
  // are kept for that message.
  const Path errors = scenario_.scratch / "snapshot-errors.txt";
  const auto [out, status] = run_command(scenario_.checker_command() + " snapshot --whole " +
                                         shell_quoted(scenario_.server_tree.to_string()) + " 2>" +
                                         shell_quoted(errors.to_string()));
  const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  if (!j.is_array())
    ADD_FAILURE() << "the server's snapshot (status " << status << ") is no list: " << out << "\n"
                  << read_bytes(errors);
  server_ = j.is_array() ? j : nlohmann::json::array();
  server_problems_ = status == 0 ? "" : read_bytes(errors);
  refresh_live(kServer);
  const fs::path root = scenario_.server_tree.to_string();
  for (const nlohmann::json& b : live_bundles(kServer)) {
    known_.emplace(b["id"], b["title"].get<std::string>() + " at " + b["path"].get<std::string>() + " on the server");
    const std::string identity = identity_of(root / raw_path(root, b["path"]));
    if (!identity.empty()) server_places_[b["id"]] = identity;
  }
}

std::string SyncModel::server_place(const std::string& id) const {
  auto it = server_places_.find(id);
  if (it == server_places_.end()) return "";
  const fs::path root = scenario_.server_tree.to_string();
  const fs::path dir = find_server_dir([&](const fs::path& at) { return at != root && identity_of(at) == it->second; });
  if (dir.empty()) return "";
  const std::string listed = as_listed(fs::relative(dir, root).string());
  for (const nlohmann::json& b : live_bundles(kServer))
    if (b["path"] == listed) return "";
  return listed;
}

bool SyncModel::holds_under_other_annotation(int d, const nlohmann::json& b, const std::string& dir) const {
  const fs::path root = scenario_.server_tree.to_string();
  const fs::path at = root / raw_path(root, dir);
  std::error_code error;
  if (fs::exists(at / kAnnotationName, error)) return false;
  std::vector<fs::path> annotations;
  for (const auto& f : fs::directory_iterator(at, error)) {
    std::string name = f.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vnm") == 0 && f.is_regular_file(error))
      annotations.push_back(f.path());
  }
  if (annotations.size() != 1 || annotation_id(Path(annotations[0].string())) != b["id"]) return false;
  const fs::path library = devices_[d].library.to_string();
  const fs::path bundle = library / raw_path(library, b["path"]);
  for (const auto& file : b["files"].items()) {
    const std::string name = file.key();
    const fs::path server_file = name == kAnnotationName ? annotations[0] : at / name;
    if (!fs::is_regular_file(server_file, error) ||
        read_bytes(Path(server_file.string())) != read_bytes(Path((bundle / name).string())))
      return false;
  }
  return true;
}

void SyncModel::refresh_live(int d) {
  const bool server = d == kServer;
  std::vector<nlohmann::json> out;
  if (server) {
    for (const nlohmann::json& b : server_)
      if (b["id"].is_string())
        out.push_back({{"id", b["id"]},
                       {"title", b["title"].is_string() ? b["title"].get<std::string>() : ""},
                       {"files", b["files"]},
                       {"path", b.value("path", "")}});
  } else {
    for (const nlohmann::json& e : listings_[d])
      if (e["kind"] == "bundle" && !e.value("deleted", false) && !e.value("id", "").empty())
        out.push_back({{"id", e["id"]}, {"title", e.value("title", "")}, {"files", e["files"]}, {"path", e["path"]}});
  }
  const std::map<std::string, std::string> elements =
      elements_below(server ? scenario_.server_tree.to_string() : devices_[d].library.to_string());
  for (nlohmann::json& b : out) {
    auto it = elements.find(b["path"].get<std::string>());
    b["elements"] = it == elements.end() ? "?" : it->second;
  }
  if (!server) note_user_copies(d, out);
  note_copies(d, out);
  live_[d] = out;
}

void SyncModel::each_annotation_below(const fs::path& root,
                                      const std::function<void(const fs::path&, const nlohmann::json&)>& take) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // A user's move may take a photo down into a chain too deep elsewhere.
    if (it->is_directory(error) && it.depth() > kSyncedDepth) it.disable_recursion_pending();
    if (it->path().filename() != kAnnotationName || !it->is_regular_file(error)) continue;
    take(fs::relative(it->path().parent_path(), root), annotation_of(Path(it->path().string())));
  }
}

std::map<std::string, std::string> SyncModel::elements_below(const fs::path& root) {
  std::map<std::string, std::string> out;
  each_annotation_below(root, [&](const fs::path& dir, const nlohmann::json& document) {
    std::string texts;
    if (document.contains("background") && document["background"].is_object() &&
        document["background"].value("rotation", 0.0) != 0.0)
      texts += "rotation " + std::to_string(std::lround(document["background"].value("rotation", 0.0))) + "|";
    if (document.contains("elements") && document["elements"].is_array())
      for (const nlohmann::json& element : document["elements"])
        if (element.is_object() && element.contains("text") && element["text"].is_string())
          texts += element["text"].get<std::string>() + "|";
    out[as_listed(dir.string())] = texts;
  });
  return out;
}

std::string SyncModel::raw_path(const fs::path& root, const std::string& listed) {
  if (listed.find("\xEF\xBF\xBD") == std::string::npos) return listed;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it.depth() > 10) it.disable_recursion_pending();
    const std::string rel = fs::relative(it->path(), root).string();
    if (as_listed(rel) == listed) return rel;
  }
  return listed;
}

void SyncModel::note_user_copies(int d, const std::vector<nlohmann::json>& bundles) {
  for (const nlohmann::json& b : bundles) {
    const std::string id = b["id"];
    if (known_.count(id) || source_of_.count(id)) continue;
    const fs::path dir = (devices_[d].library / raw_path(devices_[d].library.to_string(), b["path"])).to_string();
    for (const UserCopy& c : user_copies_)
      if (c.device == d && c.source != id && holds_identity(dir, c.picture)) source_of_[id] = c.source;
  }
}

void SyncModel::note_copies(int t, const std::vector<nlohmann::json>& bundles) {
  // A conflict copy is made beside its bundle, under its name or title with
  // the tag; a copy the sync gave a new id keeps its title. A copy whose
  // source cannot be told counts for every id.
  for (const nlohmann::json& b : bundles) {
    const std::string id = b["id"], title = b["title"], path = b["path"];
    if (known_.count(id) || source_of_.count(id)) continue;
    const bool conflict = is_copy_title(title);
    if (conflict) {
      // It keeps the version that lost: what its bundle held before the
      // run, here or on the server. Copies of one photo share its title, so
      // the name alone may tell the wrong one.
      std::set<std::string> kept;
      for (const int before : {t, kServer})
        for (const nlohmann::json& o : live_bundles(before))
          if (o["id"] != id && known_.count(o["id"]) && o["elements"] == b["elements"] &&
              title.rfind(o["title"].get<std::string>() + "-", 0) == 0)
            kept.insert(o["id"]);
      if (kept.size() == 1) {
        source_of_[id] = *kept.begin();
        continue;
      }
    }
    std::string source, best;
    for (const nlohmann::json& o : bundles) {
      const std::string other = o["id"], other_path = o["path"], other_title = o["title"];
      if (other == id || !known_.count(other) || Path(other_path).get_parent() != Path(path).get_parent()) continue;
      const bool by_name = conflict && path.rfind(other_path + "-", 0) == 0;
      const bool by_title = conflict ? title.rfind(other_title + "-", 0) == 0 : title == other_title;
      if ((by_name || by_title) && other_path.size() >= best.size()) {
        source = other;
        best = other_path;
      }
    }
    if (conflict || !source.empty()) source_of_[id] = source;
  }
}

std::vector<std::string> SyncModel::source_chain(const std::string& id) const {
  std::vector<std::string> chain = {id};
  for (int hop = 0; hop < 16; ++hop) {
    auto it = source_of_.find(chain.back());
    if (it == source_of_.end()) break;
    chain.push_back(it->second);
    if (it->second.empty()) break;
  }
  return chain;
}

std::string SyncModel::source_root(const std::string& id) const { return source_chain(id).back(); }

bool SyncModel::exempt(const std::string& id) const {
  return user_deleted_.count(id) || ever_deleted_.count(id) || foreign_removed_.count(id) ||
         removed_with_trees_.count(id);
}

// ---- the checks

void SyncModel::check_nothing_lost() {
  std::set<std::string> live;
  for (int t = 0; t <= kServer; ++t)
    for (const nlohmann::json& b : live_bundles(t)) live.insert(b["id"]);
  for (const auto& [id, where] : known_) {
    if (live.count(id) || user_deleted_.count(id) || foreign_removed_.count(id) || removed_with_trees_.count(id))
      continue;
    // The devices let it go after another system damaged its server copy
    // (moved it where no run sees it, as the proof allows): that copy is
    // the photo until the other system puts it back, and the end tells.
    if (held_unreadable_on_server(id)) continue;
    fault("lost", "the photo " + id + " (" + where + ") is gone from every device and the server", id);
  }
  check_edits_kept();
  check_own_files();
  // An older copy of an annotation beside it, or among copies of it, is never
  // read as it; a lone one is, by a device that held no newer version.
  for (int d = 0; d < 3; ++d)
    for (const nlohmann::json& b : live_bundles(d)) {
      const std::string title = b["title"];
      if (title.rfind(kStaleTitle, 0) != 0) continue;
      const auto taken = stale_taken_.find({d, b["id"].get<std::string>()});
      if (taken == stale_taken_.end() || !taken->second.count(title) || !taken->second.at(title))
        fault("stale",
              devices_[d].name + " took another system's older copy of an annotation over a newer version it held: " +
                  b.dump(),
              devices_[d].name + b["id"].get<std::string>());
    }
}

bool SyncModel::carries(const nlohmann::json& b, bool copy, const std::string& field, const std::string& value) {
  const std::string got = b[field];
  // A conflict copy carries the losing side, its title with the tag;
  // elements a user added to a copy since keep the ones it carried.
  return got == value || (copy && field == "title" && got.rfind(value + "-", 0) == 0) ||
         (copy && field == "elements" && holds_items(got, value));
}

bool SyncModel::kept_in(int t, const std::string& id, const std::string& field, const std::string& value,
                        const std::string& except) const {
  for (const nlohmann::json& b : live_bundles(t)) {
    const std::string bid = b["id"];
    if (bid == except) continue;
    const std::vector<std::string> chain = source_chain(bid);
    const bool self = bid == id;
    if (!self && !chain.back().empty() && std::find(chain.begin(), chain.end(), id) == chain.end()) continue;
    if (carries(b, !self, field, value)) return true;
  }
  return false;
}

std::map<std::string, SyncModel::ServerAnnotation> SyncModel::server_annotations() const {
  std::map<std::string, ServerAnnotation> out;
  each_annotation_below(scenario_.server_tree.to_string(), [&](const fs::path& dir, const nlohmann::json& document) {
    if (!document.contains("id") || !document["id"].is_string()) return;
    ServerAnnotation a;
    a.id = document["id"];
    if (document.contains("image") && document["image"].is_object()) a.title = document["image"].value("title", "");
    a.saved = saved_at(document);
    out[dir.string()] = a;
  });
  return out;
}

void SyncModel::check_no_older_pushed(int d, const std::map<std::string, ServerAnnotation>& before) {
  std::map<std::string, int64_t> newest;
  for (const auto& [dir, a] : before) {
    const auto [it, first] = newest.emplace(a.id, a.saved);
    if (!first) it->second = std::max(it->second, a.saved);
  }
  for (const auto& [dir, a] : server_annotations()) {
    if (a.title.rfind(kStaleTitle, 0) != 0 || a.saved < 0) continue;
    const auto was = before.find(dir);
    if (was != before.end() && was->second.title == a.title && was->second.saved == a.saved) continue;
    const auto held = newest.find(a.id);
    if (held != newest.end() && held->second > a.saved)
      fault("stale",
            devices_[d].name + "'s run put another system's older copy " + a.title + " of an annotation (saved at " +
                std::to_string(a.saved) + ") over the newer version the server held (saved at " +
                std::to_string(held->second) + ") at " + dir,
            "server" + a.id);
  }
}

bool SyncModel::kept_somewhere(const std::string& id, const std::string& field, const std::string& value) const {
  for (int t = 0; t <= kServer; ++t)
    if (kept_in(t, id, field, value, "")) return true;
  return false;
}

void SyncModel::check_edits_kept() {
  // A user who deleted a copy of an id may have deleted the side it carried.
  std::set<std::string> copy_deleted;
  for (const std::string& c : ever_deleted_) {
    const std::vector<std::string> chain = source_chain(c);
    copy_deleted.insert(chain.begin() + 1, chain.end());
  }
  for (const auto* wanted : {&want_title_, &want_elements_}) {
    const std::string field = wanted == &want_title_ ? "title" : "elements";
    for (const auto& [id, value] : *wanted) {
      if (exempt(id) || copy_deleted.count(id) || copy_deleted.count("") || kept_somewhere(id, field, value)) continue;
      // As for a photo: another system damaged its server copy, which may
      // carry the edit, after moving it where the devices rightly let it
      // go. The end tells, once the copy is back.
      if (held_unreadable_on_server(id)) continue;
      const auto where = known_.find(id);
      fault("lost-edit",
            "the " + field + " '" + value + "' a user gave " + id + " (" + (where == known_.end() ? "" : where->second) +
                ") is on no device and not on the server",
            id + field);
    }
  }
}

void SyncModel::check_own_files() {
  for (const OwnFile& f : own_files_) {
    const Path at = devices_[f.device].library / f.path;
    if (!fs::is_regular_file(at.to_string()) || read_bytes(at) != f.bytes)
      fault("own-file", devices_[f.device].name + "'s own file " + f.path + " is gone or changed", f.path);
  }
  for (const auto& [d, dir] : own_dirs_)
    for (const char* name : {kDescriptionName, kAnnotationName})
      if (fs::exists((devices_[d].library / dir / name).to_string()))
        fault("own-file", "the sync wrote " + std::string(name) + " into " + devices_[d].name + "'s own directory " + dir,
              dir + name);
}

void SyncModel::check_foreign_uploads(int d) {
  for (ForeignUpload& u : foreign_uploads_) {
    // Wherever a rename took it; the folder holding it now is the one a
    // user may delete with it.
    const fs::path found = find_server_dir([&](const fs::path& dir) { return identity_of(dir) == u.identity; });
    if (!found.empty()) {
      u.parent = identity_of(found.parent_path().string());
      continue;
    }
    // Gone with the folder that held it (a user deleted that), deleted by a
    // user itself once a move outside the reserved name made it a folder the
    // library shows, or hidden in a folder that cannot be listed: no verdict.
    if (user_deleted_folders_.count(u.parent) || user_deleted_folders_.count(u.identity)) continue;
    const fs::path parent = find_server_dir([&](const fs::path& dir) { return identity_of(dir) == u.parent; });
    if (parent.empty()) continue;
    std::error_code error;
    const fs::directory_iterator listing(parent, error);
    if (error) continue;
    fault("unfinished-upload", devices_[d].name + "'s run deleted another system's unfinished upload " + u.path, u.path);
  }
}

std::set<std::string> SyncModel::undescribed_picture_dirs() const {
  std::set<std::string> out;
  const fs::path root = scenario_.server_tree.to_string();
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_directory(error)) continue;
    const std::string name = it->path().filename().string();
    // The sync's own folders, and the chains too deep to walk.
    if (name.rfind('.', 0) == 0 || name.rfind("incomplete.upload-", 0) == 0 || it.depth() > 10) {
      it.disable_recursion_pending();
      continue;
    }
    if (fs::exists(it->path() / kAnnotationName, error) || fs::exists(it->path() / kDescriptionName, error)) continue;
    if (holds_picture(it->path())) out.insert(fs::relative(it->path(), root).string());
  }
  return out;
}

void SyncModel::check_nothing_described(int d, const std::set<std::string>& dirs) {
  const std::set<std::string> now = undescribed_picture_dirs();
  for (const std::string& dir : dirs) {
    const Path at = scenario_.server_tree / dir;
    if (now.count(dir) || !fs::exists((at / kDescriptionName).to_string()) ||
        fs::exists((at / kAnnotationName).to_string()) || !holds_picture(at.to_string()))
      continue;
    fault("described", devices_[d].name + "'s run wrote " + kDescriptionName + " into the server's " + as_listed(dir) +
                           ", which holds pictures and no annotation",
          dir);
  }
}

void SyncModel::check_deleted_entries(int d) {
  std::set<std::string> live_here;
  for (const nlohmann::json& b : live_bundles(d)) live_here.insert(b["id"]);
  for (const nlohmann::json& e : listings_[d]) {
    if (e["kind"] != "bundle" || !e.value("deleted", false)) continue;
    const std::string id = e.value("id", "");
    // Restored elsewhere, a deletion stays in the deleting device's entries
    // until it syncs; the old place of a moved photo may stay behind while
    // the library holds it at its new place; moved on the server where the
    // sync never looks, it is gone for a device that met that place before.
    const std::string root = source_root(id);
    if (exempt(id) || (!root.empty() && exempt(root)) || live_here.count(id) || moved_out_of_sight_[d].count(id) ||
        deleted_without_trace_[d].count(id))
      continue;
    fault("deleted-entry",
          devices_[d].name + " lists " + e.value("title", "") + " at " + e["path"].get<std::string>() +
              " among its deleted entries; no user deleted it",
          devices_[d].name + id);
  }
}

void SyncModel::check_deletions_stand(int d) {
  const std::map<std::string, int64_t> saved = saved_by_id(d);
  for (const nlohmann::json& b : live_bundles(d)) {
    const std::string id = b["id"];
    const auto deleted = deleted_version_.find({d, id});
    if (deleted == deleted_version_.end()) continue;
    // Live here again, the deletion is over, rightly or not.
    const DeletedVersion version = deleted->second;
    deleted_version_.erase(deleted);
    const auto now = saved.find(id);
    if (now == saved.end() || now->second != version.saved) continue;
    // At its place: its path, or its name in the folder it was deleted
    // from, which the sync may have renamed or moved since to follow another
    // device's rename or move.
    const std::string back = without_free_names(b["path"]);
    const std::string was = without_free_names(version.path);
    const bool in_its_folder = !version.folder.empty() && Path(back).get_last_part() == Path(was).get_last_part() &&
                               folder_identity(d, b["path"]) == version.folder;
    if (back != was && !in_its_folder) continue;
    const auto restored = restored_synced_at_.find(id);
    if (restored != restored_synced_at_.end() &&
        std::any_of(restored->second.begin(), restored->second.end(), [&](const std::pair<const int, int>& at) {
          return at.first != d && at.second > version.seen_runs;
        }))
      continue;
    fault("undeleted",
          devices_[d].name + "'s run brought back " + b.value("title", "") + " at " + b["path"].get<std::string>() +
              ", which its user had deleted at " + version.path + ", in the version deleted",
          devices_[d].name + id);
  }
}

bool SyncModel::below_any(const std::string& path, const std::vector<std::string>& dirs) {
  return std::any_of(dirs.begin(), dirs.end(), [&](const std::string& dir) { return is_below(path, dir); });
}

std::vector<std::string> SyncModel::unread_dirs() const {
  const fs::path root = scenario_.server_tree.to_string();
  std::vector<std::string> out;
  for (const auto& [key, dark] : dark_) {
    const std::string& identity = key;
    // Wherever a rename took it since, a device's own too.
    const fs::path at = find_server_dir([&](const fs::path& d) { return d != root && identity_of(d) == identity; });
    out.push_back(as_listed(at.empty() ? dark.path : fs::relative(at, root).string()));
  }
  // A run names such a folder and leaves out all it holds.
  for (const auto& [rel, made] : out_of_sight_)
    if (fs::is_directory(root / rel)) out.push_back(as_listed(rel));
  for (const fs::path& nested : nested_in_bundles()) out.push_back(as_listed(fs::relative(nested, root).string()));
  return out;
}

void SyncModel::check_once(int d, bool device) {
  // A file manager's copy in a library is one id twice until that device's run.
  for (const int t : {d, kServer}) {
    if (t == d && !device) continue;
    std::map<std::string, std::string> seen;  // id: its first path
    std::map<std::string, int> copies;
    for (const nlohmann::json& b : live_bundles(t)) ++copies[b["id"].get<std::string>()];
    for (const nlohmann::json& b : live_bundles(t)) {
      const std::string id = b["id"], path = b["path"];
      const auto [it, first] = seen.emplace(id, path);
      if (first) continue;
      // Until the copy that cannot be read is met: then the sync tells the
      // two apart, and the end holds it to one.
      if (t == kServer && copies[id] == 2 && pushed_beside_unread_.count(id)) continue;
      const std::string tree = t == kServer ? "the server" : devices_[t].name;
      fault("twice", "after " + devices_[d].name + "'s run " + tree + " holds " + id + " twice: at " + it->second +
                         " and at " + path,
            tree + id);
    }
  }
}

void SyncModel::note_pushed_beside_unread(int d) {
  // A device that saw a photo gone from the whole server pushes it as new
  // when its user restores it: a copy another system moved since where no
  // run reads it is no proof the server still holds it. So does one that
  // rightly takes the server's copy for gone (moved where it never looks)
  // while its library holds the photo changed or moved, or that only ever
  // saw a file manager's copy whose source its user deleted outright before
  // the run, or whose user restored it before any run of it could read the
  // server's copy: nothing it can read ties the copy to the photo.
  const std::vector<std::string> unread = unread_dirs();
  const auto unread_place = [&](const std::string& path) { return below_any(path, unread); };
  std::map<std::string, std::vector<std::string>> on_server;
  for (const nlohmann::json& b : live_bundles(kServer)) on_server[b["id"]].push_back(b["path"]);
  // Once the server holds it once again, another copy is a fault again.
  for (auto it = pushed_beside_unread_.begin(); it != pushed_beside_unread_.end();) {
    auto copies = on_server.find(*it);
    it = copies == on_server.end() || copies->second.size() != 2 ? pushed_beside_unread_.erase(it) : std::next(it);
  }
  for (const nlohmann::json& b : live_bundles(d)) {
    const std::string id = b["id"];
    auto it = on_server.find(id);
    const bool let_go = seen_gone_[d].count(id) || moved_out_of_sight_[d].count(id) ||
                        copy_outlived_source_[d].count(id) || restored_untied_[d].count(id);
    if (!let_go || it == on_server.end() || it->second.size() != 2) continue;
    const bool first_unread = unread_place(it->second[0]), second_unread = unread_place(it->second[1]);
    if (first_unread != second_unread &&
        comparable(it->second[first_unread ? 1 : 0]) == comparable(b["path"].get<std::string>()))
      pushed_beside_unread_.insert(id);
  }
}

std::vector<SyncModel::RestoredCopy> SyncModel::restored_copies(int d) const {
  std::vector<RestoredCopy> copies;
  if (restored_untied_[d].empty()) return copies;
  const std::vector<std::string> unread = unread_dirs();
  for (const nlohmann::json& b : live_bundles(kServer)) {
    const auto untied = restored_untied_[d].find(b["id"].get<std::string>());
    if (untied == restored_untied_[d].end()) continue;
    RestoredCopy copy{untied->first, identity_of((scenario_.server_tree / b["path"].get<std::string>()).to_string()),
                      b["path"]};
    copy.readable = !below_any(copy.path, unread) && !untied->second.count(copy.identity);
    copies.push_back(std::move(copy));
  }
  return copies;
}

void SyncModel::note_restored_tied(int d, const RunOutcome& outcome, const std::vector<RestoredCopy>& before) {
  // A copy the run refused (a name the sync keeps in it) ties nothing: the
  // run names it.
  std::set<std::string> tied, known;
  for (const RestoredCopy& copy : before) {
    known.insert(copy.identity);
    const bool refused = std::any_of(outcome.lines.begin(), outcome.lines.end(), [&](const std::string& l) {
      return l.rfind("call ", 0) != 0 && l.rfind("action ", 0) != 0 && names(as_listed(l), copy.path);
    });
    if (copy.readable && !refused) tied.insert(copy.id);
  }
  for (const std::string& id : tied) restored_untied_[d].erase(id);
  // The runs go one at a time: a copy new since is this run's push.
  for (const nlohmann::json& b : live_bundles(kServer)) {
    const auto untied = restored_untied_[d].find(b["id"].get<std::string>());
    if (untied == restored_untied_[d].end()) continue;
    const std::string identity = identity_of((scenario_.server_tree / b["path"].get<std::string>()).to_string());
    if (!known.count(identity)) untied->second.insert(identity);
  }
}

void SyncModel::note_seen_gone(int d) {
  const std::vector<std::string> unread = unread_dirs();
  const auto unread_place = [&](const std::string& path) { return below_any(path, unread); };
  std::set<std::string> here, there, readable;
  for (const nlohmann::json& b : live_bundles(d)) here.insert(b["id"]);
  for (const nlohmann::json& b : live_bundles(kServer)) {
    there.insert(b["id"]);
    if (!unread_place(b["path"])) readable.insert(b["id"]);
  }
  for (const auto& [id, where] : known_) {
    if (here.count(id) || readable.count(id)) seen_gone_[d].erase(id);
    else if (!there.count(id)) seen_gone_[d].insert(id);
  }
}

std::set<std::string> SyncModel::traceless_on_server(const std::vector<nlohmann::json>& live) const {
  std::set<std::string> on_server, pictures;
  for (const nlohmann::json& b : live_bundles(kServer)) on_server.insert(b["id"]);
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(scenario_.server_tree.to_string(),
                                                  fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error) && it->path().extension() == ".jpg")
      pictures.insert(md5_hex(read_bytes(Path(it->path().string()))));
  std::set<std::string> traceless;
  for (const nlohmann::json& b : live) {
    const std::string id = b["id"];
    const nlohmann::json files = b.value("files", nlohmann::json::object());
    if (on_server.count(id) || !files.contains("image.jpg") || pictures.count(files["image.jpg"].get<std::string>()))
      continue;
    traceless.insert(id);
  }
  return traceless;
}

void SyncModel::check_run_said(int d, const RunOutcome& outcome, const std::vector<nlohmann::json>& before) {
  int actions = 0;
  for (const std::string& l : outcome.lines) actions += l.rfind("action ", 0) == 0;
  const bool failed_whole = !outcome.result.empty() && outcome.result != "ok" && actions == 0;
  check_once(d, !failed_whole);
  if (failed_whole) return check_failed_run(d, outcome, before);
  std::vector<std::string> said;
  for (const std::string& l : outcome.lines)
    if (l.rfind("call ", 0) != 0 && l.rfind("action ", 0) != 0) said.push_back(as_listed(l));
  // A line may name the entry as either side spells it.
  const auto named = [&](const std::string& path) {
    return std::any_of(said.begin(), said.end(),
                       [&](const std::string& l) { return names(l, path) || names(l, server_spelling(path)); });
  };
  std::map<std::string, nlohmann::json> on_device, on_server;
  for (const nlohmann::json& b : live_bundles(d)) on_device[b["id"]] = b;
  for (const nlohmann::json& b : live_bundles(kServer)) on_server[b["id"]] = b;
  // The device's folders that hold what a server folder holds, by the ids
  // of their bundles: a line may name a server entry by the device's folder
  // above it (one renamed there under a name the sync refuses). A bundle
  // whose server copy lost its annotation pairs them by the server
  // directory that last held it.
  std::map<std::string, std::set<std::string>> device_folders;
  std::map<std::string, std::string> places;  // id: the server directory of its copy without annotation
  for (const auto& [id, b] : on_device) {
    auto it = on_server.find(id);
    const std::string at = it != on_server.end() ? it->second["path"].get<std::string>() : server_place(id);
    if (at.empty()) continue;
    if (it == on_server.end()) places[id] = at;
    device_folders[Path(at).get_parent().to_string()].insert(Path(b["path"].get<std::string>()).get_parent().to_string());
  }
  // So do the device's folders of a server folder's id (its description's),
  // which the run pairs with it whatever it holds.
  std::map<std::string, std::vector<std::string>> folders_of_id;
  for (const nlohmann::json& f : entries_of(d, "folder", false)) {
    const std::string at = f["path"];
    const std::string id =
        annotation_id(devices_[d].library / raw_path(devices_[d].library.to_string(), at) / kDescriptionName);
    if (!id.empty()) folders_of_id[id].push_back(at);
  }
  const fs::path server_root = scenario_.server_tree.to_string();
  const auto named_on_server = [&](const std::string& path) {
    if (named(path)) return true;
    for (std::string at = Path(path).get_parent().to_string(); !at.empty(); at = Path(at).get_parent().to_string()) {
      auto it = device_folders.find(at);
      if (it != device_folders.end())
        for (const std::string& folder : it->second)
          if (!folder.empty() && named(folder + path.substr(at.size()))) return true;
      const std::string id = annotation_id(scenario_.server_tree / raw_path(server_root, at) / kDescriptionName);
      auto of_id = id.empty() ? folders_of_id.end() : folders_of_id.find(id);
      if (of_id != folders_of_id.end())
        for (const std::string& folder : of_id->second)
          if (named(folder + path.substr(at.size()))) return true;
      if (Path(at).get_parent().to_string() == at) break;
    }
    return false;
  };
  // A photo new here is named by the server folder its device folder holds
  // the photos of, under whatever name each side gives it.
  const auto named_by_server_folder = [&](const std::string& path) {
    for (std::string at = Path(path).get_parent().to_string(); !at.empty(); at = Path(at).get_parent().to_string()) {
      for (const auto& [server_folder, folders] : device_folders)
        if (!server_folder.empty() && folders.count(at) && named(server_folder + path.substr(at.size()))) return true;
      if (Path(at).get_parent().to_string() == at) break;
    }
    return false;
  };
  std::string left;
  for (const auto& [id, b] : on_server) {
    auto it = on_device.find(id);
    if (it == on_device.end()) {
      if (!named_on_server(b["path"])) left += "\n  the server's " + b.dump() + " is not on " + devices_[d].name;
    } else if ((it->second["title"] != b["title"] || it->second["files"] != b["files"]) &&
               !named_on_server(b["path"]) && !named(it->second["path"])) {
      left += "\n  the server's " + b.dump() + " is " + it->second.dump() + " on " + devices_[d].name;
    }
  }
  for (const auto& [id, b] : on_device) {
    // A conflict copy made in this run goes up with the next. A photo whose
    // server copy lost its annotation is named by its server directory, and
    // is on the server when that holds it under another annotation name.
    auto place = places.find(id);
    if (place != places.end() && (named(place->second) || holds_under_other_annotation(d, b, place->second))) continue;
    if (!on_server.count(id) && !is_copy_title(b["title"]) && !copies_for_.count(id) && !named(b["path"]) &&
        !named_by_server_folder(b["path"]))
      left += "\n  " + devices_[d].name + "'s " + b.dump() + " is not on the server";
  }
  if (!left.empty())
    fault("unsaid", devices_[d].name + "'s run (" + (outcome.result.empty() ? "no result" : outcome.result) +
                        ") left out without a word:" + left,
          devices_[d].name + left.substr(0, 80));
}

std::map<std::string, int64_t> SyncModel::saved_by_id(int d) const {
  std::map<std::string, int64_t> saved;
  std::set<std::string> twice;
  const fs::path library = devices_[d].library.to_string();
  for (const nlohmann::json& b : live_bundles(d)) {
    const std::string id = b["id"];
    const Path annotation((library / raw_path(library, b["path"]) / kAnnotationName).string());
    if (!saved.emplace(id, saved_at(annotation_of(annotation))).second) twice.insert(id);
  }
  for (const std::string& id : twice) saved.erase(id);
  return saved;
}

std::map<std::string, int64_t> SyncModel::saved_by_id(const std::map<std::string, ServerAnnotation>& annotations) {
  std::map<std::string, int64_t> saved;
  std::set<std::string> twice;
  for (const auto& [dir, a] : annotations)
    if (!saved.emplace(a.id, a.saved).second) twice.insert(a.id);
  for (const std::string& id : twice) saved.erase(id);
  return saved;
}

void SyncModel::check_copies(int d, const RunOutcome& outcome, const std::vector<nlohmann::json>& before,
                             const std::map<std::string, int64_t>& saved_before,
                             const std::map<std::string, ServerAnnotation>& server_before,
                             const std::vector<nlohmann::json>& live_server_before) {
  std::set<std::string> held;
  for (const nlohmann::json& b : before) held.insert(b["id"].get<std::string>());
  for (const auto& [dir, a] : server_before) held.insert(a.id);
  // "conflict-copy ACTION PATH: TITLE": the copy's title, and the path of
  // the photo it was made for (the library's on a push, the server's on a pull).
  std::multimap<std::string, std::string> told;
  for (const std::string& l : outcome.lines) {
    const size_t path = l.find(' ', std::strlen("conflict-copy ")) + 1, colon = l.find(": ");
    if (l.rfind("conflict-copy ", 0) == 0 && path != 0 && colon != std::string::npos && colon > path)
      told.emplace(as_listed(l.substr(colon + 2)), as_listed(l.substr(path, colon - path)));
  }
  // The id of the photo a told copy was made for: the one at that path, on
  // d or else on the server, beside the copy.
  const auto source_of = [&](const nlohmann::json& copy) -> std::string {
    const auto [first, last] = told.equal_range(as_listed(copy["title"]));
    const Path beside = Path(copy["path"].get<std::string>()).get_parent();
    for (auto it = first; it != last; ++it)
      for (const int t : {d, kServer})
        for (const nlohmann::json& b : live_bundles(t))
          if (b["path"] == it->second && (t == kServer || Path(it->second).get_parent() == beside)) return b["id"];
    return "";
  };
  const std::map<std::string, int64_t> server_saved = saved_by_id(server_before);
  // A side whose save and files of the source are those both held after
  // d's last agreeing run did not change it: the other side's version just wins.
  const auto files_of = [](const std::vector<nlohmann::json>& bundles, const std::string& id) {
    nlohmann::json files;
    int count = 0;
    for (const nlohmann::json& b : bundles)
      if (b["id"] == id && ++count == 1) files = b["files"];
    return count == 1 ? files : nlohmann::json();
  };
  const auto unchanged_side = [&](const std::string& source) -> const char* {
    const auto agreed = agreed_.find({d, source});
    if (source.empty() || agreed == agreed_.end()) return nullptr;
    const auto same = [&](const std::map<std::string, int64_t>& saved, const std::vector<nlohmann::json>& bundles) {
      const auto it = saved.find(source);
      return it != saved.end() && it->second == agreed->second.saved && files_of(bundles, source) == agreed->second.files;
    };
    // The other side holding an older save than that (another system put an
    // older annotation back) would roll the photo back: the copy keeps it.
    const auto older = [&](const std::map<std::string, int64_t>& saved) {
      const auto it = saved.find(source);
      return it != saved.end() && it->second < agreed->second.saved;
    };
    if (same(saved_before, before) && !older(server_saved)) return "this device";
    if (same(server_saved, live_server_before) && !older(saved_before)) return "the server";
    return nullptr;
  };
  // A file manager's copy of a conflict copy, which the run gives an id of
  // its own, keeps the copy's title: the user made it, holding its picture.
  const fs::path library = devices_[d].library.to_string();
  const auto given_own_id = [&](const nlohmann::json& b) {
    const fs::path dir = library / raw_path(library, b["path"]);
    return std::any_of(user_copies_.begin(), user_copies_.end(),
                       [&](const UserCopy& c) { return c.device == d && holds_identity(dir, c.picture); });
  };
  // A photo the run named as a copy it gave an id of its own is named by its
  // place before the run, which its folder may leave in the run: the same
  // title and picture as that place held, it is no copy the run made.
  std::set<std::pair<std::string, std::string>> given_by_run;  // title, picture
  for (const std::string& l : outcome.lines) {
    const size_t open = l.find(": '"), copy = l.find("' is a copy of '");
    if (l.rfind("sync-error ", 0) != 0 || open == std::string::npos || copy == std::string::npos || copy < open + 3 ||
        l.find("in this library; it now syncs as a photo of its own") == std::string::npos)
      continue;
    const std::string place = as_listed(l.substr(open + 3, copy - open - 3));
    for (const nlohmann::json& o : before)
      if (as_listed(o["path"].get<std::string>()) == place)
        given_by_run.emplace(o["title"].get<std::string>(), o["files"].value("image.jpg", ""));
  }
  std::string untold, needless;
  for (const nlohmann::json& b : live_bundles(d)) {
    const std::string id = b["id"];
    if (!is_copy_title(b["title"]) || held.count(id) || given_own_id(b)) continue;
    if (given_by_run.count({b["title"].get<std::string>(), b["files"].value("image.jpg", "")})) continue;
    if (!told.count(as_listed(b["title"]))) untold += "\n  " + b.dump();
    const std::string source = source_of(b);
    if (const char* side = unchanged_side(source))
      needless += "\n  " + b.dump() + ", though " + side + " had not changed " + source;
  }
  if (!untold.empty())
    fault("copy-untold", devices_[d].name + "'s run made a conflict copy without a word:" + untold,
          devices_[d].name + untold.substr(0, 80));
  if (!needless.empty())
    fault("copy-needless", devices_[d].name + "'s run made a conflict copy where only one side had changed:" + needless,
          devices_[d].name + needless.substr(0, 80));
}

void SyncModel::note_agreed(int d) {
  const std::map<std::string, int64_t> here = saved_by_id(d), there = saved_by_id(server_annotations());
  std::map<std::string, nlohmann::json> server_files;
  std::set<std::string> twice;
  for (const nlohmann::json& b : live_bundles(kServer))
    if (!server_files.emplace(b["id"].get<std::string>(), b["files"]).second) twice.insert(b["id"]);
  // An id gone from either side since loses its record with the sync too:
  // taken back from the deleted entries, it is new to the next run.
  for (auto it = agreed_.begin(); it != agreed_.end();)
    it = it->first.first == d && (!here.count(it->first.second) || !server_files.count(it->first.second))
             ? agreed_.erase(it)
             : std::next(it);
  for (const nlohmann::json& b : live_bundles(d)) {
    const std::string id = b["id"];
    const auto saved = here.find(id), saved_there = there.find(id);
    const auto files = server_files.find(id);
    if (saved == here.end() || saved_there == there.end() || files == server_files.end() || twice.count(id) ||
        saved->second < 0 || saved->second != saved_there->second || files->second != b["files"])
      continue;
    agreed_[{d, id}] = Agreed{saved->second, b["files"]};
  }
}

void SyncModel::check_failed_run(int d, const RunOutcome& outcome, const std::vector<nlohmann::json>& before) {
  // A run that failed as a whole names everything it left out by saying so,
  // as long as it took nothing on.
  const auto key = [](const nlohmann::json& b) { return b["id"].dump() + b["title"].dump() + b["files"].dump() + b["path"].dump(); };
  std::multiset<std::string> was, is;
  for (const nlohmann::json& b : before) was.insert(key(b));
  for (const nlohmann::json& b : live_bundles(d)) is.insert(key(b));
  std::string changed;
  for (const std::string& k : was)
    if (!is.count(k)) changed += "\n  gone: " + k;
  for (const std::string& k : is)
    if (!was.count(k)) changed += "\n  new: " + k;
  if (!changed.empty())
    fault("unsaid", devices_[d].name + "'s run failed ('" + outcome.result + "') and changed the library all the same:" +
                        changed,
          devices_[d].name + changed.substr(0, 80));
}

void SyncModel::check_folders_once() {
  // One folder, one id, as for photos: a second folder of an id is one a
  // restore or a pull made beside the first.
  for (int t = 0; t <= kServer; ++t) {
    const fs::path root = t == kServer ? scenario_.server_tree.to_string() : devices_[t].library.to_string();
    std::vector<std::string> folders;
    if (t == kServer) {
      for (const std::string& rel : server_dirs(false))
        if (rel.find("incomplete.upload-") == std::string::npos) folders.push_back(rel);
    } else {
      for (const nlohmann::json& f : entries_of(t, "folder", false)) folders.push_back(raw_path(root, f["path"]));
    }
    const std::string tree = t == kServer ? "the server" : devices_[t].name;
    std::map<std::string, std::string> seen;  // id: the first folder of it
    for (const std::string& rel : folders) {
      const std::string id = annotation_id(Path((root / rel / kDescriptionName).string()));
      if (id.empty()) continue;
      const auto [it, first] = seen.emplace(id, rel);
      if (!first)
        fault("final-folder-twice", tree + " holds the folder id " + id + " twice: at " + it->second + " and at " + rel,
              tree + id);
    }
  }
}

void SyncModel::end_compare() {
  check_folders_once();
  // Each id once in each tree, at one path and with one content everywhere.
  std::map<std::string, nlohmann::json> first;  // id: where the server or the first device holds it
  std::vector<std::map<std::string, nlohmann::json>> by_tree(kServer + 1);
  for (int t = kServer; t >= 0; --t) {
    const std::string tree = t == kServer ? "the server" : devices_[t].name;
    for (const nlohmann::json& b : live_bundles(t)) {
      const std::string id = b["id"];
      if (!by_tree[t].emplace(id, b).second)
        fault("final-twice", tree + " holds " + id + " twice: " + by_tree[t][id]["path"].dump() + " and " + b["path"].dump(),
              tree + id);
    }
  }
  const auto same = [](const nlohmann::json& x, const nlohmann::json& y) {
    return x["title"] == y["title"] && x["files"] == y["files"];
  };
  const std::map<std::string, nlohmann::json>& on_server = by_tree[kServer];
  for (int d = 0; d < 3; ++d) {
    const std::map<std::string, nlohmann::json>& on_device = by_tree[d];
    for (const auto& [id, b] : on_device) {
      auto it = on_server.find(id);
      if (it == on_server.end()) fault("final-differs", devices_[d].name + " holds " + b.dump() + ", the server not");
      else if (!same(b, it->second))
        fault("final-differs", devices_[d].name + " holds " + b.dump() + ", the server " + it->second.dump());
      else if (comparable(b["path"]) != comparable(it->second["path"]))
        fault("final-path", devices_[d].name + " holds " + id + " at " + b["path"].dump() + ", the server at " +
                                it->second["path"].dump(), devices_[d].name + id);
    }
    for (const auto& [id, b] : on_server)
      if (!on_device.count(id)) fault("final-differs", "the server holds " + b.dump() + ", " + devices_[d].name + " not");
  }
  // The same folders in every library.
  std::vector<std::set<std::string>> folders(3);
  for (int d = 0; d < 3; ++d)
    for (const nlohmann::json& e : entries_of(d, "folder", false)) folders[d].insert(comparable(e["path"]));
  for (int d = 1; d < 3; ++d)
    if (folders[d] != folders[0]) {
      std::string only;
      for (const std::string& f : folders[0])
        if (!folders[d].count(f)) only += " " + devices_[0].name + ":" + f;
      for (const std::string& f : folders[d])
        if (!folders[0].count(f)) only += " " + devices_[d].name + ":" + f;
      fault("final-folders", "the libraries differ in their folders:" + only, devices_[d].name);
    }
  check_no_unmade_folders();
  if (!server_problems_.empty()) fault("final-server", "the server's tree: " + server_problems_);
  for (int d = 0; d < 3; ++d) {
    // No directory the library does not list, but the user's own.
    const Path listing = scenario_.scratch / "listing.json";
    std::ofstream(listing.to_string()) << listings_[d].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto [out, status] = run_command(scenario_.checker_command() + " unlisted " +
                                           shell_quoted(devices_[d].library.to_string()) + " " +
                                           shell_quoted(listing.to_string()));
    const nlohmann::json left = nlohmann::json::parse(out, nullptr, false);
    std::string kept;
    for (const nlohmann::json& path : left.is_array() ? left : nlohmann::json::array({out})) {
      const std::string p = path.is_string() ? path.get<std::string>() : path.dump();
      const bool own = std::any_of(own_dirs_.begin(), own_dirs_.end(),
                                   [&](const auto& o) { return o.first == d && is_below(p, o.second); });
      if (!own) kept += " " + p;
    }
    if (status != 0 && !kept.empty()) fault("final-unlisted", devices_[d].name + " keeps directories it does not list:" + kept);
  }
}

void SyncModel::check_no_unmade_folders() {
  // Folder names are drawn unique, so a namesake's name ("X-2") comes from
  // the sync meeting two folders of one name; one with nothing in it and no
  // folder or directory of the user's X beside it is no folder anybody made
  // (a bundle X beside it does not count: a folder is no photo), unless it
  // is the library's free name for the server's folder X, or a user moved a
  // folder of its name: it stands where that user put it. Nor is it when a
  // user's move made a folder X that a library still holds: pushed while the
  // server held another X, it went up under the free name.
  static const std::regex namesake("(.*)-[1-9][0-9]*");
  const fs::path server = scenario_.server_tree.to_string();
  auto held_as_made = [&](const std::string& base) {
    if (!user_made_folders_.count(base)) return false;
    for (int d = 0; d < 3; ++d)
      for (const nlohmann::json& f : entries_of(d, "folder", false))
        if (f["path"] == base) return true;
    return false;
  };
  for (int d = 0; d < 3; ++d) {
    const fs::path library = devices_[d].library.to_string();
    std::set<std::string> holders, bundles;
    for (const nlohmann::json& e : listings_[d]) {
      if (e.value("deleted", false) || (e["kind"] != "bundle" && e["kind"] != "folder")) continue;
      const std::string path = e["path"];
      if (e["kind"] == "bundle") bundles.insert(path);
      for (Path above = Path(path).get_parent(); !above.empty(); above = above.get_parent())
        holders.insert(above.to_string());
    }
    for (const nlohmann::json& f : entries_of(d, "folder", false)) {
      const std::string path = f["path"];
      const Path listed(path);
      std::smatch m;
      const std::string name = listed.get_last_part();
      if (holders.count(path) || user_moved_folders_.count(name) || !std::regex_match(name, m, namesake)) continue;
      const Path base = listed.get_parent() / m[1].str();
      const fs::path base_dir = library / raw_path(library, path) / ".." / m[1].str();
      const fs::path on_server = server / raw_path(server, server_spelling(base.to_string()));
      std::error_code error;
      if (!bundles.count(base.to_string()) && fs::is_directory(base_dir, error)) continue;
      if (fs::is_directory(on_server, error) && !fs::exists(on_server / kAnnotationName, error)) continue;
      if (held_as_made(base.to_string())) continue;
      fault("final-unmade", devices_[d].name + " holds the empty folder " + path + ", which nobody made",
            devices_[d].name + path);
    }
  }
}

void SyncModel::fault(const std::string& kind, const std::string& text, const std::string& key) {
  if (!fault_keys_.insert(kind + "|" + key).second) return;
  faults_.push_back({kind, "step " + std::to_string(log_.size()) + ": " + text});
}

std::map<std::string, nlohmann::json> SyncModel::live_of_listing(const nlohmann::json& listing) {
  std::map<std::string, nlohmann::json> out;
  for (const nlohmann::json& e : listing)
    if (e["kind"] == "bundle" && !e.value("deleted", false) && !e.value("id", "").empty())
      out[e["id"]] = {{"title", e.value("title", "")}, {"files", e["files"]}, {"path", e["path"]}};
  return out;
}

}  // namespace SyncScenarios
