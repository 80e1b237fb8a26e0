#pragma once
// What the editing core needs to know about this build: which kind of client
// it is, its brand and the drawing tools it offers.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Client kinds as written into file version blocks.
enum ClientKind : int32_t {
  ClientKind_Android = 1,
  ClientKind_Desktop = 2,
  ClientKind_Ios = 3,
};

// Number-to-name table of client kinds; numbers without a name are absent.
const std::map<int, std::string>& client_kind_names();

// Drawing tool types of the editing core (numbers are stored, never reuse one).
enum ToolType : int32_t {
  ToolType_Measure = 1,
  ToolType_Angle = 2,
  ToolType_Area = 3,
  ToolType_Circle = 4,
  ToolType_DimString = 5,
  ToolType_CumulativeDimString = 6,
  ToolType_Ellipse = 7,
  ToolType_FlatRef = 8,
  ToolType_Freehand = 9,
  ToolType_MeasurementPoint = 11,
  ToolType_PerspLine = 12,
  ToolType_Rectangle = 14,
  ToolType_RectRef = 15,
  ToolType_TextNote = 16,
  ToolType_Line = 17,
  ToolType_RoundedPolylineRectangle = 19,
  ToolType_Rebar = 20,
  ToolType_Counter = 21,
  ToolType_ResultsList = 22,
};

class CoreConfig {
 public:
  // Client kind 0, empty brand and no tools, then set_defaults().
  CoreConfig();

  // Desktop client, brand "vindral", the default tool list.
  void set_defaults();
  // Replaces tools with the default toolbar order.
  void set_default_tools();

  int32_t client_kind = 0;    // a ClientKind value
  std::string brand;          // written as "brand" into file version blocks
  std::vector<int32_t> tools; // ToolType values, in toolbar order
};

// The process-wide CoreConfig; null until the start-up publishes it.
CoreConfig* get_server_config();
// Publishes the process-wide CoreConfig (start-up only; null unpublishes).
void set_server_config(CoreConfig* config);

// The name of a number in a name table, or the empty text when it has none.
std::string name_table_lookup(const std::map<int, std::string>& table, int number);
