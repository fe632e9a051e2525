// The register's scan and view buttons, with the scan window driving
// scripted scanning controls.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "petty/register/register_save_test_support.h"
#include "petty/scanning/leftover_bills.h"
#include "petty/scanning/formscan.h"
#include "petty/scanning/scan_control_ids.h"
#include "petty/scanning/testing/lost_bills.h"
#include "platform/com/testing/private_registry.h"
#include "petty/scanning/testing/scripted_scanner.h"
#include "platform/files/atomic_file_writer.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/jet/testing/failing_writes.h"

namespace petty {
namespace {

using ::testing::ElementsAre;

class BillButtonsTest : public testing::RegisterSaveTest {
protected:
    BillButtonsTest() {
        appState().documentsFolder = appState().programFolder + "\\documents\\";
        std::filesystem::create_directory(documents());
        setScanControlsFactory([this] { return ScanControlsOrReason{scanner.controls(), {}}; });
    }
    ~BillButtonsTest() override { setScanControlsFactory({}); }
    std::filesystem::path documents() const { return folder.path() / "documents"; }
    // The register showing a saved voucher of the open period.
    frmpettycash& registerAt(int64_t voucherId) {
        frmpettycash& w = shownRegister();
        showVoucher(w, voucherId);
        return w;
    }
    // The scan window's steps the user clicks once it shows.
    void expectStored(const std::string& name) {
        ui.expectMessage("Completed ! The bill is stored as " + (documents() / name).string() + ".");
    }
    // The question of a scan for a voucher whose bill is `bill` (the files it stands for).
    void expectReplaceQuestion(int64_t voucher, const std::string& bill, forms::MsgResult answer) {
        ui.expectMessage("Voucher " + std::to_string(voucher) + " already has the bill " + bill +
                             ". Replace it with a new scan? The bill it replaces is kept in " +
                             (documents() / "replaced").string() + ".",
                         answer);
    }
    void expectStoredReplacing(const std::string& name, const std::string& kept) {
        ui.expectMessage("Completed ! The bill is stored as " + (documents() / name).string() +
                         ". The bill it replaces is kept as " + (documents() / "replaced" / kept).string() + ".");
    }
    std::vector<std::string> lost() { return testing::lostBills(db); }
    static std::string contentOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void userScans(std::vector<int> steps) {
        host.expectModal<Formscan>("Formscan", [steps](Formscan& window) {
            for (int step : steps) ASSERT_TRUE(forms::user::click(window.MyButton1[step]));
        });
    }

    testing::ScriptedScanner scanner;
    vb::FixedClock tenFortyTwo{*vb::DateTime::fromParts(2024, 5, 15, 10, 42, 5)};
    vb::ScopedClock useTenFortyTwo{tenFortyTwo};
};

TEST_F(BillButtonsTest, AScannedBillIsStoredWithItsVoucherAndTheNamesAreClearedAfter) {
    const int64_t voucher = fund("500");
    setColumn(voucher, "Narration", "cash from the bank");
    frmpettycash& w = registerAt(voucher);
    const std::string bill = std::to_string(voucher) + "_1042.jpg";
    userScans({Formscan::ScanToJpeg, Formscan::Close});
    expectStored(bill);
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));

    EXPECT_TRUE(std::filesystem::exists(documents() / bill));
    EXPECT_EQ(stored(voucher, "document").asText(), bill) << "the name carries its extension";
    EXPECT_EQ(w.Textpcash[kDocumentBox].text(), bill);
    EXPECT_EQ(appState().scanBaseName, "");
    EXPECT_EQ(appState().scannedFilePath, "");
}

