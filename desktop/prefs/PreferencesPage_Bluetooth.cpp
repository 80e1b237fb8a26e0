#include "desktop/prefs/PreferencesPage_Bluetooth.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "bluetooth/devices/BluetoothBackendFactory_Qt.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "bluetooth/discovery/QScannedBluetoothDevice.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "desktop/bluetooth/BluetoothChoiceControls.h"
#include "desktop/bluetooth/QBluetoothDeviceTest.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/JsonPrefs_Bluetooth.h"

namespace {

QString bt_page_text(const char* id) { return QString::fromStdString(translate(id)); }

template <class W>
W* bt_page_widget(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  return w;
}

// Null while no preferences are installed (tests, early start-up).
CorePrefs_Bluetooth* bt_page_group() {
  AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? &prefs->bluetooth_prefs() : nullptr;
}

// The protocol of a model with a catalogue row; empty for model 0 and ids without a row.
std::shared_ptr<BluetoothProtocol> bt_page_protocol(BluetoothDeviceID model) {
  const BluetoothDeviceInfo row = BluetoothDeviceInfo::get_by_id(model);
  if (row.id == BluetoothDeviceID::Unknown || !row.protocol_factory) return nullptr;
  return row.protocol_factory();
}

// The page only disconnects; without an installed manager there is nothing to end.
void bt_page_disconnect_manager() {
  if (std::shared_ptr<BluetoothDevicesManager> manager = BluetoothDevicesManager::get_instance())
    manager->disconnect();
}

}  // namespace

QTreeWidgetItem* make_device_list_item(const BTDeviceDiscovery::Device& device) {
  return new QTreeWidgetItem(
      QStringList{device.get_display_name(), device.get_address_string(), device.get_model_text()});
}

bool compare_discovered_devices(const std::shared_ptr<BTDeviceDiscovery::Device>& a,
                                const std::shared_ptr<BTDeviceDiscovery::Device>& b) {
  const bool a_matched = a->matched.id != BluetoothDeviceID::Unknown;
  const bool b_matched = b->matched.id != BluetoothDeviceID::Unknown;
  if (a_matched != b_matched) return a_matched;
  const bool a_named = a->has_proper_name();
  const bool b_named = b->has_proper_name();
  if (a_named != b_named) return a_named;
  return a->get_address_string() < b->get_address_string();
}

PreferencesPage_Bluetooth::PreferencesPage_Bluetooth(QWidget* parent)
    : QWidget(parent), form(std::make_unique<Form>()) {
  setObjectName("PreferencesPage_Bluetooth");
  build_form();
  Form& f = *form;
  QObject::connect(f.scanButton, &QPushButton::clicked, this, [this] { on_scan_clicked(); });
  QObject::connect(f.identifyButton, &QPushButton::clicked, this, [this] { on_identify_clicked(); });
  QObject::connect(f.pushButton_chooseDevice, &QPushButton::clicked, this, [this] { on_choose_clicked(); });
  QObject::connect(f.testButton, &QPushButton::clicked, this, [this] { on_test_clicked(); });
  QObject::connect(f.pushButton_unset, &QPushButton::clicked, this, [this] { on_unset_clicked(); });
  QObject::connect(f.deviceList, &QTreeWidget::currentItemChanged, this, [this] { on_current_item_changed(); });
  QObject::connect(f.comboBox_deviceModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   [this](int index) { on_model_selected(index); });
  QObject::connect(&discovery, &BTDeviceDiscovery::device_discovered, this,
                   [this](std::shared_ptr<BTDeviceDiscovery::Device> d) { on_device_discovered(d); });
  QObject::connect(&discovery, &BTDeviceDiscovery::scan_finished, this, [this] { on_scan_finished(); });
  // An adapter that fails is told; the scan_finished that follows gives the page back.
  QObject::connect(&discovery, &BTDeviceDiscovery::scan_failed, this, [this](VNErrorPtr e) { on_scan_failed(e); });

  if (const CorePrefs_Bluetooth* group = bt_page_group(); group && group->active_device_is_set) {
    chosen_device = group->active_device;
    chosen = true;
  }
  show_selected_device();
  update_options();
  set_mode(Idle);
}

