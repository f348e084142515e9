// Font numbers and names, and the FreeType strikes the text calls draw with.
// The program's fonts are mapped onto the DejaVu families; glyphs are
// rendered one bit deep and hinted, so that text in indexed images stays
// made of the pen's index only.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/pstring.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"

namespace qdi {
namespace {

// The character a byte draws: Mac Roman, with the symbols the system font
// keeps below the blank (the command key, the check mark and the diamond that
// marks a spatially calibrated image in its title).
char32_t glyphCode(UInt8 ch) {
  switch (ch) {
    case 0x11: return 0x2318;
    case 0x12: return 0x2713;
    case 0x13: return 0x25C6;
    default: return MacRomanToUnicode(ch);
  }
}

constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";
constexpr SInt16 kMaxSize = 512;     // keeps a glyph image and the cache bounded
constexpr size_t kMaxStrikes = 64;   // strikes kept before the cache is trimmed
constexpr SInt32 kFallbackWidth = 6; // per character when no font file can be read

enum class Family { Sans, Mono, Serif, System };

Family familyOf(SInt16 font) {
  switch (font) {
    case monaco:
    case courier: return Family::Mono;
    case times:
    case newYork: return Family::Serif;
    case systemFont: return Family::System;
    default: return Family::Sans;
  }
}

const char* fileOf(Family f, bool bold) {
  switch (f) {
    case Family::Mono: return bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    case Family::Serif: return bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf";
    case Family::System: return "DejaVuSans-Bold.ttf";
    default: return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  }
}

struct FaceRec {
  FT_Face face = nullptr;
  SInt32 pixelSize = 0;  // the size last set on the face
};

// Everything loaded, torn down in order at exit or on ResetFonts.
struct FontState {
  FT_Library lib = nullptr;
  bool libTried = false;
  std::map<std::string, std::unique_ptr<FaceRec>> faces;  // null entry: unreadable
  std::map<std::string, std::optional<std::string>> anyFile;  // per folder
  using Key = std::tuple<std::string, SInt16, bool, bool, SInt16, SInt16>;
  std::map<Key, std::unique_ptr<Strike>> strikes;

  ~FontState() { reset(); }
  void reset() {
    strikes.clear();
    for (auto& [path, rec] : faces)
      if (rec && rec->face) FT_Done_Face(rec->face);
    faces.clear();
    anyFile.clear();
    if (lib) FT_Done_FreeType(lib);
    lib = nullptr;
    libTried = false;
  }

  FT_Library library() {
    if (!libTried) {
      libTried = true;
      if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    return lib;
  }

  FaceRec* face(const std::string& path) {
    auto it = faces.find(path);
    if (it != faces.end()) return it->second.get();
    std::unique_ptr<FaceRec> rec;
    if (FT_Library l = library()) {
      FT_Face f = nullptr;
      if (FT_New_Face(l, path.c_str(), 0, &f) == 0) {
        // Only outline fonts with a Unicode map are of use here.
        if (FT_IS_SCALABLE(f) && FT_Select_Charmap(f, FT_ENCODING_UNICODE) == 0) {
          rec = std::make_unique<FaceRec>();
          rec->face = f;
        } else {
          FT_Done_Face(f);
        }
      }
    }
    FaceRec* out = rec.get();
    faces[path] = std::move(rec);
    return out;
  }

  // Any readable DejaVu file of the folder, for when the wanted one is missing.
  FaceRec* anyFace(const std::string& dir) {
    auto it = anyFile.find(dir);
    if (it == anyFile.end()) {
      std::vector<std::string> names;
      std::error_code ec;
      for (std::filesystem::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
        std::string n = d->path().filename().string();
        if (n.rfind("DejaVu", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".ttf") == 0) names.push_back(n);
      }
      std::sort(names.begin(), names.end());
      std::optional<std::string> found;
      for (const std::string& n : names)
        if (face(dir + "/" + n)) {
          found = dir + "/" + n;
          break;
        }
      it = anyFile.emplace(dir, found).first;
    }
    return it->second ? face(*it->second) : nullptr;
  }
};

FontState& state() {
  static FontState s;
  return s;
}

SInt32 ceil26(FT_Pos v) { return SInt32((v + 63) >> 6); }  // 26.6 to whole pixels, rounded up

struct StrikeImpl final : Strike {
  FaceRec* rec = nullptr;  // null: no font file could be read
  SInt16 size = 12;
  bool synthBold = false;
  bool italic = false;
  SInt32 delta = 0;  // condense/extend
  SInt32 widMax = -1;  // not yet measured
  std::array<std::optional<Glyph>, 256> cache;

