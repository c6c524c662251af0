// A minimal PNG encoder (stored deflate blocks) for screenshots.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Writes rgb (width * height * 3 bytes, top row first) to path as a PNG.
// Returns 1 on success.
int WritePng(const char* path, const uint8_t* rgb, int width, int height);
