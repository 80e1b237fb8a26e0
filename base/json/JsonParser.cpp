/*
 * Parses JSON text into a document of limited nesting depth and lets readers walk it by name and
 * index, recording problems instead of throwing them. A stack of nodes leads from the root to the
 * current one: entering pushes a node, and the returned scope object pops it when destroyed, so
 * scopes must end in reverse order of their creation. Failed reads and failed entries are recorded
 * with the path of that stack and can be fetched later as one error with causes. Separately,
 * reports with a bounded excerpt go to the crash log, limited in number for each parser.
 */
#include "base/json/JsonParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/DateTime.h"
#include "base/core/SinglePrecision.h"
#include "base/json/JsonErrors.h"

using nlohmann::json;

namespace {

// Lives until program exit, so current_node can return a reference even when there is no node.
const json& shared_null() {
  static const json null_value;
  return null_value;
}

// Builds the document from the library's SAX events (its public interface)
// and refuses nesting deeper than the limit, so that what it builds can be
// written and copied by recursive code without running out of stack.
class DepthLimitedBuilder {
 public:
  // The values of the root object's members named in skipped are checked
  // but not built (nor is their member made).
  DepthLimitedBuilder(json& root, const std::vector<std::string>& skipped) : root_(root), skipped_(skipped) {}

  // Returning true from an event lets the library continue. Each scalar event must ask skip_scalar
  // first, because that call also ends the skipping of a scalar value.
  bool null() {
    if (!skip_scalar()) put(nullptr);
    return true;
  }
  bool boolean(bool v) {
    if (!skip_scalar()) put(v);
    return true;
  }
  bool number_integer(json::number_integer_t v) {
    if (!skip_scalar()) put(v);
    return true;
  }
  bool number_unsigned(json::number_unsigned_t v) {
    if (!skip_scalar()) put(v);
    return true;
  }
  bool number_float(json::number_float_t v, const json::string_t&) {
    if (!skip_scalar()) put(v);
    return true;
  }
  bool string(json::string_t& v) {
    if (!skip_scalar()) put(v);
    return true;
  }
  bool binary(json::binary_t& v) {
    if (!skip_scalar()) put(json::binary(std::move(v)));
    return true;
  }
  bool start_object(std::size_t) { return enter(json::value_t::object); }
  bool key(json::string_t& name) {
    // While skipping, stack_.back() is still the root object, so without this test a key inside
    // the skipped value would become a member of the root.
    if (skipping_) return true;
    // One open container at a key event means the key belongs to the root object. The same name
    // deeper down is built as usual.
    if (stack_.size() == 1 && !skipped_.empty() &&
        std::find(skipped_.begin(), skipped_.end(), name) != skipped_.end()) {
      skipping_ = true;
      return true;
    }
    // Creates the member as null or finds the earlier one, so of duplicate keys the last value
    // wins. The pointer stays valid while other members are added, because the library's objects
    // are node-based maps.
    member_ = &stack_.back()->operator[](name);
    return true;
  }
  bool end_object() { return leave(); }
  bool start_array(std::size_t) { return enter(json::value_t::array); }
  bool end_array() { return leave(); }
  // The library's own exception, of its own type, as its DOM builder throws it.
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    // Throwing the original type lets the caller's catch clause for parse errors read the byte
    // position from it.
    throw e;
  }

  bool too_deep() const { return too_deep_; }

 private:
  // Opens an array or object. Skipped containers count towards the depth as well, so a skipped
  // member cannot hide nesting beyond the limit. The container at exactly the limit is accepted
  // and the next one refused; returning false then ends the parse.
  bool enter(json::value_t type) {
    if (stack_.size() + skipped_open_ >= static_cast<std::size_t>(JsonParser::kMaxNestingDepth)) {
      too_deep_ = true;
      return false;
    }
    // A skipped container is only counted, as there is no value to point to.
    if (skipping_) ++skipped_open_;
    else stack_.push_back(put(type));
    return true;
  }
  bool leave() {
    if (!skipping_) {
      stack_.pop_back();
    } else if (--skipped_open_ == 0) {
      // The container that began the skipped value has closed, so the next key is built again.
      skipping_ = false;
    }
    return true;
  }
  // Whether a scalar belongs to a skipped value (a skipped scalar ends it).
  bool skip_scalar() {
    if (!skipping_) return false;
    if (skipped_open_ == 0) skipping_ = false;
    return true;
  }
  // Places a value into the open array or at the member named last; the first
  // value is the root.
  template <typename Value>
  json* put(Value&& v) {
    // Only the root is placed while nothing is open.
    if (stack_.empty()) {
      root_ = json(std::forward<Value>(v));
      return &root_;
    }
    json* open = stack_.back();
    if (open->is_array()) {
      auto& elements = open->get_ref<json::array_t&>();
      // Growing the array may move its elements, but no pointer in stack_ refers to them: only the
      // innermost open container grows, and its earlier elements are closed by then.
      elements.emplace_back(std::forward<Value>(v));
      return &elements.back();
    }
    *member_ = json(std::forward<Value>(v));
    return member_;
  }

