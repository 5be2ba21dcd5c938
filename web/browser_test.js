// The web build played in headless Chromium as a new player would: the quick
// setup, a reload, a free play puzzle, the quick help, a collection puzzle and
// its progress across a browser restart, and a tune on the speaker.
//
//   node web/browser_test.js [build-web]
//
// The build folder holds site/ (the page) and data/ (the game's data, read
// here for the puzzles and letter pictures).  Screenshots go to its shots/.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { Browser, sleep } = require('./cdp.js');
const { startServer } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build-web'));
const siteDir = path.join(buildDir, 'site');
const dataDir = path.join(buildDir, 'data');
const shotDir = path.join(buildDir, 'shots');
fs.mkdirSync(shotDir, { recursive: true });
// The servers' ports: QUORVEL_TEST_PORT and the next, or any free ones.
const kPortBase = Number(process.env.QUORVEL_TEST_PORT || 0);

// ---- what the game's files say ----

// A picture file: 7 header bytes, then width in bits, height, rows of 2-bit pixels.
function readPicture(file) {
  const b = fs.readFileSync(file);
  const w = b.readUInt16LE(7) / 2, h = b.readUInt16LE(9), rowBytes = Math.ceil(w * 2 / 8);
  return { w, h, at: (x, y) => (b[11 + y * rowBytes + (x >> 2)] >> (6 - 2 * (x & 3))) & 3 };
}

// Case-insensitive lookup, as the game finds its files.
function findFile(folder, name) {
  const hit = fs.readdirSync(folder).find((f) => f.toLowerCase() === name.toLowerCase());
  if (!hit) throw new Error(`${name} not found in ${folder}`);
  return path.join(folder, hit);
}

function readPuzzle(name) {
  const lines = fs.readFileSync(findFile(path.join(dataDir, 'PUZZLES'), name + '.QVP'), 'latin1').split('\r\n');
  const words = [];
  for (const line of lines.slice(4)) {
    if (!line.trim()) continue;
    const [word, pos, letters] = line.split('|');
    const [row, col] = pos.split(',').map(Number);
    const type = [...letters].filter((c) => 'KPXO'.includes(c)).pop();
    const dir = [...letters].filter((c) => 'HV'.includes(c)).pop();
    words.push({ word, row, col, type, dir: dir === 'H' ? 1 : dir === 'V' ? 2 : 0 });
  }
  return words;
}

function readCollection(name) {
  const lines = fs.readFileSync(findFile(path.join(dataDir, 'PUZZLES'), name + '.qvc'), 'latin1').split('\r\n');
  return lines.slice(1).filter((l) => l.trim()).map((l) => l.split('|')[0]);
}

// The cells of a board word: top-left of each cell's inside.
function cells(w) {
  const out = [];
  for (let k = 0; k < w.word.length; ++k) {
    const col = w.dir === 1 ? w.col + k : w.col, row = w.dir === 2 ? w.row + k : w.row;
    out.push({ x: 13 * col - 10, y: 16 * row - 14, letter: w.word[k], key: `${row},${col}` });
  }
  return out;
}

const letterPictures = {};
function letterPicture(ch) {
  if (!letterPictures[ch]) {
    letterPictures[ch] = readPicture(findFile(path.join(dataDir, 'assets'), `8X12_${ch.charCodeAt(0) - 64}.CG3`));
  }
  return letterPictures[ch];
}

// The 8x8 characters of the text grid, from the machine layer's own table.
const glyphs = (() => {
  const src = fs.readFileSync(path.join(__dirname, '..', 'machine', 'font8x8.cpp'), 'utf8');
  const out = {};
  const re = /\{\s*(\d+|'(?:\\.|[^'])')\s*,((?:\s*"[.#]{8}")+)\s*\}/g;
  for (let m; (m = re.exec(src));) {
    const code = /^\d/.test(m[1]) ? Number(m[1]) : m[1].slice(1, -1).replace(/^\\/, '').charCodeAt(0);
    out[code] = m[2].replace(/[^.#]/g, '');
  }
  return out;
})();

// ---- the page ----

let browser = null;
let baseUrl = '';
const results = [];

async function check(name, fn) {
  const started = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (err) {
    results.push({ name, ok: false });
    console.log(`not ok - ${name}: ${err.message}`);
    if (browser) {
      await browser.screenshot(path.join(shotDir, 'failed_' + name.replace(/\W+/g, '_') + '.png')).catch(() => {});
      console.log('  page console (last lines):\n    ' + browser.console.slice(-15).join('\n    '));
    }
    throw err;
  }
}

function expect(cond, what) {
  if (!cond) throw new Error(what);
}

async function launch(profile) {
  browser = await Browser.launch({ profile });
  // 1280x960 for the screen (4 x 4.8 device pixels a game pixel) and the bar.
  await browser.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 988, deviceScaleFactor: 1, mobile: false });
}

const host = (expr) => browser.eval(`Module.quorvel.${expr}`);

// Waits until nothing has been drawn or sounded for quietMs and no key waits.
async function settle(quietMs = 300, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let frames = -1, since = Date.now();
  for (;;) {
    const s = await browser.eval('[Module.quorvel.frames, Module.quorvel.queuedSecs(), Module.quorvel.pendingKeys()]');
    if (s[0] !== frames || s[1] > 0 || s[2] > 0) {
      frames = s[0];
      since = Date.now();
    } else if (Date.now() - since >= quietMs) {
      return;
    }
    if (Date.now() > end) throw new Error('the screen never settled');
    await sleep(25);
  }
}

async function press(...keys) {
  for (const k of keys) {
    await settle();
    await sendKey(k);
  }
}

// A screen that waits for any key: Space, or on a phone a tap on the screen.
async function anyKey() {
  await settle();
  if (tapping) await tapScreen();
  else await sendKey(' ');
}

// Types a word and submits it.
async function submit(word) {
  await settle();
  for (const ch of word) await sendKey(ch);
  await sendKey('Enter');
}

// ---- touch ----

// Set while a phone is played: every key is a tap on the page's key pad.
let tapping = false;

async function sendKey(k) {
  if (tapping) await tapKey(k);
  else await browser.press(k);
}

async function touch(type, x, y) {
  await browser.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}

async function tap(x, y) {
  await touch('touchStart', x, y);
  await touch('touchEnd');
}

// A tap on the pad's key of that name ("Enter", "ArrowUp", a letter, " "),
// which shows that it is pressed while the finger is on it; of a wheel's
// letters, one not yet used.
async function tapKey(name) {
  const at = await browser.eval(`(() => {
    const k = [...document.querySelectorAll('#pad button')].find((b) => b.dataset.key.toLowerCase() ===
      ${JSON.stringify(name.toLowerCase())} && !b.classList.contains('used') && b.getClientRects().length);
    if (!k || !document.body.classList.contains('pad')) return null;
    const r = k.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2, look: getComputedStyle(k).backgroundColor,
             letter: k.classList.contains('letter') };
  })()`);
  if (!at) throw new Error(`the pad shows no key ${name}`);
  await browser.eval('Module.quorvel.pad.lastPress = null');
  await touch('touchStart', at.x, at.y);
  // (the screen may have moved on, with other keys, by the time it is read)
  const pressed = await browser.eval(at.letter ? "getComputedStyle(document.querySelector('#wheel button.down')).backgroundColor"
                                               : 'Module.quorvel.pad.lastPress && Module.quorvel.pad.lastPress.look');
  await touch('touchEnd');
  expect(pressed && pressed !== at.look, `the key ${name} does not show its press`);
}

// The keys a screen names for the pad, as the game tells them: the play
// screen's (with the letters of its circle) and a menu's.
const kPlayActions = [[328, 'Shuffle'], [331, 'Bag'], [27, 'Pause'], [315, 'Help'], [316, 'Mute'], [8, 'Back'], [13, 'Submit']];
const playKeys = (word, used = '') => ({
  actions: kPlayActions.map(([code, label]) => ({ code, label })),
  letters: [...word].map((text, i) => ({ code: text.charCodeAt(0), text, used: used[i] === '#' })),
});
const kMenuKeys = { actions: [[328, 'Up'], [336, 'Down'], [331, 'Left'], [333, 'Right'], [13, 'Enter'], [27, 'Esc']]
  .map(([code, label]) => ({ code, label })), letters: [] };

async function showKeys(keys) {
  await browser.eval(`Module.quorvel.screenKeys(${JSON.stringify(keys)})`);
}

// The top-left corners of the play screen's circle letters (8x12), by the
// key word's length.
const kCircleSlots = {
  4: [[281, 119], [263, 133], [299, 133], [281, 149]],
  5: [[276, 116], [256, 134], [272, 152], [298, 148], [302, 126]],
  6: [[282, 115], [261, 124], [261, 143], [303, 124], [303, 143], [282, 153]],
  7: [[282, 114], [265, 122], [257, 138], [272, 153], [299, 122], [307, 138], [292, 153]],
};

