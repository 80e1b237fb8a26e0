/*
 * Checks the JSON parser that walks a document with a stack of nodes and reads typed members from
 * it. Two outputs are watched side by side: the problems the parser collects, which get_error()
 * turns into one error with causes, and the reports it sends to the crash log, caught here by a
 * recorder. Some faults show up in only one of the two, so most tests check both. Entering a node
 * returns a scope object, and the node stays current for as long as that object lives. Most
 * behaviour is laid down in case tables, with output variables starting at a value that shows
 * whether a failed read touched them.
 */
#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/TestTranslations.h"
#include "base/core/DateTime.h"
#include "base/json/JsonErrors.h"
#include "support/CrashLogRecorder.h"

namespace {

// A two-double type of a higher layer, bound to the parser the way such
// layers do it.
struct TestPoint {
  // The -1 marks an untouched point, so a test can tell a refused read from one that gave 0.
  double x = -1, y = -1;
};
struct TestVector {
  double x = -1, y = -1;
};

}  // namespace

// A specialization of a member template must stand in a namespace that encloses the class and
// before its first use, so the unnamed namespace is closed for these two and opened again after
// them.
template <>
inline bool JsonParser::read_raw<TestPoint>(const nlohmann::json& v, const char* name, TestPoint& out) {
  double x = 0, y = 0;
  // Reads into locals and assigns out only once both coordinates are there, so a refused value
  // leaves out as it was.
  if (!read_raw_xy(v, name, XYKind::point, x, y)) return false;
  out = TestPoint{x, y};
  return true;
}

template <>
inline bool JsonParser::read_raw<TestVector>(const nlohmann::json& v, const char* name, TestVector& out) {
  double x = 0, y = 0;
  // The kind selects the rules as well as the tag of the report: a point coordinate of 2e10
  // becomes 0 and a null one is accepted, while a vector keeps 2e10 and refuses null, as the table
  // of XYCase shows.
  if (!read_raw_xy(v, name, XYKind::vector, x, y)) return false;
  out = TestVector{x, y};
  return true;
}

namespace {

// Flattens each problem to "path: kind", in the order recorded, so one vector comparison checks
// count, order, place and kind together.
std::vector<std::string> problem_texts(const JsonParser& p) {
  std::vector<std::string> out;
  for (const auto& pr : p.get_problems()) out.push_back(pr.path + ": " + JsonParser::kind_words(pr.kind));
  return out;
}

class JsonParserBase : public ::testing::Test {
 protected:
  // Registers the long forms alone. Without a "-short" entry the short message falls back to the
  // long one, which LibraryDescriptionKept relies on; ShortFormsWhenTheyExist adds such entries
  // itself.
  ScopedTranslationPool texts{{"error:JsonParseError", "JSON parse error"},
                              {"error:JsonParseError_Detail", "JSON error: {}"},
                              {"error:NLohmann_JsonParseError", "Parse error '{}'"}};
  CrashLogRecorder recorder;
};

// ---------------------------------------------------------------- parsing

using JsonParserParse = JsonParserBase;

TEST_F(JsonParserParse, EmptyObjectParses) {
  JsonParser p("{}");
  EXPECT_EQ(p.get_error(), nullptr);
  EXPECT_EQ(p.node_path(), "[root]");
  // The root takes up one level of the stack, so depth 1 means "at the root" and 0 is left for a
  // parser without a document.
  EXPECT_EQ(p.depth(), 1u);
  // For an entered array the index is its number of elements, for an object it is -1. The root
  // gives -1 too, even when it is an array.
  EXPECT_EQ(p.current_index(), -1);
}

TEST_F(JsonParserParse, StoredPlainFormWithLeadingBlankParses) {
  JsonParser p(" {\"a\": 1}");
  EXPECT_EQ(p.get_error(), nullptr);
  EXPECT_TRUE(p.has_member("a"));
}

struct BadText {
  // A std::string rather than a pointer, since some cases hold a NUL byte in the middle or at the
  // start.
  std::string text;
  const char* tag;  // report of the parse step, "" for none
};

const char* const kSyntax = "VNMFile::setFromJsonString (parse_error)";
const char* const kOther = "VNMFile::setFromJsonString (exception)";

class JsonParserBadText : public JsonParserBase, public ::testing::WithParamInterface<BadText> {};

TEST_P(JsonParserBadText, OneParseProblemAndEmptyStack) {
  JsonParser p(GetParam().text);
  EXPECT_EQ(problem_texts(p), std::vector<std::string>{"/[root]: general parse error"});
  // A failed parse leaves no root behind: depth is 0 and the index is 0, not the -1 of a readable
  // root.
  EXPECT_EQ(p.depth(), 0u);
  EXPECT_TRUE(p.current_node().is_null());
  EXPECT_EQ(p.current_index(), 0);
  if (*GetParam().tag) {
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.reports()[0].tag, GetParam().tag);
    const std::string payload = recorder.reports()[0].payload;
    // Compares pointers, not characters. It holds because the cases use the constant kSyntax
    // itself; a new case with the same words as its own literal could land in the other branch.
    if (GetParam().tag == kSyntax) {
      // The bytes around the error, here the whole short text.
      EXPECT_EQ(payload.rfind("at byte ", 0), 0u) << payload;
      // The expected text passes through the same UTF-8 cleaning as the log, because one case
      // holds the byte 0xff, which is not valid UTF-8.
      EXPECT_EQ(payload.substr(payload.find(": ") + 2), crash_log_valid_utf8(GetParam().text));
    } else {
      // The library's description names the number.
      EXPECT_NE(payload.find("1e999"), std::string::npos) << payload;
    }
  } else {
    EXPECT_EQ(recorder.count(), 0u);
  }
  recorder.clear();
  const VNErrorPtr e = p.get_error();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->get_full_message(), "JSON parse error\nJSON error: /[root]: general parse error");
  // After a failed parse every operation behaves as on an empty stack.
  EXPECT_FALSE(p.has_member("a"));
  EXPECT_EQ(p.enter_optional("a"), nullptr);
  EXPECT_EQ(p.enter_element(0), nullptr);
  EXPECT_EQ(p.enter("a"), nullptr);
  std::string s = "keep";
  EXPECT_FALSE(p.read(s, "a", true, std::optional<std::string>()));
  EXPECT_EQ(s, "keep");
  // Of the calls above only enter("a") adds a problem. The optional enter, the element enter and
  // the read stay silent without a current node, and the path starts with "/" because there is no
  // root to name.
  EXPECT_EQ(problem_texts(p),
            (std::vector<std::string>{"/[root]: general parse error", "/a: node does not exist"}));
}

// In these cases a syntax error is reported exactly when the text ends in a closing brace: {"a":}
// is, while {"a": 1 and [1, 2,] only leave the parse problem. The number 1e999 is reported with
// either ending. Texts with NUL bytes need an explicit length, as the plain constructor would stop
// at the first one: 7 + 1 + 7 bytes make the 15.
INSTANTIATE_TEST_SUITE_P(Texts, JsonParserBadText,
                         ::testing::Values(BadText{"", ""}, BadText{"   ", ""}, BadText{"{\"a\":}", kSyntax},
                                           BadText{"{\"a\": 1} {}", kSyntax}, BadText{"{\"a\": 1} x", ""},
                                           BadText{"{/* no comments */}", kSyntax}, BadText{"{\"a\": 1", ""},
                                           BadText{"[1, 2,]", ""}, BadText{"{\"s\": \"\xff\"}", kSyntax},
                                           // not a syntax error of the library: reported whatever the end
                                           BadText{"{\"n\": 1e999}", kOther}, BadText{"[1e999]", kOther},
                                           // the library would stop at a NUL byte and take the rest for nothing
                                           BadText{std::string("{}\0", 3), ""},
                                           BadText{std::string("{\"a\":1}\0{\"b\":2}", 15), kSyntax},
                                           BadText{std::string("\0{}", 3), kSyntax}));