  bool activate() {
    if (!rec) return false;
    if (rec->pixelSize != size) {
      if (FT_Set_Pixel_Sizes(rec->face, 0, FT_UInt(size)) != 0) return false;
      rec->pixelSize = size;
    }
    return true;
  }

  void setMetrics() {
    if (activate()) {
      const FT_Size_Metrics& m = rec->face->size->metrics;
      ascent = std::max<SInt32>(1, ceil26(m.ascender));
      descent = std::max<SInt32>(0, ceil26(-m.descender));
      leading = std::max<SInt32>(0, ceil26(m.height) - ascent - descent);
    } else {
      rec = nullptr;
      ascent = std::max<SInt32>(1, (size * 3 + 3) / 4);
      descent = std::max<SInt32>(1, size / 4);
      leading = 0;
    }
  }

  // Measured over the Mac Roman characters on first use: the font's own
  // maximum counts glyphs no byte reaches.
  SInt32 maxWidth() override {
    if (widMax < 0) {
      widMax = rec ? 0 : kFallbackWidth;
      if (rec)
        for (int c = 32; c < 256; ++c) widMax = std::max(widMax, advanceOnly(UInt8(c)));
    }
    return widMax;
  }

  const Glyph& glyph(UInt8 ch) override {
    std::optional<Glyph>& slot = cache[ch];
    if (!slot) slot = render(ch);
    return *slot;
  }

  // Loads the hinted outline of a character into the face's slot and gives
  // its advance; false when the font cannot give one.
  bool load(UInt8 ch, SInt32* advance) {
    if (!activate()) return false;
    FT_Face f = rec->face;
    FT_UInt index = FT_Get_Char_Index(f, FT_ULong(glyphCode(ch)));  // 0: the font's .notdef
    const FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(f, index, flags) != 0 && (index == 0 || FT_Load_Glyph(f, 0, flags) != 0)) return false;
    FT_GlyphSlot s = f->glyph;
    SInt32 a = SInt32((s->advance.x + 32) >> 6);
    if (synthBold) a += SInt32(boldStrength() >> 6);
    *advance = std::max<SInt32>(0, a + delta);
    return true;
  }

  FT_Pos boldStrength() const { return std::max<FT_Pos>(64, FT_Pos(size) * 64 / 14) & ~FT_Pos(63); }

  SInt32 advanceOnly(UInt8 ch) {
    if (cache[ch]) return cache[ch]->advance;
    SInt32 a = 0;
    return load(ch, &a) ? a : fallbackAdvance();
  }

  SInt32 fallbackAdvance() const { return rec ? std::max<SInt32>(0, size / 2 + delta) : kFallbackWidth; }

  Glyph render(UInt8 ch) {
    Glyph g;
    if (!load(ch, &g.advance)) {
      g.advance = fallbackAdvance();
      return g;
    }
    FT_GlyphSlot s = rec->face->glyph;
    if (s->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (synthBold) {
        // Thicken horizontally and keep the left side bearing.
        FT_Pos strength = boldStrength();
        FT_Outline_EmboldenXY(&s->outline, strength, 0);
        FT_Outline_Translate(&s->outline, strength / 2, 0);
      }
      if (italic) {
        FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};  // x += 0.22 y
        FT_Outline_Transform(&s->outline, &shear);
      }
    }
    if (FT_Render_Glyph(s, FT_RENDER_MODE_MONO) != 0) return g;
    const FT_Bitmap& b = s->bitmap;
    if (!b.buffer || b.rows == 0 || b.width == 0) return g;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO && b.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    // A hinted glyph at a bounded size is never larger than a few em.
    if (b.width > unsigned(kMaxSize) * 4 || b.rows > unsigned(kMaxSize) * 4) return g;
    const SInt32 pitch = std::abs(b.pitch);
    if (pitch < SInt32(b.pixel_mode == FT_PIXEL_MODE_MONO ? (b.width + 7) / 8 : b.width)) return g;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.width = SInt32(b.width);
    g.rows = SInt32(b.rows);
    g.stride = (g.width + 7) / 8;
    g.bits.assign(size_t(g.stride) * size_t(g.rows), 0);
    for (SInt32 r = 0; r < g.rows; ++r) {
      const unsigned char* src = b.buffer + size_t(b.pitch >= 0 ? r : g.rows - 1 - r) * size_t(pitch);
      UInt8* dst = g.bits.data() + size_t(r) * size_t(g.stride);
      if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
        std::copy(src, src + g.stride, dst);
        if (g.width & 7) dst[g.stride - 1] &= UInt8(0xFF00 >> (g.width & 7));
      } else {
        for (SInt32 x = 0; x < g.width; ++x)
          if (src[x] >= 128) dst[x >> 3] |= UInt8(0x80 >> (x & 7));
      }
    }
    return g;
  }
};

}  // namespace

