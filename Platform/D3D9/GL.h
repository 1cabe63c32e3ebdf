#pragma once

// OpenGL 3.3 core entry points, linked directly (the GL dispatch library
// resolves them against the current context).

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

// S3TC block formats (EXT_texture_compression_s3tc).
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
