#!/usr/bin/env python3
# Replays the writes WriteLog.c logged over the diary as it was before the run, one write at a
# time. After every write the file is what a kill at that moment would have left, and it is
# checked the way the engine's validation follows record versions: a record version that names
# an older version of itself (its back version) must find it where it says, on a data page of its
# own table, marked as an older version. Such a break is damage no sweep can remove and that
# makes every read of the record fail, so the opening after the kill could not rewrite the diary.
# Back versions that no record reaches any more are leftovers, not damage: they are left alone.
#
#   killpoints.py BEFORE LOG [--keep N FILE]
#
# Prints one line per journaled operation that had a damaging kill point, then the totals; ends
# with 1 when some kill point leaves damage. --keep writes the file as kill point N leaves it.
import struct
import sys
from collections import defaultdict

PAGE = 4096
DATA_PAGE = 5
KIND_DIARY = 0x574C4F47
KIND_JOURNAL = 0x4A524E4C
# Record header flags (the engine's on-disk format).
DELETED, CHAIN, FRAGMENT, BLOB = 1, 2, 4, 16


def read_log(path):
    with open(path, 'rb') as f:
        data = f.read()
    at = 0
    while at + 24 <= len(data):
        kind, offset, length = struct.unpack_from('<QQQ', data, at)
        at += 24
        yield kind & 0xFFFFFFFF, kind >> 32, offset, data[at:at + length]
        at += length


def links(page):
    """(line, back page, back line, table, is back version) of every version on a data page that
    names a back version."""
    if len(page) < PAGE or page[0] != DATA_PAGE:
        return []
    _, table, count = struct.unpack_from('<IHH', page, 16)
    found = []
    for line in range(min(count, (PAGE - 24) // 4)):
        offset, length = struct.unpack_from('<HH', page, 24 + 4 * line)
        if offset == 0 or length == 0 or offset + 13 > PAGE:
            continue
        _, back_page, back_line, flags = struct.unpack_from('<IIHH', page, offset)
        if flags & (FRAGMENT | BLOB) or back_page == 0:
            continue
        found.append((line, back_page, back_line, table, bool(flags & CHAIN)))
    return found


class Diary:
    def __init__(self, image):
        self.image = bytearray(image)
        self.out = {}                  # page -> its links
        self.into = defaultdict(set)   # page -> (page, line) of the versions linking into it
        self.broken = set()            # (page, line) whose link finds nothing
        for number in range(len(self.image) // PAGE):
            self._index(number)
        for number in range(len(self.image) // PAGE):
            self._check_page(number)

    def page(self, number):
        return bytes(self.image[number * PAGE:(number + 1) * PAGE])

    def _index(self, number):
        for (line, back_page, _, _, _) in self.out.get(number, []):
            self.into[back_page].discard((number, line))
            self.broken.discard((number, line))
        self.out[number] = links(self.page(number))
        for (line, back_page, _, _, _) in self.out[number]:
            self.into[back_page].add((number, line))

    def _found(self, back_page, back_line, table):
        if (back_page + 1) * PAGE > len(self.image):
            return False
        page = self.page(back_page)
        if page[0] != DATA_PAGE:
            return False
        _, owner, count = struct.unpack_from('<IHH', page, 16)
        if owner != table or back_line >= count:
            return False
        offset, length = struct.unpack_from('<HH', page, 24 + 4 * back_line)
        if offset == 0 or length == 0 or offset + 12 > PAGE:
            return False
        return bool(struct.unpack_from('<H', page, offset + 10)[0] & CHAIN)

    def _link(self, source):
        for link in self.out.get(source[0], []):
            if link[0] == source[1]:
                return link
        return None

    def _check(self, source):
        link = self._link(source)
        if link and not self._found(link[1], link[2], link[3]):
            self.broken.add(source)
        else:
            self.broken.discard(source)

    def _check_page(self, number):
        for (line, _, _, _, _) in self.out.get(number, []):
            self._check((number, line))
        for source in list(self.into.get(number, ())):
            self._check(source)

    def write(self, offset, data):
        end = offset + len(data)
        if end > len(self.image):
            self.image.extend(b'\0' * (end - len(self.image)))
        self.image[offset:end] = data
        for number in range(offset // PAGE, (end + PAGE - 1) // PAGE):
            self._index(number)
            self._check_page(number)

    def _reached(self, source, depth=0):
        # A primary version is reached by definition; a back version when a reached version
        # links to it.
        link = self._link(source)
        if link is None or not link[4]:
            return True
        if depth > 64:
            return False
        for referrer in self.into.get(source[0], ()):
            back = self._link(referrer)
            if back and back[1] == source[0] and back[2] == source[1] and self._reached(referrer, depth + 1):
                return True
        return False

    def damaged(self):
        return sorted(s for s in self.broken if self._reached(s))


def main(argv):
    if len(argv) < 3:
        print('användning: killpoints.py FÖRE LOGG [--keep N FIL]', file=sys.stderr)
        return 2
    keep_at, keep_to = -1, None
    if '--keep' in argv:
        at = argv.index('--keep')
        keep_at, keep_to = int(argv[at + 1]), argv[at + 2]
    with open(argv[1], 'rb') as f:
        diary = Diary(f.read())
    if diary.damaged():
        print('filen före körningen är redan skadad:', diary.damaged()[:5])
        return 2
    operation, writes, bad, first = 'start', 0, 0, None
    total = total_bad = damaged_operations = 0

    def report():
        nonlocal damaged_operations
        if bad:
            damaged_operations += 1
            print('%s: %d av %d dödningspunkter skadar, första vid punkt %d (tråd %d, sida %d): %s'
                  % (operation, bad, writes, first[0], first[1], first[2], first[3]))

    for kind, thread, offset, data in read_log(argv[2]):
        if kind == KIND_JOURNAL:
            report()
            operation = data.decode('utf-8', 'replace').strip().replace('\t', ' ')[:60]
            writes, bad, first = 0, 0, None
            continue
        if kind != KIND_DIARY:
            continue
        diary.write(offset, data)
        writes += 1
        total += 1
        damage = diary.damaged() if diary.broken else []
        if damage:
            bad += 1
            total_bad += 1
            if first is None:
                first = (total, thread, offset // PAGE, damage[:4])
        if total == keep_at:
            with open(keep_to, 'wb') as f:
                f.write(diary.image)
    report()
    print('skrivningar %d, dödningspunkter som skadar %d, operationer med skada %d'
          % (total, total_bad, damaged_operations))
    return 1 if total_bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
