// The journal's timing, its worker thread, the start question and the ends.
#include "shell/journal_keeper.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "device/console.h"
#include "formats/grob_format.h"
#include "grobfile/journal_image.h"
#include "shell/journal_text.h"
#include "pc/dos_files.h"
#include "services/journal.h"
#include "pc/machine.h"
#include "pc/window_close.h"
#include "services/wake.h"
#include "shell/save_format.h"
#include "shell/undo.h"

namespace {

constexpr uint8_t QUESTION_ATTRIBUTE = 7;
constexpr int WAKE_KEY = 0x4A4E0000;  // the journals' standing deadlines: this and the page's number

bool watching = true;

// What the worker writes: a copy of a page's image and its side information, into the
// page's journal (which the editor's thread touches only while the worker is idle).
struct Job {
    Image image;                // the frame shown (its size is the journal's)
    std::vector<Image> frames;  // every frame, when there is more than one
    JournalInfo info;
    JournalFile* file = nullptr;
};

struct Worker {
    bool wanted = true;           // false: the editor's thread writes (tests that must know when)
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    bool started = false;
    bool busy = false;
    std::deque<Job> jobs;  // at most one for each journal, in the order handed over
    bool failed = false;          // the last write failed
    int failure = 0;
    bool failure_said = false;
};

Worker& worker() {
    static Worker w;
    return w;
}

// A name or path fit to be shown (control characters as "?").
std::string showable(std::string text) {
    make_showable(text.data());
    return text;
}

// Writes one job; the result is noted for the editor's thread to report.
void write_job(Worker& w, const Job& job) {
    std::string text = journal_text(job.image, job.frames);
    bool ok = !text.empty() && job.file->write(text, job.info);
    int failure = text.empty() ? ENOMEM : errno;
    w.failed = !ok;
    if (!ok) w.failure = failure;
}

void* run_worker(void*) {
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    for (;;) {
        while (w.jobs.empty()) pthread_cond_wait(&w.changed, &w.lock);
        Job job = std::move(w.jobs.front());
        w.jobs.pop_front();
        w.busy = true;
        pthread_mutex_unlock(&w.lock);
        Worker result;
        write_job(result, job);
        pthread_mutex_lock(&w.lock);
        w.failed = result.failed;
        w.failure = result.failure;
        w.busy = false;
        pthread_cond_broadcast(&w.changed);
    }
    return nullptr;
}

// The job waiting for the journal, or nullptr.
Job* job_for(Worker& w, const JournalFile* file) {
    for (Job& job : w.jobs)
        if (job.file == file) return &job;
    return nullptr;
}

// Waits, holding the lock, until the worker has nothing under way; the job not begun yet
// for the journal drop_for (when given) is dropped.
void idle_worker_locked(Worker& w, const JournalFile* drop_for = nullptr) {
    std::erase_if(w.jobs, [&](const Job& job) { return drop_for != nullptr && job.file == drop_for; });
    while (w.busy || !w.jobs.empty()) pthread_cond_wait(&w.changed, &w.lock);
}

// The page's standing deadline for its journal.
int wake_key(Page& page) { return WAKE_KEY + page.journal().wake_slot; }

// The file the page's image was opened from or saved to, with its folder, or "".
std::string document_path(const Page& page) {
    const std::string& name = page.file().name;
    if (name.empty()) return "";
    if (name[0] == '/') return name;
    char folder[4096];
    if (::getcwd(folder, sizeof folder) == nullptr) return name;
    return std::string(folder) + "/" + name;
}

JournalInfo info_of(Page& page, const Image& image) {
    JournalInfo info;
    info.file_name = document_path(page);
    char folder[4096];
    if (::getcwd(folder, sizeof folder) != nullptr) info.folder = folder;
    info.width = image.width();
    info.height = image.height();
    info.planes = page.document().planes();
    const long long last_wall = page.journal().last_wall;
    info.changed_at = last_wall != 0 ? last_wall : static_cast<long long>(std::time(nullptr));
    return info;
}

// True when the document holds changes that are not saved (a stroke under way included).
bool unsaved_changes(const Page& page) {
    return image_changed(page) || !(page.document().image() == undo_current_image(page));
}

// The one line on standard error for a state folder that others could change, once a run.
bool said_unfit_folder(Worker& w) {
    std::string path;
    std::string why = journal_folder_unfit(&path);
    if (why.empty()) return false;
    if (!w.failure_said) {
        std::fprintf(stderr, "Veldor: the journal folder %s %s; the editor goes on without a journal\n",
                     showable(path).c_str(), why.c_str());
    }
    w.failure_said = true;
    return true;
}

// The one line on standard error for a journal that cannot be written, once a run.
void say_failure_once(Worker& w) {
    if (!w.failed || w.failure_said || said_unfit_folder(w)) return;
    w.failure_said = true;
    std::string folder = journal_folder(false);
    std::fprintf(stderr, "Veldor: the image cannot be kept in %s (%s); the editor goes on without it\n",
                 folder.empty() ? "the state folder" : folder.c_str(), std::strerror(w.failure));
}

// A forked child has no worker thread: it writes in its own thread from then on.
void before_fork() { pthread_mutex_lock(&worker().lock); }
void after_fork_in_parent() { pthread_mutex_unlock(&worker().lock); }
void after_fork_in_child() {
    Worker& w = worker();
    pthread_mutex_init(&w.lock, nullptr);
    pthread_cond_init(&w.changed, nullptr);
    w.started = false;
    w.busy = false;
    w.jobs.clear();
}

// Hands the page's image to the worker (or writes it here when no thread can be had).
void hand_over(Page& page) {
    Worker& w = worker();
    Job job;
    if (!job.image.assign(page.document().image()) || !copy_frames_of(page, job.frames)) return;
    job.info = info_of(page, job.image);
    job.file = &page.journal().file;
    pthread_mutex_lock(&w.lock);
    if (!w.started && w.wanted) {
        static bool fork_handlers = pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child) == 0;
        (void)fork_handlers;
        pthread_t thread;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        w.started = pthread_create(&thread, &attributes, run_worker, nullptr) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (w.started && w.wanted) {
        // A newer image of the same journal replaces one not yet begun.
        if (Job* waiting = job_for(w, job.file)) *waiting = std::move(job);
        else w.jobs.push_back(std::move(job));
        pthread_cond_broadcast(&w.changed);
    } else {
        write_job(w, job);
    }
    pthread_mutex_unlock(&w.lock);
}

void drop_journal(Page& page) {
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    idle_worker_locked(w, &page.journal().file);
    page.journal().file.remove();
    pthread_mutex_unlock(&w.lock);
}

// True when the named file lies in the current folder.
bool in_current_folder(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) return true;
    struct stat folder, current;
    return ::stat(slash == 0 ? "/" : name.substr(0, slash).c_str(), &folder) == 0 && ::stat(".", &current) == 0 &&
           folder.st_dev == current.st_dev && folder.st_ino == current.st_ino;
}

