#include "library/operations/CreateDataBundleLogic.h"

#include <cstdio>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StagedDirectory.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/i18n/TranslationPool.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/core/VNError_InternalError.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/graphics/textures/TexturePixelCap.h"
#include "library/operations/BundleBatch.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/RemnantSweep.h"
#include "library/storage/VNError_DataBundle_CannotCreate.h"
#include "library/storage/VNIDocument.h"
#include "media/image/ImageReader.h"
#include "media/image/MimeTypes.h"
#include "media/image/VNError_ImageReader_ImageTooLarge.h"

namespace {

constexpr int kMaxCandidates = 1000;
constexpr const char* kCreateTag = "lock:create-image";
constexpr const char* kImportTag = "lock:import-image";

VNErrorPtr cannot_create(const std::string& what, const VNErrorPtr& cause) {
  return VNError_DataBundle_CannotCreate::with_cause(what, cause);
}

// The image's header must give a size within the decoder's pixel cap. An
// unreadable header is left to the import's own reading, which reports it.
VNErrorPtr check_pixel_count(const std::string& path) {
  VNResult<std::shared_ptr<ImageReader>> reader = ImageReader::create_for_file(Path(path));
  if (!reader.ok() || reader.value()->read_header().get_error()) return nullptr;
  VNResult<ImageSize> size = reader.value()->get_size();
  if (!size.ok()) return nullptr;
  if (uint64_t{size.value().width} * size.value().height <= kMaxDecodePixels) return nullptr;
  return std::make_shared<VNError_ImageReader_ImageTooLarge>(path);
}

}  // namespace

CreateDataBundleLogic::CreateDataBundleLogic() = default;

CreateDataBundleLogic::~CreateDataBundleLogic() {
  if (lock) lock->release();
}

void CreateDataBundleLogic::set_image_settings(const ImageSettings& settings) { image_settings = settings; }

VNErrorPtr CreateDataBundleLogic::fail(VNErrorPtr error) {
  if (!made_directory_.to_string().empty()) {
    DataCache::get_instance().remove_subtree(made_directory_);
    (void)delete_directory_recursive(made_directory_, true);
    made_directory_ = Path();
    bundle.reset();
  }
  staged_.reset();
  if (lock) lock->release();
  lock.reset();
  return error;
}

FileSync CreateDataBundleLogic::file_sync() const {
  return staged_ || inside_staging_ ? FileSync::later : FileSync::now;
}

VNErrorPtr CreateDataBundleLogic::finish(const std::string& origin_asked) {
  // An empty origin is what keeps the creation unannounced, here and in the batch.
  const std::string origin = announce_creation ? origin_asked : std::string();
  const bool hidden = staged_ || inside_staging_;
  // A directory in view (one reused at target_path) is written safely in place.
  if (VNErrorPtr err = hidden ? bundle->write_unpublished_vnm_file(FileSync::later) : bundle->write_vnm_file())
    return fail(cannot_create(bundle->get_path().to_string(), err));
  if (!hidden) {
    made_directory_ = Path();
    if (lock) lock->release();
    lock.reset();
    if (!origin.empty()) {
      ChangeOperation op(bundle->get_path().to_string(), ChangeOperation::data_bundle, ChangeOperation::created,
                         origin);
      ImageLibrary::broadcast_entity_operation_notification(op);
    }
    return nullptr;
  }
  BundleBatch own(BundleBatch::Flush::each_file);
  BundleBatch& target = batch ? *batch : own;
  if (staged_) {
    target.add_staged(std::move(staged_), bundle, origin, lock);
  } else {
    target.add_inside(bundle, origin, lock);
  }
  made_directory_ = Path();
  lock.reset();
  if (batch) return nullptr;
  own.commit();
  std::vector<BundleBatch::Failure> failures = own.take_failures();
  if (!failures.empty()) {
    const VNErrorPtr cause = failures.front().error;
    const std::string path = bundle->get_path().to_string();
    bundle.reset();
    return cannot_create(path, cause);
  }
  return nullptr;
}

