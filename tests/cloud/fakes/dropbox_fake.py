#!/usr/bin/env python3
"""The tests' Dropbox API v2: the calls of the Dropbox storage, all POST,
over an in-memory tree of files and folders keyed by path ("/A/b.jpg"; the
root is ""). The API host is served below /api, the content host below
/content; a call on the wrong host is answered with 400. Arguments come as
the JSON body or, for the content calls, in the "Dropbox-API-Arg" header,
which must be plain ASCII. Failures name the path as
{"error": {".tag": …, "path": {".tag": "not_found" or "conflict"}}}.
Tokens are checked with the authorisation fake, whose port is the first
argument; "/api/oauth2/token" is handed on to it.

POST /_control/seed  {"items": [{"path", "folder": bool, "data": text}]}
POST /_control/set   {"page_size": n, "user": object or text, "drop_cursor": bool}
GET  /_control/items {path: {"folder": bool, "data": text}}
"""
import json
import sys
import threading
import urllib.error
import urllib.request

from fake_common import FakeHandler, bearer_token_is_valid, serve

LOCK = threading.Lock()
OAUTH_PORT = int(sys.argv[1])
ITEMS = {}  # path -> {"folder": bool, "data": bytes}
CURSORS = {}  # cursor -> (folder path, offset)
SETTINGS = {"page_size": 100, "drop_cursor": False,
            "user": {"account_id": "dbid:AAA+/=1", "name": {"display_name": "Test User"}}}

API_CALLS = {"/2/users/get_current_account", "/2/files/delete_v2", "/2/files/move_v2", "/2/files/create_folder_v2",
             "/2/files/get_metadata", "/2/files/list_folder", "/2/files/list_folder/continue"}
CONTENT_CALLS = {"/2/files/download", "/2/files/upload"}


def parent_of(path):
    return path.rsplit("/", 1)[0]


def make_parents(path):
    parent = parent_of(path)
    while parent and parent not in ITEMS:
        ITEMS[parent] = {"folder": True, "data": b""}
        parent = parent_of(parent)


def is_folder(path):
    return path == "" or (path in ITEMS and ITEMS[path]["folder"])


def below(path):
    return [p for p in ITEMS if p.startswith(path + "/")]


