#pragma once
// The Bluetooth LE profile of the Leica DISTO laser meters, which other
// makers use too: floats with the tool's unit codes, on characteristics
// switched on one after the other. The D810 family sends distance, angle and
// their unit codes on four characteristics; the X4 family sends them all in
// one notification.

#include <functional>
#include <memory>
#include <optional>

#include "base/enums/EnumNames_Devices.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"
#include "library/prefs/BluetoothDeviceID.h"

// The subscription chain both families share.
class BluetoothProtocol_LeicaLE : public BluetoothProtocol_LE,
                                  public std::enable_shared_from_this<BluetoothProtocol_LeicaLE> {
 public:
  // The service of every characteristic of the profile.
  static const char* const service_uuid;
  // The factor that turns the tool's radians into degrees, as the tools' own
  // software uses it (not 180 / pi).
  static constexpr double degrees_per_radian = 57.3;

  // Switches on each row of the model's table in turn; done after the last
  // row, or after the first row that completes with an error.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;

 protected:
  explicit BluetoothProtocol_LeicaLE(const enum_names::SubscriptionList& subscriptions);
  // One step of the chain: stops at error when init was given done,
  // otherwise asks for the next row or completes init.
  void subscribe_next(VNErrorPtr error);

 private:
  const enum_names::SubscriptionList& subscriptions;
  // The index of the next row of subscriptions.
  size_t subscription_index = 0;
  std::function<void(VNErrorPtr)> init_done;
};

class BluetoothProtocol_LeicaD810 : public BluetoothProtocol_LeicaLE {
 public:
  static const char* const distance_uuid;        // the distance float, metres or square metres
  static const char* const distance_unit_uuid;   // its unit code
  static const char* const angle_uuid;           // the tilt float, radians
  static const char* const angle_unit_uuid;      // its unit code

  BluetoothProtocol_LeicaD810();
  // The characteristics listed for the catalogue model device_id: distance
  // and its unit, and for the models with a tilt sensor the angle pair too.
  static GattCharacteristicLists get_gatt_characteristics(BluetoothDeviceID device_id);
  // The models of the long list: "leica-d810", "leica-d510", "stabila-ld520", "wuerth-wdm-8-14".
  static bool has_tilt_list(BluetoothDeviceID device_id);

  bool provides_dimension_format() const override { return true; }
  // Keeps a float until its unit code arrives, then emits the pair.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

 private:
  std::optional<double> pending_distance;  // metres or square metres
  std::optional<double> pending_angle;     // degrees
};

class BluetoothProtocol_LeicaX4 : public BluetoothProtocol_LeicaLE {
 public:
  // The one characteristic whose notifications are read.
  static const char* const measurement_uuid;
  // The shortest notification read.
  static constexpr size_t min_payload = 15;

  BluetoothProtocol_LeicaX4();
  // The seven characteristics of the chain, in its order.
  static GattCharacteristicLists get_gatt_characteristics();

  bool provides_dimension_format() const override { return false; }
  // Emits the distance with the angle as second value, or the angle alone.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};
