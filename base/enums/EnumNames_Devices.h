#pragma once
// Name tables and constant lists of the interface languages, the application
// and platform identity, Bluetooth measuring devices and their Bluetooth LE
// back end, cameras, cloud storage and sync, and update channels. The
// enumeration types live with their owners; the tables are keyed by number.
//
// Nothing here creates a service object: the device, camera, network and
// remote storage services are made by their subsystems after the application
// object exists.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/core/AppConfig.h"
#include "base/core/CoreConfig.h"
#include "base/enums/NameTable.h"
#include "base/platform/LocaleCodes.h"

namespace enum_names {

// --- interface languages
// Language code -> QLocale::Language number; the table Environment_Qt uses.
inline const CodeTable& language_codes() { return locale_language_codes(); }
// Country code -> QLocale::Country number.
inline const CodeTable& country_codes() { return locale_country_codes(); }

// --- application identity in the version information of a data bundle
// AppKind: 1 android, 2 desktop, 3 ios (no 0); the client kinds of CoreConfig.
inline const NameTable& app_kind() { return client_kind_names(); }
// OperatingSystem: 0 unknown, 1 android, 2 ios, 3 windows, 4 linux, 5 macos.
inline const NameTable& operating_system() { return os_kind_names(); }

// --- Bluetooth measuring devices
// BluetoothDeviceID: the stored model names, 0 unknown .. 91 hersch-lem150.
const NameTable& bluetooth_device_id();
// AcousticFeedbackMode: 0 off, 1 success-error.
const NameTable& acoustic_feedback_mode();

// --- Bluetooth LE back end (log lines)
// BluetoothBackend::State: 0 disconnected, 1 connecting-to-device,
// 2 scanning-services, 3 scanning-characteristics, 5 ready (no 4).
const NameTable& bluetooth_backend_state();
// Service discovery states: 0 unscanned, 1 scanning, 2 error, 3 ready.
const NameTable& service_discovery_state();
// Qt's English description of each QLowEnergyController::ControllerState value.
const NameTable& le_controller_state_texts();
// Qt's English description of each QLowEnergyController::Error value.
const NameTable& le_controller_error_texts();
// Qt's English description of each QLowEnergyService::ServiceError value.
const NameTable& le_service_error_texts();
// Qt's English description of each QLowEnergyService::ServiceState value.
const NameTable& le_service_state_texts();

// --- device data
// One Bluetooth LE characteristic a protocol subscribes to.
struct CharacteristicSubscription {
  enum Kind : int32_t { notifications = 1, indications = 2 };
  std::string uuid;  // lower-case UUID text
  int32_t kind = 0;  // a Kind
  bool operator==(const CharacteristicSubscription& o) const { return uuid == o.uuid && kind == o.kind; }
};
using SubscriptionList = std::vector<CharacteristicSubscription>;
// Subscriptions of the Leica D810 protocol, made one after another in this order.
const SubscriptionList& leica_d810_subscriptions();
// Subscriptions of the Leica X4 protocol, made one after another in this order.
const SubscriptionList& leica_x4_subscriptions();

using ByteSequence = std::vector<uint8_t>;
// Sent by the Bosch GLM 120 protocol: c0 55 02 01 00 1a.
const ByteSequence& bosch_glm120_command();
// The remote command of the CEM iLDM-150 protocol: d5 f0 e1 0d.
const ByteSequence& cem_ildm150_remote_command();
// The nine-byte remote commands of the Fnirsi IR40 protocol, by
// BluetoothRemoteCommand value (1, 2, 3, 5, 18, 19, 20).
const std::map<int32_t, std::array<uint8_t, 9>>& fnirsi_ir40_remote_commands();

// --- cameras
// CameraBackendType: 0 undefined, 1 qt-linux, 2 qt-windows, 3 daheng, 4 basler.
const NameTable& camera_backend_type();
// DahengExposureMode: 0 timed, 1 auto-grey-level.
const NameTable& daheng_exposure_mode();

// --- cloud storage and sync
// CloudServerType: 0 none, 1 google-drive, 2 dropbox, 3 nextcloud, 4 WebDAV,
// 6 onedrive, 7 filesystem (no 5).
const NameTable& cloud_server_type();
// SyncModule: 0 none, 1 two-way, 2 image-upload.
const NameTable& sync_module();
// SyncTaskOrigin: 0 manual, 1 legacy-volume-config.
const NameTable& sync_task_origin();

// --- update channels
// Release channel of the version information reply: 0 undefined, 1 alpha, 2 beta, 3 stable.
const NameTable& release_channel();
// The channels the update check knows: 1 alpha, 2 beta, 3 stable (no 0).
const NameTable& update_check_channel();
// Caption message of the channels 1 to 3 ("pc:update_channel_alpha", ...).
const MessageTable& release_channel_captions();

}  // namespace enum_names
