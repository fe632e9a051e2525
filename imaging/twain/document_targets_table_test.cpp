// The files of the documents written page by page, called by dispatch ID on
// two controls of one process: a file has one writer, whichever control
// started it. A second document on it is refused at its start, a one-page
// save onto it is refused (the document would replace the saved file at its
// stop), and both hold for the file however it is named. A name longer than
// the file system holds is refused at the start, not after the last page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "imaging/engine/image_table.h"
#include "imaging/engine/testing/plugin_test_support.h"
#include "imaging/output/testing/pdf_test_support.h"
#include "imaging/twain/testing/twain_tables.h"

namespace scanvelt::testing {
namespace {

namespace fs = std::filesystem;

class DocumentTargetsTable : public TwainTableOver<testing_support::WithBuildTreePlugin> {
protected:
    void SetUp() override {
        TwainTableOver::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(TwainObject::Create(com::IID_IDispatch, reinterpret_cast<void**>(&other)), com::S_OK);
        fs::create_directory(folder() / "docs");
    }
    void TearDown() override {
        for (com::IDispatch* control : {twain, other})
            if (control) static_cast<TwainObject*>(control)->control().setCurrentImage(0);
        if (other) EXPECT_EQ(other->Release(), 0u);
        other = nullptr;
        for (const int32_t page : pages_)
            if (NativeImageOf(page) != nullptr) ReleaseImage(page);
        TwainTableOver::TearDown();
    }

public:
    // `member` called by dispatch ID on `control`.
    CallAnswer on(com::IDispatch* control, const char* member, const std::vector<RowArgument>& args = {}) {
        std::swap(twain, control);
        CallAnswer answer = call(member, args);
        std::swap(twain, control);
        return answer;
    }
    // A new page, made the current image of `control`.
    int32_t pageOf(com::IDispatch* control) {
        const int32_t page = testing_support::MakePage(40, 30);
        pages_.push_back(page);
        static_cast<TwainObject*>(control)->control().setCurrentImage(page);
        return page;
    }
    fs::path folder() const { return scratch_.path(); }
    std::string bytesOf(const fs::path& file) const { return testing_support::ReadBytes(file.string()); }

