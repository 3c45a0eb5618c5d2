// The one translation unit with stb_image's implementation.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdio>
#include <memory>

#include "forms/png_image.h"

namespace setup {

// Asks the decoder for four channels whatever the file holds, so the loop can rely on R, G, B, A
// bytes and repack them with MakePixel.
TBitmap LoadPngMemory(const uint8_t* data, size_t size) {
  // stb_image takes the length as an int, so larger sizes are rejected before the cast.
  if (!data || size == 0 || size > 0x7FFFFFFF) return {};
  int w = 0, h = 0, comp = 0;
  stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
  if (!rgba) return {};
  TBitmap bmp(w, h);
  for (int y = 0; y < h; ++y) {
    TPixel* row = bmp.Row(y);
    // The cast comes first so that the whole offset is computed in size_t rather than int.
    const stbi_uc* src = rgba + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x)
      row[x] = MakePixel(src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]);
  }
  stbi_image_free(rgba);
  return bmp;
}

// C stdio rather than a file stream: in the static Windows programs a stream pulls in
// libstdc++'s locale facets and iostreams, about half of the setup's code, for this one function.
TBitmap LoadPngFile(const std::string& path) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return {};
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  size_t got = 0;
  // fread returns 0 both at the end and on an error; ferror below tells them apart, so a partly
  // read file is not decoded.
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(file.get())) return {};
  return LoadPngMemory(bytes.data(), bytes.size());
}

// Unpacks each pixel from 0xAARRGGBB into R, G, B, A bytes: 0x80FF0000 becomes FF 00 00 80.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap) {
  std::vector<uint8_t> out;
  if (bitmap.Empty()) return out;
  std::vector<uint8_t> rgba(static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 4);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      TPixel p = bitmap.Row(y)[x];
      uint8_t* d = &rgba[(static_cast<size_t>(y) * bitmap.Width() + x) * 4];
      d[0] = static_cast<uint8_t>(p >> 16);
      d[1] = static_cast<uint8_t>(p >> 8);
      d[2] = static_cast<uint8_t>(p);
      d[3] = static_cast<uint8_t>(p >> 24);
    }
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        // `ctx` is the `&out` passed below; appending keeps the output whole however many pieces
        // the writer delivers.
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, bitmap.Width(), bitmap.Height(), 4, rgba.data(), bitmap.Width() * 4);
  return out;
}

}  // namespace setup
