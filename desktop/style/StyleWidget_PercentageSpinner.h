#pragma once
// A spin box of percentages bound to one magnification factor of an
// element: it writes every change through the element's setter and shows
// changes the element announces, in grey while the parts the factor covers
// disagree. GUI thread only.

#include <functional>
#include <memory>

#include <QSpinBox>

#include "editcore/element/MultiValue.h"

class GElement;

class StyleWidget_PercentageSpinner : public QSpinBox {
 public:
  // The factor shown: uniform false while the element's parts disagree.
  using MultiValue = ::MultiValue;
  using Getter = std::function<MultiValue()>;
  using Setter = std::function<void(float)>;

  // 5 to 500 % in steps of 5; disabled until attached.
  explicit StyleWidget_PercentageSpinner(QWidget* parent = nullptr);

  // Binds the spinner to element with these functions (replacing earlier
  // ones); an empty element detaches and disables it.
  void attach_to_element(const std::shared_ptr<GElement>& element, Getter getter, Setter setter);

  // Whether the shown value stands for parts that disagree.
  bool is_grey() const { return grey_; }
  // The factor last shown (1.0 is 100 %).
  double get_shown_factor() const { return shown_factor_; }

 private:
  void show_value(const MultiValue& value);
  void element_changed();
  void user_changed(int percent);

  std::shared_ptr<GElement> element_;
  Getter getter_;
  Setter setter_;
  double shown_factor_ = 1.0;
  bool grey_ = false;
  std::shared_ptr<std::function<void()>> listener_;
};