class DropboxHandler(FakeHandler):
    def handle_control(self):
        body = self.json_body() or {}
        with LOCK:
            if self.raw_path == "/_control/seed":
                for entry in body.get("items", []):
                    make_parents(entry["path"])
                    ITEMS[entry["path"]] = {"folder": entry.get("folder", False),
                                            "data": entry.get("data", "").encode()}
                return self.reply(200, {})
            if self.raw_path == "/_control/set":
                SETTINGS.update(body)
                return self.reply(200, {})
            if self.raw_path == "/_control/items":
                return self.reply(200, {p: {"folder": i["folder"], "data": i["data"].decode("latin-1")}
                                        for p, i in ITEMS.items()})
        self.reply(404, {})

    def failure(self, tag, detail):
        self.reply(409, {"error_summary": "%s/%s/" % (tag, detail), "error": {".tag": tag, tag: {".tag": detail}}})

    def handle_request(self):
        if self.command != "POST":
            return self.reply(405, b"")
        host, _, call = self.raw_path[1:].partition("/")
        call = "/" + call
        if host == "api" and call == "/oauth2/token":
            return self.hand_on_token_request()
        if host == "api" and call in CONTENT_CALLS:
            return self.reply(400, "content call on the API host", content_type="text/plain")
        if host == "content" and call in API_CALLS:
            return self.reply(400, "API call on the content host", content_type="text/plain")
        if host not in ("api", "content") or (call not in API_CALLS and call not in CONTENT_CALLS):
            return self.reply(404, "unknown call", content_type="text/plain")
        if not bearer_token_is_valid(self.headers, OAUTH_PORT):
            return self.reply(401, {"error_summary": "invalid_access_token/", "error": {".tag": "invalid_access_token"}})
        if call in CONTENT_CALLS:
            arg = self.header_argument()
        elif call == "/2/users/get_current_account":
            arg = {}
        else:
            if not self.headers.get("Content-Type", "").startswith("application/json"):
                return self.reply(400, "bad Content-Type", content_type="text/plain")
            arg = self.json_body()
        if not isinstance(arg, dict):
            return self.reply(400, "bad argument", content_type="text/plain")
        with LOCK:
            return getattr(self, call[3:].replace("/", "_"))(arg)

    def header_argument(self):
        value = self.headers.get("Dropbox-API-Arg")
        if value is None or any(ord(c) < 0x20 or ord(c) > 0x7e for c in value):
            return None
        try:
            return json.loads(value)
        except ValueError:
            return None

    def hand_on_token_request(self):
        request = urllib.request.Request("http://127.0.0.1:%d/oauth2/token" % OAUTH_PORT, data=self.body,
                                         headers={"Content-Type": self.headers.get("Content-Type", "")})
        try:
            with urllib.request.urlopen(request) as answer:
                return self.reply(answer.status, answer.read())
        except urllib.error.HTTPError as answer:
            return self.reply(answer.code, answer.read())

    def path_of(self, arg, key="path"):
        path = arg.get(key)
        if not isinstance(path, str) or not path.startswith("/") or path == "/":
            return None
        return path

    # --- the calls, under LOCK
    def users_get_current_account(self, arg):
        user = SETTINGS["user"]
        return self.reply(200, user if isinstance(user, dict) else user.encode())

    def files_get_metadata(self, arg):
        path = self.path_of(arg)
        if path is None:
            return self.reply(400, "bad path", content_type="text/plain")
        if path not in ITEMS:
            return self.failure("path", "not_found")
        tag = "folder" if ITEMS[path]["folder"] else "file"
        return self.reply(200, {".tag": tag, "name": path.rsplit("/", 1)[1], "path_display": path})

    def files_list_folder(self, arg):
        path = arg.get("path")
        # Like the service: the root is "", never "/".
        if path != "" and self.path_of(arg) is None:
            return self.reply(400, "bad path", content_type="text/plain")
        if not is_folder(path):
            return self.failure("path", "not_found")
        return self.page(path, 0)

    def files_list_folder_continue(self, arg):
        cursor = arg.get("cursor")
        if cursor not in CURSORS:
            return self.failure("reset", "reset")
        return self.page(*CURSORS.pop(cursor))

    def page(self, folder, start):
        names = sorted(p for p in ITEMS if parent_of(p) == folder)
        size = SETTINGS["page_size"]
        entries = [{".tag": "folder" if ITEMS[p]["folder"] else "file", "name": p.rsplit("/", 1)[1],
                    "path_display": p, "id": "id:" + p} for p in names[start:start + size]]
        more = start + size < len(names)
        reply = {"entries": entries, "has_more": more}
        if more and not SETTINGS["drop_cursor"]:
            cursor = "AAE+/=%d" % (len(CURSORS) + 1)
            CURSORS[cursor] = (folder, start + size)
            reply["cursor"] = cursor
        return self.reply(200, reply)

    def files_download(self, arg):
        path = self.path_of(arg)
        if path is None:
            return self.reply(400, "bad path", content_type="text/plain")
        if path not in ITEMS or ITEMS[path]["folder"]:
            return self.failure("path", "not_found")
        result = json.dumps({"name": path.rsplit("/", 1)[1], "path_display": path})
        return self.reply(200, ITEMS[path]["data"], {"Dropbox-API-Result": result},
                          content_type="application/octet-stream")

    def files_upload(self, arg):
        path = self.path_of(arg)
        if path is None or self.headers.get("Content-Type") != "application/octet-stream":
            return self.reply(400, "bad upload", content_type="text/plain")
        if arg.get("mode") not in ("add", "overwrite"):
            return self.reply(400, "bad mode", content_type="text/plain")
        if path in ITEMS and (arg["mode"] == "add" or ITEMS[path]["folder"]):
            return self.failure("path", "conflict")
        make_parents(path)
        ITEMS[path] = {"folder": False, "data": self.body}
        return self.reply(200, {"name": path.rsplit("/", 1)[1], "path_display": path, "size": len(self.body)})

    def files_create_folder_v2(self, arg):
        path = self.path_of(arg)
        if path is None:
            return self.reply(400, "bad path", content_type="text/plain")
        if path in ITEMS:
            return self.failure("path", "conflict")
        make_parents(path)
        ITEMS[path] = {"folder": True, "data": b""}
        return self.reply(200, {"metadata": {"name": path.rsplit("/", 1)[1], "path_display": path}})

    def files_delete_v2(self, arg):
        path = self.path_of(arg)
        if path is None:
            return self.reply(400, "bad path", content_type="text/plain")
        if path not in ITEMS:
            return self.failure("path", "not_found")
        for p in below(path) + [path]:
            del ITEMS[p]
        return self.reply(200, {"metadata": {"path_display": path}})

    def files_move_v2(self, arg):
        source, target = self.path_of(arg, "from_path"), self.path_of(arg, "to_path")
        if source is None or target is None:
            return self.reply(400, "bad path", content_type="text/plain")
        if source not in ITEMS:
            return self.failure("path", "not_found")
        if target in ITEMS:
            return self.failure("path", "conflict")
        make_parents(target)
        for p in below(source) + [source]:
            ITEMS[target + p[len(source):]] = ITEMS.pop(p)
        return self.reply(200, {"metadata": {"path_display": target}})


if __name__ == "__main__":
    serve(DropboxHandler)
