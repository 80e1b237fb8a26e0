// The image export dialog over imported photos, with the real desktop
// preferences in a settings sandbox (the INI file and "preferences.cfg"
// read back here), and the runner writing a cached render into a file.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/export/ImageExport.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/MessageBoxAnswer.h"
#include "desktop/support/ModalAnswerer.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"
#include "render/background/RenderSpec.h"
#include "render/background/VNError_CannotRenderImage.h"
#include "render/export/ExportRenderJob.h"

namespace DialogImageExportTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

// A path that cannot be opened gives an empty string: inserting an empty buffer only sets the fail
// bit of s, and s.str() is still valid.
std::string text_of_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own settings store, scratch library and project folder, then drives a real
// dialog by clicking its widgets and reads the results back from disk. The dialogs live on the
// test's stack with parent as their Qt parent. They are destroyed before the fixture and take
// themselves off parent's child list, so nothing is deleted twice.
class ImageExportDialog : public testing::Test {
 protected:
  // A fatal assertion in here skips the rest of SetUp and the test body, but TearDown still runs.
  void SetUp() override {
    // setPath affects only QSettings objects created afterwards, so both redirections come before
    // the first QSettings. Both formats are covered because a plain QSettings() uses the native
    // one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_dir());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_dir());
    // Starts from an empty store. The tests that expect "use-default-options" to be absent, or
    // expect first-use behaviour, depend on this.
    QSettings().clear();
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
    RenderSpec::install_as_default();
    site = ProjectFolder::create(scratch / "site", "Site").value();
  }
  // The factory and the installed preferences are global and would otherwise outlast the fixture
  // and reach the next test.
  void TearDown() override {
    CachedRenderSpec::set_default_factory(nullptr);
    AppPreferences_Qt::install(nullptr);
  }
  QString config_dir() const { return QString::fromStdString((sandbox.home() / ".config").to_string()); }
  // The settings store's file, empty when there is none.
  std::string ini_text() const {
    // With an error code, a missing directory gives an end iterator instead of an exception, so
    // the function falls through to the empty string when nothing has been written yet. It reads
    // the disk, so a value that a live QSettings object has not yet synced is not seen.
    std::error_code ec;
    for (auto& entry : std::filesystem::recursive_directory_iterator(config_dir().toStdString(), ec))
      if (entry.path().extension() == ".conf" || entry.path().extension() == ".ini") return text_of_file(entry.path());
    return "";
  }
  // A member of the "preferences" section of "preferences.cfg"; null when none.
  nlohmann::json stored(const std::string& member) {
    // A missing file and a missing member both come back as JSON null, so callers need only
    // is_null().
    if (!fs_exists(sandbox.file("preferences.cfg"))) return nullptr;
    const nlohmann::json file = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
    // member is pasted into a JSON pointer, so a slash in it would descend one level further. The
    // lookup is guarded by contains() because operator[] on a const document cannot add a missing
    // member.
    const nlohmann::json::json_pointer at("/preferences/" + member);
    return file.contains(at) ? file[at] : nlohmann::json();
  }
  // The title names both the JPEG and the imported entry. A repeated title within one test
  // overwrites the JPEG and must import successfully again. Failures are reported with EXPECT
  // because ASSERT cannot be used in a function that returns a value; the caller then gets null.
  std::shared_ptr<DataBundle> photo(const std::string& title, int width, int height) {
    const Path file = scratch / (title + ".jpg");
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(QString::fromStdString(file.to_string()), "JPG"));
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    auto made = logic.import_image_file(file.to_string(), title);
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }
  std::shared_ptr<DataBundle> canvas(const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    auto made = logic.create_canvas(title);
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }
  // setText does not emit textEdited as typing does, so the edit handlers are called directly.
  // With the aspect lock on, editing one side recalculates the other, so a pair meant to survive
  // must fit the image's ratio: for a 40x30 photo, 800 wide gives 600 high, and 600 high gives 800
  // wide.
  static void type_size(ImageExportOptionsWidget* widget, const QString& width, const QString& height) {
    widget->imageSizeCustom->click();
    widget->imageWidth->setText(width);
    widget->on_width_edited(width);
    widget->imageHeight->setText(height);
    widget->on_height_edited(height);
  }
  // Goes through the real button, so the dialog's own checks decide whether it closes. The button
  // must be one that the box contains, since button() returns null otherwise.
  static void press(DialogImageExport& dialog, QDialogButtonBox::StandardButton button) {
    dialog.buttonBox->button(button)->click();
  }

  // Members are destroyed in reverse order: the widget, the folder and the preferences go before
  // the scratch library and the sandbox whose files they were made over.
  SettingsSandbox sandbox;
  ScopedEnglishTexts texts;
  ScratchLibrary scratch;
  std::shared_ptr<AppPreferences_Qt> prefs;
  std::shared_ptr<ProjectFolder> site;
  QWidget parent;
};