TEST_F(JsonParserParse, EscapedNulInsideAStringParses) {
  JsonParser p(R"({"a": "x\u0000y"})");
  std::string a;
  EXPECT_TRUE(p.read(a, "a"));
  // Three bytes with a NUL in the middle; the length is given because a plain literal would be cut
  // to "x".
  EXPECT_EQ(a, std::string("x\0y", 3));
}

TEST_F(JsonParserParse, LibraryDescriptionKept) {
  const VNResult<nlohmann::json> r = JsonParser::parse_json_text("{\"a\":}");
  ASSERT_FALSE(r.has_value());
  // The static parse function returns the library's own wording in a typed error, whereas a
  // JsonParser built on the same text records just "general parse error".
  const auto* e = dynamic_cast<const VNError_NLohmann_JsonParseError*>(r.get_error().get());
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e->description.find("syntax error"), std::string::npos) << e->description;
  EXPECT_EQ(e->get_message(), "Parse error '" + e->description + "'");
  EXPECT_EQ(e->get_short_message(), e->get_message());
}

TEST_F(JsonParserParse, NestingLimit) {
  const int limit = JsonParser::kMaxNestingDepth;
  const std::string inside = std::string(limit, '[') + std::string(limit, ']');
  EXPECT_TRUE(JsonParser::parse_json_text(inside).has_value());
  // Objects and arrays count alike: the outer object takes one level, so limit - 1 arrays inside
  // it reach the limit exactly.
  const std::string mixed = "{\"a\":" + std::string(limit - 1, '[') + std::string(limit - 1, ']') + "}";
  EXPECT_TRUE(JsonParser::parse_json_text(mixed).has_value());
  // Brackets inside strings do not count.
  EXPECT_TRUE(JsonParser::parse_json_text("{\"a\":\"" + std::string(2 * limit, '[') + "\"}").has_value());

  // One level more than the limit is refused, which together with the accepted text above pins the
  // boundary from both sides.
  const std::string too_deep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
  const VNResult<nlohmann::json> r = JsonParser::parse_json_text(too_deep);
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.get_error()->get_message().find("nesting"), std::string::npos);
  // Far deeper than the stack could take: must fail, not crash.
  EXPECT_FALSE(JsonParser::parse_json_text(std::string(1000000, '[')).has_value());
  JsonParser p(std::string(200000, '{') + "\"a\":1" + std::string(200000, '}'));
  EXPECT_EQ(p.get_problems().size(), 1u);
}

// A skipped member of the top object is left out, but its text must still be
// JSON within the nesting limit: a file is refused alike whether read whole or not.
TEST_F(JsonParserParse, SkippedTopMembers) {
  const int limit = JsonParser::kMaxNestingDepth;
  const std::vector<std::string> skipped = {"elements", "x"};
  struct Case {
    const char* what;
    std::string text;
    const char* kept;  // the value's dump; nullptr: refused
  };
  const std::vector<Case> cases = {
      {"array", R"({"a":1,"elements":[{"p":[1,2]},3],"b":{"c":2}})", R"({"a":1,"b":{"c":2}})"},
      {"scalar", R"({"x":"v","a":[1]})", R"({"a":[1]})"},
      {"empty containers", R"({"elements":[[],{}],"x":{},"a":null})", R"({"a":null})"},
      {"only at the top", R"({"a":{"elements":[1],"x":2}})", R"({"a":{"elements":[1],"x":2}})"},
      {"top array", R"([{"elements":1}])", R"([{"elements":1}])"},
      {"nesting at the limit", "{\"elements\":" + std::string(limit - 1, '[') + std::string(limit - 1, ']') + "}", "{}"},
      {"syntax error inside", R"({"elements":[1,,2],"a":1})", nullptr},
      {"too deep inside", "{\"elements\":" + std::string(limit, '[') + std::string(limit, ']') + "}", nullptr},
  };
  for (const Case& c : cases) {
    const VNResult<nlohmann::json> r = JsonParser::parse_json_text_skipping(c.text, skipped, false);
    if (!c.kept) {
      EXPECT_FALSE(r.has_value()) << c.what;
      // The refused texts go through the plain parse too, to show that skipping a member does not
      // make the parser more lenient.
      EXPECT_FALSE(JsonParser::parse_json_text(c.text, false).has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.what;
    // dump() writes no blanks and the library keeps object keys sorted, so the kept texts must be
    // compact with their keys in alphabetical order.
    EXPECT_EQ(r.value().dump(), c.kept) << c.what;
  }
}

// ------------------------------------------------------------- navigation

const char* const kDoc = R"({
  "style": 5, "obj": {"inner": {"x": 1}}, "points": [1, 2, 3], "empty": [],
  "elements": [{"class": "a"}, {"name": "b"}, 7, {"class": "c"}], "n": null, "Case": 1
})";

struct EnterCase {
  const char* label;
  // Has to drop the scope before it returns, because the test then expects the parser to be back
  // at the root.
  std::function<bool(JsonParser&)> op;  // true when a scope was returned
  bool entered;
  std::vector<std::string> problems;
  std::string path_while_entered;
  bool reported;
};

class JsonParserEnter : public JsonParserBase, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(JsonParserEnter, ResultProblemsAndStack) {
  const EnterCase& c = GetParam();
  JsonParser p(kDoc);
  ASSERT_EQ(p.get_error(), nullptr);
  // Cleared so that the count below covers nothing but the operation of the case.
  recorder.clear();
  EXPECT_EQ(c.op(p), c.entered) << c.label;
  EXPECT_EQ(problem_texts(p), c.problems) << c.label;
  EXPECT_EQ(p.node_path(), "[root]") << c.label << ": the scope must have left again";
  EXPECT_EQ(recorder.count() > 0, c.reported) << c.label;
}

// Wraps an enter call into the form EnterCase wants: it checks path and index while the scope is
// alive, then lets it go on return. An expected index of -2 means "do not check", since -1 is a
// real answer for objects.
template <typename F>
std::function<bool(JsonParser&)> entering(F enter, std::string expected_path, int expected_index = -2) {
  // Captured by value, because the returned function is stored in the case table and runs long
  // after this call has ended.
  return [enter, expected_path, expected_index](JsonParser& p) {
    JsonParserScopePtr s = enter(p);
    if (!s) return false;
    EXPECT_EQ(p.node_path(), expected_path);
    if (expected_index != -2) {
      EXPECT_EQ(p.current_index(), expected_index);
    }
    return true;
  };
}

