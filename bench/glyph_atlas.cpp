// Building glyph atlases: the plain pyramids (16 to 512 pixels) of the 95
// printable ASCII characters and 500 frequent Han characters, against the
// floor of FreeType alone rendering the same glyphs at the same sizes plus
// one glTexImage2D of each bitmap: at most 1.5 times. With an outline of
// 0.1 em, against FreeType's stroker at the same radius plus the same
// uploads: at most 3 times. The *AgainstFloor benchmarks run both in turn
// and report the counter "ratio" beside "limit". Uploads go to a real GL
// context (Qt's off-screen surface) when one can be made, else to memory for
// both sides alike ("gl" counter 0).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editcore/graphics/text/FontFaces.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/graphics/text/GLGlyph.h"
#include "editcore/graphics/text/GlyphTextureHost.h"
#include "editcore/graphics/text/Utf8.h"

namespace {

const char* const kFreeSans = "/usr/share/fonts/truetype/freefont/FreeSans.ttf";
const char* const kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr double kOutline = 0.1;

// Frequent Han characters; topped up from the start of the block when short.
const char* const kFrequentHan =
    "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天而"
    "能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些与高"
    "意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政"
    "海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活"
    "难神数件安表原车白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它"
    "许八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流每青管夫连远资队跟带花快条院变联言权"
    "往展该领传近留红治决周保达办运武半候七必城父强步完革深区即求品士转量空甚众技轻程告江语英基派满式李息写呢识极令黄"
    "德收脸钱党倒未持取设始版双历越史商千片容研像找友孩站广改议形委早房音火际则首单据导影失拿网香似斯专石若兵弟谁校读"
    "志飞观争究包组造落视济喜离虽坏兴推装云掉热怕苦另医米跑";

std::vector<uint32_t> code_points() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c < 127; ++c) out.push_back(c);
  std::set<uint32_t> han;
  for (const char* p = kFrequentHan; *p;) {
    const uint32_t c = utf8_next(p);
    if (han.size() < 500 && han.insert(c).second) out.push_back(c);
  }
  for (uint32_t c = 0x4E00; han.size() < 500; ++c)
    if (han.insert(c).second) out.push_back(c);
  return out;
}

// An off-screen GL context, made once.
struct GL {
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLContext> context;
  QOpenGLFunctions* f = nullptr;

  GL() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_glyph_atlas";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
    context = std::make_unique<QOpenGLContext>();
    if (!context->create()) return;
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!context->makeCurrent(surface.get())) return;
    f = context->functions();
  }
  static GL& get() {
    static GL gl;
    return gl;
  }
  // The upload that both sides pay: one texture per bitmap.
  uint32_t upload(int width, int height, const unsigned char* alpha) {
    if (!f) {
      scratch.assign(alpha, alpha + static_cast<size_t>(width) * height);
      benchmark::DoNotOptimize(scratch.data());
      return 1;
    }
    GLuint name = 0;
    f->glGenTextures(1, &name);
    f->glBindTexture(GL_TEXTURE_2D, name);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
    (void)f->glGetError();
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
  }
  void remove(uint32_t name) {
    if (f) f->glDeleteTextures(1, &name);
  }
  std::vector<unsigned char> scratch;
};

class BenchHost : public GlyphTextureHost {
 public:
  double glyph_display_scale() override { return 1.0; }
  uint32_t upload_glyph_texture(int width, int height, const unsigned char* alpha) override {
    return GL::get().upload(width, height, alpha);
  }
  void delete_glyph_texture(uint32_t name) override { GL::get().remove(name); }
  void draw_glyph_quad(uint32_t, float, float, float, float, double, double, double, double, float, float, float,
                       float) override {}
  void draw_frame(const std::vector<GPoint>&, uint32_t) override {}
};

