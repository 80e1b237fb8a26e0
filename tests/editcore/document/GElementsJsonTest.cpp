#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/files/FileIO.h"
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

TEST_F(GElementsJsonTest, Failures) {
  struct Case {
    const char* elements;
    bool cycle;  // else the parser's error
  };
  const std::vector<Case> cases = {
      {R"([{"class":"measure","id":1,"referenceID":2},{"class":"measure","id":2,"referenceID":1}])", true},
      {R"([{"class":"measure","id":1,"referenceID":1}])", true},
      {R"([{"class":"measure","id":1,"referenceID":7}])", true},
      {R"([{"class":"measure","id":1,"broken":true},{"class":"measure","id":2,"referenceID":1}])", true},
      {R"([{"id":1}])", false},
      {R"([{"class":"measure"}])", false},
      {R"([{"class":5,"id":1}])", false},
      {R"([{"class":"Measure","id":1}])", false},
      {R"([{"class":"gauge","id":1}])", false},
      // Ids beyond 32 bits are refused, not cut into another element's id.
      {R"([{"class":"measure","id":1},{"class":"measure","id":4294967297}])", false},
      {R"([{"class":"measure","id":2},{"class":"measure","id":3,"referenceID":4294967298}])", false},
      // Readers that fail without recording a problem.
      {R"([{"class":"measure","id":1,"broken":true}])", false},
      {R"([{"class":"measure","id":1},{"class":"textbox","id":2,"broken":true}])", false},
  };
  for (const Case& c : cases) {
    const ElementListResult r = gelements_from_json(annotation(c.elements), 11);
    ASSERT_TRUE(r.error) << c.elements;
    EXPECT_EQ(dynamic_cast<const VNError_DataBundle_CircularDependencyOfGElements*>(r.error.get()) != nullptr, c.cycle)
        << c.elements;
    EXPECT_TRUE(r.elements.empty()) << c.elements;
  }
  const ElementListResult unknown = gelements_from_json(annotation(R"([{"class":"gauge","id":1}])"), 11);
  bool named = false;
  for (const VNErrorPtr& cause : unknown.error->causes) {
    auto* detail = dynamic_cast<const VNError_ParseError*>(cause.get());
    if (detail && detail->get_detail().find("gauge") != std::string::npos) named = true;
  }
  EXPECT_TRUE(named);
  // A silent reader's element is named by its place and class.
  const ElementListResult silent =
      gelements_from_json(annotation(R"([{"class":"measure","id":1},{"class":"textbox","id":2,"broken":true}])"), 11);
  ASSERT_TRUE(silent.error);
  bool placed = false;
  for (const VNErrorPtr& cause : silent.error->causes) {
    auto* detail = dynamic_cast<const VNError_ParseError*>(cause.get());
    if (detail && detail->get_detail().find("element 1 of class textbox") != std::string::npos) placed = true;
  }
  EXPECT_TRUE(placed);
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
      EXPECT_TRUE(dynamic_cast<const VNError_DataBundle_CircularDependencyOfGElements*>(r.error.get())) << c.name;
      EXPECT_TRUE(r.elements.empty()) << c.name;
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
  VNMFile bad = annotation(R"([{"class":"gauge","id":1}])");
  VNErrorPtr error;
  EXPECT_TRUE(bad.list_referenced_files(true, "test", &error).empty());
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

  VNMFile canvas;
  ASSERT_TRUE(canvas.parse_text(R"({"background":{"class":"canvas"}})").ok());
  EXPECT_TRUE(canvas.list_referenced_files(true, "test").empty());
  VNMFile unknown;
  ASSERT_TRUE(unknown.parse_text(R"({"background":{"class":"hologram"}})").ok());
  EXPECT_TRUE(unknown.list_referenced_files(true, "test").empty());
}

}  // namespace
