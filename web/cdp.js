// Drives Debian's chromium through its DevTools protocol over a pipe (no
// network port, no packages): start and close the browser, load a page, press
// keys, evaluate script in the page, take screenshots.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');

function findChromium() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  throw new Error('chromium not found (apt-get install chromium)');
}

class Browser {
  // profile: the user-data folder (kept between launches to keep storage).
  // autoplay: false keeps the browser's rule that sound waits for a key or click.
  static async launch({ profile, width = 1024, height = 800, autoplay = true }) {
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--mute-audio',
      `--window-size=${width},${height}`, 'about:blank',
    ];
    if (autoplay) args.unshift('--autoplay-policy=no-user-gesture-required');
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(proc);
    await b.attach();
    return b;
  }

  constructor(proc) {
    this.proc = proc;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise((resolve) => proc.once('exit', resolve));
    proc.stderr.on('data', (d) => {
      this.stderr = (this.stderr + d).slice(-20000);
    });
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const msg = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(msg);
      }
    });
    proc.stdio[3].on('error', () => {});
  }

  dispatch(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve, reject, method } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
      else resolve(msg.result);
      return;
    }
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId = this.session) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  on(fn) {
    this.listeners.push(fn);
  }

  async attach() {
    const { targetInfos } = await this.send('Target.getTargets', {}, null);
    const page = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: page.targetId, flatten: true }, null);
    this.session = sessionId;
    this.console = [];
    this.on((msg) => {
      if (msg.method === 'Runtime.consoleAPICalled') {
        this.console.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      }
      if (msg.method === 'Runtime.exceptionThrown') {
        this.console.push('EXCEPTION ' + JSON.stringify(msg.params.exceptionDetails.exception?.description ??
                                                        msg.params.exceptionDetails.text));
      }
    });
    await this.send('Page.enable');
    await this.send('Runtime.enable');
  }

  async goto(url) {
    const loaded = new Promise((resolve) => {
      const fn = (msg) => {
        if (msg.method === 'Page.loadEventFired') {
          this.listeners = this.listeners.filter((l) => l !== fn);
          resolve();
        }
      };
      this.on(fn);
    });
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = new Promise((resolve) => {
      const fn = (msg) => {
        if (msg.method === 'Page.loadEventFired') {
          this.listeners = this.listeners.filter((l) => l !== fn);
          resolve();
        }
      };
      this.on(fn);
    });
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }

  // Evaluates an expression in the page (promises are awaited) and gives its value.
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`in page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Waits until an expression is true in the page; fails after timeoutMs.
  async waitFor(expression, timeoutMs = 10000, what = expression) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      let v = false;
      try {
        v = await this.eval(expression);
      } catch (err) {
        // the page may be loading
      }
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(25);
    }
  }

  // One key press as a person types it: a key name ("Enter", "F1",
  // "ArrowUp") or a single character.
  async press(key) {
    const k = kKeys[key] || charKey(key);
    const down = { type: k.text ? 'keyDown' : 'rawKeyDown', key: k.key, code: k.code,
                   windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk };
    if (k.text) {
      down.text = k.text;
      down.unmodifiedText = k.text;
    }
    if (k.shift) down.modifiers = 8;
    await this.send('Input.dispatchKeyEvent', down);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key: k.key, code: k.code,
                                                windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk });
  }

  async type(text) {
    for (const ch of text) await this.press(ch);
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close', {}, null), sleep(3000)]);
    } catch (err) {
      // already gone
    }
    await Promise.race([this.exited, sleep(5000)]);
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
  }
}

const kKeys = {
  Enter: { key: 'Enter', code: 'Enter', vk: 13, text: '\r' },
  Escape: { key: 'Escape', code: 'Escape', vk: 27 },
  Backspace: { key: 'Backspace', code: 'Backspace', vk: 8 },
  ArrowUp: { key: 'ArrowUp', code: 'ArrowUp', vk: 38 },
  ArrowDown: { key: 'ArrowDown', code: 'ArrowDown', vk: 40 },
  ArrowLeft: { key: 'ArrowLeft', code: 'ArrowLeft', vk: 37 },
  ArrowRight: { key: 'ArrowRight', code: 'ArrowRight', vk: 39 },
  PageUp: { key: 'PageUp', code: 'PageUp', vk: 33 },
  PageDown: { key: 'PageDown', code: 'PageDown', vk: 34 },
  F1: { key: 'F1', code: 'F1', vk: 112 },
  F2: { key: 'F2', code: 'F2', vk: 113 },
  F3: { key: 'F3', code: 'F3', vk: 114 },
  F12: { key: 'F12', code: 'F12', vk: 123 },
};

function charKey(ch) {
  if (ch.length !== 1) throw new Error(`unknown key ${ch}`);
  const up = ch.toUpperCase();
  if (up >= 'A' && up <= 'Z') return { key: ch, code: 'Key' + up, vk: up.charCodeAt(0), text: ch, shift: ch !== up.toLowerCase() };
  if (ch >= '0' && ch <= '9') return { key: ch, code: 'Digit' + ch, vk: ch.charCodeAt(0), text: ch };
  if (ch === ' ') return { key: ' ', code: 'Space', vk: 32, text: ' ' };
  return { key: ch, code: '', vk: 0, text: ch };
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

module.exports = { Browser, sleep };
