#pragma once
// The database layer's one error type. It carries a fixed number and
// description for each condition, because the
// program shows them to the user as "Error <number> - <description>" and some
// callers branch on the number.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jet {

class Error : public std::runtime_error {
public:
    Error(int number, std::string description);

    int number() const { return number_; }
    const std::string& description() const { return description_; }

private:
    int number_;
    std::string description_;
};

// The conditions this layer raises, with the engine's numbers.
namespace errors {
// Value conversions (the numbers of the language runtime).
Error typeMismatch();                                  // 13
Error invalidUseOfNull();                              // 94
Error overflow();                                      // 6
// Opening and creating.
Error fileNotFound(std::string_view path);             // 3024
Error notValidPassword();                              // 3031
Error cannotOpenFile(std::string_view path);           // 3051
Error unrecognizedFormat(std::string_view path);       // 3343
Error corrupt(std::string_view path);                  // 3049
Error databaseExists(std::string_view path);           // 3204
// Another program holds the engine's locks on the file; `holder` names it
// ("sqlite3, process 4242"), or is empty when unknown.
Error fileInUse(std::string_view path, std::string_view holder);  // 3045
// Names.
Error tableNotFound(std::string_view table);           // 3078
Error itemNotFound();                                  // 3265
// Statements.
Error syntax(std::string_view detail);                 // 3075
Error charactersAfterEnd();                            // 3142
Error cannotExecuteSelect();                           // 3065
Error invalidOperation();                              // 3219
Error tooFewParameters(size_t expected);               // 3061
Error invalidArgument();                               // 3001
Error dataTypeMismatchInCriteria();                    // 3464
// Recordsets.
Error noCurrentRecord();                               // 3021
Error updateWithoutEdit();                             // 3020
Error duplicateKey();                                  // 3022
Error nullInKey();                                     // 3058
Error readOnly();                                      // 3027
Error fieldNotUpdatable();                             // 3164
Error recordDeleted();                                 // 3167
Error notValidBookmark();                              // 3159
Error conversion();                                    // 3421
// Transactions and the file.
Error noTransaction();                                 // 3034
Error locked();                                        // 3218
Error changedByAnotherUser();                          // 3197
Error diskError();                                     // 3043
Error diskFull();                                      // 3026
Error engine(std::string_view detail);                 // 3000
// A call of the disk failed where the engine took the file for damaged or
// could not open it: `what` names the file and what failed ("Reading the file
// '<file>' failed (Input/output error)"); says what to do. The number is that
// of a full disk (3026, `full`) or of a disk error (3043).
Error diskFault(std::string_view what, bool full);
// The log beside a book could not be tried before it is applied, for
// `cause` (which file, what failed) in `folder`; `full`: for want of room.
// Says that nothing was changed and what to do; the number is that of a full
// disk (3026) or of a disk error (3043).
Error logNotChecked(std::string_view log, std::string_view folder, std::string_view cause, bool full);
}  // namespace errors

}  // namespace jet
