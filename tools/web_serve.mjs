// Serves a static folder (the web build) on 127.0.0.1 as a web server for it should:
//   node tools/web_serve.mjs FOLDER [PORT]     PORT 0 (the default 8080 when absent) picks a free one
// Prints the address on its first line of output. Only files inside FOLDER are ever read.
//
// A file with its Brotli (.br) or gzip (.gz) copy beside it (tools/web_pack.mjs) is sent as that
// copy when the browser takes it, with its Content-Encoding; other text is gzipped on the fly.
// Files named by their content (deuce.3f9a1c2b7e.wasm) may be kept for good (immutable); the page,
// its service worker and its manifest are revalidated on every visit (an ETag, 304 when unchanged).
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.json': 'application/json', '.xml': 'application/xml',
  '.webmanifest': 'application/manifest+json',
};
// Already compressed, or too small to gain.
const as_is = new Set(['.png', '.jpg', '.br', '.gz']);
export const content_named = (path) => /\.[0-9a-f]{10}\.[a-z]+$/.test(path);

async function read_if_file(path) {
  try {
    const info = await stat(path);
    return info.isFile() ? { info, body: await readFile(path) } : null;
  } catch {
    return null;
  }
}

// Returns { server, url, sent }: sent.bytes counts the bodies sent, sent.requests the answers.
export function start_server(folder, port = 8080) {
  const root = resolve(folder);
  const sent = { bytes: 0, requests: 0 };
  // Compressed bodies and ETags by path and modification time, so a rebuilt file is read again.
  const cache = new Map();
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), { status: 403 });
      const plain = await read_if_file(file);
      if (!plain) throw Object.assign(new Error('not a file'), { status: 404 });
      const ext = extname(file);
      const accepts = request.headers['accept-encoding'] || '';
      let body = plain.body;
      let encoding = null;
      if (!as_is.has(ext)) {
        const br = /\bbr\b/.test(accepts) && await read_if_file(file + '.br');
        const gz = !br && /\bgzip\b/.test(accepts) && await read_if_file(file + '.gz');
        if (br) {
          [body, encoding] = [br.body, 'br'];
        } else if (gz) {
          [body, encoding] = [gz.body, 'gzip'];
        } else if (/\bgzip\b/.test(accepts)) {
          const key = file + ':' + plain.info.mtimeMs;
          if (!cache.has(key)) cache.set(key, gzipSync(plain.body, { level: 9 }));
          [body, encoding] = [cache.get(key), 'gzip'];
        }
      }
      const tag_key = 'etag:' + file + ':' + plain.info.mtimeMs;
      if (!cache.has(tag_key)) cache.set(tag_key, '"' + createHash('sha256').update(plain.body).digest('hex').slice(0, 16) + '"');
      const etag = cache.get(tag_key);
      const headers = {
        'Content-Type': types[ext] || 'application/octet-stream',
        'Cache-Control': content_named(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: encoding ? etag.replace(/"$/, '-' + encoding + '"') : etag,
        Vary: 'Accept-Encoding',
      };
      sent.requests++;
      if (request.headers['if-none-match'] === headers.ETag) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      if (request.method === 'HEAD') {
        response.end();
      } else {
        sent.bytes += body.length;
        response.end(body);
      }
    } catch (error) {
      const status = error.status || (error.code === 'ENOENT' ? 404 : 500);
      response.writeHead(status, { 'Content-Type': 'text/plain' });
      response.end(status === 404 ? 'not found\n' : status === 403 ? 'forbidden\n' : 'server error\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({ server, url: `http://127.0.0.1:${server.address().port}/`, sent }));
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
