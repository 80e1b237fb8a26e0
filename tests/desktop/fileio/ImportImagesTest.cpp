// Importing files into the library folder the dock shows: by file type, the
// edit question by count and with a folder archive, capture times, bad
// input that is reported once while the run goes on, the library copies,
// and blank canvases.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>

#include "FileioFixture.h"
#include "support/SourceTree.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/dialogs/ExportProgressDialog.h"
#include "desktop/fileio/ImportImages.h"
#include "desktop/support/ProgressCancel.h"
#include "desktop/fileio/Actions.h"
#include "desktop/fileio/FileFormatsInstall.h"
#include "desktop/fileio/ImportOperations.h"
#include "desktop/fileio/LibraryCopies.h"
#include "desktop/fileio/VNError_File_UnsupportedFileFormat.h"
#include "desktop/fileio/VNError_Import_CannotImportFile.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/pdf/DialogPdfImport.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "desktop/library/FileBrowserWidget.h"
#include "editcore/support/SyntheticCamera.h"
#include <QPushButton>
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/CompanyAction.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNIDocument.h"
#include "library/export/ExportVNF.h"
#include "media/pdf/VNError_PdfReader_CannotReadPdf.h"
#include "media/support/TestPdfs.h"
#include "support/FsScratch.h"

namespace {

// The window and the sandbox are built by the fixture's constructor and last until its destructor,
// so TearDown still finds the main window and its editors alive.
class ImportTest : public testing::Test, public FileioFixture {
 protected:
  void TearDown() override {
    // The installed imports outlive a single test, and one test installs a lambda that captures
    // this. Left in place, it would point to a destroyed object when the next test runs.
    ImportOperations::install_folder_archive_import(nullptr);
    ImportOperations::install_pdf_import(nullptr);
    // Editors still open are closed when the fixture destroys the main window. No answerer waits
    // at that point, so a question about unsaved changes would block the run.
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
  }
  // Writes a small photo without EXIF into the inbox and returns its full path. The imported
  // bundle is titled after the file's stem, which is how the tests tell their photos apart.
  std::string photo(const std::string& name) {
    const Path path = inbox() / name;
    write_jpeg(path, 32, 24);
    return path.to_string();
  }
  std::vector<std::string> opened_titles() const {
    std::vector<std::string> titles;
    for (EditorWindow* w : main->editor_windows()) titles.push_back(w->windowTitle().toStdString());
    return titles;
  }
  // A folder archive at inbox / name of a folder titled title outside the
  // library, holding one photo, written by the archive writer.
  std::string folder_archive(const std::string& name, const std::string& title) {
    // The archive's name is part of the source path, so two archives of folders with the same
    // title do not collide in the inbox.
    const Path source = inbox() / ("source-" + name) / title;
    // Creates the parent only; the folder itself is left to ProjectFolder::create.
    std::filesystem::create_directories(source.get_parent().to_string());
    auto folder = ProjectFolder::create(source, title);
    EXPECT_TRUE(folder.ok());
    // The ASSERT macros need a function returning void, so the failure is recorded by the
    // expectation above and the early return is written out.
    if (!folder.ok()) return std::string();
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    // This names the bundle's directory inside the folder, so after the archive's import its
    // picture is found at photo/image.jpg.
    logic.target_path = (source / "photo").to_string();
    EXPECT_TRUE(logic.import_image_file(photo("archived-" + name + ".jpg"), "archived").ok());
    ExportVNF exporter;
    // The call returns its error, so null means that the listing worked.
    EXPECT_EQ(exporter.set.list_entities_for_export(folder.value()), nullptr);
    EXPECT_FALSE(write_vnf_file(exporter, inbox() / name).get_error());
    return (inbox() / name).to_string();
  }
  std::vector<std::string> calls;
};

// Both the error's type and the file it names must match. A null error gives false, as
// dynamic_cast passes null through.
bool is_unsupported(const VNErrorPtr& e, const std::string& name) {
  auto* u = dynamic_cast<const VNError_File_UnsupportedFileFormat*>(e.get());
  return u && u->get_file_name() == name;
}

// The import's error naming the file, caused by the PDF reader's refusal.
bool is_unreadable_pdf(const VNErrorPtr& e, const std::string& name) {
  // Exactly one cause is required, and the size is checked before causes[0] is read.
  auto* named = dynamic_cast<const VNError_Import_CannotImportFile*>(e.get());
  return named && named->get_file_name() == name && named->causes.size() == 1 &&
         dynamic_cast<const VNError_PdfReader_CannotReadPdf*>(named->causes[0].get());
}

// OK on the PDF import's page dialog, once its own loop runs.
ModalAnswerer::Answer accept_pdf_pages(bool* seen) {
  return [seen](QWidget* w) {
    auto* dialog = qobject_cast<DialogPdfImport*>(w);
    if (!dialog) {
      ADD_FAILURE() << "not the PDF page dialog: " << w->metaObject()->className();
      // A dialog of another kind is rejected so that its loop ends and the recorded failure can be
      // reported.
      if (auto* other = qobject_cast<QDialog*>(w)) other->reject();
      return;
    }
    *seen = true;
    // The click is queued instead of made here. The button is also the timer's receiver, so a
    // click still waiting when the dialog is destroyed is dropped.
    QTimer::singleShot(0, dialog->button_box()->button(QDialogButtonBox::Ok), &QAbstractButton::click);
  };
}

// Each row imports one file on its own and compares the library root before and after. An import
// must add exactly one entry with the expected title and picture; a refusal must add none and
// report one error of the expected kind.
TEST_F(ImportTest, PhotosDocumentsPdfsAndArchivesAreImportedAndOtherFilesRefused) {
  // A single-image document from a library bundle elsewhere.
  std::shared_ptr<DataBundle> source = library_bundle("docsource");
  const std::string vni = (inbox() / "doc.vni").to_string();
  ASSERT_FALSE(VNIDocument::save_bundle(source, vni));
  // Removed so that the document's row has to create "docsource" anew, with no entry of that name
  // already in the root.
  std::filesystem::remove_all((library_root() / "docsource").to_string());
  write_png(inbox() / "flat.png", 20, 10);
  // A complete picture of one pixel, so the refusal is due to the format and not to damaged data.
  write_text(inbox() / "pixmap.ppm", "P6\n1 1\n255\nabc");
  write_text(inbox() / "noext", "whatever");
  ASSERT_TRUE(write_test_pdf((inbox() / "paper.pdf").to_string(), {{72, 72, TestPdfContent::Red}}));
  // The header alone marks the file as a PDF, so it reaches the PDF reader and fails there, unlike
  // the files refused for their type.
  write_text(inbox() / "broken.pdf", "%PDF-1.4\n");
  // The imports the program installs at start-up.
  ImportOperations::install_pdf_import(&DialogPdfImport::import_pdf);
  install_folder_archive_import();
  const std::string vnf = folder_archive("folder.vnf", "Trip");
  enum Outcome { Imports, Unsupported, Unreadable };
  struct Row {
    std::string file;
    Outcome outcome;
    std::string title;   // of the new bundle or folder
    std::string image;   // file in the new directory
    bool page_dialog = false;  // the PDF's pages are chosen first
  };
  const Row rows[] = {
      {photo("a.jpg"), Imports, "a", "image.jpg"},
      {photo("IMG_0001.JPG"), Imports, "IMG_0001", "image.jpg"},
      {photo("my photo 'q' \"d\" Grüße.jpeg"), Imports, "my photo 'q' \"d\" Grüße", "image.jpg"},
      {(inbox() / "flat.png").to_string(), Imports, "flat", "image.png"},
      {vni, Imports, "docsource", "image.jpg"},
      {(inbox() / "pixmap.ppm").to_string(), Unsupported, "", ""},
      {(inbox() / "noext").to_string(), Unsupported, "", ""},
      {(inbox() / "paper.pdf").to_string(), Imports, "paper, page 1", "image.jpg", true},
      {(inbox() / "broken.pdf").to_string(), Unreadable, "", ""},
      {vnf, Imports, "Trip", "photo/image.jpg"},
  };
  // With the preference off no editor opens after any row, which the last line of the test checks.
  prefs->set_edit_images_after_opening(false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    errors.clear();
    const std::vector<std::string> before = root_names();
    ModalAnswerer answerer;
    bool page_dialog = false;
    // The answer is queued only for the row that expects the page dialog. The flag and pending()
    // below then show that the dialog came up there and was answered.
    if (r.page_dialog) answerer.then(accept_pdf_pages(&page_dialog));
    import_files_into_folder(nullptr, {r.file}, root_folder());
    EXPECT_EQ(page_dialog, r.page_dialog);
    EXPECT_EQ(answerer.pending(), 0);
    std::vector<std::string> after = root_names();
    if (r.outcome != Imports) {
      // ASSERT, because errors[0] is read next.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_TRUE(r.outcome == Unsupported ? is_unsupported(errors[0], r.file) : is_unreadable_pdf(errors[0], r.file))
          << errors[0]->get_full_message();
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_TRUE(errors.empty()) << errors.front()->get_message();
    ASSERT_EQ(after.size(), before.size() + 1);
    std::string made;
    // The new entry is found by comparing the listings, as the directory's name need not equal the
    // title, for instance with the quotes and umlauts in one of the photo names.
    for (const std::string& n : after)
      if (std::find(before.begin(), before.end(), n) == before.end()) made = n;
    // The archive's row makes a folder and the other imports make a bundle, so both ways of
    // opening are tried and the one that works supplies the title.
    auto bundle = DataBundle::open((library_root() / made).to_string());
    auto folder = ProjectFolder::open(library_root() / made, false);
    ASSERT_TRUE(bundle.ok() || folder.ok());
    EXPECT_EQ(bundle.ok() ? bundle.value()->get_title() : folder.value()->get_title(), r.title);
    EXPECT_TRUE(std::filesystem::exists((library_root() / made / r.image).to_string()));
  }
  EXPECT_TRUE(main->editor_windows().empty());
}

// Covers both ends of the file dialog: a cancel leaves the root empty, and two chosen files lead
// to the edit question and then open in the order chosen.
TEST_F(ImportTest, TheOpenDialogChoosesTheFilesAndCancelImportsNothing) {
  prefs->set_edit_images_after_opening(true);
  const std::string a = photo("first.jpg"), b = photo("second.jpg");
  {
    // Through the File menu's entry; the dialog starts on "Any files".
    ModalAnswerer answerer;
    SeenFileDialog seen;
    answerer.then_cancel_file_dialog(&seen);
    main->file_actions().file_io.action_import_image->trigger();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(seen.title, "Import image to library");
    EXPECT_EQ(seen.file_mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(seen.filters, QStringList({"Any files (*)", "Image files (*.jpg *.jpeg *.png)", "Vindral images (*.vni)",
                                         "Vindral folders (*.vnf)", "PDF documents (*.pdf)"}));
    EXPECT_EQ(seen.selected_filter, "Any files (*)");
    EXPECT_TRUE(root_names().empty());
  }
  ModalAnswerer answerer;
  // The answers are used in the order they are queued: first the file dialog, then the edit
  // question that two photos bring up.
  answerer.then_files({QString::fromStdString(a), QString::fromStdString(b)});
  answerer.then(click("&Yes"));
  import_images_into_folder(main.get(), root_folder());
  EXPECT_EQ(answerer.answered(), 2);
  EXPECT_EQ(opened_titles(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(errors.empty());
}

// The File menu's import asks the company policy as the browser's buttons do:
// a folder closed to new images gets the warning, no file dialog and nothing.
// Every road that adds an image to a folder asks the company policy: where
// it keeps images out, a warning and nothing added.
TEST_F(ImportTest, EveryWayOfAddingImagesFollowsTheCompanyPolicy) {
  std::shared_ptr<DataBundle> original = library_bundle("Original");
  main->library_browser()->reload();
  // The false makes a context whose image is not in the library, so the import does not begin with
  // the question about making a second copy.
  std::shared_ptr<ImageEditingContext> loose = make_context("loose", false);
  struct Row {
    const char* name;
    std::function<void()> add;
  };
  const Row rows[] = {
      {"File menu import", [&] { main->file_actions().file_io.action_import_image->trigger(); }},
      {"new canvas", [&] { create_canvas_image_in_folder(root_folder()); }},
      {"import to library", [&] { main->import_image_to_library(loose); }},
      {"copy of a library entry", [&] { main->copy_data_bundle(original); }},
      {"live video button", [&] { main->library_browser()->button_newVideo->click(); }},
  };
  // The camera must be there and selected before update_buttons runs. A disabled button ignores
  // click(), and the live video row would then see no warning at all.
  SyntheticCamera camera;
  prefs->camera_prefs().selected_camera = SyntheticCamera::spec(64, 48);
  main->library_browser()->update_buttons();
  ASSERT_TRUE(main->library_browser()->button_newVideo->isEnabled());
  prefs->company_prefs().add_permission(CompanyAction::AddImage, false, "**");
  const QString refused = QString::fromStdString(translate("image-library:company-policy:may-not-add-image-here"));
  // Taken after the set-up, so "Original" already counts and any further entry shows up as a
  // difference.
  const std::vector<std::string> before = root_names();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModalAnswerer answerer;
    SeenBox box;
    // Each row gets one answer for one box. The box is recorded before it is dismissed, so its
    // text can be compared with the policy's refusal.
    answerer.then(escape(&box));
    r.add();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(box.text, refused);
    EXPECT_EQ(root_names(), before);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(main->editor_windows().empty());
  }
  // The same button is clicked again without the rule, which shows that the policy was what
  // stopped it in the loop.
  prefs->company_prefs().clear_permissions(CompanyAction::AddImage);
  // Where the policy lets images in, the button opens the camera's live image.
  main->library_browser()->button_newVideo->click();
  ASSERT_EQ(main->editor_windows().size(), 1u);
  EXPECT_EQ(main->editor_windows()[0]->get_context()->get_source_kind(), ImageEditingContext::Source_LiveCamera);
  // The synthetic camera goes out of scope with this test while prefs belong to the fixture, so
  // the selection is dropped.
  prefs->camera_prefs().selected_camera = nullptr;
}

// Without a "-short" translation the short message falls back to the full one. The text is looked
// up when it is asked for, so a translation added after the error was created still takes effect,
// with {} replaced by the file name.
TEST_F(ImportTest, TheUnsupportedFormatNamesItsFile) {
  VNError_File_UnsupportedFileFormat error("/x/pixmap.ppm");
  EXPECT_EQ(error.get_message(), "Format of file '/x/pixmap.ppm' is not supported.");
  EXPECT_EQ(error.get_short_message(), error.get_message());
  translations.add("error:File_UnsupportedFileFormat-short", "Unsupported: {}");
  EXPECT_EQ(error.get_short_message(), "Unsupported: /x/pixmap.ppm");
}

// Imports eight bad files and one good photo in a single run. The good one comes last, so it
// arrives only if none of the failures before it ends the run.
TEST_F(ImportTest, BadFilesAreReportedOnceEachAndTheRunGoesOn) {
  write_text(inbox() / "text.jpg", "this is no JPEG");
  write_jpeg(inbox() / "whole.jpg", 32, 24);
  {
    std::filesystem::copy_file((inbox() / "whole.jpg").to_string(), (inbox() / "cut.jpg").to_string());
    // Keeps only the first 40 bytes, too few to read a picture from. The photo cut to six tenths
    // in a later test is imported with a warning instead.
    std::filesystem::resize_file((inbox() / "cut.jpg").to_string(), 40);
  }
  // The name passes for a photo and the path exists, so the failure comes only when it is read: on
  // Linux error 21 is EISDIR.
  std::filesystem::create_directories((inbox() / "directory.jpg").to_string());
  write_text(inbox() / "empty.png", "");
  // A document whose entries would leave the new bundle.
  const std::string hostile = (inbox() / "hostile.vni").to_string();
  const std::string script =
      "import zipfile,sys\n"
      "z=zipfile.ZipFile(sys.argv[1],'w')\n"
      "z.writestr('b/annotation.vnm','{}')\n"
      "z.writestr('../x','escape')\n"
      "z.writestr('/abs-x','escape')\n"
      "z.writestr('c/other','second top folder')\n"
      "z.close()\n";
  write_text(inbox() / "make.py", script);
  // Python's zipfile writes entry names such as "../x" as they are given. The test therefore needs
  // python3 on the path, and stops here without it.
  ASSERT_EQ(std::system(("python3 " + (inbox() / "make.py").to_string() + " " + hostile).c_str()), 0);

  const std::string huge = vindral_source_dir() + "/tests/data/hostile/huge60000.png";
  write_text(inbox() / "empty.jpg", "");
  // Each bad file with the start of the reason the dialog shows beside its
  // name (its first cause).
  struct Bad {
    std::string file;
    // An empty reason leaves the wording of the cause open.
    std::string reason;
  };
  const Bad bad[] = {
      {(inbox() / "gone.jpg").to_string(), "File does not exist: "},
      {(inbox() / "text.jpg").to_string(), "Unsupported image format."},
      {(inbox() / "cut.jpg").to_string(), ""},
      {(inbox() / "directory.jpg").to_string(), "OS error 21: "},
      {(inbox() / "empty.png").to_string(), "Unsupported image format."},
      {(inbox() / "empty.jpg").to_string(), "Unsupported image format."},
      {huge, "The image '" + huge + "' has more pixels than can be read."},
      {hostile, ""},
  };
  std::vector<std::string> files;
  for (const Bad& b : bad) files.push_back(b.file);
  files.push_back(photo("good.jpg"));
  const std::vector<std::string> before = root_names();
  import_files_into_folder(nullptr, files, root_folder());
  // The good photo is last, so errors[i], files[i] and bad[i] belong to the same file. With nine
  // files this asks for eight errors, and as an ASSERT it keeps the indexes below in range.
  ASSERT_EQ(errors.size(), files.size() - 1);
  // Each message names the file the user chose, and its reason, not the
  // library's side: no temporary folder, no "new image" for the source.
  for (size_t i = 0; i < errors.size(); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_NE(errors[i]->get_message().find(files[i]), std::string::npos) << errors[i]->get_full_message();
    const VNError* cause = errors[i]->causes.empty() ? nullptr : errors[i]->causes.front().get();
    // An error without a cause is accepted, as its own message has already been checked for the
    // file's name.
    if (!cause) continue;
    EXPECT_EQ(cause->get_message().find(".tmp-"), std::string::npos) << cause->get_message();
    EXPECT_EQ(cause->get_message().find("new image"), std::string::npos) << cause->get_message();
    // Compares only as many characters as the reason has: "OS error 21: " checks the first 13, and
    // an empty reason matches any message.
    EXPECT_EQ(cause->get_message().substr(0, bad[i].reason.size()), bad[i].reason);
  }
  // Only the good photo arrived, and it opened as the one image of the run.
  const std::vector<std::string> after = root_names();
  ASSERT_EQ(after.size(), before.size() + 1);
  // Nine files were chosen but one image came in, so it opens without the edit question; no
  // answerer is set up for one here.
  EXPECT_EQ(opened_titles(), std::vector<std::string>{"good"});
  // Nothing of the hostile document landed outside a bundle.
  EXPECT_FALSE(std::filesystem::exists((library_root() / "x").to_string()));
  // "../x" lands in the library root when resolved from the bundle's directory, and one level
  // higher when resolved from the root itself, so both places are checked.
  EXPECT_FALSE(std::filesystem::exists((library_root().get_parent() / "x").to_string()));
  EXPECT_FALSE(std::filesystem::exists("/abs-x"));
}

// Several files show their count in the import's progress window; Cancel
// there keeps the files imported before it and starts no other.
TEST_F(ImportTest, SeveralFilesShowTheirCountAndCancelKeepsWhatIsIn) {
  // Keeps the edit question out of the run, which would otherwise follow the two imported photos.
  prefs->set_edit_images_after_opening(false);
  const std::vector<std::string> files = {photo("k1.jpg"), photo("k2.jpg"), photo("k3.jpg"), photo("k4.jpg")};
  const size_t before = root_names().size();
  // Cancels once two files are in. Of the four photos two stay in the library, hence before + 2
  // below.
  ProgressCancel cancel(2);
  import_files_into_folder(nullptr, files, root_folder());
  EXPECT_TRUE(cancel.shown());
  EXPECT_TRUE(cancel.clicked());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(root_names().size(), before + 2);
  // One file alone is quick: no window.
  ProgressCancel none(0);
  import_files_into_folder(nullptr, {photo("alone.jpg")}, root_folder());
  EXPECT_FALSE(none.shown());
  EXPECT_EQ(root_names().size(), before + 3);
}

// A photo whose data ends early (its header intact) is imported, and the user
// is told which file is damaged; a complete one imports without a word.
TEST_F(ImportTest, APhotoWhoseDataEndsEarlyIsImportedWithAWarningNamingIt) {
  // Larger than the other test photos, so that picture data makes up most of the file and the cut
  // falls behind the header.
  write_jpeg(inbox() / "source.jpg", 320, 240);
  const std::string whole = (inbox() / "whole.jpg").to_string(), half = (inbox() / "half.jpg").to_string();
  std::filesystem::copy_file((inbox() / "source.jpg").to_string(), whole);
  std::filesystem::copy_file((inbox() / "source.jpg").to_string(), half);
  // Multiplies before dividing, as the arithmetic is in whole numbers: 6 / 10 alone would be 0,
  // while 10000 bytes give 6000.
  std::filesystem::resize_file(half, std::filesystem::file_size(half) * 6 / 10);
  struct Case {
    std::string file;
    bool warned;
  };
  for (const Case& c : {Case{whole, false}, Case{half, true}}) {
    messages.clear();
    const size_t before = root_names().size();
    std::vector<std::shared_ptr<DataBundle>> made;
    bool archive_met = false;
    // The call returns its error, and null means imported. Damage is not an error here: the cut
    // photo also returns null and its warning arrives in messages.
    EXPECT_FALSE(import_file_into_folder(nullptr, c.file, root_folder(), made, archive_met)) << c.file;
    EXPECT_EQ(root_names().size(), before + 1) << c.file;
    ASSERT_EQ(messages.size(), c.warned ? 1u : 0u) << c.file;
    if (c.warned) {
      EXPECT_EQ(messages[0].first, MessageKind::Warning);
      EXPECT_NE(messages[0].second.find(c.file), std::string::npos) << messages[0].second;
    }
  }
}

// Covers a photo with a capture time, one with EXIF but no time, and one without EXIF. The last
// two must behave alike.
TEST_F(ImportTest, CaptureTimesComeFromExifWhenItHoldsOne) {
  write_jpeg(inbox() / "dated.jpg", 16, 16, "2019:07:04 13:05:09");
  write_jpeg(inbox() / "undated.jpg", 16, 16, "", true);
  write_jpeg(inbox() / "plain.jpg", 16, 16);
  struct Row {
    const char* file;
    bool has_capture;
  };
  for (const Row& r : {Row{"dated.jpg", true}, Row{"undated.jpg", false}, Row{"plain.jpg", false}}) {
    SCOPED_TRACE(r.file);
    auto bundle = import_image_file_into_folder((inbox() / r.file).to_string(), root_folder());
    ASSERT_TRUE(bundle.ok()) << bundle.get_error()->get_message();
    std::shared_ptr<VNMFile> vnm = bundle.value()->get_vnm_file();
    ASSERT_TRUE(vnm);
    // Without one the bundle creation takes the time of the import.
    DateTime today;
    today.set_to_now();
    // The clock cannot read July 2019 any more, so this pair tells a time taken from EXIF apart
    // from the time of the import.
    const bool from_exif = vnm->capture_time.year == 2019 && vnm->capture_time.month == 7;
    EXPECT_EQ(from_exif, r.has_capture);
    if (!r.has_capture) {
      // Only the year is compared, because time passes between the import and the reading of the
      // clock above.
      EXPECT_EQ(vnm->capture_time.year, today.year);
    } else {
      EXPECT_EQ(vnm->capture_time.year, 2019);
      EXPECT_EQ(vnm->capture_time.month, 7);
      EXPECT_EQ(vnm->capture_time.day, 4);
      EXPECT_EQ(vnm->capture_time.hour, 13);
      EXPECT_EQ(vnm->capture_time.second, 9);
    }
  }
}

// Each row imports a list of files and checks whether the edit question comes up, with what text,
// which editors open and in what order, and how many entries the root gains. The rows share one
// library and one window, so the loop first closes the editors and clears the records of the row
// before.
TEST_F(ImportTest, TheEditQuestionFollowsCountPreferenceAndArchives) {
  install_folder_archive_import();
  // Stands in for the page dialog: it notes the call and returns the bundles it made. An empty
  // list without an error means that the user cancelled, and the run goes on with the next file.
  ImportOperations::install_pdf_import(
      [this](QWidget*, const std::string& path, const std::shared_ptr<ProjectFolder>& folder)
          -> VNResult<std::vector<std::shared_ptr<DataBundle>>> {
        calls.push_back("pdf " + Path(path).get_last_part());
        if (Path(path).get_last_part() == "cancel.pdf") return std::vector<std::shared_ptr<DataBundle>>{};
        std::vector<std::shared_ptr<DataBundle>> pages;
        for (const char* title : {"page 1", "page 2"}) {
          CreateDataBundleLogic logic;
          logic.mode = CreateDataBundleLogic::in_folder;
          // The pages are created directly in the target folder, so pages.pdf adds two entries to
          // the root.
          logic.target_folder = folder;
          pages.push_back(logic.create_canvas(title).value());
        }
        return pages;
      });
  write_text(inbox() / "pages.pdf", "%PDF");
  write_text(inbox() / "cancel.pdf", "%PDF");
  struct Row {
    const char* label;
    std::vector<std::string> files;
    bool preference;
    const char* answer;                // the question's button; null: no question
    std::vector<std::string> opened;  // window titles, in order
    std::vector<std::string> calls;
    std::string question = "";        // its text; empty: "Open all" of the opened images, or of three
  };
  // count photos called stem1 to stem<count>, and the titles of the first n.
  auto photos = [this](const std::string& stem, size_t count) {
    // Writes the files while the table is being built. photos("t", 2) would make t1.jpg and t2.jpg
    // and return their paths in that order, which titles("t", 2) matches with "t1" and "t2".
    std::vector<std::string> paths;
    for (size_t i = 1; i <= count; ++i) paths.push_back(photo(stem + std::to_string(i) + ".jpg"));
    return paths;
  };
  auto titles = [](const std::string& stem, size_t n) {
    std::vector<std::string> out;
    for (size_t i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
    return out;
  };
  // The question for more images than the limit names the folder in which the rest stay, so the
  // expected text needs the root's title.
  const std::string library_title = root_folder()->get_title();
  const std::string pdf = (inbox() / "pages.pdf").to_string();
  const std::string cancelled = (inbox() / "cancel.pdf").to_string();
  const std::string vnf = folder_archive("tree.vnf", "Tree");
  // The file lists follow kMaxEditorsOpenedAtOnce, but the expected questions spell out 20, 21 and
  // 1. A change of the limit needs new texts here.
  const Row rows[] = {
      {"nothing chosen", {}, true, nullptr, {}, {}},
      {"one photo opens at once", {photo("one.jpg")}, true, nullptr, {"one"}, {}},
      {"three photos ask, Yes", {photo("p1.jpg"), photo("p2.jpg"), photo("p3.jpg")}, true, "&Yes", {"p1", "p2", "p3"}, {}},
      {"three photos ask, No", {photo("n1.jpg"), photo("n2.jpg"), photo("n3.jpg")}, true, "&No", {}, {}},
      {"preference off", {photo("o1.jpg"), photo("o2.jpg")}, false, nullptr, {}, {}},
      {"an archive never asks", {photo("v1.jpg"), vnf, photo("v2.jpg")}, true, nullptr, {}, {}},
      {"PDF pages in their order",
       {photo("d1.jpg"), pdf, cancelled, photo("d2.jpg")},
       true,
       "&Yes",
       {"d1", "page 1", "page 2", "d2"},
       {"pdf pages.pdf", "pdf cancel.pdf"}},
      {"a cancelled PDF alone adds nothing", {cancelled}, true, nullptr, {}, {"pdf cancel.pdf"}},
      // The bound: as many as the limit all open, one more opens the limit's first.
      {"twenty photos all open", photos("t", kMaxEditorsOpenedAtOnce), true, "&Yes",
       titles("t", kMaxEditorsOpenedAtOnce), {}, "Open all 20 imported images in the editor?"},
      {"twenty-one photos open the first twenty", photos("u", kMaxEditorsOpenedAtOnce + 1), true, "&Yes",
       titles("u", kMaxEditorsOpenedAtOnce), {},
       "Open the first 20 of the 21 imported images in the editor? The other 1 stay in the folder \"" + library_title +
           "\" of the library."},
      {"twenty-one photos, No", photos("v", kMaxEditorsOpenedAtOnce + 1), true, "&No", {}, {},
       "Open the first 20 of the 21 imported images in the editor? The other 1 stay in the folder \"" + library_title +
           "\" of the library."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // Goes through a copy, because closing an editor changes the window's own list. The widget
    // around the editor is what gets closed.
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) {
      w->ask_before_closing = false;
      w->parentWidget()->close();
    }
    // Lets events queued by the closing run before the next import, so that editors of the last
    // row are not counted in this one.
    QApplication::processEvents();
    calls.clear();
    errors.clear();
    prefs->set_edit_images_after_opening(r.preference);
    const size_t before = root_names().size();
    ModalAnswerer answerer;
    SeenBox seen;
    // Queued only when a question is expected. In the other rows answered() must stay 0, which
    // shows that no box was answered.
    if (r.answer) answerer.then(click(r.answer, &seen));
    import_files_into_folder(nullptr, r.files, root_folder());
    EXPECT_EQ(answerer.answered(), r.answer ? 1 : 0);
    EXPECT_EQ(answerer.pending(), 0);
    if (r.answer) {
      EXPECT_EQ(seen.title, "Edit images");
      // The question counts images and not files: the PDF row chooses four files and asks about
      // d1, two pages and d2, "Open all 4". The row answered No opens nothing, so its count cannot
      // come from opened and is the 3 photos it imports.
      EXPECT_EQ(seen.text.toStdString(),
                !r.question.empty() ? r.question
                                    : "Open all " + std::to_string(r.opened.empty() ? 3 : r.opened.size()) +
                                          " imported images in the editor?");
    }
    EXPECT_TRUE(errors.empty());
    // An archive ends with a word naming its new folder, which the library dock shows selected.
    const bool archive = std::find(r.files.begin(), r.files.end(), vnf) != r.files.end();
    // Collects only the information messages; other kinds in messages are not looked at here.
    std::vector<std::string> words;
    for (const auto& m : messages)
      if (m.first == MessageKind::Information) words.push_back(m.second);
    // Cleared at once, so that the next row sees only its own messages.
    messages.clear();
    if (archive) {
      ASSERT_EQ(words.size(), 1u);
      EXPECT_NE(words[0].find("imported as the folder \"Tree"), std::string::npos) << words[0];
      const std::vector<std::shared_ptr<DataEntity>> selected = main->library_browser()->get_selected_entities();
      ASSERT_EQ(selected.size(), 1u);
      EXPECT_NE(words[0].find(selected[0]->get_path().to_string()), std::string::npos) << words[0];
      // rfind with position 0 is a test for the beginning, so a title with something added after
      // "Tree" passes too.
      EXPECT_EQ(selected[0]->get_title().rfind("Tree", 0), 0u) << selected[0]->get_title();
    } else {
      EXPECT_TRUE(words.empty());
    }
    EXPECT_EQ(opened_titles(), r.opened);
    EXPECT_EQ(calls, r.calls);
    // Starts with one entry for each file and corrects for the PDFs. In the PDF row 4 files, plus
    // 1 for the second page, minus 1 for the cancelled one, give 4. The archive counts once, as
    // its folder.
    size_t expected_new = r.files.size();
    for (const std::string& f : r.files) {
      if (f == pdf) expected_new += 1;
      if (f == cancelled) expected_new -= 1;
    }
    EXPECT_EQ(root_names().size(), before + expected_new);
  }
}

// Tries a target that was deleted, one that is locked and one that is null. Each file must report
// its own error, and nothing may be created or left behind.
TEST_F(ImportTest, TargetFoldersThatVanishOrAreHeldReportAndLeaveNothing) {
  prefs->set_edit_images_after_opening(false);
  // Deleted meanwhile.
  auto made = ProjectFolder::create(library_root() / "gone", "Gone");
  ASSERT_TRUE(made.ok());
  // The folder object in made stays valid while its directory is gone, as when another program
  // deletes it in the meantime.
  std::filesystem::remove_all((library_root() / "gone").to_string());
  import_files_into_folder(nullptr, {photo("a.jpg"), photo("b.jpg")}, made.value());
  EXPECT_EQ(errors.size(), 2u);
  // The import must not bring the deleted directory back by creating its path.
  EXPECT_FALSE(std::filesystem::exists((library_root() / "gone").to_string()));
  // Held by another operation.
  errors.clear();
  auto busy = ProjectFolder::create(library_root() / "busy", "Busy");
  ASSERT_TRUE(busy.ok());
  // Taken after the folder was created, so its own files are in the list and only something left
  // by the failed import would make a difference.
  const std::vector<std::string> busy_before = fs_names(library_root() / "busy");
  {
    // The lock is taken in this same process and still stands in the import's way. It is held for
    // this block only.
    std::shared_ptr<VNLock> held =
        DataLocker::get_instance().lock(library_root() / "busy", LockMode::Exclusive, true, "test:moving");
    ASSERT_TRUE(held->is_held());
    import_files_into_folder(nullptr, {photo("d.jpg")}, busy.value());
  }
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(fs_names(library_root() / "busy"), busy_before);
  // No folder at all.
  errors.clear();
  import_files_into_folder(nullptr, {photo("c.jpg")}, nullptr);
  EXPECT_EQ(errors.size(), 1u);
}

// A folder an unprivileged user may not write into: every file fails with
// the permission error, nothing is left. Run again without root's privileges.
TEST_F(ImportTest, AReadOnlyFolderTakesNothing) {
  // The first run only starts the second and expects its exit status to be 0; the checks below
  // happen in that child. Root may write regardless of the permission bits, so the chmod would not
  // stop it.
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  // Stops a child that still has root's rights, for which the import would succeed and the errors
  // below would be missing.
  ASSERT_NE(geteuid(), 0u);
  prefs->set_edit_images_after_opening(false);
  auto folder = ProjectFolder::create(library_root() / "locked", "Locked");
  ASSERT_TRUE(folder.ok());
  const std::string a = photo("a.jpg"), b = photo("b.jpg");
  // Takes away writing but keeps reading and searching, so the folder can still be opened and
  // listed.
  ASSERT_EQ(chmod((library_root() / "locked").to_string().c_str(), 0555), 0);
  const std::vector<std::string> before = fs_names(library_root() / "locked");
  import_files_into_folder(nullptr, {a, b}, folder.value());
  ASSERT_EQ(errors.size(), 2u);
  for (const VNErrorPtr& e : errors) EXPECT_EQ(fs_chain_errno(e), EACCES) << e->get_full_message();
  EXPECT_EQ(fs_names(library_root() / "locked"), before);
  // Gives the write permission back, without which this user could not delete what is in the
  // folder.
  chmod((library_root() / "locked").to_string().c_str(), 0755);
}

// Compares two ways of copying: the browser's copy adds "-copy" to the title, while importing an
// editor's image keeps it, apart from the number needed for a free directory name.
TEST_F(ImportTest, CopiesOfTheBrowserKeepOrTagTheTitle) {
  std::shared_ptr<DataBundle> original = library_bundle("Original");
  // The bundle was written straight to disk, so the dock has to read the library again.
  main->library_browser()->reload();
  main->copy_data_bundle(original);
  ASSERT_TRUE(errors.empty());
  std::vector<std::string> titles;
  for (const auto& b : root_bundles()) titles.push_back(b->get_title());
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Original", "Original-copy"}));

  // The image of an editor: a library image asks first.
  std::shared_ptr<ImageEditingContext> context = make_context("Edited");
  struct Row {
    const char* answer;
    size_t copies;
  };
  // Both rows use the same context: No must leave the number of bundles as it was, and Yes must
  // add exactly one.
  for (Row r : {Row{"&No", 0}, Row{"&Yes", 1}}) {
    SCOPED_TRACE(r.answer);
    const size_t before = root_bundles().size();
    ModalAnswerer answerer;
    SeenBox seen;
    answerer.then(click(r.answer, &seen));
    main->import_image_to_library(context);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(seen.text, "Image is already in the library. Do you want to make a copy?");
    EXPECT_EQ(root_bundles().size(), before + r.copies);
  }
  titles.clear();
  for (const auto& b : root_bundles()) titles.push_back(b->get_title());
  // Without the tag the copy's title differs from the original's only as its
  // directory name must.
  std::sort(titles.begin(), titles.end());
  // "Edited" is the context's own bundle and "Edited-2" the copy made by Yes. A copy made in spite
  // of No would show up as a fifth title.
  EXPECT_EQ(titles, (std::vector<std::string>{"Edited", "Edited-2", "Original", "Original-copy"}));
  EXPECT_TRUE(errors.empty());

  // An image file opened without import is copied without a question.
  std::shared_ptr<ImageEditingContext> file = make_context("loose", false);
  const size_t before = root_bundles().size();
  main->import_image_to_library(file);
  EXPECT_EQ(root_bundles().size(), before + 1);
}

// A document written for a newer format is loaded only in part, so a copy of it could lose what
// was not understood. Cancelling the warning must leave both the library and the document on disk
// as they were.
TEST_F(ImportTest, APartlyReadImageIsCopiedOnlyAfterTheOverwriteIsConfirmed) {
  std::shared_ptr<DataBundle> newer = library_bundle("newer");
  ASSERT_TRUE(newer);
  // One above the current version is enough to make this program treat the document as newer than
  // it can fully read.
  newer->get_vnm_file()->version_info().set_required_version(current_file_format_version() + 1);
  ASSERT_FALSE(newer->write_vnm_file());
  // Read after the write above, so the text compared at the end already holds the raised version.
  const std::string on_disk = fs_read_text(newer->get_path() / "annotation.vnm");
  auto context = std::make_shared<ImageEditingContext>();
  ASSERT_FALSE(context->open_data_bundle(newer));
  // The second question depends on this state, so the test stops here if the document was loaded
  // in full.
  ASSERT_EQ(context->get_editing_context()->get_annotation_state(), EditCore::kLoadedNewerFormat);
  const size_t before = root_bundles().size();
  ModalAnswerer answerer;
  answerer.then(click("&Yes"));  // the already-in-library question
  SeenBox seen;
  // Queued second, because the warning comes only after Yes to the copy. Cancelling it has to stop
  // a copy already agreed to.
  answerer.then(click("Cancel", &seen));
  main->import_image_to_library(context);
  EXPECT_EQ(answerer.answered(), 2);
  EXPECT_EQ(seen.title, "Overwrite with incompletely loaded image");
  EXPECT_EQ(root_bundles().size(), before);
  EXPECT_EQ(fs_read_text(newer->get_path() / "annotation.vnm"), on_disk);
  EXPECT_TRUE(errors.empty());
}

// A new canvas is added with a title of its own and, unlike a single imported photo, without
// opening an editor.
TEST_F(ImportTest, ACanvasGetsItsTitleAndNoEditor) {
  create_canvas_image_in_folder(root_folder());
  ASSERT_TRUE(errors.empty());
  const auto bundles = root_bundles();
  ASSERT_EQ(bundles.size(), 1u);
  EXPECT_FALSE(bundles[0]->get_title().empty());
  // The document describes its background as a canvas.
  EXPECT_EQ(bundles[0]->get_vnm_file()->document()["background"]["class"], "canvas");
  EXPECT_TRUE(main->editor_windows().empty());
  // Without a folder there is nowhere to put the canvas, and this is reported as one error. None
  // was there before, as the ASSERT above made sure.
  create_canvas_image_in_folder(nullptr);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
