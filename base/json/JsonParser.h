#pragma once
// Reader over a JSON document: a stack of entered nodes, typed reads of
// members, and a list of problems with their node paths. Reading never stops
// at a problem: the read that met it returns false, the problem is recorded,
// and get_error() at the end lists every one of them.
//
// Types of higher layers (points, vectors) add their own read_raw
// specialisation in a header next to the type, which every reader of that
// type includes:
//   template <>
//   inline bool JsonParser::read_raw<GPoint>(const nlohmann::json& v, const char* name, GPoint& out) {
//     double x = 0, y = 0;
//     if (!read_raw_xy(v, name, XYKind::point, x, y)) return false;
//     out = GPoint(x, y);
//     return true;
//   }

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class DateTime;
class JsonParser;

// Leaves the node its enter operation entered when destroyed.
class JsonParserScope {
 public:
  explicit JsonParserScope(JsonParser* parser) : parser_(parser) {}
  ~JsonParserScope();
  JsonParserScope(const JsonParserScope&) = delete;
  JsonParserScope& operator=(const JsonParserScope&) = delete;

 private:
  JsonParser* parser_;
};

using JsonParserScopePtr = std::unique_ptr<JsonParserScope>;

class JsonParser {
 public:
  // One entered node; the last node of the stack is the current one.
  struct Node {
    const nlohmann::json* node = nullptr;
    int index = -1;    // element count of an entered array, else -1
    std::string name;  // "[root]", a member name, or an element number
  };

  // One recorded problem.
  struct Problem {
    std::string path;  // node path, possibly with a member name appended
    int kind = 0;      // a ProblemKind
    VNErrorPtr detail; // the nested error of kind_detail, else empty
  };

  enum ProblemKind {
    kind_parse_error = 1,       // "general parse error"
    kind_wrong_type = 2,        // "wrong type"
    kind_missing = 3,           // "node does not exist"
    kind_wrong_array_size = 4,  // "wrong array size"
    kind_unknown_enum = 5,      // "unknown enum"
    kind_invalid_enum = 6,      // "invalid enum"
    kind_detail = 7,            // a reader's own error (add_error_detail)
    kind_out_of_range = 8,      // "value out of range" (the range-checked reads)
  };

  // Whether read_raw_xy reads a point (null coordinates give 0, 0; out-of-range
  // coordinates become 0) or a vector (taken as they are).
  enum class XYKind { point, vector };

  // Crash-log reports one parser sends at most; further problems are still
  // recorded, only not reported, so that a badly damaged document costs one
  // small batch of reports instead of one per problem.
  static constexpr int kMaxReports = 16;
  // Documents nested deeper than this do not parse (deeper structures would
  // exhaust the stack of the recursive code that writes or copies them).
  static constexpr int kMaxNestingDepth = 512;
  // Point coordinates of a larger magnitude are damaged data and read as 0.
  static constexpr double kMaxPointCoordinate = 1e10;

  // Parses text; on failure records one parse error and the stack stays empty.
  explicit JsonParser(const std::string& text);
  // Reads value, which must outlive the parser; root_name is normally "[root]".
  JsonParser(const nlohmann::json& value, std::string root_name);
  ~JsonParser();
  JsonParser(const JsonParser&) = delete;
  JsonParser& operator=(const JsonParser&) = delete;

  // Bytes of document text a crash-log report carries at most.
  static constexpr std::size_t kReportContextBytes = 256;

  // Parses one JSON value surrounded by white space only; the error holds the
  // library's description. With report, a damaged annotation text (one that
  // ends in "}") is reported with the bytes around the error.
  static VNResult<nlohmann::json> parse_json_text(const std::string& text, bool report = true);
  // As parse_json_text, but the members of the top object named in skipped
  // are checked as JSON and left out of the value.
  static VNResult<nlohmann::json> parse_json_text_skipping(const std::string& text,
                                                           const std::vector<std::string>& skipped,
                                                           bool report = true);
  // "at byte N: " and at most kReportContextBytes of text around position.
  static std::string excerpt_at(const std::string& text, std::size_t position);

  // Empty without problems; else a VNError_JsonParseError with one cause per problem.
  VNErrorPtr get_error() const;

  // Points and vectors read through single precision, as files store them,
  // unless exact is set: an undo snapshot of this program gives its
  // coordinates back as they were written. Out-of-range points still read as 0.
  void set_exact_coordinates(bool exact) { exact_coordinates_ = exact; }
  bool get_exact_coordinates() const { return exact_coordinates_; }
  // The problems in recording order.
  const std::vector<Problem>& get_problems() const { return problems_; }
  // The words of a problem kind in error texts ("wrong type", ...); empty for kind_detail.
  static const char* kind_words(int kind);

  // --- navigation
  // True when the current node is an object with a member of exactly that name.
  bool has_member(const char* name) const;
  // Whether member name of the current node is an array; the member must exist.
  bool is_array(const char* name) const;
  // The current node's value; a null value with an empty stack.
  const nlohmann::json& current_node() const;
  // Element count of the current entered array, else -1; 0 with an empty stack.
  int current_index() const;
  // Names of the entered nodes joined by "/": "[root]/elements/3".
  std::string node_path() const;
  // Number of entered nodes (the root included).
  std::size_t depth() const { return stack_.size(); }

