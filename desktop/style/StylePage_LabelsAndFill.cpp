#include "desktop/style/StylePage_LabelsAndFill.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_Interface_FillColor.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MixinGElementFillColor.h"

namespace {

QString labels_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StylePage_LabelsAndFill::StylePage_LabelsAndFill(QWidget* parent, const std::shared_ptr<GElement>& element,
                                                 std::vector<LabelBox> labels)
    : QWidget(parent), element_(element), fill_(dynamic_cast<MixinGElementFillColor*>(element.get())) {
  auto* form = new QFormLayout(this);
  for (const LabelBox& label : labels) {
    auto* box = new QCheckBox(labels_page_text(label.caption), this);
    form->addRow(box);
    boxes_.push_back(box);
  }
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setMinimum(1);
  form->addRow(new QLabel(labels_page_text("editor:styling:line-width"), this), line_width_);
  font_size_ = new StyleWidget_FontMagnification(this);
  form->addRow(new QLabel(labels_page_text("editor:styling:font-size"), this), font_size_);
  fill_color_ = new StyleWidget_Color(this);
  form->addRow(new QLabel(labels_page_text("editor:styling:fill-color"), this), fill_color_);
  fill_opacity_ = new QSlider(Qt::Horizontal, this);
  fill_opacity_->setRange(0, 255);
  fill_opacity_->setSingleStep(1);
  form->addRow(new QLabel(labels_page_text("editor:styling:fill-color-opacity"), this), fill_opacity_);

  line_width_->attach_to_element(element_);
  font_size_->attach_to_element(element_);
  // Loaded before they are connected, so building the page records nothing.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->setEnabled(element_ != nullptr);
    boxes_[i]->setChecked(element_ && labels[i].shown());
  }
  if (fill_) fill_opacity_->setValue(fill_->get_fill_transparency());
  update_enabled_state();
  for (size_t i = 0; i < boxes_.size(); ++i) {
    connect(boxes_[i], &QCheckBox::stateChanged, this, [this, set = labels[i].set](int state) {
      if (element_) set(state != Qt::Unchecked);
      update_enabled_state();
    });
  }
  connect(fill_opacity_, &QSlider::valueChanged, this, [this](int value) {
    if (fill_) fill_->set_fill_transparency(static_cast<uint8_t>(value));
  });
  if (fill_) fill_color_->attach_to_element(element_, std::make_unique<StyleWidget_Color_Interface_FillColor>(element_));
  fill_color_->setEnabled(fill_ != nullptr);
  connect(fill_color_, &StyleWidget_Color::onColorSelected, this, [this] { update_enabled_state(); });
  connect(fill_color_, &StyleWidget_Color::onExtraSelected, this, [this] { update_enabled_state(); });
}

StylePage_LabelsAndFill::~StylePage_LabelsAndFill() = default;

void StylePage_LabelsAndFill::update_enabled_state() {
  bool any = false;
  for (QCheckBox* box : boxes_) any = any || box->isChecked();
  font_size_->setEnabled(element_ && any);
  // A fully transparent fill has no opacity to set.
  fill_opacity_->setEnabled(fill_ && fill_->get_fill_color().resolved(false, 0, false).get_alpha() != 0);
}
