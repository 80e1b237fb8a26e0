#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editcore/editor/EditCoreFixture.h"
#include "editcore/units/Dimension.h"

namespace {

// An element that accepts no reference (a text, an ellipse, a counter).
class Unattachable : public TestElement {
 public:
  bool can_attach_to_reference() const override { return false; }
};

// A reference as the real ones answer: it accepts no reference itself.
class StrictReference : public TestReference {
 public:
  bool can_attach_to_reference() const override { return false; }
};

// Hears of its reference inside a step of its own that finds nothing
// changed, as a measure whose label keeps its text does.
class QuietlyAttached : public TestElement {
 public:
  void on_reference_changed(int32_t) override {
    UndoOp step = begin_undo_step("test:reference-heard", 0);
    step.set_changed(false);
  }
};

class EditCoreAttachment : public EditCoreFixture {
 public:
  std::shared_ptr<StrictReference> add_strict_reference() {
    auto r = std::make_shared<StrictReference>();
    core->add_element(r);
    return r;
  }
};

// The only reference takes the element at once, as one undo step: the
// history and the saved state see the change, and undo takes it back.
TEST_F(EditCoreAttachment, SingleReferenceAttachesAtOnceAsOneStep) {
  auto r = add_strict_reference();
  auto m = add_test();
  core->activateGElement(m->get_id());
  EXPECT_EQ(core->get_attach_state(), 1);
  EXPECT_EQ(core->attach_hint_for_active_element(), EditCore::AttachHint_AttachedToSingle);
  EXPECT_EQ(m->get_reference_id(), r->get_id());
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_Normal);
  EXPECT_EQ(ui.attach_mode_ends, (std::vector<bool>{true}));
  EXPECT_EQ(core->get_attach_state(), 2);
  EXPECT_EQ(steps(), 1);
  EXPECT_FALSE(core->is_unmodified(false));
  core->undo();
  EXPECT_EQ(core->get_element_by_id(m->get_id())->get_reference_id(), 0);
}

// The element's own unchanged step inside does not hide the attachment.
TEST_F(EditCoreAttachment, AttachingIsAStepWhateverTheElementsOwnStepsSay) {
  auto r = add_strict_reference();
  auto m = std::make_shared<QuietlyAttached>();
  core->add_element(m);
  core->activateGElement(m->get_id());
  EXPECT_EQ(core->attach_hint_for_active_element(), EditCore::AttachHint_AttachedToSingle);
  EXPECT_EQ(steps(), 1);
  EXPECT_FALSE(core->is_unmodified(false));
  core->undo();
  EXPECT_EQ(core->get_element_by_id(m->get_id())->get_reference_id(), 0);
  // Attaching to the reference it has already is no step.
  core->redo();
  core->attach_to_reference(core->get_element_by_id(m->get_id()), r->get_id());
  EXPECT_EQ(steps(), 1);
}

TEST_F(EditCoreAttachment, TwoReferencesWaitForAClick) {
  auto r1 = add_strict_reference();
  auto r2 = add_strict_reference();
  auto m = add_test();
  core->activateGElement(m->get_id());
  EXPECT_EQ(core->count_attachable_references(), 2);
  EXPECT_EQ(core->attach_hint_for_active_element(), EditCore::AttachHint_ClickReference);
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_AttachActive);
  EXPECT_EQ(steps(), 0);
  core->on_element_clicked(r2->get_id());
  EXPECT_EQ(m->get_reference_id(), r2->get_id());
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_Normal);
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(ui.attach_mode_ends, (std::vector<bool>{true}));
  (void)r1;
}

TEST_F(EditCoreAttachment, ActiveReferenceTakesClickedElements) {
  auto m1 = add_test();
  auto r = add_strict_reference();
  auto text = std::make_shared<Unattachable>();
  core->add_element(text);
  core->activateGElement(r->get_id());
  EXPECT_EQ(core->attach_hint_for_active_element(), EditCore::AttachHint_ClickElements);
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_AttachToActive);
  core->on_element_clicked(text->get_id());  // accepts no reference
  EXPECT_EQ(text->get_reference_id(), 0);
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_AttachToActive);
  core->on_element_clicked(m1->get_id());
  EXPECT_EQ(m1->get_reference_id(), r->get_id());
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_Normal);
}

