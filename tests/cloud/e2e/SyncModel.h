#pragma once
// A model run of the two-way sync: three devices (sync_device processes) and
// one server, and a sequence of steps drawn from a StepSource: a user on a device
// adds, edits, turns the photo, retitles, moves, deletes or restores; another system writes
// straight onto the server the shapes that other clients, backups and file
// managers leave there; a device syncs. After every step it checks what a
// user would miss: a photo gone from every device and the server that no
// user deleted, an entry among a device's deleted entries that no user
// deleted, a photo a user deleted back on that device at its place, in the
// version deleted, a run that left something out without naming it (a run that
// failed as a whole: that changed the library), one id twice in the library
// that ran or on the server, the last title or elements a user set gone
// from every device and the server, a file of a user's own in a library
// touched, a description written into a server directory that holds
// pictures and no annotation, another system's unfinished upload on the
// server deleted while the folder holding it stands. At the end the foreign
// shapes are taken away, every device syncs twice, and then every library
// and the server must hold each bundle once, at one path and byte for byte,
// the libraries the same folders and no empty namesake folder nobody made,
// the server's tree no leftovers, no library may keep a directory it does
// not list, and one more run of each device must plan nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/e2e/Scenario.h"
#include "cloud/e2e/StepSource.h"
#include "cloud/support/WebDAVFaultProxy.h"

namespace SyncScenarios {

class SyncModel {
 public:
  // What the model found: its kind ("lost", "lost-edit", "stale", "deleted-entry", "undeleted",
  // "unsaid", "twice", "own-file", "described", "unfinished-upload", "final-run",
  // "final-differs", "final-twice", "final-path", "final-folders", "final-unmade", "final-server",
  // "final-unlisted", "final-plans") and what.
  struct Fault {
    std::string kind;
    std::string text;
  };

  // scenario: the fixture that owns the server and runs the devices; source:
  // the choices, which it must outlive; steps: at most that many steps, fewer
  // when the source runs out.
  // The draws of each generation of the model: a sequence a seed drew once
  // is drawn again by the generation it was drawn with. 1: before the
  // fault proxy on WebDAV, unlistable folders as root, photo turns, and the
  // edits of paths that are not UTF-8. 2: before the runs at the end that
  // meet a photo holding what another system moved into it. 3: before the
  // listings sorted (a sequence drawn then is drawn again only on the file
  // system it was found on, tmpfs for most).
  static constexpr int kGeneration = 4;
  SyncModel(Scenario& scenario, Backend backend, StepSource& source, int steps, int generation = kGeneration);
  // Runs the steps and the end; the faults, the first of each kind and
  // device (none: the sequence found nothing).
  std::vector<Fault> run();
  // The names of a bundle's annotation and a folder's description.
  static constexpr const char* kAnnotationName = "annotation.vnm";
  static constexpr const char* kDescriptionName = "project.ifd";
  // The title of an older copy of an annotation another system leaves: never a user's.
  static constexpr const char* kStaleTitle = "Stale";
  // How deep the sync follows folders: the oracle reads annotations as deep.
  static constexpr int kSyncedDepth = 256;
  // The steps so far, one line each, for the report of a fault.
  const std::vector<std::string>& steps() const { return log_; }

 private:
  static constexpr int kServer = 3;  // the server's place among the live sets
  struct Undo {
    std::string what;
    std::function<void()> action;
  };
  // A server annotation under its own name: its id, title and the time of its last save.
  struct ServerAnnotation {
    std::string id, title;
    int64_t saved = -1;
  };

