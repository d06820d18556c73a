#!/usr/bin/python3
"""Writes a corpus of text files in the encodings Clavorin reads, from real text in Debian's packages.

    scripts/encoding-corpus.py OUT [--small]

Text comes from what is installed: Chinese fortunes (fortunes-zh), Chinese and Japanese manual pages
(manpages-zh, manpages-ja), German and Spanish fortunes (fortunes-de, fortunes-es), French, Polish,
Czech, Hungarian, Turkish and Russian manual pages (manpages-fr, -pl, -cs, -hu, -tr, -ru), Polish,
Czech and Russian fortunes (fortunes-pl, -cs, -ru) and the translations every package ships
(/usr/share/locale: Korean, Chinese, Japanese, British English with its curly quotes, German,
French, Spanish, Polish, Czech, Hungarian, Turkish, Russian). Each folder of OUT is one
encoding as the file was written (its name says which and from what text); each file N.txt has its
text beside it as N.utf8. Files run from 10 bytes to 1 MiB, cut between characters. --small writes a
few hundred files (for the test suite); without it, several thousand.
"""

import gzip
import os
import random
import re
import struct
import sys
from pathlib import Path

SIZES = [10, 16, 30, 60, 100, 300, 1000, 3000, 10000, 100000, 1 << 20]


def mo_strings(path):
    """The translated strings of a gettext .mo file."""
    data = path.read_bytes()
    if len(data) < 28:
        return []
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">" if magic == 0xDE120495 else None
    if order is None:
        return []
    count, _, table = struct.unpack(order + "III", data[8:20])
    strings = []
    for i in range(count):
        length, offset = struct.unpack(order + "II", data[table + 8 * i:table + 8 * i + 8])
        raw = data[offset:offset + length]
        if i == 0:
            continue  # the header
        try:
            strings.extend(s for s in raw.decode("utf-8").split("\0") if s.strip())
        except UnicodeDecodeError:
            pass
    return strings


def man_text(path):
    """A manual page's prose, without roff requests and escapes."""
    try:
        raw = gzip.open(path).read() if path.suffix == ".gz" else path.read_bytes()
        text = raw.decode("utf-8")
    except (OSError, UnicodeDecodeError, EOFError):
        return ""
    lines = []
    for line in text.splitlines():
        if line.startswith((".", "'")):
            continue
        line = re.sub(r"\\f[BIRP]|\\f\(..|\\[-&e|^]|\\\(..|\\s[-+]?\d", "", line)
        lines.append(line)
    return "\n".join(lines)


def fortunes(path):
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError):
        return ""
    text = re.sub(r"\x1b\[[0-9;]*m", "", text)
    return text.replace("\n%\n", "\n\n")


def clean(text):
    # No control characters but line breaks and tabs: the corpus is about encodings.
    return "".join(c for c in text if c in "\n\t" or ord(c) >= 0x20 and not 0x7F <= ord(c) <= 0x9F)


def gather(limit_bytes):
    locale = Path("/usr/share/locale")
    man = Path("/usr/share/man")
    games = Path("/usr/share/games/fortunes")

    def from_mo(lang):
        parts = []
        for mo in sorted((locale / lang / "LC_MESSAGES").glob("*.mo")):
            parts.extend(mo_strings(mo))
            if sum(map(len, parts)) > limit_bytes:
                break
        return "\n".join(parts)

    def from_man(lang):
        parts = []
        for page in sorted((man / lang).glob("man*/*")):
            parts.append(man_text(page))
            if sum(map(len, parts)) > limit_bytes:
                break
        return "\n".join(parts)

    def from_fortunes(*names):
        return "\n".join(fortunes(games / name) for name in names)

    def from_fortune_folder(lang):
        # The UTF-8 copies (.u8) where a folder has them, else its plain files.
        folder = games / lang
        if not folder.is_dir():
            return ""
        files = sorted(folder.glob("*.u8")) or sorted(p for p in folder.iterdir() if p.is_file()
                                                     and not p.name.endswith(".dat") and not p.is_symlink())
        parts = []
        for path in files:
            parts.append(fortunes(path))
            if sum(map(len, parts)) > limit_bytes:
                break
        return "\n".join(parts)

    sources = {
        "zh-hans": from_fortunes("chinese", "tang300", "song100") + "\n" + from_man("zh_CN") + "\n" + from_mo("zh_CN"),
        "zh-hant": from_man("zh_TW") + "\n" + from_mo("zh_TW"),
        "ja": from_man("ja") + "\n" + from_mo("ja"),
        "ko": from_mo("ko"),
        "western": "\n".join([from_mo("de"), from_mo("fr"), from_mo("es"), from_man("fr")]),
        "en-typographic": "\n".join(s for s in from_mo("en_GB").split("\n") if any(ord(c) > 0x7F for c in s)),
        "pl": "\n".join([from_man("pl"), from_fortune_folder("pl"), from_mo("pl")]),
        "cs": "\n".join([from_man("cs"), from_fortune_folder("cs"), from_mo("cs")]),
        "hu": "\n".join([from_man("hu"), from_mo("hu")]),
        "tr": "\n".join([from_man("tr"), from_mo("tr")]),
        "ru": "\n".join([from_man("ru"), from_fortune_folder("ru"), from_mo("ru")]),
    }
    for lang in ("de", "es"):
        folder = games / lang
        if folder.is_dir():
            sources["western"] += "\n" + "\n".join(fortunes(p) for p in sorted(folder.iterdir()) if p.is_file()
                                                   and not p.name.endswith(".dat") and not p.is_symlink())
    return {name: clean(text) for name, text in sources.items()}


