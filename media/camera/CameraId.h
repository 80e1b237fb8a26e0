#pragma once
// Names one camera: the back end that serves it, the device's identifier
// within that back end and the name shown to the user.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "media/camera/CameraBackendType.h"

class JsonParser;

class CameraId {
 public:
  // Same back end and same id text; the names are not compared.
  bool operator==(const CameraId& other) const;
  bool operator!=(const CameraId& other) const { return !(*this == other); }
  // How surely other designates the same physical camera: 100, 50 or 0 (no
  // match). A system camera is recognised by its name across platforms and,
  // on Linux, after its device name changed.
  int match_score(const CameraId& other) const;

  // {"backend", "id", "name"}; a back end outside the name table is written as "".
  nlohmann::json writeJson() const;
  // Reads the three members from the object the parser stands on: "backend"
  // optional (a name outside the table reads as undefined without a
  // problem), "id" and "name" required. Problems stay in the parser.
  void readJson(JsonParser& parser);

  CameraBackendType backend = CameraBackendType::undefined;
  std::string id;    // UTF-8; a serial number or a system device name
  std::string name;  // UTF-8; shown to the user
};
