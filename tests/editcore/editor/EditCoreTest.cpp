/*
 * Drives a document through its public calls and compares the outcome with the list of ids, the
 * number of undo steps and what the fake user interface recorded. The tests share one fixture that
 * supplies the document, the control and helpers to add elements; each test clears earlier
 * notifications before the call it examines. The first half covers the element list: ids, removal,
 * duplication, stacking, collected interactions and drawn frames. The second half covers the purge
 * of auxiliary files, where a scratch folder and a fake bundle stand behind the document. There
 * the order matters: what lies in the folder when the bundle is set counts as known to the
 * document.
 */
#include "editcore/editor/EditCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/files/FileIO.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/editor/VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/support/FakeAnnotationBundle.h"
#include "editcore/support/FakeBackground.h"
#include "editcore/support/FakeGraphics.h"
#include "support/FsScratch.h"

namespace {

// An interaction for the list and Delete tests: its category is settable,
// and deactivating it unregisters it unless it is told to keep running.
class TestInteraction : public Interaction {
 public:
  // The default category 1 is one of the two bits that attach modes let through, so tests that
  // pass nothing get an interaction which attach modes do not filter out.
  explicit TestInteraction(uint32_t category = 1) : category_(category) {}
  uint32_t get_category() const override { return category_; }
  TouchIdSet activate() override { return {}; }
  // Counts the request first, so a refusal is counted too. The check for a document covers an
  // interaction that belongs to none, as after its document was destroyed.
  void deactivate() override {
    ++deactivations;
    if (!keeps_running && get_editcore()) get_editcore()->unregister_interaction(this, true);
  }
  // Simulates an interaction that cannot stop yet: it stays registered after being asked, which is
  // what makes the document give up a deletion.
  bool keeps_running = false;
  int deactivations = 0;

 private:
  uint32_t category_;
};

// An element that offers one interaction of its own.
class OfferingElement : public TestElement {
 public:
  // Hands out the address of a member, so the collected entry is valid no longer than this element
  // lives.
  void collect_interactions(std::vector<InteractionEntry>& entries) override { entries.emplace_back(&offered); }
  // Category 2 shares no bit with 1 or 16, so attach modes drop it.
  TestInteraction offered{2};
};

using EditCoreList = EditCoreFixture;

TEST_F(EditCoreList, IdsAreSmallestFreeAndFreedOnRemoval) {
  auto a = add_test(), b = add_test(), c = add_test();
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(core->remove_element_by_id(2), b);
  // The freed id 2 is handed out again, but the element goes to the end of the list. Ids therefore
  // say nothing about order: the list now reads 1, 3, 2.
  auto d = add_test();
  EXPECT_EQ(d->get_id(), 2);
  // A stored id is replaced by the smallest free one.
  auto e = std::make_shared<TestElement>();
  // Ids 1, 2 and 3 are taken by now, so the stored 7 gives way to 4. Anything that kept the old id
  // of an added element must use the returned one instead.
  e->set_id(7);
  EXPECT_EQ(core->add_element(e), 4);
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 3, 2, 4}));
  EXPECT_EQ(e->get_edit_core(), core.get());
}

// Removal keeps the order of the other elements (an element never moves in
// the drawing, Tab and JSON order because another one went).
struct RemovalCase {
  const char* name;
  int count;
  // An id, not an index. Ids start at 1 in a new document and follow the order of adding, so id 2
  // is the second element.
  int32_t removed;
  std::vector<int32_t> left;
};

// WithParamInterface adds just the parameter; TestWithParam would bring a second testing::Test
// base beside the one the fixture has.
class EditCoreRemoval : public EditCoreFixture, public testing::WithParamInterface<RemovalCase> {};

TEST_P(EditCoreRemoval, KeepsOrder) {
  const RemovalCase& c = GetParam();
  for (int i = 0; i < c.count; ++i) add_test(i);
  std::vector<std::shared_ptr<GElement>> removed;
  // Listeners run once the element is out of the list, so one that reads the list sees the state
  // after the removal.
  auto listener = core->element_removed_listeners().subscribe([&](std::shared_ptr<GElement> e) {
    EXPECT_EQ(std::count(core->get_elements().begin(), core->get_elements().end(), e), 0);
    removed.push_back(e);
  });
  // Looked up before the removal, because afterwards the id no longer leads to the element.
  const auto element = core->get_element_by_id(c.removed);
  EXPECT_EQ(core->remove_element_by_id(c.removed), element);
  EXPECT_EQ(ids(), c.left);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], element);
  EXPECT_EQ(element->get_edit_core(), nullptr);
}

