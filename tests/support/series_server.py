#!/usr/bin/env python3
"""A numbered-series web server for the address probes' tests, on 127.0.0.1
only, on free ports of its own, standard library only.

    series_server.py [--state DIR] [--limit SECONDS]
        Serves until its standard input ends (its parent's pipe closes), a
        SIGTERM, or the time limit. Says where it listens in one line on
        standard output.
    series_server.py [--state DIR] [--limit SECONDS] --around COMMAND...
        Serves while COMMAND runs, its own child (a Windows test under Wine,
        which cannot be the parent of a Linux process), tells it where it
        listens in MARBELO_SERIES_SERVER, and exits with COMMAND's status.

The line (and MARBELO_SERIES_SERVER) reads
    http=PORT https=PORT wrongname=PORT untrusted=PORT closed=PORT state=DIR ca=FILE
http: plain HTTP/1.1 with keep-alive; https: TLS with a certificate for
localhost and 127.0.0.1 from a certificate authority made afresh in the
state folder (ca=FILE, PEM); wrongname: TLS with a certificate of the same
authority for another name; untrusted: TLS with a certificate for
localhost and 127.0.0.1 from another authority, which no client is given;
closed: a port held but never listened on, so a connection to it is
refused.

An address is /TAG/RULE/.../NAME: TAG groups the requests a test counts,
each RULE says how to answer, in order; NAME's last run of digits is the
number asked. Rules:
    s-L          the series: a number exists iff it is at most L
    gaps-A-B,..  the numbers A to B (inclusive) are missing
    all          every address exists (a server that answers everything)
    html404      a missing number gets 200 text/html in place of a 404
    nohead       HEAD answered 405; nohead501: 501
    norange      a GET ignores Range and sends a body of 64 MiB
    redirect-K   K redirects within the site before the answer (302)
    elsewhere    a redirect (302) to the same address on another host
    retry-S      429 with Retry-After: S; busy-S: 503; retrydate-S: 429
                 with Retry-After as the HTTP date S seconds from now
    retryfirst-S 429 with Retry-After: S to the tag's requests until S
                 seconds after its first one: only a client that waited is let in
    status-C     the status C
    slow         never answers (until the client goes away, or 60 s)
Without s-L or all, the address exists. The counts go to the state
folder, stats/TAG (key=value lines), written before each answer is sent.
"""
import argparse
import email.utils
import http.server
import mimetypes
import os
import re
import select
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HOST = "127.0.0.1"
BODY = bytes(range(256)) * 16  # what an existing file holds: 4 KiB
HUGE_BODY = 64 << 20
CHUNK = 64 << 10


