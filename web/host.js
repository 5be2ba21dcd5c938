// The page side of the web host (machine/web_host.cpp): the canvas, the keys
// (from the keyboard or the touch key pad), the speaker, the player's files in
// IndexedDB, and the offline copy of the site.  Built in front of the
// program's own script, so it sees Module and FS.
(function () {
  'use strict';
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const status = document.getElementById('status');
  const ctx = canvas.getContext('2d');
  // The game's own pixels, 320x200 (or 640x200 for the text screen).
  const source = document.createElement('canvas');
  source.width = 320;
  source.height = 200;
  const sctx = source.getContext('2d');
  // The whole-number enlargement that the last smooth step starts from.
  const middle = document.createElement('canvas');
  const mctx = middle.getContext('2d');
  let image = null;

  const keys = [];
  let waker = null;
  let running = false;
  let finished = false;
  let holding = null;    // ends the wait on the last screen

  const host = {
    firstFrameMs: null,   // ms from the page's start to the first frame
    frames: 0,
    tuneLog: [],          // every note the speaker was given, newest last
    audio: null,          // the AudioContext, once made
    analyser: null,
    source: source,
    ended: false,
  };
  Module.quorvel = host;

  function say(text) {
    status.textContent = text;
  }

  // The command line: the page's query, e.g. index.html?/T for a trace.
  let query = location.search.replace(/^\?/, '');
  try {
    query = decodeURIComponent(query);
  } catch (err) {
    // kept as it is
  }
  Module.arguments = query ? query.split(' ').filter(Boolean) : [];
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.onAbort = (what) => say('Quorvel stopped: ' + what);

  // ---- screen ----

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    // The canvas's share of the page, in CSS pixels (all of it without the pad).
    const area = placePad(window.innerWidth, window.innerHeight - bar.offsetHeight);
    const availW = Math.floor(area.w * dpr);
    const availH = Math.floor(area.h * dpr);
    // 4:3 as a monitor showed it, in whole device pixels.
    let w = availW, h = Math.floor(availW * 3 / 4);
    if (h > availH) {
      h = availH;
      w = Math.floor(availH * 4 / 3);
    }
    w = Math.max(w, 4);
    h = Math.max(h, 3);
    canvas.width = w;
    canvas.height = h;
    canvas.style.width = w / dpr + 'px';
    canvas.style.height = h / dpr + 'px';
    canvas.style.left = (Math.round(area.x * dpr) + Math.floor((availW - w) / 2)) / dpr + 'px';
    canvas.style.top = (Math.round(area.y * dpr) + Math.floor((availH - h) / 2)) / dpr + 'px';
    draw();
  }

  // Every game pixel the same size and sharp: a whole-number enlargement
  // without smoothing, then a smooth step of less than one pixel to the exact
  // size (none at all where the size is a whole multiple both ways).
  function draw() {
    const sw = source.width, sh = source.height, dw = canvas.width, dh = canvas.height;
    const kx = Math.max(1, Math.floor(dw / sw)), ky = Math.max(1, Math.floor(dh / sh));
    if (kx * sw === dw && ky * sh === dh) {
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(source, 0, 0, dw, dh);
      return;
    }
    if (middle.width !== kx * sw || middle.height !== ky * sh) {
      middle.width = kx * sw;
      middle.height = ky * sh;
    }
    mctx.imageSmoothingEnabled = false;
    mctx.drawImage(source, 0, 0, middle.width, middle.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'low';
    ctx.drawImage(middle, 0, 0, dw, dh);
  }

  // rgb: the colours 0 to 3 show now (0xRRGGBB), for those who read the screen.
  // Only the rectangle x, y, rw, rh of the pixels has changed (all of them
  // when it is not given, or the size is new).
  host.show = function (pixels, w, h, rgb, x, y, rw, rh) {
    host.colours = Array.from(rgb);
    if (source.width !== w || source.height !== h || !image || rw === undefined) {
      source.width = w;
      source.height = h;
      image = sctx.createImageData(w, h);
      x = 0;
      y = 0;
      rw = w;
      rh = h;
    }
    for (let r = y; r < y + rh; r++) {
      const at = (r * w + x) * 4;
      image.data.set(pixels.subarray(at, at + rw * 4), at);
    }
    sctx.putImageData(image, 0, 0, x, y, rw, rh);
    draw();
    host.frames++;
    if (host.firstFrameMs === null) {
      host.firstFrameMs = performance.now();
      say(db ? '' : 'This browser keeps no files for the page: settings and progress last until it closes. ');
    }
  };

  // F12: the screen as the game drew it, as a PNG download.
  function screenshot() {
    let n = Number(localStorage.getItem('quorvel-shot') || '0') + 1;
    localStorage.setItem('quorvel-shot', String(n));
    source.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = 'SHOT' + String(n).padStart(4, '0') + '.PNG';
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }, 'image/png');
  }

  // ---- keyboard ----

  const kExtended = {
    F1: 59, F2: 60, F3: 61, Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75,
    ArrowRight: 77, End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
  };
  const kPlain = { Backspace: 8, Enter: 13, Escape: 27 };
  // Keys typed ahead: the program's key buffer holds this many, and says so
  // when it opens the page.
  let keyQueue = 0;

  // A key's code for the program: the character, 256 + the scan code for an
  // extended key, 'shot' for F12, or null for keys the browser keeps.
  function keyCode(e) {
    if (e.metaKey || (e.ctrlKey && !e.getModifierState('AltGraph')) || (e.altKey && !e.ctrlKey)) return null;
    return namedKeyCode(e.key);
  }

  // The same for a key's name as the browser gives it ("Enter", "a", "F12").
  function namedKeyCode(name) {
    if (name === 'F12') return 'shot';
    if (name in kExtended) return 256 + kExtended[name];
    if (name in kPlain) return kPlain[name];
    if (name.length === 1) {
      const c = name.charCodeAt(0);
      if (c >= 32 && c < 127) return c;
    }
    return null;
  }

  function onKey(e) {
    if (e.isComposing) return;
    resumeAudio();
    const code = keyCode(e);
    if (code === null) return;
    e.preventDefault();
    keyboardUsed();
    takeKey(code, e.repeat);
  }
  window.addEventListener('keydown', onKey);
  window.addEventListener('pointerdown', () => resumeAudio());
  // A finger lets the sound start only when it lifts.
  window.addEventListener('pointerup', () => resumeAudio());

  // A key from the keyboard or the pad goes into the one buffer the program
  // reads; repeat: a held key's repeat.
  function takeKey(code, repeat) {
    if (code === 'shot') {
      if (!repeat) screenshot();
      return;
    }
    if (finished) {
      if (!repeat && holding) holding();
      return;
    }
    if (!running) return;
    if (keys.length < keyQueue) keys.push(code);
    if (waker) waker();
  }

  host.nextKey = () => (keys.length ? keys.shift() : -1);
  host.pendingKeys = () => keys.length;

  // The program waits here: a key ends the wait at once.  A wait of 0 only
  // hands over to the page for a moment, to show the canvas and take keys;
  // a negative one lasts until a key.
  const channel = new MessageChannel();
  const handOvers = [];
  channel.port1.onmessage = () => handOvers.shift()();
  // The most of its stack space the program has used for a wait (bytes of
  // the Asyncify stack: 64 KB).
  host.waitStackPeak = 0;
  function notePeak() {
    const data = Asyncify.currData;
    if (data) host.waitStackPeak = Math.max(host.waitStackPeak, HEAP32[data >> 2] - (data + 12));
  }

  host.wait = function (ms) {
    if (ms === 0) {
      return new Promise((resolve) => {
        handOvers.push(() => {
          notePeak();
          resolve();
        });
        channel.port2.postMessage(0);
      });
    }
    if (keys.length) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = ms < 0 ? null : setTimeout(() => {
        waker = null;
        notePeak();
        resolve();
      }, ms);
      waker = () => {
        if (timer !== null) clearTimeout(timer);
        waker = null;
        notePeak();
        resolve();
      };
    });
  };

  // ---- speaker ----

  let master = null;
  let wallEnd = 0;       // page-clock second at which the queued notes end
  let audioEnd = 0;      // the same on the audio clock
  const sounding = new Set();

  function startAudio() {
    try {
      const audio = new (window.AudioContext || window.webkitAudioContext)();
      master = audio.createGain();
      master.gain.value = 0.08;
      const analyser = audio.createAnalyser();
      analyser.fftSize = 2048;
      master.connect(analyser);
      analyser.connect(audio.destination);
      host.audio = audio;
      host.analyser = analyser;
    } catch (err) {
      host.audio = null;
    }
  }

  // Browsers may hold sound back until the player's first key or click.
  let allowed = false;   // the browser has let the sound run once
  function resumeAudio() {
    const audio = host.audio;
    if (!audio || audio.state !== 'suspended' || allowed) return;
    audio.resume().then(() => {
      allowed = true;
      restTimer = setTimeout(rest, kRestMs);
    }, () => {});
  }

  // A running audio context works all the time, sounding or not: it rests
  // when the speaker has been quiet for a while and wakes for the next note.
  const kRestMs = 1500;
  let restTimer = 0;
  function rest() {
    restTimer = 0;
    const audio = host.audio;
    if (!audio || audio.state !== 'running') return;
    const left = audioEnd - audio.currentTime;
    if (left > 0) {
      restTimer = setTimeout(rest, left * 1000 + kRestMs);
      return;
    }
    audio.suspend().catch(() => {});
  }
  function wake() {
    const audio = host.audio;
    clearTimeout(restTimer);
    restTimer = 0;
    if (audio.state === 'running') {
      allowed = true;
      return true;
    }
    if (!allowed) return false;
    // Notes queued while it wakes sound when it runs again.
    audio.resume().catch(() => {});
    return true;
  }

  host.tone = function (freq, soundSecs, totalSecs, background) {
    const now = performance.now() / 1000;
    const idle = wallEnd <= now;
    if (idle) wallEnd = now;
    const at = wallEnd;
    wallEnd += totalSecs;
    const audio = host.audio;
    let audible = false;
    if (audio && wake()) {
      if (idle || audioEnd < audio.currentTime) audioEnd = audio.currentTime + 0.01;
      const start = audioEnd;
      audioEnd += totalSecs;
      if (freq > 0 && soundSecs > 0) {
        const osc = audio.createOscillator();
        osc.type = 'square';
        osc.frequency.value = freq;
        osc.connect(master);
        osc.start(start);
        osc.stop(start + soundSecs);
        sounding.add(osc);
        osc.onended = () => sounding.delete(osc);
        audible = true;
      }
      restTimer = setTimeout(rest, (audioEnd - audio.currentTime) * 1000 + kRestMs);
    }
    host.tuneLog.push({ freq, soundSecs, totalSecs, background, at, audible });
    if (host.tuneLog.length > 2000) host.tuneLog.splice(0, 1000);
  };

  // Seconds until the queued notes have sounded, by the page's clock, so a
  // tune always ends even while the browser keeps the sound muted.
  host.queuedSecs = () => Math.max(0, wallEnd - performance.now() / 1000);

  host.clearAudio = function () {
    for (const osc of sounding) {
      try {
        osc.stop();
      } catch (err) {
        // already stopped
      }
    }
    sounding.clear();
    wallEnd = 0;
    audioEnd = 0;
  };

  // ---- the player's files ----

  const kGameRoot = '/game';
  // What the program is told when a file cannot be stored (web_host.cpp
  // turns them into the window build's messages).
  const kStoreFull = 1, kStoreMissing = 2, kStoreFailed = 3;
  let db = null;
  let storageMissing = false;   // the browser gives the page no storage (a private window)

  // The storage's troubles are said on the page too, and stay said.
  let storageNote = null;
  function sayStorage(text) {
    if (!storageNote) {
      storageNote = document.createElement('span');
      storageNote.id = 'storage';
      storageNote.setAttribute('role', 'alert');
      storageNote.style.cssText = 'color: #ff5555; margin-left: 1em;';
      status.after(storageNote);
    }
    storageNote.textContent = text;
    storageNote.title = text;
  }

  function openDb() {
    return new Promise((resolve, reject) => {
      const req = indexedDB.open('quorvel', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('files');
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error('blocked'));
    });
  }

  function absolute(name) {
    const parts = [];
    const full = name.startsWith('/') ? name : FS.cwd() + '/' + name;
    for (const p of full.split('/')) {
      if (p === '' || p === '.') continue;
      if (p === '..') parts.pop();
      else parts.push(p);
    }
    return '/' + parts.join('/');
  }

  // Settles once: at the first of the callbacks, or after ms with `late`
  // (the game never hangs on its storage).
  function settleOnce(ms, late, start) {
    return new Promise((resolve) => {
      let settled = false;
      const done = (v) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        resolve(v);
      };
      const timer = setTimeout(() => done(late), ms);
      try {
        start(done);
      } catch (err) {
        done(kStoreFailed);
      }
    });
  }

  // One change to the store; resolves with 0 when it is committed, else
  // with what kept it from being stored.
  function store(change) {
    if (!db) return Promise.resolve(storageMissing ? kStoreMissing : 0);
    return settleOnce(2000, 0, (done) => {
      const tx = db.transaction('files', 'readwrite');
      const failed = () => done(tx.error && tx.error.name === 'QuotaExceededError' ? kStoreFull : kStoreFailed);
      change(tx.objectStore('files'));
      tx.oncomplete = () => done(0);
      tx.onerror = failed;
      tx.onabort = failed;
    });
  }

  // A file as the store holds it: its bytes, null when not there, undefined
  // when it cannot be read.
  function stored(path) {
    if (!db) return Promise.resolve(undefined);
    return settleOnce(2000, undefined, (done) => {
      const get = db.transaction('files', 'readonly').objectStore('files').get(path);
      get.onsuccess = () => done(get.result === undefined ? null : new Uint8Array(get.result));
      get.onerror = () => done(undefined);
    });
  }

  // The game folder takes the file as the store holds it (a file the store
  // does not hold goes).
  function putBack(path, data) {
    try {
      if (data) {
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, data);
      } else if (data === null) {
        FS.unlink(path);
      }
    } catch (err) {
      // nothing there to remove
    }
  }

  const kStoreTroubles = {
    [kStoreFull]: 'The browser\u2019s storage for this page is full: the last save was not kept (the one before it was).',
    [kStoreMissing]: 'This browser keeps no files for this page (a private window?): nothing can be saved.',
    [kStoreFailed]: 'The browser could not store the last save (the one before it was kept).',
  };

  // A file the store refused leaves the game folder as the store holds it,
  // so that the old save stays whole here too.
  host.fileSaved = function (name) {
    keepSaves();
    const path = absolute(name);
    let data;
    try {
      data = FS.readFile(path);
    } catch (err) {
      return Promise.resolve(0);
    }
    return store((files) => files.put(data, path)).then(async (trouble) => {
      if (!trouble) return 0;
      sayStorage(kStoreTroubles[trouble]);
      if (trouble !== kStoreMissing) putBack(path, await stored(path));
      return trouble;
    });
  };

  host.fileRemoved = function (name) {
    const path = absolute(name);
    return store((files) => files.delete(path)).then((trouble) => {
      if (trouble) sayStorage(kStoreTroubles[trouble]);
      return trouble;
    });
  };

  // While the game reads and rewrites a file (a progress file), no other of
  // the page's tabs does the same, and what another stored since comes in
  // first.  A lock not granted within seconds is gone without.
  const heldLocks = new Map();
  host.lockFile = async function (name) {
    const path = absolute(name);
    if (navigator.locks && !heldLocks.has(path)) {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), 5000);
      await new Promise((taken) => {
        navigator.locks.request('quorvel ' + path, { signal: giveUp.signal }, () => new Promise((release) => {
          heldLocks.set(path, release);
          taken();
        })).catch(() => taken());
      });
      clearTimeout(timer);
    }
    const data = await stored(path);
    if (data) putBack(path, data);
    return 0;
  };

  host.unlockFile = function (name) {
    const path = absolute(name);
    const release = heldLocks.get(path);
    heldLocks.delete(path);
    if (release) release();
  };

  // Before the program starts: the saved files go back into the game folder.
  function loadSaved() {
    addRunDependency('quorvel-saved');
    const finish = () => removeRunDependency('quorvel-saved');
    const missing = (err) => {
      console.warn('no storage for saved files: ' + err);
      storageMissing = true;
      sayStorage(kStoreTroubles[kStoreMissing]);
      finish();
    };
    let request;
    try {
      request = openDb();
    } catch (err) {
      missing(err);
      return;
    }
    request.then((opened) => {
      db = opened;
      const tx = db.transaction('files', 'readonly');
      const files = tx.objectStore('files');
      const cursor = files.openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        const path = String(c.key);
        if (path.startsWith(kGameRoot + '/')) {
          try {
            FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            FS.writeFile(path, new Uint8Array(c.value));
          } catch (err) {
            console.warn('could not restore ' + path + ': ' + err);
          }
        }
        c.continue();
      };
      tx.oncomplete = finish;
      tx.onerror = finish;
      tx.onabort = finish;
    }, missing);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdirTree(kGameRoot + '/save');
    FS.chdir(kGameRoot);
    loadSaved();
  });

  // ---- the key pad, for a phone or tablet without a keyboard ----

  // Rows of [label, key name, width in twentieths of the pad's width]; a
  // blank key name is a gap.  Every key the game reads is here.
  const kPadRows = [
    [['Esc', 'Escape', 4], ['F1', 'F1', 4], ['F2', 'F2', 4], ['F3', 'F3', 4], ['F12', 'F12', 4]],
    [['Home', 'Home', 5], ['End', 'End', 5], ['PgUp', 'PageUp', 5], ['PgDn', 'PageDown', 5]],
    'QWERTYUIOP'.split('').map((c) => [c, c, 2]),
    [['', '', 1], ...'ASDFGHJKL'.split('').map((c) => [c, c, 2])],
    [['', '', 1], ...'ZXCVBNM'.split('').map((c) => [c, c, 2]), ['\u232b', 'Backspace', 5]],
    [['\u2190', 'ArrowLeft', 2], ['\u2191', 'ArrowUp', 2], ['\u2193', 'ArrowDown', 2], ['\u2192', 'ArrowRight', 2],
     ['Space', ' ', 6], ['Enter', 'Enter', 6]],
  ];
  const kKeyLeastPx = 44;      // the least height of a key (CSS pixels)
  const kKeyMostPx = 76;       // and the most, on a tall screen
  const kPadLeastWidth = 300;  // the pad beside the screen
  const kPadMostWidth = 640;
  const pad = document.getElementById('pad');
  const padSwitch = document.getElementById('padswitch');
  let padShown = false;
  let padAuto = false;         // shown on its own, not by the player's choice
  host.pad = { taps: 0 };

  function buildPad() {
    for (const row of kPadRows) {
      let column = 1;
      for (const entry of row) {
        // (no destructuring here: the build's minifier mangles it in a loop head)
        const label = entry[0], name = entry[1], span = entry[2];
        if (name) {
          const key = document.createElement('button');
          key.type = 'button';
          key.textContent = label;
          key.dataset.key = name;
          key.tabIndex = -1;
          if (label.length > 2) key.className = 'wide';
          key.style.gridColumn = column + ' / span ' + span;
          pad.append(key);
        }
        column += span;
      }
    }
    pad.style.gridTemplateRows = 'repeat(' + kPadRows.length + ', 1fr)';
    pad.addEventListener('touchstart', onPadTouch, { passive: false });
    pad.addEventListener('touchend', onPadRelease);
    pad.addEventListener('touchcancel', onPadRelease);
    pad.addEventListener('mousedown', onPadMouse);
    pad.addEventListener('mouseup', releaseAll);
    pad.addEventListener('mouseleave', releaseAll);
    pad.addEventListener('contextmenu', (e) => e.preventDefault());
    // The switch never keeps the focus, where Space or Enter would press it.
    padSwitch.addEventListener('mousedown', (e) => e.preventDefault());
    padSwitch.addEventListener('click', () => {
      padSwitch.blur();
      showPad(!padShown, false);
      try {
        localStorage.setItem('quorvel-pad', padShown ? 'shown' : 'hidden');
      } catch (err) {
        // the choice lasts for this visit
      }
    });
  }

  // Where the pad goes: under the screen when that leaves the larger screen
  // (a phone held upright), else beside it.  Places the pad and gives the
  // screen's area, in CSS pixels.
  function placePad(width, height) {
    if (!padShown) return { x: 0, y: 0, w: width, h: height };
    const rows = kPadRows.length;
    const leastHeight = rows * kKeyLeastPx;
    const under = Math.min(width / 4, (height - leastHeight) / 3);
    const beside = Math.min((width - kPadLeastWidth) / 4, height / 3);
    let screen, place;
    if (under >= beside) {
      // The screen the full width at the top, the pad at the bottom.
      const ph = Math.min(Math.max(height - Math.floor(width * 3 / 4), leastHeight), rows * kKeyMostPx);
      place = { x: 0, y: height - ph, w: width, h: ph };
      screen = { x: 0, y: 0, w: width, h: Math.min(height - ph, width * 3 / 4) };
    } else {
      const pw = Math.min(Math.max(width - Math.floor(height * 4 / 3), kPadLeastWidth), kPadMostWidth);
      const ph = Math.min(height, rows * kKeyMostPx);
      place = { x: width - pw, y: height - ph, w: pw, h: ph };
      screen = { x: 0, y: 0, w: width - pw, h: height };
    }
    pad.style.left = place.x + 'px';
    pad.style.top = place.y + 'px';
    pad.style.width = place.w + 'px';
    pad.style.height = place.h + 'px';
    return screen;
  }

  function showPad(shown, auto) {
    padAuto = shown && auto;
    if (shown === padShown) return;
    padShown = shown;
    document.body.classList.toggle('pad', shown);
    padSwitch.textContent = shown ? 'Hide keys' : 'Show keys';
    layout();
  }

  // A key pressed on a keyboard puts away the pad that came by itself.
  function keyboardUsed() {
    if (padAuto) showPad(false, false);
  }

  function padKey(target) {
    return target instanceof Element ? target.closest('#pad button') : null;
  }

  function pressPadKey(key) {
    key.classList.add('down');
    host.pad.taps++;
    resumeAudio();
    takeKey(namedKeyCode(key.dataset.key), false);
  }

  function onPadTouch(e) {
    e.preventDefault();   // no mouse events after it, no zoom, no focus
    for (const t of e.changedTouches) {
      const key = padKey(t.target);
      if (key) pressPadKey(key);
    }
  }

  function onPadRelease(e) {
    for (const t of e.changedTouches) {
      const key = padKey(t.target);
      if (key) key.classList.remove('down');
    }
  }

  function onPadMouse(e) {
    if (e.button !== 0) return;
    e.preventDefault();   // the keyboard's focus stays where it was
    const key = padKey(e.target);
    if (key) pressPadKey(key);
  }

  function releaseAll() {
    for (const key of pad.querySelectorAll('button.down')) key.classList.remove('down');
  }

  // A tap on the screen is Enter (it goes on from a screen that waits for
  // any key, picks the marked entry of a menu, submits the typed word); a
  // swipe is the arrow key its way.
  const kSwipePx = 30;
  let swipeFrom = null;
  function onScreenTouch(e) {
    e.preventDefault();
    if (e.touches.length === 1) {
      const t = e.changedTouches[0];
      swipeFrom = { x: t.clientX, y: t.clientY };
    } else {
      swipeFrom = null;
    }
  }

  function onScreenRelease(e) {
    e.preventDefault();
    if (!swipeFrom || e.touches.length) return;
    const t = e.changedTouches[0];
    const dx = t.clientX - swipeFrom.x, dy = t.clientY - swipeFrom.y;
    swipeFrom = null;
    let name = 'Enter';
    if (Math.max(Math.abs(dx), Math.abs(dy)) >= kSwipePx) {
      if (Math.abs(dx) > Math.abs(dy)) name = dx > 0 ? 'ArrowRight' : 'ArrowLeft';
      else name = dy > 0 ? 'ArrowDown' : 'ArrowUp';
    }
    resumeAudio();
    takeKey(namedKeyCode(name), false);
  }

  // The pad shows by itself where the pointer is a finger, or at the first
  // touch; the player's own choice, once made, holds.
  function startTouch() {
    buildPad();
    canvas.addEventListener('touchstart', onScreenTouch, { passive: false });
    canvas.addEventListener('touchend', onScreenRelease, { passive: false });
    canvas.addEventListener('touchcancel', () => (swipeFrom = null));
    let choice = null;
    try {
      choice = localStorage.getItem('quorvel-pad');
    } catch (err) {
      // none kept
    }
    if (choice === 'shown') showPad(true, false);
    if (choice) return;
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showPad(true, true);
    window.addEventListener('touchstart', () => {
      if (!padShown) showPad(true, true);
    }, { once: true, passive: true, capture: true });
  }

  // ---- offline, and the saves kept ----

  // A change of the device-pixel ratio alone (another screen, a zoom) fires
  // no resize: the canvas is laid out again at the new ratio.
  let ratioQuery = null;
  function watchRatio() {
    if (!window.matchMedia) return;
    ratioQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', () => {
      layout();
      watchRatio();
    }, { once: true });
  }

  // The worker (sw.js) keeps every file of one build, so that the game
  // starts without the network.  A new build's worker takes over at once;
  // a page still loading starts again on the new build, a running one keeps
  // what it has and the next visit gets the new build whole.
  host.offline = { worker: null, updated: false };
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!hadWorker) return;
      if (!running && !finished) {
        location.reload();
        return;
      }
      host.offline.updated = true;
      say('A new version of Quorvel is ready: it starts at the next visit. ');
    });
    navigator.serviceWorker.register('sw.js').then((reg) => {
      host.offline.worker = reg.scope;
    }, (err) => console.warn('no offline copy: ' + err));
  }

  // The saves stay in the browser's storage even when the device runs low on
  // space, where the browser allows it (asked once, at the first save).
  host.persisted = null;
  function keepSaves() {
    if (host.persisted !== null) return;
    host.persisted = false;
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted()
      .then((kept) => kept || navigator.storage.persist())
      .then((kept) => (host.persisted = kept), () => {});
  }

  // ---- the program's run ----

  host.open = function (keyBufferSize) {
    keyQueue = keyBufferSize;
    layout();
    window.addEventListener('resize', layout);
    running = true;
    return true;
  };

  host.startAudio = function () {
    if (!host.audio) startAudio();
    if (host.audio && host.audio.state === 'running') {
      allowed = true;
      restTimer = setTimeout(rest, kRestMs);
    }
  };

  host.stopAudio = function () {
    host.clearAudio();
    if (host.audio && host.audio.state === 'running') host.audio.suspend().catch(() => {});
  };

  function offerRestart(text) {
    status.textContent = '';
    const button = document.createElement('button');
    button.textContent = 'Start again';
    button.addEventListener('click', () => (holding ? holding() : location.reload()));
    status.append(text, button);
  }

  // The last screen stays until a key or the button.
  host.holdLastScreen = function () {
    running = false;
    finished = true;
    host.ended = true;
    keys.length = 0;
    offerRestart('Quorvel has ended. Press a key or ');
    return new Promise((resolve) => {
      holding = () => {
        holding = null;
        host.held = true;
        resolve();
      };
    });
  };

  // The program is over: after its last screen it starts again.
  host.close = function () {
    running = false;
    finished = true;
    host.ended = true;
    if (host.held) location.reload();
    else offerRestart('Quorvel has ended. ');
  };

  say('Loading Quorvel...');
  startTouch();
  layout();
  watchRatio();
  window.addEventListener('load', keepOffline);
})();
