#pragma once
// The style page of a rounded polyline: where its side lengths, corner radii
// and corner angles stand, how sides are measured and its opacity. A "---"
// item stands for corners that differ and changes nothing; "Rebar" is
// offered to reinforcing bars only. Each change is one undo step of the
// polyline; showing the page writes nothing.

#include <cstdint>
#include <memory>

#include <QWidget>

#include "desktop/style/SettingsPage.h"
#include "desktop/widgets/ComboBoxEnumMapping.h"

class GRoundedPolyline;
class QComboBox;
class QSlider;

class StylePage_RoundedPolyline : public QWidget, public SettingsPage {
 public:
  // The values of "---": the corners' positions differ.
  static constexpr int32_t kEdgeVarious = 2;
  static constexpr int32_t kCornerVarious = 4;

  StylePage_RoundedPolyline(QWidget* parent, const std::shared_ptr<GRoundedPolyline>& polyline);
  ~StylePage_RoundedPolyline() override;

  // The position every corner shares, or the "---" value when they differ.
  static int32_t edge_label_of(const GRoundedPolyline& polyline);
  static int32_t radius_label_of(const GRoundedPolyline& polyline);
  static int32_t angle_label_of(const GRoundedPolyline& polyline);

  QComboBox* edge_position() const { return edge_; }
  QComboBox* radius_position() const { return radius_; }
  QComboBox* angle_position() const { return angle_; }
  QComboBox* side_length() const { return side_; }
  QSlider* opacity() const { return opacity_; }

 private:
  std::shared_ptr<GRoundedPolyline> polyline_;
  QComboBox* edge_ = nullptr;
  QComboBox* radius_ = nullptr;
  QComboBox* angle_ = nullptr;
  QComboBox* side_ = nullptr;
  QSlider* opacity_ = nullptr;
  ComboBoxEnumMapping<int32_t> edge_items_;
  ComboBoxEnumMapping<int32_t> radius_items_;
  ComboBoxEnumMapping<int32_t> angle_items_;
  ComboBoxEnumMapping<int32_t> side_items_;
};
