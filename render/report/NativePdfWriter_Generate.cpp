// Generation of a report with libharu and its safe save.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include <fmt/core.h>

#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/MallocTuning.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "library/export/VNError_Export_Cancelled.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfDrawContext.h"
#include "render/report/PdfFallbackFonts.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfLayoutBox.h"
#include "render/report/PdfLayoutObject_FolderNotes.h"
#include "render/report/PdfLayoutObject_TOC.h"
#include "render/report/PdfLayoutObject_Table.h"
#include "render/report/PdfLayoutObject_Title.h"
#include "render/report/PdfToUnicodeMap.h"
#include "render/report/VNError_LibHaru.h"

namespace {

// The first libharu error of one document. libharu calls the handler and
// then returns its own error code; the writer checks after each step and
// returns, so no jump crosses C++ frames and documents on other threads
// keep their own state.
struct HaruErrorState {
  VNErrorPtr error;
};

void libharu_error_handler(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data) {
  // Reading the saved document to its end is reported as an error too.
  if (error_no == HPDF_STREAM_EOF) return;
  std::printf("ERROR: error_no=%04X, detail_no=%u\n", static_cast<unsigned>(error_no),
              static_cast<unsigned>(detail_no));
  auto* state = static_cast<HaruErrorState*>(user_data);
  if (state && !state->error)
    state->error = std::make_shared<VNError_LibHaru>(
        fmt::format("error code: 0x{:x} detail no: {}", static_cast<unsigned long>(error_no),
                    static_cast<unsigned long>(detail_no)));
}

VNErrorPtr wrapped_in_cannot_generate(const VNErrorPtr& cause) {
  return VNError_CannotGeneratePdf::with_cause(std::make_shared<VNError_CannotGeneratePdf>(), cause);
}

constexpr double kGenMm = NativePdfWriter::kPointsPerMm;

}  // namespace

NativePdfWriter::PageNumbering NativePdfWriter::get_page_numbering() const {
  switch (page_numbering) {
    case 0: return {false, style_none, style_none};
    case 2: return {true, style_roman_lower, style_decimal};
    case 3: return {true, style_none, style_decimal};
    default: return {false, style_decimal, style_decimal};
  }
}

int32_t NativePdfWriter::page_number_style_to_label_style(int32_t style) {
  switch (style) {
    case style_none:
    case style_decimal: return HPDF_PAGE_NUM_STYLE_DECIMAL;
    case style_roman_lower: return HPDF_PAGE_NUM_STYLE_LOWER_ROMAN;
    case style_roman_upper: return HPDF_PAGE_NUM_STYLE_UPPER_ROMAN;
    case style_letter_lower: return HPDF_PAGE_NUM_STYLE_LOWER_LETTERS;
    case style_letter_upper: return HPDF_PAGE_NUM_STYLE_UPPER_LETTERS;
    default: return HPDF_PAGE_NUM_STYLE_EOF;
  }
}

VNErrorPtr NativePdfWriter::write_pdf(const std::string& file_name, const std::shared_ptr<OpenGLBackend>& renderer) {
  const VNErrorPtr error = generate(file_name, renderer);
  // The freed document lay in hundreds of thousands of small blocks, which
  // malloc keeps resident between live ones: given back written, failed or
  // cancelled, so that the idle program does not keep a report's worth.
  MallocTuning::release_free_memory();
  return error ? wrapped_in_cannot_generate(error) : nullptr;
}

VNErrorPtr NativePdfWriter::generate(const std::string& file_name, const std::shared_ptr<OpenGLBackend>& renderer) {
  if (VNErrorPtr error = render_images(renderer)) return error;
  return generate_document(file_name);
}

std::vector<std::vector<std::shared_ptr<PdfImage>>> NativePdfWriter::group_image_pages(bool separated) const {
  const std::size_t n = static_cast<std::size_t>(get_images_per_page());
  std::size_t pictures = 0;
  for (const auto& image : images_) pictures += image->is_picture != 0 ? 1 : 0;
  std::vector<std::vector<std::shared_ptr<PdfImage>>> pages;
  std::vector<std::shared_ptr<PdfImage>> page;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const auto& image = images_[i];
    if (image->is_picture == 0) continue;
    page.push_back(image);
    ++seen;
    // a placeholder counts as portrait
    const bool next_differs = separated && i + 1 < images_.size() &&
                              (images_[i + 1]->is_picture != 0 && images_[i + 1]->landscape) != image->landscape;
    if (next_differs || page.size() == n || seen == pictures) {
      pages.push_back(std::move(page));
      page.clear();
    }
  }
  return pages;
}

double NativePdfWriter::front_matter_bottom() const {
  // The number's baseline is at 20 mm; the boxes end one number height above
  // its top, so that no line (nor its descenders) runs into it.
  if (get_page_numbering().front_matter_style == style_none) return 20 * kGenMm;
  const double size = page_number_font_size_ > 0 ? page_number_font_size_ : 5 * kGenMm;
  return 20 * kGenMm + 2 * size;
}