std::string FontDirectory() {
  const char* env = std::getenv("ORVANE_FONT_DIR");
  return (env && *env) ? std::string(env) : std::string(kDefaultFontDir);
}

void ResetFonts() { state().reset(); }

Strike* GetStrike(SInt16 font, SInt16 size, Style face) {
  FontState& st = state();
  if (size <= 0) size = 12;
  size = std::min(size, kMaxSize);
  Family fam = familyOf(font);
  // Outline and shadow are drawn around the bold face; the system font is bold already.
  bool wantBold = (face & (bold | outline | shadow)) != 0 && fam != Family::System;
  bool wantItalic = (face & italic) != 0;
  SInt16 delta = SInt16(((face & extend) ? 1 : 0) - ((face & condense) ? 1 : 0));
  std::string dir = FontDirectory();

  FontState::Key key{dir, SInt16(fam), wantBold, wantItalic, size, delta};
  auto it = st.strikes.find(key);
  if (it != st.strikes.end()) return it->second.get();
  if (st.strikes.size() >= kMaxStrikes) st.strikes.clear();

  auto s = std::make_unique<StrikeImpl>();
  s->size = size;
  s->italic = wantItalic;
  s->delta = delta;
  s->rec = st.face(dir + "/" + fileOf(fam, wantBold));
  if (!s->rec && wantBold) {
    // No bold file: thicken the plain one.
    s->rec = st.face(dir + "/" + fileOf(fam, false));
    s->synthBold = s->rec != nullptr;
  }
  if (!s->rec) s->rec = st.anyFace(dir);
  s->setMetrics();
  Strike* out = s.get();
  st.strikes.emplace(std::move(key), std::move(s));
  return out;
}

}  // namespace qdi

// ---------------------------------------------------------------- font names
namespace {

struct FontName {
  SInt16 num;
  const char* name;
};
// The first entry of a number is the name GetFontName gives back.
constexpr FontName kFontNames[] = {
    {systemFont, "Chicago"}, {applFont, "Geneva"},   {newYork, "New York"},     {geneva, "Geneva"},
    {monaco, "Monaco"},      {venice, "Venice"},     {london, "London"},        {athens, "Athens"},
    {sanFran, "San Francisco"}, {toronto, "Toronto"}, {cairo, "Cairo"},         {losAngeles, "Los Angeles"},
    {times, "Times"},        {helvetica, "Helvetica"}, {courier, "Courier"},    {symbol, "Symbol"},
};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = UInt8(a[i]), y = UInt8(b[i]);
    if (x >= 'A' && x <= 'Z') x = UInt8(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = UInt8(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The number of a name, skipping the application font's alias; -1 when unknown.
SInt16 lookupName(ConstStr255Param name) {
  if (!name) return -1;
  std::string_view n(reinterpret_cast<const char*>(name + 1), name[0]);
  for (const FontName& f : kFontNames)
    if (f.num != applFont && sameName(n, f.name)) return f.num;
  return -1;
}

}  // namespace

void GetFNum(ConstStr255Param name, SInt16* num) {
  if (!num) return;
  SInt16 n = lookupName(name);
  *num = n < 0 ? SInt16(0) : n;
}

void GetFontName(SInt16 num, Str255& name) {
  name = "";
  for (const FontName& f : kFontNames)
    if (f.num == num) {
      name = f.name;
      return;
    }
}

// Unknown names give -1, the invalid family, so callers can tell them apart
// from the system font.
SInt16 FMGetFontFamilyFromName(ConstStr255Param name) { return lookupName(name); }
