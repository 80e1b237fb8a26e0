#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/files/FileIO.h"
#include "base/json/JsonErrors.h"
#include "base/files/StoredTextCodec.h"
#include "base/json/JsonParser.h"
#include "editcore/document/BackgroundGeometryReader.h"
#include "editcore/element/ElementClassTable.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNError_DataBundle_CircularDependencyOfGElements.h"
#include "editcore/document/VNMFile.h"
#include "editcore/support/TestElement.h"
#include "support/SourceTree.h"

using nlohmann::json;

namespace {

// A stub element class: writes its registered name, names the files of its
// "files" member, and fails to read when "broken" is set.
class StubElement : public TestElement {
 public:
  explicit StubElement(std::string name) : name_(std::move(name)) {}
  json writeJson(FileVersionInfo& version, uint32_t flags) const override {
    json j = GElement::writeJson(version, flags);
    j["class"] = name_;
    if (!files.empty()) j["files"] = files;
    return j;
  }
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override {
    GElement::readJson(parser, version, flags);
    parser.read(broken, "broken", false);
    files.clear();
    const json& node = parser.current_node();
    if (node.contains("files")) files = node["files"].get<std::vector<std::string>>();
    return !broken;
  }
  std::vector<AuxiliaryFile> get_auxiliary_files() const override {
    std::vector<AuxiliaryFile> out;
    for (const std::string& f : files) out.push_back({f, "audio/mp4", 2});
    return out;
  }
  std::vector<int32_t> read_reference_ids(JsonParser& parser, CoreVersion version) override {
    ++reference_reads;
    return TestElement::read_reference_ids(parser, version);
  }
  const std::string& name() const { return name_; }
  static inline int reference_reads = 0;  // calls of read_reference_ids, all elements together
  std::vector<std::string> files;
  bool broken = false;

 private:
  std::string name_;
};

class GElementsJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"measure", "flatref", "rectangle-reference", "results-list", "textbox"}) {
      std::string n = name;
      ElementClassTable::register_class(n, [n] { return std::make_shared<StubElement>(n); });
    }
  }
  void TearDown() override {
    for (const char* name : {"measure", "flatref", "rectangle-reference", "results-list", "textbox"})
      ElementClassTable::unregister_class(name);
    set_background_files_reader({});
  }
  static VNMFile annotation(const std::string& elements) {
    VNMFile f;
    EXPECT_TRUE(f.parse_text("{\"elements\":" + elements + "}").ok()) << elements;
    return f;
  }
  // The details of an error and of all its causes, one a line.
  static std::string details(const VNErrorPtr& error) {
    if (!error) return {};
    std::string out;
    if (auto* p = dynamic_cast<const VNError_ParseError*>(error.get())) out += p->get_detail() + "\n";
    if (auto* d = dynamic_cast<const VNError_JsonParseError_Detail*>(error.get())) out += d->text + "\n";
    for (const VNErrorPtr& cause : error->causes) out += details(cause);
    return out;
  }
  static std::vector<int32_t> ids(const ElementListResult& r) {
    std::vector<int32_t> out;
    for (const auto& e : r.elements) out.push_back(e->get_id());
    return out;
  }
};

TEST_F(GElementsJsonTest, ReadOrderAndDependencies) {
  struct Case {
    const char* elements;
    CoreVersion version;
    std::vector<int32_t> ids;
  };
  const std::vector<Case> cases = {
      {"[]", 11, {}},
      {R"([{"class":"measure","id":2,"referenceID":1},{"class":"flatref","id":1}])", 11, {2, 1}},
      {R"([{"class":"measure","id":3,"referenceID":2},{"class":"measure","id":2,"referenceID":1},{"class":"flatref","id":1}])",
       11, {3, 2, 1}},
      {R"([{"class":"measure","id":1,"referenceID":0}])", 11, {1}},
      // Format 1 keeps the reference in "reference"; "referenceID" does not order.
      {R"([{"class":"measure","id":2,"referenceID":9,"reference":1},{"class":"flatref","id":1}])", 1, {2, 1}},
      // A repeated id: both read, each listed once, in file order.
      {R"([{"class":"measure","id":1},{"class":"flatref","id":1}])", 11, {1, 1}},
  };
  for (const Case& c : cases) {
    const ElementListResult r = gelements_from_json(annotation(c.elements), c.version);
    ASSERT_FALSE(r.error) << c.elements << ": " << r.error->get_full_message();
    EXPECT_EQ(ids(r), c.ids) << c.elements;
  }
  VNMFile none;
  ASSERT_TRUE(none.parse_text("{}").ok());
  const ElementListResult r = gelements_from_json(none, 11);
  EXPECT_FALSE(r.error);
  EXPECT_TRUE(r.elements.empty());
  // Both repeated-id elements keep their own class.
  const ElementListResult twice =
      gelements_from_json(annotation(R"([{"class":"measure","id":1},{"class":"flatref","id":1}])"), 11);
  ASSERT_EQ(twice.elements.size(), 2u);
  EXPECT_EQ(std::static_pointer_cast<StubElement>(twice.elements[1])->name(), "flatref");
}

