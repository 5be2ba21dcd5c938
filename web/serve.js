// A small static server for the built site, on 127.0.0.1 only.  A browser
// that asks for it gets each file compressed (brotli, else gzip), as a real
// web server would send the site.
//   node web/serve.js [folder] [port]     (defaults: build-web/site, 8016)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.css': 'text/css',
  '.txt': 'text/plain; charset=us-ascii', '.pdf': 'application/pdf',
  '.webmanifest': 'application/manifest+json',
};

// Pictures are compressed already.
const kPacked = new Set(['.png']);

// The encoding to send for an Accept-Encoding header: 'br', 'gzip' or null.
function chooseEncoding(accept) {
  const offered = new Map();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name) offered.set(name, q ? Number(q[1]) : 1);
  }
  const wants = (name) => (offered.has(name) ? offered.get(name) : offered.get('*') || 0) > 0;
  if (wants('br')) return 'br';
  if (wants('gzip')) return 'gzip';
  return null;
}

// Each file is compressed once for each encoding, while it stays as it is.
const packedCache = new Map();
function packed(file, stat, data, encoding) {
  const key = `${encoding} ${file}`;
  const kept = packedCache.get(key);
  if (kept && kept.mtimeMs === stat.mtimeMs && kept.size === stat.size) return kept.data;
  const out = encoding === 'br'
    ? zlib.brotliCompressSync(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9,
                                                [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } })
    : zlib.gzipSync(data, { level: 9 });
  packedCache.set(key, { mtimeMs: stat.mtimeMs, size: stat.size, data: out });
  return out;
}

function startServer(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (err) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (statErr, stat) => fs.readFile(file, (err, data) => {
      if (err || statErr) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const ext = path.extname(file).toLowerCase();
      const headers = { 'Content-Type': kTypes[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      let body = data;
      if (!kPacked.has(ext)) {
        headers['Vary'] = 'Accept-Encoding';
        const encoding = chooseEncoding(req.headers['accept-encoding']);
        if (encoding) {
          body = packed(file, stat, data, encoding);
          headers['Content-Encoding'] = encoding;
        }
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    }));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { startServer };

if (require.main === module) {
  const folder = process.argv[2] || path.join(__dirname, '..', 'build-web', 'site');
  const port = Number(process.argv[3] || 8016);
  startServer(folder, port).then((server) => {
    console.log(`Quorvel is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  }, (err) => {
    console.error(`cannot serve on 127.0.0.1:${port}: ${err.message}`);
    process.exit(1);
  });
}
