#include "desktop/style/StyleWidget_Color.h"

#include <QHBoxLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/element/GElement.h"

namespace {

QString color_name_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StyleWidget_Color::StyleWidget_Color(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  row_ = new ColorStyleWidget(this);
  layout->addWidget(row_);
  connect(row_, &ColorStyleWidget::onColorSelected, this, &StyleWidget_Color::color_picked);
  connect(row_, &ColorStyleWidget::onExtraSelected, this, &StyleWidget_Color::extra_picked);
}

StyleWidget_Color::~StyleWidget_Color() = default;

ElementColor StyleWidget_Color::transparent() { return ElementColor::from_argb(0, 0, 0, 0); }

void StyleWidget_Color::attach_to_element(const std::shared_ptr<GElement>& element,
                                          std::unique_ptr<Interface> binding) {
  element_ = element;
  listener_.reset();
  binding_ = std::move(binding);
  extras_ = binding_ ? binding_->get_extras() : 0;
  row_->extras = extras_;
  if (!binding_) return;
  set_color(binding_->get_kind(), binding_->get_color());
  listener_ = binding_->add_change_listener([this] { binding_changed(); });
}

void StyleWidget_Color::set_color(ColorKind kind, const ElementColor& color) {
  kind_ = kind;
  color_ = color;
  row_->set_color(color);
  const char* name = nullptr;
  if (color == transparent())
    name = "editor:styling:color:transparent";
  else if (kind == ColorKind_Automatic)
    name = "editor:styling:color:automatic";
  else if (kind == ColorKind_MasterColor)
    name = "editor:styling:color:master-color";
  row_->label()->setText(name ? color_name_text(name) : QString());
}

void StyleWidget_Color::binding_changed() {
  if (!binding_) return;
  const ColorKind kind = binding_->get_kind();
  const ElementColor color = binding_->get_color();
  if (kind != kind_ || !(color == color_)) set_color(kind, color);
}

void StyleWidget_Color::color_picked(const ElementColor& color) {
  if (!binding_) return;
  binding_->set_color(color);
  // What the element took, not what the popup offered.
  set_color(binding_->get_kind(), binding_->get_color());
  emit onColorSelected(color);
}

void StyleWidget_Color::extra_picked(uint32_t extra) {
  if (!binding_) return;
  switch (extra) {
    case ColorExtra_Transparent: binding_->set_color(transparent()); break;
    case ColorExtra_Automatic: binding_->set_kind(ColorKind_Automatic); break;
    case ColorExtra_MasterColor: binding_->set_kind(ColorKind_MasterColor); break;
    default: break;
  }
  set_color(binding_->get_kind(), binding_->get_color());
  emit onExtraSelected(extra);
}
