#include "bluetooth/devices/BluetoothDeviceInfo.h"

#include "bluetooth/protocols/BluetoothProtocol_Ada_Cosmo120.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM100.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM120.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"
#include "bluetooth/protocols/BluetoothProtocol_Cem.h"
#include "bluetooth/protocols/BluetoothProtocol_Einhell_TE_LD_60.h"
#include "bluetooth/protocols/BluetoothProtocol_Fnirsi_IR40.h"
#include "bluetooth/protocols/BluetoothProtocol_General_DigitalAngleFinder.h"
#include "bluetooth/protocols/BluetoothProtocol_HiltiPD38.h"
#include "bluetooth/protocols/BluetoothProtocol_Laitz.h"
#include "bluetooth/protocols/BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro.h"
#include "bluetooth/protocols/BluetoothProtocol_LeicaLE.h"
#include "bluetooth/protocols/BluetoothProtocol_Leica_D3a.h"
#include "bluetooth/protocols/BluetoothProtocol_LomvumE60.h"
#include "bluetooth/protocols/BluetoothProtocol_Magpie_VH80.h"
#include "bluetooth/protocols/BluetoothProtocol_MeetMidekeNoyafa.h"
#include "bluetooth/protocols/BluetoothProtocol_Mileseey.h"
#include "bluetooth/protocols/BluetoothProtocol_Renpho.h"
#include "bluetooth/protocols/BluetoothProtocol_Sola.h"
#include "bluetooth/protocols/BluetoothProtocol_Stanley.h"
#include "bluetooth/protocols/BluetoothProtocol_eTape16.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/SafeMergeSort.h"

