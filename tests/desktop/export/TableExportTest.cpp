// The CSV and XLSX table exports over a scratch library whose images use
// custom templates: the table choice, the questions that cancel, the
// information box, the errors with their causes and the file written.

#include <sys/resource.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "base/files/FileIO.h"
#include "base/files/StagedDirectory.h"
#include "desktop/export/CsvXlsxExportOptionsDialog.h"
#include "desktop/export/TableExport.h"
#include "desktop/export/VNError_CannotGenerateCsv.h"
#include "desktop/export/XlsxTableWriter.h"
#include "desktop/fileio/VNError_Export_NotAvailable.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/VNMFile.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/support/TestAppPreferences.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"
#include "support/ShellCommand.h"

namespace TableExportTest {

using Entities = std::vector<std::shared_ptr<DataEntity>>;

std::shared_ptr<EntityTemplate_Custom> make_template(const std::string& id, const std::vector<std::string>& specs) {
  auto t = std::make_shared<EntityTemplate_Custom>();
  t->set_id(id);
  t->set_name("Template " + id);
  for (const std::string& spec_id : specs) {
    auto spec = std::make_shared<TableSpec_Custom>(t);
    spec->set_id(spec_id);
    spec->name = "Table " + spec_id;
    auto column = std::make_shared<TableSpec_Custom_Column>();
    column->expr = "$image_number";
    column->title = "Column " + spec_id;
    spec->add_column(column);
    t->add_table_spec(spec);
  }
  return t;
}

// Clicks the dialog's button of role.
ModalAnswerer::Answer press(QDialogButtonBox::StandardButton button) {
  return [button](QWidget* w) {
    auto* box = w->findChild<QDialogButtonBox*>();
    if (auto* message = qobject_cast<QMessageBox*>(w)) {
      message->button(QMessageBox::Ok)->click();
      return;
    }
    ASSERT_NE(box, nullptr);
    box->button(button)->click();
  };
}

class TableExport : public testing::Test {
 protected:
  void SetUp() override {
    register_template_kinds();
    prefs = std::make_shared<TestAppPreferences>();
    prefs->export_prefs().csv_format.cell_separator = ',';
    AppPreferences::set_instance(prefs);
    two = make_template("A", {"a1", "a2"});
    one = make_template("B", {"b1"});
    site = ProjectFolder::create(scratch / "site", "Site").value();
  }
  void TearDown() override {
    AppPreferences::set_instance(nullptr);
    XlsxTableWriter::install({});
    EntityTemplate::unregister_class("custom");
  }

  std::shared_ptr<DataBundle> image(const std::string& title, const std::shared_ptr<EntityTemplate>& t, int number) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = site;
    auto made = logic.create_canvas(title);
    EXPECT_TRUE(made.ok());
    if (!made.ok()) return nullptr;
    if (t) made.value()->set_template(t);
    made.value()->update_vnm_file([&](VNMFile& f) { f.set_number(number); });
    EXPECT_EQ(made.value()->write_vnm_file(), nullptr);
    return made.value();
  }
  Path target(const std::string& name) const { return scratch.scratch / name; }
  std::string read(const Path& path) const { return fs_read_text(path); }

  ScopedEnglishTexts texts;
  ScratchLibrary scratch;
  std::shared_ptr<TestAppPreferences> prefs;
  std::shared_ptr<EntityTemplate_Custom> two, one;
  std::shared_ptr<ProjectFolder> site;
  QWidget parent;
  ModalAnswerer answers;
};

TEST_F(TableExport, ASingleTableIsWrittenWithoutTheChoice) {
  Entities selection{image("Bad", one, 8), image("Flur", one, 9)};
  SeenFileDialog seen;
  answers.then_save_name(QString::fromStdString(target("out").to_string()), &seen);
  VNResult<bool> result = export_csv(&parent, selection);
  ASSERT_TRUE(result.ok()) << result.get_error()->get_message();
  EXPECT_TRUE(result.value());
  EXPECT_EQ(answers.answered(), 1);
  EXPECT_EQ(seen.name_field.toStdString(), "Site.csv");
  const std::string csv = read(target("out.csv"));
  EXPECT_EQ(csv.rfind("Column b1", 0), 0u) << csv;
  EXPECT_NE(csv.find("8"), std::string::npos);
  EXPECT_NE(csv.find("9"), std::string::npos);
}

