#!/usr/bin/env python3
"""Writes the chapter select ("ChapterSelect") and the loading scene ("LoadingChapterS") from the
tables below: the chapters that exist and the ones still to come, and the six loading pictures and
hints. Run it from anywhere after changing a table; it rewrites content/scenes/ChapterSelect.json and
content/scenes/LoadingChapterS.json and prints their names."""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENES = os.path.join(ROOT, "content", "scenes")

# (title, scene, loading picture 1..6); scene None for a chapter still to come.
CHAPTERS = [
    ("I. The Sewers", "Sewers", 1),
    ("II. The Valley", "StoryValley", 2),
    ("III. The Yard", "MonsterYard", 3),
    ("IV. The Room", "PlayerRoom", 4),
    ("V. The Dark Room", "PlayerRoomNVD", 5),
    ("VI. The Arena", "MonsterArena", 3),
    ("VII. The Cellar", "CreatureCellar", 6),
    ("VIII. The Caves", None, 6),
]

# The hint shown with each loading picture.
HINTS = [
    "Keep to the light. Q lights the hand lamp; stand near a thing until it glows, then click it.",
    "Bodies on the path tell you where to go. Read the objective in the top left corner.",
    "Monsters hear you run. Walk when one is near, and break its line of sight to lose it.",
    "The flashlight flickers but never dies. Hold it on the way you want to go.",
    "The night-vision device drains its charge. N raises it, R puts in a spare battery.",
    "Escape, or the pause button at the top, pauses the game. The settings change quality and resolution.",
]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), stretch=False, pivot=None):
    fields = {"anchorMin": [0, 0] if stretch else list(anchor), "anchorMax": [1, 1] if stretch else list(anchor),
              "anchoredPosition": list(pos), "sizeDelta": [0, 0] if stretch else list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": fields}


def text(value, size, colour=(0.9, 0.86, 0.75, 1), alignment="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": list(colour), "alignment": alignment,
                                       "raycastTarget": False}}


def image(sprite, colour=(1, 1, 1, 1), catches=False):
    return {"type": "Image", "fields": {"sprite": sprite, "color": list(colour), "raycastTarget": catches}}


def label(name, value, size, pos, box, **kw):
    return {"name": name, "components": [rect(pos=pos, size=box), text(value, size, **kw)]}


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}},
        {"type": "AudioListener"}]}


