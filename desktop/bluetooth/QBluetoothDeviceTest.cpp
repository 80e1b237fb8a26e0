#include "desktop/bluetooth/QBluetoothDeviceTest.h"

#include <string>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "bluetooth/devices/BluetoothBackendFactory_Qt.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "bluetooth/protocol/BluetoothResponseCPP.h"
#include "bluetooth/devices/VNError_CouldNotCreateBluetoothDevice.h"
#include "bluetooth/protocol/BluetoothRemoteCommand.h"
#include "editcore/units/Dimension.h"

namespace {

QString device_test_text(const char* id) { return QString::fromStdString(translate(id)); }

const char* origin_position_id(int32_t origin) {
  switch (origin) {
    case BluetoothResponseCPP::origin_front:
      return "bluetooth:origin-position:front";
    case BluetoothResponseCPP::origin_back:
      return "bluetooth:origin-position:back";
    case BluetoothResponseCPP::origin_back_extension:
      return "bluetooth:origin-position:back-extension";
    case BluetoothResponseCPP::origin_mount:
      return "bluetooth:origin-position:mount";
    default:
      return nullptr;
  }
}

}  // namespace

QBluetoothDeviceTest::QBluetoothDeviceTest(BluetoothDeviceSelection device, QWidget* parent)
    : QDialog(parent), form(std::make_unique<Form>()) {
  setObjectName("QBluetoothDeviceTest");
  resize(266, 184);
  Form& f = *form;
  f.verticalLayout = new QVBoxLayout(this);
  f.verticalLayout->setObjectName("verticalLayout");
  f.formLayout = new QFormLayout();
  f.formLayout->setObjectName("formLayout");
  auto make_label = [this](const char* name, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    return label;
  };
  f.label_connectionDescr = make_label("label_connectionDescr", QString());
  f.label_connection = make_label("label_connection", "-");
  f.label_receivedValueDescr = make_label("label_receivedValueDescr", QString());
  f.label_receivedValue = make_label("label_receivedValue", "-");
  f.pushButton_connect = new QPushButton(this);
  f.pushButton_connect->setObjectName("pushButton_connect");
  f.pushButton_trigger = new QPushButton(this);
  f.pushButton_trigger->setObjectName("pushButton_trigger");
  f.formLayout->addRow(f.label_connectionDescr, f.label_connection);
  f.formLayout->addRow(f.label_receivedValueDescr, f.label_receivedValue);
  f.formLayout->addRow(f.pushButton_connect);
  f.formLayout->addRow(f.pushButton_trigger);
  f.verticalLayout->addLayout(f.formLayout);
  f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  f.buttonBox->setObjectName("buttonBox");
  f.verticalLayout->addWidget(f.buttonBox);

  setWindowTitle(device_test_text("bluetooth:device-test:title"));
  f.label_connectionDescr->setText(device_test_text("bluetooth:device-test:connection"));
  f.label_receivedValueDescr->setText(device_test_text("bluetooth:device-test:received-value"));
  f.pushButton_connect->setText(device_test_text("bluetooth:device-test:connect-button"));
  f.pushButton_trigger->setText(device_test_text("bluetooth:device-test:trigger-button"));

  QObject::connect(f.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  QObject::connect(f.pushButton_connect, &QPushButton::clicked, this, [this] { on_connect_clicked(); });
  QObject::connect(f.pushButton_trigger, &QPushButton::clicked, this, [this] { on_trigger_clicked(); });

  backend = create_bluetooth_backend_qt(this, device);
  if (backend) {
    state_listener = backend->state_listeners().subscribe([this](BluetoothBackend::State s) { update_from_state(s); });
    if (std::shared_ptr<BluetoothProtocol> protocol = backend->get_protocol())
      response_listener = protocol->response_listeners().subscribe([this](BluetoothResponseCPP r) { show_response(r); });
    update_from_state(backend->get_state());
  } else {
    // Nothing to connect: say why and offer nothing.
    f.label_connection->setText(QString::fromStdString(VNError_CouldNotCreateBluetoothDevice().get_message()));
    f.pushButton_connect->setEnabled(false);
    f.pushButton_trigger->setEnabled(false);
  }

  if (std::shared_ptr<BluetoothDevicesManager> manager = BluetoothDevicesManager::get_instance()) manager->disconnect();
}

QBluetoothDeviceTest::~QBluetoothDeviceTest() {
  form.reset();
  response_listener.reset();
  state_listener.reset();
  backend.reset();
}

void QBluetoothDeviceTest::update_from_state(BluetoothBackend::State state) {
  Form& f = *form;
  switch (state) {
    case BluetoothBackend::Disconnected:
      f.label_connection->setText(device_test_text("bluetooth:device-test:connection:disconnected"));
      f.pushButton_connect->setText(device_test_text("bluetooth:device-test:connect-button"));
      f.pushButton_connect->setEnabled(true);
      break;
    case BluetoothBackend::Connecting:
      f.label_connection->setText(device_test_text("bluetooth:device-test:connection:connecting"));
      f.pushButton_connect->setEnabled(false);
      break;
    case BluetoothBackend::Connected:
      f.label_connection->setText(device_test_text("bluetooth:device-test:connection:connected"));
      f.pushButton_connect->setText(device_test_text("bluetooth:device-test:disconnect-button"));
      f.pushButton_connect->setEnabled(true);
      break;
    case BluetoothBackend::Disconnecting:
      f.label_connection->setText(device_test_text("bluetooth:device-test:connection:disconnecting"));
      f.pushButton_connect->setEnabled(false);
      break;
  }
  std::shared_ptr<BluetoothProtocol> protocol = backend ? backend->get_protocol() : nullptr;
  f.pushButton_trigger->setEnabled(state == BluetoothBackend::Connected && protocol &&
                                   protocol->supports_remote_command(trigger_measurement));
}

void QBluetoothDeviceTest::on_connect_clicked() {
  if (!backend) return;
  if (backend->get_state() != BluetoothBackend::Disconnected)
    backend->disconnect();
  else
    backend->init_use_with_protocol(nullptr);
}

void QBluetoothDeviceTest::on_trigger_clicked() {
  if (!backend) return;
  if (std::shared_ptr<BluetoothProtocol> protocol = backend->get_protocol()) protocol->send_remote_command(trigger_measurement);
}

void QBluetoothDeviceTest::show_response(const BluetoothResponseCPP& response) {
  // Neither an error nor an empty response changes the shown value.
  if (response.error || !response.value) return;
  if ((response.flags & BluetoothResponseCPP::flag_supplementary) && response.value->get_unit_class() == UnitClass::Angle)
    return;
  std::string text = response.value->get_displayed_value().to_string(response.value->format());
  if (const char* origin = origin_position_id(response.origin_position)) text += " (" + translate(origin) + ")";
  form->label_receivedValue->setText(QString::fromStdString(text));
}
