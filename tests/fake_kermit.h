// A stand-in for kermit that "receives" files by copying them into the folder it is told
// to work in, for the tests of the receive.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_support.h"

// A stand-in kermit on PATH and a pseudo-terminal as the line (ttyFAKE). The body runs in
// the folder the commands name; `arrive SENT LOCAL PAYLOAD` shows a file beginning under
// the names Kermit's display gives, copies payload/PAYLOAD there and shows it done.
class FakeKermit {
public:
    explicit FakeKermit(const std::string& body)
        : kermit_("#!/bin/sh\n"
                  "commands=\"$4\"\n"
                  "printf '%s\\n' \"$commands\" > kermit-commands.txt\n"
                  "echo $$ > kermit.pid\n"
                  "folder=$(printf '%s' \"$commands\" | sed -n 's/.*, cd \\([^,]*\\), .*/\\1/p')\n"
                  "cd \"$folder\" || exit 9\n"
                  "arrive() { printf '%s => %s\\r\\n' \"$1\" \"$2\"; cp \"../payload/$3\" \"$2\";"
                  " printf '\\r  %d  100%%   100  7  [OK]\\r\\n' $(wc -c < \"$2\"); }\n" +
                  body + "\n") {
        std::filesystem::create_directory(kermit_.dir().file("payload"));
    }
    void payload(const std::string& name, const std::string& bytes) { write_file_bytes("payload/" + name, bytes); }
    std::string commands() const { return read_file_bytes("kermit-commands.txt"); }

private:
    KermitStandIn kermit_;
};

// The files of the current folder that a receive may have left, besides the fixture's own.
inline std::vector<std::string> left_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (name != "bin" && name != "payload" && name != "ttyFAKE" && name != "kermit-commands.txt" &&
            name != "kermit.pid")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

