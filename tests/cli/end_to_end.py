#!/usr/bin/env python3
"""marbelo-page run as users run it: wrong usage, every failure message and
exit code, files and standard output, a terminal, real download tools
(wget) fetching a numbered series from a local HTTP server on 127.0.0.1, and
curl's own URL globbing as the reference for --glob.

    end_to_end.py PATH-TO-marbelo-page
"""
import array
import fcntl
import os
import pathlib
import pty
import re
import resource
import selectors
import shutil
import subprocess
import sys
import threading
import tempfile
import termios
import http.server
import time
import unittest
import urllib.parse

PROGRAM = ""
VERSION_HEADER = pathlib.Path(__file__).resolve().parents[2] / "resources" / "version.h"


def run(args, **options):
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    return subprocess.run([PROGRAM, *args], timeout=120, **options)


def page(folder, numbers, extension):
    """The page the window writes for these number texts."""
    lines = [b"<html><title>:: Dazo MARBELO ::</title>", b"<body><p>"]
    for number in numbers:
        lines.append(b'<a href="' + folder + number + extension + b'">' + number + extension + b"</a><br>")
    lines += [b"</p></html>", b"</body>"]
    return b"".join(line + b"\r\n" for line in lines)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-e2e-"))
        self.addCleanup(shutil.rmtree, self.dir, True)


class Usage(Scratch):
    def test_wrong_usage_exits_2_and_says_why(self):
        # One line each: what is wrong, and what to type instead.
        cases = [
            ([], "missing the last number: give ADDRESS LAST, or LAST alone"),
            (["--bogus", "1"], "--bogus: no such option: marbelo-page --help lists them"),
            (["1", "--folder"], "--folder: needs a value: give --folder TEXT"),
            (["--crlf", "1"], "--crlf: goes with --list only: give --list --crlf"),
            (["a", "b", "c"], "too many arguments, from 'c' on: give ADDRESS LAST, or LAST alone"),
            (["20", "https://example.com/p/017.jpg"], "20 'https://example.com/p/017.jpg': the address comes before "
                                                      "the last number: give 'https://example.com/p/017.jpg' 20"),
            (["--width", "abc", "5"], "--width 'abc': not a whole number from 0 to 2147483647: give --width N"),
            (["--f", "x", "5"], "--f: ambiguous: give --folder, --first or --find-last"),
            (["-qx", "5"], "-x, in -qx: no such option: marbelo-page --help lists them"),
            (["--find-last", "http://127.0.0.1:9/p/017.jpg", "95"], "--find-last: goes without LAST, which the "
             "server's answers give: give --find-last 'http://127.0.0.1:9/p/017.jpg'"),
            (["-H", "X-A: 1", "http://127.0.0.1:9/p/017.jpg", "95"],
             "-H: goes with --find-last only: give --find-last -H LINE"),
            # Known only once the address is read, and still before any request.
            (["--find-last", "ftp://127.0.0.1:9/p/017.jpg"], "--find-last asks a web server: the address "
             "'ftp://127.0.0.1:9/p/017.jpg' is not an http or https one: give the http or https address of one file "
             "of the series"),
        ]
        for args, problem in cases:
            with self.subTest(args=args):
                done = run(["-o", str(self.dir / "page")] + args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, b"marbelo-page: " + problem.encode() + b"\n")
                self.assertEqual(done.stdout, b"")
                self.assertEqual(list(self.dir.iterdir()), [])

    def test_help_and_version(self):
        # The version's one home, as the release reads it.
        version = re.search(r'MARBELO_VERSION_TEXT "([^"]+)"', VERSION_HEADER.read_text()).group(1)
        for args, expected in [(["--help"], None), (["-h", "x"], None),
                               (["--version"], f"marbelo-page {version}\n"), (["-V"], f"marbelo-page {version}\n")]:
            with self.subTest(args=args):
                done = run(args)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(done.stderr, b"")
                if expected is None:
                    self.assertTrue(done.stdout.startswith(b"Usage: marbelo-page "), done.stdout)
                    for option in [b"--folder", b"--first", b"--ext", b"--zeros", b"--width", b"-o", b"--list",
                                   b"--crlf", b"--glob", b"--quiet", b"--version", b"141"]:
                        self.assertIn(option, done.stdout)
                else:
                    self.assertEqual(done.stdout, expected.encode())


