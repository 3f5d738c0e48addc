// The page: zarvo's frame composition (the WebAssembly module made from the
// program's own code, zarvo_page.js) driven by the page's controls, keys,
// taps, clock and the user's picture.
//
// The live page shows the three panels of the full layout's canvas, each on
// a canvas of its own at the largest size the window allows (side by side,
// or one at a time with a switch), or the program's own canvas (the classic
// view: menu, captions and rate line in its 8 x 8 font) at a whole scale.
// Each is shown through WebGL (a texture of its pixels, uploaded each frame)
// or, without WebGL, a 2-D canvas. The view is kept in the address's
// fragment (#view=classic), so that a link or a reload keeps it.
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
  let canvas = document.getElementById('canvas');
  const classicBox = document.getElementById('classic');
  const panelsBox = document.getElementById('panels');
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

  // ---- presenting the canvas and the panels ----

  // The program's shaders: a textured quad, nearest filtering.
  function quadProgram(gl) {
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
  }

  // A texture of width x height RGB pixels, nearest filtering, bound.
  function rgbTexture(gl, width, height) {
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
  }

  // The pixels shown on a WebGL canvas as RGB bytes, row 0 at the top.
  function readShown(gl, width, height) {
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
  }

  // The browser takes each drawing buffer as it is, with no copy a frame
  // (preserveDrawingBuffer false), and clears it once shown: what a canvas
  // shows is read back right after drawing the bytes again, within the
  // same task, before the buffer is handed on.
  const glOptions = {alpha: false, antialias: false, depth: false, preserveDrawingBuffer: false,
    premultipliedAlpha: false};

  // WebGL as the program's presenter: a texture of the canvas's size, the
  // whole RGB buffer uploaded every frame, two triangles over the view with
  // canvas row 0 at the top.
  function webglPresenter(target, width, height) {
    const gl = target.getContext('webgl', glOptions);
    if (gl === null) {
      return null;
    }
    quadProgram(gl);
    rgbTexture(gl, width, height);
    const present = (rgb) => {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGB, gl.UNSIGNED_BYTE, rgb);
      gl.drawArrays(gl.TRIANGLES, 0, 6);
    };
    return {
      kind: 'webgl',
      present,
      shown: (rgb) => {
        present(rgb);
        return readShown(gl, width, height);
      },
    };
  }

  // A 2-D canvas: the module widens its canvas to opaque RGBA
  // (zarvo_canvas_rgba), which is put straight from the module's memory.
  function canvas2dPresenter(target, width, height) {
    const context = target.getContext('2d', {alpha: false});
    return {
      kind: '2d',
      present() {
        context.putImageData(canvasImage(0, 0, width, height), 0, 0);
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

  // One panel of the canvas on a canvas of its own: the side x side square
  // at (x, y) of a canvas `width` pixels wide. WebGL 2 uploads it straight
  // from the canvas's bytes (its rows picked out by the unpack row length);
  // without it a 2-D canvas takes a copy of the square's pixels.
  function panelPresenter(target, width, x, y, side) {
    const gl = useWebgl() ? target.getContext('webgl2', glOptions) : null;
    if (gl !== null) {
      quadProgram(gl);
      rgbTexture(gl, side, side);
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, width);
      gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, x);
      gl.pixelStorei(gl.UNPACK_SKIP_ROWS, y);
      const present = (rgb) => {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, side, side, gl.RGB, gl.UNSIGNED_BYTE, rgb);
        gl.drawArrays(gl.TRIANGLES, 0, 6);
      };
      return {
        present,
        shown: (rgb) => {
          present(rgb);
          return readShown(gl, side, side);
        },
      };
    }
    const context = target.getContext('2d', {alpha: false});
    return {
      present() {
        context.putImageData(canvasImage(x, y, side, side), 0, 0);
      },
      shown() {
        const data = context.getImageData(0, 0, side, side).data;
        return data.filter((_, k) => k % 4 !== 3);
      },
    };
  }

  // The module canvas's part from (x, y), width x height pixels, as opaque
  // RGBA over the module's memory: valid until the module's next call.
  function canvasImage(x, y, width, height) {
    const at = zarvo._zarvo_canvas_rgba(x, y, width, height);
    return new ImageData(new Uint8ClampedArray(zarvo.HEAPU8.buffer, at, width * height * 4),
      width, height);
  }

  // Whether to present through WebGL. A software WebGL (SwiftShader or
  // llvmpipe, where there is no GPU) draws each frame on the CPU and the
  // browser composites it in software too: there a 2-D canvas gives half
  // the frame's time back. The address's fragment may ask for either
  // (#presenter=webgl or #presenter=2d). Decided once.
  let webglChoice = null;
  function useWebgl() {
    if (webglChoice === null) {
      const asked = new URLSearchParams(location.hash.slice(1)).get('presenter');
      if (asked === 'webgl' || asked === '2d') {
        webglChoice = asked === 'webgl';
      } else {
        const gl = document.createElement('canvas').getContext('webgl');
        const info = gl !== null ? gl.getExtension('WEBGL_debug_renderer_info') : null;
        const renderer = info !== null ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
        webglChoice = gl !== null && !/SwiftShader|llvmpipe|softpipe|software/i.test(renderer);
        const lose = gl !== null ? gl.getExtension('WEBGL_lose_context') : null;
        if (lose !== null) {
          lose.loseContext();
        }
      }
    }
    return webglChoice;
  }

  // ---- the module ----

  let zarvo = null;      // the WebAssembly module
  let constants = null;  // the program's constants, from the module
  let presenter = null;
  let layoutWidth = 0;
  let canvasHeight = 0;
  let panelPresenters = null;  // the live page's three panels, once shown
  // The live frames' time by stage, summed, for the benchmark: the module's
  // composition, the presentation, and when the first and last frame ran.
  const stages = {frames: 0, compose: 0, present: 0, first: 0, last: 0};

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

  // The module's canvas size, once the module has started, and the classic
  // canvas's presenter for it. A canvas keeps the kind of context it was
  // first given, so a new size gets a new canvas element.
  function showLayout() {
    layoutWidth = zarvo._zarvo_canvas_width();
    canvasHeight = zarvo._zarvo_canvas_height();
    if (presenter === null || canvas.width !== layoutWidth) {
      if (presenter !== null) {
        const fresh = canvas.cloneNode(false);
        canvas.replaceWith(fresh);
        canvas = fresh;
      }
      canvas.width = layoutWidth;
      canvas.height = canvasHeight;
      presenter = (useWebgl() ? webglPresenter(canvas, layoutWidth, canvasHeight) : null) ||
        canvas2dPresenter(canvas, layoutWidth, canvasHeight);
    }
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
    // A state is the classic canvas, 1:1 or at a whole scale.
    document.body.dataset.mode = 'state';
    panelsBox.hidden = true;
    classicBox.hidden = false;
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
    window.addEventListener('resize', scaleClassic);
    scaleClassic();
    // A file chosen before the module was ready.
    if (pictureInput.files[0]) {
      pictureInput.onchange();
    }
  }

  // ---- the frame request's fields, as controls ----

  // The module's table of the request's fields (zarvo_request_fields).
  function readFields() {
    // Not trimmed: a line ends in a tab where its field has no choices.
    const text = zarvo.UTF8ToString(zarvo._zarvo_request_fields());
    return text.split('\n').filter((line) => line !== '').map((line) => {
      const [name, kind, low, high, fallback, label, choices] = line.split('\t');
      return {name, kind, low: Number(low), high: Number(high), fallback: Number(fallback),
        label, choices: choices === '' ? [] : choices.split(' ')};
    });
  }

  // A labelled control for one field, named as the address names it:
  // a choice is a list, a flag a check box, a number a number within its
  // range, cutoffs one number or two (C1,C2), key presses a line of
  // FRAME:KEY pairs.
  function fieldControl(field) {
    const label = document.createElement('label');
    label.append(field.label);
    let control;
    if (field.kind === 'choice') {
      control = document.createElement('select');
      field.choices.forEach((choice, k) => control.add(new Option(choice, choice, false,
        k === field.fallback)));
    } else if (field.kind === 'flag') {
      control = document.createElement('input');
      control.type = 'checkbox';
      control.value = '1';
      control.checked = field.fallback === 1;
    } else if (field.kind === 'number') {
      control = document.createElement('input');
      control.type = 'number';
      control.min = field.low;
      control.max = field.high;
      control.value = field.fallback;
    } else if (field.kind === 'cutoffs') {
      control = document.createElement('input');
      control.type = 'text';
      control.inputMode = 'decimal';
      control.value = field.fallback;
      control.pattern = '[0-9.]+(,[0-9.]+)?';
    } else {
      control = document.createElement('input');
      control.type = 'text';
      control.placeholder = '1:' + field.choices.join(',2:');
      control.pattern = '([0-9]+:(' + field.choices.join('|') + '),?)*';
    }
    control.name = field.name;
    label.append(control);
    return label;
  }

  // The form that composes a fixed state: every field of the request, sent
  // in the address as zarvo-render takes them on its command line. Fields
  // left at their defaults stay out of the address.
  function offerStateForm(fields) {
    const form = document.getElementById('state-form');
    for (const field of fields) {
      form.append(fieldControl(field));
    }
    const submit = document.createElement('button');
    submit.type = 'submit';
    submit.textContent = 'Compose';
    form.append(submit);
    const live = document.createElement('a');
    live.href = location.pathname;
    live.textContent = 'Back to the live page';
    form.append(live);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const query = new URLSearchParams();
      for (const field of fields) {
        const control = form.elements[field.name];
        const value = control.type === 'checkbox' ? (control.checked ? '1' : '0') : control.value;
        const fallback = field.kind === 'choice' ? field.choices[field.fallback] :
          String(field.fallback);
        // The frame count always goes: an address that names no field at
        // all is the live page.
        if (value !== '' && (value !== fallback || field.name === 'frames')) {
          query.set(field.name, value);
        }
      }
      location.search = query.toString();
    });
  }

  // ---- the live page ----

  const panelNames = ['input', 'magnitude', 'phase'];
  const panelX = () => [constants.input_panel_x, constants.magnitude_panel_x,
    constants.phase_panel_x];
  const stoppedMessage = 'Stopped. Press Enter, or tap the picture, to start again.';
  // Panels smaller than this each are shown one at a time rather than all
  // three; the side column (tests, help) goes beside the panels while they
  // keep at least that size.
  const smallestOfThree = 300;
  const sideWidth = 260;
  const gap = 8;

  // The view asked for in the address's fragment, or 'fit'.
  function fragment() {
    return new URLSearchParams(location.hash.slice(1));
  }

  function runLive() {
    const fields = readFields();
    offerStateForm(fields);
    const testField = fields.find((f) => f.name === 'select');
    const layoutField = fields.find((f) => f.name === 'layout');
    const viewSelect = document.getElementById('view');
    const panelSwitch = document.getElementById('panel-switch');
    const layoutBox = document.getElementById('layout-control');
    const runButton = document.getElementById('run');
    const rateOutput = document.getElementById('rate');
    const stateLine = document.getElementById('state');
    const testsBox = document.getElementById('tests');
    const side = document.getElementById('side');
    const figures = Array.from(document.querySelectorAll('.panel'));
    const panelCanvases = panelNames.map((name) => document.getElementById('panel-' + name));

    const asked = fragment().get('view');
    viewSelect.value = ['fit', 'three', 'one', 'classic'].includes(asked) ? asked : 'fit';
    let view = 'three';        // what 'fit' came to, or the choice
    let onePanel = 'magnitude';  // the panel shown alone
    let quit = false;
    let running = false;
    // A key for the next frame's poll, by its name in a request.
    const press = (name) => zarvo.ccall('zarvo_press', 'number', ['string'], [name]);

    // The test chooser: the request's test field, its range's labels from
    // the catalogue, and the user's picture once there is one.
    document.getElementById('tests-label').textContent = testField.label;
    const testRadio = (value, text) => {
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = testField.name;
      radio.value = value;
      label.append(radio, text);
      testsBox.append(label);
      return radio;
    };
    for (let entry = testField.low; entry <= testField.high; ++entry) {
      testRadio(String(entry), zarvo.UTF8ToString(zarvo._zarvo_test_label(entry)));
    }
    let userRadio = null;
    const showingUser = () => zarvo._zarvo_showing_user_picture() === 1;
    const offerUserPicture = (name) => {
      if (userRadio === null) {
        userRadio = testRadio('user', '');
      }
      userRadio.parentElement.lastChild.textContent = 'Your picture (' + name + ')';
    };
    testsBox.addEventListener('change', (event) => {
      if (event.target.value === 'user') {
        zarvo._zarvo_select_user_picture();
      } else {
        zarvo._zarvo_select(Number(event.target.value));
      }
      drawIfStopped();
    });

    // The classic view's layout: the request's layout field; by default
    // the full one where it fits 1:1, as the program chooses.
    const layoutControl = fieldControl(layoutField);
    layoutControl.querySelector('select').id = 'layout';
    layoutBox.append(layoutControl);
    const layoutSelect = layoutControl.querySelector('select');
    const askedLayout = fragment().get('layout');
    const fullFits = document.documentElement.clientWidth >= constants.full_layout_width;
    layoutSelect.value = layoutField.choices.includes(askedLayout) ? askedLayout :
      layoutField.choices[fullFits ? 0 : 1];

    // The module composes the full layout for the panels, the chosen one
    // for the classic canvas; a change starts it again, keeping the test
    // (or the user's picture) and the spectrum panel shown.
    const startModule = (condensed) => {
      const started = layoutWidth !== 0;
      if (started && (layoutWidth === constants.condensed_layout_width) === condensed) {
        return;
      }
      const selection = started ? zarvo._zarvo_selection() : 0;
      const magnitude = started ? zarvo._zarvo_show_magnitude() === 1 : true;
      const user = started && showingUser();
      zarvo._zarvo_start_live(condensed ? 1 : 0);
      zarvo._zarvo_select(selection);
      if (user) {
        zarvo._zarvo_select_user_picture();
      }
      if (!magnitude) {
        press('Space');
      }
      showLayout();
      panelPresenters = null;
    };

    // The panels' size and arrangement for the window as it is now.
    // The view, the panels' size and whether the side column (tests, help)
    // fits beside them, for the window as it is now.
    const plan = () => {
      const width = document.documentElement.clientWidth - 2 * gap;
      const top = panelsBox.parentElement.getBoundingClientRect().top + window.scrollY;
      const caption = 28;
      const height = window.innerHeight - top - caption - gap;
      // The stage's column gap (16) between the panels and the side column.
      const beside = Math.floor(Math.min((width - sideWidth - 16 - 2 * gap) / 3, height));
      const below = Math.floor(Math.min((width - 2 * gap) / 3, height));
      const three = Math.max(beside, below);
      const one = Math.floor(Math.min(width, height));
      let chosen = viewSelect.value;
      if (chosen === 'fit') {
        chosen = three >= smallestOfThree || three >= one ? 'three' : 'one';
      }
      if (chosen === 'one') {
        return {chosen, size: one, row: false, sideBeside: width - one - 16 >= sideWidth};
      }
      // Three in a row, or stacked where even small ones would not fit.
      const row = three >= 160;
      return {chosen, row, size: !row ? Math.min(width, height) :
        (beside >= smallestOfThree ? beside : below), sideBeside: row && beside >= smallestOfThree};
    };

    // The page laid out for the window: the controls of the view first, as
    // they take room in the bar above the panels, then the panels' size.
    const arrange = () => {
      for (let pass = 0; pass < 2; ++pass) {
        view = plan().chosen;
        panelSwitch.hidden = view !== 'one';
        layoutBox.hidden = view !== 'classic';
      }
      const {size, row, sideBeside} = plan();
      document.body.dataset.view = view;
      panelsBox.hidden = view === 'classic';
      classicBox.hidden = view !== 'classic';
      startModule(view === 'classic' && layoutSelect.value === layoutField.choices[1]);
      if (view === 'classic') {
        side.style.flexBasis = '100%';
        side.style.maxWidth = '';
        scaleClassic();
      } else {
        panelsBox.style.setProperty('--panel', size + 'px');
        panelsBox.style.maxWidth = (row ? 3 * size + 2 * gap : size) + 'px';
        side.style.flexBasis = sideBeside ? sideWidth + 'px' : '100%';
        side.style.maxWidth = sideBeside ? '' : '100%';
        const up = size * window.devicePixelRatio >= constants.panel_side;
        for (const [k, figure] of figures.entries()) {
          figure.hidden = view === 'one' && panelNames[k] !== shownAlone();
          panelCanvases[k].classList.toggle('up', up);
        }
      }
      if (!running) {
        present();
      }
    };

    // The panel the one-panel view shows: the input, or the spectrum the
    // module shows (magnitude or phase, which Space switches).
    const shownAlone = () => (onePanel === 'input' ? 'input' :
      (zarvo._zarvo_show_magnitude() === 1 ? 'magnitude' : 'phase'));

    const present = () => {
      if (view === 'classic') {
        presenter.present(canvasBytes());
        return;
      }
      if (panelPresenters === null) {
        panelPresenters = panelCanvases.map((target, k) => panelPresenter(target, layoutWidth,
          panelX()[k], constants.panel_top, constants.panel_side));
      }
      const bytes = canvasBytes();
      for (const [k, figure] of figures.entries()) {
        if (!figure.hidden) {
          panelPresenters[k].present(bytes);
        }
      }
    };

    // What the controls show and the screen reader hears, when it changes.
    let said = '';
    const sync = () => {
      const user = showingUser();
      const selection = zarvo._zarvo_selection();
      const value = user ? 'user' : String(selection);
      const radio = testsBox.querySelector(`input[value="${value}"]`);
      if (radio !== null && !radio.checked) {
        radio.checked = true;
      }
      if (view === 'one') {
        const alone = shownAlone();
        for (const [k, figure] of figures.entries()) {
          figure.hidden = panelNames[k] !== alone;
        }
        const switchRadio = panelSwitch.querySelector(`input[value="${alone}"]`);
        if (!switchRadio.checked) {
          switchRadio.checked = true;
        }
      }
      const name = radio !== null ? radio.parentElement.textContent :
        zarvo.UTF8ToString(zarvo._zarvo_test_label(selection));
      const now = `${name}, ${running ? 'running' : 'stopped'}`;
      if (now !== said) {
        said = now;
        stateLine.textContent = 'Showing ' + now + '.';
        panelCanvases[0].setAttribute('aria-label', 'The input: ' + name);
      }
      // Only on a change: a write to the page each frame costs a style pass.
      const label = running ? 'Stop' : 'Start';
      if (runButton.textContent !== label) {
        runButton.textContent = label;
      }
    };

    // The rate, counted over each second, and the frame's time by stage
    // for the benchmark: the module's composition, the presentation.
    let counted = 0;
    let countFrom = 0;
    const frame = (now) => {
      const t0 = performance.now();
      zarvo._zarvo_frame(now);
      const t1 = performance.now();
      present();
      const t2 = performance.now();
      stages.frames += 1;
      stages.compose += t1 - t0;
      stages.present += t2 - t1;
      stages.first = stages.first || t0;
      stages.last = t2;
      if (++counted === 1) {
        countFrom = now;
      } else if (now - countFrom >= 1000) {
        rateOutput.value = Math.round((counted - 1) * 1000 / (now - countFrom)) +
          ' frames a second';
        counted = 0;
      }
      if (quit) {
        // The frame that saw the quit was still drawn, as in the program.
        running = false;
        counted = 0;
        say(stoppedMessage);
        document.body.dataset.ready = 'stopped';
        sync();
        return;
      }
      sync();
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
      sync();
      requestAnimationFrame(frame);
    };
    const stop = () => {
      quit = true;
    };
    // A control changed while stopped: one frame shows the change.
    function drawIfStopped() {
      if (!running) {
        zarvo._zarvo_frame(performance.now());
        present();
        sync();
      } else {
        sync();
      }
    }

    runButton.addEventListener('click', () => (running ? stop() : start()));
    viewSelect.addEventListener('change', () => {
      const next = fragment();
      next.set('view', viewSelect.value);
      history.replaceState(null, '', '#' + next);
      arrange();
    });
    layoutSelect.addEventListener('change', () => {
      const next = fragment();
      next.set('layout', layoutSelect.value);
      history.replaceState(null, '', '#' + next);
      arrange();
    });
    panelSwitch.addEventListener('change', (event) => {
      onePanel = event.target.value === 'input' ? 'input' : 'spectrum';
      if (onePanel === 'spectrum' && (event.target.value === 'magnitude') !==
          (zarvo._zarvo_show_magnitude() === 1)) {
        press('Space');
        if (!running) {
          zarvo._zarvo_frame(performance.now());
        }
      }
      arrange();
      sync();
    });

    document.addEventListener('keydown', (event) => {
      const key = event.key;
      const ours = ['ArrowUp', 'ArrowDown', ' ', 'Escape', 'q', 'Q', 'Enter'];
      if (!ours.includes(key) || event.ctrlKey || event.altKey || event.metaKey) {
        return;
      }
      // A focused control takes Space and Enter (and its arrows) itself.
      if (event.target instanceof Element && event.target.closest(
        'input, button, select, textarea, summary, a[href], [contenteditable]')) {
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
        onePanel = 'spectrum';
      } else {
        stop();
      }
    });

    // Taps on the canvases. A pointer that moves more than a few pixels, or
    // that the browser takes for a scroll (pointercancel), is no tap.
    const slop = 10;
    const onTap = (element, act) => {
      let down = null;
      element.addEventListener('pointerdown', (event) => {
        down = event.isPrimary ? {id: event.pointerId, x: event.clientX, y: event.clientY} : null;
      });
      element.addEventListener('pointermove', (event) => {
        if (down !== null && event.pointerId === down.id &&
            Math.hypot(event.clientX - down.x, event.clientY - down.y) > slop) {
          down = null;
        }
      });
      element.addEventListener('pointercancel', () => {
        down = null;
      });
      element.addEventListener('pointerup', (event) => {
        if (down !== null && event.pointerId === down.id &&
            Math.hypot(event.clientX - down.x, event.clientY - down.y) <= slop) {
          act(event);
        }
        down = null;
      });
    };
    // The classic canvas: a menu label selects its test; the spectrum panel
    // of the condensed layout switches between magnitude and phase.
    onTap(classicBox, (event) => {
      if (!running) {
        start();
        return;
      }
      const box = canvas.getBoundingClientRect();
      const x = Math.floor((event.clientX - box.left) * (canvas.width / box.width));
      const y = Math.floor((event.clientY - box.top) * (canvas.height / box.height));
      const entry = zarvo._zarvo_menu_entry_at(x, y);
      if (entry >= 0) {
        zarvo._zarvo_select(entry);
      } else if (layoutWidth === constants.condensed_layout_width &&
          zarvo._zarvo_on_condensed_spectrum(x, y)) {
        press('Space');
      }
    });
    // The panels: a tap starts a stopped page; on the spectrum alone it
    // switches between magnitude and phase.
    onTap(panelsBox, (event) => {
      if (!running) {
        start();
      } else if (view === 'one' && event.target.closest('.panel') !== null &&
          shownAlone() !== 'input') {
        press('Space');
      }
    });

    const progress = document.createElement('progress');
    progress.id = 'picture-progress';
    progress.max = 1;
    progress.hidden = true;
    document.getElementById('picture-button').after(progress);
    // How far the picture's decoding has come, a share from 0 to 1.
    const onProgress = (share) => {
      progress.hidden = share >= 1;
      progress.value = share;
    };
    const takePicture = async (file) => {
      const name = file.name || 'the picture';
      say('Reading ' + name + ' ...');
      const error = await loadPicture(file, (share) => {
        onProgress(share);
        say('Reading ' + name + ': ' + Math.floor(100 * share) + ' %');
      });
      progress.hidden = true;
      if (error !== '') {
        say(error);
        return;
      }
      offerUserPicture(name);
      zarvo._zarvo_select_user_picture();
      // Stopped, the page shows it at once: one frame with it.
      drawIfStopped();
      say(name + ' is in: it is the input now.' + (running ? '' : ' ' + stoppedMessage));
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

    window.addEventListener('resize', arrange);
    arrange();
    start();
    // A file chosen before the module was ready.
    if (pictureInput.files[0]) {
      pictureInput.onchange();
    }
  }

  // The classic canvas at the largest whole CSS scale that fits the window
  // (at least 1:1; its box scrolls where the window is smaller).
  function scaleClassic() {
    const width = document.documentElement.clientWidth - 16;
    const top = classicBox.getBoundingClientRect().top + window.scrollY;
    const height = window.innerHeight - top - 8;
    const scale = Math.max(1, Math.min(Math.floor(width / layoutWidth),
      Math.floor(height / canvasHeight)));
    canvas.style.width = layoutWidth * scale + 'px';
    canvas.style.height = canvasHeight * scale + 'px';
  }

  async function main() {
    if (!hasWasmSimd()) {
      canvas.hidden = true;
      panelsBox.hidden = true;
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
      offerStateForm(readFields());
      await runState();
    } else {
      runLive();
    }
  }

  // For the tests and the benchmark, when they ask for it: the module, the
  // state it holds and what the presenters show.
  function offerTestHook() {
    if (typeof window.zarvoTestHook !== 'function') {
      return;
    }
    window.zarvoTestHook({
      module: () => zarvo,
      constants: () => constants,
      state: () => ({selection: zarvo._zarvo_selection(),
        showMagnitude: zarvo._zarvo_show_magnitude() === 1, width: layoutWidth}),
      view: () => document.body.dataset.view,
      stages: () => ({...stages}),
      resetStages: () => Object.assign(stages, {frames: 0, compose: 0, present: 0, first: 0,
        last: 0}),
      // What panel `k` (input, magnitude, phase) shows, as RGB bytes.
      panelShown: (k) => Array.from(panelPresenters[k].shown(canvasBytes())),
      shown: () => presenter.shown(canvasBytes()),
      shownSha256: () => sha256Hex(presenter.shown(canvasBytes())),
      shownPixel: (x, y) => {
        const at = 3 * (y * layoutWidth + x);
        return Array.from(presenter.shown(canvasBytes()).subarray(at, at + 3));
      },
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
