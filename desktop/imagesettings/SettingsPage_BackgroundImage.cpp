#include "desktop/imagesettings/SettingsPage_BackgroundImage.h"

#include <cmath>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/backgrounds/ImageProcessingParameters.h"

namespace {

QString image_page_text(const std::string& id) { return QString::fromStdString(translate(id)); }

}  // namespace

SettingsPage_BackgroundImage::SettingsPage_BackgroundImage(QWidget* parent, std::shared_ptr<EditCore> core,
                                                           std::shared_ptr<ImageProcessingParameters> parameters)
    : QWidget(parent), core_(std::move(core)), parameters_(std::move(parameters)) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  const char* captions[3] = {"image-settings:image:saturation", "image-settings:image:brightness",
                             "image-settings:image:contrast"};
  const char* names[3] = {"horizontalSlider_saturation", "horizontalSlider_brightness", "horizontalSlider_contrast"};
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(new QLabel(image_page_text(captions[row]), this), row, 0);
    sliders_[row] = new QSlider(Qt::Horizontal, this);
    sliders_[row]->setObjectName(names[row]);
    grid->addWidget(sliders_[row], row, 1);
    labels_[row] = new QLabel(this);
    labels_[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(labels_[row], row, 2);
  }
  sliders_[0]->setRange(0, 200);
  sliders_[0]->setSingleStep(5);
  sliders_[1]->setRange(-100, 100);
  sliders_[2]->setRange(0, 200);
  // The column does not jump while the brightness moves.
  labels_[1]->setMinimumWidth(QFontMetrics(labels_[1]->font()).horizontalAdvance("+100%"));

  auto* preset_row = new QHBoxLayout;
  grid->addWidget(new QLabel(image_page_text("pc:image-settings:image:color-presets"), this), 3, 0);
  preset_row->addStretch(1);
  const char* preset_texts[4] = {"image-settings:image:color-preset:greyscale", "image-settings:image:color-preset:bright",
                                 "image-settings:image:color-preset:dark", "image-settings:image:color-preset:original"};
  for (int i = 0; i < 4; ++i) {
    presets_[i] = new QPushButton(image_page_text(preset_texts[i]), this);
    preset_row->addWidget(presets_[i]);
  }
  grid->addLayout(preset_row, 3, 1, 1, 2);
  grid->setRowStretch(4, 1);

  kept_[0] = parameters_->get_saturation();
  kept_[1] = parameters_->get_brightness();
  kept_[2] = parameters_->get_contrast();
  for (int row = 0; row < 3; ++row) {
    // Halves round away from zero, so -0.5 shows as -50; nothing is written back.
    const int value = static_cast<int>(std::lround(static_cast<double>(kept_[row]) * 100.0));
    {
      QSignalBlocker hold(sliders_[row]);
      sliders_[row]->setValue(value);
    }
    show_value(row, sliders_[row]->value());
    connect(sliders_[row], &QSlider::valueChanged, this, [this, row](int v) { on_slider(row, v); });
  }
  connect(presets_[0], &QPushButton::clicked, this, [this] { apply_preset(0.0f, 0.0f, 1.0f); });
  connect(presets_[1], &QPushButton::clicked, this, [this] { apply_preset(0.5f, 0.75f, 0.75f); });
  connect(presets_[2], &QPushButton::clicked, this, [this] { apply_preset(0.5f, -0.5f, 0.5f); });
  connect(presets_[3], &QPushButton::clicked, this, [this] { apply_preset(1.0f, 0.0f, 1.0f); });
}

void SettingsPage_BackgroundImage::show_value(int row, int value) {
  const QString text = QString::number(value) + "%";
  labels_[row]->setText(row == 1 && value > 0 ? "+" + text : text);
}

void SettingsPage_BackgroundImage::set_parameter(int row, float value) {
  if (row == 0) parameters_->set_saturation(value);
  if (row == 1) parameters_->set_brightness(value);
  if (row == 2) parameters_->set_contrast(value);
}

void SettingsPage_BackgroundImage::on_slider(int row, int value) {
  show_value(row, value);
  set_parameter(row, static_cast<float>(value / 100.0));
  core_->needsRedraw(1);
}

void SettingsPage_BackgroundImage::apply_preset(float saturation, float brightness, float contrast) {
  const float values[3] = {saturation, brightness, contrast};
  for (int row = 0; row < 3; ++row) {
    sliders_[row]->setValue(static_cast<int>(values[row] * 100.0f));
    show_value(row, sliders_[row]->value());
    set_parameter(row, values[row]);
  }
  core_->needsRedraw(1);
}

void SettingsPage_BackgroundImage::revert() {
  for (int row = 0; row < 3; ++row) set_parameter(row, kept_[row]);
  core_->needsRedraw(1);
}