SharedFontBytes read(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  auto bytes = std::make_shared<FontBytes>(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return bytes;
}

struct Fonts {
  SharedFontBytes sans = read(kFreeSans);
  SharedFontBytes cjk = read(kCjk);
  int cjk_face = find_face_by_family(*cjk, "Noto Sans CJK SC");
  std::vector<uint32_t> characters = code_points();
  static Fonts& get() {
    static Fonts fonts;
    return fonts;
  }
};

// The manager's side: every pyramid built from nothing.
void build_atlas(double outline) {
  Fonts& fonts = Fonts::get();
  auto host = std::make_shared<BenchHost>();
  GLFontManager manager(host);
  manager.add_shared_font(fonts.sans, {});
  manager.add_shared_font(fonts.cjk, {}, fonts.cjk_face);
  for (uint32_t c : fonts.characters)
    if (auto glyph = manager.getGlyph(c)) benchmark::DoNotOptimize(glyph->texture_for(0, 512, outline));
}

// FreeType alone: the same glyphs at the same sizes, each bitmap uploaded;
// with stroke, the stroker's border rendered and uploaded too.
void build_floor(bool stroke) {
  Fonts& fonts = Fonts::get();
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face faces[2];
  FT_New_Memory_Face(library, fonts.sans->data(), static_cast<FT_Long>(fonts.sans->size()), 0, &faces[0]);
  FT_New_Memory_Face(library, fonts.cjk->data(), static_cast<FT_Long>(fonts.cjk->size()), fonts.cjk_face, &faces[1]);
  FT_Stroker stroker;
  FT_Stroker_New(library, &stroker);
  std::vector<uint32_t> names;
  for (uint32_t c : fonts.characters) {
    FT_Face face = faces[0];
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (!index) {
      face = faces[1];
      index = FT_Get_Char_Index(face, c);
    }
    if (!index) continue;
    for (int px = 16; px <= 512; px *= 2) {
      FT_Set_Char_Size(face, 0, px * 64, 72, 72);
      if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) continue;
      FT_Glyph copy = nullptr;
      if (stroke) FT_Get_Glyph(face->glyph, &copy);
      if (!FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        const FT_Bitmap& b = face->glyph->bitmap;
        names.push_back(GL::get().upload(b.width, b.rows, b.buffer));
      }
      if (stroke && copy) {
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(kOutline * px * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&copy, stroker, 0, 1);
        if (!FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 1)) {
          const FT_Bitmap& b = reinterpret_cast<FT_BitmapGlyph>(copy)->bitmap;
          names.push_back(GL::get().upload(b.width, b.rows, b.buffer));
        }
        FT_Done_Glyph(copy);
      }
    }
  }
  for (uint32_t name : names) GL::get().remove(name);
  FT_Stroker_Done(stroker);
  FT_Done_Face(faces[0]);
  FT_Done_Face(faces[1]);
  FT_Done_FreeType(library);
}

// Processor time of the process, in seconds: on a shared machine wall time
// mostly measures the neighbours.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

void against_floor(benchmark::State& state, double outline, double limit) {
  GL::get();
  Fonts::get();
  double ours = 0.0, floor = 0.0;
  for (auto _ : state) {
    const double start = cpu_seconds();
    build_atlas(outline);
    const double middle = cpu_seconds();
    build_floor(outline > 0.0);
    ours += middle - start;
    floor += cpu_seconds() - middle;
  }
  if (floor > 0.0) state.counters["ratio"] = ours / floor;
  state.counters["limit"] = limit;
  state.counters["gl"] = GL::get().f ? 1 : 0;
  state.counters["glyphs"] = static_cast<double>(Fonts::get().characters.size());
}

void BM_PlainAtlasAgainstFloor(benchmark::State& state) { against_floor(state, 0.0, 1.5); }
void BM_OutlineAtlasAgainstStroker(benchmark::State& state) { against_floor(state, kOutline, 3.0); }

void BM_PlainAtlas(benchmark::State& state) {
  GL::get();
  for (auto _ : state) build_atlas(0.0);
}
void BM_FloorFreeTypePlain(benchmark::State& state) {
  GL::get();
  for (auto _ : state) build_floor(false);
}

}  // namespace

BENCHMARK(BM_PlainAtlasAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutlineAtlasAgainstStroker)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainAtlas)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();
BENCHMARK(BM_FloorFreeTypePlain)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();
