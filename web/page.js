// The page's side of the program: checks that the browser offers WebGL2, picks the build (with
// threads where the page is cross-origin isolated), turns the page's address into the program's
// options (?width=800&mode=filtered becomes --width=800 --mode=filtered, read by the program's own
// parser), fetches the files that tileset= and example= name, hands the program the images chosen
// with the button or dropped on the page, and shows what the program reports.
'use strict';
(() => {
  const status = document.getElementById('status');
  const log = document.getElementById('log');
  const box = document.getElementById('window');

  // The line under the window: the program's latest word, an error in red.
  const say = (text, kind) => {
    status.textContent = text;
    status.className = kind || '';
  };
  const logLine = (text) => {
    log.textContent += text + '\n';
    log.scrollTop = log.scrollHeight;
  };

  if (!document.createElement('canvas').getContext('webgl2')) {
    const text = 'This page needs WebGL2, which this browser does not offer (or has turned off), ' +
                 'so the program cannot start.';
    say(text, 'error');
    console.error('wangtiles: ' + text);
    return;
  }

  // Options that name a file: a path in the program's own files (starting with "/") as it is,
  // anything else fetched from the page's server and given to the program under /given/.
  const fileOptions = new Set(['tileset', 'example']);
  const args = [];
  const startFiles = [];
  const fetches = [];
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (fileOptions.has(name.toLowerCase()) && value && !value.startsWith('/')) {
      const fileName = value.split('/').pop().replace(/[^A-Za-z0-9._ -]/g, '_').replace(/^[.]+/, '_') || 'file';
      const path = '/given/' + fileName;
      args.push(`--${name}=${path}`);
      fetches.push(fetch(value)
        .then((response) => {
          if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        })
        .then((bytes) => startFiles.push({ path, bytes: new Uint8Array(bytes) }))
        .catch((error) => {
          // The program then reports the file as missing, as it would on the desktop.
          const line = `wangtiles: cannot fetch ${value} for ${name}: ${error.message}`;
          console.error(line);
          logLine(line);
        }));
    } else {
      args.push(value === '' ? `--${name}` : `--${name}=${value}`);
    }
  }

  const Module = {
    arguments: args,
    startFiles,      // written into the program's files before it reads its options' files
    givenFiles: [],  // { name, bytes }: taken by the program, one a turn, as dropped files
    print: (text) => {  // ?help and ?version answer here
      console.log(text);
      logLine(text);
    },
    printErr: (text) => {
      console.error(text);
      // The runtime's notice that the main thread waits for a worker, as the threaded build's
      // does for the reference device's workers by design: for the console, not the visitor.
      if (text.startsWith('Blocking on the main thread')) return;
      logLine(text);
      if (!status.classList.contains('error')) say(text, 'warning');
    },
    // What the desktop shows in a message box.
    showReport: (text, warning) => say(text, warning ? 'warning' : 'error'),
    programEnded: () => {
      const ended = 'The program has ended; reload the page to start it again.';
      say(status.classList.contains('error') ? `${status.textContent}\n${ended}` : ended, 'error');
    },
    onRuntimeInitialized: () => {
      if (status.textContent === 'Loading…') say('');
    },
    // Once the program's start is over: a program that showed no window (?help, ?version, a start
    // that failed) leaves no empty box on the page.
    postRun: [() => {
      if (box.style.visibility !== 'visible') box.style.display = 'none';
    }],
    onAbort: (what) => say(`The program stopped: ${what}`, 'error'),
  };
  window.Module = Module;

  // Images given by the button or dropped on the page go to the program as the desktop's dropped
  // files do: a tile set is shown, a photograph is made into one.
  const give = (files) => {
    for (const file of files) {
      file.arrayBuffer().then(
        (bytes) => Module.givenFiles.push({ name: file.name, bytes: new Uint8Array(bytes) }),
        (error) => {
          const line = `wangtiles: cannot read ${file.name}: ${error.message}; the tile set stays`;
          console.error(line);
          logLine(line);
          say(line, 'warning');
        });
    }
  };
  const chooser = document.getElementById('file');
  chooser.addEventListener('change', () => {
    give(chooser.files);
    chooser.value = '';  // the same file chosen again is given again
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('drop-target');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.body.classList.remove('drop-target');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('drop-target');
    if (event.dataTransfer) give(event.dataTransfer.files);
  });
  // The touch bar's buttons press the program's keys; keys pressed on the bar itself (Enter or
  // Space on a focused button) are the bar's, not the program's.
  const touchbar = document.getElementById('touchbar');
  const pressKey = (key) => {
    for (const type of ['keydown', 'keyup']) document.dispatchEvent(new KeyboardEvent(type, { key, code: key, bubbles: true }));
  };
  touchbar.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (button) pressKey(button.dataset.key);
  });
  // (The program listens on the document as the event goes down to its target: this listener on
  // the window comes before it.)
  for (const type of ['keydown', 'keyup', 'keypress']) {
    window.addEventListener(type, (event) => {
      if (event.target instanceof Node && touchbar.contains(event.target)) event.stopPropagation();
    }, true);
  }
  // The right button turns the camera: no menu over the window.
  box.addEventListener('contextmenu', (event) => event.preventDefault());

  // The build with threads only where the browser isolates the page (threads need that); the
  // one-thread build anywhere else.
  const program = window.crossOriginIsolated ? 'wangtiles-threads.js' : 'wangtiles.js';
  Module.program = program;
  Promise.all(fetches).then(() => {
    const script = document.createElement('script');
    script.src = program;
    script.onerror = () => say(`The program (${program}) could not be loaded from the server.`, 'error');
    document.body.appendChild(script);
  });
})();
