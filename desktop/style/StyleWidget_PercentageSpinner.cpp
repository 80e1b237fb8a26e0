#include "desktop/style/StyleWidget_PercentageSpinner.h"

#include <cmath>

#include <QSignalBlocker>

#include "editcore/element/GElement.h"

namespace {

const char* const kGreyStyle = "QSpinBox {color:gray}";

}  // namespace

StyleWidget_PercentageSpinner::StyleWidget_PercentageSpinner(QWidget* parent) : QSpinBox(parent) {
  setRange(5, 500);
  setSingleStep(5);
  setSuffix(QStringLiteral("%"));
  setEnabled(false);
  connect(this, qOverload<int>(&QSpinBox::valueChanged), this, &StyleWidget_PercentageSpinner::user_changed);
}

void StyleWidget_PercentageSpinner::attach_to_element(const std::shared_ptr<GElement>& element, Getter getter,
                                                      Setter setter) {
  element_ = element;
  getter_ = std::move(getter);
  setter_ = std::move(setter);
  if (!element_ || !getter_) {
    setEnabled(false);
    listener_.reset();
    return;
  }
  show_value(getter_());
  setEnabled(true);
  // The element holds the listener weakly: it ends with this handle.
  listener_ = element_->change_listeners().subscribe([this] { element_changed(); });
}

void StyleWidget_PercentageSpinner::show_value(const MultiValue& value) {
  const QSignalBlocker block(this);
  shown_factor_ = value.value;
  // A factor beyond the range shows clamped by the box; NaN shows as the minimum.
  const double percent = std::isfinite(value.value) ? std::round(value.value * 100.0) : minimum();
  setValue(static_cast<int>(std::fmax(minimum(), std::fmin(maximum(), percent))));
  grey_ = !value.uniform;
  setStyleSheet(grey_ ? QString::fromLatin1(kGreyStyle) : QString());
}

void StyleWidget_PercentageSpinner::element_changed() {
  if (!getter_) return;
  const MultiValue value = getter_();
  // NaN on either side never compares equal, so it is shown again.
  const bool same_factor = value.value == shown_factor_;
  if (!same_factor || value.uniform == grey_) show_value(value);
}

void StyleWidget_PercentageSpinner::user_changed(int percent) {
  if (element_ && setter_) setter_(static_cast<float>(percent / 100.0));
  grey_ = false;
  setStyleSheet(QString());
}
