// The rounded polyline's command set and expansion dialog on real
// polylines over a real flat reference: the commands' states following the
// element at once, the exclusive modes recorded as no step, closing and
// expanding as one step each, the typed offset's OK rule, the refused offset
// and elements deleted while their commands are shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/contexttoolbars/ContextToolbar_GRoundedPolyline.h"
#include "desktop/contexttoolbars/DialogRoundedPolylineExpansion.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/toolbars/EditorContextToolbar.h"
#include "desktop/widgets/LineEditDimension.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/units/Dimension.h"
#include "support/TestTranslations.h"

namespace RoundedPolylineToolbarTest {

using Shape = GRoundedPolyline::CornerShape;

class RoundedPolylineBar : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(translations.pool()); }
  // A bar from (0, 0) to (200, 0) of 100 mm.
  int32_t add_flat() {
    auto flat = std::make_shared<GFlatRef>();
    core->add_element(flat);
    flat->set_point(0, GPoint(0, 0));
    flat->set_point(1, GPoint(200, 0));
    DimensionValue length;
    length.unit_class = UnitClass::Length;
    length.value = 100;
    length.undefined = false;
    flat->get_dimension(0)->set_value(length);
    return flat->get_id();
  }
  // A square of rounded corners, closed or open, over reference (0: none); its creation settled.
  std::shared_ptr<GRoundedPolyline> add_square(bool closed, int32_t reference) {
    auto p = std::make_shared<GRoundedPolyline>();
    core->add_element(p);
    if (reference) p->set_reference_id(reference);
    p->add_corners({{GPoint(10, 10), 10, true}, {GPoint(90, 10), 10, true}, {GPoint(90, 90), 10, true},
                    {GPoint(10, 90), 10, true}},
                   closed);
    core->get_undo_history().mark_saved();
    return p;
  }
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  ContextToolbar_GRoundedPolyline* show(const std::shared_ptr<GRoundedPolyline>& p) {
    bar.set_element(p);
    return dynamic_cast<ContextToolbar_GRoundedPolyline*>(bar.get_command_set());
  }
  // Each corner's centre and radius.
  static std::vector<double> shape(const GRoundedPolyline& p) {
    std::vector<double> out;
    for (size_t i = 0; i < p.corner_count(); ++i) {
      const auto& c = p.corner(static_cast<int>(i));
      out.insert(out.end(), {c.center.x, c.center.y, c.radius});
    }
    return out;
  }
  static void type(LineEditDimension* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  static QPushButton* ok(DialogRoundedPolylineExpansion& d) { return d.buttons()->button(QDialogButtonBox::Ok); }

  ScopedTranslationPool translations;
  EditorContextToolbar bar{nullptr};
  std::shared_ptr<EditCoreContext> context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
  std::shared_ptr<EditCore> core = context->get_editcore();
};

TEST_F(RoundedPolylineBar, ShowsItsCommandsInOrderEachWithItsPicture) {
  ASSERT_TRUE(show(add_square(true, add_flat())));
  QStringList texts;
  for (QAction* a : bar.actions()) {
    texts << a->text();
    EXPECT_FALSE(a->icon().pixmap(24).isNull()) << a->text().toStdString();
  }
  EXPECT_EQ(texts, (QStringList{"Move corner", "Corner radius", "Add corner", "Delete corner", "Open contour",
                                "Close contour", "Expand"}));
}

TEST_F(RoundedPolylineBar, CommandStatesFollowTheContourAndTheReference) {
  struct Case {
    const char* name;
    bool closed;
    bool reference;
    bool open_contour, close_contour, expand;  // enabled
  };
  const Case cases[] = {
      {"open", false, true, false, true, false},
      {"closed over a reference", true, true, true, false, true},
      {"closed without a valid reference", true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* set = show(add_square(c.closed, c.reference ? add_flat() : 0));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->mode_action(4)->isEnabled(), c.open_contour);
    EXPECT_EQ(set->close_contour_action()->isEnabled(), c.close_contour);
    EXPECT_EQ(set->expand_action()->isEnabled(), c.expand);
  }
}

TEST_F(RoundedPolylineBar, ClosingIsOneStepAndTheStatesSwapAtOnce) {
  auto p = add_square(false, add_flat());
  auto* set = show(p);
  ASSERT_TRUE(set);
  const int32_t before = steps();
  set->close_contour_action()->trigger();
  EXPECT_TRUE(p->is_closed());
  EXPECT_EQ(steps(), before + 1);
  // Without a refresh: the element's change notice updated the set.
  EXPECT_FALSE(set->close_contour_action()->isEnabled());
  EXPECT_TRUE(set->mode_action(4)->isEnabled());
  EXPECT_TRUE(set->expand_action()->isEnabled());
  core->undo();
  const auto restored = std::dynamic_pointer_cast<GRoundedPolyline>(core->get_element_by_id(p->get_id()));
  ASSERT_TRUE(restored);
  EXPECT_FALSE(restored->is_closed());
  EXPECT_EQ(steps(), before);
}

TEST_F(RoundedPolylineBar, ModesAreExclusiveAndRecordNoStep) {
  auto p = add_square(true, add_flat());
  auto* set = show(p);
  ASSERT_TRUE(set);
  struct Step {
    const char* name;
    int mode;
  };
  const Step steps_[] = {
      {"delete corner unchecks move corner", 2}, {"add corner", 3}, {"corner radius", 1},
      {"open contour unchecks every corner mode", 4}, {"move corner again", 0},
  };
  EXPECT_TRUE(set->mode_action(0)->isChecked());  // the element's mode at start
  for (const Step& s : steps_) {
    SCOPED_TRACE(s.name);
    set->mode_action(s.mode)->trigger();
    EXPECT_EQ(p->get_edit_mode(), s.mode);
    for (int m = 0; m < 5; ++m) EXPECT_EQ(set->mode_action(m)->isChecked(), m == s.mode) << m;
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
  }
  // A new set shows the element's mode.
  p->set_edit_mode(3);
  bar.set_element(nullptr);
  set = show(p);
  ASSERT_TRUE(set);
  for (int m = 0; m < 5; ++m) EXPECT_EQ(set->mode_action(m)->isChecked(), m == 3) << m;
}

