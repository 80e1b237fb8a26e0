// Saving by context kind: in place, back into the document, through the
// destructive-overwrite question and the installed exports, and live camera
// pictures copied into the library as live video or a captured still; the
// newer-version question; bad input that leaves the editor modified.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <QAbstractButton>
#include <QImage>
#include <QPushButton>

#include "FileioFixture.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNLock.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/Dialog_AskWhetherToOverwriteImage.h"
#include "desktop/fileio/ImageSaveExports.h"
#include "desktop/fileio/SaveImage.h"
#include "desktop/fileio/VNError_Camera_NoPicture.h"
#include "desktop/fileio/VNError_NotALiveCamera.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/support/SyntheticCameraGenerator.h"
#include "editcore/support/TestElement.h"
#include "base/i18n/TranslationPool.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/CompanyAction.h"
#include "library/storage/DataBundle.h"
#include "library/storage/VNIDocument.h"
#include "support/FsScratch.h"

namespace {

// Records the export calls and answers with the paths it is given.
class FakeExports : public ImageSaveExports {
 public:
  VNResult<std::string> export_single_image(QWidget*, const std::shared_ptr<DataBundle>&) override {
    calls.push_back("image");
    if (error) return error;
    return image_path;
  }
  VNResult<std::string> export_single_vni(QWidget*, const std::shared_ptr<DataBundle>&) override {
    calls.push_back("vni");
    if (error) return error;
    return vni_path;
  }
  VNResult<bool> export_to_file(QWidget*, const std::shared_ptr<DataBundle>&, const std::string& path,
                                const std::string& mime_type) override {
    calls.push_back("file " + path + " " + mime_type);
    if (error) return error;
    return render_answer;
  }

  std::vector<std::string> calls;
  std::string image_path;
  std::string vni_path;
  bool render_answer = true;
  VNErrorPtr error;
};

class SaveTest : public testing::Test, public FileioFixture {
 protected:
  void TearDown() override {
    ImageSaveExports::set_instance(nullptr);
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
  }
  // A new colour for the first element at every call.
  void modify(const std::shared_ptr<ImageEditingContext>& context) {
    const std::shared_ptr<EditCore>& core = context->get_editing_context()->get_editcore();
    if (core->get_elements().empty()) {
      auto element = std::make_shared<TestElement>();
      element->points = {GPoint(0, 0), GPoint(4, 3)};
      core->add_element(element);
    }
    core->get_elements().front()->set_color(ElementColor::from_index(++colour_ % 8 + 1));
    ASSERT_TRUE(context->is_modified());
  }
  std::shared_ptr<FakeExports> install_exports() {
    auto fake = std::make_shared<FakeExports>();
    ImageSaveExports::set_instance(fake);
    return fake;
  }
  // A live camera image in a private folder (kind 5), or with library a
  // library bundle of its own (kind 1); its camera delivers frames when started.
  std::shared_ptr<ImageEditingContext> live_context(bool library = false, bool start = true) {
    auto camera = std::make_shared<BkgImage_Camera>();
    EXPECT_TRUE(camera->set_camera_spec(SyntheticCamera::spec(64, 48)));
    auto context = std::make_shared<ImageEditingContext>();
    std::string folder = (library_root() / "camera").to_string();
    if (!library) {
      EXPECT_FALSE(context->make_temporary_folder("Live", &folder));
    }
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = folder;
    auto bundle = logic.import_bkgImage("Live", std::nullopt, camera);
    EXPECT_TRUE(bundle.ok());
    if (!bundle.ok()) return nullptr;
    if (library) {
      EXPECT_FALSE(context->open_data_bundle(bundle.value()));
    } else {
      EXPECT_FALSE(context->lock_and_open_bundle(bundle.value()));
      context->set_source_kind(ImageEditingContext::Source_LiveCamera);
    }
    if (start) {
      EXPECT_FALSE(live_camera(context)->start_camera().get_error());
      EXPECT_TRUE(synthetic.newest() && synthetic.newest()->wait_for_delivered(2));
    }
    return context;
  }
  static std::shared_ptr<BkgImage_Camera> live_camera(const std::shared_ptr<ImageEditingContext>& context) {
    return std::dynamic_pointer_cast<BkgImage_Camera>(
        context->get_editing_context()->get_editcore()->get_background());
  }
  // The bundles of the root that are copies (titles carrying the copy tag).
  std::vector<std::shared_ptr<DataBundle>> copies() const {
    std::vector<std::shared_ptr<DataBundle>> out;
    for (const auto& b : root_bundles())
      if (b->get_title().find("copy") != std::string::npos) out.push_back(b);
    return out;
  }
  static std::string background_class(const std::shared_ptr<DataBundle>& bundle) {
    return bundle->get_vnm_file()->document()["background"].value("class", std::string());
  }

