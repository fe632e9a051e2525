// From the start's first opening of the book to the register shown after the
// log-in (the start's opening, the log-in's opening and checks, the main
// window and the register), for a book of 100,000 open vouchers as a closing
// leaves it and as a crash leaves it (a few saves in its log, which the
// opening tries before it lets the engine apply it). Each iteration starts
// from the same files on a settled disk. Run pinned, e.g. `taskset -c 6`.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/register/open_period_book.h"
#include "bench/support/settled_disk.h"
#include "petty/register/register_window.h"
#include "petty/shell/app_state.h"
#include "petty/shell/form_instances.h"
#include "petty/shell/startup_pettycash.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/test_support.h"

namespace {

constexpr int kVouchers = 100000;

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The book of 100,000 open vouchers with its options stored, made once; as a
// crash leaves it, with `saves` saves in its log.
struct BookFiles {
    std::string book;
    std::string log;  // empty: closed normally
};

const bench_register::OpenPeriodBook& sharedBook() {
    static const std::unique_ptr<bench_register::OpenPeriodBook> book = [] {
        auto made = std::make_unique<bench_register::OpenPeriodBook>(kVouchers);
        jet::Database db = made->open();
        petty::markOptionsStored(db);
        return made;
    }();
    return *book;
}

BookFiles filesOf(bool leftByACrash) {
    const std::filesystem::path file = petty::bookPath(sharedBook().folder.path());
    if (!leftByACrash) return {bytesOf(file), {}};
    const std::string closed = bytesOf(file);
    const pid_t child = ::fork();
    if (child == 0) {
        jet::Database db = petty::openBook(file);
        for (int i = 0; i < 5; ++i) db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', 'a save')");
        ::_exit(0);  // no close: the log stays
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    BookFiles crashed{bytesOf(file), bytesOf(file.string() + "-wal")};
    writeBytes(file, closed);
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    return crashed;
}

void logInToTheRegister(benchmark::State& state, bool leftByACrash) {
    const BookFiles files = filesOf(leftByACrash);
    const std::filesystem::path folder = sharedBook().folder.path();
    const std::filesystem::path file = petty::bookPath(folder);
    forms::AgreeingUi ui;
    forms::ScopedUi useUi(ui);
    petty::registerRegisterWindow();
    for (auto _ : state) {
        writeBytes(file, files.book);
        std::filesystem::remove(file.string() + "-shm");
        if (leftByACrash) writeBytes(file.string() + "-wal", files.log);
        else std::filesystem::remove(file.string() + "-wal");
        bench_support::SettleDisk();
        const auto began = std::chrono::steady_clock::now();
        petty::AppState& app = petty::appState();
        app.firstRun = petty::firstRunOf(file);
        app.programFolder = folder.string();
        petty::STARTUPpettycash& login = petty::formInstances().get<petty::STARTUPpettycash>();
        login.show();
        forms::user::typeText(login.Text1, "bench");
        forms::user::pressKey(login.Text1, forms::vbKeyReturn);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        petty::formInstances().releaseAll();
    }
    if (ui.messages.size() != 0) state.SkipWithError(("told: " + ui.messages.front()).c_str());
}

void BM_LogInToTheRegisterOfAClosedBook(benchmark::State& state) { logInToTheRegister(state, false); }
BENCHMARK(BM_LogInToTheRegisterOfAClosedBook)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LogInToTheRegisterOfABookLeftByACrash(benchmark::State& state) { logInToTheRegister(state, true); }
BENCHMARK(BM_LogInToTheRegisterOfABookLeftByACrash)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
