#!/usr/bin/env python3
"""A reverse proxy on 127.0.0.1 in front of the tests' Apache that breaks
chosen requests, for the network faults a real server never makes.

    webdav_fault_proxy.py [--upstream http://127.0.0.1:port]

The upstream defaults to the origin of VINDRAL_TEST_WEBDAV_URL. The port the
OS picks is printed as "PORT n" on the first line (fake_common). Requests
are passed on one by one over a fresh upstream connection; the Host and
Destination headers are rewritten to the upstream, while Authorization and
"Expect: 100-continue" pass unchanged (the server's own "100 Continue", or
its refusal, reaches the client).

Control (fake_common's paths, never journalled):
  GET  /_journal              every proxied request so far, oldest first, each
                              {"method", "path", "query", "headers" (the
                              authorisation reduced to its scheme),
                              "content_length" (null when chunked),
                              "body_received" (request body bytes read from the
                              client so far), "fault" (kind or null), "status"
                              (what the client was answered, or null),
                              "outcome", "started", "ended" (Unix seconds)}.
                              An entry is updated while its request runs.
  POST /_journal/clear
  POST /_fault                {"method": "PUT" (default "*": any),
                               "path": fnmatch pattern of the path, as sent
                                       or percent-encoded as canonical_path
                                       spells it (default "*"),
                               "kind": drop_before | drop_after | status |
                                       truncate | stall | throttle,
                               "nth": the first matching request it hits (1),
                               "count": how many it hits from there (0: all),
                               "status": for status (500),
                               "seconds": for stall (3600),
                               "rate": bytes per second for throttle,
                               "bytes": body bytes truncate sends (half)}
  POST /_control/clear_faults

Outcomes: "pending" while it runs, "answered", "dropped_before" (closed
without forwarding), "dropped_after" (the server acted, the client heard
nothing), "refused" (a status fault answered in the server's place),
"truncated" (the body cut short), "stalled" (the client gave up or the
stall ended), "client_closed" (the client went before its body was
complete), "upstream_error".
"""
import argparse
import fnmatch
import http
import os
import select
import socket
import sys
import threading
import time
import urllib.parse

import fake_common

HOP_BY_HOP = {"connection", "keep-alive", "proxy-connection", "transfer-encoding", "te", "trailer", "upgrade"}


def canonical_path(path):
    """The path percent-encoded as a pattern spells it: every byte but letters,
    digits, "-._~" and "/" as %XX in capitals, whatever the client encoded."""
    return urllib.parse.quote(urllib.parse.unquote_to_bytes(path), safe="/")


class ProxyState(fake_common.FakeState):
    def take_fault(self, method, path):
        with self.lock:
            for fault in self.faults:
                if fault.get("method", "*") not in ("*", method):
                    continue
                pattern = fault.get("path", "*")
                if not fnmatch.fnmatchcase(path, pattern) and not fnmatch.fnmatchcase(canonical_path(path), pattern):
                    continue
                fault["_seen"] = fault.get("_seen", 0) + 1
                if fault["_seen"] < fault.get("nth", 1):
                    continue
                if fault.get("count", 0) and fault.get("_hits", 0) >= fault["count"]:
                    continue
                fault["_hits"] = fault.get("_hits", 0) + 1
                return dict(fault)
        return None


class ClientGone(Exception):
    pass


