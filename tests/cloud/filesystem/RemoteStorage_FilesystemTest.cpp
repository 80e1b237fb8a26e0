// The local-folder storage over real trees in a scratch directory; what it
// did is checked with POSIX calls of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/filesystem/SyncerServerOptions_Filesystem.h"
#include "cloud/filesystem/VNError_CloudBackend_Filesystem_DirectoryNotSet.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/support/RecordingStorageListener.h"
#include "cloud/support/TestSecretOptions.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

namespace RemoteStorage_FilesystemTest {

// A storage on the folder "store" of a scratch directory, beside a folder
// "local" for the local side of transfers and "outside" for link targets.
class FilesystemStorage : public ::testing::Test {
 protected:
  // The three folders are siblings under one scratch root, so a path that climbs one level out of
  // the store lands beside real files of the test. The storage gets its directory last; until then
  // its operations answer with the directory-not-set error.
  void SetUp() override {
    fs_mkdir(store);
    fs_mkdir(local);
    fs_mkdir(outside);
    auto options = std::make_shared<SyncerServerOptions_Filesystem>();
    options->data_directory = store.to_string();
    storage.set_server_options(SyncModule::TwoWay, options);
  }
  // Sorts the paths, because a directory is read in no fixed order and the expectations compare
  // whole vectors.
  static std::vector<std::string> texts(const std::vector<Path>& paths) {
    std::vector<std::string> t;
    for (const Path& p : paths) t.push_back(p.to_string());
    std::sort(t.begin(), t.end());
    return t;
  }
  // Must stay the first member: the three paths below are built from it in declaration order, and
  // it is destroyed after the storage that works inside it.
  FsScratchDir scratch;
  const Path store = scratch / "store";
  const Path local = scratch / "local";
  const Path outside = scratch / "outside";
  RemoteStorage_Filesystem storage;
};

TEST_F(FilesystemStorage, IdentityAndSignIn) {
  EXPECT_EQ(storage.get_type(), CloudServerType::Filesystem);
  EXPECT_EQ(storage.get_name(), "Filesystem");
  EXPECT_EQ(storage.get_authorization_type(), AuthorizationType::None);
  EXPECT_EQ(storage.get_storage_id(), "filesystem:" + store.to_string());
  RecordingStorageListener l;
  storage.add_callbacks(&l);
  EXPECT_EQ(storage.check_login(), nullptr);
  // Checking the login succeeds without moving the state on; only the explicit mark_ready does
  // that, which is why a single state change is recorded below.
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Initial);
  storage.mark_ready();
  EXPECT_EQ(storage.get_state(), RemoteStorageState::Ready);
  EXPECT_EQ(l.state_changes().size(), 1u);
  // The listener is a local of the test body while the storage is a fixture member that outlives
  // it, so the pointer has to be taken out before the listener is gone.
  storage.remove_callbacks(&l);

  auto options = std::make_shared<SyncerServerOptions_Filesystem>();
  options->data_directory = "/data/sync";
  storage.set_server_options(SyncModule::ImageUpload, options);
  // The options object is changed after it was handed over. The id still shows /data/sync, so the
  // storage has to keep the directory as it was at the call and not read it through the shared
  // pointer. The call also shows that options given for another sync module set the same
  // directory.
  options->data_directory = "/changed";
  EXPECT_EQ(storage.get_storage_id(), "filesystem:/data/sync");
}

TEST_F(FilesystemStorage, OptionsOfAnotherBackendAreReportedAndIgnored) {
  CrashLogRecorder recorder;
  // Options of a foreign type and a null pointer are handled alike: each call adds one report and
  // leaves the directory from SetUp in force, hence two reports and an unchanged id.
  storage.set_server_options(SyncModule::TwoWay, std::make_shared<TestSecretOptions>());
  storage.set_server_options(SyncModule::TwoWay, nullptr);
  EXPECT_EQ(storage.get_storage_id(), "filesystem:" + store.to_string());
  const auto reports = recorder.reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].tag, "assert RemoteStorage_Filesystem::set_server_options");
  EXPECT_EQ(reports[0].payload, "3817420956");
}