TEST_F(TableExport, SeveralTablesAreOfferedAndTheChosenOneWritten) {
  Entities selection{image("Küche", two, 3)};
  CsvXlsxExportOptionsDialog* shown = nullptr;
  std::vector<std::string> items;
  bool name_greyed = false;
  std::string name;
  answers.then_save_name(QString::fromStdString(target("chosen.csv").to_string()));
  answers.then([&](QWidget* w) {
    shown = qobject_cast<CsvXlsxExportOptionsDialog*>(w);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(w->windowTitle(), "Choose table to export");
    auto* combo = w->findChild<QComboBox*>("comboBox_tableSpec");
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    EXPECT_EQ(combo->currentIndex(), 0);
    auto* line = w->findChild<QLineEdit*>("lineEdit_templateName");
    name_greyed = !line->isEnabled();
    name = line->text().toStdString();
    combo->setCurrentIndex(1);
    w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  });
  VNResult<bool> result = export_csv(&parent, selection);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.value());
  EXPECT_EQ(items, (std::vector<std::string>{"Table a1", "Table a2"}));
  EXPECT_TRUE(name_greyed);
  EXPECT_EQ(name, "Template A");
  EXPECT_EQ(read(target("chosen.csv")).rfind("Column a2", 0), 0u);
}

TEST_F(TableExport, CancellingAnyStepWritesNothingAndReportsNothing) {
  struct Row {
    const char* name;
    bool xlsx;
    std::function<void(ModalAnswerer&)> answer;
    int answered;
  };
  const Row rows[] = {
      {"file dialog, CSV", false, [](ModalAnswerer& a) { a.then_cancel_file_dialog(); }, 1},
      {"file dialog, XLSX", true, [](ModalAnswerer& a) { a.then_cancel_file_dialog(); }, 1},
      {"table choice", false,
       [this](ModalAnswerer& a) {
         a.then_save_name(QString::fromStdString(target("none.csv").to_string()));
         a.then(press(QDialogButtonBox::Cancel));
       },
       2},
  };
  int written = 0;
  XlsxTableWriter::install([&](const ExportImagesSet&, const std::string&, const std::string&, const Path&) {
    ++written;
    return VNResult<void>();
  });
  Entities selection{image("Küche", two, 3)};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ModalAnswerer local;
    r.answer(local);
    VNResult<bool> result = r.xlsx ? export_xlsx(&parent, selection) : export_csv(&parent, selection);
    EXPECT_TRUE(result.ok());
    if (result.ok()) {
      EXPECT_FALSE(result.value());
    }
    EXPECT_EQ(local.answered(), r.answered);
    EXPECT_FALSE(fs_exists(target("none.csv")));
  }
  EXPECT_EQ(written, 0);
}

TEST_F(TableExport, ImagesWithoutATemplateGetTheInformationBox) {
  struct Row {
    bool xlsx;
    const char* title;
  };
  const Row rows[] = {{false, "Cannot export the CSV file."}, {true, "Cannot export the XLSX file."}};
  XlsxTableWriter::install(
      [](const ExportImagesSet&, const std::string&, const std::string&, const Path&) { return VNResult<void>(); });
  Entities selection{image("Plain", nullptr, 1)};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    QString title, text;
    answers.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      EXPECT_EQ(box->icon(), QMessageBox::Information);
      box->button(QMessageBox::Ok)->click();
    });
    VNResult<bool> result = r.xlsx ? export_xlsx(&parent, selection) : export_csv(&parent, selection);
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.value());
    EXPECT_EQ(title.toStdString(), r.title);
    EXPECT_EQ(text.toStdString(),
              "The selected images have no template in common.\n\n"
              "A table can only be exported for images that use the same template.");
  }
}

TEST_F(TableExport, TwoTemplatesExportTheFirstAndLogOnce) {
  Entities selection{image("Bad", one, 8), image("Küche", two, 3)};
  CrashLogRecorder log;
  answers.then_save_name(QString::fromStdString(target("first.csv").to_string()));
  VNResult<bool> result = export_csv(&parent, selection);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(read(target("first.csv")).rfind("Column b1", 0), 0u);
  int several = 0;
  for (const auto& report : log.reports())
    if (report.tag == "warn UICsvExport" && report.payload == "several templates") ++several;
  EXPECT_EQ(several, 1);
}

