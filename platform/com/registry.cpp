/*
 * Keeps an in-memory tree of keys and named string values whose lookups ignore case, and stores it
 * as a text file. Keys and value names are found by a folded form, but a key keeps the spelling it
 * was first created with. Serialize writes a header line, then a bracketed line per key with
 * name=value lines under it, using escapes that Parse undoes. Load and Save move a whole registry
 * to and from disk. UpdateRegistry and SetAsideDamagedRegistry do their read and write while
 * holding a lock file beside the registry, so callers that go through them do not interleave.
 */
#include "platform/com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/atomic_file_writer.h"
#include "platform/files/user_settings_folder.h"

namespace com {
namespace {

// Parse accepts only a text whose first line is exactly this header.
constexpr std::string_view kHeader = "; Scanvelt class registry 1";
// 16 << 20 = 16,777,216 bytes; a larger file is refused without being read.
constexpr uintmax_t kMaxRegistryBytes = 16u << 20;

// Folding lowers only ASCII A-Z and turns '/' into '\', so "CLSID/{ABC}" and "clsid\{abc}" are the
// same key; all other bytes are kept as they are.
std::string fold(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c == '/') c = '\\';
    }
    return out;
}

// After escaping, a text holds no bare '=' or line break. A value line therefore splits at its
// first '=', and every entry ends at its newline.
std::string escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '=') out += "\\e";
        else out += c;
    }
    return out;
}

// Undoes escape. A trailing lone backslash, or any escape other than the four escape writes, makes
// the whole text invalid: for example "bad\q" gives nullopt.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 'e': out += '='; break;
            default: return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::string Registry::DefaultPath() {
    // A set, non-empty registry variable wins; an empty one counts as unset.
    if (const char* moved = std::getenv(kRegistryVariable); moved && *moved) return moved;
    const std::filesystem::path settings = files::userSettingsFolder();
    // With no settings folder, the path falls back to one under the working directory.
    return ((settings.empty() ? std::filesystem::path("./.config") : settings) / "scanvelt" / "registry").string();
}

void Registry::CreateKey(std::string_view key) {
    // The first spelling given for a key is kept as its name; later calls that differ only in case
    // reuse that entry.
    Key& k = keys_[fold(key)];
    if (k.name.empty()) k.name = std::string(key);
}

void Registry::SetValue(std::string_view key, std::string_view name, std::string_view value) {
    Key& k = keys_[fold(key)];
    if (k.name.empty()) k.name = std::string(key);
    // Unlike the key, a value's name takes the spelling of the latest SetValue.
    k.values[fold(name)] = {std::string(name), std::string(value)};
}

std::optional<std::string> Registry::GetValue(std::string_view key, std::string_view name) const {
    auto k = keys_.find(fold(key));
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.values.find(fold(name));
    if (v == k->second.values.end()) return std::nullopt;
    return v->second.second;
}

bool Registry::HasKey(std::string_view key) const { return keys_.count(fold(key)) != 0; }

void Registry::DeleteTree(std::string_view key) {
    std::string folded = fold(key);
    for (auto it = keys_.begin(); it != keys_.end();) {
        const std::string& k = it->first;
        // A key goes when it equals the folded key or starts with it followed by a backslash.
        // Deleting "clsid\{a}" removes "clsid\{a}\sub" but keeps "clsid\{ab}".
        bool below = k == folded || (k.size() > folded.size() && k.compare(0, folded.size(), folded) == 0 &&
                                     k[folded.size()] == '\\');
        // erase hands back the next element, so the loop never steps from an erased one.
        it = below ? keys_.erase(it) : std::next(it);
    }
}

std::vector<std::string> Registry::Keys() const {
    std::vector<std::string> out;
    for (const auto& [folded, key] : keys_) out.push_back(key.name);
    return out;
}

std::string Registry::Serialize() const {
    std::ostringstream out;
    out << kHeader << "\n";
    for (const auto& [folded, key] : keys_) {
        out << "[" << escape(key.name) << "]\n";
        // An empty value name is written as "@", which Parse reads back as the empty name.
        for (const auto& [foldedName, value] : key.values)
            out << (value.first.empty() ? "@" : escape(value.first)) << "=" << escape(value.second) << "\n";
    }
    return out.str();
}

