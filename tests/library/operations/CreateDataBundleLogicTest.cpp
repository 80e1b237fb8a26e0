/*
 * Creates bundles from photos, canvases, copies and single-image documents, and checks both the
 * result and what a failure leaves behind. A test usually sets a mode and a target on a fresh
 * CreateDataBundleLogic, calls one entry point, and then compares the folder listing, the title on
 * disk and the change records collected by the fixture. Creation may also take two steps:
 * create_bundle_for_image hands out a path, the caller writes the image there, and
 * step2_process_image finishes or abandon_bundle_for_image gives up. The last tests put several
 * imports into a BundleBatch, which shows and announces nothing before commit().
 */
#include "library/operations/CreateDataBundleLogic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "library/support/TestImageLibrary.h"
#include "support/TestTranslations.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/locks/DataLocker.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/BundleBatch.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNError_DataBundle_CannotCreate.h"
#include "library/storage/VNIDocument.h"
#include "library/storage/VNIErrors.h"
#include "media/image/VNError_ImageReader_ImageTooLarge.h"
#include "support/LimitedChild.h"
#include "support/SourceTree.h"

namespace {

using CreateTest = OperationsTest;

// Takes the value without checking the result, so it is meant for files that the test expects to
// be readable.
std::vector<uint8_t> bytes_of(const Path& path) { return read_file(path).value(); }

// The title stored on disk, read without the cache.
std::string stored_title(const Path& bundle) {
  // A bundle still in the cache could answer with the title it holds in memory, which would hide a
  // title that was not written.
  DataCache::get_instance().remove_subtree(bundle);
  auto opened = DataBundle::open(bundle.to_string());
  EXPECT_TRUE(opened.ok()) << bundle;
  return opened.ok() ? opened.value()->get_title() : std::string();
}

// Looks at the outermost error alone and not at its causes. A null error gives false, since the
// cast of a null pointer is null.
bool is_cannot_create(const VNErrorPtr& e) {
  return dynamic_cast<const VNError_DataBundle_CannotCreate*>(e.get()) != nullptr;
}

TEST_F(CreateTest, SameTitleTwiceGetsANumberInNameAndTitleAndOneRecordEach) {
  write_picture(dir / "photo.jpg", "image/jpeg");
  // Same photo, same title, same folder: the second round finds "Photo_1" taken and moves on to
  // "-2", in the directory name as well as in the title.
  for (int i = 0; i < 2; ++i) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto made = logic.import_image_file((dir / "photo.jpg").to_string(), "Photo 1");
    ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
    // The lock may be gone or merely released; what counts is that it is no longer held once the
    // import has returned.
    EXPECT_FALSE(logic.lock && logic.lock->is_held());
  }
  EXPECT_EQ(stored_title(dir / "dst" / "Photo_1"), "Photo 1");
  EXPECT_EQ(stored_title(dir / "dst" / "Photo_1-2"), "Photo 1-2");
  // The picture is taken over byte by byte and not encoded again.
  EXPECT_EQ(bytes_of(dir / "dst" / "Photo_1-2" / "image.jpg"), bytes_of(dir / "photo.jpg"));
  EXPECT_EQ(record_lines(), (std::vector<std::string>{
                                "1 0 dst/Photo_1 CreateDataBundleLogic::step2_process_image",
                                "1 0 dst/Photo_1-2 CreateDataBundleLogic::step2_process_image",
                            }));
}

TEST_F(CreateTest, DirectoryNamesFromTitles) {
  struct Case {
    const char* title;
    const char* directory;
  };
  // Blanks, slashes, and a leading dot or tilde become an underscore, and "***" shrinks to a
  // single one. The title itself is stored as typed, which the loop checks separately.
  const Case cases[] = {
      {"Wall north", "Wall_north"}, {"***", "_"},   {"a/b", "a_b"},
      {"..", "__"},                 {".", "_"},     {"~home", "_home"},
      // Named like a save temporary, the bundle was made but never listed.
      {".photo.tmp-1-1", "_photo.tmp-1-1"},
  };
  write_picture(dir / "photo.png", "image/png");
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A folder of its own for each title, because "***" and "." both give "_" and the second would
    // otherwise come out with a number.
    const std::string folder = "f" + std::to_string(round++);
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = ProjectFolder::create(dir / folder, folder).value();
    auto made = logic.import_image_file((dir / "photo.png").to_string(), c.title);
    ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
    EXPECT_EQ(made.value()->get_path(), dir / folder / c.directory);
    EXPECT_TRUE(fs_exists(dir / folder / c.directory / "image.png"));
    EXPECT_EQ(stored_title(dir / folder / c.directory), c.title);
  }
}

TEST_F(CreateTest, BadSourcesFailAndLeaveNothingBehind) {
  struct Case {
    const char* label;
    const char* file;
    bool write_png;
  };
  const Case cases[] = {
      {"unknown suffix, not a picture", "notes.xyz", false},
      {"missing file", "absent.jpg", false},
      {"does not decode", "broken.jpg", false},
  };
  // Both files have content that is no picture, one under a known suffix and one under an unknown
  // one. "absent.jpg" is deliberately not written.
  fs_write_text(dir / "broken.jpg", "not a picture");
  fs_write_text(dir / "notes.xyz", "not a picture either");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.write_png) write_picture(dir / c.file, "image/png");
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto made = logic.import_image_file((dir / c.file).to_string(), "Photo");
    ASSERT_FALSE(made.ok());
    EXPECT_TRUE(is_cannot_create(made.get_error()));
    // The title would have given the directory "Photo", so its absence shows that the failed
    // import also gave up the place it had begun to fill.
    EXPECT_FALSE(fs_exists(dir / "dst" / "Photo"));
    EXPECT_FALSE(logic.lock && logic.lock->is_held());
  }
  EXPECT_TRUE(records.empty());
}