  json& root_;
  const std::vector<std::string>& skipped_;
  std::vector<json*> stack_;  // the open arrays and objects, outermost first
  json* member_ = nullptr;    // the value of the member whose key came last
  bool too_deep_ = false;
  bool skipping_ = false;        // inside the value of a skipped member
  std::size_t skipped_open_ = 0;  // arrays and objects open inside it
};

// Depends on how the library stored the number: 1.0 and 1e3 count, 1 does not. An integer too
// large for 64 bits is stored as floating point as well and also counts.
bool has_fraction_or_exponent(const json& v) { return v.is_number_float(); }

// Integers of the parsed text without a minus sign are unsigned; values built
// in memory hold non-negative numbers as signed, which is the same text.
bool is_non_negative_integer(const json& v) {
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0);
}

// A negative number gives its two's complement, so -1 becomes 2^64 - 1. Callers cut the result to
// the width they need.
uint64_t integer_bits(const json& v) {
  return v.is_number_unsigned() ? v.get<uint64_t>() : static_cast<uint64_t>(v.get<int64_t>());
}

double xy_coordinate(const json& v, JsonParser::XYKind kind, bool exact) {
  // Stored coordinates have single precision.
  const double c = exact ? v.get<double>() : round_to_single(v.get<double>());
  // The negated comparison also catches NaN, which fails every <=. A point coordinate beyond the
  // limit becomes 0, while vector components keep their size.
  if (kind == JsonParser::XYKind::point && !(std::fabs(c) <= JsonParser::kMaxPointCoordinate)) return 0.0;
  return c;
}

}  // namespace

JsonParserScope::~JsonParserScope() {
  if (parser_) parser_->leave_manual();
}

// Owns the parsed document. If parsing fails, stack_ stays empty, which the methods that use the
// current node check for, and the single problem has the path "/[root]".
JsonParser::JsonParser(const std::string& text) {
  VNResult<json> parsed = parse_json_text(text);
  if (parsed.has_value()) {
    document_ = std::make_unique<json>(std::move(parsed.value()));
    stack_.push_back(Node{document_.get(), -1, "[root]"});
  } else {
    add_error(kind_parse_error, "[root]");
  }
}

// Keeps only a pointer to value, so value must outlive the parser and must not change while it is
// being read.
JsonParser::JsonParser(const json& value, std::string root_name) {
  stack_.push_back(Node{&value, -1, std::move(root_name)});
}

JsonParser::~JsonParser() = default;

// A position past the end is moved to the end. The excerpt starts half the context size before it,
// or at the start of the text when there is less, so it shows both sides of the fault.
std::string JsonParser::excerpt_at(const std::string& text, std::size_t position) {
  position = std::min(position, text.size());
  const std::size_t half = kReportContextBytes / 2;
  const std::size_t from = position > half ? position - half : 0;
  return "at byte " + std::to_string(position) + ": " + text.substr(from, kReportContextBytes);
}

VNResult<json> JsonParser::parse_json_text(const std::string& text, bool report) {
  return parse_json_text_skipping(text, {}, report);
}

