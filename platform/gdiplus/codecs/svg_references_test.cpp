/*
 * Checks SvgRefersOnlyToItself against a table of documents, each except the DOCTYPE case wrapped
 * whole by Svg. References into the document or to data: URIs pass, as do reference-like words
 * inside CDATA. Outside paths and URLs, style elements, @import, XInclude and DOCTYPE entities
 * fail.
 */
#include "platform/gdiplus/codecs/renderer/svg_references.h"

#include <gtest/gtest.h>

#include <string>

namespace gdiplus::codecs {
namespace {

// A document as libemf2svg writes one around the markup given.
std::string Svg(const std::string& inside) {
    // The wrapper's namespace URLs follow neither href= nor url(, so it adds nothing the check
    // rejects, and each case's result rests on its inside.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"200\" height=\"60\">\n" +
           inside + "\n</svg>\n";
}

TEST(SvgReferences, OnlyReferencesIntoTheDocumentOrItsOwnDataPass) {
    // Some cases bend the spelling on purpose: spaces and quotes inside url( '#c1' ), spaces
    // around '=' in href = '/tmp/red.png', and a CDATA section left open, which hides the image
    // after it so the document still passes.
    const struct {
        const char* what;
        std::string svg;
        bool passes;
    } cases[] = {
        {"shapes and text", Svg("<path d=\"M0 0H9\" stroke=\"#000\"/><text><![CDATA[Bill]]></text>"), true},
        {"a fill and a clip of the document's own",
         Svg("<clipPath id=\"c1\"/><rect fill=\"url(#p1)\" clip-path=\"url( '#c1' )\"/>"), true},
        {"an image of its own data", Svg("<image xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/>"), true},
        {"text that names what markup would", Svg("<text><![CDATA[href=\"/etc\" url(x) <style> @import]]></text>"),
         true},
        {"an image from a file", Svg("<image xlink:href=\"file:///etc/hostname\"/>"), false},
        {"an image from a path", Svg("<image href = '/tmp/red.png'/>"), false},
        {"an image from the network", Svg("<image href=\"https://example.org/a.png\"/>"), false},
        {"a use of another document", Svg("<use xlink:href=\"other.svg#a\"/>"), false},
        {"a fill from a file", Svg("<rect fill=\"url(other.svg#p)\"/>"), false},
        {"a style attribute's url", Svg("<rect style=\"fill:url('/tmp/p.svg#p')\"/>"), false},
        {"a style element", Svg("<style>text{font-size:9px}</style>"), false},
        {"an import", Svg("<rect style=\"@import 'a.css'\"/>"), false},
        {"an inclusion", Svg("<xi:include href=\"#a\" xmlns:xi=\"http://www.w3.org/2001/XInclude\"/>"), false},
        {"a document type with entities",
         "<!DOCTYPE svg [<!ENTITY a SYSTEM \"file:///etc/hostname\">]>" + Svg("<text>&a;</text>"), false},
        {"markup after an unclosed CDATA section is text", Svg("<text><![CDATA[x <image href=\"/a\"/>"), true},
    };
    // EXPECT_EQ goes on past a mismatch, and `what` names each failing case.
    for (const auto& c : cases) EXPECT_EQ(SvgRefersOnlyToItself(c.svg), c.passes) << c.what;
}

}  // namespace
}  // namespace gdiplus::codecs
