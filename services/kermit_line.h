// What the send and the receive share: the calculator's names, the serial line and its
// checks, the settings C-Kermit is given for it, and the reading of Kermit's display.
#pragma once
#include <vector>
#include "services/child_process.h"

constexpr int CALCULATOR_NAME_SIZE = 9;  // eight characters and the terminating zero
constexpr int SEND_REASON_SIZE = 128;
constexpr int SERIAL_DEVICE_SIZE = 256;
constexpr const char* DEFAULT_SERIAL_LINE = "/dev/ttyUSB0";
constexpr long DEFAULT_SERIAL_SPEED = 9600;
constexpr int KERMIT_LINE_NOT_OPENED = 3;  // Kermit's exit code when it could not take the line

// The HP 48's screen, in pixels: what it shows of a GROB at once.
constexpr int CALCULATOR_SCREEN_WIDTH = 131;
constexpr int CALCULATOR_SCREEN_HEIGHT = 64;

// Why a send failed when nothing answered it (Kermit ran out of retries), in words that say
// what to check.
constexpr const char* NO_ANSWER_REASON =
    "No answer from the calculator: is it in Kermit receive mode or its server started, at the same speed?";

// Copies the text into out, cut to fit its size with the terminating zero.
void copy_text(char* out, int size, const char* text);

// Puts the upper-cased name into `name` when the calculator takes it: a letter, then
// letters and digits, eight characters at most. False otherwise.
bool calculator_name(const char* typed, char name[CALCULATOR_NAME_SIZE]);

// Why a typed name is not one the calculator takes, as one line.
constexpr const char* CALCULATOR_NAME_RULE = "A name on the calculator is a letter, then letters and digits, 8 at most.";

// The line and its speed.
struct SerialLine {
    char device[SERIAL_DEVICE_SIZE];
    long speed;
};

// Sets the line from a device name and a speed in text (nullptr: the defaults). False
// with the reason in one line when the device name or the speed is refused.
bool set_serial_line(SerialLine& line, const char* device, const char* speed, char reason[SEND_REASON_SIZE]);

// The line that VELDOR_SERIAL and VELDOR_BAUD name.
bool serial_line_from_environment(SerialLine& line, char reason[SEND_REASON_SIZE]);

// True when a name holds only characters Kermit's command parser takes literally.
bool kermit_plain_path(const char* text);

// False with the reason when the line cannot be used: it cannot be opened, or it is no
// serial device at all (a plain file, a folder, /dev/null). Checked before Kermit starts.
bool serial_line_usable(const char* device, char reason[SEND_REASON_SIZE]);

// The Kermit commands that set up the line's speed and a binary transfer with the given
// packet timeout (seconds) and retry limit, each followed by ", ". kermit_start opens the
// line itself before them.
void kermit_line_commands(char* out, int size, const SerialLine& line, int timeout_s, int retry_limit);

// Removes the lock file that a Kermit ended by KILL left for the line (UUCP style, in
// /var/lock, named after the device), when it still holds that Kermit's process number:
// once that number is taken by another process, the lock would keep the line from every
// later Kermit.
void kermit_remove_lock(const char* device, int kermit_pid);

// One file of a transfer as Kermit's display names it.
constexpr int KERMIT_FILE_NAME_SIZE = 128;
struct KermitFile {
    char sent_name[KERMIT_FILE_NAME_SIZE];   // as the other side named it
    char local_name[KERMIT_FILE_NAME_SIZE];  // as Kermit stored it
    long bytes;
    bool complete;  // Kermit showed it done ("[OK]")
};

// What Kermit's transfer display has said so far.
struct KermitDisplay {
    char segment[256] = "";  // the line being read
    int segment_length = 0;
    long file_bytes = 0;    // the bytes of the current file shown
    int files = 0;          // the files begun ("NAME => LOCAL")
    std::vector<KermitFile> file;  // each of them, in the order they began
    unsigned changes = 0;   // counts the lines that showed progress or a new file
    char error_line[SEND_REASON_SIZE] = "";  // Kermit's last error message
    char last_line[SEND_REASON_SIZE] = "";   // its last other message
};

// Takes what Kermit wrote; kermit_display_end takes a last line without its line end.
void kermit_display_take(KermitDisplay& display, const char* bytes, int count);
void kermit_display_end(KermitDisplay& display);

// The reason of a transfer Kermit ended with a non-zero status, in one line.
void kermit_failure_reason(const KermitDisplay& display, int status, const char* device,
                           char reason[SEND_REASON_SIZE]);

// The same for a send: Kermit's retries run out is "no answer" (NO_ANSWER_REASON).
void kermit_send_failure_reason(const KermitDisplay& display, int status, const char* device,
                                char reason[SEND_REASON_SIZE]);

// The checks before a transfer: a name (nullptr: none) that the calculator takes as it is
// written, a line that Kermit's command parser takes literally ("Bad name or line"
// otherwise), and a line that can be used. False with the reason.
bool kermit_transfer_checks(const char* name, const char* device, char reason[SEND_REASON_SIZE]);

// A transfer's time-out as the setting VELDOR_TIMEOUT_SCALE shortens it (for tests that
// wait one out): the time times the factor it names, above 0 and at most 1; unset or any
// other value leaves the time as it is. In seconds, it stays 1 at least (Kermit counts
// whole seconds).
int transfer_timeout_ms(int ms);
int transfer_timeout_s(int s);

// Opens the line and starts C-Kermit on it with the command list. A pseudo-terminal is
// handed to Kermit open (as CHILD_HANDED_FD), so that Kermit takes no UUCP lock on it: a
// pseudo-terminal's number is soon another's, and a lock left by a Kermit ended by KILL
// names a process number that may by then be another live process's, which would keep
// every later Kermit off that number's line. Opening it here also makes sure that a line
// gone since its check is not reached again by its name once the number is another
// pseudo-terminal's (even Kermit's own terminal). A real serial line is named to Kermit,
// which locks it. False with the reason when the line cannot be opened or Kermit started.
// held_fd, when one (≥ 0), is the line kermit_hold_line opened, handed on as it is.
bool kermit_start(ChildProcess& kermit, const char* device, const char* commands, char reason[SEND_REASON_SIZE],
                  int held_fd = -1);

// The line opened to be kept for several Kermit runs, when it is a pseudo-terminal: a line
// whose other end goes away then stays gone, where its name could later lead to another
// pseudo-terminal of the same number. -1 for any other line or one that cannot be opened.
int kermit_hold_line(const char* device);

// Waits up to wait_ms for what Kermit writes, then takes all that is there into the display.
void kermit_read(ChildProcess& kermit, KermitDisplay& display, int wait_ms);

// Ends the Kermit run, and removes the lock on the line that a Kermit ended by KILL left.
void kermit_end(ChildProcess& kermit, const char* device);
