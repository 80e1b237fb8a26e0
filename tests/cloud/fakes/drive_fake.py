#!/usr/bin/env python3
"""The tests' Google Drive v3: the requests of the Google Drive storage over
an in-memory set of items with ids, parents, names, MIME types and a trash
flag. Like Drive it allows duplicate names and names holding "/". Tokens
are checked with the authorisation fake, whose port is the first argument.
Only the two query forms the storage sends are understood; any other "q"
is answered with 400.

POST /_control/seed  {"items": [{"id", "name", "parent", "folder": bool, "data": text, "trashed": bool}]}
POST /_control/set   {"page_size": n, "user": object or text}
GET  /_control/items {id: {"name", "parents", "mimeType", "trashed", "data"}}
"""
import json
import re
import sys
import threading

from fake_common import FakeHandler, FakeState, ThreadingHTTPServer, bearer_token_is_valid

FOLDER = "application/vnd.google-apps.folder"
LOCK = threading.Lock()
OAUTH_PORT = int(sys.argv[1])
ITEMS = {"root": {"name": "", "parents": [], "mimeType": FOLDER, "trashed": False, "data": b""}}
SESSIONS = {}  # id -> {"target": item id or None, "meta": object}
SETTINGS = {"page_size": 100, "user": {"id": "user-1", "name": "Test User"}}
PORT = [0]
COUNTER = [0]

QUOTED = r"'((?:[^'\\]|\\.)*)'"
ID_QUERY = re.compile(r"^name = " + QUOTED + r" and " + QUOTED + r" in parents and trashed = false$")
LIST_QUERY = re.compile(r"^" + QUOTED + r" in parents and trashed=false$")


def unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def new_id():
    COUNTER[0] += 1
    return "f%d" % COUNTER[0]


def children(parent):
    return [i for i, item in ITEMS.items() if parent in item["parents"] and not item["trashed"]]


def trash_below(ident):
    ITEMS[ident]["trashed"] = True
    for child in children(ident):
        trash_below(child)


