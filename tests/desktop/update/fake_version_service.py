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
"""
import argparse
import http.server
import os
import socket
import ssl
import sys
import threading


def exit_with_the_test():
    """Ends the service when its standard input closes: the test that started
    it has ended, even one that died without stopping it."""
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    threading.Thread(target=exit_with_the_test, daemon=True).start()
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True, choices=["document", "404", "empty", "nul", "stall", "endless"])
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
        def do_GET(self):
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