// An entry that does not read is returned as the file holds it, with its
// place, class and problems; the others are read. The "cycle" cases wait for
// an element that was never read.
TEST_F(GElementsJsonTest, UnreadableEntriesAreKeptAndTheOthersRead) {
  struct Case {
    const char* elements;
    std::vector<int32_t> read_ids;
    std::vector<int> unreadable;  // places in the array
    bool cycle;                   // the first unreadable one waits for an element never read
    const char* detail;           // in the first unreadable one's problems
  };
  const std::vector<Case> cases = {
      {R"([{"class":"measure","id":1,"referenceID":2},{"class":"measure","id":2,"referenceID":1}])", {}, {0, 1}, true, ""},
      {R"([{"class":"measure","id":1,"referenceID":1}])", {}, {0}, true, ""},
      {R"([{"class":"measure","id":1,"referenceID":7},{"class":"flatref","id":2}])", {2}, {0}, true, ""},
      {R"([{"class":"measure","id":1,"broken":true},{"class":"measure","id":2,"referenceID":1}])", {}, {0, 1}, false, ""},
      {R"([{"id":1},{"class":"flatref","id":2}])", {2}, {0}, false, "class"},
      {R"([{"class":"measure"}])", {}, {0}, false, "id"},
      {R"([{"class":5,"id":1}])", {}, {0}, false, "class"},
      {R"([{"class":"Measure","id":1}])", {}, {0}, false, "unknown element class: Measure"},
      {R"([{"class":"flatref","id":3},{"class":"gauge","id":1},{"class":"measure","id":2}])", {3, 2}, {1}, false,
       "unknown element class: gauge"},
      {R"([5,{"class":"measure","id":1}])", {1}, {0}, false, ""},
      // Ids beyond 32 bits are refused, not cut into another element's id.
      {R"([{"class":"measure","id":1},{"class":"measure","id":4294967297}])", {1}, {1}, false, "id"},
      {R"([{"class":"measure","id":2},{"class":"measure","id":3,"referenceID":4294967298}])", {2}, {1}, false,
       "referenceID"},
      // A member of the wrong type is a problem of its element only.
      {R"([{"class":"measure","id":1,"broken":"yes"},{"class":"flatref","id":2}])", {2}, {0}, false, "broken"},
      // Readers that fail without recording a problem.
      {R"([{"class":"measure","id":1,"broken":true}])", {}, {0}, false, ""},
      {R"([{"class":"measure","id":1},{"class":"textbox","id":2,"broken":true}])", {1}, {1}, false, ""},
  };
  for (const Case& c : cases) {
    const VNMFile file = annotation(c.elements);
    const ElementListResult r = gelements_from_json(file, 11);
    ASSERT_FALSE(r.error) << c.elements << ": " << r.error->get_full_message();
    EXPECT_EQ(ids(r), c.read_ids) << c.elements;
    std::vector<int> places;
    for (const UnreadableElement& u : r.unreadable) {
      places.push_back(u.index);
      const json& stored = file.document()["elements"][static_cast<size_t>(u.index)];
      EXPECT_EQ(u.object, stored) << c.elements;
      EXPECT_EQ(u.class_name, stored.is_object() && stored.contains("class") && stored["class"].is_string()
                                  ? stored["class"].get<std::string>()
                                  : std::string())
          << c.elements;
      ASSERT_TRUE(u.error) << c.elements;
      const std::string named = "element " + std::to_string(u.index) + " of class " +
                                (u.class_name.empty() ? std::string("?") : u.class_name);
      EXPECT_NE(details(u.error).find(named), std::string::npos) << details(u.error);
    }
    EXPECT_EQ(places, c.unreadable) << c.elements;
    ASSERT_FALSE(r.unreadable.empty()) << c.elements;
    const VNErrorPtr& first = r.unreadable.front().error;
    bool cycle = false;
    for (const VNErrorPtr& cause : first->causes)
      if (dynamic_cast<const VNError_DataBundle_CircularDependencyOfGElements*>(cause.get())) cycle = true;
    EXPECT_EQ(cycle, c.cycle) << c.elements;
    EXPECT_NE(details(first).find(c.detail), std::string::npos) << c.elements << ": " << details(first);
  }
}

