#!/usr/bin/env python3
"""One request to the test WebDAV server, independent of the code under test.

webdav_request.py METHOD URL [--header "Name: value"]... [--body FILE] [--no-auth]

The account comes from VINDRAL_TEST_WEBDAV_USER and _PASSWORD, the CA for
https from VINDRAL_TEST_WEBDAV_CA_FILE. Redirects are not followed. Prints
the status; the body goes to --out FILE when given.
"""
import base64
import http.client
import os
import ssl
import sys
import urllib.parse


def main(argv):
    method, url = argv[1], argv[2]
    headers, body, out, auth = {}, None, None, True
    i = 3
    while i < len(argv):
        if argv[i] == "--header":
            name, value = argv[i + 1].split(":", 1)
            headers[name.strip()] = value.strip()
            i += 2
        elif argv[i] == "--body":
            with open(argv[i + 1], "rb") as f:
                body = f.read()
            i += 2
        elif argv[i] == "--out":
            out = argv[i + 1]
            i += 2
        elif argv[i] == "--no-auth":
            auth = False
            i += 1
        else:
            raise SystemExit("unknown argument " + argv[i])
    if auth:
        account = os.environ["VINDRAL_TEST_WEBDAV_USER"] + ":" + os.environ["VINDRAL_TEST_WEBDAV_PASSWORD"]
        headers["Authorization"] = "Basic " + base64.b64encode(account.encode()).decode()
    parts = urllib.parse.urlsplit(url)
    if parts.scheme == "https":
        context = ssl.create_default_context(cafile=os.environ["VINDRAL_TEST_WEBDAV_CA_FILE"])
        connection = http.client.HTTPSConnection(parts.hostname, parts.port, context=context, timeout=30)
    else:
        connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=30)
    target = parts.path + ("?" + parts.query if parts.query else "")
    connection.request(method, target, body=body, headers=headers)
    reply = connection.getresponse()
    data = reply.read()
    if out:
        with open(out, "wb") as f:
            f.write(data)
    print(reply.status)


if __name__ == "__main__":
    main(sys.argv)