// Optional excuses only absence. An optional member that exists with the wrong type or array size
// is recorded and reported like a required one, and null counts as a wrong type here, not as
// missing. Names are matched with their case, so OBJ does not find obj.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonParserEnter,
    ::testing::Values(
        EnterCase{"object", entering([](JsonParser& p) { return p.enter("obj"); }, "[root]/obj", -1), true, {}, "", false},
        EnterCase{"nested", entering([](JsonParser& p) {
                    auto a = p.enter("obj");
                    auto b = p.enter("inner");
                    EXPECT_EQ(p.node_path(), "[root]/obj/inner");
                    EXPECT_TRUE(p.has_member("x"));
                    // Locals are destroyed in reverse order, so b leaves "inner" first and the
                    // returned scope still stands on "obj", the path the wrapper then checks.
                    return b ? std::move(a) : nullptr;
                  }, "[root]/obj"), true, {}, "", false},
        EnterCase{"missing required", [](JsonParser& p) { return p.enter("nothing") != nullptr; }, false,
                  {"[root]/nothing: node does not exist"}, "", true},
        EnterCase{"missing optional", [](JsonParser& p) { return p.enter_optional("nothing") != nullptr; }, false,
                  {}, "", false},
        EnterCase{"number as object", [](JsonParser& p) { return p.enter("style") != nullptr; }, false,
                  {"[root]/style: wrong type"}, "", true},
        EnterCase{"optional number as object", [](JsonParser& p) { return p.enter_optional("style") != nullptr; },
                  false, {"[root]/style: wrong type"}, "", true},
        EnterCase{"array as object", [](JsonParser& p) { return p.enter("points") != nullptr; }, false,
                  {"[root]/points: wrong type"}, "", true},
        EnterCase{"object as array", [](JsonParser& p) { return p.enter_array("obj") != nullptr; }, false,
                  {"[root]/obj: wrong type"}, "", true},
        EnterCase{"null as array", [](JsonParser& p) { return p.enter_array_optional("n") != nullptr; }, false,
                  {"[root]/n: wrong type"}, "", true},
        EnterCase{"array", entering([](JsonParser& p) { return p.enter_array("points"); }, "[root]/points", 3), true,
                  {}, "", false},
        EnterCase{"exact size", entering([](JsonParser& p) { return p.enter_array_of_size("points", 3); },
                                         "[root]/points", 3), true, {}, "", false},
        EnterCase{"too small", [](JsonParser& p) { return p.enter_array_of_size("points", 4) != nullptr; }, false,
                  {"[root]/points: wrong array size"}, "", true},
        EnterCase{"too large", [](JsonParser& p) { return p.enter_array_of_size("points", 2) != nullptr; }, false,
                  {"[root]/points: wrong array size"}, "", true},
        EnterCase{"optional wrong size", [](JsonParser& p) { return p.enter_array_of_size_optional("points", 2) != nullptr; },
                  false, {"[root]/points: wrong array size"}, "", true},
        EnterCase{"optional missing sized", [](JsonParser& p) { return p.enter_array_of_size_optional("x", 2) != nullptr; },
                  false, {}, "", false},
        EnterCase{"min size met", entering([](JsonParser& p) { return p.enter_array_min_size("points", 3); },
                                           "[root]/points", 3), true, {}, "", false},
        EnterCase{"min size zero on empty", entering([](JsonParser& p) { return p.enter_array_min_size("empty", 0); },
                                                     "[root]/empty", 0), true, {}, "", false},
        EnterCase{"min size missed", [](JsonParser& p) { return p.enter_array_min_size_optional("points", 4) != nullptr; },
                  false, {"[root]/points: wrong array size"}, "", true},
        EnterCase{"name case differs", [](JsonParser& p) { return p.enter("OBJ") != nullptr; }, false,
                  {"[root]/OBJ: node does not exist"}, "", true},
        EnterCase{"element past end", [](JsonParser& p) {
                    // The array scope is held in a local, since an unnamed one would be left at
                    // once and the element looked up at the root. The problem names the container
                    // without the index: "[root]/points".
                    auto a = p.enter_array("points");
                    return a && p.enter_element(3) != nullptr;
                  }, false, {"[root]/points: node does not exist"}, "", true},
        EnterCase{"element -1", [](JsonParser& p) {
                    auto a = p.enter_array("points");
                    return a && p.enter_element(-1) != nullptr;
                  }, false, {"[root]/points: node does not exist"}, "", true},
        EnterCase{"element of an object", [](JsonParser& p) {
                    // Elements exist only in an entered array. On an object or on the root the
                    // request counts as a missing node, not as a wrong type.
                    auto a = p.enter("obj");
                    return a && p.enter_element(0) != nullptr;
                  }, false, {"[root]/obj: node does not exist"}, "", true},
        EnterCase{"element of the root", [](JsonParser& p) { return p.enter_element(0) != nullptr; }, false,
                  {"[root]: node does not exist"}, "", true}));

TEST_F(JsonParserParse, ElementLoopWithPaths) {
  JsonParser p(kDoc);
  std::vector<std::string> classes;
  {
    auto arr = p.enter_array("elements");
    ASSERT_NE(arr, nullptr);
    // Taken while the array is the current node; once an element has been entered, the index
    // belongs to that element.
    const int n = p.current_index();
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
      auto el = p.enter_element(i);
      ASSERT_NE(el, nullptr);
      EXPECT_EQ(p.node_path(), "[root]/elements/" + std::to_string(i));
      // Element 2 is the number 7. A member looked up on a plain value counts as missing, so it
      // gives an empty string and the same problem as the object without "class".
      classes.push_back(p.read_required_string("class"));
    }
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"a", "", "", "c"}));
  EXPECT_EQ(problem_texts(p), (std::vector<std::string>{"[root]/elements/1/class: node does not exist",
                                                        "[root]/elements/2/class: node does not exist"}));
  EXPECT_EQ(p.node_path(), "[root]");
}

TEST_F(JsonParserParse, RootArrayElementsAreMissing) {
  JsonParser p("[1, 2]");
  EXPECT_EQ(p.current_index(), -1);
  // Elements cannot be entered from the root even though it is an array here, and each attempt
  // adds its own problem, equal or not.
  EXPECT_EQ(p.enter_element(0), nullptr);
  EXPECT_EQ(p.enter_element(1), nullptr);
  EXPECT_EQ(problem_texts(p),
            (std::vector<std::string>{"[root]: node does not exist", "[root]: node does not exist"}));
}

TEST_F(JsonParserParse, IsArrayAndHasMember) {
  JsonParser p(kDoc);
  EXPECT_TRUE(p.has_member("points"));
  EXPECT_FALSE(p.has_member("Points"));
  EXPECT_TRUE(p.is_array("points"));
  EXPECT_FALSE(p.is_array("obj"));
  EXPECT_TRUE(recorder.reports().empty());
  // Asking for the type of a member that does not exist returns false and reports an assertion,
  // but records no problem, so the document still counts as readable. A caller unsure of the
  // member asks has_member first, which stays silent.
  EXPECT_FALSE(p.is_array("nothing"));
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "assert JsonParser::is_array");
  EXPECT_EQ(recorder.reports()[0].payload, "542934685984");
  EXPECT_TRUE(p.get_problems().empty());
}

TEST_F(JsonParserParse, LeavingTheRoot) {
  JsonParser p(kDoc);
  // Scopes normally do the leaving. Taking the root off by hand is carried out and reported, and
  // the parser then behaves as after a failed parse.
  p.leave_manual();
  EXPECT_TRUE(recorder.has_tag("assert JsonParser::leave_manual"));
  EXPECT_EQ(recorder.reports()[0].payload, "2357298734");
  EXPECT_EQ(p.depth(), 0u);
  EXPECT_TRUE(p.current_node().is_null());
  EXPECT_EQ(p.current_index(), 0);
  EXPECT_EQ(p.node_path(), "");
  recorder.clear();
  p.leave_manual();  // nothing left: only the report
  EXPECT_EQ(recorder.count(), 1u);
  EXPECT_EQ(p.enter("obj"), nullptr);
  // The path of an empty stack is "", so the problem reads "/obj" instead of "[root]/obj".
  EXPECT_EQ(problem_texts(p), std::vector<std::string>{"/obj: node does not exist"});
}

// ------------------------------------------------------------------ errors

