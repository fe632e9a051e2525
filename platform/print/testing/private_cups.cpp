/*
 * Runs a cupsd of the test's own inside a scratch folder, with file-device queues whose documents
 * land in the folder's out directory, and points libcups in this process at it. Start writes the
 * configuration, one PPD per queue and the printer list, then forks and execs the daemon and waits
 * until its socket takes connections. Any failure is kept as a message, and the constructor then
 * stops whatever had started. While the daemon runs, CUPS_SERVER, LPDEST and PRINTER are replaced;
 * Stop, which the destructor also calls, puts them back and ends the daemon. Jobs and EndedJobs
 * query a queue through libcups, and LogTail gathers the daemon's logs for failure messages.
 */
#include "platform/print/testing/private_cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace print::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kCupsd[] = "/usr/sbin/cupsd";
// Start waits at most this long for the socket, EndedJobs for jobs to end, and Stop for the daemon
// to exit after SIGTERM before SIGKILL; each polls every kPoll.
constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kJobLimit = std::chrono::seconds(30);
constexpr auto kStopLimit = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(50);

// The queues' driver. Its one filter hands on the PDF it is sent as it came
// (gziptoany copies what is not compressed), so that the file a queue writes
// is the document the program printed; the sizes and imageable areas are
// what Qt reads back as the printer's paper and unprintable margins.
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SVTEST.PPD"
*Manufacturer: "Scanvelt"
*Product: "(Test PDF)"
*ModelName: "Scanvelt Test PDF"
*ShortNickName: "Scanvelt Test PDF"
*NickName: "Scanvelt Test PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)ppd";

// Creates or replaces the file with exactly the text, in binary mode so nothing is translated.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The daemon counts as ready once a stream connect to its Unix socket succeeds; the socket is
// closed at once. A path with no room for its terminating null in sun_path never connects, so
// Start would wait out its limit.
bool TakesConnections(const std::string& socketPath) {
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The print server and default printer libcups would otherwise take from
// the environment (a user's PRINTER or LPDEST must not pick the default).
constexpr const char* kVariables[] = {"CUPS_SERVER", "LPDEST", "PRINTER"};

}  // namespace

// Stop after a failed Start undoes whatever part ran, restoring saved variables and ending a
// forked daemon; failure() then says why, and tests skip or fail on it.
PrivateCups::PrivateCups(const std::vector<CupsQueue>& queues) {
    Start(queues);
    if (!failure_.empty()) Stop();
}

PrivateCups::~PrivateCups() { Stop(); }

std::string PrivateCups::Output(const std::string& queue) const { return folder_.file("out/" + queue + ".pdf"); }

