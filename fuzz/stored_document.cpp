// Stored file bytes -> StoredTextCodec::decode -> JsonParser, walked with every
// kind of read. Reports go to an uploader that drops them, so that the report
// paths (and the document text they carry) run too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/DateTime.h"
#include "base/json/JsonParser.h"
#include "base/files/StoredTextCodec.h"
#include "fuzz/support/DroppingUploader.h"

namespace {

const std::map<int, std::string> kTable = {{0, "none"}, {1, "on"}, {2, "off"}};

void read_value(JsonParser& p, const nlohmann::json& v, const char* name) {
  bool b;
  int32_t i32;
  int64_t i64;
  unsigned long long ull;
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
  float f;
  double d;
  std::string s;
  DateTime t;
  double x, y;
  p.read_raw(v, name, b);
  p.read_raw(v, name, i32);
  p.read_raw(v, name, i64);
  p.read_raw(v, name, ull);
  p.read_raw(v, name, u8);
  p.read_raw(v, name, u16);
  p.read_raw(v, name, u32);
  p.read_raw(v, name, u64);
  p.read_raw(v, name, f);
  p.read_raw(v, name, d);
  p.read_raw(v, name, s);
  p.read_raw(v, name, t);
  p.read_raw_xy(v, name, JsonParser::XYKind::point, x, y);
  p.read_raw_xy(v, name, JsonParser::XYKind::vector, x, y);
}

void walk(JsonParser& p, int depth) {
  const nlohmann::json& node = p.current_node();
  if (!node.is_object() || depth > 64) return;
  std::vector<std::string> names;
  for (auto it = node.begin(); it != node.end(); ++it) names.push_back(it.key());
  for (const std::string& name : names) {
    const char* n = name.c_str();
    int e = 0;
    p.read_enum(e, n, true, std::optional<int>(), kTable);
    std::string s;
    p.read(s, n, true, std::optional<std::string>("d"));
    p.read_required_string(n);
    if (p.is_array(n)) {
      auto sized = p.enter_array_of_size_optional(n, 2);
      sized.reset();
      auto arr = p.enter_array(n);
      if (!arr) continue;
      const int count = p.current_index();
      for (int i = -1; i <= count && i < 1000; ++i) {
        auto el = p.enter_element(i);
        if (!el) continue;
        read_value(p, p.current_node(), nullptr);
        walk(p, depth + 1);
      }
    } else if (auto obj = p.enter_optional(n)) {
      walk(p, depth + 1);
    } else {
      read_value(p, node[name], n);
    }
  }
  p.enter("missing-member");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DroppingUploader uploader;
  set_crash_log_uploader(&uploader);

  const std::vector<uint8_t> bytes(data, data + size);
  const VNResult<std::string> text = StoredTextCodec::decode(bytes);
  if (!text.has_value()) {
    if (!text.get_error()) std::abort();  // a failure must carry its error
    text.get_error()->get_full_message();
    return 0;
  }

  JsonParser parser(text.value());
  walk(parser, 0);
  const VNErrorPtr error = parser.get_error();
  if (error) error->get_full_message();
  if (error == nullptr && !parser.get_problems().empty()) std::abort();

  if (text.value().size() < 65536) {
    const auto again = StoredTextCodec::encode(text.value(), 1);
    if (!again.has_value() || StoredTextCodec::decode(again.value()).value() != text.value()) std::abort();
  }
  return 0;
}
