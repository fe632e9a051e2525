#pragma once
// The book: business.mdb in the program folder, with the settings row, the
// vouchers, the change log and the three master tables.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/jet/database.h"
#include "platform/jet/error.h"

namespace petty {

inline constexpr std::string_view kBookFileName = "business.mdb";
inline constexpr std::string_view kDocumentsFolder = "documents";
inline constexpr std::string_view kExportFolder = "exportcsv";
// Every opening of the book passes this connect string.
inline constexpr std::string_view kBookConnect = ";pwd=wobrelt";

std::filesystem::path bookPath(const std::filesystem::path& folder);

// Opens the book file at businessDbPath with the program's connect string.
jet::Database openBook(const std::filesystem::path& bookFile);

// A book that cannot be made, with the reason in words for the user.
class BookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What makes an opened book unusable, or an empty text when it is sound: a
// fault of the file's structure, a table or column the program needs that is
// missing, or an amount beyond what the program can hold (with its voucher
// number). Checked at log-in, before anything of the book is shown. A fault
// of the disk, the system's refusal or another program's lock, met on the
// way is raised, not taken for damage.
std::string bookDamage(jet::Database& db);

// "The book <file> is damaged or is not an Ostrelle book: <found>".
std::string damagedBookMessage(const std::filesystem::path& bookFile, std::string_view found);

// Whether the error is the disk's (full, or reporting a fault), not the book's:
// the same book opens once the disk is mended, so it is never called damaged.
bool isDiskFault(const jet::Error& error);
// "The book <file> cannot be opened: the disk is full" (or "...: the disk
// reported an error"), then what the opening said of it when it said more
// (the log beside the book that could not be checked: which folder, what to do).
std::string diskFaultMessage(const std::filesystem::path& bookFile, const jet::Error& error);

// Whether the system refused the book or a file beside it (no right to open
// or change it, read-only media): not the book's fault, so never called
// damaged; the book opens once that is put right.
bool isRefusedBySystem(const jet::Error& error);
// Whether the error is the disk's, the system's refusal or another program's
// hold on the book: the book itself may be sound.
bool isNotTheBooksFault(const jet::Error& error);
// What the user is told when the book cannot be opened for any of those:
// "The book <file> cannot be opened: ..." or "... is in use by another program ...".
std::string bookNotOpenedMessage(const std::filesystem::path& bookFile, const jet::Error& error);

// What the user is told of a log found beside the book that was not the
// book's own and was set aside as `setAsideAs` by the opening: the saves in
// it are not in the book, and the file is kept.
std::string logSetAsideMessage(const std::filesystem::path& bookFile, const std::filesystem::path& setAsideAs);

// Why a password given could never be matched at log-in, which trims what is
// typed: one with blanks at its ends. An empty text when both can be typed.
std::string unmatchablePasswordProblem(std::string_view password, std::string_view approvalPassword);

// Whether the error is another program's hold on the book (a database browser
// reading or writing it): the book is sound and opens once that program lets go.
bool isInUse(const jet::Error& error);
// "The book <file> is in use by another program ...", with what the engine said.
std::string bookInUseMessage(const std::filesystem::path& bookFile, const jet::Error& error);

// How long closing the book at exit waits for another program that has it open.
inline constexpr std::chrono::milliseconds kExitFoldWait{3000};
// At exit: makes the book file alone hold the whole book again (its log
// folded in), waiting up to `wait` for another program that has it open.
// Empty when done (or when there is no book to fold); else the message that
// tells the user the latest saves are still in the log beside the book, why
// (another program's hold, or the disk's failure) and that the two files go
// together.
std::string foldBookAtExit(const std::filesystem::path& bookFile, std::chrono::milliseconds wait = kExitFoldWait);
// "Another program (<holder>) still has the book <file> open, so the book is
// not yet one file: ..."; "The book <file> is still in use, so ..." when the
// system names no other program that holds it.
std::string bookNotOneFileMessage(const std::filesystem::path& bookFile, std::string_view holder);
// "The book <file> is not yet one file: the disk failed as Ostrelle closed
// it. <what failed, and what to do> No save is lost: ..." for the disk's
// error `error` at exit.
std::string bookNotOneFileForDiskMessage(const std::filesystem::path& bookFile, const jet::Error& error);
// "The book <file> was not closed cleanly: the disk failed as Ostrelle closed
// it. <what failed, and what to do> No save is lost: ..." for the engine's
// journal left beside the book when the disk's error `error` came after the
// log was folded in.
std::string bookJournalLeftAtExitMessage(const std::filesystem::path& bookFile, const jet::Error& error);

// Why the two log-in passwords cannot be used, or an empty text when they can.
// The log-in trims what is typed and compares it without regard to letter case,
// normal password first, so each must be non-empty, without blanks at its ends,
// and the two must differ in more than letter case.
std::string logInPasswordProblem(std::string_view password, std::string_view approvalPassword);

// Why the two log-in user names cannot be used, or an empty text when they can:
// each must hold more than blanks, and the two must differ (the configuration
// window compares them as they stand, letter case counting).
std::string logInNameProblem(std::string_view userName, std::string_view approvalUserName);

// The two log-ins of a book: the normal one and the approval one.
struct LogIns {
    std::string userName;
    std::string password;
    std::string approvalUserName;
    std::string approvalPassword;
};

// Creates a new book in the folder (made when missing): business.mdb, readable by
// its owner only, with every table, the one settings row holding the two log-ins
// (the user names may be left empty, for the configuration window to fill), the project code "General", the folders documents/ and
// exportcsv/, and the report definition files shipped with the program.
// Refuses, changing nothing, when the folder holds a book already.
void createBook(const std::filesystem::path& folder, const LogIns& logIns);
// The same with the passwords only: the user names stay empty.
void createBook(const std::filesystem::path& folder, std::string_view password, std::string_view approvalPassword);

}  // namespace petty