void PrivateCups::Start(const std::vector<CupsQueue>& queues) {
    // Without the daemon binary, Start fails before touching the folder.
    if (::access(kCupsd, X_OK) != 0) {
        failure_ = std::string(kCupsd) + " is not installed (scripts/setup installs cups-daemon and cups-core-drivers)";
        return;
    }
    const fs::path root = folder_.path();
    // Run as root, cupsd hands jobs to its filters as the user lp, which has
    // to reach the spool inside this folder.
    if (::geteuid() == 0) ::chmod(root.c_str(), 0711);
    for (const char* sub : {"conf/ppd", "spool/tmp", "cache", "state", "logs", "out"}) fs::create_directories(root / sub);
    socket_ = (root / "cups.sock").string();

    // The daemon listens only on the socket inside the folder, with browsing and the web interface
    // off and access allowed to all, so clients need no authentication.
    Write(root / "conf/cupsd.conf", "Listen " + socket_ +
                                        "\n"
                                        "LogLevel info\n"
                                        "Browsing No\n"
                                        "WebInterface No\n"
                                        "DefaultAuthType None\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // FileDevice lets a queue write to a file: the queues' device is the file
    // tests read back.
    Write(root / "conf/cups-files.conf", "FileDevice Yes\n"
                                         "ServerRoot " + (root / "conf").string() + "\n"
                                         "RequestRoot " + (root / "spool").string() + "\n"
                                         "TempDir " + (root / "spool/tmp").string() + "\n"
                                         "CacheDir " + (root / "cache").string() + "\n"
                                         "StateDir " + (root / "state").string() + "\n"
                                         "AccessLog " + (root / "logs/access_log").string() + "\n"
                                         "ErrorLog " + (root / "logs/error_log").string() + "\n"
                                         "PageLog " + (root / "logs/page_log").string() + "\n");
    std::string printers;
    for (const CupsQueue& q : queues) {
        const std::string tag = q.isDefault ? "DefaultPrinter" : "Printer";
        printers += "<" + tag + " " + q.name + ">\n";
        printers += "DeviceURI file://" + Output(q.name) + "\n";
        printers += std::string("State ") + (q.stopped ? "Stopped" : "Idle") + "\n";
        printers += std::string("Accepting ") + (q.accepting ? "Yes" : "No") + "\n";
        printers += "Shared No\n</" + tag + ">\n";
        Write(root / "conf/ppd" / (q.name + ".ppd"), kPpd);
    }
    Write(root / "conf/printers.conf", printers);

    const std::string conf = (root / "conf/cupsd.conf").string();
    const std::string files = (root / "conf/cups-files.conf").string();
    const std::string out = (root / "logs/cupsd.out").string();
    // The parent's pid is taken before fork so the child can tell whether its parent ended before
    // the death signal was set.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        failure_ = std::string("cannot start cupsd: ") + std::strerror(errno);
        return;
    }
    if (pid_ == 0) {
        // The daemon goes with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent already gone would never send the signal, so the child exits instead of leaving
        // a daemon behind.
        if (::getppid() != parent) ::_exit(127);
        // Daemon output goes to logs/cupsd.out for LogTail; if that file cannot be opened, the
        // child keeps the test's own stdout and stderr.
        const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls until the socket takes a connection. A daemon that exits first is reaped and reported
    // with its exit status or signal and the log tail. One still silent after the limit is left
    // running for the constructor's Stop to end.
    for (const auto until = Clock::now() + kStartLimit; !TakesConnections(socket_);) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Cleared once reaped, so Stop neither signals nor waits on a pid that may be reused.
            pid_ = -1;
            failure_ = "cupsd ended at its start (" +
                       (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                          : "signal " + std::to_string(WTERMSIG(status))) +
                       "): " + LogTail();
            return;
        }
        if (Clock::now() > until) {
            failure_ = "cupsd took no connection on " + socket_ + " within 30 s: " + LogTail();
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
    // Each variable's value, or its absence, is saved before unsetting, so Stop restores exactly
    // what was there, an empty value included.
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        saved_.push_back({name, value != nullptr, value ? value : ""});
        ::unsetenv(name);
    }
    // The environment serves threads that have not asked libcups yet;
    // cupsSetServer this thread, which may have (it also drops a connection
    // to another server).
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(socket_.c_str());
}

void PrivateCups::Stop() {
    for (const SavedVariable& v : saved_) {
        if (v.set) {
            ::setenv(v.name.c_str(), v.value.c_str(), 1);
        } else {
            ::unsetenv(v.name.c_str());
        }
    }
    // Only when Start got as far as changing the variables is libcups pointed back at the
    // environment's server. A second call finds saved_ empty and pid_ at -1 and does nothing.
    if (!saved_.empty()) cupsSetServer(nullptr);  // back to what the environment names
    saved_.clear();
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto until = Clock::now() + kStopLimit;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    pid_ = -1;
}

std::vector<CupsJob> PrivateCups::Jobs(const std::string& queue) const {
    std::vector<CupsJob> result;
    cups_job_t* jobs = nullptr;
    // CUPS_WHICHJOBS_ALL takes finished jobs as well as pending ones, and 0 asks for every user's
    // jobs; a count of zero or below yields an empty result.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) result.push_back({jobs[i].id, jobs[i].title ? jobs[i].title : "", jobs[i].state});
    cupsFreeJobs(count, jobs);
    return result;
}

std::vector<CupsJob> PrivateCups::EndedJobs(const std::string& queue) const {
    const auto until = Clock::now() + kJobLimit;
    for (;;) {
        std::vector<CupsJob> jobs = Jobs(queue);
        bool ended = true;
        // A job has ended once its state is IPP_JSTATE_CANCELED or above (canceled, aborted,
        // completed). The list is returned when every job has ended, or as it stands after the
        // limit, so callers check each state themselves; an empty list returns at once.
        for (const CupsJob& job : jobs) ended = ended && job.state >= IPP_JSTATE_CANCELED;
        if (ended || Clock::now() > until) return jobs;
        std::this_thread::sleep_for(kPoll);
    }
}

std::string PrivateCups::LogTail() const {
    std::string text;
    for (const char* name : {"logs/cupsd.out", "logs/error_log"}) {
        std::ifstream in(folder_.file(name));
        std::ostringstream all;
        all << in.rdbuf();
        text += all.str();
    }
    // Missing log files add nothing. Only the last 2000 characters are kept behind "...", so 2500
    // characters of log give "..." plus the final 2000.
    return text.size() > 2000 ? "..." + text.substr(text.size() - 2000) : text;
}

}  // namespace print::testing