TEST_F(FilesystemStorage, ListingShowsPlainFilesAndFoldersOnly) {
  // File names on POSIX are plain bytes apart from the slash and the zero byte. The last name
  // holds 0xff and 0xfe, which never occur in UTF-8, so a listing that decodes or cleans names
  // would drop or alter it.
  const std::string odd_names[] = {"a.txt", "with space.txt", "new\nline.txt", "Ünïcødé.txt", "bad\xff\xfe.txt"};
  for (const std::string& n : odd_names) fs_write_text(store / n, n);
  fs_mkdir(store / "sub");
  fs_mkdir(store / "sub dir ü");
  fs_write_text(store / "sub/inner.txt", "i");
  fs_write_text(outside / "target.txt", "t");
  // The two links and the pipe are neither plain files nor folders, and the exact comparisons
  // below fail if one of them turns up in either list, even though the link targets are an
  // ordinary folder and file.
  ASSERT_EQ(::symlink(outside.to_string().c_str(), (store / "folder-link").to_string().c_str()), 0);
  ASSERT_EQ(::symlink((outside / "target.txt").to_string().c_str(), (store / "file-link").to_string().c_str()), 0);
  ASSERT_EQ(::mkfifo((store / "pipe").to_string().c_str(), 0600), 0);

  auto root = storage.get_folder_content(Path());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->error, nullptr);
  std::vector<std::string> files(std::begin(odd_names), std::end(odd_names));
  std::sort(files.begin(), files.end());
  EXPECT_EQ(texts(root->files), files);
  EXPECT_EQ(texts(root->folders), (std::vector<std::string>{"sub", "sub dir ü"}));

  auto sub = storage.get_folder_content(Path("sub"));
  EXPECT_EQ(sub->error, nullptr);
  // Listed paths are relative to the store's root, not to the folder that was listed: the entry is
  // sub/inner.txt, not inner.txt, and can be passed straight back to the storage.
  EXPECT_EQ(texts(sub->files), std::vector<std::string>{"sub/inner.txt"});
  EXPECT_TRUE(sub->folders.empty());
}

// A move into a folder that cannot be listed shows in its parent's listing.
TEST_F(FilesystemStorage, ASubfolderStampChangesWithAMoveIntoIt) {
  // Mode 0311 gives the owner write and search permission but no read permission: entries can be
  // moved in, yet an ordinary user cannot list the folder. Its stamp therefore has to come from
  // the folder's own metadata.
  fs_mkdir(store / "dark", 0311);
  fs_mkdir(store / "other");
  fs_mkdir(store / "bundle");
  // The pair is access time and modification time, both 1000 seconds after the epoch. The stamp
  // counts nanoseconds: 1000 s times 1,000,000,000 gives 1000000000000. A time so far back also
  // keeps the later move from falling on the same clock tick.
  const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (store / "dark").to_string().c_str(), long_ago, 0), 0);
  auto before = storage.get_folder_content(Path());
  ASSERT_EQ(texts(before->folders), (std::vector<std::string>{"bundle", "dark", "other"}));
  EXPECT_EQ(before->stamp_of(Path("dark")), "1000000000000");
  // A second listing gives the same stamp, so looking at the tree does not count as a change.
  EXPECT_EQ(storage.get_folder_content(Path())->stamp_of(Path("dark")), "1000000000000");
  // Moving an entry in updates the modification time of the receiving folder to the present, which
  // is what the parent's listing then shows. The folder "other" takes no part in the move and has
  // to keep its stamp.
  ASSERT_EQ(::rename((store / "bundle").to_string().c_str(), (store / "dark/bundle").to_string().c_str()), 0);
  auto after = storage.get_folder_content(Path());
  EXPECT_NE(after->stamp_of(Path("dark")), before->stamp_of(Path("dark")));
  EXPECT_FALSE(after->stamp_of(Path("dark")).empty());
  EXPECT_EQ(after->stamp_of(Path("other")), before->stamp_of(Path("other")));
  ::chmod((store / "dark").to_string().c_str(), 0755);
}

TEST_F(FilesystemStorage, ListingHidesTheTemporariesOfAnUpload) {
  fs_write_text(local / "f", "content");
  fs_write_text(store / "f", "old");
  // A temporary that a writer in this process holds while it writes.
  const std::string temporary = claim_temporary_sibling(store / "g");
  // The claim covers only the name, so the file itself is written here. It has to stay claimed
  // until the listing is done, since that is the state under test; the name is given back
  // afterwards.
  fs_write_text(Path(temporary), "half");
  auto content = storage.get_folder_content(Path());
  EXPECT_EQ(texts(content->files), std::vector<std::string>{"f"});
  release_temporary_sibling(temporary);
}

// One row of the listing table: prepare arranges the store, then folder is listed and has to fail
// with the given kind of error.
struct ListingErrorCase {
  const char* name;
  const char* folder;
  std::function<void(const Path& store)> prepare;
  const char* kind;  // outermost error class, without "VNError_"
};

class ListingErrors : public FilesystemStorage, public ::testing::WithParamInterface<ListingErrorCase> {};

