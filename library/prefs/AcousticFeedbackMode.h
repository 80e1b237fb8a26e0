#pragma once
// Whether the main window plays a sound for each value a Bluetooth tool sends;
// stored by the names of enum_names::acoustic_feedback_mode().

#include <cstdint>

enum class AcousticFeedbackMode : int32_t {
  Off = 0,           // no sounds
  SuccessError = 1,  // a confirmation or an error sound per value
};
