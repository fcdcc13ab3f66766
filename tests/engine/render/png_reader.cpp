// The PNG decoder the screenshot checks read their files back with.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
