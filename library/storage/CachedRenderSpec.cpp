/*
 * Holds the process-wide factory for default render settings behind a mutex, so that the cache
 * scan can create records without knowing their concrete type.
 */
#include "library/storage/CachedRenderSpec.h"

#include <mutex>

namespace {
std::mutex& factory_mutex() {
  static std::mutex m;
  return m;
}
CachedRenderSpec::Factory& factory_slot() {
  static CachedRenderSpec::Factory f;
  return f;
}
}  // namespace

CachedRenderSpec::~CachedRenderSpec() = default;

void CachedRenderSpec::set_default_factory(Factory factory) {
  std::lock_guard<std::mutex> lock(factory_mutex());
  factory_slot() = std::move(factory);
}

std::shared_ptr<CachedRenderSpec> CachedRenderSpec::make_default() {
  // The factory is copied under the lock and called after it, so it may itself call
  // set_default_factory without a deadlock.
  Factory factory;
  {
    std::lock_guard<std::mutex> lock(factory_mutex());
    factory = factory_slot();
  }
  return factory ? factory() : nullptr;
}
