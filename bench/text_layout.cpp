// A text box lays itself out again at every key stroke. layoutText of a
// 2,000-character paragraph mixing Arabic, Latin and Thai at a width that
// gives about 30 lines, beside its floor: the same work done directly with
// fribidi (the paragraph's levels, then reordering per line) and hb_shape
// over the same runs with the same fonts. Counter "ratio": at most 1.5
// ("limit"). A second benchmark lays out texts of 2,000 and 20,000 short
// lines: counter "scaling" is the time per line of the long one over that
// of the short one, about 1 when no line costs a pass over the whole text.
#include <benchmark/benchmark.h>

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/RepeatedWords.h"
#include "editcore/graphics/text/FontEntry.h"
#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/TextLayout.h"

namespace {

constexpr double kSize = 10.0;
constexpr double kWidth = 300.0;
constexpr size_t kCharacters = 2000;
constexpr int kFloorLines = 30;

SharedFontBytes read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::make_shared<const FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The editor's fonts in their order, as the font provider registers them.
void add_fonts(GLFontManager& manager) {
  static const SharedFontBytes sans = read("/usr/share/fonts/truetype/freefont/FreeSans.ttf");
  static const SharedFontBytes arabic = read("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf");
  static const SharedFontBytes cjk = read("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  static const SharedFontBytes thai = read("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf");
  static const int cjk_face = std::max(find_face_by_family(*cjk, "Noto Sans CJK SC"), 0);
  manager.add_shared_font(sans, {});
  manager.add_shared_font(arabic, {});
  manager.add_shared_font(cjk, {}, cjk_face);
  manager.add_shared_font(thai, {});
}

// Words of the three scripts in turn, with punctuation and numbers, to
// kCharacters code points.
std::string mixed_paragraph() {
  const char* const words[] = {
      "measure",  "\xD9\x82\xD9\x8A\xD8\xA7\xD8\xB3",                          // qiyas
      "\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\x94",                                  // wat
      "length",   "\xD8\xB7\xD9\x88\xD9\x84",                                  // tul
      "(12.5",    "mm)",     "\xE0\xB8\x84\xE0\xB8\xA7\xE0\xB8\xB2\xE0\xB8\xA1", // khwam
      "\xD8\xB9\xD8\xB1\xD8\xB6,", "width",  "\xE0\xB8\xA2\xE0\xB8\xB2\xE0\xB8\xA7",  // ard, yao
      "\xD8\xA7\xD9\x84\xD8\xB5\xD9\x88\xD8\xB1\xD8\xA9", "photo."};          // al-sura
  return repeated_words(words, kCharacters);
}

// What the floor is given besides the text: the runs of the paragraph with
// the font each is shaped with, and the lines it is reordered in.
struct FloorRun {
  size_t offset, length;
  bool rtl;
  hb_font_t* font;
};

struct Setup {
  std::string text = mixed_paragraph();
  GLFontManager manager{nullptr};
  std::vector<FloorRun> runs;
  size_t lines = 0;

  Setup() {
    add_fonts(manager);
    lines = manager.layoutText(text.c_str(), style(), TextAlignment_Left, false, kWidth).lines.size();
    // The runs by fribidi's levels; each font as the layout chose it.
    std::vector<FriBidiChar> code_points(text.size());
    const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                         static_cast<FriBidiStrIndex>(text.size()), code_points.data());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(code_points.data(), n, types.data());
    fribidi_get_bracket_types(code_points.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_WLTR;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data())) return;
    std::vector<size_t> byte_of;
    for (size_t b = 0; b < text.size(); ++b)
      if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) byte_of.push_back(b);
    byte_of.push_back(text.size());
    for (FriBidiStrIndex i = 0; i < n;) {
      FriBidiStrIndex j = i + 1;
      while (j < n && levels[j] == levels[i]) ++j;
      FloorRun run{byte_of[i], byte_of[j] - byte_of[i], (levels[i] & 1) != 0, nullptr};
      const auto glyphs = manager.shape_run(text.c_str() + run.offset, run.length, run.rtl);
      run.font = manager.font(glyphs.empty() ? 0 : glyphs.front().font_index)->hb_font;
      runs.push_back(run);
      i = j;
    }
  }
  static TextStyle style() {
    TextStyle s;
    s.size = kSize;
    return s;
  }
  static Setup& get() {
    static Setup setup;
    return setup;
  }
};