  // Steps.
  void start();
  void step();
  void user_step(int d);
  void foreign_step();
  void sync_step(int d, const std::vector<std::string>& env = {}, const std::string& vanish = "");
  // One foreign shape each; false when the server holds nothing to apply it to.
  bool foreign_plain_folder();
  bool foreign_second_annotation();
  bool foreign_damaged_file();
  bool foreign_unlistable_folder();
  // The folder's listing answered 403, 404, 410 or cut short by the proxy.
  bool foreign_refused_listing(const std::string& folder);
  // A run of d, through the proxy on WebDAV.
  RunOutcome run_of(int d, const std::vector<std::string>& env = {});
  bool foreign_reserved_name();
  bool foreign_mark();
  bool foreign_nesting();
  bool foreign_bad_name();
  bool foreign_moved_and_damaged();
  // After another system moved the entry to `to`: below a folder of a name
  // the sync keeps, which it never lists, the photos moved are gone from the
  // server for each device that ran since that folder was made; so they are
  // below a folder that cannot be listed since before a device's last run,
  // for a device that never synced that folder.
  void note_moved_out_of_sight(const std::string& to);
  // After another system's rename: a folder that cannot be listed, found by
  // its identity at another path now, is one every device meets anew there,
  // and one none synced at that path.
  void note_dark_moved();
  // The listed server paths no run reads: the folders that cannot be
  // listed, where they are now, the folders of names the sync keeps, and the
  // directories inside a bundle's that hold a photo or a folder description.
  std::vector<std::string> unread_dirs() const;
  // Damages or empties a file on the server, and puts it back at the end.
  bool damage(const Path& file, const std::string& where);
  // Removes a file on the server, and puts it back at the end; false when it is not there.
  bool take_away(const Path& file, const std::string& where);
  // The bytes of an older annotation of the bundle, retitled, its elements gone.
  std::string stale_copy(const Path& annotation);
  // The save times of the devices' live copies of the photo id, and of the
  // versions of it their users deleted.
  std::set<int64_t> save_times_held(const std::string& id) const;
  bool foreign_annotation_away();
  bool foreign_loose_picture();
  bool foreign_description_gone();
  void user_rename_folder(int d, const std::string& path, const std::string& n);
  // Holds the sync to the value of field ("title", "elements") the user of d
  // set on the bundle that was at path, once d's listing shows it (for
  // "elements", a value that holds it: the photo's rotation goes with them).
  // On a copy that carried its source's value, that value goes.
  void hold_to(int d, const std::vector<nlohmann::json>& bundles, const std::string& path, const std::string& field,
               const std::string& value);
  void user_move(int d, const std::vector<nlohmann::json>& bundles, const std::vector<nlohmann::json>& folders,
                 const std::string& n);
  // A user's own directory with files in a library, not the library's.
  void user_own_files(int d);
  // A file manager's copy of a bundle in the library: one id twice.
  void user_copy_bundle(int d);
  void end();
  void end_compare();
  // No two live folders of one tree share the id of their descriptions.
  void check_folders_once();
  // At the end: no library holds an empty namesake folder that no user or
  // other system made.
  void check_no_unmade_folders();
  // The failures of a final run of device d that name a folder too deep at
  // a place the run then left, with nothing in its library too deep since.
  int too_deep_left(int d, const RunOutcome& outcome) const;
  // Removes what is left of the foreign shapes wherever the runs moved it.
  void sweep_foreign_shapes();
  // The server directories inside a bundle's that hold a photo or a folder
  // description (moved in while its annotation was away).
  std::vector<std::filesystem::path> nested_in_bundles() const;
  // Whether a folder description lies anywhere below dir.
  static bool holds_description_below(const std::filesystem::path& dir);

