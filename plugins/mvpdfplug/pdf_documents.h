#pragma once
// The plug-in's open documents, behind handles: what the renderer program
// (pdf_renderer.h) found of each, its selected page and the texts last
// handed out. poppler holds nothing between two requests; the document's
// file is held open from its loading to its closing, and every request reads
// that file, whatever has since been done to its name.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plugins/mvpdfplug/pdf_renderer.h"

namespace mvpdfplug {

// A descriptor held open for as long as its holder lives.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return fd_; }
    void reset(int fd);

private:
    int fd_ = -1;
};

struct Document {
    OpenFile file;                    // the file, opened as the document was loaded
    DocumentName name;                // its file, and the password once one is accepted
    bool locked = false;              // a password is wanted that has not been given
    int32_t pages = 0;
    int32_t page = 0;                 // the selected page (from 1), 0 for none
    double width = 0, height = 0;     // of the selected page in points, before its rotation
    int32_t rotation = 0;             // of the selected page, in degrees
    render::Reply first;              // the first page's size and rotation, when measured on opening
    std::vector<std::string> texts;   // the descriptions and the metadata, once asked for
    std::u16string text;              // the last text handed out
};

class Documents {
public:
    static Documents& instance();
    std::mutex& mutex() { return mutex_; }
    // A new handle for the document (never 0 and never used before).
    int32_t add(std::unique_ptr<Document> document);
    // The open document of a handle; null for 0 or a closed handle.
    Document* find(int32_t handle);
    bool close(int32_t handle);

private:
    std::mutex mutex_;
    std::map<int32_t, std::unique_ptr<Document>> open_;
    int32_t next_ = 1;
};

}  // namespace mvpdfplug