PreferencesPage_Bluetooth::~PreferencesPage_Bluetooth() {
  discovery.stop_scan();
  form.reset();
}

void PreferencesPage_Bluetooth::build_form() {
  resize(799, 494);
  Form& f = *form;
  auto* top = new QVBoxLayout(this);
  f.label_deviceList = bt_page_widget<QLabel>(this, "label_deviceList");
  top->addWidget(f.label_deviceList);

  auto* list_row = new QHBoxLayout();
  list_row->setContentsMargins(-1, 0, -1, -1);
  f.deviceList = bt_page_widget<QTreeWidget>(this, "deviceList");
  f.deviceList->setColumnCount(3);
  f.deviceList->setIndentation(0);
  f.deviceList->header()->setSectionResizeMode(QHeaderView::Stretch);
  list_row->addWidget(f.deviceList);
  auto* list_buttons = new QVBoxLayout();
  f.scanButton = bt_page_widget<QPushButton>(this, "scanButton");
  f.identifyButton = bt_page_widget<QPushButton>(this, "identifyButton");
  list_buttons->addWidget(f.scanButton);
  list_buttons->addWidget(f.identifyButton);
  list_buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  list_row->addLayout(list_buttons);
  top->addLayout(list_row, 1);

  auto* choose_row = new QHBoxLayout();
  f.pushButton_chooseDevice = bt_page_widget<QPushButton>(this, "pushButton_chooseDevice");
  choose_row->addWidget(f.pushButton_chooseDevice);
  choose_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  top->addLayout(choose_row);
  top->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));

  QGroupBox* group = f.groupBox_selectedDevice = bt_page_widget<QGroupBox>(this, "groupBox_selectedDevice");
  auto* group_layout = new QVBoxLayout(group);
  auto* side_by_side = new QHBoxLayout();
  auto* fields = new QFormLayout();
  f.label_deviceName_descr = bt_page_widget<QLabel>(group, "label_deviceName_descr");
  f.label_deviceName = bt_page_widget<QLabel>(group, "label_deviceName");
  fields->addRow(f.label_deviceName_descr, f.label_deviceName);
  f.label_deviceModel = bt_page_widget<QLabel>(group, "label_deviceModel");
  auto* model_row = new QHBoxLayout();
  f.comboBox_deviceModel = bt_page_widget<QComboBox>(group, "comboBox_deviceModel");
  QSizePolicy model_policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  model_policy.setHorizontalStretch(1);
  f.comboBox_deviceModel->setSizePolicy(model_policy);
  model_row->addWidget(f.comboBox_deviceModel);
  model_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  fields->addRow(f.label_deviceModel, model_row);
  f.label_deviceAddress_descr = bt_page_widget<QLabel>(group, "label_deviceAddress_descr");
  f.label_deviceAddress = bt_page_widget<QLabel>(group, "label_deviceAddress");
  fields->addRow(f.label_deviceAddress_descr, f.label_deviceAddress);
  side_by_side->addLayout(fields);
  auto* options = new QVBoxLayout();
  f.checkBox_useDeviceFormat = bt_page_widget<QCheckBox>(group, "checkBox_useDeviceFormat");
  f.checkBox_doubleTrigger = bt_page_widget<QCheckBox>(group, "checkBox_doubleTrigger");
  f.checkBox_acousticFeedback = bt_page_widget<QCheckBox>(group, "checkBox_acousticFeedback");
  options->addWidget(f.checkBox_useDeviceFormat);
  options->addWidget(f.checkBox_doubleTrigger);
  options->addWidget(f.checkBox_acousticFeedback);
  options->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  side_by_side->addLayout(options);
  group_layout->addLayout(side_by_side);
  auto* test_row = new QHBoxLayout();
  f.testButton = bt_page_widget<QPushButton>(group, "testButton");
  f.pushButton_unset = bt_page_widget<QPushButton>(group, "pushButton_unset");
  test_row->addWidget(f.testButton);
  test_row->addWidget(f.pushButton_unset);
  test_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  group_layout->addLayout(test_row);
  top->addWidget(group);

  f.label_deviceList->setText(bt_page_text("prefs:bluetooth:device-list:title"));
  f.deviceList->setHeaderLabels({bt_page_text("prefs:bluetooth:device-list:header:name"),
                                 bt_page_text("prefs:bluetooth:device-list:header:mac-address"),
                                 bt_page_text("prefs:bluetooth:device-list:header:device-name")});
  f.scanButton->setText(bt_page_text("prefs:bluetooth:scan-devices-button"));
  f.identifyButton->setText(bt_page_text("prefs:bluetooth:identify-device-button"));
  f.pushButton_chooseDevice->setText(bt_page_text("prefs:bluetooth:choose-device-button"));
  group->setTitle(bt_page_text("prefs:bluetooth:selected-device-group:title"));
  f.label_deviceName_descr->setText(bt_page_text("prefs:bluetooth:selected-device-group:device-name"));
  f.label_deviceModel->setText(bt_page_text("prefs:bluetooth:selected-device-group:device-model"));
  f.label_deviceAddress_descr->setText(bt_page_text("prefs:bluetooth:selected-device-group:device-address"));
  f.testButton->setText(bt_page_text("prefs:bluetooth:selected-device-group:test-device-button"));
  f.pushButton_unset->setText(bt_page_text("prefs:bluetooth:selected-device-group:unset-device-button"));
  f.checkBox_useDeviceFormat->setText(bt_page_text("prefs:bluetooth:use-device-format"));
  f.checkBox_doubleTrigger->setText(bt_page_text("prefs:bluetooth:enable-double-trigger"));
  f.checkBox_acousticFeedback->setText(bt_page_text("prefs:bluetooth:enable-acoustic-feedback"));
}

