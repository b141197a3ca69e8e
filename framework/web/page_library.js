// The page's side of the web platform, as an emscripten JavaScript library (linked with
// --js-library): the box and canvas that stand for the window, the browser's full screen, the
// files the page was given, and the lines the page shows. The C++ calls these through
// page_library.h; `Module` is the object web/page.js made, and what they keep lives on it.
mergeInto(LibraryManager.library, {
  PageHasCanvas: function(box, canvas) {
    return document.querySelector(UTF8ToString(box)) && document.querySelector(UTF8ToString(canvas)) ? 1 : 0;
  },

  SizeBox: function(box, width, height, minSide) {
    const element = document.querySelector(UTF8ToString(box));
    element.style.width = width + 'px';
    element.style.height = height + 'px';
    if (minSide > 0) {
      element.style.minWidth = minSide + 'px';
      element.style.minHeight = minSide + 'px';
    }
  },

  // The canvas at width x height CSS pixels (in full screen), or filling its box again (0 x 0).
  SizeCanvasCss: function(canvas, width, height) {
    const element = document.querySelector(UTF8ToString(canvas));
    element.style.width = width > 0 ? width + 'px' : '';
    element.style.height = height > 0 ? height + 'px' : '';
  },

  ShowBox: function(box, shown) {
    document.querySelector(UTF8ToString(box)).style.visibility = shown ? 'visible' : 'hidden';
  },

  CanvasOrigin: function(canvas, x, y) {
    const rect = document.querySelector(UTF8ToString(canvas)).getBoundingClientRect();
    HEAPF64[x >> 3] = rect.left;
    HEAPF64[y >> 3] = rect.top;
  },

  // Whether a press at the client point (x, y) is on the box's resize grip, its bottom-right corner
  // (while the box can be resized at all): such a press is the browser's, not the program's.
  PressIsOnResizeGrip: function(box, x, y) {
    const element = document.querySelector(UTF8ToString(box));
    if (getComputedStyle(element).resize === 'none') return 0;
    const rect = element.getBoundingClientRect();
    const grip = 16;
    return x >= rect.right - grip && x < rect.right && y >= rect.bottom - grip && y < rect.bottom ? 1 : 0;
  },

  // The browser grants full screen only shortly after the user's own input (the key that asked
  // for it); refused, or left by the browser's own key, the page's state says "ended".
  RequestBoxFullScreen: function(box) {
    const element = document.querySelector(UTF8ToString(box));
    Module.fullScreenState = 'asked';
    if (!Module.fullScreenWatched) {
      Module.fullScreenWatched = true;
      document.addEventListener('fullscreenchange', () => {
        if (document.fullscreenElement) Module.fullScreenState = 'on';
        else if (Module.fullScreenState === 'leaving') Module.fullScreenState = 'none';
        else if (Module.fullScreenState !== 'none') Module.fullScreenState = 'ended';
      });
    }
    const refused = () => { Module.fullScreenState = 'ended'; };
    try {
      const asked = element.requestFullscreen ? element.requestFullscreen() : null;
      if (asked) asked.catch(refused); else refused();
    } catch (e) {
      refused();
    }
  },

  // Leaving takes the browser a moment; until it is done the box is not the windowed one.
  LeaveFullScreen: function() {
    if (document.fullscreenElement && document.exitFullscreen) {
      Module.fullScreenState = 'leaving';
      document.exitFullscreen().catch(() => { Module.fullScreenState = 'none'; });
    } else {
      Module.fullScreenState = 'none';
    }
  },

  BoxIsWindowed: function() {
    return !Module.fullScreenState || Module.fullScreenState === 'none' ? 1 : 0;
  },

  TakeFullScreenEnd: function() {
    if (Module.fullScreenState !== 'ended') return 0;
    Module.fullScreenState = 'none';
    return 1;
  },

  // The file's own name, kept to letters, digits and a few marks; a second file of that name
  // replaces the first.
  TakeGivenFile__deps: ['$FS', 'malloc'],
  TakeGivenFile: function() {
    const given = Module.givenFiles && Module.givenFiles.shift();
    if (!given) return 0;
    Module.givenFilesTaken = (Module.givenFilesTaken || 0) + 1;
    try { FS.mkdir('/given'); } catch (e) {}
    const name = given.name.replace(/[^A-Za-z0-9._ -]/g, '_').replace(/^[.]+/, '_') || 'file';
    const path = '/given/' + name;
    FS.writeFile(path, given.bytes);
    (Module.handedFiles || (Module.handedFiles = [])).push(path);
    const size = lengthBytesUTF8(path) + 1;
    const text = _malloc(size);
    stringToUTF8(path, text, size);
    return text;
  },

  // The given files handed over before: the program has read what it keeps of them, but for the
  // newest when `keepNewest` (a worker thread may still be reading it).
  RemoveHandedFiles__deps: ['$FS'],
  RemoveHandedFiles: function(keepNewest) {
    const handed = Module.handedFiles || [];
    const kept = keepNewest && handed.length ? [handed.pop()] : [];
    for (const path of handed) {
      if (kept.indexOf(path) >= 0) continue;
      try { FS.unlink(path); } catch (e) {}
    }
    Module.handedFiles = kept;
  },

  WriteStartFiles__deps: ['$FS'],
  WriteStartFiles: function() {
    for (const file of Module.startFiles || []) {
      try { FS.mkdir('/given'); } catch (e) {}
      FS.writeFile(file.path, file.bytes);
    }
    Module.startFiles = [];
  },

  ShowReportLine: function(text, warning) {
    const message = UTF8ToString(text);
    if (Module.showReport) Module.showReport(message, !!warning);
    if (warning) console.warn(message); else console.error(message);
  },

  RecordTurnTime: function(milliseconds) {
    const times = Module.turnTimes || (Module.turnTimes = []);
    times.push(milliseconds);
    if (times.length > 240) times.shift();
    Module.turns = (Module.turns || 0) + 1;
    if (Module.turns === 1) Module.firstTurnEnd = performance.now();
  },

  SayProgramEnded: function() {
    if (Module.programEnded) Module.programEnded();
  },

  ReplaceCanvasElement: function(selector) {
    const old = document.querySelector(UTF8ToString(selector));
    if (old) old.replaceWith(old.cloneNode(false));
  },
});