class Stats:
    """Per tag: requests, methods, ranges, the connections that carried
    them and the last request's headers of interest."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.tags = {}
        os.makedirs(folder, exist_ok=True)

    def _write(self, tag, entry):
        lines = []
        for key, value in sorted(entry.items()):
            if key == "connection_ids":
                lines.append("connections=%d" % len(value))
            else:
                lines.append("%s=%s" % (key, value))
        path = os.path.join(self.folder, tag)
        with open(path + ".new", "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        os.replace(path + ".new", path)

    def count(self, tag, connection, method, headers, proxied):
        with self.lock:
            entry = self.tags.setdefault(
                tag, {"requests": 0, "heads": 0, "gets": 0, "ranges": 0, "proxied": 0, "connection_ids": set()})
            entry["requests"] += 1
            entry["heads" if method == "HEAD" else "gets"] += 1
            entry["ranges"] += 1 if headers.get("Range") else 0
            entry["proxied"] += 1 if proxied else 0
            entry["connection_ids"].add(connection)
            for name in ("User-Agent", "Referer", "X-Marbelo-Test", "Range"):
                entry[name.lower()] = headers.get(name, "")
            self._write(tag, entry)

    def note(self, tag, key, value):
        with self.lock:
            entry = self.tags.setdefault(tag, {"connection_ids": set()})
            entry[key] = value
            self._write(tag, entry)


def number_of(name):
    digits = re.findall(r"\d+", name)
    return int(digits[-1]) if digits else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "series-server"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        with self.server.lock:
            self.server.connections += 1
            self.connection_id = self.server.connections

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def send(self, status, body=b"", content_type="text/html", extra=(), head=False, length=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def hold_until_gone(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.connection], [], [], deadline - time.monotonic())
            if ready and not self.connection.recv(1 << 16):
                break
        self.close_connection = True

    def answer(self, head):
        target = urllib.parse.urlsplit(self.path)
        proxied = bool(target.scheme)
        segments = [urllib.parse.unquote(s) for s in target.path.split("/")[1:]]
        if len(segments) < 2:
            self.send(404, b"no tag\n", head=head)
            return
        tag, rules, name = segments[0], segments[1:-1], segments[-1]
        self.server.stats.count(tag, self.connection_id, self.command, self.headers, proxied)
        number = number_of(name)
        exists = True
        missing_is_html = False
        base = "%s://%s" % ("https" if self.server.secure else "http", self.headers.get("Host", ""))
        for index, rule in enumerate(rules):
            kind, _, value = rule.partition("-")
            rest = "/".join(urllib.parse.quote(s) for s in [tag] + rules[index + 1:] + [name])
            if kind == "s":
                exists = exists and number is not None and number <= int(value)
            elif kind == "gaps":
                for span in value.split(","):
                    low, high = (int(x) for x in span.split("-"))
                    if number is not None and low <= number <= high:
                        exists = False
            elif kind == "all":
                exists = True
            elif kind == "html404":
                missing_is_html = True
            elif kind in ("nohead", "nohead501") and head:
                self.send(405 if kind == "nohead" else 501, extra=[("Allow", "GET")], head=True)
                return
            elif kind == "redirect" and int(value) > 0:
                later = [tag] + rules[:index] + ["redirect-%d" % (int(value) - 1)] + rules[index + 1:] + [name]
                path = "/" + "/".join(urllib.parse.quote(s) for s in later)
                # Odd counts send the whole address, even ones a path: both forms of Location.
                self.send(302, extra=[("Location", base + path if int(value) % 2 else path)], head=head)
                return
            elif kind == "elsewhere":
                self.send(302, extra=[("Location", "http://localhost:%d/%s" % (self.server.plain_port, rest))],
                          head=head)
                return
            elif kind in ("retry", "busy"):
                self.send(429 if kind == "retry" else 503, extra=[("Retry-After", value)], head=head)
                return
            elif kind == "retryfirst" and time.monotonic() < self.server.first_asked(tag) + int(value):
                self.send(429, extra=[("Retry-After", value)], head=head)
                return
            elif kind == "retrydate":
                when = email.utils.formatdate(time.time() + int(value), usegmt=True)
                self.send(429, extra=[("Retry-After", when)], head=head)
                return
            elif kind == "status":
                self.send(int(value), head=head)
                return
            elif kind == "slow":
                self.hold_until_gone(60)
                return
        if not exists and not missing_is_html:
            self.send(404, b"<html>not found</html>\n", head=head)
            return
        if not exists:
            self.send(200, b"<html>no such picture</html>\n", head=head)
            return
        content_type = mimetypes.guess_type(name)[0] or "application/octet-stream"
        if head:
            self.send(200, content_type=content_type, head=True, length=len(BODY))
        elif "norange" in rules:
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(HUGE_BODY))
            self.end_headers()
            sent = 0
            try:
                chunk = b"\0" * CHUNK
                while sent < HUGE_BODY:
                    self.wfile.write(chunk)
                    sent += CHUNK
            except OSError:
                self.close_connection = True
            self.server.stats.note(tag, "body_sent", sent)
        elif self.headers.get("Range") == "bytes=0-0":
            self.send(206, BODY[:1], content_type, [("Content-Range", "bytes 0-0/%d" % len(BODY))])
        else:
            self.send(200, BODY, content_type)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, stats, context=None, plain_port=0):
        super().__init__((HOST, 0), Handler)
        self.stats = stats
        self.context = context
        self.secure = context is not None
        self.plain_port = plain_port
        self.lock = threading.Lock()
        self.connections = 0
        self.first = {}

    def first_asked(self, tag):
        """When the tag's first request came."""
        with self.lock:
            return self.first.setdefault(tag, time.monotonic())

    def finish_request(self, request, client_address):
        # The handshake in the connection's own thread: a client that stalls
        # in it holds up no other.
        if self.context is not None:
            try:
                request.settimeout(30)
                request = self.context.wrap_socket(request, server_side=True)
                request.settimeout(None)
            except (ssl.SSLError, OSError) as failure:
                self.stats.note("_handshakes", "last_failure", str(failure).replace("\n", " "))
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass  # a client that went away mid-answer is what some tests do


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                   timeout=60)


