/*
 * Keeps the process-wide provider in a function-local static behind a mutex. Callers get a shared
 * pointer, so a provider in use survives being replaced.
 */
#include "editcore/graphics/text/FontProvider.h"

#include <mutex>

namespace {

std::mutex& provider_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<FontProvider>& provider() {
  static std::shared_ptr<FontProvider> instance;
  return instance;
}

}  // namespace

std::shared_ptr<FontProvider> FontProvider::get_instance() {
  std::lock_guard<std::mutex> guard(provider_mutex());
  return provider();
}

void FontProvider::set_instance(std::shared_ptr<FontProvider> instance) {
  std::lock_guard<std::mutex> guard(provider_mutex());
  provider() = std::move(instance);
}
