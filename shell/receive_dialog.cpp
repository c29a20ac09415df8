// The receive dialog on the text screen: the name prompt, the progress, what was kept.
#include "shell/receive_dialog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "device/clock.h"
#include "device/console.h"
#include "device/mouse.h"
#include "grobfile/received_objects.h"
#include "services/kermit_line.h"
#include "shell/file_listing.h"
#include "shell/grob_dialogs.h"
#include "shell/send_dialog.h"

namespace {

constexpr uint8_t TITLE_ATTRIBUTE = 14;
constexpr uint8_t TEXT_ATTRIBUTE = 7;
constexpr int STEP_WAIT_MS = 20;        // keys and the window are looked at this often
constexpr uint32_t PROGRESS_TICKS = 4;  // the byte count is redrawn at least this often (0.22 s)

void show_failure(const char* reason) {
    set_text_attribute(TEXT_ATTRIBUTE);
    show_failure_and_wait("ERROR - Nothing received!", reason, FAILURE_CAUSE_COLUMNS);
}

// "P1 is a string, not a GROB; kept as P1", or for a GROB "P1, a GROB, kept as P1.GRO".
std::string kept_line(const KeptObject& object) {
    char line[160];
    if (object.kind.grob) {
        std::snprintf(line, sizeof line, " %.20s, a GROB of %ld bytes, kept as %.40s ", object.sent_name.c_str(),
                      object.bytes, object.kept_name);
    } else {
        std::snprintf(line, sizeof line, " %.20s is %s, not a GROB; kept as %.30s ", object.sent_name.c_str(),
                      object.kind.kind, object.kept_name);
    }
    return line;
}

// Every object kept, a line each, a screen at a time.
void show_kept(const std::vector<KeptObject>& kept) {
    std::vector<std::string> lines;
    for (const KeptObject& object : kept) lines.push_back(kept_line(object) + "\r\n");
    if (!lines.empty()) lines.back().resize(lines.back().size() - 2);
    show_listing_pages(lines, false);
}

// The transfer with its progress; Esc cancels it. The count of files that arrived whole.
int run_transfer(ReceiveJob& job) {
    long shown = -1;
    uint32_t shown_ticks = clock_ticks();
    for (;;) {
        bool running = receive_job_step(job, STEP_WAIT_MS);
        uint32_t now = clock_ticks();
        long bytes = receive_job_bytes(job);
        if (bytes != shown || now - shown_ticks >= PROGRESS_TICKS) {
            shown = bytes;
            shown_ticks = now;
            console_print("\r   %6ld bytes received ", shown);
        }
        if (!running) break;
        the_mouse.poll();
        if (esc_pressed()) break;
    }
    return receive_job_finish(job);
}

}  // namespace

int16_t receive_objects(Page& page) {
    text_mode();
    set_text_attribute(TITLE_ATTRIBUTE);
    console_print("\r\n Receive from the calculator ");
    char name[CALCULATOR_NAME_SIZE] = "";
    bool wait = false;
    if (!ask_calculator_name(" Name on the calculator (Enter: wait for it to send): ", true, name, &wait)) return -1;
    SerialLine line;
    char reason[SEND_REASON_SIZE];
    if (!serial_line_from_environment(line, reason)) {
        show_failure(reason);
        return -1;
    }
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n\r\n Receiving on %s at %ld bps. ESC stops it.", line.device, line.speed);
    if (wait) {
        console_print("\r\n Waiting for the calculator to send.\r\n");
    } else {
        console_print("\r\n Asking the calculator's server for %s.\r\n", name);
    }
    std::unique_ptr<ReceiveJob> job(new (std::nothrow) ReceiveJob);
    if (job == nullptr) {
        show_failure("Not enough memory for the transfer");
        return -1;
    }
    if (!receive_job_start(*job, name, line)) {
        show_failure(job->reason);
        return -1;
    }
    int arrived = run_transfer(*job);
    if (job->cancelled) {
        receive_job_discard(*job);
        return -1;
    }
    if (arrived == 0) {
        receive_job_discard(*job);
        show_failure(job->reason);
        return -1;
    }
    char after_receive[SEND_REASON_SIZE];  // a transfer that broke off after whole files
    std::snprintf(after_receive, sizeof after_receive, "%s", job->reason);
    job->reason[0] = '\0';
    std::vector<KeptObject> kept = keep_received_objects(*job);
    const char* keep_failure = job->reason[0] != '\0' ? job->reason : nullptr;
    const KeptObject* first_grob = nullptr;
    for (const KeptObject& object : kept) {
        if (object.kind.grob && first_grob == nullptr) first_grob = &object;
    }
    // A lone GROB opens at once; anything more is listed first.
    bool lone = kept.size() == 1 && first_grob != nullptr && after_receive[0] == '\0' && keep_failure == nullptr;
    if (!lone) {
        set_text_attribute(TEXT_ATTRIBUTE);
        console_print("\r\n\r\n");
        show_kept(kept);
        if (after_receive[0] != '\0') console_print("\r\n %.76s ", after_receive);
        if (keep_failure != nullptr) console_print("\r\n %.76s ", keep_failure);
        if (first_grob != nullptr) {
            console_print("\r\n Press any key to open %.40s. ", first_grob->kept_name);
            wait_for_a_key();
        } else {
            press_any_key_to_return();
        }
    }
    job.reset();  // the transfer is over before the image opens
    if (first_grob == nullptr) return -1;
    return load_named_image(page, first_grob->kept_name);
}
