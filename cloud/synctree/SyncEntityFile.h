#pragma once
// One file of a sync entity: its name inside the entity's folder, its MIME
// type, whether an update transfers it again, and (server side only) the
// bytes the server scan downloaded.

#include <cstdint>
#include <string>
#include <vector>

struct SyncEntityFile {
  std::string mFilename;  // bare file name inside the entity's folder
  std::string mMime;      // MIME type
  bool mUpdate = false;   // transferred again by every update push or pull
  // The file as stored on the server (still encoded); empty for local entities
  // and for files the scan did not download.
  std::vector<uint8_t> mContent;
};