// Where a point of the game's 320x200 screen is on the page.
async function canvasPoint(x, y) {
  return browser.eval(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x + (${x} + 0.5) * r.width / 320, y: r.y + (${y} + 0.5) * r.height / 200 }; })()`);
}

// The wheel's letters: text, centre and whether used, in the wheel's order.
async function wheelLetters() {
  return browser.eval(`[...document.querySelectorAll('#wheel button')].map((b) => {
    const r = b.getBoundingClientRect();
    return { text: b.textContent, name: b.getAttribute('aria-label') || b.textContent, x: r.x + r.width / 2,
             y: r.y + r.height / 2, used: b.classList.contains('used') };
  })`);
}

// One finger drawn across the wheel through the letters of a word, each
// reached in a few steps from the last; the steps' frame latencies are kept.
async function swipeWord(word) {
  const letters = await wheelLetters();
  const taken = new Set(), points = [];
  for (const ch of word) {
    const i = letters.findIndex((l, k) => l.text === ch && !l.used && !taken.has(k));
    expect(i >= 0, `the wheel has no free ${ch} for ${word}`);
    taken.add(i);
    points.push(letters[i]);
  }
  await touch('touchStart', points[0].x, points[0].y);
  for (let k = 1; k < points.length; ++k) {
    for (let step = 1; step <= 4; ++step) {
      const f = step / 4;
      await touch('touchMove', points[k - 1].x + (points[k].x - points[k - 1].x) * f,
                  points[k - 1].y + (points[k].y - points[k - 1].y) * f);
    }
  }
  await touch('touchEnd');
}

// A swipe across the game's screen from its middle.
async function swipeScreen(dx, dy) {
  const r = await screenMiddle();
  await touch('touchStart', r.x, r.y);
  for (let k = 1; k <= 4; ++k) await touch('touchMove', r.x + (dx * k) / 4, r.y + (dy * k) / 4);
  await touch('touchEnd');
}

async function screenMiddle() {
  return browser.eval(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
                                return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
}

// A tap in the middle of the game's screen.
async function tapScreen() {
  const r = await screenMiddle();
  await tap(r.x, r.y);
}

async function shot(name) {
  await browser.screenshot(path.join(shotDir, name + '.png'));
}

// A file of the game folder as the page's storage holds it (null if not there).
async function storedFile(name) {
  return browser.eval(`new Promise((resolve) => {
    const req = indexedDB.open('quorvel', 1);
    req.onsuccess = () => {
      const get = req.result.transaction('files').objectStore('files').get(${JSON.stringify(name)});
      get.onsuccess = () => resolve(get.result ? new TextDecoder('latin1').decode(get.result) : null);
      get.onerror = () => resolve(null);
    };
    req.onerror = () => resolve(null);
  })`);
}

async function trace() {
  return browser.eval(`(() => { try { return new TextDecoder().decode(FS.readFile('/game/TRACE.TXT')); }
                                catch (e) { return ''; } })()`);
}

// The program has started afresh: its graphics screen is open (the trace
// file of an earlier run is gone by then).
async function waitStarted() {
  await browser.waitFor('Module.quorvel && Module.quorvel.source.width === 320 && Module.quorvel.frames > 1', 10000,
                        'the graphics screen');
}

async function waitTrace(line, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while (!(await trace()).includes(line)) {
    if (Date.now() > end) throw new Error(`no trace line "${line}"`);
    await sleep(50);
  }
}

// Game pixels read off the shown canvas: each point (x, y) of the game's
// screen (320x200, or 640x200 for the text screen) at the centre of its
// device pixels, as colour numbers 0 to 3 (-1 where the canvas shows none of
// the four colours).
async function canvasColours(points) {
  return browser.eval(`(() => {
    const c = document.getElementById('screen'), g = c.getContext('2d'), w = Module.quorvel.source.width;
    const all = g.getImageData(0, 0, c.width, c.height).data;
    const colours = Module.quorvel.colours;
    return ${JSON.stringify(points)}.map(([x, y]) => {
      const px = Math.floor((x + 0.5) * c.width / w), py = Math.floor((y + 0.5) * c.height / 200);
      const i = (py * c.width + px) * 4, rgb = (all[i] << 16) | (all[i + 1] << 8) | all[i + 2];
      return colours.indexOf(rgb);
    });
  })()`);
}

// The whole screen read off the canvas the same way: width and one digit a
// pixel (or off the game's own pixels, where the canvas cannot show them evenly).
async function canvasScreen(fromSource = false) {
  return browser.eval(canvasScreenExpr(fromSource));
}

// The expression canvasScreen evaluates (two of them in one evaluation are
// read between the same two frames).
function canvasScreenExpr(fromSource) {
  return `(() => {
    const c = ${fromSource ? 'Module.quorvel.source' : "document.getElementById('screen')"};
    const g = c.getContext('2d'), w = Module.quorvel.source.width;
    const all = g.getImageData(0, 0, c.width, c.height).data, colours = Module.quorvel.colours;
    let out = '';
    for (let y = 0; y < 200; ++y) {
      const py = Math.floor((y + 0.5) * c.height / 200);
      for (let x = 0; x < w; ++x) {
        const i = (py * c.width + Math.floor((x + 0.5) * c.width / w)) * 4;
        const k = colours.indexOf((all[i] << 16) | (all[i + 1] << 8) | all[i + 2]);
        out += k < 0 ? '?' : k;
      }
    }
    return { w, pixels: out };
  })()`;
}

// Where the screen shows the text in the 8x8 characters of the text grid (in
// any one colour on another), as { row, col } counted from 1; null if not.
function findText(screen, text) {
  const { w, pixels } = screen;
  const cols = w / 8;
  const at = (x, y) => pixels[y * w + x];
  for (let row = 1; row <= 25; ++row) {
    for (let col = 1; col + text.length - 1 <= cols; ++col) {
      let fg = null, bg = null, ok = true;
      for (let i = 0; i < text.length && ok; ++i) {
        const g = glyphs[text.charCodeAt(i)] || '.'.repeat(64);
        for (let k = 0; k < 64 && ok; ++k) {
          const p = at(8 * (col - 1 + i) + (k & 7), 8 * (row - 1) + (k >> 3));
          if (g[k] === '#') ok = fg === null ? ((fg = p), true) : p === fg;
          else ok = bg === null ? ((bg = p), true) : p === bg;
        }
      }
      if (ok && fg !== bg && fg !== null) return { row, col };
    }
  }
  return null;
}

async function waitText(text, timeoutMs = 10000, fromSource = false) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const where = findText(await canvasScreen(fromSource), text);
    if (where) return where;
    if (Date.now() > end) throw new Error(`the screen never showed "${text}"`);
    await sleep(50);
  }
}

// The game's own 320x200 pixels of a rectangle, as colour numbers.
async function screenRect(x1, y1, x2, y2) {
  return browser.eval(`(() => {
    const s = Module.quorvel.source, d = s.getContext('2d').getImageData(${x1}, ${y1}, ${x2 - x1 + 1}, ${y2 - y1 + 1}).data;
    const colours = Module.quorvel.colours, out = [];
    for (let i = 0; i < d.length; i += 4) out.push(colours.indexOf((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]));
    return out.join('');
  })()`);
}

// A PNG as the browser's screenshots are (8 bits a channel, RGB or RGBA, not
// interlaced): { w, h, rgb(x, y) }.
function decodePng(png) {
  let at = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8), body = png.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      w = body.readUInt32BE(0);
      h = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error('a PNG of another kind');
      channels = body[9] === 6 ? 4 : 3;
    }
    if (type === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * channels, px = Buffer.alloc(stride * h);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? px[y * stride + i - channels] : 0, b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? px[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      px[y * stride + i] = (row[i] + pred) & 255;
    }
  }
  return { w, h, rgb: (x, y) => { const i = (y * w + x) * channels; return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2]; } };
}

// The whole screen read off what the page shows (a screenshot), at the
// centre of each game pixel, as screenRect gives the game's own: where each
// game pixel takes at least three device pixels each way, so that its centre
// shows its colour unmixed after the page's smooth step.  null elsewhere.
async function shownScreen() {
  const g = await browser.eval(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x * devicePixelRatio, y: r.y * devicePixelRatio, w: r.width * devicePixelRatio,
             h: r.height * devicePixelRatio, sw: Module.quorvel.source.width, colours: Module.quorvel.colours }; })()`);
  if (g.w < 3 * g.sw || g.h < 600) return null;
  const { data } = await browser.send('Page.captureScreenshot', { format: 'png' });
  const shot = decodePng(Buffer.from(data, 'base64'));
  let out = '';
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < g.sw; ++x) {
      const k = g.colours.indexOf(shot.rgb(Math.floor(g.x + ((x + 0.5) * g.w) / g.sw), Math.floor(g.y + ((y + 0.5) * g.h) / 200)));
      out += k < 0 ? '?' : k;
    }
  }
  return out;
}

// Where two screens of colour digits differ: "" when they do not.
function screenDifference(a, b, w = 320) {
  if (a === b) return '';
  if (a === null || b === null || a.length !== b.length) return 'no screen to compare';
  let n = 0, first = -1;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) {
      n++;
      if (first < 0) first = i;
    }
  }
  return `${n} pixels differ, the first at (${first % w}, ${Math.floor(first / w)}): ${a[first]} for ${b[first]}`;
}

// A hidden cell: its inside in one colour but for the mark in colour 0.
async function expectHidden(w, skip) {
  for (const c of cells(w)) {
    if (skip.has(c.key)) continue;
    const pts = [[c.x, c.y], [c.x + 11, c.y + 14], [c.x + 5, c.y + 6], [c.x + 3, c.y + 7], [c.x + 7, c.y + 6], [c.x + 9, c.y + 3]];
    const [a, b, m1, m2, m3, e] = await canvasColours(pts);
    expect(a >= 0 && a === b && a === e && m1 === 0 && m2 === 0 && m3 === 0,
           `${w.word}: cell ${c.key} does not look hidden (${[a, b, m1, m2, m3, e]})`);
  }
}

