#pragma once
// What an SVG document that librsvg is to draw may refer to: only itself.
// librsvg, given no base file (rsvg_handle_new_from_data), already loads no
// file; this holds the document to the same rule in our own code, so that a
// library that writes SVG from a file's contents cannot make librsvg read
// another file, whatever librsvg's version does with a document's links.
#include <string_view>

namespace gdiplus::codecs {

// True when every reference the document holds (href attributes, url(...)
// in attributes and styles) points into the document (#...) or holds its
// data (data:...), and the document has none of the ways XML and CSS have of
// pulling in more (a DOCTYPE with its entities, a style element with its
// @import, an XInclude).
bool SvgRefersOnlyToItself(std::string_view svg);

}  // namespace gdiplus::codecs
