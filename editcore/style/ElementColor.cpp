/*
 * Turns an indexed or direct colour into the word that is drawn, and converts it to and from JSON
 * and to text. to_rgba does the main work: it picks a table entry or computes a variant from the
 * stored bytes, then lowers the alpha for the pass flags; rgba, resolved, set_alpha and mix build
 * on it. Two byte orders are in play: the drawn word is 0xAARRGGBB, while value_ keeps alpha in
 * its lowest byte, so a word must go through from_rgba_word before it is stored.
 */
#include "editcore/style/ElementColor.h"

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/style/RgbaWord.h"

namespace {

// Per index: main, main active, contrast, contrast active.
constexpr uint32_t kIndexedColors[ElementColor::indexed_color_count()][4] = {
    {0xFFF0E000, 0xFFFFF000, 0xFF000000, 0xFFFFFFFF}, {0xFFFF5048, 0xFFFF6060, 0xFF000000, 0xFFFFFFFF},
    {0xFF00F000, 0xFF80FF80, 0xFF000000, 0xFFFFFFFF}, {0xFF60A0FF, 0xFF80C0FF, 0xFF000000, 0xFFFFFFFF},
    {0xFFFF8DFF, 0xFFFD9CFC, 0xFF000000, 0xFFFFFFFF}, {0xFFFFA010, 0xFFFFC050, 0xFF000000, 0xFFFFFFFF},
    {0xFFA0A0A0, 0xFFC0C0C0, 0xFF000000, 0xFFFFFFFF}, {0xFF000000, 0xFF000000, 0xFF7F7F7F, 0xFF3F3F3F},
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
};

constexpr uint32_t kLightGrey = 0xE0E0E0;

// Channels above 224 are returned as they are, so brightening never darkens: 240 stays 240, while
// 200 + 64 stops at 224.
uint32_t brighten(uint32_t channel, uint32_t step) {
  if (channel > 224) return channel;
  const uint32_t raised = channel + step;
  return raised > 224 ? 224 : raised;
}

// Packs in the stored order, not the drawn one: alpha 0xFF, red 0x10, green 0x20 and blue 0x30
// give 0x302010FF.
uint32_t direct_value(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(a) | (static_cast<uint32_t>(r) << 8) | (static_cast<uint32_t>(g) << 16) |
         (static_cast<uint32_t>(b) << 24);
}

}  // namespace

ElementColor ElementColor::from_index(int32_t n) { return ElementColor(true, static_cast<uint32_t>(n)); }

ElementColor ElementColor::from_argb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return ElementColor(false, direct_value(alpha, red, green, blue));
}

ElementColor ElementColor::from_rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  return from_argb(alpha, red, green, blue);
}

ElementColor ElementColor::from_rgba_word(uint32_t word) {
  return from_argb(static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                   static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word));
}

uint32_t ElementColor::to_rgba(bool contrast, uint64_t render_flags, bool active) const {
  uint32_t alpha;
  uint32_t rgb;
  if (indexed_) {
    // Indices from damaged files have no colour of their own: drawn as 0.
    const int32_t n = get_index();
    const int row = n >= 0 && n < indexed_color_count() ? n : 0;
    const uint32_t word = kIndexedColors[row][(contrast ? 2 : 0) + (active ? 1 : 0)];
    alpha = word >> 24;
    rgb = word & 0xFFFFFF;
  } else {
    const uint32_t r = get_red(), g = get_green(), b = get_blue();
    const uint32_t largest = r > g ? (r > b ? r : b) : (g > b ? g : b);
    // One strong channel or a high sum makes a colour light: (0, 0, 200) passes by its largest
    // channel, (160, 160, 160) by its sum of 480.
    const bool light = largest > 192 || r + g + b >= 480;
    if (contrast) {
      alpha = 255;
      // Black goes only with a light colour that is not active; the colour's own alpha plays no
      // part in the contrast variant.
      rgb = active || !light ? kLightGrey : 0;
    } else if (active) {
      alpha = get_alpha();
      // Dark colours get the larger step: (100, 0, 0) becomes (224, 128, 128).
      const uint32_t step = light ? 64 : 128;
      rgb = (brighten(r, step) << 16) | (brighten(g, step) << 8) | brighten(b, step);
    } else {
      alpha = get_alpha();
      rgb = (r << 16) | (g << 8) | b;
    }
  }
  // Both flags can apply, one after the other and in integer division: an inactive alpha of 255
  // becomes 85, then 17.
  if (render_flags & kRenderFlagMagnifier) alpha = active ? alpha / 2 : alpha / 3;
  if (render_flags & kRenderFlagDimmed) alpha = alpha / 5;  // alpha × 0.2, truncated
  return (alpha << 24) | rgb;
}

ElementColor ElementColor::resolved(bool contrast, uint64_t render_flags, bool active) const {
  return from_rgba_word(to_rgba(contrast, render_flags, active));
}

void ElementColor::set_alpha(uint8_t alpha) {
  // In an indexed colour the low byte belongs to the index, so writing alpha there without
  // converting first would change the index.
  if (indexed_) *this = from_rgba_word(rgba());
  value_ = (value_ & 0xFFFFFF00u) | alpha;
}

ElementColor ElementColor::mix(const ElementColor& other, float t) const {
  const uint32_t a = rgba();
  const uint32_t b = other.rgba();
  return from_rgba_word(mix_rgb(static_cast<uint8_t>(a >> 16), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a),
                                static_cast<uint8_t>(b >> 16), static_cast<uint8_t>(b >> 8), static_cast<uint8_t>(b),
                                t));
}

std::string ElementColor::to_string() const {
  if (indexed_) return "index(" + std::to_string(get_index()) + ")";
  return "rgba(" + std::to_string(get_red()) + "," + std::to_string(get_green()) + "," +
         std::to_string(get_blue()) + "," + std::to_string(get_alpha()) + ")";
}

nlohmann::json ElementColor::writeJson() const {
  nlohmann::json j = nlohmann::json::object();
  if (indexed_) {
    j["index"] = get_index();
  } else {
    j["rgba"] = nlohmann::json::array({get_red(), get_green(), get_blue(), get_alpha()});
  }
  return j;
}

void ElementColor::readJson(JsonParser& parser, int32_t /*core_version*/) {
  // The index is read into the stored value itself: an absent "index"
  // leaves -1 there (opaque white once the colour is direct), one of the
  // wrong type leaves the previous bytes.
  int32_t index = get_index();
  // A successful read returns at once, so "index" wins when "rgba" is present too.
  if (parser.read_in_range(index, "index", false, std::optional<int32_t>(-1))) {
    *this = from_index(index);
    return;
  }
  indexed_ = false;
  value_ = static_cast<uint32_t>(index);
  auto scope = parser.enter_array_of_size("rgba", 4);
  if (!scope) return;
  const nlohmann::json& rgba = parser.current_node();
  static const char* const kNames[4] = {"0", "1", "2", "3"};
  static const int kShift[4] = {8, 16, 24, 0};  // red, green, blue, alpha
  for (int i = 0; i < 4; ++i) {
    int32_t v = 0;
    if (!parser.read_raw(rgba[static_cast<size_t>(i)], kNames[i], v)) continue;
    // Clears one byte, then fills it. The 0xFF mask keeps v from spilling into the neighbouring
    // bytes, so 256 is stored as 0. An element that fails to read keeps the byte value_ already
    // had.
    value_ = (value_ & ~(0xFFu << kShift[i])) | ((static_cast<uint32_t>(v) & 0xFFu) << kShift[i]);
  }
}
