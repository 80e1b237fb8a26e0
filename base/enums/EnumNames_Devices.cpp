#include "base/enums/EnumNames_Devices.h"

// Function-local statics: complete before their first use, whichever source
// unit's static initialisation asks first.
#define VN_TABLE(type, fn, ...)                 \
  const type& fn() {                            \
    static const type table{__VA_ARGS__};       \
    return table;                               \
  }

namespace enum_names {

VN_TABLE(NameTable, bluetooth_device_id,
        {0, "unknown"}, {1, "bosch-glm50c"}, {2, "bosch-glm100c"}, {3, "bosch-glm120c"},
        {4, "bosch-glm150c"}, {5, "bosch-glm400c"}, {6, "bosch-glm50-27c"}, {7, "bosch-glm165-27c"},
        {8, "bosch-glm100-25c"}, {9, "bosch-glm150-27c"}, {10, "bosch-plr30c"}, {11, "bosch-plr40c"},
        {12, "bosch-plr50c"}, {13, "leica-d3a-bt"}, {14, "leica-d110"}, {15, "leica-d330i"},
        {16, "leica-d510"}, {17, "leica-d810"}, {18, "leica-d1"}, {19, "leica-d2"}, {20, "leica-d8"},
        {21, "leica-a6"}, {22, "leica-x3"}, {23, "leica-x4"}, {24, "leica-disto-plus"},
        {25, "wuerth-wdm-6-22"}, {26, "wuerth-wdm-3-19"}, {27, "wuerth-wdm-8-14"}, {28, "stabila-ld520"},
        {29, "stabila-ld250bt"}, {30, "hilti-pd38"}, {31, "hilti-pd-i"}, {32, "cem-ildm150"},
        {33, "cem-ildm80c"}, {34, "cem-ildm25"}, {35, "toolcraft-ldm70bt"}, {36, "ridgid-micro-lm400"},
        {37, "einhell-te-ld-60"}, {38, "laserliner-laserrange-master-t4-pro"},
        {39, "laserliner-laserrange-master-gi7-pro"}, {40, "laserliner-distancemaster-compact-pro"},
        {41, "laserliner-distancemaster-compact-plus"},
        {42, "calculatedindustries-laserdimensionmaster-165bt"}, {43, "laserproducts-lt55xl"},
        {44, "stanley-tlm99s"}, {45, "stanley-tlm99si"}, {46, "stanley-tlm165si"}, {47, "dewalt-dw03050-xj"},
        {48, "optex-btl40"}, {49, "popoman-lmbt60"}, {50, "magpie-vh80"},
        {51, "general-digital-angle-finder"}, {52, "etape16-bt"}, {53, "ada-cosmo120"}, {54, "ada-cosmo150"},
        {55, "ada-cosmo60-green"}, {56, "ada-cosmo-micro25"}, {57, "instrumax-sniper-80-plus"},
        {58, "renpho-rf-bmf01"}, {59, "lomvum-e60"}, {60, "fnirsi-ir40"}, {61, "noyafa-nf273"}, {62, "sola-go-smart"},
        {63, "sola-cito"}, {64, "thinrad-t100c"}, {65, "suaoki-d5t"}, {66, "sndway-sw-s100"},
        {67, "liangfangshenqi-laser-measure"}, {68, "mileseey-t7"}, {69, "mileseey-p7"}, {70, "mileseey-p9"}, {71, "mileseey-r2b"},
        {72, "mileseey-m120"}, {73, "mileseey-m130"}, {74, "mileseey-dt20"}, {75, "condtrol-xp3"},
        {76, "condtrol-xp4"}, {77, "condtrol-xp3-green"}, {78, "condtrol-vector60"},
        {79, "condtrol-vector80"}, {80, "condtrol-vector100"}, {81, "sola-vector100pro"},
        {82, "sola-metron80btc"}, {83, "sola-metron60bt"}, {84, "sola-metron30bt"}, {85, "uni-t-lm40b"},
        {86, "uni-t-lm120d"}, {87, "stier-sle120"}, {88, "geofennel-geodist-80"},
        {89, "geofennel-geodist100-touch"}, {90, "hersch-lem50"}, {91, "hersch-lem150"}
)
VN_TABLE(NameTable, acoustic_feedback_mode, {0, "off"}, {1, "success-error"})

VN_TABLE(NameTable, bluetooth_backend_state,
         {0, "disconnected"}, {1, "connecting-to-device"}, {2, "scanning-services"},
         {3, "scanning-characteristics"}, {5, "ready"})
VN_TABLE(NameTable, service_discovery_state, {0, "unscanned"}, {1, "scanning"}, {2, "error"}, {3, "ready"})

// Each text is the first sentence of Qt 5.15's documentation of the
// enumerator, without its markup. Keyed by number, so that base needs no Qt
// Bluetooth.
VN_TABLE(NameTable, le_controller_state_texts,
         {0, "The controller is not connected to a remote device."},
         {1, "The controller is attempting to connect to a remote device."},
         {2, "The controller is connected to a remote device."},
         {3, "The controller is retrieving the list of services offered by the remote device."},
         {4, "The controller has discovered all services offered by the remote device."},
         {5, "The controller is about to be disconnected from the remote device."},
         {6, "The controller is currently advertising data."})
VN_TABLE(NameTable, le_controller_error_texts,
         {0, "No error has occurred."},
         {1, "An unknown error has occurred."},
         {2, "The remote Bluetooth Low Energy device with the address passed to the constructor of this class "
             "cannot be found."},
         {3, "The attempt to read from or write to the remote device failed."},
         {4, "The local Bluetooth device with the address passed to the constructor of this class cannot be "
             "found or there is no local Bluetooth device."},
         {5, "The attempt to connect to the remote device failed."},
         {6, "The attempt to start advertising failed."},
         {7, "The remote device closed the connection."},
         {8, "The local Bluetooth device closed the connection due to insufficient authorization."})
VN_TABLE(NameTable, le_service_error_texts,
         {0, "No error has occurred."},
         {1, "An operation was attempted while the service was not ready."},
         {2, "An attempt to write a new value to a characteristic failed."},
         {3, "An attempt to write a new value to a descriptor failed."},
         {4, "An unknown error occurred when interacting with the service."},
         {5, "An attempt to read a characteristic value failed."},
         {6, "An attempt to read a descriptor value failed."})
VN_TABLE(NameTable, le_service_state_texts,
         {0, "A service can become invalid when it looses the connection to the underlying device."},
         {1, "The service details are yet to be discovered by calling discoverDetails()."},
         {2, "The service details are being discovered."},
         {3, "The service details have been discovered."},
         {4, "The service is associated with a controller object in the peripheral role."})

namespace {
CharacteristicSubscription leica(const char* short_id, int32_t kind) {
  return {std::string("3ab1") + short_id + "-f831-4395-b29d-570977d5bf94", kind};
}
constexpr int32_t kNotify = CharacteristicSubscription::notifications;
constexpr int32_t kIndicate = CharacteristicSubscription::indications;
}  // namespace

VN_TABLE(SubscriptionList, leica_d810_subscriptions,
         leica("0101", kIndicate), leica("0102", kIndicate), leica("0103", kIndicate), leica("0104", kIndicate))
VN_TABLE(SubscriptionList, leica_x4_subscriptions,
         leica("010d", kIndicate), leica("010f", kIndicate), leica("0110", kIndicate), leica("0112", kIndicate),
         leica("0111", kNotify), leica("0121", kNotify), leica("0122", kNotify))

VN_TABLE(ByteSequence, bosch_glm120_command, 0xc0, 0x55, 0x02, 0x01, 0x00, 0x1a)
VN_TABLE(ByteSequence, cem_ildm150_remote_command, 0xd5, 0xf0, 0xe1, 0x0d)

const std::map<int32_t, std::array<uint8_t, 9>>& fnirsi_ir40_remote_commands() {
  static const std::map<int32_t, std::array<uint8_t, 9>> table{
      {1, {0x00, 0x07, 0x02, 0x08, 0x0e, 0x00, 0x00, 0x00, 0x01}},
      {2, {0x00, 0x07, 0x02, 0x08, 0x0e, 0x00, 0x00, 0x00, 0x00}},
      {3, {0x00, 0x07, 0x02, 0x0a, 0x24, 0x00, 0x00, 0x00, 0x00}},
      {5, {0x00, 0x07, 0x02, 0x0a, 0x24, 0x00, 0x00, 0x00, 0x01}},
      {18, {0x00, 0x07, 0x02, 0x06, 0x24, 0x00, 0x00, 0x00, 0x00}},
      {19, {0x00, 0x07, 0x02, 0x06, 0x24, 0x00, 0x00, 0x00, 0x01}},
      {20, {0x00, 0x07, 0x02, 0x06, 0x24, 0x00, 0x00, 0x00, 0x02}},
  };
  return table;
}

VN_TABLE(NameTable, camera_backend_type,
         {0, "undefined"}, {1, "qt-linux"}, {2, "qt-windows"}, {3, "daheng"}, {4, "basler"})
VN_TABLE(NameTable, daheng_exposure_mode, {0, "timed"}, {1, "auto-grey-level"})

VN_TABLE(NameTable, cloud_server_type,
         {0, "none"}, {1, "google-drive"}, {2, "dropbox"}, {3, "nextcloud"}, {4, "WebDAV"}, {6, "onedrive"},
         {7, "filesystem"})
VN_TABLE(NameTable, sync_module, {0, "none"}, {1, "two-way"}, {2, "image-upload"})
VN_TABLE(NameTable, sync_task_origin, {0, "manual"}, {1, "legacy-volume-config"})

VN_TABLE(NameTable, release_channel, {0, "undefined"}, {1, "alpha"}, {2, "beta"}, {3, "stable"})
VN_TABLE(NameTable, update_check_channel, {1, "alpha"}, {2, "beta"}, {3, "stable"})
VN_TABLE(MessageTable, release_channel_captions,
         {1, "pc:update_channel_alpha"}, {2, "pc:update_channel_beta"}, {3, "pc:update_channel_stable"})

}  // namespace enum_names
