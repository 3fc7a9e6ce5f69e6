#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the web build: right MIME types (.wasm, .data),
no caching (a rebuilt module is always the one loaded), and optionally the two
cross-origin-isolation headers that SharedArrayBuffer (emscripten -pthread) needs.

  serve.py DIR [--port N] [--isolate]
Prints "serving DIR at http://127.0.0.1:PORT/" once it listens (port 0 = any free one).
"""
import argparse, functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8",
                      ".script": "text/plain; charset=utf-8"}
    isolate = False

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        if self.isolate:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, fmt, *args):  # quiet: one line per request only with -v
        if self.server.verbose:
            super().log_message(fmt, *args)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--isolate", action="store_true")
    ap.add_argument("-v", "--verbose", action="store_true")
    a = ap.parse_args()
    Handler.isolate = a.isolate
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", a.port),
                                            functools.partial(Handler, directory=a.dir))
    httpd.verbose = a.verbose
    print(f"serving {a.dir} at http://127.0.0.1:{httpd.server_address[1]}/", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass

if __name__ == "__main__":
    main()
