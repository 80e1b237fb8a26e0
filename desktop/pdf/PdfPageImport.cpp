#include "desktop/pdf/PdfPageImport.h"

#include <vector>

#include "base/files/FileIO.h"
#include "library/script/StringScriptFormatter.h"
#include "editcore/document/ImageSettings.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_EntityInitialization.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"
#include "media/image/ImageWriter_JPEG.h"
#include "media/pdf/PdfPixelSize.h"
#include "media/pdf/PdfReader.h"
#include "media/pdf/VNError_PdfReader_CannotOpenPdfPage.h"
#include "render/background/VNError_CannotRenderImage.h"

namespace {

constexpr const char* kPageMimeType = "image/jpeg";

bool ends_with_pdf(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'p' && (tail[2] | 0x20) == 'd' && (tail[3] | 0x20) == 'f';
}

// The whole file name goes in as "filename": its "stem" then strips the
// suffix once, as the expression's help promises.
InitialImageTexts page_texts(const PdfPageImportSettings& settings, const std::shared_ptr<ProjectFolder>& folder,
                                int32_t page) {
  const bool named = pdf_file_stem(settings.file_name).has_value();
  NewImageSource source;
  source.kind = kNewImageFromPdfPage;
  source.has_file_name = named ? TriBool::True : TriBool::False;
  const StringScriptFormatter root = CorePrefs_EntityInitialization::make_pdf_page_script_root(
      source, folder, named ? settings.file_name : std::string(), page + 1);
  // A copy: the preferences may change on the GUI thread meanwhile.
  const CorePrefs_EntityInitialization prefs = get_entity_initialization_prefs();
  return prefs.format_image_texts(source, root);
}

// Renders the current page and encodes it; the bitmap goes before the call returns.
VNResult<std::vector<uint8_t>> encode_page(PdfReader& reader, const PdfPageImportSettings& settings,
                                           const std::string& title) {
  VNResult<PdfPixelSize> size = pdf_page_pixel_size_for_dpi(reader, settings.dpi);
  if (!size.ok()) return VNError_CannotRenderImage::with_cause(title, size.get_error());
  const PdfPixelSize pixels = size.value();
  if (pixels.width <= 0 || pixels.height <= 0)
    return VNErrorPtr(std::make_shared<VNError_PdfReader_CannotOpenPdfPage>());
  // Refused before a bitmap is made that no JPEG could hold.
  if (pixels.width > ImageWriter_JPEG::kMaxSide || pixels.height > ImageWriter_JPEG::kMaxSide)
    return VNErrorPtr(std::make_shared<VNError_CannotRenderImage>(title));
  auto bitmap = reader.render_page(pixels.width, pixels.height, 0, 0, pixels.width, pixels.height, false);
  if (!bitmap.ok()) return VNError_CannotRenderImage::with_cause(title, bitmap.get_error());
  std::shared_ptr<ImageWriter> writer = ImageWriter::create_for_mime_type(kPageMimeType);
  std::vector<uint8_t> bytes = writer ? writer->write(bitmap.value(), nullptr) : std::vector<uint8_t>();
  if (bytes.empty()) return VNErrorPtr(std::make_shared<VNError_CannotRenderImage>(title));
  return bytes;
}

}  // namespace

std::optional<std::string> pdf_file_stem(const std::string& file_name) {
  if (!ends_with_pdf(file_name)) return std::nullopt;
  return file_name.substr(0, file_name.rfind('.'));
}

VNResult<std::shared_ptr<DataBundle>> import_pdf_page(PdfReader& reader, int32_t page,
                                                      const PdfPageImportSettings& settings,
                                                      const std::shared_ptr<ProjectFolder>& folder,
                                                      BundleBatch* batch) {
  CreateDataBundleLogic logic;
  logic.batch = batch;
  // A missing or unreadable defaults file leaves the built-in settings, silently.
  ImageSettings defaults;
  if (defaults.load_defaults().ok()) logic.set_image_settings(defaults);
  const InitialImageTexts texts = page_texts(settings, folder, page);
  logic.target_folder = folder;
  logic.mode = CreateDataBundleLogic::in_folder;
  VNResult<std::string> image_path = logic.create_bundle_for_image(kPageMimeType, texts.title, texts.notes);
  if (!image_path.ok()) return image_path.get_error();

  // From here on a failure takes the new bundle away again.
  auto abandon = [&logic](const VNErrorPtr& error) -> VNErrorPtr {
    logic.abandon_bundle_for_image();
    return error;
  };
  VNResult<void> loaded = reader.load_page(page);
  if (!loaded.ok()) return abandon(loaded.get_error());
  if (settings.calibrate) {
    logic.implicit_dpi = double(settings.dpi);
    logic.has_implicit_dpi = true;
    logic.dpi_is_source_resolution = true;
    logic.scale_ratio = settings.scale;
  }
  VNResult<std::vector<uint8_t>> bytes = encode_page(reader, settings, texts.title);
  if (!bytes.ok()) return abandon(bytes.get_error());
  VNResult<void> written = LocalFile::overwrite(Path(image_path.value()), bytes.value(), logic.file_sync());
  if (!written.ok()) return abandon(written.get_error());
  return logic.step2_process_image();
}
