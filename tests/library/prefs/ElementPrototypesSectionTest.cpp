/*
 * Checks how the "element-prototypes" section travels between the configuration registry and an
 * object that reads and writes prototypes as JSON text. A fake takes the place of the prototypes:
 * it records the texts handed to it and can be told to fail or to return a fixed text. The
 * registry is a shared singleton, so SetUp loads it before the body of a case runs.
 */
#include "library/prefs/ElementPrototypesSection.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FakeElementPrototypes.h"
#include "base/core/VNError_InternalError.h"
#include "base/core/VNError_ParseError.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"

namespace {

using nlohmann::json;

class ElementPrototypesSection : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(registry.load_all().ok()); }
  SettingsSandbox sandbox;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  FakeElementPrototypes prototypes;
};

TEST_F(ElementPrototypesSection, MissingSectionLeavesPrototypesAsTheyAre) {
  prototypes.prototypes = {{"line", {{"width", 1}}}};
  EXPECT_TRUE(load_element_prototypes(registry, prototypes).ok());
  // A missing section still reaches the reader, as an empty object that names no prototype and so
  // overwrites nothing.
  EXPECT_EQ(prototypes.texts_read, std::vector<std::string>{"{}"});
  EXPECT_EQ(prototypes.prototypes, json({{"line", {{"width", 1}}}}));
}

TEST_F(ElementPrototypesSection, NullSectionIsNotHandedToThePrototypes) {
  ASSERT_TRUE(registry.write_section("element-prototypes", nullptr).ok());
  EXPECT_TRUE(load_element_prototypes(registry, prototypes).ok());
  // Null differs from a missing section: the reader is not called at all, not even with "{}".
  EXPECT_TRUE(prototypes.texts_read.empty());
}

TEST_F(ElementPrototypesSection, SectionIsReadAsCompactText) {
  ASSERT_TRUE(registry.write_section("element-prototypes", json{{"version", 1}, {"text", {{"size", 12}}}}).ok());
  EXPECT_TRUE(load_element_prototypes(registry, prototypes).ok());
  // nlohmann::json keeps object keys sorted, so "text" comes before "version" although the section
  // was built in the other order.
  EXPECT_EQ(prototypes.texts_read, std::vector<std::string>{R"({"text":{"size":12},"version":1})"});
  EXPECT_EQ(prototypes.prototypes, json({{"text", {{"size", 12}}}}));
}

TEST_F(ElementPrototypesSection, ReadingErrorIsTheResult) {
  ASSERT_TRUE(registry.write_section("element-prototypes", json{{"line", 1}}).ok());
  prototypes.read_error = std::make_shared<VNError_ParseError>("bad prototype");
  VNResult<void> r = load_element_prototypes(registry, prototypes);
  // This compares pointers: the reader's own error object must come back, not a wrapped copy.
  EXPECT_EQ(r.get_error(), prototypes.read_error);
}

TEST_F(ElementPrototypesSection, SaveWritesTheSectionIntoPrototypesFile) {
  prototypes.prototypes = {{"arrow", {{"color", {{"index", 3}}}}}};
  ASSERT_TRUE(save_element_prototypes(registry, prototypes).ok());
  const json expected = {{"arrow", {{"color", {{"index", 3}}}}}, {"version", 1}};
  EXPECT_EQ(registry.read_section("element-prototypes"), expected);
  // The section has its own file, where it is stored under its name; saving it must not create
  // preferences.cfg.
  EXPECT_EQ(json::parse(decoded_file_text(sandbox.file("prototypes.cfg")))["element-prototypes"], expected);
  EXPECT_FALSE(fs_exists(sandbox.file("preferences.cfg")));
}

TEST_F(ElementPrototypesSection, TextThatIsNoJsonIsAnInternalError) {
  // The value after the colon is missing, so parsing fails before anything is written.
  prototypes.text_to_write = "{\"line\": ";
  VNResult<void> r = save_element_prototypes(registry, prototypes);
  auto* e = dynamic_cast<const VNError_InternalError*>(r.get_error().get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->get_detail(), "cannot parse internal ElementPrototypes JSON");
  EXPECT_FALSE(fs_exists(sandbox.file("prototypes.cfg")));
}

}  // namespace
