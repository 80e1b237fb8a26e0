// The report's table object over a real library: canvas bundles that use a
// custom template, resolved through the templates the exported images use.

#include "render/report/PdfLayoutObject_Table.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "editcore/document/VNMFile.h"
#include "library/export/ExportImagesSet.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/ScratchLibrary.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "library/templates/TemplateKinds.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfDrawContext.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfLayoutBox_Table.h"
#include "render/report/PdfTestDocument.h"
#include "render/report/PdfTextMeasure.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace PdfLayoutObjectTableTest {

class ReportTable : public testing::Test {
 protected:
  void SetUp() override {
    register_template_kinds();
    tmpl = std::make_shared<EntityTemplate_Custom>();
    tmpl->set_id("survey");
    auto spec = std::make_shared<TableSpec_Custom>(tmpl);
    spec->set_id("sizes");
    for (const char* expr : {"$image_name", "$image_number"}) {
      auto column = std::make_shared<TableSpec_Custom_Column>();
      column->expr = expr;
      spec->add_column(column);
    }
    spec->columns[0]->title = "Bildname";
    spec->columns[1]->title = "Nr.";
    tmpl->add_table_spec(spec);
    site = ProjectFolder::create(scratch / "site", "Site").value();
    for (const char* title : {"Küche", "Bad", "Flur"}) {
      CreateDataBundleLogic logic;
      logic.mode = CreateDataBundleLogic::in_folder;
      logic.target_folder = site;
      auto made = logic.create_canvas(title);
      ASSERT_TRUE(made.ok());
      made.value()->set_template(tmpl);
      made.value()->update_vnm_file([](VNMFile& f) { f.set_number(4); });
      ASSERT_EQ(made.value()->write_vnm_file(), nullptr);
    }
    ExportImagesSet set;
    ASSERT_EQ(set.list_entities_for_export(site), nullptr);
    ASSERT_EQ(writer.set_export_set(set, nullptr), nullptr);
    writer.template_id = "survey";
    writer.table_spec_id = "sizes";
    context.doc = doc.doc;
    context.font = doc.regular;
    context.bold_font = doc.bold;
  }
  void TearDown() override { EntityTemplate::unregister_class("custom"); }

  ScopedTranslationPool pool;
  ScratchLibrary scratch;
  std::shared_ptr<EntityTemplate_Custom> tmpl;
  std::shared_ptr<ProjectFolder> site;
  NativePdfWriter writer;
  PdfTestDocument::Doc doc;
  PdfDrawContext context;
};

TEST_F(ReportTable, BoxesByTheStoredChoice) {
  struct Case {
    const char* what;
    const char* template_id;
    const char* table_spec_id;
    bool vertical;
    int rows;  // -1: no box
  };
  const Case cases[] = {
      {"the stored choice", "survey", "sizes", false, 4},
      {"turned titles", "survey", "sizes", true, 4},
      {"no table chosen", "survey", "", false, -1},
      {"a template no image uses", "other", "sizes", false, -1},
      {"a table the template lacks", "survey", "gone", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writer.template_id = c.template_id;
    writer.table_spec_id = c.table_spec_id;
    PdfLayoutObject_Table object;
    object.vertical_titles = c.vertical;
    const auto boxes = object.make_boxes(writer, context);
    if (c.rows < 0) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    auto box = std::dynamic_pointer_cast<PdfLayoutBox_Table>(boxes[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_rows().get_row_count(), c.rows);
    EXPECT_EQ(box->get_rows().cell_const(0, 0).to_display_text(',', true), "Bildname");
    EXPECT_EQ(box->starts_with_titles(), c.vertical);
    // The title row is as high as the longest title is wide, plus 10 points.
    const double title_width = PdfTextMeasure::text_width(doc.regular, "Bildname", 10);
    EXPECT_DOUBLE_EQ(box->height(), 3 * 12 + (c.vertical ? title_width + 10 : 12));
  }
}

TEST_F(ReportTable, TheReportPrintsTheTable) {
  FsScratchDir dir;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  const std::string file = (dir / "p.jpg").to_string();
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));
  auto image = std::make_shared<PdfImage>();
  image->file_path = file;
  image->is_picture = 1;
  image->title = "Bild";
  writer.set_images({image});
  writer.font_dir = PdfTestDocument::roboto_dir();
  writer.regular_font_name = "Roboto-Regular.ttf";
  writer.bold_font_name = "Roboto-Bold.ttf";
  const std::string pdf = (dir / "report.pdf").to_string();
  ASSERT_EQ(writer.generate_document(pdf), nullptr);
  EXPECT_NE(PdfTestDocument::run("qpdf --check '" + pdf + "'"), "");
  const std::string front = PdfTestDocument::run("pdftotext -layout -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  for (const char* text : {"Bildname", "Küche", "Bad", "Flur"}) EXPECT_NE(front.find(text), std::string::npos) << front;
  EXPECT_EQ(PdfTestDocument::run("pdfinfo '" + pdf + "' | grep Pages | tr -s ' '"), "Pages: 2\n");
}

}  // namespace PdfLayoutObjectTableTest