// A failed listing still returns an object, with the error set and both lists empty, so callers
// must look at error before they take empty lists for an empty folder. The rows cover two causes:
// the file system cannot list the folder, or the path is refused for its form, as with "a/..",
// which would resolve to the root itself.
TEST_P(ListingErrors, AFolderThatCannotBeListedReportsIt) {
  GetParam().prepare(store);
  auto content = storage.get_folder_content(Path(GetParam().folder));
  ASSERT_NE(content, nullptr);
  ASSERT_NE(content->error, nullptr);
  const auto& error = *content->error;
  // The typeid of a dereferenced polymorphic object gives its dynamic type. The name is mangled on
  // common compilers, so the kind is searched for inside it instead of compared for equality.
  EXPECT_NE(std::string(typeid(error).name()).find(GetParam().kind), std::string::npos) << typeid(error).name();
  EXPECT_TRUE(content->files.empty());
  EXPECT_TRUE(content->folders.empty());
}

// The case names become part of the test names, so within a suite they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingErrors,
    ::testing::Values(ListingErrorCase{"missing", "nothing", [](const Path&) {}, "CannotReadDirectory"},
                      ListingErrorCase{"file_as_folder", "f", [](const Path& s) { fs_write_text(s / "f", "x"); },
                                       "CannotReadDirectory"},
                      ListingErrorCase{"leaving_path", "a/..", [](const Path&) {}, "InternalError"},
                      ListingErrorCase{"absolute_path", "/etc", [](const Path&) {}, "InternalError"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesystemStorage, UnreadableFolderReportsItsError) {
  fs_mkdir(store / "closed", 0000);
  fs_write_text(store / "open.txt", "x");
  // Root passes permission checks, so a folder of mode 0000 would still open for it; the check
  // therefore runs without privileges. The lambda returns one number made of two bits: 1 if the
  // closed folder reports an error, 2 if the root beside it lists without one. Only 3 means both
  // hold.
  const int result = fs_run_unprivileged([&] {
    RemoteStorage_Filesystem other;
    auto options = std::make_shared<SyncerServerOptions_Filesystem>();
    options->data_directory = store.to_string();
    other.set_server_options(SyncModule::TwoWay, options);
    auto closed = other.get_folder_content(Path("closed"));
    auto open = other.get_folder_content(Path());
    return (closed->error ? 1 : 0) + (open->error ? 0 : 2);
  });
  EXPECT_EQ(result, 3);
}

// Every operation of the storage on one path, as a table row runs it.
struct Operation {
  const char* name;
  // Returns null on success. In local, "u" is the source of the uploads and "d" the target of the
  // download, so a test that wants uploads to fail for its own reason has to create "u" first.
  std::function<VNErrorPtr(RemoteStorage_Filesystem&, const Path& path, const Path& local)> run;
};

// Uploads appear with and without overwrite, and renames with the path as source and as target,
// because each side has to be checked. A rename to the path starts from x/f or x. Tests loop over
// this table, so an operation added here is covered by all of them.
const Operation kOperations[] = {
    {"list", [](RemoteStorage_Filesystem& s, const Path& p, const Path&) { return s.get_folder_content(p)->error; }},
    {"download", [](RemoteStorage_Filesystem& s, const Path& p, const Path& l) { return s.download_file(p, l / "d"); }},
    {"upload", [](RemoteStorage_Filesystem& s, const Path& p,
                  const Path& l) { return s.upload_file(p, l / "u", "text/plain", 1, false, true); }},
    {"upload_new", [](RemoteStorage_Filesystem& s, const Path& p,
                      const Path& l) { return s.upload_file(p, l / "u", "text/plain", 1, false, false); }},
    {"create_folder", [](RemoteStorage_Filesystem& s, const Path& p, const Path&) { return s.create_folder(p); }},
    {"delete_folder", [](RemoteStorage_Filesystem& s, const Path& p, const Path&) { return s.delete_folder(p); }},
    {"delete_file", [](RemoteStorage_Filesystem& s, const Path& p, const Path&) { return s.delete_file(p); }},
    {"rename_file_from", [](RemoteStorage_Filesystem& s, const Path& p,
                            const Path&) { return s.rename_file(p, Path("renamed")); }},
    {"rename_file_to", [](RemoteStorage_Filesystem& s, const Path& p,
                          const Path&) { return s.rename_file(Path("x/f"), p); }},
    {"rename_folder_from", [](RemoteStorage_Filesystem& s, const Path& p,
                              const Path&) { return s.rename_folder(p, Path("renamed")); }},
    {"rename_folder_to", [](RemoteStorage_Filesystem& s, const Path& p,
                            const Path&) { return s.rename_folder(Path("x"), p); }},
};

class RefusedPaths : public FilesystemStorage, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedPaths, EveryOperationRefusesAPathThatLeavesTheDirectory) {
  // The store sits beside "local" and "outside": a path that got out would reach them.
  ScopedCloudTexts texts;
  // These entries make sure that a refusal is due to the path: the renames have an existing source
  // in x and x/f, the uploads have "u", and outside/victim is there to be hit.
  fs_mkdir(store / "x");
  fs_write_text(store / "x/f", "f");
  fs_write_text(local / "u", "upload");
  fs_write_text(outside / "victim", "v");
  const Path path(GetParam());
  for (const Operation& op : kOperations) {
    VNErrorPtr error = op.run(storage, path, local);
    ASSERT_NE(error, nullptr) << op.name;
    EXPECT_NE(dynamic_cast<const VNError_InternalError*>(error.get()), nullptr) << op.name;
    // The message has to contain the path exactly as given, for example x//f with both slashes, so
    // it must not be tidied before it is reported.
    EXPECT_NE(error->get_message().find(GetParam()), std::string::npos) << op.name << ": " << error->get_message();
  }
  // Besides 1 for present and 0 for absent, exists has the answer -1 for a question it could not
  // settle. A refused path must not look absent, or a caller might act on that.
  EXPECT_EQ(storage.exists(path), -1);
  // Whole listings catch both losses and additions. A delete of x/./f that was carried out would
  // empty x, a rename would leave "renamed" in the store, and a download would leave "d" in the
  // local folder.
  EXPECT_EQ(fs_names(scratch.path()), (std::vector<std::string>{"local", "outside", "store"}));
  EXPECT_EQ(fs_names(store), std::vector<std::string>{"x"});
  EXPECT_EQ(fs_names(store / "x"), std::vector<std::string>{"f"});
  EXPECT_EQ(fs_names(outside), std::vector<std::string>{"victim"});
  EXPECT_EQ(fs_names(local), std::vector<std::string>{"u"});
}

