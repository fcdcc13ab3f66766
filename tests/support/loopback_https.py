#!/ usr / bin / env python3
"""A loopback HTTPS server for the services tests; it never listens beyond 127.0.0.1.

Every POST is appended to the request log as one JSON line. The answer to /<any>/<name> comes from
<control>/<name>.json, read at each request: {"status": 200, "body": "...", "headers": {...},
"hang": false, "fail_first": 0}. With "fail_first" N the first N requests for that name get 503.
"""
import argparse
import http.server
import json
import os
import ssl
import threading
import time
import urllib.parse

parser = argparse.ArgumentParser()
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--port-file", required=True)
parser.add_argument("--log-file", required=True)
parser.add_argument("--control", required=True)
args = parser.parse_args()

lock = threading.Lock()
counts = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *unused):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        url = urllib.parse.urlsplit(self.path)
        name = url.path.rstrip("/").split("/")[-1]
        try:
            with open(os.path.join(args.control, name + ".json")) as f:
                answer = json.load(f)
        except (OSError, ValueError):
            answer = {"status": 404, "body": ""}
        with lock:
            counts[name] = counts.get(name, 0) + 1
            seen = counts[name]
            with open(args.log_file, "a") as log:
                log.write(json.dumps({"name": name, "path": url.path, "query": url.query,
                                      "headers": {k.lower(): v for k, v in self.headers.items()},
                                      "body": body}) + "\n")
        if answer.get("hang"):
            time.sleep(60)
            return
        status = answer.get("status", 200)
        if seen <= answer.get("fail_first", 0):
            status = 503
        payload = answer.get("body", "").encode("utf-8")
        self.send_response(status)
        for key, value in answer.get("headers", {}).items():
            self.send_header(key, value)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(args.cert, args.key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(args.port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(args.port_file + ".tmp", args.port_file)
server.serve_forever()
