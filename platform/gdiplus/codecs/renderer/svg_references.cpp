// Reads the document's markup as text (the contents of CDATA sections are
// text to draw, never markup): whatever the markup, a reference is spelled
// with "href" or "url(", and what follows its opening quote or parenthesis
// says where it leads.
#include "platform/gdiplus/codecs/renderer/svg_references.h"

#include <cctype>
#include <string>

namespace gdiplus::codecs {
namespace {

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// Past the spaces from `at` on.
std::size_t SkipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// The reference that starts at `at` (after any quote) leads into the document.
bool LeadsInside(std::string_view text, std::size_t at) {
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) at = SkipSpaces(text, at + 1);
    return StartsWith(text, at, "#") || StartsWith(text, at, "data:");
}

// The document without the contents of its CDATA sections; an unclosed one
// runs to the end.
std::string MarkupOf(std::string_view svg) {
    static constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
    std::string markup;
    std::size_t at = 0;
    while (at < svg.size()) {
        const std::size_t open = svg.find(kOpen, at);
        markup.append(svg.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
        if (open == std::string_view::npos) break;
        const std::size_t close = svg.find(kClose, open + kOpen.size());
        at = close == std::string_view::npos ? svg.size() : close + kClose.size();
    }
    return markup;
}

}  // namespace

bool SvgRefersOnlyToItself(std::string_view document) {
    const std::string markup = MarkupOf(document);
    const std::string_view svg = markup;
    for (std::string_view pullsIn : {"<!DOCTYPE", "<!ENTITY", "<style", "@import", ":include"})
        if (svg.find(pullsIn) != std::string_view::npos) return false;
    for (std::size_t at = svg.find("href"); at != std::string_view::npos; at = svg.find("href", at + 4)) {
        const std::size_t equals = SkipSpaces(svg, at + 4);
        if (equals >= svg.size() || svg[equals] != '=') continue;  // the word in text, not an attribute
        if (!LeadsInside(svg, SkipSpaces(svg, equals + 1))) return false;
    }
    for (std::size_t at = svg.find("url("); at != std::string_view::npos; at = svg.find("url(", at + 4))
        if (!LeadsInside(svg, SkipSpaces(svg, at + 4))) return false;
    return true;
}

}  // namespace gdiplus::codecs
