#include "desktop/widgets/ColorStyleWidget.h"

#include <QHBoxLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"

namespace {

const char* extra_text_id(uint32_t id) {
  switch (id) {
    case ColorSelectionPopup::kExtraTransparent: return "editor:styling:color:transparent";
    case ColorSelectionPopup::kExtraAutomatic: return "editor:styling:color:automatic";
    case ColorSelectionPopup::kExtraMasterColor: return "editor:styling:color:master-color";
    default: return nullptr;
  }
}

}  // namespace

ColorStyleWidget::ColorStyleWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pad_ = new ColorPad(this);
  pad_->square = true;
  layout->addWidget(pad_);
  layout->addSpacing(4);
  label_ = new QLabel(this);
  layout->addWidget(label_, 1);
  connect(pad_, &ColorPad::onColorPadPressed, this, &ColorStyleWidget::open_popup);
}

void ColorStyleWidget::set_color(const ElementColor& color) { pad_->set_color(color); }

void ColorStyleWidget::show_extra(uint32_t id) {
  const char* text = extra_text_id(id);
  label_->setText(text ? QString::fromStdString(translate(text)) : QString());
  if (id == ColorSelectionPopup::kExtraTransparent) pad_->set_color(ElementColor::from_argb(0, 0, 0, 0));
}

void ColorStyleWidget::open_popup() {
  auto* popup = new ColorSelectionPopup(nullptr);
  popup->set_current_color(pad_->get_color());
  for (uint32_t id : {ColorSelectionPopup::kExtraTransparent, ColorSelectionPopup::kExtraAutomatic,
                      ColorSelectionPopup::kExtraMasterColor})
    if (extras & id) popup->add_extra(QString::fromStdString(translate(extra_text_id(id))), id);
  connect(popup, &ColorSelectionPopup::onColorSelected, this, [this](ElementColor color) {
    pad_->set_color(color);
    label_->clear();
    emit onColorSelected(color);
  });
  connect(popup, &ColorSelectionPopup::onExtraSelected, this, [this](uint32_t id) {
    show_extra(id);
    emit onExtraSelected(id);
  });
  // Closing the row's window while the popup is open takes the popup along.
  connect(this, &QObject::destroyed, popup, &QWidget::close);
  const QPoint anchor(pad_->x() + pad_->width() / 2, pad_->y() + pad_->height());
  popup->popup_at(pad_, pad_->parentWidget()->mapToGlobal(anchor));
  popup->show();
  popup_ = popup;
}
