#pragma once
// A comparison of two library entities.

#include <memory>

class DataEntity;

class EntitySortingPredicate {
 public:
  virtual ~EntitySortingPredicate();
  // True when a sorts before b.
  virtual bool less(const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) = 0;
};
