#pragma once
// How the library scan maps the library onto the server's tree.
#include <string>

struct LocalScanOptions {
  // Path below the server's data directory that mirrors the library root,
  // put before every entity path; empty: the data directory itself.
  std::string base_path;
  // Also make entities of the single-image documents (".vni" files).
  bool include_vni_files = false;
};
