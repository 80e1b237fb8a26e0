#pragma once
// The EXIF data of a photo as a script value: {image.exif.make},
// {image.exif.date.time}, {image.exif.gps.numeric}. Built either on a
// record its creator keeps alive (an image being imported) or on a data
// bundle, whose photo header it reads at the first lookup that needs it.
// Used by one thread: the header read is stored without a lock.

#include <memory>
#include <utility>

#include "library/script/ScriptObject.h"

class DataBundle;
class Exif;
class GLBackgroundImage;

class ScriptObject_Exif : public ScriptObject {
 public:
  // exif may be null: no data.
  explicit ScriptObject_Exif(const Exif* exif) : exif_(exif) {}
  // The photo of bundle (may be empty: no data).
  explicit ScriptObject_Exif(std::shared_ptr<DataBundle> bundle) : bundle_(std::move(bundle)) {}

  // "gps" (when the GPS directory has entries), "date" (a valid
  // DateTimeOriginal), "make" and "model" (IFD0 texts of type ASCII); every
  // name is Undefined without EXIF data, and so is every other name.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The fixed text "[.EXIF.]", with or without data.
  std::string get_text() override { return "[.EXIF.]"; }

  // The record read from, or null. On a bundle the photo's header is read
  // (annotation, then the image file's header only) until that succeeds once.
  const Exif* get_exif();

 private:
  const Exif* exif_ = nullptr;
  std::shared_ptr<DataBundle> bundle_;
  std::shared_ptr<GLBackgroundImage> background_;  // set once the header was read
};
