#pragma once
// A document's bytes as the tests hand them to the viewer: read from a file,
// and as the byte-array argument of DisplayFromByteArray.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/com/safearray.h"
#include "platform/com/variant.h"

namespace scanvelt::testing {

inline std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline com::VARIANT byteArray(const std::string& bytes) {
    com::SAFEARRAY* array = com::SafeArrayCreateVector(com::VT_UI1, 0, static_cast<uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(array->pvData));
    com::VARIANT arg;
    com::VariantInit(&arg);
    arg.vt = com::VT_ARRAY | com::VT_UI1;
    arg.parray = array;
    return arg;
}

}  // namespace scanvelt::testing
