// The player page: opens a lesson (the one built into an exported page, a folder, dropped files
// or a zip), gives its files to the player and runs it, and is the player's way to the browser:
// the queue of key events, the sleeps that give the browser its turn, the canvas, the bell and
// fullscreen. The player itself decodes the keys and decides everything a lesson sees.
'use strict';

(function () {
  const view = document.getElementById('view');
  const screen = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const stage = document.getElementById('stage');
  const controls = document.getElementById('controls');
  const screenContext = screen.getContext('2d');
  const viewContext = view.getContext('2d');

  // How the player's run ended, as its exit status says.
  const kSuccess = 0;

  // The flags word of a key event, as the player unpacks it.
  const kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kMeta = 16, kNumLock = 32, kRepeat = 64;
  const kKeyDown = 1, kKeyUp = 2, kBlur = 3, kVisibility = 4, kStop = 5;

  // The page's side of the player: the functions its C++ calls (see frontends/web/browser.cpp).
  const page = {
    events: [],
    sleeper: null,
    running: false,
    keyScript: '',
    // The tab's visibility, kept here as the player asks for it at every step.
    hidden: document.hidden,

    // Gives the browser its turn: wakes the player after `sleepMs` (none when negative), or at
    // the next event when `onEvent` is set.
    sleep(sleepMs, onEvent, wakeUp) {
      const sleeper = { onEvent: onEvent !== 0, timer: null, wakeUp };
      if (sleepMs >= 0) sleeper.timer = setTimeout(() => page.wake(sleeper), sleepMs);
      page.sleeper = sleeper;
      if (sleeper.onEvent && page.events.length > 0) page.wake(sleeper);
    },
    wake(sleeper) {
      if (page.sleeper !== sleeper) return;
      page.sleeper = null;
      if (sleeper.timer !== null) clearTimeout(sleeper.timer);
      sleeper.wakeUp();
    },
    post(event) {
      if (!page.running) return;
      page.events.push(event);
      const sleeper = page.sleeper;
      // The player's event loop is the browser's: wake it from a task of its own, not from
      // inside this event's handler.
      if (sleeper && sleeper.onEvent) setTimeout(() => page.wake(sleeper), 0);
    },
    takeEvent() {
      return page.events.shift();
    },

    showPicture(rgba, width, height) {
      if (screen.width !== width || screen.height !== height) {
        screen.width = width;
        screen.height = height;
        fitView();
      }
      // `rgba` is a view of the player's memory, valid only during this call.
      screenContext.putImageData(new ImageData(rgba, width, height), 0, 0);
      drawView();
    },

    beep() {
      // The BIOS beep: a square wave of about 900 Hz for a fifth of a second, one at a time.
      try {
        if (!page.audio) page.audio = new AudioContext();
        const audio = page.audio;
        if (page.beepUntil && audio.currentTime < page.beepUntil) return;
        const tone = audio.createOscillator();
        const gain = audio.createGain();
        tone.type = 'square';
        tone.frequency.value = 896;
        gain.gain.value = 0.08;
        tone.connect(gain).connect(audio.destination);
        tone.start();
        page.beepUntil = audio.currentTime + 0.2;
        tone.stop(page.beepUntil);
      } catch (error) {
        // No sound in this browser: the lesson goes on without its bell.
      }
    },

    toggleFullscreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else {
        document.documentElement.requestFullscreen().catch(() => {});
      }
    },

    runEnded(status, fatal) {
      page.running = false;
      if (fatal) {
        showNotice(['The lesson had to stop:', '', fatal, '',
          opening ? 'Open a lesson with the buttons above to play it.' : '']);
      } else if (status === kSuccess && !page.stopping) {
        showNotice(['The lesson has ended.', '',
          opening ? 'Open a lesson with the buttons above to play it.' : 'Reload the page to start again.']);
      }
    },
    noLesson() {
      page.running = false;
      showNotice(['There is no lesson in this folder:', '', '  ' + page.folderName, '',
        'Open a lesson folder or a zip of one with the buttons above, or drop it on this page.']);
    },
  };

  // Whether this page may open other lessons (the player page) or plays the one built into it.
  const built = document.getElementById('lectern-lesson');
  const opening = built === null;

  function showNotice(lines) {
    notice.textContent = lines.join('\n');
    notice.hidden = false;
  }

  // The screen's picture in the view: enlarged by whole factors without filtering, then fitted
  // into the largest 4:3 box of the stage by the browser's filter.
  function fitView() {
    const ratio = window.devicePixelRatio || 1;
    const boxWidth = Math.min(stage.clientWidth, stage.clientHeight * 4 / 3);
    const boxHeight = boxWidth * 3 / 4;
    view.style.width = boxWidth + 'px';
    view.style.height = boxHeight + 'px';
    const width = Math.max(1, screen.width), height = Math.max(1, screen.height);
    view.width = width * Math.max(1, Math.floor(boxWidth * ratio / width));
    view.height = height * Math.max(1, Math.floor(boxHeight * ratio / height));
    drawView();
  }
  function drawView() {
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(screen, 0, 0, view.width, view.height);
  }
  window.addEventListener('resize', fitView);

  function flagsOf(event) {
    return (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) | (event.altKey ? kAlt : 0) |
      (event.getModifierState('AltGraph') ? kAltGraph : 0) | (event.metaKey ? kMeta : 0) |
      (event.getModifierState('NumLock') ? kNumLock : 0) | (event.repeat ? kRepeat : 0);
  }
  function keyEvent(kind, event) {
    if (!page.running) return;
    // Every key is the lesson's while it runs, except those the browser gives no page (Ctrl+W,
    // Ctrl+T, Ctrl+N and the like), the logo key's, and F12 for the browser's tools.
    if (!event.metaKey && event.code !== 'F12') event.preventDefault();
    page.post({ kind, code: event.code, key: event.key, flags: flagsOf(event) });
  }
  document.addEventListener('keydown', (event) => keyEvent(kKeyDown, event));
  document.addEventListener('keyup', (event) => keyEvent(kKeyUp, event));
  window.addEventListener('blur', () => page.post({ kind: kBlur }));
  document.addEventListener('visibilitychange', () => {
    page.hidden = document.hidden;
    page.post({ kind: kVisibility });
  });

  // The player, once its WebAssembly is compiled.
  const playerReady = createLecternPlayer({
    page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
  let runs = 0;
  let lastRun = Promise.resolve();

  // Ends the lesson running, if any, and resolves once it has.
  async function stopRun() {
    if (page.running) {
      page.stopping = true;
      page.post({ kind: kStop });
    }
    await lastRun;
    page.stopping = false;
  }

  // Plays the lesson made of `files` ([{ path, bytes }], paths with '/' between folders).
  async function play(files, name) {
    await stopRun();
    const player = await playerReady;
    const lesson = lessonFiles(files);
    // The lesson plays from a folder named as the person's was, so that what the player says of
    // its files ("lectern: tour/TOUR.MOM: ...") names them as they know them.
    const folderName = (lesson.folder.split('/').pop() || name.replace(/\.zip$/i, '') || 'lesson')
      .replace(/[/\0]/g, '_');
    // The files of the lesson before are not needed any more.
    if (runs > 0) {
      player.FS.chdir('/');
      removeFolder(player.FS, '/lessons/' + runs);
    }
    const base = '/lessons/' + (++runs);
    player.FS.mkdirTree(base + '/' + folderName);
    for (const file of lesson.files) player.FS.writeFile(base + '/' + folderName + '/' + file.name, file.bytes);
    player.FS.chdir(base);
    page.folderName = folderName;
    page.events = [];
    page.keyScript = '';
    page.running = true;
    notice.hidden = true;
    view.focus();
    lastRun = player.ccall('lectern_web_run', 'number', ['string'], [folderName], { async: true })
      .catch((error) => {
        page.running = false;
        showNotice(['The player stopped:', '', 'lectern: ' + String(error)]);
      });
    return lastRun;
  }

  function removeFolder(files, folder) {
    for (const name of files.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      if (files.isDir(files.stat(path).mode)) removeFolder(files, path);
      else files.unlink(path);
    }
    files.rmdir(folder);
  }

  // The files of the lesson's folder: of all the folders given, the least deep one that holds a
  // settings file or a frame file; the files directly in it, by their names.
  function lessonFiles(files) {
    const folders = new Map();
    for (const file of files) {
      const cut = file.path.lastIndexOf('/');
      const folder = cut < 0 ? '' : file.path.slice(0, cut);
      if (!folders.has(folder)) folders.set(folder, []);
      folders.get(folder).push({ name: file.path.slice(cut + 1), bytes: file.bytes });
    }
    const depth = (folder) => (folder === '' ? 0 : folder.split('/').length);
    const holdsLesson = (folder) => folders.get(folder).some(
      (file) => /^defaults$/i.test(file.name) || /\.mom$/i.test(file.name));
    const candidates = [...folders.keys()].sort((a, b) => depth(a) - depth(b) || a.localeCompare(b));
    const folder = candidates.find(holdsLesson) ?? candidates[0] ?? '';
    return { folder, files: folders.get(folder) ?? [] };
  }

  async function bytesOf(file) {
    return new Uint8Array(await file.arrayBuffer());
  }
  function unzipped(bytes) {
    const entries = fflate.unzipSync(bytes);
    return Object.keys(entries).filter((path) => !path.endsWith('/'))
      .map((path) => ({ path, bytes: entries[path] }));
  }
  async function playZip(file) {
    try {
      await play(unzipped(await bytesOf(file)), file.name);
    } catch (error) {
      await stopRun();
      showNotice(['This zip cannot be read:', '', 'lectern: ' + file.name + ': ' + String(error.message || error)]);
    }
  }

  // The player page's ways in.
  if (opening) {
    document.getElementById('open-folder').addEventListener('change', async (event) => {
      const chosen = [...event.target.files];
      event.target.value = '';
      if (chosen.length === 0) return;
      const files = [];
      for (const file of chosen) files.push({ path: file.webkitRelativePath || file.name, bytes: await bytesOf(file) });
      const top = files[0].path.includes('/') ? files[0].path.split('/')[0] : 'the chosen files';
      await play(files, top);
    });
    document.getElementById('open-zip').addEventListener('change', async (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (file) await playZip(file);
    });
    stage.addEventListener('dragover', (event) => {
      event.preventDefault();
      stage.classList.add('dropping');
    });
    stage.addEventListener('dragleave', () => stage.classList.remove('dropping'));
    stage.addEventListener('drop', async (event) => {
      event.preventDefault();
      stage.classList.remove('dropping');
      // Folders come as entries to walk; a file the browser gives no entry for comes as it is.
      const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
      const entries = items.map((item) => item.webkitGetAsEntry());
      const files = [];
      for (let i = 0; i < items.length; ++i) {
        if (entries[i]) {
          await readEntry(entries[i], '', files);
        } else {
          const file = items[i].getAsFile();
          if (file) files.push({ path: file.name, bytes: await bytesOf(file) });
        }
      }
      if (files.length === 1 && /\.zip$/i.test(files[0].path)) {
        await playZip(new File([files[0].bytes], files[0].path));
        return;
      }
      const name = entries.length === 1 && entries[0]?.isDirectory ? entries[0].name : 'the dropped files';
      await play(files, name);
    });
    showNotice(['Open a lesson folder, or a zip of one, with the buttons above,',
      'or drop it on this page.']);
  } else {
    controls.classList.add('hidden');
  }

  // A dropped file or folder, its files read into `files`.
  async function readEntry(entry, prefix, files) {
    const path = prefix + entry.name;
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      files.push({ path, bytes: await bytesOf(file) });
      return;
    }
    const reader = entry.createReader();
    while (true) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) break;
      for (const child of batch) await readEntry(child, path + '/', files);
    }
  }

  // What a person or a test may ask the page from the console.
  window.lectern = {
    // The keys typed in the lesson running (or last run) as a key script.
    keyScript: () => page.keyScript,
    running: () => page.running,
    play,
  };

  fitView();
  if (built) {
    // The lesson built into an exported page: its files as base64, raw deflate compressed.
    const lesson = JSON.parse(built.textContent);
    const files = Object.keys(lesson.files).map((name) => ({
      path: name,
      bytes: fflate.inflateSync(Uint8Array.from(atob(lesson.files[name]), (c) => c.charCodeAt(0))),
    }));
    play(files, lesson.name);
  }
})();
