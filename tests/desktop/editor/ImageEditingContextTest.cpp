// Images opened for editing: library bundles under the editor lock, two
// contexts competing for one bundle, single-image documents (hostile ones
// included), image files and pasted images in private temporary folders,
// closing and saving.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include <QImage>

#include "base/files/FileIO.h"
#include "base/platform/AppDirectories.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "support/TestTranslations.h"
#include "base/locks/DataLocker.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/editor/PhotoReadFailure.h"
#include "desktop/editor/VNError_DataBundle_CurrentlyInUse.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCoreContext.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/VNIDocument.h"
#include "library/support/SettingsSandbox.h"
#include "library/support/TestImageLibrary.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/support/TouchScript.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/prefs/NewImageSource.h"
#include "library/script/StringScriptFormatter.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/ElementPrototypesSection.h"
#include "support/FsScratch.h"

namespace {

namespace fs = std::filesystem;

// Opens, saves and closes images on real files and judges the result by the source kind, the
// returned error and what is left on disk. Photos are written into a scratch directory, and
// library_bundle() imports them below a library root in that same directory. The open and save
// calls return null on success, so ASSERT_FALSE around one means that it worked. Documents and
// image files are opened in folders below the user's temporary directory, and counting the
// directories there shows whether closing or a failed open cleaned up. The DataCache is shared by
// the whole process, so it is emptied before and after each test.
void write_photo(const Path& path, int width = 64, int height = 48) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(QString::fromStdString(path.to_string()), "JPEG"));
}

int run_python(const std::string& script) {
  // The script is passed inside single quotes and must not contain any itself, which is why the
  // callers write Python strings with double quotes. Line breaks pass through unchanged. The
  // result is the raw status of std::system, 0 when the script succeeded.
  return std::system(("python3 -c '" + script + "'").c_str());
}

class ImageEditingContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_core_texts(texts.pool());
    // Emptied before the library gets its new root, so that no entry cached by an earlier test is
    // taken for one of this library.
    DataCache::get_instance().remove_subtree(Path());
    TestImageLibrary::install().set_root(dir / "library");
    fs::create_directories((dir / "library").to_string());
  }
  void TearDown() override { DataCache::get_instance().remove_subtree(Path()); }

  std::shared_ptr<DataBundle> library_bundle(const std::string& name) {
    // The photo lies beside the library folder, not in it, so the import is what brings it into
    // the library. The name serves for the photo, the folder and the title, and tests that call
    // this in a loop pass a different name each time.
    write_photo(dir / (name + ".jpg"));
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (dir / "library" / name).to_string();
    auto made = logic.import_image_file((dir / (name + ".jpg")).to_string(), name);
    // A failed import is recorded here and gives null, which the caller's ASSERT_TRUE then turns
    // into the end of the test.
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }

  // Where the temporary-directory helper makes the folders of opened images:
  // this user's private temporary directory.
  static std::string temporary_base() { return AppDirectories::get_instance()->get_temporary_directory(); }
  size_t temporary_entries() {
    size_t n = 0;
    // Plain files in the directory are not counted, only folders. The iterator throws when the
    // directory itself does not exist.
    for (auto& entry : fs::directory_iterator(temporary_base()))
      if (entry.is_directory()) ++n;
    return n;
  }

  ScopedTranslationPool texts;
  SettingsSandbox sandbox;
  FsScratchDir dir;
};

TEST_F(ImageEditingContextTest, ASecondEditorOfOneBundleIsRefusedUntilTheFirstCloses) {
  auto bundle = library_bundle("shared");
  ASSERT_TRUE(bundle);
  ImageEditingContext first;
  ASSERT_FALSE(first.open_data_bundle(bundle));
  EXPECT_EQ(first.get_source_kind(), ImageEditingContext::Source_Library);
  EXPECT_EQ(first.get_editing_context()->get_annotation_state(), EditCoreContext::State_Loaded);

  ImageEditingContext second;
  // The refusal must carry its own error type with a readable message, and the refused context
  // must stay without a source.
  VNErrorPtr refused = second.open_data_bundle(bundle);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(dynamic_cast<const VNError_DataBundle_CurrentlyInUse*>(refused.get()));
  EXPECT_FALSE(refused->get_message().empty());
  EXPECT_EQ(second.get_source_kind(), ImageEditingContext::Source_None);

  // Readers go on while the image is open; exclusive changes wait.
  struct Case {
    LockMode mode;
    bool granted;
  };
  // The competing locks come from the same process as the open editor, so the refusal does not
  // depend on a second process.
  for (const Case& c : {Case{LockMode::Shared, true}, Case{LockMode::Exclusive, false}, Case{LockMode::Update, false}}) {
    auto lock = DataLocker::get_instance().lock(bundle->get_path(), c.mode, false, "lock:test");
    EXPECT_EQ(lock->is_held(), c.granted) << static_cast<int>(c.mode);
    // Released in each round: a shared lock still held from the first case could itself block the
    // exclusive one, and its refusal would say nothing about the editor.
    lock->release();
  }

  first.close();
  // A closed library image keeps its source kind and its folder on disk, unlike a document, which
  // goes back to Source_None and loses its temporary folder.
  EXPECT_EQ(first.get_source_kind(), ImageEditingContext::Source_Library);
  EXPECT_TRUE(fs::exists(bundle->get_path().to_string()));
  ImageEditingContext third;
  // Opening again proves that close() gave up the editor lock, while the first context object
  // still exists.
  EXPECT_FALSE(third.open_data_bundle(bundle));
  first.close();  // twice is harmless
}

