#pragma once
// Name tables, captions, choice orders, number lists and fixed names of the
// configuration files, the image library, templates and tables, PDF and image
// export and the general preferences. The enumeration types live with their
// owners; the tables are keyed by the enumeration's number.

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "base/enums/NameTable.h"

namespace enum_names {

// --- configuration files
// The sections of a configuration file, in file order: "templates",
// "element-prototypes", "preferences". The configuration files pair each name
// with its section manager.
const ValueList<std::string>& config_file_sections();
// The same three names as a set, for membership tests.
const std::set<std::string>& config_file_section_set();

// --- library sorting
// SortCriterion: 0 none, 1 name, 2 capture-date, 3 modification-date, 4 number.
const NameTable& sort_criterion();
// SortDirection: 1 ascending, 2 descending (no 0).
const NameTable& sort_direction();

// --- editor window and company preferences
// ConfirmUnsavedChanges: 0 ask, 1 discard, 2 save.
const NameTable& confirm_unsaved_changes();
// OpenImageInMode: 0 new-window, 1 active-window.
const NameTable& open_image_in_mode();
// Map providers: 0 google, 1 bing, 2 osm.
const NameTable& map_provider();
// The order of the map provider choice box.
const ValueList<int32_t>& map_provider_order();
// AccessAdaptation: 0 keep, 1 replace, 2 add, 3 ask.
const NameTable& access_adaptation();

// --- templates and tables
// Area-sum table column types: 0 item .. 8 image-area-sum.
const NameTable& area_sum_column_type();
// Custom table element filter: 0 any .. 7 counter.
const NameTable& custom_table_filter_element();
// Caption message of each element filter value.
const MessageTable& custom_table_filter_element_captions();
// Custom table column content types: 0 label-type, 1 width-height, 2 text, 3 counter.
const NameTable& custom_table_content_type();
// Footer operations of custom tables: 0 none .. 6 count.
const NameTable& footer_operation();
// (operation, caption message) of the footer operations 0 to 5; "count" has none.
using CaptionList = ValueList<std::pair<int32_t, std::string>>;
const CaptionList& footer_operation_captions();
// As footer_operation_captions, with "table-operation:none:keep" for 0.
const CaptionList& footer_operation_captions_keep();
// PartsListColumnType: 0 count, 1 length, 2 area.
const NameTable& parts_list_column_type();
// PartsListItemRows: 0 used-tags, 1 all-tags.
const NameTable& parts_list_item_rows();
// The order of the item-rows choice box.
const ValueList<int32_t>& parts_list_item_rows_order();
// PartsListItemNumbering: 0 none .. 5 combined.
const NameTable& parts_list_item_numbering();
// The order of the item-numbering choice box.
const ValueList<int32_t>& parts_list_item_numbering_order();
// Caption message of each item-numbering value. Those of 1 and 2 name each
// other's stored names; the stored names are what files hold.
const MessageTable& parts_list_item_numbering_captions();

// --- element meta properties
// MetaPropertyType, member "class": 0 none, 1 string, 2 enum, 3 enum|string,
// 4 int, 5 bool, 6 float, 7 dimdisplay.
const NameTable& meta_property_type();

// --- export
// PaperSize: 0 a4, 1 a3, 2 a2, 3 a1, 4 letter, 5 legal.
const NameTable& paper_size();
// PageOrientation: 0 landscape, 1 portrait, 2 automatic.
const NameTable& page_orientation();
// PageSeparation: 0 never, 1 same-number-of-pages, 2 always.
const NameTable& page_separation();
// PageNumbering: 0 none, 1 continuous, 2 roman-lower-frontmatter, 3 no-frontmatter.
const NameTable& page_numbering();
// Print densities of the PDF export, dots per inch.
const ValueList<int32_t>& pdf_export_densities();
// Images per page of the PDF export.
const ValueList<int32_t>& pdf_export_images_per_page();
// CanvasSizeMode: 0 original, 1 suggested, 2 custom, 3 customfit, 4 customfit-expand.
const NameTable& canvas_size_mode();
// Render resolutions of the PDF import, dots per inch.
const ValueList<int32_t>& pdf_import_resolutions();

// --- preference pages
// Library purge intervals in minutes, by position on the image library page.
const ValueList<int32_t>& library_purge_intervals();
// End-of-free-hand-drawing delays in seconds: off, short, normal, long.
const ValueList<double>& freehand_end_delays();

}  // namespace enum_names

// File name of a project folder's description file.
constexpr const char* kFolderDescriptionFileName = "project.ifd";
// File names of the server directory cache and of its time stamp.
constexpr const char* kServerDirCacheFileName = "server-dir.cache";
constexpr const char* kServerDirTimeFileName = "server-dir.time";
// Prefix of the names of uploads not yet complete on the remote storage.
constexpr const char* kIncompleteUploadPrefix = "incomplete.upload-";
// Folder of the chosen company logo pictures, in the per-user settings directory.
constexpr const char* kCompanyLogosFolderName = "company-logos";
// Separator of the parts of a remote storage path.
constexpr const char* kRemotePathSeparator = "/";
// The shared empty path is empty_path (base/core/Path.h).
