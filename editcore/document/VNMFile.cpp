/*
 * Keeps an annotation in two forms, the whole JSON document and typed copies of its header
 * members. Parsing stores the document and then fills the copies; the header setters change only
 * the copies and set modified_. toJsonString brings both together again: it runs writeHeaderToJson
 * when the flag is set, then stamps and dumps the document. Code that changes a public header
 * member directly has to call mark_modified, or the change may not reach the text. Image geometry
 * and background files come from reader functions installed elsewhere, which may be absent.
 */
#include "editcore/document/VNMFile.h"

#include <algorithm>
#include <cmath>

#include "base/core/AppConfig.h"
#include "base/core/CoreConfig.h"
#include "base/core/Path.h"
#include "base/core/StringUtils.h"
#include "base/core/VNError_InternalError.h"
#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "editcore/document/BackgroundGeometryReader.h"
#include "editcore/document/EntityTemplate.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/document/TimestampObject.h"
#include "editcore/document/VNError_DataBundle_CannotGetContentArea.h"
#include "editcore/element/GElement.h"

using nlohmann::json;

namespace {

// Rounds each side to the nearest pixel, halves away from zero: a width of 10.5 units at 3 pixels
// per unit is 31.5 and gives 32.
std::pair<int32_t, int32_t> scaled_size(const BoundingBox& area, double ppu) {
  return {static_cast<int32_t>(std::lround(area.width * ppu)), static_cast<int32_t>(std::lround(area.height * ppu))};
}

// Number of template records in "items": null holds none, an array or an
// object its elements, any other value is one.
std::size_t item_count(const json& items) {
  if (items.is_null()) return 0;
  if (items.is_array() || items.is_object()) return items.size();
  return 1;
}

// Call only when item_count is 1, because an empty array or object has no first element to refer
// to. Of an object the member's value is taken and its key ignored.
const json& single_item(const json& items) {
  if (items.is_array()) return items.front();
  if (items.is_object()) return items.begin().value();
  return items;
}

}  // namespace

VNMFile::VNMFile() = default;
VNMFile::~VNMFile() = default;

// Only the template needs clone(), since copying the pointer would share it between the copies. A
// new member has to be added to this list, or copies get its default value.
VNMFile::VNMFile(const VNMFile& other)
    : id(other.id),
      title(other.title),
      template_(other.template_ ? other.template_->clone() : nullptr),
      has_number(other.has_number),
      number(other.number),
      has_capture_time(other.has_capture_time),
      capture_time(other.capture_time),
      last_modification(other.last_modification),
      deletion_time(other.deletion_time),
      is_example_image(other.is_example_image),
      document_(other.document_),
      version_info_(other.version_info_),
      modified_(other.modified_),
      header_only_(other.header_only_),
      user_notes_(other.user_notes_),
      content_area_(other.content_area_),
      geometry_set_(other.geometry_set_),
      original_ppu_(other.original_ppu_),
      suggested_ppu_(other.suggested_ppu_) {}

VNMFile& VNMFile::operator=(const VNMFile& other) {
  if (this != &other) {
    // The copy is complete before anything is moved in, so an exception while copying leaves this
    // object unchanged.
    VNMFile copy(other);
    *this = std::move(copy);
  }
  return *this;
}

VNResult<void> VNMFile::parse_text(const std::string& text) {
  VNResult<json> parsed = JsonParser::parse_json_text(text);
  if (!parsed.ok()) return parsed.get_error();
  // The header writer sets members in an object; any other top value would
  // be replaced and its content lost at the next save, so it is refused.
  if (!parsed.value().is_object()) return VNErrorPtr(std::make_shared<VNError_ParseError>("annotation file is not a JSON object"));
  // The checks above come first so that a refused text leaves the old document in place; from here
  // on it is replaced, even if the header then has a problem.
  document_ = std::move(parsed.value());
  header_only_ = false;
  return readHeader();
}

VNResult<void> VNMFile::parse_header_text(const std::string& text) {
  // The elements are the bulk of a file and no part of its header.
  static const std::vector<std::string> skipped = {"elements"};
  VNResult<json> parsed = JsonParser::parse_json_text_skipping(text, skipped);
  if (!parsed.ok()) return parsed.get_error();
  if (!parsed.value().is_object()) return VNErrorPtr(std::make_shared<VNError_ParseError>("annotation file is not a JSON object"));
  document_ = std::move(parsed.value());
  header_only_ = true;
  VNResult<void> read = readHeader();
  // Dropped only after readHeader, which reads from document_, and also when that read failed. The
  // typed copies stay.
  document_ = json();
  return read;
}

