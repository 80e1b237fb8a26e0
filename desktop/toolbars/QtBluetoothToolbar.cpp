#include "desktop/toolbars/QtBluetoothToolbar.h"

#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "base/i18n/TranslationPool.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/protocol/BluetoothRemoteCommand.h"
#include "desktop/dialogs/MessageBoxes.h"

namespace {

QString bluetooth_bar_text(const char* id) { return QString::fromStdString(translate(id)); }

QtBluetoothToolbar::PreferencesOpener& preferences_opener() {
  static QtBluetoothToolbar::PreferencesOpener opener;
  return opener;
}

}  // namespace

QtBluetoothToolbar::QtBluetoothToolbar(QWidget* parent) : QToolBar(parent) {
  connect_button = new QToolButton(this);
  connect_button->setObjectName("bluetooth-connect");
  trigger_button = new QToolButton(this);
  trigger_button->setObjectName("bluetooth-trigger");
  history_button = new QToolButton(this);
  history_button->setObjectName("bluetooth-history");
  addWidget(connect_button);
  addWidget(trigger_button);
  addWidget(history_button);

  trigger_button->setIcon(QIcon(":/icons/bluetooth/bluetooth_trigger_no_BT_icon_24.svg"));
  history_button->setIcon(QIcon(":/icons/bluetooth/bluetooth_history.svg"));
  history_button->setToolTip(bluetooth_bar_text("bluetooth:toolbar:measures-history:tooltip"));
  history_button->setEnabled(false);
  QObject::connect(history_button, &QToolButton::clicked, this, [this] { show_measures_history(); });

  searching_icons = {QIcon(":/icons/bluetooth/bluetooth_searching1.svg"),
                     QIcon(":/icons/bluetooth/bluetooth_searching2.svg"),
                     QIcon(":/icons/bluetooth/bluetooth_searching3.svg")};

  std::shared_ptr<BluetoothDevicesManager> m = BluetoothDevicesManager::get_instance();
  manager = m;
  preferences_listener = std::make_shared<PreferencesChangedListener>([this](PreferencesChangedItem item) {
    if (item == PreferencesChangedItem::BluetoothDevice) update_buttons();
  });
  add_preferences_changed_listener(preferences_listener);
  if (m) state_listener = m->state_listeners().subscribe([this](BluetoothDevicesManager::State) { update_buttons(); });
  update_buttons();
  QObject::connect(connect_button, &QToolButton::clicked, this, [this] { on_connect_clicked(); });
  QObject::connect(trigger_button, &QToolButton::clicked, this, [this] { on_trigger_clicked(); });
  if (m) response_listener = m->response_listeners().subscribe([this](BluetoothResponseCPP r) { record_response(r); });
}

QtBluetoothToolbar::~QtBluetoothToolbar() {
  state_listener.reset();
  preferences_listener.reset();
  response_listener.reset();
}

void QtBluetoothToolbar::set_preferences_opener(PreferencesOpener opener) { preferences_opener() = std::move(opener); }

