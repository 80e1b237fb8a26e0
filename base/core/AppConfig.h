#pragma once
// The application's identity: product name, icons, title banner, the address
// of the online version file, the version number and the platform.

#include <map>
#include <optional>
#include <string>

#include <QUrl>

class CoreConfig;

class AppConfig {
 public:
  std::map<int, std::string> icon_paths;  // icon size in pixels -> resource path
  std::string title_banner;               // resource path of the title banner image
  std::string product_name;               // window titles and settings-store application name
  std::optional<QUrl> version_check_url;  // address of the online version file; none: no check
  std::string feedback_address;           // support e-mail address of the installation; empty: none
};

// The process-wide AppConfig; null until the start-up publishes it.
extern AppConfig* app_config;

// Fills the AppConfig defaults; the CoreConfig is left as it is. The
// version-check address is the environment's VINDRAL_VERSION_CHECK_URL when
// that is set (also when empty), else the build's address (empty by default);
// the feedback address likewise from VINDRAL_FEEDBACK_ADDRESS.
void init_application_config(CoreConfig& core, AppConfig& app);
// The address of text when it is https with a host; none for an empty text,
// and for anything else with one log line.
std::optional<QUrl> version_check_url_from_text(const std::string& text);
// text when it is a plain e-mail address (local part, "@", domain; nothing
// that would change a mailto link); empty for an empty text, and for
// anything else with one log line.
std::string feedback_address_from_text(const std::string& text);

// Operating-system kinds as written into file version blocks.
enum OsKind : int {
  OsKind_Unknown = 0,
  OsKind_Android = 1,
  OsKind_Ios = 2,
  OsKind_Windows = 3,
  OsKind_Linux = 4,
  OsKind_Macos = 5,
};

// Number-to-name table of operating-system kinds.
const std::map<int, std::string>& os_kind_names();
// The OsKind this program is built for (always OsKind_Linux).
int get_current_os();
// "Linux", or "linux" when lower_case.
std::string get_platform_name(bool lower_case);

// The version as decimal digits MMmmmppb (major, minor, patch, build); the
// stored number, or 1000030 while none (0) is stored.
unsigned get_version_number();
// Stores the process-wide version number; 0 returns to the built-in one.
void set_version_number(unsigned number);
unsigned get_version_major();  // number / 1000000 mod 100
unsigned get_version_minor();  // number / 1000 mod 1000
unsigned get_version_patch();  // number / 10 mod 100
unsigned get_version_build();  // number mod 10
// "v<major>.<minor>.<patch>", plus "-<build>" when build is not 0.
std::string get_version_string();

// The compiled-in directory of translation catalogues: empty, none is built in.
const char* get_builtin_catalogue_directory();
