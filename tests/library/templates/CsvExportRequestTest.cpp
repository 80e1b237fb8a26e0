// CSV table exports and the template lists they choose from, over a library
// whose images use two templates: A, B, A in batch order.

#include "library/templates/CsvExportRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/TableSpec.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/PythonCsvReader.h"
#include "library/support/ScratchLibrary.h"
#include "library/tables/Table.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/ExportTableSpecs.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/VNError_CsvExport_NoTable.h"
#include "support/CrashLogRecorder.h"
#include "support/TestTranslations.h"

namespace CsvExportRequestTest_ns {

using Rows = std::vector<std::vector<std::string>>;

// A layout that records the crash-log context of its fill and gives one row.
class ContextSpec : public TableSpec {
 public:
  std::string get_name() const override { return "context"; }
  std::shared_ptr<TableSpec> clone() const override { return std::make_shared<ContextSpec>(*this); }
  void fill_table(Table& table, const ExportImagesSet&, bool for_tables) const override {
    table.reset(1);
    table.add_text(table.add_row(TableRowKind::data), 0, for_tables ? "tables" : "report");
    seen = crash_log_context_text();
  }
  mutable std::string seen;
};

class CsvExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_error_texts(pool.pool());
    register_template_kinds();
    a = make_template("A", "a-table", "$image_name");
    b = make_template("B", "b-table", "$image_number");
    site = ProjectFolder::create(scratch / "site", "Site").value();
    // Two folders in name order: the batch lists one's images, then two's.
    auto one = ProjectFolder::create(site->get_path() / "1", "1").value();
    auto two = ProjectFolder::create(site->get_path() / "2", "2").value();
    image(one, "Küche; Süd", a, 3);
    image(two, "Bad", b, 8);
    image(two, "Flur \"West\"", b, 9);
    auto three = ProjectFolder::create(site->get_path() / "3", "3").value();
    image(three, "Keller", a, 1);
    request.csv_text = "before";
  }
  void TearDown() override { EntityTemplate::unregister_class("custom"); }

  static std::shared_ptr<EntityTemplate_Custom> make_template(const std::string& id, const std::string& spec_id,
                                                              const std::string& expr) {
    auto t = std::make_shared<EntityTemplate_Custom>();
    t->set_id(id);
    t->set_name("Template " + id);
    auto spec = std::make_shared<TableSpec_Custom>(t);
    spec->set_id(spec_id);
    auto column = std::make_shared<TableSpec_Custom_Column>();
    column->expr = expr;
    column->title = "Column " + id;
    spec->add_column(column);
    t->add_table_spec(spec);
    return t;
  }

  void image(const std::shared_ptr<ProjectFolder>& folder, const std::string& title,
             const std::shared_ptr<EntityTemplate>& t, int32_t number) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.create_canvas(title);
    ASSERT_TRUE(made.ok());
    made.value()->set_template(t);
    made.value()->update_vnm_file([&](VNMFile& f) { f.set_number(number); });
    ASSERT_EQ(made.value()->write_vnm_file(), nullptr);
  }

  ScopedTranslationPool pool;
  ScratchLibrary scratch;
  std::shared_ptr<EntityTemplate_Custom> a, b;
  std::shared_ptr<ProjectFolder> site;
  CsvExportRequest request;
};

TEST_F(CsvExportTest, TheTemplatesTheImagesUse) {
  EXPECT_TRUE(collect_export_table_specs(request).empty());
  ASSERT_EQ(request.list_entities_for_export(site), nullptr);
  std::vector<std::string> ids;
  for (const auto& t : collect_export_table_specs(request)) ids.push_back(t->get_id());
  // One per id, in the order the ids first occur in the batch (the listing's order).
  const ExportBatch batch = request.create_flat_batch();
  ASSERT_EQ(batch.entries.size(), 4u);
  std::vector<std::string> first_seen;
  for (const auto& entry : batch.entries) {
    const std::string id = entry.bundle->get_templates().front()->get_id();
    if (std::find(first_seen.begin(), first_seen.end(), id) == first_seen.end()) first_seen.push_back(id);
  }
  EXPECT_EQ(ids, first_seen);
  EXPECT_EQ(ids.size(), 2u);
  ASSERT_EQ(list_image_templates(batch.entries[1]).size(), 1u);
  EXPECT_EQ(list_image_templates(batch.entries[1]).front()->get_id(),
            batch.entries[1].bundle->get_templates().front()->get_id());
  // No templates while the image library is not usable.
  scratch.library.set_state(2);
  EXPECT_TRUE(list_image_templates(batch.entries[0]).empty());
  EXPECT_TRUE(collect_export_table_specs(request).empty());
  scratch.library.set_state(1);
}

