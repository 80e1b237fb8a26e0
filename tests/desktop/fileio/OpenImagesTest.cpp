// Images opened without import: files by type through the open dialog,
// the clipboard's picture, and live camera images with and without a stored
// calibration; bad input is shown once and leaves no window and no folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>

#include <QAction>

#include "FileioFixture.h"
#include "base/files/FileErrors.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/editor/VNError_NoCameraConfigured.h"
#include "desktop/fileio/Actions.h"
#include "desktop/fileio/FileOperationsInstall.h"
#include "desktop/fileio/ImageSaveExports.h"
#include "desktop/fileio/OpenImages.h"
#include "desktop/fileio/VNError_File_UnsupportedFileFormat.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/support/SyntheticCamera.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/VNIDocument.h"
#include "media/camera/NativeQtCameraBackend.h"
#include "support/FsScratch.h"

namespace open_images_test {

// Fixture shared by the tests: it adds the window, file and calibration helpers to FileioFixture.
// The tests open something, then compare three things: the kinds of the open windows, the errors
// that were shown, and what lies in the temporary directory.
class OpenTest : public testing::Test, public FileioFixture {
 protected:
  void TearDown() override {
    // Windows left open by a test must not ask about unsaved work when they are closed later,
    // because nobody would answer the question.
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
    // The test body's SyntheticCamera is already destroyed here, while the preferences still hold
    // a camera made by it, so the selection and its calibrations are dropped.
    prefs->camera_prefs().selected_camera = nullptr;
    prefs->camera_prefs().calibrations.clear();
    // Also needed when a test installs the file operations and then stops at a failed ASSERT,
    // since TearDown still runs after that.
    ImageSaveExports::set_instance(nullptr);
  }
  // Kinds come in the order of the window list, so comparing the result with an expected vector
  // checks number, type and order of the windows at once.
  std::vector<int> opened_kinds() const {
    std::vector<int> kinds;
    for (EditorWindow* w : main->editor_windows()) kinds.push_back(w->get_context()->get_source_kind());
    return kinds;
  }
  // Whether a file of that name lies anywhere below the temporary directory.
  bool temporary_holds(const std::string& name) {
    // Compares only the last part of each path and does not filter by type, so a folder of that
    // name counts too. The iterator throws if the temporary directory does not exist.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(sandbox.directories().get_temporary_directory()))
      if (entry.path().filename() == name) return true;
    return false;
  }
  // Saves a library bundle as a document into the inbox and returns its full path. A failed save
  // is recorded as a test failure, but the path is still returned.
  std::string document(const std::string& name) {
    const std::string path = (inbox() / name).to_string();
    EXPECT_FALSE(VNIDocument::save_bundle(library_bundle("source-" + name), path));
    return path;
  }
  // The JSON of a real element, as an annotation file holds it.
  nlohmann::json reference_element() {
    // Goes through the disk on purpose: the annotation is saved, the bundle is opened again from
    // the library folder and its first element is taken. The JSON is copied out before the context
    // closes. If the bundle cannot be opened, the result is null and the is_object check fails.
    std::shared_ptr<ImageEditingContext> holder = make_context("reference");
    EXPECT_FALSE(holder->get_editing_context()->save_annotation().get_error());
    auto bundle = DataBundle::open((library_root() / "reference").to_string());
    EXPECT_TRUE(bundle.ok());
    nlohmann::json element = bundle.ok() ? bundle.value()->get_vnm_file()->document()["elements"][0] : nlohmann::json();
    EXPECT_TRUE(element.is_object());
    holder->close();
    return element;
  }
  // Counts the elements loaded in the editor, as opposed to those written in the annotation file.
  static size_t element_count(const std::shared_ptr<ImageEditingContext>& context) {
    return context->get_editing_context()->get_editcore()->get_elements().size();
  }
  // Null when the context's bundle is not a DataBundle, so callers assert the result before using
  // it.
  static std::shared_ptr<DataBundle> bundle_of(const std::shared_ptr<ImageEditingContext>& context) {
    return std::dynamic_pointer_cast<DataBundle>(context->get_editing_context()->get_data_bundle());
  }
};

// The name must match exactly what the error carries, which here is the full path. A null error or
// one of another type gives false.
bool is_unsupported(const VNErrorPtr& e, const std::string& name) {
  auto* u = dynamic_cast<const VNError_File_UnsupportedFileFormat*>(e.get());
  return u && u->get_file_name() == name;
}

// One run over files of every kind: each opens by its suffix in its own
// window, or is reported once, and the next file follows.
TEST_F(OpenTest, EachFileOpensByItsTypeOrIsReportedOnce) {
  const std::string hostile = (inbox() / "hostile.vni").to_string();
  // The script builds an archive with one ordinary entry and two whose names climb out of the
  // target folder. In "b/../../y" the first ".." cancels "b" and the second leaves the folder, so
  // it would land beside it just as "../x" does.
  write_text(inbox() / "make.py",
             "import zipfile,sys\n"
             "z=zipfile.ZipFile(sys.argv[1],'w')\n"
             "z.writestr('b/annotation.vnm','{}')\n"
             "z.writestr('../x','escape')\n"
             "z.writestr('b/../../y','escape')\n"
             "z.close()\n");
  // Fatal, because without the archive hostile.vni would merely be a missing file and the later
  // checks for "x" and "y" would pass without testing anything. It needs python3 on the search
  // path.
  ASSERT_EQ(std::system(("python3 " + (inbox() / "make.py").to_string() + " " + hostile).c_str()), 0);
  struct Row {
    std::string name;
    std::function<void(const Path&)> make;
    int kind;               // 0: refused
    bool unsupported;       // refused as an unsupported format
  };
  // A null make means the test writes nothing for that row: hostile.vni exists already, and
  // vanished.jpg is never created. The file without a suffix holds a real JPEG and is still
  // refused, so the name decides the type, not the content.
  const std::vector<Row> rows = {
      {"photo.jpg", [](const Path& p) { write_jpeg(p, 32, 24); }, ImageEditingContext::Source_ImageFile, false},
      {"UPPER.JPG", [](const Path& p) { write_jpeg(p, 32, 24); }, ImageEditingContext::Source_ImageFile, false},
      {"picture.png", [](const Path& p) { write_png(p, 20, 10); }, ImageEditingContext::Source_ImageFile, false},
      {"doc.vni", [this](const Path& p) { std::filesystem::copy_file(document("d.vni"), p.to_string()); },
       ImageEditingContext::Source_VniDocument, false},
      {"Report.PDF", [](const Path& p) { write_text(p, "%PDF-1.4\n%%EOF\n"); }, 0, true},
      {"no-suffix", [](const Path& p) { write_jpeg(p, 32, 24); }, 0, true},
      {"nozip.vni", [](const Path& p) { write_text(p, "this is no ZIP"); }, 0, false},
      {"hostile.vni", nullptr, 0, false},
      {"vanished.jpg", nullptr, 0, false},
  };
  std::vector<std::string> paths;
  std::vector<int> kinds;
  // Paths and expected kinds are collected in table order. Refused rows add a path but no kind, so
  // nine paths give four kinds.
  for (const Row& r : rows) {
    const Path path = inbox() / r.name;
    if (r.make) r.make(path);
    paths.push_back(path.to_string());
    if (r.kind) kinds.push_back(r.kind);
  }
  // All files go in one call, with refused ones after opened ones and next to each other, so one
  // refusal must not stop the rest.
  open_image_paths(paths);
  EXPECT_EQ(opened_kinds(), kinds);
  std::vector<std::string> refused;
  for (const Row& r : rows)
    if (!r.kind) refused.push_back((inbox() / r.name).to_string());
  // Five rows are refused, so exactly five errors must have arrived. This is fatal because the
  // loop below indexes errors by the position of the refused file.
  ASSERT_EQ(errors.size(), refused.size());
  for (size_t i = 0; i < refused.size(); ++i) {
    const bool unsupported = is_unsupported(errors[i], refused[i]);
    // An equality, so it checks both directions: the PDF and the file without a suffix must be
    // reported as unsupported, while the broken, hostile and vanished files must fail with some
    // other error.
    EXPECT_EQ(unsupported, refused[i].find("PDF") != std::string::npos || refused[i].find("no-suffix") != std::string::npos)
        << refused[i] << ": " << errors[i]->get_full_message();
  }
  // Nothing of the hostile document left its folder, and the refused files left no folder.
  EXPECT_FALSE(std::filesystem::exists((inbox().get_parent() / "x").to_string()));
  EXPECT_FALSE(std::filesystem::exists((inbox().get_parent() / "y").to_string()));
  // The checks above look beside the inbox; this one searches the whole temporary directory, where
  // the opened images have their folders.
  EXPECT_FALSE(temporary_holds("x"));
  // Four opened images account for four entries, so none is left over from the five refused files.
  EXPECT_EQ(temporary_entries().size(), kinds.size());
  // Closing the contexts is enough to remove their folders; the windows themselves are still
  // there.
  for (EditorWindow* w : main->editor_windows()) w->get_context()->close();
  EXPECT_TRUE(temporary_entries().empty());
}

TEST_F(OpenTest, TheOpenDialogTakesSeveralFilesAndCancelOpensNothing) {
  const Path photo = inbox() / "photo.jpg";
  write_jpeg(photo, 32, 24);
  const std::string doc = document("doc.vni");
  {
    // The block ends this answerer's life before the second one is created for the menu entry.
    ModalAnswerer answerer;
    SeenFileDialog seen;
    answerer.then_cancel_file_dialog(&seen);
    open_images_without_import(main.get());
    // Exactly one dialog was shown, and it was the one that got cancelled.
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(seen.title.toStdString(), translate("import:open-image:without-import:file-dialog:title"));
    EXPECT_EQ(seen.file_mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(seen.filters,
              QStringList({"Any files (*)", "Image files (*.jpg *.jpeg *.png)", "Vindral images (*.vni)"}));
    EXPECT_EQ(seen.selected_filter, "Any files (*)");
    EXPECT_TRUE(main->editor_windows().empty());
  }
  // The File menu's entry, as the product installs it.
  Actions_FileIO& io = main->file_actions().file_io;
  install_file_operations(io);
  ASSERT_TRUE(io.action_open_image->isEnabled());
  ModalAnswerer answerer;
  // The answer holds an image and a document together, and the windows must appear in the same
  // order as the files.
  answerer.then_files({QString::fromStdString(photo.to_string()), QString::fromStdString(doc)});
  io.action_open_image->trigger();
  EXPECT_EQ(answerer.answered(), 1);
  ImageSaveExports::set_instance(nullptr);
  EXPECT_EQ(opened_kinds(), (std::vector<int>{ImageEditingContext::Source_ImageFile, ImageEditingContext::Source_VniDocument}));
  EXPECT_TRUE(errors.empty());
}

// The clipboard's picture opens as a PNG titled "Clipboard"; its file goes
// once the context holds its copy. Text alone opens nothing.
TEST_F(OpenTest, TheClipboardPictureOpensAsAPng) {
  // A width of 0 marks the round without a picture and also switches the expectations below to
  // "nothing opens".
  struct Row {
    const char* label;
    int width;   // 0: text only
    int height;
  };
  const Row rows[] = {{"text only", 0, 0}, {"small picture", 40, 30}, {"large picture", 6000, 4000}};
  QClipboard* clipboard = QApplication::clipboard();
  ASSERT_TRUE(clipboard);
  // Number of windows expected so far. No round closes its window, so the count goes 0, 1, 2 over
  // the three rows.
  size_t windows = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    if (r.width) {
      QImage image(r.width, r.height, QImage::Format_RGB32);
      image.fill(Qt::red);
      clipboard->setImage(image);
    } else {
      clipboard->setText("only text");
    }
    // Lets pending clipboard notifications be handled before the state of the menu entry is read.
    QApplication::processEvents();
    // The File menu's entry follows the clipboard and opens its picture.
    Actions_FileIO& io = main->file_actions().file_io;
    // Runs in every round after the clipboard was filled, so the entry's enabled state is checked
    // against the present content.
    install_file_operations(io);
    EXPECT_EQ(io.action_open_from_clipboard->isEnabled(), r.width > 0);
    // Called directly rather than through the action, because triggering a disabled action does
    // nothing and the text-only round would then not reach this function.
    open_clipboard_image();
    EXPECT_TRUE(errors.empty());
    if (!r.width) {
      EXPECT_EQ(main->editor_windows().size(), windows);
      continue;
    }
    // The increment comes before the comparison: the small picture must lead to one window, the
    // large one to two. The newest window is the last in the list.
    ASSERT_EQ(main->editor_windows().size(), ++windows);
    std::shared_ptr<ImageEditingContext> context = main->editor_windows().back()->get_context();
    EXPECT_EQ(context->get_source_kind(), ImageEditingContext::Source_PastedImage);
    std::shared_ptr<DataBundle> bundle = bundle_of(context);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->get_title(), "Clipboard");
    // Its type came from the name "Clipboard.png".
    EXPECT_TRUE(std::filesystem::exists((bundle->get_path() / "image.png").to_string()));
    EXPECT_FALSE(temporary_holds("Clipboard.png"));
    // The temporary directory holds one entry per window still open, so the clipboard's
    // intermediate file left nothing behind.
    EXPECT_EQ(temporary_entries().size(), windows);
  }
}