VNResult<void> VNMFile::readHeader() {
  JsonParser parser(document_, "[vnm-root]");
  readHeaderFromJson(parser);
  // readHeaderFromJson returns nothing; its problems gather in the parser and are fetched here,
  // after it has ended.
  if (VNErrorPtr error = parser.get_error()) return error;
  return {};
}

void VNMFile::readHeaderFromJson(JsonParser& parser) {
  // 1. version
  if (parser.has_member("version-info")) {
    if (JsonParserScopePtr scope = parser.enter_optional("version-info")) version_info_.from_json(parser);
  } else {
    // The plain number counts only without "version-info". writeHeaderToJson stores both, so for
    // files written here the object decides.
    int32_t version = 0;
    if (parser.read_int(version, "version")) version_info_.set_required_version(version);
  }

  // 2. id
  if (!parser.read_string(id, "id")) id.clear();

  // 3. image
  if (parser.has_member("image")) {
    if (JsonParserScopePtr scope = parser.enter("image")) {
      // "filename" stands in for a missing id. A new id is generated only in the branch without
      // "image".
      if (id.empty()) parser.read_string(id, "filename", "");
      parser.read_string(title, "title", "unnamed");
    }
  } else {
    if (id.empty()) id = generate_entity_id();
    title = "image";
  }

  // 4. image geometry
  if (JsonParserScopePtr size = parser.enter_optional("image-size")) {
    parser.read(original_ppu_, "original-pixels-per-unit", 0.0);
    parser.read(suggested_ppu_, "suggested-pixels-per-unit", 0.0);
    if (JsonParserScopePtr area = parser.enter("content-area")) {
      double left = 0, right = 0, top = 0, bottom = 0;
      parser.read(left, "left", 0.0);
      parser.read(right, "right", 0.0);
      parser.read(top, "top", 0.0);
      parser.read(bottom, "bottom", 0.0);
      // The file stores edges, the box a corner and a size: left 10, right 110, top 5, bottom 55
      // become x 10, y 5, width 100, height 50.
      content_area_ = BoundingBox(left, top, right - left, bottom - top);
    }
    // From now on ensure_image_geometry returns at once and does not ask the background.
    geometry_set_ = true;
  } else {
    geometry_set_ = false;
  }

  // 5. notes
  parser.read_string(user_notes_, "user-notes", "");

  // 6. capture time
  has_capture_time = false;
  if (JsonParserScopePtr stamp = parser.enter_optional("capture-timestamp")) {
    // The result is not used because a member that cannot be read is recorded in the parser and so
    // becomes the error of readHeader.
    TimestampObject::from_json(parser, capture_time);
    has_capture_time = true;
  }

  // 7. timestamps
  parser.read(last_modification, "last-modification", int64_t{0});
  parser.read(deletion_time, "deletion-timestamp", int64_t{0});

  // 8. template
  if (parser.has_member("templates") && !parser.is_array("templates")) {
    // An object without "items" is passed over like an array: no problem is recorded and template_
    // stays as it was.
    const json& templates = parser.current_node()["templates"];
    if (templates.is_object() && templates.contains("items")) {
      const json& items = templates["items"];
      if (item_count(items) != 1) {
        parser.add_error_detail(std::make_shared<VNError_ParseError>("not exactly one EntityTemplate in VNM file"));
        // Ends the whole header read, so the numbering and the example flag below keep the values
        // they had.
        return;
      }
      VNResult<std::shared_ptr<EntityTemplate>> read = EntityTemplate::from_json(single_item(items));
      if (!read.ok()) {
        parser.add_error_detail(std::make_shared<VNError_ParseError>("error reading entity template in VNM file"));
        return;
      }
      template_ = read.value();
    }
  }

  // 9. numbering
  has_number = false;
  // Reset together with has_number, so that a file without "numbering" does not keep the number of
  // an earlier read.
  number = 0;
  if (JsonParserScopePtr numbering = parser.enter_optional("numbering")) {
    parser.read_bool(has_number, "has-number");
    parser.read_in_range(number, "number");
  }

  // 10.
  parser.read(is_example_image, "is-example-image", false);
}

