"""A tiny SWF writer and tag walker, for the sample movies, the console
converter's tests and the benchmark.

Movies are built from (code, body) tags; MP3 data comes from ffmpeg.
"""
import lzma
import struct
import zlib

SHOW_FRAME = 1
DEFINE_SOUND = 14
START_SOUND = 15
SOUND_STREAM_HEAD = 18
SOUND_STREAM_BLOCK = 19
SOUND_STREAM_HEAD2 = 45
SET_BACKGROUND_COLOR = 9
END = 0

# MPEG audio: bitrates (kbit/s) by version and index for layer III, and rates.
_BITRATES_V1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
_BITRATES_V2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]
_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def rect(xmin, xmax, ymin, ymax):
    """FrameSize in twips, with the fewest bits that hold all four values."""
    values = [xmin, xmax, ymin, ymax]
    nbits = max(max(v.bit_length() + 1 for v in values), 1)
    bits = format(nbits, "05b") + "".join(format(v & ((1 << nbits) - 1), "0%db" % nbits) for v in values)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def tag(code, body=b"", long_form=False):
    if len(body) < 63 and not long_form:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 63, len(body)) + body


def movie(tags, version=6, width=550, height=400, rate=12.0, frames=None, signature=b"FWS"):
    """A whole movie from encoded tags (bytes, or an iterable of bytes)."""
    if frames is None:
        frames = 1
    body = rect(0, width * 20, 0, height * 20) + struct.pack("<HH", int(round(rate * 256)), frames & 0xFFFF)
    body += tags if isinstance(tags, bytes) else b"".join(tags)
    plain = b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(body)) + body
    return compress(plain) if signature == b"CWS" else plain


def compress(plain):
    """The CWS form of a plain movie: same version and FileLength, body deflated."""
    return b"CWS" + plain[3:8] + zlib.compress(plain[8:], 9)


def compress_lzma(plain, filters=None):
    """The ZWS form of a plain movie: same version and FileLength, the length
    of the LZMA data, its 5 property bytes, then the body as raw LZMA data
    with an end marker. filters: Python's lzma filter chain (one LZMA1
    filter); xz's default preset when None."""
    # The .lzma form is the 5 property bytes, 8 of length, then the data.
    alone = lzma.compress(plain[8:], format=lzma.FORMAT_ALONE, filters=filters)
    data = alone[13:]
    return b"ZWS" + plain[3:8] + struct.pack("<I", len(data)) + alone[:5] + data


def plain_form(data):
    if data[:1] == b"F":
        return data
    if data[:1] == b"Z":
        body = lzma.LZMADecompressor(lzma.FORMAT_ALONE).decompress(data[12:17] + b"\xff" * 8 + data[17:])
        return b"FWS" + data[3:8] + body
    return b"FWS" + data[3:8] + zlib.decompress(data[8:])


def header_length(plain):
    nbits = plain[8] >> 3
    return 8 + ((4 * nbits + 5) // 8) + 1 + 4


def walk(plain):
    """(code, body) for every top-level tag of a plain movie."""
    offset = header_length(plain)
    while offset + 2 <= len(plain):
        value, = struct.unpack_from("<H", plain, offset)
        code, length = value >> 6, value & 63
        offset += 2
        if length == 63:
            length, = struct.unpack_from("<I", plain, offset)
            offset += 4
        yield code, plain[offset:offset + length]
        offset += length


def mp3_frames(data):
    """Splits MPEG layer III data (no ID3 tag) into frames: (frame, rate, channels, samples)."""
    frames = []
    offset = 0
    while offset + 4 <= len(data):
        h, = struct.unpack_from(">I", data, offset)
        if h >> 21 != 0x7FF:
            raise ValueError("no MP3 frame at offset %d" % offset)
        version = (h >> 19) & 3
        index = (h >> 12) & 15
        rate = _RATES[version][(h >> 10) & 3]
        padding = (h >> 9) & 1
        channels = 1 if (h >> 6) & 3 == 3 else 2
        if version == 3:
            samples = 1152
            size = 144 * _BITRATES_V1[index] * 1000 // rate + padding
        else:
            samples = 576
            size = 72 * _BITRATES_V2[index] * 1000 // rate + padding
        frames.append((data[offset:offset + size], rate, channels, samples))
        offset += size
    return frames


def _rate_code(rate):
    return {5512: 0, 11025: 1, 22050: 2, 44100: 3}.get(rate, 3)


def define_sound(sound_id, mp3):
    """A DefineSound tag holding MP3 data, and the StartSound that plays it."""
    frames = mp3_frames(mp3)
    rate, channels = frames[0][1], frames[0][2]
    sample_count = sum(f[3] for f in frames)
    fmt = (2 << 4) | (_rate_code(rate) << 2) | (1 << 1) | (1 if channels == 2 else 0)
    body = struct.pack("<HBIh", sound_id, fmt, sample_count, 0) + mp3
    return tag(DEFINE_SOUND, body, long_form=True) + tag(START_SOUND, struct.pack("<HB", sound_id, 0))


def compress_level(plain, level):
    return b"CWS" + plain[3:8] + zlib.compress(plain[8:], level)


def flv_audio_packets(data):
    """The audio payloads of an FLV file, less their one-byte audio header."""
    packets, offset = [], struct.unpack(">I", data[5:9])[0] + 4
    while offset + 11 <= len(data):
        kind, size = data[offset], int.from_bytes(data[offset + 1:offset + 4], "big")
        if kind == 8:
            packets.append(data[offset + 12:offset + 11 + size])
        offset += 11 + size + 4
    return packets
