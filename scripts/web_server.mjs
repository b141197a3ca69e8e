// A small static file server for the web page's folder, on 127.0.0.1 only. It sends the headers
// that make the page cross-origin isolated (so that the page runs its threaded program), unless
// told to serve as a plain static host does, and WebAssembly's content type (so that the browser
// compiles it while it downloads). GET and HEAD only; nothing outside the folder is served. Run
// it (node web_server.mjs [--plain] FOLDER [PORT]; port 0 takes a free one) or import startServer.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.bmp': 'image/bmp',
  '.ico': 'image/x-icon',
};

const kIsolation = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};

// The file a request's path names under root, or null when it leaves root or is malformed.
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const file = resolve(root, '.' + path);
  return file === root || file.startsWith(root + sep) ? file : null;
}

// Serves root on host:port, with the isolation headers unless `isolate` is false; resolves to
// the server and the page's address once it listens.
export function startServer({ root, port = 8080, host = '127.0.0.1', isolate = true }) {
  const folder = resolve(root);
  const headers = isolate ? kIsolation : {};
  const answer = (response, status, text) => {
    response.writeHead(status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
    response.end(text + '\n');
  };
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, 'only GET and HEAD');
    let file = fileFor(folder, request.url);
    if (!file) return answer(response, 403, 'outside the site');
    let info = await stat(file).catch(() => null);
    if (info?.isDirectory()) {
      file = join(file, 'index.html');
      info = await stat(file).catch(() => null);
    }
    if (!info?.isFile()) return answer(response, 404, 'not found');
    response.writeHead(200, {
      ...headers,
      'Content-Type': kTypes[extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') return response.end();
    createReadStream(file)
      .on('error', () => response.destroy())
      .pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: bound } = server.address();
      resolvePromise({ server, url: `http://${host}:${bound}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const words = process.argv.slice(2);
  const isolate = words[0] !== '--plain';
  if (!isolate) words.shift();
  const [root, port] = words;
  if (!root || words.length > 2) {
    console.error('usage: node web_server.mjs [--plain] FOLDER [PORT]');
    process.exit(2);
  }
  const chosen = port === undefined ? 8080 : Number(port);
  if (!Number.isInteger(chosen) || chosen < 0 || chosen > 65535) {
    console.error(`web_server: bad port "${port}"`);
    process.exit(2);
  }
  startServer({ root, port: chosen, isolate })
    .then(({ url }) => console.log(`Serving ${resolve(root)} at ${url}${isolate ? '' : ' (not cross-origin isolated)'}`))
    .catch((error) => {
      console.error(`web_server: cannot listen on 127.0.0.1:${chosen}: ${error.message}`);
      process.exit(1);
    });
}
