#pragma once
// What the style page tests share: a real document, the built-in texts, a
// settled history, and a probe of the last step's label.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/style/StyleWidget_Color.h"
#include "StyleFixture.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace StylePageFixture {

// Opens row's popup and clicks the extra entry of that text, or else
// palette pad pad_index; returns the pad's colour.
inline ElementColor choose_color(StyleWidget_Color& row, const char* extra, int pad_index = 9) {
  return StyleFixture::choose(row, extra, pad_index);
}
// Drags slider's handle from its left end to its right end with the mouse held.
inline void drag_across(QSlider* slider) {
  slider->resize(300, 24);
  slider->setValue(slider->minimum());
  const int y = slider->height() / 2;
  auto send = [slider](QEvent::Type type, int x, int y_at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(x, y_at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(slider, &e);
  };
  send(QEvent::MouseButtonPress, 2, y, Qt::LeftButton);
  for (int x = 10; x <= slider->width() + 20; x += 10) send(QEvent::MouseMove, x, y, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, slider->width() + 20, y, Qt::NoButton);
}
// The texts of the extra entries row's popup offers.
inline QStringList offered_extras(StyleWidget_Color& row) { return StyleFixture::offered(row); }

class StylePageFixture : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(translations.pool()); }
  // Adds element and settles the history, as its tool leaves it.
  template <typename G>
  std::shared_ptr<G> add(std::shared_ptr<G> element) {
    core->add_element(element);
    settle();
    return element;
  }
  // A step of its own, so that the next change cannot merge with an earlier one.
  void settle() { StyleFixture::settle(*core); }
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // Whether the newest step is label of element: a probe of that label and
  // key merges into it and adds none.
  bool last_step_is(const char* label, const GElement& element) {
    const int32_t before = steps();
    UndoOp probe = core->get_undo_history().begin_step(true, label, &element);
    probe.set_changed(true);
    probe.close();
    return steps() == before;
  }
  // The element's file form, as its own writer gives it.
  static std::string json_of(const GElement& element) {
    FileVersionInfo info;
    return element.writeJson(info, 0xFFFFFFFFu).dump();
  }
  // Undoes the newest step; the document's element of element's id afterwards.
  std::shared_ptr<GElement> undo(const GElement& element) {
    const int32_t id = element.get_id();
    core->get_undo_history().undo();
    return core->get_element_by_id(id);
  }
  // Presses key in box's edit field.
  static void key_into(QSpinBox* box, Qt::Key key) { QTest::keyClick(box->findChild<QLineEdit*>(), key); }

  ScopedTranslationPool translations;
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
};

}  // namespace StylePageFixture
