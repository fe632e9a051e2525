#pragma once
// poppler's side of the renderer program's requests (pdf_render_protocol.h):
// each opens the document anew from the descriptor it was handed, does its
// one piece of work and answers.
// Only the renderer program links this.
#include <cairo.h>

#include <memory>
#include <string>

#include "plugins/mvpdfplug/pdf_render_protocol.h"

namespace mvpdfplug {

// The document of a request: an open descriptor of its file (read, never
// moved, nor closed here), and its password when one is given.
struct NamedDocument {
    int file = -1;
    const std::string* password = nullptr;
};

struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// Whether the document opens, and then whether it wants a password that was
// not given (reply.locked) or its page count (reply.pages) and, where it can
// be had, its first page's size and rotation (reply.measured), which a host
// that shows a document asks for next.
render::Status OpenDocument(const NamedDocument& named, render::Reply& reply);

// The page's size in points before its rotation, and its rotation.
render::Status MeasurePage(const NamedDocument& named, int page, render::Reply& reply);

// The page drawn at the request's resolution over width x height pixels,
// turned by its rotation, on white, with or without its form fields: an
// image surface of cairo (ARGB32, whose rows have no padding).
render::Status RenderPage(const NamedDocument& named, const render::Request& request, Surface& pixels);

// The descriptions and the metadata, each text ended by a NUL.
render::Status DescribeDocument(const NamedDocument& named, std::string& texts);

}  // namespace mvpdfplug