// The bill belongs to the voucher the scan started from: the register moved
// on meanwhile (the window's events run between the scanner's chunks), yet
// the name is written to the first voucher, by its number, and that voucher
// is shown again; no "not saved" for a voucher that is not the last.
TEST_F(BillButtonsTest, TheBillStaysWithTheVoucherTheScanStartedFrom) {
    const int64_t first = fund("500");
    const int64_t second = fund("200");
    const int64_t last = fund("100");
    for (int64_t id : {first, second, last}) setColumn(id, "Narration", "cash from the bank");
    frmpettycash& w = registerAt(first);
    scanner.pages = 3;
    scanner.duringPage = [&](int page) {
        if (page == 2) showVoucher(w, second);
    };
    const std::string bill = std::to_string(first) + "_1042.pdf";
    userScans({Formscan::ScanAllToPdf, Formscan::Close});
    expectStored(bill);
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));

    EXPECT_EQ(stored(first, "document").asText(), bill);
    EXPECT_TRUE(stored(second, "document").isNull());
    EXPECT_TRUE(stored(last, "document").isNull());
    EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(first)) << "the scanned voucher is shown";
    EXPECT_EQ(w.Textpcash[kDocumentBox].text(), bill);
    EXPECT_NO_THROW(ui.verifyDone());
}

// The book refuses the name (another program closed the voucher's period
// while the window was open): no "Completed !"; the user is told that the
// voucher has no bill and where the scan is kept; nothing else is written.
TEST_F(BillButtonsTest, ABillTheBookRefusesIsToldWithItsFile) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    const std::string bill = std::to_string(voucher) + "_1042.pdf";
    scanner.duringPage = [&](int) { setColumn(voucher, "Closed", "Yes"); };
    userScans({Formscan::ScanAllToPdf, Formscan::Close});
    ui.expectMessage("The bill was scanned to " + (documents() / bill).string() + " but the book did not store it: voucher " +
                     std::to_string(voucher) + " is no longer an open voucher of the book. The file is kept as " +
                     (documents() / "replaced" / bill).string() + ".");
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_TRUE(std::filesystem::exists(documents() / "replaced" / bill));
    EXPECT_TRUE(stored(voucher, "document").isNull());
    EXPECT_THAT(lost(), ::testing::IsEmpty());
}

// A voucher with changes not saved is saved first: its pending row is not
// written behind the user's back.
TEST_F(BillButtonsTest, AVoucherWithUnsavedChangesIsNotScanned) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    w.Textpcash[kNarrationBox].setText("changed");
    ASSERT_TRUE(w.Textpcash[kNarrationBox].dataChanged());
    ui.expectMessage("Please save the record and then scan the bill!");
    forms::user::click(w.cmdScanDoc);
    EXPECT_TRUE(host.modalsShown().empty());
    EXPECT_TRUE(stored(voucher, "document").isNull());
}

// Closing the scan window without a bill says nothing and writes nothing.
TEST_F(BillButtonsTest, AScanWindowClosedWithoutAFileLeavesTheVoucherAloneAndSaysNothing) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    host.expectModal<Formscan>("Formscan", [](Formscan& window) { window.unload(); });
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_TRUE(stored(voucher, "document").isNull());

    testing::ScriptedScanner::write((documents() / "older.jpg").string(), "x");
    userScans({Formscan::Close});
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_TRUE(stored(voucher, "document").isNull());
    EXPECT_NO_THROW(ui.verifyDone());
}