void QtBluetoothToolbar::update_buttons() {
  std::shared_ptr<BluetoothDevicesManager> m = manager.lock();
  const BluetoothDevicesManager::State state = m ? m->state : BluetoothDevicesManager::Disconnected;
  QString trigger_tip = bluetooth_bar_text("bluetooth:toolbar:trigger:tooltip");
  bool trigger_enabled = false;
  switch (state) {
    case BluetoothDevicesManager::Disconnected: {
      connect_button->setIcon(QIcon(":/icons/bluetooth/bluetooth_inactive.svg"));
      QString tip = bluetooth_bar_text("bluetooth:toolbar:connect:tooltip(disconnected)");
      // The failure of the last attempt stays in view until the next one.
      if (m && m->get_last_connection_error())
        tip += "\n" + QString::fromStdString(m->get_last_connection_error()->get_message());
      connect_button->setToolTip(tip);
      break;
    }
    case BluetoothDevicesManager::Connecting:
      connect_button->setIcon(searching_icons[size_t(animation_index)]);
      connect_button->setToolTip(bluetooth_bar_text("bluetooth:toolbar:connect:tooltip(connecting)"));
      animation_index = (animation_index + 1) % 3;
      QTimer::singleShot(animation_step_ms, this, [this] { update_buttons(); });
      break;
    case BluetoothDevicesManager::Connected: {
      connect_button->setIcon(QIcon(":/icons/bluetooth/bluetooth_connected.svg"));
      connect_button->setToolTip(bluetooth_bar_text("bluetooth:toolbar:connect:tooltip(connected)"));
      trigger_enabled = m->protocol && m->protocol->supports_remote_command(trigger_measurement);
      if (!trigger_enabled) trigger_tip = bluetooth_bar_text("bluetooth:toolbar:trigger:not-available-tooltip");
      break;
    }
    case BluetoothDevicesManager::WaitingForReconnect:
      connect_button->setIcon(QIcon(":/icons/bluetooth/bluetooth_reconnect.svg"));
      connect_button->setToolTip(bluetooth_bar_text("bluetooth:toolbar:connect:tooltip(waiting-for-reconnect)"));
      break;
  }
  connect_button->setEnabled(true);
  trigger_button->setEnabled(trigger_enabled);
  trigger_button->setToolTip(trigger_tip);
}

void QtBluetoothToolbar::on_connect_clicked() {
  std::shared_ptr<BluetoothDevicesManager> m = manager.lock();
  if (!m) return;
  if (m->state != BluetoothDevicesManager::Disconnected) {
    m->disconnect();
    return;
  }
  VNResult<BluetoothDevicesManager::ConnectResult> result = m->connect();
  if (const VNErrorPtr& error = result.get_error()) {
    show_error_dialog(error, QString());
    return;
  }
  if (result.value() != BluetoothDevicesManager::ConnectResult::NoDeviceConfigured) return;
  QMessageBox box(QMessageBox::Information, bluetooth_bar_text("bluetooth:no-device-configured-dialog:title(pc)"),
                  bluetooth_bar_text("bluetooth:no-device-configured-dialog:text(pc)"), QMessageBox::Cancel);
  QPushButton* open = box.addButton(bluetooth_bar_text("bluetooth:no-device-configured-dialog:open-prefs:button(pc)"),
                                    QMessageBox::AcceptRole);
  box.exec();
  if (box.clickedButton() == open && preferences_opener()) preferences_opener()(this, 5);
}

void QtBluetoothToolbar::on_trigger_clicked() {
  std::shared_ptr<BluetoothDevicesManager> m = manager.lock();
  if (!m || m->state != BluetoothDevicesManager::Connected || !m->protocol) return;
  m->protocol->send_remote_command(trigger_measurement);
}

void QtBluetoothToolbar::record_response(const BluetoothResponseCPP& response) {
  if (response.error || !response.value || (response.flags & BluetoothResponseCPP::flag_from_history)) return;
  measures_history.push_front(*response.value);
  if (measures_history.size() > max_history) measures_history.pop_back();
  history_button->setEnabled(true);
}

void QtBluetoothToolbar::show_measures_history() {
  QMenu menu(this);
  for (const Dimension& entry : measures_history) {
    const QString text = QString::fromStdString(entry.get_displayed_value().to_string(entry.format()));
    QAction* action = menu.addAction(text);
    QObject::connect(action, &QAction::triggered, this, [this, entry] { resend(entry); });
  }
  menu.addSeparator();
  QAction* clear = menu.addAction(bluetooth_bar_text("bluetooth:toolbar:measures-history:clear"));
  QObject::connect(clear, &QAction::triggered, this, [this] { clear_history(); });
  menu.exec(QCursor::pos());
}

void QtBluetoothToolbar::resend(const Dimension& value) {
  std::shared_ptr<BluetoothDevicesManager> m = manager.lock();
  if (!m) return;
  BluetoothResponseCPP response;
  response.flags = BluetoothResponseCPP::flag_from_history;
  response.value = std::make_shared<Dimension>(value);
  m->deliver_response(response);
}

void QtBluetoothToolbar::clear_history() {
  measures_history.clear();
  history_button->setEnabled(false);
}