// The last argument turns each case's name into part of the test name. GoogleTest requires these
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EditCoreRemoval,
                         testing::Values(RemovalCase{"FirstOfThree", 3, 1, {2, 3}},
                                         RemovalCase{"SecondOfFour", 4, 2, {1, 3, 4}},
                                         RemovalCase{"Last", 3, 3, {1, 2}},
                                         RemovalCase{"Only", 1, 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditCoreList, UnknownIdRemovesNothing) {
  add_test();
  add_test();
  int told = 0;
  auto listener = core->element_removed_listeners().subscribe([&](std::shared_ptr<GElement>) { ++told; });
  // An id past the end and 0, which stands for "no reference" in elements, both give a null
  // pointer and tell no listener.
  EXPECT_EQ(core->remove_element_by_id(9), nullptr);
  EXPECT_EQ(core->remove_element_by_id(0), nullptr);
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(told, 0);
}

TEST_F(EditCoreList, RemoveElementTakesThatVeryElement) {
  auto a = add_test();
  auto b = add_test();
  // A label (not in the list) that happens to carry b's id.
  auto stranger = std::make_shared<TestElement>();
  // Both now carry id 2. A removal that looked up the id would take b; comparing the pointers
  // finds that the stranger is not in the list.
  stranger->set_id(b->get_id());
  core->remove_element(stranger);
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2}));
  core->remove_element(nullptr);
  EXPECT_EQ(core->get_elements().size(), 2u);
  core->remove_element(b);
  EXPECT_EQ(ids(), (std::vector<int32_t>{1}));
}

TEST_F(EditCoreList, RemovingAReferenceDetachesItsElements) {
  auto r = add_reference();
  auto m = add_test();
  auto other = add_test();
  m->set_reference_id(r->get_id());
  // 77 belongs to no element here. It must survive, since the removal detaches just those elements
  // that name the removed reference.
  other->set_reference_id(77);
  // Clears what the setup may have recorded, so the list below holds the removal's own
  // notification: one change, to 0.
  m->reference_changes.clear();
  core->remove_element(r);
  EXPECT_EQ(m->get_reference_id(), 0);
  EXPECT_EQ(m->reference_changes, (std::vector<int32_t>{0}));
  EXPECT_EQ(other->get_reference_id(), 77);
}

TEST_F(EditCoreList, RemovingTheActiveElementTellsNoOneDeleteDoes) {
  auto a = add_test();
  auto b = add_test();
  core->activateGElement(b->get_id());
  ui.active_changes.clear();
  // A plain removal clears the active element silently. A caller that wants the user interface to
  // hear of it has to go through delete_active_element, as below.
  core->remove_element(b);
  EXPECT_EQ(core->get_active_element(), nullptr);
  EXPECT_FALSE(b->is_active());
  EXPECT_TRUE(ui.active_changes.empty());

  core->activateGElement(a->get_id());
  ui.active_changes.clear();
  core->delete_active_element();
  EXPECT_TRUE(core->get_elements().empty());
  ASSERT_EQ(ui.active_changes.size(), 1u);
  EXPECT_EQ(ui.active_changes[0], nullptr);
  EXPECT_EQ(ui.tool_checks, (std::vector<bool>{false}));
  // One step although two elements went: remove_element records none by itself, the user's Delete
  // does.
  EXPECT_EQ(steps(), 1);
  // Snapshot 0 is the state before the step and snapshot 1 the one after it, which must equal the
  // current state.
  EXPECT_STREQ(core->get_undo_history().get_snapshot(1).dump().c_str(), core->get_undo_state().dump().c_str());
}

TEST_F(EditCoreList, DeleteWhileAnInteractionKeepsRunningDeletesNothing) {
  auto a = add_test();
  core->activateGElement(a->get_id());
  auto stubborn = std::make_shared<TestInteraction>();
  stubborn->keeps_running = true;
  core->add_global_interaction(stubborn);
  // Registered by raw pointer; the shared pointer in this test keeps the object alive meanwhile.
  core->register_interaction(stubborn.get());
  core->delete_active_element();
  // The interaction was asked once and stayed registered, so the deletion was abandoned: the
  // element is still there and no snapshot was recorded.
  EXPECT_EQ(stubborn->deactivations, 1);
  EXPECT_EQ(core->get_elements().size(), 1u);
  EXPECT_EQ(core->get_undo_history().snapshot_count(), 0);

  // One that stops when asked lets the deletion go on.
  stubborn->keeps_running = false;
  // This time deactivate() unregisters the interaction during the call, so the list is modified
  // while the document is stopping its interactions.
  core->delete_active_element();
  EXPECT_TRUE(core->get_elements().empty());
  EXPECT_FALSE(core->has_registered_interactions());
}