// A re-scan of a voucher that has a bill (the approval user may scan one)
// asks first. No: nothing is scanned. Yes: the new bill is the voucher's and
// the one it replaces is kept, as it was, in the folder of replaced bills;
// a re-scan in the same minute never overwrites the earlier bill.
TEST_F(BillButtonsTest, AReScanAsksAndKeepsTheReplacedBill) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    const std::string first = std::to_string(voucher) + "_1042.jpg";
    const std::string second = std::to_string(voucher) + "_1042-2.jpg";
    userScans({Formscan::ScanToJpeg, Formscan::Close});
    expectStored(first);
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    testing::ScriptedScanner::write((documents() / first).string(), "the first bill");

    appState().superUserLogin = true;
    appState().currentUserName = testing::kApprovalUser;
    showVoucher(w, voucher);
    ASSERT_TRUE(w.cmdScanDoc.enabled()) << "the approval user may scan a voucher that has a bill";
    userScans({Formscan::ScanToJpeg, Formscan::Close});
    expectReplaceQuestion(voucher, (documents() / first).string(), forms::MsgResult::No);
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    const std::vector<std::string> members = scanner.twain.members();
    EXPECT_EQ(std::count(members.begin(), members.end(), "TwainAcquireToMorvalenImage"), 1) << "no second scan ran";
    EXPECT_EQ(stored(voucher, "document").asText(), first);
    EXPECT_FALSE(std::filesystem::exists(documents() / second));

    userScans({Formscan::ScanToJpeg, Formscan::Close});
    expectReplaceQuestion(voucher, (documents() / first).string(), forms::MsgResult::Yes);
    expectStoredReplacing(second, first);
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_EQ(stored(voucher, "document").asText(), second);
    EXPECT_EQ(w.Textpcash[kDocumentBox].text(), second);
    EXPECT_FALSE(std::filesystem::exists(documents() / first));
    EXPECT_EQ(contentOf(documents() / "replaced" / first), "the first bill");
    EXPECT_THAT(lost(), ::testing::IsEmpty());
    EXPECT_NO_THROW(ui.verifyDone());
    // The approval user's replacement is in the change log: who, when, the
    // old and the new file (the clerk's first bill, and No, wrote nothing).
    jet::Recordset log = db.openRecordset("SELECT [Date], [user], [changelog], [voucherID] FROM changelog");
    ASSERT_FALSE(log.eof());
    EXPECT_EQ(log.field("user").asText(), testing::kApprovalUser);
    EXPECT_EQ(log.field("Date").asText(), jet::Value(tenFortyTwo.now()).asText());
    EXPECT_EQ(log.field("voucherID").asLong(), voucher);
    EXPECT_EQ(log.field("changelog").asText(), "Bill of voucher No:" + std::to_string(voucher) + " replaced: " + first +
                                                   " -> " + second + ", kept as replaced/" + first);
    log.moveNext();
    EXPECT_TRUE(log.eof());
}

// A name from before, without its ending, stands for every file it has: a
// re-scan keeps them all; a kept name already taken gets a number.
TEST_F(BillButtonsTest, ReplacingAnOldNameKeepsEveryFileItStoodFor) {
    const int64_t voucher = fund("500");
    appState().superUserLogin = true;
    appState().currentUserName = testing::kApprovalUser;
    const std::string old = std::to_string(voucher) + "_0900";
    setColumn(voucher, "document", old);
    std::filesystem::create_directory(documents() / "replaced");
    testing::ScriptedScanner::write((documents() / "replaced" / (old + ".jpg")).string(), "kept before");
    for (const char* ending : {".jpg", ".pdf"}) testing::ScriptedScanner::write((documents() / (old + ending)).string(), ending);
    frmpettycash& w = registerAt(voucher);
    userScans({Formscan::ScanAllToPdf, Formscan::Close});
    expectReplaceQuestion(voucher, (documents() / (old + ".jpg")).string() + " and " + (documents() / (old + ".pdf")).string(),
                          forms::MsgResult::Yes);
    const std::string bill = std::to_string(voucher) + "_1042.pdf";
    ui.expectMessage("Completed ! The bill is stored as " + (documents() / bill).string() + ". The bill it replaces is kept as " +
                     (documents() / "replaced" / (old + "-2.jpg")).string() + ". The bill it replaces is kept as " +
                     (documents() / "replaced" / (old + ".pdf")).string() + ".");
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_EQ(stored(voucher, "document").asText(), bill);
    EXPECT_EQ(contentOf(documents() / "replaced" / (old + ".jpg")), "kept before");
    EXPECT_EQ(contentOf(documents() / "replaced" / (old + "-2.jpg")), ".jpg");
    EXPECT_EQ(contentOf(documents() / "replaced" / (old + ".pdf")), ".pdf");
    EXPECT_THAT(lost(), ::testing::IsEmpty());
}