  SyntheticCamera synthetic;
  int colour_ = 0;
};

TEST_F(SaveTest, ALibraryImageIsSavedInPlace) {
  std::shared_ptr<ImageEditingContext> context = make_context("inplace");
  const Path file = library_root() / "inplace" / "annotation.vnm";
  const std::string before = fs_read_text(file);
  modify(context);
  EXPECT_TRUE(save_image(nullptr, context));
  EXPECT_FALSE(context->is_modified());
  EXPECT_NE(fs_read_text(file), before);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(copies().empty());
}

TEST_F(SaveTest, ADocumentIsWrittenBackIntoItsFile) {
  std::shared_ptr<DataBundle> source = library_bundle("docsource");
  const std::string document = (inbox() / "doc.vni").to_string();
  ASSERT_FALSE(VNIDocument::save_bundle(source, document));
  auto context = std::make_shared<ImageEditingContext>();
  ASSERT_FALSE(context->open_vni_document(document));
  auto element = std::make_shared<TestElement>();
  element->points = {GPoint(1, 1), GPoint(4, 4)};
  context->get_editing_context()->get_editcore()->add_element(element);
  const auto size_before = std::filesystem::file_size(document);
  EXPECT_TRUE(save_image(nullptr, context));
  EXPECT_FALSE(context->is_modified());
  EXPECT_NE(std::filesystem::file_size(document), size_before);
  auto reread = std::make_shared<ImageEditingContext>();
  ASSERT_FALSE(reread->open_vni_document(document));
  EXPECT_EQ(reread->get_editing_context()->get_editcore()->get_elements().size(), 1u);
}

TEST_F(SaveTest, TheDestructiveOverwriteQuestionNamesTheFileAndCancelIsTheDefault) {
  Dialog_AskWhetherToOverwriteImage box("holiday.jpg");
  EXPECT_EQ(box.windowTitle(), "Destructive overwrite");
  EXPECT_EQ(box.text(),
            "If you overwrite the original image file 'holiday.jpg' with your annotations, you cannot change it later. "
            "The original image will be lost.\nIt is recommended to save to a different file or save as an VNI file "
            "that can still be edited lated.");
  EXPECT_EQ(box.icon(), QMessageBox::Question);
  ASSERT_EQ(box.buttons().size(), 3);
  EXPECT_EQ(box.button_save_as_image->text(), "&Save as image...");
  EXPECT_EQ(box.button_save_as_vni->text(), "Save as &VNI...");
  EXPECT_EQ(box.buttonRole(box.button_save_as_image), QMessageBox::AcceptRole);
  EXPECT_EQ(box.buttonRole(box.button_save_as_vni), QMessageBox::AcceptRole);
  EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::Cancel));
}

