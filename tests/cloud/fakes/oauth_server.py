#!/usr/bin/env python3
"""The tests' authorisation server: the authorisation endpoint (/authorize,
also /oauth2/authorize) redirects to the given redirect address with a code
and the state; the token endpoint (/token, also /oauth2/token) checks the
code, the redirect address and the PKCE verifier, and answers refresh
requests. Codes and tokens hold "+", "/" and "=" so that encoding faults show.

POST /_control/set {"deny", "wrong_state", "no_code": bool,
                    "token_mode": ""|"fail"|"garbage", "invalidate": bool,
                    "client_secret": the secret both token requests must
                    carry, or null: they must carry none}
POST /_control/issue                a valid token pair, as if signed in
GET  /_control/introspect?token=T   200 when T is a valid access token
"""
import base64
import hashlib
import itertools
import threading
import urllib.parse

from fake_common import FakeHandler, serve

LOCK = threading.Lock()
COUNTER = itertools.count(1)
CODES = {}      # code -> (redirect_uri, challenge, client_id)
ACCESS = set()  # valid access tokens
REFRESH = set()
SETTINGS = {"deny": False, "wrong_state": False, "no_code": False, "token_mode": "", "client_secret": None}


def new_token(kind):
    return "%s+/=%d==" % (kind, next(COUNTER))


class OAuthHandler(FakeHandler):
    def handle_control(self):
        if self.raw_path == "/_control/set":
            with LOCK:
                for key, value in (self.json_body() or {}).items():
                    if key == "invalidate" and value:
                        ACCESS.clear()
                    else:
                        SETTINGS[key] = value
            return self.reply(200, {})
        if self.raw_path == "/_control/issue":
            with LOCK:
                access, refresh = new_token("at"), new_token("rt")
                ACCESS.add(access)
                REFRESH.add(refresh)
            return self.reply(200, {"access_token": access, "refresh_token": refresh})
        if self.raw_path == "/_control/introspect":
            token = self.query.get("token", [""])[0]
            with LOCK:
                return self.reply(200 if token in ACCESS else 401, {})
        self.reply(404, {})

    def handle_request(self):
        if self.raw_path in ("/authorize", "/oauth2/authorize") and self.command == "GET":
            return self.authorize()
        if self.raw_path in ("/token", "/oauth2/token") and self.command == "POST":
            return self.token()
        self.reply(404, {"error": "not found"})

    def authorize(self):
        q = {k: v[0] for k, v in self.query.items()}
        redirect = q.get("redirect_uri", "")
        state = q.get("state", "")
        with LOCK:
            settings = dict(SETTINGS)
        if settings["wrong_state"]:
            state = state + "x"
        params = []
        if settings["deny"]:
            params.append(("error", "access_denied"))
        elif not settings["no_code"]:
            code = new_token("code")
            with LOCK:
                CODES[code] = (redirect, q.get("code_challenge", ""), q.get("client_id", ""),
                               q.get("code_challenge_method", ""))
            params.append(("code", code))
        params.append(("state", state))
        query = "&".join("%s=%s" % (k, urllib.parse.quote(v, safe="")) for k, v in params)
        self.reply(302, b"", {"Location": redirect + ("&" if "?" in redirect else "?") + query})

    def token(self):
        with LOCK:
            mode = SETTINGS["token_mode"]
        if mode == "fail":
            return self.reply(500, {"error": "server_error"})
        if mode == "garbage":
            return self.reply(200, "<html>not json</html>", content_type="text/html")
        form = {k: v[0] for k, v in urllib.parse.parse_qs(self.body.decode()).items()}
        grant = form.get("grant_type")
        with LOCK:
            if form.get("client_secret") != SETTINGS["client_secret"]:
                return self.reply(401, {"error": "invalid_client"})
            if grant == "authorization_code":
                entry = CODES.pop(form.get("code", ""), None)
                if not entry:
                    return self.reply(400, {"error": "invalid_grant", "error_description": "unknown code"})
                redirect, challenge, client_id, method = entry
                verifier = form.get("code_verifier", "")
                digest = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
                if (method != "S256" or digest != challenge or redirect != form.get("redirect_uri")
                        or client_id != form.get("client_id")):
                    return self.reply(400, {"error": "invalid_grant"})
            elif grant == "refresh_token":
                if form.get("refresh_token") not in REFRESH:
                    return self.reply(400, {"error": "invalid_grant"})
                REFRESH.discard(form.get("refresh_token"))
            else:
                return self.reply(400, {"error": "unsupported_grant_type"})
            access, refresh = new_token("at"), new_token("rt")
            ACCESS.add(access)
            REFRESH.add(refresh)
        self.reply(200, {"access_token": access, "refresh_token": refresh, "expires_in": 3600,
                         "token_type": "Bearer", "scope": "files"})


if __name__ == "__main__":
    serve(OAuthHandler)
