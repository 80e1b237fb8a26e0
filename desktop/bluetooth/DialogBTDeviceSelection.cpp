#include "desktop/bluetooth/DialogBTDeviceSelection.h"

#include <cstdio>
#include <string>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "bluetooth/devices/BluetoothBackendFactory_Qt.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/discovery/QScannedBluetoothDevice.h"
#include "desktop/bluetooth/BluetoothChoiceControls.h"
#include "desktop/bluetooth/QBluetoothDeviceTest.h"
#include "desktop/dialogs/MessageBoxes.h"

namespace {

QString selection_text(const char* english) { return QCoreApplication::translate("DialogBTDeviceSelection", english); }

QPushButton* selection_button(QWidget* parent, const char* name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  return button;
}

QLabel* selection_label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

DialogBTDeviceSelection::DialogBTDeviceSelection(QWidget* parent) : QDialog(parent), form(std::make_unique<Form>()) {
  setObjectName("DialogBTDeviceSelection");
  resize(573, 578);
  Form& f = *form;
  auto* top = new QVBoxLayout(this);
  f.label_2 = selection_label(this, "label_2");
  top->addWidget(f.label_2);

  auto* list_row = new QHBoxLayout();
  list_row->setContentsMargins(-1, 0, -1, -1);
  f.deviceList = new QListWidget(this);
  f.deviceList->setObjectName("deviceList");
  f.deviceList->setSelectionMode(QAbstractItemView::SingleSelection);
  list_row->addWidget(f.deviceList);
  auto* list_buttons = new QVBoxLayout();
  f.scanButton = selection_button(this, "scanButton");
  f.identifyButton = selection_button(this, "identifyButton");
  list_buttons->addWidget(f.scanButton);
  list_buttons->addWidget(f.identifyButton);
  list_buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  list_row->addLayout(list_buttons);
  top->addLayout(list_row, 1);

  auto* choose_row = new QHBoxLayout();
  f.pushButton_chooseDevice = selection_button(this, "pushButton_chooseDevice");
  choose_row->addWidget(f.pushButton_chooseDevice);
  choose_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  top->addLayout(choose_row);
  top->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));

  f.groupBox_selectedDevice = new QGroupBox(this);
  f.groupBox_selectedDevice->setObjectName("groupBox_selectedDevice");
  auto* group = new QVBoxLayout(f.groupBox_selectedDevice);
  auto* fields = new QFormLayout();
  f.label_deviceName_descr = selection_label(f.groupBox_selectedDevice, "label_deviceName_descr");
  f.label_deviceName = selection_label(f.groupBox_selectedDevice, "label_deviceName");
  fields->addRow(f.label_deviceName_descr, f.label_deviceName);
  f.label_deviceModel = selection_label(f.groupBox_selectedDevice, "label_deviceModel");
  auto* model_row = new QHBoxLayout();
  f.comboBox_deviceModel = new QComboBox(f.groupBox_selectedDevice);
  f.comboBox_deviceModel->setObjectName("comboBox_deviceModel");
  f.comboBox_deviceModel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  model_row->addWidget(f.comboBox_deviceModel, 1);
  model_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  model_row->setStretch(1, 1);
  fields->addRow(f.label_deviceModel, model_row);
  f.label_deviceAddress_descr = selection_label(f.groupBox_selectedDevice, "label_deviceAddress_descr");
  f.label_deviceAddress = selection_label(f.groupBox_selectedDevice, "label_deviceAddress");
  fields->addRow(f.label_deviceAddress_descr, f.label_deviceAddress);
  group->addLayout(fields);
  auto* test_row = new QHBoxLayout();
  f.testButton = selection_button(f.groupBox_selectedDevice, "testButton");
  f.pushButton_unset = selection_button(f.groupBox_selectedDevice, "pushButton_unset");
  test_row->addWidget(f.testButton);
  test_row->addWidget(f.pushButton_unset);
  test_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  group->addLayout(test_row);
  top->addWidget(f.groupBox_selectedDevice);

  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  f.buttonBox->setObjectName("buttonBox");
  top->addWidget(f.buttonBox);
  QObject::connect(f.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  setWindowTitle(selection_text("Bluetooth Device Selection"));
  f.label_2->setText(selection_text("Discovered Bluetooth devices:"));
  f.scanButton->setText(selection_text("Scan for Devices"));
  f.identifyButton->setText(selection_text("Identify Device"));
  f.pushButton_chooseDevice->setText(selection_text("Choose Selected Device"));
  f.groupBox_selectedDevice->setTitle(selection_text("Selected Device"));
  f.label_deviceName_descr->setText(selection_text("Device Name:"));
  f.label_deviceName->setText(selection_text("---"));
  f.label_deviceModel->setText(selection_text("Device Model:"));
  f.label_deviceAddress_descr->setText(selection_text("Device Address:"));
  f.label_deviceAddress->setText(selection_text("---"));
  f.testButton->setText(selection_text("Test Device"));
  f.pushButton_unset->setText(selection_text("Unset Device"));

  QObject::connect(f.scanButton, &QPushButton::clicked, this, [this] { on_scan_clicked(); });
  QObject::connect(f.identifyButton, &QPushButton::clicked, this, [this] { on_identify_clicked(); });
  QObject::connect(f.pushButton_chooseDevice, &QPushButton::clicked, this, [this] { on_choose_clicked(); });
  QObject::connect(f.testButton, &QPushButton::clicked, this, [this] { on_test_clicked(); });
  QObject::connect(f.pushButton_unset, &QPushButton::clicked, this, [this] { on_unset_clicked(); });
  QObject::connect(f.deviceList, &QListWidget::itemSelectionChanged, this, [this] { on_selection_changed(); });
  QObject::connect(&discovery, &BTDeviceDiscovery::device_discovered, this,
                   [this](std::shared_ptr<BTDeviceDiscovery::Device> d) { on_device_discovered(d); });
  QObject::connect(&discovery, &BTDeviceDiscovery::scan_finished, this, [this] { on_scan_finished(); });
  // An adapter that fails is told; the scan_finished that follows gives the dialog back.
  QObject::connect(&discovery, &BTDeviceDiscovery::scan_failed, this, [this](VNErrorPtr e) { on_scan_failed(e); });
  set_mode(Idle);
}

