/*
 * Runs the clipboard on bundles in a scratch library: a copy becomes a private bundle in the
 * temporary directory, and a paste reads it into an open EditCore or straight into another bundle,
 * which is then saved. Sources and targets are made from JSON element lists or by a function that
 * edits an open core before it is saved. The checks compare ids, references, shown values and
 * files of the target. Expected ids follow from the order in which elements are added and from the
 * ids already taken in the target.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bundles/LibraryBundles.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "editcore/clipboard/Clipboard.h"
#include "editcore/clipboard/Clipboard_CXX.h"
#include "editcore/clipboard/VNError_Clipboard_CannotReadContent.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/implicitref/GImplicitRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/BoxElement.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/TestReference.h"
#include "editcore/units/Dimension.h"
#include "support/CrashLogRecorder.h"
#include "support/FsScratch.h"

using nlohmann::json;

namespace {

// A short description of one element for elements(). Points and files are used for boxes only, and
// a reference of 0 means none.
struct Spec {
  enum Kind { Box, Reference } kind;
  int32_t id;
  int32_t reference = 0;
  std::vector<GPoint> points = {};
  std::vector<std::string> files = {};
};

// Goes through the program's own writer, so the documents have the form the editor would save. Ids
// and references are set directly, without a core that would assign them, so a test can ask for
// gaps such as 2 and 7.
json elements(const std::vector<Spec>& specs) {
  std::vector<std::shared_ptr<GElement>> list;
  for (const Spec& s : specs) {
    std::shared_ptr<GElement> e;
    if (s.kind == Spec::Box) {
      auto box = std::make_shared<BoxElement>();
      box->points = s.points;
      box->files = s.files;
      e = box;
    } else {
      e = std::make_shared<TestReference>();
    }
    e->set_id(s.id);
    if (s.reference) e->set_reference_id(s.reference);
    list.push_back(e);
  }
  FileVersionInfo version;
  return gelements_to_json(list, version);
}

// Each box lies at the point (id, id), so its place tells which box it was even after a paste has
// given it a new id.
std::vector<Spec> boxes_with_ids(std::initializer_list<int32_t> ids) {
  std::vector<Spec> specs;
  for (int32_t id : ids) specs.push_back({Spec::Box, id, 0, {GPoint(id, id)}});
  return specs;
}

DimensionValue mm(double value) {
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = value;
  // An undefined value would be reported by shown() as NaN, whatever number it holds.
  v.undefined = false;
  return v;
}

// A flat reference from a to b with an entered length (mm) added to core; its id.
int32_t add_flatref(EditCore& core, const GPoint& a, const GPoint& b, double length) {
  auto reference = std::make_shared<GFlatRef>();
  // The id comes from the core, so it depends on what was added before: the first element of an
  // empty document gets 1.
  const int32_t id = core.add_element(reference);
  reference->set_point(0, a);
  reference->set_point(1, b);
  reference->get_main_label()->get_dimension(0)->set_value(mm(length));
  return id;
}

// A measure from a to b attached to reference (none for 0) added to core; its id.
int32_t add_measure(EditCore& core, const GPoint& a, const GPoint& b, int32_t reference) {
  auto measure = std::make_shared<GMeasure>();
  measure->set_end_points(a.x, a.y, b.x, b.y);
  const int32_t id = core.add_element(measure);
  if (reference) core.attach_to_reference(measure, reference);
  // Checked for 0 as well: adding a measure must not attach it to a reference by itself.
  EXPECT_EQ(measure->get_reference_id(), reference);
  return id;
}

// A measurement point at p with an entered value (mm) added to core; its id.
int32_t add_point(EditCore& core, const GPoint& p, double value) {
  auto point = std::make_shared<GMeasurementPoint>();
  const int32_t id = core.add_element(point);
  point->set_point(0, p);
  point->get_dimension(0)->set_value(mm(value));
  return id;
}

// Gives the canvas of core a unit distance, which adds the implicit reference.
void set_unit_distance(EditCore& core, const std::string& text) {
  auto canvas = std::dynamic_pointer_cast<GLBackgroundImage_Canvas>(core.get_background());
  // A photo's background fails the cast and stops here. ASSERT leaves only this function, which
  // must return void for it, so the caller goes on.
  ASSERT_TRUE(canvas);
  canvas->set_unit_distance(&core, text);
  ASSERT_TRUE(core.get_implicit_reference());
}

// The value the element's first dimension shows, in mm; NaN when it shows
// none, -1 without a dimension.
double shown(const GElement& element) {
  const std::shared_ptr<Dimension> d = element.get_dimension(0);
  if (!d) return -1;
  const DimensionValue v = d->get_value();
  // NaN equals nothing, not even itself, so callers have to ask std::isnan() before comparing.
  return v.undefined ? NAN : v.value;
}

class ClipboardTest : public ::testing::Test {
 protected:
  // Elements are read back by class name, and a name the reader does not know ends among the
  // unreadable entries, as "laser-beam" does below. The test's own box class has to be known
  // before a document with boxes is opened.
  void SetUp() override { register_box_element_class(); }

  // An open document of bundle, as the editor holds it.
  static std::shared_ptr<EditCore> open(const std::shared_ptr<AnnotationBundle>& bundle) {
    // The bundle must not be null, since its file and path are read here. Each call builds a new
    // core, so opening a bundle twice gives two independent documents.
    auto core = std::make_shared<EditCore>();
    core->set_data_bundle(bundle);
    auto loaded = core->load_from_vnm(bundle->get_vnm_file(), bundle->get_path(), EditCore::LoadMode::Editor);
    EXPECT_TRUE(loaded.ok());
    return core;
  }
  static std::vector<int32_t> ids(const EditCore& core) {
    std::vector<int32_t> out;
    for (const auto& e : core.get_elements()) out.push_back(e->get_id());
    return out;
  }
  static std::vector<int32_t> references(const EditCore& core) {
    std::vector<int32_t> out;
    for (const auto& e : core.get_elements()) out.push_back(e->get_reference_id());
    return out;
  }
  // A canvas bundle holding the document that build makes, saved as the editor saves.
  std::shared_ptr<AnnotationBundle> make_document(const std::string& name,
                                                  const std::function<void(EditCore&)>& build) {
    // Returns null when the canvas cannot be made, and the callers that copy from the result
    // assert on it first.
    auto bundle = library.make_canvas(name);
    if (!bundle) return nullptr;
    std::shared_ptr<EditCore> core = open(bundle);
    build(*core);
    // Two steps in this order: the core writes its elements into the bundle's file object, and
    // only then does the bundle write that to disk. Saving first would store the document as it
    // was before build ran.
    core->write_json(bundle->get_vnm_file());
    EXPECT_FALSE(bundle->write_vnm_file());
    return bundle;
  }

  LibraryBundles library;
  // Declared after library, so it is destroyed first, while the temporary directory that holds its
  // copies is still there.
  Clipboard_CXX clipboard;
};

TEST_F(ClipboardTest, OneElementPastedTwiceTakesTheNextFreeIdsAndNoReference) {
  // The copied box refers to id 2, which in the target belongs to an unrelated box. Keeping the
  // number would attach the pasted box to that one.
  std::vector<Spec> source_specs = {{Spec::Reference, 2}, {Spec::Box, 7, 2, {GPoint(5, 5)}}};
  auto source = open(library.make_canvas("source", elements(source_specs)));
  auto target = open(library.make_canvas("target", elements(boxes_with_ids({1, 2, 3}))));

  clipboard.copy_from_editcore(source, 7);
  EXPECT_EQ(clipboard.content_state(), Clipboard::Content_Element);
  // A paste leaves the content in place, so the same copy can be pasted again. The target's
  // highest id is 3, so the two boxes get 4 and 5, and the source's id 7 plays no part.
  EXPECT_EQ(clipboard.paste_elements_into_editcore(target, {}), 1);
  EXPECT_EQ(clipboard.paste_elements_into_editcore(target, {}), 1);
  EXPECT_EQ(ids(*target), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(references(*target), (std::vector<int32_t>{0, 0, 0, 0, 0}));
  auto pasted = std::dynamic_pointer_cast<BoxElement>(target->get_elements()[3]);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->points, (std::vector<GPoint>{GPoint(5, 5)}));
  ASSERT_FALSE(pasted->reference_changes.empty());
  // The box records the references it is given, and the last must be 0: the pasted element was
  // told of its detachment.
  EXPECT_EQ(pasted->reference_changes.back(), 0);
  // Pasting is one undo step.
  target->undo();
  // One undo takes back the second paste only; the box of the first, id 4, stays.
  EXPECT_EQ(ids(*target), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(ClipboardTest, AWholeImageKeepsItsReferencesUnderTheNewIds) {
  std::vector<Spec> specs = {{Spec::Reference, 2}, {Spec::Box, 3, 2, {GPoint(1, 1)}}, {Spec::Box, 4, 2, {GPoint(2, 2)}}};
  auto source = library.make_canvas("source", elements(specs));
  auto target = open(library.make_canvas("target", elements(boxes_with_ids({1, 2, 3, 4, 5}))));

  clipboard.copy_entity(source);
  EXPECT_EQ(clipboard.content_state(), Clipboard::Content_Image);
  EXPECT_EQ(clipboard.paste_elements_into_editcore(target, {}), 3);
  EXPECT_EQ(ids(*target), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Source ids 2, 3 and 4 become 6, 7 and 8, and the references are carried over with them: both
  // boxes pointed to 2 and now point to 6, not to the target's own box 2.
  EXPECT_EQ(references(*target), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 6, 6}));
}

TEST_F(ClipboardTest, TheImplicitReferenceIsNeverPastedAndItsElementsFindTheTargetsOwn) {
  // Source: a canvas whose grid unit of 125 image units is 2 mm (implicit
  // reference 1), a measure of 250 units attached to it, showing 4 mm.
  auto source = make_document("source", [](EditCore& core) {
    set_unit_distance(core, "2 mm");
    ASSERT_EQ(core.get_implicit_reference()->get_id(), 1);
    // 250 units are two grid units of 125, so 2 mm each gives 4 mm. In a target with 5 mm a grid
    // unit the same measure shows 10 mm.
    add_measure(core, GPoint(0, 0), GPoint(250, 0), 1);
    ASSERT_NEAR(shown(*core.get_elements()[1]), 4, 1e-9);
  });
  ASSERT_TRUE(source);
  // Two boxes take the ids 1 and 2, so an implicit reference added afterwards gets 3, and the
  // source's reference id 1 means something else in the target.
  const auto boxes = [](EditCore& core) {
    for (int32_t id : {1, 2}) {
      auto box = std::make_shared<BoxElement>();
      box->points = {GPoint(id, id)};
      core.add_element(box);
    }
  };
  struct Row {
    const char* name;
    std::function<void(EditCore&)> target;
    bool copy_measurements;
    int32_t reference;  // of the pasted measure
    double value;       // NaN: none
  };
  const Row rows[] = {
      // The target's implicit reference (5 mm a grid unit) takes the measure,
      // which then measures through it, copied value or not.
      {"own implicit", [&](EditCore& c) { boxes(c); set_unit_distance(c, "5 mm"); }, false, 3, 10},
      {"own implicit, copied", [&](EditCore& c) { boxes(c); set_unit_distance(c, "5 mm"); }, true, 3, 10},
      // The same id as the source's reference: measured through the target's all the same.
      {"same id", [](EditCore& c) { set_unit_distance(c, "5 mm"); }, false, 1, 10},
      {"same id, copied", [](EditCore& c) { set_unit_distance(c, "5 mm"); }, true, 1, 10},
      // Without one, id 1 would be an unrelated box: the measure is detached
      // and shows the copied value or none.
      {"without", boxes, false, 0, NAN},
      {"without, copied", boxes, true, 0, 4},
  };
  clipboard.copy_entity(source);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto target = open(make_document(std::string("target ") + row.name, row.target));
    const size_t before = target->get_elements().size();
    ClipboardPasteOptions options;
    options.copy_measurements = row.copy_measurements;
    // The source holds two elements, but the count is 1: the implicit reference is left out of it
    // as well as out of the target.
    EXPECT_EQ(clipboard.paste_elements_into_editcore(target, options), 1);
    ASSERT_EQ(target->get_elements().size(), before + 1);
    const std::shared_ptr<GElement> pasted = target->get_elements().back();
    EXPECT_EQ(pasted->get_class_name(), "measure");
    EXPECT_EQ(pasted->get_reference_id(), row.reference);
    if (std::isnan(row.value))
      EXPECT_TRUE(std::isnan(shown(*pasted))) << shown(*pasted);
    else
      EXPECT_NEAR(shown(*pasted), row.value, 1e-9);
    // Never a second implicit reference.
    int implicit = 0;
    for (const auto& e : target->get_elements()) implicit += e->get_class_name() == "implicit-ref";
    // Where the target had an implicit reference there is still just one, and a target without one
    // does not gain it by the paste.
    EXPECT_EQ(implicit, row.reference ? 1 : 0);
  }
}

TEST_F(ClipboardTest, MeasuredValuesTravelOnlyWhenAsked) {
  // Source: a reference of 500 mm over 600 units (id 1), a measure of 300
  // units attached to it (id 2, 250 mm) and a point of 12.5 mm (id 3).
  auto source = make_document("source", [](EditCore& core) {
    ASSERT_EQ(add_flatref(core, GPoint(-300, 0), GPoint(300, 0), 500), 1);
    ASSERT_EQ(add_measure(core, GPoint(0, 100), GPoint(300, 100), 1), 2);
    ASSERT_EQ(add_point(core, GPoint(50, 50), 12.5), 3);
    // 500 mm over 600 units makes 300 units 250 mm. Attached to the target's reference of 1000 mm
    // the same measure would show 500, so the expected 250 also tells which reference it went to.
    ASSERT_NEAR(shown(*core.get_elements()[1]), 250, 1e-9);
  });
  ASSERT_TRUE(source);
  // Single elements are copied from an open editor by id, whole images from the bundle, so the
  // source is needed in both forms.
  const std::shared_ptr<EditCore> source_core = open(source);
  // Target: a reference of its own, 1000 mm over the same 600 units (id 1).
  const auto target_document = [](EditCore& core) { add_flatref(core, GPoint(-300, 0), GPoint(300, 0), 1000); };
  // The target starts with one flat reference, id 1. The reference pasted with a whole image
  // becomes 2, and its measure follows it there.
  struct Row {
    const char* name;
    int32_t element;  // 0: the whole image
    bool copy_measurements;
    std::vector<std::string> classes;
    std::vector<int32_t> references;
    std::vector<double> values;  // of the pasted elements; NaN: none
  };
  const std::vector<std::string> all = {"flatref", "flatref", "measure", "measurement-point"};
  // A measure copied by itself has lost its reference and cannot work out a length, so all it can
  // show is the value copied with it. A measure pasted with its image recomputes through the
  // reference pasted beside it.
  const Row rows[] = {
      // The measure stays on the pasted reference (now id 2), not the target's.
      {"image, copied", 0, true, all, {0, 0, 2, 0}, {500, 250, 12.5}},
      // Without the values the pasted reference has no length, so neither
      // has the measure through it; the point has no value.
      {"image", 0, false, all, {0, 0, 2, 0}, {NAN, NAN, NAN}},
      // One measure is never attached: the copied value, or none.
      {"measure, copied", 2, true, {"flatref", "measure"}, {0, 0}, {250}},
      {"measure", 2, false, {"flatref", "measure"}, {0, 0}, {NAN}},
      {"point, copied", 3, true, {"flatref", "measurement-point"}, {0, 0}, {12.5}},
      {"point", 3, false, {"flatref", "measurement-point"}, {0, 0}, {NAN}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.element)
      clipboard.copy_from_editcore(source_core, row.element);
    else
      clipboard.copy_entity(source);
    auto target = open(make_document(std::string("target ") + row.name, target_document));
    ClipboardPasteOptions options;
    options.copy_measurements = row.copy_measurements;
    // The row lists a value for each pasted element, so the length of that list is the expected
    // count too.
    EXPECT_EQ(clipboard.paste_elements_into_editcore(target, options), int32_t(row.values.size()));
    std::vector<std::string> classes;
    for (const auto& e : target->get_elements()) classes.push_back(e->get_class_name());
    EXPECT_EQ(classes, row.classes);
    EXPECT_EQ(references(*target), row.references);
    // The values are read by index below, where element 0 is the target's own reference and the
    // pasted ones start at 1.
    ASSERT_EQ(target->get_elements().size(), row.values.size() + 1);
    // The target's own reference keeps its length.
    EXPECT_NEAR(shown(*target->get_elements()[0]), 1000, 1e-9);
    for (size_t i = 0; i < row.values.size(); ++i) {
      const double value = shown(*target->get_elements()[i + 1]);
      if (std::isnan(row.values[i]))
        EXPECT_TRUE(std::isnan(value)) << i << ": " << value;
      else
        EXPECT_NEAR(value, row.values[i], 1e-9) << i;
    }
  }
}

TEST_F(ClipboardTest, AWholeImagePastedIntoABundleReadsBackAttached) {
  auto source = make_document("source", [](EditCore& core) {
    add_flatref(core, GPoint(-300, 0), GPoint(300, 0), 500);
    add_measure(core, GPoint(0, 100), GPoint(300, 100), 1);
  });
  // The target's point holds id 1, which is also the id of the source's reference. The pasted
  // reference has to become 2 and the measure's reference must change with it.
  auto target = make_document("target", [](EditCore& core) { add_point(core, GPoint(0, 0), 1); });
  ASSERT_TRUE(source && target);
  clipboard.copy_entity(source);
  ClipboardPasteOptions options;
  options.copy_measurements = true;
  ASSERT_FALSE(clipboard.paste_elements_into_data_bundle(target, options).get_error());
  // The bundle is opened again from its path, so the checks see what the paste wrote to disk and
  // not an object left in memory.
  auto reread = open(library.reopen(target->get_path()));
  ASSERT_EQ(reread->get_elements().size(), 3u);
  EXPECT_EQ(ids(*reread), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(references(*reread), (std::vector<int32_t>{0, 0, 2}));
  EXPECT_EQ(reread->get_elements()[1]->get_class_name(), "flatref");
  EXPECT_NEAR(shown(*reread->get_elements()[2]), 250, 1e-9);
}

// Entries that did not read travel with neither an image nor an element:
// the pasted elements are the readable ones, under ids the target's own
// unread entries do not hold, and a save of the target writes those back.
TEST_F(ClipboardTest, UnreadableEntriesAreNeitherPastedNorLost) {
  const json unread_source = {{"class", "laser-beam"}, {"id", 9}};
  const json unread_target = {{"class", "laser-beam"}, {"id", 2}, {"power", 1}};
  json source_elements = elements(boxes_with_ids({1, 3}));
  // Placed between the readable boxes 1 and 3, so the copy has to step over it and go on with the
  // box behind it.
  source_elements.insert(source_elements.begin() + 1, unread_source);
  json target_elements = elements(boxes_with_ids({1}));
  target_elements.push_back(unread_target);
  auto source = library.make_canvas("source", source_elements);
  auto target_bundle = library.make_canvas("target", target_elements);
  ASSERT_TRUE(source && target_bundle);

  clipboard.copy_entity(source);
  ASSERT_FALSE(clipboard.paste_elements_into_data_bundle(target_bundle, {}).get_error());
  auto reread = open(library.reopen(target_bundle->get_path()));
  // The boxes 1 and 3 become 3 and 4. Id 2 is held by the target's unread entry; handing it out
  // again would leave two entries with one id in the saved file.
  EXPECT_EQ(ids(*reread), (std::vector<int32_t>{1, 3, 4}));
  ASSERT_EQ(reread->get_unreadable_elements().size(), 1u);
  EXPECT_EQ(reread->get_unreadable_elements()[0].object, unread_target);
  // The index is the entry's position in the saved list: it still stands right after box 1, ahead
  // of the pasted boxes.
  EXPECT_EQ(reread->get_unreadable_elements()[0].index, 1);

  // From an editor, whose document is copied whole: the element asked for alone.
  auto editor = open(source);
  clipboard.copy_from_editcore(editor, 3);
  auto into = open(library.reopen(target_bundle->get_path()));
  EXPECT_EQ(clipboard.paste_elements_into_editcore(into, {}), 1);
  // Only box 3 is pasted. Its new id is 5, since 4 was taken by the paste before.
  EXPECT_EQ(ids(*into), (std::vector<int32_t>{1, 3, 4, 5}));
  EXPECT_EQ(into->get_unreadable_elements().size(), 1u);
}

TEST_F(ClipboardTest, MeasurementsAreCopiedOnlyWhenAsked) {
  struct Row {
    bool copy_measurements;
    uint32_t flags;
  };
  // The two masks differ in the single bit 0x0100: turning the option off clears that bit and
  // leaves the others set.
  const Row rows[] = {{true, 0x7FFF}, {false, 0x7EFF}};
  auto source = library.make_canvas("source", elements(boxes_with_ids({1})));
  clipboard.copy_entity(source);
  for (const Row& row : rows) {
    auto target = open(library.make_canvas(row.copy_measurements ? "on" : "off"));
    ClipboardPasteOptions options;
    options.copy_measurements = row.copy_measurements;
    ASSERT_EQ(clipboard.paste_elements_into_editcore(target, options), 1);
    auto pasted = std::dynamic_pointer_cast<BoxElement>(target->get_elements().back());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->copied_flags, row.flags);
  }
}

TEST_F(ClipboardTest, CentringMovesOntoAPictureAndNeverOnACanvas) {
  // Two boxes whose common box is (0, 0)-(20, 10), centre (10, 5).
  std::vector<Spec> specs = {{Spec::Box, 1, 0, {GPoint(0, 0), GPoint(4, 4)}},
                             {Spec::Box, 2, 0, {GPoint(12, 6), GPoint(20, 10)}}};
  auto source = library.make_canvas("source", elements(specs));
  clipboard.copy_entity(source);
  struct Row {
    const char* name;
    bool photo;
    bool centre;
    GVector move;
  };
  // The centre (10, 5) of the common box goes to the picture's centre (0, 0), so each point moves
  // by (-10, -5): (0, 0) becomes (-10, -5) and (20, 10) becomes (10, 5). Both boxes take the same
  // move and keep their distance.
  const Row rows[] = {{"photo", true, true, GVector(-10, -5)},  // a photo is centred on the origin
                      {"photo without", true, false, GVector(0, 0)},
                      {"canvas", false, true, GVector(0, 0)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto bundle = row.photo ? library.make_photo(row.name, 100, 60) : library.make_canvas(row.name);
    ASSERT_TRUE(bundle);
    // The question can be put to a closed bundle or to an open core, and both have to give the
    // same answer.
    EXPECT_EQ(bundle_has_picture_background(*bundle), row.photo);
    auto target = open(bundle);
    EXPECT_EQ(editcore_has_picture_background(target), row.photo);
    if (row.photo) {
      // Makes sure that the photo really lies around the origin, as the fixed moves in the rows
      // are only right then.
      const BoundingBox r = target->get_background()->get_image_area();
      ASSERT_EQ(r.x + r.width / 2, 0.0);
      ASSERT_EQ(r.y + r.height / 2, 0.0);
    }
    ClipboardPasteOptions options;
    options.center_in_image = row.centre;
    ASSERT_EQ(clipboard.paste_elements_into_editcore(target, options), 2);
    auto first = std::dynamic_pointer_cast<BoxElement>(target->get_elements()[0]);
    auto second = std::dynamic_pointer_cast<BoxElement>(target->get_elements()[1]);
    ASSERT_TRUE(first && second);
    // The first point of the first box and the last point of the second are opposite corners of
    // the common box, so a separate move of each box would show.
    EXPECT_EQ(first->points[0], GPoint(0 + row.move.x, 0 + row.move.y));
    EXPECT_EQ(second->points[1], GPoint(20 + row.move.x, 10 + row.move.y));
  }
}

TEST_F(ClipboardTest, PrivateCopiesLiveInTheTemporaryDirectoryUntilTheNextCopy) {
  auto source = library.make_canvas("source", elements(boxes_with_ids({1})));
  clipboard.copy_entity(source);
  const Path first = clipboard.get_bundle_path();
  EXPECT_EQ(first.get_parent(), library.temp_directory());
  const std::string name = first.get_last_part();
  EXPECT_EQ(name.size(), 20u);
  // The unsigned type matters: std::isalnum() is undefined for negative values, which a plain char
  // can hold.
  for (unsigned char c : name) EXPECT_TRUE(std::isalnum(c)) << name;
  EXPECT_TRUE(fs_exists(first / "annotation.vnm"));
  // The copy is a bundle of its own, not the source.
  EXPECT_FALSE(clipboard.get_bundle_id().empty());
  EXPECT_NE(clipboard.get_bundle_id(), source->get_vnm_file()->id);
  // The clipboard keeps its content as named text values. An empty "gelement-id" stands for a
  // whole image.
  EXPECT_EQ(clipboard.get_value("bundle-path"), first.to_string());
  EXPECT_EQ(clipboard.get_value("gelement-id"), "");

  auto target = open(library.make_canvas("target"));
  EXPECT_EQ(clipboard.paste_elements_into_editcore(target, {}), 1);
  EXPECT_TRUE(fs_exists(first));  // pasting keeps it

  clipboard.copy_entity(source);
  EXPECT_FALSE(fs_exists(first));  // the next copy deletes it
  EXPECT_TRUE(fs_exists(clipboard.get_bundle_path()));
  clipboard.clear();
  // The directory is empty again, so neither the copies nor the paste in between left anything
  // behind.
  EXPECT_EQ(fs_names(library.temp_directory()), std::vector<std::string>{});
  EXPECT_EQ(clipboard.content_state(), Clipboard::Content_Empty);
}

TEST_F(ClipboardTest, ClearDeletesOnlyFoldersTheClipboardCanHaveMade) {
  const Path outside = library.root() / "precious";
  fs_mkdir(outside);
  fs_write_text(outside / "file", "keep");
  const Path wrong_name = library.temp_directory() / "short";
  fs_mkdir(wrong_name);
  // The last part alone has the form of a copy's name, but the folder does not lie directly in the
  // temporary directory. The three paths each break one condition: the place, the name or the
  // depth.
  const Path deeper = library.temp_directory() / "abcdefghij0123456789" / "abcdefghij0123456789";
  fs_mkdir(library.temp_directory() / "abcdefghij0123456789");
  fs_mkdir(deeper);
  const Path stored[] = {outside, wrong_name, deeper};
  for (const Path& path : stored) {
    SCOPED_TRACE(path.to_string());
    clipboard.set_value("bundle-path", path.to_string());
    clipboard.set_value("bundle-id", "x");
    // The values are written behind the clipboard's back, so load_fields() has to take them over
    // before clear() can act on them.
    clipboard.load_fields();
    clipboard.clear();
    EXPECT_TRUE(fs_exists(path));
    // The content is forgotten although the folder was left alone, so the clipboard does not come
    // back to that path.
    EXPECT_EQ(clipboard.get_value("bundle-path"), "");
    EXPECT_EQ(clipboard.content_state(), Clipboard::Content_Empty);
  }
  EXPECT_EQ(fs_read_text(outside / "file"), "keep");
}

// The start-up reads the stored content once: a copy that is gone leaves an
// empty clipboard, one that cannot be read is an error naming it.
TEST_F(ClipboardTest, ContentReadOnceWithItsCopy) {
  const Path copy = library.temp_directory() / "abcdefghij0123456789";
  const Path not_a_folder = library.temp_directory() / "ABCDEFGHIJ0123456789";
  fs_mkdir(copy);
  // The name has the right form, but a plain file stands where a folder is expected. That is
  // something other than a missing copy and must be reported.
  fs_write_text(not_a_folder, "a file where the copy's folder was");
  struct Row {
    const char* name;
    std::string path;
    const char* id;
    bool fails;
    int32_t state;
  };
  // The state in the last row is not looked at, since a failing row leaves the loop body early.
  const Row rows[] = {{"nothing stored", "", "", false, Clipboard::Content_Empty},
                      {"a copy", copy.to_string(), "id", false, Clipboard::Content_Image},
                      {"a vanished copy", (library.temp_directory() / "gone").to_string(), "id", false,
                       Clipboard::Content_Empty},
                      {"an unreadable copy", not_a_folder.to_string(), "id", true, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    clipboard.set_value("bundle-path", row.path);
    clipboard.set_value("bundle-id", row.id);
    VNResult<int32_t> content = clipboard.get_content();
    if (row.fails) {
      ASSERT_FALSE(content.ok());
      auto* error = dynamic_cast<const VNError_Clipboard_CannotReadContent*>(content.get_error().get());
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->path, row.path);
      // The error carries the failure beneath it as a cause, next to the path of the copy.
      EXPECT_FALSE(error->causes.empty());
      continue;
    }
    ASSERT_TRUE(content.ok()) << content.get_error();
    EXPECT_EQ(content.value(), row.state);
  }
  // Reading the content deletes nothing, neither the readable copy nor the one that gave an error.
  EXPECT_TRUE(fs_exists(copy));
  EXPECT_TRUE(fs_exists(not_a_folder));
}

TEST_F(ClipboardTest, StoredElementIdsThatAreNoNumbersMeanNone) {
  struct Row {
    const char* text;
    bool has;
    int32_t id;
  };
  // The whole text has to be a number that fits into 32 bits. "7x" has something left over, " 7"
  // starts with a space that strtol() would skip, and 2147483648 is one more than the largest
  // value.
  const Row rows[] = {{"7", true, 7},          {"", false, 0},          {"seven", false, 0},
                      {"7x", false, 0},        {" 7", false, 0},        {"99999999999", false, 0},
                      {"-3", true, -3},        {"2147483648", false, 0}, {"-", false, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    clipboard.set_value("bundle-path", "");
    // The bundle id alone makes the clipboard count as filled, even with an empty path. With no
    // usable element id the content is then taken as a whole image.
    clipboard.set_value("bundle-id", "id");
    clipboard.set_value("gelement-id", row.text);
    clipboard.load_fields();
    // An id of 0 alone does not tell that there is none, so has_element_id() is asked as well.
    EXPECT_EQ(clipboard.has_element_id(), row.has);
    EXPECT_EQ(clipboard.get_element_id(), row.id);
    EXPECT_EQ(clipboard.content_state(), row.has ? Clipboard::Content_Element : Clipboard::Content_Image);
  }
}

TEST_F(ClipboardTest, AVanishedCopyClearsAndAnUnreadableOneIsKept) {
  auto source = library.make_canvas("source", elements(boxes_with_ids({1})));
  auto target = open(library.make_canvas("target"));

  clipboard.copy_entity(source);
  // The folder is still there and only its document no longer reads. The paste adds nothing, but
  // the content stays, unlike below, where the folder itself is gone.
  fs_write_text(clipboard.get_bundle_path() / "annotation.vnm", "no annotation");
  EXPECT_EQ(clipboard.paste_elements_into_editcore(target, {}), 0);
  EXPECT_EQ(clipboard.content_state(), Clipboard::Content_Image);
  EXPECT_TRUE(target->get_elements().empty());

  clipboard.copy_entity(source);
  ASSERT_FALSE(delete_directory_recursive(clipboard.get_bundle_path(), true).get_error());
  EXPECT_EQ(clipboard.paste_elements_into_editcore(target, {}), 0);
  // A copy that has vanished cannot come back, so the failed paste also empties the clipboard.
  EXPECT_EQ(clipboard.content_state(), Clipboard::Content_Empty);
  EXPECT_TRUE(target->get_elements().empty());
}

TEST_F(ClipboardTest, TheElementsFilesTravelSafely) {
  // The names cover the different outcomes: two files that are copied, one path leading upwards,
  // one absolute path, a folder, a name the target uses for other content and a name with the same
  // content on both sides.
  auto source_bundle = library.make_canvas(
      "source", elements({{Spec::Box, 1, 0, {GPoint(1, 1)}, {"detail-a.jpg", "audio-b.m4a", "../escape", "/etc/x",
                                                            "folder.jpg", "taken.jpg", "same.jpg"}}}));
  const Path from = source_bundle->get_path();
  fs_write_text(from / "detail-a.jpg", "picture");
  fs_write_text(from / "audio-b.m4a", "sound");
  fs_write_text(library.root() / "escape", "outside");
  fs_write_text(from / "taken.jpg", "source's");
  fs_write_text(from / "same.jpg", "same");
  fs_mkdir(from / "folder.jpg");

  auto target_bundle = library.make_canvas("target");
  const Path to = target_bundle->get_path();
  // Pasting must not overwrite this file, as the target's own elements may show it.
  fs_write_text(to / "taken.jpg", "target's own");
  fs_write_text(to / "same.jpg", "same");
  auto target = open(target_bundle);
  clipboard.copy_entity(source_bundle);
  // Set up after the copy, so only the reports of the paste are counted.
  CrashLogRecorder warnings;
  ASSERT_EQ(clipboard.paste_elements_into_editcore(target, {}), 1);
  // The two unsafe names, the folder and the target's own "taken.jpg" are
  // reported; the identical "same.jpg" is not.
  std::vector<std::string> reported;
  for (const auto& r : warnings.reports())
    if (r.tag.find("Clipboard::copy_auxiliary_files") != std::string::npos) reported.push_back(r.payload);
  // Stops here on a wrong count, as the lines below index the list. The reports come in the order
  // in which the element names its files.
  ASSERT_EQ(reported.size(), 4u);
  EXPECT_NE(reported[0].find("../escape"), std::string::npos);
  EXPECT_NE(reported[1].find("/etc/x"), std::string::npos);
  EXPECT_NE(reported[2].find("folder.jpg"), std::string::npos);
  EXPECT_NE(reported[3].find("taken.jpg"), std::string::npos);

  EXPECT_EQ(fs_read_text(to / "detail-a.jpg"), "picture");
  EXPECT_EQ(fs_read_text(to / "audio-b.m4a"), "sound");
  EXPECT_EQ(fs_read_text(to / "taken.jpg"), "target's own");
  EXPECT_EQ(fs_read_text(to / "same.jpg"), "same");
  EXPECT_FALSE(fs_exists(to / "folder.jpg"));
  EXPECT_EQ(fs_read_text(library.root() / "escape"), "outside");
}

TEST_F(ClipboardTest, CopiesFromAnEditorTakeItsUnsavedDocument) {
  auto bundle = library.make_canvas("source", elements(boxes_with_ids({1})));
  auto source = open(bundle);
  auto added = std::make_shared<BoxElement>();
  added->points = {GPoint(9, 9)};
  // The box exists only in the open core; the bundle on disk still holds just box 1. A copy taken
  // from the file would not find this id.
  const int32_t id = source->add_element(added);
  clipboard.copy_from_editcore(source, id);
  EXPECT_EQ(clipboard.get_value("gelement-id"), std::to_string(id));
  auto target = open(library.make_canvas("target"));
  ASSERT_EQ(clipboard.paste_elements_into_editcore(target, {}), 1);
  // The target was empty, so its first element is the pasted one, and its point (9, 9) identifies
  // the unsaved box.
  auto pasted = std::dynamic_pointer_cast<BoxElement>(target->get_elements()[0]);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(pasted->points, (std::vector<GPoint>{GPoint(9, 9)}));
}

class FailingBundle : public FakeAnnotationBundle {
 public:
  using FakeAnnotationBundle::FakeAnnotationBundle;
  // The save is the one thing that fails here, so an error returned by the paste must come from
  // it.
  VNErrorPtr write_vnm_file() override { return std::make_shared<VNError_InternalError>("disk full"); }
};

TEST_F(ClipboardTest, PastesIntoBundlesAreSavedAndTheirErrorsReturned) {
  auto source = library.make_canvas("source", elements(boxes_with_ids({1, 2})));
  clipboard.copy_entity(source);

  auto target = library.make_canvas("target", elements(boxes_with_ids({1})));
  // Making the bundles may have left notices of its own, so the list is emptied to count those of
  // the paste.
  library.notices.clear();
  VNResult<void> pasted = clipboard.paste_elements_into_data_bundle(target, {});
  EXPECT_FALSE(pasted.get_error());
  auto reread = library.reopen(target->get_path());
  ASSERT_TRUE(reread);
  // One box of its own and two pasted ones, counted in the JSON read back from disk.
  EXPECT_EQ(reread->get_vnm_file()->document()["elements"].size(), 3u);
  // Two elements were added, but the paste gives a single notice.
  EXPECT_EQ(library.notices.size(), 1u);

  auto canvas = library.make_canvas("failing");
  auto failing = std::make_shared<FailingBundle>(canvas->get_path());
  // The failing bundle gets a copy of a real canvas's document, so the paste has something to read
  // and add to before it reaches the save.
  failing->annotation = std::make_shared<VNMFile>(*canvas->get_vnm_file());
  VNResult<void> refused = clipboard.paste_elements_into_data_bundle(failing, {});
  // Asserted before the next line looks into the error, which must arrive with the type the save
  // gave it.
  ASSERT_TRUE(refused.get_error());
  EXPECT_TRUE(dynamic_cast<const VNError_InternalError*>(refused.get_error().get()));
}

}  // namespace