// Some paths really leave the store: x/../../outside goes from x to the store, then to the scratch
// root, then into "outside". Others, such as x/./f and x//f, would end at a file inside it and are
// refused for their form alone.
INSTANTIATE_TEST_SUITE_P(Paths, RefusedPaths,
                         ::testing::Values("..", "../outside/victim", "x/../../outside", ".", "./x", "x/./f",
                                           "x//f", "/etc", "../local/u"));

TEST_F(FilesystemStorage, NoOperationGoesThroughALinkOutOfTheDirectory) {
  ScopedCloudTexts texts;
  fs_mkdir(store / "x");
  fs_write_text(store / "x/f", "f");
  fs_write_text(local / "u", "upload");
  fs_write_text(outside / "victim", "v");
  // The path link/victim has no dots and no leading slash, so its text gives nothing away. The
  // refusal has to come from what the file system holds at "link".
  ASSERT_EQ(::symlink(outside.to_string().c_str(), (store / "link").to_string().c_str()), 0);
  for (const Operation& op : kOperations) {
    VNErrorPtr error = op.run(storage, Path("link/victim"), local);
    ASSERT_NE(error, nullptr) << op.name;
    EXPECT_NE(dynamic_cast<const VNError_InternalError*>(error.get()), nullptr) << op.name;
  }
  EXPECT_EQ(storage.exists(Path("link/victim")), -1);
  EXPECT_NE(storage.get_folder_content(Path("link"))->error, nullptr);
  EXPECT_EQ(fs_names(outside), std::vector<std::string>{"victim"});
  // The content is compared as well as the name, since an upload with overwrite through the link
  // would keep the name and change only the text.
  EXPECT_EQ(fs_read_text(outside / "victim"), "v");
  EXPECT_EQ(fs_names(local), std::vector<std::string>{"u"});
}

TEST_F(FilesystemStorage, NothingWorksWhileTheDirectoryIsUnset) {
  // A fresh storage is needed because the fixture's own has its directory from SetUp.
  RemoteStorage_Filesystem unset;
  const std::string cwd_name = "vindral-cwd-probe";
  fs_write_text(local / "u", "upload");
  for (const Operation& op : kOperations) {
    VNErrorPtr error = op.run(unset, Path(cwd_name), local);
    ASSERT_NE(error, nullptr) << op.name;
    EXPECT_NE(dynamic_cast<const VNError_CloudBackend_Filesystem_DirectoryNotSet*>(error.get()), nullptr) << op.name;
  }
  EXPECT_EQ(unset.exists(Path()), -1);
  EXPECT_EQ(unset.exists(Path(cwd_name)), -1);
  // A login check passes even without a directory; the missing setting shows only once an
  // operation is tried.
  EXPECT_EQ(unset.check_login(), nullptr);
  // With no directory to prepend, a relative path would resolve against the working directory of
  // the process. Create and upload were both run with this name, so its absence shows that nothing
  // was written there.
  EXPECT_FALSE(fs_exists(Path(cwd_name)));
  EXPECT_EQ(unset.get_storage_id(), "filesystem:");
}

