/*
 * Checks the export preferences group in three respects: the setters' answer on whether a value
 * was stored, the JSON written to the "export" member, and what a load makes of partial or
 * malformed input. The tables compare a complete group with an expected one, so a change to an
 * unrelated field fails too. Cases that touch the file put a section into the registry first or
 * save a group, then read the file or load a second group. The last case makes the directory
 * read-only to see a failed write.
 */
#include "library/prefs/ExportPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "GroupFixture.h"
#include "library/export/ZipExportOptions.h"
#include "support/FsScratch.h"

namespace ExportPrefsTest {

using nlohmann::json;

class ExportPrefsFixture : public GroupFixture {};

// A group whose every member differs from the defaults, so that a load that
// wrongly falls back to a default shows.
ExportPrefs changed_group() {
  // The CSV quoting mode stays at its default here because it is not saved: a changed one would be
  // lost in the round trip and make expect_same fail.
  ExportPrefs prefs;
  prefs.include_annotated_images = false;
  prefs.include_original_images = true;
  prefs.include_detail_images = true;
  prefs.include_audio_notes = true;
  prefs.include_pdf_file = true;
  prefs.include_vnf_file = true;
  prefs.pdf_settings.num_images_per_page = 4;
  prefs.pdf_settings.show_toc = true;
  prefs.pdf_settings.paper_size = PdfPaperSize::letter;
  prefs.csv_format.cell_separator = '\t';
  prefs.csv_format.multi_value_separator = '|';
  prefs.csv_format.with_footer_row = false;
  (void)prefs.set_decimal_separator(',');
  return prefs;
}

// The checks are non-fatal, so one run shows each field that differs. The CSV comparison covers
// the quoting mode as well, since two formats that differ only there are unequal.
void expect_same(const ExportPrefs& a, const ExportPrefs& b) {
  EXPECT_EQ(a.include_annotated_images, b.include_annotated_images);
  EXPECT_EQ(a.include_original_images, b.include_original_images);
  EXPECT_EQ(a.include_detail_images, b.include_detail_images);
  EXPECT_EQ(a.include_audio_notes, b.include_audio_notes);
  EXPECT_EQ(a.include_pdf_file, b.include_pdf_file);
  EXPECT_EQ(a.include_vnf_file, b.include_vnf_file);
  EXPECT_TRUE(a.pdf_settings == b.pdf_settings);
  EXPECT_TRUE(a.csv_format == b.csv_format);
  EXPECT_EQ(a.get_decimal_separator(), b.get_decimal_separator());
}

// Copies the group's own flags into the type that set_zip_options takes. Passing the result back
// unchanged is the "nothing differs" input; changing one field of it gives a single difference.
ZipExportOptions zip_of(const ExportPrefs& prefs) {
  ZipExportOptions options;
  options.include_annotated_images = prefs.include_annotated_images;
  options.include_original_images = prefs.include_original_images;
  options.include_detail_images = prefs.include_detail_images;
  options.include_audio_notes = prefs.include_audio_notes;
  options.include_pdf_file = prefs.include_pdf_file;
  options.include_vnf_file = prefs.include_vnf_file;
  return options;
}

// A setter returns true when the value differed and was stored, false when it was equal. Each row
// runs on a fresh group and is compared with another fresh group changed by hand, so both the
// answer and the resulting state are checked.
TEST(ExportPrefsSetters, StoreOnlyADifferentValue) {
  struct Row {
    const char* name;
    std::function<bool(ExportPrefs&)> set;
    bool stored;
    std::function<void(ExportPrefs&)> expected;  // applied to a fresh group
  };
  const Row rows[] = {
      {"the same six ZIP flags", [](ExportPrefs& p) { return p.set_zip_options(zip_of(p)); }, false,
       [](ExportPrefs&) {}},
      {"only the VNF flag changed",
       [](ExportPrefs& p) {
         ZipExportOptions o = zip_of(p);
         o.include_vnf_file = true;
         return p.set_zip_options(o);
       },
       true, [](ExportPrefs& p) { p.include_vnf_file = true; }},
      {"every ZIP flag changed",
       [](ExportPrefs& p) {
         // Each flag gets the opposite of its value in a fresh group: annotated images are on by
         // default, the other five are off.
         ZipExportOptions o;
         o.include_annotated_images = false;
         o.include_original_images = o.include_detail_images = o.include_audio_notes = true;
         o.include_pdf_file = o.include_vnf_file = true;
         return p.set_zip_options(o);
       },
       true,
       [](ExportPrefs& p) {
         p.include_annotated_images = false;
         p.include_original_images = p.include_detail_images = p.include_audio_notes = true;
         p.include_pdf_file = p.include_vnf_file = true;
       }},
      {"the stored decimal separator", [](ExportPrefs& p) { return p.set_decimal_separator('.'); }, false,
       [](ExportPrefs&) {}},
      {"another decimal separator", [](ExportPrefs& p) { return p.set_decimal_separator(','); }, true,
       [](ExportPrefs& p) { (void)p.set_decimal_separator(','); }},
      {"equal PDF settings", [](ExportPrefs& p) { return p.set_pdf_options(PdfExportSettings()); }, false,
       [](ExportPrefs&) {}},
      {"PDF settings with another title script",
       [](ExportPrefs& p) {
         PdfExportSettings s;
         s.image_title_expr = "{image.number}";
         return p.set_pdf_options(s);
       },
       true, [](ExportPrefs& p) { p.pdf_settings.image_title_expr = "{image.number}"; }},
      {"a CSV format differing only in the unstored quoting mode",
       [](ExportPrefs& p) {
         // The quoting mode has no member in the saved "csv" object, yet it takes part in the
         // comparison, so the setter has to report a change.
         CsvFormat f;
         f.quoting_mode = 1;
         return p.set_csv_format(f);
       },
       true, [](ExportPrefs& p) { p.csv_format.quoting_mode = 1; }},
      {"an equal CSV format", [](ExportPrefs& p) { return p.set_csv_format(CsvFormat()); }, false,
       [](ExportPrefs&) {}},
      {"the stored single flag", [](ExportPrefs& p) { return p.set_include_annotated_images(true); }, false,
       [](ExportPrefs&) {}},
      {"a changed single flag", [](ExportPrefs& p) { return p.set_include_audio_notes(true); }, true,
       [](ExportPrefs& p) { p.include_audio_notes = true; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ExportPrefs prefs;
    EXPECT_EQ(r.set(prefs), r.stored);
    ExportPrefs expected;
    r.expected(expected);
    expect_same(prefs, expected);
  }
}

TEST_F(ExportPrefsFixture, AFreshGroupSavesItsDefaultsAndLeavesTheRest) {
  // The section already holds an "export" group with a foreign member, {"zip": {"pdf": false}}.
  // The exact comparison of "zip" below shows that saving replaces that object and does not merge
  // into it.
  json before = other_groups();
  put(before);
  const ExportPrefs prefs;
  ASSERT_TRUE(prefs.save().ok());
  const json group = file_section()["export"];
  EXPECT_EQ(group["zip"], json::parse(R"({"include-annotated-images": true, "include-original-images": false,
      "include-detail-images": false, "include-audio-notes": false, "include-pdf-file": false,
      "include-vnf-file": false})"));
  // The decimal separator is stored in an object of its own, "csv-format", apart from the other
  // CSV settings in "csv".
  EXPECT_EQ(group["csv-format"], json::parse(R"({"decimal-separator": "."})"));
  EXPECT_EQ(group["csv"], json::parse(R"({"with-header-row": true, "with-footer-row": true,
      "cell-separator": ";", "multi-value-separator": ","})"));
  EXPECT_EQ(group["pdf"], PdfExportSettings().to_json());
  EXPECT_EQ(group["pdf"]["paper-size"], "a4");
  EXPECT_EQ(group["pdf"]["num-images-per-page"], 2);
  EXPECT_EQ(group.size(), 4u);
  // The old "export" is taken out of both sides, so what remains must match member for member,
  // including ones this group does not know.
  before.erase("export");
  EXPECT_EQ(file_section_without("/export"), before);
}

TEST_F(ExportPrefsFixture, ValuesSurviveASaveAndALoad) {
  const ExportPrefs saved = changed_group();
  ASSERT_TRUE(saved.save().ok());
  ExportPrefs back;
  back.load();
  expect_same(back, saved);
}

TEST_F(ExportPrefsFixture, LoadReadsWhatIsThereAndKeepsTheRest) {
  // The expected change is applied to changed_group(), not to the defaults: a row with an empty
  // function says that the load changed nothing.
  struct Row {
    const char* name;
    const char* section;
    std::function<void(ExportPrefs&)> expected;  // applied to changed_group()
  };
  // The rows separate three outcomes for a flag. An absent one keeps its value, null counts as
  // false, and a value of another type is ignored while its valid siblings are still read. For
  // example, "include-pdf-file": "no" leaves the flag true, but "include-audio-notes": false next
  // to it takes effect. In the same way a "zip" or "pdf" that is no object does not stop the other
  // members from loading.
  const Row rows[] = {
      {"no export member", R"({"editor": {}})", [](ExportPrefs&) {}},
      {"export without zip", R"({"export": {"csv-format": {}}})", [](ExportPrefs&) {}},
      {"zip with one flag", R"({"export": {"zip": {"include-annotated-images": true}}})",
       [](ExportPrefs& p) { p.include_annotated_images = true; }},
      {"a flag stored as null", R"({"export": {"zip": {"include-pdf-file": null}}})",
       [](ExportPrefs& p) { p.include_pdf_file = false; }},
      {"flags of the wrong type",
       R"({"export": {"zip": {"include-pdf-file": "no", "include-vnf-file": 0, "include-audio-notes": false}}})",
       [](ExportPrefs& p) { p.include_audio_notes = false; }},
      {"zip not an object", R"({"export": {"zip": [false], "csv-format": {"decimal-separator": ";"}}})",
       [](ExportPrefs& p) { (void)p.set_decimal_separator(';'); }},
      {"a two-character decimal separator", R"({"export": {"csv-format": {"decimal-separator": ". "}}})",
       [](ExportPrefs& p) { (void)p.set_decimal_separator('.'); }},
      {"an empty decimal separator", R"({"export": {"csv-format": {"decimal-separator": ""}}})",
       [](ExportPrefs&) {}},
      {"a decimal separator of the wrong type", R"({"export": {"csv-format": {"decimal-separator": 44}}})",
       [](ExportPrefs&) {}},
      {"empty CSV separators",
       R"({"export": {"csv": {"cell-separator": "", "multi-value-separator": "", "with-header-row": false}}})",
       [](ExportPrefs& p) { p.csv_format.with_header_row = false; }},
      {"CSV separators", R"({"export": {"csv": {"cell-separator": ",x", "multi-value-separator": "/"}}})",
       [](ExportPrefs& p) {
         // Only the first character of a longer text counts, so ",x" gives a comma. An empty text
         // has no first character and keeps the old separator.
         p.csv_format.cell_separator = ',';
         p.csv_format.multi_value_separator = '/';
       }},
      {"pdf not an object", R"({"export": {"pdf": "a4", "zip": {"include-original-images": false}}})",
       [](ExportPrefs& p) { p.include_original_images = false; }},
      {"pdf with some members", R"({"export": {"pdf": {"num-images-per-page": 6, "show-toc": false}}})",
       [](ExportPrefs& p) {
         p.pdf_settings.num_images_per_page = 6;
         p.pdf_settings.show_toc = false;
       }},
      {"pdf with the user's title expression", R"({"export": {"pdf": {"image-title-expr": "{image.name}"}}})",
       [](ExportPrefs& p) {
         // The options widget writes one text for both.
         p.pdf_settings.image_title_expr = "{image.name}";
         // One stored member sets two fields: loading "image-title-expr" also changes the caption
         // expression.
         p.pdf_settings.image_caption_expr = "{image.name}";
       }},
      {"export not an object", R"({"export": 3})", [](ExportPrefs&) {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    put(json::parse(r.section));
    ExportPrefs prefs = changed_group();
    // Typed access in nlohmann::json throws on a type mismatch, so the load has to deal with wrong
    // types itself and not pass an exception on.
    EXPECT_NO_THROW(prefs.load());
    ExportPrefs expected = changed_group();
    r.expected(expected);
    expect_same(prefs, expected);
  }
}

TEST_F(ExportPrefsFixture, AFailedSaveIsReportedAndTheChangeStaysInMemory) {
  put(other_groups());
  // Mode 0555 takes away the right to create or replace files in the directory, so the write fails
  // with EACCES while reading still works.
  const std::string settings = sandbox.settings_directory().to_string();
  // Root ignores permissions: the save runs without its privileges.
  ASSERT_EQ(chmod(settings.c_str(), 0555), 0);
  // The result tells which step failed: 1 when the save succeeded or failed for another reason
  // than EACCES, 2 when the changed values did not come back from the registry, 0 when both held.
  const int outcome = fs_run_unprivileged([&] {
    const VNResult<void> saved = changed_group().save();
    if (saved.ok() || fs_chain_errno(saved.get_error()) != EACCES) return 1;
    // The registry keeps the change for the next write.
    ExportPrefs back;
    // This load runs after the failed write, so the changed values can only come from the
    // registry's memory, not from the file.
    back.load();
    return back.pdf_settings == changed_group().pdf_settings && back.get_decimal_separator() == ',' ? 0 : 2;
  });
  // The directory becomes writable again before the checks, whatever their outcome.
  chmod(settings.c_str(), 0755);
  EXPECT_EQ(outcome, 0);
  // The file must still hold the group stored before the directory was locked.
  EXPECT_EQ(file_section()["export"], other_groups()["export"]);
}

}  // namespace ExportPrefsTest