int PreferencesPage_Bluetooth::current_row() const {
  QTreeWidgetItem* item = form->deviceList->currentItem();
  if (item == nullptr) return -1;
  const int row = form->deviceList->indexOfTopLevelItem(item);
  return row >= 0 && row < int(devices.size()) ? row : -1;
}

void PreferencesPage_Bluetooth::set_mode(int m) {
  mode = m;
  const Form& f = *form;
  BluetoothChoiceControls{f.deviceList, f.scanButton, f.identifyButton, f.pushButton_chooseDevice,
                          f.groupBox_selectedDevice, f.testButton, f.pushButton_unset}
      .show_mode(m, current_row() >= 0, chosen);
}

void PreferencesPage_Bluetooth::on_current_item_changed() { set_mode(mode); }

void PreferencesPage_Bluetooth::on_scan_clicked() {
  set_mode(Scanning);
  form->deviceList->clear();
  devices.clear();
  discovery.start_scan(1);
}

void PreferencesPage_Bluetooth::on_scan_failed(const VNErrorPtr& error) { show_error_dialog(error, QString()); }

void PreferencesPage_Bluetooth::on_device_discovered(const std::shared_ptr<BTDeviceDiscovery::Device>& device) {
  form->deviceList->addTopLevelItem(make_device_list_item(*device));
  devices.push_back(device);
}

void PreferencesPage_Bluetooth::on_scan_finished() {
  set_mode(Idle);
  sort_and_show_devices();
}

void PreferencesPage_Bluetooth::sort_and_show_devices() {
  std::sort(devices.begin(), devices.end(), compare_discovered_devices);
  QTreeWidget* list = form->deviceList;
  const bool blocked = list->blockSignals(true);
  list->clear();
  for (const auto& device : devices) list->addTopLevelItem(make_device_list_item(*device));
  list->blockSignals(blocked);
}

void PreferencesPage_Bluetooth::on_identify_clicked() {
  bt_page_disconnect_manager();
  const int row = current_row();
  if (row < 0) return;
  QScannedBluetoothDevice* scanned = devices[size_t(row)]->scanned;
  if (scanned == nullptr) return;
  set_mode(Identifying);
  BluetoothChoiceControls::deep_scan_once(scanned, this, [this, row] { on_identify_finished(row); });
}