// A revealed word: each cell shows its letter's picture, inverted on the
// hidden colour (K and X words) or exclusive-or'ed on the frame colour (P).
async function waitRevealed(w, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    let bad = '';
    for (const c of cells(w)) {
      const pic = letterPicture(c.letter);
      const pts = [[c.x, c.y]];
      for (let y = 0; y < pic.h; ++y) for (let x = 0; x < pic.w; ++x) pts.push([c.x + 2 + x, c.y + 1 + y]);
      const got = await canvasColours(pts);
      const inside = got[0];
      let i = 1;
      for (let y = 0; y < pic.h && !bad; ++y) {
        for (let x = 0; x < pic.w; ++x, ++i) {
          const want = w.type === 'P' ? inside ^ pic.at(x, y) : 3 - pic.at(x, y);
          if (got[i] !== want) {
            bad = `${w.word}: cell ${c.key} letter ${c.letter} pixel (${x},${y}) is ${got[i]}, not ${want}`;
            break;
          }
        }
      }
      if (bad) break;
    }
    if (!bad) return;
    if (Date.now() > end) throw new Error(bad);
    await sleep(50);
  }
}

// Plays a puzzle of the given words to its end, checking each reveal (the
// last word's lasts only a moment: the complete screen follows at once).
async function playThrough(words, found = []) {
  const board = words.filter((w) => w.dir && !found.includes(w));
  const shown = new Set(found.flatMap((w) => cells(w).map((c) => c.key)));
  for (const w of board) await expectHidden(w, shown);
  for (const w of board.slice(0, -1)) {
    await submit(w.word);
    await waitRevealed(w);
    for (const c of cells(w)) shown.add(c.key);
  }
  await submit(board[board.length - 1].word);
  await waitCompleteScreen();
}

// The puzzle-complete screen.
async function waitCompleteScreen() {
  await waitText('PUZZLE COMPLETE!', 5000);
}

// Loudest sample the analyser sees within ms.
async function loudness(ms) {
  return browser.eval(`(async () => {
    const a = Module.quorvel.analyser;
    if (!a) return 0;
    const buf = new Float32Array(a.fftSize);
    let peak = 0;
    const end = performance.now() + ${ms};
    while (performance.now() < end) {
      a.getFloatTimeDomainData(buf);
      for (const v of buf) peak = Math.max(peak, Math.abs(v));
      await new Promise((r) => setTimeout(r, 10));
    }
    return peak;
  })()`);
}

// CPU seconds used so far by the browser and all its processes.
function browserCpuSecs() {
  const tick = 100;
  let total = 0;
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const st = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(d), { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / tick });
    } catch (err) {
      // gone
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)?.ppid ?? 0) if (p === browser.proc.pid) return true;
    return false;
  };
  for (const [pid, v] of parent) if (inTree(pid)) total += v.cpu;
  return total;
}

// The quick setup answered as a new player would, by keys or, on a phone, by
// taps: any key to go on (a tap on the screen), sound yes, coloured texts,
// messages yes, VGA; its last screen stays and the file is in storage.
async function quickSetup(shotPrefix) {
  await browser.waitFor('Module.quorvel && Module.quorvel.frames > 0', 10000, 'the first frame');
  await shot(shotPrefix + 'quick_setup');
  for (const [question, answer] of [['Press N to Abort', ' '], ['Enable Sound? (Y/N)', 'y'],
                                    ['Enable Text Post-Processing? (Y/N)', 'y'],
                                    ['Enable pre-puzzle messages? (Y/N)', 'y'], ['Press E for VGA/EGA/OTHER', 'e']]) {
    await waitText(question);
    await settle();
    if (tapping && answer === ' ') await tapScreen();
    else await sendKey(answer);
  }
  await browser.waitFor('Module.quorvel.ended', 10000, 'the end of the quick setup');
  // The final text screen stays on the page.  Its 640 pixels a row have
  // fewer than two device pixels each across a phone: read from the game's own.
  const where = await waitText('Config was saved - you can start Quorvel', 10000, tapping);
  expect(where.row === 1 && where.col === 1, `the final text is at row ${where.row}, column ${where.col}`);
  await shot(shotPrefix + 'quick_setup_saved');
  const cfg = await storedFile('/game/QUORVEL.CFG');
  expect(cfg === '.\r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 1 \r\n', `QUORVEL.CFG in storage is ${JSON.stringify(cfg)}`);
}

// From the menu, the first puzzle of the first collection played to its end;
// its progress file is in storage afterwards.
async function playCollectionPuzzle(collection, entries, shotPrefix) {
  const traced = (await trace()).length;
  await press('Enter');                      // collections
  await settle();
  await shot(shotPrefix + 'collections');
  await press('Enter');                      // the first collection
  await waitTrace(`Start Collection: ${collection}`);
  await settle();
  await shot(shotPrefix + 'progress_screen');
  await press('Enter');                      // its first puzzle
  await settle();
  await shot(shotPrefix + 'pre_puzzle_message');
  await anyKey();                            // past the message
  await browser.waitFor(`new TextDecoder().decode(FS.readFile('/game/TRACE.TXT')).slice(${traced})
                         .includes('Timer should start counting')`, 10000, 'the puzzle');
  await settle();
  await playThrough(readPuzzle(entries[0]));
  await settle();
  await shot(shotPrefix + 'collection_complete_screen');
  await anyKey();                            // the progress is saved
  await settle();
  await shot(shotPrefix + 'progress_saved');
  const prr = await storedFile(`/game/save/${collection}.PRR`);
  const want = entries.map((e, i) => `${e}|${i === 0 ? '#' : ''}\r\n`).join('');
  expect(prr === want, `${collection}.PRR in storage is ${JSON.stringify(prr)}`);
}

// ---- on a phone ----

// How long after a load the browser is still starting the program.
const kStartUpMs = 30000;

const kPortrait = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
                    screenOrientation: { type: 'portraitPrimary', angle: 0 } };
const kLandscape = { width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                     screenOrientation: { type: 'landscapePrimary', angle: 90 } };

// A browser with a phone's screen and touch, counting every key event the
// page receives and every request of the page that fails.
async function launchPhone(profile) {
  browser = await Browser.launch({ profile, autoplay: false });   // sound waits for a touch
  await browser.send('Emulation.setDeviceMetricsOverride', kPortrait);
  await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await browser.send('Page.addScriptToEvaluateOnNewDocument', {
    source: "window.keyEvents = 0; addEventListener('keydown', () => ++window.keyEvents, true);",
  });
  browser.failed = [];
  browser.on((msg) => {
    if (msg.method === 'Network.responseReceived' && msg.params.response.status >= 400) {
      browser.failed.push(`${msg.params.response.status} ${msg.params.response.url}`);
    }
  });
  await browser.send('Network.enable');
}

// The screen's size on the page in device pixels, and whether the canvas
// holds the whole-number enlargement of the game's screen for it (the page
// shows that at the exact size, a smooth step of less than a pixel).
const kShownSize = `(() => { const r = document.getElementById('screen').getBoundingClientRect();
  return [Math.round(r.width * devicePixelRatio), Math.round(r.height * devicePixelRatio)]; })()`;
const kLaidOut = `(() => { const c = document.getElementById('screen'), [w, h] = ${kShownSize};
  const fit = (shown, n) => Math.max(1, Math.floor(shown / n)) * n;
  return c.width === fit(w, Module.quorvel.source.width) && c.height === fit(h, 200); })()`;

// Turns the phone (or changes its pixel ratio) and waits until the page has
// laid itself out for it.
async function turnPhone(metrics) {
  await browser.send('Emulation.setDeviceMetricsOverride', metrics);
  // A headless page draws a frame, and with it notes a new pixel ratio, when
  // something asks for one.
  await browser.send('Page.captureScreenshot', { format: 'png' });
  await browser.waitFor(`innerWidth === ${metrics.width} && devicePixelRatio === ${metrics.deviceScaleFactor} && ${kLaidOut}`,
                        5000, 'the layout for the new metrics');
  await settle();
}

