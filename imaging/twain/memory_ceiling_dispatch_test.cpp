// Members called as a host calls them, by dispatch ID, under address-space
// ceilings from no headroom at all to 64 MB: at every ceiling the member
// answers (never an exception for the host, never a signal), and its answer
// is the truth: Ok with the work done as with no ceiling, OutOfMemory with
// GetStat saying so, or the member's own error for what is not memory.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/engine/image_resolution.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/plugin_test_support.h"
#include "imaging/twain/barcode_plugins.h"
#include "imaging/twain/member_binder.h"
#include "imaging/twain/testing/address_space_ceiling.h"
#include "imaging/twain/testing/barcode_pages.h"
#include "imaging/twain/testing/scanned_page.h"
#include "imaging/twain/twain_object.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/files/testing/scratch_folder.h"

namespace scanvelt {
namespace {

using namespace com;
using testing_support::ChildEnd;
using testing_support::RunUnderAddressSpaceCeiling;

// A4 at 150 dpi, as the other ceiling tests draw on.
constexpr int32_t kPageWidth = 1240, kPageHeight = 1754;

// Headroom over what the child has mapped: none, a little, and on to 64 MB.
const std::vector<std::size_t> kHeadroom = {0,        64 << 10, 256 << 10, 1 << 20,  2 << 20,  4 << 20,  6 << 20,
                                            8 << 20,  12 << 20, 16 << 20,  24 << 20, 32 << 20, 48 << 20, 64 << 20};

// For scans of a page of several codes: every 512 KiB up to 8 MB, where a
// reader that lost a code for want of memory would still answer Ok with the
// others.
std::vector<std::size_t> FineHeadroom() {
    std::vector<std::size_t> headroom;
    for (std::size_t bytes = 0; bytes <= (8u << 20); bytes += 512u << 10) headroom.push_back(bytes);
    return headroom;
}

// What a call answers when the member raised an exception instead.
constexpr int kRaised = -1;

class Host;

// The scanned page, a bill with a linear and a DataMatrix code, or a sheet
// of several codes of each kind.
enum class Page { Scanned, Bill, Sheet };

struct DispatchRow {
    const char* member;
    // The arguments, in declaration order.
    std::vector<VARIANT> (*arguments)(Host&);
    // What the member did: the current image, or the file it wrote.
    std::uint64_t (*work)(Host&);
    // Answers that are no lack of memory but the member's own, allowed.
    std::vector<int> ownErrors = {};
    // The page the member works on.
    Page page = Page::Scanned;
    // On the sheet: the codes of the member's kind it holds.
    int sheetCodes = 0;
};

std::uint64_t Fnv(const std::uint8_t* bytes, std::size_t size, std::uint64_t hash = 14695981039346656037ull) {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class Host {
public:
    Host() {
        EXPECT_EQ(TwainObject::Create(IID_IDispatch, reinterpret_cast<void**>(&twain_)), S_OK);
        testing_support::ScannedPage page;
        page.width = kPageWidth, page.height = kPageHeight, page.dpi = 150;
        page_ = testing_support::MakeScannedPage(page);
        texture_ = file("texture.tif");
        EXPECT_EQ(SaveImageAsTiff(page_, texture_, 0, 0), OK);
        SetBarcodePluginFile(BarcodePluginKind::Linear, MVBARCODE1D_PATH);
        SetBarcodePluginFile(BarcodePluginKind::DataMatrix, MVBARCODEDM_PATH);
    }
    ~Host() {
        control().setCurrentImage(0);
        ReleaseImage(page_);
        if (bill_) ReleaseImage(bill_);
        if (sheet_) ReleaseImage(sheet_);
        SetBarcodePluginFile(BarcodePluginKind::Linear, "");
        SetBarcodePluginFile(BarcodePluginKind::DataMatrix, "");
        if (twain_) EXPECT_EQ(twain_->Release(), 0u);
    }

    // A bill at 300 dpi with a linear code and a DataMatrix code on it.
    void makeBill() {
        if (bill_) return;
        barcode::GreyImage page = barcode::testing::WhitePage(1240, 900);
        barcode::testing::Stamp(page, testing_support::ZintSymbol(scratch_, "EANX", "400638133393", 2), 400, 300, 0);
        barcode::testing::Stamp(page, testing_support::ZintSymbol(scratch_, "DATAMATRIX", "Bill 2026/12", 3, "--square"),
                                900, 600, 0);
        bill_ = testing_support::EngineImageOf(page, 300);
    }
    // A sheet at 300 dpi with four linear codes and five DataMatrix codes.
    void makeSheet() {
        if (sheet_) return;
        barcode::GreyImage page = barcode::testing::WhitePage(1240, 1754);
        const char* const linear[] = {"400638133393", "501234567890", "871234567890", "590123412345"};
        for (int i = 0; i < 4; ++i)
            barcode::testing::Stamp(page, testing_support::ZintSymbol(scratch_, "EANX", linear[i], 2), 300,
                                    200 + 400 * i, 0);
        for (int i = 0; i < 5; ++i)
            barcode::testing::Stamp(
                page,
                testing_support::ZintSymbol(scratch_, "DATAMATRIX", "Voucher 2026/" + std::to_string(31 + i), 3,
                                            "--square"),
                900 + 120 * (i % 2), 180 + 340 * i, 25.0 * i);
        sheet_ = testing_support::EngineImageOf(page, 300);
    }
    void makePage(Page page) {
        if (page == Page::Bill) makeBill();
        if (page == Page::Sheet) makeSheet();
    }
    // The codes the last scan of the reader found: their count and values.
    std::uint64_t codesFound(const std::string& reader) {
        const int count = call((reader + "GetBarcodeCount").c_str(), {});
        std::string values = std::to_string(count);
        for (int n = 1; n <= count; ++n) values += "|" + text((reader + "GetBarcodeValue").c_str(), n);
        return Fnv(reinterpret_cast<const std::uint8_t*>(values.data()), values.size());
    }

    TwainControl& control() { return static_cast<TwainObject*>(twain_)->control(); }
    std::string file(const std::string& name) const { return scratch_.file(name); }
    const std::string& texture() const { return texture_; }
    const std::string& target() const { return target_; }
    void setTarget(std::string target) { target_ = std::move(target); }

    // Before each call: the page is current again and no file is left.
    void prepare(Page page) {
        control().setCurrentImage(page == Page::Bill ? bill_ : page == Page::Sheet ? sheet_ : page_);
        control().setLastStatus(OK);
        if (!target_.empty()) std::filesystem::remove(target_);
        // What the fixtures freed goes back where it can, as in a host that
        // made no page before: the ceiling then bounds the member's own work.
        ::malloc_trim(0);
    }

    // The member's answer, kRaised when it raised an exception.
    int call(const char* member, std::vector<VARIANT> arguments) {
        std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                          static_cast<uint32_t>(reversed.size()), 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        const HRESULT hr = twain_->Invoke(MemberBinder::IdOf(member), IID_IUnknown, 0, DISPATCH_METHOD, &params,
                                          &result, &exception, nullptr);
        for (auto& v : reversed) VariantClear(&v);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        const int answer = hr == S_OK && result.vt == VT_I4 ? result.lVal : kRaised;
        VariantClear(&result);
        return answer;
    }

    std::string text(const char* member, int32_t number) {
        std::vector<VARIANT> reversed{MakeI4(number)};
        DISPPARAMS params{reversed.data(), nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        twain_->Invoke(MemberBinder::IdOf(member), IID_IUnknown, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        std::string value = result.vt == VT_BSTR ? BstrToUtf8(result.bstrVal) : std::string();
        VariantClear(&result);
        return value;
    }

    // Every pixel of the current image and its size.
    std::uint64_t currentImage() {
        const int32_t id = control().currentImage();
        const auto [width, height] = testing_support::SizeOf(id);
        const std::vector<uint32_t> pixels = testing_support::PixelsOf(id);
        const std::uint64_t hash = Fnv(reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size() * 4);
        const int32_t size[2] = {width, height};
        return Fnv(reinterpret_cast<const std::uint8_t*>(size), sizeof size, hash);
    }
    // The bytes of the file written; 0 when there is none.
    std::uint64_t targetFile() const {
        std::ifstream in(target_, std::ios::binary);
        if (!in) return 0;
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Fnv(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

private:
    IDispatch* twain_ = nullptr;
    int32_t page_ = 0, bill_ = 0, sheet_ = 0;
    files::testing::ScratchFolder scratch_{"memory-ceiling-dispatch"};
    std::string texture_, target_;
};

std::vector<VARIANT> SavedTo(Host& h, const char* name, std::vector<VARIANT> more = {}) {
    h.setTarget(h.file(name));
    std::vector<VARIANT> arguments{MakeBstrUtf8(h.target())};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::uint64_t ImageWork(Host& h) { return h.currentImage(); }
std::uint64_t FileWork(Host& h) { return h.targetFile(); }

const DispatchRow kRows[] = {
    {"AutoDeskew", [](Host&) { return std::vector<VARIANT>{}; }, ImageWork},
    // sText, nDstLeft, nDstTop, sTextureFilePath, nFontSize, nFontStyle, sFontName, bAntiAlias.
    {"DrawTextTexture",
     [](Host& h) {
         return std::vector<VARIANT>{MakeBstrUtf8("Paid in full"), MakeI4(40), MakeI4(60), MakeBstrUtf8(h.texture()),
                                     MakeI4(120), MakeI4(1), MakeBstrUtf8("DejaVu Sans"), MakeBool(true)};
     },
     ImageWork},
    {"SaveAsJ2K", [](Host& h) { return SavedTo(h, "page.j2k", {MakeI4(16)}); }, FileWork},
    {"SaveAsJP2", [](Host& h) { return SavedTo(h, "page.jp2", {MakeI4(16)}); }, FileWork},
    // ScanMode 1: the best quality, which looks again at an enlarged copy.
    {"Barcode1DReaderDoScan", [](Host&) { return std::vector<VARIANT>{MakeI4(1)}; },
     [](Host& h) { return h.codesFound("Barcode1DReader"); }, {}, Page::Bill},
    {"BarcodeDataMatrixReaderDoScan", [](Host&) { return std::vector<VARIANT>{MakeI4(1)}; },
     [](Host& h) { return h.codesFound("BarcodeDataMatrixReader"); }, {}, Page::Bill},
    // Ok only with every code of the sheet: a code lost for want of memory is no Ok.
    {"Barcode1DReaderDoScan", [](Host&) { return std::vector<VARIANT>{MakeI4(1)}; },
     [](Host& h) { return h.codesFound("Barcode1DReader"); }, {}, Page::Sheet, 4},
    {"BarcodeDataMatrixReaderDoScan", [](Host&) { return std::vector<VARIANT>{MakeI4(1)}; },
     [](Host& h) { return h.codesFound("BarcodeDataMatrixReader"); }, {}, Page::Sheet, 5},
};

std::string RowName(const DispatchRow& row) {
    return std::string(row.member) + (row.page == Page::Sheet ? "OnASheetOfCodes" : "");
}

void PrintTo(const DispatchRow& row, std::ostream* out) { *out << RowName(row); }

class MemoryCeilingDispatchTest : public testing_support::WithBuildTreePlugin,
                                  public ::testing::WithParamInterface<DispatchRow> {};

TEST_P(MemoryCeilingDispatchTest, AnswersTheTruthUnderEveryCeiling) {
    const DispatchRow& row = GetParam();
    Host host;
    ASSERT_NO_FATAL_FAILURE(host.makePage(row.page));
    const auto run = [&](std::optional<std::size_t> headroom) {
        std::vector<VARIANT> arguments;
        int stored = -1;
        const ChildEnd end = RunUnderAddressSpaceCeiling(
            headroom,
            [&] {
                arguments = row.arguments(host);
                host.prepare(row.page);
            },
            [&] {
                const int answer = host.call(row.member, arguments);
                stored = host.call("GetStat", {});
                return answer;
            },
            [&] {
                // The fingerprint's lowest bit tells whether GetStat said
                // OutOfMemory after the call.
                const std::uint64_t work = row.work(host);
                return stored == OutOfMemory ? work | 1 : work & ~std::uint64_t{1};
            });
        return end;
    };
    const std::string name = RowName(row);
    const ChildEnd unlimited = run(std::nullopt);
    ASSERT_EQ(unlimited.answer, std::optional<int>(OK)) << name << " with no ceiling: " << unlimited.describe();
    ASSERT_NE(unlimited.fingerprint, 0u);
    int ok = 0, outOfMemory = 0;
    std::string answers;
    for (std::size_t headroom : row.page == Page::Sheet ? FineHeadroom() : kHeadroom) {
        const ChildEnd end = run(headroom);
        const std::string where = name + " with " + std::to_string(headroom >> 10) +
                                  " KiB of headroom: ";
        answers += " " + end.describe();
        ASSERT_EQ(end.signal, 0) << where << end.describe();
        ASSERT_TRUE(end.answer) << where << end.describe();
        const int answer = *end.answer;
        ASSERT_NE(answer, kRaised) << where << "an exception instead of an answer";
        if (answer == OK) {
            ++ok;
            EXPECT_EQ(end.fingerprint, unlimited.fingerprint) << where << "answered Ok, but did not do its work";
        } else if (answer == OutOfMemory) {
            ++outOfMemory;
            EXPECT_EQ(end.fingerprint & 1, 1u) << where << "answered OutOfMemory, but GetStat says otherwise";
        } else {
            EXPECT_NE(std::find(row.ownErrors.begin(), row.ownErrors.end(), answer), row.ownErrors.end())
                << where << "answered " << answer << ", which is not what it answers for memory";
        }
    }
    if (row.page == Page::Sheet) {
        // Here, not first: a scan in this process would leave the children
        // its heap. Without a ceiling the reader finds every code of its kind.
        host.prepare(row.page);
        ASSERT_EQ(host.call(row.member, row.arguments(host)), OK);
        const std::string reader = std::string(row.member).substr(0, std::strlen(row.member) - strlen("DoScan"));
        EXPECT_EQ(host.call((reader + "GetBarcodeCount").c_str(), {}), row.sheetCodes) << name;
    }
    EXPECT_GT(outOfMemory, 0) << name << " never ran out, so the ceilings test nothing:" << answers;
    EXPECT_GT(ok, 0) << name << " never had room enough:" << answers;
}

INSTANTIATE_TEST_SUITE_P(Members, MemoryCeilingDispatchTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<DispatchRow>& info) { return RowName(info.param); });

// Memory that runs out in any member, whatever it answers, is an answer: a
// status member answers OutOfMemory, any other nothing, and GetStat says
// OutOfMemory after both; never an exception for the host.
TEST(AnsweringOutOfMemory, EveryKindOfMemberAnswersAndGetStatSaysOutOfMemory) {
    struct Case {
        const char* member;
        VARTYPE answered;
        int32_t answer;
    };
    for (const Case& c : {Case{"AutoDeskew", VT_I4, OutOfMemory}, Case{"IsBlank", VT_EMPTY, 0},
                          Case{"Encode64String", VT_EMPTY, 0}, Case{"TwainAcquireToMorvalenImage", VT_EMPTY, 0}}) {
        SCOPED_TRACE(c.member);
        TwainControl control;
        bool ran = false;
        const MemberHandler handler = AnsweringOutOfMemory(
            MemberBinder::IdOf(c.member), INVOKE_FUNC,
            [&ran](const BoundArguments&, VARIANT& result, EXCEPINFO*) -> HRESULT {
                ran = true;
                result = MakeI4(7);  // what it had answered so far is not kept
                throw std::bad_alloc();
            },
            control);
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(handler(BoundArguments{}, result, nullptr), S_OK);
        EXPECT_TRUE(ran);
        EXPECT_EQ(result.vt, c.answered);
        if (c.answered == VT_I4) EXPECT_EQ(result.lVal, c.answer);
        EXPECT_EQ(control.GetStat(), OutOfMemory);
        VariantClear(&result);
    }
}

}  // namespace
}  // namespace scanvelt
