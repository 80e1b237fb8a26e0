#pragma once
// How a camera is to be run: which camera, the frame size it is configured
// for and an optional frame rate. Back ends with more settings derive from
// it. Always held by shared pointer; stored as the selected camera in the
// preferences and with a live-camera document's background.
//
// The rest of this folder: CameraId, which scores matches across device renames
// and platforms; the back-end interface CameraBackend (listing, opening for
// configuration, settings records) with the one registered back end that
// create_from_json asks, CameraConfigBuilder, CameraBackend_Multiplexer and the
// system camera's back end over Qt Multimedia (CameraBackend_Qt,
// CameraConfigBuilder_Qt, CameraOpening_Qt), which get_native_qt_camera_backend
// returns; CameraFrameConverter turns YUYV and motion JPEG into RGBA;
// PixelSize, PixelRect, ExposureMode and the camera errors.

#include <cstdint>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "media/camera/CameraId.h"
#include "media/camera/PixelSize.h"

class JsonParser;

class CameraSpec {
 public:
  CameraSpec() = default;
  virtual ~CameraSpec() = default;

  // A new settings record of the same kind with every field copied.
  virtual std::shared_ptr<CameraSpec> clone() const;
  // The size of the frames the camera delivers: the configured size here; a
  // back end that crops (a region of interest) answers the cropped size.
  virtual PixelSize get_image_size() const;
  // The settings as a JSON object: the camera's members, "width", "height" and,
  // unless without_extras, "framerate" when one is set.
  virtual nlohmann::json writeJson(bool without_extras) const;
  // Reads the settings' own members from the object the parser stands on (the
  // camera's members are read before the settings are made): "width" and "height"
  // required integers, "framerate" an optional number unless without_extras.
  // Problems stay in the parser.
  virtual void readJson(JsonParser& parser, bool without_extras);

  // Same back end, id, width and height; the name and frame rate are not compared.
  bool equals(const std::shared_ptr<const CameraSpec>& other) const;

  // A settings record of the kind the registered camera back end makes for the
  // object's "backend", read from the object the parser stands on.
  // VNError_UnknownCameraBackend when no back end is registered or none
  // serves it; otherwise the parser's error when it recorded any problem,
  // also one recorded before this call.
  static VNResult<std::shared_ptr<CameraSpec>> create_from_json(JsonParser& parser, bool without_extras);

  CameraId camera;
  int32_t width = 0;   // configured frame width in pixels (a cropping camera: the full sensor)
  int32_t height = 0;  // configured frame height in pixels
  std::optional<float> framerate;  // frames per second; none: the back end chooses

 protected:
  CameraSpec(const CameraSpec&) = default;
  CameraSpec& operator=(const CameraSpec&) = default;
};