  // The oracle.
  void refresh_device(int d);
  void refresh_server();
  void check_nothing_lost();
  void check_deleted_entries(int d);
  // That no photo d's user deleted came back on d at the place it was
  // deleted (under a free name of it too) in the version deleted: an edit
  // elsewhere brings it back in a later version, a move elsewhere (the
  // other system's too) at its new place, and so may a user elsewhere who
  // restored it from their deleted entries and synced after d last did.
  void check_deletions_stand(int d);
  // That the run named what it left out; before: d's live bundles before it.
  void check_run_said(int d, const RunOutcome& outcome, const std::vector<nlohmann::json>& before);
  // The saved time of the annotation of each id d holds live once.
  std::map<std::string, int64_t> saved_by_id(int d) const;
  // The same of the server's annotations (as server_annotations gave them).
  static std::map<std::string, int64_t> saved_by_id(const std::map<std::string, ServerAnnotation>& annotations);
  // That each conflict copy d's run made (a live bundle of a copy's title
  // whose id neither d nor the server held before: before, server_before) was
  // told as it was made, and that both sides had changed its source since
  // d's last run that left them agreeing on it (saved_before: saved_by_id(d)
  // before the run; live_server_before: the server's live bundles then).
  void check_copies(int d, const RunOutcome& outcome, const std::vector<nlohmann::json>& before,
                    const std::map<std::string, int64_t>& saved_before,
                    const std::map<std::string, ServerAnnotation>& server_before,
                    const std::vector<nlohmann::json>& live_server_before);
  // After d's run: the ids on which d and the server now agree, and the save.
  void note_agreed(int d);
  // That a run that failed as a whole left the library as it was.
  void check_failed_run(int d, const RunOutcome& outcome, const std::vector<nlohmann::json>& before);
  // That d's library (when device) and the server hold each id once after d's run.
  void check_once(int d, bool device);
  // Before the checks of d's run: the ids d saw gone that it pushed again
  // beside a server copy where no run reads it.
  void note_pushed_beside_unread(int d);
  // After them, unless the run failed as a whole: what d's run saw gone.
  void note_seen_gone(int d);
  // Whether another device rightly took the older copy title of id and the
  // server holds it as the photo's annotation: a device that held a newer
  // version follows that device's push of it (a move, an edit), as it
  // follows any change on the server.
  bool pushed_by_one_that_rightly_took(int d, const std::string& id, const std::string& title) const;
  // Before d's run: the server copies of the photos its user restored and
  // no run of it tied yet, by directory identity, with their paths; whether
  // the run can read each (not where no run reads, not its own push).
  struct RestoredCopy {
    std::string id, identity, path;
    bool readable = false;
  };
  std::vector<RestoredCopy> restored_copies(int d) const;
  // After d's run: the restored photos the run tied to a copy it could read
  // and did not name, and the copies it pushed of the others.
  void note_restored_tied(int d, const RunOutcome& outcome, const std::vector<RestoredCopy>& before);
  // The ids of the photos of live (a device's live bundles) that the server
  // holds nothing of: no live bundle of the id, no file with the bytes of
  // the photo's picture anywhere.
  std::set<std::string> traceless_on_server(const std::vector<nlohmann::json>& live) const;
  void check_edits_kept();
  void check_own_files();
  // That d's run left every unfinished upload of another system on the
  // server, unless the folder holding it went too.
  void check_foreign_uploads(int d);
  // Every annotation the server holds under its own name, by its directory.
  std::map<std::string, ServerAnnotation> server_annotations() const;
  // That d's run put no older copy of an annotation over a newer version the
  // server held (before: server_annotations() before the run).
  void check_no_older_pushed(int d, const std::map<std::string, ServerAnnotation>& before);
  // The server's directories but the data root that hold a picture or a
  // *.vnm at their top and neither an annotation nor a description.
  std::set<std::string> undescribed_picture_dirs() const;
  // That d's run wrote no description into any of dirs (as
  // undescribed_picture_dirs gave them before it): each is a bundle whose
  // annotation went, or a folder with loose pictures, never one to describe.
  void check_nothing_described(int d, const std::set<std::string>& dirs);
  // The user's last title or elements of id are on a live bundle of id or of a copy of it.
  bool kept_somewhere(const std::string& id, const std::string& field, const std::string& value) const;
  // The same on tree t (3: the server), the bundles of the id except aside.
  bool kept_in(int t, const std::string& id, const std::string& field, const std::string& value,
               const std::string& except) const;
  // Whether the field of bundle b holds value: as a copy (copy) holds its source's.
  static bool carries(const nlohmann::json& b, bool copy, const std::string& field, const std::string& value);
  // The server directory that last held id live, as listed, while it stands
  // and holds no live bundle: the photo's server copy whose annotation went
  // or cannot be read; empty when there is none.
  std::string server_place(const std::string& id) const;
  // Whether the server directory dir holds the bundle b of d's listing whole,
  // its annotation stored under the one other *.vnm name there.
  bool holds_under_other_annotation(int d, const nlohmann::json& b, const std::string& dir) const;
  // The id a copy was made of, through copies of copies; id itself when it is no copy.
  std::string source_root(const std::string& id) const;
  // id, then each id it was copied from in turn; the last is empty when a
  // source cannot be told.
  std::vector<std::string> source_chain(const std::string& id) const;
  // Records the source of each new id of tree t (3: the server) that a copy
  // took; t's and the server's live bundles are still those before.
  void note_copies(int t, const std::vector<nlohmann::json>& bundles);
  // Records the source of each new id of d's bundles that a user's file
  // manager copy took: the bundle holds the picture of either side of the copy.
  void note_user_copies(int d, const std::vector<nlohmann::json>& bundles);
  // Whether a user deleted id, or another system took it away.
  bool exempt(const std::string& id) const;
  void fault(const std::string& kind, const std::string& text, const std::string& key = "");

