#pragma once
// What the style pages' and widgets' tests share: a real editing core under
// the built-in English texts, a settling step that leaves later steps
// nothing to merge with, the undo index, and choosing in a colour row's
// real popup.

#include <algorithm>
#include <cstdint>
#include <memory>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/editor/EditCore.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace StyleFixture {

// A step holding the document as it is, marked saved, so that later steps merge with nothing before.
inline void settle(EditCore& core) {
  UndoOp step = core.get_undo_history().begin_step(false, "test:settle", nullptr);
  step.set_changed(true);
  step.close();
  core.get_undo_history().mark_saved();
}

inline int32_t undo_steps(EditCore& core) {
  return std::max(0, core.get_undo_history().get_current_index());
}

// The extra entries the row's popup offers, then closes it.
inline QStringList offered(StyleWidget_Color& row) {
  QTest::mousePress(row.row()->pad(), Qt::LeftButton);
  QPointer<ColorSelectionPopup> popup = row.row()->popup();
  QStringList out;
  if (!popup) return out;
  for (QPushButton* b : popup->findChildren<QPushButton*>())
    if (b->objectName() != "custom-color") out << b->text();
  popup->close();
  return out;
}

// Presses the row's pad and chooses in the real popup: an extra entry by its
// text, or else palette pad pad_index; returns the pad's colour.
inline ElementColor choose(StyleWidget_Color& row, const char* extra, int pad_index = 9) {
  QTest::mousePress(row.row()->pad(), Qt::LeftButton);
  QPointer<ColorSelectionPopup> popup = row.row()->popup();
  EXPECT_TRUE(popup);
  if (!popup) return ElementColor();
  ElementColor picked;
  if (extra) {
    for (QPushButton* b : popup->findChildren<QPushButton*>())
      if (b->text() == extra) {
        QTest::mouseClick(b, Qt::LeftButton);
        break;
      }
  } else {
    ColorPad* pad = popup->findChildren<ColorPad*>().at(pad_index);
    picked = pad->get_color();
    QTest::mouseClick(pad, Qt::LeftButton);
  }
  EXPECT_TRUE(spin_until([&] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return popup.isNull();
  }));
  return picked;
}

// A page's test: a plain editing core under the built-in English texts.
class PageTest : public testing::Test {
 protected:
  void SetUp() override { register_core_texts(translations.pool()); }
  void settle() { StyleFixture::settle(*core); }
  int32_t steps() const { return undo_steps(*core); }

  ScopedTranslationPool translations;
  std::shared_ptr<EditCore> core = std::make_shared<EditCore>();
};

}  // namespace StyleFixture
