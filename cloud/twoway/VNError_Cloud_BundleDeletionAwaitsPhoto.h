#pragma once
// A server bundle the library deleted whose directory holds a subfolder
// that may be another photo moved in whose annotation went (one gone from
// its server place that the library still holds): deleted whole, the
// directory would take that photo along. The bundle stays on the server
// until the photo is moved out of it.
#include <string>
#include <utility>

#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"

class VNError_Cloud_BundleDeletionAwaitsPhoto : public VNError_Cloud_DeletionHeldBack {
 public:
  // bundle: the bundle's server path; photo: the server path of the subfolder.
  VNError_Cloud_BundleDeletionAwaitsPhoto(std::string bundle, std::string photo)
      : VNError_Cloud_DeletionHeldBack(std::move(bundle), std::move(photo), false, false) {}
  std::string get_message() const override;
};