TEST_F(JsonParserParse, ErrorListsEveryProblemInOrder) {
  JsonParser p(kDoc);
  EXPECT_EQ(p.get_error(), nullptr);
  // The first of four problems; the returned scope is null and can be dropped.
  p.enter("a");
  int32_t v = 0;
  p.read(v, "style", true, std::optional<int32_t>());  // fine
  // A number where a name is expected. Enum value problems carry the path of the surrounding node,
  // so the message below says "[root]" and not "[root]/style".
  p.read_enum(v, "style", true, std::optional<int32_t>(), std::map<int, std::string>{{1, "x"}});
  auto own = std::make_shared<VNError_JsonParseError_Detail>("own");
  p.add_error_detail(own);
  p.add_error(JsonParser::kind_invalid_enum, "mode");

  const VNErrorPtr e = p.get_error();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->causes.size(), 4u);
  EXPECT_EQ(e->causes[0]->get_message(), "JSON error: [root]/a: node does not exist");
  EXPECT_EQ(e->causes[1]->get_message(), "JSON error: [root]: wrong type");
  // Compares the pointers: an error handed in by a reader is passed on as it is and not wrapped
  // into a new detail error.
  EXPECT_EQ(e->causes[2], own) << "a reader's own error is the cause itself";
  EXPECT_EQ(e->causes[3]->get_message(), "JSON error: [root]/mode: invalid enum");
  // The full message follows the first cause alone; the other three are reached through causes.
  EXPECT_EQ(e->get_full_message(), "JSON parse error\nJSON error: [root]/a: node does not exist");
  const VNErrorPtr again = p.get_error();
  // Each call builds a new error from the recorded problems without using them up, so the second
  // has the same four causes and not eight.
  EXPECT_NE(again, e);
  EXPECT_EQ(again->get_message_list(), e->get_message_list());
  EXPECT_EQ(again->causes.size(), 4u);
}

TEST_F(JsonParserParse, ShortFormsWhenTheyExist) {
  // The short form is looked up under the identifier with "-short" appended. JsonParseError gets
  // none here, so its short message stays the long text.
  texts.add("error:JsonParseError_Detail-short", "bad {}");
  texts.add("error:NLohmann_JsonParseError-short", "unparsable {}");
  EXPECT_EQ(VNError_JsonParseError_Detail("x: wrong type").get_short_message(), "bad x: wrong type");
  EXPECT_EQ(VNError_NLohmann_JsonParseError("eof").get_short_message(), "unparsable eof");
  EXPECT_EQ(VNError_JsonParseError().get_short_message(), "JSON parse error");
}

