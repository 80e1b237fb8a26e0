#include "base/core/TextLookup.h"

#include <atomic>

namespace {
std::atomic<const TextLookup*> g_lookup{nullptr};
}

void set_text_lookup(const TextLookup* lookup) { g_lookup.store(lookup, std::memory_order_release); }

const TextLookup* get_text_lookup() { return g_lookup.load(std::memory_order_acquire); }

std::string lookup_text(const std::string& id) {
  const TextLookup* l = get_text_lookup();
  return l ? l->translate(id) : id;
}

bool lookup_has_text(const std::string& id) {
  const TextLookup* l = get_text_lookup();
  return l && l->has_text(id);
}
