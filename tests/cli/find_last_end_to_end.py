#!/usr/bin/env python3
"""marbelo-page --find-last against the series server (tests/support/
series_server.py) on 127.0.0.1: the last number found for series short and
huge, gaps crossed and taken as the end, each answer that stops the search
(exit 1, nothing written), HEAD refused, redirects, Retry-After, the texts
sent; the requests the "found" line counts are the ones the server logged.

    find_last_end_to_end.py PROGRAM [RUNNER]
        RUNNER runs PROGRAM (scripts/wine-run for marbelo-page.exe).
"""
import math
import os
import pathlib
import re
import select
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SERVER = ROOT / "tests" / "support" / "series_server.py"
VERSION = re.search(r'MARBELO_VERSION_TEXT "([^"]+)"', (ROOT / "resources" / "version.h").read_text()).group(1)
COMMAND = []
# The loopback server is asked directly, whatever proxy the machine's user set.
ENVIRONMENT = {name: value for name, value in os.environ.items()
               if name.lower() not in ("http_proxy", "https_proxy", "all_proxy", "no_proxy")}
FOUND = re.compile(r"^marbelo-page: found (\S+) \u2026 (\S+) in (\d+) requests$")
HUGE = 2**31 - 1


class Server:
    """series_server.py as a child: stopped by its process id at the end."""

    def __init__(self):
        self.state = tempfile.mkdtemp(prefix="marbelo-find-last-")
        self.process = subprocess.Popen([sys.executable, str(SERVER), "--state", self.state, "--limit", "600"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        ready, _, _ = select.select([self.process.stdout], [], [], 60)
        line = self.process.stdout.readline().decode() if ready else ""
        self.where = dict(word.split("=", 1) for word in line.split())
        if "http" not in self.where:
            self.stop()
            raise RuntimeError("the series server said nowhere it listens: %r" % line)

    def address(self, tag, rules, port="http"):
        return "http://127.0.0.1:%s/%s/%s/IMG_0001.jpg" % (self.where[port], tag, rules)

    def counts(self, tag):
        path = pathlib.Path(self.state, "stats", tag)
        return dict(line.split("=", 1) for line in path.read_text().splitlines()) if path.exists() else {}

    def stop(self):
        self.process.stdin.close()
        self.process.stdout.close()
        self.process.terminate()
        self.process.wait(timeout=30)
        shutil.rmtree(self.state, ignore_errors=True)


def run(args, folder, stdout=subprocess.PIPE):
    return subprocess.Popen(COMMAND + args, cwd=folder, env=ENVIRONMENT, stdin=subprocess.DEVNULL, stdout=stdout,
                            stderr=subprocess.PIPE)


def said(stderr):
    # A Windows console program's lines end in CR LF.
    return stderr.decode("utf-8").replace("\r\n", "\n")


# name, the server's rules, options, what is found: LAST, or what the one
# line of the failure holds (exit 1); then what the server logged.
ROWS = [
    ("one", "s-1", [], 1, {}),
    ("two", "s-2", [], 2, {}),
    # One connection for the whole search, HEAD only, marbelo-page's own User-Agent.
    ("seventeen", "s-17", [], 17,
     {"connections": "1", "gets": "0", "user-agent": "marbelo-page/" + VERSION, "referer": ""}),
    ("thousand", "s-1000", [], 1000, {}),
    ("huge", "s-%d" % HUGE, [], HUGE, {}),
    ("gap-1", "s-17/gaps-5-5", [], 17, {}),
    ("gap-3", "s-17/gaps-5-7", [], 17, {}),
    ("gap-4-ends-it", "s-17/gaps-5-8", ["--gap", "3"], 4, {}),
    ("gap-0", "s-17/gaps-5-5", ["--gap", "0"], 4, {}),
    ("texts-sent", "s-17", ["-e", "http://ref.example/p/", "-A", "Tester/1", "-H", "X-Marbelo-Test: yes"], 17,
     {"referer": "http://ref.example/p/", "user-agent": "Tester/1", "x-marbelo-test": "yes"}),
    ("no-head", "nohead/s-17", [], 17, {"heads": "1"}),
    ("redirected", "redirect-2/s-17", [], 17, {}),
    ("retry-after", "retryfirst-1/s-17", [], 17, {}),
    ("answers-all", "all", [], "the server answers every address: give LAST", {}),
    ("forbidden", "status-403", [], "the server answers 403 to ", {}),
    ("failing", "s-17/status-500", [], "the server answers 500 to ", {}),
    ("waits-too-long", "retry-31", [], "asks to wait 31 s: past the 30 s the search waits in all", {}),
    ("slow", "slow", ["--timeout", "1"], "", {}),
    ("refused", "s-17", [], "", {}),
]


class FindLast(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-find-last-run-"))
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def test_each_row(self):
        for name, rules, options, expected, logged in ROWS:
            with self.subTest(name):
                self.folder = self.scratch / name
                self.folder.mkdir()
                port = "closed" if name == "refused" else "http"
                address = self.server.address(name, rules, port)
                if isinstance(expected, int):
                    self.check_found(name, address, options, expected, logged)
                else:
                    self.check_refused(name, address, options, expected)

    def check_found(self, tag, address, options, last, logged):
        if last == HUGE:
            # Two billion lines: the first is enough, and a closed pipe ends the run.
            child = run(["--list", "--find-last", *options, address], self.folder)
            first = child.stdout.readline()
            child.stdout.close()
            stderr = child.stderr.read()
            child.stderr.close()
            self.assertEqual(child.wait(timeout=120), 141, stderr)
            self.assertEqual(first.rstrip(b"\r\n"), address.encode())
        else:
            child = run(["--list", "-o", "urls", "--find-last", *options, address], self.folder)
            stdout, stderr = child.communicate(timeout=120)
            self.assertEqual((child.returncode, stdout), (0, b""), stderr)
            self.assertEqual((self.folder / "urls").read_bytes().decode().splitlines(),
                             [address.replace("0001", "%04d" % n) for n in range(1, last + 1)])
        lines = said(stderr).splitlines()
        self.assertEqual(len(lines), 1, lines)
        found = FOUND.match(lines[0])
        self.assertIsNotNone(found, lines)
        self.assertEqual(found.group(1, 2), ("0001", "%04d" % last))
        counts = self.server.counts(tag)
        self.assertEqual(found.group(3), counts["requests"])
        rules = "/".join(address.split("/")[4:-1])
        print("%-14s %-22s found %s in %s requests" % (tag, rules, found.group(2), counts["requests"]))
        # The bound of a series without a gap, one request an answer.
        if re.fullmatch(r"s-\d+", rules) and (not options or options[0] == "--gap"):
            gap = int(options[1]) if options else 3
            self.assertLessEqual(int(counts["requests"]), 2 * math.ceil(math.log2(last)) + gap + 3)
        for key, value in logged.items():
            self.assertEqual(counts.get(key), value, key)
        if tag == "no-head":
            self.assertEqual(counts["ranges"], counts["gets"])
            self.assertEqual(int(counts["gets"]), int(counts["requests"]) - 1)

    def check_refused(self, tag, address, options, message):
        child = run(["-o", "page", "--find-last", *options, address], self.folder)
        stdout, stderr = child.communicate(timeout=120)
        self.assertEqual((child.returncode, stdout), (1, b""), stderr)
        lines = said(stderr).splitlines()
        # One line, naming the address asked (with its number as asked) and the cause.
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("marbelo-page: "), lines)
        self.assertIn(message, lines[0])
        self.assertRegex(lines[0], re.escape(address.rsplit("/", 1)[0]) + r"/IMG_\S+\.jpg")
        self.assertEqual(list(self.folder.iterdir()), [])


if __name__ == "__main__":
    COMMAND = [os.path.abspath(word) for word in sys.argv[2:3] + sys.argv[1:2]]
    unittest.main(argv=sys.argv[:1], verbosity=1)
