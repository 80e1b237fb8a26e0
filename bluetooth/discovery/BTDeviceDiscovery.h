#pragma once
// Finds the Bluetooth devices nearby through a discovery agent port and
// matches each against the catalogue. Mode 1 only scans; mode 0 then
// deep-scans, one after the other, the devices that matched no model. An
// agent error is told through scan_failed and then scan_finished, both
// through the event loop. GUI thread only.
//
// QScannedBluetoothDevice in this folder is one found device with its deep scan
// of an LE device; is_proper_device_name and VNError_BluetoothDiscovery are
// here too.

#include <memory>
#include <vector>

#include <QBluetoothDeviceInfo>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "base/core/VNError.h"
#include "bluetooth/backend/ports/DiscoveryAgentPort.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"

class QScannedBluetoothDevice;

class BTDeviceDiscovery : public QObject {
  Q_OBJECT

 public:
  // One reported device and its best catalogue match.
  struct Device {
    virtual ~Device();
    QScannedBluetoothDevice* scanned = nullptr;  // a Qt child of the discovery; not owned
    BluetoothDeviceInfo matched;                 // the last match; the empty row before the first

    // Whether the advertised name is proper (no address in it).
    bool has_proper_name() const;
    // The advertised name when proper, else "?".
    QString get_display_name() const;
    // The device's address as text.
    QString get_address_string() const;
    // The text of the device column: the vendor and model, "---" for no
    // match, or the translated request to identify the device in parentheses.
    QString get_model_text() const;
    // Matches what is now known of the device again.
    void update_catalogue_match();
  };

  // The agent comes from the process-wide maker of DiscoveryAgentPort.
  BTDeviceDiscovery();
  // The agent is made by make_agent, with the discovery as its parent.
  explicit BTDeviceDiscovery(const DiscoveryAgentPort::Maker& make_agent);
  ~BTDeviceDiscovery() override;

  // Forgets the devices found so far and starts the agent; mode 0 also
  // deep-scans the unmatched devices once the agent is done.
  void start_scan(int mode);
  // Stops the agent when a scan was started.
  void stop_scan();
  // The next step of a mode-0 deep scan.
  void deep_scan_next_device();

  // Every device reported since the last start_scan, in report order.
  const std::vector<std::shared_ptr<Device>>& get_found_devices() const { return found_devices; }
  // 1 once a scan was started, 0 after stop_scan.
  int32_t get_scanning() const { return scanning; }

  // How long the agent's LE discovery runs, in milliseconds.
  static constexpr int32_t le_discovery_timeout_ms = 5000;

 signals:
  void device_discovered(std::shared_ptr<BTDeviceDiscovery::Device> device);
  void device_info_changed(std::shared_ptr<BTDeviceDiscovery::Device> device);
  void scan_finished();
  // The agent failed; scan_finished follows.
  void scan_failed(VNErrorPtr error);

 private:
  void on_device_discovered(const QBluetoothDeviceInfo& info);
  void on_discovery_error(int code);
  void on_discovery_finished();
  void on_discovery_canceled();
  void deep_scan_device(const std::shared_ptr<Device>& device, std::function<void(bool)> next);

  int32_t scanning = 0;
  int32_t scan_mode = 1;
  std::vector<std::shared_ptr<Device>> found_devices;
  std::vector<std::weak_ptr<Device>> pending_devices;
  DiscoveryAgentPort* agent;
};

Q_DECLARE_METATYPE(std::shared_ptr<BTDeviceDiscovery::Device>)
