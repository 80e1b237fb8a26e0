#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "base/enums/EnumNames_Library.h"
#include "base/enums/NameTable.h"
#include "base/json/JsonParser.h"

namespace enum_names_library_test {

using namespace enum_names;

// The names are the stored format: every table, entry by entry, and every
// name reads back as its own value.
struct TableCase {
  const char* label;
  const NameTable& (*table)();
  NameTable expected;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.label; }

class LibraryNameTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(LibraryNameTables, HoldExactlyTheStoredNames) {
  const TableCase& c = GetParam();
  EXPECT_EQ(c.table(), c.expected);
  for (const auto& [value, name] : c.expected) EXPECT_EQ(enum_from_string(c.table(), name, -1), value) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LibraryNameTables,
    ::testing::Values(
        TableCase{"sort_criterion", sort_criterion,
                  {{0, "none"}, {1, "name"}, {2, "capture-date"}, {3, "modification-date"}, {4, "number"}}},
        TableCase{"sort_direction", sort_direction, {{1, "ascending"}, {2, "descending"}}},
        TableCase{"confirm_unsaved_changes", confirm_unsaved_changes, {{0, "ask"}, {1, "discard"}, {2, "save"}}},
        TableCase{"open_image_in_mode", open_image_in_mode, {{0, "new-window"}, {1, "active-window"}}},
        TableCase{"map_provider", map_provider, {{0, "google"}, {1, "bing"}, {2, "osm"}}},
        TableCase{"access_adaptation", access_adaptation, {{0, "keep"}, {1, "replace"}, {2, "add"}, {3, "ask"}}},
        TableCase{"area_sum_column_type",
                  area_sum_column_type,
                  {{0, "item"},
                   {1, "description"},
                   {2, "count"},
                   {3, "width/height"},
                   {4, "measured-area"},
                   {5, "factor"},
                   {6, "calculated-area"},
                   {7, "plus/minus-area"},
                   {8, "image-area-sum"}}},
        TableCase{"custom_table_filter_element",
                  custom_table_filter_element,
                  {{0, "any"},
                   {1, "text"},
                   {2, "length"},
                   {3, "area"},
                   {4, "rectangle"},
                   {5, "angle"},
                   {6, "circle"},
                   {7, "counter"}}},
        TableCase{"custom_table_content_type", custom_table_content_type,
                  {{0, "label-type"}, {1, "width-height"}, {2, "text"}, {3, "counter"}}},
        TableCase{"footer_operation", footer_operation,
                  {{0, "none"}, {1, "sum"}, {2, "avg"}, {3, "min"}, {4, "max"}, {5, "median"}, {6, "count"}}},
        TableCase{"parts_list_column_type", parts_list_column_type, {{0, "count"}, {1, "length"}, {2, "area"}}},
        TableCase{"parts_list_item_rows", parts_list_item_rows, {{0, "used-tags"}, {1, "all-tags"}}},
        TableCase{"parts_list_item_numbering",
                  parts_list_item_numbering,
                  {{0, "none"},
                   {1, "only.image-in.image.row"},
                   {2, "only.element"},
                   {3, "both-image.only.in.image.row"},
                   {4, "both-in.all.rows"},
                   {5, "combined"}}},
        TableCase{"meta_property_type",
                  meta_property_type,
                  {{0, "none"},
                   {1, "string"},
                   {2, "enum"},
                   {3, "enum|string"},
                   {4, "int"},
                   {5, "bool"},
                   {6, "float"},
                   {7, "dimdisplay"}}},
        TableCase{"paper_size", paper_size,
                  {{0, "a4"}, {1, "a3"}, {2, "a2"}, {3, "a1"}, {4, "letter"}, {5, "legal"}}},
        TableCase{"page_orientation", page_orientation, {{0, "landscape"}, {1, "portrait"}, {2, "automatic"}}},
        TableCase{"page_separation", page_separation,
                  {{0, "never"}, {1, "same-number-of-pages"}, {2, "always"}}},
        TableCase{"page_numbering", page_numbering,
                  {{0, "none"}, {1, "continuous"}, {2, "roman-lower-frontmatter"}, {3, "no-frontmatter"}}},
        TableCase{"canvas_size_mode", canvas_size_mode,
                  {{0, "original"}, {1, "suggested"}, {2, "custom"}, {3, "customfit"}, {4, "customfit-expand"}}}));

TEST(LibraryNameTables, SortDirectionHasNoZero) {
  EXPECT_EQ(enum_to_string(sort_direction(), 0), "");
  // Written as "" and read back as the reader's default.
  EXPECT_EQ(enum_from_string(sort_direction(), enum_to_string(sort_direction(), 0), 2), 2);
}

// Bad names through the JSON reader: case, emptiness, another table's name.
struct BadNameCase {
  const char* label;
  const NameTable& (*table)();
  const char* json;
};

void PrintTo(const BadNameCase& c, std::ostream* os) { *os << c.label; }

class LibraryBadNames : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(LibraryBadNames, ReadAsDefaultOrReportedUnknown) {
  const BadNameCase& c = GetParam();
  {
    JsonParser parser(c.json);
    int target = 77;
    EXPECT_FALSE(parser.read_enum(target, "v", false, std::optional<int>(1), c.table()));
    EXPECT_EQ(target, 1);
    EXPECT_TRUE(parser.get_problems().empty());
  }
  JsonParser parser(c.json);
  int target = 77;
  EXPECT_FALSE(parser.read_enum(target, "v", c.table()));
  EXPECT_EQ(target, 77);
  ASSERT_EQ(parser.get_problems().size(), 1u);
  EXPECT_EQ(parser.get_problems()[0].kind, JsonParser::kind_unknown_enum);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LibraryBadNames,
    ::testing::Values(BadNameCase{"upper-case paper size", paper_size, R"({"v":"A4"})"},
                      BadNameCase{"empty meta property class", meta_property_type, R"({"v":""})"},
                      BadNameCase{"meta class with spaces", meta_property_type, R"({"v":"enum | string"})"},
                      BadNameCase{"sort name of another table", sort_direction, R"({"v":"name"})"},
                      BadNameCase{"item numbering caption word", parts_list_item_numbering,
                                  R"({"v":"only-element"})"}));

TEST(LibraryNameTables, ReadsTheOddlySpelledNames) {
  JsonParser parser(R"({"class":"enum|string","n":"only.element","c":"width/height"})");
  int cls = 0, numbering = 0, column = 0;
  EXPECT_TRUE(parser.read_enum(cls, "class", meta_property_type()));
  EXPECT_TRUE(parser.read_enum(numbering, "n", parts_list_item_numbering()));
  EXPECT_TRUE(parser.read_enum(column, "c", area_sum_column_type()));
  EXPECT_EQ(cls, 3);
  EXPECT_EQ(numbering, 2);
  EXPECT_EQ(column, 3);
}

TEST(LibraryCaptions, FilterCaptionsCoverEveryFilter) {
  const MessageTable expected{{0, "labeltype:any"},
                              {1, "templ:custom:tag:filter:text"},
                              {2, "labeltype:length"},
                              {3, "labeltype:area"},
                              {4, "labeltype:rectangle-side(rectangle)"},
                              {5, "labeltype:angle"},
                              {6, "templ:custom:tag:filter:circle"},
                              {7, "templ:custom:tag:filter:counter"}};
  EXPECT_EQ(custom_table_filter_element_captions(), expected);
  for (const auto& entry : custom_table_filter_element()) {
    EXPECT_EQ(custom_table_filter_element_captions().count(entry.first), 1u) << entry.second;
  }
}

TEST(LibraryCaptions, FooterCaptionListsDifferOnlyInNoneAndLackCount) {
  const CaptionList expected{{0, "table-operation:none"}, {1, "table-operation:sum"},
                             {2, "table-operation:avg"},  {3, "table-operation:min"},
                             {4, "table-operation:max"},  {5, "table-operation:median"}};
  EXPECT_EQ(footer_operation_captions(), expected);
  CaptionList keep = expected;
  keep[0].second = "table-operation:none:keep";
  EXPECT_EQ(footer_operation_captions_keep(), keep);
  // "count" is stored and read, but offered in neither list.
  EXPECT_EQ(enum_from_string(footer_operation(), "count", -1), 6);
  for (const CaptionList* list : {&footer_operation_captions(), &footer_operation_captions_keep()}) {
    for (const auto& entry : *list) EXPECT_NE(entry.first, 6);
  }
}

TEST(LibraryCaptions, ItemNumberingCaptionsAsListed) {
  const std::string p = "prefs:template:partslist:tablespec:item-number:";
  const MessageTable expected{{0, p + "none"},
                              {1, p + "only-image-in-image-row"},
                              {2, p + "only-element"},
                              {3, p + "both-image-in-image-row"},
                              {4, p + "both-all-rows"},
                              {5, p + "combined"}};
  EXPECT_EQ(parts_list_item_numbering_captions(), expected);
  // The stored names of 1 and 2 stay as files hold them, whatever the captions say.
  EXPECT_EQ(enum_to_string(parts_list_item_numbering(), 1), "only.image-in.image.row");
  EXPECT_EQ(enum_to_string(parts_list_item_numbering(), 2), "only.element");
}

// Choice orders and number lists: contents, and lookups by position.
struct ListCase {
  const char* label;
  const ValueList<int32_t>& (*list)();
  ValueList<int32_t> expected;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.label; }

class LibraryNumberLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(LibraryNumberLists, HoldTheValuesInOrderAndNothingBeyond) {
  const ListCase& c = GetParam();
  EXPECT_EQ(c.list(), c.expected);
  const int size = static_cast<int>(c.expected.size());
  EXPECT_EQ(value_at(c.list(), size - 1), c.expected.back());
  EXPECT_EQ(value_at(c.list(), size), std::nullopt);
  EXPECT_EQ(value_at(c.list(), -1), std::nullopt);
  EXPECT_EQ(position_of(c.list(), c.expected.back()), size - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LibraryNumberLists,
    ::testing::Values(ListCase{"map_provider_order", map_provider_order, {0, 1, 2}},
                      ListCase{"parts_list_item_rows_order", parts_list_item_rows_order, {0, 1}},
                      ListCase{"parts_list_item_numbering_order", parts_list_item_numbering_order,
                               {0, 1, 2, 3, 4, 5}},
                      ListCase{"pdf_export_densities", pdf_export_densities, {72, 96, 120, 150, 200, 240, 300}},
                      ListCase{"pdf_export_images_per_page", pdf_export_images_per_page, {1, 2, 4, 6}},
                      ListCase{"pdf_import_resolutions", pdf_import_resolutions, {50, 100, 200, 300, 400, 500, 600}},
                      ListCase{"library_purge_intervals", library_purge_intervals,
                               {0, 60, 1440, 44640, 527040, 525600000}}));

TEST(LibraryNumberLists, PurgeIntervalBeyondTheSixthHasNoEntry) {
  EXPECT_EQ(value_at(library_purge_intervals(), 5), 525600000);
  EXPECT_EQ(value_at(library_purge_intervals(), 6), std::nullopt);
  EXPECT_EQ(position_of(library_purge_intervals(), 61), -1);
}

TEST(LibraryNumberLists, FreehandDelaysByPosition) {
  EXPECT_EQ(freehand_end_delays(), (ValueList<double>{0.0, 0.5, 1.0, 2.5}));
  EXPECT_EQ(value_at(freehand_end_delays(), 3), 2.5);
  EXPECT_EQ(value_at(freehand_end_delays(), 4), std::nullopt);
}

TEST(LibraryFixedNames, ConfigurationSections) {
  EXPECT_EQ(config_file_sections(), (ValueList<std::string>{"templates", "element-prototypes", "preferences"}));
  EXPECT_EQ(config_file_section_set(), (std::set<std::string>{"templates", "element-prototypes", "preferences"}));
  EXPECT_EQ(config_file_section_set().count("Templates"), 0u);
}

TEST(LibraryFixedNames, FileNamesAndSeparators) {
  EXPECT_STREQ(kFolderDescriptionFileName, "project.ifd");
  EXPECT_STREQ(kServerDirCacheFileName, "server-dir.cache");
  EXPECT_STREQ(kServerDirTimeFileName, "server-dir.time");
  EXPECT_STREQ(kIncompleteUploadPrefix, "incomplete.upload-");
  EXPECT_STREQ(kCompanyLogosFolderName, "company-logos");
  EXPECT_STREQ(kRemotePathSeparator, "/");
}

}  // namespace enum_names_library_test