TEST_F(EditCoreList, DeleteWithoutActiveElementDoesNothing) {
  add_test();
  core->delete_active_element();
  EXPECT_EQ(core->get_elements().size(), 1u);
  // Without an active element the call ends before the tool check that a real deletion triggers.
  EXPECT_TRUE(ui.tool_checks.empty());
}

TEST_F(EditCoreList, DuplicateAddsAnOffsetActiveCopyInOneStep) {
  auto graphics = std::make_shared<FakeGraphics>();
  graphics->set_dots_per_mm(4.0);
  graphics->setDisplayTransform_NoInteraction(AffineTransform::scaling(2.0));
  core->set_graphics(graphics);
  auto a = add_test(0);
  // Written straight to the field, because set_color would record an undo step of its own and
  // upset the count at the end.
  a->color = ElementColor::from_index(3);
  core->activateGElement(a->get_id());
  core->duplicate_active_element();
  ASSERT_EQ(core->get_elements().size(), 2u);
  auto copy = std::dynamic_pointer_cast<TestElement>(core->get_elements()[1]);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->get_id(), 2);
  EXPECT_EQ(core->get_active_element(), copy);
  EXPECT_TRUE(copy->is_active());
  EXPECT_FALSE(a->is_active());
  EXPECT_EQ(copy->color, a->color);
  // The copy is shifted by 10 mm as seen on the display, converted to drawing units, so the
  // expected value depends on the resolution and zoom set above. The check for more than 0
  // matters: with d at 0 the point checks would pass for a copy that was not shifted at all.
  const double d = graphics->convertLength_DisplayMMToNorm(10);
  EXPECT_GT(d, 0);
  ASSERT_EQ(copy->points.size(), 2u);
  EXPECT_DOUBLE_EQ(copy->points[0].x, d);
  EXPECT_DOUBLE_EQ(copy->points[0].y, -d);
  EXPECT_EQ(steps(), 1);
}

TEST_F(EditCoreList, DuplicateOfAnElementWithoutCopiesRecordsNothing) {
  auto r = add_reference();
  // TestReference makes a copy; a bare GElement class without new_instance makes none.
  class NoCopy : public TestElement {
    // Private here, yet still reached by the virtual call through the base class. The null result
    // means that no copy can be made, so the duplication must leave neither an element nor an undo
    // step.
    std::shared_ptr<GElement> new_instance() const override { return nullptr; }
  };
  auto n = std::make_shared<NoCopy>();
  core->add_element(n);
  core->activateGElement(n->get_id());
  core->duplicate_active_element();
  EXPECT_EQ(core->get_elements().size(), 2u);
  EXPECT_EQ(steps(), 0);
  (void)r;
}

TEST_F(EditCoreList, StackingOrder) {
  auto a = add_test(), b = add_test(), c = add_test();
  // The front is the end of the list, and c is already there.
  core->to_front(c);
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(steps(), 0);  // nothing moved
  // From 1, 2, 3 this gives 2, 3, 1; moving b gives 3, 1, 2; moving b again changes nothing and
  // records nothing.
  core->to_front(a);
  core->to_front(b);
  core->to_front(b);
  EXPECT_EQ(ids(), (std::vector<int32_t>{3, 1, 2}));
  core->to_back(b);
  EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 1}));
  // The moves of a and b to the front and of b to the back. Calls that left the order alone do not
  // count, so one undo takes back the last real move.
  EXPECT_EQ(steps(), 3);
  core->undo();
  EXPECT_EQ(ids(), (std::vector<int32_t>{3, 1, 2}));
  // Elements outside the list and empty pointers change nothing.
  core->to_front(std::make_shared<TestElement>());
  core->to_back(nullptr);
  EXPECT_EQ(core->get_elements().size(), 3u);
}