    com::IDispatch* other = nullptr;

private:
    std::vector<int32_t> pages_;
};

// A document written page by page, through its members.
struct DocumentKind {
    const char* member;
    // Its start's answer for a file it may not write.
    int32_t refused;
    // What the finished file starts with.
    const char* header;
    int32_t (*begin)(DocumentTargetsTable&, com::IDispatch*, const std::string& path);
    int32_t (*add)(DocumentTargetsTable&, com::IDispatch*);
    int32_t (*stop)(DocumentTargetsTable&, com::IDispatch*);
};

const DocumentKind kDocumentKinds[] = {
    {"TwainPdfStart", CanNotCreateFile, "%PDF-",
     [](DocumentTargetsTable& t, com::IDispatch* c, const std::string& path) {
         return t.on(c, "TwainPdfStart", {path, "Batch", "Scanner", "Ann", "Maker"}).number;
     },
     [](DocumentTargetsTable& t, com::IDispatch* c) {
         return t.on(c, "TwainAddMorvalenImageToPdf", {t.pageOf(c)}).number;
     },
     [](DocumentTargetsTable& t, com::IDispatch* c) { return t.on(c, "TwainPdfStop").number; }},
    {"TiffSaveAsNativeMultiPage", Win32Error, "II*",
     [](DocumentTargetsTable& t, com::IDispatch* c, const std::string& path) {
         t.pageOf(c);
         return t.on(c, "TiffSaveAsNativeMultiPage", {path, 6}).number;
     },
     [](DocumentTargetsTable& t, com::IDispatch* c) {
         return t.on(c, "TiffAddToNativeMultiPage", {t.pageOf(c)}).number;
     },
     [](DocumentTargetsTable& t, com::IDispatch* c) { return t.on(c, "TiffCloseNativeMultiPage").number; }},
};
const bool kDocumentKindsRegistered = RegisterMemberTable("_Twain", kDocumentKinds);

TEST_F(DocumentTargetsTable, TwoControlsNeverWriteOneFile) {
    ASSERT_TRUE(kDocumentKindsRegistered);
    for (const DocumentKind& first : kDocumentKinds) {
        for (const DocumentKind& second : kDocumentKinds) {
            SCOPED_TRACE(std::string(first.member) + " open on one control, then " + second.member + " on the other");
            const fs::path path = folder() / "docs" / "bill.doc";
            fs::remove(path);
            ASSERT_EQ(first.begin(*this, twain, path.string()), OK);
            // The same file, however it is named.
            EXPECT_EQ(second.begin(*this, other, path.string()), second.refused);
            EXPECT_EQ(on(other, "GetStat").number, second.refused);
            EXPECT_EQ(second.begin(*this, other, (folder() / "docs/../docs/./bill.doc").string()), second.refused);

            // The first document goes on, and is the file.
            EXPECT_EQ(first.add(*this, twain), OK);
            EXPECT_EQ(first.stop(*this, twain), OK);
            EXPECT_EQ(bytesOf(path).substr(0, std::string(first.header).size()), first.header);

            // Once it is finished, the file is free for the other control.
            ASSERT_EQ(second.begin(*this, other, path.string()), OK);
            EXPECT_EQ(second.add(*this, other), OK);
            EXPECT_EQ(second.stop(*this, other), OK);
            EXPECT_EQ(bytesOf(path).substr(0, std::string(second.header).size()), second.header);
        }
    }
}

// A one-page save of the current image; answers the member's status (a
// Boolean member: its status after a False).
struct OnePageSave {
    const char* member;
    std::vector<RowArgument> after;  // the arguments after the path
    bool answersBoolean;
};

const OnePageSave kOnePageSaves[] = {
    {"SaveAsPNG", {}, false},
    {"SaveAsJPEG", {75}, false},
    {"SaveAsTIFF", {6}, false},
    {"SaveAsBmp", {}, false},
    {"SaveAsPDF", {"Bill", "Desk", "Ann", "Maker"}, true},
};
const bool kOnePageSavesRegistered = RegisterMemberTable("_Twain", kOnePageSaves);

int32_t Save(DocumentTargetsTable& t, com::IDispatch* control, const OnePageSave& save, const fs::path& path) {
    std::vector<RowArgument> args{path.string()};
    args.insert(args.end(), save.after.begin(), save.after.end());
    const CallAnswer answer = t.on(control, save.member, args);
    if (!save.answersBoolean) return answer.number;
    return answer.number == com::VARIANT_TRUE ? OK : t.on(control, "GetStat").number;
}

TEST_F(DocumentTargetsTable, AOnePageSaveOntoAnOpenDocumentsFileIsRefusedAndElsewhereWritten) {
    ASSERT_TRUE(kDocumentKindsRegistered && kOnePageSavesRegistered);
    for (const DocumentKind& document : kDocumentKinds) {
        SCOPED_TRACE(document.member);
        const fs::path path = folder() / "docs" / "bill.doc";
        fs::remove(path);
        ASSERT_EQ(document.begin(*this, twain, path.string()), OK);
        for (const OnePageSave& save : kOnePageSaves) {
            SCOPED_TRACE(save.member);
            // From the control writing the document (the multi-page TIFF's
            // first page still its current image) and from another one.
            for (com::IDispatch* control : {twain, other}) {
                if (static_cast<TwainObject*>(control)->control().currentImage() == 0) pageOf(control);
                EXPECT_EQ(Save(*this, control, save, path), WrongState);
                EXPECT_EQ(Save(*this, control, save, folder() / "docs/../docs/bill.doc"), WrongState);
                EXPECT_FALSE(fs::exists(path));
                const fs::path elsewhere = folder() / (std::string("elsewhere-") + save.member);
                EXPECT_EQ(Save(*this, control, save, elsewhere), OK);
                EXPECT_GT(fs::file_size(elsewhere), 0u);
                fs::remove(elsewhere);
            }
        }
        EXPECT_EQ(document.add(*this, twain), OK);
        EXPECT_EQ(document.stop(*this, twain), OK);
        EXPECT_EQ(bytesOf(path).substr(0, std::string(document.header).size()), document.header);
        // The finished document's file takes a one-page save again.
        EXPECT_EQ(Save(*this, other, kOnePageSaves[0], path), OK);
    }
}

TEST_F(DocumentTargetsTable, ADocumentOnANameLongerThanTheFileSystemHoldsIsRefusedAtItsStart) {
    ASSERT_TRUE(kDocumentKindsRegistered);
    for (const DocumentKind& document : kDocumentKinds) {
        SCOPED_TRACE(document.member);
        const fs::path path = folder() / std::string(256, 'n');
        EXPECT_EQ(document.begin(*this, twain, path.string()), document.refused);
        EXPECT_EQ(on(twain, "GetStat").number, document.refused);
        // No document is open to take pages that would be lost at its end.
        EXPECT_NE(document.add(*this, twain), OK);
    }
    EXPECT_TRUE(fs::is_empty(folder() / "docs"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace scanvelt::testing
