// The live view through a real line: C-Kermit in server mode on one end of a pseudo-terminal
// pair (socat), as the calculator's server, and the live view's C-Kermit on the other.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "canvas/page.h"
#include "formats/grob_binary.h"
#include "formats/image_reader.h"
#include "host/script_host.h"
#include "pc/machine.h"
#include "services/live_view.h"
#include "shell/live_view_command.h"
#include "tests/test_support.h"

namespace {

unsigned steady_ms() {
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The program, in a process group of its own, with `handed` (when named) open as its
// descriptor 3.
pid_t spawn(const std::vector<std::string>& args, const std::string& folder, const std::string& path,
            const std::string& handed = "") {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (!handed.empty()) {
            int fd = ::open(handed.c_str(), O_RDWR | O_NOCTTY);
            if (fd < 0 || (fd != 3 && ::dup2(fd, 3) != 3)) ::_exit(127);
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::setenv("PATH", path.c_str(), 1);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void end(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// Two pseudo-terminals joined by socat: the live view's line, and the far end's, where
// C-Kermit serves in binary mode in a folder of its own. Its shell runs the host command,
// which a script of the variable's name on its PATH writes down; the script "shows" the file
// just received by taking it aside, so that the next one finds no file of its name (which
// the far end would store under another).
class ServerLine {
public:
    explicit ServerLine(bool serving = true) {
        line_ = dir_.file("ttyLIVE");
        std::string far_line = dir_.file("ttyHP48");
        std::filesystem::create_directory(dir_.file("far"));
        std::filesystem::create_directory(dir_.file("bin"));
        write_file_bytes(dir_.file("bin/VELDORLV"),
                         "#!/bin/sh\necho \"$@\" >> host.log\nfor f in VELDORLV*; do mv \"$f\" shown; done\n");
        ::chmod(dir_.file("bin/VELDORLV").c_str(), 0755);
        socat_ = spawn({"socat", "pty,raw,echo=0,link=" + line_, "pty,raw,echo=0,link=" + far_line}, dir_.path(),
                       "/usr/bin:/bin");
        for (int i = 0; i < 250 && !(std::filesystem::exists(line_) && std::filesystem::exists(far_line)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!serving) return;  // nothing answers on the far end
        // The server is handed its line open, so that it leaves no lock on it when it is
        // ended by KILL: a later pseudo-terminal of that number would be kept from Kermit
        // once the lock's process number is another live process's.
        server_ = spawn({"kermit", "-Y", "-H", "-C",
                         "set line 3, set speed 9600, set flow none, set carrier-watch off, set file type binary, "
                         "enable host, server"},
                        dir_.file("far"), dir_.file("bin") + ":/usr/bin:/bin", far_line);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server opens its line
    }
    ~ServerLine() {
        end(server_);
        end(socat_);
    }
    const std::string& line() const { return line_; }
    std::string received() const { return read_file_bytes(dir_.file("far/shown")); }
    std::string host_log() const { return read_file_bytes(dir_.file("far/host.log")); }
    void cut() { end(socat_); }  // the cable is pulled

    static bool usable() { return program_on_path("kermit") && program_on_path("socat"); }

private:
    ScratchDir dir_;
    std::string line_;
    pid_t socat_ = -1, server_ = -1;
};

SerialLine line_of(const std::string& device) {
    SerialLine line;
    char reason[SEND_REASON_SIZE];
    EXPECT_TRUE(set_serial_line(line, device.c_str(), "9600", reason)) << reason;
    return line;
}

std::string object_of(const std::vector<std::string>& picture) {
    return written_bytes([&](FILE* out) { return write_hp_object(out, image_of_picture(picture), CalculatorModel::Hp48); });
}

// Passes until no transfer runs and none is due, for at most the seconds given.
void pass_until_idle(LiveView& view, const std::function<std::string()>& bytes, int seconds = 25) {
    unsigned start = steady_ms();
    while (steady_ms() - start < 1000u * seconds) {
        if (!live_view_pass(view, steady_ms(), bytes)) return;
        if (!view.sending && !view.changed) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

TEST(LiveViewTimes, AChangeIsDueWhenQuietOrAtTheLatestASecondAfterTheFirst) {
    EXPECT_EQ(live_view_due_ms(1000, 1000), 1000 + LIVE_VIEW_QUIET_MS);
    EXPECT_EQ(live_view_due_ms(1000, 1500), 1500 + LIVE_VIEW_QUIET_MS);
    EXPECT_EQ(live_view_due_ms(1000, 1950), 2000u) << "changes that go on are sent a second after the first";
    EXPECT_EQ(live_view_due_ms(0xFFFFFF00u, 0xFFFFFF00u), 0xFFFFFF00u + LIVE_VIEW_QUIET_MS) << "across the wrap";
}

TEST(LiveView, TheServerGetsTheVariableAndTheCommandThatShowsIt) {
    if (!ServerLine::usable()) GTEST_SKIP() << "kermit or socat is not installed";
    ServerLine server;
    LiveView view;
    ASSERT_TRUE(live_view_start(view, line_of(server.line()), steady_ms())) << view.reason;
    const std::vector<std::string> picture = {"#....", ".#...", "..##."};
    pass_until_idle(view, [&] { return object_of(picture); });
    EXPECT_TRUE(view.on) << view.reason;
    EXPECT_EQ(view.transfers, 1);
    EXPECT_EQ(server.received(), object_of(picture));
    EXPECT_EQ(server.host_log(), "PICT STO { } PVIEW\n") << "the far end ran VELDORLV with the rest of the command";
    live_view_stop(view);
}

TEST(LiveView, ALockOnThePseudoTerminalNamingALiveProcessDoesNotKeepItOff) {
    if (!ServerLine::usable()) GTEST_SKIP() << "kermit or socat is not installed";
    ServerLine server;
    // The lock a Kermit ended by KILL leaves, once its process number is another's: this one's.
    std::string lock = "/var/lock/LCK.." + std::filesystem::canonical(server.line()).filename().string();
    if (std::filesystem::exists(lock)) GTEST_SKIP() << lock << " is there already";
    FILE* file = std::fopen(lock.c_str(), "w");
    if (file == nullptr) GTEST_SKIP() << "cannot write " << lock;
    std::fprintf(file, "%10d\n", static_cast<int>(::getpid()));
    std::fclose(file);
    LiveView view;
    ASSERT_TRUE(live_view_start(view, line_of(server.line()), steady_ms())) << view.reason;
    const std::vector<std::string> picture = {"##", "#."};
    pass_until_idle(view, [&] { return object_of(picture); });
    EXPECT_TRUE(view.on) << view.reason;
    EXPECT_EQ(server.received(), object_of(picture));
    live_view_stop(view);
    EXPECT_TRUE(std::filesystem::exists(lock)) << "a lock that is not ours is left alone";
    std::filesystem::remove(lock);
}

TEST(LiveView, ABurstOfChangesGivesAtMostTwoTransfersAndTheLastState) {
    if (!ServerLine::usable()) GTEST_SKIP() << "kermit or socat is not installed";
    ServerLine server;
    LiveView view;
    ASSERT_TRUE(live_view_start(view, line_of(server.line()), steady_ms())) << view.reason;
    std::vector<std::string> picture(8, std::string(40, '.'));
    auto bytes = [&] { return object_of(picture); };
    // Forty strokes 10 ms apart, each a pixel more: the editor goes on while a transfer runs.
    for (int i = 0; i < 40; ++i) {
        picture[i % 8][i] = '#';
        live_view_changed(view, steady_ms());
        ASSERT_TRUE(live_view_pass(view, steady_ms(), bytes)) << view.reason;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pass_until_idle(view, bytes);
    EXPECT_TRUE(view.on) << view.reason;
    EXPECT_GE(view.transfers, 1);
    EXPECT_LE(view.transfers, 2);
    EXPECT_EQ(server.received(), bytes()) << "the last state arrived";
    live_view_stop(view);
}

TEST(LiveView, ACutLineEndsItWithItsReasonAndALineThatIsNoneStartsNothing) {
    if (!ServerLine::usable()) GTEST_SKIP() << "kermit or socat is not installed";
    ServerLine server;
    LiveView view;
    ASSERT_TRUE(live_view_start(view, line_of(server.line()), steady_ms())) << view.reason;
    server.cut();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bool failed = false;
    unsigned start = steady_ms();
    while (!failed && steady_ms() - start < 25000) {
        failed = !live_view_pass(view, steady_ms(), [] { return object_of({"#"}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(view.on);
    EXPECT_NE(view.reason[0], '\0');
    EXPECT_TRUE(live_view_pass(view, steady_ms(), [] { return object_of({"#"}); })) << "off, it does nothing";

    ScratchDir dir;
    write_file_bytes("plain", "not a line");
    EXPECT_FALSE(live_view_start(view, line_of("plain"), steady_ms()));
    EXPECT_STREQ(view.reason, "plain is a plain file, not a serial line");
    EXPECT_FALSE(view.on);
}

TEST(LiveView, ALineWhereNothingAnswersEndsItSayingWhatToCheck) {
    if (!ServerLine::usable()) GTEST_SKIP() << "kermit or socat is not installed";
    EnvSetting shorter("VELDOR_TIMEOUT_SCALE", "0.25");  // a second a packet, not four
    ServerLine silent(false);
    LiveView view;
    ASSERT_TRUE(live_view_start(view, line_of(silent.line()), steady_ms())) << view.reason;
    bool failed = false;
    unsigned start = steady_ms();
    while (!failed && steady_ms() - start < 25000) {
        failed = !live_view_pass(view, steady_ms(), [] { return object_of({"#"}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(view.on);
    EXPECT_STREQ(view.reason, NO_ANSWER_REASON);
    EXPECT_EQ(view.transfers, 1);
}

TEST(LiveViewCommand, ThePagesTopLeftGoesAndAFailingLineEndsItWithOneMessage) {
    if (!ServerLine::usable()) GTEST_SKIP() << "kermit or socat is not installed";
    fresh_canvas();
    // The host's clock is the real one, as the transfers' is; the key leaves the message.
    Script script;
    script.real_clock = true;
    script.steps = {at(300, 170, 0, 20), keys({plain_key(' ')})};
    script_start(script);
    ServerLine server;
    EnvSetting serial("VELDOR_SERIAL", server.line());
    Page& page = current_page();
    ASSERT_TRUE(page.document().image().width() >= 159);
    // A pixel on the calculator's screen and one just past its right and bottom edges.
    Image image;
    ASSERT_TRUE(image.create(200, 100));
    image.set(130, 63, true);
    image.set(0, 0, true);
    image.set(131, 10, true);
    image.set(10, 64, true);
    page.document().replace(std::move(image));
    toggle_live_view(page);
    ASSERT_TRUE(live_view_on());
    EXPECT_NE(script_window_title().find(" - live"), std::string::npos) << script_window_title();
    unsigned start = steady_ms();
    while (server.received().empty() && steady_ms() - start < 20000) {
        live_view_loop_pass(page);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Image back;
    ImageFacts facts;
    std::string received = server.received();
    ASSERT_EQ(read_image_bytes(received.data(), received.size(), back, facts), 0);
    Image expected;
    ASSERT_TRUE(expected.create(131, 64));
    expected.set(130, 63, true);
    expected.set(0, 0, true);
    EXPECT_EQ(picture_of(back), picture_of(expected));

    server.cut();
    Image more;  // a change after the line is gone
    ASSERT_TRUE(more.create(200, 100));
    page.document().replace(std::move(more));
    start = steady_ms();
    while (live_view_on() && steady_ms() - start < 25000) {
        live_view_loop_pass(page);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(live_view_on());
    EXPECT_TRUE(screen_showed("ERROR - Live view ended!"));
    EXPECT_EQ(script_window_title().find(" - live"), std::string::npos) << script_window_title();
    live_view_reset();
}