std::optional<Registry> Registry::Parse(std::string_view text) {
    Registry registry;
    std::string current;
    bool inKey = false;
    bool first = true;
    // Lines are split on '\n' only; a last line with no newline is still read.
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The first line read must be the header. An empty text never sets `first` to false and is
        // refused below.
        if (first) {
            if (line != kHeader) return std::nullopt;
            first = false;
            continue;
        }
        // Blank lines and lines starting with ';' are skipped anywhere after the header.
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            // The key name lies between the first and last character. "[" fails because its last
            // character is not ']', and "[]" fails because its name is empty.
            if (line.back() != ']') return std::nullopt;
            auto key = unescape(line.substr(1, line.size() - 2));
            if (!key || key->empty()) return std::nullopt;
            current = *key;
            // A key named again further down reuses the same entry and keeps its first spelling.
            Key& k = registry.keys_[fold(current)];
            if (k.name.empty()) k.name = current;
            inKey = true;
            continue;
        }
        size_t equals = line.find('=');
        // A value line needs a key line above it and an '='; the first '=' splits name from value,
        // since escaped text holds none.
        if (!inKey || equals == std::string_view::npos) return std::nullopt;
        std::string_view rawName = line.substr(0, equals);
        auto name = rawName == "@" ? std::optional<std::string>("") : unescape(rawName);
        auto value = unescape(line.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        registry.SetValue(current, *name, *value);
    }
    if (first) return std::nullopt;
    return registry;
}

// A missing file is an empty registry, not an error. `registry` is replaced only on success and is
// left untouched on every failure.
HRESULT Registry::Load(const std::string& path, Registry& registry) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (error) return REGDB_E_READREGDB;
        registry = Registry{};
        return S_OK;
    }
    auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxRegistryBytes) return REGDB_E_READREGDB;
    std::ifstream in(path, std::ios::binary);
    if (!in) return REGDB_E_READREGDB;
    // The whole file is read at once. A size of 0 skips the read and leaves an empty text, which
    // Parse refuses for lack of a header.
    std::string text(static_cast<size_t>(size), '\0');
    if (size && !in.read(text.data(), static_cast<std::streamsize>(size))) return REGDB_E_READREGDB;
    auto parsed = Parse(text);
    if (!parsed) return REGDB_E_READREGDB;
    registry = std::move(*parsed);
    return S_OK;
}

HRESULT Registry::Save(const std::string& path) const {
    std::error_code error;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    // Folder-creation errors are ignored here: a folder that could not be made fails the write,
    // and any error code that writeFileAtomically sets becomes REGDB_E_WRITEREGDB.
    return files::writeFileAtomically(path, Serialize(), files::kPrivateFile) ? REGDB_E_WRITEREGDB : S_OK;
}

namespace {

// Runs `step` holding the registry's lock file (made with its folder when
// missing); REGDB_E_WRITEREGDB when the lock cannot be had.
HRESULT WithRegistryLocked(const std::string& path, const std::function<HRESULT()>& step) {
    std::error_code error;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    std::string lockPath = path + ".lock";
    // The lock sits on a separate .lock file because Save replaces the registry file itself, so a
    // lock held on the registry would stay on a file that loses the name.
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return REGDB_E_WRITEREGDB;
    // flock waits for any other holder; a wait cut short by a signal is retried.
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    const HRESULT hr = step();
    ::close(lock);
    return hr;
}

// "20261211T110512": when a damaged file was set aside.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return text;
}

}  // namespace

HRESULT UpdateRegistry(const std::string& path, const std::function<void(Registry&)>& change) {
    return WithRegistryLocked(path, [&] {
        Registry registry;
        // Loading under the lock means the change is applied to what the last writer saved. A file
        // that cannot be loaded gets no change and is not rewritten.
        HRESULT hr = Registry::Load(path, registry);
        if (SUCCEEDED(hr)) {
            change(registry);
            hr = registry.Save(path);
        }
        return hr;
    });
}

HRESULT SetAsideDamagedRegistry(const std::string& path, std::string* keptAs) {
    // keptAs is cleared first, so it names a file only when this call moved one.
    if (keptAs) keptAs->clear();
    return WithRegistryLocked(path, [&]() -> HRESULT {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) return error ? REGDB_E_READREGDB : S_OK;
        // A file that cannot be opened is not judged: its permissions are the user's to mend.
        std::ifstream in(path, std::ios::binary);
        if (!in) return REGDB_E_READREGDB;
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error) return REGDB_E_READREGDB;
        // A file over the size limit is set aside without being read.
        if (size <= kMaxRegistryBytes) {
            std::string text(static_cast<size_t>(size), '\0');
            if (size && !in.read(text.data(), static_cast<std::streamsize>(size))) return REGDB_E_READREGDB;
            if (Registry::Parse(text)) return S_OK;
        }
        std::string kept = path + ".damaged-" + timeStamp();
        // If the stamped name is taken, "-2", "-3" and so on are appended until a free name is
        // found, for example registry.damaged-20261211T110512-2.
        for (int n = 2; std::filesystem::exists(kept, error); ++n)
            kept = path + ".damaged-" + timeStamp() + "-" + std::to_string(n);
        // Once the file is moved aside, the next Load finds no file and starts from an empty
        // registry.
        if (::rename(path.c_str(), kept.c_str()) != 0) return REGDB_E_WRITEREGDB;
        if (keptAs) *keptAs = kept;
        return S_OK;
    });
}

}  // namespace com
