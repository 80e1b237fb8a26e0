#include "base/core/AppConfig.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

#include <QtGlobal>

#include "base/core/CoreConfig.h"

AppConfig* app_config = nullptr;

// The build's version-check address (CMake cache variable of the same name).
#ifndef VINDRAL_VERSION_CHECK_URL
#define VINDRAL_VERSION_CHECK_URL ""
#endif

// The build's feedback address (CMake cache variable of the same name).
#ifndef VINDRAL_FEEDBACK_ADDRESS
#define VINDRAL_FEEDBACK_ADDRESS ""
#endif

namespace {
constexpr unsigned kBuiltinVersionNumber = 1000030;  // v1.0.3
std::atomic<unsigned> g_version_number{0};
}  // namespace

std::optional<QUrl> version_check_url_from_text(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) return url;
  qWarning("The version-check address is not an https address with a host; no version check is made.");
  return std::nullopt;
}

std::string feedback_address_from_text(const std::string& text) {
  if (text.empty()) return std::string();
  const size_t at = text.find('@');
  bool plain = text.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < text.size() &&
               text.find('@', at + 1) == std::string::npos;
  for (size_t i = 0; plain && i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Letters, digits and the few marks of ordinary addresses: no '?', '&',
    // '%', ',' or space that could add recipients or headers to the link.
    plain = std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '+';
  }
  if (plain && text[at + 1] != '.' && text.back() != '.') return text;
  qWarning("The feedback address is not a plain e-mail address; none is offered.");
  return std::string();
}

void init_application_config(CoreConfig& /*core*/, AppConfig& app) {
  app.product_name = "Vindral";
  // Tests point the check at their own server; an empty variable means no address.
  const char* from_environment = std::getenv("VINDRAL_VERSION_CHECK_URL");
  app.version_check_url = version_check_url_from_text(from_environment ? from_environment : VINDRAL_VERSION_CHECK_URL);
  const char* feedback = std::getenv("VINDRAL_FEEDBACK_ADDRESS");
  app.feedback_address = feedback_address_from_text(feedback ? feedback : VINDRAL_FEEDBACK_ADDRESS);
  app.title_banner = ":/images/app_title_banner.jpg";
  app.icon_paths[72] = ":icons/app/icon-72x72.png";
}

const std::map<int, std::string>& os_kind_names() {
  static const std::map<int, std::string> table = {
      {OsKind_Unknown, "unknown"}, {OsKind_Android, "android"}, {OsKind_Ios, "ios"},
      {OsKind_Windows, "windows"}, {OsKind_Linux, "linux"},     {OsKind_Macos, "macos"}};
  return table;
}

int get_current_os() { return OsKind_Linux; }

std::string get_platform_name(bool lower_case) {
  std::string name = "Linux";
  if (lower_case) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

unsigned get_version_number() {
  const unsigned n = g_version_number.load();
  return n == 0 ? kBuiltinVersionNumber : n;
}

void set_version_number(unsigned number) { g_version_number.store(number); }

unsigned get_version_major() { return get_version_number() / 1000000 % 100; }
unsigned get_version_minor() { return get_version_number() / 1000 % 1000; }
unsigned get_version_patch() { return get_version_number() / 10 % 100; }
unsigned get_version_build() { return get_version_number() % 10; }

std::string get_version_string() {
  const unsigned n = get_version_number();
  std::string text = "v" + std::to_string(n / 1000000 % 100) + "." + std::to_string(n / 1000 % 1000) +
                     "." + std::to_string(n / 10 % 100);
  if (n % 10 != 0) text += "-" + std::to_string(n % 10);
  return text;
}

const char* get_builtin_catalogue_directory() { return ""; }
