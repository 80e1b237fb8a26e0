// The basic editing tool bar of a real main window over opened images
// without GL: the pad showing the active element's colour and handing a
// chosen colour to the element, the prototypes and the saved default; the
// attach button's hints and the detachment as an undo step; the lock menu;
// the tag menu from the image's template; and the properties dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/QAction_CalibrationScale.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/mainwindow/EditorController.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/toolbars/ToolBarEditing.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/OverlayMessageWidget.h"
#include "editcore/document/AnnotationBundle.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/support/PropertyFormTemplate.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/JsonPrefs_DrawingTools.h"
#include "support/QtSpin.h"

namespace ToolBarEditingTest {

// Offers the tag specifications but names no tag property.
class UntaggedTemplate : public PropertyFormTemplate {
 public:
  std::string get_tag_label_type() const override { return ""; }
};

QStringList texts(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << a->text();
  return out;
}
QAction* entry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

class EditingBar : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    // As at start-up: the files are read before anything is stored.
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    main = std::make_unique<MainWindow>();
    bar = main->editing_toolbar();
    window = new EditorWindow(&main->controller(), make_context("editing"));
    main->open_editor_window(window);
    main->controller().set_active_editor_window(window);
    core = window->get_editcore();
    // Without GL the canvas never sizes the view: do it as the canvas would.
    window->get_editcore_context()->resize(800, 600, 96);
    window->get_editcore_context()->fit_image_to_view(EditCoreContext::Fit_Fit, false);
    core->get_undo_history().mark_saved();
  }
  void TearDown() override {
    for (EditorWindow* w : std::vector<EditorWindow*>(main->editor_windows())) w->ask_before_closing = false;
    main.reset();
  }
  std::shared_ptr<GMeasure> add_measure(int y = 10) {
    auto m = std::make_shared<GMeasure>();
    core->add_element(m);
    m->set_point(0, GPoint(5, y));
    m->set_point(1, GPoint(40, y));
    settle();
    return m;
  }
  std::shared_ptr<GFlatRef> add_reference(int y = 30) {
    auto r = std::make_shared<GFlatRef>();
    core->add_element(r);
    r->set_point(0, GPoint(2, y));
    r->set_point(1, GPoint(50, y));
    settle();
    return r;
  }
  // A step holding the document as it is now, as the tools leave one.
  void settle() {
    UndoOp step = core->get_undo_history().begin_step(false, "test:settle", nullptr);
    step.set_changed(true);
  }
  void activate(const std::shared_ptr<GElement>& element) {
    core->activateGElement(element->get_id());
    core->get_undo_history().mark_saved();
  }
  // Steps that can be undone (an empty history has the index -1).
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  std::shared_ptr<PropertyFormTemplate> attach_template(
      std::shared_ptr<PropertyFormTemplate> tmpl = std::make_shared<PropertyFormTemplate>()) {
    core->get_data_bundle()->get_vnm_file()->template_ = tmpl;
    return tmpl;
  }
  std::unique_ptr<MainWindow> main;
  ToolBarEditing* bar = nullptr;
  EditorWindow* window = nullptr;
  std::shared_ptr<EditCore> core;
};

// The bar alone over a document without window, whose undo history the
// tests count step by step.
class LoneBar : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    bar.set_context(context);
    reference = std::make_shared<GFlatRef>();
    core->add_element(reference);
    reference->set_point(0, GPoint(2, 30));
    reference->set_point(1, GPoint(50, 30));
    measure = std::make_shared<GMeasure>();
    core->add_element(measure);
    measure->set_point(0, GPoint(5, 10));
    measure->set_point(1, GPoint(40, 10));
    start_step();  // the history knows the elements, as after their tools
    core->get_undo_history().mark_saved();
  }
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // Ends the merging of the next step with the steps before.
  void start_step() {
    UndoOp start = core->get_undo_history().begin_step(false, "start", nullptr);
    start.set_changed(true);
  }

  std::shared_ptr<EditCoreContext> context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
  std::shared_ptr<EditCore> core = context->get_editcore();
  ToolBarEditing bar{nullptr, nullptr};
  std::shared_ptr<GFlatRef> reference;
  std::shared_ptr<GMeasure> measure;
};

