// The page of a pscreen program: shows the screen in the page's one canvas and passes the page's
// keys, pointer, focus and closing to the program. Each animation frame plays the update thread of
// the desktop: it asks the program's module for what changed on the visible page (converted in the
// module, only the changed lines) and puts just those rectangles into the canvas: with
// putImageData, or, at ?presenter=webgl, as rows of a texture of palette indices that a WebGL 2
// shader looks up in a texture of the palette (screens of 16 and 32 bits and browsers without
// WebGL 2 keep putImageData).
//
// The page contract: one <canvas>; ?scale=N in the address asks for a factor N (1..16, as far as
// the browser window allows; "fit" and "auto" as SCREEN_SCALE has them), else the largest integer
// factor that fits, counted in device pixels; ?aspect=4:3 sets SCREEN_ASPECT in the program's
// environment (as an embedding page may, by Module.preRun and Module.ENV), and an 8:5 screen is
// then shown with tall pixels: the canvas has a line for each line of device pixels shown, each
// showing the page line the library's rule gives it, as the desktop's windows do; document.title
// follows screen_set_title; when the program ends, window.pscreenExitStatus holds its exit status
// and the page says so; the canvas's data-screen attribute names the shown screen's size
// ("640x480") once the program has one. For measurements, window.pscreenFrames counts the
// animation frames that changed the canvas and window.pscreenFirstFrameMs is the page's time
// (performance.now) of the first.
// pscreenDownload(path[, name]) offers a file the program wrote (screen_save_image's picture, say)
// as a download named name (the path's file name by default); it returns the file's size, and
// throws when the program's file system has no such file.
"use strict";

function pscreenDownload(path, name) {
    if (!window.Module || !Module.FS) throw new Error("pscreenDownload: the program has not started");
    const bytes = Module.FS.readFile(path);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name || path.split("/").pop();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    return bytes.length;
}

// putImageData: the module's RGBA rows of each changed rectangle into the canvas, each row into
// the canvas lines that show it (lines[y] is the page line canvas line y shows, first[s] the first
// canvas line showing page line s or a later one).
function canvasPresenter(canvas) {
    const context = canvas.getContext("2d", { alpha: false });
    let image = null, lines = null, first = null, identity = true;
    return {
        indexed: false,
        resize(width, height, shownLines, firstShown) {
            image = context.createImageData(width, shownLines.length);
            lines = shownLines;
            first = firstShown;
            identity = shownLines.length === height;
        },
        palette() {},
        put(bytes, pixels, indexed, rects) {
            const pitch = image.width * 4;
            for (const [left, top, right, bottom] of rects) {
                // The module's memory is shared: the canvas takes only a picture of its own.
                if (identity) {
                    image.data.set(bytes.subarray(pixels + top * pitch, pixels + bottom * pitch), top * pitch);
                    context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
                    continue;
                }
                const from = first[top], to = first[bottom];
                for (let y = from; y < to; ++y) {
                    const row = pixels + lines[y] * pitch;
                    image.data.set(bytes.subarray(row, row + pitch), y * pitch);
                }
                if (to > from) context.putImageData(image, 0, 0, left, from, right - left, to - from);
            }
        },
    };
}

