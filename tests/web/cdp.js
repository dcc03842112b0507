// A small driver for headless Chromium over its DevTools protocol: start the browser with a fresh
// profile, attach to its page, send commands, watch the console. Debian's node-ws is the socket.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
// Debian's node-ws lives in Debian's node module folder, which NODE_PATH may not name.
let WebSocket;
try {
  WebSocket = require('ws');
} catch (e) {
  WebSocket = require('/usr/share/nodejs/ws');
}

function findChromium() {
  const named = process.env.WILDCAT_CHROMIUM;
  if (named) return named;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) { /* not here */ }
    }
  }
  return null;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Browser {
  // Starts Chromium headless with software WebGL (SwiftShader) and nothing that calls home.
  // `profile`: a profile folder to keep (made if missing); without one a fresh one is made and
  // removed at close.
  static async launch({ width, height, log, profile: kept }) {
    const exe = findChromium();
    if (!exe) throw new Error('no chromium on PATH (install it with scripts/install-deps --web, or set WILDCAT_CHROMIUM)');
    if (kept) fs.mkdirSync(kept, { recursive: true });
    const profile = kept || fs.mkdtempSync(path.join(os.tmpdir(), 'wildcat-chromium-'));
    const args = [
      '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic', '--no-default-browser-check', '--disable-default-apps', '--disable-extensions',
      '--mute-audio', '--autoplay-policy=no-user-gesture-required',
      // A page in the background would be throttled; the test's page must run at full rate.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
      `--user-data-dir=${profile}`, '--remote-debugging-port=0', `--window-size=${width},${height}`, 'about:blank',
    ];
    // Chromium's sandbox cannot start as root (CI runs as root); elsewhere it stays on.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    // A process group of its own, so that closing ends its helper processes too.
    const proc = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let stderr = '';
    proc.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
    const b = new Browser(proc, profile, log);
    b.keepProfile = !!kept;
    // Chromium writes the port it picked into the profile (a kept one may hold the last run's).
    const portFile = path.join(profile, 'DevToolsActivePort');
    fs.rmSync(portFile, { force: true });
    for (let i = 0; ; ++i) {
      if (proc.exitCode !== null) throw new Error(`chromium exited at start (${proc.exitCode}): ${stderr}`);
      if (fs.existsSync(portFile)) {
        const lines = fs.readFileSync(portFile, 'utf8').split('\n');
        if (lines.length >= 2 && lines[1]) {
          await b.connect(`ws://127.0.0.1:${lines[0].trim()}${lines[1].trim()}`);
          break;
        }
      }
      if (i > 300) throw new Error(`chromium gave no debugging port within 30 s: ${stderr}`);
      await sleep(100);
    }
    return b;
  }

  constructor(proc, profile, log) {
    this.proc = proc;
    this.profile = profile;
    this.log = log || (() => {});
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];  // every console line of the page, in order
  }

  connect(url) {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
      this.ws.on('open', resolve);
      this.ws.on('error', reject);
      this.ws.on('message', (data) => this.onMessage(JSON.parse(data.toString())));
    });
  }

  onMessage(m) {
    if (m.id !== undefined) {
      const p = this.pending.get(m.id);
      if (!p) return;
      this.pending.delete(m.id);
      if (m.error) p.reject(new Error(`${p.method}: ${m.error.message}`));
      else p.resolve(m.result);
      return;
    }
    if (m.method === 'Runtime.consoleAPICalled') {
      const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.console.push(text);
      this.log(text);
    } else if (m.method === 'Runtime.exceptionThrown') {
      const d = m.params.exceptionDetails;
      const text = `page exception: ${d.exception ? d.exception.description : d.text}`;
      this.console.push(text);
      this.log(text);
    }
    for (const l of this.listeners) l(m);
  }

  send(method, params = {}, sessionId = this.session) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.ws.send(JSON.stringify(msg));
    });
  }

  // Attaches to the page Chromium opened (a tab of its own would start hidden, and a hidden page
  // gets no frames).
  async attach({ width, height }) {
    const { targetInfos } = await this.send('Target.getTargets', {}, null);
    const page = targetInfos.find((t) => t.type === 'page');
    if (!page) throw new Error('chromium opened no page');
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: page.targetId, flatten: true }, null);
    this.session = sessionId;
    await this.send('Runtime.enable');
    await this.send('Page.enable');
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    // A headless window never has the focus; without this the page would see itself blurred.
    await this.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await this.send('Page.bringToFront');
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Polls `fn` (async, returns a value or null) every `every` ms until it gives a value. A poll
  // that throws (the page is between documents) counts as not yet. Gives up at once when a console
  // line matches `failOn` (set by the caller: the page said it stopped).
  async waitFor(what, fn, timeoutMs, every = 200) {
    const end = Date.now() + timeoutMs;
    let lastError = null;
    for (;;) {
      let v = null;
      try {
        v = await fn();
      } catch (e) {
        lastError = e;
      }
      if (v !== null && v !== undefined && v !== false) return v;
      const failed = this.failOn ? this.console.findIndex((l) => this.failOn.test(l)) : -1;
      if (failed >= 0) {
        throw new Error(`the page stopped while waiting for ${what}:\n  ${this.console.slice(Math.max(0, failed - 8), failed + 1).join('\n  ')}`);
      }
      if (Date.now() > end) {
        throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}${lastError ? ` (last: ${lastError.message})` : ''}`);
      }
      await sleep(every);
    }
  }

  // Waits for a console line matching `re` that arrived at or after index `from`.
  waitForConsole(what, re, from, timeoutMs) {
    return this.waitFor(what, async () => {
      for (let i = from; i < this.console.length; ++i) {
        const m = re.exec(this.console[i]);
        if (m) return m;
      }
      return null;
    }, timeoutMs, 100);
  }

  async close() {
    const running = () => this.proc.exitCode === null && this.proc.signalCode === null;
    const exited = new Promise((r) => (running() ? this.proc.once('exit', r) : r()));
    // Asked to, Chromium ends its helpers and writes its profile out before it exits.
    if (running() && this.ws && this.ws.readyState === WebSocket.OPEN) {
      this.send('Browser.close', {}, null).catch(() => {});
      await Promise.race([exited, sleep(10000)]);
    }
    try { this.ws.close(); } catch (e) { /* gone already */ }
    for (const signal of ['SIGTERM', 'SIGKILL']) {
      if (!running()) break;
      try { process.kill(-this.proc.pid, signal); } catch (e) { /* gone meanwhile */ }
      await Promise.race([exited, sleep(5000)]);
    }
    if (!this.keepProfile) fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
  }
}

module.exports = { Browser, findChromium, sleep };
