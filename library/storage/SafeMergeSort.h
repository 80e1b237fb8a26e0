#pragma once
// A bottom-up merge sort for comparisons that need not be strict weak orders
// (titles compared by natural numbers are not): every index stays inside the
// runs being merged and the number of steps is fixed by the length, so a
// contradictory comparison only changes the order, never the outcome's shape.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Sorts list in place; less(a, b) is true when a sorts before b.
template <typename T, typename Less>
void safe_merge_sort(std::vector<T>& list, Less&& less) {
  const size_t n = list.size();
  if (n < 2) return;
  std::vector<T> buffer(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Take from the right only when it is strictly less.
        if (less(list[j], list[i]))
          buffer[k++] = std::move(list[j++]);
        else
          buffer[k++] = std::move(list[i++]);
      }
      while (i < mid) buffer[k++] = std::move(list[i++]);
      while (j < hi) buffer[k++] = std::move(list[j++]);
    }
    list.swap(buffer);
  }
}
