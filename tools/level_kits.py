"""The story pieces a level description places: each kit turns one {"kit": NAME, ...} entry into
scene objects (triggers, interactables, their story UI and the references between them)."""

# kit name -> function(level, piece)
KITS = {}


def kit(name):
    def register(function):
        KITS[name] = function
        return function
    return register


def build(level, piece):
    name = piece.get("kit")
    if name not in KITS:
        raise ValueError(f"unknown kit {name!r}")
    KITS[name](level, piece)