// Each unreadable entry counts the readable elements before it, which is
// where a write puts it back; its id is taken from the file when it reads.
TEST_F(GElementsJsonTest, UnreadableEntriesKeepTheirPlaceAndId) {
  const VNMFile file = annotation(
      R"([{"class":"gauge","id":4},{"class":"measure","id":1},{"class":"gauge","id":"x"},{"class":"gauge","id":5},)"
      R"({"class":"flatref","id":2},{"class":"gauge","id":6}])");
  const ElementListResult r = gelements_from_json(file, 11);
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.unreadable.size(), 4u);
  std::vector<int32_t> positions;
  std::vector<std::optional<int32_t>> stored_ids;
  for (const UnreadableElement& u : r.unreadable) {
    positions.push_back(u.position);
    stored_ids.push_back(u.id);
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 1, 2}));
  EXPECT_EQ(stored_ids, (std::vector<std::optional<int32_t>>{4, std::nullopt, 5, 6}));

  // Written back with the elements read, the array is the file's again.
  FileVersionInfo version;
  EXPECT_EQ(gelements_to_json(r.elements, r.unreadable, version), file.document()["elements"]);
  // With fewer elements left than a position names, the rest go last in their order.
  const json fewer = gelements_to_json({r.elements[0]}, r.unreadable, version);
  ASSERT_EQ(fewer.size(), 5u);
  EXPECT_EQ(fewer[0]["id"], 4);
  EXPECT_EQ(fewer[1]["class"], "measure");
  EXPECT_EQ(fewer[2]["id"], "x");
  EXPECT_EQ(fewer[4]["id"], 6);
}

// Only an element list that is not an array fails the read as a whole.
TEST_F(GElementsJsonTest, AnElementListThatIsNoArrayFails) {
  for (const char* elements : {"5", R"({"class":"measure","id":1})", R"("[]")"}) {
    const ElementListResult r = gelements_from_json(annotation(elements), 11);
    EXPECT_TRUE(r.error) << elements;
    EXPECT_TRUE(r.elements.empty()) << elements;
    EXPECT_TRUE(r.unreadable.empty()) << elements;
  }
}

// Each reading pass used to take one element of a chain, so that the reader
// spent time growing with the square of the elements.
TEST_F(GElementsJsonTest, AChainOfReferencesIsOrderedInOnePass) {
  struct Case {
    const char* name;
    bool closed;  // the last element refers to the first
  };
  constexpr int kLength = 400;
  for (const Case& c : {Case{"open chain", false}, Case{"closed chain", true}}) {
    json elements = json::array();
    for (int id = 1; id <= kLength; ++id) {
      json e = {{"class", "measure"}, {"id", id}};
      if (id < kLength) e["referenceID"] = id + 1;
      else if (c.closed) e["referenceID"] = 1;
      elements.push_back(e);
    }
    VNMFile f;
    f.document() = {{"elements", elements}};
    StubElement::reference_reads = 0;
    const ElementListResult r = gelements_from_json(f, 11);
    EXPECT_EQ(StubElement::reference_reads, kLength) << c.name;
    if (c.closed) {
      ASSERT_FALSE(r.error) << c.name;
      EXPECT_TRUE(r.elements.empty()) << c.name;
      EXPECT_EQ(r.unreadable.size(), size_t(kLength)) << c.name;
    } else {
      ASSERT_FALSE(r.error) << c.name << ": " << r.error->get_full_message();
      ASSERT_EQ(r.elements.size(), size_t(kLength)) << c.name;
      EXPECT_EQ(r.elements.front()->get_id(), 1) << c.name;
      EXPECT_EQ(r.elements.back()->get_id(), kLength) << c.name;
    }
  }
  // The outside tester's chain of 8,000 measures, each referring to the next.
  VNResult<std::vector<uint8_t>> bytes =
      read_file(Path(vindral_source_dir() + "/fuzz/corpus/annotation_file/chain-8000.vnm"));
  ASSERT_TRUE(bytes.ok());
  VNResult<std::string> text = StoredTextCodec::decode(bytes.value());
  ASSERT_TRUE(text.ok());
  VNMFile chain;
  (void)chain.parse_text(text.value());
  StubElement::reference_reads = 0;
  const ElementListResult r = gelements_from_json(chain, chain.version_info().get_version("test"));
  ASSERT_FALSE(r.error) << r.error->get_full_message();
  EXPECT_EQ(r.elements.size(), 8000u);
  EXPECT_EQ(StubElement::reference_reads, 8000);
}

