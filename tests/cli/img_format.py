"""An independent implementation of the version-2 IMG archive format, for tests."""
import struct

SECTOR = 2048


def sectors(length):
    return (length + SECTOR - 1) // SECTOR


def write_img(files, first_sector=None, gaps=(), second_size=(), tail_cut=0):
    """Bytes of an archive holding `files` [(name, data)] back to back in
    order, data zero-padded to whole sectors.

    first_sector: where data starts (by default right after the directory);
    gaps: indexes of files preceded by one sector of dead space;
    second_size: indexes of files whose size is kept in the second field;
    tail_cut: bytes removed from the end."""
    header_end = 8 + 32 * len(files)
    if first_sector is None:
        first_sector = header_end // SECTOR + 1
    assert first_sector * SECTOR >= header_end
    data = bytearray()
    directory = bytearray(b"VER2" + struct.pack("<I", len(files)))
    for i, (name, content) in enumerate(files):
        if i in gaps:
            data += b"\xdd" * SECTOR
        size = sectors(len(content))
        offset = first_sector + len(data) // SECTOR
        first, second = (0, size) if i in second_size else (size, 0)
        raw_name = name.encode("ascii")
        assert len(raw_name) <= 24
        directory += struct.pack("<IHH", offset, first, second) + raw_name.ljust(24, b"\0")
        data += content.ljust(size * SECTOR, b"\0")
    image = bytes(directory.ljust(first_sector * SECTOR, b"\0") + data)
    return image[:len(image) - tail_cut]


def read_img(image):
    """[(name, offset, size, data)] of an archive, checking every bound."""
    assert image[:4] == b"VER2", "signature"
    (count,) = struct.unpack_from("<I", image, 4)
    header_end = 8 + 32 * count
    assert header_end <= len(image), "directory"
    entries = []
    for i in range(count):
        offset, first, second = struct.unpack_from("<IHH", image, 8 + 32 * i)
        raw_name = image[16 + 32 * i:40 + 32 * i]
        name = raw_name.split(b"\0", 1)[0].decode("ascii")
        size = first or second
        if size:
            assert offset * SECTOR >= header_end, f"{name} overlaps the directory"
            assert (offset + size) * SECTOR <= len(image), f"{name} lies outside the archive"
        entries.append((name, offset, size, image[offset * SECTOR:(offset + size) * SECTOR]))
    return entries


def contents(image):
    """{upper-case name: data} of an archive (the first entry of a name wins)."""
    found = {}
    for name, _offset, _size, data in read_img(image):
        found.setdefault(name.upper(), data)
    return found


def optimized(image):
    """The optimized copy of an archive: the files in directory order from the
    sector after the directory, back to back, each keeping its size."""
    entries = read_img(image)
    first = (8 + 32 * len(entries)) // SECTOR + 1
    directory = bytearray(b"VER2" + struct.pack("<I", len(entries)))
    data = bytearray()
    for i, (name, _offset, size, content) in enumerate(entries):
        raw_name = image[16 + 32 * i:40 + 32 * i]
        directory += struct.pack("<IHH", first + len(data) // SECTOR, size, 0) + raw_name
        data += content.ljust(size * SECTOR, b"\0")
    return bytes(directory.ljust(first * SECTOR, b"\0") + data)
