#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>

#include <nlohmann/json.hpp>

#include "base/core/SinglePrecision.h"
#include "base/core/VNError_ParseError.h"
#include "base/files/FileIO.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonErrors.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/editor/VNError_DataBundle_CannotReadVNMFile.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/support/FakeBackground.h"
#include "support/CrashLogRecorder.h"
#include "support/SourceTree.h"

using nlohmann::json;

namespace {

json test_element(int id, double x, bool active = false) {
  json e = {{"class", "test"}, {"id", id}, {"points", {{{"x", x}, {"y", 0.0}}}}, {"line-width", 2.0}};
  if (active) e["active"] = true;
  return e;
}

std::shared_ptr<VNMFile> annotation(json document, CoreVersion version = 11) {
  auto vnm = std::make_shared<VNMFile>();
  vnm->document() = std::move(document);
  vnm->version_info().set_required_version(version);
  return vnm;
}

class EditCoreJson : public EditCoreFixture {
 protected:
  VNResult<int32_t> load(const std::shared_ptr<VNMFile>& vnm) {
    return core->load_from_vnm(vnm, Path(), EditCore::LoadMode::Editor);
  }
  // The messages of a failed load's whole cause tree, with the details
  // that parse problems carry.
  static std::string chain(const VNResult<int32_t>& r) {
    std::string out;
    std::function<void(const VNErrorPtr&)> walk = [&](const VNErrorPtr& e) {
      if (!e) return;
      out += e->get_message() + "\n";
      if (auto* p = dynamic_cast<const VNError_ParseError*>(e.get())) out += p->get_detail() + "\n";
      if (auto* d = dynamic_cast<const VNError_JsonParseError_Detail*>(e.get())) out += d->text + "\n";
      for (const auto& c : e->causes) walk(c);
    };
    walk(r.get_error());
    return out;
  }
};

TEST_F(EditCoreJson, WritesTheThreeMembers) {
  auto vnm = std::make_shared<VNMFile>();
  core->write_json(vnm);
  EXPECT_EQ(vnm->document().at("elements"), json::array());
  EXPECT_FALSE(vnm->document().contains("background"));
  EXPECT_TRUE(vnm->document().at("image-settings").is_object());
  EXPECT_FALSE(core->get_undo_state().contains("background"));

  add_test(4);
  core->set_background(std::make_shared<GLBackgroundImage_Canvas>());
  core->write_json(vnm);
  ASSERT_EQ(vnm->document().at("elements").size(), 1u);
  EXPECT_EQ(vnm->document().at("elements")[0].at("class"), "test");
  EXPECT_EQ(vnm->document().at("background").at("class"), "canvas");
  const json snapshot = core->get_undo_state();
  EXPECT_EQ(snapshot.at("elements"), vnm->document().at("elements"));
  EXPECT_EQ(snapshot.at("background"), vnm->document().at("background"));
}

// The file's own version block carries what the background needs, so that
// a reader of an older format sees that the file is too new for it.
TEST_F(EditCoreJson, BackgroundRaisesTheFilesFormat) {
  auto background = std::make_shared<FakeBackground>();
  background->required_version = 9;
  core->set_background(background);
  auto vnm = std::make_shared<VNMFile>();
  vnm->version_info().set_required_version(11);  // replaced by a fresh block
  core->write_json(vnm);
  EXPECT_EQ(vnm->version_info().get_version("test"), 9);
  background->required_version = 0;
  core->write_json(vnm);
  EXPECT_EQ(vnm->version_info().get_version("test"), 1);
}

TEST_F(EditCoreJson, LoadStatusFollowsTheFilesFormat) {
  struct Case {
    CoreVersion version;
    int32_t status;
  };
  for (const Case& c : {Case{1, 3}, Case{11, 3}, Case{12, 2}}) {
    auto vnm = annotation({{"elements", {test_element(1, 0)}}, {"background", {{"class", "canvas"}}}}, c.version);
    VNResult<int32_t> r = load(vnm);
    ASSERT_TRUE(r.has_value()) << chain(r);
    EXPECT_EQ(r.value(), c.status) << c.version;
  }
}

TEST_F(EditCoreJson, LoadReplacesTheDocumentWithoutAnUndoStep) {
  add_test();
  auto vnm = annotation({{"elements", {test_element(3, 1), test_element(5, 2)}},
                         {"background", {{"class", "canvas"}}},
                         {"image-settings", {{"line-base-width", 6}, {"font-base-size", 30}}}});
  VNResult<int32_t> r = load(vnm);
  ASSERT_TRUE(r.has_value()) << chain(r);
  EXPECT_EQ(ids(), (std::vector<int32_t>{3, 5}));
  for (const auto& e : core->get_elements()) EXPECT_EQ(e->get_edit_core(), core.get());
  ASSERT_TRUE(core->get_background());
  EXPECT_TRUE(core->get_background()->is_canvas());
  EXPECT_EQ(core->get_background()->get_owner(), core.get());
  EXPECT_FLOAT_EQ(core->get_image_settings().line_base_width, 6.0f);
  EXPECT_EQ(core->get_undo_history().snapshot_count(), 0);
  core->undo();
  EXPECT_EQ(ids(), (std::vector<int32_t>{3, 5}));
}

TEST_F(EditCoreJson, LoadedDuplicateIdsAreRenumberedWithAWarning) {
  CrashLogRecorder log;
  auto vnm = annotation({{"elements", {test_element(2, 0), test_element(2, 1), test_element(1, 2), test_element(2, 3)}},
                         {"background", {{"class", "canvas"}}}});
  VNResult<int32_t> r = load(vnm);
  ASSERT_TRUE(r.has_value()) << chain(r);
  EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 1, 4}));
  int warnings = 0;
  for (const auto& report : log.reports())
    if (report.tag.find("EditCore::load_from_vnm") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 2);
}

