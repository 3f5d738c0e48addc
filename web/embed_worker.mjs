// Writes the script that carries the page's picture worker inside the
// page's module (its --extern-post-js): the worker's whole source, the
// picture module's script and then web/picture_worker.js, as one string
// in createZarvoModule.pictureWorkerSource, which the page starts as a
// worker from a blob.
//
//   node embed_worker.mjs PICTURE_MODULE_JS WORKER_JS OUT_JS
import {readFileSync, writeFileSync} from 'node:fs';

const [moduleScript, workerScript, out] = process.argv.slice(2);
const source = readFileSync(moduleScript, 'utf8') + '\n' + readFileSync(workerScript, 'utf8');
writeFileSync(out, '// The picture worker\'s source (web/picture_worker.js).\n' +
  'createZarvoModule.pictureWorkerSource = ' + JSON.stringify(source) + ';\n');
