// Renders sprite SVGs with the same loader the game uses, so art is checked as players see it.
//
//   svgcheck [--size N] [--out DIR] [--sheet FILE] [--tint RRGGBB[,RRGGBB...]] FILE.svg...
//
// Each file is rendered to fit an N x N box (default 128). A file that does not load or renders
// fully transparent is reported and makes the exit status 1. --out writes one PNG per file,
// --sheet writes one PNG with every sprite over the light and the dark background, and --tint
// multiplies every sprite by a colour first, the way the game tints images; with several
// colours the sheet has one row per colour.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Options {
  int size = 128;
  std::string outDir;
  std::string sheetFile;
  std::vector<SDL_Color> tints;
  std::vector<std::string> files;
};

/// One surface owned for the length of a scope.
struct Surface {
  SDL_Surface* s = nullptr;
  explicit Surface(SDL_Surface* surface) : s(surface) {}
  ~Surface() { SDL_FreeSurface(s); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&& other) noexcept : s(other.s) { other.s = nullptr; }
};

bool parseHex(const std::string& text, SDL_Color& out) {
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
  out = SDL_Color{Uint8(v >> 16), Uint8(v >> 8), Uint8(v), 255};
  return true;
}

bool parseTints(const std::string& list, std::vector<SDL_Color>& out) {
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    SDL_Color colour;
    if (!parseHex(list.substr(start, comma - start), colour)) return false;
    out.push_back(colour);
    start = comma + 1;
  }
  return true;
}

bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--size" && hasValue) {
      o.size = std::atoi(argv[++i]);
      if (o.size <= 0 || o.size > 4096) return false;
    } else if (arg == "--out" && hasValue) {
      o.outDir = argv[++i];
    } else if (arg == "--sheet" && hasValue) {
      o.sheetFile = argv[++i];
    } else if (arg == "--tint" && hasValue) {
      if (!parseTints(argv[++i], o.tints)) return false;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else {
      o.files.push_back(arg);
    }
  }
  if (o.tints.empty()) o.tints.push_back(SDL_Color{255, 255, 255, 255});
  return !o.files.empty();
}

bool hasVisiblePixel(SDL_Surface* surface) {
  SDL_LockSurface(surface);
  bool visible = false;
  for (int y = 0; y < surface->h && !visible; ++y) {
    const auto* row = static_cast<const Uint32*>(surface->pixels) + y * surface->pitch / 4;
    for (int x = 0; x < surface->w && !visible; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
      visible = a > 0;
    }
  }
  SDL_UnlockSurface(surface);
  return visible;
}

/// Multiplies every pixel by the colour, as the game's image tint does.
void applyTint(SDL_Surface* surface, SDL_Color tint) {
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    auto* row = static_cast<Uint32*>(surface->pixels) + y * surface->pitch / 4;
    for (int x = 0; x < surface->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
      row[x] = SDL_MapRGBA(surface->format, Uint8(r * tint.r / 255), Uint8(g * tint.g / 255),
                           Uint8(b * tint.b / 255), a);
    }
  }
  SDL_UnlockSurface(surface);
}

/// The file rendered to fit size x size, or null with the reason printed.
SDL_Surface* render(const std::string& file, int size) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    std::fprintf(stderr, "FAIL %s: cannot open\n", file.c_str());
    return nullptr;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, size, size);
  SDL_RWclose(rw);
  if (!surface) {
    std::fprintf(stderr, "FAIL %s: %s\n", file.c_str(), IMG_GetError());
    return nullptr;
  }
  if (!hasVisiblePixel(surface)) {
    std::fprintf(stderr, "FAIL %s: fully transparent\n", file.c_str());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

/// A PNG name for the file: its path with folders joined by '_'.
std::string flatName(const std::string& file) {
  std::string name = std::filesystem::path(file).replace_extension(".png").relative_path().string();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

/// Every sprite in a grid over the light background, and again over the dark one beside it.
bool writeSheet(const std::vector<Surface>& sprites, int perTint, const Options& o) {
  const int cell = o.size + 16;
  const int columns =
      o.tints.size() > 1 ? perTint : std::max(1, int(std::ceil(std::sqrt(double(sprites.size())))));
  const int rows = int((sprites.size() + columns - 1) / columns);
  const int panel = columns * cell + 16;
  Surface sheet(
      SDL_CreateRGBSurfaceWithFormat(0, panel * 2, rows * cell + 16, 32, SDL_PIXELFORMAT_RGBA32));
  if (!sheet.s) return false;
  const SDL_Rect light{0, 0, panel, sheet.s->h};
  const SDL_Rect dark{panel, 0, panel, sheet.s->h};
  SDL_FillRect(sheet.s, &light, SDL_MapRGBA(sheet.s->format, 0xFF, 0xFF, 0xFF, 0xFF));
  SDL_FillRect(sheet.s, &dark, SDL_MapRGBA(sheet.s->format, 0x12, 0x12, 0x13, 0xFF));
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    SDL_Surface* sprite = sprites[i].s;
    const int x = 16 + int(i % columns) * cell + (o.size - sprite->w) / 2;
    const int y = 16 + int(i / columns) * cell + (o.size - sprite->h) / 2;
    for (int offset : {0, panel}) {
      SDL_Rect at{x + offset, y, sprite->w, sprite->h};
      SDL_BlitSurface(sprite, nullptr, sheet.s, &at);
    }
  }
  return IMG_SavePNG(sheet.s, o.sheetFile.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseArgs(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: svgcheck [--size N] [--out DIR] [--sheet FILE] [--tint RRGGBB,...] "
                 "FILE.svg...\n");
    return 2;
  }
  if (!o.outDir.empty()) std::filesystem::create_directories(o.outDir);
  std::vector<Surface> loaded;
  std::vector<std::string> names;
  int failures = 0;
  for (const std::string& file : o.files) {
    SDL_Surface* surface = render(file, o.size);
    if (!surface) {
      ++failures;
      continue;
    }
    std::printf("ok %s %dx%d\n", file.c_str(), surface->w, surface->h);
    loaded.emplace_back(surface);
    names.push_back(file);
  }
  std::vector<Surface> sprites;
  for (const SDL_Color& tint : o.tints) {
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      SDL_Surface* copy = SDL_DuplicateSurface(loaded[i].s);
      if (!copy) continue;
      applyTint(copy, tint);
      SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
      sprites.emplace_back(copy);
      if (o.outDir.empty() || &tint != &o.tints.front()) continue;
      const std::string png = (std::filesystem::path(o.outDir) / flatName(names[i])).string();
      if (IMG_SavePNG(copy, png.c_str()) != 0) {
        std::fprintf(stderr, "FAIL %s: cannot write %s\n", names[i].c_str(), png.c_str());
        ++failures;
      }
    }
  }
  if (!o.sheetFile.empty() && !sprites.empty() && !writeSheet(sprites, int(loaded.size()), o)) {
    std::fprintf(stderr, "FAIL cannot write sheet %s\n", o.sheetFile.c_str());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