class Failures(Scratch):
    def check(self, args, message, **options):
        done = run(args, **options)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stderr, b"marbelo-page: " + message + b"\n")
        if options.get("stdout", subprocess.PIPE) == subprocess.PIPE:
            self.assertEqual(done.stdout, b"")

    def test_each_message_exits_1_and_writes_nothing(self):
        missing = self.dir / "missing"
        cases = [
            (["http://h/p/1.jpg", "abc"], b"'abc' is not a valid integer value"),
            (["http://h/p/1.jpg", ""], b"'' is not a valid integer value"),
            (["http://h/p/1.jpg", "5 x"], b"'5 x' is not a valid integer value"),
            (["--folder", "p/", "-5 "], b"the last number '-5' is below 0: a page counts up to a last number of 0 "
                                        b"or more"),
            (["--first", "\t1", "5"], b"'\t1' is not a valid integer value"),
            (["--first", "x", "y"], b"'y' is not a valid integer value"),
            (["http://h/p/x.jpg", "5"], b"the address 'http://h/p/x.jpg' has no number to count: neither its path "
                                        b"nor its query holds a digit"),
            (["http://h/p/1.jpg", "-1"], b"the last number '-1' is below the first, '1': a page counts up from its "
                                         b"first number to its last"),
            (["https://h.example/p/030.jpg", "12"], b"the last number '12' is below the first, '030': a page counts "
                                                    b"up from its first number to its last"),
            (["--first", "5", "3"], b"the last number '3' is below the first, '5': a page counts up from its first "
                                    b"number to its last"),
            (["h/p/1.jpg", "9223372036854775808"], b"'9223372036854775808' is beyond 9223372036854775807, the "
                                                  b"largest number counted"),
            (["mailto:a@b.example", "5"], b"the address's scheme 'mailto:' names no file: give the address of one "
                                          b"file of the series"),
            (["https://h.example/a\nb/1.jpg", "5"], b"the address holds a line break: give one address"),
            (["see https://h.example/p/1.jpg or https://h.example/q/1.jpg", "5"],
             b"the text holds 2 addresses ('https://h.example/p/1.jpg', 'https://h.example/q/1.jpg'): give one"),
            (["no address here", "5"], b"the text holds no address: give the address of one file of the series"),
            (["hxxp://h[.]example/p/1.jpg", "5"], b"the address 'hxxp://h[.]example/p/1.jpg' is defanged, written so "
                                                  b"that no one opens it by mistake: write it as it is meant "
                                                  b"('http://h.example/p/1.jpg') to fetch its series"),
            (["https://h.example/p/0\u200d1.jpg", "5"], b"the address holds an invisible character (U+200D) after "
                                                         b"'https://h.example/p/0': give the address without it"),
            (["https://h.example/i/cover.jpg?w=800", "5"], b"the address 'https://h.example/i/cover.jpg?w=800' has no "
                                                           b"number that counts: its file name cover.jpg holds none; "
                                                           b"w=800 in its query names no count (a query's number "
                                                           b"counts under a name that says so: page, p, n, start, ...); "
                                                           b"--glob counts one, as in --glob "
                                                           b"'https://h.example/i/cover.jpg?w=[800-LAST]'"),
            (["--first", "\u0430", "5"], "'\u0430' is not a valid integer value".encode()),
            (["-o", str(missing / "page"), "5"],
             b'Cannot create file "' + bytes(missing / "page.htm") + b'". No such file or directory'),
            (["--list", "-o", str(missing / "urls"), "5"],
             b'Cannot create file "' + bytes(missing / "urls") + b'". No such file or directory'),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.check(args if "-o" in args else ["-o", str(self.dir / "page")] + args, message)
                self.assertEqual(list(self.dir.iterdir()), [])

    def test_the_note_on_the_number_counted_comes_before_a_refusal_and_q_silences_it(self):
        note = (b"marbelo-page: counting the 0017 in IMG_2019_0017.jpg, not the 2019; --glob counts another, as in "
                b"--glob 'https://h.example/p/IMG_[2019-LAST]_0017.jpg'\n")
        refusal = (b"marbelo-page: the last number '12' is below the first, '0017': a page counts up from its first "
                   b"number to its last\n")
        for quiet, said in [([], note + refusal), (["-q"], refusal)]:
            with self.subTest(quiet=quiet):
                done = run(quiet + ["-o", str(self.dir / "page"), "https://h.example/p/IMG_2019_0017.jpg", "12"])
                self.assertEqual((done.returncode, done.stderr, done.stdout), (1, said, b""))
                self.assertEqual(list(self.dir.iterdir()), [])

    def test_stream_write_error(self):
        with open("/dev/full", "wb") as full:
            for args in [["3"], ["--list", "3"]]:
                with self.subTest(args=args):
                    self.check(args, b"Stream write error: No space left on device", stdout=full)
        self.check(["--list", "-o", "/dev/full", "3"], b"Stream write error: No space left on device")

    def test_a_small_address_space_is_enough_for_ten_million_links(self):
        def small_address_space():
            limit = 256 << 20
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        links = ["--width", "8", "--folder", "http://example.com/pics/", "--ext", ".jpg", "--first", "1", "10000000"]
        for args in [links, ["--list"] + links]:
            with self.subTest(args=args):
                done = run(args, stdout=subprocess.DEVNULL, preexec_fn=small_address_space)
                if b"Sanitizer" in done.stderr:
                    self.skipTest("a sanitizer's shadow memory does not fit in a small address space")
                self.assertEqual((done.returncode, done.stderr), (0, b""))

    def test_a_write_failure_in_the_middle_keeps_the_old_file_and_leaves_no_temporary(self):
        def small_file_limit():
            limit = 8 << 20
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        links = ["--width", "8", "--folder", "http://example.com/pics/", "--ext", ".jpg", "--first", "1", "10000000"]
        for name, args in [("page.htm", links), ("urls", ["--list"] + links)]:
            with self.subTest(name=name):
                target = self.dir / name
                target.write_bytes(b"the earlier page\r\n")
                self.check(["-o", str(target)] + args, b"Stream write error: File too large",
                           preexec_fn=small_file_limit)
                self.assertEqual(target.read_bytes(), b"the earlier page\r\n")
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), [name])
                target.unlink()