TEST_F(EditingBar, ShowsItsControlsInOrderWithTheirPictures) {
  EditorController& c = main->controller();
  const QList<QAction*> actions = bar->actions();
  ASSERT_EQ(actions.size(), 8);
  EXPECT_EQ(actions[0], c.action_delete_element);
  EXPECT_EQ(actions[1], c.action_undo);
  EXPECT_EQ(actions[2], c.action_redo);
  EXPECT_EQ(bar->widgetForAction(actions[3]), bar->color_pad());
  EXPECT_EQ(actions[4], bar->attach_action());
  EXPECT_EQ(actions[5], static_cast<QAction*>(bar->calibration_action()));
  EXPECT_EQ(actions[6], bar->lock_action());
  EXPECT_EQ(actions[7], bar->tag_action());
  for (QAction* a : actions)
    if (a != actions[3]) {
      EXPECT_FALSE(a->icon().pixmap(24).isNull()) << a->toolTip().toStdString();
    }
  for (const char* path : {":/icons/common/icon24_lock.svg", ":/icons/common/icon24_unlock.svg",
                           ":/icons/common/icon24_tag.svg", ":/icons/editor/attach_to_reference.svg",
                           ":/icons/editor/detach_from_reference.svg"})
    EXPECT_FALSE(QIcon(path).pixmap(24).isNull()) << path;
  EXPECT_TRUE(bar->color_pad()->isEnabled());
  bar->set_context(nullptr);
  EXPECT_FALSE(bar->color_pad()->isEnabled());
}

