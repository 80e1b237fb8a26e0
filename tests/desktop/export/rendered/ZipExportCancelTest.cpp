// The ZIP export cancelled in its progress window, on the X display with GL
// (the package renders its images): the package is never written,
// nothing is left beside it, and a message says so.

#include <filesystem>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include "desktop/export/DialogZipExport.h"
#include "desktop/export/ZipExport.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ProgressCancel.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/CachedRenderSpec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/SettingsSandbox.h"
#include "render/background/RenderSpec.h"
#include "support/FsScratch.h"

namespace ZipExportCancelTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

// Runs the whole export, from options dialog through file name to progress window, against answers
// queued beforehand, and checks what a cancel leaves behind. SetUp points settings and preferences
// at a sandbox and creates the project that canvas() fills; the test then repeats the export for
// several cancel points. A failed assertion in SetUp skips the test body, but TearDown still runs.
class ZipExportCancel : public testing::Test {
 public:
  void SetUp() override {
    const QString config = QString::fromStdString((sandbox.home() / ".config").to_string());
    // setPath only affects QSettings objects created later, so it has to come before clear(),
    // which would otherwise empty the settings at the usual path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings().clear();
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    prefs = std::make_shared<AppPreferences_Qt>();
    AppPreferences_Qt::install(prefs);
    RenderSpec::install_as_default();
    site = ProjectFolder::create(scratch / "site", "Baustelle").value();
  }
  void TearDown() override {
    // Both settings are static and would carry over into a later test. The fixture's members, the
    // sandbox included, are destroyed only after TearDown.
    CachedRenderSpec::set_default_factory(nullptr);
    AppPreferences_Qt::install(nullptr);
  }

  std::shared_ptr<DataBundle> canvas(const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    auto made = logic.create_canvas(title);
    // ASSERT_TRUE needs a function returning void, so a failure is only recorded here and the
    // caller gets a null pointer.
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }

  SettingsSandbox sandbox;
  ScopedEnglishTexts texts;
  ScratchLibrary scratch;
  // Kept apart from the project in scratch, so that any entry found here at the end comes from the
  // export.
  FsScratchDir out;
  std::shared_ptr<AppPreferences_Qt> prefs;
  std::shared_ptr<ProjectFolder> site;
  QWidget parent;
};

// Cancel after the first render, while the report's pictures render or
// while the archive is written (the renders first, then the report, then
// the writing, one item per image: items 4 to 6 of 9 are the report's).
TEST_F(ZipExportCancel, ACancelledPackageLeavesNoFile) {
  // Three canvases make 3 + 3 = 6 items, or 3 + 3 + 3 = 9 with the report. So 4 falls on the first
  // image written without the report, but on the report's first item with it, and 8 on the second
  // image written.
  const struct {
    const char* name;
    bool report;
    int done;
  } rows[] = {{"after the first render", false, 1},
              {"during the report", true, 4},
              {"while the archive is written", false, 4},
              {"while the archive with its report is written", true, 8}};
  Entities selection{canvas("Bad"), canvas("Flur"), canvas("Keller")};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ModalAnswerer answers;
    // The export blocks in its modal windows, so the answers are queued before it starts, in the
    // order in which the windows open.
    answers.then([&r](QWidget* w) {
      ASSERT_NE(qobject_cast<DialogZipExport*>(w), nullptr);
      w->findChild<QCheckBox*>("checkBox_includeAnnotated")->setChecked(true);
      w->findChild<QCheckBox*>("checkBox_includeOriginal")->setChecked(false);
      w->findChild<QCheckBox*>("checkBox_includePDF")->setChecked(r.report);
      w->findChild<QCheckBox*>("checkBox_includeVNF")->setChecked(false);
      w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    answers.then_save_name(QString::fromStdString((out.path() / "package.zip").to_string()));
    QString said;
    answers.then([&said](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      said = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    ProgressCancel cancel(r.done);
    VNResult<void> result = export_zip_with_dialog(&parent, selection);
    // A cancel counts as success, not as an error; clicked() below rules out a run that ended
    // before the cancel.
    EXPECT_TRUE(result.ok()) << result.get_error()->get_full_message();
    EXPECT_TRUE(cancel.clicked());
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(said.toStdString(), "The export was cancelled.");
    EXPECT_TRUE(std::filesystem::is_empty(out.path().to_string()));
  }
}

}  // namespace ZipExportCancelTest