// Sets or erases members one at a time in the existing document, which is how the elements, the
// background and members unknown to the header survive a save.
void VNMFile::writeHeaderToJson() {
  modified_ = false;
  if (!document_.is_object()) document_ = json::object();

  // Order matters: the requirement is set before "version" is taken from version_info_, and the
  // writing software before version_info_ is turned into JSON.
  version_info_.set_required_version(3);
  document_["version"] = static_cast<int64_t>(version_info_.get_version("VNMFile::writeHeaderToJson"));
  const CoreConfig* core = get_server_config();
  // Without a configuration the client kind is stored as 0 and the brand as empty.
  version_info_.set_writing_software(core ? core->client_kind : 0, core ? core->brand : std::string(), get_current_os(),
                                     get_version_number(), get_version_string());
  document_["version-info"] = version_info_.to_json();
  document_["app-version"] = json{{"code", static_cast<uint64_t>(get_version_number())},
                                  {"name", get_version_string()},
                                  {"platform", get_platform_name(false)}};
  document_["id"] = id;

  // Operator [] adds a null "image" when there is none, and the next line makes an object of it.
  // An existing object is kept, so its other members outlive the new title.
  json& image = document_["image"];
  if (!image.is_object()) image = json::object();
  image["title"] = title;

  if (geometry_set_) {
    document_["image-size"] = json{{"original-pixels-per-unit", original_ppu_},
                                   {"suggested-pixels-per-unit", suggested_ppu_},
                                   {"content-area",
                                    {{"left", content_area_.x},
                                     {"right", content_area_.x + content_area_.width},
                                     {"top", content_area_.y},
                                     {"bottom", content_area_.y + content_area_.height}}}};
  } else {
    // The reader takes a missing "image-size" as having no geometry, so an old one must not stay.
    // The optional members below are erased for the same reason; erasing an absent key does
    // nothing.
    document_.erase("image-size");
  }

  if (has_capture_time) document_["capture-timestamp"] = TimestampObject::to_json(capture_time);
  else document_.erase("capture-timestamp");

  if (deletion_time != 0) document_["deletion-timestamp"] = static_cast<uint64_t>(deletion_time);
  else document_.erase("deletion-timestamp");

  if (!user_notes_.empty()) document_["user-notes"] = user_notes_;
  else document_.erase("user-notes");

  // An array of one, which item_count counts as 1 when the file is read again.
  if (template_) document_["templates"] = json{{"items", json::array({template_->to_json()})}};
  else document_.erase("templates");

  if (has_number) document_["numbering"] = json{{"has-number", true}, {"number", number}};
  else document_.erase("numbering");

  document_["is-example-image"] = is_example_image;
}

// Changes the object even when nothing was modified: each call moves last_modification on, so two
// calls within one second give different texts.
std::string VNMFile::toJsonString() {
  if (modified_) writeHeaderToJson();
  // Needed when the header was not written above: an unmodified annotation with a null document
  // gives an object holding only "last-modification".
  if (!document_.is_object()) document_ = json::object();
  touch_last_modification();
  // A negative stamp would turn into a huge number in the unsigned cast, so 0 is stored.
  document_["last-modification"] = static_cast<uint64_t>(last_modification < 0 ? 0 : last_modification);
  // Invalid UTF-8 is written as the replacement character; the library's default handler would
  // throw and no text would be made.
  return document_.dump(-1, ' ', false, json::error_handler_t::replace);
}

void VNMFile::set_title(const std::string& t) {
  title = t;
  modified_ = true;
}

void VNMFile::set_user_notes(const std::string& notes) {
  user_notes_ = notes;
  modified_ = true;
}

// Does not set geometry_set_: until there is a content area, the scale is not written and
// get_original_image_size stays 0 x 0.
void VNMFile::set_original_pixels_per_unit(double ppu) {
  original_ppu_ = ppu;
  modified_ = true;
}

void VNMFile::set_suggested_pixels_per_unit(double ppu) {
  suggested_ppu_ = ppu;
  modified_ = true;
}

void VNMFile::set_content_area(const BoundingBox& area) {
  content_area_ = area;
  geometry_set_ = true;
  modified_ = true;
}

void VNMFile::set_number(int32_t n) {
  // The number alone is not enough, because remove_number clears only the flag: after removing 5,
  // number still holds 5, and set_number(5) has to take effect.
  if (has_number && number == n) return;
  number = n;
  has_number = true;
  modified_ = true;
}

void VNMFile::remove_number() {
  if (!has_number) return;
  has_number = false;
  modified_ = true;
}

bool VNMFile::set_template(const std::shared_ptr<const EntityTemplate>& t) {
  if (t) {
    // Cloned so that the annotation does not share the caller's object. The flag is set even if
    // the new template equals the old one.
    template_ = t->clone();
    modified_ = true;
    return true;
  }
  // Noted before the reset, after which the pointer no longer tells.
  const bool had = template_ != nullptr;
  template_.reset();
  if (had) modified_ = true;
  return had;
}

void VNMFile::remove_template() {
  if (template_) modified_ = true;
  template_.reset();
}

void VNMFile::remove_template_by_id(const std::string& /*id*/) {
  template_.reset();
  modified_ = true;
}

