#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/element/MetaProperty.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/measure/GMeasure.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/tables/Table.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/export/CsvFormat.h"
#include "library/tables/CsvWriter.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplateStore.h"

namespace TemplateThreadsTest_ns {

TEST(TemplateThreads, ConstQueriesOnOneTemplateWhileItIsCloned) {
  register_template_kinds();
  auto made = EntityTemplate::from_json(nlohmann::json::parse(R"({"class":"custom","id":"abc","name":"T","derived":{
    "tags":[{"id":"w","name":"Walls","filter-element":"length"},{"id":"c","name":"Marks","filter-element":"counter"}],
    "table-specs":[{"id":"s","name":"S","columns":[{"content-type":"label-type","expr":"w","title":"Wall"}]}]}})"));
  ASSERT_TRUE(made.ok() && *made);
  const std::shared_ptr<const EntityTemplate> shared = *made;
  const nlohmann::json expected = shared->to_json();

  auto measure = std::make_shared<GMeasure>();
  auto counter = std::make_shared<GCounter>();
  MetaProperty count;
  count.set_id("abc:count");
  count.set_integer(4);
  counter->set_property(count);

  // One image that uses the template, filled into its table by every worker.
  ScratchLibrary scratch;
  auto folder = ProjectFolder::create(scratch / "site", "Site").value();
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::in_folder;
  logic.target_folder = folder;
  auto bundle = logic.create_canvas("Wall");
  ASSERT_TRUE(bundle.ok());
  bundle.value()->set_template(shared);
  ASSERT_EQ(bundle.value()->write_vnm_file(), nullptr);
  ExportImagesSet images;
  ASSERT_EQ(images.list_entities_for_export(folder), nullptr);
  const std::shared_ptr<const TableSpec> spec = shared->get_table_specs_const().front();

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        auto tag = shared->get_tag_spec(measure);
        if (!tag || tag->get_choices().size() != 2u) ++wrong;
        if (shared->get_property_specs(counter).size() != 1u) ++wrong;
        if (shared->get_integer_property("abc:count", counter) != 4) ++wrong;
        if (!shared->equals(*shared) || shared->to_json() != expected) ++wrong;
        if (shared->get_table_specs_const().size() != 1u) ++wrong;
        Table table;
        spec->fill_table(table, images, true);
        if (table.get_row_count() != 2 || table.get_column_count() != 1) ++wrong;
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    auto copy = EntityTemplate_Custom::cast(shared->clone());
    if (!copy || !copy->equals(*shared)) ++wrong;
    copy->tags[0]->name = "changed";
    (void)TemplateStore::get()->get_templates_const();
  }
  stop = true;
  for (auto& t : workers) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(shared->to_json(), expected);
  EntityTemplate::unregister_class("custom");
}

// The numbering counters belong to one fill: two fills of one layout at once give the same table.
TEST(TemplateThreads, TwoFillsOfOnePartsListAtOnce) {
  register_template_kinds();
  auto made = EntityTemplate::from_json(nlohmann::json::parse(R"({"class":"partslist","id":"p","name":"P","derived":{
    "tags":[{"id":"m","name":"Marks"}],"table-specs":[{"id":"s","name":"S","item_number_type":"combined"}]}})"));
  ASSERT_TRUE(made.ok() && *made);
  const std::shared_ptr<const EntityTemplate> shared = *made;
  ScratchLibrary scratch;
  auto folder = ProjectFolder::create(scratch / "site", "Site").value();
  for (int image = 0; image < 3; ++image) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto bundle = logic.create_canvas("Wall " + std::to_string(image));
    ASSERT_TRUE(bundle.ok());
    std::vector<std::shared_ptr<GElement>> elements;
    for (int i = 0; i < 20; ++i) {
      auto counter = std::make_shared<GCounter>();
      MetaProperty tag;
      tag.set_id("p:tag");
      tag.set_enum("m");
      counter->set_property(tag);
      elements.push_back(counter);
    }
    bundle.value()->update_vnm_file([&](VNMFile& f) {
      f.document()["elements"] = gelements_to_json(elements, f.version_info());
      f.set_template(shared);
    });
    ASSERT_EQ(bundle.value()->write_vnm_file(), nullptr);
  }
  ExportImagesSet images;
  ASSERT_EQ(images.list_entities_for_export(folder), nullptr);
  const std::shared_ptr<const TableSpec> spec = shared->get_table_specs_const().front();
  Table alone;
  spec->fill_table(alone, images, true);
  const std::string expected = write_csv(alone, CsvFormat());
  ASSERT_NE(expected.find("3/60"), std::string::npos);

  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        Table table;
        spec->fill_table(table, images, true);
        if (write_csv(table, CsvFormat()) != expected) ++wrong;
      }
    });
  }
  for (auto& t : workers) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EntityTemplate::unregister_class("partslist");
}

}  // namespace TemplateThreadsTest_ns
