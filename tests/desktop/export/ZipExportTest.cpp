// The ZIP export's switches and runner over a scratch library, with the
// real export preferences in a settings sandbox and the fonts directory of
// its directories; packages checked with unzip.

#include <cstdlib>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/StagedDirectory.h"
#include "desktop/export/DialogZipExport.h"
#include "desktop/exportoptions/WidgetZipExportOptions.h"
#include "desktop/export/ZipExport.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/document/VNMFile.h"
#include "library/export/ExportImagesSet.h"
#include "library/export/VNError_CannotCreateZIPFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/SettingsSandbox.h"
#include "library/support/TestAppPreferences.h"
#include "support/FsScratch.h"

namespace ZipExportTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

const char* const kSwitches[] = {"checkBox_includeAnnotated",   "checkBox_includeOriginal", "checkBox_includeDetailImages",
                                 "checkBox_includeAudioNotes", "checkBox_includePDF",      "checkBox_includeVNF"};

// Sets the dialog's six switches to on and confirms (or cancels) it.
ModalAnswerer::Answer switches(std::vector<bool> on, bool confirm = true) {
  return [on, confirm](QWidget* w) {
    ASSERT_NE(qobject_cast<DialogZipExport*>(w), nullptr);
    for (size_t i = 0; i < on.size(); ++i) w->findChild<QCheckBox*>(kSwitches[i])->setChecked(on[i]);
    w->findChild<QDialogButtonBox*>("buttonBox")
        ->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
  };
}

class ZipExport : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    prefs = std::make_shared<TestAppPreferences>();
    AppPreferences::set_instance(prefs);
    site = ProjectFolder::create(scratch / "site", "Site").value();
  }
  void TearDown() override { AppPreferences::set_instance(nullptr); }

  std::shared_ptr<DataBundle> canvas(const std::string& title) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    auto made = logic.create_canvas(title);
    EXPECT_TRUE(made.ok());
    return made.ok() ? made.value() : nullptr;
  }
  // The "zip" member stored in "preferences.cfg"; null when none.
  nlohmann::json stored_switches() {
    if (!fs_exists(sandbox.file("preferences.cfg"))) return nullptr;
    const nlohmann::json file = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
    const nlohmann::json::json_pointer at("/preferences/export/zip");
    return file.contains(at) ? file[at] : nlohmann::json();
  }
  Path fonts() { return Path(sandbox.directories().get_fonts_directory()); }

  SettingsSandbox sandbox;
  ScopedEnglishTexts texts;
  ScratchLibrary scratch;
  std::shared_ptr<TestAppPreferences> prefs;
  std::shared_ptr<ProjectFolder> site;
  QWidget parent;
  ModalAnswerer answers;
};

TEST_F(ZipExport, TheSwitchesShowTheStoredDefaults) {
  struct Row {
    const char* name;
    const char* text;
    bool first_use;
  };
  const Row rows[] = {{"checkBox_includeAnnotated", "Include annotated images", true},
                      {"checkBox_includeOriginal", "Include original images", false},
                      {"checkBox_includeDetailImages", "Include detail images", false},
                      {"checkBox_includeAudioNotes", "Include audio notes", false},
                      {"checkBox_includePDF", "Include PDF report", false},
                      {"checkBox_includeVNF", "Include VNF folder archive", false}};
  DialogZipExport dialog(&parent);
  EXPECT_EQ(dialog.windowTitle(), "ZIP export options");
  auto* widget = dialog.findChild<WidgetZipExportOptions*>();
  ASSERT_NE(widget, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* box = widget->findChild<QCheckBox*>(r.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), r.text);
    EXPECT_EQ(box->isChecked(), r.first_use);
  }
  prefs->export_prefs().include_vnf_file = true;
  prefs->export_prefs().include_annotated_images = false;
  WidgetZipExportOptions stored(&parent);
  EXPECT_FALSE(stored.checkBox_includeAnnotated->isChecked());
  EXPECT_TRUE(stored.checkBox_includeVNF->isChecked());
  EXPECT_TRUE(stored.get_options().include_vnf_file);
  // Unchanged switches save nothing.
  VNResult<bool> saved = stored.save_as_default();
  ASSERT_TRUE(saved.ok());
  EXPECT_FALSE(saved.value());
  EXPECT_TRUE(stored_switches().is_null());
}

