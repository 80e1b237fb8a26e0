// The entities made from real bundles, documents and folders of a library,
// their access answer and their log texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/synctree/SyncEntity.h"
#include "editcore/document/VNMFile.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNIDocument.h"
#include "support/FsScratch.h"

namespace SyncEntityTest {

// The part of a SyncEntityFile that the tests compare, kept small so that expected rows can be
// written in one line.
struct FileRow {
  std::string name, mime;
  bool update;
};

std::vector<FileRow> rows_of(const SyncEntity& entity) {
  std::vector<FileRow> rows;
  for (const SyncEntityFile& f : entity.mFiles) {
    // Checked here for every listed file: creating an entity names its files but does not read
    // their content.
    EXPECT_TRUE(f.mContent.empty()) << f.mFilename;
    rows.push_back({f.mFilename, f.mMime, f.mUpdate});
  }
  return rows;
}

// On a different count the assertion leaves this function, so the loop never reads past the end of
// the shorter list. The calling test goes on and is still marked as failed.
void expect_rows(const std::vector<FileRow>& got, const std::vector<FileRow>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name) << what << " #" << i;
    EXPECT_EQ(got[i].mime, want[i].mime) << what << " #" << i;
    EXPECT_EQ(got[i].update, want[i].update) << what << " #" << i;
  }
}

// The photo's name as the importer chose it: the one regular file of the
// bundle folder besides the annotation and the notes.
std::string photo_name(const std::shared_ptr<DataBundle>& bundle) {
  const std::shared_ptr<VNMFile> vnm = bundle->get_vnm_file();
  // A kind of 0 marks the regular file looked for; the first one found is taken.
  for (const AuxiliaryFile& f : vnm->list_referenced_files(true, "test"))
    if (f.kind == 0) return f.filename;
  // Reports the failure without leaving the function, since the fatal assertions of GoogleTest can
  // only be used where nothing is returned.
  ADD_FAILURE() << "no photo in " << bundle->get_path();
  return "";
}

class SyncEntityFromLibrary : public ::testing::Test {
 protected:
  // Must stay above the folder: members are initialised in the order they are declared, and the
  // folder is made by the library.
  SyncLibrary library;
  std::shared_ptr<ProjectFolder> site = library.make_folder("site", "Site");
};