// WebGL 2: the changed rows of palette indices into an R8UI texture, the palette into a 256 x 1
// texture, and one triangle over the canvas whose shader looks every pixel up (a screen of 16 or
// 32 bits sends RGBA rows, drawn as they are); which page line each canvas line shows, the shader
// reads from a table in an R32I texture of LINE_ROW lines a row. Null without WebGL 2.
function webglPresenter(canvas) {
    const LINE_ROW = 1024;
    const gl = canvas.getContext("webgl2", { alpha: false, antialias: false, depth: false, stencil: false,
                                             preserveDrawingBuffer: true });
    if (!gl) return null;
    const compile = (type, source) => {
        const shader = gl.createShader(type);
        gl.shaderSource(shader, source);
        gl.compileShader(shader);
        return shader;
    };
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, `#version 300 es
        void main() {
            vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
            gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
        }`));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, `#version 300 es
        precision highp float;
        precision highp usampler2D;
        uniform usampler2D indices;
        uniform sampler2D colours;
        uniform sampler2D picture;
        precision highp isampler2D;
        uniform isampler2D lines;
        uniform bool direct;
        uniform int shown;
        out vec4 colour;
        void main() {
            int y = shown - 1 - int(gl_FragCoord.y);
            ivec2 at = ivec2(int(gl_FragCoord.x), texelFetch(lines, ivec2(y % ${LINE_ROW}, y / ${LINE_ROW}), 0).r);
            colour = direct ? texelFetch(picture, at, 0)
                            : texelFetch(colours, ivec2(int(texelFetch(indices, at, 0).r), 0), 0);
        }`));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    gl.useProgram(program);
    const direct = gl.getUniformLocation(program, "direct"), shown = gl.getUniformLocation(program, "shown");
    // A texture of its own on a unit of its own; nearest, since the shader fetches texels.
    const texture = (unit, name) => {
        const t = gl.createTexture();
        gl.activeTexture(gl.TEXTURE0 + unit);
        gl.bindTexture(gl.TEXTURE_2D, t);
        for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST);
        gl.uniform1i(gl.getUniformLocation(program, name), unit);
        return t;
    };
    texture(1, "colours");
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.bindVertexArray(gl.createVertexArray());
    let width = 0, rows = null, indexTexture = null, pictureTexture = null, lineTexture = null;
    const colours = new Uint8Array(1024);
    return {
        indexed: true,
        resize(w, h, shownLines) {
            width = w;
            rows = new Uint8Array(w * h * 4);
            gl.viewport(0, 0, w, shownLines.length);
            for (const t of [indexTexture, pictureTexture, lineTexture]) if (t) gl.deleteTexture(t);
            indexTexture = texture(0, "indices");
            gl.texStorage2D(gl.TEXTURE_2D, 1, gl.R8UI, w, h);
            pictureTexture = texture(2, "picture");
            gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, w, h);
            lineTexture = texture(3, "lines");
            const tableRows = Math.ceil(shownLines.length / LINE_ROW), table = new Int32Array(tableRows * LINE_ROW);
            table.set(shownLines);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.R32I, LINE_ROW, tableRows, 0, gl.RED_INTEGER, gl.INT, table);
            gl.uniform1i(shown, shownLines.length);
            // As a 2-D canvas is cleared by its new size: nothing of the last screen stays.
            gl.clearColor(0, 0, 0, 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
        },
        palette(bytes, at) {
            colours.set(bytes.subarray(at, at + 1024));
            gl.activeTexture(gl.TEXTURE1);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, 256, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, colours);
        },
        put(bytes, pixels, indexed, rects) {
            const size = indexed ? 1 : 4;
            gl.activeTexture(indexed ? gl.TEXTURE0 : gl.TEXTURE2);
            for (const [, top, , bottom] of rects) {
                const n = (bottom - top) * width * size, from = pixels + top * width * size;
                // Whole rows of the rectangle, out of the shared memory into the page's own.
                rows.set(bytes.subarray(from, from + n));
                gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, top, width, bottom - top, indexed ? gl.RED_INTEGER : gl.RGBA,
                                 gl.UNSIGNED_BYTE, rows.subarray(0, n));
            }
            gl.uniform1i(direct, indexed ? 0 : 1);
            gl.drawArrays(gl.TRIANGLES, 0, 3);
        },
    };
}

