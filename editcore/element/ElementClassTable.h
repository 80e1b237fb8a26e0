#pragma once
// The element classes the annotation reader can create, by their stored
// "class" name. Each element class registers its constructor under the name
// its writer uses; a few older names are read as the current ones.

#include <functional>
#include <memory>
#include <string>

class GElement;

class ElementClassTable {
 public:
  using Factory = std::function<std::shared_ptr<GElement>()>;

  // Makes create build elements of class_name with factory (replacing an
  // earlier registration of that name).
  static void register_class(const std::string& class_name, Factory factory);
  // Forgets the registration of class_name (tests).
  static void unregister_class(const std::string& class_name);
  // A new element of the class stored as name (exact bytes; the second names
  // "rectangle" and "value-list" count as "rectangle-reference" and
  // "results-list"); empty when no class is registered for it.
  static std::shared_ptr<GElement> create(const std::string& name);
  // The name a stored class name is read as: the current name of a second
  // name, else name itself.
  static std::string canonical_name(const std::string& name);
};
