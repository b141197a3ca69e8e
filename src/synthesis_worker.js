// The page's side of the synthesis worker, as an emscripten JavaScript library: one Web Worker per
// task (Module.synthesisWorkerScript, else wangtiles-synthesis.js beside the program), spoken to in
// the messages of emscripten's worker build, its answers handed to the program as they come, and a
// worker that cannot start or fails told to the program as lost.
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
    worker.onmessage = (event) => {
      const message = event.data || {};
      const bytes = message.data instanceof Uint8Array ? message.data : new Uint8Array(0);
      if (message.finalResponse) {
        worker.terminate();
        delete workers[id];
      }
      const copy = _malloc(Math.max(bytes.length, 1));
      if (!copy) {
        lost('no memory for its answer');
        return;
      }
      HEAPU8.set(bytes, copy);
      _SynthesisWorkerAnswered(id, copy, bytes.length);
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