// Several scans in one window: each is the voucher's before "Completed !" is
// told, a second asks whether it replaces the first, and no file is left
// that no voucher names, whichever the answer.
TEST_F(BillButtonsTest, SeveralScansInOneWindowAskAndLoseNoBill) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    const std::string pdf = std::to_string(voucher) + "_1042.pdf";
    const std::string jpeg = std::to_string(voucher) + "_1042.jpg";
    scanner.pages = 10;
    int64_t voucherBillWhenTold = 0;
    host.expectModal<Formscan>("Formscan", [&](Formscan& window) {
        ASSERT_TRUE(forms::user::click(window.MyButton1[Formscan::ScanAllToPdf]));
        voucherBillWhenTold = stored(voucher, "document").isNull() ? 0 : 1;
        ASSERT_TRUE(forms::user::click(window.MyButton1[Formscan::ScanToJpeg]));
        ASSERT_TRUE(forms::user::click(window.MyButton1[Formscan::ScanAllToTiff]));
        ASSERT_TRUE(forms::user::click(window.MyButton1[Formscan::Close]));
    });
    expectStored(pdf);
    expectReplaceQuestion(voucher, (documents() / pdf).string(), forms::MsgResult::Yes);
    expectStoredReplacing(jpeg, pdf);
    expectReplaceQuestion(voucher, (documents() / jpeg).string(), forms::MsgResult::No);
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_EQ(voucherBillWhenTold, 1) << "the voucher named the bill when the user was told it is stored";
    EXPECT_EQ(stored(voucher, "document").asText(), jpeg);
    EXPECT_EQ(w.Textpcash[kDocumentBox].text(), jpeg);
    EXPECT_TRUE(std::filesystem::exists(documents() / "replaced" / pdf));
    EXPECT_FALSE(std::filesystem::exists(documents() / (std::to_string(voucher) + "_1042multipage.tif")));
    EXPECT_THAT(lost(), ::testing::IsEmpty());
    EXPECT_NO_THROW(ui.verifyDone());
}

// A bill a killed scan left in place before its voucher named it is given to
// its voucher when the register opens, and the user is told once. One whose
// voucher has a bill of its own, or whose voucher is no longer in the book
// (a deletion stopped before it kept the bill), is kept with the replaced
// bills; files of other names stay as they are.
TEST_F(BillButtonsTest, ALeftoverBillIsLinkedWhenTheRegisterOpensAndToldOnce) {
    const int64_t bare = fund("500");
    const int64_t billed = fund("200");
    const std::string leftover = std::to_string(bare) + "_0915-2.pdf";
    const std::string own = std::to_string(billed) + "_0800.jpg";
    const std::string second = std::to_string(billed) + "_0916multipage.tif";
    setColumn(billed, "document", own);
    for (const std::string& name : {leftover, own, second, std::string("notes.txt"), std::string("999_0915.jpg")})
        testing::ScriptedScanner::write((documents() / name).string(), name);
    ui.expectMessage("The bill " + (documents() / leftover).string() + " is now the bill of voucher " + std::to_string(bare) +
                     ": the program had stopped before its scan was linked to the voucher.\r\nThe bill " +
                     (documents() / second).string() + " was scanned for voucher " + std::to_string(billed) +
                     ", which keeps its bill " + own + ": the scan is kept as " +
                     (documents() / "replaced" / second).string() + ".\r\nThe bill " +
                     (documents() / "999_0915.jpg").string() +
                     " was scanned for voucher 999, which is no longer in the book: the bill is kept as " +
                     (documents() / "replaced" / "999_0915.jpg").string() + ".");
    frmpettycash& w = registerAt(bare);
    EXPECT_EQ(stored(bare, "document").asText(), leftover);
    EXPECT_EQ(w.Textpcash[kDocumentBox].text(), leftover) << "the register shows the voucher with its bill";
    EXPECT_EQ(stored(billed, "document").asText(), own);
    EXPECT_TRUE(std::filesystem::exists(documents() / "notes.txt"));
    EXPECT_EQ(contentOf(documents() / "replaced" / "999_0915.jpg"), "999_0915.jpg");
    EXPECT_NO_THROW(ui.verifyDone());

    formInstances().releaseAll();
    registerAt(bare);  // told once: nothing is left to tell
    EXPECT_NO_THROW(ui.verifyDone());
}

