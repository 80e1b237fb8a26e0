#include "desktop/imagesettings/SettingsPage_Styling.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"

namespace {

// Far above any stored size: OK writes the shown values back into every
// element, and the toolkit's 99.99 would shrink larger ones.
constexpr double kImageSizeMaximum = 10000.0;

QDoubleSpinBox* make_image_size_box(QWidget* parent, const char* name, double minimum) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setDecimals(1);
  box->setMinimum(minimum);
  box->setMaximum(kImageSizeMaximum);
  return box;
}

}  // namespace

SettingsPage_Styling::SettingsPage_Styling(QWidget* parent, std::shared_ptr<EditCore> core)
    : QDialog(parent), core_(std::move(core)) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  line_width_ = make_image_size_box(this, "doubleSpinBox_lineWidth", 0.1);
  font_size_ = make_image_size_box(this, "doubleSpinBox_fontSize", 1.0);
  grid->addWidget(new QLabel(QString::fromStdString(translate("editor:styling:line-width")), this), 0, 0);
  grid->addWidget(line_width_, 0, 1);
  grid->addWidget(new QLabel(QString::fromStdString(translate("editor:styling:font-size")), this), 1, 0);
  grid->addWidget(font_size_, 1, 1);
  grid->setRowStretch(2, 1);

  settings_ = core_->get_image_settings();
  connect(line_width_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          [this](double v) { settings_.line_base_width = static_cast<float>(v); });
  connect(font_size_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          [this](double v) { settings_.font_base_size = static_cast<float>(v); });
  // The copy keeps the sizes as the boxes hold them: rounded and raised to the minimum.
  line_width_->setValue(settings_.line_base_width);
  font_size_->setValue(settings_.font_base_size);
  settings_.line_base_width = static_cast<float>(line_width_->value());
  settings_.font_base_size = static_cast<float>(font_size_->value());
}

void SettingsPage_Styling::apply() { settings_.apply_to_prototypes(*core_); }
