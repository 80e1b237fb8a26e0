#pragma once
// A library folder gone from the server holds a photo that the server holds
// at another place, where this run does not sync it (below a folder that
// cannot be read, or one the library renamed to a name the sync keeps):
// deleted, the folder would take the photo into the deleted entries. The
// folder is kept until the photo can move out of it.
#include <string>
#include <utility>

#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"

class VNError_Cloud_DeletionAwaitsMove : public VNError_Cloud_DeletionHeldBack {
 public:
  // folder: the library folder's path; photo: the server path of the photo from it.
  VNError_Cloud_DeletionAwaitsMove(std::string folder, std::string photo)
      : VNError_Cloud_DeletionHeldBack(std::move(folder), std::move(photo), true, false) {}
  std::string get_message() const override;
};
