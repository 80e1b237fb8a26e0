"""Shared parts of the tests' fake web services: a threaded HTTP server on
127.0.0.1 (a port the OS picks, printed as "PORT n" on the first line), a
journal of every request, and faults set through the control path for the
next requests whose path starts with a given prefix.

Control requests (never journalled):
  GET  /_journal            the journal as a JSON list
  POST /_journal/clear      empties it
  POST /_fault              {"path": prefix, "kind": drop|status|retry_after|delay|truncate|reply,
                             "status": n, "seconds": s, "count": n, "skip": n,
                             "body": text, "headers": {name: value}}
                            (skip: matching requests let through first; reply: the
                            status, body and headers given in place of the real answer)
"""
import json
import socket
import sys
import threading
import time
import urllib.parse
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class FakeState:
    def __init__(self):
        self.lock = threading.Lock()
        self.journal = []
        self.faults = []

    def take_fault(self, path):
        with self.lock:
            for fault in self.faults:
                if path.startswith(fault["path"]) and fault.get("count", 1) > 0:
                    if fault.get("skip", 0) > 0:
                        fault["skip"] -= 1
                        continue
                    fault["count"] = fault.get("count", 1) - 1
                    return dict(fault)
        return None


class FakeHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    state = None  # a FakeState, set by serve()
    # Head and body go out in two writes: with Nagle's algorithm the body of
    # a small reply would wait for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    # --- what subclasses call
    def reply(self, status, body=b"", headers=None, content_type="application/json"):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        if body and content_type:
            self.send_header("Content-Type", content_type)
        if self._truncate:
            # Announces more than it sends, then ends the connection.
            self.send_header("Content-Length", str(len(body) + 100))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def json_body(self):
        try:
            return json.loads(self.body.decode() or "null")
        except ValueError:
            return None

    def handle_request(self):  # overridden
        self.reply(404, {"error": "not found"})

    # --- plumbing
    def _run(self):
        self._truncate = False
        length = int(self.headers.get("Content-Length") or 0)
        self.body = self.rfile.read(length) if length else b""
        split = urllib.parse.urlsplit(self.path)
        self.raw_path = split.path
        self.query = urllib.parse.parse_qs(split.query, keep_blank_values=True)
        if self.raw_path == "/_journal" and self.command == "GET":
            with self.state.lock:
                return self.reply(200, list(self.state.journal))
        if self.raw_path == "/_journal/clear":
            with self.state.lock:
                self.state.journal.clear()
            return self.reply(200, {})
        if self.raw_path == "/_fault":
            with self.state.lock:
                self.state.faults.append(self.json_body())
            return self.reply(200, {})
        if self.raw_path.startswith("/_control"):
            return self.handle_control()
        with self.state.lock:
            self.state.journal.append({
                "method": self.command,
                "path": self.raw_path,
                "query": split.query,
                "headers": {k.lower(): v for k, v in self.headers.items()},
                "body": self.body.decode("latin-1"),
            })
        fault = self.state.take_fault(self.raw_path)
        if fault:
            kind = fault.get("kind")
            if kind == "drop":
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            if kind == "status":
                return self.reply(fault.get("status", 500), {"error": "fault"})
            if kind == "retry_after":
                return self.reply(429, {"error": "slow down"}, {"Retry-After": str(fault.get("seconds", 1))})
            if kind == "reply":
                return self.reply(fault.get("status", 200), fault.get("body", ""), fault.get("headers", {}))
            if kind == "delay":
                time.sleep(fault.get("seconds", 1))
            if kind == "truncate":
                self._truncate = True
        self.handle_request()

    def handle_control(self):  # overridden
        self.reply(404, {})

    def do_GET(self):
        self._run()

    do_POST = do_PUT = do_PATCH = do_DELETE = do_GET


def bearer_token_is_valid(headers, oauth_port):
    """Whether the request's bearer token is one the authorisation fake on oauth_port issued."""
    header = headers.get("Authorization", "")
    if not header.startswith("Bearer "):
        return False
    token = urllib.parse.quote(header[7:], safe="")
    try:
        urllib.request.urlopen("http://127.0.0.1:%d/_control/introspect?token=%s" % (oauth_port, token))
        return True
    except Exception:
        return False


def serve(handler_class, state=None):
    handler_class.state = state or FakeState()
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler_class)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)