TEST_F(GElementsJsonTest, SecondNamesOfTheTable) {
  struct Case {
    const char* stored;
    const char* created;
  };
  for (const Case& c : std::vector<Case>{{"rectangle", "rectangle-reference"},
                                         {"value-list", "results-list"},
                                         {"rectangle-reference", "rectangle-reference"}}) {
    const ElementListResult r =
        gelements_from_json(annotation(std::string("[{\"class\":\"") + c.stored + "\",\"id\":1}]"), 11);
    ASSERT_FALSE(r.error) << c.stored;
    ASSERT_EQ(r.elements.size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<StubElement>(r.elements[0])->name(), c.created);
  }
}

TEST_F(GElementsJsonTest, WriteAndReadBack) {
  auto a = std::make_shared<StubElement>("flatref");
  a->set_id(1);
  auto b = std::make_shared<StubElement>("measure");
  b->set_id(2);
  b->set_reference_id(1);
  FileVersionInfo version;
  VNMFile f;
  ASSERT_TRUE(f.parse_text("{}").ok());
  f.document()["elements"] = gelements_to_json({b, a}, version);
  const ElementListResult r = gelements_from_json(f, 11);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(ids(r), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(r.elements[0]->get_reference_id(), 1);
}

TEST_F(GElementsJsonTest, ReferencedFiles) {
  VNMFile f = annotation(
      R"([{"class":"textbox","id":1,"files":["b.m4a","a.m4a"]},{"class":"textbox","id":2,"files":["a.m4a"]}])");
  set_background_files_reader([](JsonParser&) -> VNResult<std::vector<AuxiliaryFile>> {
    return std::vector<AuxiliaryFile>{{"photo.jpg", "image/jpeg", 0}};
  });
  auto names = [](const std::vector<AuxiliaryFile>& files) {
    std::vector<std::string> out;
    for (const auto& x : files) out.push_back(x.filename);
    return out;
  };
  EXPECT_EQ(names(f.list_referenced_files(true, "test")), (std::vector<std::string>{"a.m4a", "b.m4a", "photo.jpg"}));
  EXPECT_EQ(names(f.list_referenced_files(false, "test")), (std::vector<std::string>{"a.m4a", "b.m4a"}));
  // The files of an unreadable entry are unknown: the list is not whole.
  VNMFile bad = annotation(R"([{"class":"gauge","id":1,"files":["c.m4a"]},{"class":"textbox","id":2,"files":["a.m4a"]}])");
  VNErrorPtr error;
  EXPECT_TRUE(bad.list_referenced_files(true, "test", &error).empty());
  ASSERT_TRUE(error);
  EXPECT_NE(details(error).find("element 0 of class gauge"), std::string::npos);
  VNMFile no_list = annotation("7");
  error.reset();
  EXPECT_TRUE(no_list.list_referenced_files(true, "test", &error).empty());
  EXPECT_TRUE(error);
}

// Without a reader of its own the annotation asks the background factory,
// which names the photo without opening it.
TEST_F(GElementsJsonTest, ReferencedFilesThroughTheBackgroundFactory) {
  VNMFile f;
  ASSERT_TRUE(f.parse_text(R"({"background":{"class":"image","filename":"never-opened.jpg"},)"
                           R"("elements":[{"class":"textbox","id":1,"files":["audio-a.m4a"]}]})")
                  .ok());
  std::vector<std::string> names;
  for (const AuxiliaryFile& file : f.list_referenced_files(true, "test")) names.push_back(file.filename);
  EXPECT_EQ(names, (std::vector<std::string>{"audio-a.m4a", "never-opened.jpg"}));

  // Backgrounds that own no file of the bundle; an empty name would reach
  // the sync as a file to fetch.
  const struct {
    const char* name;
    const char* text;
  } none[] = {
      {"canvas", R"({"background":{"class":"canvas"}})"},
      {"unknown class", R"({"background":{"class":"hologram"}})"},
      {"no background", R"({})"},
      {"photo with empty name", R"({"background":{"class":"image","filename":""}})"},
      {"photo without name", R"({"background":{"class":"image"}})"},
  };
  for (const auto& c : none) {
    VNMFile file;
    ASSERT_TRUE(file.parse_text(c.text).ok()) << c.name;
    EXPECT_TRUE(file.list_referenced_files(true, "test").empty()) << c.name;
  }
}

}  // namespace
