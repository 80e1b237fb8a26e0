#pragma once
// The EditCore-wide operations on counter groups that the dialogs and the
// results list use.

#include <memory>
#include <string>
#include <vector>

#include "editcore/elements/counter/CounterTag.h"

class EditCore;
class GCounter;

// The counters of core whose identity equals tag's, in element order.
std::vector<std::shared_ptr<GCounter>> collect_counters_with_identity(EditCore& core, const CounterTag& tag);
// The groups a counter may join: the first template's tag values, then the
// named groups in element order. names and counts (each may be null) get
// the texts and each group's count_in_group.
std::vector<CounterTag> collect_counter_tags(EditCore& core, std::vector<std::string>* names,
                                             std::vector<int32_t>* counts);
// Moves counter (rename_all: its whole group) into the chosen template tag,
// the tag whose text equals typed_name, or the named group typed_name; one
// undo step "gcounter-change-id".
void rename_counter_group(EditCore& core, const std::shared_ptr<GCounter>& counter,
                          const std::vector<CounterTag>& choices, const CounterTag& chosen,
                          const std::string& typed_name, bool rename_all);
