// The renderer program is started with posix_spawn, never a bare fork: hosts
// run many threads, and a forked copy of one of them may hold any lock. Every
// descriptor made here is close-on-exec, so that a program another thread of
// the host starts at the same time inherits none of them; the renderer gets
// its two (metafile_render_protocol.h) and the host's stderr, no other.
#include "platform/gdiplus/codecs/metafile_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/descriptor_io.h"
#include "platform/gdiplus/codecs/metafile_canvas.h"
#include "platform/win/file_version.h"

extern char** environ;

namespace gdiplus::codecs {
namespace {

using metafile_render::Operation;
using metafile_render::RenderReply;
using metafile_render::RenderRequest;

using Clock = std::chrono::steady_clock;

// Every request may take this long on the wall clock and the program this
// much CPU time: a metafile of a page draws in well under a second.
constexpr int kCpuSeconds = 5;
constexpr int kWallMilliseconds = 6000;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(other.fd_);
            other.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

std::mutex& programMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& programOverride() {
    static std::string path;
    return path;
}

bool isExecutable(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Beside the library that holds this code (an installed engine, the build's
// lib/ folder) as plugins are found, else where this build made it (the
// test programs, which hold the engine themselves).
std::string rendererProgram() {
    {
        std::lock_guard lock(programMutex());
        if (!programOverride().empty()) return programOverride();
    }
    if (std::string found = win::FindLibraryFile(metafile_render::kProgramName); isExecutable(found)) return found;
#ifdef METAFILE_RENDERER_BUILD_PATH
    if (isExecutable(METAFILE_RENDERER_BUILD_PATH)) return METAFILE_RENDERER_BUILD_PATH;
#endif
    return {};
}

// A descriptor moved above the three the program gets, so that none of ours
// is overwritten while the program's are put in place.
bool moveAbove(Descriptor& fd, int lowest) {
    if (fd.get() > lowest) return true;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, lowest + 1);
    if (moved < 0) return false;
    fd.reset(moved);
    return true;
}

// The request and the metafile in a memory file sealed against change: the
// program reads them from its start.
Descriptor requestFile(const RenderRequest& request, std::span<const std::uint8_t> bytes) {
    Descriptor fd(::memfd_create("metafile request", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd.ok() || !WriteAll(fd.get(), &request, sizeof request) || !WriteAll(fd.get(), bytes.data(), bytes.size()) ||
        ::lseek(fd.get(), 0, SEEK_SET) != 0 ||
        ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return {};
    return fd;
}

class SpawnActions {
public:
    SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return ok_ ? &actions_ : nullptr; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    // The program starts with every signal at its default and none blocked,
    // whatever the host set: the CPU limit's signal must end it.
    SpawnAttributes() {
        ok_ = ::posix_spawnattr_init(&attributes_) == 0;
        if (!ok_) return;
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        ok_ = ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
              ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
              ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return ok_ ? &attributes_ : nullptr; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Reads `size` bytes, until they are whole, the program closes the pipe
// (it ended) or the deadline passes. True when they are whole.
bool readWhole(int fd, void* data, std::size_t size, Clock::time_point deadline) {
    return ReadAll(fd, data, size, [&] {
        for (;;) {
            pollfd polled{fd, POLLIN, 0};
            const int ready = ::poll(&polled, 1, millisecondsLeft(deadline));
            if (ready < 0 && errno == EINTR) continue;
            return ready > 0;
        }
    });
}

bool readReply(int fd, RenderReply& reply, Clock::time_point deadline) {
    return readWhole(fd, &reply, sizeof reply, deadline) && reply.magic == metafile_render::kReplyMagic;
}

// Waits for the program to end until the deadline, then ends it. True when
// it ended of itself with status 0.
bool reap(pid_t pid, Clock::time_point deadline) {
    // Its descriptor turns readable when it ends.
    const Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno == EINTR) continue;
        // A host that ignores SIGCHLD has its children reaped by the system.
        if (done < 0) return errno == ECHILD;
        if (Clock::now() >= deadline) break;
        if (process.ok()) {
            pollfd polled{process.get(), POLLIN, 0};
            ::poll(&polled, 1, millisecondsLeft(deadline));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// The pixels the program sends after its reply, read straight into a new
// 32bppARGB bitmap of the layer (the one copy they take on the way); until
// the deadline.
Status readBitmap(int fd, std::int32_t width, std::int32_t height, Clock::time_point deadline,
                  std::unique_ptr<Bitmap>& bitmap) {
    std::unique_ptr<Bitmap> made;
    if (const Status status = NewFilledBitmap(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                                              PixelFormat32bppARGB, made);
        status != Ok)
        return status == InvalidParameter ? OutOfMemory : status;
    {
        PixelRows rows(*made);
        if (!rows.ok()) return OutOfMemory;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        // Rows without padding between them are read in one go.
        const bool packed = static_cast<std::size_t>(rows.Stride()) == rowBytes;
        const std::int32_t runs = packed ? 1 : height;
        const std::size_t runBytes = packed ? rowBytes * static_cast<std::size_t>(height) : rowBytes;
        for (std::int32_t run = 0; run < runs; ++run)
            if (!readWhole(fd, rows.Row(static_cast<std::uint32_t>(run)), runBytes, deadline))
                return UnknownImageFormat;
    }
    bitmap = std::move(made);
    return Ok;
}

// Asks the pipe for room for a megabyte, so that the pixels cross in few
// turns of the two processes; a pipe that cannot grow is only slower.
void widenPipe(int fd) { ::fcntl(fd, F_SETPIPE_SZ, 1 << 20); }

}  // namespace

MetafileRendererLimits MetafileRendererLimitsFor(const RenderRequest& request) {
    // A drawing at its own size may be the largest; the program lowers its
    // limit once it has measured it.
    const std::uint64_t pixels =
        request.operation != Operation::Draw ? 0
        : metafile_render::DrawsAtOwnSize(request)
            ? static_cast<std::uint64_t>(kMaxMetafilePixels)
            : static_cast<std::uint64_t>(std::max(request.width, 0)) * static_cast<std::uint64_t>(std::max(request.height, 0));
    return {kCpuSeconds, metafile_render::MemoryLimitFor(pixels), kWallMilliseconds};
}

void SetMetafileRendererProgram(const std::string& path) {
    std::lock_guard lock(programMutex());
    programOverride() = path;
}

Status RunMetafileRenderer(const RenderRequest& request, std::span<const std::uint8_t> bytes, RenderReply& reply,
                           std::unique_ptr<Bitmap>& drawn) {
    const bool drawing = request.operation == Operation::Draw;
    const bool ownSize = metafile_render::DrawsAtOwnSize(request);
    if (bytes.size() > kMaxMetafileBytes || request.byteCount != bytes.size()) return InvalidParameter;
    if (drawing && !metafile_render::DrawingSizeIsSound(request)) return InvalidParameter;
    const std::string program = rendererProgram();
    if (program.empty()) return GenericError;
    const MetafileRendererLimits limits = MetafileRendererLimitsFor(request);

    Descriptor input = requestFile(request, bytes);
    int pipeEnds[2] = {-1, -1};
    if (!input.ok() || ::pipe2(pipeEnds, O_CLOEXEC) != 0) return OutOfMemory;
    Descriptor replyRead(pipeEnds[0]), replyWrite(pipeEnds[1]);
    if (drawing) widenPipe(replyWrite.get());
    // Above the host's stderr too, which the program keeps.
    constexpr int kKeptByProgram = 2;
    if (!moveAbove(input, kKeptByProgram) || !moveAbove(replyWrite, kKeptByProgram)) return OutOfMemory;

    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.get() || !attributes.get()) return OutOfMemory;
    const bool arranged =
        ::posix_spawn_file_actions_adddup2(actions.get(), input.get(), metafile_render::kRequestFd) == 0 &&
        ::posix_spawn_file_actions_adddup2(actions.get(), replyWrite.get(), metafile_render::kReplyFd) == 0 &&
        // Whatever the host holds open without close-on-exec stays with the host.
        ::posix_spawn_file_actions_addclosefrom_np(actions.get(), kKeptByProgram + 1) == 0;
    if (!arranged) return OutOfMemory;

    std::string cpu = std::to_string(limits.cpuSeconds), memory = std::to_string(limits.memoryBytes),
                host = std::to_string(::getpid());
    char* arguments[] = {const_cast<char*>(program.c_str()), cpu.data(), memory.data(), host.data(), nullptr};
    pid_t pid = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.wallMilliseconds);
    // A start that found no memory for the new process is the host's lack of
    // memory; a program that cannot be run at all is GenericError.
    if (const int failed = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), arguments, environ);
        failed != 0)
        return failed == ENOMEM || failed == EAGAIN ? OutOfMemory : GenericError;
    input.reset();
    replyWrite.reset();

    RenderReply answer;
    if (!readReply(replyRead.get(), answer, deadline)) {
        reap(pid, Clock::now());
        return UnknownImageFormat;
    }
    // The program answers only these (GenericError: it could not load the
    // libraries of the file's kind); anything else is no sound reply. Out of
    // memory there is out of the limit the file was given: the file is
    // refused, as when the limit ends the program.
    if (answer.status == OutOfMemory ||
        (answer.status != Ok && answer.status != InvalidParameter && answer.status != UnknownImageFormat &&
         answer.status != GenericError))
        answer.status = UnknownImageFormat;
    // A drawing at its own size has the size the program measured.
    if (drawing && !ownSize) {
        answer.width = request.width;
        answer.height = request.height;
    }
    if (drawing && answer.status == Ok && !MetafileSizeFits(answer.width, answer.height))
        answer.status = UnknownImageFormat;
    // The pixels are kept only if they come whole and the program then
    // ends of itself and well.
    std::unique_ptr<Bitmap> made;
    const Status read = drawing && answer.status == Ok
                            ? readBitmap(replyRead.get(), answer.width, answer.height, deadline, made)
                            : Ok;
    if (read != Ok) {
        reap(pid, Clock::now());
        return read;
    }
    if (!reap(pid, deadline)) return UnknownImageFormat;
    reply = answer;
    drawn = std::move(made);
    return Ok;
}

Status DrawWithRenderer(const RenderRequest& request, std::span<const std::uint8_t> bytes,
                        std::unique_ptr<Bitmap>& bitmap) {
    RenderReply reply;
    std::unique_ptr<Bitmap> drawn;
    if (const Status status = RunMetafileRenderer(request, bytes, reply, drawn); status != Ok) return status;
    if (reply.status != Ok) return static_cast<Status>(reply.status);
    bitmap = std::move(drawn);
    return Ok;
}

}  // namespace gdiplus::codecs