class Streaming(unittest.TestCase):
    def test_head_gets_the_first_three_lines_of_the_whole_range_at_once(self):
        # The exit status of marbelo-page after the ending "|".
        done = subprocess.run(["bash", "-c", '"$0" --list --folder http://h/p/ --ext .jpg 2147483647 | head -n 3; '
                               'echo "status ${PIPESTATUS[0]}"', PROGRAM],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(done.stderr, b"")
        self.assertEqual(done.stdout, b"http://h/p/0.jpg\nhttp://h/p/1.jpg\nhttp://h/p/2.jpg\nstatus 141\n")


class Output(Scratch):
    def test_a_page_file_whose_name_holds_no_dot_gets_htm(self):
        # The window's rule, on the file's name alone: the folders' dots are theirs.
        (self.dir / "my.dir").mkdir()
        expected = page(b"pics/", [b"08", b"09", b"10"], b".jpg")
        for chosen, written in [("page", "page.htm"), ("page.html", "page.html"), ("my.dir/list", "my.dir/list.htm"),
                                ("./pics", "pics.htm"), ("my.dir/.list", "my.dir/.list")]:
            with self.subTest(chosen=chosen):
                # As typed, run in the scratch folder: pathlib would take the "./" away.
                done = run(["--folder", "pics/", "--ext", ".jpg", "--width", "2", "--first", "8", "10", "-o", chosen],
                           cwd=self.dir)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))
                self.assertEqual((self.dir / written).read_bytes(), expected)

    def test_list_file_keeps_its_name_and_an_old_file_is_replaced_whole(self):
        target = self.dir / "urls"
        target.write_bytes(b"x" * 1000)
        done = run(["--list", "--crlf", "-o", str(target), "http://h/p/7.png", "9"])
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))
        self.assertEqual(target.read_bytes(), b"http://h/p/7.png\r\nhttp://h/p/8.png\r\nhttp://h/p/9.png\r\n")
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["urls"])

    def test_arguments_are_bytes_encoded_in_the_addresses_and_escaped_in_the_texts(self):
        folder, extension = b"\xe0\xe1 \"&</", ".\xd0\xb6".encode("latin-1")
        done = run([b"--folder", folder, b"--ext", extension, b"1"])
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(done.stdout, b"".join(line + b"\r\n" for line in [
            b"<html><title>:: Dazo MARBELO ::</title>", b"<body><p>",
            b'<a href="%E0%E1%20%22&amp;%3C/0.%D0%B6">0.&#1078;</a><br>',
            b'<a href="%E0%E1%20%22&amp;%3C/1.%D0%B6">1.&#1078;</a><br>',
            b"</p></html>", b"</body>"]))