VNResult<json> JsonParser::parse_json_text_skipping(const std::string& text, const std::vector<std::string>& skipped,
                                                    bool report) {
  try {
    // The library takes a NUL byte for the end of the text and would accept
    // whatever follows it; JSON has no place for one outside strings either.
    const std::size_t nul = text.find('\0');
    // Text that does not end in '}' is refused in the same way, but without a log entry.
    if (nul != std::string::npos) {
      if (report && text.back() == '}')
        crash_log_message("VNMFile::setFromJsonString (parse_error)", excerpt_at(text, nul));
      return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(
          "syntax error: NUL byte at offset " + std::to_string(nul)));
    }
    json result;
    DepthLimitedBuilder builder(result, skipped);
    // The last argument is the strict mode: anything but white space after the value is an error.
    const bool ok = json::sax_parse(text, &builder, json::input_format_t::json, true);
    // Must come before the test of ok, since stopping at the depth limit makes ok false too and
    // the more exact message would be lost.
    if (builder.too_deep()) {
      return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(
          "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels"));
    }
    if (!ok) return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>("syntax error"));
    return result;
  } catch (const json::parse_error& e) {
    // The library counts from 1 the byte it stopped at.
    if (report && !text.empty() && text.back() == '}')
      crash_log_message("VNMFile::setFromJsonString (parse_error)", excerpt_at(text, e.byte > 0 ? e.byte - 1 : 0));
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  } catch (const json::exception& e) {
    // Other library errors, such as a number out of range, carry no byte position, so the message
    // itself is logged.
    if (report) crash_log_message("VNMFile::setFromJsonString (exception)", std::string(e.what()).substr(0, kReportContextBytes));
    return VNErrorPtr(std::make_shared<VNError_NLohmann_JsonParseError>(e.what()));
  }
}

// kind_detail has no words here, because get_error passes on that problem's own error object.
const char* JsonParser::kind_words(int kind) {
  switch (kind) {
    case kind_parse_error:
      return "general parse error";
    case kind_wrong_type:
      return "wrong type";
    case kind_missing:
      return "node does not exist";
    case kind_wrong_array_size:
      return "wrong array size";
    case kind_unknown_enum:
      return "unknown enum";
    case kind_invalid_enum:
      return "invalid enum";
    case kind_out_of_range:
      return "value out of range";
    default:
      return "";
  }
}

// Returns null when nothing was recorded. Otherwise each call builds a new error whose causes
// stand in the order the problems occurred.
VNErrorPtr JsonParser::get_error() const {
  if (problems_.empty()) return nullptr;
  auto error = std::make_shared<VNError_JsonParseError>();
  error->causes.reserve(problems_.size());
  for (const Problem& p : problems_) {
    if (p.kind == kind_detail) {
      error->causes.push_back(p.detail);
    } else {
      error->causes.push_back(
          std::make_shared<VNError_JsonParseError_Detail>(p.path + ": " + kind_words(p.kind)));
    }
  }
  return error;
}

// ---------------------------------------------------------------- navigation

bool JsonParser::has_member(const char* name) const {
  if (stack_.empty()) return false;
  const json& node = *stack_.back().node;
  return node.is_object() && node.find(name) != node.end();
}

// The member has to exist: an absent one raises a soft assertion and counts as no array. Call
// has_member first when it is optional.
bool JsonParser::is_array(const char* name) const {
  if (stack_.empty()) return false;
  if (!has_member(name)) {
    soft_assert(false, "JsonParser::is_array", "542934685984");
    return false;
  }
  return stack_.back().node->find(name)->is_array();
}

const json& JsonParser::current_node() const { return stack_.empty() ? shared_null() : *stack_.back().node; }

// For a node entered as an array this is its element count, not a position. It is -1 for other
// nodes and 0 when there is no node.
int JsonParser::current_index() const { return stack_.empty() ? 0 : stack_.back().index; }

// Joins the names from the root down, as in "[root]/items/2" for the third element of items.
std::string JsonParser::node_path() const {
  std::string path;
  for (const Node& n : stack_) {
    if (!path.empty()) path += '/';
    path += n.name;
  }
  return path;
}

// Leaves the stack unchanged when it returns false, so a caller pops only after a successful push.
bool JsonParser::push_member(const char* name) {
  if (stack_.empty()) return false;
  const json& node = *stack_.back().node;
  if (!node.is_object()) return false;
  const auto it = node.find(name);
  if (it == node.end()) return false;
  stack_.push_back(Node{&*it, -1, name});
  return true;
}

