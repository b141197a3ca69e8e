// The page's file server (scripts/web_server.mjs) on a folder of its own with a file beside it:
// what it sends for each kind of request, that nothing outside the folder comes back however the
// path is spelt or linked, that cancelled downloads close their files, revalidation, and the
// precompressed copies. Run by node's test runner (ctest: web_server).
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startServer } from '../../scripts/web_server.mjs';

let folder, isolated, plain;

// One request with the path sent as written (no client-side normalising of ".."); the body as
// latin1 text, and its bytes as `raw`.
function get(server, path, method = 'GET', headers = {}) {
  const { port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        const raw = Buffer.concat(chunks);
        resolve({ status: response.statusCode, headers: response.headers, body: raw.toString('latin1'), raw });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'wt_web_server_'));
  await mkdir(join(folder, 'site', 'sub'), { recursive: true });
  await writeFile(join(folder, 'site', 'index.html'), '<p>page</p>');
  await writeFile(join(folder, 'site', 'wangtiles.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await writeFile(join(folder, 'site', 'sub', 'index.html'), 'sub page');
  await writeFile(join(folder, 'secret.txt'), 'SECRET');
  isolated = await startServer({ root: join(folder, 'site'), port: 0 });
  plain = await startServer({ root: join(folder, 'site'), port: 0, isolate: false });
});

after(async () => {
  for (const s of [isolated, plain]) {
    s.server.closeAllConnections();
    await new Promise((done) => s.server.close(done));
  }
  await rm(folder, { recursive: true, force: true });
});

test('files come with their type, folders with their index, the rest with a status', async () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/index.html?width=800&mode=filtered', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/wangtiles.wasm', 200, 'application/wasm', '\0asm'],
    ['/sub/', 200, 'text/html; charset=utf-8', 'sub page'],
    ['/missing.js', 404],
    ['/sub/missing/', 404],
  ];
  for (const [path, status, type, body] of cases) {
    const answer = await get(isolated, path);
    assert.equal(answer.status, status, path);
    if (type) assert.equal(answer.headers['content-type'], type, path);
    if (body) assert.equal(answer.body, body, path);
  }
  const head = await get(isolated, '/index.html', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], '11');
  assert.equal(head.body, '');
  assert.equal((await get(isolated, '/', 'POST')).status, 405);
});

test('nothing outside the folder is served', async () => {
  for (const path of ['/../secret.txt', '/sub/../../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E%2Fsecret.txt',
                      '/..%5csecret.txt', '/%00', '/%zz', '//../secret.txt']) {
    const answer = await get(isolated, path);
    assert.ok(answer.status >= 400, `${path} answered ${answer.status}`);
    assert.ok(!answer.body.includes('SECRET'), path);
  }
});

test('isolation headers unless the server is plain', async () => {
  const isolatedAnswer = await get(isolated, '/');
  assert.equal(isolatedAnswer.headers['cross-origin-opener-policy'], 'same-origin');
  assert.equal(isolatedAnswer.headers['cross-origin-embedder-policy'], 'require-corp');
  assert.equal((await get(isolated, '/missing')).headers['cross-origin-embedder-policy'], 'require-corp');
  const plainAnswer = await get(plain, '/');
  assert.equal(plainAnswer.status, 200);
  assert.equal(plainAnswer.headers['cross-origin-opener-policy'], undefined);
  assert.equal(plainAnswer.headers['cross-origin-embedder-policy'], undefined);
});

test('no link leads out of the folder; one that stays inside is followed', async () => {
  const site = join(folder, 'site');
  await symlink(folder, join(site, 'out'));                        // a folder link to the parent
  await symlink(join(folder, 'secret.txt'), join(site, 'secret-link.txt'));  // a file link out
  await symlink(join(site, 'sub'), join(site, 'inner'));          // a link that stays inside
  try {
    for (const path of ['/out/secret.txt', '/secret-link.txt', '/out/']) {
      const reply = await get(plain, path);
      assert.ok(reply.status >= 400, `${path} answered ${reply.status}`);
      assert.ok(!reply.body.includes('SECRET'), path);
    }
    const innerReply = await get(plain, '/inner/index.html');
    assert.equal(innerReply.status, 200);
    assert.equal(innerReply.body, 'sub page');
  } finally {
    for (const name of ['out', 'secret-link.txt', 'inner']) await rm(join(site, name), { force: true });
  }
});