// Renumbering a repeated id left references pointing at the element that
// took the id over, and the saved file was refused for ever.
TEST_F(EditCoreJson, RenumberingKeepsWhatEachReferenceNamed) {
  struct Element {
    int32_t id;
    int32_t reference;
  };
  struct Case {
    const char* name;
    std::vector<Element> file;
    std::vector<Element> loaded;
  };
  const Case cases[] = {
      {"a reference names the first holder of its id", {{2, 0}, {2, 0}, {5, 2}}, {{2, 0}, {1, 0}, {5, 2}}},
      {"a self-reference through a repeated id is dropped", {{2, 2}, {2, 3}, {3, 0}}, {{2, 0}, {1, 3}, {3, 0}}},
      {"a loop through a repeated id loses the reference closing it",
       {{2, 3}, {3, 2}, {2, 0}},
       {{2, 3}, {3, 0}, {1, 0}}},
      {"an id below 1 is renumbered with its referrers", {{-3, 0}, {4, -3}}, {{1, 0}, {4, 1}}},
      {"unique ids stay as they are", {{7, 0}, {8, 7}, {9, 8}}, {{7, 0}, {8, 7}, {9, 8}}},
  };
  for (const Case& c : cases) {
    json list = json::array();
    for (const Element& e : c.file) {
      json j = test_element(e.id, 0);
      if (e.reference) j["referenceID"] = e.reference;
      list.push_back(j);
    }
    CrashLogRecorder log;
    VNResult<int32_t> r = load(annotation({{"elements", list}, {"background", {{"class", "canvas"}}}}));
    ASSERT_TRUE(r.has_value()) << c.name << ": " << chain(r);
    std::vector<std::pair<int32_t, int32_t>> got, want;
    for (const auto& e : core->get_elements()) got.emplace_back(e->get_id(), e->get_reference_id());
    for (const Element& e : c.loaded) want.emplace_back(e.id, e.reference);
    EXPECT_EQ(got, want) << c.name;

    // What is saved reads again as it was.
    auto saved = std::make_shared<VNMFile>();
    core->write_json(saved);
    // The test element raises no format of its own; the real ones do.
    saved->version_info().set_required_version(current_file_format_version());
    saved->writeHeaderToJson();
    auto stored = std::make_shared<VNMFile>();
    ASSERT_FALSE(stored->parse_text(saved->toJsonString()).get_error()) << c.name;
    auto again = std::make_shared<EditCore>();
    VNResult<int32_t> reread = again->load_from_vnm(stored, Path(), EditCore::LoadMode::Editor);
    ASSERT_TRUE(reread.has_value()) << c.name << ": " << chain(reread);
    auto resaved = std::make_shared<VNMFile>();
    again->write_json(resaved);
    EXPECT_EQ(resaved->document()["elements"], saved->document()["elements"]) << c.name;
  }
}

