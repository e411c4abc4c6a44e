#!/usr/bin/env python3
"""Serves the web app on this machine, as a host for it must: with the two headers that isolate
the page across origins (without them the browser gives it no shared memory, so no threads),
WebAssembly as application/wasm, and gzip for a browser that takes it.

  serve.py DIR [--port PORT] [--no-isolation]

Listens on 127.0.0.1 only. PORT 0 takes a free port. Prints the address once it listens.
--no-isolation leaves the two headers out (to see the page refuse to start).
"""
import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".txt"}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    isolate = True
    cache = {}  # (path, mtime) -> gzip bytes
    lock = threading.Lock()
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # one quiet line per failure only
        pass

    def do_HEAD(self):
        self.respond(send_body=False)

    def do_GET(self):
        self.respond(send_body=True)

    def respond(self, send_body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p and p != "."]
        if any(p == ".." for p in parts):
            return self.fail(403, "forbidden")
        file = os.path.join(self.root, *parts)
        if not os.path.isfile(file):
            return self.fail(404, "not found")
        ext = os.path.splitext(file)[1]
        with open(file, "rb") as f:
            body = f.read()
        encoding = None
        if ext in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", ""):
            key = (file, os.stat(file).st_mtime_ns)
            with self.lock:
                packed = self.cache.get(key)
            if packed is None:
                packed = gzip.compress(body, compresslevel=9, mtime=0)
                with self.lock:
                    self.cache[key] = packed
            body, encoding = packed, "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        # The service worker decides what is kept; the browser asks again every time.
        self.send_header("Cache-Control", "no-cache")
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def fail(self, status, text):
        body = (text + "\n").encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--no-isolation", action="store_true")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: {args.dir} holds no index.html; build it first: scripts/web build")
    Handler.root = args.dir
    Handler.isolate = not args.no_isolation
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    except OSError as error:
        sys.exit(f"serve: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")
    server.daemon_threads = True
    print(f"Serving {args.dir} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