TEST_F(BillButtonsTest, ClosedUnsavedAndUnnumberedVouchersAreNotScanned) {
    const int64_t voucher = fund("500");
    setColumn(voucher, "Closed", "Yes");
    frmpettycash& w = shownRegister();
    w.Textpcash[kClosedBox].setText("Yes");
    ui.expectMessage("Closed!");
    w.cmdScanDoc_Click();
    w.Textpcash[kClosedBox].setText("No");
    w.Textpcash[kVoucherIdBox].setText("");
    ui.expectMessage("Voucher No is not available for this pettycash voucher!");
    w.cmdScanDoc_Click();
    EXPECT_EQ(ui.beepCount(), 2);
    EXPECT_TRUE(host.modalsShown().empty());
}

TEST_F(BillButtonsTest, AScanningLibraryThatCannotBeCreatedIsNamedOnTheButton) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    setScanControlsFactory([] { return ScanControlsOrReason{std::nullopt, "Bill scanning is not available: test."}; });
    ui.expectMessage("Bill scanning is not available: test.");
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_TRUE(host.modalsShown().empty());
}

// A registration that names a scanning library no longer there says which
// file it names, so the user knows what is missing.
TEST_F(BillButtonsTest, AMissingScanningLibraryIsNamedByItsRegisteredPath) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    com::testing::PrivateRegistry registry;
    const std::string library = (folder.path() / "gone" / "libscanvelt.so").string();
    ASSERT_EQ(com::UpdateRegistry(registry.path(),
                                  [&](com::Registry& r) {
                                      for (const char* id : {scan_ids::kTwainClassId, scan_ids::kViewerClassId})
                                          r.SetValue("CLSID\\" + std::string(id) + "\\InprocServer32", "", library);
                                  }),
              com::S_OK);
    setScanControlsFactory({});
    ui.expectMessage("Bill scanning is not available: the scanning library " + library +
                     " is missing (0x800401F8). Start the program with scripts/ostrelle, which registers it.");
    ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
    EXPECT_TRUE(host.modalsShown().empty());
}

// A name with its extension opens that file, whatever else shares its base name.
TEST_F(BillButtonsTest, TheViewButtonOpensTheFileTheVoucherNames) {
    const int64_t voucher = fund("500");
    setColumn(voucher, "document", "3_0915.pdf");
    frmpettycash& w = registerAt(voucher);
    // Written once the register is open: at its opening, files of voucher 3 (not in the book) would be kept aside.
    for (const char* name : {"3_0915.jpg", "3_0915multipage.tif", "3_0915.pdf"})
        testing::ScriptedScanner::write((documents() / name).string(), "x");
    ASSERT_TRUE(forms::user::click(w.cmdViewBill));
    EXPECT_THAT(ui.journalLines(), ElementsAre("shell Open: " + (documents() / "3_0915.pdf").string() + " -> 42"));
}

