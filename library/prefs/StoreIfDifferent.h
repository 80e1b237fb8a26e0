#pragma once
// The preference setters' one step: a field takes a value only when it
// differs, and the setter says whether it changed (the caller then saves).

// Sets field to value; true when that changed it.
template <typename T>
bool store_if_different(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