TEST_F(EditingBar, RefreshShowsTheElementsState) {
  const auto reference = add_reference();
  const auto free = add_measure(10);
  const auto attached = add_measure(20);
  core->attach_to_reference(attached, reference->get_id());
  free->set_reference_id(0);
  auto ellipse = std::make_shared<GEllipse>();
  core->add_element(ellipse);
  const auto locked = add_measure(40);
  locked->set_reference_id(0);
  locked->set_locks(2, true);
  free->set_color(ElementColor::from_index(5));
  get_drawing_tools_prefs().default_color = ElementColor::from_index(6);

  struct Case {
    const char* name;
    std::shared_ptr<GElement> element;
    ElementColor pad;
    bool attach_checked, attach_enabled, lock_enabled, lock_icon;
  };
  const Case cases[] = {
      {"a free measure", free, ElementColor::from_index(5), false, true, true, false},
      {"an attached measure", attached, attached->get_color(), true, true, true, false},
      {"a value lock alone shows the lock", locked, locked->get_color(), false, true, true, true},
      {"an ellipse measures nothing", ellipse, ellipse->get_color(), false, false, true, false},
      {"no element: the drawing tools' colour", nullptr, ElementColor::from_index(6), false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar->refresh(c.element);
    EXPECT_EQ(bar->color_pad()->get_color(), c.pad);
    if (c.element) {
      EXPECT_EQ(bar->attach_action()->isChecked(), c.attach_checked);
    }
    EXPECT_EQ(bar->attach_action()->isEnabled(), c.attach_enabled);
    EXPECT_EQ(bar->lock_action()->isEnabled(), c.lock_enabled);
    EXPECT_EQ(bar->shows_lock_icon(), c.lock_icon);
    EXPECT_FALSE(bar->tag_action()->isEnabled());  // the image has no template
  }
  // Activating an element in the editor shows it without being asked.
  core->activateGElement(locked->get_id());
  EXPECT_TRUE(bar->shows_lock_icon());
  EXPECT_TRUE(bar->lock_action()->isEnabled());
}

TEST_F(EditingBar, CheckingAttachActsOnTheHint) {
  struct Case {
    const char* name;
    int references;          // flat references drawn before the measure
    bool activate_reference;  // the active element is the reference, not the measure
    QString box;             // the warning shown, empty for none
    QString overlay;         // the overlay message, empty for none
    int close_ms;
    bool checked;
    int attached_steps;  // undo steps the check recorded
  };
  const Case cases[] = {
      {"no reference", 0, false, "There is no reference in the image! You need to draw a reference in order to do automatic computations.", "", 0, false, 0},
      {"one reference attaches at once", 1, false, "", "Measure is computed based on the reference you provided.", 5000, true, 1},
      {"two references wait for a click", 2, false, "", "Click on the reference based on which you want to calculate the selected measure.", 0, true, 0},
      {"an active reference waits for a measure", 1, true, "", "Click on the measure you want to compute based on the selected reference.", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->deactivateAllGElements(true);
    for (const auto& e : std::vector<std::shared_ptr<GElement>>(core->get_elements()))
      if (e->is_reference() || e->get_class_name() == "measure") core->remove_element(e);
    window->close_overlay_message();
    std::shared_ptr<GFlatRef> reference;
    for (int i = 0; i < c.references; ++i) reference = add_reference(30 + 10 * i);
    const auto measure = add_measure();
    // Detached as a step of its own, so that the history knows it unattached.
    activate(measure);
    core->detach_active_element();
    activate(c.activate_reference ? std::static_pointer_cast<GElement>(reference) : measure);
    bar->attach_action()->setEnabled(true);  // a reference itself offers no attachment

    ModalAnswerer answers;
    QString box_text;
    if (!c.box.isEmpty())
      answers.then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        box_text = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
      });
    QTest::mouseClick(bar->widgetForAction(bar->attach_action()), Qt::LeftButton);
    EXPECT_EQ(box_text, c.box);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(bar->attach_action()->isChecked(), c.checked);
    OverlayMessageWidget* overlay = window->get_canvas()->overlay_message();
    if (c.overlay.isEmpty()) {
      EXPECT_FALSE(overlay);
    } else {
      ASSERT_TRUE(overlay);
      EXPECT_EQ(overlay->title_label()->text(), "Compute Measure");
      EXPECT_EQ(overlay->text_label()->text(), c.overlay);
      QTimer* timer = overlay->close_timer();
      EXPECT_EQ(timer && timer->isActive(), c.close_ms > 0);
      if (timer && c.close_ms > 0) {
        EXPECT_EQ(timer->interval(), c.close_ms);
      }
    }
    EXPECT_EQ(core->get_undo_history().at_saved_state(), c.attached_steps == 0);
    if (c.attached_steps) {
      EXPECT_EQ(measure->get_reference_id(), reference->get_id());
    }
    core->cancel_attach_mode();
  }
}

TEST_F(LoneBar, UncheckingAttachDetachesAsOneUndoStep) {
  struct Case {
    const char* name;
    bool attached;
    int32_t new_steps;
    bool saved_after;
  };
  const Case cases[] = {
      {"an attached measure", true, 1, false},
      {"an unattached one changes nothing", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->activateGElement(measure->get_id());
    if (c.attached) core->attach_to_reference(measure, reference->get_id());
    bar.refresh(measure);
    core->get_undo_history().mark_saved();
    const int32_t before = steps();
    bar.attach_action()->setChecked(true);
    bar.attach_action()->trigger();  // unchecks, as a click does
    EXPECT_FALSE(bar.attach_action()->isChecked());
    EXPECT_EQ(measure->get_reference_id(), 0);
    // The detachment can be undone, and the image asks to be saved.
    EXPECT_EQ(steps(), before + c.new_steps);
    EXPECT_EQ(core->get_undo_history().at_saved_state(), c.saved_after);
    if (!c.attached) continue;
    core->undo();
    const std::shared_ptr<GElement> restored = core->get_element_by_id(measure->get_id());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->get_reference_id(), reference->get_id());
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
    measure = std::dynamic_pointer_cast<GMeasure>(restored);
    core->attach_to_reference(measure, 0);
  }
}