// A name without extension (books from before) opens its one file, and asks
// which when several files share it; a cancelled choice opens nothing.
TEST_F(BillButtonsTest, AnOldNameWithoutExtensionOpensItsFileOrAsksWhich) {
    const int64_t voucher = fund("500");
    setColumn(voucher, "document", "7_0900");
    frmpettycash& w = registerAt(voucher);
    ASSERT_EQ(w.Textpcash[kDocumentBox].text(), "7_0900");

    ui.expectMessage("Document does not exist or is in the root of hard-disk!");
    ASSERT_TRUE(forms::user::click(w.cmdViewBill));
    testing::ScriptedScanner::write((documents() / "7_0900multipage.tif").string(), "x");
    ui.clearJournal();
    ASSERT_TRUE(forms::user::click(w.cmdViewBill));
    EXPECT_THAT(ui.journalLines(), ElementsAre("shell Open: " + (documents() / "7_0900multipage.tif").string() + " -> 42"));

    for (const char* name : {"7_0900.jpg", "7_0900.pdf"}) testing::ScriptedScanner::write((documents() / name).string(), "x");
    const std::string question = "Several files carry this bill's name:\r\n1: " + (documents() / "7_0900.jpg").string() +
                                 "\r\n2: " + (documents() / "7_0900.pdf").string() + "\r\n3: " +
                                 (documents() / "7_0900multipage.tif").string() +
                                 "\r\nType the number of the file to open:";
    ui.expectInputBox(question, "2");
    ui.clearJournal();
    ASSERT_TRUE(forms::user::click(w.cmdViewBill));
    EXPECT_EQ(ui.journalLines().back(), "shell Open: " + (documents() / "7_0900.pdf").string() + " -> 42");
    ui.expectInputBox(question, "");
    ui.clearJournal();
    ASSERT_TRUE(forms::user::click(w.cmdViewBill));
    for (const std::string& line : ui.journalLines()) EXPECT_EQ(line.rfind("shell", 0), std::string::npos) << line;
}

// No program on the desktop opens the file: the user is told which file it
// is, whether the desktop says so at once or only later (its opener can take
// seconds to fail).
TEST_F(BillButtonsTest, AMissingOpenerIsToldWithTheFilesPath) {
    const int64_t voucher = fund("500");
    setColumn(voucher, "document", "7_0900.jpg");
    frmpettycash& w = registerAt(voucher);
    testing::ScriptedScanner::write((documents() / "7_0900.jpg").string(), "x");
    const std::string told =
        "No program on this desktop opens 7_0900.jpg; the file is " + (documents() / "7_0900.jpg").string();
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "told later" : "told at once");
        ui.clearJournal();
        ui.setShellResult(later ? 42 : 31);
        ui.setShellFailsLater(later);
        if (!later) ui.expectMessage(told);
        ASSERT_TRUE(forms::user::click(w.cmdViewBill));
        if (later) {
            EXPECT_TRUE(ui.messages().empty());
            ui.expectMessage(told);
            EXPECT_EQ(ui.deliverLateShellFailures(), 1);
        }
        EXPECT_EQ(ui.journal().back().icon, forms::MsgIcon::Information);
        ui.verifyDone();
    }
}

// A stored name that is not a plain file name never reaches outside the folder.
TEST_F(BillButtonsTest, ANameWithAFolderOrWildcardOpensNothing) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    testing::ScriptedScanner::write((documents() / "7_0900.jpg").string(), "x");
    for (const char* stored : {"*", "../business.mdb", "..\\business.mdb", ".hidden.jpg"}) {
        std::string name = stored;
        ui.expectMessage("Document does not exist or is in the root of hard-disk!");
        w.OpenBillDocument(name);
    }
    for (const std::string& line : ui.journalLines()) EXPECT_EQ(line.rfind("shell", 0), std::string::npos) << line;
}

TEST_F(BillButtonsTest, AVoucherWithoutABillSaysSo) {
    const int64_t voucher = fund("500");
    frmpettycash& w = registerAt(voucher);
    ui.expectMessage("No scanned bill found for this pettycash voucher!!");
    w.cmdViewBill_Click();
    std::string name;
    ui.expectMessage("No document specified!");
    w.OpenBillDocument(name);
}


