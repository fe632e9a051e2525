// The files the members write for a host, called by dispatch ID: a new file
// takes 0666 less the host's umask and a replaced one keeps its mode (a scan
// for a shared folder is readable there), any name Linux takes (255 bytes)
// is written, and a path with a NUL in it is refused, not cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "imaging/engine/image_table.h"
#include "imaging/engine/testing/plugin_test_support.h"
#include "imaging/twain/testing/twain_tables.h"
#include "platform/files/testing/scoped_umask.h"

namespace scanvelt::testing {
namespace {

namespace fs = std::filesystem;
using files::testing::PermissionsOf;
using files::testing::ScopedUmask;

class HostFileTable : public TwainTableOver<testing_support::WithBuildTreePlugin> {
public:
    // The current page, made anew when a document closed it with itself.
    int32_t page() {
        if (page_ == 0 || NativeImageOf(page_) == nullptr) {
            page_ = testing_support::MakePage(40, 30);
            control().setCurrentImage(page_);
        }
        return page_;
    }
    // What `member` answers, called by dispatch ID on the current page.
    int32_t answer(const char* member, const std::vector<RowArgument>& args) {
        page();
        return call(member, args).number;
    }

protected:
    void TearDown() override {
        control().setCurrentImage(0);
        if (page_ != 0 && NativeImageOf(page_) != nullptr) ReleaseImage(page_);
        TwainTableOver::TearDown();
    }
    fs::path folder() const { return scratch_.path(); }

private:
    int32_t page_ = 0;
};

// A member that writes the current page to a file for the host, with the
// members that complete its document: `write` answers what `member` answered.
struct HostWriterRow {
    const char* member;
    const char* extension;
    int32_t (*write)(HostFileTable&, const std::string& path);
    int32_t written;  // the answer of `member` when the file is written
};

const HostWriterRow kHostWriterRows[] = {
    {"SaveAsJPEG", ".jpg", [](HostFileTable& t, const std::string& p) { return t.answer("SaveAsJPEG", {p, 75}); }, OK},
    {"SaveAsPNG", ".png", [](HostFileTable& t, const std::string& p) { return t.answer("SaveAsPNG", {p}); }, OK},
    {"SaveAsTIFF", ".tif", [](HostFileTable& t, const std::string& p) { return t.answer("SaveAsTIFF", {p, 6}); }, OK},
    {"SaveAsBmp", ".bmp", [](HostFileTable& t, const std::string& p) { return t.answer("SaveAsBmp", {p}); }, OK},
    {"SaveAsPDF", ".pdf",
     [](HostFileTable& t, const std::string& p) { return t.answer("SaveAsPDF", {p, "Bill", "Desk", "Ann"}); },
     com::VARIANT_TRUE},
    {"TwainPdfStart", ".pdf",
     [](HostFileTable& t, const std::string& p) {
         const int32_t started = t.answer("TwainPdfStart", {p, "Session", "Scanner", "Ann", "Maker"});
         if (started != OK) return started;
         EXPECT_EQ(t.answer("TwainAddMorvalenImageToPdf", {t.page()}), OK);
         EXPECT_EQ(t.answer("TwainPdfStop", {}), OK);
         return started;
     },
     OK},
    {"TiffSaveAsNativeMultiPage", ".tif",
     [](HostFileTable& t, const std::string& p) {
         const int32_t started = t.answer("TiffSaveAsNativeMultiPage", {p, 6});
         if (started != OK) return started;
         // The document closes the page it started with (page() makes the next).
         EXPECT_EQ(t.answer("TiffCloseNativeMultiPage", {}), OK);
         return started;
     },
     OK},
};
const bool kHostWriterRowsRegistered = RegisterMemberTable("_Twain", kHostWriterRows);

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// Each row in turn, on a live current page.
class HostWriterRows : public HostFileTable {
protected:
    void ForEachRow(const std::function<void(const HostWriterRow&)>& body) {
        ASSERT_TRUE(kHostWriterRowsRegistered);
        for (const HostWriterRow& row : kHostWriterRows) {
            SCOPED_TRACE(row.member);
            body(row);
        }
    }
};

TEST_F(HostWriterRows, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
    ForEachRow([&](const HostWriterRow& row) {
        const fs::path fresh = folder() / (std::string("new") + row.member + row.extension);
        const fs::path shared = folder() / (std::string("shared") + row.member + row.extension);
        scratch_.write(shared.filename().string(), "old");
        ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
        {
            ScopedUmask mask(022);
            EXPECT_EQ(row.write(*this, fresh.string()), row.written);
            EXPECT_EQ(row.write(*this, shared.string()), row.written);
        }
        EXPECT_EQ(PermissionsOf(fresh.c_str()), 0644) << "a host's scan is readable as any new file of its";
        EXPECT_EQ(PermissionsOf(shared.c_str()), 0666) << "the replaced file's mode is kept";
        EXPECT_GT(fs::file_size(shared), 3u);
    });
}

TEST_F(HostWriterRows, AnyNameLinuxTakesIsWritten) {
    ForEachRow([&](const HostWriterRow& row) {
        for (const size_t length : {198u, 227u, 255u}) {
            const std::string extension = row.extension;
            const fs::path target = folder() / (std::string(length - extension.size(), 'n') + extension);
            EXPECT_EQ(row.write(*this, target.string()), row.written) << length;
            std::error_code error;
            EXPECT_GT(fs::file_size(target, error), 0u) << length;
            fs::remove(target, error);
        }
    });
    EXPECT_TRUE(NamesIn(folder()).empty()) << "a temporary file is left";
}

TEST_F(HostWriterRows, APathWithANulInItIsRefusedNotCutShort) {
    ForEachRow([&](const HostWriterRow& row) {
        std::string path = (folder() / "nul").string() + row.extension;
        path += std::string_view("\0.evil", 6);
        EXPECT_NE(row.write(*this, path), row.written);
        EXPECT_TRUE(NamesIn(folder()).empty()) << "a file was written under the name cut at the NUL";
    });
}

}  // namespace
}  // namespace scanvelt::testing