int32_t NativePdfWriter::build_front_matter(HPDF_Doc doc, bool separated) {
  PdfDrawContext context;
  context.doc = doc;
  context.font = regular_font_;
  context.bold_font = bold_font_;
  context.left_margin = kMargin;
  context.right_margin = kMargin;
  context.paper_width = paper_width_;
  context.paper_height = paper_height_;
  const PageNumbering numbering = get_page_numbering();
  std::vector<std::shared_ptr<PdfLayoutBox>> boxes;
  auto add = [&](PdfLayoutObject& object) {
    for (auto& box : object.make_boxes(*this, context)) boxes.push_back(std::move(box));
  };
  if (show_folder_notes || show_toc) {
    PdfLayoutObject_Title title;
    add(title);
  }
  if (show_folder_notes) {
    PdfLayoutObject_FolderNotes notes;
    add(notes);
  }
  if (show_toc) {
    PdfLayoutObject_TOC toc;
    toc.show_page_numbers = numbering.image_page_style != style_none;
    add(toc);
  }
  if (!table_spec_id.empty()) {
    PdfLayoutObject_Table table;
    table.vertical_titles = vertical_table_titles;
    add(table);
  }
  if (boxes.empty()) return 0;
  const double small = std::min(paper_width_, paper_height_), large = std::max(paper_width_, paper_height_);
  const LayoutPages pages = layout_boxes_to_pages(boxes, large - 20 * kGenMm, front_matter_bottom());
  const auto front_pages = static_cast<int32_t>(pages.size());
  const auto image_pages = group_image_pages(separated);
  for (std::size_t k = 0; k < image_pages.size(); ++k)
    for (const auto& image : image_pages[k])
      image->page_number = static_cast<int32_t>(k) + 1 + (numbering.front_matter_separate ? 0 : front_pages);
  for (int32_t k = 1; k <= front_pages; ++k) {
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(small));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(large));
    context.page = page;
    if (k == 1 && show_toc) {
      HPDF_Outline entry = HPDF_CreateOutline(doc, nullptr, translate("pdf-export:table-of-contents").c_str(),
                                              HPDF_GetEncoder(doc, "UTF-8"));
      if (entry) HPDF_Outline_SetDestination(entry, HPDF_Page_CreateDestination(page));
    }
    draw_page_number(page, regular_font_, k, -1, numbering.front_matter_style, page_number_font_size_,
                     HPDF_Page_GetWidth(page));
    for (const auto& box : pages[static_cast<std::size_t>(k) - 1]) box->draw(context);
  }
  return front_pages;
}