void PreferencesPage_Bluetooth::on_identify_finished(int row) {
  form->identifyButton->setEnabled(true);
  if (row >= 0 && row < int(devices.size())) {
    BTDeviceDiscovery::Device& device = *devices[size_t(row)];
    device.update_catalogue_match();
    if (QTreeWidgetItem* item = form->deviceList->topLevelItem(row)) {
      item->setData(0, Qt::DisplayRole, device.get_display_name());
      item->setData(1, Qt::DisplayRole, device.get_address_string());
      item->setData(2, Qt::DisplayRole, device.get_model_text());
    }
  }
  set_mode(Idle);
}

void PreferencesPage_Bluetooth::on_choose_clicked() {
  bt_page_disconnect_manager();
  const int row = current_row();
  if (row < 0 || devices[size_t(row)]->scanned == nullptr) return;
  const BTDeviceDiscovery::Device& device = *devices[size_t(row)];
  const QBluetoothDeviceInfo info = device.scanned->get_info();
  chosen_device = make_bluetooth_device_selection(device.matched.id, info);
  chosen = true;
  show_selected_device();
  set_mode(mode);
}

void PreferencesPage_Bluetooth::on_unset_clicked() {
  chosen = false;
  show_selected_device();
  set_mode(mode);
}

void PreferencesPage_Bluetooth::show_selected_device() {
  Form& f = *form;
  std::vector<BluetoothDeviceID> ids =
      BluetoothChoiceControls::show_device(f.label_deviceName, f.label_deviceAddress, f.comboBox_deviceModel,
                                           chosen ? &chosen_device : nullptr, QStringLiteral("---"), {" - ", true});
  // Without a choice the box keeps its entries, and so their ids.
  if (chosen) model_ids = std::move(ids);
}

void PreferencesPage_Bluetooth::on_model_selected(int index) {
  if (index < 0 || index >= int(model_ids.size())) return;
  chosen_device.model = model_ids[size_t(index)];
  update_options();
}

void PreferencesPage_Bluetooth::update_options() {
  Form& f = *form;
  const CorePrefs_Bluetooth* group = bt_page_group();
  if (group == nullptr) return;
  const std::shared_ptr<BluetoothProtocol> protocol = chosen ? bt_page_protocol(chosen_device.model) : nullptr;
  if (protocol) {
    const bool provides = protocol->provides_dimension_format();
    f.checkBox_useDeviceFormat->setChecked(provides && group->use_dimension_format_from_device);
    f.checkBox_useDeviceFormat->setEnabled(provides);
    // Shown, never enabled: nothing in the program acts on the stored value.
    f.checkBox_doubleTrigger->setChecked(group->trigger_twice);
    f.checkBox_doubleTrigger->setEnabled(false);
  } else {
    f.checkBox_useDeviceFormat->setEnabled(false);
    f.checkBox_doubleTrigger->setEnabled(false);
  }
  f.checkBox_acousticFeedback->setChecked(group->acoustic_feedback_mode == AcousticFeedbackMode::SuccessError);
}

void PreferencesPage_Bluetooth::on_test_clicked() {
  if (!chosen) return;
  QBluetoothDeviceTest test(chosen_device, this);
  test.exec();
}

void PreferencesPage_Bluetooth::apply() {
  JsonPrefs_Bluetooth& group = AppPreferences_Qt::get_instance().json_bluetooth_prefs();
  const Form& f = *form;
  if (chosen)
    group.set_active_device(chosen_device);
  else
    group.active_device_is_set = false;
  if (const std::shared_ptr<BluetoothProtocol> protocol = chosen ? bt_page_protocol(chosen_device.model) : nullptr) {
    group.use_dimension_format_from_device =
        protocol->provides_dimension_format() && f.checkBox_useDeviceFormat->isChecked();
    group.trigger_twice = f.checkBox_doubleTrigger->isChecked();
  }
  group.acoustic_feedback_mode =
      f.checkBox_acousticFeedback->isChecked() ? AcousticFeedbackMode::SuccessError : AcousticFeedbackMode::Off;
  if (VNResult<void> saved = group.save(); !saved.ok()) show_error_dialog(saved.get_error(), QString());
}
