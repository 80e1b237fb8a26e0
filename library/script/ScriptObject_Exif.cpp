/*
 * Answers lookups in a photo's EXIF data. Each lookup goes through get_exif, which takes the
 * record given at construction or else loads the photo header by way of the bundle's annotation
 * and keeps it in background_. Missing data at any stage turns into Undefined rather than an
 * error.
 */
#include "library/script/ScriptObject_Exif.h"

#include "base/json/JsonParser.h"
#include "editcore/document/VNMFile.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "library/script/ScriptObject_Date.h"
#include "library/script/ScriptObject_GPS.h"
#include "library/script/ScriptObject_String.h"
#include "library/script/ScriptObject_Undefined.h"
#include "library/storage/DataBundle.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"

const Exif* ScriptObject_Exif::get_exif() {
  if (exif_) return exif_;
  if (!bundle_) return nullptr;
  if (!background_) {
    // A copy: the bundle's annotation may change under its own lock meanwhile.
    std::shared_ptr<VNMFile> annotation = bundle_->copy_vnm_file();
    if (!annotation) return nullptr;
    // With the replace handler, invalid UTF-8 in the annotation becomes a replacement character;
    // the default handler would throw.
    JsonParser parser(annotation->document().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    VNResult<std::shared_ptr<GLBackgroundImage>> background =
        GLBackgroundImage::create_from_json(parser, bundle_->get_path(), BkgImageLoadMode::Header);
    // A failed read is dropped and tried again at the next lookup.
    if (!background.ok() || !background.value() || parser.get_error()) return nullptr;
    // Stored even when the photo has no EXIF data, so that answer does not cause another read
    // either.
    background_ = background.value();
  }
  return background_->has_exif() ? background_->get_exif() : nullptr;
}

std::shared_ptr<ScriptObject> ScriptObject_Exif::get_member(const std::string& name) {
  const Exif* exif = get_exif();
  const std::shared_ptr<ExifHeader> header = exif ? exif->get_header_if_any() : nullptr;
  // A header whose four directories are all empty counts as no data.
  if (!header || (header->ifd0.entries.empty() && header->exif.entries.empty() && header->gps.entries.empty() &&
                  header->interoperability.entries.empty()))
    return make_undefined_script_object();
  if (name == "gps") {
    // Other directories may have entries while this one has none, so it needs its own test.
    if (header->gps.entries.empty()) return make_undefined_script_object();
    return std::make_shared<ScriptObject_GPS>(header->get_gps_position());
  }
  if (name == "date") {
    const ExifDateTime taken = header->get_date_time_original();
    if (!taken.valid) return make_undefined_script_object();
    return std::make_shared<ScriptObject_Date>(taken.value);
  }
  if (name == "make" || name == "model") {
    const std::optional<std::string> text = header->get_ifd0_string(name == "make" ? kExifTagMake : kExifTagModel);
    // Only an absent text is Undefined; one that is present but empty still gives a text value.
    if (!text) return make_undefined_script_object();
    return std::make_shared<ScriptObject_String>(*text);
  }
  return make_undefined_script_object();
}