  // --- entering (each returns an empty pointer when nothing was entered)
  JsonParserScopePtr enter(const char* name);                 // required object
  JsonParserScopePtr enter_optional(const char* name);        // optional object
  JsonParserScopePtr enter_array(const char* name);           // required array
  JsonParserScopePtr enter_array_optional(const char* name);  // optional array
  JsonParserScopePtr enter_array_of_size(const char* name, int n);           // exactly n elements
  JsonParserScopePtr enter_array_of_size_optional(const char* name, int n);
  JsonParserScopePtr enter_array_min_size(const char* name, int n);          // at least n elements
  JsonParserScopePtr enter_array_min_size_optional(const char* name, int n);
  JsonParserScopePtr enter_element(int i);  // element i of the current entered array

  // Removes the top node of the stack (what a scope does when destroyed).
  void leave_manual();

  bool enter_internal(const char* name, bool required, bool array);
  bool enter_array_internal(const char* name, bool required, std::optional<int> minimum,
                            std::optional<int> maximum);
  bool enter_element_internal(int i);
  // Pushes member name of the current object; false when there is none.
  bool push_member(const char* name);

  // --- problems
  // Records a problem at node_path(), with "/" + name appended when given.
  void add_error(int kind, const char* name = nullptr);
  // Records a reader's own error as a problem of kind_detail at node_path().
  void add_error_detail(VNErrorPtr detail);
  // A value of member name that its reader refuses: reported (within the
  // report allowance) and recorded as a wrong type; returns false.
  bool read_raw_wrong_type(const char* name);

  // --- typed reads of members of the current node
  // Reads member name into out. True when it was present and read, or null
  // with a default given. A missing member takes the default (result false)
  // and, when required, is recorded as missing.
  template <typename T>
  bool read(T& out, const char* name, bool required, const std::optional<T>& def) {
    return read_member<false>(out, name, required, def);
  }
  // Like read for the integer types int32_t, int64_t, uint8_t, uint16_t and
  // uint32_t, but an integer outside the type's range is refused instead of
  // cut to its width: recorded as out of range at the member's path, out
  // left unchanged, false. For sizes, counts and indexes from files.
  template <typename T>
  bool read_in_range(T& out, const char* name, bool required = false, const std::optional<T>& def = {}) {
    return read_member<true>(out, name, required, def);
  }
  template <typename T, typename D>
  bool read_in_range(T&, const char*, D) = delete;
  // read_raw with the range check of read_in_range.
  template <typename T>
  bool read_raw_in_range(const nlohmann::json& value, const char* name, T& out);

 private:
  template <bool Checked, typename T>
  bool read_member(T& out, const char* name, bool required, const std::optional<T>& def) {
    const nlohmann::json* member = nullptr;
    const T* fallback = def ? &*def : nullptr;
    switch (find_member_for_read(name, required, fallback != nullptr, member)) {
      case MemberLookup::found:
        if constexpr (Checked) return read_raw_in_range(*member, name, out);
        else return read_raw(*member, name, out);
      case MemberLookup::null_with_default:
        out = *fallback;
        return true;
      case MemberLookup::missing:
        if (fallback) out = *fallback;
        return false;
      case MemberLookup::no_node:
        break;
    }
    return false;
  }

 public:
  // Optional read without default.
  template <typename T>
  bool read(T& out, const char* name) {
    return read(out, name, false, std::optional<T>());
  }
  // Optional read with default.
  template <typename T>
  bool read(T& out, const char* name, const T& def) {
    return read(out, name, false, std::optional<T>(def));
  }
  bool read(std::string& out, const char* name, const char* def) {
    return read(out, name, false, std::optional<std::string>(std::string(def)));
  }

  // Converts one value to T by the acceptance rules of T; name (may be null)
  // is used for the path of a recorded problem. Specialised for bool,
  // int32_t, int64_t, unsigned long long, uint8_t, uint16_t, uint32_t,
  // uint64_t, float, double, std::string and DateTime.
  template <typename T>
  bool read_raw(const nlohmann::json& value, const char* name, T& out);
  template <typename T>
  bool read_raw(const nlohmann::json& value, T& out) {
    return read_raw(value, nullptr, out);
  }

  // The common part of point and vector reads: an object with "x" and "y",
  // numbers with a fraction or an exponent, read through single precision.
  bool read_raw_xy(const nlohmann::json& value, const char* name, XYKind kind, double& x, double& y);

