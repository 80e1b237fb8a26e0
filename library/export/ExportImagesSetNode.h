#pragma once
// One entity of an export image set: a bundle, or a folder with its collected content.

#include <memory>
#include <vector>

class DataEntity;

struct ExportImagesSetNode {
  std::shared_ptr<DataEntity> entity;         // a DataBundle or a ProjectFolder
  std::vector<ExportImagesSetNode> children;  // a folder's non-deleted, readable entries in listing order
};