TEST_F(LoneBar, TheLockMenuSetsEachLock) {
  auto ellipse = std::make_shared<GEllipse>();
  core->add_element(ellipse);
  struct Case {
    const char* name;
    std::shared_ptr<GElement> element;
    int entry;
    bool value_lock_enabled;
    uint8_t locked_after;
  };
  const Case cases[] = {
      {"position of a measure", measure, 0, true, 1},
      {"position again unlocks", measure, 0, true, 0},
      {"the measured value", measure, 1, true, 2},
      {"an ellipse has no value lock", ellipse, 0, false, 1},
  };
  const QStringList kEntries = {"Position locked", "Measurement locked"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_step();
    const int32_t before = steps();
    const bool was_locked = c.element->is_locked(c.entry == 0 ? 1 : 2);
    QMenu* menu = bar.make_lock_menu(c.element);
    EXPECT_EQ(texts(menu), kEntries);
    EXPECT_EQ(menu->actions()[1]->isEnabled(), c.value_lock_enabled);
    EXPECT_EQ(menu->actions()[c.entry]->isChecked(), was_locked);
    menu->actions()[c.entry]->trigger();
    delete menu;
    EXPECT_EQ(c.element->is_locked(1), (c.locked_after & 1) != 0);
    EXPECT_EQ(c.element->is_locked(2), (c.locked_after & 2) != 0);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(bar.shows_lock_icon(), c.locked_after != 0);
  }
}

TEST_F(EditingBar, TheLockButtonOpensItsMenuForTheActiveElement) {
  const auto measure = add_measure();
  activate(measure);
  ASSERT_TRUE(bar->lock_action()->isEnabled());
  QString seen;
  // The menu runs in its own loop: choose the first entry from there.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    seen = texts(menu).join("|");
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  bar->lock_action()->trigger();
  EXPECT_EQ(seen, "Position locked|Measurement locked");
  EXPECT_TRUE(measure->is_locked(1));
  EXPECT_TRUE(bar->shows_lock_icon());
  EXPECT_FALSE(core->get_undo_history().at_saved_state());

  // No active element: the button does nothing.
  core->deactivateAllGElements(true);
  EXPECT_FALSE(bar->lock_action()->isEnabled());
}