# folder: (source text, Python codec, how many of each size)
KINDS = {
    "gbk": ("zh-hans", "gbk"),
    "gb18030": ("zh-hans", "gb18030"),
    "gbk-traditional": ("zh-hant", "gbk"),
    "gbk-english-one-word": (None, "gbk"),
    "big5": ("zh-hant", "big5"),
    "big5-hkscs": ("zh-hant", "big5hkscs"),
    "shift_jis": ("ja", "cp932"),
    "euc-jp": ("ja", "euc_jp"),
    "euc-kr": ("ko", "cp949"),
    "windows-1252": ("western", "cp1252"),
    "windows-1252-english": ("en-typographic", "cp1252"),
    "iso-8859-1": ("western", "latin-1"),
    "windows-1250-polish": ("pl", "cp1250"),
    "iso-8859-2-polish": ("pl", "iso8859_2"),
    "windows-1250-czech": ("cs", "cp1250"),
    "iso-8859-2-hungarian": ("hu", "iso8859_2"),
    "windows-1254-turkish": ("tr", "cp1254"),
    "iso-8859-9-turkish": ("tr", "iso8859_9"),
    "windows-1251-russian": ("ru", "cp1251"),
    "koi8-r-russian": ("ru", "koi8_r"),
    "iso-8859-5-russian": ("ru", "iso8859_5"),
    "gb18030-english-four-byte": (None, "gb18030"),
    "utf-16le-chinese": ("zh-hans", "utf-16-le"),
    "utf-16be-japanese": ("ja", "utf-16-be"),
    "utf-16le-western": ("western", "utf-16-le"),
    "utf-32le-chinese": ("zh-hans", "utf-32-le"),
    "utf-32be-korean": ("ko", "utf-32-be"),
}


def piece(text, codec, size, rng):
    """About `size` bytes of text in `codec`, cut between characters, and what they read as."""
    if not text:
        return None
    sample = text[:4000].encode(codec, errors="ignore")
    per_char = max(1.0, len(sample) / max(1, len(text[:4000])))
    chars = max(1, int(size / per_char))
    if chars >= len(text):
        text = text * (chars // len(text) + 2)
    start = rng.randrange(0, len(text) - chars)
    encoded = text[start:start + chars].encode(codec, errors="ignore")
    # Some characters have no place in the codec: what is written is what the file holds.
    return encoded, encoded.decode(codec)


def english_one_word(size, rng):
    words = "the quick brown fox jumps over a lazy dog while we type it again and again".split()
    word = rng.choice(["中文", "汉字", "北京", "你好", "上海", "谢谢"])
    count = max(2, size // 5)
    text = [rng.choice(words) for _ in range(count)]
    text.insert(rng.randrange(len(text)), word)
    encoded = " ".join(text).encode("gbk")
    return encoded, encoded.decode("gbk")


def english_four_byte(size, rng):
    """English with a few of GB18030's four-byte characters, which GBK lacks."""
    words = "the quick brown fox jumps over a lazy dog while we type it again and again".split()
    rare = ["\u3400", "\u34b6", "\u4dae", "\U00020000", "\U00020bb7", "\U0002a6a5", "\u9fa6"]
    count = max(2, size // 5)
    text = [rng.choice(words) for _ in range(count)]
    for _ in range(max(1, count // 20)):
        text.insert(rng.randrange(len(text)), rng.choice(rare))
    encoded = " ".join(text).encode("gb18030")
    return encoded, encoded.decode("gb18030")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    small = "--small" in sys.argv
    rng = random.Random(936)
    sources = gather(2 << 20)
    for name, text in sources.items():
        print(f"{name}: {len(text)} characters", file=sys.stderr)
    total = 0
    for folder, (source, codec) in KINDS.items():
        target = out / folder
        target.mkdir(parents=True, exist_ok=True)
        n = 0
        for size in SIZES:
            copies = 4 if small else (40 if size <= 10000 else 8 if size <= 100000 else 2)
            if small and size > 100000:
                continue
            for _ in range(copies):
                if source is None:
                    made = (english_four_byte if folder.endswith("four-byte") else english_one_word)(size, rng)
                else:
                    made = piece(sources[source], codec, size, rng)
                if made is None or not made[0]:
                    continue
                encoded, truth = made
                (target / f"{n:05}.txt").write_bytes(encoded)
                (target / f"{n:05}.utf8").write_bytes(truth.encode("utf-8"))
                n += 1
        total += n
    print(f"{total} files in {out}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