namespace {

using NameMatch = BluetoothDeviceInfo::NameMatch;
using Catalogue = std::vector<BluetoothDeviceInfo>;

constexpr BluetoothDeviceID device_id(int32_t value) { return static_cast<BluetoothDeviceID>(value); }

// Built once and never resized afterwards, so pointers into it stay valid.
Catalogue& catalogue_table() {
  static Catalogue table;
  return table;
}

void add_device(Catalogue& table, const char* vendor, const char* model, BluetoothDeviceID id, int32_t protocol_type,
                NameMatch name_match, const char* name_pattern, BluetoothDeviceInfo::Kind kind,
                GattCharacteristicLists lists, BluetoothDeviceInfo::ProtocolFactory factory) {
  BluetoothDeviceInfo row;
  row.id = id;
  row.vendor = vendor;
  row.model = model;
  row.kind = kind;
  row.protocol_type = protocol_type;
  row.protocol_factory = std::move(factory);
  row.name_match = name_match;
  row.name_pattern = name_pattern;
  row.characteristics = std::move(lists.characteristics);
  row.extra_characteristics = std::move(lists.extra_characteristics);
  table.push_back(std::move(row));
}

void add_le_device(Catalogue& table, const char* vendor, const char* model, BluetoothDeviceID id,
                   int32_t protocol_type, NameMatch name_match, const char* name_pattern,
                   GattCharacteristicLists lists, BluetoothDeviceInfo::ProtocolFactory factory) {
  add_device(table, vendor, model, id, protocol_type, name_match, name_pattern, BluetoothDeviceInfo::Kind::LowEnergy,
             std::move(lists), std::move(factory));
}

void add_classic_device(Catalogue& table, const char* vendor, const char* model, BluetoothDeviceID id,
                        int32_t protocol_type, NameMatch name_match, const char* name_pattern,
                        BluetoothDeviceInfo::ProtocolFactory factory) {
  add_device(table, vendor, model, id, protocol_type, name_match, name_pattern, BluetoothDeviceInfo::Kind::Classic,
             {}, std::move(factory));
}

void fill_catalogue(Catalogue& table) {
  table.reserve(91);
  add_classic_device(table, "Bosch", "GLM50c", device_id(1), 3, NameMatch::Prefix, "Bosch GLM50C",
                     [] { return std::make_shared<BluetoothProtocol_BoschPLR>(true); });
  add_le_device(table, "Bosch", "GLM120c", device_id(3), 2, NameMatch::Prefix, "GLM 120 C", BluetoothProtocol_BoschGLM120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); });
  add_le_device(table, "Bosch", "GLM150c", device_id(4), 2, NameMatch::Prefix, "GLM 150 C", BluetoothProtocol_BoschGLM120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); });
  add_le_device(table, "Bosch", "GLM400c", device_id(5), 2, NameMatch::Prefix, "GLM 400 C", BluetoothProtocol_BoschGLM120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); });
  add_le_device(table, "Bosch", "GLM50-27c", device_id(6), 2, NameMatch::Prefix, "GLM 50-27 C", BluetoothProtocol_BoschGLM120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); });
  add_le_device(table, "Bosch", "GLM165-27c", device_id(7), 2, NameMatch::Prefix, "GLM 165-27 C", BluetoothProtocol_BoschGLM120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); });
  add_le_device(table, "Bosch", "GLM100-25c", device_id(8), 2, NameMatch::Prefix, "GLM 100-25 C", BluetoothProtocol_BoschGLM120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); });
  add_le_device(table, "Bosch", "GLM150-27c", device_id(9), 2, NameMatch::Prefix, "GLM 150-27 C", BluetoothProtocol_BoschGLM120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_BoschGLM120>(); });
  add_classic_device(table, "Bosch", "GLM100c", device_id(2), 1, NameMatch::Prefix, "BOSCH GLM100C",
                     [] { return std::make_shared<BluetoothProtocol_BoschGLM100>(); });
  add_classic_device(table, "Bosch", "PLR30c", device_id(10), 3, NameMatch::Prefix, "Bosch PLR30C",
                     [] { return std::make_shared<BluetoothProtocol_BoschPLR>(false); });
  add_classic_device(table, "Bosch", "PLR40c", device_id(11), 3, NameMatch::Prefix, "Bosch PLR40C",
                     [] { return std::make_shared<BluetoothProtocol_BoschPLR>(false); });
  add_classic_device(table, "Bosch", "PLR50c", device_id(12), 3, NameMatch::Prefix, "Bosch PLR50C",
                     [] { return std::make_shared<BluetoothProtocol_BoschPLR>(false); });
  add_le_device(table, "CEM", "iLDM-80C", device_id(33), 4, NameMatch::Exact, "iLDM-80C", BluetoothProtocol_CemIldm80c::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_CemIldm80c>(); });
  add_le_device(table, "CEM", "iLDM-25", device_id(34), 4, NameMatch::Exact, "iLDM-25", BluetoothProtocol_CemIldm80c::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_CemIldm80c>(); });
  add_classic_device(table, "CEM", "iLDM-150", device_id(32), 5, NameMatch::Exact, "iLDM-150",
                     [] { return std::make_shared<BluetoothProtocol_CemIldm150>(); });
  add_classic_device(table, "Toolcraft", "LDM-70BT", device_id(35), 5, NameMatch::Exact, "LDM-70BT",
                     [] { return std::make_shared<BluetoothProtocol_CemIldm150>(); });
  add_classic_device(table, "Ridgit", "micro LM-400", device_id(36), 5, NameMatch::Any, "",
                     [] { return std::make_shared<BluetoothProtocol_CemIldm150>(); });
  add_classic_device(table, "Hilti", "PD38", device_id(30), 6, NameMatch::Prefix, "Hilti PD38",
                     [] { return std::make_shared<BluetoothProtocol_HiltiPD38>(); });
  add_le_device(table, "Einhell", "TE-LD 60", device_id(37), 11, NameMatch::Exact, "TE-LD 60", BluetoothProtocol_Einhell_TE_LD_60::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Einhell_TE_LD_60>(); });
  add_le_device(table, "Laserliner", "LaserRange-Master T4 Pro", device_id(38), 12, NameMatch::Prefix, "LDM-", BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro>(); });
  add_le_device(table, "Laserliner", "LaserRange-Master Gi7 Pro", device_id(39), 16, NameMatch::Prefix, "AHE-", BluetoothProtocol_Laitz::get_gatt_characteristics(device_id(39)),
                [] { return std::make_shared<BluetoothProtocol_Laitz>(device_id(39)); });
  add_le_device(table, "Laserliner", "DistanceMaster-Compact-Pro", device_id(40), 16, NameMatch::Prefix, "LDM052-", BluetoothProtocol_Laitz::get_gatt_characteristics(device_id(40)),
                [] { return std::make_shared<BluetoothProtocol_Laitz>(device_id(40)); });
  add_le_device(table, "Laserliner", "DistanceMaster-Compact-Plus", device_id(41), 16, NameMatch::Prefix, "LDM042-", BluetoothProtocol_Laitz::get_gatt_characteristics(device_id(40)),
                [] { return std::make_shared<BluetoothProtocol_Laitz>(device_id(40)); });
  add_le_device(table, "Calculated Industries", "Laser Dimension Master 165-BT", device_id(42), 16, NameMatch::Any, "", BluetoothProtocol_Laitz::get_gatt_characteristics(device_id(42)),
                [] { return std::make_shared<BluetoothProtocol_Laitz>(device_id(42)); });
  add_le_device(table, "Leica", "X3", device_id(22), 9, NameMatch::Prefix, "DISTO X3", BluetoothProtocol_LeicaX4::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_LeicaX4>(); });
  add_le_device(table, "Leica", "X4", device_id(23), 9, NameMatch::Prefix, "DISTO X4", BluetoothProtocol_LeicaX4::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_LeicaX4>(); });
  add_le_device(table, "Würth", "WDM 6-22", device_id(25), 9, NameMatch::Prefix, "WDM 6-22", BluetoothProtocol_LeicaX4::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_LeicaX4>(); });
  add_classic_device(table, "Leica", "D3a BT", device_id(13), 7, NameMatch::Prefix, "DISTO D3",
                     [] { return std::make_shared<BluetoothProtocol_Leica_D3a>(); });
  add_classic_device(table, "Leica", "D330i", device_id(15), 7, NameMatch::Prefix, "DISTO",
                     [] { return std::make_shared<BluetoothProtocol_Leica_D3a>(); });
  add_classic_device(table, "Leica", "DISTO plus", device_id(24), 7, NameMatch::Prefix, "DISTO",
                     [] { return std::make_shared<BluetoothProtocol_Leica_D3a>(); });
  add_classic_device(table, "Leica", "D8", device_id(20), 7, NameMatch::Prefix, "DISTO",
                     [] { return std::make_shared<BluetoothProtocol_Leica_D3a>(); });
  add_classic_device(table, "Leica", "A6", device_id(21), 7, NameMatch::Prefix, "DISTO A",
                     [] { return std::make_shared<BluetoothProtocol_Leica_D3a>(); });
  add_classic_device(table, "LaserProducts", "LT-55 XL", device_id(43), 7, NameMatch::Prefix, "LT55-XL",
                     [] { return std::make_shared<BluetoothProtocol_Leica_D3a>(); });
  add_le_device(table, "Leica", "D110", device_id(14), 8, NameMatch::Prefix, "DISTO", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(14)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Leica", "D810", device_id(17), 8, NameMatch::Prefix, "DISTO", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(17)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Leica", "D1", device_id(18), 8, NameMatch::Prefix, "DISTO", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(18)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Leica", "D2", device_id(19), 8, NameMatch::Prefix, "DISTO", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(19)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Leica", "D510", device_id(16), 8, NameMatch::Prefix, "DISTO", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(16)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Hilti", "PD-I", device_id(31), 8, NameMatch::Prefix, "PD-I ", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(31)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Stabila", "LD 250 BT", device_id(29), 8, NameMatch::Prefix, "Stabila", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(29)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Stabila", "LD 520", device_id(28), 8, NameMatch::Prefix, "Stabila", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(28)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Würth", "WDM 3-19", device_id(26), 8, NameMatch::Prefix, "WDM", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(26)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Würth", "WDM 8-14", device_id(27), 8, NameMatch::Prefix, "WDM", BluetoothProtocol_LeicaD810::get_gatt_characteristics(device_id(27)),
                [] { return std::make_shared<BluetoothProtocol_LeicaD810>(); });
  add_le_device(table, "Condtrol", "XP3", device_id(75), 10, NameMatch::Regex, "^[ ]?XP3[ _]PRO$", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(75)); });
  add_le_device(table, "Condtrol", "XP3 Green", device_id(77), 10, NameMatch::Contains, "XP3 Green", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(77)); });
  add_le_device(table, "Condtrol", "XP4", device_id(76), 10, NameMatch::Regex, "^[ ]?XP4( Pro)?$", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(76)); });
  add_le_device(table, "Condtrol", "Vector 60", device_id(78), 10, NameMatch::Exact, "Vector 60", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(78)); });
  add_le_device(table, "Condtrol", "Vector 80", device_id(79), 10, NameMatch::Exact, "Vector 80", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(79)); });
  add_le_device(table, "Condtrol", "Vector 100", device_id(80), 10, NameMatch::Contains, "Vector 100", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(80)); });
  add_le_device(table, "Suaoki", "D5T", device_id(65), 10, NameMatch::Exact, "Laser Distance Meter", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(65)); });
  add_le_device(table, "SndWay", "SW-S100", device_id(66), 10, NameMatch::Exact, "LDM STUDIO 3D", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(66)); });
  add_le_device(table, "Liang Fang Shen Qi", "Laser Measure", device_id(67), 10, NameMatch::Exact, "KCsoft", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(67)); });
  add_le_device(table, "Mileseey", "T7", device_id(68), 10, NameMatch::Regex, "T7|Mileseey T7", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(68)); });
  add_le_device(table, "Mileseey", "P7", device_id(69), 10, NameMatch::Contains, "Mileseey", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(69)); });
  add_le_device(table, "Hersch", "LEM-50", device_id(90), 10, NameMatch::Exact, "Laser Distance Meter", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(69)); });
  add_le_device(table, "Hersch", "LEM-150", device_id(91), 10, NameMatch::Exact, "Laser Distance Meter", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(69)); });
  add_le_device(table, "Mileseey", "P9", device_id(70), 10, NameMatch::Regex, "SEELAND|Mileseey P9", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(70)); });
  add_le_device(table, "Mileseey", "R2B", device_id(71), 10, NameMatch::Contains, "Mileseey R2B", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(71)); });
  add_le_device(table, "Mileseey", "M120", device_id(72), 10, NameMatch::Exact, "M120", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(72)); });
  add_le_device(table, "Mileseey", "M130", device_id(73), 10, NameMatch::Exact, "M130", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(73)); });
  add_le_device(table, "Mileseey", "DT20", device_id(74), 10, NameMatch::Exact, "DT20", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(74)); });
  add_le_device(table, "Uni-T", "LM40B", device_id(85), 10, NameMatch::Exact, "LDMStudio 4D", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(85)); });
  add_le_device(table, "Uni-T", "LM120D", device_id(86), 10, NameMatch::Contains, "UT LDM", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(86)); });
  add_le_device(table, "Stier", "SLE-120", device_id(87), 10, NameMatch::Contains, "SLE-120", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(87)); });
  add_le_device(table, "geo-FENNEL", "GeoDist 80", device_id(88), 10, NameMatch::Prefix, "GeoDist", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(88)); });
  add_le_device(table, "geo-FENNEL", "GeoDist 100-TOUCH", device_id(89), 10, NameMatch::Prefix, "GeoDist 100-TOUCH", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(89)); });
  add_le_device(table, "Sola", "Vector 100 Pro", device_id(81), 10, NameMatch::Exact, "VECTOR 100 Pro", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(81)); });
  add_le_device(table, "Sola", "Metron 60 BT", device_id(83), 10, NameMatch::Prefix, "SOLA_METRON 60 BT_", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(83)); });
  add_le_device(table, "Sola", "Metron 80 BTC", device_id(82), 10, NameMatch::Prefix, "SOLA_ME 80 BTC_", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(82)); });
  add_le_device(table, "Sola", "Metron 30 BT", device_id(84), 10, NameMatch::Prefix, "SOLA_METRON 30 BT_", BluetoothProtocol_Mileseey::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mileseey>(device_id(84)); });
  add_le_device(table, "Sola", "GO! smart", device_id(62), 27, NameMatch::Prefix, "SOLA_Go!_smart_", BluetoothProtocol_SolaGoSmart::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_SolaGoSmart>(); });
  add_le_device(table, "Sola", "Cito", device_id(63), 28, NameMatch::Prefix, "SOLA_Cito_", BluetoothProtocol_SolaCito::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_SolaCito>(); });
  add_le_device(table, "Stanley", "TLM99s", device_id(44), 13, NameMatch::Exact, "TLM99s", BluetoothProtocol_Stanley_TLM99s::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Stanley_TLM99s>(); });
  add_le_device(table, "Stanley", "TLM99si", device_id(45), 14, NameMatch::Prefix, "TLM99si", BluetoothProtocol_Stanley_TLM99si::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Stanley_TLM99si>(); });
  add_le_device(table, "Stanley", "TLM165si", device_id(46), 15, NameMatch::Prefix, "TLM165si", BluetoothProtocol_Stanley_TLM165si::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Stanley_TLM165si>(); });
  add_le_device(table, "DeWalt", "DW03050-XJ", device_id(47), 15, NameMatch::Prefix, "DW03050", BluetoothProtocol_Stanley_TLM165si::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Stanley_TLM165si>(); });
  add_le_device(table, "Optex", "BTL-40", device_id(48), 17, NameMatch::Prefix, "MS-B", BluetoothProtocol_Meet::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Meet>(); });
  add_le_device(table, "Popoman", "LMBT60", device_id(49), 18, NameMatch::Exact, "LDM STUDIO AUKEY", BluetoothProtocol_Mideke::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Mideke>(); });
  add_le_device(table, "Magpie", "VH-80", device_id(50), 19, NameMatch::Exact, "VH-80", BluetoothProtocol_Magpie_VH80::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Magpie_VH80>(); });
  add_le_device(table, "General", "Digital Angle Finder", device_id(51), 20, NameMatch::Exact, "ToolSmart-AngleFinder", BluetoothProtocol_General_DigitalAngleFinder::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_General_DigitalAngleFinder>(); });
  add_le_device(table, "eMeasure", "eTape16/BT", device_id(52), 21, NameMatch::Exact, "eTape", BluetoothProtocol_eTape16::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_eTape16>(); });
  add_le_device(table, "Ada Instruments", "Cosmo Micro 25", device_id(56), 22, NameMatch::Exact, "MICRO", BluetoothProtocol_Ada_Cosmo120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Ada_Cosmo120>(); });
  add_le_device(table, "Ada Instruments", "Cosmo 120 Video", device_id(53), 22, NameMatch::Exact, "COSMO 120", BluetoothProtocol_Ada_Cosmo120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Ada_Cosmo120>(); });
  add_le_device(table, "Ada Instruments", "Cosmo 150 Video", device_id(54), 22, NameMatch::Exact, "COSMO 150", BluetoothProtocol_Ada_Cosmo120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Ada_Cosmo120>(); });
  add_le_device(table, "Thinrad", "T100C", device_id(64), 22, NameMatch::Exact, "Thinrad DistanceMeter", BluetoothProtocol_Ada_Cosmo120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Ada_Cosmo120>(); });
  add_le_device(table, "Ada Instruments", "Cosmo 60 Green", device_id(55), 22, NameMatch::Exact, "COSMO 60 GREEN", BluetoothProtocol_Ada_Cosmo120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Ada_Cosmo120>(); });
  add_le_device(table, "Instrumax", "Sniper 80 Plus", device_id(57), 22, NameMatch::Exact, "Sniper 80", BluetoothProtocol_Ada_Cosmo120::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Ada_Cosmo120>(); });
  add_le_device(table, "Renpho", "RF-BMF01", device_id(58), 23, NameMatch::Exact, "ES-Tape", BluetoothProtocol_Renpho::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Renpho>(); });
  add_le_device(table, "Lomvum", "E60", device_id(59), 24, NameMatch::Exact, "DELIXI", BluetoothProtocol_LomvumE60::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_LomvumE60>(); });
  add_le_device(table, "Fnirsi", "IR40", device_id(60), 25, NameMatch::Prefix, "fnirsi.etool.40mpro", BluetoothProtocol_Fnirsi_IR40::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Fnirsi_IR40>(); });
  add_le_device(table, "Noyafa", "NF-273", device_id(61), 26, NameMatch::Prefix, "NF27-", BluetoothProtocol_Noyafa_nf273::get_gatt_characteristics(),
                [] { return std::make_shared<BluetoothProtocol_Noyafa_nf273>(); });
}