TEST_F(TableExport, AnEntryThatCannotBeListedIsTheOnlyCause) {
  auto gone = ProjectFolder::create(site->get_path() / "gone", "Gone").value();
  Entities selection{image("Bad", one, 8), gone};
  ASSERT_TRUE(StagedDirectory::remove_tree(gone->get_path()).ok());
  ExportImagesSet alone;
  const VNErrorPtr listing = alone.list_entities_for_export(gone);
  ASSERT_NE(listing, nullptr);
  VNResult<bool> result = export_csv(&parent, selection);
  ASSERT_FALSE(result.ok());
  const VNErrorPtr& error = result.get_error();
  EXPECT_NE(dynamic_cast<const VNError_CannotGenerateCsv*>(error.get()), nullptr);
  EXPECT_EQ(error->get_message(), "Cannot generate CSV file");
  ASSERT_EQ(error->causes.size(), 1u);
  EXPECT_EQ(error->causes[0]->get_full_message(), listing->get_full_message());
  EXPECT_EQ(answers.answered(), 0);
}

TEST_F(TableExport, XlsxGoesToTheInstalledWriterAndItsErrorComesBackUnwrapped) {
  Entities selection{image("Bad", one, 8)};
  EXPECT_NE(dynamic_cast<const VNError_Export_NotAvailable*>(export_xlsx(&parent, selection).get_error().get()),
            nullptr);
  std::string seen_template, seen_spec, seen_path;
  int seen_images = 0;
  VNErrorPtr failure;
  XlsxTableWriter::install([&](const ExportImagesSet& set, const std::string& t, const std::string& s, const Path& p) {
    seen_template = t;
    seen_spec = s;
    seen_path = p.to_string();
    seen_images = set.get_image_count();
    return failure ? VNResult<void>(failure) : VNResult<void>();
  });
  SeenFileDialog seen;
  answers.then_save_name(QString::fromStdString(target("book").to_string()), &seen);
  VNResult<bool> result = export_xlsx(&parent, selection);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.value());
  EXPECT_EQ(seen.name_field.toStdString(), "Bad.xlsx");
  EXPECT_EQ(seen_template, "B");
  EXPECT_EQ(seen_spec, "b1");
  EXPECT_EQ(seen_path, target("book.xlsx").to_string());
  EXPECT_EQ(seen_images, 1);

  failure = std::make_shared<VNError_Export_NotAvailable>("fake");
  answers.then_save_name(QString::fromStdString(target("book2").to_string()));
  result = export_xlsx(&parent, selection);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.get_error(), failure);
}

// The program's workbook writer fills the chosen table: openpyxl reads the
// header and one row per image, in the name order.
TEST_F(TableExport, TheWorkbookWriterWritesTheChosenTable) {
  Entities selection{image("Flur", two, 9), image("Bad", two, 8)};
  XlsxTableWriter::install(XlsxTableWriter::workbook_writer());
  answers.then_save_name(QString::fromStdString(target("book").to_string()));
  answers.then([](QWidget* w) {
    auto* box = w->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(box->findText("Table a2"));
    w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  VNResult<bool> result = export_xlsx(&parent, selection);
  ASSERT_TRUE(result.ok()) << result.get_error()->get_full_message();
  EXPECT_TRUE(result.value());
  const std::string script =
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(\"|\".join(str(c.value) for c in ws[\"A\"] if c.value is not None))\n";
  const auto [status, out] =
      run_shell_command("/usr/bin/python3 -c '" + script + "' '" + target("book.xlsx").to_string() + "' 2>&1");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, "Column a2|8|9\n");
}

TEST_F(TableExport, TheLibraryRootProposesVindral) {
  auto root = ProjectFolder::open(scratch.root(), true);
  ASSERT_TRUE(root.ok());
  site = root.value();
  Entities selection{image("Bad", one, 8), image("Flur", one, 9)};
  SeenFileDialog seen;
  answers.then_cancel_file_dialog(&seen);
  EXPECT_TRUE(export_csv(&parent, selection).ok());
  EXPECT_EQ(seen.name_field.toStdString(), "Vindral.csv");
}

TEST_F(TableExport, AFailedWriteKeepsTheEarlierFile) {
  Entities selection{image("Bad", one, 8), image("Flur", one, 9)};
  const Path path = target("kept.csv");
  fs_write_text(path, "earlier");
  // Writes beyond a few bytes fail (EFBIG instead of the signal).
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 8;
  answers.then_save_name(QString::fromStdString(path.to_string()));
  answers.then([](QWidget* w) {
    // The toolkit asks whether to replace the existing file.
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  VNResult<bool> result = export_csv(&parent, selection);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(dynamic_cast<const VNError_CannotGenerateCsv*>(result.get_error().get()), nullptr);
  ASSERT_EQ(result.get_error()->causes.size(), 1u);
  EXPECT_EQ(read(path), "earlier");
}

}  // namespace TableExportTest
