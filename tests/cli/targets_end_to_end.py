#!/usr/bin/env python3
"""marbelo-page -o on the targets users meet, each with what can fail there:
a name of the longest length and a path near the system's limit, a
read-only folder, full and inode-less file systems, append-only and
immutable folders, a mount point, a sticky folder, a size limit, devices, a
FIFO, standard output however the shell left it, links, folders; a folder
renamed or switched, or the old page removed, while the page is written;
every signal that ends a program, on a file system with unnamed temporary
files and on one without (NTFS through FUSE); permissions, owner, access list and
extended attributes kept; a huge pad width in little memory. Each row says
what the target holds afterwards and what the folder holds.

    targets_end_to_end.py PATH-TO-marbelo-page

Rows that need a file system of their own run in a private mount namespace
(unshare), on a small image where they need a disk file system (root
only); rows that need another user run as nobody when this runs as root,
from a copy of the program that nobody can reach. A program stopped in the
middle of a page is stopped at a known point: once its temporary file is
open and before the page is whole, by SIGSTOP.
"""
import base64
import json
import os
import pathlib
import resource
import shutil
import signal
import stat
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
INCOMPLETE = b'" is now incomplete (its folder lets no new file take its place, so the page was written in place)'


def ending_signals():
    """Every signal whose default action ends a program, as this system has
    them: each is raised in a child of its own with its default action, and
    kept when the child ends by it. SIGKILL (no program can take it) and the
    two that come with a failing write, which marbelo-page reports as such
    (SIGPIPE, SIGXFSZ), are left out."""
    found = []
    for number in range(1, signal.SIGRTMAX + 1):
        if number in (signal.SIGKILL, signal.SIGPIPE, signal.SIGXFSZ):
            continue
        pid = os.fork()
        if pid == 0:
            try:
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                signal.signal(number, signal.SIG_DFL)
                signal.pthread_sigmask(signal.SIG_UNBLOCK, [number])
                os.kill(os.getpid(), number)
            finally:
                os._exit(0)
        _, status = os.waitpid(pid, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        elif os.WIFSIGNALED(status) and os.WTERMSIG(status) == number:
            found.append(number)
    return found


def signal_name(number):
    if signal.SIGRTMIN <= number <= signal.SIGRTMAX:
        return f"SIGRTMIN+{number - signal.SIGRTMIN}"
    return signal.Signals(number).name


ENDING_SIGNALS = ending_signals()
# Long enough to be stopped or interrupted in the middle, bounded so that it can never fill the disk.
ENDLESS_PAGE = ["--width", "1000", "2000000000"]
ENDLESS_LIMIT = 4 << 30
# About 100 MB: whole within a second or two, long enough to be stopped in the middle.
LONG_PAGE = ["--width", "40", "1000000"]


def page(numbers, folder=b"", extension=b""):
    """The window's page for these number texts."""
    lines = [b"<html><title>:: Dazo MARBELO ::</title>", b"<body><p>"]
    for number in numbers:
        lines.append(b'<a href="' + folder + number + extension + b'">' + number + extension + b"</a><br>")
    lines += [b"</p></html>", b"</body>"]
    return b"".join(line + b"\r\n" for line in lines)


def numbers(last):
    return [str(n).encode() for n in range(last + 1)]


def limits(file_bytes=None, user=None, ignored=()):
    """What the child process runs under: a file-size limit, another user,
    signals ignored from its start (as nohup leaves SIGHUP)."""
    def apply():
        # Whatever the tests were started with, each signal is the program's; a crash's leaves no core file.
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        for sig in ENDING_SIGNALS:
            signal.signal(sig, signal.SIG_IGN if sig in ignored else signal.SIG_DFL)
        if file_bytes is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_bytes, file_bytes))
        if user is not None:
            os.setgroups([])
            os.setgid(user)
            os.setuid(user)
    return apply


def program_for(user):
    """The program as `user` can run it: the build's own, or a copy where
    another user can reach it (the build may lie in a folder only its owner enters)."""
    if user is None:
        return PROGRAM
    folder = tempfile.mkdtemp(prefix="marbelo-page-program-")
    os.chmod(folder, 0o755)
    copy = os.path.join(folder, "marbelo-page")
    shutil.copy(PROGRAM, copy)
    os.chmod(copy, 0o755)
    return copy


def run(args, file_bytes=None, user=None, **options):
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    program = program_for(user)
    try:
        return subprocess.run([program, *args], timeout=120, preexec_fn=limits(file_bytes, user), **options)
    finally:
        if program != PROGRAM:
            shutil.rmtree(os.path.dirname(program), True)