class Terminal(unittest.TestCase):
    def run_on_terminal(self, args, held=False):
        """Standard error on a terminal; gives the run and what reached the terminal.

        held: the page goes into a pipe that is not read until the run has
        lasted longer than the bar's delay while blocked on that pipe (a known
        point: it cannot end before), then is read and dropped, however
        quick the build."""
        master, slave = pty.openpty()
        try:
            child = subprocess.Popen([PROGRAM, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave)
        finally:
            os.close(slave)
        shown = []

        def read():
            # While the child runs: a long build draws more than the terminal holds unread.
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the terminal's other end is closed: all is read
                    break
                if not chunk:
                    break
                shown.append(chunk)

        reader = threading.Thread(target=read)
        reader.start()
        try:
            if held:
                self.hold_until_past_the_bars_delay(child)
                out = b""
                while child.stdout.read(1 << 20):
                    pass
                child.wait(timeout=120)
            else:
                out, _ = child.communicate(timeout=120)
            reader.join(timeout=10)
        finally:
            os.close(master)
        return child.returncode, out, b"".join(shown)

    def hold_until_past_the_bars_delay(self, child):
        ticks = os.sysconf("SC_CLK_TCK")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            queued = array.array("i", [0])
            fcntl.ioctl(child.stdout.fileno(), termios.FIONREAD, queued)
            with open(f"/proc/{child.pid}/stat") as stat:
                started = int(stat.read().rsplit(")", 1)[1].split()[19]) / ticks
            with open("/proc/uptime") as uptime:
                age = float(uptime.read().split()[0]) - started
            with open(f"/proc/{child.pid}/wchan") as wchan:
                waiting = "pipe_write" in wchan.read()
            # The run waits on its full pipe (however its writes filled it). Its bar's delay (0.3 s) is past
            # once it is 0.5 s old.
            if queued[0] > 0 and waiting and age >= 0.5:
                return
            time.sleep(0.01)
        self.fail("the run did not wait on its full pipe")

    def test_a_quick_build_leaves_the_terminal_untouched(self):
        code, out, shown = self.run_on_terminal(["--folder", "p/", "12"])
        self.assertEqual(code, 0)
        self.assertEqual(out, page(b"p/", [str(n).encode() for n in range(13)], b""))
        self.assertEqual(shown, b"")

    def test_a_long_build_shows_its_bar_up_to_100_percent_then_wipes_it(self):
        code, out, shown = self.run_on_terminal(["--width", "20", "1000000"], held=True)
        self.assertEqual((code, out), (0, b""))
        bars = shown.split(b"\r")
        self.assertEqual(bars[0], b"")
        # Every bar over the one before, the last the whole page, then blanks over it and the cursor back.
        self.assertRegex(bars[-3], rb"^\[#{40}\] 100%$")
        self.assertEqual(bars[-2], b" " * len(bars[-3]))
        self.assertEqual(bars[-1], b"")
        percents = [int(bar[-4:-1]) for bar in bars[1:-2]]
        self.assertEqual(percents, sorted(percents))

    def test_a_failure_is_reported_on_the_terminal(self):
        code, out, shown = self.run_on_terminal(["--folder", "p/", "x"])
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(shown.replace(b"\r\n", b"\n"), b"marbelo-page: 'x' is not a valid integer value\n")


class Downloads(unittest.TestCase):
    """A series pics/001.jpg to pics/012.jpg on a local server, fetched with wget."""

    @classmethod
    def setUpClass(cls):
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-series-"))
        (cls.root / "pics").mkdir()
        cls.series = {f"{n:03}.jpg": f"picture {n}\n".encode() * n for n in range(1, 13)}
        for name, content in cls.series.items():
            (cls.root / "pics" / name).write_bytes(content)
        cls.server = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", str(cls.root)],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            cls.base = f"http://127.0.0.1:{cls.server_port()}/"
        except Exception:
            cls.stop_server()
            raise

    @classmethod
    def server_port(cls):
        """The port the server chose, from its first line, waited for with a deadline."""
        deadline = time.monotonic() + 30
        with selectors.DefaultSelector() as selector:
            selector.register(cls.server.stdout, selectors.EVENT_READ)
            while time.monotonic() < deadline:
                if selector.select(deadline - time.monotonic()):
                    line = cls.server.stdout.readline()
                    found = re.search(rb"port (\d+)", line)
                    if found:
                        return int(found.group(1))
                    if not line:
                        break
        raise RuntimeError("the HTTP server did not say its port")

    @classmethod
    def stop_server(cls):
        cls.server.terminate()
        cls.server.wait(timeout=30)
        cls.server.stdout.close()

    @classmethod
    def tearDownClass(cls):
        cls.stop_server()
        shutil.rmtree(cls.root, True)

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-fetch-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.out = self.dir / "fetched"

    def wget(self, *args, **options):
        # A fresh connection for every file: now and then the test server
        # answered a kept-alive connection with nothing at all.
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        return subprocess.run(["wget", "-nv", "--no-proxy", "--no-hsts", "--no-http-keep-alive", "--tries=1", "--timeout=20", "-nd",
                               "-P", str(self.out), *args], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120, **options)

    def assertFetched(self, first, last):
        names = [f"{n:03}.jpg" for n in range(first, last + 1)]
        self.assertEqual(sorted(p.name for p in self.out.iterdir()), names)
        for name in names:
            self.assertEqual((self.out / name).read_bytes(), self.series[name], name)

    def test_list_piped_into_wget(self):
        with subprocess.Popen([PROGRAM, "--list", "--width", "3", self.base + "pics/004.jpg", "12"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE) as listing:
            fetched = self.wget("-i", "-", stdin=listing.stdout)
            listing.stdout.close()
            self.assertEqual(listing.wait(timeout=60), 0, listing.stderr.read())
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        self.assertFetched(4, 12)

    def test_list_file_with_crlf_read_by_wget(self):
        urls = self.dir / "urls"
        done = run(["--list", "--crlf", "--zeros", "000", "-o", str(urls), self.base + "pics/010.jpg", "12"])
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        fetched = self.wget("-i", str(urls))
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        self.assertFetched(10, 12)

    def test_page_read_by_wget_as_html(self):
        done = run(["--folder", "pics/", "--first", "1", "--zeros", "000", "--ext", ".jpg", "12",
                    "-o", str(self.dir / "page")])
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        fetched = self.wget("--force-html", "-i", str(self.dir / "page.htm"), "--base=" + self.base)
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        self.assertFetched(1, 12)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.0 closes every connection without a word, and a client that
    # keeps connections alive unless told otherwise (wget) may ask again on
    # one the server has just closed: "No data received". HTTP/1.1 keeps
    # them open, as real servers do.
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass


class LocalServer:
    """An HTTP server on 127.0.0.1 with a port of its own, in a thread."""

    def __init__(self, handler):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join(timeout=30)


class Clients(unittest.TestCase):
    """Real download tools fetch every address of a list and a page whose
    folders hold what may not stand in an address: Cyrillic, a blank, a
    quote, an ampersand. Every file arrives, and none is asked for under a
    wrong name."""

    FOLDERS = ["\u0444\u043e\u0442\u043e", "my pics", 'say "hi" & go']

    @classmethod
    def setUpClass(cls):
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-clients-"))
        for folder in cls.FOLDERS:
            (cls.root / folder).mkdir()
            for n in range(1, 4):
                (cls.root / folder / f"{n:03}.jpg").write_bytes(f"{folder} {n}\n".encode())
        cls.asked, cls.missing = [], []
        root = cls.root

        class Files(QuietHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(root), **kwargs)

            def send_error(self, code, *args, **kwargs):
                cls.missing.append(self.path)
                super().send_error(code, *args, **kwargs)

            def do_GET(self):
                cls.asked.append(urllib.parse.unquote(self.path))
                super().do_GET()

        cls.local = LocalServer(Files)
        cls.base = cls.local.base + "/"

    @classmethod
    def tearDownClass(cls):
        cls.local.stop()
        shutil.rmtree(cls.root, True)

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-fetched-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        del self.asked[:], self.missing[:]

    def client(self, args, **options):
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        return subprocess.run(args, env=env, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120, **options)

    def assertFetchedEveryFile(self, folder, fetched):
        self.assertEqual(fetched.returncode, 0, fetched.stderr)
        self.assertEqual(self.missing, [])
        self.assertEqual(sorted(self.asked), [f"/{folder}/{n:03}.jpg" for n in range(1, 4)])
        for n in range(1, 4):
            self.assertEqual((self.dir / f"{n:03}.jpg").read_bytes(), f"{folder} {n}\n".encode())

    def listing(self, folder):
        done = run(["--list", self.base + folder + "/001.jpg", "3"])
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        return done.stdout

    def test_wget_reads_the_list(self):
        for folder in self.FOLDERS:
            with self.subTest(folder=folder):
                self.setUp()
                fetched = self.client(["wget", "-nv", "--no-hsts", "--tries=1", "--timeout=20", "-i", "-"],
                                      input=self.listing(folder))
                self.assertFetchedEveryFile(folder, fetched)

    def test_wget_reads_the_page(self):
        for folder in self.FOLDERS:
            with self.subTest(folder=folder):
                self.setUp()
                done = run(["-o", str(self.dir / "page"), self.base + folder + "/001.jpg", "3"])
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                fetched = self.client(["wget", "-nv", "--no-hsts", "--tries=1", "--timeout=20", "--force-html",
                                       "-i", "page.htm"])
                (self.dir / "page.htm").unlink()
                self.assertFetchedEveryFile(folder, fetched)

    def test_curl_fetches_every_address(self):
        for folder in self.FOLDERS:
            with self.subTest(folder=folder):
                self.setUp()
                addresses = self.listing(folder).decode().split()
                fetched = self.client(["curl", "--silent", "--show-error", "--fail", "--globoff", "--max-time", "20",
                                       "--remote-name-all", *addresses])
                self.assertFetchedEveryFile(folder, fetched)

    def test_aria2c_reads_the_list(self):
        if shutil.which("aria2c") is None:
            self.skipTest("aria2c is not installed")
        for folder in self.FOLDERS:
            with self.subTest(folder=folder):
                self.setUp()
                fetched = self.client(["aria2c", "--quiet", "--max-tries=1", "--timeout=20", "-i", "-"],
                                      input=self.listing(folder))
                self.assertFetchedEveryFile(folder, fetched)


class ProxiedClients(unittest.TestCase):
    """Addresses as people paste them, fetched by real clients through a
    local server they take for their HTTP proxy, so that it sees the very
    host and path each client asks for: a host beyond ASCII, a query with
    "&", an address with the clipboard's line break after it. Every file
    arrives, none is asked for under a wrong host or name; and a headless
    browser that follows a page's links asks for the same addresses."""

    IDN_HOST = "xn--e1afmkfd.xn--80akhbyknj4f"  # "пример.испытание"
    SERIES = {
        # what is pasted: (the host asked for, the paths and the query it is asked)
        "http://\u043f\u0440\u0438\u043c\u0435\u0440.\u0438\u0441\u043f\u044b\u0442\u0430\u043d\u0438\u0435/"
        "\u0444\u043e\u0442\u043e/01.jpg": (IDN_HOST, ["/\u0444\u043e\u0442\u043e/01.jpg",
                                                        "/\u0444\u043e\u0442\u043e/02.jpg",
                                                        "/\u0444\u043e\u0442\u043e/03.jpg"], ""),
        "http://h.example/p/01.jpg?a=1&b=2": ("h.example", ["/p/01.jpg", "/p/02.jpg", "/p/03.jpg"], "a=1&b=2"),
        # A pasted "&amp;" is asked for as typed, by the list's clients and the page's alike.
        "http://h.example/r/1.jpg?a=1&amp;b=2": ("h.example", ["/r/1.jpg", "/r/2.jpg", "/r/3.jpg"], "a=1&amp;b=2"),
        " \"http://h.example/q/001.jpg\"\n": ("h.example", ["/q/001.jpg", "/q/002.jpg", "/q/003.jpg"], ""),
    }

    @classmethod
    def setUpClass(cls):
        cls.asked, cls.pages = [], {}

        class Proxy(QuietHandler):
            protocol_version = "HTTP/1.0"

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                host = url.hostname if url.scheme else self.headers.get("Host", "").split(":")[0]
                path = urllib.parse.unquote(url.path)
                if host == "pages.test":
                    body = cls.pages.get(path)
                else:
                    cls.asked.append((host, self.headers.get("Host", "").split(":")[0], path, url.query))
                    body = f"{host} {path}\n".encode()
                self.send_response(200 if body is not None else 404)
                self.send_header("Content-Type", "text/html" if host == "pages.test" else "image/jpeg")
                self.send_header("Content-Length", str(len(body or b"")))
                # Said, so that no client sends its next request on a connection this one ends.
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(body or b"")

        cls.proxy = LocalServer(Proxy)

    @classmethod
    def tearDownClass(cls):
        cls.proxy.stop()

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-proxied-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        del self.asked[:]

    def client(self, args, **options):
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        env["http_proxy"] = self.proxy.base
        return subprocess.run(args, env=env, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120, **options)

    def assertAskedFor(self, pasted, fetched=None):
        if fetched is not None:
            self.assertEqual(fetched.returncode, 0, fetched.stderr)
        host, paths, query = self.SERIES[pasted]
        self.assertEqual(sorted(self.asked), [(host, host, path, query) for path in paths])

    def made(self, args):
        done = run(args)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        return done.stdout

    def test_wget_curl_and_aria2c_read_the_list(self):
        clients = [["wget", "-nv", "--no-hsts", "--tries=1", "--timeout=20", "-i", "-"],
                   ["aria2c", "--quiet", "--max-tries=1", "--timeout=20", "--all-proxy=" + self.proxy.base, "-i", "-"]]
        for pasted in self.SERIES:
            listing = self.made(["--list", pasted, "3"])
            for client in clients:
                with self.subTest(pasted=pasted, client=client[0]):
                    self.setUp()
                    self.assertAskedFor(pasted, self.client(client, input=listing))
            with self.subTest(pasted=pasted, client="curl"):
                self.setUp()
                fetched = self.client(["curl", "--silent", "--show-error", "--fail", "--globoff", "--max-time", "20",
                                       "--output-dir", str(self.dir), "--remote-name-all",
                                       *listing.decode().split()])
                self.assertAskedFor(pasted, fetched)

    def test_wget_reads_the_page(self):
        for pasted in self.SERIES:
            with self.subTest(pasted=pasted):
                self.setUp()
                (self.dir / "page.htm").write_bytes(self.made([pasted, "3"]))
                self.assertAskedFor(pasted, self.client(["wget", "-nv", "--no-hsts", "--tries=1", "--timeout=20",
                                                         "--force-html", "-i", "page.htm"]))

    def test_a_browser_follows_the_pages_links(self):
        browser = shutil.which("chromium")
        if browser is None:
            self.skipTest("chromium is not installed")
        # The page, and beside it a page that asks for every link of the first as the browser resolves it.
        self.pages["/follow.htm"] = (b'<html><body><iframe id="f" src="page.htm"></iframe><script>'
                                     b'document.getElementById("f").onload = async () => {'
                                     b'  const links = [...frames[0].document.links].map(a => a.href);'
                                     b'  for (const href of links) { try { await fetch(href, {mode: "no-cors"}); }'
                                     b'                              catch (e) {} }'
                                     b'  document.body.dataset.followed = links.length;'
                                     b'};</script></body></html>')
        for pasted in self.SERIES:
            with self.subTest(pasted=pasted):
                self.setUp()
                self.pages["/page.htm"] = self.made([pasted, "3"])
                options = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                           "--disable-component-update", "--disable-sync", "--user-data-dir=" + str(self.dir / "profile"),
                           "--proxy-server=" + self.proxy.base, "--virtual-time-budget=20000", "--dump-dom"]
                if os.geteuid() == 0:
                    options.append("--no-sandbox")  # Chromium starts as root only so
                shown = self.client([browser, *options, "http://pages.test/follow.htm"])
                self.assertIn(b'data-followed="3"', shown.stdout, shown.stderr[-2000:])
                # What the browser asks on its own behalf (the time, its components) is no link of the page.
                self.asked[:] = [a for a in self.asked if not a[0].endswith((".google.com", ".googleapis.com"))]
                self.assertAskedFor(pasted)


class CurlReference(unittest.TestCase):
    """The paths curl asks a local server for, globbing these patterns, are
    the addresses of marbelo-page --list --glob, line by line; what curl
    refuses, marbelo-page refuses with exit status 2 and nothing written."""

    EXPANDED = [
        "/ch[01-03]/p[008-011].jpg",
        "/f[1-10:4]{a,b}.png",
        "/v[8-010]/[0-5:5]",
        "/[x-z:2][Y-b]",
        "/{one,two,three}.htm",
        "/\\{a\\}[1-2]/{a\\,b,c}",
        "/p[]{a,}x",
        # A range of letters ends at any character up to 25 after its first.
        "/a[T-^]", "/a[Z-`]", "/a[b-{]", "/a[z-~]", "/a[Z-]]", "/a[B-[]", "/a[a-z:5]",
        # Blanks and tabs after the "-", any space after the ":".
        "/a[1- 3]", "/a[1-\t3]", "/a[1-9:\n4]",
        # An IPv6 address with a zone of up to 15 characters is no glob.
        "/p[fe80::1%25abcdefghijklmno]", "/p[fe80::1%a-b.c_d~e]",
    ]
    REFUSED = ["/p[1-", "/p[10-1]", "/p[1-10:0]", "/[a-9]", "/{a,{b}}", "/{}", "/a}b", "/[0-4294967295][0-4294967295]",
               "/a[1-\n3]", "/a[1-\v3]", "/a[1-\r3]", "/a[A-z]", "/a[a-", "/[1::2::3]/",
               "/p[fe80::1%25abcdefghijklmnop]", "/p[fe80::1%25a b]", "/p[fe80::1%25a/b]"]

    @classmethod
    def setUpClass(cls):
        cls.paths = []

        class Logger(QuietHandler):
            def do_GET(self):
                cls.paths.append(self.path)
                self.send_response(200)
                self.send_header("Content-Length", "0")
                self.end_headers()

        cls.local = LocalServer(Logger)
        cls.base = cls.local.base

    @classmethod
    def tearDownClass(cls):
        cls.local.stop()

    def curl(self, pattern):
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        return subprocess.run(["curl", "--silent", "--show-error", "--max-time", "20", "-o", "/dev/null",
                               self.base + pattern], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120)

    def test_the_paths_curl_asks_for_are_the_list(self):
        for pattern in self.EXPANDED:
            with self.subTest(pattern=pattern):
                del self.paths[:]
                fetched = self.curl(pattern)
                self.assertEqual(fetched.returncode, 0, fetched.stderr)
                listed = run(["--list", "--glob", self.base + pattern])
                self.assertEqual((listed.returncode, listed.stderr), (0, b""))
                lines = listed.stdout.decode().splitlines()
                self.assertTrue(all(line.startswith(self.base) for line in lines), lines)
                # curl sends some characters raw that the list encodes: the server reads the same path.
                self.assertEqual([urllib.parse.unquote(line[len(self.base):]) for line in lines],
                                 [urllib.parse.unquote(path) for path in self.paths])

    def test_what_curl_refuses_is_refused(self):
        for pattern in self.REFUSED:
            with self.subTest(pattern=pattern):
                self.assertEqual(self.curl(pattern).returncode, 3)  # curl's "URL malformed"
                done = run(["--glob", self.base + pattern])
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertRegex(done.stderr, rb"^marbelo-page: bad pattern at position \d+: [^\n]+\n$")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
