#pragma once
// For tests that print to real CUPS queues: a cupsd of the test's own, with
// its configuration, spool, logs, socket and the documents its queues write
// in a temporary folder, so that the machine's print system (/etc/cups, a
// running cupsd, its queues) is neither used nor changed. While the object
// lives, libcups in this process - Qt's printing with it - speaks to that
// cupsd; when it goes, the daemon is stopped and the folder removed.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/testing/scratch_folder.h"

namespace print::testing {

struct CupsQueue {
    std::string name;
    bool isDefault = false;
    bool stopped = false;   // keeps the jobs it is sent without printing them
    bool accepting = true;  // false: refuses new jobs
};

// A job of a queue as cupsd reports it; `state` is IPP's job-state
// (3 pending .. 5 processing, 7 canceled, 8 aborted, 9 completed).
struct CupsJob {
    int id = 0;
    std::string title;
    int state = 0;
};

class PrivateCups {
public:
    // Every queue takes PDF, is set up for US Letter by default (A4 besides)
    // with 1/4 inch unprintable at the left and right and 1/2 inch at the top
    // and bottom, and writes each job's document unchanged to Output(name).
    explicit PrivateCups(const std::vector<CupsQueue>& queues);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Empty when cupsd runs and takes connections; otherwise why it does not.
    const std::string& failure() const { return failure_; }
    // The file a queue writes the document of its latest job to.
    std::string Output(const std::string& queue) const;
    // The queue's jobs as they stand.
    std::vector<CupsJob> Jobs(const std::string& queue) const;
    // The queue's jobs once none waits or prints any more, or as they stand
    // after half a minute.
    std::vector<CupsJob> EndedJobs(const std::string& queue) const;

private:
    void Start(const std::vector<CupsQueue>& queues);
    void Stop();
    std::string LogTail() const;

    files::testing::ScratchFolder folder_{"print-cups"};
    pid_t pid_ = -1;
    std::string failure_;
    std::string socket_;
    // The process's settings that name a print server or a default printer,
    // as they were, put back when the daemon goes.
    struct SavedVariable {
        std::string name;
        bool set = false;
        std::string value;
    };
    std::vector<SavedVariable> saved_;
};

}  // namespace print::testing
