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
  let image = null;

  const keys = [];
  let waker = null;
  // Latency of the screen: when the newest key or pointer event not yet
  // answered by a frame came (a press that changes nothing waits for no
  // frame; the release after it may), and each wait from one to the frame
  // that showed it (ms).
  let unanswered = null;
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
    pointerFrameMs: [],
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
    barHeight = bar.offsetHeight;
    const area = placePad(window.innerWidth, window.innerHeight - barHeight);
    const availW = Math.floor(area.w * dpr);
    const availH = Math.floor(area.h * dpr);
    // 4:3 as a monitor showed it, in whole device pixels.
    let w = availW, h = Math.floor(availW * 3 / 4);
    if (h > availH) {
      h = availH;
      w = Math.floor(availH * 4 / 3);
    }
    // Never narrower than the game's own 320 pixels where the room holds
    // them: the pixels a little less tall then.
    const least = Math.ceil(320 * dpr);
    if (w < least && availW >= least && h >= Math.ceil(200 * dpr)) w = least;
    w = Math.max(w, 4);
    h = Math.max(h, 3);
    shownW = w;
    shownH = h;
    canvas.style.width = w / dpr + 'px';
    canvas.style.height = h / dpr + 'px';
    canvas.style.left = (Math.round(area.x * dpr) + Math.floor((availW - w) / 2)) / dpr + 'px';
    canvas.style.top = (Math.round(area.y * dpr) + Math.floor((availH - h) / 2)) / dpr + 'px';
    if (host.frames > 0) draw();   // before the first frame there is nothing to show
  }
  // The screen's size on the page, in device pixels, and the bar's height it
  // was laid out for: a bar grown to two lines (a longer message) makes room.
  let shownW = 0, shownH = 0;
  let barHeight = 0;
  if (window.ResizeObserver) {
    new ResizeObserver(() => {
      if (bar.offsetHeight !== barHeight) layout();
    }).observe(bar);
  }

  // Every game pixel the same size and sharp: the canvas holds a whole-number
  // enlargement without smoothing, and the page shows it at the exact size,
  // a smooth step of less than one pixel (none at all where the size is a
  // whole multiple both ways).
  // With a rectangle of the screen (x, y, rw, rh), only that part is drawn
  // again, unless the canvas has changed its size.
  function draw(x, y, rw, rh) {
    const sw = source.width, sh = source.height;
    const kx = Math.max(1, Math.floor(shownW / sw)), ky = Math.max(1, Math.floor(shownH / sh));
    const w = kx * sw, h = ky * sh;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      rw = undefined;
    }
    ctx.imageSmoothingEnabled = false;
    if (rw === undefined) ctx.drawImage(source, 0, 0, w, h);
    else ctx.drawImage(source, x, y, rw, rh, x * kx, y * ky, rw * kx, rh * ky);
  }

  // A canvas the browser has had to clear (its context lost and given back)
  // is drawn again whole.
  function redrawWhole() {
    if (!image) return;
    sctx.putImageData(image, 0, 0);
    draw();
  }
  canvas.addEventListener('contextrestored', redrawWhole);
  source.addEventListener('contextrestored', redrawWhole);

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
    draw(x, y, rw, rh);
    host.frames++;
    if (unanswered !== null) {
      host.pointerFrameMs.push(performance.now() - unanswered);
      if (host.pointerFrameMs.length > 500) host.pointerFrameMs.splice(0, 250);
      unanswered = null;
    }
    if (host.firstFrameMs === null) {
      host.firstFrameMs = performance.now();
      setTimeout(makeAudio, 0);
      say('');
      saved.catch(() => say('This browser keeps no files for the page: settings and progress last until it closes. '));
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
    unanswered = performance.now();
    if (waker) waker();
  }

  host.nextKey = () => (keys.length ? keys.shift() : -1);
  host.pendingKeys = () => keys.length + pointers.length;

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
    if (keys.length || pointers.length) return Promise.resolve();
    // A wait longer than a frame (or with no end): the program has taken
    // every event and shown what they changed (a changed screen waits a
    // frame at most), so an event that changed nothing waits for no frame.
    if (ms < 0 || ms > 20) unanswered = null;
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
    makeAudio();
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
    makeAudio();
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

  // The player's files, read from the store as soon as the script runs, so
  // that the reading overlaps the program's start; resolves with
  // [path, contents] pairs, or rejects when the browser keeps no store.
  function readSaved() {
    return openDb().then((opened) => new Promise((resolve) => {
      db = opened;
      const saved = [];
      const tx = db.transaction('files', 'readonly');
      const cursor = tx.objectStore('files').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        saved.push([String(c.key), c.value]);
        c.continue();
      };
      tx.oncomplete = () => resolve(saved);
      tx.onerror = () => resolve(saved);
      tx.onabort = () => resolve(saved);
    }));
  }
  let saved;
  try {
    saved = readSaved();
  } catch (err) {
    saved = Promise.reject(err);
  }
  saved.catch(() => {});

  // The player's files put back in the game's folder, once the shipped ones
  // are there.
  function restoreSaved() {
    return saved.then((files) => {
      for (const file of files) {
        const path = file[0];
        if (!path.startsWith(kGameRoot + '/')) continue;
        try {
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, new Uint8Array(file[1]));
        } catch (err) {
          console.warn('could not restore ' + path + ': ' + err);
        }
      }
    }, (err) => {
      console.warn('no storage for saved files: ' + err);
      storageMissing = true;
      sayStorage(kStoreTroubles[kStoreMissing]);
    });
  }

  // The shipped data, packed in one file by web/stage_data.cmake (a line with
  // the JSON list of the files' names and sizes, then their contents in that
  // order) and fetched by the page's head (index.html), laid out as the game's
  // folder: each file a node of the memory file system over its own part of
  // the one buffer, nothing copied.
  function unpackData(buffer) {
    const bytes = new Uint8Array(buffer);
    const end = bytes.indexOf(10);
    const index = end < 0 ? null : JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
    if (!Array.isArray(index)) throw new Error('quorvel.data has no index');
    const folders = new Map();
    function folder(name) {
      let node = folders.get(name);
      if (!node) {
        const path = name ? kGameRoot + '/' + name : kGameRoot;
        FS.mkdirTree(path);
        node = FS.lookupPath(path).node;
        folders.set(name, node);
      }
      return node;
    }
    let at = end + 1;
    for (let i = 0; i + 1 < index.length; i += 2) {
      const name = String(index[i]), size = Number(index[i + 1]);
      const slash = name.lastIndexOf('/');
      const parent = folder(slash < 0 ? '' : name.substring(0, slash));
      const node = parent.node_ops.mknod(parent, name.substring(slash + 1), kShippedFileMode, 0);
      node.contents = bytes.subarray(at, at + size);
      node.usedBytes = size;
      at += size;
    }
    if (at !== bytes.length) throw new Error('quorvel.data holds ' + bytes.length + ' bytes, its index ' + at);
  }
  const kShippedFileMode = 0o100777;   // a regular file anyone may read and write

  // The game's folder fills while the program starts and shows its first
  // screen (which reads no file); its first look at a file waits until the
  // shipped files and then the player's are in.  Never, when the data
  // cannot be had.
  let filesIn = false;
  let filesReady = null;
  function fillFolder() {
    filesReady = window.quorvelData.then(unpackData).then(restoreSaved).then(() => {
      filesIn = true;
    }, (err) => {
      say('Quorvel could not start: ' + err);
      return new Promise(() => {});
    });
  }

  // A file system call of the program's that comes before its files: it
  // waits for them (Asyncify; web.cmake names these calls as ones that may).
  function afterFiles(call) {
    return function () {
      if (filesIn && Asyncify.state === Asyncify.State.Normal) return call.apply(null, arguments);
      const args = arguments;
      return Asyncify.handleSleep((wakeUp) => filesReady.then(() => wakeUp(call.apply(null, args))));
    };
  }
  function filesFirst(imports) {
    for (const module of Object.values(imports)) {
      for (const name of Object.keys(module)) {
        const f = module[name];
        if (typeof f === 'function' && f.name.startsWith('___syscall_')) module[name] = afterFiles(f);
      }
    }
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdirTree(kGameRoot + '/save');
    FS.chdir(kGameRoot);
    fillFolder();
  });

  // The program compiled by the page as it loaded (index.html).
  Module.instantiateWasm = (imports, receive) => {
    filesFirst(imports);
    window.quorvelProgram
      .then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)))
      .catch((err) => say('Quorvel could not start: ' + err));
    return {};
  };

  // ---- the canvas under a finger or the mouse ----

  // Presses, moves and releases of one finger (the first down, till it
  // lifts) or of the left mouse button, in the game screen's own 320x200,
  // for the program's pointer queue.  A move of the mouse with no button
  // down is no event for the game.  Packed as kind << 20 | x << 10 | y.
  const kPress = 0, kMove = 1, kRelease = 2;
  const pointers = [];
  let canvasPointer = null;

  function screenPoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * 320) / r.width);
    const y = Math.floor(((e.clientY - r.top) * 200) / r.height);
    return [Math.min(319, Math.max(0, x)), Math.min(199, Math.max(0, y))];
  }

  function queuePointer(kind, e) {
    const [x, y] = screenPoint(e);
    pointers.push((kind << 20) | (x << 10) | y);
    if (pointers.length > 256) pointers.splice(0, pointers.length - 256);
    unanswered = performance.now();
    if (waker) waker();
  }

  host.nextPointer = () => (pointers.length ? pointers.shift() : -1);

  canvas.addEventListener('pointerdown', (e) => {
    if (canvasPointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();
    if (finished) {
      if (holding) holding();
      return;
    }
    if (!running) return;
    canvasPointer = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {
      // the events still come while the finger stays on the canvas
    }
    queuePointer(kPress, e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerId !== canvasPointer) return;
    // Every point a fast finger passed through, so no letter is skipped.
    const all = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const c of all.length ? all : [e]) queuePointer(kMove, c);
  });
  const endCanvasPointer = (e) => {
    if (e.pointerId !== canvasPointer) return;
    canvasPointer = null;
    queuePointer(kRelease, e);
  };
  canvas.addEventListener('pointerup', endCanvasPointer);
  canvas.addEventListener('pointercancel', endCanvasPointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- the pad: the keys the screen on view reads ----

  // The game names them (host.screenKeys): what each does ("Submit",
  // "Shuffle", "Up"), and on the play screen the letters of its circle.
  // There the pad is a letter wheel beside the keys: a letter tapped is
  // typed; a finger drawn across the letters types each as it enters it
  // (each letter once a gesture) and on lifting submits the word, or takes
  // its letters back when it has fewer than three.
  const kKeyLeastPx = 44;      // the least size of a key either way (CSS pixels)
  const kKeyMostPx = 72;       // the most height of a key
  const kGapPx = 6;            // between keys
  const kEdgePx = 16;          // between the pad and the bar's buttons and links
  const kWheelLeastPx = 160;   // a wheel of seven letters of 44 px
  const kPadLeastWidth = 240;  // the pad beside the screen: four keys a row
  const kPadMostWidth = 560;
  const kPlayActions = 7;      // the play screen's keys beside the wheel
  const kKeyColumns = 4;       // at most, on the play screen
  const pad = document.getElementById('pad');
  const wheel = document.getElementById('wheel');
  const wheelPath = document.getElementById('wheelpath');
  const actions = document.getElementById('actions');
  const padSwitch = document.getElementById('padswitch');
  let padShown = false;
  let padAuto = false;         // shown on its own, not by the player's choice
  let told = { actions: [], letters: [] };   // the keys the game told last
  let gameNamesKeys = false;   // the game has told the keys of a screen
  let padArea = null;          // where the pad is, from the last layout
  host.pad = { taps: 0 };

  // The names of the keys the browser's keyboard would give, for the codes
  // the game reads; the pad's buttons carry them (data-key).
  const kCodeNames = { 8: 'Backspace', 13: 'Enter', 27: 'Escape', 32: ' ' };
  for (const name in kExtended) kCodeNames[256 + kExtended[name]] = name;
  // Keys shown by a sign, named by their label for the ear.
  const kSigns = { Up: '\u2191', Down: '\u2193', Left: '\u2190', Right: '\u2192', Back: '\u232b' };
  const kLabels = { Back: 'Back space' };

  function codeName(code) {
    return kCodeNames[code] || (code > 32 && code < 127 ? String.fromCharCode(code) : '');
  }

  function makeKey(label, code, className) {
    const key = document.createElement('button');
    key.type = 'button';
    key.tabIndex = -1;
    key.dataset.key = codeName(code);
    key.dataset.code = String(code);
    if (kSigns[label]) {
      key.textContent = kSigns[label];
      key.setAttribute('aria-label', kLabels[label] || label);
    } else {
      key.textContent = label;
    }
    if (className) key.className = className;
    return key;
  }

  // The game's keys for the screen now on view (null: none named, every key).
  host.screenKeys = function (keys) {
    if (!keys) {
      endGesture(false);
      wheel.querySelectorAll('button').forEach((b) => b.remove());
      told = { actions: [], letters: [] };
      gameNamesKeys = false;
      host.pad.keys = null;
      everyKey();
      document.body.classList.remove('wheel');
      arrangePad();
      return;
    }
    host.pad.keys = keys;
    const sameActions = JSON.stringify(keys.actions) === JSON.stringify(told.actions);
    const sameLetters = keys.letters.map((l) => l.text).join('') === told.letters.map((l) => l.text).join('');
    told = keys;
    gameNamesKeys = true;
    if (!sameActions) {
      actions.replaceChildren(...keys.actions.map((a) => makeKey(a.label, a.code, a.label.length > 6 ? 'wide' : '')));
      showHeld();
    }
    if (!sameLetters) {
      endGesture(false);
      wheel.querySelectorAll('button').forEach((b) => b.remove());
      keys.letters.forEach((l, i) => {
        const key = makeKey(l.text, l.code, 'letter');
        key.dataset.slot = String(i);
        wheel.append(key);
      });
    }
    document.body.classList.toggle('wheel', keys.letters.length > 0);
    arrangePad();
    markUsed();
  };

  // ---- the wheel ----

  // The game names the circle's letters clockwise from the top: the wheel
  // stands them so, evenly spaced, as the circle has them around its middle.
  function slotAngles(n) {
    return Array.from({ length: n }, (_, k) => -Math.PI / 2 + (2 * Math.PI * k) / n);
  }

  // The letters' centres and size in the wheel's own CSS pixels.
  let wheelGeometry = null;

  function arrangeWheel() {
    const letters = [...wheel.querySelectorAll('button')];
    const side = wheel.clientWidth;
    if (!letters.length || !side) {
      wheelGeometry = null;
      return;
    }
    const n = letters.length;
    // As large as the ring allows: neighbours apart, all inside the wheel.
    const apart = Math.sin(Math.PI / n);
    const size = Math.max(kKeyLeastPx, Math.min(side / 4.2, ((side - 4) * apart) / (1 + apart) - 4));
    const ring = side / 2 - size / 2 - 2;
    const angles = slotAngles(n);
    wheelGeometry = { size, centres: [] };
    letters.forEach((key, i) => {
      const cx = side / 2 + ring * Math.cos(angles[i]), cy = side / 2 + ring * Math.sin(angles[i]);
      wheelGeometry.centres.push([cx, cy]);
      key.style.width = key.style.height = size + 'px';
      key.style.left = cx - size / 2 + 'px';
      key.style.top = cy - size / 2 + 'px';
      key.style.fontSize = Math.round(size * 0.55) + 'px';
    });
    wheelPath.setAttribute('viewBox', `0 0 ${side} ${side}`);
  }

  // A gesture on the wheel: the slots it typed, in order, and the letters
  // the rack held when it began.
  let gesture = null;

  function usedCounts() {
    const counts = {};
    for (const l of told.letters) if (l.used) counts[l.text] = (counts[l.text] || 0) + 1;
    return counts;
  }

  // Which slots show as used: the game's own word for it, and during a
  // gesture the slots it typed first, then as many more of each letter as
  // the rack held before it.
  function usedSlots() {
    if (!gesture) return told.letters.map((l) => !!l.used);
    const left = Object.assign({}, gesture.base);
    const used = told.letters.map(() => false);
    for (const i of gesture.slots) used[i] = true;
    told.letters.forEach((l, i) => {
      if (!used[i] && left[l.text] > 0) {
        used[i] = true;
        left[l.text]--;
      }
    });
    return used;
  }

  function markUsed() {
    const used = usedSlots();
    wheel.querySelectorAll('button').forEach((key, i) => {
      key.classList.toggle('used', !!used[i]);
      key.classList.toggle('down', !!gesture && gesture.slots.includes(i));
    });
  }

  // The slot under a point of the wheel (CSS pixels in it), or -1.
  function slotAt(x, y) {
    if (!wheelGeometry) return -1;
    const reach = wheelGeometry.size / 2;
    let best = -1, bestD = reach * reach;
    wheelGeometry.centres.forEach(([cx, cy], i) => {
      const d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d <= bestD) {
        best = i;
        bestD = d;
      }
    });
    return best;
  }

  function wheelPoint(e) {
    const r = wheel.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  }

  // Types the letter of a slot, if the rack has room for another of it.
  function enterSlot(i) {
    if (i < 0 || gesture.slots.includes(i)) return;
    const letter = told.letters[i];
    const total = told.letters.filter((l) => l.text === letter.text).length;
    const typed = gesture.slots.filter((s) => told.letters[s].text === letter.text).length;
    if ((gesture.base[letter.text] || 0) + typed >= total) return;
    gesture.slots.push(i);
    host.pad.taps++;
    takeKey(letter.code, false);
    markUsed();
  }

  function drawPath(x, y) {
    if (!gesture || !gesture.slots.length || !wheelGeometry) {
      wheelPath.firstChild.setAttribute('points', '');
      return;
    }
    const points = gesture.slots.map((i) => wheelGeometry.centres[i]);
    if (x !== undefined) points.push([x, y]);
    wheelPath.firstChild.setAttribute('points', points.map((p) => p.map((v) => v.toFixed(1)).join(',')).join(' '));
  }

  function onWheelDown(e) {
    if (gesture || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();
    resumeAudio();
    const [x, y] = wheelPoint(e);
    const first = slotAt(x, y);
    gesture = { id: e.pointerId, slots: [], base: usedCounts(), first, moved: false };
    try {
      wheel.setPointerCapture(e.pointerId);
    } catch (err) {
      // the events still come while the finger stays on the wheel
    }
    enterSlot(first);
    drawPath(x, y);
  }

  function onWheelMove(e) {
    if (!gesture || e.pointerId !== gesture.id) return;
    const [x, y] = wheelPoint(e);
    const at = slotAt(x, y);
    if (at !== gesture.first) gesture.moved = true;
    enterSlot(at);
    drawPath(x, y);
  }

  // The end of a gesture: a tap keeps its letter; a swipe of three letters
  // or more is submitted; a shorter one is taken back.
  function endGesture(lifted) {
    if (!gesture) return;
    const g = gesture;
    gesture = null;
    drawPath();
    const tap = lifted && !g.moved && g.slots.length === 1;
    if (!tap && g.slots.length) {
      if (lifted && g.slots.length >= 3) takeKey(13, false);
      else for (let k = 0; k < g.slots.length; ++k) takeKey(8, false);
    }
    markUsed();
  }

  wheel.addEventListener('pointerdown', onWheelDown);
  wheel.addEventListener('pointermove', onWheelMove);
  wheel.addEventListener('pointerup', (e) => gesture && e.pointerId === gesture.id && endGesture(true));
  wheel.addEventListener('pointercancel', (e) => gesture && e.pointerId === gesture.id && endGesture(false));

  // ---- the keys ----

  function padKey(target) {
    return target instanceof Element ? target.closest('#actions button') : null;
  }

  // Keys held down, by pointer: a key shows its press till the finger lifts,
  // on whatever keys the screen has by then.
  const held = new Map();
  function showHeld() {
    const codes = new Set(held.values());
    for (const key of actions.children) key.classList.toggle('down', codes.has(Number(key.dataset.code)));
  }

  actions.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    e.preventDefault();   // no mouse events after it, no focus
    const key = padKey(e.target);
    if (!key) return;
    const code = Number(key.dataset.code);
    held.set(e.pointerId, code);
    key.classList.add('down');
    host.pad.taps++;
    host.pad.lastPress = { code, look: getComputedStyle(key).backgroundColor };
    resumeAudio();
    if (finished) endPresses.add(e.pointerId);
    else takeKey(code, false);
  });
  // When the game has ended, its one key starts it again as a button does,
  // at the lift of a finger that went down on it after the end.
  const endPresses = new Set();
  for (const type of ['pointerup', 'pointercancel']) {
    window.addEventListener(type, (e) => {
      if (held.delete(e.pointerId)) showHeld();
      if (endPresses.delete(e.pointerId) && type === 'pointerup' && padKey(e.target)) startAgain();
    });
  }
  pad.addEventListener('contextmenu', (e) => e.preventDefault());

  // The switch works at the lift of the finger or the mouse button that went
  // down on it, and never keeps the focus, where Space or Enter would press it.
  let switchPress = null;
  function flipPad() {
    padSwitch.blur();
    showPad(!padShown, false);
    try {
      localStorage.setItem('quorvel-pad', padShown ? 'shown' : 'hidden');
    } catch (err) {
      // the choice lasts for this visit
    }
  }
  padSwitch.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    e.preventDefault();
    switchPress = e.pointerId;
  });
  padSwitch.addEventListener('pointerup', (e) => {
    if (e.pointerId !== switchPress) return;
    switchPress = null;
    flipPad();
  });
  padSwitch.addEventListener('pointerleave', () => (switchPress = null));
  // (a click that no pointer made: assistive technology's)
  padSwitch.addEventListener('click', (e) => e.detail === 0 && switchPress === null && flipPad());

  // ---- where the pad goes ----

  // The least height of the play screen's pad at a width: the wheel above
  // its keys in rows of at most four.
  function padLeastHeight(width) {
    const columns = Math.max(1, Math.min(kKeyColumns, Math.floor((width - kGapPx) / (kKeyLeastPx + kGapPx))));
    const rows = Math.ceil(kPlayActions / columns);
    return kWheelLeastPx + rows * (kKeyLeastPx + kGapPx) + 2 * kGapPx + kEdgePx;
  }

  // Under the screen when that leaves the larger screen (a phone held
  // upright), else beside it; the room for the play screen's pad, the
  // largest, is kept on every screen, so that the game stays where it is.
  // Places the pad and gives the screen's area, in CSS pixels.
  function placePad(width, height) {
    if (!padShown) {
      padArea = null;
      return { x: 0, y: 0, w: width, h: height };
    }
    const least = padLeastHeight(width);
    const under = Math.min(width / 4, (height - least) / 3);
    const beside = Math.min((width - kPadLeastWidth) / 4, (height - kEdgePx) / 3);
    let screen;
    if (under >= beside) {
      // The screen the full width at the top, the pad below it.
      const sh = Math.max(0, Math.min((width * 3) / 4, height - least));
      padArea = { x: 0, y: sh, w: width, h: height - sh - kEdgePx };
      screen = { x: 0, y: 0, w: width, h: sh };
    } else {
      const pw = Math.min(Math.max(width - Math.floor((height * 4) / 3), kPadLeastWidth), kPadMostWidth);
      padArea = { x: width - pw, y: 0, w: pw, h: height - kEdgePx };
      screen = { x: 0, y: 0, w: width - pw, h: height };
    }
    pad.style.left = padArea.x + 'px';
    pad.style.top = padArea.y + 'px';
    pad.style.width = padArea.w + 'px';
    pad.style.height = padArea.h + 'px';
    arrangePad();
    return screen;
  }

  // Inside the pad: the wheel as large as the keys leave it, the keys in
  // rows under it (or, with no wheel, the keys filling the pad).
  function arrangePad() {
    if (!padArea) return;
    const w = padArea.w - 2 * kGapPx, h = padArea.h - 2 * kGapPx;
    const n = Math.max(1, actions.children.length);
    const hasWheel = document.body.classList.contains('wheel');
    let columns, keyH;
    if (hasWheel) {
      columns = Math.max(1, Math.min(kKeyColumns, n, Math.floor((w + kGapPx) / (kKeyLeastPx + kGapPx))));
      const rows = Math.ceil(n / columns);
      keyH = Math.max(kKeyLeastPx, Math.min(kKeyMostPx * 0.75, (h - kWheelLeastPx) / rows - kGapPx));
      const keysH = rows * (keyH + kGapPx);
      const side = Math.max(kWheelLeastPx, Math.min(w, h - keysH));
      wheel.style.width = wheel.style.height = side + 'px';
    } else {
      // Columns as even as the width allows, the keys as tall as the rows leave.
      const most = Math.max(1, Math.floor((w + kGapPx) / (kKeyLeastPx + kGapPx)));
      columns = Math.min(n, most, Math.max(2, Math.ceil(Math.sqrt(n * (w / Math.max(h, 1))))));
      const rows = Math.ceil(n / columns);
      keyH = Math.max(kKeyLeastPx, Math.min(kKeyMostPx, (h + kGapPx) / rows - kGapPx));
    }
    // Labels as large as the narrowest key lets a word of seven letters be.
    const keyW = (w - (columns - 1) * kGapPx) / columns;
    actions.style.fontSize = Math.max(11, Math.min(17, Math.floor(keyW / 4.6))) + 'px';
    actions.style.gridTemplateColumns = `repeat(${columns}, 1fr)`;
    actions.style.gridAutoRows = keyH + 'px';
    arrangeWheel();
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

  // The pad shows by itself where the pointer is a finger, or at the first
  // touch; the player's own choice, once made, holds (and the bar's switch
  // brings a hidden pad back with one tap).
  function startTouch() {
    everyKey();
    wheelPath.append(document.createElementNS('http://www.w3.org/2000/svg', 'polyline'));
    let choice = null;
    try {
      choice = localStorage.getItem('quorvel-pad');
    } catch (err) {
      // none kept
    }
    if (choice === 'shown') showPad(true, false);
    if (choice) return;
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showPad(true, true);
    // (a first touch on the switch itself is the switch's)
    window.addEventListener('touchstart', (e) => {
      if (!padShown && !padSwitch.contains(e.target)) showPad(true, true);
    }, { once: true, passive: true, capture: true });
  }

  // Until the game names the keys of its screens, the pad holds every key
  // it reads but the word listing, and a tap on the screen is Enter (a swipe
  // the arrow its way).
  const kEveryKey = [['Up', 328], ['Down', 336], ['Left', 331], ['Right', 333], ['Enter', 13], ['Esc', 27],
                     ['Space', 32], ['Back', 8], ['Help', 315], ['Mute', 316]];
  function everyKey() {
    const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').map((c) => [c, c.charCodeAt(0)]);
    actions.replaceChildren(...kEveryKey.concat(letters).map(([label, code]) => makeKey(label, code, label.length > 6 ? 'wide' : '')));
  }

  const kSwipePx = 30;
  let swipeFrom = null;
  canvas.addEventListener('pointerdown', (e) => {
    swipeFrom = gameNamesKeys || e.pointerType === 'mouse' ? null : { x: e.clientX, y: e.clientY };
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!swipeFrom || gameNamesKeys || !running) return;
    const dx = e.clientX - swipeFrom.x, dy = e.clientY - swipeFrom.y;
    swipeFrom = null;
    let code = 13;
    if (Math.max(Math.abs(dx), Math.abs(dy)) >= kSwipePx) {
      if (Math.abs(dx) > Math.abs(dy)) code = dx > 0 ? 333 : 331;
      else code = dy > 0 ? 336 : 328;
    }
    resumeAudio();
    takeKey(code, false);
  });

  // ---- hidden ----

  // A hidden page pauses a puzzle (the game asks host.hidden as it takes
  // keys, woken here to hear it at once) and keeps the speaker quiet.
  host.hidden = () => document.hidden;
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      endGesture(false);
      host.clearAudio();
      if (host.audio && host.audio.state === 'running') host.audio.suspend().catch(() => {});
    }
    if (waker) waker();
  });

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

  // The speaker is made when the program asks for sound, but not before the
  // first frame (making it takes a few milliseconds): then, or at the first
  // note or key, whichever comes first.
  let audioWanted = false;
  function makeAudio() {
    if (host.audio || !audioWanted) return;
    startAudio();
    if (host.audio && host.audio.state === 'running') {
      allowed = true;
      restTimer = setTimeout(rest, kRestMs);
    }
  }
  host.startAudio = function () {
    audioWanted = true;
    if (host.frames > 0) makeAudio();
  };

  host.stopAudio = function () {
    audioWanted = false;
    host.clearAudio();
    if (host.audio && host.audio.state === 'running') host.audio.suspend().catch(() => {});
  };

  function startAgain() {
    if (holding) holding();
    else location.reload();
  }

  function offerRestart(text) {
    status.textContent = '';
    const button = document.createElement('button');
    button.textContent = 'Start again';
    button.addEventListener('click', startAgain);
    status.append(text, button);
    // The bar gives up its switch and links to the words, on two lines
    // where one is too narrow; the pad's keys were the last screen's, and
    // its one key now is the button's.
    document.body.classList.add('ended');
    host.screenKeys({ actions: [{ label: 'Start again', code: 13 }], letters: [] });
    layout();
  }

  // The last screen stays until a key or the button.
  host.holdLastScreen = function () {
    running = false;
    finished = true;
    host.ended = true;
    keys.length = 0;
    pointers.length = 0;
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