TEST_F(ImageExportDialog, TheFormShowsItsTexts) {
  DialogImageExport dialog(&parent, std::static_pointer_cast<DataEntity>(photo("Bad", 40, 30)));
  EXPECT_EQ(dialog.windowTitle(), "Image export options");
  // The dialogs are stack objects and are read after they close, so deletion on close would be
  // fatal here.
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose));
  struct Row {
    const char* name;
    QString text;
  };
  const Row rows[] = {{"checkBoxUseDefaultOptions", "Use default export options"},
                      {"button_openDefaultOptions", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QWidget* w = dialog.findChild<QWidget*>(r.name);
    ASSERT_NE(w, nullptr);
    // A widget that is no button is checked for presence only; its text is not compared.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(button->text(), r.text);
    }
  }
}

// First use: the defaults are used and the options are disabled; OK stores
// only the choice, and the spec is the stored defaults with 16 samples.
TEST_F(ImageExportDialog, TheDefaultsAreUsedOnFirstUseAndOkStoresOnlyTheChoice) {
  // The stored width of 640 differs from the 100 typed below, so the width in the final spec tells
  // which of the two sources was used.
  ImageExportSpec defaults;
  defaults.mime_type = "image/png";
  defaults.canvas_size_mode = 2;
  defaults.custom_canvas_width = 640;
  defaults.custom_canvas_height = 480;
  ASSERT_TRUE(prefs->save_image_export_options(ImageExportOptionsKind::Default, defaults).ok());
  DialogImageExport dialog(&parent, std::static_pointer_cast<DataEntity>(photo("Bad", 40, 30)));
  EXPECT_TRUE(dialog.checkBoxUseDefaultOptions->isChecked());
  EXPECT_FALSE(dialog.widget_imageExportOptions->isEnabled());
  type_size(dialog.widget_imageExportOptions, "100", "100");
  // The dialog is never shown. A click also works on a hidden dialog, and accepting it sets
  // result() without an event loop.
  press(dialog, QDialogButtonBox::Ok);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const ImageExportSpec spec = dialog.get_image_export_spec();
  EXPECT_EQ(spec.mime_type, "image/png");
  EXPECT_EQ(spec.custom_canvas_width, 640);
  EXPECT_EQ(spec.msaa_samples, 16);
  EXPECT_NE(ini_text().find("use-default-options=true"), std::string::npos) << ini_text();
  EXPECT_TRUE(stored("custom-image-export-options").is_null());
}

