// The page's file server (scripts/web_server.mjs) on a folder of its own with a file beside it:
// what it sends for each kind of request, and that nothing outside the folder comes back however
// the path is spelt. Run by node's test runner (ctest: web_server).
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startServer } from '../../scripts/web_server.mjs';

let folder, isolated, plain;

// One request with the path sent as written (no client-side normalising of "..").
function get(server, path, method = 'GET') {
  const { port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, method }, (response) => {
      let body = '';
      response.setEncoding('latin1');
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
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