TEST_F(ImageEditingContextTest, ASingleImageDocumentOpensInAPrivateFolderThatClosingRemoves) {
  auto bundle = library_bundle("doc");
  const std::string vni = (dir / "doc.vni").to_string();
  ASSERT_FALSE(VNIDocument::save_bundle(bundle, vni));
  // The bytes are kept to show at the end that opening and closing leave the user's document
  // exactly as it was.
  auto before = read_file(Path(vni));
  ASSERT_TRUE(before.ok());
  {
    ImageEditingContext context;
    ASSERT_FALSE(context.open_vni_document(vni));
    EXPECT_EQ(context.get_source_kind(), ImageEditingContext::Source_VniDocument);
    EXPECT_EQ(context.get_document_path(), vni);
    // Copied before close(), because the path is needed afterwards to check that the folder is
    // gone.
    const std::string folder = context.get_temporary_folder();
    // Made atomically by the helper inside a directory only this user can enter.
    EXPECT_EQ(Path(folder).get_parent().to_string(), temporary_base()) << folder;
    // The mask keeps the permission bits, and equality with owner_all means exactly 0700: a single
    // bit for group or others, as in 0750, would fail the check.
    EXPECT_EQ(fs::status(temporary_base()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(folder + "/doc.vni"));
    context.close();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(context.get_source_kind(), ImageEditingContext::Source_None);
  }
  EXPECT_EQ(read_file(Path(vni)).value(), before.value());
}

TEST_F(ImageEditingContextTest, HostileOrIncompleteDocumentsFailWithoutWritingOutsideOrLeavingAFolder) {
  struct Case {
    const char* name;
    std::string entries;  // python list of (name, text)
    bool must_fail;       // otherwise the hostile entry may be refused or skipped
  };
  // An absolute name of a place the test owns: the run's temporary files only.
  const std::string absolute = (dir / "escaped-abs.txt").to_string();
  // The climbing name is chosen to land where the test looks. Unpacked into a folder F below the
  // temporary directory, F/b/../../escaped.txt resolves to escaped.txt directly in the temporary
  // directory. Both hostile archives also hold an annotation, so the strange name is what sets
  // them apart from a plain document.
  const Case cases[] = {
      {"climb", "[(\"b/../../escaped.txt\", \"x\"), (\"b/annotation.vnm\", \" {}\")]", false},
      {"absolute", "[(\"" + absolute + "\", \"x\"), (\"b/annotation.vnm\", \" {}\")]", false},
      {"no-annotation", "[(\"b/image.jpg\", \"not a photo\")]", true},
      {"not-zip", "", true},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / (std::string(c.name) + ".vni")).to_string();
    // Empty entries mean that no archive is made at all, just a text file with the document's
    // extension.
    if (!c.entries.empty()) {
      // Python's zipfile keeps entry names as given, so the archive can hold absolute names and
      // names with "..". The loop header and the closing call start at the beginning of their
      // lines because Python's indentation counts.
      ASSERT_EQ(run_python("import zipfile\nz = zipfile.ZipFile(\"" + path + "\", \"w\")\nfor n, t in " + c.entries +
                           ":\n  z.writestr(n, t)\nz.close()"),
                0);
    } else {
      fs_write_text(Path(path), "plain text");
    }
    ImageEditingContext context;
    const bool failed = context.open_vni_document(path) != nullptr;
    if (c.must_fail) EXPECT_TRUE(failed) << c.name;
    if (failed) {
      // After a failure the context must be empty and the folder gone already, before close() is
      // called.
      EXPECT_EQ(context.get_source_kind(), ImageEditingContext::Source_None) << c.name;
      EXPECT_TRUE(context.get_temporary_folder().empty()) << c.name;
      EXPECT_EQ(temporary_entries(), 0u) << c.name;
    }
    // Closing is done for opened and failed documents alike, so it also has to work on a context
    // that holds nothing.
    context.close();
    EXPECT_EQ(temporary_entries(), 0u) << c.name;
  }
  // Removed by the check itself, so that a failed run leaves nothing behind.
  std::error_code ignored;
  // remove() returns false when there was nothing to delete, which is the wanted result here. The
  // form with an error code reports problems without throwing.
  EXPECT_FALSE(fs::remove(temporary_base() + "/escaped.txt", ignored));
  EXPECT_FALSE(fs::remove(absolute, ignored));
}