// Headers that claim 60,000 x 60,000 pixels in a file of a few hundred
// bytes: the import took them, and every open decoded gigabytes.
TEST_F(CreateTest, ImagesBeyondThePixelCapAreRefusedNamingTheFile) {
  // The placeholder is filled with the path, which lets the check of the full message below find
  // the file's name in it.
  ScopedTranslationPool texts({{"error:ImageReader_ImageTooLarge", "too large: {}"}});
  for (const char* name : {"huge60000.jpg", "huge60000.png"}) {
    SCOPED_TRACE(name);
    const std::string file = vindral_source_dir() + "/tests/data/hostile/" + name;
    // Taken anew for each file and compared after the failure, so a leftover under whatever name
    // is noticed.
    const auto before = fs_names(dir / "dst");
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto made = logic.import_image_file(file, "Huge");
    ASSERT_FALSE(made.ok());
    // The file is named as the image it is, never as a new image.
    EXPECT_FALSE(is_cannot_create(made.get_error()));
    // The error for the size comes out directly and is not wrapped in the one for a failed
    // creation, so a caller can read the path of the offending file from it.
    auto* too_large = dynamic_cast<const VNError_ImageReader_ImageTooLarge*>(made.get_error().get());
    ASSERT_NE(too_large, nullptr) << made.get_error()->get_full_message();
    EXPECT_EQ(too_large->get_path(), file);
    EXPECT_NE(made.get_error()->get_full_message().find(name), std::string::npos) << made.get_error()->get_full_message();
    EXPECT_EQ(fs_names(dir / "dst"), before);
    EXPECT_FALSE(logic.lock && logic.lock->is_held());
  }
  EXPECT_TRUE(records.empty());
}

// Permission errors, seen by a process without root's privileges: an
// unreadable photo and a folder that takes no new directory.
TEST_F(CreateTest, UnreadableSourcesAndReadOnlyFoldersFailAndLeaveNothing) {
  write_picture(dir / "secret.jpg", "image/jpeg");
  // 0600 leaves the photo to its owner, so the unprivileged process cannot read it. The other
  // photo gets 0644, so that in its case the folder is the one obstacle.
  ASSERT_EQ(chmod((dir / "secret.jpg").to_string().c_str(), 0600), 0);
  write_picture(dir / "open.jpg", "image/jpeg");
  ASSERT_EQ(chmod((dir / "open.jpg").to_string().c_str(), 0644), 0);
  auto writable = ProjectFolder::create(dir / "mine", "Mine").value();
  // Makes this folder writable for the unprivileged process. The first case can then fail on
  // account of the photo alone.
  give_to_unprivileged(dir / "mine");
  struct Case {
    const char* label;
    const char* file;
    std::shared_ptr<ProjectFolder> folder;
  };
  const Case cases[] = {{"unreadable photo", "secret.jpg", writable}, {"read-only folder", "open.jpg", dst}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto before = fs_names(c.folder->get_path());
    // The checks run without privileges and answer with a number that names the one that failed: 1
    // the import succeeded, 2 the wrong error or not exactly one cause, 3 another errno than
    // EACCES, 4 a lock still held, 5 a record sent.
    const int code = fs_run_unprivileged([&] {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = c.folder;
      auto made = logic.import_image_file((dir / c.file).to_string(), "Photo");
      if (made.ok()) return 1;
      if (!is_cannot_create(made.get_error()) || made.get_error()->causes.size() != 1) return 2;
      if (fs_chain_errno(made.get_error()) != EACCES) return 3;
      if (logic.lock && logic.lock->is_held()) return 4;
      return records.empty() ? 0 : 5;
    });
    // -1 means that the checks could not be run at all, which is kept apart from a failed check.
    ASSERT_NE(code, -1) << "privileges could not be dropped";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fs_names(c.folder->get_path()), before);
  }
}

