// A ZIP archive of files already in memory as Blobs, made without copying
// them: each entry is stored as it is (sound files do not shrink much), so
// the archive is its headers around the files' own Blobs. Names are UTF-8
// (flag bit 11); sizes and offsets past 4 GiB take ZIP64 records.

const STORED_VERSION = 20; // 2.0: stored entries, folders
const ZIP64_VERSION = 45; // 4.5: ZIP64 extensions
const UTF8_NAMES = 0x0800;
const LIMIT32 = 0xffffffff;
const LIMIT16 = 0xffff;

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// Little-endian fields appended one after the other.
class Fields {
  constructor() {
    this.bytes = [];
  }
  u16(value) {
    this.bytes.push(value & 0xff, (value >>> 8) & 0xff);
    return this;
  }
  u32(value) {
    return this.u16(value & 0xffff).u16(Math.floor(value / 0x10000) & 0xffff);
  }
  u64(value) {
    return this.u32(value % 0x100000000).u32(Math.floor(value / 0x100000000));
  }
  raw(array) {
    for (const b of array) this.bytes.push(b);
    return this;
  }
  get length() {
    return this.bytes.length;
  }
  array() {
    return new Uint8Array(this.bytes);
  }
}

function dosTime(date) {
  return (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
}

function dosDate(date) {
  return ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
}

// entries: [{name, blob, crc}] with crc the CRC-32 of the blob's bytes.
// Answers the archive as a Blob.
export function zipBlob(entries, date = new Date()) {
  const encoder = new TextEncoder();
  const parts = [];
  const central = new Fields();
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const size = entry.blob.size;
    const bigSize = size >= LIMIT32;
    const farOffset = offset >= LIMIT32;

    const localExtra = new Fields();
    if (bigSize) localExtra.u16(0x0001).u16(16).u64(size).u64(size);
    const local = new Fields()
      .u32(0x04034b50).u16(bigSize ? ZIP64_VERSION : STORED_VERSION).u16(UTF8_NAMES).u16(0)
      .u16(dosTime(date)).u16(dosDate(date)).u32(entry.crc)
      .u32(bigSize ? LIMIT32 : size).u32(bigSize ? LIMIT32 : size)
      .u16(name.length).u16(localExtra.length).raw(name).raw(localExtra.bytes);
    parts.push(local.array(), entry.blob);

    const centralExtra = new Fields();
    if (bigSize || farOffset) {
      centralExtra.u16(0x0001).u16((bigSize ? 16 : 0) + (farOffset ? 8 : 0));
      if (bigSize) centralExtra.u64(size).u64(size);
      if (farOffset) centralExtra.u64(offset);
    }
    const version = bigSize || farOffset ? ZIP64_VERSION : STORED_VERSION;
    central
      .u32(0x02014b50).u16(version).u16(version).u16(UTF8_NAMES).u16(0)
      .u16(dosTime(date)).u16(dosDate(date)).u32(entry.crc)
      .u32(bigSize ? LIMIT32 : size).u32(bigSize ? LIMIT32 : size)
      .u16(name.length).u16(centralExtra.length).u16(0).u16(0).u16(0).u32(0)
      .u32(farOffset ? LIMIT32 : offset).raw(name).raw(centralExtra.bytes);
    offset += local.length + size;
  }

  const count = entries.length;
  const centralSize = central.length;
  const end = new Fields();
  if (offset >= LIMIT32 || centralSize >= LIMIT32 || count >= LIMIT16) {
    const zip64End = offset + centralSize;
    end
      .u32(0x06064b50).u64(44).u16(ZIP64_VERSION).u16(ZIP64_VERSION).u32(0).u32(0)
      .u64(count).u64(count).u64(centralSize).u64(offset)
      .u32(0x07064b50).u32(0).u64(zip64End).u32(1);
  }
  end
    .u32(0x06054b50).u16(0).u16(0)
    .u16(Math.min(count, LIMIT16)).u16(Math.min(count, LIMIT16))
    .u32(Math.min(centralSize, LIMIT32)).u32(Math.min(offset, LIMIT32)).u16(0);
  parts.push(central.array(), end.array());
  return new Blob(parts, { type: "application/zip" });
}
