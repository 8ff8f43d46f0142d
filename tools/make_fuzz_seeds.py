#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/: small valid files of
every kind the loaders read. Pictures are written with stb_image_write (libstb, installed by
tools/setup.sh); everything else is built here byte by byte. Run it from anywhere; it overwrites
the seeds it makes and leaves other files alone."""

import base64
import ctypes
import json
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pictures():
    stb = ctypes.CDLL("libstb.so.0")
    # A 4 x 3 gradient with alpha, and its grey and opaque variants.
    w, h = 4, 3
    rgba = bytes(v for y in range(h) for x in range(w) for v in (x * 60, y * 100, 200, 128 + x * 30))
    grey = bytes((x + y) * 40 for y in range(h) for x in range(w))
    rgb = bytes(v for y in range(h) for x in range(w) for v in (x * 60, y * 100, 50))
    folder = os.path.join(CORPUS, "picture_fuzz")
    os.makedirs(folder, exist_ok=True)
    out = lambda name: os.path.join(folder, name).encode()
    stb.stbi_write_png(out("rgba.png"), w, h, 4, rgba, w * 4)
    stb.stbi_write_png(out("grey.png"), w, h, 1, grey, w)
    stb.stbi_write_bmp(out("rgb.bmp"), w, h, 3, rgb)
    rle = ctypes.c_int.in_dll(stb, "stbi_write_tga_with_rle")
    rle.value = 0
    stb.stbi_write_tga(out("rgba.tga"), w, h, 4, rgba)
    rle.value = 1
    stb.stbi_write_tga(out("rle.tga"), w, h, 3, rgb)
    stb.stbi_write_jpg(out("rgb.jpg"), 16, 8, 3, rgb * 11, 80)
    stb.stbi_write_jpg(out("grey.jpg"), 8, 8, 1, grey * 6, 90)


def triangle_gltf(uri, extra=None):
    doc = {
        "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"children": [1], "rotation": [0, 0.7071, 0, 0.7071]}, {"mesh": 0, "translation": [0, 0, 2]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"},
            {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"},
        ],
        "bufferViews": [{"buffer": 0, "byteLength": 72}, {"buffer": 0, "byteOffset": 72, "byteLength": 24},
                        {"buffer": 0, "byteOffset": 96, "byteLength": 6}],
        "buffers": [{"byteLength": 102, "uri": uri}],
    }
    if extra:
        doc.update(extra)
    return doc


def triangle_buffer():
    positions = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    normals = struct.pack("<9f", 0, 0, 1, 0, 0, 1, 0, 0, 1)
    uvs = struct.pack("<6f", 0, 0, 1, 0, 0, 1)
    return positions + normals + uvs + struct.pack("<3H", 0, 1, 2)


def models():
    data = triangle_buffer()
    uri = "data:application/octet-stream;base64," + base64.b64encode(data).decode()
    write("model_fuzz", "triangle.gltf", json.dumps(triangle_gltf(uri)))
    # The fuzz target's content folder holds models/tri.bin (the positions alone) and a picture.
    external = {
        "asset": {"version": "2.0"}, "nodes": [{"mesh": 0, "scale": [2, 2, 2]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "mode": 4}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36, "byteStride": 12}],
        "buffers": [{"byteLength": 36, "uri": "tri.bin"}],
        "images": [{"uri": "../textures/dot.png"}],
    }
    write("model_fuzz", "external.gltf", json.dumps(external))
    # The same triangle as a binary file: a JSON chunk, then the buffer as the BIN chunk.
    doc = triangle_gltf(None)
    del doc["buffers"][0]["uri"]
    text = json.dumps(doc).encode()
    text += b" " * (-len(text) % 4)
    binary = data + b"\0" * (-len(data) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
    write("model_fuzz", "triangle.glb", b"glTF" + struct.pack("<II", 2, 12 + len(body)) + body)


def wav(channels, rate, bits, frames):
    block = channels * bits // 8
    samples = bytearray()
    for i in range(frames * channels):
        v = int(8000 * math.sin(i * 0.3))
        samples += struct.pack("<h", v) if bits == 16 else struct.pack("<B", 128 + v // 256)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sounds_and_controllers():
    # The first byte chooses the reader: 0 WAV, 1 a clip file, 2 a controller file.
    write("sound_and_controller_fuzz", "mono16.wav", b"\0" + wav(1, 8000, 16, 40))
    write("sound_and_controller_fuzz", "stereo8.wav", b"\3" + wav(2, 11025, 8, 30))
    clip = {"length": 1.0, "wrapMode": "Loop", "tracks": [
        {"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]},
        {"path": "Child", "property": "active", "keys": [[0, True], [0.5, False]], "interpolation": "step"}]}
    write("sound_and_controller_fuzz", "clip.json", b"\1" + json.dumps(clip).encode())
    controller = {"defaultState": "Closed", "states": {
        "Closed": {},
        "Open": {"length": 1.5, "next": "Opened", "tracks": [
            {"path": "Child", "property": "rotation", "keys": [[0, [0, 0, 0]], [1.5, [0, 90, 0]]]},
            {"path": "Child", "property": "scale", "keys": [[0, [1, 1, 1]], [1.0, [2, 2, 2]]]}],
                 "events": [{"time": 0.5, "path": "Child", "method": "Show"}, {"time": 1.5, "method": "Opened"}]},
        "Opened": {"wrapMode": "Loop", "speed": 1.0}}}
    write("sound_and_controller_fuzz", "controller.json", b"\2" + json.dumps(controller).encode())


def ogg():
    with open(os.path.join(ROOT, "tests", "fixtures", "sounds", "tone.ogg"), "rb") as f:
        write("ogg_fuzz", "tone.ogg", f.read())


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def truetype():
    """A TrueType font of three glyphs: .notdef, space and a square with a hole (for every letter
    and digit), with the tables the readers need."""
    units = 1000
    # A glyph: one or two closed contours of on-curve points.
    contours = [[(100, 0), (100, 700), (600, 700), (600, 0)], [(200, 100), (500, 100), (500, 600), (200, 600)]]
    ends, points = [], []
    for c in contours:
        points += c
        ends.append(len(points) - 1)
    glyph = struct.pack(">hhhhh", len(contours), 100, 0, 600, 700) + struct.pack(">%dH" % len(ends), *ends)
    glyph += struct.pack(">H", 0) + bytes([1] * len(points))
    x = y = 0
    xs, ys = b"", b""
    for px, py in points:
        xs += struct.pack(">h", px - x)
        ys += struct.pack(">h", py - y)
        x, y = px, py
    glyph += xs + ys
    glyph += b"\0" * (-len(glyph) % 4)
    glyf = glyph  # glyph 2; .notdef and space are empty
    loca = struct.pack(">4I", 0, 0, 0, len(glyph))
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, units, 0, 0,
                       0, 0, 600, 700, 0, 8, 2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 700, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 3)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 3, len(points), len(contours), 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">hhhhhh", 500, 0, 300, 0, 700, 100)
    # cmap format 4: space -> 1, '0'..'9' -> 2, 'A'..'Z' -> 2, 'a'..'z' -> 2.
    segments = [(32, 32, 1), (48, 57, 2), (65, 90, 2), (97, 122, 2), (0xFFFF, 0xFFFF, 0)]
    count = len(segments)
    ends_ = b"".join(struct.pack(">H", e) for _, e, _ in segments)
    starts = b"".join(struct.pack(">H", s) for s, _, _ in segments)
    deltas = b"".join(struct.pack(">H", ((g - s) if g else 1) & 0xFFFF) for s, _, g in segments)
    offsets = struct.pack(">%dH" % count, *([0] * count))
    search = 2 ** int(math.log2(count)) * 2
    sub = struct.pack(">HHHHHH", 4, 0, 0, count * 2, search, int(math.log2(search // 2)))
    sub += struct.pack(">H", count * 2 - search) + ends_ + b"\0\0" + starts + deltas + offsets
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    name_text = "Seed".encode("utf-16-be")
    name = struct.pack(">HHH", 0, 1, 18) + struct.pack(">HHHHHH", 3, 1, 0x409, 1, len(name_text), 0) + name_text
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
              b"maxp": maxp, b"name": name, b"post": post}
    tags = sorted(tables)
    entry = 2 ** int(math.log2(len(tags)))
    directory = struct.pack(">IHHHH", 0x00010000, len(tags), entry * 16, int(math.log2(entry)), len(tags) * 16 - entry * 16)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += tag + struct.pack(">III", checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(directory + body)
    # head.checkSumAdjustment makes the whole file sum to 0xB1B0AFBA.
    head_at = offset + body.index(head)
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    write("font_fuzz", "square.ttf", bytes(font))


def json_files():
    write("template_fuzz", "lamp_on_a_post.json", json.dumps({
        "id": 1, "name": "Post", "tag": "Untagged", "layer": 0, "active": True,
        "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 2, 1],
        "components": [{"type": "BoxCollider", "fields": {}}, {"type": "MeshRenderer", "fields": {"mesh": "Cylinder"}}],
        "children": [{"id": 2, "name": "Lamp", "components": [{"type": "Light", "enabled": False}]},
                     {"name": "Another", "template": "lamp"}]}))
    write("template_fuzz", "self.json", json.dumps({"name": "Loop", "children": [{"template": "f"}]}))
    write("build_list_fuzz", "hall.json", json.dumps({"scenes": ["Hall", "Hall"]}))
    write("preferences_fuzz", "preferences.json", json.dumps(
        {"XRes": 1280, "YRes": 720, "Volume": 0.5, "DefaultScreenResolution": "1280x720"}))
    write("build_list_fuzz", "outside.json", json.dumps({"scenes": ["../Outside", "Missing", "Hall"]}))


if __name__ == "__main__":
    pictures()
    models()
    sounds_and_controllers()
    ogg()
    truetype()
    json_files()
