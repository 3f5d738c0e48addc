// The page's picture worker: decodes one picture file with the picture
// module (web/picture_main.cpp, whose script comes before this one in the
// worker's source and defines createZarvoPicture) and ends.
//
// The page posts {file}; the worker reads the File a piece at a time as
// the decoder asks (FileReaderSync: a worker may read synchronously), posts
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
  const readPiece = (offset, count) => {
    let bytes;
    try {
      bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + count)));
    } catch {
      return null;  // the file went away or changed: the decoder says so
    }
    // A hundredth at a time: the page redraws its progress no more often.
    const share = Math.min(1, (offset + bytes.length) / file.size);
    if (share - shown >= 0.01) {
      shown = share;
      self.postMessage({progress: share});
    }
    return bytes;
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
