#pragma once
// The desktop program's Environment: Qt's default locale, Qt timers for
// delayed calls, and the freedesktop.org opener for files, folders and web
// addresses.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/platform/Environment_Linux.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class Environment_Qt : public Environment_Linux {
 public:
  // Starts program with the arguments, no shell; true when it started.
  using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
  // Shows an error to the user (the desktop layer installs its error dialog).
  using ErrorHandler = std::function<void(const VNErrorPtr& error)>;

  // Launches with start_detached and reports errors nowhere until a handler is set.
  Environment_Qt();

  // Runs fn once on the calling thread after ms milliseconds; needs a Qt event loop there.
  void run_later(int ms, std::function<void()> fn) override;
  // The default QLocale's language part ("de" of "de_DE").
  std::string get_system_language() override;
  // The default QLocale's country part ("DE" of "de_DE"); empty when it has none.
  std::string get_system_country() override;

  // Opens a file, folder (UTF-8 path, relative ones taken from the working
  // directory) or http/https address with the desktop's default application.
  // Returns at once; failures go to the error handler. GUI thread only.
  void open_with_desktop(const std::string& target);
  // Makes QLocale(language, country) Qt's default, looked up in the tables of
  // the interface languages; unknown codes give English and any country.
  void set_default_qlocale(const std::string& language, const std::string& country);

  // The installed Environment when it is an Environment_Qt, else empty.
  static std::shared_ptr<Environment_Qt> get_instance();

  // Replaces how the opener is started (tests).
  void set_launcher(Launcher launcher);
  // Sets who shows open_with_desktop's errors.
  void set_error_handler(ErrorHandler handler);

  // The one argument the opener gets for target: an absolute local path or an
  // http/https address; other schemes and the empty target are refused.
  static VNResult<std::string> make_opener_argument(const std::string& target);
  // Starts program detached with the arguments as an argument vector.
  static bool start_detached(const std::string& program, const std::vector<std::string>& arguments);

 private:
  void report(const VNErrorPtr& error);

  Launcher launcher_;
  ErrorHandler error_handler_;
};
