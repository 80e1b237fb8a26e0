#pragma once
// A GPS position of a photo as a script value: {image.exif.gps.latitude},
// {image.exif.gps.altitude}, {image.exif.gps.numeric}.

#include "library/script/ScriptObject.h"
#include "media/exif/GPSPosition.h"

class ScriptObject_GPS : public ScriptObject {
 public:
  explicit ScriptObject_GPS(const GPSPosition& position) : position_(position) {}

  // "latitude" and "longitude": the angles, valid or not; "altitude": metres
  // with one decimal and "m", negative below sea level (Undefined when not
  // valid or its denominator is zero); "numeric": latitude ";" longitude in
  // decimal degrees without trailing zeros (Undefined when either angle has
  // no such value). Every other name is Undefined.
  std::shared_ptr<ScriptObject> get_member(const std::string& name) override;
  // The latitude's text, ";", the longitude's text (";" without valid angles).
  std::string get_text() override;

  const GPSPosition& get_position() const { return position_; }

 private:
  GPSPosition position_;
};
