#pragma once
// The render resolutions the PDF import offers.

#include <cstdint>
#include <vector>

// 50, 100, 200, 300, 400, 500 and 600 dots per inch, in this order.
const std::vector<int32_t>& pdf_import_dpi_choices();
// The position of dpi in pdf_import_dpi_choices; that of 300 for any other value.
int dpi_choice_index(int32_t dpi);