TEST_F(CsvExportTest, ExportsTheChosenTable) {
  ASSERT_EQ(request.list_entities_for_export(site), nullptr);
  struct Case {
    const char* what;
    const char* template_id;
    const char* table_spec_id;
    Rows rows;  // null: no table
    VNError_CsvExport_NoTable::Missing missing;
    const char* message;
  };
  const Case cases[] = {
      {"the first template", "A", "a-table", Rows{{"Column A"}, {"Keller"}, {"Küche; Süd"}}, {}, nullptr},
      {"the second template", "B", "b-table", Rows{{"Column B"}, {"8"}, {"9"}}, {}, nullptr},
      {"a template no image uses", "C", "a-table", {}, VNError_CsvExport_NoTable::no_template,
       "No exported image uses the template with the id 'C'."},
      {"a table of the other template", "A", "b-table", {}, VNError_CsvExport_NoTable::no_table_spec,
       "The template has no table with the id 'b-table'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    request.template_id = c.template_id;
    request.table_spec_id = c.table_spec_id;
    request.csv_text = "before";
    VNResult<std::string> made = make_table_for_export(request);
    if (!c.message) {
      ASSERT_TRUE(made.ok());
      EXPECT_EQ(made.value(), request.csv_text);
      // The body rows in name order: the batch has the listing's order.
      Rows rows = python_csv_rows(made.value(), ';');
      if (rows.size() > 1) std::sort(rows.begin() + 1, rows.end());
      EXPECT_EQ(rows, c.rows);
      // The same request again gives the same text.
      EXPECT_EQ(make_table_for_export(request).value(), made.value());
      continue;
    }
    const auto* error = dynamic_cast<const VNError_CsvExport_NoTable*>(made.get_error().get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->get_missing(), c.missing);
    EXPECT_EQ(error->get_message(), c.message);
    EXPECT_EQ(request.csv_text, "before");
  }
  // The images' titles with the separator and a double quote are quoted as the format says.
  request.template_id = "A";
  request.table_spec_id = "a-table";
  request.csv_format.with_header_row = false;
  const std::string text = make_table_for_export(request).value();
  EXPECT_EQ(text.size(), std::string("\"Küche; Süd\"\nKeller\n").size());
  EXPECT_NE(text.find("\"Küche; Süd\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Keller\n"), std::string::npos) << text;
}

TEST_F(CsvExportTest, AnEmptySetHasNoTemplate) {
  request.template_id = "A";
  request.table_spec_id = "a-table";
  VNResult<std::string> made = make_table_for_export(request);
  const auto* error = dynamic_cast<const VNError_CsvExport_NoTable*>(made.get_error().get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->get_id(), "A");
  EXPECT_EQ(request.csv_text, "before");
}

// A kind whose one layout records its fill.
class ContextTemplate : public EntityTemplate {
 public:
  static constexpr const char* kClass = "csv-context-test";
  std::string get_class() const override { return kClass; }
  std::string get_class_display_name() const override { return kClass; }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {spec()}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {spec()}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<ContextTemplate>(*this); }
  nlohmann::json to_json() const override {
    return {{"class", kClass}, {"derived", nlohmann::json::object()}, {"id", get_id()}, {"name", get_name()}};
  }
  static std::shared_ptr<ContextSpec> spec() {
    static const auto made = [] {
      auto s = std::make_shared<ContextSpec>();
      s->set_id("context");
      return s;
    }();
    return made;
  }
};

TEST_F(CsvExportTest, TheFillRunsUnderItsCrashLogLine) {
  EntityTemplate::register_class(ContextTemplate::kClass, [] { return std::make_shared<ContextTemplate>(); });
  auto t = std::make_shared<ContextTemplate>();
  t->set_id("ctx");
  auto folder = ProjectFolder::create(scratch / "ctx", "Ctx").value();
  image(folder, "One", t, 1);
  CsvExportRequest ctx;
  ASSERT_EQ(ctx.list_entities_for_export(folder), nullptr);
  ctx.template_id = "ctx";
  ctx.table_spec_id = "context";
  CrashLogRecorder recorder;
  const std::string before = crash_log_context_text();
  EXPECT_EQ(make_table_for_export(ctx).value(), "tables\n");
  const std::string& seen = ContextTemplate::spec()->seen;
  EXPECT_EQ(seen.substr(seen.size() >= 9 ? seen.size() - 9 : 0), "ExportCSV");
  EXPECT_EQ(crash_log_context_text(), before);
  EntityTemplate::unregister_class(ContextTemplate::kClass);
}

}  // namespace CsvExportRequestTest_ns
