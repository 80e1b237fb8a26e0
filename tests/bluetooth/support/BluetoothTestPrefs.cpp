#include "bluetooth/support/BluetoothTestPrefs.h"

BluetoothTestPrefs::BluetoothTestPrefs() {
  dimension_format.LengthTemplate = DimensionTemplate::LengthDecimalMetric;
  dimension_format.MetricLengthUnit = Unit(BaseUnit::Meter);
  dimension_format.NMetricLengthDecimals = 1;
}

void BluetoothTestPrefs::configure(BluetoothDeviceID model) {
  BluetoothDeviceSelection s;
  s.mac = "00:11:22:33:44:55";
  s.name = "DISTO D3a";
  s.model = model;
  bluetooth.active_device = s;
  bluetooth.active_device_is_set = true;
}