// Pushes the member first and checks its type afterwards. On true it stays pushed and the caller
// owes one leave_manual; on false the stack is as before.
bool JsonParser::enter_internal(const char* name, bool required, bool array) {
  if (!push_member(name)) {
    if (required) {
      report(std::string("JsonParser enter_internal node does not exist: ") + name + "[" + node_path() + "]");
      // The member was not pushed, so its name has to be added to the path here.
      add_error(kind_missing, name);
    }
    return false;
  }
  const json& member = *stack_.back().node;
  if (!array) {
    if (member.is_object()) return true;
    report(std::string("JsonParser enter_internal is not an object: ") + name + "[" + node_path() + "]");
  } else if (member.is_array()) {
    if (member.size() > static_cast<std::size_t>(INT_MAX)) {
      // The element count must not be cut to a smaller one.
      add_error(kind_wrong_array_size);
      stack_.pop_back();
      return false;
    }
    // The index field of an array node holds the element count, which the size checks and
    // enter_element_internal rely on.
    stack_.back().index = static_cast<int>(member.size());
    return true;
  } else {
    report(std::string("JsonParser enter_internal is not an array: ") + name + "[" + node_path() + "]");
  }
  // Recorded before the pop, so that the path ends in the member itself. An optional member gets
  // here too: it may be absent, but not of the wrong type.
  add_error(kind_wrong_type);
  stack_.pop_back();
  return false;
}

bool JsonParser::enter_array_internal(const char* name, bool required, std::optional<int> minimum,
                                      std::optional<int> maximum) {
  // A wrong type has already been reported and undone there, so only the size remains to be
  // checked.
  if (!enter_internal(name, required, true)) return false;
  const int count = stack_.back().index;
  const char* what = nullptr;
  if (minimum && count < *minimum) what = "JsonParser enter_array_internal too small: ";
  else if (maximum && count > *maximum) what = "JsonParser enter_array_internal too large: ";
  if (!what) return true;
  report(std::string(what) + name);
  // Has to precede leave_manual, because the path comes from the stack.
  add_error(kind_wrong_array_size);
  leave_manual();
  return false;
}

bool JsonParser::enter_element_internal(int i) {
  if (stack_.empty()) return false;
  Node& top = stack_.back();
  // Nodes not entered as arrays have the index -1, so each i is refused for them.
  if (i < 0 || i >= top.index) {
    report("JsonParser enter_element_internal element does not exist: " + std::to_string(i));
    add_error(kind_missing);
    return false;
  }
  // Taken before the push, which may move the stack's nodes and leave top dangling.
  const json* element = &(*top.node)[static_cast<std::size_t>(i)];
  stack_.push_back(Node{element, -1, std::to_string(i)});
  return true;
}

// Undoes one successful enter. Leaving the root raises a soft assertion but still pops it;
// afterwards the parser behaves as if it had no document.
void JsonParser::leave_manual() {
  if (stack_.size() <= 1) soft_assert(false, "JsonParser::leave_manual", "2357298734");
  if (!stack_.empty()) stack_.pop_back();
}

namespace {
// A null result means that nothing was entered. Otherwise the scope leaves the node when
// destroyed, so the caller has to keep it while reading; dropping it at once would leave again
// immediately.
JsonParserScopePtr scope_if(bool entered, JsonParser* parser) {
  return entered ? std::make_unique<JsonParserScope>(parser) : nullptr;
}
}  // namespace

JsonParserScopePtr JsonParser::enter(const char* name) { return scope_if(enter_internal(name, true, false), this); }
JsonParserScopePtr JsonParser::enter_optional(const char* name) {
  return scope_if(enter_internal(name, false, false), this);
}
JsonParserScopePtr JsonParser::enter_array(const char* name) {
  return scope_if(enter_array_internal(name, true, std::nullopt, std::nullopt), this);
}
JsonParserScopePtr JsonParser::enter_array_optional(const char* name) {
  return scope_if(enter_array_internal(name, false, std::nullopt, std::nullopt), this);
}
// The same bound as minimum and maximum demands exactly n elements.
JsonParserScopePtr JsonParser::enter_array_of_size(const char* name, int n) {
  return scope_if(enter_array_internal(name, true, n, n), this);
}
// Optional covers absence only: an array that is present with another size is still recorded as a
// problem.
JsonParserScopePtr JsonParser::enter_array_of_size_optional(const char* name, int n) {
  return scope_if(enter_array_internal(name, false, n, n), this);
}
JsonParserScopePtr JsonParser::enter_array_min_size(const char* name, int n) {
  return scope_if(enter_array_internal(name, true, n, std::nullopt), this);
}
JsonParserScopePtr JsonParser::enter_array_min_size_optional(const char* name, int n) {
  return scope_if(enter_array_internal(name, false, n, std::nullopt), this);
}
JsonParserScopePtr JsonParser::enter_element(int i) { return scope_if(enter_element_internal(i), this); }