TEST_F(ZipExport, CancellingWritesNothingAndAConfirmedDialogIsStored) {
  struct Row {
    const char* name;
    bool confirm;
    bool cancel_file_dialog;
    bool stored;
  };
  const Row rows[] = {{"options dialog cancelled", false, false, false},
                      {"file dialog cancelled", true, true, true}};
  Entities selection{canvas("Bad")};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModalAnswerer local;
    local.then(switches({false, true, false, false, false, true}, r.confirm));
    SeenFileDialog seen;
    if (r.cancel_file_dialog) local.then_cancel_file_dialog(&seen);
    VNResult<void> result = export_zip_with_dialog(&parent, selection);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(local.answered(), r.cancel_file_dialog ? 2 : 1);
    EXPECT_EQ(local.pending(), 0);
    if (r.cancel_file_dialog) {
      EXPECT_EQ(seen.name_field.toStdString(), "Bad.zip");
    }
    if (r.stored) {
      EXPECT_EQ(stored_switches(), nlohmann::json::parse(R"({"include-annotated-images": false,
          "include-original-images": true, "include-detail-images": false, "include-audio-notes": false,
          "include-pdf-file": false, "include-vnf-file": true})"));
    } else {
      EXPECT_TRUE(stored_switches().is_null());
    }
    // The fonts are made ready only past the file dialog.
    EXPECT_FALSE(fs_exists(fonts() / "Roboto-Regular.ttf"));
  }
}

TEST_F(ZipExport, ProposedNames) {
  struct Row {
    const char* name;
    std::vector<const char*> titles;
    bool at_root;
    const char* proposed;
  };
  const Row rows[] = {{"one image", {"Bad"}, false, "Bad.zip"},
                      {"a title with / and :", {"A/B:C"}, false, "A_B_C.zip"},
                      {"images at the library root", {"Bad", "Flur"}, true, "Vindral-export.zip"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.at_root) {
      auto root = ProjectFolder::open(scratch.root(), true);
      ASSERT_TRUE(root.ok());
      site = root.value();
    }
    Entities selection;
    for (const char* title : r.titles) selection.push_back(canvas(title));
    SeenFileDialog seen;
    answers.then(switches({true, false, false, false, false, false}));
    answers.then_cancel_file_dialog(&seen);
    EXPECT_TRUE(export_zip_with_dialog(&parent, selection).ok());
    EXPECT_EQ(seen.name_field.toStdString(), r.proposed);
  }
}

TEST_F(ZipExport, AnEntryThatCannotBeListedIsTheOnlyCause) {
  auto gone = ProjectFolder::create(site->get_path() / "gone", "Gone").value();
  Entities selection{canvas("Bad"), gone};
  ASSERT_TRUE(StagedDirectory::remove_tree(gone->get_path()).ok());
  ExportImagesSet alone;
  const VNErrorPtr listing = alone.list_entities_for_export(gone);
  ASSERT_NE(listing, nullptr);
  answers.then(switches({true, false, false, false, false, false}));
  VNResult<void> result = export_zip_with_dialog(&parent, selection);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(dynamic_cast<const VNError_CannotCreateZIPFile*>(result.get_error().get()), nullptr);
  ASSERT_EQ(result.get_error()->causes.size(), 1u);
  EXPECT_EQ(result.get_error()->causes[0]->get_full_message(), listing->get_full_message());
  EXPECT_EQ(answers.answered(), 1);
}

TEST_F(ZipExport, APackageIsWrittenAndTheImagesWithoutOriginalNamed) {
  std::shared_ptr<DataBundle> damaged = canvas("Flur");
  // A background description that does not read: the original counts as missing.
  damaged->update_vnm_file([](VNMFile& f) {
    for (auto& [key, value] : f.document().items())
      if (key.find("background") != std::string::npos) value = 5;
  });
  ASSERT_EQ(damaged->write_vnm_file(), nullptr);
  Entities selection{canvas("Bad"), damaged, canvas("Keller")};
  const Path target = scratch.scratch / "package.zip";
  QString warning;
  answers.then(switches({false, true, false, false, false, true}));
  answers.then_save_name(QString::fromStdString(target.to_string()));
  answers.then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    warning = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  VNResult<void> result = export_zip_with_dialog(&parent, selection);
  ASSERT_TRUE(result.ok()) << result.get_error()->get_full_message();
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(warning.toStdString(), "These images were exported without their original photo: Flur");
  EXPECT_EQ(std::system(("unzip -tq '" + target.to_string() + "' > /dev/null").c_str()), 0);
  // The fonts are made ready although no report is packed.
  for (const char* font : {"FreeSans.ttf", "Roboto-Regular.ttf", "Roboto-Bold.ttf"})
    EXPECT_TRUE(fs_exists(fonts() / font)) << font;
}

TEST_F(ZipExport, AFailedSaveOfTheSwitchesIsShownAndTheExportGoesOn) {
  // A directory where the file goes: every write of it fails, root or not.
  ASSERT_TRUE(fs_exists(sandbox.settings_directory()));
  fs_mkdir(sandbox.file("preferences.cfg"));
  ConfigFileRegistry::get_instance().reset();
  (void)ConfigFileRegistry::get_instance().load_all();
  Entities selection{canvas("Bad")};
  QString shown;
  SeenFileDialog seen;
  answers.then(switches({true, true, false, false, false, false}));
  answers.then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  answers.then_cancel_file_dialog(&seen);
  EXPECT_TRUE(export_zip_with_dialog(&parent, selection).ok());
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_TRUE(seen.was_file_dialog);
  EXPECT_TRUE(prefs->export_prefs().include_original_images);
}

}  // namespace ZipExportTest