def start(args, file_bytes=ENDLESS_LIMIT, ignored=(), user=None, program=None, umask=None):
    def apply():
        limits(file_bytes=file_bytes, ignored=ignored, user=user)()
        if umask is not None:
            os.umask(umask)
    return subprocess.Popen([program or PROGRAM, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            preexec_fn=apply)


def opens_as(user, path, flags):
    """Whether `user` may open `path` with `flags` (os.O_RDONLY, os.O_WRONLY)."""
    pid = os.fork()
    if pid == 0:
        try:
            os.setgroups([])
            os.setgid(user)
            os.setuid(user)
            os.close(os.open(path, flags))
            os._exit(0)
        except BaseException:
            os._exit(1)
    return os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]) == 0


def wait_for_named_temporary(child, folder, deadline=30):
    """The name of the temporary file the child made in `folder`, once it is there."""
    until = time.monotonic() + deadline
    while time.monotonic() < until:
        names = [name for name in listing(folder) if name.endswith(".tmp")]
        if names:
            return pathlib.Path(folder) / names[0]
        if child.poll() is not None:
            raise AssertionError(f"ended ({child.returncode}) before its temporary file was seen")
        time.sleep(0.001)
    raise AssertionError("no temporary file seen")


def listing(folder):
    return sorted(p.name for p in pathlib.Path(folder).iterdir())


def temporary_of(pid, folder):
    """The temporary page file the process holds open in `folder`: an
    unnamed one (the system shows it deleted) or a named one, or None."""
    folder = str(folder)
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            name = os.path.basename(target.removesuffix(" (deleted)"))
            if os.path.dirname(target) == folder and (target.endswith(" (deleted)") or name.endswith(".tmp")):
                return target
    except FileNotFoundError:
        pass
    return None


def wait_for_temporary(child, folder, deadline=30):
    """Until the child holds its temporary file open in `folder`."""
    until = time.monotonic() + deadline
    while time.monotonic() < until:
        if temporary_of(child.pid, folder) is not None:
            return
        if child.poll() is not None:
            raise AssertionError(f"ended ({child.returncode}) before its temporary file was seen")
        time.sleep(0.001)
    raise AssertionError("no temporary file seen")


def stopped_in_the_middle(test, args, folder):
    """The program started on `args`, stopped once its temporary file in
    `folder` is open and before the page is whole."""
    child = start(args)
    test.addCleanup(lambda: child.poll() is None and (child.kill(), child.communicate()))
    wait_for_temporary(child, folder)
    child.send_signal(signal.SIGSTOP)
    test.assertIsNotNone(temporary_of(child.pid, folder), "the page was whole before it could be stopped")
    return child


def signal_outcomes(folder, named):
    """Each ending signal sent to a page in the middle of `folder`: its exit
    status, what it said, and what the folder held afterwards."""
    outcomes = {}
    target = pathlib.Path(folder) / "page.htm"
    for sig in ENDING_SIGNALS:
        target.write_bytes(OLD)
        child = start(["-o", str(target), *ENDLESS_PAGE])
        until = time.monotonic() + 30
        # The known point: the temporary file is there, named or not; stopped
        # there, the signal waits until the run goes on.
        while time.monotonic() < until and child.poll() is None:
            if named and any(name.endswith(".tmp") for name in listing(folder)):
                break
            if not named and temporary_of(child.pid, folder):
                break
            time.sleep(0.001)
        child.send_signal(signal.SIGSTOP)
        midway = temporary_of(child.pid, folder) is not None
        child.send_signal(sig)
        child.send_signal(signal.SIGCONT)
        _, err = child.communicate(timeout=60)
        outcomes[signal_name(sig)] = {"number": int(sig), "midway": midway, "status": child.returncode,
                                      "stderr": err.decode("utf-8", "replace"),
                              "names": listing(folder), "kept": target.read_bytes() == OLD}
    return outcomes


# --- Rows that need a file system of their own, run inside a mount namespace ---

