#pragma once
// An image of the library (a data bundle) as a script value: {image.title},
// {image.parent.title}, {image.number.3}, {image.capture_date},
// {image.exif.make}. It reads the bundle only when a member is asked for
// and never changes it.

#include <memory>
#include <utility>

#include "library/script/ScriptObject.h"

class DataBundle;

class ScriptObject_DataBundle : public ScriptObject {
 public:
  // bundle may be empty: a value that stands for no image.
  explicit ScriptObject_DataBundle(std::shared_ptr<DataBundle> bundle) : bundle_(std::move(bundle)) {}

  // "title": the bundle's title; "parent": the folder that holds it
  // (Undefined when that folder cannot be opened); "number": its number, 0
  // when it has none; "capture_date": its capture time (the default date
  // without a bundle); "exif": the EXIF data of the bundle's photo (none
  // without a bundle). Every other name is Undefined; without a bundle
  // so are "title", "parent" and "number".
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The text of "title".
  std::string get_text() override;

  const std::shared_ptr<DataBundle>& get_bundle() const { return bundle_; }

 private:
  std::shared_ptr<DataBundle> bundle_;
};
