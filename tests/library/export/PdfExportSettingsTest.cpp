#include "library/export/PdfExportSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "support/CrashLogRecorder.h"

namespace PdfExportSettingsTest {

using nlohmann::json;

std::vector<std::string> problems_of(const JsonParser& parser) {
  std::vector<std::string> out;
  for (const auto& p : parser.get_problems()) out.push_back(p.path + ": " + JsonParser::kind_words(p.kind));
  return out;
}

TEST(PdfExportSettingsJson, TheDefaultRecordWritesEveryMember) {
  EXPECT_EQ(PdfExportSettings().to_json(), json({{"num-images-per-page", 2},
                                                 {"paper-size", "a4"},
                                                 {"page-orientation", "portrait"},
                                                 {"page-separation", "never"},
                                                 {"page-numbering-choice", "continuous"},
                                                 {"image-dpi", 0},
                                                 {"may-rotate-images", true},
                                                 {"show-folder-notes", false},
                                                 {"show-toc", false},
                                                 {"image-notes-relative-area-size", 0.2},
                                                 {"sorting-criterion", "name"},
                                                 {"sorting-direction", "ascending"},
                                                 {"image-title-expr", "{image.title}"},
                                                 {"template-id", ""},
                                                 {"table-spec-id", ""},
                                                 {"vertical-table-titles", false}}));
  EXPECT_TRUE(PdfExportSettings().to_json()["image-notes-relative-area-size"].is_number_float());
}

TEST(PdfExportSettingsJson, EveryStoredMemberRoundTrips) {
  PdfExportSettings s;
  s.num_images_per_page = 6;
  s.paper_size = PdfPaperSize::legal;
  s.image_dpi = 300;
  s.page_orientation = PdfPageOrientation::automatic;
  s.may_rotate_images = false;
  s.page_separation = PdfPageSeparation::same_number_of_pages;
  s.show_folder_notes = true;
  s.show_toc = true;
  s.page_numbering = PdfPageNumbering::roman_lower_frontmatter;
  s.image_notes_relative_area_size = 0.3;
  s.vertical_table_titles = true;
  s.sorting_criterion = 4;
  s.sorting_direction = 2;
  s.image_title_expr = "{folder.title} Grüße";
  s.template_id = "tpl";
  s.table_spec_id = "tab";
  const json form = s.to_json();
  EXPECT_EQ(form.size(), 16u);
  EXPECT_EQ(form["page-numbering-choice"], "roman-lower-frontmatter");
  EXPECT_EQ(form["sorting-criterion"], "number");
  EXPECT_EQ(form["sorting-direction"], "descending");
  JsonParser parser(form, "[root]");
  PdfExportSettings read;
  read.from_json(parser);
  EXPECT_TRUE(parser.get_problems().empty());
  EXPECT_EQ(read, s);
}

// Each bad member keeps its field and records its problem (the parser files
// enumeration problems under the object itself).
TEST(PdfExportSettingsJson, BadMembersKeepTheirFieldAndRecordTheirProblem) {
  struct Case {
    const char* name;
    json form;
    std::vector<std::string> problems;
    const char* report_tag;  // "" for none
  };
  const Case cases[] = {
      {"empty object", json::object(), {}, ""},
      {"wrong-case paper", json{{"paper-size", "A4"}}, {"[root]: unknown enum"}, "assert "},
      {"custom paper as written", json{{"paper-size", ""}}, {"[root]: unknown enum"}, "assert "},
      {"orientation as number", json{{"page-orientation", 1}}, {"[root]: wrong type"}, "warn "},
      {"unknown separation", json{{"page-separation", "sometimes"}},
       {"[root]: unknown enum"}, "assert "},
      {"numbering as bool", json{{"page-numbering-choice", true}},
       {"[root]: wrong type"}, "warn "},
      {"criterion out of table", json{{"sorting-criterion", "size"}},
       {"[root]: unknown enum"}, "assert "},
      {"direction as number", json{{"sorting-direction", 2}}, {"[root]: wrong type"}, "warn "},
      {"count as text", json{{"num-images-per-page", "4"}}, {"[root]/num-images-per-page: wrong type"}, ""},
      {"density as bool", json{{"image-dpi", false}}, {"[root]/image-dpi: wrong type"}, ""},
      {"flag as number", json{{"show-toc", 1}}, {"[root]/show-toc: wrong type"}, ""},
      {"share as text", json{{"image-notes-relative-area-size", "0.3"}},
       {"[root]/image-notes-relative-area-size: wrong type"}, ""},
      {"title as number", json{{"image-title-expr", 7}}, {"[root]/image-title-expr: wrong type"}, ""},
      {"template as array", json{{"template-id", json::array()}}, {"[root]/template-id: wrong type"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashLogRecorder log;
    PdfExportSettings read;
    read.set_custom_paper_size(100, 200);  // a field that is not a4, to see it kept
    read.page_numbering = PdfPageNumbering::none;
    PdfExportSettings before = read;
    JsonParser parser(c.form, "[root]");
    read.from_json(parser);
    EXPECT_EQ(problems_of(parser), c.problems);
    EXPECT_EQ(read, before);
    if (*c.report_tag) {
      bool found = false;
      for (const auto& r : log.reports()) found = found || r.tag.rfind(c.report_tag, 0) == 0;
      EXPECT_TRUE(found);
    }
  }
}

TEST(PdfExportSettingsJson, AnUnknownNameIsReportedWithItsText) {
  CrashLogRecorder log;
  PdfExportSettings read;
  const json form{{"paper-size", "A4"}};
  JsonParser parser(form, "[root]");
  read.from_json(parser);
  bool found = false;
  for (const auto& r : log.reports())
    found = found || (r.tag.find("JsonParser unknown enum: A4") != std::string::npos ||
                      r.payload.find("JsonParser unknown enum: A4") != std::string::npos);
  EXPECT_TRUE(found);
}

TEST(PdfExportSettingsJson, ANonObjectIsNotRead) {
  for (const json& form : {json::array({1}), json("a4"), json(3), json(nullptr)}) {
    PdfExportSettings read;
    read.show_toc = true;
    JsonParser parser(form, "[root]");
    read.from_json(parser);
    EXPECT_TRUE(parser.get_problems().empty());
    EXPECT_TRUE(read.show_toc);
  }
}

// Base's typed reads keep the low 32 bits of a number that is too large.
TEST(PdfExportSettingsJson, LargeCountsKeepTheirLow32Bits) {
  const json form{{"num-images-per-page", 4294967299ULL}, {"image-dpi", -5}};
  JsonParser parser(form, "[root]");
  PdfExportSettings read;
  read.from_json(parser);
  EXPECT_EQ(read.num_images_per_page, 3);
  EXPECT_EQ(read.image_dpi, -5);
}

TEST(PdfExportSettingsJson, TheCustomPaperAndTheCaptionAreNotStored) {
  PdfExportSettings s;
  s.set_custom_paper_size(300, 400);
  s.image_caption_expr = "{image.name}";
  EXPECT_EQ(s.to_json()["paper-size"], "");
  EXPECT_FALSE(s.to_json().contains("image-caption-expr"));
  PdfExportSettings read;
  read.image_caption_expr = "kept";
  const json form = s.to_json();
  JsonParser parser(form, "[root]");
  read.from_json(parser);
  EXPECT_EQ(read.paper_size, PdfPaperSize::a4);
  EXPECT_EQ(read.image_caption_expr, "kept");
}

TEST(PdfExportSettingsEquality, EachUnstoredFieldCounts) {
  const std::vector<std::pair<const char*, std::function<void(PdfExportSettings&)>>> changes = {
      {"caption", [](PdfExportSettings& s) { s.image_caption_expr = "x"; }},
      {"custom width", [](PdfExportSettings& s) { s.custom_paper_width = 1; }},
      {"custom height", [](PdfExportSettings& s) { s.custom_paper_height = 1; }},
      {"render quality", [](PdfExportSettings& s) { s.image_render.image_quality = 90; }},
      {"render logo", [](PdfExportSettings& s) { s.image_render.show_company_logo = false; }},
      {"render overlay", [](PdfExportSettings& s) { s.image_render.text_overlay_expr = ""; }},
      {"share", [](PdfExportSettings& s) { s.image_notes_relative_area_size = 0.1; }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.first);
    PdfExportSettings s;
    c.second(s);
    EXPECT_NE(s, PdfExportSettings());
  }
}

TEST(PdfExportSettingsNames, NamesAndTheirFallbacks) {
  PdfExportSettings s;
  s.set_paper_size_from_name("letter");
  s.set_page_orientation_from_name("landscape");
  s.set_page_numbering_from_name("no-frontmatter");
  EXPECT_EQ(s.get_paper_size_name(), "letter");
  EXPECT_EQ(s.get_page_orientation_name(), "landscape");
  EXPECT_EQ(s.get_page_numbering_name(), "no-frontmatter");
  s.set_paper_size_from_name("Letter");
  s.set_page_orientation_from_name("");
  s.set_page_numbering_from_name("roman");
  EXPECT_EQ(s.paper_size, PdfPaperSize::a4);
  EXPECT_EQ(s.page_orientation, PdfPageOrientation::portrait);
  EXPECT_EQ(s.page_numbering, PdfPageNumbering::continuous);
  s.set_custom_paper_size(10, 20);
  EXPECT_EQ(s.get_paper_size_name(), "");
}

}  // namespace PdfExportSettingsTest
