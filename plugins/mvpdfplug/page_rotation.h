#pragma once
// The rotation of a page in degrees (0, 90, 180, 270), which poppler's GLib
// binding does not tell: read through its C++ binding over the same file,
// the open descriptor `file` (never moved nor closed here).
#include <string>

namespace mvpdfplug {

int PageRotation(int file, const std::string& password, int page);

}  // namespace mvpdfplug