TEST_F(ImageEditingContextTest, AnImageFileOpensAsItsOwnBundleAndAFileThatIsNoImageFails) {
  write_photo(dir / "holiday.jpg");
  ImageEditingContext context;
  ASSERT_FALSE(context.open_image_file((dir / "holiday.jpg").to_string()));
  EXPECT_EQ(context.get_source_kind(), ImageEditingContext::Source_ImageFile);
  EXPECT_EQ(context.get_origin_path(), (dir / "holiday.jpg").to_string());
  auto bundle = std::dynamic_pointer_cast<DataBundle>(context.get_editing_context()->get_data_bundle());
  ASSERT_TRUE(bundle);
  // With no title expression set, the title is the file name without its extension.
  EXPECT_EQ(bundle->get_title(), "holiday");
  EXPECT_EQ(temporary_entries(), 1u);

  fs_write_text(dir / "notes.jpg", "no image at all");
  ImageEditingContext broken;
  EXPECT_TRUE(broken.open_image_file((dir / "notes.jpg").to_string()));
  EXPECT_EQ(broken.get_source_kind(), ImageEditingContext::Source_None);
  // The one folder still belongs to the first image: the failed open neither left its own nor
  // removed that of another context.
  EXPECT_EQ(temporary_entries(), 1u);
  context.close();
  EXPECT_EQ(temporary_entries(), 0u);
}

TEST_F(ImageEditingContextTest, SavingAsADocumentTurnsAnImageFileIntoADocumentButKeepsAPastedImage) {
  write_photo(dir / "a.jpg");
  ImageEditingContext file;
  ASSERT_FALSE(file.open_image_file((dir / "a.jpg").to_string()));
  // Four bytes are enough, since saving writes the given data as it is; the check below reads back
  // the same four.
  const std::vector<uint8_t> bytes = {'P', 'K', 1, 2};
  ImageEditingContext::SaveOptions to_file{(dir / "a.vni").to_string(), true};
  ASSERT_FALSE(file.save_vni_document(bytes, to_file));
  EXPECT_EQ(file.get_source_kind(), ImageEditingContext::Source_VniDocument);
  // The context now stands for the saved document, with its path as the document path.
  EXPECT_EQ(file.get_document_path(), to_file.path);
  EXPECT_EQ(read_file(Path(to_file.path)).value(), bytes);

  ImageEditingContext pasted;
  // The same photo file is opened as a pasted image, so the different outcome comes from the way
  // of opening and not from the content.
  ASSERT_FALSE(pasted.open_pasted_image((dir / "a.jpg").to_string(), "Clipboard"));
  auto bundle = std::dynamic_pointer_cast<DataBundle>(pasted.get_editing_context()->get_data_bundle());
  EXPECT_EQ(bundle->get_title(), "Clipboard");
  ASSERT_FALSE(pasted.save_vni_document(bytes, ImageEditingContext::SaveOptions{(dir / "b.vni").to_string(), true}));
  EXPECT_EQ(pasted.get_source_kind(), ImageEditingContext::Source_PastedImage);

  // The parent folder does not exist, so the write must fail. The error has to name the path and
  // keep the underlying failure as its single cause.
  ImageEditingContext::SaveOptions nowhere{(dir / "missing" / "c.vni").to_string(), true};
  VNErrorPtr failed = pasted.save_vni_document(bytes, nowhere);
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->get_message().find(nowhere.path), std::string::npos) << failed->get_message();
  EXPECT_EQ(failed->causes.size(), 1u);
}

