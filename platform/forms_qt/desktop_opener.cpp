#include "platform/forms_qt/desktop_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>

namespace forms_qt {

namespace {

// The read end of the pipe on which the opener's watcher writes its exit
// status: read once it is ready, then the watch ends (and closes the pipe).
// Owned by the application, so a watch still open when the program ends goes
// with it.
class OpenerWatch : public QObject {
public:
    OpenerWatch(int verdict, std::function<void(int)> ended)
        : QObject(QCoreApplication::instance()), verdict_(verdict), ended_(std::move(ended)),
          notifier_(verdict, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { take(); });
    }
    ~OpenerWatch() override { ::close(verdict_); }

private:
    void take() {
        notifier_.setEnabled(false);
        unsigned char status = 0;
        ssize_t got;
        while ((got = ::read(verdict_, &status, 1)) < 0 && errno == EINTR) {
        }
        // A watcher gone without a word (killed) leaves no verdict to give.
        std::function<void(int)> ended = std::move(ended_);
        deleteLater();
        if (got == 1 && ended) ended(status);
    }

    int verdict_;
    std::function<void(int)> ended_;
    QSocketNotifier notifier_;
};

}  // namespace

bool StartDesktopOpener(const std::string& file, std::function<void(int exitStatus)> ended) {
    // Everything the child processes need is made before the fork: after it
    // only calls that are safe in the child of a threaded process are made.
    const std::string opener = QStandardPaths::findExecutable("xdg-open").toStdString();
    if (opener.empty() || file.empty() || !QCoreApplication::instance()) return false;
    const char* const argv[] = {opener.c_str(), file.c_str(), nullptr};
    int verdict[2];
    if (::pipe2(verdict, O_CLOEXEC) != 0) return false;

    const pid_t first = ::fork();
    if (first < 0) {
        ::close(verdict[0]);
        ::close(verdict[1]);
        return false;
    }
    if (first == 0) {
        // A watcher of its own session, reparented to init once this child ends.
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        const pid_t program = ::fork();
        if (program == 0) {
            const int nothing = ::open("/dev/null", O_RDONLY);
            if (nothing >= 0) ::dup2(nothing, 0);
            ::execv(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        int status = 0;
        unsigned char code = 127;
        if (program > 0 && ::waitpid(program, &status, 0) == program && WIFEXITED(status))
            code = static_cast<unsigned char>(WEXITSTATUS(status));
        [[maybe_unused]] const ssize_t written = ::write(verdict[1], &code, 1);
        ::_exit(0);
    }
    ::close(verdict[1]);
    // The first child ends at once (its own child watches the opener).
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    new OpenerWatch(verdict[0], std::move(ended));
    return true;
}

}  // namespace forms_qt
