"""The command-line modes with a live X server named in DISPLAY (and a Wayland socket name in
WAYLAND_DISPLAY): traced with strace, none of them connects anywhere or starts another
program; the editor's window is for the editor alone."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import HEADER, XserverTest  # noqa: E402

BINARY = os.path.abspath(os.environ.get("VELDOR_BINARY", "build/veldor"))


class CommandLineModes(XserverTest):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="veldor-cli-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        with open(os.path.join(self.dir, "PIC.GRO"), "wb") as f:
            f.write(HEADER + b"3 1 50")

    def traced(self, *args):
        """Runs veldor with the arguments under strace -f; its status and the traced calls."""
        trace = os.path.join(self.dir, "trace.txt")
        env = dict(os.environ, DISPLAY=self.x.display, WAYLAND_DISPLAY="wayland-0")
        env.pop("SDL_VIDEODRIVER", None)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"  # LeakSanitizer stops under ptrace
        run = subprocess.run(["strace", "-f", "-qq", "-e", "trace=connect,execve", "-o", trace, BINARY, *args],
                             cwd=self.dir, env=env, capture_output=True, timeout=60)
        with open(trace) as f:
            calls = [line.split(None, 1)[1] for line in f if line.strip()]
        return run.returncode, calls

    def test_help_version_convert_send_and_a_usage_error_connect_nowhere_and_start_nothing(self):
        cases = [
            (["--help"], 0),
            (["--version"], 0),
            (["--convert", "PIC.GRO", "PIC.PNG"], 0),
            (["--convert", "MISSING.GRO", "OUT.PNG"], 1),
            (["--send", "PIC.GRO", "--line", os.path.join(self.dir, "ttyNONE")], 1),
            (["--receive", "--line", os.path.join(self.dir, "ttyNONE")], 1),
            (["--no-such-option"], 2),
        ]
        for args, status in cases:
            code, calls = self.traced(*args)
            self.assertEqual(code, status, args)
            self.assertEqual([c for c in calls if c.startswith("connect(")], [], args)
            execs = [c for c in calls if c.startswith("execve(")]
            self.assertEqual(len(execs), 1, (args, execs))
            self.assertTrue(execs[0].startswith('execve("%s"' % BINARY), (args, execs))
        self.assertTrue(os.path.exists(os.path.join(self.dir, "PIC.PNG")))


if __name__ == "__main__":
    unittest.main()
