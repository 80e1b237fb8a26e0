#include "desktop/widgets/ColorSelectionPopup.h"

#include <algorithm>

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "base/i18n/TranslationPool.h"
#include "desktop/widgets/ColorPad.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/style/ColorPalette.h"
#include "library/prefs/AppPreferences.h"

ColorSelectionPopup::ColorSelectionPopup(QWidget* parent) : QWidget(parent) {}

QRect ColorSelectionPopup::place(const QPoint& point, int colour_count, int extra_height,
                                 const std::optional<QRect>& screen) {
  const int screen_left = screen ? screen->left() : 0;
  const int screen_right = screen ? screen->right() : 99998;
  const int screen_bottom = screen ? screen->bottom() : 99998;
  const int h = (colour_count / 8) * kWidth / 8 + extra_height;
  int left = std::max(point.x() - kWidth / 2, screen_left);
  if (left + kWidth > screen_right) left = screen_right - kWidth;
  const int top = point.y() + h <= screen_bottom ? point.y() : screen_bottom - h;
  return QRect(left, top, kWidth, h);
}

void ColorSelectionPopup::build() {
  CorePrefs_DrawingTools& prefs = get_drawing_tools_prefs();
  const ColorPalette& palette = prefs.get_palette(prefs.selected_palette_id);
  colour_count_ = palette.get_rows() * palette.get_columns();
  auto* grid = new QGridLayout(this);
  // The placement decides the size, also below the layout's minimum.
  grid->setSizeConstraint(QLayout::SetNoConstraint);
  const int rows = colour_count_ / 8;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < 8; ++j) {
      const ElementColor color = palette.get_color(i * 8 + j);
      auto* pad = new ColorPad(this);
      pad->outline_mode = 1;
      pad->set_color(color);
      grid->addWidget(pad, i, j);
      connect(pad, &ColorPad::onColorPadPressed, this, [this, color] {
        hide();
        QTimer::singleShot(0, this, [this, color] {
          emit onColorSelected(color);
          close();
        });
      });
    }
  }
  int row = rows;
  const QMargins margins = contentsMargins();
  extra_height_ = 0;
  if (offer_custom_color) {
    auto* custom = new QPushButton(QString::fromStdString(translate("editor:styling:color:custom-color")), this);
    custom->setObjectName("custom-color");
    grid->addWidget(custom, row++, 0, 1, 8);
    extra_height_ += custom->sizeHint().height() + margins.top() + margins.bottom();
    connect(custom, &QPushButton::clicked, this, &ColorSelectionPopup::choose_custom_color);
  }
  if (!extras_.empty()) {
    auto* line = new QHBoxLayout();
    grid->addLayout(line, row++, 0, 1, 8);
    for (const auto& [text, id] : extras_) {
      auto* button = new QPushButton(text, this);
      line->addWidget(button);
      connect(button, &QPushButton::clicked, this, [this, id = id] {
        emit onExtraSelected(id);
        close();
      });
    }
    extra_height_ += line->itemAt(0)->widget()->sizeHint().height() + margins.top() + margins.bottom();
  }
}

void ColorSelectionPopup::choose_custom_color() {
  const ElementColor start = current_color_.resolved(false, 0, false);
  // The dialog takes the focus, which closes a popup window: it must stay
  // alive until the dialog has answered.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPointer<ColorSelectionPopup> self(this);
  QPointer<QColorDialog> dialog = new QColorDialog(QColor(start.get_red(), start.get_green(), start.get_blue()), this);
  dialog->setOption(QColorDialog::DontUseNativeDialog);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (!self) return;  // deleted from outside meanwhile
  setAttribute(Qt::WA_DeleteOnClose, true);
  if (!dialog) {
    deleteLater();
    return;
  }
  const QColor chosen = dialog->selectedColor();
  delete dialog;
  close();
  if (!isVisible()) deleteLater();  // close() does nothing for a window already closed
  if (accepted)
    emit onColorSelected(ElementColor::from_argb(255, static_cast<uint8_t>(chosen.red()),
                                                 static_cast<uint8_t>(chosen.green()),
                                                 static_cast<uint8_t>(chosen.blue())));
}

void ColorSelectionPopup::popup_at(QWidget* anchor, const QPoint& point) {
  build();
  std::optional<QRect> bounds;
  for (QWidget* w = anchor; w; w = w->parentWidget()) {
    if (QWindow* window = w->windowHandle()) {
      if (QScreen* screen = window->screen()) bounds = screen->availableGeometry();
      break;
    }
  }
  setGeometry(place(point, colour_count_, extra_height_, bounds));
  setWindowFlags(Qt::Popup);
  setAttribute(Qt::WA_DeleteOnClose);
}
