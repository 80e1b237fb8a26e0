#include "library/storage/EntitySorting.h"

#include <atomic>

#include "base/enums/EnumNames_Library.h"
#include "library/storage/DataEntity.h"
#include "library/storage/EntitySortingPredicate_Combined.h"
#include "library/storage/SafeMergeSort.h"

namespace {

std::atomic<StringSortingPredicate*> string_comparator{nullptr};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digit run at s[p..] read with a leading 1, wrapping in 32 bits.
uint32_t run_with_leading_one(const std::string& s, size_t p) {
  uint32_t n = 1;
  for (size_t i = p; i < s.size() && is_digit(s[i]); ++i) n = n * 10u + static_cast<uint32_t>(s[i] - '0');
  return n;
}

}  // namespace

std::shared_ptr<EntitySortingPredicate> make_entity_sorting_predicate(EntitySortCriterion criterion,
                                                                      EntitySortDirection direction,
                                                                      StringSortingPredicate* comparator) {
  auto combined = std::make_shared<EntitySortingPredicate_Combined>();
  combined->by_title.comparator = comparator;
  combined->by_number.tie_break = &combined->by_title;
  switch (static_cast<int32_t>(criterion)) {
    case SortCriterion_None:
    case SortCriterion_Name:
      combined->active = &combined->by_title;
      break;
    case SortCriterion_Number:
      combined->active = &combined->by_number;
      break;
    default:
      combined->active = &combined->by_creation_date;
      break;
  }
  if (direction == SortDirection_Descending) {
    combined->descending.inner = combined->active;
    combined->active = &combined->descending;
  }
  return combined;
}

void sort_with_predicate(std::vector<std::shared_ptr<DataEntity>>& list, EntitySortingPredicate& predicate) {
  safe_merge_sort(list, [&predicate](const std::shared_ptr<DataEntity>& a, const std::shared_ptr<DataEntity>& b) {
    return predicate.less(a, b);
  });
}

std::vector<std::shared_ptr<DataEntity>> sort_entities(const std::vector<std::shared_ptr<DataEntity>>& entities,
                                                       EntitySortCriterion criterion, EntitySortDirection direction,
                                                       StringSortingPredicate* comparator) {
  std::vector<std::shared_ptr<DataEntity>> sorted = entities;
  std::shared_ptr<EntitySortingPredicate> predicate = make_entity_sorting_predicate(criterion, direction, comparator);
  sort_with_predicate(sorted, *predicate);
  return sorted;
}

int32_t natural_compare(const std::string& s, const std::string& t) {
  const size_t m = std::min(s.size(), t.size());
  size_t p = 0;
  while (p < m && s[p] == t[p]) ++p;
  if (p == m) return 0;
  if (!is_digit(s[p]) || !is_digit(t[p])) return 0;
  // Unsigned subtraction wraps; the cast back keeps two's complement.
  const uint32_t diff = run_with_leading_one(s, p) - run_with_leading_one(t, p);
  return static_cast<int32_t>(diff);
}

void set_string_comparator(StringSortingPredicate* comparator) { string_comparator.store(comparator); }

StringSortingPredicate* get_string_comparator() { return string_comparator.load(); }

std::string entity_sort_criterion_to_name(EntitySortCriterion criterion) {
  return enum_to_string(enum_names::sort_criterion(), criterion);
}

std::string entity_sort_direction_to_name(EntitySortDirection direction) {
  return enum_to_string(enum_names::sort_direction(), direction);
}

EntitySortCriterion entity_sort_criterion_from_name(const std::string& name) {
  return enum_from_string(enum_names::sort_criterion(), name, SortCriterion_None);
}

EntitySortDirection entity_sort_direction_from_name(const std::string& name) {
  return enum_from_string(enum_names::sort_direction(), name, SortDirection_Ascending);
}
