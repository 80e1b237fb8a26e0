// Exports of library entries: the unsaved-changes question over real editor
// windows, single-image documents one by one and in batches with their
// names and overwrite questions, the image, DXF and archive exports over the
// installed export groups (fakes here), their missing-group errors, and the
// exports behind saving an image opened without import.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QAction>

#include "FileioFixture.h"
#include "base/files/FileErrors.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/fileio/Actions.h"
#include "desktop/fileio/ExportImages.h"
#include "desktop/fileio/FileOperationsInstall.h"
#include "desktop/fileio/ExportOperations.h"
#include "desktop/fileio/ImageSaveExportsImpl.h"
#include "desktop/fileio/PrintImages.h"
#include "desktop/fileio/SaveImage.h"
#include "desktop/fileio/VNError_Export_DxfTakesOneImage.h"
#include "desktop/fileio/VNError_Export_InvalidFileName.h"
#include "desktop/fileio/VNError_Export_NotAvailable.h"
#include "desktop/mainwindow/MainWindow.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/style/ElementColor.h"
#include "editcore/support/TestElement.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/VNIDocument.h"
#include "support/FsScratch.h"

namespace export_images_test {

// The export groups as fakes: each records its calls, answers with bytes
// or fails on request.
struct FakeGroups {
  std::vector<std::string> calls;
  std::optional<ImageExportSpec> spec;  // the dialog's answer; none: cancelled
  VNErrorPtr fail;                       // every call's answer when set
  ExportOperations::DxfDrawing drawing{{'D', 'X', 'F'}, true};
  std::vector<uint8_t> archive{'V', 'N', 'F'};
  int32_t archive_images = -1;