// Image files (kind 3) and pasted images (kind 4): the question, then the
// installed export; its path becomes the save target or the document.
TEST_F(SaveTest, AnImageOpenedWithoutImportSavesThroughTheExports) {
  struct Row {
    const char* label;
    bool pasted;
    bool exports;
    const char* answer;  // button of the question
    bool export_error;
    bool saved;
    std::vector<std::string> calls;
    int32_t kind_after;
    bool target_known_after;
  };
  const Row rows[] = {
      {"cancel", false, true, "Cancel", false, false, {}, ImageEditingContext::Source_ImageFile, false},
      {"no exports installed", false, false, "&Save as image...", false, false, {}, ImageEditingContext::Source_ImageFile, false},
      {"as image", false, true, "&Save as image...", false, true, {"image"}, ImageEditingContext::Source_ImageFile, true},
      {"as document", false, true, "Save as &VNI...", false, true, {"vni"}, ImageEditingContext::Source_VniDocument, false},
      {"pasted, as document", true, true, "Save as &VNI...", false, true, {"vni"}, ImageEditingContext::Source_PastedImage, false},
      {"export fails", false, true, "&Save as image...", true, false, {"image"}, ImageEditingContext::Source_ImageFile, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    errors.clear();
    std::shared_ptr<ImageEditingContext> context = make_context(std::string("loose-") + r.label, false);
    if (r.pasted) context->set_source_kind(ImageEditingContext::Source_PastedImage);
    std::shared_ptr<FakeExports> fake;
    if (r.exports) fake = install_exports();
    else ImageSaveExports::set_instance(nullptr);
    if (fake) {
      fake->image_path = (inbox() / "out.jpg").to_string();
      fake->vni_path = (inbox() / "out.vni").to_string();
      if (r.export_error) fake->error = std::make_shared<VNError_NotALiveCamera>();
    }
    modify(context);
    const QString name = QString::fromStdString(Path(context->get_origin_path()).get_last_part());
    ModalAnswerer answerer;
    SeenBox seen;
    answerer.then(click(r.answer, &seen));
    EXPECT_EQ(save_image(nullptr, context), r.saved);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(seen.title, "Destructive overwrite");
    EXPECT_TRUE(seen.text.contains("'" + name + "'")) << seen.text.toStdString();
    EXPECT_EQ(context->is_modified(), !r.saved);
    EXPECT_EQ(errors.size(), r.export_error ? 1u : 0u);
    if (fake) {
      EXPECT_EQ(fake->calls, r.calls);
    }
    EXPECT_EQ(context->get_source_kind(), r.kind_after);
    EXPECT_EQ(context->is_save_target_known(), r.target_known_after);
    if (r.target_known_after) {
      EXPECT_EQ(context->get_origin_path(), fake->image_path);
    }
    if (r.kind_after == ImageEditingContext::Source_VniDocument) {
      EXPECT_EQ(context->get_document_path(), fake->vni_path);
    }
  }
}

TEST_F(SaveTest, AKnownSaveTargetRendersAgainWithoutTheQuestion) {
  std::shared_ptr<FakeExports> fake = install_exports();
  std::shared_ptr<ImageEditingContext> context = make_context("again", false);
  context->set_save_target((inbox() / "drawn.png").to_string());
  struct Row {
    bool render_answer;
    bool error;
    bool saved;
  };
  for (Row r : {Row{true, false, true}, Row{false, false, false}, Row{true, true, false}}) {
    errors.clear();
    fake->calls.clear();
    fake->render_answer = r.render_answer;
    fake->error = r.error ? std::make_shared<VNError_NotALiveCamera>() : nullptr;
    modify(context);
    ModalAnswerer answerer;  // no question may come
    EXPECT_EQ(save_image(nullptr, context), r.saved);
    EXPECT_EQ(answerer.answered(), 0);
    EXPECT_EQ(fake->calls, std::vector<std::string>{"file " + (inbox() / "drawn.png").to_string() + " image/png"});
    EXPECT_EQ(context->is_modified(), !r.saved);
    EXPECT_EQ(errors.size(), r.error ? 1u : 0u);
    EXPECT_EQ(context->get_origin_path(), (inbox() / "drawn.png").to_string());
  }
}

TEST_F(SaveTest, ANewerVersionAsksAndCancelLeavesTheFileAndTheEditor) {
  std::shared_ptr<DataBundle> bundle = library_bundle("newer");
  bundle->get_vnm_file()->version_info().set_required_version(current_file_format_version() + 1);
  ASSERT_FALSE(bundle->write_vnm_file());
  const Path file = library_root() / "newer" / "annotation.vnm";
  auto context = std::make_shared<ImageEditingContext>();
  ASSERT_FALSE(context->open_data_bundle(bundle));
  ASSERT_EQ(context->get_editing_context()->get_annotation_state(), EditCore::kLoadedNewerFormat);
  modify(context);
  const std::string before = fs_read_text(file);
  {
    ModalAnswerer answerer;
    SeenBox seen;
    answerer.then(click("Cancel", &seen));
    EXPECT_FALSE(save_image(nullptr, context));
    EXPECT_EQ(seen.title, "Overwrite with incompletely loaded image");
    EXPECT_EQ(seen.text,
              "This image has only been loaded partially because it was written with a more recent software version. "
              "If you save this image now, parts of the information in the original file gets lost.");
    EXPECT_EQ(seen.informative, "Do you still want to overwrite the file?");
    EXPECT_EQ(seen.default_button.remove('&'), "Save");
  }
  EXPECT_EQ(fs_read_text(file), before);
  EXPECT_TRUE(context->is_modified());
  EXPECT_TRUE(errors.empty());
  // No lock is left behind: another may take the bundle's write lock once the editor lets go.
  context->close();
  EXPECT_TRUE(DataLocker::get_instance().lock(bundle->get_path(), LockMode::Exclusive, false, "test")->is_held());
  {
    auto again = std::make_shared<ImageEditingContext>();
    ASSERT_FALSE(again->open_data_bundle(bundle));
    modify(again);
    ModalAnswerer answerer;
    answerer.then(click("&Save"));
    EXPECT_TRUE(save_image(nullptr, again));
    EXPECT_NE(fs_read_text(file), before);
  }
}

TEST_F(SaveTest, TheLiveQuestionHasItsButtonsAndEscapeCancels) {
  struct Row {
    ModalAnswerer::Answer answer;
    bool answered;
    bool captured;
  };
  SeenBox seen;
  const Row rows[] = {{click("Capture image", &seen), true, true},
                      {click("Live video"), true, false},
                      {escape(), false, false}};
  for (const Row& r : rows) {
    ModalAnswerer answerer;
    answerer.then(r.answer);
    const LiveSaveAnswer got = ask_live_video_or_captured_image(main.get());
    EXPECT_EQ(got.answered, r.answered);
    EXPECT_EQ(got.captured, r.captured);
  }
  EXPECT_EQ(seen.title, "Save live video");
  EXPECT_EQ(seen.text, "Save a captured image of the live video or a live camera placeholder image?");
  EXPECT_EQ(seen.buttons, (QStringList{"Cancel", "Capture image", "Live video"}));
  EXPECT_EQ(seen.default_button, "Capture image");
}

TEST_F(SaveTest, ALiveVideoIsCopiedLiveOrAsTheFrameShownDuringTheQuestion) {
  struct Row {
    const char* label;
    bool frozen;
    const char* answer;  // null: no question expected
    bool saved;
    const char* background;  // of the copy; null: no copy
  };
  const Row rows[] = {
      {"live video", false, "Live video", true, "camera"},
      {"capture", false, "Capture image", true, "image"},
      {"cancel", false, "Cancel", false, nullptr},
      {"frozen captures at once", true, nullptr, true, "image"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    for (const auto& c : copies()) std::filesystem::remove_all(c->get_path().to_string());
    std::shared_ptr<ImageEditingContext> context = live_context();
    ASSERT_TRUE(context);
    std::shared_ptr<BkgImage_Camera> camera = live_camera(context);
    if (r.frozen) camera->set_paused(true);
    bool paused_while_asked = false;
    ModalAnswerer answerer;
    if (r.answer)
      answerer.then([&, answer = click(r.answer)](QWidget* box) {
        paused_while_asked = camera->is_still_image();
        answer(box);
      });
    const bool saved = save_image(main.get(), context);
    EXPECT_EQ(saved, r.saved);
    EXPECT_EQ(answerer.answered(), r.answer ? 1 : 0);
    if (r.answer) {
      EXPECT_TRUE(paused_while_asked);
    }
    if (!r.frozen) {
      EXPECT_FALSE(camera->is_still_image());
    }
    EXPECT_TRUE(errors.empty()) << errors.front()->get_message();
    const auto made = copies();
    ASSERT_EQ(made.size(), r.background ? 1u : 0u);
    EXPECT_EQ(context->get_source_kind(), ImageEditingContext::Source_LiveCamera);
    if (!r.background) continue;
    EXPECT_EQ(background_class(made[0]), r.background);
    if (std::string(r.background) == "image") {
      QImage still(QString::fromStdString((made[0]->get_path() / "image.jpg").to_string()));
      EXPECT_EQ(still.size(), QSize(64, 48));
    }
  }
}

TEST_F(SaveTest, AFrozenCameraInTheLibraryIsSavedInPlaceAndCopied) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    for (const auto& c : copies()) std::filesystem::remove_all(c->get_path().to_string());
    std::filesystem::remove_all((library_root() / "camera").to_string());
    std::shared_ptr<ImageEditingContext> context = live_context(true);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->get_source_kind(), ImageEditingContext::Source_Library);
    if (frozen) live_camera(context)->set_paused(true);
    EXPECT_TRUE(save_image(nullptr, context));
    EXPECT_TRUE(errors.empty());
    const auto made = copies();
    ASSERT_EQ(made.size(), frozen ? 1u : 0u);
    if (frozen) {
      EXPECT_EQ(background_class(made[0]), "image");
    }
  }
}

