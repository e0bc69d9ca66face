"""An independent implementation of the chunk container format, for tests."""
import random
import struct

MARKER = b"#MRE55!GN#"


def write_container(chunks, prefix=b"", trailer=b"", prefix_chunk=None):
    """Bytes of a container: optional prefix bytes (listed as chunk
    `prefix_chunk` from offset 0 when named), the chunks, the table, the tail
    and any signature bytes after it."""
    body = bytearray(prefix)
    records = []
    if prefix_chunk is not None:
        name = prefix_chunk.encode()
        records.append((0, len(prefix), len(body), len(name)))
        body += name
    for name, data in chunks:
        name = name.encode() if isinstance(name, str) else name
        data_offset = len(body)
        body += data
        records.append((data_offset, len(data), len(body), len(name)))
        body += name
    body += MARKER
    for record in records:
        body += struct.pack("<4I", *record)
    body += struct.pack("<II", len(records), 0)
    body += bytes(random.randint(1, 100) for _ in range(20)) + b"*"
    return bytes(body) + trailer


def read_container(data, sign_size=21):
    """[(name, bytes)] of a container, checking every bound."""
    end = len(data) - sign_size
    count, _reserved = struct.unpack_from("<II", data, end - 8)
    table = end - 8 - 16 * count
    assert data[table - 10:table] == MARKER, "marker"
    chunks = []
    for i in range(count):
        d_off, d_size, n_off, n_len = struct.unpack_from("<4I", data, table + 16 * i)
        assert d_off + d_size <= table - 10 and n_off + n_len <= table - 10
        chunks.append((data[n_off:n_off + n_len].decode(), data[d_off:d_off + d_size]))
    assert data[end:end + 21][-1:] == b"*"
    return chunks