TEST_F(FilesystemStorage, AStopEndsEveryOperationAndLeavesBothSidesAsTheyWere) {
  // Both names exist on both sides, so a transfer that ignored the stop would find a source and
  // visibly change its target.
  fs_write_text(local / "u", "new");
  fs_write_text(store / "u", "kept");
  fs_write_text(store / "d", "remote");
  fs_write_text(local / "d", "local");
  // The stop is sticky: it holds for every operation in the loop until clear_abort. It also takes
  // precedence over other errors, as "u" is a file that could not be listed as a folder and the
  // source x/f of one rename does not exist, yet each row reports the stop.
  storage.request_abort();
  for (const Operation& op : kOperations) {
    VNErrorPtr error = op.run(storage, Path("u"), local);
    ASSERT_NE(error, nullptr) << op.name;
    EXPECT_NE(dynamic_cast<const VNError_Cloud_TransferStopped*>(error.get()), nullptr) << op.name;
  }
  EXPECT_NE(storage.download_file(Path("d"), local / "d"), nullptr);
  // The file is there, but a stopped storage answers -1 and not 0, so a stop cannot be mistaken
  // for a deleted file.
  EXPECT_EQ(storage.exists(Path("u")), -1);
  EXPECT_EQ(fs_read_text(store / "u"), "kept");
  EXPECT_EQ(fs_read_text(local / "d"), "local");
  // No temporary is left beside the targets.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store.to_string()), {}), 2);
  // Two entries are "u" and "d"; the iterator leaves out the dot entries, so a leftover temporary
  // would make it three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local.to_string()), {}), 2);
  // The same storage object works again after the stop is cleared, with no new options needed.
  storage.clear_abort();
  EXPECT_EQ(storage.upload_file(Path("u"), local / "u", "text/plain", 3, false, true), nullptr);
  EXPECT_EQ(fs_read_text(store / "u"), "new");
}

TEST_F(FilesystemStorage, DownloadReplacesTheLocalFileWhole) {
  fs_mkdir(store / "a");
  fs_write_text(store / "a/b.txt", "remote content");
  // The old text has 32 bytes and the new one 14. Writing over the file in place without cutting
  // it would leave 18 old bytes at the end.
  fs_write_text(local / "b.txt", "old local content that is longer");
  EXPECT_EQ(storage.download_file(Path("a/b.txt"), local / "b.txt"), nullptr);
  EXPECT_EQ(fs_read_text(local / "b.txt"), "remote content");
  EXPECT_EQ(fs_read_text(store / "a/b.txt"), "remote content");
  EXPECT_EQ(fs_names(local), std::vector<std::string>{"b.txt"});
}

// One row of the download table: prepare arranges the store, and remote names the entry whose
// download must fail.
struct FailedTransferCase {
  const char* name;
  std::function<void(const Path& store)> prepare;
  const char* remote;
};

class FailedDownloads : public FilesystemStorage, public ::testing::WithParamInterface<FailedTransferCase> {};

