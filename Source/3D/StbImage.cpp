// The one copy of stb_image in the program, for PNG only (ImageDecode.cpp is its only caller). Its
// pixels are allocated with malloc, so FreeDecodedImage frees them and the JPEG pixels alike with free.
// It stands in a file of its own so that the sanitizer build can relax one check for the library
// alone (see CMakeLists.txt).
#define STB_IMAGE_IMPLEMENTATION
// A corrupt image must end in the decoder's failure result, as it does in release builds, not in an
// internal assertion that aborts the game.
#define STBI_ASSERT(condition) ((void)0)
#define STBI_ONLY_PNG
#include <stb_image.h>
