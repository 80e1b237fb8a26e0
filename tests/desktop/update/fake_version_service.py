#!/usr/bin/env python3
"""A stand-in for the vendor's version service, for the tests only.

Listens on a free port of 127.0.0.1, prints that port on its first line and
serves HTTPS with the given certificate until it is killed or its standard
input closes. Modes:
  document  the file given with --document at /version/vindral.json
  404       status 404 for every path
  empty     status 200 with an empty body
  nul       the document with a NUL byte put in its middle
  stall     accepts connections and never answers
  endless   status 200 without a length, then spaces without end
  status-N  the document with status N; a redirect (3xx) points to another
            host with its Location
  location-N      status 302 with a Location of exactly N bytes (another host)
  location-controls  status 302 with a Location that holds control characters
  cut-short status 200 with the document's Content-Length and half of it
  no-http   a reply that is no HTTP reply
  coding-controls  status 200 with a transfer coding that holds control characters
  headers-N status 200 with N header lines of 100 bytes each (every name
            another), then the document
  header-block-N  status 200 and a header block (status line to the empty
            line) of exactly N bytes, then the document
  header-flood    status 200, then header lines of 100 bytes without end
  trickle   status 200, then one byte of a header line every 100 ms without end
"""
import argparse
import http.server
import os
import re
import socket
import ssl
import sys
import threading
import time


def exit_with_the_test():
    """Ends the service when its standard input closes: the test that started
    it has ended, even one that died without stopping it."""
    sys.stdin.buffer.read()
    os._exit(0)


FIXED_MODES = ["document", "404", "empty", "nul", "stall", "endless", "header-flood", "trickle",
               "location-controls", "cut-short", "no-http", "coding-controls"]
NUMBERED_MODES = re.compile(r"^(status|headers|header-block|location)-([0-9]+)$")
ELSEWHERE = "https://other.invalid/version/vindral.json"
# C0 controls, a lone CR, a tab, DEL and a C1 control (U+0085) among other text.
WITH_CONTROLS = "https://other.invalid/\x01\x1b[2J\r\t\x7f\u0085x"


def location_of_size(size):
    """ELSEWHERE with a query of p to exactly size bytes."""
    return ELSEWHERE + "?" + "p" * (size - len(ELSEWHERE) - 1)


def mode_name(text):
    if text in FIXED_MODES or NUMBERED_MODES.match(text):
        return text
    raise argparse.ArgumentTypeError("unknown mode " + text)


def header_line(index):
    """A header line of 100 bytes, its end included, named after index."""
    name = "X-Filler-%06d: " % index
    return (name + "f" * (98 - len(name)) + "\r\n").encode()


def header_block(status, fields, size=None):
    """The status line, the fields and the empty line; padded with one more
    field to size bytes when size is given."""
    block = ("HTTP/1.1 %d Status\r\n" % status).encode() + b"".join(f.encode() + b"\r\n" for f in fields)
    if size is not None:
        padding = b"X-Padding: "
        missing = size - len(block) - len(padding) - 4
        if missing < 0:
            raise ValueError("a header block of %d bytes is too small" % size)
        block += padding + b"p" * missing + b"\r\n"
    return block + b"\r\n"


def main():
    threading.Thread(target=exit_with_the_test, daemon=True).start()
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True, type=mode_name)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--document", default="")
    args = parser.parse_args()

    body = b""
    if args.document:
        with open(args.document, "rb") as f:
            body = f.read()
    if args.mode == "nul":
        body = body[: len(body) // 2] + b"\0" + body[len(body) // 2 :]
    if args.mode == "empty":
        body = b""

    if args.mode == "stall":
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        print(listener.getsockname()[1], flush=True)
        held = []
        while True:
            connection, _ = listener.accept()
            held.append(connection)  # kept open, never read or answered

    class Handler(http.server.BaseHTTPRequestHandler):
        # Head and body go out in two writes: with Nagle's algorithm the body
        # would wait for the client's delayed acknowledgement.
        disable_nagle_algorithm = True

        def reply_raw(self, head, payload):
            try:
                self.wfile.write(head)
                self.wfile.write(payload)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass
            self.close_connection = True

        def do_GET(self):
            numbered = NUMBERED_MODES.match(args.mode)
            kind, number = (numbered.group(1), int(numbered.group(2))) if numbered else (None, 0)
            fields = ["Content-Type: application/json", "Content-Length: %d" % len(body), "Connection: close"]
            if kind == "status":
                if 300 <= number < 400:
                    fields.append("Location: " + ELSEWHERE)
                return self.reply_raw(header_block(number, fields), body)
            if kind == "location":
                fields.append("Location: " + location_of_size(number))
                return self.reply_raw(header_block(302, fields), body)
            if args.mode == "location-controls":
                fields.append("Location: " + WITH_CONTROLS)
                return self.reply_raw(header_block(302, fields), body)
            if args.mode == "cut-short":
                return self.reply_raw(header_block(200, fields), body[: len(body) // 2])
            if args.mode == "coding-controls":
                return self.reply_raw(header_block(200, ["Transfer-Encoding: gz\x01ip\x1b[2J"]), b"")
            if args.mode == "no-http":
                return self.reply_raw(b"SORRY\r\n\r\n", b"")
            if kind == "headers":
                head = header_block(200, fields)
                filler = b"".join(header_line(i) for i in range(number))
                return self.reply_raw(head[:-2] + filler + b"\r\n", body)
            if kind == "header-block":
                return self.reply_raw(header_block(200, fields, number), body)
            if args.mode == "trickle":
                try:
                    self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Slow: ")
                    while True:
                        self.wfile.flush()
                        time.sleep(0.1)
                        self.wfile.write(b"s")
                except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                    pass
                self.close_connection = True
                return
            if args.mode == "header-flood":
                try:
                    self.wfile.write(b"HTTP/1.1 200 OK\r\n")
                    index = 0
                    while True:
                        self.wfile.write(b"".join(header_line(index + i) for i in range(600)))
                        index += 600
                except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                    pass
                self.close_connection = True
                return
            if args.mode == "endless":
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Connection", "close")
                self.end_headers()
                chunk = b" " * 65536
                try:
                    while True:
                        self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                    return
            if args.mode == "404" or self.path != "/version/vindral.json":
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *unused):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