// The page as a phone should show it: the pad with its keys, each at least
// 44x44 CSS pixels, none over another, and the bar's switch and links 16
// pixels away from them; the screen inside the view, apart from the pad and
// never smaller than the game's own 320x200; nothing scrolled or zoomed; and
// even pixels: a device pixel for each pixel of the canvas, the canvas on
// whole device pixels, each game pixel showing its own colour at its centre.
async function expectPhoneLayout(portrait) {
  await settle();
  const g = await browser.eval(`(() => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    const p = document.getElementById('pad').getBoundingClientRect();
    const shown = [...document.querySelectorAll('#pad button')].filter((k) => k.getClientRects().length);
    const keys = shown.map((k) => k.getBoundingClientRect());
    const round = shown.map((k) => k.classList.contains('letter'));
    const barLinks = [...document.querySelectorAll('#bar button, #bar a')].filter((k) => k.getClientRects().length)
      .map((k) => k.getBoundingClientRect());
    const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= innerWidth + 0.01 && b.bottom <= innerHeight + 0.01;
    // The distance between two boxes (0 where they touch or overlap).
    const apart = (a, b) => Math.hypot(Math.max(0, a.left - b.right, b.left - a.right), Math.max(0, a.top - b.bottom, b.top - a.bottom));
    // (the wheel's letters are round)
    const overlap = (a, b, bothRound) => bothRound
      ? Math.hypot(a.x + a.width / 2 - b.x - b.width / 2, a.y + a.height / 2 - b.y - b.height / 2) < (a.width + b.width) / 2 - 0.5
      : Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
    const se = document.scrollingElement;
    return { w: innerWidth, h: innerHeight, dpr: devicePixelRatio, scale: visualViewport.scale,
             scrolled: scrollX || scrollY || se.scrollWidth > innerWidth || se.scrollHeight > innerHeight,
             padShown: document.body.classList.contains('pad'), keys: keys.length,
             smallest: Math.min(...keys.map((k) => Math.min(k.width, k.height))),
             overlapping: keys.filter((k, i) => keys.some((o, j) => j !== i && overlap(k, o, round[i] && round[j]))).length,
             nearest: Math.min(...barLinks.map((l) => Math.min(...keys.map((k) => apart(l, k))))),
             keysOut: keys.filter((k) => !inside(k)).length,
             screenIn: inside(r), apart: r.right <= p.left + 0.01 || r.bottom <= p.top + 0.01,
             fills: Math.abs(r.right - p.left) < 1 || r.height >= innerHeight - document.getElementById('bar').offsetHeight - 1,
             x: r.x, y: r.y, cssW: r.width, cssH: r.height, cw: c.width, ch: c.height,
             keyEvents: window.keyEvents };
  })()`);
  const where = `${g.w}x${g.h} ${portrait ? 'portrait' : 'landscape'}`;
  expect(g.padShown && g.keys > 0, `${where}: the pad shows ${g.padShown ? g.keys : 'no'} keys`);
  expect(g.scale === 1 && !g.scrolled, `${where}: the page is zoomed (${g.scale}) or scrolled`);
  expect(g.smallest >= 44 - 0.01, `${where}: a key is ${g.smallest.toFixed(1)} CSS pixels across`);
  expect(g.overlapping === 0, `${where}: ${g.overlapping} keys lie over others`);
  expect(g.nearest >= 16 - 0.01, `${where}: the bar's switch or a link is ${g.nearest.toFixed(1)} CSS pixels from a key`);
  expect(g.keysOut === 0 && g.screenIn && g.apart, `${where}: ${g.keysOut} keys out of view, the screen ` +
         `${g.screenIn ? 'in view' : 'out of view'}, ${g.apart ? 'apart from' : 'under'} the pad`);
  expect(g.cssW >= 320 - 0.01 && g.cssH >= 200 - 0.01, `${where}: the screen is ${g.cssW}x${g.cssH} CSS pixels`);
  expect(portrait ? (g.w - g.cssW) * g.dpr < 1 : g.fills, `${where}: the screen of ${g.cssW}x${g.cssH} in ${g.w}x${g.h} CSS pixels ` +
         `leaves room unused`);
  // Layout keeps sixty-fourths of a CSS pixel, and painting snaps them to
  // device pixels.
  const device = (v) => v * g.dpr, slack = g.dpr / 64;
  const whole = (v) => Math.abs(device(v) - Math.round(device(v))) <= slack;
  // The canvas holds the whole-number enlargement that fits.
  const fit = (shown, n) => Math.max(1, Math.floor(Math.round(shown) / n)) * n;
  const canvas = await canvasScreen();
  expect(whole(g.cssW) && whole(g.cssH) && whole(g.x) && whole(g.y) && g.cw === fit(device(g.cssW), canvas.w) &&
         g.ch === fit(device(g.cssH), 200),
         `${where}: the canvas of ${g.cw}x${g.ch} is shown at ${device(g.cssW)}x${device(g.cssH)} device pixels ` +
         `from (${device(g.x)}, ${device(g.y)})`);
  const game = await screenRect(0, 0, canvas.w - 1, 199);
  expect(canvas.pixels === game, `${where}: the canvas does not hold the game's pixels`);
  const shown = await shownScreen();
  const unlike = shown === null ? '' : screenDifference(shown, game, canvas.w);
  expect(!unlike, `${where}: the page does not show the game's pixels: ${unlike}`);
  expect(g.keyEvents === 0, `${where}: the page had ${g.keyEvents} key events`);
}

// How busy the page's own thread (the game and its page) and, for
// comparison, all of the browser's processes are over ms, in per cent.
async function idlePercent(ms) {
  await browser.send('Performance.enable');
  const busy = async () => (await browser.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const b0 = await busy(), c0 = browserCpuSecs(), t0 = Date.now();
  await sleep(ms);
  const secs = (Date.now() - t0) / 1000;
  return { page: (100 * ((await busy()) - b0)) / secs, browser: (100 * (browserCpuSecs() - c0)) / secs };
}

// A click of the mouse in the middle of an element of the page.
async function click(selector) {
  const at = await browser.eval(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
                                          return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
  for (const type of ['mousePressed', 'mouseReleased']) {
    await browser.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: 1 });
  }
}

// The names of the page's caches and, for each, how many files it keeps.
async function offlineCaches() {
  return browser.eval(`(async () => {
    const out = {};
    for (const name of await caches.keys()) out[name] = (await (await caches.open(name)).keys()).length;
    return out;
  })()`);
}

function workerVersion(site) {
  return /const kCache = '([^']+)'/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
}

