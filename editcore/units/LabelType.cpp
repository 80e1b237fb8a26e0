/*
 * Keeps one table of kind names and bit-set values, filled with the built-in kinds when first
 * touched and extended by later registrations. Lookups by name or value and registrations scan its
 * entries in order under its mutex. The built-in values are read without the lock, because nothing
 * writes them after the fill. Captions and reduction compare against those values only, so a kind
 * registered later has no caption, but can still reduce through its parent's bits.
 */
#include "editcore/units/LabelType.h"

#include <mutex>

#include "base/i18n/TranslationPool.h"

namespace {

struct Registry {
  std::mutex mutex;  // registration after start-up is rare, but must not race lookups
  std::vector<LabelTypeEntry> entries;
  uint32_t next_free_bit = 2;
  RegisteredLabelTypes types{};

  // Takes no lock itself: register_label_type holds the mutex, and the first fill runs inside a
  // static initialiser. For a known name the old value comes back and parent is ignored.
  LabelType add(const std::string& name, LabelType parent) {
    for (const LabelTypeEntry& e : entries) {
      if (e.name == name) return e.value;
    }
    const LabelType value = parent | next_free_bit;
    next_free_bit <<= 1;
    entries.push_back({name, value});
    return value;
  }
};

// Filled on first use, so that no order of static initialisation sees a
// half-filled registry.
Registry& registry() {
  static Registry r;
  // A local static is initialised once even when several threads arrive together, so the fill
  // needs no lock.
  static const bool filled = [] {
    RegisteredLabelTypes& t = r.types;
    // The order fixes the values, so a kind inserted in the middle changes all later ones. A
    // parent must come before its children, which take over its bits: width is 1 + 2 + 4 + 8 + 512
    // = 527. After height the next free bit is 2048.
    t.length = r.add("length", kLabelTypeAny);
    t.edge = r.add("edge", t.length);
    t.rectangle_side = r.add("rectangle-side", t.edge);
    t.perimeter = r.add("perimeter", t.length);
    t.area = r.add("area", kLabelTypeAny);
    t.angle = r.add("angle", kLabelTypeAny);
    t.diameter = r.add("diameter", t.length);
    t.radius = r.add("radius", t.length);
    t.width = r.add("width", t.rectangle_side);
    t.height = r.add("height", t.rectangle_side);
    return true;
  }();
  (void)filled;
  return r;
}

// Scans down from the top bit; gives 0 when t has no bit set.
LabelType highest_bit(LabelType t) {
  LabelType bit = 0x80000000u;
  while (bit != 0 && (t & bit) == 0) bit >>= 1;
  return bit;
}

}  // namespace

const RegisteredLabelTypes& label_types() { return registry().types; }

std::vector<LabelTypeEntry> label_type_registry() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The copy is made while the lock is held, so the caller can walk it while others register
  // kinds.
  return r.entries;
}

uint32_t label_type_next_free_bit() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.next_free_bit;
}

void register_label_type(LabelType& out, const std::string& name, LabelType parent) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  out = r.add(name, parent);
}

std::string label_type_to_string(LabelType t) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const LabelTypeEntry& e : r.entries) {
    if (e.value == t) return e.name;
  }
  return "none";
}

LabelType label_type_from_string(const std::string& name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const LabelTypeEntry& e : r.entries) {
    if (e.name == name) return e.value;
  }
  return 0;
}

std::string label_type_display_name(LabelType t) {
  const RegisteredLabelTypes& k = label_types();
  const char* id = nullptr;
  if (t == k.length)
    id = "labeltype:length";
  else if (t == k.area)
    id = "labeltype:area";
  else if (t == k.angle)
    id = "labeltype:angle";
  else if (t == kLabelTypeAny)
    id = "labeltype:any";
  else if (t == k.edge)
    id = "labeltype:edge";
  else if (t == k.perimeter)
    id = "labeltype:perimeter";
  else if (t == k.diameter)
    id = "labeltype:diameter";
  else if (t == k.radius)
    id = "labeltype:radius";
  else if (t == k.width)
    id = "labeltype:width";
  else if (t == k.height)
    id = "labeltype:height";
  else if (t == k.rectangle_side)
    id = "labeltype:rectangle-side(rectangle)";
  return id ? translate(id) : std::string("unnamed");
}

LabelType label_type_reduce(LabelType t) {
  const RegisteredLabelTypes& k = label_types();
  // A child gets its bit after its parent, so dropping the highest bit climbs one level: width
  // goes 527, 15, 7, 3 and stops at length. The root 1 drops to 0 and ends the loop there.
  while (t != k.length && t != k.area && t != k.angle) {
    if (t == 0) return 0;
    t &= ~highest_bit(t);
  }
  return t;
}