VNResult<Path> CreateDataBundleLogic::make_hidden(const Path& dir) {
  // Inside a tree that a batch publishes whole the directory is out of sight already.
  if (batch && batch->is_staging(dir.get_parent())) {
    auto made = create_directory(dir, false);
    if (!made.ok()) return made.get_error();
    inside_staging_ = true;
    made_directory_ = dir;
    return dir;
  }
  RemnantSweep::sweep_folder(dir.get_parent());
  auto staged = std::make_unique<StagedDirectory>();
  auto made = staged->create(dir);
  if (!made.ok()) return made.get_error();
  staged_ = std::move(staged);
  made_directory_ = made.value();
  return made.value();
}

VNResult<Path> CreateDataBundleLogic::make_directory(const std::string& name, const std::string& copy_tag,
                                                     bool strip, const std::string& tag, std::string& title) {
  made_directory_ = Path();
  staged_.reset();
  inside_staging_ = false;
  if (lock) lock->release();
  lock.reset();
  if (mode == at_path) {
    const Path dir(target_path);
    lock = DataLocker::get_instance().lock(dir, LockMode::Exclusive, false, tag, {folder_lock_});
    if (!lock->is_held())
      return cannot_create(target_path, std::make_shared<VNError_InternalError>("lock refused: " + lock->get_blocking_tag()));
    if (is_directory(dir)) return dir;
    auto made = make_hidden(dir);
    if (!made.ok()) return tag == kCreateTag ? cannot_create(target_path, made.get_error()) : made.get_error();
    return made.value();
  }
  if (mode != in_folder || !target_folder)
    return cannot_create(title, std::make_shared<VNError_InternalError>("no creation mode or target folder"));
  const Path folder = target_folder->get_path();
  std::string valid = make_valid_filename(name, FilenameRules_Linux, 2);
  UniqueFilenameGenerator_AppendNumber generator;
  generator.set_suffix(copy_tag);
  generator.set_base_name(valid, strip);
  for (int i = 0; i < kMaxCandidates; ++i, generator.next()) {
    // Names taken on disk are skipped in one pass; the loop then tries to claim one.
    auto free = generate_unique_filename(folder, generator);
    if (!free.ok()) return cannot_create(title, free.get_error());
    const Path dir = folder / generator.get_name();
    auto claim = DataLocker::get_instance().lock(dir, LockMode::Exclusive, false, tag, {folder_lock_});
    if (!claim->is_held()) continue;  // another creator is making it (perhaps out of sight)
    // A creator publishes before it lets its claim go: one that finished since
    // the search has its directory in view by now.
    if (file_exists(dir)) {
      claim->release();
      continue;
    }
    auto made = make_hidden(dir);
    if (!made.ok()) {
      claim->release();
      if (is_directory(dir)) continue;  // appeared since the search
      // create reports the bundle it could not make, import_bundle the bare error
      return tag == kCreateTag ? cannot_create(dir.to_string(), made.get_error()) : made.get_error();
    }
    lock = claim;
    std::string decorated = title;
    title = generator.apply_numbering(decorated);
    return made.value();
  }
  return cannot_create(title, std::make_shared<VNError_InternalError>("no free directory name"));
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::create(const std::string& title,
                                                                    const std::optional<std::string>& notes,
                                                                    const std::optional<DateTime>& capture) {
  // Held for the whole creation: one creator at a time adds to the folder.
  std::shared_ptr<VNLock> folder_lock;
  if (mode == in_folder && target_folder)
    folder_lock = DataLocker::get_instance().lock(target_folder->get_path(), LockMode::Update, false, kCreateTag);
  else if (mode == at_path)
    folder_lock = DataLocker::get_instance().lock(Path(target_path), LockMode::Update, false, kCreateTag);
  struct Release {
    std::shared_ptr<VNLock>& l;
    ~Release() {
      if (l) l->release();
    }
  } release{folder_lock};

  std::string stored_title = title;
  bool numbered = false;
  int32_t number = 0;
  if (mode == in_folder && target_folder && target_folder->get_ifd() &&
      target_folder->get_ifd()->content_numbering_enabled) {
    // The numbers go by what the folder shows: what a batch holds comes first.
    if (batch && batch->pending() && !batch->is_staging(target_folder->get_path())) batch->commit();
    auto next = ProjectFolder::next_content_number(*target_folder);
    if (!next.ok()) return cannot_create(title, next.get_error());
    numbered = true;
    number = next.value();
  }
  folder_lock_ = folder_lock;
  auto dir = make_directory(title, "", false, kCreateTag, stored_title);
  if (!dir.ok()) return dir.get_error();
  folder_lock_.reset();
  if (staged_ || inside_staging_) {
    bundle = DataBundle::make_fresh(dir.value());
  } else {
    auto made = DataBundle::create_new(dir.value().to_string(), true);
    if (!made.ok()) return fail(cannot_create(dir.value().to_string(), made.get_error()));
    bundle = made.value();
  }
  std::shared_ptr<VNMFile> vnm = bundle->get_vnm_file();
  vnm->set_title(stored_title);
  if (numbered) vnm->set_number(number);
  if (mode == in_folder && target_folder->get_ifd() && target_folder->get_ifd()->entity_template)
    vnm->set_template(target_folder->get_ifd()->entity_template);
  if (capture) {
    vnm->has_capture_time = true;
    vnm->capture_time = *capture;
  }
  if (notes) vnm->set_user_notes(*notes);
  return bundle;
}

VNResult<std::string> CreateDataBundleLogic::create_bundle_for_image(const std::string& mime_type,
                                                                     const std::string& title,
                                                                     const std::optional<std::string>& notes,
                                                                     const std::optional<DateTime>& capture) {
  auto made = create(title, notes, capture);
  if (!made.ok()) return made.get_error();
  image_path = (bundle->get_path() / ("image." + suffix_for_mime_type(mime_type))).to_string();
  return image_path;
}

void CreateDataBundleLogic::abandon_bundle_for_image() {
  (void)fail(nullptr);
  bundle.reset();
  image_path.clear();
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::import_image_file(
    const std::string& path, const std::string& title, const std::optional<std::string>& notes,
    const std::optional<DateTime>& capture) {
  // A small file can claim a picture the decoder would never read whole;
  // refused before anything is added, so that no open of it pays again.
  // The error names the file as the image it is, not as a new one.
  if (VNErrorPtr error = check_pixel_count(path)) return error;
  auto target = create_bundle_for_image(mime_type_for_filename(path), title, notes, capture);
  if (!target.ok()) return target.get_error();
  auto copied = copy_file(Path(path), Path(image_path), file_sync());
  if (!copied.ok()) return fail(cannot_create(bundle->get_path().to_string(), copied.get_error()));
  return step2_process_image();
}

void CreateDataBundleLogic::set_background(const BackgroundImage& background) {
  std::shared_ptr<VNMFile> vnm = bundle->get_vnm_file();
  FileVersionInfo version;
  vnm->document()["background"] = background.writeJson(version);
  vnm->set_original_pixels_per_unit(background.get_pixels_per_unit());
  vnm->set_suggested_pixels_per_unit(background.get_pixels_per_unit());
  vnm->set_content_area(background.get_content_area());
  vnm->set_image_settings(image_settings);
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::step2_process_image() {
  if (!bundle) return fail(cannot_create(image_path, std::make_shared<VNError_InternalError>("no bundle made")));
  const std::string bundle_path = bundle->get_path().to_string();
  auto background = GLBackgroundImage_Native::create_from_file(Path(image_path), BkgImageLoadMode::Header);
  if (!background.ok()) return fail(cannot_create(bundle_path, background.get_error()));
  if (has_implicit_dpi) {
    background.value()->set_implicit_dpi(implicit_dpi);
    if (dpi_is_source_resolution) background.value()->set_confirmed_implicit_dpi(implicit_dpi);
    background.value()->set_scale_ratio(scale_ratio);
  }
  set_background(*background.value());
  if (has_implicit_dpi) {
    // The reference goes into the first write, so that a bundle read back later has it too.
    EditCore core;
    auto loaded = core.load_from_vnm(bundle->get_vnm_file(), bundle->get_path(), EditCore::LoadMode::Editor);
    if (!loaded.ok()) return fail(cannot_create(bundle_path, loaded.get_error()));
    core.add_implicit_reference();
    core.write_json(bundle->get_vnm_file());
  }
  const Path staging = bundle->get_path();
  if (VNErrorPtr err = finish("CreateDataBundleLogic::step2_process_image")) return err;
  // The image lies where the bundle went.
  if (!batch) image_path = Path(image_path).rebase(staging, bundle->get_path()).to_string();
  return bundle;
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::import_bkgImage(
    const std::string& title, const std::optional<std::string>& notes,
    const std::shared_ptr<GLBackgroundImage>& background) {
  auto made = create(title, notes, std::nullopt);
  if (!made.ok()) return made.get_error();
  const std::string bundle_path = bundle->get_path().to_string();
  if (!background) return fail(cannot_create(bundle_path, std::make_shared<VNError_InternalError>("no background")));
  set_background(*background);
  if (VNErrorPtr err = finish("CreateDataBundleLogic::import_bkgImage")) return err;
  return bundle;
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::create_canvas(const std::string& title,
                                                                           const std::optional<std::string>& notes) {
  return import_bkgImage(title, notes, std::make_shared<GLBackgroundImage_Canvas>());
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::import_bundle(const std::string& name,
                                                                           const std::string& copy_tag,
                                                                           const std::string& origin,
                                                                           const Filler& filler,
                                                                           const std::function<void(DataBundle&)>& adjust) {
  std::string title = name;
  auto dir = make_directory(name, copy_tag, true, kImportTag, title);
  if (!dir.ok()) return dir.get_error();
  if (mode == at_path && made_directory_.to_string().empty())
    // import_bundle fills a new directory only; an existing one is left alone.
    return fail(cannot_create(target_path, std::make_shared<VNError_InternalError>("directory exists")));
  if (VNErrorPtr err = filler(dir.value())) return fail(cannot_create(dir.value().to_string(), err));
  // Read out of the cache: it holds only bundles in view.
  auto opened = std::make_shared<DataBundle>();
  if (VNErrorPtr err = opened->load(dir.value())) return fail(err);
  bundle = opened;
  std::shared_ptr<VNMFile> vnm = bundle->get_vnm_file();
  vnm->set_title(title);
  vnm->id = generate_entity_id();
  vnm->mark_modified();
  if (adjust) adjust(*bundle);
  if (VNErrorPtr err = finish(origin)) return err;
  return bundle;
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::import_vni(const std::string& path) {
  auto document = std::make_shared<VNIDocument>();
  if (VNErrorPtr err = document->open(path)) return err;
  const std::string name = document->get_annotation() ? document->get_annotation()->title : std::string();
  auto made = import_bundle(name, "", "CreateDataBundleLogic::import_vni", [&document](const Path& directory) -> VNErrorPtr {
    auto extracted = document->extract_files(directory.to_string());
    return extracted.ok() ? nullptr : extracted.get_error();
  });
  if (!made.ok()) return made.get_error();
  return bundle;
}

VNResult<std::shared_ptr<DataBundle>> CreateDataBundleLogic::import_copy_of_bundle(
    const std::shared_ptr<const DataBundle>& source, bool add_copy_tag, bool keep_elements,
    const std::optional<std::string>& tag_text, const std::optional<std::string>& id) {
  if (!source) return cannot_create("", std::make_shared<VNError_InternalError>("no source bundle"));
  auto& src = const_cast<DataBundle&>(*source);  // read only: title and path
  const std::string name = src.get_title();
  const Path from = src.get_path();
  const std::string tag = tag_text ? *tag_text : add_copy_tag ? translate("filename-copy-tag") : std::string();
  const std::string origin = mode != at_path ? "CreateDataBundleLogic::import_copy_of_bundle" : "";
  const FileSync sync = FileSync::later;  // the copy is hidden until it is whole and synchronised
  auto keep = [keep_elements, &id](DataBundle& copy) {
    if (id) copy.get_vnm_file()->id = *id;
    if (keep_elements) return;
    copy.get_vnm_file()->document()["elements"] = nlohmann::json::array();
    copy.discard_cached_renders();
  };
  auto made = import_bundle(name, tag, origin, [&from](const Path& directory) -> VNErrorPtr {
    auto copied = copy_directory(from, directory, sync);
    if (!copied.ok()) return copied.get_error();
    // A marker copied along would keep the copy from ever getting a thumbnail.
    const Path marker = directory / DataBundle::kCacheFolderName / DataBundle::kRenderingFlagName;
    std::remove(marker.to_string().c_str());
    return nullptr;
  }, keep);
  if (!made.ok()) return made.get_error();
  return bundle;
}
