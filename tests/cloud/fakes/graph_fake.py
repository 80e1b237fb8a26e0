#!/usr/bin/env python3
"""The tests' Microsoft Graph: the drive requests of the OneDrive storage
over an in-memory drive. Tokens are checked with the authorisation fake,
whose port is the first argument; downloads (/_download/) and upload
sessions (/_upload/) are pre-authenticated and live on "localhost" where
the API is addressed as 127.0.0.1. An optional second and third argument
name a certificate and key: the fake then serves TLS.

POST /_control/seed  {"files": {path: text}, "folders": [path]}
POST /_control/set   {"page_size": n, "me": object or text}
GET  /_control/tree  {"files": {path: size}, "folders": [path]}
"""
import json
import ssl
import sys
import threading
import urllib.parse

from fake_common import FakeHandler, FakeState, ThreadingHTTPServer, bearer_token_is_valid

LOCK = threading.Lock()
OAUTH_PORT = int(sys.argv[1])
FILES = {}       # path -> bytes
FOLDERS = {""}   # paths of folders; "" is the root
IDS = {"": "root"}
SESSIONS = {}    # id -> {"path", "size", "data"}
SETTINGS = {"page_size": 200, "me": {"id": "user+/=1", "displayName": "Test User"}}
PORT = [0]
SCHEME = ["http"]


def item_id(path):
    if path not in IDS:
        IDS[path] = "id-%d" % len(IDS)
    return IDS[path]


def path_of_id(ident):
    for path, value in IDS.items():
        if value == ident and (path in FOLDERS or path in FILES):
            return path
    return None


def parent(path):
    return path.rsplit("/", 1)[0] if "/" in path else ""


def item(path):
    entry = {"id": item_id(path), "name": path.rsplit("/", 1)[-1]}
    if path in FOLDERS:
        entry["folder"] = {"childCount": 0}
    else:
        entry["file"] = {}
        entry["size"] = len(FILES[path])
    return entry


def decode(segment_text):
    return "/".join(urllib.parse.unquote(p, errors="strict") for p in segment_text.split("/"))