VNErrorPtr NativePdfWriter::generate_document(const std::string& file_name) {
  // A page must hold the margins and the image grid.
  if (!(paper_width_ > 40 * kGenMm && paper_height_ > 50 * kGenMm && paper_width_ <= 14400 &&
        paper_height_ <= 14400))
    return std::make_shared<VNError_CannotGeneratePdf>();
  HaruErrorState state;
  HPDF_Doc doc = HPDF_New(libharu_error_handler, &state);
  if (!doc) return std::make_shared<VNError_LibHaru>("cannot create PdfDoc object");
  // Every way out frees the document first, then returns its result.
  auto finish = [&](VNErrorPtr error) {
    for (HPDF_Font font : {regular_font_, bold_font_}) PdfFallbackFonts::install(font, nullptr);
    HPDF_Free(doc);
    regular_font_ = bold_font_ = nullptr;
    for (const auto& image : images_) image->image = nullptr;
    return error;
  };
  HPDF_UseUTFEncodings(doc);
  HPDF_SetCurrentEncoder(doc, "UTF-8");
  const char* regular = HPDF_LoadTTFontFromFile(doc, get_regular_font_path().c_str(), HPDF_TRUE);
  const char* bold = state.error ? nullptr : HPDF_LoadTTFontFromFile(doc, get_bold_font_path().c_str(), HPDF_TRUE);
  if (state.error || !regular || !bold)
    return finish(state.error ? state.error : std::make_shared<VNError_LibHaru>("cannot load font"));
  regular_font_ = HPDF_GetFont(doc, regular, "UTF-8");
  bold_font_ = HPDF_GetFont(doc, bold, "UTF-8");
  // A font without a map of its own keeps libharu's; its text still reads in
  // some readers, so the report is not refused for it.
  for (HPDF_Font font : {regular_font_, bold_font_}) (void)PdfToUnicodeMap::install(font);
  // Characters Roboto lacks (Arabic, Chinese) come from the program's own
  // fonts, and right-to-left text is set as the editor sets it.
  const auto fallbacks = PdfFallbackFonts::provided_fonts();
  PdfFallbackFonts::install(regular_font_, std::make_shared<PdfFallbackFonts>(get_regular_font_path(), fallbacks));
  PdfFallbackFonts::install(bold_font_, std::make_shared<PdfFallbackFonts>(get_bold_font_path(), fallbacks));
  page_number_font_size_ = 5 * kGenMm;
  if (state.error) return finish(state.error);

  std::size_t pictures = 0, landscape = 0;
  for (const auto& image : images_) {
    if (image->is_picture == 0) continue;
    auto bytes = read_file(Path(image->file_path));
    if (VNErrorPtr error = bytes.get_error()) return finish(wrapped_in_cannot_generate(error));
    const auto& data = bytes.value();
    image->image = image->is_picture == 1
                       ? HPDF_LoadJpegImageFromMem(doc, data.data(), static_cast<HPDF_UINT>(data.size()))
                       : HPDF_LoadPngImageFromMem(doc, data.data(), static_cast<HPDF_UINT>(data.size()));
    if (state.error || !image->image)
      return finish(state.error ? state.error : std::make_shared<VNError_LibHaru>("cannot load image"));
    image->landscape = HPDF_Image_GetWidth(image->image) > HPDF_Image_GetHeight(image->image);
    ++pictures;
    landscape += image->landscape ? 1 : 0;
  }

  const auto n = static_cast<std::size_t>(get_images_per_page());
  std::size_t pages = (pictures + n - 1) / n;
  bool separated = false;
  if (n != 1 && page_separation != 0) {
    const std::size_t lp = (landscape + n - 1) / n, pp = (pictures - landscape + n - 1) / n;
    separated = page_separation == 2 || (page_separation == 1 && lp + pp == pages);
    if (separated) {
      std::stable_partition(images_.begin(), images_.end(),
                            [](const std::shared_ptr<PdfImage>& i) { return i->is_picture != 0 && i->landscape; });
      pages = lp + pp;
    }
  }

  const int32_t front = build_front_matter(doc, separated);
  if (state.error) return finish(state.error);
  const PageNumbering numbering = get_page_numbering();
  int32_t first_number = 1, total = static_cast<int32_t>(pages);
  if (!numbering.front_matter_separate) {
    const int32_t style = numbering.image_page_style == style_none ? style_decimal : numbering.image_page_style;
    HPDF_AddPageLabel(doc, 0, static_cast<HPDF_PageNumStyle>(page_number_style_to_label_style(style)), 1, nullptr);
    first_number = front + 1;
    total += front;
  } else {
    const int32_t style =
        numbering.front_matter_style == style_none ? style_letter_lower : numbering.front_matter_style;
    HPDF_AddPageLabel(doc, 0, static_cast<HPDF_PageNumStyle>(page_number_style_to_label_style(style)), 1, nullptr);
    HPDF_AddPageLabel(doc, static_cast<HPDF_UINT>(front),
                      static_cast<HPDF_PageNumStyle>(page_number_style_to_label_style(numbering.image_page_style)), 1,
                      nullptr);
  }
  if (state.error) return finish(state.error);

  int32_t number = first_number;
  for (const auto& page : group_image_pages(separated)) {
    int32_t orientation = page_orientation == 0 ? 0 : 1;
    if (page_orientation == 2) {
      std::size_t l = 0;
      for (const auto& image : page) l += image->landscape ? 1 : 0;
      const bool more_landscape = l >= page.size() - l;
      orientation = (n == 2) == more_landscape ? 1 : 0;
    }
    if (callback && callback->is_cancelled()) return finish(std::make_shared<VNError_Export_Cancelled>());
    draw_image_page(doc, regular_font_, orientation, page, number, total, numbering.image_page_style);
    ++number;
    if (state.error) return finish(state.error);
  }

  if (callback && callback->is_cancelled()) return finish(std::make_shared<VNError_Export_Cancelled>());
  HPDF_SaveToStream(doc);
  if (state.error) return finish(state.error);
  const double document_size = static_cast<double>(HPDF_GetStreamSize(doc));
  // Streamed into a temporary beside the target and moved over it only when
  // whole, so a failure or a cancel keeps the older report, and no second
  // copy of the document sits in memory.
  const auto written = write_with_backup_streamed(Path(file_name), [&](const ContentSink& sink) -> VNErrorPtr {
    // The end of the stream leaves its code in the document's error state.
    HPDF_ResetError(doc);
    HPDF_ResetStream(doc);
    std::vector<uint8_t> block(1 << 16);
    double done = 0;
    for (;;) {
      auto size = static_cast<HPDF_UINT32>(block.size());
      const HPDF_STATUS status = HPDF_ReadFromStream(doc, block.data(), &size);
      if (size > 0)
        if (VNErrorPtr error = sink(block.data(), size)) return error;
      done += size;
      if (callback) {
        callback->on_writing(document_size > 0 ? std::min(1.0, done / document_size) : 1.0);
        // Also after the last block: the file is put in place only after this.
        if (callback->is_cancelled()) return std::make_shared<VNError_Export_Cancelled>();
      }
      if (status == HPDF_STREAM_EOF || (status == HPDF_OK && size == 0)) {
        HPDF_ResetError(doc);
        return nullptr;
      }
      if (status != HPDF_OK)
        return state.error ? state.error : std::make_shared<VNError_LibHaru>("cannot read the document");
    }
  }, TemporarySweep::own_target);
  if (VNErrorPtr error = written.get_error())
    return finish(is_export_cancellation(error) ? error : wrapped_in_cannot_generate(error));
  return finish(nullptr);
}
