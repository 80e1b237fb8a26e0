/*
 * Creates elements from their class names through a process-wide table of factories. The table
 * starts with the element kinds' factories, and a mutex guards each later change and lookup.
 */
#include "editcore/element/ElementClassTable.h"

#include <map>
#include <mutex>

#include "editcore/element/ElementKind.h"

namespace {

struct Table {
  Table() {
    // The element kinds of this layer.
    for (const ElementKind& kind : element_kinds()) factories[kind.class_name] = kind.create;
  }
  std::mutex mutex;
  std::map<std::string, ElementClassTable::Factory> factories;
};

// Built on first use, so registration works during start-up too.
Table& table() {
  static Table t;
  return t;
}

}  // namespace

void ElementClassTable::register_class(const std::string& class_name, Factory factory) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.factories[class_name] = std::move(factory);
}

void ElementClassTable::unregister_class(const std::string& class_name) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.factories.erase(class_name);
}

// Maps two alternative names to the registered ones. Only create() applies it, so a factory
// registered as "value-list" would never be found: create() looks for "results-list".
std::string ElementClassTable::canonical_name(const std::string& name) {
  if (name == "rectangle") return "rectangle-reference";
  if (name == "value-list") return "results-list";
  return name;
}

std::shared_ptr<GElement> ElementClassTable::create(const std::string& name) {
  // The factory is copied out and run after the lock is released. A factory that itself uses this
  // table would otherwise lock the non-recursive mutex twice.
  Factory factory;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.factories.find(canonical_name(name));
    if (it == t.factories.end()) return nullptr;
    factory = it->second;
  }
  return factory ? factory() : nullptr;
}
