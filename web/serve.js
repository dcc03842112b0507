#!/usr/bin/env node
// A small local web server for the browser build: serves the page, the game and its packed assets
// from build-web/ on 127.0.0.1 only, with the types browsers want (application/wasm for the game)
// and no caching, so a rebuilt game is what a reload gets.
//
//   node web/serve.js [DIR] [PORT]    DIR defaults to build-web, PORT to 8080 (the next free one
//                                     is taken if it is busy; 0 picks any); prints the address
//
// The browser test (tests/web) uses start() from here.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};
// What a page of the build may ask for; the rest of build-web/ (the CMake tree, the libraries'
// sources) is nobody's business.
const kServed = new Set(['index.html', 'wildcat.js', 'wildcat.wasm', 'wildcat.data', 'wildcat.data.js']);

function handler(dir) {
  return (req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '');
    } catch (e) {
      res.writeHead(400).end('bad address\n');
      return;
    }
    if (name === '') name = 'index.html';
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    if (!kServed.has(name)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const file = path.join(dir, name);
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end(`${name} is not built yet (scripts/build-web)\n`);
        return;
      }
      res.writeHead(200, {
        'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      fs.createReadStream(file).pipe(res);
    });
  };
}

// Resolves to {server, port, url} once listening on 127.0.0.1. A busy port moves on to the next
// few; port 0 takes any free one.
function start(dir, port = 0, tries = 20) {
  return new Promise((resolve, reject) => {
    const server = http.createServer(handler(path.resolve(dir)));
    server.on('error', (err) => {
      if (err.code === 'EADDRINUSE' && port !== 0 && tries > 1) {
        resolve(start(dir, port + 1, tries - 1));
      } else {
        reject(err);
      }
    });
    server.listen(port, '127.0.0.1', () => {
      const p = server.address().port;
      resolve({ server, port: p, url: `http://127.0.0.1:${p}/` });
    });
  });
}

module.exports = { start };

if (require.main === module) {
  const dir = process.argv[2] || path.join(__dirname, '..', 'build-web');
  const port = process.argv[3] === undefined ? 8080 : Number(process.argv[3]);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: "${process.argv[3]}" is not a port number (0 to 65535)`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: ${dir} holds no build of the game; run scripts/build-web first`);
    process.exit(1);
  }
  start(dir, port).then(({ url }) => {
    console.log(`Wildcat is served at ${url} (Ctrl+C stops the server)`);
  }, (err) => {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${err.message}`);
    process.exit(1);
  });
}
