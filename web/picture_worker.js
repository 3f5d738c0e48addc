// The page's picture worker: decodes one picture file with the picture
// module (web/picture_main.cpp, whose script comes before this one in the
// worker's source and defines createZarvoPicture) and ends.
//
// The page posts {file}; the worker reads the File a piece at a time as
// the decoder asks (FileReaderSync: a worker may read synchronously) into
// the module's memory, posts
// {progress} (the share of the file read, 0 to 1) as it goes, and at the
// end {sheet} (the 512 x 512 greys, transferred) or {message} (the line
// for the user), then closes: its WebAssembly memory, which never shrinks,
// goes with it.
'use strict';

self.onmessage = async (event) => {
  const file = event.data.file;
  const name = file.name || 'the file';
  const reader = new FileReaderSync();
  let shown = 0;
  // The file is read a few MiB at a time (each read is a call to the
  // browser, slow in small pieces) into one buffer, and handed to the
  // decoder in the pieces it asks for (64 KiB). Read as text, not as
  // ArrayBuffers: those live outside the worker's heap, and the collector,
  // which does not count them, lets them pile up to the size of the file.
  const chunkBytes = 4 << 20;
  const chunk = new Uint8Array(chunkBytes);
  let chunkAt = 0;
  let chunkLength = 0;
  const fillChunk = (offset) => {
    const text = reader.readAsBinaryString(file.slice(offset, offset + chunkBytes));
    for (let k = 0; k < text.length; ++k) {
      chunk[k] = text.charCodeAt(k);
    }
    chunkAt = offset;
    chunkLength = text.length;
  };
  const readPiece = (offset, into) => {
    let count = 0;
    try {
      while (count < into.length) {
        const at = offset + count;
        if (at < chunkAt || at >= chunkAt + chunkLength) {
          fillChunk(at);
          if (chunkLength === 0) {
            break;  // the end of the file
          }
        }
        const piece = chunk.subarray(at - chunkAt, Math.min(chunkLength,
          at - chunkAt + into.length - count));
        into.set(piece, count);
        count += piece.length;
      }
    } catch {
      return -1;  // the file went away or changed: the decoder says so
    }
    // A hundredth at a time: the page redraws its progress no more often.
    const share = Math.min(1, (offset + count) / file.size);
    if (share - shown >= 0.01) {
      shown = share;
      self.postMessage({progress: share});
    }
    return count;
  };
  try {
    const decoder = await createZarvoPicture({readPiece});
    const message = decoder.ccall('zarvo_decode_picture', 'string', ['string', 'number'],
      [name, file.size]);
    if (message !== '') {
      self.postMessage({message});
    } else {
      const side = decoder._zarvo_sheet_side();
      const at = decoder._zarvo_decoded_sheet();
      const sheet = decoder.HEAPU8.slice(at, at + side * side);
      self.postMessage({sheet}, [sheet.buffer]);
    }
  } catch (error) {
    // The module stops (an abort) when its memory runs out.
    self.postMessage({message: name + ': cannot decode: ' +
      (error && error.message ? error.message : String(error))});
  }
  self.close();
};
