#pragma once
// Messages of the catalogue reader (info, warning, error). Each channel goes
// to standard error until the program switches it off with a null callback.

#include <functional>
#include <string>

class CatalogueLog {
 public:
  using Callback = std::function<void(const std::string&)>;

  // Replaces the callback of one channel; null switches the channel off.
  static void set_info_callback(Callback cb);
  static void set_warning_callback(Callback cb);
  static void set_error_callback(Callback cb);
  // Switches all three channels off.
  static void switch_off();

  // Sends one message to a channel.
  static void info(const std::string& msg);
  static void warning(const std::string& msg);
  static void error(const std::string& msg);
};
