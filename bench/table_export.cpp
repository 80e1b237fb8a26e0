// Custom table layouts over a library of 1000 photo bundles with 50 tagged
// elements each (20 lengths, 15 rectangles, 15 counters) and a GPS block.
//
// BM_CustomTableFillAndCsv fills a layout of the image name, three tag
// columns (areas summed, lengths spread over three columns, counters) and the
// three GPS columns, then writes it with write_csv. Its floor, in the same
// iteration over the same bundles, reads each annotation's elements once with
// gelements_from_json and its background once with create_from_json: the
// reads a fill cannot avoid. Counter "ratio", aim <= 1.5.
//
// BM_AreaSumTableFillAndCsv fills the default area-sum table (item,
// description, count, width/height, plus/minus area, image sum) over the same
// bundles, whose rectangles carry an area-sum tag as well, once they use that
// template; then writes it with write_csv. Same floor. Counter "ratio", aim <= 1.5.
//
// BM_PartsListTableFillAndCsv fills a parts list of "used tags" with the
// counters of a tag combined into one row over the same bundles (their
// measures and counters carry parts-list tags too), once they use that
// template. Same floor. Counter "ratio", aim <= 1.5.
//
// BM_PropagateTemplate carries a changed template into the folder of those
// bundles; its floor is DataBundle::write_vnm_file of the same bundles alone.
// Counter "ratio", aim <= 1.3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/SysCalls.h"
#include "base/json/JsonParser.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/export/CsvFormat.h"
#include "library/tables/CsvWriter.h"
#include "library/tables/Table.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TableSpec_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "library/templates/TemplatePropagation.h"
#include "media/support/TestImages.h"

