#!/usr/bin/env python3
"""A WebDAV server that misbehaves, for what Apache never does.

Listens on 127.0.0.1 on a port the system picks and prints it as the first
line of standard output. The fault is chosen by the request's first path
segment; the rest of the path is the listed folder where that matters.
GET /count/<fault> answers how many requests that fault has had.
Below /endless/ every folder holds one more, without end.
"""
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def multistatus(hrefs):
    responses = "".join(
        "<D:response>%s<D:propstat><D:prop/><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        % ("<D:href>%s</D:href>" % h if h is not None else "") for h in hrefs)
    return ('<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:">%s</D:multistatus>'
            % responses).encode()


class Faults(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Head and body go out in two writes: with Nagle's algorithm the body of
    # a small reply would wait for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", content_type="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def hostile_listing(self, fault, folder):
        port = self.server.server_address[1]
        own = "/%s/%s/" % (fault, folder)
        hrefs = {
            "dotdot": [own, own + "..", own + "../", own + "ok.jpg"],
            "slash": [own, own + "a%2Fb.jpg", own + "a%2F", own + "ok.jpg"],
            "outside": [own, "/elsewhere/x.jpg", "/%s/%sx.jpg" % (fault, folder), own + "ok.jpg"],
            "absolute": [own, "http://127.0.0.1:%d%sok.jpg" % (port, own),
                         "http://other.example:%d%sforeign.jpg" % (port, own),
                         "https://127.0.0.1:%d%swrongscheme.jpg" % (port, own),
                         "//other.example%snetpath.jpg" % own],
            "missing": [own, None, own + "ok.jpg"],
            "nul": [own, own + "a%00b.jpg", own + "ok.jpg"],
            "dot": [own, own + ".", own + "./", own + "%2E%2E", own + "ok.jpg"],
            "selfonly": [own],
        }[fault]
        self.reply(207, multistatus(hrefs), "application/xml; charset=utf-8")

    def endless(self, folder, body):
        """A server whose every folder holds one more, "a/": what is put
        stays as files, so that a client can take its lock."""
        files = self.server.files
        own = "/endless/%s" % folder
        if self.command == "PUT":
            files[folder] = body
            self.reply(201)
        elif self.command == "GET":
            if folder in files:
                self.reply(200, files[folder], "application/octet-stream")
            else:
                self.reply(404, b"absent")
        elif self.command == "DELETE":
            # Every path lists as a folder, so every path can be deleted.
            files.pop(folder, None)
            self.reply(204)
        elif self.command == "MKCOL":
            self.reply(405, b"exists")
        elif folder in files:
            self.reply(207, multistatus([own]), "application/xml; charset=utf-8")
        else:
            base = own.rstrip("/") + "/"
            inside = [p for p in files if p.rsplit("/", 1)[0] == folder.rstrip("/")]
            hrefs = [base] + ["/endless/%s" % p for p in inside] + [base + "a/"]
            self.reply(207, multistatus(hrefs), "application/xml; charset=utf-8")

    def handle_fault(self):
        parts = [p for p in self.path.split("/") if p]
        fault = parts[0] if parts else ""
        folder = "/".join(parts[1:])
        if fault == "count":
            # How many requests a fault has had: GET /count/<fault>.
            self.reply(200, str(self.server.counts.get(folder, 0)).encode())
            return
        with self.server.lock:
            self.server.counts[fault] = self.server.counts.get(fault, 0) + 1
        length = int(self.headers.get("Content-Length") or 0)
        body = b""
        if fault not in ("silent", "dropupload") and length:
            body = self.rfile.read(length)
        if fault == "endless":
            with self.server.lock:
                self.endless(folder, body)
        elif fault == "silent":
            time.sleep(3600)
        elif fault == "headersonly":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.flush()
            time.sleep(3600)
        elif fault == "dropbody":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"x" * 5000)
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        elif fault == "short":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"y" * 40)
            self.close_connection = True
        elif fault == "dropupload":
            self.rfile.read(min(length, 1000))
            self.connection.shutdown(socket.SHUT_RDWR)
        elif fault in ("500", "503"):
            self.reply(int(fault), b"failure")
        elif fault == "429":
            self.reply(429, b"slow down", extra=[("Retry-After", "120")])
        elif fault in ("nolisting", "noreply"):
            # Apache's way with a folder its user may not read: no reply at
            # all to its listing, the folder itself answered (not for noreply).
            alone = self.headers.get("Depth") == "0"
            if alone:
                with self.server.lock:
                    key = fault + "-alone"
                    self.server.counts[key] = self.server.counts.get(key, 0) + 1
            if alone and fault == "nolisting":
                self.reply(207, multistatus(["/%s/%s/" % (fault, folder)]), "application/xml; charset=utf-8")
            else:
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
        elif fault == "html":
            self.reply(200, b"<!DOCTYPE html><html><body>Please sign in</body></html>", "text/html")
        elif fault == "notxml":
            self.reply(207, b"this is { not xml", "application/xml")
        elif fault == "hugelength":
            self.send_response(200)
            self.send_header("Content-Length", str(3 * 1024 ** 3))
            self.end_headers()
            self.wfile.write(b"z" * 1000)
            self.close_connection = True
        elif fault == "hugelisting":
            self.send_response(207)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"<!--" + b"p" * (1024 * 1024) + b"-->"
            try:
                self.wfile.write(b'%x\r\n<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">\r\n' % 51)
                for _ in range(70):
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
            self.close_connection = True
        else:
            self.hostile_listing(fault, folder)

    do_GET = do_PUT = do_PROPFIND = do_MKCOL = do_DELETE = do_MOVE = handle_fault


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, *args):
        super().__init__(*args)
        self.counts = {}
        self.files = {}  # what was put below /endless/, by path
        self.lock = threading.Lock()

    def handle_error(self, request, client_address):
        pass  # the faults break connections on purpose


def main():
    server = Server(("127.0.0.1", 0), Faults)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
