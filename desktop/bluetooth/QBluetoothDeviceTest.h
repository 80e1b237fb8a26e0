#pragma once
// A modal dialog to try out one Bluetooth measuring tool: connect, trigger
// remotely and see each received value with the tool's origin position. It
// works with a back end of its own, beside the devices manager, whose
// connection it ends when it opens. GUI thread only.

#include <memory>

#include <QDialog>

#include "bluetooth/backend/BluetoothBackend.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "library/prefs/BluetoothDeviceSelection.h"

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct BluetoothResponseCPP;

class QBluetoothDeviceTest : public QDialog {
 public:
  // The dialog's widgets; children of the dialog.
  struct Form {
    QVBoxLayout* verticalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_connectionDescr = nullptr;
    QLabel* label_connection = nullptr;
    QLabel* label_receivedValueDescr = nullptr;
    QLabel* label_receivedValue = nullptr;
    QPushButton* pushButton_connect = nullptr;
    QPushButton* pushButton_trigger = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
  };

  // Tests device with parent as the Qt parent. Without a back end for the
  // device both buttons stay disabled and the connection line says why.
  QBluetoothDeviceTest(BluetoothDeviceSelection device, QWidget* parent);
  // Lets the listeners and the back end go before the widgets and the back
  // end's Qt parent, this dialog, end.
  ~QBluetoothDeviceTest() override;

  // The widgets, for the tests.
  const Form& get_form() const { return *form; }
  // The dialog's own back end; empty when none could be made.
  const std::shared_ptr<BluetoothBackend>& get_backend() const { return backend; }

 private:
  void update_from_state(BluetoothBackend::State state);
  void on_connect_clicked();
  void on_trigger_clicked();
  void show_response(const BluetoothResponseCPP& response);

  std::unique_ptr<Form> form;
  std::shared_ptr<BluetoothBackend> backend;
  std::shared_ptr<BluetoothBackend::StateListeners::Listener> state_listener;
  std::shared_ptr<BluetoothProtocol::ResponseListeners::Listener> response_listener;
};
