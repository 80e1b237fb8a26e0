#pragma once
// How the template readers take the entries of a list member: the elements
// of an array, the member values of an object, one other value as one entry,
// null as none.

#include <vector>

#include <nlohmann/json_fwd.hpp>

// Pointers into value, which must outlive them.
std::vector<const nlohmann::json*> json_list_entries(const nlohmann::json& value);
