/*
 * Holds the process-wide Environment and the neutral defaults of its methods. get_instance and
 * set_instance share one function-local pointer, built on first use; no lock guards its
 * replacement.
 */
#include "base/platform/Environment.h"

#include <utility>

namespace {
std::shared_ptr<Environment>& global_environment() {
  static std::shared_ptr<Environment> instance;
  return instance;
}
}  // namespace

Environment::~Environment() = default;

std::string Environment::get_host_name() { return std::string(); }

void Environment::sleep_ms(int) {}

void Environment::run_later(int ms, std::function<void()> fn) { do_run_later(ms, std::move(fn)); }

// fn is destroyed without having run, so nothing here may wait for it.
void Environment::do_run_later(int, std::function<void()>) {}

std::string Environment::get_system_language() { return "en"; }

std::string Environment::get_system_country() { return std::string(); }

std::shared_ptr<Environment> Environment::get_instance() { return global_environment(); }

void Environment::set_instance(std::shared_ptr<Environment> environment) {
  global_environment() = std::move(environment);
}
