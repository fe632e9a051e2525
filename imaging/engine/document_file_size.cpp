/*
 * Queries the size through the error_code overload of file_size, so a failure never throws.
 */
#include "imaging/engine/document_file_size.h"

#include <system_error>

namespace scanvelt {

bool LargerThanAnyDocument(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size > kMaxDocumentFileBytes;
}

}  // namespace scanvelt
