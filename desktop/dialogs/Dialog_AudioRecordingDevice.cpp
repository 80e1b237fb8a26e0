#include "desktop/dialogs/Dialog_AudioRecordingDevice.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/AudioInputDevices.h"

Dialog_AudioRecordingDevice::Dialog_AudioRecordingDevice(QWidget* parent) : QDialog(parent) {
  setObjectName("Dialog_AudioRecordingDevice");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("listWidget");
  layout->addWidget(list_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->setObjectName("buttonBox");
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  const QString configured = QString::fromStdString(prefs.get_audio_recording_device_name());
  for (const std::string& name : prefs.get_audio_input_devices()->input_device_names()) {
    list_->addItem(QString::fromStdString(name));
    if (!configured.isEmpty() && list_->item(list_->count() - 1)->text() == configured)
      list_->setCurrentRow(list_->count() - 1);
  }
  // A list that takes the focus makes its first row current; without the
  // configured device no row is current until the user picks one.
  if (!list_->currentItem()) buttons_->button(QDialogButtonBox::Ok)->setFocus();
}

AudioDevice Dialog_AudioRecordingDevice::selected_device() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? AudioDevice(item->text().toStdString()) : AudioDevice();
}