// The library copy of a live camera image adds an image to the shown folder:
// the company policy is asked like for every other way of adding one.
TEST_F(SaveTest, ALiveCopyFollowsTheCompanyPolicy) {
  std::shared_ptr<ImageEditingContext> context = live_context();
  ASSERT_TRUE(context);
  prefs->company_prefs().add_permission(CompanyAction::AddImage, false, "**");
  ModalAnswerer answerer;
  SeenBox seen;
  answerer.then(escape(&seen));
  VNResult<bool> saved = save_live_camera_image(context, LiveSave_LiveVideo, true);
  prefs->company_prefs().clear_permissions(CompanyAction::AddImage);
  ASSERT_TRUE(saved.ok()) << saved.get_error()->get_message();
  EXPECT_FALSE(saved.value());
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(seen.text.toStdString(), translate("image-library:company-policy:may-not-add-image-here"));
  EXPECT_TRUE(copies().empty());
}

TEST_F(SaveTest, LiveCopiesThatCannotBeMadeWriteNothing) {
  struct Row {
    const char* label;
    std::function<std::shared_ptr<ImageEditingContext>()> make;
    int32_t mode;
    bool no_folder;
    std::function<bool(const VNErrorPtr&)> is_expected;
  };
  auto is_no_picture = [](const VNErrorPtr& e) { return dynamic_cast<const VNError_Camera_NoPicture*>(e.get()); };
  auto is_not_live = [](const VNErrorPtr& e) { return dynamic_cast<const VNError_NotALiveCamera*>(e.get()); };
  auto canvas = [this] {
    auto context = std::make_shared<ImageEditingContext>();
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (library_root() / "blank").to_string();
    auto bundle = logic.create_canvas("Blank");
    EXPECT_FALSE(context->open_data_bundle(bundle.value()));
    return context;
  };
  const Row rows[] = {
      {"no frame yet", [this] { return live_context(false, false); }, LiveSave_CapturedImage, false, is_no_picture},
      {"a canvas", canvas, LiveSave_CapturedImage, false, is_not_live},
      {"a canvas as live video", canvas, LiveSave_LiveVideo, false, is_not_live},
      {"no folder shown", [this] { return live_context(); }, LiveSave_LiveVideo, true,
       [](const VNErrorPtr& e) { return e != nullptr; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    std::filesystem::remove_all((library_root() / "blank").to_string());
    std::shared_ptr<ImageEditingContext> context = r.make();
    ASSERT_TRUE(context);
    modify(context);
    if (r.no_folder) main.reset();
    const std::vector<std::string> before = root_names();
    VNResult<bool> made = save_live_camera_image(context, r.mode);
    if (!main) {
      main = std::make_unique<MainWindow>();
      main->init();
    }
    ASSERT_FALSE(made.ok());
    EXPECT_TRUE(r.is_expected(made.get_error())) << made.get_error()->get_message();
    EXPECT_EQ(root_names(), before);
    EXPECT_TRUE(context->is_modified());
    EXPECT_FALSE(made.get_error()->get_message().empty());
  }
}

// A captured copy keeps what its elements need of the format: the photo's
// background raises the annotation's version block, never replaces it.
TEST_F(SaveTest, ACapturedCopyKeepsTheFormatItsElementsNeed) {
  std::shared_ptr<ImageEditingContext> context = live_context();
  ASSERT_TRUE(context);
  modify(context);
  MetaProperty depth;
  depth.set_id("depth");
  depth.set_double(2.5);  // a real value needs format 4
  context->get_editing_context()->get_editcore()->get_elements().front()->set_property(depth);
  VNResult<bool> made = save_live_camera_image(context, LiveSave_CapturedImage);
  ASSERT_TRUE(made.ok()) << made.get_error()->get_message();
  ASSERT_TRUE(made.value());
  const auto made_copies = copies();
  ASSERT_EQ(made_copies.size(), 1u);
  ASSERT_FALSE(made_copies[0]->read_vnm_file());
  std::shared_ptr<VNMFile> vnm = made_copies[0]->get_vnm_file();
  EXPECT_EQ(vnm->document()["background"]["class"], "image");
  EXPECT_GE(vnm->version_info().get_version("test"), 4);
}

// The capture command saves through save_live_camera_image itself: an image
// written by a newer version is asked about there too.
TEST_F(SaveTest, ALiveCopyOfANewerImageAsksFirst) {
  std::shared_ptr<ImageEditingContext> context = live_context();
  ASSERT_TRUE(context);
  modify(context);
  auto bundle = std::dynamic_pointer_cast<DataBundle>(context->get_editing_context()->get_data_bundle());
  bundle->get_vnm_file()->version_info().set_required_version(current_file_format_version() + 1);
  ASSERT_FALSE(bundle->write_vnm_file());
  ASSERT_FALSE(context->get_editing_context()->open_data_bundle(bundle).get_error());
  ASSERT_EQ(context->get_editing_context()->get_annotation_state(), EditCore::kLoadedNewerFormat);
  modify(context);
  const std::string before = fs_read_text(bundle->get_path() / "annotation.vnm");
  ModalAnswerer answerer;
  SeenBox seen;
  answerer.then(click("Cancel", &seen));
  VNResult<bool> made = save_live_camera_image(context, LiveSave_CapturedImage);
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(seen.title, "Overwrite with incompletely loaded image");
  ASSERT_TRUE(made.ok());
  EXPECT_FALSE(made.value());
  EXPECT_TRUE(copies().empty());
  EXPECT_EQ(fs_read_text(bundle->get_path() / "annotation.vnm"), before);
  EXPECT_TRUE(context->is_modified());
}

// A bundle whose folder an unprivileged user cannot write: the error, once,
// the file untouched, the editor still modified. Run again without root's privileges.
TEST_F(SaveTest, AReadOnlyBundleFailsOnceAndStaysModified) {
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  ASSERT_NE(geteuid(), 0u);
  std::shared_ptr<ImageEditingContext> context = make_context("readonly");
  modify(context);
  const Path bundle = library_root() / "readonly";
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle.to_string()))
    entries.push_back(entry.path().string());
  entries.push_back(bundle.to_string());
  for (const std::string& entry : entries) chmod(entry.c_str(), std::filesystem::is_directory(entry) ? 0555 : 0444);
  const std::string before = fs_read_text(bundle / "annotation.vnm");
  EXPECT_FALSE(save_image(nullptr, context));
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(context->is_modified());
  EXPECT_EQ(fs_read_text(bundle / "annotation.vnm"), before);
  for (const std::string& entry : entries) chmod(entry.c_str(), 0755);
}

}  // namespace
