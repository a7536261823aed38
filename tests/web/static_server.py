"""A static server of the page's folder on a free loopback port, in a thread,
that logs every request it receives: the page test checks that the page asks
for its own files only, the benchmark serves the page with it.

    with StaticServer(folder) as server:
        server.url        # http://127.0.0.1:PORT/
        server.requests   # [(method, path)] received so far
"""
import functools
import http.server
import threading

# What the page's files are, whatever the machine's own table says: a
# module script and the engine must come with these types.
TYPES = {".html": "text/html; charset=utf-8", ".css": "text/css", ".js": "text/javascript",
         ".wasm": "application/wasm", ".txt": "text/plain; charset=utf-8"}


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

    def __init__(self, *args, log, **kwargs):
        self._log = log
        super().__init__(*args, **kwargs)

    def log_request(self, code="-", size="-"):
        self._log.append((self.command, self.path))

    def log_message(self, format, *args):
        pass

    def _refuse(self):
        self._log.append((self.command, self.path))
        self.send_error(405)

    # The page sends nothing: any request that carries data is logged and refused.
    do_POST = do_PUT = do_DELETE = do_PATCH = _refuse


class StaticServer:
    def __init__(self, folder):
        self.requests = []
        handler = functools.partial(_Handler, directory=folder, log=self.requests)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
