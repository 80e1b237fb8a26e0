#pragma once
// An ordered set of drawing tools, as a toolbar shows them.

#include <memory>

class Tool;

class Tools {
 public:
  virtual ~Tools();
  // The number of tools.
  virtual int count() const = 0;
  // The tool at index, which must be below count(); not checked.
  virtual std::shared_ptr<Tool> get(int index) const = 0;
};