// Live camera images: the preferences' camera as the background, starting
// with its stored calibration; a camera that cannot be used opens nothing
// and leaves no folder.
TEST_F(OpenTest, ALiveImageStartsWithTheCamerasCalibration) {
  // Must outlive all rounds, since the cameras in the table are used while it exists.
  SyntheticCamera synthetic;
  const nlohmann::json reference = reference_element();
  struct Row {
    const char* label;
    std::function<std::shared_ptr<CameraSpec>()> camera;  // null: none selected
    bool system_type;               // served as the system cameras' back end, which keeps calibrations
    std::optional<nlohmann::json> calibration;
    bool opens;
    bool no_camera;  // refused as VNError_NoCameraConfigured
  };
  const std::vector<Row> rows = {
      {"no camera", nullptr, false, std::nullopt, false, true},
      {"no id", [] { return SyntheticCamera::spec(64, 48, ""); }, false, std::nullopt, false, true},
      {"zero size", [] { return SyntheticCamera::spec(0, 0); }, false, std::nullopt, false, true},
      {"one zero side", [] { return SyntheticCamera::spec(64, 0); }, false, std::nullopt, false, true},
      {"unregistered back end",
       [] {
         // The spec has an id and a size, so it passes as a configured camera and has to fail
         // later, with an error other than the missing camera.
         auto spec = SyntheticCamera::spec(64, 48);
         spec->camera.backend = CameraBackendType::daheng;
         return spec;
       },
       false, std::nullopt, false, false},
      {"without calibration", [] { return SyntheticCamera::spec(64, 48); }, false, std::nullopt, true, false},
      {"system camera without calibration", [] { return SyntheticCamera::spec(64, 48); }, true, std::nullopt, true,
       false},
      {"system camera with calibration", [] { return SyntheticCamera::spec(64, 48); }, true, reference, true, false},
      {"calibration that is no element", [] { return SyntheticCamera::spec(64, 48); }, true,
       nlohmann::json("no element"), false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    errors.clear();
    std::unique_ptr<SyntheticCameraBackend> system;
    // Exists for one round only. It is declared before the context, so it is destroyed after it.
    if (r.system_type) system = std::make_unique<SyntheticCameraBackend>(get_native_qt_camera_backend());
    std::shared_ptr<CameraSpec> camera = r.camera ? r.camera() : nullptr;
    // The camera must name the same back end type that was registered above, or it would not be
    // served by it.
    if (camera && r.system_type) camera->camera.backend = get_native_qt_camera_backend();
    prefs->camera_prefs().selected_camera = camera;
    prefs->camera_prefs().calibrations.clear();
    // False for the calibration that is no element: it is stored, yet the opening fails and no
    // element is expected.
    const bool calibrated = r.calibration && r.opens;
    if (r.calibration) {
      // Storing succeeds even for a plain JSON string, so the bad calibration is refused only when
      // the live image is opened.
      ASSERT_TRUE(prefs->camera_prefs().set_calibration_element(camera, *r.calibration));
    }
    auto context = std::make_shared<ImageEditingContext>();
    VNErrorPtr error = context->open_live_video();
    // The error is returned to the caller here, and a null error means success.
    EXPECT_EQ(!error, r.opens) << (error ? error->get_full_message() : "");
    if (r.no_camera) {
      EXPECT_TRUE(std::dynamic_pointer_cast<const VNError_NoCameraConfigured>(error));
      if (error) {
        EXPECT_EQ(error->get_message(), "No camera is configured in the preferences.");
      }
    }
    if (r.opens) {
      EXPECT_EQ(context->get_source_kind(), ImageEditingContext::Source_LiveCamera);
      std::shared_ptr<DataBundle> bundle = bundle_of(context);
      ASSERT_TRUE(bundle);
      EXPECT_EQ(bundle->get_path().get_last_part(), "vindral-live-video");
      EXPECT_TRUE(bundle->get_path().is_below_or_equal(Path(context->get_temporary_folder())));
      // The annotation file itself holds the calibration, as read back from disk.
      auto reread = DataBundle::open(bundle->get_path().to_string());
      ASSERT_TRUE(reread.ok());
      const nlohmann::json& elements = reread.value()->get_vnm_file()->document()["elements"];
      EXPECT_EQ(elements.size(), calibrated ? 1u : 0u) << elements.dump();
      // The size is checked again because EXPECT does not stop the test and an empty array has no
      // first element. The two defaults differ, so a class missing on both sides does not count as
      // a match.
      if (calibrated && elements.size() == 1) {
        EXPECT_EQ(elements[0].value("class", ""), reference.value("class", "?"));
      }
      // The editor must show the same number of elements as the file, so the calibration is both
      // written and loaded.
      EXPECT_EQ(element_count(context), calibrated ? 1u : 0u);
      context->close();
    } else {
      EXPECT_EQ(context->get_source_kind(), ImageEditingContext::Source_None);
    }
    // Holds for both outcomes: a refused opening leaves no folder, and close removes that of a
    // successful one.
    EXPECT_TRUE(temporary_entries().empty());
  }
}

// A calibration that cannot be written fails the opening: nothing is
// announced and the folder goes.
TEST_F(OpenTest, AFailedCalibrationWriteOpensNothing) {
  SyntheticCamera synthetic;
  SyntheticCameraBackend system(get_native_qt_camera_backend());
  auto camera = SyntheticCamera::spec(64, 48);
  camera->camera.backend = get_native_qt_camera_backend();
  prefs->camera_prefs().selected_camera = camera;
  ASSERT_TRUE(prefs->camera_prefs().set_calibration_element(camera, reference_element()));
  std::vector<std::string> announced;
  ImageLibrary* library = ImageLibrary::get_instance();
  ASSERT_TRUE(library);
  // Records the origin of each change the library announces. The list is declared before the
  // subscription, so it is still alive whenever the callback can run.
  auto listener =
      library->get_change_listeners().subscribe([&](ChangeOperation op) { announced.push_back(op.origin); });
  auto context = std::make_shared<ImageEditingContext>();
  // Replaces the writing step with one that fails, so the opening gets as far as the annotation
  // file without any real disk fault.
  context->write_live_annotation = [](DataBundle&) -> VNErrorPtr {
    return std::make_shared<VNError_Files_CannotWriteFile>("annotation.vnm");
  };
  VNErrorPtr error = context->open_live_video();
  ASSERT_TRUE(error);
  // The error of the writing step reaches the caller with its type intact.
  EXPECT_TRUE(std::dynamic_pointer_cast<const VNError_Files_CannotWriteFile>(error));
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(context->get_source_kind(), ImageEditingContext::Source_None);
  EXPECT_TRUE(temporary_entries().empty());
  // Without the failure the same camera opens and its calibration is announced once.
  auto working = std::make_shared<ImageEditingContext>();
  ASSERT_FALSE(working->open_live_video());
  EXPECT_EQ(announced, std::vector<std::string>{"ImageEditingContext:create_live_video_bundle_in_directory()"});
  working->close();
}

// The main window's live camera start: a window of kind 5, or the error once and no window.
TEST_F(OpenTest, TheLiveCameraStartOpensAWindowOrShowsTheError) {
  SyntheticCamera synthetic;
  // No camera has been selected yet, so this first start must fail. Unlike open_live_video, it
  // shows the error instead of returning it.
  main->start_live_camera_image();
  EXPECT_TRUE(main->editor_windows().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->get_message(), "No camera is configured in the preferences.");
  prefs->camera_prefs().selected_camera = SyntheticCamera::spec(64, 48);
  // Removes the first error, so that the check below speaks only for the second start.
  errors.clear();
  main->start_live_camera_image();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(opened_kinds(), std::vector<int>{ImageEditingContext::Source_LiveCamera});
}

}  // namespace open_images_test