  // Helpers.
  static std::string read_bytes(const Path& file);
  static bool is_below(const std::string& path, const std::string& top);
  // Whether path lies at or below one of dirs.
  static bool below_any(const std::string& path, const std::vector<std::string>& dirs);
  // A stored annotation's document; null when it cannot be read.
  static nlohmann::json annotation_of(const Path& file);
  // The time of a stored annotation's last save; -1 when it cannot be read.
  static int64_t saved_at(const nlohmann::json& annotation);
  // The id in a stored annotation; empty when it cannot be read.
  static std::string annotation_id(const Path& file);
  // With VINDRAL_SYNC_MODEL_TRACE set: the run's lines but the calls.
  void trace(const Device& device, const RunOutcome& outcome) const;
  // Runs an edit command of d; "done", or what it printed. Paths from a
  // listing name their bytes that are not UTF-8 as U+FFFD: d's own are used.
  std::string edit(int d, const std::vector<std::string>& rest);
  // The path below root that a listing shows as listed; listed when none does.
  static std::string raw_path(const std::filesystem::path& root, const std::string& listed);
  // Logs a step, and with VINDRAL_SYNC_MODEL_TRACE set prints it.
  void note(const std::string& line);
  // The live bundles of a listing or a server snapshot: {id: {"title", "files", "path"}}.
  static std::map<std::string, nlohmann::json> live_of_listing(const nlohmann::json& listing);
  // Every live bundle of device d (3: the server), twice when it is there
  // twice: {"id", "title", "files", "path", "elements"}.
  const std::vector<nlohmann::json>& live_bundles(int d) const { return live_[d]; }
  void refresh_live(int d);
  // The texts of the elements of each annotation below root, by the path
  // a listing shows for its bundle.
  static std::map<std::string, std::string> elements_below(const std::filesystem::path& root);
  // Calls take with the directory (relative to root) and document of each annotation file below root.
  static void each_annotation_below(const std::filesystem::path& root,
                                    const std::function<void(const std::filesystem::path&, const nlohmann::json&)>& take);
  // Whether path is at or below a folder among d's deleted entries.
  bool below_deleted_folder(int d, const std::string& path) const;
  // The device's directory with that identity and name (any name when
  // empty); empty when there is none.
  std::filesystem::path find_library_dir(int d, const std::string& identity, const std::string& name) const;
  std::vector<nlohmann::json> entries_of(int d, const std::string& kind, bool deleted) const;
  // The ids of the live photos at or below path in the device's last
  // listing; an entry already deleted there is the user's no more.
  std::vector<std::string> ids_below(int d, const std::string& path) const;
  std::vector<std::string> server_dirs(bool bundles) const;
  std::string pick(const std::vector<std::string>& from);
  template <typename T>
  const T& pick_of(const std::vector<T>& from) {
    return from[source_.index(from.size())];
  }
  int chance(int percent) { return source_.number(1, 100) <= percent; }
  // Another system's change on the server: owned as the server's tree is,
  // and the cache and time files gone, as another client's run leaves them.
  void after_foreign_write(const Path& made);
  void remove_server_cache();
  // A bundle made in a scratch library, copied to the server at rel.
  void copy_foreign_bundle(const std::string& rel);
  // The ids of the server bundles at or below dir, those whose annotation
  // another system damaged or took away too.
  std::vector<std::string> server_bundle_ids_below(const Path& dir) const;
  // Whether the server still holds a bundle of id whose annotation another
  // system damaged or took away, not yet put back.
  bool held_unreadable_on_server(const std::string& id) const;
  // Keeps the id of annotation, about to be damaged or taken away, for its folder.
  void note_unreadable_id(const Path& annotation);
  // Removes the server entry at path and all below it for good: the photos
  // in it are the other system's doing.
  void remove_server_tree(const Path& path);
  // Whether a put-back finds no place for a file of a directory because the
  // model itself removed the directory, or the file that told it (sibling):
  // then the photo stays the other system's doing.
  bool lost_its_place(const std::string& folder, const std::string& sibling) const;
  // Whether dir is the place a file name taken away from the folder of that
  // identity goes back to: the folder, without the file, holding the
  // sibling that told it or, where none stood, no annotation or description.
  static bool put_back_place(const std::filesystem::path& dir, const std::string& folder, const std::string& name,
                             const std::string& sibling);
  // The identity of the file at path, its inode number and birth time (a
  // rename keeps both); empty when it is not there.
  static std::string identity_of(const std::filesystem::path& path);
  // The identity of the folder that holds the entry at library path path on device d.
  std::string folder_identity(int d, const std::string& path) const;
  // The identity of a file in dir other than name, empty when there is none.
  static std::string sibling_identity(const std::filesystem::path& dir, const std::string& name);
  // Whether dir holds the file of that identity.
  static bool holds_identity(const std::filesystem::path& dir, const std::string& identity);
  // Records the server directory dir (relative) as one whose file was damaged.
  void note_damaged(const std::string& dir);
  // The server directories whose file was damaged, relative, where they are now.
  std::vector<std::string> damaged_dirs() const;
  // The first server directory, the data directory too, that match takes;
  // empty when none does.
  std::filesystem::path find_server_dir(const std::function<bool(const std::filesystem::path&)>& match) const;
  // Removes the server file of that name and identity wherever a rename took
  // it since (its own or a folder's above it); returns the directory it was
  // in, empty when it is nowhere (the clean-up's sweep then finds it by name).
  std::filesystem::path remove_server_file(const std::string& name, const std::string& identity);
  // Waits until the clock's second has passed that of the device's last run
  // and that of every other device's last edit: the sync tells versions by
  // their whole-second times, so two devices' edits of one photo in one
  // second are beyond what it can tell apart.
  void wait_past_last_run(int d) const;
  // After an edit on d: the second it counts as made in, for that wait (the
  // latest of the clock's and of every save time d's annotations hold).
  void note_edit_second(int d);

