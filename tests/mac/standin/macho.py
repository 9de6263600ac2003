"""Stand-in Mach-O files, shared by the stand-in linker, otool, install_name_tool and macdeployqt.

A stand-in file starts with the magic number of a real one and a newline, then lists its load
commands as text lines: ID <install name>, LOAD <install name>, LOAD_WEAK <install name> (a weak
link: dyld goes on without it), RPATH <folder>. A universal file opens each architecture's slice
with ARCH <name>; a thin file is built for the host's processor and names none.
"""
import os
import sys

THIN = b"\xcf\xfa\xed\xfe"
UNIVERSAL = b"\xca\xfe\xba\xbe"
# The hosted runner's processor: otool shows this slice of a universal file unless asked for all.
HOST_ARCH = "arm64"
KINDS = ("ID", "LOAD", "LOAD_WEAK", "RPATH")


class Slice:
    def __init__(self, arch, commands=None):
        self.arch = arch  # None in a thin file
        self.commands = commands if commands is not None else []  # [kind, value] pairs, in order

    def values(self, *kinds):
        return [value for kind, value in self.commands if kind in kinds]


def read(path):
    """The slices of a stand-in Mach-O file; exits like the real tools on anything else."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        fail(f"'{path}': {e.strerror}")
    magic, _, text = data.partition(b"\n")
    if magic not in (THIN, UNIVERSAL):
        fail(f"'{path}': The file was not recognized as a valid object file")
    slices = [] if magic == UNIVERSAL else [Slice(None)]
    for line in text.decode().splitlines():
        kind, _, value = line.partition(" ")
        if kind == "ARCH" and magic == UNIVERSAL:
            slices.append(Slice(value))
        elif kind in KINDS and slices:
            slices[-1].commands.append([kind, value])
        else:
            fail(f"'{path}': malformed load command line: {line}")
    return slices


def write(path, slices):
    lines = []
    for piece in slices:
        if piece.arch is not None:
            lines.append(f"ARCH {piece.arch}")
        lines.extend(f"{kind} {value}" for kind, value in piece.commands)
    magic = UNIVERSAL if slices[0].arch is not None else THIN
    # Rewritten in place, as the real tools leave the file's mode and links alone.
    with open(path, "wb") as f:
        f.write(magic + b"\n" + "".join(line + "\n" for line in lines).encode())


def fail(message):
    """Stops the stand-in tool with its message and status 1, leaving every file as it was."""
    print(f"{os.path.basename(sys.argv[0])}: {message}", file=sys.stderr)
    sys.exit(1)
