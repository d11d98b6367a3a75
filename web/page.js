// The page around the game: the emscripten module's settings, the user folder kept in the
// browser's storage (and a device taken from a link), the fullscreen button, the record's link
// for another device, and window.tarvo.script for automation (a page opened with ?script runs
// scripts instead of the game).
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const scriptMode = params.has("script");
  // Where the game keeps its user folder (the default for HOME=/home/web_user).
  const userDir = "/home/web_user/.local/share/tarvo";
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  const files = window.tarvoFiles || {};  // hashed names of the built files (see scripts/web.sh)

  // The user folder lives in memory and is copied to IndexedDB after every write; a copy asked
  // for while one runs is made once that one ends, so the last write is always kept.
  const storage = {
    problem: "",
    busy: false,
    again: false,
    written() {
      if (this.problem) return;
      if (this.busy) { this.again = true; return; }
      this.busy = true;
      try {
        FS.syncfs(false, (err) => {
          this.busy = false;
          if (err) { this.fail(err); return; }
          if (this.again) { this.again = false; this.written(); }
        });
      } catch (err) {  // a browser whose storage throws instead of reporting: the game must not stop
        this.busy = false;
        this.fail(err);
      }
    },
    fail(err) {
      if (this.problem) return;
      this.problem = (err && err.message) || "the browser refused its storage";
      console.warn("tarvo: storage: " + this.problem);
      // A game already playing hears it now; one starting reads the problem itself.
      if (window.tarvo.ready && !scriptMode) ccall("tarvo_storage_failed", null, ["string"], [this.problem]);
    },
  };

  // The fallback fonts (other scripts than DejaVu Sans draws; web/publish.py puts them in fonts/
  // under hashed names): fetched the first time the game asks for one, written where the game
  // opens it, and counted when they arrive so the game draws its text again. A font that cannot be
  // fetched is said once, and its letters stay boxes.
  const fonts = {
    arrived: 0,
    states: new Map(),  // path -> 1 on its way, 2 will not come
    state(path) {
      if (FS.analyzePath(path).exists) return 0;
      if (this.states.has(path)) return this.states.get(path);
      const url = files["fonts/" + path.split("/").pop()];
      if (!url) return this.refuse(path, "the page has no such font");
      this.states.set(path, 1);
      fetch(url)
        .then((r) => { if (!r.ok) throw new Error("HTTP " + r.status); return r.arrayBuffer(); })
        .then((data) => {
          FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
          FS.writeFile(path, new Uint8Array(data));
          this.states.delete(path);
          this.arrived++;
          console.log("tarvo: font " + path + " arrived (" + data.byteLength + " bytes)");
        })
        .catch((err) => this.refuse(path, err.message || String(err)));
      return 1;
    },
    refuse(path, why) {
      this.states.set(path, 2);
      console.warn("tarvo: font " + path + " could not be fetched (" + why + "): its letters stay boxes");
      return 2;
    },
  };

  // A link that brings the record of another device (the window's, another browser's):
  // #device=ID, ID being that device's id (the 32 hex digits of its device-id file). The server
  // knows a player by that id, so the loading screen then finds that record. The fragment never
  // leaves the browser, and it is taken off the address at once, so it is neither bookmarked
  // nor shared by accident.
  const carriedDevice = (() => {
    const m = /^#device=([0-9a-f]{32})$/.exec(location.hash);
    if (location.hash.startsWith("#device=")) history.replaceState(null, "", location.pathname + location.search);
    return m ? m[1] : "";
  })();

  // This page becomes the device of the link. What it kept as its own device (its id and its
  // record) moves into a folder beside, so nothing of it is lost or mixed into the other record.
  function takeCarriedDevice() {
    const idFile = userDir + "/device-id";
    const own = FS.analyzePath(idFile).exists ? FS.readFile(idFile, { encoding: "utf8" }).trim() : "";
    if (own === carriedDevice) return;
    if (own) {
      const aside = userDir + "/device-before-" + (/^[0-9a-f]{32}$/.test(own) ? own : Date.now());
      FS.mkdirTree(aside);
      for (const name of FS.readdir(userDir)) {
        if (name === "device-id" || name.startsWith("prefs.sqlite")) FS.rename(userDir + "/" + name, aside + "/" + name);
      }
    }
    FS.writeFile(idFile, carriedDevice + "\n");
    storage.written();
  }

  // The storage copy of this emscripten (IDBFS) never hears of a write the browser refused: a
  // full storage aborts the write's transaction, and the copy's callback then never comes (nor
  // does its error). So the page watches every write transaction itself.
  function watchStorageWrites() {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
      const tx = transaction.call(this, stores, mode, ...rest);
      if (mode === "readwrite") {
        const refused = (e) => storage.fail((e.target && e.target.error) || tx.error ||
                                            new Error("the browser refused to keep the game's files (is its storage full?)"));
        tx.addEventListener("abort", refused);
        tx.addEventListener("error", refused);
      }
      return tx;
    };
  }

  function mountUserFolder() {
    FS.mkdirTree(userDir);
    try {
      if (!window.indexedDB) throw new Error("this browser has no storage for pages");
      watchStorageWrites();
      FS.mount(IDBFS, {}, userDir);
    } catch (err) {
      storage.fail(err);
      if (carriedDevice) takeCarriedDevice();
      return;
    }
    addRunDependency("tarvo-storage");
    FS.syncfs(true, (err) => {
      if (err) storage.fail(err);
      if (carriedDevice) takeCarriedDevice();
      removeRunDependency("tarvo-storage");
    });
  }

  // Closing or hiding the tab: no frame follows.
  // The game writes its record first (its save copies the folder on).
  const flush = () => {
    if (scriptMode || !window.tarvo.ready) return;
    Module._tarvo_page_leaving();
    if (!storage.problem) storage.written();
  };
  window.addEventListener("pagehide", flush);
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") flush(); });

  // The record's link for another device: this page's device id after "#device=" (above).
  const carryCard = document.getElementById("carry-card");
  const carryLink = document.getElementById("carry-link");
  document.getElementById("carry").addEventListener("click", () => {
    const idFile = userDir + "/device-id";
    const id = FS.analyzePath(idFile).exists ? FS.readFile(idFile, { encoding: "utf8" }).trim() : "";
    carryLink.value = id ? location.origin + location.pathname + "#device=" + id : "The game has not started yet.";
    carryCard.hidden = !carryCard.hidden;
    if (!carryCard.hidden) carryLink.select();
  });
  document.getElementById("carry-copy").addEventListener("click", () => {
    carryLink.select();
    if (navigator.clipboard) navigator.clipboard.writeText(carryLink.value).catch(() => {});
  });
  document.getElementById("carry-close").addEventListener("click", () => {
    carryCard.hidden = true;
    canvas.focus();
  });

  document.getElementById("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });
  // The page takes no keys of its own while the game plays (arrows and space would scroll).
  window.addEventListener("keydown", (e) => {
    if (["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", " ", "Tab"].includes(e.key)) e.preventDefault();
  });

  let out = [], err = [];
  window.Module = {
    canvas,
    // ?args=... adds the game's own options (automation: "--level 0 0 0", "--offline").
    arguments: ["--settings", "/web/settings.json", ...(params.get("args") || "").split(" ").filter((a) => a)],
    noInitialRun: scriptMode,
    tarvoStorage: storage,
    tarvoFonts: fonts,
    preRun: [() => { if (!scriptMode) mountUserFolder(); }],
    print: (line) => { out.push(line); if (!scriptMode) console.log(line); },
    printErr: (line) => { err.push(line); console.warn(line); },
    locateFile: (name) => files[name] || name,
    onRuntimeInitialized: () => {
      status.style.display = "none";
      window.tarvo.ready = true;
    },
    onAbort: (what) => { status.style.display = "flex"; status.textContent = "The game stopped: " + what; },
  };

  window.tarvo = {
    ready: false,
    // Runs script lines against the game on show (dump, where, ...) and returns what they printed.
    live(text) {
      const ptr = ccall("tarvo_live_script", "number", ["string"], [text]);
      const result = UTF8ToString(ptr);
      _free(ptr);
      return result;
    },
    // Runs an automation script as `tarvo --headless ARGS --script FILE` does and returns what
    // it printed: {status, output, errors}.
    script(text, args = []) {
      const file = "/tmp/script-" + Date.now() + "-" + Math.floor(Math.random() * 1e9) + ".txt";
      FS.mkdirTree("/tmp");
      FS.writeFile(file, text);
      out = [];
      err = [];
      const code = callMain(["--headless", ...args, "--script", file]);
      Module._fflush(0);
      FS.unlink(file);
      return { status: code, output: out.join("\n") + (out.length ? "\n" : ""), errors: err.join("\n") };
    },
  };
})();