def chapter_select():
    cards = []
    for n, (title, scene, picture) in enumerate(CHAPTERS):
        x = -390 + 260 * (n % 4)
        y = 80 - 200 * (n // 4)
        if scene:
            card_id = "chapter%d" % (n + 1)
            cards.append({"id": card_id, "name": "Chapter %d" % (n + 1), "components": [
                rect(pos=(x, y), size=(240, 150)),
                image("ChapterCard", catches=True),
                {"type": "Button", "fields": {"colors": {"highlightedColor": [1, 0.85, 0.55, 1],
                                                         "pressedColor": [0.7, 0.6, 0.4, 1]}}},
                {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 0, "ignoreListenerPause": True}},
                {"type": "ChapterScene_ChapterButton", "fields": {
                    "BackGround_Int": picture, "Load_Level": scene,
                    "ClickMenuButtonSource": {"object": card_id, "type": "AudioSource"}, "ClickSound": "Click"}}],
                "children": [label("Title", title, 24, (0, 18), (220, 40)),
                             label("Play", "click to play", 16, (0, -30), (220, 30), colour=(0.7, 0.66, 0.55, 1))]})
        else:
            cards.append({"name": "Chapter %d" % (n + 1), "components": [
                rect(pos=(x, y), size=(240, 150)), image("ChapterCardLocked", (0.8, 0.8, 0.8, 1))],
                "children": [label("Title", title, 22, (0, 48), (220, 36), colour=(0.55, 0.55, 0.55, 1)),
                             label("Locked", "coming soon", 16, (0, -48), (220, 28), colour=(0.5, 0.5, 0.5, 1))]})
    return {"objects": [
        # The room behind the cards: a lit wall, and the way back to the main menu in 3D text below them.
        {"name": "Camera", "tag": "MainCamera", "position": [0, 1.5, -3.6], "components": [
            {"type": "Camera", "fields": {"fieldOfView": 50, "clearFlags": "SolidColor",
                                          "backgroundColor": [0.02, 0.02, 0.025, 1]}},
            {"type": "AudioListener"}]},
        {"name": "Lamp", "position": [0, 3.4, -2.6], "rotation": [42, 0, 0], "components": [
            {"type": "Light", "fields": {"type": "Spot", "color": [1, 0.88, 0.72, 1], "intensity": 2.2, "range": 9,
                                         "spotAngle": 55}}]},
        {"name": "Back Wall", "position": [0, 2, 0.6], "scale": [14, 4, 0.2], "components": [
            {"type": "MeshRenderer", "fields": {"material": {"mainTexture": "RoomConcrete", "color": [0.35, 0.33, 0.31, 1]}}}]},
        {"id": "sounds", "name": "MenuSounds", "components": [
            {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 0}}]},
        {"id": "toMenu", "name": "Main Menu", "position": [0, 0.08, 0], "components": [
            {"type": "TextMesh", "fields": {"text": "MAIN MENU", "characterSize": 0.05, "fontSize": 40,
                                            "anchor": "MiddleCenter", "color": [1, 1, 1, 1]}},
            {"type": "BoxCollider", "fields": {"size": [1.37, 0.25, 0.1]}},
            {"type": "Skarrow_TheEndsButton", "fields": {"TextMesh": {"object": "toMenu", "type": "TextMesh"},
                                                         "LevelName": "StartScene",
                                                         "ClickMenuButtonSource": {"object": "sounds", "type": "AudioSource"},
                                                         "ClickSound": "Click"}}]},
        {"name": "Screen Settings", "components": [{"type": "SettingSSave"}]},
        {"name": "Chapter Select UI", "components": [{"type": "Canvas", "fields": {"referenceHeight": 720}}],
         "children": [
             label("Heading", "Choose a chapter", 40, (0, 270), (800, 60)),
             label("Hint", "Click a chapter to play it. The locked ones are still to come.", 18, (0, -235),
                   (900, 30), colour=(0.7, 0.66, 0.55, 1)),
             {"name": "Chapters", "components": [rect(pos=(0, 20), size=(1100, 420))], "children": cards}]}]}


def loading_scene():
    pictures, hints = [], []
    for n in range(1, 7):
        pictures.append({"id": "bg%d" % n, "name": "BackGround_%d" % n, "active": False,
                         "components": [rect(stretch=True), image("LoadingBackground%d" % n)]})
        hints.append({"id": "help%d" % n, "name": "Help_%d" % n, "active": False,
                      "components": [rect(anchor=(0.5, 0), pos=(0, 120), size=(900, 140)), image("HintPanel")],
                      "children": [label("Hint", HINTS[n - 1], 22, (0, 0), (840, 110))]})
    loading = {"type": "ChapterLoadingNew", "fields": {}}
    for n in range(1, 7):
        loading["fields"]["BackGround_%d" % n] = "bg%d" % n
        loading["fields"]["Help_%d" % n] = "help%d" % n
    return {"objects": [
        camera(),
        {"name": "Loading", "components": [loading]},
        # A chapter starts unpaused, however the way to it was left. (Not in the chapter select: the
        # level-quit ad that opens over it must keep the game frozen until it closes.)
        {"name": "Run Time", "components": [{"type": "RunTime"}]},
        {"name": "Loading UI", "components": [{"type": "Canvas", "fields": {"referenceHeight": 720}}],
         "children": pictures + hints + [label("Loading Label", "Loading...", 34, (0, 40), (600, 60))]}]}


def write(name, scene):
    path = os.path.join(SCENES, name + ".json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print(os.path.relpath(path, ROOT))


if __name__ == "__main__":
    write("ChapterSelect", chapter_select())
    write("LoadingChapterS", loading_scene())