  // Reads member name as the name of an enumeration value in table (value -> name).
  template <typename E>
  bool read_enum(E& out, const char* name, bool required, const std::optional<E>& def,
                 const std::map<int, std::string>& table) {
    int value = 0;
    const E* fallback = def ? &*def : nullptr;
    switch (read_enum_value(name, required, fallback != nullptr, table, value)) {
      case EnumLookup::matched:
        out = static_cast<E>(value);
        return true;
      case EnumLookup::default_true:
        if (fallback) out = *fallback;
        return true;
      case EnumLookup::default_false:
        if (fallback) out = *fallback;
        return false;
      case EnumLookup::failed:
        break;
    }
    return false;
  }
  // Optional enumeration read without default.
  template <typename E>
  bool read_enum(E& out, const char* name, const std::map<int, std::string>& table) {
    return read_enum(out, name, false, std::optional<E>(), table);
  }

  // --- named forms of read for readers that spell out the type. The third
  // argument is the required flag; a default of another type does not compile
  // (it would silently turn into the flag).
#define VN_JSON_READ_FORM(fn, T)                                                                  \
  bool fn(T& out, const char* name, bool required = false, const std::optional<T>& def = {}) { \
    return read(out, name, required, def);                                                        \
  }                                                                                               \
  template <typename D>                                                                           \
  bool fn(T&, const char*, D) = delete;
  VN_JSON_READ_FORM(read_bool, bool)
  VN_JSON_READ_FORM(read_int, int32_t)
  VN_JSON_READ_FORM(read_int64, int64_t)
  VN_JSON_READ_FORM(read_uint8, uint8_t)
  VN_JSON_READ_FORM(read_uint16, uint16_t)
  VN_JSON_READ_FORM(read_uint32, uint32_t)
  VN_JSON_READ_FORM(read_uint64, uint64_t)
  VN_JSON_READ_FORM(read_float, float)
  VN_JSON_READ_FORM(read_float_field, float)
  VN_JSON_READ_FORM(read_double, double)
  VN_JSON_READ_FORM(read_string, std::string)
#undef VN_JSON_READ_FORM
  // An optional string member with a default text.
  bool read_string(std::string& out, const char* name, const char* def) { return read(out, name, def); }
  // A required string member; the empty text when it could not be read.
  std::string read_required_string(const char* name) {
    std::string out;
    if (!read(out, name, true, std::optional<std::string>())) out.clear();
    return out;
  }
  bool read_required_string(std::string& out, const char* name) {
    return read(out, name, true, std::optional<std::string>());
  }
  // Point and vector reads for the types that specialise read_raw.
  template <typename P>
  bool read_point(P& out, const char* name, bool required = false, const std::optional<P>& def = {}) {
    return read(out, name, required, def);
  }
  template <typename V>
  bool read_vector(V& out, const char* name, bool required = false, const std::optional<V>& def = {}) {
    return read(out, name, required, def);
  }

  // For reports: the current node's path and the start of its compact JSON
  // text, at most kReportContextBytes of it; "null" with an empty stack.
  std::string report_context() const;

 private:
  enum class MemberLookup { found, null_with_default, missing, no_node };
  enum class EnumLookup { matched, default_true, default_false, failed };

  MemberLookup find_member_for_read(const char* name, bool required, bool has_default,
                                    const nlohmann::json*& member);
  EnumLookup read_enum_value(const char* name, bool required, bool has_default,
                             const std::map<int, std::string>& table, int& value);
  // Read the type-independent case of read_raw: null.
  bool read_raw_null(const char* name);
  // Whether another report may go out; counts it when so.
  bool may_report();
  void report(const std::string& tag);
  void report_soft_warn(const std::string& place);
  void report_soft_assert(const std::string& place);

  std::vector<Node> stack_;
  std::vector<Problem> problems_;
  std::unique_ptr<nlohmann::json> document_;  // set when the parser owns its document
  int reports_sent_ = 0;
  bool exact_coordinates_ = false;
};

template <>
bool JsonParser::read_raw<bool>(const nlohmann::json& value, const char* name, bool& out);
template <>
bool JsonParser::read_raw<int32_t>(const nlohmann::json& value, const char* name, int32_t& out);
template <>
bool JsonParser::read_raw<int64_t>(const nlohmann::json& value, const char* name, int64_t& out);
template <>
bool JsonParser::read_raw<unsigned long long>(const nlohmann::json& value, const char* name,
                                              unsigned long long& out);
template <>
bool JsonParser::read_raw<uint8_t>(const nlohmann::json& value, const char* name, uint8_t& out);
template <>
bool JsonParser::read_raw<uint16_t>(const nlohmann::json& value, const char* name, uint16_t& out);
template <>
bool JsonParser::read_raw<uint32_t>(const nlohmann::json& value, const char* name, uint32_t& out);
template <>
bool JsonParser::read_raw<uint64_t>(const nlohmann::json& value, const char* name, uint64_t& out);
template <>
bool JsonParser::read_raw<float>(const nlohmann::json& value, const char* name, float& out);
template <>
bool JsonParser::read_raw<double>(const nlohmann::json& value, const char* name, double& out);
template <>
bool JsonParser::read_raw<std::string>(const nlohmann::json& value, const char* name, std::string& out);
template <>
bool JsonParser::read_raw<DateTime>(const nlohmann::json& value, const char* name, DateTime& out);