class DriveHandler(FakeHandler):
    def handle_control(self):
        body = self.json_body() or {}
        with LOCK:
            if self.raw_path == "/_control/seed":
                for entry in body.get("items", []):
                    ITEMS[entry["id"]] = {"name": entry["name"], "parents": [entry.get("parent", "root")],
                                          "mimeType": FOLDER if entry.get("folder") else "text/plain",
                                          "trashed": entry.get("trashed", False),
                                          "data": entry.get("data", "").encode()}
                return self.reply(200, {})
            if self.raw_path == "/_control/set":
                SETTINGS.update(body)
                return self.reply(200, {})
            if self.raw_path == "/_control/items":
                return self.reply(200, {i: dict(item, data=item["data"].decode("latin-1"))
                                        for i, item in ITEMS.items()})
        self.reply(404, {})

    def authorised(self):
        return bearer_token_is_valid(self.headers, OAUTH_PORT)

    def arg(self, name, default=None):
        return self.query.get(name, [default])[0]

    def handle_request(self):
        if not self.authorised():
            return self.reply(401, {"error": {"code": 401, "message": "Invalid Credentials"}})
        path = self.raw_path
        with LOCK:
            if path == "/oauth2/v1/userinfo" and self.command == "GET":
                user = SETTINGS["user"]
                return self.reply(200, user if isinstance(user, dict) else user.encode())
            if path == "/drive/v3/files" and self.command == "GET":
                return self.query_files()
            if path == "/drive/v3/files" and self.command == "POST":
                return self.create_folder()
            if path == "/upload/drive/v3/files" and self.command == "POST":
                return self.start_upload(None)
            if path.startswith("/upload/drive/v3/files/") and self.command == "PATCH":
                return self.start_upload(path[len("/upload/drive/v3/files/"):])
            if path.startswith("/_upload/") and self.command == "PUT":
                return self.finish_upload(path[len("/_upload/"):])
            if path.startswith("/drive/v3/files/"):
                return self.one_item(path[len("/drive/v3/files/"):])
        return self.reply(404, {"error": {"code": 404}})

    def query_files(self):
        q = self.arg("q", "")
        if self.arg("spaces") != "drive":
            return self.reply(400, {"error": {"message": "spaces"}})
        m = ID_QUERY.match(q)
        if m:
            name, parent = unescape(m.group(1)), unescape(m.group(2))
            found = [i for i in children(parent) if ITEMS[i]["name"] == name]
            return self.reply(200, {"files": [{"id": i} for i in found]})
        m = LIST_QUERY.match(q)
        if m:
            found = sorted(children(unescape(m.group(1))))
            start = int(self.arg("pageToken", "0") or 0)
            size = SETTINGS["page_size"]
            page = {"files": [{"id": i, "name": ITEMS[i]["name"], "mimeType": ITEMS[i]["mimeType"]}
                              for i in found[start:start + size]]}
            if start + size < len(found):
                page["nextPageToken"] = str(start + size)
            return self.reply(200, page)
        return self.reply(400, {"error": {"message": "Invalid Value", "q": q}})

    def create_folder(self):
        body = self.json_body() or {}
        parents = body.get("parents", ["root"])
        if any(p not in ITEMS or ITEMS[p]["trashed"] for p in parents):
            return self.reply(404, {"error": {"code": 404}})
        ident = new_id()
        ITEMS[ident] = {"name": body.get("name", ""), "parents": parents, "mimeType": body.get("mimeType", ""),
                        "trashed": False, "data": b""}
        return self.reply(200, {"id": ident, "name": body.get("name", ""), "mimeType": body.get("mimeType", "")})

    def start_upload(self, target):
        if self.arg("uploadType") != "resumable":
            return self.reply(400, {})
        if target is not None and (target not in ITEMS or ITEMS[target]["trashed"]):
            return self.reply(404, {"error": {"code": 404}})
        meta = self.json_body() or {}
        if target is None and any(p not in ITEMS for p in meta.get("parents", ["root"])):
            return self.reply(404, {"error": {"code": 404}})
        ident = "s%d" % (len(SESSIONS) + 1)
        SESSIONS[ident] = {"target": target, "meta": meta}
        self.reply(200, b"", {"Location": "http://127.0.0.1:%d/_upload/%s" % (PORT[0], ident)})

    def finish_upload(self, session_id):
        session = SESSIONS.pop(session_id, None)
        if session is None:
            return self.reply(404, {})
        if self.headers.get("Content-Length") != str(len(self.body)):
            return self.reply(400, {})
        meta = session["meta"]
        ident = session["target"]
        if ident is None:
            ident = new_id()
            ITEMS[ident] = {"name": meta.get("name", ""), "parents": meta.get("parents", ["root"]),
                            "mimeType": meta.get("mimeType", ""), "trashed": False, "data": b""}
        ITEMS[ident]["data"] = self.body
        return self.reply(200, {"id": ident, "name": ITEMS[ident]["name"]})

    def one_item(self, ident):
        if ident not in ITEMS or ITEMS[ident]["trashed"]:
            return self.reply(404, {"error": {"code": 404}})
        item = ITEMS[ident]
        if self.command == "GET" and self.arg("alt") == "media":
            return self.reply(200, item["data"], content_type="application/octet-stream")
        if self.command == "DELETE":
            trash_below(ident)
            return self.reply(204)
        if self.command == "PATCH":
            body = self.json_body() or {}
            remove, add = self.arg("removeParents"), self.arg("addParents")
            if add is not None and (add not in ITEMS or ITEMS[add]["trashed"]):
                return self.reply(404, {"error": {"code": 404}})
            if remove is not None:
                item["parents"] = [p for p in item["parents"] if p != remove]
            if add is not None:
                item["parents"].append(add)
            if "name" in body:
                item["name"] = body["name"]
            return self.reply(200, {"id": ident, "name": item["name"]})
        return self.reply(400, {})


if __name__ == "__main__":
    DriveHandler.state = FakeState()
    server = ThreadingHTTPServer(("127.0.0.1", 0), DriveHandler)
    server.daemon_threads = True
    PORT[0] = server.server_address[1]
    print("PORT %d" % PORT[0], flush=True)
    server.serve_forever()
