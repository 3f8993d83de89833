"""Packs the release that operators download: one ZIP in the form DOS
software is handed out in, with the two programs as built, a manual for each
and the FILE_ID.DIZ that a bulletin board's file list shows. The manuals and
FILE_ID.DIZ are kept in this folder with LF line ends and go into the ZIP
with CR LF, as DOS reads text.

    python3 dist/pack.py DOS_DIR OUT_DIR    (prints the ZIP's path)
"""

import sys
import time
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ZIP_NAME = "SENDKALV.ZIP"
# What DOS unzippers expect of an entry: made on MS-DOS (system 0), with the
# DOS archive attribute.
MS_DOS = 0
ARCHIVE_ATTRIBUTE = 0x20


def sources(dos_dir):
    """The files that go into the ZIP, in its order, under their own names."""
    dos_dir = Path(dos_dir)
    return [HERE / "FILE_ID.DIZ",
            dos_dir / "SENDARO.COM", HERE / "SENDARO.DOC",
            dos_dir / "KALVOREN.COM", HERE / "KALVOREN.DOC"]


def content(source):
    """The bytes that go into the ZIP: a program as built, a text with CR LF."""
    data = source.read_bytes()
    return data if source.suffix == ".COM" else data.replace(b"\n", b"\r\n")


def entry(source):
    """The ZIP entry for a file, dated as the file."""
    info = zipfile.ZipInfo(source.name, time.localtime(source.stat().st_mtime)[:6])
    info.create_system = MS_DOS
    info.external_attr = ARCHIVE_ATTRIBUTE
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def pack(dos_dir, out_dir):
    """Writes the ZIP into out_dir from the .COM files in dos_dir; returns its path."""
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    path = (out_dir / ZIP_NAME).resolve()
    with zipfile.ZipFile(path, "w", compresslevel=9) as archive:
        for source in sources(dos_dir):
            archive.writestr(entry(source), content(source))
    return path


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: pack.py DOS_DIR OUT_DIR")
    print(pack(sys.argv[1], sys.argv[2]))