TEST_F(ImageExportDialog, OwnOptionsAreStoredAndShownAgain) {
  auto bad = std::static_pointer_cast<DataEntity>(photo("Bad", 40, 30));
  {
    // The first dialog is gone before the second is built, so the 800 and 600 seen there can only
    // come from the stored preferences.
    DialogImageExport dialog(&parent, bad);
    dialog.checkBoxUseDefaultOptions->click();
    EXPECT_TRUE(dialog.widget_imageExportOptions->isEnabled());
    type_size(dialog.widget_imageExportOptions, "800", "600");
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.get_image_export_spec().custom_canvas_width, 800);
    EXPECT_EQ(dialog.get_image_export_spec().msaa_samples, 16);
  }
  EXPECT_NE(ini_text().find("use-default-options=false"), std::string::npos) << ini_text();
  const nlohmann::json custom = stored("custom-image-export-options");
  ASSERT_TRUE(custom.is_object()) << custom;
  EXPECT_NE(custom.dump().find("800"), std::string::npos) << custom;
  DialogImageExport again(&parent, bad);
  EXPECT_FALSE(again.checkBoxUseDefaultOptions->isChecked());
  EXPECT_TRUE(again.widget_imageExportOptions->isEnabled());
  EXPECT_EQ(again.widget_imageExportOptions->imageWidth->text(), "800");
  EXPECT_EQ(again.widget_imageExportOptions->imageHeight->text(), "600");
}

// A custom size below 16 blocks OK even while the defaults are used; Cancel stores nothing.
TEST_F(ImageExportDialog, ASmallCustomSizeBlocksOkAndCancelStoresNothing) {
  // Both rounds share one settings store. The second starts like the first only because neither
  // the refused OK nor Cancel writes anything.
  for (bool use_default : {true, false}) {
    SCOPED_TRACE(use_default);
    DialogImageExport dialog(&parent, std::static_pointer_cast<DataEntity>(photo("Bad", 40, 30)));
    // setChecked does not emit clicked, so the enabled state is updated by an explicit call.
    dialog.checkBoxUseDefaultOptions->setChecked(use_default);
    dialog.update_options_enabled();
    // With the lock on the height follows to 6.
    dialog.widget_imageExportOptions->imageSizeCustom->click();
    // The photo is 40x30, so a width of 8 gives 8 * 30 / 40 = 6.
    dialog.widget_imageExportOptions->imageWidth->setText("8");
    dialog.widget_imageExportOptions->on_width_edited("8");
    {
      // Set up before the click because the message box is raised while the click is being
      // handled.
      MessageBoxAnswer answer(QMessageBox::Ok);
      // open() shows the dialog without blocking, which lets isVisible() below prove that the
      // refused OK left it open.
      dialog.open();
      press(dialog, QDialogButtonBox::Ok);
      EXPECT_EQ(answer.boxes.size(), 1u);
    }
    EXPECT_TRUE(dialog.isVisible());
    press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ini_text().find("use-default-options"), std::string::npos) << ini_text();
    EXPECT_TRUE(stored("custom-image-export-options").is_null());
  }
}

