#!/usr/bin/env python3
"""marbelo-page -o on the targets users meet, each with what can fail there:
a name of the longest length, a read-only folder, a full or inode-less file
system, a mount point, a sticky folder, a size limit, devices, a FIFO,
standard output, links, folders; a signal in the middle of a long page; and
a huge pad width in little memory. Each row says what the target holds
afterwards and what the folder holds.

    targets_end_to_end.py PATH-TO-marbelo-page

Rows that need a file system of their own run in a private mount namespace
(unshare); rows that need another user run as nobody when this runs as root.
"""
import base64
import json
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = ""
OLD = b"the earlier page\r\n"
NOBODY = 65534
LONG_NAME = "p" * 251 + ".htm"  # 255 bytes: the longest name a folder takes
INCOMPLETE = (b'" is now incomplete (its folder takes no new file, so the page was written over the old one)')


def page(numbers, folder=b"", extension=b""):
    """The window's page for these number texts."""
    lines = [b"<html><title>:: Dazo MARBELO ::</title>", b"<body><p>"]
    for number in numbers:
        lines.append(b'<a href="' + folder + number + extension + b'">' + number + extension + b"</a><br>")
    lines += [b"</p></html>", b"</body>"]
    return b"".join(line + b"\r\n" for line in lines)


def numbers(last):
    return [str(n).encode() for n in range(last + 1)]


def limits(file_bytes=None, user=None):
    """What the child process runs under: a file-size limit, another user."""
    def apply():
        # A signal ignored by whoever started the tests is the program's again.
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        if file_bytes is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_bytes, file_bytes))
        if user is not None:
            os.setgroups([])
            os.setgid(user)
            os.setuid(user)
    return apply


def run(args, file_bytes=None, user=None, **options):
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    return subprocess.run([PROGRAM, *args], timeout=120, preexec_fn=limits(file_bytes, user), **options)


def listing(folder):
    return sorted(p.name for p in pathlib.Path(folder).iterdir())


# --- Rows that need a file system of their own, run inside a mount namespace ---

def inside_namespace(row, folder):
    """Runs in the namespace: mounts what the row needs on `folder`, runs the
    program, and tells what came of it."""
    folder = pathlib.Path(folder)
    target = folder / "page.htm"
    if row == "full":
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(folder)], check=True)
        target.write_bytes(OLD)
        done = run(["-o", str(target), "100000"])
    elif row == "no-inodes":
        # The folder and the page take the only two.
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,nr_inodes=2", "tmpfs", str(folder)], check=True)
        target.write_bytes(OLD)
        done = run(["-o", str(target), "3"])
    elif row == "mount-point":
        source = folder.parent / (folder.name + "-mounted")
        source.write_bytes(OLD)
        target.write_bytes(b"")
        subprocess.run(["mount", "--bind", str(source), str(target)], check=True)
        # Not a byte may be written: a refusal after the page was written would be a write error.
        done = run(["-o", str(target), "3"], file_bytes=1)
    else:
        raise ValueError(row)
    return {"status": done.returncode, "stderr": done.stderr.decode("utf-8", "replace"),
            "bytes": base64.b64encode(target.read_bytes()).decode(), "names": listing(folder)}


