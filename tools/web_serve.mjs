// Serves a static folder (the web build) on 127.0.0.1, compressed as a web server would send it.
//   node tools/web_serve.mjs FOLDER [PORT]     PORT 0 (the default 8080 when absent) picks a free one
// Prints the address on its first line of output. Only files inside FOLDER are ever read.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.json': 'application/json', '.xml': 'application/xml',
};

export function start_server(folder, port = 8080) {
  const root = resolve(folder);
  // Compressed bodies by path and modification time, so a rebuilt file is compressed again.
  const cache = new Map();
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), { status: 403 });
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error('not a file'), { status: 404 });
      let body = await readFile(file);
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && extname(file) !== '.png') {
        const key = file + ':' + info.mtimeMs;
        if (!cache.has(key)) cache.set(key, gzipSync(body, { level: 9 }));
        body = cache.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      const status = error.status || (error.code === 'ENOENT' ? 404 : 500);
      response.writeHead(status, { 'Content-Type': 'text/plain' });
      response.end(status === 404 ? 'not found\n' : status === 403 ? 'forbidden\n' : 'server error\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: node tools/web_serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const port = process.argv[3] === undefined ? 8080 : Number(process.argv[3]);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`deuce: bad port '${process.argv[3]}'`);
    process.exit(2);
  }
  start_server(folder, port).then(({ url }) => {
    console.log(`Deuce is served at ${url} (Ctrl+C stops)`);
  }, (error) => {
    console.error(`deuce: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