test('downloads cancelled halfway leave no file open', async () => {
  await writeFile(join(folder, 'site', 'large.wasm'), Buffer.alloc(32 << 20, 7));
  const { port } = new URL(plain.url);
  const openFiles = async () => (await readdir('/proc/self/fd')).length;
  const before = await openFiles();
  for (let i = 0; i < 60; ++i) {
    await new Promise((resolve) => {
      const req = request({ host: '127.0.0.1', port, path: '/large.wasm' }, (response) => {
        response.once('data', () => {
          req.destroy();
          resolve();
        });
      });
      req.on('error', resolve);
      req.end();
    });
  }
  let after = await openFiles();
  for (let i = 0; i < 100 && after > before + 2; ++i) {
    await new Promise((resolve) => setTimeout(resolve, 20));
    after = await openFiles();
  }
  assert.ok(after <= before + 2, `${before} descriptors open before, ${after} after 60 cancelled downloads`);
  await rm(join(folder, 'site', 'large.wasm'), { force: true });
});

test('a copy the browser has is confirmed with 304, a changed file is sent again', async () => {
  const first = await get(plain, '/index.html');
  assert.equal(first.status, 200);
  assert.ok(first.headers.etag, 'an ETag');
  assert.ok(first.headers['last-modified'], 'a Last-Modified');
  const cases = [
    [{ 'If-None-Match': first.headers.etag }, 304],
    [{ 'If-None-Match': `"other", ${first.headers.etag}` }, 304],
    [{ 'If-None-Match': '"other"' }, 200],
    [{ 'If-Modified-Since': first.headers['last-modified'] }, 304],
    [{ 'If-Modified-Since': new Date(Date.parse(first.headers['last-modified']) - 60000).toUTCString() }, 200],
    [{ 'If-Modified-Since': 'not a date' }, 200],
  ];
  for (const [headers, status] of cases) {
    const reply = await get(plain, '/index.html', 'GET', headers);
    assert.equal(reply.status, status, JSON.stringify(headers));
    if (status === 304) assert.equal(reply.body, '', JSON.stringify(headers));
  }
  await writeFile(join(folder, 'site', 'index.html'), '<p>page, changed</p>');
  const changed = await get(plain, '/index.html', 'GET', { 'If-None-Match': first.headers.etag });
  assert.equal(changed.status, 200);
  assert.equal(changed.body, '<p>page, changed</p>');
  assert.notEqual(changed.headers.etag, first.headers.etag);
  await writeFile(join(folder, 'site', 'index.html'), '<p>page</p>');
});

test('a precompressed copy is sent where the browser takes gzip, the file itself elsewhere', async () => {
  const { gzipSync, gunzipSync } = await import('node:zlib');
  const text = 'console.log("program");\n'.repeat(200);
  await writeFile(join(folder, 'site', 'program.js'), text);
  await writeFile(join(folder, 'site', 'program.js.gz'), gzipSync(text));
  await writeFile(join(folder, 'site', 'plain.js'), text);  // no .gz beside it
  const cases = [
    ['/program.js', 'gzip, deflate, br', 'gzip'],
    ['/program.js', 'br;q=1.0, gzip;q=0.8', 'gzip'],
    ['/program.js', 'gzip;q=0', undefined],
    ['/program.js', undefined, undefined],
    ['/program.js', 'identity', undefined],
    ['/plain.js', 'gzip', undefined],
  ];
  for (const [path, accept, encoding] of cases) {
    const reply = await get(plain, path, 'GET', accept ? { 'Accept-Encoding': accept } : {});
    const what = `${path} with ${accept}`;
    assert.equal(reply.status, 200, what);
    assert.equal(reply.headers['content-encoding'], encoding, what);
    assert.equal(reply.headers['content-type'], 'text/javascript; charset=utf-8', what);
    assert.equal(reply.headers.vary, 'Accept-Encoding', what);
    assert.equal((encoding ? gunzipSync(reply.raw) : reply.raw).toString(), text, what);
  }
  // The two forms have tags of their own: one names the other's copy in vain.
  const zipped = await get(plain, '/program.js', 'GET', { 'Accept-Encoding': 'gzip' });
  const identity = await get(plain, '/program.js');
  assert.notEqual(zipped.headers.etag, identity.headers.etag);
  assert.equal((await get(plain, '/program.js', 'GET', { 'If-None-Match': zipped.headers.etag })).status, 200);
  // The compressed copy itself is no way out of the folder either.
  await rm(join(folder, 'site', 'program.js.gz'));
  await symlink(join(folder, 'secret.txt'), join(folder, 'site', 'program.js.gz'));
  const linked = await get(plain, '/program.js', 'GET', { 'Accept-Encoding': 'gzip' });
  assert.equal(linked.headers['content-encoding'], undefined);
  assert.ok(!linked.body.includes('SECRET'));
  for (const name of ['program.js', 'program.js.gz', 'plain.js']) await rm(join(folder, 'site', name), { force: true });
});
