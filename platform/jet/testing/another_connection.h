#pragma once
// For tests: another program writing a book while this one walks it. Its
// connection is the engine's own (not this layer's), so what it commits this
// program meets as another program's commit; a BeforeEachStatement places
// that work between two reads of a walk (every batch of a walk's rows is one
// statement), at each boundary, without timing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct sqlite3;

namespace jet::testing {

class AnotherConnection {
public:
    explicit AnotherConnection(const std::filesystem::path& book);
    ~AnotherConnection();
    AnotherConnection(const AnotherConnection&) = delete;
    AnotherConnection& operator=(const AnotherConnection&) = delete;

    // Runs the statements of `sql` in one transaction and commits it;
    // std::runtime_error with the engine's message when it cannot.
    void commit(const std::string& sql);
    // The first column of the first row `sql` gives (0 for none).
    int64_t number(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

// While it lives, `work` runs before each statement of this process's books
// starts to run (not before the statements `work` itself runs).
class BeforeEachStatement {
public:
    explicit BeforeEachStatement(std::function<void()> work);
    ~BeforeEachStatement();
    BeforeEachStatement(const BeforeEachStatement&) = delete;
    BeforeEachStatement& operator=(const BeforeEachStatement&) = delete;

private:
    std::function<void()> work_;
    std::function<void()> guarded_;
    const std::function<void()>* previous_;
};

}  // namespace jet::testing
