#pragma once
// The Sola tools that send text lines over one notifying characteristic:
// the GO! smart inclinometer ("*" ... line feed, angles with a hold sign)
// and the Cito laser meter ("B" lines ended by CR LF, with the edge measured
// from).

#include <string>

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_SolaGoSmart : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_SolaGoSmart> {
 public:
  static const char* const characteristic_uuid;  // notifies the lines
  static const char* const service_uuid;         // its service
  // The bytes a line may reach before it is thrown away.
  static constexpr size_t max_line_size = 100;

  bool provides_dimension_format() const override { return true; }
  // Gathers the bytes of the characteristic into lines; others are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

  // The bytes of the line gathered so far.
  size_t get_line_size() const { return line.size(); }

 private:
  void parse_line(const std::string& text);

  std::string line;
  // The last reported line carried the hold sign.
  bool held = false;
};

class BluetoothProtocol_SolaCito : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_SolaCito> {
 public:
  static const char* const characteristic_uuid;  // notifies the lines
  static const char* const service_uuid;         // its service
  // The bytes a line may reach before it is thrown away.
  static constexpr size_t max_line_size = 100;

  bool provides_dimension_format() const override { return true; }
  // Gathers the bytes of the characteristic into lines; others are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

  // The bytes of the line gathered so far.
  size_t get_line_size() const { return line.size(); }

 private:
  void parse_line(const std::string& text);

  std::string line;
};