def make_certificates(folder):
    """The test certificate authority (ca.pem), another one no client is
    given, and server certificates: for localhost and 127.0.0.1 from each,
    and one for another name from the test authority."""
    for authority, name in (("ca", "Marbelo test authority"), ("otherca", "Marbelo untrusted authority")):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", authority + ".key", "-out",
                authority + ".pem", "-days", "2", "-subj", "/CN=" + name,
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                cwd=folder)
    for name, alt, authority in (("server", "DNS:localhost,IP:127.0.0.1", "ca"),
                                 ("wrongname", "DNS:elsewhere.invalid", "ca"),
                                 ("untrusted", "DNS:localhost,IP:127.0.0.1", "otherca")):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + alt.split(",")[0].split(":")[1], cwd=folder)
        with open(os.path.join(folder, name + ".ext"), "w") as ext:
            ext.write("subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n" % alt)
        openssl("x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey", authority + ".key",
                "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext", cwd=folder)


def tls_context(folder, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
    return context


def serve(server):
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
    thread.start()
    return thread


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--state")
    parser.add_argument("--limit", type=float, default=600)
    parser.add_argument("--around", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    deadline = time.monotonic() + options.limit
    made_state = options.state is None
    state = tempfile.mkdtemp(prefix="marbelo-series-") if made_state else options.state
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    servers = []
    closed = socket.socket()
    try:
        certificates = os.path.join(state, "certificates")
        os.makedirs(certificates, exist_ok=True)
        make_certificates(certificates)
        stats = Stats(os.path.join(state, "stats"))
        plain = Server(stats)
        servers = [plain] + [Server(stats, tls_context(certificates, name), plain.server_address[1])
                             for name in ("server", "wrongname", "untrusted")]
        plain.plain_port = plain.server_address[1]
        closed.bind((HOST, 0))  # held, never listened on: a connection is refused
        for server in servers:
            serve(server)
        where = "http=%d https=%d wrongname=%d untrusted=%d closed=%d state=%s ca=%s" % (
            *(server.server_address[1] for server in servers), closed.getsockname()[1], state,
            os.path.join(certificates, "ca.pem"))
        if options.around:
            environment = dict(os.environ, MARBELO_SERIES_SERVER=where)
            child = subprocess.Popen(options.around, env=environment)
            try:
                return child.wait(timeout=max(1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
                print("series_server.py: %s ran past %g s" % (options.around[0], options.limit), file=sys.stderr)
                return 1
        print(where, flush=True)
        ended = threading.Event()
        threading.Thread(target=lambda: (sys.stdin.read(), ended.set()), daemon=True).start()
        ended.wait(timeout=max(0, deadline - time.monotonic()))
        return 0
    finally:
        for server in servers:
            server.shutdown()
            server.server_close()
        closed.close()
        if made_state:
            shutil.rmtree(state, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