TEST_F(RoundedPolylineBar, CommandsOnADeletedPolylineDoNothing) {
  auto p = add_square(false, add_flat());
  auto* set = show(p);
  ASSERT_TRUE(set);
  core->remove_element(p);
  core->get_undo_history().mark_saved();
  std::weak_ptr<GRoundedPolyline> gone = p;
  p.reset();
  ASSERT_TRUE(gone.expired());
  ModalAnswerer answers;
  set->mode_action(2)->trigger();
  set->close_contour_action()->trigger();
  set->expand_action()->trigger();  // opens no dialog
  EXPECT_EQ(answers.answered(), 0);
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
}

TEST_F(RoundedPolylineBar, OkNeedsACompleteFiniteLength) {
  struct Case {
    const char* name;
    QString text;
    bool ok;
  };
  const Case cases[] = {
      {"millimetres", "10mm", true},
      {"a negative offset", "-5 mm", true},
      {"inches", "2in", true},
      {"zero with its unit", "0mm", true},
      {"a lone zero still needs its unit", "0", false},
      {"a number without its unit", "10", false},
      {"letters", "abc", false},
      {"a letter after the value", "10mmq", false},
      {"an empty field", "", false},
      {"digits beyond any number", QString(400, '9') + "mm", false},
  };
  auto p = add_square(true, add_flat());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRoundedPolylineExpansion dialog(p, nullptr);
    EXPECT_FALSE(ok(dialog)->isEnabled());  // before any typing
    type(dialog.field(), "10mm");
    type(dialog.field(), c.text);
    EXPECT_EQ(ok(dialog)->isEnabled(), c.ok);
  }
}

TEST_F(RoundedPolylineBar, AcceptingExpandsByTheTypedOffsetAsOneStep) {
  struct Case {
    const char* name;
    QString text;
    double millimetres;
    int new_steps;
  };
  const Case cases[] = {
      {"outwards", "10mm", 10, 1},
      {"in centimetres", "1cm", 10, 1},
      {"inwards", "-4mm", -4, 1},
      {"by nothing: closed, no change", "0mm", 0, 0},
  };
  const int32_t flat = add_flat();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = add_square(true, flat);
    auto twin = add_square(true, flat);
    const std::vector<double> original = shape(*p);
    twin->expand(c.millimetres);
    core->get_undo_history().mark_saved();
    const int32_t before = steps();
    DialogRoundedPolylineExpansion dialog(p, nullptr);
    dialog.show();
    type(dialog.field(), c.text);
    ASSERT_TRUE(ok(dialog)->isEnabled());
    QTest::mouseClick(ok(dialog), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    const std::vector<double> got = shape(*p), want = shape(*twin);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    EXPECT_EQ(got != original, c.millimetres != 0);
    EXPECT_EQ(steps(), before + c.new_steps);
  }
}

TEST_F(RoundedPolylineBar, ARefusedOffsetWarnsAndKeepsTheDialogOpen) {
  auto p = add_square(true, add_flat());
  const std::vector<double> was = shape(*p);
  DialogRoundedPolylineExpansion dialog(p, nullptr);
  dialog.show();
  type(dialog.field(), "10mm");
  // The contour opened meanwhile: the element takes no offset now.
  p->set_closed(false);
  core->get_undo_history().mark_saved();
  ModalAnswerer answers;
  QString warning;
  answers.then([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    warning = box->text();
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    box->accept();
  });
  QTest::mouseClick(ok(dialog), Qt::LeftButton);
  EXPECT_EQ(warning, "Invalid expansion offset. This offset value would lead to an invalid shape.");
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(shape(*p), was);
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
  // Cancel then closes it without a change.
  QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
}

TEST_F(RoundedPolylineBar, ExpandOpensTheDialogForTheElement) {
  struct Case {
    const char* name;
    bool accept;
    int new_steps;
  };
  const Case cases[] = {{"typed and accepted", true, 1}, {"cancelled", false, 0}};
  const int32_t flat = add_flat();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = add_square(true, flat);
    const std::vector<double> was = shape(*p);
    auto* set = show(p);
    ASSERT_TRUE(set);
    const int32_t before = steps();
    ModalAnswerer answers;
    QString title;
    answers.then([&](QWidget* w) {
      auto* dialog = qobject_cast<DialogRoundedPolylineExpansion*>(w);
      ASSERT_TRUE(dialog);
      title = dialog->windowTitle();
      EXPECT_EQ(dialog->field()->placeholderText(), "e.g. 10mm");
      type(dialog->field(), "5mm");
      EXPECT_EQ(dialog->field()->text(), "5mm");
      EXPECT_TRUE(dialog->buttons()->button(QDialogButtonBox::Ok)->isEnabled());
      QTest::mouseClick(dialog->buttons()->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                        Qt::LeftButton);
    });
    set->expand_action()->trigger();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(title, "Expand");
    EXPECT_EQ(shape(*p) != was, c.accept);
    EXPECT_EQ(steps(), before + c.new_steps);
  }
}

}  // namespace RoundedPolylineToolbarTest