DialogBTDeviceSelection::~DialogBTDeviceSelection() {
  discovery.stop_scan();
  form.reset();
}

int DialogBTDeviceSelection::selected_row() const {
  const QList<QListWidgetItem*> selected = form->deviceList->selectedItems();
  if (selected.size() != 1) return -1;
  return form->deviceList->row(selected.front());
}

void DialogBTDeviceSelection::set_mode(int m) {
  mode = m;
  const Form& f = *form;
  BluetoothChoiceControls{f.deviceList, f.scanButton, f.identifyButton, f.pushButton_chooseDevice,
                          f.groupBox_selectedDevice, f.testButton, f.pushButton_unset}
      .show_mode(m, f.deviceList->selectedItems().size() == 1, chosen);
}

void DialogBTDeviceSelection::on_selection_changed() { set_mode(mode); }

void DialogBTDeviceSelection::on_scan_clicked() {
  set_mode(Scanning);
  form->deviceList->clear();
  devices.clear();
  discovery.start_scan(1);
}

void DialogBTDeviceSelection::on_scan_failed(const VNErrorPtr& error) { show_error_dialog(error, QString()); }

void DialogBTDeviceSelection::on_device_discovered(const std::shared_ptr<BTDeviceDiscovery::Device>& device) {
  form->deviceList->addItem(QString::fromStdString(device->matched.model));
  devices.push_back(device);
}

void DialogBTDeviceSelection::on_scan_finished() { set_mode(Idle); }

void DialogBTDeviceSelection::on_identify_clicked() {
  const int row = selected_row();
  if (row < 0 || row >= int(devices.size())) return;
  QScannedBluetoothDevice* scanned = devices[size_t(row)]->scanned;
  if (scanned == nullptr) return;
  set_mode(Identifying);
  BluetoothChoiceControls::deep_scan_once(scanned, this, [this, row] { on_identify_finished(row); });
}

void DialogBTDeviceSelection::on_identify_finished(int row) {
  form->identifyButton->setEnabled(true);
  if (row >= 0 && row < int(devices.size())) {
    BTDeviceDiscovery::Device& device = *devices[size_t(row)];
    device.update_catalogue_match();
    std::printf("change display name to : %s\n", device.matched.model.c_str());
    std::fflush(stdout);
    if (QListWidgetItem* item = form->deviceList->item(row))
      item->setData(Qt::DisplayRole, QString::fromStdString(device.matched.model));
  }
  set_mode(Idle);
}

void DialogBTDeviceSelection::on_choose_clicked() {
  const QList<QListWidgetItem*> selected = form->deviceList->selectedItems();
  if (selected.isEmpty()) return;
  const int row = form->deviceList->row(selected.front());
  if (row < 0 || row >= int(devices.size()) || devices[size_t(row)]->scanned == nullptr) return;
  const BTDeviceDiscovery::Device& device = *devices[size_t(row)];
  const QBluetoothDeviceInfo info = device.scanned->get_info();
  chosen_device = make_bluetooth_device_selection(device.matched.id, info);
  chosen = true;
  show_selected_device();
  set_mode(mode);
}

void DialogBTDeviceSelection::on_unset_clicked() {
  chosen = false;
  show_selected_device();
  set_mode(mode);
}

void DialogBTDeviceSelection::show_selected_device() {
  Form& f = *form;
  // Nothing listens to the model box here: the ids are not kept.
  (void)BluetoothChoiceControls::show_device(f.label_deviceName, f.label_deviceAddress, f.comboBox_deviceModel,
                                             chosen ? &chosen_device : nullptr, selection_text("---"),
                                             {" -> ", false});
}

void DialogBTDeviceSelection::on_test_clicked() {
  if (!chosen) return;
  QBluetoothDeviceTest test(chosen_device, this);
  test.exec();
}