// Whatever the editing core loads, it saves as a file that loads again into
// the same document. The photo is not part of this: an image background is
// read as a canvas.
TEST_F(EditCoreJson, EveryLoadedSeedSavesAsAFileThatReadsBackTheSame) {
  const std::string folder = vindral_source_dir() + "/fuzz/corpus/annotation_file";
  DIR* dir = ::opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  ::closedir(dir);
  ASSERT_FALSE(names.empty());
  std::sort(names.begin(), names.end());
  CrashLogRecorder log;
  int loaded = 0;
  for (const std::string& name : names) {
    VNResult<std::vector<uint8_t>> bytes = read_file(Path(folder + "/" + name));
    ASSERT_TRUE(bytes.ok()) << name;
    VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
    const std::string plain = text.ok() ? text.value() : std::string(bytes.value().begin(), bytes.value().end());
    auto vnm = std::make_shared<VNMFile>();
    (void)vnm->parse_text(plain);
    if (!vnm->document().is_object()) continue;
    if (vnm->document().contains("background")) vnm->document()["background"] = {{"class", "canvas"}};
    auto first = std::make_shared<EditCore>();
    if (!first->load_from_vnm(vnm, Path(), EditCore::LoadMode::Editor).has_value()) continue;
    ++loaded;
    first->write_json(vnm);
    const std::string saved = vnm->toJsonString();

    // A header problem (a template class this program lacks) is the header's
    // own matter; the document must read.
    auto reread = std::make_shared<VNMFile>();
    (void)reread->parse_text(saved);
    ASSERT_TRUE(reread->document().is_object()) << name;
    auto second = std::make_shared<EditCore>();
    VNResult<int32_t> again = second->load_from_vnm(reread, Path(), EditCore::LoadMode::Editor);
    ASSERT_TRUE(again.has_value()) << name << ": " << chain(again);
    auto resaved = std::make_shared<VNMFile>();
    second->write_json(resaved);
    for (const char* member : {"elements", "background", "image-settings"})
      EXPECT_EQ(resaved->document()[member], vnm->document()[member]) << name << " " << member;
  }
  // The seeds that hold a repeated id among them.
  EXPECT_GE(loaded, 3);
}

// What a failing load leaves behind, stage by stage.
struct LoadFailureCase {
  const char* name;
  json document;
  std::string cause_text;  // part of the message chain
  std::vector<int32_t> ids_after;
  bool old_background;
  float line_width_after;
};

class EditCoreLoadFailure : public EditCoreJson, public testing::WithParamInterface<LoadFailureCase> {};

