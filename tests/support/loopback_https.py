#!/usr/bin/env python3
"""A loopback HTTPS server for the services tests; it never listens beyond 127.0.0.1.

Every POST is appended to the request log as one JSON line. The answer to /<any>/<name> comes from
<control>/<name>.json, read at each request: {"status": 200, "body": "...", "headers": {...},
"hang": false, "delay": 0, "fail_first": 0}. With "fail_first" N the first N requests for that name get
503; "delay" waits that many seconds before answering.

Requests are first judged as the real services document them, and a request they would refuse or
discard gets 400 with the reasons in "validationMessages" (the fetch and measurement protocol rules
below), so a client that breaks a documented rule fails its test:
- a fetch (a path under /namespaces/) is a JSON object with the required appInstanceId,
  appInstanceIdToken and appId, no unknown field, and the X-Goog-Api-Key header;
- a measurement protocol request (a path ending in /collect) is an app stream's: firebase_app_id and
  api_secret in the query, app_instance_id (32 hex digits) and no web client_id in a body under
  130 kB, at most 25 events, each named by the rules with at most 25 parameters whose names follow
  the rules and whose values are strings of at most 100 characters or numbers, with the session's
  two parameters, and not older than 72 hours nor in the future.
"""
import argparse
import http.server
import json
import os
import re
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

FETCH_REQUIRED = ["appInstanceId", "appInstanceIdToken", "appId"]
FETCH_FIELDS = set(FETCH_REQUIRED + ["countryCode", "languageCode", "platformVersion", "timeZone",
                                     "appVersion", "appBuild", "packageName", "sdkVersion",
                                     "analyticsUserProperties", "firstOpenTime", "customSignals"])
NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_]{0,39}$")
RESERVED_PREFIXES = ("_", "firebase_", "ga_", "google_")
RESERVED_EVENTS = {"ad_activeview", "ad_click", "ad_exposure", "ad_impression", "ad_query",
                   "adunit_exposure", "app_clear_data", "app_install", "app_remove", "app_update", "error",
                   "first_open", "first_visit", "in_app_purchase", "notification_dismiss",
                   "notification_foreground", "notification_open", "notification_receive", "os_update",
                   "screen_view", "session_start", "user_engagement"}
RESERVED_PARAMS = {"firebase_conversion"}
SESSION_PARAMS = ("session_id", "engagement_time_msec")
MAX_BODY = 130000
MAX_AGE_MICROS = 72 * 3600 * 1000000


def judge_fetch(body, headers):
    problems = []
    try:
        request = json.loads(body)
    except ValueError:
        return ["the body is not JSON"]
    if not isinstance(request, dict):
        return ["the body is not a JSON object"]
    for field in FETCH_REQUIRED:
        if not isinstance(request.get(field), str) or not request.get(field):
            problems.append("the required field %s is missing" % field)
    for field in request:
        if field not in FETCH_FIELDS:
            problems.append("unknown field %s" % field)
    if not headers.get("x-goog-api-key"):
        problems.append("no API key")
    return problems


def judge_param(event, key, value):
    if not NAME.match(key) or key.startswith(RESERVED_PREFIXES) or key in RESERVED_PARAMS:
        return ["%s: the parameter name %r breaks the rules" % (event, key)]
    if isinstance(value, bool) or not isinstance(value, (str, int, float)):
        return ["%s: %s is neither a string nor a number" % (event, key)]
    if isinstance(value, str) and len(value) > 100:
        return ["%s: %s is longer than 100 characters" % (event, key)]
    return []


def judge_event(event, now):
    name = event.get("name")
    if not isinstance(name, str) or not NAME.match(name):
        return ["the event name %r breaks the rules" % (name,)]
    if name in RESERVED_EVENTS or name.startswith(RESERVED_PREFIXES):
        return ["the event name %s is reserved" % name]
    problems = []
    params = event.get("params", {})
    if not isinstance(params, dict):
        return ["%s: params is not an object" % name]
    if len(params) > 25:
        problems.append("%s: %d parameters, more than 25" % (name, len(params)))
    for key, value in params.items():
        problems += judge_param(name, key, value)
    for key in SESSION_PARAMS:
        if key not in params:
            problems.append("%s: no %s, so it would not show in reports" % (name, key))
    at = event.get("timestamp_micros")
    if at is not None:
        if now - at > MAX_AGE_MICROS:
            problems.append("%s: older than 72 hours" % name)
        if at > now + 60 * 1000000:
            problems.append("%s: in the future" % name)
    return problems


def judge_collect(body, query):
    query = urllib.parse.parse_qs(query)
    problems = []
    if "firebase_app_id" not in query or "measurement_id" in query:
        problems.append("an app stream is named by firebase_app_id")
    if "api_secret" not in query:
        problems.append("no api_secret")
    if len(body.encode("utf-8")) >= MAX_BODY:
        return problems + ["the body is not under 130 kB"]
    try:
        request = json.loads(body)
    except ValueError:
        return problems + ["the body is not JSON"]
    if "client_id" in request:
        problems.append("client_id is a web stream's")
    if not re.match(r"^[0-9a-fA-F]{32}$", str(request.get("app_instance_id", ""))):
        problems.append("app_instance_id is not 32 hex digits")
    events = request.get("events", [])
    if not isinstance(events, list) or not events or len(events) > 25:
        return problems + ["a request carries 1 to 25 events"]
    now = int(time.time() * 1000000)
    for event in events:
        problems += judge_event(event, now)
    return problems


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *unused):
        pass

    def answer(self, status, payload, headers):
        self.send_response(status)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        url = urllib.parse.urlsplit(self.path)
        name = url.path.rstrip("/").split("/")[-1]
        headers = {k.lower(): v for k, v in self.headers.items()}
        try:
            with open(os.path.join(args.control, name + ".json")) as f:
                answer = json.load(f)
        except (OSError, ValueError):
            answer = {"status": 404, "body": ""}
        if "/namespaces/" in url.path:
            problems = judge_fetch(body, headers)
        elif url.path.endswith("/collect"):
            problems = judge_collect(body, url.query)
        else:
            problems = []
        with lock:
            counts[name] = counts.get(name, 0) + 1
            seen = counts[name]
            with open(args.log_file, "a") as log:
                log.write(json.dumps({"name": name, "path": url.path, "query": url.query,
                                      "headers": headers, "body": body, "problems": problems}) + "\n")
        if answer.get("hang"):
            time.sleep(60)
            return
        time.sleep(answer.get("delay", 0))
        if problems:
            self.answer(400, json.dumps({"validationMessages": problems}).encode("utf-8"), {})
            return
        status = answer.get("status", 200)
        if seen <= answer.get("fail_first", 0):
            status = 503
        self.answer(status, answer.get("body", "").encode("utf-8"), answer.get("headers", {}))


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(args.cert, args.key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(args.port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(args.port_file + ".tmp", args.port_file)
server.serve_forever()