// Several images offer their size only when all share it; an entry that
// is no image leaves the options unfilled.
TEST_F(ImageExportDialog, TheOriginalSizeOfSeveralImagesAndOfNoImage) {
  auto a = std::static_pointer_cast<DataEntity>(photo("A", 40, 30));
  auto b = std::static_pointer_cast<DataEntity>(photo("B", 40, 30));
  auto c = std::static_pointer_cast<DataEntity>(photo("C", 30, 30));
  struct Row {
    const char* what;
    Entities entities;
    const char* original;
  };
  const Row rows[] = {{"equal sizes", {a, b}, "Original image size (40x30)"},
                      {"one of another size", {a, b, c}, "Original image size"},
                      {"one", {c}, "Original image size (30x30)"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DialogImageExport dialog(&parent, r.entities);
    ImageExportOptionsWidget* widget = dialog.widget_imageExportOptions;
    EXPECT_EQ(widget->imageSizeOriginal->text().toStdString(), r.original);
    // The lock is expected to be usable exactly when the label ends in a size: "(40x30)" ends with
    // ')', the bare label does not. isEnabledTo ignores the state of the options widget itself,
    // which is disabled while the defaults are in use; isEnabled() would be false in every row.
    EXPECT_EQ(widget->imageSizeAspectLock->isEnabledTo(widget), std::string(r.original).back() == ')');
  }
  // A project folder is a DataEntity but no image. Unfilled options show up as three radio buttons
  // with none checked.
  DialogImageExport folder(&parent, std::static_pointer_cast<DataEntity>(site));
  for (const char* button : {"imageSizeOriginal", "imageSizeSuggested", "imageSizeCustom"})
    EXPECT_FALSE(folder.widget_imageExportOptions->findChild<QRadioButton*>(button)->isChecked()) << button;
}

TEST_F(ImageExportDialog, TheSettingsButtonOpensTheDefaultOptionsSection) {
  DialogImageExport dialog(&parent, std::static_pointer_cast<DataEntity>(photo("Bad", 40, 30)));
  // Switches the defaults off first, so the checks at the end can show that a cancelled
  // preferences dialog leaves the user's choice alone.
  dialog.checkBoxUseDefaultOptions->click();
  int shown = -1;
  ModalAnswerer answers;
  // Queued before the click, which opens the preferences. An ASSERT in the lambda leaves only the
  // lambda, and shown then keeps its -1 and fails the check below.
  answers.then([&](QWidget* w) {
    auto* preferences = qobject_cast<QtDialogPreferences*>(w);
    ASSERT_NE(preferences, nullptr);
    shown = preferences->section_on_display();
    preferences->reject();
  });
  dialog.button_openDefaultOptions->click();
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_EQ(shown, 14);
  EXPECT_FALSE(dialog.checkBoxUseDefaultOptions->isChecked());
  EXPECT_TRUE(dialog.widget_imageExportOptions->isEnabled());
}

// The runner writes the bundle's cached render of an equal spec (nothing is
// rendered) safely: a missing directory is the image's error with the file
// error as its one cause, and a failed write keeps the earlier file.
TEST_F(ImageExportDialog, TheRunnerWritesTheCachedRenderSafely) {
  auto bundle = canvas("Facade");
  ImageExportSpec spec;
  spec.canvas_size_mode = 2;
  spec.custom_canvas_width = 32;
  spec.custom_canvas_height = 24;
  ExportRenderJob job;
  // prepare() turns the requested options into the full render spec. The cached file is registered
  // under that spec, so the runner finds it when it is asked for the same options.
  ASSERT_TRUE(job.prepare(bundle, spec).ok());
  const std::string cached = bundle->make_export_render_path(spec.mime_type);
  ASSERT_TRUE(bundle->get_cache_directory().ok());
  // Plain text instead of image data: these bytes can reach the target only by being copied from
  // the cache, never by rendering.
  fs_write_text(Path(cached), "cached image");
  ASSERT_EQ(bundle->store_export_render(cached, std::make_shared<RenderSpec>(job.get_spec())), nullptr);

  const Path target = scratch / "out.jpg";
  ASSERT_TRUE(render_image_for_export(bundle, spec, target.to_string()).ok());
  EXPECT_EQ(fs_read_text(target), "cached image");

  VNResult<void> missing = render_image_for_export(bundle, spec, (scratch / "nowhere" / "out.jpg").to_string());
  ASSERT_FALSE(missing.ok());
  auto error = std::dynamic_pointer_cast<const VNError_CannotRenderImage>(missing.get_error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_name(), "Facade");
  EXPECT_EQ(error->causes.size(), 1u);

  // Writes beyond a few bytes fail (EFBIG instead of the signal): the earlier file stays whole.
  const Path kept = scratch / "kept.jpg";
  fs_write_text(kept, "earlier");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // The cached text has 12 bytes, so a limit of 8 stops the write partway. Only the soft limit is
  // lowered, because a process may raise that again up to its unchanged hard limit.
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  VNResult<void> limited = render_image_for_export(bundle, spec, kept.to_string());
  // The limit applies to the whole process, so it is lifted before any check can write output, and
  // before the signal's old handling returns.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(limited.ok());
  EXPECT_EQ(fs_read_text(kept), "earlier");
}

}  // namespace DialogImageExportTest