TEST_P(EditCoreLoadFailure, LeavesTheStatedState) {
  const LoadFailureCase& c = GetParam();
  add_test();
  auto old_background = std::make_shared<FakeBackground>();
  core->set_background(old_background);
  core->get_image_settings().line_base_width = 7.0f;
  VNResult<int32_t> r = load(annotation(c.document));
  ASSERT_TRUE(r.get_error());
  EXPECT_NE(dynamic_cast<const VNError_DataBundle_CannotReadVNMFile*>(r.get_error().get()), nullptr);
  ASSERT_EQ(r.get_error()->causes.size(), 1u);
  EXPECT_NE(chain(r).find(c.cause_text), std::string::npos) << chain(r);
  EXPECT_EQ(ids(), c.ids_after);
  EXPECT_EQ(core->get_background() == old_background, c.old_background);
  EXPECT_FLOAT_EQ(core->get_image_settings().line_base_width, c.line_width_after);
  EXPECT_EQ(core->get_undo_history().snapshot_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, EditCoreLoadFailure,
    testing::Values(
        // Entries that do not read are kept aside; only a list that is no array fails.
        LoadFailureCase{"ElementListIsNoArray", {{"elements", 5}}, "elements", {1}, true, 7.0f},
        LoadFailureCase{"UnknownBackgroundClass",
                        {{"elements", {test_element(4, 0)}}, {"background", {{"class", "hologram"}}}},
                        "",
                        {4},
                        true,
                        7.0f},
        LoadFailureCase{"UnreadableImageSettings",
                        {{"elements", {test_element(4, 0)}},
                         {"background", {{"class", "canvas"}}},
                         {"image-settings", {{"line-base-width", "wide"}}}},
                        "line-base-width",
                        {4},
                        false,
                        7.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A dimension string of two markers and one segment, as the file stores it.
json dimension_string(int id) {
  json j = json::parse(R"({
    "class": "dimension-string",
    "base-line": [{"x": 0.0, "y": 0.0}, {"x": 100.0, "y": 0.0}],
    "markers": [{"id": 1, "distance": 0.0, "length-top": 30.0, "length-bottom": 15.0},
                {"id": 2, "distance": 1.0, "length-top": 30.0, "length-bottom": 15.0}],
    "chains": [{"id": 1, "segments": [{"id": 1, "from-marker": 1, "to-marker": 2, "label": {"class": "dimension"}}]}]
  })");
  j["id"] = id;
  return j;
}

// Damaged elements of several kinds among readable ones: the image opens with
// the others, the damaged one is named by place and class, and a save writes
// it back exactly as it stood, in its place.
TEST_F(EditCoreJson, ADamagedElementIsKeptAndWrittenBackInItsPlace) {
  struct Case {
    const char* name;
    std::function<void(json&)> damage;  // applied to dimension_string(2)
    const char* class_name;
  };
  const Case cases[] = {
      {"unsorted markers", [](json& j) { j["markers"][0]["distance"] = 1.5; }, "dimension-string"},
      {"a member of the wrong type", [](json& j) { j["marker-length-top"] = "long"; }, "dimension-string"},
      {"a required member missing", [](json& j) { j.erase("base-line"); }, "dimension-string"},
      {"a segment naming no marker", [](json& j) { j["chains"][0]["segments"][0]["to-marker"] = 9; },
       "dimension-string"},
      {"an unknown class", [](json& j) { j["class"] = "laser-beam"; }, "laser-beam"},
      {"a class that is no text", [](json& j) { j["class"] = 17; }, ""},
      {"no object at all", [](json& j) { j = json::array({1, "two", nullptr}); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json damaged = dimension_string(2);
    c.damage(damaged);
    const json stored = {test_element(1, 0), damaged, dimension_string(3), test_element(4, 5)};
    CrashLogRecorder log;
    auto vnm = annotation({{"elements", stored}, {"background", {{"class", "canvas"}}}});
    VNResult<int32_t> r = load(vnm);
    ASSERT_TRUE(r.has_value()) << chain(r);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 3, 4}));
    ASSERT_EQ(core->get_unreadable_elements().size(), 1u);
    const UnreadableElement& kept = core->get_unreadable_elements()[0];
    EXPECT_EQ(kept.index, 1);
    EXPECT_EQ(kept.class_name, c.class_name);

    // The kept id stays taken: a new element gets the next free one.
    EXPECT_EQ(add_test(9)->get_id(), damaged.is_object() ? 5 : 2);

    auto saved = std::make_shared<VNMFile>();
    core->write_json(saved);
    const json& written = saved->document().at("elements");
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[1].dump(), damaged.dump());
    EXPECT_EQ(written[0]["id"], 1);
    EXPECT_EQ(written[2]["id"], 3);
    EXPECT_EQ(written[4]["class"], "test");

    // Read again, the file gives the same document and the same file.
    saved->version_info().set_required_version(current_file_format_version());
    saved->writeHeaderToJson();
    auto stored_again = std::make_shared<VNMFile>();
    ASSERT_FALSE(stored_again->parse_text(saved->toJsonString()).get_error());
    auto again = std::make_shared<EditCore>();
    ASSERT_TRUE(again->load_from_vnm(stored_again, Path(), EditCore::LoadMode::Editor).has_value());
    ASSERT_EQ(again->get_unreadable_elements().size(), 1u);
    EXPECT_EQ(again->get_unreadable_elements()[0].index, 1);
    auto resaved = std::make_shared<VNMFile>();
    again->write_json(resaved);
    EXPECT_EQ(resaved->document().at("elements").dump(), written.dump());
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
  }
}

// The ids of kept entries count in the repeated-id rule: the first holder in
// the file keeps its id, a later element is renumbered, a kept entry never is.
// What is saved reads again as it was loaded.
TEST_F(EditCoreJson, KeptEntriesHoldTheirIdsInTheRepeatedIdRule) {
  struct Entry {
    int32_t id;
    int32_t reference;
    bool kept;
  };
  struct Case {
    const char* name;
    std::vector<Entry> file;
    std::vector<std::pair<int32_t, int32_t>> loaded;  // (id, reference) of the elements read
  };
  const Case cases[] = {
      // The reference was read as met by the element: it follows it, so that it reads again.
      {"an element after a kept entry of its id is renumbered with its referrers",
       {{2, 0, true}, {2, 0, false}, {5, 2, false}},
       {{1, 0}, {5, 1}}},
      {"an element before a kept entry of its id keeps it", {{2, 0, false}, {2, 0, true}, {5, 2, false}}, {{2, 0}, {5, 2}}},
      {"the next free id passes over kept ids", {{1, 0, true}, {3, 0, true}, {3, 0, false}}, {{2, 0}}},
  };
  for (const Case& c : cases) {
    json list = json::array();
    for (const Entry& e : c.file) {
      json j = test_element(e.id, 0);
      if (e.reference) j["referenceID"] = e.reference;
      if (e.kept) j["class"] = "laser-beam";
      list.push_back(j);
    }
    CrashLogRecorder log;
    VNResult<int32_t> r = load(annotation({{"elements", list}, {"background", {{"class", "canvas"}}}}));
    ASSERT_TRUE(r.has_value()) << c.name << ": " << chain(r);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const auto& e : core->get_elements()) got.emplace_back(e->get_id(), e->get_reference_id());
    EXPECT_EQ(got, c.loaded) << c.name;
    auto saved = std::make_shared<VNMFile>();
    core->write_json(saved);
    for (size_t i = 0; i < c.file.size(); ++i) {
      if (c.file[i].kept) EXPECT_EQ(saved->document()["elements"][i], list[i]) << c.name << " " << i;
    }
    saved->version_info().set_required_version(current_file_format_version());
    auto again = std::make_shared<EditCore>();
    ASSERT_TRUE(again->load_from_vnm(saved, Path(), EditCore::LoadMode::Editor).has_value()) << c.name;
    std::vector<std::pair<int32_t, int32_t>> reread;
    for (const auto& e : again->get_elements()) reread.emplace_back(e->get_id(), e->get_reference_id());
    EXPECT_EQ(reread, c.loaded) << c.name;
  }
}

