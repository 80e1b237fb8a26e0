#pragma once
// Colour processing values of a picture background. Nothing is clamped.

class ImageProcessingParameters {
 public:
  virtual ~ImageProcessingParameters() = default;

  // Saturation factor; 1 neutral, 0 grey.
  virtual void set_saturation(float value) = 0;
  // Brightness; 0 neutral, towards white above 0, towards black below.
  virtual void set_brightness(float value) = 0;
  // Contrast factor about the middle of the range brightness leaves; 1 neutral.
  virtual void set_contrast(float value) = 0;
  // Opacity of the drawn picture; 1 opaque, 0 invisible.
  virtual void set_opacity(float value) = 0;
  virtual float get_saturation() const = 0;
  virtual float get_brightness() const = 0;
  virtual float get_contrast() const = 0;
  virtual float get_opacity() const = 0;
};