TEST_F(CreateTest, AFolderWithEveryNameTakenFailsWithTheTitle) {
  CreateDataBundleLogic maker;
  maker.mode = CreateDataBundleLogic::in_folder;
  // The bundle to copy lives in the other folder, so the target holds nothing but the occupied
  // names.
  maker.target_folder = src;
  auto source = maker.create_canvas("Photo");
  ASSERT_TRUE(source.ok());
  fs_mkdir(dir / "dst" / "Photo");
  // "Photo" and "Photo-2" to "Photo-1000" are 1000 names. The search for a free one gives up after
  // them instead of going on to "Photo-1001".
  for (int i = 2; i <= 1000; ++i) fs_mkdir(dir / "dst" / ("Photo-" + std::to_string(i)));
  const auto before = fs_names(dir / "dst");
  // Making the source was announced too, and the test ends by requiring that no record was sent.
  records.clear();
  struct Case {
    const char* label;
    std::function<VNResult<std::shared_ptr<DataBundle>>(CreateDataBundleLogic&)> run;
  };
  const Case cases[] = {
      {"a canvas", [](CreateDataBundleLogic& l) { return l.create_canvas("Photo"); }},
      {"a copy", [&](CreateDataBundleLogic& l) { return l.import_copy_of_bundle(source.value(), false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto made = c.run(logic);
    ASSERT_FALSE(made.ok());
    auto* error = dynamic_cast<const VNError_DataBundle_CannotCreate*>(made.get_error().get());
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(made.get_error()->causes.size(), 1u);
    // The reason is kept as the single cause, so the message can speak of the failed creation and
    // still tell that no name was free.
    EXPECT_NE(dynamic_cast<const VNError_Files_CannotGenerateUniqueFilename*>(made.get_error()->causes[0].get()),
              nullptr);
    EXPECT_EQ(fs_names(dir / "dst"), before);
  }
  EXPECT_TRUE(records.empty());
}

TEST_F(CreateTest, ImageSuffixFollowsTheSourceName) {
  struct Case {
    const char* file;
    const char* mime;
    const char* image;
  };
  // The readers choose by content, so a picture under an unknown suffix still loads.
  const Case cases[] = {{"a.png", "image/png", "image.png"},
                        {"b.JPEG", "image/jpeg", "image.jpg"},
                        {"c.xyz", "image/png", "image.unknown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_picture(dir / c.file, c.mime);
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto made = logic.import_image_file((dir / c.file).to_string(), c.file);
    ASSERT_TRUE(made.ok());
    // The stored name is normalised: "b.JPEG" becomes "image.jpg". An unknown suffix is not
    // guessed from the content, so "c.xyz" is stored as "image.unknown" although it holds a PNG.
    EXPECT_TRUE(fs_exists(made.value()->get_path() / c.image));
  }
}

TEST_F(CreateTest, ANameLockedByAnotherCreatorCountsAsTaken) {
  write_picture(dir / "photo.jpg", "image/jpeg");
  // The lock is taken on a path where nothing exists yet, which is the state of a creator that has
  // chosen its name but not yet made the directory. It stays held through the variable until the
  // test ends.
  auto other = DataLocker::get_instance().lock(dir / "dst" / "Photo", LockMode::Exclusive, false, "lock:import-image");
  ASSERT_TRUE(other->is_held());
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = dst;
  auto made = logic.import_image_file((dir / "photo.jpg").to_string(), "Photo");
  ASSERT_TRUE(made.ok());
  // Without a look at the lock, "Photo" would seem free here, and two creators could fill the same
  // directory.
  EXPECT_EQ(made.value()->get_path(), dir / "dst" / "Photo-2");
  EXPECT_FALSE(fs_exists(dir / "dst" / "Photo"));
}

TEST_F(CreateTest, CanvasSendsOneRecord) {
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = dst;
  auto made = logic.create_canvas("Sketch", std::string("first notes"));
  ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
  EXPECT_EQ(stored_title(dir / "dst" / "Sketch"), "Sketch");
  // A canvas owns no photo: nothing for a sync to fetch, no empty name.
  EXPECT_TRUE(made.value()->get_vnm_file()->list_referenced_files(true, "test").empty());
  // The record of a canvas carries the name of the inner step import_bkgImage and not
  // create_canvas, and it is sent once.
  EXPECT_EQ(record_lines(), (std::vector<std::string>{"1 0 dst/Sketch CreateDataBundleLogic::import_bkgImage"}));
}

TEST_F(CreateTest, AtPathReusesAnEmptyDirectoryAndRefusesOneWithAnAnnotation) {
  fs_mkdir(dir / "outside");
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  // In this mode the path is the bundle's directory itself. No name is derived from the title, so
  // "Live" is stored in "outside".
  logic.target_path = (dir / "outside").to_string();
  auto made = logic.create_canvas("Live");
  ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
  EXPECT_EQ(stored_title(dir / "outside"), "Live");
  // The text is kept so that the refused second creation can be shown to have changed nothing in
  // the existing annotation.
  const std::string before = fs_read_text(dir / "outside" / DataBundle::kAnnotationFileName);
  records.clear();

  CreateDataBundleLogic again;
  again.mode = CreateDataBundleLogic::at_path;
  again.target_path = (dir / "outside").to_string();
  auto refused = again.create_canvas("Other");
  ASSERT_FALSE(refused.ok());
  // An annotation in the directory marks it as a bundle already in use. Unlike the folder mode,
  // this mode has no other name to turn to and so has to fail.
  EXPECT_TRUE(is_cannot_create(refused.get_error()));
  EXPECT_EQ(fs_read_text(dir / "outside" / DataBundle::kAnnotationFileName), before);
  EXPECT_TRUE(records.empty());
}

TEST_F(CreateTest, CopiesCarryTheTagOnceAndLeaveTheThumbnailMarkerBehind) {
  // The tag comes from the translations, so the test supplies its own word to be able to name the
  // expected directories.
  ScopedTranslationPool texts({{"filename-copy-tag", "copy"}});
  CreateDataBundleLogic maker;
  maker.mode = CreateDataBundleLogic::in_folder;
  maker.target_folder = src;
  auto source = maker.create_canvas("Wall");
  ASSERT_TRUE(source.ok());
  fs_mkdir(dir / "src" / "Wall" / DataBundle::kCacheFolderName);
  // Two files in the cache folder: the rendering marker, which must stay with the source, and an
  // ordinary one that must travel with the copy. The second shows that the folder is not simply
  // skipped.
  fs_write_text(dir / "src" / "Wall" / DataBundle::kCacheFolderName / DataBundle::kRenderingFlagName, "");
  fs_write_text(dir / "src" / "Wall" / DataBundle::kCacheFolderName / "kept", "k");
  records.clear();

  std::vector<Path> made;
  for (int i = 0; i < 2; ++i) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    // The second argument asks for the tag. The first copy takes "Wall-copy"; the second finds
    // that name in use and puts the number after the tag.
    auto copy = logic.import_copy_of_bundle(source.value(), true);
    ASSERT_TRUE(copy.ok()) << copy.get_error()->get_message();
    made.push_back(copy.value()->get_path());
  }
  EXPECT_EQ(made[0], dir / "dst" / "Wall-copy");
  EXPECT_EQ(made[1], dir / "dst" / "Wall-copy-2");
  EXPECT_EQ(stored_title(made[1]), "Wall-copy-2");
  EXPECT_FALSE(fs_exists(made[0] / DataBundle::kCacheFolderName / DataBundle::kRenderingFlagName));
  EXPECT_EQ(fs_read_text(made[0] / DataBundle::kCacheFolderName / "kept"), "k");
  // The marker is left out of the copy, not moved or deleted: the source still has it.
  EXPECT_TRUE(fs_exists(dir / "src" / "Wall" / DataBundle::kCacheFolderName / DataBundle::kRenderingFlagName));

  // A copy of the copy carries the tag once.
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = src;
  // The source is now named "Wall-copy" and goes to a folder where that name is free. A tag added
  // blindly would give "Wall-copy-copy".
  auto copy_of_copy = logic.import_copy_of_bundle(DataBundle::open(made[0].to_string()).value(), true);
  ASSERT_TRUE(copy_of_copy.ok());
  EXPECT_EQ(copy_of_copy.value()->get_path(), dir / "src" / "Wall-copy");
  EXPECT_EQ(record_lines(), (std::vector<std::string>{
                                "1 0 dst/Wall-copy CreateDataBundleLogic::import_copy_of_bundle",
                                "1 0 dst/Wall-copy-2 CreateDataBundleLogic::import_copy_of_bundle",
                                "1 0 src/Wall-copy CreateDataBundleLogic::import_copy_of_bundle",
                            }));

  // The caller's tag and id, as the sync keeps a version it overwrites.
  CreateDataBundleLogic kept;
  kept.mode = CreateDataBundleLogic::in_folder;
  kept.target_folder = dst;
  // Here the tag flag is false and the text is given instead. It is joined with a hyphen, and its
  // blank stays in the directory name, unlike the blank of a title such as "Photo 1".
  auto conflict = kept.import_copy_of_bundle(source.value(), false, true, std::string("conflict copy"),
                                             std::string("0123-4567-89ab-cdef-0123-4567"));
  ASSERT_TRUE(conflict.ok()) << conflict.get_error()->get_message();
  EXPECT_EQ(conflict.value()->get_path(), dir / "dst" / "Wall-conflict copy");
  EXPECT_EQ(stored_title(conflict.value()->get_path()), "Wall-conflict copy");
  // With an id given, the copy takes it over. The ordinary copy checked below must have an id
  // different from its source, or two bundles would count as one.
  EXPECT_EQ(conflict.value()->get_vnm_file()->id, "0123-4567-89ab-cdef-0123-4567");
  EXPECT_NE(DataBundle::open(made[0].to_string()).value()->get_vnm_file()->id, source.value()->get_vnm_file()->id);

  // Outside the library a copy is not announced.
  records.clear();
  CreateDataBundleLogic outside;
  // The target path lies beside the folders the fixture uses, so no listener should hear of the
  // copy.
  outside.mode = CreateDataBundleLogic::at_path;
  outside.target_path = (dir / "edit").to_string();
  auto private_copy = outside.import_copy_of_bundle(source.value(), false);
  ASSERT_TRUE(private_copy.ok()) << private_copy.get_error()->get_message();
  EXPECT_TRUE(records.empty());
}

TEST_F(CreateTest, SingleImageDocumentsImportOnceAndHostileOnesLeaveNothing) {
  CreateDataBundleLogic maker;
  maker.mode = CreateDataBundleLogic::in_folder;
  maker.target_folder = src;
  auto source = maker.create_canvas("Plan");
  ASSERT_TRUE(source.ok());
  // The call returns an error, so a false value means that the document was saved.
  ASSERT_FALSE(VNIDocument::save_bundle(source.value(), (dir / "plan.vni").to_string()));
  fs_write_text(dir / "junk.vni", "no archive at all");
  records.clear();

  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = dst;
  auto made = logic.import_vni((dir / "plan.vni").to_string());
  ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
  // The name comes from the title inside the document, "Plan", and not from the file name
  // "plan.vni".
  EXPECT_EQ(stored_title(dir / "dst" / "Plan"), "Plan");
  // The imported bundle gets an id of its own, because the source with the old id is still in the
  // library.
  EXPECT_NE(made.value()->get_vnm_file()->id, source.value()->get_vnm_file()->id);
  EXPECT_EQ(record_lines(), (std::vector<std::string>{"1 0 dst/Plan CreateDataBundleLogic::import_vni"}));

  records.clear();
  CreateDataBundleLogic bad;
  bad.mode = CreateDataBundleLogic::in_folder;
  bad.target_folder = dst;
  EXPECT_FALSE(bad.import_vni((dir / "junk.vni").to_string()).ok());
  EXPECT_EQ(fs_names(dir / "dst").size(), 2u);  // the description and Plan
  EXPECT_TRUE(records.empty());
}

}  // namespace

namespace {

TEST_F(CreateTest, NumberedFoldersNumberNewBundlesAndCopiesKeepTheirNumber) {
  dst->get_ifd()->content_numbering_enabled = true;
  // Numbering starts at the folder's own start value: the first bundle gets 10 and the second 11.
  dst->get_ifd()->content_start = 10;
  ASSERT_TRUE(dst->write_ifd().ok());
  std::vector<int32_t> numbers;
  for (const char* title : {"A", "B"}) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto made = logic.create_canvas(title);
    ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
    // Dropped from the cache so that open() reads the number that was written.
    DataCache::get_instance().remove_subtree(made.value()->get_path());
    numbers.push_back(DataBundle::open(made.value()->get_path().to_string()).value()->get_number());
  }
  EXPECT_EQ(numbers, (std::vector<int32_t>{10, 11}));
  CreateDataBundleLogic copier;
  copier.mode = CreateDataBundleLogic::in_folder;
  copier.target_folder = src;
  // The copy goes to a folder for which the test sets no numbering and still keeps 10, so the
  // number belongs to the copied bundle and is not given out again.
  auto copy = copier.import_copy_of_bundle(DataBundle::open((dir / "dst" / "A").to_string()).value(), false);
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(copy.value()->get_number(), 10);
}

TEST_F(CreateTest, AKnownResolutionReachesTheDiskBeforeTheRecord) {
  write_picture(dir / "page.png", "image/png", 40, 30);
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = dst;
  // The resolution has to be set before the first step, since the second one writes it together
  // with the annotation.
  logic.has_implicit_dpi = true;
  logic.implicit_dpi = 150;
  // Returns the path at which the caller must put the image. Until the second step the lock is
  // held and the bundle is unfinished.
  auto target = logic.create_bundle_for_image("image/png", "Page 1");
  ASSERT_TRUE(target.ok());
  // The bundle is made out of sight beside its directory, which appears only once it is whole.
  EXPECT_EQ(Path(target.value()).get_parent().get_parent(), dir / "dst");
  // The temporary name follows the pattern of save temporaries, which keeps the unfinished bundle
  // out of folder listings.
  EXPECT_TRUE(is_save_temporary_name(Path(target.value()).get_parent().get_last_part())) << target.value();
  EXPECT_FALSE(fs_exists(dir / "dst" / "Page_1"));
  ASSERT_TRUE(LocalFile::overwrite(Path(target.value()), read_file(dir / "page.png").value()).ok());
  EXPECT_TRUE(records.empty());  // nothing until the bundle is complete
  // Reads the image the caller wrote, writes the annotation, moves the directory to its final name
  // and then sends the record.
  auto made = logic.step2_process_image();
  ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
  // The path handed out by the first step is no longer valid after the move, so image_path is
  // brought up to date with it.
  EXPECT_EQ(logic.image_path, (dir / "dst" / "Page_1" / "image.png").to_string());
  EXPECT_EQ(made.value()->get_path(), dir / "dst" / "Page_1");
  // The full listing shows that the temporary directory was moved and not copied.
  EXPECT_EQ(fs_names(dir / "dst"), (std::vector<std::string>{"Page_1", ProjectFolder::default_ifd_filename}));
  DataCache::get_instance().remove_subtree(dir / "dst" / "Page_1");
  auto reread = DataBundle::open((dir / "dst" / "Page_1").to_string());
  ASSERT_TRUE(reread.ok());
  const auto& background = reread.value()->get_vnm_file()->document()["background"];
  // The default of 0 makes a missing entry fail the comparison; 150 can come from the file alone.
  EXPECT_EQ(background.value("implicit-resolution-dpi", 0.0), 150.0) << background.dump();
  // The implicit reference was written with it, once.
  const auto& elements = reread.value()->get_vnm_file()->document()["elements"];
  ASSERT_TRUE(elements.is_array()) << reread.value()->get_vnm_file()->document().dump();
  ASSERT_EQ(elements.size(), 1u) << elements.dump();
  EXPECT_EQ(elements[0].value("class", ""), "implicit-ref");
  EXPECT_EQ(record_lines(),
            (std::vector<std::string>{"1 0 dst/Page_1 CreateDataBundleLogic::step2_process_image"}));

  // Without a known resolution no reference is added.
  CreateDataBundleLogic plain;
  plain.mode = CreateDataBundleLogic::in_folder;
  plain.target_folder = dst;
  // The same picture without the flag, so the difference in the elements is due to the resolution
  // and not to the image.
  ASSERT_TRUE(plain.import_image_file((dir / "page.png").to_string(), "Page 2").ok());
  DataCache::get_instance().remove_subtree(dir / "dst" / "Page_2");
  auto second = DataBundle::open((dir / "dst" / "Page_2").to_string());
  ASSERT_TRUE(second.ok());
  const auto& document = second.value()->get_vnm_file()->document();
  EXPECT_TRUE(!document.contains("elements") || document["elements"].empty()) << document.dump();
}

// The second step fails when the caller's image does not load, and a
// caller that cannot write the image abandons the creation instead of
// finishing it: either way the directory of the first step goes with what
// was written into it, its lock is released, and its name is free again.
TEST_F(CreateTest, AFailedSecondStepRemovesTheNewBundle) {
  struct Case {
    const char* label;
    const char* written;  // null: the caller writes nothing
    bool abandoned;       // abandon_bundle_for_image instead of the second step
  };
  const Case cases[] = {{"nothing written", nullptr, false},
                        {"an empty file", "", false},
                        {"no picture", "not a picture", false},
                        {"abandoned with nothing written", nullptr, true},
                        {"abandoned after a partial image", "\xff\xd8\xff", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto target = logic.create_bundle_for_image("image/jpeg", "Page");
    ASSERT_TRUE(target.ok()) << target.get_error()->get_full_message();
    EXPECT_EQ(Path(target.value()).get_last_part(), "image.jpg");
    // Null and an empty text are different cases: with null no file is made, with "" there is a
    // file of length 0.
    if (c.written) fs_write_text(Path(target.value()), c.written);
    // Keeps the lock object alive beyond the logic's own pointer, so its state can still be asked
    // after the logic has let go of it.
    const std::shared_ptr<VNLock> held = logic.lock;
    ASSERT_TRUE(held && held->is_held());
    if (c.abandoned) {
      logic.abandon_bundle_for_image();
      EXPECT_EQ(logic.bundle, nullptr);
    } else {
      // The caller gets the general creation error with one cause, whichever of the three bad
      // images it was.
      auto made = logic.step2_process_image();
      ASSERT_FALSE(made.ok());
      auto* error = dynamic_cast<const VNError_DataBundle_CannotCreate*>(made.get_error().get());
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(made.get_error()->causes.size(), 1u);
    }
    // Two places have to be empty: the temporary directory the first step made, and the final
    // name, which must not have appeared.
    EXPECT_FALSE(fs_exists(Path(target.value()).get_parent()));
    EXPECT_FALSE(fs_exists(dir / "dst" / "Page"));
    EXPECT_FALSE(held->is_held());
  }
  // Without a first step there is nothing to finish, and nothing to abandon.
  CreateDataBundleLogic alone;
  alone.mode = CreateDataBundleLogic::in_folder;
  alone.target_folder = dst;
  // Called without a first step, the second step reports an error, while abandoning is harmless
  // and changes nothing.
  EXPECT_FALSE(alone.step2_process_image().ok());
  alone.abandon_bundle_for_image();
  EXPECT_EQ(fs_names(dir / "dst"), std::vector<std::string>{ProjectFolder::default_ifd_filename});
  EXPECT_TRUE(records.empty());
}

// One entry of an archive under test. The name is written as given, so it may hold parts that an
// ordinary packer would not produce.
struct ZipEntry {
  std::string name;
  std::string content;
  bool link = false;  // stored as a symbolic link to content
};

// Writes entries into a new archive at path with libzip, names as they stand.
void write_zip(const Path& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.to_string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << error;
  for (const ZipEntry& e : entries) {
    // With 0 as the last argument libzip does not take over the buffer. It reads it in zip_close,
    // so the entries have to stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
    ASSERT_NE(source, nullptr);
    // The raw flag keeps the bytes of the name as they are, without a guess at their encoding.
    const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(archive);
    // Stored, not deflated: ten thousand deflate set-ups take seconds.
    ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
    if (e.link) {
      // A zip entry stores the Unix mode in the upper 16 bits of its external attributes. The file
      // type in it makes the entry a symbolic link whose content is the link's target.
      const zip_uint32_t mode = S_IFLNK | 0777;
      ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 mode << 16),
                0);
    }
  }
  // The archive is written here and not by the calls before, so errors of the file itself also
  // show up here.
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// Archives made to escape or overload the import: names that leave the
// bundle are skipped, archives that break the limits or hold no annotation
// are refused, and a refused import leaves no directory behind.
// The outside tester's documents: two that unpacked to gigabytes were
// accepted after most of a minute; one titled like a save temporary was
// imported into a folder no listing shows. Imported in a child with bounded
// memory and time.
TEST_F(CreateTest, OutsideDocumentsThroughTheImport) {
  struct Case {
    const char* file;
    const char* directory;  // of the imported bundle, null when refused
  };
  const Case cases[] = {{"zip-bomb-1g.vni", nullptr}, {"codec-bomb.vni", nullptr}, {"hidden-title.vni", "_photo.tmp-1-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = vindral_source_dir() + "/tests/data/hostile/" + c.file;
    const std::vector<std::string> before = fs_names(dir / "dst");
    // The child gets 1 GiB of memory and 60 seconds. An import that unpacks without a limit ends
    // there, and the test process survives to report it.
    const LimitedChildResult r = run_limited(size_t{1} << 30, 60, [&] {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = dst;
      auto made = logic.import_vni(path);
      // The number tells which check failed: 1 success where a refusal was due or the reverse, 2
      // another error type, 3 another directory.
      if (made.ok() != (c.directory != nullptr)) return 1;
      if (!made.ok() && !dynamic_cast<const VNError_CannotLoadVNIFile*>(made.get_error().get())) return 2;
      if (made.ok() && made.value()->get_path() != dir / "dst" / c.directory) return 3;
      return 0;
    });
    // A child killed for using too much ends by a signal and has no exit code, so this is checked
    // apart from the code.
    EXPECT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.code, 0);
    std::vector<std::string> after = before;
    if (c.directory) {
      // The new name is sorted in because the listing it is compared with is in order.
      after.push_back(c.directory);
      std::sort(after.begin(), after.end());
    }
    EXPECT_EQ(fs_names(dir / "dst"), after);
  }
}

TEST_F(CreateTest, HostileSingleImageDocumentsThroughTheImport) {
  CreateDataBundleLogic maker;
  maker.mode = CreateDataBundleLogic::in_folder;
  maker.target_folder = src;
  ASSERT_TRUE(maker.create_canvas("Plan").ok());
  // A real annotation with the title "Plan", so the archive with the odd names is acceptable in
  // every other respect and its import lands in "Plan".
  const std::string annotation = fs_read_text(dir / "src" / "Plan" / DataBundle::kAnnotationFileName);
  std::vector<ZipEntry> many = {{"G/annotation.vnm", annotation}};
  // With the annotation this makes 10002 entries, each a single byte, so it is the number and not
  // the size that leads to the refusal.
  for (int i = 0; i < 10001; ++i) many.push_back({"G/f" + std::to_string(i), "x"});

  struct Case {
    const char* label;
    std::vector<ZipEntry> entries;
    bool imports;
  };
  // Of the ten entries in the first case two arrive, the annotation and "escape.txt". The rule is
  // one folder, whatever its name, and then a bare file name: "../escape.txt" fits it and loses
  // its folder. Deeper paths, a name without a folder, an absolute path, a backslash, "..", a bare
  // folder and a link do not fit.
  const Case cases[] = {
      {"names that leave the bundle",
       {{"G/annotation.vnm", annotation},
        {"../escape.txt", "e"},
        {"/abs.txt", "a"},
        {"G/../up.txt", "u"},
        {"G/..", "dots"},
        {"G/a\\b.txt", "b"},
        {"G/sub/deep.txt", "d"},
        {"G/", ""},
        {"G/link", "/etc/passwd", true},
        {"top.txt", "t"}},
       true},
      {"more entries than an extraction may write", many, false},
      {"no annotation", {{"G/image.jpg", "p"}, {"G/notes.txt", "n"}}, false},
      {"an annotation that does not parse", {{"G/annotation.vnm", "{{{"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    records.clear();
    const Path vni = dir / "hostile.vni";
    write_zip(vni, c.entries);
    // Taken after the archive is written, so that the comparison shows what the import alone added
    // one level above the target folder.
    const auto root_before = fs_names(dir.path());
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = dst;
    auto made = logic.import_vni(vni.to_string());
    EXPECT_EQ(made.ok(), c.imports) << (made.ok() ? "" : made.get_error()->get_full_message());
    // A name with ".." that was followed literally would leave a file in this directory or in a
    // neighbouring folder, which the next check covers.
    EXPECT_EQ(fs_names(dir.path()), root_before);
    EXPECT_EQ(fs_names(dir / "src"), (std::vector<std::string>{"Plan", ProjectFolder::default_ifd_filename}));
    EXPECT_FALSE(logic.lock && logic.lock->is_held());
    if (c.imports) {
      EXPECT_EQ(fs_names(dir / "dst"), (std::vector<std::string>{"Plan", ProjectFolder::default_ifd_filename}));
      // Files of every top folder land side by side, but only bare names, and only inside the bundle.
      EXPECT_EQ(fs_names(dir / "dst" / "Plan"),
                (std::vector<std::string>{DataBundle::kAnnotationFileName, "escape.txt"}));
      EXPECT_EQ(record_lines(), (std::vector<std::string>{"1 0 dst/Plan CreateDataBundleLogic::import_vni"}));
      // The bundle leaves the cache and the disk, so that the next case starts with an empty
      // folder and "Plan" is free.
      DataCache::get_instance().remove_subtree(dir / "dst" / "Plan");
      ASSERT_TRUE(delete_directory_recursive(dir / "dst" / "Plan", true).ok());
    } else {
      EXPECT_EQ(fs_names(dir / "dst"), std::vector<std::string>{ProjectFolder::default_ifd_filename});
      EXPECT_TRUE(records.empty());
    }
    ASSERT_TRUE(delete_file(vni).ok());
  }
}

// A batch of imports is written once, waits for the disk once, and only then
// comes into view and is announced; a batch that cannot reach the disk
// leaves nothing. Every new annotation file is written once, and the header
// of every new photo read once.
TEST_F(CreateTest, ABatchReachesTheDiskBeforeItIsShownOrAnnounced) {
  struct Case {
    const char* label;
    BundleBatch::Flush flush;
    bool disk_fails;
    std::vector<std::string> steps;  // what the batch does in order, a repeated step once
  };
  // Three bundles flushed one by one give three pairs, the files and then their directory. The
  // three renames follow each other and count as one step. Flushing the whole file system replaces
  // the pairs by a single syncfs. When the disk fails, each bundle stops at its first file, and no
  // rename or record follows.
  const Case cases[] = {
      {"each file", BundleBatch::Flush::each_file, false,
       {"fsync bundle file", "fsync bundle", "fsync bundle file", "fsync bundle", "fsync bundle file", "fsync bundle",
        "rename", "fsync folder", "record"}},
      {"the file system", BundleBatch::Flush::file_system, false, {"syncfs", "rename", "fsync folder", "record"}},
      {"the disk fails", BundleBatch::Flush::each_file, true, {"fsync bundle file"}},
  };
  write_picture(dir / "photo.jpg", "image/jpeg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    records.clear();
    // Held by shared pointers because the replaced system calls copy their captures and must still
    // write to the same list and counters.
    auto steps = std::make_shared<std::vector<std::string>>();
    auto step = [steps](const std::string& s) {
      if (steps->empty() || steps->back() != s) steps->push_back(s);
    };
    // fsync is given a descriptor and no path, so open notes which path belongs to it. A number
    // that is used again is simply overwritten.
    auto named = std::make_shared<std::map<int, std::string>>();
    auto annotation_writes = std::make_shared<int>(0);
    auto photo_reads = std::make_shared<int>(0);  // opens of a new photo that read from it
    auto unread = std::make_shared<std::set<int>>();
    SysCalls sys = SysCalls::real();
    auto real_open = sys.open;
    sys.open = [real_open, named, annotation_writes, unread](const char* path, int flags, mode_t mode) {
      const int fd = real_open(path, flags, mode);
      if (fd >= 0) (*named)[fd] = path;
      const std::string name = Path(path).get_last_part();
      // Counts the opens that may create the annotation file; one for each of the three bundles
      // shows that it was not written a second time.
      if ((flags & O_CREAT) && name == DataBundle::kAnnotationFileName) ++*annotation_writes;
      // The source is called "photo.jpg", so "image.jpg" can only be the picture inside a bundle.
      // Opens for writing are left out.
      if (fd >= 0 && (flags & O_ACCMODE) == O_RDONLY && name == "image.jpg") unread->insert(fd);
      return fd;
    };
    auto real_read = sys.read;
    sys.read = [real_read, unread, photo_reads](int fd, void* buffer, size_t count) {
      // erase gives 1 for the first read of a descriptor and 0 for later ones, so a photo read in
      // several pieces counts once for each open.
      if (unread->erase(fd)) ++*photo_reads;
      return real_read(fd, buffer, count);
    };
    auto real_close = sys.close;
    // Forgets the descriptor before it is closed. Otherwise its number, reused for another file,
    // would count as a read of a photo.
    sys.close = [real_close, unread](int fd) { return unread->erase(fd), real_close(fd); };
    const std::string folder = (dir / "dst").to_string();
    const bool fails = c.disk_fails;
    // Sorts by depth: the target folder itself, a directory right below it, which is a bundle, or
    // something deeper, which is a file of a bundle.
    sys.fsync = [named, step, folder, fails](int fd) {
      const std::string path = (*named)[fd];
      if (path == folder) {
        step("fsync folder");
      } else if (Path(path).get_parent().to_string() == folder) {
        step("fsync bundle");
      } else {
        step("fsync bundle file");
      }
      // Nothing is really flushed: the order of the calls is under test, and the answer is either
      // success or an I/O error.
      return fails ? (errno = EIO, -1) : 0;
    };
    sys.syncfs = [step](int) { return step("syncfs"), 0; };
    auto real_rename = sys.rename_noreplace;
    // Notes the step and then carries out the real rename, since the bundles must really appear
    // under their names. The noreplace form does not overwrite a name taken in the meantime.
    sys.rename_noreplace = [real_rename, step](const char* a, const char* b) { return step("rename"), real_rename(a, b); };
    auto listener = TestImageLibrary::install().entity_operation_listeners.subscribe(
        [step](ChangeOperation) { step("record"); });
    BundleBatch batch(c.flush);
    {
      // The replaced calls are in force within this block, which includes the commit; the checks
      // after it use the real ones.
      SysCalls::Scoped scoped(sys);
      for (const char* title : {"Wall", "Roof", "Door"}) ASSERT_TRUE(import_photo(dst, dir / "photo.jpg", title, &batch));
      // The import has returned successfully, yet the folder lists no bundle, because the pending
      // ones have temporary names.
      EXPECT_EQ(list_subdirectories(dir / "dst").value(), std::vector<std::string>());
      EXPECT_TRUE(steps->empty()) << steps->front();
      batch.commit();
    }
    EXPECT_EQ(*steps, c.steps);
    // Holds for the failing disk as well, because the annotations were written before the flush
    // that failed.
    EXPECT_EQ(*annotation_writes, 3);
    EXPECT_EQ(*photo_reads, 3);
    const auto failures = batch.take_failures();
    if (c.disk_fails) {
      // One failure for each photo, although they share one cause, so a caller can tell the user
      // about each import that was lost.
      EXPECT_EQ(failures.size(), 3u);
      EXPECT_EQ(fs_names(dir / "dst"), std::vector<std::string>{ProjectFolder::default_ifd_filename});
      // The remaining checks need bundles on disk, and there is nothing to clean up for a next
      // case.
      continue;
    }
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(record_lines(), (std::vector<std::string>{"1 0 dst/Wall CreateDataBundleLogic::step2_process_image",
                                                        "1 0 dst/Roof CreateDataBundleLogic::step2_process_image",
                                                        "1 0 dst/Door CreateDataBundleLogic::step2_process_image"}));
    for (const char* title : {"Wall", "Roof", "Door"}) {
      EXPECT_EQ(stored_title(dir / "dst" / title), title);
      EXPECT_EQ(bytes_of(dir / "dst" / title / "image.jpg"), bytes_of(dir / "photo.jpg"));
      // The cases use the same three titles, so a bundle left behind would make the next case end
      // up with numbered names.
      ASSERT_TRUE(delete_directory_recursive(dir / "dst" / title, true).ok());
    }
    DataCache::get_instance().remove_subtree(dir / "dst");
  }
}

// Numbers go by what the folder holds, pending bundles of a batch included.
TEST_F(CreateTest, NumbersInABatchFollowEachOther) {
  dst->get_ifd()->content_numbering_enabled = true;
  ASSERT_TRUE(dst->write_ifd().ok());
  write_picture(dir / "photo.jpg", "image/jpeg");
  BundleBatch batch;
  // No bundle is in the folder under its final name while the next one is numbered. Counting
  // finished bundles alone would give all three the number 1.
  for (const char* title : {"Wall", "Roof", "Door"}) ASSERT_TRUE(import_photo(dst, dir / "photo.jpg", title, &batch));
  batch.commit();
  std::vector<int32_t> numbers;
  for (const char* title : {"Wall", "Roof", "Door"}) {
    // Clears the cached bundle, so the number compared is the one that the commit brought to the
    // disk.
    DataCache::get_instance().remove_subtree(dir / "dst" / title);
    numbers.push_back(DataBundle::open((dir / "dst" / title).to_string()).value()->get_number());
  }
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