TEST_F(EditingBar, TheTagMenuFollowsTheTemplate) {
  const auto measure = add_measure();
  struct Case {
    const char* name;
    std::function<void(PropertyFormTemplate&)> shape;  // null: no template, unless untagged
    const char* current;                               // the tag's value, null: no such property
    bool enabled;
    QStringList entries;  // empty with no menu
    QString checked;
    bool untagged = false;  // a template that names no tag property
  };
  const QStringList kTags = {"---", "Screws", "Bolts"};
  const Case cases[] = {
      {"no template", nullptr, nullptr, false, {}, ""},
      {"no tag type", nullptr, nullptr, true, {}, "", true},
      {"no specifications", [](PropertyFormTemplate& t) { t.rows.clear(); }, nullptr, false, {}, ""},
      {"tag type without a specification", [](PropertyFormTemplate& t) { t.rows = {PropertyFormTemplate::Comment}; },
       nullptr, true, {}, ""},
      {"no current value", [](PropertyFormTemplate&) {}, nullptr, true, kTags, ""},
      {"a current value", [](PropertyFormTemplate&) {}, "bolt", true, kTags, "Bolts"},
      {"a value none has", [](PropertyFormTemplate&) {}, "nail", true, kTags, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->get_data_bundle()->get_vnm_file()->template_ = nullptr;
    std::string key = "t:tag";
    if (c.untagged) attach_template(std::make_shared<UntaggedTemplate>());
    if (c.shape) {
      auto tmpl = attach_template();
      c.shape(*tmpl);
      key = tmpl->get_id() + ":tag";
    }
    if (c.current) {
      MetaProperty p;
      p.set_id(key);
      p.set_enum(c.current);
      measure->set_property(p);
    }
    bar->refresh(measure);
    EXPECT_EQ(bar->tag_action()->isEnabled(), c.enabled);
    QMenu* menu = bar->tag_action()->menu();
    EXPECT_EQ(menu != nullptr, !c.entries.isEmpty());
    if (menu) {
      EXPECT_EQ(texts(menu), c.entries);
      QString checked;
      for (QAction* a : menu->actions())
        if (a->isChecked()) checked = a->text();
      EXPECT_EQ(checked, c.checked);
    }
    measure->remove_property(key);
  }
}

TEST_F(EditingBar, ChoosingATagSetsThePropertyAsOneStep) {
  const auto measure = add_measure();
  attach_template();
  activate(measure);
  QMenu* menu = bar->tag_action()->menu();
  ASSERT_TRUE(menu);
  const int32_t start = steps();
  entry(menu, "Screws")->trigger();
  EXPECT_EQ(measure->get_property("t:tag").get_text_or(""), "screw");
  EXPECT_EQ(steps(), start + 1);
  // The dialog changes the tag; closed, the menu shows the new one.
  ModalAnswerer answers;
  answers.then([](QWidget* w) {
    auto* box = w->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    box->setCurrentIndex(box->findText("Bolts"));
    qobject_cast<QDialog*>(w)->accept();
  });
  bar->tag_action()->trigger();
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(measure->get_property("t:tag").get_text_or(""), "bolt");
  menu = bar->tag_action()->menu();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(entry(menu, "Bolts")->isChecked());

  // An element gone from its document takes no tag from a menu left open.
  core->remove_element(measure);
  const int32_t before = steps();
  entry(menu, "Screws")->trigger();
  EXPECT_EQ(measure->get_property("t:tag").get_text_or(""), "bolt");
  EXPECT_EQ(steps(), before);
}

TEST_F(EditingBar, AChosenColourGoesToElementPrototypesAndDefault) {
  struct Case {
    const char* name;
    bool with_element;
  };
  const Case cases[] = {{"an active measure", true}, {"no active element", false}};
  int pad_index = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core->deactivateAllGElements(true);
    const auto measure = add_measure();
    const ElementColor before = measure->get_color();
    if (c.with_element) activate(measure);
    QTest::mousePress(bar->color_pad(), Qt::LeftButton);
    QPointer<ColorSelectionPopup> popup = bar->popup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->parentWidget(), nullptr);
    ColorPad* pad = popup->findChildren<ColorPad*>().at(pad_index);
    const ElementColor chosen = pad->get_color();
    ASSERT_FALSE(chosen == before);
    QTest::mouseClick(pad, Qt::LeftButton);
    ASSERT_TRUE(spin_until([&] { return popup.isNull(); }));
    EXPECT_EQ(bar->color_pad()->get_color(), chosen);
    EXPECT_EQ(measure->get_color(), c.with_element ? chosen : before);
    const std::shared_ptr<GElement> prototype = core->get_element_prototypes().get("measure");
    ASSERT_TRUE(prototype);
    EXPECT_EQ(prototype->get_color(), chosen);
    EXPECT_EQ(get_drawing_tools_prefs().default_color, chosen);
    JsonPrefs_DrawingTools stored;
    (void)stored.load();
    EXPECT_EQ(stored.default_color, chosen);
    ++pad_index;
  }
}

TEST_F(EditingBar, ControlsOfAClosedEditorDoNothing) {
  const auto measure = add_measure();
  attach_template();
  activate(measure);
  QPointer<QMenu> tags = bar->tag_action()->menu();
  ASSERT_TRUE(tags);
  QTest::mousePress(bar->color_pad(), Qt::LeftButton);
  QPointer<ColorSelectionPopup> popup = bar->popup();
  ASSERT_TRUE(popup);
  window->ask_before_closing = false;
  window->parentWidget()->close();
  ASSERT_TRUE(spin_until([&] { return main->editor_windows().empty(); }));
  core.reset();
  EXPECT_FALSE(bar->get_context());
  EXPECT_FALSE(bar->lock_action()->isEnabled());
  bar->attach_action()->trigger();
  bar->lock_action()->trigger();
  bar->tag_action()->trigger();
  ASSERT_TRUE(tags);
  entry(tags, "Bolts")->trigger();
  EXPECT_EQ(measure->get_property("t:tag").get_text_or(""), "");
  if (popup) QTest::mouseClick(popup->findChildren<ColorPad*>().at(3), Qt::LeftButton);
}

}  // namespace ToolBarEditingTest