namespace {

constexpr int kBundles = 1000;

struct Library {
  Path root;
  std::shared_ptr<ProjectFolder> folder;
  std::shared_ptr<EntityTemplate_Custom> tmpl;
  std::shared_ptr<TableSpec_Custom> spec;
  std::shared_ptr<EntityTemplate_AreaSum> area_sum;
  std::shared_ptr<EntityTemplate_PartsList> parts_list;
  std::vector<std::shared_ptr<DataBundle>> bundles;
};

void set_value(const std::shared_ptr<GElement>& element, int label, double value) {
  auto dimension = element->get_label_dimension(label)->get_dimension(0);
  DimensionValue v;
  v.unit_class = dimension->get_unit_class();
  v.value = value;
  v.undefined = false;
  dimension->set_value(v);
}

template <typename E>
std::shared_ptr<E> tagged(const EntityTemplate_Custom& tmpl, const char* tag) {
  auto element = std::make_shared<E>();
  MetaProperty p;
  p.set_id(tmpl.get_tag_label_type());
  p.set_enum(tag);
  element->set_property(p);
  return element;
}

std::shared_ptr<TableSpec_Custom_Column> add_column(TableSpec_Custom& spec, const std::string& expr) {
  auto column = std::make_shared<TableSpec_Custom_Column>();
  column->expr = expr;
  spec.add_column(column);
  return column;
}

// Made once per run in a temporary directory (removed at exit).
Library& library() {
  static Library made = [] {
    register_template_kinds();
    Library lib;
    lib.root = create_temporary_directory("vindral-bench-tables");
    TiffBlock gps;
    gps.ascii(TiffBlock::GpsDir, 1, "N").rationals(TiffBlock::GpsDir, 2, {{48, 1}, {30, 1}, {0, 1}});
    gps.ascii(TiffBlock::GpsDir, 3, "E").rationals(TiffBlock::GpsDir, 4, {{2, 1}, {15, 1}, {0, 1}});
    const Path picture = lib.root / "photo.jpg";
    LocalFile::overwrite(picture, make_test_jpeg(64, 48, 3, {{0xE1, exif_payload(gps.build())}})).get_error();

    lib.tmpl = std::make_shared<EntityTemplate_Custom>();
    for (const char* id : {"len", "area", "cnt"}) {
      auto tag = std::make_shared<EntityTemplate_Custom_ElementTag>(id);
      tag->name = id;
      lib.tmpl->tags.push_back(tag);
    }
    lib.tmpl->tags[2]->filter_element = CustomTagFilter::counter;
    lib.spec = std::make_shared<TableSpec_Custom>(lib.tmpl);
    add_column(*lib.spec, "$image_name");
    auto area = add_column(*lib.spec, "area");
    area->measure = label_types().area;
    area->conflict_resolution = TableOperation::sum;
    auto len = add_column(*lib.spec, "len");
    len->measure = label_types().length;
    len->num_columns = 3;
    add_column(*lib.spec, "cnt");
    for (const char* gps_column : {"$image_gps_latitude", "$image_gps_longitude", "$image_map_link"})
      add_column(*lib.spec, gps_column);

    lib.area_sum = std::make_shared<EntityTemplate_AreaSum>();
    lib.area_sum->set_preset(EntityTemplate_AreaSum::wall_area);
    lib.parts_list = std::make_shared<EntityTemplate_PartsList>();
    for (auto [id, type] : {std::pair<const char*, PartsListTagType>{"cable", PartsListTagType_Length},
                            {"mark", PartsListTagType_Count}, {"unused", PartsListTagType_Area}}) {
      auto tag = std::make_shared<EntityTemplate_PartsList_Tag>();
      tag->id = id;
      tag->name = id;
      tag->type = type;
      lib.parts_list->add_tag(tag);
    }
    lib.parts_list->add_default_table_spec();
    lib.parts_list->table_specs[0]->combine_counters_into_one_row = true;
    auto parts_tag = [&](GElement& element, const char* id) {
      MetaProperty p;
      p.set_id(lib.parts_list->tag_key());
      p.set_enum(id);
      element.set_property(p);
    };

    // Setting up need not wait for the disk.
    SysCalls sys = SysCalls::real();
    sys.fsync = [](int) { return 0; };
    SysCalls::Scoped unsynced(sys);
    lib.folder = ProjectFolder::create(lib.root / "Site", "Site").value();
    std::vector<std::shared_ptr<GElement>> elements;
    for (int i = 0; i < 20; ++i) {
      elements.push_back(tagged<GMeasure>(*lib.tmpl, "len"));
      set_value(elements.back(), 0, 100.0 * (i + 1));
      parts_tag(*elements.back(), "cable");
    }
    for (int i = 0; i < 15; ++i) {
      auto rect = tagged<GRectangle>(*lib.tmpl, "area");
      set_value(rect, 0, 1000.0 + i);
      set_value(rect, 1, 2000.0 + i);
      set_value(rect, 2, 2e6 + i);
      MetaProperty area_tag;
      area_tag.set_id(lib.area_sum->get_tag_key());
      area_tag.set_enum(lib.area_sum->tags[i % 2 == 0 ? 0 : 3]->id);
      rect->set_property(area_tag);
      elements.push_back(rect);
    }
    for (int i = 0; i < 15; ++i) {
      auto counter = tagged<GCounter>(*lib.tmpl, "cnt");
      counter->set_number(i + 1);
      parts_tag(*counter, "mark");
      elements.push_back(counter);
    }
    for (int i = 0; i < kBundles; ++i) {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = lib.folder;
      auto bundle = logic.import_image_file(picture.to_string(), "Wall " + std::to_string(i + 1));
      if (!bundle.ok()) std::abort();
      bundle.value()->update_vnm_file([&](VNMFile& f) {
        f.document()["elements"] = gelements_to_json(elements, f.version_info());
        f.set_template(lib.tmpl);
      });
      if (bundle.value()->write_vnm_file()) std::abort();
      lib.bundles.push_back(bundle.value());
    }
    std::atexit([] {
      DataCache::get_instance().remove_subtree(Path());
      delete_directory_recursive(library().root, true).get_error();
    });
    return lib;
  }();
  return made;
}

// The reads every fill must make: each annotation's elements and background once.
std::size_t read_floor(const Library& lib) {
  std::size_t read = 0;
  for (const auto& bundle : lib.bundles) {
    const std::shared_ptr<VNMFile> annotation = bundle->copy_vnm_file();
    ElementListResult elements = gelements_from_json(*annotation, annotation->version_info().get_version("bench"));
    JsonParser parser(annotation->document().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    auto background = GLBackgroundImage::create_from_json(parser, bundle->get_path(), BkgImageLoadMode::Header);
    read += elements.elements.size() + (background.ok() ? 1 : 0);
  }
  return read;
}

// Fills spec over the folder's images and writes the CSV, against the read
// floor in the same iteration; rows is the row count the table must have.
void fill_against_floor(benchmark::State& state, Library& lib, const TableSpec& spec, int rows) {
  using Clock = std::chrono::steady_clock;
  ExportImagesSet set;
  if (set.list_entities_for_export(lib.folder)) {
    state.SkipWithError("the folder did not list");
    return;
  }
  Clock::duration filling{}, floor{};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    Table table;
    spec.fill_table(table, set, true);
    const std::string csv = write_csv(table, CsvFormat());
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(read_floor(lib));
    const auto end = Clock::now();
    filling += middle - start;
    floor += end - middle;
    bytes = csv.size();
    if (table.get_row_count() != rows) {
      state.SkipWithError("the table lacks rows");
      break;
    }
  }
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(filling.count()) / floor.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / state.iterations();
  state.counters["csv_kb"] = bytes / 1e3;
  state.counters["limit"] = 1.5;
}

void BM_CustomTableFillAndCsv(benchmark::State& state) {
  Library& lib = library();
  fill_against_floor(state, lib, *lib.spec, kBundles + 1);
}

// Makes every bundle use t instead of its template.
void use_template(Library& lib, const std::shared_ptr<EntityTemplate>& t) {
  SysCalls sys = SysCalls::real();
  sys.fsync = [](int) { return 0; };
  SysCalls::Scoped unsynced(sys);
  for (const auto& bundle : lib.bundles) {
    bundle->update_vnm_file([&](VNMFile& f) { f.set_template(t); });
    if (bundle->write_vnm_file()) std::abort();
  }
}

void BM_AreaSumTableFillAndCsv(benchmark::State& state) {
  Library& lib = library();
  use_template(lib, lib.area_sum);
  // A header, per image a title row and 15 element rows, separators between the images, the footer.
  fill_against_floor(state, lib, *lib.area_sum->table_spec, 1 + kBundles * 16 + (kBundles - 1) + 1);
}

void BM_PartsListTableFillAndCsv(benchmark::State& state) {
  Library& lib = library();
  use_template(lib, lib.parts_list);
  // A header, per image its row, 20 measures and one row of the counters, spacers between the images, the footer.
  fill_against_floor(state, lib, *lib.parts_list->table_specs[0], 1 + kBundles * 22 + (kBundles - 1) + 1);
}

void BM_PropagateTemplate(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Library& lib = library();
  Clock::duration propagating{}, floor{};
  int version = 0;
  for (auto _ : state) {
    auto changed = lib.tmpl->clone();
    changed->set_name("Version " + std::to_string(++version));
    const auto start = Clock::now();
    VNResult<void> done = propagate_template_to_folder_content(lib.folder, changed);
    const auto middle = Clock::now();
    for (const auto& bundle : lib.bundles)
      if (bundle->write_vnm_file()) std::abort();
    const auto end = Clock::now();
    propagating += middle - start;
    floor += end - middle;
    if (done.get_error()) {
      state.SkipWithError("the propagation failed");
      break;
    }
  }
  if (floor.count() > 0) state.counters["ratio"] = static_cast<double>(propagating.count()) / floor.count();
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / state.iterations();
  state.counters["limit"] = 1.3;
}

}  // namespace

BENCHMARK(BM_CustomTableFillAndCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PropagateTemplate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Last: they make the bundles use their own templates.
BENCHMARK(BM_AreaSumTableFillAndCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PartsListTableFillAndCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