TEST_F(SyncEntityFromLibrary, BundlesGiveTheirFilesInOrderOrNothingWhenDeleted) {
  // The change is applied to a freshly imported bundle before the entity is made from it. "yields"
  // says whether an entity is expected at all.
  struct Case {
    std::string what;
    std::function<void(const std::shared_ptr<DataBundle>&)> change;
    bool yields;
    bool listed_files;  // the referenced files are known
  };
  // The error results convert to false on success, hence ASSERT_FALSE around calls that must work.
  // Inside these lambdas a failed assertion leaves only the lambda, not the test.
  const Case cases[] = {
      {"photo only", [](const std::shared_ptr<DataBundle>&) {}, true, true},
      {"photo and audio note", [&](const std::shared_ptr<DataBundle>& b) { library.add_audio_note(b, "audio-1.m4a"); },
       true, true},
      {"marked deleted", [](const std::shared_ptr<DataBundle>& b) { ASSERT_FALSE(b->set_deletion_timestamp(1700000000)); },
       false, true},
      {"elements that do not read",
       [](const std::shared_ptr<DataBundle>& b) {
         ASSERT_TRUE(b->update_vnm_file([](VNMFile& vnm) {
           // An element of an unknown class makes the annotation unreadable in part: the bundle
           // still opens, but its referenced files cannot be listed.
           vnm.document()["elements"] = nlohmann::json::array({{{"class", "no-such-class"}, {"id", 5}}});
           vnm.mark_modified();
         }));
         ASSERT_FALSE(b->write_vnm_file());
       },
       true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number gives each case its own bundle and title, so that one case cannot disturb
    // the next.
    std::shared_ptr<DataBundle> bundle = library.import_photo(site, "Bridge " + std::to_string(++n));
    ASSERT_TRUE(bundle) << c.what;
    c.change(bundle);
    // Not asked when the files cannot be listed, because photo_name() depends on that same list
    // and would report a failure.
    const std::string photo = c.listed_files ? photo_name(bundle) : "";
    // The entity must keep this path as given. It differs from the place of the bundle on disk, so
    // a path taken from the bundle would be noticed.
    const Path path = Path("base") / "site" / bundle->get_path().get_last_part();
    std::shared_ptr<SyncEntity> entity = SyncEntity::create_item_for_local_data_bundle(bundle, path);
    if (!c.yields) {
      EXPECT_FALSE(entity) << c.what;
      continue;
    }
    ASSERT_TRUE(entity) << c.what;
    const std::shared_ptr<VNMFile> vnm = bundle->get_vnm_file();
    EXPECT_EQ(entity->mType, SyncEntity::kTypeDataBundle) << c.what;
    EXPECT_FALSE(entity->mHasIFD) << c.what;
    EXPECT_EQ(entity->mPath, path) << c.what;
    EXPECT_EQ(entity->mId, vnm->id) << c.what;
    EXPECT_FALSE(entity->mId.empty()) << c.what;
    EXPECT_EQ(entity->mTitle, "Bridge " + std::to_string(n)) << c.what;
    // The time comes from the annotation, not from the file system.
    EXPECT_EQ(entity->mTimestamp, vnm->last_modification) << c.what;
    EXPECT_NE(entity->mTimestamp, 0) << c.what;
    EXPECT_TRUE(entity->mUsersWithSyncAccess.empty()) << c.what;
    const std::string vnm_name = Path(bundle->get_annotation_file_path()).get_last_part();
    std::vector<FileRow> want;
    if (c.listed_files) {
      if (c.what == "photo and audio note") want.push_back({"audio-1.m4a", "audio/m4a", false});
      want.push_back({photo, "image/jpeg", false});
      // Sorted before the annotation is added, because that one comes last whatever its name is.
      // The name of the photo is chosen by the importer, so its place next to "audio-1.m4a" is not
      // known beforehand.
      std::sort(want.begin(), want.end(), [](const FileRow& a, const FileRow& b) { return a.name < b.name; });
      EXPECT_FALSE(entity->mListError) << c.what << (entity->mListError ? entity->mListError->get_full_message() : "");
    } else {
      // Kept, so that the planning never takes it for gone, but marked.
      EXPECT_TRUE(entity->mListError) << c.what;
    }
    // The annotation is present even when the other files could not be listed, and it is the only
    // row marked for update.
    want.push_back({vnm_name, "application/vnd.ostrelk.vindral.vnm", true});
    expect_rows(rows_of(*entity), want, c.what);
  }
}

TEST_F(SyncEntityFromLibrary, TheCurrentThumbnailIsCarriedWhenThereIsOne) {
  std::shared_ptr<DataBundle> bundle = library.import_photo(site, "Bridge");
  ASSERT_TRUE(bundle);
  (void)bundle->clear_cache();
  // Made after the cache was emptied, so a thumbnail from the import cannot count as the current
  // one.
  std::shared_ptr<SyncEntity> bare = SyncEntity::create_item_for_local_data_bundle(bundle, Path("site/x"));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->mHasThumbnail);
  EXPECT_TRUE(bare->mThumbnail.empty());
  // The three bytes are no picture, which is enough here: the entity carries only the path, and
  // the test checks only that a file lies there.
  ASSERT_FALSE(bundle->store_thumbnail({1, 2, 3}, 320, 240, "image/jpeg"));
  std::shared_ptr<SyncEntity> with = SyncEntity::create_item_for_local_data_bundle(bundle, Path("site/x"));
  ASSERT_TRUE(with);
  EXPECT_TRUE(with->mHasThumbnail);
  // The thumbnail was stored as 320 by 240 while the path is asked with 640. Both must lead to the
  // same file.
  EXPECT_EQ(with->mThumbnail.to_string(), *bundle->get_cached_thumbnail_path(640));
  EXPECT_TRUE(fs_exists(with->mThumbnail));
}

TEST_F(SyncEntityFromLibrary, DocumentsBecomeBundlesWithoutTheirEndingOrNothingWhenUnreadable) {
  std::shared_ptr<DataBundle> bundle = library.import_photo(site, "Garden");
  ASSERT_TRUE(bundle);
  library.add_audio_note(bundle, "audio-2.m4a");
  // Taken from the bundle, since the documents saved from it hold the photo under the same name.
  const std::string photo = photo_name(bundle);
  const Path live = library.root() / "site" / "Garden.vni";
  // Saved before the deletion time is set, so this document has none. Swapping the two steps would
  // leave no live document to compare with.
  ASSERT_FALSE(VNIDocument::save_bundle(bundle, live.to_string()));
  // A deletion time does not keep a document out.
  ASSERT_FALSE(bundle->set_deletion_timestamp(1700000000));
  const Path deleted = library.root() / "site" / "Deleted.vni";
  ASSERT_FALSE(VNIDocument::save_bundle(bundle, deleted.to_string()));
  const Path broken = library.root() / "site" / "Broken.vni";
  // Exists but is no archive, unlike "Missing.vni" in the table, which is never created. Both ways
  // of failing must give null and not a half-filled entity.
  fs_write_text(broken, "PK not a zip");
  VNIDocument opened;
  ASSERT_FALSE(opened.open(live.to_string()));
  // Both documents come from the same bundle, so the id and the annotation name read from this one
  // are expected for the other too.
  const std::string inner = Path(opened.get_annotation_filename()).get_last_part();

  struct Case {
    Path file, path;
    bool yields;
    Path want_path;
  };
  // The ".vni" ending is removed from the path of the entity: "site/Garden.vni" becomes
  // "site/Garden", the form that a bundle folder has.
  const Case cases[] = {{live, Path("site/Garden.vni"), true, Path("site/Garden")},
                        {deleted, Path("site/Deleted.vni"), true, Path("site/Deleted")},
                        {broken, Path("site/Broken.vni"), false, Path()},
                        {library.root() / "site" / "Missing.vni", Path("site/Missing.vni"), false, Path()}};
  for (const Case& c : cases) {
    std::shared_ptr<SyncEntity> entity = SyncEntity::create_item_for_local_vni_file(c.file, c.path);
    if (!c.yields) {
      EXPECT_FALSE(entity) << c.file;
      continue;
    }
    ASSERT_TRUE(entity) << c.file;
    EXPECT_EQ(entity->mType, SyncEntity::kTypeDataBundle) << c.file;
    EXPECT_EQ(entity->mPath, c.want_path) << c.file;
    EXPECT_EQ(entity->mTitle, "Garden") << c.file;
    EXPECT_EQ(entity->mId, opened.get_annotation()->id) << c.file;
    // Each document's own time: setting the deletion time is a change of its own.
    VNIDocument own;
    ASSERT_FALSE(own.open(c.file.to_string())) << c.file;
    EXPECT_EQ(entity->mTimestamp, own.get_annotation()->last_modification) << c.file;
    // Neither document gives a thumbnail, and both list their files without an error.
    EXPECT_FALSE(entity->mHasThumbnail) << c.file;
    EXPECT_FALSE(entity->mListError) << c.file;
    std::vector<FileRow> want = {{"audio-2.m4a", "audio/m4a", false}, {photo, "image/jpeg", false}};
    std::sort(want.begin(), want.end(), [](const FileRow& a, const FileRow& b) { return a.name < b.name; });
    want.push_back({inner, "application/vnd.ostrelk.vindral.vnm", true});
    expect_rows(rows_of(*entity), want, c.file.to_string());
  }
}