TEST_P(FailedDownloads, LeaveTheLocalFileAsItWas) {
  GetParam().prepare(store);
  fs_write_text(local / "keep.txt", "local");
  // The limit is there for the pipe row: an ordinary open of a FIFO for reading waits until a
  // writer opens it, and here none ever does.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(storage.download_file(Path(GetParam().remote), local / "keep.txt"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(fs_read_text(local / "keep.txt"), "local");
  EXPECT_EQ(fs_names(local), std::vector<std::string>{"keep.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedDownloads,
    ::testing::Values(FailedTransferCase{"missing", [](const Path&) {}, "none.txt"},
                      FailedTransferCase{"folder_as_file", [](const Path& s) { fs_mkdir(s / "dir"); }, "dir"},
                      FailedTransferCase{"link_to_a_file_outside",
                                         [](const Path& s) {
                                           // The suffix is added to the text of the path, not
                                           // joined as a component, so the file becomes
                                           // "store-secret" beside the store and the link leads
                                           // out of it.
                                           fs_write_text(Path(s.to_string() + "-secret"), "secret");
                                           ASSERT_EQ(::symlink((s.to_string() + "-secret").c_str(),
                                                               (s / "link").to_string().c_str()),
                                                     0);
                                         },
                                         "link"},
                      FailedTransferCase{"fifo",
                                         [](const Path& s) {
                                           ASSERT_EQ(::mkfifo((s / "pipe").to_string().c_str(), 0600), 0);
                                         },
                                         "pipe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesystemStorage, DownloadIntoAMissingLocalFolderFailsAndLeavesNothing) {
  fs_write_text(store / "f", "x");
  // The parent folder of the local target is not created on the way, and no temporary is left
  // higher up.
  EXPECT_NE(storage.download_file(Path("f"), local / "none/f"), nullptr);
  EXPECT_TRUE(fs_names(local).empty());
}

struct UploadCase {
  const char* name;
  const char* existing;  // remote content before, null: no file
  bool overwrite;
  bool succeeds;
  const char* after;  // remote content after
};

class Uploads : public FilesystemStorage, public ::testing::WithParamInterface<UploadCase> {};

// Overwrite matters only when the target exists. With "old content" in place, overwrite true ends
// in "new", while overwrite false returns an error and leaves "old content". The source must
// survive in both cases.
TEST_P(Uploads, ReplaceOnlyWithOverwrite) {
  const UploadCase& c = GetParam();
  fs_mkdir(store / "a");
  if (c.existing) fs_write_text(store / "a/f.jpg", c.existing);
  fs_write_text(local / "f.jpg", "new");
  VNErrorPtr error = storage.upload_file(Path("a/f.jpg"), local / "f.jpg", "image/jpeg", 3, false, c.overwrite);
  EXPECT_EQ(error == nullptr, c.succeeds) << (error ? error->get_full_message() : "");
  if (!c.succeeds) {
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(fs_chain_kinds(error).front(), "CannotWriteFile");
    // EEXIST ties the refusal to the file already being there, so a failure for another reason,
    // such as a missing folder, does not pass for it.
    EXPECT_EQ(fs_chain_errno(error), EEXIST);
  }
  EXPECT_EQ(fs_read_text(store / "a/f.jpg"), c.after);
  // The single name shows that neither success nor refusal leaves a temporary beside the target.
  EXPECT_EQ(fs_names(store / "a"), std::vector<std::string>{"f.jpg"});
  EXPECT_EQ(fs_read_text(local / "f.jpg"), "new");
}

INSTANTIATE_TEST_SUITE_P(Cases, Uploads,
                         ::testing::Values(UploadCase{"new_file", nullptr, false, true, "new"},
                                           UploadCase{"new_file_overwrite", nullptr, true, true, "new"},
                                           UploadCase{"existing_overwrite", "old content", true, true, "new"},
                                           UploadCase{"existing_kept", "old content", false, false, "old content"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailedUploadCase {
  const char* name;
  // When false, local/src is never written and the upload fails for want of a source.
  bool with_local;
  std::function<void(const Path& store)> prepare;
  const char* remote;
};

class FailedUploads : public FilesystemStorage, public ::testing::WithParamInterface<FailedUploadCase> {};

TEST_P(FailedUploads, LeaveTheServerAsItWas) {
  GetParam().prepare(store);
  if (GetParam().with_local) fs_write_text(local / "src", "x");
  // Taken after prepare, so it holds the row's own entries. Both overwrite settings are tried on
  // the same store, which works because the first failure must leave it unchanged.
  const std::vector<std::string> before = fs_names(store);
  for (bool overwrite : {false, true}) {
    EXPECT_NE(storage.upload_file(Path(GetParam().remote), local / "src", "text/plain", 0, false, overwrite), nullptr);
    EXPECT_EQ(fs_names(store), before) << overwrite;
  }
}

// In the remote_is_folder row even overwrite true must fail: an upload may replace a file but not
// a folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedUploads,
    ::testing::Values(FailedUploadCase{"local_missing", false, [](const Path& s) { fs_write_text(s / "t", "kept"); }, "t"},
                      FailedUploadCase{"remote_parent_missing", true, [](const Path&) {}, "none/t"},
                      FailedUploadCase{"remote_is_folder", true, [](const Path& s) { fs_mkdir(s / "dir"); }, "dir"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table above compares names only; here the content of the old remote file is checked after an
// upload with overwrite whose source is missing.
TEST_F(FilesystemStorage, FailedUploadKeepsTheOldRemoteContent) {
  fs_write_text(store / "t", "kept");
  EXPECT_NE(storage.upload_file(Path("t"), local / "missing", "text/plain", 0, false, true), nullptr);
  EXPECT_EQ(fs_read_text(store / "t"), "kept");
}

TEST_F(FilesystemStorage, CreateFolderNeedsItsParent) {
  EXPECT_EQ(storage.create_folder(Path("x")), nullptr);
  struct stat st;
  // Checked with lstat, which does not follow links, so only a real folder passes.
  ASSERT_EQ(::lstat((store / "x").to_string().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(storage.create_folder(Path("x/y")), nullptr);
  EXPECT_EQ(fs_names(store / "x"), std::vector<std::string>{"y"});

  VNErrorPtr missing_parent = storage.create_folder(Path("none/y"));
  ASSERT_NE(missing_parent, nullptr);
  EXPECT_EQ(fs_chain_kinds(missing_parent).front(), "CannotCreateDirectory");
  // Only the last component is ever created: a missing parent is an error, and no part of the path
  // is left behind. The next check shows that an existing folder is an error too, not a silent
  // success.
  EXPECT_FALSE(fs_exists(store / "none"));
  EXPECT_NE(storage.create_folder(Path("x")), nullptr);
}

TEST_F(FilesystemStorage, DeleteFolderRemovesTheTree) {
  fs_mkdir(store / "d");
  fs_mkdir(store / "d/e");
  fs_write_text(store / "d/e/f", "f");
  fs_write_text(store / "d/g", "g");
  EXPECT_EQ(storage.delete_folder(Path("d")), nullptr);
  EXPECT_FALSE(fs_exists(store / "d"));
  // Deleting a folder that is already gone is an error, so a caller that treats this as done has
  // to handle it itself.
  EXPECT_NE(storage.delete_folder(Path("d")), nullptr);
}

TEST_F(FilesystemStorage, DeleteFolderRemovesALinkButNeverItsTarget) {
  fs_write_text(outside / "precious", "p");
  fs_mkdir(store / "d");
  ASSERT_EQ(::symlink(outside.to_string().c_str(), (store / "link").to_string().c_str()), 0);
  // The link is met in two ways: as the argument itself and as an entry found while a tree is
  // being removed. In both, the link goes and the folder behind it keeps its content.
  ASSERT_EQ(::symlink(outside.to_string().c_str(), (store / "d/inner-link").to_string().c_str()), 0);
  EXPECT_EQ(storage.delete_folder(Path("link")), nullptr);
  EXPECT_EQ(storage.delete_folder(Path("d")), nullptr);
  EXPECT_TRUE(fs_names(store).empty());
  EXPECT_EQ(fs_read_text(outside / "precious"), "p");
}

TEST_F(FilesystemStorage, DeleteFileRemovesFilesOnly) {
  fs_write_text(store / "f", "f");
  fs_mkdir(store / "dir");
  EXPECT_EQ(storage.delete_file(Path("f")), nullptr);
  EXPECT_FALSE(fs_exists(store / "f"));
  EXPECT_NE(storage.delete_file(Path("f")), nullptr);
  // The folder is empty, so a call like the C library's remove would delete it. Here delete_file
  // has to refuse it and leave it in place.
  EXPECT_NE(storage.delete_file(Path("dir")), nullptr);
  EXPECT_TRUE(fs_exists(store / "dir"));
}

// One row of the rename table. All rows start from the same tree, and a failing row expects that
// tree back unchanged.
struct RenameCase {
  const char* name;
  bool folder;  // rename_folder, else rename_file
  const char* from;
  const char* to;
  bool succeeds;
  std::vector<std::string> tree_after;  // every entry below the store, sorted
};

// Every entry below directory as relative paths, sorted; links are not followed.
static std::vector<std::string> tree_of(const Path& directory, const std::string& prefix = "") {
  std::vector<std::string> all;
  for (const std::string& name : fs_names(directory)) {
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    all.push_back(rel);
    struct stat st;
    // With lstat a link to a folder is listed but not entered, which keeps the walk inside the
    // tree and free of loops.
    if (::lstat((directory / name).to_string().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      for (const std::string& below : tree_of(directory / name, rel)) all.push_back(below);
    }
  }
  // The walk puts a folder's content right after the folder, which is not the order of the full
  // strings: "a.txt" sorts before "a/b" because the dot comes before the slash. Sorting the whole
  // list lets it be compared with the expected one.
  std::sort(all.begin(), all.end());
  return all;
}

class Renames : public FilesystemStorage, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Renames, GiveTheEntryTheWholeNewPathAndNeverReplace) {
  const RenameCase& c = GetParam();
  fs_mkdir(store / "a");
  fs_write_text(store / "a/b.txt", "b");
  fs_write_text(store / "a/taken.txt", "taken");
  // Stays empty on purpose of the row that renames a/sub to c: the POSIX rename call replaces an
  // empty folder, so the storage has to refuse this by itself.
  fs_mkdir(store / "c");
  fs_mkdir(store / "a/sub");
  fs_write_text(store / "a/sub/s.txt", "s");
  VNErrorPtr error = c.folder ? storage.rename_folder(Path(c.from), Path(c.to))
                              : storage.rename_file(Path(c.from), Path(c.to));
  EXPECT_EQ(error == nullptr, c.succeeds) << (error ? error->get_full_message() : "");
  EXPECT_EQ(tree_of(store), c.tree_after);
  if (fs_exists(store / "a/taken.txt")) {
    // The tree holds names only, so the text shows that the existing file was not replaced by "b".
    EXPECT_EQ(fs_read_text(store / "a/taken.txt"), "taken");
  }
}

// The target is the complete new path, not a folder to move into: a/sub renamed to c fails because
// c exists and does not become c/sub. The kind of entry must also fit the call, so a folder given
// to rename_file and a file given to rename_folder both fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, Renames,
    ::testing::Values(
        RenameCase{"file_to_other_folder", false, "a/b.txt", "c/d.txt", true,
                   {"a", "a/sub", "a/sub/s.txt", "a/taken.txt", "c", "c/d.txt"}},
        RenameCase{"file_in_its_folder", false, "a/b.txt", "a/d.txt", true,
                   {"a", "a/d.txt", "a/sub", "a/sub/s.txt", "a/taken.txt", "c"}},
        RenameCase{"file_onto_existing", false, "a/b.txt", "a/taken.txt", false,
                   {"a", "a/b.txt", "a/sub", "a/sub/s.txt", "a/taken.txt", "c"}},
        RenameCase{"file_into_missing_folder", false, "a/b.txt", "none/d.txt", false,
                   {"a", "a/b.txt", "a/sub", "a/sub/s.txt", "a/taken.txt", "c"}},
        RenameCase{"missing_file", false, "a/none.txt", "c/d.txt", false,
                   {"a", "a/b.txt", "a/sub", "a/sub/s.txt", "a/taken.txt", "c"}},
        RenameCase{"folder_as_file", false, "a/sub", "c/sub", false,
                   {"a", "a/b.txt", "a/sub", "a/sub/s.txt", "a/taken.txt", "c"}},
        RenameCase{"folder_to_other_parent", true, "a/sub", "c/moved", true,
                   {"a", "a/b.txt", "a/taken.txt", "c", "c/moved", "c/moved/s.txt"}},
        RenameCase{"folder_onto_existing_folder", true, "a/sub", "c", false,
                   {"a", "a/b.txt", "a/sub", "a/sub/s.txt", "a/taken.txt", "c"}},
        RenameCase{"file_as_folder", true, "a/b.txt", "c/b.txt", false,
                   {"a", "a/b.txt", "a/sub", "a/sub/s.txt", "a/taken.txt", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesystemStorage, RenameMovesALinkNotItsTarget) {
  fs_write_text(outside / "t", "t");
  ASSERT_EQ(::symlink(outside.to_string().c_str(), (store / "link").to_string().c_str()), 0);
  // The link points to a folder, yet rename_file accepts it, because the entry being moved is the
  // link itself.
  EXPECT_EQ(storage.rename_file(Path("link"), Path("moved")), nullptr);
  EXPECT_EQ(tree_of(store), std::vector<std::string>{"moved"});
  EXPECT_EQ(fs_names(outside), std::vector<std::string>{"t"});
}

struct ExistsCase {
  const char* name;
  const char* path;
  int answer;
};

class FilesystemExists : public FilesystemStorage, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(FilesystemExists, AnswersOneOrZero) {
  fs_write_text(store / "f", "f");
  fs_mkdir(store / "d");
  // The link exists as an entry but its target does not.
  ASSERT_EQ(::symlink("/nonexistent/target", (store / "dangling").to_string().c_str()), 0);
  EXPECT_EQ(storage.exists(Path(GetParam().path)), GetParam().answer);
}

// An empty path means the root of the store. A path below a file, f/x, is a plain 0 and not an
// error, and a link whose target is missing counts as absent too.
INSTANTIATE_TEST_SUITE_P(Cases, FilesystemExists,
                         ::testing::Values(ExistsCase{"root", "", 1}, ExistsCase{"file", "f", 1},
                                           ExistsCase{"folder", "d", 1}, ExistsCase{"missing", "none", 0},
                                           ExistsCase{"below_a_file", "f/x", 0},
                                           ExistsCase{"dangling_link", "dangling", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesystemStorage, ExistsOfAMissingRootIsZero) {
  auto options = std::make_shared<SyncerServerOptions_Filesystem>();
  // This directory is set but was never created, so the answer is a definite 0, unlike the -1 of a
  // storage that has no directory set at all.
  options->data_directory = (scratch / "gone").to_string();
  storage.set_server_options(SyncModule::TwoWay, options);
  EXPECT_EQ(storage.exists(Path()), 0);
}

}  // namespace RemoteStorage_FilesystemTest