// An opened file and a pasted image take their title and notes from the
// initial texts of imported images; a pasted image, with no file name, keeps
// its source's name as title, and an expression that fails gives its error.
TEST_F(ImageEditingContextTest, OpenedAndPastedImagesTakeTheInitialTexts) {
  write_photo(dir / "harbour.jpg");
  // The expected text comes from a formatter that was given no file name, so the test does not
  // depend on the wording of the message.
  const std::string no_name_error = StringScriptFormatter().format_or_error_message("at {filename.stem}");
  // Guards the expectation: if the formatter merely returned the expression, the last row would
  // compare against text that is no error.
  ASSERT_NE(no_name_error, "at {filename.stem}");
  // With harbour.jpg, "Photo {filename.stem}" gives "Photo harbour" for the file but leaves the
  // pasted image at "Clipboard". An empty title expression falls back to "harbour". Rows without
  // notes hold nullopt, which is compared as an empty string.
  const struct {
    const char* name;
    bool pasted;
    const char* title_expr;
    const char* notes_expr;
    std::string title;
    std::optional<std::string> notes;
  } rows[] = {
      {"a file", false, "Photo {filename.stem}", "from {filename}", "Photo harbour", "from harbour.jpg"},
      {"a file without notes", false, "", "", "harbour", std::nullopt},
      {"a file whose title fails", false, "at {filename.stem", "",
       StringScriptFormatter().format_or_error_message("at {filename.stem"), std::nullopt},
      {"a pasted image", true, "Photo {filename.stem}", "pasted", "Clipboard", "pasted"},
      {"a pasted image's notes that need a file name", true, "", "at {filename.stem}", "Clipboard", no_name_error},
  };
  // This local name hides the fixture's translation pool for the rest of the test.
  CorePrefs_EntityInitialization& texts = get_entity_initialization_prefs();
  // The title expression is stored for this complete source, the notes expression for its kind
  // alone.
  const NewImageSource named{kNewImageFromImportedFile, TriBool::True, TriBool::Undefined};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    texts.set_image_title_expr(named, r.title_expr);
    texts.set_image_notes_expr(kNewImageFromImportedFile, r.notes_expr);
    ImageEditingContext context;
    const std::string path = (dir / "harbour.jpg").to_string();
    ASSERT_FALSE(r.pasted ? context.open_pasted_image(path, "Clipboard") : context.open_image_file(path));
    auto bundle = std::dynamic_pointer_cast<DataBundle>(context.get_editing_context()->get_data_bundle());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->get_title(), r.title);
    EXPECT_EQ(bundle->get_vnm_file()->get_user_notes(), r.notes.value_or(""));
    context.close();
  }
  // The preferences object outlives the test, so both expressions are set back to empty for the
  // tests that follow.
  texts.set_image_title_expr(named, "");
  texts.set_image_notes_expr(kNewImageFromImportedFile, "");
}

// The stored tool defaults reach the opened image, a damaged section
// included (what could be read of it), and every prototype then takes the
// drawing tools' colour.
TEST_F(ImageEditingContextTest, AnOpenedImageDrawsWithTheStoredDefaultsInTheDrawingToolsColour) {
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  ASSERT_TRUE(registry.load_all().ok());
  ElementPrototypes stored;
  stored.create_defaults();
  auto measure = std::dynamic_pointer_cast<GMeasure>(stored.get("measure"));
  measure->set_line_cap(1, std::make_shared<LineCap_Flat>());
  // The stored colour differs from the one set for the drawing tools below, so the later checks
  // show which of the two wins.
  measure->set_color(ElementColor::from_index(5));
  ASSERT_TRUE(save_element_prototypes(registry, stored).ok());
  // Starts as a copy of the intact section and spoils only the version and the flatref entry. The
  // measure entry stays readable, so its flat cap is expected in both rows.
  nlohmann::json damaged = registry.read_section("element-prototypes");
  damaged["version"] = "three";
  damaged["flatref"] = 5;

  const struct {
    const char* name;
    nlohmann::json section;
  } rows[] = {{"an intact section", registry.read_section("element-prototypes")}, {"a damaged section", damaged}};
  CorePrefs_DrawingTools& tools = get_drawing_tools_prefs();
  const ElementColor before = tools.default_color;
  tools.default_color = ElementColor::from_rgba(20, 160, 90, 255);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Written before the image is opened, so that the context finds this row's section when it
    // sets up its prototypes.
    ASSERT_TRUE(registry.write_section("element-prototypes", r.section).ok());
    // The address comparison is true only for the first row, which gives the names "defaults 1"
    // and "defaults 2" and so a separate bundle for each.
    auto bundle = library_bundle(std::string("defaults ") + (&r == rows ? "1" : "2"));
    ASSERT_TRUE(bundle);
    ImageEditingContext context;
    ASSERT_FALSE(context.open_data_bundle(bundle));
    const std::shared_ptr<EditCore>& core = context.get_editing_context()->get_editcore();
    core->start_measure_tool(false, "");
    // One finger goes down at (10, 10), moves and lifts at (40, 30), which draws a measure whose
    // first point is where the finger went down.
    play(*core, nullptr,
         {{TouchRow::down, 1, 10, 10, 1.0}, {TouchRow::move, 1, 30, 20, 1.1}, {TouchRow::up, 1, 40, 30, 1.2}});
    std::shared_ptr<GMeasure> drawn;
    for (const auto& e : core->get_elements())
      if (auto m = std::dynamic_pointer_cast<GMeasure>(e)) drawn = m;
    ASSERT_TRUE(drawn);
    // Cap 1 is the one changed in the stored defaults, while cap 0 keeps its arrow. Together they
    // show that the stored prototype was used and that only the changed end differs.
    EXPECT_EQ(drawn->get_line_cap(1)->get_type(), LineCap::flat);
    EXPECT_EQ(drawn->get_line_cap(0)->get_type(), LineCap::arrow);
    EXPECT_EQ(drawn->get_color(), tools.default_color);
    EXPECT_EQ(drawn->get_point(0), GPoint(10, 10));
    // The colour must reach the prototypes of all tools, not just the one that was drawn with and
    // not just those that could be read from the section.
    for (const auto& prototype : core->get_element_prototypes().all())
      EXPECT_EQ(prototype->get_color(), tools.default_color) << prototype->get_class_name();
    context.close();
  }
  // The drawing tool preferences are shared beyond this test, so the earlier colour is put back.
  tools.default_color = before;
}