// ------------------------------------------------------------------ problems

void JsonParser::add_error(int kind, const char* name) {
  Problem p;
  p.path = node_path();
  if (name) {
    p.path += '/';
    p.path += name;
  }
  p.kind = kind;
  problems_.push_back(std::move(p));
}

// For problems that already have an error object of their own; get_error lists it unchanged among
// the causes.
void JsonParser::add_error_detail(VNErrorPtr detail) {
  Problem p;
  p.path = node_path();
  p.kind = kind_detail;
  p.detail = std::move(detail);
  problems_.push_back(std::move(p));
}

// ------------------------------------------------------------------- reports

namespace {

// Appends the compact text of value to out, stopping once out holds limit
// bytes: a report must not cost the size of the document.
void append_bounded(const json& value, std::string& out, std::size_t limit) {
  // The limit applies to the whole of out, including what it held before. Each level adds a
  // bracket before it goes deeper, so this test bounds the recursion as well.
  if (out.size() >= limit) return;
  switch (value.type()) {
    case json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end() && out.size() < limit; ++it) {
        if (!first) out += ',';
        first = false;
        // Wrapped as a JSON string, the key is quoted and escaped by the string case below.
        append_bounded(json(it.key().substr(0, limit)), out, limit);
        out += ':';
        append_bounded(it.value(), out, limit);
      }
      // Added even when the loop stopped at the limit, so out can end up somewhat longer;
      // report_context cuts it.
      out += '}';
      break;
    }
    case json::value_t::array: {
      out += '[';
      bool first = true;
      for (auto it = value.begin(); it != value.end() && out.size() < limit; ++it) {
        if (!first) out += ',';
        first = false;
        append_bounded(*it, out, limit);
      }
      out += ']';
      break;
    }
    case json::value_t::string:
      // The cut can split a UTF-8 sequence, which the library would by default answer with an
      // exception; the replace handler writes a substitute character instead.
      out += json(value.get_ref<const std::string&>().substr(0, limit))
                 .dump(-1, ' ', false, json::error_handler_t::replace);
      break;
    default:
      out += value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace

std::string JsonParser::report_context() const {
  if (stack_.empty()) return "null";
  std::string out = node_path() + ": ";
  // The path comes on top of the allowance, so a long path does not use up the room for the value.
  const std::size_t limit = out.size() + kReportContextBytes;
  append_bounded(*stack_.back().node, out, limit);
  if (out.size() > limit) out.resize(limit);
  return out;
}

bool JsonParser::may_report() {
  if (!get_crash_log_uploader()) return false;  // nobody listens: skip the document text
  if (reports_sent_ > kMaxReports) return false;
  // The first report beyond the limit is replaced by one closing message. The counter then stays
  // above the limit, so later calls stop at the test before this one.
  if (++reports_sent_ > kMaxReports) {
    crash_log_message("JsonParser further reports of this document left out",
                      std::to_string(problems_.size()) + " problems so far");
    return false;
  }
  return true;
}

void JsonParser::report(const std::string& tag) {
  // The context is built only after may_report agrees, which spares the work when nobody listens
  // or the limit is reached.
  if (may_report()) crash_log_message(tag, report_context());
}

void JsonParser::report_soft_warn(const std::string& place) {
  if (may_report()) soft_warn(false, place, report_context());
}

void JsonParser::report_soft_assert(const std::string& place) {
  if (may_report()) soft_assert(false, place, report_context());
}

// ------------------------------------------------------------------- reading

JsonParser::MemberLookup JsonParser::find_member_for_read(const char* name, bool required, bool has_default,
                                                          const json*& member) {
  if (stack_.empty()) return MemberLookup::no_node;
  const json& node = *stack_.back().node;
  if (node.is_object()) {
    const auto it = node.find(name);
    if (it != node.end()) {
      // A null counts as "use the default" only if the caller has one. Without a default it is
      // returned as found, and the conversion decides what null means.
      if (it->is_null() && has_default) {
        report(std::string("null value read for tag: ") + name);
        return MemberLookup::null_with_default;
      }
      member = &*it;
      return MemberLookup::found;
    }
  }
  // Also reached when the current node is not an object, which is treated like a missing member.
  if (required) {
    report_soft_warn(std::string("JsonParser missing required field: ") + name);
    add_error(kind_missing, name);
  }
  return MemberLookup::missing;
}

// Sets value only when the result is matched. Null with a default gives default_true, while an
// absent member or unknown text with a default gives default_false, so the caller can tell the two
// apart.
JsonParser::EnumLookup JsonParser::read_enum_value(const char* name, bool required, bool has_default,
                                                   const std::map<int, std::string>& table, int& value) {
  const json* member = nullptr;
  switch (find_member_for_read(name, required, has_default, member)) {
    case MemberLookup::no_node:
      return EnumLookup::failed;
    case MemberLookup::null_with_default:
      return EnumLookup::default_true;
    case MemberLookup::missing:
      return has_default ? EnumLookup::default_false : EnumLookup::failed;
    case MemberLookup::found:
      break;
  }
  // A value that is not a string is an error even when there is a default.
  if (!member->is_string()) {
    report_soft_warn("JsonParser wrong enum type");
    add_error(kind_wrong_type);
    return EnumLookup::failed;
  }
  const std::string& text = member->get_ref<const std::string&>();
  // Searches by text in ascending order of the numbers, so if two entries share a text the lower
  // number wins.
  for (const auto& entry : table) {
    if (entry.second == text) {
      value = entry.first;
      return EnumLookup::matched;
    }
  }
  // Text that is not in the table is accepted silently when a default exists; without one it is
  // recorded as a problem.
  if (has_default) return EnumLookup::default_false;
  report_soft_assert("JsonParser unknown enum: " + text);
  add_error(kind_unknown_enum);
  return EnumLookup::failed;
}

// Null counts as a successful read: the caller has already set the type's zero value, and the
// report is the only trace.
bool JsonParser::read_raw_null(const char* /*name*/) {
  report("JsonParser read null type");
  return true;
}

// Without a name the failure is reported and returned, but not recorded among the problems.
bool JsonParser::read_raw_wrong_type(const char* name) {
  report("JsonParser read_raw wrong type");
  if (name) add_error(kind_wrong_type, name);
  return false;
}

// One specialisation per value type: accepted when ok, converted by conv.
#define VN_JSON_READ_RAW(T, accepted, converted, null_result)                                  \
  template <>                                                                                  \
  bool JsonParser::read_raw<T>(const json& value, const char* name, T& out) {                  \
    if (accepted) {                                                                            \
      out = converted;                                                                         \
      return true;                                                                             \
    }                                                                                          \
    if (value.is_null()) {                                                                     \
      out = null_result;                                                                       \
      return read_raw_null(name);                                                              \
    }                                                                                          \
    return read_raw_wrong_type(name);                                                          \
  }

// Integer types refuse floating-point numbers, so 1.0 is a wrong type for them, while float and
// double also accept integers. Narrow types keep the low bits: 300 read as uint8_t gives 44, and
// 4294967295 read as int32_t gives -1. The uint types refuse negative numbers as a wrong type. Use
// read_raw_in_range where a value that does not fit must be refused.
VN_JSON_READ_RAW(bool, value.is_boolean(), value.get<bool>(), false)
VN_JSON_READ_RAW(int32_t, value.is_number_integer(), static_cast<int32_t>(static_cast<uint32_t>(integer_bits(value))), 0)
VN_JSON_READ_RAW(int64_t, value.is_number_integer(), static_cast<int64_t>(integer_bits(value)), 0)
VN_JSON_READ_RAW(unsigned long long, value.is_number_integer(), integer_bits(value), 0)
VN_JSON_READ_RAW(uint8_t, is_non_negative_integer(value), static_cast<uint8_t>(integer_bits(value)), 0)
VN_JSON_READ_RAW(uint16_t, is_non_negative_integer(value), static_cast<uint16_t>(integer_bits(value)), 0)
VN_JSON_READ_RAW(uint32_t, is_non_negative_integer(value), static_cast<uint32_t>(integer_bits(value)), 0)
VN_JSON_READ_RAW(uint64_t, is_non_negative_integer(value), integer_bits(value), 0)
VN_JSON_READ_RAW(float, value.is_number(), nearest_float(value.get<double>()), 0.0f)
VN_JSON_READ_RAW(double, value.is_number(), value.get<double>(), 0.0)
VN_JSON_READ_RAW(std::string, value.is_string(), value.get_ref<const std::string&>(), std::string())
#undef VN_JSON_READ_RAW

namespace {

// Whether an integer value lies in the range of T.
template <typename T>
bool fits_integer(const json& value) {
  constexpr uint64_t max = static_cast<uint64_t>(std::numeric_limits<T>::max());
  // Compared as unsigned, since a value above the int64_t maximum would turn negative in a signed
  // comparison.
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= max;
  const int64_t v = value.get<int64_t>();
  // Negative numbers never fit an unsigned type. For int32_t, -2147483648 still fits and
  // -2147483649 does not.
  if (v < 0) return std::numeric_limits<T>::is_signed && v >= static_cast<int64_t>(std::numeric_limits<T>::min());
  return static_cast<uint64_t>(v) <= max;
}

}  // namespace

template <typename T>
bool JsonParser::read_raw_in_range(const json& value, const char* name, T& out) {
  // Only integers are checked here; null, floating-point numbers and other types go on to read_raw
  // and are treated as usual. A negative number for an unsigned type is therefore out of range
  // here, not a wrong type.
  if (value.is_number_integer() && !fits_integer<T>(value)) {
    report("JsonParser read_raw value out of range");
    add_error(kind_out_of_range, name);
    return false;
  }
  return read_raw(value, name, out);
}

// The template is defined in this source file, so other files can link only to the types
// instantiated here. A further type needs its own line.
template bool JsonParser::read_raw_in_range<int32_t>(const json&, const char*, int32_t&);
template bool JsonParser::read_raw_in_range<int64_t>(const json&, const char*, int64_t&);
template bool JsonParser::read_raw_in_range<uint8_t>(const json&, const char*, uint8_t&);
template bool JsonParser::read_raw_in_range<uint16_t>(const json&, const char*, uint16_t&);
template bool JsonParser::read_raw_in_range<uint32_t>(const json&, const char*, uint32_t&);

// Unlike the types above, null is a wrong type here, not a zero value. Text that is no date
// returns false without recording a problem, and out is written only on success.
template <>
bool JsonParser::read_raw<DateTime>(const json& value, const char* name, DateTime& out) {
  if (!value.is_string()) {
    if (name) add_error(kind_wrong_type, name);
    return false;
  }
  const std::string& text = value.get_ref<const std::string&>();
  const std::optional<DateTime> d = DateTime::parse_iso_string(text);
  if (!d) {
    // Not a date: keep what the reader had instead of a made-up date; the
    // document stays readable.
    if (may_report()) soft_warn(false, std::string("JsonParser read_raw<DateTime> not a date: ") + (name ? name : ""), text);
    return false;
  }
  out = *d;
  return true;
}

// Reads an object with the members x and y, for points and vectors alike. On false, x and y keep
// their values. A value that is not an object is recorded as missing, not as a wrong type.
bool JsonParser::read_raw_xy(const json& value, const char* name, XYKind kind, double& x, double& y) {
  const bool point = kind == XYKind::point;
  json::const_iterator xi, yi;
  if (!value.is_object() || (xi = value.find("x")) == value.end() || (yi = value.find("y")) == value.end()) {
    report(point ? "JsonParser read_raw<GPoint> x/y does not exist" : "JsonParser read_raw<GVector> x/y does not exist");
    add_error(kind_missing, name);
    return false;
  }
  // If either coordinate of a point is null, both become 0, even when the other holds a number. A
  // vector with a null fails the type check below.
  if (point && (xi->is_null() || yi->is_null())) {
    x = 0.0;
    y = 0.0;
    return true;
  }
  // Only numbers stored as floating point are accepted: {"x": 1.0, "y": 2.5} is read, but {"x": 1,
  // "y": 2.5} is a wrong type.
  if (!has_fraction_or_exponent(*xi) || !has_fraction_or_exponent(*yi)) {
    report(point ? "JsonParser read_raw<GPoint> wrong type" : "JsonParser read_raw<GVector> wrong type");
    add_error(kind_wrong_type, name);
    return false;
  }
  // Each coordinate is limited on its own, so an excessive x becomes 0 while y is kept.
  x = xy_coordinate(*xi, kind, exact_coordinates_);
  y = xy_coordinate(*yi, kind, exact_coordinates_);
  return true;
}