// Undo and redo replace the elements from snapshots that hold only what was
// read: the kept entry is neither lost nor doubled, and stays in its place.
TEST_F(EditCoreJson, UndoAndRedoLeaveKeptEntriesAsTheyAre) {
  const json damaged = {{"class", "laser-beam"}, {"id", 2}, {"power", 9000}};
  ASSERT_TRUE(load(annotation({{"elements", {test_element(1, 0), damaged, test_element(3, 1)}},
                               {"background", {{"class", "canvas"}}}}))
                  .has_value());
  {
    UndoOp step = core->get_undo_history().begin_step(false, "test-add", nullptr);
    add_test(7);
  }
  ASSERT_TRUE(core->get_undo_history().can_undo());
  core->undo();
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 3}));
  core->redo();
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 3, 4}));
  ASSERT_EQ(core->get_unreadable_elements().size(), 1u);
  auto saved = std::make_shared<VNMFile>();
  core->write_json(saved);
  const json& written = saved->document().at("elements");
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[1], damaged);
  EXPECT_EQ(written[3]["id"], 4);
}

// A file of a newer format keeps its version block when entries of it are
// written back unread: they must be read in their own format.
TEST_F(EditCoreJson, KeptEntriesKeepTheLoadedFormat) {
  const json damaged = {{"class", "laser-beam"}, {"id", 2}};
  for (const bool with_kept : {true, false}) {
    // An array of one: brace initialisation alone copies the element with some compilers.
    json list = json::array({test_element(1, 0)});
    if (with_kept) list.push_back(damaged);
    ASSERT_TRUE(load(annotation({{"elements", list}, {"background", {{"class", "canvas"}}}}, 14)).has_value());
    auto saved = std::make_shared<VNMFile>();
    core->write_json(saved);
    EXPECT_EQ(saved->version_info().is_version_set() && saved->version_info().get_version("test") == 14, with_kept);
  }
}

