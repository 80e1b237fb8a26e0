/*
 * Checks ProjectFolder on real directories: loading and its states, sharing through the cache,
 * writing, renaming, deleting, listing, numbering, and what a killed writer leaves behind. A test
 * lays out files with helpers such as make_folder and write_description and then works either with
 * a folder object of its own, which it loads directly, or with ProjectFolder::open, which shares
 * one object per path through DataCache. The state of the description links the tests: it tells
 * whether the fields in memory match the file, wait to be written, or must not be written because
 * the file could not be parsed. Errors come as chains, with the reason one level below the outer
 * error.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "library/support/FolderTree.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/locks/DataLocker.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"

using nlohmann::json;

namespace {

// The least a template needs to be set, written and saved. It has no tables, so its JSON is just
// its class and id.
class FolderTemplate2 : public EntityTemplate {
 public:
  std::string get_class() const override { return "folder-test-template"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<FolderTemplate2>(*this); }
  json to_json() const override { return json{{"class", get_class()}, {"id", get_id()}}; }
};

class ProjectFolderTest : public ::testing::Test {
 protected:
  // The cache belongs to the process. It is emptied on both sides of a test, so that no folder
  // object outlives the directory it stands for.
  void SetUp() override { DataCache::get_instance().remove_subtree(Path()); }
  void TearDown() override { DataCache::get_instance().remove_subtree(Path()); }
  FsScratchDir dir;
  CrashLogRecorder recorder;
};

// Tells whether an error has a given type. A null pointer gives false, so an expected cause that
// is absent fails the check and does not crash.
template <typename E>
bool is(const VNError* e) {
  return dynamic_cast<const E*>(e) != nullptr;
}

// Goes through read_stored_text because descriptions are stored compressed and the raw bytes are
// not JSON.
json stored_json(const Path& path) { return json::parse(read_stored_text(path)); }

TEST_F(ProjectFolderTest, LoadingAndItsStates) {
  // One way to fill a directory, and the state, file name and title that loading it must give.
  struct Case {
    const char* label;
    std::function<void(const Path&)> make;  // fills the directory
    bool write_missing;
    bool fails;
    ProjectFolder::IFDState state;
    // Null means that no description object may exist at all, as opposed to one with default
    // values.
    const char* ifd_name;  // the description file in use
    const char* title;     // "" : no check
  };
  // A file that decodes but is not valid JSON gives ParseFailed and keeps its own name as the one
  // in use. A file that cannot even be decoded gives NotRead with the default name project.ifd.
  // Either way a description object exists, and the title falls back to the name of the directory.
  const Case cases[] = {
      {"no description, none written", [](const Path&) {}, false, false, ProjectFolder::IFDState::NotRead,
       "project.ifd", "dir"},
      {"no description, written", [](const Path&) {}, true, false, ProjectFolder::IFDState::InSync, "project.ifd",
       "dir"},
      {"upper-case name", [](const Path& d) { write_description(d / "A.IFD", R"({"folder-name":"T"})"); }, false,
       false, ProjectFolder::IFDState::InSync, "A.IFD", "T"},
      {"plain form", [](const Path& d) { write_description(d / "x.ifd", R"({"folder-name":"P"})", 0); }, false,
       false, ProjectFolder::IFDState::InSync, "x.ifd", "P"},
      {"only the backup of an older run",
       [](const Path& d) { write_description(d / "project.ifd-bkp", R"({"folder-name":"B"})"); }, false, false,
       ProjectFolder::IFDState::InSync, "project.ifd", "B"},
      {"damaged file with a good backup",
       [](const Path& d) {
         // The main file cannot be read as JSON, yet loading succeeds because the backup beside it
         // is used in its place.
         fs_write_text(d / "project.ifd", " {broken");
         write_description(d / "project.ifd-bkp", R"({"folder-name":"G"})");
       },
       false, false, ProjectFolder::IFDState::InSync, "project.ifd", "G"},
      {"two descriptions",
       [](const Path& d) {
         // With two candidates neither is chosen: loading fails and leaves no description object.
         write_description(d / "a.ifd", "{}");
         write_description(d / "b.ifd", "{}");
       },
       false, true, ProjectFolder::IFDState::NotRead, nullptr, ""},
      {"not parsable", [](const Path& d) { fs_write_text(d / "p.ifd", " {\"folder-name\":"); }, false, true,
       ProjectFolder::IFDState::ParseFailed, "p.ifd", "dir"},
      {"not decodable", [](const Path& d) { fs_write_text(d / "p.ifd", "\x01\x05garbage"); }, false, true,
       ProjectFolder::IFDState::NotRead, "project.ifd", "dir"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The numbered directory keeps the cases apart, while the folder inside is always called
    // "dir", so that the table can name the title a folder without a description falls back to.
    const Path root = dir / std::to_string(round++);
    fs_mkdir(root);
    const Path d = root / "dir";
    fs_mkdir(d);
    c.make(d);
    ProjectFolder folder;
    VNResult<void> loaded = folder.load(d, c.write_missing);
    EXPECT_EQ(loaded.get_error() != nullptr, c.fails);
    if (loaded.get_error()) {
      EXPECT_TRUE(is<VNError_ProjectFolder_CannotLoadFolder>(loaded.get_error().get()));
    }
    EXPECT_EQ(folder.get_ifd_state(), c.state);
    if (c.ifd_name) {
      ASSERT_TRUE(folder.get_ifd());
      EXPECT_EQ(folder.get_ifd_path(), d / c.ifd_name);
    } else {
      EXPECT_FALSE(folder.get_ifd());
    }
    if (*c.title) {
      EXPECT_EQ(folder.get_title(), c.title);
    }
    // Nothing is written unless asked for.
    EXPECT_EQ(fs_exists(d / "project.ifd"), c.write_missing || std::string(c.label).find("damaged") != std::string::npos);
  }
}

TEST_F(ProjectFolderTest, LoadErrorsNameTheirCauses) {
  ProjectFolder missing;
  VNResult<void> r = missing.load(dir / "nowhere", false);
  ASSERT_TRUE(r.get_error());
  // Level 1 is the cause directly below the general error that loading failed.
  EXPECT_TRUE(is<VNError_Files_DirectoryDoesNotExist>(fs_chain_at(r.get_error(), 1)));
  // Empty means there was no directory to load from. A directory without a description would be
  // NotRead.
  EXPECT_EQ(missing.get_ifd_state(), ProjectFolder::IFDState::Empty);
  EXPECT_FALSE(missing.get_ifd());

  const Path two = dir / "two";
  fs_mkdir(two);
  write_description(two / "a.ifd", "{}");
  // The extension is compared without regard to case, so this counts as a second description.
  write_description(two / "B.Ifd", "{}");
  VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(two, false);
  ASSERT_TRUE(opened.get_error());
  EXPECT_TRUE(is<VNError_ProjectFolder_MultipleIFDFiles>(fs_chain_at(opened.get_error(), 1)));
  // A folder that fails to load is not cached, so a later open tries again.
  EXPECT_FALSE(DataCache::get_instance().lookup(two));

  const Path bad = dir / "bad";
  fs_mkdir(bad);
  // Valid JSON, but an array at the top level, which is not a description.
  write_description(bad / "project.ifd", "[1]");
  opened = ProjectFolder::open(bad, false);
  ASSERT_TRUE(opened.get_error());
  EXPECT_TRUE(is<VNError_ProjectFolder_IFDParseError>(fs_chain_at(opened.get_error(), 1)));
  EXPECT_FALSE(DataCache::get_instance().lookup(bad));
}

TEST_F(ProjectFolderTest, WriteMissingFailureNamesTheDirectory) {
  const Path d = dir / "ro";
  // Takes the write permission away. The superuser would not be stopped by that, so the load has
  // to run without privileges.
  fs_mkdir(d, 0555);
  // The callback answers with a number that names the failed step: 1 if loading succeeded, 2 for a
  // wrong outer error or argument, 3 for a wrong cause.
  const int result = fs_run_unprivileged([&] {
    ProjectFolder folder;
    VNResult<void> r = folder.load(d, true);
    if (!r.get_error()) return 1;
    auto* e = dynamic_cast<const VNError_ProjectFolder_CannotLoadFolder*>(r.get_error().get());
    // The error names the folder by the last part of its path only.
    if (!e || e->get_argument() != "ro") return 2;
    if (!is<VNError_ProjectFolder_CannotWriteIFD>(fs_chain_at(r.get_error(), 1))) return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(ProjectFolderTest, OpenSharesOneObjectThroughTheCache) {
  make_folder(dir / "f", "F");
  auto a = ProjectFolder::open(dir / "f", false);
  auto b = ProjectFolder::open(dir / "f", false);
  ASSERT_TRUE(a.ok() && b.ok());
  // Compares the pointers: both calls have to return one object, so that a change made through one
  // is seen through the other.
  EXPECT_EQ(a.value(), b.value());
  // Without description, not written: cached with state NotRead.
  fs_mkdir(dir / "plain");
  auto c = ProjectFolder::open(dir / "plain", false);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.value()->get_ifd_state(), ProjectFolder::IFDState::NotRead);
  EXPECT_EQ(DataCache::get_instance().lookup(dir / "plain"), c.value());
  EXPECT_FALSE(fs_exists(dir / "plain" / "project.ifd"));

  // The parent here is the scratch directory, which has no description of its own; that is no
  // obstacle to opening it.
  auto parent = a.value()->get_parent_folder();
  ASSERT_TRUE(parent.ok());
  EXPECT_EQ(parent.value()->get_path(), dir.path());
}

// The sync's walk sees the folder the disk holds now: a file manager may
// have put a copy of another folder at a cached folder's place.
TEST_F(ProjectFolderTest, TheCurrentOpenLoadsAgainWhatAnotherProgramChanged) {
  // The title goes into the JSON text as it is, so it may not contain quotes or backslashes.
  const auto describe = [](const Path& folder, const std::string& title) {
    write_description(folder / "project.ifd", R"({"folder-name":")" + title + R"("})", 0);
  };
  // Each row changes something between the first open and open_current, and says which title must
  // result and whether the description object had to be replaced.
  const struct {
    std::string name;
    std::function<void(const Path& folder, ProjectFolder& cached)> then;
    std::string title;  // after open_current; "": it fails
    bool read_again;
  } rows[] = {
      {"unchanged", [](const Path&, ProjectFolder&) {}, "First", false},
      {"written in place", [&](const Path& folder, ProjectFolder&) { describe(folder, "Second!"); }, "Second!", true},
      {"the folder replaced by another",
       [&](const Path& folder, ProjectFolder&) {
         // The old directory is moved aside and stays on disk, so the new one is certain to be a
         // different file system object. "Other" has as many letters as "First", so the size of
         // the file does not give the change away.
         const std::string moved = folder.to_string() + "-moved";
         ASSERT_EQ(::rename(folder.to_string().c_str(), moved.c_str()), 0);
         fs_mkdir(folder);
         describe(folder, "Other");
       },
       "Other", true},
      {"damaged in place",
       [](const Path& folder, ProjectFolder&) { write_description(folder / "project.ifd", "{\"folder-name\":", 0); },
       "", true},
      {"written here",
       [](const Path&, ProjectFolder& cached) {
         cached.get_ifd()->folder_name = "Mine";
         // A write by this folder object must not be taken for a change by another program, so
         // nothing is read again.
         ASSERT_TRUE(cached.write_ifd().ok());
       },
       "Mine", false},
      {"changes not yet written",
       [&](const Path& folder, ProjectFolder& cached) {
         cached.get_ifd()->folder_name = "Mine";
         // Marks the change in memory as not yet written. Reading "Second!" from the disk now
         // would throw "Mine" away, so the folder is left as it is.
         cached.set_ifd_state(ProjectFolder::IFDState::Modified);
         describe(folder, "Second!");
       },
       "Mine", false},
  };
  for (const auto& row : rows) {
    const Path folder = dir / row.name;
    fs_mkdir(folder);
    describe(folder, "First");
    const std::shared_ptr<ProjectFolder> cached = ProjectFolder::open(folder, false).value();
    // Holding the old description keeps its memory in use, so a new one cannot get the same
    // address and comparing the pointers is conclusive.
    const std::shared_ptr<IFDFile> before = cached->get_ifd();
    row.then(folder, *cached);
    // The plain open keeps what it cached.
    EXPECT_EQ(ProjectFolder::open(folder, false).value()->get_ifd(), before) << row.name;
    VNResult<std::shared_ptr<ProjectFolder>> current = ProjectFolder::open_current(folder);
    EXPECT_EQ(current.ok(), !row.title.empty()) << row.name;
    if (current.ok()) {
      // The cached folder object itself is brought up to date, so whoever already holds it sees
      // the new description too.
      EXPECT_EQ(current.value(), cached) << row.name;
      EXPECT_EQ(cached->get_title(), row.title) << row.name;
    }
    // Also checked after a failure: the damaged file has been read again, and the earlier
    // description is no longer the one in use.
    EXPECT_EQ(cached->get_ifd() != before, row.read_again) << row.name;
  }
}

TEST_F(ProjectFolderTest, CreateWritesTheDescriptionAndCaches) {
  auto made = ProjectFolder::create(dir / "new", "My title");
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.value()->get_ifd_state(), ProjectFolder::IFDState::InSync);
  EXPECT_EQ(DataCache::get_instance().lookup(dir / "new"), made.value());
  const json j = stored_json(dir / "new" / "project.ifd");
  // Read from the file, not from the object, to show that create has already written it.
  EXPECT_EQ(j["folder-name"], "My title");
  EXPECT_EQ(j["id"].get<std::string>().size(), 29u);
  EXPECT_TRUE(j.contains("creation-timestamp"));
  // Stored compressed.
  EXPECT_EQ(read_file(dir / "new" / "project.ifd", 1).value()[0], 0x01);

  // An existing directory is refused, even one made by the same call before.
  auto again = ProjectFolder::create(dir / "new", "x");
  ASSERT_TRUE(again.get_error());
  EXPECT_TRUE(is<VNError_ProjectFolder_CannotCreate>(again.get_error().get()));
  // The missing parent is not created along the way.
  auto orphan = ProjectFolder::create(dir / "no" / "parent", "x");
  EXPECT_TRUE(orphan.get_error());
}

TEST_F(ProjectFolderTest, SlotsThatWriteAtOnceAndThoseThatWait) {
  auto made = ProjectFolder::create(dir / "f", "F");
  ASSERT_TRUE(made.ok());
  ProjectFolder& f = *made.value();
  const Path file = dir / "f" / "project.ifd";

  // Title, number and deletion time return a null error on success, and the file already holds the
  // new value when the call returns. That is why the file is read after each call.
  EXPECT_FALSE(f.set_title("T2"));
  EXPECT_EQ(stored_json(file)["folder-name"], "T2");
  EXPECT_FALSE(f.set_number(4));
  EXPECT_EQ(stored_json(file)["numbering"], json::parse(R"({"has-number":true,"number":4})"));
  EXPECT_FALSE(f.remove_number());
  EXPECT_FALSE(stored_json(file).contains("numbering"));
  // Removing the number only switches it off. The value 4 stays in memory, while the file no
  // longer has a numbering member.
  EXPECT_EQ(f.get_number(), 4);
  EXPECT_FALSE(f.has_numbering_number());

  EntityTemplate::register_class("folder-test-template", [] { return std::make_shared<FolderTemplate2>(); });
  auto t = std::make_shared<FolderTemplate2>();
  t->set_id("t");
  // Here the result has the opposite sense: true reports a change, not an error. The change stays
  // in memory only.
  EXPECT_TRUE(f.set_template(t));
  EXPECT_TRUE(f.has_template());
  EXPECT_FALSE(stored_json(file).contains("templates"));
  // set_template does not write, so the caller marks the description as modified and saves it.
  // Afterwards the state is back to InSync.
  f.set_ifd_state(ProjectFolder::IFDState::Modified);
  EXPECT_TRUE(f.save().ok());
  EXPECT_TRUE(stored_json(file).contains("templates"));
  EXPECT_EQ(f.get_ifd_state(), ProjectFolder::IFDState::InSync);
  EntityTemplate::unregister_class("folder-test-template");

  f.set_access_rights(AccessRights({{"u", true, false}}));
  EXPECT_EQ(stored_json(file)["access-rights"]["users"][0]["id"], "u");

  EXPECT_FALSE(f.set_deletion_timestamp(1234));
  EXPECT_EQ(stored_json(file)["deletion-timestamp"], 1234);
  EXPECT_EQ(f.get_deletion_timestamp(), 1234);
}

TEST_F(ProjectFolderTest, UnparsableFileIsNeverReplacedByADefault) {
  // The comma operator creates the folder first and then yields its path as the argument.
  auto opened = ProjectFolder::open((make_folder(dir / "f", "Kept", 3), dir / "f"), false);
  ASSERT_TRUE(opened.ok());
  std::shared_ptr<ProjectFolder> f = opened.value();
  const Path file = dir / "f" / "project.ifd";
  // Another program (a sync, a newer version) leaves a file this one cannot read.
  fs_write_text(file, " {\"folder-name\":\"Kept\",\"numbering\":{\"number\":\"three\"}}");
  // Kept as it is on disk, to compare the file after each attempt to write.
  const std::string on_disk = fs_read_text(file);

  EXPECT_TRUE(f->reload());
  EXPECT_EQ(f->get_ifd_state(), ProjectFolder::IFDState::ParseFailed);
  // The ways to write that can report an error. Each has to fail with the parse error as its cause
  // and leave both the file and the state alone; writing would replace content that this program
  // could not read.
  const std::vector<std::function<VNErrorPtr()>> writes = {
      [&] { return f->set_title("x"); },
      [&] { return f->set_number(1); },
      [&] { return f->remove_number(); },
      [&] { return f->set_deletion_timestamp(5); },
      [&] { return f->write_ifd().get_error(); },
      [&] {
        // Even overwriting the state does not open a way round: save still refuses, and the state
        // is ParseFailed again afterwards.
        f->set_ifd_state(ProjectFolder::IFDState::Modified);
        return f->save().get_error();
      },
  };
  for (size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE(i);
    VNErrorPtr error = writes[i]();
    ASSERT_TRUE(error);
    EXPECT_TRUE(is<VNError_ProjectFolder_CannotWriteIFD>(error.get()));
    EXPECT_TRUE(is<VNError_ProjectFolder_IFDParseError>(fs_chain_at(error, 1)));
    EXPECT_EQ(fs_read_text(file), on_disk);
    EXPECT_EQ(f->get_ifd_state(), ProjectFolder::IFDState::ParseFailed);
  }
  // No error is looked at for this setter, so the unchanged file is the evidence that it did not
  // write.
  f->set_access_rights(AccessRights());
  EXPECT_EQ(fs_read_text(file), on_disk);

  // Mended on disk: the next reload makes the folder writable again.
  write_description(file, R"({"folder-name":"Mended"})");
  EXPECT_FALSE(f->reload());
  EXPECT_FALSE(f->set_title("Now"));
  EXPECT_EQ(stored_json(file)["folder-name"], "Now");
}

TEST_F(ProjectFolderTest, RenameMovesTheDirectoryAndKeepsTheTitle) {
  make_folder(dir / "old", "Title");
  make_folder(dir / "old" / "sub", "Sub");
  auto f = ProjectFolder::open(dir / "old", false).value();
  // Opened before the rename, so that a cached folder below the renamed one has to follow it.
  auto sub = ProjectFolder::open(dir / "old" / "sub", false).value();
  // Renaming to the present name succeeds and changes nothing, although that directory already
  // exists.
  EXPECT_TRUE(f->rename_folder("old").ok());
  EXPECT_EQ(f->get_path(), dir / "old");

  ASSERT_TRUE(f->rename_folder("new").ok());
  EXPECT_EQ(f->get_path(), dir / "new");
  EXPECT_EQ(f->get_ifd_path(), dir / "new" / "project.ifd");
  // The title comes from the description, so a new directory name does not affect it.
  EXPECT_EQ(f->get_title(), "Title");
  EXPECT_EQ(sub->get_path(), dir / "new" / "sub");
  // The cache must find the same object under the new path and nothing under the old one;
  // otherwise a later open of the new path would make a second object for the same folder.
  EXPECT_EQ(DataCache::get_instance().lookup(dir / "new"), f);
  EXPECT_FALSE(DataCache::get_instance().lookup(dir / "old"));
  // Shows that writes go to the new place as well.
  EXPECT_FALSE(f->set_title("T"));
  EXPECT_EQ(stored_json(dir / "new" / "project.ifd")["folder-name"], "T");

  make_folder(dir / "taken", "x");
  VNResult<void> clash = f->rename_folder("taken");
  ASSERT_TRUE(clash.get_error());
  EXPECT_TRUE(is<VNError_ProjectFolder_CannotRenameFolder>(clash.get_error().get()));
  // After a failed rename the object still points at the directory that exists.
  EXPECT_EQ(f->get_path(), dir / "new");
}

TEST_F(ProjectFolderTest, DeleteRemovesTreeAndCacheEntries) {
  make_folder(dir / "f", "F");
  make_folder(dir / "f" / "g", "G");
  auto f = ProjectFolder::open(dir / "f", false).value();
  // Puts the inner folder into the cache, so that the test can see whether deleting the outer one
  // clears it out too.
  ASSERT_TRUE(ProjectFolder::open(dir / "f" / "g", false).ok());
  EXPECT_FALSE(f->delete_from_disk());
  EXPECT_FALSE(fs_exists(dir / "f"));
  EXPECT_FALSE(DataCache::get_instance().lookup(dir / "f" / "g"));
  // The object outlives its directory. A second deletion finds nothing to delete and reports that
  // as an error.
  VNErrorPtr again = f->delete_from_disk();
  ASSERT_TRUE(again);
  EXPECT_TRUE(is<VNError_ProjectFolder_CannotDeleteFolder>(again.get()));
}

TEST_F(ProjectFolderTest, ClassifyDirectory) {
  struct Case {
    const char* label;
    std::vector<const char*> files;
    std::vector<const char*> dirs;
    DirectoryKind kind;
  };
  // An annotation outweighs a description when both are there. Backups count like the files they
  // stand for, letter case does not matter, and a directory with a fitting name does not count.
  // The temporary name contains ".ifd" but does not end with it, so an interrupted save does not
  // make a directory a folder.
  const Case cases[] = {
      {"empty", {}, {}, DirectoryKind::None},
      {"images only", {"a.jpg", "b.png"}, {}, DirectoryKind::None},
      {"description", {"x.ifd"}, {}, DirectoryKind::Folder},
      {"upper-case description", {"X.IFD"}, {}, DirectoryKind::Folder},
      {"annotation", {"annotation.vnm", "image.jpg"}, {}, DirectoryKind::Bundle},
      {"upper-case annotation", {"A.VNM"}, {}, DirectoryKind::Bundle},
      {"both kinds is a bundle", {"p.ifd", "a.vnm"}, {}, DirectoryKind::Bundle},
      {"annotation backup of an older run", {"annotation.vnm-bkp"}, {}, DirectoryKind::Bundle},
      {"description backup of an older run", {"project.ifd-bkp"}, {}, DirectoryKind::Folder},
      {"a directory named like an annotation", {}, {"x.vnm"}, DirectoryKind::None},
      {"a save temporary", {".project.ifd.tmp-1-1"}, {}, DirectoryKind::None},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Path d = dir / std::to_string(round++);
    fs_mkdir(d);
    // The content is meaningless on purpose: the kind follows from the names alone, without
    // reading a file.
    for (const char* f : c.files) fs_write_text(d / f, "x");
    for (const char* s : c.dirs) fs_mkdir(d / s);
    VNResult<DirectoryKind> kind = classify_directory(d);
    ASSERT_TRUE(kind.ok());
    EXPECT_EQ(kind.value(), c.kind);
  }
  // A directory that cannot be read is an error, not one of kind None.
  EXPECT_TRUE(classify_directory(dir / "missing").get_error());
}

TEST_F(ProjectFolderTest, NextContentNumber) {
  struct Entry {
    int number;  // -1: unnumbered
    bool deleted;
  };
  struct Case {
    const char* label;
    int start;
    int increment;
    std::vector<Entry> entries;
    int expected;
  };
  const int32_t max = std::numeric_limits<int32_t>::max();
  // The result is the first value of start, start + increment, and so on that exceeds the largest
  // number in use. Start 10 and step 10 after 35 skip 10, 20 and 30 and give 40. With 3 and 4 in
  // use and 9 deleted, the next is 5. In the last row the series runs 1, 1073741825, 2147483649;
  // the last is beyond the largest 32-bit value, so that limit is returned.
  const Case cases[] = {
      {"empty folder gives the start", 7, 3, {}, 7},
      {"start 1 step 1", 1, 1, {{3, false}, {9, true}, {4, false}}, 5},
      {"start 1 step 1 after 5", 1, 1, {{5, false}}, 6},
      {"start 10 step 10 after 35", 10, 10, {{35, false}}, 40},
      {"unnumbered entries do not count", 5, 10, {{-1, false}}, 5},
      {"never below the start", 100, 1, {{-1, false}, {7, false}}, 100},
      {"start 5 step 10 after 5", 5, 10, {{5, false}, {-1, false}}, 15},
      {"only deleted entries give the start", 4, 1, {{8, true}}, 4},
      {"negative numbers count as 0", 1, 1, {{-5, false}}, 1},
      {"increment 0 counts as 1", 1, 0, {{5, false}}, 6},
      {"negative increment counts as 1", 1, -4, {{5, false}}, 6},
      {"large numbers stay in range", 1, 1 << 30, {{max - 10, false}}, max},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Path d = dir / std::to_string(round++);
    make_folder(d, "F");
    auto f = ProjectFolder::open(d, false).value();
    // Set on the cached object and not written, so the calculation has to take start and step from
    // the folder it is given.
    f->get_ifd()->content_start = c.start;
    f->get_ifd()->content_increment = c.increment;
    int i = 0;
    for (const Entry& e : c.entries) {
      const Path sub = d / ("s" + std::to_string(i++));
      fs_mkdir(sub);
      json j = {{"folder-name", "s"}};
      // Only -1 leaves the numbering out. The -5 of another row is really written, to show how a
      // negative number in a file is treated.
      if (e.number != -1) j["numbering"] = {{"has-number", true}, {"number", e.number}};
      // The exact time does not matter; a value other than 0 marks the entry as deleted.
      if (e.deleted) j["deletion-timestamp"] = 100;
      write_description(sub / "project.ifd", j.dump());
    }
    VNResult<int32_t> next = ProjectFolder::next_content_number(*f);
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(next.value(), c.expected);
  }
}

// The listing takes one path lock at a time; a subdirectory that another
// activity holds against reading is left out until it lets go.
TEST_F(ProjectFolderTest, ListingSkipsSubdirectoriesLockedByAnotherThread) {
  make_folder(dir / "a", "A");
  make_folder(dir / "b", "B");
  make_folder(dir / "c", "C");
  // The first promise tells the test that the lock is held, the second tells the holder to let go.
  // No waiting time is guessed.
  std::promise<void> locked, release;
  std::thread holder([&] {
    auto lock = DataLocker::get_instance().lock(dir / "b", LockMode::Exclusive, false, "lock:test-writer");
    EXPECT_TRUE(lock->is_held());
    locked.set_value();
    // The lock lives as long as this function, so waiting here keeps it held during the listing.
    release.get_future().wait();
  });
  locked.get_future().wait();
  auto titles = ProjectFolder::list_content_titles(dir.path());
  ASSERT_TRUE(titles.ok());
  std::vector<std::string> seen = titles.value();
  // The order of the listing is not what is tested, so the titles are sorted before they are
  // compared.
  std::sort(seen.begin(), seen.end());
  // The locked folder is simply absent. The call as a whole succeeds and reports no error for it.
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "C"}));
  release.set_value();
  // After the join the lock is certainly gone; without it the second listing could still meet it.
  holder.join();

  titles = ProjectFolder::list_content_titles(dir.path());
  ASSERT_TRUE(titles.ok());
  seen = titles.value();
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));

  // A shared lock of another reader does not keep the folder out, and the
  // listing's own locks are gone afterwards.
  auto reader = DataLocker::get_instance().lock(dir / "a", LockMode::Shared, false, "lock:test-reader");
  EXPECT_EQ(ProjectFolder::list_folder_content(dir.path()).value().size(), 3u);
  auto writer = DataLocker::get_instance().lock(dir / "c", LockMode::Exclusive, false, "lock:test-writer");
  EXPECT_TRUE(writer->is_held());
}

TEST_F(ProjectFolderTest, ListingEntries) {
  make_folder(dir / "folder", "Folder");
  make_folder(dir / ".hidden", "Hidden");
  fs_mkdir(dir / "empty");
  fs_mkdir(dir / "images");
  fs_write_text(dir / "images" / "a.jpg", "x");
  fs_mkdir(dir / "two");
  write_description(dir / "two" / "a.ifd", "{}");
  write_description(dir / "two" / "b.ifd", "{}");
  fs_mkdir(dir / "bad");
  write_description(dir / "bad" / "p.ifd", "no json");
  // A description lying loose in the listed directory describes that directory, not an entry in
  // it, so it adds nothing to the result.
  fs_write_text(dir / "loose.ifd", "x");

  auto listed = ProjectFolder::list_folder_content(dir.path());
  ASSERT_TRUE(listed.ok());
  std::map<std::string, const FolderContentEntry*> by_name;
  for (const FolderContentEntry& e : listed.value()) {
    // Entries that failed have no folder and so no name; they are filed under their error message.
    // The map points into the listing, which therefore has to stay alive while the map is used.
    const std::string name = (e.folder ? e.folder->get_path() : Path()).get_last_part();
    by_name[name.empty() ? (e.error ? e.error->get_message() : "?") : name] = &e;
  }
  // The four are "folder", ".hidden" and the two that cannot be loaded, "two" and "bad". The empty
  // directory and the one holding just an image are neither folder nor bundle and are left out.
  ASSERT_EQ(listed.value().size(), 4u);
  ASSERT_TRUE(by_name.count("folder"));
  EXPECT_EQ(by_name["folder"]->kind, DirectoryKind::Folder);
  EXPECT_EQ(by_name["folder"]->entity, by_name["folder"]->folder);
  EXPECT_TRUE(by_name.count(".hidden"));
  int errors = 0;
  for (const FolderContentEntry& e : listed.value()) {
    if (!e.error) continue;
    ++errors;
    // The kind is known from the file names even though loading failed, so a damaged folder still
    // shows up as a folder, with an error in place of the entity.
    EXPECT_EQ(e.kind, DirectoryKind::Folder);
    EXPECT_FALSE(e.entity);
    EXPECT_TRUE(is<VNError_ProjectFolder_CannotLoadFolder>(e.error.get()));
  }
  EXPECT_EQ(errors, 2);
  EXPECT_TRUE(ProjectFolder::list_folder_content(dir / "missing").get_error());
}

TEST_F(ProjectFolderTest, ListingOpensBundlesAndFolders) {
  make_folder(dir / "folder", "Folder title");
  make_bundle(dir / "bundle", "Bundle title");
  make_bundle(dir / "mixed", "Mixed");
  // Gives the bundle a description as well. It has to be listed as a bundle, with its own title.
  write_description(dir / "mixed" / "p.ifd", "{}");
  // Empties the cache, so that the listing has to open the entries from disk.
  DataCache::get_instance().remove_subtree(Path());

  auto listed = ProjectFolder::list_folder_content(dir.path());
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value().size(), 3u);
  int bundles = 0;
  for (const FolderContentEntry& e : listed.value()) {
    ASSERT_FALSE(e.error) << e.error->get_full_message();
    if (e.kind == DirectoryKind::Bundle) {
      ++bundles;
      ASSERT_TRUE(e.bundle);
      // entity is the same object as the more specific pointer, so callers can use either; the
      // pointer for the other kind stays null.
      EXPECT_EQ(e.entity, e.bundle);
      EXPECT_FALSE(e.folder);
      // Cached: the next open finds the same object.
      EXPECT_EQ(DataBundle::open(e.bundle->get_path().to_string()).value(), e.bundle);
      auto parent = e.bundle->get_parent_folder();
      ASSERT_TRUE(parent.ok());
      EXPECT_EQ(parent.value()->get_path(), dir.path());
    } else {
      EXPECT_EQ(e.kind, DirectoryKind::Folder);
      EXPECT_EQ(e.entity, e.folder);
    }
  }
  // Both "bundle" and "mixed".
  EXPECT_EQ(bundles, 2);
  auto titles = ProjectFolder::list_content_titles(dir.path());
  ASSERT_TRUE(titles.ok());
  std::vector<std::string> sorted = titles.value();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Bundle title", "Folder title", "Mixed"}));
}

// A writer killed at random instants never leaves a folder without a complete
// description: a fresh load finds one of the titles it wrote.
TEST_F(ProjectFolderTest, KilledDescriptionWritersLeaveACompleteDescription) {
  auto made = ProjectFolder::create(dir / "f", "T0");
  ASSERT_TRUE(made.ok());
  SysCalls sys = SysCalls::real();
  sys.fsync = [](int) { return 0; };  // a kill cannot undo what reached the file system
  // Applies while this object lives, and the children inherit it through fork.
  SysCalls::Scoped scoped(sys);
  // A fixed seed makes the delays the same in each run. Where exactly the writer is when it is
  // killed still varies.
  std::mt19937 random(33);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Through this pipe the child reports that its first write is complete.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      ProjectFolder folder;
      // _exit leaves the child without running the cleanup and exit handlers it inherited from the
      // test process. The codes differ by the step that failed.
      if (folder.load(dir / "f", false).get_error()) _exit(3);
      // Never ends by itself; the child writes until it is killed.
      for (int i = 0;; ++i) {
        folder.get_ifd()->folder_name = "T" + std::to_string(i % 2 + 1);
        // Between 1000 and 5999 characters of padding, so the length changes from one write to the
        // next and a mixture of two versions would not pass as a complete file.
        folder.get_ifd()->set_key_value("pad", std::string(static_cast<size_t>(1000 + i % 5000), 'x'));
        if (folder.write_ifd().get_error()) _exit(4);
        // Sent once, after the first write. From then on the title on disk is T1 or T2, and T0 can
        // no longer be found.
        if (i == 0 && write(ready[1], "x", 1) != 1) _exit(5);
      }
    }
    ASSERT_GT(child, 0);
    // The parent has to close its copy of the writing end. Otherwise the read below would wait
    // forever if the child ended early, and not return 0.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Up to 3 milliseconds, so that over 40 rounds the kill falls at different points of a write.
    usleep(static_cast<useconds_t>(delay_us(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Collects the child, so that it is gone for certain before its files are examined.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    // A new object outside the cache. The one made at the start still has T0 in memory and would
    // say nothing about the disk.
    ProjectFolder fresh;
    ASSERT_FALSE(fresh.load(dir / "f", false).get_error());
    EXPECT_EQ(fresh.get_ifd_state(), ProjectFolder::IFDState::InSync);
    const std::string title = fresh.get_title();
    EXPECT_TRUE(title == "T1" || title == "T2") << title;
  }
}

}  // namespace