  Scenario& scenario_;
  Backend backend_;
  int generation_;
  int steps_;
  StepSource& source_;
  std::vector<Device> devices_;
  Device foreign_;
  std::vector<nlohmann::json> listings_;
  std::vector<std::vector<nlohmann::json>> live_;  // per device, the server last
  std::vector<int64_t> last_run_second_, last_edit_second_;
  nlohmann::json server_;
  std::string server_problems_;  // what the last snapshot of the server found wrong
  std::map<std::string, std::string> known_;  // every id seen: where it was first seen
  // Ids a user deleted and did not restore, with the devices whose users
  // did; ever deleted; taken away by another system.
  std::map<std::string, std::set<int>> user_deleted_;
  std::set<std::string> ever_deleted_, foreign_removed_;
  // Ids of the photos another system removed with a server folder, for
  // good: a put-back of one of their files since lets go only of its own
  // reason in foreign_removed_.
  std::set<std::string> removed_with_trees_;
  // (device, id) of each photo a user deleted there and did not restore:
  // the saved time of the version deleted, its library path, the run
  // count of the device's last run before and the identity of its folder
  // there (which a rename or move of the folder keeps).
  struct DeletedVersion {
    int64_t saved = 0;
    std::string path;
    int seen_runs = 0;
    std::string folder;
  };
  std::map<std::pair<int, std::string>, DeletedVersion> deleted_version_;
  // Per device, the ids its user restored since its last run; per id, by
  // device, the run count of the first run after the last such restore.
  std::vector<std::set<std::string>> restored_since_run_;
  std::map<std::string, std::map<int, int>> restored_synced_at_;
  // Per device, the ids its user restored that no run of it has met on the
  // server since where it could read them: new to the sync, such a photo is
  // pushed anew beside a copy another system moved where no run reads it.
  // By id, the identities of the server directories its own runs pushed since.
  std::vector<std::map<std::string, std::set<std::string>>> restored_untied_;
  // The identities of the server folders at the places of folders a user deleted.
  std::set<std::string> user_deleted_folders_;
  // The names of the folders a user moved.
  std::set<std::string> user_moved_folders_;
  // The paths of the folders a user's move made as its target, or an add
  // while the server held another folder of that name.
  std::set<std::string> user_made_folders_;
  // The id of each annotation another system damaged or took away, by the
  // identity of its bundle's folder: a removal of a folder above takes the
  // photo along, though no annotation below tells its id then.
  std::map<std::string, std::string> unreadable_ids_;
  // The identities of the server files and folders the other system removed.
  std::set<std::string> removed_by_model_;
  // The server folders of names the sync keeps, each with the count of runs
  // when it was made; per device the count at its last run, and the ids
  // moved below such a folder that stood then.
  std::map<std::string, int> out_of_sight_;
  // The server folders another system made unlistable, by identity: each
  // with its path, the count of runs when it went dark there and the devices
  // whose library held no folder there: for those, one never synced, it may
  // be a volume's lost+found.
  struct DarkFolder {
    std::string path;
    int made = 0;
    std::set<size_t> never_synced;
  };
  std::map<std::string, DarkFolder> dark_;
  // Per device, the ids its last run left neither in its library nor
  // anywhere on the server; and the ids a device pushed again from there
  // while another copy lay where no run reads it (below a folder that cannot
  // be listed, inside a bundle): the device saw the photo gone, or took the
  // server's copy for gone (moved_out_of_sight_), or its user restored it
  // untied (restored_untied_), and what it cannot read
  // proves nothing, so the server holds both until that copy reads.
  std::vector<std::set<std::string>> seen_gone_;
  // Per device, the ids its run moved into its deleted entries while the
  // server held nothing of the photo (the other system had removed both its
  // annotation and its picture): that deletion is the other system's doing.
  std::vector<std::set<std::string>> deleted_without_trace_;
  std::set<std::string> pushed_beside_unread_;
  int runs_ = 0;
  std::vector<int> last_run_at_;
  std::vector<std::set<std::string>> moved_out_of_sight_;
  // Per device, the file manager's copies its user made since its last run
  // (id: the copy's library path); and the ids whose source the user then
  // deleted outright, the copy left (no trace of the source): the device can
  // only take the copy for a new photo.
  std::vector<std::map<std::string, std::string>> copied_since_run_;
  std::vector<std::set<std::string>> copy_outlived_source_;
  // Per device, every id it held, and the paths it held each at with a title
  // of its own; the newest save of each id's annotation it held; and each
  // older copy's title it holds for an id, with whether it rightly took it:
  // one no older than any version it held (a newer one elsewhere comes by
  // its own sync), or for an id its user deleted that the server has moved
  // away from every such path since (the sync ties a photo deleted here to
  // the server by its path alone).
  std::vector<std::set<std::string>> held_;
  std::map<std::pair<int, std::string>, std::set<std::string>> held_at_;
  std::map<std::pair<int, std::string>, int64_t> newest_held_;
  std::map<std::pair<int, std::string>, std::map<std::string, bool>> stale_taken_;
  std::set<std::string> copies_for_;  // ids whose server annotation was away while copies of it stood
  // Per device and id, the save of its annotation and its files that the
  // device and the server held alike after the device's last run that left
  // them so.
  struct Agreed {
    int64_t saved = -1;
    nlohmann::json files;
  };
  std::map<std::pair<int, std::string>, Agreed> agreed_;
  // Per id, the identity of the server directory that last held it live.
  std::map<std::string, std::string> server_places_;
  std::vector<Undo> undo_;
  std::set<std::string> damaged_;  // identities of the server directories whose file was damaged
  // The identities of the damaged files: a rename above keeps them, not their paths.
  std::set<std::string> damaged_files_;
  // Server folders the devices may not list though they run as root:
  // "device:inode" each, for VINDRAL_SYNC_UNLISTABLE.
  std::set<std::string> unlistable_;
  // On WebDAV every run goes through a fault proxy, so that a folder's
  // listing can answer as a misrouting proxy or a failing server does.
  std::unique_ptr<WebDAVFaultProxy> proxy_;
  bool cut_replies_ = false;  // the proxy cuts a listing's reply short
  Path through_;  // the task through the proxy; empty on the file system
  // Per id, the last title and elements a user set; a copy's id: the id it copies.
  std::map<std::string, std::string> want_title_, want_elements_, source_of_;
  // Per field and id of such a value, the device and picture identity of
  // the bundle a user set it on.
  std::map<std::pair<std::string, std::string>, std::pair<int, std::string>> want_bundle_;
  // The files of users' own in their libraries: device, path, bytes.
  struct OwnFile {
    int device;
    std::string path, bytes;
  };
  std::vector<OwnFile> own_files_;
  // The file manager's copies users made: device, the id copied, the
  // identity of the picture of one side.
  struct UserCopy {
    int device;
    std::string source, picture;
  };
  std::vector<UserCopy> user_copies_;
  std::set<std::pair<int, std::string>> own_dirs_;  // device, path of a directory of the user's own
  // Another system's unfinished uploads on the server: where made, and the
  // identities of the folder and of the folder holding it.
  struct ForeignUpload {
    std::string path, identity, parent;
  };
  std::vector<ForeignUpload> foreign_uploads_;
  std::vector<Fault> faults_;
  std::set<std::string> fault_keys_;
  std::vector<std::string> log_;
  int counter_ = 0;
};

}  // namespace SyncScenarios
