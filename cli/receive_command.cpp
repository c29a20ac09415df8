// Receiving from the calculator on the command line, without a window: the names of the
// files kept go to standard output, one a line.
#include "cli/receive_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/serial_options.h"
#include "cli/usage.h"
#include "grobfile/received_objects.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "services/kermit_receive.h"

namespace {

constexpr int PROGRESS_WAIT_MS = 100;

// Each pointer refers into argv and stays nullptr until its option is given; take_option_value
// relies on that to notice an option given twice.
struct ReceiveArguments {
    const char* get = nullptr;
    const char* line = nullptr;
    const char* speed = nullptr;
};

// Checks the name and the line before a job exists, so a bad command line returns without starting
// a transfer. After that the job is owned here, and each way out that returns has to delete it.
int receive_files(const ReceiveArguments& arguments) {
    char name[CALCULATOR_NAME_SIZE] = "";
    if (arguments.get != nullptr && !calculator_name(arguments.get, name)) {
        return bad_arguments(UsageOf::Receive, "a name on the calculator is a letter, then letters and digits, 8 at most: ",
                             arguments.get);
    }
    SerialLine line;
    if (int code = serial_line_of_options(UsageOf::Receive, arguments.line, arguments.speed, line); code != 0) {
        return code;
    }
    ReceiveJob* job = new (std::nothrow) ReceiveJob;
    if (job == nullptr) {
        report("not enough memory for the transfer");
        return 1;
    }
    if (!receive_job_start(*job, name, line)) {
        report(job->reason);
        delete job;
        return 1;
    }
    // The count is redrawn over itself with a carriage return, which only suits a terminal; with
    // standard error redirected, nothing of it is written.
    bool show_progress = ::isatty(STDERR_FILENO) == 1;
    while (receive_job_step(*job, PROGRESS_WAIT_MS)) {
        if (show_progress) std::fprintf(stderr, "\r   %6ld bytes received ", receive_job_bytes(*job));
    }
    if (show_progress) std::fprintf(stderr, "\n");
    int arrived = receive_job_finish(*job);
    machine_check_stop();  // a terminating signal ended the transfer: now it ends the program
    // The transfer's own reason is copied out and the field cleared before the objects are kept,
    // so that any text found in job->reason afterwards comes from the later steps. That later text
    // is reported first, and the copy only when there is none.
    char after_receive[SEND_REASON_SIZE];
    std::snprintf(after_receive, sizeof after_receive, "%s", job->reason);
    job->reason[0] = '\0';
    std::vector<KeptObject> kept;
    // Keeping takes the objects from the job, so it has to come before receive_job_discard.
    if (arrived > 0) kept = keep_received_objects(*job);
    receive_job_discard(*job);
    for (const KeptObject& object : kept) std::printf("%s\n", object.kept_name);
    std::fflush(stdout);
    // One kept file is enough for 0, even when a reason is still reported below because the
    // transfer broke off after it.
    int code = kept.empty() ? 1 : 0;
    // One line on why nothing (or not everything) came.
    if (job->reason[0] != '\0') {
        report(job->reason);
    } else if (after_receive[0] != '\0') {
        report(after_receive);
    }
    delete job;
    return code;
}

}  // namespace

int receive_command_line(int argc, char** argv) {
    // --get alone asks for a receive too: it has no other meaning.
    if (argc < 2 || (std::strcmp(argv[1], "--receive") != 0 && std::strcmp(argv[1], "--get") != 0)) return -1;
    ReceiveArguments arguments;
    bool receive_given = false;
    // Starts at argv[1], the argument that chose this mode, so that a leading --get is parsed with
    // its value like any other.
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--receive") == 0) {
            if (receive_given) return bad_arguments(UsageOf::Receive, "given twice: ", option);
            receive_given = true;
            continue;
        }
        // An unknown argument gives a null slot, which take_option_value turns into the usage
        // error. --receive is handled above because it takes no value.
        const char** slot = std::strcmp(option, "--get") == 0     ? &arguments.get
                            : std::strcmp(option, "--line") == 0  ? &arguments.line
                            : std::strcmp(option, "--speed") == 0 ? &arguments.speed
                                                                  : nullptr;
        if (int code = take_option_value(UsageOf::Receive, slot, argc, argv, i); code != 0) return code;
    }
    return receive_files(arguments);
}
