// The page's side of the synthesis worker, as an emscripten JavaScript library: one Web Worker per
// task (Module.synthesisWorkerScript, else wangtiles-synthesis.js beside the program), spoken to in
// the messages of emscripten's worker build, its answers handed to the program in order, each
// copied into its memory over several tasks, and a worker that cannot start or fails told to the
// program as lost.
mergeInto(LibraryManager.library, {
  StartSynthesisWorker__deps: ['malloc'],
  StartSynthesisWorker: function(id, request, size) {
    const workers = Module.synthesisWorkers || (Module.synthesisWorkers = {});
    const lost = (why) => {
      if (!workers[id]) return;
      workers[id].terminate();
      delete workers[id];
      const text = String(why || '');
      const length = lengthBytesUTF8(text) + 1;
      const copy = _malloc(length);
      if (copy) stringToUTF8(text, copy, length);
      _SynthesisWorkerLost(id, copy);
    };
    let worker;
    try {
      worker = new Worker(Module.synthesisWorkerScript || 'wangtiles-synthesis.js');
    } catch (e) {
      workers[id] = { terminate: () => {} };
      lost(e.message);
      return;
    }
    workers[id] = worker;
    // An answer goes into the program's memory a slice a task, so that a large set's bytes hold up
    // no frame; answers are handed over in the order they came. The worker counts as working until
    // its last answer is handed over.
    let handing = Promise.resolve();
    const slice = 8 << 20;
    worker.onmessage = (event) => {
      const message = event.data || {};
      const bytes = message.data instanceof Uint8Array ? message.data : new Uint8Array(0);
      if (message.finalResponse) worker.terminate();
      handing = handing.then(() => new Promise((handed) => {
        const copy = _malloc(Math.max(bytes.length, 1));
        if (!copy) {
          lost('no memory for its answer');
          return handed();
        }
        let at = 0;
        const next = () => {
          const end = Math.min(at + slice, bytes.length);
          HEAPU8.set(bytes.subarray(at, end), copy + at);
          at = end;
          if (at < bytes.length) return setTimeout(next, 0);
          if (message.finalResponse && workers[id] === worker) delete workers[id];
          _SynthesisWorkerAnswered(id, copy, bytes.length);
          handed();
        };
        next();
      }));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      lost(event.message || 'its script could not be loaded');
    };
    worker.postMessage({ funcName: 'MakeTilesInWorker', callbackId: id, data: HEAPU8.slice(request, request + size) });
  },

  StopSynthesisWorker: function(id) {
    const workers = Module.synthesisWorkers || {};
    if (workers[id]) workers[id].terminate();
    delete workers[id];
  },
});
