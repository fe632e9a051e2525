// FTP log-on, download and upload over one logged-on control connection.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/files/atomic_file_writer.h"
#include "platform/inet/ftp_login.h"
#include "platform/inet/internet_objects.h"

namespace inet {
namespace detail {
namespace {

// Reported by FtpGetFileA when the caller asked not to overwrite and the local file is already
// there.
constexpr uint32_t ERROR_FILE_EXISTS = 80;

std::string BaseUrl(const Connection& c) {
    return "ftp://" + UrlHost(c.host) + ":" + std::to_string(c.port != 0 ? c.port : 21) + "/";
}

// The options of one perform on the connection's handle: those of the last
// transfer are reset so that nothing carries over.
void Prepare(Connection& c, const std::string& url) {
    CURL* easy = c.ftp.get();
    Curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(easy, CURLOPT_NOBODY, 0L);
    Curl().easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, nullptr);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    Curl().easy_setopt(easy, CURLOPT_READFUNCTION, nullptr);
    Curl().easy_setopt(easy, CURLOPT_READDATA, nullptr);
    Curl().easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    // Emptied so that a message left by an earlier perform is not read as this one's when Perform
    // turns the result into a code.
    c.ftpErrorText[0] = '\0';
}

uint32_t Perform(Connection& c) {
    const CURLcode result = Curl().easy_perform(c.ftp.get());
    // 0 means success; callers test for nonzero and pass the code on through SetLastError.
    return ErrorCodeOf(result, c.ftpErrorText);
}

size_t WriteToFile(char* data, size_t size, size_t count, void* writer) {
    const size_t length = size * count;
    // A true answer from write is taken as failure, as with open and commit below; returning 0
    // instead of length makes curl stop the transfer with a write error.
    return static_cast<files::AtomicFileWriter*>(writer)->write(data, length) ? 0 : length;
}

size_t ReadFromFile(char* into, size_t size, size_t count, void* file) {
    // Bytes read are items times size; 0 at the end of the file tells curl the upload is complete.
    return std::fread(into, size, count, static_cast<FILE*>(file)) * size;
}

// Closes the upload's source file on every return path of FtpPutFileA.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Sets the thread's last error and yields false, so each failing return is a single statement.
bool Fail(uint32_t code) {
    SetLastError(code);
    return false;
}

// A handle that is open but has no FTP handle gets the wrong-type error; a handle that is not open
// gets invalid parameter.
std::shared_ptr<Connection> FtpConnection(HINTERNET handle) {
    auto connection = FindConnection(handle);
    if (!connection || !connection->ftp) {
        SetLastError(IsOpen(handle) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return connection;
}

}  // namespace

// Makes the connection's own curl handle and logs on with one perform of the base URL; every later
// transfer reuses this handle, and with it the logged-on control connection.
uint32_t FtpLogOn(Connection& c) {
    c.ftp.reset(Curl().easy_init());
    if (!c.ftp) return ERROR_INTERNET_INTERNAL_ERROR;
    CURL* easy = c.ftp.get();
    ApplySessionOptions(easy, *c.session);
    // The buffer lives in the connection, so it stays valid for every later perform on this
    // handle.
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, c.ftpErrorText);
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    // With no user name, no credentials are set and curl's defaults apply.
    if (!c.user.empty()) {
        Curl().easy_setopt(easy, CURLOPT_USERNAME, c.user.c_str());
        Curl().easy_setopt(easy, CURLOPT_PASSWORD, c.password.c_str());
    }
    // Active mode: the server connects back to the address the control
    // connection came from.
    if (!c.passive) Curl().easy_setopt(easy, CURLOPT_FTPPORT, "-");
    // NOBODY is set after Prepare because Prepare turns it off again.
    Prepare(c, BaseUrl(c));
    Curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);  // log on and stop: no listing
    const uint32_t error = Perform(c);
    // Dropping the handle on failure makes FtpConnection refuse this connection afterwards.
    if (error != 0) c.ftp.reset();
    return error;
}

}  // namespace detail

using namespace detail;

bool FtpGetFileA(HINTERNET handle, std::string_view remoteFile, std::string_view localFile, bool failIfExists,
                 uint32_t, uint32_t, uintptr_t) {
    auto connection = FtpConnection(handle);
    if (!connection) return false;
    // Empty names are refused before any local file is looked at or opened.
    if (remoteFile.empty() || localFile.empty()) return Fail(ERROR_INVALID_PARAMETER);
    const std::filesystem::path target{std::string(localFile)};
    std::error_code ignored;
    // An error from exists is ignored and counts as the file being absent.
    if (failIfExists && std::filesystem::exists(target, ignored)) return Fail(ERROR_FILE_EXISTS);
    files::AtomicFileWriter writer;
    // open answers true on failure, and that is reported as file not found.
    if (writer.open(target, files::kCallersFile)) return Fail(ERROR_FILE_NOT_FOUND);
    Prepare(*connection, BaseUrl(*connection) + EscapePath(remoteFile, true));
    Curl().easy_setopt(connection->ftp.get(), CURLOPT_WRITEFUNCTION, &WriteToFile);
    Curl().easy_setopt(connection->ftp.get(), CURLOPT_WRITEDATA, &writer);
    if (uint32_t error = Perform(*connection); error != 0) return Fail(error);  // the writer drops its file
    // Bytes are committed only after the whole transfer succeeded; a true answer from commit is
    // reported as an internal error.
    if (writer.commit()) return Fail(ERROR_INTERNET_INTERNAL_ERROR);
    return true;
}

bool FtpPutFileA(HINTERNET handle, std::string_view localFile, std::string_view remoteFile, uint32_t, uintptr_t) {
    auto connection = FtpConnection(handle);
    if (!connection) return false;
    if (remoteFile.empty() || localFile.empty()) return Fail(ERROR_INVALID_PARAMETER);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(std::string(localFile).c_str(), "rb"));
    if (!file) return Fail(ERROR_FILE_NOT_FOUND);
    std::error_code sizeError;
    // If the size cannot be read, the upload size stays at the unknown value -1 that Prepare set.
    const auto size = std::filesystem::file_size(std::string(localFile), sizeError);
    Prepare(*connection, BaseUrl(*connection) + EscapePath(remoteFile, true));
    CURL* easy = connection->ftp.get();
    Curl().easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(easy, CURLOPT_READFUNCTION, &ReadFromFile);
    Curl().easy_setopt(easy, CURLOPT_READDATA, file.get());
    if (!sizeError) Curl().easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    const uint32_t error = Perform(*connection);
    // Turned back off at once, even though Prepare would also clear it before the next perform.
    Curl().easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    if (error != 0) return Fail(error);
    return true;
}

}  // namespace inet