def in_namespace(row, folder):
    """What the row gave, or None where this system allows no mount namespace."""
    user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    done = subprocess.run(["unshare", *user, "--mount", "--propagation", "private", sys.executable,
                           os.path.abspath(__file__), "--inside", row, str(folder), PROGRAM],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if done.returncode != 0:
        return None
    outcome = json.loads(done.stdout)
    outcome["bytes"] = base64.b64decode(outcome["bytes"])
    return outcome


class Targets(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-targets-"))
        self.dir.chmod(0o755)  # nobody must reach into it
        self.addCleanup(self.remove_all)

    def remove_all(self):
        for path in [self.dir, *self.dir.rglob("*")]:
            if path.is_dir() and not path.is_symlink():
                path.chmod(0o755)
        shutil.rmtree(self.dir, True)

    def expect(self, done, status, message, target, content, names):
        """The row's outcome: exit status, message, the target's bytes, the folder's names."""
        self.assertEqual(done.returncode, status, done.stderr)
        self.assertEqual(done.stderr, b"marbelo-page: " + message + b"\n" if message else b"")
        if content is not None:
            self.assertEqual(target.read_bytes(), content)
        self.assertEqual(listing(target.parent), names)

    def test_longest_name(self):
        target = self.dir / LONG_NAME
        target.write_bytes(OLD)
        # A failure leaves the old page: a temporary file beside it had room for its name.
        self.expect(run(["-o", str(target), "100000"], file_bytes=10240), 1, b"Stream write error", target, OLD,
                    [LONG_NAME])
        self.expect(run(["-o", str(target), "3"]), 0, b"", target, page(numbers(3)), [LONG_NAME])

    def test_size_limit(self):
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        self.expect(run(["-o", str(target), "100000"], file_bytes=10240), 1, b"Stream write error", target, OLD,
                    ["page.htm"])

    def test_read_only_folder_with_a_writable_page(self):
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        target.chmod(0o666)
        self.dir.chmod(0o555)
        user = NOBODY if os.geteuid() == 0 else None
        # No file can be made beside it: the page itself is written, and a failure says so.
        self.expect(run(["-o", str(target), "3"], user=user), 0, b"", target, page(numbers(3)), ["page.htm"])
        done = run(["-o", str(target), "100000"], user=user, file_bytes=10240)
        self.expect(done, 1, b'Stream write error: "' + bytes(target) + INCOMPLETE, target, None, ["page.htm"])
        self.assertEqual(target.stat().st_size, 10240)

    def test_sticky_folder_with_another_users_page(self):
        if os.geteuid() != 0:
            self.skipTest("only root can give the page to another user")
        folder = self.dir / "shared"
        folder.mkdir()
        folder.chmod(0o1777)
        target = folder / "page.htm"
        target.write_bytes(OLD)
        target.chmod(0o666)
        # Refused before a byte is written (not a byte may be), although the page could be written.
        self.expect(run(["-o", str(target), "3"], user=NOBODY, file_bytes=1), 1,
                    b'Cannot create file "' + bytes(target) + b'". Operation not permitted', target, OLD,
                    ["page.htm"])

    def namespace_row(self, row):
        folder = self.dir / "mounted"
        folder.mkdir()
        outcome = in_namespace(row, folder)
        if outcome is None:
            self.skipTest("no private mount namespace here; the store's step tables cover these failures")
        return folder / "page.htm", outcome

    def test_full_file_system(self):
        target, outcome = self.namespace_row("full")
        self.assertEqual((outcome["status"], outcome["stderr"]), (1, "marbelo-page: Stream write error\n"))
        self.assertEqual((outcome["bytes"], outcome["names"]), (OLD, ["page.htm"]))

    def test_file_system_without_free_inodes(self):
        target, outcome = self.namespace_row("no-inodes")
        self.assertEqual((outcome["status"], outcome["stderr"]), (0, ""))
        self.assertEqual((outcome["bytes"], outcome["names"]), (page(numbers(3)), ["page.htm"]))

    def test_mount_point(self):
        target, outcome = self.namespace_row("mount-point")
        self.assertEqual(outcome["status"], 1)
        self.assertEqual(outcome["stderr"], f'marbelo-page: Cannot create file "{target}". Device or resource busy\n')
        self.assertEqual((outcome["bytes"], outcome["names"]), (OLD, ["page.htm"]))

    def test_devices_are_written_in_place_and_keep_their_names(self):
        for args in [["--list", "http://a.example/p/1.jpg", "10"], ["10"]]:
            with self.subTest(args=args):
                done = run(["-o", "/dev/null", *args])
                self.assertEqual((done.returncode, done.stderr), (0, b""))
        done = run(["-o", "/dev/full", "3"])
        self.assertEqual((done.returncode, done.stderr), (1, b"marbelo-page: Stream write error\n"))
        self.assertFalse(os.path.lexists("/dev/full.htm"))
        self.assertFalse(os.path.lexists("/dev/null.htm"))
        self.assertTrue(pathlib.Path("/dev/null").is_char_device())

    def test_fifo(self):
        fifo = self.dir / "pipe"
        os.mkfifo(fifo)
        for wanted, last, status in [(None, "3", 0), (100, "100000000", 141)]:
            with self.subTest(reader_takes=wanted):
                got = []

                def read():
                    with open(fifo, "rb") as reader:
                        got.append(reader.read() if wanted is None else reader.read(wanted))

                reader = threading.Thread(target=read)
                reader.start()
                done = run(["-o", str(fifo), "--list", last])
                reader.join(timeout=60)
                self.assertEqual((done.returncode, done.stderr), (status, b""))
                if wanted is None:
                    self.assertEqual(got, [b"0\n1\n2\n3\n"])
                self.assertEqual(listing(self.dir), ["pipe"])

    def test_standard_output_into_a_pipe(self):
        done = run(["-o", "/dev/stdout", "3"])
        self.assertEqual((done.returncode, done.stderr, done.stdout), (0, b"", page(numbers(3))))
        done = subprocess.run(["bash", "-c", '"$0" -o /dev/stdout --list 100000000 | head -c 10; '
                               'echo " status ${PIPESTATUS[0]}"', PROGRAM], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
        self.assertEqual((done.stdout, done.stderr), (b"0\n1\n2\n3\n4\n status 141\n", b""))

    def test_links(self):
        (self.dir / "d.htm").symlink_to("nowhere.htm")
        (self.dir / "real.htm").write_bytes(OLD)
        (self.dir / "link.htm").symlink_to("real.htm")
        (self.dir / "a.htm").symlink_to("b.htm")
        (self.dir / "b.htm").symlink_to("a.htm")
        names = ["a.htm", "b.htm", "d.htm", "link.htm", "nowhere.htm", "real.htm"]
        # Written through, to the file the link names, which is made when missing; the links stay.
        self.expect(run(["-o", str(self.dir / "d.htm"), "3"]), 0, b"", self.dir / "nowhere.htm", page(numbers(3)),
                    names)
        self.expect(run(["-o", str(self.dir / "link.htm"), "2"]), 0, b"", self.dir / "real.htm", page(numbers(2)),
                    names)
        loop = self.dir / "a.htm"
        self.expect(run(["-o", str(loop), "3"]), 1,
                    b'Cannot create file "' + bytes(loop) + b'". Too many levels of symbolic links', self.dir / "real.htm",
                    page(numbers(2)), names)
        for name in ["a.htm", "b.htm", "d.htm", "link.htm"]:
            self.assertTrue((self.dir / name).is_symlink(), name)

    def test_folders_are_refused_before_anything_is_written(self):
        (self.dir / "somedir").mkdir()
        for given in ["somedir/", "somedir", "missing/"]:
            with self.subTest(given=given):
                path = str(self.dir / given) + ("/" if given.endswith("/") else "")
                done = run(["-o", path, "3"])
                self.expect(done, 1, b'Cannot create file "' + path.encode() + b'". Is a directory',
                            self.dir / "x", None, ["somedir"])
                self.assertEqual(listing(self.dir / "somedir"), [])


class Signals(unittest.TestCase):
    def test_a_signal_takes_the_temporary_file_away_and_keeps_the_old_page(self):
        for sig in [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]:
            with self.subTest(signal=sig.name):
                folder = pathlib.Path(tempfile.mkdtemp(prefix="marbelo-page-signal-"))
                self.addCleanup(shutil.rmtree, folder, True)
                target = folder / "page.htm"
                target.write_bytes(OLD)
                # Long enough to be interrupted, bounded so that it can never fill the disk.
                child = subprocess.Popen([PROGRAM, "-o", str(target), "--width", "1000", "2000000000"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                         preexec_fn=limits(file_bytes=4 << 30))
                deadline = time.monotonic() + 30
                while not any(name.endswith(".tmp") for name in listing(folder)) and time.monotonic() < deadline:
                    time.sleep(0.01)
                self.assertTrue(any(name.endswith(".tmp") for name in listing(folder)), "no temporary file seen")
                child.send_signal(sig)
                _, err = child.communicate(timeout=60)
                # Ended by the signal: a shell shows 128 + its number (130, 143, 129).
                self.assertEqual(child.returncode, -sig, err)
                self.assertEqual(err, b"")
                self.assertEqual(listing(folder), ["page.htm"])
                self.assertEqual(target.read_bytes(), OLD)


class Memory(unittest.TestCase):
    def test_a_huge_pad_width_streams_in_little_memory(self):
        child = subprocess.Popen([PROGRAM, "--list", "--width", "100000000", "3"], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        first = child.stdout.read(100)
        # Well into the first line, then the peak so far (the child's own, not the forked parent's).
        for _ in range(64):
            child.stdout.read(1 << 20)
        with open(f"/proc/{child.pid}/status") as status:
            peak = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmHWM:"))
        child.stdout.close()  # as head -c 100 does
        err = child.stderr.read()
        child.stderr.close()
        self.assertEqual((first, child.wait(timeout=60), err), (b"0" * 100, 141, b""))
        with open(PROGRAM, "rb") as program:
            if b"__asan_init" in program.read():
                self.skipTest("a sanitizer's own memory is not the program's")
        self.assertLess(peak, 16 << 20)


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "--inside":
        PROGRAM = sys.argv[4]
        print(json.dumps(inside_namespace(sys.argv[2], sys.argv[3])))
        sys.exit(0)
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