function pscreenPage(program, script) {
    const canvas = document.getElementById("pscreen-canvas");
    const status = document.getElementById("pscreen-status");
    const presenter = new URLSearchParams(location.search).get("presenter") === "webgl" && webglPresenter(canvas)
        || canvasPresenter(canvas);
    const threaded = !/-async\.js$/.test(script);
    const MAX_SCALE = 16;
    // KeyModifiers bits of the library.
    const MOD_RIGHT_ALT = 0x01, MOD_LEFT_ALT = 0x02, MOD_LEFT_CTRL = 0x08, MOD_SHIFT = 0x10;
    // The word offsets of the module's frame record.
    const F_WIDTH = 0, F_HEIGHT = 1, F_PIXELS = 2, F_COUNT = 3, F_RECTS = 4, F_TITLE_CHANGED = 20,
        F_TITLE = 21, F_CURSOR_HIDDEN = 22, F_GENERATION = 23, F_IDLE = 24, F_WAKE = 25, F_INDEXED = 26,
        F_PALETTE_CHANGED = 27, F_PALETTE = 28, F_CAPTURE = 29, F_SHOWN_HEIGHT = 30;
    // The longest an idle page waits before it looks again, as the desktop's idle update thread.
    const IDLE_WAIT_MS = 1000;

    let ready = false, ended = false;
    let generation = -1, width = 0, height = 0, shownHeight = 0;
    // The canvas's lines: the page's, or with tall pixels one for each device pixel of the shown
    // height; a change of them clears the canvas, so the next frame puts the whole picture.
    let shownLines = 0, repaint = false;
    let textBuffer = 0;
    const encoder = new TextEncoder(), decoder = new TextDecoder();

    function say(html) { status.innerHTML = html; }

    // The factor asked for in the address: a number, "fit", or automatic.
    function scaleSetting() {
        const asked = new URLSearchParams(location.search).get("scale");
        if (asked === null) return { mode: "auto" };
        const text = asked.trim().toLowerCase();
        if (text === "fit") return { mode: "fit" };
        const n = Number(text);
        if (Number.isInteger(n) && n >= 1 && n <= MAX_SCALE) return { mode: "fixed", factor: n };
        return { mode: "auto" };
    }

    // The page line of each of n canvas lines and, for each page line, the first canvas line that
    // shows it or a later one, by the library's own rule.
    function lineTables(n) {
        const lines = new Int32Array(n), first = new Int32Array(height + 1);
        for (let y = 0; y < n; ++y) lines[y] = Module._pscreen_web_scaled_line(y, height, n);
        for (let y = n - 1, s = height; s >= 0; --s) {
            while (y >= 0 && lines[y] >= s) --y;
            first[s] = y + 1;
        }
        first[height] = n;
        return [lines, first];
    }

    // The canvas's size by the scale rules of the desktop (whole device pixels per page pixel) for
    // the screen's shown shape: with tall pixels, a line of canvas for each line of device pixels
    // (the page's lines repeated by the desktop's pattern), and the width scaled by the CSS size.
    function place() {
        const w = width || canvas.width, h = shownHeight || canvas.height;
        const dpr = window.devicePixelRatio || 1;
        const roomW = window.innerWidth * dpr, roomH = window.innerHeight * dpr;
        const setting = scaleSetting();
        let shownW, shownH;
        if (setting.mode === "fit") {
            const f = Math.max(Math.min(roomW / w, roomH / h), 1 / Math.max(w, h));
            shownW = Math.max(1, Math.floor(w * f));
            shownH = Math.max(1, Math.floor(h * f));
        } else {
            const fits = Math.max(1, Math.floor(Math.min(roomW / w, roomH / h)));
            const k = setting.mode === "fixed" ? Math.min(setting.factor, fits) : fits;
            shownW = w * k;
            shownH = h * k;
        }
        canvas.style.width = shownW / dpr + "px";
        canvas.style.height = shownH / dpr + "px";
        if (!width) return;
        const lines = shownHeight === height ? height : shownH;
        if (lines === shownLines) return;
        shownLines = canvas.height = lines;
        presenter.resize(width, height, ...lineTables(lines));
        repaint = true;
    }

    function text(pointer) {
        const heap = Module.HEAPU8;
        let end = pointer;
        while (heap[end] !== 0) ++end;
        return decoder.decode(heap.slice(pointer, end));
    }

    // Returns the word index of the frame record, or -1 before the program has a screen.
    function present() {
        const words = Module.HEAP32, bytes = Module.HEAPU8;
        const f = Module._pscreen_web_frame(presenter.indexed ? 1 : 0) >> 2;
        if (words[f + F_GENERATION] !== generation || words[f + F_WIDTH] !== width || words[f + F_HEIGHT] !== height) {
            if (words[f + F_WIDTH] === 0) return -1;  // between screens the canvas keeps its picture
            generation = words[f + F_GENERATION];
            width = canvas.width = words[f + F_WIDTH];
            height = words[f + F_HEIGHT];
            shownHeight = words[f + F_SHOWN_HEIGHT];
            shownLines = 0;
            place();
            // The program shows a screen: what the canvas holds from here on is its picture.
            canvas.dataset.screen = width + "x" + height;
        }
        // After a change of the canvas's lines: the whole picture, which the module's record holds.
        const count = repaint ? 1 : words[f + F_COUNT];
        if (count > 0) {
            window.pscreenFrames = (window.pscreenFrames || 0) + 1;
            if (window.pscreenFirstFrameMs === undefined) window.pscreenFirstFrameMs = performance.now();
        }
        const indexed = words[f + F_INDEXED] !== 0;
        if (indexed && words[f + F_PALETTE_CHANGED]) presenter.palette(bytes, words[f + F_PALETTE] >>> 0);
        if (count > 0) {
            const rects = [];
            const at = f + F_RECTS;
            if (repaint) rects.push([0, 0, width, height]);
            else for (let i = 0; i < count; ++i) rects.push(words.subarray(at + 4 * i, at + 4 * i + 4));
            repaint = false;
            presenter.put(bytes, words[f + F_PIXELS] >>> 0, indexed, rects);
        }
        if (words[f + F_TITLE_CHANGED]) document.title = text(words[f + F_TITLE] >>> 0);
        canvas.style.cursor = words[f + F_CURSOR_HIDDEN] ? "none" : "";
        captureWanted = words[f + F_CAPTURE] !== 0;
        if (captureWanted !== captureAsked) {
            captureAsked = captureWanted;
            if (captureWanted) lockPointer();
            else if (document.pointerLockElement === canvas) document.exitPointerLock();
        }
        return f;
    }

    function animate() {
        if (ended) return;
        const f = present();
        // Nothing changes: no frames until the program marks something (or the backstop).
        if (f >= 0 && Module.HEAP32[f + F_IDLE] && Atomics.waitAsync) {
            const waited = Atomics.waitAsync(Module.HEAP32, f + F_WAKE, 0, IDLE_WAIT_MS);
            if (waited.async) {
                waited.value.then(() => requestAnimationFrame(animate));
                return;
            }
        }
        requestAnimationFrame(animate);
    }

    // Writes s (UTF-8, NUL-terminated) into the module's text buffer at offset; too long is empty.
    function put(offset, s) {
        let data = encoder.encode(s || "");
        if (data.length > 31) data = new Uint8Array(0);
        Module.HEAPU8.set(data, textBuffer + offset);
        Module.HEAPU8[textBuffer + offset + data.length] = 0;
    }

    function modifiers(e) {
        let m = (e.shiftKey ? MOD_SHIFT : 0) | (e.ctrlKey ? MOD_LEFT_CTRL : 0) | (e.altKey ? MOD_LEFT_ALT : 0);
        // AltGr, as the PC reports it: Ctrl and the right Alt.
        if (e.getModifierState && e.getModifierState("AltGraph")) m = (m & ~MOD_LEFT_ALT) | MOD_LEFT_CTRL | MOD_RIGHT_ALT;
        return m;
    }

    function switchFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        else document.documentElement.requestFullscreen().catch(() => {});
    }

    function onKeyDown(e) {
        if (!ready || ended || e.metaKey) return;
        // Reloading stays the browser's; every other key is the program's.
        if (e.code === "F5" && !e.ctrlKey && !e.altKey && !e.shiftKey) return;
        e.preventDefault();
        put(0, e.code);
        put(32, e.key);
        if (Module._pscreen_web_key_down(textBuffer, textBuffer + 32, modifiers(e), e.repeat ? 1 : 0) === 1)
            switchFullscreen();
    }

    function onKeyUp(e) {
        if (!ready || ended) return;
        put(0, e.code);
        Module._pscreen_web_key_up(textBuffer);
    }

    function pointerAt(e, inside) {
        const r = canvas.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
        Module._pscreen_web_pointer_move(Math.floor((e.clientX - r.left) * dpr), Math.floor((e.clientY - r.top) * dpr),
                                         Math.round(r.width * dpr), Math.round(r.height * dpr), inside ? 1 : 0);
    }

    // The pointer lock for a capture the program wants: asked at once and, since a browser may
    // want a press first, again at each press on the canvas while the lock is not held.
    let captureWanted = false, captureAsked = false;
    function lockPointer() {
        if (document.pointerLockElement === canvas) return;
        try {
            const asked = canvas.requestPointerLock();
            if (asked && asked.catch) asked.catch(() => {});
        } catch (error) {
            // refused (no press yet, or not allowed here): the next press asks again
        }
    }
    document.addEventListener("pointerlockchange", () => {
        if (ready && !ended) Module._pscreen_web_capture_state(document.pointerLockElement === canvas ? 1 : 0);
    });

    // Pads, from the Gamepad API by its standard mapping: read every frame's time once one has been
    // connected (a page sees none before), until none is left.
    const PAD_SLOTS = 8, PAD_BUTTONS = 17, PAD_AXES = 4;
    const padsSeen = [];
    let padTimer = 0;
    function readPads() {
        if (!ready || ended || !navigator.getGamepads) return;
        const pads = navigator.getGamepads() || [];
        const buffer = Module._pscreen_web_pad_buffer();
        let connected = 0;
        for (let i = 0; i < PAD_SLOTS; ++i) {
            const pad = pads[i];
            if (!pad || !pad.connected) {
                if (padsSeen[i]) Module._pscreen_web_pad(i, 0, 0, 0);
                padsSeen[i] = false;
                continue;
            }
            const values = Module.HEAPF32, f = buffer >> 2;
            const buttons = Math.min(pad.buttons.length, PAD_BUTTONS), axes = Math.min(pad.axes.length, PAD_AXES);
            for (let b = 0; b < buttons; ++b) {
                const button = pad.buttons[b];
                values[f + b] = typeof button === "number" ? button
                    : typeof button.value === "number" ? button.value : button.pressed ? 1 : 0;
            }
            for (let a = 0; a < axes; ++a) values[f + PAD_BUTTONS + a] = pad.axes[a];
            let id = encoder.encode(String(pad.id || ""));
            if (id.length > 63) id = id.subarray(0, 63);
            const name = buffer + 4 * (PAD_BUTTONS + PAD_AXES);
            Module.HEAPU8.set(id, name);
            Module.HEAPU8[name + id.length] = 0;
            Module._pscreen_web_pad(i, 1, buttons, axes);
            padsSeen[i] = true;
            ++connected;
        }
        if (connected === 0 && padTimer) {
            clearInterval(padTimer);
            padTimer = 0;
        }
    }
    window.addEventListener("gamepadconnected", () => {
        if (!padTimer) padTimer = setInterval(readPads, 16);
        readPads();
    });
    window.addEventListener("gamepaddisconnected", () => readPads());

    // The library's button bits by the event's button number: left, middle, right.
    const BUTTON_BITS = [1, 4, 2];

    function onPointer(e) {
        if (!ready || ended) return;
        if (document.pointerLockElement === canvas) {
            // Locked: the pointer does not move over the page; only its motion counts.
            if (e.type === "pointermove" && (e.movementX || e.movementY))
                Module._pscreen_web_pointer_motion(Math.round(e.movementX), Math.round(e.movementY));
            if (e.type === "pointermove" || e.type === "pointerleave") return;
        } else if (captureWanted && e.type === "pointerdown") {
            lockPointer();
        }
        const over = e.type !== "pointerleave" && document.elementFromPoint(e.clientX, e.clientY) === canvas;
        pointerAt(e, over);
        const bit = BUTTON_BITS[e.button];
        if (bit && (e.type === "pointerdown" || e.type === "pointerup")) {
            if (e.type === "pointerdown") canvas.setPointerCapture(e.pointerId);
            Module._pscreen_web_pointer_button(bit, e.type === "pointerdown" ? 1 : 0);
            e.preventDefault();
        }
    }

    function onWheel(e) {
        e.preventDefault();
        if (!ready || ended || e.deltaY === 0) return;
        Module._pscreen_web_wheel(e.deltaY < 0 ? 1 : -1);
    }

    function end(statusCode) {
        ended = true;
        window.pscreenExitStatus = statusCode;
        say(program + " ended with status " + statusCode);
    }

    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("keyup", onKeyUp);
    for (const type of ["pointermove", "pointerdown", "pointerup", "pointerleave"])
        canvas.addEventListener(type, onPointer);
    canvas.addEventListener("wheel", onWheel, { passive: false });
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    window.addEventListener("focus", () => { if (ready && !ended) Module._pscreen_web_focus(1); });
    window.addEventListener("blur", () => { if (ready && !ended) Module._pscreen_web_focus(0); });
    window.addEventListener("pagehide", () => { if (ready && !ended) Module._pscreen_web_close(); });
    window.addEventListener("resize", () => {
        place();
        if (repaint && ready && !ended) present();  // the cleared canvas at once, not at the next change
    });
    place();

    if (threaded && !window.crossOriginIsolated) {
        say("This page needs shared memory, which the server must allow with the headers " +
            "Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp " +
            "(bash scripts/web.sh serve sends them). <a href=\"" + program + "-async.html" + location.search +
            "\">The version without threads</a> runs without them.");
    }

    // Options an embedding page gave the module before (window.Module) stay, its preRun functions
    // too. Emscripten runs the preRun functions last to first: the address's setting, put first,
    // has the last word.
    const given = window.Module || {};
    const preRun = [].concat(given.preRun || []);
    const aspect = new URLSearchParams(location.search).get("aspect");
    if (aspect !== null) preRun.unshift(() => { Module.ENV.SCREEN_ASPECT = aspect; });
    window.Module = Object.assign(given, {
        preRun,
        pscreenProgram: program,
        print: (line) => console.log(line),
        printErr: (line) => console.error(line),
        onRuntimeInitialized: () => {
            textBuffer = Module._pscreen_web_text_buffer();
            ready = true;
            requestAnimationFrame(animate);
        },
        onExit: end,
        onAbort: (what) => {
            ended = true;
            window.pscreenError = String(what);
            say(program + " stopped: " + what);
        },
    });
}

