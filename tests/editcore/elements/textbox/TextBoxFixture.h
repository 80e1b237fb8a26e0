#pragma once
// What the text box tests share: an EditCore with the editor's four fonts
// laid out by the real font manager, graphics that record the polygon draw
// data, a recording user-interface control, and helpers to render a box as
// a render worker does and to read one back from JSON.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/support/GElementsTestSupport.h"
#include "editcore/support/JsonProblems.h"
#include "editcore/support/TestFonts.h"
#include "editcore/support/TouchGraphics.h"

// Touch graphics whose font manager is the real one.
class TextGraphics : public TouchGraphics {
 public:
  std::shared_ptr<FontManager> getFontManager() override { return real_fonts; }
  std::shared_ptr<FontManager> real_fonts;
};

// Made once per process: loading the four fonts is slow under the sanitizers.
inline std::shared_ptr<GLFontManager> editor_fonts() {
  static const std::shared_ptr<GLFontManager> fonts = [] {
    auto f = std::make_shared<GLFontManager>(nullptr);
    test_fonts::add_editor_fonts(*f);
    return f;
  }();
  return fonts;
}

class TextBoxFixture : public testing::Test {
 public:
  void SetUp() override {
    graphics->real_fonts = fonts;
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_font_manager(fonts);
    core->set_graphics(graphics);
  }
  std::shared_ptr<GText> add_box(const GPoint& center = GPoint(500, 400)) {
    auto t = std::make_shared<GText>();
    core->add_element(t);
    t->set_point(GText::kPointCenter, center);
    return t;
  }
  // Snapshot, render and take the results back, as a render worker does.
  void render(GElement& e) {
    auto data = e.create_render_data();
    e.renderGraphics(*graphics, data, false);
    e.take_render_results(data);
  }
  int steps() {
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }
  static nlohmann::json write_json(const GElement& e, uint32_t flags, FileVersionInfo* info_out = nullptr) {
    FileVersionInfo info;
    nlohmann::json j = e.writeJson(info, flags);
    if (info_out) *info_out = info;
    return j;
  }
  // A new box read from j; the reader's problems go to problems when given.
  static std::shared_ptr<GText> read_json(const nlohmann::json& j, CoreVersion version, uint32_t flags,
                                          std::vector<std::string>* problems = nullptr) {
    auto t = std::make_shared<GText>();
    JsonParser parser(j, "[root]");
    EXPECT_TRUE(t->readJson(parser, version, flags));
    if (problems) *problems = json_problems(parser);
    return t;
  }

  RecordingUIControl ui;  // outlives the core
  std::shared_ptr<GLFontManager> fonts = editor_fonts();
  std::shared_ptr<TextGraphics> graphics = std::make_shared<TextGraphics>();
  std::shared_ptr<EditCore> core;
};