TEST_F(ImageEditingContextTest, APhotoThatCannotBeReadIsNamedAtTheHeadOfTheFailure) {
  enum Kind { Fifo, Directory, Missing, Damaged };
  struct Case {
    const char* name;
    Kind kind;
    const char* reason;  // the innermost message holds it; none: the photo is not named
  };
  // The first two reasons are the system's own texts for a failed seek and for reading a
  // directory. The damaged file has no reason, because it can be read and fails only as an image.
  const Case cases[] = {{"fifo", Fifo, "Illegal seek"},
                        {"directory", Directory, "Is a directory"},
                        {"missing", Missing, "File does not exist"},
                        {"damaged", Damaged, nullptr}};
  for (const Case& c : cases) {
    auto bundle = library_bundle(c.name);
    ASSERT_TRUE(bundle);
    const std::string photo = bundle->get_path().to_string() + "/image.jpg";
    // Removing the imported photo gives each case a free path; for the missing one nothing more
    // has to be done.
    ASSERT_TRUE(fs::remove(photo)) << c.name;
    // The FIFO has no writer, so a plain blocking open for reading would wait forever; opening the
    // bundle has to return an error instead of hanging.
    if (c.kind == Fifo) ASSERT_EQ(::mkfifo(photo.c_str(), 0600), 0);
    if (c.kind == Directory) fs::create_directory(photo);
    if (c.kind == Damaged) ASSERT_TRUE(LocalFile::overwrite(Path(photo), {0xff, 0xd8, 0xff, 0xe0, 'x'}).ok());
    ImageEditingContext context;
    const VNErrorPtr error = context.open_data_bundle(bundle);
    ASSERT_TRUE(error) << c.name;
    const VNErrorPtr named = photo_read_failure(error);
    // No reason means that photo_read_failure must return null, and the checks on the named error
    // are skipped.
    if (!c.reason) {
      EXPECT_FALSE(named) << c.name;
      continue;
    }
    ASSERT_TRUE(named) << c.name;
    EXPECT_EQ(named->get_message(), "Cannot read file '" + photo + "'.") << c.name;
    ASSERT_EQ(named->causes.size(), 1u);
    // The named error wraps the original object itself, so the full chain of causes stays
    // available below the new headline.
    EXPECT_EQ(named->causes.front(), error) << c.name;
    EXPECT_NE(innermost_message(error).find(c.reason), std::string::npos) << innermost_message(error);
  }
  // Other failures keep their own headline.
  auto shared = library_bundle("shared");
  ImageEditingContext first, second;
  ASSERT_FALSE(first.open_data_bundle(shared));
  const VNErrorPtr refused = second.open_data_bundle(shared);
  ASSERT_TRUE(refused);
  // A bundle in use is no failure to read the photo, so nothing is wrapped. That error has no
  // deeper cause, so its innermost message is its own, and a null error gives an empty text.
  EXPECT_FALSE(photo_read_failure(refused));
  EXPECT_EQ(innermost_message(refused), refused->get_message());
  EXPECT_EQ(innermost_message(nullptr), "");
}

}  // namespace
