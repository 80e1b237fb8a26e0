// The label style choices on real elements in a document: which choices a
// label offers, what applying one changes, and what storing one as the
// default writes into prototypes.cfg.

#include "library/prefs/LabelStyleChoices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/labels/Label_Dimension.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace LabelStyleChoicesTest {

using nlohmann::json;
using Texts = std::vector<std::string>;

// has_style() recognises a styled label by this colour alone, so no label may have it by default.
const ElementColor kStyleColor = ElementColor::from_rgba(12, 34, 210, 255);

// Gives the tests a document with elements, a sandbox for the settings files and the English texts
// of the choices. Tests with several rows put a new EditCore into core for each row, so elements
// of one row do not count in the next. ConfigFileRegistry is a single instance shared by all tests
// and is loaded again in SetUp(); the sandbox is the first member, so it exists before that load
// and is destroyed after the other members.
class LabelStyleChoicesFixture : public testing::Test {
 public:
  void SetUp() override {
    register_core_texts(pool.pool());
    // A fatal failure in SetUp() keeps GoogleTest from running the test body, so no test works on
    // a registry that did not load.
    ASSERT_TRUE(registry.load_all().ok());
  }

  std::shared_ptr<GMeasure> add_measure(const std::string& preset = "") {
    auto measure = std::make_shared<GMeasure>(preset);
    measure->set_end_points(10, 10, 200, 40);
    core->add_element(measure);
    return measure;
  }
  // A square area showing its four edge labels and its area, not its perimeter.
  std::shared_ptr<GArea> add_area() {
    auto area = std::make_shared<GArea>();
    core->add_element(area);
    area->set_border_points({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    area->set_show_edge_labels(2);
    area->set_show_perimeter(false);
    area->set_show_area(true);
    return area;
  }
  std::shared_ptr<GRectRef> add_rectref() {
    auto rect = std::make_shared<GRectRef>();
    core->add_element(rect);
    return rect;
  }
  // Gives label the style the choices copy.
  static std::shared_ptr<Label> styled(const std::shared_ptr<Label>& label) {
    // The label must be a Label_TextBase, as the cast is not checked. It is changed in place and
    // returned, so a call can be passed straight to LabelStyleChoices.
    auto text = std::dynamic_pointer_cast<Label_TextBase>(label);
    text->set_automatic_text_color(false);
    text->set_text_color(kStyleColor);
    return label;
  }
  static bool has_style(const std::shared_ptr<Label>& label) {
    return std::dynamic_pointer_cast<Label_TextBase>(label)->get_text_color() == kStyleColor;
  }
  // Reads the file itself and not the state of the registry, so it shows what was really written.
  json stored_section() const { return json::parse(decoded_file_text(sandbox.file("prototypes.cfg")))["element-prototypes"]; }
  // The prototypes an image opened now would draw with: the defaults under the stored section.
  ElementPrototypes stored_prototypes() const {
    ElementPrototypes stored;
    // The defaults must be there before the stored section is read over them.
    stored.create_defaults();
    // EXPECT is used because ASSERT returns without a value and works only in functions returning
    // void.
    EXPECT_TRUE(stored.readJsonString(stored_section().dump()).ok());
    return stored;
  }
  // The prototypes of the open document as JSON, so that two states can be compared as a whole.
  json document_prototypes() const { return json::parse(core->get_element_prototypes().writeJsonString()); }

  SettingsSandbox sandbox;
  ScopedTranslationPool pool;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
};

TEST_F(LabelStyleChoicesFixture, TheChoicesFollowTheLabelsOfTheElementAndTheDocument) {
  struct Row {
    const char* name;
    // The function gets the fixture as an argument and runs only after core was replaced, so its
    // elements land in the document of its own row.
    std::function<std::shared_ptr<Label>(LabelStyleChoicesFixture&)> label;
    Texts apply_to;
    Texts defaults;
  };
  // A target is offered only if it reaches more than the label itself. A lone measure with one
  // visible label has none, and a second element adds "Whole image". An area with four edges and
  // an area label offers "All edges" and "Whole element" for an edge, but no kind for its area
  // label, which is the only one.
  const Row rows[] = {
      {"one element with one visible label", [](auto& f) { return f.add_measure()->get_label(0); }, {},
       {"This drawing tool", "All drawing tools"}},
      {"the same label with a second element",
       [](auto& f) {
         auto label = f.add_measure()->get_label(0);
         f.add_measure();
         return label;
       },
       {"Whole image"},
       {"This drawing tool", "All drawing tools"}},
      // The hidden area label is not counted.
      {"the width of a rectangle reference", [](auto& f) { return f.add_rectref()->get_label(0); },
       {"Whole element"}, {"Whole element", "All drawing tools"}},
      {"an edge of an area with edge labels",
       [](auto& f) { return f.add_area()->get_labels(label_types().edge, false).at(0); },
       {"All edges", "Whole element"},
       {"All edges", "Whole element", "All drawing tools"}},
      {"the area label of an area with edge labels",
       [](auto& f) { return f.add_area()->get_labels(label_types().area, false).at(0); },
       {"Whole element"},
       {"Whole element", "All drawing tools"}},
      {"the area label with a second element",
       [](auto& f) {
         auto label = f.add_area()->get_labels(label_types().area, false).at(0);
         f.add_measure();
         return label;
       },
       {"Whole element", "Whole image"},
       {"Whole element", "All drawing tools"}},
      {"the hidden length label of a line", [](auto& f) { return f.add_measure(GMeasure::kLinePreset)->get_label(0); },
       {}, {"All drawing tools"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    core = std::make_shared<EditCore>();
    // The lists are checked for this one label, so elements left over from an earlier row would
    // wrongly add "Whole image".
    const LabelStyleChoices choices(r.label(*this));
    EXPECT_EQ(choices.apply_to_texts(), r.apply_to);
    EXPECT_EQ(choices.default_texts(), r.defaults);
  }
}

TEST_F(LabelStyleChoicesFixture, TheTypeTextIsTheFirstKindTheLabelTypeHolds) {
  const RegisteredLabelTypes& t = label_types();
  // Several types share a text: width, height and rectangle side are all "Both sides", while
  // diameter, perimeter and length are "All lengths". The area type has no text of its own and
  // gives "undef", as do 0 and kLabelTypeAny.
  const struct {
    LabelType type;
    const char* text;
  } rows[] = {
      {t.rectangle_side, "Both sides"}, {t.width, "Both sides"},   {t.height, "Both sides"},
      {t.edge, "All edges"},            {t.radius, "All radii"},   {t.diameter, "All lengths"},
      {t.perimeter, "All lengths"},     {t.length, "All lengths"}, {t.angle, "All angles"},
      {t.area, "undef"},                {kLabelTypeAny, "undef"},  {0, "undef"},
  };
  for (const auto& r : rows) EXPECT_EQ(label_type_choice_text(r.type), r.text) << label_type_to_string(r.type);
}

TEST_F(LabelStyleChoicesFixture, ApplyingCopiesTheStyleToTheChosenLabelsHiddenOnesIncluded) {
  const struct {
    const char* name;
    int row;
    // The flags say which other labels must take the style. The row is an index into
    // apply_to_texts(), and the targets grow with it: 1 includes the edges of 0, and 2 includes
    // the whole element of 1. With three entries, -1 and 3 are outside and change nothing.
    bool other_edges, area_label, other_element;
  } rows[] = {
      {"all edges", 0, true, false, false},
      {"whole element", 1, true, true, false},
      {"whole image", 2, true, true, true},
      {"a row before the list", -1, false, false, false},
      {"a row past the list", 3, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    core = std::make_shared<EditCore>();
    auto area = add_area();
    auto other = add_measure();
    const auto edges = area->get_labels(label_types().edge, false);
    // Must stop the test on failure, since edges[3] is used next.
    ASSERT_EQ(edges.size(), 4u);
    // A hidden edge is not offered but takes the style with its kind.
    edges[3]->set_hidden(true);
    const std::shared_ptr<Label> source = styled(edges[0]);
    const LabelStyleChoices choices(source);
    // Fixes the order of the choices first, because the row numbers have a meaning only with
    // exactly this list.
    ASSERT_EQ(choices.apply_to_texts(), (Texts{"All edges", "Whole element", "Whole image"}));
    choices.apply(r.row);
    // The source keeps its style in all rows, also in those where nothing is applied.
    EXPECT_TRUE(has_style(source));
    EXPECT_EQ(has_style(edges[1]), r.other_edges);
    EXPECT_EQ(has_style(edges[3]), r.other_edges);
    EXPECT_EQ(has_style(area->get_labels(label_types().area, false).at(0)), r.area_label);
    EXPECT_EQ(has_style(other->get_label(0)), r.other_element);
  }
}

// The stored section changes the chosen prototypes for images opened later;
// the document keeps drawing with its own.
TEST_F(LabelStyleChoicesFixture, StoringADefaultWritesTheChosenPrototypesAndLeavesTheDocumentsOwn) {
  const struct {
    const char* name;
    int row;
    // For each row, whether the stored prototypes of measure, measure_line and area must carry the
    // style.
    bool measure, line, area;
  } rows[] = {
      {"this drawing tool", 0, true, false, false},
      {"all drawing tools, the line's hidden label included", 1, true, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    core = std::make_shared<EditCore>();
    const LabelStyleChoices choices(styled(add_measure()->get_label(0)));
    // Taken after the element was added and styled, so a difference later can only come from
    // storing the default.
    const json before = document_prototypes();
    ASSERT_EQ(choices.default_texts(), (Texts{"This drawing tool", "All drawing tools"}));
    ASSERT_TRUE(choices.save_as_default(r.row).ok());
    EXPECT_EQ(document_prototypes(), before);
    // Checks the colour directly too: the element in the document is styled, but the prototype it
    // belongs to must not be.
    EXPECT_FALSE(has_style(core->get_element_prototypes().get("measure")->get_label(0)));
    // Rebuilt from the file, as the document's own prototypes cannot show the new default.
    const ElementPrototypes later = stored_prototypes();
    EXPECT_EQ(has_style(later.get("measure")->get_label(0)), r.measure);
    EXPECT_EQ(has_style(later.get("measure_line")->get_label(0)), r.line);
    EXPECT_EQ(has_style(later.get("area")->get_labels(label_types().area, true).at(0)), r.area);
  }
}

TEST_F(LabelStyleChoicesFixture, TheKindOfTheLabelReachesOnlyThatKindOfTheElementsPrototype) {
  auto area = add_area();
  const LabelStyleChoices choices(styled(area->get_labels(label_types().edge, false).at(0)));
  ASSERT_EQ(choices.default_texts(), (Texts{"All edges", "Whole element", "All drawing tools"}));
  // Row 0 is "All edges", so in the stored area prototype only the label that serves as pattern
  // for edges may change. Its area label and the measure prototype stay as they were.
  ASSERT_TRUE(choices.save_as_default(0).ok());
  const ElementPrototypes later = stored_prototypes();
  const auto prototype = std::dynamic_pointer_cast<GArea>(later.get("area"));
  EXPECT_TRUE(has_style(prototype->get_edge_label_prototype()));
  EXPECT_FALSE(has_style(prototype->get_labels(label_types().area, true).at(0)));
  EXPECT_FALSE(has_style(later.get("measure")->get_label(0)));
}

TEST_F(LabelStyleChoicesFixture, ARowOutsideTheListStoresNothing) {
  const LabelStyleChoices choices(styled(add_measure()->get_label(0)));
  // The list has two entries, so -1 lies just before it and 2 just past its end. Both are treated
  // as nothing to do: the result is ok and no file is created.
  for (int row : {-1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(choices.save_as_default(row).ok());
    EXPECT_FALSE(fs_exists(sandbox.file("prototypes.cfg")));
    EXPECT_FALSE(has_style(core->get_element_prototypes().get("measure")->get_label(0)));
  }
}

TEST_F(LabelStyleChoicesFixture, ALabelWithoutElementOrDocumentOffersNothingAndStoresNothing) {
  std::shared_ptr<Label> orphan;
  {
    // The element is destroyed at the end of this block while orphan keeps the label alive. A
    // label must therefore cope with its element having gone.
    auto gone = std::make_shared<GMeasure>();
    orphan = gone->get_label(0);
  }
  auto outside = std::make_shared<GMeasure>();
  const struct {
    const char* name;
    std::shared_ptr<Label> label;
  } rows[] = {{"its element is gone", orphan}, {"its element has no document", outside->get_label(0)}, {"no label", nullptr}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const LabelStyleChoices choices(r.label);
    EXPECT_TRUE(choices.apply_to_texts().empty());
    EXPECT_TRUE(choices.default_texts().empty());
    // Must return without effect, even for the choices built from a null label.
    choices.apply(0);
    const VNResult<void> stored = choices.save_as_default(0);
    // Without an element in a document, storing is an internal error, whereas a row outside the
    // list of a valid label is ok. The cast yields null for another kind of error, which fails the
    // check.
    EXPECT_NE(dynamic_cast<const VNError_InternalError*>(stored.get_error().get()), nullptr);
    EXPECT_FALSE(fs_exists(sandbox.file("prototypes.cfg")));
  }
}

TEST_F(LabelStyleChoicesFixture, AFailedStoreIsReportedAndTheDocumentKeepsItsDefaults) {
  const LabelStyleChoices choices(styled(add_measure()->get_label(0)));
  const json before = document_prototypes();
  const std::string settings = sandbox.settings_directory().to_string();
  // Root ignores permissions: the store runs without its privileges.
  ASSERT_EQ(chmod(settings.c_str(), 0555), 0);
  // The result is passed out as an int: 0 only if the store was refused and the prototypes stayed
  // the same.
  const int outcome = fs_run_unprivileged([&] {
    const VNResult<void> stored = choices.save_as_default(0);
    // The directory is left without write permission, so creating the file must fail with EACCES,
    // and that cause has to be found in the chain of the returned error.
    const bool refused = !stored.ok() && fs_chain_errno(stored.get_error()) == EACCES;
    const bool kept = document_prototypes() == before;
    return refused && kept ? 0 : 1;
  });
  // Write permission is given back before the checks, because files in the directory can be
  // removed only when it is writable.
  chmod(settings.c_str(), 0755);
  EXPECT_EQ(outcome, 0);
  EXPECT_FALSE(fs_exists(sandbox.file("prototypes.cfg")));
}

}  // namespace LabelStyleChoicesTest
