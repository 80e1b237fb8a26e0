#pragma once
// The Bluetooth LE back end over a controller port in the central role. It
// connects, discovers every service and characteristic, and then either
// lets the attached LE protocol switch on what it needs (use with a
// protocol) or closes the link again (characteristic scan). The controller's
// and the services' state reports arrive queued, on the GUI thread. A
// set-up that does not reach Ready (or, for a scan, the closing of the
// link) within the set-up time limit ends with the detail "timeout".

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QBluetoothDeviceInfo>
#include <QObject>
#include <QTimer>

#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/backend/ports/LEControllerPort.h"
#include "bluetooth/backend/ports/LEServicePort.h"

class BluetoothProtocol_LE;

class BluetoothBackend_LE_Qt : public QObject, public BluetoothBackend_LE {
 public:
  // What the current connection is for.
  enum class ConnectMode : int32_t { None = 0, CharacteristicScan = 1, UseWithProtocol = 2 };
  // Where the current connection stands; get_state derives from it.
  enum class ConnectionPhase : int32_t {
    Disconnected = 0,
    ConnectingToDevice = 1,
    ScanningServices = 2,
    ScanningCharacteristics = 3,
    InitializingProtocol = 4,
    Ready = 5,
    Closing = 6,
  };
  // How far the detail discovery of one service is.
  enum class ServiceScanState : int32_t { Unscanned = 0, Scanning = 1, Error = 2, Ready = 3 };

  // The longest a set-up may take before it is given up.
  static constexpr std::chrono::milliseconds default_setup_time_limit{30000};

  // The controller comes from the process-wide maker of LEControllerPort.
  BluetoothBackend_LE_Qt(QObject* parent, const QBluetoothDeviceInfo& device);
  // The controller is made by make_controller, with this back end as its parent.
  BluetoothBackend_LE_Qt(QObject* parent, const QBluetoothDeviceInfo& device, const LEControllerPort::Maker& make_controller);
  ~BluetoothBackend_LE_Qt() override;

  // Derived from the phase, not from the announced state.
  State get_state() const override;
  std::optional<std::vector<std::string>> get_characteristic_uuids() const override;
  // Keeps an LE protocol; anything else leaves none.
  void set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) override;
  std::shared_ptr<BluetoothProtocol> get_protocol() const override;
  // Connects and brings the protocol up; on_done(empty) at Ready. Nothing
  // without a protocol.
  void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) override;
  // Announces Disconnecting and asks the controller to close the link;
  // nothing while disconnected.
  void disconnect() override;
  // Completes on the report for this characteristic; a read error drops it uncalled.
  void read_characteristic(const std::string& uuid, std::function<void(std::vector<uint8_t>)> on_read) override;
  // Completes on the report for this characteristic, or with an error when the service reports a write error.
  void write_characteristic(const std::string& uuid, const std::vector<uint8_t>& data,
                            std::function<void(VNErrorPtr)> on_written) override;
  // Writes 02 00 to the configuration descriptor; completes on its report or with an error.
  void enable_indication_for_characteristic(const std::string& uuid, std::function<void(VNErrorPtr)> on_done) override;
  // Writes 01 00 to the configuration descriptor; completes on its report or with an error.
  void enable_notification_for_characteristic(const std::string& uuid,
                                              std::function<void(VNErrorPtr)> on_done) override;

  // Connects only to list the characteristics, then closes the link;
  // on_done(false) once the link is closed, also after a failure.
  void scan_for_characteristics(std::function<void(bool)> on_done);
  // The current phase.
  ConnectionPhase get_phase() const { return phase_; }
  // The set-up time limit of later connection attempts.
  void set_setup_time_limit(std::chrono::milliseconds limit) { setup_time_limit_ = limit; }

 private:
  // A handler waiting for one report of its service.
  struct Pending {
    std::string uuid;
    std::function<void(VNErrorPtr)> done;                // writes and enable calls
    std::function<void(std::vector<uint8_t>)> on_read;  // reads
    bool enables_notification = false;
  };
  struct ServiceEntry {
    std::unique_ptr<LEServicePort> service;
    ServiceScanState scan_state = ServiceScanState::Unscanned;
    bool logs_errors = false;  // an enable call was made on it
    std::vector<Pending> writes;
    std::vector<Pending> reads;
    std::vector<Pending> descriptors;
  };
  struct CharacteristicEntry {
    LEServicePort* service = nullptr;  // not owned; empty once the connection ended
    LEServicePort::Characteristic characteristic;
    std::string uuid;  // lower-case, without braces
    bool enabled = false;
  };

  void set_phase(ConnectionPhase phase);
  void start_connection(ConnectMode mode);
  void onDeviceConnected();
  void onLEServiceDiscoveryDone();
  void onServiceStateChanged(LEServicePort* service, int state);
  void onAllServiceDiscoveriesDone();
  void on_protocol_ready();
  void onControllerStateChanged(int state);
  void onControllerError(int error);
  void onDeviceDisconnected();
  void on_service_error(LEServicePort* service, int error);
  void on_written(LEServicePort* service, const QBluetoothUuid& characteristic);
  void on_read(LEServicePort* service, const QBluetoothUuid& characteristic, const QByteArray& value);
  void on_descriptor_written(LEServicePort* service, const QBluetoothUuid& characteristic);
  void onCharacteristicChanged(LEServicePort* service, const QBluetoothUuid& characteristic, const QByteArray& value,
                               const char* what);
  void on_setup_timeout();
  void enable(const std::string& uuid, bool notification, std::function<void(VNErrorPtr)> on_done);
  void log_service_statuses();
  CharacteristicEntry* find_entry(const std::string& uuid);
  // Removes and returns the oldest handler of list waiting for uuid.
  static std::optional<Pending> take_pending(std::vector<Pending>& list, const std::string& uuid);
  ServiceEntry* find_service(LEServicePort* service);

  mutable std::recursive_mutex lock_;
  std::shared_ptr<BluetoothProtocol_LE> protocol_;
  LEControllerPort* controller_;  // a Qt child, reused for every connection
  ConnectMode mode_ = ConnectMode::None;
  std::function<void()> on_finished_;
  ConnectionPhase phase_ = ConnectionPhase::Disconnected;
  std::vector<std::unique_ptr<ServiceEntry>> services_;
  std::vector<LEServicePort*> pending_services_;
  std::vector<CharacteristicEntry> characteristics_;
  QTimer setup_timer_;
  std::chrono::milliseconds setup_time_limit_ = default_setup_time_limit;
  // Completions handed to the protocol hold this weakly: a late call after
  // the back end is gone does nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
