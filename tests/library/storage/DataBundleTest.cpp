/*
 * Exercises DataBundle on real folders: creating, opening, reloading, saving, renaming, deleting
 * and listing the files of a bundle. A typical test makes a folder under dir_, fills it with the
 * fixture's write_annotation, write_jpeg or fs_write_text, opens it and then compares three views
 * that must agree: the object in memory, the bytes on disk and the entry in DataCache. DataCache
 * is a process-wide singleton, so a plain DataBundle::open of a folder already opened gives back
 * the same object; open_fresh drops the entry first to force a read from disk. Failures come as a
 * VNErrorPtr whose causes nest, and is and first_cause_is examine the outer error and the first
 * one beneath it. Many tests run a table of cases, giving each case a folder of its own so that
 * neither files nor cached bundles carry over.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BundleFixtures.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/VNError_DataBundle_CannotCreate.h"
#include "library/storage/VNError_DataBundle_CannotDelete.h"
#include "library/storage/VNError_DataBundle_CannotLoadDataBundle.h"
#include "library/storage/VNError_DataBundle_CannotRenameFolder.h"
#include "library/storage/VNError_DataBundle_CannotWriteVNM.h"
#include "library/storage/VNError_DataBundle_MultipleVNMFiles.h"
#include "support/CrashLogRecorder.h"
#include "support/LimitedChild.h"
#include "support/SourceTree.h"

using nlohmann::json;

namespace {

// Matches T and classes derived from it. A null error gives false, because dynamic_cast of a null
// pointer yields null, so a check on an operation that unexpectedly succeeded fails instead of
// crashing.
template <typename T>
bool is(const VNErrorPtr& error) {
  return dynamic_cast<const T*>(error.get()) != nullptr;
}

// Looks one level down and at the first cause only. The null and empty checks come first because
// front() on an empty vector is undefined behaviour.
template <typename T>
bool first_cause_is(const VNErrorPtr& error) {
  return error && !error->causes.empty() && is<T>(error->causes.front());
}

// The bundle as a new process would see it: read from disk, not from the cache.
std::shared_ptr<DataBundle> open_fresh(const Path& folder) {
  // Without this, open would hand back the cached object and the test would compare a bundle with
  // itself. Bundles the caller still holds stay alive through their shared_ptr; they are merely no
  // longer what the cache returns.
  DataCache::get_instance().remove_subtree(folder);
  VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(folder.to_string());
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A failed open
  // therefore returns null, and callers assert the pointer before using it.
  EXPECT_TRUE(opened.ok()) << folder << ": " << (opened.get_error() ? opened.get_error()->get_full_message() : "");
  return opened.ok() ? opened.value() : nullptr;
}

// Gives these tests their own suite name; dir_, the folder the tests work under, comes from
// BundleTest.
class DataBundleTest : public BundleTest {};

TEST_F(DataBundleTest, CreateNewWritesACompressedAnnotationTitledAfterTheFolder) {
  const Path folder = dir_ / "Kitchen wall";
  VNResult<std::shared_ptr<DataBundle>> made = DataBundle::create_new(folder.to_string(), false);
  ASSERT_TRUE(made.ok());
  std::shared_ptr<DataBundle> bundle = made.value();
  EXPECT_EQ(bundle->get_path(), folder);
  EXPECT_EQ(bundle->get_annotation_file_path(), (folder / "annotation.vnm").to_string());
  // Compares the whole listing, so a leftover temporary or backup file would fail the test as
  // well.
  EXPECT_EQ(fs_names(folder), std::vector<std::string>{"annotation.vnm"});

  VNResult<std::vector<uint8_t>> bytes = read_file(folder / "annotation.vnm");
  ASSERT_TRUE(bytes.ok());
  ASSERT_FALSE(bytes.value().empty());
  EXPECT_EQ(bytes.value()[0], 0x01);  // the compressed form
  const json doc = read_annotation_json(folder / "annotation.vnm");
  EXPECT_EQ(doc["image"]["title"], "Kitchen wall");
  EXPECT_TRUE(doc.contains("capture-timestamp"));
  EXPECT_EQ(doc["id"].get<std::string>().size(), 29u);
  EXPECT_EQ(bundle->get_vnm_file()->id, doc["id"]);

  // Cached: the same object for the same folder.
  VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(folder.to_string());
  ASSERT_TRUE(opened.ok());
  // Compares the pointers, not the contents: two separate objects with the same annotation would
  // fail here.
  EXPECT_EQ(opened.value(), bundle);
  // And afresh from disk, the same annotation.
  std::shared_ptr<DataBundle> fresh = open_fresh(folder);
  ASSERT_TRUE(fresh);
  // Proves that open_fresh really built a second object, without which the comparisons below would
  // hold trivially.
  EXPECT_NE(fresh, bundle);
  EXPECT_EQ(fresh->get_title(), "Kitchen wall");
  EXPECT_EQ(fresh->get_vnm_file()->id, bundle->get_vnm_file()->id);
  EXPECT_EQ(fresh->get_creation_timestamp().year, bundle->get_creation_timestamp().year);
}

TEST_F(DataBundleTest, CreateNewFailures) {
  struct Case {
    const char* name;
    std::function<void(const Path&)> prepare;
    bool use_existing;
    bool ok;
    // Left null in the rows that succeed. The loop must skip those rows before calling it, since
    // calling an empty std::function throws std::bad_function_call.
    std::function<bool(const VNErrorPtr&)> cause;
  };
  const std::vector<Case> cases = {
      {"existing folder without use-existing", [](const Path& p) { fs_mkdir(p); }, false, false,
       [](const VNErrorPtr& e) { return first_cause_is<VNError_Files_CannotCreateDirectory>(e); }},
      {"missing parent", [](const Path&) {}, false, false,
       [](const VNErrorPtr& e) { return first_cause_is<VNError_Files_CannotCreateDirectory>(e); }},
      {"existing empty folder with use-existing", [](const Path& p) { fs_mkdir(p); }, true, true, nullptr},
      {"use-existing over an annotation",
       [](const Path& p) {
         // The capital ending matters: old.VNM has to count as an annotation just as old.vnm
         // would, or a second annotation would be created beside it.
         fs_mkdir(p);
         write_annotation(p / "old.VNM", annotation_text("Old"));
       },
       true, false, [](const VNErrorPtr& e) { return first_cause_is<VNError_DataBundle_MultipleVNMFiles>(e); }},
      {"use-existing with a photo only",
       [](const Path& p) {
         fs_mkdir(p);
         write_jpeg(p / "image.jpg", 8, 8);
       },
       true, true, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The row's name selects the path here, so renaming "missing parent" would silently change
    // what it tests. Its parent "no" is never made, and n is not advanced for it: the five rows
    // use f0, no/such, f1, f2 and f3.
    const Path folder = std::string(c.name) == "missing parent" ? dir_ / "no/such" : dir_ / ("f" + std::to_string(n++));
    c.prepare(folder);
    // Taken after prepare and before create_new, so the later comparison shows only what
    // create_new itself did to the folder.
    const std::vector<std::string> before = fs_exists(folder) ? fs_names(folder) : std::vector<std::string>();
    VNResult<std::shared_ptr<DataBundle>> made = DataBundle::create_new(folder.to_string(), c.use_existing);
    EXPECT_EQ(made.ok(), c.ok) << c.name;
    // Keeps successful rows, whose cause is null, away from the call below.
    if (c.ok) continue;
    EXPECT_TRUE(is<VNError_DataBundle_CannotCreate>(made.get_error())) << c.name;
    EXPECT_TRUE(c.cause(made.get_error())) << c.name;
    if (fs_exists(folder)) EXPECT_EQ(fs_names(folder), before) << c.name;  // nothing written
    // A refused creation must not leave an entry behind, or a later open of the folder would
    // return a bundle that has no annotation.
    EXPECT_FALSE(DataCache::get_instance().lookup(folder)) << c.name;
  }
}

// Folder contents and what loading them gives.
// A 1 MB annotation whose stored text inflates to 1 GiB: every open spent a
// minute and gigabytes on it. Opened in a child with bounded memory and time.
TEST_F(DataBundleTest, AnAnnotationBeyondTheTextLimitIsRefused) {
  const Path folder = dir_ / "bomb";
  fs_mkdir(folder);
  const std::string source = vindral_source_dir() + "/tests/data/hostile/codec-bomb-1g/";
  for (const char* name : {"annotation.vnm", "image.jpg"})
    ASSERT_TRUE(copy_file(Path(source + name), folder / name).ok()) << name;
  // The memory bound is 1 << 30 = 1073741824 bytes, as much as the inflated text alone would take,
  // so a full inflation cannot fit beside the rest of the process. The outcome comes back as a
  // number: 0 for a refusal by the codec, 1 if the open succeeded, 2 for a refusal with some other
  // cause.
  const LimitedChildResult r = run_limited(size_t{1} << 30, 60, [&folder] {
    VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(folder.to_string());
    if (opened.ok()) return 1;
    // Refused by the limit, not by running out of memory.
    for (const VNError* e = opened.get_error().get(); e; e = e->causes.empty() ? nullptr : e->causes[0].get())
      if (dynamic_cast<const VNError_Files_CorruptedFileCompression*>(e)) return 0;
    return 2;
  });
  // Tells a child that was killed from one that returned: without it, exceeding a bound would show
  // up only as an unexplained code.
  EXPECT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.code, 0);
}

// Covers which file in a folder becomes the annotation: the ending counts in either case,
// directories are passed over, the later modification time wins, and a -bkp file serves when its
// main file is absent or does not read.
TEST_F(DataBundleTest, LoadChoosesTheAnnotationFile) {
  struct Case {
    const char* name;
    std::function<void(const Path&)> prepare;
    const char* title;  // null: the open fails
    // The name the bundle must report, which for a backup is the name without -bkp:
    // annotation.vnm-bkp is loaded as annotation.vnm.
    const char* chosen;
  };
  const std::vector<Case> cases = {
      {"no annotation", [](const Path& p) { write_jpeg(p / "image.jpg", 4, 4); }, nullptr, ""},
      {"compressed", [](const Path& p) { write_annotation(p / "a.vnm", annotation_text("A")); }, "A", "a.vnm"},
      {"plain form", [](const Path& p) { write_annotation(p / "a.vnm", annotation_text("A"), 0); }, "A", "a.vnm"},
      {"capital ending", [](const Path& p) { write_annotation(p / "B.VNM", annotation_text("B")); }, "B", "B.VNM"},
      {"later of two wins",
       [](const Path& p) {
         write_annotation(p / "old.vnm", annotation_text("Old"));
         write_annotation(p / "new.vnm", annotation_text("New"));
         // Times are set by hand because two files written back to back may get equal ones. Here
         // new.vnm is 100 later and wins; the next row swaps the times and expects old.vnm, which
         // rules out a choice by name or listing order.
         set_mtime(p / "old.vnm", 2000000000);
         set_mtime(p / "new.vnm", 2000000100);
       },
       "New", "new.vnm"},
      {"later of two wins, other order",
       [](const Path& p) {
         write_annotation(p / "old.vnm", annotation_text("Old"));
         write_annotation(p / "new.vnm", annotation_text("New"));
         set_mtime(p / "old.vnm", 2000000100);
         set_mtime(p / "new.vnm", 2000000000);
       },
       "Old", "old.vnm"},
      {"directory named like an annotation",
       [](const Path& p) {
         // If the directory were taken for a candidate, the open would fail on it instead of
         // reaching b.vnm.
         fs_mkdir(p / "x.vnm");
         write_annotation(p / "b.vnm", annotation_text("B"));
       },
       "B", "b.vnm"},
      {"only a directory named like an annotation", [](const Path& p) { fs_mkdir(p / "x.vnm"); }, nullptr, ""},
      {"only the backup of an older save",
       [](const Path& p) { write_annotation(p / "annotation.vnm-bkp", annotation_text("Saved")); }, "Saved",
       "annotation.vnm"},
      {"backup of a capital name",
       [](const Path& p) { write_annotation(p / "B.VNM-bkp", annotation_text("Saved")); }, "Saved", "B.VNM"},
      {"a backup that is not of an annotation",
       [](const Path& p) { write_annotation(p / "notes.txt-bkp", annotation_text("Saved")); }, nullptr, ""},
      {"unreadable file with a readable backup",
       [](const Path& p) {
         // The escape ends at 'g', which is no hex digit, so the file is the byte 0x01 followed by
         // "garbage": it claims the compressed form but does not decode.
         fs_write_text(p / "annotation.vnm", "\x01garbage");
         write_annotation(p / "annotation.vnm-bkp", annotation_text("Backup"));
       },
       "Backup", "annotation.vnm"},
      {"file and an older backup",
       [](const Path& p) {
         // The backup reads as well, yet it must not be used while the main file reads.
         write_annotation(p / "annotation.vnm", annotation_text("Current"));
         write_annotation(p / "annotation.vnm-bkp", annotation_text("Backup"));
       },
       "Current", "annotation.vnm"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // One folder per row, b0, b1 and so on. The open below goes through the cache, so a shared
    // folder would return the previous row's bundle.
    const Path folder = dir_ / ("b" + std::to_string(n++));
    fs_mkdir(folder);
    c.prepare(folder);
    VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(folder.to_string());
    if (!c.title) {
      // title is tested for null first because the comparison further down builds on it; rows
      // without a title end here with the error checked and nothing cached.
      ASSERT_FALSE(opened.ok()) << c.name;
      EXPECT_TRUE(is<VNError_DataBundle_CannotLoadDataBundle>(opened.get_error())) << c.name;
      EXPECT_FALSE(DataCache::get_instance().lookup(folder)) << c.name;
      continue;
    }
    ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.get_error()->get_full_message();
    EXPECT_EQ(opened.value()->get_title(), c.title) << c.name;
    EXPECT_EQ(opened.value()->get_annotation_file_path(), (folder / c.chosen).to_string()) << c.name;
    EXPECT_TRUE(opened.value()->is_loaded()) << c.name;
  }
}

// With equal times the choice falls to listing order: a later file replaces the earlier one only
// if its time is strictly greater.
TEST_F(DataBundleTest, EqualTimesKeepTheFileListedFirst) {
  const Path folder = dir_ / "equal";
  fs_mkdir(folder);
  write_annotation(folder / "one.vnm", annotation_text("One"));
  write_annotation(folder / "two.vnm", annotation_text("Two"));
  set_mtime(folder / "one.vnm", 2000000000);
  set_mtime(folder / "two.vnm", 2000000000);
  // A directory's order is up to the file system, so the expected file is asked for instead of
  // assumed to be one.vnm. Nothing may be added to the folder between this listing and the open.
  VNResult<std::vector<std::string>> listed = list_files(folder);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value().size(), 2u);
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->get_annotation_file_path(), listed.value()[0]);
}

// Follows a backup through a full round: loaded, changed, then saved as annotation.vnm with the
// backup gone afterwards.
TEST_F(DataBundleTest, ABackupIsWrittenBackUnderItsOwnName) {
  const Path folder = dir_ / "bkp";
  fs_mkdir(folder);
  write_annotation(folder / "annotation.vnm-bkp", annotation_text("Saved"));
  // Must exist before the open, since the report is made while the bundle loads.
  CrashLogRecorder log;
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(log.count() > 0);  // the fallback is reported
  // A null VNErrorPtr means success, so ASSERT_FALSE on a writer passes when the write went
  // through. The same idiom is used in the tests below.
  ASSERT_FALSE(bundle->set_title("Saved again"));
  EXPECT_EQ(fs_names(folder), std::vector<std::string>{"annotation.vnm"});
  EXPECT_EQ(read_annotation_json(folder / "annotation.vnm")["image"]["title"], "Saved again");
}

// Files that do not read: each gives CannotLoadDataBundle and nothing is cached.
TEST_F(DataBundleTest, BadAnnotationFiles) {
  std::string truncated;
  {
    // Half of a valid encoding: the beginning looks right and the data ends too early, which
    // differs from bytes that were never compressed.
    VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(annotation_text("T"), 1);
    ASSERT_TRUE(bytes.ok());
    truncated.assign(bytes.value().begin(), bytes.value().begin() + bytes.value().size() / 2);
  }
  // The JSON rows begin with a space so that they get past the check of the first byte and fail
  // for their own reason. The row "foreign first byte" is valid JSON but starts with '{', and is
  // refused for that. The last three rows show that templates.items, when present, must hold
  // exactly one entry: two, null and none all fail.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no JSON", " not json"},
      {"empty file", ""},
      {"a top-level array", " [1,2,3]"},
      {"a top-level string", " \"x\""},
      {"truncated compressed data", truncated},
      {"foreign first byte", "{\"id\":\"x\"}"},
      {"two template items", " {\"templates\":{\"items\":[{},{}]}}"},
      {"null template items", " {\"templates\":{\"items\":null}}"},
      {"no template item", " {\"templates\":{\"items\":[]}}"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const Path folder = dir_ / ("bad" + std::to_string(n++));
    fs_mkdir(folder);
    fs_write_text(folder / "annotation.vnm", c.second);
    VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open(folder.to_string());
    ASSERT_FALSE(opened.ok()) << c.first;
    EXPECT_TRUE(is<VNError_DataBundle_CannotLoadDataBundle>(opened.get_error())) << c.first;
    // One cause for one unreadable file; with no backup beside it there is no second attempt to
    // report.
    EXPECT_EQ(opened.get_error()->causes.size(), 1u) << c.first;
    EXPECT_FALSE(DataCache::get_instance().lookup(folder)) << c.first;
    // A failed open must leave the bytes as they were, since the file may be the user's only copy.
    EXPECT_EQ(fs_read_text(folder / "annotation.vnm"), c.second) << c.first;
  }
}

// The cached object keeps its state until reload is called, and reload changes that same object,
// so holders of the pointer see the new title without opening again.
TEST_F(DataBundleTest, ChangesOnDiskAreSeenAfterAReload) {
  const Path folder = dir_ / "twice";
  fs_mkdir(folder);
  write_annotation(folder / "annotation.vnm", annotation_text("First"));
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);
  write_annotation(folder / "annotation.vnm", annotation_text("Second"));
  // The file now says "Second", but open answers from the cache and does not look at it.
  EXPECT_EQ(DataBundle::open(folder.to_string()).value(), bundle);
  EXPECT_EQ(bundle->get_title(), "First");
  ASSERT_FALSE(bundle->reload());
  EXPECT_EQ(bundle->get_title(), "Second");
  // Two writes leave the one annotation file, no backup and no temporary.
  ASSERT_FALSE(bundle->write_vnm_file());
  ASSERT_FALSE(bundle->write_vnm_file());
  EXPECT_EQ(fs_names(folder), std::vector<std::string>{"annotation.vnm"});
}

// The sync's walk opens every bundle whole: a cached one whose annotation
// file another program changed or replaced since (a file manager's copy of
// another photo put at its place) is read again; one unchanged, or last
// written here, or holding changes not yet written, is not.
TEST_F(DataBundleTest, TheWholeOpenReadsAgainWhatAnotherProgramChanged) {
  const struct {
    std::string name;
    std::function<void(const Path& folder, DataBundle& bundle)> then;
    // In the last row the changes in memory win: the file says "Second", the bundle keeps "Mine",
    // and reading again would have thrown the edit away.
    std::string title;  // after open_complete
    bool read_again;
  } rows[] = {
      {"unchanged", [](const Path&, DataBundle&) {}, "First", false},
      {"written in place", [](const Path& folder, DataBundle&) {
         write_annotation(folder / "annotation.vnm", annotation_text("Second"));
       }, "Second", true},
      {"replaced by another file", [](const Path& folder, DataBundle&) {
         write_annotation(folder / "other.tmp", annotation_text("Third"));
         // rename puts a different file at the path, as opposed to the row above, where the
         // annotation is written under its own name.
         ASSERT_EQ(::rename((folder / "other.tmp").to_string().c_str(), (folder / "annotation.vnm").to_string().c_str()), 0);
       }, "Third", true},
      {"written here", [](const Path&, DataBundle& bundle) {
         // Edits the annotation in memory only; write_vnm_file then saves it. open_complete must
         // recognise the file as the bundle's own writing and not read it a second time.
         bundle.get_vnm_file()->set_title("Mine");
         ASSERT_FALSE(bundle.write_vnm_file());
       }, "Mine", false},
      {"changes not yet written", [](const Path& folder, DataBundle& bundle) {
         // The edit is made before the file changes, so open_complete meets both at once: a newer
         // file and an unsaved annotation.
         bundle.get_vnm_file()->set_title("Mine");
         write_annotation(folder / "annotation.vnm", annotation_text("Second"));
       }, "Mine", false},
  };
  for (const auto& row : rows) {
    const Path folder = dir_ / row.name;
    fs_mkdir(folder);
    write_annotation(folder / "annotation.vnm", annotation_text("First"));
    std::shared_ptr<DataBundle> bundle = open_fresh(folder);
    ASSERT_TRUE(bundle) << row.name;
    // Asking for the annotation loads it whole, so there is an object to compare with. Holding the
    // pointer also keeps the old VNMFile alive, so its address cannot be reused by a new one and
    // make the comparison below pass by chance.
    const std::shared_ptr<VNMFile> before = bundle->get_vnm_file();
    row.then(folder, *bundle);
    // The plain open keeps what it cached.
    EXPECT_EQ(DataBundle::open(folder.to_string()).value()->get_vnm_file(), before) << row.name;
    VNResult<std::shared_ptr<DataBundle>> whole = DataBundle::open_complete(folder.to_string());
    ASSERT_TRUE(whole.ok()) << row.name;
    // Reading again swaps the annotation inside the bundle; the bundle object itself must remain
    // the same for everyone who holds it.
    EXPECT_EQ(whole.value(), bundle) << row.name;
    EXPECT_EQ(bundle->get_title(), row.title) << row.name;
    EXPECT_EQ(bundle->get_vnm_file() != before, row.read_again) << row.name;
  }
}

// An opened bundle keeps the header only: the rest of the file is read when
// the annotation is asked for, and a file that no longer reads then is never
// written over.
TEST_F(DataBundleTest, TheAnnotationIsReadWhenAskedFor) {
  const json first = json::array({{{"class", "textbox"}, {"id", 1}, {"files", {"a.m4a"}}}});
  const json second = json::array({{{"class", "textbox"}, {"id", 1}, {"files", {"b.m4a"}}}});
  // Cut off inside a string, so the parse fails. The title "half" must never appear in a bundle.
  const std::string unreadable = " {\"image\":{\"title\":\"half";
  struct Case {
    // Each row gets a bundle opened while the file held first, at a moment when the file already
    // holds second. Seeing b.m4a therefore proves that the elements were read on demand and not at
    // the open.
    const char* what;
    std::function<void(DataBundle&, const Path&)> act;
  };
  const std::vector<Case> cases = {
      {"get_vnm_file",
       [&](DataBundle& b, const Path&) {
         ASSERT_TRUE(b.get_vnm_file());
         EXPECT_EQ(b.get_vnm_file()->document()["elements"], second);
       }},
      {"copy_vnm_file",
       [&](DataBundle& b, const Path&) {
         ASSERT_TRUE(b.copy_vnm_file());
         EXPECT_EQ(b.copy_vnm_file()->document()["elements"], second);
       }},
      {"list_files",
       [&](DataBundle& b, const Path&) {
         // Neither b.m4a nor image.jpg was created in this folder: names come from the annotation,
         // and a file that is absent is still listed.
         EXPECT_EQ(b.list_files(1), (std::vector<std::string>{"annotation.vnm", "b.m4a", "image.jpg"}));
       }},
      {"set_number",
       [&](DataBundle& b, const Path& folder) {
         // A change to one header value saves the whole annotation, so the rest must be read
         // first. Had the bundle written what it knew from the open, the elements in second would
         // be lost.
         ASSERT_FALSE(b.set_number(3));
         const json after = read_annotation_json(folder / "annotation.vnm");
         EXPECT_EQ(after["elements"], second);
         EXPECT_EQ(after["numbering"]["number"], 3);
       }},
      {"unreadable, set_title",
       [&](DataBundle& b, const Path& folder) {
         fs_write_text(folder / "annotation.vnm", unreadable);
         // The refused change must not stick in memory either: the title is still "Header" below,
         // matching what was last read.
         EXPECT_TRUE(is<VNError_DataBundle_CannotWriteVNM>(b.set_title("Lost")));
         EXPECT_EQ(fs_read_text(folder / "annotation.vnm"), unreadable);
         EXPECT_FALSE(b.is_loaded());
         EXPECT_EQ(b.get_title(), "Header");
       }},
      {"unreadable, get_vnm_file",
       [&](DataBundle& b, const Path& folder) {
         fs_write_text(folder / "annotation.vnm", unreadable);
         EXPECT_FALSE(b.get_vnm_file());
         // Reports failure through its bool, unlike the writers, which return an error: without an
         // annotation there is nothing to hand to the callback.
         EXPECT_FALSE(b.update_vnm_file([](VNMFile&) {}));
         EXPECT_TRUE(is<VNError_DataBundle_CannotWriteVNM>(b.write_vnm_file()));
         EXPECT_EQ(fs_read_text(folder / "annotation.vnm"), unreadable);
       }},
  };
  for (const Case& c : cases) {
    // Takes the row's index from its address, giving asked-0 to asked-5. This works only because c
    // is a reference into cases; a copy would make the subtraction meaningless.
    const Path folder = dir_ / ("asked-" + std::to_string(&c - cases.data()));
    fs_mkdir(folder);
    write_annotation(folder / "annotation.vnm", annotation_text("Header", "image.jpg", first));
    std::shared_ptr<DataBundle> bundle = open_fresh(folder);
    ASSERT_TRUE(bundle) << c.what;
    EXPECT_EQ(bundle->get_title(), "Header") << c.what;
    // Changed behind the bundle's back: what is read on demand is the file as it is now.
    write_annotation(folder / "annotation.vnm", annotation_text("Header", "image.jpg", second));
    // Adds the row's name to failures raised inside act. An ASSERT in there returns from the
    // lambda only, and the loop goes on with the next row.
    SCOPED_TRACE(c.what);
    c.act(*bundle, folder);
  }
}

// The outer error says that the bundle could not load, and its first cause says why: the folder
// itself could not be read.
TEST_F(DataBundleTest, OpenMissingFolderFails) {
  VNResult<std::shared_ptr<DataBundle>> opened = DataBundle::open((dir_ / "gone").to_string());
  ASSERT_FALSE(opened.ok());
  EXPECT_TRUE(is<VNError_DataBundle_CannotLoadDataBundle>(opened.get_error()));
  EXPECT_TRUE(first_cause_is<VNError_Files_CannotReadDirectory>(opened.get_error()));
}

// After a reload whose parse fails, nothing may write the annotation: the
// file was perhaps only briefly unreadable.
TEST_F(DataBundleTest, AFailedReloadRefusesEveryWriter) {
  const Path folder = dir_ / "reload";
  fs_mkdir(folder);
  write_annotation(folder / "annotation.vnm", annotation_text("Before"));
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);

  const std::string unreadable = " {\"image\":{\"title\":\"half";
  fs_write_text(folder / "annotation.vnm", unreadable);
  VNErrorPtr reloaded = bundle->reload();
  ASSERT_TRUE(is<VNError_DataBundle_CannotLoadDataBundle>(reloaded));
  EXPECT_FALSE(bundle->is_loaded());
  EXPECT_FALSE(bundle->get_vnm_file());
  // reload discards the old content before it parses, so after a failure there is no title and no
  // annotation. read_vnm_file behaves differently and keeps them, as the next test shows.
  EXPECT_EQ(bundle->get_title(), "");
  EXPECT_EQ(DataCache::get_instance().lookup(folder), bundle);  // stays cached

  // All five act on the same bundle in turn, so each also shows that the refusal before it did not
  // bring the bundle back to a writable state.
  const std::vector<std::pair<const char*, std::function<VNErrorPtr()>>> writers = {
      {"set_title", [&] { return bundle->set_title("After"); }},
      {"set_number", [&] { return bundle->set_number(4); }},
      {"remove_number", [&] { return bundle->remove_number(); }},
      {"set_deletion_timestamp", [&] { return bundle->set_deletion_timestamp(1700000000); }},
      {"write_vnm_file", [&] { return bundle->write_vnm_file(); }},
  };
  for (const auto& w : writers) {
    VNErrorPtr error = w.second();
    EXPECT_TRUE(is<VNError_DataBundle_CannotWriteVNM>(error)) << w.first;
    // The refusal carries the load failure as its cause, so a caller can tell an unreadable
    // annotation from, say, a full disk.
    EXPECT_TRUE(first_cause_is<VNError_DataBundle_CannotLoadDataBundle>(error)) << w.first;
    EXPECT_EQ(fs_read_text(folder / "annotation.vnm"), unreadable) << w.first;
  }
  // Even without a loaded annotation the file's name is known and still comes first.
  EXPECT_EQ(bundle->list_files(1).front(), "annotation.vnm");

  // Once the file reads again, so does the bundle, and writes work.
  write_annotation(folder / "annotation.vnm", annotation_text("Again"));
  ASSERT_FALSE(bundle->reload());
  EXPECT_TRUE(bundle->is_loaded());
  EXPECT_EQ(bundle->get_title(), "Again");
  ASSERT_FALSE(bundle->set_title("After"));
  EXPECT_EQ(read_annotation_json(folder / "annotation.vnm")["image"]["title"], "After");
}

// Counterpart to the failed reload: read_vnm_file replaces the annotation only once the new one
// has parsed. The old content stays readable, but saving it is refused, because that would
// overwrite a newer file the bundle has not understood.
TEST_F(DataBundleTest, AFailedReadKeepsThePreviousAnnotationAndRefusesWrites) {
  const Path folder = dir_ / "read";
  fs_mkdir(folder);
  write_annotation(folder / "annotation.vnm", annotation_text("Kept"));
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);
  std::shared_ptr<VNMFile> before = bundle->get_vnm_file();
  // Well-formed JSON, yet refused because the top level must be an object.
  fs_write_text(folder / "annotation.vnm", " [\"newer\"]");
  EXPECT_TRUE(is<VNError_DataBundle_CannotLoadDataBundle>(bundle->read_vnm_file()));
  EXPECT_EQ(bundle->get_vnm_file(), before);
  EXPECT_EQ(bundle->get_title(), "Kept");
  EXPECT_TRUE(is<VNError_DataBundle_CannotWriteVNM>(bundle->set_title("Lost")));
  EXPECT_EQ(fs_read_text(folder / "annotation.vnm"), " [\"newer\"]");
}

// Each setter saves at once, so a second bundle read from disk sees all three values. The title
// has a non-ASCII letter to check that UTF-8 survives encoding and decoding.
TEST_F(DataBundleTest, HeaderSlotsWriteAndReadBack) {
  const Path folder = dir_ / "slots";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  ASSERT_FALSE(bundle->set_title("Façade north"));
  ASSERT_FALSE(bundle->set_number(17));
  ASSERT_FALSE(bundle->set_deletion_timestamp(1700000000));
  std::shared_ptr<DataBundle> fresh = open_fresh(folder);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->get_title(), "Façade north");
  EXPECT_TRUE(fresh->has_numbering_number());
  EXPECT_EQ(fresh->get_number(), 17);
  EXPECT_EQ(fresh->get_deletion_timestamp(), 1700000000);

  ASSERT_FALSE(fresh->remove_number());
  // Zero stands for "not deleted" and removes the member instead of storing 0; remove_number
  // likewise takes out the whole numbering object.
  ASSERT_FALSE(fresh->set_deletion_timestamp(0));
  const json doc = read_annotation_json(folder / "annotation.vnm");
  EXPECT_FALSE(doc.contains("numbering"));
  EXPECT_FALSE(doc.contains("deletion-timestamp"));
  EXPECT_EQ(fresh->get_creation_time(), DateTime::get_comparable_seconds(fresh->get_creation_timestamp()));
  EXPECT_EQ(fresh->get_access_rights(), AccessRights::default_list());
  // Setting a default-constructed AccessRights does not leave the bundle without rights: the
  // getter still answers with the default list.
  fresh->set_access_rights(AccessRights());
  EXPECT_EQ(fresh->get_access_rights(), AccessRights::default_list());
  EXPECT_TRUE(fresh->is_data_bundle());
}

// The least a concrete EntityTemplate needs: a class name, no tables, and a clone that keeps the
// dynamic type. It lets the template slot be tested without depending on a real template.
class SlotTemplate : public EntityTemplate {
 public:
  std::string get_class() const override { return "bundle-test-template"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<SlotTemplate>(*this); }
  json to_json() const override { return json{{"class", get_class()}, {"id", get_id()}}; }
};

// The template methods edit the annotation in memory and do not save, unlike set_title and
// set_number. The raw bytes taken at the start must equal those at the end.
TEST_F(DataBundleTest, TemplateSlotsChangeTheAnnotationOnly) {
  const Path folder = dir_ / "templates";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  const std::string on_disk = fs_read_text(folder / "annotation.vnm");
  EXPECT_FALSE(bundle->has_template());
  EXPECT_TRUE(bundle->get_templates().empty());
  auto tmpl = std::make_shared<SlotTemplate>();
  EXPECT_TRUE(bundle->set_template(tmpl));
  EXPECT_TRUE(bundle->has_template());
  ASSERT_EQ(bundle->get_enabled_templates().size(), 1u);
  // The bundle holds its own copy, so later changes to tmpl by the caller do not reach the
  // annotation.
  EXPECT_NE(bundle->get_templates()[0].get(), tmpl.get());  // a copy
  // The id passed was never given to the template, and the slot is emptied all the same.
  bundle->remove_template("any id");
  EXPECT_FALSE(bundle->has_template());
  EXPECT_TRUE(bundle->set_template(tmpl));
  bundle->remove_all_templates();
  EXPECT_FALSE(bundle->has_template());
  EXPECT_EQ(fs_read_text(folder / "annotation.vnm"), on_disk);
}

// A rename has to move four things together: the folder, the bundle's path, the annotation's path
// and the cache key. A refused one must move none of them.
TEST_F(DataBundleTest, RenameFolder) {
  const Path folder = dir_ / "before";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  fs_mkdir(dir_ / "taken");
  // POSIX rename accepts an empty directory as its target, so the file makes sure that "taken" is
  // a folder that has something to lose.
  fs_write_text(dir_ / "taken" / "x", "x");

  struct Case {
    const char* name;
    bool ok;
  };
  // The new name must be a single component beside the old folder, so separators, the empty name
  // and ".." are refused. The backslash is refused too, although it is an ordinary character in a
  // POSIX file name.
  for (const Case& c : std::vector<Case>{{"../outside", false}, {"a/b", false}, {"", false}, {"..", false},
                                          {"taken", false}, {"a\\b", false}}) {
    VNErrorPtr error = bundle->rename_folder(c.name);
    EXPECT_TRUE(is<VNError_DataBundle_CannotRenameFolder>(error)) << c.name;
    EXPECT_EQ(bundle->get_path(), folder) << c.name;
  }
  EXPECT_TRUE(fs_exists(folder));

  EXPECT_FALSE(bundle->rename_folder("before"));  // the same name: nothing
  ASSERT_FALSE(bundle->rename_folder("after"));
  const Path renamed = dir_ / "after";
  EXPECT_FALSE(fs_exists(folder));
  EXPECT_EQ(bundle->get_path(), renamed);
  EXPECT_EQ(bundle->get_annotation_file_path(), (renamed / "annotation.vnm").to_string());
  EXPECT_EQ(DataCache::get_instance().lookup(renamed), bundle);
  // The old key has to go along with the move, or opening a new folder called "before" later would
  // return this bundle.
  EXPECT_FALSE(DataCache::get_instance().lookup(folder));
  // A save after the rename must land in the new folder, which shows that no old path is still in
  // use for writing.
  ASSERT_FALSE(bundle->set_title("Renamed"));
  EXPECT_EQ(read_annotation_json(renamed / "annotation.vnm")["image"]["title"], "Renamed");
}

// Both calls change paths in memory only: the folder q is never made, and the bundle's files stay
// where they were.
TEST_F(DataBundleTest, SetPathAndRebaseMoveTheAnnotationFilePath) {
  const Path folder = dir_ / "p" / "bundle";
  // Needed because create_new makes only the last folder and fails when the parent is absent.
  fs_mkdir(dir_ / "p");
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  // Replaces the leading part p with q and keeps the rest, so p/bundle becomes q/bundle and the
  // annotation's path follows.
  bundle->rebase_path(dir_ / "p", dir_ / "q");
  EXPECT_EQ(bundle->get_path(), dir_ / "q" / "bundle");
  EXPECT_EQ(bundle->get_annotation_file_path(), (dir_ / "q" / "bundle" / "annotation.vnm").to_string());
  bundle->set_path(folder);
  EXPECT_EQ(bundle->get_annotation_file_path(), (folder / "annotation.vnm").to_string());
  // After the move away and back, the cache must find the bundle under its first path again.
  EXPECT_EQ(DataCache::get_instance().lookup(folder), bundle);
}

TEST_F(DataBundleTest, DeleteFromDisk) {
  const Path folder = dir_ / "doomed";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  // Three arbitrary bytes serve as the thumbnail; the point is to delete a bundle that has had
  // more stored for it than its annotation.
  ASSERT_FALSE(bundle->store_thumbnail({1, 2, 3}, 4, 4, "image/jpeg"));
  ASSERT_FALSE(bundle->delete_from_disk());
  EXPECT_FALSE(fs_exists(folder));
  // A deleted bundle left in the cache would be returned by the next open of that path.
  EXPECT_FALSE(DataCache::get_instance().lookup(folder));
}

TEST_F(DataBundleTest, DeleteFromDiskFailureNamesTheTitle) {
  const Path folder = dir_ / "kept";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  ASSERT_FALSE(bundle->set_title("Kept title"));
  // Another user cannot remove root's files.
  const int result = fs_run_unprivileged([&] {
    VNErrorPtr error = bundle->delete_from_disk();
    if (!is<VNError_DataBundle_CannotDelete>(error)) return 1;
    if (static_cast<const VNError_DataBundle_CannotDelete*>(error.get())->get_title() != "Kept title") return 2;
    return error->causes.size() == 1 ? 0 : 3;
  });
  // Keeps "the test could not drop privileges" apart from the codes that the lambda itself
  // returns.
  ASSERT_NE(result, -1) << "privileges could not be dropped";
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(fs_exists(folder / "annotation.vnm"));
}

// The files of a bundle: the annotation's name, then what it refers to.
TEST_F(DataBundleTest, ListFiles) {
  const Path folder = dir_ / "files";
  fs_mkdir(folder);
  write_jpeg(folder / "image.jpg", 16, 12);
  const json elements = json::array({
      {{"class", "textbox"}, {"id", 1}, {"files", {"audio-b.m4a", "detail-a.jpg"}}},
      {{"class", "textbox"}, {"id", 2}, {"files", {"audio-b.m4a"}}},
  });
  write_annotation(folder / "annotation.vnm", annotation_text("Files", "image.jpg", elements));
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);
  // The argument is a set of bits. Of the values tried, 0 and 2 give nothing while 1 and 3 give
  // the four names, so bit 1 is the one that brings in the annotation and its files.
  EXPECT_TRUE(bundle->list_files(0).empty());
  EXPECT_TRUE(bundle->list_files(2).empty());
  // The annotation's name leads and the others follow alphabetically. Neither audio-b.m4a nor
  // detail-a.jpg exists on disk, so being listed does not mean being present.
  EXPECT_EQ(bundle->list_files(1),
            (std::vector<std::string>{"annotation.vnm", "audio-b.m4a", "detail-a.jpg", "image.jpg"}));
  EXPECT_EQ(bundle->list_files(3).size(), 4u);
}

// Names in an annotation are plain text from a file, so list_files must keep only those that stay
// within the folder. Of the five given, four climb out, are absolute or hold a backslash, and
// ok.m4a remains.
TEST_F(DataBundleTest, ListFilesDropsNamesOutsideTheFolder) {
  const Path folder = dir_ / "hostile";
  fs_mkdir(folder);
  const json elements = json::array({
      {{"class", "textbox"}, {"id", 1}, {"files", {"../../.ssh/id_rsa", "/etc/passwd", "a\\..\\b", "..", "ok.m4a"}}},
  });
  write_annotation(folder / "annotation.vnm", annotation_text("Hostile", "image.jpg", elements));
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);
  // Created after the open so that it sees the reports of list_files alone.
  CrashLogRecorder log;
  EXPECT_EQ(bundle->list_files(1), (std::vector<std::string>{"annotation.vnm", "image.jpg", "ok.m4a"}));
  int dropped = 0;
  // The comparison binds tighter than +=, so each matching report adds 1. Four are expected, one
  // for each dropped name.
  for (const CrashLogRecorder::Report& r : log.reports()) dropped += r.tag == "DataBundle::list_files/b";
  EXPECT_EQ(dropped, 4);

  // A referenced file that is a link is no file of the bundle: exports and
  // syncs read what list_files names.
  fs_write_text(dir_ / "outside.m4a", "outside the bundle");
  ASSERT_EQ(symlink((dir_ / "outside.m4a").to_string().c_str(), (folder / "ok.m4a").to_string().c_str()), 0);
  // ok.m4a was listed a moment ago while nothing lay at that name; the link is the one thing that
  // changed.
  EXPECT_EQ(bundle->list_files(1), (std::vector<std::string>{"annotation.vnm", "image.jpg"}));
}

// Unreadable elements must not hide the photo from exports and syncs.
TEST_F(DataBundleTest, ListFilesFallsBackToTheFolderWhenElementsDoNotRead) {
  const std::vector<std::pair<const char*, json>> cases = {
      {"unknown class", json::array({{{"class", "hologram"}, {"id", 1}}})},
      {"element cycle", json::array({{{"class", "measure"}, {"id", 1}, {"referenceID", 2}},
                                     {{"class", "measure"}, {"id", 2}, {"referenceID", 1}}})},
      {"element without class", json::array({{{"id", 1}}})},
  };
  int n = 0;
  for (const auto& c : cases) {
    const Path folder = dir_ / ("fallback" + std::to_string(n++));
    fs_mkdir(folder);
    write_jpeg(folder / "image.jpg", 8, 8);
    fs_write_text(folder / "audio-abc.m4a", "a");
    write_annotation(folder / "annotation.vnm", annotation_text("T", "image.jpg", c.second));
    // The folder listing has to leave out this backup and the cache folder below: of the five
    // entries in the folder, three are expected.
    write_annotation(folder / "old.vnm-bkp", annotation_text("Old"));
    fs_mkdir(folder / "cache");
    fs_write_text(folder / "cache" / "thumb-1x1.jpg", "t");
    std::shared_ptr<DataBundle> bundle = open_fresh(folder);
    ASSERT_TRUE(bundle) << c.first;
    CrashLogRecorder log;
    std::vector<std::string> files = bundle->list_files(1);
    ASSERT_FALSE(files.empty()) << c.first;
    EXPECT_EQ(files.front(), "annotation.vnm") << c.first;
    // The order after the first name is that of the directory, which is not fixed, so the first is
    // checked beforehand and the rest are compared sorted.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"annotation.vnm", "audio-abc.m4a", "image.jpg"})) << c.first;
    EXPECT_TRUE(log.has_tag("DataBundle::list_files/a")) << c.first;
  }
}

TEST_F(DataBundleTest, ImageGeometry) {
  struct Case {
    const char* name;
    // Fills the folder as needed and returns the annotation's text, which the loop then writes.
    std::function<std::string(const Path&)> prepare;
    BoundingBox area;
    std::pair<int32_t, int32_t> size;
    std::pair<int32_t, int32_t> suggested;
  };
  // What the bundle reports when neither the annotation nor the photo gives an extent: 1000 by
  // 1000 units centred on the origin, at one pixel per unit, hence sizes of 1000 by 1000.
  const BoundingBox unknown(-500, -500, 1000, 1000);
  const std::vector<Case> cases = {
      {"from the annotation",
       [](const Path&) {
         json doc = json::parse(annotation_text("G", "missing.jpg"));
         // Size is content area times pixels per unit: 1000 x 2.5 = 2500 and 750 x 2.5 = 1875 for
         // the original, 1000 and 750 at 1.0 for the suggested one. The photo named does not
         // exist, so these numbers can come only from the annotation.
         doc["image-size"] = {{"original-pixels-per-unit", 2.5},
                              {"suggested-pixels-per-unit", 1.0},
                              {"content-area", {{"left", 0}, {"right", 1000}, {"top", 0}, {"bottom", 750}}}};
         return doc.dump();
       },
       BoundingBox(0, 0, 1000, 750), {2500, 1875}, {1000, 750}},
      {"from the photo",
       [](const Path& p) {
         write_jpeg(p / "image.jpg", 64, 48);
         return annotation_text("G", "image.jpg");
       },
       BoundingBox(0, 0, -1, -1), {64, 48}, {64, 48}},  // the photo's own extent
      {"photo missing", [](const Path&) { return annotation_text("G", "missing.jpg"); }, unknown, {1000, 1000},
       {1000, 1000}},
      {"photo that is no image",
       [](const Path& p) {
         fs_write_text(p / "image.jpg", "not a jpeg");
         return annotation_text("G", "image.jpg");
       },
       unknown, {1000, 1000}, {1000, 1000}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const Path folder = dir_ / ("geometry" + std::to_string(n++));
    fs_mkdir(folder);
    write_annotation(folder / "annotation.vnm", c.prepare(folder));
    std::shared_ptr<DataBundle> bundle = open_fresh(folder);
    ASSERT_TRUE(bundle) << c.name;
    const BoundingBox area = bundle->get_content_area();
    // A width of -1 marks a row whose exact area is not laid down; there it is enough that the
    // width is positive.
    if (c.area.width != -1) {
      EXPECT_EQ(area.x, c.area.x) << c.name;
      EXPECT_EQ(area.y, c.area.y) << c.name;
      EXPECT_EQ(area.width, c.area.width) << c.name;
      EXPECT_EQ(area.height, c.area.height) << c.name;
    } else {
      EXPECT_GT(area.width, 0) << c.name;
    }
    EXPECT_EQ(bundle->get_image_size(), c.size) << c.name;
    EXPECT_EQ(bundle->get_suggested_image_size(), c.suggested) << c.name;
  }
}

// A save must write back members this program does not know, so that an annotation from a program
// that knows more loses nothing. The set_title call changes one value, and the rest is compared
// with what was written at the start.
TEST_F(DataBundleTest, UnknownMembersSurviveASave) {
  const Path folder = dir_ / "unknown";
  fs_mkdir(folder);
  json doc = json::parse(annotation_text("U"));
  doc["future-member"] = {{"nested", {1, 2, 3}}};
  doc["image"]["filename"] = "original.jpg";
  write_annotation(folder / "annotation.vnm", doc.dump());
  std::shared_ptr<DataBundle> bundle = open_fresh(folder);
  ASSERT_TRUE(bundle);
  ASSERT_FALSE(bundle->set_title("Changed"));
  const json after = read_annotation_json(folder / "annotation.vnm");
  EXPECT_EQ(after["future-member"], doc["future-member"]);
  EXPECT_EQ(after["image"]["filename"], "original.jpg");
  EXPECT_EQ(after["image"]["title"], "Changed");
  EXPECT_EQ(after["elements"], doc["elements"]);
  EXPECT_EQ(after["background"], doc["background"]);
}

// update_vnm_file edits the bundle's own annotation through the callback and returns true once
// that is done, while copy_vnm_file gives a separate object with equal content.
TEST_F(DataBundleTest, UpdateAndCopyOfTheAnnotation) {
  const Path folder = dir_ / "copy";
  std::shared_ptr<DataBundle> bundle = DataBundle::create_new(folder.to_string(), false).value();
  ASSERT_TRUE(bundle->update_vnm_file([](VNMFile& f) { f.document()["elements"] = json::array({{{"id", 1}}}); }));
  std::shared_ptr<VNMFile> copy = bundle->copy_vnm_file();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, bundle->get_vnm_file());
  EXPECT_EQ(copy->document()["elements"], bundle->get_vnm_file()->document()["elements"]);
  // If the copy shared its document with the bundle, this title would show up there too.
  copy->set_title("Only the copy");
  EXPECT_NE(bundle->get_title(), "Only the copy");
}

}  // namespace