async function phoneChecks(measures, freePuzzle, freeWords, collection, entries) {
  // A copy of the site of its own, to be replaced by another build later.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-phone-'));
  const site = path.join(work, 'site'), profile = path.join(work, 'profile');
  fs.cpSync(siteDir, site, { recursive: true });
  let server = await startServer(site, kPortBase ? kPortBase + 1 : 0);
  const port = server.address().port, url = `http://127.0.0.1:${port}/?/T`;
  const stopServer = () => {
    server.closeAllConnections();
    server.close();
  };
  const files = fs.readdirSync(site).length;   // sw.js among them, './' not
  try {
    await check('on a phone the key pad shows by itself and the quick setup is answered by touch', async () => {
      await launchPhone(profile);
      await browser.goto(url);
      await waitStarted();
      tapping = true;
      await expectPhoneLayout(true);
      await quickSetup('phone_');
      expect((await host('pad.taps')) > 0, 'no key came from the pad');
      expect((await host('persisted')) !== null, 'the browser was not asked to keep the saves');
    });

    await check('on a phone a free play puzzle is played by touch alone', async () => {
      await tapScreen();                         // the held last screen: the game starts again
      await waitStarted();
      await waitTrace('Starting Game Select');
      await waitText('Main Menu');
      await settle(500);
      measures.phoneIdlePercent = (await idlePercent(5000)).page;
      expect(measures.phoneIdlePercent < 0.2,
             `the waiting menu with the pad kept the page busy ${measures.phoneIdlePercent.toFixed(2)}% of the time`);
      await swipeScreen(0, 100);                 // down to free play
      await settle();
      await tapScreen();
      await press('Enter');                      // the first puzzle
      await waitTrace(`Start QVP: ${freePuzzle}`);
      await waitTrace('Timer should start counting');
      await settle();
      await shot('phone_portrait_puzzle');
      await expectPhoneLayout(true);
      // Backspace and Esc from the pad: a letter taken back from the rack, the
      // pause screen and back to the same board.
      const rack = () => screenRect(200, 176, 319, 199), board = await screenRect(0, 0, 249, 175);
      const [first, second] = freeWords.find((w) => w.dir).word;
      await press(first);
      await settle();
      const one = await rack();
      await press(second);
      await settle();
      expect((await rack()) !== one, `the rack does not show ${second}`);
      await press('Backspace');
      await settle();
      expect((await rack()) === one, `Backspace did not take ${second} back`);
      await press('Backspace', 'Escape');
      await settle();
      expect((await screenRect(0, 0, 249, 175)) !== board, 'Esc showed no pause screen');
      await press('Escape');
      await settle();
      expect((await screenRect(0, 0, 249, 175)) === board, 'the board did not come back');
      // The wheel: the key word's letters (as the game names them, or as the
      // puzzle has them where the game names none), a letter tapped is
      // typed, a two-letter swipe is taken back, and one swipe across a
      // board word's letters enters it.
      const keyWord = freeWords.find((w) => w.type === 'K').word;
      const fed = !(await host('pad.keys'));
      if (fed) await showKeys(playKeys(keyWord));
      await settle();
      const before = await rack();
      const letters = await wheelLetters();
      expect(letters.map((l) => l.text).sort().join('') === [...keyWord].sort().join(''),
             `the wheel shows ${letters.map((l) => l.text).join('')}, not the letters of ${keyWord}`);
      expect(letters.every((l) => l.name === l.text), 'a wheel letter is not named by its letter');
      await tap(letters[0].x, letters[0].y);
      await settle();
      const tapped = await rack();
      expect(tapped !== before, 'a tap on the wheel typed nothing');
      await touch('touchStart', letters[1].x, letters[1].y);
      await touch('touchMove', (letters[1].x + letters[2].x) / 2, (letters[1].y + letters[2].y) / 2);
      await touch('touchMove', letters[2].x, letters[2].y);
      await touch('touchEnd');
      await settle();
      expect((await rack()) === tapped, 'a two-letter swipe was not taken back');
      await press('Backspace');
      await settle();
      expect((await rack()) === before, 'the tapped letter was not taken back');
      // The same on the game's own circle, by touches on the canvas: a tap
      // types a letter, a two-letter swipe is taken back; each step is shown
      // within a frame.
      await browser.eval('Module.quorvel.pointerFrameMs.length = 0');
      const slots = kCircleSlots[keyWord.length].map(([x, y]) => canvasPoint(x + 4, y + 6));
      const at = await Promise.all(slots);
      await tap(at[0].x, at[0].y);
      await settle();
      expect((await rack()) !== before, 'a tap on the circle typed nothing');
      const oneLetter = await rack();
      await touch('touchStart', at[1].x, at[1].y);
      for (let step = 1; step <= 4; ++step) {
        await touch('touchMove', at[1].x + ((at[2].x - at[1].x) * step) / 4, at[1].y + ((at[2].y - at[1].y) * step) / 4);
      }
      await touch('touchEnd');
      await settle();
      expect((await rack()) === oneLetter, 'a two-letter swipe on the circle was not taken back');
      await press('Backspace');
      await settle();
      expect((await rack()) === before, 'the letter tapped on the circle was not taken back');
      measures.canvasFrameMs = Math.max(...(await host('pointerFrameMs')));
      expect(measures.canvasFrameMs <= 1000 / 60, `a touch on the canvas was shown ${measures.canvasFrameMs.toFixed(1)} ms after it`);
      await browser.eval('Module.quorvel.pointerFrameMs.length = 0');
      const swiped = freeWords.find((w) => w.dir && w.type !== 'K');
      await swipeWord(swiped.word);
      await waitRevealed(swiped);
      await shot('phone_wheel_swipe');
      measures.keyFrameMs = Math.max(...(await host('pointerFrameMs')));
      expect(measures.keyFrameMs <= 1000 / 60, `a letter of the swipe was shown ${measures.keyFrameMs.toFixed(1)} ms after it`);
      if (fed) await showKeys(null);
      // Hidden for five seconds (another tab in front): the puzzle goes to
      // its pause screen and its clock stops; back to the game by the pad.
      const elapsed = async () => {
        const traced = (await trace()).length;
        await press('ArrowUp');                  // a shuffle traces the clock
        await waitTrace('Timer should start counting');
        const line = (await trace()).slice(traced).split('Timer should start counting')[1];
        return Number(line.trim().split(/\s+/)[0]);
      };
      const board2 = await screenRect(0, 0, 249, 175);
      // The clock may go on only while the puzzle shows (from the first
      // reading until the page is hidden, from Escape to the second): that
      // time is measured, as a slow machine makes it longer.
      const shownFrom = Date.now();
      const e1 = await elapsed();
      const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' }, null);
      await browser.waitFor('document.hidden', 5000, 'the page hidden');
      let shownMs = Date.now() - shownFrom;
      const heardHidden = (await host('tuneLog')).length;
      await sleep(5000);
      await browser.send('Target.closeTarget', { targetId }, null);
      await browser.waitFor('!document.hidden', 5000, 'the page shown again');
      await settle();
      await shot('phone_hidden_paused');
      expect((await screenRect(0, 0, 249, 175)) !== board2, 'no pause screen after the page was hidden');
      expect((await host('tuneLog')).length === heardHidden, 'a note was played while hidden');
      const backAt = Date.now();
      await press('Escape');                     // back to the game
      await settle();
      expect((await screenRect(0, 0, 249, 175)) === board2, 'the board did not come back after the pause');
      const e2 = await elapsed();
      shownMs += Date.now() - backAt;
      measures.hiddenClockSecs = e2 - e1;
      measures.shownClockSecs = shownMs / 1000;
      // (whole seconds both: one more for where the readings fall; a clock
      // that went on while hidden shows the 5 s besides)
      expect(e2 - e1 <= Math.ceil(shownMs / 1000) + 1,
             `the clock went on ${e2 - e1} s while the page was hidden for 5 s and the puzzle showed ${(shownMs / 1000).toFixed(1)} s`);
      await playThrough(freeWords, [swiped]);
      const tunes = await host('tuneLog');
      expect(tunes.some((n) => n.audible), 'the touches never let the sound start');
      await settle();
      await shot('phone_free_play_complete');
      await expectPhoneLayout(true);
      await tapScreen();                         // any key to go to the menu
      await waitText('Main Menu');
    });

    await check('turned to landscape, a collection puzzle is played by touch alone', async () => {
      await turnPhone(kLandscape);
      await shot('phone_landscape_menu');
      await expectPhoneLayout(false);
      await playCollectionPuzzle(collection, entries, 'phone_landscape_');
      await expectPhoneLayout(false);
      await turnPhone(kPortrait);
      await expectPhoneLayout(true);
    });

    await check('a new pixel ratio alone lays the canvas out again', async () => {
      await turnPhone({ ...kPortrait, deviceScaleFactor: 2 });
      await expectPhoneLayout(true);
      await turnPhone(kPortrait);
    });

    await check('every key at least 44x44 on phones and tablets, upright and turned, the play screen\'s pad and a menu\'s', async () => {
      const named = await host('pad.keys');
      const sizes = [[390, 844, 3], [360, 800, 3], [412, 915, 2.625], [320, 568, 2], [820, 1180, 2],
                     [375, 667, 2], [360, 640, 3], [768, 1024, 2]];
      for (const keys of [playKeys('PLANETS'), playKeys('WORD'), kMenuKeys]) {
        await showKeys(keys);
        for (const [width, height, deviceScaleFactor] of sizes) {
          await turnPhone({ ...kPortrait, width, height, deviceScaleFactor });
          await expectPhoneLayout(true);
          await turnPhone({ ...kLandscape, width: height, height: width, deviceScaleFactor });
          await expectPhoneLayout(false);
        }
        await turnPhone({ ...kPortrait, width: 320, height: 568, deviceScaleFactor: 2 });
        await shot(`phone_320_${keys.letters.length ? 'wheel_' + keys.letters.length : 'menu'}`);
      }
      await showKeys(named);
      await turnPhone(kPortrait);
    });

    await check('the manifest and its icons load, the page has an icon and can be installed', async () => {
      const { errors, data } = await browser.send('Page.getAppManifest');
      expect(errors.length === 0 && data, `the manifest: ${JSON.stringify(errors)}`);
      const m = JSON.parse(data);
      expect(m.name === 'Quorvel' && m.short_name && m.display === 'standalone' && m.theme_color && m.start_url,
             `the manifest says ${data}`);
      const sizes = await browser.eval(`Promise.all(${JSON.stringify(m.icons.map((i) => i.src))}.concat(
        [document.querySelector('link[rel=icon]').href]).map((src) => new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve(img.naturalWidth + 'x' + img.naturalHeight);
          img.onerror = () => resolve('missing');
          img.src = src;
        })))`);
      expect(sizes.join(' ') === '192x192 512x512 640x640 32x32', `the icons are ${sizes.join(', ')}`);
      expect(m.icons.map((i) => i.sizes).join(' ') === '192x192 512x512 640x640', 'the manifest names other sizes');
      expect(m.icons.some((i) => i.purpose === 'maskable'), 'no maskable icon');
      const { appId } = await browser.send('Page.getAppId');
      expect(m.id && appId && appId.startsWith(`http://127.0.0.1:${port}/`), `the app's id is ${appId} (${m.id})`);
      // The screenshots: the game's own screens, as large as they say.
      const shots = await browser.eval(`Promise.all(${JSON.stringify(m.screenshots.map((i) => i.src))}.map((src) =>
        new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve(img.naturalWidth + 'x' + img.naturalHeight);
          img.onerror = () => resolve('missing');
          img.src = src;
        })))`);
      expect(shots.length >= 2 && shots.join(' ') === m.screenshots.map((i) => i.sizes).join(' '),
             `the screenshots are ${shots.join(', ')}`);
      const description = await browser.eval("document.querySelector('meta[name=description]')?.content || ''");
      expect(description.length > 40, `the page's description is "${description}"`);
      expect(browser.failed.length === 0, `requests failed: ${browser.failed.join(', ')}`);
      const { installabilityErrors } = await browser.send('Page.getInstallabilityErrors');
      expect(installabilityErrors.length === 0, `the page cannot be installed: ${JSON.stringify(installabilityErrors)}`);
    });

    await check('after one visit the game starts and plays a word with no network', async () => {
      await browser.waitFor('navigator.serviceWorker.controller !== null', 10000, 'the offline worker');
      const kept = await offlineCaches();
      expect(Object.keys(kept).length === 1 && kept[workerVersion(site)] === files,
             `the caches are ${JSON.stringify(kept)}, not the ${files} files of ${workerVersion(site)}`);
      stopServer();
      await browser.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1,
                                                               uploadThroughput: -1 });
      await browser.goto(url);                   // the next visit
      await waitStarted();
      expect(await browser.eval('navigator.serviceWorker.controller !== null'), 'the worker did not answer');
      await waitTrace('Starting Game Select');
      await waitText('Main Menu');
      await press('ArrowDown', 'Enter');         // free play
      await press('Enter');
      await waitTrace('Timer should start counting');
      const first = freeWords.find((w) => w.dir);
      await submit(first.word);
      await waitRevealed(first);
      await shot('phone_offline_word');
    });

    await check('a new build replaces the old one whole at the next visit', async () => {
      const old = workerVersion(site);
      fs.writeFileSync(path.join(site, 'index.html'), fs.readFileSync(path.join(site, 'index.html'), 'utf8')
        .replace('<title>', '<meta name="quorvel-build" content="next">\n<title>'));
      const made = require('child_process').spawnSync('cmake', [`-DSITE=${site}`, `-DTEMPLATE=${path.join(__dirname, 'sw.js')}`,
                                                                 '-P', path.join(__dirname, 'make_worker.cmake')]);
      expect(made.status === 0, `make_worker.cmake: ${made.stderr}`);
      const next = workerVersion(site);
      expect(next !== old, 'the new build has the old version');
      await browser.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1,
                                                               uploadThroughput: -1 });
      server = await startServer(site, port);
      // This visit still plays the old build, whole, while the new one is fetched.
      await browser.goto(url);
      await waitStarted();
      await browser.waitFor(`caches.keys().then((k) => k.join() === ${JSON.stringify(next)})`, 15000, 'the new cache alone');
      expect(!(await browser.eval("!!document.querySelector('meta[name=quorvel-build]')")), 'the old page changed');
      expect(await host('offline.updated'), 'the page did not hear of the new build');
      expect(!(await host('ended')), 'the game stopped');
      // The next visit is the new build.
      await browser.goto(url);
      await waitStarted();
      await waitTrace('Starting Game Select');
      expect(await browser.eval("!!document.querySelector('meta[name=quorvel-build]')"), 'the next visit has the old page');
      const kept = await offlineCaches();
      expect(Object.keys(kept).length === 1 && kept[next] === files, `the caches are ${JSON.stringify(kept)}`);
    });

    await check('a key on a keyboard puts away the pad that showed by itself', async () => {
      tapping = false;
      await waitText('Main Menu');
      await press('ArrowDown', 'ArrowUp');
      await browser.waitFor(`!document.body.classList.contains('pad') && ${kShownSize}[0] === 1170`,
                            2000, 'the pad put away');
    });

    await check('the pad comes back with one tap on its switch, and the end bar fits at 320 pixels', async () => {
      await turnPhone({ ...kPortrait, width: 320, height: 568, deviceScaleFactor: 2 });
      // From the pad the keyboard put away: back, hidden, back again.
      await browser.eval('window.keyEvents = 0');
      for (const shown of [true, false, true]) {
        const at = await browser.eval(`(() => { const r = document.getElementById('padswitch').getBoundingClientRect();
          return r.width && r.height && r.bottom <= innerHeight && r.right <= innerWidth ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null; })()`);
        expect(at, 'the switch is not in view');
        await tap(at.x, at.y);
        await browser.waitFor(`document.body.classList.contains('pad') === ${shown}`, 2000, shown ? 'the pad back' : 'the pad hidden');
      }
      await expectPhoneLayout(true);
      // The bar as the last screen leaves it, on a copy of the page's bar.
      const fits = await browser.eval(`(() => {
        const bar = document.getElementById('bar'), keep = bar.cloneNode(true);
        document.body.classList.add('ended');
        const status = document.getElementById('status');
        status.textContent = 'Quorvel has ended. Press a key or ';
        const b = document.createElement('button');
        b.textContent = 'Start again';
        status.append(b);
        const r = b.getBoundingClientRect(), br = bar.getBoundingClientRect();
        const out = { button: r.right <= innerWidth && r.left >= 0 && r.bottom <= innerHeight && r.width > 0,
                      clipped: bar.scrollWidth > bar.clientWidth || br.bottom > innerHeight };
        document.body.classList.remove('ended');
        bar.replaceWith(keep);
        return out;
      })()`);
      expect(fits.button && !fits.clipped, `the end bar at 320 pixels: ${JSON.stringify(fits)}`);
      await turnPhone(kPortrait);
    });

    await check('when the game has ended, the pad\'s one key is Start again, and it starts the game', async () => {
      await browser.goto(url);
      await waitStarted();
      await waitText('Main Menu', 15000);
      for (const k of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) {   // Quit to DOS, by the pad
        await settle();
        await tapKey(k);
      }
      await browser.waitFor('Module.quorvel.ended', 10000, 'the end');
      await waitText('Thanks for playing Quorvel..');
      await shot('phone_ended');
      const keys = await browser.eval("[...document.querySelectorAll('#pad button')].filter((b) => b.getClientRects().length).map((b) => b.textContent)");
      expect(JSON.stringify(keys) === '["Start again"]', `the ended game's pad shows ${JSON.stringify(keys)}`);
      await expectPhoneLayout(true);
      // (tapped by hand: the page starts again at the lift, which is not
      // waited for, as the page it went to is gone)
      const at = await browser.eval(`(() => { const r = document.querySelector('#actions button').getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
      await touch('touchStart', at.x, at.y);
      await sleep(100);
      expect(await host('ended'), 'the press alone started the game again');
      browser.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }).catch(() => {});
      await browser.waitFor("typeof Module !== 'undefined' && Module.quorvel && !Module.quorvel.ended && Module.quorvel.frames > 0",
                            10000, 'a new start');
      await waitStarted();
      await waitText('Main Menu', 15000);
    });
  } finally {
    tapping = false;
    if (browser) await browser.close();
    browser = null;
    stopServer();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// ---- two pages on one storage, and a storage that fails ----

// Another tab of the same browser, on the same site; the helpers act on the
// tab `use` names.
async function openPage(url) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' }, null);
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true }, null);
  const page = { targetId, sessionId };
  await use(page);
  await browser.send('Page.enable');
  await browser.send('Runtime.enable');
  await browser.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 988, deviceScaleFactor: 1, mobile: false });
  await browser.goto(url);
  return page;
}

async function use(page) {
  browser.session = page.sessionId;
  await browser.send('Target.activateTarget', { targetId: page.targetId }, null);
}

async function thisPage() {
  const { targetInfos } = await browser.send('Target.getTargets', {}, null);
  const attached = targetInfos.filter((t) => t.type === 'page' && t.attached);
  return { targetId: attached[0].targetId, sessionId: browser.session };
}

// From the menu, puzzle n (from 0) of the first collection played to its
// end and saved; every puzzle before it must be open.
async function playNthCollectionPuzzle(collection, entries, n, saved = true) {
  await press('Enter');                      // collections
  await settle();
  await press('Enter');                      // the first collection
  await waitTrace(`Start Collection: ${collection}`);
  await settle();
  for (let i = 0; i < n; ++i) await press('ArrowRight');
  const traced = (await trace()).length;
  await press('Enter');
  await settle();
  await press(' ');                          // past its message, if any
  await browser.waitFor(`new TextDecoder().decode(FS.readFile('/game/TRACE.TXT')).slice(${traced})
                         .includes('Timer should start counting')`, 10000, 'the puzzle');
  await settle();
  if (!saved) {                              // the save ends the game
    for (const w of readPuzzle(entries[n]).filter((w) => w.dir)) await submit(w.word);
    return;
  }
  await playThrough(readPuzzle(entries[n]));
  await settle();
  await press(' ');                          // the progress is saved
  await settle();
}

async function storageChecks(collection, entries) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-pages-'));
  try {
    await launch(profile);
    await browser.goto(baseUrl);
    const a = await thisPage();
    await quickSetup('pages_');

    await check('two pages on one storage keep each other\'s completions', async () => {
      // Page B opens while the storage holds no progress at all.
      const b = await openPage(baseUrl);
      await waitStarted();
      await waitText('Main Menu');
      await use(a);
      await browser.reload();
      await waitStarted();
      await waitText('Main Menu');
      await playNthCollectionPuzzle(collection, entries, 0);
      // B reads the progress A stored: the second puzzle is open there, and
      // its save keeps A's mark.
      await use(b);
      await playNthCollectionPuzzle(collection, entries, 1);
      await shot('pages_second_page_saved');
      const prr = await storedFile(`/game/save/${collection}.PRR`);
      const want = entries.map((e, i) => `${e}|${i < 2 ? '#' : ''}\r\n`).join('');
      expect(prr === want, `${collection}.PRR in storage is ${JSON.stringify(prr)}`);
      await browser.send('Target.closeTarget', { targetId: b.targetId }, null);
      await use(a);
    });

    await check('a full storage is said on the page and in the game, and the old save stays', async () => {
      await browser.reload();
      await waitStarted();
      await waitText('Main Menu');
      // The third puzzle's completion meets a full storage, as the browser
      // reports one: the write's transaction aborts with QuotaExceededError.
      // (The page loads afresh without this afterwards.)
      const file = `/game/save/${collection}.PRR`;
      const before = await storedFile(file);
      await browser.eval(`(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          if (!String(args[1]).endsWith('.PRR')) return put.apply(this, args);   // the trace still fits
          const tx = this.transaction;
          Object.defineProperty(tx, 'error', { value: new DOMException('The quota was exceeded', 'QuotaExceededError') });
          const r = put.apply(this, args);
          tx.abort();
          return r;
        };
      })()`);
      await playNthCollectionPuzzle(collection, entries, 2, false);
      await browser.waitFor('Module.quorvel.ended', 10000, 'the end of the game');
      await waitText(`Disk full: .\\save\\${collection}.PRR`);
      await shot('pages_storage_full');
      const note = await browser.eval("(document.getElementById('storage') || {}).textContent || ''");
      expect(note.includes('storage for this page is full'), `the page says ${JSON.stringify(note)}`);
      expect((await storedFile(file)) === before, `the stored progress is ${JSON.stringify(await storedFile(file))}`);
      const inGame = await browser.eval(`new TextDecoder('latin1').decode(FS.readFile('${file}'))`);
      expect(inGame === before, `the game folder holds ${JSON.stringify(inGame)}`);
    });

    await check('a browser that keeps no files for the page says so, on the page and in the game', async () => {
      await browser.send('Page.addScriptToEvaluateOnNewDocument', { source:
        "Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('no storage', 'InvalidStateError'); } });" });
      await browser.reload();
      // No settings come back: the quick setup asks, and its save fails.
      await quickSetupUnsaved();
      await shot('pages_no_storage');
      const note = await browser.eval("(document.getElementById('storage') || {}).textContent || ''");
      expect(note.includes('keeps no files for this page'), `the page says ${JSON.stringify(note)}`);
    });
  } finally {
    if (browser) await browser.close();
    browser = null;
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The quick setup answered on a page without storage: its save is refused
// as on a read-only disk.
async function quickSetupUnsaved() {
  await browser.waitFor('Module.quorvel && Module.quorvel.frames > 0', 10000, 'the first frame');
  for (const [question, answer] of [['Press N to Abort', ' '], ['Enable Sound? (Y/N)', 'y'],
                                    ['Enable Text Post-Processing? (Y/N)', 'y'],
                                    ['Enable pre-puzzle messages? (Y/N)', 'y'], ['Press E for VGA/EGA/OTHER', 'e']]) {
    await waitText(question);
    await settle();
    await sendKey(answer);
  }
  await browser.waitFor('Module.quorvel.ended', 10000, 'the end of the quick setup');
  await waitText('Permission denied: .\\QUORVEL.CFG');
}

// ---- the tests ----

// A plain page that draws on a canvas as it loads, and how many times the
// first frame is measured against it.
const kPlainPage = '<!doctype html><canvas id="c" width="320" height="200"></canvas><script>' +
  'c.getContext("2d").fillRect(0, 0, 320, 200); requestAnimationFrame(() => { window.firstFrameMs = performance.now(); });</script>';
const kFirstFrameRounds = 9;

// A page loaded afresh from a blank one (in a tab that keeps no cache and
// no offline worker) and the time its first frame came, in ms from its
// start, as expr reads it.
async function firstFrameMs(url, expr) {
  await browser.goto('about:blank');
  await browser.goto(url);
  await browser.waitFor(expr, 10000, `the first frame of ${url}`);
  return browser.eval(expr);
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

async function main() {
  const server = await startServer(siteDir, kPortBase);
  baseUrl = `http://127.0.0.1:${server.address().port}/?/T`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-browser-'));
  const measures = {};
  const freePuzzle = fs.readFileSync(path.join(dataDir, 'PUZZLES', 'ALLPUZ.DAT'), 'latin1').split('\r\n')[0];
  const freeWords = readPuzzle(freePuzzle);
  const collection = fs.readFileSync(path.join(dataDir, 'PUZZLES', 'ALLCOL.DAT'), 'latin1').split('\r\n')[0];
  const entries = readCollection(collection);
  try {
    await check('the whole site is at most 400 KB gzipped', async () => {
      const zlib = require('zlib');
      measures.site = fs.readdirSync(siteDir).map((f) => [f, zlib.gzipSync(fs.readFileSync(path.join(siteDir, f)), { level: 9 }).length]);
      measures.siteBytes = measures.site.reduce((sum, [, n]) => sum + n, 0);
      expect(measures.siteBytes <= 400 * 1024, `the site is ${measures.siteBytes} bytes gzipped`);
    });

    await check('the server sends the site compressed to a browser that asks, and the quick start takes only a port', async () => {
      const zlib = require('zlib');
      const http = require('http');
      const port = server.address().port;
      const get = (name, accept) => new Promise((resolve, reject) => {
        http.get({ host: '127.0.0.1', port, path: '/' + name, headers: accept ? { 'Accept-Encoding': accept } : {} }, (res) => {
          const parts = [];
          res.on('data', (d) => parts.push(d));
          res.on('end', () => resolve({ encoding: res.headers['content-encoding'] || null, vary: res.headers.vary,
                                        body: Buffer.concat(parts) }));
        }).on('error', reject);
      });
      const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
      measures.wire = { br: 0, gzip: 0, identity: 0 };
      for (const name of fs.readdirSync(siteDir)) {
        const want = fs.readFileSync(path.join(siteDir, name));
        for (const [accept, wants] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'],
                                       ['identity', null], [null, null]]) {
          const got = await get(name, accept);
          const enc = name.endsWith('.png') ? null : wants;
          expect(got.encoding === enc, `${name} for "${accept}" came as ${got.encoding}, not ${enc}`);
          expect((enc ? decode[enc](got.body) : got.body).equals(want), `${name} for "${accept}" is not the file`);
          if (accept === 'gzip') measures.wire.gzip += got.body.length;
          if (accept === 'gzip, deflate, br') measures.wire.br += got.body.length;
          if (accept === 'identity') measures.wire.identity += got.body.length;
        }
      }
      expect(measures.wire.gzip <= 400 * 1024, `the site is ${measures.wire.gzip} bytes on the wire with gzip`);
      // What the quick start refuses, before it builds anything.
      const quickstart = path.join(__dirname, '..', 'tools', 'quickstart.sh');
      for (const args of [['web', 'eighty'], ['web', '70000'], ['web', '8016', 'more'], ['webtest', 'x']]) {
        const run = require('child_process').spawnSync('bash', [quickstart, ...args], { encoding: 'utf8' });
        expect(run.status === 2 && !run.stdout, `quickstart.sh ${args.join(' ')}: status ${run.status}, ${run.stdout}`);
      }
    });

    // QUORVEL_BROWSER_TEST=phone: the phone's checks alone.
    if (process.env.QUORVEL_BROWSER_TEST !== 'phone') {
      await launch(profile);
      await browser.goto(baseUrl);

      await check('quick setup answered by key events', () => quickSetup(''));

      await check('a reload goes straight to the start-up screen and the menu', async () => {
        const loadStart = Date.now();
        measures.reloadAt = loadStart;
        await browser.reload();
        // The start-up screen's colour swatches: colours 1, 0, 2, 3.
        await browser.waitFor(`(() => { const s = Module.quorvel && Module.quorvel.source;
          if (!s || s.width !== 320 || !Module.quorvel.colours) return false;
          const d = s.getContext('2d').getImageData(0, 125, 320, 1).data, c = Module.quorvel.colours;
          const at = (x) => c.indexOf((d[x * 4] << 16) | (d[x * 4 + 1] << 8) | d[x * 4 + 2]);
          return at(130) === 1 && at(150) === 0 && at(170) === 2 && at(190) === 3; })()`, 5000, 'the start-up screen');
        measures.startupScreenMs = Date.now() - loadStart;
        await shot('startup');
        await waitTrace('Starting Game Select');
        await waitText('Main Menu');
        await settle();
        await shot('menu');
        const menuShown = screenDifference(await shownScreen(), await screenRect(0, 0, 319, 199));
        expect(!menuShown, `the page does not show the menu as the game drew it: ${menuShown}`);
        const t = await trace();
        expect(t.includes('Attempting to initialise CGA with CGAMode%= 1'), 'the configuration was not read');
        expect(!(await host('ended')), 'the program ended');
      });

      await check('a waiting screen is idle', async () => {
        // After the start-up: for its first 20 s or so the browser also
        // compiles the program's optimized code on threads of its own.
        await sleep(Math.max(0, measures.reloadAt + kStartUpMs - Date.now()));
        await settle(500);
        const idle = await idlePercent(10000);
        measures.idlePagePercent = idle.page;
        measures.idleBrowserPercent = idle.browser;
        expect(idle.page < 0.2, `the waiting menu kept the page busy ${idle.page.toFixed(2)}% of the time`);
      });

      await check('the first frame comes within 3 times a plain canvas page\'s, loaded cold alike', async () => {
        // The game's page and a plain page that draws on a canvas as it loads,
        // served alike and loaded afresh by turns in a tab of their own; and
        // the plain page as a data address, which loads from no server at all.
        const plainDir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-plain-'));
        fs.writeFileSync(path.join(plainDir, 'index.html'), kPlainPage);
        const plainServer = await startServer(plainDir, 0);
        const game = await thisPage();
        const tab = await openPage('about:blank');
        // Without the console's domain, as a player's browser has no DevTools
        // attached: with it on, each Error a page makes (the runtime makes one
        // as it starts) costs a parse of its whole script for the stack.
        await browser.send('Runtime.disable');
        await browser.send('Network.enable');
        await browser.send('Network.setCacheDisabled', { cacheDisabled: true });
        await browser.send('Network.setBypassServiceWorker', { bypass: true });
        const urls = { game: baseUrl.replace('?/T', ''), plain: `http://127.0.0.1:${plainServer.address().port}/` };
        const firsts = { game: [], plain: [], inline: [] };
        try {
          for (let i = 0; i < kFirstFrameRounds; ++i) {
            firsts.game.push(await firstFrameMs(urls.game, 'Module.quorvel && Module.quorvel.firstFrameMs'));
            firsts.plain.push(await firstFrameMs(urls.plain, 'window.firstFrameMs'));
            firsts.inline.push(await firstFrameMs('data:text/html,' + kPlainPage, 'window.firstFrameMs'));
          }
        } finally {
          await browser.send('Target.closeTarget', { targetId: tab.targetId }, null);
          plainServer.closeAllConnections();
          plainServer.close();
          fs.rmSync(plainDir, { recursive: true, force: true });
          await use(game);
        }
        measures.firstFrameMs = median(firsts.game);
        measures.plainFrameMs = median(firsts.plain);
        measures.inlineFrameMs = median(firsts.inline);
        // (2.4 to 2.6 times on this machine)
        expect(measures.firstFrameMs <= 3 * measures.plainFrameMs,
               `the first frame ${firsts.game.map((ms) => ms.toFixed(0)).join(', ')} ms after the page's start, ` +
               `a plain canvas page's ${firsts.plain.map((ms) => ms.toFixed(0)).join(', ')} ms`);
      });

      await check('a first touch shows the key pad and a key puts it away', async () => {
        expect(!(await browser.eval("document.body.classList.contains('pad')")), 'the pad shows before a touch');
        await tap(4, 984);                         // the bar's empty corner
        await browser.waitFor("document.body.classList.contains('pad')", 2000, 'the pad');
        await press('ArrowDown', 'ArrowUp');
        await browser.waitFor(`!document.body.classList.contains('pad') && ${kShownSize}[0] === 1280 && ${kLaidOut}`,
                              2000, 'the pad put away');
        await waitText('Main Menu');
      });

      await check('a keyboard player shows the key pad and hides it again', async () => {
        await click('#padswitch');
        await browser.waitFor("document.body.classList.contains('pad')", 2000, 'the pad');
        await settle();
        await shot('pad_on_desktop');
        const [cw, ch] = await browser.eval(kShownSize);
        expect(cw < 1280 && cw * 3 === ch * 4, `with the pad the screen is ${cw}x${ch}`);
        expect((await screenRect(0, 0, 319, 199)) === (await canvasScreen()).pixels, 'the canvas does not show the game');
        const besidePad = screenDifference(await shownScreen(), await screenRect(0, 0, 319, 199));
        expect(!besidePad, `the page does not show the game beside the pad: ${besidePad}`);
        await click('#pad button[data-key=ArrowDown]');
        await click('#pad button[data-key=ArrowUp]');
        await settle();
        expect(await host('pad.taps') === 2, 'the pad took no clicks');
        await click('#padswitch');
        await browser.waitFor(`!document.body.classList.contains('pad') && ${kShownSize}[0] === 1280 && ${kLaidOut}`, 2000,
                              'the pad hidden');
        await waitText('Main Menu');
      });

      await check('F12 downloads the screen as a PNG', async () => {
        const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-downloads-'));
        try {
          await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads }, null);
          await browser.press('F12');
          const end = Date.now() + 5000;
          let file;
          while (!(file = fs.readdirSync(downloads).find((f) => /^SHOT\d{4}\.PNG$/.test(f)))) {
            if (Date.now() > end) throw new Error('no screenshot was downloaded');
            await sleep(50);
          }
          await sleep(200);
          const png = fs.readFileSync(path.join(downloads, file));
          expect(png.subarray(1, 4).toString() === 'PNG', `${file} is not a PNG`);
          expect(png.readUInt32BE(16) === 320 && png.readUInt32BE(20) === 200,
                 `${file} is ${png.readUInt32BE(16)}x${png.readUInt32BE(20)}, not 320x200`);
          expect(!(await host('ended')) && (await trace()).split('Starting Game Select').length === 2,
                 'F12 reached the game');
        } finally {
          fs.rmSync(downloads, { recursive: true, force: true });
        }
      });

      await check('F1 shows the quick help and a key goes back', async () => {
        await press('ArrowDown', 'Enter');         // free play
        await settle();
        await shot('free_play_browser');
        await press('Enter');                      // the first puzzle
        await waitTrace(`Start QVP: ${freePuzzle}`);
        await waitTrace('Timer should start counting');
        await settle();
        const before = await screenRect(0, 0, 249, 175);
        await browser.press('F1');
        await settle(2500, 60000);                 // the help draws in steps
        await shot('quick_help');
        expect((await screenRect(0, 0, 249, 175)) !== before, 'F1 showed nothing new');
        await browser.press(' ');
        await settle();
        expect((await screenRect(0, 0, 249, 175)) === before, 'the board did not come back as it was');
      });

      await check('the deepest screen: the time waster after a minute on the pause screen, and back', async () => {
        const before = await screenRect(0, 0, 249, 175);
        await press('Escape');                     // the pause screen
        await waitText('Time wasting..', 75000);   // after 60 idle seconds
        const frames = await host('frames');
        await sleep(2500);
        expect((await host('frames')) > frames, 'the time waster stands still');
        await shot('time_waster');
        await browser.press(' ');                  // back to the pause screen
        await settle();
        await press('Escape');                     // back to the puzzle
        await settle();
        expect((await screenRect(0, 0, 249, 175)) === before, 'the board did not come back as it was');
        measures.waitStackPeak = await host('waitStackPeak');
        expect(measures.waitStackPeak > 0 && measures.waitStackPeak < 16384,
               `a wait used ${measures.waitStackPeak} bytes of the 64 KB wait stack`);
      });

      await check('a free play puzzle played to completion, each reveal on the canvas', async () => {
        await playThrough(freeWords);
        await shot('free_play_complete');
        // After a puzzle's worth of frames that each drew only what changed,
        // the canvas still shows every pixel the game drew.
        const [shown, drawn] = await browser.eval(`[${canvasScreenExpr(false)}, ${canvasScreenExpr(true)}]`);
        const wrong = [...shown.pixels].filter((k, i) => k !== drawn.pixels[i]).length;
        expect(wrong === 0, `the canvas shows ${wrong} of the game's pixels wrong`);
      });

      await check('a tune is heard', async () => {
        // The completion tune plays while the complete screen shows.
        const peak = await loudness(600);
        const log = await host('tuneLog');
        const c1 = 65.41;   // C of octave 1 starts the completion tune
        expect(log.some((n) => Math.abs(n.freq - c1) < 0.5 && n.audible), 'the completion tune was not played');
        expect(peak > 0.01, `the analyser heard nothing (peak ${peak})`);
        measures.tunePeak = peak;
        await settle();
        await shot('free_play_complete_screen');
        await press(' ');                          // back to the menu
        await waitTrace('Starting Game Select', 5000);
      });

      await check('a collection puzzle completed and its progress saved', () => playCollectionPuzzle(collection, entries, ''));

      await check('the progress is kept across a browser restart', async () => {
        await browser.close();
        await launch(profile);
        await browser.goto(baseUrl);
        await waitStarted();
        await waitTrace('Starting Game Select');
        const prr = await browser.eval(`new TextDecoder().decode(FS.readFile('/game/save/${collection}.PRR'))`);
        expect(prr.startsWith(`${entries[0]}|#\r\n`), `after the restart ${collection}.PRR is ${JSON.stringify(prr)}`);
        await press('Enter');                      // collections
        await press('Enter');                      // the first collection
        await settle();
        await shot('progress_after_restart');
        // The second puzzle is open now: the pointer moves onto it.
        await press('ArrowRight', 'Enter');
        await settle();
        await press(' ');                          // past its message, if any
        await waitTrace('Timer should start counting');
        await settle();
        const second = readPuzzle(entries[1]).filter((w) => w.dir);
        for (const w of second) await expectHidden(w, new Set());
        await shot('second_puzzle');
      });

      await check('quitting leaves the last screen, and a key starts the game again', async () => {
        await press('Escape');                     // the pause screen
        await settle();
        await press('x');                          // quit
        await browser.waitFor('Module.quorvel.ended', 10000, 'the end');
        await waitText('Thanks for playing Quorvel..');
        await shot('exit_screen');
        await sleep(500);
        expect(await host('ended'), 'the last screen went by itself');
        await browser.press(' ');
        await browser.waitFor('Module.quorvel && !Module.quorvel.ended && Module.quorvel.frames > 0', 10000, 'a new start');
        await waitStarted();
        await waitText('Main Menu', 15000);
      });

      await browser.close();
      browser = null;
    }
    await phoneChecks(measures, freePuzzle, freeWords, collection, entries);
    await storageChecks(collection, entries);
  } finally {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    const passed = results.filter((r) => r.ok).length;
    if (measures.siteBytes !== undefined) {
      console.log(`measured: the site is ${measures.siteBytes} bytes gzipped (` +
                  measures.site.map(([f, n]) => `${f} ${n}`).join(', ') + ')');
    }
    if (measures.firstFrameMs !== undefined) {
      console.log(`measured: first frame ${measures.firstFrameMs.toFixed(0)} ms after the page's start ` +
                  `(a plain canvas page's ${measures.plainFrameMs.toFixed(0)} ms served alike, ` +
                  `${measures.inlineFrameMs.toFixed(0)} ms from a data address; medians of ${kFirstFrameRounds}), ` +
                  `start-up screen seen ${measures.startupScreenMs} ms after the reload`);
    }
    if (measures.idlePagePercent !== undefined) {
      console.log(`measured: from ${kStartUpMs / 1000} s after the load, the waiting menu kept the page's thread busy ` +
                  `${measures.idlePagePercent.toFixed(2)}% of the time; all of the browser's processes used ` +
                  `${measures.idleBrowserPercent.toFixed(2)}% of a core`);
    }
    if (measures.phoneIdlePercent !== undefined) {
      console.log(`measured: on the phone, the waiting menu with the pad kept the page's thread busy ` +
                  `${measures.phoneIdlePercent.toFixed(2)}% of the time`);
    }
    if (measures.canvasFrameMs !== undefined) {
      console.log(`measured: a tap or a swipe step on the canvas was shown at most ${measures.canvasFrameMs.toFixed(1)} ms after the touch`);
    }
    if (measures.keyFrameMs !== undefined) {
      console.log(`measured: a swipe's letters on the wheel were shown at most ${measures.keyFrameMs.toFixed(1)} ms after the touch`);
    }
    if (measures.hiddenClockSecs !== undefined) {
      console.log(`measured: hidden for 5 s, the puzzle's clock went on ${measures.hiddenClockSecs} s ` +
                  `(the puzzle showed ${measures.shownClockSecs.toFixed(1)} s of that time)`);
    }
    if (measures.wire !== undefined) {
      console.log(`measured: the site on the wire: ${measures.wire.br} bytes with brotli, ${measures.wire.gzip} with gzip, ` +
                  `${measures.wire.identity} without`);
    }
    if (measures.waitStackPeak !== undefined) {
      console.log(`measured: the deepest wait kept ${measures.waitStackPeak} bytes of the program's stack`);
    }
    console.log(`${passed} passed, ${results.length - passed} failed`);
  }
}

main().then(() => process.exit(results.every((r) => r.ok) && results.length ? 0 : 1), (err) => {
  if (!results.some((r) => !r.ok)) console.log(`not ok - ${err.stack}`);
  process.exit(1);
});
