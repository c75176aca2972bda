#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 with the cross-origin isolation headers that shared memory (the
threaded pages) needs: Cross-Origin-Opener-Policy same-origin, Cross-Origin-Embedder-Policy
require-corp.

  web_server.py FOLDER [PORT] [--no-isolation]
      PORT 8000 when absent, 0 for a free one; --no-isolation leaves the headers out, as a host
      that cannot send them does (only the pages without threads run there)

Prints "serving http://127.0.0.1:PORT/" once it listens, and serves until stopped.
"""
import functools
import http.server
import sys


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    isolation = True

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html"}

    def end_headers(self):
        if self.isolation:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    args = [a for a in sys.argv[1:] if a != "--no-isolation"]
    if not args or len(args) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    IsolatedHandler.isolation = "--no-isolation" not in sys.argv
    port = int(args[1]) if len(args) > 1 else 8000
    handler = functools.partial(IsolatedHandler, directory=args[0])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