// Failure kinds change nothing.
TEST_F(EditCoreAttachment, HintsThatFail) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<GElement>(EditCoreAttachment&)> build;  // the element asked for
    uint8_t kind;
  };
  const std::vector<Case> cases{
      {"EmptyDocument", [](EditCoreAttachment&) { return std::make_shared<TestElement>(); },
       EditCore::AttachHint_NoReference},
      {"NoReference", [](EditCoreAttachment& t) { t.add_test(); return t.add_test(); },
       EditCore::AttachHint_NoReference},
      {"ReferenceNobodyAccepts",
       [](EditCoreAttachment& t) {
         auto text = std::make_shared<Unattachable>();
         t.core->add_element(text);
         return t.add_strict_reference();
       },
       EditCore::AttachHint_NoElementForReference},
  };
  for (const Case& c : cases) {
    SetUp();
    const auto element = c.build(*this);
    EXPECT_EQ(core->attach_hint_for_element(element), c.kind) << c.name;
    EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_Normal) << c.name;
    EXPECT_EQ(steps(), 0) << c.name;
    EXPECT_EQ(element->get_reference_id(), 0) << c.name;
  }
}

TEST_F(EditCoreAttachment, TextWithTwoReferencesWaitsUntilEscape) {
  add_strict_reference();
  auto r2 = add_strict_reference();
  auto text = std::make_shared<Unattachable>();
  core->add_element(text);
  core->activateGElement(text->get_id());
  EXPECT_EQ(core->get_attach_state(), 0);
  EXPECT_EQ(core->attach_hint_for_active_element(), EditCore::AttachHint_ClickReference);
  core->on_element_clicked(r2->get_id());
  EXPECT_EQ(text->get_reference_id(), 0);
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_AttachActive);
  core->on_escape_key();
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_Normal);
  EXPECT_EQ(core->get_active_element(), text);
}

// Detaching the active element is a step of its own; the plain detach
// leaves the step to its caller.
TEST_F(EditCoreAttachment, DetachSteps) {
  auto r = add_strict_reference();
  auto m = add_test();
  auto n = add_test();
  m->set_reference_id(r->get_id());
  n->set_reference_id(r->get_id());
  m->reference_changes.clear();
  core->detach_from_reference(n);
  EXPECT_EQ(n->get_reference_id(), 0);
  EXPECT_EQ(steps(), 0);
  EXPECT_EQ(ui.active_updates, 1);

  core->detach_active_element();  // no active element: nothing
  EXPECT_EQ(steps(), 0);
  core->activateGElement(m->get_id());
  core->detach_active_element();
  EXPECT_EQ(m->get_reference_id(), 0);
  EXPECT_EQ(m->reference_changes, (std::vector<int32_t>{0}));
  EXPECT_EQ(steps(), 1);
  core->undo();
  EXPECT_EQ(core->get_element_by_id(m->get_id())->get_reference_id(), r->get_id());
  core->activateGElement(m->get_id());
  core->detach_active_element();
  core->detach_active_element();  // already detached: no further step
  EXPECT_EQ(core->get_undo_history().get_current_index(), 1);
}

TEST_F(EditCoreAttachment, NewReferenceTakesElementsWithoutValuesOfTheirOwn) {
  auto undefined = add_test();
  undefined->add_label(kLabelTypeAny);
  auto typed = add_test();
  auto label = typed->add_label(kLabelTypeAny);
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = 250;
  v.undefined = false;
  label->get_dimension(0)->set_value(v);
  auto bare = add_test();
  auto attached = add_test();
  attached->set_reference_id(99);
  auto r = add_strict_reference();
  core->attach_elements_to_new_reference(r->get_id());
  EXPECT_EQ(undefined->get_reference_id(), r->get_id());
  EXPECT_EQ(bare->get_reference_id(), r->get_id());
  EXPECT_EQ(typed->get_reference_id(), 0);
  EXPECT_EQ(attached->get_reference_id(), 99);
  EXPECT_EQ(r->get_reference_id(), 0);
}

TEST_F(EditCoreAttachment, ReferenceChangesReachEveryElement) {
  auto a = add_test(), b = add_test();
  core->notify_reference_changed(0);
  EXPECT_TRUE(a->reference_changes.empty());
  core->notify_reference_changed(5);
  EXPECT_EQ(a->reference_changes, (std::vector<int32_t>{5}));
  EXPECT_EQ(b->reference_changes, (std::vector<int32_t>{5}));
}

TEST_F(EditCoreAttachment, HintTexts) {
  EXPECT_EQ(EditCore::attach_hint_text(0), "editor:attach:error_no_reference_to_attach_to");
  EXPECT_EQ(EditCore::attach_hint_text(4), "editor:attach:hint_howto_attach_to_reference");
  EXPECT_EQ(EditCore::attach_hint_text(7), "");
}

TEST_F(EditCoreAttachment, HintShownFlagTellsChangesOnly) {
  core->set_attach_hint_shown(false);
  core->set_attach_hint_shown(true);
  core->set_attach_hint_shown(true);
  EXPECT_TRUE(core->is_attach_hint_shown());
  EXPECT_EQ(ui.attach_hint_changes, 1);
}

}  // namespace