void VNMFile::touch_last_modification() {
  // The sync tells versions apart by this stamp alone, in whole seconds: a
  // version written within the second of the one it replaces still has to
  // count as later.
  const int64_t now = now_seconds();
  // At time 105 a stamp of 100 becomes 105, a stamp of 105 becomes 106, and a stamp of 200 from a
  // clock running ahead becomes 201. The stamp never goes back.
  last_modification = last_modification >= now ? last_modification + 1 : now;
}

std::pair<int32_t, int32_t> VNMFile::get_original_image_size() const {
  if (!geometry_set_) return {0, 0};
  return scaled_size(content_area_, original_ppu_);
}

std::pair<int32_t, int32_t> VNMFile::get_suggested_image_size() const {
  // Unlike the original size, this does not test geometry_set_; callers that need to know ask
  // has_image_geometry.
  return scaled_size(content_area_, suggested_ppu_);
}

VNResult<void> VNMFile::ensure_image_geometry(const Path& bundle_folder) {
  if (geometry_set_) return {};
  const BackgroundGeometryReader& reader = get_background_geometry_reader();
  if (!reader) {
    return VNError_DataBundle_CannotGetContentArea::with_cause(
        std::make_shared<VNError_InternalError>("no background reader installed"));
  }
  // Dumps the whole document for the reader, work that the early return spares an annotation with
  // known geometry.
  const std::string text = document_.dump(-1, ' ', false, json::error_handler_t::replace);
  JsonParser parser(text);
  VNResult<BackgroundGeometry> geometry = reader(parser, bundle_folder);
  VNErrorPtr error = geometry.ok() ? VNErrorPtr() : geometry.get_error();
  // The reader's own error comes first; problems recorded in the parser count only when the reader
  // reported success.
  if (!error) error = parser.get_error();
  if (error) return VNError_DataBundle_CannotGetContentArea::with_cause(error);
  if (!geometry.value().has_size) return VNError_DataBundle_CannotGetContentArea::with_cause(nullptr);
  content_area_ = geometry.value().content_area;
  original_ppu_ = geometry.value().pixels_per_unit;
  // The background gives one scale, so both start equal: an area of 200 x 100 units at 4 pixels
  // per unit is 800 x 400 pixels in either size.
  suggested_ppu_ = geometry.value().pixels_per_unit;
  geometry_set_ = true;
  return {};
}

void VNMFile::set_image_settings(const ImageSettings& settings) {
  if (!document_.is_object()) document_ = json::object();
  // to_json can record format needs in version_info_. These reach the document only through
  // writeHeaderToJson, which toJsonString runs only when the modified flag is set.
  document_["image-settings"] = settings.to_json(version_info_);
}

VNResult<ImageSettings> VNMFile::get_image_settings() const {
  ImageSettings settings;
  JsonParser parser(document_, "[root]");
  // Does nothing when "image-settings" is absent, so the defaults are returned.
  settings.read_member(parser);
  if (VNErrorPtr error = parser.get_error()) return error;
  return settings;
}

std::vector<AuxiliaryFile> VNMFile::list_referenced_files(bool include_background, const char* source,
                                                          VNErrorPtr* elements_error) const {
  std::vector<AuxiliaryFile> files;
  ElementListResult elements = gelements_from_json(*this, version_info_.get_version(source));
  // The files of an entry that does not read are unknown: no list is whole then.
  if (VNErrorPtr error = elements.error_unless_whole()) {
    // Without this pointer an unreadable annotation looks like one with no files. It is written
    // only on failure, so the caller should pass it in empty.
    if (elements_error) *elements_error = error;
    return files;
  }
  for (const std::shared_ptr<GElement>& element : elements.elements) {
    for (AuxiliaryFile& file : element->get_auxiliary_files()) files.push_back(std::move(file));
  }
  if (include_background) {
    if (const BackgroundFilesReader& reader = get_background_files_reader()) {
      JsonParser parser(document_, "[root]");
      VNResult<std::vector<AuxiliaryFile>> background = reader(parser);
      if (background.ok()) files.insert(files.end(), background.value().begin(), background.value().end());
    }
  }
  // An empty name names no file of the bundle (an annotation without photo name).
  files.erase(std::remove_if(files.begin(), files.end(), [](const AuxiliaryFile& f) { return f.filename.empty(); }),
              files.end());
  // Sorting has to come before unique, which compares neighbours only: b, a, b becomes a, b, b and
  // then a, b. The stable sort keeps equal names in the order they were added, so an element's
  // entry is kept over the background's.
  std::stable_sort(files.begin(), files.end(),
                   [](const AuxiliaryFile& a, const AuxiliaryFile& b) { return a.filename < b.filename; });
  files.erase(std::unique(files.begin(), files.end(),
                          [](const AuxiliaryFile& a, const AuxiliaryFile& b) { return a.filename == b.filename; }),
              files.end());
  return files;
}
