#pragma once
// Makers of the creating interactions that the tools of the rounded-polyline
// rectangle (19), rebar (20), counter (21) and results list (22) arm
// themselves. The table starts with the makers the element kinds name; the
// element classes of higher layers register theirs at start-up, on the
// main thread; a type without a maker starts nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class Interaction;

class ToolInteractionMakers {
 public:
  using Maker = std::function<std::shared_ptr<Interaction>()>;

  // Installs the maker of a tool type; an empty maker removes it.
  static void set_maker(int32_t tool_type, Maker maker);
  // A new interaction from the maker of tool_type; empty when there is none.
  static std::shared_ptr<Interaction> make(int32_t tool_type);
  // Whether a maker is installed for tool_type.
  static bool has_maker(int32_t tool_type);
  // The maker installed for tool_type; empty when there is none.
  static Maker get_maker(int32_t tool_type);

 private:
  static std::map<int32_t, Maker>& makers();
};