def mount_image(folder, kind, kib, *mkfs):
    """A disk file system of `kib` KiB on an image of its own, mounted on
    `folder`: a kernel one, or NTFS through its FUSE driver."""
    image = folder.parent / (folder.name + ".img")
    with open(image, "wb") as f:
        f.truncate(kib << 10)
    make = ["mkntfs", "-q", "-F", "-f"] if kind == "ntfs" else ["mkfs." + kind]
    subprocess.run([*make, *mkfs, str(image)], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if kind == "ntfs":
        subprocess.run(["ntfs-3g", str(image), str(folder)], check=True)
    else:
        subprocess.run(["mount", "-o", "loop", str(image), str(folder)], check=True)


def fill(folder):
    """Takes every free block of the file system. A disk file system gives
    back what it set aside for a file being written once that file is
    closed (ext4's preallocation): the filler is closed and filled again
    until nothing more goes in, down to the last byte a block takes."""
    for _ in range(64):
        taken = 0
        with open(folder / "filler", "ab", buffering=0) as filler:
            for size in (1 << 16, 4096, 1):
                try:
                    while True:
                        taken += filler.write(b"x" * size)
                except OSError:
                    pass
        os.sync()
        if taken == 0:
            return
    raise AssertionError("the file system never filled up")


def take_every_inode(folder):
    (folder / "many").mkdir()
    try:
        for n in range(1 << 20):
            (folder / "many" / str(n)).touch()
    except OSError:
        pass


def outcome(done, target, folder):
    return {"status": done.returncode, "stderr": done.stderr.decode("utf-8", "replace"),
            "bytes": base64.b64encode(target.read_bytes() if target.exists() else b"").decode(),
            "names": listing(folder)}


def inside_namespace(row, folder):
    """Runs in the namespace: mounts what the row needs on `folder`, runs the
    program, and tells what came of it."""
    folder = pathlib.Path(folder)
    target = folder / "page.htm"
    if row == "tmpfs-full":
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(folder)], check=True)
        target.write_bytes(OLD)
        return outcome(run(["-o", str(target), "100000"]), target, folder)
    if row == "tmpfs-no-inodes":
        # The folder and the page take the only two.
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,nr_inodes=2", "tmpfs", str(folder)], check=True)
        target.write_bytes(OLD)
        return outcome(run(["-o", str(target), "3"]), target, folder)
    if row == "mount-point":
        source = folder.parent / (folder.name + "-mounted")
        source.write_bytes(OLD)
        target.write_bytes(b"")
        subprocess.run(["mount", "--bind", str(source), str(target)], check=True)
        # Not a byte may be written: a refusal after the page was written would be a write error.
        return outcome(run(["-o", str(target), "3"], file_bytes=1), target, folder)
    if row == "ext4-full":
        mount_image(folder, "ext4", 4096, "-q", "-F")
        target.write_bytes(OLD)
        fill(folder)
        return outcome(run(["-o", str(target), "3"]), target, folder)
    if row == "ext4-no-inodes":
        mount_image(folder, "ext4", 4096, "-q", "-F", "-N", "64")
        target.write_bytes(OLD)
        take_every_inode(folder)
        done = run(["-o", str(target), "3"])
        shutil.rmtree(folder / "many")
        return outcome(done, target, folder)
    if row in ("ext4-append-only", "ext4-immutable"):
        mount_image(folder, "ext4", 4096, "-q", "-F")
        shutil.rmtree(folder / "lost+found")
        target.write_bytes(OLD)
        subprocess.run(["chattr", "+a" if row == "ext4-append-only" else "+i", str(folder)], check=True)
        saved = outcome(run(["-o", str(target), "3"]), target, folder)
        failed = outcome(run(["-o", str(target), "100000"], file_bytes=4096), target, folder)
        subprocess.run(["chattr", "-a", "-i", str(folder)], check=True)
        return {"saved": saved, "failed": failed}
    if row == "ntfs-signals":
        # Room enough that the page is still being written when the signal comes.
        mount_image(folder, "ntfs", 256 << 10)
        try:
            return signal_outcomes(folder, named=True)
        finally:
            subprocess.run(["umount", str(folder)])
    if row == "ntfs-saved":
        mount_image(folder, "ntfs", 16 << 10)
        try:
            target.write_bytes(OLD)
            return outcome(run(["-o", str(target), "3"]), target, folder)
        finally:
            subprocess.run(["umount", str(folder)])
    if row == "bindfs-private":
        # A FUSE file system that keeps modes and has no unnamed files: the temporary file has a name.
        source = folder.parent / (folder.name + "-source")
        source.mkdir()
        subprocess.run(["bindfs", "-o", "allow_other", str(source), str(folder)], check=True)
        try:
            target.write_bytes(OLD)
            target.chmod(0o600)
            # With no umask at all, a temporary made as a new file would be open to everyone.
            child = start(["-o", str(target), *LONG_PAGE], umask=0)
            temporary = wait_for_named_temporary(child, folder)
            child.send_signal(signal.SIGSTOP)
            midway = {"mode": stat.S_IMODE(temporary.stat().st_mode),
                      "others_read": opens_as(NOBODY, temporary, os.O_RDONLY),
                      "others_write": opens_as(NOBODY, temporary, os.O_WRONLY)}
            child.send_signal(signal.SIGCONT)
            _, err = child.communicate(timeout=120)
            return {"midway": midway, "status": child.returncode, "stderr": err.decode("utf-8", "replace"),
                    "mode": stat.S_IMODE(target.stat().st_mode), "new": target.read_bytes().startswith(b"<html>"),
                    "names": listing(folder)}
        finally:
            subprocess.run(["fusermount", "-u", str(folder)])
    if row in ("fat-full", "fat-replaced"):
        # FAT through FUSE: no unnamed files, no permissions of its own, and a full disk or folder says EPERM.
        image = folder.parent / (folder.name + ".img")
        with open(image, "wb") as f:
            f.truncate(1 << 20)
        subprocess.run(["mkfs.vfat", str(image)], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["fusefat", "-o", "rw+", str(image), str(folder)], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        try:
            target.write_bytes(OLD)
            if row == "fat-full":
                fill(folder)
                for n in range(1024):  # every entry of the root folder
                    try:
                        (folder / f"e{n}").touch()
                    except OSError:
                        break
            done = run(["-o", str(target), "3"])
            result = outcome(done, target, folder)
            result["names"] = [name for name in result["names"] if not name.startswith("e")]
            return result
        finally:
            subprocess.run(["fusermount", "-u", str(folder)])
    if row == "ext4-read-only-before-the-rename":
        mount_image(folder, "ext4", 4096, "-q", "-F")
        shutil.rmtree(folder / "lost+found")
        target.write_bytes(OLD)
        # The known point: the temporary file is whole, named and closed, and its rename not yet asked.
        # There the file system turns read-only.
        debugged = subprocess.run(
            ["gdb", "-q", "-batch", "-ex", "set pagination off", "-ex", "break renameat", "-ex", "run",
             "-ex", f"shell mount -o remount,ro {folder}", "-ex", "continue", "-ex", "quit $_exitcode",
             "--args", PROGRAM, "-o", str(target), "3"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
            # A sanitizer's leak check cannot run under a debugger; the rest of it can.
            env={**os.environ, "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"})
        failed = {"status": debugged.returncode, "stderr": debugged.stderr.decode("utf-8", "replace"),
                  "bytes": base64.b64encode(target.read_bytes()).decode(), "names": listing(folder)}
        subprocess.run(["mount", "-o", "remount,rw", str(folder)], check=True)
        later = outcome(run(["-o", str(target), "2"]), target, folder)
        return {"failed": failed, "later": later}
    raise ValueError(row)


def in_namespace(row, folder, needs_root=False):
    """What the row gave, or None where this system allows no such namespace."""
    if needs_root and os.geteuid() != 0:
        return None
    user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    done = subprocess.run(["unshare", *user, "--mount", "--propagation", "private", sys.executable,
                           os.path.abspath(__file__), "--inside", row, str(folder), PROGRAM],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    if done.returncode != 0:
        return None
    return json.loads(done.stdout)


def decoded(outcome):
    outcome["bytes"] = base64.b64decode(outcome["bytes"])
    return outcome


class Scratch(unittest.TestCase):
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

    def namespace_row(self, row, needs_root=False):
        folder = self.dir / "mounted"
        folder.mkdir()
        result = in_namespace(row, folder, needs_root)
        if result is None:
            self.skipTest("no private mount namespace" + (" as root" if needs_root else "") +
                          " here; the store's step tables cover these failures")
        return folder / "page.htm", result


class Targets(Scratch):
    def test_longest_name(self):
        target = self.dir / LONG_NAME
        target.write_bytes(OLD)
        # A failure leaves the old page: a temporary file beside it had room for its name.
        self.expect(run(["-o", str(target), "100000"], file_bytes=10240), 1, b"Stream write error: File too large",
                    target, OLD, [LONG_NAME])
        self.expect(run(["-o", str(target), "3"]), 0, b"", target, page(numbers(3)), [LONG_NAME])

    def test_a_path_near_the_systems_limit(self):
        # 4,085 bytes, as a plain `printf > path` still writes: only the page's name need fit a call.
        folder = self.dir
        while len(str(folder)) < 3800:
            folder = folder / ("d" * 200)
        folder.mkdir(parents=True)
        target = folder / ("p" * (4085 - len(str(folder)) - 1 - 4) + ".htm")
        self.assertEqual(len(bytes(target)), 4085)
        target.write_bytes(OLD)
        self.expect(run(["-o", str(target), "3"]), 0, b"", target, page(numbers(3)), [target.name])

    def test_size_limit(self):
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        self.expect(run(["-o", str(target), "100000"], file_bytes=10240), 1, b"Stream write error: File too large",
                    target, OLD, ["page.htm"])

    def test_read_only_folder_with_a_writable_page(self):
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        target.chmod(0o666)
        self.dir.chmod(0o555)
        user = NOBODY if os.geteuid() == 0 else None
        # No file can be made beside it: the page itself is written, and a failure says so.
        self.expect(run(["-o", str(target), "3"], user=user), 0, b"", target, page(numbers(3)), ["page.htm"])
        done = run(["-o", str(target), "100000"], user=user, file_bytes=10240)
        self.expect(done, 1, b'Stream write error: File too large; "' + bytes(target) + INCOMPLETE, target, None,
                    ["page.htm"])
        self.assertEqual(target.stat().st_size, 10240)

    def test_a_folder_that_may_be_written_but_not_listed_takes_the_page(self):
        if os.geteuid() != 0:
            self.skipTest("needs another user for whom the folder is not listable")
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        os.chown(target, NOBODY, NOBODY)
        self.dir.chmod(0o733)  # others may add and reach files, not list them
        done = run(["-o", str(target), "3"], user=NOBODY)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual((target.read_bytes(), listing(self.dir)), (page(numbers(3)), ["page.htm"]))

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

    def test_full_memory_file_system(self):
        target, result = self.namespace_row("tmpfs-full")
        result = decoded(result)
        self.assertEqual((result["status"], result["stderr"]),
                         (1, "marbelo-page: Stream write error: No space left on device\n"))
        self.assertEqual((result["bytes"], result["names"]), (OLD, ["page.htm"]))

    def test_full_disk(self):
        # A disk with no block left: the old page is kept, never written over.
        target, result = self.namespace_row("ext4-full", needs_root=True)
        result = decoded(result)
        self.assertEqual((result["status"], result["stderr"]),
                         (1, "marbelo-page: Stream write error: No space left on device\n"))
        self.assertEqual((result["bytes"], result["names"]), (OLD, ["filler", "lost+found", "page.htm"]))

    def test_file_systems_without_free_inodes_refuse_the_save(self):
        for row, names in [("tmpfs-no-inodes", ["page.htm"]), ("ext4-no-inodes", ["lost+found", "page.htm"])]:
            with self.subTest(row=row):
                shutil.rmtree(self.dir / "mounted", True)
                target, result = self.namespace_row(row, needs_root=row.startswith("ext4"))
                result = decoded(result)
                self.assertEqual((result["status"], result["stderr"]),
                                 (1, f'marbelo-page: Cannot create file "{target}". No space left on device\n'))
                self.assertEqual((result["bytes"], result["names"]), (OLD, names))

    def test_append_only_and_immutable_folders_have_the_page_written_in_place(self):
        for row in ["ext4-append-only", "ext4-immutable"]:
            with self.subTest(row=row):
                shutil.rmtree(self.dir / "mounted", True)
                target, result = self.namespace_row(row, needs_root=True)
                saved, failed = decoded(result["saved"]), decoded(result["failed"])
                self.assertEqual((saved["status"], saved["stderr"], saved["bytes"], saved["names"]),
                                 (0, "", page(numbers(3)), ["page.htm"]))
                self.assertEqual(failed["status"], 1)
                self.assertEqual(failed["stderr"], f'marbelo-page: Stream write error: File too large; "{target}'
                                 + INCOMPLETE.decode() + "\n")
                self.assertEqual((len(failed["bytes"]), failed["names"]), (4096, ["page.htm"]))

    def test_a_full_fat_disk_keeps_the_old_page(self):
        # FAT's "not permitted" for a full disk or folder is no reason to write over the old page.
        target, result = self.namespace_row("fat-full", needs_root=True)
        result = decoded(result)
        self.assertEqual((result["status"], result["stderr"]),
                         (1, f'marbelo-page: Cannot create file "{target}". Operation not permitted\n'))
        self.assertEqual((result["bytes"], result["names"]), (OLD, ["filler", "page.htm"]))

    def test_a_file_system_without_permissions_has_its_page_replaced(self):
        target, result = self.namespace_row("fat-replaced", needs_root=True)
        result = decoded(result)
        self.assertEqual((result["status"], result["stderr"]), (0, ""))
        self.assertEqual((result["bytes"], result["names"]), (page(numbers(3)), ["page.htm"]))

    def test_a_file_system_without_unnamed_files(self):
        # NTFS through its FUSE driver: a temporary file with a name of its own.
        target, result = self.namespace_row("ntfs-saved", needs_root=True)
        result = decoded(result)
        self.assertEqual((result["status"], result["stderr"]), (0, ""))
        self.assertEqual((result["bytes"], result["names"]), (page(numbers(3)), ["page.htm"]))

    def test_mount_point(self):
        target, result = self.namespace_row("mount-point")
        result = decoded(result)
        self.assertEqual(result["status"], 1)
        self.assertEqual(result["stderr"], f'marbelo-page: Cannot create file "{target}". Device or resource busy\n')
        self.assertEqual((result["bytes"], result["names"]), (OLD, ["page.htm"]))

    def test_devices_are_written_in_place_and_keep_their_names(self):
        for args in [["--list", "http://a.example/p/1.jpg", "10"], ["10"]]:
            with self.subTest(args=args):
                done = run(["-o", "/dev/null", *args])
                self.assertEqual((done.returncode, done.stderr), (0, b""))
        done = run(["-o", "/dev/full", "3"])
        self.assertEqual((done.returncode, done.stderr), (1, b"marbelo-page: Stream write error: No space left on device\n"))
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

    def test_a_link_into_another_folder_gets_its_temporary_file_there(self):
        other = self.dir / "other"
        other.mkdir()
        (other / "real.htm").write_bytes(OLD)
        (self.dir / "link.htm").symlink_to(other / "real.htm")
        child = stopped_in_the_middle(self, ["-o", str(self.dir / "link.htm"), *LONG_PAGE], other)
        self.assertIsNone(temporary_of(child.pid, self.dir))
        child.send_signal(signal.SIGCONT)
        self.assertEqual(child.communicate(timeout=120), (None, b""))
        self.assertEqual((child.returncode, listing(self.dir), listing(other)), (0, ["link.htm", "other"], ["real.htm"]))

    def test_folders_are_refused_before_anything_is_written(self):
        (self.dir / "somedir").mkdir()
        for given in ["somedir/", "somedir", "missing/"]:
            with self.subTest(given=given):
                path = str(self.dir / given) + ("/" if given.endswith("/") else "")
                done = run(["-o", path, "3"])
                self.expect(done, 1, b'Cannot create file "' + path.encode() + b'". Is a directory',
                            self.dir / "x", None, ["somedir"])
                self.assertEqual(listing(self.dir / "somedir"), [])


class StandardOutput(Scratch):
    """-o /dev/stdout and its kind write through what the shell opened."""

    def shell(self, script):
        return subprocess.run(["bash", "-c", script, PROGRAM], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=60, cwd=self.dir)

    def test_into_a_pipe(self):
        done = run(["-o", "/dev/stdout", "3"])
        self.assertEqual((done.returncode, done.stderr, done.stdout), (0, b"", page(numbers(3))))
        done = self.shell('"$0" -o /dev/stdout --list 100000000 | head -c 10; echo " status ${PIPESTATUS[0]}"')
        self.assertEqual((done.stdout, done.stderr), (b"0\n1\n2\n3\n4\n status 141\n", b""))

    def test_appended_and_grouped_output_keeps_what_came_before_and_after(self):
        (self.dir / "log.txt").write_bytes(b"earlier lines\n")
        for name in ["/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"]:
            with self.subTest(name=name):
                done = self.shell(f'"$0" -o {name} 1 >> log.txt && '
                                  f'{{ echo header; "$0" -o {name} 1; echo trailer; }} > group.txt')
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual((self.dir / "group.txt").read_bytes(), b"header\n" + page(numbers(1)) + b"trailer\n")
        self.assertEqual((self.dir / "log.txt").read_bytes(), b"earlier lines\n" + page(numbers(1)) * 3)
        self.assertEqual(listing(self.dir), ["group.txt", "log.txt"])

    def test_another_open_descriptor(self):
        done = self.shell('"$0" -o /dev/fd/3 --list 2 3>>fd3.txt; "$0" -o /dev/fd/3 --list 1 3>>fd3.txt')
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual((self.dir / "fd3.txt").read_bytes(), b"0\n1\n2\n0\n1\n")

    def test_a_closed_descriptor_is_said_to_be_closed(self):
        for script, message in [('"$0" -o /dev/stdout 3 >&-', b"standard output is closed"),
                                ('"$0" 3 >&-', b"standard output is closed"),
                                ('"$0" --list -o /dev/stdout 3 >&-', b"standard output is closed"),
                                ('"$0" -o /dev/fd/7 3', b"descriptor 7 is closed")]:
            with self.subTest(script=script):
                done = self.shell(script)
                self.assertEqual((done.returncode, done.stderr), (1, b"marbelo-page: " + message + b"\n"))
        self.assertFalse(os.path.lexists("/dev/stdout.htm"))
        self.assertEqual(listing(self.dir), [])


class Midway(Scratch):
    """The world changes while a page is written."""

    def test_a_folder_renamed_meanwhile_gets_its_page_and_keeps_no_temporary_file(self):
        folder = self.dir / "pages"
        folder.mkdir()
        (folder / "page.htm").write_bytes(OLD)
        child = stopped_in_the_middle(self, ["-o", str(folder / "page.htm"), *LONG_PAGE], folder)
        folder.rename(self.dir / "moved")
        child.send_signal(signal.SIGCONT)
        self.assertEqual((child.communicate(timeout=120), child.returncode), ((None, b""), 0))
        self.assertEqual(listing(self.dir), ["moved"])
        self.assertEqual(listing(self.dir / "moved"), ["page.htm"])
        self.assertNotEqual((self.dir / "moved" / "page.htm").read_bytes(), OLD)

    def test_a_folder_link_switched_meanwhile_leaves_the_other_folder_alone(self):
        for folder in ["a", "b"]:
            (self.dir / folder).mkdir()
            (self.dir / folder / "page.htm").write_bytes(OLD)
        (self.dir / "current").symlink_to("a")
        child = stopped_in_the_middle(self, ["-o", str(self.dir / "current" / "page.htm"), *LONG_PAGE], self.dir / "a")
        (self.dir / "next").symlink_to("b")
        (self.dir / "next").replace(self.dir / "current")
        child.send_signal(signal.SIGCONT)
        self.assertEqual((child.communicate(timeout=120), child.returncode), ((None, b""), 0))
        self.assertNotEqual((self.dir / "a" / "page.htm").read_bytes(), OLD)
        self.assertEqual((self.dir / "b" / "page.htm").read_bytes(), OLD)
        self.assertEqual((listing(self.dir / "a"), listing(self.dir / "b")), (["page.htm"], ["page.htm"]))

    def test_an_old_page_removed_meanwhile_is_still_replaced_by_the_new_one(self):
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        target.chmod(0o640)
        child = stopped_in_the_middle(self, ["-o", str(target), *LONG_PAGE], self.dir)
        target.unlink()
        child.send_signal(signal.SIGCONT)
        self.assertEqual((child.communicate(timeout=120), child.returncode), ((None, b""), 0))
        self.assertEqual(listing(self.dir), ["page.htm"])
        self.assertTrue(target.read_bytes().startswith(b"<html>"))


    def test_a_folder_turned_read_only_before_the_rename_says_what_it_left_and_the_next_save_takes_it(self):
        target, result = self.namespace_row("ext4-read-only-before-the-rename", needs_root=True)
        failed, later = decoded(result["failed"]), decoded(result["later"])
        self.assertEqual(failed["bytes"], OLD)
        left = [name for name in failed["names"] if name != "page.htm"]
        self.assertEqual(len(left), 1, failed["names"])
        self.assertEqual(failed["stderr"].splitlines()[-2:],
                         [f'marbelo-page: Cannot create file "{target}". Read-only file system',
                          f'marbelo-page: the temporary file "{target.parent / left[0]}" is left, as its folder would '
                          f'not let it go; the next save there takes it away'])
        self.assertEqual(failed["status"], 1)
        self.assertEqual((later["status"], later["stderr"], later["bytes"], later["names"]),
                         (0, "", page(numbers(2)), ["page.htm"]))


class Attributes(Scratch):
    def test_permissions_owner_access_list_and_extended_attributes_are_kept(self):
        if os.geteuid() != 0:
            self.skipTest("only root can give the page another user's owner")
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        os.chown(target, NOBODY, NOBODY)
        target.chmod(0o640)
        subprocess.run(["setfacl", "-m", "u:daemon:rw", str(target)], check=True)
        subprocess.run(["setfattr", "-n", "user.origin", "-v", "scanner", str(target)], check=True)
        before = subprocess.run(["getfacl", "-c", str(target)], stdout=subprocess.PIPE, check=True).stdout
        self.expect(run(["-o", str(target), "3"]), 0, b"", target, page(numbers(3)), ["page.htm"])
        status = target.stat()
        self.assertEqual((status.st_uid, status.st_gid, stat.S_IMODE(status.st_mode)), (NOBODY, NOBODY, 0o660))
        self.assertEqual(subprocess.run(["getfacl", "-c", str(target)], stdout=subprocess.PIPE).stdout, before)
        self.assertEqual(os.getxattr(target, "user.origin"), b"scanner")

    def test_set_user_and_group_bits_go_only_with_the_owner_and_group(self):
        if os.geteuid() != 0:
            self.skipTest("needs a page of another user's that this user may write")
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        target.chmod(0o6766)
        self.dir.chmod(0o777)
        done = run(["-o", str(target), "3"], user=NOBODY)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stderr.decode().splitlines()[-1],
                         "marbelo-page: the new page is not set-user-ID, set-group-ID as the old page was: its owner "
                         "or group is not the old page's")
        self.assertEqual(stat.S_IMODE(target.stat().st_mode), 0o766)

    def test_what_cannot_be_kept_is_said_once(self):
        if os.geteuid() != 0:
            self.skipTest("needs a page of another user's that this user may write")
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        target.chmod(0o666)
        self.dir.chmod(0o777)
        done = run(["-o", str(target), "3"], user=NOBODY)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stderr, b"marbelo-page: the new page belongs to you (user 65534), not to the old page's "
                         b"owner (user 0): Operation not permitted\n"
                         b"marbelo-page: the new page's group is 65534, not the old page's (0): "
                         b"Operation not permitted\n")
        self.assertEqual((target.read_bytes(), stat.S_IMODE(target.stat().st_mode)), (page(numbers(3)), 0o666))


class AnotherUser(Scratch):
    """Another user of the machine plants what they can in a shared folder."""

    def test_a_link_planted_in_a_shared_folder_is_followed_only_as_the_system_allows(self):
        if os.geteuid() != 0:
            self.skipTest("only root can plant another user's link")
        if pathlib.Path("/proc/sys/fs/protected_symlinks").read_text().strip() != "1":
            self.skipTest("the system follows links in shared folders for anyone (fs.protected_symlinks=0)")
        shared = self.dir / "shared"
        shared.mkdir()
        shared.chmod(0o1777)
        home = self.dir / "home"
        home.mkdir()
        home.chmod(0o700)
        own = home / "own.htm"
        own.write_bytes(OLD)
        target = shared / "page.htm"
        for planted in [own, home / "made.htm"]:
            with self.subTest(planted=planted.name):
                target.symlink_to(planted)
                os.lchown(target, NOBODY, NOBODY)
                # As the shell's own `>` is refused the same link.
                shell = subprocess.run(["sh", "-c", f"printf x > '{target}'"], stderr=subprocess.PIPE)
                self.assertNotEqual(shell.returncode, 0)
                done = run(["-o", str(target), "3"])
                self.assertEqual((done.returncode, done.stderr),
                                 (1, b'marbelo-page: Cannot create file "' + bytes(target) + b'". Permission denied\n'))
                self.assertEqual((own.read_bytes(), listing(home), listing(shared)), (OLD, ["own.htm"], ["page.htm"]))
                target.unlink()

    def test_a_named_temporary_is_never_more_open_than_the_page(self):
        if os.geteuid() != 0:
            self.skipTest("needs another user to try the temporary file")
        target, result = self.namespace_row("bindfs-private", needs_root=True)
        self.assertEqual(result["midway"], {"mode": 0o600, "others_read": False, "others_write": False})
        self.assertEqual((result["status"], result["stderr"], result["mode"], result["new"], result["names"]),
                         (0, "", 0o600, True, ["page.htm"]))


class Signals(Scratch):
    def test_a_signal_during_an_in_place_write_says_the_page_is_incomplete(self):
        if os.geteuid() != 0:
            self.skipTest("needs another user for whom the folder takes no new file")
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        target.chmod(0o666)
        self.dir.chmod(0o555)
        program = program_for(NOBODY)
        self.addCleanup(shutil.rmtree, os.path.dirname(program), True)
        child = start(["-o", str(target), *ENDLESS_PAGE], user=NOBODY, program=program)
        self.addCleanup(lambda: child.poll() is None and (child.kill(), child.communicate()))
        # The known point: the page itself is open for writing and has begun.
        until = time.monotonic() + 30
        while target.stat().st_size <= len(OLD) and time.monotonic() < until:
            time.sleep(0.001)
        child.send_signal(signal.SIGSTOP)
        child.send_signal(signal.SIGTERM)
        child.send_signal(signal.SIGCONT)
        _, err = child.communicate(timeout=60)
        self.assertEqual(child.returncode, -signal.SIGTERM)
        self.assertEqual(err, b'marbelo-page: ended before the page was whole; "' + bytes(target) +
                         b'" is now incomplete (its folder lets no new file take its place, so the page was written '
                         b'in place)\n')

    def check_outcomes(self, outcomes):
        for name, outcome in outcomes.items():
            with self.subTest(signal=name):
                self.assertTrue(outcome["midway"], "the page ended before the signal came")
                # Ended by the signal: a shell shows 128 + its number.
                self.assertEqual(outcome["status"], -outcome["number"], outcome["stderr"])
                self.assertEqual(outcome["stderr"], "")
                self.assertEqual(outcome["names"], ["page.htm"])
                self.assertTrue(outcome["kept"])

    def test_every_ending_signal_keeps_the_old_page_and_leaves_nothing(self):
        # An unnamed temporary file: the system takes it away with the process.
        self.check_outcomes(signal_outcomes(self.dir, named=False))

    def test_every_ending_signal_takes_a_named_temporary_file_away(self):
        # No unnamed files on NTFS: the program itself must take its temporary file away.
        _, outcomes = self.namespace_row("ntfs-signals", needs_root=True)
        self.check_outcomes(outcomes)

    def test_a_killed_run_leaves_nothing(self):
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        child = start(["-o", str(target), *ENDLESS_PAGE])
        wait_for_temporary(child, self.dir)
        child.kill()
        child.communicate(timeout=60)
        self.assertEqual((listing(self.dir), target.read_bytes()), (["page.htm"], OLD))

    def test_a_signal_ignored_from_the_start_stays_ignored(self):
        target = self.dir / "page.htm"
        target.write_bytes(OLD)
        child = start(["-o", str(target), *ENDLESS_PAGE], ignored=(signal.SIGHUP,))
        wait_for_temporary(child, self.dir)
        # Both wait together and the lower number comes first: SIGHUP would end the run, were it taken.
        child.send_signal(signal.SIGSTOP)
        child.send_signal(signal.SIGHUP)
        child.send_signal(signal.SIGTERM)
        child.send_signal(signal.SIGCONT)
        child.communicate(timeout=60)
        self.assertEqual(child.returncode, -signal.SIGTERM)
        self.assertEqual((listing(self.dir), target.read_bytes()), (["page.htm"], OLD))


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
