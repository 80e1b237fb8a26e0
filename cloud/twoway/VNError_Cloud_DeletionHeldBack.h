#pragma once
// A synced entry is gone from its place on one side, but that side holds an
// entry that cannot be read and may be the same one renamed or moved (or, at
// the entry's own place, an entry of the other kind without an id of its
// own): the entry is deleted on neither side until that one reads.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Cloud_DeletionHeldBack : public VNError {
 public:
  // entry: the entry's path on the side where it went; holder: the path of
  // the unreadable entry on that side; on_server: that side is the server's.
  // kind_changed: holder stands at entry's place as the other kind.
  VNError_Cloud_DeletionHeldBack(std::string entry, std::string holder, bool on_server, bool kind_changed)
      : entry_(std::move(entry)), holder_(std::move(holder)), on_server_(on_server), kind_changed_(kind_changed) {}
  std::string get_message() const override;
  // The entry kept and the one that keeps it.
  const std::string& get_entry() const { return entry_; }
  const std::string& get_holder() const { return holder_; }
  bool is_on_server() const { return on_server_; }

 private:
  std::string entry_;
  std::string holder_;
  bool on_server_;
  bool kind_changed_;
};