class GraphHandler(FakeHandler):
    def base(self, host="127.0.0.1"):
        return "%s://%s:%d" % (SCHEME[0], host, PORT[0])

    def handle_control(self):
        body = self.json_body() or {}
        with LOCK:
            if self.raw_path == "/_control/seed":
                for path in body.get("folders", []):
                    FOLDERS.add(path)
                for path, text in body.get("files", {}).items():
                    FILES[path] = text.encode()
                return self.reply(200, {})
            if self.raw_path == "/_control/set":
                SETTINGS.update(body)
                return self.reply(200, {})
            if self.raw_path == "/_control/tree":
                return self.reply(200, {"files": {p: FILES[p].decode("latin-1") for p in FILES},
                                        "folders": sorted(FOLDERS)})
        self.reply(404, {})

    def authorised(self):
        return bearer_token_is_valid(self.headers, OAUTH_PORT)

    def handle_request(self):
        path = self.raw_path
        if path.startswith("/_download/"):
            return self.download(path[len("/_download/"):])
        if path.startswith("/_upload/"):
            return self.upload_chunk(path[len("/_upload/"):])
        if not self.authorised():
            return self.reply(401, {"error": {"code": "InvalidAuthenticationToken"}})
        if path == "/v1.0/me":
            me = SETTINGS["me"]
            return self.reply(200, me if isinstance(me, dict) else me.encode())
        if path.startswith("/v1.0/me/drive/items/root:/") and path.endswith(":/createUploadSession"):
            return self.create_session(decode(path[len("/v1.0/me/drive/items/root:/"):-len(":/createUploadSession")]))
        prefix = "/v1.0/me/drive/root"
        if not path.startswith(prefix):
            return self.reply(404, {"error": {"code": "itemNotFound"}})
        rest = path[len(prefix):]
        suffix = ""
        if rest.startswith(":/"):
            rest = rest[2:]
            if ":/" in rest:
                rest, suffix = rest.split(":/", 1)
            target = decode(rest)
        elif rest.startswith("/") or rest == "":
            target, suffix = "", rest[1:]
        else:
            return self.reply(400, {})
        with LOCK:
            return self.dispatch(target, suffix)

    def dispatch(self, target, suffix):
        exists = target in FILES or target in FOLDERS
        if suffix == "children" and self.command == "GET":
            if target not in FOLDERS:
                return self.reply(404, {"error": {"code": "itemNotFound"}})
            children = sorted(p for p in FILES.keys() | FOLDERS if p and parent(p) == target)
            start = int(self.query.get("$skiptoken", ["0"])[0])
            size = SETTINGS["page_size"]
            page = {"value": [item(p) for p in children[start:start + size]]}
            if start + size < len(children):
                page["@odata.nextLink"] = "%s%s?$skiptoken=%d" % (self.base(), self.raw_path, start + size)
            return self.reply(200, page)
        if suffix == "children" and self.command == "POST":
            body = self.json_body() or {}
            if target not in FOLDERS:
                return self.reply(404, {"error": {"code": "itemNotFound"}})
            new = (target + "/" if target else "") + body.get("name", "")
            if new in FOLDERS or new in FILES:
                return self.reply(409, {"error": {"code": "nameAlreadyExists"}})
            FOLDERS.add(new)
            return self.reply(201, item(new))
        if suffix == "content" and self.command == "GET":
            if target not in FILES:
                return self.reply(404, {"error": {"code": "itemNotFound"}})
            return self.reply(302, b"", {"Location": "%s/_download/%s" % (self.base("localhost"), item_id(target))})
        if suffix == "content" and self.command == "PUT":
            behaviour = self.query.get("@microsoft.graph.conflictBehavior", ["fail"])[0]
            if parent(target) not in FOLDERS:
                return self.reply(404, {"error": {"code": "itemNotFound"}})
            if exists and behaviour != "replace":
                return self.reply(409, {"error": {"code": "nameAlreadyExists"}})
            FILES[target] = self.body
            return self.reply(201, item(target))
        if suffix:
            return self.reply(400, {})
        if not exists:
            return self.reply(404, {"error": {"code": "itemNotFound"}})
        if self.command == "GET":
            return self.reply(200, item(target))
        if self.command == "DELETE":
            for p in [p for p in FILES if p == target or p.startswith(target + "/")]:
                del FILES[p]
            for p in [p for p in FOLDERS if p == target or p.startswith(target + "/")]:
                FOLDERS.discard(p)
            return self.reply(204)
        if self.command == "PATCH":
            body = self.json_body() or {}
            new_parent = parent(target)
            if "parentReference" in body:
                new_parent = path_of_id(body["parentReference"].get("id"))
                if new_parent is None or new_parent not in FOLDERS:
                    return self.reply(404, {"error": {"code": "itemNotFound"}})
            new = (new_parent + "/" if new_parent else "") + body.get("name", target.rsplit("/", 1)[-1])
            if new in FILES or new in FOLDERS:
                return self.reply(409, {"error": {"code": "nameAlreadyExists"}})
            for table in (FILES,):
                for p in [p for p in table if p == target or p.startswith(target + "/")]:
                    table[new + p[len(target):]] = table.pop(p)
            for p in [p for p in FOLDERS if p == target or p.startswith(target + "/")]:
                FOLDERS.discard(p)
                FOLDERS.add(new + p[len(target):])
            return self.reply(200, item(new))
        return self.reply(405, {})

    def download(self, ident):
        with LOCK:
            path = path_of_id(ident)
            if path is None or path not in FILES:
                return self.reply(404, {})
            return self.reply(200, FILES[path], content_type="application/octet-stream")

    def create_session(self, target):
        body = self.json_body() or {}
        with LOCK:
            if parent(target) not in FOLDERS:
                return self.reply(404, {"error": {"code": "itemNotFound"}})
            if target in FILES and body.get("@microsoft.graph.conflictBehavior") != "replace":
                return self.reply(409, {"error": {"code": "nameAlreadyExists"}})
            ident = "s%d" % (len(SESSIONS) + 1)
            SESSIONS[ident] = {"path": target, "data": b""}
        self.reply(200, {"uploadUrl": "%s/_upload/%s" % (self.base("localhost"), ident)})

    def upload_chunk(self, ident):
        with LOCK:
            session = SESSIONS.get(ident)
            if session is None or self.command != "PUT":
                return self.reply(404, {})
            try:
                unit, spec = self.headers.get("Content-Range", "").split(" ", 1)
                span, total = spec.split("/")
                first, last = (int(v) for v in span.split("-"))
                total = int(total)
            except ValueError:
                return self.reply(400, {"error": "bad Content-Range"})
            if (unit != "bytes" or first != len(session["data"]) or last - first + 1 != len(self.body)
                    or last >= total):
                return self.reply(416, {"error": "range does not fit"})
            session["data"] += self.body
            if len(session["data"]) == total:
                FILES[session["path"]] = session["data"]
                return self.reply(201, item(session["path"]))
            return self.reply(202, {"nextExpectedRanges": ["%d-" % len(session["data"])]})


if __name__ == "__main__":
    GraphHandler.state = FakeState()
    server = ThreadingHTTPServer(("127.0.0.1", 0), GraphHandler)
    server.daemon_threads = True
    PORT[0] = server.server_address[1]
    if len(sys.argv) > 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
        SCHEME[0] = "https"
    print("PORT %d" % PORT[0], flush=True)
    server.serve_forever()