class ProxyHandler(fake_common.FakeHandler):
    upstream = ("127.0.0.1", 80)  # set by main()

    def handle_expect_100(self):
        # The server answers the expectation, not the proxy.
        return True

    def handle_control(self):
        if self.raw_path == "/_control/clear_faults":
            with self.state.lock:
                self.state.faults.clear()
            return self.reply(200, {})
        return self.reply(404, {})

    def _run(self):
        path = urllib.parse.urlsplit(self.path).path
        if path.startswith("/_journal") or path.startswith("/_fault") or path.startswith("/_control"):
            return fake_common.FakeHandler._run(self)
        try:
            self._proxy()
        except (OSError, ClientGone):
            self.close_connection = True

    do_HEAD = do_OPTIONS = do_PROPFIND = do_PROPPATCH = do_MKCOL = do_MOVE = do_COPY = do_LOCK = do_UNLOCK = \
        fake_common.FakeHandler.do_GET

    # --- the journal entry of this request
    def _note(self, **fields):
        with self.state.lock:
            self.entry.update(fields)

    def _end(self, outcome, status=None):
        self._note(outcome=outcome, status=status, ended=time.time())

    # --- the client side
    def _drop(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _check_client(self):
        # A client that went away while its body is held back: the bytes it
        # sent before are still buffered here, so ask for the hang-up itself.
        poller = select.poll()
        poller.register(self.connection, select.POLLRDHUP | select.POLLHUP | select.POLLERR)
        if poller.poll(0):
            raise ClientGone()

    def _read_client(self, limit):
        data = self.rfile.read1(limit) if limit > 0 else b""
        if limit > 0 and not data:
            raise ClientGone()
        return data

    def _send_client(self, status, reason, headers, body, announce=None):
        lines = ["HTTP/1.1 %d %s" % (status, reason)]
        lines += ["%s: %s" % (k, v) for k, v in headers if k.lower() not in HOP_BY_HOP and k.lower() != "content-length"]
        if status >= 200 and status not in (204, 304):
            lines.append("Content-Length: %d" % (len(body) if announce is None else announce))
        if self.close_connection:
            lines.append("Connection: close")
        self.wfile.write(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)
        self.wfile.flush()

    def _body_chunks(self, length, chunked, rate):
        """The client's request body in pieces, at most rate bytes a second."""
        budget_start = time.monotonic()
        sent = 0

        def take(n):
            nonlocal sent
            out = b""
            while len(out) < n:
                want = n - len(out)
                if rate:
                    allowed = int((time.monotonic() - budget_start) * rate) - sent
                    if allowed <= 0:
                        self._check_client()
                        time.sleep(0.02)
                        continue
                    want = min(want, allowed)
                piece = self._read_client(min(want, 65536))
                out += piece
                sent += len(piece)
                with self.state.lock:
                    self.entry["body_received"] += len(piece)
            return out

        if rate:
            # Little held in the kernel, so that the client's sending follows the rate.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
        if not chunked:
            left = length
            while left > 0:
                piece = take(min(left, 65536 if not rate else max(1, min(65536, rate // 10))))
                left -= len(piece)
                yield piece
            return
        while True:
            size_line = self.rfile.readline(1024)
            if not size_line:
                raise ClientGone()
            size = int(size_line.split(b";")[0].strip() or b"0", 16)
            data = take(size) if size else b""
            self.rfile.readline(1024)
            yield b"%x\r\n%s\r\n" % (size, data) if size else b"0\r\n\r\n"
            if not size:
                return

    def _skip_body(self, length, chunked, expect):
        # A body the client waits to send, or one of unknown end, is not read.
        if expect or chunked:
            self.close_connection = True
            return
        for _ in self._body_chunks(length, False, 0):
            pass

    def _stall(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            readable, _, _ = select.select([self.connection], [], [], 0.2)
            if readable:
                try:
                    data = self.connection.recv(65536)
                except OSError:
                    data = b""
                if not data:
                    break
                with self.state.lock:
                    self.entry["body_received"] += len(data)
        self._drop()

    # --- the server side
    @staticmethod
    def _read_head(upfile):
        status_line = upfile.readline(65536)
        if not status_line:
            raise OSError("the server closed the connection")
        parts = status_line.decode("latin-1").rstrip("\r\n").split(" ", 2)
        status = int(parts[1])
        reason = parts[2] if len(parts) > 2 else ""
        headers = []
        while True:
            line = upfile.readline(65536)
            if line in (b"\r\n", b"\n", b""):
                break
            name, _, value = line.decode("latin-1").partition(":")
            headers.append((name.strip(), value.strip()))
        return status, reason, headers

    @staticmethod
    def _read_body(upfile, method, status, headers):
        if method == "HEAD" or status < 200 or status in (204, 304):
            return b""
        fields = {k.lower(): v for k, v in headers}
        if "chunked" in fields.get("transfer-encoding", "").lower():
            body = b""
            while True:
                size = int(upfile.readline(1024).split(b";")[0].strip() or b"0", 16)
                if not size:
                    while upfile.readline(1024) not in (b"\r\n", b"\n", b""):
                        pass
                    return body
                body += upfile.read(size)
                upfile.readline(1024)
        if "content-length" in fields:
            return upfile.read(int(fields["content-length"]))
        return upfile.read()

    def _upstream_head(self, method, target, chunked, length):
        host, port = self.upstream
        lines = ["%s %s HTTP/1.1" % (method, target), "Host: %s:%d" % (host, port)]
        own = "http://%s" % self.headers.get("Host", "")
        for name, value in self.headers.items():
            lower = name.lower()
            if lower in HOP_BY_HOP or lower in ("host", "content-length"):
                continue
            if lower == "destination" and value.startswith(own):
                value = "http://%s:%d%s" % (host, port, value[len(own):])
            lines.append("%s: %s" % (name, value))
        if chunked:
            lines.append("Transfer-Encoding: chunked")
        elif length or method in ("PUT", "POST", "PROPFIND", "PROPPATCH", "LOCK"):
            lines.append("Content-Length: %d" % length)
        lines.append("Connection: close")
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")

    def _proxy(self):
        split = urllib.parse.urlsplit(self.path)
        method = self.command
        length = int(self.headers.get("Content-Length") or 0)
        chunked = "chunked" in self.headers.get("Transfer-Encoding", "").lower()
        expect = self.headers.get("Expect", "").lower() == "100-continue"
        headers = {k.lower(): v for k, v in self.headers.items()}
        if "authorization" in headers:
            headers["authorization"] = headers["authorization"].split(" ", 1)[0]
        self.entry = {"method": method, "path": split.path, "query": split.query, "headers": headers,
                      "content_length": None if chunked else length, "body_received": 0, "fault": None,
                      "status": None, "outcome": "pending", "started": time.time(), "ended": None}
        with self.state.lock:
            self.state.journal.append(self.entry)
        fault = self.state.take_fault(method, split.path) or {}
        kind = fault.get("kind")
        self._note(fault=kind)

        if kind == "drop_before":
            self._drop()
            return self._end("dropped_before")
        if kind == "status":
            status = int(fault.get("status", 500))
            self._skip_body(length, chunked, expect)
            self._send_client(status, http.HTTPStatus(status).phrase, [("Content-Type", "text/plain")], b"fault")
            return self._end("refused", status)
        if kind == "stall":
            self._stall(float(fault.get("seconds", 3600)))
            return self._end("stalled")

        try:
            up = socket.create_connection(self.upstream, timeout=120)
        except OSError:
            self.close_connection = True
            self._send_client(502, "Bad Gateway", [], b"")
            return self._end("upstream_error", 502)
        with up:
            # The head and the body's pieces go up in writes of their own.
            up.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            upfile = up.makefile("rb")
            target = split.path + ("?" + split.query if split.query else "")
            up.sendall(self._upstream_head(method, target, chunked, length))
            if expect:
                status, reason, response_headers = self._read_head(upfile)
                if status == 100:
                    self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
                    self.wfile.flush()
                else:
                    # Refused before the body: answered, and the unsent body ends the connection.
                    body = self._read_body(upfile, method, status, response_headers)
                    self.close_connection = True
                    return self._finish(kind, fault, status, reason, response_headers, body)
            try:
                for piece in self._body_chunks(length, chunked, int(fault.get("rate", 0)) if kind == "throttle" else 0):
                    up.sendall(piece)
            except ClientGone:
                self.close_connection = True
                return self._end("client_closed")
            status, reason, response_headers = self._read_head(upfile)
            while status == 100:
                status, reason, response_headers = self._read_head(upfile)
            body = self._read_body(upfile, method, status, response_headers)
        self._finish(kind, fault, status, reason, response_headers, body)

    def _finish(self, kind, fault, status, reason, headers, body):
        if kind == "drop_after":
            self._drop()
            return self._end("dropped_after")
        if kind == "truncate":
            self.close_connection = True
            cut = int(fault.get("bytes", len(body) // 2))
            self._send_client(status, reason, headers, body[:cut], announce=max(len(body), cut + 1))
            self._drop()
            return self._end("truncated", status)
        self._send_client(status, reason, headers, body)
        self._end("answered", status)


def main():
    parser = argparse.ArgumentParser()
    default = os.environ.get("VINDRAL_TEST_WEBDAV_URL", "")
    parser.add_argument("--upstream", default=default)
    args = parser.parse_args()
    upstream = urllib.parse.urlsplit(args.upstream)
    if upstream.scheme != "http" or not upstream.hostname or not upstream.port:
        print("webdav_fault_proxy.py needs an http upstream with a port (VINDRAL_TEST_WEBDAV_URL)", file=sys.stderr)
        return 2
    ProxyHandler.upstream = (upstream.hostname, upstream.port)
    fake_common.serve(ProxyHandler, ProxyState())


if __name__ == "__main__":
    sys.exit(main())