TEST_F(EditCoreJson, MissingBaseSizesComeFromTheElements) {
  auto prototype = std::make_shared<TestElement>();
  prototype->with_font = true;
  core->get_element_prototypes().set("text", prototype);
  json a = test_element(1, 0);
  a["line-width"] = 2.0;
  json b = test_element(2, 0);
  b["line-width"] = 5.0;
  VNResult<int32_t> r = load(annotation({{"elements", {a, b}}, {"background", {{"class", "canvas"}}}}));
  ASSERT_TRUE(r.has_value()) << chain(r);
  EXPECT_FLOAT_EQ(core->get_image_settings().line_base_width, 3.5f);
  EXPECT_DOUBLE_EQ(prototype->line_width, 3.5);
  // No element has a font: the font size stays the default, and the prototypes take it.
  EXPECT_FLOAT_EQ(core->get_image_settings().font_base_size, ImageSettings().font_base_size);
  EXPECT_DOUBLE_EQ(prototype->font_base_size, ImageSettings().font_base_size);

  // Stored base sizes stand.
  VNResult<int32_t> r2 = load(annotation({{"elements", {a, b}},
                                          {"background", {{"class", "canvas"}}},
                                          {"image-settings", {{"line-base-width", 9}}}}));
  ASSERT_TRUE(r2.has_value()) << chain(r2);
  EXPECT_FLOAT_EQ(core->get_image_settings().line_base_width, 9.0f);
}

TEST_F(EditCoreJson, ApplyToPrototypesSetsTheDocumentsSettings) {
  auto prototype = std::make_shared<TestElement>();
  prototype->with_font = true;
  core->get_element_prototypes().set("text", prototype);
  auto e = add_test();
  ImageSettings settings;
  settings.line_base_width = 8;
  settings.font_base_size = 40;
  settings.apply_to_prototypes(*core);
  EXPECT_FLOAT_EQ(core->get_image_settings().line_base_width, 8.0f);
  EXPECT_DOUBLE_EQ(e->line_width, 8.0);
  EXPECT_DOUBLE_EQ(prototype->line_width, 8.0);
  EXPECT_DOUBLE_EQ(prototype->font_base_size, 40.0);
}

