#pragma once
// The template kinds EntityTemplate::from_json can build, by their "class".
//
// register_template_kinds registers them at start-up. EntityTemplate_Custom has
// tags with element filters (CustomTagFilter) and TableSpec_Custom layouts
// filled from the tagged elements and image facts (GPS and map link included).
// EntityTemplate_AreaSum (wall and floor presets, tags with factors) has
// TableSpec_AreaSum: per image the tagged areas added and subtracted, the sum,
// the total. EntityTemplate_PartsList (tags that count elements or sum lengths
// or areas) has TableSpec_PartsList with numbered items, image rows and totals.
// collect_export_table_specs finds the templates an export's images use;
// CsvExportRequest and make_table_for_export make the CSV table or name what is
// missing (VNError_CsvExport_NoTable). TemplateStore keeps "templates.cfg",
// writing back the items it cannot read. propagate_template_to_folder_content
// carries a changed template into older copies below a folder, each under an
// exclusive path lock, and reports the busy entries it left alone.

// Registers the kinds ("custom"). Called at start-up before any configuration
// file, folder description or annotation is read, and by tests and fuzz targets.
void register_template_kinds();