  void install() {
    ExportOperations::ImageExport images;
    images.run_dialog = [this](QWidget*, const EntityList& entities, bool with_options,
                               const std::string& mime) -> VNResult<std::optional<ImageExportSpec>> {
      calls.push_back("dialog " + std::to_string(entities.size()) + (with_options ? " options" : " fixed " + mime));
      if (fail) return fail;
      return spec;
    };
    images.render_image_for_export = [this](const std::shared_ptr<DataBundle>& bundle, const ImageExportSpec& s,
                                            const std::string& path) -> VNErrorPtr {
      calls.push_back("render " + bundle->get_title() + " " + s.mime_type + " " + Path(path).get_last_part());
      if (fail) return fail;
      std::ofstream(path, std::ios::binary) << "rendered " << bundle->get_title();
      return nullptr;
    };
    ExportOperations::install_image_export(images);
    ExportOperations::install_dxf_export({[this](const std::shared_ptr<DataBundle>& bundle,
                                                 float scale) -> VNResult<ExportOperations::DxfDrawing> {
      calls.push_back("dxf " + bundle->get_title() + " " + std::to_string(scale).substr(0, 3));
      if (fail) return fail;
      return drawing;
    }});
    ExportOperations::install_archive_export({[this](ExportImagesSet& set) -> VNResult<std::vector<uint8_t>> {
      calls.push_back("vnf");
      archive_images = set.get_image_count();
      if (fail) return fail;
      return archive;
    }});
  }
};

class ExportTest : public testing::Test, public FileioFixture {
 protected:
  void TearDown() override {
    ExportOperations::uninstall_all();
    ImageSaveExports::set_instance(nullptr);
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
  }
  // A new library bundle titled title (its folder named name).
  std::shared_ptr<DataBundle> titled(const std::string& name, const std::string& title) {
    std::shared_ptr<DataBundle> bundle = library_bundle(name);
    EXPECT_TRUE(bundle);
    if (bundle && title != name) {
      EXPECT_FALSE(bundle->set_title(title));
    }
    return bundle;
  }
  // Shows context in an editor window, modified when modified.
  void show(const std::shared_ptr<ImageEditingContext>& context, bool modified) {
    main->open_editor_window(context);
    if (!modified) return;
    const std::shared_ptr<EditCore>& core = context->get_editing_context()->get_editcore();
    core->get_elements().front()->set_color(ElementColor::from_index(5));
    EXPECT_TRUE(context->is_modified());
  }
  // An opened image two folders deep (F/G/C) with one test element.
  std::shared_ptr<ImageEditingContext> nested_context() {
    std::filesystem::create_directories((library_root() / "F" / "G").to_string());
    write_jpeg(inbox() / "C.jpg", 32, 24);
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (library_root() / "F" / "G" / "C").to_string();
    auto made = logic.import_image_file((inbox() / "C.jpg").to_string(), "C");
    EXPECT_TRUE(made.ok());
    auto context = std::make_shared<ImageEditingContext>();
    if (!made.ok()) return context;
    EXPECT_FALSE(context->open_data_bundle(made.value()));
    auto element = std::make_shared<TestElement>();
    element->points = {GPoint(0, 0), GPoint(10, 5)};
    context->get_editing_context()->get_editcore()->add_element(element);
    context->get_editing_context()->get_editcore()->get_undo_history().mark_saved();
    return context;
  }
  Path outbox() {
    const Path out = sandbox.home() / "out";
    std::filesystem::create_directories(out.to_string());
    return out;
  }
  std::vector<std::string> outbox_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outbox().to_string()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The entry names of a ZIP file as Python's zipfile reads them, one per line.
  std::string zip_names(const Path& file) {
    const Path script = inbox() / "names.py";
    write_text(script,
               "import zipfile,sys\n"
               "print('\\n'.join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))\n");
    const Path out = inbox() / "names.txt";
    const std::string command = "python3 " + script.to_string() + " " + file.to_string() + " > " + out.to_string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    return fs_read_text(out);
  }
  static bool document_opens(const Path& file) {
    VNIDocument document;
    return !document.open(file.to_string());
  }
  FakeGroups fakes;
};

template <class E>
bool is(const VNErrorPtr& error) {
  return std::dynamic_pointer_cast<const E>(error) != nullptr;
}

// Which open images the question lists, and what each answer does: Save
// saves them first (a failed save stops the export), Discard goes on,
// Cancel and Escape stop; a selection without modified open images asks nothing.
TEST_F(ExportTest, TheUnsavedChangesQuestionListsTheSelectedModifiedImages) {
  std::shared_ptr<ImageEditingContext> a = make_context("A");
  std::shared_ptr<ImageEditingContext> b = make_context("B");
  std::shared_ptr<ImageEditingContext> nested = nested_context();
  std::shared_ptr<ImageEditingContext> outside = make_context("D");
  std::shared_ptr<ImageEditingContext> loose = make_context("loose", false);
  show(a, true);
  show(b, false);
  show(nested, true);
  show(outside, true);
  show(loose, true);
  auto entity = [](const std::shared_ptr<ImageEditingContext>& c) -> std::shared_ptr<DataEntity> {
    return std::dynamic_pointer_cast<DataBundle>(c->get_editing_context()->get_data_bundle());
  };
  auto folder = ProjectFolder::open(library_root() / "F", false);
  ASSERT_TRUE(folder.ok());
  struct Row {
    const char* label;
    EntityList selection;
    std::vector<const char*> answers;  // button texts in order; empty: no question
    bool go_on;
    std::vector<std::shared_ptr<ImageEditingContext>> saved;
    std::vector<std::shared_ptr<ImageEditingContext>> listed;
  };
  const std::vector<Row> rows = {
      {"unmodified image", {entity(b)}, {}, true, {}, {}},
      {"cancel", {entity(a), entity(b)}, {"Cancel"}, false, {}, {a}},
      {"escape", {entity(a)}, {"escape"}, false, {}, {a}},
      {"discard", {entity(a)}, {"Discard"}, true, {}, {a}},
      {"folder at any depth", {folder.value()}, {"Discard"}, true, {}, {nested}},
      {"save", {entity(a), folder.value()}, {"Save"}, true, {a, nested}, {a, nested}},
      {"a save that is refused stops the export", {entity(loose), entity(a)}, {"Save", "Cancel"}, false, {}, {loose}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    std::vector<std::shared_ptr<ImageEditingContext>> listed = find_unsaved_open_images(r.selection);
    EXPECT_EQ(listed, r.listed);
    ModalAnswerer answerer;
    SeenBox box;
    for (size_t i = 0; i < r.answers.size(); ++i) {
      if (std::string(r.answers[i]) == "escape")
        answerer.then(escape(&box));
      else
        answerer.then(click(r.answers[i], i == 0 ? &box : nullptr));
    }
    EXPECT_EQ(ask_export_with_unsaved_changes(main.get(), r.selection), r.go_on);
    EXPECT_EQ(answerer.answered(), static_cast<int>(r.answers.size()));
    if (!r.answers.empty()) {
      EXPECT_EQ(box.title.toStdString(), translate("export:image-not-saved:dialog-title"));
      EXPECT_EQ(box.text.toStdString(),
                translate("export:image-not-saved:exporting-images-with-unsaved-changes:description"));
      EXPECT_EQ(box.informative.toStdString(),
                translate("export:image-not-saved:exporting-images-with-unsaved-changes:question"));
      EXPECT_EQ(box.default_button.remove('&'), "Save");
    }
    for (const auto& c : r.saved) EXPECT_FALSE(c->is_modified());
  }
  EXPECT_TRUE(outside->is_modified());
  EXPECT_TRUE(errors.empty());
}

// One document: the save dialog with the proposed name and the suffix rule,
// the document written whole and read back by both readers.
TEST_F(ExportTest, ASingleDocumentIsWrittenWhereTheUserSays) {
  std::shared_ptr<DataBundle> bundle = titled("one", "Holiday photo");
  const Path target = outbox() / "chosen.vni";
  {
    ModalAnswerer answerer;
    SeenFileDialog seen;
    SeenBox refusal;
    answerer.then_save_name(QString::fromStdString((outbox() / "wrong.png").to_string()), &seen);
    answerer.then(click("OK", &refusal));
    answerer.then_cancel_file_dialog();
    VNResult<std::string> cancelled = export_single_vni(main.get(), bundle);
    EXPECT_TRUE(cancelled.ok());
    EXPECT_EQ(cancelled.value(), "");
    EXPECT_EQ(answerer.answered(), 3);
    EXPECT_EQ(seen.name_field, "Holiday_photo.vni");
    // The refusal named the suffix the document takes.
    EXPECT_NE(refusal.text.indexOf(".vni"), -1) << refusal.text.toStdString();
    EXPECT_TRUE(outbox_names().empty());
  }
  // Through the File menu's entry with the image open in the active editor.
  main->open_data_bundle(bundle);
  ASSERT_EQ(main->editor_windows().size(), 1u);
  Actions_FileIO& io = main->file_actions().file_io;
  install_file_operations(io);
  io.set_current_editor(main->editor_windows()[0]);
  ASSERT_TRUE(io.action_export_vni->isEnabled());
  EXPECT_FALSE(io.action_export_image->isEnabled());
  ModalAnswerer answerer;
  answerer.then_save_name(QString::fromStdString(target.to_string()));
  io.action_export_vni->trigger();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_TRUE(document_opens(target));
  EXPECT_NE(zip_names(target).find("annotation.vnm"), std::string::npos);
  EXPECT_TRUE(errors.empty());
}

// Several documents go into one folder under names made from their titles:
// unsafe characters replaced, names that would leave the folder refused,
// the same title twice decided by the overwrite question.
TEST_F(ExportTest, DocumentBatchesNameTheirFilesSafely) {
  struct Row {
    const char* label;
    std::vector<std::string> titles;
    std::vector<const char*> overwrite_answers;
    std::vector<std::string> names;  // in the folder afterwards
    bool refused;                    // an error naming the entry
  };
  const std::vector<Row> rows = {
      {"plain titles", {"first", "second"}, {}, {"first.vni", "second.vni"}, false},
      {"slashes and unsafe characters", {"a/b", "../up", "???"}, {}, {".._up.vni", "_.vni", "a_b.vni"}, false},
      {"the same title twice", {"twin", "twin"}, {"Yes"}, {"twin.vni"}, false},
      {"a title that names the parent", {"ok", ".."}, {}, {}, true},
      {"an empty title", {"fine", ""}, {}, {}, true},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    std::filesystem::remove_all(outbox().to_string());
    EntityList selection;
    for (const std::string& title : r.titles) selection.push_back(titled("b" + std::to_string(++n), title));
    ModalAnswerer answerer;
    SeenFileDialog seen;
    answerer.then_directory(QString::fromStdString(outbox().to_string()), &seen);
    for (const char* answer : r.overwrite_answers) answerer.then(click(answer));
    VNResult<void> result = export_selected_as_vni(main.get(), selection);
    EXPECT_EQ(answerer.answered(), 1 + static_cast<int>(r.overwrite_answers.size()));
    EXPECT_EQ(seen.title.toStdString(), translate("pc:export:vni:multiple:output-dir:file-dialog:title"));
    EXPECT_EQ(result.ok(), !r.refused);
    if (r.refused) {
      EXPECT_TRUE(is<VNError_Export_InvalidFileName>(result.get_error()));
    }
    EXPECT_EQ(outbox_names(), r.names);
    for (const std::string& name : outbox_names()) EXPECT_TRUE(document_opens(outbox() / name)) << name;
    // Nothing landed beside the folder.
    EXPECT_FALSE(std::filesystem::exists((sandbox.home() / "up.vni").to_string()));
  }
}

// A producer that fails in the middle: the files before it stay and nothing after it is made.
TEST_F(ExportTest, ABatchStopsAtTheFirstFailingEntry) {
  std::filesystem::create_directories((library_root() / "folder").to_string());
  auto folder = ProjectFolder::open(library_root() / "folder", false);
  ASSERT_TRUE(folder.ok());
  const EntityList selection = {titled("x1", "before"), folder.value(), titled("x3", "after")};
  ModalAnswerer answerer;
  answerer.then_directory(QString::fromStdString(outbox().to_string()));
  VNResult<void> result = export_multiple_VNIs(main.get(), selection);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(outbox_names(), std::vector<std::string>{"before.vni"});
}

// An empty selection exports nothing and asks nothing.
TEST_F(ExportTest, AnEmptySelectionDoesNothing) {
  fakes.install();
  ModalAnswerer answerer;
  EXPECT_TRUE(export_selected_as_vni(main.get(), {}).ok());
  EXPECT_TRUE(export_selected_images(main.get(), {}).ok());
  EXPECT_TRUE(export_selected_as_dxf(main.get(), {}, 0.1f).ok());
  EXPECT_EQ(answerer.answered(), 0);
  EXPECT_TRUE(fakes.calls.empty());
}

// Without its export group each export that needs one says which is
// missing and writes nothing; the single-image documents need none.
TEST_F(ExportTest, AnExportWithoutItsGroupNamesTheMissingExport) {
  std::shared_ptr<DataBundle> bundle = titled("lonely", "lonely");
  ImageSaveExportsImpl save_exports;
  struct Row {
    const char* label;
    std::function<VNErrorPtr()> run;
  };
  const Row rows[] = {
      {"image", [&] { return export_selected_images(main.get(), {bundle}).get_error(); }},
      {"single image", [&] { return export_single_image(main.get(), bundle).get_error(); }},
      {"several images", [&] { return export_multiple_images(main.get(), {bundle, bundle}).get_error(); }},
      {"DXF", [&] { return export_selected_as_dxf(main.get(), {bundle}, 0.1f).get_error(); }},
      {"archive", [&] { return export_folder_as_vnf(main.get(), {bundle}).get_error(); }},
      {"print", [&] { return print_images(main.get(), {bundle}).get_error(); }},
      {"save to a known file",
       [&] { return save_exports.export_to_file(main.get(), bundle, (outbox() / "x.jpg").to_string(), "image/jpeg").get_error(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    ModalAnswerer answerer;
    EXPECT_TRUE(is<VNError_Export_NotAvailable>(r.run()));
    EXPECT_EQ(answerer.answered(), 0);
  }
  EXPECT_TRUE(outbox_names().empty());
}

// One annotated image through the dialog group: its spec's format names the
// proposed file; the render writes the chosen path.
TEST_F(ExportTest, ASingleImageGoesThroughTheDialogAndItsRender) {
  fakes.install();
  std::shared_ptr<DataBundle> bundle = titled("pic", "Garden");
  struct Row {
    const char* label;
    bool dialog_cancelled;
    bool file_chosen;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {"dialog cancelled", true, false, {"dialog 1 options"}},
      {"file dialog cancelled", false, false, {"dialog 1 options"}},
      {"written", false, true, {"dialog 1 options", "render Garden image/png out.png"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    fakes.calls.clear();
    fakes.spec = std::nullopt;
    if (!r.dialog_cancelled) {
      ImageExportSpec spec;
      spec.mime_type = "image/png";
      fakes.spec = spec;
    }
    ModalAnswerer answerer;
    SeenFileDialog seen;
    if (!r.dialog_cancelled) {
      if (r.file_chosen)
        answerer.then_save_name(QString::fromStdString((outbox() / "out.png").to_string()), &seen);
      else
        answerer.then_cancel_file_dialog(&seen);
    }
    VNResult<std::string> result = export_single_image(main.get(), bundle);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(fakes.calls, r.calls);
    EXPECT_EQ(result.value(), r.file_chosen ? (outbox() / "out.png").to_string() : "");
    if (!r.dialog_cancelled) {
      EXPECT_EQ(seen.name_field, "Garden.png");
    }
  }
  fakes.fail = std::make_shared<VNError_Files_CannotWriteFile>("render");
  EXPECT_FALSE(export_selected_images(main.get(), {bundle}).ok());
}

// The DXF export: one image only (several entries or a folder, even one
// whose image has unsaved changes, are refused before any question), the
// no-entities warning instead of a file, the drawing written whole, a
// failing writer wrapped for the title.
TEST_F(ExportTest, TheDxfExportTakesOneImageWithEntities) {
  fakes.install();
  std::shared_ptr<DataBundle> a = titled("d1", "Plan"), b = titled("d2", "Other");
  std::shared_ptr<ImageEditingContext> nested = nested_context();
  show(nested, true);
  auto folder = ProjectFolder::open(library_root() / "F", false);
  ASSERT_TRUE(folder.ok());
  const std::pair<const char*, EntityList> refused[] = {
      {"two images", {a, b}},
      {"a folder", {folder.value()}},
      {"a folder and an image", {folder.value(), a}},
  };
  for (const auto& [label, selection] : refused) {
    SCOPED_TRACE(label);
    ModalAnswerer answerer;
    // For a question that should not come.
    answerer.then(escape());
    VNResult<void> result = export_selected_as_dxf(main.get(), selection, 0.1f);
    EXPECT_TRUE(is<VNError_Export_DxfTakesOneImage>(result.get_error())) << result.get_error();
    EXPECT_EQ(answerer.answered(), 0);
    EXPECT_TRUE(fakes.calls.empty());
  }

  fakes.drawing.has_entities = false;
  {
    ModalAnswerer answerer;
    EXPECT_TRUE(export_selected_as_dxf(main.get(), {a}, 0.1f).ok());
    EXPECT_EQ(answerer.answered(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, MessageKind::Warning);
    EXPECT_EQ(messages[0].second, translate("pc:export:dxf:error:no-entities"));
  }
  fakes.drawing.has_entities = true;
  const Path target = outbox() / "plan.dxf";
  {
    ModalAnswerer answerer;
    SeenFileDialog seen;
    answerer.then_save_name(QString::fromStdString(target.to_string()), &seen);
    EXPECT_TRUE(export_selected_as_dxf(main.get(), {a}, 0.1f).ok());
    EXPECT_EQ(seen.name_field, "Plan.dxf");
    EXPECT_EQ(fs_read_text(target), "DXF");
  }
  fakes.fail = std::make_shared<VNError_Files_CannotWriteFile>("writer");
  VNResult<std::string> failed = export_single_dxf(main.get(), a, 0.1f);
  ASSERT_FALSE(failed.ok());
  auto* wrapped = dynamic_cast<const VNError_Files_CannotWriteFile*>(failed.get_error().get());
  ASSERT_TRUE(wrapped);
  EXPECT_NE(wrapped->get_message().find("Plan"), std::string::npos);
  EXPECT_EQ(fs_read_text(target), "DXF");
  EXPECT_EQ(fakes.calls, (std::vector<std::string>{"dxf Plan 0.1", "dxf Plan 0.1", "dxf Plan 0.1"}));
}

// The folder archive: the set with the folder's content, the proposed name
// from its title, the archive written whole; a failing writer names the path.
TEST_F(ExportTest, AFolderArchiveHoldsTheFoldersContent) {
  fakes.install();
  std::filesystem::create_directories((library_root() / "Trip").to_string());
  {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (library_root() / "Trip" / "in-trip").to_string();
    ASSERT_TRUE(logic.create_canvas("in trip").ok());
  }
  auto folder = ProjectFolder::open(library_root() / "Trip", false);
  ASSERT_TRUE(folder.ok());
  const Path target = outbox() / "trip.vnf";
  ModalAnswerer answerer;
  SeenFileDialog seen;
  answerer.then_save_name(QString::fromStdString(target.to_string()), &seen);
  ASSERT_TRUE(export_folder_as_vnf(main.get(), {folder.value()}).ok());
  EXPECT_EQ(seen.name_field.toStdString(), folder.value()->get_title() + ".vnf");
  EXPECT_EQ(fakes.archive_images, 1);
  EXPECT_EQ(fs_read_text(target), "VNF");
  fakes.fail = std::make_shared<VNError_Files_CannotWriteFile>("archive");
  answerer.then_save_name(QString::fromStdString(target.to_string()));
  answerer.then(click("Yes"));  // the save dialog's replace question
  VNResult<void> failed = export_folder_as_vnf(main.get(), {folder.value()});
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.get_error()->get_message().find(target.to_string()), std::string::npos);
  EXPECT_EQ(fs_read_text(target), "VNF");
}

// Saving an image opened without import now writes: as a document, which
// the context takes; as an image through the dialog group, whose absence
// is shown as the missing export.
TEST_F(ExportTest, SavingAnImageOpenedWithoutImportWritesThroughTheExports) {
  ImageSaveExports::set_instance(std::make_shared<ImageSaveExportsImpl>());
  std::shared_ptr<ImageEditingContext> loose = make_context("loose", false);
  loose->get_editing_context()->get_editcore()->get_elements().front()->set_color(ElementColor::from_index(3));
  {
    ModalAnswerer answerer;
    answerer.then(click("&Save as image..."));
    EXPECT_FALSE(save_image(main.get(), loose));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(is<VNError_Export_NotAvailable>(errors[0]));
    EXPECT_TRUE(loose->is_modified());
  }
  const Path target = outbox() / "kept.vni";
  ModalAnswerer answerer;
  answerer.then(click("Save as &VNI..."));
  answerer.then_save_name(QString::fromStdString(target.to_string()));
  EXPECT_TRUE(save_image(main.get(), loose));
  EXPECT_TRUE(document_opens(target));
  EXPECT_EQ(loose->get_source_kind(), ImageEditingContext::Source_VniDocument);
  EXPECT_EQ(loose->get_document_path(), target.to_string());
  EXPECT_FALSE(loose->is_modified());

  // A known target renders through the dialog without its options panel.
  fakes.install();
  ImageExportSpec spec;
  spec.mime_type = "image/jpeg";
  fakes.spec = spec;
  ImageSaveExportsImpl exports;
  const std::shared_ptr<DataBundle> bundle = titled("known", "known");
  VNResult<bool> written = exports.export_to_file(main.get(), bundle, (outbox() / "k.jpg").to_string(), "image/jpeg");
  ASSERT_TRUE(written.ok());
  EXPECT_TRUE(written.value());
  EXPECT_EQ(fakes.calls, (std::vector<std::string>{"dialog 1 fixed image/jpeg", "render known image/jpeg k.jpg"}));
}

// A failing export over earlier files leaves them whole: the single
// document's safe replace, a batch into a read-only folder. Without root's
// privileges, which would write anyway.
TEST_F(ExportTest, AFailingReExportKeepsTheEarlierFiles) {
  if (!is_unprivileged_run()) {
    EXPECT_EQ(rerun_unprivileged(), 0);
    return;
  }
  ASSERT_NE(geteuid(), 0u);
  std::shared_ptr<DataBundle> bundle = titled("keep", "keep");
  const Path target = outbox() / "keep.vni";
  {
    ModalAnswerer answerer;
    answerer.then_save_name(QString::fromStdString(target.to_string()));
    ASSERT_TRUE(export_single_vni(main.get(), bundle).ok());
  }
  const std::string before = fs_read_text(target);
  ASSERT_EQ(chmod(outbox().to_string().c_str(), 0555), 0);
  {
    ModalAnswerer answerer;
    answerer.then_save_name(QString::fromStdString(target.to_string()));
    answerer.then(click("Yes"));
    VNResult<std::string> failed = export_single_vni(main.get(), bundle);
    EXPECT_FALSE(failed.ok());
  }
  {
    ModalAnswerer answerer;
    answerer.then_directory(QString::fromStdString(outbox().to_string()));
    answerer.then(click("Yes"));
    EXPECT_FALSE(export_multiple_VNIs(main.get(), {bundle, titled("other", "other")}).ok());
  }
  chmod(outbox().to_string().c_str(), 0755);
  EXPECT_EQ(fs_read_text(target), before);
  EXPECT_TRUE(document_opens(target));
  EXPECT_EQ(outbox_names(), std::vector<std::string>{"keep.vni"});
}

}  // namespace export_images_test
