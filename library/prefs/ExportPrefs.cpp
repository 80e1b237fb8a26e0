/*
 * Holds the export defaults in memory and moves them between the members and the "export" group of
 * the preferences. Setters change memory alone and report whether they did; a caller then runs
 * save() to write the group as one object. load() overlays what the stored group holds on the
 * current values and does not first go back to defaults, so loading into a used object keeps old
 * values for absent members.
 */
#include "library/prefs/ExportPrefs.h"

#include <string>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "library/export/ZipExportOptions.h"
#include "library/prefs/PreferencesSection.h"
#include "library/prefs/StoreIfDifferent.h"

namespace {

// load() and save() share these names. Changing one makes values stored under the old name
// unreadable, and the member then keeps its current value.
const char* const kAnnotated = "include-annotated-images";
const char* const kOriginal = "include-original-images";
const char* const kDetail = "include-detail-images";
const char* const kAudio = "include-audio-notes";
const char* const kPdfFile = "include-pdf-file";
const char* const kVnfFile = "include-vnf-file";
const char* const kDecimalSeparator = "decimal-separator";

}  // namespace

bool ExportPrefs::set_include_annotated_images(bool on) { return store_if_different(include_annotated_images, on); }
bool ExportPrefs::set_include_original_images(bool on) { return store_if_different(include_original_images, on); }
bool ExportPrefs::set_include_detail_images(bool on) { return store_if_different(include_detail_images, on); }
bool ExportPrefs::set_include_audio_notes(bool on) { return store_if_different(include_audio_notes, on); }
bool ExportPrefs::set_include_pdf_file(bool on) { return store_if_different(include_pdf_file, on); }
bool ExportPrefs::set_include_vnf_file(bool on) { return store_if_different(include_vnf_file, on); }

// The result is true if at least one flag differed. With only the audio flag different, five
// setters return false, one returns true, and the caller knows that a save is due.
bool ExportPrefs::set_zip_options(const ZipExportOptions& options) {
  // Every setter runs: no short-circuit.
  bool changed = set_include_annotated_images(options.include_annotated_images);
  changed |= set_include_original_images(options.include_original_images);
  changed |= set_include_detail_images(options.include_detail_images);
  changed |= set_include_audio_notes(options.include_audio_notes);
  changed |= set_include_pdf_file(options.include_pdf_file);
  changed |= set_include_vnf_file(options.include_vnf_file);
  return changed;
}

bool ExportPrefs::set_pdf_options(const PdfExportSettings& settings) { return store_if_different(pdf_settings, settings); }
bool ExportPrefs::set_csv_format(const CsvFormat& format) { return store_if_different(csv_format, format); }
bool ExportPrefs::set_decimal_separator(char c) { return store_if_different(decimal_separator_, c); }

void ExportPrefs::load() {
  const nlohmann::json section = read_preferences_section();
  JsonParser parser(section, "[config]");
  // The parser stands inside "export" for as long as this scope lives. Each inner scope ends with
  // its if statement, so "pdf" is looked up in "export" again and not inside "zip".
  JsonParserScopePtr group = parser.enter_optional("export");
  if (!group) return;
  if (JsonParserScopePtr zip = parser.enter_optional("zip")) {
    parser.read(include_annotated_images, kAnnotated);
    parser.read(include_original_images, kOriginal);
    parser.read(include_detail_images, kDetail);
    parser.read(include_audio_notes, kAudio);
    parser.read(include_pdf_file, kPdfFile);
    parser.read(include_vnf_file, kVnfFile);
  }
  if (JsonParserScopePtr pdf = parser.enter_optional("pdf")) {
    pdf_settings.from_json(parser);
    // The caption is not stored: the options widget that wrote these always
    // gave it the title's text. Otherwise a stored title expression of the
    // user's own never equals what an untouched widget reads back, and every
    // confirming rewrites the file.
    pdf_settings.image_caption_expr = pdf_settings.image_title_expr;
  }
  if (JsonParserScopePtr csv = parser.enter_optional("csv")) csv_format.from_json(parser);
  if (JsonParserScopePtr format = parser.enter_optional("csv-format")) {
    std::string text;
    // Only the first character counts: a stored ",;" gives ','. The check for an empty text must
    // come before front(), which is undefined on an empty string; an empty text keeps the current
    // separator.
    if (parser.read(text, kDecimalSeparator) && !text.empty()) decimal_separator_ = text.front();
  }
  // The parser's problems are not reported: what was not read keeps its value.
}

VNResult<void> ExportPrefs::save() const {
  // The separator is wrapped in a one-character string because nlohmann stores a bare char as a
  // number: '.' would be written as 46, while load() reads a text.
  const nlohmann::json group = {
      {"zip",
       {{kAnnotated, include_annotated_images},
        {kOriginal, include_original_images},
        {kDetail, include_detail_images},
        {kAudio, include_audio_notes},
        {kPdfFile, include_pdf_file},
        {kVnfFile, include_vnf_file}}},
      {"pdf", pdf_settings.to_json()},
      {"csv", csv_format.to_json()},
      {"csv-format", {{kDecimalSeparator, std::string(1, decimal_separator_)}}},
  };
  return store_preferences_values({{"/export", group}});
}
