"""Run-length coding of PCX image rows, for the scripts that write pages of their own."""


def rle_row(row):
    """The PCX run-length coding of one row's bytes: runs of up to 63 equal bytes as a count
    byte and the value; a single byte as itself unless it would read as a count."""
    out, i = bytearray(), 0
    while i < len(row):
        n = 1
        while i + n < len(row) and row[i + n] == row[i] and n < 63:
            n += 1
        if n > 1 or row[i] >= 0xC0:
            out += bytes([0xC0 + n, row[i]])
        else:
            out.append(row[i])
        i += n
    return bytes(out)


def rle_rows(rows):
    """The coded rows one after another."""
    return b''.join(rle_row(r) for r in rows)
