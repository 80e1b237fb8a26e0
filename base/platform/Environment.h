#pragma once
// The one place through which the system asks about the machine and the
// desktop. One object is installed process-wide at start-up; the base class
// answers neutrally (no host name, English, no country) and drops delayed calls.

#include <functional>
#include <memory>
#include <string>

class Environment {
 public:
  virtual ~Environment();

  // The machine's host name; empty here.
  virtual std::string get_host_name();
  // Sleeps for ms milliseconds on the calling thread; returns at once here.
  virtual void sleep_ms(int ms);
  // Runs fn once after ms milliseconds; here it hands both to do_run_later.
  virtual void run_later(int ms, std::function<void()> fn);
  // Where run_later ends in this class: the function is dropped.
  virtual void do_run_later(int ms, std::function<void()> fn);
  // The system locale's language code, such as "de"; "en" here.
  virtual std::string get_system_language();
  // The system locale's country code, such as "DE"; empty here.
  virtual std::string get_system_country();

  // The installed object; empty before the start-up installed one.
  static std::shared_ptr<Environment> get_instance();
  // Replaces the installed object. Only on the main thread, before other threads start.
  static void set_instance(std::shared_ptr<Environment> environment);
};