TEST_F(EditCoreList, RepeatedMovesOfOneElementMakeOneStep) {
  auto a = add_test();
  add_test();
  add_test();
  // The first call gives 2, 3, 1. The second finds the element on top already, so a single undo
  // restores the first order.
  core->to_front(a);
  core->to_front(a);
  EXPECT_EQ(steps(), 1);
  EXPECT_TRUE(core->is_top_element(a));
  core->undo();
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(EditCoreList, CollectedInteractions) {
  auto offering = std::make_shared<OfferingElement>();
  core->add_element(offering);
  auto hidden = std::make_shared<OfferingElement>();
  core->add_element(hidden);
  hidden->set_hidden(true);
  auto tool = std::make_shared<TestInteraction>(4);
  core->set_tool_interaction(tool);
  auto global = std::make_shared<TestInteraction>(16);
  core->add_global_interaction(global);
  std::vector<Interaction*> got;
  for (auto& entry : core->collect_interactions()) got.push_back(entry.get_interaction());
  Interaction* pinch = &core->get_pinch_and_move();
  Interaction* activation = &core->get_global_activation();
  Interaction* deactivation = &core->get_deactivate_all();
  // The order is part of the expectation: interactions of visible elements come first, then the
  // tool, the three built-in ones and last the global ones. The hidden element contributes
  // nothing.
  EXPECT_EQ(got,
            (std::vector<Interaction*>{&offering->offered, tool.get(), pinch, activation, deactivation, global.get()}));
  EXPECT_EQ(tool->get_editcore(), core.get());

  // Attach modes keep only category bits 1 and 16.
  core->set_attach_mode(EditCore::AttachMode_AttachActive);
  got.clear();
  for (auto& entry : core->collect_interactions()) got.push_back(entry.get_interaction());
  // The mask is 1 + 16 = 17. The element's 2 and the tool's 4 have no bit in common with it and
  // drop out, while the global 16 stays.
  EXPECT_EQ(got, (std::vector<Interaction*>{pinch, activation, global.get()}));

  core->remove_global_interaction(global);
  EXPECT_TRUE(core->get_global_interactions().empty());
}

TEST_F(EditCoreList, ReferenceSets) {
  auto r1 = add_reference();
  auto m = add_test();
  auto r2 = add_reference();
  // The sets are ordered by pointer, so this compares membership and not the order in the list.
  EXPECT_EQ(core->get_references(), (std::set<std::shared_ptr<GElement>>{r1, r2}));
  // What can be attached depends on the active element: with none active the set is empty,
  // although two references exist.
  EXPECT_TRUE(core->get_attachable_references().empty());
  core->activateGElement(m->get_id());
  EXPECT_EQ(core->get_attachable_references(), (std::set<std::shared_ptr<GElement>>{r1, r2}));
}

// During an attach request the elements that are no partner of it are
// drawn dimmed (flag 4); hidden elements are not drawn.
TEST_F(EditCoreList, FramesDimNonPartnersOfAnAttachRequest) {
  FakeGraphics graphics;
  auto background = std::make_shared<FakeBackground>();
  core->set_background(background);
  auto measure = add_test();
  auto other = add_test();
  auto hidden = add_test();
  hidden->set_hidden(true);
  auto reference = add_reference();
  core->activateGElement(measure->get_id());
  EXPECT_EQ(core->draw_frame(graphics, 8), 1);
  core->set_attach_mode(EditCore::AttachMode_AttachActive);
  core->draw_frame(graphics, 8);
  EXPECT_EQ(background->draws, 2);
  EXPECT_EQ(measure->draw_flags, (std::vector<uint64_t>{8, 8}));
  // One entry per frame. The caller's flag 8 is kept and the dimming added to it: 8 + 4 = 12. The
  // active element, which seeks the partner, stays at 8.
  EXPECT_EQ(other->draw_flags, (std::vector<uint64_t>{8, 12}));
  EXPECT_TRUE(hidden->draw_flags.empty());
  (void)reference;
}

// An element kept by the user interface after its document is gone never
// reaches the dead history (checked by the sanitizer build).
TEST_F(EditCoreList, ElementsOutliveTheirDocumentDetached) {
  auto kept = add_test();
  auto removed = add_test();
  core->remove_element(removed);
  auto global = std::make_shared<TestInteraction>();
  core->add_global_interaction(global);
  // Destroys the document while this test still holds two elements and an interaction, each of
  // which must have lost its pointer to it.
  core.reset();
  EXPECT_EQ(kept->get_edit_core(), nullptr);
  EXPECT_EQ(removed->get_edit_core(), nullptr);
  EXPECT_EQ(global->get_editcore(), nullptr);
  // On an attached element this would record an undo step. Detached, it has to change the value
  // without looking for a history.
  kept->set_color(ElementColor::from_index(5));
  kept->set_hidden(true);
  kept->needs_redraw();
  EXPECT_EQ(kept->color, ElementColor::from_index(5));
}

// ---------------------------------------------------------------- purge

class EditCorePurge : public EditCoreFixture {
 protected:
  void write(const std::string& name) { fs_write_text(dir / name, "x"); }
  bool exists(const std::string& name) { return file_exists(dir / name); }
  // Call this after writing the files that a test expects to be deleted. The document notes the
  // folder's content when the bundle is set, and a file that appears later is kept as coming from
  // outside.
  void use_bundle() {
    bundle = std::make_shared<FakeAnnotationBundle>(dir.path());
    bundle->title = "Garden";
    core->set_data_bundle(bundle);
  }
  // An annotation whose one element names these files.
  static std::shared_ptr<VNMFile> annotation_naming(const std::vector<std::string>& files) {
    auto vnm = std::make_shared<VNMFile>();
    // nlohmann::json reads a brace list of pairs that begin with a string as an object and other
    // lists as arrays. The extra braces around the element thus make "elements" an array of one
    // object; dropping a pair changes the structure silently. With no files given, the element is
    // still there and names nothing.
    vnm->document() = {{"elements", {{{"class", "test"}, {"id", 1}, {"files", files}}}}};
    return vnm;
  }

  FsScratchDir dir;
  std::shared_ptr<FakeAnnotationBundle> bundle;
};

TEST_F(EditCorePurge, WithoutBundleSucceeds) { EXPECT_TRUE(core->purge_unused_auxiliary_files().ok()); }

// The annotation cannot be read: its file list would name only itself, so
// nothing at all may go (the photo, the backup the readers fall back to).
TEST_F(EditCorePurge, UnreadableAnnotationDeletesNothing) {
  for (const char* name : {"photo.jpg", "annotation.vnm", "annotation.vnm-bkp", "detail-stale00000.jpg"}) write(name);
  use_bundle();
  bundle->read_error = std::make_shared<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles>("cause");
  VNResult<void> r = core->purge_unused_auxiliary_files();
  ASSERT_TRUE(r.get_error());
  EXPECT_NE(dynamic_cast<const VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles*>(r.get_error().get()), nullptr);
  // The cause has the same class as the error expected from the purge, so the class check alone
  // would also pass if the cause were returned unwrapped. Finding it inside causes tells the two
  // apart.
  ASSERT_EQ(r.get_error()->causes.size(), 1u);
  EXPECT_EQ(r.get_error()->causes[0], bundle->read_error);
  for (const char* name : {"photo.jpg", "annotation.vnm", "annotation.vnm-bkp", "detail-stale00000.jpg"})
    EXPECT_TRUE(exists(name)) << name;
}

TEST_F(EditCorePurge, UnreadableElementsDeleteNothing) {
  write("detail-stale00000.jpg");
  use_bundle();
  bundle->annotation = std::make_shared<VNMFile>();
  // The annotation reads as JSON, but its element's class is unknown, so the files that element
  // names cannot be determined. That has to stop the purge just like an unreadable annotation.
  bundle->annotation->document() = {{"elements", {{{"class", "no-such-class"}, {"id", 1}}}}};
  VNResult<void> r = core->purge_unused_auxiliary_files();
  EXPECT_TRUE(r.get_error());
  EXPECT_TRUE(exists("detail-stale00000.jpg"));
}

TEST_F(EditCorePurge, DeletesOnlyUnreferencedElementFiles) {
  const std::vector<std::string> kept{"photo.jpg",           "annotation.vnm",         "annotation.vnm-bkp",
                                      "detail-keep00000.jpg", "detail-old000000.jpg-bkp", "notes.txt",
                                      "audio-in-doc0000.m4a"};
  // Names are compared with case: detail-KEEP00000.jpg goes although the annotation names
  // detail-keep00000.jpg. In the list above, a further ending such as -bkp keeps a file even when
  // its name starts like an element's.
  const std::vector<std::string> gone{"detail-stale00000.jpg", "audio-stale000000.m4a", "detail-KEEP00000.jpg"};
  for (const auto& n : kept) write(n);
  for (const auto& n : gone) write(n);
  use_bundle();
  bundle->annotation = annotation_naming({"detail-keep00000.jpg"});
  // An element of the open document not saved yet keeps its file too.
  auto unsaved = add_test();
  unsaved->files = {"audio-in-doc0000.m4a"};
  VNResult<void> r = core->purge_unused_auxiliary_files();
  EXPECT_FALSE(r.get_error());
  for (const auto& n : kept) EXPECT_TRUE(exists(n)) << n;
  for (const auto& n : gone) EXPECT_FALSE(exists(n)) << n;
}

// Another program may change a bundle after it was loaded (a restore from a
// backup, a folder shared with another computer): the purge takes only the
// files this document knew, in the folder at the load or held by an element
// that left it, and never one that the annotation on disk names now.
TEST_F(EditCorePurge, WhatCameFromOutsideStays) {
  // Whether an element of this document held the file and left it.
  enum Held { no, removed, undone };
  struct Case {
    const char* label;
    const char* file;
    bool before_load;      // in the folder when the bundle was loaded, else written after
    bool named_on_disk;    // the annotation file on disk names it now
    Held held;
    bool disk_unreadable;  // the annotation file on disk does not read
    bool stays;
  };
  // A file goes when it was known, through the folder at the load or an element that left, and the
  // annotation on disk both reads and does not name it. The first and last rows differ just in
  // that the file on disk does not read, which turns deletion into an error with everything kept.
  const Case cases[] = {
      {"known and named by nothing", "detail-stale00000.jpg", true, false, no, false, false},
      {"named by the annotation on disk now", "audio-outside0000.m4a", true, true, no, false, true},
      {"came in after the load", "audio-outside0000.m4a", false, false, no, false, true},
      {"came in after the load, named on disk", "detail-outside000.jpg", false, true, no, false, true},
      {"held by an element removed here", "audio-removed0000.m4a", false, false, removed, false, false},
      {"held by an element undone here", "detail-undone0000.jpg", false, false, undone, false, false},
      {"known, the file on disk does not read", "detail-stale00000.jpg", true, false, no, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a folder of its own. The second case leaves audio-outside0000.m4a behind; in
    // a shared folder the third would find it there at the load, count it as known and delete it.
    const Path folder = dir / ("case" + std::to_string(n++));
    fs_mkdir(folder);
    if (c.before_load) fs_write_text(folder / c.file, "x");
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    bundle = std::make_shared<FakeAnnotationBundle>(folder);
    // The annotation as loaded names no files. What is on disk now is set separately below, after
    // the load, so the two can disagree.
    bundle->annotation = annotation_naming({});
    core->set_data_bundle(bundle);
    if (!c.before_load) fs_write_text(folder / c.file, "x");
    if (c.named_on_disk) bundle->on_disk = annotation_naming({c.file});
    if (c.disk_unreadable) bundle->on_disk_error = std::make_shared<VNError_EditCore_CannotPurgeUnusedAuxiliaryFiles>("");
    // Taken before the element is added; restoring it below makes the element vanish the way an
    // undo does.
    const nlohmann::json empty = core->get_undo_state();
    // The file is assigned after the element was added, so the document cannot have learned of it
    // from the adding itself.
    if (c.held != no) add_test()->files = {c.file};
    if (c.held == removed) core->remove_element_by_id(core->get_elements().front()->get_id());
    if (c.held == undone) core->restore_state(empty);
    VNResult<void> r = core->purge_unused_auxiliary_files();
    // A file kept because it is named or unknown is no error; the purge fails just when it cannot
    // tell what is named.
    EXPECT_EQ(static_cast<bool>(r.get_error()), c.disk_unreadable);
    EXPECT_EQ(file_exists(folder / c.file), c.stays);
  }
}

TEST_F(EditCorePurge, UnlistableFolderIsReported) {
  use_bundle();
  // Redirected after the bundle was set, so the load saw an existing folder and listing it fails
  // at the purge. The annotation reads and names nothing, which leaves the folder as the one cause
  // reported.
  bundle->folder = dir / "missing";
  bundle->annotation = annotation_naming({});
  VNResult<void> r = core->purge_unused_auxiliary_files();
  ASSERT_TRUE(r.get_error());
  EXPECT_EQ(r.get_error()->causes.size(), 1u);
}

}  // namespace