// A document with thousands of problems must not flood the crash log.
TEST_F(JsonParserParse, ReportsPerDocumentAreLimited) {
  std::string text = "{\"items\": [";
  // Builds 3000 strings, "0" to "2999". Each is then read as an int32, which is refused as a wrong
  // type however numeric the text looks, giving one problem per element.
  for (int i = 0; i < 3000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  text += "]}";
  JsonParser p(text);
  auto arr = p.enter_array("items");
  ASSERT_NE(arr, nullptr);
  for (int i = 0; i < p.current_index(); ++i) {
    auto el = p.enter_element(i);
    int32_t v = 0;
    EXPECT_FALSE(p.read_raw(p.current_node(), "value", v));
  }
  EXPECT_EQ(p.get_problems().size(), 3000u) << "every problem is still recorded";
  // The extra one is the closing note that further reports are left out, sent a single time.
  EXPECT_EQ(recorder.count(), static_cast<std::size_t>(JsonParser::kMaxReports) + 1);
  EXPECT_TRUE(recorder.has_tag("JsonParser further reports of this document left out"));
  // A new document has its own allowance.
  JsonParser q("{}");
  q.enter("x");
  // One more than before: the count belongs to the parser object, so q reports its missing member
  // although p has used up its share.
  EXPECT_EQ(recorder.count(), static_cast<std::size_t>(JsonParser::kMaxReports) + 2);
}

TEST_F(JsonParserParse, ReportsCarryTheNodeAndAtMostItsStart) {
  JsonParser p("{ \"a\" : [ 1 , 2 ], \"t\": \"\xc3\xa9\" }");
  p.enter("nothing");
  ASSERT_EQ(recorder.count(), 1u);
  // The tag holds the missing name followed by the path of the current node in square brackets,
  // here "nothing" and "[root]".
  EXPECT_EQ(recorder.reports()[0].tag, "JsonParser enter_internal node does not exist: nothing[[root]]");
  // The payload is the current node written out anew, so the blanks of the source text are gone
  // while the UTF-8 bytes stay as they are.
  EXPECT_EQ(recorder.reports()[0].payload, "[root]: {\"a\":[1,2],\"t\":\"\xc3\xa9\"}");

  const nlohmann::json value = {{"a", 1}};
  JsonParser over(value, "[root]");
  over.enter("b");
  EXPECT_EQ(recorder.reports().back().payload, "[root]: {\"a\":1}");

  // A report once carried the whole document, the user's notes included.
  struct Case {
    const char* name;
    nlohmann::json document;
  };
  // The marker at the end stands beyond 20000 bytes, so finding it in a report would prove that
  // the text was not cut.
  const std::string notes = "private notes " + std::string(20000, 'n') + " end of notes";
  const Case cases[] = {
      {"long string", {{"user-notes", notes}}},
      {"long array", {{"elements", nlohmann::json(std::vector<int>(20000, 7))}}},
      {"wide object", {{"a", {{"b", nlohmann::json(std::vector<std::string>(500, notes))}}}}},
  };
  for (const Case& c : cases) {
    JsonParser big(c.document, "[root]");
    big.enter("missing");
    // Nothing was entered, so the context is still that of the root and can be compared with the
    // payload just reported.
    const std::string context = big.report_context();
    // The limit covers the node's text alone; the path and the ": " come on top.
    EXPECT_LE(context.size(), std::string("[root]: ").size() + JsonParser::kReportContextBytes) << c.name;
    EXPECT_EQ(context.find("end of notes"), std::string::npos) << c.name;
    EXPECT_EQ(recorder.reports().back().payload, context) << c.name;
  }
  // A damaged text is reported by the bytes around the error.
  recorder.clear();
  // The error sits in the last bytes, after the long note. The report must show the text around it
  // and therefore neither the start of the document nor the start of the note.
  JsonParser damaged("{\"user-notes\": \"" + notes + "\", \"x\": }");
  ASSERT_EQ(recorder.count(), 1u);
  const std::string payload = recorder.reports()[0].payload;
  // The 32 leaves room for the "at byte N: " in front of the excerpt.
  EXPECT_LE(payload.size(), 32 + JsonParser::kReportContextBytes) << payload;
  EXPECT_EQ(payload.find("private notes"), std::string::npos) << payload;
  EXPECT_NE(payload.find("\"x\": }"), std::string::npos) << payload;
}

// ---------------------------------------------------------------- typed reads

using ReadFn = std::function<std::pair<bool, std::string>(JsonParser&)>;

// Widening uint8_t to unsigned prints it as a number, so 44 gives "44". fmt writes a float in its
// shortest exact form, so 0.1f gives "0.1" and the table needs no tolerance.
template <typename T>
std::string text_of(const T& v) {
  if constexpr (std::is_same_v<T, uint8_t>) return std::to_string(unsigned{v});
  else return fmt::format("{}", v);
}

// Reads member "v" as a required T without default, out starting at init;
// with checked through the range-checked read.
template <typename T, bool checked = false>
ReadFn required(T init) {
  // Returns the text of out whether or not the read succeeded, so a case with a starting value of
  // 9 and the result "9" proves that a refused read left it alone.
  return [init](JsonParser& p) {
    T out = init;
    bool r;
    // Decided at compile time, so read_in_range is instantiated only for the types that in_range
    // asks for and never for bool or strings.
    if constexpr (checked) r = p.read_in_range(out, "v", true, std::optional<T>());
    else r = p.read(out, "v", true, std::optional<T>());
    return std::make_pair(r, text_of(out));
  };
}
template <typename T>
ReadFn in_range(T init) {
  return required<T, true>(init);
}

struct ReadCase {
  const char* label;
  const char* member;  // JSON text of member "v"
  ReadFn read;
  bool result;
  const char* out;
  // In these tables 2 is a wrong type, 3 a missing node, 5 an unknown enum name and 8 a value out
  // of range.
  int kind;         // problem kind recorded, 0 for none
  const char* tag;  // report sent, "" for none
};

class JsonParserRead : public JsonParserBase, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(JsonParserRead, Converts) {
  const ReadCase& c = GetParam();
  // Puts the case's text in as it stands, so 3.0, 1e3 and 3 stay different JSON numbers; building
  // the value in memory would lose that.
  JsonParser p(std::string("{\"v\": ") + c.member + "}");
  ASSERT_EQ(p.get_error(), nullptr) << c.label;
  const auto [result, out] = c.read(p);
  EXPECT_EQ(result, c.result) << c.label;
  EXPECT_EQ(out, c.out) << c.label;
  if (c.kind == 0) {
    EXPECT_TRUE(p.get_problems().empty()) << c.label;
  } else {
    ASSERT_EQ(p.get_problems().size(), 1u) << c.label;
    EXPECT_EQ(p.get_problems()[0].kind, c.kind) << c.label;
    EXPECT_EQ(p.get_problems()[0].path, "[root]/v") << c.label;
  }
  if (*c.tag) {
    ASSERT_EQ(recorder.count(), 1u) << c.label;
    EXPECT_EQ(recorder.reports()[0].tag, c.tag) << c.label;
  } else {
    EXPECT_EQ(recorder.count(), 0u) << c.label;
  }
}

const char* kWrong = "JsonParser read_raw wrong type";
const char* kNull = "JsonParser read null type";
const char* kRange = "JsonParser read_raw value out of range";

// Plain reads keep the low bits: 4294967297 is 2^32 + 1 and gives 1, and 300 is 256 + 44 and gives
// 44. Range-checked reads refuse both and leave out alone. A negative number for an unsigned type
// is a wrong type in the plain read but out of range in the checked one. Null succeeds without a
// problem, sets the zero value and is reported.
INSTANTIATE_TEST_SUITE_P(
    Scalars, JsonParserRead,
    ::testing::Values(
        ReadCase{"bool", "true", required<bool>(false), true, "true", 0, ""},
        ReadCase{"bool from number", "1", required<bool>(false), false, "false", 2, kWrong},
        ReadCase{"bool null", "null", required<bool>(true), true, "false", 0, kNull},
        ReadCase{"int32 negative", "-5", required<int32_t>(9), true, "-5", 0, ""},
        ReadCase{"int32 from 3.0", "3.0", required<int32_t>(9), false, "9", 2, kWrong},
        ReadCase{"int32 from 1e3", "1e3", required<int32_t>(9), false, "9", 2, kWrong},
        ReadCase{"int32 low bits", "4294967297", required<int32_t>(9), true, "1", 0, ""},
        ReadCase{"int32 from string", "\"5\"", required<int32_t>(9), false, "9", 2, kWrong},
        ReadCase{"int32 null", "null", required<int32_t>(9), true, "0", 0, kNull},
        ReadCase{"int64 big unsigned keeps bits", "18446744073709551615", required<int64_t>(0), true, "-1", 0, ""},
        ReadCase{"int64 min", "-9223372036854775808", required<int64_t>(0), true, "-9223372036854775808", 0, ""},
        ReadCase{"ull from -1", "-1", required<unsigned long long>(0), true, "18446744073709551615", 0, ""},
        ReadCase{"uint64 from -1", "-1", required<uint64_t>(7), false, "7", 2, kWrong},
        ReadCase{"uint64 max", "18446744073709551615", required<uint64_t>(7), true, "18446744073709551615", 0, ""},
        ReadCase{"uint32 from -5", "-5", required<uint32_t>(7), false, "7", 2, kWrong},
        ReadCase{"uint32 low bits", "4294967296", required<uint32_t>(7), true, "0", 0, ""},
        ReadCase{"uint16 low bits", "65537", required<uint16_t>(7), true, "1", 0, ""},
        ReadCase{"uint8 300", "300", required<uint8_t>(7), true, "44", 0, ""},
        ReadCase{"uint8 from -0", "-1", required<uint8_t>(7), false, "7", 2, kWrong},
        ReadCase{"float from integer", "2", required<float>(0), true, "2", 0, ""},
        ReadCase{"float nearest", "0.1", required<float>(0), true, "0.1", 0, ""},
        // Beyond the float range the nearest float is infinity, never undefined behaviour.
        ReadCase{"float above range", "1e300", required<float>(0), true, "inf", 0, ""},
        ReadCase{"float below range", "-1e300", required<float>(0), true, "-inf", 0, ""},
        ReadCase{"float just above largest", "3.4028235e38", required<float>(0), true, "3.4028235e+38", 0, ""},
        ReadCase{"float from bool", "false", required<float>(5), false, "5", 2, kWrong},
        ReadCase{"double from integer", "-7", required<double>(0), true, "-7", 0, ""},
        ReadCase{"double exponent", "2.5e-3", required<double>(0), true, "0.0025", 0, ""},
        ReadCase{"double null", "null", required<double>(5), true, "0", 0, kNull},
        ReadCase{"string", "\"a\\u00e9\"", required<std::string>("x"), true, "a\xc3\xa9", 0, ""},
        ReadCase{"string from number", "5", required<std::string>("x"), false, "x", 2, kWrong},
        ReadCase{"string from object", "{}", required<std::string>("x"), false, "x", 2, kWrong},
        ReadCase{"string null", "null", required<std::string>("x"), true, "", 0, kNull},
        ReadCase{"string null with default", "null",
                 [](JsonParser& p) {
                   std::string s = "x";
                   // Null with a default takes the default in place of the empty string, still
                   // returns true, and is reported under a different tag.
                   const bool r = p.read(s, "v", true, std::optional<std::string>("dflt"));
                   return std::make_pair(r, s);
                 },
                 true, "dflt", 0, "null value read for tag: v"},
        // Range-checked: what does not fit is refused and out stays; the rest as above.
        ReadCase{"checked int32 above", "4294967297", in_range<int32_t>(9), false, "9", 8, kRange},
        ReadCase{"checked int32 max", "2147483647", in_range<int32_t>(9), true, "2147483647", 0, ""},
        ReadCase{"checked int32 just above", "2147483648", in_range<int32_t>(9), false, "9", 8, kRange},
        ReadCase{"checked int32 min", "-2147483648", in_range<int32_t>(9), true, "-2147483648", 0, ""},
        ReadCase{"checked int32 just below", "-2147483649", in_range<int32_t>(9), false, "9", 8, kRange},
        ReadCase{"checked int64 big unsigned", "18446744073709551615", in_range<int64_t>(3), false, "3", 8, kRange},
        ReadCase{"checked uint32 above", "4294967296", in_range<uint32_t>(7), false, "7", 8, kRange},
        ReadCase{"checked uint32 negative", "-5", in_range<uint32_t>(7), false, "7", 8, kRange},
        ReadCase{"checked uint16 above", "65536", in_range<uint16_t>(7), false, "7", 8, kRange},
        ReadCase{"checked uint8 300", "300", in_range<uint8_t>(7), false, "7", 8, kRange},
        ReadCase{"checked uint8 255", "255", in_range<uint8_t>(7), true, "255", 0, ""},
        ReadCase{"checked uint8 0", "0", in_range<uint8_t>(7), true, "0", 0, ""},
        ReadCase{"checked int32 from 3.0", "3.0", in_range<int32_t>(9), false, "9", 2, kWrong},
        ReadCase{"checked int32 null", "null", in_range<int32_t>(9), true, "0", 0, kNull}));

// Default handling with the member missing.
TEST_F(JsonParserParse, MissingMembersAndDefaults) {
  JsonParser p("{\"other\": 1}");
  int32_t v = 1;
  // The result tells whether the member was there, not whether out was set: false comes back
  // although the default 5 has been stored.
  EXPECT_FALSE(p.read(v, "v", 5));  // optional with default
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(p.get_problems().empty());
  EXPECT_EQ(recorder.count(), 0u);

  v = 1;
  EXPECT_FALSE(p.read(v, "v"));  // optional without default
  // Without a default a missing member leaves out alone, so the caller's starting value stands.
  EXPECT_EQ(v, 1);

  v = 1;
  // Required and default work independently: the default is stored, and the absence is recorded as
  // a problem and reported all the same.
  EXPECT_FALSE(p.read(v, "v", true, std::optional<int32_t>(6)));  // required with default
  EXPECT_EQ(v, 6);
  EXPECT_EQ(problem_texts(p), std::vector<std::string>{"[root]/v: node does not exist"});
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn JsonParser missing required field: v");

  std::string s;
  EXPECT_FALSE(p.read(s, "s", "text"));
  EXPECT_EQ(s, "text");
}

TEST_F(JsonParserParse, ReadOnArrayIsMissingMember) {
  JsonParser p(kDoc);
  auto a = p.enter_array("points");
  int32_t v = 3;
  // "0" is a member name here, not an index. Arrays have no members, so it is missing even though
  // the array has an element 0.
  EXPECT_FALSE(p.read(v, "0", true, std::optional<int32_t>()));
  EXPECT_EQ(v, 3);
  EXPECT_EQ(problem_texts(p), std::vector<std::string>{"[root]/points/0: node does not exist"});
  auto e = p.enter_element(1);
  // Reads the current node itself, which is how the value of an entered array element is taken;
  // index 1 of [1, 2, 3] gives 2.
  EXPECT_TRUE(p.read_raw(p.current_node(), v));
  EXPECT_EQ(v, 2);
  // On a value every member is missing as well.
  EXPECT_FALSE(p.read(v, "x", true, std::optional<int32_t>(4)));
  EXPECT_EQ(v, 4);
  EXPECT_EQ(problem_texts(p).back(), "[root]/points/1/x: node does not exist");
}

TEST_F(JsonParserParse, NamedFormsAndInMemoryValues) {
  nlohmann::json value;
  // Parsing the text 5 would give an unsigned number. Unsigned reads must therefore accept a
  // signed value that is not negative, or values built in memory could not be read back.
  value["count"] = 5;  // held as a signed number in memory
  value["flag"] = true;
  value["ratio"] = 0.5;
  value["name"] = "n";
  JsonParser p(value, "[root]");
  uint32_t count = 0;
  EXPECT_TRUE(p.read_uint32(count, "count", true));
  EXPECT_EQ(count, 5u);
  uint8_t small = 0;
  EXPECT_TRUE(p.read_uint8(small, "count"));
  EXPECT_EQ(small, 5);
  bool flag = false;
  EXPECT_TRUE(p.read_bool(flag, "flag", true));
  EXPECT_TRUE(flag);
  // The last two arguments are required and the default. The flag was true, so false afterwards
  // shows that the default was stored.
  EXPECT_FALSE(p.read_bool(flag, "missing", false, false));
  EXPECT_FALSE(flag);
  float ratio = 0;
  EXPECT_TRUE(p.read_float_field(ratio, "ratio", true));
  EXPECT_EQ(ratio, 0.5f);
  double d = 0;
  EXPECT_FALSE(p.read_double(d, "missing", false, 4.0));
  EXPECT_EQ(d, 4.0);
  std::string name;
  EXPECT_TRUE(p.read_string(name, "name", true));
  EXPECT_EQ(name, "n");
  EXPECT_FALSE(p.read_string(name, "missing", ""));
  EXPECT_EQ(name, "");
  EXPECT_EQ(p.read_required_string("name"), "n");
  // A bool is not turned into text: the result is empty and a wrong type is recorded, the only
  // problem of this test.
  EXPECT_EQ(p.read_required_string("flag"), "");
  EXPECT_EQ(problem_texts(p), std::vector<std::string>{"[root]/flag: wrong type"});
}

// -------------------------------------------------------------- points

struct XYCase {
  const char* member;
  bool vector;
  bool result;
  // When the case is refused these are not compared; the test checks that x still has its starting
  // -1.
  double x, y;  // expected when result
  int kind;
  const char* tag;
};

class JsonParserXY : public JsonParserBase, public ::testing::WithParamInterface<XYCase> {};

TEST_P(JsonParserXY, Reads) {
  const XYCase& c = GetParam();
  JsonParser p(std::string("{\"v\": ") + c.member + "}");
  // Both branches copy their result here, so points and vectors share the checks below.
  double x = -1, y = -1;
  bool r;
  if (c.vector) {
    TestVector v;
    r = p.read_vector(v, "v", true);
    x = v.x, y = v.y;
  } else {
    TestPoint pt;
    r = p.read_point(pt, "v", true);
    x = pt.x, y = pt.y;
  }
  EXPECT_EQ(r, c.result) << c.member;
  if (c.result) {
    EXPECT_EQ(x, c.x) << c.member;
    EXPECT_EQ(y, c.y) << c.member;
  } else {
    EXPECT_EQ(x, -1) << "out untouched";
  }
  if (c.kind) {
    ASSERT_EQ(p.get_problems().size(), 1u) << c.member;
    EXPECT_EQ(p.get_problems()[0].kind, c.kind);
    EXPECT_EQ(p.get_problems()[0].path, "[root]/v");
  } else {
    EXPECT_TRUE(p.get_problems().empty()) << c.member;
  }
  // With a tag, a report carrying it must be present, whatever else was logged; without one, the
  // log must be empty.
  EXPECT_EQ(*c.tag ? recorder.has_tag(c.tag) : recorder.count() == 0, true) << c.member;
}

// Coordinates must be written as floating point: "x": 1 is a wrong type. A point with one null
// coordinate reads as (0, 0), so the good 1.5 is dropped as well. Point values far too large turn
// into 0 one by one: 1e10 stays, 2e10 gives 0 and the 3.25 beside it is kept. Results pass through
// float, hence double(0.1f) for 0.1. A value without x and y, be it an array or null, counts as
// missing coordinates.
INSTANTIATE_TEST_SUITE_P(
    Members, JsonParserXY,
    ::testing::Values(
        XYCase{R"({"x": 1.5, "y": 2.25})", false, true, 1.5, 2.25, 0, ""},
        XYCase{R"({"x": 1.5, "y": null})", false, true, 0, 0, 0, ""},
        XYCase{R"({"x": 1, "y": 2.0})", false, false, 0, 0, 2, "JsonParser read_raw<GPoint> wrong type"},
        XYCase{R"({"x": 2e10, "y": 3.25})", false, true, 0, 3.25, 0, ""},
        XYCase{R"({"x": -1e10, "y": 1e10})", false, true, -1e10f, 1e10f, 0, ""},
        XYCase{R"({"x": 1e39, "y": 1.0})", false, true, 0, 1.0, 0, ""},
        XYCase{R"({"x": 0.1, "y": 0.2})", false, true, double(0.1f), double(0.2f), 0, ""},
        XYCase{R"({"x": 1.0})", false, false, 0, 0, 3, "JsonParser read_raw<GPoint> x/y does not exist"},
        XYCase{R"([1.0, 2.0])", false, false, 0, 0, 3, "JsonParser read_raw<GPoint> x/y does not exist"},
        XYCase{"null", false, false, 0, 0, 3, "JsonParser read_raw<GPoint> x/y does not exist"},
        XYCase{R"({"x": 1.0})", true, false, 0, 0, 3, "JsonParser read_raw<GVector> x/y does not exist"},
        XYCase{R"({"x": 0.5, "y": -0.25})", true, true, 0.5, -0.25, 0, ""},
        XYCase{R"({"x": 2e10, "y": 1.0})", true, true, double(2e10f), 1.0, 0, ""},
        XYCase{R"({"x": null, "y": 1.0})", true, false, 0, 0, 2, "JsonParser read_raw<GVector> wrong type"},
        XYCase{R"({"x": "1.0", "y": 1.0})", true, false, 0, 0, 2, "JsonParser read_raw<GVector> wrong type"}));

// The frame every member reader shares, on points: null, missing and
// required, with and without a fallback.
TEST_F(JsonParserParse, PointMembersFollowTheCommonFrame) {
  // Differs from both the starting -1 and the document's 1.5, so x alone tells where the value
  // came from.
  const TestPoint fallback{7, 8};
  struct Case {
    const char* document;
    bool required;
    bool with_fallback;
    bool result;
    double x;  // starts as -1
    std::vector<std::string> problems;
    const char* tag;
  } cases[] = {
      {R"({"v": null})", false, true, true, 7, {}, "null value read for tag: v"},
      {R"({"v": null})", true, true, true, 7, {}, "null value read for tag: v"},
      {R"({})", true, true, false, 7, {"[root]/v: node does not exist"}, "warn JsonParser missing required field: v"},
      {R"({})", false, true, false, 7, {}, ""},
      {R"({})", false, false, false, -1, {}, ""},
      {R"([{"x": 1.5, "y": 2.5}])", true, false, false, -1, {"[root]/v: node does not exist"},
       "warn JsonParser missing required field: v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // The recorder belongs to the fixture and outlives each pass, so without this the reports of
    // earlier cases would be counted again.
    recorder.clear();
    JsonParser p(c.document);
    TestPoint pt;
    const std::optional<TestPoint> def = c.with_fallback ? std::optional<TestPoint>(fallback) : std::nullopt;
    // With the fallback, null and missing both store 7 but differ in the result: true for null,
    // where the member exists, and false for missing.
    EXPECT_EQ(p.read_point(pt, "v", c.required, def), c.result);
    EXPECT_EQ(pt.x, c.x);
    EXPECT_EQ(problem_texts(p), c.problems);
    if (*c.tag) {
      ASSERT_EQ(recorder.count(), 1u);
      EXPECT_EQ(recorder.reports()[0].tag, c.tag);
    } else {
      EXPECT_EQ(recorder.count(), 0u);
    }
  }
}

TEST_F(JsonParserParse, PointThroughSinglePrecision) {
  JsonParser p(R"({"v": {"x": 0.1, "y": 0.2}})");
  TestPoint pt;
  ASSERT_TRUE(p.read_point(pt, "v"));
  // 0.1 rounded to float is about 0.10000000149. The tolerance of 1e-11 is far smaller than that
  // rounding error of 1.5e-9, so a value read in full precision would not pass.
  EXPECT_NEAR(pt.x, 0.10000000149, 1e-11);
  EXPECT_NEAR(pt.y, 0.20000000298, 1e-11);
  EXPECT_NE(pt.x, 0.1);
}

// An undo snapshot's coordinates come back as written; damaged points are
// still read as 0.
TEST_F(JsonParserParse, ExactCoordinatesKeepEveryDigit) {
  struct {
    const char* text;
    double x, y;
  } cases[] = {
      {R"({"v": {"x": 0.1, "y": -10.67892347008625}})", 0.1, -10.67892347008625},
      {R"({"v": {"x": 2e10, "y": 1e-300}})", 0, 1e-300},
      {R"({"v": {"x": 1.5, "y": null}})", 0, 0},
  };
  for (const auto& c : cases) {
    JsonParser p(c.text);
    // The mode belongs to the parser object and is set before the read, since the coordinates are
    // converted while reading.
    p.set_exact_coordinates(true);
    TestPoint pt;
    ASSERT_TRUE(p.read_point(pt, "v")) << c.text;
    EXPECT_EQ(pt.x, c.x) << c.text;
    EXPECT_EQ(pt.y, c.y) << c.text;
  }
  JsonParser p(R"({"v": {"x": 3e38, "y": 0.3}})");
  p.set_exact_coordinates(true);
  TestVector v;
  ASSERT_TRUE(p.read_vector(v, "v"));
  // Vectors have no such size limit, and 3e38 is not exactly a float, so equality shows that the
  // digits were kept.
  EXPECT_EQ(v.x, 3e38);
  EXPECT_EQ(v.y, 0.3);
}

// ------------------------------------------------------------ enumerations

enum class Mode { none = 0, on = 1, off = 2 };
// Maps the number of each enumerator to its name in the document. The reader searches by name and
// gives back the number, so Mode::off and the int 2 can share one table.
const std::map<int, std::string> kModes = {{0, "none"}, {1, "on"}, {2, "off"}};

struct EnumCase {
  const char* member;  // nullptr: missing
  bool required;
  std::optional<Mode> def;
  bool result;
  // Starting at off makes three outcomes distinct in most cases: the value read, the default, and
  // a variable left alone.
  Mode out;  // starts as Mode::off
  int kind;
  const char* path;
  const char* tag;
};

class JsonParserEnum : public JsonParserBase, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(JsonParserEnum, Reads) {
  const EnumCase& c = GetParam();
  JsonParser p(c.member ? std::string("{\"m\": ") + c.member + "}" : std::string("{}"));
  Mode m = Mode::off;
  EXPECT_EQ(p.read_enum(m, "m", c.required, c.def, kModes), c.result);
  EXPECT_EQ(m, c.out);
  if (c.kind) {
    ASSERT_EQ(p.get_problems().size(), 1u);
    EXPECT_EQ(p.get_problems()[0].kind, c.kind);
    EXPECT_EQ(p.get_problems()[0].path, c.path);
  } else {
    EXPECT_TRUE(p.get_problems().empty());
  }
  if (*c.tag) {
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.reports()[0].tag, c.tag);
  } else {
    EXPECT_EQ(recorder.count(), 0u);
  }
}

// An unknown name with a default stores the default and returns false without a trace; without one
// it is a problem. A number is a wrong type even when a default is given, and the default is then
// not stored. Null takes the default and returns true, but is a wrong type when there is none.
// Value problems name the surrounding "[root]", a missing member its own "[root]/m".
INSTANTIATE_TEST_SUITE_P(
    Members, JsonParserEnum,
    ::testing::Values(
        EnumCase{"\"on\"", true, std::nullopt, true, Mode::on, 0, "", ""},
        EnumCase{"\"none\"", false, Mode::on, true, Mode::none, 0, "", ""},
        EnumCase{"\"ON\"", false, Mode::on, false, Mode::on, 0, "", ""},
        EnumCase{"\"up\"", false, std::nullopt, false, Mode::off, 5, "[root]", "assert JsonParser unknown enum: up"},
        EnumCase{"1", false, Mode::on, false, Mode::off, 2, "[root]", "warn JsonParser wrong enum type"},
        EnumCase{"null", false, std::nullopt, false, Mode::off, 2, "[root]", "warn JsonParser wrong enum type"},
        EnumCase{"null", false, Mode::on, true, Mode::on, 0, "", "null value read for tag: m"},
        EnumCase{nullptr, false, Mode::on, false, Mode::on, 0, "", ""},
        EnumCase{nullptr, false, std::nullopt, false, Mode::off, 0, "", ""},
        EnumCase{nullptr, true, Mode::none, false, Mode::none, 3, "[root]/m",
                 "warn JsonParser missing required field: m"}));

// The update channels as the version document names them.
TEST_F(JsonParserParse, EnumOverTheReleaseChannels) {
  // The target is a plain int here, not an enum type. The 9 it starts with is no key of the table,
  // so it can only mean "not set".
  const std::map<int, std::string> channels = {{0, "undefined"}, {1, "alpha"}, {2, "beta"}, {3, "stable"}};
  struct Case {
    const char* document;
    bool result;
    int value;  // starts as 9
    std::vector<std::string> problems;
    const char* tag;
  } cases[] = {
      {R"({"c": "beta"})", true, 2, {}, ""},
      {R"({"c": "Beta"})", false, 9, {"[root]: unknown enum"}, "assert JsonParser unknown enum: Beta"},
      {R"({"c": 2})", false, 9, {"[root]: wrong type"}, "warn JsonParser wrong enum type"},
      {R"({"c": "beta "})", false, 9, {"[root]: unknown enum"}, "assert JsonParser unknown enum: beta "},
      {R"([1])", false, 9, {"[root]/c: node does not exist"}, "warn JsonParser missing required field: c"},
  };
  for (const Case& c : cases) {
    recorder.clear();
    JsonParser p(c.document);
    int value = 9;
    EXPECT_EQ(p.read_enum(value, "c", true, std::optional<int>(), channels), c.result) << c.document;
    EXPECT_EQ(value, c.value) << c.document;
    EXPECT_EQ(problem_texts(p), c.problems) << c.document;
    if (*c.tag) {
      ASSERT_EQ(recorder.count(), 1u) << c.document;
      EXPECT_EQ(recorder.reports()[0].tag, c.tag);
      EXPECT_EQ(recorder.reports()[0].payload.find('\n'), std::string::npos) << "the document as one line";
    } else {
      EXPECT_EQ(recorder.count(), 0u) << c.document;
    }
  }
}

// A name table that holds a name twice gives the smaller value.
TEST_F(JsonParserParse, ANameTwiceInTheTableGivesTheSmallerValue) {
  JsonParser p(R"({"m": "x"})");
  int value = 0;
  // The larger value is written first on purpose, so the result shows that the number decides and
  // not the order in the list.
  EXPECT_TRUE(p.read_enum(value, "m", true, std::optional<int>(), {{5, "x"}, {2, "x"}, {9, "y"}}));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(p.get_problems().empty());
}

// Without a current node (the whole document failed to parse) nothing more is reported.
TEST_F(JsonParserParse, ReadersWithoutACurrentNode) {
  JsonParser p("{not json");
  ASSERT_EQ(p.depth(), 0u);
  recorder.clear();
  const std::size_t problems = p.get_problems().size();
  int value = 4;
  // Unlike a missing member in a readable document, this does not store the default: value keeps
  // its 4, not 1. The parse failure has been recorded already, and follow-up problems would only
  // hide it.
  EXPECT_FALSE(p.read_enum(value, "c", true, std::optional<int>(1), kModes));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(p.read_required_string("s"), "");
  EXPECT_EQ(p.get_problems().size(), problems);
  EXPECT_EQ(recorder.count(), 0u);
}

struct RequiredStringCase {
  const char* document;
  std::string result;
  std::vector<std::string> problems;
  const char* tag;
};

class JsonParserRequiredString : public JsonParserBase, public ::testing::WithParamInterface<RequiredStringCase> {};

TEST_P(JsonParserRequiredString, BothForms) {
  const RequiredStringCase& c = GetParam();
  // Form 0 returns the string, form 1 fills an argument and returns success. Both have to leave
  // the same problems and reports.
  for (int form = 0; form < 2; ++form) {
    recorder.clear();
    JsonParser p(c.document);
    // When form 1 fails and leaves this word in place, it is turned into "" to match form 0. Any
    // other text left by a failed read would stay and fail the comparison.
    std::string out = "untouched";
    if (form == 0)
      out = p.read_required_string("s");
    else if (!p.read_required_string(out, "s"))
      out = out == "untouched" ? "" : out;
    EXPECT_EQ(out, c.result) << c.document << " form " << form;
    EXPECT_EQ(problem_texts(p), c.problems) << c.document;
    if (*c.tag) {
      ASSERT_EQ(recorder.count(), 1u) << c.document;
      EXPECT_EQ(recorder.reports()[0].tag, c.tag);
    } else {
      EXPECT_EQ(recorder.count(), 0u) << c.document;
    }
  }
}

// Null is the odd one out: it gives an empty string like the failures, but it is reported only and
// records no problem. A caller who must tell null from an empty text cannot do so by the result.
INSTANTIATE_TEST_SUITE_P(
    Members, JsonParserRequiredString,
    ::testing::Values(
        RequiredStringCase{R"({"s": "text"})", "text", {}, ""},
        RequiredStringCase{R"({"t": "text"})", "", {"[root]/s: node does not exist"},
                           "warn JsonParser missing required field: s"},
        RequiredStringCase{R"({"s": 5})", "", {"[root]/s: wrong type"}, "JsonParser read_raw wrong type"},
        RequiredStringCase{R"({"s": null})", "", {}, "JsonParser read null type"},
        RequiredStringCase{R"(["s"])", "", {"[root]/s: node does not exist"}, "warn JsonParser missing required field: s"}));

TEST_F(JsonParserParse, EnumIntoInt) {
  JsonParser p(R"({"m": "off"})");
  int32_t v = 0;
  // The short form takes neither a required flag nor a default, only the table; "off" stands under
  // 2.
  EXPECT_TRUE(p.read_enum(v, "m", kModes));
  EXPECT_EQ(v, 2);
}

// ------------------------------------------------------------------- dates

TEST_F(JsonParserParse, Dates) {
  JsonParser p(R"({"ok": "2024-03-05T09:07:30Z", "num": 5, "bad": "yesterday"})");
  DateTime d;
  EXPECT_TRUE(p.read(d, "ok", true, std::optional<DateTime>()));
  // The expected value is built without the "Z", so the suffix is accepted and does not shift the
  // time.
  EXPECT_EQ(d, DateTime::from_iso_string("2024-03-05T09:07:30"));
  EXPECT_EQ(recorder.count(), 0u);

  DateTime keep(1, 2, 2003);
  // A number in place of a date is a recorded problem without a report, while a text that is no
  // date, further down, is a report without a problem. In both cases the date passed in survives.
  EXPECT_FALSE(p.read(keep, "num"));
  EXPECT_EQ(keep, DateTime(1, 2, 2003));
  EXPECT_EQ(problem_texts(p), std::vector<std::string>{"[root]/num: wrong type"});
  EXPECT_EQ(recorder.count(), 0u);

  // A text that is no date is reported and leaves the value alone; the
  // document stays readable.
  EXPECT_FALSE(p.read(keep, "bad"));
  EXPECT_EQ(keep, DateTime(1, 2, 2003));
  // Still the one problem from "num"; the bad text has added none.
  EXPECT_EQ(p.get_problems().size(), 1u);
  ASSERT_EQ(recorder.count(), 1u);
  EXPECT_EQ(recorder.reports()[0].tag, "warn JsonParser read_raw<DateTime> not a date: bad");
  EXPECT_EQ(recorder.reports()[0].payload, "yesterday");
}

}  // namespace
