"""PNG files with the standard library alone: the encoder behind the content tools' pictures and the
plots, and a reader for the 8-bit RGB and RGBA files that they and the game's screenshots are."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


# The PNG row filters: none, sub (from the left), up, average, Paeth.
ALL_FILTERS = (0, 1, 2, 3, 4)


def encode_png(width, height, rgba, filters=(0,)):
    """The bytes of an 8-bit RGBA PNG of `rgba`, width * height * 4 bytes in rows from the top.
    Each row takes the one of `filters` that leaves the smallest differences: unfiltered rows suit
    drawn pictures, ALL_FILTERS packs photographs (screenshots) far smaller."""
    stride = width * 4
    if len(rgba) != stride * height:
        raise ValueError("encode_png: %d bytes for %d x %d RGBA" % (len(rgba), width, height))
    rows = bytearray()
    previous = bytes(stride)
    for y in range(height):
        row = bytes(rgba[y * stride:(y + 1) * stride])
        if len(filters) == 1:
            kind, data = filters[0], _filter_row(filters[0], row, previous)
        else:
            kind, data = min(((k, _filter_row(k, row, previous)) for k in filters),
                             key=lambda c: sum(v if v < 128 else 256 - v for v in c[1]))
        rows.append(kind)
        rows += data
        previous = row
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    return (SIGNATURE
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def _filter_row(kind, row, previous):
    if kind == 0:
        return row
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - 4] if i >= 4 else 0
        b = previous[i]
        c = previous[i - 4] if i >= 4 else 0
        predictor = (a, b, (a + b) // 2, _paeth(a, b, c))[kind - 1]
        out[i] = (x - predictor) & 0xFF
    return bytes(out)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """(width, height, rgba bytes) of an 8-bit RGB or RGBA PNG without interlacing; anything else
    raises ValueError naming the file."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise ValueError("%s: not a PNG file" % path)
    pos, idat, header = len(SIGNATURE), bytearray(), None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError("%s: no IHDR chunk" % path)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA without interlacing is read (depth %d, colour type %d)"
                         % (path, depth, colour))
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(bytes(idat))
    if len(raw) != (stride + 1) * height:
        raise ValueError("%s: image data is %d bytes, expected %d" % (path, len(raw), (stride + 1) * height))
    out, previous = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + _paeth(a, b, c)) & 0xFF
            elif kind != 0:
                raise ValueError("%s: row %d has an unknown filter %d" % (path, y, kind))
        previous = row
        if channels == 4:
            out += row
        else:
            for x in range(width):
                out += row[x * 3:x * 3 + 3] + b"\xff"
    return width, height, bytes(out)