// Sound of the threaded page (sound/web/web_audio_driver.cpp): the module's sound thread writes the
// mix, 16-bit stereo frames, into a ring in the shared memory; an AudioWorklet of this page reads
// it, 128 frames a quantum, straight from that memory. The ring starts with four 32-bit integers:
// frames written, frames read, underruns, and a mark the worklet sets whenever it plays. The
// graph is worklet -> destination, with an AnalyserNode beside the destination that pages and
// tests may read: window.pscreenAudio = { context, node, analyser }. A browser lets audio start
// only after the user's first click or key; the page resumes it then.
const PSCREEN_AUDIO_PROCESSOR = `
class PscreenMix extends AudioWorkletProcessor {
    constructor(options) {
        super();
        const o = options.processorOptions;
        this.counts = new Int32Array(o.memory, o.address, 4);
        this.frames = new Int16Array(o.memory, o.address + 16, o.ringFrames * 2);
        this.mask = o.ringFrames - 1;
    }
    process(inputs, outputs) {
        const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
        const written = Atomics.load(this.counts, 0);
        let read = Atomics.load(this.counts, 1);
        const have = (written - read) | 0;
        const n = Math.min(have, left.length);
        for (let i = 0; i < n; ++i, ++read) {
            const at = (read & this.mask) * 2;
            left[i] = this.frames[at] / 32768;
            right[i] = this.frames[at + 1] / 32768;
        }
        for (let i = n; i < left.length; ++i) left[i] = right[i] = 0;
        if (n < left.length && written !== 0) Atomics.add(this.counts, 2, 1);
        Atomics.store(this.counts, 1, read | 0);
        Atomics.store(this.counts, 3, 1);
        return true;
    }
}
registerProcessor("pscreen-mix", PscreenMix);
`;

function pscreenAudioStart(memory, address, ringFrames, rate, bufferFrames) {
    if (typeof AudioContext !== "function" || typeof AudioWorkletNode !== "function") return 0;
    const context = new AudioContext({ sampleRate: rate, latencyHint: bufferFrames / rate });
    if (!context.audioWorklet) return 0;
    const url = URL.createObjectURL(new Blob([PSCREEN_AUDIO_PROCESSOR], { type: "application/javascript" }));
    window.pscreenAudio = { context, node: null, analyser: null };
    context.audioWorklet.addModule(url).then(() => {
        const node = new AudioWorkletNode(context, "pscreen-mix", {
            numberOfInputs: 0, outputChannelCount: [2],
            processorOptions: { memory, address, ringFrames },
        });
        const analyser = context.createAnalyser();
        analyser.fftSize = 32768;
        node.connect(context.destination);
        node.connect(analyser);
        Object.assign(window.pscreenAudio, { node, analyser });
    });
    const resume = () => { if (context.state !== "running") context.resume(); };
    for (const type of ["keydown", "pointerdown"]) window.addEventListener(type, resume);
    resume();
    return 1;
}

function pscreenAudioStop() {
    if (window.pscreenAudio) window.pscreenAudio.context.close();
}
