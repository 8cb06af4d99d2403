// Pictures: JPEG data decoded through the Windows Imaging Component into a bitmap.
#pragma once
#include <string>

#include "graphics.h"

struct DecodedPicture {
  UniqueBitmap bitmap;  // 32 bits per pixel, top-down
  int width = 0;
  int height = 0;
};

// Decodes an image file's bytes (JPEG, or any format WIC knows). Needs COM on this thread.
// Returns false, Picture untouched, when the data cannot be decoded.
bool DecodePicture(const void* data, size_t size, DecodedPicture& picture);

// The bytes of an RCDATA resource of this program; false when there is none by that name.
bool LoadResourceBytes(const wchar_t* name, std::string& bytes);