// Letters A to Z lowered, every other byte kept.
std::string lowered_ascii(const std::string& text) {
  std::string out = text;
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

// Byte order as unsigned values; a prefix first.
int compare_bytes(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return (c > 0) - (c < 0);
}

}  // namespace

void BluetoothDeviceInfo::init_bluetooth_devices() {
  Catalogue& table = catalogue_table();
  if (!table.empty()) return;
  fill_catalogue(table);
}

std::vector<const BluetoothDeviceInfo*> BluetoothDeviceInfo::get_devices(bool le_only) {
  init_bluetooth_devices();
  std::vector<const BluetoothDeviceInfo*> rows;
  rows.reserve(catalogue_table().size());
  for (const BluetoothDeviceInfo& row : catalogue_table()) {
    if (le_only && row.kind == Kind::Classic) continue;
    rows.push_back(&row);
  }
  return rows;
}

BluetoothDeviceInfo BluetoothDeviceInfo::get_by_id(BluetoothDeviceID id) {
  init_bluetooth_devices();
  for (const BluetoothDeviceInfo& row : catalogue_table()) {
    if (row.id == id) return row;
  }
  return {};
}

void sort_bluetooth_devices_by_name(std::vector<const BluetoothDeviceInfo*>& devices) {
  // Not a strict weak order (natural_compare leaves some pairs undecided and
  // others contradictory), so a merge sort that ends for any rule.
  safe_merge_sort(devices, [](const BluetoothDeviceInfo* a, const BluetoothDeviceInfo* b) {
    const int vendor = compare_bytes(lowered_ascii(a->vendor), lowered_ascii(b->vendor));
    if (vendor != 0) return vendor < 0;
    const int32_t natural = natural_compare(a->model, b->model);
    if (natural != 0) return natural < 0;
    return compare_bytes(lowered_ascii(a->model), lowered_ascii(b->model)) < 0;
  });
}
