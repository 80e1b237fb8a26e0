#pragma once
// The orders of library entries, stored by name (tables in
// base/enums/EnumNames_Library).

#include <cstdint>

// What entries are ordered by. Values outside the list order by creation time.
enum SortCriterion : int32_t {
  SortCriterion_None = 0,              // by title
  SortCriterion_Name = 1,              // by title
  SortCriterion_CaptureDate = 2,       // by creation time
  SortCriterion_ModificationDate = 3,  // by creation time as well
  SortCriterion_Number = 4,            // by number, ties by title
};

// Ascending or descending; only 2 reverses.
enum SortDirection : int32_t {
  SortDirection_Ascending = 1,
  SortDirection_Descending = 2,
};

// The names the library's entity sorting uses for the same two types.
using EntitySortCriterion = SortCriterion;
using EntitySortDirection = SortDirection;
