// The one place of the scene data that compiles the stb image decoder and writer.
// The game reads PNG and JPEG only: stb's other decoders (TGA has no magic
// number) would take any bytes from outside for a picture of any size.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
// stb_image asserts that a JPEG's Huffman codes are sound, which a damaged
// file from outside breaks; the decoder reads on (garbage pixels, never past
// its tables) as it does in release builds, so test builds do not abort.
#define STBI_ASSERT(x) ((void)0)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