TEST(SyncEntity, UsersAreAllowedByTheSnapshotOfTheCompanyRules) {
  CompanyAccessSnapshot access;
  // The two users differ, apart from their names, only in the fourth value, which is true for
  // "boss".
  access.users = {{"boss", "Boss", false, true, false}, {"ann", "Ann", false, false, false}};
  struct Case {
    std::vector<std::string> ids;
    std::string user;
    bool allowed;
  };
  // With an empty list "boss" is allowed and "ann" is not. Otherwise an entry must equal the id,
  // in any position of the list, and "anybody" lets "ann" in as well. The comparison is
  // case-sensitive and uses the id, so "Ann", the second value of her entry, does not match.
  const Case cases[] = {{{}, "boss", true},          {{}, "ann", false},           {{"ann"}, "ann", true},
                        {{"anybody"}, "ann", true},  {{"bob"}, "ann", false},      {{"Ann"}, "ann", false},
                        {{"bob", "ann"}, "ann", true}, {{"ann"}, "stranger", false}};
  for (const Case& c : cases) {
    SyncEntity entity;
    entity.mUsersWithSyncAccess = c.ids;
    EXPECT_EQ(entity.is_user_allowed(access, c.user), c.allowed) << c.user << " " << c.ids.size();
  }
}

TEST(SyncEntity, TextFormsForTheLogs) {
  struct Case {
    int type;
    std::string title, id;
    int64_t timestamp;
    std::string path, description, row;
  };
  // Exactly 36 characters, the width of the id column, so this id gets no padding.
  const std::string id36 = "0123456789abcdef0123456789abcdef0123";
  // Longer than the title column of 45 characters, so it must appear in full and push the rest of
  // the row to the right.
  const std::string long_title(50, 't');
  // The title is set right in 45 characters, the id in 36 and the time in 10: "Bridge" gets 39
  // spaces, "x" 35 and "-5" 8. "Gärten" also gets 39, although it takes 7 bytes in UTF-8. The 11
  // digits of 12345678901 are not cut. "image" is filled up to the 6 letters of "folder", which
  // explains the two spaces after it in the description.
  const Case cases[] = {
      {1, "Bridge", id36, 1700000000, "a/Bridge", "image  local path: a/Bridge title: Bridge",
       "image " + std::string(1 + 39, ' ') + "Bridge " + id36 + " ts:1700000000 a/Bridge"},
      {0, "Site", "", 0, "Site", "folder local path: Site title: Site",
       "folder " + std::string(41, ' ') + "Site " + std::string(36, ' ') + " ts:" + std::string(9, ' ') + "0 Site"},
      // Longer values are written whole; widths count characters.
      {0, long_title, "x", -5, "", "folder local path:  title: " + long_title,
       "folder " + long_title + " " + std::string(35, ' ') + "x ts:" + std::string(8, ' ') + "-5 "},
      {1, "Gärten", "id", 12345678901, "Gärten", "image  local path: Gärten title: Gärten",
       "image " + std::string(1 + 39, ' ') + "Gärten " + std::string(34, ' ') + "id ts:12345678901 Gärten"},
  };
  for (const Case& c : cases) {
    // A new entity for each case, so only the five members set below can influence the texts.
    SyncEntity entity;
    entity.mType = c.type;
    entity.mTitle = c.title;
    entity.mId = c.id;
    entity.mTimestamp = c.timestamp;
    entity.mPath = Path(c.path);
    EXPECT_EQ(entity.get_description(), c.description);
    EXPECT_EQ(entity.get_log_row(), c.row);
  }
}

}  // namespace SyncEntityTest
