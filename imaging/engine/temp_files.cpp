/*
 * Finds the temporary folder, creates empty files with random numeric names in a folder, deletes
 * files without reporting errors, rewrites path text into backslash form, and shows the platform's
 * open-file dialog. Each function stands alone and reads only the constants below. A name is kept
 * only when the platform reports it created the file, so no existing entry is reused.
 */
#include "imaging/engine/temp_files.h"

#include <filesystem>
#include <system_error>

#include "imaging/engine/general_helpers.h"
#include "imaging/engine/random_numbers.h"
#include "platform/win/open_file_dialog.h"
#include "platform/win/temp_files.h"
#include "platform/win/text_encoding.h"
#include "platform/win/windows_path.h"

namespace scanvelt {
namespace {

constexpr double kNameRange = 100000000.0;
// Beyond this many taken names the folder is taken to be unusable rather
// than searched for ever.
constexpr int kMaxNameAttempts = 100000;
constexpr uint32_t kDialogBufferCharacters = 256;

}  // namespace

std::string GetTempFolder() { return win::TempFolder() + "/"; }

std::string NewFileNameIn(const std::string& folder) {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        // The random draw is scaled by 1e8 and truncated, so 0.123456789 gives 12345678, written
        // in decimal without leading zeros.
        auto number = static_cast<uint32_t>(RandomUnit() * kNameRange);
        std::string candidate = folder + std::to_string(number);
        // A taken name draws again. Failed means the folder takes no files, so the loop stops at
        // once instead of spending every attempt.
        switch (win::CreateNewFile(candidate)) {
            case win::CreateNewFileResult::Created: return candidate;
            case win::CreateNewFileResult::NameTaken: continue;
            case win::CreateNewFileResult::Failed: return {};
        }
    }
    return {};
}

void DeleteFileQuietly(const std::string& path) {
    if (path.empty()) return;
    std::error_code ignored;
    // The error_code overload keeps a missing file or a refused removal from throwing.
    std::filesystem::remove(win::ResolveWindowsPath(path), ignored);
}

std::string NormalizePath(std::string_view path) {
    std::string out(TrimSpaces(path));
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    // Utf8Length counts characters rather than bytes, and paths of three characters or fewer keep
    // every backslash.
    if (win::Utf8Length(out) <= 3) return out;
    while (out.compare(0, 3, "\\\\\\") == 0) out.erase(0, 1);
    // From the third character on, every "\\" becomes "\" until none is left.
    for (size_t pos = out.find("\\\\", 2); pos != std::string::npos; pos = out.find("\\\\", pos)) {
        // The search resumes at pos rather than after it, so a run of any length shrinks to one
        // backslash: "C:" followed by four backslashes becomes "C:" followed by one.
        out.erase(pos, 1);
    }
    return out;
}

std::string ShowOpenFileDialog(uint32_t ownerWindow) {
    win::OpenFileDialogRequest request;
    request.ownerWindow = ownerWindow;
    request.title = "Open File";
    request.flags = win::OFN_OVERWRITEPROMPT | win::OFN_HIDEREADONLY;
    request.maxPathLength = kDialogBufferCharacters - 1;
    return win::GetOpenFileName(request).value_or("");
}

}  // namespace scanvelt