// A scan killed at any moment after its file is in place, as a crash or a
// power cut would: a child process scans and is killed right after the
// scanner saved the file, or at the nth write of the book (n = 1, 2, ...
// until the scan runs through). "Completed !" is told only once the voucher
// names the file; at the next start (the writer's temporaries cleared, the
// leftovers linked) every file is named by a voucher or kept with the
// replaced bills, the voucher names a bill that is there, and the user is
// told once.
class BillKillTest : private jet::testing::FailingWritesFirst, public BillButtonsTest {
protected:
    struct Run {
        bool killed = false;
        std::vector<std::string> told;
    };

    // The child scans with `step` for the voucher shown, killed at `killAt`
    // (0: right after the scanner saved the file; n: at the nth write of the book).
    Run scanKilledAt(int64_t voucher, int step, int killAt) {
        int pipeEnds[2];
        EXPECT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            // Every question is answered Yes; every message goes to the parent as a line.
            forms::AgreeingUi reporting;
            reporting.onMessage = [report = pipeEnds[1]](const std::string& text) {
                const std::string line = text + "\n";
                (void)!::write(report, line.data(), line.size());
            };
            forms::ScopedUi useReporting(reporting);
            frmpettycash& w = registerAt(voucher);
            const testing::ScriptedControl::Script scripted = scanner.twain.script;
            scanner.twain.script = [&](const testing::ScriptedControl::Call& call, com::VARIANT& result) {
                const com::HRESULT hr = scripted(call, result);
                if (killAt == 0 && (call.member == "SaveAsJPEG" || call.member == "TwainPdfStop")) ::kill(::getpid(), SIGKILL);
                return hr;
            };
            host.expectModal<Formscan>("Formscan", [step](Formscan& window) {
                forms::user::click(window.MyButton1[step]);
                forms::user::click(window.MyButton1[Formscan::Close]);
            });
            if (killAt > 0) jet::testing::failingWrites().failWrite(killAt, jet::testing::FailingWrites::Fault::Kill);
            forms::user::click(w.cmdScanDoc);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        std::string lines;
        char chunk[512];
        for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) lines.append(chunk, static_cast<size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        Run run;
        run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(run.killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
        for (size_t end; (end = lines.find('\n')) != std::string::npos; lines.erase(0, end + 1))
            run.told.push_back(lines.substr(0, end));
        return run;
    }
};

TEST_F(BillKillTest, AScanKilledAfterItsFileIsInPlaceLosesNoBill) {
    struct Case {
        const char* what;
        int step;
        const char* ending;
        bool rescan;  // the voucher has a bill, which the scan replaces
    };
    const Case cases[] = {{"a JPEG", Formscan::ScanToJpeg, ".jpg", false},
                          {"a feeder PDF", Formscan::ScanAllToPdf, ".pdf", false},
                          {"a JPEG replacing a bill", Formscan::ScanToJpeg, ".jpg", true}};
    const int64_t voucher = fund("500");
    const std::string earlier = std::to_string(voucher) + "_0900.pdf";
    const std::string scanned = std::to_string(voucher) + "_1042";
    for (const Case& c : cases) {
        int killAt = 0;
        for (;; ++killAt) {
            SCOPED_TRACE(std::string(c.what) + ", killed at " + std::to_string(killAt));
            std::filesystem::remove_all(documents());
            std::filesystem::create_directory(documents());
            setColumn(voucher, "document", c.rescan ? jet::Value(earlier) : jet::Value());
            if (c.rescan) testing::ScriptedScanner::write((documents() / earlier).string(), "the earlier bill");
            // Only the approval user may scan a voucher that has a bill.
            appState().superUserLogin = c.rescan;
            appState().currentUserName = c.rescan ? testing::kApprovalUser : testing::kUser;
            const Run run = scanKilledAt(voucher, c.step, killAt);
            const std::string bill = scanned + c.ending;
            const std::string completed = "Completed ! The bill is stored as " + (documents() / bill).string() + ".";
            for (const std::string& line : run.told)
                if (line.rfind(completed, 0) == 0) EXPECT_EQ(stored(voucher, "document").asText(), bill) << "told before the voucher named it";

            // The next start.
            files::removeStaleTemporaries(documents());
            linkLeftoverBills(db);
            EXPECT_EQ(linkLeftoverBills(db), "") << "told once";
            EXPECT_THAT(lost(), ::testing::IsEmpty());
            const std::string named = stored(voucher, "document").asText();
            EXPECT_TRUE(named == bill || (c.rescan && named == earlier)) << named;
            if (!c.rescan) EXPECT_EQ(named, bill) << "the whole scan is the voucher's: " << ::testing::PrintToString(run.told);
            if (c.rescan) {
                const std::string other = named == bill ? earlier : bill;
                EXPECT_TRUE(std::filesystem::exists(documents() / "replaced" / other)) << other;
            }
            if (!run.killed) break;
            ASSERT_LT(killAt, 200) << "the scan never ran through";
        }
        EXPECT_GE(killAt, 2) << c.what << ": the book's writes were killed too";
    }
}

// The approval user's re-scan while the book's writes fail with an I/O error
// at the nth write (n = 1, 2, ... until it runs through) and the program goes
// on: after each failure the voucher still names its bill, that bill is back
// where the voucher names it, the new scan is kept with the replaced bills
// and the change log holds no row of it.
class BillFaultTest : private jet::testing::FailingWritesFirst, public BillButtonsTest {
protected:
    void TearDown() override {
        jet::testing::failingWrites().disarm();
        BillButtonsTest::TearDown();
    }
};

TEST_F(BillFaultTest, AReplacementThatFailsPutsTheReplacedBillBackWhereTheVoucherNamesIt) {
    const int64_t voucher = fund("500");
    appState().superUserLogin = true;
    appState().currentUserName = testing::kApprovalUser;
    const std::string earlier = std::to_string(voucher) + "_0900.pdf";
    const std::string scanned = std::to_string(voucher) + "_1042.jpg";
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        formInstances().releaseAll();
        std::filesystem::remove_all(documents());
        std::filesystem::create_directory(documents());
        db.execute("DELETE FROM changelog");
        setColumn(voucher, "document", earlier);
        testing::ScriptedScanner::write((documents() / earlier).string(), "the earlier bill");
        forms::AgreeingUi agreeing;  // the replacement asked is answered Yes
        forms::ScopedUi useAgreeing(agreeing);
        frmpettycash& w = registerAt(voucher);
        userScans({Formscan::ScanToJpeg, Formscan::Close});
        jet::testing::failingWrites().failWrite(n, jet::testing::FailingWrites::Fault::IoError);
        ASSERT_TRUE(forms::user::click(w.cmdScanDoc));
        const bool failed = jet::testing::failingWrites().failed();
        jet::testing::failingWrites().disarm();
        if (!failed) break;
        EXPECT_EQ(stored(voucher, "document").asText(), earlier);
        EXPECT_EQ(contentOf(documents() / earlier), "the earlier bill");
        EXPECT_FALSE(std::filesystem::exists(documents() / "replaced" / earlier));
        EXPECT_TRUE(std::filesystem::exists(documents() / "replaced" / scanned)) << "the scan the book did not take";
        EXPECT_EQ(count("SELECT count(*) FROM changelog"), 0);
        EXPECT_THAT(lost(), ::testing::IsEmpty());
        ASSERT_LT(n, 200) << "the re-scan never ran through";
    }
    EXPECT_GE(n, 3) << "the link's writes failed";
    EXPECT_EQ(stored(voucher, "document").asText(), scanned);
    EXPECT_EQ(contentOf(documents() / "replaced" / earlier), "the earlier bill");
    EXPECT_EQ(count("SELECT count(*) FROM changelog"), 1);
}

}  // namespace
}  // namespace petty
