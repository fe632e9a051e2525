/*
 * Keeps a table, reached through ThreadState, of the GDI+ encoders' class IDs in list order and a
 * map from each lower-cased file pattern to its encoder's position. BuildEncoderTable refills both
 * from the platform list, and AddEncoderKeys adds patterns to the map alone. EncoderIndexOf turns
 * a pattern into an index, and EncoderClsid turns an index into a class ID. Before any build or
 * add, a pattern lookup answers -1.
 */
#include "imaging/engine/encoder_table.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "imaging/engine/general_helpers.h"
#include "imaging/engine/thread_state.h"
#include "platform/gdiplus/codec_registry.h"

namespace scanvelt {

namespace {

struct EncoderTable {
    std::vector<gdiplus::Guid> Clsids;
    // Keys in lower case, so that lookups ignore case; absent before the first build.
    std::optional<std::map<std::string, int32_t>> Keys;
};

EncoderTable& Encoders() { return ThreadState<EncoderTable>(); }

void AddKey(std::string_view key, int32_t index) {
    // Callers make sure Keys exists first; emplace keeps the first index of a pattern listed
    // twice.
    Encoders().Keys->emplace(LowerCaseAscii(key), index);
}

}  // namespace

void BuildEncoderTable() {
    const std::vector<gdiplus::ImageCodecInfo> encoders = gdiplus::GetImageEncoders();
    EncoderTable& table = Encoders();
    table.Clsids.clear();
    table.Keys.emplace();
    for (size_t index = 0; index < encoders.size(); ++index) {
        table.Clsids.push_back(encoders[index].Clsid);
        AddEncoderKeys(encoders[index].FilenameExtension, ";", static_cast<int32_t>(index));
    }
}

void AddEncoderKeys(std::string_view text, std::string_view separator, int32_t index) {
    if (EncoderTable& table = Encoders(); !table.Keys) table.Keys.emplace();
    size_t start = 0;
    if (!separator.empty()) {
        // For "*.BMP;*.DIB" with ";" this adds "*.bmp", then the trim below adds "*.dib"; only
        // that last piece is trimmed.
        for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
            AddKey(text.substr(start, end - start), index);
            start = end + separator.size();
        }
    }
    const std::string_view last = TrimSpaces(text.substr(start));
    if (!last.empty()) AddKey(last, index);
}

int32_t EncoderIndexOf(std::string_view pattern) {
    const EncoderTable& table = Encoders();
    if (!table.Keys) return -1;
    const auto found = table.Keys->find(LowerCaseAscii(pattern));
    return found == table.Keys->end() ? -1 : found->second;
}

gdiplus::Guid EncoderClsid(int32_t index) {
    const EncoderTable& table = Encoders();
    if (index < 0 || index >= static_cast<int32_t>(table.Clsids.size())) return {};
    return table.Clsids[static_cast<size_t>(index)];
}

}  // namespace scanvelt