// The floor: levels of the paragraph, reordering of kFloorLines lines and
// shaping of every run, straight through fribidi and HarfBuzz.
size_t floor_layout(const Setup& setup) {
  const std::string& text = setup.text;
  std::vector<FriBidiChar> code_points(text.size());
  const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                       static_cast<FriBidiStrIndex>(text.size()), code_points.data());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(code_points.data(), n, types.data());
  fribidi_get_bracket_types(code_points.data(), n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_WLTR;
  size_t work = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data());
  std::vector<FriBidiStrIndex> map(n);
  std::vector<FriBidiLevel> line_levels(levels);
  for (int line = 0; line < kFloorLines; ++line) {
    const FriBidiStrIndex from = n * line / kFloorLines, to = n * (line + 1) / kFloorLines;
    for (FriBidiStrIndex i = from; i < to; ++i) map[i] = i;
    work += fribidi_reorder_line(0, types.data(), to - from, from, direction, line_levels.data(), nullptr, map.data());
  }
  for (const FloorRun& run : setup.runs) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str() + run.offset, static_cast<int>(run.length), 0,
                       static_cast<int>(run.length));
    hb_buffer_set_direction(buffer, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(run.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned i = 0; i < count; ++i) work += infos[i].codepoint + static_cast<size_t>(positions[i].x_advance);
    hb_buffer_destroy(buffer);
  }
  return work;
}

size_t our_layout(Setup& setup) {
  return setup.manager.layoutText(setup.text.c_str(), Setup::style(), TextAlignment_Left, false, kWidth).lines.size();
}

// The shortest CPU time per call of each side over rounds that take turns,
// so that a busy neighbour slows both alike and the best rounds compare.
template <typename A, typename B>
std::pair<double, double> best_per_call(A&& a, B&& b, int rounds, double round_seconds) {
  double best_a = 1e30, best_b = 1e30;
  for (int r = 0; r < rounds; ++r) {
    best_a = std::min(best_a, seconds_per_call(a, round_seconds));
    best_b = std::min(best_b, seconds_per_call(b, round_seconds));
  }
  return {best_a, best_b};
}

void BM_LayoutAgainstFloor(benchmark::State& state) {
  Setup& setup = Setup::get();
  for (auto _ : state) benchmark::DoNotOptimize(our_layout(setup));
  const auto [ours, floor] =
      best_per_call([&] { return our_layout(setup); }, [&] { return floor_layout(setup); }, 20, 0.05);
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["ratio"] = ours / floor;
  state.counters["limit"] = 1.5;
  state.counters["lines"] = static_cast<double>(setup.lines);
  state.counters["runs"] = static_cast<double>(setup.runs.size());
}

void BM_ManyShortLines(benchmark::State& state) {
  Setup& setup = Setup::get();
  auto lines_of = [](size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += i % 2 ? "\xD8\xB7\xD9\x88\xD9\x84 12\n" : "length 12\n";
    return text;
  };
  const std::string short_text = lines_of(2000), long_text = lines_of(20000);
  auto lay = [&](const std::string& t) {
    return setup.manager.layoutText(t.c_str(), Setup::style(), TextAlignment_Left, false, kWidth).lines.size();
  };
  for (auto _ : state) benchmark::DoNotOptimize(lay(short_text));
  const auto [short_time, long_time] =
      best_per_call([&] { return lay(short_text); }, [&] { return lay(long_text); }, 5, 0.1);
  state.counters["us_per_line"] = short_time / 2000 * 1e6;
  state.counters["scaling"] = (long_time / 20000) / (short_time / 2000);
}

}  // namespace

BENCHMARK(BM_LayoutAgainstFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyShortLines)->Unit(benchmark::kMillisecond)->Iterations(3);
