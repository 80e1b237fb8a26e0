#include "desktop/audio/Dialog_AudioRecordingDevice.h"

#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/audio/AudioInputSource.h"
#include "desktop/audio/VuMeter.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/AudioInputDevices.h"

Dialog_AudioRecordingDevice::Dialog_AudioRecordingDevice(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Dialog_AudioRecordingDevice"));
  resize(468, 476);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("listWidget"));
  layout->addWidget(list_, 1);
  layout->addStretch(0);
  auto* row = new QHBoxLayout();
  row->setObjectName(QStringLiteral("horizontalLayout"));
  test_button_ = new QPushButton(this);
  test_button_->setObjectName(QStringLiteral("pushButton_test"));
  test_button_->setCheckable(true);
  row->addWidget(test_button_);
  row->addSpacing(12);
  meter_ = new VuMeter(this);
  meter_->setObjectName(QStringLiteral("vuMeter"));
  row->addWidget(meter_, 1);
  layout->addLayout(row);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  buttons_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(buttons_);

  setWindowTitle(QString::fromStdString(translate("prefs:audio-input:dialog-title")));
  test_button_->setText(QString::fromStdString(translate("prefs:audio-input:button:test")));

  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  const std::string preselected = prefs.get_audio_recording_device_name();
  for (const std::string& name : prefs.get_audio_input_devices()->input_device_names()) {
    list_->addItem(QString::fromStdString(name));
    // Of several devices of one name the last stays current.
    if (!preselected.empty() && name == preselected) list_->setCurrentRow(list_->count() - 1);
  }
  // Set explicitly, so that focusing the list makes no row current when no
  // device has the configured name.
  if (!list_->currentItem()) list_->setCurrentIndex(QModelIndex());
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(test_button_, &QPushButton::clicked, this, &Dialog_AudioRecordingDevice::toggle_test);
}

Dialog_AudioRecordingDevice::~Dialog_AudioRecordingDevice() = default;

AudioDevice Dialog_AudioRecordingDevice::selected_device() const {
  QListWidgetItem* item = list_->currentItem();
  return item ? AudioDevice(item->text().toStdString()) : AudioDevice();
}

void Dialog_AudioRecordingDevice::toggle_test() {
  if (test_input_) {
    test_input_.reset();  // stops the capture
    meter_->set_level(0);
    list_->setEnabled(true);
    test_button_->setChecked(false);
    return;
  }
  QListWidgetItem* item = list_->currentItem();
  if (item) test_input_ = AudioInputSource::open(item->text().toStdString());
  if (test_input_ && !test_input_->start([this](const int16_t* samples, int32_t byte_count) {
        on_audio_data_ready(samples, byte_count);
      }))
    test_input_.reset();
  // Pressed without a device to test, the button does not stay down.
  test_button_->setChecked(test_input_ != nullptr);
  // The device cannot change while it is tested.
  list_->setEnabled(test_input_ == nullptr);
}

void Dialog_AudioRecordingDevice::on_audio_data_ready(const int16_t* samples, int32_t byte_count) {
  meter_->add_samples(samples, byte_count);
}
