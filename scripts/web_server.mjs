// A small static file server for the web page's folder, on 127.0.0.1 only. It sends the headers
// that make the page cross-origin isolated (so that the page runs its threaded program), unless
// told to serve as a plain static host does, and WebAssembly's content type (so that the browser
// compiles it while it downloads). GET and HEAD only; nothing outside the folder is served, also
// not through a link. Files come with an ETag and Last-Modified, and a request that names the copy
// it has gets 304; where the browser takes gzip and a precompressed NAME.gz lies beside the file
// (scripts/build_web.sh makes them), that is sent instead. Run it (node web_server.mjs [--plain]
// FOLDER [PORT]; port 0 takes a free one) or import startServer.
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream';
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
  '.svg': 'image/svg+xml',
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

// The regular file or folder at `file` with its real place, when that place is inside `realRoot`
// (a link may lead out of the folder); null otherwise.
async function inside(realRoot, file) {
  const real = await realpath(file).catch(() => null);
  if (!real || !(real === realRoot || real.startsWith(realRoot + sep))) return null;
  const info = await stat(real).catch(() => null);
  return info && (info.isFile() || info.isDirectory()) ? { real, info } : null;
}

// Whether an Accept-Encoding header takes gzip (a q of 0 refuses it).
function takesGzip(header) {
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (name !== 'gzip' && name !== '*') continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  }
  return false;
}

const entityTag = (info, encoding) => `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;

// Whether the request's validators name the copy it already has.
function fresh(request, tag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((t) => t.trim().replace(/^W\//, '') === tag || t.trim() === '*');
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

// Serves root on host:port, with the isolation headers unless `isolate` is false; resolves to
// the server and the page's address once it listens.
export async function startServer({ root, port = 8080, host = '127.0.0.1', isolate = true }) {
  const folder = resolve(root);
  const realRoot = await realpath(folder);
  const headers = isolate ? kIsolation : {};
  const answer = (response, status, text) => {
    response.writeHead(status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
    response.end(text + '\n');
  };
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, 'only GET and HEAD');
    let file = fileFor(folder, request.url);
    if (!file) return answer(response, 403, 'outside the site');
    let found = await inside(realRoot, file);
    if (found?.info.isDirectory()) {
      file = join(file, 'index.html');
      found = await inside(realRoot, file);
    }
    if (!found?.info.isFile()) return answer(response, 404, 'not found');
    const type = kTypes[extname(file).toLowerCase()] ?? 'application/octet-stream';
    const zipped = takesGzip(request.headers['accept-encoding']) ? await inside(realRoot, file + '.gz') : null;
    const sent = zipped?.info.isFile() ? zipped : found;
    const tag = entityTag(sent.info, sent === zipped ? 'gzip' : '');
    const fileHeaders = {
      ...headers,
      'Content-Type': type,
      'Cache-Control': 'no-cache',
      'ETag': tag,
      'Last-Modified': new Date(sent.info.mtimeMs).toUTCString(),
      'Vary': 'Accept-Encoding',
      ...(sent === zipped ? { 'Content-Encoding': 'gzip' } : {}),
    };
    if (fresh(request, tag, sent.info.mtimeMs)) {
      response.writeHead(304, fileHeaders);
      return response.end();
    }
    response.writeHead(200, { ...fileHeaders, 'Content-Length': sent.info.size });
    if (request.method === 'HEAD') return response.end();
    // A download the browser cancels ends the read and closes the file.
    pipeline(createReadStream(sent.real), response, () => {});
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
      console.error(`web_server: cannot serve ${resolve(root)} on 127.0.0.1:${chosen}: ${error.message}`);
      process.exit(1);
    });
}
