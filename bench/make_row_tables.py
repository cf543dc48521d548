#!/usr/bin/env python3
"""Writes two table files of about 50 MB of short rows, for load_bench (VELLICOR_LOAD_FILES).

  python3 bench/make_row_tables.py DIR

DIR/RISING.TBL: tables of 1,000 rows "x<TAB>threshold<TAB>r", the thresholds rising 1 to 1000
as real tables' do, so that every row is one a lookup may reach. DIR/CONSTANT.TBL: the same
rows with the threshold 7 throughout, so that each table has one such row.
"""
import os
import sys

SIZE = 50_000_000
ROWS = 1000


def write(path, threshold):
    with open(path, "wb") as f:
        f.write(b"Short rows for load_bench\r\n")
        written, table = 0, 1
        while written < SIZE - 64 * ROWS and table < 32767:
            block = [b"<%d> rows\r\n" % table]
            block += [b"x\t%d\tr\r\n" % threshold(k) for k in range(1, ROWS + 1)]
            block.append(b"[END]\r\n")
            data = b"".join(block)
            f.write(data)
            written += len(data)
            table += 1


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    write(os.path.join(sys.argv[1], "RISING.TBL"), lambda k: k)
    write(os.path.join(sys.argv[1], "CONSTANT.TBL"), lambda k: 7)


if __name__ == "__main__":
    main()
