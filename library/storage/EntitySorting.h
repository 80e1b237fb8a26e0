#pragma once
// Sorting library entries by title, number or creation time, the natural
// comparison of titles and the process-wide string comparator.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/storage/SortCriterion.h"

class DataEntity;
class EntitySortingPredicate;
class StringSortingPredicate;

// One predicate for criterion and direction; titles compare with comparator (not owned, may be null).
std::shared_ptr<EntitySortingPredicate> make_entity_sorting_predicate(EntitySortCriterion criterion,
                                                                      EntitySortDirection direction,
                                                                      StringSortingPredicate* comparator);
// A sorted copy of entities (not stable). Any predicate, a contradictory one
// included, gives some order of the same entities.
std::vector<std::shared_ptr<DataEntity>> sort_entities(const std::vector<std::shared_ptr<DataEntity>>& entities,
                                                       EntitySortCriterion criterion, EntitySortDirection direction,
                                                       StringSortingPredicate* comparator);
// Sorts list in place by predicate with a merge sort that never leaves the
// list and ends whatever the predicate answers.
void sort_with_predicate(std::vector<std::shared_ptr<DataEntity>>& list, EntitySortingPredicate& predicate);

// Negative when s sorts before t, positive after, 0 when this comparison
// cannot decide: only a first difference between two digits decides, by the
// numbers that start there (runs of ten or more digits wrap around).
int32_t natural_compare(const std::string& s, const std::string& t);

// Installs the process-wide string comparator (not owned; null until start-up installs one).
void set_string_comparator(StringSortingPredicate* comparator);
// The process-wide string comparator, or null.
StringSortingPredicate* get_string_comparator();

// The stored name of a criterion or direction; "" for a value without one.
std::string entity_sort_criterion_to_name(EntitySortCriterion criterion);
std::string entity_sort_direction_to_name(EntitySortDirection direction);
// The value of an exact name; "none" (0) or "ascending" (1) for any other text.
EntitySortCriterion entity_sort_criterion_from_name(const std::string& name);
EntitySortDirection entity_sort_direction_from_name(const std::string& name);
