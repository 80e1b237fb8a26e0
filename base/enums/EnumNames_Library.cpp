#include "base/enums/EnumNames_Library.h"

// Function-local statics: complete before their first use, whichever source
// unit's static initialisation asks first.
#define VN_TABLE(type, fn, ...)                 \
  const type& fn() {                            \
    static const type table{__VA_ARGS__};       \
    return table;                               \
  }

namespace enum_names {

VN_TABLE(ValueList<std::string>, config_file_sections, "templates", "element-prototypes", "preferences")

const std::set<std::string>& config_file_section_set() {
  static const std::set<std::string> set(config_file_sections().begin(), config_file_sections().end());
  return set;
}

VN_TABLE(NameTable, sort_criterion,
         {0, "none"}, {1, "name"}, {2, "capture-date"}, {3, "modification-date"}, {4, "number"})
VN_TABLE(NameTable, sort_direction, {1, "ascending"}, {2, "descending"})

VN_TABLE(NameTable, confirm_unsaved_changes, {0, "ask"}, {1, "discard"}, {2, "save"})
VN_TABLE(NameTable, open_image_in_mode, {0, "new-window"}, {1, "active-window"})
VN_TABLE(NameTable, map_provider, {0, "google"}, {1, "bing"}, {2, "osm"})
VN_TABLE(ValueList<int32_t>, map_provider_order, 0, 1, 2)
VN_TABLE(NameTable, access_adaptation, {0, "keep"}, {1, "replace"}, {2, "add"}, {3, "ask"})

VN_TABLE(NameTable, area_sum_column_type,
         {0, "item"}, {1, "description"}, {2, "count"}, {3, "width/height"}, {4, "measured-area"},
         {5, "factor"}, {6, "calculated-area"}, {7, "plus/minus-area"}, {8, "image-area-sum"})
VN_TABLE(NameTable, custom_table_filter_element,
         {0, "any"}, {1, "text"}, {2, "length"}, {3, "area"}, {4, "rectangle"}, {5, "angle"},
         {6, "circle"}, {7, "counter"})
VN_TABLE(MessageTable, custom_table_filter_element_captions,
         {0, "labeltype:any"}, {1, "templ:custom:tag:filter:text"}, {2, "labeltype:length"},
         {3, "labeltype:area"}, {4, "labeltype:rectangle-side(rectangle)"}, {5, "labeltype:angle"},
         {6, "templ:custom:tag:filter:circle"}, {7, "templ:custom:tag:filter:counter"})
VN_TABLE(NameTable, custom_table_content_type, {0, "label-type"}, {1, "width-height"}, {2, "text"}, {3, "counter"})
VN_TABLE(NameTable, footer_operation,
         {0, "none"}, {1, "sum"}, {2, "avg"}, {3, "min"}, {4, "max"}, {5, "median"}, {6, "count"})
VN_TABLE(CaptionList, footer_operation_captions,
         {0, "table-operation:none"}, {1, "table-operation:sum"}, {2, "table-operation:avg"},
         {3, "table-operation:min"}, {4, "table-operation:max"}, {5, "table-operation:median"})
VN_TABLE(CaptionList, footer_operation_captions_keep,
         {0, "table-operation:none:keep"}, {1, "table-operation:sum"}, {2, "table-operation:avg"},
         {3, "table-operation:min"}, {4, "table-operation:max"}, {5, "table-operation:median"})
VN_TABLE(NameTable, parts_list_column_type, {0, "count"}, {1, "length"}, {2, "area"})
VN_TABLE(NameTable, parts_list_item_rows, {0, "used-tags"}, {1, "all-tags"})
VN_TABLE(ValueList<int32_t>, parts_list_item_rows_order, 0, 1)
VN_TABLE(NameTable, parts_list_item_numbering,
         {0, "none"}, {1, "only.image-in.image.row"}, {2, "only.element"}, {3, "both-image.only.in.image.row"},
         {4, "both-in.all.rows"}, {5, "combined"})
VN_TABLE(ValueList<int32_t>, parts_list_item_numbering_order, 0, 1, 2, 3, 4, 5)
VN_TABLE(MessageTable, parts_list_item_numbering_captions,
         {0, "prefs:template:partslist:tablespec:item-number:none"},
         {1, "prefs:template:partslist:tablespec:item-number:only-image-in-image-row"},
         {2, "prefs:template:partslist:tablespec:item-number:only-element"},
         {3, "prefs:template:partslist:tablespec:item-number:both-image-in-image-row"},
         {4, "prefs:template:partslist:tablespec:item-number:both-all-rows"},
         {5, "prefs:template:partslist:tablespec:item-number:combined"})

VN_TABLE(NameTable, meta_property_type,
         {0, "none"}, {1, "string"}, {2, "enum"}, {3, "enum|string"}, {4, "int"}, {5, "bool"}, {6, "float"},
         {7, "dimdisplay"})

VN_TABLE(NameTable, paper_size, {0, "a4"}, {1, "a3"}, {2, "a2"}, {3, "a1"}, {4, "letter"}, {5, "legal"})
VN_TABLE(NameTable, page_orientation, {0, "landscape"}, {1, "portrait"}, {2, "automatic"})
VN_TABLE(NameTable, page_separation, {0, "never"}, {1, "same-number-of-pages"}, {2, "always"})
VN_TABLE(NameTable, page_numbering,
         {0, "none"}, {1, "continuous"}, {2, "roman-lower-frontmatter"}, {3, "no-frontmatter"})
VN_TABLE(ValueList<int32_t>, pdf_export_densities, 72, 96, 120, 150, 200, 240, 300)
VN_TABLE(ValueList<int32_t>, pdf_export_images_per_page, 1, 2, 4, 6)
VN_TABLE(NameTable, canvas_size_mode,
         {0, "original"}, {1, "suggested"}, {2, "custom"}, {3, "customfit"}, {4, "customfit-expand"})
VN_TABLE(ValueList<int32_t>, pdf_import_resolutions, 50, 100, 200, 300, 400, 500, 600)

VN_TABLE(ValueList<int32_t>, library_purge_intervals, 0, 60, 1440, 44640, 527040, 525600000)
VN_TABLE(ValueList<double>, freehand_end_delays, 0.0, 0.5, 1.0, 2.5)

}  // namespace enum_names
