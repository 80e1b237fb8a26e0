#pragma once
// One drawing tool of the toolbar: a tool type (a ToolType number) and its
// category. Starting it arms the matching creating interaction in the editing
// core.

#include <cstdint>

class ToolHost;

class Tool {
 public:
  // Tool categories.
  enum Category : int32_t { kReference = 0, kMeasuring = 1, kAnnotation = 2 };

  // A tool of that type and category.
  Tool(int32_t type, int32_t category);
  virtual ~Tool();

  // Arms this tool's interaction in editcore. keep_armed asks for the same
  // tool again after each new element; references, strokes, chains and the
  // rounded-polyline tools never keep it. Types without a tool do nothing.
  virtual void start(ToolHost& editcore, bool keep_armed) const;
  // Whether start() arms anything now: the maker its starter asks is
  // installed (the line asks the measure's, the cumulative chain the
  // chain's). Element classes install their makers at start-up.
  virtual bool has_starter() const;

  // The ToolType number.
  int32_t type() const { return type_; }
  // A Category.
  int32_t category() const { return category_; }

  // The category of a tool type; kReference for types the table does not list.
  static int32_t category_of(int32_t type);

 private:
  int32_t type_;
  int32_t category_;
};
