#pragma once
// A folder gone from one side holds a photo that side holds at another
// place, where this run does not sync it (below a folder that cannot be
// read, or one the library renamed to a name the sync keeps): deleted, the
// folder would take the photo into the deleted entries (off the server,
// where the library moved it out). The folder is kept until the photo can
// move out of it.
#include <string>
#include <utility>

#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"

class VNError_Cloud_DeletionAwaitsMove : public VNError_Cloud_DeletionHeldBack {
 public:
  // folder: the folder's path; photo: the path of the photo from it on the
  // side the folder went from; on_server: that side is the server's;
  // inner_folder: what waits is a folder inside, not a photo.
  VNError_Cloud_DeletionAwaitsMove(std::string folder, std::string photo, bool on_server, bool inner_folder = false)
      : VNError_Cloud_DeletionHeldBack(std::move(folder), std::move(photo), on_server, false),
        inner_folder_(inner_folder) {}
  std::string get_message() const override;

 private:
  bool inner_folder_;
};
