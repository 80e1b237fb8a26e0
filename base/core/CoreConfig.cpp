#include "base/core/CoreConfig.h"

namespace {
CoreConfig* g_server_config = nullptr;
}

const std::map<int, std::string>& client_kind_names() {
  static const std::map<int, std::string> table = {
      {ClientKind_Android, "android"}, {ClientKind_Desktop, "desktop"}, {ClientKind_Ios, "ios"}};
  return table;
}

CoreConfig::CoreConfig() { set_defaults(); }

void CoreConfig::set_defaults() {
  client_kind = ClientKind_Desktop;
  brand = "vindral";
  set_default_tools();
}

void CoreConfig::set_default_tools() {
  tools = {ToolType_FlatRef,   ToolType_RectRef,          ToolType_PerspLine,
           ToolType_Measure,   ToolType_Angle,            ToolType_DimString,
           ToolType_CumulativeDimString, ToolType_Area,   ToolType_Circle,
           ToolType_Rectangle, ToolType_MeasurementPoint, ToolType_RoundedPolylineRectangle,
           ToolType_Counter,   ToolType_ResultsList,      ToolType_TextNote,
           ToolType_Freehand,  ToolType_Line,             ToolType_Ellipse};
}

CoreConfig* get_server_config() { return g_server_config; }

void set_server_config(CoreConfig* config) { g_server_config = config; }

std::string name_table_lookup(const std::map<int, std::string>& table, int number) {
  const auto it = table.find(number);
  return it == table.end() ? std::string() : it->second;
}