TEST_F(EditCoreJson, UndoReactivatesTheStoredActiveElement) {
  auto a = add_test(), b = add_test();
  core->activateGElement(b->get_id());
  {
    UndoOp step = core->get_undo_history().begin_step(false, "test:edit", nullptr);
    b->set_point(0, GPoint(50, 50));
  }
  core->activateGElement(a->get_id());
  ui.active_changes.clear();
  core->undo();
  ASSERT_TRUE(core->get_active_element());
  EXPECT_EQ(core->get_active_element()->get_id(), 2);
  ASSERT_EQ(ui.active_changes.size(), 1u);
  EXPECT_EQ(ui.active_changes[0], core->get_active_element());
  EXPECT_GE(ui.undo_state_changes, 1);

  // Two elements stored active: the later one in list order wins.
  json snapshot = core->get_undo_state();
  snapshot["elements"][0]["active"] = true;
  snapshot["elements"][1]["active"] = true;
  core->restore_state(snapshot);
  EXPECT_EQ(core->get_active_element(), core->get_elements()[1]);
}

// A point computed in double precision (a snap, a turn) comes back from
// undo and redo bit for bit, while a file keeps single precision.
TEST_F(EditCoreJson, UndoAndRedoGiveCoordinatesBackExactly) {
  auto e = add_test();
  const GPoint exact(-10.67892347008625, -54.910224524255);
  {
    UndoOp step = core->get_undo_history().begin_step(false, "test:edit", nullptr);
    e->set_point(0, exact);
  }
  const std::string recorded = core->get_undo_state().dump();
  core->undo();
  core->redo();
  EXPECT_EQ(core->get_undo_state().dump(), recorded);
  auto* back = dynamic_cast<TestElement*>(core->get_elements()[0].get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->points[0], exact);

  core->set_background(std::make_shared<GLBackgroundImage_Canvas>());
  auto vnm = std::make_shared<VNMFile>();
  core->write_json(vnm);
  const VNResult<int32_t> loaded = load(vnm);
  ASSERT_TRUE(loaded.ok()) << chain(loaded);
  back = dynamic_cast<TestElement*>(core->get_elements()[0].get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->points[0], GPoint(round_to_single(exact.x), round_to_single(exact.y)));
}

TEST_F(EditCoreJson, SnapshotWithoutBackgroundLeavesALaterBackgroundAlone) {
  add_test();
  const json without = core->get_undo_state();
  auto canvas = std::make_shared<GLBackgroundImage_Canvas>();
  canvas->set_num_subdivisions(3);
  core->set_background(canvas);
  core->restore_state(without);
  EXPECT_EQ(core->get_background(), canvas);
  EXPECT_EQ(canvas->get_num_subdivisions(), 3);
}

TEST_F(EditCoreJson, UnreadableSnapshotElementsLeaveTheList) {
  auto a = add_test();
  json snapshot = core->get_undo_state();
  snapshot["elements"][0]["class"] = "laser-beam";
  core->restore_state(snapshot);
  ASSERT_EQ(core->get_elements().size(), 1u);
  EXPECT_EQ(core->get_elements()[0], a);
}

TEST_F(EditCoreJson, RestoreTakesSwitchedOffSettingsBack) {
  const json before = core->get_undo_state();
  core->get_image_settings().enable_scaling = true;
  core->get_image_settings().scaling_factor = 50;
  core->restore_state(before);
  EXPECT_FALSE(core->get_image_settings().enable_scaling);
  EXPECT_EQ(core->get_undo_state().dump(), before.dump());
}

}  // namespace
