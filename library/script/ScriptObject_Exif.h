#pragma once
// The EXIF data of an image as a script value, over a record its creator
// keeps alive while the value is used. The members (make, model, the
// capture date, GPS) come with the rest of the script language; until then
// every member is Undefined.

#include "library/script/ScriptObject.h"

class Exif;

class ScriptObject_Exif : public ScriptObject {
 public:
  // exif may be null: no data.
  explicit ScriptObject_Exif(const Exif* exif) : exif_(exif) {}

  // The fixed text "[.EXIF.]", with or without data.
  std::string get_text() override { return "[.EXIF.]"; }

  // The record read from, or null.
  const Exif* get_exif() const { return exif_; }

 private:
  const Exif* exif_;
};
