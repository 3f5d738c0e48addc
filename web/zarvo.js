// The page: zarvo's frame composition (the WebAssembly module made from the
// program's own code, zarvo_page.js) driven by the page's keys, taps, clock
// and the user's picture, and shown through WebGL (one texture, the canvas's
// RGB bytes uploaded whole each frame) or, without WebGL, a 2-D canvas.
//
// The address's query string goes to the module, which reads it as a frame
// request, as zarvo-render reads its command line (the same names, values
// and messages). When it names a request's field, the page composes
// exactly those frames with the fixed clock, starts no loop, shows the last
// canvas and writes the SHA-256 of its RGB bytes into
// <output id="canvas-sha256">.
//
// The page defines no global of its own. A test harness that defines
// window.zarvoTestHook before the page loads is handed the page's test
// hook (what it shows, the module's state).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const messageLine = document.getElementById('message');
  const shaOutput = document.getElementById('canvas-sha256');
  const pictureInput = document.getElementById('picture');

  function say(text) {
    messageLine.textContent = text;
    messageLine.hidden = text === '';
  }

  // The smallest module that uses a SIMD instruction (i8x16.popcnt).
  function hasWasmSimd() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.validate !== 'function') {
      return false;
    }
    return WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1,
      123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
  }

  // ---- presenting the canvas ----

  // WebGL as the program's presenter: a texture of the canvas's size,
  // nearest filtering, the whole RGB buffer uploaded every frame, two
  // triangles over the view with canvas row 0 at the top.
  function webglPresenter(width, height) {
    const gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false,
      preserveDrawingBuffer: true, premultipliedAlpha: false});
    if (gl === null) {
      return null;
    }
    const compile = (type, source) => {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
        throw new Error('WebGL shader: ' + gl.getShaderInfoLog(shader));
      }
      return shader;
    };
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER,
      'attribute vec2 position;\nattribute vec2 coord;\nvarying vec2 v_texCoord;\n' +
      'void main() {\n    gl_Position = vec4(position, 0.0, 1.0);\n    v_texCoord = coord;\n}\n'));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER,
      'precision mediump float;\nuniform sampler2D font;\nvarying vec2 v_texCoord;\n' +
      'void main() {\n    gl_FragColor = texture2D(font, v_texCoord);\n}\n'));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      throw new Error('WebGL program: ' + gl.getProgramInfoLog(program));
    }
    gl.useProgram(program);
    // (s, t, x, y) per vertex, in the program's order.
    const vertices = new Float32Array([1, 1, 1, -1, 0, 1, -1, -1, 1, 0, 1, 1,
      0, 1, -1, -1, 1, 0, 1, 1, 0, 0, -1, 1]);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STATIC_DRAW);
    const coord = gl.getAttribLocation(program, 'coord');
    const position = gl.getAttribLocation(program, 'position');
    gl.enableVertexAttribArray(coord);
    gl.vertexAttribPointer(coord, 2, gl.FLOAT, false, 16, 0);
    gl.enableVertexAttribArray(position);
    gl.vertexAttribPointer(position, 2, gl.FLOAT, false, 16, 8);
    gl.uniform1i(gl.getUniformLocation(program, 'font'), 0);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    // The canvas's rows are packed: 3 bytes a pixel, whatever the width.
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, width, height, 0, gl.RGB, gl.UNSIGNED_BYTE, null);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.viewport(0, 0, width, height);
    return {
      kind: 'webgl',
      present(rgb) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGB, gl.UNSIGNED_BYTE, rgb);
        gl.drawArrays(gl.TRIANGLES, 0, 6);
      },
      // The shown pixels as RGB bytes, row 0 at the top.
      shown() {
        const rgba = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
        const rgb = new Uint8Array(width * height * 3);
        for (let y = 0; y < height; ++y) {
          const from = (height - 1 - y) * width * 4;  // GL's rows run bottom-up
          for (let x = 0; x < width; ++x) {
            rgb.set(rgba.subarray(from + 4 * x, from + 4 * x + 3), 3 * (y * width + x));
          }
        }
        return rgb;
      },
    };
  }

  // A 2-D canvas: the RGB bytes widened to opaque RGBA, put as they are.
  function canvas2dPresenter(width, height) {
    const context = canvas.getContext('2d', {alpha: false});
    const image = context.createImageData(width, height);
    const rgba = image.data;
    for (let k = 3; k < rgba.length; k += 4) {
      rgba[k] = 255;
    }
    return {
      kind: '2d',
      present(rgb) {
        for (let k = 0, o = 0; k < rgb.length; k += 3, o += 4) {
          rgba[o] = rgb[k];
          rgba[o + 1] = rgb[k + 1];
          rgba[o + 2] = rgb[k + 2];
        }
        context.putImageData(image, 0, 0);
      },
      shown() {
        const data = context.getImageData(0, 0, width, height).data;
        const rgb = new Uint8Array(width * height * 3);
        for (let k = 0, o = 0; o < data.length; k += 3, o += 4) {
          rgb[k] = data[o];
          rgb[k + 1] = data[o + 1];
          rgb[k + 2] = data[o + 2];
        }
        return rgb;
      },
    };
  }

  // ---- the module ----

  let zarvo = null;      // the WebAssembly module
  let constants = null;  // the program's constants, from the module
  let presenter = null;
  let layoutWidth = 0;
  let canvasHeight = 0;

  // The module's list of constants, one "name value ..." a line: numbers
  // as numbers, the lists of tests and files (names ending in _tests or
  // _files) as arrays.
  function readConstants() {
    const table = {};
    for (const line of zarvo.UTF8ToString(zarvo._zarvo_constants()).trim().split('\n')) {
      const [name, ...values] = line.split(' ');
      const typed = values.map((v) => (/^-?[0-9]+$/.test(v) ? Number(v) : v));
      table[name] = /_(tests|files)$/.test(name) ? typed : typed[0];
    }
    return table;
  }

  function canvasBytes() {
    const at = zarvo._zarvo_canvas_pixels();
    return zarvo.HEAPU8.subarray(at, at + layoutWidth * canvasHeight * 3);
  }

  // The layout of the module's canvas, once the module has started: the
  // canvas 1:1 while the page is wide enough, else scaled down to the
  // page's width, pixel for pixel without smoothing.
  function showLayout() {
    layoutWidth = zarvo._zarvo_canvas_width();
    canvasHeight = zarvo._zarvo_canvas_height();
    if (presenter === null || canvas.width !== layoutWidth) {
      canvas.width = layoutWidth;
      canvas.height = canvasHeight;
      presenter = webglPresenter(layoutWidth, canvasHeight) ||
        canvas2dPresenter(layoutWidth, canvasHeight);
    }
    canvas.style.maxWidth = layoutWidth + 'px';
    document.body.dataset.presenter = presenter.kind;
  }

  async function sha256Hex(bytes) {
    const digest = await crypto.subtle.digest('SHA-256', bytes.slice());
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
  }

  // ---- the user's picture ----

  // The picture worker's source rides in the module's script
  // (createZarvoModule.pictureWorkerSource: the picture module, zarvo-render's
  // own decoders, and web/picture_worker.js). A worker from a blob starts
  // where one from a file:// script may not.
  let pictureWorkerUrl = null;

  // Decodes `file` in a worker of its own, which ends with the picture (its
  // memory with it). Resolves to {sheet} or {message}.
  function decodeInWorker(file, onProgress) {
    if (pictureWorkerUrl === null) {
      pictureWorkerUrl = URL.createObjectURL(new Blob([createZarvoModule.pictureWorkerSource],
        {type: 'text/javascript'}));
    }
    return new Promise((resolve) => {
      const worker = new Worker(pictureWorkerUrl);
      worker.onmessage = (event) => {
        if (event.data.progress !== undefined) {
          onProgress(event.data.progress);
          return;
        }
        worker.terminate();
        resolve(event.data);
      };
      worker.onerror = (event) => {
        worker.terminate();
        resolve({message: (file.name || 'the file') + ': cannot decode: ' +
          (event.message || 'the picture worker failed')});
      };
      worker.postMessage({file});
    });
  }

  // Decodes the picture as zarvo-render --picture does (the same code, in a
  // worker, the file read a piece at a time), reporting the share of the
  // file read to onProgress (0 to 1), and hands its sheet to the module,
  // which holds it as the user's picture (zarvo_select_user_picture shows
  // it). Returns '' or zarvo-render's line, with the file's name for its
  // path; the picture held before stays on failure.
  async function loadPicture(file, onProgress = () => {}) {
    const result = await decodeInWorker(file, onProgress);
    if (result.message !== undefined) {
      return result.message;
    }
    zarvo.HEAPU8.set(result.sheet, zarvo._zarvo_user_sheet_begin());
    zarvo._zarvo_user_sheet_end();
    return '';
  }

  // What a drop that brings no file gets.
  const dropWants = 'Drop a picture file here (PNG, JPEG or BMP); a link or text is not one.';

  // ---- a state named in the address ----

  // The module's message for its last failed call.
  const moduleMessage = () => zarvo.UTF8ToString(zarvo._zarvo_message());

  async function composeState() {
    zarvo._zarvo_compose_request();
    showLayout();
    presenter.present(canvasBytes());
    shaOutput.value = await sha256Hex(canvasBytes());
    document.body.dataset.ready = 'state';
  }

  async function runState() {
    // A picture of the user's takes the place of the selected picture test,
    // as zarvo-render --picture does; the state is composed again with it.
    pictureInput.onchange = async () => {
      const file = pictureInput.files[0];
      if (!file) {
        return;
      }
      document.body.dataset.ready = 'busy';
      const target = zarvo._zarvo_picture_target();
      if (target < 0) {
        say('zarvo: ' + moduleMessage());
        document.body.dataset.ready = 'error';
        return;
      }
      const error = await loadPicture(file);
      say(error);
      if (error !== '') {
        document.body.dataset.ready = 'error';
        return;
      }
      zarvo._zarvo_select_user_picture();
      await composeState();
    };
    await composeState();
    // A file chosen before the module was ready.
    if (pictureInput.files[0]) {
      pictureInput.onchange();
    }
  }

  // ---- the live page ----

  function runLive() {
    const condensed = document.documentElement.clientWidth < constants.full_layout_width;
    zarvo._zarvo_start_live(condensed ? 1 : 0);
    showLayout();
    let quit = false;
    let running = false;
    // A key for the next frame's poll, by its name in a request.
    const press = (name) => zarvo.ccall('zarvo_press', 'number', ['string'], [name]);

    const frame = (now) => {
      zarvo._zarvo_frame(now);
      presenter.present(canvasBytes());
      if (quit) {
        // The frame that saw the quit was still drawn, as in the program.
        running = false;
        say('Stopped. Press Enter, or tap the picture, to start again.');
        document.body.dataset.ready = 'stopped';
        return;
      }
      requestAnimationFrame(frame);
    };
    const start = () => {
      if (running) {
        return;
      }
      running = true;
      quit = false;
      say('');
      document.body.dataset.ready = 'live';
      requestAnimationFrame(frame);
    };

    document.addEventListener('keydown', (event) => {
      const key = event.key;
      const ours = ['ArrowUp', 'ArrowDown', ' ', 'Escape', 'q', 'Q', 'Enter'];
      if (!ours.includes(key) || event.ctrlKey || event.altKey || event.metaKey) {
        return;
      }
      // A focused control (the picture button) takes Space and Enter itself.
      if (event.target instanceof Element &&
          event.target.closest('input, button, select, textarea, a[href], [contenteditable]')) {
        return;
      }
      event.preventDefault();  // the page does not scroll
      if (event.repeat) {
        return;  // held keys act once, as in the program
      }
      if (key === 'Enter') {
        start();
      } else if (!running) {
        return;
      } else if (key === 'ArrowUp') {
        press('Up');
      } else if (key === 'ArrowDown') {
        press('Down');
      } else if (key === ' ') {
        press('Space');
      } else {
        quit = true;
      }
    });

    // Taps: a menu label selects its test; the spectrum panel of the
    // condensed layout switches between magnitude and phase.
    canvas.addEventListener('pointerdown', (event) => {
      if (!running) {
        start();
        return;
      }
      const box = canvas.getBoundingClientRect();
      const x = (event.clientX - box.left) * (canvas.width / box.width);
      const y = (event.clientY - box.top) * (canvas.height / box.height);
      const entry = zarvo._zarvo_menu_entry_at(Math.floor(x), Math.floor(y));
      if (entry >= 0) {
        zarvo._zarvo_select(entry);
      } else if (condensed && zarvo._zarvo_on_condensed_spectrum(Math.floor(x), Math.floor(y))) {
        press('Space');
      }
    });

    const takePicture = async (file) => {
      const name = file.name || 'the picture';
      say('Reading ' + name + ' ...');
      const error = await loadPicture(file, (share) =>
        say('Reading ' + name + ': ' + Math.floor(100 * share) + ' %'));
      if (error !== '') {
        say(error);
        return;
      }
      zarvo._zarvo_select_user_picture();
      if (!running) {
        // Stopped, the page shows it at once: one frame with it.
        zarvo._zarvo_frame(performance.now());
        presenter.present(canvasBytes());
      }
      say(name + ' is in: it is the input now.' +
        (running ? '' : ' Stopped. Press Enter, or tap the picture, to start again.'));
    };
    pictureInput.onchange = () => {
      if (pictureInput.files[0]) {
        takePicture(pictureInput.files[0]);
      }
      pictureInput.value = '';
    };
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file) {
        takePicture(file);
      } else {
        say(dropWants);
      }
    });
    start();
    // A file chosen before the module was ready.
    if (pictureInput.files[0]) {
      pictureInput.onchange();
    }
  }

  async function main() {
    if (!hasWasmSimd()) {
      canvas.hidden = true;
      say('zarvo needs a browser with WebAssembly SIMD (Chrome or Edge 91, Firefox 89, ' +
        'Safari 16.4 or later); this one has none, so nothing can be shown.');
      document.body.dataset.ready = 'unsupported';
      return;
    }
    zarvo = await createZarvoModule();
    constants = readConstants();
    offerTestHook();
    const named = zarvo.ccall('zarvo_parse_request', 'number', ['string'], [location.search]);
    if (named < 0) {
      say('zarvo: ' + moduleMessage());
      shaOutput.value = 'error';
      document.body.dataset.ready = 'error';
    } else if (named > 0) {
      await runState();
    } else {
      runLive();
    }
  }

  // For the tests and the benchmark, when they ask for it: the module, the
  // state it holds and what the presenter shows.
  function offerTestHook() {
    if (typeof window.zarvoTestHook !== 'function') {
      return;
    }
    window.zarvoTestHook({
      module: () => zarvo,
      constants: () => constants,
      state: () => ({selection: zarvo._zarvo_selection(),
        showMagnitude: zarvo._zarvo_show_magnitude() === 1, width: layoutWidth}),
      shown: () => presenter.shown(),
      shownSha256: () => sha256Hex(presenter.shown()),
      shownPixel: (x, y) => Array.from(presenter.shown().subarray(3 * (y * layoutWidth + x),
        3 * (y * layoutWidth + x) + 3)),
      canvasBase64: () => {
        const bytes = canvasBytes();
        let text = '';
        for (let k = 0; k < bytes.length; k += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
        }
        return btoa(text);
      },
    });
  }

  main().catch((error) => {
    say('zarvo could not start: ' + (error && error.message ? error.message : error));
    document.body.dataset.ready = 'error';
  });
})();
