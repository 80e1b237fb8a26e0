#pragma once
// Makers of the creating interactions that the EditCore's tool starters arm
// (measure and line, angle, area, circle, chains, ellipse, references,
// free-hand, measurement point, perspective line, rectangle, text). The
// element classes that own those interactions register their makers at
// start-up, on the main thread, under the tool type of their starter (the
// line under the measure's, the cumulative chain under the chain's); a
// starter without a maker arms nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class EditCore;
class Interaction;

class ToolStarterMakers {
 public:
  // What a starter hands its maker.
  struct Arguments {
    EditCore* editcore = nullptr;     // the area interaction is built with it
    bool keep_armed = false;          // the text interaction is built with it
    std::string prototype_name;       // measure: "" or "line"
    bool cumulative = false;          // chain: a cumulative chain
  };
  using Maker = std::function<std::shared_ptr<Interaction>(const Arguments&)>;

  // Installs the maker of a tool type; an empty maker removes it.
  static void set_maker(int32_t tool_type, Maker maker);
  // A new interaction from the maker of tool_type; empty when there is none.
  static std::shared_ptr<Interaction> make(int32_t tool_type, const Arguments& arguments);
  // Whether a maker is installed for tool_type.
  static bool has_maker(int32_t tool_type);
  // The maker installed for tool_type; empty when there is none.
  static Maker get_maker(int32_t tool_type);

 private:
  static std::map<int32_t, Maker>& makers();
};
