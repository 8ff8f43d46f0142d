"""Reading a level description's pieces: each reader checks one field and names it in its error,
so the builder can report the piece (its index and kind) and the field together. Shared by the
geometry kinds (level_builder.py) and the story kits (level_kits.py)."""


def registrar(table):
    """A decorator taking a name that files the function it decorates in `table` under that name
    (the geometry kinds, the props, the story kits)."""
    def under(name):
        def register(function):
            table[name] = function
            return function
        return register
    return under


def need(piece, field):
    if field not in piece:
        raise ValueError(f'"{field}": missing')
    return piece[field]


def number(piece, field, default=None):
    value = need(piece, field) if default is None else piece.get(field, default)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ValueError(f'"{field}": expected a number, got {value!r}')
    return value


def positive(piece, field, default=None):
    value = number(piece, field, default)
    if value <= 0:
        raise ValueError(f'"{field}": expected more than 0, got {value}')
    return value


def whole(piece, field, default=None):
    """A whole number, 0 or more (a count)."""
    value = number(piece, field, default)
    if not isinstance(value, int) or value < 0:
        raise ValueError(f'"{field}": expected a whole number, 0 or more, got {value!r}')
    return value


def numbers(piece, field, count, default=None):
    value = need(piece, field) if default is None else piece.get(field, default)
    if (not isinstance(value, list) or len(value) != count
            or any(isinstance(v, bool) or not isinstance(v, (int, float)) for v in value)):
        raise ValueError(f'"{field}": expected {count} numbers, got {value!r}')
    return list(value)


def span(piece, field):
    """A [low, high] pair with low < high."""
    low, high = numbers(piece, field, 2)
    if low >= high:
        raise ValueError(f'"{field}": expected [low, high] with low < high, got {[low, high]}')
    return low, high


def flag(piece, field, default):
    value = piece.get(field, default)
    if not isinstance(value, bool):
        raise ValueError(f'"{field}": expected true or false, got {value!r}')
    return value