// The page stands for the file of that name, as after a load of it (a restored
// journal's file): the title names it and Ctrl+S writes there, after a question when the
// file is not in the current folder.
void take_file(Page& page, const std::string& name) {
    PageFile file;
    file.name = name;
    file.confirmed = in_current_folder(name);
    file.options = write_options_of_file(name.c_str());
    file.options.file_name = nullptr;
    file.shown = name;
    page.file() = file;
    machine_set_document_name(name.c_str());
}

std::string shown_name(const std::string& path) {
    if (path.empty()) return "(no name)";
    size_t slash = path.rfind('/');
    return showable(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The file a journal was worked on, by its full path.
std::string shown_path(const std::string& path) { return path.empty() ? "(no name)" : showable(path); }

enum class Answer { Restore, Keep, Later };

// Y, N or Esc; any other key is not an answer. A closed window answers Esc.
Answer read_answer(bool* closed) {
    for (;;) {
        uint8_t code = read_key();
        if (window_close_take()) {
            *closed = true;
            return Answer::Later;
        }
        if (code == 0) {
            read_key();
            continue;
        }
        if (code == 'Y' || code == 'y') return Answer::Restore;
        if (code == 'N' || code == 'n') return Answer::Keep;
        if (code == 27) return Answer::Later;
    }
}

}  // namespace

unsigned journal_due_ms(unsigned first_ms, unsigned last_ms) {
    unsigned quiet = last_ms + JOURNAL_QUIET_MS;
    unsigned longest = first_ms + JOURNAL_LONGEST_MS;
    return static_cast<int>(quiet - longest) < 0 ? quiet : longest;
}

void keeper_start(Page& page) {
    PageJournal& t = page.journal();
    t.waiting = false;
    t.first_ms = t.last_ms = 0;
    t.last_wall = 0;
    t.seen_changes = page.document().changes();
    static int last_slot = 0;
    if (t.wake_slot == 0) t.wake_slot = last_slot = last_slot % 0xFFFF + 1;
    wake_standing_clear(wake_key(page));
}

void keeper_pass(Page& page) {
    if (!watching) return;
    PageJournal& t = page.journal();
    uint64_t changes = page.document().changes();
    unsigned now = machine_now_ms();
    if (changes != t.seen_changes) {
        t.seen_changes = changes;
        if (!t.waiting) t.first_ms = now;
        t.waiting = true;
        t.last_ms = now;
        t.last_wall = static_cast<long long>(std::time(nullptr));
    }
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    say_failure_once(w);
    pthread_mutex_unlock(&w.lock);
    if (!t.waiting) return;
    unsigned due = journal_due_ms(t.first_ms, t.last_ms);
    if (static_cast<int>(now - due) < 0) {
        wake_standing_due_at(wake_key(page), due);
        return;
    }
    t.waiting = false;
    wake_standing_clear(wake_key(page));
    if (unsaved_changes(page)) {
        hand_over(page);
    } else {
        drop_journal(page);
    }
}

void keeper_after_command(Page& page) {
    Worker& w = worker();
    PageJournal& t = page.journal();
    pthread_mutex_lock(&w.lock);
    bool kept = t.file.active() || job_for(w, &t.file) != nullptr || w.busy;
    pthread_mutex_unlock(&w.lock);
    if ((kept || t.waiting) && !unsaved_changes(page)) {
        t.waiting = false;
        wake_standing_clear(wake_key(page));
        drop_journal(page);
    }
}

std::vector<RestoredImage> keeper_offer_journals(const std::function<Page*()>& page_for_restored, bool* closed) {
    *closed = false;
    std::vector<RestoredImage> restored;
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    bool unfit = said_unfit_folder(w);
    pthread_mutex_unlock(&w.lock);
    if (unfit) return restored;
    std::vector<JournalEntry> entries = journal_find_abandoned();
    bool full = false;
    bool asked = false;
    for (const JournalEntry& entry : entries) {
        if (full || *closed) {
            journal_release(entry);
            continue;
        }
        Image image;
        std::vector<Image> frames;
        if (!read_journal_image(entry, &image, nullptr, &frames)) {
            std::string kept = journal_folder(false) + "/kept";
            journal_keep(entry);
            std::fprintf(stderr, "Veldor: the journal %s cannot be read%s; it is moved to %s\n",
                         shown_name(entry.grob_path).c_str(), entry.linked ? " (a symbolic link)" : "", kept.c_str());
            continue;
        }
        if (!asked) {
            text_mode();
            set_text_attribute(QUESTION_ATTRIBUTE);
            asked = true;
        }
        // The sentence in two lines, so that the text screen's 80 columns never cut a word.
        console_print("\r\n An image was not saved when Veldor last stopped: ");
        console_print("\r\n %s, %s, changed %s. ", shown_path(entry.info.file_name).c_str(),
                      journal_size_text(image, entry.info.planes).c_str(), journal_local_time(entry.info.changed_at).c_str());
        console_print("\r\n Restore it (Y/N)? ");
        Answer answer = read_answer(closed);
        console_print("\r\n");
        Page* page = answer == Answer::Restore ? page_for_restored() : nullptr;
        if (page != nullptr) {
            page->journal().file.take(entry);
            if (!entry.info.file_name.empty()) take_file(*page, entry.info.file_name);
            if (frames.empty()) frames.push_back(std::move(image));
            restored.push_back(RestoredImage{std::move(frames), entry.info.planes});
        } else if (answer == Answer::Restore) {
            journal_release(entry);  // no page is left for it: the next start offers it again
            full = true;
        } else if (answer == Answer::Keep) {
            journal_keep(entry);
        } else {
            journal_release(entry);
        }
    }
    return restored;
}

void keeper_end(Page& page, bool keep) {
    Worker& w = worker();
    JournalFile& file = page.journal().file;
    pthread_mutex_lock(&w.lock);
    idle_worker_locked(w);
    if (keep && unsaved_changes(page)) {
        Job job;
        if (job.image.assign(page.document().image()) && copy_frames_of(page, job.frames)) {
            job.info = info_of(page, job.image);
            job.file = &file;
            write_job(w, job);
        }
        file.let_go();
    } else {
        file.remove();
    }
    pthread_mutex_unlock(&w.lock);
}

void keeper_write_now(Page& page, const Image& image) {
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    idle_worker_locked(w, &page.journal().file);
    Job job;
    if (job.image.assign(image)) {
        job.info = info_of(page, job.image);
        job.file = &page.journal().file;
        write_job(w, job);
    }
    pthread_mutex_unlock(&w.lock);
}

void keeper_forget(Page& page) {
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    idle_worker_locked(w, &page.journal().file);
    pthread_mutex_unlock(&w.lock);
    wake_standing_clear(wake_key(page));
}

void keeper_watch(bool watch) { watching = watch; }

void keeper_use_worker(bool use) {
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    idle_worker_locked(w);
    w.wanted = use;
    pthread_mutex_unlock(&w.lock);
}

void keeper_wait() {
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    idle_worker_locked(w);
    pthread_mutex_unlock(&w.lock);
}

void keeper_reset() {
    Worker& w = worker();
    pthread_mutex_lock(&w.lock);
    w.jobs.clear();
    idle_worker_locked(w);
    journal_reset();
    w.failed = false;
    w.failure_said = false;
    pthread_mutex_unlock(&w.lock);
}
